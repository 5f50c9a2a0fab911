#pragma once
// The application's main window: a borderless form that paints its own title bar (logos, company and
// month combos with their arrows, the module switch, the close, maximise and minimise elements), answers
// the hit tests for them, turns their clicks into OnClickCombo or system commands, and keeps the
// process's title-bar shortcuts, the list of child windows, the theme and background and the idle check.
#include "core/VelmCtrl32Global.h"
#include "platform/vcl/Forms.h"

#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>

class TAction;
class TActionManager;
class TBitmap;
class TButton;
class TCanvas;
class TGraphic;
class TLabel;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TSplitter;
class TStringList;
class TVelmActionMainMenuBar;
class TVelmActiveEdit;
class TVelmButtonList;
class TVelmMenuTabCtrl32;
class TVelmMainWnd;
class TVelmNiceSpeedButton;
class TVelmTitleForm;
class TVelmTouchButton;
class TVelmTransparentPanel;
class TTreeHolder;
class TABO_Obj;
class TFrmChartExport;
class TFrmChartPrintPreview;
class TVelmResizeCursor;
class IVelmReader;
class IVelmWriter;
class QPainter;

VL_ENUM(TComboType, ctFirma, ctLuna, ctLunaPrev, ctLunaNext, ctModul)
VL_ENUM(TItemBoundRect, ibrTitleBar, ibrMin, ibrMax, ibrExit, ibrFirma, ibrLuna, ibrLunaPrev, ibrLunaNext, ibrModul)

using TOnClickComboEvent = std::function<void(TObject *Sender, TComboType WhatCombo)>;

// Non-client hit codes of the title-bar elements, above the window system's own.
enum : LRESULT {
    htFirma = 128, htExit = 129, htMin = 130, htMax = 131, htLuna = 132, htLunaNext = 133, htLunaPrev = 134,
    htModul = 135, htTraducere = 136,
};

// Bits of TVelmMainWnd::FWhatToNCPaint: which elements the next frame paint draws.
enum : uint16_t {
    ncpFirma = 1, ncpLuna = 2, ncpModul = 4, ncpExit = 8, ncpMin = 16, ncpMax = 32, ncpLunaPrev = 64,
    ncpLunaNext = 128, ncpAll = 256,
};

// Layout values of the title bar, in pixels; the main window's constructor writes several of them.
extern int FirmaLabelSpace, LunaLabelSpace, MainTitleBarHeight, MainMarginWidth, SiglaPozition, GapAfterSigla,
    GapBetweenCombos, GapBeforeArrow, FirmaComboWidth, LunaComboWidth, ModulWidth, ComboHeight;
// Automated test run and test-script generation, from the marker files beside the program; the scripts'
// lines and forms while generating.
extern std::unique_ptr<TStringList> TestScriptLines;
extern std::unique_ptr<TStringList> TestScriptForms;
// A developer's run: RezolvaActiuniPG marks the actions with their porting state behind this prefix.
extern bool DeveloperMode;
extern QString PGActionPrefix;

// A combo of the title bar: a caption label ("Firma: ") and a value, with a drop-down mark.
class TVelmTitleBarCombo : public TObject {
public:
    explicit TVelmTitleBarCombo(TVelmMainWnd *Parent);
    virtual void DrawArrow(TCanvas *Canvas);
    virtual void Draw(TCanvas *Canvas);

    bool FActive = false;   // hot
    QRect Rect() const { return FRect; }
    void SetRect(const QRect &Value) { FRect = Value; }
    QString InactiveLabel, ActiveLabel;
    bool TitleDisabled = false;
    void SetActive(bool Value) { FActive = Value; }
    bool Active() const { return FActive; }
    int Width() const { return FRect.width() + 1; }
    int TextSpace() const { return FTextSpace; }
    int ArrowHeight() const { return FArrowHeight; }
    int ArrowWidth() const { return FArrowWidth; }
    int LeftMargin() const { return FLeftMargin; }
    int FLabelSpace = 0;   // width of the caption label, measured at each draw
    TColor MarginColor, ArrowColor, ArrowMarginColor, ActiveLabelColor, InactiveLabelColor, ShortcutColor;
    int RightMargin = 4;

protected:
    TVelmMainWnd *FParent;
    QRect FRect;   // window coordinates
    int FTextSpace = 7;
    int FArrowHeight, FArrowWidth;
    int FLeftMargin = 5;
};

