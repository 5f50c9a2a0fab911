#include "controls/VelmTabCtrl32.h"

#include "platform/rtl/TypInfo.h"

TVelmTabSheet::TVelmTabSheet(TComponent *AOwner) : TTabSheet(AOwner) {}

TVelmTabCtrl32::TVelmTabCtrl32(TComponent *AOwner) : TPageControl(AOwner) {}

VL_BEGIN_CLASS(TVelmTabSheet, TTabSheet)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmTabCtrl32, TPageControl)
VL_END_CLASS
