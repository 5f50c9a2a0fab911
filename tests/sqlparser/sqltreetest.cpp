#include "tests/sqlparser/sqltreetest.h"

namespace sqltest {

namespace {

TXNode *parse(const QString &Sql, TXTree &Tree) { return TSqlParser(Sql, Tree).ParseScript(); }

QString errorText(const ESqlSyntax &E) { return QStringLiteral("ERROR %1:%2 %3").arg(E.Line).arg(E.Col).arg(E.Message); }

}  // namespace

QString statements(const QString &Sql)
{
    try {
        TXTree t;
        QStringList out;
        for (const TXNode *s : parse(Sql, t)->Kids)
            out << CompactTree(s);
        return out.join(u' ');
    } catch (const ESqlSyntax &e) {
        return errorText(e);
    }
}

QString expr(const QString &Expr, const QString &Declarations)
{
    try {
        TXTree t;
        const QString sql = Declarations.isEmpty() ? QStringLiteral("SELECT %1 FROM dual").arg(Expr)
                                                   : QStringLiteral("DECLARE %1 BEGIN SELECT %2 INTO x FROM dual; END;").arg(Declarations, Expr);
        TXNode *s = parse(sql, t)->Kids.at(0);
        if (!Declarations.isEmpty())
            s = s->Child("plsql_block_statement")->Child("body_statement_list")->Kids.at(0);
        TXNode *column = s->Child("select_statement")->Child("query_expression")->Child("query_specification")
                             ->Child("select_list")->Child("result_column");
        if (column->Kids.size() != 1)
            return QStringLiteral("more than the expression: ") + CompactTree(column);
        TXNode *e = column->Kids.at(0);
        e->Name = "e";
        return CompactTree(e);
    } catch (const ESqlSyntax &e) {
        return errorText(e);
    }
}

QString plsql(const QString &Stmt, const QString &Declarations)
{
    try {
        TXTree t;
        const QString sql = Declarations.isEmpty() ? QStringLiteral("BEGIN %1 END;").arg(Stmt)
                                                   : QStringLiteral("DECLARE %1 BEGIN %2 END;").arg(Declarations, Stmt);
        TXNode *body = parse(sql, t)->Kids.at(0)->Child("plsql_block_statement")->Child("body_statement_list");
        QStringList out;
        for (const TXNode *s : body->Kids)
            out << CompactTree(s);
        return out.join(u' ');
    } catch (const ESqlSyntax &e) {
        return errorText(e);
    }
}

QString declarations(const QString &Declarations)
{
    try {
        TXTree t;
        TXNode *block = parse(QStringLiteral("DECLARE %1 BEGIN NULL; END;").arg(Declarations), t)->Kids.at(0);
        QStringList out;
        for (const TXNode *s : block->Child("plsql_block_statement")->Child("declaration_section")->Kids)
            out << CompactTree(s);
        return out.join(u' ');
    } catch (const ESqlSyntax &e) {
        return errorText(e);
    }
}

QString norm(const QString &Expected)
{
    QString out;
    bool quoted = false, space = false;
    for (const QChar c : Expected) {
        if (c == u'"')
            quoted = !quoted;
        if (!quoted && c.isSpace()) {
            space = true;
            continue;
        }
        if (space && !out.isEmpty() && !quoted && c != u')' && !out.endsWith(u'('))
            out += u' ';
        space = false;
        out += c;
    }
    return out;
}

QString name(const QString &El, const QString &Full, const QString &Kind)
{
    return QStringLiteral("%1[expr_type=simple_object_name_t](column_referenced_expr(objectName[object_type=%2](full_name=\"%3\" part_name=\"%4\")))")
        .arg(El, Kind, Full, Full.mid(Full.lastIndexOf(u'.') + 1));
}

QString constant(const QString &El, const QString &Value)
{
    return QStringLiteral("%1[expr_type=simple_constant_t](constant_expr(literal(value=\"%2\")))").arg(El, Value);
}

QString token(const QString &El, const QString &Text)
{
    return QStringLiteral("%1[expr_type=simple_source_token_t](unknown_expr=\"%2\")").arg(El, Text);
}

QString table(const QString &Name, const QString &Alias)
{
    QString t = QStringLiteral("named_table_reference(table_name(full_name=\"%1\")").arg(Name);
    if (!Alias.isEmpty())
        t += QStringLiteral(" alias_clause(object_name(full_name=\"%1\"))").arg(Alias);
    return t + u')';
}

void collect(const TXNode *Node, TVocabulary &Out)
{
    Out.Elements << QLatin1String(Node->Name);
    for (const auto &a : Node->Attrs) {
        Out.Attributes << QLatin1String(a.first);
        if (QLatin1String(a.first) == QLatin1String("expr_type"))
            Out.ExprTypes << a.second;
        if (QLatin1String(Node->Name) == QLatin1String("statement") && QLatin1String(a.first) == QLatin1String("type"))
            Out.StatementTypes << a.second;
    }
    for (const TXNode *k : Node->Kids)
        collect(k, Out);
}

}  // namespace sqltest
