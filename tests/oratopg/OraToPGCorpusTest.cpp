// The corpora: Oracle units of the kind the suite keeps in its database, each converted through the
// running parser program, created on the test server (in a schema of its own, with orafce and the
// converter's runtime) and called with the checks its file carries. tests/fixtures/oratopg/corpus
// was written with the converter's rules in mind; tests/fixtures/oratopg/unseen was written as the
// suite's developers write, without them; tests/fixtures/oratopg/queries holds the query forms that
// PostgreSQL writes otherwise (outer joins, analytic functions, ROWNUM, grouping sets, LISTAGG, quoted
// names).
//
// A unit's file, in sections that begin with "--@":
//   --@ setup            PostgreSQL run before the unit is created (after the corpus' schema.sql)
//   --@ oracle           the Oracle text, converted as one text (functions, procedures, views, scripts)
//   --@ package NAME     a package, converted as the function harvest converts one: --@ spec, --@ body
//   --@ marked TEXT      the output marks TEXT as not converted (in a comment, and in a trace line);
//                        every mark of the output must be named so
//   --@ not-created      what is marked stops the unit: it cannot be created, and has no checks
//   --@ run SQL          PostgreSQL run in order with the checks
//   --@ check SQL        a query; the next line is "--@ expect ROWS" (rows joined by "; ", columns by
//                        " | ", NULL for null) or "--@ error TEXT" (the message holds TEXT)
#include "tests/db/pgfixture.h"
#include "tests/oratopg/oratopgtest.h"

#include "controls/VelmActives.h"
#include "core/VelmHolderWindow.h"

#include "platform/db/FDMemTable.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <iostream>

using namespace oratopgtest;

namespace {

struct TStep {
    enum TKind { Run, Check } Kind;
    QString Sql, Expected;
    bool Error = false;
    int Line = 0;
};

struct TUnit {
    QString Name, Setup, Oracle, Package, Spec, Body;
    QStringList Marked;
    bool NotCreated = false;
    QList<TStep> Steps;
};

// A unit of a corpus: the corpus' folder under tests/fixtures/oratopg and the unit's file name.
struct TUnitName {
    std::string Corpus, Name;
};
void PrintTo(const TUnitName &U, std::ostream *Os) { *Os << U.Corpus << '/' << U.Name; }

QString corpusDir(const std::string &Corpus) { return vltest::fixturesDir() + QStringLiteral("/oratopg/") + QString::fromStdString(Corpus); }

TUnit readUnit(const QString &Dir, const QString &Name)
{
    TUnit u;
    u.Name = Name;
    const QStringList lines = ReadTextFile(Dir + u'/' + Name + QStringLiteral(".sql")).split(u'\n');
    QString *section = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].endsWith(u'\r') ? lines[i].chopped(1) : lines[i];
        if (!line.startsWith(QLatin1String("--@ "))) {
            if (section)
                *section += line + u'\n';
            continue;
        }
        const QString word = line.mid(4).section(u' ', 0, 0), rest = line.mid(4).section(u' ', 1);
        section = nullptr;
        if (word == QLatin1String("setup"))
            section = &u.Setup;
        else if (word == QLatin1String("oracle"))
            section = &u.Oracle;
        else if (word == QLatin1String("spec"))
            section = &u.Spec;
        else if (word == QLatin1String("body"))
            section = &u.Body;
        else if (word == QLatin1String("package"))
            u.Package = rest.trimmed();
        else if (word == QLatin1String("marked"))
            u.Marked << rest.trimmed();
        else if (word == QLatin1String("not-created"))
            u.NotCreated = true;
        else if (word == QLatin1String("run"))
            u.Steps.append({TStep::Run, rest, {}, false, i + 1});
        else if (word == QLatin1String("check"))
            u.Steps.append({TStep::Check, rest, {}, false, i + 1});
        else if ((word == QLatin1String("expect") || word == QLatin1String("error")) && !u.Steps.isEmpty() &&
                 u.Steps.last().Kind == TStep::Check) {
            u.Steps.last().Expected = rest.trimmed();
            u.Steps.last().Error = word == QLatin1String("error");
        } else
            throw std::runtime_error(QStringLiteral("%1.sql:%2: unknown section %3").arg(Name).arg(i + 1).arg(word).toStdString());
    }
    return u;
}

