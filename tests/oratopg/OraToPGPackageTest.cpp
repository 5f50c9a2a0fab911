// The converter with the parser program running: trees of the corpus, the functions that stand for
// package variables (generated, then created and called on the test server) and the harvest of an
// Oracle schema on the scripted driver.
#include "tests/db/pgfixture.h"
#include "tests/oratopg/oratopgtest.h"

#include "controls/VelmActives.h"
#include "oratopg/VelmCtrl32ToolsOraToPG.h"
#include "core/VelmGlobals.h"
#include "forms/VelmHolderWindow.h"

#include "platform/db/FDPhysScript.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/TestHarness.h"

#include <QFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

QStringList fixtureLines(const QString &Name)
{
    TStringList l;
    l.SetText(ReadTextFile(vltest::fixturesDir() + QStringLiteral("/oracle/") + Name));
    QStringList out;
    for (int i = 0; i < l.Count(); ++i)
        out << l[i];
    return out;
}

QByteArray fileBytes(const QString &FileName)
{
    QFile f(FileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::unique_ptr<TStringList> listOf(const QStringList &Lines)
{
    auto l = std::make_unique<TStringList>();
    for (const QString &s : Lines)
        l->Add(s);
    return l;
}

QStringList statementTypes(TXMLDocument &Doc)
{
    Doc.SetActive(true);
    QStringList t;
    for (IXMLNode s = Doc.DocumentElement().ChildNodes().FindNode(QStringLiteral("statement")); !s.IsNull(); s = s.NextSibling())
        t << s.Attribute(QStringLiteral("type"));
    return t;
}

class WithParser : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Parser.Running()) << "the parser program did not start"; }
    TTestHarness Harness;
    ExchangeFolder Folder;
    ExeFolder Exe{true};
    ParserProgram Parser{Folder.Path()};
};

TEST_F(WithParser, TheProgramAnswersWithTheTreeOrItsFault)
{
    TestConverter c;
    auto unit = listOf(fixtureLines(QStringLiteral("interogari.sql")));
    ASSERT_TRUE(c.OracleToXmlByClipBoard(unit.get(), false));
    EXPECT_EQ(statementTypes(*c.FXmlDoc), QStringList(7, QStringLiteral("sstselect")));
    auto bad = listOf(fixtureLines(QStringLiteral("bad_unit.sql")));
    EXPECT_FALSE(c.OracleToXmlByClipBoard(bad.get(), false));
    EXPECT_TRUE(fileBytes(Folder.File(Folder.Id() + QStringLiteral(".XML"))).startsWith("ERROR at line 4, column 5"));
    EXPECT_TRUE(Harness.MessageBoxes.isEmpty());

    // the query road: the converter's PostgreSQL text, or the text itself when the parser finds a fault
    TestConverter same;
    TStringList one;
    one.Add(QStringLiteral("SELECT v_error FROM dual"));
    ASSERT_TRUE(same.OracleToXmlByClipBoard(&one, false));
    same.XmlToPostgres();
    EXPECT_EQ(OracleSqlToPostgres(QStringLiteral("SELECT v_error FROM dual")), same.FPGOutput->Text());
    EXPECT_EQ(OracleSqlToPostgres(QStringLiteral("SELECT FROM")), QStringLiteral("SELECT FROM"));
}

