// The Oracle load road against the scripted driver, with its exact transcript of commands; the
// structure-row load kind; the shared helpers (qualification, slash scripts, objects of a kind).
#include "installer/MartorLoad.h"

#include "platform/rtl/Exceptions.h"
#include "platform/db/FDPhysScript.h"
#include "core/VelmSQLConnection.h"
#include "forms/VelmProgres.h"
#include "tests/common/makezip.h"
#include "tests/installer/archives.h"
#include "tests/installer/installertest.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class OraLoadTest : public InstallerTest {
protected:
    void SetUp() override
    {
        InstallerTest::SetUp();
        Script.Install("Ora");
        Conn.Params()->SetText("DriverID=Ora\nDataBase=VelmDB2\nUser_Name=SYSTEM\nPassword=x");
        InstallConnection = &Conn;
    }
    void ScriptPackage(const QString &Schema, int Ok = 1) { ScriptOraPackage(Script, Schema, Ok); }
    QStringList Sent() const { return Script.Log().mid(1); }   // after CONNECT
    QString File(const QString &Name) const { return ReadTextFile(Unpacked() + '/' + Name); }
    QStringList InstallTranscript(bool Complete) const { return OraInstallTranscript(Unpacked(), Complete); }
    bool Install(int Answers)
    {
        InitProgress(nullptr, nullptr, nullptr, "Creare ZURIZORIV", false);
        ChooseFile(Archive("OraService.zip"));
        AnswerMessages(Answers);
        TMartorLoad L(0, ltInstall);
        L.IncarcaMartor();
        return L.m_OK;
    }
    TFDScript Script;
    TVelmSQLConnection Conn;
};

TEST_F(OraLoadTest, InstallSendsTheLoadRoadInOrder)
{
    ScriptPackage("ZURIZORIV");
    EXPECT_TRUE(Install(1));
    EXPECT_THAT(Messages, ElementsAre(ServiceConfirm));
    EXPECT_THAT(Sent(), ElementsAreArray(InstallTranscript(true)));
    EXPECT_THAT(H.MessageBoxes, IsEmpty());
    EXPECT_THAT(H.UnexpectedModal, IsEmpty());
}

TEST_F(OraLoadTest, IncompleteDataEndsWithAnErrorMessage)
{
    ScriptPackage("ZURIZORIV", 0);
    EXPECT_FALSE(Install(2));
    EXPECT_THAT(Messages, ElementsAre(ServiceConfirm, "Datele structurii ZURIZORIV nu au fost incarcate complet !!"));
    EXPECT_THAT(Sent(), ElementsAreArray(InstallTranscript(false)));
}

TEST_F(OraLoadTest, ServiceLoadRunsTheRoadInTheAdminSchemaWithoutItsInstallStep)
{
    ScriptPackage("ZURIZORIV");
    ChooseFile(Archive("OraService.zip"));
    AnswerMessages(1);
    TMartorLoad L(0, ltVerServ);
    L.IncarcaMartor();
    EXPECT_TRUE(L.m_OK);
    EXPECT_THAT(Sent(), ElementsAreArray(InstallTranscript(false)));
    EXPECT_THAT(H.MessageBoxes, ElementsAre("Fara InitProgress?"));
}

TEST_F(OraLoadTest, RoleIsSetBeforeTheArchiveIsChosen)
{
    ChooseFile({});
    TMartorLoad L(0, ltInstall);
    EXPECT_THAT(Sent(), ElementsAre("SET ROLE DBA"));
    L.IncarcaMartor();
    EXPECT_FALSE(L.m_OK);
    EXPECT_THAT(Sent(), ElementsAre("SET ROLE DBA"));
}

// The load package is optional on Oracle: without its two files the load calls the package the
// server holds.
TEST_F(OraLoadTest, ArchiveWithoutThePackageLoadsWithThePackageOnTheServer)
{
    ScriptPackage("ZURIZORIV");
    InitProgress(nullptr, nullptr, nullptr, "Creare ZURIZORIV", false);
    ChooseFile(Archive("OraService_nopackage.zip"));
    AnswerMessages(1);
    TMartorLoad L(0, ltInstall);
    L.IncarcaMartor();
    EXPECT_TRUE(L.m_OK);
    EXPECT_THAT(Sent(), ElementsAreArray(OraInstallTranscript(Unpacked(), true, false)));
}

