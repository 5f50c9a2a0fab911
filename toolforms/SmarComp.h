#pragma once
// The pop-up calculator strip of the data-entry forms: an expression typed or pushed in (SCAdd), its
// value shown live beside it. The form is never shown; its CompPanel is moved into the host form.
#include "platform/vcl/Forms.h"

class TPanel;
class TSpeedButton;
class TVelmActiveEdit;
class TVelmNetscapeToolbar;
class TVelmTouchButton;

class TFrmSmartComp : public TForm {
    VL_CLASS(TFrmSmartComp)
    using TForm::TForm;

    // Appends Tzi to the expression, after the operator of the pressed operator button when the
    // expression ends in a digit or ")"; a negative number goes in parentheses.
    void SCAdd(double Tzi);
    // True while the expression does not evaluate (the result panel is red and stale).
    bool EvalError() const { return FEvalError; }

    void SCSCompChange(TObject *Sender);
    void SCompEnter(TObject *Sender);
    void SCompKeyPress(TObject *Sender, QChar &Key);
    void SCSmartResultClick(TObject *Sender);
    void SCBBackClick(TObject *Sender);
    void SCBClearClick(TObject *Sender);
    void SCBPlusDblClick(TObject *Sender);
    void SCBMinusDblClick(TObject *Sender);
    void SCBOriDblClick(TObject *Sender);
    void BPeClick(TObject *Sender);
    void SCScrollToEnd(TObject *Sender);
    // Bound by no control of the strip; kept for layouts with a keypad.
    void SCBCifraClick(TObject *Sender);
    void SCSpeedButton1Click(TObject *Sender);
    void SpeedButton1Click(TObject *Sender);
    void SCBLParClick(TObject *Sender);
    void SCBRParClick(TObject *Sender);
    void SCBPeDblClick(TObject *Sender);

    TVelmNetscapeToolbar *CompPanel = nullptr;
    TVelmTouchButton *BClear = nullptr;
    TPanel *Panel1 = nullptr;
    TSpeedButton *BPlus = nullptr, *BMinus = nullptr, *BOri = nullptr, *BPe = nullptr;
    TPanel *Panel2 = nullptr, *SmartResult = nullptr;
    TVelmTouchButton *BEgal = nullptr, *BBack = nullptr;
    TVelmActiveEdit *SComp = nullptr;

private:
    void Append(const QString &Text);
    bool FEvalError = false;
};
