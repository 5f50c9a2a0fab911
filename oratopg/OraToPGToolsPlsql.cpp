// The converter's PL/SQL forms that need more than their own statement's text: records given as
// whole rows, subtypes, dynamic SQL with bind variables, cursor attributes read anywhere, elements
// of collections as INTO targets, and the error a handler caught as the routines it runs see it.
#include "oratopg/OraToPGTools_p.h"

#include <QRegularExpression>
#include <QStringMatcher>

#include <utility>

using namespace oratopg;

namespace {

// The variable that keeps an attribute of a cursor: vle_sql_rowcount, vle_c_found ...
QString attributeVariable(const QString &Cursor, const char *What)
{
    return QStringLiteral("vle_") + QString(Cursor).replace(u'.', u'_').toLower() + u'_' + QLatin1String(What);
}

// The text a constant expression of text literals joined by || gives; false for any other expression.
bool literalText(const IXMLNode &Expr, QString &Text)
{
    Text.clear();
    QList<IXMLNode> pending{Expr};   // left operands first: a chain is as deep as it is long
    while (!pending.isEmpty()) {
        const IXMLNode e = pending.takeLast();
        const QString kind = e.Attribute("expr_type");
        if (eq(kind, "concatenate_t")) {
            const IXMLNode b = Kid(e, "binary_expr");
            pending << Kid(b, "second_expr") << Kid(b, "first_expr");
            continue;
        }
        if (!eq(kind, "simple_constant_t"))
            return false;
        const QString v = KidText(Kid(e, "constant_expr"), "literal", "value");
        if (v.size() >= 2 && v.startsWith(u'\'') && v.endsWith(u'\''))
            Text += v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        else if (v.size() >= 5 && (v[0] == u'q' || v[0] == u'Q') && v[1] == u'\'')
            Text += v.mid(3, v.size() - 5);   // q'[...]': what the brackets hold, as it stands
        else
            return false;
    }
    return true;
}

}  // namespace

// ---- the routine's state -----------------------------------------------------------------------------

// A routine starts knowing nothing of its own; the constants of the routines around a local one, and
// its package's collections, are its locals, which it declares when it uses them.
void TOracleToPostGre::StartRoutineState()
{
    FState = std::make_unique<TRoutineState>();
    FUnit->Locals.Clear();
    FUnit->LocalConstants.clear();
    for (auto it = FUnit->EnclosingConstants.cbegin(); it != FUnit->EnclosingConstants.cend(); ++it)
        FUnit->Locals.Insert(it.key(), SubtypeBase(it->first));
    // the collections of its package, by their names
    if (!FPackageWalked.isEmpty())
        for (const TUnitKnowledge::TPackageCollection &c : std::as_const(FUnit->PackageCollections))
            if (c.Package.compare(FPackageWalked, Qt::CaseInsensitive) == 0)
                FUnit->Locals.Insert(c.Name, c.Type);
}

// ---- cursor attributes ------------------------------------------------------------------------------

// SQL%ROWCOUNT, c%FOUND ... are kept in variables of the routine, set after each statement they
// describe: PostgreSQL's FOUND and ROW_COUNT are changed by statements Oracle's attributes do not
// count (a call through PERFORM, a query in an expression, a FETCH of another cursor), and EXECUTE
// leaves FOUND as it was. The lines that set them are put in when the routine is written whole, and
// only for the cursors whose attributes it reads.
void TOracleToPostGre::TrackCursor(const QString &Cursor, int Kind)
{
    auto kind = TRoutineState::TKind(Kind);
    if (kind == TRoutineState::Set && FState->Summing > 0)
        kind = TRoutineState::Sum;
    if (kind == TRoutineState::Gathered && FState->Summing > 0)
        kind = TRoutineState::GatheredSum;
    FState->Points.append({FPGOutput->Count(), Cursor.toUpper(), kind});
    if (kind == TRoutineState::Sum || kind == TRoutineState::GatheredSum) {
        // a FORALL's pass: its rows under its index, after the count of all passes (whose line reads
        // them by a plain assignment, which leaves ROW_COUNT as it was), added to those of the passes
        // before of the same index (VALUES OF may name one twice); the INSERT of all the rows of a
        // FORALL inserts one in each pass
        QString line;
        const QString bulk = QStringLiteral("vle_sql_bulk_rowcount[%1] := coalesce(vle_sql_bulk_rowcount[%1], 0) + ").arg(FState->ForallIndex);
        if (FForall)
            line = QStringLiteral("vle_sql_bulk_rowcount := array_fill(1, ARRAY[greatest((%2)::int - (%1)::int + 1, 0)], ARRAY[(%1)::int]);")
                       .arg(FForall->Lower, FForall->Upper);
        else if (kind == TRoutineState::Sum)
            line = QStringLiteral("GET DIAGNOSTICS vle_sql_step = ROW_COUNT; ") + bulk + QStringLiteral("vle_sql_step;");
        else
            line = bulk + QStringLiteral("vle_bulk_rows;");
        TrackBulkAttribute("SQL%BULK_ROWCOUNT", line);
    }
}

