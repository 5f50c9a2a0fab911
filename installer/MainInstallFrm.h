#pragma once
// The installer's main window unit: what the loader shares with it. The connection component is
// chosen and published when the main window is created.
#include <QString>

class TVelmSQLConnection;

extern TVelmSQLConnection *InstallConnection;   // the main window's, the same as MainConnection

// The admin schema and the system role as the engine spells them (IsPostgres at the call).
QString EngineAdminSchemaName();   // "zurizoriv" / "ZURIZORIV"
QString EngineSystemRoleName();    // "velmrole_sys" / "VELMROLE_SYS"

// The password a newly created schema user starts with; the suite's programs log in with it.
extern const QString InitialPassword;
