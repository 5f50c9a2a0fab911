#pragma once
// The part of controls/ in the program's start-up list (core/VelmUnits.h).
#include "core/VelmUnits.h"

std::span<const TVelmUnit> ControlsUnits();