// A line a FORALL keeps for SQL%BULK_ROWCOUNT or SQL%BULK_EXCEPTIONS where the routine reads them.
void TOracleToPostGre::TrackBulkAttribute(const char *Attribute, const QString &Line)
{
    FState->Points.append({FPGOutput->Count(), QLatin1String(Attribute), TRoutineState::Line, Line});
}

TStringResult TOracleToPostGre::CursorAttribute(const QString &Name, const IXMLNode &Node)
{
    const qsizetype at = Name.indexOf(u'%');
    const QString cursor = Name.left(at).trimmed(), c = cursor.toUpper(), attribute = Name.mid(at + 1).toUpper();
    const bool implicit = c == QLatin1String("SQL");
    if (attribute == QLatin1String("ISOPEN")) {   // the implicit cursor is closed once its statement ends
        if (implicit)
            return {Name, QStringLiteral("false")};
        FUnit->UsedCursors.insert(c);   // a package's cursor, which the routine declares
        return {Name, QStringLiteral("vle_cursor_isopen(") + CursorName(cursor) + u')'};
    }
    if (implicit && attribute == QLatin1String("BULK_EXCEPTIONS.COUNT")) {   // of the last FORALL
        FState->Read.insert(QStringLiteral("SQL%BULK_EXCEPTIONS"));
        return {Name, QStringLiteral("cardinality(vle_sql_bulk_exceptions)")};
    }
    const bool found = attribute == QLatin1String("FOUND"), notFound = attribute == QLatin1String("NOTFOUND");
    if (!found && !notFound && attribute != QLatin1String("ROWCOUNT"))
        return {Name, NotConverted(QStringLiteral("cursor attribute"), Name, 'N')};
    bool tracked = implicit;
    for (const TRoutineState::TPoint &p : std::as_const(FState->Points))
        tracked = tracked || p.Cursor == c;
    // a cursor or cursor variable of the routine's own, read before its first OPEN (in a branch, in a
    // loop's first pass): not open there, as after a CLOSE
    const bool variable = !LocalType(cursor).isEmpty();
    if (!tracked && (variable || FUnit->Cursors.contains(c)) && !FUnit->PackageCursors.contains(c)) {
        const TCursorUse &use = CursorUse(cursor, Node);
        tracked = (use.Opened || use.Fetched) && !(variable && use.Elsewhere);
    }
    if (!tracked)   // a cursor opened and fetched elsewhere: what it found is not known here
        return {Name, NotConverted(QStringLiteral("attribute of a cursor the routine neither opens nor fetches"), Name,
                                   attribute == QLatin1String("ROWCOUNT") ? 'N' : 'B')};
    FState->Read.insert(c);
    const QString count = attributeVariable(c, "rowcount");
    if (implicit)   // NULL before the routine's first statement, as in Oracle
        return {Name, attribute == QLatin1String("ROWCOUNT") ? count : u'(' + count + (found ? QStringLiteral(" > 0)") : QStringLiteral(" = 0)"))};
    const QString f = attributeVariable(c, "found");
    const QString kept = attribute == QLatin1String("ROWCOUNT") ? count : f;
    const QString value = notFound ? QStringLiteral("(NOT ") + f + u')' : kept;
    if (c == FOpenHere || FLoopCursors.contains(c))
        return {Name, value};
    // a cursor that is not open has none of them: INVALID_CURSOR, as Oracle's, which the variables
    // kept from its last OPEN would not say. A package's is open while its portal is
    const QString closed = FUnit->PackageCursors.contains(c) ? QString(QStringLiteral("NOT vle_cursor_isopen(") + CursorName(cursor) + u')')
                                                             : CursorName(cursor) + QStringLiteral(" IS NULL");
    return {Name, QStringLiteral("(CASE WHEN %1 THEN vle_invalid_cursor(%2) ELSE %3 END)").arg(closed, kept, value)};
}

