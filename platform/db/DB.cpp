#include "DB.h"
#include "DBConvert.h"

#include <QHash>
#include <cmath>

// ---- field definitions ---------------------------------------------------------------------

int TFieldDefs::IndexOf(const QString &Name) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TFieldDef *TFieldDefs::Find(const QString &Name) const
{
    const int i = IndexOf(Name);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(Name));
    return Items(i);
}

TFieldDef *TFieldDefs::AddFieldDef()
{
    FItems.push_back(std::make_unique<TFieldDef>());
    FItems.back()->FieldNo = Count();
    return FItems.back().get();
}

void TFieldDefs::Add(const QString &Name, TFieldType DataType, int Size, bool Required)
{
    TFieldDef *d = AddFieldDef();
    d->Name = Name;
    d->DataType = DataType;
    d->Size = Size;
    d->Required = Required;
}

void TFieldDefs::Assign(const TFieldDefs &Source)
{
    Clear();
    for (int i = 0; i < Source.Count(); ++i)
        *AddFieldDef() = *Source.Items(i);
}

// ---- fields --------------------------------------------------------------------------------

TField::TField(TComponent *AOwner) : TComponent(AOwner) {}

TField::~TField() { SetDataSet(nullptr); }

void TField::SetDataSet(TDataSet *ADataSet)
{
    if (FDataSet == ADataSet)
        return;
    if (FDataSet)
        FDataSet->FFields.Remove(this);
    FDataSet = ADataSet;
    if (FDataSet)
        FDataSet->FFields.Add(this);
}

int TField::Index() const { return FDataSet ? FDataSet->FFields.IndexOf(this) : -1; }

bool TField::Required() const
{
    if (!FRequiredKnown && FDataSet) {
        FDataSet->ResolveRequired();
        FRequiredKnown = true;
    }
    return FRequired;
}

const TRowSource *TField::Src(int &row) const
{
    if (!FDataSet || !FDataSet->FActiveSrc || FFieldNo <= 0)
        return nullptr;
    row = FDataSet->FActiveRow;
    return FDataSet->FActiveSrc;
}

bool TField::IsNull() const
{
    int r;
    const TRowSource *s = Src(r);
    return !s || s->IsNull(r, FFieldNo - 1);
}

// The getters return the type's zero for NULL, as the original's do.
#define VL_FIELD_READ(expr, zero)                          \
    int r;                                                 \
    const TRowSource *s = Src(r);                          \
    if (!s || s->IsNull(r, FFieldNo - 1))                  \
        return zero;                                       \
    const int c = FFieldNo - 1;                            \
    return expr;

QString TField::AsString() const { VL_FIELD_READ(s->GetString(r, c), QString()) }
int TField::AsInteger() const { return int(AsLargeInt()); }
int64_t TField::AsLargeInt() const { VL_FIELD_READ(s->GetInt64(r, c), int64_t(0)) }
double TField::AsFloat() const { VL_FIELD_READ(s->GetDouble(r, c), 0.0) }
QString TField::AsBCD() const { VL_FIELD_READ(s->GetDecimal(r, c), QStringLiteral("0")) }
bool TField::AsBoolean() const { VL_FIELD_READ(s->GetBool(r, c), false) }
TDateTime TField::AsDateTime() const { VL_FIELD_READ(s->GetDateTime(r, c), 0.0) }
QByteArray TField::AsBytes() const { VL_FIELD_READ(s->GetBytes(r, c), QByteArray()) }
QVariant TField::AsVariant() const { VL_FIELD_READ(QVariant(s->GetString(r, c)), QVariant()) }

void TField::Clear()
{
    throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
}

QString TField::FormatFloat(double v) const { return dbconv::DoubleText(v); }

QString TIntegerField::AsString() const { return IsNull() ? QString() : QString::number(AsLargeInt()); }
QVariant TIntegerField::AsVariant() const { return IsNull() ? QVariant() : QVariant(AsInteger()); }
QString TLargeintField::AsString() const { return IsNull() ? QString() : QString::number(AsLargeInt()); }
QVariant TLargeintField::AsVariant() const { return IsNull() ? QVariant() : QVariant(qint64(AsLargeInt())); }
QString TFloatField::AsString() const { return IsNull() ? QString() : FormatFloat(AsFloat()); }
QVariant TFloatField::AsVariant() const { return IsNull() ? QVariant() : QVariant(AsFloat()); }
QString TBCDField::AsString() const { return IsNull() ? QString() : AsBCD(); }
QVariant TBCDField::AsVariant() const { return IsNull() ? QVariant() : QVariant(AsBCD()); }
QString TBooleanField::AsString() const
{
    return IsNull() ? QString() : AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
}
QVariant TBooleanField::AsVariant() const { return IsNull() ? QVariant() : QVariant(AsBoolean()); }

