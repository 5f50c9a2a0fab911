// The converter's queries: SELECT with its clauses, set operations, WITH lists, joins, the simple
// comparison and the parenthesised expression.
#include "oratopg/OraToPGTools_p.h"

#include <QSet>

#include <utility>

using namespace oratopg;

namespace {

// Whether a node of the tree below Node (Node included) answers Found; Leaf keeps the nodes below a
// node out. The tree is walked with a stack of its own: a chain of operators is a tree as deep as it
// is long.
template <class Test, class LeafTest>
bool anyBelow(const IXMLNode &Node, Test Found, LeafTest Leaf)
{
    QList<IXMLNode> open{Node};
    while (!open.isEmpty()) {
        const IXMLNode n = open.takeLast();
        if (n.IsNull())
            continue;
        if (Found(n))
            return true;
        if (Leaf(n))
            continue;
        for (IXMLNode k = FirstChild(n); !k.IsNull(); k = k.NextSibling())
            open.append(k);
    }
    return false;
}

bool mentionsRownum(const IXMLNode &Node)
{
    return anyBelow(
        Node, [](const IXMLNode &n) { return n.NameIs("full_name") && n.Text().compare(QLatin1String("ROWNUM"), Qt::CaseInsensitive) == 0; },
        [](const IXMLNode &n) { return n.NameIs("full_name"); });
}

// An aggregate of the query itself (not of a subquery in it), which a LIMIT would come after.
bool hasAggregate(const IXMLNode &Node)
{
    static const QSet<QString> aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("MAX"),
                                             QStringLiteral("MIN"), QStringLiteral("AVG"), QStringLiteral("LISTAGG"),
                                             QStringLiteral("STDDEV"), QStringLiteral("VARIANCE")};
    return anyBelow(
        Node, [](const IXMLNode &n) { return n.NameIs("functionName") && aggregates.contains(KidText(n, "full_name").toUpper()); },
        [](const IXMLNode &n) { return n.NameIs("subquery_expr") || n.NameIs("query_table_reference") || n.NameIs("functionName"); });
}

// The conjuncts of an AND chain, in their order: the condition itself when it is no AND. Keep is
// taken as one conjunct whatever it is.
QList<IXMLNode> conjuncts(const IXMLNode &Condition, const IXMLNode &Keep = {})
{
    QList<IXMLNode> found, open{Condition};
    while (!open.isEmpty()) {
        const IXMLNode n = open.takeLast();
        if (n != Keep && eq(n.Attribute("expr_type"), "logical_and_t")) {
            const IXMLNode b = Kid(n, "binary_expr");
            open << Kid(b, "second_expr") << Kid(b, "first_expr");
        } else {
            found << n;
        }
    }
    return found;
}

}  // namespace

TStringResult TOracleToPostGre::AnalizaSelect(const IXMLNode &aNode)
{
    TStringResult r;
    const IXMLNode cte = Kid(aNode, "cte_list");
    if (!cte.IsNull())
        r += GetWithExpression(cte);
    const IXMLNode q = Kid(aNode, "query_expression");
    if (!q.IsNull())
        r += GetQueryExpression(q);
    return r;
}

// A chain of set operations (a UNION b MINUS c ...) is a tree as deep as it is long: its first
// operands are followed in a loop, and the queries written from the innermost out, in the order
// the text has them.
TStringResult TOracleToPostGre::GetQueryExpression(const IXMLNode &QueryExpr)
{
    QList<IXMLNode> links;   // the set operations, outermost first
    QList<TStringResult> withs;
    IXMLNode n = QueryExpr;
    bool whole = true;   // every link has both operands
    for (;;) {
        const IXMLNode cte = Kid(n, "cte_list");
        withs.append(cte.IsNull() ? TStringResult() : GetWithExpression(cte));
        const IXMLNode b = Kid(n, "query_specification").IsNull() ? Kid(n, "binary_query_expression") : IXMLNode();
        if (b.IsNull())
            break;
        links.append(n);
        n = Kid(b, "first_query_expression");
        if (n.IsNull() || Kid(b, "second_query_expression").IsNull()) {
            whole = false;   // a link without both operands writes nothing of them
            break;
        }
    }
    const auto inParentheses = [](const IXMLNode &Q) { return Q.Attribute("is_parenthesis").toUpper() == QLatin1String("TRUE"); };
    // Each link stands around the text of the links inside it: what goes before that text (its WITH
    // list, its opening parenthesis) and what goes after it (its operator, its second query, its
    // closing parenthesis). The befores are joined outermost first and the afters innermost first,
    // once: a link that copied the text inside it would copy a chain's text once per link.
    TStringResult before, inner, after;
    if (!whole)
        links.removeLast();
    for (qsizetype i = 0; i < links.size(); ++i) {
        before += withs[i];
        if (inParentheses(links[i]))
            before += QStringLiteral("(") + CRLF;
    }
    before += withs[links.size()];
    if (whole) {
        // the innermost: a query of its own
        TQueryContext q;
        q.Paren = inParentheses(n);
        if (const IXMLNode spec = Kid(n, "query_specification"); !spec.IsNull())
            GetQuerySpecification(spec, q);
        inner = {q.Ora.join(CRLF), q.PG.join(CRLF)};
    }
    for (qsizetype i = links.size() - 1; i >= 0; --i) {
        TQueryContext q;
        GetBinaryQueryExpression(Kid(links[i], "binary_query_expression"), q);
        if (inParentheses(links[i])) {
            q.Ora << QStringLiteral(")");
            q.PG << QStringLiteral(")");
        }
        after += TStringResult{CRLF + q.Ora.join(CRLF), CRLF + q.PG.join(CRLF)};
    }
    before += inner;
    before += after;
    return before;
}

