#pragma once
// The part of oratopg/ in the program's start-up list (core/VelmUnits.h).
#include "core/VelmUnits.h"

std::span<const TVelmUnit> OraToPGUnits();
