// The program's start: "DBParams.ini", the exits before the main window, the login's own checks
// and the user options. No database server is needed.
#include "tests/installer/e2etest.h"

#include "platform/rtl/IniFiles.h"
#include "controls/VelmButtons.h"
#include "core/TexteCtrl32.h"
#include "core/VelmCtrl32Global.h"
#include "core/uCustomStrings.h"
#include "forms/VelmMultiLangDlg.h"
#include "tests/common/multilang.h"

namespace {

struct DBParamsCase {
    const char *name;
    QByteArray ini;
    bool postgres;
    QString database, serverName, address, port;
};
void PrintTo(const DBParamsCase &c, std::ostream *os) { *os << c.name; }

const DBParamsCase kDBParamsCases[] = {
    {"NoFileIsOracle", "", false, "VelmDB2", "", "", ""},
    {"OracleNamed", "[DB]\nPOSTGRES=0\n[ORACLE]\nOraDBName=PROD\n", false, "PROD", "", "", ""},
    {"LeadingZeroIsOracle", "[DB]\nPOSTGRES=01\n[POSTGRESQL]\nServerName=S\nS=h:1\n", false, "VelmDB2", "", "", ""},
    {"WordIsOracle", "[DB]\nPOSTGRES=yes\n", false, "VelmDB2", "", "", ""},
    {"HostAndPort", "[DB]\nPOSTGRES=1\n[POSTGRESQL]\nDBName=erp\nServerName=SRV\nSRV=db.local:5433\n", true, "erp",
     "SRV", "db.local", "5433"},
    {"HostOnly", "[DB]\nPOSTGRES=1\n[POSTGRESQL]\nServerName=SRV\nSRV=db.local\n", true, "postgres", "SRV",
     "db.local", "5432"},
    {"TrailingColon", "[DB]\nPOSTGRES=1\n[POSTGRESQL]\nServerName=SRV\nSRV=db.local:\n", true, "postgres", "SRV",
     "db.local", "5432"},
    {"TwoColons", "[DB]\nPOSTGRES=1\n[POSTGRESQL]\nServerName=SRV\nSRV=a:b:c\n", true, "postgres", "SRV", "a", "b:c"},
    {"EmptyAddress", "[DB]\nPOSTGRES=1\n[POSTGRESQL]\nServerName=SRV\nSRV=\n", true, "postgres", "SRV", "", "5432"},
    {"NoServerNameReadsQuestionKey", "[DB]\nPOSTGRES=1\n[POSTGRESQL]\n?=h:7\n", true, "postgres", "?", "h", "7"},
};

class DBParamsTest : public E2ETest, public ::testing::WithParamInterface<DBParamsCase> {};

TEST_P(DBParamsTest, SelectsEngineAndServer)
{
    const DBParamsCase &c = GetParam();
    if (!c.ini.isEmpty())
        WriteExeFile(QStringLiteral("DBParams.ini"), c.ini);
    ServerName = ServerAddress = ServerPort = QStringLiteral("stale");
    ASSERT_TRUE(ReadDBParams());
    EXPECT_EQ(IsPostgres, c.postgres);
    EXPECT_EQ(DatabaseName, c.database);
    EXPECT_EQ(ServerName, c.serverName);
    EXPECT_EQ(ServerAddress, c.address);
    EXPECT_EQ(ServerPort, c.port);
}

INSTANTIATE_TEST_SUITE_P(VLInstaller, DBParamsTest, ::testing::ValuesIn(kDBParamsCases),
                         [](const auto &info) { return std::string(info.param.name); });

using MainBlockTest = E2ETest;

TEST_F(MainBlockTest, MissingServerAddressEndsWithExitCodeOneBeforeAnyWindow)
{
    WriteExeFile(QStringLiteral("DBParams.ini"), "[DB]\nPOSTGRES=1\n[POSTGRESQL]\nServerName=SRV\n");
    AnswerMessages(1);
    EXPECT_EQ(MainBlock(), ExitNoServerAddress);
    EXPECT_THAT(Shown, ::testing::ElementsAre(TShownMessage{
                           mtError, "Nu ai setat in sectiunea [POSTGRESQL] valoare pentru SERVER_ADDR !#"
                                    "Adresa serverului se citeste din cheia numita de ServerName: SRV."}));
    EXPECT_EQ(FrmMainInstall, nullptr);
    EXPECT_EQ(FrmLoginInstall, nullptr);
    EXPECT_TRUE(H->UnexpectedModal.isEmpty()) << H->UnexpectedModal.join(u',').toStdString();
}

TEST_F(MainBlockTest, EscOnTheLoginEndsWithoutMainWindowAndKeepsTheLanguageFile)
{
    bool MainShown = false;
    H->OnModal([&](TCustomForm *F) {
        auto *L = dynamic_cast<TFrmLoginInstall *>(F);
        ASSERT_NE(L, nullptr);
        EXPECT_EQ(L->oUsers->Text(), QStringLiteral("SYSTEM"));   // Oracle: no "DBParams.ini"
        EXPECT_TRUE(L->oPassw->Text().isEmpty());
        EXPECT_TRUE(L->iOra->Visible());
        EXPECT_FALSE(L->iPG->Visible());
        MainShown = FrmMainInstall->Visible();
        TTestHarness::PressKey(L->oPassw, VK_ESCAPE);
    });
    EXPECT_EQ(MainBlock(), ExitOk);
    EXPECT_FALSE(MainShown);
    EXPECT_FALSE(FrmMainInstall->Visible());
    EXPECT_EQ(FrmLoginInstall, nullptr);
    EXPECT_EQ(InstallConnection, FrmMainInstall->OraInstConn);
    EXPECT_TRUE(DirectoryExists(Exe.filePath(QStringLiteral("Mesaje"))));
    EXPECT_FALSE(ExeFileExists(QStringLiteral("Defaults.Ini")));
    EXPECT_TRUE(FrmMainInstall->PchkConfigDB->Visible());
}

// The language read at start-up reaches the text modules and the dialogs before the first window;
// a language file that cannot be read is reported and leaves its module Romanian.
TEST_F(MainBlockTest, TextModulesFollowTheLanguageReadAtStartUp)
{
    WriteExeFile(QStringLiteral("Defaults.Ini"), "[VLE]\nLANG=EN\n");
    vltest::MakeMultilang(Exe.path());
    QStringList Seen;
    H->OnModal([&](TCustomForm *F) {
        Seen << MLCtrl32->mlOk->Text() << BtnInfoTable[mkOK].Caption << DialogTitles[mtWarning];
        F->SetModalResult(mrCancel);
    });
    EXPECT_EQ(MainBlock(), ExitOk);
    EXPECT_EQ(Seen, QStringList({"&OK", "&OK", "Warning !"}));
}

TEST_F(MainBlockTest, UnreadableLanguageFileLeavesItsModuleRomanian)
{
    WriteExeFile(QStringLiteral("Defaults.Ini"), "[VLE]\nLANG=EN\n");
    vltest::MakeMultilang(Exe.path());
    WriteExeFile(QStringLiteral("Multilang/EN/MLCtrl32.FDS"), "damaged");
    AnswerMessages(1);
    QString Ok;
    H->OnModal([&](TCustomForm *F) {
        Ok = MLCtrl32->mlOk->Text();
        F->SetModalResult(mrCancel);
    });
    EXPECT_EQ(MainBlock(), ExitOk);
    EXPECT_EQ(Ok, "O&K");
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].Text.contains("MLCtrl32.FDS")) << Shown[0].Text.toStdString();
}