void TOracleToPostGre::WriteTrackedAttributes()
{
    const QList<TRoutineState::TPoint> points = FState->Points;
    // from the last: a line put in moves those after it, never those before
    for (qsizetype k = points.size() - 1; k >= 0; --k) {
        const TRoutineState::TPoint &p = points[k];
        if (!FState->Read.contains(p.Cursor))
            continue;
        const QString count = attributeVariable(p.Cursor, "rowcount"), found = attributeVariable(p.Cursor, "found");
        QString line;
        switch (p.Kind) {
        case TRoutineState::Set:
            line = QStringLiteral("GET DIAGNOSTICS %1 = ROW_COUNT;").arg(count);
            break;
        case TRoutineState::Reset:
            line = count + QStringLiteral(" := 0;");
            break;
        case TRoutineState::Sum:
            line = QStringLiteral("GET DIAGNOSTICS vle_sql_step = ROW_COUNT; %1 := %1 + vle_sql_step;").arg(count);
            break;
        case TRoutineState::Open:
            line = QStringLiteral("%1 := 0; %2 := NULL;").arg(count, found);
            break;
        case TRoutineState::Fetch:   // Oracle leaves FOUND's meaning to the FETCH: it counts the rows it found
            line = QStringLiteral("%2 := FOUND; %1 := %1 + FOUND::int;").arg(count, found);
            break;
        case TRoutineState::Pass:
            line = QStringLiteral("%2 := true; %1 := %1 + 1;").arg(count, found);
            break;
        case TRoutineState::Gathered:   // the rows its RETURNING gathered, counted by the statement
            line = QStringLiteral("%1 := vle_bulk_rows;").arg(count);
            break;
        case TRoutineState::GatheredSum:
            line = QStringLiteral("%1 := %1 + vle_bulk_rows;").arg(count);
            break;
        case TRoutineState::Bulk:   // the variables of the fetch's loop, right before
            line = QStringLiteral("%2 := coalesce(vle_bulk_rows = vle_bulk_limit, false); %1 := %1 + vle_bulk_rows;").arg(count, found);
            break;
        case TRoutineState::Line:
            line = p.Text;
            break;
        }
        FPGOutput->Insert(p.Line, line);
    }
}

QStringList TOracleToPostGre::TrackedDeclarations() const
{
    QStringList d;
    QStringList cursors(FState->Read.begin(), FState->Read.end());
    cursors.sort();
    for (const QString &c : std::as_const(cursors)) {
        if (c.contains(u'%'))
            continue;   // what FORALL keeps
        d << attributeVariable(c, "rowcount") + QStringLiteral(" integer;");
        if (c != QLatin1String("SQL"))
            d << attributeVariable(c, "found") + QStringLiteral(" boolean;");
    }
    const bool bulkCounts = FState->Read.contains(QStringLiteral("SQL%BULK_ROWCOUNT"));
    if (bulkCounts)
        d << QStringLiteral("vle_sql_bulk_rowcount integer[];");
    if (FState->Read.contains(QStringLiteral("SQL%BULK_EXCEPTIONS")) || FState->SavesExceptions)
        d << QStringLiteral("vle_sql_bulk_exceptions vle_bulk_exception[] := '{}';");
    for (const TRoutineState::TPoint &p : std::as_const(FState->Points))
        if ((p.Kind == TRoutineState::Sum && FState->Read.contains(QStringLiteral("SQL"))) ||
            (p.Kind == TRoutineState::Line && bulkCounts && p.Text.contains(QLatin1String("vle_sql_step")))) {
            d << QStringLiteral("vle_sql_step integer;");
            break;
        }
    for (int k = 1; k <= FState->Caught; ++k)
        d << QStringLiteral("vle_caught%1 text;").arg(k);
    if (FState->Returning)
        d << QStringLiteral("vle_returned integer;");
    // the constants of the routines around it that it names and declares no variable of the name of
    QStringList constants;
    for (auto it = FUnit->EnclosingConstants.cbegin(); it != FUnit->EnclosingConstants.cend(); ++it) {
        if (FState->Shadowing.contains(it.key()))
            continue;
        const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(it.key())), QRegularExpression::CaseInsensitiveOption);
        for (int i = qMax(FUnitStart, 0); i < FPGOutput->Count(); ++i)
            if (word.match((*FPGOutput)[i]).hasMatch()) {
                constants << it->second;
                break;
            }
    }
    constants.sort();
    return constants + d + ColumnOrDeclarations() + FState->StandIns;
}

