/*
 * Adds cached updates, sorted indexes, key searches, master/detail ranges and cloned cursors to a
 * dataset held in memory. Rows live in FStore, and FOrder lists the ids of the visible ones.
 * CurrentIndex() compiles the chosen index, BuildOrder() sorts by it, and the searches and
 * PlacePostedRow() rely on that same order, so sorting and comparing must agree on every rule for
 * nulls, case and direction. Changes wait in the store's log until ApplyUpdates() passes them to
 * the virtual ApplyChange(). A change of index, master row or log leads to RebuildOrder().
 */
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
    // Both events may fire without the linked values having changed; MasterChanged() compares them
    // and does nothing in that case.
    void ActiveChanged() override { FDetail->MasterChanged(); }
    void DataSetChanged() override { FDetail->MasterChanged(); }

private:
    // Not owned. The dataset owns this link and resets it in its destructor.
    TFDDataSet *FDetail;
};

// ---- index lists ---------------------------------------------------------------------------

TFDIndex *TFDIndexes::Add()
{
    // Items are held by pointer, so the returned address stays good when the list grows. The
    // caller still has to fill the item in, and the dataset is not told of it here.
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
    // Unlike IndexOf(), a missing name is an error here, so the result is not null.
    if (i < 0)
        DatabaseError(QStringLiteral("Index '%1' not found").arg(Name), FOwner);
    return Items(i);
}

void TIndexDefs::Clear() { FItems.clear(); }

void TIndexDefs::Update()
{
    // The list is rebuilt from the dataset's indexes, so definitions added to it by hand are
    // dropped.
    FItems.clear();
    for (int i = 0; i < FOwner->Indexes()->Count(); ++i) {
        const TFDIndex *x = FOwner->Indexes()->Items(i);
        TIndexDef *d = AddIndexDef();
        d->Name = x->Name;
        d->Fields = x->Fields;
        d->DescFields = x->DescFields;
        d->CaseInsFields = x->CaseInsFields;
        // The two option sets use different flags, so each one is translated singly. The
        // null-placement options are not carried over.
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

// Opens on the store given by CloneCursor(). A class that gets its rows elsewhere overrides this.
void TFDDataSet::InternalOpen()
{
    if (!FCloneStore)
        DatabaseError(QStringLiteral("Cannot open a dataset without rows"), this);
    SetStore(FCloneStore);
}

// The ids in FApplied belong to the store being closed and would mean other rows in the next one.
void TFDDataSet::InternalClose() { FApplied.clear(); }

void TFDDataSet::SetCachedUpdates(bool Value)
{
    if (FCachedUpdates == Value)
        return;
    // Pending changes are kept only in the log, so the mode cannot change until they are applied
    // or cancelled.
    if (!Value && Active() && ChangeCount() > 0)
        DatabaseError(QStringLiteral("Cannot switch cached updates off while changes are pending"), this);
    FCachedUpdates = Value;
}

int TFDDataSet::ChangeCount() const { return FStore ? FStore->ChangeCount() : 0; }

TUpdateStatus TFDDataSet::UpdateStatus() const
{
    const int id = CurrentRowId();
    // A row being inserted is not in the store yet, so its status comes from the dataset's state.
    if (State() == dsInsert)
        return usInserted;
    return FStore && id >= 0 ? FStore->UpdateStatus(id) : usUnmodified;
}

// Writes the logged changes row by row, each inside its own savepoint, and returns the number of
// errors. A negative MaxErrors sets no limit; with 0 the first error gives 1 > 0, which stops the
// run and rolls everything back. Rows that failed are offered to OnReconcileError afterwards.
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
            // Already written by an earlier call, but kept in the log because AutoCommitUpdates is
            // off. Sending it again would insert or delete it twice.
            if (std::find(FApplied.begin(), FApplied.end(), id) != FApplied.end())
                continue;
            const TUpdateStatus st = FStore->UpdateStatus(id);
            const TFDUpdateRequest req = st == usInserted ? arInsert : st == usDeleted ? arDelete : arUpdate;
            // Goes round again only for eaRetry, when the handler may have corrected the row;
            // every other outcome leaves the loop.
            for (;;) {
                try {
                    RowSavepoint(0);
                    ApplyChange(id, req);
                    RowSavepoint(1);
                    appliedNow.push_back(id);
                    break;
                } catch (EDatabaseError &E) {
                    // Undone before the handler runs, so the handler and the rows that follow work
                    // in a usable transaction. PostgreSQL refuses further commands after an error
                    // until it is rolled back.
                    RowSavepoint(2);
                    TFDErrorAction action = eaDefault;
                    if (OnUpdateError)
                        OnUpdateError(this, E, id, req, action);
                    if (action == eaRetry)
                        continue;
                    // The handler says it dealt with the row itself, so it counts as written
                    // although the savepoint was undone.
                    if (action == eaApplied) {
                        appliedNow.push_back(id);
                    } else if (action == eaExitSuccess) {
                        // Stops early but keeps what was written so far; eaExitFailure below also
                        // stops, and undoes it.
                        stop = true;
                    } else if (action == eaExitFailure) {
                        stop = rollBack = true;
                    } else if (action != eaSkip) {
                        // Reached by eaDefault too, so without a handler every database error is
                        // counted.
                        ++errors;
                        // The error is copied, since the caught object is gone by the time the
                        // reconcile loop runs.
                        failed.push_back({id, req, EDatabaseError(E.Message)});
                        if (MaxErrors >= 0 && errors > MaxErrors)
                            stop = rollBack = true;
                    }
                    break;
                }
            }
        }
    } catch (...) {
        // For errors that are not database errors and for those a handler throws: the whole run is
        // undone and the log is left as it was.
        ApplyEnd(false);
        throw;
    }
    ApplyEnd(!rollBack);
    // After a rollback none of the rows counts as applied, so they all stay pending for the next
    // call.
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
            // Makes the failed row the current one, so the handler can read its fields.
            // RestoreActive() must follow on both ways out, or the cursor would stay on that row.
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
        // Cancel and refresh both drop the local change, while merge and correct accept it as the
        // row's new original state. With raSkip the row stays pending.
        if (action == raCancel || action == raRefresh)
            FStore->CancelRow(f.row);
        else if (action == raMerge || action == raCorrect)
            FStore->CommitRow(f.row);
    }
    // Statuses and rows may have changed, so the order is rebuilt before other views of the store
    // and the data controls are told.
    RebuildOrder(true);
    NotifyStoreViews();
    DataEvent(deDataSetChange);
    return errors;
}

