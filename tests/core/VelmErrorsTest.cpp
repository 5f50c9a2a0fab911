/*
 * Checks how a raised database error becomes the text that the operator reads. A table of raised
 * and shown texts runs through ShownText, with IsPostgres choosing between the Oracle and the
 * PostgreSQL rules, and separate tests cover its side effects. These are that ShownText clears
 * InPostRecord after a lock error and strips driver prefixes from the exception it is given. Both
 * flags are process-wide, so the tests put them back to false.
 */
#include "platform/rtl/Exceptions.h"
#include "core/VelmErrors.h"
#include "core/VelmGlobals.h"
#include "tests/common/qtprinters.h"

#include <gtest/gtest.h>

namespace {

// The table appends the name of the constraint to this sentence after a carriage return, when one
// can be read from the error.
const QString FkSentence = "Exista referinte in baza de date la aceasta inregistrare !";
const QString LockPlain = "Aceasta inregistrare este blocata si nu poate fi editata ";
const QString LockInPost = "Aceasta salvare incearca sa actualizeze unele documente care acum sunt blocate pentru editare";

// One raised text and the text expected for it. The name becomes part of the test's name, so it
// must be unique and free of blanks.
struct RewriteCase {
    const char *name;
    bool Postgres;
    QString Raised, Shown;
};
void PrintTo(const RewriteCase &C, std::ostream *Os) { *Os << C.name; }

// The number is read between "ORA-" and the colon: 00001 becomes 1, and the blank after the colon
// is kept, hence two blanks after the dash. Without a colon the number is -1 and what follows
// "ORA-" is the text. For ORA-20999 the operator sees what lies between "|#" and the next bar.
// With no bar the same cutting still takes place, so "ORA-20999: blocat" loses its "O". PostgreSQL
// constraint names are found in lower case and shown in upper case.
const RewriteCase kRewriteCases[] = {
    {"OraclePrefixesGoAndTheNumberLosesItsZeros", false,
     "[FireDAC][Phys][Ora] ORA-00001: unique constraint (X.PK) violated",
     "Oracle Error: 1 -  unique constraint (X.PK) violated"},
    {"OracleLowerCasePrefixStillCounts", false, "ora-01403: no data found", "Oracle Error: 1403 -  no data found"},
    {"SecondFireDacStaysAndTheTextIsShownAsRaised", false, "[FireDAC][FireDAC][Phys][Ora] ORA-00001: x",
     "[FireDAC][FireDAC][Phys][Ora] ORA-00001: x"},
    {"NoColonGivesMinusOne", false, "ORA-12345 no colon", "Oracle Error: -1 - 12345 no colon"},
    {"NoNumberBeforeTheColonIsShownAsRaised", false, "[FireDAC]ORA-abc: text", "[FireDAC]ORA-abc: text"},
    {"LockOutsideAPost", false, "[FireDAC][Phys][Ora] ORA-00054: resource busy and acquire with NOWAIT", LockPlain},
    {"Deadlock", false, "[FireDAC][Phys][Ora] ORA-00060: deadlock detected while waiting for resource",
     "A aparut un conflict cu o alta tranzactie la salvarea documentului.\rIncearca din nou"},
    {"OracleForeignKeyWithOwnerAndName", false,
     "[FireDAC][Phys][Ora] ORA-02292: integrity constraint (ZURIZORIV.FK_DOC_FIRMA) violated - child record found",
     FkSentence + "\r(ZURIZORIV.FK_DOC_FIRMA)"},
    {"OracleForeignKeyWithoutParentheses", false, "ORA-02292: child record found", FkSentence},
    {"OracleForeignKeyWithClosingBeforeOpening", false, "ORA-02292: a) b (c", FkSentence},
    {"ApplicationErrorBetweenTheBars", false,
     "[FireDAC][Phys][Ora] ORA-20999: |#Firma este blocata|\nORA-06512: at line 1", "Firma este blocata"},
    {"ApplicationErrorWithoutBarsLosesItsFirstCharacter", false, "ORA-20999: blocat", "RA-20999: blocat"},
    {"ApplicationErrorWithOneBar", false, "ORA-20999: x|-rest of text", "rest of text"},
    {"LineFeedsBecomeCarriageReturns", false, "ORA-00942: table\nor view does not exist",
     "Oracle Error: 942 -  table\ror view does not exist"},
    {"OwnMessageUnchanged", false, "Nu pot deschide fisierul\nX", "Nu pot deschide fisierul\rX"},
    {"OracleRulesAreOffOnPostgres", true, "ORA-02292: integrity constraint (A.B) violated",
     "Oracle Error: 2292 -  integrity constraint (A.B) violated"},
    {"PostgresForeignKeyNamesTheConstraint", true,
     "[FireDAC][Phys][PG][libpq] ERROR:  update or delete on table \"firma\" violates foreign key constraint "
     "\"fk_doc_firma\" on table \"doc\"",
     FkSentence + "\r(FK_DOC_FIRMA)"},
    {"PostgresForeignKeyInUpperCaseShowsNoName", true,
     "ERROR: update or delete on table \"firma\" violates foreign key constraint \"FK_DOC_FIRMA\" on table \"doc\"",
     FkSentence},
    {"PostgresForeignKeyWithoutTableEnd", true, "ERROR: Update Or Delete violates \"fk_x\"", FkSentence + "\r()"},
    {"PostgresOtherErrorUnchanged", true, "[FireDAC][Phys][PG][libpq] ERROR:  division by zero",
     "[FireDAC][Phys][PG][libpq] ERROR:  division by zero"},
    {"PostgresRulesAreOffOnOracle", false, "ERROR: update or delete on table \"a\" violates \"fk_a\" on table \"b\"",
     "ERROR: update or delete on table \"a\" violates \"fk_a\" on table \"b\""},
};

class GlobalExceptionRewrite : public ::testing::TestWithParam<RewriteCase> {
protected:
    // Runs after each case, so a PostgreSQL case does not switch the rules for the next one.
    void TearDown() override
    {
        IsPostgres = false;
        InPostRecord = false;
    }
};

TEST_P(GlobalExceptionRewrite, ShowsTheOperatorText)
{
    // The flag is set before the call because ShownText consults it to choose the rules.
    IsPostgres = GetParam().Postgres;
    TVelmGlobalException Handler;
    Exception E(GetParam().Raised);
    EXPECT_EQ(Handler.ShownText(&E), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(Core, GlobalExceptionRewrite, ::testing::ValuesIn(kRewriteCases),
                         [](const auto &Info) { return std::string(Info.param.name); });

// The flag marks that a record is being posted, and the first lock error uses it up: the same
// error raised again gets the plain text. Code that wants the posting text must set the flag anew
// before each post.
TEST(TVelmGlobalException, LockDuringAPostIsToldApartOnce)
{
    TVelmGlobalException Handler;
    InPostRecord = true;
    EDatabaseError First("[FireDAC][Phys][Ora] ORA-00054: resource busy");
    // A second object is needed because ShownText strips the prefixes from the one it handles, so
    // the first no longer has the text it was raised with.
    EDatabaseError Second("[FireDAC][Phys][Ora] ORA-00054: resource busy");
    EXPECT_EQ(Handler.ShownText(&First), LockInPost);
    EXPECT_FALSE(InPostRecord);
    EXPECT_EQ(Handler.ShownText(&Second), LockPlain);
}

// Only the lock error consumes the flag. A unique constraint error in between leaves it for a lock
// that may still follow.
TEST(TVelmGlobalException, OtherErrorsLeaveThePostFlagSet)
{
    TVelmGlobalException Handler;
    InPostRecord = true;
    EDatabaseError E("[FireDAC][Phys][Ora] ORA-00001: unique constraint (X.PK) violated");
    Handler.ShownText(&E);
    EXPECT_TRUE(InPostRecord);
    // There is no fixture here to reset the flag, and a later lock test would otherwise get the
    // posting text.
    InPostRecord = false;
}

TEST(TVelmGlobalException, PrefixesAreRemovedFromTheExceptionItself)
{
    TVelmGlobalException Handler;
    // The prefixes are taken from the front only, so the "[Phys]" at the end of the text has to
    // survive.
    EDatabaseError E("[FireDAC][Phys][Ora] ORA-00001: x [Phys]");
    Handler.ShownText(&E);
    EXPECT_EQ(E.Message, "ORA-00001: x [Phys]");
    // For a message without an Oracle number the shown text and the exception differ afterwards.
    // Code that reads Message after ShownText gets "plain", without the tag the operator saw.
    Exception Own("[Ora] plain");
    EXPECT_EQ(Handler.ShownText(&Own), "[Ora] plain") << "shown as raised";
    EXPECT_EQ(Own.Message, "plain") << "but changed in place all the same";
}

}  // namespace
