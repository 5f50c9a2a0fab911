#pragma once
// Data sources and data links: how data-aware controls (and detail datasets) hear of a dataset.
// A dataset sends every event to its data sources; a source passes it to its links, which
// turn it into the calls below (ActiveChanged, DataSetChanged, RecordChanged...).
#include "platform/db/DB.h"

class TDataLink;

using TDataChangeEvent = std::function<void(TObject *Sender, TField *Field)>;

class TDataSource : public TComponent {
    VL_CLASS(TDataSource)
    explicit TDataSource(TComponent *AOwner = nullptr);
    ~TDataSource() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *Value);
    TDataSetState State() const { return FState; }
    bool AutoEdit = true;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Puts the dataset into edit when AutoEdit allows and it is browsing.
    void Edit();

    TNotifyEvent OnStateChange, OnUpdateData;
    TDataChangeEvent OnDataChange;

    void DataEvent(TDataEvent Event, TField *Info);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend class TDataLink;
    void NotifyLinks(TDataEvent Event, TField *Info);
    TDataSet *FDataSet = nullptr;
    TDataSetState FState = dsInactive;
    bool FEnabled = true;
    QList<TDataLink *> FLinks;
};

class TDataLink : public TPersistent {
public:
    TDataLink() = default;
    ~TDataLink() override;
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource *Value);
    TDataSet *DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
    bool Active() const { return FActive; }
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // Puts the dataset into edit through the data source; whether it is editing now.
    bool Edit();
    // Writes the control's value into the record (the dataset's UpdateRecord asks for it).
    void UpdateRecord();
    // The records a control shows: a window of BufferCount records of the dataset's shown order
    // (a grid's visible rows, one for an edit) that follows the current record, so that a control
    // reads only the records it shows. ActiveRecord is the current record's place in the window;
    // setting it makes the fields read another record of the window until it is set back.
    int ActiveRecord() const;
    void SetActiveRecord(int Value);
    int BufferCount() const { return FBufferCount; }
    void SetBufferCount(int Value);
    // The shown position of the window's first record.
    int FirstRecord() const { return FFirstRecord; }
    // The records in the window.
    int RecordCount() const;

    void DataEvent(TDataEvent Event, TField *Info);

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int Distance) { (void)Distance; DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField *Field) { (void)Field; }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField *Field) { (void)Field; }
    virtual void UpdateData() {}
    void SetEditing(bool Value);

private:
    void UpdateState();
    void SetActive(bool Value);
    // Moves the window so that it holds the current record and is full where the rows allow;
    // returns how far its first record moved.
    int UpdateWindow();
    TDataSource *FDataSource = nullptr;
    int FBufferCount = 1;
    int FFirstRecord = 0;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
};

// A link to one field of the current record, as a data-aware edit control holds it.
class TFieldDataLink : public TDataLink {
public:
    TField *Field() const { return FField; }
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &Value);
    TObject *Control = nullptr;
    bool CanModify() const;
    // Editing here also needs a field that can be changed.
    bool Editing() const { return FFieldEditing; }
    bool Edit();
    // The control's value was changed by the user; UpdateRecord will ask for it.
    void Modified() { FModified = true; }
    bool IsModified() const { return FModified; }
    // Shows the field's value again, dropping what the user typed.
    void Reset();

    TNotifyEvent OnDataChange, OnUpdateData, OnActiveChange, OnEditingChange;
    std::function<void(bool &Focused)> OnFocusControl;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField *Field) override;
    void LayoutChanged() override;
    void RecordChanged(TField *Field) override;
    void UpdateData() override;

private:
    void UpdateField();
    void SetFieldEditing(bool Value);
    TField *FField = nullptr;
    bool FFieldEditing = false;
    QString FFieldName;
    bool FModified = false;
};
