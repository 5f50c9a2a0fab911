#pragma once
// Collections: owned lists of items of one class, published as one property (a grid's Columns).
#include "platform/rtl/Component.h"

class TCollection;

class TCollectionItem : public TPersistent {
    VL_CLASS(TCollectionItem)
    explicit TCollectionItem(TCollection *ACollection);
    ~TCollectionItem() override;
    TCollection *Collection() const { return FCollection; }
    int Index() const;

private:
    friend class TCollection;
    TCollection *FCollection = nullptr;
};

class TCollection : public TPersistent {
    VL_CLASS(TCollection)
    using TItemFactory = std::function<TCollectionItem *(TCollection *)>;
    explicit TCollection(TItemFactory ItemFactory);
    ~TCollection() override;

    int Count() const { return int(FItems.size()); }
    TCollectionItem *Items(int Index) const { return FItems.at(Index); }
    TCollectionItem *Add();
    void Delete(int Index);
    void Clear();

private:
    friend class TCollectionItem;
    TItemFactory FFactory;
    QList<TCollectionItem *> FItems;
};