// The variables that stand for the names a column of the statement's tables may take (vle_column_or
// of a name): of the type that says the name is no column, once each.
QStringList TOracleToPostGre::ColumnOrDeclarations() const
{
    // vle_column_or(name, ...), or of a hierarchy's row vle_column_or((SELECT name FROM ...), ...)
    static const QRegularExpression use(QStringLiteral("vle_column_or\\((?:\\(SELECT )?(\"(?:[^\"]|\"\")+\"|[A-Za-z_][A-Za-z0-9_$#]*)(?:, | FROM )"));
    // looked for in every line the unit wrote, which few hold: by its characters' table
    static const QStringMatcher call(u"vle_column_or(");
    QStringList d;
    QSet<QString> names;
    for (int i = qMax(FUnitStart, 0); i < FPGOutput->Count(); ++i) {
        const QString &line = (*FPGOutput)[i];
        if (call.indexIn(line) < 0)
            continue;
        for (auto m = use.globalMatch(line); m.hasNext();) {
            const QString name = m.next().captured(1);
            if (!names.contains(name.startsWith(u'"') ? name : name.toLower())) {
                names.insert(name.startsWith(u'"') ? name : name.toLower());
                d << name + QStringLiteral(" vle_not_a_column;");
            }
        }
    }
    d.sort();
    return d;
}

// ---- the error a handler caught ---------------------------------------------------------------------

// A handler whose statements call a routine of the application (a procedure, or a function in an
// expression) lets that routine read SQLCODE and SQLERRM outside a handler of its own, which gives
// Oracle the error being handled: such a handler keeps it in the session (the runtime's
// vle_error_caught) while it runs. The built-in functions read nothing of it.
bool TOracleToPostGre::HandlerRunsARoutine(const IXMLNode &Statements)
{
    const TXMLReadsPaused lookAhead(*FXmlDoc);
    QList<IXMLNode> pending{Statements};
    while (!pending.isEmpty()) {
        const IXMLNode n = pending.takeLast();
        if (n.NameIs("functionCall") && n.Attribute("builtIn") != QLatin1String("TRUE"))
            return true;
        if (n.NameIs("plsql_basic_statement")) {
            const IXMLNode e = Kid(n, "expression");
            if (e.AttributeIs("expr_type", "simple_object_name_t"))
                return true;   // a procedure called without arguments
        }
        if (n.NameIs("objectName") && !n.AttributeIs("object_type", "variable") && !n.AttributeIs("object_type", "parameter")) {
            // a function called without arguments
            TStringResult name{KidText(n, "full_name"), {}};
            int pgParams = 0;
            QString kind;
            if (ResolveFunctionName(name, pgParams, kind))
                return true;
        }
        const IXMLNodeList kids = n.ChildNodes();
        for (int i = 0; i < kids.Count(); ++i)
            if (const IXMLNode k = kids[i]; !k.NameIs("#text"))
                pending << k;
    }
    return false;
}

