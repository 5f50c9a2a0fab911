/*
 * Implements the chain of base forms: one that gathers, translates and disables its controls, a
 * hatched one, one with its own title bar and frame, and a message form with colours and fonts
 * kept in an ini file. The first DoShow fills the lists of buttons, grids, tabs and trees, on
 * which enabling, colour memory and Notification then work. Presses on controls go from an
 * application hook to the form's WM_SETCURSOR handling and on to the active form as a posted
 * RecordAtPointMessage. InitializeVelmForms makes the shared hatch and registers the classes;
 * FinalizeVelmForms undoes the hook and clears the shared state.
 */
#include "forms/VelmForms.h"

#include "toolforms/SelColor.h"
#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmColors.h"
#include "controls/VelmImageSource.h"
#include "controls/VelmTabCtrl32.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmRights.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBNavigatorToolBar.h"
#include "forms/VelmDBEditForm.h"
#include "controls/VelmTitle.h"
#include "forms/VelmTranslate.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WinApi.h"
#include "toolforms/SmarComp.h"

#include <QPainter>

#include <cmath>


// Set by SetCommonInfo and cleared by ClearCommonInfo. The title form's destructor clears it too
// when it points to the dying form, so it does not outlive its form.
TVelmTitleForm *CurrentEditForm = nullptr;
QString CommonInfoTexts[9];
qint64 CommonInfoNumbers[9] = {};

namespace {

// Exists between InitializeVelmForms and FinalizeVelmForms; outside that span HatchBitmap returns
// null and the painted form skips its pattern.
std::unique_ptr<TBitmap> Hatch;

// The press that the window system reports to a form for any of its controls: a right press (and,
// while background moving is on, a left one) on any control reaches its form's WM_SETCURSOR.
int PressHook = 0;
// The application the hook was added to. Comparing it with the current one keeps the hook single
// and lets a new application get its own.
TApplication *PressHookApp = nullptr;

// Answers false on every path, so the press still reaches its control; the hook only adds a
// message to the form.
bool SeePress(TMsg &Msg)
{
    if (Msg.message != WM_RBUTTONDOWN && Msg.message != WM_LBUTTONDOWN)
        return false;
    TWinControl *Target = Msg.hwnd ? FindControl(Msg.hwnd) : nullptr;
    if (!Target)
        return false;
    // The pressed window may be the form itself or a control somewhere inside it, hence the second
    // try through GetParentForm.
    auto *Form = dynamic_cast<TVelmForm *>(Target);
    if (!Form)
        Form = dynamic_cast<TVelmForm *>(GetParentForm(Target));
    // a form that draws its own frame hears its own presses through its frame handling already
    if (!Form || (Target == Form && Form->OwnFrame()))
        return false;
    // Perform runs the form's handling at once, before the press is delivered. The low word
    // carries the hit code and the high word the mouse message, which WndProc and WMSetCursor read
    // back with HIWORD.
    Form->Perform(WM_SETCURSOR, WPARAM(Msg.hwnd), MAKELPARAM(int(HTCLIENT), int(Msg.message)));
    return false;
}

// Called both at unit initialisation and from each form's constructor, so the hook is set as soon
// as either finds an application in place.
void EnsurePressHook()
{
    if (!Application || PressHookApp == Application)
        return;
    PressHook = Application->AddMessageHook(SeePress);
    PressHookApp = Application;
}

// The title bar's caption is the form's: on a title form's own bar it becomes the form caption.
void TranslateTitleBar(TCustomForm *Form, TComponent *Compon, IVelmReader *Reader)
{
    // The cast holds because InitializeVelmForms registers this routine for TVelmTitleBar only.
    auto *Bar = static_cast<TVelmTitleBar *>(Compon);
    const QString T = Reader->ReadValue(Form->Name(), 1, Form->Caption());
    // For a title form's own bar the form caption is set, and CMTextChanged carries it on to the
    // bar. Setting the bar alone would leave the two different.
    auto *Title = dynamic_cast<TVelmTitleForm *>(Bar->Parent());
    if (Title && Title == Form && Title->TitleBar() == Bar)
        Form->SetCaption(T);
    else
        Bar->SetCaption(T);
}

// Clears the pointer before releasing the reader, so nobody can pick up a reader that is going
// away. It holds a reference, so it acts on the variable itself, also when an exception leaves the
// scope.
struct TReaderGuard {
    IVelmReader *&Reader;
    ~TReaderGuard()
    {
        Reader = nullptr;
        TVelmPersistenceTrad::ReleaseReader();
    }
};

// Scales a length designed for 96 pixels per inch and rounds to the nearest: 5 at 120 gives 6.25,
// so 6; 30 at 144 gives 45.
int ScaledPixels(int PixelsPerInch, int Value) { return int(std::lround(PixelsPerInch * Value / 96.0)); }

}  // namespace

TBitmap *HatchBitmap() { return Hatch.get(); }

// ---- base form -------------------------------------------------------------------------------------

TVelmForm::TVelmForm(TComponent *AOwner)
    : TForm(AOwner), Ascunse(std::make_unique<TStringList>()), Botoane(std::make_unique<TVelmButtonList>()),
      Griduri(std::make_unique<TStringList>()), Taburi(std::make_unique<TStringList>()),
      Treeuri(std::make_unique<TStringList>())
{
    SetScaled(false);
    EnsurePressHook();
}

TVelmForm::~TVelmForm()
{
    // An exception leaving a destructor would end the program, so a failure while resetting these
    // two captions is swallowed.
    try {
        if (RightsStatusControl)
            RightsStatusControl->SetCaption({});
        if (RightsOptionControl)
            RightsOptionControl->SetCaption(QStringLiteral("Optiuni pe module"));
    } catch (...) {
    }
    if (SComp) {
        // The strip leaves a window whose own part is gone already: nothing there is laid out (and no
        // resize handler of it runs) again.
        DisableAlign();
        // The member is null before the object is destroyed, so AddOperand or anything else run by
        // the deletion finds no strip. The panel below goes the same way.
        delete std::exchange(SComp, nullptr);
    }
    delete std::exchange(BackGroundPanel, nullptr);
    // Reset pointers are null, which is why GetButtons, EnableBotoane, WMEnable and Notification
    // test for the lists before using them.
    Botoane.reset();
    Griduri.reset();
    Taburi.reset();
    Treeuri.reset();
    Ascunse.reset();
}

