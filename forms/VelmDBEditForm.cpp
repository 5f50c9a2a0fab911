/*
 * Gives data-entry forms their common behaviour: a data source of their own, a saved layout, a
 * list of hidden controls, and a recorder that captures input steps and plays them back. DoShow
 * reads the layout and then hides the listed controls; DoClose writes the layout back. Both go
 * through a reader or writer that is current only during the call. KeyDown drives the recorder
 * with F7 and F8, and the banner buttons and RecordAtPoint feed it those same keys. Recording,
 * playback and hide mode are flags tested before acting, and they share one banner panel laid over
 * the title bar.
 */
#include "forms/VelmDBEditForm.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmColors.h"
#include "controls/VelmDBActives.h"
#include "controls/VelmTabCtrl32.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmDBCtrl32Global.h"
#include "forms/VelmDBCtrl32GlobalRecorder.h"
#include "core/VelmDBTools.h"
#include "core/VelmGlobals.h"
#include "forms/VelmHolderWindow.h"
#include "core/VelmPersistent.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBNavigatorToolBar.h"
#include "dataviews/VelmDBSearchBaseForm.h"
#include "forms/VelmAccelPanel.h"
#include "forms/VelmMemoEdit.h"
#include "controls/VelmTitle.h"
#include "forms/VelmTranslate.h"
#include "forms/VelmWindows.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"
#include "toolforms/SmarComp.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

// The form whose list answers the panel clicks of hide mode. It is null outside that mode, and the
// destructor clears it together with HideModeActive so that no click reaches a destroyed form.
TVelmDBEditForm *HideModeForm = nullptr;
int ParavanCount = 0;
QString MyBtnKey;

namespace {

constexpr TColor HideColor = 8158460;      // $7C7CFC
constexpr TColor BannerColor = 8438396;
// KeyDown ignores F7 and F8 on forms with this tag, so the recorder cannot be started on its own
// windows.
constexpr int RecorderFormTag = -999999;   // the recorder's own panel and editor

TVelmDBEditForm *OwnerForm(const TComponent *C) { return dynamic_cast<TVelmDBEditForm *>(C->Owner()); }

bool ToBool(const QString &S)
{
    // Numbers are tried before words because SaveBoolean writes "-1" and "0": "-1" parses to a
    // nonzero number and gives true. An empty text is neither a number nor a word and raises
    // EConvertError.
    const QString T = Trim(S);
    int N = 0;
    if (TryStrToInt(T, N))
        return N != 0;
    if (SameText(T, QStringLiteral("True")))
        return true;
    if (SameText(T, QStringLiteral("False")))
        return false;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(S));
}

// In the default rounding mode a tie goes to the even neighbour: 30 units scaled from 96 to 120
// dpi give 37.5 and become 38, while 36.5 would become 36.
int RoundHalfEven(double V) { return int(std::nearbyint(V)); }

TVelmTouchButton *MakeBannerButton(TVelmDBEditForm *Form, TPanel *Parent, const QString &Hint, const QString &Caption,
                                   TNotifyEvent OnClick)
{
    // The form owns the button while the panel is its parent, so the two are released separately
    // in the destructor. It starts hidden and takes no tab stop, which keeps it out of the
    // keyboard order of the data-entry controls.
    auto *B = new TVelmTouchButton(Form);
    B->FaraAddWiz = true;
    B->SetParent(Parent);
    B->SetWidth(200);
    B->SetAlign(alRight);
    B->SetHint(Hint);
    B->SetCaption(Caption);
    // With a zero modal result a click only runs OnClick and does not close a form shown modally.
    B->SetModalResult(0);
    B->SetParentShowHint(false);
    B->SetShowHint(true);
    B->SetTabOrder(3);
    B->SetTabStop(false);
    B->OnClick = std::move(OnClick);
    B->SetColor(16777215);
    B->SetKind(mkCustom);
    B->SetCaptionVisible(true);
    B->SetVisible(false);
    return B;
}

// A list entry's remembered colour rides in the string list's object slot.
TColor EntryColor(const TStringList *L, int I) { return TColor(reinterpret_cast<intptr_t>(L->Objects(I))); }
// The slot holds a plain number and not an object, so nothing may dereference it or delete it.
void SetEntryColor(TStringList *L, int I, TColor C) { L->SetObjects(I, reinterpret_cast<TObject *>(intptr_t(C))); }

// The colour of a control of the hidden list's classes; false for a class the list leaves alone.
bool HiddenColorOf(TControl *C, TColor &Color)
{
    // A radio group is represented by the font colour of its buttons, since that is what
    // SetHiddenColor paints. A group without buttons falls back on its own font colour.
    if (auto *G = dynamic_cast<TVelmCustomRadioGroup *>(C)) {
        Color = G->Font()->Color();
        for (TVelmGroupButton *B : G->Buttons())
            Color = B->Font()->Color();   // the last button's is the one kept
        return true;
    }
    if (auto *B = dynamic_cast<TVelmButton *>(C)) {
        Color = B->Color();
        return true;
    }
    // the data-aware memo is not among them: listed, it stays shown and leaves the list
    if (dynamic_cast<TVelmNiceButton *>(C) || dynamic_cast<TPanel *>(C) || dynamic_cast<TVelmActiveLabel *>(C) ||
        dynamic_cast<TVelmActiveEdit *>(C) || dynamic_cast<TVelmDBActiveEdit *>(C) ||
        dynamic_cast<TVelmActiveCheckBox *>(C) || dynamic_cast<TVelmDBActiveCheckBox *>(C) ||
        dynamic_cast<TVelmActiveMemo *>(C) || dynamic_cast<TVelmDBActiveCombo *>(C) ||
        dynamic_cast<TVelmActiveCombo *>(C)) {
        Color = C->Color();
        return true;
    }
    // The two callers differ here: ShowHiddens still shows such a control but leaves it unmarked,
    // while ExecHiddens drops its entry from the list.
    return false;
}

void SetHiddenColor(TControl *C, TColor Color)
{
    // The branches must match those of HiddenColorOf, because a colour read there as a font colour
    // has to be put back as a font colour.
    if (auto *G = dynamic_cast<TVelmCustomRadioGroup *>(C)) {
        for (TVelmGroupButton *B : G->Buttons())
            B->Font()->SetColor(Color);
        return;
    }
    if (auto *B = dynamic_cast<TVelmButton *>(C)) {
        B->SetColor(Color);
        return;
    }
    C->SetColor(Color);
}

}  // namespace

