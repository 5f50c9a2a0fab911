#pragma once
// Not part of the converter's interface: what its implementation files share.
#include "oratopg/OraToPGTools.h"

#include <QHash>
#include <QSet>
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

// A text as an SQL literal, its quotes doubled.
inline QString literal(QString Text) { return u'\'' + Text.replace(u'\'', QStringLiteral("''")) + u'\''; }

inline bool eq(const QString &A, const char *B) { return A == QLatin1String(B); }
// The name a plain name expression refers to; "" for any other expression.
inline QString nameOf(const IXMLNode &Expr)
{
    if (!eq(Expr.Attribute("expr_type"), "simple_object_name_t"))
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

// The first occurrence of What in Text, found without regard to case, replaced.
QString ReplaceFirstNoCase(const QString &Text, const QString &What, const QString &With);
// Text fit to stand inside a /* */ comment.
QString CommentText(QString Text);
// True for a text that reads as a 32-bit integer.
bool IsInteger(const QString &Text);
// A text that stands as one operand whatever stands around it: in parentheses unless it is a name.
QString grouped(const QString &S);
// The placeholders (:name, :1) in the text literals of a dynamic statement's PostgreSQL text made
// $1, $2 ... by their order, as Oracle binds a statement's by position.
QString PositionalBinds(const QString &Text);

// Whether the statements of a routine's body (not those of the routines it declares) end its
// transaction: COMMIT, or ROLLBACK without a savepoint; Calls gets the routines they call, as written.
bool ReadTransactions(const IXMLNode &Body, QStringList &Calls);
// Whether a routine's declarations hold PRAGMA AUTONOMOUS_TRANSACTION.
bool IsAutonomous(const IXMLNode &Declarations);

}  // namespace oratopg

// One routine of the unit in hand, as its header declares it.
struct TOracleToPostGre::TRutina {
    struct TParam {
        QString Name, Mode, Type;   // Mode upper-cased: "", "IN", "OUT", "IN OUT"
        bool HasDefault = false;
        bool Out() const { return Mode.contains(QLatin1String("OUT")); }
        bool In() const { return Mode.isEmpty() || Mode.startsWith(QLatin1String("IN")); }
    };
    QString Package, Name;   // as written
    QString Enclosing;       // a local routine's: the routines around it, each followed by "_"
    bool Function = false;
    QString ReturnType;
    QList<TParam> Params;
    // A procedure that ends its transactions (COMMIT, ROLLBACK) is a PostgreSQL procedure, called
    // with CALL; a routine with an autonomous transaction runs in a session of its own.
    bool Transactional = false;
    bool Autonomous = false;
    QStringList Calls;   // the routines its statements call, as written
    bool Procedure() const { return !Function && Transactional && !Autonomous; }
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
};

struct TOracleToPostGre::TUnitKnowledge {
    QHash<QString, TRutina> Routines;     // "PACKAGE.NAME" (package empty for a stand-alone one), upper case
    QHash<QString, QString> Types;        // collection, record and cursor types: name -> PostgreSQL type of a variable
    QHash<QString, TCollection> Collections;   // collection types by name, upper case
    QSet<QString> CreatedTypes;           // types of packages and scripts made on the server already, upper case
    QHash<QString, QString> Exceptions;   // declared exception -> its SQLSTATE
    QHash<QString, QString> Locals;       // what the routine in hand declares: name -> Oracle type
    QHash<QString, QString> PackageCursors;   // a package's cursor -> its PostgreSQL declaration
    QSet<QString> UsedCursors;                // the cursors the routine in hand opens, fetches or loops over
    QSet<QString> LocalRoutines;              // local routines written out of their routines in this walk, by PostgreSQL name
};

// A hierarchical query (START WITH / CONNECT BY) being written as a recursive WITH over its one
// source: what its expressions are made of while they are converted.
struct TOracleToPostGre::THierarchy {
    QString Alias;               // the source's alias in the recursive query and in the query on it
    enum { Outer, Start, Connect, Key } Part = Outer;   // the part converted now
    bool Prior = false;          // inside PRIOR: the parent's columns
    QStringList Roots;           // CONNECT_BY_ROOT of these (qualified), the columns vle_root1...
    QList<std::pair<QString, QString>> Paths;   // SYS_CONNECT_BY_PATH of these (qualified) with their separators
    bool Table = false;                         // its source is a table, whose rows tell a cycle
    bool IsLeaf = false, IsCycle = false;       // CONNECT_BY_ISLEAF, CONNECT_BY_ISCYCLE read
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
    // ROWNUM: what it reads as in the select list and ORDER BY, the conjunct LIMIT stands for, and
    // whether the source is read through a query that numbers (and limits) its rows
    TRownum Rownum = TRownum::Marked;
    IXMLNode RownumConjunct;
    QString Limit;
    bool Numbered = false, NumberedRead = false;
};
