// Every name converted code calls or declares exists on the server, or its statement is marked. A
// name of Oracle's own (oratopg/OraToPGOracleNames.cpp) that no rule converts and neither
// PostgreSQL, orafce nor the runtime has marks the statement it stands in, naming it, as an element
// no rule read does: the unit fails loudly there instead of at every call with PostgreSQL's "does not
// exist". A database link names another server, which converted code cannot reach. The unit's own
// routines, types and variables, and the function table's routines, are never Oracle's. A view of
// Oracle's dictionary that the runtime does not provide marks the statement that reads it.
#include "oratopg/OraToPGOracleNames.h"
#include "oratopg/OraToPGTools_p.h"

#include <QSet>

using namespace oratopg;

namespace {

// Whether a name holds @ outside double quotes: a database link (t@remote, pkg.f@remote).
bool linked(const QString &Name)
{
    bool quoted = false;
    for (QChar c : Name) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'@' && !quoted)
            return true;
    }
    return false;
}

// DBMS_LOB's procedures that write into the LOB they are given, which converted code has.
bool writesLob(const QString &Name)
{
    const TOracleName *o = OracleName(ToUpper(Name));
    return o && (qstrcmp(o->Name, "DBMS_LOB.APPEND") == 0 || qstrcmp(o->Name, "DBMS_LOB.WRITEAPPEND") == 0 || qstrcmp(o->Name, "DBMS_LOB.TRIM") == 0);
}

}  // namespace

bool TOracleToPostGre::MarkedOracleName(const QString &Name, char Context, QString &What, QString &Why)
{
    // a type of none of Oracle's packages, as most are, is told first
    if (Context == 'T' && !Name.contains(u'.'))
        return false;
    QString upper = ToUpper(Name.trimmed());
    if (Context == 'T') {
        // a type: its size and anchors say nothing of whose it is
        upper = upper.section(u'(', 0, 0).section(u'%', 0, 0).remove(u' ');
        if (!upper.contains(u'.') || FUnit->Types.contains(upper))
            return false;
    }
    const qsizetype dot = upper.indexOf(u'.');
    if (Context != 'T' && dot < 0 && Context == 'N') {
        // a bare name of one part is Oracle's only as one of its functions without arguments; any
        // other is a column's or a variable's
        const TOracleName *o = OracleName(upper);
        if (!o || o->Kind != 'V')
            return false;
    }
    if (dot > 0 && !IsOraclePackage(upper) && !upper.startsWith(QLatin1String("SYS.")))
        return false;
    const TOracleName *o = OracleName(upper);
    if (!o || o->Way != TOracleWay::Marked)
        return false;
    // the unit's own: a variable (an element or a method of a collection), a routine, a type
    if (!LocalType(upper.section(u'.', 0, 0)).isEmpty() || !LocalType(upper).isEmpty() || UnitRoutine(upper) ||
        FUnit->Collections.contains(upper) || FUnit->Types.contains(upper))
        return false;
    QString tip, package;
    if (ResolveVariableType(upper, tip, package))
        return false;
    TStringResult fn{Name, {}};
    int pgParams = 0;
    QString kind;
    if (ResolveFunctionName(fn, pgParams, kind))
        return false;
    What = o->Kind == 'K' ? upper.startsWith(QLatin1String("SYS.")) ? upper.mid(4) : upper : QLatin1String(o->Name);
    Why = QStringLiteral("Oracle's own") + (o->Why ? QStringLiteral(": ") + QLatin1String(o->Why) : QString());
    return true;
}

void TOracleToPostGre::MarkedNames(const IXMLNode &Statement, QList<std::pair<QString, QString>> &Marks)
{
    const TXMLReadsPaused lookAhead(*FXmlDoc);
    QSet<QString> seen;
    const auto mark = [&](const QString &What, const QString &Text) {
        if (!seen.contains(What + Text)) {
            seen.insert(What + Text);
            Marks.append({What, Text});
        }
    };
    // the statements nested in it are looked at by their own walk; a handler's exceptions are raised
    // by the routines that are marked themselves
    for (const IXMLNode &n : Statement.Elements({"full_name", "value"}, {"statement", "exception_name_list"})) {
        QString what, why;
        if (n.NameIs("full_name")) {
            const QString name = n.Text();
            const IXMLNode parent = n.ParentNode();
            const TElementName of(parent);
            if (linked(name))
                mark(QStringLiteral("database link"), name);
            else if (of == "functionName" && !parent.ParentNode().AttributeIs("standard", "TRUE") && MarkedOracleName(name, 'F', what, why))
                mark(what, why);
            else if (of == "objectName" && parent.ParentNode().NameIs("column_referenced_expr") && MarkedOracleName(name, 'N', what, why))
                mark(what, why);
            else if (of == "functionName" && writesLob(name) && !UnitRoutine(name) && !OwnLob(parent.ParentNode()))
                mark(ToUpper(name), QStringLiteral("of a LOB a query, a parameter or another LOB gave, which Oracle writes in place"));
            else if (of == "table_name")
                if (const TOracleView *v = OracleView(ToUpper(name)); v && v->Way == TOracleWay::Marked)
                    mark(QLatin1String(v->Name), QStringLiteral("Oracle's dictionary: ") + QLatin1String(v->Why));
            continue;
        }
        const TElementName of(n.ParentNode());
        if ((of == "datatype" || of == "return_datatype" || of == "element_type") && MarkedOracleName(n.Text(), 'T', what, why))
            mark(what, why);
    }
}