void TVelmForm::Loaded()
{
    TForm::Loaded();
    if (Color() == 0x909090)
        SetColor(0x808080);
    // Taken after the remap above: a form designed in 0x909090 remembers 0x808080.
    FOldColor = Color();
    for (int I = 0; I < ComponentCount(); ++I) {
        auto *Bar = dynamic_cast<TVelmTitleBar *>(Components(I));
        if (!Bar)
            continue;
        Bar->SetGrayed(false);
        Bar->SetTitleColor(0xFFFFFF);
        // A bar with an icon keeps its own gradient, mapped to the theme; one without takes the
        // form's colour at both ends and so shows no gradient.
        if (Bar->IconStyle() != isNone) {
            Bar->SetStartColor(MapThemeColor(Bar->StartColor()));
            Bar->SetEndColor(MapThemeColor(Bar->EndColor()));
        } else {
            Bar->SetStartColor(Color());
            Bar->SetEndColor(Color());
        }
        // Comes after both branches because either can leave the system scroll bar colour at the
        // end of the gradient.
        if (Bar->EndColor() == clScrollBar)
            Bar->SetEndColor(0x909090);
    }
}

// Translates the form first and then the components it owns. With Collect it also fills the
// control lists and gives panels their right-click handler, which GetButtons wants once;
// Retranslate passes false, so the lists gain no second entries.
void TVelmForm::TranslateAll(bool Collect)
{
    CurrentReaderT = nullptr;
    // released on every path, so that the next form reads its own file
    TReaderGuard Release{CurrentReaderT};
    // Texts are designed in Romanian, so for "RO" no reader is opened and SolveTraducere leaves
    // the designed texts alone.
    if (MultiLanguage && CurrentLanguage != QLatin1String("RO") && !HasState(csDesigning)) {
        TVelmPersistenceTrad::SetPersistencePath(TranslationFileName(this));
        try {
            CurrentReaderT = TVelmPersistenceTrad::GetReader();
        } catch (...) {
            // a language file that cannot be read: said, and the form opens as designed
            CurrentReaderT = nullptr;
            Application->HandleException(this);
        }
    }
    if (MultiLanguage)
        SolveTraducere(this);
    for (int I = 0; I < ComponentCount(); ++I) {
        TComponent *C = Components(I);
        if (MultiLanguage)
            SolveTraducere(C);
        if (!Collect)
            continue;
        // The platform's controls have no style painting to strip: StyleElements and ParentBackground
        // have no counterpart here.
        if (auto *P = dynamic_cast<TPanel *>(C))
            P->OnMouseUp = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
                PanelMouseUp(Sender, Button, Shift, X, Y);
            };
        CollectComponent(C);
    }
}

void TVelmForm::ListButton(TButton *B, bool Enabled)
{
    // a button both owned by the form and kept by one of its toolbars is listed once: a second entry
    // would remember it already disabled and leave it so at the enable
    for (int I = 0; I < Botoane->Count(); ++I)
        if (Botoane->GetButton(I) == B)
            return;
    Botoane->Add(B, Enabled);
    // The owner hears of its own components' removal anyway. For a button owned elsewhere this
    // request makes Notification run here too, so the list can forget it.
    if (B->Owner() != this)
        B->FreeNotification(this);
}

namespace {

template <class T>
bool IsColorKind(const TObject *O)
{
    // A null object gives a null cast and so false; callers can pass a list's object slot without
    // testing it first.
    return dynamic_cast<const T *>(O);
}
template <class T, auto Member>
auto &MemberOf(TControl *C)
{
    // An unchecked cast: valid only for a control that has passed the matching IsColorKind test.
    // It returns a reference, so callers can write the member as well as read it.
    return static_cast<T *>(C)->*Member;
}
template <class T, auto Get, auto Set, auto Memory>
TRememberedColor KeptColor(const char *Suffix)
{
    // The getter, setter and memory are template arguments, so the lambdas capture nothing and one
    // table entry serves all controls of the class.
    return {Suffix, [](TControl *C) -> TColor { return (static_cast<T *>(C)->*Get)(); },
            [](TControl *C, TColor Value) { (static_cast<T *>(C)->*Set)(Value); }, MemberOf<T, Memory>};
}

}  // namespace

const std::vector<TRememberedColorKind> &TVelmForm::RememberedColorKinds()
{
    using Grid = TVelmDBGrid;
    using Tree = TVelmTreeView;
    using Tabs = TVelmTabCtrl32;
    using Nice = TVelmNiceButton;
    using Plain = TVelmButton;
    // One table for all forms, built at the first call; the lists are named by member pointer and
    // looked up in the form at hand. A kind with a null list is a button kind, reached through
    // Botoane. For a button the first matching kind wins, so the order of the entries matters
    // where a class fits two of them.
    static const std::vector<TRememberedColorKind> Kinds{
        // the grid's own reset brings its columns' colours back too
        {IsColorKind<Grid>, &TVelmForm::Griduri,
         {KeptColor<Grid, &Grid::Color, &Grid::SetColor, &Grid::OldGridColor>("_Color"),
          KeptColor<Grid, &Grid::FixedColor, &Grid::SetFixedColor, &Grid::OldFixedColor>("_FixColor")},
         false, [](TControl *C) { static_cast<Grid *>(C)->AllColorsClick(nullptr); }},
        {IsColorKind<Tree>, &TVelmForm::Treeuri,
         {KeptColor<Tree, &Tree::Color, &Tree::SetColor, &Tree::OldColor>("_TColor")}},
        {IsColorKind<Tabs>, &TVelmForm::Taburi,
         {KeptColor<Tabs, &Tabs::MiddleColor, &Tabs::SetMiddleColor, &Tabs::OldColor>("_MiddleCol")}},
        // a glyph button writes its mask colour first, and is painted anew after a reset
        {IsColorKind<Nice>, nullptr,
         {KeptColor<Nice, &Nice::Color, &Nice::SetColor, &Nice::OldColor>("_Color"),
          KeptColor<Nice, &Nice::Glyph_MaskColor, &Nice::SetGlyph_MaskColor, &Nice::OldMaskColor>("_MaskColor")},
         true, [](TControl *C) { static_cast<Nice *>(C)->FaceStatus = 0; }, MemberOf<Nice, &Nice::IsColorButton>},
        {IsColorKind<Plain>, nullptr,
         {KeptColor<Plain, &Plain::Color, &Plain::SetColor, &Plain::OldColor>("_Color")}, false, nullptr,
         MemberOf<Plain, &Plain::IsColorButton>},
    };
    return Kinds;
}

