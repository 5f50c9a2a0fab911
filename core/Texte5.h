#pragma once
// Text module 5 of the suite's business modules: its items are reached through translation only.
#include "platform/vcl/Forms.h"

class TMl5 : public TDataModule {
    VL_CLASS(TMl5)
    using TDataModule::TDataModule;
};

extern TMl5 *Ml5;

// Unit initialisation (creates Ml5 without owner) and finalisation.
void InitializeTexte5();
void FinalizeTexte5();
