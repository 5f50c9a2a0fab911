/*
 * Runs a main window that draws its own frame: a title bar with company, month and module switches
 * and system buttons, around a client area for menus and child forms. Hit testing sets the hot
 * state of the title-bar elements, painting reads it, and WMSetCursor turns a press and release
 * over an element into OnClickCombo or a system command. Pending redraws gather as bits in
 * FWhatToNCPaint and are spent by the next frame paint. The constructor lays out the bar, DoCreate
 * fills in the kind's texts and design, and GetButtons must run later, before any menu caption is
 * translated. An application message filter adds the Ctrl shortcuts and keeps the time of the last
 * user input.
 */
#include "forms/VelmWindows.h"

#include "controls/VelmActionMainMenu.h"
#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmColors.h"
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "controls/VelmImageSource1.h"
#include "controls/VelmTabCtrl32.h"
#include "core/OptiuniVizualizare.h"
#include "core/TexteCtrl32.h"
#include "core/VelmCtrl32Tools.h"
#include "core/VelmDBCtrl32Global.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmPersistent.h"
#include "core/uCustomStrings.h"
#include "dataviews/VelmSearchFormExt.h"
#include "forms/AutoClose.h"
#include "forms/VelmForms.h"
#include "forms/VelmMultiLangDlg.h"
#include "controls/VelmTitle.h"
#include "forms/VelmTranslate.h"
#include "platform/db/DB.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ActnMan.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WinApi.h"
#include "toolforms/ChartExport.h"
#include "toolforms/ChartPrintPrev.h"
#include "toolforms/VelmGraphTools.h"
#include "toolforms/VelmTreeHolder.h"

#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <cmath>

// Shared by all main windows and not constant: the constructor writes scaled or narrow-screen
// values back into several of them, so a window built later starts from what the previous one
// left.
int FirmaLabelSpace = 35, LunaLabelSpace = 65, MainTitleBarHeight = 41, MainMarginWidth = 4, SiglaPozition = 0,
    GapAfterSigla = 5, GapBetweenCombos = 15, GapBeforeArrow = 2, FirmaComboWidth = 285, LunaComboWidth = 240,
    ModulWidth = 110, ComboHeight = 28;
// Both lists stay null unless a window of kind mDate starts in test mode (see DoCreate), so code
// that uses them has to test for null.
std::unique_ptr<TStringList> TestScriptLines;
std::unique_ptr<TStringList> TestScriptForms;
bool DeveloperMode = false;
// RezolvaActiuniPG puts this before the action captions and later cuts it off again by its length,
// so it must not change between those two steps.
QString PGActionPrefix = QStringLiteral("???.");

namespace {

// The frame band of the window system's sizeable windows: the main window sizes from it like one.
constexpr int SizeEdge = 4;

// Rounds to the nearest whole pixel, halves going to the even number in the default rounding mode:
// 35 at 1.25 is 43.75 and gives 44, while 2 at 1.25 is 2.5 and gives 2.
int ScaledPx(double Ppi, int Value)
{
    const double v = std::nearbyint(Value * Ppi);
    // The range is tested on the double because converting a value that does not fit an int is
    // undefined behaviour in C++.
    if (v > INT32_MAX || v < INT32_MIN)
        throw ERangeError(QStringLiteral("Range check error"));
    return int(v);
}

// Gives null when there is no image source or no picture of that name. The graphic still belongs
// to the repository: callers here draw it or keep the pointer, and do not free it.
TGraphic *RepositoryGraphic(const QString &Name)
{
    if (!ImageSource)
        return nullptr;
    TPicture *P = ImageSource->GrafSource()->PictureOf(Name);
    return P ? P->Graphic() : nullptr;
}

void DrawGraphic(TCanvas *Canvas, int X, int Y, const QString &Name)
{
    if (TGraphic *G = RepositoryGraphic(Name))
        Canvas->Draw(X, Y, G);
}

// The kind is used directly as the index, so DesignObjects needs an entry for each kind. The entry
// may be null, which is why callers test the result before reading a colour or font.
TDesignObj *ThemeOf(TVelmModuleKind Kind) { return DesignObjects[Kind]; }

// Removes one accelerator mark, so "E&xit" and "Exit" compare equal. A second ampersand stays in
// the text.
QString WithoutFirstAmp(QString S)
{
    const int i = S.indexOf(u'&');
    if (i >= 0)
        S.remove(i, 1);
    return S;
}

// ---- the shortcut filter ----------------------------------------------------------------------------

TVelmMainWnd *ShortcutOwner = nullptr;
// The application the hook was added to. A hook number means something to that application alone,
// so it is compared with the current one before anything is removed.
TApplication *ShortcutApp = nullptr;
int ShortcutHook = 0;
// Set while a key message is being handled. A click handler may run its own message loop, whose
// messages come through this filter again; this flag keeps them from starting a second click
// inside the first.
bool HookBusy = false;
bool CtrlDown = false;

// Key releases and mouse moves do not count as an action, so moving the mouse alone does not put
// LastActionTime forward.
bool IsUserAction(UINT Msg)
{
    switch (Msg) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

// Sees the application's messages before their windows do. It notes user activity, follows the
// state of Ctrl and turns Ctrl+F, Ctrl+L and Ctrl+T into the main window's title-bar clicks. It
// returns false on each path, so no key is swallowed.
bool ShortcutFilter(TMsg &Msg)
{
    // Done ahead of the early returns below, so mouse input and keys pressed while the filter is
    // busy also count as activity.
    if (IsUserAction(Msg.message))
        LastActionTime = Now();
    if (Msg.message != WM_KEYDOWN && Msg.message != WM_KEYUP)
        return false;
    if (HookBusy || !Screen || !Screen->ActiveForm() || !Application || !Application->MainForm())
        return false;
    HookBusy = true;
    const bool Up = Msg.message == WM_KEYUP;
    if (Msg.wParam == VK_CONTROL)
        CtrlDown = !Up;
    // the form the key goes to is the active one (the toolkit may not have moved the activation yet)
    TWinControl *Target = Msg.hwnd ? FindControl(Msg.hwnd) : nullptr;
    TCustomForm *Active = Target ? GetParentForm(Target) : nullptr;
    if (!Active)
        Active = Screen->ActiveForm();
    // The shortcuts are off while the target form is modal, since a change of company or month
    // would then run behind an open dialog. The letters are compared as virtual key codes, which
    // equal the capital letters whatever the Shift state.
    if (!Active->FormState().Contains(fsModal) && !Up && CtrlDown)
        if (auto *Main = dynamic_cast<TVelmMainWnd *>(Application->MainForm())) {
            // Without resetting the flag here, one exception from a click handler would leave
            // HookBusy set and switch the shortcuts off for the rest of the run.
            try {
                switch (Msg.wParam) {
                case 'F': Main->ClickFirma(); break;
                case 'L': Main->ClickLuna(); break;
                case 'T': Main->ClickModul(); break;
                default: break;
                }
            } catch (...) {
                HookBusy = false;
                throw;
            }
        }
    HookBusy = false;
    return false;   // the key still reaches its window
}

}  // namespace

// There is one filter for the whole application. A second window replaces the first one's hook and
// becomes the owner, so a key press is not handled twice.
void InstallMainWndShortcuts(TVelmMainWnd *Owner)
{
    if (!Application)
        return;
    // A hook left on another application object is not touched, because its number could name a
    // different hook here.
    if (ShortcutApp == Application && ShortcutHook)
        Application->RemoveMessageHook(ShortcutHook);
    ShortcutHook = Application->AddMessageHook(ShortcutFilter);
    ShortcutApp = Application;
    ShortcutOwner = Owner;
    // The release of Ctrl may have passed while no filter was installed, so the key is taken as up
    // until it is pressed again.
    CtrlDown = false;
    LastActionTime = Now();   // the start is the user's first action
}

// Does nothing unless Owner installed the current hook. A window that was replaced as owner and is
// destroyed later must not take away the hook of its successor.
void RemoveMainWndShortcuts(TVelmMainWnd *Owner)
{
    if (ShortcutOwner != Owner)
        return;
    if (ShortcutApp == Application && Application && ShortcutHook)
        Application->RemoveMessageHook(ShortcutHook);
    ShortcutHook = 0;
    ShortcutApp = nullptr;
    ShortcutOwner = nullptr;
}

// ---- title-bar elements -----------------------------------------------------------------------------

TVelmTitleBarCombo::TVelmTitleBarCombo(TVelmMainWnd *Parent)
    : MarginColor(0x808080), ArrowColor(clOther), ArrowMarginColor(0xC0C0C0), ActiveLabelColor(Parent->ModuleColor),
      InactiveLabelColor(0x05C4F3), ShortcutColor(cl2), FParent(Parent), FArrowHeight(ComboHeight), FArrowWidth(ComboHeight)
{
}

// Clears the strip below the picture first, because the element is taller than the picture: the
// constructor gives it 29 pixels against an arrow height of 28 by default.
void TVelmTitleBarCombo::DrawArrow(TCanvas *Canvas)
{
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(FParent->BckColor);
    Canvas->FillRect(::Rect(FRect.left(), FRect.top() + FArrowHeight - 1, FRect.left() + FArrowWidth + 1,
                            FRect.top() + FRect.height() - 1));
    DrawGraphic(Canvas, FRect.left(), FRect.top() + 2, FActive ? QStringLiteral("TitleBut0") : QStringLiteral("TitleBut1"));
    Canvas->Font()->SetName(FParent->ModuleFontName);
    Canvas->Font()->SetSize(FParent->ModuleFontSize);
}

// Paints the background, the fixed label, the current value after it, and the arrow picture last
// over the left end. The text starts 6 pixels after the arrow's width.
void TVelmTitleBarCombo::Draw(TCanvas *Canvas)
{
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Font()->SetStyle(FParent->FLBold == 1 ? TFontStyles{fsBold} : TFontStyles{});
    QRect R = FRect;
    Canvas->Brush()->SetColor(FParent->BckColor);
    Canvas->FillRect(R);
    // QRect::setTop and setLeft move one edge and leave the opposite one in place, so R.left() +
    // R.width() below is still the right edge of the whole element.
    R.setTop(R.top() + 8);
    R.setLeft(R.left() + FArrowWidth + 6);
    Canvas->Font()->SetName(FParent->FLFontName);
    Canvas->Font()->SetSize(FParent->FLFontSize);
    // Measured on each draw with the font just set, so the value follows the label whatever its
    // language. It replaces the label space the constructor assigned, which therefore lasts only
    // until the first draw.
    FLabelSpace = Canvas->TextWidth(InactiveLabel);
    const TColor C = FActive ? FParent->FLSelColor : FParent->FLColor;
    Canvas->Font()->SetColor(C);
    Canvas->Brush()->SetStyle(bsClear);
    DrawAccelText(Canvas, InactiveLabel, R, DT_SINGLELINE | DT_VCENTER, C);
    DrawAccelText(Canvas, ActiveLabel, ::Rect(R.left() + FTextSpace + FLabelSpace, R.top(), R.left() + R.width(), R.top() + R.height()),
                  DT_SINGLELINE | DT_VCENTER, C);
    DrawArrow(Canvas);
}

TVelmTitleBarComboBtn::TVelmTitleBarComboBtn(TVelmMainWnd *Parent) : TVelmTitleBarCombo(Parent)
{
    FArrowHeight = 28;
    FArrowWidth = 40;
    FLeftMargin = 4;
    RightMargin = 5;
    ArrowColor = clOther;
}

// Direction picks the picture set: true for the previous-month button, false for the next-month
// one, and FActive picks the hot or cold picture within it.
void TVelmTitleBarComboBtn::DrawArrow(TCanvas *Canvas)
{
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(FParent->BckColor);
    Canvas->FillRect(::Rect(FRect.left(), FRect.top() + FArrowHeight - 1, FRect.left() + FArrowWidth + 1,
                            FRect.top() + FRect.height() - 1));
    QString Name = Direction ? (FActive ? QStringLiteral("TitleLuna2") : QStringLiteral("TitleLuna1"))
                             : (FActive ? QStringLiteral("TitleLuna2A") : QStringLiteral("TitleLuna1A"));
    DrawGraphic(Canvas, FRect.left(), FRect.top() + 2, Name);
    Canvas->Font()->SetName(FParent->ModuleFontName);
    Canvas->Font()->SetSize(FParent->ModuleFontSize);
}

TVelmTitleBarArrow::TVelmTitleBarArrow(TVelmMainWnd *Parent, int aTip)
    : MarginColor(0xC0C0C0), Color(clOther), FParent(Parent), FTip(aTip)
{
}

// The kind number decides the width: 1 is close with 40, 2 maximise with 30, 3 minimise with 32.
// Other numbers get 20, which the module switch at once replaces with its own width.
TVelmTitleBarSys::TVelmTitleBarSys(TVelmMainWnd *Parent, int aTip) : TVelmTitleBarArrow(Parent, aTip)
{
    Height = 26;
    Width = aTip == 1 ? 40 : aTip == 2 ? 30 : aTip == 3 ? 32 : 20;
}

// The element hangs from the right edge, so WindowWidth must be set before each draw. With a
// window 1000 wide, RelRight 5 and Width 40 it covers x from 955 to 995.
void TVelmTitleBarSys::Draw(TCanvas *Canvas)
{
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(FParent->SysColor);
    Canvas->FillRect(::Rect(WindowWidth - RelRight - Width, Top, WindowWidth - RelRight, Top + Height));
    // Indexed by the kind number; entry 0 is a filler and is never read, because the test below
    // admits 1 to 3.
    static const char *const Hot[] = {nullptr, "Close1", "Max1", "Min1"};
    static const char *const Cold[] = {nullptr, "Close2", "Max2", "Min2"};
    if (FTip >= 1 && FTip <= 3)
        DrawGraphic(Canvas, WindowWidth - (Width + RelRight), Top, QLatin1String(FActive ? Hot[FTip] : Cold[FTip]));
}

TVelmTitleBarModule::TVelmTitleBarModule(TVelmMainWnd *Parent, int aTip) : TVelmTitleBarSys(Parent, aTip)
{
    Width = ModulWidth;
    Height = 26;
}

// The switch has two halves of equal width. This draws the right one, the module one can go to,
// and DrawFix draws the left one, the module one is in. With a window 1000 wide, RelRight 117 and
// Width 110 they cover 773 to 883 and 663 to 773.
void TVelmTitleBarModule::Draw(TCanvas *Canvas)
{
    TDesignObj *Theme = ThemeOf(FParent->Kind());
    Canvas->Font()->SetName(FParent->ModuleFontName);
    Canvas->Font()->SetSize(FParent->ModuleFontSize);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(FParent->SysColor);
    const int X = WindowWidth - RelRight - Width;
    Canvas->FillRect(::Rect(X, Top, WindowWidth - RelRight, Top + Height));
    const int t = Theme ? Theme->TipTitleBAR : 0;
    DrawGraphic(Canvas, X, Top, (t == 1 || t == 3 || t == 5) ? QStringLiteral("Date1") : QStringLiteral("Date2"));
    Canvas->Brush()->SetStyle(bsClear);
    const TColor C = Theme ? (FActive ? Theme->ModulSelFontColor : Theme->ModulFontColor) : clWhite;
    Canvas->Font()->SetColor(C);
    Canvas->Font()->SetStyle({});
    DrawAccelText(Canvas, FLabelSpre, ::Rect(X, Top, X + Width, Top + Height), DT_CENTER | DT_VCENTER | DT_SINGLELINE, C);
    DrawFix(Canvas);
}

// The left half shows the current module and ignores FActive, so it looks the same whether or not
// the mouse is over the switch. It lies one Width beyond the element's own place, which
// PendingFrameRect has to allow for.
void TVelmTitleBarModule::DrawFix(TCanvas *Canvas)
{
    TDesignObj *Theme = ThemeOf(FParent->Kind());
    Canvas->Font()->SetName(FParent->ModuleFontName);
    Canvas->Font()->SetSize(FParent->ModuleFontSize);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Theme ? Theme->ModulFontColor : clBlack);
    const int X2 = WindowWidth - RelRight - 2 * Width;
    Canvas->FillRect(::Rect(X2, Top, WindowWidth - RelRight - Width, Top + Height));
    DrawGraphic(Canvas, X2, Top, QStringLiteral("Date3"));
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Font()->SetColor(0xFFFFFF);
    Canvas->Font()->SetStyle({fsBold});
    DrawAccelText(Canvas, FLabel, ::Rect(X2 + 1, Top, X2 + Width, Top + Height), DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xFFFFFF);
}

