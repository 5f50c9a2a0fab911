// The SQL text holders, the lookup-text cache (its server calls counted on both engines) and the
// change audit written to Pass_MODIF.
#include "core/VelmDBCtrl32Global.h"

#include "platform/db/FDMemTable.h"
#include "platform/db/FDPhys.h"
#include "platform/db/FDPhysScript.h"
#include "tests/core/docmodel.h"

#include <limits>
#include <memory>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// ---- SQL text holders

struct HolderCase {
    const char *name;
    // A function that makes a holder of the class under test; the caller owns what it returns.
    TVelmDBSQLPropertyClass Class;
    QString Text, Prefix, Filter;
    bool Filtering;
    QString Expected;
};
// GoogleTest finds this by its name and uses it to print the parameter; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const HolderCase &C, std::ostream *Os) { *Os << C.name; }

// The plain holder puts the dot between prefix and bare name itself, trims the text and adds no
// line end. The other two end in CR LF, and the marked one takes the prefix as given, so there
// "OWNERX." brings its own dot. A filled filter placeholder begins with a blank, hence the two
// blanks before WHERE and AND. Placeholders match in either letter case.
const HolderCase kHolderCases[] = {
    {"PlainBareNameGetsThePrefix", CreateSQLProperty<TVelmDBSQLProperty>, "FIRMA", "OWNERX", {}, false, "OWNERX.FIRMA"},
    {"PlainQualifiedNameResolvesAdmin", CreateSQLProperty<TVelmDBSQLProperty>, "<admin>.FIRMA", "OWNERX", {}, false,
     "ZURIZORIV.FIRMA"},
    {"PlainQualifiedNameResolvesOwner", CreateSQLProperty<TVelmDBSQLProperty>, "  <OWNER>.FIRMA ", "OWNERX", {}, false,
     "OWNERX.FIRMA"},
    {"MarkedNeverAddsADot", CreateSQLProperty<TVelmDBMarkedSQLProperty>, "SELECT * FROM <owner>FIRMA, <Admin>.T", "OWNERX.",
     {}, false, "SELECT * FROM OWNERX.FIRMA, ZURIZORIV.T\r\n"},
    {"MarkedWithoutPlaceholdersUnchanged", CreateSQLProperty<TVelmDBMarkedSQLProperty>, "SELECT 1 FROM DUAL", "OWNERX",
     {}, false, "SELECT 1 FROM DUAL\r\n"},
    {"PatternWhereFilter", CreateSQLProperty<TVelmDBPatternSQLProperty>, "SELECT * FROM T <where_filter>", "", "ID = 5",
     true, "SELECT * FROM T  WHERE ID = 5\r\n"},
    {"PatternAndFilter", CreateSQLProperty<TVelmDBPatternSQLProperty>, "SELECT * FROM T WHERE A = 1 <AND_FILTER>", "",
     "B = 2", true, "SELECT * FROM T WHERE A = 1  AND B = 2\r\n"},
    {"PatternEmptyFilterFillsNothing", CreateSQLProperty<TVelmDBPatternSQLProperty>, "SELECT * FROM T <where_filter>", "",
     "", true, "SELECT * FROM T \r\n"},
    {"PatternKey", CreateSQLProperty<TVelmDBPatternSQLProperty>, "SELECT * FROM T WHERE ID = <pk_code>", "", "12", true,
     "SELECT * FROM T WHERE ID = 12\r\n"},
    {"PatternFilteringOffRemovesAll", CreateSQLProperty<TVelmDBPatternSQLProperty>,
     "SELECT * FROM T <where_filter><and_filter> <pk_code>", "", "ID = 5", false, "SELECT * FROM T  \r\n"},
};

class SQLHolders : public ::testing::TestWithParam<HolderCase> {};

TEST_P(SQLHolders, HandOutTheirTextResolved)
{
    const HolderCase &C = GetParam();
    std::unique_ptr<TVelmDBSQLProperty> H(C.Class());
    H->SetText(C.Text);
    H->SetDBOwnerPrefix(C.Prefix);
    H->SetSimpleFilter(C.Filter);
    H->SetFilteringEnabled(C.Filtering);
    EXPECT_EQ(H->SQLWithOwner(), C.Expected);
    // Setting the text, prefix and filter must leave the extra SQL empty.
    EXPECT_TRUE(H->GetSQLExtra().isEmpty());
}

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Core, SQLHolders, ::testing::ValuesIn(kHolderCases),
                         [](const auto &Info) { return std::string(Info.param.name); });

