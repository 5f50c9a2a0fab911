/*
 * Evaluates arithmetic typed as text, and turns the text of a filter cell either into a SQL
 * condition with a caption or into a test that runs on fields in memory. Both filter forms cut the
 * cell into alternatives with NextAlternative, take each apart with SplitAlternative and share the
 * readers for numbers, dates and pick lists. The SQL form reports many bad values in a dialog and
 * leaves their alternative out; the memory form stays silent and lets such an alternative match.
 * The results depend on shared globals: FormatSettings for the separators, IsPostgres for the SQL
 * dialect and FilterRangeSeparator for ranges.
 */
#include "core/VelmDBFilter.h"
#include "core/TexteCtrl32.h"
#include "core/VelmGlobals.h"
#include "core/uCustomStrings.h"
#include "core/VelmEntries.h"
#include "platform/db/DB.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

#include <cmath>

namespace {

// One evaluation: its error state is shared by every step, and every step does nothing once it is
// set. Intermediate values travel as text (FormatNumberText), as the users' results always did:
// ‹1/3*3› is 0,9999999999. No step cuts the text it carries, so a long expression gives its true
// value or an error.
class TEvaluation {
public:
    // Nothing resets these two flags, so an object serves one expression only; EvaluateExpression
    // makes a new one per call.
    bool Error = false;
    // Set as soon as a ‹*› or ‹/› is met, inside brackets too, and kept even when the expression
    // then fails.
    bool HasMulDiv = false;

    // Reduces the text in two passes: brackets are replaced by their values first, then the flat
    // rest is computed. Blank input is 0 and no error.
    double Evaluate(QString Text)
    {
        // Spaces and thousands separators go before anything else, because IsDigit accepts neither
        // and an operand would end in the middle of its number.
        Text.remove(u' ');
        Text.remove(FormatSettings.ThousandSeparator);
        if (Text.isEmpty())
            return 0;
        ResolveBrackets(Text);
        if (Error)
            return 0;
        const double v = EvaluateProducts(Text);
        return Error ? 0 : v;
    }

private:
    static bool IsDigit(QChar C) { return (C >= u'0' && C <= u'9') || C == FormatSettings.DecimalSeparator; }
    static bool IsOperator(QChar C) { return C == u'+' || C == u'-' || C == u'*' || C == u'/'; }

    void SetEvalError() { Error = true; }

    // The value as text again; a value that has no text as a number (an overflow) is an error.
    QString NumberText(double Value)
    {
        // An infinity or NaN has no digits that ParseOperand could read back, so the evaluation
        // stops here instead of passing on odd text.
        if (!std::isfinite(Value)) {
            SetEvalError();
            return QStringLiteral("0");
        }
        return FormatNumberText(Value);
    }

    // The first ‹)› and the last ‹(› before it enclose an innermost pair, which needs no
    // recursion. ‹2*(3+(4-1))› becomes ‹2*(3+3)›, then ‹2*6›. A negative value may leave two signs
    // side by side: ‹5-(2-4)› becomes ‹5--2›, which EvaluateSum folds.
    void ResolveBrackets(QString &Text)
    {
        while (!Error) {
            const qsizetype close = Text.indexOf(u')');
            if (close < 0) {
                // With no ‹)› left, a remaining ‹(› was never closed.
                if (Text.contains(u'('))
                    SetEvalError();
                return;
            }
            const qsizetype open = Text.lastIndexOf(u'(', close);
            if (open < 0) {
                SetEvalError();
                return;
            }
            const double inner = EvaluateProducts(Text.mid(open + 1, close - open - 1));
            if (Error)
                return;
            Text = Text.left(open) + NumberText(inner) + Text.mid(close + 1);
        }
    }

    // Replaces the leftmost ‹*› or ‹/› with its result until none is left, then sums. Going left
    // to right gives both operators the same rank: ‹8/4*2› becomes ‹2*2› and then 4, while ‹1+2*3›
    // becomes ‹1+6›.
    double EvaluateProducts(QString Text)
    {
        while (!Error) {
            qsizetype op = -1;
            for (qsizetype i = 0; i < Text.size(); ++i)
                if (Text[i] == u'*' || Text[i] == u'/') {
                    op = i;
                    break;
                }
            if (op < 0)
                return EvaluateSum(Text);
            HasMulDiv = true;
            QString prefix, left, right, suffix;
            if (!SplitAtOperator(Text, op, prefix, left, right, suffix))
                return 0;
            // Left and right hold no ‹*› or ‹/› any more, so these calls go straight to
            // EvaluateSum and the recursion is one level deep.
            const double a = EvaluateProducts(left);
            const double b = EvaluateProducts(right);
            const double v = ApplyOperator(a, b, Text[op]);
            if (Error)
                return 0;
            Text = prefix + NumberText(v) + suffix;
        }
        return 0;
    }

    // Finds the operands on both sides of the operator at Op and returns the untouched text around
    // them. A character that is neither digit nor operator ends an operand and stays in Prefix or
    // Suffix, where EvaluateSum later fails on it.
    bool SplitAtOperator(const QString &Text, qsizetype Op, QString &Prefix, QString &Left, QString &Right,
                         QString &Suffix)
    {
        // The two tests on the position come first, since they keep Text[Op - 1] and Text[Op + 1]
        // within the text. A sign after the operator is allowed, as in ‹2*-3›; another ‹*› or ‹/›
        // is not.
        if (Op == Text.size() - 1 || Op == 0 || IsOperator(Text[Op - 1]) || Text[Op + 1] == u'*' ||
            Text[Op + 1] == u'/') {
            SetEvalError();
            return false;
        }
        // The left operand is taken without its sign, which stays at the end of Prefix. ‹-2*-3›
        // thus has the operands 2 and -3 and becomes ‹--6›, which EvaluateSum reads as 6.
        qsizetype start = Op;
        while (start > 0 && IsDigit(Text[start - 1]))
            --start;
        Prefix = Text.left(start);
        Left = Text.mid(start, Op - start);
        qsizetype end = Op + 1;
        if (Text[end] == u'+' || Text[end] == u'-')
            ++end;
        while (end < Text.size() && IsDigit(Text[end]))
            ++end;
        Right = Text.mid(Op + 1, end - Op - 1);
        Suffix = Text.mid(end);
        return true;
    }

