#include "forms/VelmForms.h"

#include "platform/rtl/TypInfo.h"

double PpiScale = 1.0;

void TVelmForm::WndProc(TMessage &Message)
{
    if (Visible() && Message.Msg == WM_ACTIVATE && !Activated)
        Activated = true;
    TForm::WndProc(Message);
}

TColor TVelmTitleForm::GetHiddenColor(const QString &aName, TColor aColor)
{
    const auto it = FHidden.find(aName);
    if (it == FHidden.end()) {
        FHidden.insert(aName, aColor);
        return 8158460;   // $7C7CFC
    }
    const TColor Old = it.value();
    FHidden.erase(it);
    return Old;
}

TVelmTransparentPanel::TVelmTransparentPanel(TComponent *AOwner) : TPanel(AOwner) {}
TVelmTransparentPanel::~TVelmTransparentPanel() = default;

VL_BEGIN_CLASS(TVelmForm, TForm)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmTitleForm, TVelmForm)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmTransparentPanel, TPanel)
VL_END_CLASS
