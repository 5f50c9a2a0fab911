#pragma once
// Text module 1 of the suite's business modules: its items are reached through translation only.
#include "platform/vcl/Forms.h"

class TMl1 : public TDataModule {
    VL_CLASS(TMl1)
    using TDataModule::TDataModule;
};

extern TMl1 *Ml1;

// Unit initialisation (creates Ml1 without owner) and finalisation.
void InitializeTexte1();
void FinalizeTexte1();