    // Adds signed numbers from left to right, each taken off the front with its own sign, so
    // subtraction needs no case: ‹7-2+1› is read as 7, -2 and +1 and gives 6.
    double EvaluateSum(QString Text)
    {
        double total = 0;
        // a loop instead of the recursion "first number + the sum of the rest", so that a long sum
        // cannot exhaust the stack
        while (!Error) {
            if (Text.isEmpty())
                return total;
            // a trailing operator goes; what is left must still hold a number, so that ‹5+-› (an
            // empty rest after the last sign) is an error rather than 5
            if (IsOperator(Text.back()))
                Text.chop(1);
            // the first two characters are folded once: "--" and "++" go, "-+" and "+-" become "-";
            // the number then reads its own sign, if it has one
            const QString head = Text.left(2);
            if (head == u"--" || head == u"++")
                Text.remove(0, 2);
            else if (head == u"-+" || head == u"+-")
                Text.replace(0, 2, QStringLiteral("-"));
            qsizetype end = 0;
            if (end < Text.size() && (Text[end] == u'-' || Text[end] == u'+'))
                ++end;
            while (end < Text.size() && IsDigit(Text[end]))
                ++end;
            // At a character that cannot start a number, end is 0 and ParseOperand gets an empty
            // text. That sets the error and ends the loop, which would otherwise never shorten the
            // text.
            total += ParseOperand(Text.left(end));
            Text.remove(0, end);
        }
        return 0;
    }

    // IsDigit lets several decimal separators through, so the conversion here decides whether the
    // characters form a number.
    double ParseOperand(const QString &Text)
    {
        double v = 0;
        if (Text.isEmpty() || !TryStrToFloat(Text, v)) {
            SetEvalError();
            return 0;
        }
        return v;
    }

    double ApplyOperator(double A, double B, QChar Op)
    {
        switch (Op.unicode()) {
        case u'+': return A + B;
        case u'-': return A - B;
        case u'*': return A * B;
        default:
            // Operands have passed through text with ten decimals, so a divisor too small for that
            // arrives here as 0 and is refused as well.
            if (B == 0) {
                SetEvalError();
                return 0;
            }
            return A / B;
        }
    }
};

}  // namespace

// Error is both input and output: when it is already set nothing is evaluated, and it is raised
// but never cleared here. The caller has to clear it before starting afresh.
double EvaluateExpression(const QString &Text, bool &Error, bool &HasMulDiv)
{
    // Reset before the test on Error, so that the caller gets a defined value on that path too.
    HasMulDiv = false;
    if (Error)
        return 0;
    TEvaluation e;
    const double v = e.Evaluate(Text);
    HasMulDiv = e.HasMulDiv;
    if (e.Error)
        Error = true;
    return e.Error ? 0 : v;
}

double RoundHalfAway(double X)
{
    const double a = std::fabs(X);
    const double whole = std::trunc(a) + (a - std::trunc(a) >= 0.5 ? 1 : 0);
    return X < 0 ? -whole : whole;
}

// Rounds only the fraction and adds it to the whole part, which is never multiplied by the scale.
// A carry still works: 1.999 at two decimals is 1 + 100/100 = 2.
double RoundToDecimals(double Value, int Decimals)
{
    if (std::fabs(Value) < 1e-10)
        return 0;
    // The nudge away from zero makes up for decimals stored slightly too low. 1.005 is held as
    // 1.00499..., but with the nudge its fraction times 100 is about 0.50000001 and the result is
    // 1.01.
    const double v = Value < 0 ? Value - 1e-10 : Value + 1e-10;
    const double scale = std::pow(10.0, Decimals);
    return std::trunc(v) + RoundHalfAway((v - std::trunc(v)) * scale) / scale;
}

// Whole values are written without a decimal part, others with at most ten decimals, so 2/3 ends
// in ...667. NumberText feeds this text back into the expression, so a change of format also
// changes how exactly expressions compute.
QString FormatNumberText(double X)
{
    if (std::isfinite(X) && X == std::trunc(X))
        return FormatFloat(QStringLiteral("0"), X);
    return FormatFloat(QStringLiteral("0.##########"), X);
}

// ---- the filter-cell grammar -----------------------------------------------------------------

QString FilterRangeSeparator = QStringLiteral("/");

namespace {

// Limits part B of a range and a raw ‹@› condition in the SQL form; what exceeds it is cut without
// a message. Part A is not limited by it.
constexpr int MaxPartLength = 500;

// The one place a text becomes a SQL literal. On PostgreSQL a text with a backslash is written as
// an escape string with its backslashes doubled: it then reads the same whatever the session's
// standard_conforming_strings says, and a backslash can never take a quote's place.
QString SqlLiteral(const QString &Text)
{
    // The quotes are doubled in every case: ‹O'Neil› gives 'O''Neil'. On PostgreSQL ‹a\b› gives
    // E'a\\b'.
    QString body = Text;
    const bool escaped = IsPostgres && body.contains(u'\\');
    if (escaped)
        body.replace(u'\\', QStringLiteral("\\\\"));
    body.replace(u'\'', QStringLiteral("''"));
    return (escaped ? QStringLiteral("E'") : QStringLiteral("'")) + body + u'\'';
}

// A LIKE pattern of the user's text. PostgreSQL's LIKE takes "\" as its escape character, so a
// backslash typed by the user is doubled to stand for itself; Oracle's LIKE has no escape
// character unless told.
QString LikeText(const QString &Text) { return IsPostgres ? QString(Text).replace(u'\\', QStringLiteral("\\\\")) : Text; }

// A number in the locale format: an optional "-", digits and at most one decimal separator, with a
// digit somewhere. Sql receives it with "." as its decimal point; nothing else can pass.
bool ReadFilterNumber(const QString &Text, double &Value, QString &Sql)
{
    const QChar dec = FormatSettings.DecimalSeparator;
    // Only a leading ‹-› is skipped; a ‹+› or a ‹-› further on fails in the loop. ‹,5› and ‹5,›
    // pass when the comma is the decimal separator, a lone ‹-› or ‹,› does not.
    qsizetype i = Text.startsWith(u'-') ? 1 : 0;
    bool digits = false, point = false;
    for (; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == dec && !point)
            point = true;
        else
            return false;
    }
    if (!digits)
        return false;
    // Sql keeps the digits as typed instead of being formatted from Value, so a number with more
    // digits than a double can hold reaches the server unchanged.
    Sql = QString(Text).replace(dec, u'.');
    bool ok = false;
    // Overlong input such as 400 digits overflows a double and is refused here. Sql is already
    // filled by then, so callers must go by the return value.
    Value = Sql.toDouble(&ok);
    return ok && std::isfinite(Value);
}