// Walks the listed kinds first and the buttons after them. Lists pass the name stored when the
// control was collected, buttons their present name.
void TVelmForm::ForEachRememberedColor(const TRememberedColorFn &Fn) const
{
    const std::vector<TRememberedColorKind> &Kinds = RememberedColorKinds();
    for (const TRememberedColorKind &K : Kinds)
        if (K.List)
            for (int I = 0; I < (this->*K.List)->Count(); ++I)
                if (TObject *O = (this->*K.List)->Objects(I); K.Is(O))
                    Fn(K, static_cast<TControl *>(O), (this->*K.List)->Strings(I));
    for (int I = 0; I < Botoane->Count(); ++I)
        if (TButton *B = Botoane->GetButton(I))
            for (const TRememberedColorKind &K : Kinds)
                if (!K.List && K.Is(B)) {
                    // Only the first matching kind is used, so a button is handed to Fn once.
                    Fn(K, B, B->Name());
                    break;
                }
}

void TVelmForm::CollectComponent(TComponent *C)
{
    const std::vector<TRememberedColorKind> &Kinds = RememberedColorKinds();
    // Grids, trees and tabs are settled here and return; buttons have no list in the table and
    // fall through to the part below.
    for (const TRememberedColorKind &K : Kinds)
        if (K.List && K.Is(C)) {
            (this->*K.List)->AddObject(C->Name(), C);
            // Only a grid on a sizeable form is told its form.
            if (auto *Grid = dynamic_cast<TVelmDBGrid *>(C); Grid && BorderStyle() == bsSizeable)
                Grid->EditForm = this;
            return;
        }
    if (auto *B = dynamic_cast<TButton *>(C)) {
        // the navigator keeps its own buttons' states
        if (!dynamic_cast<TVelmDBDefNavigatorToolbar *>(B->Parent()))
            ListButton(B, B->Enabled());
        // Outside a colour form the button's colour flag is cleared, whatever it was before.
        if (!IsColorForm)
            for (const TRememberedColorKind &K : Kinds)
                if (K.ColorButton && K.Is(B)) {
                    K.ColorButton(B) = false;
                    break;
                }
    } else if (auto *Bar = dynamic_cast<TVelmBtnToolbar *>(C)) {
        if (!dynamic_cast<TVelmDBDefNavigatorToolbar *>(Bar)) {
            // The toolbar exports its buttons with the enabled state it reports for each, and that
            // state is stored instead of the button's own. The temporary list goes at the end of
            // the block; ListButton drops buttons already listed.
            TVelmButtonList Exported;
            Bar->ExportButtons(&Exported);
            for (int I = 0; I < Exported.Count(); ++I)
                ListButton(Exported.GetButton(I), Exported.GetEnabled(I));
        }
    }
}

void TVelmForm::GetButtons()
{
    // Runs through once, at the first show. PrimaData is cleared only after TranslateAll has
    // returned, so an exception leaves the work to be tried again.
    if (!Botoane || !PrimaData)
        return;
    TranslateAll(true);
    PrimaData = false;
}

void TVelmForm::Retranslate() { TranslateAll(false); }

void TVelmForm::SolveTraducere(TComponent *Compon)
{
    if (CurrentReaderT)
        TranslateComponent(this, Compon, CurrentReaderT);
}

void TVelmForm::PreparaTrad()
{
    // Turning the mode off removes the panels' mouse-up handler altogether, including the one
    // TranslateAll put there; turning it on replaces whatever handler a panel had.
    for (int I = 0; I < ComponentCount(); ++I)
        if (auto *P = dynamic_cast<TPanel *>(Components(I))) {
            if (TranslationEditMode)
                P->OnMouseUp = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
                    PanelMouseUp(Sender, Button, Shift, X, Y);
                };
            else
                P->OnMouseUp = nullptr;
        }
}

void TVelmForm::PanelMouseUp(TObject *Sender, TMouseButton Button, TShiftState, int, int)
{
    // The mode is tested at the click, so the handler that TranslateAll installs does nothing
    // while translation editing is off.
    if (TranslationEditMode && Button == mbRight)
        EditObjectTranslation(Sender);
}

void TVelmForm::RefreshBotoane()
{
    Taburi->Clear();
    Treeuri->Clear();
    Griduri->Clear();
    Botoane = std::make_unique<TVelmButtonList>();
    GetButtons();
}

void TVelmForm::CreateTransparentPanel(bool WithShow)
{
    // One panel per form: a second call returns here, without a new capture and without showing
    // the panel even if WithShow is true.
    if (BackGroundPanel)
        return;
    BackGroundPanel = new TVelmTransparentPanel(this);
    // Hidden before it gets a parent and while the background is captured, so the panel itself
    // does not get into the picture.
    BackGroundPanel->Hide();
    BackGroundPanel->SetParent(this);
    BackGroundPanel->SetBounds(0, 0, Width(), Height());
    BackGroundPanel->SetBlendColor(0);
    BackGroundPanel->SetBlendAlpha(150);
    BackGroundPanel->ClearBackground();
    BackGroundPanel->CaptureBackground();
    if (WithShow)
        BackGroundPanel->Show();
}

void TVelmForm::ShowTransparentPanel()
{
    if (BackGroundPanel)
        BackGroundPanel->Show();
}

void TVelmForm::HideTransparentPanel()
{
    if (BackGroundPanel)
        BackGroundPanel->Hide();
}

void TVelmForm::AddOperand(double X)
{
    // Without a strip the number is dropped silently.
    if (SComp)
        SComp->SCAdd(X);
}

TWinControl *TVelmForm::FirstControl() { return ActiveControl(); }

void TVelmForm::EnableBotoane(bool Enabled)
{
    // Changes the buttons only, not the states stored in Botoane; those are written when the form
    // is next disabled. SkipBotoane leaves the buttons to the form.
    if (SkipBotoane || !Botoane)
        return;
    for (int I = 0; I < Botoane->Count(); ++I)
        if (TButton *B = Botoane->GetButton(I)) {
            B->SetEnabled(Enabled);
            B->Invalidate();
        }
}

void TVelmForm::DoShow()
{
    // Before the inherited show, so that code run by it already finds translated texts and filled
    // lists.
    GetButtons();
    TForm::DoShow();
    static const QString Marker = QStringLiteral("**ReadyToGo");
    // In a test run the caption itself tells that the form is up; the marker is cut off again
    // below before the caption goes into the script.
    if (TestareMode && TransparentColorValue() != 999)
        SetCaption(Caption() + Marker);
    ShowStart = QTime::currentTime();
    IsTransparent = false;
    if (FTransparentMode)
        MakeTransparentRegion();
    BringToFront();
    if (TestareMode && ScriptMemo && !VL_SkipWiz) {
        QString S = Caption();
        // Removes the marker and up to 255 characters after it: "Clienti**ReadyToGo" gives
        // "Clienti". QString stops the removal at the end of the text, so the large count does no
        // harm.
        if (const int At = int(S.indexOf(Marker)); At >= 0)
            S.remove(At, int(Marker.size()) + 255);
        // With the recorder on, the line is a wait for this form by its recorder name, component
        // name and caption; otherwise the bare caption is written.
        if (RecorderActive)
            ScriptMemo->Add(QStringLiteral("  WaitFor(%1,'%2', '%3');").arg(RecorderFormName(this), Name(), S));
        else
            ScriptMemo->Add(S);
    }
}

