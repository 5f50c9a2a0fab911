#include "controls/VelmActives.h"
#include "controls/VelmDBActives.h"
#include "controls/VelmTabCtrl32.h"
#include "controls/VelmButtons.h"
#include "controls/VelmColors.h"
#include "dataviews/VelmDBButtons.h"
#include "forms/VelmForms.h"
#include "forms/VelmPanels.h"
#include "forms/VelmTitle.h"
#include "tests/common/testmain.h"

// The system's test programs: the framework's controls and colour names stream in every program's
// forms, as at start-up.
static void InitializeFramework()
{
    InitializeVelmColors();
    RegisterVelmButtons();
    RegisterVelmDBButtons();
    InitializeVelmActives();
    InitializeVelmTabCtrl32();
    InitializeVelmDBActives();
    InitializeVelmTitle();
    InitializeVelmPanels();
    InitializeVelmForms();
}

int main(int argc, char **argv) { return vltest::RunTests(argc, argv, InitializeFramework); }
