/*
 * Draws a main menu bar and its drop-down menus from a tree of items linked to actions. Each item
 * copies its action's caption and visibility; a bar turns visible items into child controls that
 * paint themselves with the bar's colour map. The menu bar rebuilds its buttons whenever the items
 * differ, and on a click builds a QMenu-backed popup, sub-menus included. QMenu does the layout,
 * tracking and keyboard, while the popup's controls copy its geometry and selection at each paint.
 * A choice is only noted while the menu is up; its action runs after the popup has been freed.
 */
#include "platform/vcl/ActnMan.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/rtl/TypInfo.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QRegion>
#include <QStyleOptionMenuItem>
#include <QWidget>
#include <memory>

// ---- action client items --------------------------------------------------------------------------

TActionClientItem::TActionClientItem(TCollection *ACollection)
    : TCollectionItem(ACollection), FItems(new TActionClients(this))
{
}

// The action holds a raw pointer to this item, so the item signs off before anything is torn down.
// Deleting FItems then frees the sub-items.
TActionClientItem::~TActionClientItem()
{
    if (FAction)
        FAction->UnregisterClient(this);
    delete FItems;
}

// Sets the item's own copy alone: the action keeps its caption, and the action's next change
// overwrites this one through ActionChanged.
void TActionClientItem::SetCaption(const QString &Value) { FCaption = Value; }
void TActionClientItem::SetVisible(bool Value) { FVisible = Value; }

// Moves the registration from the old action to the new one. Null just unlinks and leaves the
// caption and visibility last copied. The early return keeps the same action from being registered
// a second time.
void TActionClientItem::SetAction(TBasicAction *Value)
{
    if (FAction == Value)
        return;
    if (FAction)
        FAction->UnregisterClient(this);
    FAction = Value;
    if (FAction) {
        FAction->RegisterClient(this);
        ActionChanged();
    }
}

// Pulls the state instead of being told what changed. An action that is not a TCustomAction has no
// caption or visibility to give, so the item keeps its own.
void TActionClientItem::ActionChanged()
{
    if (auto *a = dynamic_cast<TCustomAction *>(FAction)) {
        FCaption = a->Caption();
        FVisible = a->Visible();
    }
}

// Climbs through the collection that holds this item: a sub-menu's collection was built with the
// item it hangs under. Null when the item lies in some other kind of collection.
TActionClientItem *TActionClientItem::ParentItem() const
{
    auto *owner = dynamic_cast<TActionClients *>(Collection());
    return owner ? owner->ParentItem() : nullptr;
}

TActionClients::TActionClients(TActionClientItem *AParentItem)
    : TCollection([](TCollection *c) { return new TActionClientItem(c); }), FParentItem(AParentItem)
{
}

// ---- action bars ----------------------------------------------------------------------------------

TActionBarItem::TActionBarItem(TCollection *ACollection) : TCollectionItem(ACollection), FItems(new TActionClients) {}

TActionBarItem::~TActionBarItem()
{
    // Clears the bar's pointer back to this item first; otherwise the bar would go on reading
    // items that are about to be deleted.
    SetActionBar(nullptr);
    delete FItems;
}

// Keeps both ends of the link in step: the item's FActionBar and the bar's FActionClient. The old
// bar is released and repainted before the new one is taken, and null only releases.
void TActionBarItem::SetActionBar(TCustomActionBar *Value)
{
    if (FActionBar == Value)
        return;
    if (FActionBar) {
        FActionBar->FActionClient = nullptr;
        FActionBar->Invalidate();
    }
    FActionBar = Value;
    if (FActionBar) {
        FActionBar->FActionClient = this;
        FActionBar->Invalidate();
    }
}

TActionBars::TActionBars() : TCollection([](TCollection *c) { return new TActionBarItem(c); }) {}

// ---- TActionManager -------------------------------------------------------------------------------

TActionManager::TActionManager(TComponent *AOwner) : TCustomActionList(AOwner), FActionBars(new TActionBars) {}

TActionManager::~TActionManager()
{
    delete FActionBars;
}

// ---- colour map -----------------------------------------------------------------------------------

void TCustomActionBarColorMap::Changed()
{
    if (OnColorChange)
        OnColorChange(this);
}

// ---- TCustomActionBar -----------------------------------------------------------------------------

TCustomActionBar::TCustomActionBar(TComponent *AOwner) : TCustomActionBar(AOwner, nullptr) {}

// Without a widget the bar gets a plain QWidget; the popup passes a QMenu here instead. The
// default colour map has no owner, so the destructor has to delete it.
TCustomActionBar::TCustomActionBar(TComponent *AOwner, QWidget *AWidget)
    : TCustomControl(AOwner, AWidget ? AWidget : new QWidget), FDefaultColorMap(new TCustomActionBarColorMap(nullptr))
{
    FDefaultColorMap->OnColorChange = [this](TObject *) { Invalidate(); };
    FColor = clBtnFace;
}

TCustomActionBar::~TCustomActionBar()
{
    // Writes the field directly: SetActionBar(nullptr) would call Invalidate on a bar that is
    // already being destroyed.
    if (FActionClient)
        FActionClient->FActionBar = nullptr;
    // Takes the bar off the map's notification list, since the map can outlive it.
    if (FColorMap)
        FColorMap->RemoveFreeNotification(this);
    delete FDefaultColorMap;
}