// A text the program refuses is no conversion: the caller is told, with the place of the fault, and
// the trace says so; a text with a construct the program has no element for is read, and converted
// with the construct marked.
TEST_F(WithParser, ARefusedTextIsReportedAsRefusedAndAnUnknownConstructIsMarked)
{
    vltest::TRestore KeepTrace(MsgHolderTrace, UseMsgHolder);   // the window's, which outlive it
    ShowMsgHolder();
    MsgHolder->BTrace->SetChecked(true);
    QString failure = QStringLiteral("stale");
    EXPECT_EQ(OracleSqlToPostgres(QStringLiteral("SELECT 1 FROM dual"), &failure), QStringLiteral("SELECT 1;\r\n"));
    EXPECT_TRUE(failure.isEmpty());
    EXPECT_EQ(OracleSqlToPostgres(QStringLiteral("BEGIN\n  IF x > 1\n    NULL;\n  END IF;\nEND;"), &failure),
              QStringLiteral("BEGIN\n  IF x > 1\n    NULL;\n  END IF;\nEND;"));
    EXPECT_EQ(failure, QStringLiteral("ERROR at line 3, column 5: expected THEN, found \"NULL\""));
    EXPECT_TRUE(MsgHolder->MsgLines()->Text().contains(
        QLatin1String("OraToPG: refused by the parser program: ERROR at line 3, column 5: expected THEN")));

    const QString pg = OracleSqlToPostgres(QStringLiteral("BEGIN\n  SET TRANSACTION READ ONLY;\n  DELETE FROM t;\nEND;"), &failure);
    EXPECT_TRUE(failure.isEmpty());
    // the construct is named by what stopped the parser program; the block raises there when it runs
    EXPECT_TRUE(pg.contains(QLatin1String("/* not converted (the statement SET TRANSACTION): SET TRANSACTION READ ONLY */\r\n"
                                          "RAISE EXCEPTION USING ERRCODE = 'assert_failure', MESSAGE = 'not converted: the statement "
                                          "SET TRANSACTION in a block of the script: SET TRANSACTION READ ONLY';")))
        << pg.toStdString();
    EXPECT_TRUE(pg.contains(QLatin1String("DELETE FROM t;")));
    delete MsgHolder;
}

// A long chain of one operator is answered with its tree by a program whose stack is small (writing
// the tree by recursion took many times more, and the program died without an answer), and the
// converter writes every link of it.
TEST(OraToPGProgram, ALongChainIsAnsweredOnASmallStack)
{
    TTestHarness Harness;
    ExchangeFolder Folder;
    ExeFolder Exe{true};
    ParserProgram Parser{Folder.Path(), 256 * 1024};
    ASSERT_TRUE(Parser.Running());
    QStringList Links;
    for (int i = 0; i < 5000; ++i)
        Links << QStringLiteral("x");
    TStringList Sql;
    Sql.Add(QStringLiteral("SELECT ") + Links.join(QStringLiteral(" || ")) + QStringLiteral(" FROM t"));
    TestConverter c;
    ASSERT_TRUE(c.OracleToXmlByClipBoard(&Sql, false));
    c.XmlToPostgres();
    EXPECT_EQ(c.FPGOutput->Text().count(QStringLiteral("coalesce(vle_text(x),'')")), 5000);
}

QString block(const TStringList &L, const QString &FirstLine, int Count)
{
    for (int i = 0; i < L.Count(); ++i)
        if (L[i] == FirstLine) {
            QStringList out;
            for (int k = i; k < i + Count && k < L.Count(); ++k)
                out << L[k];
            return out.join(u'\n');
        }
    return QStringLiteral("<not found>");
}

