#pragma once
// What every dataset of the access layer shares: client indexes and key searches, cached updates
// with their application, master-detail ranges and clone cursors.
#include "platform/db/DB.h"

#include <QVariantList>

class TDataSource;
class TFDDataSet;
class TFDMasterLink;

using TFDSortOptions = unsigned;
enum : unsigned {
    soNoCase = 1,        // every field compared without letter case (unless CaseInsFields names some)
    soNullFirst = 2,     // NULL before values in ascending fields (else after)
    soDescNullLast = 4,  // NULL after values in descending fields (else before)
    soDescending = 8,    // every field descending (unless DescFields names some)
    soUnique = 16,
    soPrimary = 32
};

class TFDIndex {
public:
    QString Name;
    QString Fields;          // "A;B"
    QString DescFields;      // the descending ones among Fields
    QString CaseInsFields;   // the ones compared without letter case
    TFDSortOptions Options = 0;
    bool Active = false;
    bool Selected = false;   // the current index (set through the dataset's IndexName)
};

class TFDIndexes {
public:
    explicit TFDIndexes(TFDDataSet *Owner) : FOwner(Owner) {}
    int Count() const { return int(FItems.size()); }
    TFDIndex *Items(int i) const { return FItems.at(size_t(i)).get(); }
    TFDIndex *operator[](int i) const { return Items(i); }
    TFDIndex *Add();
    TFDIndex *FindIndex(const QString &Name) const;   // without letter case; nullptr when absent
    void Clear();
    // Applies a change of an index's definition to the order shown.
    void Changed();

private:
    TFDDataSet *FOwner;
    std::vector<std::unique_ptr<TFDIndex>> FItems;
};

using TIndexOptions = unsigned;
enum : unsigned { ixPrimary = 1, ixUnique = 2, ixDescending = 4, ixCaseInsensitive = 8, ixExpression = 16, ixNonMaintained = 32 };

class TIndexDef {
public:
    QString Name;
    QString Fields;
    QString DescFields;
    QString CaseInsFields;
    TIndexOptions Options = 0;
};

class TIndexDefs {
public:
    explicit TIndexDefs(TFDDataSet *Owner) : FOwner(Owner) {}
    int Count() const { return int(FItems.size()); }
    TIndexDef *Items(int i) const { return FItems.at(size_t(i)).get(); }
    TIndexDef *operator[](int i) const { return Items(i); }
    TIndexDef *AddIndexDef();
    void Add(const QString &Name, const QString &Fields, TIndexOptions Options = 0);
    TIndexDef *Find(const QString &Name) const;   // raises when absent
    int IndexOf(const QString &Name) const;
    void Clear();
    // Brings the definitions up to date with the dataset's indexes.
    void Update();

private:
    TFDDataSet *FOwner;
    std::vector<std::unique_ptr<TIndexDef>> FItems;
};

enum TFDUpdateRequest { arInsert, arUpdate, arDelete };
enum TFDErrorAction { eaFail, eaSkip, eaRetry, eaApplied, eaDefault, eaExitSuccess, eaExitFailure };
enum TFDDAptReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };
using TUpdateStatusSet = unsigned;   // bits of 1 << TUpdateStatus

struct TFDUpdateOptions {
    QString UpdateTableName;   // the table written by ApplyUpdates; empty: no table
    QString KeyFields;         // "A;B"; empty: the fields marked pfInKey, else the table's primary key
    bool CheckRequired = true;
    bool AutoCommitUpdates = false;   // applied rows leave the change log at once
    bool ReadOnly = false;
};

using TFDUpdateErrorEvent = std::function<void(TDataSet *ASender, EDatabaseError &AException, int ARowId,
                                               TFDUpdateRequest ARequest, TFDErrorAction &AAction)>;
using TFDReconcileErrorEvent = std::function<void(TDataSet *DataSet, EDatabaseError &E, TFDUpdateRequest UpdateKind,
                                                  TFDDAptReconcileAction &Action)>;

class TFDDataSet : public TDataSet {
    VL_CLASS(TFDDataSet)
    explicit TFDDataSet(TComponent *AOwner = nullptr);
    ~TFDDataSet() override;

    // ---- cached updates
    bool CachedUpdates() const { return FCachedUpdates; }
    void SetCachedUpdates(bool Value);
    TFDUpdateOptions UpdateOptions;
    int ChangeCount() const;
    TUpdateStatus UpdateStatus() const;   // of the current row
    // Writes the logged changes to the update table, each row in its own savepoint. A failing row
    // goes to OnUpdateError; when more than MaxErrors (-1: any number) fail, everything applied in
    // this call is rolled back. Rows that still fail then go to OnReconcileError. Returns the
    // number of rows that failed. While OnReconcileError runs, the fields read the failing row.
    int ApplyUpdates(int MaxErrors = -1);
    void CommitUpdates();   // forgets the log: the current values become the rows' values
    void CancelUpdates();   // puts the logged rows back as they were
    // The transaction the last applies ran in was rolled back: the rows they wrote are pending
    // again, so the next ApplyUpdates writes them once more.
    void ForgetApplied() { FApplied.clear(); }
    TFDUpdateErrorEvent OnUpdateError;
    TFDReconcileErrorEvent OnReconcileError;

