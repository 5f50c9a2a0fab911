#pragma once
// Not part of the converter's interface: what its implementation files share.
#include "oratopg/OraToPGTools.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <cstring>
#include <string_view>

class TFDMemTable;
#include <QStringList>

namespace oratopg {

// The first child of that name; a null handle when Node is null or has none.
inline IXMLNode Kid(const IXMLNode &Node, const char *Name) { return Node.IsNull() ? IXMLNode() : Node.ChildNodes().FindNode(Name); }
inline IXMLNode Kid(const IXMLNode &Node, const char *Name, const char *Inner) { return Kid(Kid(Node, Name), Inner); }
inline IXMLNode Kid(const IXMLNode &Node, const char *Name, const char *Inner, const char *Last) { return Kid(Kid(Kid(Node, Name), Inner), Last); }
// The text of Node/Name/Inner, "" when a link is missing.
inline QString KidText(const IXMLNode &Node, const char *Name, const char *Inner = nullptr)
{
    const IXMLNode n = Inner ? Kid(Node, Name, Inner) : Kid(Node, Name);
    return n.IsNull() ? QString() : n.Text();
}
inline IXMLNode FirstChild(const IXMLNode &Node) { return Node.IsNull() ? IXMLNode() : Node.ChildNodes().Nodes(0); }
// A text literal's characters between its quotes (its doubled quotes as they stand); a null string
// for any other expression.
QString LiteralText(const IXMLNode &Arg);

// One more level of a nesting while it lives.
struct TNested {
    int &Depth;
    explicit TNested(int &D) : Depth(D) { ++Depth; }
    ~TNested() { --Depth; }
    TNested(const TNested &) = delete;
    TNested &operator=(const TNested &) = delete;
};

// A text as an SQL literal, its quotes doubled.
inline QString literal(QString Text) { return u'\'' + Text.replace(u'\'', QStringLiteral("''")) + u'\''; }

// What a scan makes of a node: the node it looks for, one whose nodes below are not looked at, or
// one looked into.
enum class TLook { Found, Skip, Into };

// Whether Look finds a node of the tree below Node (Node included). The tree is walked with a stack
// of its own: a chain of operators is a tree as deep as it is long. Look names each node once: the
// scans are asked of every clause of every query.
template <class Looker>
bool anyBelow(const IXMLNode &Node, Looker Look)
{
    // most queries fit the room kept here: a scan makes no list of its own
    QVarLengthArray<IXMLNode, 64> open{Node};
    while (!open.isEmpty()) {
        const IXMLNode n = open.last();
        open.removeLast();
        if (n.IsNull())
            continue;
        const TLook look = Look(n);
        if (look == TLook::Found)
            return true;
        if (look == TLook::Skip)
            continue;
        for (IXMLNode k = FirstChild(n); !k.IsNull(); k = k.NextSibling())
            open.append(k);
    }
    return false;
}

// An element's name, asked once of a node that a scan tells from several names: each compared by
// its length first, where most of them differ. None for a text.
class TElementName {
public:
    explicit TElementName(const IXMLNode &Node) : FName(Node.ElementName()), FSize(FName ? std::strlen(FName) : 0) {}
    explicit operator bool() const { return FName; }
    bool operator==(std::string_view Name) const { return FName && FSize == Name.size() && std::memcmp(FName, Name.data(), FSize) == 0; }

private:
    const char *FName;
    size_t FSize;
};

// A == QLatin1String(B), ended at the first difference: most of the names a tree's kinds are told
// by differ from the one asked for in their first letters.
inline bool eq(const QString &A, const char *B)
{
    const QChar *a = A.constData();
    for (qsizetype i = 0, n = A.size(); i < n; ++i)
        if (!B[i] || a[i].unicode() != uchar(B[i]))
            return false;
    return !B[A.size()];
}
// The name a plain name expression refers to; "" for any other expression.
inline QString nameOf(const IXMLNode &Expr)
{
    if (!Expr.AttributeIs("expr_type", "simple_object_name_t"))
        return {};
    return KidText(Kid(Expr, "column_referenced_expr", "objectName"), "full_name");
}

inline TStringResult &operator+=(TStringResult &R, const TStringResult &S)
{
    R.Ora += S.Ora;
    R.PG += S.PG;
    return R;
}
inline TStringResult &operator+=(TStringResult &R, const QString &S)
{
    R.Ora += S;
    R.PG += S;
    return R;
}

const QString CRLF = QStringLiteral("\r\n");

// The most arguments a call of a PostgreSQL function can have, and so the most parameters it can have.
constexpr int MaxCallArguments = 100;

// S.toUpper(), which the converter asks of nearly every name it meets: the same text, made without
// Qt's case tables when it is ASCII, as names and keywords are.
QString ToUpper(const QString &S);
// To += ToUpper(S), in To's own room.
void AppendUpper(QString &To, const QString &S);
// The first occurrence of What in Text, found without regard to case, replaced.
QString ReplaceFirstNoCase(const QString &Text, const QString &What, const QString &With);
// Text fit to stand inside a /* */ comment.
QString CommentText(QString Text);
// The lines that give a package's variables NULL as its start begins, where Text, what the start runs,
// may start another package that reads them; Starts are the start's lines that give them their values.
QStringList UnelaboratedVariables(const QStringList &Starts, const QStringList &Text);
// True for a text that reads as a 32-bit integer.
bool IsInteger(const QString &Text);
// The PostgreSQL type of one of PL/SQL's integer types: PLS_INTEGER and its kin are integer, the ones
// with a range the runtime's domains over integer, which check it as Oracle does (NATURALN, POSITIVEN
// and SIMPLE_INTEGER refuse NULL besides in Oracle; here they check the range only, since a result
// or an OUT parameter is handed over as NULL); "" for any other type.
QString IntegerType(const QString &OraType);
// The PostgreSQL type of an Oracle type with its length, precision and scale kept (what a CAST to it
// does, and what a subtype of it holds).
QString CastType(const QString &Type);
// The PostgreSQL type of a variable, a field or an element declared of an Oracle type with a length
// or a precision, which it keeps: PL/pgSQL then rounds to the scale and fails, as Oracle does, on a
// text too long or a number too large for it; INTEGER and FLOAT, which are NUMBERs, as numbers. ""
// for any other type.
QString SizedType(const QString &OraType);
// Value made a value of a variable of that Oracle type where no declaration does it (a package's
// variable, kept as text): rounded to its scale, failing as Oracle does beyond its size.
QString SizedValue(const QString &OraType, const QString &Value);
// The name of the session's setting that keeps a package's variable: "package.variable", which
// PostgreSQL takes of letters, digits, _ and $ only. A variable named with # (k#1) is kept under a _
// and its name with each # made $0 and each $ $$ (_k$01), as no other variable's is: Oracle's names
// begin with a letter.
QString PackageSetting(const QString &Package, const QString &Variable);
// OraType with each size in its parentheses that is written as a static expression computed, as
// PL/SQL computes one where a declaration's size stands: numbers, + - * / **, parentheses and names,
// whose values Value gives (nullopt for a name it does not know). False, with Result the size's text,
// for one that is no such expression or whose value is no whole number.
bool StaticSizes(const QString &OraType, const std::function<std::optional<double>(const QString &Name)> &Value, QString &Result);
// Whether every size of OraType is written as a number, as SQL (a CAST, a table's column) requires.
bool LiteralSizes(const QString &OraType);
// What Oracle's compiler says of a type whose sizes (computed) are out of its ranges: "the length 0 of
// VARCHAR2 is out of range (1 to 32767)"; "" for sizes it takes.
QString SizeOutOfRange(const QString &OraType);
// The value of such an expression; nullopt for any other text.
std::optional<double> StaticValue(const QString &Expression, const std::function<std::optional<double>(const QString &Name)> &Value);
// A text that stands as one operand whatever stands around it: in parentheses unless it is a name.
QString grouped(const QString &S);
// A condition of an IF, an ELSIF or a CASE statement's WHEN, or a CASE statement's selector, as
// PL/pgSQL reads it whole: it takes the text up to the first THEN (the selector's up to the first
// WHEN) outside parentheses, a CASE expression's own among them. One that holds either word is put
// in parentheses.
QString WholeCondition(const QString &S);
// The values of a row, (a, b) or ((a, b)), which Oracle compares value by value; none of another
// expression.
QList<IXMLNode> RowValues(const IXMLNode &Expr);
// A name of Oracle's (dotted or not) as PostgreSQL takes it: each part that is a word PostgreSQL
// reserves, or that holds # or $, in double quotes, in the lower case PostgreSQL folds a name to,
// which names the same thing; a quoted part, and every other one, as written.
QString QuotedName(const QString &Name);
// The name a unit is created under, from the name its CREATE writes ("APPS"."PKG", VND."PKG", pkg):
// without its quotes and without the schema it is created in in Oracle, converted code making it in
// the schema it runs in.
QString UnitNameOf(const QString &FullName);
// A name of a routine's variable or parameter (or a field of one) as PL/pgSQL takes it: QuotedName,
// with one the converter's own parameters bear (VLE_Result, FakeParam) renamed, which would be theirs.
QString LocalName(const QString &Name);
// A cursor's name where PL/pgSQL reads one: as LocalName writes it, and quoted when FETCH would read
// it as its direction (FETCH next INTO ...).
QString CursorName(const QString &Name);
// An Oracle interval literal (INTERVAL '1-6' YEAR(3) TO MONTH) as PostgreSQL writes it, which has no
// leading precision: only the fraction of a trailing SECOND is kept; Kind gets 'Y' for one of years
// and months, 'S' for one of days to seconds. The text itself, Kind 0, for any other text.
QString IntervalLiteral(const QString &Text, char *Kind = nullptr);
// The text of a dynamic statement with Oracle's placeholders (:name, :1) made $1, $2 ... by their
// order in the text, as Oracle binds a statement's by position, and the RETURNING ... INTO :x it
// ends with made a RETURNING whose values the EXECUTE's INTO takes (Returning: how many); literals,
// quoted names and comments as they are. The runtime's vle_binds does the same to a text built as
// the statement runs: the two are kept alike. False for a text with no PostgreSQL form here (a
// PL/SQL block, a RETURNING INTO of other than placeholders), Result then saying which.
bool DynamicBinds(const QString &Text, QString &Result, int &Returning);
// Whether a dynamic statement's text is a PL/SQL block (BEGIN or DECLARE first).
bool IsDynamicBlock(const QString &Text);
// The placeholders of a dynamic PL/SQL block by name, upper case, each once, in the order they first
// stand in its text: Oracle binds a block's by these names, the first to the first argument.
QStringList BlockPlaceholders(const QString &Text);

// A scalar's type that only the server knows: a column's (t.c%TYPE), which a field of a table's row is
// too.
inline bool ColumnType(const QString &OraType)
{
    const QString t = OraType.trimmed();
    return t.endsWith(QLatin1String("%TYPE"), Qt::CaseInsensitive) && !t.endsWith(QLatin1String("%ROWTYPE"), Qt::CaseInsensitive) &&
           t.contains(u'.');
}

// Whether a statement (of that type) ends the transaction: COMMIT, or ROLLBACK without a savepoint.
bool EndsTransaction(const IXMLNode &Statement, const QString &Type);
// Whether the statements of a routine's body (not those of the routines it declares) end its
// transaction: COMMIT, or ROLLBACK without a savepoint; Calls gets the routines they call, as written.
bool ReadTransactions(const IXMLNode &Body, QStringList &Calls);
// Whether a routine's declarations hold PRAGMA AUTONOMOUS_TRANSACTION.
bool IsAutonomous(const IXMLNode &Declarations);

// The types of the operands the converter writes operators between, as Oracle declares them ("NULL"
// is the literal), each with what ExpressionType tells of one (0: nothing) and the type it has on the
// server. A column or a record's field is of one of them too, and the converter tells nothing of it.
// Every pair of them, on either side of each operator of BinaryOperators, is written in a form the
// server has an operator or a runtime function for, which gives Oracle's answer.
struct TOperandType {
    const char *Oracle;
    char Class;
    const char *PG;
};
inline constexpr TOperandType OperandTypes[] = {
    {"DATE", 'D', "timestamp(0)"}, {"TIMESTAMP", 'D', "timestamp"}, {"NUMBER", 'N', "numeric"}, {"PLS_INTEGER", 'N', "integer"},
    {"VARCHAR2", 'S', "varchar"},  {"CHAR", 'S', "bpchar"},         {"INTERVAL DAY TO SECOND", 'I', "interval day to second"},
    {"INTERVAL YEAR TO MONTH", 'I', "interval year to month"},      {"NULL", 0, "unknown"},
};
inline constexpr const char *BinaryOperators[] = {"+", "-", "*", "/", "||", "=", "<>", "<", "<=", ">", ">="};

}  // namespace oratopg

