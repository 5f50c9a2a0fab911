#pragma once
// The installer's main window: the connection for the configured engine, the server information
// and the "Start" command that prepares the server for the suite. GUI thread only.
#include "platform/vcl/Forms.h"

#include <QString>

class TButton;
class TCheckBox;
class TImage;
class TLabel;
class TPanel;
class TVelmSQLConnection;

class TFrmMainInstall : public TForm {
    VL_CLASS(TFrmMainInstall)
    // Makes the two connection components; the resource gives the rest.
    explicit TFrmMainInstall(TComponent *AOwner);

    TVelmSQLConnection *OraInstConn = nullptr;
    TLabel *VelmFmtLabel2 = nullptr;
    TButton *oBtnInstall = nullptr;
    TCheckBox *chkBigFile = nullptr;
    TCheckBox *chkUnlimitedLifePass = nullptr;
    TCheckBox *chkUnlimitedLogon = nullptr;
    TPanel *PchkConfigDB = nullptr;
    TPanel *PInfo = nullptr;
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

private:
    bool CreateTablespaces(bool BigFile);
    void CreateTablespace(const QString &Name, bool Temporary, bool BigFile);
    bool TablespaceExists(const QString &Name);
    void ReadDataFilePath();
    bool VerifAdminSkema();
    void CreateUsersAndRoles(const QString &Name, bool IsRole);
};

extern TVelmSQLConnection *InstallConnection;   // the main window's, the same as MainConnection

// The admin schema and the system role as the engine spells them (IsPostgres at the call).
QString EngineAdminSchemaName();   // "zurizoriv" / "ZURIZORIV"
QString EngineSystemRoleName();    // "velmrole_sys" / "VELMROLE_SYS"

// The password a newly created schema user starts with; the suite's programs log in with it.
extern const QString InitialPassword;
// The application user's fixed password, as the suite's programs expect it.
extern const QString AppUserPassword;
