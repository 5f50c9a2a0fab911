/*
 * Runs the one progress window of a long operation through free functions that share ProgressForm.
 * InitProgress disables up to three controls, remembering their state, and opens the window;
 * StartProgress sets up a stage, StepProgress counts, and CloseProgress frees the window and
 * restores the controls. A click on cancel arrives while messages are processed; it gives the
 * controls back and sets CancelPressed, which StepProgress reports as false. The caller must then
 * leave its loop and call CloseProgress itself.
 */
#include "forms/VelmProgres.h"

#include "controls/VelmTitle.h"

#include "controls/VelmButtons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "core/VelmGlobals.h"
#include "forms/VelmHolderWindow.h"

TVelmProgres *ProgressForm = nullptr;

namespace {

const QString Keep = QStringLiteral(" ");

TVelmProgres *CreateProgressForm(TComponent *Owner)
{
    ProgressForm = New<TVelmProgres>(Owner);   // none: the title form's default owner
    return ProgressForm;
}

// Follows the stage text without a space: step 3 of 10 of "Import" reads "Import(3/10)".
QString Count(int N, int Max) { return u'(' + IntToStr(N) + u'/' + IntToStr(Max) + u')'; }

}  // namespace

TVelmProgres::~TVelmProgres()
{
    // The owner, Ctrl1 of InitProgress, can free the window before CloseProgress; clearing the
    // global makes the next StepProgress return false instead of using a dead form.
    if (ProgressForm == this)
        ProgressForm = nullptr;
}

void TVelmProgres::Notification(TComponent *AComponent, TOperation Operation)
{
    TVelmTitleForm::Notification(AComponent, Operation);
    // A control freed while the window is open loses its slot, so neither RestoreControls nor
    // CloseProgress touches it.
    if (Operation == TOperation::opRemove)
        for (TControl *&C : Ctrl)
            if (C == AComponent)
                C = nullptr;
}

// Sets only the controls whose state differs, so the second restore in CloseProgress after a
// cancel changes nothing.
void TVelmProgres::RestoreControls()
{
    for (int i = 0; i < 3; ++i)
        if (Ctrl[i] && Ctrl[i]->Enabled() != OldEnabled[i])
            Ctrl[i]->SetEnabled(OldEnabled[i]);
}

void TVelmProgres::oBtCancelClick(TObject *)
{
    CancelPressed = true;
    RestoreControls();
}

void TVelmProgres::VelmNiceButton1Click(TObject *)
{
    try {
        if (MsgHolderCreated) {
            if (MsgHolder)
                MsgHolder->HideMsgHolder();
            MsgHolderCreated = false;
        } else {
            ShowMsgHolder();
        }
    } catch (const Exception &) {
        // the message stack is a help for the operator; the running operation goes on
    }
}

void TVelmProgres::VelmTitleFormShow(TObject *) { oBtCancel->SetHeight(24); }

void InitProgress(TControl *Ctrl1, TControl *Ctrl2, TControl *Ctrl3, const QString &Caption, bool CancelVisible)
{
    if (!InteractiveMode || TestareMode || ProgressForm)
        return;
    TControl *Ctrls[3] = {Ctrl1, Ctrl2, Ctrl3};
    bool Saved[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (!Ctrls[i])
            continue;
        Saved[i] = Ctrls[i]->Enabled();
        if (Saved[i])
            Ctrls[i]->SetEnabled(false);
    }
    TVelmProgres *F = CreateProgressForm(Ctrl1);
    for (int i = 0; i < 3; ++i) {
        F->OldEnabled[i] = Saved[i];
        F->Ctrl[i] = Ctrls[i];
        if (Ctrls[i])
            Ctrls[i]->FreeNotification(F);
    }
    F->oBtCancel->SetVisible(CancelVisible);
    F->TitleBar1->SetCaption(Caption);
    F->CancelPressed = false;
    if (!F->Visible())
        F->Show();
    F->BringToFront();   // the platform's SetFocus refuses a form as its own active control
    F->Repaint();
    Application->ProcessMessages();
}

