// What the parser program writes: documents the converter's reader takes back exactly as the tree
// stood, the "ERROR" line of a fault, and one exchange's files.
#include "sqlparser/SqlExchange.h"
#include "tests/common/testenv.h"
#include "tests/sqlparser/sqltreetest.h"

#include "platform/rtl/Files.h"
#include "platform/xml/XMLDoc.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The compact form of a node as the converter's reader sees it.
QString compactOf(const IXMLNode &N)
{
    QString out = N.NodeName();
    const IXMLNodeList kids = N.ChildNodes();
    const bool leaf = kids.Count() == 1 && kids[0].NodeName() == QLatin1String("#text");
    if (!leaf && kids.Count()) {
        out += u'(';
        for (int i = 0; i < kids.Count(); ++i)
            out += (i ? QStringLiteral(" ") : QString()) + compactOf(kids[i]);
        out += u')';
    } else if (leaf) {
        out += QStringLiteral("=\"") + N.Text() + u'"';
    }
    return out;
}

// The same without the attributes, taken from the parser's own tree.
QString withoutAttributes(QString Compact)
{
    static const QRegularExpression attrs(QStringLiteral("\\[[^\\]\"]*\\]"));
    return Compact.remove(attrs);
}

TEST(SqlExchange, TheReaderGetsTheTreeBackExactly)
{
    // texts that an XML writer must escape, a literal with a CR LF inside, and Romanian letters
    const QString sql = QStringLiteral("SELECT 'a<b & \"c\"', 'x\r\ny', t.\"Coloană\" FROM \"Tabelă\" t WHERE a <> 1 AND b > 2;\n"
                                       "BEGIN x := 'ș' || CHR(13); END;");
    bool ok = false;
    const QByteArray xml = ParseSqlToXml(sql, &ok);
    ASSERT_TRUE(ok) << xml.toStdString();
    ASSERT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    TXMLDocument doc;
    doc.SetXMLText(DecodeText(xml));
    doc.SetActive(true);
    const IXMLNode root = doc.DocumentElement();
    ASSERT_EQ(root.ChildNodes().Count(), 2);

    TXTree t;
    TXNode *own = TSqlParser(sql, t).ParseScript();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(compactOf(root.ChildNodes()[i]), withoutAttributes(CompactTree(own->Kids[size_t(i)])));
    EXPECT_NE(compactOf(root).indexOf(QStringLiteral("value=\"'x\r\ny'\"")), -1);   // the CR survives the reader
    const IXMLNode first = root.ChildNodes()[0];
    EXPECT_EQ(first.Attribute(QStringLiteral("type")), QStringLiteral("sstselect"));
    EXPECT_NE(QString::fromUtf8(xml).indexOf(QStringLiteral("comparison_expr type=\"&lt;&gt;\"")), -1);
}

// Whether Xml is a well-formed XML 1.0 document, as a strict reader takes it.
bool wellFormed(const QByteArray &Xml, QString *Why = nullptr)
{
    QXmlStreamReader r(Xml);
    while (!r.atEnd())
        r.readNext();
    if (r.hasError() && Why)
        *Why = r.errorString();
    return !r.hasError();
}

