/*
 * Binds a data source to the view of a dataset's definition and remembers the module that owns the
 * definition. SetConnectionDataSet acquires both; ReleaseDataConnection, also run by the
 * destructor, gives up the dataset first and the module last.
 */
#include "dataviews/VelmDBDataConnection.h"

#include "core/VelmDBDataModule.h"
#include "core/VelmDBSQLTable.h"
#include "dataviews/VelmDBDataView.h"
#include "platform/db/DB.h"
#include "platform/rtl/TypInfo.h"

TVelmDBDataConnection::TVelmDBDataConnection(TComponent *AOwner) : TDataSource(AOwner) {}

TVelmDBDataConnection::~TVelmDBDataConnection()
{
    ReleaseDataConnection();
}

void TVelmDBDataConnection::Loaded()
{
    TDataSource::Loaded();
    // Waits until loading is done, so that AutoConnect and OnConnect have their stored values.
    if (AutoConnect && OnConnect)
        OnConnect(this);
}

void TVelmDBDataConnection::SetConnectionDataSet(TDataSet *Value)
{
    FProps = GetDataViewProps(Value);
    if (!FProps || (FProps->Info() && FProps->Info()->Detailed))
        return;
    TDataSource::SetDataSet(FProps->View());
    // If the definition's owner is no TVelmDBModule, FModule is null and ReleaseDataConnection
    // leaves the dataset alone.
    FModule = FProps->Info() ? dynamic_cast<TVelmDBModule *>(FProps->Info()->Owner()) : nullptr;
}

void TVelmDBDataConnection::ReleaseDataConnection()
{
    if (!FModule)
        return;
    if (TDataSet *D = DataSet()) {
        // Detached before it is freed, so the source does not point at a dead dataset.
        TDataSource::SetDataSet(nullptr);
        D->Free();
    }
    SetConnectionDataSet(nullptr);
    TVelmDBModule::ReleaseModule(FModule);
    FModule = nullptr;
}

VL_BEGIN_CLASS(TVelmDBDataConnection, TDataSource)
    .Prop("AutoConnect", &TVelmDBDataConnection::AutoConnect, &TVelmDBDataConnection::AutoConnect).Default(qint64(true))
    .Prop("DataSet", &TVelmDBDataConnection::DataSet, &TVelmDBDataConnection::SetConnectionDataSet)
    .Event("OnConnect", &TVelmDBDataConnection::OnConnect)
VL_END_CLASS
