/*
 * Keeps rows in memory and lays a change log over a row source that the edits leave alone.
 * TVariantRows holds and converts cells, and TRowOrder maps positions to row ids. TRowStore
 * records for a row id the overlay row with its current values, the one with its old values, and a
 * status; an id without an overlay row reads from the source. The first insert, edit or delete
 * sizes these tables. Commit then forgets the old values, and cancel goes back to them.
 */
#include "platform/db/RowStore.h"
#include "platform/db/DBConvert.h"

#include <cmath>

TVariantRows::TVariantRows(QList<TFieldType> types) : FTypes(std::move(types)) {}

int TVariantRows::AppendRow(QList<QVariant> values)
{
    // Brings the row to the column count: a short one gains nulls, an empty one becomes all nulls,
    // and extra cells are cut off.
    values.resize(FTypes.size());
    FRows.append(std::move(values));
    return int(FRows.size()) - 1;
}

bool TVariantRows::IsNull(int row, int col) const { return FRows.at(row).at(col).isNull(); }

QString TVariantRows::GetString(int row, int col) const
{
    const QVariant &v = Value(row, col);
    switch (v.typeId()) {
    case QMetaType::QString:
        return *static_cast<const QString *>(v.constData());
    case QMetaType::Double:
        return dbconv::DoubleText(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

int64_t TVariantRows::GetInt64(int row, int col) const
{
    const QVariant &v = Value(row, col);
    if (v.typeId() == QMetaType::LongLong)
        return *static_cast<const qint64 *>(v.constData());
    if (v.typeId() == QMetaType::QString) {
        const QByteArray s = v.toString().trimmed().toLatin1();
        return dbconv::ParseInt64(s.constData(), int(s.size()));
    }
    // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (v.typeId() == QMetaType::Double)
        return int64_t(std::llround(v.toDouble()));
    return v.toLongLong();
}

double TVariantRows::GetDouble(int row, int col) const
{
    const QVariant &v = Value(row, col);
    if (v.typeId() == QMetaType::QString) {
        const QByteArray s = v.toString().trimmed().toLatin1();
        return dbconv::ParseDouble(s.constData(), int(s.size()));
    }
    return v.toDouble();
}

QString TVariantRows::GetDecimal(int row, int col) const
{
    const QVariant &v = Value(row, col);
    if (v.isNull())
        return QStringLiteral("0");
    switch (v.typeId()) {
    case QMetaType::Double:
        return dbconv::DoubleText(v.toDouble());
    case QMetaType::QString:
        return v.toString();
    default:
        return QString::number(v.toLongLong());
    }
}

bool TVariantRows::GetBool(int row, int col) const
{
    const QVariant &v = Value(row, col);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == u"true" || s == u"t" || s == u"1" || s == u"y" || s == u"yes";
    }
    return v.toBool();
}

TDateTime TVariantRows::GetDateTime(int row, int col) const
{
    const QVariant &v = Value(row, col);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return dbconv::FromQDate(v.toDate());
    case QMetaType::QDateTime:
        return dbconv::FromQDateTime(v.toDateTime());
    case QMetaType::QString: {
        const QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        return dt.isValid() ? dbconv::FromQDateTime(dt) : dbconv::FromQDate(QDate::fromString(v.toString(), Qt::ISODate));
    }
    default:
        return v.toDouble();
    }
}

QByteArray TVariantRows::GetBytes(int row, int col) const
{
    const QVariant &v = Value(row, col);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : GetString(row, col).toUtf8();
}

QVariant TVariantRows::GetVariant(int row, int col) const { return Value(row, col); }

namespace {
constexpr uint8_t kDropped = 4;   // deleted and committed, or inserted and cancelled: gone
}

void TRowOrder::InsertAt(int pos, int rowId)
{
    // Identity means that position and row id are equal, so a count is enough. Appending the next
    // id preserves that; anything else writes the list out first. With three rows, inserting id 3
    // at position 1 turns 0, 1, 2 into 0, 3, 1, 2.
    if (FIdentity) {
        if (pos == FCount && rowId == FCount) {
            ++FCount;
            return;
        }
        FRows.resize(size_t(FCount));
        for (int i = 0; i < FCount; ++i)
            FRows[size_t(i)] = i;
        FIdentity = false;
    }
    FRows.insert(FRows.begin() + pos, rowId);
}

void TRowOrder::RemoveAt(int pos)
{
    // Dropping the last row keeps the identity, while a gap further up needs the written-out list.
    if (FIdentity && pos == FCount - 1) {
        --FCount;
        return;
    }
    if (FIdentity) {
        FRows.resize(size_t(FCount));
        for (int i = 0; i < FCount; ++i)
            FRows[size_t(i)] = i;
        FIdentity = false;
    }
    FRows.erase(FRows.begin() + pos);
}

int TRowOrder::PosOf(int rowId) const
{
    if (FIdentity)
        return rowId >= 0 && rowId < FCount ? rowId : -1;
    const auto it = std::find(FRows.begin(), FRows.end(), rowId);
    return it == FRows.end() ? -1 : int(it - FRows.begin());
}

TRowStore::TRowStore(std::shared_ptr<TRowSource> source)
    : FSource(std::move(source)), FSourceCount(FSource ? FSource->RowCount() : 0)
{
    // The overlay needs the source's column count, since AppendRow fits rows to its types. A
    // source that is not a TVariantRows gives only that count, and its columns become ftVariant.
    QList<TFieldType> types;
    if (auto *v = dynamic_cast<TVariantRows *>(FSource.get()))
        for (int c = 0; c < v->ColCount(); ++c)
            types << v->ColType(c);
    else if (FSource)
        types.resize(FSource->ColCount(), ftVariant);
    FOverlay = TVariantRows(types);
}

void TRowStore::Grow()
{
    // An entry of -1 means no overlay row. This must run before an id is used as an index and
    // before InsertRow takes the next id, so that new ids start after the source's.
    if (FCur.size() < size_t(FSourceCount)) {
        FCur.resize(size_t(FSourceCount), -1);
        FOld.resize(size_t(FSourceCount), -1);
        FStatus.resize(size_t(FSourceCount), usUnmodified);
    }
}

const TRowSource *TRowStore::LocateSlow(int rowId, int &row) const
{
    const int o = size_t(rowId) < FCur.size() ? FCur[size_t(rowId)] : -1;
    if (o < 0) {
        row = rowId;
        return FSource.get();
    }
    row = o;
    return &FOverlay;
}

const TRowSource *TRowStore::LocateOld(int rowId, int &row) const
{
    // An unmodified row's old values are its current ones, and an inserted row has none. For the
    // rest, -1 in FOld leads back to the source row of the same id.
    const TUpdateStatus st = UpdateStatus(rowId);
    if (st == usUnmodified)
        return Locate(rowId, row);
    if (st == usInserted)
        return nullptr;
    const int o = FOld[size_t(rowId)];
    if (o < 0) {
        row = rowId;
        return rowId < FSourceCount ? FSource.get() : nullptr;
    }
    row = o;
    return &FOverlay;
}

TUpdateStatus TRowStore::UpdateStatus(int rowId) const
{
    // A dropped row also reports usUnmodified, so IsLive is the way to tell that it is gone.
    if (size_t(rowId) >= FStatus.size() || FStatus[size_t(rowId)] == kDropped)
        return usUnmodified;
    return TUpdateStatus(FStatus[size_t(rowId)]);
}

bool TRowStore::IsLive(int rowId) const
{
    if (rowId < 0 || rowId >= RowIdCount())
        return false;
    return size_t(rowId) >= FStatus.size() || (FStatus[size_t(rowId)] != usDeleted && FStatus[size_t(rowId)] != kDropped);
}

// Returns the overlay row to write into. With an empty overlay, the first edit of source row 7
// sets its FOld to -1, copies the values to overlay row 0 and sets its FCur to 0. A second edit
// finds usModified and reuses that copy, so FOld still leads to the values before the first. With
// keepOld false, an unmodified row that already has an overlay row is changed in place and stays
// unmodified.
int TRowStore::OverlayRow(int rowId, bool keepOld)
{
    Grow();
    const size_t id = size_t(rowId);
    // A copy for every change would grow the overlay by a row at each edit, and a table edited
    // row after row would keep asking the system for memory it never had.
    if (FStatus[id] == usUnmodified && (keepOld || FCur[id] < 0)) {
        // The values before this change stay where they are as the old ones.
        FOld[id] = FCur[id];
        int row;
        const TRowSource *src = Locate(rowId, row);
        // The values are collected before the append, because src may be the overlay itself.
        QList<QVariant> values;
        values.reserve(src->ColCount());
        for (int c = 0; c < src->ColCount(); ++c)
            values << (src->IsNull(row, c) ? QVariant() : src->GetVariant(row, c));
        FCur[id] = FOverlay.AppendRow(std::move(values));
        FStatus[id] = usModified;
    }
    return FCur[id];
}

int TRowStore::InsertRow(int &rowId, int beforeRowId)
{
    Grow();
    const int o = FOverlay.AppendRow();
    rowId = int(FCur.size());
    // FNatural holds the row order once a row goes in before another; until then id order serves.
    // With three source rows, an insert before id 1 gets id 3 and gives the order 0, 3, 1, 2. An
    // unknown beforeRowId puts the row last.
    if (beforeRowId >= 0 && FNatural.empty()) {
        FNatural.resize(FCur.size());
        for (size_t i = 0; i < FNatural.size(); ++i)
            FNatural[i] = int(i);
    }
    if (beforeRowId >= 0)
        FNatural.insert(std::find(FNatural.begin(), FNatural.end(), beforeRowId), rowId);
    else if (!FNatural.empty())
        FNatural.push_back(rowId);
    FCur.push_back(o);
    FOld.push_back(-1);
    FStatus.push_back(usInserted);
    return o;
}

void TRowStore::DeleteRow(int rowId)
{
    Grow();
    uint8_t &st = FStatus[size_t(rowId)];
    if (st == usInserted) {
        st = kDropped;   // a row inserted and deleted within one log is no change at all
        return;
    }
    // A modified row keeps the FOld it has, so cancelling the delete also undoes the earlier edit.
    if (st == usUnmodified)
        FOld[size_t(rowId)] = FCur[size_t(rowId)];
    st = usDeleted;
}

void TRowStore::LiveRows(std::vector<int> &rows) const
{
    rows.clear();
    // No status table means no change was made, so all source rows are live in id order.
    if (FStatus.empty()) {
        rows.resize(size_t(FSourceCount));
        for (int i = 0; i < FSourceCount; ++i)
            rows[size_t(i)] = i;
        return;
    }
    rows.reserve(FStatus.size());
    const auto live = [this](size_t id) { return FStatus[id] != usDeleted && FStatus[id] != kDropped; };
    if (FNatural.empty()) {
        for (size_t id = 0; id < FStatus.size(); ++id)
            if (live(id))
                rows.push_back(int(id));
    } else {
        for (int id : FNatural)
            if (live(size_t(id)))
                rows.push_back(id);
    }
}

void TRowStore::LiveRows(TRowOrder &order) const
{
    if (FStatus.empty()) {
        order.SetIdentity(FSourceCount);
        return;
    }
    std::vector<int> rows;
    LiveRows(rows);
    order.SetRows(std::move(rows));
}

int TRowStore::ChangeCount() const
{
    int n = 0;
    for (uint8_t st : FStatus)
        n += st != usUnmodified && st != kDropped;
    return n;
}

std::vector<int> TRowStore::ChangedRows() const
{
    std::vector<int> rows;
    // The ids come out ascending, not in the FNatural order.
    for (size_t id = 0; id < FStatus.size(); ++id)
        if (FStatus[id] != usUnmodified && FStatus[id] != kDropped)
            rows.push_back(int(id));
    return rows;
}

// The id must have a status entry. The current values remain in the overlay row that FCur names;
// only the way back is given up.
void TRowStore::CommitRow(int rowId)
{
    uint8_t &st = FStatus[size_t(rowId)];
    if (st == usDeleted)
        st = kDropped;
    else if (st != kDropped)
        st = usUnmodified;
    FOld[size_t(rowId)] = -1;
}

// FCur goes back to what FOld holds: an earlier overlay row, or -1 for the source row. An inserted
// row has nothing to go back to and is dropped.
void TRowStore::CancelRow(int rowId)
{
    uint8_t &st = FStatus[size_t(rowId)];
    if (st == usInserted) {
        st = kDropped;
    } else if (st == usModified || st == usDeleted) {
        FCur[size_t(rowId)] = FOld[size_t(rowId)];
        FOld[size_t(rowId)] = -1;
        st = usUnmodified;
    }
}

void TRowStore::CommitAll()
{
    for (size_t id = 0; id < FStatus.size(); ++id)
        CommitRow(int(id));
}

void TRowStore::CancelAll()
{
    for (size_t id = 0; id < FStatus.size(); ++id)
        CancelRow(int(id));
}