// A RETURN leaves every handler of the routine: what the outermost that keeps an error kept before
// is given back; a RAISE leaves the innermost.
void TOracleToPostGre::RestoreCaughtError(bool Innermost)
{
    if (FState->Keeping.isEmpty())
        return;
    FPGOutput->Add(QStringLiteral("PERFORM vle_error_restore(vle_caught%1);").arg(Innermost ? FState->Keeping.last() : FState->Keeping.first()));
}

// Oracle's SQLCODE, SQLERRM and DBMS_UTILITY.FORMAT_ERROR_STACK: of the error the handler they stand
// in caught (PostgreSQL's SQLSTATE and SQLERRM there), else of the error the running handler of a
// routine that called them caught.
QString TOracleToPostGre::SqlCode() const { return CaughtErrorCall("vle_sqlcode"); }

QString TOracleToPostGre::SqlErrm() const { return CaughtErrorCall("vle_sqlerrm"); }

QString TOracleToPostGre::ErrorStack() const { return CaughtErrorCall("vle_error_stack"); }

QString TOracleToPostGre::CaughtErrorCall(const char *Function) const
{
    return QLatin1String(Function) + (FInHandler > 0 ? u'(' + CaughtError() + u')' : QStringLiteral("()"));
}

// The SQLSTATE and the message of the error the innermost handler took: PL/pgSQL's own in a handler,
// the kept ones in a handler written in place.
QString TOracleToPostGre::CaughtError() const
{
    const QString kept = FCaughtIn.isEmpty() ? QString() : FCaughtIn.last();
    return kept.isEmpty() ? QStringLiteral("SQLSTATE, SQLERRM") : QStringLiteral("%1[1], %1[2]").arg(kept);
}

// ---- subtypes ---------------------------------------------------------------------------------------

QString TOracleToPostGre::SubtypeBase(const QString &OraType) const
{
    if (FUnit->Subtypes.isEmpty() && !OraType.contains(u'%'))
        return OraType;
    QString t = OraType;
    for (int depth = 0; depth < 50; ++depth) {   // a subtype of a subtype, of a variable's type ...
        if (const auto it = FUnit->Subtypes.constFind(t.toUpper().remove(u' ')); it != FUnit->Subtypes.constEnd())
            t = it.value();
        else if (const QString variable = PackageVariableType(t); !variable.isEmpty())
            t = variable;
        else
            break;
    }
    return t;
}

// SUBTYPE s IS t: a name for t. A package's subtype, and one with NOT NULL or a RANGE, is a domain
// over t made on the server before the code (other packages name a package's subtype as pkg.s, and a
// domain checks its constraint on every assignment, as Oracle does); any other is t itself wherever
// s is written. A subtype of a record, a collection or a cursor is always its type.
void TOracleToPostGre::PerformSubtypeDecl(const IXMLNode &aNode)
{
    const IXMLNode d = Kid(aNode, "declare_subtype");
    const QString name = KidText(d, "full_name");
    if (name.isEmpty() || KidText(d, "datatype", "value").isEmpty())
        return;
    const QString text = KidText(d, "unknown_expr");
    FOraOutput->Add(text + u';');
    const QString base = StaticType(KidText(d, "datatype", "value"), text);
    const bool local = !FCurrentFunctionName.isEmpty() || FBlockDepth > 0;
    const bool notNull = d.AttributeIs("not_null", "TRUE");
    const IXMLNode bounds = Kid(d, "bounds_clause");
    // a subtype of a known type (another subtype, a record, a collection) is that type; of a
    // built-in one, it keeps its length, precision and scale, as a variable of it rounds and checks
    const QString oraBase = SubtypeBase(base);
    const bool known = FUnit->Types.contains(base.toUpper().remove(u' ')) || base.contains(u'%') || PGType(base) != OraTypeToPGType(base);
    const QString pgBase = known ? PGType(base) : CastType(base);
    const QString u = pgBase.toUpper();
    const bool scalar = !(u == QLatin1String("RECORD") || u == QLatin1String("REFCURSOR") || u == QLatin1String("JSONB") ||
                          u.endsWith(QLatin1String("[]")) || FUnit->Collections.contains(oraBase.toUpper().remove(u' ')) ||
                          FUnit->Types.contains(oraBase.toUpper().remove(u' ')) || (u.contains(u'%') && !u.contains(u'.')));
    QString pg = pgBase;
    if (scalar && (!local || notNull || !bounds.IsNull())) {
        pg = UnitName(name);
        QString call = QStringLiteral("CALL vle_create_domain(%1, %2").arg(literal(pg), literal(pgBase));
        if (notNull || !bounds.IsNull())
            call += notNull ? QStringLiteral(", true") : QStringLiteral(", false");
        if (!bounds.IsNull())
            call += QStringLiteral(", ") + GetExpresie(Kid(bounds, "lower_bound")).PG + QStringLiteral(", ") + GetExpresie(Kid(bounds, "upper_bound")).PG;
        TypeCreation(pg, call + QStringLiteral(");"));
    }
    for (const QString &key : {name.toUpper(), QString(FPackageName.toUpper() + u'.' + name.toUpper())}) {
        FUnit->Subtypes.insert(key, oraBase);
        FUnit->Types.insert(key, pg);
        if (FPackageName.isEmpty() || local)
            break;   // known by its name alone
    }
    if (local)
        FPGOutput->Add(QStringLiteral("-- ") + text + QStringLiteral(": ") + pg);
}

