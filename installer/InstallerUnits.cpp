#include "installer/InstallerUnits.h"

#include "controls/ControlsUnits.h"
#include "dataviews/DataViewsUnits.h"
#include "forms/FormsUnits.h"
#include "oratopg/OraToPGUnits.h"
#include "toolforms/ToolFormsUnits.h"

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

std::vector<TVelmUnit> VLInstallerUnits()
{
    return MergeVelmUnits({CoreUnits(), ControlsUnits(), FormsUnits(), DataViewsUnits(), ToolFormsUnits(),
                           OraToPGUnits(), InstallerUnits()});
}
