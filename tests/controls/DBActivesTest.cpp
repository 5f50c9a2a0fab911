// The data-aware edit, memo, combo box, radio group and check box on a table of the real server:
// in-edit arithmetic, date completion, value lists, immediate stores, refused and failed stores, the
// keypad and the recorder lines.
#include "forms/VelmAlphaKeys.h"
#include "controls/VelmDBActives.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "forms/VelmMessage.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/units.h"
#include "tests/controls/keypadfixture.h"
#include "tests/db/pgfixture.h"
#include "controls/VelmDBTablesEdit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class DBActivesTest : public PgTest {
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (!Conn)
            return;
        Units.Start("TexteCtrl32");
        InteractiveMode = true;
        Conn->ExecSQL("CREATE TABLE rec (id int PRIMARY KEY, name varchar(20), qty float8, amount numeric(20,2), "
                      "made date, flag boolean, kind int, code varchar(5), memo text)");
        Conn->ExecSQL("INSERT INTO rec VALUES (1, 'unu', 1.5, 7.00, '2024-03-05', false, 1, '1', 'nota'), "
                      "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
        Form = CreateNew<TForm>(Application);
        Form->SetName("FTest");
        Form->SetBounds(0, 0, 460, 320);
        Q = std::make_unique<TFDQuery>();
        Q->SetConnection(Conn.get());
        Q->SetSQL("SELECT * FROM rec ORDER BY id");
        Q->UpdateOptions.UpdateTableName = "rec";
        Q->Open();
        DS = new TDataSource(Form);   // owned: EditFromDataLink looks for the form's edit button
        DS->SetDataSet(Q.get());
    }
    void TearDown() override
    {
        if (Form) {
            delete Form;
            Q.reset();
            InteractiveMode = TouchScreenMode = RecorderActive = false;
            ScriptMemo = nullptr;
            WorkingYear = WorkingMonth = 0;
            NoticeFolder.clear();
            Units.Stop();
        }
        PgTest::TearDown();
    }
    template <class C>
    C *Make(const QString &Field, int Top = 10)
    {
        auto *c = new C(Form);
        c->SetName("C" + Field);
        c->SetParent(Form);
        c->SetBounds(10, Top, 200, 22);
        c->SetDataSource(DS);
        c->SetDataField(Field);
        return c;
    }
    // An edit to move the focus to, so that the control under test is left.
    TWinControl *Elsewhere()
    {
        if (!FOther) {
            FOther = new TEdit(Form);
            FOther->SetParent(Form);
            FOther->SetBounds(250, 280, 100, 20);
        }
        return FOther;
    }
    void ShowActive()
    {
        Form->Show();
        Form->Widget()->activateWindow();
        ASSERT_TRUE(TTestHarness::WaitFor([this] { return Form->Widget()->isActiveWindow(); }));
    }
    // The next message dialogs are answered with OK (or Yes) and their texts kept.
    void AnswerMessages(int Count, int Result = mrOk)
    {
        for (int i = 0; i < Count; ++i)
            H.OnModal([this, Result](TCustomForm *F) {
                auto *M = dynamic_cast<TMessageForm *>(F);
                ASSERT_NE(M, nullptr);
                Messages << M->CurrentMess;
                F->SetModalResult(Result);
            });
    }
    QString Server(const QString &Column, int Id = 1)
    {
        auto q = Query(QStringLiteral("SELECT coalesce(%1::text, '<null>') FROM rec WHERE id = %2").arg(Column).arg(Id));
        return q->Fields()->Fields(0)->AsString();
    }
    void Record()
    {
        RecorderActive = true;
        ScriptMemo = &Lines;
    }
    vltest::TUnits Units;
    TTestHarness H;
    TForm *Form = nullptr;
    std::unique_ptr<TFDQuery> Q;
    TDataSource *DS = nullptr;
    TEdit *FOther = nullptr;
    QStringList Messages;
    TStringList Lines;
};

// ---- the edit ----------------------------------------------------------------------------------------

