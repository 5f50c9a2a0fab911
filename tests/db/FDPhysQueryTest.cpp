// Queries on the real server: types as read, NULLs, parameters, navigation, field flags.
#include "platform/db/DBConvert.h"
#include "platform/db/FDPhys.h"
#include "tests/db/pgfixture.h"

#include <cmath>

namespace {

struct TypeCase {
    const char *expr;         // one value as the server writes it
    const char *fieldClass;
    // Text as AsString gives it, with a decimal comma and day-first dates: the server's
    // 12345678901.25 is expected as 12345678901,25.
    QString asString;
    TFieldType type;
};

// Adds nothing to the fixture; the class name gives these tests a suite name of their own, which a
// test filter can select.
class PgTypes : public PgTest {};

// Each case selects the value as v and a NULL of the same type as n, so every field class is
// checked both with and without a value. Looking up V for the column v also shows that field names
// ignore case.
TEST_F(PgTypes, ValuesReadAsTheyWereSentAndNullsOfEveryType)
{
    VL_REQUIRE_PG();
    // Several values sit on a boundary. 9007199254740993 is 2^53 + 1, which a double cannot hold,
    // so it survives only as an integer. numeric(13,2) gives TBCDField, while numeric(30,2) and
    // numeric without a precision give TFMTBCDField. The zero at the end of 0.10 and the padding
    // blank of char(3) must both be kept.
    const TypeCase cases[] = {
        {"42::int4", "TIntegerField", "42", ftInteger},
        {"-7::int2", "TSmallintField", "-7", ftSmallint},
        {"9007199254740993::int8", "TLargeintField", "9007199254740993", ftLargeint},
        {"12345678901.25::numeric(13,2)", "TBCDField", "12345678901,25", ftBCD},
        {"123456789012345678901234.5::numeric", "TFMTBCDField", "123456789012345678901234,5", ftFMTBcd},
        {"0.10::numeric(30,2)", "TFMTBCDField", "0,10", ftFMTBcd},
        {"0.1::float8", "TFloatField", "0,1", ftFloat},
        {"'Țară: ăîâșț'::text", "TWideMemoField", "Țară: ăîâșț", ftWideMemo},
        {"'abc'::varchar(10)", "TWideStringField", "abc", ftWideString},
        {"'ab'::char(3)", "TWideStringField", "ab ", ftFixedWideChar},
        {"true", "TBooleanField", "True", ftBoolean},
        {"'2024-02-29'::date", "TDateField", "29.02.2024", ftDate},
        {"'2024-02-29 13:45:30'::timestamp", "TDateTimeField", "29.02.2024 13:45:30", ftDateTime},
        {"'13:45:30'::time", "TTimeField", "13:45:30", ftTime},
        {"'<a>x</a>'::xml", "TWideMemoField", "<a>x</a>", ftWideMemo},
        {"'{\"k\": 1}'::json", "TWideMemoField", "{\"k\": 1}", ftWideMemo},
        {"'\\x00ff41'::bytea", "TBlobField", QString::fromUtf8(QByteArray("\x00\xff" "A", 3)), ftBlob},
    };
    for (const TypeCase &c : cases) {
        SCOPED_TRACE(c.expr);
        const QString expr = QString::fromUtf8(c.expr);
        // Takes everything after the first "::", so the NULL gets the same precision as the value:
        // 12345678901.25::numeric(13,2) yields numeric(13,2). The plain true has no cast and falls
        // back to bool.
        const QString type = expr.contains(QStringLiteral("::")) ? expr.section(QStringLiteral("::"), 1) : QStringLiteral("bool");
        auto q = Query(QStringLiteral("SELECT %1 AS v, NULL::%2 AS n").arg(expr, type));
        TField *v = q->FieldByName(QStringLiteral("V"));
        EXPECT_EQ(v->ClassName(), QLatin1String(c.fieldClass));
        EXPECT_EQ(v->DataType(), c.type);
        EXPECT_FALSE(v->IsNull());
        // The bytes 00 FF 41 are not valid UTF-8, so their text form proves nothing;
        // TypedAccessors compares the same value through AsBytes.
        if (c.type != ftBlob) {
            EXPECT_EQ(v->AsString(), c.asString);
        }
        TField *n = q->FieldByName(QStringLiteral("n"));
        EXPECT_TRUE(n->IsNull());
        EXPECT_EQ(n->AsString(), QString());
        // A NULL reads as zero, false or empty text and does not throw. Code that must tell it
        // from a real 0 has to ask IsNull or look for an invalid variant.
        EXPECT_EQ(n->AsInteger(), 0);
        EXPECT_EQ(n->AsFloat(), 0.0);
        EXPECT_FALSE(n->AsBoolean());
        EXPECT_FALSE(n->AsVariant().isValid());
    }
}

TEST_F(PgTypes, TypedAccessors)
{
    VL_REQUIRE_PG();
    auto q = Query(QStringLiteral("SELECT 9007199254740993::int8 AS big, 12345678901234.5678::numeric(20,4) AS money,"
                                  " '2024-02-29 13:45:30.5'::timestamp AS ts, '\\x00ff41'::bytea AS b,"
                                  " 2.5::float8 AS f, '17'::text AS t"));
    EXPECT_EQ(q->FieldByName("BIG")->AsLargeInt(), 9007199254740993LL);
    // AsBCD keeps the decimal point, unlike AsString with its comma. Its 18 digits are more than a
    // double can hold exactly, so the value must not pass through one.
    EXPECT_EQ(q->FieldByName("money")->AsBCD(), QStringLiteral("12345678901234.5678"));
    EXPECT_EQ(q->FieldByName("money")->Precision, 20);
    EXPECT_EQ(q->FieldByName("money")->Size, 4);
    const TDateTime ts = q->FieldByName("ts")->AsDateTime();
    // A TDateTime counts days, with the time as a fraction: 13:45:30.5 is 49530.5 seconds, divided
    // by 86400. The tolerance of 1e-9 day is about 0.09 ms, so losing the half second would fail.
    EXPECT_NEAR(ts, dbconv::FromQDate(QDate(2024, 2, 29)) + (13 * 3600 + 45 * 60 + 30.5) / 86400.0, 1e-9);
    EXPECT_EQ(q->FieldByName("b")->AsBytes(), QByteArray("\x00\xff" "A", 3));
    // Cutting off the fraction, or rounding halves to the even number, would give 2.
    EXPECT_EQ(q->FieldByName("f")->AsInteger(), 3);   // rounded, as the original converts
    EXPECT_EQ(q->FieldByName("t")->AsInteger(), 17);
    EXPECT_EQ(q->FieldByName("f")->AsVariant(), QVariant(2.5));
}

// The session's DateStyle changes how the server writes dates; "SET datestyle TO GERMAN" is
// what every session of the system sends.
TEST_F(PgTypes, DatesReadUnderEveryDateStyle)
{
    VL_REQUIRE_PG();
    // Day 31 cannot be a month, so a reader that mixes up DMY and MDY cannot arrive at another
    // valid date by chance.
    const TDateTime expected = dbconv::FromQDate(QDate(2024, 1, 31)) + (13 * 3600 + 5 * 60 + 9.25) / 86400.0;
    for (const char *style : {"ISO, MDY", "GERMAN", "SQL, DMY", "SQL, MDY", "Postgres, DMY", "Postgres, MDY", "ISO, DMY"}) {
        SCOPED_TRACE(style);
        // The setting lasts for the session, so each round replaces the style of the one before.
        Conn->ExecSQL(QStringLiteral("SET datestyle TO %1").arg(QLatin1String(style)));
        auto q = Query(QStringLiteral("SELECT '2024-01-31 13:05:09.25'::timestamp AS ts, '2024-01-31'::date AS d,"
                                      " '2024-01-31 13:05:09.25+00'::timestamptz AS tz"));
        EXPECT_NEAR(q->FieldByName("ts")->AsDateTime(), expected, 1e-9);
        EXPECT_EQ(q->FieldByName("d")->AsDateTime(), dbconv::FromQDate(QDate(2024, 1, 31)));
        // The server shows a timestamptz in the session's time zone, so day and hour may differ
        // between machines. No zone moves 31 January into another year.
        EXPECT_EQ(dbconv::ToQDate(q->FieldByName("tz")->AsDateTime()).year(), 2024);
    }
}

// Writes one row through parameters and reads it back, so an error in either direction shows as a
// changed value.
TEST_F(PgTypes, ParametersOfEveryKindReachTheServerAndComeBack)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE p (s text, i int4, l int8, n numeric(20,4), f float8, d date,"
                                 " ts timestamp, b bool, bl bytea, m text)"));
    TParams ps;
    ps.Add("S")->SetAsString(QStringLiteral("o'neil ăș"));
    ps.Add("I")->SetAsInteger(-5);
    ps.Add("L")->SetAsLargeInt(9007199254740993LL);
    ps.Add("N")->SetAsBCD(QStringLiteral("12345678901234.5678"));
    ps.Add("F")->SetAsFloat(0.1);
    ps.Add("D")->SetAsDate(dbconv::FromQDate(QDate(1999, 12, 31)));
    ps.Add("TS")->SetAsDateTime(dbconv::FromQDateTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 700))));
    ps.Add("B")->SetAsBoolean(true);
    // The length is given because the first byte is zero and would end a plain C string.
    ps.Add("BL")->SetAsBlob(QByteArray("\x00\x01\x02", 3));
    ps.Add("M");   // NULL
    // Set before the insert, so the date and timestamp parameters must reach the server in a form
    // it reads correctly under this style too.
    Conn->ExecSQL(QStringLiteral("SET datestyle TO GERMAN"));
    // For an INSERT the result is the number of rows written.
    EXPECT_EQ(Conn->ExecSQL(QStringLiteral("INSERT INTO p VALUES (:S, :I, :L, :N, :F, :D, :TS, :B, :BL, :M)"), ps), 1);
    auto q = Query(QStringLiteral("SELECT * FROM p"));
    EXPECT_EQ(q->FieldByName("s")->AsString(), QStringLiteral("o'neil ăș"));
    EXPECT_EQ(q->FieldByName("i")->AsInteger(), -5);
    EXPECT_EQ(q->FieldByName("l")->AsLargeInt(), 9007199254740993LL);
    EXPECT_EQ(q->FieldByName("n")->AsBCD(), QStringLiteral("12345678901234.5678"));
    // Compared exactly, without a tolerance: both directions must carry enough digits to restore
    // the same double.
    EXPECT_EQ(q->FieldByName("f")->AsFloat(), 0.1);
    EXPECT_EQ(q->FieldByName("d")->AsString(), QStringLiteral("31.12.1999"));
    // The time went in as a TDateTime, a fraction of a day, and must still come back as exactly
    // 700 ms.
    EXPECT_EQ(q->FieldByName("ts")->AsVariant().toDateTime(), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 700)));
    EXPECT_TRUE(q->FieldByName("b")->AsBoolean());
    EXPECT_EQ(q->FieldByName("bl")->AsBytes(), QByteArray("\x00\x01\x02", 3));
    EXPECT_TRUE(q->FieldByName("m")->IsNull());
}