// One routine of the unit in hand, as its header declares it.
struct TOracleToPostGre::TRutina {
    struct TParam {
        QString Name, Mode, Type;   // Mode upper-cased: "", "IN", "OUT", "IN OUT"
        bool HasDefault = false;
        QString Default;            // PostgreSQL's text of the default a package's header gives
        bool Out() const { return Mode.contains(QLatin1String("OUT")); }
        bool In() const { return Mode.isEmpty() || Mode.startsWith(QLatin1String("IN")); }
    };
    QString Package, Name;   // as written
    QString Enclosing;       // a local routine's: the routines around it, each followed by "_"
    bool Function = false;
    QString ReturnType;
    QList<TParam> Params;
    // A routine that ends its transactions (COMMIT, ROLLBACK), itself or through the routines it
    // calls, is a PostgreSQL procedure, called with CALL (a function's result an INOUT parameter
    // before its others); a routine with an autonomous transaction runs in a session of its own.
    bool Transactional = false;
    bool Autonomous = false;
    QStringList Calls;   // the routines its PL/SQL calls, as written
    QString Signature;   // its parameters' names and types, which tell it from another routine of its name
    bool Procedure() const { return Transactional && !Autonomous; }
    // Whether Oracle calls it by its name alone, without parentheses: each parameter has a default.
    bool CalledBare() const;
    int OutCount() const;
    int PGParams() const;    // what its PostgreSQL function takes, as the unit conversion writes it
};

