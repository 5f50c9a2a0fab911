#pragma once
// The one-line input box: a modal prompt placed under a panel that returns a text, a number or a
// password. The title bar is the platform window's own; a mask edit stands in for the active edit.
#include "platform/vcl/Forms.h"

class TButton;
class TLabel;
class TMaskEdit;
class TPanel;

class TEInputText : public TForm {
    VL_CLASS(TEInputText)
    using TForm::TForm;

    TPanel *PAll = nullptr;
    TPanel *PDate = nullptr;
    TPanel *Panel29 = nullptr;
    TPanel *PLabel = nullptr;
    TPanel *PPlatiti = nullptr;
    TMaskEdit *AE = nullptr;
    TPanel *Panel1 = nullptr;
    TButton *BOk = nullptr;
    TButton *VelmGlassButton1 = nullptr;
    TPanel *Panel2 = nullptr;

    QString DataText;
    bool Parola = false;   // masked with "*"
    bool Storno = false;   // negative numbers allowed
    bool Numeric = false;  // digits only

    void Loaded() override;
    void AEKeyPress(TObject *Sender, QChar &Key);
    void VelmTitleFormShow(TObject *Sender);
    void VelmDBEditFormCloseQuery(TObject *Sender, bool &CanClose);
};

extern TEInputText *EInputText;   // the box of the running call, nil otherwise

// Shows the box modally with Prompt, under Anchor when given (else centred on the screen); on OK
// the edited text goes back into Text. Returns the modal result.
int ExecuteInputText(const QString &Prompt, TPanel *Anchor, QString &Text, bool Parola, bool Numeric, bool Storno);