// Enter or "=" evaluates a number field's text; a text the evaluator refuses stays and the key goes.
TEST_F(DBActivesTest, EditArithmeticOnEnter)
{
    VL_REQUIRE_PG();
    auto *E = Make<TVelmDBActiveEdit>("qty");
    ASSERT_EQ(E->Field()->DataType(), ftFloat);
    ShowActive();
    E->SetFocus();
    struct Case {
        const char *Typed;
        QChar Key;
        const char *Shown;
    } Cases[] = {{"2*3", u'\r', "6"}, {"10/3", u'=', "3,33"}, {"2*", u'\r', "2*"}, {"4.5", u'=', "4,5"}};
    for (const Case &c : Cases) {
        E->SelectAll();
        TTestHarness::TypeText(E, c.Typed);
        QChar Key = c.Key;
        E->Perform(WM_CHAR, Key.unicode());
        EXPECT_EQ(E->Text(), c.Shown) << c.Typed;
    }
    EXPECT_EQ(Q->State(), dsEdit);
}

// In a numeric(20,2) field a sum typed and left is stored evaluated; a refused sum is never stored as
// 0: it stays, the error shows and the field keeps its value. A float field refuses the raw text.
TEST_F(DBActivesTest, EditStoresEvaluatedSumsAndShowsRefusals)
{
    VL_REQUIRE_PG();
    auto *A = Make<TVelmDBActiveEdit>("amount");
    auto *F = Make<TVelmDBActiveEdit>("qty", 40);
    ASSERT_EQ(A->Field()->DataType(), ftFMTBcd);
    ShowActive();
    A->SetFocus();
    A->SelectAll();
    TTestHarness::TypeText(A, "2*3");
    Elsewhere()->SetFocus();
    EXPECT_EQ(Q->FieldByName("amount")->AsFloat(), 6.0);
    Q->Post();
    EXPECT_EQ(Server("amount"), "6.00");

    A->SetFocus();
    A->SelectAll();
    TTestHarness::TypeText(A, "2*");
    Elsewhere()->SetFocus();
    ASSERT_EQ(H.Exceptions.size(), 1);   // the field's own error, through the application, once
    EXPECT_EQ(H.Exceptions[0], "'2*' is not a valid BCD value");
    EXPECT_EQ(A->Text(), "2*");
    EXPECT_TRUE(A->Focused());
    EXPECT_EQ(Q->FieldByName("amount")->AsFloat(), 6.0);
    EXPECT_THROW(Q->Post(), Exception);
    EXPECT_EQ(Server("amount"), "6.00");
    Q->Cancel();

    AnswerMessages(1);

    F->SetFocus();
    F->SelectAll();
    TTestHarness::TypeText(F, "2*3");
    Elsewhere()->SetFocus();
    ASSERT_EQ(Messages.size(), 1);   // the old value does not come back in silence
    EXPECT_EQ(F->Text(), Q->FieldByName("qty")->EditText());
    EXPECT_EQ(Q->FieldByName("qty")->AsFloat(), 1.5);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

// The first letter typed into an empty edit is a capital, unless SkipCapitalFirst; the text posts.
TEST_F(DBActivesTest, EditCapitalFirstAndPost)
{
    VL_REQUIRE_PG();
    Q->Next();
    auto *E = Make<TVelmDBActiveEdit>("name");
    ShowActive();
    E->SetFocus();
    TTestHarness::TypeText(E, "ana");
    EXPECT_EQ(E->Text(), "Ana");
    Elsewhere()->SetFocus();
    Q->Post();
    EXPECT_EQ(Server("name", 2), "Ana");
    E->SkipCapitalFirst = true;
    E->SetFocus();
    E->SelectAll();
    TTestHarness::TypeText(E, "bob");
    EXPECT_EQ(E->Text(), "bob");
}

// A date edit with DefaultMonthYear completes what was typed with the working month and year, when
// it is left and at the next key; unset working values leave the text as typed, which the field
// then refuses. With MonthYearReadOnly nothing can be typed past the day.
TEST_F(DBActivesTest, EditDateCompletionAndReadOnlyMonth)
{
    VL_REQUIRE_PG();
    Q->FieldByName("made")->EditMask = "!99.99.9999;1; ";
    auto *E = Make<TVelmDBActiveEdit>("made");
    E->SetDefaultMonthYear(true);
    ShowActive();
    struct Case {
        const char *Typed;
        int Year, Month;
        const char *Stored;
    } Cases[] = {
        {"05.  .    ", 2024, 7, "2024-07-05"},
        {"06.3 .    ", 2024, 7, "2024-03-06"},
        {"07.11.2023", 2024, 7, "2023-11-07"},
        {"09.  .    ", 0, 0, "2023-11-07"},      // left as typed: refused, the stored date stays
    };
    for (const Case &c : Cases) {
        WorkingYear = c.Year;
        WorkingMonth = c.Month;
        if (c.Year == 0)
            AnswerMessages(1);
        E->SetFocus();
        Q->Edit();
        E->SetText(c.Typed);
        Elsewhere()->SetFocus();
        Q->Post();
        EXPECT_EQ(Server("made"), c.Stored) << c.Typed;
    }
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], MLCtrl32->mlDataEsteEronata->Text());

    E->SetFocus();
    Q->Edit();
    E->SetText("05.  .    ");
    WorkingYear = WorkingMonth = 0;
    E->Perform(WM_CHAR, 'x');   // no date character: only the completion could happen
    EXPECT_EQ(E->Text(), "05.  .    ");
    WorkingYear = 2024;
    WorkingMonth = 7;
    E->Perform(WM_CHAR, 'x');
    EXPECT_EQ(E->Text(), "05.07.2024");

    E->SetMonthYearReadOnly(true);
    E->SetSelStart(4);
    E->SetSelLength(0);
    TTestHarness::TypeText(E, "9");
    EXPECT_EQ(E->Text(), "05.07.2024");
}

