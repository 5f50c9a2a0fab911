#include "forms/VelmMultiLangDlg.h"

#include "controls/VelmButtons.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "core/TexteCtrl32.h"
#include "core/VelmGlobals.h"
#include "core/uCustomStrings.h"
#include "forms/VelmHolderWindow.h"
#include "forms/VelmMessage.h"
#include "forms/VelmForms.h"
#include "controls/VelmTitle.h"
#include "controls/VelmActives.h"
#include "controls/VelmColors.h"
#include "controls/VelmDesign.h"
#include "core/OptiuniVizualizare.h"
#include "controls/VelmImageSource.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/rtl/TypInfo.h"

#include <QWidget>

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
    // before the unit starts and after it stops there is no dialog to show a message in
    if (!RememberedAnswers)
        return UnshownMessageDlg(Msg, Caption, DlgType, Buttons, DefaultBtn, HelpCtx);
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

    // An error ends the recorder's playback on the form that was active (its KillWizard).
    TCustomForm *const WasActive = Screen ? Screen->ActiveForm() : nullptr;
    TDialogCleanup Cleanup;
    TMessageForm *Form = Cleanup.Form = New<TMessageForm>(DialogOwner());
    int Result = 0;

    Form->UserName = MsgUserName;
    Form->SetBorderIcons({biSystemMenu});
    Form->CurrentMess = Shown;
    Form->Tip = DlgType;
    Form->CheckNuMaiAfisa->SetVisible(HelpCtx >= 0);
    Form->CheckNuMaiAfisa->SetEnabled(!RecorderActive);
    Form->LCheckNuMaiAfisa->SetVisible(Form->CheckNuMaiAfisa->Visible());

    if (const int I = RememberedAnswers->IndexOf(Key); I >= 0)
        return int(reinterpret_cast<intptr_t>(RememberedAnswers->Objects(I)));

    TCanvas Measure;
    Measure.SetFont(Form->Font());
    QRect Measured(0, 0, Screen->Width() / 2, 0);
    // as the form's label lays it out: a word wider than the rectangle breaks there too
    DrawText(&Measure, Shown, Measured, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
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
    if (DlgType == mtError && WasActive)
        for (int I = 0; I < Screen->FormCount(); ++I)   // only a form that still exists
            if (Screen->Forms(I) == WasActive) {
                if (auto *T = dynamic_cast<TVelmTitleForm *>(WasActive))
                    T->KillWizard();
                break;
            }
    Application->ProcessMessages();
    return Result;
}

// ---- balloon --------------------------------------------------------------------------------

VL_BEGIN_CLASS(TVelmTimeMessageForm, TForm)
VL_END_CLASS

TVelmTimeMessageForm *BalloonForm = nullptr;

namespace {

void BalloonTimerProc(HWND, UINT, uintptr_t, uint32_t)
{
    TVelmTimeMessageForm *Form = BalloonForm;
    if (!Form)
        return;
    if (Form->contor != 0) {
        --Form->contor;
        return;
    }
    KillTimer(Form->Handle(), BalloonTimerId);
    Form->Hide();
    Application->ProcessMessages();
    if (Form != BalloonForm)   // freed meanwhile
        return;
    const bool Click = Form->DoEditClick;
    TButton *Btn = Form->btn;   // nil once its form is gone
    BalloonForm = nullptr;
    delete Form;
    if (Click && Btn && Btn->Enabled())
        Btn->Click();
}

}  // namespace

TVelmTimeMessageForm::~TVelmTimeMessageForm()
{
    if (BalloonForm == this)
        BalloonForm = nullptr;
}

TVelmTimeMessageForm *TVelmTimeMessageForm::MyCreate(TComponent *AOwner, TButton *EditBtn, TVelmFacesKindType Face)
{
    auto *Form = CreateNew<TVelmTimeMessageForm>(AOwner);
    Form->btn = EditBtn;
    if (EditBtn)
        EditBtn->FreeNotification(Form);
    Form->DoEditClick = false;
    Form->SetKeyPreview(true);
    Form->contor = 3;
    Form->Face = Face;
    Form->SetPosition(poDesigned);
    Form->SetDoubleBuffered(false);
    Form->SetTransparentColor(true);
    Form->SetTransparentColorValue(clBlack);
    Form->SetBorderStyle(bsNone);   // a bare pop-up window
    Form->Widget()->setAttribute(Qt::WA_ShowWithoutActivating);
    return Form;
}

void TVelmTimeMessageForm::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == btn)
        btn = nullptr;
}

void TVelmTimeMessageForm::WndProc(TMessage &Message)
{
    if (btn && ((Message.Msg == WM_KEYDOWN && Message.WParam == VK_RETURN) || Message.Msg == WM_LBUTTONDOWN)) {
        DoEditClick = true;
        contor = 0;
    }
    TForm::WndProc(Message);
}

void TVelmTimeMessageForm::Paint()
{
    TForm::Paint();
    TBitmap *Pic = ImageSource ? ImageSource->FacesImg()->FacesGetImage(Face) : nullptr;
    TCanvas *C = Canvas();
    C->Pen()->SetColor(clBlack);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Pic ? Pic->Canvas()->Pixel(1, 1) : clWhite);
    const QRect R = ClientRect();
    C->Ellipse(R);
    if (Pic)
        C->Draw((R.width() - Pic->Width()) / 2, (R.height() - Pic->Height()) / 2, Pic);
}

