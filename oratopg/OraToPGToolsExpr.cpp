// The converter's expressions: the dispatcher by expression kind, function calls with the rewrites
// that let Oracle's built-in functions run on PostgreSQL, and the forms of names, constants and
// operators.
#include "oratopg/OraToPGOracleNames.h"
#include "oratopg/OraToPGTools_p.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringBuilder>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "core/VelmHolder.h"

#include "platform/db/FDMemTable.h"

using namespace oratopg;

namespace {

// Answers kept with the strings they were told of, each in the slot of where its string's characters
// are, for a name or a type asked about again and again. A kept string is shared, so its text stays as
// it was (whoever changes it changes a copy): the same characters where they were are the same text.
// Raw or static text, which may change under the same address, is never kept.
template <typename T, size_t Slots>
class TKeptAnswers {
public:
    const T *Find(const QString &S) const
    {
        const TSlot &s = FSlots[at(S)];
        const bool same = S.data_ptr().isMutable() && s.Of.isSharedWith(S) && s.Of.constData() == S.constData() && s.Of.size() == S.size();
        return same ? &s.Answer : nullptr;
    }
    void Keep(const QString &S, const T &Answer)
    {
        if (S.data_ptr().isMutable())
            FSlots[at(S)] = {S, Answer};
    }

private:
    struct TSlot {
        QString Of;
        T Answer{};
    };
    std::array<TSlot, Slots> FSlots;
    static size_t at(const QString &S) { return (reinterpret_cast<uintptr_t>(S.constData()) >> 4) % Slots; }
};

// SYSDATE and CURRENT_DATE: the session's date and time in whole seconds, a timestamp without a time
// zone as a DATE is (a routine's DATE or TIMESTAMP parameter takes it as it stands)
const QString kWholeSecondsNow = QStringLiteral("date_trunc('second', LOCALTIMESTAMP)");

bool isSimpleText(const QString &S)
{
    for (QChar c : S)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' || c == u'#'))
            return false;
    return !S.isEmpty();
}


// The operators of one precedence that the parser chains to the left: a chain is a tree as deep as
// it is long, so the walks below follow its left operands in a loop, never by recursion per link.
bool isChainLink(const QString &ExprType)
{
    return eq(ExprType, "logical_and_t") || eq(ExprType, "logical_or_t") || eq(ExprType, "concatenate_t") ||
           eq(ExprType, "arithmetic_plus_t") || eq(ExprType, "arithmetic_minus_t") || eq(ExprType, "arithmetic_times_t") ||
           eq(ExprType, "arithmetic_divide_t") || eq(ExprType, "arithmetic_modulo_t");
}

// The links of the chain whose outermost link is Expr, outermost first, while they are of Kind's
// kind (Kind tells); the innermost left operand is returned in Innermost (null when missing).
template <class KindTest>
QList<IXMLNode> chainLinks(const IXMLNode &Expr, KindTest Kind, IXMLNode &Innermost)
{
    QList<IXMLNode> links;
    IXMLNode n = Expr;
    while (!n.IsNull() && Kind(n.Attribute("expr_type"))) {
        links.append(n);
        n = Kid(n, "binary_expr", "first_expr");
    }
    Innermost = n;
    return links;
}

bool arithmeticOperator(const QString &Op)
{
    return Op == QLatin1String("+") || Op == QLatin1String("-") || Op == QLatin1String("*") || Op == QLatin1String("/");
}

// What + or - gives of operands of the types L and R (see ExpressionType).
char sumType(bool Minus, char L, char R)
{
    // a date and an interval give a date, two intervals an interval; what else meets an interval
    // Oracle refuses
    if (L == 'I' || R == 'I')
        return L == 'I' && R == 'I' ? 'I' : L == 'D' || R == 'D' ? 'D' : 0;
    if (Minus && L == 'D' && R == 'D')
        return 'N';
    // Oracle adds texts as the numbers they hold
    return L == 'D' || R == 'D' ? 'D' : (L == 'N' || R == 'N' || (L == 'S' && R == 'S')) ? 'N' : 0;
}

// The text of a chain's links written so far, as what wraps them and what they wrap: a link that
// wraps all the links inside it (a date's days, a text made of a number) adds its opening and its
// closing, never a copy of what is inside.
struct TChainText {
    explicit TChainText(TStringResult Innermost) : Inner(std::move(Innermost)) {}

    TStringResult Inner;   // the Oracle text whole; the PostgreSQL text inside the wrappers
    QStringList Openings;  // the wrappers' openings on the PostgreSQL side, innermost first