// The bar does not own the manager. It asks for a free notification so that Notification can drop
// the pointer when the manager goes first, and withdraws the request from the manager it leaves.
void TCustomActionBar::SetActionManager(TActionManager *Value)
{
    if (FActionManager)
        FActionManager->RemoveFreeNotification(this);
    FActionManager = Value;
    if (FActionManager)
        FActionManager->FreeNotification(this);
    Invalidate();
}

// Same notification scheme as SetActionManager. Popups go through here to share the colour map of
// the bar that opens them.
void TCustomActionBar::SetColorMap(TCustomActionBarColorMap *Value)
{
    if (FColorMap)
        FColorMap->RemoveFreeNotification(this);
    FColorMap = Value;
    if (FColorMap)
        FColorMap->FreeNotification(this);
    Invalidate();
}

void TCustomActionBar::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == FActionManager) {
        // The bar's item normally lives in the manager's ActionBars, which the manager deletes
        // with itself, so both pointers are dropped together.
        FActionManager = nullptr;
        FActionClient = nullptr;
    }
    if (AComponent == FColorMap)
        FColorMap = nullptr;
}

// The class CreateControl instantiates for an item. Descendants override it: the popup answers
// TStandardMenuItem, the main menu bar TCustomMenuButton.
const TClassInfo &TCustomActionBar::GetControlClass(TActionClientItem *)
{
    return TCustomActionControl::StaticClass();
}

// Builds the control for one item from the class GetControlClass names. The class is checked
// before anything is created, so a wrong one throws without leaving an object behind. The bar
// becomes both owner and parent.
TCustomActionControl *TCustomActionBar::CreateControl(TActionClientItem *AnItem)
{
    const TClassInfo &Class = GetControlClass(AnItem);
    if (!Class.InheritsFrom(TCustomActionControl::StaticClass()))
        throw EInvalidOperation(QStringLiteral("%1 cannot show an action item").arg(Class.Name));
    auto *Control = dynamic_cast<TCustomActionControl *>(Class.Create(this));
    // The item is set before the parent, so the control already has its caption and state when it
    // joins the bar. Until SetParent, its ActionBar() does not find this bar.
    Control->SetActionClient(AnItem);
    Control->SetParent(this);
    return Control;
}

// ---- TCustomActionControl -------------------------------------------------------------------------

TCustomActionControl::TCustomActionControl(TComponent *AOwner) : TGraphicControl(AOwner)
{
    FClickEvents = false;   // its bar runs the clicks
}

// Null leaves the caption and state as they were, because UpdateFromClient then returns at once.
void TCustomActionControl::SetActionClient(TActionClientItem *Value)
{
    FActionClient = Value;
    UpdateFromClient();
}

// Goes by the parent, not the owner, so it is null before the control is parented or when it sits
// on something other than a bar. The paint methods test for that.
TCustomActionBar *TCustomActionControl::ActionBar() const { return dynamic_cast<TCustomActionBar *>(Parent()); }

// Copies caption, enabled and checked from the item and its action. An item with no TCustomAction
// counts as enabled and unchecked. The control is not told of changes; the main menu bar calls
// this again on every UpdateButtons.
void TCustomActionControl::UpdateFromClient()
{
    if (!FActionClient)
        return;
    bool enabled = true, checked = false;
    if (auto *action = dynamic_cast<TCustomAction *>(FActionClient->Action())) {
        enabled = action->Enabled();
        checked = action->Checked();
    }
    SetCaption(FActionClient->Caption());
    SetEnabled(enabled);
    if (checked != FChecked) {
        FChecked = checked;
        Invalidate();
    }
}

void TCustomActionControl::SetSelected(bool Value)
{
    if (Value != FSelected) {
        FSelected = Value;
        Invalidate();
    }
}

// Repaints only on a real change. That matters because the menu bar calls this for every button on
// each mouse move.
void TCustomActionControl::SetMouseInControl(bool Value)
{
    if (Value != FMouseInControl) {
        FMouseInControl = Value;
        Invalidate();
    }
}

void TCustomActionControl::SetTransparent(bool Value)
{
    if (Value != FTransparent) {
        FTransparent = Value;
        Invalidate();
    }
}

// The caption alone decides: an item captioned "-" is a separator, whatever its action or
// sub-items.
bool TCustomActionControl::IsSeparator() const { return Caption() == QLatin1String("-"); }

// Index 0 is a valid image; an action that has none keeps the default of -1.
bool TCustomActionControl::HasGlyph() const
{
    auto *action = FActionClient ? dynamic_cast<TCustomAction *>(FActionClient->Action()) : nullptr;
    return action && action->ImageIndex() >= 0;
}

// Draws enabled text once. Disabled text is drawn twice for an embossed look: a shadow moved one
// pixel right and down, then the text over it, so the order matters. Without a bar there are no
// disabled colours and the text is drawn plainly.
void TCustomActionControl::DrawText(QRect &R, unsigned Flags, const QString &Text)
{
    TCanvas *c = Canvas();
    // A clear brush keeps the second pass from wiping out the shadow, and the text from covering
    // the background. It stays clear on return, so the Paint methods set it back to solid at their
    // end.
    c->Brush()->SetStyle(bsClear);
    TCustomActionBar *bar = ActionBar();
    if (Enabled() || !bar) {
        ::DrawText(c, Text, R, Flags);
        return;
    }
    const TColor saved = c->Font()->Color();
    c->Font()->SetColor(bar->ColorMap()->DisabledFontShadow());
    QRect shadow = R.translated(1, 1);
    ::DrawText(c, Text, shadow, Flags);
    c->Font()->SetColor(bar->ColorMap()->DisabledFontColor());
    ::DrawText(c, Text, R, Flags);
    // Later steps of the same paint take their colour from the font, such as the sub-menu arrow,
    // so the caption's colour must come back.
    c->Font()->SetColor(saved);
}