TEST(SQLHolder, FilteringSwitchedOffAgainRemovesThePlaceholders)
{
    TVelmDBPatternSQLProperty H;
    EXPECT_TRUE(H.Patterns() && H.Patterns()->Count() == 0);
    H.SetText("SELECT * FROM T <where_filter>");
    H.SetSimpleFilter("ID = 5");
    H.SetFilteringEnabled(true);
    // Switching on must not write the filter into the stored text for good: after switching off,
    // the placeholder goes and no WHERE is left, although the filter is still set.
    H.SetFilteringEnabled(false);
    EXPECT_EQ(H.SQLWithOwner(), "SELECT * FROM T \r\n");
}

TEST(SQLHolder, OnlyMarkedTextIsAStatement)
{
    TVelmDBSQLProperty Plain;
    TVelmDBMarkedSQLProperty Marked;
    TVelmDBPatternSQLProperty Pattern;
    EXPECT_FALSE(Marked.IsSQL()) << "false after construction";
    // The list type is spelled out because the three addresses have different pointer types, from
    // which no common one would be deduced. All three get the same text, so the answers differ by
    // class alone.
    for (TVelmDBSQLProperty *H : std::initializer_list<TVelmDBSQLProperty *>{&Plain, &Marked, &Pattern})
        H->Add("SELECT 1");
    EXPECT_FALSE(Plain.IsSQL());
    EXPECT_TRUE(Marked.IsSQL());
    EXPECT_TRUE(Pattern.IsSQL());
}

// ---- lookup texts

TEST(LookupTextNumbers, CleanUpTouchesOnlyRealNumbers)
{
    // Pieces end at a semicolon or a carriage return, and a piece changes only when the whole of
    // it is one number with a point: 12.500 becomes 12,5 and 10.00 becomes 10. A blank does not
    // separate, so "Alfa 2.0" is text and stays, as does 2.10.0 with its two points.
    const TextCase Cases[] = {
        {"IntegerStays", "10", "10"},
        {"FractionLosesTrailingZeros", "12.500", "12,5"},
        {"WholeFractionLosesItsPoint", "10.00", "10"},
        {"NegativeNumber", "-0.250", "-0,25"},
        {"TextEndingInZeroStays", "Cod 10", "Cod 10"},
        {"PointInTextStays", "Str. Mare 1.2A", "Str. Mare 1.2A"},
        {"EachPieceOnItsOwn", "F-001;12.50;Alfa 2.0;3.000", "F-001;12,5;Alfa 2.0;3"},
        {"CarriageReturnSeparates", "1.10\rX", "1,1\rX"},
        {"VersionTextStays", "2.10.0", "2.10.0"},
    };
    for (const TextCase &C : Cases)
        EXPECT_EQ(CleanPgNumbers(C.in), C.out) << C.name;
}

class LookupTexts : public DocModelTest {
protected:
    // The count is kept on the server by the decoding calls themselves, so an answer from the
    // cache leaves it unchanged.
    int Calls() { return Ask("SELECT n FROM vldoc.decode_calls").toInt(); }
};

TEST_F(LookupTexts, AreAskedOncePerRecordAndFieldList)
{
    VL_REQUIRE_PG();
    EXPECT_EQ(GetTextFromServer("doc", "coddoc", "nrdoc;valoare", 1, ";", true), "F-001;25");
    // Same request in other letter case and with another last argument; neither may lead to a
    // second call.
    EXPECT_EQ(GetTextFromServer("DOC", "CODDOC", "NRDOC;VALOARE", 1, ";", false), "F-001;25");
    EXPECT_EQ(Calls(), 1) << "the same table, record and fields come from the cache";
    // With "#" the values are joined by a carriage return in place of the separator itself.
    EXPECT_EQ(GetTextFromServer("DOC", "CODDOC", "PARTENER;VALOARE", 1, "#", false), "Alfa SRL\r25");
    EXPECT_EQ(GetTextFromServer("DOC", "CODDOC", "PARTENER;VALOARE", 2, "#", false), "Beta SA\r10,5");
    EXPECT_EQ(Calls(), 3);

    // The table name is given in lower case and still reaches the entries. Record 1 is asked again
    // and record 2 still comes from the cache, so the count goes from 3 to 4.
    InvalidateLookupText("doc", 1);
    EXPECT_EQ(GetTextFromServer("DOC", "CODDOC", "NRDOC;VALOARE", 1, ";", false), "F-001;25");
    EXPECT_EQ(GetTextFromServer("DOC", "CODDOC", "PARTENER;VALOARE", 2, "#", false), "Beta SA\r10,5");
    EXPECT_EQ(Calls(), 4) << "only the invalidated record is asked again";

    EXPECT_EQ(GetTextFromServer("DOC", "CODDOC", "NU_EXISTA", 1, ";", false), "");
    EXPECT_EQ(GetTextFromServer("DOC", "CODDOC", "NU_EXISTA", 1, ";", false), "");
    EXPECT_EQ(Calls(), 4) << "a failed call (rolled back with its count) caches nothing";
    EXPECT_THAT(Shown.Texts(), IsEmpty()) << "and shows nothing";

    ClearLookupTextCache();
    EXPECT_FALSE(LookupTextCacheExists());
}