TEST_F(PgTest, QueryParamsFromTheTextKeepTheirValuesAcrossANewText)
{
    VL_REQUIRE_PG();
    // Only :A and :b are parameters. The casts with a double colon, the :X inside quotes and the
    // :Y in the comment must be left alone, which gives a count of 2. The false leaves the query
    // closed, so that values can be set before Open.
    auto q = Query(QStringLiteral("SELECT :A::int + :b::int AS s, ':X' AS lit, 1::int AS c -- :Y"), false);
    ASSERT_EQ(q->Params()->Count(), 2);
    // Parameter names ignore case: a finds :A, and B finds :b.
    q->ParamByName("a")->SetAsInteger(40);
    q->ParamByName("B")->SetAsInteger(2);
    q->Open();
    EXPECT_EQ(q->FieldByName("s")->AsInteger(), 42);
    EXPECT_EQ(q->FieldByName("lit")->AsString(), QStringLiteral(":X"));
    // A new text closes the dataset, but a parameter found again by name keeps its value: A is
    // still 40, so the result is 80.
    q->SetSQL(QStringLiteral("SELECT :A::int * 2 AS s"));
    EXPECT_FALSE(q->Active());
    q->Open();
    EXPECT_EQ(q->FieldByName("s")->AsInteger(), 80);
}

