/*
 * Builds tree, tabbed page, scrolling and date controls over Qt widgets. The tree is held twice,
 * as TTreeNode objects and as widget rows, which Make and Delete keep in step; each row stores its
 * node's address, so that signals and painting find the node. The page control works out its tab
 * strip, paints it and shows one page at a time. The scroll box moves its children itself and
 * derives the ranges of its bars from where they lie. The date controls hold a date against their
 * limits before handing it to the widget.
 */
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <cmath>

#include <QFrame>
#include <QIcon>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {
QTreeWidget *treeWidget(const TTreeView *View) { return static_cast<QTreeWidget *>(View->Widget()); }
}  // namespace

// ---- TTreeNode ------------------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes *AOwner, TTreeNode *AParent, QTreeWidgetItem *AItem)
    : FOwner(AOwner), FParent(AParent), FItem(AItem)
{
    // The row carries the node's address as an integer, which NodeOf and the draw delegate turn
    // back into a pointer. The node therefore has to stay at this address for as long as its row
    // can be reached.
    FItem->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(this)));
}

TTreeNode::~TTreeNode()
{
    // Each child leaves the list before it is deleted. Only the node objects go here: the widget
    // rows are left alone and OnDeletion is not raised, both being the work of Delete.
    while (!FChildren.isEmpty())
        delete FChildren.takeLast();
}

void TTreeNode::SetText(const QString &Value)
{
    FText = Value;
    FItem->setText(0, Value);
}

void TTreeNode::SetImageIndex(int Value)
{
    // The delegate asks for the index when it paints, so a repaint of the rows is all that a new
    // one needs.
    FImageIndex = Value;
    treeWidget(TreeView())->viewport()->update();
}

void TTreeNode::SetSelectedIndex(int Value)
{
    FSelectedIndex = Value;
    treeWidget(TreeView())->viewport()->update();
}

bool TTreeNode::Expanded() const { return FItem->isExpanded(); }

void TTreeNode::SetExpanded(bool Value)
{
    // An unchanged state returns before the view is asked, so OnExpanding and OnCollapsing run
    // only for a real change. Either handler can refuse it.
    if (Value == Expanded())
        return;
    TTreeView *view = TreeView();
    if (Value ? !view->CanExpand(this) : !view->CanCollapse(this))
        return;
    FItem->setExpanded(Value);   // the view's signal tells OnExpanded / OnCollapsed
}

void TTreeNode::Expand(bool Recurse)
{
    // The node is expanded before its children are listed, so children that an OnExpanding handler
    // adds are expanded too. A refusal for this node does not stop the recursion below it.
    SetExpanded(true);
    if (Recurse)
        for (TTreeNode *c : std::as_const(FChildren))
            c->Expand(true);
}

void TTreeNode::Collapse(bool Recurse)
{
    SetExpanded(false);
    if (Recurse)
        for (TTreeNode *c : std::as_const(FChildren))
            c->Collapse(true);
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

void TTreeNode::SetSelected(bool Value)
{
    // Clearing acts only on the node that is selected; for another node it would take the
    // selection away from the wrong one.
    if (Value)
        TreeView()->SetSelected(this);
    else if (Selected())
        TreeView()->SetSelected(nullptr);
}

int TTreeNode::Index() const
{
    const QList<TTreeNode *> &siblings = FParent ? FParent->FChildren : FOwner->FRoots;
    return int(siblings.indexOf(const_cast<TTreeNode *>(this)));
}

int TTreeNode::Level() const
{
    int n = 0;
    for (TTreeNode *p = FParent; p; p = p->FParent)
        ++n;
    return n;
}

// The position in a walk of the whole tree, collapsed branches included. With roots A and D, and B
// and C under A, the order is A 0, B 1, C 2, D 3. The walk starts at the first root on each call.
int TTreeNode::AbsoluteIndex() const
{
    int i = 0;
    for (TTreeNode *n = FOwner->GetFirstNode(); n && n != this; n = n->GetNext())
        ++i;
    return i;
}

TTreeNode *TTreeNode::getNextSibling() const
{
    const QList<TTreeNode *> &siblings = FParent ? FParent->FChildren : FOwner->FRoots;
    // QList::value gives a null pointer outside the list, so the last sibling has no next one and
    // needs no test here; getPrevSibling relies on the same at index -1.
    return siblings.value(Index() + 1);
}

TTreeNode *TTreeNode::getPrevSibling() const
{
    const QList<TTreeNode *> &siblings = FParent ? FParent->FChildren : FOwner->FRoots;
    return siblings.value(Index() - 1);
}

// Steps through the tree depth first: to the first child, else to the next sibling, else to the
// next sibling of the nearest ancestor that has one. Nil after the last node. Count, Item and
// AbsoluteIndex are built on this order.
TTreeNode *TTreeNode::GetNext() const
{
    if (!FChildren.isEmpty())
        return FChildren.first();
    for (const TTreeNode *n = this; n; n = n->FParent)
        if (TTreeNode *s = n->getNextSibling())
            return s;
    return nullptr;
}

// Like GetNext, but goes down only into an expanded node. The ancestors of the starting node are
// not looked at, so start from a node that is itself visible.
TTreeNode *TTreeNode::GetNextVisible() const
{
    if (!FChildren.isEmpty() && Expanded())
        return FChildren.first();
    for (const TTreeNode *n = this; n; n = n->FParent)
        if (TTreeNode *s = n->getNextSibling())
            return s;
    return nullptr;
}

// Says whether every ancestor is expanded, not whether the row is scrolled into view.
bool TTreeNode::IsVisible() const
{
    for (TTreeNode *p = FParent; p; p = p->FParent)
        if (!p->Expanded())
            return false;
    return true;
}

void TTreeNode::MakeVisible()
{
    // Expanding goes from the nearest parent outwards and asks OnExpanding for each collapsed one.
    // It comes before the scrolling because a row inside a collapsed branch has no place to scroll
    // to.
    for (TTreeNode *p = FParent; p; p = p->FParent)
        p->SetExpanded(true);
    treeWidget(TreeView())->scrollToItem(FItem);
}

QRect TTreeNode::DisplayRect(bool TextOnly) const
{
    QTreeWidget *w = treeWidget(TreeView());
    QRect r = w->visualItemRect(FItem);
    // A row inside a collapsed branch has no rectangle, and the answer is then empty.
    if (r.isEmpty())
        return {};
    // The widget measures rows from its viewport, inside the frame; callers get the control's
    // coordinates. GetNodeAt converts the other way.
    r.translate(w->viewport()->mapTo(w, QPoint()));
    // The whole row starts at the control's left edge, taking in the indentation.
    if (!TextOnly) {
        r.setLeft(0);
        return r;
    }
    if (const TImageList *images = TreeView()->Images()) {
        // The text follows the picture's place, where the style puts it.
        QStyleOptionViewItem opt;
        opt.initFrom(w);
        opt.rect = r;
        opt.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        opt.decorationSize = QSize(images->Width(), images->Height());
        opt.decorationPosition = QStyleOptionViewItem::Left;
        opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        opt.text = FText;
        opt.font = w->font();
        r.setLeft(w->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).left());
    }
    r.setWidth(w->fontMetrics().horizontalAdvance(FText) + 4);
    return r;
}

