// Queries and the statements that change data.
#include "sqlparser/SqlParser.h"

bool TSqlParser::AtQuery(int K) const
{
    while (PeekIsOp(K, "("))
        ++K;
    return PeekIs(K, "SELECT") || PeekIs(K, "WITH");
}

TXNode *TSqlParser::DmlStatement()
{
    if (AtQuery())
        return Statement("sstselect", SelectHolder("select_statement"));
    if (Is("INSERT"))
        return Statement("sstinsert", Insert());
    if (Is("UPDATE"))
        return Statement("sstupdate", Update());
    if (Is("DELETE"))
        return Statement("sstdelete", Delete());
    return Statement("sstmerge", Merge());
}

TXNode *TSqlParser::SelectHolder(const char *Name)
{
    TXNode *h = N(Name);
    if (Is("WITH"))
        h->Add(CteList());
    h->Add(QueryExpression("query_expression"));
    return h;
}

TXNode *TSqlParser::Subquery(const char *Holder)
{
    ExpectOp("(");
    TXNode *h = N(Holder);
    if (Is("WITH"))
        h->Add(CteList());
    TXNode *q = QueryExpression("query_expression");
    q->SetAttr("is_parenthesis", QStringLiteral("TRUE"));
    h->Add(q);
    ExpectOp(")");
    return h;
}

TXNode *TSqlParser::QueryExpression(const char *Name)
{
    TDepth depth(this);
    TXNode *cte = Is("WITH") ? CteList() : nullptr;
    TXNode *left = QueryTerm();
    while (Is("UNION") || Is("INTERSECT") || Is("MINUS") || Is("EXCEPT")) {
        TXNode *b = N("binary_query_expression");
        b->SetAttr("set_operator", Cur().Upper);
        const bool union_ = Is("UNION");
        Next();
        if (union_ && Accept("ALL"))
            b->SetAttr("is_all", QStringLiteral("TRUE"));
        TXNode *right = QueryTerm();
        b->Add(Rename(left, "first_query_expression"));
        b->Add(Rename(right, "second_query_expression"));
        left = N("query_expression")->Add(b);
    }
    // ORDER BY and FOR UPDATE belong to the last query of a chain; after a query in parentheses
    // they would have to stand outside it, which the tree has no place for
    if (Is("ORDER") || (Is("FOR") && PeekIs(1, "UPDATE")) || Is("OFFSET") || Is("FETCH"))
        Unsupported(QStringLiteral("ORDER BY, OFFSET, FETCH or FOR UPDATE after a query in parentheses"));
    if (cte)
        left->Kids.insert(left->Kids.begin(), cte);
    return Rename(left, Name);
}

TXNode *TSqlParser::QueryTerm()
{
    if (IsOp("(") && AtQuery(1)) {
        Next();
        TXNode *q = QueryExpression("query_expression");
        ExpectOp(")");
        q->SetAttr("is_parenthesis", QStringLiteral("TRUE"));
        return q;
    }
    if (!Is("SELECT"))
        Fail(QStringLiteral("SELECT"));
    return N("query_expression")->Add(QuerySpecification());
}

TXNode *TSqlParser::CteList()
{
    Expect("WITH");
    TXNode *l = N("cte_list");
    do {
        TXNode *c = N("cte");
        c->Add(Named("expression_name", Name()));
        if (IsOp("("))
            c->Add(ColumnList("column_list"));
        Expect("AS");
        c->Add(Subquery("select_statement"));
        if (Is("SEARCH") || Is("CYCLE"))
            Unsupported(QStringLiteral("SEARCH or CYCLE of a recursive WITH"));
        l->Add(c);
    } while (AcceptOp(","));
    return l;
}

