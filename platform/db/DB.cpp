/*
 * Keeps rows in a store that several datasets can share; a dataset shows them through an order of
 * row ids, and its fields read the row the active source points at. Moving sets the position, and
 * SyncActive then points the source at that row. Edit and Insert point it at a one-row buffer
 * instead, which SetCell writes and Post copies to the store before telling the other views.
 * Calculated fields have a one-row buffer of their own, refilled when the active row changes.
 * DataEvent passes changes on to the data sources, or holds them back while controls are disabled.
 */
#include "platform/db/DB.h"
#include "platform/db/DBConvert.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/SysUtils.h"

#include <QHash>
#include <cmath>

// Does not return: callers go on after it as if the tested condition held, as SetCell does with
// its dataset pointer.
void DatabaseError(const QString &Message, const TComponent *Component)
{
    if (Component && !Component->Name().isEmpty())
        throw EDatabaseError(Component->Name() + QStringLiteral(": ") + Message);
    throw EDatabaseError(Message);
}

// ---- field definitions ---------------------------------------------------------------------

int TFieldDefs::IndexOf(const QString &Name) const
{
    // Names are compared without regard to case, and the first of two equal names wins.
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
    // Count already includes the new definition, so numbers start at 1. Fields subtract 1 to get
    // the column, and take 0 or less as having no column.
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
    // Source must be another list, since this one is emptied before Source is read.
    Clear();
    for (int i = 0; i < Source.Count(); ++i)
        *AddFieldDef() = *Source.Items(i);
}

// ---- fields: reading -----------------------------------------------------------------------

TField::TField(TComponent *AOwner) : TComponent(AOwner) {}

// Leaves the dataset's list, which would otherwise keep a pointer to a deleted field.
TField::~TField() { SetDataSet(nullptr); }

// The old dataset's list is left before the new one is joined, so a field stands in one list at
// most. The dataset's destructor relies on this removal to empty its list.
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

void TField::SetParentComponent(TComponent *Value)
{
    if (auto *ds = dynamic_cast<TDataSet *>(Value))
        SetDataSet(ds);
}

TComponent *TField::GetParentComponent() const { return FDataSet; }

void TField::SetFieldName(const QString &Value)
{
    FFieldName = Value;
    if (FDataSet)
        FDataSet->FFields.Changed();
}

int TField::Index() const { return FDataSet ? FDataSet->FFields.IndexOf(this) : -1; }

bool TField::Required() const
{
    // The answer is fetched when first asked for, as it may need a look-up. The mark is set here
    // even if ResolveRequired left this field unanswered, so the question is not repeated until
    // SetRequiredPending clears the mark.
    if (!FRequiredKnown && FDataSet) {
        FDataSet->ResolveRequired();
        FRequiredKnown = true;
    }
    return FRequired;
}

bool TField::CanModify() const
{
    // A calculated field does not depend on the dataset being writable, but ReadOnly blocks it
    // too.
    return !ReadOnly && FDataSet && (Calculated() || FDataSet->CanModify());
}

// The getters find their cell here. A calculated field reads row 0 of the calculation buffer, a
// data field the active row at column FFieldNo - 1. A null result stands for NULL, and row and col
// are then not set, so the source must be tested before they are used.
const TRowSource *TField::Src(int &row, int &col) const
{
    if (!FDataSet)
        return nullptr;
    if (Calculated()) {
        if (FCalcIndex < 0 || FDataSet->FCalcBuf.RowCount() == 0)
            return nullptr;
        row = 0;
        col = FCalcIndex;
        return &FDataSet->FCalcBuf;
    }
    if (!FDataSet->FActiveSrc || FFieldNo <= 0)
        return nullptr;
    row = FDataSet->FActiveRow;
    col = FFieldNo - 1;
    return FDataSet->FActiveSrc;
}

bool TField::IsNull() const
{
    int r, c;
    const TRowSource *s = Src(r, c);
    return !s || s->IsNull(r, c);
}

// The getters return the type's zero for NULL, as the original's do.
#define VL_FIELD_READ(expr, zero)              \
    int r, c;                                  \
    const TRowSource *s = Src(r, c);           \
    if (!s || s->IsNull(r, c))                 \
        return zero;                           \
    return expr;

QString TField::AsString() const { VL_FIELD_READ(s->GetString(r, c), QString()) }
int64_t TField::AsLargeInt() const { VL_FIELD_READ(s->GetInt64(r, c), int64_t(0)) }
int TField::AsInteger() const
{
    return dbconv::Int32Of(AsLargeInt(), "Field", FFieldName);
}
double TField::AsFloat() const { VL_FIELD_READ(s->GetDouble(r, c), 0.0) }
QString TField::AsBCD() const { VL_FIELD_READ(s->GetDecimal(r, c), QStringLiteral("0")) }
bool TField::AsBoolean() const { VL_FIELD_READ(s->GetBool(r, c), false) }
TDateTime TField::AsDateTime() const { VL_FIELD_READ(s->GetDateTime(r, c), 0.0) }
QByteArray TField::AsBytes() const { VL_FIELD_READ(s->GetBytes(r, c), QByteArray()) }
// Gives the value as text; the typed field classes below override it with a variant of their own
// type.
QVariant TField::AsVariant() const { VL_FIELD_READ(QVariant(s->GetString(r, c)), QVariant()) }
#undef VL_FIELD_READ

QVariant TField::OldValue() const
{
    // Read from the store by row id and not through Src, so values typed in the edit buffer do not
    // show up here.
    if (!FDataSet || !FDataSet->FStore || FFieldNo <= 0 || FDataSet->CurrentRowId() < 0)
        return {};
    int r;
    const TRowSource *s = FDataSet->FStore->LocateOld(FDataSet->CurrentRowId(), r);
    return !s || s->IsNull(r, FFieldNo - 1) ? QVariant() : s->GetVariant(r, FFieldNo - 1);
}

QString TField::GetText(bool DisplayText) const
{
    // A handler takes over completely: it is called for NULL too, and the display format is then
    // not applied.
    if (OnGetText) {
        QString t;
        OnGetText(const_cast<TField *>(this), t, DisplayText);
        return t;
    }
    return IsNull() ? QString() : FormatDisplay(DisplayText);
}

bool TField::IsValidChar(QChar) const { return true; }