QString TDateTimeField::AsString() const
{
    if (IsNull())
        return {};
    const TDateTime v = AsDateTime();
    const QDateTime dt = dbconv::ToQDateTime(v);
    if (dt.time().msecsSinceStartOfDay() == 0)
        return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}
QVariant TDateTimeField::AsVariant() const
{
    return IsNull() ? QVariant() : QVariant(dbconv::ToQDateTime(AsDateTime()));
}
QString TDateField::AsString() const
{
    return IsNull() ? QString() : dbconv::ToQDate(AsDateTime()).toString(QStringLiteral("dd.MM.yyyy"));
}
QVariant TDateField::AsVariant() const { return IsNull() ? QVariant() : QVariant(dbconv::ToQDate(AsDateTime())); }
QString TTimeField::AsString() const
{
    return IsNull() ? QString() : dbconv::ToQTime(AsDateTime()).toString(QStringLiteral("HH:mm:ss"));
}
QVariant TTimeField::AsVariant() const { return IsNull() ? QVariant() : QVariant(dbconv::ToQTime(AsDateTime())); }
QVariant TBlobField::AsVariant() const { return IsNull() ? QVariant() : QVariant(AsBytes()); }
QVariant TMemoField::AsVariant() const { return IsNull() ? QVariant() : QVariant(AsString()); }

static QHash<int, TFieldFactory> &fieldClasses()
{
    static QHash<int, TFieldFactory> table;
    return table;
}

void SetDefaultFieldClass(TFieldType Type, TFieldFactory Factory) { fieldClasses()[Type] = std::move(Factory); }

TField *CreateDefaultField(TFieldType Type, TComponent *Owner)
{
    if (auto it = fieldClasses().constFind(Type); it != fieldClasses().constEnd())
        return (*it)(Owner);
    switch (Type) {
    case ftString: case ftFixedChar: case ftGuid: return new TStringField(Owner);
    case ftWideString: case ftFixedWideChar: return new TWideStringField(Owner);
    case ftSmallint: case ftShortint: case ftByte: case ftWord: return new TSmallintField(Owner);
    case ftInteger: case ftAutoInc: return new TIntegerField(Owner);
    case ftLargeint: case ftLongWord: return new TLargeintField(Owner);
    case ftFloat: case ftSingle: case ftExtended: return new TFloatField(Owner);
    case ftCurrency: return new TCurrencyField(Owner);
    case ftBCD: return new TBCDField(Owner);
    case ftFMTBcd: return new TFMTBCDField(Owner);
    case ftBoolean: return new TBooleanField(Owner);
    case ftDate: return new TDateField(Owner);
    case ftTime: return new TTimeField(Owner);
    case ftDateTime: return new TDateTimeField(Owner);
    case ftTimeStamp: case ftOraTimeStamp: return new TSQLTimeStampField(Owner);
    case ftMemo: case ftFmtMemo: case ftOraClob: return new TMemoField(Owner);
    case ftWideMemo: return new TWideMemoField(Owner);
    case ftBlob: case ftBytes: case ftVarBytes: case ftGraphic: case ftOraBlob: case ftTypedBinary:
        return new TBlobField(Owner);
    default: return new TField(Owner);
    }
}

