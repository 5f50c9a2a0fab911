/*
 * Offers the Oracle converter's start-up entry to the program's unit list.
 */
#include "oratopg/OraToPGUnits.h"

#include "oratopg/OraToPGTools.h"

std::span<const TVelmUnit> OraToPGUnits()
{
    static const TVelmUnit Units[] = {
        {"OraToPGTools", InitializeOraToPGTools, nullptr, 40},
    };
    return Units;
}