void TFDDataSet::CommitUpdates()
{
    CheckBrowseMode();
    // Accepts the whole log, including rows that were not written to the server. FApplied is
    // emptied with it, as no logged row is left for it to refer to.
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
    // An edit in progress is dropped first; it is not in the store yet, so CancelAll() would not
    // reach it.
    Cancel();
    FStore->CancelAll();
    FApplied.clear();
    RebuildOrder(true);
    NotifyStoreViews();
    DataEvent(deDataSetChange);
}

// Accepts a written row just before it is changed again. Otherwise ApplyUpdates() would skip the
// new change, as the row is still listed in FApplied.
void TFDDataSet::SettleApplied(int RowId)
{
    const auto it = std::find(FApplied.begin(), FApplied.end(), RowId);
    if (it == FApplied.end())
        return;
    FApplied.erase(it);
    FStore->CommitRow(RowId);
}

// Works out beforehand how little the order must change: kept if no key changed, appended if a new
// row went to the end, rebuilt otherwise. PlacePostedRow() reads the answer later.
void TFDDataSet::InternalPost()
{
    FPostPlace = ppRebuild;
    const std::vector<TIndexField> &index = CurrentIndex();
    // The shortcuts hold only when the index alone decides the order. Another reason the base
    // class has to derive it, or a key field without a stored column, calls for a rebuild.
    if (!TDataSet::OrderIsDerived() && IndexPlacesRows(index)) {
        if (State() == dsInsert && (FInsertPos < 0 || FInsertPos >= FOrder.Count())) {
            FPostPlace = ppAppended;
        } else if (State() == dsEdit) {
            // the keys as stored and as edited, compared as they are held
            int r;
            // Must be read before the base post, while the store still holds the former values and
            // FEditBuf the new ones.
            const TRowSource *src = FStore->Locate(CurrentRowId(), r);
            bool same = true;
            for (size_t k = 0; k < index.size() && same; ++k) {
                const int col = index[k].Field->FieldNo() - 1;
                const QVariant was = src->GetVariant(r, col), now = FEditBuf.Value(0, col);
                // Types must match as well as values. A difference in type alone merely costs a
                // rebuild, while a wrong "same" would leave the row misplaced.
                same = was.isNull() == now.isNull() && (was.isNull() || (was.typeId() == now.typeId() && was == now));
            }
            if (same)
                FPostPlace = ppKept;
        }
    }
    // Must come before the base post, so the new values are logged against those the server
    // already has.
    if (State() == dsEdit)
        SettleApplied(CurrentRowId());
    TDataSet::InternalPost();
}

