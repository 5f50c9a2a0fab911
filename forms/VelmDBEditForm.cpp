#include "forms/VelmDBEditForm.h"

#include "platform/rtl/TypInfo.h"

bool HideModeActive = false;
TVelmDBEditForm *HideModeForm = nullptr;

VL_BEGIN_CLASS(TVelmDBEditForm, TVelmTitleForm)
VL_END_CLASS
