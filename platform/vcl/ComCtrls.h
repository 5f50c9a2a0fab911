#pragma once
// Tree views, page controls with their tab sheets, and the scroll box.
#include "platform/vcl/Controls.h"

class QTreeWidgetItem;
class QScrollBar;
class TImageList;
class TTreeView;
class TTreeNodes;
class TPageControl;

VL_ENUM(TCustomDrawStateItem, cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot)
using TCustomDrawState = TSet<TCustomDrawStateItem>;

// One node of a tree view; made and freed through the view's Items.
class TTreeNode {
public:
    ~TTreeNode();
    TTreeNode(const TTreeNode &) = delete;
    TTreeNode &operator=(const TTreeNode &) = delete;

    QString Text() const { return FText; }
    void SetText(const QString &Value);
    // The caller's pointer, never freed by the tree.
    void *Data() const { return FData; }
    void SetData(void *Value) { FData = Value; }
    // The view's picture of the node; SelectedIndex while the node is the selected one.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int Value);
    bool Expanded() const;
    void SetExpanded(bool Value);
    void Expand(bool Recurse);
    void Collapse(bool Recurse);
    bool Selected() const;
    void SetSelected(bool Value);

    TTreeNode *Parent() const { return FParent; }
    int Count() const { return int(FChildren.size()); }
    TTreeNode *Item(int Index) const { return FChildren.at(Index); }
    bool HasChildren() const { return !FChildren.isEmpty(); }
    int Index() const;   // among its siblings
    int Level() const;   // 0 for a root node
    int AbsoluteIndex() const;   // position in the whole tree, top down
    TTreeNode *GetFirstChild() const { return FChildren.value(0); }
    TTreeNode *GetLastChild() const { return FChildren.isEmpty() ? nullptr : FChildren.last(); }
    TTreeNode *getNextSibling() const;
    TTreeNode *getPrevSibling() const;
    // Top down through the whole tree, expanded or not.
    TTreeNode *GetNext() const;
    // The next node shown when every collapsed node hides its children.
    TTreeNode *GetNextVisible() const;
    bool IsVisible() const;   // every parent expanded
    void MakeVisible();
    // The node's row (or only its text) in the view's client coordinates; empty when scrolled away or hidden.
    QRect DisplayRect(bool TextOnly) const;
    void Delete();
    void DeleteChildren();
    TTreeView *TreeView() const;
    TTreeNodes *Owner() const { return FOwner; }

private:
    friend class TTreeNodes;
    friend class TTreeView;
    TTreeNode(TTreeNodes *AOwner, TTreeNode *AParent, QTreeWidgetItem *AItem);
    TTreeNodes *FOwner;
    TTreeNode *FParent;
    QTreeWidgetItem *FItem;
    QList<TTreeNode *> FChildren;
    QString FText;
    void *FData = nullptr;
    int FImageIndex = -1, FSelectedIndex = -1;
};

class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView *AOwner) : FOwner(AOwner) {}
    ~TTreeNodes();
    int Count() const;   // every node
    TTreeNode *Item(int AbsoluteIndex) const;
    TTreeNode *GetFirstNode() const { return FRoots.value(0); }
    int RootCount() const { return int(FRoots.size()); }
    TTreeNode *Root(int Index) const { return FRoots.at(Index); }
    // Adds after the last sibling of Sibling (a root node when Sibling is nil).
    TTreeNode *Add(TTreeNode *Sibling, const QString &S) { return AddObject(Sibling, S, nullptr); }
    TTreeNode *AddObject(TTreeNode *Sibling, const QString &S, void *Ptr);
    TTreeNode *AddChild(TTreeNode *Parent, const QString &S) { return AddChildObject(Parent, S, nullptr); }
    TTreeNode *AddChildObject(TTreeNode *Parent, const QString &S, void *Ptr);
    // Inserts before Sibling.
    TTreeNode *Insert(TTreeNode *Sibling, const QString &S);
    void Delete(TTreeNode *Node) { Node->Delete(); }
    void Clear();
    void BeginUpdate();
    void EndUpdate();
    TTreeView *Owner() const { return FOwner; }

