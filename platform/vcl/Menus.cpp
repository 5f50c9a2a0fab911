/*
 * Holds menus as trees of items and shows them through temporary Qt menus. A pop-up fires its
 * event, lets the actions refresh their items, copies the visible tree into a QMenu and runs it;
 * the entry picked is only noted, and its item is clicked after the menu has closed. A parent item
 * frees its sub-items, and an item being destroyed takes itself out of its parent, so both sides
 * of the link stay in step.
 */
#include "platform/vcl/Menus.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/TypInfo.h"

#include <QKeySequence>
#include <QMenu>
#include <QTimer>

// ---- TMenuItem ------------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    SetAction(nullptr);
    Clear();
    if (FParent)
        FParent->Remove(this);
}

void TMenuItem::SetAction(TBasicAction *Value)
{
    SetActionLink(this, this, FAction, Value);
}

void TMenuItem::ActionChanged()
{
    // Only a TCustomAction has these values to give; with another kind of action, or none, the
    // item keeps what it has.
    auto *a = dynamic_cast<TCustomAction *>(FAction);
    if (!a)
        return;
    FCaption = a->Caption();
    FHint = a->Hint();
    FEnabled = a->Enabled();
    FVisible = a->Visible();
    FChecked = a->Checked();
    FShortCut = a->ShortCut();
    FImageIndex = a->ImageIndex();
}

void TMenuItem::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FAction)
        FAction = nullptr;
}

void TMenuItem::Insert(int Index, TMenuItem *Item)
{
    // An item sits in one list at most, which lets Remove and the destructor rely on the single
    // FParent. It must be removed from its old parent first. Index may equal the count, which
    // appends.
    if (Item->FParent)
        throw EMenuError(QStringLiteral("Menu inserted twice"));
    if (Index < 0 || Index > FItems.size())
        throw EMenuError(QStringLiteral("Menu index out of range"));
    FItems.insert(Index, Item);
    Item->FParent = this;
}

void TMenuItem::Remove(TMenuItem *Item)
{
    // Only unlinks: the item is not freed, and one that is not in this list keeps its parent.
    if (FItems.removeOne(Item))
        Item->FParent = nullptr;
}

void TMenuItem::Clear()
{
    // The item's destructor calls Remove on this parent, which shortens FItems; that is what ends
    // the loop.
    while (!FItems.isEmpty())
        delete FItems.last();
}

TMenuItem *TMenuItem::Find(const QString &ACaption) const
{
    // Both captions are stripped, so "&Open" finds "OPEN". Only direct sub-items are searched, and
    // the first match wins.
    const QString wanted = StripHotkey(ACaption);
    for (TMenuItem *i : FItems)
        if (StripHotkey(i->Caption()).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return nullptr;
}

void TMenuItem::Click()
{
    if (!FEnabled)
        return;
    // The check is flipped before OnClick, so the handler sees the new state. With an action
    // attached, the item does not toggle itself.
    if (FAutoCheck && !FAction)
        FChecked = !FChecked;
    if (OnClick)
        OnClick(this);
    else if (FAction)
        FAction->Execute();
}

void TMenuItem::InitiateActions()
{
    for (TMenuItem *i : std::as_const(FItems)) {
        if (i->FAction)
            i->FAction->Update();
        i->InitiateActions();
    }
}

void TMenuItem::SetParentComponent(TComponent *AParent)
{
    // The old parent is left first, as Insert refuses an item that still has one. A parent that is
    // neither a menu nor an item leaves this one detached.
    if (FParent)
        FParent->Remove(this);
    if (auto *menu = dynamic_cast<TMenu *>(AParent))
        menu->Items()->Add(this);
    else if (auto *item = dynamic_cast<TMenuItem *>(AParent))
        item->Add(this);
}

TComponent *TMenuItem::GetParentComponent() const
{
    // Items at the top level name the menu and not its hidden root item, matching
    // SetParentComponent, which takes the menu for them.
    if (FParent && FParent->FMenu)
        return FParent->FMenu;
    return FParent;
}

// ---- TMenu ----------------------------------------------------------------------------------------

TMenu::TMenu(TComponent *AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr))
{
    FItems->FMenu = this;
}

TMenu::~TMenu()
{
    delete FItems;
}

// ---- TPopupMenu -----------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent *AOwner) : TMenu(AOwner) {}

void TPopupMenu::SetPopupComponent(TComponent *Value)
{
    // The old component's notice is withdrawn before the new one is asked for, so that
    // Notification can clear the pointer when the current component goes.
    if (FPopupComponent)
        FPopupComponent->RemoveFreeNotification(this);
    FPopupComponent = Value;
    if (FPopupComponent)
        FPopupComponent->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent *AComponent, TOperation Operation)
{
    TMenu::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FPopupComponent)
        FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup()
{
    if (OnPopup)
        OnPopup(this);
}

