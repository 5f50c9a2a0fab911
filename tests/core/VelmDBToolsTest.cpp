// The database tools: value lists, sort indexes, cell text, sequences and configuration files
// stored in the admin schema (on the server and, for the Oracle texts, on the script).
#include "core/VelmDBTools.h"

#include "platform/db/FDMemTable.h"
#include "platform/db/FDPhys.h"
#include "platform/db/FDPhysScript.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "tests/core/docmodel.h"

#include <QImage>
#include <QTemporaryDir>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The caller owns the list, and the order of the items gives the zero-based positions that the
// tests expect back.
std::unique_ptr<TStringList> ListOf(const QStringList &Items)
{
    auto L = std::make_unique<TStringList>();
    for (const QString &I : Items)
        L->Add(I);
    return L;
}

TEST(ValueLists, ItemsSplitIntoCodeAndText)
{
    EXPECT_EQ(ValueListItemText("3 == Activ"), "Activ");
    EXPECT_EQ(ValueListItemCode("3 == Activ"), "3");
    EXPECT_EQ(ValueListItemText("Activ"), "Activ");
    EXPECT_EQ(ValueListItemCode("Activ"), "Activ");
    // "a==b==c" has two marks, and the second stays in the text.
    EXPECT_EQ(ValueListItemText("a==b==c"), "b==c") << "only the first mark splits";
    // The blank before 2 is deliberate: looking up "2" still gives position 1, so blanks around a
    // code do not count. Texts are compared the same way, since " Nu " finds "Nu". "Poate" has no
    // mark and is found by its whole text.
    auto L = ListOf({"1==Da", " 2==Nu", "Poate", "!=Necunoscut"});
    EXPECT_EQ(IndexOfValueListCode("2", L.get()), 1);
    EXPECT_EQ(IndexOfValueListCode("3", L.get()), -1);
    EXPECT_EQ(IndexOfValueListText(" Nu ", L.get()), 1);
    EXPECT_EQ(IndexOfValueListText("Poate", L.get()), 2);
    EXPECT_EQ(IndexOfValueListText("Altceva", L.get()), -1);
    TStringList Pieces;
    // The three marks close the pieces "a", "" and "b". The inner empty piece stays as a line of
    // its own, while nothing is added for the empty rest after the last mark.
    SplitBySeparator("a;;b;", ";", &Pieces);
    EXPECT_EQ(Pieces.Text(), "a\r\n\r\nb\r\n") << "every piece before a mark, the empty rest left out";
}

// A one-row table with a field of each kind the lists handle.
class FieldLists : public CoreTest {
protected:
    // The record stays in the insert state that Append leaves it in, so the tests can set fields
    // straight away without Edit or Post. N is left unset to serve as the NULL field.
    void SetUp() override
    {
        CoreTest::SetUp();
        T.FieldDefs()->Add("I", ftInteger);
        T.FieldDefs()->Add("S", ftWideString, 10);
        T.FieldDefs()->Add("B", ftBoolean);
        T.FieldDefs()->Add("D", ftDate);
        T.FieldDefs()->Add("N", ftInteger);
        T.CreateDataSet();
        T.Append();
    }
    TField *F(const char *Name) { return T.FieldByName(QString::fromLatin1(Name)); }
    QString Text;
    TFDMemTable T;
};

