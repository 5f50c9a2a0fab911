#pragma once
// The main text module, created by the main block and owned by the application (global Ml,
// VelmGlobals.h). It holds the texts of the suite's business modules.
#include "platform/vcl/Forms.h"

class TmlText;

class TMl : public TDataModule {
    VL_CLASS(TMl)
    using TDataModule::TDataModule;
    TmlText *mlEroare = nullptr;
    TmlText *mlNuPotIncarcaSFormatNecunoscut = nullptr;
};