// A collection type of the unit.
struct TOracleToPostGre::TCollection {
    QString Kind;        // "TABLE", "VARRAY" or "INDEX BY"
    QString Limit;       // a VARRAY's
    QString PGArray;     // the type of its variables: an array, or a domain over a column's array
    QString Element;     // the element's Oracle type
    QString PGElement;   // the element's PostgreSQL type; "" when only the server knows it
    bool Records = false;   // an associative array by text of records: its elements are JSON objects
    // a nested table whose elements the units delete one by one (DELETE(n), DELETE(m, n)): each deleted
    // one keeps its place holding Gone, which its reads and methods pass by
    QString Gone;
};

// What a routine declares: name (upper case) -> Oracle type. Most names looked up (columns, calls) are
// none of them, and are told so from a hash of their letters without making their upper case.
class TLocals {
public:
    static size_t Key(QStringView Name)
    {
        size_t h = 0;
        for (QChar c : Name) {
            const char16_t u = c.unicode();
            h = h * 31 + (u < 128 ? (u >= u'a' && u <= u'z' ? u - 32 : u) : c.toUpper().unicode());
        }
        return h;
    }
    QString Value(const QString &Name) const
    {
        return FKeys.contains(Key(Name)) ? FMap.value(oratopg::ToUpper(Name)) : QString();
    }
    void Insert(const QString &Name, const QString &Type)
    {
        FKeys.insert(Key(Name));
        FMap.insert(oratopg::ToUpper(Name), Type);
    }
    void Clear()
    {
        FMap.clear();
        FKeys.clear();
    }
    const QHash<QString, QString> &Map() const { return FMap; }

private:
    QHash<QString, QString> FMap;
    QSet<size_t> FKeys;
};