bool TNumericField::IsValidChar(QChar C) const
{
    // Judges one character at a time, so 1-2 passes here; whether the whole text is a number is
    // decided in ConvertText.
    return C.isDigit() || C == u'+' || C == u'-' || C == u'E' || C == u'e' || C == FormatSettings.DecimalSeparator;
}

bool TIntegerField::IsValidChar(QChar C) const { return C.isDigit() || C == u'+' || C == u'-'; }

QString TNumericField::FormatDisplay(bool DisplayText) const
{
    // The format applies to display only. Text meant for editing comes from AsString, without the
    // format's decorations.
    return DisplayText && !DisplayFormat.isEmpty() ? FormatFloat(DisplayFormat, AsFloat()) : AsString();
}

QString TDateTimeField::FormatDisplay(bool DisplayText) const
{
    return DisplayText && !DisplayFormat.isEmpty() ? FormatDateTime(DisplayFormat, AsDateTime()) : AsString();
}

QString TIntegerField::AsString() const { return IsNull() ? QString() : QString::number(AsLargeInt()); }
QVariant TIntegerField::AsVariant() const { return IsNull() ? QVariant() : QVariant(AsInteger()); }
QVariant TLargeintField::AsVariant() const { return IsNull() ? QVariant() : QVariant(qint64(AsLargeInt())); }
QString TFloatField::AsString() const { return IsNull() ? QString() : FloatToStr(AsFloat()); }
QVariant TFloatField::AsVariant() const { return IsNull() ? QVariant() : QVariant(AsFloat()); }
QString TBCDField::AsString() const
{
    // Decimal text is held with a point and shown with the local separator; ConvertText turns it
    // back. With a comma as separator, 12.5 is shown as 12,5 and stored again as 12.5.
    return IsNull() ? QString() : AsBCD().replace(u'.', FormatSettings.DecimalSeparator);
}
QVariant TBCDField::AsVariant() const { return IsNull() ? QVariant() : QVariant(AsBCD()); }
QString TBooleanField::AsString() const
{
    return IsNull() ? QString() : AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
}
QVariant TBooleanField::AsVariant() const { return IsNull() ? QVariant() : QVariant(AsBoolean()); }
QString TDateTimeField::AsString() const { return IsNull() ? QString() : DateTimeToStr(AsDateTime()); }
QVariant TDateTimeField::AsVariant() const
{
    return IsNull() ? QVariant() : QVariant(dbconv::ToQDateTime(AsDateTime()));
}
QString TDateField::AsString() const { return IsNull() ? QString() : DateToStr(AsDateTime()); }
QVariant TDateField::AsVariant() const { return IsNull() ? QVariant() : QVariant(dbconv::ToQDate(AsDateTime())); }
QString TTimeField::AsString() const { return IsNull() ? QString() : TimeToStr(AsDateTime()); }
QVariant TTimeField::AsVariant() const { return IsNull() ? QVariant() : QVariant(dbconv::ToQTime(AsDateTime())); }
QVariant TBlobField::AsVariant() const { return IsNull() ? QVariant() : QVariant(AsBytes()); }
QVariant TMemoField::AsVariant() const { return IsNull() ? QVariant() : QVariant(AsString()); }

// ---- fields: writing -----------------------------------------------------------------------

namespace {

bool isStringType(TFieldType t)
{
    // For these types an empty text is a value of its own; ConvertText turns it into NULL for the
    // others.
    switch (t) {
    case ftString: case ftWideString: case ftFixedChar: case ftFixedWideChar: case ftGuid:
    case ftMemo: case ftWideMemo: case ftFmtMemo: case ftOraClob:
        return true;
    default:
        return false;
    }
}

// A value in the storage form of a column of type t (see TVariantRows).
QVariant toStorage(TFieldType t, const QVariant &v)
{
    switch (t) {
    case ftSmallint: case ftInteger: case ftLargeint: case ftWord: case ftAutoInc: case ftLongWord:
    case ftShortint: case ftByte:
        // Fractions are rounded to the nearest whole number, halves away from zero: 2.5 is stored
        // as 3 and -2.5 as -3.
        return v.typeId() == QMetaType::Double ? QVariant(qint64(std::llround(v.toDouble()))) : QVariant(v.toLongLong());
    case ftFloat: case ftCurrency: case ftSingle: case ftExtended:
        return v.toDouble();
    case ftBCD: case ftFMTBcd:
        // Decimals are stored as text, so digits a double cannot hold are kept when the value
        // arrives as text.
        return v.typeId() == QMetaType::Double ? dbconv::DoubleText(v.toDouble()) : v.toString();
    case ftBoolean:
        return v.toBool();
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: case ftOraTimeStamp:
        // Dates and times are stored as a TDateTime number, in days with the time of day as the
        // fraction.
        return v.toDouble();
    case ftBlob: case ftBytes: case ftVarBytes: case ftGraphic: case ftOraBlob: case ftTypedBinary:
        return v.toByteArray();
    default:
        // Text columns and types not listed above end here. Booleans become the same words that
        // TBooleanField shows and reads back.
        switch (v.typeId()) {
        case QMetaType::Double: return FloatToStr(v.toDouble());
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default: return v.toString();
        }
    }
}

}  // namespace

QVariant TField::ConvertText(const QString &Value) const
{
    // Only these three types are cut to Size: with Size 3, ABCD is stored as ABC. Memos, GUIDs and
    // fixed wide text keep their full length, as does a field whose Size is 0.
    if (isStringType(FDataType))
        return Size > 0 && (FDataType == ftString || FDataType == ftWideString || FDataType == ftFixedChar) ? Value.left(Size) : Value;
    if (Value.isEmpty())
        return {};
    return toStorage(FDataType, Value);
}

QVariant TIntegerField::ConvertText(const QString &Value) const
{
    // A blank entry clears the field; anything else must be a whole number or the assignment fails
    // before the buffer is touched.
    if (Value.trimmed().isEmpty())
        return {};
    qint64 v;
    if (!TryStrToInt64(Value, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Value));
    return v;
}

QVariant TFloatField::ConvertText(const QString &Value) const
{
    if (Value.trimmed().isEmpty())
        return {};
    double v;
    if (!TryStrToFloat(Value, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Value));
    return v;
}

QVariant TBCDField::ConvertText(const QString &Value) const
{
    if (Value.trimmed().isEmpty())
        return {};
    // The local separator has to become a point first, the form in which decimals are stored.
    return dbconv::DecimalText(QString(Value).replace(FormatSettings.DecimalSeparator, u'.').trimmed());
}