// A whole number of digits only; one too long for any calendar reads as 999999999.
bool ReadDigits(const QString &Text, qint64 &Value)
{
    if (Text.isEmpty())
        return false;
    for (QChar c : Text)
        if (c < u'0' || c > u'9')
            return false;
    // Nine digits fit without overflow; the replacement for longer text lies far outside the years
    // that ValidDate accepts.
    Value = Text.size() > 9 ? 999999999 : Text.toLongLong();
    return true;
}

// Whether the raw text is at most one condition: quotes closed, brackets balanced and never closed
// before they open, and outside quotes no ";", no comment and no "$" (a dollar-quoted string).
// Prefixed literals (E'...', q'[...]', N'...') and backslashes are refused, since their quotes do
// not end where a plain literal's would.
bool IsSingleCondition(const QString &Text)
{
    if (Text.contains(u'\\') || Text.contains(QChar(0)))
        return false;
    // The scan is in one of three states: inside a text literal, inside a quoted identifier, or in
    // plain SQL. The checks below apply to plain SQL only, so a ‹;› within quotes is accepted.
    int depth = 0;
    bool quoted = false, ident = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (quoted) {
            if (c == u'\'')
                quoted = false;   // a doubled quote closes and opens again
            continue;
        }
        if (ident) {
            if (c == u'"')
                ident = false;
            continue;
        }
        // The character ahead is needed for the two-character comment marks. A ‹--› would swallow
        // the closing bracket that BuildFilterCondition puts after this text.
        const QChar next = i + 1 < Text.size() ? Text[i + 1] : QChar();
        if (c == u'\'') {
            // A letter, digit or underscore directly before the quote is taken for a literal
            // prefix, so ‹LIKE'x'› without a space is refused too.
            if (i > 0 && (Text[i - 1].isLetterOrNumber() || Text[i - 1] == u'_'))
                return false;
            quoted = true;
        } else if (c == u'"') {
            ident = true;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // A bracket closed too early would end the wrapper's own bracket: in ‹a=1) or (b=2›
            // the count is balanced at the end, but the second half would escape the null test.
            if (--depth < 0)
                return false;
        } else if (c == u';' || c == u'$' || (c == u'-' && next == u'-') || (c == u'/' && next == u'*')
                   || (c == u'*' && next == u'/')) {
            return false;
        }
    }
    return depth == 0 && !quoted && !ident;
}

// Only informs the user. The callers then return with an empty condition, and that is what drops
// the alternative.
void ShowConditionError(const QString &Msg, const QString &FieldName)
{
    CallVelmMessageDlg(Msg, FieldName, mtWarning, {mbOK}, mbOK, 0);
}

// Padded writes 5.3.2024 as 05.03.2024. The day always comes first, as the 'dd.mm.yyyy' mask of
// the conditions expects.
QString DateText(int Day, int Month, qint64 Year, bool Padded)
{
    const int w = Padded ? 2 : 0;
    return QStringLiteral("%1.%2.%3").arg(Day, w, 10, QLatin1Char('0')).arg(Month, w, 10, QLatin1Char('0')).arg(Year);
}

// The year is checked before it is narrowed to int, so the large values from ReadDigits never
// reach the cast.
bool ValidDate(int Day, int Month, qint64 Year) { return Year >= 1 && Year <= 9999 && IsValidDate(int(Year), Month, Day); }

// Gives 0 for an impossible month or year, so a date completed with it fails ValidDate later:
// ‹13.2024› ends as an error, not as some other month.
int LastDay(int Month, qint64 Year) { return ValidDate(1, Month, Year) ? DaysInAMonth(int(Year), Month) : 0; }

// Day, month and year of a date cell's part: no separator the year, one month.year, two
// day.month.year; a part that is not a number leaves all three 0. A year below 1000 is in this
// century's thousands ("21" is 2021), in the SQL form and in memory alike.
struct TDateParts {
    // Zero means "not given" here; the callers fill it with the first or last day or month,
    // depending on which end of a range they need.
    int Day = 0, Month = 0;
    qint64 Year = 0;
};

TDateParts SplitDateText(const QString &Text)
{
    TDateParts r;
    const QChar sep = u'.';
    // A null dayText or monthText is a part the text does not have, and it counts as 0. A part
    // that is present but empty, as in ‹1..2024›, goes through ReadDigits and fails.
    QString dayText, monthText, yearText = Text;
    const qsizetype first = Text.indexOf(sep);
    if (first >= 0) {
        const qsizetype second = Text.indexOf(sep, first + 1);
        if (second >= 0) {
            dayText = Text.left(first);
            monthText = Text.mid(first + 1, second - first - 1);
            yearText = Text.mid(second + 1, 255);
        } else {
            monthText = Text.left(first);
            yearText = Text.mid(first + 1, 255);
        }
    }
    qint64 d = 0, m = 0, y = 0;
    // A failure returns r untouched, so its Year is 0 and every later ValidDate refuses it. An
    // empty text ends here as well, since the year is required.
    if ((!dayText.isNull() && !ReadDigits(dayText, d)) || (!monthText.isNull() && !ReadDigits(monthText, m))
        || !ReadDigits(yearText, y))
        return r;
    // Capping at 99 makes the narrowing harmless and still leaves a value that is no valid day or
    // month.
    r.Day = int(qMin<qint64>(d, 99));
    r.Month = int(qMin<qint64>(m, 99));
    r.Year = y < 1000 ? y + 2000 : y;
    return r;
}