void ShowBalloon(int Ticks, TButton *EditBtn, const QPoint &Pos, int Width, int Height, TVelmFacesKindType Face)
{
    if (BalloonForm)
        return;
    BalloonForm = TVelmTimeMessageForm::MyCreate(Application, EditBtn, Face);
    BalloonForm->SetAlphaBlend(true);
    BalloonForm->SetAlphaBlendValue(180);
    BalloonForm->Canvas()->Brush()->SetStyle(bsClear);
    BalloonForm->SetBounds(Pos.x(), Pos.y(), std::max(Width, 140), std::max(Height, Face == faceStopMark ? 70 : 30));
    SetTimer(BalloonForm->Handle(), BalloonTimerId, UINT(std::max(Ticks, 0) * 200), BalloonTimerProc);
    BalloonForm->Show();
}

// ---- input query and the styled dialog --------------------------------------------------------

TVelmMessageForm *VelmBuildDialog(const QString &Caption, TPanel *Content, int HelpCtx)
{
    const int M = MsgTextMargin;
    auto *Form = CreateNew<TVelmMessageForm>(Application);
    try {
        Form->SetName(QStringLiteral("MsgDialog"));
        Form->SkipAutoClose = true;
        Form->Font()->SetStyle({fsBold});
        Form->Font()->SetName(QStringLiteral("Tahoma"));
        Form->Font()->SetHeight(Form->PixelsPerInch() == 120 ? -15 : -11);
        Form->Constraints()->SetMinWidth(600);
        Form->SetColor(clBlack);
        Form->SetBorderStyle(bsSingle);
        Form->SetBorderWidth(0);
        Form->SetBorderIcons({biSystemMenu});

        TVelmTitleBar *Bar = Form->TitleBar();
        Bar->Tag = 2;
        Bar->SetIconStyle(isVert);
        // the module theme the user chose for views gives the bar its font and colours
        int Kind = OptObj ? OptObj->DateSauListe : 0;
        if (Kind < 0 || Kind > int(mRestaurant))   // a damaged option file: the first theme
            Kind = 0;
        if (const TDesignObj *Theme = DesignObjects[Kind]) {
            Bar->FontName = Theme->VTitleFontName;
            Bar->FontSize = Theme->VTitleFontSIZE;
            Bar->FontStyle = Theme->VTitleFontBold == 1 ? TFontStyles{fsBold} : TFontStyles{};
            Bar->SetStartColor(Theme->ViewColor);
            Bar->SetEndColor(Theme->ViewColor);
            Bar->SetTitleColor(Theme->VTitleFontColor);
        }
        const TCustomForm *Active = Screen->ActiveForm();
        if (Active && Active->Tag == 1234) {
            Bar->SetStartColor(clWhite);
            Bar->SetEndColor(clWhite);
            Bar->SetTitleColor(clBlack);
        }

        auto MouseDown = [Form](TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
            Form->DoMouse(Sender, Button, Shift, X, Y);
        };
        auto *Bott = new TPanel(Form);
        Bott->SetParent(Form);
        Bott->SetAlign(alClient);
        Bott->SetColor(clPaper);
        Bott->SetBevelInner(bvNone);
        Bott->SetBevelOuter(bvNone);
        Form->BottPanel = Bott;

        auto *Msg = new TPanel(Form);
        Msg->SetName(QStringLiteral("Panel"));
        Msg->SetParent(Bott);
        Msg->SetCaption({});
        Msg->SetColor(cl3);
        Msg->SetBevelInner(bvNone);
        Msg->SetBevelOuter(bvNone);
        Msg->SetBevelWidth(1);
        Msg->SetBounds(0, 0, Msg->Width(), Msg->Height());
        Msg->OnMouseDown = MouseDown;
        Form->MsgPanel = Msg;

        auto *Shade = new TVelmTitleBar(Form);
        Shade->SetParent(Msg);
        Shade->SetHeight(40);
        Shade->SetAlign(alBottom);
        Shade->SetGrayed(false);
        Shade->SetIconStyle(isVert);
        Shade->SetCaption({});
        Shade->SetStartColor(cl3);
        Shade->SetEndColor(clPaper);

        auto *Btns = new TPanel(Form);
        Btns->SetParent(Bott);
        Btns->SetColor(clPaper);
        Btns->SetBevelOuter(bvNone);
        Btns->OnMouseDown = MouseDown;
        Form->BtnPanel = Btns;

        QList<TVelmNiceButton *> Buttons;
        for (TVelmButtonKind Kind : {mkOK, mkCancel}) {
            auto *B = new TVelmNiceButton(Form);
            B->SetParent(Btns);
            B->SetHeight(35);
            B->SetKind(Kind);
            B->SetName(QStringLiteral("Btn") + QString(B->Caption()).remove(u'&').remove(u' '));
            if (Kind == mkOK) {
                B->SetDefault(true);
                Form->SetActiveControl(B);
            } else {
                B->SetCancel(true);
            }
            Buttons << B;
        }

        const int N = int(Buttons.size());
        Btns->SetWidth(N * 120 + 2 * M);
        Btns->SetHeight(30 + 2 * M);
        Msg->SetClientWidth(std::max({Content->Width() + 2 * M, Btns->Width(), MsgMinClientWidth}));
        Msg->SetClientHeight(std::max(2 * M, Content->Height() + 2 * M));
        Form->SetClientWidth(Msg->Width() + 2 * M);
        Form->SetClientHeight(Msg->Height() + Btns->Height() + 2 * M + Bar->Height());

        Btns->SetTop(Msg->Height() + 2 * M);
        Btns->SetLeft((Form->ClientWidth() - Btns->Width()) / 2);
        int X = M;
        for (TVelmNiceButton *B : Buttons) {
            B->SetBounds(X, M / 2, B->Width(), B->Height());
            X += B->Width();
        }

        Form->SetCaption(Caption);
        Msg->SetWidth(Form->Width());
        Msg->SetHeight(Btns->Top());
        Btns->SetTop(Msg->Top() + Msg->Height() +
                     (Form->Height() - Bar->Height() - Msg->Height() - Btns->Height()) / 2);

        Content->SetParent(Form);
        Content->SetColor(clGrid);
        Content->SetTop(Btns->Top() / 2);
        Content->SetLeft((Form->Width() - Content->Width()) / 2);

        Form->SetBounds(Screen->Width() / 2 - Form->Width() / 2, Screen->Height() / 2 - Form->Height() / 2,
                        Form->Width(), Form->Height());
        const int Help = std::abs(HelpCtx);
        Form->HelpContext = Help == 1 ? 0 : Help;
    } catch (...) {
        Content->SetParent(nullptr);
        delete Form;
        throw;
    }
    return Form;
}

