// Expressions and conditions. The tree keeps the source's parentheses as parenthesis_t nodes and
// builds the operators by precedence, so that the walkers, which write the operands in order
// without parentheses of their own, give the expression its meaning back.
#include "sqlparser/SqlParser.h"

#include <QSet>

namespace {

bool isBuiltin(const QString &Upper)
{
    static const QSet<QString> names = {
        QStringLiteral("ABS"), QStringLiteral("ADD_MONTHS"), QStringLiteral("ASCII"), QStringLiteral("AVG"),
        QStringLiteral("BITAND"), QStringLiteral("CEIL"), QStringLiteral("CHR"), QStringLiteral("COALESCE"),
        QStringLiteral("CONCAT"), QStringLiteral("COUNT"), QStringLiteral("DECODE"), QStringLiteral("DENSE_RANK"),
        QStringLiteral("EXP"), QStringLiteral("FLOOR"), QStringLiteral("GREATEST"), QStringLiteral("INITCAP"),
        QStringLiteral("INSTR"), QStringLiteral("LAST_DAY"), QStringLiteral("LEAST"), QStringLiteral("LENGTH"),
        QStringLiteral("LISTAGG"), QStringLiteral("LN"), QStringLiteral("LOG"), QStringLiteral("LOWER"),
        QStringLiteral("LPAD"), QStringLiteral("LTRIM"), QStringLiteral("MAX"), QStringLiteral("MIN"),
        QStringLiteral("MOD"), QStringLiteral("MONTHS_BETWEEN"), QStringLiteral("NEXT_DAY"), QStringLiteral("NULLIF"),
        QStringLiteral("NVL"), QStringLiteral("NVL2"), QStringLiteral("POWER"), QStringLiteral("RANK"),
        QStringLiteral("RAISE_APPLICATION_ERROR"), QStringLiteral("REGEXP_INSTR"), QStringLiteral("REGEXP_LIKE"),
        QStringLiteral("REGEXP_REPLACE"), QStringLiteral("REGEXP_SUBSTR"), QStringLiteral("REPLACE"),
        QStringLiteral("ROUND"), QStringLiteral("ROW_NUMBER"), QStringLiteral("RPAD"), QStringLiteral("RTRIM"),
        QStringLiteral("SIGN"), QStringLiteral("SQLERRM"), QStringLiteral("SQRT"), QStringLiteral("STDDEV"),
        QStringLiteral("SUBSTR"), QStringLiteral("SUM"), QStringLiteral("SYS_CONTEXT"), QStringLiteral("SYS_GUID"),
        QStringLiteral("TO_CHAR"), QStringLiteral("TO_DATE"), QStringLiteral("TO_NUMBER"), QStringLiteral("TO_TIMESTAMP"),
        QStringLiteral("TRANSLATE"), QStringLiteral("TRUNC"), QStringLiteral("UPPER"), QStringLiteral("USERENV"),
        QStringLiteral("VARIANCE"), QStringLiteral("CAST"), QStringLiteral("EXTRACT"), QStringLiteral("TRIM"),
    };
    return names.contains(Upper);
}

}  // namespace

// ---- leaves --------------------------------------------------------------------------------------

TXNode *TSqlParser::Constant(const QString &Text)
{
    TXNode *e = N("expression");
    e->SetAttr("expr_type", QStringLiteral("simple_constant_t"));
    return e->Add(N("constant_expr")->Add(N("literal")->Add(Leaf("value", Text))));
}