// ---- TCustomMenuButton ----------------------------------------------------------------------------

TCustomMenuButton::TCustomMenuButton(TComponent *AOwner) : TCustomActionControl(AOwner) {}

void TCustomMenuButton::SetState(TButtonState Value)
{
    if (Value != FState) {
        FState = Value;
        Invalidate();
    }
}

void TCustomMenuButton::SetFlat(bool Value)
{
    if (Value != FFlat) {
        FFlat = Value;
        Invalidate();
    }
}

// Fills, frames and captions the button with the bar's colours, so it paints nothing without a
// bar. A disabled button is not drawn hot, even with the mouse over it or while it is down.
void TCustomMenuButton::Paint()
{
    TCustomActionBar *bar = ActionBar();
    if (!bar)
        return;
    TCustomActionBarColorMap *map = bar->ColorMap();
    TCanvas *c = Canvas();
    const bool hot = Enabled() && (FMouseInControl || FState == bsDown);
    const QRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(hot ? map->SelectedColor() : map->Color());
    c->FillRect(r);
    DrawEntryFrame(r);
    c->SetFont(Font());
    c->Font()->SetColor(hot ? map->BtnSelectedFont() : map->FontColor());
    QRect text = r;
    DrawEntryText(text, DT_SINGLELINE | DT_VCENTER | DT_CENTER, Caption());
    c->Brush()->SetStyle(bsSolid);
}

// A flat button gets a frame only while it is down, checked or under the mouse; one that is not
// flat has it whenever it is enabled. Swapping the two colours makes the frame look pressed in.
void TCustomMenuButton::DrawEntryFrame(const QRect &R)
{
    if (!Enabled() || !(FState == bsDown || !FFlat || FMouseInControl || FChecked))
        return;
    // Frame3D shrinks the rectangle it is given, so it works on a copy.
    QRect frame = R;
    if (FState == bsDown || FChecked)
        Frame3D(Canvas(), frame, clBtnShadow, clBtnHighlight, 1);
    else
        Frame3D(Canvas(), frame, clBtnHighlight, clBtnShadow, 1);
}

void TCustomMenuButton::DrawEntryText(QRect &R, unsigned Flags, const QString &Text) { DrawText(R, Flags, Text); }

// ---- TStandardMenuItem ----------------------------------------------------------------------------

TStandardMenuItem::TStandardMenuItem(TComponent *AOwner) : TCustomActionControl(AOwner)
{
    // Uses the owner because the parent is not set yet in the constructor. CreateControl passes
    // the bar as owner, and the menu colour is read from its map this once.
    if (auto *bar = dynamic_cast<TCustomActionBar *>(AOwner))
        FColor = bar->ColorMap()->MenuColor();
}

namespace {
// Counts hidden sub-items too, the same test CreatePopup uses to attach a sub-menu, so the arrow
// and the sub-menu agree.
bool hasSubItems(const TCustomActionControl *C) { return C->ActionClient() && C->ActionClient()->Items()->Count() > 0; }
}  // namespace

// The font colour is settled first because the check mark, the texts and the arrow all use it. The
// background comes next and the edges last, so that they lie on top.
void TStandardMenuItem::Paint()
{
    TCustomActionBar *bar = ActionBar();
    if (!bar)
        return;
    TCustomActionBarColorMap *map = bar->ColorMap();
    TCanvas *c = Canvas();
    c->SetFont(Font());
    c->Font()->SetColor(FSelected && Enabled() ? map->SelectedFontColor() : map->FontColor());
    QRect r = ClientRect();
    DrawItemBackground(r);
    if (IsSeparator()) {
        DrawItemSeparator();
    } else {
        DrawItemGlyph(QPoint(GlyphLeft, (Height() - 16) / 2));
        // The last 16 pixels are left to the sub-menu arrow. In an item 200 wide the text ends at
        // 184 and the arrow's tip is at 192.
        QRect text = Rect(TextLeft, r.top(), r.left() + r.width() - 16, r.top() + r.height());
        DrawItemText(text, DT_SINGLELINE | DT_VCENTER | DT_LEFT, Caption());
        auto *action = FActionClient ? dynamic_cast<TCustomAction *>(FActionClient->Action()) : nullptr;
        if (action && action->ShortCut() != scNone) {
            QRect shortCut = Rect(TextLeft, r.top(), r.left() + r.width() - 16, r.top() + r.height());
            // The short cut shares the caption's rectangle but is aligned right; CreatePopup makes
            // the menu wide enough for both. DT_NOPREFIX shows its text literally, whereas an
            // ampersand in the caption marks the hot key.
            DrawItemText(shortCut, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX, ShortCutToText(action->ShortCut()));
        }
        if (hasSubItems(this)) {
            // the sub-menu's arrow, in the caption's colour
            c->Pen()->SetColor(c->Font()->Color());
            const int x = r.left() + r.width() - 8, y = r.top() + r.height() / 2;
            c->MoveTo(x - 3, y - 3);
            c->LineTo(x, y);
            c->LineTo(x - 4, y + 4);
        }
    }
    DrawItemEdges();
    c->Brush()->SetStyle(bsSolid);
}

