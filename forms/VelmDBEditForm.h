#pragma once
// The data-entry base form: its own data source ("BaseDS", whose events are the form's published
// data events) and field-change proxy, its remembered layout (size, place, colours, calculator) in
// the settings store, the controls the user hid, the form-input recorder's two modes on F7 and F8
// with their banner over the title bar, and the hooks of the automated test run.
#include "core/VelmDBTables.h"
#include "dataviews/VelmDBDataSource.h"
#include "dataviews/VelmDBEventPS.h"
#include "forms/VelmForms.h"

class TAccellObj;
class TPanel;
class TPopupMenu;
class TVelmAccelPanelFrm;
class TVelmDBDefNavigatorToolbar;
class TVelmTouchButton;

// The form's proxy: never written when the form is streamed out.
class TNotPersistentEventProxy : public TVelmDBEventProxy {
    VL_CLASS(TNotPersistentEventProxy)
    using TVelmDBEventProxy::TVelmDBEventProxy;
};

// The form's own source: a handler set on it or on its owning form is the handler of both.
class TVelmDBLocalNotPersistentDataSource : public TVelmDBNotPersistentDataSource {
    VL_CLASS(TVelmDBLocalNotPersistentDataSource)
    using TVelmDBNotPersistentDataSource::TVelmDBNotPersistentDataSource;

    void SetOnRecordChanged(TNotifyEvent Value) override;
    TNotifyEvent GetOnRecordChanged() const override;
    TNotifyEvent GetOnStateChange() const override;
    void SetOnStateChange(TNotifyEvent Value) override;
    TDataChangeEvent GetOnDataChange() const override;
    void SetOnDataChange(TDataChangeEvent Value) override;
    TNotifyEvent GetOnUpdateData() const override;
    void SetOnUpdateData(TNotifyEvent Value) override;
};

class TVelmDBEditForm : public TVelmTitleForm {
    VL_CLASS(TVelmDBEditForm)
    explicit TVelmDBEditForm(TComponent *AOwner);
    ~TVelmDBEditForm() override;
    void AfterConstruction() override;

    // ---- data
    TDataSource *MainSource() const { return FMainSource; }
    void SetMainSource(TDataSource *Value) { FMainSource = Value; }
    TVelmDBEventProxy *EventProxy() const { return FEventProxy; }
    TForm *SearchForm() const { return FSearchForm; }
    void SetSearchForm(TForm *Value) { FSearchForm = Value; }
    // The search form's record state; dsNetInactive for a stand-alone form.
    TVelmDBNetState NetState() const;
    void SetOnRecordChanged(TNotifyEvent Value) { FOnRecordChanged = std::move(Value); }
    void SetOnStateChange(TNotifyEvent Value) { FOnStateChange = std::move(Value); }
    void SetOnDataChange(TDataChangeEvent Value) { FOnDataChange = std::move(Value); }
    void SetOnUpdateData(TNotifyEvent Value) { FOnUpdateData = std::move(Value); }

    // ---- the recorder
    // Made on first use and freed with the form.
    TAccellObj *AccelObj();
    TVelmAccelPanelFrm *AccelPanel();
    bool IsAccelPanel() const;
    void RestoreCaption();
    void ShowRecMode();
    void ShowPlayMode();
    void HideWizButtons();
    void BRecordClick(TObject *Sender);
    void BWizzardClick(TObject *Sender);
    void KillWizard() override;
    void ClearGridsSelections() override;
    void EnableBtnIesire();

    // ---- layout (read at every show, written at every close)
    void ReadObj(IVelmReader *Reader);
    void WriteObj(IVelmWriter *Writer);
    virtual void WriteMasterObj();
    virtual void ReadMasterObj();
    virtual void WriteChild() {}
    virtual void ReadChild() {}
    void SaveString(const QString &Name, const QString &Value);
    // DefValue -1 writes in every case; another DefValue equal to Value writes nothing.
    void SaveInteger(const QString &Name, int Value, int DefValue);
    void SaveBoolean(const QString &Name, bool Value);
    void SaveDate(const QString &Name, double Value);
    QString LoadString(const QString &Name, const QString &DefVal);
    // EConvertError on a stored text that is no number (ReadObj swallows it).
    int LoadInteger(const QString &Name, int DefVal);
    bool LoadBoolean(const QString &Name, bool DefVal);
    double LoadDate(const QString &Name, double DefVal);
    void ResetColors();
    void ExportConfig();

    // ---- hidden controls
    void SwitchHideMode();
    void ShowHiddens();
    void HideHiddens();
    void ExecHiddens();
    void PanelMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // The control names of the UI-test script (test-and-generate run only).
    void VomitaControale();
    // ConfigFolder + the layout name + "_Hidden".
    QString HiddenFileName() const;

    QString FTest;
    TNotifyEvent FOnRecordChanged;
    TNotifyEvent FOnStateChange;
    TDataChangeEvent FOnDataChange;
    TNotifyEvent FOnUpdateData;
    QString KeySaveName;
    QString SaveName;
    TVelmTouchButton *BWizzard = nullptr;
    TVelmTouchButton *BRecord = nullptr;
    TPanel *RecPanel = nullptr;
    bool HideWiz = false;
    bool VL_RecordMODE = false;
    bool VL_PlayMODE = false;
    TComponent *FOriginalCurrentView = nullptr;
    QString LogTableName;
    bool SkipChangeColors = false;
    bool ForceColorRows = false;   // set by ResetColors until the layout is read again

protected:
    void WndProc(TMessage &Message) override;
    void Dispatch(TMessage &Message) override;
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void DoShow() override;
    void DoClose(TCloseAction &Action) override;
    void DoHide() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void WMActivate(TMessage &Message) override;
    void WMNCLButtonDblClk(TMessage &Message) override;
    void RecordAtPoint(TMessage &Message);

    TForm *FSearchForm = nullptr;
    TDataSource *FMainSource = nullptr;
    TVelmDBEventProxy *FEventProxy = nullptr;
    TVelmAccelPanelFrm *FAccelPanel = nullptr;
    std::unique_ptr<TAccellObj> FAccelObj;
    TPopupMenu *OldPopup = nullptr;

private:
    // Plays the recorded template while VL_PlayMODE stays set; play mode ends in every case.
    void PlayTemplate();
    void PlaceBanner();
    TVelmDBDefNavigatorToolbar *DefNavigator() const;
    bool FPlaying = false;   // a template is being played
    QString LayoutName() const;
};

// The data-entry form last activated or shown is CurrentEditForm (VelmForms).
// The form in hide mode (HideModeActive, core/VelmGlobals.h), whose list a right click on a
// framework control toggles.
extern TVelmDBEditForm *HideModeForm;
// How many dimming forms were released by hiding their data-entry form.
extern int ParavanCount;
// The key of the navigator's line in the generated test script; nothing in this system sets it.
extern QString MyBtnKey;

// Unit initialisation: the form, its companions, the playback panel and the template editor
// registered for streaming.
void InitializeVelmDBEditForm();
