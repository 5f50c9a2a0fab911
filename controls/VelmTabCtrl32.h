#pragma once
// The framework's page control and its pages.
//
// Waiting for the tab controls issue: only the classes are here, so that forms can list their tab
// controls and translate their pages. Missing: the painting from the face bitmap, the colours
// (MisterColor, MiddleColor, the shortcut colour), the tab sizes and fonts, disabled pages, the
// recorder line and the menu-style variant.
#include "platform/vcl/ComCtrls.h"

class TVelmTabSheet : public TTabSheet {
    VL_CLASS(TVelmTabSheet)
    explicit TVelmTabSheet(TComponent *AOwner);
};

class TVelmTabCtrl32 : public TPageControl {
    VL_CLASS(TVelmTabCtrl32)
    explicit TVelmTabCtrl32(TComponent *AOwner);
};
