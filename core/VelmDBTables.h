#pragma once
// The record-editing datasets: a table edits one document at a time through a work table of the
// session that six server procedures of the view's package fill, lock, write back and empty; a
// master table drives its detail tables as one document. Also the date-time field of every
// dataset and the dataset helpers of the data-aware controls.
#include "platform/db/DB.h"
#include "platform/db/FDComp.h"
#include "platform/rtl/Set.h"

#include <array>

class TFDMemTable;
class TFieldDataLink;
class TStringList;
class TVelmDBDetailTable;
class TVelmDBMasterTable;
class TVelmDBSQLTable;
class TVelmDBStoredProc;
class TWinControl;

VL_ENUM(TVelmDBNetState, dsNetInsert, dsNetEdit, dsNetBrowse, dsNetInactive)
VL_ENUM(TVelmDBEditOperations, eoAdd, eoAddChild, eoView, eoEdit, eoDelete)
using TVelmDBEditMode = TSet<TVelmDBEditOperations>;
VL_ENUM(TVelmDBTableSPTypes, tspGOTO, tspCLEAR, tspLOCK, tspDELETE, tspINSERT, tspPOST)

using TNetStateChangeEvent = std::function<void(TObject *Sender, TVelmDBNetState OldNetState, TVelmDBNetState NetState)>;
using TRemotePostRecord = std::function<void(TObject *Sender, TVelmDBStoredProc *OriginalStoredProc, int &LastID)>;
using TRemoteRefreshRecord = std::function<void(TObject *Sender, int LastID)>;
using TVelmDBValidatePostEvent = std::function<void(TObject *Sender, bool &CanPost)>;
using TVelmDBMasterChanged = std::function<void(TObject *Sender, int Cod)>;

// The view whose current record a table edits (the data view's properties): what the table asks of
// it. A table is given one as a component and takes it only when it answers this.
class IVelmDBCurrentView {
public:
    virtual TVelmDBSQLTable *View() const = 0;
    virtual QString ViewPackage() const = 0;   // the package of the view's definition, or empty
    virtual unsigned FormIdent() const = 0;
    virtual TComponent *EditForm() const = 0;
    virtual int CrtRecCod() const = 0;
    virtual bool IsBof() const = 0;
    virtual bool IsEof() const = 0;
    // Re-reads the view after record Code was posted or deleted.
    virtual void RefreshCrtRecord(int Code) = 0;
    // The view's cache is read again before it is next shown.
    virtual void ResetCacheOnShow() = 0;

protected:
    ~IVelmDBCurrentView() = default;
};

// The six procedures of a view: base name and the number of parameters the server expects.
struct TVelmDBTableSPStruc {
    QString SPName;
    int SPParamCount;
};
extern const std::array<TVelmDBTableSPStruc, 6> VelmDBTableSPs;

class TVelmDBTable : public TFDQuery {
    VL_CLASS(TVelmDBTable)
    explicit TVelmDBTable(TComponent *AOwner = nullptr);
    ~TVelmDBTable() override;

    TVelmDBEditMode EditMode;
    bool ModuleOpen() const { return FModuleOpen; }
    void SetModuleOpen(bool Value) { FModuleOpen = Value; }
    TVelmDBNetState NetState() const { return FNetState; }
    virtual void SetNetState(TVelmDBNetState Value);
    // -1 stored means derived: one more than the level of a record-editing table shown by the
    // data source, else -1.
    int Level() const;
    void SetLevel(int Value) { FLevel = Value; }
    int TableID() const { return FTableID; }
    void SetTableID(int Value) { FTableID = Value; }
    int MaxCachedChanges() const { return FMaxCachedChanges; }
    void SetMaxCachedChanges(int Value) { FMaxCachedChanges = Value; }
    bool AutoNumbering() const { return FAutoNumbering; }
    void SetAutoNumbering(bool Value);            // only while closed
    QString AutoNumberingFieldName() const { return FAutoNumberingFieldName; }
    void SetAutoNumberingFieldName(const QString &Value);   // only while closed, never empty
    QString TableName() const { return FTableName; }
    // While set, the table re-reads its rows; its details' sources stay quiet.
    bool NetRefreshing() const { return inNetRefresh; }
    void SetTableName(const QString &Value) { FTableName = Value; }