// True for an unused item, and for a separator with unused items directly on both sides, so that a
// run of them shows one unbroken background. With items 1 and 3 unused, separator 2 qualifies. A
// first or last separator does not, nor one missing from the menu, where i ends at -1.
bool TStandardMenuItem::ShowsUnusedBackground() const
{
    if (Unused())
        return true;
    auto *menu = dynamic_cast<TCustomActionPopupMenu *>(Parent());
    if (!IsSeparator() || !menu)
        return false;
    int i = menu->ItemCount() - 1;
    while (i >= 0 && menu->Items(i) != this)
        --i;
    return i > 0 && i < menu->ItemCount() - 1 && menu->Items(i - 1)->Unused() && menu->Items(i + 1)->Unused();
}

// Selection wins over the unused shade. A selected but disabled item keeps its ordinary
// background, which matches DrawItemEdges leaving out its frame.
void TStandardMenuItem::DrawItemBackground(QRect &R)
{
    TCustomActionBar *bar = ActionBar();
    TCanvas *c = Canvas();
    TColor back = Color();
    if (FSelected && Enabled() && bar)
        back = bar->ColorMap()->SelectedColor();
    else if (ShowsUnusedBackground())
        back = GetHighLightColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(back);
    c->FillRect(R);
}

void TStandardMenuItem::DrawItemGlyph(const QPoint &Location)
{
    if (!FChecked)
        return;
    // the check mark, in the caption's colour
    TCanvas *c = Canvas();
    c->Pen()->SetColor(c->Font()->Color());
    const int x = Location.x() + 5, y = Location.y() + 8;
    // Two strokes one pixel apart make the mark two pixels thick. For an item 20 high, Location.y
    // is 2 and y is 10, so the first stroke runs through heights 9, 12 and 6 and the second
    // through 10, 13 and 7.
    for (int d = 0; d < 2; ++d) {
        c->MoveTo(x, y - 1 + d);
        c->LineTo(x + 3, y + 2 + d);
        c->LineTo(x + 9, y - 4 + d);
    }
}

void TStandardMenuItem::DrawItemText(QRect &R, unsigned Flags, const QString &Text) { DrawText(R, Flags, Text); }

// A dark line with a light one below it reads as a groove. At the separator height of 7, y is 3,
// so the lines lie at 2 and 3.
void TStandardMenuItem::DrawItemSeparator()
{
    TCanvas *c = Canvas();
    const int y = Height() / 2;
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(1, y - 1);
    c->LineTo(Width() - 1, y - 1);
    c->Pen()->SetColor(clBtnHighlight);
    c->MoveTo(1, y);
    c->LineTo(Width() - 1, y);
}

void TStandardMenuItem::DrawItemEdges()
{
    if (!FSelected || !Enabled() || IsSeparator())
        return;
    QRect r = ClientRect();
    Frame3D(Canvas(), r, clBtnHighlight, clBtnShadow, 1);
}

// ---- TCustomActionPopupMenu -----------------------------------------------------------------------

