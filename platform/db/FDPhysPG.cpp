// The PostgreSQL driver over libpq: blocking, UTF-8, results kept as libpq returned them.
#include "platform/db/DBConvert.h"
#include "platform/db/FDPhys.h"

#include <QHash>
#include <libpq-fe.h>

#include <cmath>
#include <cstring>

namespace {

const QString kPrefix = QStringLiteral("[FireDAC][Phys][PG][libpq] ");

// Object IDs of PostgreSQL's built-in types. They are the same on every server, so a column's type
// is known without asking the catalogue.
enum : Oid {
    oidBool = 16, oidBytea = 17, oidChar = 18, oidName = 19, oidInt8 = 20, oidInt2 = 21, oidInt4 = 23,
    oidText = 25, oidOid = 26, oidJson = 114, oidXml = 142, oidFloat4 = 700, oidFloat8 = 701,
    oidMoney = 790, oidBpchar = 1042, oidVarchar = 1043, oidDate = 1082, oidTime = 1083,
    oidTimestamp = 1114, oidTimestampTz = 1184, oidTimeTz = 1266, oidNumeric = 1700,
    oidRefcursor = 1790, oidUuid = 2950, oidJsonb = 3802, oidVoid = 2278
};

// Maps a server type and its modifier to a field type. The modifier is -1 when the type was
// declared without one; otherwise it holds the declared length or precision plus 4, hence the
// tests for mod >= 4.
TFieldType fieldTypeOf(Oid t, int mod, int &size, int &prec, int &scale)
{
    size = prec = scale = 0;
    switch (t) {
    case oidBool: return ftBoolean;
    case oidBytea: return ftBlob;
    case oidInt2: return ftSmallint;
    case oidInt4: return ftInteger;
    case oidInt8: case oidOid: return ftLargeint;
    case oidFloat4: case oidFloat8: return ftFloat;
    case oidMoney: return ftCurrency;
    case oidNumeric:
        // numeric(10,2) arrives as 655366: less 4 that is 10 * 65536 + 2, so the high half gives
        // precision 10 and the low half scale 2. Up to 18 digits become ftBCD; more digits, or a
        // numeric without a modifier, become ftFMTBcd.
        if (mod >= 4) {
            prec = ((mod - 4) >> 16) & 0xffff;
            scale = (mod - 4) & 0xffff;
            size = scale;
            return prec <= 18 ? ftBCD : ftFMTBcd;
        }
        return ftFMTBcd;
    case oidChar: size = 1; return ftFixedWideChar;
    case oidName: size = 63; return ftWideString;
    case oidBpchar:
        size = mod >= 4 ? mod - 4 : 1;
        return ftFixedWideChar;
    case oidVarchar:
        // varchar(20) has modifier 24 and gives a string of size 20. Without a limit there is no
        // size to give the field, so it becomes a memo.
        if (mod >= 4) {
            size = mod - 4;
            return ftWideString;
        }
        return ftWideMemo;
    case oidUuid: size = 38; return ftGuid;
    case oidDate: return ftDate;
    case oidTime: case oidTimeTz: return ftTime;
    case oidTimestamp: case oidTimestampTz: return ftDateTime;
    case oidRefcursor: return ftCursor;
    default: return ftWideMemo;   // text, xml, json and anything else: its text
    }
}

enum class DateOrder { YMD, DMY, MDY };

// The order of day, month and year in the text the server sends. A missing setting is read as ISO.
DateOrder dateOrderOf(const char *dateStyle)
{
    const QByteArray s = QByteArray(dateStyle ? dateStyle : "ISO").toUpper();
    // This test comes first because the setting also names an input order: "ISO, MDY" still writes
    // the year first.
    if (s.startsWith("ISO"))
        return DateOrder::YMD;
    if (s.startsWith("GERMAN") || s.contains("DMY"))
        return DateOrder::DMY;
    return DateOrder::MDY;
}

// Returns 1 to 12, or 0 when the word is no month, as for the weekday in "Wed Dec 17". The caller
// makes sure that three characters can be read at p.
int monthOf(const char *p)
{
    static const char *names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 0; m < 12; ++m)
        if (strncmp(p, names[m], 3) == 0)
            return m + 1;
    return 0;
}

