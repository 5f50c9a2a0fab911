#pragma once
// The installer's main window: the connection for the configured engine, the server information
// and the "Start" command that prepares the server for the suite. GUI thread only.
#include "forms/VelmWindows.h"

#include <QString>
#include <QStringList>

class TVelmFmtLabel;
class TVelmTouchButton;
class TVelmActiveCheckBox;
class TImage;
class TLabel;
class TPanel;
class TVelmSQLConnection;

// How the last "Start" ended: finished, stopped with an error, or cancelled by the operator or
// refused (an archive refused, a database already configured) before it loaded anything.
enum TStartOutcome { soNone, soFinished, soFailed, soCancelled };

class TFrmMainInstall : public TVelmMainWnd {
    VL_CLASS(TFrmMainInstall)
    // Makes the two connection components; the resource gives the rest.
    explicit TFrmMainInstall(TComponent *AOwner);

    TVelmSQLConnection *OraInstConn = nullptr;
    TVelmFmtLabel *VelmFmtLabel2 = nullptr;
    TVelmTouchButton *oBtnInstall = nullptr;
    TVelmActiveCheckBox *chkBigFile = nullptr;
    TVelmActiveCheckBox *chkUnlimitedLifePass = nullptr;
    TVelmActiveCheckBox *chkUnlimitedLogon = nullptr;
    TPanel *PchkConfigDB = nullptr;
    TPanel *PInfo = nullptr;   // its own server panel, not one of the frame's bars
    TImage *Image2 = nullptr;
    TLabel *Label2 = nullptr;
    TLabel *Label3 = nullptr;
    TLabel *lHost = nullptr;
    TLabel *LSVersion = nullptr;
    TLabel *LDBName = nullptr;
    TLabel *Label4 = nullptr;
    TLabel *Label1 = nullptr;
    TLabel *lblConfigDB = nullptr;
    TVelmSQLConnection *PGInstConn = nullptr;
    QString g_DBPath;   // folder of the SYSTEM datafile on the Oracle server, with its trailing "\"

    void VelmMainWndCreate(TObject *Sender);
    void VelmDBEditFormShow(TObject *Sender);
    void oBtnInstallClick(TObject *Sender);
    void oBtnIesireClick(TObject *Sender);
    // Shows the server's host, version and database name.
    void AfterConnect();
    // soNone until the first Start; a Start that has not ended counts as failed.
    TStartOutcome LastStart() const { return FLastStart; }

private:
    // The steps of "Start" up to the end of the load; a failure of a step raises.
    void InstallRoad();
    bool CreateTablespaces(bool BigFile);
    void CreateTablespace(const QString &Name, bool Temporary, bool BigFile);
    bool TablespaceExists(const QString &Name);
    void ReadDataFilePath();
    bool VerifAdminSkema();
    // Whether the admin schema holds a finished install: its version row and the structure row
    // of its load in the final state.
    bool InstallFinished();
    // Empties the admin schema of what an install that stopped half-way left there; false, after
    // telling the operator, when objects of other schemas depend on it.
    bool RemoveInterruptedInstall();
    void CreateUsersAndRoles(const QString &Name, bool IsRole);
    // Tells the trace that the operator stopped the load and what this Start left behind.
    void TraceCancelled();

    QStringList FCreated;              // what this Start created on the server, in order
    QString FStepError;                // the tablespace step's failure, as the operator reads it
    bool FFinishInterrupted = false;   // the operator chose to remove an unfinished install
    TStartOutcome FLastStart = soNone;
};

extern TVelmSQLConnection *InstallConnection;   // the main window's, the same as MainConnection

// The step of the install road that runs now, named as its trace line names it; a failure of the
// road is reported with it.
extern QString InstallStep;
// Traces Line as the road's steps are traced and makes it the step that runs now.
void BeginInstallStep(const QString &Line);

// The admin schema and the system role as the engine spells them (IsPostgres at the call).
QString EngineAdminSchemaName();   // "zurizoriv" / "ZURIZORIV"
QString EngineSystemRoleName();    // "velmrole_sys" / "VELMROLE_SYS"

// The password a newly created schema user starts with; the suite's programs log in with it.
extern const QString InitialPassword;
// The application user's fixed password, as the suite's programs expect it.
extern const QString AppUserPassword;
