#pragma once
// A memory table with an integer, a text, a number and a date column, filled from a list.
#include "platform/db/FDMemTable.h"

#include <QStringList>
#include <memory>

struct MemRow {
    QVariant id, name, amount;
};

inline std::unique_ptr<TFDMemTable> makeTable(const QList<MemRow> &rows = {})
{
    auto t = std::make_unique<TFDMemTable>();
    t->SetName(QStringLiteral("T"));
    t->FieldDefs()->Add(QStringLiteral("Id"), ftInteger);
    t->FieldDefs()->Add(QStringLiteral("Name"), ftString, 20);
    t->FieldDefs()->Add(QStringLiteral("Amount"), ftFloat);
    t->FieldDefs()->Add(QStringLiteral("Day"), ftDate);
    t->CreateDataSet();
    for (const MemRow &r : rows) {
        t->Append();
        t->FieldByName(QStringLiteral("Id"))->SetValue(r.id);
        t->FieldByName(QStringLiteral("Name"))->SetValue(r.name);
        t->FieldByName(QStringLiteral("Amount"))->SetValue(r.amount);
        t->Post();
    }
    t->First();
    return t;
}

// The values of one field down the rows, "null" for NULL; the position is kept.
inline QString column(TDataSet *ds, const QString &field)
{
    const TBookmark b = ds->GetBookmark();
    QStringList out;
    for (ds->First(); !ds->Eof(); ds->Next())
        out << (ds->FieldByName(field)->IsNull() ? QStringLiteral("null") : ds->FieldByName(field)->AsString());
    if (ds->BookmarkValid(b))
        ds->GotoBookmark(b);
    return out.join(u',');
}