// A text literal holding characters no XML document can: the same text as Oracle writes it without
// them, ('a' || CHR(1) || 'b'), so that the tree stays a document and its walker reads the text
// the literal means.
TXNode *TSqlParser::LiteralWithCodes(const QList<TLiteralPiece> &Pieces)
{
    TXNode *chain = nullptr;
    for (const TLiteralPiece &p : Pieces) {
        TXNode *piece;
        if (p.Code < 0) {
            piece = Constant(p.Literal);
        } else {
            const bool control = p.Code < 0x20;
            TXNode *call = N("functionCall");
            call->SetAttr("type", control ? QStringLiteral("chr_t") : QStringLiteral("unknown_t"));
            call->SetAttr("builtIn", QStringLiteral("TRUE"));
            call->SetAttr("standard", QStringLiteral("TRUE"));   // Oracle's own, whatever the unit declares
            call->Add(Named("functionName", control ? QStringLiteral("CHR") : QStringLiteral("UNISTR")));
            call->Add(N("generic_function")->Add(N("functionArgs")->Add(
                Constant(control ? QString::number(p.Code) : QStringLiteral("'\\%1'").arg(p.Code, 4, 16, QLatin1Char('0')).toUpper()))));
            piece = N("expression");
            piece->SetAttr("expr_type", QStringLiteral("function_t"));
            piece->Add(N("functionCall_expr")->Add(call));
        }
        chain = chain ? Binary("concatenate_t", "binary_expr", QStringLiteral("||"), chain, piece) : piece;
    }
    TXNode *e = N("expression");
    e->SetAttr("expr_type", QStringLiteral("parenthesis_t"));
    return e->Add(N("parenthesis_expr")->Add(Rename(chain, "first_expr")));
}

TXNode *TSqlParser::Token(const QString &Text)
{
    TXNode *e = N("expression");
    e->SetAttr("expr_type", QStringLiteral("simple_source_token_t"));
    return e->Add(Leaf("unknown_expr", Text));
}

TXNode *TSqlParser::UnknownExpr(int From)
{
    TXNode *e = N("expression");
    e->SetAttr("expr_type", QStringLiteral("unknown_t"));
    return e->Add(Leaf("unknown_expr", TextOf(From, FPos)));
}

TXNode *TSqlParser::ObjectName(const QString &FullName, const char *ObjectType)
{
    TXNode *e = N("expression");
    e->SetAttr("expr_type", QStringLiteral("simple_object_name_t"));
    TXNode *o = N("objectName");
    o->SetAttr("object_type", QLatin1String(ObjectType));
    o->Add(Leaf("full_name", FullName));
    o->Add(Leaf("part_name", FullName.mid(FullName.lastIndexOf(u'.') + 1)));
    return e->Add(N("column_referenced_expr")->Add(o));
}

TXNode *TSqlParser::Binary(const char *ExprType, const char *Element, const QString &Op, TXNode *Left, TXNode *Right)
{
    TXNode *e = N("expression");
    e->SetAttr("expr_type", QLatin1String(ExprType));
    TXNode *b = N(Element);
    if (!Op.isEmpty())
        b->SetAttr("operator", Op);
    b->Add(Rename(Left, "first_expr"));
    b->Add(Rename(Right, "second_expr"));
    return e->Add(b);
}

// ---- operators by precedence ---------------------------------------------------------------------

TXNode *TSqlParser::Expr(const char *Name)
{
    TDepth depth(this);
    return Rename(Or(), Name);
}

TXNode *TSqlParser::Or()
{
    TXNode *l = And();
    while (Accept("OR"))
        l = Binary("logical_or_t", "binary_expr", QStringLiteral("OR"), l, And());
    return l;
}

TXNode *TSqlParser::And()
{
    TXNode *l = Not();
    while (Accept("AND"))
        l = Binary("logical_and_t", "binary_expr", QStringLiteral("AND"), l, Not());
    return l;
}

TXNode *TSqlParser::Not()
{
    TDepth depth(this);
    if (!Accept("NOT"))
        return Predicate();
    TXNode *e = N("expression");
    e->SetAttr("expr_type", QStringLiteral("logical_not_t"));
    return e->Add(N("not_expr")->Add(Rename(Not(), "first_expr")));
}