// ---- the main window --------------------------------------------------------------------------------

TVelmMainWnd::TVelmMainWnd(TComponent *AOwner) : TForm(AOwner)
{
    // step 2 of the original (its thread's keyboard hook) is the application's filter
    InstallMainWndShortcuts(this);
    ppi = 1.0;
    PpiScale = ppi;
    // At a scale of 1 the table maps each size from 1 to 50 to itself; entry 0 is not written
    // here.
    for (int i = 1; i <= 50; ++i)
        PixelSizes[i] = i;
    MsgTextMargin = ScaledPx(ppi, 16);
    MsgMinClientWidth = ScaledPx(ppi, 250);
    TDesignObj *Theme = ThemeOf(FKind);
    // The bar's colour has to be known before InitializareSigla, which draws the logo over it to
    // find SysColor.
    BckColor = Theme ? Theme->StartTabInactivColor : 0;
    if (TranslationEditMode)
        BckColor = 0x8080FF;
    SysColor = BckColor;
    FirmaLabelSpace = ScaledPx(ppi, 35);
    LunaLabelSpace = ScaledPx(ppi, 65);
    FirmaComboWidth = ScaledPx(ppi, 285);
    LunaComboWidth = ScaledPx(ppi, 240);
    SetBorderStyle(bsNone);
    SetFormStyle(fsNormal);
    // the window system's sizeable frame
    MainMarginWidth = SizeEdge;
    // The layout below is computed with this margin of 4. Loaded later lowers the margin to 1, but
    // the elements keep the places worked out here.
    FMarginWidth = SizeEdge;
    FTitleBarHeight = MainTitleBarHeight;
    FSiglaPoz = SiglaPozition;
    InitializareSigla();
    const int LW = FSiglaVelmImgL ? FSiglaVelmImgL->Width() : 0;
    FMarginColor = QList<TColor>(FMarginWidth + 1, 255);
    // Screens narrower than 1025 pixels get smaller gaps, a narrower company field and one-letter
    // or two-letter labels, so that the elements still fit on one bar. The values go into the
    // shared variables.
    const bool Narrow = Screen && Screen->Width() < 1025;
    if (Narrow) {
        GapAfterSigla = 10;
        GapBetweenCombos = 10;
        GapBeforeArrow = 2;
        FirmaLabelSpace = LunaLabelSpace = 5;
        FirmaComboWidth = 150;
        LunaComboWidth = 250;
    }
    const int M = FMarginWidth, H = FTitleBarHeight;
    FFirmaCB = new TVelmTitleBarCombo(this);
    FLunaCB = new TVelmTitleBarCombo(this);
    FLunaPrevCB = new TVelmTitleBarComboBtn(this);
    FLunaNextCB = new TVelmTitleBarComboBtn(this);
    FCloseBtn = new TVelmTitleBarSys(this, 1);
    FMaximizeBtn = new TVelmTitleBarSys(this, 2);
    FMinimizeBtn = new TVelmTitleBarSys(this, 3);
    FModulCB = new TVelmTitleBarModule(this, 0);
    // Centres a 28-pixel row in the bar. With a margin of 4 and a height of 41 the half gap is 13
    // / 2 = 6, so Top is 10 and Bottom is 39, which makes the row 29 high.
    const int Top = M + (H - 28) / 2, Bottom = M + H - (H - 28) / 2;
    // The left group is placed from left to right behind the logo. With the default sizes, counted
    // from the logo's width LW: company 5 to 290, month 305 to 545, previous 547 to 587, next 589
    // to 629.
    int L = LW + GapAfterSigla;
    FFirmaCB->SetRect(::Rect(L, Top, L + FirmaComboWidth, Bottom));
    FFirmaCB->FLabelSpace = FirmaLabelSpace;
    L = L + FirmaComboWidth + GapBetweenCombos;
    FLunaCB->SetRect(::Rect(L, Top, L + LunaComboWidth, Bottom));
    FLunaCB->FLabelSpace = LunaLabelSpace;
    L = L + LunaComboWidth + 2;
    FLunaPrevCB->SetRect(::Rect(L, Top, L + FLunaPrevCB->ArrowWidth(), Bottom));
    FLunaPrevCB->Direction = true;
    L = L + FLunaPrevCB->ArrowWidth() + 2;
    FLunaNextCB->SetRect(::Rect(L, Top, L + FLunaNextCB->ArrowWidth(), Bottom));
    FLunaNextCB->Direction = false;
    // The right group is chained by distance from the right edge, so it needs no new layout when
    // the window is resized. With M = 4 the RelRight values are 5 for close, 45 for maximise, 75
    // for minimise and 117 for the module switch.
    FCloseBtn->RelRight = M + 1;
    FCloseBtn->Top = Top;
    FMaximizeBtn->RelRight = FCloseBtn->RelRight + FCloseBtn->Width;
    FMaximizeBtn->Direction = false;
    FMaximizeBtn->Top = Top;
    FMinimizeBtn->RelRight = FMaximizeBtn->RelRight + FMaximizeBtn->Width;
    FMinimizeBtn->Direction = true;
    FMinimizeBtn->Top = Top;
    FModulCB->RelRight = FMinimizeBtn->RelRight + FMinimizeBtn->Width + 10;
    FModulCB->Top = Top;
    FFirmaCB->ActiveLabel = FLunaCB->ActiveLabel = QStringLiteral("?");
    // Without the text module the labels stay empty, so the bar can be built before the texts are
    // there.
    if (MLCtrl32) {
        FFirmaCB->InactiveLabel = Narrow ? QStringLiteral("F:") : MLCtrl32->mlFirma->Text();
        FLunaCB->InactiveLabel = Narrow ? QStringLiteral("LL:") : MLCtrl32->mlLunaLucru->Text();
    }
    FActiveTitleColor = clMenuTracking;
    FInactiveTitleColor = clInactiveTitleBar;
    SetScaled(false);
    Botoane = std::make_unique<TVelmButtonList>();
    MainSlice = std::make_unique<TBitmap>();
    MenuOrigItems = std::make_unique<TStringList>();
}

void TVelmMainWnd::AfterConstruction()
{
    TForm::AfterConstruction();
}

// The limits for the children are provisional, taken from the whole window; DoCreate, WMSize and
// GetChildrenLeft refine them. The margin drops to 1 here, which matches the one-pixel frame that
// WMNCCalcSize leaves around the client area.
void TVelmMainWnd::Loaded()
{
    TForm::Loaded();
    FMinTopChild = 0;
    FMinLeftChild = 0;
    FMaxRightChild = Width();
    FMaxBottomChild = Height();
    FMarginWidth = 1;
    FTitleBarHeight = MainTitleBarHeight;
}

void TVelmMainWnd::DoCreate()
{
    // what the original's constructor does once the resource is read, before OnCreate
    if (FKind == mDate || FKind == mRetail) {
        FModulCB->FLabel = MLCtrl32 ? MLCtrl32->mlDate->Text() : QString();
        FModulCB->FLabelSpre = MLCtrl32 ? MLCtrl32->mlSpreListe->Text() : QString();
    } else if (FKind == mListe) {
        FModulCB->FLabel = MLCtrl32 ? MLCtrl32->mlListe->Text() : QString();
        FModulCB->FLabelSpre = MLCtrl32 ? MLCtrl32->mlSpreDate->Text() : QString();
    }
    PrimaData = true;
    SetDoubleBuffered(true);
    // Owned by the application and not by this window, so the window's destructor does not free
    // it. Its tag of -1 tells it from actions with a real number.
    NullAction = new TAction(Application);
    NullAction->Tag = -1;
    NullAction->SetCaption(QStringLiteral("...?..."));
    NullAction->OnExecute = [this](TObject *S) { NothingExecute(S); };
    MenuTreeHolder = nullptr;
    // Needs FKind as read from the resource, because the colours chosen in the constructor were
    // those of the kind the window had before that.
    SetSiglaImage();
    // InitVariables sets the panel and button pointers to null, so they must be filled in after
    // this point; anything assigned earlier is lost.
    InitVariables();
    if (PSpeedBtns)
        FMinTopChild = PSpeedBtns->Top() + PSpeedBtns->Height();
    // When the menu tree stands in this window it takes the left side, so its right edge is the
    // limit for the children. Otherwise the left button panel gives the limit, if there is one.
    if (MenuTreeHolder && MenuTreeHolder->PMenuTree->Parent() == this)
        FMinLeftChild = MenuTreeHolder->PMenuTree->Left() + MenuTreeHolder->PMenuTree->Width();
    else if (PSpeedLeftBtns)
        FMinLeftChild = PSpeedLeftBtns->Width();
    // Files beside the executable switch these modes on by their mere presence, and only a window
    // of kind mDate looks for them.
    if (FKind == mDate) {
        TestareMode = FileExistsInExeDir(QStringLiteral("Testare.dat"), false);
        GenerareMode = FileExistsInExeDir(QStringLiteral("Generare.dat"), false);
        if (TestareMode) {
            // A string list applies dupIgnore to sorted lists, so both settings are needed for a
            // repeated line to be stored once.
            for (auto *L : {&TestScriptLines, &TestScriptForms}) {
                *L = std::make_unique<TStringList>();
                (*L)->SetSorted(true);
                (*L)->Duplicates = dupIgnore;
            }
        }
    }
    if (OptObj)
        OptObj->Shadows = !TouchScreenMode;
    if (PSuplimTest)
        PSuplimTest->SetVisible(TestareMode);
    // Called last, so that an OnCreate handler finds the design, the variables and the modes
    // already set.
    TForm::DoCreate();
}

// Writes the pending audit rows while the rest of the window still exists, then takes down the
// title bar, the hook, the button list and the menu tree. Later steps count on pointers cleared by
// earlier ones.
TVelmMainWnd::~TVelmMainWnd()
{
    FlushModifRows();
    MenuOrigItems.reset();
    // An exception leaving a destructor ends the program, so errors are swallowed here.
    // std::exchange clears each field before its object is deleted, so code reached during the
    // deletion finds null and not a dying object.
    try {
        if (FPrevGraf)
            std::exchange(FPrevGraf, nullptr)->Free();
        MainSlice.reset();
        delete std::exchange(FFirmaCB, nullptr);
        delete std::exchange(FLunaCB, nullptr);
        delete std::exchange(FModulCB, nullptr);
        delete std::exchange(FLunaNextCB, nullptr);
        delete std::exchange(FLunaPrevCB, nullptr);
        delete std::exchange(FMinimizeBtn, nullptr);
        delete std::exchange(FMaximizeBtn, nullptr);
        delete std::exchange(FCloseBtn, nullptr);
        RemoveMainWndShortcuts(this);
    } catch (...) {
    }
    Botoane.reset();
    // The tree's state is saved under the current module while its nodes still exist. A failure is
    // traced and the destruction goes on.
    if (MenuTreeHolder) {
        try {
            MenuTreeHolder->SaveTree(CurrentModule, FKind == mListe);
        } catch (Exception &E) {
            TraceMessage(QStringLiteral("The menu tree's state was not saved: "), E.Message);
        }
        // The callback captures this window, so it is dropped first. The panel then goes back to
        // its holder, so that it is no longer a child of this window when the holder is freed.
        MenuTreeHolder->OnMakeTree = nullptr;
        MenuTreeHolder->PMenuTree->SetParent(MenuTreeHolder);
        std::exchange(MenuTreeHolder, nullptr)->Free();
    }
}

