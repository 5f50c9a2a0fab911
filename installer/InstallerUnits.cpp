#include "core/VelmUnits.h"

#include "installer/FileUtils.h"
#include "installer/TexteService.h"
#include "core/VelmGlobals.h"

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

}  // namespace

std::span<const TVelmUnit> InstallerUnits()
{
    static const TVelmUnit Units[] = {
        {"InstallConstants", InitializeInstallConstants, FinalizeInstallConstants, 37},
        {"FileUtils", nullptr, FinalizeFileUtils, 38},
        {"TexteService", InitializeTexteService, FinalizeTexteService, 39},
    };
    return Units;
}
