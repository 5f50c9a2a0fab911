#include "dataviews/VelmDBFilter.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace {

// One evaluation: its error state is shared by every step, and every step does nothing once it is
// set. Intermediate values travel as text (FormatNumberText), as the users' results always did:
// ‹1/3*3› is 0,9999999999. No step cuts the text it carries, so a long expression gives its true
// value or an error.
class TEvaluation {
public:
    bool Error = false;
    bool HasMulDiv = false;

    double Evaluate(QString Text)
    {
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
        if (!std::isfinite(Value)) {
            SetEvalError();
            return QStringLiteral("0");
        }
        return FormatNumberText(Value);
    }

    void ResolveBrackets(QString &Text)
    {
        while (!Error) {
            const qsizetype close = Text.indexOf(u')');
            if (close < 0) {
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
            const double a = EvaluateProducts(left);
            const double b = EvaluateProducts(right);
            const double v = ApplyOperator(a, b, Text[op]);
            if (Error)
                return 0;
            Text = prefix + NumberText(v) + suffix;
        }
        return 0;
    }

    bool SplitAtOperator(const QString &Text, qsizetype Op, QString &Prefix, QString &Left, QString &Right,
                         QString &Suffix)
    {
        if (Op == Text.size() - 1 || Op == 0 || IsOperator(Text[Op - 1]) || Text[Op + 1] == u'*' ||
            Text[Op + 1] == u'/') {
            SetEvalError();
            return false;
        }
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

    double EvaluateSum(QString Text)
    {
        double total = 0;
        // a loop instead of the recursion "first number + the sum of the rest", so that a long sum
        // cannot exhaust the stack
        while (!Error) {
            if (Text.isEmpty())
                return total;
            if (IsOperator(Text.back()))
                Text.chop(1);
            if (Text.isEmpty())
                return total;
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
            total += ParseOperand(Text.left(end));
            Text.remove(0, end);
        }
        return 0;
    }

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
            if (B == 0) {
                SetEvalError();
                return 0;
            }
            return A / B;
        }
    }
};

}  // namespace

double EvaluateExpression(const QString &Text, bool &Error, bool &HasMulDiv)
{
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

double RoundToDecimals(double Value, int Decimals)
{
    if (std::fabs(Value) < 1e-10)
        return 0;
    const double v = Value < 0 ? Value - 1e-10 : Value + 1e-10;
    const double scale = std::pow(10.0, Decimals);
    return std::trunc(v) + RoundHalfAway((v - std::trunc(v)) * scale) / scale;
}

QString FormatNumberText(double X)
{
    if (std::isfinite(X) && X == std::trunc(X))
        return FormatFloat(QStringLiteral("0"), X);
    return FormatFloat(QStringLiteral("0.##########"), X);
}