TEST_F(LookupTexts, AnEditedDocumentIsDecodedAfreshAfterItsPost)
{
    VL_REQUIRE_PG();
    // Puts the old name into the cache first; without this the last check could not tell a fresh
    // answer from a stale one.
    EXPECT_EQ(GetTextFromServer("DOC", "CODDOC", "PARTENER", 1, ";", false), "Alfa SRL");
    DocTables T(&Velm);
    T.OpenAt(1);
    T.Master.NetEdit();
    T.Master.FieldByName("partener")->SetAsString("Zeta");
    T.Master.NetPost();
    EXPECT_TRUE(T.Props->MustResetCache);
    EXPECT_EQ(GetTextFromServer("DOC", "CODDOC", "PARTENER", 1, ";", false), "Zeta");
}

TEST(LookupTextsOracle, CallTheDecoderWithTheJoinedFields)
{
    OracleScript Ora("owner");
    TFDScript &Script = Ora.Script;
    vltest::TUnits Units("VelmDBCtrl32Global");
    // Parameter 0 is the function's result, so SetsParam(0, ...) fixes the text that the call
    // returns.
    Script.On("OWNER.PKG_DECODE.DODECODE")
        .Describes({{"RESULT", ptResult, ftWideString, 0}, {"P1", ptInput, ftWideString, 0}, {"P2", ptInput, ftWideString, 0},
                    {"P3", ptInput, ftWideString, 0}, {"P4", ptInput, ftBCD, 0}},
                   true)
        .SetsParam(0, "12.50");
    // The point and the last zero stay, whereas the same kind of number comes back from PostgreSQL
    // as 12,5.
    EXPECT_EQ(GetTextFromServer("Doc", "CodDoc", "NrDoc;Valoare", 7, ";", false), "12.50") << "Oracle's text as it came";
    GetTextFromServer("Doc", "CodDoc", "NrDoc;Valoare", 7, ";", false);
    GetTextFromServer("Doc", "CodDoc", "NrDoc;Valoare", 7, "#", false);
    // mid(1) leaves out the first log entry; what remains is a single call for the three requests.
    // The field list arrives as one SQL expression, with its semicolon turned into a joined ';'
    // literal.
    EXPECT_THAT(Script.Log().mid(1), ElementsAre("CALL OWNER.PKG_DECODE.DODECODE('Doc', 'CodDoc', 'NrDoc ||';'|| Valoare', 7)"))
        << "the separator is not part of the cache key: one call";
    InvalidateLookupText("DOC", 7);
    GetTextFromServer("Doc", "CodDoc", "NrDoc;Valoare", 7, "#", false);
    EXPECT_EQ(Script.Log().size(), 2) << "a table name cached as given is not reached by the upper-cased invalidation";
}

// ---- change audit

TEST(IntToStr11, HoldsEveryThirtyTwoBitValue)
{
    EXPECT_EQ(IntToStr11(0), "0");
    EXPECT_EQ(IntToStr11(-17), "-17");
    // The smallest value is also the longest: a sign and ten digits make exactly 11 characters.
    EXPECT_EQ(IntToStr11(std::numeric_limits<int32_t>::min()), "-2147483648");
    EXPECT_EQ(IntToStr11(std::numeric_limits<int32_t>::min()).size(), 11);
}

