// Calls whose text PostgreSQL would read or write otherwise than Oracle: date formats whose year has
// two digits (RR, RRRR), the character 0, which no PostgreSQL text can hold, and the group and
// decimal characters of NLS parameters.
#include "oratopg/OraToPGTools_p.h"

#include <QRegularExpression>

using namespace oratopg;

QString oratopg::LiteralText(const IXMLNode &Arg)
{
    if (!eq(Arg.Attribute("expr_type"), "simple_constant_t"))
        return {};
    const QString v = KidText(Kid(Arg, "constant_expr"), "literal", "value");
    if (v.size() < 2 || !v.startsWith(u'\'') || !v.endsWith(u'\''))
        return {};
    return v.mid(1, v.size() - 2);
}

namespace {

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

// An escape of UNISTR that gives the character 0: \0000 after an even number of backslashes.
bool zeroEscape(const QString &Text)
{
    static const QRegularExpression zero(QStringLiteral("(^|[^\\\\])(\\\\\\\\)*\\\\0000"));
    return zero.match(Text).hasMatch();
}

// Of NLS parameters that name only a date language (NLS_DATE_LANGUAGE = ...): 1 for English, whose
// names PostgreSQL reads and writes, 0 for another; -1 for any other parameters.
int englishDateLanguage(const QString &Nls)
{
    QString bare = Nls.toUpper();
    bare.remove(u' ').remove(u'\'');
    if (!bare.startsWith(QLatin1String("NLS_DATE_LANGUAGE=")))
        return -1;
    return bare == QLatin1String("NLS_DATE_LANGUAGE=ENGLISH") || bare == QLatin1String("NLS_DATE_LANGUAGE=AMERICAN") ? 1 : 0;
}

}  // namespace

QString TOracleToPostGre::ConvertYearOrCharacter(const IXMLNode &Call, const QString &PUpper, QStringList &Args, const QString &Ora)
{
    const IXMLNode first = Kid(Call, "generic_function", "functionArgs", "expression");
    const IXMLNode second = first.IsNull() ? IXMLNode() : first.NextSibling();
    if (PUpper == QLatin1String("TO_CHAR") && (Args.size() == 2 || Args.size() == 3)) {
        const QString format = LiteralText(second);
        if (format.isNull() || withoutRoundYear(format) == format)
            return {};
        Args[1] = literal(withoutRoundYear(format).replace(QStringLiteral("''"), QStringLiteral("'")));
        return Args.size() == 3 ? WithNlsParameters(Call, Args, Ora) : QStringLiteral("TO_CHAR(") + Args.join(QStringLiteral(", ")) + u')';
    }
    // a text holding the character 0 cannot be made here: the statement that needs it is marked
    const bool zero = Args.size() == 1 && (((PUpper == QLatin1String("CHR") || PUpper == QLatin1String("NCHR")) &&
                                            IsInteger(Args[0]) && Args[0].trimmed().toInt() == 0) ||
                                           (PUpper == QLatin1String("UNISTR") && zeroEscape(LiteralText(first))));
    if (zero)
        return NotConverted(QStringLiteral("a text with the character 0"), Ora, 'S');
    // the national character set's character of the code: PostgreSQL's CHR of the Unicode code point
    if (PUpper == QLatin1String("NCHR") && Args.size() == 1)
        return QStringLiteral("CHR((") + Args[0] + QStringLiteral(")::int)");
    return {};
}

// TO_CHAR given NLS parameters. A date's language: PostgreSQL's names of months and days (outside the
// TM patterns) are English, so an English language needs no third argument; another has no form. A
// number's group and decimal characters are those NLS_NUMERIC_CHARACTERS names: the runtime reads the
// parameters as the call runs and fails as Oracle does on what it cannot read.
QString TOracleToPostGre::WithNlsParameters(const IXMLNode &Call, const QStringList &Args, const QString &Ora)
{
    const IXMLNode first = Kid(Call, "generic_function", "functionArgs", "expression");
    const IXMLNode third = first.IsNull() ? IXMLNode() : first.NextSibling().NextSibling();
    if (const int english = englishDateLanguage(LiteralText(third)); english >= 0) {
        if (english)
            return QStringLiteral("TO_CHAR(") + Args[0] + QStringLiteral(", ") + Args[1] + u')';
        return NotConverted(QStringLiteral("TO_CHAR in another language"), Ora, 'S');
    }
    if (ExpressionType(first) == 'D')
        return NotConverted(QStringLiteral("TO_CHAR of a date with NLS parameters other than its language"), Ora, 'S');
    return QStringLiteral("vle_to_char(%1, %2, %3)").arg(ImplicitlyAs('N', first, Args[0]), Args[1], Args[2]);
}

// TO_NUMBER, TO_DATE and TO_TIMESTAMP with a format read as Oracle reads them, refusing what it
// refuses (the runtime's vle_to_number, vle_to_date, vle_to_timestamp), a number made text first as
// Oracle makes it, and a date in the session's format. Their NLS parameters: TO_NUMBER's as the
// runtime reads them; a date's English language is PostgreSQL's own, another has no form, and one
// known only as the code runs is read then.
QString TOracleToPostGre::FormattedConversion(const IXMLNode &Call, const QString &PUpper, const QStringList &Args, const QString &Ora)
{
    const bool number = PUpper == QLatin1String("TO_NUMBER");
    if ((!number && PUpper != QLatin1String("TO_DATE") && PUpper != QLatin1String("TO_TIMESTAMP")) || Args.size() < 2 || Args.size() > 3)
        return {};
    const IXMLNode first = Kid(Call, "generic_function", "functionArgs", "expression");
    const QString text = ImplicitlyAs('S', first, Args[0]);
    if (number)
        return QStringLiteral("vle_to_number(") + text + QStringLiteral(", ") + Args.mid(1).join(QStringLiteral(", ")) + QStringLiteral(", ") +
               PlsqlFlag() + u')';
    const QString function = PUpper == QLatin1String("TO_DATE") ? QStringLiteral("vle_to_date(") : QStringLiteral("vle_to_timestamp(");
    if (Args.size() == 3) {
        const QString nls = LiteralText(first.NextSibling().NextSibling());
        if (nls.isNull())
            return function + text + QStringLiteral(", ") + Args[1] + QStringLiteral(", ") + Args[2] + u')';
        if (englishDateLanguage(nls) != 1)
            return NotConverted(PUpper + QStringLiteral(" in another language"), Ora, 'D');
    }
    return function + text + QStringLiteral(", ") + Args[1] + u')';
}