// A date edit cleared to its blank pattern clears the field when it is stored, so that a date once
// entered can be removed; nothing is said. With DefaultMonthYear the blank pattern stays blank.
TEST_F(DBActivesTest, EditBlankDateClearsTheField)
{
    VL_REQUIRE_PG();
    auto *E = Make<TVelmDBActiveEdit>("made");
    ShowActive();
    for (const auto &[mask, defaultMonthYear] : {std::pair{"!99.99.9999;1; ", false}, std::pair{"!99.99.9999;1; ", true},
                                                 std::pair{"99.99.9999;1;_", false}}) {
        SCOPED_TRACE(std::string(mask) + (defaultMonthYear ? " DefaultMonthYear" : ""));
        Q->FieldByName("made")->EditMask = mask;
        E->SetDefaultMonthYear(defaultMonthYear);
        WorkingYear = 2024;
        WorkingMonth = 7;
        E->SetFocus();
        Q->Edit();
        Q->FieldByName("made")->SetAsDateTime(EncodeDate(2024, 3, 5));
        Q->Post();
        E->SetFocus();
        Q->Edit();
        E->SetText("  .  .    ");
        Elsewhere()->SetFocus();
        EXPECT_TRUE(Q->FieldByName("made")->IsNull());
        Q->Post();
        EXPECT_EQ(Server("made"), "<null>");
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << H.UnexpectedModal.join(u'|').toStdString();
}

// A wrong date says "Data este eronata !!" and shows the stored date again.
TEST_F(DBActivesTest, EditWrongDateIsShownAndReverted)
{
    VL_REQUIRE_PG();
    auto *E = Make<TVelmDBActiveEdit>("made");
    QString ErrorText;
    E->OnErrorUpdateData = [&](TObject *, QString &T) { ErrorText = T; };
    ShowActive();
    E->SetFocus();
    Q->Edit();
    E->SetText("45.13.2024");
    AnswerMessages(1);
    Elsewhere()->SetFocus();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], MLCtrl32->mlDataEsteEronata->Text());
    EXPECT_EQ(ErrorText, "45.13.2024");
    EXPECT_EQ(E->Text(), Q->FieldByName("made")->EditText());
    EXPECT_EQ(Q->FieldByName("made")->AsDateTime(), EncodeDate(2024, 3, 5));
}

