#pragma once
// The data-entry base form. Only its hide mode, which the controls answer, is here so far; the form
// itself comes with the data-entry forms.
#include "forms/VelmForms.h"

class TVelmDBEditForm : public TVelmTitleForm {
    VL_CLASS(TVelmDBEditForm)
    using TVelmTitleForm::TVelmTitleForm;
};

// While set, a right click on a framework control toggles its marking colour through HideModeForm.
extern bool HideModeActive;
extern TVelmDBEditForm *HideModeForm;