// Bof and Eof are flags set by the last move, not just a matter of position: the cursor can stand
// on row 5 with Eof either set or clear.
TEST_F(PgTest, NavigationOverRowsAndOverNone)
{
    VL_REQUIRE_PG();
    auto q = Query(QStringLiteral("SELECT g AS n FROM generate_series(1, 5) g ORDER BY g"));
    EXPECT_EQ(q->RecordCount(), 5);
    EXPECT_TRUE(q->Bof());
    EXPECT_FALSE(q->Eof());
    EXPECT_EQ(q->RecNo(), 1);
    QList<int> seen;
    for (q->First(); !q->Eof(); q->Next())
        seen << q->FieldByName("n")->AsInteger();
    EXPECT_EQ(seen, QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(q->RecNo(), 5);   // Next at the last row sets Eof and stays
    q->Prior();
    EXPECT_EQ(q->FieldByName("n")->AsInteger(), 4);
    EXPECT_FALSE(q->Eof());
    // Returns the rows really moved: from row 4 only three lie before it, so -10 becomes -3.
    EXPECT_EQ(q->MoveBy(-10), -3);
    EXPECT_TRUE(q->Bof());
    EXPECT_EQ(q->RecNo(), 1);
    q->Last();
    // Last sets Eof at once, with row 5 still current and readable. SetRecNo below clears both
    // flags.
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->FieldByName("n")->AsInteger(), 5);
    q->SetRecNo(3);
    EXPECT_EQ(q->FieldByName("n")->AsInteger(), 3);
    EXPECT_FALSE(q->Bof() || q->Eof());

    // An open result without rows has Bof and Eof both set and RecNo 0; fields read as NULL and
    // Next does nothing.
    auto e = Query(QStringLiteral("SELECT 1 AS n WHERE false"));
    EXPECT_TRUE(e->Bof() && e->Eof() && e->IsEmpty());
    EXPECT_EQ(e->RecNo(), 0);
    EXPECT_TRUE(e->FieldByName("n")->IsNull());
    e->Next();
    EXPECT_TRUE(e->Eof());
    e->Close();
    EXPECT_EQ(e->RecordCount(), 0);
    // Once closed, RecordCount still answers 0 but moving throws. In the check after this one q is
    // still open, so that error is about the unknown name.
    EXPECT_THROW(e->Next(), EDatabaseError);
    EXPECT_THROW(q->FieldByName("nosuch"), EDatabaseError);
}

