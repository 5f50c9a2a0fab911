#include "core/VelmHolder.h"
#include "forms/VelmHolderWindow.h"
#include "core/VelmEntries.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "tests/core/coretest.h"
#include "tests/core/tracewindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

const QString Bar13 = QString(13, QChar(0x00AF));
const QString Bar23 = QString(23, QChar(0x00AF));
const QString Bar30 = QString(30, QChar(0x00AF));
const QString Bar44 = QString(44, QChar(0x00AF));

class StripTraceMarkersTest : public ::testing::TestWithParam<TextCase> {};
TEST_P(StripTraceMarkersTest, RemovesMarkersButNeverTheLastCharacter)
{
    QString s = GetParam().in;
    EXPECT_EQ(StripTraceMarkers(s), GetParam().out);
    EXPECT_EQ(s, GetParam().out) << "changed in place";
}
const TextCase kStripCases[] = {
    {"AllKinds", "a%b$3c^12d~e&", "abcde&"},
    {"Plain", "abc", "abc"},
    {"Empty", "", ""},
    {"PercentRunCollapses", "%%%x", "x"},
    {"DollarOnlyOneToFive", "$1a$6b$0c", "a$6b$0c"},
    {"AtWithOneDigit", "@7x", "x"},
    {"AtWithTwoDigits", "@77x", "x"},
    {"CaretThreeDigitsKeepsThird", "^123", "3"},
    {"AtWithoutDigitStays", "@x^y", "@x^y"},
    {"MarkerAtTheEndStays", "ab%", "ab%"},
    {"DollarDigitAtTheEnd", "a$3", "a"},
    {"LoneMarker", "~", "~"},
};
INSTANTIATE_TEST_SUITE_P(Holder, StripTraceMarkersTest, ::testing::ValuesIn(kStripCases),
                         [](const auto &info) { return std::string(info.param.name); });

class MaskPasswordsTest : public ::testing::TestWithParam<TextCase> {};
TEST_P(MaskPasswordsTest, ShowsStars) { EXPECT_EQ(MaskPasswords(GetParam().in), GetParam().out); }
const TextCase kMaskCases[] = {
    {"PgCreateUser", "CREATE USER velmadmin WITH SUPERUSER INHERIT CREATEROLE PASSWORD '1';",
     "CREATE USER velmadmin WITH SUPERUSER INHERIT CREATEROLE PASSWORD '***';"},
    {"PgQuoteInside", "ALTER ROLE x PASSWORD 'it''s secret' VALID UNTIL 'infinity'",
     "ALTER ROLE x PASSWORD '***' VALID UNTIL 'infinity'"},
    {"LowerCase", "create user x password 'ZUNKOFTAGE'", "create user x password '***'"},
    {"OraQuoted", "CREATE USER \"VLEAPPUSER\" PROFILE \"DEFAULT\" IDENTIFIED BY \"ZUNKOFTAGE\" DEFAULT TABLESPACE \"VLDATA\"",
     "CREATE USER \"VLEAPPUSER\" PROFILE \"DEFAULT\" IDENTIFIED BY *** DEFAULT TABLESPACE \"VLDATA\""},
    {"OraBare", "CREATE USER S1 PROFILE \"DEFAULT\" IDENTIFIED BY 7 DEFAULT TABLESPACE VLDATA",
     "CREATE USER S1 PROFILE \"DEFAULT\" IDENTIFIED BY *** DEFAULT TABLESPACE VLDATA"},
    {"OraSemicolon", "alter user x identified by abc;", "alter user x identified by ***;"},
    {"Twice", "PASSWORD 'a' ... IDENTIFIED BY b", "PASSWORD '***' ... IDENTIFIED BY ***"},
    {"NoPassword", "SELECT password_life_time FROM dba_profiles", "SELECT password_life_time FROM dba_profiles"},
};
INSTANTIATE_TEST_SUITE_P(Holder, MaskPasswordsTest, ::testing::ValuesIn(kMaskCases),
                         [](const auto &info) { return std::string(info.param.name); });

using MessageStack = CoreTest;