void TVelmForm::DoClose(TCloseAction &Action)
{
    TForm::DoClose(Action);
    // Hide mode is a global state tied to one form. Closing that form must end it, or HideModeForm
    // would keep pointing to a closed form.
    if (HideModeForm && static_cast<TVelmForm *>(HideModeForm) == this) {
        HideModeForm = nullptr;
        HideModeActive = false;
    }
}

void TVelmForm::MakeTransparentRegion()
{
    IsTransparent = true;
    // Takes the side borders as equal and the bottom border as wide as a side. A form of 814 by
    // 640 with a client area of 800 by 600 gives X0 = 7 and Y0 = 40 - 7 = 33.
    const int X0 = (Width() - ClientWidth()) / 2;
    const int Y0 = (Height() - ClientHeight()) - X0;
    FullRgn = QRegion(0, 0, Width(), Height());
    ClientRgn = QRegion(X0, Y0, ClientWidth(), ClientHeight());
    // First only the frame is left; the loop then adds the rectangle of each visible control,
    // moved from client to window coordinates. What remains outside the region is not part of the
    // window.
    FullRgn -= ClientRgn;
    for (int I = 0; I < ControlCount(); ++I) {
        TControl *C = Controls(I);
        if (!C->Visible())
            continue;
        CtlRgn = QRegion(X0 + C->Left(), Y0 + C->Top(), C->Width(), C->Height());
        FullRgn += CtlRgn;
    }
    // The region is a snapshot: a control moved or shown later appears only where the region
    // already reaches, until this method runs again.
    SetWindowRgn(Handle(), FullRgn, true);
}

void TVelmForm::WndProc(TMessage &Message)
{
    if (Message.Msg == WM_SETCURSOR && HIWORD(Message.LParam) == WM_RBUTTONDOWN && Screen) {
        // A right press answers the active message form with Enter. The list dialog's Esc comes with
        // the data views' list dialog.
        if (auto *Msg = dynamic_cast<TVelmMessageForm *>(Screen->ActiveForm())) {
            PostMessage(Msg->Handle(), WM_KEYDOWN, VK_RETURN, 0);
            // The press ends here: neither WMSetCursor nor the default handling sees it, so it is
            // not reported a second time through RecordAtPointMessage.
            Message.Result = -1;
            return;
        }
    }
    // Set at the first activation while visible and not cleared here, so it tells that the form
    // has been active at least once.
    if (Visible() && Message.Msg == WM_ACTIVATE && !Activated)
        Activated = true;
    TForm::WndProc(Message);
}

void TVelmForm::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    default: TForm::Dispatch(Message); break;
    }
}

void TVelmForm::WMSetCursor(TMessage &Message)
{
    const UINT Mouse = HIWORD(Message.LParam);
    if (Mouse == WM_RBUTTONDOWN) {
        // tells the active form where the press was; a beep when there is nothing to tell
        TCustomForm *Main = Application ? Application->MainForm() : nullptr;
        TCustomForm *Active = Screen ? Screen->ActiveForm() : nullptr;
        QPoint P = GetCursorPos();
        if (Main && Main->Left() < 1)
            P.rx() += Screen->Width();
        // A right press sends x and y apart, in WParam and LParam; the left press below sends 0
        // and both coordinates packed into LParam.
        if (Main && Active && P.x() >= 0)
            PostMessage(Active->Handle(), RecordAtPointMessage, WPARAM(P.x()), LPARAM(P.y()));
        else
            MessageBeep(0);
    } else if (Mouse == WM_LBUTTONDOWN && FBackgroundMoveEnabled) {
        const QPoint P = GetCursorPos();
        const LPARAM L = MAKELPARAM(P.x(), P.y());
        TCustomForm *Active = Screen ? Screen->ActiveForm() : nullptr;
        // The form is asked whether the point counts as caption. A title form answers so over its
        // bar, even though no window-system caption exists.
        if (Perform(WM_NCHITTEST, 0, L) == HTCAPTION && Active)
            PostMessage(Active->Handle(), RecordAtPointMessage, 0, L);
        FForegroundHandle = SetCapture(Active ? Active->Handle() : nullptr);
    }
    DefaultHandler(Message);
}

void TVelmForm::SetEnabled(bool Value)
{
    // the window gives up the focus as it is disabled, before it hears of it
    FFocusAtDisable = Value ? nullptr : FindFocusedControl();
    TForm::SetEnabled(Value);
    FFocusAtDisable = nullptr;
}

void TVelmForm::WMEnable(TMessage &Message)
{
    TForm::WMEnable(Message);
    const bool Enabling = Message.WParam != 0;
    // Forgotten at each disabling, so the focus cannot later return to a button from an earlier
    // round.
    if (!Enabling)
        FocusButton = nullptr;
    if (!Botoane || Botoane->Count() == 0 || SkipBotoane)
        return;
    for (int I = 0; I < Botoane->Count(); ++I) {
        TButton *B = Botoane->GetButton(I);
        if (!B)
            continue;
        // Disabling stores each button's state and then switches it off; enabling puts the stored
        // state back, so a button that was already off stays off. The two must alternate: a second
        // disabling in a row would store all buttons as off.
        if (Enabling) {
            B->SetEnabled(Botoane->GetEnabled(I));
        } else {
            Botoane->SetEnabled(I, B->Enabled());
            if (B->Focused() || B == FFocusAtDisable)
                FocusButton = B;
            B->SetEnabled(false);
        }
        B->Invalidate();
    }
    // A first try; where the window does not take input yet, CMEnabledChanged repeats it.
    if (Enabling && FocusButton && FocusButton->CanFocus())
        FocusButton->SetFocus();
}

void TVelmForm::CMEnabledChanged(TMessage &Message)
{
    TForm::CMEnabledChanged(Message);
    // WM_ENABLE came before the window took input again; the focus can go back only now
    if (Enabled() && FocusButton && FocusButton->CanFocus() && !FocusButton->Focused())
        FocusButton->SetFocus();
}

