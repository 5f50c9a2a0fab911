#include "forms/VelmTrad.h"

#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"

void TFrmVelmTrad::AfterConstruction()
{
    TForm::AfterConstruction();
    BOk->SetCaption(MLCtrl32->mlOk->Text());
    VelmGlassButton1->SetCaption(MLCtrl32->mlRenunt->Text());
}

VL_BEGIN_CLASS(TFrmVelmTrad, TForm)
    .Field("PName", &TFrmVelmTrad::PName)
    .Field("BOk", &TFrmVelmTrad::BOk)
    .Field("VelmGlassButton1", &TFrmVelmTrad::VelmGlassButton1)
    .Field("Memo", &TFrmVelmTrad::Memo)
    .Field("MemoT", &TFrmVelmTrad::MemoT)
VL_END_CLASS
