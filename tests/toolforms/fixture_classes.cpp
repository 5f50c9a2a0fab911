/*
 * Registers TCalcHostForm under TVelmDBEditForm, listing no fields of its own.
 */
#include "tests/toolforms/toolfixture.h"

#include "platform/rtl/TypInfo.h"

VL_BEGIN_CLASS(TCalcHostForm, TVelmDBEditForm)
VL_END_CLASS
