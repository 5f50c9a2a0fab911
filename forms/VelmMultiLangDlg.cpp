#include "forms/VelmMultiLangDlg.h"

#include "controls/VelmButtons.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "forms/VelmMessage.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/rtl/TypInfo.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

TStringList *RememberedAnswers = nullptr;
bool LastAnswerRemembered = false;
QString DialogTitles[5];
QString MsgUserName;
TMessageForm *CurrentMessageForm = nullptr;
int MsgAutoCloseTicks = 100;
bool UnattendedAnswers = false;
bool MsgAutoClose = false;
int MsgTextMargin = 20;
int MsgMinClientWidth = 250;

namespace {

constexpr uintptr_t AutoCloseTimerId = 4;

// Trimmed, "#" and CR LF as line breaks (CR), and no trailing break when it is the only one.
QString NormalizeMessage(const QString &Msg)
{
    QString S = Trim(Msg);
    S.replace(QLatin1String("\r\n"), QLatin1String("#"));
    S.replace(QLatin1String("##"), QLatin1String("#"));
    S.remove(u'`');
    // A lone CR left means the text is laid out already: its "#" stay visible.
    if (!S.contains(u'\r'))
        S.replace(u'#', u'\r');
    while (S.startsWith(u'\r'))
        S.remove(0, 1);
    while (!S.isEmpty() && S.indexOf(u'\r') == S.size() - 1)
        S.chop(1);
    return S;
}

void SplitUnicKey(const QString &Msg, QString &Key, QString &Shown)
{
    Key = Shown = Msg;
    const int Open = int(Msg.indexOf(QLatin1String("<UNIC")));
    if (Open < 0)
        return;
    const int Close = int(Msg.indexOf(QLatin1String("UNIC>"), Open + 5));
    if (Close < 0)
        return;
    Key = Msg.mid(Open + 5, Close - Open - 5);
    Shown = Msg.left(Open) + Msg.mid(Close + 5).left(255);
}

void MsgAutoCloseTimerProc(HWND, UINT, uintptr_t, uint32_t)
{
    TMessageForm *Form = CurrentMessageForm;
    if (!Form)
        return;
    if (Form->Tag != 0) {
        --Form->Tag;
        return;
    }
    KillTimer(Form->Handle(), AutoCloseTimerId);
    Form->Close();
}

// What a call leaves behind in every case, also when a handler raises during the modal loop.
class TDialogCleanup {
public:
    TDialogCleanup() : FCursor(Screen->Cursor()) { Screen->SetCursor(crArrow); }
    ~TDialogCleanup()
    {
        if (Form) {
            // Also after its first tick: a timer left running would outlive the form.
            if (TimerArmed)
                KillTimer(Form->Handle(), AutoCloseTimerId);
            Form->Free();
        }
        CurrentMessageForm = nullptr;
        Screen->SetCursor(FCursor);
    }
    TDialogCleanup(const TDialogCleanup &) = delete;
    TDialogCleanup &operator=(const TDialogCleanup &) = delete;

    TMessageForm *Form = nullptr;
    bool TimerArmed = false;

private:
    TCursor FCursor;
};

TComponent *DialogOwner()
{
    TCustomForm *Main = Application->MainForm();
    if (!Main)
        return Application;
    return Main->Visible() ? static_cast<TComponent *>(Main) : Application;
}

void SetupMessageButtons(TMessageForm *Form, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultBtn, int &Count)
{
    Count = 0;
    // Aligned once all are placed, left to right in the order of the kinds: Da, Nu, OK, Renunt.
    Form->PButt->DisableAlign();
    for (int B = mbYes; B <= mbClose; ++B) {
        if (!Buttons.Contains(TMsgDlgBtn(B)))
            continue;
        ++Count;
        TButton *Btn = Form->ButtonOf(TMsgDlgBtn(B));
        if (!Btn)
            continue;
        Btn->SetBounds(100 * B, Btn->Top(), 95, Btn->Height());
        Btn->SetVisible(true);
        Btn->SetDefault(B == DefaultBtn);
        if (Btn->Default())
            Form->SetActiveControl(Btn);
    }
    Form->PButt->EnableAlign();
    if (Count == 3)
        Form->MinBaza = 320;
    if (Form->BtnNu->Visible() && Form->BtnRenunt->Visible()) {
        Form->BtnNu->SetCancel(false);
        Form->BtnRenunt->SetCancel(true);
    }
    if (Form->BtnOk->Visible() && !Buttons.Contains(mbCancel))
        Form->BtnOk->SetCancel(true);
    if (Buttons.Contains(mbNo)) {
        if (Form->BtnRenunt->Visible())
            Form->BtnRenunt->SetCancel(true);
        else
            Form->BtnNu->SetCancel(true);
    }
}

}  // namespace