// A month arrow: the drop-down mark replaced by the previous (Direction) or next picture.
class TVelmTitleBarComboBtn : public TVelmTitleBarCombo {
public:
    explicit TVelmTitleBarComboBtn(TVelmMainWnd *Parent);
    void DrawArrow(TCanvas *Canvas) override;
    bool Direction = true;   // previous month
};

// An element placed from the window's right edge.
class TVelmTitleBarArrow : public TObject {
public:
    TVelmTitleBarArrow(TVelmMainWnd *Parent, int aTip);
    virtual void Draw(TCanvas *) {}

    int RelRight = 0;   // distance of the right edge from the window's right edge
    int Top = 0;
    int Width = 20, Height = 16;
    bool Direction = true;
    TColor MarginColor, Color;
    int Offset = 2;
    int WindowWidth = 0;   // set by the window before each draw
    bool TitleDisabled = false;
    bool FActive = false;
    int Tip() const { return FTip; }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    // Relative to the window's right edge.
    QRect BoundingRect() const { return ::Rect(-RelRight - Width, Top, -RelRight, Top + Height); }
    TVelmMainWnd *FParent;

protected:
    int FTip;   // 1 close, 2 maximise, 3 minimise, 0 module
};

class TVelmTitleBarSys : public TVelmTitleBarArrow {
public:
    TVelmTitleBarSys(TVelmMainWnd *Parent, int aTip);
    void Draw(TCanvas *Canvas) override;
    bool Enabled = true;
};

// The module switch ("Spre LISTE") with the fixed module name ("Date") one element to its left.
class TVelmTitleBarModule : public TVelmTitleBarSys {
public:
    TVelmTitleBarModule(TVelmMainWnd *Parent, int aTip);
    void Draw(TCanvas *Canvas) override;
    void DrawFix(TCanvas *Canvas);
    QString FLabel, FLabelSpre;
};

class TVelmMainWnd : public TForm, public IVelmMainWindow {
    VL_CLASS(TVelmMainWnd)
    explicit TVelmMainWnd(TComponent *AOwner);
    ~TVelmMainWnd() override;
    void AfterConstruction() override;
    void Loaded() override;

    // ---- frame (title bar and margins)
    TVelmModuleKind Kind() const override { return FKind; }
    void SetKind(TVelmModuleKind Value);
    int TitleBarHeight() const { return FTitleBarHeight; }
    void SetTitleBarHeight(int) {}   // fixed
    int MarginWidth() const { return FMarginWidth; }
    void SetMarginWidth(int) {}      // fixed
    int SiglaPoz() const { return FSiglaPoz; }
    void SetSiglaPoz(int) {}
    TColor ActiveTitleColor() const { return FActiveTitleColor; }
    void SetActiveTitleColor(TColor Value) { FActiveTitleColor = Value; }
    TColor InactiveTitleColor() const { return FInactiveTitleColor; }
    void SetInactiveTitleColor(TColor Value) { FInactiveTitleColor = Value; }
    int MinLeftChild() const { return FMinLeftChild; }
    void SetMinLeftChild(int Value) { FMinLeftChild = Value; }
    int MinTopChild() const { return FMinTopChild; }
    void SetMinTopChild(int Value) { FMinTopChild = Value; }
    int MaxRightChild() const { return FMaxRightChild; }
    void SetMaxRightChild(int Value) { FMaxRightChild = Value; }
    int MaxBottomChild() const { return FMaxBottomChild; }
    void SetMaxBottomChild(int Value) { FMaxBottomChild = Value; }
    TOnClickComboEvent OnClickCombo;

    virtual void DrawTitleBar(TCanvas *Canvas);
    virtual void DrawMargins(TCanvas *Canvas, TColor Color);
    // Paints the non-client area: on the next paint of the window (the toolkit paints a window whole or
    // in parts, never from outside its paint), the elements of FWhatToNCPaint.
    virtual void DrawFrame();
    void NCRepaint() { DrawFrame(); }
    QRect GetItemBoundRect(TItemBoundRect Index) const;   // screen coordinates
    // The combo's screen rectangle; Result stays as it is for a value outside TComboType.
    void GetComboRect(int Index, QRect &Result) const;

