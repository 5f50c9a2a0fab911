// Every operator the converter writes exists on the server for the operands it writes it between,
// and gives Oracle's answer. For each pair of the converter's operand types (oratopg::OperandTypes:
// as variables, as literals and as a table's columns, whose types the converter cannot tell),
// on either side of each operator of oratopg::BinaryOperators, one function is converted; all of them
// are created in one script and called in one query, each call's answer or error compared with
// Oracle's. A type added to the converter's table is tested here with every other at once, and fails
// until this file knows its Oracle values.
//
// Oracle's answers are computed below from its documented implicit conversions (SQL Language
// Reference, "Implicit Data Conversion", "Data Type Comparison Rules", "Datetime/Interval
// Arithmetic"):
// - arithmetic reads a text as the number it holds; only a date is taken from a date, so a text less
//   a date is read as a date;
// - DATE + NUMBER, NUMBER + DATE and DATE - NUMBER are dates (a TIMESTAMP is made a DATE for them);
//   DATE - DATE is the days between; a difference with a TIMESTAMP is an INTERVAL DAY TO SECOND,
//   shown here as hours; DATE + DATE, NUMBER - DATE and a date multiplied or divided Oracle refuses
//   when it compiles the unit (ORA-00975, ORA-00932), so no unit holds them and none is made here;
// - a text is read as a date, and a date written as text, in the session's format (NLS_DATE_FORMAT
//   and NLS_TIMESTAMP_FORMAT both 'DD.MM.YYYY HH24:MI:SS' here, the suite's order of day and month);
// - || writes a number as TO_CHAR writes it, a CHAR with its blanks, NULL as nothing; a concatenation
//   of nothing is NULL;
// - a comparison with a date reads a text as a date, with a number as a number; two texts compare
//   as texts, blank-padded when both are CHAR; a date compared with a number Oracle refuses; NULL
//   on either side makes every operator's answer NULL but that of ||;
// - of intervals ("Matrix of Datetime Arithmetic"): a date or a TIMESTAMP plus or less an interval,
//   and an interval plus one, is a date of its type (one of years and months adds whole months,
//   keeping the day); intervals of one kind add and subtract, compare, and are multiplied and
//   divided by numbers (a text is the number it holds, NULL one); anything else with an interval
//   Oracle refuses (ORA-30081, ORA-00932: a text it reads as a number, never as an interval); ||
//   writes an interval as its type, declared without precisions, is written: +DD HH:MI:SS.FFFFFF,
//   +YY-MM. Intervals are shown as hours or months, a NULL of one as NULL.
#include "oratopg/OraToPGTools_p.h"
#include "tests/oratopg/oratopgtest.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace oratopgtest;
using oratopg::literal;