    TDataSetNotifyEvent OnCreateIndex;
    TNetStateChangeEvent OnNetStateChange;
    TDataSetNotifyEvent BeforeNetRefresh, AfterNetRefresh, BeforeNetEdit, AfterNetEdit, BeforeNetPost, AfterNetPost,
        BeforeNetDelete, AfterNetDelete, BeforeNetCancel, AfterNetCancel, BeforeNetAppend, AfterNetAppend;
    TRemotePostRecord OnRemotePostRecord;
    TRemoteRefreshRecord OnRemoteRefreshRecord;

    bool SkipLockRecord = false;     // locks are taken without asking the server
    bool RemotePostRecord = false;   // post and refresh through the two remote events

    bool ObjectChanged() { return GetObjectChanged(); }
    int MasterRecord() { return GetMasterRecord(); }
    unsigned ParentFormIdent() const;
    TComponent *CurrentView() const { return FCurrentView; }
    void SetCurrentView(TComponent *Value);   // an IVelmDBCurrentView or nil
    TDataSet *CurrentViewDataset() const { return FCurrentViewDataset; }
    TComponent *CurrentEditForm() const;
    bool Changed() { return GetChanged(); }
    bool IsLocked() const { return FIsLocked; }
    int LastRecId() const { return FLastRecId; }
    QString PackageName() const { return FPackageName; }
    void SetPackageName(const QString &Value) { FPackageName = Value; }

    TFDMemTable *Clone();
    TFDMemTable *Clone1();
    void SaveStateClone();
    void ReleaseClone();
    void RealocaClone();
    void RestoreStateClone();

    QString GetStoredProcName(TVelmDBTableSPTypes Index) const;
    void SetStoredProcName(TVelmDBTableSPTypes Index, const QString &Value);   // not while it is active
    TVelmDBStoredProc *StoredProc(TVelmDBTableSPTypes Index) const { return FSQLProcs[Index]; }

    void OpenForAppend();
    void RenumberAutoNumbering();

    virtual void InitCloneRecord(TDataSet *DataSet) { (void)DataSet; }
    virtual void LoadGotoParams();
    virtual void LoadClearParams();
    virtual void LoadLockParams();
    virtual void LoadInsertParams() {}
    virtual void LoadDeleteParams();
    virtual void LoadPostParams();
    virtual bool GetChanged();
    virtual bool GetObjectChanged();
    virtual int GetMasterRecord() { return -1; }
    virtual void DoPostDetails() {}
    virtual void DoDeleteDetails() {}
    virtual void DoCancelDetails() {}
    virtual void DoLockDetails() {}
    virtual void DoUnlockDetails() {}
    virtual void PostPendingEdit();
    virtual void NetUpdateRecord();
    virtual void DetailsOpened() {}
    virtual void LoadProcParams();
    virtual void ClearTable();
    virtual void NetEdit();
    virtual void NetPost();
    virtual void NetDelete();
    virtual void NetCancel();
    virtual void NetAppend();
    virtual void NetNext();
    virtual void NetPrev();
    virtual void NetFirst();
    virtual void NetLast();
    virtual void NetRefresh();
    virtual void LockRecord(bool FakeLock);
    virtual void UnlockRecord();
    virtual void DeleteRecord();
    virtual void PostRecord();
    virtual void NewRecord();
    virtual bool IsEOF() { return Eof(); }
    virtual bool IsBOF() { return Bof(); }

    // The reconcile handler of the cached updates: shows the failing row and cancels it.
    void ApplyUpdatesError(TDataSet *DataSet, EDatabaseError &E, TFDUpdateRequest UpdateKind,
                           TFDDAptReconcileAction &Action);
    // TableName upper-cased without its first "TMP_"; "NPARTTR_2" locks as "NPARTTR".
    QString LockTableName() const;

