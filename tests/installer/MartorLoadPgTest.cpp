// The install load on the PostgreSQL test server with the sample archive: a fresh database of the
// test's own, the roles the install expects, and the structure the server holds afterwards.
#include "installer/MartorLoad.h"

#include "tests/db/pgfixture.h"
#include "platform/rtl/Classes.h"
#include "core/VelmSQLConnection.h"
#include "tests/installer/installertest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAreArray;

const QString Diacritics = QStringLiteral("ÎNVĂȚĂMÂNT ȘI ȘTIINȚĂ (învățământ și știință)");

// A database of the test's own on the test server, with the installer's roles (those this test
// creates are dropped again; roles are cluster-wide, hence the lock vl_pg_roles).
class PgInstallTest : public InstallerTest {
protected:
    void SetUp() override
    {
        InstallerTest::SetUp();
        if (!vltest::havePg())
            return;
        SetPgParams(Admin);
        Admin.Open();
        Database = QStringLiteral("vl_load_%1").arg(QCoreApplication::applicationPid());
        Admin.ExecSQL("DROP DATABASE IF EXISTS " + Database + " WITH (FORCE)");
        Admin.ExecSQL("CREATE DATABASE " + Database);
        for (const auto &[Role, Ddl] :
             {std::pair<QString, QString>{"zurizoriv", "CREATE USER zurizoriv WITH SUPERUSER INHERIT CREATEROLE NOCREATEDB "
                                                        "NOREPLICATION NOBYPASSRLS"},
              {"velmrole_sys", "CREATE ROLE velmrole_sys WITH SUPERUSER INHERIT CREATEROLE CREATEDB NOLOGIN "
                               "REPLICATION NOBYPASSRLS"}})
            if (Value(Admin, "SELECT count(*) FROM pg_roles WHERE rolname = '" + Role + "'") == "0") {
                Admin.ExecSQL(Ddl);
                Created << Role;
            }
        SetPgParams(Conn);
        Conn.Params()->SetValues("DataBase", Database);
        IsPostgres = true;
        InstallConnection = &Conn;
    }
    void TearDown() override
    {
        Conn.Close();
        if (Admin.Connected()) {
            Admin.ExecSQL("DROP DATABASE IF EXISTS " + Database + " WITH (FORCE)");
            for (auto It = Created.rbegin(); It != Created.rend(); ++It)
                Admin.ExecSQL("DROP ROLE " + *It);
        }
        InstallerTest::TearDown();
    }
    static QString Value(TFDConnection &C, const QString &SQL)
    {
        TFDQuery Q;
        Q.SetConnection(&C);
        Q.SetSQL(SQL);
        Q.Open();
        return Q.Fields()->Fields(0)->AsString();
    }
    QStringList Rows(const QString &SQL)
    {
        TFDQuery Q;
        Q.SetConnection(&Conn);
        Q.SetSQL(SQL);
        Q.Open();
        QStringList R;
        for (Q.First(); !Q.Eof(); Q.Next()) {
            QStringList Cells;
            for (int i = 0; i < Q.Fields()->Count(); ++i)
                Cells << Q.Fields()->Fields(i)->AsString();
            R << Cells.join('|');
        }
        return R;
    }
    // An install of PGService.zip, the version question answered Yes.
    bool Install()
    {
        ChooseFile(Archive("PGService.zip"));
        AnswerMessages(1);
        TMartorLoad L(0, ltInstall);
        L.IncarcaMartor();
        return L.m_OK;
    }
    void ExpectSampleStructure()
    {
        const QList<std::pair<QString, int>> Expected = {
            {"version", 1}, {"struct", 1}, {"tara", 8}, {"judet", 42}, {"valuta", 6}, {"curs_valutar", 3285},
            {"activitate", 7}, {"istoric_import", 0}, {"objects_ddl", 30}, {"public_ddl", 2}, {"date_hash", 7}};
        QStringList Tables;
        for (const auto &[Table, Count] : Expected) {
            Tables << Table;
            EXPECT_EQ(Value(Conn, "SELECT count(*) FROM zurizoriv." + Table), QString::number(Count)) << Table.toStdString();
        }
        EXPECT_THAT(Rows("SELECT tablename FROM pg_tables WHERE schemaname = 'zurizoriv'"),
                    UnorderedElementsAreArray(Tables));
        EXPECT_EQ(Value(Conn, "SELECT denumire FROM zurizoriv.activitate WHERE cod = '85'"), Diacritics);
        EXPECT_THAT(Rows("SELECT codstruct, tip, versiune::text, skema, obs, implicit, stare FROM zurizoriv.struct"),
                    ElementsAre("1|0|5.12|zurizoriv|Structura de administrare|1|0"));
        EXPECT_EQ(Value(Conn, "SELECT nspowner::regrole::text FROM pg_namespace WHERE nspname = 'zurizoriv'"), "zurizoriv");
        EXPECT_EQ(Value(Conn, "SELECT public.nvl(NULL::text, 'X') || (SELECT dummy FROM public.dual)"), "XX");
    }

