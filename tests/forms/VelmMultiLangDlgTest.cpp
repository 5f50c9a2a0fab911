#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmErrors.h"
#include "core/VelmGlobals.h"
#include "forms/VelmHolderWindow.h"
#include "forms/VelmMessage.h"
#include "forms/VelmMultiLangDlg.h"
#include "platform/vcl/WinApi.h"
#include "tests/common/formtools.h"
#include "tests/rtl/linesof.h"
#include "tests/common/qtprinters.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSet>

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// What a shown message form looked like when the test's handler saw it.
struct Seen {
    bool Shown = false;
    QString Text, Title, User;
    QStringList Visible;   // visible buttons from left to right
    QString Default, Cancel;
    bool CheckVisible = false, CheckLabelVisible = false, CheckEnabled = false;
    int HelpContext = -1, MinBaza = 0, Width = 0, Height = 0, PMessWidth = 0;
};

class MessageDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        Units.Start("TexteCtrl32");
        InteractiveMode = true;
    }
    void TearDown() override
    {
        Units.Stop();
        InteractiveMode = false;
        UnattendedAnswers = MsgAutoClose = TestareMode = AutoClosing = RecorderActive = false;
        MsgAutoCloseTicks = 100;
        if (MsgHolder) {
            MsgHolder->Close();
            delete MsgHolder;
        }
        MsgHolderQuiet = MsgHolderTrace = false;
    }

    // Answers the next dialog with Result (none: leaves it open) after recording what it shows.
    void Answer(int Result, Seen &S, std::function<void(TMessageForm *)> Before = {})
    {
        H.OnModal([&S, Result, Before](TCustomForm *F) {
            auto *Form = dynamic_cast<TMessageForm *>(F);
            ASSERT_NE(Form, nullptr);
            S.Shown = true;
            S.Text = Form->MsgLAbel->Caption();
            S.Title = Form->Titlu->Caption();
            S.User = Form->User->Caption();
            QList<TButton *> Buttons{Form->BtnDa, Form->BtnNu, Form->BtnOk, Form->BtnRenunt};
            std::sort(Buttons.begin(), Buttons.end(), [](TButton *A, TButton *B) { return A->Left() < B->Left(); });
            for (TButton *B : Buttons)
                if (B->Visible()) {
                    S.Visible << B->Caption();
                    if (B->Default())
                        S.Default = B->Caption();
                    if (B->Cancel())
                        S.Cancel = B->Caption();
                }
            S.CheckVisible = Form->CheckNuMaiAfisa->Visible();
            S.CheckLabelVisible = Form->LCheckNuMaiAfisa->Visible();
            S.CheckEnabled = Form->CheckNuMaiAfisa->Enabled();
            S.HelpContext = Form->HelpContext;
            S.MinBaza = Form->MinBaza;
            S.Width = Form->Width();
            S.Height = Form->Height();
            S.PMessWidth = Form->PMess->Width();
            if (Before)
                Before(Form);
            if (Result != mrNone)
                Form->SetModalResult(Result);
        });
    }

    TTestHarness H;
    vltest::TUnits Units;
};

struct MessageTextCase {
    const char *name;
    QString Msg, Shown;
};
void PrintTo(const MessageTextCase &C, std::ostream *Os) { *Os << C.name; }

const MessageTextCase kTextCases[] = {
    {"OneHashIsABreak", "Doua#cuvinte", "Doua\rcuvinte"},
    {"TwoHashesAreOneBreak", "Doua##cuvinte", "Doua\rcuvinte"},
    {"ThreeHashesLeaveABlankLine", "Doua###cuvinte", "Doua\r\rcuvinte"},
    {"CrLfIsABreak", "Doua\r\ncuvinte", "Doua\rcuvinte"},
    {"BlanksAndBreaksTrimmed", "  Salvat !!  \r\n", "Salvat !!"},
    {"LoneCrKeepsTheHashes", "Linie\rcu # vizibil", "Linie\rcu # vizibil"},
    {"OnlyTrailingBreakRemoved", "Gata#", "Gata"},
    {"TrailingBreakKeptBesideAnother", "a#b#", "a\rb\r"},
    {"LeadingBreaksRemoved", "##Start", "Start"},
    {"GraveAccentsDeleted", "`Ghi`limele", "Ghilimele"},
    {"KeyMarkersHidden", "Sterg<UNICcheie1UNIC> inregistrarea ?", "Sterg inregistrarea ?"},
    {"BlanksOnlyShowEmpty", "   ", ""},
};