QVariant TBooleanField::ConvertText(const QString &Value) const
{
    // Must come before the prefix tests, since every word starts with the empty text and a cleared
    // entry would turn into False.
    if (Value.isEmpty())
        return {};
    // Any beginning of the word will do, in either case: f, Fal and FALSE all give false. A digit
    // such as 0 matches neither word and raises.
    if (QStringLiteral("False").startsWith(Value, Qt::CaseInsensitive))
        return false;
    if (QStringLiteral("True").startsWith(Value, Qt::CaseInsensitive))
        return true;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(Value, DisplayName()));
}

QVariant TDateTimeField::ConvertText(const QString &Value) const
{
    if (Value.trimmed().isEmpty())
        return {};
    if (FDataType == ftTime) {
        // Tried from the fullest form to the shortest, each having to match the whole text. The
        // result is a fraction of a day: 06:00 is 21600000 ms of 86400000, so 0.25.
        for (const char *f : {"H:m:s.z", "H:m:s", "H:m"}) {
            const QTime t = QTime::fromString(Value.trimmed(), QString::fromLatin1(f).replace(u':', FormatSettings.TimeSeparator));
            if (t.isValid())
                return t.msecsSinceStartOfDay() / double(MSecsPerDay);
        }
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(Value));
    }
    return FDataType == ftDate ? StrToDate(Value) : StrToDateTime(Value);
}

// The setters of a field end here, with the value already in storage form. The checks come before
// the write, so a refused assignment leaves the buffer as it was.
void TField::SetCell(const QVariant &Value)
{
    TDataSet *ds = FDataSet;
    if (!ds)
        DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
    const TDataSetState st = ds->State();
    // Handled ahead of the state checks because OnCalcFields writes these fields in dsCalcFields,
    // where data fields are refused. The value goes to the calculation buffer and raises no change
    // event.
    if (Calculated()) {
        if (FCalcIndex < 0 || ds->FCalcBuf.RowCount() == 0)
            DatabaseError(QStringLiteral("Dataset not in edit or insert mode"), ds);
        ds->FCalcBuf.SetValue(0, FCalcIndex, Value);
        return;
    }
    if (st != dsEdit && st != dsInsert && st != dsSetKey)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"), ds);
    // A read-only field still takes a value in dsSetKey, as a search key does not alter the
    // record.
    if (ReadOnly && st != dsSetKey)
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(DisplayName()), ds);
    if (FFieldNo <= 0)
        DatabaseError(QStringLiteral("Field '%1' has no column").arg(DisplayName()), ds);
    TVariantRows &buf = ds->FEditBuf;
    // The new value is in the buffer before OnValidate runs, so the handler can read it through
    // the field; if the handler throws, the old value is put back.
    const QVariant old = buf.Value(0, FFieldNo - 1);
    buf.SetValue(0, FFieldNo - 1, Value);
    if (OnValidate && st != dsSetKey) {
        try {
            OnValidate(this);
        } catch (...) {
            buf.SetValue(0, FFieldNo - 1, old);
            throw;
        }
    }
    // A search key tells nobody. For an edit, the event comes before OnChange because it marks the
    // record modified and, with AutoCalcFields, renews the calculated fields, so the handler sees
    // them up to date.
    if (st != dsSetKey) {
        ds->DataEvent(deFieldChange, this);
        if (OnChange)
            OnChange(this);
    }
}

void TField::SetAsString(const QString &Value) { SetCell(ConvertText(Value)); }
void TField::SetAsLargeInt(int64_t Value) { SetCell(toStorage(FDataType, QVariant(qint64(Value)))); }
void TField::SetAsFloat(double Value) { SetCell(toStorage(FDataType, QVariant(Value))); }
void TField::SetAsBCD(const QString &DecimalText)
{
    const QString exact = dbconv::DecimalText(DecimalText);
    // Decimal and text columns take the digits as they are; only the other types go through a
    // double.
    if (FDataType == ftBCD || FDataType == ftFMTBcd || isStringType(FDataType))
        SetCell(exact);
    else
        SetCell(toStorage(FDataType, QVariant(exact.toDouble())));
}
void TField::SetAsBoolean(bool Value) { SetCell(toStorage(FDataType, QVariant(Value))); }
void TField::SetAsDateTime(TDateTime Value)
{
    // Text columns need their own path, since toStorage would write the day number and not a
    // readable date.
    SetCell(isStringType(FDataType) ? QVariant(DateTimeToStr(Value)) : toStorage(FDataType, QVariant(Value)));
}
void TField::SetAsBytes(const QByteArray &Value)
{
    // For a text column the bytes are taken as UTF-8.
    SetCell(isStringType(FDataType) ? QVariant(QString::fromUtf8(Value)) : toStorage(FDataType, QVariant(Value)));
}
void TField::Clear() { SetCell(QVariant()); }

void TField::SetValue(const QVariant &Value)
{
    // The type held in the variant picks the setter, so numbers and dates skip the parsing of
    // text. Types without a case of their own go through SetAsString and obey ConvertText.
    switch (Value.typeId()) {
    case QMetaType::UnknownType: case QMetaType::Nullptr: Clear(); break;
    case QMetaType::Bool: SetAsBoolean(Value.toBool()); break;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::Short:
        SetAsLargeInt(Value.toLongLong()); break;
    case QMetaType::Double: case QMetaType::Float: SetAsFloat(Value.toDouble()); break;
    case QMetaType::QDate: SetAsDateTime(dbconv::FromQDate(Value.toDate())); break;
    case QMetaType::QDateTime: SetAsDateTime(dbconv::FromQDateTime(Value.toDateTime())); break;
    case QMetaType::QTime: SetAsDateTime(Value.toTime().msecsSinceStartOfDay() / double(MSecsPerDay)); break;
    case QMetaType::QByteArray: SetAsBytes(Value.toByteArray()); break;
    default:
        if (Value.isNull())
            Clear();
        else
            SetAsString(Value.toString());
    }
}

void TField::SetText(const QString &Value)
{
    // With a handler nothing is stored here: the handler has to assign the field itself.
    if (OnSetText)
        OnSetText(this, Value);
    else
        SetAsString(Value);
}

void TField::FocusControl()
{
    if (FDataSet)
        FDataSet->DataEvent(deFocusControl, this);
}