std::vector<TUnitName> unitNames(const std::string &Corpus)
{
    std::vector<TUnitName> names;
    for (const QString &f : QDir(corpusDir(Corpus)).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        if (f != QLatin1String("schema.sql"))
            names.push_back({Corpus, f.chopped(4).toStdString()});
    return names;
}

std::unique_ptr<TStringList> linesOf(const QString &Text)
{
    auto l = std::make_unique<TStringList>();
    l->SetText(Text);
    return l;
}

class Corpus : public ConvertedCodeTest, public ::testing::WithParamInterface<TUnitName> {
protected:
    // the message stack each unit traces into goes with it, so that no test finds another's lines
    void TearDown() override
    {
        delete MsgHolder;
        PgTest::TearDown();
    }
    vltest::TRestore KeepTrace{MsgHolderTrace, UseMsgHolder};   // the window's, which outlive it
    TTestHarness Harness;
    ExchangeFolder Folder;
    ExeFolder Exe{true};
    ParserProgram Parser{Folder.Path()};

public:
    // What became of each unit of the corpus run last: passed, marked (and what) or failed, said
    // when the corpus ends.
    struct TTally {
        std::string Corpus;
        QStringList Passed, Marked, Failed;
    };
    static TTally &Tally()
    {
        static TTally t;
        return t;
    }
    static void TearDownTestSuite()
    {
        TTally &t = Tally();
        if (t.Corpus.empty())
            return;
        std::cout << "corpus " << t.Corpus << ": " << t.Passed.size() << " passed, " << t.Marked.size() << " marked as not converted, "
                  << t.Failed.size() << " failed\n";
        for (const QString &m : std::as_const(t.Marked))
            std::cout << "  marked " << m.toStdString() << '\n';
        for (const QString &f : std::as_const(t.Failed))
            std::cout << "  failed " << f.toStdString() << '\n';
        t = {};
    }
};

TEST_P(Corpus, ConvertedUnitIsCreatedAndPassesItsChecks)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    const QString dir = corpusDir(GetParam().Corpus), output = vltest::outputDir(QStringLiteral("oratopg/") + QString::fromStdString(GetParam().Corpus));
    const TUnit unit = readUnit(dir, QString::fromStdString(GetParam().Name));
    // what became of the unit, for the corpus' tally: passed, marked (and what), or failed
    struct TResult {
        const TUnit &Unit;
        std::string Corpus;
        QString File;
        ~TResult()
        {
            const QString result = ::testing::Test::HasFailure()  ? QStringLiteral("failed")
                                   : Unit.Marked.isEmpty()        ? QStringLiteral("passed")
                                                                  : QStringLiteral("marked: ") + Unit.Marked.join(QStringLiteral(", "));
            WriteTextFile(File, result + u'\n');
            TTally &t = Tally();
            t.Corpus = Corpus;
            (::testing::Test::HasFailure() ? t.Failed : Unit.Marked.isEmpty() ? t.Passed : t.Marked)
                << (Unit.Marked.isEmpty() ? Unit.Name : Unit.Name + QStringLiteral(" (") + Unit.Marked.join(QStringLiteral(", ")) + u')');
        }
    } result{unit, GetParam().Corpus, output + u'/' + unit.Name + QStringLiteral(".result")};
    ShowMsgHolder();
    MsgHolder->BTrace->SetChecked(true);

    Conn->ExecSQL(ReadTextFile(dir + QStringLiteral("/schema.sql")));
    if (!unit.Setup.trimmed().isEmpty())
        Conn->ExecSQL(unit.Setup);

    TestConverter c;
    c.SkemaOraMartor = QStringLiteral("MARTOR");
    if (!unit.Package.isEmpty()) {
        auto spec = linesOf(unit.Spec), body = linesOf(unit.Body);
        ASSERT_TRUE(c.OraPackageToPGFunctions(unit.Package, QStringLiteral("MARTOR"), spec, body)) << Harness.MessageBoxes.join(u'\n').toStdString();
    } else {
        auto text = linesOf(unit.Oracle);
        ASSERT_TRUE(c.OracleToXmlByClipBoard(text.get(), false)) << "refused by the parser program: " << c.Refusal.toStdString();
        c.XmlToPostgres();
    }
    const QString pg = c.FPGOutput->Text();
    WriteTextFile(output + u'/' + unit.Name + QStringLiteral(".pgsql"), pg);

    // what is not converted is marked, traced and expected
    const QStringList trace = MsgHolder->MsgLines()->Text().split(QStringLiteral("\r\n"));
    static const QRegularExpression mark(QStringLiteral("/\\* not converted \\([^)]*\\): (.*?) \\*/|^--<([^>]*)>"),
                                         QRegularExpression::MultilineOption);
    for (auto m = mark.globalMatch(pg); m.hasNext();) {
        const auto hit = m.next();
        const QString text = hit.captured(1).isEmpty() ? hit.captured(2) : hit.captured(1);
        bool expected = false;
        for (const QString &e : unit.Marked)
            expected = expected || text.contains(e, Qt::CaseInsensitive);
        EXPECT_TRUE(expected) << "marked as not converted, but not expected: " << text.toStdString();
    }
    for (const QString &e : unit.Marked) {
        EXPECT_TRUE(pg.contains(e, Qt::CaseInsensitive) && (pg.contains(QLatin1String("not converted")) || pg.contains(QLatin1String("--<"))))
            << "expected a mark of " << e.toStdString();
        bool traced = false;
        for (const QString &t : trace)
            traced = traced || (t.contains(QLatin1String("not converted")) && t.contains(e, Qt::CaseInsensitive));
        EXPECT_TRUE(traced) << "no trace line names " << e.toStdString();
    }

    if (unit.NotCreated) {
        // what is marked does stop it
        EXPECT_THROW(Conn->ExecSQL(pg), Exception) << "the unit was created, though it is expected not to be:\n" << pg.toStdString();
        return;
    }
    try {
        Conn->ExecSQL(pg);
    } catch (const Exception &e) {
        FAIL() << "the converted unit was not created: " << e.Message.toStdString() << "\n" << pg.toStdString();
    }
    for (const TStep &s : unit.Steps) {
        SCOPED_TRACE(QStringLiteral("%1.sql:%2").arg(unit.Name).arg(s.Line).toStdString());
        if (s.Kind == TStep::Run) {
            Conn->ExecSQL(s.Sql);
            continue;
        }
        if (s.Error) {
            try {
                Rows(s.Sql);
                ADD_FAILURE() << s.Sql.toStdString() << " raised no error";
            } catch (const Exception &e) {
                EXPECT_TRUE(e.Message.contains(s.Expected)) << e.Message.toStdString();
            }
            continue;
        }
        try {
            EXPECT_EQ(Rows(s.Sql), s.Expected) << s.Sql.toStdString();
        } catch (const Exception &e) {
            ADD_FAILURE() << s.Sql.toStdString() << ": " << e.Message.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OraToPG, Corpus, ::testing::ValuesIn(unitNames("corpus")), [](const auto &info) { return info.param.Name; });
INSTANTIATE_TEST_SUITE_P(Unseen, Corpus, ::testing::ValuesIn(unitNames("unseen")), [](const auto &info) { return info.param.Name; });
INSTANTIATE_TEST_SUITE_P(Queries, Corpus, ::testing::ValuesIn(unitNames("queries")), [](const auto &info) { return info.param.Name; });

}  // namespace
