#include "platform/vcl/ActnMan.h"
#include "platform/vcl/Menus.h"
#include "platform/rtl/TypInfo.h"

#include <QMenu>
#include <QWidget>

// ---- action client items --------------------------------------------------------------------------

TActionClientItem::TActionClientItem(TCollection *ACollection)
    : TCollectionItem(ACollection), FItems(new TActionClients(this))
{
}

TActionClientItem::~TActionClientItem()
{
    if (FAction)
        FAction->UnregisterClient(this);
    delete FItems;
}

void TActionClientItem::SetCaption(const QString &Value) { FCaption = Value; }
void TActionClientItem::SetVisible(bool Value) { FVisible = Value; }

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

void TActionClientItem::ActionChanged()
{
    if (auto *a = dynamic_cast<TCustomAction *>(FAction)) {
        FCaption = a->Caption();
        FVisible = a->Visible();
    }
}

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
    SetActionBar(nullptr);
    delete FItems;
}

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

TCustomActionBar::TCustomActionBar(TComponent *AOwner)
    : TCustomControl(AOwner), FDefaultColorMap(new TCustomActionBarColorMap(nullptr))
{
    FDefaultColorMap->OnColorChange = [this](TObject *) { Invalidate(); };
    FColor = clBtnFace;
}

TCustomActionBar::~TCustomActionBar()
{
    if (FActionClient)
        FActionClient->FActionBar = nullptr;
    delete FDefaultColorMap;
}

void TCustomActionBar::SetActionManager(TActionManager *Value)
{
    if (FActionManager)
        FActionManager->RemoveFreeNotification(this);
    FActionManager = Value;
    if (FActionManager)
        FActionManager->FreeNotification(this);
    Invalidate();
}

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
        FActionManager = nullptr;
        FActionClient = nullptr;
    }
    if (AComponent == FColorMap)
        FColorMap = nullptr;
}

// ---- TActionMainMenuBar ---------------------------------------------------------------------------

namespace {

void fillMenu(QMenu *Menu, TActionClients *Items, TActionClientItem *&Chosen)
{
    for (int i = 0; i < Items->Count(); ++i) {
        TActionClientItem *item = Items->ActionClients(i);
        if (!item->Visible())
            continue;
        if (item->Caption() == QLatin1String("-")) {
            Menu->addSeparator();
            continue;
        }
        QAction *a;
        if (item->Items()->Count() > 0) {
            QMenu *sub = Menu->addMenu(item->Caption());
            fillMenu(sub, item->Items(), Chosen);
            a = sub->menuAction();
        } else {
            a = Menu->addAction(item->Caption());
            QObject::connect(a, &QAction::triggered, Menu, [item, &Chosen] { Chosen = item; });
        }
        if (auto *action = dynamic_cast<TCustomAction *>(item->Action())) {
            action->Update();
            a->setEnabled(action->Enabled());
            if (action->Checked()) {
                a->setCheckable(true);
                a->setChecked(true);
            }
        }
    }
}

}  // namespace

TActionMainMenuBar::TActionMainMenuBar(TComponent *AOwner) : TCustomActionBar(AOwner)
{
    Widget()->setMouseTracking(true);   // the item under the mouse is drawn hot
    SetBounds(0, 0, 150, 24);
}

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

QRect TActionMainMenuBar::ItemRect(int Index) const
{
    QFontMetrics fm(ToQFont(*Font()));
    int x = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        const int w = fm.horizontalAdvance(StripHotkey(Item(i)->Caption())) + 16;
        if (i == Index)
            return QRect(x, 0, w, FHeight);
        x += w;
    }
    return {};
}

int TActionMainMenuBar::ItemAtPos(const QPoint &Pos) const
{
    for (int i = 0; i < ItemCount(); ++i)
        if (ItemRect(i).contains(Pos))
            return i;
    return -1;
}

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
    QMenu menu;
    TActionClientItem *chosen = nullptr;
    fillMenu(&menu, item->Items(), chosen);
    PreparePopup(&menu);
    for (QMenu *sub : menu.findChildren<QMenu *>())
        PreparePopup(sub);
    const QRect r = ItemRect(Index);
    FHotIndex = Index;
    Invalidate();
    ExecQMenu(menu, ClientToScreen(r.bottomLeft() + QPoint(0, 1)));
    FHotIndex = -1;
    Invalidate();
    if (chosen && chosen->Action())
        chosen->Action()->Execute();
}

void TActionMainMenuBar::DrawItem(int Index, const QRect &Rect, bool Selected)
{
    TCustomActionBarColorMap *map = ColorMap();
    TCanvas *c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Selected ? map->SelectedColor() : map->Color());
    c->FillRect(Rect);
    TActionClientItem *item = Item(Index);
    auto *action = dynamic_cast<TCustomAction *>(item->Action());
    const bool enabled = !action || action->Enabled();
    c->SetFont(Font());
    c->Brush()->SetStyle(bsClear);
    QRect r = Rect;
    if (!enabled) {
        c->Font()->SetColor(map->DisabledFontShadow());
        QRect shadow = r.translated(1, 1);
        DrawText(c, item->Caption(), shadow, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    c->Font()->SetColor(!enabled ? map->DisabledFontColor() : Selected ? map->BtnSelectedFont() : map->FontColor());
    DrawText(c, item->Caption(), r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    c->Brush()->SetStyle(bsSolid);
}

void TActionMainMenuBar::Paint()
{
    TCanvas *c = Canvas();
    c->Brush()->SetColor(ColorMap()->Color());
    c->FillRect(ClientRect());
    for (int i = 0; i < ItemCount(); ++i)
        DrawItem(i, ItemRect(i), i == FHotIndex);
}

void TActionMainMenuBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomActionBar::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft)
        ClickItem(ItemAtPos(QPoint(X, Y)));
}

void TActionMainMenuBar::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomActionBar::MouseMove(Shift, X, Y);
    const int hot = ItemAtPos(QPoint(X, Y));
    if (hot != FHotIndex) {
        FHotIndex = hot;
        Invalidate();
    }
}

void TActionMainMenuBar::CMMouseLeave(TMessage &Message)
{
    TCustomActionBar::CMMouseLeave(Message);
    FHotIndex = -1;
    Invalidate();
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

VL_BEGIN_CLASS(TActionMainMenuBar, TCustomActionBar)
VL_END_CLASS