// TYPE c IS REF CURSOR [RETURN ...]: its variables are refcursors, which PL/pgSQL opens for any query,
// as SYS_REFCURSOR's are; a package's type is known after the package's name too.
void TOracleToPostGre::PerformRefCursorTypeDecl(const IXMLNode &aNode)
{
    const QString name = KidText(aNode, "full_name"), text = KidText(aNode, "unknown_expr");
    FOraOutput->Add(text + u';');
    const bool local = !FCurrentFunctionName.isEmpty() || FBlockDepth > 0;
    FUnit->Types.insert(name.toUpper(), QStringLiteral("REFCURSOR"));
    if (!local && !FPackageName.isEmpty())
        FUnit->Types.insert(ToUpper(FPackageName) + u'.' + name.toUpper(), QStringLiteral("REFCURSOR"));
    if (local)
        FPGOutput->Add(QStringLiteral("-- ") + text + QStringLiteral(": refcursor"));
}

// ---- records as rows --------------------------------------------------------------------------------

// INSERT INTO t VALUES r: the record's fields in order are the row's values. A variable of a table's
// row type or of a record type of the unit, or an element of a collection of such, spreads its
// fields where PostgreSQL reads a row; a record only the running code knows the fields of (a
// cursor's row, a loop's record) goes through JSON by the fields' places.
TStringResult TOracleToPostGre::RecordInsertValues(const IXMLNode &Record, const QString &Table)
{
    const TStringResult r = GetInfoDinExpresie(Record, false);
    QString type;
    if (const QString name = nameOf(Record); !name.isEmpty())
        type = PGType(LocalType(name));
    else if (Record.AttributeIs("expr_type", "function_t"))
        if (const TCollection *c = CollectionOf(KidText(Kid(Kid(Record, "functionCall_expr", "functionCall"), "functionName"), "full_name")))
            type = c->PGElement;
    const bool composite = !type.isEmpty() && type.compare(QLatin1String("RECORD"), Qt::CaseInsensitive) != 0 && !type.endsWith(QLatin1String("[]"));
    if (composite)
        return {QStringLiteral("VALUES ") + r.Ora, QStringLiteral("VALUES ((") + r.PG + QStringLiteral(").*)")};
    return {QStringLiteral("VALUES ") + r.Ora, QStringLiteral("SELECT * FROM json_populate_record(NULL::%1, vle_record_as(%2, to_json(%3)))")
                                                   .arg(Table, literal(Table), r.PG)};
}