TStringResult TOracleToPostGre::GetWithExpression(const IXMLNode &aNode)
{
    TStringResult r{QStringLiteral("WITH ") + CRLF, QStringLiteral("WITH ") + CRLF};
    const int n = CountChildNodesNamed(aNode, QStringLiteral("cte"));
    int written = 0;
    for (IXMLNode c = FirstChild(aNode); !c.IsNull(); c = c.NextSibling()) {
        if (!c.NameIs("cte"))
            continue;
        const QString name = KidText(c, "expression_name", "full_name");
        const IXMLNode body = Kid(c, "select_statement");
        const TStringResult b = body.IsNull() ? TStringResult() : AnalizaSelect(body);
        r.Ora += name + QStringLiteral(" AS ") + CRLF + b.Ora;
        r.PG += name + QStringLiteral(" AS ") + CRLF + b.PG;
        if (++written < n)
            r += QStringLiteral(", ");
        r += CRLF;
    }
    return r;
}

QString TOracleToPostGre::NextAlias()
{
    if (FLastAlias == 0)
        FLastAlias = 64;
    ++FLastAlias;
    // A_PG .. Z_PG, then AA_PG, AB_PG ...: past the alphabet the letters go on as column names do
    int n = FLastAlias - 65;
    QString letters;
    do {
        letters.prepend(QChar(u'A' + n % 26));
        n = n / 26 - 1;
    } while (n >= 0);
    return letters + QStringLiteral("_PG");
}

TStringResult TOracleToPostGre::GetSubquerySource(const IXMLNode &Ref)
{
    TStringResult r;
    const IXMLNode q = Kid(Ref, "query_table_reference");
    if (q.IsNull())
        return r;
    r += AnalizaSelect(q);
    const IXMLNode alias = Kid(q, "alias_clause");
    if (!alias.IsNull())
        r += GetAliasClause(alias);
    else
        r.PG += u' ' + NextAlias();   // PostgreSQL requires one, Oracle does not
    return r;
}

void TOracleToPostGre::GetTableSource(const IXMLNode &Ref, TStringResult &From, bool TopLevel)
{
    const QString type = Ref.Attribute("type");
    if (eq(type, "objectname")) {
        const IXMLNode named = Kid(Ref, "named_table_reference");
        if (!named.IsNull()) {
            QString alias;
            From += GetTableNameAndAlias(named, alias);
        }
        if (TopLevel && From.PG.contains(QLatin1String("USER_TAB_COLUMNS"), Qt::CaseInsensitive))
            From.PG = ReplaceFirstNoCase(From.PG, QStringLiteral("USER_TAB_COLUMNS"), QStringLiteral("information_schema.columns"));
    } else if (eq(type, "join")) {
        GetJoinedTable(Ref, From);
    } else if (eq(type, "subquery")) {
        From += GetSubquerySource(Ref);
    } else if (const QString text = KidText(Ref, "unknown_expr"); !text.isEmpty()) {
        From.Ora += text;
        From.PG += NotConverted(QStringLiteral("table source"), text);
    }
}