// The return value is the zero-based position and Text receives the wording. Text is one member
// shared by the calls, so an expected empty text also shows that the previous answer was cleared.
TEST_F(FieldLists, ShowTheItemOfTheFieldsValue)
{
    auto Codes = ListOf({"1==Da", "2==Nu", "!=Necunoscut"});
    auto Plain = ListOf({"Da", "Nu"});
    auto Texts = ListOf({"A==Alfa", "B==Beta"});
    // With codes, 2 is looked up and found in "2==Nu" at position 1. In the plain list the
    // positions count from one, so the same 2 also gives 2 - 1 = 1.
    F("I")->SetAsInteger(2);
    EXPECT_EQ(FieldToValueListText(F("I"), Text, Codes.get()), 1);
    EXPECT_EQ(Text, "Nu");
    EXPECT_EQ(FieldToValueListText(F("I"), Text, Plain.get()), 1);
    EXPECT_EQ(Text, "Nu") << "a plain list: the position stands for the code";
    // No item has the code 9, so the result falls back to 9 - 1 = 8 and the text comes from the
    // "!=" item. The result may therefore lie beyond the end of the list and must not be used as
    // an index unchecked. Without a list the number is still 8, but the text is empty.
    F("I")->SetAsInteger(9);
    EXPECT_EQ(FieldToValueListText(F("I"), Text, Codes.get()), 8);
    EXPECT_EQ(Text, "Necunoscut") << "a number outside the list takes its default";
    EXPECT_EQ(FieldToValueListText(F("I"), Text, nullptr), 8);
    EXPECT_EQ(Text, "");

    F("S")->SetAsString("B");
    EXPECT_EQ(FieldToValueListText(F("S"), Text, Texts.get()), 1) << "a text code is looked up, not read as a number";
    EXPECT_EQ(Text, "Beta");
    F("S")->SetAsString("Z");
    EXPECT_EQ(FieldToValueListText(F("S"), Text, Texts.get()), -1);
    EXPECT_EQ(Text, "") << "a string outside the list has no default";
    // A string that holds a number works with a plain list like an integer does: "2" gives
    // position 1.
    F("S")->SetAsString("2");
    EXPECT_EQ(FieldToValueListText(F("S"), Text, Plain.get()), 1);
    EXPECT_EQ(Text, "Nu");

    // True stands for position 1 itself, with no one taken off: it shows the second item, for
    // which an integer field needs the value 2.
    F("B")->SetAsBoolean(true);
    EXPECT_EQ(FieldToValueListText(F("B"), Text, Plain.get()), 1);
    EXPECT_EQ(Text, "Nu");
    // The result 0 is ambiguous: it comes back for NULL, for a null field pointer and for a date,
    // and it is also the position of the first item. Only the text tells these apart: a single
    // blank, "?!" and the empty text.
    EXPECT_EQ(FieldToValueListText(F("N"), Text, Codes.get()), 0);
    EXPECT_EQ(Text, " ") << "NULL";
    EXPECT_EQ(FieldToValueListText(nullptr, Text, Codes.get()), 0);
    EXPECT_EQ(Text, "?!");
    F("D")->SetAsDateTime(EncodeDate(2024, 1, 2));
    EXPECT_EQ(FieldToValueListText(F("D"), Text, Codes.get()), 0);
    EXPECT_EQ(Text, "");
}

// This is the way back from the shown text to the stored value: the code of the matching item, or
// its position counted from one when the list has no codes. The third argument is stored when no
// item matches.
TEST_F(FieldLists, StoreTheCodeOfTheChosenText)
{
    auto Plain = ListOf({"Da", "Nu"});
    auto Codes = ListOf({"10==Da", "20==Nu", "x==Poate"});
    auto Texts = ListOf({"A==Alfa", "B==Beta"});
    // "Nu" is at position 1 of the plain list, so 1 + 1 = 2 is stored, the same number that the
    // reading direction turns back into "Nu". With codes the item's own 20 is stored.
    ValueListTextToField(F("I"), "Nu", 0, Plain.get());
    EXPECT_EQ(F("I")->AsInteger(), 2);
    ValueListTextToField(F("I"), "Nu", 0, Codes.get());
    EXPECT_EQ(F("I")->AsInteger(), 20);
    // The item is found here, so the default 5 is not used, although its code "x" cannot be turned
    // into a number.
    ValueListTextToField(F("I"), "Poate", 5, Codes.get());
    EXPECT_EQ(F("I")->AsInteger(), 0) << "a code that is no number stores 0";
    ValueListTextToField(F("I"), "Altceva", 5, Codes.get());
    EXPECT_EQ(F("I")->AsInteger(), 5) << "no item: the value given";
    ValueListTextToField(F("S"), "Beta", "?", Texts.get());
    EXPECT_EQ(F("S")->AsString(), "B");
    // A null list is accepted for a boolean field. The expected true is also the default passed
    // in.
    ValueListTextToField(F("B"), "Da", true, nullptr);
    EXPECT_TRUE(F("B")->AsBoolean());
}