// ---- the form's own data source ------------------------------------------------------------------

#define VL_LOCAL_SOURCE_EVENT(Type, Name)                                              \
    void TVelmDBLocalNotPersistentDataSource::Set##Name(Type Value)                   \
    {                                                                                  \
        TVelmDBNotPersistentDataSource::Set##Name(Value);                              \
        if (TVelmDBEditForm *F = OwnerForm(this))                                      \
            F->F##Name = std::move(Value);                                             \
    }                                                                                  \
    Type TVelmDBLocalNotPersistentDataSource::Get##Name() const                        \
    {                                                                                  \
        if (TVelmDBEditForm *F = OwnerForm(this))                                      \
            return F->F##Name;                                                         \
        return TVelmDBNotPersistentDataSource::Get##Name();                            \
    }

// Each use defines one setter and getter pair. The setter hands a copy to the inherited setter
// first and only then moves the value into the owner form's field; moving first would pass on an
// emptied handler. The getter prefers the form's field and falls back on the inherited value when
// the owner is not a TVelmDBEditForm.
VL_LOCAL_SOURCE_EVENT(TNotifyEvent, OnRecordChanged)
VL_LOCAL_SOURCE_EVENT(TNotifyEvent, OnStateChange)
VL_LOCAL_SOURCE_EVENT(TDataChangeEvent, OnDataChange)
VL_LOCAL_SOURCE_EVENT(TNotifyEvent, OnUpdateData)
#undef VL_LOCAL_SOURCE_EVENT

// ---- creation and destruction ----------------------------------------------------------------------

TVelmDBEditForm::TVelmDBEditForm(TComponent *AOwner) : TVelmTitleForm(AOwner)
{
    FMainSource = new TVelmDBLocalNotPersistentDataSource(this);
    FEventProxy = new TNotPersistentEventProxy(this);
    FEventProxy->SetName(QStringLiteral("TMP_EventProxy"));
    // Asks for a call to Notification when the object is freed, which nulls the form's pointer to
    // it.
    FEventProxy->FreeNotification(this);
    FMainSource->SetName(QStringLiteral("BaseDS"));
    FMainSource->FreeNotification(this);
    FMainSource->AutoEdit = false;
}

// The resource is read by the inherited step, so its event handlers are in the form's fields by now.
void TVelmDBEditForm::AfterConstruction()
{
    TVelmTitleForm::AfterConstruction();
    IsColorForm = true;
    Font()->SetHeight(-11);
    SaveName.clear();
    // The handlers sit in the form's fields only, so they are passed through the setters once more
    // to reach the data source's inherited part as well.
    if (auto *S = dynamic_cast<TVelmDBDataSource *>(FMainSource)) {
        S->SetOnRecordChanged(FOnRecordChanged);
        S->SetOnStateChange(FOnStateChange);
        S->SetOnDataChange(FOnDataChange);
        S->SetOnUpdateData(FOnUpdateData);
    }
    // In the designer the form gets no banner, no buttons and no link from its title bar; hence
    // the null checks on RecPanel, BRecord and BWizzard elsewhere.
    if (HasState(csDesigning))
        return;
    TVelmTitleBar *Bar = TitleBar();
    if (Bar && Bar->IconStyle() == isMain)
        Bar->SetHeight(46);
    if (Bar)
        Bar->EditForm = this;
    HideWiz = true;
    RecPanel = new TPanel(this);
    RecPanel->SetParent(this);
    RecPanel->SetVisible(false);
    RecPanel->SetBevelInner(bvNone);
    RecPanel->SetBevelOuter(bvNone);
    if (Bar)
        RecPanel->SetBounds(Bar->Left(), Bar->Top(), Bar->Width(), Bar->Height());
    RecPanel->SetBorderWidth(3);
    // Both buttons act through KeyDown, so a click and its function key take the same path.
    BRecord = MakeBannerButton(this, RecPanel, QStringLiteral("STOP WIZZARD RECORD#< F7 >"),
                               QStringLiteral("STOP RecordMode"), [this](TObject *S) { BRecordClick(S); });
    BWizzard = MakeBannerButton(this, RecPanel, QStringLiteral("STOP WIZZARD PLAY#< F8 >"),
                                QStringLiteral("STOP PlayMode"), [this](TObject *S) { BWizzardClick(S); });
    // Only resizable forms that do not stay on top get this panel. The test for a negative Tag
    // also shuts out the recorder's own forms, whose tag is -999999.
    if (DynamicWidth() && BorderStyle() == bsSizeable && FormStyle() != fsStayOnTop && Tag >= 0 && Tag != 990 &&
        Tag != 991) {
        SComp = New<TFrmSmartComp>(this);
        SComp->CompPanel->SetParent(this);
        SComp->CompPanel->SetTop(5);
        SComp->CompPanel->SetHidden(true);
    }
    SkipChangeColors = false;
}

TVelmDBEditForm::~TVelmDBEditForm()
{
    // The buttons go before the panel that is their parent. Each field is nulled before its object
    // is destroyed, so code that runs during the destruction finds null and not a half-destroyed
    // object.
    delete std::exchange(BRecord, nullptr);
    delete std::exchange(BWizzard, nullptr);
    delete std::exchange(RecPanel, nullptr);
    // the search form that made this editor forgets it
    if (auto *S = dynamic_cast<TVelmDBSearchBaseForm *>(FSearchForm); S && S->CurrentEditForm() == this)
        S->SetEditForm(nullptr);
    FSearchForm = nullptr;
    delete std::exchange(FMainSource, nullptr);
    delete std::exchange(FEventProxy, nullptr);
    // A recording still running is saved before its recorder is released. Save uses the recorder's
    // steps, so it has to come before the reset.
    if (FAccelObj) {
        if (VL_RecordMODE)
            FAccelObj->Save();
        FAccelObj.reset();
    }
    // The global would otherwise keep pointing at the destroyed form.
    if (CurrentEditForm == this)
        CurrentEditForm = nullptr;
    if (HideModeForm == this) {
        HideModeForm = nullptr;
        HideModeActive = false;
    }
}