// The archive's data list names a file it lacks: the load stops before its first statement, with
// the archive, the list, the row and the file named.
TEST_F(OraLoadTest, DataRowWithoutItsFileStopsTheLoadBeforeItsFirstStatement)
{
    ScriptPackage("ZURIZORIV");
    ChooseFile(Archive("OraService_nojudet.zip"));
    AnswerMessages(2);
    TMartorLoad L(0, ltInstall);
    L.IncarcaMartor();
    EXPECT_FALSE(L.m_OK);
    EXPECT_TRUE(L.m_Refused);
    EXPECT_THAT(Messages, ElementsAre(ServiceConfirm, "Arhiva OraService_nojudet.zip: fisierul Date/JUDET.xml, cerut de "
                                                      "randul \"JUDET\" din lista hash_date.xml, lipseste din arhiva !!"));
    EXPECT_THAT(Sent(), ElementsAre("SET ROLE DBA"));
}

// The names the server selects from the data list it loaded are checked too: one that climbs out
// of the unpack folder stops the load before any data of the list is read or sent.
TEST_F(OraLoadTest, DataListRowOutsideTheArchiveStopsTheLoadBeforeItsData)
{
    Script.OnPattern("DATE_OLDH").Returns({"NAME"}, {{"TARA"}, {"../../Outside"}, {"JUDET"}});
    ScriptPackage("ZURIZORIV");
    Put(Exe.path(), "Outside.xml", "<ROWSET><ROW><COD>OUTSIDE-MARK</COD></ROW></ROWSET>");
    EXPECT_FALSE(Install(2));
    EXPECT_THAT(Messages, ElementsAre(ServiceConfirm, "Arhiva OraService.zip: randul \"../../Outside\" din lista "
                                                      "hash_date.xml nu este numele unui fisier din arhiva !!"));
    const QStringList Road = InstallTranscript(false);
    const qsizetype Select = Road.indexOf(QRegularExpression("SELECT DN\\.NAME .*"));   // the whole text
    ASSERT_GT(Select, 0);
    EXPECT_THAT(Sent(), ElementsAreArray(Road.mid(0, Select + 1)));
}

// The same for a list of a TEXT layout, found before anything of the archive reaches the server:
// no script runs, neither the list's nor those of the lists before it.
TEST_F(OraLoadTest, ObjectListRowOutsideTheArchiveStopsTheLightCheckBeforeItsScripts)
{
    Script.On("SELECT VERSION FROM S.VERSION").Returns({"VERSION"}, {{5.12}});
    Put(Exe.path(), "Outside.sql", "DROP USER S CASCADE");
    const QString Zip = Exe.path() + "/MartorLight.zip";
    MakeZip(Zip, {{"___Info___.dat", "VERSIUNE: 5,12\r\nCOMPATIBIL: 5,12\r\nMOD: LIGHT\r\n"},
                  {"Types.txt", "T1\r\n"},
                  {"Types/T1.sql", "CREATE OR REPLACE TYPE T1 AS OBJECT (X NUMBER)"},
                  {"Views.txt", "V1\r\n../../Outside\r\n"},
                  {"Views/V1.sql", "CREATE OR REPLACE VIEW V1 AS SELECT 1 X FROM DUAL"}});
    InitProgress(nullptr, nullptr, nullptr, "Martor", false);
    ChooseFile(Zip);
    AnswerMessages(2);
    TMartorLoad L(0, ltVerLight);
    L.m_ListSkemas->Add("S");
    L.IncarcaMartor();
    EXPECT_FALSE(L.m_OK);
    EXPECT_THAT(Messages, ElementsAre("Versiune arhiva martor : 5,12 !. Continuati incarcarea?",
                                      "Arhiva MartorLight.zip: randul \"../../Outside\" din lista Views.txt nu este numele "
                                      "unui fisier din arhiva !!"));
    EXPECT_THAT(Sent(), ElementsAre("SET ROLE DBA"));
}

// ---- the structure-row load kind

