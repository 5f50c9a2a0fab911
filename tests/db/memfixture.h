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

// A field of every kind a file stores, one row of values and one of NULLs.
inline std::unique_ptr<TFDMemTable> allTypes()
{
    auto t = std::make_unique<TFDMemTable>();
    TFieldDefs *d = t->FieldDefs();
    d->Add("I", ftInteger);
    d->Add("L", ftLargeint);
    d->Add("S", ftWideString, 30);
    d->Add("F", ftFloat);
    d->Add("B", ftBCD);
    d->Add("Y", ftBoolean);
    d->Add("D", ftDateTime);
    d->Add("M", ftMemo);
    d->Add("X", ftBlob);
    t->CreateDataSet();
    t->Append();
    t->FieldByName("I")->SetAsInteger(-7);
    t->FieldByName("L")->SetAsLargeInt(9007199254740993);
    t->FieldByName("S")->SetAsString(QStringLiteral("Țară <&> \"q\" \r\n\x01"));
    t->FieldByName("F")->SetAsFloat(0.1);
    t->FieldByName("B")->SetAsBCD("123456789012345678.25");
    t->FieldByName("Y")->SetAsBoolean(true);
    t->FieldByName("D")->SetAsDateTime(45351.5);
    t->FieldByName("M")->SetAsString("  leading and trailing  ");
    t->FieldByName("X")->SetAsBytes(QByteArray("\x00\xff\x10", 3));
    t->Post();
    t->Append();   // a row of NULLs
    t->FieldByName("I")->SetAsInteger(1);
    t->FieldByName("I")->Clear();
    t->Post();
    return t;
}

// Every row, each cell as text (blobs in hex), from the first row on.
inline QString dump(TDataSet *t)
{
    QStringList rows;
    for (t->First(); !t->Eof(); t->Next()) {
        QStringList cells;
        for (TField *f : t->Fields()->List())
            cells << (f->IsNull() ? QStringLiteral("null") : f->DataType() == ftBlob ? QString::fromLatin1(f->AsBytes().toHex()) : f->AsString());
        rows << cells.join(u'|');
    }
    return rows.join(u'\n');
}