// Cuts the next alternative off Rest. Trim: a ";" or "&" that is the last character is dropped
// first (the SQL form); JoinAnd tells how the alternative joins the one after it.
QString NextAlternative(QString &Rest, bool Trim, bool &Joined, bool &JoinAnd)
{
    Joined = JoinAnd = false;
    qsizetype semi = Rest.indexOf(u';');
    if (Trim && semi >= 0 && semi == Rest.size() - 1) {
        Rest.chop(1);
        // Forgetting the dropped ‹;› sends the search on to ‹&›, so ‹a&b;› is still cut after a.
        semi = -1;
    }
    qsizetype cut = -1;
    if (semi >= 0) {
        const qsizetype amp = Rest.indexOf(u'&');
        if (amp < 0 || semi < amp) {
            cut = semi;
        } else {
            cut = amp;
            JoinAnd = true;
        }
    } else {
        qsizetype amp = Rest.indexOf(u'&');
        if (Trim && amp >= 0 && amp == Rest.size() - 1) {
            Rest.chop(1);
            amp = -1;
        }
        if (amp >= 0) {
            cut = amp;
            JoinAnd = true;
        }
    }
    QString alt;
    if (cut < 0) {
        alt = Rest;
        Rest.clear();
    } else {
        alt = Rest.left(cut);
        Rest.remove(0, cut + 1);
        Joined = true;
    }
    return alt;
}

// An alternative taken apart: "!" negation, "=" exactness, the parts around the range separator.
struct TAltParts {
    bool Negate = false, Exact = false, HasSeparator = false;
    QString A, B;
};

// ‹10/20› gives A 10 and B 20, ‹10/› leaves B empty and ‹/20› leaves A empty; HasSeparator is what
// tells ‹10/› from ‹10›. Only the first separator splits.
TAltParts SplitAlternative(QString Alt, int MaxB)
{
    TAltParts p;
    if (Alt.startsWith(u'!')) {
        p.Negate = true;
        Alt.remove(0, 1);
    }
    // An ‹=› counts wherever it stands and is removed before the operators are looked for, so
    // ‹>=5› goes on as ‹>5› with Exact set.
    if (Alt.contains(u'=')) {
        p.Exact = true;
        Alt.remove(u'=');
    }
    p.A = Alt;
    const qsizetype sep = Alt.indexOf(FilterRangeSeparator);
    if (sep >= 0) {
        p.HasSeparator = true;
        // Steps over a single character, so FilterRangeSeparator has to be one character long.
        p.B = Alt.mid(sep + 1, MaxB);
        p.A = Alt.left(sep);
    }
    return p;
}

// Such a list has exactly two items, the first with the code 0. Its cell is then read as yes or no
// instead of being searched for in the list.
bool IsYesNoList(const TStrings *PickList) { return PickList && PickList->Count() == 2 && PickList->Strings(0).startsWith(QStringLiteral("0==")); }

// The item of a pick list chosen by A: its text (after "==") equals A (Exact) or contains it,
// compared in plain upper case. Value is what ValueListTextToField stores for it: the code before
// "==", else its position + 1. IsNumber tells whether that value is a number.
bool FindPickItem(const TStrings *PickList, const QString &A, bool Exact, QString &Value, bool &IsNumber)
{
    // The first item that fits wins, so without Exact the order of the list decides between items
    // sharing the typed text. Only the item is put in upper case; A must already be.
    for (int i = 0; i < PickList->Count(); ++i) {
        const QString item = PickList->Strings(i);
        const qsizetype eq = item.indexOf(QStringLiteral("=="));
        const QString text = UpperCase(eq >= 0 ? item.mid(eq + 2) : item);
        if (Exact ? text != A : !text.contains(A))
            continue;
        if (eq < 0) {
            Value = QString::number(i + 1);
            IsNumber = true;
        } else {
            Value = item.left(eq);
            qint64 n = 0;
            IsNumber = TryStrToInt64(Value, n);
            // The number is written anew so that the SQL gets plain digits: the code 01 becomes 1.
            if (IsNumber)
                Value = QString::number(n);
        }
        return true;
    }
    return false;
}

// Turns the parts of one alternative into SQL and a caption. NumberCondition and DateCondition
// report failure by leaving Cond empty, and BuildFilterCondition then skips the alternative. The
// order of the two fields matters, since the struct is filled by position.
struct TConditionBuilder {
    QString FieldName;
    int Kind = 0;

    // ---- numbers
    void NumberCondition(TAltParts p, QString &Cond, QString &Cap) const
    {
        // The branches go from an open start through operators and ranges to a single number. An
        // operator wins over a range, so part B of ‹>5/10› plays no role.
        Cond.clear();
        Cap.clear();
        double x = 0, y = 0;
        QString xs, ys;
        if (p.A.isEmpty()) {
            if (!ReadFilterNumber(p.B, y, ys))
                return;
            Cond = FieldName + QStringLiteral("<=") + ys;
            Cap = QStringLiteral("<=") + p.B;
            return;
        }
        QString op;
        // ‹<>› has to be tried before ‹<›, or ‹<>5› would be taken as ‹<› followed by the
        // unreadable ‹>5›.
        for (const char *prefix : {"<>", ">", "<"})
            if (p.A.startsWith(QLatin1String(prefix))) {
                op = QLatin1String(prefix);
                p.A.remove(0, op.size());
                break;
            }
        if (!ReadFilterNumber(p.A, x, xs))
            return;
        const QString coalesced = QStringLiteral("COALESCE(") + FieldName + QStringLiteral(",0)");
        if (op == u"<>") {
            Cond = FieldName + QStringLiteral("<>") + xs;
            Cap = QStringLiteral(" <> ") + p.A;
        } else if (!op.isEmpty()) {
            const QString full = p.Exact ? op + u'=' : op;
            Cond = coalesced + full + xs;
            Cap = u' ' + full + u' ' + p.A;
        } else if (p.HasSeparator && !p.B.isEmpty()) {
            if (!ReadFilterNumber(p.B, y, ys))
                return;
            // A reversed range such as ‹20/10› would match nothing, so the user is told and no
            // condition is made.
            if (x > y) {
                ShowConditionError(MLCtrl32->mlEroareInConditie->Text(), FieldName);
                return;
            }
            Cond = BetweenSql(FieldName, xs, ys);
            Cap = p.A + QStringLiteral("..") + p.B;
        } else if (p.HasSeparator) {
            Cond = FieldName + QStringLiteral(">=") + xs;
            Cap = QStringLiteral(">=") + p.A;
        } else if (Kind == 3) {
            Cond = coalesced + u'=' + xs;
            Cap = p.Exact ? u'=' + p.A : QStringLiteral("'contine ") + p.A;
        } else if (p.Exact) {
            Cond = FieldName + u'=' + xs;
            Cap = u'=' + p.A;
        } else {
            // the server writes a number's text with "."; Oracle with its session's separator
            const QString pattern = IsPostgres ? xs : p.A;
            // A plain number is searched for as digits within the value: ‹25› finds 25, 125 and
            // 2507. PostgreSQL has no LIKE on numbers, hence the cast; Oracle converts by itself.
            Cond = FieldName + (IsPostgres ? QStringLiteral("::VARCHAR") : QString()) + QStringLiteral(" LIKE ")
                   + SqlLiteral(u'%' + pattern + u'%');
            Cap = QStringLiteral("'contine ") + p.A;
        }
    }