// The login's words and its close mark are drawn on its picture: each stands where its control is.
TEST_F(MainBlockTest, LoginPictureShowsItsWordsWhereTheControlsAre)
{
    H->OnModal([](TCustomForm *F) {
        auto *L = static_cast<TFrmLoginInstall *>(F);
        EXPECT_EQ(QSize(L->ClientWidth(), L->ClientHeight()), QSize(600, 370));
        EXPECT_EQ(QSize(L->iOra->Picture()->Width(), L->iOra->Picture()->Height()), QSize(L->iOra->Width(), 32));
        const QImage Shot = TTestHarness::Grab(L);
        auto Drawn = [&Shot](const QRect &R, auto Ink) {
            for (int Y = R.top(); Y <= R.bottom(); ++Y)
                for (int X = R.left(); X <= R.right(); ++X)
                    if (Ink(QColor(Shot.pixel(X, Y))))
                        return true;
            return false;
        };
        auto Light = [](const QColor &C) { return C.lightness() > 190; };
        auto Link = [](const QColor &C) { return C.blue() > 180 && C.red() < 160; };
        auto Bounds = [](TControl *C) { return QRect(C->Left(), C->Top(), C->Width(), C->Height()); };
        EXPECT_TRUE(Drawn(Bounds(L->oCancel), Light)) << "the close mark";
        EXPECT_TRUE(Drawn(Bounds(L->vle_link1), Link)) << "the site link";
        for (TControl *Edit : {static_cast<TControl *>(L->oUsers), static_cast<TControl *>(L->oPassw)})
            EXPECT_TRUE(Drawn(QRect(0, Edit->Top(), Edit->Left() - 4, Edit->Height()), Light)) << "the edit's name";
        // the OK button shows its own glyph, a blue "go on" arrow, on the button's colour
        auto Blue = [](const QColor &C) { return C.blue() > 150 && C.red() < 120; };
        EXPECT_TRUE(Drawn(Bounds(L->oOk), Blue)) << "the OK glyph";
        EXPECT_TRUE(TTestHarness::SaveToPng(L, vltest::outputDir(QStringLiteral("controls")) + "/login.png"));
        L->SetModalResult(mrCancel);
    });
    EXPECT_EQ(MainBlock(), ExitOk);
}