TEST_F(WithParser, PackageVariablesBecomeASetterAndTwoGetters)
{
    TestConverter c;
    auto spec = listOf(fixtureLines(QStringLiteral("pkg_globals_header.sql")));
    auto body = listOf(fixtureLines(QStringLiteral("pkg_globals_body.sql")));
    const int rowsBefore = c.FFunctii->RecordCount();
    ASSERT_TRUE(c.OraPackageToPGFunctions(QStringLiteral("PKG_GLOBALS"), QStringLiteral("martor"), spec, body));
    EXPECT_FALSE(spec);
    EXPECT_FALSE(body);
    EXPECT_FALSE(c.inGetInfoVarGlobale);
    // the walk of the package header and the body found the package-level variables, the constant
    // and the body's own variable, and none of the functions' variables
    ASSERT_EQ(c.FVarGlobale->RecordCount(), 6);
    ASSERT_TRUE(c.FVarGlobale->FindKey({QStringLiteral("COTA_TVA")}));
    EXPECT_EQ(c.FVarGlobale->FieldByName(QStringLiteral("TipData"))->AsString(), QStringLiteral("NUMBER(5,2)"));
    EXPECT_EQ(c.FVarGlobale->FieldByName(QStringLiteral("ValIni"))->AsString(), QStringLiteral("19.00"));
    ASSERT_TRUE(c.FVarGlobale->FindKey({QStringLiteral("DATASTART")}));
    EXPECT_EQ(c.FVarGlobale->FieldByName(QStringLiteral("ValIni"))->AsString(), QString());
    // in the order of the variables' index; GetAnLucru (as the table says) and GetLunaLucru (as the
    // body says) are the package's own and SET/GET of the others are generated, FirmaName's again
    // although the table knows them as generated, but no SET of the constant Cota_TVA; then the
    // package's converted functions
    EXPECT_EQ(c.ListaFunctii->Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              QStringList({"PKG_GLOBALS_SETAnLucru", "PKG_GLOBALS_SETDataStart", "PKG_GLOBALS_SETFirmaName",
                           "PKG_GLOBALS_SETLunaLucru", "PKG_GLOBALS_SETvUltimaEroare", "PKG_GLOBALS_AnLucru", "PKG_GLOBALS_Cota_TVA",
                           "PKG_GLOBALS_GETCota_TVA", "PKG_GLOBALS_DataStart", "PKG_GLOBALS_GETDataStart", "PKG_GLOBALS_FirmaName",
                           "PKG_GLOBALS_GETFirmaName", "PKG_GLOBALS_LunaLucru", "PKG_GLOBALS_vUltimaEroare",
                           "PKG_GLOBALS_GETvUltimaEroare", "PKG_GLOBALS_GetAnLucru", "PKG_GLOBALS_GetLunaLucru", "PKG_GLOBALS_SetPerioada"}));
    EXPECT_EQ(c.FFunctii->RecordCount(), rowsBefore + 12);
    EXPECT_FALSE(c.FFunctii->FindKey({QStringLiteral("MARTOR"), QStringLiteral("PKG_GLOBALS"), QStringLiteral("SETCOTA_TVA")}));
    ASSERT_TRUE(c.FFunctii->FindKey({QStringLiteral("MARTOR"), QStringLiteral("PKG_GLOBALS"), QStringLiteral("GETCOTA_TVA")}));
    EXPECT_EQ(c.FFunctii->FieldByName(QStringLiteral("NumeVarGlobala"))->AsString(), QStringLiteral("COTA_TVA"));
    EXPECT_EQ(c.FFunctii->FieldByName(QStringLiteral("ExistaInOracle"))->AsInteger(), 0);
    EXPECT_EQ(c.FFunctii->FieldByName(QStringLiteral("PGParams"))->AsInteger(), 2);
    // calls of the generated functions are completed to what they take
    struct Call {
        QString name, call;
        int args;
        QString padded;
    } calls[] = {
        {"PKG_GLOBALS.GETCota_TVA", "PKG_GLOBALS_GETCota_TVA", 0, "PKG_GLOBALS_GETCota_TVA(NULL,NULL)"},
        {"PKG_GLOBALS.AnLucru", "PKG_GLOBALS_AnLucru", 0, "PKG_GLOBALS_AnLucru(NULL,NULL)"},
        {"PKG_GLOBALS.SETAnLucru", "PKG_GLOBALS_SETAnLucru(5)", 1, "PKG_GLOBALS_SETAnLucru(5)"},
    };
    for (const Call &k : calls) {
        SCOPED_TRACE(k.name.toStdString());
        TStringResult n{k.name, {}};
        int pg = 0, ora = 0;
        QString kind;
        ASSERT_TRUE(c.ResolveFunctionName(n, pg, kind, &ora));
        EXPECT_EQ(PadCallWithNulls(k.call, k.args, ora, pg, kind), k.padded);
    }

    EXPECT_EQ(block(*c.FPGOutput, QStringLiteral("CREATE OR REPLACE FUNCTION PKG_GLOBALS_SETDataStart"), 15),
              QStringLiteral("CREATE OR REPLACE FUNCTION PKG_GLOBALS_SETDataStart\n(\naDataStart timestamp(0)\n) RETURNS void AS\n"
                             "$BODY$\nbegin\nIF current_setting('PKG_GLOBALS.vle_initialised', true) IS DISTINCT FROM 'true' THEN PERFORM PKG_GLOBALS_vle_init(); END IF;\nperform set_config('PKG_GLOBALS.DataStart',aDataStart::varchar,false);\nend;\n$BODY$\n"
                             "LANGUAGE plpgsql VOLATILE\nCOST 100;\n\n\n"));
    EXPECT_EQ(block(*c.FPGOutput, QStringLiteral("CREATE OR REPLACE FUNCTION PKG_GLOBALS_GETCota_TVA"), 21),
              QStringLiteral("CREATE OR REPLACE FUNCTION PKG_GLOBALS_GETCota_TVA\n(\nVLE_RESULT INOUT numeric, FakeParam INOUT numeric DEFAULT NULL \n"
                             ") AS\n$BODY$\nbegin\nIF current_setting('PKG_GLOBALS.vle_initialised', true) IS DISTINCT FROM 'true' THEN PERFORM PKG_GLOBALS_vle_init(); END IF;\nBEGIN \n"
                             "  VLE_Result := (CASE current_setting('PKG_GLOBALS.Cota_TVA', true) WHEN E'\\x01' THEN NULL ELSE "
                             "COALESCE(NULLIF(current_setting('PKG_GLOBALS.Cota_TVA', true), '')::numeric, (19.00)::numeric(5,2)) END);\n"
                             "  RETURN ;\n  EXCEPTION WHEN undefined_object THEN\nVLE_Result := (19.00)::numeric(5,2);\nRETURN ;\nEND;\nend;\n$BODY$\n"
                             "LANGUAGE plpgsql VOLATILE\nCOST 100;\n\n\n"));
    // the generated text comes first, then the package's functions; the Oracle text is the body's
    const int generated = c.FPGOutput_Analiza->Count();
    ASSERT_GT(c.FPGOutput->Count(), generated);
    for (int i = 0; i < generated; ++i)
        ASSERT_EQ((*c.FPGOutput)[i], (*c.FPGOutput_Analiza)[i]) << i;
    EXPECT_EQ(block(*c.FPGOutput, QStringLiteral("CREATE OR REPLACE FUNCTION PKG_GLOBALS_SetPerioada"), 2).section(u'\n', 1),
              QStringLiteral("(pAn IN numeric,pLuna IN numeric) RETURNS void AS"));
    EXPECT_EQ((*c.FOraOutput)[0], QStringLiteral("CREATE OR REPLACE PACKAGE "));
    EXPECT_EQ((*c.FOraOutput)[c.FOraOutput->Count() - 1], QStringLiteral("END PKG_GLOBALS ;"));

    // the next package appends to what the first generated (here the same variables again, the
    // table emptied before it as the harvest empties it)
    auto spec2 = listOf(fixtureLines(QStringLiteral("pkg_globals_header.sql")));
    auto body2 = listOf(fixtureLines(QStringLiteral("pkg_globals_body.sql")));
    c.FVarGlobale->EmptyDataSet();
    ASSERT_TRUE(c.OraPackageToPGFunctions(QStringLiteral("PKG_GLOBALS"), QStringLiteral("MARTOR"), spec2, body2));
    EXPECT_EQ(c.FPGOutput_Analiza->Count(), 2 * generated);
    EXPECT_EQ(c.FFunctii->RecordCount(), rowsBefore + 12);   // no row twice
}

