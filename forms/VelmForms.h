#pragma once
// The framework's forms. TVelmForm is the base of every dialog and data-entry form: it translates
// itself at its first show, collects its buttons (whose Enabled states it keeps over a disable and
// enable), grids, tab controls and trees, turns a right press into Enter on an active message form,
// and writes the test run's script lines. TVelmPaintedForm can fill itself with a dithered pattern;
// TVelmTitleForm is every dialog-like window: own frame, the framework's title bar and information
// label, dragging by the bar, maximising limited to the main window, customizers. TVelmMessageForm
// is the title form that code builds without a resource, with per-type colours and fonts in
// "Design.ini". GUI thread only.
#include "core/VelmCustomizers.h"
#include "core/VelmGlobals.h"
#include "forms/VelmMultiLangDlg.h"
#include "controls/VelmPanels.h"
#include "platform/vcl/Forms.h"

#include <QDateTime>
#include <QRegion>
#include <functional>
#include <memory>
#include <vector>

class IVelmReader;
class IVelmWriter;
class TButton;
class TPanel;
class TStringList;
class TVelmButtonList;
class TFrmSmartComp;
class TVelmFmtLabel;
class TVelmTitleBar;

class TVelmForm;

// One colour a data-entry form keeps in its layout for a control: its value name after the
// control's name, the colour, and its memory (the colour as the layout was read).
struct TRememberedColor {
    const char *Suffix;
    TColor (*Get)(TControl *);
    void (*Set)(TControl *, TColor);
    TColor &(*Memory)(TControl *);
};

// A kind of control whose colours a data-entry form keeps: how the first-show pass knows it, the
// list it puts it in, and its colours.
struct TRememberedColorKind {
    bool (*Is)(const TObject *);
    std::unique_ptr<TStringList> TVelmForm::*List;   // nil: a button of Botoane
    std::vector<TRememberedColor> Colors;             // in the order they are read
    bool WrittenBackwards = false;                    // the last colour is written first
    void (*Reset)(TControl *) = nullptr;              // the rest of the kind's reset, after its colours come back
    bool &(*ColorButton)(TControl *) = nullptr;       // a button's "a right click recolours it"
};
using TRememberedColorFn = std::function<void(const TRememberedColorKind &Kind, TControl *C, const QString &Name)>;

// Posted to the active form on a right press (screen X in WParam, Y in LParam): a message form
// answers it with Enter.
constexpr UINT RecordAtPointMessage = 0x1401;

class TVelmForm : public TForm {
    VL_CLASS(TVelmForm)
    explicit TVelmForm(TComponent *AOwner);
    ~TVelmForm() override;
    void Loaded() override;
    void SetEnabled(bool Value) override;
    // The keypads clear it on the form of the control they typed into.
    void SetBackgroundMoveEnabled(bool Value) { FBackgroundMoveEnabled = Value; }

    // The first-show pass: translation, the right-button translation targets and the lists.
    void GetButtons();
    // Translates the form and all its components again.
    void Retranslate();
    // Translates one component through CurrentReaderT; nothing without a reader.
    void SolveTraducere(TComponent *Compon);
    // Panels become right-button translation targets while translation editing is on.
    void PreparaTrad();
    // Empties the lists and collects again; only before the first show.
    void RefreshBotoane();
    void CreateTransparentPanel(bool WithShow);
    void ShowTransparentPanel();
    void HideTransparentPanel();

    virtual void AddOperand(double X);
    virtual TWinControl *FirstControl();
    // Every listed button takes Enabled; the remembered states stay as they are.
    virtual void EnableBotoane(bool Enabled);
    virtual void ClearGridsSelections() {}

    void PanelMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    bool DynamicWidth() const { return FDynamicWidth; }
    void SetDynamicWidth(bool Value) { FDynamicWidth = Value; }
    bool TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(bool Value) { FTransparentMode = Value; }
    TColor OldFrmColor() const { return FOldColor; }
    void SetOldFrmColor(TColor Value) { FOldColor = Value; }
    // What the first-show pass collected.
    const TVelmButtonList *ButtonList() const { return Botoane.get(); }
    const TStringList *GridList() const { return Griduri.get(); }
    const TStringList *TabList() const { return Taburi.get(); }
    const TStringList *TreeList() const { return Treeuri.get(); }
    bool FirstShowPending() const { return PrimaData; }
    bool TransparentRegionApplied() const { return IsTransparent; }
    QRegion TransparentRegion() const { return FullRgn; }
    QTime ShownAt() const { return ShowStart; }