// A chain of joins (t JOIN u ... JOIN v ...) is a tree as deep as it is long: its first sides are
// followed in a loop, and the joins written from the innermost out.
void TOracleToPostGre::GetJoinedTable(const IXMLNode &aNode, TStringResult &From)
{
    const auto isTable = [](const IXMLNode &Ref) {
        const QString type = Ref.Attribute("type");
        return eq(type, "objectname") || eq(type, "subquery");
    };
    const auto table = [&](const IXMLNode &Ref) {
        if (eq(Ref.Attribute("type"), "objectname")) {
            QString alias;
            From += GetTableNameAndAlias(Kid(Ref, "named_table_reference"), alias);
        } else {
            From += GetSubquerySource(Ref);
        }
    };
    QList<IXMLNode> joins;   // outermost first
    IXMLNode first = aNode;
    for (IXMLNode j = Kid(first, "joined_table"); !j.IsNull(); j = isTable(first) ? IXMLNode() : Kid(first, "joined_table")) {
        joins.append(j);
        first = Kid(j, "first_table_reference");
    }
    if (joins.isEmpty())
        return;
    if (isTable(first))
        table(first);
    for (qsizetype i = joins.size() - 1; i >= 0; --i) {
        const IXMLNode j = joins[i];
        QString kind = j.Attribute("type");
        if (kind.toUpper() == QLatin1String("LEFTOUTER"))
            kind = QStringLiteral("left");
        From += CRLF + kind.toUpper() + QStringLiteral(" JOIN ");
        const IXMLNode second = Kid(j, "second_table_reference");
        if (isTable(second))
            table(second);
        else
            GetJoinedTable(second, From);   // a join in parentheses: as deep as the text nests
        const IXMLNode condition = Kid(j, "join_condition");
        if (!condition.IsNull()) {
            const TStringResult c = GetExpresie(condition);
            if (c.Ora.startsWith(QLatin1String("USING"), Qt::CaseInsensitive)) {
                From += u' ' + c.Ora;
            } else {
                From.Ora += QStringLiteral(" ON ") + c.Ora;
                From.PG += QStringLiteral(" ON ") + ReplaceFirstNoCase(c.PG, QStringLiteral("AND LIMIT"), QStringLiteral("limit"));
            }
        }
    }
}

TStringResult TOracleToPostGre::GetResultColumn(const IXMLNode &Column)
{
    TStringResult r;
    const IXMLNode e = Kid(Column, "expression");
    if (!e.IsNull())
        r = GetInfoDinExpresie(e, false);
    else if (const IXMLNode c = Kid(Column, "condition"); !c.IsNull())
        r = GetExpresie(c);
    const IXMLNode aliasNode = Kid(Column, "alias_clause");
    if (aliasNode.IsNull())
        return r;
    const TStringResult a = GetAliasClause(aliasNode);
    r.Ora += a.Ora;
    QString alias = a.PG.trimmed().toUpper();
    if (alias.startsWith(QLatin1String("AS ")))
        alias = alias.mid(3);
    alias.remove(u'"');
    alias.replace(u' ', u'_');
    // always with AS: a bare label may not be any word PostgreSQL reserves
    r.PG += QStringLiteral(" AS ") + alias;
    return r;
}

// The conjunct of an AND chain that limits the rows by ROWNUM: ROWNUM < n, ROWNUM <= n or
// ROWNUM = 1. Its LIMIT text, or "" when the condition has none.
QString TOracleToPostGre::RownumLimit(const IXMLNode &Condition, IXMLNode &Conjunct)
{
    for (const IXMLNode &Part : conjuncts(Condition)) {
        if (!eq(Part.Attribute("expr_type"), "simple_comparison_t"))
            continue;
        const IXMLNode c = Kid(Part, "comparison_expr");
        if (nameOf(Kid(c, "first_expr")).toUpper() != QLatin1String("ROWNUM"))
            continue;
        const IXMLNode second = Kid(c, "second_expr");
        if (mentionsRownum(second))
            continue;
        const QString op = c.Attribute("type");
        const QString n = GetInfoDinExpresie(second, false).PG;
        QString limit;
        if (op == QLatin1String("<="))
            limit = n;
        else if (op == QLatin1String("<"))
            limit = IsInteger(n) ? QString::number(n.trimmed().toInt() - 1) : u'(' + n + QStringLiteral(") - 1");
        else if (op == QLatin1String("=") && n.trimmed() == QLatin1String("1"))
            limit = QStringLiteral("1");
        if (!limit.isEmpty()) {
            Conjunct = Part;
            return limit;
        }
    }
    return {};
}

// The condition in Oracle's text, and in PostgreSQL's without one conjunct of its AND chain.
TStringResult TOracleToPostGre::ConditionWithout(const IXMLNode &Condition, const IXMLNode &Skip)
{
    TStringResult c;
    bool first = true;
    for (const IXMLNode &Part : conjuncts(Condition, Skip)) {
        const TStringResult p = GetExpresie(Part);
        if (!first)
            c.Ora += QStringLiteral(" AND ");
        c.Ora += p.Ora;
        if (Part != Skip && !p.PG.isEmpty()) {
            if (!c.PG.isEmpty())
                c.PG += QStringLiteral(" AND ");
            c.PG += p.PG;
        }
        first = false;
    }
    return c;
}

