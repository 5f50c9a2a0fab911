/*
 * Keeps the process-wide start-up list and, in a parallel vector of flags, which of its entries
 * run. MergeVelmUnits builds a list, SetVelmUnits installs it, and the start and stop functions
 * then walk it forwards and backwards. An entry is identified by its address inside the installed
 * list, so callers pass references got from VelmUnits or VelmUnit, not copies.
 */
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
    // Equal ranks are neighbours once sorted, so one pass over adjacent entries finds a clash
    // between any two parts.
    const auto Twin = std::ranges::adjacent_find(List, {}, &TVelmUnit::Rank);
    if (Twin != List.end())
        throw std::logic_error(std::string(Twin->Name) + " and " + Twin[1].Name + " share the rank " +
                               std::to_string(Twin->Rank));
    return List;
}

namespace {

std::vector<TVelmUnit> &HandedList()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // constructed.
    static std::vector<TVelmUnit> Units;
    return Units;
}

// One flag an entry, beside the list: whoever starts entries by hand (a test that needs a few) and the
// program's whole start share them, so no entry starts twice or stops unstarted.
std::vector<bool> &Running()
{
    static std::vector<bool> Flags;
    return Flags;
}

size_t IndexOf(const TVelmUnit &Unit)
{
    const std::vector<TVelmUnit> &Units = HandedList();
    if (&Unit < Units.data() || &Unit >= Units.data() + Units.size())
        throw std::invalid_argument(std::string(Unit.Name) + " is no entry of the start-up list");
    return size_t(&Unit - Units.data());
}

}  // namespace

void SetVelmUnits(std::vector<TVelmUnit> Units)
{
    if (std::ranges::find(Running(), true) != Running().end())
        throw std::logic_error("the start-up list is handed over while units of the list before run");
    HandedList() = std::move(Units);
    // One flag for each entry, in the same positions; IndexOf serves both vectors.
    Running().assign(HandedList().size(), false);
}

const std::vector<TVelmUnit> &VelmUnits() { return HandedList(); }

const TVelmUnit &VelmUnit(std::string_view Name)
{
    const std::vector<TVelmUnit> &Units = HandedList();
    const auto It = std::ranges::find(Units, Name, &TVelmUnit::Name);
    if (It == Units.end())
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
    // Set after the call, so an exception leaves the flag false. An entry without Initialize is
    // flagged too, otherwise its Finalize would be skipped at the stop.
    Running()[I] = true;
}

void StopVelmUnit(const TVelmUnit &Unit)
{
    const size_t I = IndexOf(Unit);
    if (!Running()[I])
        return;
    // Cleared before the call, so a finalisation that raises is not run a second time.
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
    const std::vector<TVelmUnit> &Units = HandedList();
    for (auto It = Units.rbegin(); It != Units.rend(); ++It)
        StopVelmUnit(*It);
}
