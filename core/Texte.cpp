#include "Texte.h"

#include "TypInfo.h"
#include "uCustomStrings.h"

VL_BEGIN_CLASS(TMl, TDataModule)
    .Field("mlEroare", &TMl::mlEroare)
    .Field("mlNuPotIncarcaSFormatNecunoscut", &TMl::mlNuPotIncarcaSFormatNecunoscut)
VL_END_CLASS