// Clears pointers to components that are being removed, whoever frees them. A new field that
// points to a component which can be freed elsewhere needs a line here too.
void TVelmMainWnd::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // The destructor resets Botoane before it frees the menu tree, so a removal notice can arrive
    // when the list is already gone.
    if (Botoane)
        Botoane->Forget(AComponent);
    if (AComponent == NullAction)
        NullAction = nullptr;
    if (AComponent == ExpiredPanel)
        ExpiredPanel = nullptr;
    if (AComponent == MenuTreeHolder)
        MenuTreeHolder = nullptr;
    if (AComponent == FPrevGraf)
        FPrevGraf = nullptr;
    if (AComponent == FExpGraf)
        FExpGraf = nullptr;
    if (AComponent == FResizeCursor)
        FResizeCursor = nullptr;
}

// Created on first use and owned by the application. FreeNotification makes the application's
// deletion of it reach Notification, which clears the field so that the next call builds a new
// one.
TFrmChartPrintPreview *TVelmMainWnd::GetPrevGraf()
{
    if (!FPrevGraf) {
        FPrevGraf = New<TFrmChartPrintPreview>(Application);
        FPrevGraf->FreeNotification(this);
    }
    return FPrevGraf;
}

// Works like GetPrevGraf: created on demand, and forgotten in Notification when its owner frees
// it.
TFrmChartExport *TVelmMainWnd::GetExpGraf()
{
    if (!FExpGraf) {
        FExpGraf = New<TFrmChartExport>(Application);
        FExpGraf->FreeNotification(this);
    }
    return FExpGraf;
}

void TVelmMainWnd::InitVariables()
{
    FBMenu = nullptr;
    FSplit = nullptr;
    FMenuTabCtrl = nullptr;
    LabelUsers = LabelClaim = LabelDepasire = nullptr;
    BTouchScreen = nullptr;
    BProt = nullptr;
    PInfo = PQuickBtns = PSpeedBtns = PSuplimTest = nullptr;
    PSpeedLeftBtns = nullptr;
    SearchAction = nullptr;
    BSearchAction = nullptr;
    PStatusBar = nullptr;
    StatusPanelHeight = 0;
}

// Setting the same kind again does nothing. A change marks the module switch for redrawing and
// also repaints the client area, whose background depends on the kind; the texts and colours of
// the bar are not reloaded here.
void TVelmMainWnd::SetKind(TVelmModuleKind Value)
{
    if (Value == FKind)
        return;
    FKind = Value;
    SwitchModul();
    Invalidate();
}

// ---- frame painting ---------------------------------------------------------------------------------

QRect TVelmMainWnd::PendingFrameRect() const
{
    QRect R;
    const int W = Width();
    // Places an element from the window's current width and not from its stored WindowWidth, which
    // is refreshed only when it is drawn.
    auto sys = [&](const TVelmTitleBarArrow *E, int Extra = 0) {
        return ::Rect(W - E->RelRight - E->Width - Extra, E->Top, W - E->RelRight, E->Top + E->Height);
    };
    if (FWhatToNCPaint & ncpFirma) R |= FFirmaCB->Rect();
    if (FWhatToNCPaint & ncpLuna) R |= FLunaCB->Rect();
    if (FWhatToNCPaint & ncpLunaPrev) R |= FLunaPrevCB->Rect();
    if (FWhatToNCPaint & ncpLunaNext) R |= FLunaNextCB->Rect();
    // The extra width covers the left half painted by DrawFix; without it a change of module would
    // leave the old text there.
    if (FWhatToNCPaint & ncpModul) R |= sys(FModulCB, FModulCB->Width);
    if (FWhatToNCPaint & ncpExit) R |= sys(FCloseBtn);
    if (FWhatToNCPaint & ncpMin) R |= sys(FMinimizeBtn);
    if (FWhatToNCPaint & ncpMax) R |= sys(FMaximizeBtn);
    return R;
}

void TVelmMainWnd::DrawFrame()
{
    // Has two uses. With a painter set by WMNCPaint it draws at once; without one it asks the
    // toolkit for a repaint and returns, and the marks in FWhatToNCPaint stay until that paint
    // comes.
    if (FNCPainter) {
        TCanvas C(FNCPainter);
        DrawTitleBar(&C);
        if (FWhatToNCPaint & ncpAll)
            DrawMargins(&C, -1);
        return;
    }
    // only the changed elements, unless the whole bar is due
    if (FWhatToNCPaint & ncpAll)
        Widget()->update(QRegion(0, 0, Width(), Height()) - QRegion(QRect(ClientOffset(), ClientRect().size())));
    else
        Widget()->update(PendingFrameRect());
}

// The message carries the painter in WParam, and without one nothing is drawn. The painter is
// valid for this call only, so it is kept in FNCPainter no longer than DrawFrame runs.
void TVelmMainWnd::WMNCPaint(TMessage &Message)
{
    auto *P = reinterpret_cast<QPainter *>(Message.WParam);
    if (!P)
        return;
    if (WindowState() == wsMinimized) {
        MessageBeep(0);
        return;
    }
    FActive = Active();
    // a paint the toolkit asked for on its own (an expose) covers more than the changed elements
    if (!(FWhatToNCPaint & ncpAll)) {
        const QRegion Due = P->paintEngine() ? P->paintEngine()->systemClip() : QRegion();
        // If only the company field is marked but a window above has just been moved away, the
        // area due is larger than that field. Painting the field alone would leave the rest of the
        // uncovered bar stale, so everything is drawn. An unknown clip is treated the same way.
        if (Due.isEmpty() || !QRegion(PendingFrameRect()).contains(Due.boundingRect()))
            FWhatToNCPaint = ncpAll;
    }
    FNCPainter = P;
    try {
        DrawFrame();
    } catch (...) {
        // A painter left behind would make the next DrawFrame draw on an object that no longer
        // exists.
        FNCPainter = nullptr;
        throw;
    }
    FNCPainter = nullptr;
}

// Draws the marked elements, or with ncpAll the background, logo pictures and all elements the
// kind shows. Which elements are shown is decided by FKind here and must agree with the tests in
// WMNCHitTest.
void TVelmMainWnd::DrawTitleBar(TCanvas *Canvas)
{
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Brush()->SetColor(BckColor);
    Canvas->Pen()->SetColor(BckColor);
    const bool All = FWhatToNCPaint & ncpAll;
    const int W = Width();
    if (All) {
        Canvas->Brush()->SetStyle(bsSolid);
        const QRect R(0, 0, W, Height());
        const int M = FMarginWidth;
        const QRect T = ::Rect(M, M, W - M, M + FTitleBarHeight);
        Canvas->FillRect(T);
        Canvas->Pen()->SetColor(LightenColor(BckColor, 20));
        Canvas->MoveTo(T.left(), M);
        Canvas->LineTo(T.left() + T.width(), M);
        if (FSiglaVelmImgL)
            Canvas->Draw(SiglaPozition, M, FSiglaVelmImgL);
        // The right logo picture starts 5 pixels after the next-month button, and the middle
        // picture is repeated from its end towards the window's right edge. A wider field on the
        // left therefore moves both.
        const int RX = FLunaNextCB->Rect().left() + FLunaNextCB->Rect().width() + 5;
        const int RW = FSiglaVelmImgR ? FSiglaVelmImgR->Width() : 0;
        if (FSiglaVelmImgR)
            Canvas->Draw(RX, M, FSiglaVelmImgR);
        if (FSiglaVelmImgM && FSiglaVelmImgM->Width() > 0) {
            int x = RX + RW;
            int rest = R.width() - x;
            while (RW < rest) {
                Canvas->Draw(x, M, FSiglaVelmImgM);
                x += FSiglaVelmImgM->Width();
                rest -= FSiglaVelmImgM->Width();
            }
            Canvas->Draw(x, M, FSiglaVelmImgM);
        }
        Canvas->Pen()->SetColor(DarkenColor(BckColor, 10));
        Canvas->MoveTo(T.left(), T.top() + T.height() - 1);
        Canvas->LineTo(T.left() + T.width(), T.top() + T.height() - 1);
        Canvas->Pen()->SetColor(BckColor);
    }
    // A single element is painted over its old picture, so its rectangle is cleared first; with
    // ncpAll the bar has just been filled. An element the kind does not show is cleared but not
    // drawn.
    auto combo = [&](TVelmTitleBarCombo *E, uint16_t Bit, bool Shown) {
        E->TitleDisabled = !FActive;
        if (!(All || (FWhatToNCPaint & Bit)))
            return;
        Canvas->Brush()->SetColor(BckColor);
        if (!All) {
            Canvas->Brush()->SetStyle(bsSolid);
            Canvas->FillRect(E->Rect());
        }
        if (Shown)
            E->Draw(Canvas);
    };
    combo(FFirmaCB, ncpFirma, FKind != mDocument && FKind != mService);
    const bool Months = FKind == mDate || FKind == mListe;
    combo(FLunaCB, ncpLuna, Months);
    for (auto [E, Bit] : {std::pair{FLunaPrevCB, ncpLunaPrev}, std::pair{FLunaNextCB, ncpLunaNext}})
        if (All || (FWhatToNCPaint & Bit)) {
            Canvas->Brush()->SetColor(BckColor);
            E->TitleDisabled = !FActive;
            if (Months)
                E->Draw(Canvas);
        }
    // Document windows have no minimise and maximise buttons, so the switch moves up against the
    // close button: with RelRight 5 and Width 40 for close it becomes 55.
    if (FKind == mDocument)
        FModulCB->RelRight = FCloseBtn->RelRight + FCloseBtn->Width + 10;
    if (All || (FWhatToNCPaint & ncpModul)) {
        FModulCB->TitleDisabled = !FActive;
        Canvas->Brush()->SetColor(BckColor);
        FModulCB->Enabled = FActive;
        FModulCB->WindowWidth = W;
        if (Months)
            FModulCB->Draw(Canvas);
    }
    if (FKind != mDocument && FKind != mListe)
        for (auto [E, Bit] : {std::pair{FMinimizeBtn, ncpMin}, std::pair{FMaximizeBtn, ncpMax}})
            if (All || (FWhatToNCPaint & Bit)) {
                E->WindowWidth = W;
                E->TitleDisabled = !FActive;
                E->Draw(Canvas);
            }
    if (All || (FWhatToNCPaint & ncpExit)) {
        Canvas->Brush()->SetColor(BckColor);
        FCloseBtn->Enabled = FActive;
        FCloseBtn->WindowWidth = W;
        FCloseBtn->Draw(Canvas);
    }
    // The default is a full paint, so a paint nobody prepared for is complete. Code that wants
    // less sets its bit and clears ncpAll, as SetFirma does.
    FWhatToNCPaint = ncpAll;
}

// Paints the frame as four strips around client area and title bar. A client of 998 by 657 with
// margin 1 and bar 41 gives a frame of 1000 by 700. A colour of -1 stands for the window's own
// margin colour, or black when none is set.
void TVelmMainWnd::DrawMargins(TCanvas *Canvas, TColor Color)
{
    const QRect R = ClientRect();
    const int M = FMarginWidth;
    const int W = R.width() + 2 * M;
    const int B = R.height() + 2 * M + FTitleBarHeight;
    if (Color == TColor(-1))
        Color = FMarginColor.isEmpty() ? 0 : FMarginColor.first();
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(::Rect(0, 0, W, M));
    Canvas->FillRect(::Rect(0, 0, M, B));
    Canvas->FillRect(::Rect(0, B - M, W, B));
    Canvas->FillRect(::Rect(W - M, 0, W, B));
}

// Results are in screen coordinates, ready to compare with the mouse position in hit messages. The
// left group moves with the window's left edge; the right group is counted back from the right
// edge, so it follows a resize.
QRect TVelmMainWnd::GetItemBoundRect(TItemBoundRect Index) const
{
    const int M = FMarginWidth;
    const QRect T = ::Rect(Left() + M, Top() + M, Left() + Width() - M, Top() + M + FTitleBarHeight);
    auto moved = [&](const QRect &E) { return QRect(T.left() + E.left(), T.top() + E.top(), E.width(), E.height()); };
    auto sys = [&](const TVelmTitleBarArrow *E) { return E->BoundingRect().translated(Left() + Width(), Top()); };
    switch (Index) {
    case ibrTitleBar: return T;
    case ibrFirma: return moved(FFirmaCB->Rect());
    case ibrLuna: return moved(FLunaCB->Rect());
    case ibrLunaPrev: return moved(FLunaPrevCB->Rect());
    case ibrLunaNext: return moved(FLunaNextCB->Rect());
    case ibrMin: return sys(FMinimizeBtn);
    case ibrMax: return sys(FMaximizeBtn);
    case ibrExit: return sys(FCloseBtn);
    case ibrModul: return sys(FModulCB);
    }
    return {};
}

// An index that is not a combo leaves Result as the caller passed it, so it should be given a
// sensible value beforehand.
void TVelmMainWnd::GetComboRect(int Index, QRect &Result) const
{
    switch (Index) {
    case ctFirma: Result = GetItemBoundRect(ibrFirma); break;
    case ctLuna: Result = GetItemBoundRect(ibrLuna); break;
    case ctLunaPrev: Result = GetItemBoundRect(ibrLunaPrev); break;
    case ctLunaNext: Result = GetItemBoundRect(ibrLunaNext); break;
    case ctModul: Result = GetItemBoundRect(ibrModul); break;
    default: break;
    }
}

