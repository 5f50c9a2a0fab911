// The filter grammar against rows: each form's condition run on the test server and the same cell
// through the local filter over the same rows in memory; then hostile cells.
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "tests/db/pgfixture.h"
#include "tests/grid/filterfixture.h"

#include <optional>

namespace {

// Runs filter cells over the same rows in two places and compares the ids found. SetUp fills a
// memory table and, when a server is at hand, a table in a schema of its own; TearDown drops that
// schema. ServerIds turns a cell into a condition with Build and selects with it, while LocalIds
// asks TFilterCellMatcher about each memory row. Without a server Conn stays null, so every test
// starts with VL_REQUIRE_PG before touching it. An unset optional or a null Name stands for SQL
// NULL.
struct TRow {
    int Id;
    const char *Name;
    std::optional<double> Amount;
    std::optional<QDate> Day;
    std::optional<int> Flag, Stare;
};

// The expected ids in the tests are worked out from these values, so a change here means going
// through them all. Row 6 is NULL everywhere but its id: COALESCE(F,0)<2 would accept it as 0, and
// only the leading "is not null" keeps it out of "<2". Row 5 lies in 2099 to show how the
// two-digit year 99 is read.
const TRow Rows[] = {
    {1, "ION", 2.5, QDate(2021, 3, 5), 1, 1},
    {2, "IONEL", 10, QDate(2021, 2, 28), 0, 2},
    {3, "CAT", 7, QDate(2020, 12, 31), 1, 3},
    {4, "ANA", -3, QDate(2021, 3, 5), 0, 1},
    {5, "O'BRIEN", 100, QDate(2099, 1, 1), 1, 2},
    {6, nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {7, "BOB", 2, QDate(2021, 7, 15), 0, 3},
};

class FilterRows : public FilterFixture {
protected:
    // Null when no server is available; TearDown relies on that.
    std::unique_ptr<TFDConnection> Conn;
    QString Schema;
    std::unique_ptr<TFDMemTable> Mem;
    TStringList States;

    void SetUp() override
    {
        FilterFixture::SetUp();
        // The order matters: STARE holds the position + 1, so 1 is Activ, 2 Inchis and 3 Anulat.
        States.SetText(QStringLiteral("Activ\nInchis\nAnulat"));
        Mem = std::make_unique<TFDMemTable>();
        Mem->FieldDefs()->Add(QStringLiteral("ID"), ftInteger);
        Mem->FieldDefs()->Add(QStringLiteral("NAME"), ftString, 40);
        Mem->FieldDefs()->Add(QStringLiteral("AMOUNT"), ftFloat);
        Mem->FieldDefs()->Add(QStringLiteral("DAY"), ftDate);
        Mem->FieldDefs()->Add(QStringLiteral("FLAG"), ftInteger);
        Mem->FieldDefs()->Add(QStringLiteral("STARE"), ftInteger);
        // The fields have to be defined before the data set is created from them.
        Mem->CreateDataSet();
        for (const TRow &r : Rows) {
            Mem->Append();
            Mem->FieldByName(QStringLiteral("ID"))->SetAsInteger(r.Id);
            // A field that is not assigned after Append stays null, which gives the memory table
            // the same NULLs as the server's.
            if (r.Name)
                Mem->FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromUtf8(r.Name));
            if (r.Amount)
                Mem->FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(*r.Amount);
            if (r.Day)
                Mem->FieldByName(QStringLiteral("DAY"))->SetAsDateTime(EncodeDate(r.Day->year(), r.Day->month(), r.Day->day()));
            if (r.Flag)
                Mem->FieldByName(QStringLiteral("FLAG"))->SetAsInteger(*r.Flag);
            if (r.Stare)
                Mem->FieldByName(QStringLiteral("STARE"))->SetAsInteger(*r.Stare);
            Mem->Post();
        }
        // The memory table is already complete here; only the server half is left out.
        if (!vltest::havePg())
            return;
        Conn = std::make_unique<TFDConnection>();
        SetPgParams(*Conn);
        Conn->Open();
        // The process id keeps test runs going on at the same time out of each other's tables.
        Schema = QStringLiteral("t_filterrows_%1").arg(QCoreApplication::applicationPid());
        // A schema left by an ended run with the same process id is removed first. The search path
        // lets the tests write plain "t", but it belongs to this session, so all queries must go
        // through Conn.
        Conn->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1; SET search_path TO %1").arg(Schema));
        // The day is a timestamp here and a plain date in memory. With two decimals 2.5 reads as
        // 2.50 in text, which still contains the "2.5" searched for by the cell "2,5".
        Conn->ExecSQL(QStringLiteral("CREATE TABLE t (id int, name varchar(40), amount numeric(12,2), day timestamp, "
                                     "flag int, stare int)"));
        for (const TRow &r : Rows) {
            TParams ps;
            ps.Add(QStringLiteral("I"))->SetAsInteger(r.Id);
            TParam *n = ps.Add(QStringLiteral("N"));
            // The type is given by hand because row 6 assigns no value that could set it.
            n->DataType = ftString;
            if (r.Name)
                n->SetAsString(QString::fromUtf8(r.Name));
            // The name goes in as a parameter because of the quote in O'BRIEN. The other values
            // are written into the statement, where a missing one can simply be the word NULL.
            Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES (:I, :N, %1, %2, %3, %4)")
                              .arg(r.Amount ? QString::number(*r.Amount) : QStringLiteral("NULL"),
                                   r.Day ? u'\'' + r.Day->toString(Qt::ISODate) + u'\'' : QStringLiteral("NULL"),
                                   r.Flag ? QString::number(*r.Flag) : QStringLiteral("NULL"),
                                   r.Stare ? QString::number(*r.Stare) : QStringLiteral("NULL")),
                          ps);
        }
    }
    void TearDown() override
    {
        // The cascade also takes the table b that the backslash test makes in this schema.
        if (Conn)
            Conn->ExecSQL(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(Schema));
        FilterFixture::TearDown();
    }

