#include "dataviews/VelmDBSearchBaseForm.h"

#include "dataviews/VelmSearchForm.h"
#include "dataviews/VelmSearchFormExt.h"

#include "platform/rtl/TypInfo.h"

int TVelmDBSearchBaseForm::ShowForm(TControl *Control, int NewWidth, int NewHeight)
{
    (void)Control;
    if (NewWidth > 0)
        SetWidth(NewWidth);
    if (NewHeight > 0)
        SetHeight(NewHeight);
    return ShowModal();
}

VL_BEGIN_CLASS(TVelmDBSearchBaseForm, TVelmTitleForm)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmSForm, TVelmDBSearchBaseForm)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmSFormExt, TVelmDBSearchBaseForm)
VL_END_CLASS