TEST_F(FieldLists, EditTextsLoseEmptyDateMasksAndThousandSeparators)
{
    // The mask without its digits is two blanks, a dot, two blanks, a dot and four blanks, 10
    // characters in all. T1 matches that and is emptied, so an untouched date editor counts as no
    // date. T2 has 11 characters and stays.
    F("D")->EditMask = "99.99.9999;1;_";
    QString T1 = "  .  .    ", T2 = "  .  .     ", T3 = "1.234.567";
    NormalizeEditText(F("D"), T1);
    NormalizeEditText(F("D"), T2);
    NormalizeEditText(F("I"), T3);
    EXPECT_EQ(T1, "");
    EXPECT_EQ(T2, "  .  .     ") << "one blank more is a text";
    EXPECT_EQ(T3, "1234567");
    // The dots are taken out for the integer field only: in a string field the same character
    // belongs to the text.
    QString T4 = "1.234";
    NormalizeEditText(F("S"), T4);
    EXPECT_EQ(T4, "1.234");
    // a leading "!" is no part of the pattern: its separator is the one after two digits
    F("D")->EditMask = "!99/99/9999;1; ";
    // With the slash as separator the blank pattern changes too: T5 matches it and is emptied,
    // while T6, which has the dots of the former mask, is now ordinary text.
    QString T5 = "  /  /    ", T6 = "  .  .    ";
    NormalizeEditText(F("D"), T5);
    NormalizeEditText(F("D"), T6);
    EXPECT_EQ(T5, "");
    EXPECT_EQ(T6, "  .  .    ");
}

TEST(SortIndexes, AreNamedAfterTheFieldAndMadeOnce)
{
    TFDMemTable T;
    T.FieldDefs()->Add("NUME", ftWideString, 10);
    T.CreateDataSet();
    // The rows go in as b, c, a, which is neither ascending nor descending, so the order checked
    // below can come only from the index.
    for (const char *N : {"b", "c", "a"}) {
        T.Append();
        T.FieldByName("NUME")->SetAsString(N);
        T.Post();
    }
    // An index name is the field name followed by __IdxA for ascending or __IdxD for descending.
    // This one is added by hand in lower case, so that a lookup that minds the letter case would
    // miss it and make a second index.
    T.AddIndex("nume__idxa", "NUME");
    EXPECT_TRUE(EnsureFieldIndex(&T, "NUME", true, false)) << "found in another letter case";
    EXPECT_EQ(T.Indexes()->Count(), 1) << "so nothing was added";
    EXPECT_FALSE(EnsureFieldIndex(&T, "NUME", false, true));
    // True asks for descending order. Sorting also moves to the first record, which is why RecNo
    // is 1 although the last row added was the current one.
    SortByField(&T, "NUME", true);
    EXPECT_EQ(T.IndexName(), "NUME__IdxD");
    EXPECT_EQ(T.RecNo(), 1);
    EXPECT_THAT(DocTables::Column(T, "NUME"), ElementsAre("c", "b", "a"));
    SortByField(&T, "LIPSA", false);
    EXPECT_EQ(T.IndexName(), "NUME__IdxD") << "no such field: nothing changes";
    // The search runs while the descending index is active, so it has to find "b" in the order c,
    // b, a.
    FindNearestText(&T, "b");
    EXPECT_EQ(T.FieldByName("NUME")->AsString(), "b");
    // Edit opens a change that PostIfEditing has to finish: the state goes from editing back to
    // browsing.
    T.Edit();
    PostIfEditing(&T);
    EXPECT_EQ(T.State(), dsBrowse);
}

