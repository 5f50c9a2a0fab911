#pragma once
// The installer's part in the start-up list, and the program's whole list (core/VelmUnits.h).
#include "core/VelmUnits.h"

std::span<const TVelmUnit> InstallerUnits();
// The parts of every folder the program links, merged by rank: what the program hands to
// SetVelmUnits before it starts.
std::vector<TVelmUnit> VLInstallerUnits();