void TVelmForm::WMNCPaint(TMessage &Message)
{
    // The platform passes the painter as a pointer in WParam; without one there is nothing to draw
    // on.
    auto *P = reinterpret_cast<QPainter *>(Message.WParam);
    if (!P || BorderStyle() != bsSizeable)
        return;
    // a 34-pixel black corner mark at the bottom right of the border band
    QRect R(ClientOffset(), ClientRect().size());
    P->save();
    P->setClipRegion(QRegion(0, 0, Width(), Height()) - QRegion(R));
    // The marks lie on the outer edge of the border band. With a border width of 0 the rectangle
    // equals the client area, which the clip excludes, so no mark appears.
    R.adjust(-BorderWidth(), -BorderWidth(), BorderWidth(), BorderWidth());
    P->fillRect(Rect(R.x() + R.width() - 34, R.y() + R.height() - 1, R.x() + R.width(), R.y() + R.height()), Qt::black);
    P->fillRect(Rect(R.x() + R.width() - 1, R.y() + R.height() - 34, R.x() + R.width(), R.y() + R.height()), Qt::black);
    P->restore();
}

void TVelmForm::CMEnter(TMessage &Message)
{
    BringToFront();
    TForm::CMEnter(Message);
}

void TVelmForm::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // From here on the component is being destroyed: it is only compared by address, never called.
    if (Operation != TOperation::opRemove)
        return;
    // a listed button freed before the form is forgotten, never touched again
    if (Botoane)
        Botoane->Forget(AComponent);
    // The lists can be null while the form is being destroyed, hence the test of each.
    for (TStringList *L : {Griduri.get(), Taburi.get(), Treeuri.get()})
        if (L)
            if (const int At = L->IndexOfObject(AComponent); At >= 0)
                L->Delete(At);
    if (AComponent == BackGroundPanel)
        BackGroundPanel = nullptr;
    if (AComponent == FocusButton)
        FocusButton = nullptr;
}

// ---- painted form ----------------------------------------------------------------------------------

void TVelmPaintedForm::Paint()
{
    if (MustPaint && Hatch) {
        // Builds a tile from the shared pattern: its black pixels become the form's present
        // colour, the others white. It is made at each paint, so a changed form colour shows at
        // the next one.
        TBitmap B(8, 8);
        for (int Y = 0; Y < 8; ++Y)
            for (int X = 0; X < 8; ++X)
                B.Canvas()->SetPixel(X, Y, Hatch->Canvas()->Pixel(X, Y) == clBlack ? Color() : clWhite);
        Canvas()->Brush()->SetBitmap(&B);
        Canvas()->FillRect(ClientRect());
        // The brush gives up the tile while the local bitmap still exists.
        Canvas()->Brush()->SetBitmap(nullptr);
    }
    TVelmForm::Paint();
}

// ---- title form ------------------------------------------------------------------------------------

TComponent *TitleFormOwner(TComponent *AOwner)
{
    // A real owner is kept. Null or the application is replaced by the main form once that is
    // visible, so the new form is freed with it; before that the application owns the form. This
    // runs ahead of the base constructor, which needs the final owner.
    if (AOwner && AOwner != Application)
        return AOwner;
    TCustomForm *Main = Application ? Application->MainForm() : nullptr;
    if (Main && Main->Visible())
        return Main;
    return Application;
}

TVelmTitleForm::TVelmTitleForm(TComponent *AOwner) : TVelmPaintedForm(TitleFormOwner(AOwner))
{
    // The form gets key presses before the focused control does.
    SetKeyPreview(true);
    SetOwnFrame(true);   // no window-system caption: the title bar and the painted frame stand for it
}

TVelmTitleForm::~TVelmTitleForm()
{
    if (CurrentEditForm == this)
        CurrentEditForm = nullptr;
}

void TVelmTitleForm::AfterConstruction()
{
    TVelmPaintedForm::AfterConstruction();
    // The visibility setters only store their value while the parts are missing; here the stored
    // values reach the parts found or made so far.
    if (FTitleBar)
        FTitleBar->SetVisible(FVisibleTitleBar);
    if (FLabelInfo)
        FLabelInfo->SetVisible(FVisibleLabelInfo);
    LoadedCount = 0;
    // Keeps the size and place the form has at the end of its construction.
    BufMaxWidth = Width();
    BufMaxHeight = Height();
    BufTop = Top();
    BufLeft = Left();
    SetDoubleBuffered(true);
    SetPopupMode(pmAuto);
}

void TVelmTitleForm::Loaded()
{
    TVelmPaintedForm::Loaded();
    if (Color() == clDefault)
        SetColor(0x909090);
    // Takes the first title bar and the label named "FmtLabelInfo1" from the loaded form and stops
    // when it has both. The label must match by name and by class.
    for (int I = 0; I < ComponentCount() && !(FTitleBar && FLabelInfo); ++I) {
        TComponent *C = Components(I);
        if (!FTitleBar)
            if (auto *Bar = dynamic_cast<TVelmTitleBar *>(C)) {
                FTitleBar = Bar;
                continue;
            }
        if (!FLabelInfo && C->Name() == QLatin1String("FmtLabelInfo1"))
            if (auto *L = dynamic_cast<TVelmFmtLabel *>(C))
                FLabelInfo = L;
    }
    // Makes only what the search above did not find.
    CreateTitleParts();
}

void TVelmTitleForm::CreateTitleParts()
{
    // Each part is made only when missing, so both Loaded and the message form's AfterConstruction
    // can call this without doubling anything.
    if (!FTitleBar) {
        auto *Bar = new TVelmTitleBar(this);
        Bar->SetName(QStringLiteral("VelmTitleBar1"));
        Bar->SetParent(this);
        Bar->SetGrayed(false);
        Bar->SetTitleColor(0xFFFFFF);
        Bar->SetCaption(Caption());
        FTitleBar = Bar;
    }
    if (!FLabelInfo) {
        auto *L = new TVelmFmtLabel(this);
        L->SetName(QStringLiteral("FmtLabelInfo1"));
        L->SetAutoSize(true);
        // This left edge and the top below last only until PlaceLabelInfo sets them anew, at the
        // show and at each hit test.
        L->SetLeft(60);
        L->SetParent(this);
        L->SetHeight(18);
        L->SetAlignment(taRightJustify);
        L->SetAnchors({akLeft, akTop, akRight});
        L->SetTop(ScaledPixels(PixelsPerInch(), 5));
        L->SetTransparent(true);
        L->SetCaption({});
        L->Font()->SetCharset(1);
        L->Font()->SetColor(0xFFFFFF);
        // A negative height is the height of the characters in pixels, without the leading.
        L->Font()->SetHeight(-11);
        L->Font()->SetName(QStringLiteral("Tahoma"));
        L->Font()->SetStyle({});
        L->SetParentFont(false);
        L->SetShadowColor(clBlack);
        FLabelInfo = L;
    }
}

