#pragma once
// Datasets and fields.
//
// Design:
// - A dataset's rows live in a TRowStore (RowStore.h): the driver's result kept as received (for
//   PostgreSQL the PGresult itself) plus an overlay of changed, inserted and deleted rows. Nothing
//   is copied or converted on Open; a field converts its cell when it is read.
// - The position is an index into a TRowOrder, a permutation of row ids over the store. A filter,
//   an index and a master range only make another order over the same store (RebuildOrder); a
//   clone cursor is another dataset sharing the store with its own order and position.
// - Fields read through the dataset's active row (FActiveSrc, FActiveRow): a source and a row in
//   it. Scrolling points it at the store's row; Edit and Insert point it at a one-row edit buffer
//   that Post copies into the store's overlay, so fields never know where the values come from.
//   Calculated fields live in a buffer of their own, filled by OnCalcFields for the current row.
// - Steps are virtual (InternalOpen, InternalClose, InternalPost, InternalDelete...) and wrapped
//   in the Do* steps that fire the Before*/After* events, in the original's order.
// - Every change a data-aware control must hear of goes through DataEvent to the data sources
//   (DataSource.h), which pass it on to their links.
// - Field classes per type come from a replaceable table (SetDefaultFieldClass).
#include "platform/rtl/Component.h"
#include "platform/db/RowStore.h"
#include "platform/rtl/Set.h"

#include <QStringList>
#include <functional>
#include <memory>

class TDataSet;
class TDataSource;
class TField;

enum TDataSetState {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
    dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum TDataEvent {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord,
    deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange, deFocusControl,
    deParentScroll, deConnectChange, deReconcileError, deDisabledStateChange
};

enum TDataAction { daFail, daAbort, daRetry };



using TLocateOptions = unsigned;
enum : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };

using TFilterOptions = unsigned;
enum : unsigned { foCaseInsensitive = 1, foNoPartialCompare = 2 };

using TProviderFlags = unsigned;
enum : unsigned { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };

// A row's identity within its dataset; empty is no bookmark.
using TBookmark = QByteArray;

using TDataSetNotifyEvent = std::function<void(TDataSet *DataSet)>;
using TDataSetErrorEvent = std::function<void(TDataSet *DataSet, EDatabaseError &E, TDataAction &Action)>;
using TFilterRecordEvent = std::function<void(TDataSet *DataSet, bool &Accept)>;
using TFieldNotifyEvent = std::function<void(TField *Sender)>;
using TFieldGetTextEvent = std::function<void(TField *Sender, QString &Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField *Sender, const QString &Text)>;

// "Database not in edit/insert mode"-style errors name the dataset when it has a name.
[[noreturn]] void DatabaseError(const QString &Message, const TComponent *Component = nullptr);

class TFieldDef {
public:
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
    bool ReadOnly = false;
    int FieldNo = 0;   // 1-based, as in the original
};

class TFieldDefs {
public:
    int Count() const { return int(FItems.size()); }
    TFieldDef *Items(int i) const { return FItems.at(i).get(); }
    TFieldDef *operator[](int i) const { return Items(i); }
    TFieldDef *Find(const QString &Name) const;   // raises EDatabaseError when absent
    int IndexOf(const QString &Name) const;
    TFieldDef *AddFieldDef();
    void Add(const QString &Name, TFieldType DataType, int Size = 0, bool Required = false);
    void Clear() { FItems.clear(); }
    void Assign(const TFieldDefs &Source);

private:
    std::vector<std::unique_ptr<TFieldDef>> FItems;
};

