#include "installer/TexteService.h"

#include "platform/rtl/TypInfo.h"
#include "core/uCustomStrings.h"

TMLSERV *MLSERV = nullptr;

void InitializeTexteService() { CreateTextModule(MLSERV); }
void FinalizeTexteService() { FreeTextModule(MLSERV); }

#define VL_ITEM_BINDING(Name) .Field(#Name, &TMLSERV::Name)
VL_BEGIN_CLASS(TMLSERV, TDataModule)
    VL_MLSERV_ITEMS(VL_ITEM_BINDING)
VL_END_CLASS