void TPopupMenu::Popup(int X, int Y)
{
    FPopupPoint = QPoint(X, Y);
    // The order matters: the handler may still change the items, the actions then bring them up to
    // date, and only after that is the tree copied into the QMenu.
    DoPopup();
    Items()->InitiateActions();
    QMenu menu;
    TMenuItem *chosen = nullptr;
    FillQMenu(&menu, Items(), chosen);
    QPoint pos(X, Y);
    if (FAlignment != paLeft) {
        const int w = menu.sizeHint().width();
        // For a menu 120 wide at X 300, paRight starts it at 180 and paCenter at 240.
        pos.rx() -= FAlignment == paRight ? w : w / 2;
    }
    ExecQMenu(menu, pos);
    if (chosen)
        chosen->Click();
}

// ---- toolkit menus --------------------------------------------------------------------------------

QString StripHotkey(const QString &Text)
{
    QString out;
    out.reserve(Text.size());
    for (int i = 0; i < Text.size(); ++i) {
        // A mark at the very end has nothing to escape and is kept: "A&&B" gives "A&B", while "A&"
        // stays "A&".
        if (Text[i] == QLatin1Char('&') && i + 1 < Text.size())
            ++i;   // "&x" is x, "&&" is "&"
        out += Text[i];
    }
    return out;
}

void FillQMenu(QMenu *Menu, TMenuItem *Parent, TMenuItem *&Chosen)
{
    for (int i = 0; i < Parent->Count(); ++i) {
        TMenuItem *item = Parent->Items(i);
        // A hidden item takes its whole sub-tree with it.
        if (!item->Visible())
            continue;
        if (item->IsLine()) {
            Menu->addSeparator();
            continue;
        }
        QAction *a;
        if (item->Count() > 0) {
            QMenu *sub = Menu->addMenu(item->Caption());
            FillQMenu(sub, item, Chosen);
            a = sub->menuAction();
        } else {
            a = Menu->addAction(item->Caption());
            // Chosen is captured by reference through every level of the recursion, so the
            // caller's variable must live as long as the entries can be triggered.
            QObject::connect(a, &QAction::triggered, Menu, [item, &Chosen] { Chosen = item; });
        }
        a->setEnabled(item->Enabled());
        if (item->Checked()) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        if (item->ShortCut() != scNone) {
            a->setShortcut(QKeySequence(ShortCutToText(item->ShortCut())));
            a->setShortcutContext(Qt::WidgetShortcut);   // shown, not a key of its own: the form dispatches keys
        }
        if (!item->Hint().isEmpty())
            a->setStatusTip(item->Hint());
    }
}

void ExecQMenu(QMenu &Menu, const QPoint &Pos)
{
    // The timer is set before exec blocks and fires inside the menu's own event loop, so the hook
    // gets a running menu. With Menu as its context, the call is dropped if the menu is destroyed
    // first.
    if (Application && Application->MenuHook)
        QTimer::singleShot(0, &Menu, [&Menu] {
            // An exception must not pass through Qt's event loop, so it is reported here.
            try {
                Application->MenuHook(&Menu);
            } catch (...) {
                HandleDispatchException(nullptr);
            }
            // Closing the menu makes exec return, also after a hook that threw.
            if (Menu.isVisible())
                Menu.close();
        });
    Menu.exec(Pos);
}

// ---- published ------------------------------------------------------------------------------------

VL_BEGIN_CLASS(TMenuItem, TComponent)
    .Prop("Action", &TMenuItem::Action, &TMenuItem::SetAction)
    .Prop("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(qint64(false))
    .Prop("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
    .Prop("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(qint64(false))
    .Prop("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(qint64(true))
    .Prop("Hint", &TMenuItem::Hint, &TMenuItem::SetHint)
    .Prop("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(qint64(-1))
    .Prop("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(qint64(false))
    .Prop("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(qint64(0))
    .Prop("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(qint64(true))
    .Event("OnClick", &TMenuItem::OnClick)
VL_END_CLASS

VL_BEGIN_CLASS(TMenu, TComponent)
VL_END_CLASS

VL_BEGIN_CLASS(TPopupMenu, TMenu)
    .Prop("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(qint64(paLeft))
    .Prop("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(qint64(true))
    .Event("OnPopup", &TPopupMenu::OnPopup)
VL_END_CLASS

VL_BEGIN_CLASS(TMainMenu, TMenu)
VL_END_CLASS
