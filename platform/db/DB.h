#pragma once
// Datasets and fields.
//
// Design:
// - A dataset's rows live in a TRowStore (RowStore.h): the driver's result kept as received (for
//   PostgreSQL the PGresult itself) plus an overlay of changed, inserted and deleted rows. Nothing
//   is copied or converted on Open; a field converts its cell when it is read.
// - The position is an index into a TRowOrder, a permutation of row ids over the store. An index
//   is another order over the same store, a clone cursor another dataset sharing the store
//   (FStore is a shared_ptr) with its own order and position.
// - Fields read through the dataset's active row (FActiveSrc, FActiveRow): a source and a row in
//   it. Scrolling points it at the store's row; editing will point it at an edit buffer (a
//   one-row TVariantRows), so fields never know where the values come from.
// - Steps are virtual (InternalOpen, InternalClose, InternalInitFieldDefs, InternalRefresh) and
//   wrapped in the Do* steps that fire the Before*/After* events, so descendants override either.
// - Field classes per type come from a replaceable table (SetDefaultFieldClass).
#include "Component.h"
#include "RowStore.h"

#include <QStringList>
#include <functional>
#include <memory>

class TDataSet;
class TField;

enum TDataSetState {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
    dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

using TDataSetNotifyEvent = std::function<void(TDataSet *DataSet)>;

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
public:
    explicit TField(TComponent *AOwner = nullptr);
    ~TField() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *ADataSet);
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &Value) { FFieldName = Value; }
    TFieldType DataType() const { return FDataType; }
    TFieldKind FieldKind = fkData;
    int FieldNo() const { return FFieldNo; }    // 1-based column in the row source, 0 if none
    int Index() const;                         // position in the dataset's Fields

    int Size = 0;
    int Precision = 0;
    bool ReadOnly = false;
    bool Visible = true;
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString &Value) { FDisplayLabel = Value; }
    QString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultDisplayWidth(); }
    void SetDisplayWidth(int Value) { FDisplayWidth = Value; }
    // Whether a value is mandatory; on a server column known only when first asked.
    bool Required() const;
    void SetRequired(bool Value) { FRequired = Value; FRequiredKnown = true; }

    bool IsNull() const;
    virtual QString AsString() const;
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
    QString Text() const { return AsString(); }
    QString DisplayText() const { return AsString(); }
    // Clears the value of the row being edited; the editing side of the dataset provides it.
    void Clear();

protected:
    friend class TDataSet;
    virtual int DefaultDisplayWidth() const { return Size > 0 ? Size : 10; }
    const TRowSource *Src(int &row) const;   // nullptr when there is no current row
    QString FormatFloat(double v) const;

    TDataSet *FDataSet = nullptr;
    QString FFieldName;
    QString FDisplayLabel;
    TFieldType FDataType = ftUnknown;
    int FFieldNo = 0;
    int FDisplayWidth = 0;
    mutable bool FRequired = false;
    mutable bool FRequiredKnown = true;
};

class TStringField : public TField {
public:
    using TField::TField;
};
class TWideStringField : public TStringField {
public:
    using TStringField::TStringField;
};
class TNumericField : public TField {
public:
    using TField::TField;
};
class TIntegerField : public TNumericField {
public:
    using TNumericField::TNumericField;
    QString AsString() const override;
    QVariant AsVariant() const override;
};
class TSmallintField : public TIntegerField {
public:
    using TIntegerField::TIntegerField;
};
class TLargeintField : public TNumericField {
public:
    using TNumericField::TNumericField;
    QString AsString() const override;
    QVariant AsVariant() const override;
};
class TFloatField : public TNumericField {
public:
    using TNumericField::TNumericField;
    QString AsString() const override;
    QVariant AsVariant() const override;
};
class TCurrencyField : public TFloatField {
public:
    using TFloatField::TFloatField;
};
class TBCDField : public TNumericField {
public:
    using TNumericField::TNumericField;
    QString AsString() const override;
    QVariant AsVariant() const override;   // the exact decimal text
};
class TFMTBCDField : public TBCDField {
public:
    using TBCDField::TBCDField;
};
class TBooleanField : public TField {
public:
    using TField::TField;
    QString AsString() const override;
    QVariant AsVariant() const override;
};
class TDateTimeField : public TField {
public:
    using TField::TField;
    QString AsString() const override;
    QVariant AsVariant() const override;   // QDateTime
};
class TSQLTimeStampField : public TDateTimeField {
public:
    using TDateTimeField::TDateTimeField;
};
class TDateField : public TDateTimeField {
public:
    using TDateTimeField::TDateTimeField;
    QString AsString() const override;
    QVariant AsVariant() const override;   // QDate
};
class TTimeField : public TDateTimeField {
public:
    using TDateTimeField::TDateTimeField;
    QString AsString() const override;
    QVariant AsVariant() const override;   // QTime
};
class TBlobField : public TField {
public:
    using TField::TField;
    QVariant AsVariant() const override;   // QByteArray
};
class TMemoField : public TBlobField {
public:
    using TBlobField::TBlobField;
    QVariant AsVariant() const override;   // QString
};
class TWideMemoField : public TMemoField {
public:
    using TMemoField::TMemoField;
};

using TFieldFactory = std::function<TField *(TComponent *Owner)>;
// The class made for every field of a type; a framework may put its own class in.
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
    void Add(TField *F) { FList.append(F); }
    void Remove(TField *F) { FList.removeOne(F); }
    void Clear() { FList.clear(); }
    const QList<TField *> &List() const { return FList; }

private:
    QList<TField *> FList;
};

class TDataSet : public TComponent {
public:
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

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeScroll, AfterScroll,
        BeforeRefresh, AfterRefresh;

    // The store and order the rows are read through; for the editing side and clone cursors.
    std::shared_ptr<TRowStore> Store() const { return FStore; }
    TRowOrder &Order() { return FOrder; }
    int CurrentRowId() const;   // -1 when there is no current row

protected:
    friend class TField;
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoBeforeRefresh();
    virtual void DoAfterRefresh();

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

    void SetStore(std::shared_ptr<TRowStore> Store);
    void SetState(TDataSetState Value) { FState = Value; }
    void SyncActive();   // points the fields at the row under the position
    void CloseCursor();

    TFields FFields;
    TFieldDefs FFieldDefs;
    std::shared_ptr<TRowStore> FStore;
    TRowOrder FOrder;
    int FPos = -1;
    bool FBof = true, FEof = true;
    const TRowSource *FActiveSrc = nullptr;
    int FActiveRow = -1;

private:
    TDataSetState FState = dsInactive;
    QList<TField *> FDefaultFields;   // made by CreateFields, freed on close
};
