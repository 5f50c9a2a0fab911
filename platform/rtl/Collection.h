#pragma once
// Collections: owned lists of items of one class, published as one property (a grid's Columns).
// A change of an item or of the list is reported to the collection's Update (nil: the whole list),
// once for a bracket of BeginUpdate and EndUpdate.
#include "platform/rtl/Component.h"

class TCollection;

class TCollectionItem : public TPersistent {
    VL_CLASS(TCollectionItem)
    explicit TCollectionItem(TCollection *ACollection);
    ~TCollectionItem() override;
    TCollection *Collection() const { return FCollection; }
    int Index() const;
    // Moves the item to another place in the list (clamped to the list).
    virtual void SetIndex(int Value);

protected:
    // Reports a change of this item, or of the whole list when AllItems.
    void Changed(bool AllItems);

private:
    friend class TCollection;
    TCollection *FCollection = nullptr;
};

class TCollection : public TPersistent {
    VL_CLASS(TCollection)
    using TItemFactory = std::function<TCollectionItem *(TCollection *)>;
    explicit TCollection(TItemFactory ItemFactory, TPersistent *AOwner = nullptr);
    ~TCollection() override;

    int Count() const { return int(FItems.size()); }
    TCollectionItem *Items(int Index) const { return FItems.at(Index); }
    TCollectionItem *Add();
    void Delete(int Index);
    void Clear();
    TPersistent *Owner() const { return FOwner; }

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

protected:
    // The list (Item nil) or one item changed.
    virtual void Update(TCollectionItem *Item) { (void)Item; }
    void Changed();

private:
    friend class TCollectionItem;
    TItemFactory FFactory;
    TPersistent *FOwner = nullptr;
    QList<TCollectionItem *> FItems;
    int FUpdateCount = 0;
    bool FDestroying = false;
};