// A date, time or timestamp as any DateStyle writes it: the numbers in order, a month name in
// the "Postgres" style; a trailing zone is ignored (the value stays the session's wall clock).
TDateTime parseDateTime(const char *p, int len, Oid type, DateOrder order)
{
    const bool isTime = type == oidTime || type == oidTimeTz;
    int nums[7] = {};
    int count = 0, month = 0;
    double frac = 0;
    bool bc = false;
    const char *e = p + len;
    for (const char *q = p; q < e;) {
        if (*q >= '0' && *q <= '9') {
            // Until this many numbers have been read, '.', '-' and '+' are mere separators, as in
            // "17.12.1997" or "1997-12-17". After that a dot starts the fraction and a sign starts
            // the zone. In the style with a month name the year follows the time, so day, hour,
            // minute and second make 4.
            const int needed = isTime ? 3 : month ? 4 : 6;   // numbers before a fraction or a zone
            if (count >= needed && q > p && q[-1] == '.') {
                // Starts at the dot, so the digits are read as a fraction: "07:08:09.25" gives
                // ".25" and 0.25 seconds.
                const char *s = q - 1;
                while (q < e && *q >= '0' && *q <= '9')
                    ++q;
                frac = dbconv::ParseDouble(s, int(q - s));
                continue;
            }
            // The zone offset ends the scan: in "2024-03-05 07:08:09+02" the six numbers are
            // complete and "02" is not stored.
            if (count >= needed && q > p && (q[-1] == '+' || q[-1] == '-'))
                break;
            int v = 0;
            while (q < e && *q >= '0' && *q <= '9')
                v = v * 10 + (*q++ - '0');
            if (count < 7)
                nums[count++] = v;
        } else if ((*q >= 'A' && *q <= 'Z') || (*q >= 'a' && *q <= 'z')) {
            if (e - q >= 2 && strncmp(q, "BC", 2) == 0)
                bc = true;
            else if (!month && e - q >= 3)
                month = monthOf(q);
            while (q < e && ((*q >= 'A' && *q <= 'Z') || (*q >= 'a' && *q <= 'z')))
                ++q;
        } else {
            ++q;
        }
    }
    // 1899-12-30 is day zero of a TDateTime, so a pure time keeps that date and yields only the
    // fraction of a day.
    int y = 1899, m = 12, d = 30, h = 0, mi = 0, sec = 0;
    if (isTime) {
        h = nums[0], mi = nums[1], sec = nums[2];
    } else if (month) {   // "Wed Dec 17 07:37:16 1997"
        m = month, d = nums[0];
        // With a time the numbers are day, hour, minute, second, year, as in the example above;
        // without one the last number is the year.
        if (count >= 5)
            h = nums[1], mi = nums[2], sec = nums[3], y = nums[4];
        else
            y = nums[count - 1];
    } else {
        switch (order) {
        case DateOrder::YMD: y = nums[0], m = nums[1], d = nums[2]; break;
        case DateOrder::DMY: d = nums[0], m = nums[1], y = nums[2]; break;
        case DateOrder::MDY: m = nums[0], d = nums[1], y = nums[2]; break;
        }
        h = nums[3], mi = nums[4], sec = nums[5];
    }
    // The count of years has no year zero in the BC notation: 1 BC becomes 0 and 44 BC becomes
    // -43.
    if (bc)
        y = 1 - y;
    const TDateTime days = dbconv::DaysOf(y, m, d);
    const double t = (h * 3600.0 + mi * 60.0 + sec + frac) / 86400.0;
    // Before day zero the whole part is negative but the time still counts as a positive size
    // behind it: 1899-12-29 06:00 is -1.25, not -0.75. Adding t there would give another day and
    // hour.
    return days >= 0 ? days + t : days - t;
}

// Rows of one libpq result, converted from the server's text at each read. It owns the PGresult
// and clears it when destroyed, so the rows stay readable after the connection is closed. Both
// protocols are used with text results, which every getter here relies on.
class PGResultSource : public TRowSource {
public:
    // The date order is fixed per result, because a later change of DateStyle does not alter text
    // already received. The types are looked up once here, as the getters need them for each
    // value.
    PGResultSource(PGresult *res, DateOrder order) : FRes(res), FOrder(order), FRows(PQntuples(res))
    {
        const int n = PQnfields(res);
        FTypes.resize(size_t(n));
        FKinds.resize(size_t(n));
        for (int c = 0; c < n; ++c) {
            FTypes[size_t(c)] = PQftype(res, c);
            int size, prec, scale;
            FKinds[size_t(c)] = fieldTypeOf(FTypes[size_t(c)], PQfmod(res, c), size, prec, scale);
        }
    }
    ~PGResultSource() override { PQclear(FRes); }

    int RowCount() const override { return FRows; }
    int ColCount() const override { return int(FTypes.size()); }
    bool IsNull(int row, int col) const override { return PQgetisnull(FRes, row, col); }