void StartProgress(const QString &Text, int Min, int Max, const QString &Caption)
{
    if (TestareMode || !InteractiveMode)
        return;
    TVelmProgres *F = ProgressForm;
    // A stage started without InitProgress still gets a window, with no controls to restore and
    // cancel hidden.
    if (!F) {
        F = CreateProgressForm(Application);
        Application->MessageBox(QStringLiteral("Fara InitProgress?"), Application->Title());
        for (TControl *&C : F->Ctrl)
            C = nullptr;
        F->oBtCancel->SetVisible(false);
    }
    if (!F->Visible())
        F->Show();
    // CancelPressed stays as it is: a cancel in an earlier stage still stops the steps of this
    // one.
    F->ProgressCounter = Min;
    F->BringToFront();   // the platform's SetFocus refuses a form as its own active control
    F->OrigMess = Trim(Text);
    F->Mesaj->SetCaption(Max > 2 ? F->OrigMess + u'(' + IntToStr(Max) + u')' : F->OrigMess);
    if (Caption != Keep)
        F->TitleBar1->SetCaption(Caption);
    if (Min >= 0 && Max >= 0) {
        F->gauge->SetMinValue(Min);
        F->gauge->SetMaxValue(Max);
        F->gauge->SetProgress(Min);
        // Five pixels of gauge in counter units: for a maximum of 1000 on a gauge 400 wide, 1000 *
        // 5 / 400 = 12.5, so from 0 the gauge first moves at step 13.
        F->ProgressStep = double(F->gauge->MaxValue()) * 5 / F->gauge->Width();
    }
    Application->ProcessMessages();
}

bool StepProgress(const QString &Text)
{
    TVelmProgres *F = ProgressForm;
    if (!F)
        return false;
    TGauge *G = F->gauge;
    ++F->ProgressCounter;
    const bool Behind = F->ProgressCounter - G->Progress() > F->ProgressStep;
    if (Text != Keep) {
        F->Mesaj->SetCaption(G->MaxValue() > 2 ? Trim(Text) + Count(F->ProgressCounter, G->MaxValue()) : Trim(Text));
        if (Behind)
            G->SetProgress(F->ProgressCounter);
    } else if (Behind) {
        G->SetProgress(F->ProgressCounter);
        if (G->MaxValue() > 2)
            F->Mesaj->SetCaption(F->OrigMess + Count(F->ProgressCounter, G->MaxValue()));
    }
    G->Repaint();
    // Read before the messages are processed, since a handler may close the window and free F; a
    // cancel clicked during this call is reported by the next.
    const bool Result = !F->CancelPressed;
    Application->ProcessMessages();
    return Result;
}

void CloseProgress()
{
    if (TestareMode || !ProgressForm)
        return;
    TVelmProgres *F = ProgressForm;
    // Copied out because the controls are restored after Free has destroyed the form that holds
    // these arrays.
    TControl *Ctrls[3] = {F->Ctrl[0], F->Ctrl[1], F->Ctrl[2]};
    bool Saved[3] = {F->OldEnabled[0], F->OldEnabled[1], F->OldEnabled[2]};
    for (TControl *C : Ctrls)
        if (C)
            C->RemoveFreeNotification(F);
    F->Hide();
    ProgressForm = nullptr;
    F->Free();
    for (int i = 0; i < 3; ++i)
        if (Ctrls[i] && Ctrls[i]->Enabled() != Saved[i])
            Ctrls[i]->SetEnabled(Saved[i]);
    Application->ProcessMessages();
}

VL_BEGIN_CLASS(TVelmProgres, TVelmTitleForm)
    .Field("TitleBar1", &TVelmProgres::TitleBar1)
    .Field("gauge", &TVelmProgres::gauge)
    .Field("oBtCancel", &TVelmProgres::oBtCancel)
    .Field("VelmNiceButton1", &TVelmProgres::VelmNiceButton1)
    .Field("PBack", &TVelmProgres::PBack)
    .Field("Mesaj", &TVelmProgres::Mesaj)
    .Method("oBtCancelClick", &TVelmProgres::oBtCancelClick)
    .Method("VelmNiceButton1Click", &TVelmProgres::VelmNiceButton1Click)
    .Method("VelmTitleFormShow", &TVelmProgres::VelmTitleFormShow)
VL_END_CLASS
