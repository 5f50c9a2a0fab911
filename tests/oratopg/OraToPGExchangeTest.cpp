// The exchange with the parser program, rule by rule: file names and deletions, the waits, what the
// answer's bytes mean, a missing program, and a second exchange while one waits. The parser here is a
// window of the test's own, and the clock runs a second a reading.
#include "tests/oratopg/oratopgtest.h"

#include "oratopg/VelmCtrl32ToolsOraToPG.h"
#include "core/VelmGlobals.h"

#include "platform/vcl/TestHarness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace oratopgtest;

namespace {

void write(const QString &FileName, const QByteArray &Bytes)
{
    QFile f(FileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Bytes);
}

QByteArray read(const QString &FileName)
{
    QFile f(FileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TStringList *lines(TStringList &L, const QStringList &Items)
{
    L.Clear();
    for (const QString &i : Items)
        L.Add(i);
    return &L;
}

// a statement of a kind no walker converts, which the walk writes as its marker line
const QByteArray Tree = "<?xml version=\"1.0\"?>\n<sqlscript>\n <statement type=\"sstfake\"/>\n</sqlscript>\n";

class Exchange : public ::testing::Test {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ExeFolder Exe{false};
    FastClock Clock;
    TestConverter Converter;
    TStringList Sql;
    QString Out() const { return Folder.File(Folder.Id() + QStringLiteral(".XML")); }
    QString In(bool Pg = false) const { return Folder.File(Folder.Id() + QLatin1String(Pg ? ".SQLPG" : ".SQL")); }
};

struct AnswerCase {
    const char *name;
    QByteArray answer;
    bool result;
    QString firstStatementType;   // of the tree then loaded; "" for none
};
void PrintTo(const AnswerCase &c, std::ostream *os) { *os << c.name; }

const AnswerCase kAnswers[] = {
    {"Tree", Tree, true, "sstfake"},
    {"Utf8WithMark", "\xEF\xBB\xBF<sqlscript><statement type=\"\xC8\x99\"/></sqlscript>", true, "ș"},
    {"Utf16WithMark", QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(u"<sqlscript><statement type=\"ț\"/></sqlscript>"), 88),
     true, "ț"},
    {"OneLineTreeHoldingTheWordError", "<sqlscript><statement type=\"v_error RAISE_APPLICATION_ERROR\"/></sqlscript>", true,
     "v_error RAISE_APPLICATION_ERROR"},
    {"EmptyAnswerIsAnEmptyTree", "", true, ""},
    {"ErrorLine", "ERROR at line 1, column 8: expected a name\n<sqlscript/>", false, "kept"},
    {"ErrorInLowerCase", "  error: the text is not SQL\n", false, "kept"},
    {"ErrorWithoutALineEnd", "ERROR at line 2, column 1: unexpected end", false, "kept"},
    // not UTF-8: the system's code page of old
    {"Cp1250WithoutMark", "<sqlscript><statement type=\"\x9A\"/></sqlscript>", true, "\u0161"},
};

class Answers : public Exchange, public ::testing::WithParamInterface<AnswerCase> {};
TEST_P(Answers, WhatTheAnswersBytesMean)
{
    FakeParser parser(Folder.Path(), [&](TWindowListener::TRequest &) { write(Out(), GetParam().answer); });
    // a tree from an earlier exchange, which a failed one must leave in place
    Converter.FXmlDoc->SetXMLText(QStringLiteral("<sqlscript><statement type=\"kept\"/></sqlscript>"));
    EXPECT_EQ(Converter.OracleToXmlByClipBoard(lines(Sql, {QStringLiteral("SELECT 1 FROM dual")}), false), GetParam().result);
    EXPECT_EQ(parser.Requests(), 1);
    EXPECT_TRUE(Converter.XmlToPostgres());
    // the kinds of these trees are no statements the converter knows: each stays as its marker
    EXPECT_EQ(Converter.FOraOutput->Text(),
              GetParam().firstStatementType.isEmpty() ? QString() : QStringLiteral("--<%1>\r\n").arg(GetParam().firstStatementType));
    EXPECT_TRUE(Harness.MessageBoxes.isEmpty());
}
INSTANTIATE_TEST_SUITE_P(OraToPG, Answers, ::testing::ValuesIn(kAnswers), [](const auto &info) { return std::string(info.param.name); });

TEST_F(Exchange, OldFilesGoTheInputIsWrittenAsTheProgramExpectsAndTheFilesStay)
{
    QByteArray seen;
    FakeParser parser(Folder.Path(), [&](TWindowListener::TRequest &r) {
        seen = QByteArray::number(qint64(r.Message.LParam)) + ':' + read(In()) + '|' + read(In(true));
        write(Out(), Tree);
    });
    for (bool pg : {false, true}) {
        SCOPED_TRACE(pg);
        write(In(), "old");
        write(In(true), "old");
        write(Out(), "ERROR old");
        ASSERT_TRUE(Converter.OracleToXmlByClipBoard(lines(Sql, {QStringLiteral("SELECT 'ă'"), QStringLiteral("  FROM dual")}), pg));
        const QByteArray input = "SELECT '\xC4\x83'\r\n  FROM dual\r\n";   // UTF-8, CR LF after every line, no mark
        EXPECT_EQ(seen, Folder.Id().toUtf8() + ':' + (pg ? "<missing>|" + input : input + "|<missing>"));
        EXPECT_EQ(read(pg ? In(true) : In()), input);   // never deleted afterwards
        EXPECT_EQ(read(Out()), Tree);
    }
}

TEST_F(Exchange, WaitsForTheAnswerTenSecondsAndNoMore)
{
    struct Case {
        int writtenAt;   // the second the answer appears; -1: never
        bool result;
    } cases[] = {{3, true}, {10, true}, {12, false}, {-1, false}};
    FakeParser parser(Folder.Path(), [](TWindowListener::TRequest &) {});   // answers, writes nothing itself
    for (const Case &c : cases) {
        SCOPED_TRACE(c.writtenAt);
        const qint64 start = Clock.Readings();
        Clock.OnTick = [&](qint64 now) {
            if (c.writtenAt >= 0 && now - start == c.writtenAt)
                write(Out(), Tree);
        };
        EXPECT_EQ(Converter.OracleToXmlByClipBoard(lines(Sql, {QStringLiteral("SELECT 1 FROM dual")}), false), c.result);
        EXPECT_LE(Clock.Readings() - start, 14);
    }
}

TEST(ExchangeOnTheRealClock, AnAnswerWrittenAfterTheProgramAnsweredEndsTheWaitAsItAppears)
{
    TTestHarness harness;
    ExchangeFolder folder;
    ExeFolder exe{false};
    TestConverter converter;
    TStringList sql;
    // the wait would read its clock again only after a minute: the file's appearance must end it
    struct TWaitMs {
        int Old = ExchangeWaitMs;
        ~TWaitMs() { ExchangeWaitMs = Old; }
    } keep;
    ExchangeWaitMs = 60000;
    const QString out = folder.File(folder.Id() + QStringLiteral(".XML"));
    std::thread late;
    FakeParser parser(folder.Path(), [&](TWindowListener::TRequest &) {
        late = std::thread([out] {
            usleep(100000);
            QFile f(out + QStringLiteral(".part"));
            if (f.open(QIODevice::WriteOnly))
                f.write(Tree);
            f.close();
            QFile::rename(out + QStringLiteral(".part"), out);
        });
    });
    QElapsedTimer taken;
    taken.start();
    EXPECT_TRUE(converter.OracleToXmlByClipBoard(lines(sql, {QStringLiteral("SELECT 1 FROM dual")}), false));
    EXPECT_LT(taken.elapsed(), 5000);
    late.join();
    EXPECT_TRUE(converter.XmlToPostgres());
    EXPECT_EQ(converter.FOraOutput->Text(), QStringLiteral("--<sstfake>\r\n"));
}

TEST_F(Exchange, AnAnswerItsWriterStillHoldsIsNotReady)
{
    std::atomic<int> held{-1};
    FakeParser parser(Folder.Path(), [&](TWindowListener::TRequest &) {
        // written under another name and locked before it gets its own: never seen unlocked
        const QString part = Out() + QStringLiteral(".part");
        held = ::open(QFile::encodeName(part).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::flock(held, LOCK_EX);
        [[maybe_unused]] const ssize_t n = ::write(held, Tree.constData(), size_t(Tree.size()));
        ::rename(QFile::encodeName(part).constData(), QFile::encodeName(Out()).constData());
    });
    qint64 start = -1;
    Clock.OnTick = [&](qint64 now) {
        if (held >= 0 && start < 0)
            start = now;
        if (held >= 0 && now - start == 5) {   // released after five seconds: ready
            ::close(held);
            held = -1;
        }
    };
    EXPECT_TRUE(Converter.OracleToXmlByClipBoard(lines(Sql, {QStringLiteral("SELECT 1 FROM dual")}), false));
    EXPECT_EQ(held, -1);
    Clock.OnTick = nullptr;   // held for good: not ready after ten seconds
    EXPECT_FALSE(Converter.OracleToXmlByClipBoard(lines(Sql, {QStringLiteral("SELECT 1 FROM dual")}), false));
    ::close(held);
}

TEST_F(Exchange, WithoutTheProgramItSaysSoAndTouchesNothing)
{
    write(In(), "old");
    EXPECT_FALSE(Converter.OracleToXmlByClipBoard(lines(Sql, {QStringLiteral("SELECT 1 FROM dual")}), false));
    EXPECT_EQ(Harness.MessageBoxes, QStringList{QStringLiteral("Server TO_XML inactiv")});
    EXPECT_EQ(read(In()), QByteArray("old"));
    EXPECT_EQ(read(Out()), QByteArray("<missing>"));
    // and the query road keeps its text
    Harness.MessageBoxes.clear();
    EXPECT_EQ(OracleSqlToPostgres(QStringLiteral("SELECT 1 FROM dual")), QStringLiteral("SELECT 1 FROM dual"));
    EXPECT_EQ(Harness.MessageBoxes.size(), 1);
}

TEST_F(Exchange, AProgramThatEndedIsNoLongerWaitedFor)
{
    {
        FakeParser parser(Folder.Path(), [&](TWindowListener::TRequest &) { write(Out(), Tree); });
        ASSERT_TRUE(Converter.OracleToXmlByClipBoard(lines(Sql, {QStringLiteral("SELECT 1 FROM dual")}), false));
    }
    EXPECT_FALSE(Converter.OracleToXmlByClipBoard(lines(Sql, {QStringLiteral("SELECT 1 FROM dual")}), false));
    EXPECT_EQ(Harness.MessageBoxes, QStringList{QStringLiteral("Server TO_XML inactiv")});
}

TEST_F(Exchange, ASecondExchangeWhileOneWaitsIsRefused)
{
    FakeParser parser(Folder.Path(), [](TWindowListener::TRequest &) {});
    QString refusal;
    bool nestedResult = true;
    QTimer::singleShot(0, [&] {
        TestConverter other;
        TStringList mine;
        try {
            nestedResult = other.OracleToXmlByClipBoard(lines(mine, {QStringLiteral("DELETE t")}), false);
        } catch (const Exception &e) {
            refusal = e.Message;
        }
    });
    Clock.OnTick = [&](qint64 now) {
        if (now == 5 && !refusal.isEmpty())
            write(Out(), Tree);
    };
    EXPECT_TRUE(Converter.OracleToXmlByClipBoard(lines(Sql, {QStringLiteral("SELECT 1 FROM dual")}), false));
    EXPECT_THAT(refusal.toStdString(), testing::HasSubstr("deja in curs"));
    EXPECT_TRUE(nestedResult);   // it never ran
    EXPECT_EQ(read(In()), QByteArray("SELECT 1 FROM dual\r\n"));   // the first one's files untouched
    EXPECT_EQ(parser.Requests(), 1);
    // once it has ended, the next one runs
    Clock.OnTick = [&](qint64) { write(Out(), Tree); };
    EXPECT_TRUE(Converter.OracleToXmlByClipBoard(lines(Sql, {QStringLiteral("DELETE t")}), false));
}

TEST_F(Exchange, WalkingTwiceDoublesTheOutputAndNonXmlRaises)
{
    Converter.FXmlDoc->SetXMLText(QStringLiteral("<r><statement type=\"sstx\"/></r>"));
    Converter.XmlToPostgres();
    Converter.XmlToPostgres();
    EXPECT_EQ(Converter.FOraOutput->Text(), QStringLiteral("--<sstx>\r\n--<sstx>\r\n"));
    EXPECT_EQ(Converter.FPGOutput->Text().count(QLatin1String("--<sstx>")), 2);
    Converter.FXmlDoc->SetXMLText(QStringLiteral("<sqlscript><statement>"));
    EXPECT_THROW(Converter.XmlToPostgres(), EXMLDocError);
    // a sibling of a statement is walked too, and one without a type gives the bare marker
    Converter.FOraOutput->Clear();
    Converter.FXmlDoc->SetXMLText(QStringLiteral("<r><other/><statement type=\"a\"/><odd/></r>"));
    Converter.XmlToPostgres();
    EXPECT_EQ(Converter.FOraOutput->Text(), QStringLiteral("--<a>\r\n--<>\r\n"));
}

}  // namespace
