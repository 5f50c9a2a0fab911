// Calls whose text PostgreSQL would read or write otherwise than Oracle: date formats whose year has
// two digits (YY, RR, RRRR), the character 0, which no PostgreSQL text can hold, and the group and
// decimal characters of NLS parameters.
#include "oratopg/OraToPGTools_p.h"

#include <QRegularExpression>

#include <algorithm>

using namespace oratopg;

namespace {

// A text literal's characters between its quotes; a null string for any other expression.
QString literalText(const IXMLNode &Arg)
{
    if (!eq(Arg.Attribute("expr_type"), "simple_constant_t"))
        return {};
    const QString v = KidText(Kid(Arg, "constant_expr"), "literal", "value");
    if (v.size() < 2 || !v.startsWith(u'\'') || !v.endsWith(u'\''))
        return {};
    return v.mid(1, v.size() - 2);
}

// Each run of one letter in a format, the text in double quotes left out, given to Run with where it
// begins and how long it is.
template <class RunF>
void letterRuns(const QString &Format, QChar Letter, RunF Run)
{
    bool quoted = false;
    for (qsizetype i = 0; i < Format.size();) {
        if (Format[i] == u'"')
            quoted = !quoted;
        if (quoted || Format[i].toUpper() != Letter) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < Format.size() && Format[end].toUpper() == Letter)
            ++end;
        Run(i, end - i);
        i = end;
    }
}

// A format that reads its year with YY, RR or RRRR, whose digits PostgreSQL puts in another century
// than Oracle (or does not read at all).
bool shortYearFormat(const QString &Format)
{
    bool shortYear = false;
    letterRuns(Format, u'Y', [&](qsizetype, qsizetype Length) { shortYear = shortYear || Length == 2; });
    letterRuns(Format, u'R', [&](qsizetype, qsizetype Length) { shortYear = shortYear || Length == 2 || Length == 4; });
    return shortYear;
}

// Oracle writes the year's digits for RR and RRRR as for YY and YYYY; PostgreSQL writes the letters.
QString withoutRoundYear(const QString &Format)
{
    QString f = Format;
    letterRuns(Format, u'R', [&](qsizetype At, qsizetype Length) {
        if (Length == 2 || Length == 4)
            f.replace(At, Length, QString(Length, u'Y'));
    });
    return f;
}

// A format without its punctuation, which Oracle lets a text of digits leave out (YYYY/MM/DD reads
// 20240315); "" for a format that has none, or text in double quotes.
QString withoutPunctuation(const QString &Format)
{
    if (Format.contains(u'"'))
        return {};
    QString bare;
    for (QChar c : Format)
        if (c.isLetterOrNumber())
            bare += c;
    return bare.size() == Format.size() ? QString() : bare;
}

bool digitsOnly(const QString &Text)
{
    const QString t = Text.trimmed();
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// An escape of UNISTR that gives the character 0: \0000 after an even number of backslashes.
bool zeroEscape(const QString &Text)
{
    static const QRegularExpression zero(QStringLiteral("(^|[^\\\\])(\\\\\\\\)*\\\\0000"));
    return zero.match(Text).hasMatch();
}

}  // namespace