    QString GetString(int row, int col) const override
    {
        const Oid t = FTypes[size_t(col)];
        // The server writes booleans as "t" and "f"; the field text is "True" or "False".
        if (t == oidBool)
            return GetBool(row, col) ? QStringLiteral("True") : QStringLiteral("False");
        if (t == oidBytea)
            return QString::fromUtf8(GetBytes(row, col));
        return QString::fromUtf8(PQgetvalue(FRes, row, col), PQgetlength(FRes, row, col));
    }
    int64_t GetInt64(int row, int col) const override
    {
        const Oid t = FTypes[size_t(col)];
        if (t == oidBool)
            return GetBool(row, col);
        // Keeps the day number and drops the time. Truncation toward zero suits the negative dates
        // too: -1.25 gives -1, the same day.
        if (isDateType(t))
            return int64_t(std::trunc(GetDateTime(row, col)));
        return dbconv::ParseInt64(PQgetvalue(FRes, row, col), PQgetlength(FRes, row, col));
    }
    double GetDouble(int row, int col) const override
    {
        const Oid t = FTypes[size_t(col)];
        if (t == oidBool)
            return GetBool(row, col);
        if (isDateType(t))
            return GetDateTime(row, col);
        if (t == oidMoney)
            return moneyValue(row, col);
        return dbconv::ParseDouble(PQgetvalue(FRes, row, col), PQgetlength(FRes, row, col));
    }
    // The value as decimal text. A numeric is passed on as the server wrote it, since a double
    // would lose digits beyond about 15; the types listed below go through GetDouble because their
    // text is no plain decimal number or is a binary float already.
    QString GetDecimal(int row, int col) const override
    {
        if (IsNull(row, col))
            return QStringLiteral("0");
        const Oid t = FTypes[size_t(col)];
        if (t == oidFloat4 || t == oidFloat8 || t == oidMoney || isDateType(t) || t == oidBool)
            return dbconv::DoubleText(GetDouble(row, col));
        return QString::fromLatin1(PQgetvalue(FRes, row, col), PQgetlength(FRes, row, col));   // exact already
    }
    bool GetBool(int row, int col) const override
    {
        const char *v = PQgetvalue(FRes, row, col);
        if (FTypes[size_t(col)] == oidBool)
            return v[0] == 't';
        // A text or number column read as a boolean: these five spellings are true in any case,
        // everything else is false, including the empty text libpq gives for NULL.
        const QByteArray s = QByteArray(v).trimmed().toLower();
        return s == "t" || s == "true" || s == "1" || s == "y" || s == "yes";
    }
    TDateTime GetDateTime(int row, int col) const override
    {
        const Oid t = FTypes[size_t(col)];
        if (!isDateType(t))
            return textAsDate(row, col);
        return parseDateTime(PQgetvalue(FRes, row, col), PQgetlength(FRes, row, col), t, FOrder);
    }
    QByteArray GetBytes(int row, int col) const override
    {
        const char *v = PQgetvalue(FRes, row, col);
        if (FTypes[size_t(col)] != oidBytea)
            return QByteArray(v, PQgetlength(FRes, row, col));
        size_t n = 0;
        // The text form of bytea is escaped, so it is decoded into a buffer that libpq allocates.
        // QByteArray copies it before PQfreemem releases it.
        unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &n);
        QByteArray out(reinterpret_cast<const char *>(raw), qsizetype(n));
        PQfreemem(raw);
        return out;
    }
    // The variant's type follows the field type chosen for the column: integers widen to 64 bits,
    // and decimals travel as text so that no digit is lost. NULL is an invalid QVariant, which
    // keeps it apart from 0 and from an empty string.
    QVariant GetVariant(int row, int col) const override
    {
        if (IsNull(row, col))
            return {};
        switch (FKinds[size_t(col)]) {
        case ftSmallint: case ftInteger: case ftLargeint: return QVariant(qint64(GetInt64(row, col)));
        case ftFloat: case ftCurrency: return GetDouble(row, col);
        case ftBCD: case ftFMTBcd: return GetDecimal(row, col);
        case ftBoolean: return GetBool(row, col);
        case ftDate: case ftTime: case ftDateTime: return GetDateTime(row, col);
        case ftBlob: return GetBytes(row, col);
        default: return GetString(row, col);
        }
    }

    PGresult *FRes;

private:
    static bool isDateType(Oid t)
    {
        return t == oidDate || t == oidTime || t == oidTimeTz || t == oidTimestamp || t == oidTimestampTz;
    }
    double textAsDate(int row, int col) const
    {
        // a date written as text by a query: read it as an ISO date or timestamp
        const char *v = PQgetvalue(FRes, row, col);
        const int len = PQgetlength(FRes, row, col);
        bool ok = false;
        // Text that reads as a number is taken as a TDateTime value as it stands; other text goes
        // through the date parser with the year first, whatever the session's DateStyle is.
        double d = dbconv::ParseDouble(v, len, &ok);
        return ok ? d : parseDateTime(v, len, len > 10 ? oidTimestamp : oidDate, DateOrder::YMD);
    }
    double moneyValue(int row, int col) const
    {
        QByteArray s;
        for (const char *p = PQgetvalue(FRes, row, col); *p; ++p)
            if ((*p >= '0' && *p <= '9') || *p == '.' || *p == '-')
                s += *p;
        return dbconv::ParseDouble(s.constData(), int(s.size()));
    }
    DateOrder FOrder;
    int FRows;
    std::vector<Oid> FTypes;
    std::vector<TFieldType> FKinds;
};

// A parameter's text (or bytes) as libpq sends it.
struct Binder {
    std::vector<QByteArray> data;
    std::vector<const char *> values;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;

