#pragma once
// Text module 3 of the suite's business modules: its items are reached through translation only.
#include "platform/vcl/Forms.h"

class TMl3 : public TDataModule {
    VL_CLASS(TMl3)
    using TDataModule::TDataModule;
};

extern TMl3 *Ml3;

// Unit initialisation (creates Ml3 without owner) and finalisation.
void InitializeTexte3();
void FinalizeTexte3();
