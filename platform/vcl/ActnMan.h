#pragma once
// The action manager: bars of action items, each item shown by an action or a caption of its own, with
// sub-items dropped down. A bar shows each of its items through a control of the class its
// GetControlClass names; a main menu bar drops an item's sub-items down in a menu of the class its
// GetPopupClass names, whose items are again controls of its own GetControlClass. Descendants give
// the bar, its entries, its drop-downs and their items a look of their own by overriding the drawing
// steps of those classes; what the menus do (mouse, keyboard, sub-menus, the chosen action) stays here.
#include "platform/vcl/ActnList.h"
#include "platform/rtl/Collection.h"
#include "platform/vcl/Controls.h"

class QAction;
class QMenu;
class TActionClients;
class TCustomActionBar;
class TCustomActionControl;
class TCustomActionPopupMenu;

VL_ENUM(TBarOrientation, boLeftToRight, boRightToLeft, boTopToBottom, boBottomToTop)
VL_ENUM(TEdgeStyle, esNone, esRaised, esLowered)
VL_ENUM(TEdgeBorder, ebLeft, ebTop, ebRight, ebBottom)
using TEdgeBorders = TSet<TEdgeBorder>;
VL_ENUM(TButtonState, bsUp, bsDisabled, bsDown, bsExclusive)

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
    // Rarely used: a menu that shows it draws it on a lighter background.
    bool Unused() const { return FUnused; }
    void SetUnused(bool Value) { FUnused = Value; }
    int Tag = 0;
    void ActionChanged() override;
    void ActionFreed() override { FAction = nullptr; }

private:
    int GetTag() const { return Tag; }
    void SetTag(int Value) { Tag = Value; }
    QString FCaption;
    bool FVisible = true;
    bool FUnused = false;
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
    void Set##Name(TColor Value) { if (Value != F##Name) { F##Name = Value; Changed(); } } \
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
    // How its items follow one another.
    TBarOrientation Orientation() const { return FOrientation; }
    // The frame a drop-down draws around its items: the outer and the inner edge, and which sides have them.
    TEdgeStyle EdgeInner() const { return FEdgeInner; }
    void SetEdgeInner(TEdgeStyle Value) { FEdgeInner = Value; Invalidate(); }
    TEdgeStyle EdgeOuter() const { return FEdgeOuter; }
    void SetEdgeOuter(TEdgeStyle Value) { FEdgeOuter = Value; Invalidate(); }
    TEdgeBorders EdgeBorders() const { return FEdgeBorders; }
    void SetEdgeBorders(TEdgeBorders Value) { FEdgeBorders = Value; Invalidate(); }
    void Notification(TComponent *AComponent, TOperation Operation) override;

protected:
    friend class TActionBarItem;
    // The class of the control that shows an item on this bar: an action control class that can be
    // created by name (raises EInvalidOperation otherwise, when the control is made).
    virtual const TClassInfo &GetControlClass(TActionClientItem *AnItem);
    // A control of that class for the item, owned by and placed on this bar.
    TCustomActionControl *CreateControl(TActionClientItem *AnItem);

    TActionManager *FActionManager = nullptr;
    TActionBarItem *FActionClient = nullptr;
    TCustomActionBarColorMap *FColorMap = nullptr;
    TCustomActionBarColorMap *FDefaultColorMap;
    int FVerticalMargin = 0;
    TBarOrientation FOrientation = boLeftToRight;
    TEdgeStyle FEdgeInner = esNone, FEdgeOuter = esNone;
    TEdgeBorders FEdgeBorders{ebLeft, ebTop, ebRight, ebBottom};

    // For a bar whose window is another kind of widget (a drop-down's menu).
    TCustomActionBar(TComponent *AOwner, QWidget *AWidget);
};

// One item on a bar: its caption, state and check mark come from the item's action.
class TCustomActionControl : public TGraphicControl {
    VL_CLASS(TCustomActionControl)
    explicit TCustomActionControl(TComponent *AOwner);

    TActionClientItem *ActionClient() const { return FActionClient; }
    void SetActionClient(TActionClientItem *Value);
    // The bar the control sits on.
    TCustomActionBar *ActionBar() const;
    // Takes the item's caption and its action's state again.
    void UpdateFromClient();
    bool Checked() const { return FChecked; }
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value);
    bool MouseInControl() const { return FMouseInControl; }
    void SetMouseInControl(bool Value);
    // Drawn over what lies behind it rather than on a background of its own.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool IsSeparator() const;
    // The action has a picture of its own.
    bool HasGlyph() const;
    bool Unused() const { return FActionClient && FActionClient->Unused(); }

protected:
    friend class TActionMainMenuBar;
    friend class TCustomActionPopupMenu;
    // Text in R by DrawText's flags: in the canvas's font colour, or, disabled, in the colour map's
    // disabled colour over its shadow one pixel down and right.
    void DrawText(QRect &R, unsigned Flags, const QString &Text);

    TActionClientItem *FActionClient = nullptr;
    bool FChecked = false;
    bool FSelected = false;
    bool FMouseInControl = false;
    bool FTransparent = false;
};

// A top-level entry of a main menu bar. Paint fills its background and calls the two steps below.
class TCustomMenuButton : public TCustomActionControl {
    VL_CLASS(TCustomMenuButton)
    explicit TCustomMenuButton(TComponent *AOwner);