TXNode *TSqlParser::Predicate()
{
    if (Is("EXISTS") && PeekIsOp(1, "(")) {
        Next();
        TXNode *e = N("expression");
        e->SetAttr("expr_type", QStringLiteral("exists_t"));
        return e->Add(Subquery("exists_expr"));
    }
    TXNode *l = Additive();
    static const char *const comparisons[] = {"=", "<>", "!=", "^=", "~=", "<", ">", "<=", ">="};
    for (const char *op : comparisons) {
        if (!IsOp(op))
            continue;
        // ^= and ~= are Oracle's spellings of <>, which both dialects read
        const QString type = (Cur().Text == QLatin1String("^=") || Cur().Text == QLatin1String("~=")) ? QStringLiteral("<>") : Cur().Text;
        Next();
        if (Is("ANY") || Is("SOME") || Is("ALL"))
            Unsupported(QStringLiteral("a comparison with ANY, SOME or ALL"));
        TXNode *r = Additive();
        TXNode *e = N("expression");
        e->SetAttr("expr_type", QStringLiteral("simple_comparison_t"));
        TXNode *c = N("comparison_expr");
        c->SetAttr("type", type);
        c->Add(Rename(l, "first_expr"));
        c->Add(Rename(r, "second_expr"));
        return e->Add(c);
    }
    if (Accept("IS")) {
        TXNode *n = N("null_expr");
        if (Accept("NOT"))
            n->SetAttr("not", QStringLiteral("TRUE"));
        if (!Accept("NULL"))
            Unsupported(QStringLiteral("IS ") + Cur().Upper);
        TXNode *e = N("expression");
        e->SetAttr("expr_type", QStringLiteral("null_t"));
        return e->Add(n->Add(Rename(l, "first_expr")));
    }
    const bool negated = Is("NOT") && (PeekIs(1, "LIKE") || PeekIs(1, "IN") || PeekIs(1, "BETWEEN") || PeekIs(1, "LIKEC") ||
                                       PeekIs(1, "LIKE2") || PeekIs(1, "LIKE4"));
    if (negated)
        Next();
    TXNode *e = nullptr;
    if (Is("LIKE") || Is("LIKEC") || Is("LIKE2") || Is("LIKE4")) {
        Next();
        TXNode *like = N("like_expr");
        like->Add(Rename(l, "first_expr"));
        like->Add(Rename(Additive(), "second_expr"));
        if (Accept("ESCAPE"))
            like->Add(Rename(Additive(), "third_expr"));
        e = N("expression");
        e->SetAttr("expr_type", QStringLiteral("pattern_matching_t"));
        e->Add(like);
    } else if (Accept("BETWEEN")) {
        TXNode *b = N("between_expr");
        b->Add(Rename(l, "first_expr"));
        b->Add(Rename(Additive(), "second_expr"));
        Expect("AND");
        b->Add(Rename(Additive(), "third_expr"));
        e = N("expression");
        e->SetAttr("expr_type", QStringLiteral("between_t"));
        e->Add(b);
    } else if (Accept("IN")) {
        TXNode *in = N("in_expr");
        in->SetAttr("operator", QStringLiteral("IN"));
        if (negated)
            in->SetAttr("not", QStringLiteral("TRUE"));
        in->Add(Rename(l, "first_expr"));
        if (IsOp("(") && AtQuery(1)) {
            TXNode *s = N("second_expr");
            s->SetAttr("expr_type", QStringLiteral("subquery_t"));
            in->Add(s->Add(Subquery("subquery_expr")));
        } else {
            ExpectOp("(");
            TXNode *s = N("second_expr");
            s->SetAttr("expr_type", QStringLiteral("list_t"));
            s->Add(N("list_expr")->Add(ExpressionList("expression_list")));
            ExpectOp(")");
            in->Add(s);
        }
        e = N("expression");
        e->SetAttr("expr_type", QStringLiteral("in_t"));
        return e->Add(in);   // NOT IN is the in_expr's own
    } else {
        return l;
    }
    if (!negated)
        return e;
    // NOT LIKE and NOT BETWEEN: the negation of the whole predicate
    TXNode *n = N("expression");
    n->SetAttr("expr_type", QStringLiteral("logical_not_t"));
    return n->Add(N("not_expr")->Add(Rename(e, "first_expr")));
}