TEST_F(WithParser, APackageThatCannotBeReadIsReportedAndReleased)
{
    TestConverter c;
    auto spec = listOf({QStringLiteral("PACKAGE PKG_X AS v NUMBER END;")});
    auto body = listOf(fixtureLines(QStringLiteral("pkg_globals_body.sql")));
    EXPECT_FALSE(c.OraPackageToPGFunctions(QStringLiteral("PKG_X"), QStringLiteral("MARTOR"), spec, body));
    EXPECT_FALSE(spec);
    EXPECT_TRUE(body);   // stays with the caller
    EXPECT_FALSE(c.inGetInfoVarGlobale);
    spec = listOf(fixtureLines(QStringLiteral("pkg_globals_header.sql")));
    body = listOf({QStringLiteral("PACKAGE BODY PKG_X AS BEGIN END;")});
    EXPECT_FALSE(c.OraPackageToPGFunctions(QStringLiteral("PKG_X"), QStringLiteral("MARTOR"), spec, body));
    EXPECT_FALSE(spec);
    EXPECT_FALSE(body);
    EXPECT_EQ(Harness.MessageBoxes, QStringList({QStringLiteral("Eroare Oracle_To_XML la conversie pachet PKG_X"),
                                                 QStringLiteral("Eroare Oracle_To_XML la conversie body pachet PKG_X")}));
}

class PackageVariablesOnServer : public ConvertedCodeTest {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ExeFolder Exe{true};
    ParserProgram Parser{Folder.Path()};
    QVariant Value(const QString &Sql)
    {
        auto q = Query(Sql);
        return q->Fields()->Fields(0)->IsNull() ? QVariant() : q->Fields()->Fields(0)->AsVariant();
    }
};