namespace {

// The drop-down's geometry: a frame of FrameWidth around items that lie one under another, as high as
// their font needs, separators thin; no margins of the desktop's style.
class TPopupMetrics : public QProxyStyle {
public:
    // The panel width has to equal the FrameWidth that PaintPopupFrame paints, or the frame would
    // overlap the items or leave a gap. Zero margins let the items fill everything inside it.
    int pixelMetric(PixelMetric Metric, const QStyleOption *Option, const QWidget *Widget) const override
    {
        switch (Metric) {
        case PM_MenuPanelWidth: return TCustomActionPopupMenu::FrameWidth;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
        case PM_MenuDesktopFrameWidth: return 0;
        default: return QProxyStyle::pixelMetric(Metric, Option, Widget);
        }
    }
    int styleHint(StyleHint Hint, const QStyleOption *Option, const QWidget *Widget,
                  QStyleHintReturn *Return) const override
    {
        // a disabled item can be selected too; choosing it runs nothing
        if (Hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }
    // Sizes one entry from its font and caption, with the hot key's ampersand stripped. A font 13
    // high gives 19, raised to the minimum of 20; one 16 high gives 22. The short cut is not
    // counted here: CreatePopup covers it with the menu's minimum width.
    QSize sizeFromContents(ContentsType Type, const QStyleOption *Option, const QSize &Size,
                           const QWidget *Widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(Option);
        if (Type != CT_MenuItem || !item)
            return QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return QSize(TStandardMenuItem::TextLeft, 7);   // an empty size would hide it
        const QFontMetrics fm(item->font);
        return QSize(TStandardMenuItem::TextLeft + fm.horizontalAdvance(StripHotkey(item->text)) + 20,
                     std::max(fm.height() + 6, 20));
    }
};

}  // namespace

TCustomActionPopupMenu::TCustomActionPopupMenu(TComponent *AOwner) : TCustomActionBar(AOwner, new QMenu)
{
    auto *metrics = new TPopupMetrics;
    // QWidget::setStyle does not take ownership, so the menu is made the style's parent and
    // deletes it.
    metrics->setParent(Menu());
    Menu()->setStyle(metrics);
    // Without tracking, moves arrive only while a button is held, and WndProc could not tell that
    // the mouse is selecting.
    Widget()->setMouseTracking(true);
    FOrientation = boTopToBottom;
    FEdgeOuter = esRaised;
    // A popup opened from a bar takes over its map, font and menu colour. CreatePopup then
    // measures the captions with this font.
    if (auto *bar = dynamic_cast<TCustomActionBar *>(AOwner)) {
        SetColorMap(bar->ColorMap());
        SetFont(bar->Font());
        FColor = bar->ColorMap()->MenuColor();
    }
}

TCustomActionPopupMenu::~TCustomActionPopupMenu()
{
    // Sub-menus have the menu bar as owner but are freed with the popup above them, each taking
    // its own sub-menus along. Otherwise every opened menu would pile up on the bar.
    qDeleteAll(FSubMenus);
}

// The cast holds because the constructor always hands a QMenu to the base class.
QMenu *TCustomActionPopupMenu::Menu() const { return static_cast<QMenu *>(Widget()); }

// FItems and FActions run in parallel: the same index is the same entry. Null for a control that
// is not in this menu.
QAction *TCustomActionPopupMenu::ActionOf(const TCustomActionControl *Item) const
{
    const qsizetype i = FItems.indexOf(const_cast<TCustomActionControl *>(Item));
    return i >= 0 ? FActions.at(i) : nullptr;
}

const TClassInfo &TCustomActionPopupMenu::GetControlClass(TActionClientItem *)
{
    return TStandardMenuItem::StaticClass();
}

void TCustomActionPopupMenu::WndProc(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        // Remembers whether mouse or keyboard moved the selection last; UpdateItems turns it into
        // FMouseSelected. Button messages leave it unchanged.
        FMouseSelecting = true;
        [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        // the menu follows the mouse itself; its items only show what it does
        TControl::WndProc(Message);
        return;
    case WM_KEYDOWN:
        FMouseSelecting = false;
        break;
    case WM_CLOSE:
        // closing the menu's window ends the menu, as hiding it does
        Menu()->hide();
        return;
    default:
        break;
    }
    TCustomActionBar::WndProc(Message);
}

// Brings the controls in line with the QMenu, which owns layout and selection. Paint calls it
// first, so the items have their places and their selected state before they are drawn.
void TCustomActionPopupMenu::UpdateItems()
{
    QMenu *menu = Menu();
    QAction *active = menu->activeAction();
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        TCustomActionControl *item = FItems.at(i);
        // QMenu reports places within the whole widget, while the controls' bounds count from the
        // client area, hence the shift by ClientOffset.
        const QRect place = menu->actionGeometry(FActions.at(i)).translated(-ClientOffset());
        if (item->BoundsRect() != place)
            item->SetBounds(place.x(), place.y(), place.width(), place.height());
        // the selection is the menu's, read as it paints: no repaint of its own
        item->FSelected = FActions.at(i) == active;
        if (auto *standard = dynamic_cast<TStandardMenuItem *>(item))
            standard->FMouseSelected = item->FSelected && FMouseSelecting;
    }
}

void TCustomActionPopupMenu::Paint()
{
    UpdateItems();
    TCanvas *c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(QRect(0, 0, Width(), Height()));
    PaintPopupFrame(c);
}

// Paints the border band around the items: the outer edge, the inner edge, then the menu colour in
// what is left of the band. Without a painter it does nothing.
void TCustomActionPopupMenu::PaintPopupFrame(TCanvas *DC)
{
    QPainter *painter = DC->Handle();
    if (!painter)
        return;
    QRect r(0, 0, Width(), Height());
    const QRect client = r.adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
    painter->save();
    // Clips to the band outside the items' area, so the closing FillRect of the whole inner
    // rectangle cannot paint over them.
    painter->setClipRegion(QRegion(r).subtracted(QRegion(client)));
    // an expanded menu whose last item is unused ends in a lowered edge, as its unused items stand apart
    bool lastUnused = false;
    // Looks from the end for the last visible item and stops there, so hidden items at the bottom
    // do not decide.
    for (qsizetype i = FItems.size() - 1; i >= 0 && !lastUnused; --i)
        if (FItems.at(i)->Visible()) {
            lastUnused = Expanded() && FItems.at(i)->Unused();
            break;
        }
    // Draws one single-pixel edge and shrinks r by the sides it drew, so the next call lands just
    // inside: 100 x 60 at (0, 0) becomes 98 x 58 at (1, 1). With esNone r stays as it is. The
    // right side is painted last and so takes both right-hand corners.
    const auto edge = [&](TEdgeStyle Style) {
        if (Style == esNone)
            return;
        const TColor light = Style == esRaised ? clBtnHighlight : clBtnShadow;
        const TColor dark = Style == esRaised ? clBtnShadow : clBtnHighlight;
        const TColor saved = DC->Brush()->Color();
        DC->Brush()->SetStyle(bsSolid);
        if (FEdgeBorders.Contains(ebLeft)) {
            DC->Brush()->SetColor(light);
            DC->FillRect(QRect(r.left(), r.top(), 1, r.height()));
        }
        if (FEdgeBorders.Contains(ebTop)) {
            DC->Brush()->SetColor(light);
            DC->FillRect(QRect(r.left(), r.top(), r.width(), 1));
        }
        if (FEdgeBorders.Contains(ebBottom)) {
            DC->Brush()->SetColor(lastUnused ? light : dark);
            DC->FillRect(QRect(r.left(), r.bottom(), r.width(), 1));
        }
        if (FEdgeBorders.Contains(ebRight)) {
            DC->Brush()->SetColor(dark);
            DC->FillRect(QRect(r.right(), r.top(), 1, r.height()));
        }
        DC->Brush()->SetColor(saved);
        r.adjust(FEdgeBorders.Contains(ebLeft) ? 1 : 0, FEdgeBorders.Contains(ebTop) ? 1 : 0,
                 FEdgeBorders.Contains(ebRight) ? -1 : 0, FEdgeBorders.Contains(ebBottom) ? -1 : 0);
    };
    edge(FEdgeOuter);
    edge(FEdgeInner);
    DC->Brush()->SetStyle(bsSolid);
    DC->Brush()->SetColor(Color());
    DC->FillRect(r);
    painter->restore();
}