// Removes the node, its branch and its widget row. OnDeletion comes first, while the node is still
// whole, and is raised for this node only; its descendants are freed by the destructor without it.
// The view is told of the selection once, at the end.
void TTreeNode::Delete()
{
    TTreeView *view = TreeView();
    QList<TTreeNode *> &siblings = FOwner->SiblingsOf(FParent);
    if (view->OnDeletion)
        view->OnDeletion(view, this);
    siblings.removeOne(this);
    // The view and the row are kept in locals because the node's own fields are gone after delete
    // this.
    QTreeWidgetItem *item = FItem;
    {
        // Deleting the current row makes the widget choose another, and its signal would reach the
        // handlers while the branch is half gone. Change below reports the outcome instead.
        QSignalBlocker block(treeWidget(view));
        delete this;   // the children first, while their items exist
        delete item;
    }
    view->Change(view->Selected());
}

void TTreeNode::DeleteChildren()
{
    // Each Delete takes the node out of FChildren, which is what ends the loop. Every direct child
    // raises OnDeletion and a Change of its own.
    while (!FChildren.isEmpty())
        FChildren.last()->Delete();
}

TTreeView *TTreeNode::TreeView() const { return FOwner->Owner(); }

// ---- TTreeNodes -----------------------------------------------------------------------------------

TTreeNodes::~TTreeNodes()
{
    // Frees the nodes without events and leaves the rows to the widget. Clear is the way to empty
    // a live tree.
    while (!FRoots.isEmpty())
        delete FRoots.takeLast();
}

// Counts by walking the whole tree, and Item walks up to its index, so a loop over both grows with
// the square of the tree's size. GetFirstNode and GetNext visit the same nodes in one pass.
int TTreeNodes::Count() const
{
    int n = 0;
    for (TTreeNode *i = GetFirstNode(); i; i = i->GetNext())
        ++n;
    return n;
}

TTreeNode *TTreeNodes::Item(int AbsoluteIndex) const
{
    TTreeNode *n = GetFirstNode();
    for (int i = 0; n && i < AbsoluteIndex; ++i)
        n = n->GetNext();
    // The loop does not run for a negative index and leaves n on the first node, hence the
    // separate test.
    if (!n || AbsoluteIndex < 0)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AbsoluteIndex));
    return n;
}

// The one place where nodes are made. Row and node go in at the same Index, which keeps the order
// of the widget and of the sibling lists the same; Index and the sibling steps depend on that.
TTreeNode *TTreeNodes::Make(TTreeNode *Parent, int Index, const QString &S, void *Ptr)
{
    auto *item = new QTreeWidgetItem;
    // Between the insertion and the node's constructor the row has no node address, so the
    // widget's signals are held back until both exist.
    QSignalBlocker block(treeWidget(FOwner));
    if (Parent)
        Parent->FItem->insertChild(Index, item);
    else
        treeWidget(FOwner)->insertTopLevelItem(Index, item);
    auto *node = new TTreeNode(this, Parent, item);
    SiblingsOf(Parent).insert(Index, node);
    node->SetText(S);
    node->FData = Ptr;
    return node;
}

// Appends at the end of Sibling's level, not right after Sibling; nil means the root level.
TTreeNode *TTreeNodes::AddObject(TTreeNode *Sibling, const QString &S, void *Ptr)
{
    TTreeNode *parent = Sibling ? Sibling->Parent() : nullptr;
    return Make(parent, int(SiblingsOf(parent).size()), S, Ptr);
}

TTreeNode *TTreeNodes::AddChildObject(TTreeNode *Parent, const QString &S, void *Ptr)
{
    return Make(Parent, int(SiblingsOf(Parent).size()), S, Ptr);
}

// Puts the new node directly before Sibling, which moves up by one. Without a sibling it is
// appended to the roots.
TTreeNode *TTreeNodes::Insert(TTreeNode *Sibling, const QString &S)
{
    if (!Sibling)
        return Add(nullptr, S);
    return Make(Sibling->Parent(), Sibling->Index(), S, nullptr);
}

void TTreeNodes::Clear()
{
    BeginUpdate();
    // Goes through Delete, so OnDeletion is raised for each root.
    while (!FRoots.isEmpty())
        FRoots.last()->Delete();
    EndUpdate();
}

void TTreeNodes::BeginUpdate()
{
    // Calls nest: only the first one stops the painting, and only the matching last EndUpdate
    // starts it again.
    if (FUpdateCount++ == 0)
        treeWidget(FOwner)->setUpdatesEnabled(false);
}

void TTreeNodes::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is ignored, so the count cannot go below zero.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        treeWidget(FOwner)->setUpdatesEnabled(true);
}

// ---- TTreeView ------------------------------------------------------------------------------------

class TTreeDrawDelegate : public QStyledItemDelegate {
public:
    TTreeDrawDelegate(TTreeView *AView, QObject *Parent) : QStyledItemDelegate(Parent), FView(AView) {}
    // The view is going: the widget, which outlives its own part, lays out and paints plainly from now on.
    void Detach() { FView = nullptr; }