// The values one column of a lookup table holds, upper case. Most names the walk asks the tables about
// (columns, built-in functions, variables) are none of their rows': they are told so without a search.
struct TKeyFilter {
    const TFDMemTable *Table = nullptr;
    int Rows = -1;
    QSet<QString> Values;
    // False when no row of T holds Upper in its column Field; true when one may.
    bool MayHold(TFDMemTable *T, const char *Field, const QString &Upper);
    // T has a new row of that value, put in by the converter.
    void Added(TFDMemTable *T, const QString &Upper);
};

struct TOracleToPostGre::TUnitKnowledge {
    // "PACKAGE.NAME" (package empty for a stand-alone one), upper case: the routines of the name, one
    // for each overload, in the order they are declared
    QHash<QString, QList<TRutina>> Routines;
    QSet<QString> RoutineNames;           // their own names, upper case: most names are none of them
    QHash<QString, QString> Types;        // collection, record and cursor types: name -> PostgreSQL type of a variable
    QHash<QString, QHash<QString, QString>> RecordFields;   // record types: name -> field -> its type as Oracle writes it, upper case keys
    QHash<QString, QStringList> RecordFieldNames;           // record types: name (upper case) -> its fields in their order, as written
    QHash<QString, TCollection> Collections;   // collection types by name, upper case
    // the names the units delete elements of (X of X.DELETE(n) and X.DELETE(m, n)), and the types the
    // units declare each name of as they write them, upper case: a nested table type that names one
    // keeps the places of its deleted elements (TCollection::Gone)
    QSet<QString> Deleting;
    QHash<QString, QSet<QString>> DeclaredAs;
    QSet<QString> CreatedTypes;           // types of packages and scripts made on the server already, upper case
    QSet<QString> Views;                  // the views the units made, upper case: no table's rows, which ROWID names
    QHash<QString, QString> Exceptions;   // declared exception -> its SQLSTATE
    TLocals Locals;                       // what the routine in hand declares
    QHash<QString, QString> PackageCursors;   // a package's cursor -> its PostgreSQL declaration
    QSet<QString> UsedCursors;                // the cursors the routine in hand opens, fetches or loops over
    QSet<QString> LocalRoutines;              // local routines written out of their routines in this walk, by PostgreSQL name
    QHash<QString, QString> Subtypes;         // subtype (and package.subtype) -> its base type as Oracle writes it
    QSet<QString> Cursors;                    // the names of the cursors the unit declares, upper case
    // the cursors the routine or block in hand declares, as PL/pgSQL names them: each call's own (see WriteOwnCursors)
    QStringList DeclaredCursors;
    // the defaults of a cursor's parameters in PostgreSQL's text ("" for one without), by the cursor's
    // name, upper case: PostgreSQL's cursors take every argument
    QHash<QString, QStringList> CursorDefaults;
    // the columns of its query, by the cursor's name, upper case: each one's type (as ExpressionType
    // tells it) and the name a row fetched from it has it by ("" for none of its own); none for a
    // query of * or of set operations
    QHash<QString, QList<std::pair<char, QString>>> CursorColumns;
    QHash<QString, int> PackageCursorWidths;   // how many columns a package's cursors' rows have (QueryWidth)
    // the constants of the routines around a local one, whose values read no variable, declared again
    // in the local one where it uses one: name (upper case) -> the Oracle type and the PostgreSQL
    // declaration
    QHash<QString, std::pair<QString, QString>> EnclosingConstants;
    // the initial values of the variables of the packages read so far that their readers can write
    // in their place: "PACKAGE.NAME" (upper case) -> PostgreSQL's text
    QHash<QString, QString> PackageInitials;
    // the values of the constants of those packages that are static expressions, which a declared
    // size may name: "PACKAGE.NAME" (upper case) -> the value
    QHash<QString, double> StaticConstants;
    // what a package's initialisation sets before its own statements: every variable with an initial
    // value, each computed once as the package starts, in the order they are declared, as Oracle
    // computes them (so that a reader that knows the package only by its function table finds them
    // set too); package (upper case) -> the statements
    QHash<QString, QStringList> PackageStarts;
    // the packages converted so far, upper case, and whether each has a function that starts it
    // (<package>_vle_init): a reader of a package without one reads its variables as they stand
    QHash<QString, bool> PackagesConverted;
    // their variables: "PACKAGE.NAME" (upper case) -> the Oracle type, which other units read and
    // set as the package's own routines do
    QHash<QString, QString> PackageVariables;
    // those of them declared CONSTANT, "PACKAGE.NAME" (upper case): given their values as the package
    // starts, with no setter, and refused as the target of an assignment
    QSet<QString> PackageConstants;
    // their variables and constants of a collection type, each kept in a setting of the session as its
    // text: "PACKAGE.NAME" (upper case) -> what it is. A routine that uses one keeps it in a variable
    // of its own (TRoutineState::Collections)
    struct TPackageCollection {
        QString Package, Name;   // as written
        QString Type;            // its collection type, as any unit names it
        bool Constant = false;
    };
    QHash<QString, TPackageCollection> PackageCollections;
    // the routine's own constants whose values read no variable: name (upper case) -> the Oracle type
    // and the PostgreSQL declaration
    QHash<QString, std::pair<QString, QString>> LocalConstants;
    TKeyFilter Functions, Variables, Setters;   // FFunctii's NumeFunctie, FVarGlobale's Nume, FFunctiiSet's NumeVarGlobala
    // the types the packages converted so far make on the server, in the order they make them: package
    // (upper case) -> the calls that make them, each of which keeps a type that exists. A unit that
    // uses one makes them too, before itself, so that it may be created before the package
    QHash<QString, QStringList> PackageTypeCreations;
    QStringList TypesOfPackagesUsed;   // the packages whose types the unit in hand uses, upper case, each once
};