class TField : public TComponent {
    VL_CLASS(TField)
    explicit TField(TComponent *AOwner = nullptr);
    ~TField() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *ADataSet);
    // In a form resource a field nested in a dataset belongs to it.
    void SetParentComponent(TComponent *Value) override;
    TComponent *GetParentComponent() const override;
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &Value);
    TFieldType DataType() const { return FDataType; }
    TFieldKind FieldKind = fkData;
    bool Calculated() const { return FieldKind == fkCalculated || FieldKind == fkInternalCalc; }
    int FieldNo() const { return FFieldNo; }    // 1-based column in the row source, 0 if none
    int Index() const;                         // position in the dataset's Fields

    int Size = 0;
    int Precision = 0;
    bool ReadOnly = false;
    bool Visible = true;
    TAlignment Alignment = taLeftJustify;
    QString EditMask;
    QString DefaultExpression;    // a literal put in the field of a new row
    QString DisplayFormat;        // numeric and date fields: a FormatFloat / FormatDateTime pattern
    TProviderFlags ProviderFlags = pfInUpdate | pfInWhere;
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString &Value) { FDisplayLabel = Value; }
    QString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultDisplayWidth(); }
    void SetDisplayWidth(int Value) { FDisplayWidth = Value; }
    // Whether a value is mandatory; on a server column known only when first asked.
    bool Required() const;
    void SetRequired(bool Value) { FRequired = Value; FRequiredKnown = true; }
    bool CanModify() const;

    bool IsNull() const;
    virtual QString AsString() const;
    // ERangeError naming the field and the value when the value does not fit an int: never wrapped
    // into another number.
    int AsInteger() const;
    virtual int64_t AsLargeInt() const;
    virtual double AsFloat() const;
    double AsCurrency() const { return AsFloat(); }
    virtual QString AsBCD() const;   // exact decimal text with "."
    virtual bool AsBoolean() const;
    virtual TDateTime AsDateTime() const;
    virtual QByteArray AsBytes() const;
    virtual QVariant AsVariant() const;   // a null QVariant for NULL
    QVariant Value() const { return AsVariant(); }
    // The value as the row had it when last read from or applied to its source.
    QVariant OldValue() const;
    QString Text() const { return GetText(false); }
    QString EditText() const { return GetText(false); }
    QString DisplayText() const { return GetText(true); }

    // Setters need the dataset in edit or insert mode (or set-key for a key field).
    virtual void SetAsString(const QString &Value);
    void SetAsInteger(int Value) { SetAsLargeInt(Value); }
    virtual void SetAsLargeInt(int64_t Value);
    virtual void SetAsFloat(double Value);
    void SetAsCurrency(double Value) { SetAsFloat(Value); }
    virtual void SetAsBCD(const QString &DecimalText);
    virtual void SetAsBoolean(bool Value);
    virtual void SetAsDateTime(TDateTime Value);
    virtual void SetAsBytes(const QByteArray &Value);
    void SetValue(const QVariant &Value);   // a null QVariant clears
    void SetText(const QString &Value);     // through OnSetText when assigned
    void SetEditText(const QString &Value) { SetText(Value); }
    void Clear();
    void FocusControl();
    virtual bool IsValidChar(QChar C) const;

    TFieldNotifyEvent OnChange, OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

protected:
    friend class TDataSet;
    friend class TFDDataSet;
    virtual int DefaultDisplayWidth() const { return Size > 0 ? Size : 10; }
    virtual QString FormatDisplay(bool DisplayText) const { (void)DisplayText; return AsString(); }
    QString GetText(bool DisplayText) const;
    // nullptr when there is no current row; row and col address the cell.
    const TRowSource *Src(int &row, int &col) const;
    // Writes a value in its storage form (RowStore.h) into the row being edited.
    void SetCell(const QVariant &Value);
    virtual QVariant ConvertText(const QString &Value) const;

    TDataSet *FDataSet = nullptr;
    QString FFieldName;
    QString FDisplayLabel;
    TFieldType FDataType = ftUnknown;
    int FFieldNo = 0;
    int FCalcIndex = -1;   // column in the dataset's calculated buffer
    int FDisplayWidth = 0;
    mutable bool FRequired = false;
    mutable bool FRequiredKnown = true;
};