    TFDConnection Admin;
    TVelmSQLConnection Conn;
    QString Database;
    QStringList Created;
};

TEST_F(PgInstallTest, FreshInstallOfTheSampleArchive)
{
    VL_REQUIRE_PG();
    QElapsedTimer Wall;
    Wall.start();
    const double Cpu0 = vltest::cpuSeconds();
    const bool OK = Install();
    const double Cpu = vltest::cpuSeconds() - Cpu0;
    const double Seconds = Wall.nsecsElapsed() / 1e9;
    ASSERT_TRUE(OK);
    // the program's own time is its processor time; the rest of the wall time it waited for the server
    std::cout << QStringLiteral("PGService.zip installed in %1 s, %2 s (%3 %) in the program\n")
                     .arg(Seconds, 0, 'f', 2).arg(Cpu, 0, 'f', 2).arg(100 * Cpu / Seconds, 0, 'f', 0).toStdString();
    RecordProperty("install_seconds", QString::number(Seconds, 'f', 3).toStdString());
    RecordProperty("program_seconds", QString::number(Cpu, 'f', 3).toStdString());

    EXPECT_THAT(Messages, ElementsAre("Versiune arhiva service : 5,12 !. Continuati incarcarea?"));
    EXPECT_THAT(H.UnexpectedModal, IsEmpty());
    ExpectSampleStructure();
    // the XML files stay in the unpack folder after the load; the header does not
    EXPECT_TRUE(QFileInfo::exists(Unpacked() + "/objects.xml"));
    EXPECT_FALSE(QFileInfo::exists(Unpacked() + "/___Info___.dat"));
}

TEST_F(PgInstallTest, InstallAfterAStartThatStoppedOnceTheSchemaExisted)
{
    VL_REQUIRE_PG();
    Conn.ExecSQL("CREATE SCHEMA zurizoriv AUTHORIZATION zurizoriv");
    ASSERT_TRUE(Install());
    ExpectSampleStructure();
}

TEST_F(PgInstallTest, ReadSchemaVersionAnswersOnlyForOneVersionRow)
{
    VL_REQUIRE_PG();
    Conn.ExecSQL("CREATE SCHEMA sv_none; CREATE SCHEMA sv_one; CREATE SCHEMA sv_two;"
                 "CREATE TABLE sv_one.version (version numeric); INSERT INTO sv_one.version VALUES (5.12);"
                 "CREATE TABLE sv_two.version (version numeric); INSERT INTO sv_two.version VALUES (1), (2);");
    AnswerMessages(2, mrOk);
    EXPECT_DOUBLE_EQ(ReadSchemaVersion("sv_one"), 5.12);
    EXPECT_DOUBLE_EQ(ReadSchemaVersion("sv_none"), -1);
    EXPECT_DOUBLE_EQ(ReadSchemaVersion("sv_two"), -1);
    EXPECT_THAT(Messages, ElementsAre("Atentie!!! Baza de date nu are versiune !!!",
                                      "Atentie!!! Baza de date are mai multe versiuni inregistrate !!!"));
}

}  // namespace
