#include "installer/VLInstaller.h"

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
#include "core/VelmGlobals.h"
#include "core/VelmUnits.h"
#include "forms/VelmMultiLangDlg.h"
#include "forms/VelmTranslate.h"
#include "platform/vcl/Translations.h"
#include "core/uCustomStrings.h"

#include <QtDebug>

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

void InitializeUnits() { StartVelmUnits(); }

void FinalizeUnits() { StopVelmUnits(); }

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
        // the key read is the one ServerName names, whatever the message calls it
        VelmMessageDlg(QStringLiteral("Nu ai setat in sectiunea [POSTGRESQL] valoare pentru SERVER_ADDR !") + u'\r' +
                           Format(MLSERV->mlAdresaServeruluiSeCitesteDinCheiaNumitaDeServernameS->Text(), {ServerName}),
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
    if (FrmLoginInstall->ShowModal() != mrOk)
        return FrmLoginInstall->Refused ? ExitLoginRefused : ExitOk;
    Application->Run();
    delete OptObj;
    OptObj = nullptr;
    switch (FrmMainInstall->LastStart()) {
    case soFailed:
        return ExitStartFailed;
    case soCancelled:
        return ExitStartCancelled;
    default:
        return ExitOk;
    }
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