// ---- messages ---------------------------------------------------------------------------------------

void TVelmMainWnd::WndProc(TMessage &Message)
{
    // Once destruction has begun the title-bar elements may already be deleted, so messages go
    // straight to the inherited handler.
    if (HasState(csDestroying)) {
        TForm::WndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_NCHITTEST:
        if (LOWORD(Message.LParam) < FMarginWidth || HIWORD(Message.LParam) < FMarginWidth) {
            Message.Result = HTTRANSPARENT;
            return;
        }
        break;
    case WM_SETCURSOR:
        // The high word of this message's LParam is the mouse message that caused it, so a button
        // press can be seen here even when a dialog has this window disabled.
        if (HIWORD(Message.LParam) == WM_RBUTTONDOWN) {
            // With the mode off, a right press ends here and does not reach WMSetCursor.
            if (!RightClickMode)
                return;
            TCustomForm *A = Screen ? Screen->ActiveForm() : nullptr;
            if (A && (A->ClassName() == QLatin1String("TMessageForm") || A->ClassName() == QLatin1String("TVelmMessageForm"))) {
                // A right press outside an open message box answers it as Enter would. The key is
                // posted, not sent, so the box handles it after this message is finished.
                PostMessage(A->Handle(), WM_KEYDOWN, VK_RETURN, 0);
                Message.Result = -1;
                return;
            }
            if (A && A->ClassName() == QLatin1String("TVelmListDialogFrm")) {
                PostMessage(A->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
                Message.Result = -1;
                return;
            }
        } else if (HIWORD(Message.LParam) == WM_LBUTTONDOWN) {
            TCustomForm *A = Screen ? Screen->ActiveForm() : nullptr;
            // A press outside an open list dialog closes it as Esc would; here the left button
            // does the same as the right one above.
            if (A && A->ClassName() == QLatin1String("TVelmListDialogFrm")) {
                PostMessage(A->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
                Message.Result = -1;
                return;
            }
        }
        break;
    case WM_HSCROLL:
        // The scroll is carried out first and the menu tabs are repainted afterwards, so that they
        // show the new position.
        TForm::WndProc(Message);
        if (FMenuTabCtrl)
            FMenuTabCtrl->Invalidate();
        return;
    default:
        break;
    }
    TForm::WndProc(Message);
}

void TVelmMainWnd::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case WM_SETTINGCHANGE:
        TForm::Dispatch(Message);
        if (Message.WParam == 47) {   // the work area changed
            TMinMaxInfo Info;
            Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&Info));
            NCRepaint();
        }
        break;
    default: TForm::Dispatch(Message); break;
    }
}

// Tells the window system what is left for the client: one pixel less on each side and the title
// bar less at the top. A window of 1000 by 700 with a bar of 41 keeps 998 by 657.
void TVelmMainWnd::WMNCCalcSize(TMessage &Message)
{
    Message.Result = 0;
    if (WindowState() == wsMinimized) {
        MessageBeep(0);
        return;
    }
    if (auto *P = reinterpret_cast<TNCCalcSizeParams *>(Message.LParam))
        P->rgrc[0].adjust(1, FTitleBarHeight + 1, -1, -1);
}

// Updates one element's hot state and marks it for redrawing only when the state changes, so
// moving within an element costs nothing. Result is written only on a hit. Callers must test the
// other elements even after a hit, because that is how the one the mouse has left goes cold.
bool TVelmMainWnd::TestElement(bool &Hot, TItemBoundRect Ibr, LRESULT Code, uint16_t Bit, const QPoint &P, LRESULT &Result)
{
    const bool Was = Hot;
    Hot = false;
    if (GetItemBoundRect(Ibr).contains(P)) {
        Result = Code;
        Hot = true;
    }
    if (Hot != Was) {
        FWhatToNCPaint |= Bit;
        FWhatToNCPaint &= ~ncpAll;
    }
    return Hot;
}

// Answers which part of the window lies under the mouse: first a standard sizing frame, then the
// elements of the title bar with their own codes. WMSetCursor acts on these codes later.
void TVelmMainWnd::WMNCHitTest(TMessage &Message)
{
    // as the window system answers for a sizeable window: its frame band, the caption above the client
    const QPoint P(int16_t(LOWORD(Message.LParam)), int16_t(HIWORD(Message.LParam)));
    const QPoint W(P.x() - Left(), P.y() - Top());
    LRESULT R = HTNOWHERE;
    if (QRect(0, 0, Width(), Height()).contains(W)) {
        const bool left = W.x() < SizeEdge, right = W.x() >= Width() - SizeEdge, top = W.y() < SizeEdge,
                   bottom = W.y() >= Height() - SizeEdge;
        // A corner reaches twice as far along an edge as the edge is thick, which makes it easier
        // to catch. At x = 6, y = 2 the answer is HTTOPLEFT; at x = 20, y = 2 it is HTTOP.
        const bool nl = W.x() < 2 * SizeEdge, nr = W.x() >= Width() - 2 * SizeEdge, nt = W.y() < 2 * SizeEdge,
                   nb = W.y() >= Height() - 2 * SizeEdge;
        if ((top && nl) || (left && nt)) R = HTTOPLEFT;
        else if ((top && nr) || (right && nt)) R = HTTOPRIGHT;
        else if ((bottom && nl) || (left && nb)) R = HTBOTTOMLEFT;
        else if ((bottom && nr) || (right && nb)) R = HTBOTTOMRIGHT;
        else if (left) R = HTLEFT;
        else if (right) R = HTRIGHT;
        else if (top) R = HTTOP;
        else if (bottom) R = HTBOTTOM;
        else if (QRect(ClientOffset(), ClientRect().size()).contains(W)) R = HTCLIENT;
        else R = W.y() < ClientOffset().y() ? HTCAPTION : HTBORDER;
    }
    Message.Result = R;
    if (WindowState() == wsMinimized) {
        if (R != HTNOWHERE)   // a minimised window is its icon, moved by its whole face
            Message.Result = HTCAPTION;
        return;
    }
    const QRect T = GetItemBoundRect(ibrTitleBar);
    // In translation editing the logo gets its own code, and a right press on it opens the
    // translation of the window's own texts in WMSetCursor.
    if (TranslationEditMode) {
        const int LW = FSiglaVelmImgL ? FSiglaVelmImgL->Width() : 0;
        if (QRect(T.left(), T.top(), LW, T.height()).contains(P)) {
            Message.Result = htTraducere;
            return;
        }
    }
    const bool Maxed = WindowState() == wsMaximized;
    if (T.contains(P)) {
        Message.Result = HTCAPTION;
        LRESULT &Res = Message.Result;
        // The close button is tested before any test of kind or activity, so it reacts in each
        // kind and also in a window that is not active.
        TestElement(FCloseBtn->FActive, ibrExit, htExit, ncpExit, P, Res);
        if (FKind == mDocument)
            return;
        if (FKind != mListe) {
            TestElement(FMinimizeBtn->FActive, ibrMin, htMin, ncpMin, P, Res);
            TestElement(FMaximizeBtn->FActive, ibrMax, htMax, ncpMax, P, Res);
        }
        // An inactive window stops here, so its company, month and module fields neither light up
        // nor return their codes.
        if (!Active())
            return;
        if (FKind != mService) {
            TestElement(FFirmaCB->FActive, ibrFirma, htFirma, ncpFirma, P, Res);
            TestElement(FLunaCB->FActive, ibrLuna, htLuna, ncpLuna, P, Res);
            TestElement(FLunaNextCB->FActive, ibrLunaNext, htLunaNext, ncpLunaNext, P, Res);
            TestElement(FLunaPrevCB->FActive, ibrLunaPrev, htLunaPrev, ncpLunaPrev, P, Res);
        }
        TestElement(FModulCB->FActive, ibrModul, htModul, ncpModul, P, Res);
        return;
    }
    // The left and right edges do not size the window, and neither do the top and bottom edges of
    // a maximised one. The corner codes pass through unchanged.
    if (R == HTTOP && Maxed)
        Message.Result = HTCLIENT;
    else if ((R == HTBOTTOM && Maxed) || R == HTLEFT || R == HTRIGHT)
        Message.Result = HTBORDER;
}

// Handles clicks on the title bar. A press over an element arms LBUTTONDOWN and the release over
// an element acts, so the element under the release decides what happens.
void TVelmMainWnd::WMSetCursor(TMessage &Message)
{
    const LRESULT Hit = LRESULT(int16_t(LOWORD(Message.LParam)));
    const UINT Mouse = HIWORD(Message.LParam);
    // The message also arrives when the mouse is over a child control; WParam then names that
    // child, and its clicks must not count as clicks on the bar.
    const bool Mine = Message.WParam == reinterpret_cast<WPARAM>(Handle());
    if (TranslationEditMode && Mouse == WM_RBUTTONDOWN) {
        if (Mine && Active() && Hit == htTraducere)
            EditObjectTranslation(this);
    } else if (Mouse == WM_LBUTTONDOWN) {
        // The elements are recognised by a range of codes. The code of a new element has to lie
        // between htFirma and htModul, or its press will not be armed.
        LBUTTONDOWN = Mine && Active() && Hit >= htFirma && Hit <= htModul;
    } else if (Mouse == WM_LBUTTONUP && Mine && LBUTTONDOWN && !WMSetCursorInProgress) {
        // A handler may open a dialog that handles messages itself. The flag keeps a second click
        // from blocking the interface again, which would record the already disabled controls as
        // disabled and leave them so.
        WMSetCursorInProgress = true;
        BlockInterface(true);
        // Unblocks the interface when the scope ends, also when a handler throws. It is declared
        // right after the block, so nothing can fail between the two.
        struct TDone {
            TVelmMainWnd *W;
            ~TDone()
            {
                W->WMSetCursorInProgress = false;
                W->BlockInterface(false);
            }
        } Done{this};
        auto fire = [&](TComboType T) {
            if (OnClickCombo)
                OnClickCombo(this, T);
        };
        switch (Hit) {
        case htFirma: fire(ctFirma); break;
        case htLuna: fire(ctLuna); break;
        case htLunaPrev: fire(ctLunaPrev); break;
        case htLunaNext: fire(ctLunaNext); break;
        case htModul: fire(ctModul); break;
        case htExit:
            // This window class closes its child forms before it closes itself.
            if (ClassName() == QLatin1String("TVLListeDoc"))
                CloseAllChildren();
            Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case htMin: Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
        case htMax: Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0); break;
        default: break;
        }
    }
    // Any release of the left button disarms, also one outside this window, so a press that was
    // dragged away cannot be completed by a later release.
    if (Mouse == WM_LBUTTONUP)
        LBUTTONDOWN = false;
    DefaultHandler(Message);
}

// A double click on the plain caption switches between maximised and normal; the elements have
// their own codes and go to the inherited handler. An owner that is itself a main window is moved
// to the same left edge.
void TVelmMainWnd::WMNCLButtonDblClk(TMessage &Message)
{
    if (LRESULT(Message.WParam) != HTCAPTION) {
        TForm::WMNCLButtonDblClk(Message);
        return;
    }
    SetWindowState(WindowState() == wsMaximized ? wsNormal : wsMaximized);
    if (auto *O = dynamic_cast<TVelmMainWnd *>(Owner()); O && O->Left() != Left())
        O->SetLeft(Left());
}

void TVelmMainWnd::WMGetMinMaxInfo(TMessage &Message)
{
    Message.Result = 0;
    auto *Info = reinterpret_cast<TMinMaxInfo *>(Message.LParam);
    if (!Info)
        return;
    // Without a screen object a size of 1024 by 768 is assumed. The maximised window always starts
    // at 0,0, so its size is the work area's right and bottom edge and not its width and height.
    const int WR = Screen ? Screen->WorkAreaLeft() + Screen->WorkAreaWidth() : 1024;
    const int WB = Screen ? Screen->WorkAreaTop() + Screen->WorkAreaHeight() : 768;
    Info->ptMaxSize = QPoint(WR, WB);
    Info->ptMaxPosition = QPoint(0, 0);
    const QRect MB = FModulCB->BoundingRect();
    Info->ptMinTrackSize = QPoint(2 * FMarginWidth + (MB.left() + MB.width()) + GapBetweenCombos + FMinimizeBtn->RelRight +
                                      FMinimizeBtn->Width,
                                  2 * FMarginWidth + FTitleBarHeight);
}

// Reacts to each move or resize: it carries the main window along with the lists' window,
// maximises a window dragged above the screen, and repaints the frame.
void TVelmMainWnd::BoundsChanged()
{
    TForm::BoundsChanged();
    // the lists' window moves and sizes the application's main window with it
    if (FKind == mListe && Widget()->isVisible() && FActive && Application && Application->MainForm() &&
        Application->MainForm() != this) {
        TCustomForm *M = Application->MainForm();
        // The main window is moved only when its bounds differ, so equal bounds start no further
        // round of changes.
        if (M->Width() != Width() || M->Height() != Height() || M->Left() != Left() || M->Top() != Top())
            M->SetBounds(Left(), Top(), Width(), Height());
    }
    // dragged above the screen: the window takes the whole work area instead
    if (Top() < 0 && Widget()->isVisible() && WindowState() != wsMaximized) {
        SetWindowState(wsMaximized);
        return;
    }
    // Bounds can change while the elements do not exist yet, and a frame repaint would use them.
    // The close button stands for the whole set.
    if (FCloseBtn)
        NCRepaint();
}