    // ---- texts
    void TextCondition(const TAltParts &p, QString &Cond, QString &Cap) const
    {
        // the caption shows the parts as the literal holds them, quotes doubled
        const QString ca = QString(p.A).replace(u'\'', QStringLiteral("''")), cb = QString(p.B).replace(u'\'', QStringLiteral("''"));
        // The field is compared in upper case but the typed text goes in as it is, so the cell
        // text must arrive in upper case to match. The cast lets UPPER work on PostgreSQL columns
        // that are not text.
        const QString e = QStringLiteral("UPPER(") + FieldName + (IsPostgres ? QStringLiteral("::text") : QString()) + u')';
        if (!p.HasSeparator && p.Exact) {
            Cond = e + QStringLiteral(" = ") + SqlLiteral(p.A);
            Cap = u'=' + ca;
        } else if (!p.HasSeparator) {
            // LikeText must come before SqlLiteral, as each doubles backslashes for a different
            // reader. On PostgreSQL ‹a\b› becomes a\\b as a pattern and E'%a\\\\b%' as a literal;
            // the server undoes both steps.
            Cond = e + QStringLiteral(" like ") + SqlLiteral(u'%' + LikeText(p.A) + u'%');
            Cap = QStringLiteral("'contine ") + ca;
        } else if (p.B.isEmpty()) {
            Cond = e + QStringLiteral(" like ") + SqlLiteral(LikeText(p.A) + u'%');
            Cap = QStringLiteral("'incepe cu ") + ca;
        } else if (p.A.isEmpty()) {
            Cond = e + QStringLiteral(" like ") + SqlLiteral(u'%' + LikeText(p.B));
            Cap = QStringLiteral("'se termina cu ") + cb;
        } else {
            // from A up to and with every value that begins with B ("CAT" is within A/C)
            Cond = u'(' + BetweenSql(e, SqlLiteral(p.A), SqlLiteral(p.B)) + QStringLiteral(" OR ") + e
                   + QStringLiteral(" like ") + SqlLiteral(LikeText(p.B) + u'%') + u')';
            Cap = QStringLiteral("'incepe cu ") + ca + QStringLiteral(" pana la ") + cb;
        }
    }

    // ---- dates
    QString Compare(const QString &Op, const QString &Date) const
    {
        // Both sides are whole days, so ‹=› finds every time of that day and ‹>› starts with the
        // next day.
        return DateTruncSql(FieldName) + u' ' + Op + QStringLiteral(" to_date('") + Date + QStringLiteral("', 'dd.mm.yyyy')");
    }

    bool CheckDate(const TDateParts &d) const
    {
        if (ValidDate(d.Day, d.Month, d.Year))
            return true;
        ShowConditionError(Format(MLCtrl32->mlEroareInConditiaS->Text(), {DateText(d.Day, d.Month, d.Year, true)}), FieldName);
        return false;
    }

    void DateRangeCondition(const TDateParts &d1, const TDateParts &d2, QString &Cond, QString &Cap) const
    {
        // The second date is not checked once the first has failed, so the user gets one message
        // per range.
        if (!CheckDate(d1) || !CheckDate(d2))
            return;
        const TDateTime t1 = EncodeDate(int(d1.Year), d1.Month, d1.Day), t2 = EncodeDate(int(d2.Year), d2.Month, d2.Day);
        // The encoded dates are compared, because day-first texts do not sort by time: 05.03.2024
        // is after 04.12.2023.
        if (t1 > t2) {
            ShowConditionError(Format(MLCtrl32->mlEroareInConditieSs->Text(),
                                      {FormatDateTime(FormatSettings.ShortDateFormat, t1),
                                       FormatDateTime(FormatSettings.ShortDateFormat, t2)}),
                               FieldName);
            return;
        }
        const QString s1 = DateText(d1.Day, d1.Month, d1.Year, true), s2 = DateText(d2.Day, d2.Month, d2.Year, true);
        Cond = BetweenSql(DateTruncSql(FieldName), QStringLiteral("to_date('") + s1 + QStringLiteral("', 'dd.mm.yyyy')"),
                          QStringLiteral("to_date('") + s2 + QStringLiteral("', 'dd.mm.yyyy')"));
        Cap = s1 + QStringLiteral("..") + s2;
    }