    void Wrap(const QString &Opening, const QString &Closing)
    {
        Openings << Opening;
        Inner.PG += Closing;
    }
    // What grouped() would leave without parentheses: the text is one name.
    bool IsName() const { return Openings.isEmpty() && isSimpleText(Inner.PG); }
    TStringResult Whole() const
    {
        TStringResult r;
        r.Ora = Inner.Ora;
        qsizetype size = Inner.PG.size();
        for (const QString &o : Openings)
            size += o.size();
        r.PG.reserve(size);
        for (qsizetype i = Openings.size() - 1; i >= 0; --i)
            r.PG += Openings[i];
        r.PG += Inner.PG;
        return r;
    }
};

// An Oracle q-quoted literal written the standard way: q'[it's]' is 'it''s'.
QString standardLiteral(const QString &Text)
{
    if (Text.size() < 5 || (Text[0] != u'q' && Text[0] != u'Q') || Text[1] != u'\'')
        return Text;
    QString inner = Text.mid(3, Text.size() - 5);
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

// Functions whose text Oracle gives as NULL when it comes out empty, and PostgreSQL as ''.
bool emptyTextFunction(const QString &Upper)
{
    static const QSet<QString> names = {QStringLiteral("LTRIM"), QStringLiteral("RTRIM"), QStringLiteral("SUBSTR"),
                                        QStringLiteral("REPLACE"), QStringLiteral("TRANSLATE"), QStringLiteral("LPAD"),
                                        QStringLiteral("RPAD"), QStringLiteral("REGEXP_REPLACE"), QStringLiteral("REGEXP_SUBSTR"),
                                        QStringLiteral("CONCAT"), QStringLiteral("SUBSTRB")};
    return names.contains(Upper);
}

// Oracle's LOWER, UPPER and INITCAP by the linguistic rules an NLS_SORT names.
bool nlsCaseFunction(const QString &Upper)
{
    return Upper == QLatin1String("NLS_LOWER") || Upper == QLatin1String("NLS_UPPER") || Upper == QLatin1String("NLS_INITCAP");
}

// Functions of a text whose first argument Oracle turns into text when it is a number or a date.
bool textFunction(const QString &Upper)
{
    static const QSet<QString> names = {
        QStringLiteral("LPAD"),          QStringLiteral("RPAD"),          QStringLiteral("SUBSTR"),       QStringLiteral("LENGTH"),
        QStringLiteral("UPPER"),         QStringLiteral("LOWER"),         QStringLiteral("LTRIM"),        QStringLiteral("RTRIM"),
        QStringLiteral("REPLACE"),       QStringLiteral("INITCAP"),       QStringLiteral("TRANSLATE"),    QStringLiteral("ASCII"),
        QStringLiteral("LENGTHB"),       QStringLiteral("SUBSTRB"),       QStringLiteral("REGEXP_SUBSTR"), QStringLiteral("REGEXP_INSTR"),
        QStringLiteral("REGEXP_REPLACE"), QStringLiteral("REGEXP_COUNT"), QStringLiteral("REGEXP_LIKE")};
    return names.contains(Upper);
}

// The arguments that Oracle reads as dates: a text given is read in the session's date format.
bool dateArgument(const QString &Upper, int K)
{
    if (Upper == QLatin1String("ADD_MONTHS") || Upper == QLatin1String("LAST_DAY") || Upper == QLatin1String("NEXT_DAY"))
        return K == 1;
    return Upper == QLatin1String("MONTHS_BETWEEN") && (K == 1 || K == 2);
}

// A literal's text that Oracle reads as a number without a format: blanks around a sign, digits with
// one period and an exponent.
bool oracleNumber(const QString &Text)
{
    static const QRegularExpression number(QStringLiteral("^ *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)? *$"));
    return !Text.isNull() && number.match(Text).hasMatch();
}

// The same without an exponent, too short to pass NUMBER's range: PostgreSQL reads it as Oracle does.
bool plainNumber(const QString &Text)
{
    return oracleNumber(Text) && Text.size() <= 126 && !Text.contains(u'e', Qt::CaseInsensitive);
}

// The arguments of text functions that Oracle turns into text when they are numbers.
bool textArgument(const QString &Upper, int K)
{
    if (K == 1)
        return textFunction(Upper) || Upper == QLatin1String("INSTR") || Upper == QLatin1String("CONCAT") ||
               Upper == QLatin1String("DBMS_OUTPUT.PUT_LINE") || Upper == QLatin1String("DBMS_OUTPUT.PUT");
    if (K == 2)
        return Upper == QLatin1String("REPLACE") || Upper == QLatin1String("TRANSLATE") || Upper == QLatin1String("INSTR") ||
               Upper == QLatin1String("CONCAT") || Upper == QLatin1String("LTRIM") || Upper == QLatin1String("RTRIM");
    return K == 3 && (Upper == QLatin1String("LPAD") || Upper == QLatin1String("RPAD") || Upper == QLatin1String("REPLACE") ||
                      Upper == QLatin1String("TRANSLATE"));
}

// The arguments that are a length, a position or a count, which PostgreSQL's and orafce's functions
// take as integers.
bool positionArgument(const QString &Upper, int K)
{
    if (Upper == QLatin1String("LPAD") || Upper == QLatin1String("RPAD"))
        return K == 2;
    if (Upper == QLatin1String("SUBSTR"))
        return K == 2 || K == 3;
    if (Upper == QLatin1String("INSTR"))
        return K == 3 || K == 4;
    if (Upper == QLatin1String("REGEXP_REPLACE"))
        return K == 4 || K == 5;
    if (Upper == QLatin1String("REGEXP_SUBSTR"))
        return K == 3 || K == 4 || K == 6;
    if (Upper == QLatin1String("REGEXP_INSTR"))
        return K == 3 || K == 4 || K == 5 || K == 7;
    if (Upper == QLatin1String("REGEXP_COUNT"))
        return K == 3;
    if (Upper == QLatin1String("ADD_MONTHS") || Upper == QLatin1String("LAG") || Upper == QLatin1String("LEAD") ||
        Upper == QLatin1String("NTILE"))
        return K == (Upper == QLatin1String("NTILE") ? 1 : 2);
    return false;
}

// GREATEST and LEAST of Oracle are NULL when an argument is NULL (an empty text among them), where
// PostgreSQL's pass over it: Call, PostgreSQL's GREATEST or LEAST of Args, is kept when no argument is
// NULL. Names and constants are read twice; anything else once, as the rows of a query.
QString nullIfAnyIsNull(const QString &Call, const QString &Function, const QStringList &Args)
{
    static const QRegularExpression simple(QStringLiteral(R"(^(?:[A-Za-z_][\w$#]*(?:\.[A-Za-z_][\w$#]*)*|-?\d+(?:\.\d*)?|'(?:[^']|'')*')$)"));
    QStringList tests;
    for (const QString &a : Args) {
        const QString t = a.trimmed();
        if (t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("NULL");
        if (!simple.match(t).hasMatch())
            return QStringLiteral("(SELECT CASE WHEN count(vle_v) = %1 THEN %2(vle_v) END FROM (VALUES (%3)) vle_a(vle_v))")
                .arg(Args.size())
                .arg(Function == QLatin1String("GREATEST") ? QStringLiteral("max") : QStringLiteral("min"), Args.join(QStringLiteral("), (")));
        if (!t.startsWith(u'\'') && !t.front().isDigit() && !t.startsWith(u'-'))
            tests << t + QStringLiteral(" IS NULL");
    }
    // in parentheses: PL/pgSQL's IF reads its condition up to the first THEN outside them
    return tests.isEmpty() ? Call
                           : QStringLiteral("(CASE WHEN ") + tests.join(QStringLiteral(" OR ")) + QStringLiteral(" THEN NULL ELSE ") + Call +
                                 QStringLiteral(" END)");
}

// The replacement of REGEXP_REPLACE: Oracle removes the matches when it is NULL (or empty, the same
// to Oracle), where PostgreSQL's answer would be NULL.
QString noReplacement(const QString &Replacement)
{
    if (Replacement.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("''");
    if (Replacement.size() > 2 && Replacement.startsWith(u'\'') && Replacement.endsWith(u'\'') && Replacement.count(u'\'') == 2)
        return Replacement;
    return QStringLiteral("coalesce(") + Replacement + QStringLiteral(", '')");
}

// Oracle's date formats of TRUNC and the field of DATE_TRUNC that says the same.
QString truncField(QString Format)
{
    Format = Format.toUpper();
    if (Format.size() < 2 || !Format.startsWith(u'\'') || !Format.endsWith(u'\''))
        return {};
    Format = Format.mid(1, Format.size() - 2);
    static const QHash<QString, QString> fields = {
        {QStringLiteral("DD"), QStringLiteral("day")},      {QStringLiteral("DDD"), QStringLiteral("day")},
        {QStringLiteral("J"), QStringLiteral("day")},       {QStringLiteral("MM"), QStringLiteral("month")},
        {QStringLiteral("MON"), QStringLiteral("month")},   {QStringLiteral("MONTH"), QStringLiteral("month")},
        {QStringLiteral("RM"), QStringLiteral("month")},    {QStringLiteral("YYYY"), QStringLiteral("year")},
        {QStringLiteral("SYYYY"), QStringLiteral("year")},  {QStringLiteral("YYY"), QStringLiteral("year")},
        {QStringLiteral("YY"), QStringLiteral("year")},     {QStringLiteral("Y"), QStringLiteral("year")},
        {QStringLiteral("YEAR"), QStringLiteral("year")},   {QStringLiteral("SYEAR"), QStringLiteral("year")},
        {QStringLiteral("Q"), QStringLiteral("quarter")},   {QStringLiteral("IW"), QStringLiteral("week")},
        {QStringLiteral("HH"), QStringLiteral("hour")},     {QStringLiteral("HH12"), QStringLiteral("hour")},
        {QStringLiteral("HH24"), QStringLiteral("hour")},   {QStringLiteral("MI"), QStringLiteral("minute")},
        {QStringLiteral("CC"), QStringLiteral("century")},  {QStringLiteral("SCC"), QStringLiteral("century")},
    };
    return fields.value(Format);
}

}  // namespace

namespace oratopg {

// The type a CAST names, with its length, precision and scale kept: they are what the cast does.
QString CastType(const QString &Type)
{
    QString t = Type.toUpper();
    t.remove(u' ');
    const qsizetype open = t.indexOf(u'(');
    const QString base = open < 0 ? t : t.left(open);
    QString args = open < 0 ? QString() : t.mid(open);
    args.remove(QLatin1String("CHAR")).remove(QLatin1String("BYTE"));
    if (base == QLatin1String("NUMBER") || base == QLatin1String("NUMERIC") || base == QLatin1String("DECIMAL")) {
        if (args == QLatin1String("(*)"))
            return QStringLiteral("numeric");
        if (args.startsWith(QLatin1String("(*,")))   // the greatest precision, a scale of its own
            args.replace(1, 1, QStringLiteral("38"));
        return QStringLiteral("numeric") + args;
    }
    if (base == QLatin1String("VARCHAR2") || base == QLatin1String("VARCHAR") || base == QLatin1String("NVARCHAR2"))
        return QStringLiteral("varchar") + args;
    if (base == QLatin1String("CHAR") || base == QLatin1String("NCHAR"))
        return QStringLiteral("char") + args;
    if (base == QLatin1String("INTEGER") || base == QLatin1String("INT") || base == QLatin1String("PLS_INTEGER"))
        return QStringLiteral("integer");
    return OraTypeToPGType(Type);
}

QString SizedType(const QString &OraType)
{
    QString t = OraType.toUpper();
    t.remove(u' ');
    const qsizetype open = t.indexOf(u'(');
    const QString base = open < 0 ? t : t.left(open);
    // INTEGER is NUMBER(38): a value with decimals is rounded to a whole one
    if (base == QLatin1String("INTEGER") || base == QLatin1String("INT") || base == QLatin1String("SMALLINT"))
        return QStringLiteral("numeric(38)");
    // Oracle's FLOAT(n) (REAL, DOUBLE PRECISION) is a NUMBER of n binary digits, no binary float
    if (base == QLatin1String("FLOAT") || base == QLatin1String("REAL") || base == QLatin1String("DOUBLEPRECISION"))
        return QStringLiteral("numeric");
    const bool text = base == QLatin1String("VARCHAR2") || base == QLatin1String("VARCHAR") || base == QLatin1String("NVARCHAR2") ||
                      base == QLatin1String("CHAR") || base == QLatin1String("NCHAR");
    const bool number = base == QLatin1String("NUMBER") || base == QLatin1String("NUMERIC") || base == QLatin1String("DECIMAL");
    return (text || number) && open > 0 ? CastType(OraType) : QString();
}

QString SizedValue(const QString &OraType, const QString &Value)
{
    const QString sized = SizedType(OraType);
    if (sized.startsWith(QLatin1String("numeric")))
        return u'(' + Value + QStringLiteral(")::") + sized;   // a cast to a precision rounds and fails as an assignment does
    if (sized.isEmpty())
        return Value;
    // a cast to a length would cut the text
    const QString length = sized.mid(sized.indexOf(u'(') + 1).chopped(1);
    return QStringLiteral("vle_sized_text(vle_text(") + Value + QStringLiteral("), ") + length + u')';
}

namespace {

// A static expression of a size, read and computed at once: numbers, + - * / ** (which binds
// tighter than a sign, as in PL/SQL), parentheses, and names Value gives the value of. Any other
// text, a name Value does not know, a division by zero or text nested deeper than a person writes
// fails it.
class TStaticExpression {
public:
    TStaticExpression(QStringView Text, const std::function<std::optional<double>(const QString &)> &Value) : FText(Text), FValue(Value) {}

    std::optional<double> Result()
    {
        const std::optional<double> v = Sum(0);
        Blanks();
        return FAt == FText.size() ? v : std::nullopt;
    }

private:
    void Blanks()
    {
        while (FAt < FText.size() && FText[FAt].isSpace())
            ++FAt;
    }
    bool Take(QStringView Op)
    {
        Blanks();
        if (!FText.mid(FAt).startsWith(Op) || (Op == u"*" && FText.mid(FAt).startsWith(u"**")))
            return false;
        FAt += Op.size();
        return true;
    }
    std::optional<double> Sum(int Depth)
    {
        std::optional<double> v = Product(Depth);
        for (;;) {
            if (!v)
                return v;
            if (Take(u"+")) {
                const std::optional<double> r = Product(Depth);
                v = r ? std::optional<double>(*v + *r) : std::nullopt;
            } else if (Take(u"-")) {
                const std::optional<double> r = Product(Depth);
                v = r ? std::optional<double>(*v - *r) : std::nullopt;
            } else {
                return v;
            }
        }
    }
    std::optional<double> Product(int Depth)
    {
        std::optional<double> v = Signed(Depth);
        for (;;) {
            if (!v)
                return v;
            if (Take(u"*")) {
                const std::optional<double> r = Signed(Depth);
                v = r ? std::optional<double>(*v * *r) : std::nullopt;
            } else if (Take(u"/")) {
                const std::optional<double> r = Signed(Depth);
                v = r && *r != 0 ? std::optional<double>(*v / *r) : std::nullopt;
            } else {
                return v;
            }
        }
    }
    std::optional<double> Signed(int Depth)
    {
        if (Depth > 50)
            return std::nullopt;
        if (Take(u"-")) {
            const std::optional<double> v = Signed(Depth + 1);
            return v ? std::optional<double>(-*v) : std::nullopt;
        }
        if (Take(u"+"))
            return Signed(Depth + 1);
        const std::optional<double> base = Primary(Depth);
        if (!base || !Take(u"**"))
            return base;
        const std::optional<double> exponent = Signed(Depth + 1);
        return exponent ? std::optional<double>(std::pow(*base, *exponent)) : std::nullopt;
    }
    std::optional<double> Primary(int Depth)
    {
        if (Take(u"(")) {
            const std::optional<double> v = Sum(Depth + 1);
            return v && Take(u")") ? v : std::nullopt;
        }
        Blanks();
        const qsizetype from = FAt;
        if (FAt < FText.size() && (FText[FAt].isDigit() || FText[FAt] == u'.')) {
            while (FAt < FText.size() && (FText[FAt].isDigit() || FText[FAt] == u'.'))
                ++FAt;
            bool ok = false;
            const double v = FText.mid(from, FAt - from).toDouble(&ok);
            return ok ? std::optional<double>(v) : std::nullopt;
        }
        while (FAt < FText.size() && (FText[FAt].isLetterOrNumber() || FText[FAt] == u'_' || FText[FAt] == u'$' || FText[FAt] == u'#' ||
                                      FText[FAt] == u'.'))
            ++FAt;
        if (FAt == from)
            return std::nullopt;
        return FValue(FText.mid(from, FAt - from).toString());
    }

    QStringView FText;
    const std::function<std::optional<double>(const QString &)> &FValue;
    qsizetype FAt = 0;
};

}  // namespace

bool LiteralSizes(const QString &OraType)
{
    // in the parentheses: whole numbers, "*" alone (NUMBER(*, 2)), a length's CHAR or BYTE
    static const QRegularExpression item(QStringLiteral("^\\s*(\\d+(\\s+(CHAR|BYTE))?|\\*)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    for (qsizetype open = OraType.indexOf(u'('); open >= 0; open = OraType.indexOf(u'(', open + 1)) {
        const qsizetype close = OraType.indexOf(u')', open);
        if (close < 0)
            return false;
        for (const QString &i : OraType.mid(open + 1, close - open - 1).split(u','))
            if (!item.match(i).hasMatch())
                return false;
    }
    return true;
}

QString SizeOutOfRange(const QString &OraType)
{
    const qsizetype open = OraType.indexOf(u'(');
    const QString base = OraType.left(open).trimmed().toUpper();
    static const QSet<QString> numbers = {QStringLiteral("NUMBER"), QStringLiteral("NUMERIC"), QStringLiteral("DECIMAL"), QStringLiteral("DEC")};
    static const QSet<QString> lengths = {QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR"), QStringLiteral("NVARCHAR2"), QStringLiteral("CHAR"),
                                          QStringLiteral("NCHAR"),    QStringLiteral("CHARACTER"), QStringLiteral("RAW")};
    const bool number = numbers.contains(base), isFloat = base == QLatin1String("FLOAT");
    if (open < 0 || (!number && !isFloat && !lengths.contains(base)))
        return {};
    const QStringList items = OraType.mid(open + 1, OraType.indexOf(u')', open) - open - 1).split(u',');
    for (qsizetype i = 0; i < items.size() && i < (number ? 2 : 1); ++i) {
        bool ok = false;
        const qint64 v = items[i].trimmed().section(u' ', 0, 0).toLongLong(&ok);
        const int low = i == 1 ? -84 : 1, high = number ? (i == 1 ? 127 : 38) : isFloat ? 126 : 32767;
        if (ok && (v < low || v > high))
            return QStringLiteral("%1 %2 of %3 is out of range (%4 to %5)")
                .arg(i == 1 ? QStringLiteral("the scale") : number || isFloat ? QStringLiteral("the precision") : QStringLiteral("the length"))
                .arg(v)
                .arg(base)
                .arg(low)
                .arg(high);
    }
    return {};
}

std::optional<double> StaticValue(const QString &Expression, const std::function<std::optional<double>(const QString &)> &Value)
{
    return TStaticExpression(Expression, Value).Result();
}

bool StaticSizes(const QString &OraType, const std::function<std::optional<double>(const QString &)> &Value, QString &Result)
{
    Result = OraType;
    if (LiteralSizes(OraType))   // as most are
        return true;
    const qsizetype open = OraType.indexOf(u'(');
    // each parenthesised list after the type's words: its items computed, a length's CHAR or BYTE kept
    QString out;
    qsizetype at = 0;
    for (qsizetype o = open; o >= 0; o = OraType.indexOf(u'(', at)) {
        qsizetype close = o + 1;
        for (int depth = 1; close < OraType.size(); ++close) {
            depth += OraType[close] == u'(' ? 1 : OraType[close] == u')' ? -1 : 0;
            if (depth == 0)
                break;
        }
        if (close >= OraType.size()) {
            Result = OraType.mid(o);
            return false;
        }
        out += QStringView(OraType).mid(at, o + 1 - at);
        QStringList items;
        qsizetype from = o + 1;
        for (qsizetype i = from, depth = 0; i <= close; ++i) {
            if (i == close || (depth == 0 && OraType[i] == u',')) {
                QString item = OraType.mid(from, i - from).trimmed();
                QString unit;
                static const QRegularExpression semantics(QStringLiteral("\\s+(CHAR|BYTE)$"), QRegularExpression::CaseInsensitiveOption);
                if (const QRegularExpressionMatch m = semantics.match(item); m.hasMatch()) {
                    unit = u' ' + m.captured(1);
                    item.chop(m.capturedLength());
                }
                if (item != QLatin1String("*")) {
                    const std::optional<double> v = StaticValue(item, Value);
                    if (!v || !std::isfinite(*v) || std::abs(*v - std::round(*v)) > 1e-9 || std::abs(*v) > 1e9) {
                        Result = item;
                        return false;
                    }
                    item = QString::number(qint64(std::round(*v)));
                }
                items << item + unit;
                from = i + 1;
            } else {
                depth += OraType[i] == u'(' ? 1 : OraType[i] == u')' ? -1 : 0;
            }
        }
        out += items.join(QStringLiteral(", ")) + u')';
        at = close + 1;
    }
    Result = out + OraType.mid(at);
    return true;
}

void AppendUpper(QString &To, const QString &S)
{
    const qsizetype at = To.size();
    To += S;
    QChar *d = To.data() + at;
    for (qsizetype i = 0; i < S.size(); ++i) {
        const char16_t c = d[i].unicode();
        if (c >= 0x80) {
            To.truncate(at);
            To += S.toUpper();
            return;
        }
        if (c >= u'a' && c <= u'z')
            d[i] = QChar(c - (u'a' - u'A'));
    }
}

QString ToUpper(const QString &S)
{
    // Each lookup of a name upper-cases it again, and the tree hands out one string for a name it
    // holds many times: the answers are kept (a string upper-case already with itself, so that it is
    // not read through again)
    thread_local TKeptAnswers<QString, 256> kept;
    if (const QString *upper = kept.Find(S))
        return *upper;
    qsizetype first = -1;
    bool ascii = true;
    for (qsizetype i = 0; i < S.size() && ascii; ++i) {
        const char16_t c = S[i].unicode();
        ascii = c < 0x80;
        if (first < 0 && c >= u'a' && c <= u'z')
            first = i;
    }
    if (ascii && first < 0) {
        kept.Keep(S, S);
        return S;   // nothing to change: the same string, shared
    }
    QString r;
    if (!ascii) {
        r = S.toUpper();
    } else {
        r = S;
        QChar *d = r.data();
        for (qsizetype i = first; i < r.size(); ++i)
            if (d[i].unicode() >= u'a' && d[i].unicode() <= u'z')
                d[i] = QChar(d[i].unicode() - (u'a' - u'A'));
    }
    kept.Keep(S, r);
    return r;
}

QString ReplaceFirstNoCase(const QString &Text, const QString &What, const QString &With)
{
    const qsizetype at = Text.indexOf(What, 0, Qt::CaseInsensitive);
    return at < 0 ? Text : Text.left(at) + With + Text.mid(at + What.size());
}

QString CommentText(QString Text)
{
    Text.replace(QLatin1String("*/"), QLatin1String("* /")).replace(QLatin1String("/*"), QLatin1String("/ *"));
    return Text.simplified();
}

QString grouped(const QString &S) { return isSimpleText(S) ? S : u'(' + S + u')'; }

QString WholeCondition(const QString &S)
{
    const bool cut = S.contains(QLatin1String("THEN"), Qt::CaseInsensitive) || S.contains(QLatin1String("WHEN"), Qt::CaseInsensitive);
    return cut ? u'(' + S + u')' : S;
}

QString IntervalLiteral(const QString &Text, char *Kind)
{
    // INTERVAL 'text' FIELD [(leading [, fraction])] [TO FIELD [(fraction)]]
    static const QRegularExpression form(
        QStringLiteral("^\\s*INTERVAL\\s*('(?:[^']|'')*')\\s*(YEAR|MONTH|DAY|HOUR|MINUTE|SECOND)\\s*(?:\\(\\s*\\d+\\s*(?:,\\s*(\\d+)\\s*)?\\))?"
                       "\\s*(?:TO\\s+(YEAR|MONTH|DAY|HOUR|MINUTE|SECOND)\\s*(?:\\(\\s*(\\d+)\\s*\\))?)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(Text);
    if (Kind)
        *Kind = 0;
    if (!m.hasMatch())
        return Text;
    const QString lead = m.captured(2).toUpper(), trail = m.captured(4).toUpper();
    if (Kind)
        *Kind = lead == QLatin1String("YEAR") || lead == QLatin1String("MONTH") ? 'Y' : 'S';
    // a leading SECOND's second number, a trailing SECOND's only one: the digits of its fraction
    QString r = QStringLiteral("INTERVAL ") + m.captured(1) + u' ' + lead;
    if (!m.captured(3).isEmpty())
        r += u'(' + m.captured(3) + u')';
    if (!trail.isEmpty()) {
        r += QStringLiteral(" TO ") + trail;
        if (!m.captured(5).isEmpty())
            r += u'(' + m.captured(5) + u')';
    }
    return r;
}

namespace {

// The words that PostgreSQL 15 takes as no plain name, from its documentation's appendix of SQL key
// words: the reserved ones, the ones reserved but allowed as a function's or a type's name (no
// column's, variable's or parameter's), and the non-reserved ones that cannot be a function's or a
// type's name (nor a parameter's); and the words PL/pgSQL reserves, which no variable can be named.
// Oracle reserves some of them too, and its parser takes those as no name; the others (a credit
// limit column, a left margin variable) are names there.
bool reservedInPostgreSQL(QStringView Word)
{
    static const QSet<QString> words = [] {
        QSet<QString> w;
        for (const char *list : {
                 // reserved
                 "all analyse analyze and any array as asc asymmetric both case cast check collate column constraint create "
                 "current_catalog current_date current_role current_time current_timestamp current_user default deferrable desc "
                 "distinct do else end except false fetch for foreign from grant group having in initially intersect into "
                 "lateral leading limit localtime localtimestamp not null offset on only or order placing primary references "
                 "returning select session_user some symmetric table then to trailing true union unique user using variadic "
                 "when where window with",
                 // reserved, can be a function or a type
                 "authorization binary collation concurrently cross current_schema freeze full ilike inner is isnull join left "
                 "like natural notnull outer overlaps right similar tablesample verbose",
                 // non-reserved, cannot be a function or a type
                 "between bigint bit boolean char character coalesce dec decimal exists extract float greatest grouping inout int "
                 "integer interval least national nchar none normalize nullif numeric out overlay position precision real row "
                 "setof smallint substring time timestamp treat trim values varchar xmlattributes xmlconcat xmlelement xmlexists "
                 "xmlforest xmlnamespaces xmlparse xmlpi xmlroot xmlserialize xmltable",
                 // PL/pgSQL's own
                 "begin by declare execute foreach if loop strict while"})
            for (const QString &k : QString::fromLatin1(list).split(u' '))
                w.insert(k);
        return w;
    }();
    if (Word.size() < 2 || Word.size() > 17)
        return false;
    // lowered where it stands, in no string of its own: nearly every name the converter writes is asked about
    char16_t lower[17];
    for (qsizetype i = 0; i < Word.size(); ++i) {
        const char16_t u = Word[i].unicode();
        if (u >= u'A' && u <= u'Z')
            lower[i] = char16_t(u + (u'a' - u'A'));
        else if ((u >= u'a' && u <= u'z') || u == u'_')
            lower[i] = u;
        else
            return false;
    }
    return words.contains(QString::fromRawData(reinterpret_cast<const QChar *>(lower), Word.size()));
}

// A name of Oracle's holding # or $ (v#1, a#, x$y): PostgreSQL takes # in no name written without
// quotes; $ it takes, and such names are quoted alike wherever they are written.
bool oracleSignInName(QStringView Part)
{
    // looked at a character at a time: a name is short, and nearly every one is asked about
    return !Part.startsWith(u'"') && std::any_of(Part.begin(), Part.end(), [](QChar c) { return c == u'#' || c == u'$'; });
}

}  // namespace

QString QuotedName(const QString &Name)
{
    // the values Oracle gives these words are PostgreSQL's too (USER, CURRENT_DATE ...): no names
    // (PostgreSQL's others, CURRENT_ROLE, LOCALTIME ..., are names in Oracle)
    static const QSet<QString> values = {QStringLiteral("USER"), QStringLiteral("CURRENT_DATE"), QStringLiteral("CURRENT_TIMESTAMP"),
                                         QStringLiteral("LOCALTIMESTAMP")};
    // their first letters, read once: a walk over the set costs more than the rest of a name's look
    static const QString firsts = [] {
        QString f;
        for (const QString &v : values)
            if (!f.contains(v.front()))
                f += v.front();
        return f;
    }();
    if (Name.isEmpty() || !Name.front().isLetter())
        return Name;
    // upper-cased only when it may be one of them: most names begin with a letter of ASCII none of
    // them begins with
    const QChar first = Name.front().toUpper();
    if ((first.unicode() >= 0x80 || firsts.contains(first)) && values.contains(ToUpper(Name)))
        return Name;
    // made only for a name with a part to quote, as few are: Name up to kept is in it
    QString quoted;
    qsizetype from = 0, kept = 0;
    bool changed = false;
    while (from <= Name.size()) {
        qsizetype dot = Name.indexOf(u'.', from);
        if (dot < 0)
            dot = Name.size();
        const QStringView part = QStringView(Name).mid(from, dot - from);
        if (reservedInPostgreSQL(part) || oracleSignInName(part)) {
            quoted += QStringView(Name).mid(kept, from - kept);
            quoted += u'"' + part.toString().toLower() + u'"';
            kept = dot;
            changed = true;
        }
        from = dot + 1;
    }
    if (!changed)
        return Name;
    quoted += QStringView(Name).sliced(kept);
    return quoted;
}

QString LocalName(const QString &Name)
{
    const qsizetype dot = Name.indexOf(u'.');
    const QString head = dot < 0 ? Name : Name.left(dot), upper = ToUpper(head);
    if (upper == QLatin1String("VLE_RESULT") || upper == QLatin1String("FAKEPARAM"))
        return head + u'_' + (dot < 0 ? QString() : QuotedName(Name.mid(dot)));
    return QuotedName(Name);
}

QString CursorName(const QString &Name)
{
    static const QSet<QString> directions = {QStringLiteral("NEXT"),     QStringLiteral("PRIOR"),    QStringLiteral("FIRST"),
                                             QStringLiteral("LAST"),     QStringLiteral("ABSOLUTE"), QStringLiteral("RELATIVE"),
                                             QStringLiteral("FORWARD"),  QStringLiteral("BACKWARD")};
    if (directions.contains(ToUpper(Name)))
        return u'"' + Name.toLower() + u'"';
    return LocalName(Name);
}

namespace {

bool wordChar(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$' || c == u'#'; }
bool letter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; }

// The tokens of a dynamic statement's text, as the runtime's vle_binds reads them: literals, quoted
// names, comments, "::" and ":=", placeholders, words, runs of white space, single characters.
template <class F>
void dynamicTokens(const QString &Text, F Token)
{
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n;) {
        qsizetype j = i + 1;
        const QChar c = Text[i];
        // a literal, a quoted name or a comment not closed is no token of its own: its first character is
        const auto closedAt = [&](qsizetype End) { return End < 0 ? i + 1 : End; };
        if (c == u'\'') {
            while (j < n && !(Text[j] == u'\'' && !(j + 1 < n && Text[j + 1] == u'\'')))
                j += Text[j] == u'\'' ? 2 : 1;
            j = closedAt(j < n ? j + 1 : -1);
        } else if (c == u'"') {
            const qsizetype close = Text.indexOf(u'"', j);
            j = closedAt(close < 0 ? -1 : close + 1);
        } else if (c == u'-' && j < n && Text[j] == u'-') {
            while (j < n && Text[j] != u'\n')
                ++j;
        } else if (c == u'/' && j < n && Text[j] == u'*') {
            const qsizetype close = Text.indexOf(QLatin1String("*/"), j + 1);
            j = closedAt(close < 0 ? -1 : close + 2);
        } else if (c == u':' && j < n && (Text[j] == u':' || Text[j] == u'=')) {
            ++j;
        } else if ((c == u':' && j < n && wordChar(Text[j])) || letter(c)) {
            while (j < n && wordChar(Text[j]))
                ++j;
        } else if (c.isSpace()) {
            while (j < n && Text[j].isSpace())
                ++j;
        }
        Token(QStringView(Text).mid(i, j - i));
        i = j;
    }
}

bool isPlaceholder(QStringView T) { return T.size() > 1 && T[0] == u':' && wordChar(T[1]); }

}  // namespace

bool IsDynamicBlock(const QString &Text)
{
    qsizetype start = 0;
    while (start < Text.size() && Text[start].isSpace())
        ++start;
    qsizetype end = start;
    while (end < Text.size() && letter(Text[end]))
        ++end;
    const QString first = Text.mid(start, end - start).toUpper();
    return first == QLatin1String("BEGIN") || first == QLatin1String("DECLARE");
}

bool DynamicBinds(const QString &Text, QString &Result, int &Returning)
{
    Result.clear();
    Returning = 0;
    if (IsDynamicBlock(Text)) {
        Result = QStringLiteral("dynamic PL/SQL block");
        return false;
    }
    int binds = 0;
    bool afterReturning = false, inTargets = false, refused = false;
    dynamicTokens(Text, [&](QStringView t) {
        if (refused)
            return;
        if (inTargets) {
            if (isPlaceholder(t))
                ++Returning;
            else if (!(t.trimmed().isEmpty() || t == QLatin1String(",")))
                refused = true;
        } else if (isPlaceholder(t)) {
            Result += u'$' + QString::number(++binds);
        } else if (afterReturning && t.compare(QLatin1String("INTO"), Qt::CaseInsensitive) == 0) {
            inTargets = true;
            while (!Result.isEmpty() && Result.back().isSpace())
                Result.chop(1);
        } else if (t.compare(QLatin1String("RETURNING"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("RETURN"), Qt::CaseInsensitive) == 0) {
            afterReturning = true;
            Result += QStringLiteral("RETURNING");   // Oracle's RETURN says the same
        } else {
            Result += t;
        }
    });
    if (refused)
        Result = QStringLiteral("RETURNING INTO of other than placeholders in dynamic SQL");
    return !refused;
}

QStringList BlockPlaceholders(const QString &Text)
{
    QStringList names;
    dynamicTokens(Text, [&](QStringView t) {
        if (isPlaceholder(t) && !names.contains(t.mid(1).toString().toUpper()))
            names << t.mid(1).toString().toUpper();
    });
    return names;
}

bool IsInteger(const QString &Text)
{
    bool ok = false;
    Text.trimmed().toInt(&ok);
    return ok;
}

}  // namespace oratopg

// ---- types -----------------------------------------------------------------------------------------

// What the converter can tell of an expression's type: 'D' a date, 'N' a number, 'S' a text, 'I' an
// interval, 0 when it cannot tell (a column, a field of a record).
char TOracleToPostGre::ExpressionType(const IXMLNode &Expr)
{
    // what tells a variable from a column of a name (ColumnMayTake) is the state the walk is in too
    const int state = int(inGetInfoVarGlobale) | int(FInDynamicSql) << 1 | int(FInPackageCursor) << 2 | int(MarkPlace()) << 3;
    if (state != FExpressionTypesState) {
        ++FExpressionTypesStatement;
        FExpressionTypesState = state;
    }
    if (const auto known = FExpressionTypes.constFind(Expr); known != FExpressionTypes.constEnd() && known->first == FExpressionTypesStatement)
        return known->second;
    const char type = ExpressionTypeOf(Expr);
    FExpressionTypes.insert(Expr, {FExpressionTypesStatement, type});
    return type;
}

char TOracleToPostGre::ExpressionTypeOf(const IXMLNode &Expr)
{
    const QString k = Expr.Attribute("expr_type");
    if (eq(k, "simple_constant_t")) {
        const QString v = KidText(Kid(Expr, "constant_expr"), "literal", "value").toUpper();
        if (v.startsWith(u'\'') || v.startsWith(QLatin1String("Q'")) || v.startsWith(QLatin1String("N'")))
            return 'S';
        if (v.startsWith(QLatin1String("DATE")) || v.startsWith(QLatin1String("TIMESTAMP")))
            return 'D';
        if (v.startsWith(QLatin1String("INTERVAL")))
            return 'I';
        if (!v.isEmpty() && (v[0].isDigit() || v[0] == u'.'))
            return 'N';
        return 0;
    }
    if (eq(k, "simple_object_name_t")) {
        const QString name = KidText(Kid(Expr, "column_referenced_expr", "objectName"), "full_name");
        const char t = NameType(name);
        // a package variable that a column of the statement's tables may take is either's
        QString type, package;
        return t && LocalType(name).isEmpty() && ResolveVariableType(name, type, package) && ColumnMayTake(Expr, name) ? 0 : t;
    }
    if (eq(k, "function_t"))
        return CallType(Kid(Expr, "functionCall_expr", "functionCall"));
    if (eq(k, "parenthesis_t"))
        return ExpressionType(Kid(Expr, "parenthesis_expr", "first_expr"));
    if (eq(k, "concatenate_t"))
        return 'S';
    if (eq(k, "unary_minus_t") || eq(k, "unary_plus_t"))
        return ExpressionType(Kid(Expr, "unary_expr", "first_expr")) == 'I' ? 'I' : 'N';
    if (eq(k, "arithmetic_modulo_t"))
        return 'N';
    if (eq(k, "arithmetic_times_t") || eq(k, "arithmetic_divide_t")) {
        // an interval multiplied or divided by a number is an interval
        IXMLNode innermost;
        const QList<IXMLNode> links = chainLinks(
            Expr, [](const QString &t) { return eq(t, "arithmetic_times_t") || eq(t, "arithmetic_divide_t"); }, innermost);
        if (ExpressionType(innermost) == 'I')
            return 'I';
        for (const IXMLNode &l : links)
            if (ExpressionType(Kid(l, "binary_expr", "second_expr")) == 'I')
                return 'I';
        return 'N';
    }
    if (eq(k, "arithmetic_plus_t") || eq(k, "arithmetic_minus_t")) {
        IXMLNode innermost;
        const QList<IXMLNode> sums = chainLinks(
            Expr, [](const QString &t) { return eq(t, "arithmetic_plus_t") || eq(t, "arithmetic_minus_t"); }, innermost);
        char l = ExpressionType(innermost);
        for (qsizetype i = sums.size() - 1; i >= 0; --i) {
            const bool minus = sums[i].AttributeIs("expr_type", "arithmetic_minus_t");
            const IXMLNode right = Kid(sums[i], "binary_expr", "second_expr");
            const char r = ExpressionType(right);
            // a difference with a TIMESTAMP is an interval, as GetInfoDinLant writes it
            l = minus && l == 'D' && r == 'D' && (TimestampOperand(i == sums.size() - 1 ? innermost : sums[i + 1]) || TimestampOperand(right))
                    ? 'I'
                    : sumType(minus, l, r);
        }
        return l;
    }
    if (eq(k, "case_t")) {
        const IXMLNode c = Kid(Expr, "case_expr");
        for (IXMLNode w = Kid(c, "when_then_clause"); !w.IsNull(); w = w.NextSibling())
            if (w.NameIs("when_then_clause"))
                if (const char t = ExpressionType(Kid(w, "result_expression")))
                    return t;
        return ExpressionType(Kid(c, "else_expression"));
    }
    return 0;
}

// A method of a collection of the unit (v.COUNT, v.FIRST ...): a count, or a subscript of it; 0 for
// any other name.
char TOracleToPostGre::MethodType(const QString &Name) const
{
    const qsizetype dot = Name.lastIndexOf(u'.');
    const TCollection *c = dot > 0 ? CollectionOf(Name.left(dot)) : nullptr;
    if (!c)
        return 0;
    const QString m = ToUpper(Name.mid(dot + 1));
    if (m == QLatin1String("COUNT") || m == QLatin1String("LIMIT"))
        return 'N';
    if (m == QLatin1String("FIRST") || m == QLatin1String("LAST") || m == QLatin1String("NEXT") || m == QLatin1String("PRIOR"))
        return c->Kind == QLatin1String("INDEX BY TEXT") ? 'S' : 'N';
    return 0;
}

char TOracleToPostGre::NameType(const QString &Name)
{
    const QString u = ToUpper(Name);
    if (u == QLatin1String("SYSDATE") || u == QLatin1String("SYSTIMESTAMP") || u == QLatin1String("CURRENT_DATE") ||
        u == QLatin1String("CURRENT_TIMESTAMP"))
        return 'D';
    if (u == QLatin1String("ROWNUM") || u == QLatin1String("LEVEL") || u.endsWith(QLatin1String("%ROWCOUNT")) || u == QLatin1String("SQLCODE"))
        return 'N';
    if (u == QLatin1String("SQLERRM"))
        return 'S';
    QString type = LocalType(Name);
    if (type.isEmpty()) {
        QString pkg;
        if (!ResolveVariableType(Name, type, pkg)) {
            // a field of a record variable, as its record type declares it
            const qsizetype dot = Name.indexOf(u'.');
            if (dot <= 0 || LocalType(Name.left(dot)).isEmpty()) {
                if (const char t = dot > 0 ? MethodType(Name) : 0)
                    return t;
                // a function of the unit called without arguments, of the type it returns (a
                // name of one that needs arguments is a column's)
                const TRutina *r = CalledRoutine(Name, IXMLNode());
                return r && r->Function && r->CalledBare() ? TypeClass(SubtypeBase(r->ReturnType)) : 0;
            }
            const QString anchored = Name + QStringLiteral("%TYPE"), field = FieldAnchor(anchored);
            return field == anchored ? MethodType(Name) : TypeClass(SubtypeBase(field));
        }
    }
    return TypeClass(type);
}

namespace {

// An expression of a kind whose type, when the converter cannot tell it, the server gives: a column,
// a field, a call, a parenthesis.
bool serverTypedKind(const QString &Kind)
{
    return eq(Kind, "simple_object_name_t") || eq(Kind, "field_selection_t") || eq(Kind, "function_t") || eq(Kind, "parenthesis_t");
}

// 'D', 'N', 'S' or 0 for an Oracle type's text.
char typeClassOf(QString type)
{
    type = ToUpper(type);
    if (type.contains(u'%'))
        return 0;   // a column's type (t.c%TYPE), a row: the server knows it
    if (type.startsWith(QLatin1String("DATE")) || type.startsWith(QLatin1String("TIMESTAMP")))
        return 'D';
    if (type.startsWith(QLatin1String("INTERVAL")))
        return 'I';
    bool scale;
    if (IsNumericType(type, scale) || type.startsWith(QLatin1String("BINARY_")) || type.startsWith(QLatin1String("FLOAT")))
        return 'N';
    if (type.contains(QLatin1String("CHAR")) || type.startsWith(QLatin1String("CLOB")) || type.startsWith(QLatin1String("LONG")))
        return 'S';
    return 0;
}

}  // namespace

char TOracleToPostGre::TypeClass(QString type)
{
    // a variable's type is asked about each time the variable is read: the answers are kept, as
    // ToUpper keeps its own
    thread_local TKeptAnswers<char, 64> kept;
    if (const char *c = kept.Find(type))
        return *c;
    const char c = typeClassOf(type);
    kept.Keep(type, c);
    return c;
}

char TOracleToPostGre::CallType(const IXMLNode &Call)
{
    const QString name = KidText(Kid(Call, "functionName"), "full_name");
    const QString u = name.toUpper();
    static const QSet<QString> dates = {QStringLiteral("TO_DATE"), QStringLiteral("ADD_MONTHS"), QStringLiteral("LAST_DAY"),
                                        QStringLiteral("NEXT_DAY"), QStringLiteral("TO_TIMESTAMP"), QStringLiteral("SYSDATE")};
    static const QSet<QString> texts = {
        QStringLiteral("TO_CHAR"), QStringLiteral("SUBSTR"), QStringLiteral("UPPER"), QStringLiteral("LOWER"),
        QStringLiteral("TRIM"), QStringLiteral("LTRIM"), QStringLiteral("RTRIM"), QStringLiteral("LPAD"),
        QStringLiteral("RPAD"), QStringLiteral("REPLACE"), QStringLiteral("INITCAP"), QStringLiteral("CHR"),
        QStringLiteral("CONCAT"), QStringLiteral("TRANSLATE"), QStringLiteral("LISTAGG"), QStringLiteral("REGEXP_REPLACE"),
        QStringLiteral("REGEXP_SUBSTR"), QStringLiteral("SQLERRM")};
    static const QSet<QString> numbers = {
        QStringLiteral("TO_NUMBER"), QStringLiteral("LENGTH"), QStringLiteral("INSTR"), QStringLiteral("MOD"),
        QStringLiteral("ABS"), QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
        QStringLiteral("SIGN"), QStringLiteral("FLOOR"), QStringLiteral("CEIL"), QStringLiteral("BITAND"),
        QStringLiteral("POWER"), QStringLiteral("SQRT"), QStringLiteral("EXTRACT"), QStringLiteral("MONTHS_BETWEEN"),
        QStringLiteral("SQLCODE")};
    if (dates.contains(u))
        return 'D';
    if (u == QLatin1String("NUMTODSINTERVAL") || u == QLatin1String("NUMTOYMINTERVAL"))
        return 'I';
    if (texts.contains(u))
        return 'S';
    if (numbers.contains(u))
        return 'N';
    const IXMLNode args = Kid(Call, "generic_function", "functionArgs");
    const IXMLNode first = Kid(args, "expression");
    if (u == QLatin1String("TRUNC") || u == QLatin1String("ROUND")) {
        // of a date a date, of a number a number; of what the converter cannot tell, either
        const char t = ExpressionType(first);
        return t == 'D' || t == 'N' ? t : 0;
    }
    // Oracle's GREATEST and LEAST are of their first argument's type, which the others are made
    if (u == QLatin1String("GREATEST") || u == QLatin1String("LEAST"))
        return ExpressionType(first);
    // NULLIF is of its first argument's type; so is NVL of one only the server knows, which a text
    // or a date after it is made
    if (u == QLatin1String("NULLIF"))
        return ExpressionType(first);
    if (u == QLatin1String("NVL") || u == QLatin1String("COALESCE") || u == QLatin1String("MAX") || u == QLatin1String("MIN")) {
        const bool serverTyped = (u == QLatin1String("NVL") || u == QLatin1String("COALESCE")) && ExpressionType(first) == 0 &&
                                 serverTypedKind(first.Attribute("expr_type"));
        for (IXMLNode a = first; !a.IsNull(); a = a.NextSibling())
            if (const char t = ExpressionType(a))
                return serverTyped && (t == 'S' || t == 'D') ? 0 : t;
        return 0;
    }
    if (u == QLatin1String("DECODE")) {
        IXMLNode a = first;
        for (int i = 0; i < 2 && !a.IsNull(); ++i)
            a = a.NextSibling();
        return ExpressionType(a);
    }
    if (Call.AttributeIs("type", "cast_t")) {
        const QString t = KidText(Kid(Call, "cast_function"), "datatype", "value").toUpper();
        return t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP")) ? 'D'
               : t.startsWith(QLatin1String("INTERVAL"))                                      ? 'I'
               : t.contains(QLatin1String("CHAR"))                                            ? 'S'
               : t.startsWith(QLatin1String("NUMBER")) || t.startsWith(QLatin1String("INTEGER")) ? 'N'
                                                                                                  : 0;
    }
    if (const TCollection *c = CollectionOf(name))
        return TypeClass(c->Element);   // an element
    if (const char t = MethodType(name))
        return t;
    if (const TRutina *r = CalledRoutine(name, Kid(Call, "generic_function", "functionArgs")); r && r->Function) {
        const QString rt = r->ReturnType.toUpper();
        bool scale;
        return rt.startsWith(QLatin1String("DATE"))       ? 'D'
               : rt.startsWith(QLatin1String("INTERVAL")) ? 'I'
               : IsNumericType(rt, scale)                 ? 'N'
               : rt.contains(QLatin1String("CHAR"))       ? 'S'
                                                          : 0;
    }
    return 0;
}

QString TOracleToPostGre::ImplicitlyAs(char To, const IXMLNode &Expr, const QString &PG, bool Unknown)
{
    const char from = ExpressionType(Expr);
    if (from == To)
        return PG;
    if (Expr.AttributeIs("expr_type", "simple_constant_t")) {
        // PostgreSQL reads a literal text as the type it meets; a number written as a text is Oracle's
        if (To == 'S' && from == 'N')
            return IsInteger(PG) ? literal(PG.trimmed()) : QStringLiteral("vle_text(") + PG + u')';
        // a date as Oracle writes it, in the session's format, an interval as Oracle writes one; a
        // date written as a text is read in it, where PostgreSQL would read the order of its own
        // DateStyle
        if (To == 'S' && (from == 'D' || from == 'I'))
            return QStringLiteral("vle_text(") + PG + u')';
        if (To == 'D' && from == 'S')
            return QStringLiteral("vle_to_date(") + PG + u')';
        // a number written as a text beside an integer is no integer: 2 / '4' is .5; a text that
        // holds no number, or one past NUMBER's range, is refused as the statement runs, as Oracle
        // refuses it
        if (To == 'N' && from == 'S')
            return plainNumber(LiteralText(Expr)) ? PG + QStringLiteral("::numeric") : TextAsNumber(PG);
        return PG;
    }
    return ValueAs(To, from, PG, Unknown);
}

bool TOracleToPostGre::RuntimeTyped(const IXMLNode &Expr, const QString &PG) const
{
    return !Expr.AttributeIs("expr_type", "simple_constant_t") && !FInIndexKeys && !PG.contains(QLatin1String("/* not converted"));
}

QString TOracleToPostGre::ValueAs(char To, char From, const QString &PG, bool Unknown) const
{
    if (To == From)
        return PG;
    // of no type the converter can tell, the runtime's functions, which the value's type chooses: a
    // number or a date as it is, a text read as Oracle reads it (never by PostgreSQL's own input,
    // which reads a date by its DateStyle and takes NaN and Infinity for numbers)
    if (To == 'N' && (From == 'S' || (From == 0 && Unknown)))   // an empty text is NULL, as in Oracle
        return TextAsNumber(PG);
    if (To == 'S' && (From == 'N' || From == 'D' || From == 'I' || (From == 0 && Unknown)))
        return QStringLiteral("vle_text(") + PG + u')';
    if (To == 'D' && From == 'S')   // in the session's date format, as vle_text writes a date
        return QStringLiteral("vle_to_date(") + PG + u')';
    if (To == 'D' && From == 0 && Unknown)
        return QStringLiteral("vle_date(") + PG + u')';
    return PG;
}

// A text compared with a number or a date is compared as one; with a column, a record's field or a
// call whose type the converter cannot tell (whatever its name says), as the runtime's vle_as reads
// it for that type, which chooses when the statement is planned (inlined, the column is left alone:
// its index serves; a literal too, which PostgreSQL would read by its own rules, a date by its
// DateStyle). An operand of no known type compared with a number goes through vle_number, which is
// the operand itself unless its type is a text.
QString TOracleToPostGre::ComparedAs(const IXMLNode &Expr, const IXMLNode &Other, const QString &PG, const QString &OtherPG)
{
    if (Expr.IsNull() || Other.IsNull())
        return PG;
    const char own = ExpressionType(Expr), other = ExpressionType(Other);
    if (own == 'S' && (other == 'N' || other == 'D'))
        return ImplicitlyAs(other, Expr, PG);
    if (own == 'S' && ServerTyped(Other, OtherPG))
        return QStringLiteral("vle_as(") + PG + QStringLiteral(", ") + OtherPG + u')';
    if (own == 0 && other == 'N' && !Expr.AttributeIs("expr_type", "simple_constant_t") && !PG.contains(QLatin1String("/* not converted")))
        return TextAsNumber(PG);
    return PG;
}

bool TOracleToPostGre::ServerTyped(const IXMLNode &Expr, const QString &PG)
{
    return ExpressionType(Expr) == 0 && !PG.isEmpty() && serverTypedKind(Expr.Attribute("expr_type")) && !PG.contains(QLatin1String("/* not converted"));
}

QList<IXMLNode> oratopg::RowValues(const IXMLNode &Expr)
{
    const IXMLNode row = Expr.AttributeIs("expr_type", "parenthesis_t") ? Kid(Expr, "parenthesis_expr", "first_expr") : Expr;
    QList<IXMLNode> values;
    if (row.AttributeIs("expr_type", "list_t"))
        for (IXMLNode v = FirstChild(Kid(row, "list_expr", "expression_list")); !v.IsNull(); v = v.NextSibling())
            values << v;
    return values;
}

// As = compares two values, a text with a date as a date, with a number as a number, with a value of
// a type only the server knows as that type. Against several values the operand is written once: it
// is read as a number when it is none and the first value is one, as a date when it is a text and a
// value is a date; the values as the operand's type reads them.
TOracleToPostGre::TCompared TOracleToPostGre::ComparedWithEach(const IXMLNode &Operand, const QList<IXMLNode> &Values)
{
    TCompared r;
    const QList<IXMLNode> row = RowValues(Operand);
    QList<QList<IXMLNode>> rows;
    for (const IXMLNode &v : Values)
        rows << RowValues(v);
    const bool rowsAlike = !row.isEmpty() && !Values.isEmpty() &&
                           std::all_of(rows.cbegin(), rows.cend(), [&](const QList<IXMLNode> &v) { return v.size() == row.size(); });
    if (rowsAlike) {
        const TStringResult open{QStringLiteral("("), QStringLiteral("(")};
        r.Operand = open;
        r.Values = QList<TStringResult>(Values.size(), open);
        for (qsizetype p = 0; p < row.size(); ++p) {
            QList<IXMLNode> at;
            for (const QList<IXMLNode> &v : std::as_const(rows))
                at << v[p];
            const TCompared c = ComparedWithEach(row[p], at);
            const QString separator = p > 0 ? QStringLiteral(", ") : QString();
            r.Operand += separator;
            r.Operand += c.Operand;
            for (qsizetype i = 0; i < Values.size(); ++i) {
                r.Values[i] += separator;
                r.Values[i] += c.Values[i];
            }
        }
        r.Operand += QStringLiteral(")");
        for (TStringResult &v : r.Values)
            v += QStringLiteral(")");
        return r;
    }
    const char own = ExpressionType(Operand);
    const bool dates = std::any_of(Values.cbegin(), Values.cend(), [&](const IXMLNode &v) { return ExpressionType(v) == 'D'; });
    const char as = Values.size() > 1 && own != 'N' && ExpressionType(Values[0]) == 'N' ? 'N' : Values.size() > 1 && own == 'S' && dates ? 'D' : 0;
    const char saved = FDateContext;
    FDateContext = dates ? 'D' : 0;
    r.Operand = GetInfoDinExpresie(Operand, false);
    FDateContext = own == 'D' ? 'D' : 0;
    for (const IXMLNode &v : Values)
        r.Values << GetInfoDinExpresie(v, false);
    FDateContext = saved;
    const QString operand = r.Operand.PG;
    if (Values.size() == 1)
        r.Operand.PG = ComparedAs(Operand, Values[0], operand, r.Values[0].PG);
    else if (as == 'N')
        r.Operand.PG = ComparedAs(Operand, Values[0], operand, QString());
    else if (as == 'D')
        r.Operand.PG = ImplicitlyAs('D', Operand, operand);
    for (qsizetype i = 0; i < Values.size(); ++i)
        r.Values[i].PG = !as ? ComparedAs(Values[i], Operand, r.Values[i].PG, operand)
                         : ExpressionType(Values[i]) == 'S' ? ImplicitlyAs(as, Values[i], r.Values[i].PG)
                                                             : r.Values[i].PG;
    return r;
}

// A simple CASE compares its input with each WHEN value as = does.
TOracleToPostGre::TCompared TOracleToPostGre::ComparedWhenValues(const IXMLNode &Case, const IXMLNode &Input, QList<IXMLNode> &Values)
{
    for (IXMLNode k = FirstChild(Case); !k.IsNull(); k = k.NextSibling())
        if (const IXMLNode s = Kid(k, "search_expression"); k.NameIs("when_then_clause") && !s.IsNull())
            Values << s;
    return ComparedWithEach(Input, Values);
}

QString TOracleToPostGre::CharLength(const IXMLNode &Expr) const
{
    const QString name = nameOf(Expr);
    const QString type = name.isEmpty() ? QString() : SizedType(SubtypeBase(LocalType(name)));
    return type.startsWith(QLatin1String("char(")) ? type.mid(5).chopped(1) : QString();
}

QString TOracleToPostGre::AssignedValue(const QString &OraType, const IXMLNode &Value, const QString &PG)
{
    const char to = OraType.isEmpty() ? 0 : TypeClass(SubtypeBase(OraType));
    // a ROWID's text is Oracle's own, which PostgreSQL's row address does not have
    if (const QString rowid = to == 'S' ? RowidAsText(Value) : !to ? TextAsRowid(OraType, Value, PG) : QString(); !rowid.isEmpty())
        return rowid;
    if (!to)
        return PG;
    // a variable takes whatever it is given as Oracle converts it: of a value of no type the converter
    // can tell (a column, a field, a call), the runtime's function that its type chooses (vle_text is
    // the text itself for a text, vle_plsql_number the number itself for a number)
    return ImplicitlyAs(to, Value, PG, RuntimeTyped(Value, PG));
}

QString TOracleToPostGre::TargetType(const IXMLNode &Target)
{
    if (Target.AttributeIs("expr_type", "function_t")) {   // an element of a collection
        const TCollection *c = CollectionOf(KidText(Kid(Kid(Target, "functionCall_expr", "functionCall"), "functionName"), "full_name"));
        return c ? c->Element : QString();
    }
    const QString name = nameOf(Target);
    if (name.isEmpty())
        return {};
    if (const QString local = LocalType(name); !local.isEmpty())
        return local;
    QString type, package;
    if (ResolveVariableType(name, type, package))
        return type;
    // a field of a record variable: as its record type declares it, or its table's column
    const qsizetype dot = name.indexOf(u'.');
    if (dot <= 0 || name.indexOf(u'.', dot + 1) >= 0 || LocalType(name.left(dot)).isEmpty())
        return {};
    const QString anchored = name + QStringLiteral("%TYPE");
    const QString field = FieldAnchor(anchored);
    return field == anchored ? QString() : field;
}

QString TOracleToPostGre::GivenValue(const QString &OraType, const IXMLNode &Target, const IXMLNode &Value, const QString &PG)
{
    const bool null = Value.AttributeIs("expr_type", "simple_constant_t") && ToUpper(PG.trimmed()) == QLatin1String("NULL");
    if (TypeClass(SubtypeBase(OraType)) || !ColumnType(OraType) || null)
        return AssignedValue(OraType, Value, PG);
    const QString target = nameOf(Target);
    return target.isEmpty() ? PG : QStringLiteral("vle_plsql_as(") + PG + QStringLiteral(", ") + LocalName(target) + u')';
}

// An expression of no type the converter can tell that reads like a date: a name that says DATA or
// DATE (the suite names its dates so), or TRUNC or ROUND of one. Arithmetic on it is left to the
// runtime, whose functions take a date or a number.
bool TOracleToPostGre::MaybeDate(const IXMLNode &Expr)
{
    if (ExpressionType(Expr) != 0)
        return false;
    const QString k = Expr.Attribute("expr_type");
    auto datelike = [](const QString &Name) {
        const QString last = Name.mid(Name.lastIndexOf(u'.') + 1).toUpper();
        return last.contains(QLatin1String("DATA")) || last.contains(QLatin1String("DATE"));
    };
    if (eq(k, "simple_object_name_t"))
        return datelike(nameOf(Expr));
    if (eq(k, "field_selection_t"))
        return datelike(KidText(Kid(Expr, "field_selection_expr", "field_name"), "full_name"));
    if (eq(k, "parenthesis_t"))
        return MaybeDate(Kid(Expr, "parenthesis_expr", "first_expr"));
    if (eq(k, "function_t")) {
        const IXMLNode call = Kid(Expr, "functionCall_expr", "functionCall");
        const QString u = KidText(Kid(call, "functionName"), "full_name").toUpper();
        if (u == QLatin1String("TRUNC") || u == QLatin1String("ROUND") || u == QLatin1String("NVL") || u == QLatin1String("COALESCE"))
            return MaybeDate(Kid(call, "generic_function", "functionArgs", "expression"));
    }
    return false;
}

bool TOracleToPostGre::TimestampOperand(const IXMLNode &Expr)
{
    const QString k = Expr.Attribute("expr_type");
    if (eq(k, "parenthesis_t"))
        return TimestampOperand(Kid(Expr, "parenthesis_expr", "first_expr"));
    if (eq(k, "simple_constant_t"))
        return KidText(Kid(Expr, "constant_expr"), "literal", "value").trimmed().startsWith(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive);
    if (eq(k, "simple_object_name_t")) {
        const QString name = nameOf(Expr);
        const QString u = ToUpper(name);
        if (u == QLatin1String("SYSTIMESTAMP") || u == QLatin1String("CURRENT_TIMESTAMP") || u == QLatin1String("LOCALTIMESTAMP"))
            return true;
        QString type = LocalType(name), package;
        if (type.isEmpty() && !ResolveVariableType(name, type, package))
            return false;
        return ToUpper(SubtypeBase(type)).trimmed().startsWith(QLatin1String("TIMESTAMP"));
    }
    if (!eq(k, "function_t"))
        return false;
    const IXMLNode call = Kid(Expr, "functionCall_expr", "functionCall");
    if (call.AttributeIs("type", "cast_t"))
        return KidText(Kid(call, "cast_function"), "datatype", "value").trimmed().startsWith(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive);
    const QString name = KidText(Kid(call, "functionName"), "full_name");
    const QString u = ToUpper(name);
    if (u.startsWith(QLatin1String("TO_TIMESTAMP")) || u == QLatin1String("SYSTIMESTAMP") || u == QLatin1String("LOCALTIMESTAMP"))
        return true;
    const TRutina *r = CalledRoutine(name, Kid(call, "generic_function", "functionArgs"));
    return r && r->Function && ToUpper(r->ReturnType).trimmed().startsWith(QLatin1String("TIMESTAMP"));
}

namespace {

char intervalTypeKind(const QString &OraType)
{
    const QString t = ToUpper(OraType).trimmed();
    return !t.startsWith(QLatin1String("INTERVAL")) ? 0 : t.contains(QLatin1String("YEAR")) || t.contains(QLatin1String("MONTH")) ? 'Y' : 'S';
}

}  // namespace

char TOracleToPostGre::IntervalKind(const IXMLNode &Expr)
{
    // down a chain of links to the operand that is the interval, in a loop: a chain is as deep as it
    // is long
    IXMLNode e = Expr;
    while (!e.IsNull()) {
        const QString k = e.Attribute("expr_type");
        if (eq(k, "simple_constant_t")) {
            char kind = 0;
            IntervalLiteral(KidText(Kid(e, "constant_expr"), "literal", "value"), &kind);
            return kind;
        }
        if (eq(k, "simple_object_name_t")) {
            const QString name = nameOf(e);
            QString type = LocalType(name), package;
            if (type.isEmpty() && !ResolveVariableType(name, type, package))
                return 0;
            return intervalTypeKind(SubtypeBase(type));
        }
        if (eq(k, "parenthesis_t")) {
            e = Kid(e, "parenthesis_expr", "first_expr");
        } else if (eq(k, "unary_minus_t") || eq(k, "unary_plus_t")) {
            e = Kid(e, "unary_expr", "first_expr");
        } else if (eq(k, "arithmetic_plus_t") || eq(k, "arithmetic_minus_t") || eq(k, "arithmetic_times_t") || eq(k, "arithmetic_divide_t")) {
            const IXMLNode b = Kid(e, "binary_expr"), first = Kid(b, "first_expr");
            // a difference of dates (TIMESTAMPs) is one of days to seconds
            if (eq(k, "arithmetic_minus_t") && ExpressionType(first) == 'D')
                return 'S';
            e = ExpressionType(first) == 'I' ? first : Kid(b, "second_expr");
        } else if (eq(k, "function_t")) {
            const IXMLNode call = Kid(e, "functionCall_expr", "functionCall");
            if (call.AttributeIs("type", "cast_t"))
                return intervalTypeKind(KidText(Kid(call, "cast_function"), "datatype", "value"));
            const QString name = KidText(Kid(call, "functionName"), "full_name");
            const QString u = ToUpper(name);
            if (u == QLatin1String("NUMTOYMINTERVAL"))
                return 'Y';
            if (u == QLatin1String("NUMTODSINTERVAL"))
                return 'S';
            if (u == QLatin1String("NVL") || u == QLatin1String("COALESCE") || u == QLatin1String("GREATEST") || u == QLatin1String("LEAST") ||
                u == QLatin1String("NULLIF")) {
                for (IXMLNode a = Kid(call, "generic_function", "functionArgs", "expression"); !a.IsNull(); a = a.NextSibling())
                    if (ExpressionType(a) == 'I')
                        return IntervalKind(a);
                return 0;
            }
            const TRutina *r = CalledRoutine(name, Kid(call, "generic_function", "functionArgs"));
            return r && r->Function ? intervalTypeKind(r->ReturnType) : 0;
        } else {
            return 0;
        }
    }
    return 0;
}

// ---- the dispatcher --------------------------------------------------------------------------------

TStringResult TOracleToPostGre::GetExpresie(const IXMLNode &aNode) { return GetInfoDinExpresie(aNode, false); }

TStringResult TOracleToPostGre::GetInfoDinExpresie(const IXMLNode &aNode, bool isUpdateSet)
{
    const QString k = aNode.Attribute("expr_type");
    if (k.isEmpty())
        return {};
    if (eq(k, "ref_arrow_t"))
        return GetInfoDinExpresieRefArrow(aNode);
    if (eq(k, "null_t"))
        return GetInfoDinExpresieNull(aNode);
    if (eq(k, "exists_t"))
        return GetInfoDinExpresieExists(aNode);
    if (eq(k, "between_t"))
        return GetInfoDinExpresieBetween(aNode);
    if (eq(k, "simple_source_token_t"))
        return GetInfoDinExpresieSimpleToken(aNode);
    if (eq(k, "pattern_matching_t"))
        return GetInfoDinExpresieLike(aNode);
    if (eq(k, "concatenate_t"))
        return GetInfoDinExpresieConcatenare(aNode);
    if (eq(k, "list_t"))
        return GetInfoDinExpresie_Lista(aNode, isUpdateSet);
    if (eq(k, "in_t"))
        return GetInfoDinExpresie_IN(aNode);
    if (eq(k, "assignment_t"))
        return GetInfoDinAssignment(aNode, isUpdateSet);
    if (k.startsWith(QLatin1String("logical")))
        return GetInfoDinExpresieLogica(aNode);
    if (eq(k, "simple_object_name_t")) {
        QString objType;
        return GetInfoColoanaSimpla(aNode, objType, isUpdateSet);
    }
    if (eq(k, "simple_comparison_t"))
        return GetComparareSimpla(aNode);
    if (eq(k, "simple_constant_t"))
        return GetInfoConstantaSimpla(aNode);
    if (eq(k, "function_t"))
        return GetInfoDinFunctie(aNode);
    if (eq(k, "case_t"))
        return GetInfoDinCase(aNode);
    if (eq(k, "arithmetic_minus_t") || eq(k, "arithmetic_plus_t") || eq(k, "arithmetic_times_t") || eq(k, "arithmetic_divide_t") ||
        eq(k, "arithmetic_modulo_t"))
        return GetInfoDinArithmeticOp(aNode);
    if (eq(k, "unary_minus_t"))
        return GetInfoDinUnaryExpr(aNode, QStringLiteral("-"));
    if (eq(k, "unary_plus_t"))
        return GetInfoDinUnaryExpr(aNode, QStringLiteral("+"));
    if (eq(k, "unary_prior_t"))
        return GetInfoDinUnaryExpr(aNode, QStringLiteral("prior"));
    if (eq(k, "subquery_t")) {
        const IXMLNode s = Kid(aNode, "subquery_expr");
        return s.IsNull() ? TStringResult() : AnalizaSelect(s);
    }
    if (eq(k, "parenthesis_t"))
        return GetExpresieIntreparanteze(aNode, isUpdateSet);
    if (eq(k, "unknown_t"))
        return GetUnknownExpression(aNode);
    if (eq(k, "field_selection_t"))
        return GetFieldSelection(aNode);
    if (eq(k, "unary_connect_by_root_t")) {
        TStringResult r{QStringLiteral("CONNECT_BY_ROOT ") + GetExpresie(Kid(aNode, "unary_expr", "first_expr")).Ora, {}};
        r.PG = FHier && FHier->Part == THierarchy::Outer ? HierarchyRoot(Kid(aNode, "unary_expr", "first_expr"))
                                                         : NotConverted(QStringLiteral("pseudo-column"), r.Ora);
        return r;
    }
    return {};
}

// v(i).f, f(x).g: a field of what the element or the call gives. The target of an assignment names
// the field directly, as PL/pgSQL assigns it; a read takes it from the value in parentheses.
TStringResult TOracleToPostGre::GetFieldSelection(const IXMLNode &aNode)
{
    const IXMLNode f = Kid(aNode, "field_selection_expr");
    const bool target = inAnalizaElementLeft;
    const bool map = target && FMapTarget.isEmpty();
    const TStringResult of = GetInfoDinExpresie(Kid(f, "first_expr"), false);
    const QString field = KidText(Kid(f, "field_name"), "full_name");
    if (map && !FMapTarget.isEmpty())
        FMapField = field.toLower();   // a field of an element of an associative array by text, a JSON object's key
    const QString pg = QuotedName(field);   // named with # or $ as the record's type names it
    return {of.Ora + u'.' + field, target ? QString(of.PG + u'.' + pg) : u'(' + of.PG + QStringLiteral(").") + pg};
}

// DBMS_UTILITY.FORMAT_ERROR_STACK (Upper, "SYS." before it or not), which reads the error in hand.
static bool errorStack(const QString &Upper)
{
    const TOracleName *o = Upper.endsWith(QLatin1String(".FORMAT_ERROR_STACK")) ? OracleName(Upper) : nullptr;
    return o && qstrcmp(o->Name, "DBMS_UTILITY.FORMAT_ERROR_STACK") == 0;
}

// The type of what an analytic function gives, where its name says it.
static char analyticType(const QString &Text)
{
    static const QSet<QString> numbers = {QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"),     QStringLiteral("DENSE_RANK"),
                                          QStringLiteral("COUNT"),      QStringLiteral("SUM"),      QStringLiteral("AVG"),
                                          QStringLiteral("NTILE"),      QStringLiteral("CUME_DIST"), QStringLiteral("PERCENT_RANK"),
                                          QStringLiteral("RATIO_TO_REPORT")};
    return numbers.contains(Text.section(u'(', 0, 0).trimmed().toUpper()) ? 'N' : 0;
}

// What the tree keeps only as text: the outer-join sign, analytic functions and the rest. None of it
// is PostgreSQL as written, so it is marked; the outer-join sign is a clause of its query, which
// would run as an inner join, so the query fails instead.
TStringResult TOracleToPostGre::GetUnknownExpression(const IXMLNode &aNode)
{
    TStringResult r;
    r.Ora = KidText(aNode, "unknown_expr");
    if (r.Ora.endsWith(QLatin1String("(+)"))) {
        r.PG = r.Ora.left(r.Ora.size() - 3).trimmed() + u' ' + NotConverted(QStringLiteral("outer join sign"), r.Ora, 'Q');
        return r;
    }
    if (r.Ora.startsWith(QLatin1String("USING"), Qt::CaseInsensitive)) {
        r.PG = r.Ora;   // JOIN ... USING (columns) reads alike in both
        return r;
    }
    const bool analytic = r.Ora.contains(QLatin1String(" OVER"), Qt::CaseInsensitive) || r.Ora.contains(QLatin1String(")OVER"), Qt::CaseInsensitive);
    r.PG = NotConverted(analytic ? QStringLiteral("analytic function") : QStringLiteral("expression"), r.Ora, analytic ? analyticType(r.Ora) : 0);
    return r;
}

QString TOracleToPostGre::GetNodeAttribute(const IXMLNode &Node, const char *Attribute) { return Node.Attribute(Attribute); }

TStringResult TOracleToPostGre::GetAliasClause(const IXMLNode &aNode)
{
    const IXMLNode name = Kid(aNode, "object_name", "full_name");
    if (aNode.IsNull() || name.IsNull())
        return {};
    const QString alias = name.Text();
    const QString as = aNode.Attribute("with_as").toUpper() == QLatin1String("TRUE") ? QStringLiteral(" AS ") : QStringLiteral(" ");
    return {as + alias, as + QuotedName(alias)};
}

TStringResult TOracleToPostGre::GetTableNameAndAlias(const IXMLNode &aNode, QString &Alias)
{
    TStringResult r;
    Alias.clear();
    const IXMLNode name = Kid(aNode, "table_name", "full_name");
    if (!name.IsNull())
        r += TStringResult{name.Text(), QuotedName(OracleOwnName(name.Text()))};   // SYS.DUAL, SYS.USER_TABLES
    const IXMLNode alias = Kid(aNode, "alias_clause");
    if (!alias.IsNull()) {
        const TStringResult a = GetAliasClause(alias);
        r += a;
        Alias = a.PG.trimmed();
    }
    return r;
}

QString TOracleToPostGre::MapBuiltinName(const QString &Name) const
{
    const QString u = ToUpper(Name);
    if (u == QLatin1String("LISTAGG"))
        return QStringLiteral("STRING_AGG");
    if (u == QLatin1String("NVL"))
        return QStringLiteral("COALESCE");
    if (u == QLatin1String("GROUPING_ID"))   // PostgreSQL's GROUPING of several makes the same bits
        return QStringLiteral("GROUPING");
    if (u == QLatin1String("SYSTIMESTAMP"))
        return QStringLiteral("CURRENT_TIMESTAMP");
    // Oracle's are DATEs, of whole seconds, which a DATE keeps as they are (PostgreSQL's
    // CURRENT_DATE has no time, and a timestamp(0) rounds the fraction of a second)
    if (u == QLatin1String("SYSDATE") || u == QLatin1String("CURRENT_DATE"))
        return kWholeSecondsNow;
    if (const QString own = OracleOwnName(Name); own.size() != Name.size())
        return MapBuiltinName(own);   // STANDARD.SYSDATE, SYS.DBMS_UTILITY.GET_TIME
    // a member of Oracle's packages that PostgreSQL has under a name of its own (DBMS_LOCK.SLEEP)
    if (const TOracleName *o = Name.contains(u'.') ? OracleName(u) : nullptr; o && o->PG && o->Kind != 'T' && o->Way != TOracleWay::Marked)
        return QLatin1String(o->PG);
    return Name;
}

// ---- function calls --------------------------------------------------------------------------------

TStringResult TOracleToPostGre::GetInfoDinFunctie(const IXMLNode &aNode)
{
    const IXMLNode parent = aNode.ParentNode();
    return GetFunctionCall(Kid(aNode, "functionCall_expr"), parent.NameIs("plsql_basic_statement"));
}

TStringResult TOracleToPostGre::GetFunctionCall(const IXMLNode &aNode, bool AsStatement)
{
    TStringResult r;
    const IXMLNode f = Kid(aNode, "functionCall");
    if (f.IsNull())
        return r;
    const QString t = f.Attribute("type");
    const IXMLNode fn = Kid(f, "functionName");
    if (fn.IsNull())
        return r;
    const QString written = KidText(fn, "full_name");
    // Oracle's own written after its schema SYS or its package STANDARD (SYS.DBMS_OUTPUT.PUT_LINE,
    // STANDARD.UPPER) is that name
    const QString n = OracleOwnName(written);
    TStringResult name{n, n};
    int pgParams = 0, oraParams = 0;
    QString kind;
    // what the parser program writes for ** and for a control character of a literal is Oracle's own
    // function, never a routine or a collection of the unit's of that name; so is one written after
    // SYS or STANDARD
    const bool standard = f.AttributeIs("standard", "TRUE") || n.size() != written.size();
    const IXMLNode callArgs = Kid(f, "generic_function", "functionArgs");
    const bool found = !standard && ResolveFunctionName(name, pgParams, kind, &oraParams, &callArgs);
    // NLS_LOWER, NLS_UPPER and NLS_INITCAP of one argument are LOWER, UPPER and INITCAP, the session's
    // sort being BINARY; with NLS parameters they are marked below
    const QString p = !found && nlsCaseFunction(ToUpper(name.PG)) && CountChildNodesNamed(callArgs, QStringLiteral("expression")) == 1
                          ? name.PG.mid(4)
                          : name.PG;
    const QString pu = ToUpper(p);
    r.Ora = written;
    // a routine the converter does not know, of another unit, named with # or $ as its own are
    r.PG = found || oracleSignInName(p) ? QuotedName(p) : MapBuiltinName(p);

    QStringList args;
    bool hasArgs = false;
    if (eq(t, "unknown_t") || eq(t, "chr_t")) {
        // an element of a collection, which is an array here
        const QString elementOf = standard ? QString() : LocalType(n);
        if (elementOf.isEmpty() && !FEnclosing.isEmpty() && FEnclosing.contains(ToUpper(n.section(u'.', 0, 0))))
            FReadsEnclosing << ToUpper(n.section(u'.', 0, 0));   // one of a routine around the local one
        if (!elementOf.isEmpty() && !CollectionArray(elementOf).isEmpty()) {
            const TStringResult a = GetGenericArguments(f, QString(), args, hasArgs);
            r.Ora += a.Ora;
            r.PG = LocalName(n) + u'[' + args.join(QStringLiteral("][")) + u']';
            if (FForall && args.size() == 1) {
                r.PG = ForallElement(n, args[0]);
                return r;
            }
            if (const TCollection *c = CollectionOf(n); c && c->Kind == QLatin1String("INDEX BY TEXT") && args.size() == 1) {
                // a key of an associative array by text: one it does not hold is NO_DATA_FOUND, as in Oracle
                if (inAnalizaElementLeft)
                    FMapTarget = n, FMapKey = args[0];
                else if (c->Records)
                    r.PG = QStringLiteral("jsonb_populate_record(NULL::%3, vle_map_item(%1, (%2)::text))").arg(LocalName(n), args[0], c->PGElement);
                else
                    r.PG = QStringLiteral("vle_map_value(%1, (%2)::text)::%3").arg(LocalName(n), args[0], c->PGElement);
            } else if (c && args.size() == 1) {
                r.PG = inAnalizaElementLeft ? ElementTargetText(LocalName(n), *c, args[0]) : ElementRead(LocalName(n), *c, args[0]);
            }
            return r;
        }
        if (n.contains(u'%')) {   // SQL%BULK_ROWCOUNT(i), SQL%BULK_EXCEPTIONS(i): of the last FORALL
            const TStringResult a = GetGenericArguments(f, QString(), args, hasArgs);
            r.Ora += a.Ora;
            const QString attribute = ToUpper(n).remove(u' ');
            if (args.size() == 1 && (attribute == QLatin1String("SQL%BULK_ROWCOUNT") || attribute == QLatin1String("SQL%BULK_EXCEPTIONS"))) {
                FState->Read.insert(attribute);
                r.PG = QStringLiteral("vle_%1[%2]").arg(attribute.toLower().replace(u'%', u'_'), args[0]);
            } else {
                r.PG = NotConverted(QStringLiteral("cursor attribute"), r.Ora, 'N');
            }
            return r;
        }
        if (pu == QLatin1String("SQLERRM") && !found) {
            // of the error a handler caught; of another error number, Oracle's message of that number
            const TStringResult a = GetGenericArguments(f, QString(), args, hasArgs);
            r.Ora += a.Ora;
            const IXMLNode arg = Kid(f, "generic_function", "functionArgs", "expression");
            r.PG = args.isEmpty() || nameOf(arg).toUpper() == QLatin1String("SQLCODE") ? SqlErrm() : QStringLiteral("vle_sqlerrm(%1)").arg(args[0]);
            return r;
        }
        if (errorStack(pu) && !found) {
            r.Ora += GetGenericArguments(f, QString(), args, hasArgs).Ora;
            r.PG = ErrorStack();
            return r;
        }
        if (pu == QLatin1String("SYS_CONNECT_BY_PATH") && !found) {
            const TStringResult a = GetGenericArguments(f, QString(), args, hasArgs);
            r.Ora += a.Ora;
            r.PG = FHier && FHier->Part == THierarchy::Outer ? HierarchyPath(f) : NotConverted(QStringLiteral("pseudo-column"), r.Ora, 'S');
            return r;
        }
        if (!standard && !found && elementOf.isEmpty() && RecordConstructor(n, callArgs, r))
            return r;
        // a collection's constructor, or a method of a collection variable
        const qsizetype dot = n.lastIndexOf(u'.');
        if (!standard && ((elementOf.isEmpty() && FUnit->Collections.contains(n.toUpper())) || (dot > 0 && CollectionOf(n.left(dot))))) {
            const TStringResult a = GetGenericArguments(f, QString(), args, hasArgs);
            r.Ora += a.Ora;
            if (!CollectionConstructor(n, args, r.PG))
                CollectionMethod(n.left(dot), n.mid(dot + 1), args, AsStatement, r.PG);
            return r;
        }
        const TStringResult a = GetGenericArguments(f, pu, args, hasArgs, found ? CalledRoutine(n, callArgs) : nullptr);
        r.Ora += a.Ora;
        r.PG += a.PG;
        if (pu == QLatin1String("STRAGG3200"))
            r.PG = ReplaceFirstNoCase(r.PG, QStringLiteral("STRAGG3200"), QStringLiteral("STRING_AGG"));
        // the rewrites that replace the whole call
        if (pu == QLatin1String("TO_CHAR") && args.size() == 1)
            r.PG = args[0].toUpper() == QLatin1String("NULL") ? QStringLiteral("NULL") : QStringLiteral("vle_text(") + args[0] + u')';
        else if (!found && pu == QLatin1String("TO_NUMBER") && args.size() == 1)
            r.PG = OracleToNumber(Kid(f, "generic_function", "functionArgs", "expression"), args[0]);
        else if (!found && (pu == QLatin1String("TO_DATE") || pu == QLatin1String("TO_TIMESTAMP")) && args.size() == 1)
            r.PG = OracleToDate(Kid(f, "generic_function", "functionArgs", "expression"), args[0]);
        else if (const QString conversion = found ? QString() : FormattedConversion(f, pu, args, r.Ora); !conversion.isEmpty())
            r.PG = conversion;
        else if (pu == QLatin1String("TRUNC") && !args.isEmpty())
            r.PG = ConvertTrunc(f, args, r.PG).PG;
        else if (!found && pu == QLatin1String("ROUND") && !args.isEmpty() && DateArgument(f))
            r.PG = DateRound(args);
        else if (pu == QLatin1String("DECODE") && args.size() >= 3)
            r.PG = DecodeCase(f, args);
        else if (pu == QLatin1String("BITAND") && args.size() >= 2)
            r.PG = QStringLiteral("(CAST(") + args[0] + QStringLiteral(" AS INTEGER) & ") + args[1] + u')';
        else if (!found && (pu == QLatin1String("GREATEST") || pu == QLatin1String("LEAST")) && args.size() >= 2)
            r.PG = nullIfAnyIsNull(r.PG, pu, args);
        else if (!found && pu == QLatin1String("POWER") && args.size() == 2)
            // of numbers, as Oracle's: exact, without the digits PostgreSQL's numeric power adds
            r.PG = QStringLiteral("trim_scale(power((") + args[0] + QStringLiteral(")::numeric, ") + args[1] + QStringLiteral("))");
        else if (!found && pu == QLatin1String("REPLACE") && (args.size() == 2 || args.size() == 3))
            r.PG = QStringLiteral("NULLIF(") + OracleReplace(f, args) + QStringLiteral(", '')");
        else if (!found && (pu == QLatin1String("LPAD") || pu == QLatin1String("RPAD")) && (args.size() == 2 || args.size() == 3))
            // PL/SQL's pads up to 32767 bytes where SQL's stop at 4000; what is padded is text, a value
            // of a type the converter cannot tell (a column's %TYPE) written as Oracle writes it
            r.PG = QStringLiteral("NULLIF(vle_%1(%2, %3, %4, %5), '')")
                       .arg(pu.toLower(),
                            ExpressionType(Kid(f, "generic_function", "functionArgs", "expression")) ? args[0]
                                                                                                     : QStringLiteral("vle_text(") + args[0] + u')',
                            args[1], args.size() == 3 ? args[2] : QStringLiteral("' '"), PlsqlFlag());
        else if (!found && emptyTextFunction(pu))
            r.PG = QStringLiteral("NULLIF(") + r.PG + QStringLiteral(", '')");   // Oracle's empty text is NULL
        else if (const QString special = found ? QString() : ConvertYearOrCharacter(f, pu, args, r.Ora); !special.isEmpty())
            r.PG = special;
        else if (!found && pu == QLatin1String("TO_CHAR") && args.size() == 3)
            r.PG = WithNlsParameters(f, args, r.Ora);
        else if (!found && nlsCaseFunction(pu))
            r.PG = NotConverted(pu + QStringLiteral(" with NLS parameters"), r.Ora, 'S');
        else if (!found && pu == QLatin1String("GROUP_ID"))
            r.PG = NotConverted(QStringLiteral("GROUP_ID"), r.Ora + QStringLiteral("()"), 'N');
        else if (!found && (pu == QLatin1String("STDDEV") || pu == QLatin1String("VARIANCE")) && args.size() == 1)
            r.PG = SpreadAggregate(pu, a.PG, {});
        else if (const QString inverse = found ? QString() : InverseDistribution(f, pu, args, QString()); !inverse.isEmpty()) {
            if (const IXMLNode order = Kid(f, "order_by_clause"); !order.IsNull())
                r.Ora += QStringLiteral(" WITHIN GROUP (ORDER BY ") + GetOrderByList(order).Ora + u')';
            r.PG = inverse;
        }

        if (found) {
            const QString padded = PadCallWithNulls(r.PG, int(args.size()), oraParams, pgParams, kind);
            if (AsStatement) {
                r.PG = QStringLiteral("PERFORM ") + padded;
                if (kind == QLatin1String("PROCEDURE") && !UnitRoutine(n))
                    TraceMessage(QStringLiteral("OraToPG: a call whose parameter modes are unknown is written with PERFORM: "), n);
            } else if (const TRutina *routine = CalledRoutine(n, callArgs); routine && routine->Function && routine->Procedure()) {
                r.PG = CommittingCall(aNode, padded, *routine, r.Ora);
            } else {
                // the result's column of the row the call gives: one call, and no query for it
                r.PG = u'(' + padded + QStringLiteral(").VLE_RESULT");
            }
        } else if (const QString member = standard ? QString() : OtherPackageMember(f, n); !member.isEmpty()) {
            // a routine of a package the converter knows nothing of, by the package's name for it: a
            // function's result is its first parameter
            const QString callee = QuotedName(member);
            if (AsStatement) {
                r.PG = QStringLiteral("PERFORM ") + callee + (hasArgs ? a.PG : QStringLiteral("()"));
                TraceMessage(QStringLiteral("OraToPG: a call whose parameter modes are unknown is written with PERFORM: "), n);
            } else {
                const bool none = !hasArgs || a.PG.trimmed() == QLatin1String("()");
                const QString arguments = none ? QStringLiteral(")") : QStringLiteral(", ") + a.PG.mid(a.PG.indexOf(u'(') + 1);
                r.PG = u'(' + callee + QStringLiteral("(NULL") + arguments + QStringLiteral(").VLE_RESULT");
            }
        } else {
            if (AsStatement) {
                r.PG = QStringLiteral("PERFORM ") + r.PG;
                TraceMessage(QStringLiteral("OraToPG: a call whose parameter modes are unknown is written with PERFORM: "), n);
            }
            if (!hasArgs)
                r.PG += QStringLiteral("()");
        }
    } else if (eq(t, "trim_t")) {
        r += GetTrimFunction(f);
        r.PG = QStringLiteral("NULLIF(") + r.PG + QStringLiteral(", '')");   // Oracle's empty text is NULL
    } else if (eq(t, "extract_t")) {
        r += GetExtractFunction(f);
    } else if (eq(t, "cast_t")) {
        r += GetCastFunction(f);
    }

    const IXMLNode keep = Kid(f, "keep_dense_rank");
    if (!Kid(f, "analytic_clause").IsNull() || !f.Attribute("nulls").isEmpty())
        return AnalyticCall(f, r, args);
    if (!keep.IsNull())
        r = ConvertKeepDenseRank(f, keep, r, args);
    if (pu == QLatin1String("LISTAGG"))
        r.PG = ListaggOverflow(f, r.PG, args);
    return r;
}

// NULL matches NULL in DECODE, which = never does. Oracle compares the expression and each search
// value as the type of the first search value, converting them to it: to a text as Oracle writes a
// number or a date (in the session's date format), to a date reading a text in that format; to a
// type only the server knows through vle_as. Of a first search value that is a number, the server
// compares them.
QString TOracleToPostGre::DecodeCase(const IXMLNode &Call, const QStringList &Args)
{
    QList<IXMLNode> a;
    for (IXMLNode e = Kid(Call, "generic_function", "functionArgs", "expression"); !e.IsNull(); e = e.NextSibling())
        a << e;
    qsizetype first = 1;   // the first search value, NULL telling no type
    while (first + 1 < a.size() && a[first].AttributeIs("expr_type", "simple_constant_t") && ToUpper(Args[first].trimmed()) == QLatin1String("NULL"))
        first += 2;
    const bool searched = first + 1 < a.size();
    const char to = searched ? ExpressionType(a[first]) : 0;
    const bool serverTyped = searched && to == 0 && ServerTyped(a[first], Args[first]);
    const auto compared = [&](qsizetype i) -> QString {
        const char from = ExpressionType(a[i]);
        if (to == 'S' || to == 'D')
            return grouped(from == to ? Args[i] : ImplicitlyAs(to, a[i], Args[i], RuntimeTyped(a[i], Args[i])));
        if (serverTyped && i != first && (from == 'S' || from == 'D'))
            return QStringLiteral("vle_as(") + Args[i] + QStringLiteral(", ") + Args[first] + u')';
        return grouped(Args[i]);
    };
    const QString expression = compared(0);
    // an expression converted for each row is converted once where no search value can be NULL (all
    // of them literals, none NULL): the CASE of one operand
    bool once = expression != grouped(Args[0]);
    for (qsizetype i = 1; once && i + 1 < a.size(); i += 2)
        once = a[i].AttributeIs("expr_type", "simple_constant_t") && ToUpper(Args[i].trimmed()) != QLatin1String("NULL");
    QString s = once ? QStringLiteral("CASE ") + expression + QStringLiteral(" \r") : QStringLiteral("CASE \r");
    for (qsizetype i = 1; i <= Args.size() - 1; i += 2) {
        if (i == Args.size() - 1)
            s += QStringLiteral(" ELSE  ") + Args[i];
        else if (once)
            s += QStringLiteral(" WHEN  ") + compared(i) + QStringLiteral(" THEN ") + Args[i + 1];
        else
            s += QStringLiteral(" WHEN  ") + expression + QStringLiteral(" IS NOT DISTINCT FROM ") + compared(i) + QStringLiteral(" THEN ") + Args[i + 1];
    }
    return s + QStringLiteral(" END ");
}

// TO_NUMBER of one argument: a text as the number it holds, refused as Oracle refuses it, Oracle's
// empty text NULL.
QString TOracleToPostGre::OracleToNumber(const IXMLNode &Arg, const QString &PG)
{
    const char t = ExpressionType(Arg);
    if (t == 'N' || PG.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return u'(' + PG + QStringLiteral(")::numeric");
    // of no type the converter can tell, the runtime's function, which the value's type chooses
    return t == 'S' ? ImplicitlyAs('N', Arg, PG) : TextAsNumber(PG) + QStringLiteral("::numeric");
}

// TO_DATE and TO_TIMESTAMP of one argument read it in the session's date format, as Oracle does, and
// its empty text as NULL; a date (or a number) is made text first in that format, as Oracle makes it.
QString TOracleToPostGre::OracleToDate(const IXMLNode &Arg, const QString &PG)
{
    if (PG.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NULL::timestamp");
    const QString text = ExpressionType(Arg) == 'S' ? PG : QStringLiteral("vle_text(") + PG + u')';
    return QStringLiteral("vle_to_date(") + text + u')';
}

QString TOracleToPostGre::TextToNumber() const
{
    return FSqlDepth > 0 ? QStringLiteral("vle_number(") : QStringLiteral("vle_plsql_number(");
}

// The argument list of an ordinary call, "(" to ")", with the casts and renames PostgreSQL needs;
// Args receives each argument's PostgreSQL text before any cast.
TStringResult TOracleToPostGre::GetGenericArguments(const IXMLNode &Call, const QString &PUpper, QStringList &Args, bool &HasArgs,
                                                    const TRutina *Routine)
{
    TStringResult r;
    HasArgs = false;
    const IXMLNode fa = Kid(Call, "generic_function", "functionArgs");
    if (fa.IsNull())
        return r;
    // the target of an assignment may be an element: its subscripts are read as any expression
    const bool left = std::exchange(inAnalizaElementLeft, false);
    struct TRestore {
        bool &Flag;
        bool Value;
        ~TRestore() { Flag = Value; }
    } restore{inAnalizaElementLeft, left};
    HasArgs = true;
    r += QStringLiteral("(");
    const QString aggregate = Call.Attribute("aggregateType");
    if (eq(aggregate, "DISTINCT"))
        r += QStringLiteral("DISTINCT ");
    const bool listagg = PUpper == QLatin1String("LISTAGG");
    const bool nvl = PUpper == QLatin1String("NVL") || PUpper == QLatin1String("COALESCE");
    const bool extreme = !Routine && (PUpper == QLatin1String("GREATEST") || PUpper == QLatin1String("LEAST"));
    const IXMLNode firstArg = Kid(fa, "expression");
    const char firstType = nvl || extreme ? ExpressionType(firstArg) : 0;
    // a value given as the first argument's type, which only the server knows (a column, a field, a
    // call): vle_as reads it so
    const auto asFirst = [&](const QString &PG) -> QString {
        return (FSqlDepth > 0 ? QStringLiteral("vle_as(") : QStringLiteral("vle_plsql_as(")) + PG + QStringLiteral(", ") + Args[0] + u')';
    };
    int k = 0;
    for (IXMLNode arg = firstArg; !arg.IsNull(); arg = arg.NextSibling()) {
        ++k;
        if (k > 1)
            r += QStringLiteral(", ");
        const TStringResult a = Routine ? RoutineArgument(*Routine, arg, k) : GetInfoDinExpresie(arg, false);
        r.Ora += a.Ora;
        const bool literal = arg.AttributeIs("expr_type", "simple_constant_t");
        if (extreme && k > 1) {
            // Oracle compares the values as the first one's type (as numbers when it is a number),
            // converting the others; a first of no type the converter can tell (a column, a field)
            // gives its type as the code runs
            QString given = a.PG;
            if (firstType)
                given = ImplicitlyAs(firstType, arg, a.PG, RuntimeTyped(arg, a.PG));
            else if (!Args.isEmpty() && ServerTyped(firstArg, Args[0]) && !(literal && ToUpper(a.PG.trimmed()) == QLatin1String("NULL")) && !FInIndexKeys)
                given = asFirst(a.PG);
            r.PG += given;
            Args.append(given);
            continue;
        }
        if (!Routine && dateArgument(PUpper, k) && ExpressionType(arg) != 'D') {
            // a text in the session's date format, a value of no type the converter can tell by its type
            const QString given = ImplicitlyAs('D', arg, a.PG, RuntimeTyped(arg, a.PG));
            r.PG += given;
            Args.append(given);
            continue;
        }
        if (PUpper == QLatin1String("PKG_CARNETEDOC_SOLVENUMARDOC") && k == 2)
            r.PG += u'(' + a.PG + QStringLiteral(")::character varying");
        else if (PUpper == QLatin1String("ROUND") && k == 1)
            r.PG += u'(' + a.PG + QStringLiteral(")::numeric");
        else if (PUpper == QLatin1String("ROUND") && k > 1)
            r.PG += IsInteger(a.PG) ? a.PG : u'(' + a.PG + QStringLiteral(")::int");
        else if (listagg && k == 1 && ExpressionType(arg) != 'S')
            r.PG += u'(' + a.PG + QStringLiteral(")::varchar");   // STRING_AGG takes text only
        else if (textArgument(PUpper, k) && [&] {
                     const char type = ExpressionType(arg);
                     return type == 'N' || type == 'D' || type == 'I' ||
                            (type == 0 && RuntimeTyped(arg, a.PG)) ||
                            !CharLength(arg).isEmpty();
                 }()) {
            // Oracle turns a number or a date into text itself (TO_CHAR's text, the session's date
            // format), and keeps a CHAR's blanks; a value of no type the converter can tell is given
            // to the runtime's vle_text, which its type chooses; the rewrites that take the arguments
            // one by one (REPLACE's) take it so
            const QString length = CharLength(arg);
            const QString text = length.isEmpty() ? QString(QStringLiteral("vle_text(") + a.PG + u')')
                                                  : QStringLiteral("rpad(") + a.PG + QStringLiteral(", ") + length + u')';
            r.PG += text;
            Args.append(text);
            continue;
        } else if (k > 1 && firstType)
            r.PG += ImplicitlyAs(firstType, arg, a.PG);   // NVL gives the first argument's type
        else if (k > 1 && nvl && (ExpressionType(arg) == 'S' || ExpressionType(arg) == 'D') && ServerTyped(firstArg, Args[0]) && !FInIndexKeys)
            r.PG += asFirst(a.PG);
        else if (k == 2 && !Routine && PUpper == QLatin1String("NULLIF"))
            r.PG += ComparedAs(arg, firstArg, a.PG, Args[0]);   // compared with the first as = compares them
        else if (positionArgument(PUpper, k) && !IsInteger(a.PG))
            r.PG += u'(' + a.PG + QStringLiteral(")::int");   // lengths and positions are integers here
        else if (k == 3 && PUpper == QLatin1String("REGEXP_REPLACE"))
            r.PG += noReplacement(a.PG);
        else
            r.PG += a.PG;
        Args.append(a.PG);
    }
    r.Ora += u')';
    if (PUpper == QLatin1String("REGEXP_REPLACE") && Args.size() == 2)
        r.PG += QStringLiteral(", ''");   // no replacement: the matches are removed
    if (PUpper == QLatin1String("STRAGG3200")) {
        r.PG += QStringLiteral(",','");
    } else if (PUpper == QLatin1String("STRING_AGG") && Args.size() == 1) {
        r.PG += QStringLiteral(",','");
    } else if (listagg) {
        if (Args.size() == 1)
            r.PG += QStringLiteral(",''");   // no separator given: none
        const IXMLNode overflow = Kid(Call, "listagg_overflow_clause");
        if (!overflow.IsNull()) {
            r.Ora.chop(1);
            r.Ora += QStringLiteral(" ON OVERFLOW ") + overflow.Attribute("type");
            if (const IXMLNode indicator = Kid(overflow, "expression"); !indicator.IsNull())
                r.Ora += u' ' + GetExpresie(indicator).Ora;
            if (const QString count = overflow.Attribute("count"); !count.isEmpty())
                r.Ora += u' ' + count + QStringLiteral(" COUNT");
            r.Ora += u')';
        }
        const IXMLNode order = Kid(Call, "order_by_clause");
        if (!order.IsNull()) {
            const TStringResult o = GetOrderByList(order);
            r.Ora += QStringLiteral(" WITHIN GROUP (ORDER BY ") + o.Ora + u')';
            if (Kid(Call, "analytic_clause").IsNull())   // in a window the order is the window's
                r.PG += QStringLiteral(" ORDER BY ") + o.PG;
        }
    }
    r.PG += u')';
    return r;
}

// An argument of a call of a routine of the unit (the K-th, or the one it names with =>).
TStringResult TOracleToPostGre::RoutineArgument(const TRutina &Routine, const IXMLNode &Arg, int K)
{
    if (!Arg.AttributeIs("expr_type", "ref_arrow_t"))
        return ArgumentValue(K - 1 < Routine.Params.size() && Routine.Params[K - 1].In() ? Routine.Params[K - 1].Type : QString(), Arg);
    const IXMLNode arrow = Kid(Arg, "binary_expr");
    const QString name = GetInfoDinExpresie(Kid(arrow, "first_expr"), false).Ora.trimmed();
    QString type;
    for (const TRutina::TParam &p : Routine.Params)
        if (p.In() && p.Name.compare(name, Qt::CaseInsensitive) == 0)
            type = p.Type;
    const TStringResult v = ArgumentValue(type, Kid(arrow, "second_expr"));
    return {name + QStringLiteral(" => ") + v.Ora, LocalName(name) + QStringLiteral(" => ") + v.PG};
}

// The value given to a parameter of Oracle type ParamType (none for an OUT parameter, or one not
// known), converted as a variable of the type takes it (AssignedValue): a number given to one of an
// integer type (PLS_INTEGER and its kin, or a subtype of them) is made that integer, as Oracle
// converts it for the call, rounding; PostgreSQL would find no routine whose parameter is an integer
// for a numeric argument.
TStringResult TOracleToPostGre::ArgumentValue(const QString &ParamType, const IXMLNode &Value)
{
    TStringResult v = GetInfoDinExpresie(Value, false);
    v.PG = AssignedValue(ParamType, Value, v.PG);
    // a date with a time zone (SYSTIMESTAMP) given to a DATE or TIMESTAMP parameter: the session's
    // wall clock, as Oracle's conversion drops the zone; PostgreSQL finds no routine of a timestamp
    // parameter for a timestamp with a time zone. A DATE drops a TIMESTAMP's fraction of a second,
    // which a PostgreSQL function's parameter would keep.
    if (const QString base = ToUpper(SubtypeBase(ParamType)).simplified();
        TypeClass(base) == 'D' && !base.contains(QLatin1String("TIME ZONE")) && ExpressionType(Value) == 'D') {
        const bool zoned = v.PG.contains(QLatin1String("CURRENT_TIMESTAMP"), Qt::CaseInsensitive);
        if (base.startsWith(QLatin1String("DATE")) && (zoned || TimestampOperand(Value)))
            v.PG = QStringLiteral("date_trunc('second', (") + v.PG + QStringLiteral(")::timestamp)");
        else if (zoned)
            v.PG = u'(' + v.PG + QStringLiteral(")::timestamp");
    }
    const QString integer = ParamType.isEmpty() ? QString() : IntegerType(SubtypeBase(ParamType));
    if (integer.isEmpty() || IsInteger(v.PG.trimmed()))
        return v;
    // a variable of an integer type is one already
    if (const QString name = nameOf(Value); !name.isEmpty()) {
        QString type = LocalType(name), package;
        if ((!type.isEmpty() || ResolveVariableType(name, type, package)) && !IntegerType(type).isEmpty())
            return v;
    }
    v.PG = u'(' + v.PG + QStringLiteral(")::") + integer;
    return v;
}

// LISTAGG ... ON OVERFLOW or LISTAGG (DISTINCT ...), Aggregate being its STRING_AGG (over Window, for
// an analytic one): ERROR fails past Oracle's 4000 bytes; TRUNCATE needs the values one by one to cut
// after a whole one and count the rest, and DISTINCT to keep each value once in the order of
// WITHIN GROUP, which STRING_AGG's DISTINCT cannot follow when the order is not of its text (nor at
// all over a window): so the values are gathered in their order instead and the runtime joins them.
QString TOracleToPostGre::ListaggOverflow(const IXMLNode &Call, const QString &Aggregate, const QStringList &Args, const QString &Window)
{
    const IXMLNode overflow = Kid(Call, "listagg_overflow_clause");
    const bool distinct = eq(Call.Attribute("aggregateType"), "DISTINCT");
    if ((overflow.IsNull() && !distinct) || Args.isEmpty())
        return Aggregate;
    const bool error = overflow.AttributeIs("type", "ERROR");
    if (error && !distinct)
        return QStringLiteral("vle_listagg_error(") + Aggregate + u')';
    const IXMLNode order = Kid(Call, "order_by_clause");
    QString items = QStringLiteral("array_agg((") + Args[0] + QStringLiteral(")::text");
    if (!order.IsNull() && Window.isNull())
        items += QStringLiteral(" ORDER BY ") + GetOrderByList(order).PG;
    items += u')';
    if (!Window.isNull())
        items += QStringLiteral(" OVER (") + Window + u')';
    if (distinct)
        items = QStringLiteral("vle_distinct(") + items + u')';
    const QString separator = Args.size() > 1 ? Args[1] : QStringLiteral("NULL");
    if (overflow.IsNull() || error) {
        const QString list = QStringLiteral("vle_listagg(") + items + QStringLiteral(", ") + separator + u')';
        return error ? QStringLiteral("vle_listagg_error(") + list + u')' : list;
    }
    const IXMLNode indicator = Kid(overflow, "expression");
    return QStringLiteral("vle_listagg_truncate(") + items + QStringLiteral(", ") + separator + QStringLiteral(", ") +
           (indicator.IsNull() ? QStringLiteral("'...'") : GetExpresie(indicator).PG) + QStringLiteral(", ") +
           (overflow.AttributeIs("count", "WITHOUT") ? QStringLiteral("false") : QStringLiteral("true")) + u')';
}

// ---- analytic functions ----------------------------------------------------------------------------

// The window of an analytic function: OVER (PARTITION BY ... ORDER BY ... frame), OrderBy standing for
// the window's order when the call has it elsewhere (LISTAGG's WITHIN GROUP).
TStringResult TOracleToPostGre::AnalyticWindow(const IXMLNode &Over, const IXMLNode &OrderBy)
{
    TStringResult w;
    const auto add = [&w](const TStringResult &Part) {
        if (!w.Ora.isEmpty())
            w += QStringLiteral(" ");
        w += Part;
    };
    if (const IXMLNode p = Kid(Over, "query_partition_clause"); !p.IsNull()) {
        TStringResult keys{QStringLiteral("PARTITION BY "), QStringLiteral("PARTITION BY ")};
        bool first = true;
        for (IXMLNode e = FirstChild(p); !e.IsNull(); e = e.NextSibling()) {
            if (!first)
                keys += QStringLiteral(", ");
            first = false;
            keys += GetExpresie(e);
        }
        add(keys);
    }
    const IXMLNode order = OrderBy.IsNull() ? Kid(Over, "order_by_clause") : OrderBy;
    if (!order.IsNull()) {
        TStringResult keys{QStringLiteral("ORDER BY "), QStringLiteral("ORDER BY ")};
        add(keys += GetOrderByList(order));
    }
    const IXMLNode frame = Kid(Over, "windowing_clause");
    if (frame.IsNull())
        return w;
    const QString unit = frame.Attribute("unit");
    // a RANGE over dates counts days in Oracle, an interval in PostgreSQL
    const IXMLNode key = Kid(Kid(order, "order_by_item"), "sort_key");
    const bool days = eq(unit, "RANGE") && (ExpressionType(key) == 'D' || MaybeDate(key));
    const auto bound = [&](const IXMLNode &B) {
        const QString type = B.Attribute("type");
        const IXMLNode offset = Kid(B, "expression");
        if (offset.IsNull())
            return TStringResult{type, type};
        const TStringResult o = GetExpresie(offset);
        QString pg = o.PG;
        if (days && ExpressionType(offset) != 'I')   // an interval stands as it is
            pg = u'(' + pg + QStringLiteral(") * interval '1 day'");
        else if (eq(unit, "ROWS") && !IsInteger(pg))
            pg = u'(' + pg + QStringLiteral(")::bigint");
        return TStringResult{o.Ora + u' ' + type, pg + u' ' + type};
    };
    TStringResult f{unit + u' ', unit + u' '};
    const IXMLNode end = Kid(frame, "frame_end");
    if (end.IsNull()) {
        f += bound(Kid(frame, "frame_start"));
    } else {
        f += QStringLiteral("BETWEEN ");
        f += bound(Kid(frame, "frame_start"));
        f += QStringLiteral(" AND ");
        f += bound(end);
    }
    add(f);
    return w;
}

// An analytic function: PostgreSQL's function of the same name and meaning over the same window;
// RATIO_TO_REPORT as the value over its partition's sum.
TStringResult TOracleToPostGre::AnalyticCall(const IXMLNode &Call, const TStringResult &Function, const QStringList &Args)
{
    static const QSet<QString> same = {
        QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"),        QStringLiteral("DENSE_RANK"),   QStringLiteral("PERCENT_RANK"),
        QStringLiteral("CUME_DIST"),  QStringLiteral("NTILE"),       QStringLiteral("LAG"),          QStringLiteral("LEAD"),
        QStringLiteral("FIRST_VALUE"), QStringLiteral("LAST_VALUE"), QStringLiteral("SUM"),          QStringLiteral("COUNT"),
        QStringLiteral("AVG"),        QStringLiteral("MIN"),         QStringLiteral("MAX"),          QStringLiteral("STDDEV"),
        QStringLiteral("VARIANCE"),   QStringLiteral("STDDEV_POP"),  QStringLiteral("STDDEV_SAMP"),  QStringLiteral("VAR_POP"),
        QStringLiteral("VAR_SAMP"),   QStringLiteral("LISTAGG"),     QStringLiteral("RATIO_TO_REPORT")};
    const IXMLNode over = Kid(Call, "analytic_clause");
    const QString fn = KidText(Kid(Call, "functionName"), "full_name").toUpper();
    const bool listagg = fn == QLatin1String("LISTAGG");
    const IXMLNode withinGroup = listagg ? Kid(Call, "order_by_clause") : IXMLNode();
    TStringResult r = Function;
    const QString nulls = Call.Attribute("nulls");
    if (!nulls.isEmpty())
        r.Ora += u' ' + nulls + QStringLiteral(" NULLS");
    const TStringResult w = AnalyticWindow(over, withinGroup);
    r.Ora += QStringLiteral(" OVER (") + w.Ora + u')';
    QString window = w.PG.isNull() ? QStringLiteral("") : w.PG;
    if (!withinGroup.IsNull())   // the values in their order: the whole partition in the window's
        window += QStringLiteral(" ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING");
    if (eq(nulls, "IGNORE"))
        r.PG = NotConverted(QStringLiteral("IGNORE NULLS of an analytic function"), r.Ora, analyticType(fn));
    else if (!Kid(Call, "keep_dense_rank").IsNull())
        r.PG = NotConverted(QStringLiteral("KEEP of an analytic function"), r.Ora, analyticType(fn));
    else if (eq(Call.Attribute("aggregateType"), "DISTINCT") && !listagg)   // PostgreSQL's windows take no DISTINCT
        r.PG = DistinctOverWindow(fn, Args.value(0), window, r.Ora);
    else if ((fn == QLatin1String("STDDEV") || fn == QLatin1String("VARIANCE")) && Args.size() == 1)
        r.PG = SpreadAggregate(fn, u'(' + Args[0] + u')', QStringLiteral(" OVER (") + window + u')');
    else if (const QString inverse = InverseDistribution(Call, fn, Args, window); !inverse.isEmpty())
        r.PG = inverse;
    else if (!same.contains(fn) || (fn == QLatin1String("RATIO_TO_REPORT") && Args.size() != 1))
        r.PG = NotConverted(QStringLiteral("analytic function ") + fn, r.Ora, analyticType(fn));
    else if (fn == QLatin1String("RATIO_TO_REPORT"))
        r.PG = u'(' + Args[0] + QStringLiteral(")::numeric / NULLIF(SUM(") + Args[0] + QStringLiteral(") OVER (") + window + QStringLiteral("), 0)");
    else if (listagg)
        r.PG = ListaggOverflow(Call, r.PG + QStringLiteral(" OVER (") + window + u')', Args, window);
    else
        r.PG += QStringLiteral(" OVER (") + window + u')';
    return r;
}

// An aggregate of the distinct values over a window (Oracle's window of DISTINCT is its partition
// alone), which PostgreSQL does not compute: the partition's values gathered, and the distinct ones
// counted or summed by the runtime; the least and the greatest are those of all the values.
QString TOracleToPostGre::DistinctOverWindow(const QString &Function, const QString &Arg, const QString &Window, const QString &Ora)
{
    if (Function == QLatin1String("MIN") || Function == QLatin1String("MAX"))
        return Function + u'(' + Arg + QStringLiteral(") OVER (") + Window + u')';
    if (Function == QLatin1String("COUNT"))
        return QStringLiteral("cardinality(vle_distinct(array_agg(") + Arg + QStringLiteral(") OVER (") + Window + QStringLiteral(")))");
    if (Function == QLatin1String("SUM") || Function == QLatin1String("AVG"))
        return QStringLiteral("vle_aggregate_distinct('") + Function + QStringLiteral("', array_agg((") + Arg + QStringLiteral(")::numeric) OVER (") +
               Window + QStringLiteral("))");
    return NotConverted(QStringLiteral("DISTINCT of the analytic function ") + Function, Ora, analyticType(Function));
}

// Oracle's REPLACE removes what it finds when there is no replacement (left out or NULL) and leaves
// the text as it is when there is nothing to find; PostgreSQL's replace wants all three and gives
// NULL for a NULL.
QString TOracleToPostGre::OracleReplace(const IXMLNode &Call, const QStringList &Args)
{
    const IXMLNode source = Kid(Call, "generic_function", "functionArgs", "expression");
    const IXMLNode search = source.NextSibling();
    const IXMLNode replacement = search.IsNull() ? IXMLNode() : search.NextSibling();
    auto text = [](const IXMLNode &Arg) {
        const QString v = KidText(Kid(Arg, "constant_expr"), "literal", "value");
        return !Arg.IsNull() && Arg.AttributeIs("expr_type", "simple_constant_t") && v.size() > 2 && v.startsWith(u'\'');
    };
    QString with = Args.size() == 3 && Args[2].toUpper() != QLatin1String("NULL") ? Args[2] : QStringLiteral("''");
    if (with != QLatin1String("''") && !text(replacement))
        with = QStringLiteral("coalesce(") + with + QStringLiteral(", '')");
    const QString call = QStringLiteral("REPLACE(") + Args[0] + QStringLiteral(", ") + Args[1] + QStringLiteral(", ") + with + u')';
    return text(search) ? call : QStringLiteral("coalesce(") + call + QStringLiteral(", ") + Args[0] + u')';
}

// TRUNC of a date cuts it to the day, or to the field its format names; of a number it stays
// TRUNC. The type decides, where the converter can tell it: a declared variable or parameter, a
// date function, or the other side of the comparison the call stands in.
TStringResult TOracleToPostGre::ConvertTrunc(const IXMLNode &Call, const QStringList &Args, const QString &Text)
{
    if (!DateArgument(Call))
        return {{}, Text};
    QString field = QStringLiteral("day");
    if (Args.size() > 1) {
        // a unit of PostgreSQL's own, or the runtime's, which refuses a format as Oracle refuses it
        field = truncField(Args[1]);
        if (field.isEmpty())
            return {{}, QStringLiteral("vle_trunc(") + Args[0] + QStringLiteral(", ") + Args[1] + u')'};
    }
    // SYSDATE cut to a day (an hour, a minute) is the same of the time it is cut from
    const QString date = Args[0] == kWholeSecondsNow ? QStringLiteral("LOCALTIMESTAMP") : Args[0];
    return {{}, QStringLiteral("DATE_TRUNC('") + field + QStringLiteral("', ") + date + u')'};
}

bool TOracleToPostGre::DateArgument(const IXMLNode &Call)
{
    const char type = ExpressionType(Kid(Call, "generic_function", "functionArgs", "expression"));
    return type == 'D' || (type == 0 && FDateContext == 'D');
}

// ROUND of a date: the runtime's, by Oracle's units.
QString TOracleToPostGre::DateRound(const QStringList &Args) const
{
    return QStringLiteral("vle_round(") + Args[0] + QStringLiteral(", ") + (Args.size() > 1 ? Args[1] : QStringLiteral("'DD'")) + u')';
}

// MAX(x) KEEP (DENSE_RANK LAST ORDER BY d) is the greatest x of the rows that rank last by d: the
// first element of the x ordered by d the other way round and then by x. The aggregate stays an
// aggregate, so the query keeps its grouping.
TStringResult TOracleToPostGre::ConvertKeepDenseRank(const IXMLNode &Call, const IXMLNode &Keep, const TStringResult &Aggregate,
                                                     const QStringList &Args)
{
    TStringResult r = Aggregate;
    const bool last = Keep.Attribute("last").toUpper() == QLatin1String("TRUE");
    r.Ora += QStringLiteral("KEEP (Dense_Rank ") + (last ? QStringLiteral(" LAST ") : QStringLiteral(" FIRST "));
    const IXMLNode order = Kid(Keep, "order_by_clause");
    QStringList keys;
    if (!order.IsNull()) {
        r.Ora += QStringLiteral(" ORDER BY ") + GetOrderByList(order).Ora;
        for (IXMLNode item = Kid(order, "order_by_item"); !item.IsNull(); item = item.NextSibling()) {
            if (!item.NameIs("order_by_item"))
                continue;
            QString key = GetInfoDinExpresie(Kid(item, "sort_key"), false).PG;
            QString sort = item.Attribute("sort_order").toUpper();
            if (sort == QLatin1String("NONE"))
                sort.clear();
            if (last) {
                const bool desc = sort.startsWith(QLatin1String("DESC"));
                QString nulls;
                if (sort.contains(QLatin1String("NULLS FIRST")))
                    nulls = QStringLiteral(" NULLS LAST");
                else if (sort.contains(QLatin1String("NULLS LAST")))
                    nulls = QStringLiteral(" NULLS FIRST");
                sort = (desc ? QStringLiteral("ASC") : QStringLiteral("DESC")) + nulls;
            }
            keys << (sort.isEmpty() ? key : key + u' ' + sort);
        }
    }
    r.Ora += QStringLiteral(") ");
    const QString fn = KidText(Kid(Call, "functionName"), "full_name").toUpper();
    if (Args.size() != 1 || (fn != QLatin1String("MAX") && fn != QLatin1String("MIN"))) {
        r.PG = NotConverted(QStringLiteral("KEEP of an aggregate other than MAX and MIN"), r.Ora, 'N');
        return r;
    }
    keys << Args[0] + (fn == QLatin1String("MAX") ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" ASC NULLS LAST"));
    r.PG = QStringLiteral("(array_agg(") + Args[0] + QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", ")) + QStringLiteral("))[1]");
    return r;
}

TStringResult TOracleToPostGre::GetOrderByList(const IXMLNode &OrderBy)
{
    TStringResult r;
    const int n = CountChildNodesNamed(OrderBy, QStringLiteral("order_by_item"));
    int written = 0;
    for (IXMLNode item = FirstChild(OrderBy); !item.IsNull(); item = item.NextSibling()) {
        if (!item.NameIs("order_by_item"))
            continue;
        QString s = item.Attribute("sort_order");
        if (eq(s, "none"))
            s.clear();
        const TStringResult k = GetInfoDinExpresie(Kid(item, "sort_key"), false);
        r.Ora += k.Ora + u' ' + s;
        r.PG += k.PG + u' ' + s;
        if (++written < n)
            r += QStringLiteral(", ");
    }
    return r;
}

TStringResult TOracleToPostGre::GetTrimFunction(const IXMLNode &Call)
{
    TStringResult r;
    const IXMLNode t = Kid(Call, "trim_function");
    if (t.IsNull())
        return r;
    r += QStringLiteral("( ");
    const QString side = t.Attribute("type");
    const IXMLNode character = Kid(t, "expression");
    if (!side.isEmpty())
        r += side + u' ';
    if (!character.IsNull())
        r += GetInfoDinExpresie(character, false);
    if (!side.isEmpty() || !character.IsNull())
        r += QStringLiteral(" FROM ");
    const IXMLNode source = Kid(t, "source_expr");
    if (!source.IsNull()) {
        // a number or a date trimmed as the text Oracle writes of it
        TStringResult s = GetInfoDinExpresie(source, false);
        s.PG = ImplicitlyAs('S', source, s.PG, RuntimeTyped(source, s.PG));
        r += s;
    }
    r += QStringLiteral(")");
    return r;
}

TStringResult TOracleToPostGre::GetCastFunction(const IXMLNode &Call)
{
    TStringResult r;
    const IXMLNode c = Kid(Call, "cast_function");
    if (c.IsNull())
        return r;
    r += QStringLiteral("( ");
    const IXMLNode expression = Kid(c, "expression");
    TStringResult e = GetInfoDinExpresie(expression, false);
    const IXMLNode value = Kid(c, "datatype", "value");
    // a text made a number or a date as Oracle reads it, in the session's date format, refusing
    // what Oracle refuses
    const char to = value.IsNull() ? 0 : TypeClass(SubtypeBase(value.Text()));
    if ((to == 'N' || to == 'D') && ExpressionType(expression) == 'S')
        e.PG = ImplicitlyAs(to, expression, e.PG);
    r += e;
    if (!value.IsNull()) {
        r.Ora += QStringLiteral(" AS ") + value.Text();
        r.PG += QStringLiteral(" AS ") + CastType(SubtypeBase(value.Text()));
    }
    r += QStringLiteral(")");
    // SQL's sizes are numbers: Oracle computes none in a CAST
    if (!value.IsNull() && !LiteralSizes(value.Text()))
        r.PG = NotConverted(QStringLiteral("size of a CAST that is not a number"), QStringLiteral("CAST") + r.Ora, TypeClass(SubtypeBase(value.Text())));
    return r;
}

TStringResult TOracleToPostGre::GetExtractFunction(const IXMLNode &Call)
{
    TStringResult r;
    const IXMLNode x = Kid(Call, "extract_function");
    if (x.IsNull())
        return r;
    r += QStringLiteral("( ") + KidText(x, "time");
    const IXMLNode e = Kid(x, "expression");
    if (!e.IsNull()) {
        r += QStringLiteral(" FROM ");
        TStringResult from = GetInfoDinExpresie(e, false);
        // Oracle's interval of days to seconds has fewer than 24 hours, and one sign: PostgreSQL's
        // keeps hours and days apart as they were written or added ('36:00:00', '1 day -02:00:00')
        if (ExpressionType(e) == 'I')
            from.PG = QStringLiteral("justify_hours(") + from.PG + u')';
        r += from;
    }
    r += QStringLiteral(")");
    return r;
}

// ---- names and constants ---------------------------------------------------------------------------

namespace {

// Whether the select list of the query whose ORDER BY SortKey stands in gives a column the name Name
// (its alias): the first query of a set operation names them.
bool namesOutputColumn(const IXMLNode &SortKey, const QString &Name)
{
    IXMLNode q = SortKey.ParentNode().ParentNode().ParentNode();
    while (!q.IsNull() && !q.NameIs("query_specification"))
        q = q.NameIs("query_expression") || q.NameIs("select_statement") ? FirstChild(q) : IXMLNode();
    for (IXMLNode c = Kid(q, "select_list", "result_column"); !c.IsNull(); c = c.NextSibling())
        if (c.NameIs("result_column") && KidText(Kid(c, "alias_clause", "object_name"), "full_name").compare(Name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

TStringResult TOracleToPostGre::GetInfoColoanaSimpla(const IXMLNode &aNode, QString &ObjType, bool isUpdateSet)
{
    TStringResult r;
    const bool statement = aNode.ParentNode().NameIs("plsql_basic_statement");
    const IXMLNode o = Kid(aNode, "column_referenced_expr", "objectName");
    if (o.IsNull())
        return r;
    ObjType = o.Attribute("object_type");
    const IXMLNode p = Kid(o, "part_name");
    const IXMLNode f = Kid(o, "full_name");
    if (f.IsNull())
        return r;
    const QString name = f.Text();
    r.Ora = name;
    // a word PostgreSQL reserves is quoted wherever it names something
    r.PG = LocalType(name.left(name.indexOf(u'.'))).isEmpty() ? QuotedName(name) : LocalName(name);
    // a variable or parameter of the routine named after the routine (Oracle reads it where a column
    // has its name): after the routine's block, which is labelled for it
    if (const qsizetype dot = name.indexOf(u'.'); dot > 0 && !FRoutinePath.isEmpty() && !FState->Label.isEmpty() &&
                                                  name.left(dot).compare(FRoutinePath.last(), Qt::CaseInsensitive) == 0 &&
                                                  LocalType(name.left(dot)).isEmpty() && !name.mid(dot + 1).contains(u'.') &&
                                                  !LocalType(name.mid(dot + 1)).isEmpty()) {
        FState->Labelled = true;
        r.PG = FState->Label + u'.' + LocalName(name.mid(dot + 1));
        return r;
    }
    if (FMergeNew)
        if (const QString v = MergeNewValue(aNode, name); !v.isEmpty()) {
            r.PG = v;
            return r;
        }
    const bool column = eq(ObjType, "column");
    if (column || eq(ObjType, "unknown"))
        if (const QString builtIn = MapBuiltinName(name); builtIn != name)
            r.PG = builtIn;
    if (column && isUpdateSet && !p.IsNull())
        r.PG = QuotedName(p.Text());
    if (o.AttributeIs("outer_join", "TRUE")) {
        // the column of a table outer-joined in the query's FROM, or a form with no join to stand for
        r.Ora += QStringLiteral("(+)");
        if (!FOuterJoinOn)
            r.PG += u' ' + NotConverted(FOuterJoinMark.isEmpty() ? QStringLiteral("outer join sign") : FOuterJoinMark, r.Ora, 'Q');
        return r;
    }
    if (!FEnclosing.isEmpty() && !FInDynamicSql) {
        const QString head = ToUpper(name.section(u'.', 0, 0));
        if (LocalType(head).isEmpty() && FEnclosing.contains(head))
            FReadsEnclosing << head;
    }
    if (inAnalizaElementLeft)
        return r;
    if (const QString rowid = RowidColumn(aNode, name); !rowid.isEmpty()) {
        r.PG = rowid;
        return r;
    }
    if (FHier)
        if (const QString h = HierarchyColumn(aNode, name, ObjType); !h.isEmpty()) {
            r.PG = h;
            return r;
        }
    if (name.contains(u'%'))
        return CursorAttribute(name, aNode);

    const QString upper = ToUpper(name);
    if (upper == QLatin1String("SQLCODE") || upper == QLatin1String("SQLERRM")) {
        r.PG = upper == QLatin1String("SQLCODE") ? SqlCode() : SqlErrm();
        return r;
    }
    if (errorStack(upper)) {
        r.PG = ErrorStack();
        return r;
    }
    if (upper == QLatin1String("ROWNUM") && FRownum != TRownum::Marked) {
        // the rows' numbers in the order they come, before any sort: a window of its own or the
        // column the query's source numbers them in
        r.PG = FRownum == TRownum::Window           ? QStringLiteral("row_number() OVER ()")
               : FRownum == TRownum::Tree && FHier ? QStringLiteral("row_number() OVER (ORDER BY %1.vle_order)").arg(FHier->Alias)
               : FRownum == TRownum::Column        ? QStringLiteral("vle_rownum")
                                                   : name;
        return r;
    }
    if (upper == QLatin1String("ROWNUM") || (upper == QLatin1String("LEVEL") && FHierarchical > 0)) {
        r.PG = NotConverted(QStringLiteral("pseudo-column"), name, 'N');
        return r;
    }
    const bool local = !LocalType(name).isEmpty();
    // a declaration's value, computed before the body reads a text parameter's '' as NULL (a cursor's
    // query is read as it is opened, in the body)
    if (local && FInDeclarations && !FInParameterDefault && FSqlDepth == 0)
        for (const auto &[parameter, read] : std::as_const(FState->TextParameters))
            if (parameter == r.PG) {
                r.PG = read;
                return r;
            }
    if (!local) {
        // a collection's size, ends and limit, and its EXTEND, TRIM and DELETE as statements
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot > 0 && CollectionMethod(name.left(dot), name.mid(dot + 1), {}, statement, r.PG))
            return r;
        // a column of a table the statement reads, or a field of a record of the routine, hides a
        // package's variable and a routine of its name, as Oracle's scopes do (t.x, r.limit)
        std::optional<bool> field;
        const auto isField = [&] {
            if (!field) {
                const QString head = name.section(u'.', 0, 0);
                field = dot > 0 && !statement && (!LocalType(head).isEmpty() || ColumnOwner(aNode, head));
            }
            return *field;
        };
        // ORDER BY a name the select list gives a column: that column, which Oracle orders by
        if (aNode.NameIs("sort_key") && namesOutputColumn(aNode, name))
            return r;
        // a name a column of the statement's tables may take, as Oracle's take it first: the column
        // where a table has one, the variable or the routine's call otherwise
        const auto columnFirst = [&](const QString &Read) {
            if (!ColumnMayTake(aNode, name))
                return Read;
            return QString(QStringLiteral("vle_column_or(") + (FHier ? HierarchyRowColumn(name) : QuotedName(name)) + QStringLiteral(", ") + Read + u')');
        };
        QString tip, package;
        if (!inGetInfoVarGlobale && ResolveVariableType(name, tip, package) && !isField()) {
            QString variable = name;
            const qsizetype at = variable.indexOf(package + u'.', 0, Qt::CaseInsensitive);
            if (at >= 0)
                variable.remove(at, package.size() + 1);
            const QString read = PackageVariableRead(package, variable, tip, PackageVariableInitial(package, variable), PackageKnown(package));
            r.PG = columnFirst(PackageVariableUse(package, read));
            return r;
        }
        TStringResult fn{name, {}};
        int pgParams = 0, oraParams = 0;
        QString kind;
        const IXMLNode noArguments;
        if (ResolveFunctionName(fn, pgParams, kind, &oraParams, &noArguments) && !isField()) {
            // a routine that needs an argument is never called by its name alone, and a procedure
            // gives no value: the name is a column of the statement's tables where they may have
            // one, and Oracle's compiler refuses it elsewhere
            const TRutina *routine = statement ? nullptr : CalledRoutine(name, noArguments);
            const bool procedure = !statement && kind.compare(QLatin1String("PROCEDURE"), Qt::CaseInsensitive) == 0;
            if ((routine && !routine->CalledBare()) || procedure) {
                if (dot > 0 || !ColumnsInScope(aNode))
                    r.PG = NotConverted(procedure ? QStringLiteral("call Oracle refuses, no function with name '%1' exists in this scope (PLS-00222)")
                                                        .arg(upper.section(u'.', -1))
                                                  : QStringLiteral("call Oracle refuses, wrong number or types of arguments in call to '%1' (PLS-00306)")
                                                        .arg(upper.section(u'.', -1)),
                                        name, routine ? TypeClass(SubtypeBase(routine->ReturnType)) : char(0));
                return r;
            }
            const QString padded = PadCallWithNulls(QuotedName(fn.PG), 0, oraParams, pgParams, kind);
            if (statement) {
                r.PG = QStringLiteral("PERFORM ") + padded;
            } else if (const TRutina *routine = CalledRoutine(name, noArguments); routine && routine->Function && routine->Procedure()) {
                r.PG = CommittingCall(aNode, padded, *routine, name);
            } else {
                const QString getter = MapPackageGlobalRead(fn.PG);
                r.PG = columnFirst(!getter.isEmpty() ? getter : u'(' + padded + QStringLiteral(").VLE_RESULT"));
            }
            return r;
        }
        // a variable or a routine of a package the converter knows nothing of: the package's routine
        // of the name, or the variable's getter, a function whose parameters but its result have
        // defaults
        if (const QString member = OtherPackageMember(aNode, name); !member.isEmpty()) {
            r.PG = statement ? QString(QStringLiteral("PERFORM ") + QuotedName(member) + QStringLiteral("()"))
                             : u'(' + QuotedName(member) + QStringLiteral("(NULL)).VLE_RESULT");
            if (statement)
                TraceMessage(QStringLiteral("OraToPG: a call whose parameter modes are unknown is written with PERFORM: "), name);
            return r;
        }
        if (statement) {
            r.PG = QStringLiteral("PERFORM ") + r.PG + QStringLiteral("()");
            TraceMessage(QStringLiteral("OraToPG: a call whose parameter modes are unknown is written with PERFORM: "), name);
            return r;
        }
        // a function of Oracle's packages called without arguments: PostgreSQL's needs its parentheses
        if (const TOracleName *o = name.contains(u'.') ? OracleName(upper) : nullptr; o && o->Kind == 'V' && o->Way != TOracleWay::Marked) {
            r.PG += QStringLiteral("()");
            return r;
        }
        // a name the unit does not declare in SQL where no column can be read (an INSERT's VALUES, a
        // query of DUAL, whose one column is DUMMY): Oracle's only reading is a function of the schema
        // called without arguments, converted by another converter, whose parameters but its result
        // have defaults
        if (dot < 0 && column && FSqlDepth > 0 && !inGetInfoVarGlobale && !FInDynamicSql && r.PG == QuotedName(name) &&
            upper != QLatin1String("DUMMY") && !FEnclosing.contains(upper) && !OracleName(upper) && !ColumnsInScope(aNode)) {
            r.PG = u'(' + QuotedName(name) + QStringLiteral("(NULL)).VLE_RESULT");
            return r;
        }
    }
    // sequences, whatever their names
    if (upper.endsWith(QLatin1String(".NEXTVAL")))
        r.PG = QStringLiteral("NEXTVAL('") + upper.left(upper.size() - 8) + QStringLiteral("')");
    else if (upper.endsWith(QLatin1String(".CURRVAL")))
        r.PG = QStringLiteral("CURRVAL('") + upper.left(upper.size() - 8) + QStringLiteral("')");
    return r;
}

// Whether Head names a table, or the alias of one, that the statement Name stands in reads: of the
// FROM of its query or of a query around it, or the target or source of its UPDATE, DELETE or MERGE.
bool TOracleToPostGre::ColumnOwner(const IXMLNode &Name, const QString &Head) const
{
    const TXMLReadsPaused lookAhead(*FXmlDoc);
    const auto names = [&](const IXMLNode &Named) {
        const QString n = KidText(Named, "full_name");
        return n.compare(Head, Qt::CaseInsensitive) == 0 || QStringView(n).sliced(n.lastIndexOf(u'.') + 1).compare(Head, Qt::CaseInsensitive) == 0;
    };
    for (IXMLNode a = Name.ParentNode(); !a.IsNull() && !a.NameIs("statement"); a = a.ParentNode())
        for (IXMLNode c = FirstChild(a); !c.IsNull(); c = c.NextSibling()) {
            if (const TElementName clause(c); clause != "from_clause" && clause != "target_table" && clause != "source_table")
                continue;
            // the tables of its joins, not those of the queries it holds
            for (const IXMLNode &e : c.Elements({"named_table_reference", "query_table_reference"}, {"query_expression"}))
                if ((e.NameIs("named_table_reference") && names(Kid(e, "table_name"))) || names(Kid(e, "alias_clause", "object_name")))
                    return true;
        }
    return false;
}

// Whether Expr, the name Name that the converter reads as a package variable or a call of a routine
// without arguments, stands where a column of that name would take it in Oracle: unqualified, in SQL
// over tables (ColumnsInScope) of a routine or a block, which declares a variable of the name for it
// (see the runtime's vle_column_or). A view's or a script's own SQL has no variable to declare.
bool TOracleToPostGre::ColumnMayTake(const IXMLNode &Expr, const QString &Name) const
{
    if (inGetInfoVarGlobale || FInDynamicSql || (MarkPlace() == TMarkPlace::Load && !FInPackageCursor) || Name.contains(u'.') ||
        !LocalType(Name).isEmpty() || FEnclosing.contains(ToUpper(Name)))
        return false;
    return ColumnsInScope(Expr);
}

// Whether a query around Name (or the UPDATE, DELETE or MERGE it stands in) reads a table, a view or
// a query whose columns may have Name's name: any source of its FROM other than DUAL. The target of
// an INSERT is one for its RETURNING only: its VALUES see no column of it.
bool TOracleToPostGre::ColumnsInScope(const IXMLNode &Name) const
{
    const TXMLReadsPaused lookAhead(*FXmlDoc);
    IXMLNode part = Name;
    for (IXMLNode a = Name.ParentNode(); !a.IsNull() && !a.NameIs("statement"); part = a, a = a.ParentNode())
        for (IXMLNode c = FirstChild(a); !c.IsNull(); c = c.NextSibling()) {
            if (!c.NameIs("from_clause") && !(c.NameIs("target_table") && (!a.NameIs("insert_statement") || part.NameIs("expression_list"))) &&
                !c.NameIs("source_table"))
                continue;
            if (anyBelow(c, [](const IXMLNode &e) {
                    if (e.NameIs("named_table_reference"))
                        return IsDual(KidText(e, "table_name", "full_name")) ? TLook::Skip : TLook::Found;
                    // a query, or a collection read as a table (TABLE(...)), whose text is all the tree has
                    if (e.NameIs("query_table_reference") || e.NameIs("unknown_expr"))
                        return TLook::Found;
                    return e.NameIs("query_expression") ? TLook::Skip : TLook::Into;
                }))
                return true;
        }
    return false;
}

QString TOracleToPostGre::MapPackageGlobalRead(const QString &PGName)
{
    const QString u = PGName.toUpper();
    static const char *const fixed[][2] = {
        {"PKG_GLOBALS_GETANLUCRU", "current_setting('PKG_GLOBALS.ANLUCRU', true)::numeric"},
        {"PKG_GLOBALS_GETLUNALUCRU", "current_setting('PKG_GLOBALS.LUNALUCRU', true)::numeric"},
        {"PKG_GLOBALS_GETUSERID", "current_setting('PKG_GLOBALS.USERID', true)::numeric"},
        {"PKG_GLOBALS_GETSUBUNITATE", "current_setting('PKG_GLOBALS.SUBUNITATE', true)::numeric"},
        {"PKG_CARNETEDOC_GETMACHETACURENTA", "current_setting('PKG_CARNETEDOC.MACHETACURENTA', true)::numeric"},
    };
    // a getter runs its package's initialisation, which the read in its place must run as well
    for (const auto &g : fixed)
        if (u.contains(QLatin1String(g[0])))
            return PackageVariableUse(QString::fromLatin1(g[1]).section(u'\'', 1, 1).section(u'.', 0, 0), QLatin1String(g[1]));
    TStringList parts;
    SplitByChar(u, u'_', parts);
    if (parts.Count() <= 2 || parts[0] != QLatin1String("PKG") || !parts[2].startsWith(QLatin1String("GET")))
        return {};
    QString v = parts[2] + (parts.Count() > 3 ? parts[3] : QString());
    for (int i = 4; i < parts.Count(); ++i)
        v += u'_' + parts[i];
    v = ReplaceFirstNoCase(v, QStringLiteral("GET"), QString());
    const QString k = parts[0] + u'_' + parts[1];
    // the table read from the file is indexed by variable; the rows of getters generated since are
    // only in the function table
    TFDMemTable *table = FFunctiiSet.get();
    const QVariantList key{SkemaOraMartor.toUpper(), k, v};
    if (!table || !table->FindKey(key)) {
        table = FFunctii.get();
        if (!table || !table->Locate(QStringLiteral("NumeSkema;NumePacket;NumeVarGlobala"), QVariant(key)))
            return {};
    }
    if (table->FieldByName(QStringLiteral("PGParams"))->AsInteger() != 2)
        return {};
    const QString tip = table->FieldByName(QStringLiteral("TipData"))->AsString();
    // a package read before has its variable's initial value known
    return PackageVariableUse(k, PackageVariableRead(k, v, tip, FUnit->PackageInitials.value(k + u'.' + v), PackageKnown(k)));
}

// Whether the walk knows Package's variables, and so their initial values: the package in hand, or
// one converted before. Of another, only the function table tells.
bool TOracleToPostGre::PackageKnown(const QString &Package) const
{
    return Package.compare(FPackageName, Qt::CaseInsensitive) == 0 || FUnit->PackagesConverted.contains(ToUpper(Package));
}

// Whether Expr reads no variable (of the routine, of those around it or of a package), so that its
// value can be written where those are not known; constants written as such, calls and built-in
// names it may read.
bool TOracleToPostGre::ReadsNoVariable(const IXMLNode &Expr)
{
    QList<IXMLNode> pending{Expr};
    while (!pending.isEmpty()) {
        const IXMLNode e = pending.takeLast();
        if (e.NameIs("objectName")) {
            const QString name = KidText(e, "full_name");
            const QString head = ToUpper(name.section(u'.', 0, 0));
            QString type, package;
            if (!LocalType(head).isEmpty() || FEnclosing.contains(head) || ResolveVariableType(name, type, package) ||
                !OtherPackageMember(e, name).isEmpty())
                return false;
        }
        for (IXMLNode c = FirstChild(e); !c.IsNull(); c = c.NextSibling())
            pending << c;
    }
    return true;
}

// The initial value of a package variable: of the package in hand, or of another read before.
QString TOracleToPostGre::PackageVariableInitial(const QString &Package, const QString &Variable)
{
    const QString initial = FUnit->PackageInitials.value(ToUpper(Package) + u'.' + ToUpper(Variable));
    if (initial.isNull() && Package == FPackageName && FVarGlobale && FVarGlobale->FindKey({ToUpper(Variable)}))
        return FVarGlobale->FieldByName(QStringLiteral("ValIni"))->AsString();
    return initial;
}

TStringResult TOracleToPostGre::GetInfoConstantaSimpla(const IXMLNode &aNode)
{
    const IXMLNode v = Kid(Kid(aNode, "constant_expr"), "literal", "value");
    if (v.IsNull())
        return {};
    TStringResult r{v.Text(), standardLiteral(v.Text())};
    // Oracle's empty text is NULL
    if (r.PG == QLatin1String("''"))
        return {r.Ora, QStringLiteral("NULL")};
    // Oracle's DATE literal is a date with its time of day, as a DATE variable is here: a timestamp
    if (r.PG.size() > 5 && r.PG.startsWith(QLatin1String("DATE"), Qt::CaseInsensitive) && (r.PG[4] == u' ' || r.PG[4] == u'\''))
        return {r.Ora, QStringLiteral("TIMESTAMP") + r.PG.mid(4)};
    // a TIMESTAMP literal with a time zone is Oracle's TIMESTAMP WITH TIME ZONE: the instant it names
    static const QRegularExpression zoned(QStringLiteral(R"(^TIMESTAMP\s*'[^']*\d:\d\d(:\d\d(\.\d*)?)?\s*([+-]\d|[A-Za-z])[^']*'$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (r.PG.startsWith(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive) && zoned.match(r.PG).hasMatch())
        return {r.Ora, QStringLiteral("TIMESTAMPTZ") + r.PG.mid(9)};
    if (r.PG.startsWith(QLatin1String("INTERVAL"), Qt::CaseInsensitive))
        return {r.Ora, IntervalLiteral(r.PG)};
    return r;
}

TStringResult TOracleToPostGre::GetInfoDinExpresieSimpleToken(const IXMLNode &aNode)
{
    const QString t = KidText(aNode, "unknown_expr");
    if (FInDynamicSql)   // a placeholder of a dynamic SQL statement, bound by its place
        if (const QString place = aNode.Attribute("position"); !place.isEmpty())
            return {t, u'$' + place};
    if (t.startsWith(u':') && !FBinds.isEmpty())   // a placeholder of a dynamic block written in place
        if (const auto it = FBinds.constFind(t.mid(1).toUpper()); it != FBinds.constEnd())
            return {t, it.value()};
    // WHERE CURRENT OF c: the cursor as the routine declares it
    static const QRegularExpression currentOf(QStringLiteral("^CURRENT OF (\\S+)$"), QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = currentOf.match(t); m.hasMatch())
        return {t, QStringLiteral("CURRENT OF ") + CursorName(m.captured(1))};
    return {t, t};
}

// ---- operators -------------------------------------------------------------------------------------

// An operand of "||": NULL gives way to the other side as on Oracle, and what is not text becomes
// text the way Oracle would turn it (dates by the day, numbers without trailing zeros: the runtime's
// vle_text, which the value's type chooses when the converter cannot tell it).
TStringResult TOracleToPostGre::ConcatenationOperand(const IXMLNode &Expr)
{
    const TStringResult a = GetInfoDinExpresie(Expr, false);
    return ConcatenationOperandOf(Expr, a, [&] { return ExpressionType(Expr); });
}

TStringResult TOracleToPostGre::ConcatenationOperandOf(const IXMLNode &Expr, TStringResult a, const std::function<char()> &TypeOf)
{
    if (const QString rowid = RowidAsText(Expr); !rowid.isEmpty()) {
        a.PG = rowid;
        return a;
    }
    if (Expr.AttributeIs("expr_type", "simple_constant_t")) {
        if (ToUpper(a.PG) == QLatin1String("NULL"))
            a.PG = QStringLiteral("''");
        else   // a number or a date written as Oracle writes it
            a.PG = ImplicitlyAs('S', Expr, a.PG);
        return a;
    }
    const char type = TypeOf();
    QString typed;
    if (type == 'S') {
        const QString length = CharLength(Expr);
        typed = length.isEmpty() ? a.PG : QStringLiteral("rpad(") + a.PG + QStringLiteral(", ") + length + u')';
    } else {
        typed = QStringLiteral("vle_text(") + a.PG + u')';   // a date in the session's format
    }
    a.PG = QStringLiteral("coalesce(") + typed + QStringLiteral(",'')");
    return a;
}

TStringResult TOracleToPostGre::GetInfoDinExpresieBinara(const IXMLNode &aNode, const QString &defaultOp, bool isUpdateSet)
{
    TStringResult r;
    QString op = defaultOp.isEmpty() ? aNode.Attribute("operator") : defaultOp;
    if (op == QLatin1String("IN") && aNode.Attribute("not").toUpper() == QLatin1String("TRUE"))
        op = QStringLiteral("NOT IN");
    const bool concat = op == QLatin1String("||");
    const IXMLNode first = Kid(aNode, "first_expr");
    if (!first.IsNull()) {
        const QString t1 = first.Attribute("expr_type");
        TStringResult left;
        if (concat && !eq(t1, "concatenate_t")) {
            left = ConcatenationOperand(first);
        } else if (concat) {
            FChainLink = true;   // the chain goes on to the left: it is one chain
            left = GetInfoDinExpresie(first, isUpdateSet);
        } else {
            inAnalizaElementLeft = eq(t1, "simple_object_name_t") && op == QLatin1String("=");
            struct TReset {
                bool &Flag;
                ~TReset() { Flag = false; }
            } reset{inAnalizaElementLeft};
            left = GetInfoDinExpresie(first, isUpdateSet);
        }
        r += left;
    }
    AppendOperand(r, op, Kid(aNode, "second_expr"));
    return r;
}

void TOracleToPostGre::AppendOperand(TStringResult &R, const QString &Op, const IXMLNode &Second, bool Exact)
{
    if (Second.IsNull())
        return;
    TStringResult right = Op == QLatin1String("||") ? ConcatenationOperand(Second) : GetInfoDinExpresie(Second, false);
    if (arithmeticOperator(Op) && ExpressionType(Second) == 'S')
        right.PG = ImplicitlyAs('N', Second, right.PG);   // Oracle computes with the number a text holds
    else if (Exact)
        right.PG = grouped(right.PG) + QStringLiteral("::numeric");
    // appended in place: a chain's text grows by each of its operands
    R.Ora += u' ' % Op % u' ' % right.Ora;
    // a right operand that is a LIMIT clause (ROWNUM's) goes without the operator
    if (right.PG.startsWith(QLatin1String("LIMIT"), Qt::CaseInsensitive))
        R.PG += u' ' % right.PG;
    else
        R.PG += u' ' % Op % u' ' % right.PG;
}

TStringResult TOracleToPostGre::GetInfoDinAssignment(const IXMLNode &aNode, bool isUpdateSet)
{
    return GetInfoDinExpresieBinara(Kid(aNode, "assignment_expr"), QStringLiteral("="), isUpdateSet);
}

TStringResult TOracleToPostGre::GetInfoDinExpresie_IN(const IXMLNode &aNode)
{
    const IXMLNode in = Kid(aNode, "in_expr");
    const IXMLNode first = Kid(in, "first_expr"), second = Kid(in, "second_expr");
    // a list of values, each compared with the operand as = compares them; a query's rows as the
    // server compares them
    const IXMLNode list = second.AttributeIs("expr_type", "list_t") ? Kid(second, "list_expr", "expression_list") : IXMLNode();
    if (first.IsNull() || FirstChild(list).IsNull())
        return GetInfoDinExpresieBinara(in, QStringLiteral("IN"), false);
    QList<IXMLNode> values;
    for (IXMLNode v = FirstChild(list); !v.IsNull(); v = v.NextSibling())
        values << v;
    const TCompared c = ComparedWithEach(first, values);
    TStringResult r = c.Operand;
    r += eq(in.Attribute("not").toUpper(), "TRUE") ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (");
    for (qsizetype i = 0; i < c.Values.size(); ++i) {
        if (i > 0)
            r += QStringLiteral(", ");
        r += c.Values[i];
    }
    r += QStringLiteral(")");
    return r;
}

TStringResult TOracleToPostGre::GetInfoDinExpresieLike(const IXMLNode &aNode)
{
    const IXMLNode like = Kid(aNode, "like_expr");
    TStringResult r = GetInfoDinExpresieBinara(like, QStringLiteral("LIKE"), false);
    const IXMLNode escape = Kid(like, "third_expr");
    if (!escape.IsNull()) {
        r += QStringLiteral(" ESCAPE ");
        r += GetInfoDinExpresie(escape, false);
    }
    return r;
}

TStringResult TOracleToPostGre::GetInfoDinExpresieRefArrow(const IXMLNode &aNode)
{
    return GetInfoDinExpresieBinara(Kid(aNode, "binary_expr"), QString(), false);
}

TStringResult TOracleToPostGre::GetInfoDinArithmeticOp(const IXMLNode &aNode) { return GetInfoDinLant(aNode); }

TStringResult TOracleToPostGre::GetInfoDinExpresieLogica(const IXMLNode &aNode)
{
    if (aNode.AttributeIs("expr_type", "logical_not_t")) {
        TStringResult r{QStringLiteral(" NOT "), QStringLiteral(" NOT ")};
        r += GetInfoDinExpresieBinara(Kid(aNode, "not_expr"), QString(), false);
        return r;
    }
    return GetInfoDinLant(aNode);
}

// A chain of AND, OR, ||, +, -, *, / written from its innermost left operand out, each link as an
// operator of one link is written: its left operand is what the links inside it gave, of the type
// they give. Date arithmetic: Oracle adds days to a date and gives days between two dates;
// PostgreSQL's timestamps add intervals and give intervals. Oracle's intervals are PostgreSQL's,
// which a date adds and multiplies as Oracle does, but for those of years and months: Oracle keeps
// the day of the month (and fails where the month has no such day) and whole months.
TStringResult TOracleToPostGre::GetInfoDinLant(const IXMLNode &aNode)
{
    IXMLNode innermost;
    const QList<IXMLNode> links = chainLinks(aNode, isChainLink, innermost);
    // Each link's form, from the types of its operands, before anything is written: a link written
    // as a plain operator walks what it holds as no assignment's target (inAnalizaElementLeft off),
    // the others leave that as they find it.
    enum TForm { fPlain, fText, fDays, fDaysBetween, fInterval, fRuntime };
    struct TLink {
        TForm Form = fPlain;
        IXMLNode Left;   // the left operand's expression
        char LeftType = 0;
        bool WholeMonths = false;   // an interval of years and months multiplied or divided: rounded to months
    };
    QList<TLink> forms(links.size());
    char type = ExpressionType(innermost);
    IXMLNode left = innermost;
    bool plain = false;
    for (qsizetype i = links.size() - 1; i >= 0; --i) {
        const QString kind = links[i].Attribute("expr_type");
        const IXMLNode b = Kid(links[i], "binary_expr");
        const QString op = b.Attribute("operator");
        TLink &L = forms[i];
        L.Left = left;
        L.LeftType = type;
        // a left operand that is a link of the chain is no name or call that may hold a date, and
        // its type is known already: asking again would walk the links inside it once per link
        const bool innermostLeft = i == links.size() - 1;
        char linkType = eq(kind, "concatenate_t") ? 'S' : kind.startsWith(QLatin1String("arithmetic")) ? 'N' : 0;
        if (eq(kind, "arithmetic_times_t") || eq(kind, "arithmetic_divide_t")) {
            const IXMLNode right = Kid(b, "second_expr");
            if (type == 'I' || ExpressionType(right) == 'I') {
                linkType = 'I';
                L.WholeMonths = IntervalKind(type == 'I' ? left : right) == 'Y';
            }
        }
        if (eq(kind, "arithmetic_plus_t") || eq(kind, "arithmetic_minus_t")) {
            const IXMLNode right = Kid(b, "second_expr");
            const char rt = ExpressionType(right);
            linkType = sumType(eq(kind, "arithmetic_minus_t"), type, rt);
            const bool plus = op == QLatin1String("+"), minus = op == QLatin1String("-");
            // What the types tell is written out; what they leave open (a date and something of no
            // known type, an operand that may hold a date) goes to the runtime's functions, which the
            // argument types choose between when the statement runs. A text is the number it holds,
            // but where a date is taken from it: only a date takes a date away.
            if (type == 'I' || rt == 'I') {
                // a date (or what reads like one) and an interval added, or the interval taken from
                // it: PostgreSQL's own operator for one of days to seconds, the runtime's, which keeps
                // Oracle's day of the month, for any other. What else meets an interval Oracle
                // refuses, and PostgreSQL's operators refuse it too.
                const bool onRight = rt == 'I';
                const char other = onRight ? type : rt;
                const bool date = other == 'D' || (other == 0 && (onRight ? innermostLeft && MaybeDate(left) : MaybeDate(right)));
                if (date && (onRight || plus)) {
                    if (IntervalKind(onRight ? right : left) != 'S')
                        L.Form = fRuntime;
                    linkType = other;
                }
            } else if (type == 'D' && rt == 'D') {
                if (minus)   // two dates add to nothing
                    L.Form = TimestampOperand(left) || TimestampOperand(right) ? fInterval : fDaysBetween;
                if (L.Form == fInterval)
                    linkType = 'I';
            } else if (minus && rt == 'D' && (type == 'S' || type == 0)) {
                L.Form = TimestampOperand(right) ? fInterval : type == 'S' ? fDaysBetween : fRuntime;
                linkType = L.Form == fDaysBetween ? 'N' : 0;
            } else if ((type == 'D' && (rt == 'N' || rt == 'S')) || (plus && rt == 'D' && (type == 'N' || type == 'S'))) {
                L.Form = fDays;
                linkType = 'D';
            } else if (minus && type == 'D' && MaybeDate(right) && TimestampOperand(left)) {
                L.Form = fInterval;          // a TIMESTAMP less what reads like a date
                linkType = 0;
            } else if ((plus || minus) && (type == 'D' || rt == 'D' || (innermostLeft && MaybeDate(left)) || MaybeDate(right))) {
                L.Form = fRuntime;           // a date or days: the statement's run tells
                linkType = 0;
            }
        }
        if (L.Form == fPlain && op == QLatin1String("||") && !left.IsNull() && !left.AttributeIs("expr_type", "concatenate_t"))
            L.Form = fText;
        plain = plain || L.Form == fPlain;
        type = linkType;
        left = links[i];
    }
    if (plain)
        inAnalizaElementLeft = false;
    TChainText w{GetInfoDinExpresie(innermost, false)};
    for (qsizetype i = links.size() - 1; i >= 0; --i) {
        const TLink &L = forms[i];
        const IXMLNode b = Kid(links[i], "binary_expr"), second = Kid(b, "second_expr");
        const QString op = b.Attribute("operator");
        if (L.Form == fDays || L.Form == fDaysBetween || L.Form == fInterval || L.Form == fRuntime) {
            TStringResult c = GetInfoDinExpresie(second, false);
            w.Inner.Ora += u' ' + op + u' ' + c.Ora;
            if (L.Form != fRuntime && L.LeftType == 'S')   // a text a date is taken from is one; one added to a date, days
                w.Wrap(L.Form == fDays ? TextToNumber() : QStringLiteral("vle_to_date("), QStringLiteral(")"));
            if (L.Form == fDaysBetween) {
                w.Wrap(QStringLiteral("trim_scale(extract(epoch FROM ("), QStringLiteral(" - ") + c.PG + QStringLiteral(")) / 86400)"));
            } else if (L.Form == fInterval) {
                w.Wrap(QStringLiteral("("), QStringLiteral(" - ") + c.PG + u')');   // PostgreSQL's interval, as Oracle's
            } else if (L.Form == fRuntime) {
                w.Wrap(op == QLatin1String("-") ? QStringLiteral("vle_date_minus(") : QStringLiteral("vle_date_plus("),
                       QStringLiteral(", ") + c.PG + u')');
            } else if (L.LeftType == 'D') {
                c.PG = ImplicitlyAs('N', second, c.PG);
                w.Wrap(QStringLiteral("("), u' ' + op + u' ' + grouped(c.PG) + QStringLiteral(" * interval '1 day')"));
            } else {
                const bool name = w.IsName();   // a name stands without parentheses, as grouped writes it
                w.Wrap(u'(' + c.PG + QStringLiteral(" + ") + (name ? QString() : QStringLiteral("(")),
                       (name ? QString() : QStringLiteral(")")) + QStringLiteral(" * interval '1 day')"));
            }
            continue;
        }
        if (L.Form == fText) {
            // the left operand of || that is no concatenation is made text, as a right one is
            // (ConcatenationOperandOf), around what the links inside it wrote
            if (L.Left.AttributeIs("expr_type", "simple_constant_t")) {
                if (w.Inner.PG.toUpper() == QLatin1String("NULL"))
                    w.Inner.PG = QStringLiteral("''");
                else
                    w.Inner.PG = ImplicitlyAs('S', L.Left, w.Inner.PG);
            } else if (L.LeftType == 'S') {
                const QString length = CharLength(L.Left);
                if (length.isEmpty())
                    w.Wrap(QStringLiteral("coalesce("), QStringLiteral(",'')"));
                else
                    w.Wrap(QStringLiteral("coalesce(rpad("), QStringLiteral(", ") + length + QStringLiteral("),'')"));
            } else {
                w.Wrap(QStringLiteral("coalesce(vle_text("), QStringLiteral("),'')"));
            }
        } else if (!L.Left.IsNull()) {
            inAnalizaElementLeft = false;
            if (L.LeftType == 'S' && arithmeticOperator(op))
                w.Wrap(TextToNumber(), QStringLiteral(")"));   // a text the operator reads as a number
        }
        // Oracle divides exactly whatever the operands are; PostgreSQL divides two integers (a
        // PLS_INTEGER, a COUNT, an integer column) leaving out the remainder
        const bool exact = op == QLatin1String("/") && !DecimalOperand(L.Left, 4) && !DecimalOperand(second, 4);
        AppendOperand(w.Inner, op, second, exact);
        if (L.WholeMonths)   // PostgreSQL carries a fraction of a month into days
            w.Wrap(QStringLiteral("vle_ym_interval("), QStringLiteral(")"));
    }
    return w.Whole();
}

// Whether an operand is a number with decimals in PostgreSQL too, which an integer divided by keeps
// exact: a literal with a point, a variable of a type that is no integer, a sum or product holding
// one; Depth bounds the look into a chain (what is not looked at is taken for none).
bool TOracleToPostGre::DecimalOperand(const IXMLNode &Expr, int Depth)
{
    const QString k = Expr.Attribute("expr_type");
    if (eq(k, "simple_constant_t"))
        return KidText(Kid(Expr, "constant_expr"), "literal", "value").contains(u'.');
    if (eq(k, "parenthesis_t"))
        return Depth > 0 && DecimalOperand(Kid(Expr, "parenthesis_expr", "first_expr"), Depth - 1);
    if (eq(k, "simple_object_name_t")) {
        const QString name = nameOf(Expr);
        QString type = LocalType(name), package;
        if (type.isEmpty() && !ResolveVariableType(name, type, package))
            return false;
        bool scale;
        return IsNumericType(SubtypeBase(type), scale) && IntegerType(SubtypeBase(type)).isEmpty();
    }
    if (Depth > 0 && (eq(k, "arithmetic_plus_t") || eq(k, "arithmetic_minus_t") || eq(k, "arithmetic_times_t") || eq(k, "arithmetic_divide_t"))) {
        const IXMLNode b = Kid(Expr, "binary_expr");
        return eq(k, "arithmetic_divide_t") || DecimalOperand(Kid(b, "first_expr"), Depth - 1) || DecimalOperand(Kid(b, "second_expr"), Depth - 1);
    }
    return false;
}

namespace {

// A chain of "||" that holds a text of its own, so that it is never empty.
bool chainHasText(const IXMLNode &Expr)
{
    // with a stack of its own: a chain is as deep as it is long
    QList<IXMLNode> pending{Expr};
    while (!pending.isEmpty()) {
        const IXMLNode e = pending.takeLast();
        const QString k = e.Attribute("expr_type");
        if (eq(k, "concatenate_t")) {
            const IXMLNode b = Kid(e, "binary_expr");
            pending << Kid(b, "second_expr") << Kid(b, "first_expr");
        } else if (eq(k, "simple_constant_t")) {
            const QString v = KidText(Kid(e, "constant_expr"), "literal", "value");
            if (v.size() > 2 && v.startsWith(u'\''))
                return true;
        }
    }
    return false;
}

}  // namespace

// Oracle's concatenation of nothing but NULLs and empty texts is NULL: a chain that may come out
// empty is NULL then here too.
TStringResult TOracleToPostGre::GetInfoDinExpresieConcatenare(const IXMLNode &aNode)
{
    const bool link = std::exchange(FChainLink, false);
    TStringResult r = GetInfoDinExpresieLogica(aNode);
    if (!link && !chainHasText(aNode))
        r.PG = QStringLiteral("NULLIF(") + r.PG + QStringLiteral(", '')");
    return r;
}

TStringResult TOracleToPostGre::GetInfoDinExpresieNull(const IXMLNode &aNode)
{
    const IXMLNode n = Kid(aNode, "null_expr");
    TStringResult r = GetInfoDinExpresieBinara(n, QString(), false);
    r += n.Attribute("not").toUpper() == QLatin1String("TRUE") ? QStringLiteral(" IS NOT NULL ") : QStringLiteral(" IS NULL ");
    return r;
}

TStringResult TOracleToPostGre::GetInfoDinUnaryExpr(const IXMLNode &aNode, const QString &Expresie)
{
    if (Expresie == QLatin1String("prior") && FHier && FHier->Part == THierarchy::Connect) {
        // the parent's value: a column of the row of the WITH the child connects to
        FHier->Prior = true;
        struct TReset {
            bool &Flag;
            ~TReset() { Flag = false; }
        } reset{FHier->Prior};
        const TStringResult operand = GetInfoDinExpresieBinara(Kid(aNode, "unary_expr"), QString(), false);
        return {QStringLiteral("prior ") + operand.Ora, operand.PG};
    }
    TStringResult r;
    r += Expresie == QLatin1String("prior") ? Expresie + u' ' : Expresie;
    const IXMLNode operand = Kid(aNode, "unary_expr");
    TStringResult o = GetInfoDinExpresieBinara(operand, QString(), false);
    if (Expresie != QLatin1String("prior"))   // the number a text holds
        o.PG = ImplicitlyAs('N', Kid(operand, "first_expr"), o.PG);
    r += o;
    return r;
}

TStringResult TOracleToPostGre::GetInfoDinExpresie_Lista(const IXMLNode &aNode, bool isUpdateSet)
{
    const IXMLNode list = Kid(aNode, "list_expr", "expression_list");
    if (list.IsNull())
        return {QStringLiteral("()"), QStringLiteral("()")};
    TStringResult r{QStringLiteral("("), QStringLiteral("(")};
    const int n = CountChildNodesNamed(list, QStringLiteral("expression"));
    int written = 0;
    for (IXMLNode item = FirstChild(list); !item.IsNull(); item = item.NextSibling()) {
        // the columns of a SET (a, b) = (...) lose their table as a single column does
        r += GetInfoDinExpresie(item, isUpdateSet);
        if (++written < n)
            r += QStringLiteral(", ");
    }
    r += QStringLiteral(")");
    return r;
}

TStringResult TOracleToPostGre::GetInfoDinBoundClause(const IXMLNode &aNode)
{
    const IXMLNode lower = Kid(aNode, "lower_bound"), upper = Kid(aNode, "upper_bound");
    if (lower.IsNull() || upper.IsNull())
        return {};
    TStringResult r = GetInfoDinExpresie(lower, false);
    r += QStringLiteral("..");
    r += GetInfoDinExpresie(upper, false);
    return r;
}

TStringResult TOracleToPostGre::GetInfoDinExpresieBetween(const IXMLNode &aNode)
{
    const IXMLNode b = Kid(aNode, "between_expr");
    const IXMLNode a = Kid(b, "first_expr"), lo = Kid(b, "second_expr"), hi = Kid(b, "third_expr");
    if (a.IsNull() || lo.IsNull() || hi.IsNull())
        return {};
    const char saved = FDateContext;
    const char at = ExpressionType(a), lt = ExpressionType(lo), ht = ExpressionType(hi);
    FDateContext = lt == 'D' || ht == 'D' ? 'D' : 0;
    TStringResult r = GetInfoDinExpresie(a, false);
    // a text between numbers or dates is compared as one of them, and the bounds as what they hold;
    // a text bound of an operand of no known type as the operand's type reads it
    const IXMLNode known = lt == 'N' || lt == 'D' || ht == 0 ? lo : hi;
    r.PG = ComparedAs(a, known, r.PG, QString());
    const QString operand = r.PG;
    const char bounds = ExpressionType(known);
    const char as = at == 'S' ? bounds : at;
    FDateContext = at == 'D' ? 'D' : saved;
    const auto bound = [&](const IXMLNode &B, char Type) {
        const TStringResult b = GetInfoDinExpresie(B, false);
        r.Ora += b.Ora;
        r.PG += Type != 'S' ? b.PG : as == 'N' || as == 'D' ? ImplicitlyAs(as, B, b.PG) : ComparedAs(B, a, b.PG, operand);
    };
    r += QStringLiteral(" BETWEEN ");
    bound(lo, lt);
    r += QStringLiteral(" AND ");
    bound(hi, ht);
    FDateContext = saved;
    return r;
}

TStringResult TOracleToPostGre::GetInfoDinExpresieExists(const IXMLNode &aNode)
{
    TStringResult r{QStringLiteral(" EXISTS "), QStringLiteral(" EXISTS ")};
    r += AnalizaSelect(Kid(aNode, "exists_expr"));
    return r;
}

TStringResult TOracleToPostGre::GetInfoDinCase(const IXMLNode &aNode)
{
    const IXMLNode c = Kid(aNode, "case_expr");
    if (c.IsNull())
        return {};
    const IXMLNode input = Kid(c, "input_expression");
    QList<IXMLNode> searches;
    const TCompared compared = input.IsNull() ? TCompared() : ComparedWhenValues(c, input, searches);
    const TStringResult &in = compared.Operand;
    TStringResult branches, otherwise;
    for (IXMLNode k = FirstChild(c); !k.IsNull(); k = k.NextSibling()) {
        if (k.NameIs("when_then_clause")) {
            const IXMLNode s = Kid(k, "search_expression"), res = Kid(k, "result_expression");
            const qsizetype search = searches.indexOf(s);
            const TStringResult w = s.IsNull() ? TStringResult() : search >= 0 ? compared.Values[search] : GetExpresie(s);
            const TStringResult t = res.IsNull() ? TStringResult() : GetInfoDinExpresie(res, false);
            if (!w.Ora.isEmpty() || !t.Ora.isEmpty()) {
                branches.Ora += QStringLiteral(" WHEN ") + w.Ora + QStringLiteral(" THEN ") + t.Ora + CRLF;
                branches.PG += QStringLiteral(" WHEN ") + w.PG + QStringLiteral(" THEN ") + t.PG + CRLF;
            }
        } else if (k.NameIs("else_expression")) {
            otherwise = GetInfoDinExpresie(k, false);
        }
    }
    TStringResult r{QStringLiteral("CASE ") + in.Ora + CRLF + branches.Ora, QStringLiteral("CASE ") + in.PG + CRLF + branches.PG};
    if (!otherwise.Ora.isEmpty()) {
        r.Ora += QStringLiteral(" ELSE ") + otherwise.Ora;
        r.PG += QStringLiteral(" ELSE ") + otherwise.PG;
    }
    r += CRLF + QStringLiteral(" END ");
    return r;
}
