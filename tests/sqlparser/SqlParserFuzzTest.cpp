// The parser program's input cut, changed and crafted, served as the program serves an exchange.
// Every input gets an answer written whole: a document the converter's reader takes (one
// "sqlscript" root), or a fault that begins with "ERROR"; never a dead program.
#include "sqlparser/SqlExchange.h"
#include "tests/common/fuzz.h"
#include "tests/common/testenv.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/xml/XMLDoc.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

class ParserFuzz : public ::testing::Test {
protected:
    // One exchange: the input written as the converter writes it, the answer read back and checked.
    void Read(const QByteArray &Input)
    {
        const QString Base = Dir.path() + QStringLiteral("/4711");
        {
            QFile In(Base + QStringLiteral(".SQL"));
            ASSERT_TRUE(In.open(QIODevice::WriteOnly | QIODevice::Truncate));
            In.write(Input);
        }
        QString Why;
        ASSERT_TRUE(ServeExchange(Dir.path(), QStringLiteral("4711"), &Why)) << Why.toStdString();
        QFile Out(Base + QStringLiteral(".XML"));
        ASSERT_TRUE(Out.open(QIODevice::ReadOnly));
        const QByteArray Answer = Out.readAll();
        Out.close();
        QFile::remove(Base + QStringLiteral(".XML"));
        if (Answer.startsWith("ERROR")) {
            EXPECT_TRUE(Answer.endsWith('\n')) << Answer.toStdString();
            throw Exception(QString::fromUtf8(Answer));
        }
        ASSERT_TRUE(Answer.startsWith("<?xml")) << Answer.left(200).toStdString();
        QXmlStreamReader Strict(Answer);   // XML 1.0 to the letter, which the converter's reader is not
        while (!Strict.atEnd())
            Strict.readNext();
        EXPECT_FALSE(Strict.hasError()) << Strict.errorString().toStdString() << "\n" << Answer.left(300).toStdString();
        TXMLDocument Doc;
        Doc.SetXMLText(QString::fromUtf8(Answer));
        Doc.SetActive(true);
        EXPECT_TRUE(Doc.DocumentElement().NameIs("sqlscript"));
        Doc.DocumentElement().Text();
    }

    QTemporaryDir Dir{vlfuzz::ScratchTemplate()};
};

