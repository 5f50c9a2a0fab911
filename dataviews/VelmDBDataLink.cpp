/*
 * Two data links react to a dataset's opening, closing and state changes: one sets a control's
 * Enabled, the other a grid's Enabled and editing options. Both count only dsEdit and dsInsert as
 * editing, and treat a missing data source as dsInactive.
 */
#include "dataviews/VelmDBDataLink.h"

#include "platform/vcl/DBGrids.h"

bool TVelmDBButtonStateDataLink::EditingState() const
{
    const TDataSetState s = DataSource() ? DataSource()->State() : dsInactive;
    return s == dsEdit || s == dsInsert;
}

void TVelmDBButtonStateDataLink::ActiveChanged()
{
    TDataLink::ActiveChanged();
    if (!FControl)
        return;
    // No dataset disables the control even when Inverted; a closed one leaves it as it was. In
    // dsBrowse with Inverted set, false != true enables it.
    if (!DataSet())
        FControl->SetEnabled(false);
    else if (DataSet()->Active())
        FControl->SetEnabled(EditingState() != Inverted);
}

void TVelmDBButtonStateDataLink::EditingChanged()
{
    TDataLink::EditingChanged();
    if (FControl)
        FControl->SetEnabled(EditingState() != Inverted);
}

namespace {

TCustomDBGrid *AsGrid(TControl *Control)
{
    auto *g = dynamic_cast<TCustomDBGrid *>(Control);
    if (!g)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return g;
}

// Row selection and the cell editor exclude each other in a data grid, so the three options are
// switched together.
void SetEditingOptions(TCustomDBGrid *Grid, bool Editing)
{
    TDBGridOptions o = Grid->Options();
    if (Editing) {
        o.Include(dgEditing).Include(dgAlwaysShowEditor).Exclude(dgRowSelect);
    } else {
        o.Exclude(dgEditing).Exclude(dgAlwaysShowEditor).Include(dgRowSelect);
    }
    Grid->SetOptions(o);
}

}  // namespace

void TVelmDBGridStateDataLink::ActiveChanged()
{
    TDataLink::ActiveChanged();
    TCustomDBGrid *g = AsGrid(FControl);
    const bool active = DataSet() && DataSet()->Active();
    g->SetEnabled(active);
    if (active)
        SetEditingOptions(g, false);
}

void TVelmDBGridStateDataLink::EditingChanged()
{
    TDataLink::EditingChanged();
    TCustomDBGrid *g = AsGrid(FControl);
    // AsGrid stands outside the try, so a wrong control still raises; an Exception from the switch
    // itself is dropped.
    try {
        const TDataSetState s = DataSource() ? DataSource()->State() : dsInactive;
        SetEditingOptions(g, s == dsEdit || s == dsInsert);
    } catch (const Exception &) {
    }
}