namespace {

// ---- the operands ------------------------------------------------------------------------------------

enum class TOraSem { Date, Timestamp, Number, Text, Char, DayToSecond, YearToMonth, Null };

// What this test knows of an Oracle type of the converter's table: how Oracle treats a value of it,
// how a variable of it is declared, the value it holds (in the session's format for a date), the value
// a text holds where Oracle reads it as a date, and how Oracle writes a literal of it (%1: the value).
struct TOperandValue {
    const char *Oracle;
    TOraSem Sem;
    const char *Declared;
    const char *Value;
    const char *DateValue;
    const char *Literal;
};
const TOperandValue kOperandValues[] = {
    {"DATE", TOraSem::Date, "DATE", "15.03.2024 00:00:00", nullptr, "DATE '2024-03-15'"},
    {"TIMESTAMP", TOraSem::Timestamp, "TIMESTAMP", "14.03.2024 18:00:00", nullptr, "TIMESTAMP '2024-03-14 18:00:00'"},
    {"NUMBER", TOraSem::Number, "NUMBER", "12.5", nullptr, "%1"},
    {"PLS_INTEGER", TOraSem::Number, "PLS_INTEGER", "2", nullptr, "%1"},
    {"VARCHAR2", TOraSem::Text, "VARCHAR2(20)", "4", "13.03.2024 12:00:00", "'%1'"},
    {"CHAR", TOraSem::Char, "CHAR(19)", "5", "16.03.2024 00:00:00", nullptr},   // a literal is a VARCHAR2's
    // 30 hours and 100 months: what the numbers, texts and CHARs above multiply and divide them into
    // is whole seconds and whole months
    {"INTERVAL DAY TO SECOND", TOraSem::DayToSecond, "INTERVAL DAY TO SECOND", "1 06:00:00", nullptr, "INTERVAL '%1' DAY TO SECOND"},
    {"INTERVAL YEAR TO MONTH", TOraSem::YearToMonth, "INTERVAL YEAR TO MONTH", "8-4", nullptr, "INTERVAL '%1' YEAR TO MONTH"},
    {"NULL", TOraSem::Null, nullptr, nullptr, nullptr, "NULL"},
};
constexpr int kCharLength = 19;

const TOperandValue *operandValue(const char *Oracle)
{
    for (const TOperandValue &v : kOperandValues)
        if (qstrcmp(v.Oracle, Oracle) == 0)
            return &v;
    return nullptr;
}

// One side of an operator: a variable of a type, a literal, or a column of a table, which the
// converter cannot tell the type of (a date column named as the suite names its dates).
struct TOperand {
    int Type;   // the row of oratopg::OperandTypes
    enum { Variable, Column, Literal } Form;
    const TOperandValue *V;
    QString Name() const
    {
        return QString::fromLatin1(oratopg::OperandTypes[Type].Oracle).replace(u' ', u'_') +
               (Form == Column ? QStringLiteral("_COL") : Form == Literal && V->Sem != TOraSem::Null ? QStringLiteral("_LIT") : QString());
    }
    QString ColumnName(bool AsDate) const
    {
        const QString base = (oratopg::OperandTypes[Type].Class == 'D' ? QStringLiteral("data_k") : QStringLiteral("k")) + QString::number(Type);
        return AsDate && V->DateValue ? base + QStringLiteral("_zi") : base;
    }
};

QList<TOperand> operands(QStringList &Unknown)
{
    QList<TOperand> r;
    for (int i = 0; i < int(std::size(oratopg::OperandTypes)); ++i) {
        const TOperandValue *v = operandValue(oratopg::OperandTypes[i].Oracle);
        if (!v) {
            Unknown << QString::fromLatin1(oratopg::OperandTypes[i].Oracle);
            continue;
        }
        if (v->Sem != TOraSem::Null)
            r.append({i, TOperand::Variable, v});
        // The converter cannot tell a TIMESTAMP column from a DATE one: a difference with it gives
        // the days between (the README says so), where Oracle gives an interval.
        if (v->Sem != TOraSem::Null && v->Sem != TOraSem::Timestamp)
            r.append({i, TOperand::Column, v});
        if (v->Literal)
            r.append({i, TOperand::Literal, v});
    }
    return r;
}

bool isDate(TOraSem S) { return S == TOraSem::Date || S == TOraSem::Timestamp; }
bool isInterval(TOraSem S) { return S == TOraSem::DayToSecond || S == TOraSem::YearToMonth; }
bool isText(TOraSem S) { return S == TOraSem::Text || S == TOraSem::Char; }
bool comparison(const QString &Op) { return Op.contains(u'=') || Op.contains(u'<') || Op.contains(u'>'); }

// Whether Oracle reads the text on this side as a date: compared with a date, or a date taken from it.
bool readAsDate(const QString &Op, TOraSem Own, TOraSem Other, bool Left)
{
    return isText(Own) && isDate(Other) && (comparison(Op) || (Op == QLatin1String("-") && Left));
}

// ---- Oracle's answers ----------------------------------------------------------------------------------

const QString kFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

// A date's wall clock, in a zone without summer time, as the server's timestamps are.
QDateTime dateOf(const QString &Text)
{
    const QDateTime d = QDateTime::fromString(Text, kFormat);
    return QDateTime(d.date(), d.time(), QTimeZone::utc());
}

// A side's value as PostgreSQL reads an argument or a column of its type: a date in ISO's order.
QString pgValue(const TOperandValue &V, const QString &Value)
{
    return isDate(V.Sem) ? QDateTime::fromString(Value, kFormat).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : Value;
}

// A number as Oracle's TO_CHAR without a format writes it (the values here are exact in binary).
QString oracleNumber(double N)
{
    QString s = QString::number(N, 'f', 9);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// A side's value as Oracle holds it.
struct TOraValue {
    TOraSem Sem;
    QString Text;   // a text's or a CHAR's characters (a CHAR's with its blanks)
    double Number = 0;   // a number's; an interval's seconds or months
    QDateTime Date;
};

// An interval as Oracle writes it into text.
QString intervalText(const TOraValue &V)
{
    const qint64 n = qint64(std::llround(V.Number));
    const QString sign = n < 0 ? QStringLiteral("-") : QStringLiteral("+");
    const qint64 a = std::abs(n);
    if (V.Sem == TOraSem::YearToMonth)
        return sign + QStringLiteral("%1-%2").arg(a / 12, 2, 10, QChar(u'0')).arg(a % 12, 2, 10, QChar(u'0'));
    return sign + QStringLiteral("%1 %2:%3:%4.000000")
                      .arg(a / 86400, 2, 10, QChar(u'0'))
                      .arg(a % 86400 / 3600, 2, 10, QChar(u'0'))
                      .arg(a % 3600 / 60, 2, 10, QChar(u'0'))
                      .arg(a % 60, 2, 10, QChar(u'0'));
}

TOraValue oracleValue(const TOperand &O, bool AsDate)
{
    TOraValue v{O.V->Sem, {}, 0, {}};
    const QString text = QString::fromLatin1(AsDate && O.V->DateValue ? O.V->DateValue : O.V->Value);
    switch (O.V->Sem) {
    case TOraSem::Date:
    case TOraSem::Timestamp:
        v.Date = dateOf(text);
        break;
    case TOraSem::Number:
        v.Number = text.toDouble();
        break;
    case TOraSem::Char:
        v.Text = text.leftJustified(kCharLength, u' ');
        break;
    case TOraSem::Text:
        v.Text = text;
        break;
    case TOraSem::DayToSecond: {   // "d hh:mm:ss"
        const QStringList parts = text.split(u' ');
        v.Number = parts[0].toDouble() * 86400 + QTime::fromString(parts[1], QStringLiteral("HH:mm:ss")).msecsSinceStartOfDay() / 1000;
        break;
    }
    case TOraSem::YearToMonth:   // "y-m"
        v.Number = text.section(u'-', 0, 0).toDouble() * 12 + text.section(u'-', 1, 1).toDouble();
        break;
    case TOraSem::Null:
        break;
    }
    return v;
}

// How a value of an answer is shown: as TO_CHAR writes it, or an interval of days to seconds as its
// hours, one of years and months as its months.
enum class TShown { Value, Hours, Months };

// What Oracle gives of intervals (one side at least) and what the arithmetic Op takes with them.
std::optional<QString> intervalAnswer(const QString &Op, const TOraValue &L, const TOraValue &R, TShown &Shown)
{
    const bool li = isInterval(L.Sem), ri = isInterval(R.Sem);
    const bool lNull = L.Sem == TOraSem::Null, rNull = R.Sem == TOraSem::Null;
    const auto number = [](const TOraValue &V) { return V.Sem == TOraSem::Number || V.Sem == TOraSem::Null || isText(V.Sem); };
    const bool plus = Op == QLatin1String("+"), minus = Op == QLatin1String("-");
    const TOraValue &interval = li ? L : R, &other = li ? R : L;
    if (plus || minus) {
        const bool dated = (li && isDate(R.Sem) && plus) || (ri && isDate(L.Sem));
        const bool both = li && ri && L.Sem == R.Sem;
        if (!dated && !both && !(lNull || rNull))
            return std::nullopt;
        if (lNull || rNull)
            return QStringLiteral("NULL");
        const double n = minus ? -interval.Number : interval.Number;
        if (dated) {
            const QDateTime d = other.Date;
            return (interval.Sem == TOraSem::YearToMonth ? d.addMonths(int(n)) : d.addSecs(qint64(n))).toString(kFormat);
        }
        Shown = L.Sem == TOraSem::YearToMonth ? TShown::Months : TShown::Hours;
        const double r = L.Number + (minus ? -R.Number : R.Number);
        return oracleNumber(Shown == TShown::Hours ? r / 3600 : r);
    }
    // * and /: an interval by a number, and a number by an interval
    if (!(number(other) && (Op == QLatin1String("*") || (li && Op == QLatin1String("/")))) || (li && ri))
        return std::nullopt;
    if (lNull || rNull)
        return QStringLiteral("NULL");
    const double by = other.Sem == TOraSem::Number ? other.Number : other.Text.trimmed().toDouble();
    const double r = Op == QLatin1String("*") ? interval.Number * by : interval.Number / by;
    Shown = interval.Sem == TOraSem::YearToMonth ? TShown::Months : TShown::Hours;
    return oracleNumber(Shown == TShown::Hours ? r / 3600 : r);
}

// What Oracle gives, written as the test's functions write it; no value when Oracle refuses the pair.
// Shown: how an interval answer is written.
std::optional<QString> oracleAnswer(const QString &Op, const TOraValue &L, const TOraValue &R, TShown &Shown)
{
    Shown = TShown::Value;
    const bool nullSide = L.Sem == TOraSem::Null || R.Sem == TOraSem::Null;
    if (Op == QLatin1String("||")) {
        const auto text = [](const TOraValue &V) {
            return isDate(V.Sem)                ? V.Date.toString(kFormat)
                   : V.Sem == TOraSem::Number ? oracleNumber(V.Number)
                   : isInterval(V.Sem)        ? intervalText(V)
                                              : V.Text;
        };
        const QString s = text(L) + text(R);
        return s.isEmpty() ? QStringLiteral("NULL") : s;
    }
    if (comparison(Op) && (isInterval(L.Sem) || isInterval(R.Sem))) {
        if (nullSide)
            return QStringLiteral("null");
        if (L.Sem != R.Sem)   // an interval with anything but one of its kind
            return std::nullopt;
        const bool t = Op == QLatin1String("=")    ? L.Number == R.Number
                       : Op == QLatin1String("<>") ? L.Number != R.Number
                       : Op == QLatin1String("<")  ? L.Number < R.Number
                       : Op == QLatin1String("<=") ? L.Number <= R.Number
                       : Op == QLatin1String(">")  ? L.Number > R.Number
                                                   : L.Number >= R.Number;
        return t ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (isInterval(L.Sem) || isInterval(R.Sem))
        return intervalAnswer(Op, L, R, Shown);
    if (comparison(Op)) {
        if ((isDate(L.Sem) && R.Sem == TOraSem::Number) || (L.Sem == TOraSem::Number && isDate(R.Sem)))
            return std::nullopt;
        if (nullSide)
            return QStringLiteral("null");
        int c;
        const auto dateOfSide = [](const TOraValue &V) { return isDate(V.Sem) ? V.Date : dateOf(V.Text); };
        const auto numberOfSide = [](const TOraValue &V) { return V.Sem == TOraSem::Number ? V.Number : V.Text.trimmed().toDouble(); };
        if (isDate(L.Sem) || isDate(R.Sem)) {
            const QDateTime a = dateOfSide(L), b = dateOfSide(R);
            c = a < b ? -1 : a > b ? 1 : 0;
        } else if (L.Sem == TOraSem::Number || R.Sem == TOraSem::Number) {
            const double a = numberOfSide(L), b = numberOfSide(R);
            c = a < b ? -1 : a > b ? 1 : 0;
        } else {
            QString a = L.Text, b = R.Text;
            if (L.Sem == TOraSem::Char && R.Sem == TOraSem::Char) {   // blank-padded
                a = a.leftJustified(b.size(), u' ');
                b = b.leftJustified(a.size(), u' ');
            }
            c = a.compare(b);
            c = c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        const bool t = Op == QLatin1String("=")    ? c == 0
                       : Op == QLatin1String("<>") ? c != 0
                       : Op == QLatin1String("<")  ? c < 0
                       : Op == QLatin1String("<=") ? c <= 0
                       : Op == QLatin1String(">")  ? c > 0
                                                   : c >= 0;
        return t ? QStringLiteral("true") : QStringLiteral("false");
    }
    // arithmetic: a text is a number, but for a date taken from it (a DATE then, as TO_DATE gives)
    const bool textDate = Op == QLatin1String("-") && isText(L.Sem) && isDate(R.Sem);
    const bool ld = isDate(L.Sem) || textDate, rd = isDate(R.Sem);
    if ((Op == QLatin1String("*") || Op == QLatin1String("/")) && (ld || rd))
        return std::nullopt;
    if ((Op == QLatin1String("+") && ld && rd) || (Op == QLatin1String("-") && !ld && rd && L.Sem != TOraSem::Null))
        return std::nullopt;
    // NULL less a TIMESTAMP is read as the difference of two
    if (Op == QLatin1String("-") && ((ld && rd) || L.Sem == TOraSem::Null) && (L.Sem == TOraSem::Timestamp || R.Sem == TOraSem::Timestamp))
        Shown = TShown::Hours;
    if (nullSide)
        return QStringLiteral("NULL");
    const auto number = [](const TOraValue &V) { return V.Sem == TOraSem::Number ? V.Number : V.Text.trimmed().toDouble(); };
    const qint64 day = 86400;
    if (ld && rd) {
        const QDateTime a = textDate ? dateOf(L.Text) : L.Date;
        const double seconds = R.Date.secsTo(a);
        return oracleNumber(Shown == TShown::Hours ? seconds / 3600 : seconds / day);
    }
    if (ld || rd) {
        const QDateTime d = ld ? L.Date : R.Date;
        const double days = ld ? number(R) : number(L);
        return d.addSecs(qint64(std::llround((Op == QLatin1String("-") ? -days : days) * day))).toString(kFormat);
    }
    const double a = number(L), b = number(R);
    return oracleNumber(Op == QLatin1String("+") ? a + b : Op == QLatin1String("-") ? a - b : Op == QLatin1String("*") ? a * b : a / b);
}

// ---- the units ------------------------------------------------------------------------------------------

// The unit of one pair of operands with every operator Oracle takes between them, each operator's
// answer in a variable of its own, written in their order with " | " between them: a variable takes
// the function's argument (a CHAR's gets its blanks; a text has one more, that holds a date), a column
// is read from the one row of vals.
struct TPair {
    QString Function, Oracle, Call;
    QStringList Operators, Expected;
};

TPair pairUnit(const TOperand &L, const TOperand &R)
{
    TPair p;
    p.Function = QStringLiteral("F_%1_%2").arg(L.Name(), R.Name());
    QStringList params, decls, args;
    const auto side = [&](const TOperand &O, bool AsDate, const QString &Var) {
        const QString value = QString::fromLatin1(AsDate && O.V->DateValue ? O.V->DateValue : O.V->Value);
        if (O.Form == TOperand::Literal)
            return QString::fromLatin1(O.V->Literal).arg(value);
        if (O.Form == TOperand::Column)
            return O.ColumnName(AsDate);
        const QString var = AsDate && O.V->DateValue ? Var + u'd' : Var;
        if (!params.contains(var + QStringLiteral("_arg ") + QString::fromLatin1(oratopg::OperandTypes[O.Type].Oracle))) {
            params << var + QStringLiteral("_arg ") + QString::fromLatin1(oratopg::OperandTypes[O.Type].Oracle);
            decls << QStringLiteral("  %1 %2 := %1_arg;\n").arg(var, QString::fromLatin1(O.V->Declared));
            args << literal(pgValue(*O.V, value));
        }
        return var;
    };
    QStringList expressions, results;
    for (const char *op : oratopg::BinaryOperators) {
        const QString o = QString::fromLatin1(op);
        const bool lDate = readAsDate(o, L.V->Sem, R.V->Sem, true), rDate = readAsDate(o, R.V->Sem, L.V->Sem, false);
        TShown shown;
        const std::optional<QString> answer = oracleAnswer(o, oracleValue(L, lDate), oracleValue(R, rDate), shown);
        if (!answer)
            continue;
        const QString l = side(L, lDate, QStringLiteral("x")), r = side(R, rDate, QStringLiteral("y"));
        if (comparison(o))
            expressions << QStringLiteral("CASE WHEN %1 %2 %3 THEN 'true' WHEN NOT (%1 %2 %3) THEN 'false' ELSE 'null' END").arg(l, o, r);
        else if (shown == TShown::Hours)
            expressions << QStringLiteral("TO_CHAR(EXTRACT(DAY FROM (%1 %2 %3)) * 24 + EXTRACT(HOUR FROM (%1 %2 %3)) + EXTRACT(MINUTE FROM (%1 %2 %3)) / 60)")
                               .arg(l, o, r);
        else if (shown == TShown::Months)
            expressions << QStringLiteral("TO_CHAR(EXTRACT(YEAR FROM (%1 %2 %3)) * 12 + EXTRACT(MONTH FROM (%1 %2 %3)))").arg(l, o, r);
        else
            expressions << QStringLiteral("TO_CHAR(%1 %2 %3)").arg(l, o, r);
        p.Operators << o;
        p.Expected << *answer;
        results << QStringLiteral("NVL(r%1, 'NULL')").arg(p.Operators.size());
        decls << QStringLiteral("  r%1 VARCHAR2(100);\n").arg(p.Operators.size());
    }
    p.Oracle = QStringLiteral("FUNCTION %1%2 RETURN VARCHAR2 IS\n%3BEGIN\n")
                   .arg(p.Function, params.isEmpty() ? QString() : u'(' + params.join(QStringLiteral(", ")) + u')', decls.join(QString()));
    if (L.Form == TOperand::Column || R.Form == TOperand::Column) {
        QStringList targets;
        for (int i = 1; i <= expressions.size(); ++i)
            targets << QStringLiteral("r%1").arg(i);
        p.Oracle += QStringLiteral("  SELECT %1\n    INTO %2 FROM vals;\n").arg(expressions.join(QStringLiteral(",\n         ")), targets.join(QStringLiteral(", ")));
    } else {
        for (int i = 0; i < expressions.size(); ++i)
            p.Oracle += QStringLiteral("  r%1 := %2;\n").arg(i + 1).arg(expressions[i]);
    }
    p.Oracle += QStringLiteral("  RETURN %1;\nEND;\n").arg(results.join(QStringLiteral(" || ' | ' || ")));
    args.prepend(QStringLiteral("NULL"));
    if (params.isEmpty())
        args << QStringLiteral("NULL");   // FakeParam
    p.Call = QStringLiteral("SELECT vle_result FROM %1(%2)").arg(p.Function, args.join(QStringLiteral(", ")));
    return p;
}

// The table the columns are read from: one row, each column of a type of the converter's table.
QString valsTable(const QList<TOperand> &Operands)
{
    QStringList columns, values;
    for (const TOperand &o : Operands) {
        if (o.Form != TOperand::Column)
            continue;
        const QString pgType = o.V->Sem == TOraSem::Char ? QStringLiteral("char(%1)").arg(kCharLength)
                                                         : QString::fromLatin1(oratopg::OperandTypes[o.Type].PG);
        columns << o.ColumnName(false) + u' ' + pgType;
        values << literal(pgValue(*o.V, QString::fromLatin1(o.V->Value)));
        if (o.V->DateValue) {
            columns << o.ColumnName(true) + u' ' + pgType;
            values << literal(QString::fromLatin1(o.V->DateValue));
        }
    }
    return QStringLiteral("CREATE TABLE vals (%1); INSERT INTO vals VALUES (%2);").arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

class OraToPGOperators : public ConvertedCodeTest {};

TEST_F(OraToPGOperators, EveryPairOfOperandTypesGivesOraclesAnswer)
{
    VL_REQUIRE_PG();
    QStringList unknown;
    const QList<TOperand> all = operands(unknown);
    ASSERT_TRUE(unknown.isEmpty()) << "no Oracle values here for the converter's operand types " << unknown.join(u' ').toStdString();
    QList<TPair> pairs;
    for (const TOperand &l : all)
        for (const TOperand &r : all)
            pairs << pairUnit(l, r);
    QStringList units;
    for (const TPair &p : pairs)
        units << p.Oracle;
    TestConverter c;
    const QString pg = Convert(c, units.join(QStringLiteral("/\n")));
    ASSERT_FALSE(pg.startsWith(QLatin1String("PARSE"))) << pg.toStdString();
    ASSERT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.toStdString();
    Conn->ExecSQL(QStringLiteral("SELECT set_config('vle.nls_date_format', 'DD.MM.YYYY HH24:MI:SS', false);") + valsTable(all));
    Conn->ExecSQL(QStringLiteral(R"(CREATE FUNCTION try_call(q text) RETURNS text AS $$
DECLARE r text;
BEGIN
  EXECUTE q INTO r;
  RETURN r;
EXCEPTION WHEN OTHERS THEN
  RETURN 'error: ' || SQLERRM;
END $$ LANGUAGE plpgsql)"));
    try {
        Conn->ExecSQL(pg);
    } catch (const Exception &e) {
        FAIL() << "not created: " << e.Message.toStdString();
    }
    QStringList calls;
    for (const TPair &p : pairs)
        calls << u'(' + literal(p.Function) + QStringLiteral(", ") + literal(p.Call) + u')';
    auto q = Query(QStringLiteral("SELECT f, try_call(q) FROM (VALUES %1) AS c(f, q)").arg(calls.join(QStringLiteral(", "))));
    QHash<QString, QString> got;
    for (q->First(); !q->Eof(); q->Next())
        got.insert(q->Fields()->Fields(0)->AsString(), q->Fields()->Fields(1)->AsString());
    int operators = 0, wrong = 0;
    for (const TPair &p : pairs) {
        const QString answer = got.value(p.Function);
        const QStringList answers = answer.split(QStringLiteral(" | "));
        for (qsizetype i = 0; i < p.Operators.size(); ++i, ++operators) {
            const QString mine = answers.size() == p.Operators.size() ? answers[i] : answer;   // an error is every operator's
            if (mine != p.Expected[i]) {
                ++wrong;
                ADD_FAILURE() << p.Function.toStdString() << ' ' << p.Operators[i].toStdString() << ": " << mine.toStdString()
                              << ", Oracle: " << p.Expected[i].toStdString() << "\n" << p.Oracle.toStdString();
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << operators << " operators between " << pairs.size() << " pairs of operands";
}

// The case that was refused: a date less the number of its day in the week (TO_CHAR(d, 'D'), a text:
// 1 for Sunday, as in Oracle's AMERICA territory and in PostgreSQL) less 3 is a date, and a text
// that holds NULL's empty text gives NULL.
TEST_F(OraToPGOperators, ADateLessATextIsADate)
{
    VL_REQUIRE_PG();
    TestConverter c;
    const QString pg = Convert(c, QStringLiteral(R"(FUNCTION F_ZI_LUCRU(p_day DATE, p_shift VARCHAR2) RETURN DATE IS
  v_day DATE;
BEGIN
  v_day := p_day - TO_CHAR(p_day, 'D') - 3;
  RETURN v_day + p_shift;
END;
)"));
    CreateAndCheck(pg, {{"SELECT vle_result FROM F_ZI_LUCRU(NULL, '2024-03-15 10:00', '1')", "2024-03-07 10:00:00"},
                        {"SELECT vle_result FROM F_ZI_LUCRU(NULL, '2024-03-17', '0')", "2024-03-13 00:00:00"},
                        {"SELECT vle_result FROM F_ZI_LUCRU(NULL, '2024-03-17', '')", "NULL"},
                        {"SELECT vle_result FROM F_ZI_LUCRU(NULL, NULL, '1')", "NULL"}});
}

}  // namespace
