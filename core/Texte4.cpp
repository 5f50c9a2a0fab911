/*
 * Creates and frees the global Ml4 and registers TMl4 without published fields.
 */
#include "core/Texte4.h"

#include "platform/rtl/TypInfo.h"
#include "core/uCustomStrings.h"

TMl4 *Ml4 = nullptr;

void InitializeTexte4() { CreateTextModule(Ml4); }
void FinalizeTexte4() { FreeTextModule(Ml4); }

VL_BEGIN_CLASS(TMl4, TDataModule)
VL_END_CLASS