    // The ids the server returns for the cell's condition (all rows when it gives none).
    QList<int> ServerIds(const QString &Field, const QString &Cell, int Kind, const TStrings *List = nullptr)
    {
        const QString cond = Build(Cell, Kind, Field, List).Sql;
        TFDQuery q;
        q.SetConnection(Conn.get());
        // The order by id lets the result be compared as a list. The memory rows were appended in
        // id order, so LocalIds yields the same sequence without sorting.
        q.SetSQL(QStringLiteral("SELECT id FROM t") + (cond.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond) +
                 QStringLiteral(" ORDER BY id"));
        q.Open();
        QList<int> ids;
        for (q.First(); !q.Eof(); q.Next())
            ids << q.FieldByName(QStringLiteral("ID"))->AsInteger();
        return ids;
    }
    // The cell is read once, when the matcher is made, and then tried on every row; no SQL is
    // involved. The walk moves the cursor of Mem.
    QList<int> LocalIds(const QString &Field, const QString &Cell, int Kind, const TStrings *List = nullptr)
    {
        const TFilterCellMatcher m(Cell, Kind, List);
        QList<int> ids;
        for (Mem->First(); !Mem->Eof(); Mem->Next())
            if (m.Matches(Mem->FieldByName(Field)))
                ids << Mem->FieldByName(QStringLiteral("ID"))->AsInteger();
        return ids;
    }
};

struct RowCase {
    const char *field;
    int kind;
    const char *cell;
    QList<int> ids;
    // In the table {} leaves this unset and the server's ids count for both, while QList<int>{} is
    // a set value and says that no row matches in memory.
    std::optional<QList<int>> local;   // where the local filter differs by design
};

// Expected when a cell gives no condition; it includes row 6, which no condition can return.
const QList<int> All{1, 2, 3, 4, 5, 6, 7};