class TStringField : public TField {
    VL_CLASS(TStringField)
    explicit TStringField(TComponent *AOwner = nullptr) : TField(AOwner) { FDataType = ftString; Size = 20; }
};
class TWideStringField : public TStringField {
    VL_CLASS(TWideStringField)
    explicit TWideStringField(TComponent *AOwner = nullptr) : TStringField(AOwner) { FDataType = ftWideString; }
};
class TNumericField : public TField {
    VL_CLASS(TNumericField)
    explicit TNumericField(TComponent *AOwner = nullptr) : TField(AOwner) { Alignment = taRightJustify; }
    bool IsValidChar(QChar C) const override;

protected:
    QString FormatDisplay(bool DisplayText) const override;
};
class TIntegerField : public TNumericField {
    VL_CLASS(TIntegerField)
    explicit TIntegerField(TComponent *AOwner = nullptr) : TNumericField(AOwner) { FDataType = ftInteger; }
    QString AsString() const override;
    QVariant AsVariant() const override;
    bool IsValidChar(QChar C) const override;

protected:
    QVariant ConvertText(const QString &Value) const override;
};
class TSmallintField : public TIntegerField {
    VL_CLASS(TSmallintField)
    explicit TSmallintField(TComponent *AOwner = nullptr) : TIntegerField(AOwner) { FDataType = ftSmallint; }
};
class TLargeintField : public TIntegerField {
    VL_CLASS(TLargeintField)
    explicit TLargeintField(TComponent *AOwner = nullptr) : TIntegerField(AOwner) { FDataType = ftLargeint; }
    QVariant AsVariant() const override;
};
class TFloatField : public TNumericField {
    VL_CLASS(TFloatField)
    explicit TFloatField(TComponent *AOwner = nullptr) : TNumericField(AOwner) { FDataType = ftFloat; }
    QString AsString() const override;
    QVariant AsVariant() const override;

protected:
    QVariant ConvertText(const QString &Value) const override;
};
class TCurrencyField : public TFloatField {
    VL_CLASS(TCurrencyField)
    explicit TCurrencyField(TComponent *AOwner = nullptr) : TFloatField(AOwner) { FDataType = ftCurrency; }
};
class TBCDField : public TNumericField {
    VL_CLASS(TBCDField)
    explicit TBCDField(TComponent *AOwner = nullptr) : TNumericField(AOwner) { FDataType = ftBCD; }
    QString AsString() const override;     // with the process's decimal separator
    QVariant AsVariant() const override;   // the exact decimal text

protected:
    QVariant ConvertText(const QString &Value) const override;
};
class TFMTBCDField : public TBCDField {
    VL_CLASS(TFMTBCDField)
    explicit TFMTBCDField(TComponent *AOwner = nullptr) : TBCDField(AOwner) { FDataType = ftFMTBcd; }
};
class TBooleanField : public TField {
    VL_CLASS(TBooleanField)
    explicit TBooleanField(TComponent *AOwner = nullptr) : TField(AOwner) { FDataType = ftBoolean; }
    QString AsString() const override;
    QVariant AsVariant() const override;

protected:
    QVariant ConvertText(const QString &Value) const override;
};
class TDateTimeField : public TField {
    VL_CLASS(TDateTimeField)
    explicit TDateTimeField(TComponent *AOwner = nullptr) : TField(AOwner) { FDataType = ftDateTime; }
    QString AsString() const override;
    QVariant AsVariant() const override;   // QDateTime

protected:
    QString FormatDisplay(bool DisplayText) const override;
    QVariant ConvertText(const QString &Value) const override;
};
class TSQLTimeStampField : public TDateTimeField {
    VL_CLASS(TSQLTimeStampField)
    explicit TSQLTimeStampField(TComponent *AOwner = nullptr) : TDateTimeField(AOwner) { FDataType = ftTimeStamp; }
};
class TDateField : public TDateTimeField {
    VL_CLASS(TDateField)
    explicit TDateField(TComponent *AOwner = nullptr) : TDateTimeField(AOwner) { FDataType = ftDate; }
    QString AsString() const override;
    QVariant AsVariant() const override;   // QDate
};
class TTimeField : public TDateTimeField {
    VL_CLASS(TTimeField)
    explicit TTimeField(TComponent *AOwner = nullptr) : TDateTimeField(AOwner) { FDataType = ftTime; }
    QString AsString() const override;
    QVariant AsVariant() const override;   // QTime
};
class TBlobField : public TField {
    VL_CLASS(TBlobField)
    explicit TBlobField(TComponent *AOwner = nullptr) : TField(AOwner) { FDataType = ftBlob; Size = 0; }
    QVariant AsVariant() const override;   // QByteArray
    void SetAsString(const QString &Value) override { SetAsBytes(Value.toUtf8()); }
};
class TMemoField : public TBlobField {
    VL_CLASS(TMemoField)
    explicit TMemoField(TComponent *AOwner = nullptr) : TBlobField(AOwner) { FDataType = ftMemo; }
    QVariant AsVariant() const override;   // QString
    void SetAsString(const QString &Value) override { SetCell(Value); }
};
class TWideMemoField : public TMemoField {
    VL_CLASS(TWideMemoField)
    explicit TWideMemoField(TComponent *AOwner = nullptr) : TMemoField(AOwner) { FDataType = ftWideMemo; }
};

using TFieldFactory = std::function<TField *(TComponent *Owner)>;
// The class made for every field of a type; a framework may put its own class in. An empty
// factory puts the built-in class back.
void SetDefaultFieldClass(TFieldType Type, TFieldFactory Factory);
TField *CreateDefaultField(TFieldType Type, TComponent *Owner);

