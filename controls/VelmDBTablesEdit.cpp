/*
 * Puts the dataset behind a data-aware control into edit and turns an exception raised there into
 * a false result. On failure it searches the owner's components for a button toolbar and points a
 * balloon at its edit button; where no such button is found, the caller just gets false.
 */
#include "controls/VelmDBTablesEdit.h"

#include "controls/VelmButtons.h"
#include "core/VelmDBTables.h"
#include "core/VelmEntries.h"
#include "platform/db/DataSource.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The "BEdit" button of the owner's last button toolbar, in component order.
TButton *EditButtonOf(TComponent *Owner)
{
    // A later toolbar overwrites Button even with null, so an earlier toolbar's button is not used
    // when the last one has none.
    TButton *Button = nullptr;
    bool Found = false;
    for (int i = 0; Owner && i < Owner->ComponentCount(); ++i)
        if (auto *Toolbar = dynamic_cast<TVelmBtnToolbar *>(Owner->Components(i))) {
            Button = dynamic_cast<TButton *>(Toolbar->FindComponent(QStringLiteral("BEdit")));
            Found = true;
        }
    return Found ? Button : nullptr;
}

void PointAtEditButton(TButton *Button, TControl *Control)
{
    // Without a control the balloon gets the point (0, 0) and no size.
    CallShowBalloon(1, Button, Control ? Control->ClientOrigin() : QPoint(), Control ? Control->Width() : 0,
                    Control ? Control->Height() : 0, faceStopMark);
}

}  // namespace

bool EditFromDataLink(TFieldDataLink *Link)
{
    if (!Link || !Link->DataSource() || !Link->DataSource()->Owner())
        return false;
    TButton *Button = EditButtonOf(Link->DataSource()->Owner());
    bool Result = false;
    try {
        Result = true;
        // A detail table is edited directly and counts as in edit unless it raises; the link's own
        // Edit also reports failure by its result.
        if (auto *Detail = dynamic_cast<TVelmDBDetailTable *>(Link->DataSet())) {
            try {
                Detail->Edit();
            } catch (...) {
                Result = false;
            }
        } else {
            // an edit that raised did not happen, whatever was set before it
            try {
                Result = Link->Edit();
            } catch (...) {
                Result = false;
            }
        }
    } catch (...) {
    }
    if (!Result && Button)
        PointAtEditButton(Button, dynamic_cast<TControl *>(Link->Control));
    return Result;
}

bool EditFromField(TField *Field, TWinControl *Control)
{
    if (!Field || !Field->DataSet())
        return false;
    // Here the toolbar is sought in the dataset's owner, not the data source's; a null owner just
    // finds no button.
    TButton *Button = EditButtonOf(Field->DataSet()->Owner());
    bool Result = true;
    try {
        Field->DataSet()->Edit();
    } catch (...) {
        Result = false;
    }
    if (!Result && Button)
        PointAtEditButton(Button, Control);
    return Result;
}