private:
    friend class TTreeNode;
    TTreeNode *Make(TTreeNode *Parent, int Index, const QString &S, void *Ptr);
    QList<TTreeNode *> &SiblingsOf(TTreeNode *Parent) { return Parent ? Parent->FChildren : FRoots; }
    TTreeView *FOwner;
    QList<TTreeNode *> FRoots;
    int FUpdateCount = 0;
};

using TTVChangedEvent = std::function<void(TObject *Sender, TTreeNode *Node)>;
using TTVChangingEvent = std::function<void(TObject *Sender, TTreeNode *Node, bool &AllowChange)>;
using TTVExpandingEvent = std::function<void(TObject *Sender, TTreeNode *Node, bool &AllowExpansion)>;
using TTVCustomDrawItemEvent =
    std::function<void(TTreeView *Sender, TTreeNode *Node, TCustomDrawState State, bool &DefaultDraw)>;

class TTreeView : public TWinControl {
    VL_CLASS(TTreeView)
    explicit TTreeView(TComponent *AOwner);
    ~TTreeView() override;

    TTreeNodes *Items() const { return FItems; }
    TTreeNode *Selected() const;
    void SetSelected(TTreeNode *Value);
    TTreeNode *TopItem() const;
    void SetTopItem(TTreeNode *Value);
    TTreeNode *GetNodeAt(int X, int Y) const;
    void FullExpand();
    void FullCollapse();
    bool ShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool Value);
    bool ShowLines() const { return FShowLines; }
    void SetShowLines(bool Value) { FShowLines = Value; }
    bool ShowRoot() const { return FShowRoot; }
    void SetShowRoot(bool Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool Value) { FRowSelect = Value; Invalidate(); }
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value) { FHideSelection = Value; Invalidate(); }
    int Indent() const;
    void SetIndent(int Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // Set: every node keeps a picture-wide place before its text and shows its ImageIndex there
    // (SelectedIndex while selected), the colour of the picture's bottom-left pixel left out; an index
    // outside the list leaves the place empty. Not owned.
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);

    TTVChangedEvent OnChange;
    TTVChangingEvent OnChanging;
    TTVExpandingEvent OnExpanding;
    TTVChangedEvent OnExpanded;
    TTVExpandingEvent OnCollapsing;
    TTVChangedEvent OnCollapsed;
    TTVChangedEvent OnDeletion;
    // Before each node is drawn; the canvas holds the colours and font; DefaultDraw false leaves it to the handler.
    TTVCustomDrawItemEvent OnCustomDrawItem;

protected:
    friend class TTreeNode;
    friend class TTreeNodes;
    friend class TTreeDrawDelegate;
    virtual bool CanChange(TTreeNode *Node);
    virtual void Change(TTreeNode *Node);
    virtual bool CanExpand(TTreeNode *Node);
    virtual bool CanCollapse(TTreeNode *Node);
    // Owner drawing through OnCustomDrawItem: false when the handler drew the node itself.
    virtual bool CustomDrawItem(TTreeNode *Node, TCustomDrawState State);
    void WMGetDlgCode(TMessage &Message) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TTreeNode *NodeOf(QTreeWidgetItem *Item) const;
    TTreeNodes *FItems;
    bool FShowButtons = true, FShowLines = true, FShowRoot = true, FReadOnly = false, FRowSelect = false,
         FHideSelection = true;
    TBorderStyle FBorderStyle = bsSingle;
    bool FChanging = false;   // a refused selection is being put back
    TImageList *FImages = nullptr;
};

class TTabSheet : public TCustomControl {
    VL_CLASS(TTabSheet)
    explicit TTabSheet(TComponent *AOwner);
    ~TTabSheet() override;

