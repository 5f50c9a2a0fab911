#include "installer/VLInstaller.h"

#include "platform/db/DBClasses.h"
#include "platform/rtl/Exceptions.h"
#include "installer/FileUtils.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/IniFiles.h"
#include "installer/LoginInstallFrm.h"
#include "installer/MainInstallFrm.h"
#include "core/OptiuniVizualizare.h"
#include "platform/rtl/SysUtils.h"
#include "core/Texte.h"
#include "core/Texte1.h"
#include "core/Texte2.h"
#include "core/Texte3.h"
#include "core/Texte4.h"
#include "core/Texte5.h"
#include "core/TexteCtrl32.h"
#include "installer/TexteService.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmDBCtrl32Global.h"
#include "core/VelmDBTables.h"
#include "core/VelmErrors.h"
#include "core/VelmPersistent.h"
#include "forms/VelmFileDialogs.h"
#include "core/VelmGlobals.h"
#include "core/VelmRights.h"
#include "forms/VelmMultiLangDlg.h"
#include "forms/VelmForms.h"
#include "forms/VelmTitle.h"
#include "forms/VelmTranslate.h"
#include "platform/vcl/Translations.h"
#include "oratopg/OraToPGTools.h"
#include "core/VelmVora32Global.h"
#include "core/uCustomStrings.h"
#include "controls/VelmActives.h"
#include "controls/VelmDBActives.h"
#include "controls/VelmTabCtrl32.h"
#include "controls/TouchMenu.h"
#include "controls/VelmAlphaKeys.h"
#include "controls/VelmButtons.h"
#include "controls/VelmDBAlphaKeys.h"
#include "controls/VelmColors.h"
#include "controls/VelmImageSource.h"
#include "dataviews/VelmDBButtons.h"
#include "dataviews/VelmDBDataSource.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBSearchBaseForm.h"
#include "toolforms/FindText.h"
#include "toolforms/PozaFrm.h"

#include <QtDebug>

namespace {

void InitializeInstallConstants()
{
    LoginUserName = QStringLiteral("QUELTPERIS");
    LoginPassword = LoginUserName;
}

void FinalizeInstallConstants()
{
    LoginUserName.clear();
    LoginPassword.clear();
}

struct TUnit {
    void (*Initialize)();   // either may be missing
    void (*Finalize)();
};

// The order in which the units start; they stop in the reverse order.
const TUnit Units[] = {
    {InitializeForms, FinalizeForms},
    {InitializeVelmColors, FinalizeVelmColors},
    {RegisterVelmButtons, nullptr},
    {InitializeVelmActives, nullptr},
    {InitializeVelmTabCtrl32, nullptr},
    {InitializeVelmDBActives, nullptr},
    {nullptr, FinalizeVelmAlphaKeys},
    {nullptr, FinalizeVelmDBAlphaKeys},
    {InitializeTouchMenu, FinalizeTouchMenu},
    {InitializeVelmDBGrids, nullptr},
    {InitializeVelmDBSearchBaseForm, nullptr},
    {InitializeVelmDBDataSource, nullptr},
    {RegisterVelmDBButtons, nullptr},
    {InitializeVelmImageSource, FinalizeVelmImageSource},
    {InitializeVelmMultiLangDlg, FinalizeVelmMultiLangDlg},
    {nullptr, FinalizeVelmFileDialogs},
    {InitializeTexteCtrl32, FinalizeTexteCtrl32},
    {RegisterDataClasses, nullptr},
    {InitializeTexte1, FinalizeTexte1},
    {InitializeVelmErrors, FinalizeVelmErrors},
    {InitializeVelmDBTables, FinalizeVelmDBTables},
    {VelmVora32GlobalInitialization, VelmVora32GlobalFinalization},
    {InitializeVelmCtrl32Global, FinalizeVelmCtrl32Global},
    {InitializeVelmDBCtrl32Global, FinalizeVelmDBCtrl32Global},
    {nullptr, FinalizeVelmRights},
    {InitializeTexte2, FinalizeTexte2},
    {InitializeTexte3, FinalizeTexte3},
    {InitializeTexte4, FinalizeTexte4},
    {InitializeTexte5, FinalizeTexte5},
    {InitializeVelmPersistent, FinalizeVelmPersistent},
    {InitializeVelmTranslate, FinalizeVelmTranslate},
    {InitializeVelmTitle, nullptr},
    {InitializeVelmPanels, nullptr},
    {InitializeVelmForms, FinalizeVelmForms},
    {InitializePozaFrm, nullptr},
    {nullptr, FinalizeFindText},
    {InitializeInstallConstants, FinalizeInstallConstants},
    {nullptr, FinalizeFileUtils},
    {InitializeTexteService, FinalizeTexteService},
    {InitializeOraToPGTools, nullptr},
};
int UnitsStarted = 0;

}  // namespace

