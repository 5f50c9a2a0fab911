#include "tests/common/units.h"

#include "core/VelmPersistent.h"
#include "core/VelmUnits.h"
#include "installer/InstallerUnits.h"

#include <algorithm>

namespace vltest {

namespace {

// The units every system test program runs from its start: the entries of the tiers above the core
// (before any other unit, as in the program), the application, and the classes and names the forms
// stream with.
constexpr const char *ProgramUnits[] = {"FormsEntries",  "DataViewsEntries", "ToolFormsEntries", "Forms",
                                        "VelmColors",    "VelmButtons",      "VelmActives",      "VelmTabCtrl32",
                                        "VelmDBActives", "VelmDBButtons",    "VelmTitle",        "VelmPanels",
                                        "VelmForms"};
// The test programs link the whole system and start from the program's own list.
void HandOverProgramList()
{
    if (VelmUnits().empty())
        SetVelmUnits(VLInstallerUnits());
}

bool KeptOnceStarted(const TVelmUnit &U) { return std::string_view(U.Name) == "VelmImageSource"; }

// The program's own units that stand above Rank in the list and run. The program starts a unit after
// everything below it and stops it before them; these are stopped around a guard's starts and stops
// and started again after, so that what they set up in a lower unit (the title bar's row in the
// translations' table) is there as in the program.
std::vector<const TVelmUnit *> ProgramUnitsAbove(int Rank)
{
    std::vector<const TVelmUnit *> Above;
    for (const TVelmUnit &U : VelmUnits())
        if (U.Rank > Rank && VelmUnitRunning(U) &&
            std::ranges::find(ProgramUnits, std::string_view(U.Name)) != std::end(ProgramUnits))
            Above.push_back(&U);
    return Above;
}

template <typename Change>
void AroundProgramUnitsAbove(int Rank, Change &&Do)
{
    const std::vector<const TVelmUnit *> Above = ProgramUnitsAbove(Rank);
    const auto Restart = [&] {
        for (const TVelmUnit *U : Above)
            StartVelmUnit(*U);
    };
    std::for_each(Above.rbegin(), Above.rend(), [](const TVelmUnit *U) { StopVelmUnit(*U); });
    try {
        Do();
    } catch (...) {
        Restart();   // the tests after this one still need them
        throw;
    }
    Restart();
}

}  // namespace

void TUnits::Start(std::string_view Last)
{
    HandOverProgramList();
    const TVelmUnit &Top = VelmUnit(Last);
    std::vector<const TVelmUnit *> Missing;
    for (const TVelmUnit &U : VelmUnits()) {
        if (!VelmUnitRunning(U))
            Missing.push_back(&U);
        if (&U == &Top)
            break;
    }
    if (Missing.empty())
        return;
    AroundProgramUnitsAbove(Missing.front()->Rank, [&] {
        for (const TVelmUnit *U : Missing) {
            if (std::string_view(U->Name) == "VelmPersistent")
                KeepStore.emplace();
            StartVelmUnit(*U);
            if (!KeptOnceStarted(*U))
                Started.push_back(U);
        }
    });
}

void TUnits::Stop()
{
    if (Started.empty())
        return;
    const int Lowest = (*std::ranges::min_element(Started, {}, &TVelmUnit::Rank))->Rank;
    AroundProgramUnitsAbove(Lowest, [&] {
        while (!Started.empty()) {
            StopVelmUnit(*Started.back());
            Started.pop_back();
        }
    });
    KeepStore.reset();
}

TKeepLayoutStore::TKeepLayoutStore()
    : FReader(TVelmPersistenceConfig::ReaderClass()), FWriter(TVelmPersistenceConfig::WriterClass())
{
}

TKeepLayoutStore::~TKeepLayoutStore()
{
    TVelmPersistenceConfig::SetReaderClass(FReader);
    TVelmPersistenceConfig::SetWriterClass(FWriter);
}

void StartProgramUnits()
{
    HandOverProgramList();
    for (const char *Name : ProgramUnits)
        StartVelmUnit(VelmUnit(Name));
}

}  // namespace vltest