TXNode *TSqlParser::QuerySpecification()
{
    Expect("SELECT");
    TXNode *q = N("query_specification");
    if (Accept("DISTINCT") || Accept("UNIQUE"))
        q->Add(N("distinct_clause"));
    else
        Accept("ALL");
    q->Add(SelectList());
    if ((Is("BULK") || Is("INTO")) && FBinds >= 0)   // a dynamic query's rows go where its statement says
        throw ESqlSyntax{Cur().Line, Cur().Col, QStringLiteral("a query's INTO")};
    if (Is("BULK")) {
        Next();
        Expect("COLLECT");
        Expect("INTO");
        q->Add(IntoTargets(true));
    } else if (Accept("INTO")) {
        q->Add(IntoTargets(false));
    }
    if (Accept("FROM"))
        q->Add(FromClause());
    if (Accept("WHERE"))
        q->Add(N("where_clause")->Add(Expr("condition")));
    TXNode *hierarchy = nullptr, *group = nullptr, *having = nullptr;
    for (;;) {
        if (!hierarchy && ((Is("START") && PeekIs(1, "WITH")) || (Is("CONNECT") && PeekIs(1, "BY")))) {
            hierarchy = Hierarchical();
        } else if (!group && Is("GROUP") && PeekIs(1, "BY")) {
            group = GroupBy();
        } else if (!having && Accept("HAVING")) {
            having = Expr("having_clause");
        } else {
            break;
        }
    }
    q->Add(hierarchy);
    q->Add(group);
    q->Add(having);
    if (Is("ORDER"))
        q->Add(OrderBy());
    if (Is("OFFSET") || Is("FETCH")) {
        q->Add(RowLimiting());
        if (Is("FOR") && PeekIs(1, "UPDATE"))   // Oracle refuses it too (ORA-02014)
            throw ESqlSyntax{Cur().Line, Cur().Col, QStringLiteral("FOR UPDATE cannot follow OFFSET or FETCH")};
    }
    if (Is("FOR") && PeekIs(1, "UPDATE"))
        q->Add(ForUpdate());
    if (Is("OFFSET") || Is("FETCH") || Is("MODEL") || Is("PIVOT") || Is("UNPIVOT"))
        Unsupported(Cur().Upper);
    return q;
}

// [OFFSET n {ROW | ROWS}] [FETCH {FIRST | NEXT} [n] {ROW | ROWS} {ONLY | WITH TIES}]: the counts as
// expressions, FETCH's word as an attribute (a FETCH without a count takes one row); a count of
// rows in percent has no PostgreSQL form.
TXNode *TSqlParser::RowLimiting()
{
    TXNode *r = N("row_limiting_clause");
    if (Accept("OFFSET")) {
        r->Add(Expr("offset"));
        if (!Accept("ROWS"))
            Expect("ROW");
    }
    if (Is("FETCH")) {
        Next();
        if (!Is("FIRST") && !Is("NEXT"))
            Fail(QStringLiteral("FIRST or NEXT"));
        r->SetAttr("fetch", Cur().Upper);
        Next();
        if (!Is("ROW") && !Is("ROWS")) {
            r->Add(Expr("row_count"));
            if (Is("PERCENT"))
                Unsupported(QStringLiteral("FETCH FIRST ... PERCENT"));
        }
        if (!Accept("ROWS"))
            Expect("ROW");
        if (Accept("WITH")) {
            Expect("TIES");
            r->SetAttr("with_ties", QStringLiteral("TRUE"));
        } else {
            Expect("ONLY");
        }
    }
    return r;
}

TXNode *TSqlParser::SelectList()
{
    TXNode *l = N("select_list");
    do {
        TXNode *c = N("result_column");
        if (IsOp("*")) {
            Next();
            c->Add(Token(QStringLiteral("*")));
        } else {
            c->Add(Expr("expression"));
            c->Add(AliasClause());
        }
        l->Add(c);
    } while (AcceptOp(","));
    return l;
}

TXNode *TSqlParser::IntoTargets(bool Bulk)
{
    if (Bulk)
        return N("into_clause")->Add(ExpressionList("expression_list"));
    return ExpressionList("into_list");
}

TXNode *TSqlParser::AliasClause()
{
    const bool as = Accept("AS");
    if (!as && !(Cur().Kind == TTokKind::QuotedIdent || (Cur().Kind == TTokKind::Ident && !EndsAlias(Cur().Upper))))
        return nullptr;
    TXNode *a = N("alias_clause");
    if (as)
        a->SetAttr("with_as", QStringLiteral("TRUE"));
    a->Add(Named("object_name", Name()));
    return a;
}

TXNode *TSqlParser::FromClause()
{
    TXNode *f = N("from_clause");
    do
        f->Add(TableReference());
    while (AcceptOp(","));
    return f;
}