    TPageControl *PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl *Value);
    // Position among the control's pages; setting it moves the page.
    int PageIndex() const;
    void SetPageIndex(int Value);
    // Position among the visible tabs, -1 without a tab.
    int TabIndex() const;
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { FImageIndex = Value; }
    void SetParentComponent(TComponent *AParent) override;

protected:
    void Paint() override;
    void CMTextChanged(TMessage &Message) override;

private:
    friend class TPageControl;
    TPageControl *FPageControl = nullptr;
    bool FTabVisible = true;
    int FImageIndex = -1;
};

using TTabChangingEvent = std::function<void(TObject *Sender, bool &AllowChange)>;
enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
// Tabs over a framed page area, or a row of push buttons (raised, or flat) over an unframed one.
VL_ENUM(TTabStyle, tsTabs, tsButtons, tsFlatButtons)
using TDrawTabEvent = std::function<void(TPageControl *Control, int TabIndex, const QRect &Rect, bool Active)>;

// Pages under a row of tabs, painted by the library; one page shows at a time.
class TPageControl : public TCustomControl {
    VL_CLASS(TPageControl)
    explicit TPageControl(TComponent *AOwner);
    ~TPageControl() override;

    int PageCount() const { return int(FPages.size()); }
    TTabSheet *Pages(int Index) const { return FPages.at(Index); }
    TTabSheet *ActivePage() const { return FActivePage; }
    // From code: no OnChanging, no OnChange (as the original).
    void SetActivePage(TTabSheet *Value);
    int ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
    void SetActivePageIndex(int Value);
    // The active page's position among the visible tabs.
    int TabIndex() const { return FActivePage ? FActivePage->TabIndex() : -1; }
    // Selects the visible tab's page from code: no OnChanging, no OnChange; -1, an index without a tab
    // and a tab that CanShowTab refuses are ignored.
    virtual void SetTabIndex(int Value);
    // Selects the visible tab's page as a user's click does: CanShowTab and OnChanging may refuse,
    // OnChange follows.
    bool SelectTab(int TabIndex);
    // Whether the visible tab at TabIndex may be selected; every tab may, unless a descendant says no.
    virtual bool CanShowTab(int TabIndex);
    void SelectNextPage(bool GoForward);
    int TabHeight() const { return FTabHeight; }
    void SetTabHeight(int Value);
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int Value);
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool Value) { FOwnerDraw = Value; Invalidate(); }
    // Stored for the painting of descendants: the library's own tabs are one row, on top.
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value) { FMultiLine = Value; Invalidate(); }
    TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition Value) { FTabPosition = Value; Invalidate(); }
    TTabStyle Style() const { return FStyle; }
    void SetStyle(TTabStyle Value);
    QRect TabRect(int TabIndex) const;
    int IndexOfTabAt(int X, int Y) const;
    // Where the pages lie.
    QRect DisplayRect() const;
    TTabSheet *FindNextPage(TTabSheet *CurPage, bool GoForward, bool CheckTabVisible) const;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;
    TDrawTabEvent OnDrawTab;

protected:
    friend class TTabSheet;
    virtual bool CanChange();
    virtual void Change();
    virtual void DrawTab(int TabIndex, const QRect &Rect, bool Active);
    // A page came or went.
    virtual void PagesChanged() {}
    void Paint() override;
    void AlignControls(TControl *AControl) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    QList<TTabSheet *> VisibleTabs() const;

private:
    void InsertPage(TTabSheet *Page);
    void RemovePage(TTabSheet *Page);
    void ShowActive();
    QList<TTabSheet *> FPages;
    TTabSheet *FActivePage = nullptr;
    int FTabHeight = 0, FTabWidth = 0;
    bool FOwnerDraw = false;
    bool FMultiLine = false;
    TTabPosition FTabPosition = tpTop;
    TTabStyle FStyle = tsTabs;
};

