// The filter-cell grammar as SQL text for both servers, its captions, messages and key filter.
#include "platform/rtl/Classes.h"
#include "tests/grid/filterfixture.h"

namespace {

// Feeds filter cells to Build and compares the SQL condition, the caption and the warnings it
// yields, then puts single typed characters through FilterKeyChar. Each test walks a table, with
// SCOPED_TRACE naming the failing cell. The kind number decides how a cell is read: in these
// tables 0 is text, 1 number, 2 date and 3 yes/no, and other kinds give nothing. Tests that
// provoke warnings announce their number with ExpectMessages before the first such cell, and read
// the texts from Shown in the order they appeared.
struct SqlCase {
    int kind;
    const char *cell;
    const char *pg;       // condition on PostgreSQL, "" for none
    const char *ora;      // on Oracle; null: PostgreSQL's without its casts
};

class FilterGrammar : public FilterFixture {};

TEST_F(FilterGrammar, ConditionTextsOfEveryFormOnBothServers)
{
    // A null pg text means the form is checked in the Oracle pass alone, which most date rows use
    // to keep the table readable. An empty string is different: it is compared, and demands that
    // no condition comes out. The date rows show how a part becomes whole days: "2.2021" runs from
    // 01.02.2021 to 28.02.2021, "/2.2024" ends on the leap day 29.02.2024, and the two-digit "21"
    // is read as 2021.
    const SqlCase cases[] = {
        // numbers
        {1, "/5", "F is not null and (F<=5)", nullptr},
        {1, "<>5", "F is not null and (F<>5)", nullptr},
        {1, ">5", "F is not null and (COALESCE(F,0)>5)", nullptr},
        {1, ">=5", "F is not null and (COALESCE(F,0)>=5)", nullptr},
        {1, "=>5", "F is not null and (COALESCE(F,0)>=5)", nullptr},
        {1, "<2,5", "F is not null and (COALESCE(F,0)<2.5)", nullptr},
        {1, "<=-1", "F is not null and (COALESCE(F,0)<=-1)", nullptr},
        {1, "1,5/3", "F is not null and (F>=1.5 AND F<=3)", "F is not null and (F BETWEEN 1.5 AND 3)"},
        {1, "7/", "F is not null and (F>=7)", nullptr},
        {1, "=2,5", "F is not null and (F=2.5)", nullptr},
        {1, "2,5", "F is not null and (F::VARCHAR LIKE '%2.5%')", "F is not null and (F LIKE '%2,5%')"},
        {1, "!5", "F is not null and (NOT(F::VARCHAR LIKE '%5%'))", "F is not null and (NOT(F LIKE '%5%'))"},
        {1, "1;2&3", "F is not null and (F::VARCHAR LIKE '%1%' OR F::VARCHAR LIKE '%2%' AND F::VARCHAR LIKE '%3%')", nullptr},
        // texts
        {0, "ION", "F is not null and (UPPER(F::text) like '%ION%')", "F is not null and (UPPER(F) like '%ION%')"},
        {0, "=ION", "F is not null and (UPPER(F::text) = 'ION')", nullptr},
        {0, "I=ON", "F is not null and (UPPER(F::text) = 'ION')", nullptr},
        {0, "A/", "F is not null and (UPPER(F::text) like 'A%')", nullptr},
        {0, "/A", "F is not null and (UPPER(F::text) like '%A')", nullptr},
        {0, "A/C", "F is not null and ((UPPER(F::text)>='A' AND UPPER(F::text)<='C' OR UPPER(F::text) like 'C%'))",
         "F is not null and ((UPPER(F) BETWEEN 'A' AND 'C' OR UPPER(F) like 'C%'))"},
        {0, "!ION", "F is not null and (NOT(UPPER(F::text) like '%ION%'))", nullptr},
        {0, "O'B", "F is not null and (UPPER(F::text) like '%O''B%')", nullptr},
        {0, "O''B", "F is not null and (UPPER(F::text) like '%O''''B%')", nullptr},
        {0, "abc;", "F is not null and (UPPER(F::text) like '%abc%')", nullptr},
        {0, "a&", "F is not null and (UPPER(F::text) like '%a%')", nullptr},
        {0, "A;;B", "F is not null and (UPPER(F::text) like '%A%')", nullptr},
        {0, "!", "", nullptr},
        // a backslash stands for itself: doubled for PostgreSQL's LIKE, in an escape string that
        // reads the same under either setting of standard_conforming_strings; Oracle's as typed
        {0, R"(A\B)", R"(F is not null and (UPPER(F::text) like E'%A\\\\B%'))", R"(F is not null and (UPPER(F) like '%A\B%'))"},
        {0, R"(=A\B)", R"(F is not null and (UPPER(F::text) = E'A\\B'))", R"(F is not null and (UPPER(F) = 'A\B'))"},
        {0, R"(\'/)", R"(F is not null and (UPPER(F::text) like E'\\\\''%'))", R"(F is not null and (UPPER(F) like '\''%'))"},
        // dates
        {2, "2021", "F is not null and (to_date(To_Char(F, 'DD.MM.YYYY'),'DD.MM.YYYY')>=to_date('01.01.2021', 'dd.mm.yyyy') AND "
                    "to_date(To_Char(F, 'DD.MM.YYYY'),'DD.MM.YYYY')<=to_date('31.12.2021', 'dd.mm.yyyy'))",
         "F is not null and (trunc(F) BETWEEN to_date('01.01.2021', 'dd.mm.yyyy') AND to_date('31.12.2021', 'dd.mm.yyyy'))"},
        {2, "2.2021", nullptr, "F is not null and (trunc(F) BETWEEN to_date('01.02.2021', 'dd.mm.yyyy') AND to_date('28.02.2021', 'dd.mm.yyyy'))"},
        {2, "21", nullptr, "F is not null and (trunc(F) BETWEEN to_date('01.01.2021', 'dd.mm.yyyy') AND to_date('31.12.2021', 'dd.mm.yyyy'))"},
        {2, "5.3.21", nullptr, "F is not null and (trunc(F) = to_date('05.03.2021', 'dd.mm.yyyy'))"},
        {2, "<>5.3.2021", nullptr, "F is not null and (trunc(F) <> to_date('5.3.2021', 'dd.mm.yyyy'))"},
        {2, ">=05.03.2021", nullptr, "F is not null and (trunc(F) >= to_date('5.3.2021', 'dd.mm.yyyy'))"},
        {2, "<3.2021", nullptr, "F is not null and (trunc(F) BETWEEN to_date('01.03.2021', 'dd.mm.yyyy') AND to_date('31.03.2021', 'dd.mm.yyyy'))"},
        {2, "3.2021/", nullptr, "F is not null and (trunc(F) >= to_date('01.03.2021', 'dd.mm.yyyy'))"},
        {2, "/2.2024", nullptr, "F is not null and (trunc(F) <= to_date('29.02.2024', 'dd.mm.yyyy'))"},
        {2, "2020/3.2021", nullptr, "F is not null and (trunc(F) BETWEEN to_date('01.01.2020', 'dd.mm.yyyy') AND to_date('31.03.2021', 'dd.mm.yyyy'))"},
        {2, "!2021", nullptr, "F is not null and (NOT(trunc(F) BETWEEN to_date('01.01.2021', 'dd.mm.yyyy') AND to_date('31.12.2021', 'dd.mm.yyyy')))"},
        // yes/no without a list
        {3, "DA", "F is not null and (COALESCE(F,0)=1)", nullptr},
        {3, "!DA", "F is not null and (NOT(COALESCE(F,0)=1))", nullptr},
        {3, "NU", "F is not null and (COALESCE(F,0)=0)", nullptr},
        // other kinds
        {4, "5", "", nullptr},
        {-1, "5", "", nullptr},
    };
    // The server flag must be set before the cells of a pass are built, because the same cell
    // gives different text under each. After the loop it stays false.
    for (bool pg : {true, false}) {
        IsPostgres = pg;
        for (const SqlCase &c : cases) {
            // "/5" has no Oracle text and falls back to the PostgreSQL one; "2.2021" has no
            // PostgreSQL text, so want is null in the first pass and the row is skipped there.
            const char *want = pg ? c.pg : (c.ora ? c.ora : c.pg);
            if (!want)
                continue;
            QString text = QString::fromUtf8(want);
            // Casts are stripped only from a borrowed text: "=ION" expects UPPER(F::text) = 'ION'
            // in the first pass and UPPER(F) = 'ION' in the second. An Oracle text written out in
            // the table is compared as it stands. A new cast spelling in the conditions would have
            // to be added here too.
            if (!pg && !c.ora)
                text.remove(QStringLiteral("::text")).remove(QStringLiteral("::VARCHAR"));
            SCOPED_TRACE(std::string(c.cell) + (pg ? " pg" : " ora"));
            EXPECT_EQ(Build(QString::fromUtf8(c.cell), c.kind).Sql, text);
        }
    }
    // None of these cells may open a message, including those that yield no condition, such as "!"
    // or a cell of kind 4.
    EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << H.UnexpectedModal.join(u',').toStdString();
}

TEST_F(FilterGrammar, CaptionsCarryTheLabelCodes)
{
    // Each alternative repeats the codes around its own words, and the connectors become "sau" for
    // ";" and "si" for "&". A date part shows the days it was expanded to, while a date after "<>"
    // stays as typed. A quote is doubled here as in the SQL, a raw condition after "@" appears
    // without the title, and a cell without a condition has no caption.
    struct { int kind; const char *cell, *caption; } cases[] = {
        {0, "ION", " $5@9 Titlu~=~@11 $1 'contine ION $5"},
        {0, "!A/;=B", " $5@9 Titlu~=~@11 $1NU 'incepe cu A $5$5 sau $1 =B $5"},
        {1, "1&>=2", " $5@9 Titlu~=~@11 $1 'contine 1 $5$5 si $1  >= 2 $5"},
        {1, "2/3", " $5@9 Titlu~=~@11 $1 2..3 $5"},
        {2, "2.2021", " $5@9 Titlu~=~@11 $1 01.02.2021..28.02.2021 $5"},
        {2, "<>5.3.2021", " $5@9 Titlu~=~@11 $1 <>5.3.2021 $5"},
        {3, "!DA", " $5@9 Titlu~=~@11 $1<> 'contine 1 $5"},
        {0, "O'B", " $5@9 Titlu~=~@11 $1 'contine O''B $5"},
        {0, "@F = 1", "@11 $1F = 1"},
        {1, "abc", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(Build(QString::fromUtf8(c.cell), c.kind).Caption, QString::fromUtf8(c.caption));
    }
}

TEST_F(FilterGrammar, AlternativesWithoutConditionLeaveNoConnector)
{
    // an invalid number, a missing pick item, an impossible date: the rest stays valid SQL
    EXPECT_EQ(Build(QStringLiteral("abc;=5"), 1).Sql, QStringLiteral("F is not null and (F=5)"));
    // The "&" after the dropped "abc" goes with it, and the ";" before it joins what is left, so
    // the result is F=5 OR F=6 and not an AND.
    EXPECT_EQ(Build(QStringLiteral("=5;abc&=6"), 1).Sql, QStringLiteral("F is not null and (F=5 OR F=6)"));
    // Both trailing parts drop out, and neither "&" nor ";" may leave a dangling AND or OR behind.
    EXPECT_EQ(Build(QStringLiteral("=5&x;y"), 1).Sql, QStringLiteral("F is not null and (F=5)"));
    ExpectMessages(1);
    // A year is written with AND or BETWEEN, so an " OR " could only come from the connector to
    // the dropped date.
    EXPECT_EQ(Build(QStringLiteral("31.2.2021;2021"), 2).Sql.count(QStringLiteral(" OR ")), 0);
    EXPECT_EQ(Shown, QStringList{QStringLiteral("F: Eroare in conditia 31.02.2021!")});
}

// A number cell must be a number from end to end, otherwise it gives no condition at all. "2.5"
// fails because decimals are typed with a comma and only the SQL gets a point, "1,2,3" has one
// comma too many, and "/" or ">" stand without a number.
TEST_F(FilterGrammar, NumbersAreCheckedOnBothEnds)
{
    // the part after the separator was spliced unchecked before
    for (const char *cell : {"/0 OR TRUE", "/1)--", "1/2 OR 1=1", "1 OR 1=1", ">5 OR TRUE", "<>1)", "/1e5",
                             "2.5", "--1", "1,2,3", "/", ">", "=", "-"}) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(Build(QString::fromUtf8(cell), 1).Sql, QString());
    }
}

TEST_F(FilterGrammar, MessagesOfReversedRangesAndImpossibleDates)
{
    // Four of the five cells below warn. The third argument of Build is the field name, which
    // starts the message.
    ExpectMessages(4);
    EXPECT_EQ(Build(QStringLiteral("7/3"), 1, QStringLiteral("SUMA")).Sql, QString());
    EXPECT_EQ(Build(QStringLiteral("31.2.2021"), 2, QStringLiteral("DATA")).Sql, QString());
    // The range takes the first day of the left year and the last day of the right one, so
    // 01.01.2022 is compared with 31.12.2021 and found reversed.
    EXPECT_EQ(Build(QStringLiteral("2022/2021"), 2, QStringLiteral("DATA")).Sql, QString());
    EXPECT_EQ(Build(QStringLiteral("1.13.2021/"), 2, QStringLiteral("DATA")).Sql, QString());
    EXPECT_EQ(Shown, (QStringList{QStringLiteral("SUMA: Eroare in conditie!"),
                                  QStringLiteral("DATA: Eroare in conditia 31.02.2021!"),
                                  QStringLiteral("DATA: Eroare in conditie! 01.01.2022>31.12.2021"),
                                  QStringLiteral("DATA: Eroare in conditia 01.13.2021!")}));
    // an impossible date after a prefix gives nothing, silently
    EXPECT_EQ(Build(QStringLiteral(">31.2.2021"), 2).Sql, QString());
    // Shown was compared before the last cell ran, so this check is the one made after it.
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

TEST_F(FilterGrammar, PickListsCompareWithTheStoredValue)
{
    // A plain item stands for its position + 1, so Activ is 1 and Inchis is 2. In "10==Nou" the
    // part before "==" is the stored value; one that is not a number, like X, is quoted.
    TStringList plain, codes, yesNo;
    plain.SetText(QStringLiteral("Activ\nInchis\nAnulat"));
    codes.SetText(QStringLiteral("10==Nou\n20==Vechi\nX==Altul"));
    yesNo.SetText(QStringLiteral("0==Nu\n1==Da"));
    // Without "=" a part of an item's text is enough, in either letter case; with "=" the whole
    // item must match, so "=ACT" finds nothing in Activ. The ::VARCHAR text is PostgreSQL's, and
    // this test relies on the flag as the fixture leaves it.
    struct { int kind; const TStrings *list; const char *cell, *sql; } cases[] = {
        {0, &plain, "ACT", "F is not null and (F=1)"},
        {0, &plain, "=INCHIS", "F is not null and (F=2)"},
        {3, &plain, "ANUL", "F is not null and (COALESCE(F,0)=3)"},
        {0, &plain, "ZZZ", ""},
        {0, &plain, "=ACT", ""},
        {0, &codes, "VECHI", "F is not null and (F=20)"},
        {0, &codes, "ALT", "F is not null and (F='X')"},
        {0, &yesNo, "DA", "F is not null and (F::VARCHAR LIKE '%1%')"},
        {3, &yesNo, "!NU", "F is not null and (NOT(COALESCE(F,0)=0))"},
        {1, &plain, "ACT", ""},   // a number column reads numbers, list or not
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(Build(QString::fromUtf8(c.cell), c.kind, QStringLiteral("F"), c.list).Sql, QString::fromUtf8(c.sql));
    }
}

TEST_F(FilterGrammar, RawConditionStaysOneCondition)
{
    // The text before "@" is dropped and the condition after it is cut at 500 characters, so 600
    // digits come out as 500.
    const QString longText(600, u'1');
    EXPECT_EQ(Build(QStringLiteral("x@") + longText, 0).Sql, QStringLiteral("F is not null and (") + longText.left(500) + u')');
    // Inside quotes the ";", "--" and ")" are plain text and do not count, so the condition is
    // taken whole. The same goes for a double-quoted name below.
    EXPECT_EQ(Build(QStringLiteral("ignored@NAME = 'a;b--)' AND (X > 1)"), 0).Sql,
              QStringLiteral("F is not null and (NAME = 'a;b--)' AND (X > 1))"));
    EXPECT_EQ(Build(QStringLiteral("@\"a)\" = 1"), 0).Sql, QStringLiteral("F is not null and (\"a)\" = 1)"));
    // Each entry would leave the parentheses put around it, open a comment, start another
    // statement or end inside a literal. "@)(" has as many closing as opening ones but closes
    // first, so a bare count is not enough. E'', $$ and q'[]' literals follow other quoting rules:
    // in E'\'' the second quote is escaped and the third ends the literal, while plain quoting
    // reads on past it.
    const char *refused[] = {
        "@1=1) OR (1=1", "@1=1); DELETE FROM T", "@1=1 --", "@1=1 /* x */", "@(1=1", "@NAME = 'open",
        "@NAME = E'\\'' ) OR TRUE --'", "@NAME = $$)$$", "@NAME = q'[)]'", "@1=1;", "@)(",
    };
    // The count comes from the array, so a new entry needs no other change as long as it is
    // refused with exactly one message.
    ExpectMessages(int(std::size(refused)));
    for (const char *r : refused) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Build(QString::fromUtf8(r), 0).Sql, QString());
    }
    EXPECT_EQ(Shown.size(), qsizetype(std::size(refused)));
    EXPECT_EQ(Shown.value(0), QStringLiteral("F: Eroare in conditie!"));
}

