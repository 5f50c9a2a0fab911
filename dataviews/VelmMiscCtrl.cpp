/*
 * Supplies a scroll box that receives arrow keys and a strip panel tiled with images borrowed from
 * the shared image source.
 */
#include "dataviews/VelmMiscCtrl.h"

#include "controls/VelmImageSource.h"

#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Graphics.h"

void TVelmScrollBox::WMGetDlgCode(TMessage &Message)
{
    TScrollBox::WMGetDlgCode(Message);
    // Added to the inherited answer; without this flag, Windows dialog navigation would use the
    // arrows to move the focus.
    Message.Result |= DLGC_WANTARROWS;
}

TVelmPaperPanel::TVelmPaperPanel(TComponent *AOwner) : TVelmMovePanel(AOwner)
{
    if (ImageSource && ImageSource->FacesImg()) {
        FHartie = ImageSource->FacesImg()->FacesGetImage(faceHartie);
        FMijloc = ImageSource->FacesImg()->FacesGetImage(faceMijloc);
    }
    SetHeight(300);
    SetWidth(32);
}

void TVelmPaperPanel::Paint()
{
    // Without the image source the panel paints as its base class does.
    if (!FHartie) {
        TVelmMovePanel::Paint();
        return;
    }
    const int H = FHartie->Height();
    // an empty paper image would never reach the bottom
    if (H <= 0)
        return;
    for (int Y = 0; Y < Height(); Y += H) {
        if (FMijloc)
            Canvas()->Draw(0, Y, FMijloc);
        // Centred, over the middle image.
        Canvas()->Draw((Width() - FHartie->Width()) / 2, Y, FHartie);
    }
}

VL_BEGIN_CLASS(TVelmScrollBox, TScrollBox)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmPaperPanel, TVelmMovePanel)
VL_END_CLASS
