/*
 * Runs the life of a message strip from its TClose timer: showing starts the timer, its tick
 * closes the form, and closing stops it and gives the focus back to Master. Until then the key
 * handlers pass what is typed on to Master.
 */
#include "toolforms/ToolTip.h"

#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"

void TToolTipFrm::VelmTitleFormCreate(TObject *) { SetVisibleTitleBar(false); }

void TToolTipFrm::VelmTitleFormShow(TObject *) { TClose->SetEnabled(true); }

void TToolTipFrm::TCloseTimer(TObject *) { Close(); }

void TToolTipFrm::VelmTitleFormClose(TObject *, TCloseAction &)
{
    TClose->SetEnabled(false);
    // The focus goes back only if Master can take it; a null Master is allowed throughout.
    if (Visible() && Master && Master->CanFocus())
        Master->SetFocus();
}

void TToolTipFrm::VelmTitleFormKeyDown(TObject *, uint16_t &Key, TShiftState)
{
    // Enter is held back here because VelmTitleFormKeyPress delivers it as a character; Master
    // would otherwise get it twice.
    if (Key != 13 && Master)
        Master->Perform(WM_KEYDOWN, Key, 1);
}

void TToolTipFrm::VelmTitleFormKeyPress(TObject *, QChar &Key)
{
    if (Key == QChar(13) && Master)
        Master->Perform(WM_CHAR, 13, 1);
}

VL_BEGIN_CLASS(TToolTipFrm, TVelmTitleForm)
    .Field("Panel1", &TToolTipFrm::Panel1)
    .Field("MsgLabel", &TToolTipFrm::MsgLabel)
    .Field("TClose", &TToolTipFrm::TClose)
    .Method("VelmTitleFormCreate", &TToolTipFrm::VelmTitleFormCreate)
    .Method("VelmTitleFormShow", &TToolTipFrm::VelmTitleFormShow)
    .Method("VelmTitleFormClose", &TToolTipFrm::VelmTitleFormClose)
    .Method("VelmTitleFormKeyDown", &TToolTipFrm::VelmTitleFormKeyDown)
    .Method("VelmTitleFormKeyPress", &TToolTipFrm::VelmTitleFormKeyPress)
    .Method("TCloseTimer", &TToolTipFrm::TCloseTimer)
VL_END_CLASS
