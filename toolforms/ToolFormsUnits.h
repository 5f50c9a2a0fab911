#pragma once
// The part of toolforms/ in the program's start-up list (core/VelmUnits.h).
#include "core/VelmUnits.h"

std::span<const TVelmUnit> ToolFormsUnits();