class TControlScrollBar : public TPersistent {
    VL_CLASS(TControlScrollBar)
    int Position() const { return FPosition; }
    void SetPosition(int Value);
    // The extent of the content; 0 until the children ask for more than the client area.
    int Range() const { return FRange; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int Increment() const { return FIncrement; }
    void SetIncrement(int Value) { FIncrement = Value; }
    bool IsScrollBarVisible() const;

private:
    friend class TScrollBox;
    TControlScrollBar() = default;
    class TScrollBox *FControl = nullptr;
    Qt::Orientation FKind = Qt::Vertical;
    int FPosition = 0, FRange = 0, FIncrement = 8;
    bool FVisible = true;
};

using TMouseWheelUpDownEvent = std::function<void(TObject *Sender, TShiftState Shift, const QPoint &MousePos, bool &Handled)>;

// Children larger than the box are scrolled: the scroll bars move them.
class TScrollBox : public TWinControl {
    VL_CLASS(TScrollBox)
    explicit TScrollBox(TComponent *AOwner);
    ~TScrollBox() override;

    TControlScrollBar *HorzScrollBar() const { return FHorz; }
    TControlScrollBar *VertScrollBar() const { return FVert; }
    void ScrollBy(int DeltaX, int DeltaY);
    // Scrolls just enough for the child to be seen whole (its top-left corner when it is larger).
    void ScrollInView(TControl *AControl);
    QRect ClientRect() const override;
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // A wheel notch towards the user (down) or away (up); Handled true keeps the box from scrolling.
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;

protected:
    friend class TControlScrollBar;
    QPoint ClientOffset() const override;
    void AlignControls(TControl *AControl) override;
    void ControlsChanged() override;
    void ClientAreaChanged() override;
    void WndProc(TMessage &Message) override;
    void WMGetDlgCode(TMessage &Message) override;
    void UpdateScrollBars();

private:
    void Scrolled(TControlScrollBar *Bar, int NewPosition);
    TControlScrollBar *FHorz, *FVert;
    QScrollBar *FHorzBar, *FVertBar;
    TBorderStyle FBorderStyle = bsSingle;
    bool FUpdating = false;   // the bars are being laid out, or the children moved by a scroll
};

// A month calendar: one chosen day between MinDate and MaxDate. A date outside the limits is refused
// with EConvertError and the calendar keeps its day. OnClick follows a day chosen by the user,
// OnDblClick a day activated (double click or Enter).
class TMonthCalendar : public TWinControl {
    VL_CLASS(TMonthCalendar)
    explicit TMonthCalendar(TComponent *AOwner);

    double Date() const;   // whole days, as TDateTime
    void SetDate(double Value);
    double MinDate() const { return FMinDate; }
    void SetMinDate(double Value);
    double MaxDate() const { return FMaxDate; }
    void SetMaxDate(double Value);

private:
    double FMinDate = 0, FMaxDate = 2958465;   // day zero to the last day of year 9999
};

VL_ENUM(TDateTimeKind, dtkDate, dtkTime)

// A date or time edit. Date is the whole-day part of DateTime, Time its fractional part; a date out
// of MinDate..MaxDate is refused with EConvertError. OnChange follows the user's edits only.
class TDateTimePicker : public TWinControl {
    VL_CLASS(TDateTimePicker)
    explicit TDateTimePicker(TComponent *AOwner);

    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind Value);
    double DateTime() const;
    void SetDateTime(double Value);
    double Date() const;
    void SetDate(double Value);   // keeps the time of day
    double Time() const;
    void SetTime(double Value);   // keeps the day
    double MinDate() const { return FMinDate; }
    void SetMinDate(double Value);
    double MaxDate() const { return FMaxDate; }
    void SetMaxDate(double Value);

    TNotifyEvent OnChange;

private:
    void ApplyLimits();
    TDateTimeKind FKind = dtkDate;
    double FMinDate = 0, FMaxDate = 2958465;
};