TXNode *TSqlParser::Additive()
{
    TXNode *l = Multiplicative();
    for (;;) {
        if (IsOp("+")) {
            Next();
            l = Binary("arithmetic_plus_t", "binary_expr", QStringLiteral("+"), l, Multiplicative());
        } else if (IsOp("-")) {
            Next();
            l = Binary("arithmetic_minus_t", "binary_expr", QStringLiteral("-"), l, Multiplicative());
        } else if (IsOp("||")) {
            Next();
            l = Binary("concatenate_t", "binary_expr", QStringLiteral("||"), l, Multiplicative());
        } else {
            return l;
        }
    }
}

TXNode *TSqlParser::Multiplicative()
{
    TXNode *l = Unary();
    for (;;) {
        if (IsOp("*")) {
            Next();
            l = Binary("arithmetic_times_t", "binary_expr", QStringLiteral("*"), l, Unary());
        } else if (IsOp("/")) {
            Next();
            l = Binary("arithmetic_divide_t", "binary_expr", QStringLiteral("/"), l, Unary());
        } else if (Is("MOD") && StartsOperand(Peek(1))) {
            // PL/SQL's infix MOD (a MOD b), which computes what MOD(a, b) does; a word MOD that no
            // operand follows is a name (a column's alias)
            Next();
            l = StandardCall("MOD", l, Unary());
        } else {
            return l;
        }
    }
}

TXNode *TSqlParser::Unary()
{
    const char *type = IsOp("-")                  ? "unary_minus_t"
                       : IsOp("+")                ? "unary_plus_t"
                       : Is("PRIOR")              ? "unary_prior_t"
                       : Is("CONNECT_BY_ROOT") && (Peek(1).Kind == TTokKind::Ident || PeekIsOp(1, "(")) ? "unary_connect_by_root_t"
                                                  : nullptr;
    if (!type)
        return Power();
    TDepth depth(this);
    Next();
    TXNode *e = N("expression");
    e->SetAttr("expr_type", QLatin1String(type));
    return e->Add(N("unary_expr")->Add(Rename(Unary(), "first_expr")));
}

// a ** b, which binds tighter than a sign (-2 ** 2 is -4): the call POWER(a, b), which is what it
// computes
TXNode *TSqlParser::Power()
{
    TXNode *l = Primary();
    if (!IsOp("**"))
        return l;
    TDepth depth(this);
    Next();
    return StandardCall("POWER", l, Unary());
}

// The call of Oracle's own function Name (whatever the unit declares of that name) of two operands.
TXNode *TSqlParser::StandardCall(const char *Name, TXNode *Left, TXNode *Right)
{
    TXNode *call = N("functionCall");
    call->SetAttr("type", QStringLiteral("unknown_t"));
    call->SetAttr("builtIn", QStringLiteral("TRUE"));
    call->SetAttr("standard", QStringLiteral("TRUE"));
    call->Add(Named("functionName", QLatin1String(Name)));
    call->Add(N("generic_function")->Add(N("functionArgs")->Add(Left)->Add(Right)));
    TXNode *e = N("expression");
    e->SetAttr("expr_type", QStringLiteral("function_t"));
    return e->Add(N("functionCall_expr")->Add(call));
}

bool TSqlParser::StartsOperand(const TToken &T)
{
    switch (T.Kind) {
    case TTokKind::Number:
    case TTokKind::String:
    case TTokKind::Bind:
    case TTokKind::QuotedIdent:
        return true;
    case TTokKind::Op:
        return OpIs(T, "(") || OpIs(T, "-") || OpIs(T, "+");
    case TTokKind::Ident:
        return !IsReserved(T.Upper) || T.Upper == QLatin1String("NULL") || T.Upper == QLatin1String("CASE");
    default:
        return false;
    }
}