void TVelmDBEditForm::Notification(TComponent *AComponent, TOperation Operation)
{
    TVelmTitleForm::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // Each pointer held by the form is nulled when its object is freed by someone else, so later
    // null checks stay truthful. A new field that asks for FreeNotification needs its own branch
    // here.
    if (AComponent == FMainSource)
        FMainSource = nullptr;
    else if (AComponent == FEventProxy)
        FEventProxy = nullptr;
    else if (AComponent == FAccelPanel)
        FAccelPanel = nullptr;
    else if (AComponent == RecPanel)
        RecPanel = nullptr;
    else if (AComponent == BRecord)
        BRecord = nullptr;
    else if (AComponent == BWizzard)
        BWizzard = nullptr;
}

// ---- the recorder's modes --------------------------------------------------------------------------

TAccellObj *TVelmDBEditForm::AccelObj()
{
    // Created at first use, so a form that is never recorded or played has no recorder. Code that
    // must not create one tests FAccelObj directly, as the destructor and DoHide do.
    if (!FAccelObj)
        FAccelObj = std::make_unique<TAccellObj>(this);
    return FAccelObj.get();
}

TVelmAccelPanelFrm *TVelmDBEditForm::AccelPanel()
{
    // Created again on demand if the earlier panel was freed, because Notification has set the
    // pointer back to null by then.
    if (!FAccelPanel) {
        FAccelPanel = New<TVelmAccelPanelFrm>(this);
        FAccelPanel->FreeNotification(this);
    }
    return FAccelPanel;
}

bool TVelmDBEditForm::IsAccelPanel() const { return FAccelPanel && FAccelPanel->Visible(); }

// The banner lies over the title bar, 5 pixels narrower.
void TVelmDBEditForm::PlaceBanner()
{
    if (RecPanel && TitleBar())
        RecPanel->SetBounds(TitleBar()->Left(), TitleBar()->Top(), TitleBar()->Width() - 5, TitleBar()->Height());
}

void TVelmDBEditForm::RestoreCaption()
{
    if (RecPanel)
        RecPanel->Hide();
    // Execute receives this flag by reference and plays only while it is set, so clearing it is
    // also the way to stop a playback under way.
    VL_PlayMODE = false;
    VL_RecordMODE = false;
}

void TVelmDBEditForm::ShowRecMode()
{
    if (!RecPanel)
        return;
    // AccelObj creates the recorder if there is none yet; the name shown is the template chosen in
    // MakeStruct.
    RecPanel->SetCaption(QStringLiteral("RecordMode: WIZZARD = ") + AccelObj()->TableName +
                         QStringLiteral(";   Inregistreaza controlul cu < F8 >"));
    RecPanel->SetColor(HideColor);
    PlaceBanner();
    if (BRecord) {
        BRecord->SetHint(QStringLiteral("STOP WIZZARD RECORD#< F7 >"));
        BRecord->SetCaption(QStringLiteral("STOP RecordMode"));
        BRecord->SetVisible(true);
    }
    RecPanel->BringToFront();
    RecPanel->Show();
}

void TVelmDBEditForm::ShowPlayMode()
{
    // Translation editing and hide mode are switched off first, since both give mouse clicks on
    // the form another meaning.
    TranslationEditMode = false;
    HideModeActive = false;
    // Set before the check for the banner, so that playback works on a form without one.
    VL_PlayMODE = true;
    if (!RecPanel)
        return;
    RecPanel->SetCaption(QStringLiteral("PlayMode: WIZZARD = ") + AccelObj()->TableName);
    RecPanel->SetColor(BannerColor);
    PlaceBanner();
    if (BRecord)
        BRecord->SetVisible(false);
    RecPanel->BringToFront();
    RecPanel->Show();
}

void TVelmDBEditForm::HideWizButtons()
{
    HideWiz = true;
    if (BWizzard)
        BWizzard->SetVisible(false);
    if (BRecord)
        BRecord->SetVisible(false);
}

void TVelmDBEditForm::BRecordClick(TObject *)
{
    // F7 ends whichever mode the banner announces: recording, or hide mode, which shows this same
    // button with another hint.
    uint16_t Key = VK_F7;
    KeyDown(Key, {});
}

void TVelmDBEditForm::BWizzardClick(TObject *)
{
    uint16_t Key = VK_F8;
    KeyDown(Key, {});
}

void TVelmDBEditForm::KillWizard()
{
    if (VL_PlayMODE)
        RestoreCaption();
}

void TVelmDBEditForm::ClearGridsSelections()
{
    // The grids hang in the object slots of the list; entries of any other class are passed over.
    for (int I = 0; I < Griduri->Count(); ++I)
        if (auto *G = dynamic_cast<TVelmDBCustomGrid *>(Griduri->Objects(I)))
            G->ClearSelection();
}

void TVelmDBEditForm::EnableBtnIesire()
{
    // Only a form that closes itself has its exit button enabled again. A failure here is
    // swallowed, as the button is a convenience and must not disturb the caller.
    if (!AutoClosing)
        return;
    try {
        if (TVelmDBDefNavigatorToolbar *T = DefNavigator())
            if (T->BtnIesire())
                T->BtnIesire()->SetEnabled(true);
    } catch (const Exception &) {
    }
}

TVelmDBDefNavigatorToolbar *TVelmDBEditForm::DefNavigator() const
{
    // The first one in component order wins; null when the form has none, so callers must check.
    for (int I = 0; I < ComponentCount(); ++I)
        if (auto *T = dynamic_cast<TVelmDBDefNavigatorToolbar *>(Components(I)))
            return T;
    return nullptr;
}

void TVelmDBEditForm::PlayTemplate()
{
    // The guard ends playback on each way out, also when a step throws. Without it the flags would
    // stay set and F7 and F8 would be ignored from then on.
    struct EndPlay {
        TVelmDBEditForm *F;
        ~EndPlay()
        {
            F->FPlaying = false;
            F->RestoreCaption();
        }
    } Guard{this};
    // Marks this form as the one playing. WndProc reads it so that an activation during playback
    // does not reload the template.
    FPlaying = true;
    AccelObj()->Execute(VL_PlayMODE);
}

