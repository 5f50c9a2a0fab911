#pragma once
// The one-line input box: a modal prompt placed under a panel that returns a text, a number or a
// password.
#include "forms/VelmDBEditForm.h"

class TPanel;
class TVelmActiveEdit;
class TVelmGlassButton;

class TEInputText : public TVelmDBEditForm {
    VL_CLASS(TEInputText)
    using TVelmDBEditForm::TVelmDBEditForm;

    TPanel *PAll = nullptr;
    TPanel *PDate = nullptr;
    TPanel *Panel29 = nullptr;
    TPanel *PLabel = nullptr;
    TPanel *PPlatiti = nullptr;
    TVelmActiveEdit *AE = nullptr;
    TPanel *Panel1 = nullptr;
    TVelmGlassButton *BOk = nullptr;
    TVelmGlassButton *VelmGlassButton1 = nullptr;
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