bool VelmInputQuery(const QString &Caption, const QString &Prompt, QString &Value, bool PasswordMode, bool Base64)
{
    struct TCleanup {
        std::unique_ptr<TVelmMessageForm> Dialog;
        std::unique_ptr<TPanel> Panel;   // freed first: it sits on the dialog
        ~TCleanup()
        {
            Panel.reset();
            Dialog.reset();
            Application->ProcessMessages();
        }
    } Cleanup;
    const int M = MsgTextMargin;
    Cleanup.Panel = std::make_unique<TPanel>(nullptr);
    TPanel *Panel = Cleanup.Panel.get();
    Panel->Font()->SetStyle({fsBold});
    Panel->SetBevelInner(bvNone);
    Panel->SetBevelOuter(bvNone);
    Panel->SetColor(clPaper);
    Panel->SetCaption({});
    Panel->SetLeft(M);

    auto *Label = new TVelmActiveLabel(Panel);
    Label->SetParent(Panel);
    Label->SetBounds(M, M, Label->Width(), Label->Height());
    Label->SetAutoSize(true);
    Label->SetCaption(Prompt);
    auto *Edit = new TVelmActiveEdit(Panel);
    Edit->SetParent(Panel);
    Edit->SetBounds(Label->Width() + 5 + M, Label->Top() - 1, 200, 18);
    Edit->SetText(Base64 ? QString::fromUtf8(QByteArray::fromBase64(Value.toUtf8())) : Value);
    Edit->SetMaxLength(255);
    if (PasswordMode)
        Edit->SetPasswordChar(u'*');
    Edit->SetBorderStyle(bsNone);
    Edit->SetAssocLabel(Label);

    Panel->SetWidth(Label->Width() + Edit->Width() + 5 + 2 * M);
    Panel->SetHeight(Label->Height() + 2 * M);

    Cleanup.Dialog.reset(VelmBuildDialog(Caption, Panel, 0));
    Cleanup.Dialog->SetActiveControl(Edit);
    if (Cleanup.Dialog->ShowModal() != mrOk)
        return false;
    Value = Base64 ? QString::fromLatin1(Edit->Text().toUtf8().toBase64()) : Edit->Text();
    return true;
}

namespace {

void CopyDialogTitles(const TMLCtrl32 &Texts)
{
    DialogTitles[mtWarning] = Texts.mlAtentie1->Text();
    DialogTitles[mtError] = Texts.mlEroare1->Text();
    DialogTitles[mtInformation] = Texts.mlInformatie1->Text();
    DialogTitles[mtConfirmation] = Texts.mlConfirma1->Text();
    DialogTitles[mtCustom].clear();
}

}  // namespace

void InitializeVelmMultiLangDlg()
{
    if (!RememberedAnswers) {
        RememberedAnswers = new TStringList;
        RememberedAnswers->SetSorted(true);
        RememberedAnswers->Duplicates = dupIgnore;
    }
    AddDialogTextsListener(CopyDialogTitles);
}

void FinalizeVelmMultiLangDlg()
{
    RemoveDialogTextsListener(CopyDialogTitles);
    delete RememberedAnswers;
    RememberedAnswers = nullptr;
    MsgUserName.clear();
    for (QString &T : DialogTitles)
        T.clear();
}