TEST_F(FilterRows, EveryFormOnTheServerAndInMemory)
{
    VL_REQUIRE_PG();
    // "A/C" takes BOB from the range, but CAT sorts after "C" and comes in only through the added
    // like 'C%'. "10" finds 10 and 100 because it searches the text of the number. "3.21" is March
    // 2021 and gives rows 1 and 4, and "2020;99" gives one row from 2020 and one from 2099.
    // Negated cells such as "!ION" still leave out row 6.
    const RowCase cases[] = {
        // texts
        {"NAME", 0, "ION", {1, 2}, {}},
        {"NAME", 0, "=ION", {1}, {}},
        {"NAME", 0, "I=ON", {1}, {}},
        {"NAME", 0, "A/", {4}, {}},
        {"NAME", 0, "/N", {1, 5}, All},                  // in memory an empty start matches
        {"NAME", 0, "A/C", {3, 4, 7}, QList<int>{4}},    // in memory: begins with the start
        {"NAME", 0, "!ION", {3, 4, 5, 7}, {}},
        {"NAME", 0, "ION;CAT", {1, 2, 3}, {}},
        {"NAME", 0, "ION&EL", {2}, {}},
        {"NAME", 0, "O'BRIEN", {5}, {}},
        {"NAME", 0, "@NAME = 'ANA'", {4}, QList<int>{}},   // "@" means nothing in memory
        // numbers
        {"AMOUNT", 1, "10", {2, 5}, {}},
        {"AMOUNT", 1, "2,5", {1}, {}},
        {"AMOUNT", 1, "=7", {3}, {}},
        {"AMOUNT", 1, ">7", {2, 5}, {}},
        {"AMOUNT", 1, ">=7", {2, 3, 5}, {}},
        {"AMOUNT", 1, "<2", {4}, {}},
        {"AMOUNT", 1, "<=2", {4, 7}, {}},
        {"AMOUNT", 1, "<>7", {1, 2, 4, 5, 7}, {}},
        {"AMOUNT", 1, "2/10", {1, 2, 3, 7}, {}},
        {"AMOUNT", 1, "7/", {2, 3, 5}, {}},
        {"AMOUNT", 1, "/2,5", {1, 4, 7}, {}},
        {"AMOUNT", 1, "-3", {4}, {}},
        {"AMOUNT", 1, "=7;=2", {3, 7}, {}},
        {"AMOUNT", 1, "!=7", {1, 2, 4, 5, 7}, {}},
        {"AMOUNT", 1, "abc", All, {}},
        // dates
        {"DAY", 2, "2021", {1, 2, 4, 7}, {}},
        {"DAY", 2, "21", {1, 2, 4, 7}, {}},
        {"DAY", 2, "2.2021", {2}, {}},
        {"DAY", 2, "3.21", {1, 4}, {}},
        {"DAY", 2, "5.3.2021", {1, 4}, {}},
        {"DAY", 2, "<>5.3.2021", {2, 3, 5, 7}, {}},
        {"DAY", 2, ">5.3.2021", {5, 7}, {}},
        {"DAY", 2, ">=5.3.2021", {1, 4, 5, 7}, {}},
        {"DAY", 2, "<5.3.2021", {2, 3}, {}},
        {"DAY", 2, "<=5.3.2021", {1, 2, 3, 4}, {}},
        {"DAY", 2, "1.1.2021/31.3.2021", {1, 2, 4}, {}},
        {"DAY", 2, "1.3.2021/", {1, 4, 5, 7}, {}},
        {"DAY", 2, "/2020", {3}, {}},
        {"DAY", 2, "!2021", {3, 5}, {}},
        {"DAY", 2, "2020;99", {3, 5}, {}},
        // yes/no
        {"FLAG", 3, "DA", {1, 3, 5}, {}},
        {"FLAG", 3, "NU", {2, 4, 7}, {}},
        {"FLAG", 3, "!DA", {2, 4, 7}, {}},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.cell);
        const QString field = QString::fromLatin1(c.field), cell = QString::fromUtf8(c.cell);
        EXPECT_EQ(ServerIds(field, cell, c.kind), c.ids);
        EXPECT_EQ(LocalIds(field, cell, c.kind), c.local.value_or(c.ids));
    }
    // a pick list compares with what a chosen item stores: its position + 1
    for (const auto &[cell, ids] : {std::pair{"ACT", QList<int>{1, 4}}, std::pair{"=INCHIS", QList<int>{2, 5}},
                                    std::pair{"!ANUL", QList<int>{1, 2, 4, 5}}}) {
        // "!ANUL" excludes rows 3 and 7, which hold 3, and also row 6, whose NULL never passes.
        SCOPED_TRACE(cell);
        EXPECT_EQ(ServerIds(QStringLiteral("STARE"), QString::fromUtf8(cell), 0, &States), ids);
        EXPECT_EQ(LocalIds(QStringLiteral("STARE"), QString::fromUtf8(cell), 0, &States), ids);
    }
    EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << H.UnexpectedModal.join(u',').toStdString();
}

