#pragma once
// Text module 4 of the suite's business modules: its items are reached through translation only.
#include "platform/vcl/Forms.h"

class TMl4 : public TDataModule {
    VL_CLASS(TMl4)
    using TDataModule::TDataModule;
};

extern TMl4 *Ml4;

// Unit initialisation (creates Ml4 without owner) and finalisation.
void InitializeTexte4();
void FinalizeTexte4();