void TVelmMainWnd::WMSize(TMessage &Message)
{
    TForm::WMSize(Message);
    FMaxRightChild = ClientWidth();
    FMaxBottomChild = ClientHeight();
}

// Switches the recorded buttons along with the window. On disabling, each button's state is noted
// before it is switched off; on enabling, that state comes back, so a button that was off before
// stays off.
void TVelmMainWnd::WMEnable(TMessage &Message)
{
    if (!Botoane || Botoane->Count() == 0 || SkipBotoane)
        return;
    for (int i = 0; i < Botoane->Count(); ++i) {
        TButton *B = Botoane->GetButton(i);
        if (!B)
            continue;
        if (Message.WParam) {
            B->SetEnabled(Botoane->GetEnabled(i));
        } else {
            Botoane->SetEnabled(i, B->Enabled());
            B->SetEnabled(false);
        }
    }
    TForm::WMEnable(Message);
}

// A mouse move in the client area means the pointer has left the title bar, so the close button
// and the module switch are set cold here. Hit testing would not do it, since it tests the
// elements only while the pointer is on the bar.
void TVelmMainWnd::WMMouseMove(TMessage &Message)
{
    for (auto [E, Bit] : {std::pair<TVelmTitleBarArrow *, uint16_t>{FCloseBtn, ncpExit}, {FModulCB, ncpModul}})
        if (E->FActive) {
            E->FActive = false;
            FWhatToNCPaint = uint16_t((FWhatToNCPaint | Bit) & ~ncpAll);
            NCRepaint();
        }
    if (FResizeCursor) {
        // from the press to the mouse; a control has no negative size, so a band dragged up or left
        // starts at the mouse instead
        const QPoint P(Message.XPos(), Message.YPos()), O = FResizeCursor->OldPoint;
        FResizeCursor->SetBoundsRect(::Rect(std::min(O.x(), P.x()), std::min(O.y(), P.y()), std::max(O.x(), P.x()),
                                            std::max(O.y(), P.y())));
        FResizeCursor->Repaint();
    }
    TForm::WMMouseMove(Message);
}

// The text colours and the elements that react depend on FActive, so the whole frame is marked,
// not single fields.
void TVelmMainWnd::Activate()
{
    TForm::Activate();
    FActive = true;
    FWhatToNCPaint = ncpAll;
    DrawFrame();
}

void TVelmMainWnd::Deactivate()
{
    TForm::Deactivate();
    FActive = false;
    FWhatToNCPaint = ncpAll;
    DrawFrame();
}

void TVelmMainWnd::DblClick()
{
    FDblClick = true;
    TForm::DblClick();
}

void TVelmMainWnd::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The press that follows a double click is dropped entirely, inherited handling included, so a
    // double click does not start a rubber band.
    if (FDblClick) {
        FDblClick = false;
        return;
    }
    if (Button != mbRight) {
        // The rubber band belongs to a board attached through ABO_Obj and starts only while that
        // board's edit level is 0.
        FInSelect = ABO_Obj && ABO_Obj->EditLevel() == 0;
        if (FInSelect) {   // the rubber band of the attached board
            if (FResizeCursor)
                std::exchange(FResizeCursor, nullptr)->Free();
            FResizeCursor = new TVelmResizeCursor(this);
            FResizeCursor->SetParent(this);
            FResizeCursor->FABOObj = ABO_Obj;
            FResizeCursor->FIsShadow = false;
            FResizeCursor->SetColor(0);
            FResizeCursor->is3D = false;
            FResizeCursor->FShape = tsFrame;
            FResizeCursor->SetAllowResize(true);
            FResizeCursor->SetBounds(X, Y, 1, 1);
            FResizeCursor->SetDown(true);
            // The fixed corner of the band. WMMouseMove spans the rectangle between this point and
            // the mouse on each move.
            FResizeCursor->OldPoint = QPoint(X, Y);
            FResizeCursor->BringToFront();
            FResizeCursor->Repaint();
        } else {
            FResizeCursor = nullptr;
        }
    }
    TForm::MouseDown(Button, Shift, X, Y);
    FDblClick = false;
}

// The field is emptied before the selection is handed to the board, so a mouse move handled in the
// meantime no longer resizes the band. The band is freed afterwards because its bounds are the
// selection.
void TVelmMainWnd::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TForm::MouseUp(Button, Shift, X, Y);
    if (FResizeCursor) {
        TVelmResizeCursor *R = std::exchange(FResizeCursor, nullptr);
        if (ABO_Obj)
            ABO_Obj->SelectItems(R->Left(), R->Top(), R->Width(), R->Height());
        R->Free();
    }
    FInSelect = false;
}

void TVelmMainWnd::Paint()
{
    // the background first, as the window system erases before it paints
    if (PaintDC) {
        TCanvas C(PaintDC);
        PaintBackground(&C);
    }
    TForm::Paint();
}

// ---- title-bar texts, clicks, block -----------------------------------------------------------------

void TVelmMainWnd::ClickFirma()
{
    if (FFirmaCB->FActive && OnClickCombo)
        OnClickCombo(this, ctFirma);
}

void TVelmMainWnd::ClickLuna()
{
    if (FLunaCB->FActive && OnClickCombo)
        OnClickCombo(this, ctLuna);
}

void TVelmMainWnd::ClickModul()
{
    if (FModulCB->FActive && OnClickCombo)
        OnClickCombo(this, ctModul);
}

// Updates the field and writes the trace header, then asks for a repaint of this field alone. The
// header takes the month set so far, and SetLuna does not write one, so the month should be set
// first when both change.
void TVelmMainWnd::SetFirma(const QString &Firma)
{
    FFirmaCB->ActiveLabel = Firma;
    FirmaLabel = Firma;
    TraceFirmaLuna();
    FWhatToNCPaint = uint16_t((FWhatToNCPaint | ncpFirma) & ~ncpAll);
    NCRepaint();
}

void TVelmMainWnd::SetLuna(const QString &Luna)
{
    FLunaCB->ActiveLabel = Luna;
    LunaLabel = Luna;
    FWhatToNCPaint = uint16_t((FWhatToNCPaint | ncpLuna) & ~ncpAll);
    NCRepaint();
}

void TVelmMainWnd::TraceFirmaLuna() { TraceSessionHeader(FirmaLabel.toUpper(), LunaLabel.toUpper()); }

void TVelmMainWnd::SwitchModul()
{
    FWhatToNCPaint = uint16_t((FWhatToNCPaint | ncpModul) & ~ncpAll);
    NCRepaint();
}

// Blocking notes each control's state and disables it; unblocking restores the noted state. Calls
// must come in pairs and must not be nested: a second block would note "disabled" for each
// control, and the later unblock would leave them off.
void TVelmMainWnd::BlockInterface(bool Block)
{
    const std::pair<TControl *, bool *> Items[] = {
        {FMenuTabCtrl, &FMenuTabCtrlEnabled}, {PQuickBtns, &PQuickBtnsEnabled}, {PSpeedBtns, &PSpeedBtnsEnabled},
        {SearchAction, &SearchActionEnabled}, {PInfo, &PInfoEnabled},         {PStatusBar, &PStatusBarEnabled}};
    for (auto [C, Remembered] : Items) {
        if (!C)
            continue;
        if (Block) {
            *Remembered = C->Enabled();
            C->SetEnabled(false);
        } else {
            C->SetEnabled(*Remembered);
        }
    }
}

// ---- child windows ----------------------------------------------------------------------------------

int TVelmMainWnd::GetChildCount() const { return int(FChilds.size()); }

// An index outside the list gives null instead of failing, so loops that run while children close
// have to test the result.
TForm *TVelmMainWnd::GetChild(int Index) const
{
    return Index >= 0 && Index < FChilds.size() ? FChilds.at(Index) : nullptr;
}

int TVelmMainWnd::GetChildrenTop() { return PSpeedBtns ? PSpeedBtns->Top() + PSpeedBtns->Height() : 0; }
int TVelmMainWnd::GetChildrenRight() { return Width() - 5; }

int TVelmMainWnd::GetChildrenBott()
{
    // a window without a status bar gives its children its whole client height
    return PStatusBar ? PStatusBar->Top() : ClientHeight();
}

// Besides returning the left limit it updates FMinLeftChild, and FMinTopChild too when the menu
// tree or the speed buttons exist. The tree, while it stands in this window, takes precedence over
// the left button panel.
int TVelmMainWnd::GetChildrenLeft()
{
    FMinLeftChild = 0;
    if (MenuTreeHolder && MenuTreeHolder->PMenuTree->Parent() == this) {
        TPanel *P = MenuTreeHolder->PMenuTree;
        FMinTopChild = P->Top();
        FMinLeftChild = P->Left() + P->Width() + 4;
        return FMinLeftChild;
    }
    if (PSpeedBtns)
        FMinTopChild = PSpeedBtns->Top() + PSpeedBtns->Height() + 1;
    if (PSpeedLeftBtns)
        FMinLeftChild = PSpeedLeftBtns->Width() + 1;
    return FMinLeftChild;
}

QRect TVelmMainWnd::GetChildrenArea()
{
    const int T = GetChildrenTop(), L = GetChildrenLeft(), R = GetChildrenRight(), B = GetChildrenBott();
    return ::Rect(L, T, R, B);
}

// Registers a child and brings it into the children's area. A new child gets a place in the
// cascade; one already registered keeps its place and goes through the corrections below only.
void TVelmMainWnd::AddChild(TVelmTitleForm *AForm)
{
    if (!AForm)
        return;
    const QRect R = ChildrenRect();
    if (!FChilds.contains(AForm)) {
        FChilds.append(AForm);
        // The form is already in the list, so 1 is taken off for itself. As the third child with
        // none minimised it gets n = 2 and is shifted by two indents from the first place.
        const int n = ChildCount() - GetMinimizedCount() - 1;
        AForm->SetLeft(K_ChildrenLeft + R.left() + n * K_ChildrenIndent);
        AForm->SetTop(K_ChildrenLeft + R.top() + 5 + n * K_ChildrenIndent);
    }
    // A child outside the screen is moved back by one screen width. On a screen 1920 wide with
    // this window at 0, a left of 2000 becomes 80 and a left of -100 becomes 1820.
    if (Screen && (AForm->Left() < 0 || AForm->Left() > Screen->Width())) {
        if (Left() >= 0 && AForm->Left() >= 0 && Left() < Screen->Width())
            AForm->SetLeft(AForm->Left() - Screen->Width());
        else
            AForm->SetLeft(AForm->Left() + Screen->Width());
    }
    const int Bottom = R.top() + R.height();
    // A child reaching below the area is shortened. With the bottom at 700, a top of 650 leaves a
    // height of 50. A top of 750 would give -50, so the form gets a height of 100 and a top of
    // 600.
    if (AForm->Top() + AForm->Height() > Bottom) {
        AForm->SetHeight(Bottom - AForm->Top());
        if (Bottom - AForm->Top() < 0) {
            AForm->SetHeight(100);
            AForm->SetTop(Bottom - 100);
        }
    }
    AForm->BufTop = AForm->Top();
    AForm->BufLeft = AForm->Left();
    // A search form that exactly fills the area is marked as maximised, as its size alone would
    // not tell it so later.
    if (auto *Ext = dynamic_cast<TVelmSFormExt *>(AForm); Ext && AForm->Height() == R.height() && AForm->Width() == R.width())
        Ext->FMaximized = true;
}

// Called when a child goes. The list is kept with the topmost child last, so that one receives the
// focus if it is visible and enabled.
void TVelmMainWnd::RemoveChild(TForm *AForm)
{
    FChilds.removeAll(AForm);
    if (FCurrentChild == AForm)
        FCurrentChild = nullptr;
    if (FChilds.isEmpty())
        return;
    // the focus goes to the child on top
    TForm *Top = FChilds.last();
    if (Top && Top->Visible() && Top->Enabled())
        Top->SetFocus();
}

// Closes the children from the front of the list, since a closing child takes itself out and the
// next moves up. The number of rounds is fixed at the start, so a child that opens another form
// while closing cannot keep the loop going.
void TVelmMainWnd::CloseAllChildren()
{
    const int n = int(FChilds.size());
    for (int i = 0; i < n && !FChilds.isEmpty(); ++i) {
        TForm *F = FChilds.first();
        if (!F)
            continue;
        // An error in one child must not keep the others open, so it is swallowed and the child is
        // then dropped from the list below.
        try {
            F->Close();
        } catch (...) {
        }
        // a child that does not unregister itself is not closed twice
        if (!FChilds.isEmpty() && FChilds.first() == F)
            FChilds.removeFirst();
    }
    FChilds.clear();
    // Lets messages queued by the closing forms be handled before the caller goes on.
    if (Application)
        Application->ProcessMessages();
}

void TVelmMainWnd::InvalidateAllChildren()
{
    for (TForm *F : FChilds)
        if (auto *T = dynamic_cast<TVelmTitleForm *>(F))
            try {
                if (T->TitleBar())
                    T->TitleBar()->Invalidate();
            } catch (...) {
            }
    if (Application)
        Application->ProcessMessages();
}

// ---- idle -------------------------------------------------------------------------------------------

void TVelmMainWnd::CheckIdle()
{
    // A closing already under way may let the program become idle again; the flag keeps the check
    // from starting a second one.
    if (!AutoClosing)
        CheckAutoClose();
}

