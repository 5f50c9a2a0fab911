#include "MainInstallFrm.h"

#include "VelmGlobals.h"
#include "VelmSQLRules.h"

TVelmSQLConnection *InstallConnection = nullptr;
const QString InitialPassword = QStringLiteral("1");

QString EngineAdminSchemaName() { return IsPostgres ? AdminSchemaName.toLower() : AdminSchemaName; }

QString EngineSystemRoleName()
{
    return IsPostgres ? QStringLiteral("velmrole_sys") : QStringLiteral("VELMROLE_SYS");
}