TEST_F(PackageVariablesOnServer, GettersGiveTheInitialValueUntilSetAndSettersTakeAnyType)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running());
    TestConverter c;
    auto spec = listOf(fixtureLines(QStringLiteral("pkg_globals_header.sql")));
    auto body = listOf(fixtureLines(QStringLiteral("pkg_globals_body.sql")));
    ASSERT_TRUE(c.OraPackageToPGFunctions(QStringLiteral("PKG_GLOBALS"), QStringLiteral("MARTOR"), spec, body));
    Conn->ExecSQL(c.FPGOutput->Text());

    // never set: the declared initial value, in the variable's type
    EXPECT_EQ(Value("SELECT vle_result FROM PKG_GLOBALS_AnLucru(NULL, NULL)").toString(), QStringLiteral("2024"));
    EXPECT_EQ(Value("SELECT vle_result FROM PKG_GLOBALS_GETFirmaName(NULL, NULL)").toString(), QStringLiteral("VELMORA"));
    EXPECT_EQ(Value("SELECT vle_result::text FROM PKG_GLOBALS_GETCota_TVA(NULL, NULL)").toString(), QStringLiteral("19.00"));
    EXPECT_TRUE(Value("SELECT vle_result FROM PKG_GLOBALS_DataStart(NULL, NULL)").isNull());

    // set, whatever the type, and read back
    Conn->ExecSQL(QStringLiteral("SELECT PKG_GLOBALS_SETAnLucru(2030); SELECT PKG_GLOBALS_SETFirmaName('ALTA'); "
                                 "SELECT PKG_GLOBALS_SETDataStart(timestamp '2024-05-06 13:45:10')"));
    EXPECT_EQ(Value("SELECT vle_result + 1 FROM PKG_GLOBALS_AnLucru(NULL, NULL)").toString(), QStringLiteral("2031"));
    EXPECT_EQ(Value("SELECT vle_result FROM PKG_GLOBALS_FirmaName(NULL, NULL)").toString(), QStringLiteral("ALTA"));
    // a DATE keeps its time of day
    EXPECT_EQ(Value("SELECT to_char(vle_result, 'YYYY-MM-DD HH24:MI:SS') FROM PKG_GLOBALS_GETDataStart(NULL, NULL)").toString(),
              QStringLiteral("2024-05-06 13:45:10"));

    // the package's own procedure sets them through the same settings
    Conn->ExecSQL(QStringLiteral("SELECT PKG_GLOBALS_SetPerioada(2025, 3)"));
    EXPECT_EQ(Value("SELECT vle_result FROM PKG_GLOBALS_GetAnLucru(NULL, NULL)").toString(), QStringLiteral("2025"));
    EXPECT_EQ(Value("SELECT to_char(vle_result, 'YYYY-MM-DD') FROM PKG_GLOBALS_DataStart(NULL, NULL)").toString(), QStringLiteral("2025-03-01"));
    EXPECT_THROW(Conn->ExecSQL(QStringLiteral("SELECT PKG_GLOBALS_SetPerioada(2025, 13)")), Exception);
    EXPECT_EQ(Value("SELECT vle_result FROM PKG_GLOBALS_GetLunaLucru(NULL, NULL)").toString(), QStringLiteral("3"));

    // a setting a transaction made and ended holds what the package's start gave it: its initial value
    Conn->StartTransaction();
    Conn->ExecSQL(QStringLiteral("SELECT set_config('PKG_GLOBALS.Cota_TVA', '24', true)"));
    EXPECT_EQ(Value("SELECT vle_result::text FROM PKG_GLOBALS_Cota_TVA(NULL, NULL)").toString(), QStringLiteral("24"));
    Conn->Commit();
    EXPECT_EQ(Value("SELECT current_setting('PKG_GLOBALS.Cota_TVA', true)").toString(), QStringLiteral("19.00"));
    EXPECT_EQ(Value("SELECT vle_result::text FROM PKG_GLOBALS_Cota_TVA(NULL, NULL)").toString(), QStringLiteral("19.00"));
}

}  // namespace