// In touch-screen mode a click opens the keypad over the edit; its OK text is stored, a text the
// field refuses is said; a double click opens it on a date outside touch-screen mode.
TEST_F(DBActivesTest, EditKeypadStoresItsText)
{
    VL_REQUIRE_PG();
    auto *E = Make<TVelmDBActiveEdit>("qty");
    auto *D = Make<TVelmDBActiveEdit>("made", 40);
    PadSeen Seen;
    ShowActive();
    const TColor Normal = E->Color();
    TouchScreenMode = true;
    TTestHarness::Click(E);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());   // the dataset is not being edited: no pad
    Q->Edit();
    AnswerPad(H, Seen, "12,5", true);
    TTestHarness::Click(E);
    EXPECT_EQ(Seen.Calls, 1);
    EXPECT_EQ(Seen.Tag, 1);   // a float field: the numeric pad
    EXPECT_TRUE(Seen.Clona);   // the pad types into a hidden clone, not into the edit
    EXPECT_EQ(E->Color(), Normal);
    EXPECT_EQ(Q->FieldByName("qty")->AsFloat(), 12.5);
    // a text the field refuses is said, and the field keeps its value
    AnswerPad(H, Seen, "1,2,3", true);
    AnswerMessages(1);
    TTestHarness::Click(E);
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_EQ(Q->FieldByName("qty")->AsFloat(), 12.5);

    // the memo's pad types into the memo itself
    auto *M = Make<TVelmDBActiveMemo>("memo", 70);
    AnswerPad(H, Seen, "abc", true);
    TTestHarness::Click(M);
    EXPECT_EQ(Seen.Calls, 3);
    EXPECT_EQ(Seen.Align, M);
    EXPECT_EQ(Seen.Tag, 0);   // the data-aware alphanumeric pad
    EXPECT_EQ(M->Text(), "abc");

    // outside touch-screen mode a double click on a date opens the date pad
    TouchScreenMode = false;
    H.OnModal([&](TCustomForm *F) {
        auto *Pad = dynamic_cast<TFrmAlphaKeys *>(F);
        ASSERT_NE(Pad, nullptr);
        ++Seen.Calls;
        EXPECT_EQ(Pad->Tag, 2);
        EXPECT_TRUE(TouchScreenMode);
        Pad->DatePad->SetDate(EncodeDate(2025, 2, 1));
        PressPadKey(Pad, "Enter");
    });
    D->Perform(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(Seen.Calls, 4);
    EXPECT_FALSE(TouchScreenMode);
    Q->Post();
    EXPECT_EQ(Server("made"), "2025-02-01");
    EXPECT_EQ(Server("qty"), "12.5");
    EXPECT_EQ(Server("memo"), "abc");
}

// The recorder line on leaving an edit being edited; a date mask records the digits only.
TEST_F(DBActivesTest, EditAndMemoRecorderLines)
{
    VL_REQUIRE_PG();
    Q->FieldByName("made")->EditMask = "99/99/9999;1; ";
    auto *L = new TVelmActiveLabel(Form);
    L->SetCaption("&Data#");
    auto *E = Make<TVelmDBActiveEdit>("made");
    E->SetAssocLabel(L);
    auto *M = Make<TVelmDBActiveMemo>("memo", 40);
    M->SetHint("Nota");
    ShowActive();
    Record();
    E->SetFocus();
    Elsewhere()->SetFocus();
    EXPECT_EQ(Lines.Count(), 0);   // browsing: nothing to record
    Q->Edit();
    E->SetFocus();
    Elsewhere()->SetFocus();
    M->SetFocus();
    M->SetText("it's");
    Elsewhere()->SetFocus();
    ASSERT_EQ(Lines.Count(), 2);
    EXPECT_EQ(Lines[0], "  ExecuteForm(Aliases.VLE.FTest,'Cmade', '05032024', 'Data');");
    EXPECT_EQ(Lines[1], "  ExecuteForm(Aliases.VLE.FTest,'Cmemo', 'it''s', 'Nota');");
    Q->Post();
    EXPECT_EQ(Server("memo"), "it's");
    delete L;   // the edit forgets its label
    E->SetFocus();
    Elsewhere()->SetFocus();
}

