#pragma once
// The mini-filter dialog: builds one filter-cell condition from an operator and its values and
// appends it to the filter row's current cell.
#include <QString>

class TVelmStringGrid;

// Opens the dialog under the current cell of Grid for a column of kind DataType titled Caption;
// on OK appends the condition to the cell (after a ";" when it holds text). Grid takes the focus
// back in every case.
void EditMiniFilterCell(TVelmStringGrid *Grid, const QString &Caption, int DataType);