// ---- primaries -----------------------------------------------------------------------------------

TXNode *TSqlParser::Primary()
{
    const TToken &t = Cur();
    switch (t.Kind) {
    case TTokKind::String:
        if (const QList<TLiteralPiece> pieces = UnsafeLiteralPieces(t); !pieces.isEmpty()) {
            Next();
            return LiteralWithCodes(pieces);
        }
        [[fallthrough]];
    case TTokKind::Number: {
        const QString text = t.Text;
        Next();
        return Constant(text);
    }
    case TTokKind::Bind: {
        const QString text = t.Text;
        Next();
        TXNode *b = Token(text);
        if (FBinds >= 0)   // Oracle binds a dynamic SQL statement's placeholders by their places
            b->SetAttr("position", QString::number(++FBinds));
        return b;
    }
    case TTokKind::QuotedIdent:
        return NameOrCall();
    case TTokKind::Op:
        if (IsOp("("))
            return ParenthesisOrList();
        Fail(QStringLiteral("an expression"));
    case TTokKind::Ident:
        break;
    default:
        Fail(QStringLiteral("an expression"));
    }
    const int from = FPos;
    if (Is("NULL") || Is("TRUE") || Is("FALSE")) {
        Next();
        return Constant(TextOf(from, FPos));
    }
    if ((Is("DATE") || Is("TIMESTAMP") || Is("INTERVAL")) && Peek(1).Kind == TTokKind::String && !UnsafeLiteralPieces(Peek(1)).isEmpty()) {
        Next();
        Fail(QStringLiteral("a literal without control characters"));
    }
    if ((Is("DATE") || Is("TIMESTAMP")) && Peek(1).Kind == TTokKind::String) {
        Next();
        Next();
        return Constant(TextOf(from, FPos));
    }
    if (Is("INTERVAL") && Peek(1).Kind == TTokKind::String) {
        Next();
        Next();
        Name();   // DAY, YEAR, ...
        if (AcceptOp("(")) {   // a leading precision; SECOND's, and the digits of its fraction
            Next();
            if (AcceptOp(","))
                Next();
            ExpectOp(")");
        }
        if (Accept("TO")) {
            Name();
            if (AcceptOp("(")) {
                Next();
                ExpectOp(")");
            }
        }
        return Constant(TextOf(from, FPos));
    }
    if (Is("CASE"))
        return CaseExpression();
    if ((Is("CAST") || Is("EXTRACT") || Is("TRIM")) && PeekIsOp(1, "("))
        return SpecialFunction();
    if (Is("DEFAULT")) {
        Next();
        return Token(QStringLiteral("DEFAULT"));
    }
    if (Is("CURSOR") || Is("MULTISET"))
        Unsupported(Cur().Upper + QStringLiteral(" expressions"));
    if (!AtName())
        Fail(QStringLiteral("an expression"));
    return NameOrCall();
}

TXNode *TSqlParser::ParenthesisOrList()
{
    if (!AtQuery(1))
        return ParenthesisedExpression();
    // a query, unless what follows shows an expression in parentheses that begins with one:
    // ((SELECT ...) + 1); of two faults, the one found further on is the one to report
    const int from = FPos;
    try {
        TXNode *e = N("expression");
        e->SetAttr("expr_type", QStringLiteral("subquery_t"));
        return e->Add(Subquery("subquery_expr"));
    } catch (const ESqlSyntax &asQuery) {
        FPos = from;
        try {
            return ParenthesisedExpression();
        } catch (const ESqlSyntax &asExpression) {
            if (asExpression.Line > asQuery.Line || (asExpression.Line == asQuery.Line && asExpression.Col > asQuery.Col))
                throw;
            throw asQuery;
        }
    }
}

