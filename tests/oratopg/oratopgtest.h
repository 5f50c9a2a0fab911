#pragma once
// What the converter's tests share: a converter that shows its own state, the exchange folder of a
// test, the parser program started as the desktop would start it, a parser window of the test's own,
// a clock that runs fast, and the function table file made from its readable fixture.
#include "oratopg/OraToPGTools.h"
#include "tests/common/testenv.h"
#include "tests/db/pgfixture.h"

#include "platform/db/FDMemTable.h"
#include "platform/os/RemoteWindow.h"

#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>

class TestConverter : public TOracleToPostGre {
public:
    using TOracleToPostGre::FCursoareLoop;
    using TOracleToPostGre::FFunctiiSet;
    using TOracleToPostGre::FIntoVarGlobale;
    using TOracleToPostGre::FLastAlias;
    using TOracleToPostGre::FPackageName;
    using TOracleToPostGre::FPGOutput_Analiza;
    using TOracleToPostGre::FUnread;
    using TOracleToPostGre::FVarGlobale;
    using TOracleToPostGre::FWalkDepth;
    using TOracleToPostGre::inGetInfoFunctiiVLE;
    using TOracleToPostGre::inGetInfoVarGlobale;
    using TOracleToPostGre::TOracleToPostGre;

    void AddVariable(const QString &Name, const QString &Type, const QString &Initial = {});
    // The text is walked as the statements of a block, not of a script.
    void InABlock() { FWalkDepth = 1; }
};

namespace oratopgtest {

// ParserExchangeFolder points at a private folder of the test for its lifetime.
class ExchangeFolder {
public:
    ExchangeFolder();
    ~ExchangeFolder();
    QString Path() const { return FPath; }   // with a trailing "/"
    QString File(const QString &Name) const { return FPath + Name; }
    QString Id() const;                      // this process's id in the exchange

private:
    QTemporaryDir FDir;
    QString FPath, FOld;
};

// The parser program of the build, started on Folder (with a main stack of StackBytes when given);
// stopped with the object.
class ParserProgram {
public:
    explicit ParserProgram(const QString &Folder, long StackBytes = 0);
    ~ParserProgram();
    bool Running() const { return FRunning; }

private:
    QProcess FProcess;
    bool FRunning = false;
};

// A window under the parser's title served on a thread of the test: each "getInput" goes to
// OnRequest (with the id), which writes whatever answer file the case wants, and is then answered.
class FakeParser {
public:
    explicit FakeParser(const QString &Folder, std::function<void(TWindowListener::TRequest &)> OnRequest);
    ~FakeParser();
    int Requests() const { return FRequests; }

private:
    TWindowListener FListener;
    std::thread FThread;
    std::atomic<int> FRequests{0};
};

// Every reading of the exchange's clock advances it by one second, and its waits do not block, so
// that waits of ten seconds end after a few turns.
class FastClock {
public:
    FastClock();
    ~FastClock();
    qint64 Readings() const { return FNow; }
    // Runs with each reading, before the time it gives: what happens at that second.
    std::function<void(qint64 Now)> OnTick;

private:
    std::function<qint64()> FOld;
    int FOldWaitMs;
    qint64 FNow = 0;
};

// The executable's folder for the test's lifetime, holding "VLE_Functions.fds" when asked.
class ExeFolder {
public:
    explicit ExeFolder(bool WithFunctionTable);
    ~ExeFolder();
    QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
};

// A call of converted code on the server: Sql, and the rows it gives (as Rows writes them); a null
// Expected only runs Sql, "error: TEXT" expects an error whose message holds TEXT.
struct TCheck {
    QString Sql, Expected;
};

// A unit as ConvertUnit takes it, and what loading its conversion fails with ("" when it loads).
struct TUnitLoad {
    QString text;
    QString loadError;
};

// A schema of the test's own in the test server's database for converted code ("vl_oratopg", which
// has orafce), searched before orafce's schema "oracle" and that before pg_catalog, with the
// converter's runtime (oratopg/OraToPGRuntime.sql) loaded into it.
class ConvertedCodeTest : public PgTest {
protected:
    void SetUp() override;
    // The rows of a query joined by "; ", its columns by " | ", NULL for null, dates as yyyy-mm-dd
    // (hh:nn:ss for a timestamp), numbers as the server writes them.
    QString Rows(const QString &Sql);
    // Creates the converted text Pg on the server (a failure when it refuses it) and runs the checks
    // in order, each failure with its query and the text.
    void CreateAndCheck(const QString &Pg, const std::vector<TCheck> &Checks);
    // Unit converted by C (as ConvertUnit takes it) and created on the server, appended to Pg; a
    // failure of the test when it is marked or not created.
    void CreateUnmarked(TestConverter &C, const QString &Unit, const QStringList &Messages, QString &Pg);
    // Units converted in their order by C (the package in hand forgotten before a unit that is no
    // package) and each loaded on its own, failing as its loadError says; their texts appended to Pg.
    void LoadUnits(TestConverter &C, const std::vector<TUnitLoad> &Units, QString &Pg);
    void RunChecks(const std::vector<TCheck> &Checks, const QString &Pg);
    // Sql's statements (split at ";;") in a session of its own, which has started no package, with
    // the test's schema and the settings Set (SET commands, or ""): the last one's rows, or "error: "
    // and the message's first line.
    QString InFreshSession(const QString &Sql, const QString &Set = {});
};

// The function table fixture (tests/fixtures/oratopg/VLE_Functions.csv) as a memory table file.
void WriteFunctionTable(const QString &FileName);

// Oracle text parsed in this process (the parser program's own code) and walked by C: the entries
// C's walk added to its PostgreSQL output ("PARSE" and the fault when the text does not parse), and
// the same joined by line breaks.
// One unit as the converter's road converts it, through the parser program: a package (a line
// "PACKAGE name", its header, a line "--body", its body) as the harvest converts one, with C's
// package variables forgotten first, any other text as it is; what C writes. A refusal fails the test,
// with the message boxes shown in Messages.
QString ConvertUnit(TestConverter &C, const QString &Unit, const QStringList &Messages);
QStringList ConvertLines(TestConverter &C, const QString &Oracle);
QString Convert(TestConverter &C, const QString &Oracle);
// The text with every run of blanks and line breaks made one blank, for comparing converted text
// whose layout is not the point.
QString Squeezed(const QString &Text);
// Text as an SQL text literal, its quotes doubled; NULL for nullptr.
QString SqlText(const char *Text);
// A check's expectation of Oracle's answer Expected: the answer as it stands; for Oracle's error
// ("ORA-nnnnn") "error: ORA-nnnnn:", in PL/SQL ORA-06502 where an SQL statement gives ORA-01722
// (INVALID_NUMBER is VALUE_ERROR there); for a construct without conversion ("not converted: ...")
// "error: " and that message.
QString OracleAnswer(const char *Expected, bool Plsql);

}  // namespace oratopgtest