int VelmMessageDlg(const QString &Msg, const QString &Caption, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                   TMsgDlgBtn DefaultBtn, int HelpCtx)
{
    if (!InteractiveMode || Msg.isEmpty() || AutoClosing)
        return 0;
    const QString Normal = NormalizeMessage(Msg);
    QString Key, Shown;
    SplitUnicKey(Normal, Key, Shown);

    if (MsgHolderCreated && MsgHolder)
        TraceDialogMessage(Caption, Shown);

    if (!RecorderActive && UnattendedAnswers) {
        if (Buttons.Contains(mbOK))
            return mrOk;
        if (Buttons.Contains(mbYes))
            return mrYes;
        return Buttons.Contains(mbRetry) ? mrRetry : mrCancel;
    }
    if (Normal == QLatin1String("Integer overflow"))
        return mrCancel;

    TDialogCleanup Cleanup;
    TMessageForm *Form = Cleanup.Form = New<TMessageForm>(DialogOwner());
    int Result = 0;

    Form->UserName = MsgUserName;
    Form->SetBorderIcons({biSystemMenu});
    Form->OnMouseDown = [Form](TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        Form->DoMouse(Sender, Button, Shift, X, Y);
    };
    Form->CurrentMess = Shown;
    Form->Tip = DlgType;
    Form->CheckNuMaiAfisa->SetVisible(HelpCtx >= 0);
    Form->CheckNuMaiAfisa->SetEnabled(!RecorderActive);
    Form->LCheckNuMaiAfisa->SetVisible(Form->CheckNuMaiAfisa->Visible());

    if (const int I = RememberedAnswers->IndexOf(Key); I >= 0)
        return int(reinterpret_cast<intptr_t>(RememberedAnswers->Objects(I)));

    const QRect Measured = QFontMetrics(ToQFont(*Form->Font()))
                               .boundingRect(QRect(0, 0, Screen->Width() / 2, 0), Qt::TextWordWrap,
                                             QString(Shown).replace(u'\r', u'\n'));
    Form->InfoSize = QPoint(Measured.width() + 2 * MsgTextMargin, Measured.height() + 2 * MsgTextMargin);

    int Count;
    SetupMessageButtons(Form, Buttons, DefaultBtn, Count);

    Form->Titlu->SetCaption(Caption.isEmpty() ? DialogTitles[DlgType] : QString(Caption).remove(u'`'));
    const int Help = std::abs(HelpCtx);
    Form->HelpContext = Help == 1 ? 0 : Help;

    if (!(Count <= 1 && MsgHolderCreated && MsgHolderQuiet && TestareMode)) {
        if (!TestareMode && MsgAutoClose && (Count == 1 || UnattendedAnswers)) {
            const int Ticks = MsgAutoCloseTicks == 0 ? 300 : MsgAutoCloseTicks;
            Form->Tag = 1;
            CurrentMessageForm = Form;
            SetTimer(Form->Handle(), AutoCloseTimerId, UINT(Ticks * 100), MsgAutoCloseTimerProc);
            Cleanup.TimerArmed = true;
        }
        Result = Form->ShowModal();
    }

    LastAnswerRemembered = false;
    if (Form->CheckNuMaiAfisa->Checked()) {
        RememberedAnswers->AddObject(Key, reinterpret_cast<TObject *>(intptr_t(Result)));
        LastAnswerRemembered = true;
    }
    Application->ProcessMessages();
    return Result;
}

// ---- balloon --------------------------------------------------------------------------------

VL_BEGIN_CLASS(TVelmTimeMessageForm, TForm)
VL_END_CLASS

TVelmTimeMessageForm *BalloonForm = nullptr;

TVelmTimeMessageForm::~TVelmTimeMessageForm()
{
    if (BalloonForm == this)
        BalloonForm = nullptr;
}

TVelmTimeMessageForm *TVelmTimeMessageForm::MyCreate(TComponent *AOwner, TButton *EditBtn, TVelmFacesKindType Face)
{
    auto *Form = CreateNew<TVelmTimeMessageForm>(AOwner);
    Form->btn = EditBtn;
    Form->DoEditClick = false;
    Form->contor = 3;
    Form->Face = Face;
    return Form;
}

void ShowBalloon(int Ticks, TButton *EditBtn, const QPoint &Pos, int Width, int Height, TVelmFacesKindType Face)
{
    (void)Ticks;   // the timer comes with the framework forms
    if (BalloonForm)
        return;
    BalloonForm = TVelmTimeMessageForm::MyCreate(Application, EditBtn, Face);
    BalloonForm->SetBounds(Pos.x(), Pos.y(), std::max(Width, 140), std::max(Height, Face == faceStopMark ? 70 : 30));
}

void InitializeVelmMultiLangDlg()
{
    if (!RememberedAnswers) {
        RememberedAnswers = new TStringList;
        RememberedAnswers->SetSorted(true);
        RememberedAnswers->Duplicates = dupIgnore;
    }
    MsgHolderInfoMessage = [](const QString &Text) { VelmMessageDlg(Text, {}, mtInformation, {mbOK}, mbOK, 0); };
}

void FinalizeVelmMultiLangDlg()
{
    MsgHolderInfoMessage = nullptr;
    delete RememberedAnswers;
    RememberedAnswers = nullptr;
    MsgUserName.clear();
    for (QString &T : DialogTitles)
        T.clear();
}