// The index-by tables Oracle's packages declare, which converted code keeps as arrays as it keeps
// the unit's own (see DeclareType).
void TOracleToPostGre::KnowOracleTypes()
{
    // the same for every converter, worked out once by the first, whose unit is still empty (a
    // converter is made for every unit, and the table is long)
    static const QList<std::pair<QString, TCollection>> known = [this] {
        QList<std::pair<QString, TCollection>> types;
        for (const TOracleName &o : OracleNames()) {
            if (o.Kind != 'T' || o.Way == TOracleWay::Marked || !o.PG)
                continue;
            TCollection c;
            c.Kind = QStringLiteral("INDEX BY");
            c.Element = QLatin1String(o.PG);
            c.PGArray = ArrayOf(c.Element);
            c.PGElement = c.PGArray.chopped(2);
            types.append({QLatin1String(o.Name), c});
        }
        return types;
    }();
    for (const auto &[name, c] : known) {
        FUnit->Collections.insert(name, c);
        FUnit->Types.insert(name, c.PGArray);
    }
}

bool TOracleToPostGre::WriteOracleOutCall(const IXMLNode &CallExpr)
{
    if (!CallExpr.AttributeIs("expr_type", "function_t"))
        return false;
    const IXMLNode call = Kid(CallExpr, "functionCall_expr", "functionCall");
    const QString name = KidText(Kid(call, "functionName"), "full_name");
    const TOracleName *o = OracleName(ToUpper(name));
    if (!o || !o->Modes || UnitRoutine(name))
        return false;
    TStringResult routine{name, {}};
    int pgParams = 0;
    QString kind;
    if (ResolveFunctionName(routine, pgParams, kind))
        return false;
    // each argument by its place, every OUT one given (Oracle refuses the call otherwise)
    const QLatin1String modes(o->Modes);
    QList<IXMLNode> args;
    bool named = false;
    for (IXMLNode a = Kid(call, "generic_function", "functionArgs", "expression"); !a.IsNull(); a = a.NextSibling()) {
        named = named || a.AttributeIs("expr_type", "ref_arrow_t");
        args << a;
    }
    if (args.size() > modes.size())
        return false;
    for (qsizetype k = args.size(); k < modes.size(); ++k)
        if (modes[k] != 'I')
            return false;
    if (named) {   // the table knows no parameter's name
        const QString ora = GetInfoDinExpresie(CallExpr, false).Ora;
        FOraOutput->Add(ora + u';');
        NotConvertedStatement(QStringLiteral("named arguments of ") + QLatin1String(o->Name), ora);
        return true;
    }
    QStringList in, targets;
    for (qsizetype k = 0; k < args.size(); ++k) {
        if (modes[k] != 'O')
            in << GetInfoDinExpresie(args[k], false).PG;
        if (modes[k] != 'I')
            targets << IntoTarget(args[k]).PG;
    }
    const QString pg = QLatin1String(o->PG) + u'(' + in.join(QStringLiteral(", ")) + u')';
    Write(GetInfoDinExpresie(CallExpr, false).Ora + u';', targets.size() == 1 ? QStringLiteral("SELECT %1 INTO %2;").arg(pg, targets[0])
                                                                              : QStringLiteral("SELECT * INTO %1 FROM %2;").arg(targets.join(QStringLiteral(", ")), pg));
    WriteElementTargets(false);
    WriteIntoGlobals(true);   // the call gives its one row
    return true;
}