void TVelmDBEditForm::KeyDown(uint16_t &Key, TShiftState Shift)
{
    // Only the bare keys count; with Shift, Ctrl or Alt held they go to the inherited handler
    // untouched.
    if (Tag != RecorderFormTag && Shift.Empty()) {
        if (Key == VK_F7) {
            // In hide mode F7 ends that mode and the recorder is left alone. This must be tested
            // first, or the key would start a recording while hidden controls are on display.
            if (HideModeActive) {
                SwitchHideMode();
            } else {
                if (!VL_PlayMODE) {
                    // F7 toggles. While recording, Save shows the template editor, and only its
                    // result 1 keeps recording on; any other result, such as 2 when nothing was
                    // being recorded, ends it. Otherwise MakeStruct lets the user choose a
                    // template and says whether recording starts.
                    if (VL_RecordMODE)
                        VL_RecordMODE = FAccelObj ? FAccelObj->Save() == 1 : false;
                    else
                        VL_RecordMODE = AccelObj()->MakeStruct();
                    if (VL_RecordMODE)
                        ShowRecMode();
                    else
                        RestoreCaption();
                }
                // Zeroing the key marks it as handled. During playback F7 gets here too, so it is
                // swallowed without effect.
                Key = 0;
            }
        } else if (Key == VK_F8) {
            // F8 has two meanings: while recording it adds a step for the focused control,
            // otherwise it loads and plays the current template. During playback it does nothing
            // but is still swallowed.
            if (VL_RecordMODE) {
                AccelObj()->DoRec(ActiveControl());
            } else if (!VL_PlayMODE) {
                // The order matters: Load fills the steps, ShowPlayMode sets the flag that Execute
                // checks, and only then can PlayTemplate play. When Load fails the form stays in
                // its normal mode.
                if (AccelObj()->Load()) {
                    ShowPlayMode();
                    PlayTemplate();
                }
            }
            Key = 0;
        }
    }
    TVelmTitleForm::KeyDown(Key, Shift);
}

void TVelmDBEditForm::RecordAtPoint(TMessage &Message)
{
    if (!VL_RecordMODE)
        return;
    // The message carries screen coordinates, so the controls' rectangles are converted to the
    // screen before they are compared with it.
    const QPoint P(int(Message.WParam), int(Message.LParam));
    auto Contains = [&](TWinControl *W) {
        if (!W->CanFocus())
            return false;
        // Left and Top are relative to the parent. A control at (10, 20), sized 100 by 30, in a
        // parent whose client area starts at (200, 300) on the screen covers x 210 to 309 and y
        // 320 to 349.
        const TWinControl *Base = W->Parent() ? W->Parent() : static_cast<TWinControl *>(this);
        const QPoint TopLeft = Base->ClientToScreen(QPoint(W->Left(), W->Top()));
        return QRect(TopLeft, QSize(W->Width(), W->Height())).contains(P);
    };
    TWinControl *Found = nullptr;
    // The search runs backwards, so of two overlapping controls the one later in component order
    // is taken, which is often the inner one. Forms owned by this form are skipped.
    for (int I = ComponentCount() - 1; I >= 0 && !Found; --I) {
        auto *W = dynamic_cast<TWinControl *>(Components(I));
        if (W && !dynamic_cast<TCustomForm *>(W) && Contains(W))
            Found = W;
    }
    if (!Found)
        return;
    // A radio button is recorded as its group, so the group is made the target.
    if (dynamic_cast<TVelmRadioButton *>(Found) && Found->Parent())
        Found = Found->Parent();
    // A toolbar owns its buttons itself, so the form's component list does not hold them and a
    // second search goes through the toolbar's own. When no button lies under the point, the
    // toolbar stays the target.
    if (auto *Bar = dynamic_cast<TVelmDBNavigatorToolbar *>(Found))
        for (int I = Bar->ComponentCount() - 1; I >= 0; --I) {
            auto *W = dynamic_cast<TWinControl *>(Bar->Components(I));
            if (W && Contains(W)) {
                Found = W;
                break;
            }
        }
    // The F8 branch of KeyDown records whatever control is active, so the control found has to be
    // activated before the key is sent.
    SetActiveControl(Found);
    uint16_t Key = VK_F8;
    KeyDown(Key, {});
}

// ---- messages --------------------------------------------------------------------------------------

void TVelmDBEditForm::WndProc(TMessage &Message)
{
    // Only the first activation counts, and the flag is set before anything is played because
    // playback can activate the form again. If play mode is already on, a form that opens then
    // continues with its own template.
    if (Visible() && Message.Msg == WM_ACTIVATE && !Activated) {
        Activated = true;
        // A form first activated in the middle of its own playback (a step's panel closing) must not
        // load the template again: that would free the steps being played.
        if (VL_PlayMODE && !FPlaying && AccelObj()->Load()) {
            ShowPlayMode();
            PlayTemplate();
        }
    }
    TVelmTitleForm::WndProc(Message);
}

void TVelmDBEditForm::Dispatch(TMessage &Message)
{
    // This message is the form's own and stops here; all others go to the inherited dispatch.
    if (Message.Msg == RecordAtPointMessage) {
        RecordAtPoint(Message);
        return;
    }
    TVelmTitleForm::Dispatch(Message);
    // Tested after the inherited handling, so Showing already tells the new state. The busy flag
    // keeps the reopening from starting again while it is still at work.
    if (Message.Msg == CM_SHOWINGCHANGED && InteractiveMode && Showing() && MsgHolderCreated && !MsgHolderBusy)
        ReopenMsgHolder();
}

void TVelmDBEditForm::WMActivate(TMessage &Message)
{
    TVelmTitleForm::WMActivate(Message);
    // SwitchHideMode reads this global to decide whose list receives the panel clicks.
    CurrentEditForm = this;
    // the form's view becomes current again on its search form's shared module
    if (!HasState(csDesigning) && FOriginalCurrentView && FSearchForm)
        if (auto *S = dynamic_cast<TVelmDBSearchBaseForm *>(FSearchForm))
            S->ReloadModule();
}

TVelmDBNetState TVelmDBEditForm::NetState() const
{
    // The state belongs to the search form. An editor opened without one counts as inactive.
    auto *S = dynamic_cast<TVelmDBSearchBaseForm *>(FSearchForm);
    return S ? S->NetState() : dsNetInactive;
}

// Goes straight to the default handler and so bypasses the title form's own handling of this
// message.
void TVelmDBEditForm::WMNCLButtonDblClk(TMessage &Message) { DefaultHandler(Message); }

// ---- show, close, hide -----------------------------------------------------------------------------

QString TVelmDBEditForm::LayoutName() const
{
    // A form named FrmX with Tag 5 and no SaveName gives "FrmX_5". The tag keeps apart the layouts
    // of one form class used for several purposes.
    return SaveName.isEmpty() ? Name() + u'_' + IntToStr(Tag) : SaveName;
}

