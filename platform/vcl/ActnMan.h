#pragma once
// The action manager: bars of action items (a main menu bar painted by the library in the colours of
// its colour map), each item shown by an action or a caption of its own, with sub-items dropped down.
#include "platform/vcl/ActnList.h"
#include "platform/rtl/Collection.h"
#include "platform/vcl/Controls.h"

class QMenu;
class TActionClients;
class TCustomActionBar;

class TActionClientItem : public TCollectionItem, public TActionClient {
    VL_CLASS(TActionClientItem)
    explicit TActionClientItem(TCollection *ACollection);
    ~TActionClientItem() override;

    // Follows the action's while one is linked.
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    TBasicAction *Action() const { return FAction; }
    void SetAction(TBasicAction *Value);
    TActionClients *Items() const { return FItems; }
    // The item the collection of this one belongs to; nil on a bar.
    TActionClientItem *ParentItem() const;
    int Tag = 0;
    void ActionChanged() override;
    void ActionFreed() override { FAction = nullptr; }

private:
    int GetTag() const { return Tag; }
    void SetTag(int Value) { Tag = Value; }
    QString FCaption;
    bool FVisible = true;
    TBasicAction *FAction = nullptr;
    TActionClients *FItems;
};

class TActionClients : public TCollection {
    VL_CLASS(TActionClients)
    explicit TActionClients(TActionClientItem *AParentItem = nullptr);
    TActionClientItem *ActionClients(int Index) const { return static_cast<TActionClientItem *>(Items(Index)); }
    TActionClientItem *AddItem() { return static_cast<TActionClientItem *>(Add()); }
    TActionClientItem *ParentItem() const { return FParentItem; }

private:
    TActionClientItem *FParentItem;
};

class TActionBarItem : public TCollectionItem {
    VL_CLASS(TActionBarItem)
    explicit TActionBarItem(TCollection *ACollection);
    ~TActionBarItem() override;
    TCustomActionBar *ActionBar() const { return FActionBar; }
    void SetActionBar(TCustomActionBar *Value);
    TActionClients *Items() const { return FItems; }

private:
    friend class TCustomActionBar;
    TCustomActionBar *FActionBar = nullptr;
    TActionClients *FItems;
};

class TActionBars : public TCollection {
    VL_CLASS(TActionBars)
    TActionBars();
    TActionBarItem *ActionBars(int Index) const { return static_cast<TActionBarItem *>(Items(Index)); }
};

// Also an action list: its actions are nested in it.
class TActionManager : public TCustomActionList {
    VL_CLASS(TActionManager)
    explicit TActionManager(TComponent *AOwner);
    ~TActionManager() override;
    TActionBars *ActionBars() const { return FActionBars; }

private:
    TActionBars *FActionBars;
};

// The colours an action bar and its drop-down menus are painted in.
class TCustomActionBarColorMap : public TComponent {
    VL_CLASS(TCustomActionBarColorMap)
    using TComponent::TComponent;
#define VL_COLOR_PROP(Name, Init) \
    TColor Name() const { return F##Name; } \
    void Set##Name(TColor Value) { F##Name = Value; Changed(); } \
private: \
    TColor F##Name = Init; \
public:
    VL_COLOR_PROP(Color, clBtnFace)
    VL_COLOR_PROP(FontColor, clWindowText)
    VL_COLOR_PROP(MenuColor, clWindow)
    VL_COLOR_PROP(BtnSelectedFont, clHighlightText)
    VL_COLOR_PROP(BtnSelectedColor, clBtnFace)
    VL_COLOR_PROP(DisabledFontColor, clGrayText)
    VL_COLOR_PROP(DisabledFontShadow, clBtnHighlight)
    VL_COLOR_PROP(SelectedColor, clHighlight)
    VL_COLOR_PROP(SelectedFontColor, clHighlightText)
    VL_COLOR_PROP(HighlightColor, clBtnFace)
#undef VL_COLOR_PROP
    TNotifyEvent OnColorChange;

private:
    void Changed();
};

class TCustomActionBar : public TCustomControl {
    VL_CLASS(TCustomActionBar)
    explicit TCustomActionBar(TComponent *AOwner);
    ~TCustomActionBar() override;

    TActionManager *ActionManager() const { return FActionManager; }
    void SetActionManager(TActionManager *Value);
    // The bar's entry in the manager, nil while none names this bar.
    TActionBarItem *ActionClient() const { return FActionClient; }
    // Its own map unless one is given; setting nil goes back to its own.
    TCustomActionBarColorMap *ColorMap() const { return FColorMap ? FColorMap : FDefaultColorMap; }
    void SetColorMap(TCustomActionBarColorMap *Value);
    int VerticalMargin() const { return FVerticalMargin; }
    void SetVerticalMargin(int Value) { FVerticalMargin = Value; Invalidate(); }
    void Notification(TComponent *AComponent, TOperation Operation) override;

protected:
    friend class TActionBarItem;
    TActionManager *FActionManager = nullptr;
    TActionBarItem *FActionClient = nullptr;
    TCustomActionBarColorMap *FColorMap = nullptr;
    TCustomActionBarColorMap *FDefaultColorMap;
    int FVerticalMargin = 0;
};

// The top-level items side by side; clicking one drops its sub-items down, or runs its action.
class TActionMainMenuBar : public TCustomActionBar {
    VL_CLASS(TActionMainMenuBar)
    explicit TActionMainMenuBar(TComponent *AOwner);

    int ItemCount() const;
    TActionClientItem *Item(int Index) const;   // the visible top-level items
    QRect ItemRect(int Index) const;
    int ItemAtPos(const QPoint &Pos) const;
    // Runs the item as a click on it does.
    void ClickItem(int Index);

protected:
    void Paint() override;
    virtual void DrawItem(int Index, const QRect &Rect, bool Selected);
    // Each drop-down menu and sub-menu, filled and about to show: a descendant may give it its look.
    virtual void PreparePopup(QMenu *) {}
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void CMMouseLeave(TMessage &Message) override;

private:
    int FHotIndex = -1;
};