namespace {

// A package body's initialisation runs once in a session, before the first of its routines (the
// getters and setters of its variables among them) and before what they read: a second session runs
// it again, once.
TEST_F(PackageVariablesOnServer, InitialisationRunsOncePerSessionBeforeTheFirstRoutine)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running());
    Conn->ExecSQL(QStringLiteral("CREATE TABLE Porniri (n serial, nota varchar(20))"));
    TestConverter c;
    auto spec = listOf(QStringList{QStringLiteral("CREATE OR REPLACE PACKAGE PKG_PORNIRE IS"), QStringLiteral("  gPornire NUMBER := 0;"),
                                   QStringLiteral("  FUNCTION Porniri RETURN NUMBER;"), QStringLiteral("END PKG_PORNIRE;")});
    auto body = listOf(QStringList{QStringLiteral("CREATE OR REPLACE PACKAGE BODY PKG_PORNIRE IS"),
                                   QStringLiteral("  FUNCTION Porniri RETURN NUMBER IS BEGIN RETURN gPornire; END;"),
                                   QStringLiteral("BEGIN"),
                                   QStringLiteral("  INSERT INTO Porniri (nota) VALUES ('pornire');"),
                                   QStringLiteral("  SELECT COUNT(*) INTO gPornire FROM Porniri;"),
                                   QStringLiteral("END PKG_PORNIRE;")});
    ASSERT_TRUE(c.OraPackageToPGFunctions(QStringLiteral("PKG_PORNIRE"), QStringLiteral("MARTOR"), spec, body));
    Conn->ExecSQL(c.FPGOutput->Text());

    // the first call initialises, the second does not again
    EXPECT_EQ(Value("SELECT vle_result FROM PKG_PORNIRE_Porniri(NULL, NULL)").toString(), QStringLiteral("1"));
    EXPECT_EQ(Value("SELECT vle_result FROM PKG_PORNIRE_Porniri(NULL, NULL)").toString(), QStringLiteral("1"));
    EXPECT_EQ(Value("SELECT count(*) FROM Porniri").toString(), QStringLiteral("1"));

    // another session: once more, before its first read of the variable
    TFDConnection second;
    SetPgParams(second);
    second.Params()->SetValues(QStringLiteral("DataBase"), QStringLiteral("vl_oratopg"));
    second.Open();
    second.ExecSQL(QStringLiteral("SET search_path TO %1, public, oracle, pg_catalog").arg(Schema));
    TFDQuery read;
    read.SetConnection(&second);
    auto secondValue = [&](const QString &Sql) {
        read.Close();
        read.SetSQL(Sql);
        read.Open();
        return read.Fields()->Fields(0)->AsString();
    };
    EXPECT_EQ(secondValue(QStringLiteral("SELECT vle_result FROM PKG_PORNIRE_GETgPornire(NULL, NULL)")), QStringLiteral("2"));
    EXPECT_EQ(secondValue(QStringLiteral("SELECT vle_result FROM PKG_PORNIRE_Porniri(NULL, NULL)")), QStringLiteral("2"));
    read.Close();
    second.Close();
    EXPECT_EQ(Value("SELECT count(*) FROM Porniri").toString(), QStringLiteral("2"));
    EXPECT_EQ(Value("SELECT vle_result FROM PKG_PORNIRE_Porniri(NULL, NULL)").toString(), QStringLiteral("1"));
}

// ---- the harvest of an Oracle schema ---------------------------------------------------------------

const QString PackagesQuery = QStringLiteral(
    "select * from user_objects where upper(object_type) ='PACKAGE BODY' AND object_name not like '%xxLIST%' ORDER BY OBJECT_NAME");
const QString UnitsQuery =
    QStringLiteral("select * from user_objects where upper(object_type) ='FUNCTION' OR upper(object_type) ='PROCEDURE' ORDER BY OBJECT_NAME");
QString sourceQuery(const QString &Type, const QString &Name)
{
    return QStringLiteral("select TEXT from user_source where TYPE = '%1' AND upper(name) = '%2' ORDER BY LINE").arg(Type, Name);
}
QString unitQuery(const QString &Name)
{
    return QStringLiteral("select TEXT from user_source where (TYPE = 'FUNCTION' OR TYPE = 'PROCEDURE') AND upper(name) = '%1' ORDER BY LINE")
        .arg(Name);
}
QList<QList<QVariant>> rowsOf(const QStringList &Lines)
{
    QList<QList<QVariant>> rows;
    for (const QString &l : Lines)
        rows.append({l});
    return rows;
}

class Harvest : public WithParser {
protected:
    void SetUp() override
    {
        WithParser::SetUp();
        Script.Install(QStringLiteral("ORA"));
    }
    void Source(const QString &Type, const QString &Name, const QStringList &Lines)
    {
        Script.On(Type.isEmpty() ? unitQuery(Name) : sourceQuery(Type, Name)).Returns({"TEXT"}, rowsOf(Lines));
    }
    TFDScript Script;
};

