#pragma once
// Actions: one command's caption, state and handler, shown by the controls and menu items linked to it.
#include "platform/rtl/Component.h"

#include <QList>

class TCustomActionList;

// A key with its modifiers, as the original stores it: the virtual key in the low byte.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;

// What shows an action (a control, a menu item): told when one of its properties changes.
class TActionClient {
public:
    virtual ~TActionClient() = default;
    virtual void ActionChanged() = 0;
    // The action is being destroyed: forget it.
    virtual void ActionFreed() {}
};

class TBasicAction : public TComponent {
    VL_CLASS(TBasicAction)
    using TComponent::TComponent;
    ~TBasicAction() override;

    // Runs the handler; false when nobody handled it.
    virtual bool Execute();
    // Asks OnUpdate for the current state; false when nobody answered.
    virtual bool Update();
    void RegisterClient(TActionClient *Client);
    void UnregisterClient(TActionClient *Client);

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

protected:
    void Change();
    QList<TActionClient *> FClients;
};

class TContainedAction : public TBasicAction {
    VL_CLASS(TContainedAction)
    using TBasicAction::TBasicAction;
    ~TContainedAction() override;

    TCustomActionList *ActionList() const { return FActionList; }
    void SetActionList(TCustomActionList *Value);
    int Index() const;
    QString Category() const { return FCategory; }
    void SetCategory(const QString &Value) { FCategory = Value; }
    bool Execute() override;
    bool Update() override;
    void SetParentComponent(TComponent *AParent) override;
    TComponent *GetParentComponent() const override;

private:
    friend class TCustomActionList;
    TCustomActionList *FActionList = nullptr;
    QString FCategory;
};

class TCustomAction : public TContainedAction {
    VL_CLASS(TCustomAction)
    using TContainedAction::TContainedAction;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    // Execute toggles Checked first.
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    // Nothing runs for a disabled action.
    bool Execute() override;

private:
    QString FCaption, FHint;
    bool FEnabled = true, FVisible = true, FChecked = false, FAutoCheck = false;
    TShortCut FShortCut = scNone;
    int FImageIndex = -1;
};

class TAction : public TCustomAction {
    VL_CLASS(TAction)
    using TCustomAction::TCustomAction;
};

using TActionEvent = std::function<void(TBasicAction *Action, bool &Handled)>;

class TCustomActionList : public TComponent {
    VL_CLASS(TCustomActionList)
    using TComponent::TComponent;
    ~TCustomActionList() override;

    int ActionCount() const { return int(FActions.size()); }
    TContainedAction *Actions(int Index) const { return FActions.at(Index); }
    // Asks every action for its state.
    void UpdateActions();

    // Seen before the action's own handlers; Handled stops them.
    TActionEvent OnExecute;
    TActionEvent OnUpdate;

private:
    friend class TContainedAction;
    QList<TContainedAction *> FActions;
};

class TActionList : public TCustomActionList {
    VL_CLASS(TActionList)
    using TCustomActionList::TCustomActionList;
};

// Points Slot at Value for a component that shows an action: registered with the action (which calls its
// ActionChanged at once and after each change) and told through Notification when the action is freed.
void SetActionLink(TComponent *Client, TActionClient *Link, TBasicAction *&Slot, TBasicAction *Value);

// The short cut of Key with the modifiers of Shift (ssShift, ssCtrl, ssAlt).
TShortCut ShortCut(uint16_t Key, bool Shift, bool Ctrl, bool Alt);
// "Ctrl+Shift+F5", the names the menus show.
QString ShortCutToText(TShortCut Value);