TEST_F(MessageStack, FreshWindowRecordsNothingUntilDebugIsTicked)
{
    TraceMessage("before any window");
    ShowMsgHolder();
    ASSERT_TRUE(MsgHolder);
    EXPECT_TRUE(MsgHolderCreated);
    EXPECT_TRUE(UseMsgHolder);
    EXPECT_TRUE(MsgHolder->Visible());
    EXPECT_FALSE(MsgHolder->Beep->Checked()) << "the remembered values win over the form's ticks";
    EXPECT_FALSE(MsgHolder->AutoSalvare->Checked());
    EXPECT_EQ(ScriptMemo, MsgHolder->MsgLines());

    TraceMessage("silent");
    TraceSqlBeforeOpen("SELECT 1");
    TraceAccessDenied("denied");
    TraceDialogMessage("Eroare", "shown anyway");
    MsgHolder->BTrace->SetChecked(true);
    EXPECT_TRUE(MsgHolderTrace) << "the box's click stores it";
    TraceMessage("Text", "%Extra");
    EXPECT_THAT(Trace(), ElementsAre(Bar23, Rx(".+"), "Eroare", "shown anyway", "TextExtra"));
    EXPECT_EQ(MsgHolder->PLines()->Count(), 0);
}

TEST_F(MessageStack, ClosedWindowIsSilentAndHandsItsOptionsToTheNext)
{
    TMsgHolder *first = Window(true, true);
    first->NoMsg->SetChecked(true);
    first->Beep->SetChecked(true);
    first->AutoSalvare->SetChecked(false);
    first->SetAlphaBlendValue(200);
    first->SetLeft(40);
    first->SetTop(60);
    first->SetWidth(700);
    first->SetHeight(250);
    first->OnDblClickKMemo = [](const QString &) {};
    first->HideMsgHolder();
    EXPECT_FALSE(MsgHolderCreated);
    EXPECT_FALSE(UseMsgHolder);
    EXPECT_FALSE(first->Visible());
    EXPECT_FALSE(first->OnDblClickKMemo);
    EXPECT_EQ(MsgHolder, first) << "still referred to, hidden";
    EXPECT_EQ(ScriptMemo, nullptr);
    EXPECT_TRUE(MsgHolderTrace && MsgHolderSQL && MsgHolderQuiet && BeepMsgHolder);
    EXPECT_FALSE(AutoSaveMsgHolder);
    EXPECT_EQ(MsgHolderAB, 200);
    EXPECT_EQ(QList<int>({MsgHolderL, MsgHolderT, MsgHolderW, MsgHolderH}), QList<int>({40, 60, 700, 250}));

    TraceMessage("after close");
    TraceDialogMessage("Eroare", "after close");
    EXPECT_TRUE(Trace().isEmpty());

    ShowMsgHolder();
    ASSERT_NE(MsgHolder, first);
    EXPECT_TRUE(MsgHolder->TraceMode() && MsgHolder->TraceModeSQL() && MsgHolder->NoMsg->Checked() && MsgHolder->Beep->Checked());
    EXPECT_FALSE(MsgHolder->AutoSalvare->Checked());
    EXPECT_EQ(MsgHolder->AlphaBlendValue(), 200);
    EXPECT_EQ(QList<int>({MsgHolder->Left(), MsgHolder->Top(), MsgHolder->Width(), MsgHolder->Height()}),
              QList<int>({40, 60, 700, 250}));
    TMsgHolder *second = MsgHolder;
    ShowMsgHolder();
    EXPECT_EQ(MsgHolder, second) << "a recording window is not replaced";
}

TEST_F(MessageStack, GeometryIsPulledBackOnScreenExceptInTestMode)
{
    MsgHolderT = 100000;
    MsgHolderL = 100000;
    MsgHolderW = 10;
    MsgHolderH = 10;
    ShowMsgHolder();
    EXPECT_EQ(MsgHolder->Top(), Screen->Height() - 50);
    EXPECT_EQ(MsgHolder->Left(), Screen->DesktopWidth() - 50);
    EXPECT_EQ(MsgHolder->Width(), 300);
    EXPECT_EQ(MsgHolder->Height(), 100);
    MsgHolder->Close();

    TestareMode = true;
    ShowMsgHolder();
    EXPECT_EQ(QList<int>({MsgHolder->Left(), MsgHolder->Top(), MsgHolder->Width(), MsgHolder->Height()}),
              QList<int>({55, 825, 600, 180}));
}

TEST_F(MessageStack, TransparencyAboveRangeLeavesAnUnshownWindow)
{
    MsgHolderAB = 256;
    EXPECT_THROW(ShowMsgHolder(), ERangeError);
    ASSERT_TRUE(MsgHolder);
    EXPECT_TRUE(MsgHolderCreated);
    EXPECT_FALSE(MsgHolder->Visible());
}