// ---- field classes -------------------------------------------------------------------------

static QHash<int, TFieldFactory> &fieldClasses()
{
    static QHash<int, TFieldFactory> table;
    return table;
}

void SetDefaultFieldClass(TFieldType Type, TFieldFactory Factory)
{
    // An empty factory takes the entry out again, which brings back the built-in class for that
    // type.
    if (Factory)
        fieldClasses()[Type] = std::move(Factory);
    else
        fieldClasses().remove(Type);
}

TField *CreateDefaultField(TFieldType Type, TComponent *Owner)
{
    // Registered classes are asked first, so they can replace a built-in class. A type known to
    // neither gives a plain TField.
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
        // The list borrows the dataset of its first field to name it in the message; an empty list
        // gives the message without a name.
        TDataSet *ds = FList.isEmpty() ? nullptr : FList.first()->DataSet();
        DatabaseError(QStringLiteral("Field '%1' not found").arg(Name), ds);
    }
    return f;
}

// ---- dataset: opening and moving -----------------------------------------------------------

TDataSet::TDataSet(TComponent *AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet()
{
    // Must precede Close: the csDestroying state is what makes SetActive skip the close handlers.
    Destroying();
    Close();
    // Each detached source has to take itself off the list, or the loop would not end.
    while (!FDataSources.isEmpty())
        FDataSources.first()->SetDataSet(nullptr);
    while (FFields.Count())
        FFields[0]->SetDataSet(nullptr);
}

QList<TField *> TDataSet::GetFieldList(const QString &FieldNames) const
{
    QList<TField *> list;
    // Names are split at semicolons and trimmed, empty ones skipped: "A; B;" gives two fields. An
    // unknown name raises.
    for (const QString &n : FieldNames.split(u';', Qt::SkipEmptyParts))
        list << FieldByName(n.trimmed());
    return list;
}

void TDataSet::CheckActive() const
{
    if (!Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"), this);
}

void TDataSet::SetState(TDataSetState Value)
{
    if (FState == Value)
        return;
    FState = Value;
    // Every change of state starts with an unmodified record. Code that must keep the mark sets
    // FState directly, as CalculateFields does.
    FModified = false;
    DataEvent(deUpdateState);
}

void TDataSet::SetActive(bool Value)
{
    if (Value == Active())
        return;
    if (Value) {
        DoBeforeOpen();
        // Set directly, so that this change sends no event to the data sources while the fields
        // are still being built.
        FState = dsOpening;
        try {
            InternalOpen();
            CreateFields();
            RebuildOrder(false);
        } catch (...) {
            // A failed open is undone in full, default fields included, before the error goes on,
            // so the dataset can be opened again.
            CloseCursor();
            FState = dsInactive;
            throw;
        }
        FPos = FOrder.Count() ? 0 : -1;
        FBof = true;
        // An empty dataset stands at both ends at once; one with rows opens on the first row with
        // only FBof set.
        FEof = FOrder.Count() == 0;
        SyncActive();
        FState = dsInactive;
        SetState(dsBrowse);
        DoAfterOpen();
    } else {
        const bool events = !HasState(csDestroying);   // a dataset being destroyed closes silently
        if (events)
            DoBeforeClose();
        // The data sources hear of the closing while the store is still attached; CloseCursor lets
        // go of it afterwards.
        SetState(dsInactive);
        CloseCursor();
        if (events)
            DoAfterClose();
    }
}

void TDataSet::CloseCursor()
{
    InternalClose();
    SetStore(nullptr);
    FPos = -1;
    FBof = FEof = true;
    // The source may point into the store or the edit buffer, both of which are given up here.
    FActiveSrc = nullptr;
    FActiveRow = -1;
    FShownRecord = -1;
    FCalcBuf = TVariantRows();
    FEditBuf = TVariantRows();
    // Only the fields CreateFields made itself are deleted; those that existed before the open
    // stay attached for the next one.
    for (TField *f : FDefaultFields) {
        f->SetDataSet(nullptr);
        delete f;
    }
    FDefaultFields.clear();
}

void TDataSet::SetStore(std::shared_ptr<TRowStore> Store)
{
    // Leaves the old store's list of views, so that NotifyStoreViews no longer calls this dataset
    // for it.
    if (FStore)
        std::erase(FStore->Views, this);
    FStore = std::move(Store);
    if (FStore) {
        FStore->Views.push_back(this);
        FStore->LiveRows(FOrder);
    } else {
        FOrder.SetIdentity(0);
    }
}

void TDataSet::CreateFields()
{
    for (int i = 0; i < FFieldDefs.Count(); ++i) {
        const TFieldDef *d = FFieldDefs[i];
        // A field already present under the column's name is kept and takes over the column's type
        // and size; a default field is made only when there is none.
        TField *f = FFields.FindField(d->Name);
        if (!f) {
            // Owned by the dataset, as a framework's field class may check.
            f = CreateDefaultField(d->DataType, this);
            f->FFieldName = d->Name;
            f->SetDataSet(this);
            FDefaultFields.append(f);
        }
        f->FDataType = d->DataType;
        f->FFieldNo = d->FieldNo;
        f->Size = d->Size;
        f->Precision = d->Precision;
        // Read-only is only ever added: a field set so by hand stays so whatever the column says.
        f->ReadOnly = f->ReadOnly || d->ReadOnly;
        f->FRequired = d->Required;
    }
    // A data field without a column stops the open; SetActive catches the error and closes again.
    for (TField *f : FFields.List())
        if (f->FieldKind == fkData && FFieldDefs.IndexOf(f->FieldName()) < 0)
            DatabaseError(QStringLiteral("Field '%1' not found").arg(f->FieldName()), this);
    QList<TFieldType> calcTypes;
    for (TField *f : FFields.List())
        if (f->Calculated()) {
            // The index is the field's place among the calculated ones, not among all fields: in
            // A, B, C, D with B and D calculated, B gets 0 and D gets 1.
            f->FCalcIndex = int(calcTypes.size());
            calcTypes << f->DataType();
        }
    FCalcBuf = TVariantRows(calcTypes);
}

void TDataSet::SetRequiredPending()
{
    for (TField *f : FFields.List())
        f->FRequiredKnown = f->FRequired;   // a column known NOT NULL needs no asking
}

void TDataSet::ApplyRequired(const QList<bool> &RequiredByColumn)
{
    // The list is indexed by column, so FFieldNo 1 reads entry 0. Fields already known, and those
    // beyond the end of the list, are left as they are.
    for (TField *f : FFields.List())
        if (!f->FRequiredKnown && f->FFieldNo > 0 && f->FFieldNo <= RequiredByColumn.size()) {
            f->FRequired = RequiredByColumn[f->FFieldNo - 1];
            f->FRequiredKnown = true;
        }
}

// Has to run after a change of position or order, since fields read through the active source and
// not through FPos. It also ends a temporary SetShownRecord.
void TDataSet::SyncActive()
{
    FShownRecord = -1;
    if (FPos >= 0 && FPos < FOrder.Count() && FStore) {
        FActiveSrc = FStore->Locate(FOrder.RowId(FPos), FActiveRow);
    } else {
        FActiveSrc = nullptr;
        FActiveRow = -1;
    }
    CalculateFields();
}

void TDataSet::CalculateFields()
{
    if (FCalcBuf.ColCount() == 0)
        return;
    // The buffer is made anew with the same column types, which drops the previous row's results.
    // Without an active row it stays empty, and calculated fields then read as NULL.
    FCalcBuf = TVariantRows([this] {
        QList<TFieldType> t;
        for (int c = 0; c < FCalcBuf.ColCount(); ++c)
            t << FCalcBuf.ColType(c);
        return t;
    }());
    if (!FActiveSrc)
        return;
    FCalcBuf.AppendRow();
    const TDataSetState saved = FState;
    // Set directly because SetState would clear FModified and send events, though the method also
    // runs in the middle of an edit. The saved state is put back even when the handler throws.
    FState = dsCalcFields;
    try {
        DoOnCalcFields();
    } catch (...) {
        FState = saved;
        throw;
    }
    FState = saved;
}

void TDataSet::ActivateRow(int RowId)
{
    // Calls can nest: only the outermost saves the source, row and state, and only the matching
    // last RestoreActive puts them back. Each call therefore needs its RestoreActive.
    if (FTempDepth++ == 0) {
        FSavedSrc = FActiveSrc;
        FSavedRow = FActiveRow;
        FSavedState = FState;
    }
    FActiveSrc = FStore->Locate(RowId, FActiveRow);
    FState = dsFilter;
}

void TDataSet::RestoreActive()
{
    if (--FTempDepth == 0) {
        FActiveSrc = FSavedSrc;
        FActiveRow = FSavedRow;
        FState = FSavedState;
    }
}

int TDataSet::CurrentRowId() const
{
    return FPos >= 0 && FPos < FOrder.Count() ? FOrder.RowId(FPos) : -1;
}

int TDataSet::PosOfRowId(int RowId) const { return FOrder.PosOf(RowId); }

void TDataSet::First()
{
    // Comes first because it may post a pending edit, which can change the number of rows used
    // below.
    CheckBrowseMode();
    DoBeforeScroll();
    FPos = FOrder.Count() ? 0 : -1;
    FBof = true;
    FEof = FOrder.Count() == 0;
    SyncActive();
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoBeforeScroll();
    // An empty order gives 0 - 1 = -1, which is the mark for no row.
    FPos = FOrder.Count() - 1;
    FEof = true;
    FBof = FOrder.Count() == 0;
    SyncActive();
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

int TDataSet::MoveBy(int Distance)
{
    CheckBrowseMode();
    DoBeforeScroll();
    // A step beyond an end already reported does nothing, apart from BeforeScroll having been
    // fired.
    if (Distance == 0 || (Distance > 0 && FEof) || (Distance < 0 && FBof))
        return 0;
    const int count = FOrder.Count();
    int target = FPos + Distance;
    FBof = FEof = false;
    // Returns the distance really moved. With 5 rows and FPos 3, a step of 4 aims at 7, stops at
    // 4, sets FEof and returns 1. A step of 1 lands on 4 without FEof, so a loop until the end
    // still sees the last row.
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
    DataEvent(moved ? deDataSetScroll : deDataSetChange);
    DoAfterScroll();
    return moved;
}

int TDataSet::RecNo() const
{
    if (!Active() || FPos < 0)
        return 0;
    return FPos + 1;
}

void TDataSet::SetRecNo(int Value)
{
    CheckBrowseMode();
    if (FOrder.Count() == 0)
        return;
    // Record numbers start at 1 and positions at 0. Out-of-range numbers go to the nearest end,
    // and asking for the current row fires no scroll events.
    Value = std::clamp(Value, 1, FOrder.Count());
    if (Value - 1 == FPos)
        return;
    GotoPos(Value - 1);
}

int TDataSet::RecordCount() const { return Active() ? FOrder.Count() : 0; }

// The row being inserted counts as shown, although it enters FOrder only in InternalPost.
int TDataSet::ShownCount() const { return RecordCount() + (FState == dsInsert ? 1 : 0); }

int TDataSet::ShownPos() const
{
    if (!Active())
        return -1;
    if (FState == dsInsert)
        return FInsertPos >= 0 && FInsertPos <= FOrder.Count() ? FInsertPos : FOrder.Count();
    return FPos;
}

// Lets the fields read another row without moving the dataset; -1 goes back to the current one.
// The current row's own position, or one outside the rows shown, counts as -1.
void TDataSet::SetShownRecord(int Pos)
{
    const int current = ShownPos();
    if (Pos < 0 || Pos == current || Pos >= ShownCount() || !FStore)
        Pos = -1;
    if (Pos == FShownRecord)
        return;
    // Saved only when leaving the current row; going from one shown row to the next must not
    // overwrite it.
    if (FShownRecord < 0) {
        FCurrentSrc = FActiveSrc;
        FCurrentRow = FActiveRow;
    }
    if (Pos < 0) {
        FActiveSrc = FCurrentSrc;
        FActiveRow = FCurrentRow;
    } else {
        // while inserting, the rows from the new one's place on are shown one further down
        const int orderPos = FState == dsInsert && current >= 0 && Pos > current ? Pos - 1 : Pos;
        // With a new row shown at 2, shown rows 0 and 1 are order places 0 and 1, while shown row
        // 3 is order place 2.
        FActiveSrc = FStore->Locate(FOrder.RowId(orderPos), FActiveRow);
    }
    FShownRecord = Pos;
    CalculateFields();
}

void TDataSet::GotoRowId(int RowId, bool Events)
{
    if (Events)
        DoBeforeScroll();
    // GotoPos is told to keep quiet, so the scroll events fire once and not twice. A row outside
    // the order gives -1, which leaves no active row, so callers check first.
    GotoPos(PosOfRowId(RowId), false);
    if (Events)
        DoAfterScroll();
}

void TDataSet::GotoPos(int Pos, bool Events)
{
    if (Events)
        DoBeforeScroll();
    FPos = Pos;
    FBof = FEof = false;
    SyncActive();
    DataEvent(deDataSetChange);
    if (Events)
        DoAfterScroll();
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    DoBeforeRefresh();
    // The place is kept by number, since InternalRefresh closes and opens the rows anew. Number 10
    // with 6 rows left gives FPos 5.
    const int recNo = RecNo();
    InternalRefresh();
    RebuildOrder(false);
    FPos = -1;
    FBof = FEof = false;
    if (FOrder.Count())
        FPos = std::clamp(recNo, 1, FOrder.Count()) - 1;
    else
        FBof = FEof = true;
    SyncActive();
    DataEvent(deDataSetChange);
    DoAfterRefresh();
}

void TDataSet::InternalRefresh()
{
    InternalClose();
    InternalOpen();
}

// ---- dataset: the order shown --------------------------------------------------------------

void TDataSet::BuildOrder(std::vector<int> &Rows)
{
    FStore->LiveRows(Rows);
    // Without a range or filter, the live rows are shown in the store's own order and no row is
    // tested.
    if (!OrderIsDerived())
        return;
    std::vector<int> kept;
    kept.reserve(Rows.size());
    // The range is asked first, so the filter runs only for rows inside it.
    for (int id : Rows)
        if (RecordInRange(id) && RecordFiltered(id))
            kept.push_back(id);
    Rows.swap(kept);
}

bool TDataSet::RecordInRange(int) { return true; }

// Filtered alone is not enough: with neither a handler nor an expression the order remains that of
// the store.
bool TDataSet::OrderIsDerived() const { return HasRange() || (FFiltered && (OnFilterRecord || FFilterExpr)); }

void TDataSet::RebuildOrder(bool KeepRow)
{
    if (!FStore) {
        FOrder.SetIdentity(0);
        return;
    }
    // The row id has to be read before the order changes, as the same position may mean another
    // row afterwards.
    const int keep = KeepRow ? CurrentRowId() : -1;
    std::vector<int> rows;
    BuildOrder(rows);
    // When each id equals its place, as in 0, 1, 2, only the count is kept. With row 1 deleted, 0,
    // 2 needs a list.
    bool identity = true;
    for (size_t i = 0; i < rows.size() && identity; ++i)
        identity = rows[i] == int(i);
    if (identity)
        FOrder.SetIdentity(int(rows.size()));
    else
        FOrder.SetRows(std::move(rows));
    // Callers that do not keep the row, SetActive and Refresh, set the position themselves.
    if (!KeepRow)
        return;
    int pos = keep >= 0 ? PosOfRowId(keep) : -1;
    // The row is no longer shown, so the place is kept instead, at most the last: FPos 4 with 3
    // rows left becomes 2, and no rows give -1.
    if (pos < 0)
        pos = std::min(std::max(FPos, 0), FOrder.Count() - 1);
    FPos = pos;
    FBof = FPos <= 0;
    FEof = FOrder.Count() == 0;
    SyncActive();
}

void TDataSet::NotifyStoreViews()
{
    if (!FStore)
        return;
    // A copy, because a handler that opens or closes a dataset changes the store's own list during
    // the loop.
    const std::vector<TDataSet *> views = FStore->Views;
    for (TDataSet *v : views)
        if (v != this)
            v->StoreChanged();
}

void TDataSet::StoreChanged()
{
    // Rebuilding calls SyncActive, which would turn the fields from the edit buffer back to the
    // stored row in the middle of an edit.
    if (FState == dsEdit || FState == dsInsert)
        return;
    RebuildOrder(true);
    DataEvent(deDataSetChange);
}

void TDataSet::DisableControls()
{
    // Calls are counted, and only the first notes the state that EnableControls compares with.
    if (FDisableCount++ == 0) {
        FDisableState = FState;
        FEnableLayout = false;
    }
}

void TDataSet::EnableControls()
{
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    // After the last matching call, the events held back are made up for by a state event if the
    // state differs, and one event for the data. A call too many does nothing.
    if (FDisableState != FState)
        DataEvent(deUpdateState);
    if (FDisableState != dsInactive && FState != dsInactive)
        DataEvent(FEnableLayout ? deLayoutChange : deDataSetChange);
}

void TDataSet::DataEvent(TDataEvent Event, TField *Info)
{
    // Done even while controls are disabled, since CheckBrowseMode decides by FModified whether to
    // post or cancel.
    if (Event == deFieldChange && Info && !Info->Calculated()) {
        FModified = true;
        if (AutoCalcFields)
            CalculateFields();
    }
    if (FDisableCount == 0) {
        // A copy, as a source may attach or detach itself while handling the event.
        const QList<TDataSource *> sources = FDataSources;
        for (TDataSource *s : sources)
            s->DataEvent(Event, Info);
    } else if ((Event == deUpdateState && FState == dsInactive) || Event == deLayoutChange) {
        // Once closed, the dataset may come back with other fields, so controls are later told of
        // a new layout and not just of new data.
        FEnableLayout = true;
    }
}

// ---- dataset: editing ----------------------------------------------------------------------

void TDataSet::CheckOperation(const std::function<void()> &Operation, const TDataSetErrorEvent &ErrorEvent)
{
    // Runs the operation again for as long as the handler answers neither fail nor abort, so the
    // operation must bear repeating. The answer is preset to fail, so without a handler the error
    // goes on. Other kinds of exception pass straight through.
    for (;;) {
        try {
            Operation();
            return;
        } catch (EDatabaseError &E) {
            TDataAction Action = daFail;
            if (ErrorEvent)
                ErrorEvent(this, E, Action);
            if (Action == daFail)
                throw;
            if (Action == daAbort)
                throw EAbort(QStringLiteral("Operation aborted"));
        }
    }
}

void TDataSet::StartEditBuffer(bool Copy)
{
    // Goes back to the current row first; otherwise the copy below could take a row that is only
    // being shown.
    SetShownRecord(-1);
    const int cols = FStore->ColCount();
    // The buffer of the edit before is refilled in place when its columns are still the store's:
    // editing row after row of a large table then asks the heap for nothing, which matters once
    // the heap is crowded with the rows of other tables.
    bool reuse = FEditBuf.RowCount() == 1 && FEditBuf.ColCount() == cols;
    for (int c = 0; reuse && c < cols; ++c)
        reuse = FEditBuf.ColType(c) == FStore->Overlay().ColType(c);
    if (!reuse) {
        QList<TFieldType> types;
        types.reserve(cols);
        for (int c = 0; c < cols; ++c)
            types << FStore->Overlay().ColType(c);
        FEditBuf = TVariantRows(types);
        FEditBuf.AppendRow();
    }
    // Every cell is written, NULLs included, because a reused buffer still holds the values of the
    // edit before.
    const bool copy = Copy && FActiveSrc;
    for (int c = 0; c < cols; ++c)
        FEditBuf.SetValue(0, c, copy && !FActiveSrc->IsNull(FActiveRow, c) ? FActiveSrc->GetVariant(FActiveRow, c) : QVariant());
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode);
    switch (FState) {
    case dsEdit:
    case dsInsert:
        // Lets the controls hand over text still being typed, which may set FModified; only then
        // can the choice between Post and Cancel be made.
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
        break;
    case dsSetKey:
        SetState(dsBrowse);
        SyncActive();
        break;
    default:
        break;
    }
}

void TDataSet::UpdateRecord()
{
    if (FState != dsEdit && FState != dsInsert && FState != dsSetKey)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"), this);
    DataEvent(deUpdateRecord);
}

void TDataSet::Edit()
{
    if (FState == dsEdit || FState == dsInsert)
        return;
    // There is no row to edit in an empty dataset, so a new one is begun.
    if (RecordCount() == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    DoBeforeEdit();
    CheckOperation([this] { InternalEdit(); }, OnEditError);
    // The copy must be taken while the active source is still the stored row; the next lines turn
    // it to the buffer.
    StartEditBuffer(true);
    FActiveSrc = &FEditBuf;
    FActiveRow = 0;
    CalculateFields();
    SetState(dsEdit);
    DataEvent(deRecordChange);
    DoAfterEdit();
}

void TDataSet::BeginInsertAppend()
{
    CheckBrowseMode();
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    DoBeforeInsert();
    DoBeforeScroll();
}

void TDataSet::EndInsertAppend()
{
    StartEditBuffer(false);
    FActiveSrc = &FEditBuf;
    FActiveRow = 0;
    InternalInsert();
    // Defaults go in before the state changes and before OnNewRecord, so the handler finds them
    // and can replace them.
    FillDefaults();
    CalculateFields();
    SetState(dsInsert);
    // If the handler fails, the insert is given up and the fields read the former row again, as
    // FPos has not moved.
    try {
        DoOnNewRecord();
    } catch (...) {
        SetState(dsBrowse);
        SyncActive();
        throw;
    }
    // Values set by OnNewRecord do not count as input: leaving the new row untouched cancels it
    // and posts nothing.
    FModified = false;
    FBof = FEof = false;
    DataEvent(deDataSetChange);
    DoAfterInsert();
    DoAfterScroll();
}

void TDataSet::FillDefaults()
{
    for (TField *f : FFields.List())
        if (!f->DefaultExpression.isEmpty() && !f->Calculated() && f->FFieldNo > 0) {
            QString v = f->DefaultExpression.trimmed();
            // A quoted default loses its quotes and its doubled ones: 'O''Brien' gives O'Brien.
            // Other text is converted as it stands, not evaluated, and written without OnValidate
            // or OnChange.
            if (v.size() >= 2 && v.startsWith(u'\'') && v.endsWith(u'\''))
                v = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
            FEditBuf.SetValue(0, f->FFieldNo - 1, f->ConvertText(v));
        }
}

void TDataSet::Insert()
{
    BeginInsertAppend();
    // The new row goes before the current one. FPos itself stays until the post, so Cancel returns
    // to the same row.
    FInsertPos = FPos < 0 ? 0 : FPos;
    EndInsertAppend();
}

void TDataSet::Append()
{
    BeginInsertAppend();
    // Stands for the place after the last row; InternalPost and ShownPos both read it so.
    FInsertPos = -1;
    EndInsertAppend();
}

void TDataSet::CheckRequiredFields()
{
    // Read-only fields are left out, since SetCell would not let a value be entered in them.
    for (TField *f : FFields.List())
        if (!f->Calculated() && f->FFieldNo > 0 && f->Required() && !f->ReadOnly && f->IsNull())
            DatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()), this);
}

void TDataSet::InternalPost()
{
    // Checked before the store is touched, so a missing value leaves it unchanged and the edit
    // open.
    if (ChecksRequired())
        CheckRequiredFields();
    int rowId;
    int o;
    const bool inserting = FState == dsInsert;
    if (inserting) {
        // The id of the row now at the insert place, so the new one can go in front of it; -1 when
        // appending.
        const int before = FInsertPos >= 0 && FInsertPos < FOrder.Count() ? FOrder.RowId(FInsertPos) : -1;
        o = FStore->InsertRow(rowId, before);
    } else {
        rowId = CurrentRowId();
        o = FStore->OverlayRow(rowId, LogsChanges());
    }
    // The whole row is copied, unchanged cells too, since the buffer was filled from the current
    // row.
    for (int c = 0; c < FStore->ColCount(); ++c)
        FStore->Overlay().SetValue(o, c, FEditBuf.Value(0, c));
    // Without a change log there is nothing to send or undo later, so the row is settled at once.
    if (!LogsChanges())
        FStore->CommitRow(rowId);
    if (inserting) {
        const int pos = FInsertPos >= 0 && FInsertPos <= FOrder.Count() ? FInsertPos : FOrder.Count();
        // The order takes the new row at the place where it was shown, and FPos follows; inserting
        // at 2 moves the former row 2 to 3.
        FOrder.InsertAt(pos, rowId);
        FPos = pos;
    }
    FActiveSrc = FStore->Locate(rowId, FActiveRow);
}

void TDataSet::Post()
{
    // Collects pending input and raises when the dataset is not being edited; a search key gets
    // past it and returns at the next test.
    UpdateRecord();
    if (FState != dsEdit && FState != dsInsert)
        return;
    DataEvent(deCheckBrowseMode);
    DoBeforePost();
    // If this throws, the lines after it do not run: the state and buffer stay, and the user can
    // correct the values and post again.
    CheckOperation([this] { InternalPost(); }, OnPostError);
    if (OrderIsDerived() && !PlacePostedRow())
        RebuildOrder(true);   // an edited row may leave a filter or move within an index
    FBof = FEof = FOrder.Count() == 0;
    SetState(dsBrowse);
    SyncActive();
    // Comes after the row is stored and the state is back to browse. It skips this dataset, which
    // sends its own event next.
    NotifyStoreViews();
    DataEvent(deDataSetChange);
    DoAfterPost();
}

void TDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    DataEvent(deCheckBrowseMode);
    DoBeforeCancel();
    InternalCancel();
    FPos = std::min(FPos, FOrder.Count() - 1);
    // Nothing was written to the store, so it is enough to leave the state and let SyncActive turn
    // the fields from the buffer to the stored row.
    SetState(dsBrowse);
    SyncActive();
    DataEvent(deDataSetChange);
    DoAfterCancel();
}