TXNode *TSqlParser::ParenthesisedExpression()
{
    ExpectOp("(");
    TXNode *first = Expr();
    if (AcceptOp(",")) {
        TXNode *items = N("expression_list")->Add(first);
        do
            items->Add(Expr());
        while (AcceptOp(","));
        ExpectOp(")");
        TXNode *e = N("expression");
        e->SetAttr("expr_type", QStringLiteral("list_t"));
        return e->Add(N("list_expr")->Add(items));
    }
    ExpectOp(")");
    TXNode *e = N("expression");
    e->SetAttr("expr_type", QStringLiteral("parenthesis_t"));
    return e->Add(N("parenthesis_expr")->Add(Rename(first, "first_expr")));
}

TXNode *TSqlParser::NameOrCall()
{
    const int from = FPos;
    QString name = Name();
    while (IsOp(".")) {
        if (PeekIsOp(1, "*")) {
            Next();
            Next();
            return Token(TextOf(from, FPos));   // t.*
        }
        if (Peek(1).Kind != TTokKind::Ident && Peek(1).Kind != TTokKind::QuotedIdent)
            break;
        Next();
        name += u'.' + Cur().Text;
        Next();
    }
    if (IsOp("@")) {
        Next();
        name += u'@' + DottedName();
    }
    if (IsOp("%") && Peek(1).Kind == TTokKind::Ident) {
        // cursor attributes: c%NOTFOUND, SQL%ROWCOUNT, and SQL%BULK_EXCEPTIONS.COUNT
        Next();
        name += u'%' + Cur().Text;
        Next();
        if (IsOp(".") && Peek(1).Kind == TTokKind::Ident) {
            Next();
            name += u'.' + Cur().Text;
            Next();
        }
    }
    if (!IsOp("("))
        return ObjectName(name, KindOf(name));
    if (PeekIsOp(1, "+") && PeekIsOp(2, ")")) {
        // Oracle's outer-join sign: the column of the table joined to the others as an optional one
        Next();
        Next();
        Next();
        TXNode *e = ObjectName(name, KindOf(name));
        e->Kids.front()->Kids.front()->SetAttr("outer_join", QStringLiteral("TRUE"));
        return e;
    }
    TXNode *call = N("functionCall");
    const QString last = name.mid(name.lastIndexOf(u'.') + 1).toUpper();
    call->SetAttr("type", last == QLatin1String("CHR") ? QStringLiteral("chr_t") : QStringLiteral("unknown_t"));
    if (isBuiltin(last) && !name.contains(u'.'))
        call->SetAttr("builtIn", QStringLiteral("TRUE"));
    call->Add(Named("functionName", name));
    CallArguments(call);
    if (Is("KEEP") && PeekIsOp(1, "(")) {
        Next();
        Next();
        Expect("DENSE_RANK");
        TXNode *k = N("keep_dense_rank");
        if (Accept("FIRST"))
            k->SetAttr("first", QStringLiteral("TRUE"));
        else if (Accept("LAST"))
            k->SetAttr("last", QStringLiteral("TRUE"));
        else
            Fail(QStringLiteral("FIRST or LAST"));
        k->Add(OrderBy());
        ExpectOp(")");
        call->Add(k);
    }
    if (Is("WITHIN") && PeekIs(1, "GROUP")) {
        // LISTAGG(...) WITHIN GROUP (ORDER BY ...): the order of the aggregate
        Next();
        Next();
        ExpectOp("(");
        call->Add(OrderBy());
        ExpectOp(")");
    }
    if ((Is("IGNORE") || Is("RESPECT")) && PeekIs(1, "NULLS")) {
        // FIRST_VALUE(x) IGNORE NULLS OVER (...): as if written inside the parentheses
        call->SetAttr("nulls", Cur().Upper);
        Next();
        Next();
    }
    if (Is("OVER") && PeekIsOp(1, "("))
        call->Add(AnalyticClause());
    TXNode *e = N("expression");
    e->SetAttr("expr_type", QStringLiteral("function_t"));
    e->Add(N("functionCall_expr")->Add(call));
    if (IsOp(".") && (Peek(1).Kind == TTokKind::Ident || Peek(1).Kind == TTokKind::QuotedIdent)) {
        // v(i).f, f(x).g: a field of a collection's element or of a call's result
        QString field;
        while (IsOp(".") && (Peek(1).Kind == TTokKind::Ident || Peek(1).Kind == TTokKind::QuotedIdent)) {
            Next();
            field += (field.isEmpty() ? QString() : QStringLiteral(".")) + Cur().Text;
            Next();
        }
        TXNode *f = N("expression");
        f->SetAttr("expr_type", QStringLiteral("field_selection_t"));
        e = f->Add(N("field_selection_expr")->Add(Rename(e, "first_expr"))->Add(Named("field_name", field)));
    }
    if (IsOp("(") || IsOp("."))
        Unsupported(QStringLiteral("an element of a call's result"));
    return e;
}

