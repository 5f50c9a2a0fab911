#include "dataviews/VelmEditMiniFilter.h"
#include "dataviews/VelmDBGrids.h"

// Not built yet: the dialog itself (its form, operator list per kind and the result it writes) is
// missing; the filter row only gets the focus back, as after a cancelled dialog.
void EditMiniFilterCell(TVelmStringGrid *Grid, const QString &, int)
{
    if (Grid && Grid->CanFocus())
        Grid->SetFocus();
}
