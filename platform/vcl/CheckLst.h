#pragma once
// A list box whose items carry a check box each (checked, unchecked or grey). The states follow
// their items when items are inserted or deleted one at a time; a new item starts unchecked.
#include "platform/vcl/StdCtrls.h"

#include <QList>
#include <QPair>

class TCheckListBox : public TListBox {
    VL_CLASS(TCheckListBox)
    explicit TCheckListBox(TComponent *AOwner);

    // EListError outside the items.
    bool Checked(int Index) const { return State(Index) == cbChecked; }
    void SetChecked(int Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }
    TCheckBoxState State(int Index) const;
    void SetState(int Index, TCheckBoxState Value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }

    // A user's click changed an item's check box.
    TNotifyEvent OnClickCheck;

protected:
    void ItemsChanged() override;

private:
    void ShowStates();
    // What the states were recorded against: each item's text and object.
    QList<QPair<QString, TObject *>> FShadow;
    QList<TCheckBoxState> FStates;
    bool FAllowGrayed = false;
    bool FShowing = false;
};