TXNode *TSqlParser::TableReference()
{
    TDepth depth(this);
    TXNode *left = TableSource("table_reference");
    for (;;) {
        QString kind;
        if (Is("JOIN") || (Is("INNER") && PeekIs(1, "JOIN"))) {
            kind = QStringLiteral("INNER");
        } else if (Is("LEFT") || Is("RIGHT") || Is("FULL")) {
            // the walker writes the kind upper-cased before JOIN and reads LEFTOUTER as a left join
            kind = Is("LEFT") ? QStringLiteral("LEFTOUTER") : Cur().Upper;
            Next();
            Accept("OUTER");
            if (!Is("JOIN"))
                Fail(QStringLiteral("JOIN"));
        } else if (Is("CROSS") && PeekIs(1, "JOIN")) {
            kind = QStringLiteral("CROSS");
            Next();
        } else if (Is("NATURAL")) {
            Unsupported(QStringLiteral("NATURAL JOIN"));
        } else {
            break;
        }
        if (Is("INNER"))
            Next();
        Expect("JOIN");
        TXNode *j = N("joined_table");
        j->SetAttr("type", kind);
        j->Add(Rename(left, "first_table_reference"));
        j->Add(TableSource("second_table_reference"));
        if (kind != QLatin1String("CROSS")) {
            if (Accept("ON")) {
                j->Add(Expr("join_condition"));
            } else if (Is("USING")) {
                const int from = FPos;
                Next();
                ColumnList("column_list");
                j->Add(Rename(UnknownExpr(from), "join_condition"));
            } else {
                Fail(QStringLiteral("ON"));
            }
        }
        left = N("table_reference");
        left->SetAttr("type", QStringLiteral("join"));
        left->Add(j);
    }
    return left;
}

TXNode *TSqlParser::TableSource(const char *Name)
{
    TXNode *r = N(Name);
    if (IsOp("(") && AtQuery(1)) {
        r->SetAttr("type", QStringLiteral("subquery"));
        TXNode *h = Subquery("query_table_reference");
        h->Add(AliasClause());
        return r->Add(h);
    }
    if (AcceptOp("(")) {
        // a join in parentheses
        TXNode *inner = TableReference();
        ExpectOp(")");
        return Rename(inner, Name);
    }
    if ((Is("TABLE") || Is("THE")) && PeekIsOp(1, "(")) {
        // a collection read as a table: the tree has no element for it
        const int from = FPos;
        Next();
        SkipParenthesised();
        if (Cur().Kind == TTokKind::Ident && !EndsAlias(Cur().Upper))
            Next();
        r->SetAttr("type", QStringLiteral("unknown"));
        return r->Add(Leaf("unknown_expr", TextOf(from, FPos)));
    }
    if (Is("LATERAL"))
        Unsupported(QStringLiteral("LATERAL"));
    r->SetAttr("type", QStringLiteral("objectname"));
    return r->Add(NamedTable());
}

TXNode *TSqlParser::NamedTable()
{
    TXNode *t = N("named_table_reference");
    t->Add(Named("table_name", DottedName()));
    if (Is("PARTITION") || Is("SUBPARTITION") || Is("SAMPLE") || (Is("AS") && PeekIs(1, "OF")))
        Unsupported(Cur().Upper + QStringLiteral(" of a table"));
    t->Add(AliasClause());
    return t;
}

TXNode *TSqlParser::ColumnList(const char *Name)
{
    TXNode *l = N(Name);
    ExpectOp("(");
    do
        l->Add(Named("objectName", DottedName()));
    while (AcceptOp(","));
    ExpectOp(")");
    return l;
}

TXNode *TSqlParser::Hierarchical()
{
    TXNode *h = N("hierarchial_clause");
    for (;;) {
        if (Is("START") && PeekIs(1, "WITH") && !h->Child("start_with_clause")) {
            Next();
            Next();
            h->Add(N("start_with_clause")->Add(Expr()));
        } else if (Is("CONNECT") && PeekIs(1, "BY") && !h->Child("connect_by_clause")) {
            Next();
            Next();
            TXNode *c = N("connect_by_clause");
            if (Accept("NOCYCLE"))
                c->SetAttr("nocycle", QStringLiteral("TRUE"));
            h->Add(c->Add(Expr()));
        } else {
            break;
        }
    }
    if (!h->Child("connect_by_clause"))
        Fail(QStringLiteral("CONNECT BY"));
    return h;
}

TXNode *TSqlParser::GroupBy()
{
    Expect("GROUP");
    Expect("BY");
    TXNode *g = N("group_by_clause");
    do
        g->Add(GroupingElement());
    while (AcceptOp(","));
    return g;
}

// An expression, ROLLUP(...), CUBE(...), GROUPING SETS(...) or the empty set ().
TXNode *TSqlParser::GroupingElement()
{
    TDepth depth(this);
    TXNode *e = N("grouping_element");
    const auto items = [this](TXNode *List) {
        ExpectOp("(");
        do
            List->Add(Expr());
        while (AcceptOp(","));
        ExpectOp(")");
        return List;
    };
    if (Is("ROLLUP") && PeekIsOp(1, "(")) {
        Next();
        e->Add(items(N("rollup_list")));
    } else if (Is("CUBE") && PeekIsOp(1, "(")) {
        Next();
        e->Add(items(N("cube_list")));
    } else if (Is("GROUPING") && PeekIs(1, "SETS")) {
        Next();
        Next();
        ExpectOp("(");
        TXNode *sets = N("grouping_sets_clause");
        do
            sets->Add(GroupingElement());
        while (AcceptOp(","));
        ExpectOp(")");
        e->Add(sets);
    } else if (IsOp("(") && PeekIsOp(1, ")")) {
        Next();
        Next();
        e->Add(N("empty_grouping_set"));
    } else {
        e->Add(Expr("grouping_expression"));
    }
    return e;
}