// Oracle writes a table's LOB in place through the locator a query gave (of a row it locked), where
// converted code holds a copy of the LOB's text and would leave the row as it was. A variable of the
// routine's own qualifies that only text is given: no query's INTO, no argument of another routine
// that may be an OUT one, no other variable, field or routine's result assigned to it.
bool TOracleToPostGre::OwnLob(const IXMLNode &Call) const
{
    const TXMLReadsPaused lookAhead(*FXmlDoc);
    const IXMLNode destination = Kid(Call, "generic_function", "functionArgs", "expression");
    const QString name = nameOf(destination);
    if (name.isEmpty() || name.contains(u'.') || LocalType(name).isEmpty() ||
        !Kid(destination, "column_referenced_expr", "objectName").AttributeIs("object_type", "variable"))
        return false;
    // a call whose arguments only read: Oracle's own functions and procedures (its DBMS_LOB's
    // writes are looked at where they stand), the IN parameters of the unit's routines
    const auto reads = [this](const IXMLNode &Call, qsizetype Argument) {
        const QString callee = KidText(Kid(Call, "functionName"), "full_name");
        if (const TRutina *r = UnitRoutine(callee))
            return Argument >= 0 && Argument < r->Params.size() && !r->Params[Argument].Out();
        return OracleName(ToUpper(callee)) != nullptr;
    };
    IXMLNode routine = Call;
    while (!routine.ParentNode().IsNull() && !routine.NodeName().endsWith(QLatin1String("_specification_statement")))
        routine = routine.ParentNode();
    // a place that may give the variable a LOB: an INTO, an argument that may be an OUT one, an
    // assignment of another variable, a field or a routine's result
    return !anyBelow(routine, [&](const IXMLNode &n) {
        if (!n.NameIs("objectName") || KidText(n, "full_name").compare(name, Qt::CaseInsensitive) != 0)
            return TLook::Into;
        const IXMLNode use = n.ParentNode().ParentNode(), place = use.ParentNode();
        if (place.NameIs("into_list") || (place.NameIs("expression_list") && (place.ParentNode().NameIs("into_list") || place.ParentNode().NameIs("into_clause"))))
            return TLook::Found;
        if (use.NameIs("left") && place.NameIs("assignment_statement")) {
            const IXMLNode value = Kid(place, "right");
            const QString k = value.Attribute("expr_type");
            if (eq(k, "simple_object_name_t") || eq(k, "field_selection_t") ||
                (eq(k, "function_t") && !reads(Kid(value, "functionCall_expr", "functionCall"), -1)))
                return TLook::Found;
        }
        if (place.NameIs("functionArgs")) {
            qsizetype argument = 0;
            for (IXMLNode a = FirstChild(place); !a.IsNull() && !(a == use); a = a.NextSibling())
                argument += a.IsText() ? 0 : 1;
            if (!reads(place.ParentNode().ParentNode(), argument))
                return TLook::Found;
        }
        // an argument named with =>: of a call of Oracle's only
        if (place.NameIs("binary_expr") && place.ParentNode().AttributeIs("expr_type", "ref_arrow_t") &&
            !reads(place.ParentNode().ParentNode().ParentNode().ParentNode(), -1))
            return TLook::Found;
        return TLook::Skip;
    });
}

// Oracle's STDDEV and VARIANCE are 0 of one row, where PostgreSQL's (the sample's) are NULL; the
// population's is 0 of one row and NULL of none, as Oracle's. Both read one state, which PostgreSQL
// computes once for the aggregate.
QString TOracleToPostGre::SpreadAggregate(const QString &Fn, const QString &Arguments, const QString &Over) const
{
    const QString base = Fn == QLatin1String("STDDEV") ? QStringLiteral("STDDEV") : QStringLiteral("VAR");
    return QStringLiteral("COALESCE(%1_SAMP%2%3, %1_POP%2%3)").arg(base, Arguments, Over);
}

// The runtime's function (OraToPGRuntime.sql) of the percentile and of the values, without their
// NULLs, gathered in the order WITHIN GROUP names (MEDIAN's value's): an aggregate's by its own ORDER
// BY, an analytic one's by its window's, which is its whole partition.
QString TOracleToPostGre::InverseDistribution(const IXMLNode &Call, const QString &Fn, const QStringList &Args, const QString &Window)
{
    const bool median = Fn == QLatin1String("MEDIAN");
    if ((!median && Fn != QLatin1String("PERCENTILE_CONT") && Fn != QLatin1String("PERCENTILE_DISC")) || Args.size() != 1)
        return {};
    const IXMLNode order = Kid(Call, "order_by_clause");
    if (median ? !order.IsNull() : CountChildNodesNamed(order, QStringLiteral("order_by_item")) != 1)
        return {};
    const QString value = median ? Args[0] : GetExpresie(Kid(order, "order_by_item", "sort_key")).PG;
    const QString sort = median ? value : GetOrderByList(order).PG.trimmed();
    QString values = QStringLiteral("array_agg(%1%2) FILTER (WHERE %1 IS NOT NULL)").arg(value, Window.isNull() ? QStringLiteral(" ORDER BY ") + sort : QString());
    if (!Window.isNull())
        values += QStringLiteral(" OVER (%1%2ORDER BY %3 ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING)")
                      .arg(Window, Window.isEmpty() ? QString() : QStringLiteral(" "), sort);
    return QStringLiteral("vle_percentile_%1(%2, %3)")
        .arg(Fn == QLatin1String("PERCENTILE_DISC") ? QStringLiteral("disc") : QStringLiteral("cont"), median ? QStringLiteral("0.5") : Args[0], values);
}