// The text an expression of literals, CHR and UNISTR calls and || means.
QString meant(const IXMLNode &E)
{
    const QString k = E.Attribute("expr_type");
    const IXMLNode call = E.ChildNodes().FindNode("functionCall_expr").ChildNodes().FindNode("functionCall");
    const auto kid = [](const IXMLNode &N, const char *Name) { return N.ChildNodes().FindNode(Name); };
    if (k == QLatin1String("parenthesis_t"))
        return meant(kid(kid(E, "parenthesis_expr"), "first_expr"));
    if (k == QLatin1String("concatenate_t"))
        return meant(kid(kid(E, "binary_expr"), "first_expr")) + meant(kid(kid(E, "binary_expr"), "second_expr"));
    if (k == QLatin1String("function_t")) {
        const QString arg = kid(kid(kid(call, "generic_function"), "functionArgs"), "expression").Text();
        const QString name = kid(call, "functionName").Text();
        return QString(QChar(name == QLatin1String("CHR") ? arg.toUShort() : arg.mid(2, 4).toUShort(nullptr, 16)));
    }
    QString v = E.Text();
    return v.mid(v.indexOf(u'\'') + 1).chopped(1).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// Characters no XML document can hold, in text literals of every kind: the answer is a document
// a strict reader takes, and the tree read back means the same text as the literal.
TEST(SqlExchange, EveryCharacterOfALiteralComesBackInADocument)
{
    QString why;
    ASSERT_FALSE(wellFormed("<?xml version=\"1.0\"?><a>\x01</a>")) << "the reader is strict";
    ASSERT_FALSE(wellFormed("<?xml version=\"1.0\"?><a>&#1;</a>"));
    QList<QChar> unsafe;
    for (char16_t c = 0; c < 0x20; ++c)
        if (c != u'\t' && c != u'\n' && c != u'\r')
            unsafe << QChar(c);
    unsafe << QChar(0xFFFE) << QChar(0xFFFF);
    for (const QChar c : unsafe)
        for (const char *form : {"'%1'", "N'%1'", "q'[%1]'", "nQ'{%1}'"}) {
            const QString value = QStringLiteral("it's ") + c + QStringLiteral("x") + c + c;
            QString text = QString::fromLatin1(form);
            text = text.arg(text.contains(u'q') || text.contains(u'Q') ? value : QString(value).replace(u'\'', QStringLiteral("''")));
            SCOPED_TRACE(QStringLiteral("code %1 in %2").arg(c.unicode()).arg(QLatin1String(form)).toStdString());
            bool ok = false;
            const QByteArray xml = ParseSqlToXml(QStringLiteral("SELECT ") + text + QStringLiteral(" FROM dual"), &ok);
            ASSERT_TRUE(ok) << xml.toStdString();
            EXPECT_TRUE(wellFormed(xml, &why)) << why.toStdString();
            TXMLDocument doc;
            doc.SetXMLText(DecodeText(xml));
            doc.SetActive(true);
            IXMLNode n = doc.DocumentElement();
            for (const char *step : {"statement", "select_statement", "query_expression", "query_specification", "select_list",
                                     "result_column", "expression"})
                n = n.ChildNodes().FindNode(step);
            EXPECT_EQ(meant(n), value);
        }
}

TEST(SqlExchange, AFaultIsOneLineBeginningWithError)
{
    bool ok = true;
    const QByteArray out = ParseSqlToXml(QStringLiteral("SELECT v_error FROM\n"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(out, QByteArray("ERROR at line 2, column 1: expected a name, found the end of the text\n"));
    // an empty text is an empty script, not a fault
    const QByteArray empty = ParseSqlToXml(QStringLiteral(" \r\n-- nothing\r\n"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(empty.endsWith("<sqlscript/>\n")) << empty.toStdString();
}

// Runs Work on a thread of a small stack: what recursed per link of a chain would need many times
// more for the chains below, so the test needs no chain as long as a person's text could hold.
void WithSmallStack(const std::function<void()> &Work)
{
    std::unique_ptr<QThread> T(QThread::create(Work));
    T->setStackSize(128 * 1024);
    T->start();
    T->wait();
}

// A long chain of one operator (or of one precedence) is as deep a tree as it is long. Parsing it,
// writing it and its compact form, and reading the answer back neither recurse per link nor fail:
// every link is there.
TEST(SqlExchange, LongChainsOfOneOperatorGiveAWholeTree)
{
    const auto chain = [](const QString &Link, const QString &Sep, int N) {
        QStringList L;
        for (int i = 0; i < N; ++i)
            L << Link;
        return L.join(Sep);
    };
    const struct Case {
        const char *Name;
        QString Sql;
        QByteArray Mark;   // written once per link
        int Links;
    } Cases[] = {
        {"Concatenation", "SELECT " + chain("x", " || ", 1000) + " FROM dual", "operator=\"||\"", 999},
        {"Sum", "SELECT " + chain("1", " + ", 1000) + " FROM dual", "operator=\"+\"", 999},
        {"PlusAndMinus", "SELECT 1" + chain(" + 1 - 1", "", 500) + " FROM dual", "expr_type=\"arithmetic_minus_t\"", 500},
        {"Conjunction", "SELECT 1 FROM dual WHERE " + chain("x = 1", " AND ", 1000), "operator=\"AND\"", 999},
        {"Disjunction", "SELECT 1 FROM dual WHERE " + chain("x = 1", " OR ", 1000), "operator=\"OR\"", 999},
        {"UnionAll", chain("SELECT 1 FROM dual", " UNION ALL ", 1000), "set_operator=\"UNION\"", 999},
        {"Joins", "SELECT 1 FROM t" + chain(" JOIN t ON 1 = 1", "", 1000), "<joined_table ", 1000},
    };
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.Name);
        bool ok = false;
        QByteArray xml;
        QString compact;
        int statements = 0;
        WithSmallStack([&] {
            xml = ParseSqlToXml(c.Sql, &ok);
            TXMLDocument doc;
            doc.SetXMLText(QString::fromUtf8(xml));
            doc.SetActive(true);
            statements = doc.DocumentElement().ChildNodes().Count();
            TXTree t;
            compact = CompactTree(TSqlParser(c.Sql, t).ParseScript());
        });
        ASSERT_TRUE(ok) << xml.left(200).toStdString();
        EXPECT_EQ(xml.count(c.Mark), c.Links);
        EXPECT_EQ(statements, 1);
        EXPECT_EQ(compact.count(QString::fromUtf8(c.Mark).remove(u'"').remove(u'<').trimmed()), c.Links);
    }
}

TEST(SqlExchange, OneExchangeReadsEitherInputAndWritesTheAnswerWhole)
{
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/4711");
    struct Case {
        const char *name;
        const char *inputExt;   // nullptr: no input at all
        QByteArray input;
        QByteArray answerStart;
    } cases[] = {
        {"OracleInput", ".SQL", "SELECT 1 FROM dual\r\n", "<?xml"},
        {"DeclaredPostgreSQL", ".SQLPG", "SELECT 1 FROM dual\r\n", "<?xml"},
        {"FaultyInput", ".SQL", "SELECT FROM\r\n", "ERROR at line 1, column 8"},
        {"Utf8WithMark", ".SQL", "\xEF\xBB\xBFSELECT 'ă' FROM dual", "<?xml"},
        {"NoInput", nullptr, {}, "ERROR reading the input"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *ext : {".SQL", ".SQLPG", ".XML"})
            QFile::remove(base + QLatin1String(ext));
        if (c.inputExt) {
            QFile in(base + QLatin1String(c.inputExt));
            ASSERT_TRUE(in.open(QIODevice::WriteOnly));
            in.write(c.input);
        }
        QString error;
        ASSERT_TRUE(ServeExchange(dir.path(), QStringLiteral("4711"), &error)) << error.toStdString();
        QFile out(base + QStringLiteral(".XML"));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_TRUE(out.readAll().startsWith(c.answerStart));
        EXPECT_FALSE(QFile::exists(base + QStringLiteral(".XML.part")));
    }
    // a folder it cannot write in is the program's trouble, not an answer
    QString error;
    EXPECT_FALSE(ServeExchange(dir.path() + QStringLiteral("/missing"), QStringLiteral("1"), &error));
    EXPECT_NE(error.indexOf(QStringLiteral("Cannot write")), -1) << error.toStdString();
}

}  // namespace
