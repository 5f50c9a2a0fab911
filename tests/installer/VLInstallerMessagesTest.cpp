// The long texts that servers and the system give the operator, each shown whole in its message box:
// the server's own for a refused password and a missing database, the system's own for a damaged
// archive and a missing Oracle client. Each box is checked as it shows (AnswerMessages) and shot
// under build/test-output/installer.
#include "tests/installer/e2epgtest.h"

namespace {

using ::testing::HasSubstr;

struct LongMessageCase {
    const char *name;
    const char *dbParams;   // "%1" the test's database, "%2" and "%3" the server's address and port
    bool rightPassword;
    const char *archive;    // chosen at "Start" after a good login; none: the login fails
    std::vector<const char *> says;   // what the last message holds
};
void PrintTo(const LongMessageCase &c, std::ostream *os) { *os << c.name; }

const char *const kPg = "[DB]\nPOSTGRES=1\n[POSTGRESQL]\nDBName=%1\nServerName=TESTSRV\nTESTSRV=%2:%3\n";

const LongMessageCase kLongMessages[] = {
    {"RefusedPassword", kPg, false, nullptr,
     {"Conexiune refuzata !!!", "FATAL:  password authentication failed for user \"postgres\""}},
    {"MissingDatabase", "[DB]\nPOSTGRES=1\n[POSTGRESQL]\nDBName=%1_missing\nServerName=TESTSRV\nTESTSRV=%2:%3\n", true,
     nullptr, {"Conexiune refuzata !!!", "FATAL:  database \"vl_e2e_install_missing\" does not exist"}},
    {"DamagedArchive", kPg, true, "PGService_damaged.zip",
     {"Nu pot dezarhiva PGService_damaged.zip !#", "Cannot extract \"objects.xml\" from"}},
    {"NoOracleClient", "[DB]\nPOSTGRES=0\n", true, nullptr,
     {"Conexiune refuzata !!!", "Cannot load the Oracle client library [libclntsh.so]"}},
};

class LongMessagesTest : public E2EPgTest, public ::testing::WithParamInterface<LongMessageCase> {};

TEST_P(LongMessagesTest, ShowWholeInTheirBox)
{
    const LongMessageCase &c = GetParam();
    WriteExeFile(QStringLiteral("DBParams.ini"),
                 QString::fromLatin1(c.dbParams).arg(Db, Server.tcpHost, Server.tcpPort).toUtf8());
    if (c.archive) {
        RunInstaller(
            [&] {
                ChooseFile(FixtureArchive(QString::fromLatin1(c.archive)));
                AnswerMessages(2, mrYes, QString::fromLatin1(c.name));
                ClickStart();
            },
            ExitStartCancelled);
    } else {
        Login(Server.user, c.rightPassword ? Server.password : QStringLiteral("not the password"));
        AnswerMessages(1, mrOk, QString::fromLatin1(c.name));
        MainBlock();
        EXPECT_TRUE(H->UnexpectedModal.isEmpty()) << H->UnexpectedModal.join(u',').toStdString();
    }
    ASSERT_FALSE(Shown.empty());
    const std::string Last = Shown.back().Text.toStdString();
    for (const char *Part : c.says)
        EXPECT_THAT(Last, HasSubstr(Part));
    EXPECT_GT(Shown.back().Text.size(), 100) << "a text long enough to need more than one line";
}

INSTANTIATE_TEST_SUITE_P(VLInstaller, LongMessagesTest, ::testing::ValuesIn(kLongMessages),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
