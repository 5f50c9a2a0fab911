#pragma once
// Oracle's own names: its built-in SQL and PL/SQL functions and the members of the supplied packages
// that real code uses, each with the way converted code has it (the converter's rule, PostgreSQL's
// own, orafce's, the runtime's) or marked, with why. The converter looks up every name it writes
// that is not the unit's or the function table's: one that is Oracle's and marked marks its
// statement, which fails loudly naming it, instead of reaching the server as a call of a function
// that does not exist there.
#include <QString>

#include <span>

namespace oratopg {

enum class TOracleWay : char { Rule, PostgreSQL, Orafce, Runtime, Marked };

struct TOracleName {
    const char *Name;   // upper case; a member of a package as PACKAGE.MEMBER
    // 'F' a function called with arguments, 'V' one without (SYSDATE, DBMS_UTILITY.GET_TIME), 'A' an
    // aggregate or analytic function, 'P' a procedure, 'T' a type, 'C' a constant, 'K' a package: its
    // members that are not named here
    char Kind;
    TOracleWay Way;
    // a converted type: its Oracle declaration (an index-by table's element); a converted routine:
    // the PostgreSQL name it is called by where that is another; nullptr otherwise
    const char *PG;
    const char *Why;   // a marked name: what PostgreSQL lacks; a converted one: how, where it says more
    // a converted procedure with OUT parameters: the mode of each, in order ('I' IN, 'O' OUT, 'B' IN
    // OUT); its PostgreSQL function (PG) takes the IN and IN OUT arguments and gives back the OUT and IN
    // OUT values, in their order, which the call's variables take
    const char *Modes = nullptr;
};

std::span<const TOracleName> OracleNames();
// The row of an Oracle name (upper case; "SYS." before it is Oracle's own schema), or of the
// package whose member it is when the package is Oracle's and the member not named; nullptr for a
// name that is not Oracle's.
const TOracleName *OracleName(const QString &Upper);
// Whether the first part of a dotted name (upper case) is one of Oracle's supplied packages.
bool IsOraclePackage(QStringView Upper);
// A name of Oracle's own written after its schema SYS or its package STANDARD, which name nothing
// else (SYS.DBMS_OUTPUT.PUT_LINE, STANDARD.UPPER, SYS.STANDARD.SYSDATE, SYS.DUAL): the name without
// them, as written, where what is left is Oracle's (a name of the table above or a view of its
// dictionary); the name itself otherwise.
QString OracleOwnName(const QString &Name);

// A view of Oracle's data dictionary that application code reads, and how converted code has it:
// the runtime's view of that name (oratopg/OraToPGRuntime.sql) over PostgreSQL's catalog, giving
// the columns named with Oracle's answers; DUAL, which the converter leaves out of a query; or
// marked, with why. A statement that reads a marked one is marked, naming it.
struct TOracleView {
    const char *Name;      // upper case
    TOracleWay Way;        // Runtime, Rule (DUAL) or Marked
    const char *Columns;   // the columns the runtime's view has, in their order, blank-separated; nullptr for a marked one
    const char *Why;       // a marked view: what PostgreSQL lacks; a provided one: what its answers rest on, where it says more
};

std::span<const TOracleView> OracleViews();
// The row of a view of Oracle's dictionary (upper case; "SYS." before it or not); nullptr for any
// other name.
const TOracleView *OracleView(const QString &Upper);
// Whether a table's name (as written) is Oracle's DUAL, with SYS. before it or not.
bool IsDual(const QString &Name);

}  // namespace oratopg