class ChangeAudit : public DocModelTest {
protected:
    void SetUp() override
    {
        DocModelTest::SetUp();
        Pending.FieldDefs()->Add("PERS", ftInteger);
        for (const char *N : {"TABELA", "CAMP", "VECHI", "NOU", "EXPLIC"})
            Pending.FieldDefs()->Add(N, ftWideString, 200);
        // The fields have to be defined before the data set is created from them.
        Pending.CreateDataSet();
        // NotifyModif takes its rows through this global pointer, so it is aimed at the fixture's
        // own table before each test.
        PendingModifRows = &Pending;
    }
    // Values go in by position: PERS, TABELA, CAMP, VECHI, NOU, EXPLIC. An invalid QVariant stands
    // for null.
    void Row(const QVariantList &Values)
    {
        Pending.Append();
        for (int i = 0; i < Values.size(); ++i)
            Pending.Fields()->Fields(i)->SetValue(Values[i]);
        Pending.Post();
    }
    TFDMemTable Pending;
};

TEST_F(ChangeAudit, WritesTheTablesRowsAsTheyAreAndTakesOnlyThoseOut)
{
    VL_REQUIRE_PG();
    // The apostrophe, the owner placeholder, the $$ and the keyword could all be altered if the
    // values were treated as part of the statement; they must be stored as typed.
    Row({5, "DOC", "partener", "Alfa's", "beta <owner> $$ autonomous_transaction", "mutare"});
    Row({5, "ALTA", "x", "1", "2", ""});
    Row({6, "DOC", "obs", QVariant(), "nou", "begin"});
    // "tmp_doc" has to pick the rows marked "DOC": the tmp_ prefix and the letter case do not
    // count. Two of the three rows match, which leaves the one for ALTA.
    NotifyModif("tmp_doc", 42);
    EXPECT_THAT(Rows("SELECT persmodif, codmaster, tablename, fieldname, oldvalue, newvalue, explic FROM vldoc.pass_modif "
                     "ORDER BY persmodif"),
                ElementsAre("5|42|DOC|partener|Alfa's|beta <owner> $$ autonomous_transaction|[Operator]mutare",
                            "6|42|DOC|obs|NULL|nou|[Operator]begin"))
        << "values keep their letter case, quotes and marks";
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.pass_modif WHERE datamodif IS NULL"), "0");
    EXPECT_EQ(Pending.RecordCount(), 1);
    EXPECT_EQ(Pending.FieldByName("TABELA")->AsString(), "ALTA");
    EXPECT_THAT(Shown.Texts(), IsEmpty());
}

TEST_F(ChangeAudit, AFailedWriteIsShownAndKeepsTheRows)
{
    VL_REQUIRE_PG();
    // Without its target table the audit cannot be written, which brings about the failure under
    // test.
    Check.ExecSQL("DROP TABLE vldoc.pass_modif");
    Row({5, "DOC", "partener", "a", "b", ""});
    // The failure goes to the user as a message and not to the caller as an exception, so the
    // caller's work goes on.
    EXPECT_NO_THROW(NotifyModif("TMP_DOC", 1));
    ASSERT_EQ(Shown.List.size(), 1);
    EXPECT_EQ(Shown.List[0].Text, "Eroare la salvare NotifyModif pentru tabela \"DOC\"!");
    EXPECT_EQ(Shown.List[0].Caption, "NotifyModif error!");
    EXPECT_EQ(Pending.RecordCount(), 1) << "nothing was written, so nothing is lost";
}

TEST_F(ChangeAudit, AnIdBeyondThirtyTwoBitsWritesNothing)
{
    VL_REQUIRE_PG();
    Row({5, "DOC", "partener", "a", "b", ""});
    // 1 << 32 is 4294967296, whose low 32 bits are all zero; cut down it would be recorded as
    // document 0. The shift is done in 64 bits, as a 32-bit value cannot be shifted that far.
    EXPECT_THROW(NotifyModif("DOC", int64_t(1) << 32), ERangeError);
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.pass_modif"), "0");
    EXPECT_EQ(Pending.RecordCount(), 1);
}

TEST_F(ChangeAudit, APostWritesTheAuditWithTheDocumentsNewKey)
{
    VL_REQUIRE_PG();
    // The change is queued before the new document has a key.
    Row({5, "DOC", "PARTENER", "", "Nou", ""});
    DocTables T(&Velm);
    T.OpenAt(1);
    T.Master.NetAppend();
    T.Master.FieldByName("partener")->SetAsString("Nou");
    // The test never calls NotifyModif itself: the post does, and by then the key 101 is known and
    // goes into codmaster.
    T.Master.NetPost();
    EXPECT_THAT(Rows("SELECT codmaster, newvalue FROM vldoc.pass_modif"), ElementsAre("101|Nou"));
    EXPECT_EQ(Pending.RecordCount(), 0);
}

}  // namespace