    // The node's picture of the view's image list, in the place the list's size keeps for it.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const TImageList *images = FView ? FView->Images() : nullptr;
        if (!images)
            return;
        // The room for a picture is set aside before one is looked up. A node without a picture
        // keeps the gap, and its text stays in line with the others.
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(images->Width(), images->Height());
        option->icon = QIcon();
        // Read from the row rather than through the view, as only the model index is at hand here;
        // a row with no address yet gives null.
        const auto *node = reinterpret_cast<TTreeNode *>(index.data(Qt::UserRole).value<quintptr>());
        if (!node)
            return;
        TBitmap cell;
        if (!images->GetBitmap(node->Selected() ? node->SelectedIndex() : node->ImageIndex(), &cell))
            return;
        QImage img = cell.ToImage().convertToFormat(QImage::Format_ARGB32);
        // The bottom left pixel names the transparent colour: each pixel of exactly that colour
        // becomes see-through, wherever it lies in the picture.
        const QRgb key = img.pixel(0, img.height() - 1);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == key)
                    img.setPixel(x, y, qRgba(0, 0, 0, 0));
        // The same picture in every state: the style would tint a selected one.
        const QPixmap pm = QPixmap::fromImage(img);
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
            option->icon.addPixmap(pm, mode);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TTreeNode *node = nullptr;
        // Without a handler the node stays null and the row is drawn in the standard way, with no
        // canvas set up.
        if (FView && FView->OnCustomDrawItem)
            node = reinterpret_cast<TTreeNode *>(index.data(Qt::UserRole).value<quintptr>());
        if (!node) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        TCustomDrawState state;
        if (option.state & QStyle::State_Selected)
            state.Include(cdsSelected);
        if (option.state & QStyle::State_HasFocus)
            state.Include(cdsFocused);
        if (!(option.state & QStyle::State_Enabled))
            state.Include(cdsDisabled);
        if (option.state & QStyle::State_MouseOver)
            state.Include(cdsHot);
        // The view's canvas is pointed at the cell's painter for the handler. The earlier painter
        // is kept and put back, since this can run while another painting of the view is under
        // way.
        QPainter *saved = FView->PaintDC;
        FView->PaintDC = painter;
        bool defaultDraw = true;
        try {
            TCanvas *c = FView->Canvas();
            c->SetFont(FView->Font());
            // The canvas starts with the colours of the row's state, so a handler that only writes
            // text gets a matching look.
            c->Brush()->SetColor(state.Contains(cdsSelected) ? clHighlight : FView->Color());
            c->Font()->SetColor(state.Contains(cdsSelected) ? clHighlightText : FView->Font()->Color());
            defaultDraw = FView->CustomDrawItem(node, state);
        } catch (...) {
            // An exception must not travel up through Qt's paint code. It is reported here, the
            // painter is still restored below, and defaultDraw is still true, so the row is drawn
            // normally.
            HandleDispatchException(FView);
        }
        FView->PaintDC = saved;
        if (defaultDraw)
            QStyledItemDelegate::paint(painter, option, index);
    }

private:
    // Null once the view is gone; both overrides test it before use.
    TTreeView *FView;
};

TTreeView::TTreeView(TComponent *AOwner) : TWinControl(AOwner, new QTreeWidget), FItems(new TTreeNodes(this))
{
    FTabStop = true;
    FColor = clWindow;
    Perform(CM_COLORCHANGED);   // else the widget shows its parent's colour until Color is set
    SetBounds(0, 0, 121, 97);
    QTreeWidget *w = treeWidget(this);
    w->setHeaderHidden(true);
    w->setColumnCount(1);
    w->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w->setItemDelegate(new TTreeDrawDelegate(this, w));
    // The widget reports the change after making it, so a refusal by OnChanging has to be undone
    // by making the previous row current again. FChanging keeps that step back from being put to
    // the handlers as a new change.
    QObject::connect(w, &QTreeWidget::currentItemChanged, FHandle,
                     [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                         if (FChanging)
                             return;
                         TTreeNode *node = NodeOf(current);
                         if (!CanChange(node)) {
                             FChanging = true;
                             treeWidget(this)->setCurrentItem(previous);
                             FChanging = false;
                             return;
                         }
                         Change(node);
                     });
    // Comes for expansion by the user as well as by SetExpanded, so OnExpanded is raised from this
    // one place.
    QObject::connect(w, &QTreeWidget::itemExpanded, FHandle, [this](QTreeWidgetItem *item) {
        if (TTreeNode *node = NodeOf(item); node && OnExpanded)
            OnExpanded(this, node);
    });
    QObject::connect(w, &QTreeWidget::itemCollapsed, FHandle, [this](QTreeWidgetItem *item) {
        if (TTreeNode *node = NodeOf(item); node && OnCollapsed)
            OnCollapsed(this, node);
    });
    QObject::connect(w, &QTreeWidget::itemClicked, FHandle, [this] { GuardedHandler(this, [this] { Click(); }); });
    QObject::connect(w, &QTreeWidget::itemDoubleClicked, FHandle, [this] { GuardedHandler(this, [this] { DblClick(); }); });
    FClickEvents = false;
}

TTreeView::~TTreeView()
{
    QSignalBlocker block(treeWidget(this));
    // Deleting the nodes leaves their old addresses in the rows. The delegate has to let go of the
    // view first, or a later paint of the widget would follow them.
    if (auto *delegate = dynamic_cast<TTreeDrawDelegate *>(treeWidget(this)->itemDelegate()))
        delegate->Detach();
    delete FItems;
}

TTreeNode *TTreeView::NodeOf(QTreeWidgetItem *Item) const
{
    // A row whose address is not set yet reads as zero and gives nil, just as no row does.
    return Item ? reinterpret_cast<TTreeNode *>(Item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

TTreeNode *TTreeView::Selected() const { return NodeOf(treeWidget(this)->currentItem()); }

void TTreeView::SetSelected(TTreeNode *Value)
{
    QTreeWidget *w = treeWidget(this);
    // Acts through the widget, so currentItemChanged follows: OnChanging can put the old row back,
    // and OnChange is raised as for a user's choice.
    w->setCurrentItem(Value ? Value->FItem : nullptr);
    if (!Value)
        w->clearSelection();
}

TTreeNode *TTreeView::TopItem() const { return NodeOf(treeWidget(this)->itemAt(0, 0)); }

void TTreeView::SetTopItem(TTreeNode *Value)
{
    if (Value)
        treeWidget(this)->scrollToItem(Value->FItem, QAbstractItemView::PositionAtTop);
}

TTreeNode *TTreeView::GetNodeAt(int X, int Y) const
{
    QTreeWidget *w = treeWidget(this);
    // X and Y count from the control's corner, the widget looks rows up from its viewport's; the
    // two differ by the frame.
    return NodeOf(w->itemAt(w->viewport()->mapFrom(w, QPoint(X, Y))));
}

void TTreeView::FullExpand()
{
    // Only the roots are visited here; Expand with recursion takes care of what lies below them.
    for (TTreeNode *n = FItems->GetFirstNode(); n; n = n->getNextSibling())
        n->Expand(true);
}

void TTreeView::FullCollapse()
{
    for (TTreeNode *n = FItems->GetFirstNode(); n; n = n->getNextSibling())
        n->Collapse(true);
}

void TTreeView::SetShowButtons(bool Value)
{
    FShowButtons = Value;
    treeWidget(this)->setItemsExpandable(true);
    // The root rows show their buttons only while both flags are on, so either setter works out
    // the pair again.
    treeWidget(this)->setRootIsDecorated(FShowRoot && FShowButtons);
}

void TTreeView::SetShowRoot(bool Value)
{
    FShowRoot = Value;
    treeWidget(this)->setRootIsDecorated(FShowRoot && FShowButtons);
}

void TTreeView::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    treeWidget(this)->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int TTreeView::Indent() const { return treeWidget(this)->indentation(); }
void TTreeView::SetIndent(int Value) { treeWidget(this)->setIndentation(Value); }

void TTreeView::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    treeWidget(this)->setFrameShape(Value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

// Permission starts as true, so a view without a handler allows the change; a handler refuses by
// clearing it. CanExpand and CanCollapse work the same way.
bool TTreeView::CanChange(TTreeNode *Node)
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, Node, allow);
    return allow;
}

void TTreeView::Change(TTreeNode *Node)
{
    if (OnChange)
        OnChange(this, Node);
}

bool TTreeView::CanExpand(TTreeNode *Node)
{
    bool allow = true;
    if (OnExpanding)
        OnExpanding(this, Node, allow);
    return allow;
}

bool TTreeView::CanCollapse(TTreeNode *Node)
{
    bool allow = true;
    if (OnCollapsing)
        OnCollapsing(this, Node, allow);
    return allow;
}

// Called by the delegate while the canvas draws into the row. False means the handler drew the row
// itself and the standard drawing is left out.
bool TTreeView::CustomDrawItem(TTreeNode *Node, TCustomDrawState State)
{
    bool defaultDraw = true;
    if (OnCustomDrawItem)
        OnCustomDrawItem(this, Node, State, defaultDraw);
    return defaultDraw;
}

// Claims the arrow keys for the control; in a dialog they would otherwise move the focus to a
// neighbour.
void TTreeView::WMGetDlgCode(TMessage &Message) { Message.Result = DLGC_WANTARROWS; }

void TTreeView::SetImages(TImageList *Value)
{
    // The view asks to be told when the list is destroyed, and withdraws that from the list it
    // leaves. Notification then sets nil, so the delegate cannot paint from a list that is gone.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
    // The rows take the pictures' height; a new icon size lays them out again.
    treeWidget(this)->setIconSize(FImages ? QSize(FImages->Width(), FImages->Height()) : QSize());
    treeWidget(this)->viewport()->update();
}

void TTreeView::Notification(TComponent *AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FImages)
        SetImages(nullptr);
}

