// Calls whose text PostgreSQL would read or write otherwise than Oracle: TO_CHAR's format models,
// the character 0, which no PostgreSQL text can hold, and the group and decimal characters of NLS
// parameters.
#include "oratopg/OraToPGTools_p.h"

#include <QRegularExpression>

#include <algorithm>

using namespace oratopg;

QString oratopg::LiteralText(const IXMLNode &Arg)
{
    if (!Arg.AttributeIs("expr_type", "simple_constant_t"))
        return {};
    const QString v = KidText(Kid(Arg, "constant_expr"), "literal", "value");
    if (v.size() < 2 || !v.startsWith(u'\'') || !v.endsWith(u'\''))
        return {};
    return v.mid(1, v.size() - 2);
}

namespace {

// ---- datetime format models

// The text upper-cased letter by letter in ASCII, as Oracle reads a format's elements: a letter
// of another alphabet begins none, whatever its capital.
QString asciiUpper(QStringView Text)
{
    QString u = Text.toString();
    for (QChar &c : u)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return u;
}

// Oracle's datetime format element (upper-case) that Format begins with at At, the longest one (as
// the runtime's vle_date_element_list); empty where none does. Looked up by length: a regular
// expression matched at every offset would check the whole text each time.
QString dateElementAt(const QString &Format, qsizetype At)
{
    static const QSet<QString> elements = [] {
        QSet<QString> e;
        for (const char *k : {"SYYYY", "SYEAR", "Y,YYY", "SSSSS", "MONTH", "YYYY", "YEAR", "RRRR", "IYYY", "HH24", "HH12", "A.M.", "P.M.", "A.D.",
                              "B.C.", "FF1", "FF2", "FF3", "FF4", "FF5", "FF6", "FF7", "FF8", "FF9", "YYY", "IYY", "MON", "DDD", "DAY",
                              "TZH", "TZM", "TZR", "TZD", "SCC", "YY", "RR", "IY", "MM", "RM", "DD", "DY", "HH", "MI", "SS", "FF", "AM",
                              "PM", "AD", "BC", "FM", "FX", "CC", "WW", "IW", "DL", "DS", "TS", "EE", "Y", "I", "D", "J", "Q", "W", "X", "E"})
            e.insert(QString::fromLatin1(k));
        return e;
    }();
    for (qsizetype n = std::min<qsizetype>(5, Format.size() - At); n > 0; --n)
        if (QString e = asciiUpper(QStringView(Format).mid(At, n)); elements.contains(e))
            return e;
    return {};
}

// The elements of numbers, which take the suffixes TH, SP, SPTH and THSP.
bool numberElement(const QString &Element)
{
    static const QSet<QString> numbers = {QStringLiteral("SYYYY"), QStringLiteral("YYYY"), QStringLiteral("YYY"), QStringLiteral("YY"),
                                          QStringLiteral("Y"),     QStringLiteral("Y,YYY"), QStringLiteral("RRRR"), QStringLiteral("RR"),
                                          QStringLiteral("IYYY"),  QStringLiteral("IYY"),  QStringLiteral("IY"),   QStringLiteral("I"),
                                          QStringLiteral("SCC"),   QStringLiteral("CC"),   QStringLiteral("Q"),    QStringLiteral("MM"),
                                          QStringLiteral("WW"),    QStringLiteral("W"),    QStringLiteral("IW"),   QStringLiteral("DDD"),
                                          QStringLiteral("DD"),    QStringLiteral("D"),    QStringLiteral("J"),    QStringLiteral("HH"),
                                          QStringLiteral("HH12"),  QStringLiteral("HH24"), QStringLiteral("MI"),   QStringLiteral("SS"),
                                          QStringLiteral("SSSSS")};
    return numbers.contains(Element);
}

// One piece of a datetime format: quoted text, punctuation, or an element (upper-case) with its
// suffix (upper-case) and both as written.
struct TDatePiece {
    char Kind;   // '"' quoted text, '.' punctuation, 'E' an element
    QString Text, Element, Suffix;
};

// The pieces of a datetime format as Oracle reads it; false when it holds a letter that begins no
// element (ORA-01821).
bool datePieces(const QString &Format, QList<TDatePiece> &Pieces)
{
    for (qsizetype i = 0; i < Format.size();) {
        if (Format[i] == u'"') {
            const qsizetype end = Format.indexOf(u'"', i + 1);
            Pieces.append({'"', Format.mid(i + 1, end < 0 ? -1 : end - i - 1), {}, {}});
            i = end < 0 ? Format.size() : end + 1;
            continue;
        }
        const QString element = dateElementAt(Format, i);
        if (element.isEmpty()) {
            if (Format[i].isLetter())
                return false;
            // punctuation up to the next letter (no element begins otherwise), quote or backslash,
            // which to_char reads otherwise and so stands alone
            qsizetype end = i + 1;
            if (Format[i] != u'\\')
                while (end < Format.size() && !Format[end].isLetter() && Format[end] != u'"' && Format[end] != u'\\')
                    ++end;
            Pieces.append({'.', Format.mid(i, end - i), {}, {}});
            i = end;
            continue;
        }
        TDatePiece p{'E', Format.mid(i, element.size()), element, {}};
        i += element.size();
        if (numberElement(element)) {
            const QString next = asciiUpper(QStringView(Format).mid(i, 4));
            for (const char *suffix : {"SPTH", "THSP", "SP", "TH"})
                if (next.startsWith(QLatin1String(suffix))) {
                    p.Suffix = QString::fromLatin1(suffix);
                    p.Text += Format.mid(i, p.Suffix.size());
                    i += p.Suffix.size();
                    break;
                }
        }
        Pieces.append(p);
    }
    return true;
}

// The letter case of an element as written, which its words take: 'L' when its first letter is
// small (month), 'I' when its second is (Month), else 'U' (MONTH).
char letterCase(const QString &Written)
{
    QString letters;
    for (const QChar c : Written)
        if (c.isLetter())
            letters += c;
    return letters.isEmpty() || letters[0].isUpper() ? (letters.size() > 1 && letters[1].isLower() ? 'I' : 'U') : 'L';
}

// A TIMESTAMP literal with a time zone: its wall clock and its zone (an offset made +hh:mi, or a region).
bool zonedLiteral(const QString &Literal, QString &Wall, QString &Zone)
{
    static const QRegularExpression zoned(QStringLiteral(R"(^TIMESTAMP\s*'\s*(\S+\s+\d{1,2}:\d\d(?::\d\d(?:\.\d*)?)?)\s*([+-]\d{1,2}(?::\d\d)?|[A-Za-z][^' ]*)[^']*'$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = zoned.match(Literal.trimmed());
    if (!m.hasMatch())
        return false;
    Wall = m.captured(1);
    Zone = m.captured(2);
    static const QRegularExpression offset(QStringLiteral(R"(^([+-])(\d{1,2})(?::(\d\d))?$)"));
    if (const QRegularExpressionMatch o = offset.match(Zone); o.hasMatch())
        Zone = o.captured(1) + o.captured(2).rightJustified(2, u'0') + u':' + (o.captured(3).isEmpty() ? QStringLiteral("00") : o.captured(3));
    return true;
}

// How a literal datetime format is written: in PG, the format PostgreSQL's to_char writes Oracle's
// answer in (the elements, their fill mode and the literal's zone made to_char's), null where only the
// runtime's writer does; or not at all, NotConverted naming the element.
struct TDateModel {
    QString PG;
    QString NotConverted;
};

// The model of a format's pieces for a value whose time zone is Zone (as TOracleToPostGre::DateZone
// tells it), ZoneText a literal's zone.
TDateModel dateModel(const QList<TDatePiece> &Pieces, char Zone, const QString &ZoneText)
{
    TDateModel r;
    QString pg;
    bool fill = false, element = false;
    // to_char reads some runs of elements as one of its own (SS SS as SSSS, I DDD as IDDD)
    auto add = [&](const QString &Piece) {
        if (element && !Piece.isEmpty() && ((pg.endsWith(u'S') && Piece.startsWith(u'S')) || (pg.endsWith(u'I') && Piece.startsWith(u'D'))))
            pg += QStringLiteral("\"\"");
        pg += Piece;
        element = true;
    };
    auto quoted = [&](const QString &Text) {
        pg += u'"' + QString(Text).replace(u'\\', QStringLiteral("\\\\")) + u'"';
        element = false;
    };
    const QString fm = QStringLiteral("FM");
    bool writer = false;
    for (const TDatePiece &p : Pieces) {
        if (p.Kind == '"') {
            quoted(p.Text);
            continue;
        }
        if (p.Kind == '.') {
            if (p.Text == QLatin1String("\\"))
                quoted(p.Text);
            else
                pg += p.Text, element = false;
            continue;
        }
        const QString &e = p.Element;
        const char written = letterCase(p.Text);
        const QString f = fill ? fm : QString();
        if (e == QLatin1String("FM"))
            fill = !fill;
        else if (e == QLatin1String("FX"))
            ;   // exact matching is for reading a text
        else if (e == QLatin1String("X"))
            quoted(QStringLiteral("."));
        else if (e == QLatin1String("DS"))
            add(f + QStringLiteral("MM/") + f + QStringLiteral("DD/") + f + QStringLiteral("YYYY"));
        else if (e == QLatin1String("DL"))
            add(QStringLiteral("FMDay, FMMonth FMDD, FMYYYY"));
        else if (e == QLatin1String("TS") || e == QLatin1String("E") || e == QLatin1String("EE") || e == QLatin1String("TZD")) {
            if (e != QLatin1String("TZD") || (Zone != 'N' && Zone != 0)) {
                r.NotConverted = e;
                return r;
            }
            writer = true;   // refused as Oracle refuses it, or as its type says
        } else if (e.startsWith(QLatin1String("TZ"))) {
            if (Zone == 'K' || (Zone == 'L' && e == QLatin1String("TZR") && !ZoneText.startsWith(u'+') && !ZoneText.startsWith(u'-'))) {
                r.NotConverted = e + (Zone == 'K' ? QStringLiteral(" of a value whose time zone offset is not kept") : QStringLiteral(" of a time zone region"));
                return r;
            }
            if (Zone == 'S')
                add(e == QLatin1String("TZR") ? QStringLiteral("TZH:TZM") : e);
            else if (Zone == 'L' && (ZoneText.startsWith(u'+') || ZoneText.startsWith(u'-')))
                quoted(e == QLatin1String("TZH") ? ZoneText.left(3) : e == QLatin1String("TZM") ? ZoneText.right(2) : ZoneText);
            else
                writer = true;
        } else if (e.startsWith(QLatin1String("FF"))) {
            const int digits = e.size() > 2 ? e.mid(2).toInt() : 6;
            if (digits > 6)
                writer = true;
            else
                add(QStringLiteral("FF") + QString::number(digits));
        } else if (e == QLatin1String("MONTH") || e == QLatin1String("MON") || e == QLatin1String("DAY") || e == QLatin1String("DY")) {
            add(f + (written == 'U' ? e : written == 'L' ? e.toLower() : e.left(1) + e.mid(1).toLower()));
        } else if (e == QLatin1String("RM") || e == QLatin1String("AM") || e == QLatin1String("PM") || e == QLatin1String("A.M.") ||
                   e == QLatin1String("P.M.") || e == QLatin1String("AD") || e == QLatin1String("BC") || e == QLatin1String("A.D.") ||
                   e == QLatin1String("B.C.")) {
            if (written == 'I')
                writer = true;   // to_char has them in capitals and in small letters only
            else
                add(f + (written == 'U' ? e : e.toLower()));
        } else if (e == QLatin1String("YEAR") || e == QLatin1String("SYEAR") || e == QLatin1String("SYYYY") || e == QLatin1String("SCC") ||
                   e == QLatin1String("CC") || (!p.Suffix.isEmpty() && p.Suffix != QLatin1String("TH"))) {
            writer = true;   // spelled, signed, or a century also before Christ
        } else if (!fill && (e == QLatin1String("J") || e == QLatin1String("SSSSS"))) {
            writer = true;   // at their width, which to_char does not fill
        } else {
            QString pgElement = e == QLatin1String("RR") ? QStringLiteral("YY") : e == QLatin1String("RRRR") ? QStringLiteral("YYYY") : e;
            if (!p.Suffix.isEmpty()) {
                const char suffixCase = letterCase(p.Text.right(2));
                if (suffixCase == 'I')
                    writer = true;
                pgElement += suffixCase == 'L' ? QStringLiteral("th") : QStringLiteral("TH");
            }
            add(f + pgElement);
        }
    }
    if (!writer)
        r.PG = pg;
    return r;
}

// Whether a format (upper-case) holds only what number format models are made of, and a digit.
bool numberLike(const QString &Upper)
{
    static const QRegularExpression chars(QStringLiteral("^[0-9,.$BCDEFGILMNPRSTUVX]+$"));
    static const QRegularExpression digits(QStringLiteral("[09X]|RN|TM"));
    return chars.match(Upper).hasMatch() && digits.match(Upper).hasMatch();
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
    if (PUpper == QLatin1String("TO_CHAR") && Args.size() == 2)
        return ConvertToChar(Call, Args, Ora);
    if (PUpper == QLatin1String("TO_CHAR") && Args.size() == 3)
        return WithNlsParameters(Call, Args, Ora);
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

// What is known of the time zone of a date given to TO_CHAR, which TZH, TZM and TZR write and whose
// wall clock the other elements write: 'N' it has none (a DATE or a TIMESTAMP: Oracle refuses the
// elements), 'S' the session's (SYSTIMESTAMP, CURRENT_TIMESTAMP), 'L' a TIMESTAMP literal's, whose
// wall clock (Wall) and zone (Zone, an offset +hh:mi or a region) are written in it, 'K' one not kept
// (a TIMESTAMP WITH TIME ZONE variable or parameter, PostgreSQL's timestamptz), 0 what the converter
// cannot tell, which the value's type tells as the code runs.
char TOracleToPostGre::DateZone(const IXMLNode &Value, QString &Wall, QString &Zone)
{
    const QString k = Value.Attribute("expr_type");
    if (eq(k, "parenthesis_t"))
        return DateZone(Kid(Value, "parenthesis_expr", "first_expr"), Wall, Zone);
    if (eq(k, "simple_constant_t")) {
        const QString v = KidText(Kid(Value, "constant_expr"), "literal", "value").trimmed();
        if (zonedLiteral(v, Wall, Zone))
            return 'L';
        return v.startsWith(QLatin1String("DATE"), Qt::CaseInsensitive) || v.startsWith(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive) ? 'N' : 0;
    }
    QString type;
    if (eq(k, "simple_object_name_t")) {
        const QString name = nameOf(Value);
        const QString u = ToUpper(name);
        if (u == QLatin1String("SYSTIMESTAMP") || u == QLatin1String("CURRENT_TIMESTAMP"))
            return 'S';
        if (u == QLatin1String("SYSDATE") || u == QLatin1String("CURRENT_DATE") || u == QLatin1String("LOCALTIMESTAMP"))
            return 'N';
        QString package;
        type = LocalType(name);
        if (type.isEmpty() && !ResolveVariableType(name, type, package))
            return 0;
        type = ToUpper(SubtypeBase(type));
    } else if (eq(k, "function_t")) {
        const IXMLNode call = Kid(Value, "functionCall_expr", "functionCall");
        if (call.AttributeIs("type", "cast_t"))
            type = KidText(Kid(call, "cast_function"), "datatype", "value").toUpper();
        else {
            static const QSet<QString> dates = {QStringLiteral("TO_DATE"), QStringLiteral("TO_TIMESTAMP"), QStringLiteral("ADD_MONTHS"),
                                                QStringLiteral("LAST_DAY"), QStringLiteral("NEXT_DAY"), QStringLiteral("SYSDATE")};
            return dates.contains(KidText(Kid(call, "functionName"), "full_name").toUpper()) ? 'N' : 0;
        }
    }
    if (type.contains(QLatin1String("TIME ZONE")))
        return 'K';
    return type.startsWith(QLatin1String("DATE")) || type.startsWith(QLatin1String("TIMESTAMP")) ? 'N' : 0;
}

// The runtime's writer of the date PG in the format FormatPG (a literal or an expression), by what
// DateZone told of its zone: the wall clock the date is written in, and the zone TZH, TZM and TZR
// write.
QString TOracleToPostGre::DateWriter(char Zone, const QString &PG, const QString &FormatPG, const QString &Wall, const QString &ZoneText)
{
    switch (Zone) {
    case 'N':
        return QStringLiteral("vle_to_char((%1)::timestamp, %2)").arg(PG, FormatPG);
    case 'S':
        return QStringLiteral("vle_date_char((%1)::timestamp, %2, to_char(%1, 'TZH:TZM'))").arg(PG, FormatPG);
    case 'L':
        return QStringLiteral("vle_date_char(TIMESTAMP %1, %2, %3)").arg(literal(Wall), FormatPG, literal(ZoneText));
    case 'K':
        return QStringLiteral("vle_date_char((%1)::timestamp, %2, '?')").arg(PG, FormatPG);
    default:
        return QStringLiteral("vle_to_char(%1, %2)").arg(PG, FormatPG);
    }
}

// TO_CHAR(value, format) as Oracle writes it; "" where the call as written does (Args are the
// arguments' PostgreSQL texts). A literal format is read here: one that PostgreSQL's to_char writes
// as Oracle stays on to_char (its fill mode, the years of RR and RRRR, X, DS and DL made to_char's;
// a number guarded for the pound signs of one that does not fit), one of an element only Oracle has
// goes to the runtime's writer (vle_date_char, vle_to_char), and one of an element no conversion
// writes marks the call. A format known only as the code runs goes to the runtime, which reads it
// then. A text is written as the number it holds, as Oracle reads it.
QString TOracleToPostGre::ConvertToChar(const IXMLNode &Call, const QStringList &Args, const QString &Ora)
{
    const IXMLNode first = Kid(Call, "generic_function", "functionArgs", "expression");
    const IXMLNode second = first.IsNull() ? IXMLNode() : first.NextSibling();
    char kind = ExpressionType(first);
    if (kind == 'I')
        return {};   // an interval is written as PostgreSQL's to_char writes it
    QString value = Args[0];
    if (kind == 'S') {
        value = ImplicitlyAs('N', first, value);
        kind = 'N';
    }
    QString wall, zone;
    const char dateZone = kind == 'N' ? 0 : DateZone(first, wall, zone);
    const QString format = QString(LiteralText(second)).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (format.isNull() || format.isEmpty()) {   // known as the code runs; '' is NULL, and so the text
        if (kind == 'N')
            return QStringLiteral("vle_to_char((%1)::numeric, %2)").arg(value, Args[1]);
        return kind == 'D' || dateZone ? DateWriter(dateZone, value, Args[1], wall, zone) : QStringLiteral("vle_to_char(%1, %2)").arg(value, Args[1]);
    }
    const QString upper = format.toUpper();
    QList<TDatePiece> pieces;
    const bool date = datePieces(format, pieces) &&
                      std::any_of(pieces.cbegin(), pieces.cend(), [](const TDatePiece &p) { return p.Kind == 'E' && p.Element != QLatin1String("FM"); });
    if (kind == 0 && date != numberLike(upper))
        kind = date ? 'D' : 'N';
    if (kind == 'N') {
        for (const char *currency : {"L", "C", "U"})
            if (upper.contains(QLatin1String(currency)) && numberLike(upper))
                return NotConverted(QStringLiteral("the format element %1 of a number").arg(QLatin1String(currency)), Ora, 'S');
        // 9s and 0s with separators and signs, which to_char writes as Oracle where the number fits
        static const QRegularExpression plain(QStringLiteral(R"(^(FM)?(S)?([09][09,G]*)(?:([.D])([09]*))?(?:V([09]+))?(S|MI|PR)?$)"));
        const QRegularExpressionMatch m = plain.match(upper);
        const QString numeric = u'(' + value + QStringLiteral(")::numeric");
        const QString whole = m.captured(3);
        const qsizetype digits = whole.count(u'9') + whole.count(u'0');
        const qsizetype places = m.captured(6).isNull() ? m.captured(5).size() : m.captured(6).size();
        // not a sign at both ends, V beside a decimal character, nor G or D beside ',' or '.', which
        // Oracle refuses; nor a decimal character without a digit after it, which to_char leaves out;
        // nor more digits than the bound's numeric literal may have (131072 before its point, 16383
        // after)
        if (!m.hasMatch() || (!m.captured(2).isEmpty() && !m.captured(7).isEmpty()) ||
            (!m.captured(4).isEmpty() && (!m.captured(6).isNull() || m.captured(5).isEmpty())) ||
            ((upper.contains(u'G') || upper.contains(u'D')) && (upper.contains(u',') || upper.contains(u'.'))) || digits > 131072 || places >= 16383)
            return QStringLiteral("vle_to_char(%1, %2)").arg(numeric, literal(format));
        const qsizetype width = whole.size() + m.captured(4).size() + m.captured(5).size() + m.captured(6).size() +
                                (m.captured(7) == QLatin1String("PR") ? 2 : 1);
        const QString bound = QString(digits, u'9') + u'.' + QString(places, u'9') + u'5';
        return QStringLiteral("vle_number_fit(%1, %2, %3, '%4')").arg(numeric, literal(format), bound, QString(width, u'#'));
    }
    if (kind != 'D')
        return QStringLiteral("vle_to_char(%1, %2)").arg(value, literal(format));
    if (!date && !pieces.isEmpty())   // an element Oracle does not have: refused as the code runs
        return DateWriter(dateZone, value, literal(format), wall, zone);
    const TDateModel model = dateModel(pieces, dateZone, zone);
    if (!model.NotConverted.isNull())
        return NotConverted(QStringLiteral("the format element ") + model.NotConverted, Ora, 'S');
    if (model.PG.isNull())
        return DateWriter(dateZone, value, literal(format), wall, zone);
    if (dateZone == 'L')   // the literal's own wall clock, which Oracle writes
        return QStringLiteral("TO_CHAR(TIMESTAMP %1, %2)").arg(literal(wall), literal(model.PG));
    return model.PG == format ? QString() : QStringLiteral("TO_CHAR(%1, %2)").arg(value, literal(model.PG));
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
        if (english) {
            const QString written = ConvertToChar(Call, Args.mid(0, 2), Ora);
            return written.isEmpty() ? QStringLiteral("TO_CHAR(") + Args[0] + QStringLiteral(", ") + Args[1] + u')' : written;
        }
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
    // elements whose reading depends on what is not kept here: the call is marked
    const QString format = LiteralText(first.NextSibling());
    if (number) {
        static const QRegularExpression other(QStringLiteral("TM|RN|V|L|C|U"), QRegularExpression::CaseInsensitiveOption);
        if (const QRegularExpressionMatch m = other.match(format); m.hasMatch())
            return NotConverted(QStringLiteral("the format element %1 of TO_NUMBER").arg(m.captured().toUpper()), Ora, 'N');
    } else if (QList<TDatePiece> pieces; !format.isNull() && datePieces(format, pieces)) {
        for (const TDatePiece &p : pieces)
            if (p.Kind == 'E' && (p.Element == QLatin1String("DL") || p.Element == QLatin1String("DS") || p.Element == QLatin1String("TS") ||
                                  p.Element == QLatin1String("E") || p.Element == QLatin1String("EE")))
                return NotConverted(QStringLiteral("the format element %1 in a text read as a date").arg(p.Element), Ora, 'D');
    }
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