void TOracleToPostGre::GetQuerySpecification(const IXMLNode &Spec, TQueryContext &Q)
{
    const IXMLNode hierarchy = Kid(Spec, "hierarchial_clause");
    // A hierarchy over one table, query or DUAL is written as a recursive WITH, which the query reads
    // as its source; over anything else it stays marked.
    THierarchy hier;
    QString hierSource;   // the source with its alias, "" for DUAL
    bool hierTable = false;
    const IXMLNode source = Kid(Spec, "from_clause", "table_reference");
    const bool recursive = !hierarchy.IsNull() && !source.IsNull() && source.NextSibling().IsNull() &&
                           (eq(source.Attribute("type"), "objectname") || eq(source.Attribute("type"), "subquery"));
    if (recursive) {
        if (eq(source.Attribute("type"), "objectname")) {
            const IXMLNode named = Kid(source, "named_table_reference");
            const QString table = KidText(named, "table_name", "full_name");
            const bool dual = table.compare(QLatin1String("DUAL"), Qt::CaseInsensitive) == 0;
            hier.Alias = KidText(Kid(named, "alias_clause", "object_name"), "full_name");
            if (hier.Alias.isEmpty())
                hier.Alias = dual ? QStringLiteral("vle_dual") : table.mid(table.lastIndexOf(u'.') + 1);
            if (!dual) {
                hierSource = table + u' ' + hier.Alias;
                hierTable = true;
            }
        } else {
            const IXMLNode q = Kid(source, "query_table_reference");
            hier.Alias = KidText(Kid(q, "alias_clause", "object_name"), "full_name");
            if (hier.Alias.isEmpty())
                hier.Alias = NextAlias();
            hierSource = u'(' + AnalizaSelect(q).PG + QStringLiteral(") ") + hier.Alias;
        }
    } else if (!hierarchy.IsNull()) {
        ++FHierarchical;
    }
    struct TLeave {
        TOracleToPostGre &C;
        bool Marked;
        THierarchy *Outer;
        ~TLeave()
        {
            if (Marked)
                --C.FHierarchical;
            C.FHier = Outer;
        }
    } leave{*this, !hierarchy.IsNull() && !recursive, std::exchange(FHier, recursive ? &hier : nullptr)};

    const IXMLNode bulk = Kid(Spec, "into_clause");
    // 1. select list
    TStringResult list;
    QStringList bulkColumns;
    bool bulkStar = false;
    bool firstColumn = true;
    for (IXMLNode c = Kid(Spec, "select_list", "result_column"); !c.IsNull(); c = c.NextSibling()) {
        TStringResult col;
        if (bulk.IsNull()) {
            col = GetResultColumn(c);
        } else {
            // each column collected into an array under a name of its own
            const IXMLNode e = Kid(c, "expression");
            col = e.IsNull() ? GetResultColumn(c) : GetInfoDinExpresie(e, false);
            col.Ora += GetAliasClause(Kid(c, "alias_clause")).Ora;
            const bool star = col.PG.trimmed() == QLatin1String("*") || col.PG.endsWith(QLatin1String(".*"));
            bulkStar = bulkStar || star;
            if (!star) {
                bulkColumns << QStringLiteral("c%1").arg(bulkColumns.size() + 1);
                col.PG += QStringLiteral(" AS ") + bulkColumns.last();
            }
        }
        if (col.Ora.isEmpty())
            continue;
        if (!firstColumn)
            list += QStringLiteral(", ");
        firstColumn = false;
        list += col;
    }
    // 2. INTO list
    TStringResult into;
    bool firstInto = true;
    for (IXMLNode e = Kid(Spec, "into_list", "expression"); !e.IsNull(); e = e.NextSibling()) {
        if (nameOf(e).isEmpty() && !eq(e.Attribute("expr_type"), "function_t") && !eq(e.Attribute("expr_type"), "field_selection_t"))
            continue;   // what no variable can be
        if (!firstInto)
            into += QStringLiteral(", ");
        firstInto = false;
        into += IntoTarget(e);
    }
    // 3. INTO clause (BULK COLLECT)
    TStringResult intoClause;
    if (!bulk.IsNull()) {
        const IXMLNode l = Kid(bulk, "expression_list");
        const int n = CountChildNodesNamed(l, QStringLiteral("expression"));
        int written = 0;
        for (IXMLNode e = FirstChild(l); !e.IsNull(); e = e.NextSibling()) {
            intoClause += GetInfoDinExpresie(e, false);
            if (++written < n)
                intoClause += QStringLiteral(", ");
        }
    }
    // 4. FROM
    TStringResult from;
    bool firstFrom = true;
    for (IXMLNode t = Kid(Spec, "from_clause", "table_reference"); !t.IsNull(); t = t.NextSibling()) {
        if (!firstFrom)
            from += QStringLiteral(", ");
        firstFrom = false;
        GetTableSource(t, from, true);
    }
    // 5. WHERE, and the ROWNUM conjunct that becomes LIMIT
    const IXMLNode conditionNode = Kid(Spec, "where_clause", "condition");
    TStringResult where;
    QString limit;
    if (!conditionNode.IsNull()) {
        IXMLNode conjunct;
        // ROWNUM counts rows before they are grouped, a LIMIT after: only a plain query takes one
        if (Kid(Spec, "group_by_clause").IsNull() && Kid(Spec, "distinct_clause").IsNull() && !hasAggregate(Kid(Spec, "select_list")))
            limit = RownumLimit(conditionNode, conjunct);
        where = limit.isEmpty() ? GetExpresie(conditionNode) : ConditionWithout(conditionNode, conjunct);
    }
    // 6. ORDER BY
    const IXMLNode orderNode = Kid(Spec, "order_by_clause");
    const TStringResult order = orderNode.IsNull() ? TStringResult() : GetOrderByList(orderNode);
    // 7. GROUP BY
    TStringResult group;
    const IXMLNode groupNode = Kid(Spec, "group_by_clause");
    if (!groupNode.IsNull()) {
        const int n = CountChildNodesNamed(groupNode, QStringLiteral("grouping_element"));
        int written = 0;
        for (IXMLNode g = FirstChild(groupNode); !g.IsNull(); g = g.NextSibling()) {
            if (!g.NameIs("grouping_element"))
                continue;
            const IXMLNode ge = Kid(g, "grouping_expression");
            if (!ge.IsNull()) {
                group += GetInfoDinExpresie(ge, false);
            } else if (const IXMLNode rollup = Kid(g, "rollup_list"); !rollup.IsNull()) {
                TStringResult items;
                bool firstItem = true;
                for (IXMLNode e = FirstChild(rollup); !e.IsNull(); e = e.NextSibling()) {
                    if (!e.NameIs("expression"))
                        continue;
                    if (!firstItem)
                        items += QStringLiteral(", ");
                    firstItem = false;
                    items += GetInfoDinExpresie(e, false);
                }
                group += QStringLiteral(" ROLLUP(");
                group += items;
                group += QStringLiteral(")");
            }
            if (++written < n)
                group += QStringLiteral(", ");
        }
    }
    // 8. HAVING
    const IXMLNode havingNode = Kid(Spec, "having_clause");
    const TStringResult having = havingNode.IsNull() ? TStringResult() : GetInfoDinExpresie(havingNode, false);
    // 9. the hierarchy, which PostgreSQL has no clause for
    QString hierarchical;
    if (!hierarchy.IsNull()) {
        const IXMLNode start = Kid(hierarchy, "start_with_clause", "expression");
        if (!start.IsNull())
            hierarchical = QStringLiteral("START WITH ") + GetExpresie(start).Ora;
        const IXMLNode connect = Kid(hierarchy, "connect_by_clause", "expression");
        if (!connect.IsNull())
            hierarchical += CRLF + QStringLiteral(" CONNECT BY ") + GetExpresie(connect).Ora;
    }
    // 10. DISTINCT
    const QString distinct = Kid(Spec, "distinct_clause").IsNull() ? QString() : QStringLiteral(" DISTINCT ");

    // the lines
    QStringList ora, pg;
    ora << QStringLiteral("SELECT ") + distinct + list.Ora;
    pg << QStringLiteral("SELECT ") + distinct + list.PG;
    if (!intoClause.Ora.isEmpty()) {
        ora << QStringLiteral("INTO ") + intoClause.Ora;
    } else if (!into.Ora.isEmpty()) {
        ora << QStringLiteral("INTO ") + into.Ora;
        // Oracle's SELECT INTO fails without exactly one row, and handlers rely on it
        pg << QStringLiteral("INTO STRICT ") + into.PG;
    }
    const QString f = from.PG.toUpper(), w = where.Ora.toUpper();
    const bool sequences = f == QLatin1String("USER_OBJECTS") && w.contains(QLatin1String("SEQ_"));
    const bool columns = f == QLatin1String("USER_TAB_COLS");
    if (!from.Ora.isEmpty()) {
        ora << QStringLiteral("FROM ") + from.Ora;
        if (recursive)
            pg << QStringLiteral("FROM vle_h ") + hier.Alias;
        else if (f == QLatin1String("DUAL"))
            ;
        else if (sequences)
            pg << QStringLiteral("FROM pg_statio_all_sequences");
        else if (columns)
            pg << QStringLiteral("FROM information_schema.Columns");
        else
            pg << QStringLiteral("FROM ") + from.PG;
    }
    if (!where.Ora.isEmpty()) {
        ora << QStringLiteral("WHERE ") << QStringLiteral("  ") + where.Ora;
        QString text = where.PG;
        if (!text.isEmpty()) {
            if (sequences) {
                text = ReplaceFirstNoCase(text, QStringLiteral("OBJECT_NAME"), QStringLiteral("upper(relname)")) +
                       QStringLiteral(" AND upper(schemaname) = upper(current_setting('PKG_GLOBALS.FIRMANAME', true))");
            } else if (columns) {
                text = ReplaceFirstNoCase(text, QStringLiteral("TABLE_NAME"), QStringLiteral("upper(Table_Name)"));
                text = ReplaceFirstNoCase(text, QStringLiteral("AND ORDINAL_POSITION IS NOT NULL"), QString());
                if (!text.toUpper().contains(QLatin1String("TMP_")))
                    text += QStringLiteral(" and upper(TABLE_SCHEMA) = upper(current_setting('PKG_GLOBALS.FIRMANAME', true))");
            }
            pg << QStringLiteral("WHERE ") << QStringLiteral("  ") + text;
        }
    }
    if (!hierarchical.isEmpty()) {
        ora << QStringLiteral("  ") + hierarchical;
        if (!recursive)
            pg << QStringLiteral("  ") + NotConverted(QStringLiteral("hierarchical query"), hierarchical);
    }
    if (!group.Ora.isEmpty()) {
        ora << QStringLiteral("GROUP BY ") << QStringLiteral("  ") + group.Ora;
        pg << QStringLiteral("GROUP BY ") << QStringLiteral("  ") + group.PG;
    }
    if (!having.Ora.isEmpty()) {
        ora << QStringLiteral("HAVING ") << QStringLiteral("  ") + having.Ora;
        pg << QStringLiteral("HAVING ") << QStringLiteral("  ") + having.PG;
    }
    const bool siblings = eq(orderNode.Attribute("siblings"), "TRUE");
    if (!order.Ora.isEmpty()) {
        ora << (siblings ? QStringLiteral("ORDER SIBLINGS BY ") : QStringLiteral("ORDER BY ")) << QStringLiteral("  ") + order.Ora;
        if (!recursive || !siblings)
            pg << QStringLiteral("ORDER BY ") << QStringLiteral("  ") + order.PG;
    }
    if (recursive && (siblings || order.Ora.isEmpty()))
        pg << QStringLiteral("ORDER BY ") << QStringLiteral("  ") + hier.Alias + QStringLiteral(".vle_order");   // the tree's own order
    if (recursive) {
        // the rows of the tree, each with its level, its place, its root's values and its paths
        QStringList keys;
        if (siblings)
            for (IXMLNode item = Kid(orderNode, "order_by_item"); !item.IsNull(); item = item.NextSibling()) {
                QString sort = item.Attribute("sort_order");
                if (eq(sort, "none"))
                    sort.clear();
                keys << (HierarchyPart(Kid(item, "sort_key"), THierarchy::Key) + u' ' + sort).trimmed();
            }
        const QString orderKeys = keys.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + keys.join(QStringLiteral(", "));
        const IXMLNode start = Kid(hierarchy, "start_with_clause", "expression"), connect = Kid(hierarchy, "connect_by_clause", "expression");
        const QString startCond = start.IsNull() ? QString() : HierarchyPart(start, THierarchy::Start);
        const QString connectCond = connect.IsNull() ? QStringLiteral("true") : HierarchyPart(connect, THierarchy::Connect);
        const QString &a = hier.Alias;
        QStringList root, next;
        if (!hierSource.isEmpty()) {
            root << a + QStringLiteral(".*");
            next << a + QStringLiteral(".*");
        }
        root << QStringLiteral("1 AS vle_level") << QStringLiteral("ARRAY[row_number() OVER (%1)] AS vle_order").arg(orderKeys);
        next << QStringLiteral("vle_p.vle_level + 1")
             << QStringLiteral("vle_p.vle_order || row_number() OVER (PARTITION BY vle_p.vle_order %1)").arg(orderKeys).replace(QLatin1String(" )"), QLatin1String(")"));
        if (hierTable) {
            // the rows on the way down, so that a cycle in the data ends the branch (NOCYCLE)
            root << QStringLiteral("ARRAY[%1.ctid] AS vle_rows").arg(a);
            next << QStringLiteral("vle_p.vle_rows || %1.ctid").arg(a);
        }
        for (qsizetype i = 0; i < hier.Roots.size(); ++i) {
            root << hier.Roots[i] + QStringLiteral(" AS vle_root%1").arg(i + 1);
            next << QStringLiteral("vle_p.vle_root%1").arg(i + 1);
        }
        for (qsizetype i = 0; i < hier.Paths.size(); ++i) {
            const QString piece = hier.Paths[i].second + QStringLiteral(" || coalesce(vle_text(") + hier.Paths[i].first + QStringLiteral("), '')");
            root << piece + QStringLiteral(" AS vle_path%1").arg(i + 1);
            next << QStringLiteral("vle_p.vle_path%1 || ").arg(i + 1) + piece;
        }
        QStringList with{QStringLiteral("WITH RECURSIVE vle_h AS (")};
        with << QStringLiteral("  SELECT ") + root.join(QStringLiteral(", "));
        if (!hierSource.isEmpty())
            with << QStringLiteral("    FROM ") + hierSource;
        if (!startCond.isEmpty())
            with << QStringLiteral("   WHERE ") + startCond;
        with << QStringLiteral("  UNION ALL") << QStringLiteral("  SELECT ") + next.join(QStringLiteral(", "));
        if (hierSource.isEmpty())
            with << QStringLiteral("    FROM vle_h vle_p WHERE ") + connectCond;
        else
            with << QStringLiteral("    FROM ") + hierSource + QStringLiteral(" JOIN vle_h vle_p ON (") + connectCond + u')' +
                        (hierTable ? QStringLiteral(" AND NOT %1.ctid = ANY(vle_p.vle_rows)").arg(a) : QString());
        with << QStringLiteral(")");
        pg = with + pg;
    }
    if (!limit.isEmpty())
        pg << QStringLiteral("  limit ") + limit;
    // FOR UPDATE stands last, with the wait it asked for
    const IXMLNode forUpdate = Kid(Spec, "for_update_clause");
    if (!forUpdate.IsNull()) {
        QStringList columnsOf, tables;
        bool unqualified = false;
        for (IXMLNode o = Kid(forUpdate, "column_list", "objectName"); !o.IsNull(); o = o.NextSibling()) {
            const QString c = KidText(o, "full_name");
            columnsOf << c;
            const qsizetype dot = c.lastIndexOf(u'.');
            if (dot < 0)
                unqualified = true;
            else if (!tables.contains(c.left(dot), Qt::CaseInsensitive))
                tables << c.left(dot);
        }
        const QString wait = forUpdate.Attribute("type");
        QString o = QStringLiteral(" FOR UPDATE"), p = o;
        if (!columnsOf.isEmpty())
            o += QStringLiteral(" OF ") + columnsOf.join(QStringLiteral(", "));
        if (!tables.isEmpty() && !unqualified)
            p += QStringLiteral(" OF ") + tables.join(QStringLiteral(", "));
        if (!wait.isEmpty()) {
            o += u' ' + wait;
            p += wait.startsWith(QLatin1String("WAIT")) ? u' ' + NotConverted(QStringLiteral("lock wait time"), wait) : u' ' + wait;
        }
        ora << o;
        pg << p;
    }
    if (!bulk.IsNull()) {
        // BULK COLLECT: the rows' columns gathered into the arrays, in the query's order; into one
        // collection of records, the rows themselves
        const IXMLNode targets = Kid(bulk, "expression_list");
        const TCollection *records = CountChildNodesNamed(targets, QStringLiteral("expression")) == 1 ? CollectionOf(nameOf(FirstChild(targets))) : nullptr;
        const QString element = records ? records->PGElement : QString();
        const QString elementKey = records ? records->Element.toUpper().remove(u' ') : QString();
        const bool composite = !element.isEmpty() && (elementKey.endsWith(QLatin1String("%ROWTYPE")) ||
                                                      (FUnit->Types.value(elementKey) == element && !FUnit->Collections.contains(elementKey)));
        if (composite && (bulkColumns.size() > 1 || bulkStar)) {
            QStringList inner = pg;
            pg = QStringList{QStringLiteral("SELECT array_agg(ROW(vle_bulk.*)::%1)").arg(element), QStringLiteral("INTO ") + intoClause.PG,
                             QStringLiteral("FROM (")};
            pg << inner << QStringLiteral(") vle_bulk");
        } else if (bulkStar || bulkColumns.isEmpty()) {
            pg = QStringList{NotConverted(QStringLiteral("BULK COLLECT of *"), ora.join(u' '))};
        } else {
            QStringList aggregates;
            for (const QString &c : bulkColumns)
                aggregates << QStringLiteral("array_agg(vle_bulk.") + c + u')';
            QStringList inner = pg;
            pg = QStringList{QStringLiteral("SELECT ") + aggregates.join(QStringLiteral(", ")), QStringLiteral("INTO ") + intoClause.PG,
                             QStringLiteral("FROM (")};
            pg << inner << QStringLiteral(") vle_bulk");
        }
    }
    if (Q.Paren) {
        ora.prepend(QStringLiteral("("));
        pg.prepend(QStringLiteral("("));
        ora << QStringLiteral(")");
        pg << QStringLiteral(")");
    }
    Q.Ora << ora;
    Q.PG << pg;
}

