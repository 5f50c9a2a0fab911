// The converter's queries: SELECT with its clauses, set operations, WITH lists, joins, the simple
// comparison and the parenthesised expression.
#include "oratopg/OraToPGOracleNames.h"
#include "oratopg/OraToPGTools_p.h"

#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSet>
#include <QStringBuilder>
#include <QVarLengthArray>

#include <algorithm>
#include <tuple>
#include <utility>

using namespace oratopg;

namespace {

bool isSubquery(const IXMLNode &n) { return n.NameIs("subquery_expr") || n.NameIs("query_table_reference") || n.NameIs("exists_expr"); }

// A name that reads ROWNUM is found; no other name holds it. What else is looked into is the caller's.
TLook rownumName(const IXMLNode &n, bool IntoSubqueries)
{
    if (n.NameIs("full_name"))
        return n.Text().compare(QLatin1String("ROWNUM"), Qt::CaseInsensitive) == 0 ? TLook::Found : TLook::Skip;
    return !IntoSubqueries && isSubquery(n) ? TLook::Skip : TLook::Into;
}

// ROWNUM read by the query itself, not by a subquery in it.
bool readsRownum(const IXMLNode &Node)
{
    return anyBelow(Node, [](const IXMLNode &n) { return rownumName(n, false); });
}

// Oracle's outer-join sign on a column of the condition itself, not of a subquery in it.
bool hasOuterJoinSign(const IXMLNode &Node)
{
    return anyBelow(Node, [](const IXMLNode &n) {
        if (n.NameIs("objectName"))
            return n.AttributeIs("outer_join", "TRUE") ? TLook::Found : TLook::Skip;
        return isSubquery(n) ? TLook::Skip : TLook::Into;
    });
}

// The name a source of FROM is read by: its alias, or its table's; "" for a join or a query without
// an alias.
QString sourceName(const IXMLNode &Ref)
{
    if (Ref.AttributeIs("type", "subquery"))
        return KidText(Kid(Kid(Ref, "query_table_reference"), "alias_clause", "object_name"), "full_name");
    if (!Ref.AttributeIs("type", "objectname"))
        return {};
    const IXMLNode named = Kid(Ref, "named_table_reference");
    const QString alias = KidText(Kid(named, "alias_clause", "object_name"), "full_name");
    if (!alias.isEmpty())
        return alias;
    const QString table = KidText(named, "table_name", "full_name").section(u'@', 0, 0);
    return table.mid(table.lastIndexOf(u'.') + 1);
}

bool mentionsRownum(const IXMLNode &Node)
{
    return anyBelow(Node, [](const IXMLNode &n) { return rownumName(n, true); });
}

// Oracle's aggregate functions: a query that calls one without OVER gives a row per group.
bool isAggregateName(const QString &Name)
{
    static const QSet<QString> aggregates = {
        QStringLiteral("COUNT"),       QStringLiteral("SUM"),         QStringLiteral("MAX"),           QStringLiteral("MIN"),
        QStringLiteral("AVG"),         QStringLiteral("LISTAGG"),     QStringLiteral("STDDEV"),        QStringLiteral("STDDEV_POP"),
        QStringLiteral("STDDEV_SAMP"), QStringLiteral("VARIANCE"),    QStringLiteral("VAR_POP"),       QStringLiteral("VAR_SAMP"),
        QStringLiteral("MEDIAN"),      QStringLiteral("CORR"),        QStringLiteral("COVAR_POP"),     QStringLiteral("COVAR_SAMP"),
        QStringLiteral("COLLECT"),     QStringLiteral("PERCENTILE_CONT"), QStringLiteral("PERCENTILE_DISC"), QStringLiteral("GROUPING"),
        QStringLiteral("GROUPING_ID"), QStringLiteral("XMLAGG"),      QStringLiteral("RANK"),          QStringLiteral("DENSE_RANK"),
        QStringLiteral("PERCENT_RANK"), QStringLiteral("CUME_DIST")};
    return aggregates.contains(Name.toUpper());
}

// An aggregate or an analytic function of the query itself (not of a subquery in it), which a LIMIT
// would come after.
bool hasAggregate(const IXMLNode &Node)
{
    return anyBelow(Node, [](const IXMLNode &n) {
        if (n.NameIs("analytic_clause"))
            return TLook::Found;
        if (n.NameIs("functionName"))
            return isAggregateName(KidText(n, "full_name")) ? TLook::Found : TLook::Skip;
        return isSubquery(n) ? TLook::Skip : TLook::Into;
    });
}

// An aggregate of the query itself, not over a window (nor of a subquery in it): the query's rows are
// its groups.
bool aggregates(const IXMLNode &Node)
{
    return anyBelow(Node, [](const IXMLNode &n) {
        if (n.NameIs("functionCall") && Kid(n, "analytic_clause").IsNull() && isAggregateName(KidText(n, "functionName", "full_name")))
            return TLook::Found;
        return isSubquery(n) ? TLook::Skip : TLook::Into;
    });
}

// The conjuncts of an AND chain, in their order: the condition itself when it is no AND. Keep is
// taken as one conjunct whatever it is.
QList<IXMLNode> conjuncts(const IXMLNode &Condition, const IXMLNode &Keep = {})
{
    QList<IXMLNode> found, open{Condition};
    while (!open.isEmpty()) {
        const IXMLNode n = open.takeLast();
        if (n != Keep && n.AttributeIs("expr_type", "logical_and_t")) {
            const IXMLNode b = Kid(n, "binary_expr");
            open << Kid(b, "second_expr") << Kid(b, "first_expr");
        } else {
            found << n;
        }
    }
    return found;
}

// PRIOR's operations in a condition, not in a subquery of it, in their order.
QList<IXMLNode> priorsIn(const IXMLNode &Condition)
{
    QList<IXMLNode> found;
    anyBelow(Condition, [&found](const IXMLNode &n) {
        if (n.AttributeIs("expr_type", "unary_prior_t")) {
            found << n;
            return TLook::Skip;
        }
        return isSubquery(n) ? TLook::Skip : TLook::Into;
    });
    return found;
}

// Whether a walk by this CONNECT BY can tell a loop: a row is its own ancestor when its values of
// PRIOR's operands are an ancestor's; without PRIOR, or where an operand of PRIOR is new at every
// row (PRIOR SYS_GUID(), PRIOR DBMS_RANDOM.VALUE: Oracle's idiom for rows made from each row), no
// row is.
bool tellsLoops(const IXMLNode &Connect)
{
    const QList<IXMLNode> priors = priorsIn(Connect);
    return !priors.isEmpty() && std::none_of(priors.begin(), priors.end(), [](const IXMLNode &p) {
        return anyBelow(p, [](const IXMLNode &n) {
            if (!n.NameIs("functionName") && !n.NameIs("objectName"))
                return TLook::Into;
            const QString f = KidText(n, "full_name").toUpper();
            return f == QLatin1String("SYS_GUID") || f.startsWith(QLatin1String("DBMS_RANDOM.")) ? TLook::Found : TLook::Skip;
        });
    });
}

// The conjuncts of a CONNECT BY condition, through the parentheses around an AND chain or a part of one.
QList<IXMLNode> connectConjuncts(const IXMLNode &Condition)
{
    QList<IXMLNode> found;
    for (IXMLNode c : conjuncts(Condition)) {
        const IXMLNode inner = Kid(c, "parenthesis_expr", "first_expr");
        if (c.AttributeIs("expr_type", "parenthesis_t") && !inner.IsNull())
            found << connectConjuncts(inner);
        else
            found << c;
    }
    return found;
}

// Whether a condition of a hierarchical query reads what only the tree gives a row (LEVEL, its root's,
// its path, whether it is a leaf), not in a subquery of it.
bool readsTree(const IXMLNode &Condition)
{
    return anyBelow(Condition, [](const IXMLNode &n) {
        if (n.AttributeIs("expr_type", "unary_connect_by_root_t"))
            return TLook::Found;
        if (n.NameIs("objectName") || n.NameIs("functionName")) {
            const QString name = KidText(n, "full_name").toUpper();
            return name == QLatin1String("LEVEL") || name.startsWith(QLatin1String("CONNECT_BY_")) || name == QLatin1String("SYS_CONNECT_BY_PATH")
                       ? TLook::Found
                       : TLook::Skip;
        }
        return isSubquery(n) ? TLook::Skip : TLook::Into;
    });
}

bool inParentheses(const IXMLNode &Query) { return Query.Attribute("is_parenthesis").toUpper() == QLatin1String("TRUE"); }

// A WITH list inside the parentheses of its query ("(WITH w AS (...) SELECT ...)": an inline view, a
// subquery): the tree gives the parentheses to the query after the list, which would leave the list
// where PostgreSQL takes none (after FROM, EXISTS, IN); the list and its query stand in parentheses
// of their own.
TStringResult withInside(const TStringResult &With, const TStringResult &Query)
{
    TStringResult r{u'(' + CRLF, u'(' + CRLF};
    r += With;
    r += Query;
    r += CRLF + u')';
    return r;
}

}  // namespace

TStringResult TOracleToPostGre::AnalizaSelect(const IXMLNode &aNode)
{
    const IXMLNode cte = Kid(aNode, "cte_list"), q = Kid(aNode, "query_expression");
    TStringResult with = cte.IsNull() ? TStringResult() : GetWithExpression(cte);
    const TStringResult query = q.IsNull() ? TStringResult() : GetQueryExpression(q);
    if (!cte.IsNull() && inParentheses(q))
        return withInside(with, query);
    with += query;
    return with;
}