TXNode *TSqlParser::OrderBy()
{
    Expect("ORDER");
    const bool siblings = Accept("SIBLINGS");
    Expect("BY");
    TXNode *o = N("order_by_clause");
    if (siblings)
        o->SetAttr("siblings", QStringLiteral("TRUE"));
    do {
        TXNode *i = N("order_by_item");
        TXNode *key = Expr("sort_key");
        // the direction and the place of NULLs as written, which both dialects read alike
        QStringList order;
        if (Is("ASC") || Is("DESC")) {
            order << Cur().Upper;
            Next();
        }
        if (Accept("NULLS")) {
            if (!Is("FIRST") && !Is("LAST"))
                Fail(QStringLiteral("FIRST or LAST"));
            order << QStringLiteral("NULLS") << Cur().Upper;
            Next();
        }
        i->SetAttr("sort_order", order.isEmpty() ? QStringLiteral("none") : order.join(u' '));
        i->Add(key);
        o->Add(i);
    } while (AcceptOp(","));
    return o;
}

TXNode *TSqlParser::ForUpdate()
{
    Expect("FOR");
    Expect("UPDATE");
    TXNode *f = N("for_update_clause");
    if (Accept("OF")) {
        TXNode *l = N("column_list");
        do
            l->Add(Named("objectName", DottedName()));
        while (AcceptOp(","));
        f->Add(l);
    }
    if (Accept("NOWAIT")) {
        f->SetAttr("type", QStringLiteral("NOWAIT"));
    } else if (Accept("WAIT")) {
        if (Cur().Kind != TTokKind::Number)
            Fail(QStringLiteral("a number of seconds"));
        f->SetAttr("type", QStringLiteral("WAIT ") + Cur().Text);
        Next();
    } else if (Accept("SKIP")) {
        Expect("LOCKED");
        f->SetAttr("type", QStringLiteral("SKIP LOCKED"));
    }
    return f;
}

TXNode *TSqlParser::TargetTable(bool AllowQuery)
{
    TXNode *t = N("target_table");
    if (IsOp("(") && AtQuery(1)) {
        if (!AllowQuery)
            Unsupported(QStringLiteral("a query as the target"));
        TXNode *h = Subquery("query_table_reference");
        h->Add(AliasClause());
        return t->Add(h);
    }
    return t->Add(NamedTable());
}

TXNode *TSqlParser::DmlWhere()
{
    if (!Accept("WHERE"))
        return nullptr;
    if (Is("CURRENT") && PeekIs(1, "OF")) {
        // the row a cursor stands on, which both dialects write alike
        const int from = FPos;
        Next();
        Next();
        Name();
        return N("where_clause")->Add(Rename(Token(TextOf(from, FPos)), "condition"));
    }
    return N("where_clause")->Add(Expr("condition"));
}

TXNode *TSqlParser::Returning(TXNode *Statement)
{
    if (!Is("RETURNING") && !Is("RETURN"))
        return Statement;
    // the values the rows changed give back, and the variables (BULK COLLECT: collections) they go into
    Next();
    Statement->Add(ExpressionList("expression_list"));
    const bool bulk = Accept("BULK");
    if (bulk)
        Expect("COLLECT");
    Expect("INTO");
    TXNode *into = N("into_clause");
    if (bulk)
        into->SetAttr("bulk", QStringLiteral("TRUE"));
    Statement->Add(into->Add(ExpressionList("expression_list")));
    return Statement;
}

TXNode *TSqlParser::Insert()
{
    Expect("INSERT");
    if (Is("ALL") || Is("FIRST"))
        Unsupported(QStringLiteral("INSERT ALL and INSERT FIRST"));
    Expect("INTO");
    TXNode *i = N("insert_statement");
    i->Add(TargetTable(true));
    if (IsOp("(") && !AtQuery(1))
        i->Add(ColumnList("column_list"));
    if (Is("VALUES") && !PeekIsOp(1, "(")) {
        // VALUES r: a record (or a collection's element) whose fields are the row's values in order
        Next();
        i->Add(N("insert_values")->Add(Expr("record_value")));
    } else if (Accept("VALUES")) {
        TXNode *row = N("row_values");
        ExpectOp("(");
        if (!IsOp(")"))
            do
                row->Add(Is("DEFAULT") ? (Next(), Token(QStringLiteral("DEFAULT"))) : Expr());
            while (AcceptOp(","));
        ExpectOp(")");
        i->Add(N("insert_values")->Add(row));
    } else if (AtQuery()) {
        i->Add(QueryExpression("insert_query"));
    } else {
        Fail(QStringLiteral("VALUES or a query"));
    }
    return Returning(i);
}