// A field number above zero means the value is a column of the store, which is what the key
// comparison reads. An empty index places nothing.
bool TFDDataSet::IndexPlacesRows(const std::vector<TIndexField> &Index) const
{
    return !Index.empty() && std::all_of(Index.begin(), Index.end(), [](const TIndexField &f) { return f.Field && f.Field->FieldNo() > 0; });
}

void TFDDataSet::InternalDelete()
{
    // A row written earlier and now deleted needs a DELETE of its own, so it must leave FApplied
    // first.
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
    // Active means the index may be chosen. The rows are not sorted by it until SetIndexName()
    // names it.
    x->Active = true;
}

void TFDDataSet::SetIndexName(const QString &Value)
{
    // Checked before anything is assigned, so an unknown name leaves the present order in force.
    // The name may come from either list.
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
    // Field names and a named index exclude each other. Setting an empty text clears the field
    // names and leaves a chosen index name standing.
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

// Field names come first, then an active index of that name, then a definition of that name, else
// no order. The result lives in FCompiledIndex, so the reference holds until the index is compiled
// again.
const std::vector<TFDDataSet::TIndexField> &TFDDataSet::CurrentIndex() const
{
    static const std::vector<TIndexField> none;
    // what the index is compiled from: the field names, or an index's definition
    const bool byFieldNames = !FIndexFieldNames.isEmpty();
    const QString *fields = &FIndexFieldNames, *descFields = nullptr, *caseFields = nullptr;
    TFDSortOptions options = 0;
    if (!byFieldNames) {
        if (FIndexName.isEmpty())
            return none;
        const TFDIndex *x = FIndexes.FindIndex(FIndexName);
        // An index that is switched off is passed over, and a definition with the same name may
        // still supply the order.
        if (x && x->Active && FIndexesActive) {
            fields = &x->Fields, descFields = &x->DescFields, caseFields = &x->CaseInsFields, options = x->Options;
        } else if (const int d = FIndexDefs.IndexOf(FIndexName); d >= 0) {
            const TIndexDef *def = FIndexDefs[d];
            fields = &def->Fields, descFields = &def->DescFields, caseFields = &def->CaseInsFields;
            options = (def->Options & ixDescending ? unsigned(soDescending) : 0u) | (def->Options & ixCaseInsensitive ? unsigned(soNoCase) : 0u);
        } else {
            return none;
        }
    }
    static const QString noText;
    const QString &desc = descFields ? *descFields : noText, &caseIns = caseFields ? *caseFields : noText;
    TCompiledIndex &c = FCompiledIndex;
    // Every search asks for the index, and finding its fields by name costs more than the search:
    // the fields found stay while the definition and the dataset's fields are the same.
    if (c.Valid && c.ByFieldNames == byFieldNames && c.Options == options && c.FieldsVersion == FFields.Version() &&
        c.Fields == *fields && c.DescFields == desc && c.CaseInsFields == caseIns)
        return c.Index;
    // FieldByName() may throw for an unknown name. The entry is marked invalid first and filled
    // from a local list, so a half-built index cannot be returned.
    c.Valid = false;
    std::vector<TIndexField> out;
    if (byFieldNames) {
        for (const QString &part : fields->split(u';', Qt::SkipEmptyParts)) {
            // "Name:D;City:N" gives Name descending with nulls first, and City ascending without
            // case and with nulls last. Letters may be combined, as in "Name:DN".
            const QString name = part.section(u':', 0, 0).trimmed();
            const QString opts = part.section(u':', 1).toUpper();
            const bool desc = opts.contains(u'D');
            out.push_back({FieldByName(name), desc, opts.contains(u'N'), desc});   // as an index without options
        }
    } else {
        for (const QString &name : fields->split(u';', Qt::SkipEmptyParts)) {
            // A list of descending fields replaces the option for the whole index: with fields
            // "A;B" and DescFields "B", A is ascending even if soDescending is set. CaseInsFields
            // works the same way.
            const bool isDesc = desc.isEmpty() ? (options & soDescending) != 0 : nameIn(desc, name);
            const bool noCase = caseIns.isEmpty() ? (options & soNoCase) != 0 : nameIn(caseIns, name);
            // By default nulls come last in ascending order and first in descending order; each
            // direction has its own option to turn that round.
            const bool nullsFirst = isDesc ? !(options & soDescNullLast) : (options & soNullFirst) != 0;
            out.push_back({FieldByName(name.trimmed()), isDesc, noCase, nullsFirst});
        }
    }
    c.ByFieldNames = byFieldNames;
    c.Fields = *fields;
    c.DescFields = desc;
    c.CaseInsFields = caseIns;
    c.Options = options;
    c.FieldsVersion = FFields.Version();
    c.Index = std::move(out);
    c.Valid = true;
    return c.Index;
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
    // A closed dataset has no order to rebuild; the setting is picked up when it opens.
    if (!Active())
        return;
    CheckBrowseMode();
    RebuildOrder(true);
    DataEvent(deDataSetChange);
}

bool TFDDataSet::OrderIsDerived() const
{
    // A chosen name counts even when its index is switched off; this tests the settings, not the
    // compiled result.
    return TDataSet::OrderIsDerived() || !FIndexFieldNames.isEmpty() || !FIndexName.isEmpty();
}

namespace {

enum KeyKind { kText, kInt, kFloat };

// Sorting, searching and placing all use this one mapping, so a field is compared in the same form
// everywhere. Dates and times are compared as numbers, and any type not listed as text.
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

// Case folding that keeps ASCII order: the original compared keys without case by upper-casing.
QString foldCase(const QString &s) { return s.toUpper(); }

// The sort of an index works on a compact array: per row a few 64-bit words that order as the
// row's keys do, compared as integers, and the row's position, which keeps rows with equal keys in
// their order (so an unstable sort gives the stable order). Words per key field:
//  - a number: its value, turned so that unsigned order is the value's order (one word), after a
//    word for NULL when the column holds any;
//  - a text: its UTF-16 units after the prefix that all the column's texts share, three to a word
//    as unit + 1 in 17 bits (0 marks the end, so a shorter text orders first), NULL in the top bits
//    of the first word. A text longer than its words (or a field past the word budget) is then
//    compared in full, only where all of its words were equal, from a column kept for it.
// Descending fields have their value bits inverted; NULL goes first or last as the field says.
// The keys are read twice, first for what the words must hold, then into the array itself: fresh
// memory is dear, so nothing else as large as the rows is built.
constexpr int MaxKeyWords = 6;
// Three units of 17 bits take 51 bits, which leaves the top two bits of a word free for the null
// rank. A unit needs 17 bits because unit + 1 can reach 65536.
constexpr int UnitsPerWord = 3;
constexpr int UnitBits = 17;
constexpr uint64_t ValueMask = (uint64_t(1) << (UnitsPerWord * UnitBits)) - 1;

// One key cell as an index field reads it.
struct KeyCell {
    // When null is set, the other members may still hold the previous row's value and must not be
    // read.
    bool null = false;
    int64_t i = 0;
    double d = 0;
    // Good only until the cell is read again, or until the rows it points into change.
    const QString *s = nullptr;   // held by the rows, or by copy
    QString copy;
};

// How one index field is sorted: the first members come from the index, the next describe its
// words, and the arrays are filled only when the words cannot decide.
struct SortField {
    KeyKind kind = kText;
    bool desc = false, noCase = false, nullsFirst = false;
    int col = 0;
    int word = 0, words = 0;   // where its words start in an entry, how many
    bool exact = false;        // the words decide; no comparison from the columns
    bool hasNull = false;
    bool seen = false;         // text: a value has been read
    qsizetype skip = 0;        // text: the prefix all values share
    qsizetype longest = 0;     // text: the longest value
    QString first;             // text: the first value, for the prefix
    // the keys of a field the words do not decide
    std::vector<QString> s;
    std::vector<int64_t> i;
    std::vector<double> d;
    std::vector<uint8_t> null;

    int compare(size_t a, size_t b) const
    {
        if (null[a] || null[b]) {
            if (null[a] && null[b])
                return 0;
            // Not turned round for a descending field, because nullsFirst already includes the
            // direction.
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
    // Nulls rank 0 or 2 around the 1 of real values, so one unsigned comparison puts them first or
    // last.
    uint64_t nullRank(bool isNull) const { return isNull ? (nullsFirst ? 0 : 2) : 1; }
};

// Reads the key cells of rows; the values of rows held as values are read in place.
class KeyReader {
public:
    explicit KeyReader(const TRowStore &Store) : FStore(Store) {}
    // Must be called before Read(). The type test on the source is repeated only when the source
    // changes, which saves a dynamic_cast per row.
    void Row(int RowId)
    {
        FSrc = FStore.Locate(RowId, FRow);
        if (FSrc != FLastSrc) {
            FLastSrc = FSrc;
            FHeld = dynamic_cast<const TVariantRows *>(FSrc);
        }
    }
    void Read(const SortField &f, KeyCell &c) const
    {
        const QVariant *v = FHeld ? &FHeld->Value(FRow, f.col) : nullptr;
        if ((c.null = v ? v->isNull() : FSrc->IsNull(FRow, f.col)))
            return;
        switch (f.kind) {
        case kInt:
            // Taken straight from the variant when it already holds this type; otherwise the
            // source converts it.
            c.i = v && v->typeId() == QMetaType::LongLong ? *static_cast<const qint64 *>(v->constData()) : FSrc->GetInt64(FRow, f.col);
            break;
        case kFloat:
            c.d = v && v->typeId() == QMetaType::Double ? *static_cast<const double *>(v->constData()) : FSrc->GetDouble(FRow, f.col);
            break;
        default:
            // Points at the row's own string, saving a copy. A field without case needs a folded
            // copy, which the cell then keeps.
            if (v && v->typeId() == QMetaType::QString && !f.noCase) {
                c.s = static_cast<const QString *>(v->constData());
            } else {
                c.copy = f.noCase ? foldCase(FSrc->GetString(FRow, f.col)) : FSrc->GetString(FRow, f.col);
                c.s = &c.copy;
            }
        }
    }

private:
    const TRowStore &FStore;
    const TRowSource *FSrc = nullptr, *FLastSrc = nullptr;
    const TVariantRows *FHeld = nullptr;
    int FRow = 0;
};

// Flips the sign bit, so negative numbers come first in unsigned order: -1 becomes
// 0x7FFFFFFFFFFFFFFF and 0 becomes 0x8000000000000000.
uint64_t orderedBits(int64_t v) { return uint64_t(v) ^ (uint64_t(1) << 63); }

uint64_t orderedBits(double v)
{
    if (v == 0)
        v = 0;   // -0 and 0 are equal
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    // Doubles store sign and magnitude, so -2 has larger raw bits than -1. Inverting all bits of a
    // negative number corrects that, and setting the top bit of the others puts them above.
    return b & (uint64_t(1) << 63) ? ~b : b | (uint64_t(1) << 63);
}

// Fills a cell's words.
void packCell(const SortField &f, const KeyCell &c, uint64_t *w)
{
    if (f.kind != kText) {
        uint64_t *v = w;
        if (f.hasNull)
            *v++ = f.nullRank(c.null);
        // A null gets zero bits whatever the direction, so all nulls tie here and the next field
        // or the row position decides.
        if (v < w + f.words) {
            const uint64_t bits = c.null ? 0 : f.kind == kInt ? orderedBits(c.i) : orderedBits(c.d);
            *v = f.desc && !c.null ? ~bits : bits;
        }
        return;
    }
    const QChar *u = nullptr;
    qsizetype n = 0;
    if (!c.null) {
        u = c.s->constData() + f.skip;
        n = c.s->size() - f.skip;
    }
    for (int k = 0; k < f.words; ++k) {
        uint64_t bits = 0;
        for (int j = 0; j < UnitsPerWord; ++j) {
            const qsizetype at = qsizetype(k) * UnitsPerWord + j;
            // "AB" packs as 66, 67, 0 and "ABC" as 66, 67, 68, so the shorter text comes first.
            // The unit + 1 keeps a real character of code 0 distinct from the end mark.
            bits = (bits << UnitBits) | (at < n ? uint64_t(u[at].unicode()) + 1 : 0);
        }
        if (c.null)
            bits = 0;
        else if (f.desc)
            bits = ~bits & ValueMask;
        w[k] = k == 0 ? bits | (f.nullRank(c.null) << 62) : bits;
    }
}

// One row in the sort array. p is the row's position in the input while sorting and becomes its
// row id afterwards.
template <int W>
struct SortEntry {
    uint64_t w[W];
    uint32_t p;
};

// Sorts Rows in place. W must be the number of words the fields were given in BuildOrder(), since
// each field writes at its own offset in the entry.
template <int W>
void sortRows(const TRowStore &Store, std::vector<SortField> &fields, std::vector<int> &Rows)
{
    const size_t n = Rows.size();
    std::vector<SortEntry<W>> entries(n);
    for (SortField &f : fields) {
        if (f.exact)
            continue;
        // Columns are allocated only for fields whose words may tie without the values being
        // equal.
        f.null.resize(n);
        switch (f.kind) {
        case kInt: f.i.resize(n); break;
        case kFloat: f.d.resize(n); break;
        default: f.s.resize(n); break;
        }
    }
    KeyReader reader(Store);
    KeyCell c;
    for (size_t p = 0; p < n; ++p) {
        SortEntry<W> &e = entries[p];
        e.p = uint32_t(p);
        reader.Row(Rows[p]);
        for (SortField &f : fields) {
            reader.Read(f, c);
            // A number that did not fit the word budget has no words at all and is compared from
            // its column alone.
            if (f.words)
                packCell(f, c, e.w + f.word);
            if (f.exact)
                continue;
            if ((f.null[p] = c.null))
                continue;
            switch (f.kind) {
            case kInt: f.i[p] = c.i; break;
            case kFloat: f.d[p] = c.d; break;
            default: f.s[p] = *c.s; break;
            }
        }
    }
    // With every field exact, the words are compared in one run without looking at the fields. The
    // position at the end makes every pair differ, so rows with equal keys keep their order.
    if (std::all_of(fields.begin(), fields.end(), [](const SortField &f) { return f.exact; })) {
        std::sort(entries.begin(), entries.end(), [](const SortEntry<W> &a, const SortEntry<W> &b) {
            for (int k = 0; k < W; ++k)
                if (a.w[k] != b.w[k])
                    return a.w[k] < b.w[k];
            return a.p < b.p;
        });
    } else {
        // Goes field by field, because a tie in the words of an inexact field must be settled from
        // its column before a later field may count.
        std::sort(entries.begin(), entries.end(), [&](const SortEntry<W> &a, const SortEntry<W> &b) {
            for (const SortField &f : fields) {
                for (int k = f.word; k < f.word + f.words; ++k)
                    if (a.w[k] != b.w[k])
                        return a.w[k] < b.w[k];
                if (!f.exact)
                    if (const int c = f.compare(a.p, b.p))
                        return c < 0;
            }
            return a.p < b.p;
        });
    }
    // the row ids in their new order, through the entries: no second array
    for (SortEntry<W> &e : entries)
        e.p = uint32_t(Rows[e.p]);
    // Row ids were written into the entries first, as filling Rows directly would overwrite ids
    // still to be read.
    for (size_t p = 0; p < n; ++p)
        Rows[p] = int(entries[p].p);
}

}  // namespace

void TFDDataSet::BuildOrder(std::vector<int> &Rows)
{
    // The base class decides which rows are in view and gives their starting order; the index then
    // sorts that list in place.
    TDataSet::BuildOrder(Rows);
    const std::vector<TIndexField> &index = CurrentIndex();
    if (index.empty() || Rows.size() < 2)
        return;
    std::vector<SortField> fields;
    // Fields without a stored column cannot be read from the store, so they take no part in the
    // sort.
    for (const TIndexField &f : index)
        if (f.Field->FieldNo() > 0) {
            SortField &k = fields.emplace_back();
            k.kind = keyKind(f.Field->DataType());
            k.desc = f.Desc;
            k.noCase = f.NoCase;
            k.nullsFirst = f.NullsFirst;
            k.col = f.Field->FieldNo() - 1;
        }
    if (fields.empty())
        return;
    // what the words must hold: NULLs, and the texts' shared prefix and longest value
    KeyReader reader(*FStore);
    KeyCell c;
    for (const int rowId : Rows) {
        reader.Row(rowId);
        for (SortField &f : fields) {
            reader.Read(f, c);
            if (c.null) {
                f.hasNull = true;
                continue;
            }
            if (f.kind != kText)
                continue;
            const QString &t = *c.s;
            if (!f.seen) {
                f.seen = true;
                f.first = t;
                f.skip = t.size();
            } else if (f.skip) {
                // The shared prefix can only shrink: after "INV-100" and "INV-205" it is 4 units
                // long, and a later "INX" cuts it to 2. Once it is 0 the comparison is skipped.
                const qsizetype m = std::min(f.skip, t.size());
                qsizetype k = 0;
                while (k < m && t[k] == f.first[k])
                    ++k;
                f.skip = k;
            }
            f.longest = std::max(f.longest, t.size());
        }
    }
    // the words each field needs, as long as the budget lasts
    int used = 0;
    for (SortField &f : fields) {
        int need;
        if (f.kind == kText) {
            // Rounded up to whole words after the prefix: with a longest text of 9 units and a
            // prefix of 4, (5 + 2) / 3 gives 2 words. At least one word is needed to carry the
            // null rank.
            need = int(std::max<qsizetype>(1, (f.longest - f.skip + UnitsPerWord - 1) / UnitsPerWord));
            if (need > MaxKeyWords)
                need = MaxKeyWords + 1;   // cannot be exact
        } else {
            need = f.hasNull ? 2 : 1;
        }
        const int left = MaxKeyWords - used;
        f.word = used;
        f.exact = need <= left;
        // An integer with nulls takes 2 of the 6 words. A text needing 5 then gets the remaining 4
        // and is inexact, as its words may tie on different texts. A number is not split, so it
        // gets all its words or none.
        f.words = f.exact ? need : f.kind == kText ? left : 0;
        used += f.words;
    }
    // The number of words becomes a template argument, so entries are no larger than needed and
    // the comparison loops have a fixed length.
    switch (std::max(used, 1)) {
    case 1: sortRows<1>(*FStore, fields, Rows); break;
    case 2: sortRows<2>(*FStore, fields, Rows); break;
    case 3: sortRows<3>(*FStore, fields, Rows); break;
    case 4: sortRows<4>(*FStore, fields, Rows); break;
    case 5: sortRows<5>(*FStore, fields, Rows); break;
    default: sortRows<MaxKeyWords>(*FStore, fields, Rows); break;
    }
}

// A value searched for, converted once to the form the rows' keys are compared in.
struct TFDDataSet::TSearchValue {
    // Which member counts follows from keyKind() of the field; Null overrides them all.
    bool Null = false;
    int64_t I = 0;
    double D = 0;
    QString S;   // upper-cased for a field without letter case
};

// Negative when the row comes before the key, positive when after. Only as many fields as the key
// has are compared, so a short key equals every row that starts with it.
int TFDDataSet::CompareRowKey(int RowId, const std::vector<TIndexField> &Index, const std::vector<TSearchValue> &Key)
{
    int r;
    const TRowSource *src = FStore->Locate(RowId, r);
    for (size_t k = 0; k < Key.size() && k < Index.size(); ++k) {
        const TIndexField &f = Index[k];
        const TSearchValue &v = Key[k];
        const int col = f.Field->FieldNo() - 1;
        const bool rowNull = src->IsNull(r, col);
        int c;
        if (rowNull || v.Null) {
            if (rowNull && v.Null)
                continue;
            // Returned as it is, without turning it round for a descending field: NullsFirst
            // already gives the final position.
            c = rowNull == f.NullsFirst ? -1 : 1;
            return c;
        }
        switch (keyKind(f.Field->DataType())) {
        case kInt: {
            const int64_t a = src->GetInt64(r, col);
            c = a < v.I ? -1 : a > v.I;
            break;
        }
        case kFloat: {
            // in the sort's order: -0 is 0, NaN after every number
            const uint64_t a = orderedBits(src->GetDouble(r, col)), b = orderedBits(v.D);
            c = a < b ? -1 : a > b;
            break;
        }
        default:
            c = f.NoCase ? foldCase(src->GetString(r, col)).compare(v.S) : src->GetString(r, col).compare(v.S);
        }
        if (c)
            return f.Desc ? -c : c;
    }
    return 0;
}

// Returns the first position whose row is not before the key, which may be one past the last row.
// Among keys 10, 20, 20, 30 a search for 20 gives 1 with Exact true, and one for 25 gives 3 with
// Exact false.
int TFDDataSet::SearchKey(const QVariantList &KeyValues, bool &Exact)
{
    CheckBrowseMode();
    const std::vector<TIndexField> &index = CurrentIndex();
    if (index.empty())
        DatabaseError(QStringLiteral("No index is active"), this);
    if (KeyValues.size() > int(index.size()))
        DatabaseError(QStringLiteral("More key values than index fields"), this);
    std::vector<TSearchValue> key(size_t(KeyValues.size()));
    for (size_t k = 0; k < key.size(); ++k) {
        const QVariant &v = KeyValues[qsizetype(k)];
        TSearchValue &to = key[k];
        // Each value is converted once here, since the comparison below runs for every step of the
        // search.
        if ((to.Null = v.isNull()))
            continue;
        switch (keyKind(index[k].Field->DataType())) {
        case kInt: to.I = v.toLongLong(); break;
        case kFloat:
            // Dates are turned into the numeric form that GetDouble() is compared with; all other
            // values convert directly.
            to.D = v.typeId() == QMetaType::QDate       ? dbconv::FromQDate(v.toDate())
                   : v.typeId() == QMetaType::QDateTime ? dbconv::FromQDateTime(v.toDateTime())
                                                        : v.toDouble();
            break;
        default: to.S = index[k].NoCase ? foldCase(v.toString()) : v.toString(); break;
        }
    }
    int lo = 0, hi = FOrder.Count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        // Strictly less, so the search ends on the first of several equal rows. PlacePostedRow()
        // uses <= to end after the last.
        if (CompareRowKey(FOrder.RowId(mid), index, key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    Exact = lo < FOrder.Count() && CompareRowKey(FOrder.RowId(lo), index, key) == 0;
    return lo;
}

// Moves only the posted row instead of sorting again. False tells the caller that the order must
// be rebuilt.
bool TFDDataSet::PlacePostedRow()
{
    const TPostPlace place = FPostPlace;
    // The hint holds for a single post, so it is reset at once and cannot be applied to a later
    // one.
    FPostPlace = ppRebuild;
    if (place == ppKept)
        return true;
    if (place != ppAppended || FPos < 0 || FPos >= FOrder.Count())
        return false;
    // last among the live rows, so after every row of an equal key, as the stable sort puts it
    const std::vector<TIndexField> &index = CurrentIndex();
    const int rowId = FOrder.RowId(FPos);
    int r;
    const TRowSource *src = FStore->Locate(rowId, r);
    // The key is read back from the store, where the posted row now is, and folded just as a
    // search value would be.
    std::vector<TSearchValue> key(index.size());
    for (size_t k = 0; k < index.size(); ++k) {
        const int col = index[k].Field->FieldNo() - 1;
        TSearchValue &v = key[k];
        if ((v.Null = src->IsNull(r, col)))
            continue;
        switch (keyKind(index[k].Field->DataType())) {
        case kInt: v.I = src->GetInt64(r, col); break;
        case kFloat: v.D = src->GetDouble(r, col); break;
        default: v.S = index[k].NoCase ? foldCase(src->GetString(r, col)) : src->GetString(r, col); break;
        }
    }
    // The row leaves the order before the search, because it stands at the end unsorted and would
    // break the halving.
    FOrder.RemoveAt(FPos);
    int lo = 0, hi = FOrder.Count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        // With 10, 20, 30 in the order, a new 20 goes to position 2, after the row with the same
        // key.
        if (CompareRowKey(FOrder.RowId(mid), index, key) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    FOrder.InsertAt(lo, rowId);
    FPos = lo;
    return true;
}

bool TFDDataSet::FindKey(const QVariantList &KeyValues)
{
    bool exact;
    const int pos = SearchKey(KeyValues, exact);
    // When nothing matches, the cursor stays where it was.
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
    // A position past the end means every row is before the key; the cursor then rests on the last
    // row and FEof says there was nothing further.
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
    // A fresh buffer with one row of nulls, so values from an earlier search or edit do not leak
    // into the key. Its columns follow the store's, as fields find their cell by number.
    buf = TVariantRows(types);
    buf.AppendRow();
    FActiveSrc = &buf;
    FActiveRow = 0;
    SetState(dsSetKey);
}

// Fields after the last one filled in are left out, so 5, null, null searches by 5 alone. A null
// before a filled field stays: null, 7, null searches for null and 7.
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
    // The key must be copied out first. The search needs browse state, and SyncActive() turns the
    // fields from the buffer back to the current row.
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
    // A dataset that is its own master would be refiltered by its own moves.
    if (Value && Value->DataSet() == this)
        DatabaseError(QStringLiteral("Circular datalinks are not allowed"), this);
    if (FMasterSource)
        FMasterSource->RemoveFreeNotification(this);
    FMasterSource = Value;
    if (Value)
        Value->FreeNotification(this);
    // Made on first use and then kept; a null source only disconnects it.
    if (!FMasterLink)
        FMasterLink = std::make_unique<TFDMasterLink>(this);
    FMasterLink->SetDataSource(Value);
    // The link may already have reported the change. A second call finds the same values and does
    // nothing.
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

// The fields compared with the master's values, in the same order. Without DetailFields they are
// the first names in IndexFieldNames: with one master field and "OrderID;Line", only OrderID is
// used.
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

// Reads the master's linked values and tells whether they differ from those kept. A missing,
// closed or empty master counts as empty, which is not the same as null values.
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
    // The values are refreshed first even when the dataset is closed, so a detail opened later
    // starts with the right ones. A master move that keeps the same values changes nothing.
    if (!UpdateMasterValues() || !Active() || !HasRange())
        return;
    CheckBrowseMode();
    RebuildOrder(false);
    First();
}

// Without a link every row passes; with an empty master none does.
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
        // Null matches only null: a detail row with an empty link is shown when the master's value
        // is null too.
        if (v.isNull() != FMasterValues[k].isNull())
            return false;
        // The two sides may be held as different types, so equal text is accepted where the values
        // do not compare as equal: the number 5 and the text "5" match.
        if (!v.isNull() && QVariant::compare(v, FMasterValues[k]) != QPartialOrdering::Equivalent &&
            v.toString() != FMasterValues[k].toString())
            return false;
    }
    return true;
}

// A new detail row starts with the master's values, so it belongs to the current range once it is
// posted.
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
        // The source's named index is unknown here, so it is rewritten as field names. A
        // descending field without case becomes "Name:D:N", which CurrentIndex() reads back as
        // both options.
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
    // On when either dataset has it on, because both work on the same store and its log of
    // changes.
    FCachedUpdates = FCachedUpdates || Source->FCachedUpdates;
    Open();
}
