#include "core/VelmUnits.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

int Running = 0;

}  // namespace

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

void StartVelmUnits()
{
    const std::vector<TVelmUnit> &List = VelmUnits();
    for (; Running < int(List.size()); ++Running)
        if (List[Running].Initialize)
            List[Running].Initialize();
}

void StopVelmUnits()
{
    const std::vector<TVelmUnit> &List = VelmUnits();
    while (Running > 0)
        if (const TVelmUnit &U = List[--Running]; U.Finalize)
            U.Finalize();
}