void TDataSet::InternalDelete()
{
    // Read before RemoveAt, after which the same position belongs to the next row.
    const int rowId = CurrentRowId();
    FStore->DeleteRow(rowId);
    if (!LogsChanges())
        FStore->CommitRow(rowId);
    FOrder.RemoveAt(FPos);
}

void TDataSet::Delete()
{
    CheckActive();
    // A row being inserted is not in the store yet, so dropping the buffer is all the deletion it
    // needs.
    if (FState == dsInsert || FState == dsSetKey) {
        Cancel();
        return;
    }
    if (RecordCount() == 0)
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"), this);
    DataEvent(deCheckBrowseMode);
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    DoBeforeDelete();
    DoBeforeScroll();
    CheckOperation([this] { InternalDelete(); }, OnDeleteError);
    // The next row moves up into the same position. Deleting the last of 3 rows, at FPos 2, leaves
    // 2 rows and FPos 1.
    FPos = std::min(FPos, FOrder.Count() - 1);
    FBof = FPos <= 0;
    FEof = FOrder.Count() == 0;
    SetState(dsBrowse);   // an edit in progress is dropped with its row
    SyncActive();
    NotifyStoreViews();
    DataEvent(deDataSetChange);
    DoAfterDelete();
    DoAfterScroll();
}

