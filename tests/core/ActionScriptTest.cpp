// The action-script helpers: date completion, the recorder's key and character texts, the option
// text of a caption, the script lines of controls, lock markers and the option status tracker.
#include "core/VelmCtrl32Global.h"
#include "core/VelmRecorderKeys.h"
#include "forms/VelmMessage.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "tests/core/coretest.h"

#include <QTemporaryDir>
#include <deque>

namespace {

// CompleteDateText rewrites the string in place and fills what is missing from the year and month
// it is given. The month is padded to two digits while the day stays as typed, so "5.6." becomes
// "5.06.2024". A typed year is kept even when it has two digits. Separators without any digit give
// an empty text, but a month without a day (".6") is left alone.
TEST(CompleteDateText, TableOfTypedDates)
{
    struct Case {
        const char *Typed, *Completed;
    };
    // default year 2024, month 3, separator "."
    const Case Cases[] = {
        {"5.6.", "5.06.2024"},
        {"5.", "5.03.2024"},
        {"5.6.23", "5.06.23"},
        {"  5.6.2023  ", "5.06.2023"},
        {"12.11.2022", "12.11.2022"},
        // one separator: day and month, never a year of 6
        {"5.6", "5.06.2024"},
        {"5", "5.03.2024"},
        // the time after a blank is kept whole, whatever the date's length, and the typed year stays
        {"05.06.2023 10:30", "05.06.2023 10:30"},
        {"5.6.2023 10:30", "5.06.2023 10:30"},
        {"5.6.2023 10:30:15", "5.06.2023 10:30:15"},
        {"5.6 10:30", "5.06.2024 10:30"},
        {"5 .6 .2023 10:30", "5.06.2023 10:30"},   // a masked edit's blanks inside the date
        {" 5. 6.     10:30", "5.06.2024 10:30"},
        {" . . ", ""},
        {"..", ""},
        {".6", ".6"},
    };
    for (const Case &C : Cases) {
        QString T = QString::fromLatin1(C.Typed);
        // T is built anew for each row because the call overwrites it; the typed text is printed
        // when a row fails.
        CompleteDateText(T, 2024, 3);
        EXPECT_EQ(T, QString::fromLatin1(C.Completed)) << C.Typed;
    }
}

// Both recorder functions append to the caller's buffer and do nothing while RecorderActive is
// false.
TEST(RecorderTexts, KeysAndCharactersWithTheirShiftMarks)
{
    struct Case {
        uint16_t Key;
        TShiftState Shift;
        const char *Text;
    };
    // The marks come in a fixed order before the key's text: ~ for Alt, ! for Shift, ^ for Ctrl. A
    // set has no order of its own, so Ctrl, Shift and Alt with Enter give "~!^[Enter]".
    const Case Keys[] = {
        {VK_RETURN, {}, "[Enter]"},
        {VK_BACK, {}, "[BS]"},
        {VK_F1, {}, "[F1]"},
        {VK_F10, {}, "[F10]"},
        {VK_DELETE, {ssShift}, "![Del]"},
        {VK_RETURN, {ssCtrl, ssShift, ssAlt}, "~!^[Enter]"},
        {VK_F11, {ssCtrl}, "^"},   // a key without a text leaves its marks
        {VK_F12, {}, ""},
        {'A', {}, ""},
    };
    RecorderActive = true;
    for (const Case &C : Keys) {
        // The leading ">" must survive, which shows that the text is appended and does not replace
        // the buffer.
        QString Buffer = QStringLiteral(">");
        RecorderKeyText(C.Key, C.Shift, Buffer);
        EXPECT_EQ(Buffer, QStringLiteral(">") + QString::fromLatin1(C.Text)) << C.Key;
    }
    // One buffer takes all three characters: "a", then "~^b", then "!C". Shift is marked even
    // though the letter is already a capital.
    QString Chars;
    RecorderCharText(u'a', {}, Chars);
    RecorderCharText(u'b', {ssCtrl, ssAlt}, Chars);
    RecorderCharText(u'C', {ssShift}, Chars);
    EXPECT_EQ(Chars, QStringLiteral("a~^b!C"));
    // Switching the flag off serves the last check and also leaves the global as later tests
    // expect it.
    RecorderActive = false;
    QString Off;
    RecorderKeyText(VK_RETURN, {}, Off);
    RecorderCharText(u'x', {}, Off);
    EXPECT_EQ(Off, QString());
}

// The text inside the first complete pair of brackets is returned. Without a closing bracket the
// whole caption comes back, while an empty pair gives an empty text and not the caption.
TEST(StripBrackets, TheOptionTextOfACaption)
{
    const std::pair<const char *, const char *> Cases[] = {
        {"Facturi [FACT] emise", "FACT"},
        {"[A][B]", "A"},
        {"Fara paranteze", "Fara paranteze"},
        {"Deschis [neinchis", "Deschis [neinchis"},
        {"[]", ""},
        {"", ""},
    };
    for (const auto &[In, Out] : Cases)
        EXPECT_EQ(StripBrackets(QString::fromLatin1(In)), QString::fromLatin1(Out)) << In;
}

TEST(PixelSizes, EachEntryHoldsItsIndex)
{
    vltest::TUnits Units("VelmCtrl32Global");
    EXPECT_EQ(PixelSizes[1], 1);
    EXPECT_EQ(PixelSizes[35], 35);
    EXPECT_EQ(PixelSizes[50], 50);
}

// Outer owns Inner, and Inner owns the panel and the edit, so none of them is deleted here. The
// edit sits on a panel, not directly on a form, and that is what tells the alias functions apart.
TEST(RecorderScript, FormAliasAndComponentLines)
{
    TForm Outer(nullptr);
    Outer.SetName(QStringLiteral("FrmOuter"));
    auto *Inner = CreateNew<TForm>(&Outer);
    Inner->SetName(QStringLiteral("FrmInner"));
    Inner->SetParent(&Outer);
    auto *Panel = new TPanel(Inner);
    Panel->SetName(QStringLiteral("PTop"));
    Panel->SetParent(Inner);
    auto *Edit = new TEdit(Inner);
    Edit->SetName(QStringLiteral("eNume"));
    Edit->SetParent(Panel);
    EXPECT_EQ(RecorderFormAlias(Panel), QStringLiteral("Aliases.VLE.FrmOuter.FrmInner"));
    EXPECT_EQ(RecorderFormAlias(Edit), QStringLiteral("Aliases.VLE"));   // its parent is a panel
    // A plain form with this name gets the VelmService root in place of VLE, so renaming the form
    // changes the recorded script.
    TForm Service(nullptr);
    Service.SetName(QStringLiteral("ServiceMainForm"));
    // Declared after Service so that it is destroyed first and leaves its owner's list; otherwise
    // Service would try to delete an object that lives on the stack.
    TPanel P(&Service);
    P.SetParent(&Service);
    EXPECT_EQ(RecorderFormAlias(&P), QStringLiteral("Aliases.VelmService.ServiceMainForm"));
    // The prefix names both forms although the edit's own alias above stops at the root, so it is
    // not made from RecorderFormAlias(Edit).
    EXPECT_EQ(RecorderExecuteFormPrefix(Edit), QStringLiteral("  ExecuteForm(Aliases.VLE.FrmOuter.FrmInner,'"));

    TStringList Memo, Lines;
    ScriptMemo = nullptr;
    RecorderListComponent(Edit, &Lines, false);
    EXPECT_EQ(Lines.Count(), 0) << "nothing without the script memo";
    ScriptMemo = &Memo;
    // The same component goes to two places: with a list, the line lands there and the memo stays
    // untouched; with no list and the last argument true, it lands in the memo. Hence one line in
    // each.
    RecorderListComponent(Edit, &Lines, false);
    RecorderListComponent(Edit, nullptr, true);
    // Memo is a local, so the global pointer is cleared before the first ASSERT that could leave
    // the test early.
    ScriptMemo = nullptr;
    ASSERT_EQ(Lines.Count(), 1);
    // the owner's alias: the inner form's parent chain
    EXPECT_EQ(Lines.Strings(0), QStringLiteral("      'ENUME' :\t Obj := Aliases.VLE.FrmOuter.FrmOuter.FrmInner.PTop.eNume;   // TEdit"));
    // The memo line has the same path as the list line, but keeps the name's case (eNume, not
    // ENUME).
    ASSERT_EQ(Memo.Count(), 1);
    EXPECT_EQ(Memo.Strings(0), QStringLiteral("Log.Message('***  eNume Obj := Aliases.VLE.FrmOuter.FrmOuter.FrmInner.PTop.eNume;   // TEdit***  ');"));
}

// Messages answered in order; each one's text and caption kept.
struct Answers {
    TTestHarness H;
    // Results for the coming messages, front first. Once the queue is empty every message is
    // answered Yes, so a test fills it only when it needs another answer or wants to show the
    // order.
    std::deque<int> Queue;
    QStringList Texts, Captions;
    vltest::TUnits Units{"TexteCtrl32"};
    Answers()
    {
        InteractiveMode = true;
        Application->ModalHook = [this](TCustomForm *F) {
            auto *M = dynamic_cast<TMessageForm *>(F);
            ASSERT_NE(M, nullptr);
            // Carriage returns become "#" so that a message of several lines can be compared as
            // one literal.
            Texts << M->MsgLAbel->Caption().replace(u'\r', u'#');
            Captions << M->Titlu->Caption();
            int A = mrYes;
            if (!Queue.empty()) {
                A = Queue.front();
                Queue.pop_front();
            }
            F->SetModalResult(A);
        };
    }
    // The hook holds a pointer to this object, so it must be gone before the object is.
    ~Answers()
    {
        Application->ModalHook = nullptr;
        InteractiveMode = false;
    }
};

class LockAndStatus : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    // Taken while the fixture is constructed, before SetUp replaces both globals.
    QString OldUser = CurrentUserName, OldFolder = PGActionsFolder;
    void SetUp() override
    {
        CurrentUserName = QStringLiteral("ana");
        PGActionsFolder = Dir.path();
    }
    void TearDown() override
    {
        CurrentUserName = OldUser;
        PGActionsFolder = OldFolder;
    }
    QString Path(const char *Name) const { return Dir.filePath(QString::fromLatin1(Name)); }
    QStringList Read(const QString &File) const
    {
        TStringList L;
        L.LoadFromFile(File);
        QStringList R;
        for (int I = 0; I < L.Count(); ++I)
            R << L.Strings(I);
        return R;
    }
    void Write(const QString &File, const QStringList &Lines)
    {
        TStringList L;
        for (const QString &S : Lines)
            L.Add(S);
        L.SaveToFile(File);
    }
};