TEST_F(Harvest, EveryPackageFunctionAndProcedureGoesThroughTheParser)
{
    Script.On(PackagesQuery).Returns({"OBJECT_NAME", "OBJECT_TYPE"}, {{"PKG_DOCUMENTE", "PACKAGE BODY"}, {"PKG_O'NEIL", "PACKAGE BODY"}});
    Source("PACKAGE", "PKG_DOCUMENTE", {"PACKAGE PKG_DOCUMENTE IS", "  gNrDocumente NUMBER;", "END;"});
    Source("PACKAGE BODY", "PKG_DOCUMENTE", fixtureLines(QStringLiteral("pkg_documente_body.sql")));
    // a quote in a name reaches the query doubled; its header has a fault
    Source("PACKAGE", "PKG_O''NEIL", {"PACKAGE PKG_O'NEIL IS v NUMBER END;"});
    Source("PACKAGE BODY", "PKG_O''NEIL", {"PACKAGE BODY PKG_O'NEIL IS BEGIN NULL; END;"});
    Script.On(UnitsQuery).Returns({"OBJECT_NAME", "OBJECT_TYPE"}, {{"FNC_GRESITA", "FUNCTION"}, {"FNC_ZILE_LUCRATOARE", "FUNCTION"}, {"PRC_RECALC_STOCURI", "PROCEDURE"}});
    Source({}, "FNC_GRESITA", fixtureLines(QStringLiteral("bad_unit.sql")));
    Source({}, "FNC_ZILE_LUCRATOARE", fixtureLines(QStringLiteral("fnc_zile_lucratoare.sql")));
    Source({}, "PRC_RECALC_STOCURI", fixtureLines(QStringLiteral("prc_recalc_stocuri.sql")));

    TestConverter c;
    c.DataBaseOra = QStringLiteral("VelmDB2");
    std::unique_ptr<TGauge> gauge(new TGauge(nullptr));
    c.aGauge = gauge.get();
    c.AddVariable(QStringLiteral("Stale"), QStringLiteral("NUMBER"));   // of no package harvested: gone before the first
    EXPECT_FALSE(c.GetInfoFunctiiVLE(QStringLiteral("MARTOR"), QStringLiteral("secret")));

    EXPECT_EQ(Harness.MessageBoxes, QStringList({QStringLiteral("Eroare Oracle_To_XML la conversie pachet PKG_O'NEIL"),
                                                 QStringLiteral("Eroare conversie in XML la packetul\r\rPKG_O'NEIL"),
                                                 QStringLiteral("Eroare conversie in XML la packetul\r\rFNC_GRESITA")}));
    // every package's header is read before any package is converted
    EXPECT_EQ(Script.Log(), QStringList({"CONNECT", PackagesQuery, sourceQuery("PACKAGE", "PKG_DOCUMENTE"), sourceQuery("PACKAGE", "PKG_O''NEIL"),
                                         sourceQuery("PACKAGE", "PKG_DOCUMENTE"), sourceQuery("PACKAGE BODY", "PKG_DOCUMENTE"), sourceQuery("PACKAGE", "PKG_O''NEIL"),
                                         sourceQuery("PACKAGE BODY", "PKG_O''NEIL"), UnitsQuery, unitQuery("FNC_GRESITA"),
                                         unitQuery("FNC_ZILE_LUCRATOARE"), unitQuery("PRC_RECALC_STOCURI")}));
    const auto params = Script.LastConnectParams();
    EXPECT_EQ(params.value(QStringLiteral("Database")), QStringLiteral("VelmDB2"));
    EXPECT_EQ(params.value(QStringLiteral("User_Name")), QStringLiteral("MARTOR"));
    EXPECT_EQ(c.SkemaOra, QStringLiteral("MARTOR"));
    EXPECT_EQ(c.SkemaOraMartor, QStringLiteral("MARTOR"));
    EXPECT_FALSE(c.inGetInfoFunctiiVLE);
    EXPECT_EQ(c.FPackageName, QString());
    EXPECT_EQ(c.FVarGlobale->RecordCount(), 0);
    // the functions of the harvested package's variable, none for the variable of no package
    EXPECT_TRUE(c.FPGOutput_Analiza->Text().contains(QLatin1String("CREATE OR REPLACE FUNCTION PKG_DOCUMENTE_SETgNrDocumente")));
    EXPECT_FALSE(c.FPGOutput_Analiza->Text().contains(QLatin1String("Stale")));
    // the converted units were recorded with what their headers say: the package's function that
    // the table lacked, and the procedure with its OUT parameter
    ASSERT_TRUE(c.FFunctii->FindKey({QStringLiteral("MARTOR"), QStringLiteral("PKG_DOCUMENTE"), QStringLiteral("NUMEFIRMA")}));
    EXPECT_EQ(c.FFunctii->FieldByName(QStringLiteral("OraParams"))->AsInteger(), 1);
    EXPECT_EQ(c.FFunctii->FieldByName(QStringLiteral("PGParams"))->AsInteger(), 2);
    EXPECT_EQ(c.FFunctii->FieldByName(QStringLiteral("TipObiect"))->AsString(), QStringLiteral("FUNCTION"));
    EXPECT_EQ(c.FFunctii->FieldByName(QStringLiteral("ExistaInOracle"))->AsInteger(), 1);
    ASSERT_TRUE(c.FFunctii->FindKey({QStringLiteral("MARTOR"), QString(), QStringLiteral("PRC_RECALC_STOCURI")}));
    EXPECT_EQ(c.FFunctii->FieldByName(QStringLiteral("PGParams"))->AsInteger(), 2);
    EXPECT_EQ(c.FFunctii->FieldByName(QStringLiteral("TipObiect"))->AsString(), QStringLiteral("PROCEDURE"));
    EXPECT_EQ(gauge->MaxValue(), 3);
    EXPECT_EQ(gauge->Progress(), 3);
    // the units were walked: the functions after the last package's
    const QString pg = c.FPGOutput->Text();
    const qsizetype package = pg.indexOf(QLatin1String("CREATE OR REPLACE FUNCTION PKG_DOCUMENTE_TotalDocumente"));
    const qsizetype function = pg.indexOf(QLatin1String("CREATE OR REPLACE FUNCTION FNC_ZILE_LUCRATOARE"));
    const qsizetype procedure = pg.indexOf(QLatin1String("CREATE OR REPLACE FUNCTION PRC_RECALC_STOCURI"));
    EXPECT_TRUE(package >= 0 && function > package && procedure > function) << pg.toStdString();
}

