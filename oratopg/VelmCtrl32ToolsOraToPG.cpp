/*
 * Converts a piece of Oracle SQL text to PostgreSQL in one call, choosing the way by what the text
 * holds. The parser's answer is kept as an XML tree, from which packageShape tells plain
 * statements from a lone package. Plain statements are converted from that tree; a package is cut
 * where bodyStart finds its body and goes to the converter as two texts. A way that fails leaves a
 * message, and the input then comes back unchanged.
 */
#include "oratopg/VelmCtrl32ToolsOraToPG.h"

#include "oratopg/OraToPGTools.h"
#include "oratopg/OraToPGTools_p.h"
#include "platform/rtl/Classes.h"

#include <memory>

namespace {

// What the parser program's tree holds of packages: the header and the body of one package,
// in that order, with nothing else beside them; Other when the text holds packages otherwise (more
// than one, or beside other statements), None without any.
enum class TPackageShape { None, One, Other };

// Header and Body are read as well as written: the loop asks them what came before, so the caller
// must pass both as false. Name is set only when the answer is One.
TPackageShape packageShape(TXMLDocument &Tree, QString &Name, bool &Header, bool &Body)
{
    Tree.SetActive(true);
    const IXMLNode root = Tree.DocumentElement();
    int packages = 0, others = 0;
    QStringList names;
    for (IXMLNode s = root.IsNull() ? IXMLNode() : root.ChildNodes().FindNode("statement"); !s.IsNull(); s = s.NextSibling()) {
        const IXMLNode head = s.ChildNodes().FindNode("create_package_statement"), body = s.ChildNodes().FindNode("create_package_body_statement");
        if (head.IsNull() && body.IsNull()) {
            ++others;
            continue;
        }
        // the body after the header, as Oracle creates them
        if ((!head.IsNull() && (Header || Body)) || (!body.IsNull() && Body))
            ++others;
        // The flags are set even for a package out of place. A header after its body meets Body
        // already true, so others becomes 1 and the answer is Other.
        Header = Header || !head.IsNull();
        Body = Body || !body.IsNull();
        ++packages;
        const IXMLNode name = (head.IsNull() ? body : head).ChildNodes().FindNode("package_name").ChildNodes().FindNode("full_name");
        names << oratopg::UnitNameOf(name.Text()).toUpper();   // "APPS"."PKG" is PKG
    }
    if (packages == 0)
        return TPackageShape::None;
    // The header of one package followed by the body of another leaves others at 0; only the
    // comparison of the two names refuses it.
    if (others > 0 || names.size() > 2 || (names.size() == 2 && names[0] != names[1]))
        return TPackageShape::Other;
    Name = names.front();
    return TPackageShape::One;
}

// Where the body of a package begins in Oracle's text: its CREATE [OR REPLACE] [[NON]EDITIONABLE]
// PACKAGE BODY, outside comments, literals and quoted names; -1 when there is none.
qsizetype bodyStart(const QString &Text)
{
    struct TWord {
        QString Upper;
        qsizetype At;
    };
    // The words are gathered first and the phrase sought afterwards, so comments or line breaks
    // between PACKAGE and BODY do not hide it.
    QList<TWord> words;
    const qsizetype n = Text.size();
    // Gives the place after End, or the text's length when End is missing, so an unclosed comment
    // or name ends the scan.
    const auto skipTo = [&](qsizetype From, QStringView End) {
        const qsizetype at = Text.indexOf(End, From);
        return at < 0 ? n : at + End.size();
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = Text[i];
        if (c == u'-' && i + 1 < n && Text[i + 1] == u'-') {
            i = skipTo(i + 2, u"\n");
        } else if (c == u'/' && i + 1 < n && Text[i + 1] == u'*') {
            i = skipTo(i + 2, u"*/");
        } else if ((c == u'q' || c == u'Q') && i + 2 < n && Text[i + 1] == u'\'') {
            // q'[...]': the closing of its own delimiter, then the quote
            const QChar open = Text[i + 2];
            const QChar close = open == u'[' ? u']' : open == u'(' ? u')' : open == u'{' ? u'}' : open == u'<' ? u'>' : open;
            i = skipTo(i + 3, QString(close).append(u'\''));
        } else if (c == u'\'') {
            qsizetype k = i + 1;
            // A doubled quote is part of the literal and is stepped over as a pair: in 'it''s'
            // only the last quote ends it.
            while (k < n && !(Text[k] == u'\'' && (k + 1 >= n || Text[k + 1] != u'\'')))
                k += Text[k] == u'\'' ? 2 : 1;
            i = k + 1;
        } else if (c == u'"') {
            i = skipTo(i + 1, u"\"");
        } else if (c.isLetter()) {
            qsizetype k = i + 1;
            // The name is taken whole, so MY_PACKAGE is not read as PACKAGE, nor a q at the end of
            // a name as the start of a q-quoted literal.
            while (k < n && (Text[k].isLetterOrNumber() || Text[k] == u'_' || Text[k] == u'$' || Text[k] == u'#'))
                ++k;
            words.append({Text.mid(i, k - i).toUpper(), i});
            i = k;
        } else {
            ++i;
        }
    }
    for (qsizetype w = 0; w + 1 < words.size(); ++w) {
        if (words[w].Upper != QLatin1String("PACKAGE") || words[w + 1].Upper != QLatin1String("BODY"))
            continue;
        // Walks back over the optional words. In CREATE OR REPLACE EDITIONABLE PACKAGE BODY,
        // PACKAGE is word 4, and first goes 4, 3, 1, 0.
        qsizetype first = w;
        if (first > 0 && (words[first - 1].Upper == QLatin1String("EDITIONABLE") || words[first - 1].Upper == QLatin1String("NONEDITIONABLE")))
            --first;
        if (first > 1 && words[first - 1].Upper == QLatin1String("REPLACE") && words[first - 2].Upper == QLatin1String("OR"))
            first -= 2;
        if (first > 0 && words[first - 1].Upper == QLatin1String("CREATE"))
            --first;
        return words[first].At;
    }
    return -1;
}

}  // namespace

