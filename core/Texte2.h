#pragma once
// Text module 2 of the suite's business modules: its items are reached through translation only.
#include "platform/vcl/Forms.h"

class TMl2 : public TDataModule {
    VL_CLASS(TMl2)
    using TDataModule::TDataModule;
};

extern TMl2 *Ml2;

// Unit initialisation (creates Ml2 without owner) and finalisation.
void InitializeTexte2();
void FinalizeTexte2();