void TOracleToPostGre::GetBinaryQueryExpression(const IXMLNode &Binary, TQueryContext &Q)
{
    QString op = Binary.Attribute("set_operator");
    if (Binary.Attribute("is_all").toUpper() == QLatin1String("TRUE"))
        op += QStringLiteral(" ALL ");
    const TStringResult b = GetQueryExpression(Kid(Binary, "second_query_expression"));
    Q.Ora << op << b.Ora;
    Q.PG << (op.toUpper() == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : op) << b.PG;
}

TStringResult TOracleToPostGre::GetComparareSimpla(const IXMLNode &aNode)
{
    TStringResult r;
    const IXMLNode c = Kid(aNode, "comparison_expr");
    if (c.IsNull())
        return r;
    const QString op = c.Attribute("type");
    const IXMLNode first = Kid(c, "first_expr"), second = Kid(c, "second_expr");
    const char saved = FDateContext;
    bool constantLookup = false;
    if (!first.IsNull()) {
        FDateContext = ExpressionType(second) == 'D' ? 'D' : 0;
        const TStringResult l = GetInfoDinExpresie(first, false);
        r.Ora += u' ' + l.Ora;
        r.PG += u' ' + l.PG;
        constantLookup = r.PG.toUpper().contains(QLatin1String("SELECT PKG_CATEGCONST_GETVALCONSTANTA.VLE_RESULT"));
    }
    r += u' ' + op;
    if (!second.IsNull()) {
        FDateContext = ExpressionType(first) == 'D' ? 'D' : 0;
        const TStringResult rr = GetInfoDinExpresie(second, false);
        r.Ora += u' ' + rr.Ora;
        if (constantLookup && IsInteger(rr.PG))
            r.PG += QStringLiteral(" '") + rr.PG.trimmed() + u'\'';
        else
            r.PG += u' ' + rr.PG;
    }
    FDateContext = saved;
    // SQL%ROWCOUNT against no row or some rows is what FOUND says after a data change
    QString t = r.Ora.toUpper();
    t.remove(u' ');
    if (t.startsWith(QLatin1String("SQL%ROWCOUNT"))) {
        const QString rest = t.mid(12);
        if (rest == QLatin1String("=0"))
            r.PG = QStringLiteral("NOT FOUND");
        else if (rest == QLatin1String(">0") || rest == QLatin1String("<>0") || rest == QLatin1String("!=0") || rest == QLatin1String(">=1"))
            r.PG = QStringLiteral("FOUND");
    }
    return r;
}

