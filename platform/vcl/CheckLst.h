#pragma once
// A list box whose items carry a check box each (checked, unchecked or grey). The states follow
// their items when items are inserted or deleted one at a time; a new item starts unchecked.
#include "platform/vcl/StdCtrls.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <functional>

VL_ENUM(TDragMode, dmManual, dmAutomatic)

class TCheckListBox;
using TStartDragEvent = std::function<void(TObject *Sender)>;
using TDragOverEvent = std::function<void(TObject *Sender, TObject *Source, int X, int Y, bool &Accept)>;
using TDragDropEvent = std::function<void(TObject *Sender, TObject *Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject *Sender, TObject *Target, int X, int Y)>;

// With DragMode dmAutomatic a press and a move of a few pixels start dragging out of the list; the
// check lists of the same owner under the mouse are asked (OnDragOver) and the one that accepts
// gets the drop (OnDragDrop); the list dragged from is told last (OnEndDrag, Target nil when no
// list took it). Points are in the client coordinates of the list they are given to.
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
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    TStartDragEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    bool Dragging() const { return FDragging; }

protected:
    void ItemsChanged() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void ShowStates();
    // What the states were recorded against: each item's text and object.
    QList<QPair<QString, TObject *>> FShadow;
    QList<TCheckBoxState> FStates;
    bool FAllowGrayed = false;
    bool FShowing = false;
    // The list of the same owner under a client point of this list, that point in its own client
    // coordinates, and whether it accepts the drop.
    TCheckListBox *TargetAt(int X, int Y, QPoint &Local, bool &Accept);
    TDragMode FDragMode = dmManual;
    bool FArmed = false, FDragging = false;
    QPoint FPressed;
    int FPressedIndex = -1;
};