const QString RowQuery = "SELECT CODSTRUCT, TIP, VERSIUNE, SKEMA, OBS, IMPLICIT, STARE FROM ZURIZORIV.STRUCT "
                         "WHERE CODSTRUCT = '7' ORDER BY CODSTRUCT DESC";
QString RowBlock(const QString &Set) { return "BEGIN \n  UPDATE ZURIZORIV.STRUCT SET " + Set + " WHERE CODSTRUCT = 7;  COMMIT; \nEND;"; }

class OraRowLoadTest : public OraLoadTest {
protected:
    void Row(int Stare, const QString &Skema = {})
    {
        Script.On(RowQuery).Returns({"CODSTRUCT", "TIP", "VERSIUNE", "SKEMA", "OBS", "IMPLICIT", "STARE"},
                                    {{7, 0, 0, Skema, "martor", 0, Stare}});
    }
};

TEST_F(OraRowLoadTest, BusyRowIsRefusedAndLeftAlone)
{
    Row(1);
    TMartorLoad L(7, ltLoad);
    EXPECT_FALSE(L.m_OK);
    EXPECT_THAT(Sent(), ElementsAre(RowQuery, "SET ROLE DBA"));
}

TEST_F(OraRowLoadTest, LoadStoppedBeforeTheEngineResetsTheRow)
{
    Row(0, "SRC$VLADM");
    ChooseFile({});
    TMartorLoad L(7, ltLoad);
    ASSERT_TRUE(L.m_OK);
    L.IncarcaMartor();
    EXPECT_FALSE(L.m_OK);
    EXPECT_THAT(Sent(), ElementsAre(RowQuery, RowBlock("STARE = 1"), "SET ROLE DBA", RowBlock("STARE = 0")));
}

TEST_F(OraRowLoadTest, FailedRoleCommandResetsTheRowItMarked)
{
    Row(0, "SRC$VLADM");
    Script.On("SET ROLE DBA").Fails("role not granted", 1924);
    EXPECT_THROW(TMartorLoad(7, ltLoad), EDatabaseError);
    EXPECT_THAT(Sent(), ElementsAre(RowQuery, RowBlock("STARE = 1"), "SET ROLE DBA", RowBlock("STARE = 0")));
}

TEST_F(OraRowLoadTest, NewSchemaIsCreatedForTheRowAndAFailedLoadMarksItFailed)
{
    Row(0);
    Script.On("SELECT Count(1) FROM all_users WHERE USERNAME = 'SRC$VLADM'").Returns({"N"}, {{1}});
    Script.On("SELECT Count(1) FROM all_users WHERE USERNAME = 'SRC$VLADM$1'").Returns({"N"}, {{0}});
    Script.On("BEGIN SRC$VLADM$1.INCARCARE_STRUCT.INCEPE_INCARCARE; END;").Fails("package body has errors", 4063);
    InitProgress(nullptr, nullptr, nullptr, "Martor", false);
    ChooseFile(Archive("OraService.zip"));
    AnswerMessages(1);
    TMartorLoad L(7, ltLoad);
    EXPECT_THROW(L.IncarcaMartor(), EDatabaseError);
    EXPECT_EQ(L.m_SkemaMartor, "SRC$VLADM$1");
    EXPECT_THAT(Sent(),
                ElementsAre(RowQuery, RowBlock("STARE = 1"), "SET ROLE DBA",
                            "SELECT Count(1) FROM all_users WHERE USERNAME = 'SRC$VLADM'",
                            "SELECT Count(1) FROM all_users WHERE USERNAME = 'SRC$VLADM$1'",
                            "CREATE USER SRC$VLADM$1 PROFILE \"DEFAULT\" IDENTIFIED BY \"1\" DEFAULT TABLESPACE VLDATA "
                            "TEMPORARY TABLESPACE VELMDB_TEMP ACCOUNT UNLOCK",
                            "GRANT VELMROLE_SYS TO SRC$VLADM$1", "GRANT UNLIMITED TABLESPACE TO SRC$VLADM$1",
                            "GRANT CREATE ANY TABLE, DROP ANY TABLE, ALTER ANY TABLE TO SRC$VLADM$1",
                            "BEGIN UPDATE ZURIZORIV.STRUCT SET VERSIUNE = -1, SKEMA = 'SRC$VLADM$1' WHERE CODSTRUCT = 7; END;",
                            File("INCARCARE_STRUCT.PLS").insert(26, "SRC$VLADM$1."),
                            File("INCARCARE_STRUCT.PLB").insert(31, "SRC$VLADM$1."),
                            "BEGIN SRC$VLADM$1.INCARCARE_STRUCT.INCEPE_INCARCARE; END;",
                            "BEGIN \n UPDATE ZURIZORIV.STRUCT \n SET \n  VERSIUNE = 0, \n  EXP_TIME = NULL, \n  IMP_TIME = NULL, \n"
                            "  STARE = 3 \n WHERE CODSTRUCT = 7; \n COMMIT; \nEND;"));
}