QString TOracleToPostGre::ConvertYearOrCharacter(const IXMLNode &Call, const QString &PUpper, QStringList &Args, const QString &Ora)
{
    const IXMLNode first = Kid(Call, "generic_function", "functionArgs", "expression");
    const IXMLNode second = first.IsNull() ? IXMLNode() : first.NextSibling();
    if (PUpper == QLatin1String("TO_DATE") && Args.size() == 2) {
        // a format known only when the statement runs may read its year with two digits too
        const QString format = literalText(second);
        if (format.isNull() || shortYearFormat(format))
            return QStringLiteral("vle_to_date(") + Args[0] + QStringLiteral(", ") + Args[1] + u')';
        // a text of digits alone leaves out the format's punctuation
        const QString bare = withoutPunctuation(format);
        if (bare.isEmpty())
            return {};
        if (const QString text = literalText(first); !text.isNull())
            return digitsOnly(text) ? QStringLiteral("TO_DATE(") + Args[0] + QStringLiteral(", ") + literal(bare) + u')' : QString();
        if (nameOf(first).isEmpty())
            return QStringLiteral("vle_to_date(") + Args[0] + QStringLiteral(", ") + Args[1] + u')';
        return QStringLiteral("TO_DATE(%1, CASE WHEN %1 ~ '^\\s*[0-9]+\\s*$' THEN %2 ELSE %3 END)").arg(Args[0], literal(bare), Args[1]);
    }
    if (PUpper == QLatin1String("TO_CHAR") && (Args.size() == 2 || Args.size() == 3)) {
        const QString format = literalText(second);
        if (format.isNull() || withoutRoundYear(format) == format)
            return {};
        Args[1] = literal(withoutRoundYear(format).replace(QStringLiteral("''"), QStringLiteral("'")));
        return Args.size() == 3 ? WithNlsParameters(Call, PUpper, Args, Ora) : QStringLiteral("TO_CHAR(") + Args.join(QStringLiteral(", ")) + u')';
    }
    // a text holding the character 0 cannot be made here: the statement that needs it is marked
    const bool zero = Args.size() == 1 && (((PUpper == QLatin1String("CHR") || PUpper == QLatin1String("NCHR")) &&
                                            IsInteger(Args[0]) && Args[0].trimmed().toInt() == 0) ||
                                           (PUpper == QLatin1String("UNISTR") && zeroEscape(literalText(first))));
    if (zero)
        return NotConverted(QStringLiteral("a text with the character 0"), Ora, 'S');
    // the national character set's character of the code: PostgreSQL's CHR of the Unicode code point
    if (PUpper == QLatin1String("NCHR") && Args.size() == 1)
        return QStringLiteral("CHR((") + Args[0] + QStringLiteral(")::int)");
    return {};
}

// TO_CHAR and TO_NUMBER given NLS parameters. A date's language: PostgreSQL's names of months and
// days (outside the TM patterns) are English, so an English language needs no third argument; another
// has no form. A number's group and decimal characters are those NLS_NUMERIC_CHARACTERS names: the
// runtime reads the parameters as the call runs and fails as Oracle does on what it cannot read.
QString TOracleToPostGre::WithNlsParameters(const IXMLNode &Call, const QString &PUpper, const QStringList &Args, const QString &Ora)
{
    const IXMLNode first = Kid(Call, "generic_function", "functionArgs", "expression");
    const IXMLNode third = first.IsNull() ? IXMLNode() : first.NextSibling().NextSibling();
    const QString nls = literalText(third);
    if (PUpper == QLatin1String("TO_NUMBER"))
        return QStringLiteral("vle_to_number(%1, %2, %3)").arg(ImplicitlyAs('S', first, Args[0]), Args[1], Args[2]);
    QString bare = nls.toUpper();
    bare.remove(u' ').remove(u'\'');
    if (bare.startsWith(QLatin1String("NLS_DATE_LANGUAGE="))) {
        if (bare == QLatin1String("NLS_DATE_LANGUAGE=ENGLISH") || bare == QLatin1String("NLS_DATE_LANGUAGE=AMERICAN"))
            return QStringLiteral("TO_CHAR(") + Args[0] + QStringLiteral(", ") + Args[1] + u')';
        return NotConverted(QStringLiteral("TO_CHAR in another language"), Ora, 'S');
    }
    if (ExpressionType(first) == 'D')
        return NotConverted(QStringLiteral("TO_CHAR of a date with NLS parameters other than its language"), Ora, 'S');
    return QStringLiteral("vle_to_char(%1, %2, %3)").arg(ImplicitlyAs('N', first, Args[0]), Args[1], Args[2]);
}
