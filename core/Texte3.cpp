/*
 * Creates and frees the global Ml3 and registers TMl3 without published fields.
 */
#include "core/Texte3.h"

#include "platform/rtl/TypInfo.h"
#include "core/uCustomStrings.h"

TMl3 *Ml3 = nullptr;

void InitializeTexte3() { CreateTextModule(Ml3); }
void FinalizeTexte3() { FreeTextModule(Ml3); }

VL_BEGIN_CLASS(TMl3, TDataModule)
VL_END_CLASS