    void CheckActive() const override;

protected:
    virtual void PrepareOpen() = 0;
    virtual void AfterNetOpen() = 0;
    void DoAfterClose() override;
    void DoAfterOpen() override;
    void DoAfterPost() override;
    void DoBeforeOpen() override;
    void InternalOpen() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Moves the view's dataset (when there is one) after saving a pending edit, then loads the
    // view's new current record.
    void NetMove(void (TDataSet::*Move)());
    // Runs a pending edit's post; a failure is shown and answers false.
    bool TryPostPendingEdit();

    bool inAppend = false;
    bool FModuleOpen = false;
    TComponent *FCurrentView = nullptr;       // not owned
    IVelmDBCurrentView *FCurrentViewProps = nullptr;   // FCurrentView as the view it is
    TDataSet *FCurrentViewDataset = nullptr;  // not owned
    int FTableID = 0;
    bool FIsLocked = false;
    TVelmDBNetState FNetState = dsNetInactive;
    int FLevel = -1;
    QString FPackageName;
    bool FAutoNumbering = false;
    QString FAutoNumberingFieldName = QStringLiteral("AutoNumbering");
    bool FAlreadyLoaded = false;
    bool FInsidePost = false;
    int FLastRecId = 0;
    int FMaxCachedChanges = 0;
    bool FOpenForAppend = false;
    std::array<TVelmDBStoredProc *, 6> FSQLProcs{};   // owned
    TFDMemTable *FClone = nullptr;                    // owned
    TFDMemTable *FClone1 = nullptr;                   // owned
    QString FTableName;
    QString FCloneIndexname, FCloneFilter, FClone1Indexname, FClone1Filter;
    bool FCloneFiltered = false, FClone1Filtered = false, FCloneAlocat = false, FClone1Alocat = false;
    bool inNetRefresh = false;

private:
    TFDMemTable *MakeClone(bool WithInitRecord);
    void ExecProc(TVelmDBTableSPTypes Index);
};

// Upper-cased table names of masters in insert or edit; nil unless the application makes it.
extern TStringList *EditingTables;

class TVelmDBMasterTable : public TVelmDBTable {
    VL_CLASS(TVelmDBMasterTable)
    explicit TVelmDBMasterTable(TComponent *AOwner = nullptr);
    ~TVelmDBMasterTable() override;

    TVelmDBValidatePostEvent OnValidatePost;
    QString ClearTempsName() const { return FClearTempsName; }
    void SetClearTempsName(const QString &Value) { FClearTempsName = Value; }
    bool SkipCancelMess = false;   // the next discard question is skipped once

    int DetailCount() const { return int(FDetails.size()); }
    bool GlobalChanged();
    // The index is taken as a 16-bit unsigned number; nil beyond the list or for an empty slot.
    TVelmDBDetailTable *GetDetail(int Index) const;
    void AddDetail(TVelmDBDetailTable *Item);
    void ReleaseDetail(int Index);   // frees it, leaving an empty slot
    void ReleaseDetail(TVelmDBDetailTable *Item);
    void RemoveDetail(int Index);    // out of the list, not freed
    void RemoveDetail(TVelmDBDetailTable *Item);
    void OpenDetails();
    void CloseDetails();
    void RefreshDetailsClone();
    void PostDetails();
    void DeleteDetails();
    void CancelDetails();
    void LockDetails();
    void UnlockDetails();
    void ClearDetails();
    void EditDetails();
    void NetUpdateRecordDetails() {}
    void RefreshDetails();
    bool IsEmpty();