// Hostile cells give rows a value would match, or no condition, or the condition error; no text
// ever runs as SQL of its own, and the table is whole afterwards.
TEST_F(FilterRows, InjectionTable)
{
    VL_REQUIRE_PG();
    struct Case {
        const char *field;
        int kind;
        const char *cell;
        QList<int> ids;
        bool warned;    // a warning is shown (the raw form's "Eroare in conditie!", an impossible date)
    };
    // Number cells that are no numbers give no condition and therefore all rows. In "=7;1); DELETE
    // FROM T; --" the ";" only separates alternatives, and of those just "=7" is valid, so row 3
    // remains. "@NAME = 'a'' ) OR TRUE --'" is accepted because the doubled quote keeps everything
    // inside one literal that equals no name; with an E in front the same characters are refused.
    const Case cases[] = {
        {"NAME", 0, "' OR '1'='1", {}, false},
        {"NAME", 0, "X'; DROP TABLE T; --", {}, false},
        {"NAME", 0, "ION' OR TRUE --", {}, false},
        {"NAME", 0, "=ION' OR 'A'='A", {}, false},
        {"NAME", 0, "') OR (1=1", {}, false},
        {"NAME", 0, "O'BRIEN/", {5}, false},
        {"AMOUNT", 1, "/0 OR TRUE", All, false},
        {"AMOUNT", 1, "1/2 OR 1=1", All, false},
        {"AMOUNT", 1, "1 OR 1=1", All, false},
        {"AMOUNT", 1, ">0) OR (TRUE", All, false},
        {"AMOUNT", 1, "=7;1); DELETE FROM T; --", {3}, false},
        {"DAY", 2, "1.1.2021') OR TRUE --", All, true},
        {"FLAG", 3, "DA') OR TRUE --", {1, 3, 5}, false},
        {"NAME", 0, "@1=1) OR (1=1", All, true},
        {"NAME", 0, "@1=1); DELETE FROM t; --", All, true},
        {"NAME", 0, "@TRUE) OR TRUE --", All, true},
        {"NAME", 0, "@NAME = E'\\'' ) OR TRUE --'", All, true},
        {"NAME", 0, "@NAME = $$x$$ OR TRUE", All, true},
        {"NAME", 0, "@1=1 /* ) OR TRUE */", All, true},
        {"NAME", 0, "@NAME = 'a'' ) OR TRUE --'", {}, false},
        {"NAME", 0, "@NAME IN ('ION', 'ANA')", {1, 4}, false},
    };
    // The total has to be known before the first cell runs, so the table is gone through once just
    // to count.
    int warnings = 0;
    for (const Case &c : cases)
        warnings += c.warned;
    ExpectMessages(warnings);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.cell);
        // Comparing the growth of Shown per cell ties each warning to its own cell; the total
        // alone would let one missing and one extra warning cancel out.
        const qsizetype before = Shown.size();
        EXPECT_EQ(ServerIds(QString::fromLatin1(c.field), QString::fromUtf8(c.cell), c.kind), c.ids);
        EXPECT_EQ(Shown.size() - before, c.warned ? 1 : 0);
        TFDQuery n;
        n.SetConnection(Conn.get());
        n.SetSQL(QStringLiteral("SELECT count(*) AS n FROM t"));
        n.Open();
        // Stops the test at once, since the ids of the following cells mean nothing if the rows
        // have changed.
        ASSERT_EQ(n.FieldByName(QStringLiteral("N"))->AsInteger(), 7);
    }
    EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << H.UnexpectedModal.join(u',').toStdString();
}