class TFields {
public:
    int Count() const { return int(FList.size()); }
    TField *Fields(int i) const { return FList.at(i); }
    TField *operator[](int i) const { return FList.at(i); }
    TField *FindField(const QString &Name) const;
    TField *FieldByName(const QString &Name) const;   // raises EDatabaseError when absent
    int IndexOf(const TField *F) const { return int(FList.indexOf(const_cast<TField *>(F))); }
    void Add(TField *F) { FList.append(F); Changed(); }
    void Remove(TField *F) { FList.removeOne(F); Changed(); }
    void Clear() { FList.clear(); Changed(); }
    const QList<TField *> &List() const { return FList; }
    // Moves on whenever a name could find another field (one added, removed or renamed): what was
    // found by name before may be kept while it stays the same.
    quint64 Version() const { return FVersion; }
    void Changed() { ++FVersion; }

private:
    QList<TField *> FList;
    quint64 FVersion = 0;
};

class TDataSet : public TComponent {
    VL_CLASS(TDataSet)
    explicit TDataSet(TComponent *AOwner = nullptr);
    ~TDataSet() override;

    TDataSetState State() const { return FState; }
    bool Active() const { return FState != dsInactive && FState != dsOpening; }
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    void Refresh();

    TFields *Fields() { return &FFields; }
    int FieldCount() const { return FFields.Count(); }
    TField *FieldByName(const QString &Name) const { return FFields.FieldByName(Name); }
    TField *FindField(const QString &Name) const { return FFields.FindField(Name); }
    // Fields named in "A;B;C" order; raises for a name that is absent.
    QList<TField *> GetFieldList(const QString &FieldNames) const;
    TFieldDefs *FieldDefs() { return &FFieldDefs; }

    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int Distance);   // returns the distance moved
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    int RecNo() const;          // 1-based; 0 when there is no current row
    void SetRecNo(int Value);
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }

    // ---- records shown side by side (a grid's rows)
    // The records a control can show: the rows of the order, and the new row while inserting.
    int ShownCount() const;
    // The shown position of the current record (the new row while inserting); -1 when none.
    int ShownPos() const;
    // The fields read the record at shown position Pos for a while, without moving, events or a
    // change of state; -1 or the current position gives the current record back (its edit buffer
    // while editing). Any move gives the current record back too.
    void SetShownRecord(int Pos);
    int ShownRecord() const { return FShownRecord >= 0 ? FShownRecord : ShownPos(); }

    // ---- editing
    void Edit();
    void Insert();
    void Append();
    // Virtual: a dataset that posts through a protocol of its own takes a control's post there.
    virtual void Post();
    void Cancel();
    void Delete();
    // Posts or cancels a pending edit (posts when something was changed).
    void CheckBrowseMode();
    // Asks the links to write their controls' values into the fields.
    void UpdateRecord();
    bool Modified() const { return FModified; }
    virtual bool CanModify() const { return !ReadOnly; }
    bool ReadOnly = false;
    bool AutoCalcFields = true;

    // ---- controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // ---- bookmarks
    TBookmark GetBookmark() const;
    TBookmark Bookmark() const { return GetBookmark(); }
    void GotoBookmark(const TBookmark &Bookmark);   // raises for a row no longer there
    void SetBookmark(const TBookmark &Bookmark) { GotoBookmark(Bookmark); }
    bool BookmarkValid(const TBookmark &Bookmark) const;
    int CompareBookmarks(const TBookmark &A, const TBookmark &B) const;
    void FreeBookmark(TBookmark &Bookmark) { Bookmark.clear(); }

    // ---- filtering and searching
    QString Filter() const { return FFilterText; }
    void SetFilter(const QString &Value);   // an invalid expression raises when applied
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool Value);
    TFilterOptions FilterOptions = 0;
    TFilterRecordEvent OnFilterRecord;
    void SetOnFilterRecord(TFilterRecordEvent Handler);
    // KeyFields "A;B"; KeyValues one value or, for several fields, a QVariantList.
    bool Locate(const QString &KeyFields, const QVariant &KeyValues, TLocateOptions Options = 0);
    // The result fields' values ("A;B" gives a QVariantList) of the first row that matches, a
    // null QVariant when none does; the position does not move.
    QVariant Lookup(const QString &KeyFields, const QVariant &KeyValues, const QString &ResultFields);

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeScroll, AfterScroll,
        BeforeRefresh, AfterRefresh, BeforeEdit, AfterEdit, BeforeInsert, AfterInsert, BeforePost,
        AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, OnNewRecord, OnCalcFields;
    TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;

    // The store and order the rows are read through; for the editing side and clone cursors.
    std::shared_ptr<TRowStore> Store() const { return FStore; }
    const TRowOrder &Order() const { return FOrder; }
    int CurrentRowId() const;   // -1 when there is no current row

    // Sent to every data source of this dataset (and so to their links).
    void DataEvent(TDataEvent Event, TField *Info = nullptr);

