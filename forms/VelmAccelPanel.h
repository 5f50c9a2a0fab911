#pragma once
// The recorder's playback panel: plays one recorded step on the live form. A click or a page switch
// is done at once; any other step borrows the step's control into the panel, with its label and
// any recorded value already put in, until the user moves on ("Continua ", Esc), back ("Inapoi")
// or stops ("Stop", F8); then the control goes back to its place on the form.
#include "forms/VelmForms.h"

class TEdit;
class TPanel;
class TRecordObj;
class TTimer;
class TVelmGlassButton;

class TVelmAccelPanelFrm : public TVelmTitleForm {
    VL_CLASS(TVelmAccelPanelFrm)
    using TVelmTitleForm::TVelmTitleForm;

    // 1 to go on, -1 to go back one step. Nothing is shown while the action-script recorder runs.
    static int Execute(TRecordObj *aRecObj);
    // One step on a panel of its own, with no value put in; always 1.
    static int ExecuteSingle(TRecordObj *aRecObj, const std::function<void(TControl *)> &OnBeforeShow);

    void VelmTitleFormShow(TObject *Sender);
    void VelmTitleFormActivate(TObject *Sender);
    void VelmTitleFormKeyDown(TObject *Sender, uint16_t &Key, TShiftState Shift);
    void VelmTitleFormResize(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
    void PDataDblClick(TObject *Sender);
    void BStopClick(TObject *Sender);
    // The lookup's OnComeback while its step shows: a choice made in the lookup ends the step.
    void LocalComeback(TObject *Sender);
    void MsgTimerTimer(TObject *Sender);
    void KillWizard() override;

    TPanel *PData = nullptr;
    TPanel *Pbuttons = nullptr;
    TPanel *BLabel = nullptr;
    TEdit *Fenta = nullptr;
    TVelmGlassButton *BNext = nullptr;
    TVelmGlassButton *BStop = nullptr;
    TVelmGlassButton *BBack = nullptr;
    TTimer *MsgTimer = nullptr;
    TVelmGlassButton *BClose = nullptr;

    TRecordObj *RecObj = nullptr;
    bool FaraBlend = false;
    bool Arata = false;
    bool OkToClose = false;
    bool Initializat = false;
    TComponent *FCtrl = nullptr;
    bool OldEnabled = false;
    TNotifyEvent OldComeBack;

    static constexpr TColor PendingColor = 13230052;
    static constexpr TColor FilledColor = 8438396;

private:
    void SetStepLabel(const QString &Text);
    void PostClick(TControl *Button);
    void EndStep();
};