class MessageDlgText : public MessageDlg, public ::testing::WithParamInterface<MessageTextCase> {};

TEST_P(MessageDlgText, ShowsTheNormalisedText)
{
    Seen S;
    Answer(mrOk, S);
    EXPECT_EQ(VelmMessageDlg(GetParam().Msg, {}, mtInformation, {mbOK}, mbOK, 0), mrOk);
    EXPECT_TRUE(S.Shown);
    EXPECT_EQ(S.Text, GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(Forms, MessageDlgText, ::testing::ValuesIn(kTextCases),
                         [](const auto &Info) { return std::string(Info.param.name); });

struct ButtonCase {
    const char *name;
    TMsgDlgButtons Buttons;
    TMsgDlgBtn Default;
    QStringList Visible;
    QString DefaultCaption, CancelCaption;
    int MinBaza;
};
void PrintTo(const ButtonCase &C, std::ostream *Os) { *Os << C.name; }

const ButtonCase kButtonCases[] = {
    {"Ok", {mbOK}, mbOK, {"O&K"}, "O&K", "O&K", 225},
    {"YesNo", {mbYes, mbNo}, mbYes, {"&Da", "&Nu"}, "&Da", "&Nu", 225},
    {"YesNoDefaultNo", {mbYes, mbNo}, mbNo, {"&Da", "&Nu"}, "&Nu", "&Nu", 225},
    {"YesNoCancel", {mbYes, mbNo, mbCancel}, mbYes, {"&Da", "&Nu", "&Renunt"}, "&Da", "&Renunt", 320},
    {"CancelOnly", {mbCancel}, mbCancel, {"&Renunt"}, "&Renunt", "", 225},
    {"OkCancel", {mbOK, mbCancel}, mbOK, {"O&K", "&Renunt"}, "O&K", "", 225},
    {"DefaultNotRequested", {mbOK}, mbYes, {"O&K"}, "", "O&K", 225},
    {"KindsWithoutButtonsStillCount", {mbAbort, mbRetry, mbOK}, mbOK, {"O&K"}, "O&K", "O&K", 320},
};

class MessageDlgButtons : public MessageDlg, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(MessageDlgButtons, ShowsTheRequestedButtonsWithDefaultAndEscape)
{
    Seen S;
    Answer(mrCancel, S);
    VelmMessageDlg("Intrebare", {}, mtConfirmation, GetParam().Buttons, GetParam().Default, 0);
    EXPECT_EQ(S.Visible, GetParam().Visible);
    EXPECT_EQ(S.Default, GetParam().DefaultCaption);
    EXPECT_EQ(S.Cancel, GetParam().CancelCaption);
    EXPECT_EQ(S.MinBaza, GetParam().MinBaza);
}

INSTANTIATE_TEST_SUITE_P(Forms, MessageDlgButtons, ::testing::ValuesIn(kButtonCases),
                         [](const auto &Info) { return std::string(Info.param.name); });

TEST_F(MessageDlg, EnterAndEscapeAnswerThroughTheKeyboard)
{
    H.OnModal([](TCustomForm *F) { TTestHarness::PressKey(F, VK_ESCAPE); });
    EXPECT_EQ(VelmMessageDlg("Salvez ?", {}, mtConfirmation, {mbYes, mbNo, mbCancel}, mbYes, 0), mrCancel);
    H.OnModal([](TCustomForm *F) { TTestHarness::PressKey(F, VK_ESCAPE); });
    EXPECT_EQ(VelmMessageDlg("Salvez ?", {}, mtConfirmation, {mbYes, mbNo}, mbYes, 0), mrNo);
    H.OnModal([](TCustomForm *F) { TTestHarness::PressKey(F->ActiveControl(), VK_RETURN); });
    EXPECT_EQ(VelmMessageDlg("Salvez ?", {}, mtConfirmation, {mbYes, mbNo}, mbNo, 0), mrNo);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

TEST_F(MessageDlg, ButtonsWithoutAFormButtonShowNone)
{
    Seen S;
    Answer(mrRetry, S);
    EXPECT_EQ(VelmMessageDlg("Reincerc ?", {}, mtWarning, {mbAbort, mbRetry}, mbRetry, 0), mrRetry);
    EXPECT_TRUE(S.Visible.isEmpty());
}

TEST_F(MessageDlg, TitleFromCaptionOrDialogType)
{
    Seen Error, Custom, Own;
    Answer(mrOk, Error);
    Answer(mrOk, Custom);
    Answer(mrOk, Own);
    VelmMessageDlg("x", {}, mtError, {mbOK}, mbOK, 0);
    VelmMessageDlg("x", {}, mtCustom, {mbOK}, mbOK, 0);
    VelmMessageDlg("x", "Ti`tlul` meu", mtWarning, {mbOK}, mbOK, 0);
    EXPECT_EQ(Error.Title, "Eroare !");
    EXPECT_EQ(Custom.Title, "");
    EXPECT_EQ(Own.Title, "Titlul meu");
}

TEST_F(MessageDlg, HelpContextAndTheRememberBox)
{
    Seen Hidden, One, Seven;
    Answer(mrOk, Hidden);
    Answer(mrOk, One);
    Answer(mrOk, Seven);
    VelmMessageDlg("x", {}, mtWarning, {mbOK}, mbOK, -1);
    VelmMessageDlg("x", {}, mtWarning, {mbOK}, mbOK, 1);
    RecorderActive = true;
    VelmMessageDlg("x", {}, mtWarning, {mbOK}, mbOK, 7);
    EXPECT_FALSE(Hidden.CheckVisible);
    EXPECT_FALSE(Hidden.CheckLabelVisible);
    EXPECT_EQ(Hidden.HelpContext, 0);
    EXPECT_TRUE(One.CheckVisible);
    EXPECT_TRUE(One.CheckLabelVisible);
    EXPECT_TRUE(One.CheckEnabled);
    EXPECT_EQ(One.HelpContext, 0);
    EXPECT_EQ(Seven.HelpContext, 7);
    EXPECT_FALSE(Seven.CheckEnabled) << "the recorder locks the box";
}

TEST_F(MessageDlg, SilentWithoutAUserOrText)
{
    InteractiveMode = false;
    EXPECT_EQ(VelmMessageDlg("x", {}, mtError, {mbOK}, mbOK, 0), 0);
    InteractiveMode = true;
    EXPECT_EQ(VelmMessageDlg("", {}, mtError, {mbOK}, mbOK, 0), 0);
    AutoClosing = true;
    EXPECT_EQ(VelmMessageDlg("x", {}, mtError, {mbOK}, mbOK, 0), 0);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

TEST_F(MessageDlg, UnattendedAnswersWithoutShowingButTraces)
{
    ShowMsgHolder();
    UnattendedAnswers = true;
    EXPECT_EQ(VelmMessageDlg("Unu", {}, mtError, {mbYes, mbOK}, mbYes, 0), mrOk);
    EXPECT_EQ(VelmMessageDlg("Doi", {}, mtError, {mbNo, mbYes}, mbNo, 0), mrYes);
    EXPECT_EQ(VelmMessageDlg("Trei", {}, mtError, {mbRetry, mbCancel}, mbRetry, 0), mrRetry);
    EXPECT_EQ(VelmMessageDlg("Patru", {}, mtError, {mbNo}, mbNo, 0), mrCancel);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    const QString Log = MsgHolder->MsgLines()->Text();
    for (const char *T : {"Unu", "Doi", "Trei", "Patru"})
        EXPECT_TRUE(Log.contains(T)) << T;
}

TEST_F(MessageDlg, IntegerOverflowIsFilteredButTraced)
{
    ShowMsgHolder();
    EXPECT_EQ(VelmMessageDlg("  Integer overflow ", "Cap", mtError, {mbOK}, mbOK, 0), mrCancel);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    EXPECT_TRUE(MsgHolder->MsgLines()->Text().contains("Integer overflow"));
}

TEST_F(MessageDlg, EveryShownMessageIsCopiedToTheMessageStack)
{
    ShowMsgHolder();
    Seen S;
    Answer(mrOk, S);
    VelmMessageDlg("Primul rand#al doilea<UNICkUNIC>", "Titlu", mtInformation, {mbOK}, mbOK, 0);
    const QString Log = MsgHolder->MsgLines()->Text();
    EXPECT_TRUE(Log.contains("Titlu"));
    EXPECT_TRUE(Log.contains("Primul rand\r\nal doilea")) << Log.toStdString();
    EXPECT_FALSE(Log.contains("UNIC"));
}

TEST_F(MessageDlg, TickedAnswerIsRememberedByKeyInAnyCase)
{
    Seen First;
    Answer(mrYes, First, [](TMessageForm *F) { F->LCheckNuMaiAfisaClick(F->LCheckNuMaiAfisa); });
    EXPECT_EQ(VelmMessageDlg("Stergi ?<UNICcheie-1UNIC>", {}, mtConfirmation, {mbYes, mbNo}, mbNo, 0), mrYes);
    EXPECT_EQ(First.Text, "Stergi ?");
    EXPECT_TRUE(LastAnswerRemembered);

    EXPECT_EQ(VelmMessageDlg("Alt text<UNICCHEIE-1UNIC>", {}, mtConfirmation, {mbYes, mbNo}, mbNo, 0), mrYes);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << "answered without showing";
    EXPECT_TRUE(LastAnswerRemembered) << "a remembered answer leaves the flag alone";

    Seen Other;
    Answer(mrNo, Other);
    EXPECT_EQ(VelmMessageDlg("Alta<UNICcheie-2UNIC>", {}, mtConfirmation, {mbYes, mbNo}, mbNo, 0), mrNo);
    EXPECT_TRUE(Other.Shown);
    EXPECT_FALSE(LastAnswerRemembered);
}

TEST_F(MessageDlg, QuietTestRunSuppressesOneButtonMessagesOnly)
{
    ShowMsgHolder();
    MsgHolderQuiet = TestareMode = true;
    EXPECT_EQ(VelmMessageDlg("Info", {}, mtInformation, {mbOK}, mbOK, 0), 0);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    Seen S;
    Answer(mrYes, S);
    EXPECT_EQ(VelmMessageDlg("Sigur ?", {}, mtConfirmation, {mbYes, mbNo}, mbYes, 0), mrYes);
    EXPECT_TRUE(S.Shown);
}

TEST_F(MessageDlg, AutoCloseTimerIsOffUnlessAsked)
{
    Seen S;
    bool Armed = true;
    Answer(mrOk, S, [&Armed](TMessageForm *) { Armed = CurrentMessageForm != nullptr; });
    VelmMessageDlg("x", {}, mtWarning, {mbOK}, mbOK, 0);
    EXPECT_FALSE(Armed);

    MsgAutoClose = true;
    MsgAutoCloseTicks = 1;
    Answer(mrNone, S);
    QElapsedTimer Clock;
    Clock.start();
    EXPECT_EQ(VelmMessageDlg("Se inchide singur", {}, mtWarning, {mbOK}, mbOK, 0), mrCancel);
    EXPECT_GE(Clock.elapsed(), 150) << "closed on the second tick";
    EXPECT_EQ(CurrentMessageForm, nullptr);
}

TEST_F(MessageDlg, FormSizeStaysWithinItsLimits)
{
    Seen Short, Long, Three;
    Answer(mrOk, Short);
    Answer(mrOk, Long);
    Answer(mrYes, Three);
    VelmMessageDlg("Da", {}, mtInformation, {mbOK}, mbOK, 0);
    VelmMessageDlg(QString(3000, u'W'), {}, mtInformation, {mbOK}, mbOK, 0);
    VelmMessageDlg("?", {}, mtConfirmation, {mbYes, mbNo, mbCancel}, mbYes, 0);
    EXPECT_GE(Short.Width, 500);
    EXPECT_GE(Short.Height, 300);
    EXPECT_LE(Long.Width, 1000);
    EXPECT_GE(Three.PMessWidth, 320);
}

// Every text of the form is whole (measured with its label's font) and the pictures of the dialog's
// type stand beside the message, not under it.
TEST_F(MessageDlg, TextsAreWholeAndPicturesBesideTheMessage)
{
    struct Case { TMsgDlgType Type; TMsgDlgButtons Buttons; };
    const Case Cases[] = {{mtWarning, {mbOK}}, {mtError, {mbOK}}, {mtInformation, {mbOK}},
                          {mtConfirmation, {mbYes, mbNo, mbCancel}}, {mtCustom, {mbYes, mbNo}}};
    for (const Case &C : Cases) {
        SCOPED_TRACE(int(C.Type));
        Seen S;
        Answer(mrOk, S, [&C](TMessageForm *F) {
            for (TLabel *L : {F->Titlu, F->MsgLAbel, F->LCheckNuMaiAfisa})
                ExpectTextWhole(L);
            EXPECT_LE(F->LCheckNuMaiAfisa->Left() + F->LCheckNuMaiAfisa->Width(), F->PMess->Left());
            // the remember box stands inside the form's client area, clear of its left and lower
            // edges, where the form's border would cover its frame; its text beside it, not over it
            const QRect Check(F->ScreenToClient(F->CheckNuMaiAfisa->ClientToScreen(QPoint(0, 0))),
                              QSize(F->CheckNuMaiAfisa->Width(), F->CheckNuMaiAfisa->Height()));
            const QRect Client = F->ClientRect();
            EXPECT_GE(Check.left(), Client.left() + F->BorderWidth() + 4) << F->BorderWidth();
            EXPECT_LE(Check.bottom(), Client.bottom() - F->BorderWidth() - 4) << F->BorderWidth();
            EXPECT_GE(Check.height(), 18);
            EXPECT_GE(F->LCheckNuMaiAfisa->Left(), F->CheckNuMaiAfisa->Left() + F->CheckNuMaiAfisa->Width());
            int Large = 0, Corner = 0;
            for (TImage *I : {F->iAtentie, F->iErr, F->iInfo, F->iConf})
                if (I->Visible()) {
                    ++Large;
                    EXPECT_EQ(I->Picture()->Width(), 180);
                    EXPECT_LE(I->Left() + I->Width(), F->PMess->Left());
                    EXPECT_EQ(I->Top() + I->Height(), F->PBaza->Height());
                }
            for (TImage *I : {F->cAtentie, F->cErr, F->cInfo, F->cConf})
                if (I->Visible()) {
                    ++Corner;
                    EXPECT_EQ(QSize(I->Picture()->Width(), I->Picture()->Height()), QSize(90, 44));
                    EXPECT_EQ(F->ColtDS->Left() + F->ColtDS->Width(), F->PBaza->Width());
                    // the corner, where a window has its buttons, holds no mark that could be
                    // clicked for one: it is drawn in one colour alone
                    const QImage Pixels = I->Picture()->Graphic()->ToImage().convertToFormat(QImage::Format_ARGB32);
                    QSet<QRgb> Colours;
                    for (int Y = 0; Y < Pixels.height(); ++Y)
                        for (int X = 0; X < Pixels.width(); ++X)
                            if (const QRgb P = Pixels.pixel(X, Y); qAlpha(P) > 0)
                                Colours.insert(P & RGB_MASK);
                    EXPECT_EQ(Colours.size(), 1);
                }
            EXPECT_EQ(Large, 1);
            EXPECT_EQ(Corner, 1);
            EXPECT_TRUE(TTestHarness::SaveToPng(
                F, vltest::outputDir(QStringLiteral("controls")) + QStringLiteral("/message_%1.png").arg(EnumInfoOf(C.Type).NameOf(C.Type))));
        });
        VelmMessageDlg(QStringLiteral("Versiune arhiva service : 5,12 !. Continuati incarcarea?"), {}, C.Type, C.Buttons,
                       mbOK, 0);
        EXPECT_TRUE(S.Shown);
    }
}

// A long message wraps within the form's width limits, a word wider than the form breaking where it
// reaches the edge, and the form grows to show every line.
TEST_F(MessageDlg, LongTextsWrapAndShowWhole)
{
    struct Case {
        const char *name;
        QString Msg;
        TMsgDlgButtons Buttons;
    };
    const QString Sentence = QStringLiteral("Procedura de incarcare a structurii a intors o eroare de la server, "
                                            "iar tabelele incarcate pana acum raman asa cum sunt. ");
    const Case Cases[] = {
        {"Sentences", Sentence + Sentence + Sentence, {mbOK}},
        {"ALineAfterTheLongOne", Sentence + QStringLiteral("#Conexiune refuzata !!!"), {mbOK}},
        {"WordWiderThanTheForm",
         QStringLiteral("Nu gasesc fisierul#") + QStringLiteral("/home/operator/instalare/VL_VERSTRUCT").repeated(6) +
             QStringLiteral("/___Info___.dat"),
         {mbOK}},
        {"ManyLines", QStringLiteral("Linia %1 din mesaj#").repeated(14).arg(QStringLiteral("x")), {mbOK}},
        // each line wider than half the screen, narrower than the widest form: wrapped at half the
        // screen, the form would outgrow the screen
        {"ManyLinesWiderThanHalfTheScreen",
         QStringLiteral("Date/t10.xml, cerut de randul \"t10\" din lista hash_date.xml#").repeated(21), {mbOK}},
        {"ThreeButtons", Sentence + Sentence, {mbYes, mbNo, mbCancel}},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.name);
        Seen S;
        Answer(mrOk, S, [&C](TMessageForm *F) {
            ExpectTextWhole(F->MsgLAbel);
            ExpectTextWhole(F->Titlu);
            EXPECT_GE(F->Width(), 500);
            EXPECT_LE(F->Width(), 1000);
            // on the screen whole, its buttons too
            EXPECT_GE(F->Top(), Screen->WorkAreaTop());
            EXPECT_LE(F->Top() + F->Height(), Screen->WorkAreaTop() + Screen->WorkAreaHeight())
                << F->Height() << " on a screen of " << Screen->Width() << " x " << Screen->Height();
            EXPECT_TRUE(TTestHarness::SaveToPng(
                F, vltest::outputDir(QStringLiteral("forms")) + QStringLiteral("/message_long_%1.png").arg(C.name)));
        });
        VelmMessageDlg(C.Msg, {}, mtError, C.Buttons, mbOK, 0);
        EXPECT_TRUE(S.Shown);
    }
}

// A text measured on a screen wider than twice the largest form (the measure then leaves it wider
// than the form can grow) wraps at the form's limit, with the lines this adds.
TEST_F(MessageDlg, TextMeasuredWiderThanTheLargestFormWrapsAtItsLimit)
{
    TMessageForm *F = New<TMessageForm>(Application);
    F->CurrentMess = QStringLiteral("connection to server at \"db.example.internal\", port 5432 failed: "
                                    "FATAL:  password authentication failed for user \"administrator\"");
    F->Tip = mtError;
    TCanvas Measure;
    Measure.SetFont(F->Font());
    QRect Wide(0, 0, 960, 0);   // half of a screen 1920 pixels wide
    DrawText(&Measure, F->CurrentMess, Wide, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
    ASSERT_EQ(Wide.height(), Measure.TextHeight(F->CurrentMess)) << "one line there";
    ASSERT_GT(Wide.width(), 1000 - 180) << "wider than the room beside the picture";
    F->InfoSize = QPoint(Wide.width() + 2 * MsgTextMargin, Wide.height() + 2 * MsgTextMargin);
    F->Show();
    EXPECT_EQ(F->Width(), 1000);
    EXPECT_GT(F->MsgLAbel->Height(), Wide.height());
    ExpectTextWhole(F->MsgLAbel, false);
    EXPECT_TRUE(TTestHarness::SaveToPng(F, vltest::outputDir(QStringLiteral("forms")) + "/message_widest.png"));
    F->Free();
}

// The stopwatch line of a clicked answer names the button as it reads, without its accelerator mark.
TEST_F(MessageDlg, ClickedAnswerIsTracedWithoutItsAcceleratorMark)
{
    ShowMsgHolder();
    MsgHolder->BTrace->SetChecked(true);
    ASSERT_TRUE(MsgHolderTrace);
    for (auto Pick : {&TMessageForm::BtnOk, &TMessageForm::BtnDa, &TMessageForm::BtnRenunt}) {
        MsgHolder->MsgLines()->Clear();
        H.OnModal([Pick](TCustomForm *F) { TTestHarness::Click(static_cast<TMessageForm *>(F)->*Pick); });
        VelmMessageDlg(QStringLiteral("Continuati ?"), {}, mtConfirmation, {mbYes, mbNo, mbOK, mbCancel}, mbYes, 0);
        const QStringList Trace = Lines(*MsgHolder->MsgLines());
        ASSERT_FALSE(Trace.isEmpty());
        EXPECT_THAT(Trace.last().toStdString(), ::testing::MatchesRegex("Start CRONO: .*->(OK|Da|Renunt)"));
        EXPECT_FALSE(Trace.join(u'\n').contains(u'&')) << Trace.join(u'\n').toStdString();
    }
}

TEST_F(MessageDlg, HeaderShowsTheUserName)
{
    Seen Named, Anonymous;
    MsgUserName = "ion popescu";
    Answer(mrOk, Named);
    VelmMessageDlg("x", {}, mtInformation, {mbOK}, mbOK, 0);
    MsgUserName.clear();
    Answer(mrOk, Anonymous);
    VelmMessageDlg("x", {}, mtInformation, {mbOK}, mbOK, 0);
    EXPECT_EQ(Named.User, "Ion popescu!");
    EXPECT_EQ(Anonymous.User, "");
}

TEST_F(MessageDlg, RightPressAnswersWithTheDefaultAndCopiesTheText)
{
    H.OnModal([](TCustomForm *F) { TTestHarness::MouseDown(F, mbRight, QPoint(5, 5)); });
    EXPECT_EQ(VelmMessageDlg("Copiaza-ma", {}, mtConfirmation, {mbYes, mbNo}, mbNo, 0), mrNo);
    EXPECT_EQ(Clipboard()->AsText(), "Copiaza-ma");
}

TEST_F(MessageDlg, ThirdLabelClickAnswersUnlessTheDefaultIsHidden)
{
    H.OnModal([](TCustomForm *F) {
        auto *Form = static_cast<TMessageForm *>(F);
        for (int I = 0; I < 3; ++I)
            Form->DoMouse(Form->MsgLAbel, mbLeft, {}, 0, 0);
    });
    EXPECT_EQ(VelmMessageDlg("Trei clicuri", {}, mtConfirmation, {mbYes, mbNo}, mbYes, 0), mrYes);

    int Clicks = 0;
    H.OnModal([&Clicks](TCustomForm *F) {
        auto *Form = static_cast<TMessageForm *>(F);
        for (; Clicks < 4 && Form->ModalResult() == mrNone; ++Clicks)
            Form->DoMouse(Form->Titlu, mbLeft, {}, 0, 0);
        Form->SetModalResult(mrIgnore);
    });
    EXPECT_EQ(VelmMessageDlg("Fara implicit", {}, mtConfirmation, {mbOK}, mbYes, 0), mrIgnore);
    EXPECT_EQ(Clicks, 4);
}

TEST_F(MessageDlg, WrappersAskAndTell)
{
    Seen Ask, Tell, No;
    Answer(mrYes, Ask);
    Answer(mrCancel, Tell);
    Answer(mrNo, No);
    EXPECT_TRUE(ConfirmYesNo("Continui ?"));
    ShowError("Nu merge");
    EXPECT_FALSE(ConfirmYesNo("Continui ?"));
    EXPECT_EQ(Ask.Visible, QStringList({"&Da", "&Nu"}));
    EXPECT_EQ(Ask.Default, "&Da");
    EXPECT_EQ(Ask.Title, "Confirma :");
    EXPECT_EQ(Tell.Visible, QStringList{"&Renunt"});
    EXPECT_EQ(Tell.Title, "Eroare !");
}

// The core reaches the dialog only while the dialog's unit runs; before it starts and after it
// stops, the core's messages are answered 0, neither shown nor traced, but not lost: they go to
// the standard error.
TEST_F(MessageDlg, CoreMessagesReachTheDialogWhileItsUnitRuns)
{
    ShowMsgHolder();
    UnattendedAnswers = true;
    FinalizeVelmMultiLangDlg();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ConfirmYesNo("Oprit ?"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Oprit ?"), std::string::npos);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    EXPECT_FALSE(MsgHolder->MsgLines()->Text().contains("Oprit"));
    InitializeVelmMultiLangDlg();
    EXPECT_TRUE(ConfirmYesNo("Pornit ?"));
    EXPECT_TRUE(MsgHolder->MsgLines()->Text().contains("Pornit"));
}

TEST_F(MessageDlg, GlobalHandlerShowsErrorsUnderEroare)
{
    Units.Start("VelmErrors");
    Seen S;
    Answer(mrOk, S);
    TTestHarness::Post([] { throw EDatabaseError("[FireDAC][Phys][Ora] ORA-00942: table or view does not exist"); });
    EXPECT_TRUE(TTestHarness::WaitFor([&] { return S.Shown; }));
    EXPECT_EQ(S.Title, "Eroare");
    EXPECT_EQ(S.Text, "Oracle Error: 942 -  table or view does not exist");
    EXPECT_EQ(S.Visible, QStringList{"O&K"});
    EXPECT_TRUE(H.Exceptions.isEmpty());
}

}  // namespace
