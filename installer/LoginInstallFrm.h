#pragma once
// The administrator's login before the main window: opens the install connection with the typed
// account and fills the main window's server information. GUI thread only.
#include "forms/VelmForms.h"

class TVelmFmtLabel;
class TVelmTitleBar;
class TVelmTouchButton;
class TVelmActiveEdit;
class TImage;
class TLabel;
class TPanel;

class TFrmLoginInstall : public TVelmTitleForm {
    VL_CLASS(TFrmLoginInstall)
    using TVelmTitleForm::TVelmTitleForm;

    TVelmTitleBar *VelmTitleBar1 = nullptr;
    TVelmFmtLabel *FmtLabelInfo1 = nullptr;
    TImage *mVLE1 = nullptr;
    TLabel *vle_link1 = nullptr;
    TLabel *Server = nullptr;
    TLabel *LParola1 = nullptr;
    TLabel *oCancel = nullptr;
    TVelmTouchButton *oOk = nullptr;
    TVelmActiveEdit *oPassw = nullptr;
    TVelmActiveEdit *oUsers = nullptr;
    TLabel *DBA = nullptr;
    TImage *iOra = nullptr;
    TImage *iPG = nullptr;

    void VelmTitleFormShow(TObject *Sender);
    void VelmTitleFormKeyDown(TObject *Sender, uint16_t &Key, TShiftState Shift);
    void oCancelClick(TObject *Sender);
    void oOkClick(TObject *Sender);
    void vle_link1Click(TObject *Sender);

    // The connection could not be made or set up: the program ends after its message.
    bool Refused = false;

private:
    void ArrangeControls();
    bool IsSuperuser();
};
