/*
 * Publishes the two text items of TMl under their field names.
 */
#include "core/Texte.h"

#include "platform/rtl/TypInfo.h"
#include "core/uCustomStrings.h"

VL_BEGIN_CLASS(TMl, TDataModule)
    .Field("mlEroare", &TMl::mlEroare)
    .Field("mlNuPotIncarcaSFormatNecunoscut", &TMl::mlNuPotIncarcaSFormatNecunoscut)
VL_END_CLASS
