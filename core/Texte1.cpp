/*
 * Creates and frees the global Ml1 and registers TMl1 without published fields.
 */
#include "core/Texte1.h"

#include "platform/rtl/TypInfo.h"
#include "core/uCustomStrings.h"

TMl1 *Ml1 = nullptr;

void InitializeTexte1() { CreateTextModule(Ml1); }
void FinalizeTexte1() { FreeTextModule(Ml1); }

VL_BEGIN_CLASS(TMl1, TDataModule)
VL_END_CLASS
