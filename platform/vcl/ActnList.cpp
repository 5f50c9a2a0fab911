/*
 * Ties actions to the clients that show them and to the lists that hold them. A changed property
 * travels outwards: the setter calls Change, which calls ActionChanged on the clients linked
 * through SetActionLink. Execution and updating give the list's handler the first chance and the
 * action's own handler the second. Actions and lists point at each other without owning, and both
 * destructors clear the other side, so either may go first. The rest packs short cuts, turns them
 * into text and publishes the classes' properties and events by name.
 */
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Messages.h"
#include "platform/rtl/TypInfo.h"

#include <QHash>

// ---- TBasicAction ---------------------------------------------------------------------------------

TBasicAction::~TBasicAction()
{
    // The list is emptied before the calls, so a client that unregisters from ActionFreed does not
    // disturb the loop. The derived parts of the action are already destroyed here, so clients may
    // treat it only as a TBasicAction.
    const QList<TActionClient *> clients = std::exchange(FClients, {});
    for (TActionClient *c : clients)
        c->ActionFreed();
}

bool TBasicAction::Execute()
{
    // The result tells whether a handler was there to run, not whether it achieved anything.
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (!OnUpdate)
        return false;
    OnUpdate(this);
    return true;
}

void TBasicAction::RegisterClient(TActionClient *Client)
{
    // A client is held once however often it registers, so it gets one ActionChanged per change.
    if (!FClients.contains(Client))
        FClients.append(Client);
}

void TBasicAction::UnregisterClient(TActionClient *Client)
{
    FClients.removeAll(Client);
}

void TBasicAction::Change()
{
    // The second look at FClients skips a client that an earlier one unlinked in this round and
    // that may no longer exist. Clients linked during the round are not called.
    const QList<TActionClient *> clients = FClients;   // a client may unlink itself while it follows
    for (TActionClient *c : clients)
        if (FClients.contains(c))
            c->ActionChanged();
}

// ---- TContainedAction -----------------------------------------------------------------------------

TContainedAction::~TContainedAction()
{
    SetActionList(nullptr);
}

void TContainedAction::SetActionList(TCustomActionList *Value)
{
    // Without this test, setting the same list again would move the action to its end and change
    // its Index.
    if (FActionList == Value)
        return;
    if (FActionList)
        FActionList->FActions.removeAll(this);
    FActionList = Value;
    if (FActionList)
        FActionList->FActions.append(this);
}

int TContainedAction::Index() const
{
    // The list stores non-const pointers, hence the cast; nothing is modified. An action without a
    // list gives -1.
    return FActionList ? int(FActionList->FActions.indexOf(const_cast<TContainedAction *>(this))) : -1;
}

bool TContainedAction::Execute()
{
    // If the list's handler sets handled, the action's own OnExecute is not called and the result
    // is true. Otherwise the result is that of the action's own handler.
    bool handled = false;
    if (FActionList && FActionList->OnExecute)
        FActionList->OnExecute(this, handled);
    return handled || TBasicAction::Execute();
}

bool TContainedAction::Update()
{
    bool handled = false;
    if (FActionList && FActionList->OnUpdate)
        FActionList->OnUpdate(this, handled);
    return handled || TBasicAction::Update();
}

void TContainedAction::SetParentComponent(TComponent *AParent)
{
    // A parent that is not an action list is ignored and the current list stays.
    if (auto *list = dynamic_cast<TCustomActionList *>(AParent))
        SetActionList(list);
}

TComponent *TContainedAction::GetParentComponent() const { return FActionList; }

// ---- TCustomAction --------------------------------------------------------------------------------

#define VL_ACTION_SETTER(Name, Type, Field) \
    void TCustomAction::Set##Name(Type Value) \
    { \
        if (Field == Value) \
            return; \
        Field = Value; \
        Change(); \
    }
// Each setter stores the value before Change, so clients read the new one. An equal value returns
// early, which also ends the round when a client writes the same value back.
VL_ACTION_SETTER(Caption, const QString &, FCaption)
VL_ACTION_SETTER(Hint, const QString &, FHint)
VL_ACTION_SETTER(Enabled, bool, FEnabled)
VL_ACTION_SETTER(Visible, bool, FVisible)
VL_ACTION_SETTER(Checked, bool, FChecked)
VL_ACTION_SETTER(ShortCut, TShortCut, FShortCut)
VL_ACTION_SETTER(ImageIndex, int, FImageIndex)
#undef VL_ACTION_SETTER

bool TCustomAction::Execute()
{
    // Updating first lets an OnUpdate handler settle Enabled for this very call: if it disables
    // the action, neither OnExecute handler runs and the result is false.
    Update();
    if (!FEnabled)
        return false;
    // The toggle comes before the handlers, so OnExecute already sees the new Checked state. It
    // stays toggled even if no handler runs and the result is false.
    if (FAutoCheck)
        SetChecked(!FChecked);
    return TContainedAction::Execute();
}

// ---- TCustomActionList ----------------------------------------------------------------------------

TCustomActionList::~TCustomActionList()
{
    // The back pointers are cleared directly because SetActionList would remove entries from
    // FActions while this loop walks it. The actions are not deleted here.
    for (TContainedAction *a : std::as_const(FActions))
        a->FActionList = nullptr;
}

