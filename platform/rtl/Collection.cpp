#include "platform/rtl/Collection.h"
#include "platform/rtl/TypInfo.h"

#include <algorithm>

TCollectionItem::TCollectionItem(TCollection *ACollection) : FCollection(ACollection)
{
    if (FCollection)
        FCollection->FItems.append(this);
}

TCollectionItem::~TCollectionItem()
{
    if (FCollection) {
        FCollection->FItems.removeOne(this);
        if (!FCollection->FDestroying)
            FCollection->Changed();
    }
}

int TCollectionItem::Index() const
{
    return FCollection ? int(FCollection->FItems.indexOf(const_cast<TCollectionItem *>(this))) : -1;
}

void TCollectionItem::SetIndex(int Value)
{
    if (!FCollection)
        return;
    const int current = Index();
    Value = std::clamp(Value, 0, int(FCollection->FItems.size()) - 1);
    if (Value == current)
        return;
    FCollection->FItems.move(current, Value);
    Changed(true);
}

void TCollectionItem::Changed(bool AllItems)
{
    if (!FCollection || FCollection->FUpdateCount > 0)
        return;
    FCollection->Update(AllItems ? nullptr : this);
}

TCollection::TCollection(TItemFactory ItemFactory, TPersistent *AOwner)
    : FFactory(std::move(ItemFactory)), FOwner(AOwner)
{
}

TCollection::~TCollection()
{
    FDestroying = true;
    Clear();
}

TCollectionItem *TCollection::Add()
{
    TCollectionItem *item = FFactory(this);
    Changed();
    return item;
}

void TCollection::Delete(int Index)
{
    delete FItems.at(Index);
}

void TCollection::Clear()
{
    if (FItems.isEmpty())
        return;
    BeginUpdate();
    while (!FItems.isEmpty())
        delete FItems.last();
    EndUpdate();
}

void TCollection::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void TCollection::Changed()
{
    if (FUpdateCount == 0 && !FDestroying)
        Update(nullptr);
}

VL_BEGIN_CLASS(TCollectionItem, TPersistent)
VL_END_CLASS

VL_BEGIN_CLASS(TCollection, TPersistent)
VL_END_CLASS
