#include "RowStore.h"
#include "DBConvert.h"

#include <cmath>

TVariantRows::TVariantRows(QList<TFieldType> types) : FTypes(std::move(types)) {}

int TVariantRows::AppendRow(QList<QVariant> values)
{
    values.resize(FTypes.size());
    FRows.append(std::move(values));
    return int(FRows.size()) - 1;
}

bool TVariantRows::IsNull(int row, int col) const { return FRows.at(row).at(col).isNull(); }

QString TVariantRows::GetString(int row, int col) const
{
    const QVariant &v = Value(row, col);
    switch (v.typeId()) {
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
    if (v.typeId() == QMetaType::QString) {
        const QByteArray s = v.toString().trimmed().toLatin1();
        return dbconv::ParseInt64(s.constData(), int(s.size()));
    }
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

TRowStore::TRowStore(std::shared_ptr<TRowSource> source)
    : FSource(std::move(source)), FSourceCount(FSource ? FSource->RowCount() : 0)
{
    QList<TFieldType> types;
    if (auto *v = dynamic_cast<TVariantRows *>(FSource.get()))
        for (int c = 0; c < v->ColCount(); ++c)
            types << v->ColType(c);
    else if (FSource)
        types.resize(FSource->ColCount(), ftVariant);
    FOverlay = TVariantRows(types);
}

const TRowSource *TRowStore::LocateSlow(int rowId, int &row) const
{
    const int o = size_t(rowId) < FOverlaid.size() ? FOverlaid[size_t(rowId)] : -1;
    if (o < 0) {
        row = rowId;
        return FSource.get();
    }
    row = o;
    return &FOverlay;
}

TUpdateStatus TRowStore::UpdateStatus(int rowId) const
{
    return size_t(rowId) < FStatus.size() ? TUpdateStatus(FStatus[size_t(rowId)]) : usUnmodified;
}

int TRowStore::OverlayRow(int rowId)
{
    if (FOverlaid.size() < size_t(FSourceCount)) {
        FOverlaid.resize(size_t(FSourceCount), -1);
        FStatus.resize(size_t(FSourceCount), usUnmodified);
    }
    int &o = FOverlaid[size_t(rowId)];
    if (o < 0) {
        QList<QVariant> values;
        for (int c = 0; c < FSource->ColCount(); ++c)
            values << (FSource->IsNull(rowId, c) ? QVariant() : FSource->GetVariant(rowId, c));
        o = FOverlay.AppendRow(std::move(values));
        FStatus[size_t(rowId)] = usModified;
    }
    return o;
}

int TRowStore::InsertRow()
{
    if (FOverlaid.size() < size_t(FSourceCount)) {
        FOverlaid.resize(size_t(FSourceCount), -1);
        FStatus.resize(size_t(FSourceCount), usUnmodified);
    }
    const int o = FOverlay.AppendRow();
    FOverlaid.push_back(o);
    FStatus.push_back(usInserted);
    return o;
}

void TRowStore::DeleteRow(int rowId)
{
    OverlayRow(rowId);
    FStatus[size_t(rowId)] = usDeleted;
}

void TRowStore::LiveRows(TRowOrder &order) const
{
    if (FStatus.empty()) {
        order.SetIdentity(FSourceCount);
        return;
    }
    std::vector<int> rows;
    rows.reserve(FStatus.size());
    for (size_t id = 0; id < FStatus.size(); ++id)
        if (FStatus[id] != usDeleted)
            rows.push_back(int(id));
    order.SetRows(std::move(rows));
}