    void Post() override;
    void SetNetState(TVelmDBNetState Value) override;
    bool GetChanged() override;
    bool GetObjectChanged() override;
    int GetMasterRecord() override;
    void DoPostDetails() override { PostDetails(); }
    void DoDeleteDetails() override { DeleteDetails(); }
    void DoCancelDetails() override { CancelDetails(); }
    void DoLockDetails() override { LockDetails(); }
    void DoUnlockDetails() override { UnlockDetails(); }
    void NetUpdateRecord() override;
    void DetailsOpened() override;
    void ClearTable() override;
    void NetEdit() override;
    void NetPost() override;
    void NetNext() override;
    void NetPrev() override;
    void NetFirst() override;
    void NetLast() override;
    void NetRefresh() override;
    bool IsEOF() override;
    bool IsBOF() override;

protected:
    void DoAfterOpen() override;
    void DoBeforeClose() override;
    void InternalRefresh() override;
    void PrepareOpen() override {}
    void AfterNetOpen() override {}
    // The inherited move with the SQL-wait cursor shown.
    void WaitCursorMove(const std::function<void()> &Move);

    QList<TVelmDBDetailTable *> FDetails;   // the details are not owned
    int FTmpCursor = 0;
    QString FClearTempsName;

private:
    void SortDetailsByLevel();
    template <class F> void ForEachDetail(F Action) const;
};

class TVelmDBDetailTable : public TVelmDBTable {
    VL_CLASS(TVelmDBDetailTable)
    explicit TVelmDBDetailTable(TComponent *AOwner = nullptr);
    ~TVelmDBDetailTable() override;

    TVelmDBMasterTable *MasterTable() const { return FMasterTable; }
    virtual void SetMasterTable(TVelmDBMasterTable *Value);
    TVelmDBMasterChanged OnMasterChange;
    // Every read hands out the next temporary key: -1, -2, ...
    int NextPKValue() { return --FPKValue; }
    void MasterChanged(int Cod);
    void RefreshClone();

    void InitCloneRecord(TDataSet *DataSet) override;
    bool GetObjectChanged() override;
    int GetMasterRecord() override;
    void DetailsOpened() override {}
    void LoadProcParams() override;
    void NetEdit() override;
    void NetPost() override;
    void NetDelete() override {}
    void NetCancel() override;
    void NetAppend() override {}
    void NetNext() override {}
    void NetPrev() override {}
    void NetFirst() override {}
    void NetLast() override {}
    void NetRefresh() override;
    void LockRecord(bool FakeLock) override { (void)FakeLock; }
    void UnlockRecord() override {}
    void DeleteRecord() override {}
    void PostRecord() override;
    void NewRecord() override {}

protected:
    friend class TVelmDBMasterTable;
    void DoAfterClose() override;
    void DoAfterInsert() override;
    void DoAfterOpen() override;
    void DoAfterRefresh() override;
    void DoBeforeRefresh() override;
    void InternalEdit() override;
    void InternalInsert() override;
    void PrepareOpen() override {}
    void AfterNetOpen() override {}

    TVelmDBMasterTable *FMasterTable = nullptr;   // not owned
    int FPKValue = 0;
    int FAutoNumberingLastValue = 0;
    int FAutoNumberingDeletedValue = 0;

private:
    // The first field := the next temporary key, the link field := the master's value.
    void InitNewRow(TDataSet *DataSet);
};

// The date-time field of every dataset: the zero date is kept as NULL.
class TVLDateTimeField : public TDateTimeField {
    VL_CLASS(TVLDateTimeField)
    using TDateTimeField::TDateTimeField;
    // On a field a FireDAC dataset made itself, the zero date clears the field, putting a
    // browsing dataset into edit first; any other value, and a persistent field, is stored.
    void SetAsDateTime(TDateTime Value) override;
};

// Close and open again on the same record number.
void ReopenKeepRecNo(TDataSet *DataSet);
// The save and discard questions of a master table: whether the caller may go on.
bool AskSaveChanges(TVelmDBMasterTable *Table);
bool AskDiscardChanges(TVelmDBMasterTable *Table);
void EnsureEditState(TDataSet *DataSet);

// Registers the field class for streaming and makes it the class of every date-time field;
// registers the tables for streaming. The finalisation puts the platform's class back.
void InitializeVelmDBTables();
void FinalizeVelmDBTables();
