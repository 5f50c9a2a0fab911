#pragma once
// The text module of the suite's service and installer tools. Read as MLSERV->mlConfirmare->Text().
#include "platform/vcl/Forms.h"

class TmlText;

#define VL_MLSERV_ITEMS(X) \
    X(mlSigurDoritiSaSFirmaS) X(mlConfirmare) X(mlArhivaNuEsteValidaAlegeServicetgz) X(mlNuPotDezarhivaServicetgz) \
    X(mlAtentieBazaDeDateNuAreVersiune) X(mlAtentieBazaDeDateAreMaiMulteVersiuniInregistrate) \
    X(mlInstalareaNuSaTerminatAEsuatPasulS) X(mlInstalareaAnterioaraNuSaTerminatStergCeARamasInSchemaSSiReiauInstalarea) \
    X(mlNuPotStergeSchemaSDeEaDependObiecteDinAlteScheme)

class TMLSERV : public TDataModule {
    VL_CLASS(TMLSERV)
    using TDataModule::TDataModule;
#define VL_ITEM_FIELD(Name) TmlText *Name = nullptr;
    VL_MLSERV_ITEMS(VL_ITEM_FIELD)
#undef VL_ITEM_FIELD
};

extern TMLSERV *MLSERV;

// Unit initialisation (creates MLSERV without owner) and finalisation (clears it, then frees it).
void InitializeTexteService();
void FinalizeTexteService();