void TVelmTitleForm::SetVisibleTitleBar(bool Value)
{
    if (Value == FVisibleTitleBar)
        return;
    // Stored even while there is no bar; AfterConstruction applies it later. The label's setter
    // works the same way.
    FVisibleTitleBar = Value;
    if (FTitleBar)
        FTitleBar->SetVisible(Value);
}

void TVelmTitleForm::SetVisibleLabelInfo(bool Value)
{
    if (Value == FVisibleLabelInfo)
        return;
    FVisibleLabelInfo = Value;
    if (FLabelInfo)
        FLabelInfo->SetVisible(Value);
}

// Reads the bar's text, not the form's own caption, and is empty without a bar.
QString TVelmTitleForm::GetCaption() const { return FTitleBar ? FTitleBar->Caption() : QString(); }

void TVelmTitleForm::SetBarCaption(const QString &Value)
{
    if (FTitleBar)
        FTitleBar->SetCaption(Value);
}

TColor TVelmTitleForm::GetHiddenColor(const QString &aName, TColor aColor)
{
    // A toggle by name: the first call stores the colour and returns the hidden one, the next
    // returns the stored colour and forgets the name. GetHiddenColor("Edit1", 0xFFFFFF) gives
    // 8158460, and called again gives 0xFFFFFF, whatever colour is passed then.
    const int I = Ascunse->IndexOf(aName);
    if (I < 0) {
        // The colour itself sits in the object slot, cast through an integer. No object stands
        // behind it, so the slot must never be followed or freed.
        Ascunse->AddObject(aName, reinterpret_cast<TObject *>(intptr_t(aColor)));
        return 8158460;   // $7C7CFC, a hidden control's colour
    }
    const TColor Old = TColor(reinterpret_cast<intptr_t>(Ascunse->Objects(I)));
    Ascunse->Delete(I);
    return Old;
}

void ClearCommonInfo()
{
    CurrentEditForm = nullptr;
    for (QString &T : CommonInfoTexts)
        T.clear();
    for (qint64 &N : CommonInfoNumbers)
        N = 0;
}

void TVelmTitleForm::SetCommonInfo()
{
    // Clearing comes first because it also empties CurrentEditForm.
    ClearCommonInfo();
    CurrentEditForm = this;
}

// An empty hook called by MouseDown; the message form overrides it.
void TVelmTitleForm::DoMouse(TObject *, TMouseButton, TShiftState, int, int) {}

TVelmCustomizer *TVelmTitleForm::GetCustomizer(int Index)
{
    // An index outside the list gives null instead of an error.
    return Index >= 0 && Index < CustomizerCount() ? FCustomizers[size_t(Index)] : nullptr;
}

void TVelmTitleForm::AddCustomizer(TVelmCustomizer *Customizer)
{
    // Null and a customizer already listed are ignored, so ApplyCustomizers calls each one once
    // per pass.
    if (Customizer && std::find(FCustomizers.begin(), FCustomizers.end(), Customizer) == FCustomizers.end())
        FCustomizers.push_back(Customizer);
}

void TVelmTitleForm::RemoveCustomizer(TVelmCustomizer *Customizer)
{
    if (!Customizer || FCustomizers.empty())
        return;
    const auto It = std::find(FCustomizers.begin(), FCustomizers.end(), Customizer);
    if (It == FCustomizers.end())
        return;
    *It = FCustomizers.back();
    FCustomizers.pop_back();
}

void TVelmTitleForm::RemoveAll(bool FreeOnRemove)
{
    if (FCustomizers.empty())
        return;
    // Only with FreeOnRemove are the customizers deleted; otherwise they stay with whoever made
    // them.
    if (FreeOnRemove)
        for (TVelmCustomizer *C : FCustomizers)
            delete C;
    FCustomizers.clear();
}

void TVelmTitleForm::ApplyCustomizers()
{
    // Goes through a copy, so a Customize that adds or removes entries does not disturb the loop;
    // one added meanwhile waits for the next pass.
    for (TVelmCustomizer *C : std::vector<TVelmCustomizer *>(FCustomizers))
        C->Customize(this);
}

int TVelmTitleForm::FrameWidth() const
{
    switch (BorderStyle()) {
    case bsNone: return 0;
    // The width of 7 is that of the seven nested lines DrawFrame draws.
    case bsSizeable:
    case bsSizeToolWin: return 7;
    default: return 1;
    }
}

void TVelmTitleForm::WMNCCalcSize(TMessage &Message)
{
    Message.Result = 0;
    if (auto *Params = reinterpret_cast<TNCCalcSizeParams *>(Message.LParam)) {
        const int F = FrameWidth();
        // Takes the frame off each side and leaves the rest as client area: 800 by 600 with a
        // frame of 7 becomes 786 by 586.
        Params->rgrc[0].adjust(F, F, -F, -F);
    }
}

void TVelmTitleForm::WMNCHitTest(TMessage &Message)
{
    TVelmPaintedForm::WMNCHitTest(Message);
    // In touch mode the bar does not drag the form, except on a form whose Tag is 990.
    if ((!TouchScreenMode || Tag == 990) && FTitleBar && FTitleBar->Visible()) {
        const QPoint P = FTitleBar->ClientToScreen(QPoint(0, 0));
        // the bar's first 32 pixels are no drag area
        if (QRect(P.x() + 32, P.y(), FTitleBar->Width(), FTitleBar->Height()).contains(Message.XPos(), Message.YPos()))
            Message.Result = HTCAPTION;
    }
    PlaceLabelInfo();
}

void TVelmTitleForm::PlaceLabelInfo()
{
    if (!FLabelInfo)
        return;
    FLabelInfo->SetTop(1);
    // The size must follow the text before the next line uses the width. At 96 pixels per inch a
    // label 80 wide on a form 500 wide lands at 390 and ends 30 pixels before the right edge.
    FLabelInfo->SetAutoSize(true);
    FLabelInfo->SetLeft(Width() - FLabelInfo->Width() - ScaledPixels(PixelsPerInch(), 30));
}

void TVelmTitleForm::WMGetMinMaxInfo(TMessage &Message)
{
    TVelmPaintedForm::WMGetMinMaxInfo(Message);
    auto *Info = reinterpret_cast<TMinMaxInfo *>(Message.LParam);
    if (!Info)
        return;
    Info->ptMinTrackSize = QPoint(30, 10);
    // A maximised form goes to the top left corner with the main form's size, not the screen's.
    // Without a main form the inherited size stays.
    Info->ptMaxPosition = QPoint(0, 0);
    if (TCustomForm *Main = Application ? Application->MainForm() : nullptr)
        Info->ptMaxSize = QPoint(Main->Width(), Main->Height());
}