// Leaves the program open but unusable after the connection has expired: panels hidden, children
// blocked, a red notice shown. It can be called again, and the notice is built only once.
void TVelmMainWnd::KillInterface()
{
    for (TControl *C : std::initializer_list<TControl *>{FMenuTabCtrl, PQuickBtns, PSpeedBtns, PSpeedLeftBtns, SearchAction,
                                                          PInfo, PStatusBar})
        if (C)
            C->SetVisible(false);
    SetKind(mService);
    // SetKind has just narrowed the pending paint to the module switch, but the company, month and
    // system buttons change with the kind as well, so the whole frame is marked again.
    FWhatToNCPaint = ncpAll;
    DrawFrame();
    for (TForm *F : FChilds)
        if (auto *T = dynamic_cast<TVelmTitleForm *>(F))
            T->BlockControls();
    if (ExpiredPanel)
        return;
    ExpiredPanel = new TPanel(this);
    ExpiredPanel->SetParent(this);
    ExpiredPanel->SetBounds(0, 137, 1381, 39);
    ExpiredPanel->SetAlign(alTop);
    ExpiredPanel->SetBevelOuter(bvNone);
    ExpiredPanel->SetCaption(
        QStringLiteral("Conexiunea a expirat... Ai fost deconectat automat...Programul este inactiv...Reporneste VLE... "));
    ExpiredPanel->SetColor(0x0000FF);
    ExpiredPanel->Font()->SetColor(0xFFFFFF);
    ExpiredPanel->Font()->SetHeight(-19);
    ExpiredPanel->Font()->SetName(QStringLiteral("Tahoma"));
    ExpiredPanel->Font()->SetStyle({fsBold});
}

// Appends the pending audit rows to a script file and then empties the data set. True means
// nothing is left pending, also when there was nothing to write; false means an error was traced.
bool TVelmMainWnd::FlushModifRows()
{
    TDataSet *D = PendingModifRows;
    if (!D || !D->Active() || D->IsEmpty())
        return true;
    // each value between quotes, its own quotes doubled: the file is run as it stands
    auto q = [](const QString &S) { return u'\'' + QString(S).replace(u'\'', QStringLiteral("''")) + u'\''; };
    const QString CR(QChar(13));
    QString Text = QStringLiteral("BEGIN") + CR;
    const QString File = ExeDir() + QStringLiteral("/Mesaje/NotifyModifTable.txt");
    try {
        // The rows are read from the last to the first, so the script lists them in the reverse of
        // the data set's order.
        D->Last();
        while (!D->Bof()) {
            // The first six fields are taken by position: the person, then table, field, old
            // value, new value and explanation. The -1 between the first two fills codmaster. A
            // data set with fewer fields gives empty strings for the rest.
            QString f[6];
            for (int i = 0; i < 6; ++i)
                f[i] = i < D->FieldCount() ? D->Fields()->Fields(i)->AsString() : QString();
            Text += QStringLiteral("Insert into Pass_MODIF (datamodif,persmodif,codmaster,tablename,fieldname,oldvalue,newvalue,explic)") +
                    CR + QStringLiteral("Values (SysDate, ") + q(f[0]) + QStringLiteral(",-1,") + q(f[1]) + u',' + q(f[2]) + u',' +
                    q(f[3]) + u',' + q(f[4]) + u',' + q(f[5]) + QStringLiteral(");") + CR;
            D->Prior();
        }
        Text += QStringLiteral("Commit; END;");
        // Earlier blocks still in the file are read first and written back, so rows from a
        // previous run are not lost. Each call adds one block with its own commit.
        TStringList L;
        if (FileExists(File))
            L.LoadFromFile(File);
        L.Add(Text);
        L.SaveToFile(File);
        // written: the rows may go now
        D->First();
        while (!D->IsEmpty())
            D->Delete();
        return true;
    } catch (Exception &E) {
        TraceMessage(QStringLiteral("FlushModifRows: the pending audit rows were not written to ") + File + QStringLiteral(": "),
                     E.Message);
    } catch (std::exception &E) {
        TraceMessage(QStringLiteral("FlushModifRows: the pending audit rows were not written to ") + File + QStringLiteral(": "),
                     QString::fromLocal8Bit(E.what()));
    }
    return false;
}

// ---- design -----------------------------------------------------------------------------------------

int TVelmMainWnd::InitializareSigla()
{
    // Stays 0, which is black, when there is no image source to take a logo from.
    SysColor = 0;
    FSiglaVelmImgL = FSiglaVelmImgR = FSiglaVelmImgM = nullptr;
    if (!ImageSource)
        return 0;
    TDesignObj *Theme = ThemeOf(FKind);
    static const char *const Sets[] = {"SiglaBlack100", "SiglaWhite100", "SiglaBlack60", "SiglaWhite60", "SiglaBlack20", "SiglaWhite20"};
    const int t = Theme ? Theme->TipTitleBAR : 0;
    // A style from 1 to 5 picks its entry and other values fall back to entry 0. Style 3 gives
    // "SiglaWhite60", and the letters L, R and M then name the left, right and repeated middle
    // pictures.
    const QString Set = QLatin1String(t >= 1 && t <= 5 ? Sets[t] : Sets[0]);
    FSiglaVelmImgL = RepositoryGraphic(Set + u'L');
    FSiglaVelmImgR = RepositoryGraphic(Set + u'R');
    FSiglaVelmImgM = RepositoryGraphic(Set + u'M');
    // the colour the left logo shows in its top-left corner over the bar's background
    TBitmap Scratch;
    // At least one pixel in each direction, so that a missing logo still leaves a pixel to read;
    // SysColor is then simply the bar's colour.
    Scratch.SetSize(std::max(1, FSiglaVelmImgL ? FSiglaVelmImgL->Width() : 1), std::max(1, FSiglaVelmImgL ? FSiglaVelmImgL->Height() : 1));
    Scratch.Canvas()->Brush()->SetStyle(bsSolid);
    Scratch.Canvas()->Brush()->SetColor(BckColor);
    Scratch.Canvas()->FillRect(QRect(0, 0, Scratch.Width(), Scratch.Height()));
    if (FSiglaVelmImgL)
        Scratch.Canvas()->Draw(0, 0, FSiglaVelmImgL);
    SysColor = Scratch.Canvas()->Pixel(0, 0);
    return 0;
}

// Takes the bar's colours, fonts and logo from the theme of the current kind. BckColor must be set
// before InitializareSigla, which mixes it with the logo to get SysColor.
void TVelmMainWnd::SetSiglaImage()
{
    TDesignObj *Theme = ThemeOf(FKind);
    BckColor = Theme ? Theme->StartTabInactivColor : 0;
    // The light red bar shows that translation editing is on and overrides the theme.
    if (TranslationEditMode)
        BckColor = 0x8080FF;
    // InitializareSigla returns 0 on each path, so the margins painted from this value are black,
    // and the theme's margin colour is set to the same.
    const int r = InitializareSigla();
    if (Theme) {
        ModuleColor = Theme->ModulFontColor;
        ModuleSelColor = Theme->ModulSelFontColor;
        ModuleBold = Theme->ModulFontBold;
        FLFontName = Theme->FirmaLunaFontName;
        ModuleFontName = Theme->ModulFontName;
        FLFontSize = Theme->FirmaLunaFontSIZE;
        ModuleFontSize = Theme->ModulFontSIZE;
        FLColor = Theme->FirmaLunaFontColor;
        FLSelColor = Theme->FirmaLunaSelFontColor;
        FLBold = Theme->FirmaLunaFontBold;
        Theme->MarginColor = r;
    }
    FMarginColor = QList<TColor>(FMarginWidth + 1, r);
}

// Fits the window to the work area and passes the theme on to the panels, labels and menu that
// exist; a control that is null is skipped. A kind without a theme gets its size and logo, and the
// rest is left as it was.
void TVelmMainWnd::ApplyDesign()
{
    if (Screen) {
        SetHeight(Screen->WorkAreaHeight());
        SetWidth(Screen->WorkAreaWidth());
    }
    // Remembers the height the status bar had when the design was first applied; later calls keep
    // that first value.
    if (StatusPanelHeight == 0 && PStatusBar)
        StatusPanelHeight = PStatusBar->Height();
    SetSiglaImage();
    TDesignObj *Theme = ThemeOf(FKind);
    if (!Theme)
        return;
    if (LabelUsers)
        LabelUsers->Font()->SetColor(Theme->LUsersFontColor);
    if (LabelDepasire)
        LabelDepasire->Font()->SetColor(Theme->LUsersFontColor);
    if (LabelClaim)
        LabelClaim->Font()->SetColor(Theme->ClaimModuleFontColor);
    if (PQuickBtns) {
        PQuickBtns->Font()->SetColor(Theme->BaraMenuFontColor);
        PQuickBtns->Font()->SetSize(Theme->BaraMenuFontSIZE);
        PQuickBtns->Font()->SetName(Theme->BaraMenuFontName);
        RecolorButtonPanel(PQuickBtns, Theme->BaraColor, Theme->ButoaneBaraColor, -1, -1, -1);
        PQuickBtns->Font()->SetStyle(Theme->BaraMenuFontBold == 1 ? TFontStyles{fsBold} : TFontStyles{});
    }
    if (PSpeedBtns)
        RecolorButtonPanel(PSpeedBtns, Theme->StartBkColor, Theme->StartBkColor, Theme->MainMenuSelFontColor,
                           Theme->MainMenuSelFontColor, 0);
    if (SearchAction) {
        SearchAction->SetColor(LightenColor(Theme->StartBkColor, 20));
        SearchAction->Font()->SetColor(Theme->BaraMenuFontColor);
        SearchAction->Font()->SetSize(Theme->BaraMenuFontSIZE);
        SearchAction->Font()->SetName(Theme->BaraMenuFontName);
        SearchAction->Font()->SetStyle(Theme->BaraMenuFontBold == 1 ? TFontStyles{fsBold} : TFontStyles{});
    }
    if (PInfo)
        RecolorButtonPanel(PInfo, Theme->StartBkColor, Theme->StartBkColor, Theme->UserFColor, -1, -1);
    if (PStatusBar) {
        const TColor c = DarkenColor(Theme->EndBkColor, 10);
        RecolorButtonPanel(PStatusBar, c, c, Theme->SubunitFColor, -1, -1);
    }
    if (Application)
        Application->SetHintColor(0xD0CDB3);
    if (FMenuTabCtrl) {
        FMenuTabCtrl->CreateFace();
        FMenuTabCtrl->SetHeight(80);
        TFont *Title = FMenuTabCtrl->TitleFont();
        Title->SetColor(Theme->TabFontColor);
        FMenuTabCtrl->Font()->SetName(Theme->TabFontNAME);
        FMenuTabCtrl->Font()->SetSize(Theme->TabFontSIZE);
        Title->SetSize(Theme->TabFontSIZE);
        FMenuTabCtrl->Font()->SetColor(Theme->MainMenuFontColor);
        Title->SetColor(Theme->TabFontColor);
        Title->SetStyle(Theme->TabFontBOLD != 0 ? TFontStyles{fsBold} : TFontStyles{});
        const TFontStyles Bars = Theme->MainMenuFontBold != 0 ? TFontStyles{fsBold} : TFontStyles{};
        for (int i = 0; i < FMenuTabCtrl->PageCount(); ++i) {
            TTabSheet *Page = FMenuTabCtrl->Pages(i);
            // Pages that are hidden are skipped, so their menu bars keep their former look until
            // the design is applied again.
            if (!Page->TabVisible())
                continue;
            for (int k = 0; k < Page->ControlCount(); ++k)
                if (auto *Bar = dynamic_cast<TVelmActionMainMenuBar *>(Page->Controls(k)))
                    MakeNice(Bar, Bars);
        }
        FMenuTabCtrl->Invalidate();
    }
    // Skipped once the menu tree is shown, so that applying a new design does not rebuild the tree
    // or show the message again.
    if (FBMenu && !MenuTreeHolder) {
        if (ImageSource)
            if (TPicture *P = ImageSource->GrafSource()->PictureOf(QStringLiteral("Image2")); P && P->Graphic()) {
                TBitmap B(P->Width(), P->Height());
                B.Canvas()->Draw(0, 0, P->Graphic());
                FBMenu->SetGlyph(&B);
            }
        FBMenu->OnClick = [this](TObject *S) { BMenuClick(S); };
        // a tall screen keeps the classic menu
        if (Screen && Screen->Width() > 0 && double(Screen->Height()) / Screen->Width() > 0.7) {
            FBMenu->SetDown(false);
        } else {
            // The lists' window and the other kinds remember the vertical menu separately, in bits
            // 16 and 32 of SpeedOn. This branch is for wide screens: 1080 / 1920 is 0.56, while
            // 1024 / 1280 is 0.8 and keeps the classic menu.
            const int Bit = FKind == mListe ? 16 : 32;
            FBMenu->SetDown(OptObj && (OptObj->SpeedOn & Bit));
            // Called by hand so that the restored button state takes effect and the tree is built.
            BMenuClick(FBMenu);
            // Bit 64 records that the user does not want this notice again; it is set only when
            // that box was ticked in the answer.
            if (OptObj && !(OptObj->SpeedOn & 64)) {
                MsgAutoClose = false;
                MsgAutoCloseTicks = 0;
                VelmMessageDlg(QStringLiteral("Meniul este afisat vertical in stanga!##Daca doresti sa lucrezi in vechiul "
                                              "stil, apasa butonul MENU aflat in coltul din stanga/sus!##Bifeaza ") +
                                   u'"' + QStringLiteral("Nu mai afisa acest mesaj") + u'"' +
                                   QStringLiteral(" daca aceasta informatie nu mai este necesara."),
                               QString(), mtWarning, {mbOK}, mbOK, 0);
                if (LastAnswerRemembered)
                    OptObj->SpeedOn |= 64;
            }
        }
    }
    FWhatToNCPaint = ncpAll;
    DrawFrame();
    Invalidate();
}