TEST(CellText, IsDrawnThroughTheSharedBitmap)
{
    vltest::TUnits Units("Forms");
    EXPECT_FALSE(CellBitmapExists());
    // Users of the bitmap are counted: two acquisitions less one release leave one user, so the
    // bitmap stays. The release at the end of the test brings the count to zero and frees it, so
    // acquisitions and releases have to be paired.
    AcquireCellBitmap();
    AcquireCellBitmap();
    ReleaseCellBitmap();
    EXPECT_TRUE(CellBitmapExists()) << "kept while a user holds it";

    // The canvas is painted white first and the brush is then set to yellow, so the area filled by
    // the call can be told from the rest. The cell covers x from 20 to 219 of 240, which leaves a
    // margin of 20 pixels on both sides. The copy owns its pixels and stays valid when Target is
    // gone.
    auto Draw = [](const QString &Text, TAlignment Alignment, bool Password) {
        TBitmap Target(240, 20);
        TCanvas *C = Target.Canvas();
        C->Brush()->SetColor(clWhite);
        C->FillRect(Rect(0, 0, 240, 20));
        C->Brush()->SetColor(clYellow);
        C->Font()->SetColor(clNavy);
        DrawCellText(C, Rect(20, 0, 220, 20), 2, 2, Text, Alignment, Password);
        return Target.ToImage().copy();
    };
    // Lists, from left to right, the columns that hold at least one text pixel, so first and last
    // are the edges of the text. Navy has blue 128 and red 0 and passes; yellow fails for its blue
    // of 0 and white for its red of 255.
    auto InkColumns = [](const QImage &I) {
        QList<int> X;
        for (int x = 0; x < I.width(); ++x)
            for (int y = 0; y < I.height(); ++y)
                if (qBlue(I.pixel(x, y)) > 100 && qRed(I.pixel(x, y)) < 100) {
                    X << x;
                    break;
                }
        return X;
    };
    const QImage Left = Draw("Cod 12", taLeftJustify, false);
    const QImage Right = Draw("Cod 12", taRightJustify, false);
    const QImage Hidden = Draw("Cod 12", taLeftJustify, true);
    // "Cod 12" has six characters, the blank included, hence six stars to compare with.
    const QImage Stars = Draw("******", taLeftJustify, false);
    Left.save(vltest::outputDir("core") + "/CellTextLeft.png");
    Right.save(vltest::outputDir("core") + "/CellTextRight.png");
    EXPECT_EQ(QColor(Left.pixel(10, 10)), QColor(Qt::white)) << "outside the rectangle nothing changes";
    EXPECT_EQ(QColor(Left.pixel(200, 10)), QColor(Qt::yellow)) << "the brush fills the cell";
    ASSERT_FALSE(InkColumns(Left).isEmpty());
    // The cell starts at 20 and the text is inset by 2, so no ink may come before column 22. The
    // limit of 30 leaves room for the blank edge of the first letter, whatever the font.
    EXPECT_GE(InkColumns(Left).first(), 22);
    EXPECT_LT(InkColumns(Left).first(), 30);
    EXPECT_GT(InkColumns(Right).last(), 200);
    // The right edge 220 is not part of the cell, so 219 is the last column that may hold ink.
    EXPECT_LE(InkColumns(Right).last(), 219);
    EXPECT_EQ(Hidden, Stars) << "a password shows one star per character";
    ReleaseCellBitmap();
    EXPECT_FALSE(CellBitmapExists());
}

// ---- on the server

class StoredConfig : public DocModelTest {
protected:
    // The connection and the folder are process-wide settings that StoreConfigFile reads. They are
    // set after the base SetUp, which prepares the connection, and the folder ends in a slash.
    void SetUp() override
    {
        DocModelTest::SetUp();
        ConfigConnection = &Velm;
        ConfigFolder = Dir.path() + u'/';
    }
    // The settings outlive the fixture, so they are cleared before the base class takes its
    // connection down and before Dir removes its folder. A later test would otherwise work with a
    // connection and a folder that are gone.
    void TearDown() override
    {
        ConfigConnection = nullptr;
        ConfigFolder.clear();
        OverrideExeDir({});
        DocModelTest::TearDown();
    }
    void Write(const QString &Path, const QByteArray &Bytes)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The file is closed
        // when F goes out of scope, so its content is on disk for the code that reads it next.
        QFile F(Path);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
    }
    QTemporaryDir Dir;
};