void TVelmTitleForm::DrawFrame(QPainter &P)
{
    // Message forms get no frame; one class is recognised by its name alone, and a Tag of 1234
    // opts any title form out.
    if (Tag == 1234 || dynamic_cast<TVelmMessageForm *>(this) || ClassName() == QLatin1String("TMessageForm"))
        return;
    const int W = Width(), H = Height();
    // Seven nested rectangles, each one pixel further in: the outer one dark, the rest in the
    // form's colour. On a form 100 wide the right line runs at 99 for I = 0 and at 93 for I = 6.
    for (int I = 0; I < 7; ++I) {
        P.setPen(ToQColor(I == 0 ? TColor(0x404040) : Color()));
        P.drawLine(I, I, I, H - I - 1);
        P.drawLine(W - I - 1, I, W - I - 1, H - I - 1);
        P.drawLine(I, I, W - I - 1, I);
        P.drawLine(I, H - I - 1, W - I - 1, H - I - 1);
    }
}

void TVelmTitleForm::WMNCPaint(TMessage &Message)
{
    TVelmPaintedForm::WMNCPaint(Message);
    if (auto *P = reinterpret_cast<QPainter *>(Message.WParam))
        if (WindowState() != wsMinimized && BorderStyle() != bsNone) {
            // The pen set by DrawFrame must not stay on the painter, which belongs to the sender
            // of the message.
            P->save();
            DrawFrame(*P);
            P->restore();
        }
}

void TVelmTitleForm::WMEnable(TMessage &Message)
{
    // The buttons are switched first, so the customizers called at the end see the form in its new
    // state. They run at enabling and at disabling alike.
    TVelmPaintedForm::WMEnable(Message);
    if (FTitleBar)
        FTitleBar->SetGrayed(Message.WParam == 0);
    if (FLabelInfo)
        FLabelInfo->Invalidate();
    ApplyCustomizers();
}

void TVelmTitleForm::CMTextChanged(TMessage &Message)
{
    TVelmPaintedForm::CMTextChanged(Message);
    // The way from form to bar only: SetBarCaption leaves the form's own caption as it is.
    SetBarCaption(Caption());
}

void TVelmTitleForm::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TVelmPaintedForm::MouseDown(Button, Shift, X, Y);
    DoMouse(this, Button, Shift, X, Y);
}

void TVelmTitleForm::DoShow()
{
    PlaceLabelInfo();   // where the first mouse move over the window would put it
    TVelmPaintedForm::DoShow();
    CronoStep(Caption(), {});
}

void TVelmTitleForm::DoHide()
{
    TVelmPaintedForm::DoHide();
    // The member is emptied first, so a second hide set off while this form goes finds nothing
    // left to release.
    if (TForm *P = std::exchange(ParavanFrm, nullptr)) {
        P->SetAlphaBlendValue(0);
        P->Hide();
        P->Free();
    }
}

// ---- framework message form ------------------------------------------------------------------------

TVelmMessageForm::TVelmMessageForm(TComponent *AOwner) : TVelmTitleForm(AOwner)
{
    static const TColor Colors[5] = {0x83CEE7, 0x829CEC, 0x8CD187, 0xD7CA99, 0};
    // The first index is the message type, the second the part as DblClick counts it: 0 caption, 1
    // message, 2 bottom. The defaults are a white caption of size 11, a bold black message of size
    // 8 and a black bottom text of size 7; InitMsgColors may replace them for one type.
    for (int T = 0; T < 5; ++T) {
        DlgColor[T] = Colors[T];
        for (int J = 0; J < 3; ++J) {
            DlgFName[T][J] = QStringLiteral("Tahoma");
            DlgFColor[T][J] = J == 0 ? clWhite : clBlack;
            DlgFSize[T][J] = J == 0 ? 11 : J == 1 ? 8 : 7;
            DlgFStyle[T][J] = J == 1 ? 1 : 0;
        }
    }
}

void TVelmMessageForm::AfterConstruction()
{
    // The parts must exist before the inherited method, which puts the stored visibility on them.
    CreateTitleParts();
    TVelmTitleForm::AfterConstruction();
}

namespace {

QString DesignIniPath() { return ExeFilePath(QStringLiteral("Design.ini")); }
const QString DesignSection = QStringLiteral("VLE_DESIGN");

}  // namespace

void TVelmMessageForm::InitMsgColors(TMsgDlgType aTip)
{
    Tip = aTip;
    const QString Path = DesignIniPath();
    // Without the file the constructor's values stay in force.
    if (!FileExists(Path))
        return;
    TMemIniFile Ini(Path);
    const int T = int(aTip);
    // The value in hand is passed as the default, so a missing key changes nothing. The type is
    // also an array index and must lie within the constructor's 0 to 4.
    DlgColor[T] = TColor(Ini.ReadInteger(DesignSection, QStringLiteral("MSG_COLOR_%1").arg(T), DlgColor[T]));
    for (int J = 1; J <= 3; ++J) {
        // Parts count from 1 in the file and from 0 in the arrays: the message font size of type 1
        // stands under MSG_FSIZE_1_2.
        const QString Sfx = QStringLiteral("_%1_%2").arg(T).arg(J);
        DlgFName[T][J - 1] = Ini.ReadString(DesignSection, QStringLiteral("MSG_FNAME") + Sfx, DlgFName[T][J - 1]);
        DlgFColor[T][J - 1] =
            TColor(Ini.ReadInteger(DesignSection, QStringLiteral("MSG_FCOLOR") + Sfx, DlgFColor[T][J - 1]));
        // a size no font can have is damage: the one in hand stays, as for a value that is no number
        if (const int Size = Ini.ReadInteger(DesignSection, QStringLiteral("MSG_FSIZE") + Sfx, DlgFSize[T][J - 1]);
            Size >= -MaxFontSize && Size <= MaxFontSize)
            DlgFSize[T][J - 1] = Size;
        DlgFStyle[T][J - 1] = Ini.ReadInteger(DesignSection, QStringLiteral("MSG_FSTYLE") + Sfx, DlgFStyle[T][J - 1]);
    }
}

void TVelmMessageForm::SaveMsgColors()
{
    // The existing file is loaded first and only the keys of the current type are changed, so the
    // entries of the other types survive the rewrite.
    TMemIniFile Ini(DesignIniPath());
    const int T = int(Tip);
    Ini.WriteInteger(DesignSection, QStringLiteral("MSG_COLOR_%1").arg(T), DlgColor[T]);
    for (int J = 1; J <= 3; ++J) {
        const QString Sfx = QStringLiteral("_%1_%2").arg(T).arg(J);
        Ini.WriteString(DesignSection, QStringLiteral("MSG_FNAME") + Sfx, DlgFName[T][J - 1]);
        Ini.WriteInteger(DesignSection, QStringLiteral("MSG_FCOLOR") + Sfx, DlgFColor[T][J - 1]);
        Ini.WriteInteger(DesignSection, QStringLiteral("MSG_FSIZE") + Sfx, DlgFSize[T][J - 1]);
        Ini.WriteInteger(DesignSection, QStringLiteral("MSG_FSTYLE") + Sfx, DlgFStyle[T][J - 1]);
    }
    // The ini object works in memory; nothing reaches the disk before this call.
    Ini.UpdateFile();
}

