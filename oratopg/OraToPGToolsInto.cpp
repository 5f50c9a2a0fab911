// INTO lists against the rows they take. Oracle refuses a SELECT INTO or a FETCH whose INTO list takes
// another number of values than its query gives columns (PLS-00394 and ORA-00913 as it compiles,
// ORA-01007 as the FETCH of a cursor variable runs), where PL/pgSQL fills the targets left over with
// NULL and drops the columns left over, so that the handler Oracle would have run never runs. A
// difference the converter can count is marked; one only the running code knows, of a cursor
// variable opened for a text, raises Oracle's error as the FETCH runs, the text's columns counted as
// it is opened.
#include "oratopg/OraToPGTools_p.h"

using namespace oratopg;

namespace {

// The routine a node of its statements stands in; outside one, the whole text.
IXMLNode routineOf(IXMLNode Node)
{
    while (!Node.NameIs("function_specification_statement") && !Node.NameIs("procedure_specification_statement")) {
        const IXMLNode parent = Node.ParentNode();
        if (parent.IsNull())
            break;
        Node = parent;
    }
    return Node;
}

// How many columns one SELECT (not a set operation of several) gives; -1 where * or t.* stands among
// them.
int specificationWidth(const IXMLNode &Spec)
{
    int n = 0;
    for (IXMLNode c = Kid(Spec, "select_list", "result_column"); !c.IsNull(); c = c.NextSibling(), ++n) {
        const IXMLNode e = Kid(c, "expression");
        const QString written = e.AttributeIs("expr_type", "simple_source_token_t") ? KidText(e, "unknown_expr") : nameOf(e);
        if (written.trimmed().endsWith(u'*'))
            return -1;
    }
    return n > 0 ? n : -1;
}

QString counted(int N, const char *Noun) { return QStringLiteral("%1 %2%3").arg(N).arg(QLatin1String(Noun), N == 1 ? "" : "s"); }

}  // namespace

int TOracleToPostGre::QueryWidth(const IXMLNode &Select)
{
    IXMLNode q = Kid(Select, "query_expression");
    // a set operation's columns are its first query's
    for (IXMLNode inner = q; !inner.IsNull();) {
        q = inner;
        inner = Kid(q, "binary_query_expression").IsNull() ? Kid(q, "query_expression") : Kid(q, "binary_query_expression", "first_query_expression");
    }
    const IXMLNode spec = Kid(q, "query_specification");
    return spec.IsNull() ? -1 : specificationWidth(spec);
}

// The query an OPEN FOR opens, written in the statement or in a literal text the parser program read.
int TOracleToPostGre::OpenedWidth(const IXMLNode &OpenFor)
{
    const IXMLNode s = Kid(OpenFor, "select_statement");
    return QueryWidth(s.IsNull() ? Kid(OpenFor, "dynamic_statement", "statement", "select_statement") : s);
}

int TOracleToPostGre::CursorWidth(const QString &Upper) const
{
    return FState->CursorWidths.value(Upper, FUnit->PackageCursorWidths.value(Upper, -1));
}

int TOracleToPostGre::IntoValues(const QString &OraType) const
{
    const QString base = SubtypeBase(OraType);
    const QString u = ToUpper(base).remove(u' ');
    if (const auto fields = FUnit->RecordFieldNames.constFind(u); fields != FUnit->RecordFieldNames.constEnd())
        return int(fields->size());
    if (u.endsWith(QLatin1String("%ROWTYPE")))   // a cursor's row; a table's only the server knows
        return std::max(CursorWidth(u.chopped(8)), 0);
    const QString head = u.section(u'.', 0, 0);
    const bool column = ColumnType(base) && LocalType(head).isEmpty() && !FUnit->PackagesConverted.contains(head);
    return TypeClass(base) || u == QLatin1String("BOOLEAN") || column ? 1 : 0;
}

int TOracleToPostGre::IntoWidth(const QList<IXMLNode> &Targets)
{
    return Targets.size() == 1 ? IntoValues(TargetType(Targets[0])) : int(Targets.size());
}

// BULK COLLECT INTO collections: one value a collection, or the fields of the records of its one.
int TOracleToPostGre::BulkIntoWidth(const IXMLNode &Targets)
{
    int n = 0;
    const TCollection *only = nullptr;
    for (IXMLNode e = Kid(Targets, "expression"); !e.IsNull(); e = e.NextSibling(), ++n)
        only = CollectionOf(nameOf(e));
    return n != 1 ? n : only ? IntoValues(only->Element) : 0;
}

QString TOracleToPostGre::IntoWidthMark(const char *Statement, int Columns, int Values)
{
    return QLatin1String(Statement) + QStringLiteral(" of ") + counted(Columns, "column") + QStringLiteral(" into ") + counted(Values, "value");
}