// An error in one search form is swallowed so that the others still get the new design.
void TVelmMainWnd::ApplyViewsDesign()
{
    for (TForm *F : FChilds)
        if (auto *Ext = dynamic_cast<TVelmSFormExt *>(F))
            try {
                Ext->ApplyDesign();
                Ext->Invalidate();
            } catch (...) {
            }
}

// Fills the client area with the face picture of the kind, or with a vertical colour gradient when
// there is no usable one. The same flat colour or gradient also goes into MainSlice, a strip 60
// pixels wide.
void TVelmMainWnd::PaintBackground(TCanvas *Canvas)
{
    TVelmFacesKindType Face = faceListe;
    bool None = false;
    switch (FKind) {
    case mDate: Face = faceMain; break;
    case mService: case mRetail: Face = faceService; break;
    case mRestaurant: None = true; break;
    default: break;
    }
    TBitmap *Pic = (!None && ImageSource && ImageSource->FacesImg()) ? ImageSource->FacesImg()->FacesGetImage(Face) : nullptr;
    const QRect R = ClientRect();
    MainSlice->SetSize(60, R.height());
    const QRect S = ::Rect(R.left(), R.top(), 60, R.top() + R.height());
    Canvas->Brush()->SetStyle(bsSolid);
    // Width and height must add up to at least 50. A picture of 20 by 20 counts as none, and the
    // theme's colours are used.
    if (Pic && Pic->Width() > 0 && Pic->Height() > 0 && Pic->Width() + Pic->Height() >= 50) {
        const int pw = Pic->Width(), ph = Pic->Height();
        TileBmp = ph < 600;
        // The colour near the bottom left corner continues the picture where it does not reach, so
        // that no hard edge shows below it.
        const TColor Under = Pic->Canvas()->Pixel(1, ph - 1);
        if (pw >= 800) {
            Canvas->Brush()->SetColor(Under);
            Canvas->FillRect(R);
            // A wide picture is centred: 800 in a client of 1200 starts at 200. In a client of 600
            // it starts at -100 and loses the same amount on both sides.
            const int x = (R.width() - pw) / 2;
            if (TileBmp)
                for (int j = 0; j <= R.height() / ph; ++j)
                    Canvas->Draw(x, j * ph, Pic);
            else
                Canvas->Draw(x, (R.height() - ph) / 2, Pic);
        } else if (TileBmp) {
            // The upper bound is included to cover the partial tile at the edge. With a client of
            // 1000 and tiles of 300, i runs from 0 to 3 and covers 1200.
            for (int i = 0; i <= R.width() / pw; ++i)
                for (int j = 0; j <= R.height() / ph; ++j)
                    Canvas->Draw(i * pw, j * ph, Pic);
        } else {
            for (int i = 0; i <= R.width() / pw; ++i)
                Canvas->Draw(i * pw, 0, Pic);
            if (R.height() > ph) {
                Canvas->Brush()->SetColor(Under);
                Canvas->FillRect(::Rect(R.left(), R.top() + ph, R.left() + R.width(), R.top() + R.height()));
            }
        }
        return;
    }
    TDesignObj *Theme = ThemeOf(FKind);
    const TColor Start = Theme ? Theme->StartBkColor : clBtnFace, End = Theme ? Theme->EndBkColor : clBtnFace;
    TCanvas *Slice = MainSlice->Canvas();
    Slice->Brush()->SetStyle(bsSolid);
    // Equal colours need a single fill. The test for the height also keeps the steps below from
    // being divided by zero.
    if (Start == End || R.height() <= 0) {
        Canvas->Brush()->SetColor(Start);
        Canvas->FillRect(R);
        Slice->Brush()->SetColor(Start);
        Slice->FillRect(S);
        return;
    }
    // bands of equal colour, one fill per colour change
    const QColor A = ToQColor(Start), B = ToQColor(End);
    const double n = R.height();
    // The colour change per row, kept as a fraction. Red going from 100 to 200 over 400 rows is
    // 0.25 a row, so if the other parts stay equal a new band starts about every four rows.
    const double dr = (B.red() - A.red()) / n, dg = (B.green() - A.green()) / n, db = (B.blue() - A.blue()) / n;
    double cr = A.red(), cg = A.green(), cb = A.blue();
    // A TColor holds red in the lowest byte, then green, then blue, which is the opposite of the
    // usual RGB order.
    auto colour = [&] { return TColor(int(cr) | (int(cg) << 8) | (int(cb) << 16)); };
    TColor Band = colour();
    int BandStart = R.top();
    // Reads Band and BandStart as they are at the time of the call, so it has to be called before
    // they are changed to the next band.
    auto fill = [&](int To) {
        Canvas->Brush()->SetColor(Band);
        Canvas->FillRect(::Rect(R.left(), BandStart, R.left() + R.width(), To));
        Slice->Brush()->SetColor(Band);
        Slice->FillRect(::Rect(S.left(), BandStart, S.left() + S.width(), To));
    };
    for (int y = R.top() + 1; y <= R.top() + R.height(); ++y) {
        const TColor C = colour();
        if (C != Band) {
            fill(y);
            Band = C;
            BandStart = y;
        }
        cr += dr;
        cg += dg;
        cb += db;
    }
    // The last band has no colour change after it, so it is closed here.
    fill(R.top() + R.height());
}

// Switches between the vertical menu tree (button down) and the classic menu tabs (button up), and
// records the choice in SpeedOn so that ApplyDesign can restore it.
void TVelmMainWnd::BMenuClick(TObject *)
{
    if (!FBMenu)
        return;
    const bool Down = FBMenu->Down();
    const bool Liste = FKind == mListe;
    if (Down) {
        if (FMenuTabCtrl)
            FMenuTabCtrl->SetVisible(false);
        // A holder from an earlier call is freed first, so there are never two trees in the
        // window.
        if (MenuTreeHolder)
            std::exchange(MenuTreeHolder, nullptr)->Free();
        MenuTreeHolder = New<TTreeHolder>(this);
        // Set before the holder is hooked up and loaded, so that MakeMenuTree is there whenever
        // the holder asks for its nodes.
        MenuTreeHolder->OnMakeTree = [this](TObject *S) { MakeMenuTree(S); };
        MenuTreeHolder->HookTreeHolder(this);
        InitMenuTree();
        MenuTreeHolder->LoadTree(CurrentModule, Liste);
        const int w = PSpeedLeftBtns ? PSpeedLeftBtns->Width() : 0, l = PSpeedLeftBtns ? PSpeedLeftBtns->Left() : 0;
        MenuTreeHolder->PMenuTree->SetLeft(w);
        if (PSpeedLeftBtns)
            PSpeedLeftBtns->SetLeft(-1);
        if (FSplit)
            FSplit->SetLeft(w + l + 2);
    } else if (MenuTreeHolder) {
        TTreeHolder *H = MenuTreeHolder;
        // The order matters: the state is saved while the nodes exist, and the four controls go
        // back to the holder so that none of them stays in this window once the holder is freed.
        H->SaveTree(CurrentModule, Liste);
        for (TControl *C : std::initializer_list<TControl *>{H->PMenuTree, H->Split, H->PTop, H->PTopX})
            C->SetParent(H);
        std::exchange(MenuTreeHolder, nullptr)->Free();
        if (FMenuTabCtrl)
            FMenuTabCtrl->SetVisible(true);
        if (TDesignObj *Theme = ThemeOf(FKind); Theme && PQuickBtns)
            RecolorButtonPanel(PQuickBtns, Theme->BaraColor, Theme->ButoaneBaraColor, -1, -1, -1);
    }
    FMinTopChild = GetChildrenTop();
    const int Bit = Liste ? 16 : 32;
    if (!OptObj)
        return;
    if (Down)
        OptObj->SpeedOn |= Bit;
    else if (OptObj->SpeedOn & Bit)
        OptObj->SpeedOn -= Bit;
}

// Colours the tree from the theme. The main panel is darkened by 10 and the splitter lightened by
// 20 from the same start colour, so they stand apart in any theme.
void TVelmMainWnd::InitMenuTree()
{
    TDesignObj *Theme = ThemeOf(FKind);
    if (!MenuTreeHolder || !Theme)
        return;
    if (PQuickBtns)
        RecolorButtonPanel(PQuickBtns, Theme->StartTabInactivColor, Theme->StartTabInactivColor, Theme->FirmaLunaFontColor, -1, -1);
    TTreeHolder *H = MenuTreeHolder;
    H->SetColor(DarkenColor(Theme->StartBkColor, 10));
    H->Split->SetColor(LightenColor(Theme->StartBkColor, 20));
    H->PTop->SetColor(H->Split->Color());
    H->PTopX->SetColor(H->Color());
    H->PMenuTree->SetColor(H->Color());
    H->MenuTree->Font()->SetName(Theme->MainMenuFontName);
    H->MenuTree->Font()->SetSize(Theme->MainMenuFontSIZE);
    H->MenuTree->Font()->SetStyle(Theme->MainMenuFontBold == 1 ? TFontStyles{fsBold} : TFontStyles{});
}

// Enables the buttons that have something to run, that is an action or the tag -1, and disables
// the empty ones. Tip tells the direction of the bar: true fixes the height at 44, false the
// width.
void TVelmMainWnd::EnableSpeedBtns(TPanel *Panel, bool Valid, bool Tip)
{
    if (!Panel)
        return;
    for (int i = 0; i < Panel->ControlCount(); ++i)
        if (auto *B = dynamic_cast<TVelmTouchButton *>(Panel->Controls(i))) {
            B->SetEnabled(Valid && (B->Tag == -1 || B->Action()));
            if (Tip)
                B->SetHeight(44);
            else
                B->SetWidth(44);
            if (B->Tag == -1 && B->Action()) {
                B->SetShowHint(true);
                if (auto *A = dynamic_cast<TAction *>(B->Action()))
                    B->SetHint(A->Caption());
            }
        }
}

// Makes the empty buttons of a panel visible and usable, so that an action can be given to them,
// and widens or heightens the panel to hold them all.
void TVelmMainWnd::ArataBtnInactive(TPopupMenu *PopupAction)
{
    TComponent *PC = PopupAction ? PopupAction->PopupComponent() : nullptr;
    auto *Ctl = dynamic_cast<TControl *>(PC);
    TWinControl *Panel = Ctl ? Ctl->Parent() : nullptr;
    if (!Panel)
        return;
    int MaxRight = 5, MaxBottom = 5;
    for (int i = 0; i < Panel->ControlCount(); ++i)
        if (auto *B = dynamic_cast<TVelmTouchButton *>(Panel->Controls(i))) {
            if (B->Tag != -1 && !B->Action()) {
                // The button's colour is kept as a decimal number in its hint, because the next
                // line replaces it with the marking colour.
                B->SetHint(QString::number(B->Color()));
                B->SetColor(0xAFB1E2);
                B->LightColor = 0;
            }
            B->SetEnabled(true);
            MaxRight = std::max(MaxRight, B->Left() + B->Width());
            MaxBottom = std::max(MaxBottom, B->Top() + B->Height());
        }
    if (Panel->Align() == alLeft)
        Panel->SetWidth(MaxRight);
    else
        Panel->SetHeight(MaxBottom);
}

// The opposite of ArataBtnInactive: the empty buttons of the panel are disabled again. A button
// aligned to the left gets the fixed width, others the fixed height.
void TVelmMainWnd::AscundeBtnInactive(TPopupMenu *PopupAction)
{
    auto *B = dynamic_cast<TButton *>(PopupAction ? PopupAction->PopupComponent() : nullptr);
    if (auto *P = B ? dynamic_cast<TPanel *>(B->Parent()) : nullptr)
        EnableSpeedBtns(P, true, B->Align() != alLeft);
}

// ---- translation ------------------------------------------------------------------------------------

void TVelmMainWnd::TranslateOne(TComponent *C)
{
    IVelmReader *R = CurrentReaderT;
    if (!R)
        return;
    const QString N = C->Name();
    if (auto *L = dynamic_cast<TLabel *>(C))
        L->SetCaption(R->ReadValue(N, 1, L->Caption()));
    else if (auto *M = dynamic_cast<TMenuItem *>(C))
        M->SetCaption(R->ReadValue(N, 1, M->Caption()));
    else if (auto *B = dynamic_cast<TButton *>(C)) {
        B->SetCaption(R->ReadValue(N, 1, B->Caption()));
        B->SetHint(R->ReadValue(N, 2, B->Hint()));
    } else if (auto *A = dynamic_cast<TAction *>(C))
        A->SetCaption(R->ReadValue(N, 1, A->Caption()));
    else if (auto *S = dynamic_cast<TTabSheet *>(C))
        S->SetCaption(R->ReadValue(N, 1, S->Caption()));
    else if (auto *AM = dynamic_cast<TActionManager *>(C)) {
        // Menu items have no name of their own, so the key is built from the untranslated caption
        // that SolveComponents recorded under the item's address. "&File" is found as "Item.File",
        // also after the shown caption has been translated.
        auto item = [&](TActionClientItem *I) {
            const QString O = MenuOrigItems->Values(QString::number(quintptr(I)));
            I->SetCaption(R->ReadValue(QStringLiteral("Item.") + O, 1, O));
        };
        for (int b = 0; b < AM->ActionBars()->Count(); ++b) {
            TActionClients *Items = AM->ActionBars()->ActionBars(b)->Items();
            for (int i = 0; i < Items->Count(); ++i) {
                TActionClientItem *I = Items->ActionClients(i);
                item(I);
                for (int k = 0; k < I->Items()->Count(); ++k) {
                    TActionClientItem *Sub = I->Items()->ActionClients(k);
                    // an item that shows its action's caption follows the action's translation
                    auto *A = dynamic_cast<TCustomAction *>(Sub->Action());
                    if (A && WithoutFirstAmp(A->Caption()) == WithoutFirstAmp(Sub->Caption()))
                        continue;
                    item(Sub);
                }
            }
        }
    }
}