TXNode *TSqlParser::CallArguments(TXNode *Call)
{
    ExpectOp("(");
    TXNode *args = N("functionArgs");
    if (Accept("DISTINCT") || Accept("UNIQUE"))
        Call->SetAttr("aggregateType", QStringLiteral("DISTINCT"));
    else if (Is("ALL") && !PeekIsOp(1, ",") && !PeekIsOp(1, ")"))
        Next(), Call->SetAttr("aggregateType", QStringLiteral("ALL"));
    if (IsOp("*") && PeekIsOp(1, ")")) {
        Next();
        args->Add(Token(QStringLiteral("*")));
    } else if (!IsOp(")")) {
        do {
            if ((Cur().Kind == TTokKind::Ident || Cur().Kind == TTokKind::QuotedIdent) && PeekIsOp(1, "=>")) {
                // a named argument: the name as written, the arrow, the value
                TXNode *name = Token(Cur().Text);
                Next();
                Next();
                args->Add(Rename(Binary("ref_arrow_t", "binary_expr", QStringLiteral("=>"), name, Expr()), "expression"));
            } else {
                args->Add(Expr());
            }
        } while (AcceptOp(","));
    }
    if ((Is("IGNORE") || Is("RESPECT")) && PeekIs(1, "NULLS")) {
        Call->SetAttr("nulls", Cur().Upper);
        Next();
        Next();
    }
    TXNode *overflow = nullptr;
    if (Is("ON") && PeekIs(1, "OVERFLOW")) {
        // LISTAGG's answer to a list longer than its type holds
        Next();
        Next();
        overflow = N("listagg_overflow_clause");
        if (Accept("ERROR")) {
            overflow->SetAttr("type", QStringLiteral("ERROR"));
        } else {
            Expect("TRUNCATE");
            overflow->SetAttr("type", QStringLiteral("TRUNCATE"));
            if (Cur().Kind == TTokKind::String) {
                overflow->Add(Constant(Cur().Text));
                Next();
            }
            if (Is("WITH") || Is("WITHOUT")) {
                overflow->SetAttr("count", Cur().Upper);
                Next();
                Expect("COUNT");
            }
        }
    }
    ExpectOp(")");
    Call->Add(N("generic_function")->Add(args));
    return Call->Add(overflow);
}