// Two columns of one name (two calls of one function, or two unnamed expressions) each keep their
// own value: the second is NAME_1, the third NAME_2, and neither reads as the first.
TEST_F(PgTest, ColumnsOfOneNameKeepTheirOwnValues)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE d (abs int); INSERT INTO d VALUES (1)"));
    // PostgreSQL names a function call after the function, folds the unquoted ABS to abs and calls
    // a bare constant ?column?. That makes three columns of one name and two of another. The
    // values 1 to 5 all differ, so a column that read its neighbour would show.
    auto q = Query(QStringLiteral("SELECT abs, abs(-2), 3 AS ABS, 4, 5 FROM d"));
    ASSERT_EQ(q->FieldCount(), 5);
    QStringList names;
    QList<int> values;
    for (int c = 0; c < q->FieldCount(); ++c) {
        // Goes by index, so the check does not depend on the names it is about to compare.
        names << q->Fields()->Fields(c)->FieldName();
        values << q->Fields()->Fields(c)->AsInteger();
    }
    EXPECT_EQ(names, QStringList({"abs", "abs_1", "abs_2", "?column?", "?column?_1"}));
    EXPECT_EQ(values, QList<int>({1, 2, 3, 4, 5}));
    EXPECT_FALSE(q->FieldByName("abs")->ReadOnly);     // the table's column
    EXPECT_TRUE(q->FieldByName("abs_2")->ReadOnly);    // no column of that name to write it back to
}

