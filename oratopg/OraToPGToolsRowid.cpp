// Oracle's ROWID as PostgreSQL's row address, ctid. Both name where a table's row lies, and the
// statement that reads one, and the routine that keeps it, find the row again by it. A row that
// PostgreSQL updates gets a new ctid, where Oracle's keeps its ROWID: a ROWID kept from before is
// compared with the addresses the row may have now (the runtime's vle_rowid follows the row's
// versions), so that a loop that updates by ROWID what it fetched finds each row however often it
// changes it. What has no ctid, or no one ctid, is marked: a view, a query, a join read by a bare
// ROWID, a hierarchy; so is an order against a ROWID from before (the rows updated move past it), a
// ROWID kept where a row may move from under it (across transactions) and its text, which is
// Oracle's own.
#include "oratopg/OraToPGTools_p.h"

#include "oratopg/OraToPGOracleNames.h"

using namespace oratopg;

namespace {

const QString kRowidAsText = QStringLiteral("ROWID as text, which is Oracle's own");
const QString kKeptAcross = QStringLiteral("ROWID kept across transactions, in a routine that ends them");

// Whether a name's last part is ROWID: the pseudo-column's, or a field's of that name.
bool endsInRowid(const QString &Name)
{
    return QStringView(Name).sliced(Name.lastIndexOf(u'.') + 1).trimmed().compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
}

// The name a source of FROM is read by (its alias, or its table's name, whole or its last part) is
// Qualifier.
bool namedBy(const IXMLNode &Source, const QString &Qualifier)
{
    const QString alias = KidText(Kid(Source, "alias_clause", "object_name"), "full_name");
    if (!alias.isEmpty())
        return alias.compare(Qualifier, Qt::CaseInsensitive) == 0;
    const QString table = KidText(Source, "table_name", "full_name");
    return table.compare(Qualifier, Qt::CaseInsensitive) == 0 ||
           QStringView(table).sliced(table.lastIndexOf(u'.') + 1).compare(Qualifier, Qt::CaseInsensitive) == 0;
}

// Whether Table names a query of a WITH list around Node.
bool withQuery(const IXMLNode &Node, const QString &Table)
{
    for (IXMLNode a = Node.ParentNode(); !a.IsNull(); a = a.ParentNode())
        for (const IXMLNode &cte : Kid(a, "cte_list").Elements({"cte"}, {"query_expression"}))
            if (KidText(Kid(cte, "expression_name"), "full_name").compare(Table, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// Whether the value Expr reads stays within its statement: it stands in a subquery's expression (a
// condition's, a value's), not in what the statement's own query gives.
bool withinTheStatement(const IXMLNode &Expr)
{
    bool column = false;
    for (IXMLNode a = Expr.ParentNode(); !a.IsNull() && !a.NameIs("statement"); a = a.ParentNode()) {
        if (a.NameIs("result_column"))
            column = true;
        else if (column && (a.NameIs("subquery_expr") || a.NameIs("where_clause") || a.NameIs("condition")))
            return true;
    }
    return !column;
}

// Whether the value Expr reads goes into a table's column (an INSERT's values or query, an UPDATE's
// or a MERGE's SET), not into a condition or an order on the way there.
bool storedInATable(const IXMLNode &Expr)
{
    for (IXMLNode a = Expr; !a.IsNull() && !a.NameIs("statement"); a = a.ParentNode()) {
        if (a.NameIs("where_clause") || a.NameIs("condition") || a.NameIs("join_condition") || a.NameIs("order_by_clause") ||
            a.NameIs("group_by_clause"))
            return false;
        if (a.NameIs("row_values") || a.NameIs("insert_query") || (a.NameIs("second_expr") && a.ParentNode().NameIs("assignment_expr")))
            return true;
    }
    return false;
}

}  // namespace

// A routine that ends its transactions may end one between where it reads a ROWID and where it uses
// it, after which another session may give the row's place to another row.
bool TOracleToPostGre::KeepsRowidAcrossTransactions() const
{
    const TRutina *r = CurrentRoutine();
    return r && r->Transactional;
}

void TOracleToPostGre::RowidDeclared(bool Local, const QString &Text)
{
    if (Local ? !KeepsRowidAcrossTransactions() : !inGetInfoVarGlobale && FInPackageConversion)
        return;   // a routine's own for one transaction; a package's, marked as the harvest reads it
    // while the package is read for its variables the mark goes before its functions
    if (inGetInfoVarGlobale)
        std::swap(FPGOutput, FPGOutput_Analiza);
    NotConvertedStatement(Local ? kKeptAcross : QStringLiteral("ROWID kept across transactions, a package's variable"), Text);
    if (inGetInfoVarGlobale)
        std::swap(FPGOutput, FPGOutput_Analiza);
}

bool TOracleToPostGre::IsRowidType(const QString &OraType)
{
    const QString u = ToUpper(OraType).remove(u' ');
    return u == QLatin1String("ROWID") || u.startsWith(QLatin1String("UROWID"));
}

bool TOracleToPostGre::RowidPseudoColumn(const IXMLNode &Expr, QString &Table, QString &Refused) const
{
    Table.clear();
    Refused.clear();
    const QString name = nameOf(Expr);
    if (!endsInRowid(name))
        return false;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString qualifier = dot < 0 ? QString() : name.left(dot).trimmed();
    if (!qualifier.isEmpty() && !LocalType(qualifier.section(u'.', 0, 0)).isEmpty())
        return false;   // a field of a record of the routine, a cursor's row among them
    const TXMLReadsPaused lookAhead(*FXmlDoc);
    // the sources of the query (or the UPDATE, DELETE or MERGE) it stands in, then of those around it
    for (IXMLNode a = Expr.ParentNode(); !a.IsNull() && !a.NameIs("statement"); a = a.ParentNode()) {
        QList<IXMLNode> sources;
        for (IXMLNode c = FirstChild(a); !c.IsNull(); c = c.NextSibling())
            if (c.NameIs("from_clause") || c.NameIs("target_table") || c.NameIs("source_table"))
                sources += c.Elements({"named_table_reference", "query_table_reference"}, {"query_expression"});
        if (sources.isEmpty())
            continue;
        IXMLNode source;
        if (qualifier.isEmpty()) {
            if (sources.size() > 1) {
                Refused = QStringLiteral("ROWID of a join, which names no one table's row");
                return true;
            }
            source = sources.first();
        } else {
            for (const IXMLNode &s : sources)
                if (namedBy(s, qualifier))
                    source = s;
            if (source.IsNull())
                continue;   // a table of a query around it
        }
        const QString table = KidText(source, "table_name", "full_name");
        if (source.NameIs("query_table_reference") || withQuery(Expr, table))
            Refused = QStringLiteral("ROWID of a query");
        else if (IsDual(table) || OracleView(ToUpper(OracleOwnName(table))) || FUnit->Views.contains(ToUpper(table)))
            Refused = QStringLiteral("ROWID of a view");
        else if (table.contains(u'@'))
            Refused = QStringLiteral("ROWID of a remote table");
        else
            Table = QuotedName(OracleOwnName(table));
        return true;
    }
    return false;
}

QString TOracleToPostGre::RowidColumn(const IXMLNode &Expr, const QString &Name)
{
    QString table, refused;
    const bool pseudo = endsInRowid(Name) && RowidPseudoColumn(Expr, table, refused);
    // a variable of its type is the row's address as it stands, but in a table's column
    if (!pseudo && !IsRowidType(LocalType(Name)))
        return {};
    if (refused.isEmpty() && storedInATable(Expr))
        refused = QStringLiteral("ROWID kept across transactions, in a table's column");
    if (!pseudo)
        return refused.isEmpty() ? QString() : NotConverted(refused, Name, 'Q');
    if (refused.isEmpty() && FHier)
        refused = QStringLiteral("ROWID of a hierarchical query");
    if (refused.isEmpty() && KeepsRowidAcrossTransactions() && !withinTheStatement(Expr))
        refused = kKeptAcross;
    if (!refused.isEmpty())
        return NotConverted(refused, Name, 'Q');
    const qsizetype dot = Name.lastIndexOf(u'.');
    return dot < 0 ? QStringLiteral("ctid") : QuotedName(Name.left(dot).trimmed()) + QStringLiteral(".ctid");
}

bool TOracleToPostGre::RowidValue(const IXMLNode &Expr) const
{
    if (Expr.AttributeIs("expr_type", "parenthesis_t"))
        return RowidValue(Kid(Expr, "parenthesis_expr", "first_expr"));
    const QString name = nameOf(Expr);
    if (name.isEmpty())
        return false;
    QString table, refused;
    if (RowidPseudoColumn(Expr, table, refused))
        return true;
    QString type = LocalType(name);
    // a field of a record of the routine, as its record type declares it
    if (const qsizetype dot = name.indexOf(u'.'); type.isEmpty() && dot > 0 && !LocalType(name.left(dot)).isEmpty())
        type = FieldAnchor(name + QStringLiteral("%TYPE"));
    return IsRowidType(SubtypeBase(type));
}

TOracleToPostGre::TRowidComparison TOracleToPostGre::RowidCompared(const IXMLNode &Rowid, const IXMLNode &Other, const QString &Op,
                                                                  const QString &OtherOra, QString &OtherPG)
{
    QString table, refused;
    if (Rowid.IsNull() || Other.IsNull() || !RowidPseudoColumn(Rowid, table, refused) || !refused.isEmpty())
        return TRowidComparison::None;
    // the statement's own rows, as they are: its subquery's, its other tables' (a MERGE's source)
    QString otherTable;
    const QString other = nameOf(Other);
    const qsizetype dot = other.indexOf(u'.');
    if (Other.AttributeIs("expr_type", "subquery_t") || RowidPseudoColumn(Other, otherTable, refused) ||
        (dot > 0 && LocalType(other.left(dot)).isEmpty() && ColumnOwner(Other, other.left(dot))))
        return TRowidComparison::AsWritten;
    const bool equal = Op == QLatin1String("="), unequal = Op == QLatin1String("<>") || Op == QLatin1String("!=") || Op == QLatin1String("^=");
    if (ExpressionType(Other) == 'S')
        OtherPG = NotConverted(kRowidAsText, OtherOra, 'Q');
    else if (KeepsRowidAcrossTransactions())   // a parameter's, a variable's, read before a COMMIT
        OtherPG = NotConverted(kKeptAcross, OtherOra, 'Q');
    else if (!equal && !unequal)   // the rows PostgreSQL updates move past it
        OtherPG = NotConverted(QStringLiteral("ROWID ordered against one kept from before"), OtherOra, 'Q');
    else
        OtherPG = QStringLiteral("%1 (vle_rowid(%2, %3))").arg(equal ? QStringLiteral("ANY") : QStringLiteral("ALL"), literal(table), OtherPG);
    return TRowidComparison::Rewritten;
}

QString TOracleToPostGre::RowidAsText(const IXMLNode &Expr)
{
    if (!RowidValue(Expr))
        return {};
    const IXMLNode named = Expr.AttributeIs("expr_type", "parenthesis_t") ? Kid(Expr, "parenthesis_expr", "first_expr") : Expr;
    return NotConverted(kRowidAsText, nameOf(named), 'S');
}

QString TOracleToPostGre::TextAsRowid(const QString &OraType, const IXMLNode &Value, const QString &PG)
{
    return IsRowidType(SubtypeBase(OraType)) && ExpressionType(Value) == 'S' ? NotConverted(kRowidAsText, PG, 'S') : QString();
}