// A null connection and Velm draw from the same sequence, which is why 102 follows 101. The value
// 0 means that none was obtained, be it for an unknown sequence or for want of a connection, so
// callers must not use it as a key.
TEST_F(StoredConfig, SequenceValuesComeFromTheServer)
{
    VL_REQUIRE_PG();
    EXPECT_EQ(NextSequenceValue(nullptr, "SEQ_DOC", "VLDOC"), 101) << "nil means the main connection";
    EXPECT_EQ(NextSequenceValue(&Velm, "SEQ_DOC", "VLDOC"), 102);
    EXPECT_EQ(NextSequenceValue(&Velm, "NU_EXISTA", "VLDOC"), 0);
    MainConnection = nullptr;
    EXPECT_EQ(NextSequenceValue(nullptr, "SEQ_DOC", "VLDOC"), 0);
}

TEST_F(StoredConfig, AFileIsStoredUnderANewKeyAndBoundToTheUser)
{
    VL_REQUIRE_PG();
    // The length is given because the data has a zero byte after the first 21 bytes. Without it
    // the array would end there and the test would not show that binary content is stored whole:
    // 21 + 1 + 5 = 27.
    const QByteArray Bytes("[Grila]\r\nLatime=120\r\n\0binar", 27);
    Write(Dir.path() + "/grila.cfg", Bytes);
    // The second argument goes to the column tip and the third to modul, so 0 and 3 come back as
    // "3|0" in the row. The key 1 links the row to user 7 in cfguser.
    StoreConfigFile("grila.cfg", 0, 3);
    EXPECT_THAT(Rows("SELECT codcfg, modul, tip, fname, length(doc) FROM zurizoriv.vlecfg"), ElementsAre("1|3|0|grila.cfg|27"));
    EXPECT_EQ(Ask("SELECT encode(doc, 'hex') FROM zurizoriv.vlecfg"), QString::fromLatin1(Bytes.toHex()));
    EXPECT_THAT(Rows("SELECT coduser, codcfg FROM zurizoriv.cfguser"), ElementsAre("7|1"));

    // Kind 0 was read from ConfigFolder, and kind 1 is read beside the executable. Both point to
    // the same temporary folder here, so one file serves both.
    OverrideExeDir(Dir.path());
    StoreConfigFile("grila.cfg", 1, 4);
    StoreConfigFile("grila.cfg", 2, 5);
    StoreConfigFile("lipsa.cfg", 0, 6);
    EXPECT_THAT(Rows("SELECT codcfg, modul, tip FROM zurizoriv.vlecfg ORDER BY codcfg"), ElementsAre("1|3|0", "2|4|1"))
        << "beside the executable too; another kind or a missing file stores nothing";
    EXPECT_THAT(Shown.Texts(), IsEmpty());
    EXPECT_FALSE(StoringConfigFile);
}

TEST_F(StoredConfig, WithoutAKeyNothingIsDeletedOrStoredAndTheOperatorIsTold)
{
    VL_REQUIRE_PG();
    // A failed sequence gives 0, so this row is planted under the key 0: storing that went on with
    // the failed key would delete or replace it.
    Check.ExecSQL("INSERT INTO zurizoriv.vlecfg VALUES (0, 1, 0, 'altul.cfg', 'x')");
    // StoreConfigFile gets its key through this function, so dropping it makes the sequence fail
    // while the table itself still works.
    Check.ExecSQL("DROP FUNCTION zurizoriv.pkg_list_utils_get_seq_nextval");
    Write(Dir.path() + "/grila.cfg", "x");
    StoreConfigFile("grila.cfg", 0, 3);
    EXPECT_THAT(Rows("SELECT codcfg, fname FROM zurizoriv.vlecfg"), ElementsAre("0|altul.cfg"));
    ASSERT_EQ(Shown.List.size(), 1);
    EXPECT_EQ(Shown.List[0].Text, "Fisierul de configurare \"grila.cfg\" nu a fost salvat in baza de date.#"
                                  "Secventa ZURIZORIV.SEQ_VLECFG_CODCFG nu a dat o valoare.");
    EXPECT_FALSE(StoringConfigFile);
}

