// The converter's walk over trees of Oracle text it was not written against: the samples with
// words taken out, doubled, swapped or put in, each parsed by the parser's own code and, when it
// parses, walked. A walk ends with output or with the system's exception; never a crash.
#include "tests/oratopg/oratopgtest.h"

#include "sqlparser/SqlExchange.h"
#include "sqlparser/SqlLexer.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <iostream>

using namespace oratopgtest;

namespace {

// The text's tokens, as the parser's lexer finds them, each with the blanks and comments before it;
// the text after the last one closes the list, so that joined they give the text again.
QStringList Words(const QString &Text)
{
    QStringList w;
    qsizetype at = 0;
    for (const TToken &t : TokenizeSql(Text)) {
        if (t.Kind == TTokKind::End)
            break;
        w << Text.mid(at, t.End - at);
        at = t.End;
    }
    w << Text.mid(at);
    return w;
}

// The samples, each split into its words once; a sample the lexer refuses as a whole changes nothing
// the others do not, and is left out.
QList<QStringList> Samples()
{
    QList<QStringList> samples;
    for (const char *sub : {"/oratopg/corpus", "/oratopg/unseen"}) {
        const QDir dir(vltest::fixturesDir() + QLatin1String(sub));
        for (const QString &f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            try {
                samples << Words(ReadTextFile(dir.filePath(f)));
            } catch (const ESqlSyntax &) {
                std::cout << "not split: " << f.toStdString() << '\n';
            }
        }
    }
    return samples;
}

}  // namespace

TEST(OraToPGFuzz, EveryParsedChangeOfTheSamplesIsWalkedWithoutACrash)
{
    ExeFolder Exe{true};
    const QList<QStringList> samples = Samples();
    ASSERT_FALSE(samples.isEmpty());
    static const QStringList Dictionary = {
        "BEGIN", "END", "IF", "THEN", "ELSE", "ELSIF", "LOOP", "END LOOP", ";", "(", ")", ",", "SELECT", "INTO", "FROM",
        "WHERE", "CURSOR", "FOR", "IN", "RETURN", "DECLARE", "EXCEPTION", "WHEN", "OTHERS", "NULL", ":=", "..", "CASE",
        "AND", "OR", "NOT", "=", "||", "+", "*", "x", "1", "'a'", "%ROWTYPE", "%TYPE", "GROUP BY", "ORDER BY", "UNION",
        "EXIT", "OPEN", "FETCH", "CLOSE", "COUNT(*)", "SYSDATE", "NVL(", "DECODE(", "ROWNUM", "(+)", "PRAGMA", "GOTO",
        "<<l>>", "RAISE", "EXECUTE IMMEDIATE", "USING", "BULK COLLECT", "FORALL", "RETURNING", "CONNECT BY", "PRIOR",
        "START WITH", "PARTITION BY", "OVER (", "MERGE", "TABLE(", "ROW", "RECORD", "TYPE", "IS", "AS", "OUT", "DEFAULT",
        "CONSTANT", "BOOLEAN", "NUMBER(10,2)", "VARCHAR2(10)", "DATE", "TRUE", "FALSE", "-", "/", "PROCEDURE", "FUNCTION",
        "OFFSET 1 ROWS", "FETCH FIRST 2 ROWS ONLY", "WITH TIES", "VARCHAR2(1024*4)", "NUMBER(c_len + 2, 2)",
        "'SELECT a FROM t WHERE b = :1 ORDER BY a FETCH NEXT :2 ROWS ONLY'", "'CREATE TABLE t (a NUMBER(5) DEFAULT 1 NOT NULL, PRIMARY KEY (a))'",
        "'ALTER TABLE t ADD (b DATE)'", "'UPDATE t SET a = :1 RETURNING a INTO :2'"};
    QRandomGenerator rng(20261214);
    QElapsedTimer timer;
    timer.start();
    int tries = 0, parsed = 0, walked = 0, raised = 0;
    while (timer.elapsed() < 15000) {
        QStringList w = samples[rng.bounded(int(samples.size()))];
        const int changes = 1 + int(rng.bounded(4));
        for (int k = 0; k < changes && w.size() > 2; ++k) {
            const int at = int(rng.bounded(int(w.size())));
            switch (rng.bounded(5)) {
            case 0: w.removeAt(at); break;
            case 1: w.insert(at, w[at]); break;
            case 2: if (at + 2 < w.size()) std::swap(w[at], w[at + 2]); break;
            case 3: w.insert(at, u' ' + Dictionary[rng.bounded(int(Dictionary.size()))] + u' '); break;
            default: w[at] = u' ' + Dictionary[rng.bounded(int(Dictionary.size()))] + u' '; break;
            }
        }
        const QString text = w.join(QString());
        ++tries;
        bool ok = false;
        const QByteArray xml = ParseSqlToXml(text, &ok);
        if (!ok)
            continue;
        ++parsed;
        TestConverter c;
        c.SkemaOraMartor = QStringLiteral("MARTOR");
        try {
            c.FXmlDoc->SetXMLText(QString::fromUtf8(xml));
            c.XmlToPostgres();
            ++walked;
        } catch (const Exception &) {
            ++raised;
        } catch (const std::exception &e) {
            ADD_FAILURE() << "not the system's exception: " << e.what() << "\n" << text.toStdString();
            break;
        }
    }
    EXPECT_GT(walked, 0) << "no changed text parsed: the changes test nothing";
    std::cout << "converter fuzz: " << tries << " changed texts, " << parsed << " parsed, " << walked << " walked, " << raised
              << " raised\n";
}