// ---- TActionMainMenuBar ---------------------------------------------------------------------------

TActionMainMenuBar::TActionMainMenuBar(TComponent *AOwner) : TCustomActionBar(AOwner)
{
    Widget()->setMouseTracking(true);   // the item under the mouse is drawn hot
    SetBounds(0, 0, 150, 24);
}

const TClassInfo &TActionMainMenuBar::GetControlClass(TActionClientItem *) { return TCustomMenuButton::StaticClass(); }

// The class of the drop-downs, for descendants to replace. It must descend from
// TCustomActionPopupMenu, or CreatePopup throws.
const TClassInfo &TActionMainMenuBar::GetPopupClass() { return TCustomActionPopupMenu::StaticClass(); }

// Counts visible items only. The indexes taken by Item, ItemRect, Button and ClickItem follow the
// same count, not positions in the collection.
int TActionMainMenuBar::ItemCount() const
{
    if (!FActionClient)
        return 0;
    int n = 0;
    TActionClients *items = FActionClient->Items();
    for (int i = 0; i < items->Count(); ++i)
        n += items->ActionClients(i)->Visible() ? 1 : 0;
    return n;
}

TActionClientItem *TActionMainMenuBar::Item(int Index) const
{
    if (!FActionClient)
        return nullptr;
    TActionClients *items = FActionClient->Items();
    for (int i = 0; i < items->Count(); ++i)
        if (items->ActionClients(i)->Visible() && Index-- == 0)
            return items->ActionClients(i);
    return nullptr;
}

// Makes the buttons match the visible items, then refreshes and places them from left to right.
// The buttons are rebuilt only when the items or their order differ, so their hot and pressed
// states survive an ordinary repaint. Afterwards FButtons is in step with Item's indexes.
void TActionMainMenuBar::UpdateButtons()
{
    QList<TActionClientItem *> items;
    for (int i = 0; i < ItemCount(); ++i)
        items << Item(i);
    bool same = items.size() == FButtons.size();
    for (qsizetype i = 0; same && i < items.size(); ++i)
        same = FButtons.at(i)->ActionClient() == items.at(i);
    if (!same) {
        // FButtons is emptied before the old buttons are deleted, so nothing that runs during
        // their destruction finds dead pointers in it.
        const QList<TCustomMenuButton *> old = FButtons;
        FButtons.clear();
        qDeleteAll(old);
        for (TActionClientItem *item : items) {
            TCustomActionControl *control = CreateControl(item);
            auto *button = dynamic_cast<TCustomMenuButton *>(control);
            // A descendant's GetControlClass may name another kind of action control.
            // CreateControl accepts that, so it is turned away here and deleted before the throw.
            if (!button) {
                delete control;
                throw EInvalidOperation(QStringLiteral("A main menu bar shows its items on menu buttons"));
            }
            FButtons << button;
        }
    }
    const QFontMetrics fm(ToQFont(*Font()));
    int x = 0;
    for (TCustomMenuButton *button : FButtons) {
        button->UpdateFromClient();
        // Eight pixels of room on each side of the caption: a caption 40 wide gives a button of
        // 56, and the next one starts at x 56.
        const int w = fm.horizontalAdvance(StripHotkey(button->Caption())) + 16;
        // This runs from Paint, so bounds are set only when they differ; setting them each time
        // could ask for yet another paint.
        if (button->BoundsRect() != QRect(x, 0, w, FHeight))
            button->SetBounds(x, 0, w, FHeight);
        x += w;
    }
}

// Refreshes the buttons first, so the answer is right even before the first paint. An index out of
// range gives an empty rectangle.
QRect TActionMainMenuBar::ItemRect(int Index)
{
    UpdateButtons();
    return Index >= 0 && Index < FButtons.size() ? FButtons.at(Index)->BoundsRect() : QRect();
}

// Returns -1 between or beyond the buttons; ClickItem and SetHot both take that as no item.
int TActionMainMenuBar::ItemAtPos(const QPoint &Pos)
{
    UpdateButtons();
    for (qsizetype i = 0; i < FButtons.size(); ++i)
        if (FButtons.at(i)->BoundsRect().contains(Pos))
            return int(i);
    return -1;
}

TCustomMenuButton *TActionMainMenuBar::Button(int Index)
{
    UpdateButtons();
    // QList::value gives null for an index out of range, where at() would assert.
    return FButtons.value(Index);
}

