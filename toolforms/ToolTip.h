#pragma once
// A borderless, stay-on-top message strip that closes itself after two seconds and passes the keys
// typed on it to the control it belongs to (Master).
#include "forms/VelmForms.h"

class TLabel;
class TPanel;
class TTimer;

class TToolTipFrm : public TVelmTitleForm {
    VL_CLASS(TToolTipFrm)
    using TVelmTitleForm::TVelmTitleForm;

    void VelmTitleFormCreate(TObject *Sender);
    void VelmTitleFormShow(TObject *Sender);
    void VelmTitleFormClose(TObject *Sender, TCloseAction &Action);
    void VelmTitleFormKeyDown(TObject *Sender, uint16_t &Key, TShiftState Shift);
    void VelmTitleFormKeyPress(TObject *Sender, QChar &Key);
    void TCloseTimer(TObject *Sender);

    TPanel *Panel1 = nullptr;
    TLabel *MsgLabel = nullptr;
    TTimer *TClose = nullptr;
    TWinControl *Master = nullptr;   // the control the tip belongs to; not owned
};