TEST_F(MessageStack, SessionHeaderOnceAfterAnyOtherLine)
{
    Window();
    TraceSessionHeader("ACME", "Luna 5/2026");
    TraceSessionHeader("ACME", "Luna 5/2026");
    TraceMessage("step");
    TraceSessionHeader("", "ignored");
    StartCrono("does not clear the flag");
    TraceSessionHeader("ACME", "again");
    EXPECT_THAT(Trace(), ElementsAre("Firma: ACME, Luna 5/2026", Bar44, "step", "Administrare VelmoraEnterprise", Bar44,
                                     Rx("Start CRONO: .*")));
}

TEST_F(MessageStack, SqlTraceTimesFromTheLastBefore)
{
    Window(false, true);
    TraceSqlAfterOpen("nothing before");
    EXPECT_TRUE(Trace().isEmpty());
    TraceSqlBeforeOpen("SELECT * FROM FIRMA");
    TraceSqlAfterOpen("");
    TraceSqlAfterOpen("RESULT = 5");
    EXPECT_THAT(Trace(), ElementsAre("SELECT * FROM FIRMA", Rx("TIME=00:00:[0-9]{3} "), Bar30,
                                     Rx("TIME=00:00:[0-9]{3} RESULT = 5"), Bar30));

    MsgHolder->SQL->SetChecked(false);
    TraceSqlBeforeOpen("not traced");
    EXPECT_EQ(Trace().size(), 5);
}

TEST_F(MessageStack, StopwatchLines)
{
    Window(false, false);
    MsgHolderTrace = false;
    StartCrono("off");
    CronoStep("off");
    EXPECT_TRUE(Trace().isEmpty()) << "the stopwatch follows the remembered Debug value";
    MsgHolderTrace = true;
    CronoStep("Form", "Titlu");
    StartCrono("Second");
    CronoStep("Step", "x");
    const QString clock = "[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{3}";
    const QString span = "[0-9]{2}:[0-9]{2}:[0-9]{3}";
    EXPECT_THAT(Trace(), ElementsAre(Rx(("Start CRONO: " + clock + "->Form Titlu")),
                                     Rx((" Total=" + span + "->Stop prev CRONO")),
                                     Rx(("Start CRONO: " + clock + "->Second")),
                                     Rx(("__ Total=" + span + "\\(Last step=" + span + "\\)->Step x"))));
}

TEST_F(MessageStack, DialogMessagesBecomeLinesAndAccessDeniedGoesAside)
{
    Window(true, false);
    TraceDialogMessage("", "");
    EXPECT_TRUE(Trace().isEmpty());
    TraceDialogMessage("", "a\r\rb\rc");
    TraceDialogMessage("Atentie", "");
    EXPECT_THAT(Trace(), ElementsAre(Bar23, Rx("[0-9.]+ [0-9:]+"), "a", "b", "c", Bar23, Rx(".+"), "Atentie"));
    TraceAccessDenied("Acces respins: ", "~Optiune");
    EXPECT_THAT(Lines(*MsgHolder->PLines()), ElementsAre("Acces respins: ~Optiune", Bar13)) << "no markers are stripped here";
}

TEST_F(MessageStack, PasswordsNeverReachTheTrace)
{
    Window();
    QStringList seen;
    MsgHolder->OnTraceMessage = [&](const QString &m) { seen << m; };
    TraceMessage("CREATE USER velmadmin WITH SUPERUSER PASSWORD '1';", " ExecLogged");
    TraceSqlBeforeOpen("CREATE USER S1 IDENTIFIED BY 7 ACCOUNT UNLOCK");
    EXPECT_THAT(Trace(), ElementsAre("CREATE USER velmadmin WITH SUPERUSER PASSWORD '***'; ExecLogged",
                                     "CREATE USER S1 IDENTIFIED BY *** ACCOUNT UNLOCK"));
    EXPECT_THAT(seen, ElementsAre("CREATE USER velmadmin WITH SUPERUSER PASSWORD '***'; ExecLogged"));
}

TEST_F(MessageStack, ConstantsAreListedOnce)
{
    Window();
    MsgHolder->AddLineK("NRDOC");
    MsgHolder->AddLineK("NRDOC");
    MsgHolder->AddLineK("DOC");
    EXPECT_THAT(Lines(*MsgHolder->KLines()), ElementsAre("<NRDOC>")) << "a text found anywhere in the list is not added";
}

TEST_F(MessageStack, RecorderSilencesTheWindow)
{
    RecorderActive = true;
    Window();
    EXPECT_TRUE(MsgHolder->SkipHolder);
    TraceMessage("x");
    TraceDialogMessage("c", "t");
    EXPECT_TRUE(Trace().isEmpty());
}