    // bsDown while the entry's drop-down is open.
    TButtonState State() const { return FState; }
    void SetState(TButtonState Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);

protected:
    void Paint() override;
    // An enabled entry that is hot, pressed, checked or not flat gets a 3-D frame, sunken while pressed.
    virtual void DrawEntryFrame(const QRect &R);
    // The caption in the canvas's font, already coloured for the entry's state.
    virtual void DrawEntryText(QRect &R, unsigned Flags, const QString &Text);

    TButtonState FState = bsUp;
    bool FFlat = true;
};

// An item of a drop-down menu. Paint calls, in this order, DrawItemBackground, then DrawItemSeparator
// for a separator, or DrawItemGlyph at the glyph column and DrawItemText for the caption and the
// short cut, then DrawItemEdges.
class TStandardMenuItem : public TCustomActionControl {
    VL_CLASS(TStandardMenuItem)
    explicit TStandardMenuItem(TComponent *AOwner);

    // Selected by the mouse resting on it, not by the keyboard.
    bool MouseSelected() const { return FMouseSelected; }
    // Where the glyph column starts, and where the caption does.
    static constexpr int GlyphLeft = 2, TextLeft = 24;

protected:
    void Paint() override;
    // Fills R in the item's colour, the colour map's selected colour while selected, a lighter shade for
    // an unused item; may narrow R for the steps after it.
    virtual void DrawItemBackground(QRect &R);
    // The action's check mark or picture at Location, the top-left corner of the glyph column.
    virtual void DrawItemGlyph(const QPoint &Location);
    virtual void DrawItemText(QRect &R, unsigned Flags, const QString &Text);
    // An etched line across the middle.
    virtual void DrawItemSeparator();
    // A selected item's raised frame.
    virtual void DrawItemEdges();
    // Drawn on the lighter background of unused items: an unused item, or a separator between two.
    bool ShowsUnusedBackground() const;

    bool FMouseSelected = false;

private:
    friend class TCustomActionPopupMenu;
};

// The menu an item's sub-items drop down in: a window of its own with the items one under another,
// framed by the bar's edges. Its window runs the menu (keys, mouse, sub-menus) as the toolkit does.
class TCustomActionPopupMenu : public TCustomActionBar {
    VL_CLASS(TCustomActionPopupMenu)
    explicit TCustomActionPopupMenu(TComponent *AOwner);
    ~TCustomActionPopupMenu() override;

    QMenu *Menu() const;
    // The item whose sub-items it shows.
    TActionClientItem *ParentItem() const { return FParentItem; }
    // The drop-down it opened from; nil on the first level.
    TCustomActionPopupMenu *ParentMenu() const { return FParentMenu; }
    int ItemCount() const { return int(FItems.size()); }
    TCustomActionControl *Items(int Index) const { return FItems.at(Index); }
    // The menu's entry that shows the item.
    QAction *ActionOf(const TCustomActionControl *Item) const;
    // All its items are shown, the unused ones too: the menu never hides them.
    bool Expanded() const { return true; }
    // The width of the frame around the items.
    static constexpr int FrameWidth = 2;

protected:
    friend class TActionMainMenuBar;
    const TClassInfo &GetControlClass(TActionClientItem *AnItem) override;
    void WndProc(TMessage &Message) override;
    void Paint() override;
    // The frame outside the items, on a canvas over the whole window: the edges by EdgeOuter, EdgeInner and
    // EdgeBorders (the bottom one lowered under an unused last item), the rest filled in Color.
    virtual void PaintPopupFrame(TCanvas *DC);
    // The items' places and selection as the menu has them now.
    void UpdateItems();

private:
    TActionClientItem *FParentItem = nullptr;
    TCustomActionPopupMenu *FParentMenu = nullptr;
    QList<TCustomActionControl *> FItems;
    QList<QAction *> FActions;
    QList<TCustomActionPopupMenu *> FSubMenus;   // owned
    bool FMouseSelecting = false;
};

// The top-level items side by side; clicking one drops its sub-items down, or runs its action.
class TActionMainMenuBar : public TCustomActionBar {
    VL_CLASS(TActionMainMenuBar)
    explicit TActionMainMenuBar(TComponent *AOwner);

    int ItemCount() const;
    TActionClientItem *Item(int Index) const;   // the visible top-level items
    QRect ItemRect(int Index);
    int ItemAtPos(const QPoint &Pos);
    // The entry that shows the visible top-level item Index.
    TCustomMenuButton *Button(int Index);
    // Runs the item as a click on it does.
    void ClickItem(int Index);
    // The drop-down of an item's sub-items, filled but not shown, owned by this bar; its sub-menus go with it.
    TCustomActionPopupMenu *CreatePopup(TActionClientItem *AnItem);

protected:
    const TClassInfo &GetControlClass(TActionClientItem *AnItem) override;
    virtual const TClassInfo &GetPopupClass();
    void Paint() override;
    void WndProc(TMessage &Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void CMMouseLeave(TMessage &Message) override;

private:
    // One entry per visible top-level item, side by side.
    void UpdateButtons();
    void SetHot(int Index);
    QList<TCustomMenuButton *> FButtons;
    TActionClientItem *FChosen = nullptr;   // the item chosen in the open drop-down
};
