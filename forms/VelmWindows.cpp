#include "forms/VelmWindows.h"

#include "platform/rtl/TypInfo.h"

VL_BEGIN_CLASS(TVelmMainWnd, TForm)
VL_END_CLASS
