/*
 * Keeps a dataset's rows in memory and saves them to, or loads them from, a checksummed file in
 * binary or XML form. While the table is open its rows live in the store FData, which opening
 * hands to the base dataset and closing drops, so rows that must outlast a close have to be saved
 * first. Saving copies the live rows into a plain Table, turns that into bytes and writes them
 * out. Loading checks and reads a whole Table first and only then replaces the definitions and the
 * store, so a damaged file leaves the present table alone.
 */
#include "platform/db/FDMemTable.h"
#include "platform/db/DBConvert.h"
#include "platform/db/FDPhys.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstring>

TFDMemTable::TFDMemTable(TComponent *AOwner) : TFDDataSet(AOwner) {}

static std::shared_ptr<TRowStore> emptyStore(const TFieldDefs &defs)
{
    // Column i takes the type of definition i. This order ties columns to field numbers: the field
    // with FieldNo 1 is column 0.
    QList<TFieldType> types;
    for (int i = 0; i < defs.Count(); ++i)
        types << defs[i]->DataType;
    return std::make_shared<TRowStore>(std::make_shared<TVariantRows>(types));
}

void TFDMemTable::InternalOpen()
{
    // A clone cursor reads its source's store, so it needs neither field definitions nor an FData
    // of its own.
    if (FCloneStore) {
        TFDDataSet::InternalOpen();
        return;
    }
    // CreateDataSet and LoadFromFile set FData before they open; a plain open finds it null and
    // starts with an empty table.
    if (!FData) {
        if (FFieldDefs.Count() == 0)
            DatabaseError(QStringLiteral("Cannot create a memory table without field definitions"), this);
        FData = emptyStore(FFieldDefs);
    }
    // Field numbers count from one; CopyDataSet subtracts one again to reach the column.
    for (int i = 0; i < FFieldDefs.Count(); ++i)
        FFieldDefs[i]->FieldNo = i + 1;
    SetStore(FData);
}

void TFDMemTable::InternalClose()
{
    TFDDataSet::InternalClose();
    // Dropping the store here means that a later Open starts empty unless FData is set anew
    // between the two.
    FData.reset();
    FCloneStore.reset();
}

void TFDMemTable::CreateDataSet()
{
    // Close has to come before FData is set, because InternalClose resets FData and would throw
    // the new store away.
    Close();
    FData = emptyStore(FFieldDefs);
    Open();
}

void TFDMemTable::EmptyDataSet()
{
    CheckActive();
    // A pending edit belongs to the old rows, so it is abandoned before their store is replaced.
    Cancel();
    // The rows are not deleted one by one: a fresh store takes the place of the old one, and
    // another cursor that still holds the old store keeps its rows.
    FData = emptyStore(FFieldDefs);
    SetStore(FData);
    RebuildOrder(false);
    First();
}

void TFDMemTable::CopyDataSet(TDataSet *Source, bool Structure)
{
    // With Structure the table is rebuilt from the source's stored fields and its old rows are
    // lost. Without it the source's rows are appended to those already here, and fields are
    // matched by name.
    if (Structure) {
        Close();
        FFieldDefs.Clear();
        for (TField *f : Source->Fields()->List())
            if (!f->Calculated())
                FFieldDefs.Add(f->FieldName(), f->DataType(), f->Size, f->Required());
        CreateDataSet();
    }
    CheckActive();
    // Pairing the fields once spares a name lookup per cell. Fields without a column of their own
    // (FieldNo not above zero), fields the source lacks and fields it calculates are left out and
    // get no value from the copy.
    QList<QPair<int, TField *>> map;   // our column, the source's field
    for (TField *f : FFields.List())
        if (f->FieldNo() > 0)
            if (TField *s = Source->FindField(f->FieldName()); s && !s->Calculated())
                map.append({f->FieldNo() - 1, s});
    // The loop moves the source's own cursor, so its controls are switched off and its place is
    // remembered until the end. Both ways out, the normal one and the catch block, must enable the
    // controls again.
    Source->DisableControls();
    const TBookmark mark = Source->GetBookmark();
    try {
        for (Source->First(); !Source->Eof(); Source->Next()) {
            Append();
            // Values go into the edit buffer in storage form, past the field objects, so the row
            // has to be marked as modified by hand before Post.
            for (const auto &[col, s] : map)
                EditBuffer().SetValue(0, col, CellOf(s));
            FModified = true;
            Post();
        }
    } catch (...) {
        // Only the row being filled is given up; rows posted before the failure stay in the table.
        Cancel();
        Source->EnableControls();
        throw;
    }
    if (Source->BookmarkValid(mark))
        Source->GotoBookmark(mark);
    Source->EnableControls();
    First();
}

