#pragma once
// The standard browse form of a data view. Waiting for the search forms issue: declared with what
// the view properties call (its grid, hiding its title); missing: its form resource, commands,
// rights, choosing and the filter row. It is made without a resource until then.
#include "dataviews/VelmDBSearchBaseForm.h"

class TVelmDBSearchGrid;

class TVelmSForm : public TVelmDBSearchBaseForm {
    VL_CLASS(TVelmSForm)
    using TVelmDBSearchBaseForm::TVelmDBSearchBaseForm;

    TVelmDBSearchGrid *Grid = nullptr;   // missing: the form's search grid
    void HideTitle() { SetVisibleTitleBar(false); }
};