TEST_F(ParserFuzz, EveryInputIsAnsweredWithATreeOrAnErrorLine)
{
    QFile F(vltest::fixturesDir() + QStringLiteral("/oratopg/corpus/pkg_facturi.sql"));
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const QByteArray Valid = F.readAll();
    bool Ok = false;
    ParseSqlToXml(DecodeText(Valid), &Ok);
    ASSERT_TRUE(Ok) << "the sample itself parses";

    vlfuzz::TFuzz Fuzz("parser input", 38501);
    const auto reader = [&](const QByteArray &In) { Read(In); };
    Fuzz.Cuts(Valid, 200, 60, reader);
    Fuzz.Changed(Valid, 300, reader, {}, QByteArrayLiteral("();,.'\"|+-*/=<>:%@ \n0123456789\x01\x0b\x1b\x00"));

    const auto repeat = [](const QByteArray &Link, int N) {
        QByteArray L;
        for (int i = 0; i < N; ++i)
            L += Link;
        return L;
    };
    const struct {
        const char *What;
        QByteArray Sql;
    } Crafted[] = {
        {"199 parentheses", "SELECT " + QByteArray(199, '(') + "1" + QByteArray(199, ')') + " FROM dual"},
        {"201 parentheses", "SELECT " + QByteArray(201, '(') + "1" + QByteArray(201, ')') + " FROM dual"},
        {"300 open parentheses", "SELECT " + QByteArray(300, '(') + "1 FROM dual"},
        {"5,000 unary minus", "SELECT " + repeat("- ", 5000) + "1 FROM dual"},
        {"300 nested blocks", repeat("BEGIN ", 300) + "NULL;" + repeat(" END;", 300)},
        {"300 nested IFs", "BEGIN " + repeat("IF a = 1 THEN ", 300) + "NULL;" + repeat(" END IF;", 300) + " END;"},
        {"300 nested CASEs", "SELECT " + repeat("CASE WHEN a = 1 THEN ", 300) + "1" + repeat(" END", 300) + " FROM dual"},
        {"300 nested queries", repeat("SELECT * FROM (", 300) + "SELECT 1 FROM dual" + repeat(")", 300)},
        {"500 links of ||", "SELECT x" + repeat(" || x", 500) + " FROM dual"},
        {"500 alternating + and -", "SELECT 1" + repeat(" + 1 - 1", 250) + " FROM dual"},
        {"500 links of UNION ALL", "SELECT 1 FROM dual" + repeat(" UNION ALL SELECT 1 FROM dual", 500)},
        {"500 joins", "SELECT 1 FROM t" + repeat(" JOIN t ON 1 = 1", 500)},
        {"a literal never closed", "SELECT 'abc FROM dual"},
        {"a comment never closed", "SELECT 1 /* FROM dual"},
        {"control characters", QByteArrayLiteral("SELECT \x01\x02\x7f FROM dual")},
        {"a zero byte", QByteArrayLiteral("SELECT 1\0 FROM dual")},
        {"control characters in literals", QByteArrayLiteral("SELECT 'a\0b', N'\x1b[0m', q'[\x01']', 'x\x0c\x0b' FROM dual")},
        {"control characters in a kept statement", QByteArrayLiteral("SET TRANSACTION NAME 'a\x01';\nSELECT 1 FROM dual")},
        {"a control character in a quoted name", QByteArrayLiteral("SELECT 1 AS \"a\x07\" FROM dual")},
        {"non-characters in a literal", "SELECT '\xef\xbf\xbe\xef\xbf\xbf' FROM dual"},
        {"text that is no UTF-8", "SELECT '\xff\xfe\xc3' FROM dual"},
        {"a number of 5,000 digits", "SELECT " + QByteArray(5000, '9') + " FROM dual"},
        {"a name of 5,000 letters", "SELECT " + QByteArray(5000, 'a') + " FROM dual"},
        {"only separators", "/\n;\n/\n;;"},
        {"a byte-order mark alone", "\xEF\xBB\xBF"},
        // the text of a literal is read where it stands: its nesting counts with what is around it
        {"a dynamic literal nested deeply", "BEGIN " + repeat("IF a = 1 THEN ", 150) + "EXECUTE IMMEDIATE 'SELECT " + QByteArray(100, '(') + "1" +
                                                QByteArray(100, ')') + " FROM dual';" + repeat(" END IF;", 150) + " END;"},
        {"a dynamic statement in a dynamic block", "BEGIN EXECUTE IMMEDIATE 'BEGIN EXECUTE IMMEDIATE ''CREATE TABLE t (a NUMBER(" +
                                                       repeat("(", 250) + "1" + repeat(")", 250) + "))''; END;'; END;"},
        {"a row limit without its words", "SELECT a FROM t ORDER BY a OFFSET FETCH FIRST ROWS WITH"},
        {"5,000 links of infix MOD", "BEGIN x := 1" + repeat(" MOD 2", 5000) + "; END;"},
        {"MOD with no operand after it", "BEGIN x := 1 MOD; END;"},
        {"300 labels before a block", "BEGIN " + repeat("<<l>> ", 300) + "BEGIN NULL; END; END;"},
        {"a label never closed", "BEGIN <<l NULL; END;"},
        {"LOCK TABLE without its mode", "BEGIN LOCK TABLE t IN; END;"},
        {"LOCK TABLE of 500 tables, its text ending", "BEGIN LOCK TABLE t" + repeat(", t", 500) + " IN ROW"},
        {"a unit's options without their values", "CREATE PACKAGE p SHARING = ACCESSIBLE BY ( AUTHID DEFAULT COLLATION IS END;"},
        {"CONNECT BY NOCYCLE without its condition", "SELECT 1 FROM t CONNECT BY NOCYCLE"},
    };
    for (const auto &C : Crafted)
        Fuzz.Crafted(C.Sql, C.What, reader);
}

}  // namespace