QString TVelmDBEditForm::HiddenFileName() const { return ConfigFolder + LayoutName() + QStringLiteral("_Hidden"); }

void TVelmDBEditForm::DoShow()
{
    TCustomForm *Main = Application ? Application->MainForm() : nullptr;
    if (!HasState(csDesigning)) {
        GetButtons();
        try {
            // SaveName has to be filled before ReadObj, which returns at once when it is empty.
            // KeySaveName is the key under which each single value is stored.
            if (SaveName.isEmpty())
                SaveName = Name() + u'_' + IntToStr(Tag);
            KeySaveName = QStringLiteral("Form@") + SaveName;
            TVelmPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
            // The destructor releases the reader also when reading throws; the exception is caught
            // only further out.
            struct ReleaseReader {
                ~ReleaseReader() { TVelmPersistenceConfig::ReleaseReader(); }
            } Release;
            ReadObj(TVelmPersistenceConfig::GetReader());
        } catch (const Exception &) {
            // a layout that cannot be read: the form opens as designed
        }
        // FixedPosition comes from ReadMasterObj and is false when no position was stored. Only
        // then is the form placed relative to the main form, with its top at 120 pixels for 96 dpi
        // or 150 for 120 dpi.
        if (!FixedPosition && Main) {
            SetLeft((Main->Left() + Main->Width() - Width()) / 2);
            SetTop(RoundHalfEven(PixelsPerInch() * 120.0 / 96.0));
        }
    }
    // Pushes the form up when it would pass the bottom of the screen: with a height of 500 on a
    // screen of 1080, a top of 700 becomes 580. A form taller than the screen starts at 0, so its
    // title bar stays reachable.
    if (Screen && Top() + Height() > Screen->Height())
        SetTop(std::max(0, Screen->Height() - Height()));
    // Does the same at the main form's right edge: a form 600 wide at left 600, with the main form
    // at 0 and 1000 wide, moves to 400.
    if (Main && Left() + Width() > Main->Left() + Main->Width())
        SetLeft(std::max(0, Main->Left() + Main->Width() - Width()));
    CurrentEditForm = this;
    if (TestareMode)
        SetTransparentColorValue(999);
    TVelmTitleForm::DoShow();
    if (TVelmFmtLabel *L = LabelInfo()) {
        // Automatic sizing and the plain font come before the label is placed, because its left is
        // worked out from its final width.
        L->SetAutoSize(true);
        L->Font()->SetStyle({});
        L->SetTop(1);
        L->SetLeft(Width() - L->Width() - RoundHalfEven(PixelsPerInch() * 30.0 / 96.0));
    }
    if (RecPanel) {
        RecPanel->Hide();
        RecPanel->SendToBack();
    }
    if (Screen)
        Screen->SetCursor(crDefault);
    // The hidden list is applied last, after the layout and its colours have been read, so
    // ExecHiddens remembers the colours the user really sees.
    const QString Hidden = HiddenFileName();
    if (QFileInfo::exists(Hidden)) {
        try {
            Ascunse->LoadFromFile(Hidden);
            ExecHiddens();
        } catch (const Exception &) {
            // an unreadable list hides nothing
        }
    }
    // A form with a default navigator returns here and so gets neither the generated script nor
    // the caption suffix below.
    if (TestareMode && GenerareMode && ScriptMemo) {
        if (DefNavigator())
            return;
        VomitaControale();
    }
    if (TestareMode)
        SetCaption(Caption() + QStringLiteral("**ReadyToGo"));
}

void TVelmDBEditForm::DoClose(TCloseAction &Action)
{
    if (!HasState(csDesigning)) {
        for (int I = 0; I < Griduri->Count(); ++I)
            if (auto *G = dynamic_cast<TVelmDBCustomGrid *>(Griduri->Objects(I))) {
                // Each grid has its own try block, so one that fails does not keep the others from
                // stopping or the layout from being written.
                try {
                    G->StopConfig();
                } catch (const Exception &) {
                }
            }
        try {
            // The path is set again because it is shared: another form shown in the meantime may
            // have pointed it at its own file.
            TVelmPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
            struct ReleaseWriter {
                ~ReleaseWriter() { TVelmPersistenceConfig::ReleaseWriter(); }
            } Release;
            WriteObj(TVelmPersistenceConfig::GetWriter());
        } catch (const Exception &) {
        }
    }
    if (Name() != QLatin1String("FrmUrmarirePretIn"))
        ClearCommonInfo();
    TVelmTitleForm::DoClose(Action);
    RightClickMode = true;
}

void TVelmDBEditForm::DoHide()
{
    if (VL_RecordMODE && FAccelObj)
        RestoreCaption();
    // Noted before the inherited call, which releases the dimming form; afterwards there would be
    // no telling whether this form had counted in ParavanCount.
    const bool HadParavan = ParavanFrm != nullptr;
    TVelmTitleForm::DoHide();   // releases the dimming form
    if (HadParavan)
        --ParavanCount;
}

// ---- layout ----------------------------------------------------------------------------------------

void TVelmDBEditForm::ReadObj(IVelmReader *Reader)
{
    // An empty SaveName means that DoShow has not named the layout yet, so there is no key to read
    // from.
    if (TestareMode || SaveName.isEmpty())
        return;
    // The Load methods take their values from this reader, which is valid only until the end of
    // this call. With no reader they return their defaults.
    CurrentReader = Reader;
    try {
        ReadMasterObj();
        ReadChild();
    } catch (const Exception &) {
        // the values read so far stay; the rest keep their design values
    }
    CurrentReader = nullptr;
}

void TVelmDBEditForm::WriteObj(IVelmWriter *Writer)
{
    if (TestareMode || SaveName.isEmpty())
        return;
    // The Save methods write through this pointer and do nothing while it is null. It is cleared
    // at the end because the caller releases the writer right afterwards.
    CurrentWriter = Writer;
    try {
        WriteMasterObj();
        WriteChild();
        // Reached only when both steps succeeded; an exception in either one skips the flush.
        if (Writer)
            Writer->Flush();
    } catch (const Exception &) {
    }
    CurrentWriter = nullptr;
}

void TVelmDBEditForm::SaveString(const QString &Name, const QString &Value)
{
    if (CurrentWriter)
        CurrentWriter->WriteProperty(KeySaveName, Name, Value);
}