// OVER ([PARTITION BY e, ...] [ORDER BY ... [ROWS|RANGE frame]]): the window of an analytic function.
TXNode *TSqlParser::AnalyticClause()
{
    Expect("OVER");
    ExpectOp("(");
    TXNode *a = N("analytic_clause");
    if (Is("PARTITION")) {
        Next();
        Expect("BY");
        TXNode *p = N("query_partition_clause");
        do
            p->Add(Expr());
        while (AcceptOp(","));
        // PARTITION BY (a, b): the list in parentheses
        if (p->Kids.size() == 1 && p->Kids.front()->Attr("expr_type") == QLatin1String("list_t")) {
            TXNode *list = p->Kids.front()->Child("list_expr")->Child("expression_list");
            p->Kids = list->Kids;
        }
        a->Add(p);
    }
    if (Is("ORDER"))
        a->Add(OrderBy());
    if (Is("ROWS") || Is("RANGE")) {
        TXNode *w = N("windowing_clause");
        w->SetAttr("unit", Cur().Upper);
        Next();
        const auto bound = [this](const char *Name) {
            TXNode *b = N(Name);
            if (Is("UNBOUNDED")) {
                Next();
                if (!Is("PRECEDING") && !Is("FOLLOWING"))
                    Fail(QStringLiteral("PRECEDING or FOLLOWING"));
                b->SetAttr("type", QStringLiteral("UNBOUNDED ") + Cur().Upper);
                Next();
            } else if (Is("CURRENT") && PeekIs(1, "ROW")) {
                Next();
                Next();
                b->SetAttr("type", QStringLiteral("CURRENT ROW"));
            } else {
                b->Add(Additive());
                if (!Is("PRECEDING") && !Is("FOLLOWING"))
                    Fail(QStringLiteral("PRECEDING or FOLLOWING"));
                b->SetAttr("type", Cur().Upper);
                Next();
            }
            return b;
        };
        if (Accept("BETWEEN")) {
            w->Add(bound("frame_start"));
            Expect("AND");
            w->Add(bound("frame_end"));
        } else {
            w->Add(bound("frame_start"));
        }
        if (Is("EXCLUDE"))
            Unsupported(QStringLiteral("EXCLUDE in a window"));
        a->Add(w);
    }
    ExpectOp(")");
    return a;
}

TXNode *TSqlParser::CaseExpression()
{
    TXNode *c = CaseWhens(false);
    if (Accept("ELSE"))
        c->Add(Expr("else_expression"));
    Expect("END");
    TXNode *e = N("expression");
    e->SetAttr("expr_type", QStringLiteral("case_t"));
    return e->Add(c);
}

TXNode *TSqlParser::SpecialFunction()
{
    TXNode *call = N("functionCall");
    const QString name = Cur().Text;
    const QString upper = Cur().Upper;
    Next();
    ExpectOp("(");
    call->SetAttr("type", upper == QLatin1String("CAST")      ? QStringLiteral("cast_t")
                          : upper == QLatin1String("EXTRACT") ? QStringLiteral("extract_t")
                                                              : QStringLiteral("trim_t"));
    call->SetAttr("builtIn", QStringLiteral("TRUE"));
    call->Add(Named("functionName", name));
    if (upper == QLatin1String("CAST")) {
        TXNode *c = N("cast_function");
        c->Add(Expr("expression"));
        Expect("AS");
        c->Add(N("datatype")->Add(Leaf("value", Datatype())));
        call->Add(c);
    } else if (upper == QLatin1String("EXTRACT")) {
        TXNode *x = N("extract_function");
        x->Add(Leaf("time", Name()));
        Expect("FROM");
        x->Add(Expr("expression"));
        call->Add(x);
    } else {
        TXNode *t = N("trim_function");
        if (Is("LEADING") || Is("TRAILING") || Is("BOTH")) {
            t->SetAttr("type", Cur().Upper);
            Next();
            if (!Is("FROM"))
                t->Add(Expr("expression"));   // the character trimmed
            Expect("FROM");
            t->Add(Expr("source_expr"));
        } else {
            TXNode *first = Expr();
            if (Accept("FROM")) {
                t->Add(first);
                t->Add(Expr("source_expr"));
            } else {
                t->Add(Rename(first, "source_expr"));
            }
        }
        call->Add(t);
    }
    ExpectOp(")");
    TXNode *e = N("expression");
    e->SetAttr("expr_type", QStringLiteral("function_t"));
    return e->Add(N("functionCall_expr")->Add(call));
}