// ---- TTabSheet ------------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent *AOwner) : TCustomControl(AOwner)
{
    FColor = clBtnFace;
    FParentColor = true;
    // A page starts hidden, the flag and the widget alike; the page control's ShowActive brings it
    // up when it becomes the active one.
    FVisible = false;
    Widget()->setVisible(false);
}

TTabSheet::~TTabSheet()
{
    // Leaves the page control first, which picks another active page and keeps no pointer to this
    // one.
    SetPageControl(nullptr);
}

// Moves the page between controls in a fixed order. The old control lets go while the page is
// still in its list; the new parent is set before InsertPage, which may at once activate, place
// and show the page.
void TTabSheet::SetPageControl(TPageControl *Value)
{
    if (FPageControl == Value)
        return;
    if (FPageControl)
        FPageControl->RemovePage(this);
    SetParent(Value);
    if (Value)
        Value->InsertPage(this);
}

void TTabSheet::SetParentComponent(TComponent *AParent)
{
    // A page control given as the parent takes the page in as one of its pages; as a mere child it
    // would have no tab. Other parents are handled as for any control.
    if (auto *pc = dynamic_cast<TPageControl *>(AParent))
        SetPageControl(pc);
    else
        TCustomControl::SetParentComponent(AParent);
}

int TTabSheet::PageIndex() const
{
    return FPageControl ? int(FPageControl->FPages.indexOf(const_cast<TTabSheet *>(this))) : -1;
}

void TTabSheet::SetPageIndex(int Value)
{
    if (!FPageControl)
        return;
    QList<TTabSheet *> &pages = FPageControl->FPages;
    // Values outside the list are pulled to its ends: with three pages, 9 becomes 2 and -1 becomes
    // 0. The active page is kept as a pointer, so it stays active wherever it moves.
    pages.move(PageIndex(), std::clamp(Value, 0, int(pages.size()) - 1));
    FPageControl->Invalidate();
}

// Counts only the pages with a visible tab. Of A, B and C with B's tab hidden, C has page index 2
// but tab index 1, and B has -1. It is -1 without a page control as well.
int TTabSheet::TabIndex() const
{
    return FPageControl ? int(FPageControl->VisibleTabs().indexOf(const_cast<TTabSheet *>(this))) : -1;
}

void TTabSheet::SetTabVisible(bool Value)
{
    if (FTabVisible == Value)
        return;
    FTabVisible = Value;
    if (FPageControl)
        FPageControl->Invalidate();
}

void TTabSheet::Paint()
{
    Canvas()->Brush()->SetColor(FColor);
    Canvas()->FillRect(ClientRect());
}

void TTabSheet::CMTextChanged(TMessage &Message)
{
    TCustomControl::CMTextChanged(Message);
    // The caption sets the width of the tab, so the whole strip may shift and is painted again.
    if (FPageControl)
        FPageControl->Invalidate();
}

// ---- TPageControl ---------------------------------------------------------------------------------