    // Works like NumberCondition, but first completes partial dates: a start takes the first day
    // or month, an end the last. ‹2.2024/2024› therefore runs from 01.02.2024 to 31.12.2024.
    void DateCondition(TAltParts p, QString &Cond, QString &Cap) const
    {
        Cond.clear();
        Cap.clear();
        QString op;
        for (const char *prefix : {"<>", ">", "<"})
            if (p.A.startsWith(QLatin1String(prefix))) {
                op = QLatin1String(prefix);
                p.A.remove(0, op.size());
                break;
            }
        TDateParts a = SplitDateText(p.A), b = SplitDateText(p.B);
        // An operator counts only before a complete date; otherwise it is dropped, and ‹>2024›
        // selects the year 2024 just as ‹2024› does.
        if (a.Day == 0 || a.Month == 0)
            op.clear();
        if (p.A.isEmpty()) {
            // The month is filled in before the day, since LastDay needs it: ‹/2024› ends on
            // 31.12.2024 and ‹/2.2024› on 29.02.2024.
            if (b.Month == 0)
                b.Month = 12;
            if (b.Day == 0)
                b.Day = LastDay(b.Month, b.Year);
            if (!CheckDate(b))
                return;
            Cond = Compare(QStringLiteral("<="), DateText(b.Day, b.Month, b.Year, true));
            Cap = QStringLiteral("<=") + p.B;
        } else if (!op.isEmpty()) {
            // An impossible date after an operator drops the alternative without a message, unlike
            // the branches that go through CheckDate.
            if (!ValidDate(a.Day, a.Month, a.Year))
                return;
            const QString full = op != u"<>" && p.Exact ? op + u'=' : op;
            const QString d = DateText(a.Day, a.Month, a.Year, false);
            Cond = Compare(full, d);
            Cap = full + d;
        } else if (p.HasSeparator && !p.B.isEmpty()) {
            if (a.Month == 0)
                a.Month = 1;
            if (a.Day == 0)
                a.Day = 1;
            if (b.Month == 0)
                b.Month = 12;
            if (b.Day == 0)
                b.Day = LastDay(b.Month, b.Year);
            DateRangeCondition(a, b, Cond, Cap);
        } else if (p.HasSeparator) {
            if (a.Day == 0)
                a.Day = 1;
            if (a.Month == 0)
                a.Month = 1;
            if (!CheckDate(a))
                return;
            const QString d = DateText(a.Day, a.Month, a.Year, true);
            Cond = Compare(QStringLiteral(">="), d);
            Cap = QStringLiteral(">=") + d;
        } else if (a.Day != 0) {
            if (!CheckDate(a))
                return;
            const QString d = DateText(a.Day, a.Month, a.Year, true);
            Cond = Compare(QStringLiteral("="), d);
            Cap = u'=' + d;
        } else if (a.Month != 0) {
            // A month and year cover the whole month: ‹2.2024› runs from 01.02.2024 to 29.02.2024.
            DateRangeCondition({1, a.Month, a.Year}, {LastDay(a.Month, a.Year), a.Month, a.Year}, Cond, Cap);
        } else {
            // Text that is no date also ends here with Year 0, and CheckDate then reports it.
            DateRangeCondition({1, 1, a.Year}, {31, 12, a.Year}, Cond, Cap);
        }
    }
};

} // namespace

// Removes the time of day from a date field. Oracle has trunc for this; on PostgreSQL the value
// goes through a text holding only day, month and year and back to a date.
QString DateTruncSql(const QString &FieldName)
{
    return IsPostgres ? QStringLiteral("to_date(To_Char(") + FieldName + QStringLiteral(", 'DD.MM.YYYY'),'DD.MM.YYYY')")
                      : QStringLiteral("trunc(") + FieldName + u')';
}

// The result has no brackets of its own. Next to an OR it still holds together because AND binds
// tighter, and a negation has to add brackets, as BuildFilterCondition does. On PostgreSQL Expr
// appears twice.
QString BetweenSql(const QString &Expr, const QString &Low, const QString &High)
{
    return IsPostgres ? Expr + QStringLiteral(">=") + Low + QStringLiteral(" AND ") + Expr + QStringLiteral("<=") + High
                      : Expr + QStringLiteral(" BETWEEN ") + Low + QStringLiteral(" AND ") + High;
}

// Builds the SQL condition and its caption for one cell; both stay empty when the cell filters
// nothing. Kind 0 is text, 1 a number, 2 a date, 3 a list code or a yes/no value. For kind 1 on
// PostgreSQL, ‹10/20;=5› on field F gives F is not null and (F>=10 AND F<=20 OR F=5).
void BuildFilterCondition(QString &SQL, const QString &Title, const QString &FieldName, const QString &CellText,
                          int Kind, QString &Caption, const TStrings *PickList)
{
    SQL.clear();
    Caption.clear();
    if (Kind < 0 || Kind > 3)
        return;
    // An ‹@› anywhere switches to the raw form: what stands before it is ignored, and neither Kind
    // nor the pick list plays a part.
    const qsizetype at = CellText.indexOf(u'@');
    if (at >= 0) {
        // a condition of the user's own, kept to one condition inside the wrapper
        const QString raw = CellText.mid(at + 1, MaxPartLength);
        // The text is cut to its limit before this check, so the check sees exactly what goes into
        // the SQL.
        if (!IsSingleCondition(raw)) {
            ShowConditionError(MLCtrl32->mlEroareInConditie->Text(), FieldName);
            return;
        }
        if (raw.trimmed().isEmpty())
            return;
        SQL = FieldName + QStringLiteral(" is not null and (") + raw + u')';
        Caption = QStringLiteral("@11 $1") + raw;
        return;
    }
    const TConditionBuilder builder{FieldName, Kind};
    const bool yesNoList = IsYesNoList(PickList);
    const bool otherList = PickList && PickList->Count() > 0 && !yesNoList && (Kind == 0 || Kind == 3);
    // A cell of kind 3 is always one of the two: it picks an item when there is a list other than
    // a yes/no one, and is yes or no when the list is missing or empty.
    const bool yesNo = (Kind == 0 || Kind == 3) && (yesNoList || (Kind == 3 && !otherList));
    QString rest = CellText;
    rest.remove(QChar(0));
    QString body, pendingJoin, pendingCaptionJoin;
    while (!rest.isEmpty()) {
        bool joined = false, joinAnd = false;
        const QString alt = NextAlternative(rest, true, joined, joinAnd);
        TAltParts p = SplitAlternative(alt, MaxPartLength);
        // An empty alternative ends the whole cell, not just itself: of ‹5;;6› only 5 is used.
        if (p.A.isEmpty() && p.B.isEmpty())
            break;
        QString cond, cap;
        if (yesNo) {
            // A ‹D› anywhere in the alternative means yes, any other text no. It becomes a plain 1
            // or 0, with range and ‹=› cleared, so that NumberCondition compares for equality with
            // kind 3 and searches for the digit with kind 0.
            const bool yes = alt.contains(u'D');
            p.A = yes ? QStringLiteral("1") : QStringLiteral("0");
            p.B.clear();
            p.HasSeparator = p.Exact = false;
            builder.NumberCondition(p, cond, cap);
        } else if (otherList) {
            QString value;
            bool isNumber = false;
            // When no item fits, cond stays empty and the alternative drops out without a message.
            if (FindPickItem(PickList, p.A, p.Exact, value, isNumber)) {
                if (Kind == 3 && isNumber) {
                    cond = QStringLiteral("COALESCE(") + FieldName + QStringLiteral(",0)=") + value;
                } else {
                    cond = FieldName + u'=' + (isNumber ? value : SqlLiteral(value));
                }
                cap = u'=' + value;
            }
        } else if (Kind == 0) {
            builder.TextCondition(p, cond, cap);
        } else if (Kind == 1 || Kind == 3) {
            builder.NumberCondition(p, cond, cap);
        } else {
            builder.DateCondition(p, cond, cap);
        }
        if (!cond.isEmpty()) {
            // The brackets make NOT cover the whole condition; without them it would negate only
            // the first half of a range.
            if (p.Negate)
                cond = QStringLiteral("NOT(") + cond + u')';
            const QString negWord = !p.Negate ? QString() : Kind == 0 ? QStringLiteral("NU") : QStringLiteral("<>");
            // an alternative that gave nothing is left out together with its connector
            if (!body.isEmpty()) {
                // The connector is the one that followed the last alternative kept. With numbers,
                // ‹=5;x&=7› gives 5 OR 7: the unreadable x takes its ‹&› along.
                body += pendingJoin;
                Caption += pendingCaptionJoin;
            }
            body += cond;
            Caption += negWord + u' ' + cap + QStringLiteral(" $5");
            pendingJoin = joinAnd ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
            pendingCaptionJoin = joinAnd ? QStringLiteral("$5 si $1") : QStringLiteral("$5 sau $1");
        }
        if (!joined)
            break;
    }
    if (body.isEmpty()) {
        Caption.clear();
        return;
    }
    // The outer brackets keep the null test in force over every OR in the body.
    SQL = FieldName + QStringLiteral(" is not null and (") + body + u')';
    Caption = QStringLiteral(" $5@9 ") + Title + QStringLiteral("~=~@11 $1") + Caption;
}

