// The corpora: Oracle units, each converted through the running parser program, created on the test
// server (in a schema of its own, with orafce and the converter's runtime) and called with the checks
// its file carries. tests/fixtures/oratopg/corpus was written with the converter's rules in mind;
// tests/fixtures/oratopg/unseen was written as the suite's developers write, without them;
// tests/fixtures/oratopg/published was written in the styles of published PL/SQL (utility, logging
// and error-handling packages, HR and order-entry code, dynamic SQL), its checks traced from what
// Oracle documents; tests/fixtures/oratopg/queries holds the query forms that PostgreSQL writes
// otherwise (outer joins, analytic functions, ROWNUM, grouping sets, LISTAGG, quoted names);
// tests/fixtures/oratopg/applied was written in the styles of application packages (HR, a telecom
// operator's provisioning, medical billing, banking, insurance, reporting, utilities), with sized
// variables, implicit conversions, numbers written into texts, empty texts, recursion, defaults given
// in a package's header and procedures that commit, its checks traced from what Oracle
// documents.
//
// A unit's file, in sections that begin with "--@":
//   --@ setup            PostgreSQL run before the unit is created (after the corpus' schema.sql)
//   --@ oracle           the Oracle text, converted as one text (functions, procedures, views, scripts)
//   --@ package NAME     a package, converted as the function harvest converts one: --@ spec, --@ body;
//                        a unit may hold several, converted in their order by one converter
//   --@ marked TEXT      the output marks TEXT as not converted (in a comment, and in a trace line);
//                        every mark of the output must be named so, and must fail loudly where it
//                        stands (the output says "not converted: ..." there)
//   --@ not-created TEXT what is marked stops the unit: loading it fails with a message that holds
//                        TEXT, and its checks are not run
//   --@ run SQL          PostgreSQL run in order with the checks
//   --@ check SQL        a query; the next line is "--@ expect ROWS" (rows joined by "; ", columns by
//                        " | ", NULL for null) or "--@ error TEXT" (the message holds TEXT)
//   --@ refused TEXT     the parser program refuses the unit, its answer holding TEXT (the place of
//                        the fault): nothing is created, and its checks are not run
//
// No element of a unit's tree may be left unread by the converter's rules (each would mark its
// statement). Each unit is then one of three: it passes (every step does what its file says), it is loud (refused
// by the parser program, not created because of what is marked, or a step fails with an error saying
// what was not converted), or it is wrong (a step fails otherwise before anything was loud, or the
// unit is marked yet created and run without a word). Each corpus says its count of the three at its
// end, with what each unit that is not passed rests on.
#include "tests/db/pgfixture.h"
#include "tests/oratopg/oratopgtest.h"

#include "controls/VelmActives.h"
#include "core/VelmHolder.h"
#include "forms/VelmHolderWindow.h"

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

struct TPackage {
    QString Name, Spec, Body;
};

struct TUnit {
    QString Name, Setup, Oracle, Refused;
    QList<TPackage> Packages;
    QStringList Marked;
    bool NotCreated = false;
    QString LoadError;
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
        else if ((word == QLatin1String("spec") || word == QLatin1String("body")) && !u.Packages.isEmpty())
            section = word == QLatin1String("spec") ? &u.Packages.last().Spec : &u.Packages.last().Body;
        else if (word == QLatin1String("package"))
            u.Packages.append({rest.trimmed(), {}, {}});
        else if (word == QLatin1String("refused"))
            u.Refused = rest.trimmed();
        else if (word == QLatin1String("marked"))
            u.Marked << rest.trimmed();
        else if (word == QLatin1String("not-created")) {
            u.NotCreated = true;
            u.LoadError = rest.trimmed();
        }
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

// What became of a unit (see the top of the file).
enum class TVerdict { None, Pass, Loud, Wrong };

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
    // The units of the corpus run last by verdict, each with what it rests on, and those that failed
    // the test, said when the corpus ends.
    struct TTally {
        std::string Corpus;
        QStringList Pass, Loud, Wrong, Failed;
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
        std::cout << "corpus " << t.Corpus << ": " << t.Pass.size() << " pass, " << t.Loud.size() << " loud, " << t.Wrong.size()
                  << " wrong";
        if (!t.Failed.isEmpty())
            std::cout << ", " << t.Failed.size() << " failed";
        std::cout << '\n';
        for (const auto &[word, list] : {std::pair{"loud", &t.Loud}, {"wrong", &t.Wrong}, {"failed", &t.Failed}})
            for (const QString &u : std::as_const(*list))
                std::cout << "  " << word << ' ' << u.toStdString() << '\n';
        t = {};
    }
};

const char *verdictName(TVerdict V)
{
    switch (V) {
    case TVerdict::Pass:
        return "pass";
    case TVerdict::Loud:
        return "loud";
    case TVerdict::Wrong:
        return "wrong";
    case TVerdict::None:
        break;
    }
    return "failed";
}