    // ---- indexes
    TFDIndexes *Indexes() { return &FIndexes; }
    TIndexDefs *IndexDefs() { return &FIndexDefs; }
    QString IndexName() const { return FIndexName; }
    void SetIndexName(const QString &Value);
    // "A;B", each optionally with ":D" (descending) and/or ":N" (without letter case).
    QString IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString &Value);
    bool IndexesActive() const { return FIndexesActive; }
    void SetIndexesActive(bool Value);
    void AddIndex(const QString &Name, const QString &Fields, TFDSortOptions Options = 0,
                  const QString &DescFields = {}, const QString &CaseInsFields = {});
    // The current index's fields in order; empty when there is none.
    QList<TField *> IndexFields() const;

    // Key searches along the current index; a key shorter than the index matches its first fields.
    bool FindKey(const QVariantList &KeyValues);
    void FindNearest(const QVariantList &KeyValues);   // the first row at or after the key
    void SetKey();    // dsSetKey: the fields take the key to search for
    bool GotoKey();
    void GotoNearest();

    // ---- master and detail
    TDataSource *MasterSource() const { return FMasterSource; }
    void SetMasterSource(TDataSource *Value);
    TDataSource *DataSource() const { return FMasterSource; }
    QString MasterFields() const { return FMasterFields; }
    void SetMasterFields(const QString &Value);
    QString DetailFields;   // empty: the first fields of IndexFieldNames

    // ---- clone cursors
    // Makes this dataset a cursor over Source's rows: same rows and changes, its own position.
    // Without Reset and KeepSettings it takes Source's index and filter.
    void CloneCursor(TFDDataSet *Source, bool Reset = false, bool KeepSettings = false);

protected:
    friend class TFDIndexes;
    friend class TFDMasterLink;
    bool LogsChanges() const override { return FCachedUpdates; }
    bool ChecksRequired() const override { return UpdateOptions.CheckRequired; }
    bool CanModify() const override { return TDataSet::CanModify() && !UpdateOptions.ReadOnly; }
    void InternalOpen() override;   // a clone cursor opens over its source's store
    void InternalClose() override;
    void InternalInsert() override;
    // A row already applied but still logged is changed again: its applied values become its old
    // ones first, so the next apply writes only what changed since.
    void InternalPost() override;
    void InternalDelete() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void BuildOrder(std::vector<int> &Rows) override;
    bool HasRange() const override;
    bool RecordInRange(int RowId) override;
    bool OrderIsDerived() const override;
    bool PlacePostedRow() override;

    // Writes one logged change to the update table; the base has no table and writes nothing.
    virtual void ApplyChange(int RowId, TFDUpdateRequest Request) { (void)RowId; (void)Request; }
    // Wraps the application of a batch: begin, then end with success or failure.
    virtual void ApplyBegin() {}
    virtual void ApplyEnd(bool Commit) { (void)Commit; }
    virtual void RowSavepoint(int Step) { (void)Step; }   // 0 start, 1 release, 2 roll back

    struct TIndexField {
        TField *Field;
        bool Desc, NoCase, NullsFirst;
    };
    // The current index's fields; valid until the next call. Compiled again only when what it is
    // compiled from changes: the definition in use (which may be changed through Indexes() and
    // IndexDefs() at any time, so it is compared on every call) and the dataset's fields.
    const std::vector<TIndexField> &CurrentIndex() const;
    // A field's current value in storage form (RowStore.h).
    static QVariant CellOf(const TField *Field);
    void IndexChanged();
    void MasterChanged();
    bool UpdateMasterValues();   // whether they changed
    QList<TField *> DetailFieldList() const;

    std::shared_ptr<TRowStore> FCloneStore;   // the store a clone cursor opens over

private:
    struct TSearchValue;
    int CompareRowKey(int RowId, const std::vector<TIndexField> &Index, const std::vector<TSearchValue> &Key);
    // What a post does to the order when the current index alone derives it: a row appended after
    // all others goes after the rows of its key; an edit that left the keys as they were keeps
    // its place; anything else derives the order again.
    enum TPostPlace { ppRebuild, ppAppended, ppKept };
    TPostPlace FPostPlace = ppRebuild;
    bool IndexPlacesRows(const std::vector<TIndexField> &Index) const;
    int SearchKey(const QVariantList &KeyValues, bool &Exact);
    void SettleApplied(int RowId);

    bool FCachedUpdates = false;
    std::vector<int> FApplied;   // rows written by ApplyUpdates and not yet committed
    TFDIndexes FIndexes;
    TIndexDefs FIndexDefs;
    QString FIndexName, FIndexFieldNames;
    bool FIndexesActive = true;
    struct TCompiledIndex {
        bool Valid = false, ByFieldNames = false;
        QString Fields, DescFields, CaseInsFields;
        TFDSortOptions Options = 0;
        quint64 FieldsVersion = 0;
        std::vector<TIndexField> Index;
    };
    mutable TCompiledIndex FCompiledIndex;
    TDataSource *FMasterSource = nullptr;
    QString FMasterFields;
    std::unique_ptr<TFDMasterLink> FMasterLink;
    QVariantList FMasterValues;
    bool FMasterEmpty = true;
};