TPageControl::TPageControl(TComponent *AOwner) : TCustomControl(AOwner)
{
    FColor = clBtnFace;
    FTabStop = true;
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl()
{
    // The pages may be destroyed after this control. With the pointer cleared, SetPageControl in
    // their destructor returns at once instead of calling into it.
    for (TTabSheet *p : std::as_const(FPages))
        p->FPageControl = nullptr;
}

QList<TTabSheet *> TPageControl::VisibleTabs() const
{
    QList<TTabSheet *> out;
    for (TTabSheet *p : FPages)
        if (p->TabVisible())
            out.append(p);
    return out;
}

void TPageControl::InsertPage(TTabSheet *Page)
{
    FPages.append(Page);
    // Set before SetActivePage, which ignores pages that do not name this control.
    Page->FPageControl = this;
    if (!FActivePage)
        SetActivePage(Page);
    // The first tab makes room for the strip and so changes DisplayRect.
    Realign();
    Invalidate();
    PagesChanged();
}

void TPageControl::RemovePage(TTabSheet *Page)
{
    // The successor is looked for while the page is still in the list, since its place there says
    // which one comes next. After the last page the search wraps to the first.
    TTabSheet *next = FActivePage == Page ? FindNextPage(Page, true, false) : FActivePage;
    FPages.removeOne(Page);
    Page->FPageControl = nullptr;
    // The search ends at its starting point, so an only page finds itself; nothing is active then.
    if (next == Page)
        next = nullptr;
    FActivePage = nullptr;
    SetActivePage(next);
    Invalidate();
    PagesChanged();
}

// Changes the page without asking or telling: OnChanging and OnChange belong to SelectTab. Nil
// leaves no page active, and a page of another control is ignored.
void TPageControl::SetActivePage(TTabSheet *Value)
{
    if (Value && Value->FPageControl != this)
        return;
    FActivePage = Value;
    ShowActive();
}

void TPageControl::ShowActive()
{
    for (TTabSheet *p : std::as_const(FPages))
        if (p != FActivePage)
            p->SetVisible(false);
    if (FActivePage) {
        // Placed before it is shown, because the area may have changed while the page was hidden.
        FActivePage->SetBoundsRect(DisplayRect());
        FActivePage->SetVisible(true);
        FActivePage->BringToFront();
    }
    Invalidate();
}

void TPageControl::SetActivePageIndex(int Value)
{
    // An index outside the list ends as nil, which leaves no page active. A page without a visible
    // tab has no tab index to ask CanShowTab about and is activated directly.
    TTabSheet *page = Value >= 0 && Value < FPages.size() ? FPages.at(Value) : nullptr;
    if (page && page->TabIndex() >= 0 && !CanShowTab(page->TabIndex()))
        return;
    SetActivePage(page);
}

void TPageControl::SetTabIndex(int Value)
{
    const QList<TTabSheet *> tabs = VisibleTabs();
    if (Value < 0 || Value >= tabs.size() || !CanShowTab(Value))
        return;
    SetActivePage(tabs.at(Value));
}

bool TPageControl::CanShowTab(int TabIndex) { return TabIndex >= 0 && TabIndex < VisibleTabs().size(); }

// The way a user's choice goes, from a click or from SelectNextPage: it can be refused by
// OnChanging and is reported by OnChange. True only when the page really changed; the active tab
// itself gives false.
bool TPageControl::SelectTab(int TabIndex)
{
    const QList<TTabSheet *> tabs = VisibleTabs();
    if (TabIndex < 0 || TabIndex >= tabs.size() || tabs.at(TabIndex) == FActivePage)
        return false;
    if (!CanShowTab(TabIndex) || !CanChange())
        return false;
    SetActivePage(tabs.at(TabIndex));
    Change();
    return true;
}

TTabSheet *TPageControl::FindNextPage(TTabSheet *CurPage, bool GoForward, bool CheckTabVisible) const
{
    if (FPages.isEmpty())
        return nullptr;
    const int n = int(FPages.size());
    int start = int(FPages.indexOf(CurPage));
    // For a page not in the list the start is set one step before the wanted end: with four pages,
    // going forward starts at 3 and looks at 0 first, going back starts at 0 and looks at 3 first.
    if (start < 0)
        start = GoForward ? n - 1 : 0;
    int i = start;
    do {
        // Adding n - 1 steps back by one without a negative remainder: with four pages, 0 goes to
        // 3. CurPage is the last to be looked at, so it is returned when no other page fits.
        i = (i + (GoForward ? 1 : n - 1)) % n;
        if (!CheckTabVisible || FPages.at(i)->TabVisible())
            return FPages.at(i);
    } while (i != start);
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward)
{
    TTabSheet *p = FindNextPage(FActivePage, GoForward, true);
    if (p && p != FActivePage)
        SelectTab(p->TabIndex());
}

// The height moves the top of the pages, hence the realignment; the width of the tabs concerns
// only the strip. Zero means a size taken from the font.
void TPageControl::SetTabHeight(int Value) { FTabHeight = std::max(Value, 0); Realign(); Invalidate(); }
void TPageControl::SetTabWidth(int Value) { FTabWidth = std::max(Value, 0); Invalidate(); }

QRect TPageControl::TabRect(int TabIndex) const
{
    const QList<TTabSheet *> tabs = VisibleTabs();
    if (TabIndex < 0 || TabIndex >= tabs.size())
        return {};
    QFontMetrics fm(ToQFont(*Font()));
    const int h = FTabHeight > 0 ? FTabHeight : fm.height() + 6;
    // Buttons stand apart; tabs touch, the active one overlapping its neighbours.
    const int gap = FStyle == tsTabs ? 0 : 3;
    int x = 2;
    // Adds up the widths of the tabs before it. At a fixed width of 50, tab 2 starts at 2 + 50 +
    // 50 = 102, or at 108 with the gaps between buttons. The index was checked above, so the loop
    // is sure to end.
    for (int i = 0;; ++i) {
        const int w = FTabWidth > 0 ? FTabWidth : fm.horizontalAdvance(StripHotkey(tabs.at(i)->Caption())) + 12;
        if (i == TabIndex)
            return QRect(x, 2, w, h);
        x += w + gap;
    }
}

int TPageControl::IndexOfTabAt(int X, int Y) const
{
    const int n = int(VisibleTabs().size());
    // Tests the plain rectangles, not the enlarged one the active tab is drawn in.
    for (int i = 0; i < n; ++i)
        if (TabRect(i).contains(X, Y))
            return i;
    return -1;
}

QRect TPageControl::DisplayRect() const
{
    QFontMetrics fm(ToQFont(*Font()));
    // The strip takes the tab height plus 2, or nothing without visible tabs. For a control of 289
    // by 193 with tabs 20 high, h is 22 and the page gets 281 by 163 at (4, 26); with buttons it
    // gets 289 by 168 at (0, 25).
    const int h = VisibleTabs().isEmpty() ? 0 : (FTabHeight > 0 ? FTabHeight : fm.height() + 6) + 2;
    if (FStyle != tsTabs)   // no frame: the pages take the whole width below the buttons
        return QRect(0, h + 3, FWidth, std::max(FHeight - h - 3, 0));
    return QRect(4, h + 4, std::max(FWidth - 8, 0), std::max(FHeight - h - 8, 0));
}

bool TPageControl::CanChange()
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TPageControl::Change()
{
    if (OnChange)
        OnChange(this);
}

void TPageControl::AlignControls(TControl *AControl)
{
    // The active page always fills the display area and is placed here; the inherited step follows
    // for the rest.
    if (FActivePage)
        FActivePage->SetBoundsRect(DisplayRect());
    TCustomControl::AlignControls(AControl);
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    const int tab = IndexOfTabAt(X, Y);
    if (tab >= 0) {
        // The page is switched before the focus is taken, and the focus is asked for even when the
        // switch was refused.
        SelectTab(tab);
        if (CanFocus())
            SetFocus();
    }
}

void TPageControl::DrawTab(int TabIndex, const QRect &Rect, bool Active)
{
    if (OnDrawTab) {
        // A handler draws the tab completely; no background is filled for it.
        OnDrawTab(this, TabIndex, Rect, Active);
        return;
    }
    TCanvas *c = Canvas();
    if (FStyle != tsTabs) {
        // A push button: the active page's is pressed in; a flat one shows its edge only then.
        QRect r = Rect;
        c->Brush()->SetColor(FColor);
        c->FillRect(r);
        if (Active)
            Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
        else if (FStyle == tsButtons)
            Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
        c->SetFont(Font());
        // A clear brush lets the text stand on the background just drawn. It is set back to solid
        // afterwards because the next tab fills with the same canvas.
        c->Brush()->SetStyle(bsClear);
        QRect t = Active ? Rect.translated(1, 1) : Rect;
        DrawText(c, VisibleTabs().at(TabIndex)->Caption(), t, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        c->Brush()->SetStyle(bsSolid);
        return;
    }
    QRect r = Rect;
    // The active tab is drawn larger than its rectangle, while its caption is still centred in the
    // plain one and so does not jump when the tab is chosen.
    if (Active)
        r.adjust(-2, -2, 2, 1);
    c->Brush()->SetColor(FColor);
    c->FillRect(r);
    c->Pen()->SetColor(clBtnHighlight);
    c->MoveTo(r.left(), r.bottom());
    c->LineTo(r.left(), r.top());
    c->LineTo(r.right(), r.top());
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(r.right(), r.top() + 1);
    c->LineTo(r.right(), r.bottom() + 1);
    c->SetFont(Font());
    c->Brush()->SetStyle(bsClear);
    QRect t = Rect;
    DrawText(c, VisibleTabs().at(TabIndex)->Caption(), t, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    c->Brush()->SetStyle(bsSolid);
}

void TPageControl::SetStyle(TTabStyle Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    // Tabs and buttons leave display areas of different size, so the page has to be placed again.
    Realign();
    Invalidate();
}

void TPageControl::Paint()
{
    TCanvas *c = Canvas();
    c->Brush()->SetColor(FColor);
    c->FillRect(ClientRect());
    if (FStyle == tsTabs) {
        QRect frame = DisplayRect().adjusted(-2, -2, 2, 2);
        Frame3D(c, frame, clBtnHighlight, clBtnShadow, 1);
    }
    const int n = int(VisibleTabs().size());
    const int active = TabIndex();
    for (int i = 0; i < n; ++i)
        if (i != active)
            DrawTab(i, TabRect(i), false);
    if (active >= 0)
        DrawTab(active, TabRect(active), true);   // the active tab overlaps its neighbours
}

// ---- TScrollBox -----------------------------------------------------------------------------------

void TControlScrollBar::SetPosition(int Value)
{
    // The last position shows the end of the content at the edge of the client area: a range of
    // 500 in a client width of 200 allows 0 to 300. Content that fits allows only 0.
    Value = std::clamp(Value, 0, std::max(0, FRange - (FKind == Qt::Horizontal ? FControl->ClientWidth() : FControl->ClientHeight())));
    if (Value != FPosition)
        FControl->Scrolled(this, Value);
}

void TControlScrollBar::SetVisible(bool Value)
{
    FVisible = Value;
    FControl->UpdateScrollBars();
}

bool TControlScrollBar::IsScrollBarVisible() const
{
    const QScrollBar *bar = FKind == Qt::Horizontal ? FControl->FHorzBar : FControl->FVertBar;
    // Asks whether the bar itself was hidden; isVisible would also be false while the window has
    // not been shown.
    return !bar->isHidden();
}

TScrollBox::TScrollBox(TComponent *AOwner)
    : TWinControl(AOwner, new QFrame), FHorz(new TControlScrollBar), FVert(new TControlScrollBar),
      FHorzBar(new QScrollBar(Qt::Horizontal, Widget())), FVertBar(new QScrollBar(Qt::Vertical, Widget()))
{
    FHorz->FControl = FVert->FControl = this;
    FHorz->FKind = Qt::Horizontal;
    FColor = clBtnFace;
    FTabStop = false;
    FHorzBar->hide();
    FVertBar->hide();
    static_cast<QFrame *>(Widget())->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Dragging a bar arrives here and takes the same path as setting Position from code.
    QObject::connect(FHorzBar, &QScrollBar::valueChanged, FHandle, [this](int v) { Scrolled(FHorz, v); });
    QObject::connect(FVertBar, &QScrollBar::valueChanged, FHandle, [this](int v) { Scrolled(FVert, v); });
    SetBounds(0, 0, 185, 41);
}

TScrollBox::~TScrollBox()
{
    delete FHorz;
    delete FVert;
}

QPoint TScrollBox::ClientOffset() const
{
    const int border = (FBorderStyle == bsSingle ? 2 : 0) + BorderWidth();
    return QPoint(border, border);
}

QRect TScrollBox::ClientRect() const
{
    // The border is taken off on both sides, and a bar that is shown takes its own thickness as
    // well. A box of 185 by 41 with the single border, no BorderWidth and no bars leaves 181 by
    // 37.
    const int border = ClientOffset().x();
    int w = FWidth - 2 * border, h = FHeight - 2 * border;
    if (!FVertBar->isHidden())
        w -= FVertBar->sizeHint().width();
    if (!FHorzBar->isHidden())
        h -= FHorzBar->sizeHint().height();
    return QRect(0, 0, std::max(w, 0), std::max(h, 0));
}

void TScrollBox::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    static_cast<QFrame *>(Widget())->setFrameStyle(Value == bsSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
    ClientAreaChanged();
}

void TScrollBox::ClientAreaChanged()
{
    TWinControl::ClientAreaChanged();   // the children keep their place in the client area
    UpdateScrollBars();
}

void TScrollBox::Scrolled(TControlScrollBar *Bar, int NewPosition)
{
    // Content moves against the position: from 0 to 30 the children are shifted by -30.
    const int delta = Bar->FPosition - NewPosition;
    Bar->FPosition = NewPosition;
    if (Bar == FHorz)
        ScrollBy(delta, 0);
    else
        ScrollBy(0, delta);
    QScrollBar *bar = Bar == FHorz ? FHorzBar : FVertBar;
    // Keeps setValue from coming back here through valueChanged and moving the children a second
    // time.
    QSignalBlocker block(bar);
    bar->setValue(NewPosition);
}

void TScrollBox::ScrollBy(int DeltaX, int DeltaY)
{
    // Moving children can lead back into UpdateScrollBars, which would measure a half-moved
    // content; FUpdating holds that off. The old value is restored rather than cleared, as the
    // caller may have set it.
    const bool nested = FUpdating;
    FUpdating = true;
    DisableAlign();
    for (int i = 0; i < ControlCount(); ++i) {
        TControl *c = Controls(i);
        c->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
    }
    EnableAlign();
    FUpdating = nested;
}

void TScrollBox::ControlsChanged() { UpdateScrollBars(); }

void TScrollBox::ScrollInView(TControl *AControl)
{
    if (!AControl || AControl->Parent() != this)
        return;
    // Gives the smallest scroll that brings the child into view. With a client size of 200, a
    // child at 190 of size 40 needs 30 more. One too large to fit, at 10 with size 300, moves by
    // 10 only, so that its start shows rather than its end.
    auto fit = [](int pos, int start, int size, int client) {
        if (start < 0)
            return pos + start;
        if (start + size > client)
            return pos + std::min(start, start + size - client);
        return pos;
    };
    FHorz->SetPosition(fit(FHorz->FPosition, AControl->Left(), AControl->Width(), ClientWidth()));
    FVert->SetPosition(fit(FVert->FPosition, AControl->Top(), AControl->Height(), ClientHeight()));
}

// Measures the visible children, decides which bars to show, places them and sets their ranges. It
// runs after each change of children, alignment or client area, and returns at once while a scroll
// or another run is in progress.
void TScrollBox::UpdateScrollBars()
{
    if (FUpdating)
        return;
    FUpdating = true;
    int right = 0, bottom = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl *c = Controls(i);
        if (!c->Visible())
            continue;
        // Children stand at their scrolled places, so the position is added back: one at -30 with
        // width 100, scrolled by 30, reaches to 100.
        right = std::max(right, c->Left() + c->Width() + FHorz->FPosition);
        bottom = std::max(bottom, c->Top() + c->Height() + FVert->FPosition);
    }
    FHorz->FRange = right;
    FVert->FRange = bottom;
    // a bar shown takes room from the other side, which may call for the other bar
    for (int pass = 0; pass < 2; ++pass) {
        // ClientRect looks at which bars are shown, so the second pass sees the outcome of the
        // first. With 200 by 100 free, content of 190 by 150 and bars 16 thick, the first pass
        // shows the vertical bar; the second finds 184 of width left and shows the horizontal one.
        const QRect client = ClientRect();
        FHorzBar->setVisible(FHorz->FVisible && right > client.width());
        FVertBar->setVisible(FVert->FVisible && bottom > client.height());
    }
    const QRect client = ClientRect();
    const int border = ClientOffset().x();
    FHorzBar->setGeometry(border, border + client.height(), client.width(), FHorzBar->sizeHint().height());
    FVertBar->setGeometry(border + client.width(), border, FVertBar->sizeHint().width(), client.height());
    for (auto [bar, info, page] : {std::tuple{FHorzBar, FHorz, client.width()}, std::tuple{FVertBar, FVert, client.height()}}) {
        // A smaller range makes the bar correct its value and signal it. Blocked here, the
        // correction is left to the check at the end, which moves the children along with it.
        QSignalBlocker block(bar);
        bar->setRange(0, std::max(0, info->FRange - page));
        bar->setPageStep(std::max(page, 1));
        bar->setSingleStep(info->FIncrement);
        // Children are widgets of the same parent and could otherwise cover the bars.
        bar->raise();
    }
    // Cleared before the calls of Scrolled, which guard their own moves.
    FUpdating = false;
    // a smaller content or a larger box may leave the position past the end
    if (FHorz->FPosition > FHorzBar->maximum())
        Scrolled(FHorz, FHorzBar->maximum());
    if (FVert->FPosition > FVertBar->maximum())
        Scrolled(FVert, FVertBar->maximum());
}

void TScrollBox::AlignControls(TControl *AControl)
{
    TWinControl::AlignControls(AControl);
    // Alignment moves and resizes children, so the extent of the content is measured anew.
    UpdateScrollBars();
}

void TScrollBox::WndProc(TMessage &Message)
{
    if (Message.Msg == WM_MOUSEWHEEL) {
        // The high word is signed: negative turns toward the user and scrolls down. One notch is
        // 120, so with an increment of 8, -120 adds 24 to the position, which SetPosition then
        // keeps in range.
        const int delta = int16_t(Message.WParamHi());
        bool Handled = false;
        const QPoint Pos(Message.XPos(), Message.YPos());
        if (delta < 0 && OnMouseWheelDown)
            OnMouseWheelDown(this, KeyDataToShiftState(), Pos, Handled);
        else if (delta > 0 && OnMouseWheelUp)
            OnMouseWheelUp(this, KeyDataToShiftState(), Pos, Handled);
        Message.Result = 1;
        // A handler that sets Handled takes the place of the scrolling; the message counts as
        // dealt with in both cases.
        if (Handled)
            return;
        FVert->SetPosition(FVert->FPosition - delta / 120 * FVert->FIncrement * 3);
        Message.Result = 1;
        return;
    }
    TWinControl::WndProc(Message);
}

void TScrollBox::WMGetDlgCode(TMessage &Message) { Message.Result = DLGC_WANTARROWS; }

// ---- published ------------------------------------------------------------------------------------

VL_BEGIN_CLASS(TTreeView, TWinControl)
    .Prop("BorderStyle", &TTreeView::BorderStyle, &TTreeView::SetBorderStyle).Default(qint64(bsSingle))
    .Prop("HideSelection", &TTreeView::HideSelection, &TTreeView::SetHideSelection).Default(qint64(true))
    .Prop("Indent", &TTreeView::Indent, &TTreeView::SetIndent)
    .Prop("ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly).Default(qint64(false))
    .Prop("RowSelect", &TTreeView::RowSelect, &TTreeView::SetRowSelect).Default(qint64(false))
    .Prop("ShowButtons", &TTreeView::ShowButtons, &TTreeView::SetShowButtons).Default(qint64(true))
    .Prop("ShowLines", &TTreeView::ShowLines, &TTreeView::SetShowLines).Default(qint64(true))
    .Prop("ShowRoot", &TTreeView::ShowRoot, &TTreeView::SetShowRoot).Default(qint64(true))
    .Event("OnChange", &TTreeView::OnChange)
    .Event("OnChanging", &TTreeView::OnChanging)
    .Event("OnCollapsed", &TTreeView::OnCollapsed)
    .Event("OnCollapsing", &TTreeView::OnCollapsing)
    .Event("OnCustomDrawItem", &TTreeView::OnCustomDrawItem)
    .Event("OnDeletion", &TTreeView::OnDeletion)
    .Event("OnExpanded", &TTreeView::OnExpanded)
    .Event("OnExpanding", &TTreeView::OnExpanding)
VL_END_CLASS

VL_BEGIN_CLASS(TTabSheet, TCustomControl)
    .Prop("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).Default(qint64(-1))
    .Prop("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).NoStore()
    .Prop("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(qint64(true))
VL_END_CLASS

VL_BEGIN_CLASS(TPageControl, TCustomControl)
    .Prop("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage)
    .Prop("OwnerDraw", &TPageControl::OwnerDraw, &TPageControl::SetOwnerDraw).Default(qint64(false))
    .Prop("MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine).Default(qint64(false))
    .Prop("TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight).Default(qint64(0))
    .Prop("TabIndex", &TPageControl::TabIndex).NoStore()
    .Prop("Style", &TPageControl::Style, &TPageControl::SetStyle).Default(qint64(tsTabs))
    .Prop("TabWidth", &TPageControl::TabWidth, &TPageControl::SetTabWidth).Default(qint64(0))
    .Event("OnChange", &TPageControl::OnChange)
    .Event("OnChanging", &TPageControl::OnChanging)
    .Event("OnDrawTab", &TPageControl::OnDrawTab)
VL_END_CLASS

VL_BEGIN_CLASS(TControlScrollBar, TPersistent)
    .Prop("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement).Default(qint64(8))
    .Prop("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition).Default(qint64(0))
    .Prop("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible).Default(qint64(true))
VL_END_CLASS

VL_BEGIN_CLASS(TScrollBox, TWinControl)
    .Prop("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle).Default(qint64(bsSingle))
    .Prop("HorzScrollBar", &TScrollBox::HorzScrollBar)
    .Prop("VertScrollBar", &TScrollBox::VertScrollBar)
    .Event("OnMouseWheelDown", &TScrollBox::OnMouseWheelDown)
    .Event("OnMouseWheelUp", &TScrollBox::OnMouseWheelUp)
VL_END_CLASS

// ---- TMonthCalendar, TDateTimePicker ---------------------------------------------------------------

namespace {
QCalendarWidget *calendar(const TMonthCalendar *C) { return static_cast<QCalendarWidget *>(C->Widget()); }
QDateTimeEdit *picker(const TDateTimePicker *P) { return static_cast<QDateTimeEdit *>(P->Widget()); }

void CheckRange(double Value, double Min, double Max)
{
    // Compares whole days, so any time on the last day still passes: with a maximum of 45000,
    // 45000.75 is accepted and 45001 raises EConvertError.
    if (std::floor(Value) < std::floor(Min) || std::floor(Value) > std::floor(Max))
        throw EConvertError(QStringLiteral("Date %1 is out of the range %2 to %3")
                                .arg(DateTimeToQDateTime(Value).date().toString(Qt::ISODate),
                                     DateTimeToQDateTime(Min).date().toString(Qt::ISODate),
                                     DateTimeToQDateTime(Max).date().toString(Qt::ISODate)));
}
}  // namespace

TMonthCalendar::TMonthCalendar(TComponent *AOwner) : TWinControl(AOwner, new QCalendarWidget)
{
    FTabStop = true;
    SetBounds(0, 0, 191, 154);
    calendar(this)->setDateRange(DateTimeToQDateTime(FMinDate).date(), DateTimeToQDateTime(FMaxDate).date());
    // Raised by the user's click on a date, not by SetDate, so setting a date from code does not
    // run OnClick.
    QObject::connect(calendar(this), &QCalendarWidget::clicked, FHandle, [this](QDate) {
        if (OnClick)
            OnClick(this);
    });
    QObject::connect(calendar(this), &QCalendarWidget::activated, FHandle, [this](QDate) {
        if (OnDblClick)
            OnDblClick(this);
    });
}

// The calendar knows days only; midnight makes the result a whole number.
double TMonthCalendar::Date() const { return QDateTimeToDateTime(QDateTime(calendar(this)->selectedDate(), QTime(0, 0))); }

void TMonthCalendar::SetDate(double Value)
{
    // Raises before the widget is touched, so the old date stays selected when the new one is
    // refused.
    CheckRange(Value, FMinDate, FMaxDate);
    QSignalBlocker block(calendar(this));
    calendar(this)->setSelectedDate(DateTimeToQDateTime(std::floor(Value)).date());
}

void TMonthCalendar::SetMinDate(double Value)
{
    FMinDate = std::floor(Value);
    calendar(this)->setMinimumDate(DateTimeToQDateTime(FMinDate).date());
}

void TMonthCalendar::SetMaxDate(double Value)
{
    FMaxDate = std::floor(Value);
    calendar(this)->setMaximumDate(DateTimeToQDateTime(FMaxDate).date());
}

TDateTimePicker::TDateTimePicker(TComponent *AOwner) : TWinControl(AOwner, new QDateTimeEdit)
{
    FTabStop = true;
    SetBounds(0, 0, 186, 21);
    picker(this)->setCalendarPopup(true);
    picker(this)->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    ApplyLimits();
    QObject::connect(picker(this), &QDateTimeEdit::dateTimeChanged, FHandle, [this](const QDateTime &) {
        if (OnChange)
            OnChange(this);
    });
}

void TDateTimePicker::SetKind(TDateTimeKind Value)
{
    FKind = Value;
    picker(this)->setCalendarPopup(Value == dtkDate);
    // The kind decides what is shown and edited: a date with a drop-down calendar, or a clock time
    // without one.
    picker(this)->setDisplayFormat(Value == dtkDate ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("HH:mm:ss"));
}

double TDateTimePicker::DateTime() const
{
    const QDateTime V = picker(this)->dateTime();
    return QDateTimeToDateTime(QDateTime(V.date(), V.time()));
}

void TDateTimePicker::SetDateTime(double Value)
{
    CheckRange(Value, FMinDate, FMaxDate);
    // Setting the value from code does not raise OnChange; the user's edits do.
    QSignalBlocker block(picker(this));
    picker(this)->setDateTime(DateTimeToQDateTime(Value));
}

double TDateTimePicker::Date() const { return std::floor(DateTime()); }
// Replaces the day and keeps the time: 45000.25 with a new date of 45010.9 becomes 45010.25.
// SetTime does the reverse and uses only the fraction of its value.
void TDateTimePicker::SetDate(double Value) { SetDateTime(std::floor(Value) + Time()); }
double TDateTimePicker::Time() const { return DateTime() - Date(); }
void TDateTimePicker::SetTime(double Value) { SetDateTime(Date() + (Value - std::floor(Value))); }

void TDateTimePicker::SetMinDate(double Value)
{
    FMinDate = std::floor(Value);
    ApplyLimits();
}

void TDateTimePicker::SetMaxDate(double Value)
{
    FMaxDate = std::floor(Value);
    ApplyLimits();
}

void TDateTimePicker::ApplyLimits()
{
    QSignalBlocker block(picker(this));
    // The last day counts in full: the fraction stands for a moment less than two seconds before
    // midnight. With the bare date as the limit, only midnight of that day could be chosen.
    picker(this)->setDateTimeRange(DateTimeToQDateTime(FMinDate), DateTimeToQDateTime(FMaxDate + 0.99998));
}

VL_BEGIN_CLASS(TMonthCalendar, TWinControl)
VL_END_CLASS

VL_BEGIN_CLASS(TDateTimePicker, TWinControl)
    .Prop("Kind", &TDateTimePicker::Kind, &TDateTimePicker::SetKind).Default(qint64(dtkDate))
    .Event("OnChange", &TDateTimePicker::OnChange)
VL_END_CLASS
