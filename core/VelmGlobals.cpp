#include "core/VelmGlobals.h"

#include "core/VelmCtrl32Global.h"

#include "platform/os/RemoteWindow.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Forms.h"
#include "core/VelmHolder.h"

bool IsPostgres = false;
bool InteractiveMode = false;
TVelmSQLConnection *MainConnection = nullptr;
const QString DBParamsFileName = QStringLiteral("DBParams.ini");
QString DatabaseName = QStringLiteral("VELMDB2");
QString ServerName;
QString ServerAddress;
QString ServerPort;
QString LoginUserName = QStringLiteral("QUELTPERIS");
QString LoginPassword = QStringLiteral("QUELTPERIS");
int CurrentModule = 0;
TOptObj *OptObj = nullptr;
TMl *Ml = nullptr;
TFrmMainInstall *FrmMainInstall = nullptr;
TFrmLoginInstall *FrmLoginInstall = nullptr;
TConnectionList *ConnectionPool = nullptr;
QString CurrentUserName = QStringLiteral("?");
QString CurrentLanguage = QStringLiteral("RO");
QString ConfigFolder;
QString DeveloperFolder = QStringLiteral("Z:/PostGre/");
bool IsRestServer = false;
bool RecorderActive = false;
TVelmProfiler *Profiler = nullptr;
int EditDecimals = 2;
int WorkingYear = 0;
int WorkingMonth = 0;
QString NoticeFolder;
bool TestareMode = false;
bool PGTestMode = false;
bool PGTesterQA = false;
bool TouchScreenMode = false;
bool GenerareMode = false;
bool AutoClosing = false;
bool HideModeActive = false;
double PpiScale = 1.0;
bool MultiLanguage = false;
bool LargeFontOption = false;
bool NewDesignEnabled = true;
bool TranslationEditMode = false;
int ApplicationId = 1;
int ModuleNumber = 0;
int CurrentGroupCode = 0;
TControl *StatusInfoControl = nullptr;
TControl *OptionStatusControl = nullptr;
TControl *ExtraStatusControl = nullptr;
QString ParserExchangeFolder = UserRuntimeFolder(QStringLiteral("OraToPGServer"));

static QString IniPath(const QString &FileName)
{
    if (FileName.contains(u'\\') || FileName.contains(u'/'))
        return ToSlashes(FileName);
    return ExeFilePath(FileName);
}

QString ReadIniString(const QString &Section, const QString &Key, const QString &FileName)
{
    try {
        return TMemIniFile(ExeFilePath(FileName)).ReadString(Section, Key, QString());
    } catch (...) {
        return {};
    }
}

QString ReadIniStringDef(const QString &Section, const QString &Key, const QString &Default,
                         const QString &FileName)
{
    try {
        return TMemIniFile(IniPath(FileName)).ReadString(Section, Key, Default);
    } catch (...) {
        return {};
    }
}

void WriteIniString(const QString &Section, const QString &Key, const QString &Value, const QString &FileName)
{
    try {
        TMemIniFile Ini(IniPath(FileName));
        Ini.WriteString(Section, Key, Value);
        Ini.UpdateFile();
    } catch (...) {
    }
}

std::unique_ptr<TMemIniFile> OpenExeIniFile(const QString &BaseName)
{
    return std::make_unique<TMemIniFile>(ExeFilePath(BaseName + QStringLiteral(".ini")));
}

namespace {
const TCustomForm *RecorderForm(const TComponent *Control)
{
    if (!Control)
        return nullptr;
    if (auto *F = dynamic_cast<const TCustomForm *>(Control->Owner()))
        return F;
    auto *C = dynamic_cast<const TControl *>(Control);
    while (C && C->Parent())
        C = C->Parent();
    return dynamic_cast<const TCustomForm *>(C);
}
}  // namespace

QString RecorderFormName(const TComponent *Control)
{
    if (!ScriptMemo)
        return {};
    const TCustomForm *F = RecorderForm(Control);
    return F ? F->Name() : QString();
}

QString RecorderExecuteFormPrefix(const TComponent *Control)
{
    // the control right under a form (or the topmost one) gives the form's script alias
    auto *C = dynamic_cast<const TControl *>(Control);
    while (C && C->Parent() && !dynamic_cast<const TCustomForm *>(C->Parent()))
        C = C->Parent();
    return QStringLiteral("  ExecuteForm(") + RecorderFormAlias(C ? static_cast<const TComponent *>(C) : Control) +
           QStringLiteral(",'");
}