// A double click with a notice folder asks, then saves the memo's lines there.
TEST_F(DBActivesTest, MemoNoticeFile)
{
    VL_REQUIRE_PG();
    auto *M = Make<TVelmDBActiveMemo>("memo");
    M->Perform(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(Messages.isEmpty());
    QTemporaryDir Dir;
    NoticeFolder = Dir.path() + "/";
    AnswerMessages(1, mrYes);
    M->Perform(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(Messages.size(), 1);
    const QStringList Files = QDir(Dir.path()).entryList({"Notice*.txt"});
    ASSERT_EQ(Files.size(), 1);
    EXPECT_FALSE(Files[0].contains(u':'));
    QFile F(Dir.path() + "/" + Files[0]);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(F.readAll()).trimmed(), "nota");
}

// ---- the combo box -----------------------------------------------------------------------------------

// As a user chooses: the list opens, an item is picked, the list closes.
void Choose(TComboBox *C, int Index)
{
    auto *W = static_cast<QComboBox *>(C->Widget());
    C->SetDroppedDown(true);
    W->setCurrentIndex(Index);
    Q_EMIT W->activated(Index);
    C->SetDroppedDown(false);
}

// Code==text items: the list shows texts, the field stores codes at once, a Boolean field its
// position; an item without a code stores its position + 1.
TEST_F(DBActivesTest, ComboStoresCodesAtOnce)
{
    VL_REQUIRE_PG();
    struct Case {
        const char *Field;
        QStringList Items;
        int Choice;
        const char *Shown, *Stored;
    } Cases[] = {
        {"kind", {"1==Da", "2==Nu"}, 1, "Da", "2"},
        {"code", {"1==Da", "2==Nu"}, 1, "Da", "2"},
        {"kind", {"Unu", "Doi", "Trei"}, 2, "Doi", "3"},   // kind is 2 from the case before
        {"flag", {"Nu", "Da"}, 1, "Nu", "true"},
        {"flag", {"Nu", "Da"}, 0, "Da", "false"},
    };
    for (const Case &c : Cases) {
        auto *C = Make<TVelmDBActiveCombo>(c.Field);
        C->SetStyle(csDropDownList);
        C->SetTranslateValue(true);
        for (const QString &I : c.Items)
            C->AddItem(I);
        C->DoDataChange(C);
        EXPECT_EQ(C->Text(), c.Shown) << c.Field;
        Choose(C, c.Choice);
        EXPECT_EQ(Q->State(), dsEdit);
        Q->Post();
        EXPECT_EQ(Server(c.Field), c.Stored) << c.Field << " choice " << c.Choice;
        delete C;
    }
}

// Switching TranslateValue off brings the codes back; on again does not cut them twice; typing
// changes nothing; Escape shows the field's text again.
TEST_F(DBActivesTest, ComboTranslateSwitchAndTyping)
{
    VL_REQUIRE_PG();
    auto *C = Make<TVelmDBActiveCombo>("kind");
    C->Items()->Add("1==Da");
    C->Items()->Add("2==Nu");
    C->SetTranslateValue(true);
    EXPECT_EQ(C->Items()->Strings(1), "Nu");
    C->SetTranslateValue(false);
    EXPECT_EQ(C->Items()->Strings(1), "2==Nu");
    C->SetTranslateValue(true);
    EXPECT_EQ(C->Items()->Strings(1), "2==Nu");
    EXPECT_EQ(C->GetOrigItems()->Count(), 2);

    auto *T = Make<TVelmDBActiveCombo>("name", 40);
    ShowActive();
    T->SetFocus();
    TTestHarness::TypeText(T, "xyz");
    EXPECT_EQ(T->Text(), "unu");
    EXPECT_EQ(Q->State(), dsEdit);   // typing only put the dataset into edit
}

// A dataset that cannot edit refuses the choice: the field keeps its value and shows it again.
TEST_F(DBActivesTest, ComboRefusedWhenTheDatasetCannotEdit)
{
    VL_REQUIRE_PG();
    Q->Close();
    Q->UpdateOptions.ReadOnly = true;
    Q->Open();
    auto *C = Make<TVelmDBActiveCombo>("kind");
    C->SetStyle(csDropDownList);
    C->SetTranslateValue(true);
    C->AddItem("1==Da");
    C->AddItem("2==Nu");
    C->DoDataChange(C);
    Choose(C, 1);
    EXPECT_EQ(Q->State(), dsBrowse);
    EXPECT_EQ(C->Text(), "Da");
    EXPECT_EQ(Q->FieldByName("kind")->AsInteger(), 1);
}

// ---- the radio group ---------------------------------------------------------------------------------

TEST_F(DBActivesTest, RadioGroupValuesAndImmediateStore)
{
    VL_REQUIRE_PG();
    auto *G = Make<TVelmDBActiveRadioGroup>("code");
    G->SetHeight(90);
    TStringList Items, Values;
    Items.SetText("A\r\nB\r\nC");
    Values.SetText("X\r\n\r\nX");
    G->SetItems(&Items);
    G->SetValues(&Values);
    EXPECT_EQ(G->ItemIndex(), -1);   // "1" is no button's value
    ShowActive();
    TTestHarness::Click(G->Buttons().at(1));
    EXPECT_EQ(Q->FieldByName("code")->AsString(), "B");   // stored before the focus leaves
    Q->Post();
    EXPECT_EQ(Server("code"), "B");
    Q->Edit();
    Q->FieldByName("code")->SetAsString("X");
    EXPECT_EQ(G->ItemIndex(), 0);   // the first of two buttons with that value

    // a choice the field refuses: the stored value shows again and the reason is said
    Q->FieldByName("code")->OnValidate = [](TField *) { throw Exception("Cod refuzat"); };
    AnswerMessages(1);
    TTestHarness::Click(G->Buttons().at(1));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("Cod refuzat"));
    EXPECT_EQ(G->ItemIndex(), 0);
    EXPECT_EQ(Q->FieldByName("code")->AsString(), "X");
    Q->FieldByName("code")->OnValidate = nullptr;
}

