/*
 * Fills a list dialog from a lookup dataset just before it opens: both ways of opening rebuild the
 * items first and then hand over to the base dialog. A data link watches the source's dataset and
 * puts the selection on index 0 when its active state changes. The source is not owned, so free
 * notification clears the reference when it goes.
 */
#include "dataviews/VelmDBListDlg.h"

#include "platform/db/DB.h"
#include "platform/rtl/TypInfo.h"

void TVelmDBLookupDataLink::ActiveChanged()
{
    if (OnActiveChanged)
        OnActiveChanged(DataSet());
}

TVelmDBListDlg::TVelmDBListDlg(TComponent *AOwner)
    : TVelmListDlg(AOwner), FDataSetState(std::make_unique<TVelmDBLookupDataLink>())
{
    FDataSetState->OnActiveChanged = [this](TObject *Sender) { LookupActiveChanged(Sender); };
}

TVelmDBListDlg::~TVelmDBListDlg()
{
    // Detached while the dialog is still whole, as the link's handler captures this.
    FDataSetState->SetDataSource(nullptr);
    SetLookupSource(nullptr);
}

void TVelmDBListDlg::SetLookupSource(TDataSource *Value)
{
    if (Value == FLookupSource)
        return;
    FDataSetState->SetDataSource(nullptr);
    if (FLookupSource)
        FLookupSource->RemoveFreeNotification(this);
    FLookupSource = Value;
    if (FLookupSource)
        FLookupSource->FreeNotification(this);
    // Attached last, so a handler run by the link already sees the new source.
    FDataSetState->SetDataSource(FLookupSource);
}

void TVelmDBListDlg::Notification(TComponent *AComponent, TOperation Operation)
{
    TVelmListDlg::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FLookupSource) {
        FDataSetState->SetDataSource(nullptr);
        FLookupSource = nullptr;
    }
}

void TVelmDBListDlg::LookupActiveChanged(TObject *Sender)
{
    if (Sender)
        SetSelectedIndex(0);
}

// On an early return the previous items stay.
void TVelmDBListDlg::FillFromLookup()
{
    TDataSet *DS = FLookupSource ? FLookupSource->DataSet() : nullptr;
    if (!DS || LookupField.isEmpty())
        return;
    ClearItems();
    for (DS->First(); !DS->Eof(); DS->Next()) {
        // The row is held here until both fields are read, so an exception from FieldByName does
        // not leak it.
        auto Item = std::make_unique<TVelmDBListDlgItem>();
        Item->Cod = DS->FieldByName(LookupField)->AsLargeInt();
        Item->Display = DS->FieldByName(LookupDisplay)->AsString();
        Add(Item.release());
    }
}

int TVelmDBListDlg::Execute(TControl *AControl, int aWidth, int aDefaultRowHeight)
{
    FillFromLookup();
    return TVelmListDlg::Execute(AControl, aWidth, aDefaultRowHeight);
}

int TVelmDBListDlg::ExecutePoint(const QPoint &APoint)
{
    FillFromLookup();
    return TVelmListDlg::ExecutePoint(APoint);
}

VL_BEGIN_CLASS(TVelmDBListDlg, TVelmListDlg)
    .Prop("LookupField", &TVelmDBListDlg::LookupField, &TVelmDBListDlg::LookupField)
    .Prop("LookupDisplay", &TVelmDBListDlg::LookupDisplay, &TVelmDBListDlg::LookupDisplay)
    .Prop("LookupSource", &TVelmDBListDlg::LookupSource, &TVelmDBListDlg::SetLookupSource)
VL_END_CLASS