// A chain of set operations (a UNION b MINUS c ...) is a tree as deep as it is long: its first
// operands are followed in a loop, and the queries written from the innermost out, in the order
// the text has them.
TStringResult TOracleToPostGre::GetQueryExpression(const IXMLNode &QueryExpr)
{
    const TNested sql(FSqlDepth);   // what converts in it converts as Oracle's SQL does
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
    // Each link stands around the text of the links inside it: what goes before that text (its
    // opening parenthesis, its WITH list, which only a query in parentheses has of its own) and what
    // goes after it (its operator, its second query, its closing parenthesis). The befores are joined
    // outermost first and the afters innermost first, once: a link that copied the text inside it
    // would copy a chain's text once per link.
    TStringResult before, inner, after;
    if (!whole)
        links.removeLast();
    for (qsizetype i = 0; i < links.size(); ++i) {
        if (inParentheses(links[i]))
            before += QStringLiteral("(") + CRLF;
        before += withs[i];
    }
    const TStringResult &innerWith = withs[links.size()];
    if (whole) {
        // the innermost: a query of its own
        TQueryContext q;
        q.Paren = inParentheses(n) && innerWith.Ora.isEmpty();
        if (const IXMLNode spec = Kid(n, "query_specification"); !spec.IsNull())
            GetQuerySpecification(spec, q);
        inner = {q.Ora.join(CRLF), q.PG.join(CRLF)};
    }
    if (!innerWith.Ora.isEmpty() && inParentheses(n))
        inner = withInside(innerWith, inner);
    else
        before += innerWith;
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

void TOracleToPostGre::GetTableSource(const IXMLNode &Ref, TStringResult &From)
{
    const QString type = Ref.Attribute("type");
    if (eq(type, "objectname")) {
        const IXMLNode named = Kid(Ref, "named_table_reference");
        if (!named.IsNull()) {
            QString alias;
            From += GetTableNameAndAlias(named, alias);
        }
    } else if (eq(type, "join")) {
        GetJoinedTable(Ref, From);
    } else if (eq(type, "subquery")) {
        From += GetSubquerySource(Ref);
    } else if (const QString text = KidText(Ref, "unknown_expr"); !text.isEmpty()) {
        From.Ora += text;
        From.PG += text + u' ' + NotConverted(QStringLiteral("table source"), text, 'Q');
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
        if (Ref.AttributeIs("type", "objectname")) {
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

TStringResult TOracleToPostGre::GetResultColumn(const IXMLNode &Column, const IXMLNode &Into)
{
    TStringResult r;
    const IXMLNode e = Kid(Column, "expression");
    if (!e.IsNull()) {
        r = GetInfoDinExpresie(e, false);
        if (!Into.IsNull()) {
            // PL/SQL gives the value to its target: the conversion is PL/SQL's, not the statement's
            const QScopedValueRollback<int> plsql(FSqlDepth, 0);
            r.PG = GivenValue(TargetType(Into), Into, e, r.PG);
        }
    } else if (const IXMLNode c = Kid(Column, "condition"); !c.IsNull()) {
        r = GetExpresie(c);
    }
    const IXMLNode aliasNode = Kid(Column, "alias_clause");
    if (aliasNode.IsNull()) {
        // ROWNUM and ROWID read as columns keep their names
        if (nameOf(e).compare(QLatin1String("ROWNUM"), Qt::CaseInsensitive) == 0 && r.PG != r.Ora)
            r.PG += QStringLiteral(" AS ROWNUM");
        else if (r.PG.endsWith(QLatin1String("ctid")) && nameOf(e).endsWith(QLatin1String("ROWID"), Qt::CaseInsensitive))
            r.PG += QStringLiteral(" AS ROWID");
        // so does a name that a column of the statement's tables may take (a cursor's record and a FETCH
        // read the column by it)
        else if (const QString name = nameOf(e); !name.isEmpty() && r.PG.startsWith(QLatin1String("vle_column_or(")))
            r.PG += QStringLiteral(" AS ") + QuotedName(name.section(u'.', -1));
        return r;
    }
    const TStringResult a = GetAliasClause(aliasNode);
    r.Ora += a.Ora;
    QString alias = a.PG.trimmed();
    if (alias.startsWith(QLatin1String("AS "), Qt::CaseInsensitive))
        alias = alias.mid(3);
    // a quoted alias keeps its quotes and its letters as written
    if (!alias.startsWith(u'"'))
        alias = alias.toUpper();
    // always with AS: a bare label may not be any word PostgreSQL reserves
    r.PG += QStringLiteral(" AS ") + alias;
    return r;
}

namespace {

// The LIMIT of ROWNUM < N (Below) or ROWNUM <= N: the rows numbered below N, or up to it. None for a
// negative or NULL N, all for an N past any count; a number written as such is counted here whatever
// its size, any other N when the query runs.
QString rowsBelow(const QString &N, bool Below)
{
    static const QRegularExpression number(QStringLiteral("^([-+]?)\\s*(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(N.trimmed());
    if (!m.hasMatch() || m.capturedLength(2) + m.capturedLength(3) == 0)
        return QStringLiteral("LEAST(GREATEST(coalesce(%1((%2)::numeric)%3, 0), 0), 9223372036854775807)::bigint")
            .arg(Below ? QStringLiteral("ceil") : QStringLiteral("floor"), N, Below ? QStringLiteral(" - 1") : QString());
    QString whole = m.captured(2);
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    const bool fraction = m.captured(3).count(u'0') < m.capturedLength(3);
    if (m.captured(1) == QLatin1String("-") && (!whole.isEmpty() || fraction))
        return QStringLiteral("0");
    if (whole.size() > 18)
        return QStringLiteral("ALL");
    const qint64 w = whole.toLongLong();   // 0 for none
    return QString::number(Below && !fraction ? std::max<qint64>(w - 1, 0) : w);
}

}  // namespace

// Whether Expr reads a column of the query it stands in (not of a subquery in it): a name that is
// no variable, parameter or record of the routine, no package variable, no routine and no name
// Oracle gives a value of its own.
bool TOracleToPostGre::ReadsQueryColumns(const IXMLNode &Expr)
{
    static const QSet<QString> builtIn = {QStringLiteral("SYSDATE"),      QStringLiteral("SYSTIMESTAMP"),      QStringLiteral("USER"),
                                          QStringLiteral("UID"),          QStringLiteral("CURRENT_DATE"),      QStringLiteral("CURRENT_TIMESTAMP"),
                                          QStringLiteral("LOCALTIMESTAMP"), QStringLiteral("SESSIONTIMEZONE"), QStringLiteral("DBTIMEZONE")};
    return anyBelow(Expr, [this](const IXMLNode &n) {
        if (isSubquery(n))
            return TLook::Skip;
        if (!n.NameIs("objectName"))
            return TLook::Into;
        const QString name = KidText(n, "full_name");
        const QString head = ToUpper(name.section(u'.', 0, 0));
        QString type, package;
        TStringResult routine{name, {}};
        int params = 0;
        QString kind;
        if (n.AttributeIs("object_type", "variable") || n.AttributeIs("object_type", "parameter") || !LocalType(head).isEmpty() ||
            FEnclosing.contains(head) || builtIn.contains(ToUpper(name)) || ResolveVariableType(name, type, package) ||
            ResolveFunctionName(routine, params, kind))
            return TLook::Skip;
        return TLook::Found;
    });
}

// The conjunct of an AND chain that limits the rows by ROWNUM: ROWNUM < n, ROWNUM <= n or
// ROWNUM = 1. Its LIMIT text, or "" when the condition has none.
QString TOracleToPostGre::RownumLimit(const IXMLNode &Condition, IXMLNode &Conjunct)
{
    for (const IXMLNode &Part : conjuncts(Condition)) {
        if (!Part.AttributeIs("expr_type", "simple_comparison_t"))
            continue;
        const IXMLNode c = Kid(Part, "comparison_expr");
        if (nameOf(Kid(c, "first_expr")).toUpper() != QLatin1String("ROWNUM"))
            continue;
        const IXMLNode second = Kid(c, "second_expr");
        // a bound that reads the query's own columns is compared row by row: no LIMIT stands for it
        if (mentionsRownum(second) || ReadsQueryColumns(second))
            continue;
        const QString op = c.Attribute("type");
        QString n = GetInfoDinExpresie(second, false).PG;
        if (!IsInteger(n) && ExpressionType(second) != 'N')
            n = TextAsNumber(n);   // a count held as text is the number it holds
        QString limit;
        if (op == QLatin1String("<=") || op == QLatin1String("<"))
            limit = rowsBelow(n, op == QLatin1String("<"));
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
        // the conjunct LIMIT stands for is only rebuilt in Oracle's text
        const TRownum rownum = std::exchange(FRownum, Part == Skip ? TRownum::Limit : FRownum);
        const TStringResult p = GetExpresie(Part);
        FRownum = rownum;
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

// One SELECT: its parts converted in the order the text has them, each by the helper named after it,
// into the query's context; then its lines.
void TOracleToPostGre::GetQuerySpecification(const IXMLNode &Spec, TQueryContext &Q)
{
    Q.Spec = Spec;
    QueryHierarchySource(Spec, Q);
    // what a hierarchy or a ROWNUM plan sets holds for this query only, not for the one around it
    struct TLeave {
        TOracleToPostGre &C;
        bool Marked;
        THierarchy *Outer;
        TRownum Rownum;
        bool OuterJoinOn;
        QString OuterJoinMark;
        ~TLeave()
        {
            if (Marked)
                --C.FHierarchical;
            C.FHier = Outer;
            C.FRownum = Rownum;
            C.FOuterJoinOn = OuterJoinOn;
            C.FOuterJoinMark = OuterJoinMark;
        }
    } leave{*this,
            !Kid(Spec, "hierarchial_clause").IsNull() && !Q.Recursive,
            std::exchange(FHier, Q.Recursive ? &Q.Hier : nullptr),
            FRownum,
            std::exchange(FOuterJoinOn, false),
            std::exchange(FOuterJoinMark, QString())};
    if (leave.Marked)
        ++FHierarchical;
    if (Q.Recursive)
        HierarchyWalkPlan(Q);

    QueryRownumPlan(Spec, Q);
    FRownum = Q.Rownum;
    QuerySelectList(Spec, Q);
    FRownum = TRownum::Marked;
    QueryInto(Spec, Q);
    QueryFromAndWhere(Spec, Q);
    FRownum = Q.Rownum;
    if (const IXMLNode order = Kid(Spec, "order_by_clause"); !order.IsNull())
        Q.Order = GetOrderByList(order);
    if (const IXMLNode limit = Kid(Spec, "row_limiting_clause"); !limit.IsNull())
        Q.RowLimit = RowLimiting(limit, Kid(Spec, "order_by_clause"));
    if (const IXMLNode group = Kid(Spec, "group_by_clause"); !group.IsNull())
        Q.Group = QueryGroupBy(group);
    if (const IXMLNode having = Kid(Spec, "having_clause"); !having.IsNull())
        Q.Having = GetInfoDinExpresie(having, false);
    FRownum = TRownum::Marked;
    if (const IXMLNode hierarchy = Kid(Spec, "hierarchial_clause"); !hierarchy.IsNull()) {
        // PostgreSQL has no clause for it: the Oracle text, and the WITH list written below
        if (const IXMLNode start = Kid(hierarchy, "start_with_clause", "expression"); !start.IsNull())
            Q.Hierarchical = QStringLiteral("START WITH ") + GetExpresie(start).Ora;
        if (const IXMLNode connect = Kid(hierarchy, "connect_by_clause", "expression"); !connect.IsNull()) {
            // the Oracle text only: a ROWNUM the walk bounds its rows by is converted, one no walk
            // can is marked where the walk is written
            const bool sorting = std::exchange(Q.Hier.Sorting, true);
            Q.Hierarchical += CRLF + QStringLiteral(" CONNECT BY ") + GetExpresie(connect).Ora;
            Q.Hier.Sorting = sorting;
        }
    }
    Q.Distinct = Kid(Spec, "distinct_clause").IsNull() ? QString() : QStringLiteral(" DISTINCT ");
    WriteQueryLines(Spec, Q);
}

// A hierarchy over one table, view, query or DUAL is written as a WITH list (the runtime's walk, or a
// recursive WITH), which the query reads as its source; over anything else it stays marked.
void TOracleToPostGre::QueryHierarchySource(const IXMLNode &Spec, TQueryContext &Q)
{
    const IXMLNode source = Kid(Spec, "from_clause", "table_reference");
    const bool hierarchical = !Kid(Spec, "hierarchial_clause").IsNull();
    Q.Recursive = hierarchical && !source.IsNull() && source.NextSibling().IsNull() &&
                  (source.AttributeIs("type", "objectname") || source.AttributeIs("type", "subquery"));
    if (!Q.Recursive) {
        if (hierarchical && !source.IsNull())
            QueryHierarchyJoin(Spec, Q);
        return;
    }
    THierarchy &h = Q.Hier;
    if (source.AttributeIs("type", "objectname")) {
        const IXMLNode named = Kid(source, "named_table_reference");
        const QString table = KidText(named, "table_name", "full_name");
        const bool dual = IsDual(table);
        h.Alias = KidText(Kid(named, "alias_clause", "object_name"), "full_name");
        if (h.Alias.isEmpty())
            h.Alias = dual ? QStringLiteral("vle_dual") : table.mid(table.lastIndexOf(u'.') + 1);
        if (!dual) {
            h.RowType = table;
            Q.HierSource = table + u' ' + h.Alias;
            Q.HierTable = h.Table = true;
        }
    } else {
        const IXMLNode q = Kid(source, "query_table_reference");
        h.Alias = KidText(Kid(q, "alias_clause", "object_name"), "full_name");
        if (h.Alias.isEmpty())
            h.Alias = NextAlias();
        Q.HierSource = u'(' + AnalizaSelect(q).PG + QStringLiteral(") ") + h.Alias;
    }
}

// A hierarchy over a join of tables and views (in FROM, or by conditions of WHERE): Oracle joins them
// first, walks the join's rows, then keeps the tree's rows the rest of WHERE lets through. A condition
// of WHERE joins when it names columns of two of the tables; one whose tables the converter cannot
// tell (columns named without their tables beside others), an outer-join sign, a query or a remote
// table among the sources leave the hierarchy marked.
void TOracleToPostGre::QueryHierarchyJoin(const IXMLNode &Spec, TQueryContext &Q)
{
    THierarchy &h = Q.Hier;
    const IXMLNode condition = Kid(Spec, "where_clause", "condition");
    if (hasOuterJoinSign(condition)) {
        Q.HierMark = QStringLiteral(" over a join by an outer-join sign");
        return;
    }
    // the tables, in the order they are written
    QList<IXMLNode> open;
    for (IXMLNode t = Kid(Spec, "from_clause", "table_reference"); !t.IsNull(); t = t.NextSibling())
        open.prepend(t);
    QStringList tables, aliases, rows;
    while (!open.isEmpty()) {
        const IXMLNode t = open.takeLast();
        if (t.AttributeIs("type", "objectname")) {
            const IXMLNode named = Kid(t, "named_table_reference");
            const QString table = KidText(named, "table_name", "full_name");
            if (IsDual(table) || table.contains(u'@')) {
                Q.HierMark = QStringLiteral(" over a join of DUAL or a remote table");
                return;
            }
            const QString pg = QuotedName(OracleOwnName(table));
            const IXMLNode alias = Kid(named, "alias_clause");
            aliases << (alias.IsNull() ? pg.section(u'.', -1) : GetAliasClause(alias).PG.trimmed());
            tables << ToUpper(sourceName(t));
            rows << QStringLiteral("ROW(%1.*)::%2 AS vle_t%3").arg(aliases.last(), pg).arg(rows.size() + 1);
        } else if (const IXMLNode j = Kid(t, "joined_table"); !j.IsNull() && !t.AttributeIs("type", "subquery")) {
            open << Kid(j, "second_table_reference") << Kid(j, "first_table_reference");
        } else {
            Q.HierMark = QStringLiteral(" over a join of a query");
            return;
        }
    }
    QList<IXMLNode> joins;
    for (const IXMLNode &c : conjuncts(condition)) {
        QSet<qsizetype> named;
        int bare = 0;
        anyBelow(c, [&](const IXMLNode &n) {
            if (!n.NameIs("objectName"))
                return isSubquery(n) ? TLook::Skip : TLook::Into;
            const QString name = KidText(n, "full_name");
            const qsizetype dot = name.lastIndexOf(u'.');
            QString type, package;
            if (dot >= 0) {
                if (const qsizetype k = tables.indexOf(ToUpper(name.left(dot).section(u'.', -1))); k >= 0)
                    named << k;
            } else if (const QString u = ToUpper(name); n.AttributeIs("object_type", "column") && u != QLatin1String("ROWNUM") &&
                       u != QLatin1String("LEVEL") && !u.startsWith(QLatin1String("CONNECT_BY_")) && MapBuiltinName(name) == name && !OracleName(u) &&
                       LocalType(name).isEmpty() && !ResolveVariableType(name, type, package)) {
                ++bare;
            }
            return TLook::Skip;
        });
        if (named.size() >= 2) {
            joins << c;
        } else if (bare > 0 && named.size() + bare >= 2) {
            Q.HierMark = QStringLiteral(" over a join whose WHERE names columns without their tables");
            return;
        }
    }
    Q.Recursive = true;
    h.Alias = QStringLiteral("vle_j");
    h.Tables = tables;
    h.Aliases = aliases;
    Q.HierRows = rows;
    Q.HierJoins = joins;
}

// The join's rows, which the walk reads: each table's row and the columns the walk's parts read.
QString TOracleToPostGre::HierarchyJoinSource(const TQueryContext &Q) const
{
    QStringList columns = Q.HierRows;
    for (qsizetype k = 0; k < Q.Hier.Columns.size(); ++k)
        columns << QStringLiteral("%1 AS vle_c%2").arg(Q.Hier.Columns[k]).arg(k + 1);
    return QStringLiteral("(SELECT %1 FROM %2) %3").arg(columns.join(QStringLiteral(", ")), Q.HierJoin, Q.Hier.Alias);
}

void TOracleToPostGre::QuerySelectList(const IXMLNode &Spec, TQueryContext &Q)
{
    const bool bulk = !Kid(Spec, "into_clause").IsNull();
    // SELECT INTO: each column with its target, when they pair (no * among the columns) and the query
    // is no set operation's, whose other queries' values the targets take as well
    QList<IXMLNode> targets;
    if (!Spec.ParentNode().NameIs("first_query_expression"))
        for (IXMLNode e = Kid(Spec, "into_list", "expression"); !e.IsNull(); e = e.NextSibling())
            targets << e;
    qsizetype columns = 0;
    bool star = false;
    for (IXMLNode c = Kid(Spec, "select_list", "result_column"); !c.IsNull(); c = c.NextSibling(), ++columns)
        star = star || Kid(c, "expression").IsNull() || nameOf(Kid(c, "expression")).endsWith(u'*');
    if (star || columns != targets.size())
        targets.clear();
    bool firstColumn = true;
    int k = 0;
    for (IXMLNode c = Kid(Spec, "select_list", "result_column"); !c.IsNull(); c = c.NextSibling(), ++k) {
        TStringResult col;
        if (!bulk) {
            col = GetResultColumn(c, targets.value(k));
        } else {
            // each column collected into an array under a name of its own
            const IXMLNode e = Kid(c, "expression");
            col = e.IsNull() ? GetResultColumn(c) : GetInfoDinExpresie(e, false);
            col.Ora += GetAliasClause(Kid(c, "alias_clause")).Ora;
            const bool star = col.PG.trimmed() == QLatin1String("*") || col.PG.endsWith(QLatin1String(".*"));
            Q.BulkStar = Q.BulkStar || star;
            if (!star) {
                Q.BulkColumns << QStringLiteral("c%1").arg(Q.BulkColumns.size() + 1);
                col.PG += QStringLiteral(" AS ") + Q.BulkColumns.last();
            }
        }
        if (col.Ora.isEmpty())
            continue;
        if (!firstColumn)
            Q.List += QStringLiteral(", ");
        firstColumn = false;
        Q.List += col;
    }
}

// INTO the variables of a SELECT INTO, or BULK COLLECT INTO the collections.
void TOracleToPostGre::QueryInto(const IXMLNode &Spec, TQueryContext &Q)
{
    bool firstInto = true;
    QList<IXMLNode> targets;
    for (IXMLNode e = Kid(Spec, "into_list", "expression"); !e.IsNull(); e = e.NextSibling()) {
        targets << e;
        if (nameOf(e).isEmpty() && !e.AttributeIs("expr_type", "function_t") && !e.AttributeIs("expr_type", "field_selection_t"))
            continue;   // what no variable can be
        if (!firstInto)
            Q.Into += QStringLiteral(", ");
        firstInto = false;
        Q.Into += IntoTarget(e);
    }
    const IXMLNode bulk = Kid(Spec, "into_clause");
    if (bulk.IsNull()) {
        if (!targets.isEmpty())
            SelectIntoWidth(Spec, IntoWidth(targets), QStringLiteral("SELECT ") + Q.List.Ora + QStringLiteral(" INTO ") + Q.Into.Ora, Q.Into);
        return;
    }
    Q.BulkTargets = Kid(bulk, "expression_list");
    const int n = CountChildNodesNamed(Q.BulkTargets, QStringLiteral("expression"));
    int written = 0;
    for (IXMLNode e = FirstChild(Q.BulkTargets); !e.IsNull(); e = e.NextSibling()) {
        Q.IntoClause += GetInfoDinExpresie(e, false);
        if (++written < n)
            Q.IntoClause += QStringLiteral(", ");
    }
    SelectIntoWidth(Spec, BulkIntoWidth(Q.BulkTargets), QStringLiteral("SELECT ") + Q.List.Ora + QStringLiteral(" BULK COLLECT INTO ") + Q.IntoClause.Ora,
                    Q.IntoClause);
}

// ROWNUM: a conjunct of WHERE that limits the rows becomes LIMIT, and ROWNUM read in the select list
// or ORDER BY numbers the rows as they come, before they are sorted. Rows are numbered and limited
// before they are grouped, made distinct or given to analytic functions, and a LIMIT comes after
// those: such a query reads its one source through a query that numbers and limits its rows.
void TOracleToPostGre::QueryRownumPlan(const IXMLNode &Spec, TQueryContext &Q)
{
    const IXMLNode condition = Kid(Spec, "where_clause", "condition");
    const bool hierarchical = !Kid(Spec, "hierarchial_clause").IsNull();
    if (!condition.IsNull())
        Q.Limit = RownumLimit(condition, Q.RownumConjunct);
    const bool read = readsRownum(Kid(Spec, "select_list")) || readsRownum(Kid(Spec, "order_by_clause")) || readsRownum(Kid(Spec, "having_clause"));
    // OFFSET and FETCH FIRST count the rows after ROWNUM's limit and the sort, as a LIMIT of its own
    const bool grouped = !Kid(Spec, "group_by_clause").IsNull() || !Kid(Spec, "distinct_clause").IsNull() ||
                         hasAggregate(Kid(Spec, "select_list")) || !Kid(Spec, "row_limiting_clause").IsNull();
    if (hierarchical && !grouped) {   // a tree's rows are numbered in the tree's order, which only its query knows
        Q.Rownum = read && Q.Recursive ? TRownum::Tree : TRownum::Marked;
        return;
    }
    if (!grouped) {
        Q.Rownum = read ? TRownum::Window : TRownum::Marked;
        return;
    }
    if (Q.Limit.isEmpty() && !read)
        return;
    const IXMLNode source = Kid(Spec, "from_clause", "table_reference");
    const bool single = !source.IsNull() && source.NextSibling().IsNull() &&
                        (source.AttributeIs("type", "objectname") || source.AttributeIs("type", "subquery"));
    if (!single || hierarchical || hasOuterJoinSign(condition)) {
        // several sources: nothing to number their rows in; ROWNUM stays marked
        Q.Limit.clear();
        Q.RownumConjunct = IXMLNode();
        return;
    }
    Q.Numbered = true;
    Q.NumberedRead = read;
    Q.Rownum = read ? TRownum::Column : TRownum::Marked;
}

// FROM and WHERE: the sources as written, joined as the outer-join signs of WHERE say; the conjunct
// of ROWNUM left to the LIMIT.
void TOracleToPostGre::QueryFromAndWhere(const IXMLNode &Spec, TQueryContext &Q)
{
    const bool joined = Q.Recursive && !Q.Hier.Tables.isEmpty();
    bool first = true;
    for (IXMLNode t = Kid(Spec, "from_clause", "table_reference"); !t.IsNull(); t = t.NextSibling()) {
        // a hierarchy's join is read on its tables, before the walk
        const QScopedValueRollback<THierarchy *> tables(FHier, joined ? nullptr : FHier);
        TStringResult source;
        GetTableSource(t, source);
        Q.Sources.append({t, source});
        if (!first)
            Q.From.Ora += QStringLiteral(", ");
        first = false;
        Q.From.Ora += source.Ora;
    }
    if (joined) {
        QueryHierarchyJoinWhere(Spec, Q);
        return;
    }
    if (QueryOuterJoins(Spec, Q))
        return;
    QStringList from;
    for (const auto &s : std::as_const(Q.Sources))
        from << s.second.PG;
    Q.From.PG = from.join(QStringLiteral(", "));
    const IXMLNode condition = Kid(Spec, "where_clause", "condition");
    if (!condition.IsNull())
        Q.Where = Q.Limit.isEmpty() ? GetExpresie(condition) : ConditionWithout(condition, Q.RownumConjunct);
    if (!Q.Numbered)
        return;
    // the source's rows numbered and limited in a query of their own, under the source's name
    QString alias = sourceName(Q.Sources.front().first);
    if (alias.isEmpty())
        alias = QStringLiteral("vle_rows");
    QString inner = QStringLiteral("SELECT *") + (Q.NumberedRead ? QStringLiteral(", row_number() OVER () AS vle_rownum") : QString()) +
                    QStringLiteral(" FROM ") + Q.From.PG;
    if (!Q.Where.PG.isEmpty())
        inner += QStringLiteral(" WHERE ") + Q.Where.PG;
    if (!Q.Limit.isEmpty())
        inner += QStringLiteral(" LIMIT ") + Q.Limit;
    Q.From.PG = u'(' + inner + QStringLiteral(") ") + alias;
    Q.Where.PG.clear();
    Q.Limit.clear();
}

// WHERE of a hierarchy over a join: its conditions that join the tables go with the join, read on the
// tables; the others, and the conjunct LIMIT stands for, are the query's on the tree.
void TOracleToPostGre::QueryHierarchyJoinWhere(const IXMLNode &Spec, TQueryContext &Q)
{
    QStringList from, joins, others;
    for (const auto &s : std::as_const(Q.Sources))
        from << s.second.PG;
    bool first = true;
    for (const IXMLNode &c : conjuncts(Kid(Spec, "where_clause", "condition"))) {
        const bool join = Q.HierJoins.contains(c), limit = c == Q.RownumConjunct;
        const QScopedValueRollback<THierarchy *> tables(FHier, join ? nullptr : FHier);
        const TRownum rownum = std::exchange(FRownum, limit ? TRownum::Limit : FRownum);
        const TStringResult p = GetExpresie(c);
        FRownum = rownum;
        Q.Where.Ora += (first ? QString() : QStringLiteral(" AND ")) + p.Ora;
        first = false;
        if (!limit && !p.PG.isEmpty())
            (join ? joins : others) << p.PG;
    }
    Q.HierJoin = from.join(QStringLiteral(", ")) + (joins.isEmpty() ? QString() : QStringLiteral(" WHERE ") + joins.join(QStringLiteral(" AND ")));
    Q.Where.PG = others.join(QStringLiteral(" AND "));
}

// Oracle's outer-join sign: a table whose columns carry (+) in conjuncts of WHERE is joined to the
// others with LEFT JOIN, those conjuncts (a constant's too) its ON; the others stay in WHERE, as Oracle
// applies them after the join. The tables it is joined to come first, in the order written, then the
// optional ones, each after the tables its conditions name. A (+) with no ANSI form (under OR, in IN,
// on two tables at once, or between tables joined both ways) stays marked, named so. False when WHERE
// has no (+).
bool TOracleToPostGre::QueryOuterJoins(const IXMLNode &Spec, TQueryContext &Q)
{
    const IXMLNode condition = Kid(Spec, "where_clause", "condition");
    if (!hasOuterJoinSign(condition))
        return false;
    QStringList names;
    for (const auto &s : std::as_const(Q.Sources))
        names << sourceName(s.first).toUpper();
    const auto sourceOf = [&names](const QString &Column) {
        const QString qualifier = Column.section(u'.', -2, -2).toUpper();
        return qualifier.isEmpty() ? -1 : int(names.indexOf(qualifier));
    };
    struct TPart {
        IXMLNode Node;
        int Table = -1;   // the optional table it joins
        QSet<int> Needs;  // the other sources it names
        QString Mark;     // why its (+) stays
    };
    QList<TPart> parts;
    QSet<int> optional;
    for (const IXMLNode &c : conjuncts(condition)) {
        TPart p;
        p.Node = c;
        QSet<int> marked;
        bool underOr = false, inIn = false, unqualified = false, outside = false;
        // the names of the conjunct, outside its subqueries, with what stands above each
        QList<std::tuple<IXMLNode, bool, bool>> open{{c, false, false}};
        while (!open.isEmpty()) {
            const auto [n, o, i] = open.takeLast();
            if (n.NameIs("subquery_expr") || n.NameIs("exists_expr") || n.NameIs("query_table_reference"))
                continue;
            if (n.NameIs("objectName")) {
                const QString column = KidText(n, "full_name");
                const int t = sourceOf(column);
                if (n.AttributeIs("outer_join", "TRUE")) {
                    underOr = underOr || o;
                    inIn = inIn || i;
                    unqualified = unqualified || column.section(u'.', -2, -2).isEmpty();
                    outside = outside || (t < 0 && !column.section(u'.', -2, -2).isEmpty());
                    if (t >= 0)
                        marked << t;
                } else if (t >= 0) {
                    p.Needs << t;
                }
                continue;
            }
            const QString type = n.Attribute("expr_type");
            const bool nowOr = o || eq(type, "logical_or_t"), nowIn = i || eq(type, "in_t");
            for (IXMLNode k = FirstChild(n); !k.IsNull(); k = k.NextSibling())
                open.append({k, nowOr, nowIn});
        }
        if (c == Q.RownumConjunct || (marked.isEmpty() && !unqualified && !outside)) {
            parts << p;
            continue;
        }
        if (underOr)
            p.Mark = QStringLiteral("outer join sign under OR");
        else if (inIn)
            p.Mark = QStringLiteral("outer join sign in IN");
        else if (unqualified)
            p.Mark = QStringLiteral("outer join sign on a column not named with its table");
        else if (outside)
            p.Mark = QStringLiteral("outer join sign on a table of another query");
        else if (marked.size() > 1)
            p.Mark = QStringLiteral("outer join sign on two tables in one condition");
        else if (const int t = *marked.begin(); Q.Sources[t].first.AttributeIs("type", "join"))
            p.Mark = QStringLiteral("outer join sign on a joined table");
        else {
            p.Table = t;
            p.Needs.remove(t);
            optional << t;
        }
        parts << p;
    }
    // the order of the sources: the tables joined to come first, then each optional one after those
    // its conditions name
    QList<int> order;
    for (int i = 0; i < Q.Sources.size(); ++i)
        if (!optional.contains(i))
            order << i;
    const qsizetype preserved = order.size();
    QList<int> waiting;
    for (int i = 0; i < Q.Sources.size(); ++i)
        if (optional.contains(i))
            waiting << i;
    while (!waiting.isEmpty()) {
        qsizetype next = -1;
        for (qsizetype w = 0; w < waiting.size() && next < 0; ++w) {
            bool ready = true;
            for (const TPart &p : std::as_const(parts))
                if (p.Table == waiting[w])
                    for (int need : p.Needs)
                        ready = ready && order.contains(need);
            if (ready)
                next = w;
        }
        if (next < 0 || preserved == 0) {
            // joined both ways, or to nothing: no ANSI form
            for (TPart &p : parts)
                if (waiting.contains(p.Table)) {
                    p.Mark = preserved == 0 ? QStringLiteral("outer join sign with no other table to join to")
                                            : QStringLiteral("outer join sign between tables joined both ways");
                    p.Table = -1;
                }
            order << waiting;
            waiting.clear();
            break;
        }
        order << waiting.takeAt(next);
    }
    // the conditions, in their order: the Oracle text whole, the PostgreSQL text in WHERE or in ON
    QHash<int, QStringList> on;
    QStringList where;
    bool first = true;
    for (const TPart &p : std::as_const(parts)) {
        const bool limit = p.Node == Q.RownumConjunct;
        const bool joins = p.Table >= 0;
        FOuterJoinOn = joins;
        FOuterJoinMark = p.Mark;
        if (limit)
            FRownum = TRownum::Limit;
        const TStringResult c = GetExpresie(p.Node);
        FOuterJoinOn = false;
        FOuterJoinMark.clear();
        FRownum = TRownum::Marked;
        if (!first)
            Q.Where.Ora += QStringLiteral(" AND ");
        first = false;
        Q.Where.Ora += c.Ora;
        if (joins)
            on[p.Table] << c.PG.trimmed();
        else if (!limit && !c.PG.isEmpty())
            where << c.PG;
    }
    Q.Where.PG = where.join(QStringLiteral(" AND "));
    QString from;
    if (on.isEmpty()) {   // nothing joined: the sources as written
        order.clear();
        for (int i = 0; i < Q.Sources.size(); ++i)
            from += (i == 0 ? QString() : QStringLiteral(", ")) + Q.Sources[i].second.PG;
    }
    for (qsizetype k = 0; k < order.size(); ++k) {
        const int i = order[k];
        QString source = Q.Sources[i].second.PG;
        if (on.contains(i)) {
            from += CRLF + QStringLiteral("LEFT JOIN ") + source + QStringLiteral(" ON ") + on[i].join(QStringLiteral(" AND "));
            continue;
        }
        if (Q.Sources[i].first.AttributeIs("type", "join"))
            source = u'(' + source + u')';
        from += (k == 0 ? QString() : QStringLiteral(" CROSS JOIN ")) + source;
    }
    Q.From.PG = from;
    return true;
}

TStringResult TOracleToPostGre::QueryGroupBy(const IXMLNode &Group)
{
    TStringResult group;
    bool first = true;
    for (IXMLNode g = FirstChild(Group); !g.IsNull(); g = g.NextSibling()) {
        if (!g.NameIs("grouping_element"))
            continue;
        if (!first)
            group += QStringLiteral(", ");
        first = false;
        group += GroupingElement(g);
    }
    return group;
}

// One element of GROUP BY: an expression, ROLLUP(...), CUBE(...), GROUPING SETS(...) of elements, or
// the empty set (), which PostgreSQL writes alike.
TStringResult TOracleToPostGre::GroupingElement(const IXMLNode &Element)
{
    if (const IXMLNode e = Kid(Element, "grouping_expression"); !e.IsNull())
        return GetInfoDinExpresie(e, false);
    if (!Kid(Element, "empty_grouping_set").IsNull())
        return {QStringLiteral("()"), QStringLiteral("()")};
    const auto list = [this](const QString &Word, const IXMLNode &Items, bool Elements) {
        TStringResult r{Word + u'(', Word + u'('};
        bool first = true;
        for (IXMLNode e = FirstChild(Items); !e.IsNull(); e = e.NextSibling()) {
            if (!first)
                r += QStringLiteral(", ");
            first = false;
            r += Elements ? GroupingElement(e) : GetInfoDinExpresie(e, false);
        }
        r += QStringLiteral(")");
        return r;
    };
    if (const IXMLNode r = Kid(Element, "rollup_list"); !r.IsNull())
        return list(QStringLiteral(" ROLLUP"), r, false);
    if (const IXMLNode c = Kid(Element, "cube_list"); !c.IsNull())
        return list(QStringLiteral(" CUBE"), c, false);
    if (const IXMLNode s = Kid(Element, "grouping_sets_clause"); !s.IsNull())
        return list(QStringLiteral(" GROUPING SETS"), s, true);
    return {};
}

// The lines of one SELECT, in the order PostgreSQL reads them.
void TOracleToPostGre::WriteQueryLines(const IXMLNode &Spec, TQueryContext &Q)
{
    QStringList &ora = Q.SpecOra, &pg = Q.SpecPG;
    ora << QStringLiteral("SELECT ") % Q.Distinct % Q.List.Ora;
    pg << QStringLiteral("SELECT ") % Q.Distinct % Q.List.PG;
    if (!Q.IntoClause.Ora.isEmpty()) {
        ora << QStringLiteral("INTO ") + Q.IntoClause.Ora;
    } else if (!Q.Into.Ora.isEmpty()) {
        ora << QStringLiteral("INTO ") + Q.Into.Ora;
        // Oracle's SELECT INTO fails without exactly one row, and handlers rely on it
        pg << QStringLiteral("INTO STRICT ") + Q.Into.PG;
    }
    // Oracle's dictionary views are the runtime's, of the same names and columns
    const IXMLNode orderNode = Kid(Spec, "order_by_clause");
    const bool siblings = orderNode.AttributeIs("siblings", "TRUE");
    QString rows;
    if (!Q.From.Ora.isEmpty()) {
        ora << QStringLiteral("FROM ") + Q.From.Ora;
        if (Q.Recursive)
            pg << QStringLiteral("FROM ") + (rows = HierarchyRows(Q));
        else if (ToUpper(Q.From.PG) != QLatin1String("DUAL"))
            pg << QStringLiteral("FROM ") + Q.From.PG;
    }
    if (Q.Recursive && !Q.Limit.isEmpty() && !Q.Order.Ora.isEmpty() && !siblings) {
        // ROWNUM's limit takes the tree's first rows, which the query's ORDER BY then sorts
        Q.Where.PG = (Q.Where.PG.isEmpty() ? QString() : u'(' + Q.Where.PG + QStringLiteral(") AND ")) +
                     QStringLiteral("%1.vle_order IN (SELECT %1.vle_order FROM %2%3 ORDER BY %1.vle_order LIMIT %4)")
                         .arg(Q.Hier.Alias, rows, Q.Where.PG.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Q.Where.PG, Q.Limit);
        Q.Limit.clear();
    }
    if (!Q.Where.Ora.isEmpty()) {
        ora << QStringLiteral("WHERE ") << QStringLiteral("  ") + Q.Where.Ora;
        if (!Q.Where.PG.isEmpty())
            pg << QStringLiteral("WHERE ") << QStringLiteral("  ") + Q.Where.PG;
    }
    if (!Q.Hierarchical.isEmpty()) {
        ora << QStringLiteral("  ") + Q.Hierarchical;
        if (!Q.Recursive)
            pg << QStringLiteral("  ") + NotConverted(QStringLiteral("hierarchical query") + Q.HierMark, Q.Hierarchical, 'Q');
    }
    if (!Q.Group.Ora.isEmpty()) {
        ora << QStringLiteral("GROUP BY ") << QStringLiteral("  ") + Q.Group.Ora;
        pg << QStringLiteral("GROUP BY ") << QStringLiteral("  ") + Q.Group.PG;
    }
    if (!Q.Having.Ora.isEmpty()) {
        ora << QStringLiteral("HAVING ") << QStringLiteral("  ") + Q.Having.Ora;
        pg << QStringLiteral("HAVING ") << QStringLiteral("  ") + Q.Having.PG;
    }
    if (!Q.Order.Ora.isEmpty()) {
        ora << (siblings ? QStringLiteral("ORDER SIBLINGS BY ") : QStringLiteral("ORDER BY ")) << QStringLiteral("  ") + Q.Order.Ora;
        if (!Q.Recursive || !siblings)
            pg << QStringLiteral("ORDER BY ") << QStringLiteral("  ") + Q.Order.PG;
    }
    // the tree's own order, where the query's rows are the tree's: not its groups, nor its distinct rows
    if (Q.Recursive && (siblings || Q.Order.Ora.isEmpty()) && Q.Group.Ora.isEmpty() && Q.Having.Ora.isEmpty() && Q.Distinct.isEmpty() &&
        !aggregates(Kid(Spec, "select_list")) && !aggregates(orderNode))
        pg << QStringLiteral("ORDER BY ") << QStringLiteral("  ") + Q.Hier.Alias + QStringLiteral(".vle_order");
    if (Q.Recursive)
        WriteRecursiveWith(Spec, Q);
    if (!Q.RowLimit.Ora.isEmpty()) {
        ora << Q.RowLimit.Ora;
        pg << Q.RowLimit.PG;
    }
    if (!Q.Limit.isEmpty())
        pg << QStringLiteral("  limit ") + Q.Limit;
    WriteForUpdate(Spec, Q);
    if (!Kid(Spec, "into_clause").IsNull())
        WriteBulkCollect(Q);
    // an operand of UNION, INTERSECT or MINUS that begins with WITH (a tree's) stands in parentheses
    // in PostgreSQL
    const IXMLNode operand = Spec.ParentNode();
    const bool withOperand = Q.Recursive && (operand.NameIs("first_query_expression") || operand.NameIs("second_query_expression"));
    if (Q.Paren || withOperand) {
        pg.prepend(QStringLiteral("("));
        pg << QStringLiteral(")");
    }
    if (Q.Paren) {
        ora.prepend(QStringLiteral("("));
        ora << QStringLiteral(")");
    }
    Q.Ora << ora;
    Q.PG << pg;
}

// The rows of the tree, as the query reads them: the recursive WITH's own, or with whether each row
// is a leaf and whether it has a child that is one of its ancestors, when the query asks.
QString TOracleToPostGre::HierarchyRows(TQueryContext &Q)
{
    const THierarchy &h = Q.Hier;
    const QString tables = HierarchyTables(h);
    if (h.Walk || (!h.IsLeaf && !h.IsCycle))
        return QStringLiteral("vle_h ") + h.Alias + tables;
    QStringList columns{QStringLiteral("vle_p.*")};
    if (h.IsLeaf)
        // in the tree's order a row's first child comes right after it, one level deeper
        columns << QStringLiteral("CASE WHEN lead(cardinality(vle_p.vle_order)) OVER (ORDER BY vle_p.vle_order) > cardinality(vle_p.vle_order) "
                                  "THEN 0 ELSE 1 END AS vle_isleaf");
    if (h.IsCycle) {
        Q.ConnectCondition = HierarchyConnect(Kid(Q.Spec, "hierarchial_clause"));
        columns << QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM %1 WHERE (%2) AND %3.ctid = ANY(vle_p.vle_rows)) THEN 1 ELSE 0 END AS vle_iscycle")
                       .arg(Q.HierSource, Q.ConnectCondition, h.Alias);
    }
    return QStringLiteral("(SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM vle_h vle_p) ") + h.Alias + tables;
}

// Over a join, each table's row of the tree's row under the table's name again, for the query on the
// tree; "" over one source.
QString TOracleToPostGre::HierarchyTables(const THierarchy &H)
{
    QString tables;
    for (qsizetype k = 0; k < H.Aliases.size(); ++k)
        tables += QStringLiteral(" CROSS JOIN LATERAL (SELECT (%1.vle_t%2).*) %3").arg(H.Alias).arg(k + 1).arg(H.Aliases[k]);
    return tables;
}

// The CONNECT BY condition as the recursive step reads it: the parent row is vle_p.
QString TOracleToPostGre::HierarchyConnect(const IXMLNode &Hierarchy)
{
    const IXMLNode connect = Kid(Hierarchy, "connect_by_clause", "expression");
    return connect.IsNull() ? QStringLiteral("true") : HierarchyPart(connect, THierarchy::Connect);
}

// START WITH / CONNECT BY as the runtime's walk (WriteHierarchyWalk) or, where a condition reads LEVEL
// beside the rows, as a recursive WITH over the one source: the rows of the tree, each with its level,
// its place, its root's values and its paths.
void TOracleToPostGre::WriteRecursiveWith(const IXMLNode &Spec, TQueryContext &Q)
{
    if (Q.Hier.Walk) {
        WriteHierarchyWalk(Spec, Q);
        return;
    }
    const IXMLNode hierarchy = Kid(Spec, "hierarchial_clause");
    const QStringList keys = HierarchySiblingKeys(Kid(Spec, "order_by_clause"));
    const QString orderKeys = keys.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + keys.join(QStringLiteral(", "));
    const IXMLNode start = Kid(hierarchy, "start_with_clause", "expression");
    const QString startCond = start.IsNull() ? QString() : HierarchyPart(start, THierarchy::Start);
    const QString connectCond = Q.ConnectCondition.isNull() ? HierarchyConnect(hierarchy) : Q.ConnectCondition;
    const THierarchy &h = Q.Hier;
    const QString &a = h.Alias;
    // the rows on the way down, so that a row that is its own ancestor ends the branch (NOCYCLE) or
    // fails as Oracle's loop: a table's row told by its place, a join's by its values of PRIOR's
    // operands; a CONNECT BY without PRIOR generates rows, with no loop to tell
    const IXMLNode connectBy = Kid(hierarchy, "connect_by_clause");
    QString row;
    if (Q.HierTable && tellsLoops(connectBy)) {
        row = a + QStringLiteral(".ctid");
    } else if (!h.Tables.isEmpty() && tellsLoops(connectBy)) {
        QStringList values;
        for (const IXMLNode &p : priorsIn(connectBy))
            values << HierarchyPart(Kid(p, "unary_expr", "first_expr"), THierarchy::Key);
        row = QStringLiteral("ROW(%1)::text").arg(values.join(QStringLiteral(", ")));
    }
    const bool checked = !row.isEmpty();
    if (!h.Tables.isEmpty())   // the columns its parts read are known now
        Q.HierSource = HierarchyJoinSource(Q);
    QStringList root, next;
    if (!Q.HierSource.isEmpty()) {
        root << a + QStringLiteral(".*");
        next << a + QStringLiteral(".*");
    }
    root << QStringLiteral("1 AS vle_level") << QStringLiteral("ARRAY[row_number() OVER (%1)] AS vle_order").arg(orderKeys);
    next << QStringLiteral("vle_p.vle_level + 1")
         << QStringLiteral("vle_p.vle_order || row_number() OVER (PARTITION BY vle_p.vle_order %1)").arg(orderKeys).replace(QLatin1String(" )"), QLatin1String(")"));
    if (checked) {
        root << QStringLiteral("ARRAY[%1] AS vle_rows").arg(row);
        next << QStringLiteral("vle_p.vle_rows || %1").arg(row);
    }
    for (qsizetype i = 0; i < h.Roots.size(); ++i) {
        root << h.Roots[i] + QStringLiteral(" AS vle_root%1").arg(i + 1);
        next << QStringLiteral("vle_p.vle_root%1").arg(i + 1);
    }
    for (qsizetype i = 0; i < h.Paths.size(); ++i) {
        const QString piece = h.Paths[i].second + QStringLiteral(" || coalesce(vle_text(") + h.Paths[i].first + QStringLiteral("), '')");
        root << piece + QStringLiteral(" AS vle_path%1").arg(i + 1);
        next << QStringLiteral("vle_p.vle_path%1 || ").arg(i + 1) + piece;
    }
    QStringList with{QStringLiteral("WITH RECURSIVE vle_h AS (")};
    with << QStringLiteral("  SELECT ") + root.join(QStringLiteral(", "));
    if (!Q.HierSource.isEmpty())
        with << QStringLiteral("    FROM ") + Q.HierSource;
    if (!startCond.isEmpty())
        with << QStringLiteral("   WHERE ") + startCond;
    with << QStringLiteral("  UNION ALL") << QStringLiteral("  SELECT ") + next.join(QStringLiteral(", "));
    if (Q.HierSource.isEmpty())
        with << QStringLiteral("    FROM vle_h vle_p WHERE ") + connectCond;
    else
        with << QStringLiteral("    FROM ") + Q.HierSource + QStringLiteral(" JOIN vle_h vle_p ON (") + connectCond + u')' +
                    (!checked    ? QString()
                     : h.NoCycle ? QStringLiteral(" AND NOT %1 = ANY(vle_p.vle_rows)").arg(row)
                                 : QStringLiteral(" AND CASE WHEN NOT (%1) THEN false WHEN %2 = ANY(vle_p.vle_rows) THEN vle_connect_by_loop() ELSE true END")
                                       .arg(connectCond, row));
    with << QStringLiteral(")");
    Q.SpecPG = with + Q.SpecPG;
}

namespace {

// A count of rows as OFFSET or FETCH FIRST takes it: a whole number written as such as it stands,
// any other through Function, which counts as Oracle does.
QString rowCount(const QString &PG, const char *Function)
{
    const QString n = PG.trimmed();
    const bool digits = !n.isEmpty() && n.size() <= 18 && std::all_of(n.begin(), n.end(), [](QChar c) { return c.isDigit(); });
    return digits ? n : QLatin1String(Function) + QStringLiteral("((") + PG + QStringLiteral(")::numeric)");
}

}  // namespace

// OFFSET n ROWS and FETCH {FIRST | NEXT} [n] ROWS {ONLY | WITH TIES}, which PostgreSQL writes alike.
// Oracle cuts a count's fraction, takes a negative one for none, skips every row for a NULL offset
// and gives none for a NULL count; the runtime's vle_row_offset and vle_row_count count so. WITH TIES
// without ORDER BY adds no row in Oracle, where PostgreSQL refuses it.
TStringResult TOracleToPostGre::RowLimiting(const IXMLNode &Clause, const IXMLNode &OrderBy)
{
    TStringResult r;
    if (const IXMLNode offset = Kid(Clause, "offset"); !offset.IsNull()) {
        const TStringResult o = GetInfoDinExpresie(offset, false);
        r.Ora = QStringLiteral("OFFSET ") + o.Ora + QStringLiteral(" ROWS");
        r.PG = QStringLiteral("OFFSET ") + rowCount(o.PG, "vle_row_offset") + QStringLiteral(" ROWS");
    }
    const QString fetch = Clause.Attribute("fetch");
    if (fetch.isEmpty())
        return r;
    TStringResult count{QString(), QStringLiteral("1")};
    if (const IXMLNode n = Kid(Clause, "row_count"); !n.IsNull()) {
        count = GetInfoDinExpresie(n, false);
        count.PG = rowCount(count.PG, "vle_row_count");
    }
    const bool ties = Clause.AttributeIs("with_ties", "TRUE");
    if (!r.Ora.isEmpty())
        r += QStringLiteral(" ");
    r.Ora += QStringLiteral("FETCH ") + fetch + (count.Ora.isEmpty() ? QString() : u' ' + count.Ora) +
             (ties ? QStringLiteral(" ROWS WITH TIES") : QStringLiteral(" ROWS ONLY"));
    r.PG += QStringLiteral("FETCH FIRST ") + count.PG + QStringLiteral(" ROWS ") + (ties && !OrderBy.IsNull() ? QStringLiteral("WITH TIES") : QStringLiteral("ONLY"));
    // the siblings' order is the tree's, whose ties only Oracle tells
    if (ties && OrderBy.AttributeIs("siblings", "TRUE"))
        r.PG += u' ' + NotConverted(QStringLiteral("WITH TIES after ORDER SIBLINGS BY"), r.Ora, 'Q');
    return r;
}

// FOR UPDATE stands last, with the wait it asked for; PostgreSQL locks the rows of tables, not of
// columns.
void TOracleToPostGre::WriteForUpdate(const IXMLNode &Spec, TQueryContext &Q)
{
    const IXMLNode forUpdate = Kid(Spec, "for_update_clause");
    if (forUpdate.IsNull())
        return;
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
        p += wait.startsWith(QLatin1String("WAIT")) ? u' ' + NotConverted(QStringLiteral("lock wait time"), wait, 'Q') : u' ' + wait;
    }
    Q.SpecOra << o;
    Q.SpecPG << p;
}

// BULK COLLECT: the rows' columns gathered into the arrays, in the query's order; into one collection
// of records, the rows themselves. No row gives empty collections, as Oracle's.
void TOracleToPostGre::WriteBulkCollect(TQueryContext &Q)
{
    QStringList &pg = Q.SpecPG;
    QList<const TCollection *> targets;
    for (IXMLNode e = FirstChild(Q.BulkTargets); !e.IsNull(); e = e.NextSibling())
        targets << CollectionOf(nameOf(e));
    const TCollection *records = targets.size() == 1 ? targets[0] : nullptr;
    if (records && ElementsAreRows(*records)) {
        QStringList inner = pg;
        pg = QStringList{QStringLiteral("SELECT ") + GatheredArray(QStringLiteral("ROW(vle_bulk.*)::") + records->PGElement, records),
                         QStringLiteral("INTO ") + Q.IntoClause.PG, QStringLiteral("FROM (")};
        pg << inner << QStringLiteral(") vle_bulk");
    } else if (Q.BulkStar || Q.BulkColumns.isEmpty()) {
        pg = QStringList{NotConverted(QStringLiteral("BULK COLLECT of *"), Q.SpecOra.join(u' '), 'Q')};
    } else {
        QStringList aggregates;
        for (qsizetype k = 0; k < Q.BulkColumns.size(); ++k)
            aggregates << GatheredArray(QStringLiteral("vle_bulk.") + Q.BulkColumns[k], targets.value(k));
        QStringList inner = pg;
        pg = QStringList{QStringLiteral("SELECT ") + aggregates.join(QStringLiteral(", ")), QStringLiteral("INTO ") + Q.IntoClause.PG,
                         QStringLiteral("FROM (")};
        pg << inner << QStringLiteral(") vle_bulk");
    }
}

QString TOracleToPostGre::GatheredArray(const QString &Values, const TCollection *C) const
{
    return QStringLiteral("coalesce(array_agg(%1), '{}')").arg(C ? ElementValue(*C, Values) : Values);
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
    // one row with another, value by value
    if (const qsizetype n = RowValues(first).size(); n > 0 && RowValues(second).size() == n) {
        const TCompared rows = ComparedWithEach(first, {second});
        return {u' ' % rows.Operand.Ora % u' ' % op % u' ' % rows.Values[0].Ora, u' ' % rows.Operand.PG % u' ' % op % u' ' % rows.Values[0].PG};
    }
    const char saved = FDateContext;
    // Oracle compares a text with a number as numbers, with a date as dates: each side is written
    // once both are converted
    const char lt = first.IsNull() ? 0 : ExpressionType(first), rt = second.IsNull() ? 0 : ExpressionType(second);
    TStringResult l, rr;
    if (!first.IsNull()) {
        FDateContext = rt == 'D' ? 'D' : 0;
        l = GetInfoDinExpresie(first, false);
    }
    if (!second.IsNull()) {
        FDateContext = lt == 'D' ? 'D' : 0;
        rr = GetInfoDinExpresie(second, false);
    }
    FDateContext = saved;
    // a ROWID kept from before is compared with the addresses its row may have now, after the ROWID
    TRowidComparison rowid = RowidCompared(first, second, op, rr.Ora, rr.PG);
    if (rowid == TRowidComparison::None && (rowid = RowidCompared(second, first, op, l.Ora, l.PG)) == TRowidComparison::Rewritten)
        std::swap(l.PG, rr.PG);
    bool constantLookup = false;
    if (!first.IsNull()) {
        r.Ora += u' ' % l.Ora;
        r.PG += u' ' % (rowid != TRowidComparison::None ? l.PG : ComparedAs(first, second, l.PG, rr.PG));
        constantLookup = ToUpper(r.PG).contains(QLatin1String("(PKG_CATEGCONST_GETVALCONSTANTA("));
    }
    r.Ora += u' ' % op;
    r.PG += u' ' % op;
    if (!second.IsNull()) {
        r.Ora += u' ' % rr.Ora;
        if (constantLookup && IsInteger(rr.PG))
            r.PG += QStringLiteral(" '") % rr.PG.trimmed() % u'\'';
        else
            r.PG += u' ' % (rowid != TRowidComparison::None ? rr.PG : ComparedAs(second, first, rr.PG, l.PG));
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
        r.Ora += u' ' % e.Ora;
        r.PG += u' ' % e.PG;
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

// LEVEL, the source's columns and the routine's names a column of the source takes as the part of the
// recursive query in hand reads them; "" for a name that stays as it is.
QString TOracleToPostGre::HierarchyColumn(const IXMLNode &Expr, const QString &Name, const QString &ObjType)
{
    const QString upper = Name.toUpper();
    if (upper == QLatin1String("LEVEL")) {
        FHier->ReadsLevel = true;
        switch (FHier->Part) {
        case THierarchy::Outer:
            return FHier->Alias + QStringLiteral(".vle_level");
        case THierarchy::Start:
            return QStringLiteral("1");
        default:
            return QStringLiteral("(vle_p.vle_level + 1)");   // the level of the row the parent connects to
        }
    }
    if (upper == QLatin1String("CONNECT_BY_ISLEAF") || upper == QLatin1String("CONNECT_BY_ISCYCLE")) {
        // read by the query on the tree; the cycle needs the runtime's walk, or the rows of a table, to
        // tell one
        const bool leaf = upper == QLatin1String("CONNECT_BY_ISLEAF");
        if (FHier->Part != THierarchy::Outer || (!leaf && !FHier->Walk && !FHier->Table))
            return NotConverted(QStringLiteral("pseudo-column"), Name, 'N');
        (leaf ? FHier->IsLeaf : FHier->IsCycle) = true;
        return FHier->Alias + (leaf ? QStringLiteral(".vle_isleaf") : QStringLiteral(".vle_iscycle"));
    }
    if (upper == QLatin1String("ROWNUM")) {
        // while the CONNECT BY is sorted: the conditions the walk bounds by the rows it gives; no walk
        // numbers the rows where the bound reads more than ROWNUM, or WHERE the tree
        if (!FHier->Sorting)
            return FHier->Part == THierarchy::Connect
                       ? NotConverted(QStringLiteral("ROWNUM in CONNECT BY beside LEVEL or the rows' values, or with a WHERE that reads the tree"), Name, 'N')
                       : QString();
        FHier->ReadsRownum = true;
        return QStringLiteral("vle_rownum");
    }
    if (FHier->Part == THierarchy::Outer)
        return {};
    // a variable or a parameter of the routine named as a column is the column where the source has
    // one (PL/pgSQL reads the column first): in the parts that read a parent's row beside its
    // child's, or a join's rows, the name alone would name both
    if (ObjType != QLatin1String("column") && !Name.contains(u'.') && !LocalType(Name).isEmpty() && LocalName(Name) == QuotedName(Name) &&
        (FHier->Part != THierarchy::Start || !FHier->Tables.isEmpty()) && ColumnsInScope(Expr))
        return HierarchyRowColumn(Name);
    // a cursor gives no value: the name is the column
    if ((ObjType != QLatin1String("column") && ObjType != QLatin1String("cursor")) || MapBuiltinName(Name) != Name)
        return {};
    // a name qualified by another than the source (or a table of its join) is no column of its rows
    // (a package's variable or function)
    const qsizetype dot = Name.lastIndexOf(u'.');
    const QString qualifier = dot < 0 ? QString() : Name.left(dot).section(u'.', -1);
    if (dot >= 0 && (FHier->Tables.isEmpty() ? qualifier.compare(FHier->Alias, Qt::CaseInsensitive) != 0 : !FHier->Tables.contains(ToUpper(qualifier))))
        return {};
    // one that reads as a package's variable or a call of a routine is the source's column only where
    // the source has one (HierarchyRowColumn)
    if (QString type, package; dot < 0 && LocalType(Name).isEmpty() && ResolveVariableType(Name, type, package))
        return {};
    // so does one that calls a function without arguments; a procedure or a routine that needs an
    // argument is the column
    TStringResult routine{Name, {}};
    int pgParams = 0, oraParams = 0;
    QString kind;
    if (const IXMLNode noArguments; dot < 0 && LocalType(Name).isEmpty() && ResolveFunctionName(routine, pgParams, kind, &oraParams, &noArguments) &&
                                    kind.compare(QLatin1String("PROCEDURE"), Qt::CaseInsensitive) != 0)
        if (const TRutina *r = CalledRoutine(Name, noArguments); !r || r->CalledBare())
            return {};
    FHier->ReadsRow = true;
    const QString row = FHier->Prior ? QStringLiteral("vle_p") : FHier->Alias;
    if (!FHier->Tables.isEmpty()) {   // a column of the join's rows of its own, whose table's statistics the planner reads
        qsizetype k = FHier->Columns.indexOf(Name);
        if (k < 0) {
            k = FHier->Columns.size();
            FHier->Columns << Name;
        }
        return QStringLiteral("%1.vle_c%2").arg(row).arg(k + 1);
    }
    if (FHier->Prior)
        return QStringLiteral("vle_p.") + Name.mid(dot + 1);
    return dot >= 0 ? QString() : FHier->Alias + u'.' + Name;
}

QString TOracleToPostGre::HierarchyRowColumn(const QString &Name)
{
    if (FHier->Part == THierarchy::Outer)   // the tree's rows, one source
        return QuotedName(Name);
    FHier->ReadsRow = true;
    const QString row = FHier->Prior ? QStringLiteral("vle_p") : FHier->Alias;
    if (FHier->Tables.isEmpty())
        return QStringLiteral("(SELECT %1 FROM (SELECT %2.*) vle_c)").arg(QuotedName(Name), row);
    QStringList tables;   // of a join, its tables' rows
    for (qsizetype k = 1; k <= FHier->Tables.size(); ++k)
        tables << QStringLiteral("(SELECT (%1.vle_t%2).*) vle_r%2").arg(row).arg(k);
    return QStringLiteral("(SELECT %1 FROM %2)").arg(QuotedName(Name), tables.join(QStringLiteral(", ")));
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

// The keys of ORDER SIBLINGS BY, each read on the rows of the source; none for another ORDER BY.
QStringList TOracleToPostGre::HierarchySiblingKeys(const IXMLNode &OrderBy)
{
    QStringList keys;
    if (OrderBy.AttributeIs("siblings", "TRUE"))
        for (IXMLNode item = Kid(OrderBy, "order_by_item"); !item.IsNull(); item = item.NextSibling()) {
            QString sort = item.Attribute("sort_order");
            if (eq(sort, "none"))
                sort.clear();
            keys << QString(HierarchyPart(Kid(item, "sort_key"), THierarchy::Key) + u' ' + sort).trimmed();
        }
    return keys;
}

// A part of the CONNECT BY condition converted as the recursive step reads it, with what it reads
// (LEVEL, ROWNUM, the rows) in the hierarchy's flags.
QString TOracleToPostGre::HierarchyRead(const IXMLNode &Expr)
{
    THierarchy &h = *FHier;
    h.ReadsLevel = h.ReadsRownum = h.ReadsRow = false;
    const bool sorting = std::exchange(h.Sorting, true);
    const QString text = HierarchyPart(Expr, THierarchy::Connect);
    h.Sorting = sorting;
    return text;
}

// A conjunct that compares Name (LEVEL or ROWNUM) with a value the rows do not give, LEVEL <= n,
// n > LEVEL, ROWNUM < n: the greatest level or row number it lets through, which a NULL value makes
// none (ROWNUM) or the roots' level; "" for any other conjunct.
QString TOracleToPostGre::HierarchyBound(const IXMLNode &Conjunct, const char *Name)
{
    const IXMLNode comparison = Kid(Conjunct, "comparison_expr");
    if (!Conjunct.AttributeIs("expr_type", "simple_comparison_t") || comparison.IsNull())
        return {};
    const auto isName = [Name](const IXMLNode &e) {
        return e.AttributeIs("expr_type", "simple_object_name_t") &&
               KidText(Kid(e, "column_referenced_expr", "objectName"), "full_name").compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
    };
    const IXMLNode first = Kid(comparison, "first_expr"), second = Kid(comparison, "second_expr");
    QString op = comparison.Attribute("type").simplified().remove(u' ');
    IXMLNode value;
    if (isName(first)) {
        value = second;
    } else if (isName(second)) {
        value = first;
        op = op == QLatin1String(">=") ? QStringLiteral("<=") : op == QLatin1String(">") ? QStringLiteral("<") : QString();
    }
    if (value.IsNull() || (op != QLatin1String("<=") && op != QLatin1String("<")))
        return {};
    const QString v = HierarchyRead(value);
    if (FHier->ReadsLevel || FHier->ReadsRownum || FHier->ReadsRow)
        return {};
    const QString n = QStringLiteral("vle_number(") + ImplicitlyAs('N', value, v) + QStringLiteral(")::numeric");
    return QStringLiteral("coalesce(%1, %2)")
        .arg(op == QLatin1String("<=") ? QString(QStringLiteral("floor(") + n + u')') : QStringLiteral("ceil(") + n + QStringLiteral(") - 1"),
             QLatin1String(qstrcmp(Name, "LEVEL") == 0 ? "1" : "0"));
}

// Sorts the CONNECT BY into what the runtime's walk takes (THierarchy), or leaves the hierarchy to
// the recursive WITH where a condition reads LEVEL or ROWNUM together with the rows, or ROWNUM other
// than as a bound, or in a query whose WHERE would number its rows after the walk.
void TOracleToPostGre::HierarchyWalkPlan(TQueryContext &Q)
{
    THierarchy &h = Q.Hier;
    const IXMLNode clause = Kid(Kid(Q.Spec, "hierarchial_clause"), "connect_by_clause");
    h.NoCycle = clause.AttributeIs("nocycle", "TRUE");
    QStringList links;
    h.Walk = true;
    for (const IXMLNode &c : connectConjuncts(Kid(clause, "expression"))) {
        const QString text = HierarchyRead(c);
        if (!h.ReadsLevel && !h.ReadsRownum) {
            links << text;
            continue;
        }
        // ROWNUM numbers the rows WHERE lets through, which the walk counts where WHERE reads the
        // rows alone
        const bool rownum = h.ReadsRownum;
        if (h.ReadsRow || (rownum && (h.ReadsLevel || readsTree(Kid(Q.Spec, "where_clause", "condition"))))) {
            h.Walk = false;
            return;
        }
        const QString bound = HierarchyBound(c, rownum ? "ROWNUM" : "LEVEL");
        if (rownum && bound.isEmpty()) {
            h.Walk = false;
            return;
        }
        (rownum ? h.Caps : bound.isEmpty() ? h.DepthConditions : h.Depths) << (bound.isEmpty() ? text : bound);
    }
    h.Links = links.isEmpty() ? QStringLiteral("true") : links.join(QStringLiteral(" AND "));
    if (!tellsLoops(clause))
        return;
    for (const IXMLNode &p : priorsIn(clause)) {
        const QString key = HierarchyPart(Kid(p, "unary_expr", "first_expr"), THierarchy::Key);
        if (!h.LoopKeys.contains(key))
            h.LoopKeys << key;
    }
}

namespace {

// A hierarchy's walk as the runtime takes it, its expressions converted (THierarchy, HierarchyWalkPlan).
struct TWalk {
    QString Alias, Source, RowType;   // Source: the table, view or query with its alias ("" for DUAL)
    QString Start, Links, Connect;    // Connect: the whole CONNECT BY, for the walk by levels
    QString Counted = QStringLiteral("NULL");   // per row, whether ROWNUM numbers it
    QStringList Siblings, LoopKeys, Roots, Pieces, Depths, Caps;
    bool NoCycle = false, Afresh = false, ByLevels = false;
};

QString listed(const QStringList &Items) { return Items.join(QStringLiteral(", ")); }

// Keys, then the last one that breaks their ties.
QString keyed(QStringList Keys, const QString &Last) { return listed(Keys << Last); }

QString leastOf(const QStringList &Bounds)
{
    return Bounds.isEmpty() ? QStringLiteral("NULL") : Bounds.size() == 1 ? Bounds[0] : QStringLiteral("least(") + listed(Bounds) + u')';
}

// The source's rows numbered 1 .. n in the order of their loop keys and then of their whole text, so
// that the numbers are the same however often a table or a view is read in the statement, rows of
// the same text being alike; Full: with each row's loop key and, for the walk by levels, the row.
QString numberedRows(const TWalk &W, bool Full)
{
    const bool checked = !W.LoopKeys.isEmpty();
    if (W.Source.isEmpty())   // DUAL's one row
        return Full && checked ? QStringLiteral("SELECT 1 AS vle_rn, 1 AS vle_key") : QStringLiteral("SELECT 1 AS vle_rn");
    QString select = QStringLiteral("SELECT (row_number() OVER (ORDER BY %1))::integer AS vle_rn")
                         .arg(keyed(W.LoopKeys, QStringLiteral("ROW(%1.*)::text COLLATE \"C\"").arg(W.Alias)));
    if (Full && checked)
        select += QStringLiteral(", (dense_rank() OVER (ORDER BY %1))::integer AS vle_key").arg(listed(W.LoopKeys));
    if (Full && W.ByLevels)
        select += QStringLiteral(", ROW(%1.*)::%2 AS vle_row").arg(W.Alias, W.RowType);
    return select + QStringLiteral(", %1.* FROM %2").arg(W.Alias, W.Source);
}

// The whole walk: the WITH items of the numbered rows (vle_s) and of the pairs CONNECT BY links
// (vle_e), and in Rows the SELECT of the tree's rows vle_connect_by gives. A table or view is read
// afresh on either side of the pairs, where the planner knows its columns; a query once.
QStringList wholeWalk(const TWalk &W, QString &Rows)
{
    const QString &a = W.Alias;
    const bool checked = !W.LoopKeys.isEmpty();
    QStringList columns{W.ByLevels ? a + QStringLiteral(".vle_row") : W.Source.isEmpty() ? QString() : a + QStringLiteral(".*"),
                        QStringLiteral("vle_w.vle_order, vle_w.vle_level, vle_w.vle_isleaf, vle_w.vle_iscycle")};
    columns.removeAll(QString());
    for (qsizetype i = 0; i < W.Pieces.size(); ++i)
        columns << QStringLiteral("vle_w.vle_paths[%1] AS vle_path%1").arg(i + 1);
    // a root's values on each row of its tree, which comes right after it
    for (qsizetype i = 0; i < W.Roots.size(); ++i)
        columns << QStringLiteral("(array_agg(%1) FILTER (WHERE vle_w.vle_level = 1) OVER (PARTITION BY vle_w.vle_rootpos))[1] AS vle_root%2")
                       .arg(W.Roots[i])
                       .arg(i + 1);
    const QStringList arguments{
        QStringLiteral("(SELECT count(*)::integer FROM vle_s)"),
        QStringLiteral("(SELECT array_agg(%1.vle_rn ORDER BY %2) FROM vle_s %1%3)")
            .arg(a, keyed(W.Siblings, a + QStringLiteral(".vle_rn")), W.Start.isEmpty() ? QString() : QStringLiteral(" WHERE ") + W.Start),
        QStringLiteral("(SELECT vle_parents FROM vle_e)"),
        QStringLiteral("(SELECT vle_kids FROM vle_e)"),
        checked ? QStringLiteral("(SELECT array_agg(vle_key ORDER BY vle_rn) FROM vle_s)") : QStringLiteral("NULL"),
        W.NoCycle ? QStringLiteral("true") : QStringLiteral("false"),
        leastOf(W.Depths),
        leastOf(W.Caps),
        W.Counted,
        W.Pieces.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("(SELECT array_agg(ARRAY[%2] ORDER BY %1.vle_rn) FROM vle_s %1)").arg(a, listed(W.Pieces)),
        QString::number(W.Pieces.size())};
    Rows = QStringLiteral("SELECT ") + listed(columns) + QStringLiteral(" FROM vle_connect_by(") + listed(arguments) + QStringLiteral(") vle_w") +
           (W.Source.isEmpty() ? QString() : QStringLiteral(" JOIN vle_s %1 ON %1.vle_rn = vle_w.vle_rn").arg(a));
    const QString side = W.Afresh ? u'(' + numberedRows(W, false) + u')' : QStringLiteral("vle_s");
    const QString pairOrder = QStringLiteral("vle_p.vle_rn, ") + keyed(W.Siblings, a + QStringLiteral(".vle_rn"));
    return {QStringLiteral("WITH%1 vle_s AS MATERIALIZED (").arg(W.ByLevels ? QStringLiteral(" RECURSIVE") : QString()) + numberedRows(W, true) +
                QStringLiteral("),"),
            QStringLiteral("vle_e AS (SELECT array_agg(vle_p.vle_rn ORDER BY %1) AS vle_parents, array_agg(%2.vle_rn ORDER BY %1) AS vle_kids").arg(pairOrder, a),
            QStringLiteral("    FROM %1 vle_p JOIN %1 %2 ON (%3)),").arg(side, a, W.Links)};
}

// How deep the walk by levels goes before it leaves the tree to the whole walk: most trees of an ERP
// (accounts, organisations, bills of materials) end well within it.
const QString kLevelsFirst = QStringLiteral("16");

// The walk by levels (vle_r), as deep as kLevelsFirst: each level's rows found from the last's as the
// planner chooses, by an index where there is one, and numbered in the order of their parents and
// then of the siblings' keys, which vle_connect_by_order turns into the tree's order; the tree's rows
// (vle_h) are its own where it ends within that depth, else the whole walk's (Whole).
QStringList levelWalk(const TWalk &W, const QString &Whole)
{
    const QString &a = W.Alias;
    const QString row = QStringLiteral("ROW(%1.*)::%2").arg(a, W.RowType);
    QStringList root{a + QStringLiteral(".*"), row + QStringLiteral(" AS vle_row"), QStringLiteral("1 AS vle_level"),
                     QStringLiteral("(row_number() OVER (%1))::integer AS vle_id").arg(W.Siblings.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + listed(W.Siblings)),
                     QStringLiteral("0 AS vle_up")},
        next{a + QStringLiteral(".*"), row, QStringLiteral("vle_p.vle_level + 1"),
             QStringLiteral("(row_number() OVER (ORDER BY %1))::integer").arg(listed(QStringList{QStringLiteral("vle_p.vle_id")} + W.Siblings)),
             QStringLiteral("vle_p.vle_id")};
    const QString at = QStringLiteral("[vle_o.vle_before[vle_r.vle_level] + vle_r.vle_id]");
    QStringList shallow{QStringLiteral("vle_r.vle_row"), QStringLiteral("vle_o.vle_pos%1 AS vle_order").arg(at), QStringLiteral("vle_r.vle_level"),
                        QStringLiteral("vle_o.vle_leaf%1 AS vle_isleaf").arg(at), QStringLiteral("0 AS vle_iscycle")},
        outer{QStringLiteral("(vle_x.vle_row).*"), QStringLiteral("vle_x.vle_order, vle_x.vle_level, vle_x.vle_isleaf, vle_x.vle_iscycle")};
    const auto carried = [&](const QString &Column, const QString &AtRoot, const QString &Next) {
        root << AtRoot + QStringLiteral(" AS ") + Column;
        next << Next;
        shallow << QStringLiteral("vle_r.") + Column;
        outer << QStringLiteral("vle_x.") + Column;
    };
    for (qsizetype i = 0; i < W.Pieces.size(); ++i)
        carried(QStringLiteral("vle_path%1").arg(i + 1), W.Pieces[i], QStringLiteral("vle_p.vle_path%1 || ").arg(i + 1) + W.Pieces[i]);
    for (qsizetype i = 0; i < W.Roots.size(); ++i)
        carried(QStringLiteral("vle_root%1").arg(i + 1), W.Roots[i], QStringLiteral("vle_p.vle_root%1").arg(i + 1));
    return {QStringLiteral("vle_r AS (SELECT ") + listed(root) + QStringLiteral(" FROM ") + W.Source +
                (W.Start.isEmpty() ? QString() : QStringLiteral(" WHERE ") + W.Start),
            QStringLiteral("  UNION ALL SELECT ") + listed(next) + QStringLiteral(" FROM ") + W.Source +
                QStringLiteral(" JOIN vle_r vle_p ON (%1) WHERE vle_p.vle_level <= %2),").arg(W.Connect, kLevelsFirst),
            QStringLiteral("vle_d AS (SELECT EXISTS (SELECT 1 FROM vle_r WHERE vle_level > %1) AS vle_deep),").arg(kLevelsFirst),
            QStringLiteral("vle_o AS (SELECT * FROM vle_connect_by_order((SELECT array_agg(vle_up ORDER BY vle_level, vle_id) FROM vle_r), "
                           "(SELECT array_agg(vle_level ORDER BY vle_level, vle_id) FROM vle_r))),"),
            QStringLiteral("vle_h AS (SELECT ") + listed(outer) + QStringLiteral(" FROM ("),
            QStringLiteral("  SELECT ") + listed(shallow) + QStringLiteral(" FROM vle_r, vle_o WHERE NOT (SELECT vle_deep FROM vle_d)"),
            QStringLiteral("  UNION ALL ") + Whole + QStringLiteral(" WHERE (SELECT vle_deep FROM vle_d)) vle_x)")};
}

}  // namespace

// START WITH / CONNECT BY as the runtime's walk over the rows of the one source (vle_connect_by),
// each row of the tree with its place in the tree's order, its level, whether it is a leaf and
// whether it closes a loop, its root's values and its paths. A table or view is first walked level
// by level (levelWalk), so that a small tree of a large table costs its own rows; only a tree deeper
// than that (a loop makes one) is walked whole. That first walk is left out where the walk must tell
// a loop within a LEVEL bound or count its rows for ROWNUM.
void TOracleToPostGre::WriteHierarchyWalk(const IXMLNode &Spec, TQueryContext &Q)
{
    const THierarchy &h = Q.Hier;
    const IXMLNode hierarchy = Kid(Spec, "hierarchial_clause");
    const IXMLNode start = Kid(hierarchy, "start_with_clause", "expression");
    TWalk w;
    w.Alias = h.Alias;
    w.RowType = h.RowType;
    w.Start = start.IsNull() ? QString() : HierarchyPart(start, THierarchy::Start);
    w.Links = h.Links;
    w.Siblings = HierarchySiblingKeys(Kid(Spec, "order_by_clause"));
    w.Source = h.Tables.isEmpty() ? Q.HierSource : HierarchyJoinSource(Q);   // the columns its parts read are known now
    w.LoopKeys = h.LoopKeys;
    w.Roots = h.Roots;
    for (const auto &[value, separator] : h.Paths)
        w.Pieces << separator + QStringLiteral(" || coalesce(vle_text(") + value + QStringLiteral("), '')");
    const bool checked = !h.LoopKeys.isEmpty();
    w.Depths = h.Depths;
    if (!h.DepthConditions.isEmpty())
        // the levels one after the other while the conditions hold; with a loop check no walk goes
        // deeper than the rows
        w.Depths << QStringLiteral("(WITH RECURSIVE vle_p(vle_level) AS (SELECT 1 UNION ALL SELECT vle_p.vle_level + 1 FROM vle_p WHERE (%1)%2) "
                                   "SELECT max(vle_p.vle_level) FROM vle_p)")
                        .arg(h.DepthConditions.join(QStringLiteral(") AND (")),
                             checked ? QStringLiteral(" AND vle_p.vle_level <= (SELECT count(*) FROM vle_s)") : QString());
    w.Caps = h.Caps;
    if (!h.Caps.isEmpty() && !Q.Where.PG.isEmpty())   // the rows WHERE lets through, which ROWNUM numbers
        w.Counted = QStringLiteral("(SELECT array_agg(coalesce((%1), false) ORDER BY %2.vle_rn) FROM vle_s %2%3)").arg(Q.Where.PG, h.Alias, HierarchyTables(h));
    w.NoCycle = h.NoCycle;
    // a join is read afresh too, where the planner knows its tables' columns the walk reads
    w.Afresh = Q.HierTable || !h.Tables.isEmpty();
    w.ByLevels = Q.HierTable && h.Caps.isEmpty() && !(checked && (!h.Depths.isEmpty() || !h.DepthConditions.isEmpty()));
    if (w.ByLevels)
        w.Connect = HierarchyConnect(hierarchy);
    QString whole;
    QStringList with = wholeWalk(w, whole);
    with << (w.ByLevels ? levelWalk(w, whole) : QStringList{QStringLiteral("vle_h AS (") + whole + u')'});
    Q.SpecPG = with + Q.SpecPG;
}