// Filters one typed character for a cell of the given kind: Key is left alone, replaced, or set to
// 0 when the character is not accepted.
void FilterKeyChar(int Kind, QChar &Key)
{
    // Backspace, Enter and Escape pass whatever the kind, even an unknown one.
    const char16_t k = Key.unicode();
    if (k == 8 || k == 13 || k == 27)
        return;
    const QChar range = FilterRangeSeparator.isEmpty() ? QChar(u'/') : FilterRangeSeparator[0];
    switch (Kind) {
    case 0:
    case 3:
        // Only plain ASCII up to ‹}› is accepted. ‹%› is refused because it would act as a
        // wildcard in the LIKE conditions.
        if (k < 32 || k > 125 || k == u'%')
            Key = QChar(0);
        return;
    case 1:
        // The point is turned into the decimal separator before the test below, so it is accepted
        // in any locale. For dates it stays a point, as SplitDateText splits on it.
        if (Key == u'.')
            Key = FormatSettings.DecimalSeparator;
        if (!(QStringLiteral("!&-0123456789;<=>@").contains(Key) || Key == range || Key == FormatSettings.DecimalSeparator))
            Key = QChar(0);
        return;
    case 2:
        if (!(QStringLiteral("!&.0123456789;<=>@").contains(Key) || Key == range))
            Key = QChar(0);
        return;
    default:
        Key = QChar(0);
    }
}

// ---- the grammar in memory -------------------------------------------------------------------

namespace {

using TAlt = TFilterCellMatcher::TAlternative;

// Cuts a leading operator off A and returns it, or returns an empty text and leaves A alone. ‹<>›
// is tried first because ‹<› is its beginning.
QString StripPrefix(QString &A)
{
    for (const char *prefix : {"<>", ">", "<"})
        if (A.startsWith(QLatin1String(prefix))) {
            A.remove(0, qsizetype(qstrlen(prefix)));
            return QLatin1String(prefix);
        }
    return QString();
}

// Expects one of the three operators from StripPrefix; whatever is not ‹<>› or ‹>› counts as ‹<›.
// Exact does not change ‹<>›.
TFilterCellMatcher::TOp OpOf(const QString &Prefix, bool Exact)
{
    if (Prefix == u"<>")
        return TFilterCellMatcher::opNE;
    if (Prefix == u">")
        return Exact ? TFilterCellMatcher::opGE : TFilterCellMatcher::opGT;
    return Exact ? TFilterCellMatcher::opLE : TFilterCellMatcher::opLT;
}

// The counterpart of NumberCondition for the memory form. Op starts as opAlways and is replaced
// only once every number needed has been read, so unreadable text and a reversed range both stay
// at opAlways.
void ReadNumberAlternative(TAltParts p, int Kind, TAlt &m)
{
    QString sql;
    m.Op = TFilterCellMatcher::opAlways;
    if (p.A.isEmpty()) {
        if (ReadFilterNumber(p.B, m.X, sql))
            m.Op = TFilterCellMatcher::opLE;
        return;
    }
    const QString prefix = StripPrefix(p.A);
    if (!ReadFilterNumber(p.A, m.X, sql))
        return;
    if (!prefix.isEmpty()) {
        m.Op = OpOf(prefix, p.Exact);
    } else if (p.HasSeparator && !p.B.isEmpty()) {
        if (ReadFilterNumber(p.B, m.Y, sql) && m.X <= m.Y)
            m.Op = TFilterCellMatcher::opBetween;
    } else if (p.HasSeparator) {
        m.Op = TFilterCellMatcher::opGE;
    } else if (Kind == 3 || p.Exact) {
        m.Op = TFilterCellMatcher::opEQ;
    } else {
        m.Op = TFilterCellMatcher::opContains;
        // Kept as typed, with the locale's decimal separator, because it is searched for in the
        // field's text and not compared as a number.
        m.S = p.A;
    }
}

// Follows the branches of DateCondition and fills partial dates the same way, but gives no
// messages: a date that does not exist or a reversed range leaves Op at opAlways.
void ReadDateAlternative(TAltParts p, TAlt &m)
{
    m.Op = TFilterCellMatcher::opAlways;
    QString prefix = StripPrefix(p.A);
    TDateParts a = SplitDateText(p.A), b = SplitDateText(p.B);
    if (a.Day == 0 || a.Month == 0)
        prefix.clear();
    // The parts are validated before encoding, so the year is known to fit when it is cast to int.
    const auto day = [](const TDateParts &d, double &To) {
        return ValidDate(d.Day, d.Month, d.Year) && TryEncodeDate(int(d.Year), d.Month, d.Day, To);
    };
    const auto range = [&](const TDateParts &d1, const TDateParts &d2) {
        if (day(d1, m.X) && day(d2, m.Y) && m.X <= m.Y)
            m.Op = TFilterCellMatcher::opBetween;
    };
    if (p.A.isEmpty()) {
        if (b.Month == 0)
            b.Month = 12;
        if (b.Day == 0)
            b.Day = LastDay(b.Month, b.Year);
        if (day(b, m.X))
            m.Op = TFilterCellMatcher::opLE;
    } else if (!prefix.isEmpty()) {
        if (day(a, m.X))
            m.Op = OpOf(prefix, p.Exact && prefix != u"<>");
    } else if (p.HasSeparator && !p.B.isEmpty()) {
        a.Month = a.Month ? a.Month : 1;
        a.Day = a.Day ? a.Day : 1;
        b.Month = b.Month ? b.Month : 12;
        // Has to follow the line for the month, since LastDay needs the completed month.
        b.Day = b.Day ? b.Day : LastDay(b.Month, b.Year);
        range(a, b);
    } else if (p.HasSeparator) {
        a.Day = a.Day ? a.Day : 1;
        a.Month = a.Month ? a.Month : 1;
        if (day(a, m.X))
            m.Op = TFilterCellMatcher::opGE;
    } else if (a.Day != 0) {
        if (day(a, m.X))
            m.Op = TFilterCellMatcher::opEQ;
    } else if (a.Month != 0) {
        range({1, a.Month, a.Year}, {LastDay(a.Month, a.Year), a.Month, a.Year});
    } else {
        range({1, 1, a.Year}, {31, 12, a.Year});
    }
}

} // namespace