// ---- helpers

struct QualifyCase {
    const char *name;
    int kind;
    QString in, out;
};
void PrintTo(const QualifyCase &c, std::ostream *os) { *os << c.name; }

const QualifyCase kQualifyCases[] = {
    {"Table", 1, "CREATE TABLE T (X NUMBER)", "CREATE TABLE S.T (X NUMBER)"},
    {"TemporaryTable", 2, "CREATE GLOBAL TEMPORARY TABLE T (X NUMBER)", "CREATE GLOBAL TEMPORARY TABLE S.T (X NUMBER)"},
    {"ConstraintsEveryReferenceButLowerCase", 3,
     "ALTER TABLE A ADD CONSTRAINT F1 FOREIGN KEY (X) REFERENCES B (X) ADD CONSTRAINT F2 FOREIGN KEY (Y) REFERENCES C (Y) "
     "x references D",
     "ALTER TABLE S.A ADD CONSTRAINT F1 FOREIGN KEY (X) REFERENCES S.B (X) ADD CONSTRAINT F2 FOREIGN KEY (Y) REFERENCES S.C (Y) "
     "x references D"},
    {"Index", 4, "CREATE UNIQUE INDEX I ON T (X)", "CREATE UNIQUE INDEX S.I ON S.T (X)"},
    {"Sequence", 5, "CREATE SEQUENCE Q START WITH 1", "CREATE SEQUENCE S.Q START WITH 1"},
    {"Type", 6, "CREATE OR REPLACE TYPE T AS OBJECT", "CREATE OR REPLACE TYPE S.T AS OBJECT"},
    {"TypeBody", 7, "CREATE OR REPLACE TYPE BODY T AS", "CREATE OR REPLACE TYPE BODY S.T AS"},
    {"Package", 8, "CREATE OR REPLACE PACKAGE P AS", "CREATE OR REPLACE PACKAGE S.P AS"},
    {"Procedure", 9, "CREATE OR REPLACE PROCEDURE P IS", "CREATE OR REPLACE PROCEDURE S.P IS"},
    {"Function", 10, "CREATE OR REPLACE FUNCTION F RETURN", "CREATE OR REPLACE FUNCTION S.F RETURN"},
    {"PackageBody", 11, "CREATE OR REPLACE PACKAGE BODY P AS", "CREATE OR REPLACE PACKAGE BODY S.P AS"},
    {"View", 12, "CREATE OR REPLACE VIEW V AS", "CREATE OR REPLACE VIEW S.V AS"},
    {"MaterializedView", 13, "CREATE MATERIALIZED VIEW M AS", "CREATE MATERIALIZED VIEW S.M AS"},
    {"Trigger", 14, "CREATE OR REPLACE TRIGGER G BEFORE", "CREATE OR REPLACE TRIGGER S.G BEFORE"},
    {"DataUnchanged", 15, "CREATE TABLE T", "CREATE TABLE T"},
    {"EmptyText", 1, "", ""},
    {"KindOutOfRange", 16, "CREATE TABLE T", "CREATE TABLE T"},
};
class QualifyDdlTest : public ::testing::TestWithParam<QualifyCase> {};
TEST_P(QualifyDdlTest, QualifiesByKind)
{
    QString Text = GetParam().in;
    QualifyDdl(Text, "S", GetParam().kind);
    EXPECT_EQ(Text, GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(Installer, QualifyDdlTest, ::testing::ValuesIn(kQualifyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OraLoadTest, ExecScriptBySlashRunsEveryStatementAlsoTheLast)
{
    Conn.Open();
    const struct {
        QString script;
        QStringList sent;
    } cases[] = {
        {"A1\r\n/\r\nB1\r\n/\r\n", {"A1", "B1"}},
        {"A2\r\n/\r\nB2 without a slash line", {"A2", "B2 without a slash line"}},
        {"A3\r\n/\r\nB3\r\n/", {"A3", "B3"}},
        {"A4\r\n/\r\n  \r\n", {"A4"}},
    };
    for (const auto &c : cases) {
        Script.ClearLog();
        QString S = c.script;
        ExecScriptBySlash(S);
        EXPECT_THAT(Script.Log(), ElementsAreArray(c.sent)) << c.script.toStdString();
        EXPECT_TRUE(S.isEmpty());
    }
}

TEST_F(OraLoadTest, LoadObjectsOfKindSwallowsOnlyTheInvalidPackageError)
{
    const QString D = Exe.path() + "/TEXT";
    Put(D, "Views.txt", "V1\r\nV2\r\nV3\r\nMISSING\r\n");
    Put(D, "Views/V1.sql", "CREATE OR REPLACE VIEW V1 AS SELECT 1 X FROM DUAL");
    Put(D, "Views/V2.sql", "CREATE OR REPLACE VIEW V2 AS SELECT 2 X FROM DUAL");
    Put(D, "Views/V3.sql", "CREATE OR REPLACE VIEW V3 AS SELECT 3 X FROM DUAL");
    Put(D, "Sequences.txt", "Q\r\n");
    Put(D, "Sequences/Q.sql", "CREATE SEQUENCE Q1\r\n/\r\nCREATE SEQUENCE Q2");
    Script.On("CREATE OR REPLACE VIEW S.V1 AS SELECT 1 X FROM DUAL").Fails("object is in an invalid state", 6575);
    Script.On("CREATE OR REPLACE VIEW S.V3 AS SELECT 3 X FROM DUAL").Fails("table or view does not exist", 942);
    Conn.Open();
    Script.ClearLog();
    InitProgress(nullptr, nullptr, nullptr, "Martor", false);
    EXPECT_THROW(LoadObjectsOfKind(D + "/", "S", 12, false), EDatabaseError);
    LoadObjectsOfKind(D + "/", "S", 5, false);
    LoadObjectsOfKind(D + "/", "S", 6, false);   // no list: nothing
    EXPECT_THAT(Script.Log(), ElementsAre("CREATE OR REPLACE VIEW S.V1 AS SELECT 1 X FROM DUAL",
                                          "CREATE OR REPLACE VIEW S.V2 AS SELECT 2 X FROM DUAL",
                                          "CREATE OR REPLACE VIEW S.V3 AS SELECT 3 X FROM DUAL",
                                          "CREATE SEQUENCE S.Q1", "CREATE SEQUENCE S.Q2"));

    EXPECT_THROW(LoadObjectsOfKind(D + "/", "S", 7, true), EAbort);
    EXPECT_THAT(H.MessageBoxes, ElementsAre("Nu gasesc " + D + "/Type_Bodies.txt"));

    // a row that leaves the unpack folder stops the kind before its first script
    Put(D, "Triggers.txt", "TR1\r\n..\\Outside\r\n");
    Put(D, "Triggers/TR1.sql", "CREATE OR REPLACE TRIGGER TR1 BEFORE INSERT ON T FOR EACH ROW BEGIN NULL; END;");
    Script.ClearLog();
    try {
        LoadObjectsOfKind(D + "/", "S", 14, false);
        ADD_FAILURE() << "the list was loaded";
    } catch (const EArchiveList &E) {
        EXPECT_EQ(E.List, "Triggers.txt");
        EXPECT_EQ(E.Row, "..\\Outside");
        EXPECT_EQ(E.Message, "Arhiva " + D + ": randul \"..\\Outside\" din lista Triggers.txt nu este numele unui fisier din "
                             "arhiva !!");
    }
    EXPECT_THAT(Script.Log(), IsEmpty());
}

}  // namespace