TEST_F(DBActivesTest, RadioByValueAndIndex)
{
    VL_REQUIRE_PG();
    auto *G = Make<TVelmDBActiveRadioGroup>("kind");
    TStringList Items, Values;
    Items.SetText("A\r\nB\r\nC");
    Values.SetText("1\r\n2\r\n3");
    G->SetItems(&Items);
    G->SetValues(&Values);
    EXPECT_EQ(G->RadioByValue(3), G->Buttons().at(2));
    EXPECT_EQ(G->RadioByValue(4), nullptr);
    EXPECT_EQ(G->RadioByIndex(3), nullptr);
    EXPECT_EQ(G->RadioByIndex(-1), nullptr);
    EXPECT_EQ(G->RadioByIndex(0), G->Buttons().at(0));
    EXPECT_EQ(G->ItemIndex(), 0);   // kind 1
}

// ---- the check box -----------------------------------------------------------------------------------

TEST_F(DBActivesTest, CheckBoxStatesFromFieldValues)
{
    VL_REQUIRE_PG();
    auto *C = Make<TVelmDBActiveCheckBox>("code");
    C->SetValueChecked("Da;D");
    C->SetValueUnchecked("Nu;N");
    Q->Edit();
    struct Case {
        const char *Value;
        TCheckBoxState State;
    } Cases[] = {{"d", cbChecked}, {"N", cbUnchecked}, {"x", cbGrayed}, {"DA", cbChecked}};
    for (const Case &c : Cases) {
        Q->FieldByName("code")->SetAsString(c.Value);
        EXPECT_EQ(C->State(), c.State) << c.Value;
    }
    auto *A = Make<TVelmDBActiveCheckBox>("amount", 40);
    EXPECT_EQ(A->State(), cbChecked);   // 7
    Q->FieldByName("amount")->SetAsInteger(0);
    EXPECT_EQ(A->State(), cbUnchecked);
    Q->FieldByName("amount")->Clear();
    EXPECT_EQ(A->State(), cbGrayed);
}