TStringResult TOracleToPostGre::GetExpresieIntreparanteze(const IXMLNode &aNode, bool isUpdateSet)
{
    const IXMLNode p = Kid(aNode, "parenthesis_expr");
    if (p.IsNull())
        return {};
    TStringResult r{QStringLiteral("( "), QStringLiteral("( ")};
    const IXMLNode first = Kid(p, "first_expr");
    if (!first.IsNull()) {
        const TStringResult e = GetInfoDinExpresie(first, isUpdateSet);
        r.Ora += u' ' + e.Ora;
        r.PG += u' ' + e.PG;
    }
    r += QStringLiteral(") ");
    return r;
}

// ---- hierarchical queries ------------------------------------------------------------------------------

// An expression of the hierarchical query in hand, converted for a part of its recursive WITH: the
// START WITH condition, the CONNECT BY condition, or a key or value of a row of the tree. There the
// source's columns name the source, and PRIOR's the parent row in the WITH (vle_p).
QString TOracleToPostGre::HierarchyPart(const IXMLNode &Expr, int Part)
{
    const int outer = std::exchange(FHier->Part, decltype(FHier->Part)(Part));
    struct TRestore {
        THierarchy &H;
        int Part;
        ~TRestore() { H.Part = decltype(H.Part)(Part); }
    } restore{*FHier, outer};
    return GetExpresie(Expr).PG;
}

