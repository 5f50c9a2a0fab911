#include "core/VelmUnits.h"

#include <algorithm>
#include <stdexcept>
#include <string>

std::vector<TVelmUnit> MergeVelmUnits(std::initializer_list<std::span<const TVelmUnit>> Parts)
{
    std::vector<TVelmUnit> List;
    for (std::span<const TVelmUnit> Part : Parts)
        List.insert(List.end(), Part.begin(), Part.end());
    std::ranges::sort(List, {}, &TVelmUnit::Rank);
    const auto Twin = std::ranges::adjacent_find(List, {}, &TVelmUnit::Rank);
    if (Twin != List.end())
        throw std::logic_error(std::string(Twin->Name) + " and " + Twin[1].Name + " share the rank " +
                               std::to_string(Twin->Rank));
    return List;
}

const std::vector<TVelmUnit> &VelmUnits()
{
    static const std::vector<TVelmUnit> List = MergeVelmUnits({CoreUnits(), ControlsUnits(), FormsUnits(),
                                                               DataViewsUnits(), ToolFormsUnits(), OraToPGUnits(),
                                                               InstallerUnits()});
    return List;
}

namespace {

// One flag an entry, beside the list: whoever starts entries by hand (a test that needs a few) and the
// program's whole start share them, so no entry starts twice or stops unstarted.
std::vector<bool> &Running()
{
    static std::vector<bool> Flags(VelmUnits().size());
    return Flags;
}

size_t IndexOf(const TVelmUnit &Unit)
{
    const std::vector<TVelmUnit> &List = VelmUnits();
    if (&Unit < List.data() || &Unit >= List.data() + List.size())
        throw std::invalid_argument(std::string(Unit.Name) + " is no entry of the start-up list");
    return size_t(&Unit - List.data());
}

}  // namespace

const TVelmUnit &VelmUnit(std::string_view Name)
{
    const std::vector<TVelmUnit> &List = VelmUnits();
    const auto It = std::ranges::find(List, Name, &TVelmUnit::Name);
    if (It == List.end())
        throw std::invalid_argument("no unit " + std::string(Name) + " in the start-up list");
    return *It;
}

bool VelmUnitRunning(const TVelmUnit &Unit) { return Running()[IndexOf(Unit)]; }

void StartVelmUnit(const TVelmUnit &Unit)
{
    const size_t I = IndexOf(Unit);
    if (Running()[I])
        return;
    if (Unit.Initialize)
        Unit.Initialize();
    Running()[I] = true;
}

void StopVelmUnit(const TVelmUnit &Unit)
{
    const size_t I = IndexOf(Unit);
    if (!Running()[I])
        return;
    Running()[I] = false;
    if (Unit.Finalize)
        Unit.Finalize();
}

void StartVelmUnits()
{
    for (const TVelmUnit &U : VelmUnits())
        StartVelmUnit(U);
}

void StopVelmUnits()
{
    const std::vector<TVelmUnit> &List = VelmUnits();
    for (auto It = List.rbegin(); It != List.rend(); ++It)
        StopVelmUnit(*It);
}