// Makes one button hot and all others not; -1 clears them all. It does not refresh the buttons,
// which MouseMove has already done through ItemAtPos.
void TActionMainMenuBar::SetHot(int Index)
{
    for (qsizetype i = 0; i < FButtons.size(); ++i)
        FButtons.at(i)->SetMouseInControl(i == Index);
}

// Builds the whole popup for an item, calling itself for items with sub-items, so every level
// exists before the menu is shown. The caller owns the result. Until release, the unique_ptr frees
// a half-built popup if something throws, together with the sub-menus already in FSubMenus.
TCustomActionPopupMenu *TActionMainMenuBar::CreatePopup(TActionClientItem *AnItem)
{
    const TClassInfo &Class = GetPopupClass();
    std::unique_ptr<TCustomActionPopupMenu> popup(
        Class.InheritsFrom(TCustomActionPopupMenu::StaticClass())
            ? dynamic_cast<TCustomActionPopupMenu *>(Class.Create(this)) : nullptr);
    if (!popup)
        throw EInvalidOperation(QStringLiteral("%1 cannot drop menu items down").arg(Class.Name));
    popup->FParentItem = AnItem;
    QMenu *menu = popup->Menu();
    menu->setFont(ToQFont(*popup->Font()));
    menu->setTitle(AnItem->Caption());
    const QFontMetrics fm(menu->font());
    int width = 0;
    TActionClients *items = AnItem->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TActionClientItem *item = items->ActionClients(i);
        if (auto *action = dynamic_cast<TCustomAction *>(item->Action()))
            action->Update();
        if (!item->Visible())
            continue;
        TCustomActionControl *control = popup->CreateControl(item);
        QAction *a;
        if (control->IsSeparator()) {
            a = menu->addSeparator();
        } else if (item->Items()->Count() > 0) {
            // An item with sub-items only opens its sub-menu; no choice is connected to it, so its
            // own action is not run from here.
            TCustomActionPopupMenu *sub = CreatePopup(item);
            sub->FParentMenu = popup.get();
            popup->FSubMenus << sub;
            a = menu->addMenu(sub->Menu());
        } else {
            a = menu->addAction(item->Caption());
            // Only notes the choice; ClickItem runs the action once the menu is gone. Sub-menus
            // are built by the same bar, so a choice at any depth ends up in this one FChosen.
            QObject::connect(a, &QAction::triggered, menu, [this, item] { FChosen = item; });
        }
        a->setEnabled(control->Enabled());
        if (control->Checked()) {
            // A QAction ignores setChecked unless it is checkable, so this order is needed. Qt's
            // own toggle on a click touches just this temporary QAction.
            a->setCheckable(true);
            a->setChecked(true);
        }
        // Both lists grow together, which keeps the shared index that ActionOf and UpdateItems
        // depend on. Skipped items enter neither.
        popup->FItems << control;
        popup->FActions << a;
        // wide enough for the caption, the short cut and the sub-menu's arrow
        int w = TStandardMenuItem::TextLeft + fm.horizontalAdvance(StripHotkey(item->Caption())) + 24;
        if (auto *action = dynamic_cast<TCustomAction *>(item->Action()); action && action->ShortCut() != scNone)
            w += 24 + fm.horizontalAdvance(ShortCutToText(action->ShortCut()));
        // The widest entry decides. A caption 60 wide with a short cut 40 wide needs TextLeft + 60
        // + 24 + 24 + 40, that is TextLeft + 148.
        width = std::max(width, w);
    }
    // The minimum width is that of the whole menu, so the frame is added on both sides.
    menu->setMinimumWidth(width + 2 * TCustomActionPopupMenu::FrameWidth);
    return popup.release();
}

// An item without sub-items runs its action at once. Any other drops its menu below the button,
// waits for it to close, then runs what was chosen. An index with no item, such as -1 from
// ItemAtPos, does nothing.
void TActionMainMenuBar::ClickItem(int Index)
{
    TActionClientItem *item = Item(Index);
    if (!item)
        return;
    if (item->Items()->Count() == 0) {
        if (item->Action())
            item->Action()->Execute();
        return;
    }
    std::unique_ptr<TCustomActionPopupMenu> popup(CreatePopup(item));
    const QRect r = ItemRect(Index);
    if (TCustomMenuButton *button = Button(Index))
        button->SetState(bsDown);
    // Cleared before the menu opens, so closing it without a choice leaves null and nothing runs.
    FChosen = nullptr;
    // bottomLeft lies on the button's last row, so one more pixel puts the menu right below it: a
    // button 24 high ends at row 23 and the menu starts at 24.
    ExecQMenu(*popup->Menu(), ClientToScreen(r.bottomLeft() + QPoint(0, 1)));
    // All buttons are raised, not the one pressed above: a repaint while the menu was open may
    // have rebuilt FButtons and deleted that one.
    for (TCustomMenuButton *button : FButtons)
        button->SetState(bsUp);
    // The choice is copied and the popup freed before the action runs, so the handler meets no
    // open menu and may change the items or open another menu. Nothing of the bar is used after
    // Execute.
    TActionClientItem *chosen = FChosen;
    FChosen = nullptr;
    popup.reset();
    if (chosen && chosen->Action())
        chosen->Action()->Execute();
}