// UPDATE t SET ROW = r WHERE c: PostgreSQL sets columns it names, which only the server knows here;
// the runtime's vle_update_row sets them from the record's fields in order, on the rows the
// condition finds (locked as the UPDATE would lock them). Its rows come back as rows of the PERFORM,
// so that FOUND and ROW_COUNT say what they say after an UPDATE.
TStringResult TOracleToPostGre::RecordUpdate(const IXMLNode &aNode, const IXMLNode &SetRow)
{
    const IXMLNode named = Kid(aNode, "target_table", "named_table_reference");
    QString alias;
    const TStringResult table = named.IsNull() ? TStringResult() : GetTableNameAndAlias(named, alias);
    const TStringResult r = GetInfoDinExpresie(Kid(SetRow, "record_value"), false);
    const IXMLNode c = Kid(aNode, "where_clause", "condition");
    const TStringResult cond = c.IsNull() ? TStringResult() : GetExpresie(c);
    const QString ora = QStringLiteral("UPDATE ") + table.Ora + QStringLiteral(" SET ROW = ") + r.Ora +
                        (cond.Ora.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond.Ora);
    if (named.IsNull() || c.AttributeIs("expr_type", "simple_source_token_t") || !Kid(aNode, "expression_list").IsNull()) {
        NotConvertedStatement(QStringLiteral("UPDATE SET ROW of a query, WHERE CURRENT OF or RETURNING"), ora);
        return {ora, {}};   // no statement of its own
    }
    const QString name = KidText(named, "table_name", "full_name");
    return {ora, QStringLiteral("PERFORM FROM generate_series(1, vle_update_row(%1, to_json(%2), ARRAY(SELECT ctid FROM %3%4 FOR UPDATE)))")
                     .arg(literal(name), r.PG, table.PG, cond.PG.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond.PG)};
}

// ---- dynamic SQL ------------------------------------------------------------------------------------

TStringResult TOracleToPostGre::DynamicText(const IXMLNode &Expr, const IXMLNode &Parsed, const TStringResult &Converted, bool Binds, int Returning,
                                            QString &Refusal)
{
    Refusal.clear();
    if (!Parsed.IsNull()) {
        int returning = 0;
        const QString text = DynamicStatementText(Parsed, returning, Refusal);
        if (Refusal.isEmpty() && returning != Returning)
            Refusal = QStringLiteral("dynamic SQL whose RETURNING INTO placeholders are not its OUT binds");
        return Refusal.isEmpty() ? TStringResult{Converted.Ora, literal(text)} : Converted;
    }
    QString text;
    if (literalText(Expr, text)) {
        QString result;
        int returning = 0;
        if (!DynamicBinds(text, result, returning)) {
            Refusal = result;
            return Converted;
        }
        if (returning != Returning) {
            Refusal = QStringLiteral("dynamic SQL whose RETURNING INTO placeholders are not its OUT binds");
            return Converted;
        }
        return {Converted.Ora, Binds ? literal(result) : Converted.PG};
    }
    if (!Binds)
        return Converted;
    // a text made as the code runs: its placeholders are known only then
    return {Converted.Ora, QStringLiteral("vle_binds(") + Converted.PG + (Returning > 0 ? QStringLiteral(", %1)").arg(Returning) : QStringLiteral(")"))};
}

// A block whose text is written out whole is the same block run in place: Oracle binds its
// placeholders by name, each name to the argument of its place among the names, an IN argument as
// the value it has when the statement runs, an OUT or IN OUT one as the variable the block sets.
bool TOracleToPostGre::WriteDynamicBlock(const IXMLNode &Statement, const IXMLNode &Block, const QString &Ora)
{
    QString text;
    if (!literalText(Kid(Statement, "dynamic_string", "expression"), text) || !Kid(Statement, "into_list").IsNull() ||
        !Kid(Statement, "into_clause").IsNull() || !Kid(Statement, "returning_into").IsNull())
        return false;
    const QStringList names = BlockPlaceholders(text);
    QList<IXMLNode> args;
    for (IXMLNode e = FirstChild(Kid(Statement, "expression_list")); !e.IsNull(); e = e.NextSibling())
        args << e;
    if (names.size() != args.size())
        return false;
    QHash<QString, QString> binds;
    for (qsizetype k = 0; k < args.size(); ++k)
        binds.insert(names[k], args[k].Attribute("mode").isEmpty() ? grouped(GetInfoDinExpresie(args[k], false).PG) : IntoTarget(args[k]).PG);
    FOraOutput->Add(Ora + u';');
    // the Oracle output keeps the statement as written, not the block; the block is no statement of a script
    struct TRestore {
        TOracleToPostGre &C;
        std::unique_ptr<TStringList> Ora;
        QHash<QString, QString> Binds;
        ~TRestore()
        {
            C.FOraOutput = std::move(Ora);
            C.FBinds = Binds;
            --C.FWalkDepth;
        }
    } restore{*this, std::exchange(FOraOutput, std::make_unique<TStringList>()), std::exchange(FBinds, binds)};
    ++FWalkDepth;
    PerformStmt(Block);
    return true;
}