void TVelmDBEditForm::SaveInteger(const QString &Name, int Value, int DefValue)
{
    // A value equal to its default is not written. A default of -1 switches this off, so the width
    // is always stored, while a colour of 255 whose remembered value is also 255 is left out.
    if (DefValue != -1 && Value == DefValue)
        return;
    SaveString(Name, IntToStr(Value));
}

void TVelmDBEditForm::SaveBoolean(const QString &Name, bool Value)
{
    SaveString(Name, Value ? QStringLiteral("-1") : QStringLiteral("0"));
}

void TVelmDBEditForm::SaveDate(const QString &Name, double Value) { SaveString(Name, DateToStr(Value)); }

QString TVelmDBEditForm::LoadString(const QString &Name, const QString &DefVal)
{
    QString V;
    if (CurrentReader)
        CurrentReader->ReadProperty(KeySaveName, Name, V);
    // A stored empty text cannot be told from a missing one; both give the default.
    return V.isEmpty() ? DefVal : V;
}

int TVelmDBEditForm::LoadInteger(const QString &Name, int DefVal)
{
    const QString V = LoadString(Name, QString());
    if (V.isEmpty())
        return DefVal;
    // A text that is not a number throws before the count goes up. ReadObj catches the exception,
    // and all values after it keep their design settings.
    const int R = StrToInt(V);
    ++LoadedCount;
    return R;
}

bool TVelmDBEditForm::LoadBoolean(const QString &Name, bool DefVal)
{
    // The default takes the same route as a stored text, so the result comes from ToBool either
    // way.
    return ToBool(LoadString(Name, DefVal ? QStringLiteral("-1") : QStringLiteral("0")));
}

double TVelmDBEditForm::LoadDate(const QString &Name, double DefVal)
{
    // The default also passes through date text and loses its time of day: 45000.75 comes back as
    // 45000.
    return StrToDate(LoadString(Name, DateToStr(DefVal)));
}

void TVelmDBEditForm::ReadMasterObj()
{
    ForceColorRows = false;
    // The designed size and position are kept before the stored ones replace them.
    BufMaxWidth = Width();
    BufMaxHeight = Height();
    BufTop = Top();
    BufLeft = Left();
    // A minimum is supplied only where the design sets none. This stands before the early return,
    // so it also applies to forms whose layout is not read.
    if (Constraints()->MinWidth() == 0)
        Constraints()->SetMinWidth(400);
    if (Constraints()->MinHeight() == 0)
        Constraints()->SetMinHeight(200);
    if (TestareMode || Tag == 991)
        return;
    // Taken before the stored colour is read below. WriteMasterObj compares with this value to
    // decide whether the colour needs storing.
    SetOldFrmColor(Color());
    TCustomForm *Main = Application ? Application->MainForm() : nullptr;
    if (DynamicWidth()) {
        SetWidth(LoadInteger(QStringLiteral("Width"), Width()));
        SetHeight(LoadInteger(QStringLiteral("Height"), Height()));
        // While the recorder is active the form stands at a fixed place, and WriteMasterObj skips
        // the position so that this place does not overwrite the user's own.
        if (RecorderActive) {
            SetTop(200);
            SetLeft(0);
        } else {
            // -1000 marks a position that was never stored; the test for FixedPosition below looks
            // for it.
            SetTop(LoadInteger(QStringLiteral("Top"), -1000));
            SetLeft(LoadInteger(QStringLiteral("Left"), -1000));
        }
        // onto the main form's monitor
        const int L = Left();
        const int ML = Main ? Main->Left() : 0, MW = Main ? Main->Width() : 0;
        const int SW = Screen ? Screen->Width() : 0;
        // Nothing is moved when the left edge already lies within the main form. Otherwise it
        // shifts by a screen width: with a screen of 1920 and the main form at 1920, a stored 100
        // becomes 2020; with the main form back at 0, a stored 2020 becomes 100.
        if (!(ML <= L && L < ML + MW)) {
            if (ML < 0)
                SetLeft(L + ML);
            else if (L < 0)
                SetLeft(L + SW);
            else if (ML < SW)
                SetLeft(L - SW);
            else
                SetLeft(L + SW);
        }
    }
    if (SComp)
        SComp->CompPanel->SetHidden(LoadBoolean(QStringLiteral("SComp_Hidden"), SComp->CompPanel->Hidden()));
    // The shift above may already have changed the mark in Left: with the main form at 0 and a
    // screen of 1920, -1000 becomes 920. Top is not shifted, so it still tells that no position
    // was stored.
    FixedPosition = !(Top() == -1000 || Left() == -1000);
    if (!SkipChangeColors) {
        SetColor(LoadInteger(QStringLiteral("Color"), Color()));
        // every memory of a control is taken before any of its colours is read
        ForEachRememberedColor([this](const TRememberedColorKind &K, TControl *C, const QString &Name) {
            for (const TRememberedColor &R : K.Colors)
                R.Memory(C) = R.Get(C);
            // The present colour is the default, so a control without a stored row keeps its
            // colour. The key is the name passed in plus the suffix of the colour.
            for (const TRememberedColor &R : K.Colors)
                R.Set(C, LoadInteger(Name + QLatin1String(R.Suffix), R.Get(C)));
        });
    }
    // Comes after the test for FixedPosition, which needs the raw values. The main form's left may
    // itself be negative when it stands on a monitor to the left of the first.
    if (Left() < 0)
        SetLeft(Main ? Main->Left() : 0);
}

void TVelmDBEditForm::WriteMasterObj()
{
    if (TestareMode)
        return;
    // The size and position of a form with any other border style are not stored.
    if (BorderStyle() == bsSizeable) {
        SaveInteger(QStringLiteral("Width"), Width(), -1);
        SaveInteger(QStringLiteral("Height"), Height(), -1);
        if (!RecorderActive) {
            SaveInteger(QStringLiteral("Top"), Top(), -1);
            SaveInteger(QStringLiteral("Left"), Left(), -1);
        }
    }
    // After ResetColors every colour is written, also one equal to its memory.
    auto Memory = [this](TColor Old) { return ForceColorRows ? -1 : int(Old); };
    SaveInteger(QStringLiteral("Color"), Color(), Memory(OldFrmColor()));
    if (SComp)
        SaveBoolean(QStringLiteral("SComp_Hidden"), SComp->CompPanel->Hidden());
    ForEachRememberedColor([&](const TRememberedColorKind &K, TControl *C, const QString &Name) {
        auto Save = [&](const TRememberedColor &R) {
            SaveInteger(Name + QLatin1String(R.Suffix), R.Get(C), Memory(R.Memory(C)));
        };
        // Only the order of the rows differs between the two branches; the values and keys are the
        // same.
        if (K.WrittenBackwards)
            std::for_each(K.Colors.rbegin(), K.Colors.rend(), Save);
        else
            std::for_each(K.Colors.begin(), K.Colors.end(), Save);
    });
}