// ---- bookmarks -----------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const
{
    // A bookmark is the bytes of the row id, not of the position, so it still finds its row after
    // the order is rebuilt. It has meaning only for the store it was taken from.
    const int id = CurrentRowId();
    if (!Active() || id < 0)
        return {};
    return QByteArray(reinterpret_cast<const char *>(&id), sizeof id);
}

static int bookmarkRow(const TBookmark &b)
{
    int id = -1;
    // A bookmark of any other length gives -1, which BookmarkValid refuses.
    if (b.size() == sizeof id)
        memcpy(&id, b.constData(), sizeof id);
    return id;
}

bool TDataSet::BookmarkValid(const TBookmark &Bookmark) const
{
    const int id = bookmarkRow(Bookmark);
    // The row must be live in the store and also in the order shown: a filter can hide a row that
    // still exists.
    return Active() && id >= 0 && FStore && FStore->IsLive(id) && PosOfRowId(id) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark &Bookmark)
{
    CheckBrowseMode();
    if (!BookmarkValid(Bookmark))
        DatabaseError(QStringLiteral("Record not found"), this);
    GotoRowId(bookmarkRow(Bookmark), true);
}

int TDataSet::CompareBookmarks(const TBookmark &A, const TBookmark &B) const
{
    // An empty bookmark sorts before a filled one, and two empty ones are equal.
    if (A.isEmpty() || B.isEmpty())
        return int(!A.isEmpty()) - int(!B.isEmpty());
    // Compared by the place shown, not by id, so the answer follows the current order.
    const int pa = PosOfRowId(bookmarkRow(A)), pb = PosOfRowId(bookmarkRow(B));
    return pa < pb ? -1 : pa > pb ? 1 : 0;
}

