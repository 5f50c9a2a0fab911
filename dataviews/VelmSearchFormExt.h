#pragma once
// The detailed browse form of a data view. Waiting for the search forms issue: declared with what
// the view properties call; missing: its form resource, toolbar, docking and record deletion
// (GridDeleteCurrentRecord answers false and deletes nothing until then).
#include "dataviews/VelmDBSearchBaseForm.h"

class TVelmDBSearchGrid;
class TVelmGlassButton;

class TVelmSFormExt : public TVelmDBSearchBaseForm {
    VL_CLASS(TVelmSFormExt)
    using TVelmDBSearchBaseForm::TVelmDBSearchBaseForm;

    TVelmDBSearchGrid *Grid = nullptr;       // missing: the form's search grid
    TVelmGlassButton *BDelete = nullptr;     // missing: the form's delete button
    void AddCustomizers() {}                 // missing
    void EnableButtons() {}                  // missing
    bool GridDeleteCurrentRecord() { return false; }   // missing
};
