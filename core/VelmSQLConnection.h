#pragma once
// The system's database connection: a connection that knows the admin schema of the
// application's objects, brings a new session into the state the application expects on either
// engine, and sends literal commands with the placeholder and dialect rules.
#include "platform/db/FDComp.h"

#include <QString>

// The per-connection session record; copies copy every field.
struct TVariabileSesiune {
    int AnLucru = 0;
    int LunaLucru = 0;
    int AnInitial = 0;
    int LunaInitiala = 0;
    qint64 g_UserID = 0;
    qint64 g_Subunitate = 0;
    qint64 g_FirmaCurenta = 0;
    QString g_sUser;
    QString g_denSubunitate;
    QString g_DenFirmaPresc;   // the company's schema
    QString SysAdmin;
    QString SysAdresaEmail;
    QString SysNumeFirma;
    QString SysCodFiscal;
    QString SysNrRegCom;
    QString SysUserMail;
    QString SysContBanca;
    QString SysDenBanca;
    QString SysBanca;
    QString SysIDFirma;
    QString SysAdresa;
    QString SysOras;
    QString SysJudet;
    QString SysCapitalSocial;
    QString SysCodPostal;
    QString SysTelefon1;
    QString SysTelefon2;
    QString SysFax;
    QString caleSalvareLocala;
    QString ExtSalvareLocala;
};

class TVelmSQLConnection : public TFDConnection {
public:
    using TFDConnection::TFDConnection;

    QString Admin() const { return FAdmin; }
    void SetAdmin(const QString &Value) { FAdmin = Value; }
    bool Assigned() const { return FAssigned; }
    void SetAssigned(bool Value) { FAssigned = Value; }
    bool IsInPool() const { return FIsInPool; }
    void SetIsInPool(bool Value) { FIsInPool = Value; }

    bool SkipCreateTemps = false;    // the session set-up creates no temporary tables
    bool SkipGetDateSkema = false;   // GetDateSkema does nothing
    bool _Ora_Syntax = false;        // on PostgreSQL, ExecuteDirect sends the text unconverted
    TVariabileSesiune VS;

    // Opening with Admin set also initialises the session; when that fails the connection is
    // closed again and the failure raised.
    void SetConnected(bool Value) override;

    void InitVariabileSesiune();
    void SetSessionSetings();
    // On PostgreSQL: the query that answers a row when the server knows the session's locale.
    static QString LocaleQuery();
    void CreateTemps();
    void GetDateSkema();
    void CloneProperties(TVelmSQLConnection *Source);
    void CloneVariabileSesiune(const TVariabileSesiune &Source);

    // One command that returns no rows, with "<owner>" resolved and, unless SkipTranslation, the
    // dialect rules applied. Returns 0; failures are traced and raised.
    int ExecuteDirect(const QString &Command, bool SkipTranslation = false);

private:
    bool ServerHasSessionLocale();
    QString FAdmin;
    bool FAssigned = false;
    bool FIsInPool = false;
};

// The administrator a connection was opened for; empty for a connection of another kind.
QString AdminOf(const TFDConnection *Connection);

// The autonomous-transaction pragma taken out of a block (PostgreSQL has none): removes the
// pragma, a bare DECLARE in front of it and the block's first COMMIT. Returns false and leaves
// Command alone when there is no pragma; raises when the block lacks the ";" after the pragma
// or the COMMIT the conversion expects.
bool StripAutonomousTransaction(QString &Command);