TEST_F(FilterGrammar, KeyFilterPerKind)
{
    // FilterKeyChar changes the character in place and sets it to null to swallow the key. A
    // swallowed key is shown as "#", which is not among the typed characters, so results keep
    // their positions.
    const auto keys = [](int kind, const QString &typed) {
        QString out;
        for (QChar k : typed) {
            FilterKeyChar(kind, k);
            out += k.isNull() ? QChar(u'#') : k;
        }
        return out;
    };
    // Backspace, Enter and Escape stand last, so each expected text is the filtered printable part
    // followed by ctl unchanged.
    const QString all = QStringLiteral("aZ5.,%-/!&;<=>@}~") + QChar(0xE9) + QChar(8) + QChar(13) + QChar(27);
    const QString ctl = QString(QChar(8)) + QChar(13) + QChar(27);
    EXPECT_EQ(keys(0, all), QStringLiteral("aZ5.,#-/!&;<=>@}##") + ctl);
    EXPECT_EQ(keys(3, all), QStringLiteral("aZ5.,#-/!&;<=>@}##") + ctl);
    // A number column turns the typed point into a comma, so "5.," becomes "5,,"; a date column
    // below keeps the point and swallows the comma and the minus.
    EXPECT_EQ(keys(1, all), QStringLiteral("##5,,#-/!&;<=>@###") + ctl);
    EXPECT_EQ(keys(2, all), QStringLiteral("##5.###/!&;<=>@###") + ctl);
    EXPECT_EQ(keys(2, QStringLiteral("5.,-/")), QStringLiteral("5.##/"));
    EXPECT_EQ(keys(4, QStringLiteral("5a")), QStringLiteral("##"));
}

} // namespace