TEST_F(PgTest, EventsAndStepsInOrder)
{
    VL_REQUIRE_PG();
    QStringList log;
    auto q = Query(QStringLiteral("SELECT 1 AS n"), false);
    q->BeforeOpen = [&](TDataSet *) { log << "BeforeOpen"; };
    // Reads a field inside the handler, which works only if the first row is already current when
    // AfterOpen fires.
    q->AfterOpen = [&](TDataSet *d) { log << QStringLiteral("AfterOpen %1").arg(d->FieldByName("n")->AsInteger()); };
    q->BeforeClose = [&](TDataSet *) { log << "BeforeClose"; };
    q->AfterClose = [&](TDataSet *) { log << "AfterClose"; };
    q->BeforeRefresh = [&](TDataSet *) { log << "BeforeRefresh"; };
    q->AfterRefresh = [&](TDataSet *) { log << "AfterRefresh"; };
    q->Open();
    // Reads the rows again but fires only its own pair of events; the open and close handlers must
    // stay silent here.
    q->Refresh();
    q->Close();
    EXPECT_EQ(log, QStringList({"BeforeOpen", "AfterOpen 1", "BeforeRefresh", "AfterRefresh", "BeforeClose", "AfterClose"}));

    // a failing open leaves the dataset closed and says why
    q->SetSQL(QStringLiteral("SELECT * FROM no_such_table"));
    // The log was compared before this step, so the events of a failed open are not covered by the
    // test.
    EXPECT_THROW(q->Open(), EFDDBEngineException);
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(q->State(), dsInactive);
}

// Required follows the NOT NULL of the table column behind a field. calc is an expression with no
// such column, so it is read-only and not required, even though id itself cannot be NULL.
TEST_F(PgTest, RequiredAndReadOnlyAsTheServerDescribesThem)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE r (id int NOT NULL, note text); INSERT INTO r VALUES (1, NULL)"));
    auto q = Query(QStringLiteral("SELECT id, note, id + 1 AS calc FROM r"));
    EXPECT_TRUE(q->FieldByName("id")->Required());
    EXPECT_FALSE(q->FieldByName("note")->Required());
    EXPECT_FALSE(q->FieldByName("calc")->Required());
    EXPECT_FALSE(q->FieldByName("id")->ReadOnly);
    EXPECT_TRUE(q->FieldByName("calc")->ReadOnly);
    q->FieldByName("id")->SetRequired(false);   // what the query dataset does on PostgreSQL
    EXPECT_FALSE(q->FieldByName("id")->Required());
}

}  // namespace

namespace {

class PgSingleStatement : public PgTest {};

// A query's text is one statement: a second one is refused by the server and never runs, while the
// connection's direct commands keep running scripts.
TEST_F(PgSingleStatement, QueryTextCannotCarryASecondStatement)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE victim (id int); INSERT INTO victim VALUES (1), (2)"));
    // Each second statement would leave a visible trace in victim: the table gone, no rows, or a
    // third row.
    const char *texts[] = {
        "SELECT id FROM victim; DROP TABLE victim",
        "SELECT id FROM victim WHERE id = 1; DELETE FROM victim",
        "SELECT id FROM victim WHERE (id = 1);INSERT INTO victim VALUES (3)--",
    };
    for (const char *t : texts) {
        SCOPED_TRACE(t);
        auto q = Query(QString::fromUtf8(t), false);
        EXPECT_THROW(q->Open(), EFDDBEngineException);
        // Open and ExecSQL are separate ways to send the text, so each is tried on a fresh
        // dataset.
        auto x = Query(QString::fromUtf8(t), false);
        EXPECT_THROW(x->ExecSQL(), EFDDBEngineException);
    }
    // This count is the real proof that nothing ran: a drop would make it throw, the delete would
    // give 0 and an insert more than 2.
    auto left = Query(QStringLiteral("SELECT count(*) AS n FROM victim"));
    EXPECT_EQ(left->FieldByName("N")->AsInteger(), 2);
    // A single statement still opens, with its trailing semicolon.
    auto one = Query(QStringLiteral("SELECT id FROM victim ORDER BY id;"));
    EXPECT_EQ(one->RecordCount(), 2);
    // Both inserts run, yet the result is 1 and not 2: the row counts of a script are not added
    // up. The total of 4 below confirms that both took effect.
    EXPECT_EQ(Conn->ExecSQL(QStringLiteral("INSERT INTO victim VALUES (5); INSERT INTO victim VALUES (6)")), 1);
    auto all = Query(QStringLiteral("SELECT count(*) AS n FROM victim"));
    EXPECT_EQ(all->FieldByName("N")->AsInteger(), 4);
}

} // namespace
