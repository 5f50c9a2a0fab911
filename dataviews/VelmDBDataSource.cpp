/*
 * Adds a record-changed event to a data source and lets AutoClosing silence the data, state and
 * update events. The constructor routes those base events through the Forward methods to
 * separately stored handlers, and attaches a private link to the source itself, whose
 * notifications end in DoRecordChanged.
 */
#include "dataviews/VelmDBDataSource.h"

#include "core/VelmDBTables.h"
#include "dataviews/VelmDBDataConnection.h"
#include "core/VelmGlobals.h"
#include "platform/rtl/TypInfo.h"

void TVelmDBRecordDataLink::DataSetChanged()
{
    TDataSet *ds = DataSet();
    if (ds && Owner && ds->State() != dsInactive && ds->State() != dsSetKey)
        Owner->DoRecordChanged();
}

// A null field means the whole record changed; a change to a single field does not raise
// OnRecordChanged from here.
void TVelmDBRecordDataLink::RecordChanged(TField *Field)
{
    if (!Field)
        DataSetChanged();
}

TVelmDBDataSource::TVelmDBDataSource(TComponent *AOwner) : TDataSource(AOwner)
{
    FDataLink = std::make_unique<TVelmDBRecordDataLink>();
    FDataLink->Owner = this;
    FDataLink->SetDataSource(this);
    TDataSource::OnDataChange = [this](TObject *Sender, TField *Field) { ForwardDataChange(Sender, Field); };
    TDataSource::OnStateChange = [this](TObject *Sender) { ForwardStateChange(Sender); };
    TDataSource::OnUpdateData = [this](TObject *Sender) { ForwardUpdateData(Sender); };
}

TVelmDBDataSource::~TVelmDBDataSource()
{
    // Detached while this source is still whole, since the link points back to it.
    FDataLink.reset();
}

void TVelmDBDataSource::ForwardDataChange(TObject *Sender, TField *Field)
{
    if (AutoClosing)
        return;
    if (TDataChangeEvent h = GetOnDataChange())
        h(Sender, Field);
}

void TVelmDBDataSource::ForwardStateChange(TObject *Sender)
{
    if (AutoClosing)
        return;
    if (TNotifyEvent h = GetOnStateChange())
        h(Sender);
}

void TVelmDBDataSource::ForwardUpdateData(TObject *Sender)
{
    if (AutoClosing)
        return;
    if (TNotifyEvent h = GetOnUpdateData())
        h(Sender);
}

void TVelmDBDataSource::DoRecordChanged()
{
    TNotifyEvent h = GetOnRecordChanged();
    if (!h)
        return;
    // A detail table raises no event while its master reports NetRefreshing.
    if (auto *detail = dynamic_cast<TVelmDBDetailTable *>(DataSet()))
        if (detail->MasterTable() && detail->MasterTable()->NetRefreshing())
            return;
    // An exception of any type from the handler ends here, so it cannot break the dataset
    // notification that led to this call.
    try {
        h(this);
    } catch (...) {
    }
}

// The published events bind to the FOn fields, so loading a form leaves the forwarders set by the
// constructor in place.
VL_BEGIN_CLASS(TVelmDBDataSource, TDataSource)
    .Event("OnRecordChanged", &TVelmDBDataSource::FOnRecordChanged)
    .Event("OnStateChange", &TVelmDBDataSource::FOnStateChange)
    .Event("OnDataChange", &TVelmDBDataSource::FOnDataChange)
    .Event("OnUpdateData", &TVelmDBDataSource::FOnUpdateData)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBNotPersistentDataSource, TVelmDBDataSource)
VL_END_CLASS

void InitializeVelmDBDataSource()
{
    RegisterClasses({&TVelmDBDataSource::StaticClass(), &TVelmDBNotPersistentDataSource::StaticClass(),
                     &TVelmDBDataConnection::StaticClass()});
}
