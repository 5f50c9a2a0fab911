#pragma once
// A scroll box that takes the arrow keys, and a narrow panel painted as a paper strip.
#include "controls/VelmPanels.h"

#include "platform/vcl/ComCtrls.h"

class TBitmap;

class TVelmScrollBox : public TScrollBox {
    VL_CLASS(TVelmScrollBox)
    using TScrollBox::TScrollBox;

protected:
    void WMGetDlgCode(TMessage &Message) override;
};

class TVelmPaperPanel : public TVelmMovePanel {
    VL_CLASS(TVelmPaperPanel)
    explicit TVelmPaperPanel(TComponent *AOwner);

protected:
    void Paint() override;

private:
    TBitmap *FHartie = nullptr;   // the image repository's
    TBitmap *FMijloc = nullptr;   // the image repository's
};