// What the routine (or script block) in hand keeps besides its variables: the lines that keep the
// cursor attributes it reads, put in after the statements they describe once the routine is
// written, and the errors its handlers caught.
struct TOracleToPostGre::TRoutineState {
    // How a statement ends for its cursor's attributes: a data change of the implicit cursor sets
    // its count (Set), one in a FORALL's loop adds to it (Sum) after a Reset before
    // the loop; OPEN starts a cursor's count, FETCH counts the row it finds, a pass of a FOR loop
    // over the cursor counts one, FETCH ... BULK COLLECT the rows it gathered (found: as many as its
    // LIMIT); a data change whose RETURNING gathers its rows (BULK COLLECT) counts them (Gathered),
    // in a FORALL's loop adding them (GatheredSum). What a FORALL keeps for SQL%BULK_ROWCOUNT and
    // SQL%BULK_EXCEPTIONS (the point's Cursor) is a line of its own (Line, the point's Text).
    enum TKind { Set, Reset, Sum, Open, Fetch, Pass, Bulk, Gathered, GatheredSum, Line };
    struct TPoint {
        int Line;        // the line of FPGOutput before which the keeping line goes
        QString Cursor;  // upper case; "SQL" for the implicit cursor
        TKind Kind;
        QString Text = {};   // the keeping line of the kind Line
    };
    QList<TPoint> Points;
    QSet<QString> Read;      // the cursors whose %FOUND, %NOTFOUND or %ROWCOUNT the routine reads, and
                             // SQL%BULK_ROWCOUNT and SQL%BULK_EXCEPTIONS where it reads them
    int Summing = 0;         // inside a FORALL's loop
    QString ForallIndex;     // the index of the FORALL's loop in hand, as PL/pgSQL names it
    bool SavesExceptions = false;   // a FORALL ... SAVE EXCEPTIONS keeps the errors of its passes
    int Caught = 0;          // the depth of the deepest handler that keeps what it caught
    QList<int> Keeping;      // the depths of the handlers, the statement in hand stands in, that keep it
    QStringList StandIns;    // the declarations of the variables that stand in for INTO targets
    QStringList PendingElements;   // the assignments that give their values to the elements after the statement
    QSet<QString> Shadowing;       // the constants around it and its package's collections it declares a variable of the name of
    // the package collections it uses: "PACKAGE.NAME" (upper case) -> the name of its variable that
    // holds one, read before each statement that uses it and written back after each that changes it
    QHash<QString, QString> Collections;
    bool Returning = false;        // a dynamic statement's RETURNING INTO is checked for one row
    QString ReturnType;            // a function's, as Oracle writes it: what its RETURN gives is converted to it
    // the columns of the queries its cursor variables are opened for (OPEN FOR), as the unit's cursors'
    // (TUnitKnowledge::CursorColumns); none for one opened for several or for a text
    QHash<QString, QList<std::pair<char, QString>>> OpenedColumns;
    QHash<QString, TCursorUse> CursorUses;   // by the cursor's name, upper case: what CursorUse read ahead
    QHash<QString, int> CursorWidths;        // how many columns the rows of the cursors it declares have
    // its text parameters that a caller gives (IN, IN OUT), as PL/pgSQL names them, each with the
    // expression that reads '' as NULL (Oracle's caller could only have given NULL)
    QList<std::pair<QString, QString>> TextParameters;
    // the routine's name as its CREATE writes it, and whether its statements name its variables
    // after it (routine.x), which its block's label of that name lets PL/pgSQL read
    QString Label;
    bool Labelled = false;
};