void TVelmMessageForm::DblClick(TObject *Sender)
{
    if (!Sender)
        return;
    const int T = int(Tip);
    // The top panel stands for the background: four panels take the chosen colour and the bottom
    // one a darker shade. The other panels lead to the font dialog below.
    if (Sender == TopPanel) {
        const TColor C = SelectColor(DlgColor[T], {});
        DlgColor[T] = C;
        for (TPanel *P : {MsgPanel, TopPanel, CaptPanel, BtnPanel})
            if (P)
                P->SetColor(C);
        if (BottPanel)
            BottPanel->SetColor(DarkenColor(C, 15));
        SaveMsgColors();
        return;
    }
    // -1 marks a sender that is none of the three text panels, and nothing happens for it.
    const int Part = Sender == CaptPanel ? 0 : Sender == MsgPanel ? 1 : Sender == BottPanel ? 2 : -1;
    if (Part < 0)
        return;
    auto *Panel = static_cast<TPanel *>(Sender);
    TFont *F = Panel->Font();
    // The panel gets the stored font before the dialog opens, so the dialog starts from the
    // settings in force; a cancel leaves the panel with them.
    F->SetName(DlgFName[T][Part]);
    F->SetColor(DlgFColor[T][Part]);
    F->SetSize(DlgFSize[T][Part]);
    F->SetStyle(DlgFStyle[T][Part] == 1 ? TFontStyles{fsBold} : TFontStyles{});
    const std::unique_ptr<TFontDialog> Dlg(new TFontDialog(nullptr));
    Dlg->SetFont(F);
    if (!Dlg->Execute())
        return;
    F->Assign(Dlg->Font());
    DlgFName[T][Part] = F->Name();
    DlgFColor[T][Part] = F->Color();
    DlgFSize[T][Part] = F->Size();
    // Of the styles only bold is remembered; another chosen style is not written to the file.
    DlgFStyle[T][Part] = F->Style().Contains(fsBold) ? 1 : 0;
    SaveMsgColors();
    Repaint();
}

void TVelmMessageForm::DoMouse(TObject *Sender, TMouseButton Button, TShiftState, int, int)
{
    // A right press copies the message and, in RightClickMode, clicks the default button. This is
    // also the one press that has an effect when it comes through MouseDown, which passes the form
    // and not a label.
    if (Button == mbRight) {
        Clipboard()->SetAsText(CurrentMess);
        if (RightClickMode)
            for (int I = 0; I < ComponentCount(); ++I)
                if (auto *B = dynamic_cast<TButton *>(Components(I)); B && B->Default())
                    B->Click();
        return;
    }
    if (!dynamic_cast<TLabel *>(Sender))
        return;
    Clipboard()->SetAsText(CurrentMess);
    // Each press on a label copies the message; from the third on it also answers the form.
    if (++Clickuri < 3)
        return;
    int Count = 0;
    TButton *Last = nullptr;
    for (int I = 0; I < ComponentCount(); ++I)
        if (auto *B = dynamic_cast<TButton *>(Components(I))) {
            ++Count;
            if (B->Default())
                Last = B;
        }
    // With several buttons the default one is clicked, and nothing happens if none is the default.
    // With one button or none the form closes with mrIgnore.
    if (Count > 1) {
        if (Last)
            Last->Click();
    } else {
        SetModalResult(mrIgnore);
    }
}

void TVelmMessageForm::Dispatch(TMessage &Message)
{
    if (Message.Msg == RecordAtPointMessage) {
        // The press reported by WMSetCursor becomes an Enter key for this form and does not go to
        // the inherited handling. It is posted, so it is handled after the current message.
        PostMessage(Handle(), WM_KEYDOWN, VK_RETURN, 0);
        return;
    }
    TVelmTitleForm::Dispatch(Message);
}

// ---- unit ------------------------------------------------------------------------------------------

VL_BEGIN_CLASS(TVelmForm, TForm)
    .Prop("DynamicWidth", &TVelmForm::DynamicWidth, &TVelmForm::SetDynamicWidth).Default(qint64(false))
    .Prop("TransparentMode", &TVelmForm::TransparentMode, &TVelmForm::SetTransparentMode).Default(qint64(false))
VL_END_CLASS

VL_BEGIN_CLASS(TVelmPaintedForm, TVelmForm)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmTitleForm, TVelmPaintedForm)
    .Prop("VisibleTitleBar", &TVelmTitleForm::VisibleTitleBar, &TVelmTitleForm::SetVisibleTitleBar).Default(qint64(false))
    .Prop("VisibleLabelInfo", &TVelmTitleForm::VisibleLabelInfo, &TVelmTitleForm::SetVisibleLabelInfo).Default(qint64(false))
VL_END_CLASS

VL_BEGIN_CLASS(TVelmMessageForm, TVelmTitleForm)
VL_END_CLASS

void InitializeVelmForms()
{
    // A second call keeps the existing pattern. Pixels alternate like a chessboard: (0,0) is
    // black, (1,0) white, (1,1) black.
    if (!Hatch) {
        Hatch = std::make_unique<TBitmap>(8, 8);
        for (int Y = 0; Y < 8; ++Y)
            for (int X = 0; X < 8; ++X)
                Hatch->Canvas()->SetPixel(X, Y, (X + Y) % 2 == 0 ? clBlack : clWhite);
    }
    RegisterClasses({&TVelmForm::StaticClass(), &TVelmPaintedForm::StaticClass(), &TVelmTitleForm::StaticClass(),
                     &TVelmMessageForm::StaticClass()});
    // a title bar's texts are edited by EditObjectTranslation itself, which opens the form-text editor
    RegisterTranslationClass(TVelmTitleBar::StaticClass(), TranslateTitleBar, nullptr);
    EnsurePressHook();
}

void FinalizeVelmForms()
{
    // The hook is removed only from the application it was added to; if that one has been replaced
    // or is gone, its hook number means nothing here.
    if (Application && PressHookApp == Application)
        Application->RemoveMessageHook(PressHook);
    PressHookApp = nullptr;
    Hatch.reset();
    ClearCommonInfo();
}