// ---- files ---------------------------------------------------------------------------------

namespace {

constexpr char kMagic[4] = {'V', 'L', 'M', 'T'};
constexpr quint16 kVersion = 1;
// 4 + 2 + 2 + 8 + 4 = 20 bytes. writeBinary must write exactly this many before the payload, since
// readBinary finds the payload by this offset.
constexpr int kHeaderSize = 20;   // magic, version, flags, payload length (8), CRC-32

quint32 crc32(const char *p, qsizetype n)
{
    // Built on the first call and shared by later ones: entry i is the effect of the byte i on the
    // checksum, worked out bit by bit.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starting from all ones makes leading zero bytes count. For no input at all the two
    // inversions cancel and the result is 0.
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < n; ++i)
        c = table[(c ^ quint8(p[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

enum CellKind { ckInt, ckFloat, ckBool, ckBytes, ckText };

// Snapshot, writers and readers all choose a cell's form through this one mapping. Moving a type
// to another kind changes the file format: files already written would then be read with the wrong
// layout.
CellKind cellKind(TFieldType t)
{
    switch (t) {
    case ftSmallint: case ftInteger: case ftLargeint: case ftWord: case ftAutoInc: case ftLongWord:
    case ftShortint: case ftByte:
        return ckInt;
    case ftFloat: case ftCurrency: case ftSingle: case ftExtended:
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: case ftOraTimeStamp:
        return ckFloat;
    case ftBoolean:
        return ckBool;
    case ftBlob: case ftBytes: case ftVarBytes: case ftGraphic: case ftOraBlob: case ftTypedBinary:
        return ckBytes;
    default:
        return ckText;   // text, decimals as their exact text
    }
}

// Files store the enum's own number, so reordering the types would change what existing files
// mean, and a type placed after ftSingle is refused until this bound moves.
bool knownType(qint64 t) { return t > ftUnknown && t <= ftSingle; }

// A value a file may hold for a cell of type t: a date-time must lie within the calendar, or
// decoding it for display would overflow.
bool cellFits(TFieldType t, const QVariant &v)
{
    switch (t) {
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: case ftOraTimeStamp:
        return DateTimeInRange(v.toDouble());
    default:
        return true;
    }
}

// What a file holds: the field definitions and the rows in storage form.
struct Table {
    // Column c of the rows belongs to definition c; writers and readers count on both having the
    // same number and order.
    TFieldDefs defs;
    std::shared_ptr<TVariantRows> rows;
};

// Copies the live rows out of the store, so that the writers work on plain values and need not
// know where a row is kept.
Table snapshot(TFieldDefs &defs, TRowStore &store)
{
    Table t;
    t.defs.Assign(defs);
    QList<TFieldType> types;
    for (int i = 0; i < defs.Count(); ++i)
        types << defs[i]->DataType;
    t.rows = std::make_shared<TVariantRows>(types);
    std::vector<int> ids;
    store.LiveRows(ids);
    // each list sized once: rows grown cell by cell leave the heap strewn with freed pieces, which
    // every later allocation of the process then pays for
    t.rows->ReserveRows(int(ids.size()));
    for (int id : ids) {
        int r;
        // Rows of one store may lie in different sources, so each id is resolved on its own; r is
        // the row's position within the source found.
        const TRowSource *s = store.Locate(id, r);
        QList<QVariant> values;
        values.reserve(defs.Count());
        for (int c = 0; c < defs.Count(); ++c) {
            // A null becomes an empty QVariant, which the writers recognise with isNull.
            if (s->IsNull(r, c)) {
                values << QVariant();
                continue;
            }
            switch (cellKind(types[c])) {
            case ckInt: values << QVariant(qint64(s->GetInt64(r, c))); break;
            case ckFloat: values << QVariant(s->GetDouble(r, c)); break;
            case ckBool: values << QVariant(s->GetBool(r, c)); break;
            case ckBytes: values << QVariant(s->GetBytes(r, c)); break;
            default:
                values << QVariant(types[c] == ftBCD || types[c] == ftFMTBcd ? s->GetDecimal(r, c) : s->GetString(r, c));
            }
        }
        t.rows->AppendRow(std::move(values));
    }
    return t;
}

// ---- binary

class Writer {
public:
    QByteArray out;
    template <typename T> void num(T v)
    {
        // The value's raw bytes go into the file, which only makes sense for plain numbers.
        // Callers name T explicitly because its width is part of the format.
        static_assert(std::is_arithmetic_v<T>);
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof v);   // little-endian hosts only, as the target is
        out.append(b, sizeof b);
    }
    void bytes(const QByteArray &b)
    {
        // A four-byte length goes before the data, so "AB" takes 6 bytes and an empty value 4.
        num<quint32>(quint32(b.size()));
        out.append(b);
    }
};

class Reader {
public:
    // The reader only points into the caller's buffer, which must outlive it.
    Reader(const char *p, qsizetype n, const QString &file) : p(p), end(p + n), file(file) {}
    template <typename T> T num()
    {
        // The bounds are checked before a byte is touched. The copy by memcpy is needed because p
        // may stand at an address not aligned for T.
        need(sizeof(T));
        T v;
        std::memcpy(&v, p, sizeof v);
        p += sizeof v;
        return v;
    }
    QByteArray bytes()
    {
        const quint32 n = num<quint32>();
        // The announced length is held against what is left before anything is allocated, so a
        // corrupt length cannot ask for gigabytes.
        need(n);
        // This constructor copies the bytes, so the value stays valid once the file buffer is
        // gone.
        QByteArray b(p, n);
        p += n;
        return b;
    }
    qsizetype left() const { return end - p; }
    [[noreturn]] void damaged(const QString &why = {}) const
    {
        throw EFDException(QStringLiteral("File '%1' is damaged%2").arg(file, why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
    }
    void need(qsizetype n) const
    {
        if (n < 0 || n > left())
            damaged();
    }

private:
    const char *p, *end;
    QString file;
};

// Layout: the field count, the definitions, the row count, then the cells row by row.
// readBinaryPayload must take the same items in the same order and widths, as nothing in the
// stream names them.
QByteArray binaryPayload(const Table &t)
{
    Writer w;
    w.num<quint32>(quint32(t.defs.Count()));
    for (int i = 0; i < t.defs.Count(); ++i) {
        const TFieldDef *d = t.defs[i];
        w.bytes(d->Name.toUtf8());
        w.num<quint16>(quint16(d->DataType));
        w.num<qint32>(d->Size);
        w.num<qint32>(d->Precision);
        w.num<quint8>(d->Required);
    }
    const TVariantRows &rows = *t.rows;
    w.num<quint32>(quint32(rows.RowCount()));
    for (int r = 0; r < rows.RowCount(); ++r)
        for (int c = 0; c < rows.ColCount(); ++c) {
            const QVariant &v = rows.Value(r, c);
            // One byte says whether the cell is null; a null cell ends there, with no value after
            // it.
            w.num<quint8>(v.isNull());
            if (v.isNull())
                continue;
            switch (cellKind(rows.ColType(c))) {
            case ckInt: w.num<qint64>(v.toLongLong()); break;
            case ckFloat: w.num<double>(v.toDouble()); break;
            case ckBool: w.num<quint8>(v.toBool()); break;
            case ckBytes: w.bytes(v.toByteArray()); break;
            default: w.bytes(v.toString().toUtf8()); break;
            }
        }
    return w.out;
}

Table readBinaryPayload(Reader &in)
{
    Table t;
    const quint32 nFields = in.num<quint32>();
    // A table has fields; without them every row would take no bytes, and nothing in the file
    // would bound how many rows it announces.
    if (nFields == 0)
        in.damaged(QStringLiteral("no fields"));
    // Name length 4, type 2, size 4, precision 4 and required 1 make 15. Widening the count before
    // the multiplication keeps the product from wrapping at 32 bits.
    in.need(qsizetype(nFields) * 15);   // the smallest definition takes 15 bytes
    QList<TFieldType> types;
    for (quint32 i = 0; i < nFields; ++i) {
        TFieldDef *d = t.defs.AddFieldDef();
        d->Name = QString::fromUtf8(in.bytes());
        const quint16 type = in.num<quint16>();
        // The number is checked before it is cast to the enum, since cellKind would treat an
        // unknown type as text.
        if (!knownType(type) || d->Name.isEmpty())
            in.damaged();
        d->DataType = TFieldType(type);
        d->Size = in.num<qint32>();
        d->Precision = in.num<qint32>();
        d->Required = in.num<quint8>() != 0;
        types << d->DataType;
    }
    t.rows = std::make_shared<TVariantRows>(types);
    const quint32 nRows = in.num<quint32>();
    // Held against the remaining bytes before ReserveRows: 1000 rows of 5 fields need at least
    // 5000 bytes, so a false row count is refused before it can claim memory.
    in.need(qsizetype(nRows) * nFields);   // one null flag per cell at least
    if (nFields > 0)   // then the file holds as many rows as it claims, or it was refused above
        t.rows->ReserveRows(int(nRows));
    for (quint32 r = 0; r < nRows; ++r) {
        QList<QVariant> values;
        values.reserve(nFields);
        for (quint32 c = 0; c < nFields; ++c) {
            if (in.num<quint8>()) {
                values << QVariant();
                continue;
            }
            switch (cellKind(types[c])) {
            case ckInt: values << QVariant(in.num<qint64>()); break;
            case ckFloat: values << QVariant(in.num<double>()); break;
            case ckBool: values << QVariant(in.num<quint8>() != 0); break;
            case ckBytes: values << QVariant(in.bytes()); break;
            default: values << QVariant(QString::fromUtf8(in.bytes())); break;
            }
            // Null cells have already gone on to the next one, so only real values are tested.
            if (!cellFits(types[c], values.last()))
                in.damaged(QStringLiteral("a value outside its field's range"));
        }
        t.rows->AppendRow(std::move(values));
    }
    // Bytes left over mean that the counts and the content disagree, even though the checksum
    // matched.
    if (in.left() != 0)
        in.damaged();
    return t;
}

QByteArray writeBinary(const Table &t)
{
    // The payload is built first because the header carries its length and checksum. The checksum
    // covers the payload alone; the header fields are checked one by one on reading.
    const QByteArray payload = binaryPayload(t);
    Writer w;
    w.out.append(kMagic, 4);
    w.num<quint16>(kVersion);
    w.num<quint16>(0);
    w.num<quint64>(quint64(payload.size()));
    w.num<quint32>(crc32(payload.constData(), payload.size()));
    return w.out + payload;
}

Table readBinary(const QByteArray &data, const QString &file)
{
    if (data.size() < kHeaderSize)
        throw EFDException(QStringLiteral("File '%1' is truncated").arg(file));
    // Reading starts after the magic, which LoadFromFile has already compared.
    Reader h(data.constData() + 4, kHeaderSize - 4, file);
    const quint16 version = h.num<quint16>();
    const quint16 flags = h.num<quint16>();
    const quint64 length = h.num<quint64>();
    const quint32 crc = h.num<quint32>();
    // The version is tested first, because the length and checksum can only be trusted to mean the
    // same in a format this code knows.
    if (version != kVersion || flags != 0)
        throw EFDException(QStringLiteral("File '%1' has an unsupported format version").arg(file));
    // A 120-byte file has 100 bytes of payload: a header that says 150 means the end is missing,
    // one that says 80 means bytes too many. The size check above keeps the subtraction from going
    // negative.
    if (length != quint64(data.size() - kHeaderSize))
        throw EFDException(QStringLiteral("File '%1' is %2").arg(file, length > quint64(data.size() - kHeaderSize) ? QStringLiteral("truncated") : QStringLiteral("damaged")));
    const char *payload = data.constData() + kHeaderSize;
    if (crc32(payload, qsizetype(length)) != crc)
        throw EFDException(QStringLiteral("File '%1' is damaged (checksum mismatch)").arg(file));
    Reader in(payload, qsizetype(length), file);
    return readBinaryPayload(in);
}

// ---- XML: the same content; the CRC covers the whole text with its own value as zeros

const QByteArray kCrcAttr = "CRC=\"";

// Padded to eight digits, so 0x1a2b gives "00001a2b" and replaces the placeholder without moving
// the text behind it.
QByteArray crcText(quint32 crc) { return QByteArray::number(crc, 16).rightJustified(8, '0'); }

bool needsEncoding(const QString &s)
{
    // XML 1.0 forbids most control characters, and a parser turns a bare carriage return into a
    // newline, so such text would not come back as it was. Any surrogate also sends the text to
    // base64, even in a valid pair.
    for (QChar c : s)
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            return true;
    return false;
}

QByteArray writeXml(const Table &t)
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("DATAPACKET"));
    x.writeAttribute(QStringLiteral("Version"), QString::number(kVersion));
    // Holds the place of the checksum and must stay eight characters long. Being on the root
    // element, it comes before any text from the table.
    x.writeAttribute(QStringLiteral("CRC"), QStringLiteral("00000000"));
    x.writeStartElement(QStringLiteral("FIELDS"));
    for (int i = 0; i < t.defs.Count(); ++i) {
        const TFieldDef *d = t.defs[i];
        x.writeEmptyElement(QStringLiteral("FIELD"));
        x.writeAttribute(QStringLiteral("Name"), d->Name);
        x.writeAttribute(QStringLiteral("Type"), QString::number(int(d->DataType)));
        x.writeAttribute(QStringLiteral("Size"), QString::number(d->Size));
        x.writeAttribute(QStringLiteral("Precision"), QString::number(d->Precision));
        x.writeAttribute(QStringLiteral("Required"), d->Required ? QStringLiteral("1") : QStringLiteral("0"));
    }
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("ROWDATA"));
    const TVariantRows &rows = *t.rows;
    for (int r = 0; r < rows.RowCount(); ++r) {
        x.writeStartElement(QStringLiteral("ROW"));
        for (int c = 0; c < rows.ColCount(); ++c) {
            const QVariant &v = rows.Value(r, c);
            x.writeStartElement(QStringLiteral("C"));
            if (v.isNull()) {
                // The attribute tells a null from an empty text, as both have no characters.
                x.writeAttribute(QStringLiteral("Null"), QStringLiteral("1"));
            } else {
                switch (cellKind(rows.ColType(c))) {
                case ckInt: x.writeCharacters(QString::number(v.toLongLong())); break;
                case ckFloat: x.writeCharacters(dbconv::DoubleText(v.toDouble())); break;
                case ckBool: x.writeCharacters(v.toBool() ? QStringLiteral("1") : QStringLiteral("0")); break;
                case ckBytes: x.writeCharacters(QString::fromLatin1(v.toByteArray().toBase64())); break;
                default: {
                    const QString s = v.toString();
                    if (needsEncoding(s)) {
                        // The attribute must be written before the characters, since a start tag
                        // cannot be extended once content follows it.
                        x.writeAttribute(QStringLiteral("Enc"), QStringLiteral("base64"));
                        x.writeCharacters(QString::fromLatin1(s.toUtf8().toBase64()));
                    } else {
                        x.writeCharacters(s);
                    }
                }
                }
            }
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    // The first match is the root's attribute. The checksum is computed while the zeros are still
    // in place, then written over them.
    const qsizetype at = out.indexOf(kCrcAttr) + kCrcAttr.size();
    out.replace(at, 8, crcText(crc32(out.constData(), out.size())));
    return out;
}

// The data is taken by value because the checksum in it is set back to zeros before the text is
// summed again.
Table readXml(QByteArray data, const QString &file)
{
    const auto damaged = [&file](const QString &why = {}) {
        return EFDException(QStringLiteral("File '%1' is damaged%2").arg(file, why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
    };
    const qsizetype at = data.indexOf(kCrcAttr);
    // The attribute has to stand near the start; a match further in would be part of the content.
    // The last test makes sure that all eight digits are there.
    if (at < 0 || at > 200 || at + kCrcAttr.size() + 8 > data.size())
        throw damaged(QStringLiteral("no checksum"));
    const QByteArray stored = data.mid(at + kCrcAttr.size(), 8);
    data.replace(at + kCrcAttr.size(), 8, "00000000");
    // The digits are compared as text over the exact bytes, so a file that was merely indented
    // anew is refused too.
    if (stored != crcText(crc32(data.constData(), data.size())))
        throw damaged(QStringLiteral("checksum mismatch"));
    bool ok;

    QXmlStreamReader x(data);
    if (!x.readNextStartElement() || x.name() != u"DATAPACKET")
        throw damaged();
    if (x.attributes().value(QLatin1String("Version")) != QString::number(kVersion))
        throw EFDException(QStringLiteral("File '%1' has an unsupported format version").arg(file));
    Table t;
    QList<TFieldType> types;
    // The field list comes first and once, then the rows once: a row is only kept when the
    // fields it must fill are known.
    enum { atFields, atRows, atEnd } stage = atFields;
    const auto wrongOrder = [&] { return damaged(QStringLiteral("the field list and the rows are not each there once, in this order")); };
    while (x.readNextStartElement()) {
        if (x.name() == u"FIELDS") {
            if (stage != atFields)
                throw wrongOrder();
            stage = atRows;
            while (x.readNextStartElement()) {
                if (x.name() != u"FIELD")
                    throw damaged();
                const QXmlStreamAttributes a = x.attributes();
                TFieldDef *d = t.defs.AddFieldDef();
                d->Name = a.value(QLatin1String("Name")).toString();
                const int type = a.value(QLatin1String("Type")).toInt(&ok);
                if (!ok || !knownType(type) || d->Name.isEmpty())
                    throw damaged();
                d->DataType = TFieldType(type);
                d->Size = a.value(QLatin1String("Size")).toInt();
                d->Precision = a.value(QLatin1String("Precision")).toInt();
                d->Required = a.value(QLatin1String("Required")) == u"1";
                types << d->DataType;
                // Moves past the end of this FIELD. Without it the next readNextStartElement would
                // meet that end tag, return false and finish the loop after one field.
                x.skipCurrentElement();
            }
            if (types.isEmpty())
                throw damaged(QStringLiteral("no fields"));
        } else if (x.name() == u"ROWDATA") {
            if (stage != atRows)
                throw wrongOrder();
            stage = atEnd;
            t.rows = std::make_shared<TVariantRows>(types);
            while (x.readNextStartElement()) {
                if (x.name() != u"ROW")
                    throw damaged();
                QList<QVariant> values;
                while (x.readNextStartElement()) {
                    // A surplus cell is refused here, before its position is used as an index into
                    // types.
                    if (x.name() != u"C" || values.size() >= types.size())
                        throw damaged();
                    // Both attributes are read before readElementText, which moves the reader on
                    // to the end tag.
                    const bool isNull = x.attributes().value(QLatin1String("Null")) == u"1";
                    const bool encoded = x.attributes().value(QLatin1String("Enc")) == u"base64";
                    const QString text = x.readElementText();
                    if (isNull) {
                        values << QVariant();
                        continue;
                    }
                    // Only the integer and float cases set ok; the others rely on it being true.
                    ok = true;
                    // values.size() is the column being read; once the value is appended that
                    // column is size() - 1, as in the range check below.
                    switch (cellKind(types[values.size()])) {
                    case ckInt: values << QVariant(text.toLongLong(&ok)); break;
                    case ckFloat: {
                        const QByteArray b = text.toLatin1();
                        values << QVariant(dbconv::ParseDouble(b.constData(), int(b.size()), &ok));
                        break;
                    }
                    case ckBool: values << QVariant(text == u"1"); break;
                    case ckBytes: values << QVariant(QByteArray::fromBase64(text.toLatin1())); break;
                    default: values << QVariant(encoded ? QString::fromUtf8(QByteArray::fromBase64(text.toLatin1())) : text);
                    }
                    if (!ok)
                        throw damaged();
                    if (!cellFits(types[values.size() - 1], values.last()))
                        throw damaged(QStringLiteral("a value outside its field's range"));
                }
                // A short row is refused as well, so AppendRow gets one value per column.
                if (values.size() != types.size())
                    throw damaged();
                t.rows->AppendRow(std::move(values));
            }
        } else {
            throw damaged();
        }
    }
    // readNextStartElement returns false at an end tag and on a syntax error alike, so the loops
    // above end quietly on broken XML and the error only shows here.
    if (x.hasError())
        throw damaged(x.errorString());
    // Without a ROWDATA element t.rows would still be null, and the caller builds a store on it.
    if (stage != atEnd)
        throw wrongOrder();
    return t;
}

bool isXmlName(const QString &FileName) { return FileName.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive); }

}  // namespace

void TFDMemTable::SaveToFile(const QString &FileName, TFDStorageFormat Format)
{
    CheckBrowseMode();
    // The rows come from FStore, the store in use, and not from FData, which a clone cursor leaves
    // unset when it opens.
    const Table t = snapshot(FFieldDefs, *FStore);
    // The file name decides only under sfAuto; loading goes by the content instead.
    const bool xml = Format == sfXML || (Format == sfAuto && isXmlName(FileName));
    const QByteArray data = xml ? writeXml(t) : writeBinary(t);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed or short
    // write leaves an existing file as it was.
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(QFileInfo(FileName).absoluteFilePath(), f.errorString()));
}

void TFDMemTable::LoadFromFile(const QString &FileName, TFDStorageFormat Format)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(QFileInfo(FileName).absoluteFilePath(), f.errorString()));
    const QByteArray data = f.readAll();
    Table t;
    // The content tells the format; Format can only demand one of the two and never overrides what
    // is found.
    const bool binary = data.startsWith(QByteArray(kMagic, 4));
    const bool xml = !binary && data.trimmed().startsWith('<');
    if ((Format == sfBinary && !binary) || (Format == sfXML && !xml) || (!binary && !xml)) {
        // A file of under four bytes that agrees with the start of the magic, such as "VL" or an
        // empty one, counts as cut off and not as foreign.
        if (data.size() < 4 && QByteArray(kMagic, 4).startsWith(data))
            throw EFDException(QStringLiteral("File '%1' is truncated").arg(FileName));
        throw EFDException(QStringLiteral("File '%1' is not a memory table file").arg(FileName));
    }
    t = binary ? readBinary(data, FileName) : readXml(data, FileName);
    // Only a table read whole replaces this one.
    Close();
    // Set after Close, which drops the old store. Open then finds FData filled and uses the loaded
    // rows instead of creating an empty table.
    FFieldDefs.Assign(t.defs);
    FData = std::make_shared<TRowStore>(t.rows);
    Open();
}