    void add(const TParam *p)
    {
        data.emplace_back();
        QByteArray &d = data.back();
        int format = 0;
        // Type 0 leaves it to the server to infer the type from the statement; a ServerType set on
        // the parameter is passed on, for a null value too.
        Oid type = p ? p->ServerType : 0;
        const bool null = !p || p->IsNull();
        if (!null) {
            switch (p->DataType) {
            case ftSmallint: case ftInteger: case ftLargeint: case ftWord: case ftAutoInc:
                d = QByteArray::number(qlonglong(p->AsLargeInt()));
                break;
            case ftFloat: case ftCurrency: case ftSingle: case ftExtended:
                d = dbconv::DoubleText(p->AsFloat()).toLatin1();
                break;
            case ftBCD: case ftFMTBcd: d = p->AsBCD().toLatin1(); break;
            case ftBoolean: d = p->AsBoolean() ? "t" : "f"; break;
            case ftDate: d = dbconv::IsoDate(p->AsDateTime()); break;
            case ftTime: d = dbconv::IsoTime(p->AsDateTime()); break;
            case ftDateTime: case ftTimeStamp: d = dbconv::IsoDateTime(p->AsDateTime()); break;
            case ftBlob: case ftBytes: case ftVarBytes: case ftGraphic: case ftOraBlob:
                // Bytes go in binary format, so they need no escaping and may hold zeros; the
                // server then has to be told the type, and libpq relies on the length.
                d = p->AsBytes();
                format = 1;
                type = oidBytea;
                break;
            default:
                // A byte array is sent unchanged; other values are sent as UTF-8, which matches
                // the client encoding set in Open.
                d = p->Value().typeId() == QMetaType::QByteArray ? p->Value().toByteArray() : p->AsString().toUtf8();
            }
        }
        types.push_back(type);
        formats.push_back(format);
        lengths.push_back(int(d.size()));
        // Only a null pointer means NULL to libpq. Empty text keeps a valid pointer, since
        // constData is not null for an empty QByteArray, and arrives as an empty string.
        values.push_back(null ? nullptr : d.constData());
    }
    void finish()
    {   // data may have moved while growing: take the pointers only now
        for (size_t i = 0; i < data.size(); ++i)
            if (values[i])
                values[i] = data[i].constData();
    }
};