// The lock is a marker file, the file's name with "$$$" added, that holds the user's name. Writing
// "dan" into it plays the part of another user.
TEST_F(LockAndStatus, ALockHeldByAnotherUserAsksUntilYesOrCancel)
{
    const QString F = Path("texte.txt");
    EXPECT_TRUE(LockFile(F));
    EXPECT_EQ(Read(F + "$$$"), QStringList{"ana"});
    EXPECT_TRUE(LockFile(F)) << "the holder takes its own lock again without a question";
    Write(F + "$$$", {"dan"});
    {
        Answers A;
        // No asks the same question again, Yes takes the lock over: two refusals and a Yes make
        // three messages, and the marker then names ana.
        A.Queue = {mrNo, mrNo, mrYes};
        EXPECT_TRUE(LockFile(F));
        EXPECT_EQ(A.Texts.size(), 3);
        EXPECT_EQ(A.Texts.value(0), F + " figureaza blocat de dan.# Fortzez actualizarea?");
        EXPECT_EQ(Read(F + "$$$"), QStringList{"ana"});
    }
    Write(F + "$$$", {"dan"});
    {
        Answers A;
        A.Queue = {mrCancel};
        EXPECT_FALSE(LockFile(F));
        EXPECT_EQ(Read(F + "$$$"), QStringList{"dan"}) << "a refused lock leaves the other user's marker";
    }
    // The marker goes although it names dan, so UnlockFile does not compare users; a caller should
    // use it only after LockFile returned true.
    UnlockFile(F);
    EXPECT_FALSE(FileExists(F + "$$$"));
}