    TVelmTransparentPanel *BackGroundPanel = nullptr;   // the overlay; owned by the form
    bool VL_SkipWiz = false;       // the form writes no test-run script line when shown
    std::unique_ptr<TStringList> Ascunse;   // control name to remembered colour (hide mode)
    bool IsColorForm = false;      // the form's buttons keep their colour flag
    bool SkipBotoane = false;      // the listed buttons' Enabled handling is off
    bool KillSplash = false;
    TWinControl *LastActiveControl = nullptr;
    // The docked calculator of data-entry forms, owned by the form.
    TFrmSmartComp *SComp = nullptr;
    bool SkipNavigate = false;
    bool Activated = false;        // the first activation while visible sets it; never reset
    IVelmReader *CurrentReaderT = nullptr;   // the translation reader during a translation pass
    IVelmWriter *CurrentWriterT = nullptr;

protected:
    void WndProc(TMessage &Message) override;
    void Dispatch(TMessage &Message) override;
    void DoShow() override;
    void DoClose(TCloseAction &Action) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void WMEnable(TMessage &Message) override;
    void CMEnabledChanged(TMessage &Message) override;
    void CMEnter(TMessage &Message) override;
    virtual void WMSetCursor(TMessage &Message);
    virtual void WMNCPaint(TMessage &Message);
    void MakeTransparentRegion();

    bool PrimaData = true;
    TButton *FocusButton = nullptr;
    TWinControl *FFocusAtDisable = nullptr;   // the focused control when code disabled the form
    TVelmForm *AlphaBlendedForm = nullptr;
    std::unique_ptr<TVelmButtonList> Botoane;
    std::unique_ptr<TStringList> Griduri;
    std::unique_ptr<TStringList> Taburi;
    std::unique_ptr<TStringList> Treeuri;
    bool FBackgroundMoveEnabled = false;
    HWND FForegroundHandle = nullptr;
    QTime ShowStart;
    bool FDynamicWidth = false;
    TColor FOldColor = 0;
    bool FTransparentMode = false;
    QRegion FullRgn, ClientRgn, CtlRgn;
    bool IsTransparent = false;
    IVelmReader *CurrentReader = nullptr;
    IVelmWriter *CurrentWriter = nullptr;

    // Fn for every listed control whose colours the layout keeps, with its kind and the name its
    // values are kept under: the grids, the trees, the tab controls, then the buttons, in list order.
    void ForEachRememberedColor(const TRememberedColorFn &Fn) const;

private:
    static const std::vector<TRememberedColorKind> &RememberedColorKinds();
    void TranslateAll(bool Collect);
    // Puts a component of the form into the list of its kind.
    void CollectComponent(TComponent *C);
    void ListButton(TButton *B, bool Enabled);
};

class TVelmPaintedForm : public TVelmForm {
    VL_CLASS(TVelmPaintedForm)
    using TVelmForm::TVelmForm;
    bool MustPaint = false;   // the client area shows the dithered pattern of the form's colour

protected:
    void Paint() override;
};

// The owner a title form gets for AOwner: the visible main window for none or the application, else AOwner.
TComponent *TitleFormOwner(TComponent *AOwner);

class TVelmTitleForm : public TVelmPaintedForm, public IVelmCustomized, public IVelmRecordedForm {
    VL_CLASS(TVelmTitleForm)
    explicit TVelmTitleForm(TComponent *AOwner);
    ~TVelmTitleForm() override;
    void AfterConstruction() override;
    void Loaded() override;
    bool RecordsLines() const override { return Visible() && Activated; }

    TVelmTitleBar *TitleBar() const { return FTitleBar; }
    TVelmFmtLabel *LabelInfo() const { return FLabelInfo; }
    bool VisibleTitleBar() const { return FVisibleTitleBar; }
    void SetVisibleTitleBar(bool Value);
    bool VisibleLabelInfo() const { return FVisibleLabelInfo; }
    void SetVisibleLabelInfo(bool Value);
    // The title bar's caption; "" without a bar. The form's own caption reaches the bar by itself.
    QString GetCaption() const;
    void SetBarCaption(const QString &Value);