TEST_F(StoredConfig, ARowTheServerRefusesIsReported)
{
    VL_REQUIRE_PG();
    Check.ExecSQL("ALTER TABLE zurizoriv.vlecfg ADD CHECK (modul < 10)");
    Write(Dir.path() + "/grila.cfg", "x");
    // The module 30 breaks the rule added above, so the key is obtained and the failure comes from
    // the insert itself.
    StoreConfigFile("grila.cfg", 0, 30);
    EXPECT_EQ(Ask("SELECT count(*) FROM zurizoriv.vlecfg"), "0");
    ASSERT_EQ(Shown.List.size(), 1);
    EXPECT_THAT(Shown.List[0].Text.toStdString(), HasSubstr("nu a fost salvat in baza de date"));
}

TEST(StoredConfigOracle, SendsTheSequenceTheRowAndTheBinding)
{
    OracleScript Ora("OWNERX");
    TFDScript &Script = Ora.Script;
    TVelmSQLConnection &Conn = Ora.Conn;
    // Parameter 0 is the function's result, so each call answers 42. The key in the statements
    // scripted and expected below follows from it.
    Script.On("ZURIZORIV.PKG_LIST_UTILS.GET_SEQ_NEXTVAL")
        .Describes({{"RESULT", ptResult, ftBCD, 0}, {"P_OWNER", ptInput, ftWideString, 0}, {"P_SEQ", ptInput, ftWideString, 0}},
                   true)
        .SetsParam(0, 42);
    // The empty list of rows says that no record has this key yet, so the code has to insert one,
    // as the log shows.
    Script.On("SELECT * FROM ZURIZORIV.VLECFG WHERE CodCfg = 42")
        .Returns({"CODCFG", "MODUL", "TIP", "FNAME", "DOC"}, {}, {ftBCD, ftInteger, ftInteger, ftWideString, ftBlob});
    Script.On("ZURIZORIV.PKG_USERFIRME.SET_CFG_USER").Describes({{"P_USER", ptInput, ftBCD, 0}, {"P_COD", ptInput, ftBCD, 0}});
    QTemporaryDir Dir;
    QFile F(Dir.path() + "/a.cfg");
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("ab");
    // Closed here because F lives until the end of the test: the two bytes might otherwise still
    // be in its buffer when StoreConfigFile reads the file.
    F.close();
    ConfigConnection = &Conn;
    ConfigFolder = Dir.path() + u'/';
    CurrentUserId = 7;
    EXPECT_EQ(NextSequenceValue(&Conn, "SEQ_VLECFG_CODCFG", "ZURIZORIV"), 42);
    StoreConfigFile("a.cfg", 0, 3);
    // The first entry of the log is skipped. Of the two sequence calls, one is the direct call
    // above and the other comes from StoreConfigFile. The transactions are nested, and the user is
    // bound after both commits, when the row is already stored.
    EXPECT_THAT(Script.Log().mid(1),
                ElementsAre("CALL ZURIZORIV.PKG_LIST_UTILS.GET_SEQ_NEXTVAL('ZURIZORIV', 'SEQ_VLECFG_CODCFG')",
                            "CALL ZURIZORIV.PKG_LIST_UTILS.GET_SEQ_NEXTVAL('ZURIZORIV', 'SEQ_VLECFG_CODCFG')",
                            "SELECT * FROM ZURIZORIV.VLECFG WHERE CodCfg = 42", "START TRANSACTION", "START TRANSACTION",
                            "INSERT INTO ZURIZORIV.VLECFG (CODCFG, MODUL, TIP, FNAME, DOC) VALUES (:NEW_1, :NEW_2, :NEW_3, "
                            ":NEW_4, :NEW_5) {NEW_1=42, NEW_2=3, NEW_3=0, NEW_4='a.cfg', NEW_5=ab}",
                            "COMMIT", "COMMIT", "CALL ZURIZORIV.PKG_USERFIRME.SET_CFG_USER(7, 42)"));
    // Conn is local to this test and there is no fixture to tidy up, so the globals that refer to
    // it are reset by hand.
    ConfigConnection = nullptr;
    ConfigFolder.clear();
    CurrentUserId = 0;
}

}  // namespace