TEST_P(Corpus, ConvertedUnitIsCreatedAndPassesItsChecks)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    const QString dir = corpusDir(GetParam().Corpus), output = vltest::outputDir(QStringLiteral("oratopg/") + QString::fromStdString(GetParam().Corpus));
    const TUnit unit = readUnit(dir, QString::fromStdString(GetParam().Name));
    // the unit's verdict and what it rests on, for the corpus' tally; a failed test is counted apart
    struct TResult {
        const TUnit &Unit;
        std::string Corpus;
        QString File;
        TVerdict Verdict = TVerdict::None;
        QString Why;
        ~TResult()
        {
            // a wrong unit fails the test, and is counted as wrong all the same
            const bool failed = (::testing::Test::HasFailure() && Verdict != TVerdict::Wrong) || Verdict == TVerdict::None;
            const QString why = Why.isEmpty() ? QString() : QStringLiteral(": ") + Why;
            WriteTextFile(File, QLatin1String(failed ? "failed" : verdictName(Verdict)) + why + u'\n');
            TTally &t = Tally();
            t.Corpus = Corpus;
            QStringList &list = failed ? t.Failed : Verdict == TVerdict::Pass ? t.Pass : Verdict == TVerdict::Loud ? t.Loud : t.Wrong;
            list << Unit.Name + why;
        }
    } result{unit, GetParam().Corpus, output + u'/' + unit.Name + QStringLiteral(".result"), TVerdict::None, {}};
    // a unit that answers wrongly fails the test
    auto settle = [&](TVerdict Verdict, const QString &Why) {
        result.Verdict = Verdict;
        result.Why = Why;
        if (Verdict == TVerdict::Wrong)
            ADD_FAILURE() << "the converted unit answers wrongly: " << Why.toStdString();
    };
    ShowMsgHolder();
    MsgHolder->BTrace->SetChecked(true);

    Conn->ExecSQL(ReadTextFile(dir + QStringLiteral("/schema.sql")));
    if (!unit.Setup.trimmed().isEmpty())
        Conn->ExecSQL(unit.Setup);

    // the packages, in their order, as the function harvest converts them: one converter, its package
    // variables forgotten between packages; then the Oracle text
    TestConverter c;
    c.SkemaOraMartor = QStringLiteral("MARTOR");
    QString pg;
    bool read = true;
    for (const TPackage &p : unit.Packages) {
        c.FVarGlobale->EmptyDataSet();
        auto spec = linesOf(p.Spec), body = linesOf(p.Body);
        read = read && c.OraPackageToPGFunctions(p.Name, QStringLiteral("MARTOR"), spec, body);
        pg += c.FPGOutput->Text();
    }
    if (read && (unit.Packages.isEmpty() || !unit.Oracle.trimmed().isEmpty())) {
        c.FPGOutput->Clear();
        auto text = linesOf(unit.Oracle);
        read = c.OracleToXmlByClipBoard(text.get(), false);
        if (read)
            c.XmlToPostgres();
        pg += c.FPGOutput->Text();
    }
    if (!read || !unit.Refused.isEmpty()) {
        ASSERT_FALSE(read) << "the parser program read the unit, though it is expected to refuse it";
        ASSERT_FALSE(unit.Refused.isEmpty()) << "refused by the parser program: " << c.Refusal.toStdString();
        EXPECT_TRUE(c.Refusal.contains(unit.Refused)) << "refused by the parser program: " << c.Refusal.toStdString();
        settle(TVerdict::Loud, QStringLiteral("refused by the parser program: ") + c.Refusal);
        return;
    }
    WriteTextFile(output + u'/' + unit.Name + QStringLiteral(".pgsql"), pg);
    // every element of the unit's tree was read by a rule, or is one that carries nothing
    EXPECT_TRUE(c.FUnread.isEmpty()) << "elements no rule read: " << c.FUnread.join(QStringLiteral(", ")).toStdString();

    // what is not converted is marked, traced and expected
    const QStringList trace = MsgHolder->MsgLines()->Text().split(QStringLiteral("\r\n"));
    WriteTextFile(output + u'/' + unit.Name + QStringLiteral(".trace"), trace.join(u'\n'));
    static const QRegularExpression mark(QStringLiteral("/\\* not converted \\(([^)]*)\\): (.*?) \\*/|^--<([^>]*)>"),
                                         QRegularExpression::MultilineOption);
    for (auto m = mark.globalMatch(pg); m.hasNext();) {
        const auto hit = m.next();
        const QString text = hit.captured(2).isEmpty() ? hit.captured(3) : hit.captured(2);
        bool expected = false;
        for (const QString &e : unit.Marked)
            expected = expected || text.contains(e, Qt::CaseInsensitive);
        EXPECT_TRUE(expected) << "marked as not converted, but not expected: " << text.toStdString();
        if (const QString what = hit.captured(1); !what.isEmpty()) {
            EXPECT_TRUE(pg.contains(QStringLiteral("'not converted: ") + QString(what).replace(u'\'', QStringLiteral("''"))))
                << "marked, but nothing fails there: " << text.toStdString();
        }
    }
    for (const QString &e : unit.Marked) {
        EXPECT_TRUE(pg.contains(e, Qt::CaseInsensitive) && (pg.contains(QLatin1String("not converted")) || pg.contains(QLatin1String("--<"))))
            << "expected a mark of " << e.toStdString();
        // a trace line goes without the message stack's markers (the % of c%ROWCOUNT among them)
        QString inTrace = e;
        StripTraceMarkers(inTrace);
        bool traced = false;
        for (const QString &t : trace)
            traced = traced || (t.contains(QLatin1String("not converted")) && t.contains(inTrace, Qt::CaseInsensitive));
        EXPECT_TRUE(traced) << "no trace line names " << e.toStdString();
    }
    const QString marks = QStringLiteral("marked ") + unit.Marked.join(QStringLiteral(", "));

    if (unit.NotCreated) {
        // what is marked does stop it, and says what
        try {
            Conn->ExecSQL(pg);
            ADD_FAILURE() << "the unit was created, though it is expected not to be:\n" << pg.toStdString();
        } catch (const Exception &e) {
            Conn->Rollback();
            EXPECT_TRUE(e.Message.contains(unit.LoadError)) << e.Message.toStdString();
        }
        settle(TVerdict::Loud, QStringLiteral("not created (%1), ").arg(unit.LoadError) + marks);
        return;
    }
    try {
        Conn->ExecSQL(pg);
    } catch (const Exception &e) {
        Conn->Rollback();
        const QString why = QStringLiteral("not created: ") + e.Message.section(u'\n', 0, 0);
        settle(e.Message.contains(QLatin1String("not converted")) ? TVerdict::Loud : TVerdict::Wrong, why);
        if (result.Verdict == TVerdict::Wrong)
            ADD_FAILURE() << pg.toStdString();
        return;
    }
    // Each step, in order: what it did when it did not do what the file says. After a step that
    // failed loudly the rest are its consequences.
    QString loud;
    QStringList wrong;
    for (const TStep &s : unit.Steps) {
        QString failure;
        try {
            if (s.Kind == TStep::Run)
                Conn->ExecSQL(s.Sql);
            else if (s.Error) {
                Rows(s.Sql);
                failure = QStringLiteral("raised no error");
            } else if (const QString rows = Rows(s.Sql); rows != s.Expected)
                failure = QStringLiteral("gave \"%1\", not \"%2\"").arg(rows, s.Expected);
        } catch (const Exception &e) {
            Conn->Rollback();   // a transaction the steps began is over when one of its commands fails
            if (!s.Error || !e.Message.contains(s.Expected))
                failure = QStringLiteral("failed: ") + e.Message.section(u'\n', 0, 0);
            else if (s.Expected.contains(QLatin1String("not converted")) && loud.isEmpty())
                loud = QStringLiteral("%1.sql:%2 %3 failed, as expected: %4").arg(unit.Name).arg(s.Line).arg(s.Sql, s.Expected);
        }
        if (failure.isEmpty() || !loud.isEmpty())
            continue;
        const QString what = QStringLiteral("%1.sql:%2 %3 %4").arg(unit.Name).arg(s.Line).arg(s.Sql, failure);
        if (failure.contains(QLatin1String("not converted")))
            loud = what;
        else
            wrong << what;
    }
    if (!wrong.isEmpty())
        settle(TVerdict::Wrong, wrong.join(QStringLiteral("; ")));
    else if (!loud.isEmpty())
        settle(TVerdict::Loud, loud);
    else if (!unit.Marked.isEmpty())
        settle(TVerdict::Wrong, QStringLiteral("created and run without an error, though ") + marks);
    else
        settle(TVerdict::Pass, {});
}

INSTANTIATE_TEST_SUITE_P(OraToPG, Corpus, ::testing::ValuesIn(unitNames("corpus")), [](const auto &info) { return info.param.Name; });
INSTANTIATE_TEST_SUITE_P(Unseen, Corpus, ::testing::ValuesIn(unitNames("unseen")), [](const auto &info) { return info.param.Name; });
INSTANTIATE_TEST_SUITE_P(Published, Corpus, ::testing::ValuesIn(unitNames("published")), [](const auto &info) { return info.param.Name; });
INSTANTIATE_TEST_SUITE_P(Queries, Corpus, ::testing::ValuesIn(unitNames("queries")), [](const auto &info) { return info.param.Name; });
INSTANTIATE_TEST_SUITE_P(Applied, Corpus, ::testing::ValuesIn(unitNames("applied")), [](const auto &info) { return info.param.Name; });

}  // namespace