void TActionMainMenuBar::Paint()
{
    // Comes first so the buttons are up to date before they paint themselves; the bar itself fills
    // only the background.
    UpdateButtons();
    TCanvas *c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(ColorMap()->Color());
    c->FillRect(ClientRect());
}

// Mouse messages skip the bar base class and go straight to TControl, which leads to MouseDown and
// MouseMove below; everything else takes the normal way.
void TActionMainMenuBar::WndProc(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        // the bar tracks the mouse over its entries itself, so every press reaches its MouseDown
        TControl::WndProc(Message);
        return;
    default:
        TCustomActionBar::WndProc(Message);
    }
}

// Only the left button opens or runs an item. The click comes last because it may stay inside
// ClickItem until the menu closes and the action has run.
void TActionMainMenuBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomActionBar::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft)
        ClickItem(ItemAtPos(QPoint(X, Y)));
}

void TActionMainMenuBar::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomActionBar::MouseMove(Shift, X, Y);
    SetHot(ItemAtPos(QPoint(X, Y)));
}

// No further move arrives once the mouse has left, so the hot button has to be cleared here.
void TActionMainMenuBar::CMMouseLeave(TMessage &Message)
{
    TCustomActionBar::CMMouseLeave(Message);
    SetHot(-1);
}

// ---- published ------------------------------------------------------------------------------------

VL_BEGIN_CLASS(TActionClientItem, TCollectionItem)
    .Prop("Action", &TActionClientItem::Action, &TActionClientItem::SetAction)
    .Prop("Caption", &TActionClientItem::Caption, &TActionClientItem::SetCaption)
    .Prop("Items", &TActionClientItem::Items)
    .Prop("Tag", &TActionClientItem::GetTag, &TActionClientItem::SetTag).Default(qint64(0))
    .Prop("Visible", &TActionClientItem::Visible, &TActionClientItem::SetVisible).Default(qint64(true))
VL_END_CLASS

VL_BEGIN_CLASS(TActionClients, TCollection)
VL_END_CLASS

VL_BEGIN_CLASS(TActionBarItem, TCollectionItem)
    .Prop("ActionBar", &TActionBarItem::ActionBar, &TActionBarItem::SetActionBar)
    .Prop("Items", &TActionBarItem::Items)
VL_END_CLASS

VL_BEGIN_CLASS(TActionBars, TCollection)
VL_END_CLASS

VL_BEGIN_CLASS(TActionManager, TCustomActionList)
    .Prop("ActionBars", &TActionManager::ActionBars)
VL_END_CLASS

VL_BEGIN_CLASS(TCustomActionBarColorMap, TComponent)
    .Prop("BtnSelectedColor", &TCustomActionBarColorMap::BtnSelectedColor, &TCustomActionBarColorMap::SetBtnSelectedColor).TypeName("TColor")
    .Prop("BtnSelectedFont", &TCustomActionBarColorMap::BtnSelectedFont, &TCustomActionBarColorMap::SetBtnSelectedFont).TypeName("TColor")
    .Prop("Color", &TCustomActionBarColorMap::Color, &TCustomActionBarColorMap::SetColor).TypeName("TColor")
    .Prop("DisabledFontColor", &TCustomActionBarColorMap::DisabledFontColor, &TCustomActionBarColorMap::SetDisabledFontColor).TypeName("TColor")
    .Prop("DisabledFontShadow", &TCustomActionBarColorMap::DisabledFontShadow, &TCustomActionBarColorMap::SetDisabledFontShadow).TypeName("TColor")
    .Prop("FontColor", &TCustomActionBarColorMap::FontColor, &TCustomActionBarColorMap::SetFontColor).TypeName("TColor")
    .Prop("HighlightColor", &TCustomActionBarColorMap::HighlightColor, &TCustomActionBarColorMap::SetHighlightColor).TypeName("TColor")
    .Prop("MenuColor", &TCustomActionBarColorMap::MenuColor, &TCustomActionBarColorMap::SetMenuColor).TypeName("TColor")
    .Prop("SelectedColor", &TCustomActionBarColorMap::SelectedColor, &TCustomActionBarColorMap::SetSelectedColor).TypeName("TColor")
    .Prop("SelectedFontColor", &TCustomActionBarColorMap::SelectedFontColor, &TCustomActionBarColorMap::SetSelectedFontColor).TypeName("TColor")
VL_END_CLASS

VL_BEGIN_CLASS(TCustomActionBar, TCustomControl)
    .Prop("ActionManager", &TCustomActionBar::ActionManager, &TCustomActionBar::SetActionManager)
    .Prop("ColorMap", &TCustomActionBar::ColorMap, &TCustomActionBar::SetColorMap)
    .Prop("VerticalMargin", &TCustomActionBar::VerticalMargin, &TCustomActionBar::SetVerticalMargin).Default(qint64(0))
VL_END_CLASS

VL_BEGIN_CLASS(TCustomActionControl, TGraphicControl)
VL_END_CLASS

VL_BEGIN_CLASS(TCustomMenuButton, TCustomActionControl)
VL_END_CLASS

VL_BEGIN_CLASS(TStandardMenuItem, TCustomActionControl)
VL_END_CLASS

VL_BEGIN_CLASS(TCustomActionPopupMenu, TCustomActionBar)
VL_END_CLASS

VL_BEGIN_CLASS(TActionMainMenuBar, TCustomActionBar)
VL_END_CLASS