void TCustomActionList::UpdateActions()
{
    // The loop walks a copy because an OnUpdate handler may move actions between lists; one added
    // meanwhile waits for the next pass.
    const QList<TContainedAction *> actions = FActions;
    for (TContainedAction *a : actions)
        a->Update();
}

void SetActionLink(TComponent *Client, TActionClient *Link, TBasicAction *&Slot, TBasicAction *Value)
{
    // Slot is the client's own pointer to its action. The old action is released while Slot still
    // points to it, and Slot is set before ActionChanged, so the client finds the new action there
    // and can take over its state at once. Setting nullptr only unlinks: ActionChanged is not
    // called.
    if (Slot == Value)
        return;
    if (Slot) {
        Slot->UnregisterClient(Link);
        Slot->RemoveFreeNotification(Client);
    }
    Slot = Value;
    if (Slot) {
        Slot->RegisterClient(Link);
        Slot->FreeNotification(Client);
        Link->ActionChanged();
    }
}

// ---- short cuts -----------------------------------------------------------------------------------

TShortCut ShortCut(uint16_t Key, bool Shift, bool Ctrl, bool Alt)
{
    // The key takes the low byte and the modifiers are added as flags: 'S' with Ctrl gives 0x53 |
    // scCtrl. Higher bits of Key are cut off, so they cannot pass for modifiers.
    return TShortCut((Key & 0xFF) | (Shift ? scShift : 0) | (Ctrl ? scCtrl : 0) | (Alt ? scAlt : 0));
}

QString ShortCutToText(TShortCut Value)
{
    const unsigned key = Value & 0xFF;
    QString name;
    // Digits and letters have key codes equal to their characters. The function keys are 24
    // consecutive codes, so VK_F1 + 4 gives "F5".
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        name = QChar(char16_t(key));
    else if (key >= VK_F1 && key <= VK_F1 + 23)
        name = QStringLiteral("F%1").arg(key - VK_F1 + 1);
    else {
        static const QHash<unsigned, QString> names{
            {VK_BACK, QStringLiteral("BkSp")}, {VK_TAB, QStringLiteral("Tab")}, {VK_RETURN, QStringLiteral("Enter")},
            {VK_ESCAPE, QStringLiteral("Esc")}, {VK_SPACE, QStringLiteral("Space")}, {VK_PRIOR, QStringLiteral("PgUp")},
            {VK_NEXT, QStringLiteral("PgDn")}, {VK_END, QStringLiteral("End")}, {VK_HOME, QStringLiteral("Home")},
            {VK_LEFT, QStringLiteral("Left")}, {VK_UP, QStringLiteral("Up")}, {VK_RIGHT, QStringLiteral("Right")},
            {VK_DOWN, QStringLiteral("Down")}, {VK_INSERT, QStringLiteral("Ins")}, {VK_DELETE, QStringLiteral("Del")}};
        name = names.value(key);
    }
    // A key without a name gives an empty text even with modifiers set, so a bare "Ctrl+" is never
    // returned. The value 0 ends here too.
    if (name.isEmpty())
        return {};
    // The prefixes have a fixed order whatever the order of the flags: 'S' with Ctrl and Shift
    // gives "Shift+Ctrl+S".
    QString text;
    if (Value & scShift)
        text += QLatin1String("Shift+");
    if (Value & scCtrl)
        text += QLatin1String("Ctrl+");
    if (Value & scAlt)
        text += QLatin1String("Alt+");
    return text + name;
}

// ---- published ------------------------------------------------------------------------------------

VL_BEGIN_CLASS(TBasicAction, TComponent)
    .Event("OnExecute", &TBasicAction::OnExecute)
    .Event("OnUpdate", &TBasicAction::OnUpdate)
VL_END_CLASS

VL_BEGIN_CLASS(TContainedAction, TBasicAction)
    .Prop("Category", &TContainedAction::Category, &TContainedAction::SetCategory)
VL_END_CLASS

VL_BEGIN_CLASS(TCustomAction, TContainedAction)
    .Prop("AutoCheck", &TCustomAction::AutoCheck, &TCustomAction::SetAutoCheck).Default(qint64(false))
    .Prop("Caption", &TCustomAction::Caption, &TCustomAction::SetCaption)
    .Prop("Checked", &TCustomAction::Checked, &TCustomAction::SetChecked).Default(qint64(false))
    .Prop("Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled).Default(qint64(true))
    .Prop("Hint", &TCustomAction::Hint, &TCustomAction::SetHint)
    .Prop("ImageIndex", &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex).Default(qint64(-1))
    .Prop("ShortCut", &TCustomAction::ShortCut, &TCustomAction::SetShortCut).Default(qint64(0))
    .Prop("Visible", &TCustomAction::Visible, &TCustomAction::SetVisible).Default(qint64(true))
VL_END_CLASS

VL_BEGIN_CLASS(TAction, TCustomAction)
VL_END_CLASS

VL_BEGIN_CLASS(TCustomActionList, TComponent)
VL_END_CLASS

VL_BEGIN_CLASS(TActionList, TCustomActionList)
VL_END_CLASS