// A login that cannot reach a session ends the program after its message, with an exit code a
// script can tell from an operator's Esc.
struct RefusedLoginCase {
    const char *name;
    QByteArray ini;
    QString user, serverText;
};
void PrintTo(const RefusedLoginCase &c, std::ostream *os) { *os << c.name; }

class RefusedLoginTest : public E2ETest, public ::testing::WithParamInterface<RefusedLoginCase> {};

TEST_P(RefusedLoginTest, EndsTheProgramWithItsExitCodeAfterTheMessage)
{
    const RefusedLoginCase &c = GetParam();
    if (!c.ini.isEmpty())
        WriteExeFile(QStringLiteral("DBParams.ini"), c.ini);
    Login(c.user, QStringLiteral("secret"));
    AnswerMessages(1);
    EXPECT_EQ(MainBlock(), ExitLoginRefused);
    EXPECT_FALSE(FrmMainInstall->Visible());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Kind, mtError);
    EXPECT_THAT(Shown[0].Text.toStdString(), ::testing::StartsWith("Conexiune refuzata !!! \n#[FireDAC][Phys]"));
    EXPECT_THAT(Shown[0].Text.toStdString(), ::testing::HasSubstr(c.serverText.toStdString()));
    EXPECT_THAT(Shown[0].Text.toStdString(), ::testing::Not(::testing::HasSubstr("secret")));
}

const RefusedLoginCase kRefusedLogins[] = {
    {"OracleWithoutItsClient", "", "SYSTEM", "Cannot load the Oracle client library"},
    // nothing listens on a privileged port of this machine
    {"UnreachableServer", "[DB]\nPOSTGRES=1\n[POSTGRESQL]\nServerName=SRV\nSRV=127.0.0.1:1\n", "postgres",
     "Connection refused"},
};
INSTANTIATE_TEST_SUITE_P(VLInstaller, RefusedLoginTest, ::testing::ValuesIn(kRefusedLogins),
                         [](const auto &info) { return std::string(info.param.name); });

