#include "platform/db/FDDataSet.h"
#include "platform/db/DBConvert.h"
#include "platform/db/DataSource.h"

#include <algorithm>
#include <cstring>

// ---- master link ---------------------------------------------------------------------------

class TFDMasterLink : public TDataLink {
public:
    explicit TFDMasterLink(TFDDataSet *Detail) : FDetail(Detail) {}

protected:
    void ActiveChanged() override { FDetail->MasterChanged(); }
    void DataSetChanged() override { FDetail->MasterChanged(); }

private:
    TFDDataSet *FDetail;
};

// ---- index lists ---------------------------------------------------------------------------

TFDIndex *TFDIndexes::Add()
{
    FItems.push_back(std::make_unique<TFDIndex>());
    return FItems.back().get();
}

TFDIndex *TFDIndexes::FindIndex(const QString &Name) const
{
    for (const auto &i : FItems)
        if (i->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return i.get();
    return nullptr;
}

void TFDIndexes::Clear()
{
    FItems.clear();
    Changed();
}

void TFDIndexes::Changed() { FOwner->IndexChanged(); }

TIndexDef *TIndexDefs::AddIndexDef()
{
    FItems.push_back(std::make_unique<TIndexDef>());
    return FItems.back().get();
}

void TIndexDefs::Add(const QString &Name, const QString &Fields, TIndexOptions Options)
{
    TIndexDef *d = AddIndexDef();
    d->Name = Name;
    d->Fields = Fields;
    d->Options = Options;
}

int TIndexDefs::IndexOf(const QString &Name) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TIndexDef *TIndexDefs::Find(const QString &Name) const
{
    const int i = IndexOf(Name);
    if (i < 0)
        DatabaseError(QStringLiteral("Index '%1' not found").arg(Name), FOwner);
    return Items(i);
}

void TIndexDefs::Clear() { FItems.clear(); }

void TIndexDefs::Update()
{
    FItems.clear();
    for (int i = 0; i < FOwner->Indexes()->Count(); ++i) {
        const TFDIndex *x = FOwner->Indexes()->Items(i);
        TIndexDef *d = AddIndexDef();
        d->Name = x->Name;
        d->Fields = x->Fields;
        d->DescFields = x->DescFields;
        d->CaseInsFields = x->CaseInsFields;
        d->Options = (x->Options & soPrimary ? unsigned(ixPrimary) : 0u) | (x->Options & soUnique ? unsigned(ixUnique) : 0u) |
                     (x->Options & soDescending ? unsigned(ixDescending) : 0u) | (x->Options & soNoCase ? unsigned(ixCaseInsensitive) : 0u);
    }
}

// ---- dataset -------------------------------------------------------------------------------

TFDDataSet::TFDDataSet(TComponent *AOwner) : TDataSet(AOwner), FIndexes(this), FIndexDefs(this) {}

TFDDataSet::~TFDDataSet()
{
    Destroying();
    Close();
    FMasterLink.reset();
}

void TFDDataSet::InternalOpen()
{
    if (!FCloneStore)
        DatabaseError(QStringLiteral("Cannot open a dataset without rows"), this);
    SetStore(FCloneStore);
}

void TFDDataSet::InternalClose() { FApplied.clear(); }

void TFDDataSet::SetCachedUpdates(bool Value)
{
    if (FCachedUpdates == Value)
        return;
    if (!Value && Active() && ChangeCount() > 0)
        DatabaseError(QStringLiteral("Cannot switch cached updates off while changes are pending"), this);
    FCachedUpdates = Value;
}

int TFDDataSet::ChangeCount() const { return FStore ? FStore->ChangeCount() : 0; }

TUpdateStatus TFDDataSet::UpdateStatus() const
{
    const int id = CurrentRowId();
    if (State() == dsInsert)
        return usInserted;
    return FStore && id >= 0 ? FStore->UpdateStatus(id) : usUnmodified;
}

int TFDDataSet::ApplyUpdates(int MaxErrors)
{
    CheckBrowseMode();
    struct Failure {
        int row;
        TFDUpdateRequest request;
        EDatabaseError error;
    };
    std::vector<Failure> failed;
    std::vector<int> appliedNow;
    int errors = 0;
    bool rollBack = false, stop = false;
    ApplyBegin();
    try {
        for (int id : FStore->ChangedRows()) {
            if (stop)
                break;
            if (std::find(FApplied.begin(), FApplied.end(), id) != FApplied.end())
                continue;
            const TUpdateStatus st = FStore->UpdateStatus(id);
            const TFDUpdateRequest req = st == usInserted ? arInsert : st == usDeleted ? arDelete : arUpdate;
            for (;;) {
                try {
                    RowSavepoint(0);
                    ApplyChange(id, req);
                    RowSavepoint(1);
                    appliedNow.push_back(id);
                    break;
                } catch (EDatabaseError &E) {
                    RowSavepoint(2);
                    TFDErrorAction action = eaDefault;
                    if (OnUpdateError)
                        OnUpdateError(this, E, id, req, action);
                    if (action == eaRetry)
                        continue;
                    if (action == eaApplied) {
                        appliedNow.push_back(id);
                    } else if (action == eaExitSuccess) {
                        stop = true;
                    } else if (action == eaExitFailure) {
                        stop = rollBack = true;
                    } else if (action != eaSkip) {
                        ++errors;
                        failed.push_back({id, req, EDatabaseError(E.Message)});
                        if (MaxErrors >= 0 && errors > MaxErrors)
                            stop = rollBack = true;
                    }
                    break;
                }
            }
        }
    } catch (...) {
        ApplyEnd(false);
        throw;
    }
    ApplyEnd(!rollBack);
    if (!rollBack) {
        if (UpdateOptions.AutoCommitUpdates)
            for (int id : appliedNow)
                FStore->CommitRow(id);
        else
            FApplied.insert(FApplied.end(), appliedNow.begin(), appliedNow.end());
    }
    for (Failure &f : failed) {
        TFDDAptReconcileAction action = raSkip;
        if (OnReconcileError) {
            ActivateRow(f.row);
            try {
                OnReconcileError(this, f.error, f.request, action);
            } catch (...) {
                RestoreActive();
                throw;
            }
            RestoreActive();
        }
        if (action == raAbort)
            break;
        if (action == raCancel || action == raRefresh)
            FStore->CancelRow(f.row);
        else if (action == raMerge || action == raCorrect)
            FStore->CommitRow(f.row);
    }
    RebuildOrder(true);
    NotifyStoreViews();
    DataEvent(deDataSetChange);
    return errors;
}

void TFDDataSet::CommitUpdates()
{
    CheckBrowseMode();
    FStore->CommitAll();
    FApplied.clear();
    RebuildOrder(true);
    NotifyStoreViews();
    DataEvent(deDataSetChange);
}

void TFDDataSet::CancelUpdates()
{
    if (!Active())
        return;
    Cancel();
    FStore->CancelAll();
    FApplied.clear();
    RebuildOrder(true);
    NotifyStoreViews();
    DataEvent(deDataSetChange);
}

void TFDDataSet::SettleApplied(int RowId)
{
    const auto it = std::find(FApplied.begin(), FApplied.end(), RowId);
    if (it == FApplied.end())
        return;
    FApplied.erase(it);
    FStore->CommitRow(RowId);
}

void TFDDataSet::InternalPost()
{
    if (State() == dsEdit)
        SettleApplied(CurrentRowId());
    TDataSet::InternalPost();
}

void TFDDataSet::InternalDelete()
{
    SettleApplied(CurrentRowId());
    TDataSet::InternalDelete();
}

// ---- indexes -------------------------------------------------------------------------------

void TFDDataSet::AddIndex(const QString &Name, const QString &Fields, TFDSortOptions Options,
                          const QString &DescFields, const QString &CaseInsFields)
{
    TFDIndex *x = FIndexes.Add();
    x->Name = Name;
    x->Fields = Fields;
    x->Options = Options;
    x->DescFields = DescFields;
    x->CaseInsFields = CaseInsFields;
    x->Active = true;
}

void TFDDataSet::SetIndexName(const QString &Value)
{
    if (!Value.isEmpty() && !FIndexes.FindIndex(Value) && FIndexDefs.IndexOf(Value) < 0)
        DatabaseError(QStringLiteral("Index '%1' not found").arg(Value), this);
    FIndexName = Value;
    // As IndexFieldNames does with a name: only a chosen index replaces the fields' order.
    if (!Value.isEmpty())
        FIndexFieldNames.clear();
    for (int i = 0; i < FIndexes.Count(); ++i)
        FIndexes[i]->Selected = FIndexes[i]->Name.compare(Value, Qt::CaseInsensitive) == 0 && !Value.isEmpty();
    IndexChanged();
}

void TFDDataSet::SetIndexFieldNames(const QString &Value)
{
    FIndexFieldNames = Value;
    if (!Value.isEmpty()) {
        FIndexName.clear();
        for (int i = 0; i < FIndexes.Count(); ++i)
            FIndexes[i]->Selected = false;
    }
    IndexChanged();
}

void TFDDataSet::SetIndexesActive(bool Value)
{
    FIndexesActive = Value;
    IndexChanged();
}

static bool nameIn(const QString &list, const QString &name)
{
    for (const QString &n : list.split(u';', Qt::SkipEmptyParts))
        if (n.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::vector<TFDDataSet::TIndexField> TFDDataSet::CurrentIndex() const
{
    std::vector<TIndexField> out;
    if (!FIndexFieldNames.isEmpty()) {
        for (const QString &part : FIndexFieldNames.split(u';', Qt::SkipEmptyParts)) {
            const QString name = part.section(u':', 0, 0).trimmed();
            const QString opts = part.section(u':', 1).toUpper();
            const bool desc = opts.contains(u'D');
            out.push_back({FieldByName(name), desc, opts.contains(u'N'), desc});   // as an index without options
        }
        return out;
    }
    if (FIndexName.isEmpty())
        return out;
    QString fields, descFields, caseFields;
    TFDSortOptions options = 0;
    const TFDIndex *x = FIndexes.FindIndex(FIndexName);
    if (x && x->Active && FIndexesActive) {
        fields = x->Fields, descFields = x->DescFields, caseFields = x->CaseInsFields, options = x->Options;
    } else if (const int d = FIndexDefs.IndexOf(FIndexName); d >= 0) {
        const TIndexDef *def = FIndexDefs[d];
        fields = def->Fields, descFields = def->DescFields, caseFields = def->CaseInsFields;
        options = (def->Options & ixDescending ? unsigned(soDescending) : 0u) | (def->Options & ixCaseInsensitive ? unsigned(soNoCase) : 0u);
    } else {
        return out;
    }
    for (const QString &name : fields.split(u';', Qt::SkipEmptyParts)) {
        const bool desc = descFields.isEmpty() ? (options & soDescending) != 0 : nameIn(descFields, name);
        const bool noCase = caseFields.isEmpty() ? (options & soNoCase) != 0 : nameIn(caseFields, name);
        const bool nullsFirst = desc ? !(options & soDescNullLast) : (options & soNullFirst) != 0;
        out.push_back({FieldByName(name.trimmed()), desc, noCase, nullsFirst});
    }
    return out;
}

QList<TField *> TFDDataSet::IndexFields() const
{
    QList<TField *> list;
    for (const TIndexField &f : CurrentIndex())
        list << f.Field;
    return list;
}

void TFDDataSet::IndexChanged()
{
    if (!Active())
        return;
    CheckBrowseMode();
    RebuildOrder(true);
    DataEvent(deDataSetChange);
}

bool TFDDataSet::OrderIsDerived() const
{
    return TDataSet::OrderIsDerived() || !FIndexFieldNames.isEmpty() || !FIndexName.isEmpty();
}

namespace {

enum KeyKind { kText, kInt, kFloat };

KeyKind keyKind(TFieldType t)
{
    switch (t) {
    case ftSmallint: case ftInteger: case ftLargeint: case ftWord: case ftAutoInc: case ftLongWord:
    case ftShortint: case ftByte: case ftBoolean:
        return kInt;
    case ftFloat: case ftCurrency: case ftSingle: case ftExtended: case ftBCD: case ftFMTBcd:
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: case ftOraTimeStamp:
        return kFloat;
    default:
        return kText;
    }
}

// One index field's keys, read once per row before sorting.
struct KeyColumn {
    KeyKind kind;
    bool desc, noCase, nullsFirst;
    std::vector<QString> s;
    std::vector<int64_t> i;
    std::vector<double> d;
    std::vector<uint8_t> null;

    int compare(size_t a, size_t b) const
    {
        if (null[a] || null[b]) {
            if (null[a] && null[b])
                return 0;
            return (null[a] != 0) == nullsFirst ? -1 : 1;
        }
        int c;
        switch (kind) {
        case kInt: c = i[a] < i[b] ? -1 : i[a] > i[b]; break;
        case kFloat: c = d[a] < d[b] ? -1 : d[a] > d[b]; break;
        default: c = s[a].compare(s[b]); break;
        }
        return desc ? -c : c;
    }
};

// Case folding that keeps ASCII order: the original compared keys without case by upper-casing.
QString foldCase(const QString &s) { return s.toUpper(); }

}  // namespace

void TFDDataSet::BuildOrder(std::vector<int> &Rows)
{
    TDataSet::BuildOrder(Rows);
    const std::vector<TIndexField> index = CurrentIndex();
    if (index.empty() || Rows.size() < 2)
        return;
    const size_t n = Rows.size();
    std::vector<KeyColumn> cols;
    std::vector<int> colNo;
    for (const TIndexField &f : index)
        if (f.Field->FieldNo() > 0) {
            cols.push_back({keyKind(f.Field->DataType()), f.Desc, f.NoCase, f.NullsFirst, {}, {}, {}, {}});
            colNo.push_back(f.Field->FieldNo() - 1);
        }
    if (cols.empty())
        return;
    // The first text key and the first numeric key of the first two sit in the entry itself, so
    // that most comparisons end without a lookup; the others are read into columns.
    struct Entry {
        QString s;
        int64_t num;
        uint32_t p;
        uint8_t null[2];
    };
    enum Slot { Column, Text, Num };
    Slot slot[2] = {Column, Column};
    for (size_t k = 0; k < std::min<size_t>(2, cols.size()); ++k) {
        const Slot want = cols[k].kind == kText ? Text : Num;
        if (k == 0 || slot[0] != want)
            slot[k] = want;
    }
    for (size_t k = 0; k < cols.size(); ++k) {
        if (k < 2 && slot[k] != Column)
            continue;
        KeyColumn &c = cols[k];
        c.null.resize(n);
        switch (c.kind) {
        case kInt: c.i.resize(n); break;
        case kFloat: c.d.resize(n); break;
        default: c.s.resize(n); break;
        }
    }
    std::vector<Entry> entries(n);
    int r;
    for (size_t p = 0; p < n; ++p) {
        Entry &e = entries[p];
        e.p = uint32_t(p);
        const TRowSource *src = FStore->Locate(Rows[p], r);
        for (size_t k = 0; k < cols.size(); ++k) {
            KeyColumn &c = cols[k];
            const int col = colNo[k];
            const bool null = src->IsNull(r, col);
            const Slot sl = k < 2 ? slot[k] : Column;
            if (sl != Column) {
                e.null[k] = null;
                if (null)
                    continue;
                if (sl == Text) {
                    e.s = c.noCase ? foldCase(src->GetString(r, col)) : src->GetString(r, col);
                } else if (c.kind == kInt) {
                    e.num = src->GetInt64(r, col);
                } else {
                    const double d = src->GetDouble(r, col);
                    std::memcpy(&e.num, &d, sizeof d);
                }
                continue;
            }
            if ((c.null[p] = null))
                continue;
            switch (c.kind) {
            case kInt: c.i[p] = src->GetInt64(r, col); break;
            case kFloat: c.d[p] = src->GetDouble(r, col); break;
            default: c.s[p] = c.noCase ? foldCase(src->GetString(r, col)) : src->GetString(r, col); break;
            }
        }
    }
    const auto inlineCompare = [&](size_t k, const Entry &a, const Entry &b) {
        const KeyColumn &c = cols[k];
        if (a.null[k] || b.null[k]) {
            if (a.null[k] && b.null[k])
                return 0;
            return (a.null[k] != 0) == c.nullsFirst ? -1 : 1;
        }
        int res;
        if (slot[k] == Text) {
            res = a.s.compare(b.s);
        } else if (c.kind == kInt) {
            res = a.num < b.num ? -1 : a.num > b.num;
        } else {
            double x, y;
            std::memcpy(&x, &a.num, sizeof x);
            std::memcpy(&y, &b.num, sizeof y);
            res = x < y ? -1 : x > y;
        }
        return c.desc ? -res : res;
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        for (size_t k = 0; k < cols.size(); ++k)
            if (const int c = k < 2 && slot[k] != Column ? inlineCompare(k, a, b) : cols[k].compare(a.p, b.p))
                return c < 0;
        return false;
    });
    std::vector<int> sorted(n);
    for (size_t p = 0; p < n; ++p)
        sorted[p] = Rows[entries[p].p];
    Rows.swap(sorted);
}

int TFDDataSet::CompareRowKey(int RowId, const std::vector<TIndexField> &Index, const QVariantList &Key)
{
    int r;
    const TRowSource *src = FStore->Locate(RowId, r);
    for (int k = 0; k < Key.size() && k < int(Index.size()); ++k) {
        const TIndexField &f = Index[size_t(k)];
        const int col = f.Field->FieldNo() - 1;
        const bool rowNull = src->IsNull(r, col), keyNull = Key[k].isNull();
        int c;
        if (rowNull || keyNull) {
            if (rowNull && keyNull)
                continue;
            c = rowNull == f.NullsFirst ? -1 : 1;
            return c;
        }
        switch (keyKind(f.Field->DataType())) {
        case kInt: {
            const int64_t a = src->GetInt64(r, col), b = Key[k].toLongLong();
            c = a < b ? -1 : a > b;
            break;
        }
        case kFloat: {
            const QVariant &v = Key[k];
            const double b = v.typeId() == QMetaType::QDate       ? dbconv::FromQDate(v.toDate())
                             : v.typeId() == QMetaType::QDateTime ? dbconv::FromQDateTime(v.toDateTime())
                                                                  : v.toDouble();
            const double a = src->GetDouble(r, col);
            c = a < b ? -1 : a > b;
            break;
        }
        default:
            c = f.NoCase ? foldCase(src->GetString(r, col)).compare(foldCase(Key[k].toString()))
                         : src->GetString(r, col).compare(Key[k].toString());
        }
        if (c)
            return f.Desc ? -c : c;
    }
    return 0;
}

int TFDDataSet::SearchKey(const QVariantList &KeyValues, bool &Exact)
{
    CheckBrowseMode();
    const std::vector<TIndexField> index = CurrentIndex();
    if (index.empty())
        DatabaseError(QStringLiteral("No index is active"), this);
    if (KeyValues.size() > int(index.size()))
        DatabaseError(QStringLiteral("More key values than index fields"), this);
    int lo = 0, hi = FOrder.Count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (CompareRowKey(FOrder.RowId(mid), index, KeyValues) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    Exact = lo < FOrder.Count() && CompareRowKey(FOrder.RowId(lo), index, KeyValues) == 0;
    return lo;
}

bool TFDDataSet::FindKey(const QVariantList &KeyValues)
{
    bool exact;
    const int pos = SearchKey(KeyValues, exact);
    if (exact)
        GotoPos(pos);
    return exact;
}

void TFDDataSet::FindNearest(const QVariantList &KeyValues)
{
    bool exact;
    const int pos = SearchKey(KeyValues, exact);
    if (FOrder.Count() == 0)
        return;
    GotoPos(std::min(pos, FOrder.Count() - 1));
    if (pos >= FOrder.Count())
        FEof = true;
}

void TFDDataSet::SetKey()
{
    CheckBrowseMode();
    TVariantRows &buf = EditBuffer();
    QList<TFieldType> types;
    for (int c = 0; c < FStore->ColCount(); ++c)
        types << FStore->Overlay().ColType(c);
    buf = TVariantRows(types);
    buf.AppendRow();
    FActiveSrc = &buf;
    FActiveRow = 0;
    SetState(dsSetKey);
}

static QVariantList keyFromBuffer(const TVariantRows &buf, const QList<TField *> &fields)
{
    QVariantList key;
    int last = -1;
    for (int k = 0; k < fields.size(); ++k)
        if (!buf.Value(0, fields[k]->FieldNo() - 1).isNull())
            last = k;
    for (int k = 0; k <= last; ++k)
        key << buf.Value(0, fields[k]->FieldNo() - 1);
    return key;
}

bool TFDDataSet::GotoKey()
{
    if (State() != dsSetKey)
        DatabaseError(QStringLiteral("Dataset not in set-key mode"), this);
    const QVariantList key = keyFromBuffer(EditBuffer(), IndexFields());
    SetState(dsBrowse);
    SyncActive();
    return FindKey(key);
}

void TFDDataSet::GotoNearest()
{
    if (State() != dsSetKey)
        DatabaseError(QStringLiteral("Dataset not in set-key mode"), this);
    const QVariantList key = keyFromBuffer(EditBuffer(), IndexFields());
    SetState(dsBrowse);
    SyncActive();
    FindNearest(key);
}

// ---- master and detail ---------------------------------------------------------------------

void TFDDataSet::SetMasterSource(TDataSource *Value)
{
    if (Value && Value->DataSet() == this)
        DatabaseError(QStringLiteral("Circular datalinks are not allowed"), this);
    if (FMasterSource)
        FMasterSource->RemoveFreeNotification(this);
    FMasterSource = Value;
    if (Value)
        Value->FreeNotification(this);
    if (!FMasterLink)
        FMasterLink = std::make_unique<TFDMasterLink>(this);
    FMasterLink->SetDataSource(Value);
    MasterChanged();
}

void TFDDataSet::Notification(TComponent *AComponent, TOperation Operation)
{
    TDataSet::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FMasterSource && FMasterSource)
        SetMasterSource(nullptr);
}

void TFDDataSet::SetMasterFields(const QString &Value)
{
    FMasterFields = Value;
    MasterChanged();
}

bool TFDDataSet::HasRange() const { return FMasterSource && !FMasterFields.isEmpty(); }

QList<TField *> TFDDataSet::DetailFieldList() const
{
    if (!DetailFields.isEmpty())
        return GetFieldList(DetailFields);
    QList<TField *> list;
    const int n = int(FMasterFields.split(u';', Qt::SkipEmptyParts).size());
    for (const QString &part : FIndexFieldNames.split(u';', Qt::SkipEmptyParts))
        if (list.size() < n)
            list << FieldByName(part.section(u':', 0, 0).trimmed());
    return list;
}

QVariant TFDDataSet::CellOf(const TField *Field)
{
    int r, c;
    const TRowSource *s = Field->Src(r, c);
    return !s || s->IsNull(r, c) ? QVariant() : s->GetVariant(r, c);
}

bool TFDDataSet::UpdateMasterValues()
{
    TDataSet *master = FMasterSource ? FMasterSource->DataSet() : nullptr;
    QVariantList values;
    const bool empty = !master || !master->Active() || master->IsEmpty();
    if (!empty)
        for (TField *f : master->GetFieldList(FMasterFields))
            values << CellOf(f);
    if (empty == FMasterEmpty && values == FMasterValues)
        return false;
    FMasterEmpty = empty;
    FMasterValues = values;
    return true;
}

void TFDDataSet::MasterChanged()
{
    if (!UpdateMasterValues() || !Active() || !HasRange())
        return;
    CheckBrowseMode();
    RebuildOrder(false);
    First();
}

bool TFDDataSet::RecordInRange(int RowId)
{
    if (!HasRange())
        return true;
    if (FMasterEmpty)
        return false;
    const QList<TField *> fields = DetailFieldList();
    int r;
    const TRowSource *src = FStore->Locate(RowId, r);
    for (int k = 0; k < fields.size() && k < FMasterValues.size(); ++k) {
        const int col = fields[k]->FieldNo() - 1;
        const QVariant v = src->IsNull(r, col) ? QVariant() : src->GetVariant(r, col);
        if (v.isNull() != FMasterValues[k].isNull())
            return false;
        if (!v.isNull() && QVariant::compare(v, FMasterValues[k]) != QPartialOrdering::Equivalent &&
            v.toString() != FMasterValues[k].toString())
            return false;
    }
    return true;
}

void TFDDataSet::InternalInsert()
{
    if (!HasRange() || FMasterEmpty)
        return;
    const QList<TField *> fields = DetailFieldList();
    for (int k = 0; k < fields.size() && k < FMasterValues.size(); ++k)
        EditBuffer().SetValue(0, fields[k]->FieldNo() - 1, FMasterValues[k]);
}

// ---- clone cursors -------------------------------------------------------------------------

void TFDDataSet::CloneCursor(TFDDataSet *Source, bool Reset, bool KeepSettings)
{
    if (!Source || !Source->Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"), Source);
    Close();
    FFieldDefs.Assign(Source->FFieldDefs);
    FCloneStore = Source->Store();
    if (Reset) {
        FIndexFieldNames.clear();
        FIndexName.clear();
        SetFiltered(false);
    } else if (!KeepSettings) {
        FIndexFieldNames = Source->FIndexFieldNames;
        FIndexName = FIndexes.FindIndex(Source->FIndexName) ? Source->FIndexName : QString();
        if (FIndexName.isEmpty() && FIndexFieldNames.isEmpty() && !Source->FIndexName.isEmpty())
            FIndexFieldNames = [&] {
                QStringList parts;
                for (const TIndexField &f : Source->CurrentIndex())
                    parts << f.Field->FieldName() + (f.Desc ? QStringLiteral(":D") : QString()) + (f.NoCase ? QStringLiteral(":N") : QString());
                return parts.join(u';');
            }();
        SetFilter(Source->Filter());
        FilterOptions = Source->FilterOptions;
        SetFiltered(Source->Filtered());
    }
    FCachedUpdates = FCachedUpdates || Source->FCachedUpdates;
    Open();
}