class MessageStackLogs : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        OverrideExeDir(Exe.path());
    }
    void TearDown() override
    {
        OverrideExeDir({});
        CoreTest::TearDown();
    }
    static TMsgHolder *SavingWindow()
    {
        TMsgHolder *w = Window();
        w->AutoSalvare->SetChecked(true);
        w->PDate->SetCaption("09.12.2026 13:05:07");
        return w;
    }
    QStringList Saved() const { return QDir(Exe.filePath("Mesaje")).entryList(QDir::Files, QDir::Name); }
    static QStringList FileLines(const QString &path)
    {
        TStringList l;
        l.LoadFromFile(path);
        return Lines(l);
    }
    QTemporaryDir Exe;
};

TEST_F(MessageStackLogs, SavedOnCloseOnlyWithAutoSaveAndText)
{
    Window()->Close();
    SavingWindow()->Close();
    EXPECT_TRUE(Saved().isEmpty()) << "an empty trace writes no file";
    EXPECT_TRUE(LastMsgLogFile.isEmpty());

    TMsgHolder *w = SavingWindow();
    TraceMessage("only the main lines");
    w->Close();
    EXPECT_EQ(Saved(), QStringList({"M09122026_13_05_07.txt"}));
    EXPECT_EQ(LastMsgLogFile, Exe.filePath("Mesaje/M09122026_13_05_07.txt"));
    EXPECT_THAT(FileLines(LastMsgLogFile), ElementsAre("only the main lines"));
}

TEST_F(MessageStackLogs, WindowsOfTheSameSecondKeepTheirOwnLogs)
{
    TMsgHolder *w = SavingWindow();
    TraceMessage("first");
    w->AddLineK("K1");
    TraceAccessDenied("P1");
    w->Close();
    const QString first = LastMsgLogFile;

    w = SavingWindow();
    TraceMessage("second");
    w->Close();
    const QString second = LastMsgLogFile;

    w = SavingWindow();
    TraceMessage("third");
    w->Close();

    EXPECT_EQ(Saved(), QStringList({"M09122026_13_05_07.txt", "M09122026_13_05_07.txtK", "M09122026_13_05_07.txtP",
                                    "M09122026_13_05_07_2.txt", "M09122026_13_05_07_3.txt"}));
    EXPECT_THAT(FileLines(first), ElementsAre("first"));
    EXPECT_THAT(FileLines(first + "K"), ElementsAre("<K1>"));
    EXPECT_THAT(FileLines(first + "P"), ElementsAre("P1", Bar13));
    EXPECT_THAT(FileLines(second), ElementsAre("second"));
    EXPECT_THAT(FileLines(LastMsgLogFile), ElementsAre("third"));
}

TEST_F(MessageStackLogs, FolderThatCannotBeMadeIsReported)
{
    QFile blocker(Exe.filePath("Mesaje"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));   // a file where the folder belongs
    blocker.close();
    static QStringList told;
    told.clear();
    const TVelmMessageDlgFn saved = CallVelmMessageDlg;
    CallVelmMessageDlg = [](const QString &Msg, const QString &, TMsgDlgType Type, TMsgDlgButtons Buttons,
                            TMsgDlgBtn, int) {
        told << Msg;
        EXPECT_EQ(Type, mtInformation);
        EXPECT_EQ(Buttons, TMsgDlgButtons{mbOK});
        return int(mrOk);
    };
    TMsgHolder *w = SavingWindow();
    TraceMessage("lost");
    w->Close();
    CallVelmMessageDlg = saved;
    EXPECT_THAT(told, ElementsAre("Nu pot crea directorul # " + Exe.path() + "/Mesaje"));
    EXPECT_TRUE(LastMsgLogFile.isEmpty());
    EXPECT_FALSE(MsgHolderCreated) << "the window closes all the same";
}

TEST_F(MessageStackLogs, ReopenShowsTheLastSavedLogs)
{
    ReopenMsgHolder();
    ASSERT_TRUE(MsgHolder);
    EXPECT_TRUE(Trace().isEmpty()) << "no window and no log before";

    TMsgHolder *w = SavingWindow();
    MsgHolder->OnDblClickKMemo = [](const QString &) {};
    TraceMessage("kept");
    w->AddLineK("C");
    ReopenMsgHolder();
    ASSERT_NE(MsgHolder, nullptr);
    EXPECT_TRUE(MsgHolderCreated);
    EXPECT_TRUE(MsgHolder->OnDblClickKMemo) << "the handler is handed on";
    EXPECT_THAT(Trace(), ElementsAre("kept"));
    EXPECT_THAT(Lines(*MsgHolder->KLines()), ElementsAre("<C>"));
    EXPECT_EQ(MsgHolder->PLines()->Count(), 0);
}

}  // namespace
