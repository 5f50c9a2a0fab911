#include "tests/common/units.h"

#include "core/VelmUnits.h"

namespace vltest {

namespace {

bool KeptOnceStarted(const TVelmUnit &U) { return std::string_view(U.Name) == "VelmImageSource"; }

}  // namespace

void TUnits::Start(std::string_view Last)
{
    const TVelmUnit &Top = VelmUnit(Last);
    for (const TVelmUnit &U : VelmUnits()) {
        if (!VelmUnitRunning(U)) {
            StartVelmUnit(U);
            if (!KeptOnceStarted(U))
                Started.push_back(&U);
        }
        if (&U == &Top)
            break;
    }
}

void TUnits::Stop()
{
    while (!Started.empty()) {
        StopVelmUnit(*Started.back());
        Started.pop_back();
    }
}

void StartProgramUnits()
{
    for (const char *Name : {"Forms", "VelmColors", "VelmButtons", "VelmActives", "VelmTabCtrl32", "VelmDBActives",
                             "VelmDBButtons", "VelmTitle", "VelmPanels", "VelmForms"})
        StartVelmUnit(VelmUnit(Name));
}

}  // namespace vltest