// The routine's OPEN, OPEN FOR, FOR loops and FETCHes of the cursor, read ahead of the walk. Of a
// cursor variable that the routine names elsewhere nothing more is known.
const TOracleToPostGre::TCursorUse &TOracleToPostGre::CursorUse(const QString &Cursor, const IXMLNode &Statement)
{
    const QString key = ToUpper(Cursor);
    if (const auto known = FState->CursorUses.constFind(key); known != FState->CursorUses.constEnd())
        return *known;
    TCursorUse use;
    const bool variable = !LocalType(Cursor).isEmpty();
    QSet<int> widths;
    const TXMLReadsPaused lookAhead(*FXmlDoc);
    anyBelow(routineOf(Statement), [&](const IXMLNode &e) {
        if (e.NameIs("dynamic_statement"))
            return TLook::Skip;   // a literal's names are its statement's own
        if (!e.NameIs("full_name"))
            return TLook::Into;
        if (ToUpper(e.Text()) != key)
            return TLook::Skip;
        const IXMLNode part = e.ParentNode(), statement = part.ParentNode();
        if (statement.NameIs("open_for_statement") && part.NameIs("variable_name")) {
            use.Opened = true;
            widths << OpenedWidth(statement);
        } else if ((statement.NameIs("open_statement") || statement.NameIs("cursor_for_loop_statement")) && part.NameIs("cursor_name")) {
            use.Opened = true;
        } else if (statement.NameIs("fetch_statement") && part.NameIs("cursor_name")) {
            use.Fetched = true;
        } else if (!(statement.NameIs("close_statement") && part.NameIs("cursor_name")) &&
                   !(statement.NameIs("variable_declaration_statement") && part.NameIs("variable_name")) &&
                   !(statement.NameIs("cursor_declaration_statement") && part.NameIs("cursor_name"))) {
            use.Elsewhere = true;
        }
        return TLook::Skip;
    });
    if (!variable) {
        use.Width = CursorWidth(key);
    } else if (!use.Elsewhere && use.Opened) {
        use.Width = widths.size() == 1 ? *widths.begin() : -1;
        // opened for a text, or for queries of different widths: each OPEN tells its FETCHes the
        // width of what it opened
        if (use.Width < 0 && use.Fetched) {
            use.Variable = QStringLiteral("vle_width%1").arg(FState->StandIns.size() + 1);
            use.Described = QStringLiteral("vle_described%1").arg(FState->StandIns.size() + 2);
            FState->StandIns << use.Variable + QStringLiteral(" integer;") << use.Described + QStringLiteral(" text;");
        }
    }
    return FState->CursorUses[key] = use;
}

void TOracleToPostGre::FetchWidth(const IXMLNode &Statement, const QString &Cursor, int Values, const QString &Ora)
{
    if (Values <= 0)
        return;
    const TCursorUse &use = CursorUse(Cursor, Statement);
    if (use.Width > 0 && use.Width != Values) {
        FPGOutput->Add(NotConverted(IntoWidthMark("FETCH", use.Width, Values), Ora, 'Q'));
        return;
    }
    if (!use.Variable.isEmpty())
        FPGOutput->Add(QStringLiteral("IF %1 <> %2 THEN RAISE EXCEPTION USING ERRCODE = 'VO007', MESSAGE = vle_sqlerrm(-1007); END IF;")
                           .arg(use.Variable)
                           .arg(Values));
}

QString TOracleToPostGre::OpenedText(const TCursorUse &Use, const QString &Text)
{
    if (Use.Variable.isEmpty())
        return Text;
    const QString t = QStringLiteral("vle_text%1").arg(FState->StandIns.size() + 1);
    FState->StandIns << t + QStringLiteral(" text;");
    FPGOutput->Add(t + QStringLiteral(" := ") + Text + u';');
    return t;
}

void TOracleToPostGre::WriteOpenedWidth(const TCursorUse &Use, const IXMLNode &OpenFor, const QString &Text, const QString &Binds)
{
    if (Use.Variable.isEmpty())
        return;
    const int width = [&] {
        const TXMLReadsPaused lookAhead(*FXmlDoc);
        return OpenedWidth(OpenFor);
    }();
    // a text that is no literal whose arguments can be given again: its query described, without a
    // row, once for each text
    if (width > 0 || Text.isEmpty() || !Reevaluable(Kid(OpenFor, "expression_list"))) {
        FPGOutput->Add(QStringLiteral("%1 := %2; %3 := NULL;").arg(Use.Variable, width > 0 ? QString::number(width) : QStringLiteral("NULL"), Use.Described));
        return;
    }
    if (!FState->StandIns.contains(QLatin1String("vle_described record;")))
        FState->StandIns << QStringLiteral("vle_described record;");
    FPGOutput->Add(QStringLiteral("IF %1 IS DISTINCT FROM %2 THEN").arg(Use.Described, Text));
    FPGOutput->Add(QStringLiteral("EXECUTE 'SELECT * FROM (' || %1 || E'\\n) vle_q LIMIT 0' INTO vle_described%2;").arg(Text, Binds));
    FPGOutput->Add(QStringLiteral("%1 := vle_row_width(vle_described); %2 := %3;").arg(Use.Variable, Use.Described, Text));
    FPGOutput->Add(QStringLiteral("END IF;"));
}

void TOracleToPostGre::SelectIntoWidth(const IXMLNode &Spec, int Values, const QString &Ora, TStringResult &Targets)
{
    const int columns = specificationWidth(Spec);
    if (columns > 0 && Values > 0 && columns != Values)
        Targets.PG += u' ' + NotConverted(IntoWidthMark("SELECT", columns, Values), Ora, 'Q');
}

bool TOracleToPostGre::Reevaluable(const IXMLNode &Expressions) const
{
    const TXMLReadsPaused lookAhead(*FXmlDoc);
    return !anyBelow(Expressions, [&](const IXMLNode &e) {
        if (e.AttributeIs("expr_type", "function_t"))
            return TLook::Found;
        if (!e.NameIs("full_name"))
            return TLook::Into;
        const QString name = ToUpper(e.Text());
        return name.endsWith(QLatin1String(".NEXTVAL")) || FUnit->RoutineNames.contains(name) ? TLook::Found : TLook::Skip;
    });
}
