#pragma once
// Process-wide state and the INI helpers. Used on the GUI thread only. None of the pointers owns
// what it points to, except ConnectionPool (freed by its unit) and OptObj (freed by the main block).
#include <QString>

#include <memory>

// The carriage return the suite's SQL texts and messages break their lines with.
inline constexpr QChar CR = u'\r';

class TConnectionList;
class TFrmLoginInstall;
class TFrmMainInstall;
class TMemIniFile;
class TMl;
class TOptObj;
class TVelmProfiler;
class TVelmSQLConnection;

extern bool IsPostgres;                        // otherwise Oracle
extern bool InteractiveMode;                   // a user is present
extern TVelmSQLConnection *MainConnection;     // owned by the main window
extern const QString DBParamsFileName;         // "DBParams.ini"
extern QString DatabaseName;
extern QString ServerName;
extern QString ServerAddress;
extern QString ServerPort;
extern QString LoginUserName;
extern QString LoginPassword;
extern int CurrentModule;                      // module letter: 0 s, 2 x, 3 y, 4 z, 5 w, 6 q
extern TOptObj *OptObj;
extern TMl *Ml;
extern TFrmMainInstall *FrmMainInstall;
extern TFrmLoginInstall *FrmLoginInstall;
extern TConnectionList *ConnectionPool;
extern QString CurrentUserName;
extern QString CurrentLanguage;
extern QString ConfigFolder;                   // empty: layout files resolve against the current folder
extern QString DeveloperFolder;                // the developers' and testers' files ("Z:/PostGre/")
extern bool IsRestServer;
extern bool RecorderActive;
extern TVelmProfiler *Profiler;                // absent unless profiling is on
extern bool TestareMode;
// Off unless a host sets them: the developer's test mode, and the tester being QA.
extern bool PGTestMode;
extern bool PGTesterQA;
extern int EditDecimals;                       // decimals kept by number edits after a product or quotient
// The working period (month 1 to 12); 0 until an application sets them, which this one never does.
extern int WorkingYear;
extern int WorkingMonth;
extern QString NoticeFolder;                   // folder prefix of the data-aware memo's notice files; never set
extern bool TouchScreenMode;                  // touch-screen operation
extern bool GenerareMode;
extern bool AutoClosing;
extern bool MultiLanguage;
extern bool TranslationEditMode;
// While set, a right click on a framework control toggles its marking colour in the list of the
// form in hide mode (CallHiddenColor); the data-entry form switches it (forms/VelmDBEditForm.h).
extern bool HideModeActive;
// The screen's scale for the framework's pictures; the main window sets it, 1.0 in this program. The
// labels' load step compares it with 1.0.
extern double PpiScale;
// The folder through which the converter and the parser program exchange their files: on Linux the
// user's own folder that both programs compute alike (UserRuntimeFolder "OraToPGServer").
extern QString ParserExchangeFolder;
extern bool LargeFontOption;                  // never set here: a font of size 8 would become 9
extern bool NewDesignEnabled;                 // set and never changed: the action menus paint in the themes
// The running application of the suite (1, never changed here) and its module number (0 here).
extern int ApplicationId;
extern int ModuleNumber;
extern int CurrentGroupCode;                  // the user's group; 0 in this system
// Status controls of a main window; none is assigned in this system. The ActiveBoard hides them
// while a board is edited.
extern class TControl *StatusInfoControl;
extern class TControl *OptionStatusControl;
extern class TControl *ExtraStatusControl;

class TComponent;
// The recorder's view of a control: the name of its form (empty unless ScriptMemo is set) and the
// start of its script line, with its form's script alias (RecorderFormAlias).
QString RecorderFormName(const TComponent *Control);
QString RecorderExecuteFormPrefix(const TComponent *Control);
// A form that lets the recorder take its controls' lines only once it shows and has been activated
// (the framework's title forms): a control asks the form it stands on through this.
class IVelmRecordedForm {
public:
    virtual bool RecordsLines() const = 0;

protected:
    ~IVelmRecordedForm() = default;
};

// The executable's folder + FileName, whatever FileName holds; "" when anything fails.
QString ReadIniString(const QString &Section, const QString &Key, const QString &FileName);
// A FileName with a folder part ("\" or "/") is used as it stands, a bare one lies in the
// executable's folder. Default when the key is missing, "" when the file cannot be read.
QString ReadIniStringDef(const QString &Section, const QString &Key, const QString &Default,
                         const QString &FileName);
// Same path rule; written to disk at once; a failure leaves the disk as it was, silently.
void WriteIniString(const QString &Section, const QString &Key, const QString &Value, const QString &FileName);
// The executable's folder + BaseName + ".ini"; errors pass to the caller.
std::unique_ptr<TMemIniFile> OpenExeIniFile(const QString &BaseName);