TEST_F(DBActivesTest, CheckBoxStoresAtOnceAndRestoresOnFailure)
{
    VL_REQUIRE_PG();
    auto *B = Make<TVelmDBActiveCheckBox>("flag");
    auto *S = Make<TVelmDBActiveCheckBox>("code", 40);
    S->SetValueChecked("Da;D");
    S->SetValueUnchecked("Nu;N");
    ShowActive();
    EXPECT_EQ(B->State(), cbUnchecked);
    TTestHarness::Click(B);
    EXPECT_TRUE(Q->FieldByName("flag")->AsBoolean());   // at once
    TTestHarness::Click(S);   // "1" matches neither list: grayed, a click checks it
    EXPECT_EQ(Q->FieldByName("code")->AsString(), "Da");
    Q->Post();
    EXPECT_EQ(Server("flag"), "true");
    EXPECT_EQ(Server("code"), "Da");

    // grayed clears the field
    B->SetAllowGrayed(true);
    Q->Edit();
    Q->FieldByName("flag")->SetAsBoolean(false);
    TTestHarness::Click(B);
    EXPECT_EQ(B->State(), cbGrayed);
    EXPECT_TRUE(Q->FieldByName("flag")->IsNull());

    // a store that fails puts the box back where it was, grayed included, and says why
    Q->FieldByName("flag")->OnValidate = [](TField *) { throw Exception("Nu se poate"); };
    AnswerMessages(1);
    TTestHarness::Click(B);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("Nu se poate"));
    EXPECT_EQ(B->State(), cbGrayed);
    EXPECT_TRUE(Q->FieldByName("flag")->IsNull());
    Q->FieldByName("flag")->OnValidate = nullptr;
}

// All five on one form, in edit.
TEST_F(DBActivesTest, Screenshot)
{
    VL_REQUIRE_PG();
    Form->SetColor(0x7F756E);
    auto *E = Make<TVelmDBActiveEdit>("name");
    auto *N = Make<TVelmDBActiveEdit>("amount", 35);
    auto *M = Make<TVelmDBActiveMemo>("memo", 60);
    M->SetHeight(50);
    auto *C = Make<TVelmDBActiveCombo>("kind", 120);
    C->SetTranslateValue(true);
    C->AddItem("1==Furnizor");
    C->AddItem("2==Client");
    C->DoDataChange(C);
    auto *G = Make<TVelmDBActiveRadioGroup>("code", 150);
    G->SetHeight(70);
    TStringList Items;
    Items.SetText("1\r\n2\r\n3");
    G->SetItems(&Items);
    auto *B = Make<TVelmDBActiveCheckBox>("flag", 230);
    B->SetCaption("Activ");
    ShowActive();
    EXPECT_EQ(G->ItemIndex(), 0);
    EXPECT_EQ(C->Text(), "Furnizor");
    // Browsing, the edits and the memo show a flat one-pixel line round a field of their own colour,
    // not the form's colour through a borderless widget.
    const QRgb Line = ToQColor(clBtnShadow).rgb() & 0xFFFFFF;
    const QRgb Field = ToQColor(clWindow).rgb() & 0xFFFFFF;
    for (TWinControl *W : std::initializer_list<TWinControl *>{E, N, M}) {
        const QImage Img = TTestHarness::Grab(W);
        const int R = Img.width() - 1, B = Img.height() - 1;
        for (QPoint P : {QPoint(0, 0), QPoint(R, B), QPoint(R / 2, 0), QPoint(0, B / 2)})
            EXPECT_EQ(Img.pixel(P) & 0xFFFFFF, Line) << W->Name().toStdString() << " at " << P.x() << "," << P.y();
        EXPECT_EQ(Img.pixel(1, 1) & 0xFFFFFF, Field) << W->Name().toStdString();
        EXPECT_EQ(Img.pixel(R - 1, B - 1) & 0xFFFFFF, Field) << W->Name().toStdString();
    }
    EXPECT_TRUE(TTestHarness::SaveToPng(Form, vltest::outputDir("controls") + "/dbactives.png"));
}

}  // namespace
