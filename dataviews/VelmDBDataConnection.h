#pragma once
// A data source bound to a view dataset that holds the view's data module until it is released:
// from then on it owns the dataset, and releasing or destroying it frees the dataset and releases
// the module once.
#include "platform/db/DataSource.h"

class TVelmDBDataViewProps;
class TVelmDBModule;

class TVelmDBDataConnection : public TDataSource {
    VL_CLASS(TVelmDBDataConnection)
    explicit TVelmDBDataConnection(TComponent *AOwner = nullptr);
    ~TVelmDBDataConnection() override;
    void Loaded() override;

    // Takes only the view of a definition that is not Detailed; anything else changes only Props.
    void SetConnectionDataSet(TDataSet *Value);
    void ReleaseDataConnection();

    bool AutoConnect = true;
    TNotifyEvent OnConnect;
    TVelmDBModule *Module() const { return FModule; }
    TVelmDBDataViewProps *Props() const { return FProps; }

private:
    TVelmDBModule *FModule = nullptr;        // released, not freed
    TVelmDBDataViewProps *FProps = nullptr;  // the view's; not owned
};