// ---- elements of collections as targets ------------------------------------------------------------

QString TOracleToPostGre::MapAssignment(const QString &Value) const
{
    if (!FMapField.isEmpty())   // as text, which the field's type reads back whatever it is (a literal, NULL)
        return QStringLiteral("%1 := vle_map_set_field(%1, (%2)::text, %3, to_jsonb((%4)::text));").arg(LocalName(FMapTarget), FMapKey, literal(FMapField), Value);
    // a NULL element is held too: its key exists; a record's fields are the element type's by their
    // places, whatever the record's own names (a loop's record has the names of its query)
    const TCollection *c = CollectionOf(FMapTarget);
    const QString element = c->Records ? QStringLiteral("vle_record_as(%1, to_json(%2))::jsonb").arg(literal(c->PGElement), Value)
                                       : QStringLiteral("to_jsonb((%1)::%2)").arg(Value, c->PGElement);
    return QStringLiteral("%1 := jsonb_set(coalesce(%1, '{}'), ARRAY[(%2)::text], coalesce(%3, 'null'));").arg(LocalName(FMapTarget), FMapKey, element);
}

TStringResult TOracleToPostGre::AssignmentTarget(const IXMLNode &Expr)
{
    FMapTarget.clear();
    FMapField.clear();
    inAnalizaElementLeft = true;
    struct TReset {
        bool &Flag;
        ~TReset() { Flag = false; }
    } reset{inAnalizaElementLeft};
    return GetInfoDinExpresie(Expr, false);
}

bool TOracleToPostGre::ElementTarget(const IXMLNode &Expr, TStringResult &Target)
{
    const bool field = Expr.AttributeIs("expr_type", "field_selection_t");
    const IXMLNode element = field ? Kid(Kid(Expr, "field_selection_expr"), "first_expr") : Expr;
    if (!element.AttributeIs("expr_type", "function_t"))
        return false;
    const QString owner = KidText(Kid(Kid(element, "functionCall_expr", "functionCall"), "functionName"), "full_name");
    const TCollection *c = CollectionOf(owner);
    if (!c)
        return false;
    const TStringResult left = AssignmentTarget(Expr);
    // the stand-in's type: the element's, or its field's as the element's table or record type names it
    const QString elementType = c->PGElement.isEmpty() ? c->Element : c->PGElement;
    const QString fieldName = field ? KidText(Kid(Kid(Expr, "field_selection_expr"), "field_name"), "full_name") : QString();
    const QString standIn = QStringLiteral("vle_into%1").arg(FState->StandIns.size() + 1);
    FState->StandIns << standIn + u' ' + (field ? elementType + u'.' + QuotedName(fieldName) + QStringLiteral("%TYPE") : elementType) + u';';
    FState->PendingElements << (!FMapTarget.isEmpty() ? MapAssignment(standIn)
                                : left.PG + QStringLiteral(" := ") + (field ? standIn : ElementValue(*c, standIn)) + u';');
    FMapTarget.clear();
    FMapField.clear();
    Target = {left.Ora, standIn};
    return true;
}

// The elements the statement just written read into take their values; after a FETCH only when it
// found a row, as Oracle leaves its targets as they were at the end.
void TOracleToPostGre::WriteElementTargets(bool OnlyWhenFound)
{
    if (FState->PendingElements.isEmpty())
        return;
    const QStringList lines = std::exchange(FState->PendingElements, {});
    if (OnlyWhenFound)
        FPGOutput->Add(QStringLiteral("IF FOUND THEN"));
    for (const QString &l : lines)
        FPGOutput->Add(l);
    if (OnlyWhenFound)
        FPGOutput->Add(QStringLiteral("END IF;"));
}