struct EmptyFieldCase {
    const char *name;
    QString user, password, message;
};
void PrintTo(const EmptyFieldCase &c, std::ostream *os) { *os << c.name; }

class LoginEmptyFieldTest : public E2ETest, public ::testing::WithParamInterface<EmptyFieldCase> {};

TEST_P(LoginEmptyFieldTest, SaysWhatIsMissingAndStaysOpen)
{
    const EmptyFieldCase &c = GetParam();
    bool StillOpen = false;
    H->OnModal([&](TCustomForm *F) {
        auto *L = static_cast<TFrmLoginInstall *>(F);
        L->oUsers->SetText(c.user);
        L->oPassw->SetText(c.password);
        TTestHarness::Click(L->oOk);                    // the button's own modal result is taken back
        TTestHarness::PressKey(L->oPassw, VK_RETURN);   // Enter runs the same checks
        StillOpen = L->ModalResult() == mrNone;
        L->SetModalResult(mrCancel);
    });
    AnswerMessages(2);
    EXPECT_EQ(MainBlock(), ExitOk);
    EXPECT_TRUE(StillOpen);
    EXPECT_THAT(Shown, ::testing::ElementsAre(TShownMessage{mtError, c.message}, TShownMessage{mtError, c.message}));
    EXPECT_EQ(LoginUserName, c.user);
}