protected:
    friend class TField;
    friend class TDataSource;
    friend class TFDDataSet;
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoBeforeRefresh();
    virtual void DoAfterRefresh();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoOnNewRecord();
    virtual void DoOnCalcFields();

    // Makes the rows: sets FieldDefs and the store (SetStore).
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    virtual void InternalRefresh();
    virtual bool IsCursorOpen() const { return FStore != nullptr; }
    // Fields of the column whose name a field was made for; fields added before Open are kept.
    virtual void CreateFields();
    // Asks the driver which columns are NOT NULL; only on demand, it may cost a server call.
    virtual void ResolveRequired() {}
    // Fields whose Required is still to be learned, and what was learned (by FieldNo - 1).
    void SetRequiredPending();
    void ApplyRequired(const QList<bool> &RequiredByColumn);

    virtual void InternalEdit() {}
    virtual void InternalInsert() {}
    // Writes the edit buffer into the store (and, for a dataset without cached updates, on).
    virtual void InternalPost();
    virtual void InternalDelete();
    virtual void InternalCancel() {}
    // Whether the stored rows keep a log of changes (cached updates); without one a post is
    // merged into the rows at once.
    virtual bool LogsChanges() const { return false; }
    // Whether a post must fill every required field.
    virtual bool ChecksRequired() const { return true; }

    // The order the dataset shows: live rows, then the range, filter and index of descendants.
    virtual void BuildOrder(std::vector<int> &Rows);
    virtual bool HasRange() const { return false; }
    virtual bool RecordInRange(int RowId);   // master-detail ranges
    // Whether the order is more than the store's live rows (a range, a filter, an index).
    virtual bool OrderIsDerived() const;
    // After a post into a derived order: puts the posted row (the current one) where the order
    // wants it, when that can be told without deriving the whole order again; false otherwise.
    virtual bool PlacePostedRow() { return false; }
    bool RecordFiltered(int RowId);          // with the row made active
    // Re-derives the order after a change of rows, filter or index; keeps the current row when
    // it is still shown.
    void RebuildOrder(bool KeepRow = true);
    // Evaluate against a row other than the current one (filter, index keys, search).
    void ActivateRow(int RowId);
    void RestoreActive();

    void SetStore(std::shared_ptr<TRowStore> Store);
    void SetState(TDataSetState Value);
    void SyncActive();   // points the fields at the row under the position
    void CloseCursor();
    // Virtual: a dataset may be closed in a sense of its own while its rows are open.
    virtual void CheckActive() const;
    void GotoRowId(int RowId, bool Events);
    void GotoPos(int Pos, bool Events = true);   // a position in the order shown
    int PosOfRowId(int RowId) const;
    // Other datasets over the same store are told when rows come or go.
    void NotifyStoreViews();
    virtual void StoreChanged();
    void CalculateFields();
    // Values of the row being edited; the store's overlay types.
    TVariantRows &EditBuffer() { return FEditBuf; }

    TFields FFields;
    TFieldDefs FFieldDefs;
    std::shared_ptr<TRowStore> FStore;
    TRowOrder FOrder;
    int FPos = -1;
    bool FBof = true, FEof = true;
    const TRowSource *FActiveSrc = nullptr;
    int FActiveRow = -1;
    QList<TDataSource *> FDataSources;
    bool FModified = false;

private:
    void CheckOperation(const std::function<void()> &Operation, const TDataSetErrorEvent &ErrorEvent);
    void BeginInsertAppend();
    void EndInsertAppend();
    void StartEditBuffer(bool Copy);
    void FillDefaults();
    void CheckRequiredFields();

    TDataSetState FState = dsInactive;
    int FShownRecord = -1;                      // -1: the fields read the current record
    const TRowSource *FCurrentSrc = nullptr;    // the current record's source while another is shown
    int FCurrentRow = -1;
    QList<TField *> FDefaultFields;   // made by CreateFields, freed on close
    TVariantRows FEditBuf, FCalcBuf;
    int FInsertPos = -1;              // position a new row goes to, -1 at the end
    int FDisableCount = 0;
    TDataSetState FDisableState = dsInactive;
    bool FEnableLayout = false;
    const TRowSource *FSavedSrc = nullptr;
    int FSavedRow = -1;
    TDataSetState FSavedState = dsInactive;
    int FTempDepth = 0;
    QString FFilterText;
    bool FFiltered = false;
    std::shared_ptr<struct TDBFilterExpr> FFilterExpr;
};