TField *TFields::FindField(const QString &Name) const
{
    for (TField *f : FList)
        if (f->FieldName().compare(Name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField *TFields::FieldByName(const QString &Name) const
{
    TField *f = FindField(Name);
    if (!f) {
        TDataSet *ds = FList.isEmpty() ? nullptr : FList.first()->DataSet();
        throw EDatabaseError(ds && !ds->Name().isEmpty()
                                 ? QStringLiteral("%1: Field '%2' not found").arg(ds->Name(), Name)
                                 : QStringLiteral("Field '%1' not found").arg(Name));
    }
    return f;
}

// ---- dataset -------------------------------------------------------------------------------

TDataSet::TDataSet(TComponent *AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet()
{
    Destroying();
    Close();
    while (FFields.Count())
        FFields[0]->SetDataSet(nullptr);
}

void TDataSet::SetActive(bool Value)
{
    if (Value == Active())
        return;
    if (Value) {
        DoBeforeOpen();
        FState = dsOpening;
        try {
            InternalOpen();
            CreateFields();
        } catch (...) {
            CloseCursor();
            FState = dsInactive;
            throw;
        }
        FState = dsBrowse;
        First();
        DoAfterOpen();
    } else {
        const bool events = !HasState(csDestroying);   // a dataset being destroyed closes silently
        if (events)
            DoBeforeClose();
        CloseCursor();
        FState = dsInactive;
        if (events)
            DoAfterClose();
    }
}

void TDataSet::CloseCursor()
{
    if (FState != dsInactive)
        InternalClose();
    FStore.reset();
    FOrder.SetIdentity(0);
    FPos = -1;
    FBof = FEof = true;
    FActiveSrc = nullptr;
    FActiveRow = -1;
    for (TField *f : FDefaultFields) {
        f->SetDataSet(nullptr);
        delete f;
    }
    FDefaultFields.clear();
}

void TDataSet::SetStore(std::shared_ptr<TRowStore> Store)
{
    FStore = std::move(Store);
    if (FStore)
        FStore->LiveRows(FOrder);
    else
        FOrder.SetIdentity(0);
}

void TDataSet::CreateFields()
{
    for (int i = 0; i < FFieldDefs.Count(); ++i) {
        const TFieldDef *d = FFieldDefs[i];
        TField *f = FFields.FindField(d->Name);
        if (!f) {
            f = CreateDefaultField(d->DataType, nullptr);
            f->FFieldName = d->Name;
            f->SetDataSet(this);
            FDefaultFields.append(f);
        }
        f->FDataType = d->DataType;
        f->FFieldNo = d->FieldNo;
        f->Size = d->Size;
        f->Precision = d->Precision;
        f->ReadOnly = d->ReadOnly;
        f->FRequired = d->Required;
    }
}

void TDataSet::SetRequiredPending()
{
    for (TField *f : FFields.List())
        f->FRequiredKnown = f->FRequired;   // a column known NOT NULL needs no asking
}

void TDataSet::ApplyRequired(const QList<bool> &RequiredByColumn)
{
    for (TField *f : FFields.List())
        if (!f->FRequiredKnown && f->FFieldNo > 0 && f->FFieldNo <= RequiredByColumn.size()) {
            f->FRequired = RequiredByColumn[f->FFieldNo - 1];
            f->FRequiredKnown = true;
        }
}

void TDataSet::SyncActive()
{
    if (FPos >= 0 && FPos < FOrder.Count() && FStore) {
        FActiveSrc = FStore->Locate(FOrder.RowId(FPos), FActiveRow);
    } else {
        FActiveSrc = nullptr;
        FActiveRow = -1;
    }
}

int TDataSet::CurrentRowId() const
{
    return FPos >= 0 && FPos < FOrder.Count() ? FOrder.RowId(FPos) : -1;
}

void TDataSet::First()
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    DoBeforeScroll();
    FPos = FOrder.Count() ? 0 : -1;
    FBof = true;
    FEof = FOrder.Count() == 0;
    SyncActive();
    DoAfterScroll();
}

void TDataSet::Last()
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    DoBeforeScroll();
    FPos = FOrder.Count() - 1;
    FEof = true;
    FBof = FOrder.Count() == 0;
    SyncActive();
    DoAfterScroll();
}

int TDataSet::MoveBy(int Distance)
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (Distance == 0 || (Distance > 0 && FEof) || (Distance < 0 && FBof))
        return 0;
    DoBeforeScroll();
    const int count = FOrder.Count();
    int target = FPos + Distance;
    FBof = FEof = false;
    if (target >= count) {
        target = count - 1;
        FEof = true;
    } else if (target < 0) {
        target = count ? 0 : -1;
        FBof = true;
    }
    const int moved = target - FPos;
    FPos = target;
    SyncActive();
    DoAfterScroll();
    return moved;
}

int TDataSet::RecNo() const { return Active() && FPos >= 0 ? FPos + 1 : 0; }

void TDataSet::SetRecNo(int Value)
{
    if (!Active() || FOrder.Count() == 0)
        return;
    Value = std::clamp(Value, 1, FOrder.Count());
    if (Value - 1 == FPos)
        return;
    DoBeforeScroll();
    FPos = Value - 1;
    FBof = FEof = false;
    SyncActive();
    DoAfterScroll();
}

int TDataSet::RecordCount() const { return Active() ? FOrder.Count() : 0; }

void TDataSet::Refresh()
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    DoBeforeRefresh();
    const int recNo = RecNo();
    InternalRefresh();
    FPos = -1;
    FBof = FEof = false;
    if (FOrder.Count()) {
        FPos = std::clamp(recNo, 1, FOrder.Count()) - 1;
    } else {
        FBof = FEof = true;
    }
    SyncActive();
    DoAfterRefresh();
}

void TDataSet::InternalRefresh()
{
    InternalClose();
    InternalOpen();
}

#define VL_FIRE(ev) \
    if (ev)         \
        ev(this);
void TDataSet::DoBeforeOpen() { VL_FIRE(BeforeOpen) }
void TDataSet::DoAfterOpen() { VL_FIRE(AfterOpen) }
void TDataSet::DoBeforeClose() { VL_FIRE(BeforeClose) }
void TDataSet::DoAfterClose() { VL_FIRE(AfterClose) }
void TDataSet::DoBeforeScroll() { VL_FIRE(BeforeScroll) }
void TDataSet::DoAfterScroll() { VL_FIRE(AfterScroll) }
void TDataSet::DoBeforeRefresh() { VL_FIRE(BeforeRefresh) }
void TDataSet::DoAfterRefresh() { VL_FIRE(AfterRefresh) }
#undef VL_FIRE