QString OracleSqlToPostgres(const QString &Sql, QString *Failure)
{
    TStringList lines;
    lines.SetText(Sql);
    TOracleToPostGre converter(nullptr);
    converter.SkemaOraMartor = QStringLiteral("MARTOR");
    QString result, failure;
    if (!converter.OracleToXmlByClipBoard(&lines, false)) {
        failure = converter.Refusal.isEmpty() ? QStringLiteral("no answer of the parser program") : converter.Refusal;
    } else {
        QString name;
        bool header = false, body = false;
        switch (packageShape(*converter.FXmlDoc, name, header, body)) {
        case TPackageShape::None:
            converter.XmlToPostgres();
            result = converter.FPGOutput->Text();
            break;
        case TPackageShape::One: {
            // as the harvest converts a package: its header read for its variables first, then
            // its body, each exchanged on its own
            const qsizetype at = body ? bodyStart(Sql) : Sql.size();
            auto headText = std::make_unique<TStringList>(), text = std::make_unique<TStringList>();
            // Without a body, at is the text's length: the header gets the whole text and the body
            // none. Without a header, whatever stands before the body's CREATE is dropped.
            headText->SetText(header ? Sql.left(at < 0 ? Sql.size() : at) : QString());
            text->SetText(at < 0 ? QString() : Sql.mid(at));
            if (body && at < 0)
                failure = QStringLiteral("the body of the package %1 was not found in the text").arg(name);
            else if (converter.OraPackageToPGFunctions(name, converter.SkemaOraMartor, headText, text))
                result = converter.FPGOutput->Text();
            else
                failure = converter.Refusal.isEmpty() ? QStringLiteral("no answer of the parser program for the package ") + name
                                                      : converter.Refusal;
            break;
        }
        case TPackageShape::Other:
            failure = QStringLiteral("the text holds more than one package, or a package beside other statements: "
                                     "OraPackageToPGFunctions converts one package, given its header and its body");
            break;
        }
    }
    if (Failure)
        *Failure = failure;
    // An empty failure is what marks success, so each refusing branch above has to set a message.
    return failure.isEmpty() ? result : Sql;
}
