#pragma once
// The part of dataviews/ in the program's start-up list (core/VelmUnits.h).
#include "core/VelmUnits.h"

std::span<const TVelmUnit> DataViewsUnits();
