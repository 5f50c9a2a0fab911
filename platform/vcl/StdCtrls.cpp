#include "StdCtrls.h"
#include "Controls_p.h"
#include "TypInfo.h"
#include "Forms.h"

#include <QPushButton>

TButton::TButton(TComponent *AOwner) : TWinControl(AOwner, new QPushButton)
{
    FClickEvents = false;   // the widget says when it was clicked
    FTabStop = true;
    SetBounds(0, 0, 75, 25);
    auto *b = static_cast<QPushButton *>(Widget());
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, FHandle, [h = FHandle] {
        TMessage m{CN_COMMAND, WPARAM(BN_CLICKED) << 16, 0, 0};
        h->Deliver(m);
    });
}

void TButton::SetDefault(bool Value)
{
    FDefault = Value;
    static_cast<QPushButton *>(Widget())->setDefault(Value);
}

void TButton::Click()
{
    if (FModalResult != mrNone)
        if (TCustomForm *form = GetParentForm(this))
            form->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TButton::Dispatch(TMessage &Message)
{
    if ((Message.Msg == CN_COMMAND && Message.WParamHi() == BN_CLICKED) || Message.Msg == BM_CLICK) {
        Click();
        return;
    }
    TWinControl::Dispatch(Message);
}

void TButton::CMDialogKey(TMessage &Message)
{
    const bool mine = (Message.WParam == VK_RETURN && FDefault) || (Message.WParam == VK_ESCAPE && FCancel);
    if (mine && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
    }
    TWinControl::CMDialogKey(Message);
}

void TButton::CMTextChanged(TMessage &Message)
{
    static_cast<QPushButton *>(Widget())->setText(FText);
    TWinControl::CMTextChanged(Message);
}

VL_BEGIN_CLASS(TButton, TWinControl)
    .Prop("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(qint64(false))
    .Prop("Default", &TButton::Default, &TButton::SetDefault).Default(qint64(false))
    .Prop("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(qint64(mrNone))
    .Prop("TabStop", &TButton::TabStop, &TButton::SetTabStop).Default(qint64(true))
VL_END_CLASS
