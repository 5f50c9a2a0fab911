/*
 * Runs a modal one-line input box and hands the edited text back to the caller. ExecuteInputText
 * fills the form's fields before ShowModal, because the show handler reads them to set up the
 * edit. Keys are filtered as they are typed, the close query copies the edit into DataText, and
 * only an OK result carries that on into the caller's string.
 */
#include "forms/InputText.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "core/VelmCtrl32Global.h"

#include <algorithm>
#include <memory>

TEInputText *EInputText = nullptr;

VL_BEGIN_CLASS(TEInputText, TVelmDBEditForm)
    .Field("PAll", &TEInputText::PAll)
    .Field("PDate", &TEInputText::PDate)
    .Field("Panel29", &TEInputText::Panel29)
    .Field("PLabel", &TEInputText::PLabel)
    .Field("PPlatiti", &TEInputText::PPlatiti)
    .Field("AE", &TEInputText::AE)
    .Field("Panel1", &TEInputText::Panel1)
    .Field("BOk", &TEInputText::BOk)
    .Field("VelmGlassButton1", &TEInputText::VelmGlassButton1)
    .Field("Panel2", &TEInputText::Panel2)
    .Method("AEKeyPress", &TEInputText::AEKeyPress)
    .Method("VelmTitleFormShow", &TEInputText::VelmTitleFormShow)
    .Method("VelmDBEditFormCloseQuery", &TEInputText::VelmDBEditFormCloseQuery)
VL_END_CLASS

void TEInputText::Loaded()
{
    TVelmDBEditForm::Loaded();
    // the buttons take their captions from the kind table, which follows the translation; the cancel
    // button's own kind only names a picture and has no row there, so it says what the cancel row says
    BOk->SetCaption(BtnInfoTable[mkOK].Caption);
    VelmGlassButton1->SetCaption(BtnInfoTable[mkCancel].Caption);
}

void TEInputText::VelmTitleFormShow(TObject *)
{
    AE->SetColor(Storno ? TColor(0x8080FF) : TColor(0x7ED398));
    AE->Numeric = Numeric;
    AE->SetText(DataText);
    if (Parola)
        AE->SetPasswordChar(u'*');
    // Focusing a control that cannot take the focus raises an exception in the VCL.
    if (AE->CanFocus())
        AE->SetFocus();
}

// Runs for cancel as well as OK and never refuses; the caller decides by the modal result whether
// DataText counts.
void TEInputText::VelmDBEditFormCloseQuery(TObject *, bool &CanClose)
{
    CanClose = true;
    DataText = AE->Text();
}

// Setting Key to a null character swallows the keystroke. Enter confirms in every mode; the
// remaining filtering applies to numeric input only.
void TEInputText::AEKeyPress(TObject *, QChar &Key)
{
    if (Key == u'\r') {
        Key = QChar();
        SetModalResult(mrOk);
        return;
    }
    if (!Numeric)
        return;
    const QChar sep = FormatSettings.DecimalSeparator;
    // A typed point becomes the local separator: where that is a comma, 1.5 is entered as 1,5.
    if (Key == u'.')
        Key = sep;
    if (Key == u'-') {
        if (!Storno)
            Key = QChar();
        return;
    }
    // isDigit also accepts digits of other scripts, so the range test limits input to 0 to 9.
    // Backspace arrives as a character too and must be let through.
    if (!(Key.isDigit() && Key.unicode() < 128) && Key != u'\b' && Key != sep)
        Key = QChar();
}

int ExecuteInputText(const QString &Prompt, TPanel *Anchor, QString &Text, bool Parola, bool Numeric, bool Storno)
{
    std::unique_ptr<TEInputText> form(New<TEInputText>(Application));
    EInputText = form.get();
    // Declared after the form and so destroyed before it, which clears the global while the form
    // still exists. The comparison leaves the pointer alone if another box has replaced it.
    struct Forget {
        TEInputText *Form;
        ~Forget()
        {
            if (EInputText == Form)
                EInputText = nullptr;
        }
    } forget{form.get()};
    form->Storno = Storno;
    form->Numeric = Numeric;
    form->Parola = Parola;
    form->PLabel->SetCaption(Prompt);
    form->DataText = Text;

    const int screenW = Screen ? Screen->Width() : 1024, screenH = Screen ? Screen->Height() : 768;
    if (Anchor) {
        const QPoint origin = Anchor->ClientOrigin();
        int top = origin.y() + Anchor->Height() + 5;
        // With a screen height of 768, a form 200 high and an anchor at 700 that is 40 high, 745
        // does not fit and the box goes above, at 500. If there is no room above either, it sits
        // directly below the anchor.
        if (top + form->Height() > screenH) {
            top = origin.y() - form->Height();
            if (top < 0)
                top = origin.y() + Anchor->Height();
        }
        form->SetTop(top);
        const int left = origin.x() + (Anchor->Width() - form->Width()) / 2;
        // Keeps the box on the screen: a left of 750 for a form 400 wide on a 1024 screen becomes
        // 624.
        form->SetLeft(std::min(std::max(left, 0), screenW - form->Width()));
    } else {
        form->SetTop((screenH - form->Height()) / 2);
        form->SetLeft((screenW - form->Width()) / 2);
    }
    const int result = form->ShowModal();
    if (result == mrOk)
        Text = form->DataText;
    return result;
}