// Every remembered colour comes back and stays remembered as it was, so a second reset changes
// nothing. The next close writes the restored colours (the rows say so explicitly), because the
// memory they are compared with is the colour as read, not as designed.
void TVelmDBEditForm::ResetColors()
{
    if (SkipChangeColors)
        return;
    for (int I = 0; I < 3; ++I)
        for (int J = 0; J < 3; ++J) {
            // The palette returns to its built-in colours both in memory and in DESIGN.INI, under
            // the keys "1.1" to "3.3", as the indices count from 0 and the keys from 1.
            FormsPalette[I][J] = BuiltInFormsPalette[I][J];
            WriteIniString(QStringLiteral("VLE_FORMS_PALETTE"), QStringLiteral("%1.%2").arg(I + 1).arg(J + 1),
                           QString::number(FormsPalette[I][J]), QStringLiteral("DESIGN.INI"));
        }
    SetColor(OldFrmColor());
    ForEachRememberedColor([](const TRememberedColorKind &K, TControl *C, const QString &) {
        // The memories are read and never changed here, which is what lets a reset be repeated.
        for (const TRememberedColor &R : K.Colors)
            R.Set(C, R.Memory(C));
        if (K.Reset)
            K.Reset(C);
    });
    // After a reset each colour equals its memory, so the next save would leave it out; this flag
    // makes it be written all the same.
    ForceColorRows = true;
    SetWidth(Width() + 1);
}

void TVelmDBEditForm::ExportConfig()
{
    if (!DynamicWidth() || HasState(csDesigning))
        return;
    try {
        TVelmPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
        struct ReleaseWriter {
            ~ReleaseWriter() { TVelmPersistenceConfig::ReleaseWriter(); }
        } Release;
        // WriteObj flushes the writer, so the layout as it is now is written out before
        // StoreConfigFile is called for its name.
        WriteObj(TVelmPersistenceConfig::GetWriter());
        StoreConfigFile(SaveName, 0, -1);
        StoreConfigFile(SaveName + QStringLiteral("_Hidden"), 0, -1);
    } catch (const Exception &) {
    }
    // The grids keep their configuration under names of their own, and one that fails does not
    // stop the rest.
    for (int I = ComponentCount() - 1; I >= 0; --I)
        if (auto *G = dynamic_cast<TVelmDBCustomGrid *>(Components(I))) {
            try {
                StoreConfigFile(G->SaveName, 0, -1);
            } catch (const Exception &) {
            }
        }
}

// ---- hidden controls -------------------------------------------------------------------------------

void TVelmDBEditForm::SwitchHideMode()
{
    if (!HideModeActive) {
        // The popup menu is put aside because in this mode a right click on a panel picks it for
        // hiding. It comes back when the mode ends.
        OldPopup = PopupMenu();
        SetPopupMenu(nullptr);
        HideModeActive = true;
        // The active form is preferred; this form stands in when there is none or it is of another
        // class.
        HideModeForm = dynamic_cast<TVelmDBEditForm *>(CurrentEditForm);
        if (!HideModeForm)
            HideModeForm = this;
        ShowHiddens();
        if (RecPanel) {
            RecPanel->SetCaption(QStringLiteral("Controale ascunse pe macheta"));
            RecPanel->SetColor(BannerColor);
            PlaceBanner();
            RecPanel->BringToFront();
            RecPanel->Show();
        }
        if (BRecord) {
            BRecord->SetHint(QStringLiteral("STOP ascundere controale#< F7 >"));
            BRecord->SetCaption(QStringLiteral("STOP RecordMode"));
            BRecord->SetVisible(true);
        }
        return;
    }
    HideModeActive = false;
    // The controls are hidden again and their colours restored before the list is saved. The file
    // holds only the names, since a string list does not write its object slots; ExecHiddens takes
    // the colours afresh at the next showing.
    HideHiddens();
    try {
        Ascunse->SaveToFile(HiddenFileName());
    } catch (const Exception &) {
        // the list stays as it was on disk
    }
    HideModeForm = nullptr;
    if (BRecord)
        BRecord->SetVisible(false);
    if (RecPanel)
        RecPanel->Hide();
    SetPopupMenu(OldPopup);
}

void TVelmDBEditForm::ShowHiddens()
{
    // The handler stays on the panels after the mode ends; PanelMouseDown tests the mode itself
    // and then leaves them alone.
    for (int I = 0; I < ComponentCount(); ++I)
        if (auto *P = dynamic_cast<TPanel *>(Components(I)))
            P->OnMouseDown = [this](TObject *S, TMouseButton B, TShiftState Sh, int X, int Y) {
                PanelMouseDown(S, B, Sh, X, Y);
            };
    for (int E = 0; E < Ascunse->Count(); ++E)
        for (int I = 0; I < ComponentCount(); ++I) {
            auto *C = dynamic_cast<TControl *>(Components(I));
            // A control that is already visible is passed over. Otherwise a second run would
            // remember the marking colour as the control's own.
            if (!C || C->Visible() || C->Name() != Ascunse->Strings(E))
                continue;
            C->SetVisible(true);
            TColor Old = 0;
            // The control's own colour goes into its list entry before the marking colour is
            // painted over it; HideHiddens takes it back from there.
            if (HiddenColorOf(C, Old)) {
                SetEntryColor(Ascunse.get(), E, Old);
                SetHiddenColor(C, HideColor);
            }
        }
}

void TVelmDBEditForm::HideHiddens()
{
    for (int E = 0; E < Ascunse->Count(); ++E)
        for (int I = 0; I < ComponentCount(); ++I) {
            auto *C = dynamic_cast<TControl *>(Components(I));
            // Only controls that are visible now are hidden and recoloured; one that is already
            // hidden keeps the colour it has.
            if (!C || !C->Visible() || C->Name() != Ascunse->Strings(E))
                continue;
            C->SetVisible(false);
            TColor Dummy = 0;
            if (HiddenColorOf(C, Dummy))
                SetHiddenColor(C, EntryColor(Ascunse.get(), E));
        }
}

