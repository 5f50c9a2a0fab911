#pragma once
// The window of the message dialog: title strip, pictures by dialog type, the text, up to four
// buttons and "Nu mai afisa acest mesaj". One per message; it sizes itself when shown.
#include "forms/VelmForms.h"
#include "forms/VelmMultiLangDlg.h"

#include <QPoint>

class TButton;
class TVelmNiceButton;
class TCheckBox;
class TImage;
class TLabel;
class TPanel;

class TMessageForm : public TVelmTitleForm {
    VL_CLASS(TMessageForm)
    using TVelmTitleForm::TVelmTitleForm;

    TPanel *Ptitlu = nullptr;
    TPanel *Panel3 = nullptr;
    TLabel *User = nullptr;
    TLabel *Titlu = nullptr;
    TPanel *PBaza = nullptr;
    TImage *iAtentie = nullptr;
    TImage *iErr = nullptr;
    TImage *iInfo = nullptr;
    TImage *iConf = nullptr;
    TLabel *LCheckNuMaiAfisa = nullptr;
    TCheckBox *CheckNuMaiAfisa = nullptr;
    TPanel *PMess = nullptr;
    TLabel *MsgLAbel = nullptr;
    TPanel *PButt = nullptr;
    TVelmNiceButton *BtnRenunt = nullptr;
    TVelmNiceButton *BtnOk = nullptr;
    TVelmNiceButton *BtnDa = nullptr;
    TVelmNiceButton *BtnNu = nullptr;
    TPanel *Margine = nullptr;
    TPanel *ColtDS = nullptr;
    TImage *cAtentie = nullptr;
    TImage *cErr = nullptr;
    TImage *cInfo = nullptr;
    TImage *cConf = nullptr;

    QPoint InfoSize;          // measured text plus margins
    int MinBaza = 0;          // least width of the message panel
    QString UserName;
    QString CurrentMess;
    TMsgDlgType Tip = mtWarning;
    int HelpContext = 0;

    // The button of a dialog button kind; nil for the kinds the form has none of.
    TButton *ButtonOf(TMsgDlgBtn Btn) const;
    void DoMouse(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override;

    void VelmTitleFormCreate(TObject *Sender);
    void VelmTitleFormShow(TObject *Sender);
    void LCheckNuMaiAfisaClick(TObject *Sender);
    void MsgLAbelDblClick(TObject *Sender);

protected:
    bool SkipRightClick = false;
    int Clickuri = 0;   // label clicks counted by DoMouse
    void Dispatch(TMessage &Message) override;

private:
    void ClickDefaultButtons(bool LastOnly);
};
