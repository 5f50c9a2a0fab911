#pragma once
// The framework's data source: the application's data events pass through forwarders that stay
// silent while the application closes itself, and OnRecordChanged fires once per record move or
// whole-record change (never for a single field's edit).
#include "platform/db/DataSource.h"

class TVelmDBDataSource;

class TVelmDBRecordDataLink : public TDataLink {
public:
    TVelmDBDataSource *Owner = nullptr;

protected:
    void ActiveChanged() override { DataSetChanged(); }
    void DataSetChanged() override;
    void RecordChanged(TField *Field) override;
};

class TVelmDBDataSource : public TDataSource {
    VL_CLASS(TVelmDBDataSource)
    explicit TVelmDBDataSource(TComponent *AOwner = nullptr);
    ~TVelmDBDataSource() override;

    // The application's handlers. A descendant may keep them elsewhere (the data-entry form's own
    // source hands out the form's handlers), so the forwarders always ask through these.
    virtual void SetOnRecordChanged(TNotifyEvent Value) { FOnRecordChanged = std::move(Value); }
    virtual TNotifyEvent GetOnRecordChanged() const { return FOnRecordChanged; }
    virtual TNotifyEvent GetOnStateChange() const { return FOnStateChange; }
    virtual void SetOnStateChange(TNotifyEvent Value) { FOnStateChange = std::move(Value); }
    virtual TDataChangeEvent GetOnDataChange() const { return FOnDataChange; }
    virtual void SetOnDataChange(TDataChangeEvent Value) { FOnDataChange = std::move(Value); }
    virtual TNotifyEvent GetOnUpdateData() const { return FOnUpdateData; }
    virtual void SetOnUpdateData(TNotifyEvent Value) { FOnUpdateData = std::move(Value); }

    void ForwardDataChange(TObject *Sender, TField *Field);
    void ForwardStateChange(TObject *Sender);
    void ForwardUpdateData(TObject *Sender);
    // Fires OnRecordChanged unless the dataset is a detail whose master is refreshing; what the
    // handler raises stays here, so the dataset operation that caused it goes on.
    void DoRecordChanged();

protected:
    std::unique_ptr<TVelmDBRecordDataLink> FDataLink;
    TNotifyEvent FOnRecordChanged;
    TNotifyEvent FOnStateChange;
    TDataChangeEvent FOnDataChange;
    TNotifyEvent FOnUpdateData;
};

// The same source, never written into a form file (forms create it themselves).
class TVelmDBNotPersistentDataSource : public TVelmDBDataSource {
    VL_CLASS(TVelmDBNotPersistentDataSource)
    using TVelmDBDataSource::TVelmDBDataSource;
};

// Unit initialisation: both classes registered for streaming.
void InitializeVelmDBDataSource();