TXNode *TSqlParser::Update()
{
    Expect("UPDATE");
    TXNode *u = N("update_statement");
    u->Add(TargetTable(true));
    Expect("SET");
    if (Is("ROW") && PeekIsOp(1, "=")) {
        // SET ROW = r: the whole row from a record's fields in order
        Next();
        Next();
        u->Add(N("set_row")->Add(Expr("record_value")));
        u->Add(DmlWhere());
        return Returning(u);
    }
    do {
        TXNode *s = N("set_clause");
        s->SetAttr("expr_type", QStringLiteral("assignment_t"));
        TXNode *a = N("assignment_expr");
        if (IsOp("(")) {
            // (a, b) = (SELECT ...)
            Next();
            TXNode *list = N("first_expr");
            list->SetAttr("expr_type", QStringLiteral("list_t"));
            TXNode *names = N("expression_list");
            do
                names->Add(NameOrCall());
            while (AcceptOp(","));
            ExpectOp(")");
            list->Add(N("list_expr")->Add(names));
            a->Add(list);
        } else {
            if (!AtName())
                Fail(QStringLiteral("a column"));
            a->Add(Rename(NameOrCall(), "first_expr"));
        }
        ExpectOp("=");
        a->Add(Is("DEFAULT") ? (Next(), Rename(Token(QStringLiteral("DEFAULT")), "second_expr")) : Expr("second_expr"));
        u->Add(s->Add(a));
    } while (AcceptOp(","));
    u->Add(DmlWhere());
    return Returning(u);
}

TXNode *TSqlParser::Delete()
{
    Expect("DELETE");
    Accept("FROM");
    TXNode *d = N("delete_statement");
    d->Add(TargetTable(true));
    d->Add(DmlWhere());
    return Returning(d);
}

TXNode *TSqlParser::Merge()
{
    Expect("MERGE");
    Expect("INTO");
    TXNode *m = N("merge_statement");
    m->Add(N("target_table")->Add(NamedTable()));
    Expect("USING");
    TXNode *source = N("source_table");
    if (IsOp("(") && AtQuery(1)) {
        TXNode *h = Subquery("query_table_reference");
        h->Add(AliasClause());
        source->Add(h);
    } else {
        source->Add(NamedTable());
    }
    m->Add(source);
    Expect("ON");
    ExpectOp("(");
    m->Add(Expr("search_condition"));
    ExpectOp(")");
    while (Accept("WHEN")) {
        TXNode *action = N("merge_action");
        if (Accept("NOT")) {
            Expect("MATCHED");
            Expect("THEN");
            Expect("INSERT");
            TXNode *ins = N("merge_insert_action");
            if (IsOp("("))
                ins->Add(ColumnList("column_list_reference"));
            Expect("VALUES");
            TXNode *row = N("row_values");
            ExpectOp("(");
            do
                row->Add(Expr());
            while (AcceptOp(","));
            ExpectOp(")");
            ins->Add(row);
            if (Accept("WHERE"))
                ins->Add(N("where_clause")->Add(Expr("condition")));
            action->Add(ins);
        } else {
            Expect("MATCHED");
            Expect("THEN");
            Expect("UPDATE");
            Expect("SET");
            TXNode *upd = N("merge_update_action");
            do {
                TXNode *s = N("assignment_set_clause");
                s->SetAttr("expr_type", QStringLiteral("assignment_t"));
                TXNode *a = N("assignment_expr");
                a->Add(Rename(NameOrCall(), "first_expr"));
                ExpectOp("=");
                a->Add(Expr("second_expr"));
                upd->Add(s->Add(a));
            } while (AcceptOp(","));
            if (Accept("WHERE"))
                upd->Add(N("where_clause")->Add(Expr("condition")));
            if (Accept("DELETE")) {
                Expect("WHERE");
                upd->Add(N("merge_delete_clause")->Add(Expr("condition")));
            }
            action->Add(upd);
        }
        m->Add(action);
    }
    if (!m->Child("merge_action"))
        Fail(QStringLiteral("WHEN"));
    return m;
}