// The target of a MERGE as its clauses name it, and the values its UPDATE gives the columns, which
// its DELETE WHERE reads in place of the columns.
struct TOracleToPostGre::TMergeTarget {
    QString Table;   // as written, with its schema when it has one
    QString Alias;   // "" when it has none
    IXMLNode DeleteClause;
    QHash<QString, QString> NewValues;   // column (upper case) -> its value, in parentheses
};

// A hierarchical query (START WITH / CONNECT BY) being written over its one source, walked by the
// runtime's vle_connect_by or as a recursive WITH: what its expressions are made of while they are
// converted.
struct TOracleToPostGre::THierarchy {
    QString Alias;               // the source's alias in the recursive query and in the query on it
    enum { Outer, Start, Connect, Key } Part = Outer;   // the part converted now
    bool Prior = false;          // inside PRIOR: the parent's columns
    QStringList Roots;           // CONNECT_BY_ROOT of these (qualified), the columns vle_root1...
    QList<std::pair<QString, QString>> Paths;   // SYS_CONNECT_BY_PATH of these (qualified) with their separators
    bool Table = false;                         // its source is a table, whose rows tell a cycle
    QString RowType;                            // the table or view read, whose row type holds a row
    bool IsLeaf = false, IsCycle = false;       // CONNECT_BY_ISLEAF, CONNECT_BY_ISCYCLE read
    // The walk: the CONNECT BY sorted into the conditions that link a parent row to a child (Links),
    // the deepest level its LEVEL conditions let it reach and the most rows its ROWNUM conditions let
    // it give (the least of each list), and PRIOR's operands, read on a row of the source, whose
    // values tell a loop (none: a row generator). Walk is false where a condition reads LEVEL or
    // ROWNUM together with the rows: the recursive WITH takes it.
    bool Walk = false, NoCycle = false;
    QString Links;
    QStringList Depths, DepthConditions, Caps, LoopKeys;
    // what the CONNECT BY condition in hand reads, while it is sorted
    bool Sorting = false, ReadsLevel = false, ReadsRownum = false, ReadsRow = false;
    // Over a join: the walk's rows are the join's, each table's row a column vle_t<k> of them, which
    // the query on the tree reads by the table's name again (Tables upper case, Aliases as PostgreSQL
    // names them); the columns the walk reads are columns vle_c<k> (Columns, as written).
    QStringList Tables, Aliases, Columns;
};