    // ---- title-bar texts, clicks and shortcuts
    void ClickFirma();
    void ClickLuna();
    void ClickModul();
    void SetFirma(const QString &Firma);
    void SetLuna(const QString &Luna);
    void TraceFirmaLuna();
    void SwitchModul();
    void BlockInterface(bool Block);
    void DoMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) { MouseDown(Button, Shift, X, Y); }
    void DoMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { MouseUp(Button, Shift, X, Y); }

    // ---- child windows
    void AddChild(TVelmTitleForm *AForm);
    void RemoveChild(TForm *AForm);
    int ChildCount() const { return GetChildCount(); }
    int GetChildCount() const;
    TForm *GetChild(int Index) const;
    void CloseAllChildren();
    void InvalidateAllChildren();
    QRect ChildrenRect() { return GetChildrenArea(); }
    TForm *CurrentChild() const { return FCurrentChild; }
    void SetCurrentChild(TForm *Value) { FCurrentChild = Value; }
    virtual QRect GetChildrenArea();
    QRect TreeMenuRect() override { return GetChildrenArea(); }
    virtual int GetChildrenTop();
    virtual int GetChildrenBott();
    virtual int GetChildrenLeft();
    virtual int GetChildrenRight();
    virtual int GetMinimizedCount() { return 0; }

    // ---- chart hosts, made on first use with the application as owner; the print preview is freed
    // with this window, the export window with the application
    TFrmChartPrintPreview *PrevGraf() { return GetPrevGraf(); }
    TFrmChartExport *ExpGraf() { return GetExpGraf(); }
    TFrmChartPrintPreview *GetPrevGraf();
    TFrmChartExport *GetExpGraf();

    // ---- idle
    virtual void CheckIdle();
    void KillInterface();
    virtual void DisconnectBeforeClose() {}

    // ---- design and menus
    virtual void ApplyDesign();
    void SetSiglaImage();
    int InitializareSigla();
    void ApplyViewsDesign();
    void PaintBackground(TCanvas *Canvas);
    void BMenuClick(TObject *Sender);
    void InitMenuTree();
    // Fills the tree view (Sender) with the window's action menus: a group per bar, a node per item.
    virtual void MakeMenuTree(TObject *Sender);
    void MakeMenuTreeLexicon(TObject *Sender);
    void MakeNice(TVelmActionMainMenuBar *ActionBar, TFontStyles FStyle);
    void EnableSpeedBtns(TPanel *Panel, bool Valid, bool Tip);
    void ArataBtnInactive(TPopupMenu *PopupAction);
    void AscundeBtnInactive(TPopupMenu *PopupAction);

    // ---- translation
    void SolveComponents(bool ButtonsTo, TComponent *aCompon);
    void GetButtons();
    void ResetLang();
    QString GetCaptionFromAction(TObject *Sender, const QString &DefCaption) const;
    // Developer aid: every action enabled and captioned PGActionPrefix and its name, then the state
    // lines of "PGActions[LST].txt" in PGActionsFolder put around the captions of the actions they name.
    void RezolvaActiuniPG();
    virtual void CustomTransalate() {}

    // ---- for derived windows
    virtual void InitVariables();
    virtual int TopActionCenter() { return 0; }
    virtual void ExecActionCenter() {}
    void NothingExecute(TObject *) {}
    virtual TAction *GetActionByName(const QString &) { return nullptr; }
    virtual TAction *GetActionByTag(int) { return nullptr; }
    virtual QString GetListNameByTag(int) { return QStringLiteral("?"); }
    virtual void DoSomething() {}
    virtual void EnableButtons() {}
    virtual void AddOperand() {}

    // Writes the change-audit rows not yet sent to the server into "Mesaje/NotifyModifTable.txt" as
    // blocks a database administrator can run; the rows leave PendingModifRows only once the file is
    // written. False (and traced) when it could not be written.
    static bool FlushModifRows();

    TVelmTitleBarCombo *FFirmaCB = nullptr, *FLunaCB = nullptr;
    TVelmTitleBarComboBtn *FLunaNextCB = nullptr, *FLunaPrevCB = nullptr;
    TVelmTitleBarSys *FMinimizeBtn = nullptr, *FMaximizeBtn = nullptr, *FCloseBtn = nullptr;
    TVelmTitleBarModule *FModulCB = nullptr;
    bool FActive = false;   // drawn as the active window
    bool LBUTTONDOWN = false;
    bool WMSetCursorInProgress = false;
    bool FDblClick = false;
    bool FInSelect = false;
    TVelmResizeCursor *FResizeCursor = nullptr;   // the rubber band while selecting on the board
    TABO_Obj *ABO_Obj = nullptr;                  // a board a derived window attaches; not owned
    TColor SysColor = 0, BckColor = 0;
    TGraphic *FSiglaVelmImgL = nullptr, *FSiglaVelmImgR = nullptr, *FSiglaVelmImgM = nullptr;   // not owned

    TActionManager *MainActionManager = nullptr;
    std::unique_ptr<TStringList> MenuOrigItems;
    std::unique_ptr<TBitmap> MainSlice;
    uint16_t FWhatToNCPaint = ncpAll;
    QString FLFontName, ModuleFontName;
    int StatusPanelHeight = 0;
    int FLBold = 0, ModuleBold = 0, FLFontSize = 0, ModuleFontSize = 0;
    TColor FLColor = 0, FLSelColor = 0, ModuleColor = 0, ModuleSelColor = 0;
    QList<TColor> FMarginColor;
    double ppi = 1.0;
    QString FirmaLabel, LunaLabel;
    bool TileBmp = false;
    TAction *NullAction = nullptr;
    bool SkipBotoane = false;
    bool UseActionCenter = false;
    bool PrimaData = true;
    std::unique_ptr<TVelmButtonList> Botoane;
    TTreeHolder *MenuTreeHolder = nullptr;   // the docked menu tree, while the menu button is down
    // Assigned by a derived window after InitVariables; read and tested for nil here.
    bool FMenuTabCtrlEnabled = false, PQuickBtnsEnabled = false, PSpeedBtnsEnabled = false,
         SearchActionEnabled = false, PInfoEnabled = false, PStatusBarEnabled = false;
    TVelmMenuTabCtrl32 *FMenuTabCtrl = nullptr;
    TVelmActiveEdit *SearchAction = nullptr;
    TVelmTouchButton *BSearchAction = nullptr;
    TLabel *LabelUsers = nullptr, *LabelClaim = nullptr, *LabelDepasire = nullptr;
    TSpeedButton *BTouchScreen = nullptr;
    TButton *BProt = nullptr;
    IVelmReader *CurrentReaderT = nullptr;
    TPanel *PStatusBar = nullptr, *PInfo = nullptr, *PQuickBtns = nullptr, *PSpeedBtns = nullptr, *PSuplimTest = nullptr;
    TVelmTransparentPanel *PSpeedLeftBtns = nullptr;
    TSplitter *FSplit = nullptr;
    TVelmNiceSpeedButton *FBMenu = nullptr;
    int K_ChildrenLeft = 0, K_ChildrenIndent = 20;
    TPanel *ExpiredPanel = nullptr;   // the idle disconnect's notice, once shown