void TVelmDBEditForm::ExecHiddens()
{
    int I = 0;
    // A while loop, because deleting moves the next entry into the same index: when B is dropped
    // from A, B, C at index 1, C arrives at 1 and must be looked at without advancing.
    while (I < Ascunse->Count()) {
        TControl *Found = nullptr;
        for (int J = 0; J < ComponentCount() && !Found; ++J) {
            auto *C = dynamic_cast<TControl *>(Components(J));
            if (C && C->Name() == Ascunse->Strings(I))
                Found = C;
        }
        // A name with no control on the form stays in the list, so it is kept in the file for a
        // time when the control exists again.
        if (!Found) {
            ++I;
            continue;
        }
        TColor Old = 0;
        // The list keeps only what it really hides. A control that was already invisible, or one
        // of a class HiddenColorOf does not know, loses its entry and stays as it is.
        if (Found->Visible() && HiddenColorOf(Found, Old)) {
            SetEntryColor(Ascunse.get(), I, Old);
            Found->SetVisible(false);
            ++I;
        } else {
            Ascunse->Delete(I);
        }
    }
}

void TVelmDBEditForm::PanelMouseDown(TObject *Sender, TMouseButton Button, TShiftState, int, int)
{
    if (Button != mbRight)
        return;
    // Translation editing comes first: while it is on, a right click edits the text of the control
    // and never touches the hidden list.
    if (TranslationEditMode) {
        EditObjectTranslation(Sender);
        return;
    }
    auto *P = dynamic_cast<TPanel *>(Sender);
    // The clicked panel may belong to another form, so its name and present colour go to the form
    // in charge of the mode, which answers with the colour to paint.
    if (HideModeActive && HideModeForm && P)
        P->SetColor(HideModeForm->GetHiddenColor(P->Name(), P->Color()));
}

void TVelmDBEditForm::VomitaControale()
{
    if (!(TestareMode && GenerareMode && ScriptMemo))
        return;
    if (!TestScriptForms)
        TestScriptForms = std::make_unique<TStringList>();
    // Each form name is written once, so showing a form repeatedly does not repeat its procedure
    // in the script.
    if (TestScriptForms->IndexOf(Name()) >= 0)
        return;
    TestScriptForms->Add(Name());
    ScriptMemo->Add(QStringLiteral(" "));
    ScriptMemo->Add(QStringLiteral("Procedure ") + Name() + QStringLiteral("(ObjName, Valoare, Obs : String);"));
    ScriptMemo->Add(QStringLiteral("Var Obj: OBjects;"));
    ScriptMemo->Add(QStringLiteral("begin "));
    ScriptMemo->Add(QStringLiteral("  Case ObjName of "));
    TStringList Lines;
    // Sorting is switched on before any line is added, so the case branches come out in order.
    // Equal lines are kept, not dropped.
    Lines.SetSorted(true);
    Lines.Duplicates = dupAccept;
    for (int I = 0; I < ComponentCount(); ++I) {
        TComponent *C = Components(I);
        if (dynamic_cast<TListBox *>(C) || dynamic_cast<TVelmTreeView *>(C) || dynamic_cast<TCustomEdit *>(C) ||
            dynamic_cast<TVelmRadioGroup *>(C) || dynamic_cast<TComboBox *>(C) || dynamic_cast<TStringGrid *>(C) ||
            dynamic_cast<TVelmDBGrid *>(C) || dynamic_cast<TVelmActiveCheckBox *>(C) ||
            dynamic_cast<TVelmDBDefNavigatorToolbar *>(C) || dynamic_cast<TButton *>(C))
            RecorderListComponent(C, &Lines, false);
    }
    for (int I = 0; I < Lines.Count(); ++I)
        ScriptMemo->Add(Lines.Strings(I));
    ScriptMemo->Add(QStringLiteral("  end;"));
    ScriptMemo->Add(QStringLiteral("  SolveObj(Obj, Obj.ClassName, Valoare, Obs);"));
    ScriptMemo->Add(QStringLiteral("end; "));
    if (TVelmDBDefNavigatorToolbar *T = DefNavigator()) {
        QString Path;
        // Going up from the toolbar and putting each name in front gives the path from the outside
        // in: Nav on panel P of form F yields ".F.P.Nav", written as "Aliases.VLE.F.P.Nav;".
        for (const TControl *C = T; C; C = C->Parent())
            Path.prepend(u'.' + C->Name());
        if (!TestScriptLines)
            TestScriptLines = std::make_unique<TStringList>();
        TestScriptLines->Add(QStringLiteral("    '") + MyBtnKey + QStringLiteral("': MyBtn := Aliases.VLE") + Path +
                             u';');
    }
}

// These tables publish classes, events and methods by name. The strings must match the names used
// in form resources, so renaming one here breaks the forms that refer to it.
VL_BEGIN_CLASS(TNotPersistentEventProxy, TVelmDBEventProxy)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBLocalNotPersistentDataSource, TVelmDBNotPersistentDataSource)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBEditForm, TVelmTitleForm)
    .Event("OnRecordChanged", &TVelmDBEditForm::FOnRecordChanged)
    .Event("OnStateChange", &TVelmDBEditForm::FOnStateChange)
    .Event("OnDataChange", &TVelmDBEditForm::FOnDataChange)
    .Event("OnUpdateData", &TVelmDBEditForm::FOnUpdateData)
    .Method("BRecordClick", &TVelmDBEditForm::BRecordClick)
    .Method("BWizzardClick", &TVelmDBEditForm::BWizzardClick)
VL_END_CLASS

void InitializeVelmDBEditForm()
{
    // Must run before any form resource that names these classes is read, since the reader creates
    // components by looking up their registered class name.
    RegisterClasses({&TVelmDBEditForm::StaticClass(), &TNotPersistentEventProxy::StaticClass(),
                     &TVelmDBLocalNotPersistentDataSource::StaticClass(), &TVelmAccelPanelFrm::StaticClass(),
                     &TVelmMemoEditFrm::StaticClass(), &TVelmTabCtrl32::StaticClass()});
}