TEST_F(Harvest, AnErrorEndsItWithItsTextAndThePackageItStoppedAt)
{
    Script.On(QStringLiteral("CONNECT")).Fails(QStringLiteral("ORA-01017: invalid username/password\nlogon denied"), 1017);
    TestConverter c;
    EXPECT_FALSE(c.GetInfoFunctiiVLE(QStringLiteral("MARTOR"), QStringLiteral("wrong")));
    ASSERT_EQ(Harness.MessageBoxes.size(), 1);
    EXPECT_THAT(Harness.MessageBoxes[0].toStdString(), testing::StartsWith("\r\r"));
    EXPECT_THAT(Harness.MessageBoxes[0].toStdString(), testing::HasSubstr("invalid username/password\r\rlogon denied"));
    EXPECT_FALSE(c.inGetInfoFunctiiVLE);

    // a schema without package bodies converts only its units
    Harness.MessageBoxes.clear();
    Script.Uninstall();
    TFDScript fresh;
    fresh.Install(QStringLiteral("ORA"));
    fresh.On(PackagesQuery).Returns({"OBJECT_NAME"}, {});
    fresh.On(UnitsQuery).Returns({"OBJECT_NAME"}, {{"FNC_ZILE_LUCRATOARE"}});
    fresh.On(unitQuery("FNC_ZILE_LUCRATOARE")).Returns({"TEXT"}, rowsOf(fixtureLines(QStringLiteral("fnc_zile_lucratoare.sql"))));
    EXPECT_FALSE(c.GetInfoFunctiiVLE(QStringLiteral("MARTOR"), QStringLiteral("x")));
    EXPECT_TRUE(Harness.MessageBoxes.isEmpty());
    EXPECT_EQ(fresh.Log().size(), 4);
    EXPECT_TRUE(c.FPGOutput->Text().startsWith(QLatin1String("\r\n\r\nCREATE OR REPLACE FUNCTION FNC_ZILE_LUCRATOARE\r(VLE_Result INOUT numeric,")));
}

}  // namespace