// One query being written: its lines in both dialects and, for a SELECT, its parts as they are
// converted.
struct TOracleToPostGre::TQueryContext {
    QStringList Ora, PG;
    bool Paren = false;

    IXMLNode Spec;
    TStringResult List, Into, IntoClause, From, Where, Group, Having, Order;
    QString Distinct, Hierarchical;
    QList<std::pair<IXMLNode, TStringResult>> Sources;   // FROM's table references, each converted
    QStringList SpecOra, SpecPG;                         // the SELECT's own lines
    // BULK COLLECT: the targets, the names of the columns gathered into them, whether one is *
    IXMLNode BulkTargets;
    QStringList BulkColumns;
    bool BulkStar = false;
    // START WITH / CONNECT BY as a recursive WITH over one source (a table, a query, or DUAL: none)
    bool Recursive = false, HierTable = false;
    THierarchy Hier;
    QString HierSource, ConnectCondition;
    // over a join: its tables' rows (ROW(e.*)::emp AS vle_t1 ...), the conjuncts of WHERE that join
    // its tables, and its FROM with those conditions, which the walk's rows are read from
    QStringList HierRows;
    QList<IXMLNode> HierJoins;
    QString HierJoin;
    QString HierMark;   // why a hierarchy over several sources stays marked
    // ROWNUM: what it reads as in the select list and ORDER BY, the conjunct LIMIT stands for, and
    // whether the source is read through a query that numbers (and limits) its rows
    TRownum Rownum = TRownum::Marked;
    IXMLNode RownumConjunct;
    QString Limit;
    bool Numbered = false, NumberedRead = false;
    TStringResult RowLimit;   // OFFSET and FETCH FIRST
};
