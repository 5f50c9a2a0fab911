/*
 * Creates and frees the global Ml5 and registers TMl5 without published fields.
 */
#include "core/Texte5.h"

#include "platform/rtl/TypInfo.h"
#include "core/uCustomStrings.h"

TMl5 *Ml5 = nullptr;

void InitializeTexte5() { CreateTextModule(Ml5); }
void FinalizeTexte5() { FreeTextModule(Ml5); }

VL_BEGIN_CLASS(TMl5, TDataModule)
VL_END_CLASS