// ---- events --------------------------------------------------------------------------------

#define VL_FIRE(ev) \
    if (ev)         \
        ev(this);
void TDataSet::DoBeforeOpen() { VL_FIRE(BeforeOpen) }
// Opening on a row counts as arriving there, so AfterScroll follows AfterOpen; an empty dataset
// has no row to arrive at.
void TDataSet::DoAfterOpen()
{
    VL_FIRE(AfterOpen)
    if (!IsEmpty())
        DoAfterScroll();
}
void TDataSet::DoBeforeClose() { VL_FIRE(BeforeClose) }
void TDataSet::DoAfterClose() { VL_FIRE(AfterClose) }
void TDataSet::DoBeforeScroll() { VL_FIRE(BeforeScroll) }
void TDataSet::DoAfterScroll() { VL_FIRE(AfterScroll) }
void TDataSet::DoBeforeRefresh() { VL_FIRE(BeforeRefresh) }
void TDataSet::DoAfterRefresh() { VL_FIRE(AfterRefresh) }
void TDataSet::DoBeforeEdit() { VL_FIRE(BeforeEdit) }
void TDataSet::DoAfterEdit() { VL_FIRE(AfterEdit) }
void TDataSet::DoBeforeInsert() { VL_FIRE(BeforeInsert) }
void TDataSet::DoAfterInsert() { VL_FIRE(AfterInsert) }
void TDataSet::DoBeforePost() { VL_FIRE(BeforePost) }
void TDataSet::DoAfterPost() { VL_FIRE(AfterPost) }
void TDataSet::DoBeforeCancel() { VL_FIRE(BeforeCancel) }
void TDataSet::DoAfterCancel() { VL_FIRE(AfterCancel) }
void TDataSet::DoBeforeDelete() { VL_FIRE(BeforeDelete) }
void TDataSet::DoAfterDelete() { VL_FIRE(AfterDelete) }
// Runs in dsInsert, so the handler may assign data fields.
void TDataSet::DoOnNewRecord() { VL_FIRE(OnNewRecord) }
// Runs in dsCalcFields, where SetCell accepts calculated fields only.
void TDataSet::DoOnCalcFields() { VL_FIRE(OnCalcFields) }
#undef VL_FIRE
