/*
 * Creates and frees the global Ml2 and registers TMl2 without published fields.
 */
#include "core/Texte2.h"

#include "platform/rtl/TypInfo.h"
#include "core/uCustomStrings.h"

TMl2 *Ml2 = nullptr;

void InitializeTexte2() { CreateTextModule(Ml2); }
void FinalizeTexte2() { FreeTextModule(Ml2); }

VL_BEGIN_CLASS(TMl2, TDataModule)
VL_END_CLASS
