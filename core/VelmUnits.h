#pragma once
// The unit initialisations and finalisations of the system: one ordered list to which each folder
// contributes its part. Every entry carries its rank, its place in the start-up order; the parts
// interleave (a control's classes start before the texts of the core, the core's session before
// the forms' translation), so the order lives in the ranks and not in the parts' order. A program
// starts the whole list and stops it in the reverse order.
#include <span>
#include <vector>

struct TVelmUnit {
    const char *Name;
    void (*Initialize)();   // either may be missing
    void (*Finalize)();
    int Rank;
};

// The parts, each defined in its folder.
std::span<const TVelmUnit> CoreUnits();
std::span<const TVelmUnit> ControlsUnits();
std::span<const TVelmUnit> FormsUnits();
std::span<const TVelmUnit> DataViewsUnits();
std::span<const TVelmUnit> ToolFormsUnits();
std::span<const TVelmUnit> OraToPGUnits();
std::span<const TVelmUnit> InstallerUnits();

// The parts merged by rank; two entries of one rank raise std::logic_error, as a unit added with the
// rank of another would otherwise start in an order nobody chose.
std::vector<TVelmUnit> MergeVelmUnits(std::initializer_list<std::span<const TVelmUnit>> Parts);
// Every part, merged once.
const std::vector<TVelmUnit> &VelmUnits();

// Starts every entry not yet running, in order, counting each once it has run: an initialisation
// that raises leaves the ones before it running.
void StartVelmUnits();
// Stops the running entries, the last started first.
void StopVelmUnits();