// Menu bars and tab pages are matched by position: bar i belongs to page i. A position without a
// page gives an empty caption.
QString TVelmMainWnd::MenuPageCaption(int i) const
{
    return FMenuTabCtrl && i >= 0 && i < FMenuTabCtrl->PageCount() ? FMenuTabCtrl->Pages(i)->Caption() : QString();
}

// Copies the action manager's menus into the tree: a root for each bar, named after its page in
// capitals, then the items at all depths. The nodes below the top items carry their action as
// data, so that a click can run it.
void TVelmMainWnd::MakeMenuTree(TObject *Sender)
{
    auto *Tree = dynamic_cast<TTreeView *>(Sender);
    if (!Tree || !MainActionManager)
        return;
    int Nodes = 0;
    TTreeNode *First = nullptr;
    // Held in a std::function because the lambda calls itself, which it can do only through a
    // named variable.
    std::function<void(TTreeNode *, TActionClients *)> subs = [&](TTreeNode *Parent, TActionClients *Items) {
        for (int k = 0; k < Items->Count(); ++k) {
            TActionClientItem *I = Items->ActionClients(k);
            // A separator or hidden item is left out together with everything below it.
            if (!I->Visible() || I->Caption() == QLatin1String("-"))
                continue;
            TTreeNode *N = Tree->Items()->AddChildObject(Parent, WithoutFirstAmp(I->Caption()), I->Action());
            ++Nodes;
            subs(N, I->Items());
        }
    };
    for (int b = 0; b < MainActionManager->ActionBars()->Count(); ++b) {
        TTreeNode *Root = Tree->Items()->AddChild(nullptr, MenuPageCaption(b).toUpper());
        ++Nodes;
        if (!First)
            First = Root;
        TActionClients *Items = MainActionManager->ActionBars()->ActionBars(b)->Items();
        for (int i = 0; i < Items->Count(); ++i) {
            TTreeNode *N = Tree->Items()->AddChild(Root, WithoutFirstAmp(Items->ActionClients(i)->Caption()));
            ++Nodes;
            subs(N, Items->ActionClients(i)->Items());
        }
    }
    if (First) {
        Tree->SetTopItem(First);
        Tree->SetSelected(First);
    }
    TraceMessage(QStringLiteral("MakeMenuTree Out:"), QString::number(Nodes));
}

// Builds the tree for translation work. The nodes carry the menu item itself instead of its
// action, and hidden items are kept, because their texts need translating as well.
void TVelmMainWnd::MakeMenuTreeLexicon(TObject *Sender)
{
    auto *Tree = dynamic_cast<TTreeView *>(Sender);
    if (!Tree || !MainActionManager)
        return;
    std::function<void(TTreeNode *, TActionClients *)> subs = [&](TTreeNode *Parent, TActionClients *Items) {
        for (int k = 0; k < Items->Count(); ++k) {
            TActionClientItem *I = Items->ActionClients(k);
            if (I->Caption().isEmpty() || I->Caption() == QLatin1String("-"))
                continue;
            auto *A = dynamic_cast<TCustomAction *>(I->Action());
            // A skipped item passes its parent on, so its own sub-items are attached one level
            // higher and are not lost.
            TTreeNode *N = Parent;
            // in translation editing an item that shows its action's caption is edited through the action
            if (!(TranslationEditMode && A && WithoutFirstAmp(A->Caption()) == WithoutFirstAmp(I->Caption())))
                N = Tree->Items()->AddChildObject(Parent, WithoutFirstAmp(I->Caption()), I);
            subs(N, I->Items());
        }
    };
    for (int b = 0; b < MainActionManager->ActionBars()->Count(); ++b) {
        TTreeNode *Root = Tree->Items()->AddChild(nullptr, MenuPageCaption(b));
        TActionClients *Items = MainActionManager->ActionBars()->ActionBars(b)->Items();
        for (int i = 0; i < Items->Count(); ++i) {
            TTreeNode *N = Tree->Items()->AddChildObject(Root, WithoutFirstAmp(Items->ActionClients(i)->Caption()),
                                                         Items->ActionClients(i));
            subs(N, Items->ActionClients(i)->Items());
        }
    }
}

// Takes the theme from the bar's own kind, not from the window, so bars of different kinds in one
// window keep their own colours. A kind without a theme leaves the bar as it is.
void TVelmMainWnd::MakeNice(TVelmActionMainMenuBar *ActionBar, TFontStyles FStyle)
{
    if (!ActionBar)
        return;
    TDesignObj *Theme = ThemeOf(ActionBar->Kind);
    if (!Theme)
        return;
    ActionBar->SetVerticalMargin(-1);
    ActionBar->Font()->SetName(Theme->MainMenuFontName);
    ActionBar->Font()->SetSize(Theme->MainMenuFontSIZE);
    ActionBar->Font()->SetStyle(FStyle);
    TCustomActionBarColorMap *Map = ActionBar->ColorMap();
    Map->SetColor(Theme->EndTabColor);
    ActionBar->SetColor(Theme->EndTabColor);
    ActionBar->OldColor = Theme->EndTabColor;
    Map->SetBtnSelectedFont(Theme->MainMenuSelFontColor);
    Map->SetFontColor(Theme->MainMenuFontColor);
    Map->SetMenuColor(Theme->EndTabColor);
    Map->SetDisabledFontShadow(Theme->SubMenuColor);
    Map->SetSelectedFontColor(Theme->SubMenuSelFontColor);
    Map->SetSelectedColor(Theme->SubMenuSelColor);
}

// Translates one component, or all components of the form when aCompon is null. With ButtonsTo it
// also records the menu captions and the enabled state of the buttons.
void TVelmMainWnd::SolveComponents(bool ButtonsTo, TComponent *aCompon)
{
    CurrentReaderT = nullptr;
    // Releases the shared reader however the method ends. A reader kept open would stay on this
    // form's file when the next form sets its path.
    struct TRelease {
        TVelmMainWnd *W;
        ~TRelease()
        {
            W->CurrentReaderT = nullptr;
            TVelmPersistenceTrad::ReleaseReader();
        }
    } Release{this};
    if (MultiLanguage) {
        // The translation file is named after the form. The path must be set before the reader is
        // taken, because the reader opens the file of the path set at that moment.
        TVelmPersistenceTrad::SetPersistencePath(Name());
        CurrentReaderT = TVelmPersistenceTrad::GetReader();
    }
    if (aCompon) {
        if (MultiLanguage)
            TranslateOne(aCompon);
        return;
    }
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent *C = Components(i);
        // Must come before TranslateOne for the same component: the captions recorded here are the
        // keys, and a translated caption would match no row.
        if (ButtonsTo)
            if (auto *AM = dynamic_cast<TActionManager *>(C)) {
                MainActionManager = AM;
                // the untranslated captions: the keys of the items' translations
                auto record = [this](TActionClientItem *I) {
                    // One line "address=caption" for each item, read back by name in TranslateOne.
                    // The items have to stay alive, since the address is their only identity.
                    MenuOrigItems->Add(QString::number(quintptr(I)) + u'=' + QString(I->Caption()).remove(u'&'));
                };
                for (int b = 0; b < AM->ActionBars()->Count(); ++b) {
                    TActionClients *Items = AM->ActionBars()->ActionBars(b)->Items();
                    for (int i = 0; i < Items->Count(); ++i) {
                        TActionClientItem *I = Items->ActionClients(i);
                        record(I);
                        for (int k = 0; k < I->Items()->Count(); ++k)
                            if (!I->Items()->ActionClients(k)->Action())
                                record(I->Items()->ActionClients(k));
                    }
                }
            }
        if (MultiLanguage)
            TranslateOne(C);
        if (ButtonsTo)
            if (auto *B = dynamic_cast<TButton *>(C))
                Botoane->Add(B, B->Enabled());
    }
    // Runs while the reader is still held, so a descendant can read further texts from the same
    // file.
    CustomTransalate();
}

void TVelmMainWnd::GetButtons()
{
    // Works once. A second run would record captions that are already translated as the keys, and
    // add the buttons a second time.
    if (!PrimaData || !Botoane)
        return;
    SolveComponents(true, nullptr);
    PrimaData = false;
}

// Takes the title-bar texts from the text module again after a change of language. The whole frame
// is repainted because all the fixed labels may have changed.
void TVelmMainWnd::ResetLang()
{
    if (MLCtrl32) {
        FFirmaCB->InactiveLabel = MLCtrl32->mlFirma->Text();
        FLunaCB->InactiveLabel = MLCtrl32->mlLunaLucru->Text();
        if (FKind == mDate || FKind == mRetail) {
            FModulCB->FLabel = MLCtrl32->mlDate->Text();
            FModulCB->FLabelSpre = MLCtrl32->mlSpreListe->Text();
        } else if (FKind == mListe) {
            FModulCB->FLabel = MLCtrl32->mlListe->Text();
            FModulCB->FLabelSpre = MLCtrl32->mlSpreDate->Text();
        }
    }
    FWhatToNCPaint = ncpAll;
    DrawFrame();
}

// While texts are in the design language the caller's own caption is used. Otherwise the sender's
// caption is returned, since it has already been translated; a sender of another class falls back
// to the default.
QString TVelmMainWnd::GetCaptionFromAction(TObject *Sender, const QString &DefCaption) const
{
    if (!MultiLanguage || CurrentLanguage == QLatin1String("RO"))
        return DefCaption;
    if (auto *A = dynamic_cast<TAction *>(Sender))
        return A->Caption();
    if (auto *M = dynamic_cast<TMenuItem *>(Sender))
        return M->Caption();
    return DefCaption;
}

// For developers: enables all actions and marks their captions from a state file. An action
// without a line in that file keeps the prefix, which shows it as not yet dealt with.
void TVelmMainWnd::RezolvaActiuniPG()
{
    if (!DeveloperMode || !MainActionManager)
        return;
    for (int i = 0; i < MainActionManager->ActionCount(); ++i) {
        auto *A = dynamic_cast<TCustomAction *>(MainActionManager->Actions(i));
        if (!A)
            continue;
        A->SetEnabled(true);
        QString C = A->Caption();
        // The ellipsis is cut before the first dot is looked for, or that dot would be found in
        // the ellipsis. "1.Save as..." becomes "1.Save as" and then "Save as".
        if (const int p = C.indexOf(QStringLiteral("...")); p >= 0)
            C.truncate(p);
        if (const int p = C.indexOf(u'.'); p >= 0)
            C.remove(0, p + 1);
        A->SetCaption(PGActionPrefix + C);
    }
    QString F = PGActionsFolder;
    if (!F.endsWith(u'/') && !F.endsWith(u'\\'))
        F += u'/';
    // The lists' window reads PGActionsLST.txt, the other kinds PGActions.txt. Without the file
    // the prefixed captions stay.
    F += QStringLiteral("PGActions") + (FKind == mListe ? QStringLiteral("LST") : QString()) + QStringLiteral(".txt");
    if (!FileExists(F))
        return;
    TStringList Lines;
    Lines.LoadFromFile(F);
    for (int i = 0; i < Lines.Count(); ++i) {
        const QString L = Lines[i];
        const int Open = L.indexOf(u'['), Close = L.indexOf(u']');
        if (Open < 0 || Close < Open)
            continue;   // not a state line
        const QString Id = L.mid(Open + 1, Close - Open - 1);
        TAction *A = nullptr;
        // In the lists' window the text between the brackets is an action's tag number, elsewhere
        // its name. A tag that is not a number finds nothing and the line is passed over.
        if (FKind == mListe) {
            bool Ok = false;
            const int Tag = Id.toInt(&Ok);
            A = Ok ? GetActionByTag(Tag) : nullptr;
        } else {
            A = GetActionByName(Id);
        }
        // The text around the brackets frames the caption and the prefix is dropped: "OK [12]
        // done" on an action shown as the prefix and "Save" gives "OK Save done".
        if (A)
            A->SetCaption(L.left(Open) + A->Caption().mid(PGActionPrefix.size()) + L.mid(Close + 1));
    }
}

// The property names are plain strings, apart from the C++ names, so renaming a getter or setter
// does not change the name a property is known by.
VL_BEGIN_CLASS(TVelmMainWnd, TForm)
    .Prop("Kind", &TVelmMainWnd::Kind, &TVelmMainWnd::SetKind)
    .Prop("TitleBarHeight", &TVelmMainWnd::TitleBarHeight, &TVelmMainWnd::SetTitleBarHeight)
    .Prop("MarginWidth", &TVelmMainWnd::MarginWidth, &TVelmMainWnd::SetMarginWidth)
    .Prop("ActiveTitleColor", &TVelmMainWnd::ActiveTitleColor, &TVelmMainWnd::SetActiveTitleColor).TypeName("TColor")
    .Prop("InactiveTitleColor", &TVelmMainWnd::InactiveTitleColor, &TVelmMainWnd::SetInactiveTitleColor).TypeName("TColor")
    .Prop("SiglaPoz", &TVelmMainWnd::SiglaPoz, &TVelmMainWnd::SetSiglaPoz)
    .Prop("MinLeftChild", &TVelmMainWnd::MinLeftChild, &TVelmMainWnd::SetMinLeftChild)
    .Prop("MinTopChild", &TVelmMainWnd::MinTopChild, &TVelmMainWnd::SetMinTopChild)
    .Prop("MaxRightChild", &TVelmMainWnd::MaxRightChild, &TVelmMainWnd::SetMaxRightChild)
    .Prop("MaxBottomChild", &TVelmMainWnd::MaxBottomChild, &TVelmMainWnd::SetMaxBottomChild)
VL_END_CLASS
