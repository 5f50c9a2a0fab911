#pragma once
// The unit initialisations and finalisations of the system: one ordered list to which each folder
// contributes its part. Every entry carries its rank, its place in the start-up order; the parts
// interleave (a control's classes start before the texts of the core, the core's session before
// the forms' translation), so the order lives in the ranks and not in the parts' order. The core
// names no part but its own: the program merges the parts of the folders it links and hands the
// list over, then starts it whole and stops it in the reverse order.
#include <span>
#include <string_view>
#include <vector>

struct TVelmUnit {
    const char *Name;
    void (*Initialize)();   // either may be missing
    void (*Finalize)();
    int Rank;
};

// The core's part; every folder above declares its own in its <Folder>Units.h.
std::span<const TVelmUnit> CoreUnits();

// The parts merged by rank; two entries of one rank raise std::logic_error, as a unit added with the
// rank of another would otherwise start in an order nobody chose.
std::vector<TVelmUnit> MergeVelmUnits(std::initializer_list<std::span<const TVelmUnit>> Parts);
// The program's list, handed over before anything of it starts; handing one over while an entry of
// the list before runs raises std::logic_error.
void SetVelmUnits(std::vector<TVelmUnit> List);
// The list handed over; empty before.
const std::vector<TVelmUnit> &VelmUnits();

// The entry of that name; std::invalid_argument when the list has none.
const TVelmUnit &VelmUnit(std::string_view Name);
// Whether an entry of VelmUnits() runs: started and not stopped since.
bool VelmUnitRunning(const TVelmUnit &Unit);
// Start or stop one entry of VelmUnits() and note it; starting a running entry, or stopping one that
// does not run, does nothing. An initialisation that raises leaves its entry not running.
void StartVelmUnit(const TVelmUnit &Unit);
void StopVelmUnit(const TVelmUnit &Unit);

// Starts every entry not yet running, in order: an initialisation that raises leaves the ones before
// it running.
void StartVelmUnits();
// Stops the running entries in the reverse order.
void StopVelmUnits();