bool ReadDBParams()
{
    TMemIniFile Ini(ExeFilePath(DBParamsFileName));
    IsPostgres = Ini.ReadString(QStringLiteral("DB"), QStringLiteral("POSTGRES"), QStringLiteral("0")) == u'1';
    if (!IsPostgres) {
        DatabaseName = Ini.ReadString(QStringLiteral("ORACLE"), QStringLiteral("OraDBName"), QStringLiteral("VelmDB2"));
        ServerName.clear();
        ServerAddress.clear();
        ServerPort.clear();
        return true;
    }
    const QString Section = QStringLiteral("POSTGRESQL");
    DatabaseName = Ini.ReadString(Section, QStringLiteral("DBName"), QStringLiteral("postgres"));
    ServerName = Ini.ReadString(Section, QStringLiteral("ServerName"), QStringLiteral("?"));
    ServerAddress = Ini.ReadString(Section, ServerName, QStringLiteral("?"));
    ServerPort.clear();
    if (ServerAddress == u'?')
        return false;
    const qsizetype P = ServerAddress.indexOf(u':');
    if (P >= 0) {
        ServerPort = ServerAddress.mid(P + 1);
        ServerAddress.truncate(P);
    }
    if (ServerPort.isEmpty())
        ServerPort = QStringLiteral("5432");
    return true;
}

void InitializeUnits()
{
    for (; UnitsStarted < int(std::size(Units)); ++UnitsStarted)
        if (Units[UnitsStarted].Initialize)
            Units[UnitsStarted].Initialize();
}

void FinalizeUnits()
{
    while (UnitsStarted > 0)
        if (const TUnit &U = Units[--UnitsStarted]; U.Finalize)
            U.Finalize();
}

int MainBlock()
{
    InteractiveMode = true;
    Application->CreateForm(Ml);
    TranslateTextHolder(Ml);
    Application->SetTitle(QStringLiteral("VLInstaller"));
    try {
        Application->Icon()->LoadFromFile(QStringLiteral(":/resources/images/VLInstaller.ico"));
    } catch (EInvalidGraphic &) {
        // no reader for icons here: the windows go without one
    }
    if (!ReadDBParams()) {
        VelmMessageDlg(QStringLiteral("Nu ai setat in sectiunea [POSTGRESQL] valoare pentru SERVER_ADDR !"),
                       Ml->mlEroare->Text(), mtError, {mbCancel}, mbCancel, 0);
        return ExitNoServerAddress;
    }
    FormatSettings.DateSeparator = u'.';
    FormatSettings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    FormatSettings.ThousandSeparator = u'.';
    FormatSettings.DecimalSeparator = u',';
    Application->Initialize();
    Application->SetHintPause(250);
    Application->SetShowHint(false);
    Application->SetHintColor(0x85DDFA);
    Application->SetShowHint(true);
    OptObj = new TOptObj;
    // The language is known from here on: the standard dialogs and the text modules speak it (the
    // translation of Ml above ran before it was read).
    LoadToolkitTranslations(CurrentLanguage);
    if (MultiLanguage)
        for (TComponent *Module : std::initializer_list<TComponent *>{MLCtrl32, Ml, Ml1, Ml2, Ml3, Ml4, Ml5, MLSERV})
            try {
                if (Module)
                    TranslateTextHolder(Module);
            } catch (const Exception &E) {
                // A language file that cannot be read leaves its module Romanian; the program goes on.
                VelmMessageDlg(E.Message, {}, mtError, {mbOK}, mbOK, 0);
            }
    CurrentModule = 0;
    Application->CreateForm(FrmMainInstall);
    FrmLoginInstall = New<TFrmLoginInstall>(Application);
    struct FreeLogin {
        ~FreeLogin()
        {
            if (FrmLoginInstall)
                FrmLoginInstall->Free();
            FrmLoginInstall = nullptr;
        }
    } Finally;
    ForceDirectories(ExeDir() + QStringLiteral("/Mesaje"));
    if (FrmLoginInstall->ShowModal() == mrOk) {
        Application->Run();
        delete OptObj;
        OptObj = nullptr;
    }
    return ExitOk;
}

int RunVLInstaller(const std::function<void()> &BeforeFinalization)
{
    int Code = ExitFailure;
    try {
        InitializeUnits();
        Code = MainBlock();
        if (BeforeFinalization)
            BeforeFinalization();
    } catch (const Exception &E) {
        qCritical().noquote() << E.ClassName() + QStringLiteral(": ") + E.Message;
    } catch (const std::exception &E) {
        qCritical() << E.what();
    }
    FinalizeUnits();
    UnloadToolkitTranslations();
    return Code;
}