const EmptyFieldCase kEmptyFieldCases[] = {
    {"User", "", "secret", "Introduceti utilizator !!"},
    {"Password", "postgres", "", "Introduceti parola !!"},
    {"Both", "", "", "Introduceti utilizator !!"},
};
INSTANTIATE_TEST_SUITE_P(VLInstaller, LoginEmptyFieldTest, ::testing::ValuesIn(kEmptyFieldCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- user options ------------------------------------------------------------------------------

using OptObjTest = E2ETest;

QString Lang(const QString &Dir)
{
    return TMemIniFile(Dir + QStringLiteral("/Defaults.Ini")).ReadString("VLE", "LANG", "<none>");
}

TEST_F(OptObjTest, LowerCaseRomanianIsRomanianAndIsWrittenBack)
{
    WriteExeFile(QStringLiteral("Defaults.Ini"), "[VLE]\nLANG=ro\n");
    auto *O = new TOptObj;
    EXPECT_EQ(CurrentLanguage, QStringLiteral("RO"));
    EXPECT_FALSE(MultiLanguage);
    EXPECT_FALSE(TranslationEditMode);
    delete O;
    EXPECT_EQ(Lang(Exe.path()), QStringLiteral("RO"));
}

TEST_F(OptObjTest, OtherLanguageSwitchesTranslationOnAndEditModeOnlyWithTheMarkerFile)
{
    WriteExeFile(QStringLiteral("Defaults.Ini"), "[VLE]\nLANG=en\n");
    delete new TOptObj;
    EXPECT_EQ(CurrentLanguage, QStringLiteral("EN"));
    EXPECT_TRUE(MultiLanguage);
    EXPECT_FALSE(TranslationEditMode);
    EXPECT_EQ(Lang(Exe.path()), QStringLiteral("EN"));

    WriteExeFile(QStringLiteral("Traducere.dat"), "");
    delete new TOptObj;
    EXPECT_TRUE(TranslationEditMode);
    MultiLanguage = TranslationEditMode = false;
    CurrentLanguage = QStringLiteral("RO");
}

TEST_F(OptObjTest, MissingLanguageFileGivesRomanian)
{
    CurrentLanguage = QStringLiteral("XX");
    delete new TOptObj;
    EXPECT_EQ(CurrentLanguage, QStringLiteral("RO"));
    EXPECT_EQ(Lang(Exe.path()), QStringLiteral("RO"));
}

TEST_F(OptObjTest, DefaultsOfAMissingSection)
{
    TOptObj O;
    O.Initializare(QStringLiteral("ion"), QStringLiteral(".s"));
    ASSERT_TRUE(O.InitializareOk);
    EXPECT_EQ(O.BtnSenderTags[0], -1);
    EXPECT_EQ(O.BtnSenderTags[20], -1);
    EXPECT_EQ(O.GrafColor[14], 0);
    EXPECT_TRUE(O.UsersOn);
    EXPECT_TRUE(O.Shadows);
    EXPECT_EQ(O.CopilasiGest, 4);
    EXPECT_EQ(O.TipFiltruLista, 1);
    EXPECT_EQ(O.CodCasaMarcat, -1);
    EXPECT_EQ(O.vectRecentActionD[10], QStringLiteral("?"));
    EXPECT_EQ(MsgHolderW, 600);
    EXPECT_EQ(MsgHolderL, (Screen->Width() - 600) / 2);
    EXPECT_EQ(MsgHolderT, Screen->Height() - 200);   // not halved
    EXPECT_EQ(TimeFrmT, (Screen->Height() - 300) / 2);
}

TEST_F(OptObjTest, ShadowsAreOffInModulesTwoAndThree)
{
    WriteExeFile(QStringLiteral("VLOption.ini"), "[ion.x]\nShadows=1\n");
    CurrentModule = 2;
    TOptObj O;
    O.Initializare(QStringLiteral("ion"), QStringLiteral(".x"));
    CurrentModule = 0;
    EXPECT_FALSE(O.Shadows);
}

TEST_F(OptObjTest, SalvareWritesNothingBeforeInitializareAndThenTheSectionOfItsExtension)
{
    TOptObj O;
    O.Salvare(QStringLiteral("ion"), QStringLiteral(".s"));
    EXPECT_FALSE(ExeFileExists(QStringLiteral("VLOption.ini")));

    WriteExeFile(QStringLiteral("VLOption.ini"), "[ion.s]\nLastModule=3\nActionDate4=Facturi\n");
    O.Initializare(QStringLiteral("ion"), QStringLiteral(".s"));
    EXPECT_EQ(O.LastModule, 3);
    O.LastModule = 5;
    O.AutoDash = true;
    O.Salvare(QStringLiteral("ion"), QStringLiteral(".other"));
    TMemIniFile Ini(Exe.filePath(QStringLiteral("VLOption.ini")));
    EXPECT_EQ(Ini.ReadInteger("ion.s", "LastModule", 0), 5);
    EXPECT_EQ(Ini.ReadInteger("ion.s", "DateSauListe", 0), 1);
    EXPECT_EQ(Ini.ReadString("ion.s", "ActionDate4", ""), QStringLiteral("Facturi"));
    EXPECT_FALSE(Ini.SectionExists("ion.other"));
    QStringList Keys;
    TStringList K;
    Ini.ReadSection("ion.s", K);
    for (int i = 0; i < K.Count(); ++i)
        Keys << K[i];
    ASSERT_GE(Keys.size(), 40);
    EXPECT_EQ(Keys.mid(0, 8), QStringList({"LastModule", "ActionDate4", "ListaTag1", "ListaTag2", "ListaTag3",
                                           "ListaTag4", "ListaTag5", "ListaTag6"}));
    EXPECT_EQ(Keys.indexOf("GrafColor1"), Keys.indexOf("ListaTag7") + 1);
    EXPECT_EQ(Keys.indexOf("ListaTag8"), Keys.indexOf("GrafColor15") + 1);
}

TEST_F(OptObjTest, UnwritableOptionsFileWarns)
{
    // readable but not writable, even by root: a folder in its place is refused already when read
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/version"), Exe.path() + QStringLiteral("/VLOption.ini")));
    InteractiveMode = true;
    AnswerMessages(1);
    TOptObj O;
    O.Initializare(QStringLiteral("ion"), QStringLiteral(".s"));
    ASSERT_TRUE(O.InitializareOk);
    O.Salvare(QStringLiteral("ion"), QStringLiteral(".s"));
    EXPECT_THAT(Shown, ::testing::ElementsAre(TShownMessage{mtWarning, "Eroare la salvare optiuni"}));
}

}  // namespace