protected:
    void WndProc(TMessage &Message) override;
    void Dispatch(TMessage &Message) override;
    void WMNCHitTest(TMessage &Message) override;
    void WMNCCalcSize(TMessage &Message) override;
    void WMNCLButtonDblClk(TMessage &Message) override;
    void WMGetMinMaxInfo(TMessage &Message) override;
    void WMEnable(TMessage &Message) override;
    void WMSize(TMessage &Message) override;
    void WMMove(TMessage &) override {}
    void WMMouseMove(TMessage &Message) override;
    void BoundsChanged() override;
    // What the original's constructor does once the resource is read, then OnCreate.
    void DoCreate() override;
    void Paint() override;
    void Activate() override;
    void Deactivate() override;
    void DblClick() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void WMSetCursor(TMessage &Message);
    void WMNCPaint(TMessage &Message);

    TVelmModuleKind FKind = mDate;
    int FTitleBarHeight;
    int FMarginWidth;
    TColor FActiveTitleColor, FInactiveTitleColor;
    int FSiglaPoz;
    int FMinLeftChild = 0, FMinTopChild = 0, FMaxRightChild = 0, FMaxBottomChild = 0;
    QList<TForm *> FChilds;
    TForm *FCurrentChild = nullptr;
    TFrmChartPrintPreview *FPrevGraf = nullptr;
    TFrmChartExport *FExpGraf = nullptr;

private:
    void TranslateOne(TComponent *C);
    // The caption of the menu tab control's page i; empty without such a page.
    QString MenuPageCaption(int i) const;
    // One element of the hit test: cold, and hot with its code when P is in its screen rectangle.
    bool TestElement(bool &Hot, TItemBoundRect Ibr, LRESULT Code, uint16_t Bit, const QPoint &P, LRESULT &Result);
    // The union of the elements FWhatToNCPaint names, in window coordinates.
    QRect PendingFrameRect() const;
    QPainter *FNCPainter = nullptr;   // while the frame paints
};

// Application-wide: Ctrl+F, Ctrl+L and Ctrl+T click the hot company, month and module element of the
// main window from any non-modal window, and every press or key marks the user's last action. Installed
// by the first main window, removed with it.
void InstallMainWndShortcuts(TVelmMainWnd *Owner);
void RemoveMainWndShortcuts(TVelmMainWnd *Owner);
