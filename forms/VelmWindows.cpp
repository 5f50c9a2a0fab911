#include "forms/VelmWindows.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"

std::unique_ptr<TStringList> TestScriptLines;
std::unique_ptr<TStringList> TestScriptForms;

VL_BEGIN_CLASS(TVelmMainWnd, TForm)
VL_END_CLASS