// Parses the cell once, so that Matches can be called for many records without reading the text
// again. An empty cell gives no alternatives, and FMatchesAll is then true.
TFilterCellMatcher::TFilterCellMatcher(const QString &CellText, int Kind, const TStrings *PickList) : FKind(Kind)
{
    const bool yesNoList = IsYesNoList(PickList);
    const bool otherList = PickList && PickList->Count() > 0 && !yesNoList && (Kind == 0 || Kind == 3);
    FYesNo = (Kind == 0 || Kind == 3) && (yesNoList || (Kind == 3 && !otherList));
    QString rest = CellText;
    bool nextAnd = false;
    while (!rest.isEmpty()) {
        bool joined = false, joinAnd = false;
        const QString alt = NextAlternative(rest, false, joined, joinAnd);
        const TAltParts p = SplitAlternative(alt, 255);
        if (p.A.isEmpty() && p.B.isEmpty())
            break;
        TAlternative m;
        // NextAlternative tells how an alternative joins the next one, while Matches needs to know
        // how it joins the one before. The flag is therefore carried over one round in nextAnd.
        m.JoinAnd = nextAnd;
        m.Negate = p.Negate;
        nextAnd = joinAnd;
        if (Kind < 0 || Kind > 3) {
            m.Op = opNever;
        } else if (FYesNo) {
            m.Op = opEQ;
            m.X = alt.contains(u'D') ? 1 : 0;
        } else if (otherList) {
            QString value;
            bool isNumber = false;
            if (!FindPickItem(PickList, p.A, p.Exact, value, isNumber)) {
                m.Op = opNever;
            } else if (isNumber) {
                m.Op = opEQ;
                m.X = value.toDouble();
            } else {
                m.Op = opEquals;
                // In upper case because Matches puts the field's text in upper case before
                // comparing. Typed text is stored as it is, so it must already be in upper case.
                m.S = AnsiUpperCase(value);
            }
        } else if (Kind == 0) {
            if (p.HasSeparator) {
                m.Op = p.A.isEmpty() ? opAlways : opBegins;   // an empty start cannot be evaluated
            } else {
                m.Op = p.Exact ? opEquals : opContains;
            }
            m.S = p.A;
        } else if (Kind == 1 || Kind == 3) {
            ReadNumberAlternative(p, Kind, m);
        } else {
            ReadDateAlternative(p, m);
        }
        if (m.Op == opAlways)
            m.Negate = false;   // an alternative that cannot be evaluated matches, "!" or not
        FAlternatives.push_back(m);
        if (!joined)
            break;
    }
    // a cell that filters nothing lets every record through, null or not, as the SQL form does
    FMatchesAll = std::all_of(FAlternatives.begin(), FAlternatives.end(), [](const TAlternative &a) { return a.Op == opAlways; });
}


// Tests one field against the parsed alternatives. The field's number and its text are read only
// when an alternative needs them, and at most once per call.
bool TFilterCellMatcher::Matches(const TField *Field) const
{
    if (FMatchesAll)
        return true;
    if (Field->IsNull())
        return false;   // as the SQL form's wrapper: a null value passes no filter cell
    double number = 0;
    bool haveNumber = false;
    QString text;
    bool haveText = false;
    bool result = false;
    bool first = true;
    for (const TAlternative &m : FAlternatives) {
        bool r = false;
        // These tests rely on the order of the TOp values: the numeric ones must lie together from
        // opLE to opBetween, and the text ones from opContains on. A new operation has to be put
        // in the right group, or its value is never read.
        if (m.Op >= opLE && m.Op <= opBetween && !haveNumber) {
            number = FKind == 2 ? Field->AsDateTime() : Field->AsFloat();
            haveNumber = true;
        } else if (m.Op >= opContains && !haveText) {
            text = AnsiUpperCase(Field->AsString());
            haveText = true;
        }
        switch (m.Op) {
        case opAlways: r = true; break;
        case opNever: r = false; break;
        case opLE: r = number <= m.X; break;
        case opNE: r = number != m.X; break;
        case opGT: r = number > m.X; break;
        case opGE: r = number >= m.X; break;
        case opLT: r = number < m.X; break;
        case opEQ: r = number == m.X; break;
        case opBetween: r = number >= m.X && number <= m.Y; break;
        case opContains: r = text.contains(m.S); break;
        case opEquals: r = text == m.S; break;
        case opBegins: r = text.startsWith(m.S); break;
        }
        // Applied to the single alternative before joining, so ‹!5;7› negates only the 5.
        if (m.Negate)
            r = !r;
        // Joined strictly from left to right with no precedence: ‹a;b&c› is (a or b) and c. The
        // first alternative has nothing before it, so its JoinAnd is ignored.
        result = first ? r : m.JoinAnd ? (result && r) : (result || r);
        first = false;
    }
    return result;
}