// Makes an identifier of any text: a"b becomes "a""b". The server matches quoted names with their
// case, so callers pass the spelling the server itself returned.
QString quoteIdent(const QString &s) { return u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// One libpq connection. Server calls end in run, which turns a PGresult into a result or an
// exception, the exception being the ROLLBACK after a failed routine. Nested transactions are
// built from savepoints counted in FDepth.
class PGConnection : public IFDPhysConnection {
public:
    ~PGConnection() override { Close(); }

    void Open(const QHash<QString, QString> &P) override
    {
        Close();
        // Keys are compared without case, which the hash itself does not do, hence the walk. A key
        // that is absent gives an empty string.
        auto get = [&](const char *k) {
            for (auto it = P.begin(); it != P.end(); ++it)
                if (it.key().compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
                    return it.value();
            return QString();
        };
        QList<QByteArray> keys, vals;
        // Empty settings are left out, so that libpq's own defaults apply to them.
        auto add = [&](const char *k, const QString &v) {
            if (!v.isEmpty()) {
                keys << k;
                vals << v.toUtf8();
            }
        };
        add("host", get("Server"));
        add("port", get("Port"));
        add("dbname", get("Database"));
        add("user", get("User_Name"));
        add("password", get("Password"));
        add("application_name", get("ApplicationName"));
        add("connect_timeout", get("LoginTimeout"));
        keys << "client_encoding";
        vals << "UTF8";   // the server's texts become QString through UTF-8 whatever "CharacterSet" says
        // Two parallel arrays closed by a null pointer, as libpq wants them. They are filled only
        // once keys and vals are complete, because they point into those lists, which must live
        // until the connect call returns.
        std::vector<const char *> k, v;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            k.push_back(keys[i].constData());
            v.push_back(vals[i].constData());
        }
        k.push_back(nullptr);
        v.push_back(nullptr);
        // The last argument 0 makes libpq take "Database" as a plain name and not expand it as a
        // connection string.
        FConn = PQconnectdbParams(k.data(), v.data(), 0);
        if (PQstatus(FConn) != CONNECTION_OK) {
            // The text belongs to the connection object, so it is copied before PQfinish. libpq
            // hands back an object for a failed attempt as well, and it must be finished too.
            const QString msg = QString::fromUtf8(PQerrorMessage(FConn)).trimmed();
            PQfinish(FConn);
            FConn = nullptr;
            throw EFDDBEngineException(kPrefix + msg, 0, {}, {}, msg);
        }
        PQsetNoticeReceiver(FConn, &PGConnection::noticeReceiver, this);
        FDepth = 0;
    }

    void Close() override
    {
        if (FConn)
            PQfinish(FConn);
        FConn = nullptr;
        FDepth = 0;
        FProcs.clear();
    }

    // Reports what libpq last knew and sends nothing, so a link that has dropped shows only after
    // a command on it has failed.
    bool Connected() const override { return FConn && PQstatus(FConn) == CONNECTION_OK; }

    std::unique_ptr<TFDPhysResult> Execute(const QString &SQL, const TParams *Params) override
    {
        return execute(SQL, Params, false);
    }

    std::unique_ptr<TFDPhysResult> ExecuteStatement(const QString &SQL, const TParams *Params) override
    {
        return execute(SQL, Params, true);
    }

    void StartTransaction() override
    {
        syncDepth();
        // The first level is a real transaction, the next ones savepoints: three calls send BEGIN,
        // SAVEPOINT vl_sp_1 and SAVEPOINT vl_sp_2. The count rises only after the command
        // succeeded, since command throws on an error.
        command(FDepth == 0 ? QByteArray("BEGIN") : "SAVEPOINT vl_sp_" + QByteArray::number(FDepth));
        ++FDepth;
    }

    void Commit() override
    {
        syncDepth();
        if (FDepth == 0)
            return;
        if (FDepth == 1 && PQtransactionStatus(conn()) == PQTRANS_INERROR) {
            // COMMIT of a failed transaction rolls back on the server: say so instead of succeeding
            FDepth = 0;
            command("ROLLBACK");
            throw EFDException(QStringLiteral("[FireDAC][Phys][PG] The transaction was rolled back: "
                                              "an earlier command in it failed"));
        }
        // The count falls first, so the name matches the one StartTransaction gave: from depth 2
        // it releases vl_sp_1. If COMMIT itself fails, as with a deferred constraint, the server
        // has ended the transaction and the count is already 0.
        --FDepth;
        command(FDepth == 0 ? QByteArray("COMMIT") : "RELEASE SAVEPOINT vl_sp_" + QByteArray::number(FDepth));
    }

    void Rollback() override
    {
        syncDepth();
        if (FDepth == 0) {
            // No level was started here, but a BEGIN sent as an ordinary command may have opened a
            // transaction; that one is rolled back too.
            if (FConn && PQtransactionStatus(FConn) != PQTRANS_IDLE)
                command("ROLLBACK");
            return;
        }
        --FDepth;
        if (FDepth == 0) {
            command("ROLLBACK");
        } else {
            const QByteArray sp = "vl_sp_" + QByteArray::number(FDepth);
            // The order matters: ROLLBACK TO is accepted in a failed transaction and makes it
            // usable again, but leaves the savepoint in place, so RELEASE then removes it.
            command("ROLLBACK TO SAVEPOINT " + sp);
            command("RELEASE SAVEPOINT " + sp);
        }
    }

    bool InTransaction() const override
    {
        // Asks libpq instead of FDepth, so a transaction opened by a plain BEGIN counts, and so
        // does a failed one that is still waiting for its rollback.
        return FConn && PQtransactionStatus(FConn) != PQTRANS_IDLE;
    }

    TFDProcInfo DescribeProc(const QString &Name) override
    {
        // A routine found in a named schema is described once per session: the record-editing
        // tables prepare theirs before every call, and the catalogue query costs more than the
        // call. One found through the search path, which may change, is asked each time.
        if (const auto it = FProcs.constFind(Name); it != FProcs.constEnd())
            return *it;
        // "proc", "schema.proc", "pkg.proc" (as pkg_proc), "schema.pkg.proc"
        QStringList parts;
        for (const QString &p : Name.trimmed().split(u'.'))
            parts << (p.startsWith(u'"') && p.endsWith(u'"') && p.size() > 1 ? p.mid(1, p.size() - 2) : p.trimmed());
        // Tried in order, the first match wins. "a.b" is first routine b in schema a, then a_b on
        // the search path; "s.a.b" is only a_b in schema s. Names with more parts get no candidate
        // and end in the exception.
        QList<QPair<QString, QString>> candidates;   // schema (empty: search path), name
        if (parts.size() == 1)
            candidates << qMakePair(QString(), parts[0]);
        else if (parts.size() == 2)
            candidates << qMakePair(parts[0], parts[1]) << qMakePair(QString(), parts[0] + u'_' + parts[1]);
        else if (parts.size() == 3)
            candidates << qMakePair(parts[0], parts[1] + u'_' + parts[2]);
        for (const auto &[schema, proc] : candidates) {
            TFDProcInfo info;
            if (describe(schema, proc, info)) {
                if (!schema.isEmpty())
                    FProcs.insert(Name, info);
                return info;
            }
        }
        throw EFDException(QStringLiteral("[FireDAC][Phys][PG] Stored procedure [%1] not found").arg(Name));
    }

    // Builds the call from the description, binds the inputs, then writes the first row back into
    // Params. Proc.Params and Params are matched by position, so both must keep the order
    // DescribeProc gave.
    std::unique_ptr<TFDPhysResult> ExecProc(const TFDProcInfo &Proc, TParams &Params, bool OpenCursor) override
    {
        Binder b;
        QStringList args;
        QList<TParam *> outs;
        TParam *result = nullptr;
        for (int i = 0; i < Proc.Params.size() && i < Params.Count(); ++i) {
            TParam *p = Params[i];
            const TParamType mode = Proc.Params[i].ParamType;
            if (mode == ptResult) {
                result = p;
                continue;
            }
            // A function does not take its OUT arguments in the call; they come back as columns of
            // its row.
            if (mode == ptOutput && Proc.IsFunction) {
                outs << p;
                continue;
            }
            if (mode == ptOutput) {   // a procedure takes a placeholder for each OUT argument
                args << QStringLiteral("NULL::") + typeName(Proc.Params[i].ServerType);
                outs << p;
                continue;
            }
            if (mode == ptInputOutput)
                outs << p;
            // The number is taken after add, so it counts bound values and not arguments: a
            // procedure with IN, OUT integer, IN is called as ($1,NULL::integer,$2).
            b.add(p);
            args << QStringLiteral("$%1").arg(b.data.size());
        }
        const QString callee = quoteIdent(Proc.Schema) + u'.' + quoteIdent(Proc.Name) + u'(' + args.join(u',') + u')';
        QString sql;
        if (!Proc.IsFunction)
            sql = QStringLiteral("CALL ") + callee;
        else if (result && !Proc.ReturnsSet)
            sql = QStringLiteral("SELECT ") + callee;
        else
            sql = QStringLiteral("SELECT * FROM ") + callee;

        // With OpenCursor the first cursor parameter is opened, the routine's own result before
        // any OUT argument.
        TParam *cursor = nullptr;
        if (OpenCursor) {
            if (result && result->DataType == ftCursor)
                cursor = result;
            for (TParam *p : outs)
                if (!cursor && p->DataType == ftCursor)
                    cursor = p;
        }
        // A cursor returned by a routine lasts only until its transaction ends. Without a
        // surrounding transaction the call would end its own at once and FETCH would find no
        // cursor, so one is opened around both steps.
        const bool ownTx = cursor && !InTransaction();
        if (ownTx)
            command("BEGIN");
        try {
            auto res = execParams(sql, b);
            // Columns are read in the order result, then OUT and INOUT arguments. The rows of an
            // opened set-returning function are the dataset itself, so nothing is written back
            // from them.
            if (res->Rows->RowCount() > 0 && !(OpenCursor && Proc.ReturnsSet)) {
                int col = 0;
                if (result)
                    result->SetValue(res->Rows->GetVariant(0, col++));
                for (TParam *p : outs)
                    if (col < res->Rows->ColCount())
                        p->SetValue(res->Rows->GetVariant(0, col++));
            }
            if (cursor) {
                // The parameter now holds the cursor's name. Names the server makes up contain
                // spaces and brackets, so the name has to be quoted. FETCH ALL brings every row to
                // the client, which is why the cursor can be closed straight away.
                const QString name = cursor->AsString();
                res = run(PQexec(conn(), ("FETCH ALL FROM " + quoteIdent(name)).toUtf8().constData()));
                command(("CLOSE " + quoteIdent(name)).toUtf8());
            }
            if (ownTx)
                command("COMMIT");
            return res;
        } catch (...) {
            // Sent directly and not through command, whose exception would replace the one being
            // handled. Only a transaction begun here is rolled back; the caller's own is left to
            // the caller.
            if (ownTx && FConn)
                PQclear(PQexec(FConn, "ROLLBACK"));
            throw;
        }
    }

private:
    // The extended protocol (PQexecParams, even without parameters) takes one statement only; the
    // simple one (PQexec) runs a whole script.
    std::unique_ptr<TFDPhysResult> execute(const QString &SQL, const TParams *Params, bool Single)
    {
        // Indexes count from 0 and server markers from 1. Each distinct name is bound once, in the
        // order of its first appearance, so entry 0 of the binder is $1.
        const TFDParsedSQL parsed = FDParseParams(SQL, [](int i) { return QStringLiteral("$%1").arg(i + 1); });
        // Without parameters the original text goes out unchanged. A direct command that has
        // parameters takes the other path, so it too may hold only one statement.
        if (parsed.Names.isEmpty() && !Single)
            return run(PQexec(conn(), SQL.toUtf8().constData()));
        Binder b;
        for (const QString &name : parsed.Names) {
            const TParam *p = Params ? Params->FindParam(name) : nullptr;
            if (!p)
                throw EFDException(QStringLiteral("[FireDAC][Phys][PG] Parameter [%1] not found").arg(name));
            b.add(p);
        }
        return execParams(parsed.Text, b);
    }

    // The connection for a command, or an exception when it is not usable; functions that send
    // through it need no check of their own.
    PGconn *conn()
    {
        if (!Connected())
            throw EFDException(QStringLiteral("[FireDAC][Phys][PG] Connection is not open"));
        return FConn;
    }

    // Called first by the three transaction methods. If a script ran COMMIT at depth 2, the next
    // StartTransaction must send BEGIN, as the server refuses SAVEPOINT outside a transaction.
    void syncDepth()
    {
        if (!InTransaction())
            FDepth = 0;   // a COMMIT inside a command or a lost connection ended it
    }

    void command(const QByteArray &sql) { run(PQexec(conn(), sql.constData())); }

    std::unique_ptr<TFDPhysResult> execParams(const QString &sql, Binder &b)
    {
        b.finish();
        // The final 0 asks for results as text, the form PGResultSource reads.
        return run(PQexecParams(conn(), sql.toUtf8().constData(), int(b.data.size()), b.types.data(),
                                b.values.data(), b.lengths.data(), b.formats.data(), 0));
    }

    // Takes over res: on success it passes to the row source, on failure it is cleared here after
    // its texts are copied. A null res counts as a fatal error, and the message then comes from
    // the connection. An empty command, such as a text of comments only, is a success without
    // columns.
    std::unique_ptr<TFDPhysResult> run(PGresult *res)
    {
        const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY)
            return resultOf(res);
        QString msg, state, constraint, primary;
        if (res) {
            msg = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
            state = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
            constraint = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_CONSTRAINT_NAME));
            primary = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY));
            PQclear(res);
        }
        if (msg.isEmpty())
            msg = QString::fromUtf8(PQerrorMessage(FConn)).trimmed();
        throw EFDDBEngineException(kPrefix + msg, 0, state, constraint, primary.isEmpty() ? msg : primary);
    }

    std::unique_ptr<TFDPhysResult> resultOf(PGresult *res)
    {
        auto r = std::make_unique<TFDPhysResult>();
        // libpq gives the count as text, "3" after an UPDATE of three rows and empty for commands
        // that have none, which becomes 0.
        r->RowsAffected = QByteArray(PQcmdTuples(res)).toLongLong();
        // One entry per result column, expressions included, so that its indexes stay equal to
        // those of Columns.
        QList<QPair<Oid, int>> origins;   // table and column of each result column
        for (int c = 0; c < PQnfields(res); ++c) {
            TFDColumnInfo ci;
            ci.Name = QString::fromUtf8(PQfname(res, c));
            ci.DataType = fieldTypeOf(PQftype(res, c), PQfmod(res, c), ci.Size, ci.Precision, ci.Scale);
            // The server names no table for a computed column.
            ci.ReadOnly = PQftable(res, c) == InvalidOid;
            r->Columns << ci;
            origins << qMakePair(PQftable(res, c), PQftablecol(res, c));
        }
        r->Rows = std::make_shared<PGResultSource>(res, dateOrderOf(PQparameterStatus(FConn, "DateStyle")));
        // The origins are captured by value and this is not captured, so the function can outlive
        // the connection that ran the query. A connection of another driver is ignored by the
        // cast.
        if (!origins.isEmpty())
            r->ResolveRequired = [origins](IFDPhysConnection &c, QList<TFDColumnInfo> &cols) {
                if (auto *pg = dynamic_cast<PGConnection *>(&c))
                    pg->resolveRequired(origins, cols);
            };
        return r;
    }

    void resolveRequired(const QList<QPair<Oid, int>> &origins, QList<TFDColumnInfo> &cols)
    {
        // Builds a list such as (16402,1),(16402,3) of table and column numbers, so one query
        // answers for the whole result. Expressions have no table and are left out; with nothing
        // to ask, the server is not called.
        QStringList pairs;
        for (const auto &[table, col] : origins)
            if (table != InvalidOid)
                pairs << QStringLiteral("(%1,%2)").arg(table).arg(col);
        if (pairs.isEmpty() || !Connected())
            return;
        auto r = run(PQexec(FConn, ("SELECT attrelid::int8, attnum::int8 FROM pg_attribute WHERE attnotnull AND "
                                    "(attrelid, attnum) IN (VALUES " + pairs.join(u',') + u')')
                                       .toLatin1().constData()));
        // The query returns only NOT NULL columns. Each is compared with every origin, so a column
        // selected twice is marked in both places.
        for (int i = 0; i < r->Rows->RowCount(); ++i)
            for (qsizetype c = 0; c < origins.size() && c < cols.size(); ++c)
                if (origins[c].first == Oid(r->Rows->GetInt64(i, 0)) && origins[c].second == r->Rows->GetInt64(i, 1))
                    cols[c].Required = true;
    }

    QString typeName(Oid t)
    {
        auto it = FTypeNames.constFind(t);
        if (it != FTypeNames.constEnd())
            return *it;
        // format_type returns the name as SQL writes it, such as integer for type 23, which can
        // stand after NULL:: in a call.
        auto r = run(PQexec(conn(), QByteArray("SELECT format_type(" + QByteArray::number(t) + ", NULL)").constData()));
        return FTypeNames[t] = r->Rows->GetString(0, 0);
    }

    // Fills info from the catalogue and returns false when there is no such function or procedure.
    // An empty schema means the search path; names are compared without case, and info gets the
    // server's own spelling, which quoteIdent needs.
    bool describe(const QString &schema, const QString &proc, TFDProcInfo &info)
    {
        // One row per argument, ordered by routine and position. The LEFT JOIN keeps a routine
        // without arguments as one row whose position is null. proallargtypes is filled only when
        // there are arguments other than plain inputs, hence the fallback to proargtypes, and a
        // missing mode array means that all are inputs.
        static const char *sql =
            "SELECT p.oid, n.nspname, p.proname, p.prokind, p.proretset, p.prorettype, a.ord, a.typ,"
            " coalesce(p.proargmodes[a.ord]::text, 'i'), p.proargnames[a.ord]"
            " FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
            " LEFT JOIN LATERAL unnest(coalesce(p.proallargtypes,"
            "   string_to_array(nullif(p.proargtypes::text, ''), ' ')::oid[])) WITH ORDINALITY a(typ, ord) ON true"
            " WHERE lower(p.proname) = lower($2) AND p.prokind IN ('f', 'p')"
            "   AND CASE WHEN $1 = '' THEN pg_function_is_visible(p.oid) ELSE lower(n.nspname) = lower($1) END"
            " ORDER BY p.oid, a.ord";
        const QByteArray s = schema.toUtf8(), n = proc.toUtf8();
        const char *vals[2] = {s.constData(), n.constData()};
        auto res = run(PQexecParams(conn(), sql, 2, nullptr, vals, nullptr, nullptr, 0));
        if (res->Rows->RowCount() == 0)
            return false;
        const int64_t oid = res->Rows->GetInt64(0, 0);
        info.Schema = res->Rows->GetString(0, 1);
        info.Name = res->Rows->GetString(0, 2);
        info.IsFunction = res->Rows->GetString(0, 3) == u"f";
        info.ReturnsSet = res->Rows->GetBool(0, 4);
        const Oid ret = Oid(res->Rows->GetInt64(0, 5));
        bool hasOut = false;
        QList<TFDProcParamInfo> args;
        // Overloads share the name but differ in oid. The first oid found is described, and the
        // loop stops where the next one begins.
        for (int r = 0; r < res->Rows->RowCount() && res->Rows->GetInt64(r, 0) == oid; ++r) {
            if (res->Rows->IsNull(r, 6))
                continue;
            const QString mode = res->Rows->GetString(r, 8);
            if (mode == u"t")
                continue;   // a column of RETURNS TABLE, not a parameter
            TFDProcParamInfo a;
            // Arguments may be unnamed; those are called after their position, PARAM1 for the
            // first.
            a.Name = res->Rows->IsNull(r, 9) || res->Rows->GetString(r, 9).isEmpty()
                         ? QStringLiteral("PARAM%1").arg(res->Rows->GetInt64(r, 6))
                         : res->Rows->GetString(r, 9);
            a.ParamType = mode == u"o" ? ptOutput : mode == u"b" ? ptInputOutput : ptInput;
            hasOut = hasOut || a.ParamType != ptInput;
            a.ServerType = Oid(res->Rows->GetInt64(r, 7));
            int size, prec, scale;
            // The catalogue keeps no length or precision for arguments, so the modifier is -1 and
            // the sizes are not used.
            a.DataType = fieldTypeOf(a.ServerType, -1, size, prec, scale);
            args << a;
        }
        // A separate result exists only for a function that returns one value directly. With OUT
        // or INOUT arguments the return type merely repeats them, and a set arrives as rows.
        if (info.IsFunction && !info.ReturnsSet && !hasOut && ret != oidVoid) {
            TFDProcParamInfo r;
            r.Name = QStringLiteral("RESULT");
            r.ParamType = ptResult;
            r.ServerType = ret;
            int size, prec, scale;
            r.DataType = fieldTypeOf(ret, -1, size, prec, scale);
            info.Params << r;
        }
        info.Params << args;
        return true;
    }

    // libpq calls this through a plain function pointer, so it is static and gets the object as
    // arg, set in Open. The result still belongs to libpq and must not be cleared here; its text
    // is copied.
    static void noticeReceiver(void *arg, const PGresult *res)
    {
        static_cast<PGConnection *>(arg)->Notices << QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
    }

    PGconn *FConn = nullptr;
    // Open levels begun by StartTransaction: 0 is none, 1 the transaction itself, and each further
    // one a savepoint.
    int FDepth = 0;
    QHash<Oid, QString> FTypeNames;
    QHash<QString, TFDProcInfo> FProcs;   // routines of a named schema described in this session
};

}  // namespace

std::unique_ptr<IFDPhysConnection> FDCreatePGConnection() { return std::make_unique<PGConnection>(); }