// LEVEL and the source's columns as the part of the recursive query in hand reads them; "" for a name
// that stays as it is.
QString TOracleToPostGre::HierarchyColumn(const QString &Name, const QString &ObjType)
{
    const QString upper = Name.toUpper();
    if (upper == QLatin1String("LEVEL")) {
        switch (FHier->Part) {
        case THierarchy::Outer:
            return FHier->Alias + QStringLiteral(".vle_level");
        case THierarchy::Start:
            return QStringLiteral("1");
        default:
            return QStringLiteral("(vle_p.vle_level + 1)");   // the level of the row the parent connects to
        }
    }
    if (upper == QLatin1String("CONNECT_BY_ISLEAF") || upper == QLatin1String("CONNECT_BY_ISCYCLE"))
        return QStringLiteral("NULL ") + NotConverted(QStringLiteral("pseudo-column"), Name);
    if (FHier->Part == THierarchy::Outer || ObjType != QLatin1String("column") || MapBuiltinName(Name) != Name)
        return {};
    const QString column = Name.mid(Name.lastIndexOf(u'.') + 1);
    if (FHier->Prior)
        return QStringLiteral("vle_p.") + column;
    return Name.contains(u'.') ? QString() : FHier->Alias + u'.' + Name;
}

// CONNECT_BY_ROOT x: a column of the tree's rows that every row takes from its root.
QString TOracleToPostGre::HierarchyRoot(const IXMLNode &Operand)
{
    FHier->Roots << HierarchyPart(Operand, THierarchy::Key);
    return FHier->Alias + QStringLiteral(".vle_root%1").arg(FHier->Roots.size());
}

// SYS_CONNECT_BY_PATH(x, separator): a column of the tree's rows that every row takes from its parent
// and adds its own value to.
QString TOracleToPostGre::HierarchyPath(const IXMLNode &Call)
{
    const IXMLNode value = Kid(Call, "generic_function", "functionArgs", "expression");
    const IXMLNode separator = value.NextSibling();
    FHier->Paths.append({HierarchyPart(value, THierarchy::Key), separator.IsNull() ? QStringLiteral("'/'") : GetExpresie(separator).PG});
    return FHier->Alias + QStringLiteral(".vle_path%1").arg(FHier->Paths.size());
}
