// The function and global-variable tables: built by the converter, read from "VLE_Functions.fds"
// beside the executable, and the name lookups over them.
#include "tests/oratopg/oratopgtest.h"

#include "platform/db/DB.h"

#include <QFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

using namespace oratopgtest;

namespace {

QString fieldNames(TDataSet *T)
{
    QStringList n;
    for (int i = 0; i < T->FieldCount(); ++i)
        n << T->Fields()->Fields(i)->FieldName();
    return n.join(u',');
}

TEST(OraToPGTables, WithoutTheFileTheTablesStartEmpty)
{
    ExeFolder exe(false);
    TestConverter c;
    ASSERT_TRUE(c.FFunctii && c.FFunctiiSet && c.FVarGlobale);
    EXPECT_EQ(fieldNames(c.FFunctii.get()),
              QStringLiteral("NumeSkema,NumePacket,NumeFunctie,NumeOriginal,OraParams,PGParams,TipObiect,ExistaInOracle,NumeVarGlobala,TipData"));
    EXPECT_EQ(fieldNames(c.FVarGlobale.get()), QStringLiteral("Nume,NumeOriginal,TipData,ValIni"));
    EXPECT_EQ(c.FFunctii->RecordCount(), 0);
    EXPECT_EQ(c.FFunctii->IndexName(), QStringLiteral("Unic"));
    EXPECT_EQ(c.FFunctiiSet->IndexName(), QStringLiteral("Unic"));
    EXPECT_EQ(c.FVarGlobale->IndexName(), QStringLiteral("Nume"));
    TStringResult n{QStringLiteral("TotalDocumente"), {}};
    int params = -1;
    QString kind;
    EXPECT_FALSE(c.ResolveFunctionName(n, params, kind));
    EXPECT_EQ(n.PG, QStringLiteral("TotalDocumente"));
    c.FreeTabeleAnaliza();
    EXPECT_FALSE(c.FFunctii || c.FFunctiiSet || c.FVarGlobale);
    QString type, package;
    EXPECT_FALSE(c.ResolveVariableType(QStringLiteral("X"), type, package));   // no table, no variable
}

TEST(OraToPGTables, TheFileFillsBothFunctionTablesEachWithItsIndex)
{
    ExeFolder exe(true);
    TestConverter c;
    EXPECT_EQ(c.FFunctii->RecordCount(), 14);
    EXPECT_EQ(c.FFunctiiSet->RecordCount(), 14);
    EXPECT_TRUE(c.FFunctii->FindKey({QStringLiteral("MARTOR"), QStringLiteral("PKG_DOCUMENTE"), QStringLiteral("INCHIDELUNA")}));
    EXPECT_EQ(c.FFunctii->FieldByName(QStringLiteral("TipObiect"))->AsString(), QStringLiteral("PROCEDURE"));
    EXPECT_TRUE(c.FFunctiiSet->FindKey({QStringLiteral("MARTOR"), QStringLiteral("PKG_GLOBALS"), QStringLiteral("FIRMANAME")}));
}

TEST(OraToPGTables, ADamagedOrForeignFileIsRefusedWithAClearError)
{
    ExeFolder exe(false);
    const QString file = exe.Path() + QStringLiteral("/VLE_Functions.fds");
    WriteFunctionTable(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray whole = f.readAll();
    f.resize(whole.size() / 2);
    f.close();
    EXPECT_THAT([] { TestConverter c; }, testing::Throws<EDatabaseError>());

    TFDMemTable other;
    other.FieldDefs()->Add(QStringLiteral("NumeSkema"), ftString, 100);
    other.CreateDataSet();
    other.SaveToFile(file, sfBinary);
    EXPECT_THAT([] { TestConverter c; }, testing::ThrowsMessage<EDatabaseError>(testing::HasSubstr("has no field NumePacket")));
}

// The function table fixture with its third row giving these counts.
void writeCounts(const QString &File, int OraParams, int PGParams)
{
    WriteFunctionTable(File);
    TFDMemTable t;
    t.LoadFromFile(File, sfBinary);
    t.First();
    t.Next();
    t.Next();
    t.Edit();
    t.FieldByName(QStringLiteral("OraParams"))->SetAsInteger(OraParams);
    t.FieldByName(QStringLiteral("PGParams"))->SetAsInteger(PGParams);
    t.Post();
    t.SaveToFile(File, sfBinary);
}

// A call completed up to a count no call can have overflowed, or took hours to write: such a
// count is a damaged table, refused as it is read, with the row that gives it.
TEST(OraToPGTables, ACountOfParametersNoCallCanHaveRefusesTheFile)
{
    ExeFolder exe(false);
    const QString file = exe.Path() + QStringLiteral("/VLE_Functions.fds");
    const struct {
        int ora, pg;
        const char *refusal;   // nullptr: read
    } cases[] = {
        {0, 0, nullptr},
        {99, 100, nullptr},
        {100, 100, nullptr},
        {-1, 2, "row 3 gives -1 as OraParams, and a call takes 0 to 100 arguments"},
        {2, 101, "row 3 gives 101 as PGParams"},
        {1, INT_MAX, "row 3 gives 2147483647 as PGParams"},
        {INT_MIN, 3, "row 3 gives -2147483648 as OraParams"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::to_string(k.ora) + ", " + std::to_string(k.pg));
        writeCounts(file, k.ora, k.pg);
        if (!k.refusal) {
            TestConverter c;
            EXPECT_EQ(c.FFunctii->RecordCount(), 14);
            continue;
        }
        const std::string whole = "The function table \"" + file.toStdString() + "\" is damaged: ";
        EXPECT_THAT([] { TestConverter c; },
                    testing::ThrowsMessage<EDatabaseError>(testing::AllOf(testing::HasSubstr(whole), testing::HasSubstr(k.refusal))));
    }
}

struct ResolveCase {
    const char *name;
    QString package, called;
    bool found;
    QString pg;
    int pgParams, oraParams;
    QString kind;
};
void PrintTo(const ResolveCase &c, std::ostream *os) { *os << c.name; }

const ResolveCase kResolve[] = {
    {"OwnPackageFunction", "PKG_DOCUMENTE", "TotalDocumente", true, "PKG_DOCUMENTE_TotalDocumente", 3, 2, "FUNCTION"},
    {"OwnPackageInAnyCase", "pkg_documente", "totaldocumente", true, "PKG_DOCUMENTE_totaldocumente", 3, 2, "FUNCTION"},
    {"StandAloneFromInsideAPackage", "PKG_DOCUMENTE", "fnc_zile_lucratoare", true, "fnc_zile_lucratoare", 3, 2, "FUNCTION"},
    {"StandAloneOutsideAPackage", "", "FNC_ZILE_LUCRATOARE", true, "FNC_ZILE_LUCRATOARE", 3, 2, "FUNCTION"},
    {"TwoPartName", "", "pkg_documente.InchideLuna", true, "pkg_documente_InchideLuna", 3, 3, "PROCEDURE"},
    {"TwoPartNameWithBlanks", "", "PKG_GLOBALS. GetAnLucru ", true, "PKG_GLOBALS_GetAnLucru", 2, 0, "FUNCTION"},
    {"ThreePartName", "", "zurizoriv.PKG_USERFIRME.get_abo_user", true, "PKG_USERFIRME_get_abo_user", 3, 2, "FUNCTION"},
    {"ThreePartNameWhateverTheCaseOfItsPackage", "", "ZURIZORIV.pkg_userfirme.GET_ABO_USER", true, "pkg_userfirme_GET_ABO_USER", 3, 2, "FUNCTION"},
    {"ThreePartNameOfAnotherSchema", "", "MARTOR.PKG_GLOBALS.GETANLUCRU", false, "MARTOR.PKG_GLOBALS.GETANLUCRU", 0, -1, ""},
    {"UnknownName", "", "NVL", false, "NVL", 0, -1, ""},
    {"NeverLookedUp", "", "STRING_AGG", false, "STRING_AGG", 0, -1, ""},
};

class Resolve : public ::testing::TestWithParam<ResolveCase> {};
TEST_P(Resolve, ThroughTheFunctionTable)
{
    ExeFolder exe(true);
    TestConverter c;
    c.SkemaOraMartor = QStringLiteral("martor");
    c.FPackageName = GetParam().package;
    // the second answer is the one the converter kept from the first
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        TStringResult n{GetParam().called, QStringLiteral("old")};
        int params = -7, ora = -1;
        QString kind;
        EXPECT_EQ(c.ResolveFunctionName(n, params, kind, &ora), GetParam().found);
        EXPECT_EQ(n.Ora, GetParam().called);
        EXPECT_EQ(n.PG, GetParam().pg);
        EXPECT_EQ(params, GetParam().pgParams);
        EXPECT_EQ(ora, GetParam().oraParams);
        EXPECT_EQ(kind, GetParam().kind);
    }
}

// A row the table gains (a routine the harvest records) answers from then on, though the name was
// looked up in vain before.
TEST(OraToPGTables, ARowTheTableGainsAnswersAfterAMiss)
{
    ExeFolder exe(true);
    TestConverter c;
    c.SkemaOraMartor = QStringLiteral("MARTOR");
    TStringResult n{QStringLiteral("FNC_NOUA"), {}};
    int params = 0;
    QString kind;
    EXPECT_FALSE(c.ResolveFunctionName(n, params, kind));
    c.FFunctii->Append();
    c.FFunctii->FieldByName(QStringLiteral("NumeSkema"))->SetAsString(QStringLiteral("MARTOR"));
    c.FFunctii->FieldByName(QStringLiteral("NumePacket"))->SetAsString(QString());   // a stand-alone function
    c.FFunctii->FieldByName(QStringLiteral("NumeFunctie"))->SetAsString(QStringLiteral("FNC_NOUA"));
    c.FFunctii->FieldByName(QStringLiteral("PGParams"))->SetAsInteger(2);
    c.FFunctii->FieldByName(QStringLiteral("TipObiect"))->SetAsString(QStringLiteral("FUNCTION"));
    c.FFunctii->Post();
    EXPECT_TRUE(c.ResolveFunctionName(n, params, kind));
    EXPECT_EQ(params, 2);
    EXPECT_EQ(kind, QStringLiteral("FUNCTION"));
}
INSTANTIATE_TEST_SUITE_P(OraToPG, Resolve, ::testing::ValuesIn(kResolve), [](const auto &info) { return std::string(info.param.name); });

TEST(OraToPGTables, VariablesOfThisPackageAndOfOthers)
{
    ExeFolder exe(true);
    TestConverter c;
    c.SkemaOraMartor = QStringLiteral("MARTOR");
    c.FPackageName = QStringLiteral("PKG_DOCUMENTE");
    c.AddVariable(QStringLiteral("gNr"), QStringLiteral("NUMBER(10)"), QStringLiteral("0"));
    struct Case {
        QString name;
        bool found;
        QString type, package;
    } cases[] = {
        {"gnr", true, "NUMBER(10)", "PKG_DOCUMENTE"},
        {"pkg_documente.GNR", true, "NUMBER(10)", "PKG_DOCUMENTE"},
        {"pkg_globals.firmaname", true, "VARCHAR2(30)", "PKG_GLOBALS"},   // a generated getter's variable
        {"PKG_GLOBALS.ANLUCRU", false, "", ""},
        {"other", false, "", ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name.toStdString());
        QString type = QStringLiteral("x"), package = QStringLiteral("x");
        EXPECT_EQ(c.ResolveVariableType(k.name, type, package), k.found);
        EXPECT_EQ(type, k.type);
        EXPECT_EQ(package, k.package);
    }
}

}  // namespace
