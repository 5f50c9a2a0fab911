#include "platform/rtl/Collection.h"
#include "platform/rtl/TypInfo.h"

TCollectionItem::TCollectionItem(TCollection *ACollection) : FCollection(ACollection)
{
    if (FCollection)
        FCollection->FItems.append(this);
}

TCollectionItem::~TCollectionItem()
{
    if (FCollection)
        FCollection->FItems.removeOne(this);
}

int TCollectionItem::Index() const
{
    return FCollection ? int(FCollection->FItems.indexOf(const_cast<TCollectionItem *>(this))) : -1;
}

TCollection::TCollection(TItemFactory ItemFactory) : FFactory(std::move(ItemFactory)) {}

TCollection::~TCollection()
{
    Clear();
}

TCollectionItem *TCollection::Add()
{
    return FFactory(this);
}

void TCollection::Delete(int Index)
{
    delete FItems.at(Index);
}

void TCollection::Clear()
{
    while (!FItems.isEmpty())
        delete FItems.last();
}

VL_BEGIN_CLASS(TCollectionItem, TPersistent)
VL_END_CLASS

VL_BEGIN_CLASS(TCollection, TPersistent)
VL_END_CLASS
