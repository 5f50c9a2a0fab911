#pragma once
// The one progress window of long operations. Every routine processes pending messages, so the
// window repaints and its buttons answer while the caller's loop runs. GUI thread only.
#include "forms/VelmForms.h"

class TVelmGlassButton;
class TControl;
class TGauge;
class TLabel;
class TPanel;
class TVelmTitleBar;

class TVelmProgres : public TVelmTitleForm {
    VL_CLASS(TVelmProgres)
    using TVelmTitleForm::TVelmTitleForm;
    ~TVelmProgres() override;

    TVelmTitleBar *TitleBar1 = nullptr;
    TGauge *gauge = nullptr;
    TVelmGlassButton *oBtCancel = nullptr;
    TVelmGlassButton *VelmNiceButton1 = nullptr;   // "Stiva": the message stack
    TPanel *PBack = nullptr;
    TLabel *Mesaj = nullptr;

    double ProgressStep = 0;    // how far the counter runs ahead of the drawn gauge before a redraw
    int ProgressCounter = 0;
    bool OldEnabled[3] = {};    // the controls' Enabled before the window opened
    TControl *Ctrl[3] = {};

    void oBtCancelClick(TObject *Sender);
    void VelmNiceButton1Click(TObject *Sender);
    void VelmTitleFormShow(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend void StartProgress(const QString &, int, int, const QString &);
    friend bool StepProgress(const QString &);
    friend void InitProgress(TControl *, TControl *, TControl *, const QString &, bool);
    void RestoreControls();
    QString OrigMess;
    bool CancelPressed = false;
};

extern TVelmProgres *ProgressForm;   // nil while no window is open

// Opens the window (nothing when one is open, InteractiveMode is off or TestareMode on) and
// disables the given controls (any may be nil) until it closes.
void InitProgress(TControl *Ctrl1, TControl *Ctrl2, TControl *Ctrl3, const QString &Caption, bool CancelVisible);
// One stage: its text, the gauge's range (a negative bound leaves the range) and the title
// (" " keeps it).
void StartProgress(const QString &Text, int Min, int Max, const QString &Caption);
// One step (" " keeps the stage text); false when no window is open or cancel was pressed.
bool StepProgress(const QString &Text);
void CloseProgress();