// A backslash in a text cell finds the text with that backslash, on the server as in memory, and
// whatever the session says of standard_conforming_strings; a backslash never ends a literal.
TEST_F(FilterRows, ABackslashFindsItself)
{
    VL_REQUIRE_PG();
    // The ids are the positions + 1. "AB" is what A\B would find if the backslash were taken as an
    // escape for the B, and A\\B holds two backslashes, since these are raw strings.
    const char *names[] = {R"(A\B)", "AB", R"(A\\B)", R"(X'\)", R"(X\' OR TRUE --)"};
    Conn->ExecSQL(QStringLiteral("CREATE TABLE b (id int, name varchar(40))"));
    TFDMemTable mem;
    mem.FieldDefs()->Add(QStringLiteral("ID"), ftInteger);
    mem.FieldDefs()->Add(QStringLiteral("NAME"), ftString, 40);
    mem.CreateDataSet();
    for (int i = 0; i < int(std::size(names)); ++i) {
        TParams ps;
        ps.Add(QStringLiteral("I"))->SetAsInteger(i + 1);
        // Names go in as parameters, so the stored text does not depend on how a literal treats
        // backslashes.
        ps.Add(QStringLiteral("N"))->SetAsString(QString::fromUtf8(names[i]));
        Conn->ExecSQL(QStringLiteral("INSERT INTO b VALUES (:I, :N)"), ps);
        mem.Append();
        mem.FieldByName(QStringLiteral("ID"))->SetAsInteger(i + 1);
        mem.FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromUtf8(names[i]));
        mem.Post();
    }
    const struct {
        const char *cell;
        QList<int> ids;
    } cases[] = {
        {R"(A\B)", {1}},
        {R"(=A\B)", {1}},
        {R"(A\/)", {1, 3}},
        {R"(/\B)", {1, 3}},
        {R"(\\)", {3}},
        {R"(X'\)", {4}},
        {R"(=X'\)", {4}},
        {R"(' OR TRUE --\)", {}},
        {R"(\' OR TRUE --)", {5}},
    };
    for (const char *conforming : {"on", "off"}) {
        // With "off" a plain literal treats the backslash as an escape, so the same cell must give
        // the same rows under both settings. The setting holds for this session, which the query
        // below shares.
        Conn->ExecSQL(QStringLiteral("SET standard_conforming_strings = ") + QLatin1String(conforming));
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.cell) + " standard_conforming_strings " + conforming);
            const QString cell = QString::fromUtf8(c.cell);
            const QString cond = Build(cell, 0, QStringLiteral("name")).Sql;
            // The condition is put straight after WHERE, without the fallback ServerIds has, so an
            // empty one would be a syntax error.
            ASSERT_FALSE(cond.isEmpty());
            TFDQuery q;
            q.SetConnection(Conn.get());
            q.SetSQL(QStringLiteral("SELECT id FROM b WHERE ") + cond + QStringLiteral(" ORDER BY id"));
            q.Open();
            QList<int> server, local;
            for (q.First(); !q.Eof(); q.Next())
                server << q.FieldByName(QStringLiteral("ID"))->AsInteger();
            const TFilterCellMatcher m(cell, 0, nullptr);
            for (mem.First(); !mem.Eof(); mem.Next())
                if (m.Matches(mem.FieldByName(QStringLiteral("NAME"))))
                    local << mem.FieldByName(QStringLiteral("ID"))->AsInteger();
            EXPECT_EQ(server, c.ids);
            // Of these cells only /\B is left out: in memory it would match all five names instead
            // of rows 1 and 3.
            if (!std::string_view(c.cell).starts_with('/')) {
                EXPECT_EQ(local, c.ids);   // in memory an empty start matches
            }
        }
    }
}

} // namespace