// Follows one entry through its states: absent, "ana.[actFacturi]" while being programmed,
// "[actFacturi]" when ready for testing, "[actFacturi]...qa1" under test, and
// "[actFacturi]...Done". The last argument tells a tester (true) from a programmer (false), and
// the first picks the file.
TEST_F(LockAndStatus, AnOptionGoesFromFreeToDoneAndBack)
{
    TAction Act(nullptr);
    Act.SetName(QStringLiteral("actFacturi"));
    Act.SetCaption(QStringLiteral("Lista [Facturi] emise"));
    const QString File = Path("PGActions.txt");
    {
        Answers A;   // a programmer takes a free option: the file is made, without a lock question
        AdvanceOptionStatus(0, &Act, false);
        EXPECT_EQ(A.Texts, QStringList{"Optiunea va deveni:#ana.[actFacturi]!#Ok?"});
    }
    EXPECT_EQ(Read(File), QStringList{"ana.[actFacturi]"});
    EXPECT_FALSE(FileExists(File + "$$$"));
    {
        Answers A;   // a tester may not take it yet
        AdvanceOptionStatus(0, &Act, true);
        EXPECT_EQ(A.Texts, QStringList{"Facturi nu e finalizata de programatori inca."});
        EXPECT_EQ(A.Captions, QStringList{"ana.[actFacturi]"});
    }
    // This object lives to the end of the test, so its texts pile up and later checks count from
    // the end.
    Answers A;
    AdvanceOptionStatus(0, &Act, false);   // programmed: ready for testing
    EXPECT_EQ(Read(File), QStringList{"[actFacturi]"});
    CurrentUserName = QStringLiteral("qa1");
    AdvanceOptionStatus(0, &Act, true);    // taken for testing
    EXPECT_EQ(Read(File), QStringList{"[actFacturi]...qa1"});
    AdvanceOptionStatus(0, &Act, true);    // tested
    EXPECT_EQ(Read(File), QStringList{"[actFacturi]...Done"});
    // The single No is used up by the first release; the second finds the queue empty and is
    // confirmed.
    A.Queue = {mrNo};                      // a refused confirmation changes nothing
    ReleaseOptionStatus(0, &Act, true);
    EXPECT_EQ(Read(File), QStringList{"[actFacturi]...Done"});
    ReleaseOptionStatus(0, &Act, true);    // done goes back to testing by the caller
    EXPECT_EQ(Read(File), QStringList{"[actFacturi]...qa1"});
    CurrentUserName = QStringLiteral("dan");
    A.Queue = {mrYes, mrYes};              // another programmer takes it back
    AdvanceOptionStatus(0, &Act, false);
    EXPECT_EQ(A.Texts.value(A.Texts.size() - 2), "Facturi figureaza gata pt testare.# Preiei tu pentru programare?");
    EXPECT_EQ(Read(File), QStringList{"dan.[actFacturi]"});
    ReleaseOptionStatus(0, &Act, false);   // and frees it
    EXPECT_EQ(Read(File), QStringList{});
    EXPECT_FALSE(FileExists(File + "$$$"));
}

// With 1 as the first argument the entry is looked up by the action's Tag, here "[412]", in
// PGActionsLST.txt. The caption has no brackets, so the message shows it whole.
TEST_F(LockAndStatus, ListsAreKeptByTheirNumberInTheirOwnFile)
{
    TAction Act(nullptr);
    Act.Tag = 412;
    Act.SetCaption(QStringLiteral("Stocuri"));
    Write(Path("PGActionsLST.txt"), {"alta linie", "bob.[412]"});
    Answers A;
    A.Queue = {mrCancel};
    AdvanceOptionStatus(1, &Act, false);
    EXPECT_EQ(A.Texts, QStringList{"Stocuri luata de bob.# Preiei tu?"});
    // a question answered with anything but Yes writes the list back unchanged
    EXPECT_EQ(Read(Path("PGActionsLST.txt")), (QStringList{"alta linie", "bob.[412]"}));
    EXPECT_FALSE(FileExists(Path("PGActionsLST.txt$$$")));
}

}  // namespace