    // A toggle per control name: the first call lists the name, remembers aColor and gives the
    // marking colour; the next gives the remembered colour back and unlists it.
    TColor GetHiddenColor(const QString &aName, TColor aColor);

    virtual void KillWizard() {}
    virtual void SetCommonInfo();
    virtual void DoMouse(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void BlockControls() {}

    TVelmCustomizer *GetCustomizer(int Index) override;
    void AddCustomizer(TVelmCustomizer *Customizer) override;
    void RemoveCustomizer(TVelmCustomizer *Customizer) override;
    void RemoveAll(bool FreeOnRemove) override;
    void ApplyCustomizers();
    int CustomizerCount() const { return int(FCustomizers.size()); }

    // The frame's width on each side: the sizing frame of a sizeable form, a one-pixel outline
    // otherwise, none without a border.
    int FrameWidth() const;

    int LoadedCount = 0;
    int BufMaxWidth = 0, BufMaxHeight = 0;
    int BufTop = 0, BufLeft = 0;
    bool FixedPosition = false;
    bool SavePosition = false;
    bool SkipAutoClose = false;

protected:
    void WMEnable(TMessage &Message) override;
    void WMNCHitTest(TMessage &Message) override;
    void WMNCCalcSize(TMessage &Message) override;
    void WMGetMinMaxInfo(TMessage &Message) override;
    void WMNCPaint(TMessage &Message) override;
    void CMTextChanged(TMessage &Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DoShow() override;
    void DoHide() override;
    // Creates the title bar and the information label that the resource did not bring.
    void CreateTitleParts();
    void DrawFrame(QPainter &P);
    // The information label at the top right corner.
    void PlaceLabelInfo();

    TForm *ParavanFrm = nullptr;   // the dimming form behind a data-entry form; freed by DoHide
    bool FVisibleTitleBar = true;
    TVelmTitleBar *FTitleBar = nullptr;
    bool FVisibleLabelInfo = true;
    TVelmFmtLabel *FLabelInfo = nullptr;
    std::vector<TVelmCustomizer *> FCustomizers;
};

// The form that last called SetCommonInfo; nil after ClearCommonInfo.
extern TVelmTitleForm *CurrentEditForm;
// Common information a host application may fill; nothing in this system reads it.
extern QString CommonInfoTexts[9];
extern qint64 CommonInfoNumbers[9];
void ClearCommonInfo();

class TVelmMessageForm : public TVelmTitleForm {
    VL_CLASS(TVelmMessageForm)
    explicit TVelmMessageForm(TComponent *AOwner);
    // Made without a resource: the title bar and label are created and the colours set.
    void AfterConstruction() override;

    // Tip := aTip, and the colour and three fonts of that type read from "Design.ini".
    void InitMsgColors(TMsgDlgType aTip);
    // The designer's double click on a panel: the top panel's colour or the font of the caption,
    // message or bottom panel, saved to "Design.ini".
    void DblClick(TObject *Sender);
    void DoMouse(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override;

    TColor DlgColor[5] = {};
    QString DlgFName[5][3];
    TColor DlgFColor[5][3] = {};
    int DlgFSize[5][3] = {};
    int DlgFStyle[5][3] = {};   // 1 bold, 0 regular
    TPanel *MsgPanel = nullptr, *BtnPanel = nullptr, *BottPanel = nullptr, *TopPanel = nullptr,
           *CaptPanel = nullptr;
    QString CurrentMess;
    TMsgDlgType Tip = mtWarning;
    int HelpContext = 0;

protected:
    void Dispatch(TMessage &Message) override;
    bool SkipRightClick = false;
    int Clickuri = 0;

private:
    void SaveMsgColors();
};

// The hatch of the painted forms: 8x8, black where x + y is even.
TBitmap *HatchBitmap();

// Unit initialisation (the hatch, the classes, the right press seen on every form, the title bar's
// translation) and finalisation.
void InitializeVelmForms();
void FinalizeVelmForms();
