// What the converter does not convert, made to fail loudly: a mark is a comment and a trace line,
// and besides them what raises in the converted code (or stops it from loading) with a message that
// names the construct and the unit. Transactions inside units, autonomous transactions and the
// initialisation of a package, which decide how a routine is written.
#include "oratopg/OraToPGTools_p.h"

#include "core/VelmHolder.h"

#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QVarLengthArray>

#include <algorithm>

using namespace oratopg;

namespace {

// A call of a routine that commits where PostgreSQL cannot end the transaction: in a block with
// exception handlers (a subtransaction, whose refusal of the COMMIT a WHEN OTHERS would take for the
// callee's error), in a package's initialisation (a function).
const QString kCommitsWhereNothingEnds = QStringLiteral("call of a routine that commits, where PostgreSQL cannot end the transaction");

QString markComment(const QString &What, const QString &Text)
{
    const QString text = CommentText(Text);
    TraceMessage(QStringLiteral("OraToPG: not converted (") + What + QStringLiteral("): "), text);
    return QStringLiteral("/* not converted (") + What + QStringLiteral("): ") + text + QStringLiteral(" */");
}

// The error that a failed load or a raising statement gives: the code of a failed assertion, which
// no WHEN OTHERS of the converted handlers catches, so that the code's own handlers cannot hide it.
QString raiseText(const QString &Message)
{
    return QStringLiteral("RAISE EXCEPTION USING ERRCODE = 'assert_failure', MESSAGE = ") + literal(Message) + u';';
}

}  // namespace

// ---- marks -----------------------------------------------------------------------------------------

TOracleToPostGre::TMarkPlace TOracleToPostGre::MarkPlace() const
{
    if (FInDeclarations)
        return TMarkPlace::Declaration;
    if (!FCurrentFunctionName.isEmpty() || FInScriptBlock || FBlockDepth > 0 || (FWalkDepth > 1 && !FInPackage))
        return TMarkPlace::Statement;
    return TMarkPlace::Load;
}

QString TOracleToPostGre::MarkUnit() const
{
    if (!FMarkUnit.isEmpty())
        return FMarkUnit;
    if (!FRoutinePath.isEmpty())
        return (FPackageName.isEmpty() ? QString() : FPackageName + u'_') + FRoutinePath.join(u'_');
    if (!FCurrentFunctionName.isEmpty())
        return UnitName(FCurrentFunctionName);
    if (FInScriptBlock)
        return QStringLiteral("a block of the script");
    if (!FPackageName.isEmpty())
        return QStringLiteral("package ") + FPackageName;
    return {};
}

// "not converted: " + the construct + " in " + the unit + ": " + the start of its text.
QString TOracleToPostGre::MarkMessage(const QString &What, const QString &Text) const
{
    QString text = Text.simplified();
    if (text.compare(What, Qt::CaseInsensitive) == 0)
        text.clear();   // the construct is the whole text: COMMIT
    if (text.size() > 100)
        text = text.left(97) + QStringLiteral("...");
    const QString unit = MarkUnit();
    QString m = QStringLiteral("not converted: ") + What + (unit.isEmpty() ? QString() : QStringLiteral(" in ") + unit) +
                (text.isEmpty() ? QString() : QStringLiteral(": ") + text);
    return m.replace(QLatin1String("$vle$"), QLatin1String("$ vle$"));   // it stands between these quotes at a load
}

// An expression not converted is never a value: it raises when it is evaluated, typed by Type as
// the expression around it needs ('N' a number, 'D' a date, 'B' a condition, anything else text).
// A clause not converted (Type 'Q') has no value to stand for: the statement that holds it is made
// to fail whole (EscalateMarks), and only the comment stays in its text.
QString TOracleToPostGre::NotConverted(const QString &What, const QString &Text, char Type)
{
    const QString comment = markComment(What, Text);
    const QString message = MarkMessage(What, Text);
    FMarks << message;
    if (Type == 'Q') {
        FClauseMarks << message;
        return comment;
    }
    const QString cast = Type == 'N'   ? QStringLiteral("::numeric")
                         : Type == 'D' ? QStringLiteral("::timestamp")
                         : Type == 'I' ? QStringLiteral("::interval")
                         : Type == 'B' ? QStringLiteral("::boolean")
                                       : QString();
    return QStringLiteral("vle_not_converted(") + literal(message) + u')' + cast + u' ' + comment;
}

void TOracleToPostGre::NotConvertedStatement(const QString &What, const QString &Text)
{
    ++FWholeMarks;
    FPGOutput->Add(markComment(What, Text));
    const QString message = MarkMessage(What, Text);
    FMarks << message;
    WriteMarkFailure(message);
}

// A unit PostgreSQL cannot create as it would be converted: its mark stands in its place, and loading
// it fails there.
void TOracleToPostGre::NotConvertedUnit(const QString &What, const QString &Text)
{
    ++FWholeMarks;
    FPGOutput->Add(markComment(What, Text));
    const QString message = MarkMessage(What, Text);
    FMarks << message;
    FPGOutput->Add(QStringLiteral("DO $vle$BEGIN ") + raiseText(message) + QStringLiteral(" END$vle$;"));
}

void TOracleToPostGre::WriteMarkFailure(const QString &Message)
{
    switch (MarkPlace()) {
    case TMarkPlace::Statement:
        FPGOutput->Add(raiseText(Message));
        break;
    case TMarkPlace::Declaration:
        // the block raises as it starts, before any of its statements
        FPGOutput->Add(QStringLiteral("vle_not_converted_%1 text := vle_not_converted(%2);").arg(++FDeclarationMarks).arg(literal(Message)));
        break;
    case TMarkPlace::Load:
        FPGOutput->Add(QStringLiteral("DO $vle$BEGIN ") + raiseText(Message) + QStringLiteral(" END$vle$;"));
        break;
    }
}

namespace {

// Lines of converted text kept where they can do nothing: each a comment of its own.
QStringList commentedOut(const QStringList &Lines)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList kept;
    for (const QString &l : Lines)
        for (const QString &part : l.split(breaks))
            kept << QStringLiteral("-- ") + part;
    return kept;
}

}  // namespace

// A statement whose clause is not converted would run as another statement: it is kept under its
// mark and fails instead. A script's own query or view fails to load with any mark in it, since it
// would be created or run as if it were right.
void TOracleToPostGre::EscalateMarks(const IXMLNode &aNode, const TMarkState &Before)
{
    if (FMarks.size() == Before.Marks)
        return;   // nothing marked: the statement stands as written
    static const QSet<QString> queries = {QStringLiteral("sstselect"), QStringLiteral("sstinsert"), QStringLiteral("sstupdate"),
                                          QStringLiteral("sstdelete"), QStringLiteral("sstmerge"), QStringLiteral("sstcreateview")};
    QString message;
    if (MarkPlace() == TMarkPlace::Load && queries.contains(aNode.Attribute("type")))
        message = FMarks[Before.Marks];
    else if (FClauseMarks.size() > Before.Clauses)
        message = FClauseMarks[Before.Clauses];
    FClauseMarks.resize(Before.Clauses);
    if (message.isEmpty())
        return;
    QStringList written;
    while (FPGOutput->Count() > Before.Line) {
        written.prepend((*FPGOutput)[FPGOutput->Count() - 1]);
        FPGOutput->Delete(FPGOutput->Count() - 1);
    }
    for (const QString &l : commentedOut(written))
        FPGOutput->Add(l);
    WriteMarkFailure(message);
}

// ---- what no rule read --------------------------------------------------------------------------
//
// The walk records what its rules read of the tree (IXMLNode: an element found by its name, one a
// child of which is found by its name, one whose attributes or text are read, the whole subtree of
// one whose text is taken). After a statement is written, every element under it that no rule read
// marks it as not converted, named by its parent and itself: a clause the rules do not know can
// never be dropped without a word, whatever rule is added or changed. The statements nested in it
// were looked at by their own walk. The look-aheads over statements a rule has yet to convert, or
// only needs to know of (the ends of transactions, what handlers do), read with the recording
// paused: what they read is not converted by reading it.

namespace {

// The elements that carry nothing of their own, which no rule needs to read: dropping one can never
// change what the converted code does.
struct TMeaningless {
    const char *Name;
    const char *Why;
};
constexpr TMeaningless kMeaningless[] = {
    {"part_name", "the last part of the dotted name that its sibling full_name holds whole"},
};

bool meaningless(const IXMLNode &Node)
{
    for (const TMeaningless &m : kMeaningless)
        if (Node.NameIs(m.Name))
            return true;
    return false;
}

// The elements under Node, itself first, in document order (without recursion: an expression may be
// as deep as a chain of one operator is long); Enter says whether to look under one.
template <typename F>
void forEachElement(const IXMLNode &Node, const F &Enter)
{
    QVarLengthArray<IXMLNode, 64> stack{Node}, kids;
    while (!stack.isEmpty()) {
        const IXMLNode n = stack.back();
        stack.pop_back();
        if (!Enter(n))
            continue;
        kids.clear();
        for (IXMLNode k = FirstChild(n); !k.IsNull(); k = k.NextSibling())
            if (!k.IsText())
                kids.append(k);
        for (qsizetype i = kids.size() - 1; i >= 0; --i)
            stack.append(kids[i]);
    }
}

// The texts under Node, one blank between two: the construct an unread element holds, near enough
// to its Oracle text to find it there.
QString leafTexts(const IXMLNode &Node)
{
    QStringList texts;
    forEachElement(Node, [&](const IXMLNode &N) {
        if (meaningless(N))
            return false;
        for (IXMLNode k = FirstChild(N); !k.IsNull(); k = k.NextSibling())
            if (k.IsText())
                texts << k.Text().simplified();
        return true;
    });
    return texts.join(u' ');
}

// The routine, view or package a unit's own statement makes, as its marks name it: the walk of it
// has left it when the statement is looked at.
QString unitMade(const IXMLNode &Statement, const QString &Package)
{
    QList<IXMLNode> level{Statement};
    for (int depth = 0; depth < 3 && !level.isEmpty(); ++depth) {
        QList<IXMLNode> next;
        for (const IXMLNode &n : std::as_const(level))
            for (IXMLNode k = FirstChild(n); !k.IsNull(); k = k.NextSibling()) {
                const bool routine = k.NameIs("function_name") || k.NameIs("procedure_name");
                if (routine || k.NameIs("view_name") || k.NameIs("package_name")) {
                    const QString name = UnitNameOf(KidText(k, "full_name"));
                    if (!routine)
                        return (k.NameIs("view_name") ? QStringLiteral("view ") : QStringLiteral("package ")) + name;
                    return Package.isEmpty() ? name : Package + u'_' + name;
                }
                next << k;
            }
        level = next;
    }
    return {};
}

}  // namespace

void TOracleToPostGre::MarkUnread(const IXMLNode &Statement, const TMarkState &Before, bool MarkedWhole)
{
    // a package's body read for its variables is walked again, and looked at then
    if (Statement.WasReadWhole() || (inGetInfoVarGlobale && FisPackageBody)) {
        Statement.MarkReadWhole();
        return;
    }
    // a statement that fails whole already runs nothing that an unread element could change
    const bool fails = MarkedWhole || FClauseMarks.size() > Before.Clauses;
    QList<IXMLNode> unread = Statement.Unread();
    unread.removeIf(meaningless);
    Statement.MarkReadWhole();
    if (fails)
        return;
    // each mark as what it names and its text: the elements no rule read, then Oracle's own names
    // that nothing here provides
    QList<std::pair<QString, QString>> marks;
    for (const IXMLNode &n : std::as_const(unread)) {
        marks.append({n.ParentNode().NodeName() + u'/' + n.NodeName(), leafTexts(n)});
        FUnread << marks.last().first;
    }
    MarkedNames(Statement, marks);
    if (marks.isEmpty())
        return;
    // A clause of a statement makes it fail whole where it stands (EscalateMarks). A declaration
    // stays, so that what names it is still created, and its block raises as it starts, before the
    // declaration is made. A package's header is read for its variables and types only: what it
    // makes stands before its functions, and so does its failure.
    const bool declaration = !inGetInfoVarGlobale && MarkPlace() == TMarkPlace::Declaration;
    const QString made = FMarkUnit.isEmpty() && FRoutinePath.isEmpty() && FCurrentFunctionName.isEmpty() ? unitMade(Statement, FPackageName) : QString();
    const QScopedValueRollback<QString> unit(FMarkUnit, made.isEmpty() ? FMarkUnit : made);
    if (inGetInfoVarGlobale)
        std::swap(FPGOutput, FPGOutput_Analiza);
    const int end = FPGOutput->Count();
    QString failure;
    for (const auto &[what, text] : std::as_const(marks)) {
        if (!declaration && !inGetInfoVarGlobale) {
            FPGOutput->Add(NotConverted(what, text, 'Q'));
            continue;
        }
        FPGOutput->Add(markComment(what, text));
        FMarks << MarkMessage(what, text);
        if (failure.isEmpty())
            failure = FMarks.last();
    }
    if (!failure.isEmpty())
        WriteMarkFailure(failure);
    if (declaration) {
        const int moved = FPGOutput->Count() - end;
        for (int k = 0; k < moved; ++k) {
            const QString line = (*FPGOutput)[end + k];
            FPGOutput->Delete(end + k);
            FPGOutput->Insert(Before.Line + k, line);
        }
        for (TRoutineState::TPoint &p : FState->Points)
            if (p.Line > Before.Line)
                p.Line += moved;
    }
    if (inGetInfoVarGlobale)
        std::swap(FPGOutput, FPGOutput_Analiza);
}

// The query of a cursor whose clause is not converted: one that raises when the cursor is read,
// the cursor staying declared for the statements that name it.
QString TOracleToPostGre::ClauseMarkedQuery(const QString &PG, qsizetype Clauses)
{
    if (FClauseMarks.size() <= Clauses)
        return PG;
    const QString message = FClauseMarks[Clauses];
    FClauseMarks.resize(Clauses);
    return commentedOut({PG}).join(CRLF) + CRLF + QStringLiteral("SELECT vle_not_converted(") + literal(message) + u')';
}

// A statement the parser program keeps as its text, with what stopped it.
void TOracleToPostGre::PerformUnsupported(const IXMLNode &aNode)
{
    const QString text = KidText(aNode, "unknown_expr");
    QString what = aNode.Attribute("reason");
    if (what.endsWith(QLatin1String(" is not supported")))
        what.chop(17);
    FOraOutput->Add(text + u';');
    NotConvertedStatement(what.isEmpty() ? QStringLiteral("statement") : what, text);
}

// ---- transactions ----------------------------------------------------------------------------------

namespace oratopg {

bool EndsTransaction(const IXMLNode &Statement, const QString &type)
{
    if (eq(type, "sstcommit"))
        return true;
    // ROLLBACK TO a savepoint ends nothing
    return eq(type, "sstrollback") && !KidText(Statement, "unknown_expr").simplified().contains(QLatin1String(" TO "), Qt::CaseInsensitive);
}

namespace {

// Every statement under Node, in the statement lists, blocks, branches and loops it nests in (not
// those of the routines declared there); queries and expressions, which hold no statement, are not
// looked into. The depth is bounded: what stands deeper than any routine nests is not visited, and
// so, a COMMIT there being taken for none, fails loudly where it stands.
template <typename F>
void forEachStatement(const IXMLNode &Node, int Depth, const F &Visit)
{
    static constexpr std::string_view holders[] = {
        "body_statement_list", "statement_list", "then_statement_list", "else_statement_list", "elsif_clause_list", "elsif_clause",
        "loop", "plsql_block_statement", "exception_clause", "exception_handler", "if_statement", "case_expr", "when_then_clause",
        "cursor_for_loop_statement", "loop_statement", "while_statement", "forall_statement"};
    if (Depth > 200)
        return;
    for (IXMLNode k = FirstChild(Node); !k.IsNull(); k = k.NextSibling()) {
        const TElementName name(k);
        if (name == "statement") {
            const QString type = k.Attribute("type");
            if (eq(type, "sstplsql_createfunction") || eq(type, "sstplsql_createprocedure"))
                continue;   // a routine of its own
            Visit(k, type);
            forEachStatement(k, Depth + 1, Visit);
            continue;
        }
        if (std::any_of(std::begin(holders), std::end(holders), [&](std::string_view h) { return name == h; }))
            forEachStatement(k, Depth + 1, Visit);
    }
}

// The routines the PL/SQL expressions of Statement call (a function's call, or a name that may be
// one), not those of the statements nested in it, nor those its SQL calls: a routine that commits,
// called there, fails as Oracle's does (ORA-14552) and ends nothing of its caller's.
void expressionCalls(const IXMLNode &Statement, QStringList &Calls)
{
    // a call's name and a name hold nothing else
    for (const IXMLNode &n : Statement.Elements({"functionName", "objectName"},
                                                {"statement", "select_statement", "query_expression", "subquery_expr", "insert_statement",
                                                 "update_statement", "delete_statement", "merge_statement", "dynamic_statement", "dynamic_block"}))
        if (n.NameIs("functionName") || n.AttributeIs("object_type", "column"))
            Calls << KidText(n, "full_name");
}

}  // namespace

bool ReadTransactions(const IXMLNode &Body, QStringList &Calls)
{
    bool ends = false;
    forEachStatement(Body, 0, [&](const IXMLNode &S, const QString &Type) {
        ends = ends || EndsTransaction(S, Type);
        if (eq(Type, "sstplsql_procbasicstmt")) {
            const IXMLNode e = Kid(S, "plsql_basic_statement", "expression");
            if (const QString name = nameOf(e); !name.isEmpty())
                Calls << name;   // a procedure called without arguments
        }
        expressionCalls(S, Calls);
    });
    return ends;
}

bool IsAutonomous(const IXMLNode &Declarations)
{
    for (IXMLNode s = Kid(Declarations, "statement"); !s.IsNull(); s = s.NextSibling())
        if (s.AttributeIs("type", "sstplsql_pragma") &&
            KidText(s, "unknown_expr").remove(u' ').compare(QLatin1String("PRAGMAAUTONOMOUS_TRANSACTION"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace oratopg

// The routine whose body the walk is in: a top-level one, one of the package, or a local one.
const TOracleToPostGre::TRutina *TOracleToPostGre::CurrentRoutine() const
{
    if (FRoutinePath.isEmpty())
        return nullptr;
    const auto it = FUnit->Routines.constFind(FPackageName.toUpper() + u'.' + FRoutinePath.join(u'_').toUpper());
    if (it == FUnit->Routines.constEnd())
        return nullptr;
    for (const TRutina &r : it.value())
        if (r.Signature == FRoutineSignatures.last())
            return &r;
    return &it->first();
}

// A routine that calls one ending its transactions (from PL/SQL, not from SQL) ends them too: it is a
// PostgreSQL procedure as well, so that CALL may run the one it calls, and a function's result is an
// INOUT parameter of it. The overloads of a name take one form, as a call by the name (of another
// unit too, through the function table) can take only one: all are procedures where one is. A routine
// with an autonomous transaction commits in its own session and ends none of its caller's.
void TOracleToPostGre::PropagateTransactions()
{
    const QString package = FPackageName.toUpper();
    auto callees = [&](const TRutina &Caller, const QString &Name) -> const QList<TRutina> * {
        const QStringList parts = ToUpper(Name).split(u'.');
        QStringList keys;
        if (parts.size() > 1)
            keys << parts[parts.size() - 2] + u'.' + parts.last();
        else   // its own local routines, those beside it, the unit's
            keys << package + u'.' + ToUpper(Caller.Enclosing + Caller.Name) + u'_' + parts[0] << package + u'.' + ToUpper(Caller.Enclosing) + parts[0]
                 << package + u'.' + parts[0];
        for (const QString &k : std::as_const(keys))
            if (const auto it = FUnit->Routines.constFind(k); it != FUnit->Routines.constEnd())
                return &it.value();
        return nullptr;
    };
    auto ends = [](const QList<TRutina> &Overloads) {
        return std::any_of(Overloads.begin(), Overloads.end(), [](const TRutina &r) { return r.Procedure(); });
    };
    // nothing to pass on where no routine ends its transactions, as in most units
    if (std::none_of(FUnit->Routines.cbegin(), FUnit->Routines.cend(), ends))
        return;
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = FUnit->Routines.begin(); it != FUnit->Routines.end(); ++it) {
            for (TRutina &r : it.value()) {
                if (r.Transactional || r.Autonomous)
                    continue;
                for (const QString &c : std::as_const(r.Calls))
                    if (const QList<TRutina> *called = callees(r, c); called && ends(*called)) {
                        r.Transactional = changed = true;
                        break;
                    }
            }
            if (ends(it.value()))
                for (TRutina &r : it.value())
                    if (!r.Transactional && !r.Autonomous)
                        r.Transactional = changed = true;
        }
    }
}

// Whether nothing but RETURN follows Statement before its routine ends: it is the last of its
// routine's body, or of a block that is the last of it.
bool TOracleToPostGre::EndsTheRoutine(const IXMLNode &Statement) const
{
    const TXMLReadsPaused lookAhead(*FXmlDoc);
    IXMLNode s = Statement;
    for (int depth = 0; depth < 50; ++depth) {
        for (IXMLNode n = s.NextSibling(); !n.IsNull(); n = n.NextSibling())
            if (!n.NameIs("statement") || !n.AttributeIs("type", "sst_returnstmt"))
                return false;
        const IXMLNode list = s.ParentNode();
        if (!list.NameIs("body_statement_list"))
            return false;
        const IXMLNode holder = list.ParentNode();
        if (holder.NameIs("function_specification_statement") || holder.NameIs("procedure_specification_statement"))
            return true;
        if (!holder.NameIs("plsql_block_statement"))
            return false;
        s = holder.ParentNode();   // the block's statement
    }
    return false;
}

// COMMIT and ROLLBACK end the transaction where PostgreSQL can do the same: in a script, in a
// block of the script, and in a procedure (which CALL runs), outside a block with exception
// handlers (whose subtransaction PostgreSQL cannot commit). A routine with an autonomous
// transaction commits as it ends, so that a COMMIT at its end needs nothing. Anywhere else (a
// function, a savepoint) the statement fails loudly: dropped, it would leave the work to the caller.
void TOracleToPostGre::PerformTransactionStmt(const IXMLNode &aNode)
{
    const QString text = KidText(aNode, "unknown_expr").simplified();
    if (MarkPlace() == TMarkPlace::Load) {
        Write(text + u';', text + u';');   // a script's own transaction
        return;
    }
    FOraOutput->Add(text + u';');
    const QString word = text.section(u' ', 0, 0).toUpper();
    if (EndsTransaction(aNode, aNode.Attribute("type")) && EndsTransactionsHere()) {
        FPGOutput->Add(word + u';');
        // a handler's caught error, kept in the session for the routines it calls, is undone with the
        // transaction: kept again
        if (word == QLatin1String("ROLLBACK") && !FState->Keeping.isEmpty())
            FPGOutput->Add(QStringLiteral("PERFORM vle_error_caught(%1);").arg(CaughtError()));
        return;
    }
    const TRutina *routine = CurrentRoutine();
    const bool autonomous = routine && routine->Autonomous && FRoutinePath.size() == 1;
    if (word == QLatin1String("COMMIT") && autonomous && EndsTheRoutine(aNode)) {
        FPGOutput->Add(QStringLiteral("-- COMMIT: the autonomous transaction commits as the routine ends"));
        return;
    }
    NotConvertedStatement(word, text);
}

// Whether a statement here may end the transaction: in a procedure (or a block of a script), outside
// the blocks with handlers written as subtransactions, which PostgreSQL cannot commit.
bool TOracleToPostGre::EndsTransactionsHere() const
{
    const TRutina *routine = CurrentRoutine();
    const bool autonomous = routine && routine->Autonomous && FRoutinePath.size() == 1;
    const bool procedure = routine ? routine->Procedure() || autonomous : FCurrentFunctionName.isEmpty() && FInScriptBlock;
    return procedure && FProtected == 0;
}

// Whether Body (a block's statements) ends the transaction, itself or through a procedure of the unit
// that does; Top: only by a COMMIT or ROLLBACK among its own statements, not nested in others.
bool TOracleToPostGre::EndsTransactions(const IXMLNode &Body, bool Top) const
{
    const TXMLReadsPaused lookAhead(*FXmlDoc);
    if (Top) {
        for (IXMLNode s = Kid(Body, "statement"); !s.IsNull(); s = s.NextSibling())
            if (s.NameIs("statement") && EndsTransaction(s, s.Attribute("type")))
                return true;
        return false;
    }
    QStringList calls;
    if (ReadTransactions(Body, calls))
        return true;
    for (const QString &c : std::as_const(calls))
        if (const TRutina *r = UnitRoutine(c); r && r->Procedure())
            return true;
    return false;
}

// Handlers that add nothing to PostgreSQL's rollback of a call that fails: each rolls back (or not)
// and raises the error again, changing before that only what the failed call's rollback undoes (a
// row logged by INSERT, a variable), calling no routine of the application (which might commit, or
// work in a session of its own).
bool TOracleToPostGre::HandlersAddNothing(const IXMLNode &ExceptionClause)
{
    const TXMLReadsPaused lookAhead(*FXmlDoc);
    for (IXMLNode h = Kid(ExceptionClause, "exception_handler"); !h.IsNull(); h = h.NextSibling()) {
        if (!h.NameIs("exception_handler"))
            continue;
        IXMLNode last;
        for (IXMLNode s = Kid(Kid(h, "statement_list"), "statement"); !s.IsNull(); s = s.NextSibling()) {
            const QString type = s.Attribute("type");
            if (!eq(type, "sstrollback") && !eq(type, "sstinsert") && !eq(type, "sst_assignstmt") && !eq(type, "sstl_raisestmt") &&
                !(eq(type, "sstplsql_procbasicstmt") && KidText(s, "plsql_basic_statement").trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0))
                return false;
            if (eq(type, "sstrollback") && !EndsTransaction(s, type))
                return false;   // to a savepoint: the handler goes on
            if (!eq(type, "sstrollback") && !eq(type, "sstl_raisestmt") && HandlerRunsARoutine(s))
                return false;
            last = s;
        }
        // a bare RAISE: the error itself, as the call would fail without the handler
        if (last.IsNull() || !last.AttributeIs("type", "sstl_raisestmt") || !Kid(last, "exception_name_list").IsNull())
            return false;
    }
    return true;
}

// The routine of the unit a call statement calls; null for another.
const TOracleToPostGre::TRutina *TOracleToPostGre::CalledByStatement(const IXMLNode &Call) const
{
    const QString name = Call.AttributeIs("expr_type", "function_t") ? KidText(Kid(Call, "functionCall_expr", "functionCall", "functionName"), "full_name")
                                                                         : nameOf(Call);
    return name.isEmpty() ? nullptr : UnitRoutine(name);
}

// Whether a call here of a routine that commits may run as CALL.
bool TOracleToPostGre::CallsMayCommit() const { return !FInStart && EndsTransactionsHere(); }

// A call statement of a routine that commits where nothing may commit (CallsMayCommit). True when it
// is marked so.
bool TOracleToPostGre::CommittingCallMarked(const IXMLNode &Call)
{
    const TRutina *r = CallsMayCommit() ? nullptr : CalledByStatement(Call);
    if (!r || !r->Procedure())
        return false;
    const QString text = GetInfoDinExpresie(Call, false).Ora;
    FOraOutput->Add(text + u';');
    NotConvertedStatement(kCommitsWhereNothingEnds, text);
    return true;
}

// A call of a routine of the unit that is a PostgreSQL procedure is a CALL.
QString TOracleToPostGre::ProcedureCall(const IXMLNode &Call, const QString &PG) const
{
    if (!PG.startsWith(QLatin1String("PERFORM ")))
        return PG;
    const TRutina *r = CalledByStatement(Call);
    if (!r || !r->Procedure())
        return PG;
    return QStringLiteral("CALL ") + PG.mid(8);
}

TOracleToPostGre::TCallsFirst::TCallsFirst(TOracleToPostGre *C, const IXMLNode &Expr)
    : FC(C), FOuter(std::exchange(C->FCallsFirst, Expr)), FOuterCalls(std::exchange(C->FCalledFirst, {}))
{
}

TOracleToPostGre::TCallsFirst::~TCallsFirst()
{
    FC->FCallsFirst = FOuter;
    FC->FCalledFirst = FOuterCalls;
}

// Whether Node is evaluated whenever the expression FCallsFirst is, before anything of it: not in a
// query, nor in an operand Oracle evaluates only as the others decide (after AND or OR, a branch of
// CASE, an argument of COALESCE, DECODE or NVL2 after the first).
bool TOracleToPostGre::EvaluatedFirst(const IXMLNode &Node) const
{
    if (FCallsFirst.IsNull())
        return false;
    const TXMLReadsPaused lookAhead(*FXmlDoc);
    for (IXMLNode child = Node; !child.IsNull();) {
        if (child == FCallsFirst)
            return true;
        const IXMLNode parent = child.ParentNode();
        if (parent.NameIs("query_expression") || parent.NameIs("subquery_expr"))
            return false;
        if (parent.NameIs("binary_expr") && child.NameIs("second_expr")) {
            const QString op = ToUpper(parent.Attribute("operator"));
            if (op == QLatin1String("AND") || op == QLatin1String("OR"))
                return false;
        }
        if (parent.NameIs("case_expr") && !child.NameIs("input_expression") && !(child.NameIs("when_then_clause") && child == Kid(parent, "when_then_clause")))
            return false;
        if (parent.NameIs("when_then_clause") && !child.NameIs("search_expression"))
            return false;
        if (parent.NameIs("functionArgs") && !(child == FirstChild(parent))) {
            const QString called = ToUpper(KidText(Kid(parent.ParentNode().ParentNode(), "functionName"), "full_name"));
            if (called == QLatin1String("COALESCE") || called == QLatin1String("DECODE") || called == QLatin1String("NVL2"))
                return false;
        }
        child = parent;
    }
    return false;
}

QString TOracleToPostGre::CommittingCall(const IXMLNode &Call, const QString &Padded, const TRutina &Routine, const QString &Ora)
{
    bool inSql = false;
    {
        const TXMLReadsPaused lookAhead(*FXmlDoc);
        for (IXMLNode n = Call.ParentNode(); !n.IsNull() && !inSql && !n.NameIs("statement"); n = n.ParentNode())
            inSql = n.NameIs("query_expression") || n.NameIs("insert_statement") || n.NameIs("update_statement") || n.NameIs("delete_statement") ||
                    n.NameIs("merge_statement");
    }
    const char type = TypeClass(SubtypeBase(Routine.ReturnType));
    if (inSql)
        return NotConverted(QStringLiteral("call in SQL of a routine that commits (Oracle's ORA-14552)"), Ora, type);
    if (!CallsMayCommit())
        return NotConverted(kCommitsWhereNothingEnds, Ora, type);
    const qsizetype open = Padded.indexOf(u'(');
    if (!EvaluatedFirst(Call) || open <= 0 || QStringView(Padded).mid(open + 1, 4) != QLatin1String("NULL"))
        return NotConverted(QStringLiteral("call of a routine that commits, where a statement cannot CALL it first"), Ora, type);
    // a call converted twice (its text asked for again) is still made once
    for (const auto &[call, variable] : std::as_const(FCalledFirst))
        if (call == Call)
            return variable;
    const QString variable = QStringLiteral("vle_call%1").arg(FState->StandIns.size() + 1);
    FState->StandIns << variable + u' ' + ParameterType(Routine.ReturnType) + u';';
    // the result's parameter, which the function's call fills with NULL, is the variable
    FPGOutput->Add(QStringLiteral("CALL ") + Padded.left(open + 1) + variable + Padded.mid(open + 5) + u';');
    FCalledFirst.append({Call, variable});
    return variable;
}

// PRAGMA AUTONOMOUS_TRANSACTION of a routine that runs in a session of its own says nothing more;
// of any other routine or block it fails loudly, since the work would stand or fall with the
// caller's. Pragmas that change no result (purity, inlining) need nothing; the others are marked.
void TOracleToPostGre::PerformPragma(const QString &Text)
{
    const QString pragma = Text.simplified().section(u'(', 0, 0).trimmed().toUpper();
    const TRutina *routine = CurrentRoutine();
    if (pragma == QLatin1String("PRAGMA AUTONOMOUS_TRANSACTION") && routine && routine->Autonomous && FRoutinePath.size() == 1) {
        Write(Text + u';', QStringLiteral("-- ") + Text + QStringLiteral(": the routine's work is done in a session of its own"));
        return;
    }
    static const QSet<QString> harmless = {QStringLiteral("PRAGMA RESTRICT_REFERENCES"), QStringLiteral("PRAGMA INLINE"), QStringLiteral("PRAGMA UDF"),
                                           QStringLiteral("PRAGMA DEPRECATE")};
    if (harmless.contains(pragma)) {
        Write(Text + u';', QStringLiteral("-- ") + Text + QStringLiteral(": nothing PostgreSQL needs"));
        return;
    }
    FOraOutput->Add(Text + u';');
    NotConvertedStatement(pragma, Text);
}

// ---- a package's initialisation --------------------------------------------------------------------

// What each routine of a package with an initialisation runs first: the initialisation, once in a
// session, as Oracle runs it before the package is first used.
QString TOracleToPostGre::InitialisationCheck() const
{
    return QStringLiteral("IF current_setting('%1.vle_initialised', true) IS DISTINCT FROM 'true' THEN PERFORM %1_vle_init(); END IF;").arg(FInitialisation);
}

// PG, a read or a setting of a variable of Package, started first where it stands, as Oracle starts a
// package where it is first used. The package's own routines start it as they begin, and its start
// needs no other; a package converted before without a start needs none. A statement of a routine
// starts the package before it runs (WriteOtherPackagesInitialisation), which keeps the read a
// setting's value that a query's plan can use. Elsewhere (a declaration's default, a view, a script's
// query) the read starts the package itself: in a query of its own, which the server runs once for
// the statement that holds it, not once a row; a parameter's default, where PostgreSQL takes no
// query, in the expression, once a call.
QString TOracleToPostGre::PackageVariableUse(const QString &Package, const QString &PG)
{
    const bool own = !FPackageWalked.isEmpty() && Package.compare(FPackageWalked, Qt::CaseInsensitive) == 0;
    const bool statement = MarkPlace() == TMarkPlace::Statement;
    if (own && (FInitialisation.isEmpty() || FInStart || statement))
        return PG;
    if (!own)
        if (const auto known = FUnit->PackagesConverted.constFind(ToUpper(Package)); known != FUnit->PackagesConverted.constEnd() && !*known)
            return PG;
    if (statement) {
        if (!FPackagesUsed.contains(Package, Qt::CaseInsensitive))
            FPackagesUsed << Package;
        return PG;
    }
    const QString started = QStringLiteral("CASE WHEN vle_package_init('%1') THEN %2 END").arg(Package, PG);
    return FInParameterDefault ? started : QStringLiteral("(SELECT ") + started + u')';
}

// The initialisation of the other packages whose variables the statement just written uses, put in
// before it (Line, its first line).
void TOracleToPostGre::WriteOtherPackagesInitialisation(int Line)
{
    QStringList checks;
    for (const QString &package : std::as_const(FPackagesUsed))
        checks << QStringLiteral("IF current_setting('%1.vle_initialised', true) IS DISTINCT FROM 'true' THEN "
                                 "PERFORM vle_package_init('%1'); END IF;")
                      .arg(package);
    InsertLines(Line, checks);
}

void TOracleToPostGre::InsertLines(int Line, const QStringList &Lines)
{
    for (qsizetype k = 0; k < Lines.size(); ++k)
        FPGOutput->Insert(Line + int(k), Lines[k]);
    for (TRoutineState::TPoint &p : FState->Points)
        if (p.Line > Line)
            p.Line += int(Lines.size());
}

// The statements between BEGIN and END of a package body, as a function of the package's own. The
// setting that says it has run is made first, so that the routines it calls do not run it again;
// it is undone with the transaction, as the package variables it sets are, when that fails.
void TOracleToPostGre::WritePackageInitialisation(const IXMLNode &Statements, const QString &Package)
{
    FCursoareLoop->Clear();
    FIntoVarGlobale->Clear();
    StartRoutineState();
    FUnit->UsedCursors.clear();
    FLastAlias = 0;
    const QScopedValueRollback<QString> unit(FMarkUnit, QStringLiteral("the initialisation of package ") + Package);
    FUnitStart = FPGOutput->Count();
    Write(QString(), QString());
    FOraOutput->Add(QStringLiteral("BEGIN"));
    FPGOutput->Add(QStringLiteral("CREATE OR REPLACE FUNCTION ") + Package + QStringLiteral("_vle_init()"));
    FPGOutput->Add(QStringLiteral(" RETURNS void AS"));
    const int bodyLine = FPGOutput->Add(QStringLiteral("$BODY$"));
    FPGOutput->Add(QStringLiteral("#variable_conflict use_column"));
    FPGOutput->Add(QStringLiteral("begin"));
    const int started = FPGOutput->Add(QStringLiteral("PERFORM set_config('%1.vle_initialised', 'true', false);").arg(Package));
    const QStringList starts = FUnit->PackageStarts.value(Package.toUpper());
    for (const QString &s : starts)
        FPGOutput->Add(s);
    // the package's collections are its variables here, given their initial values first
    for (auto it = FUnit->PackageCollections.cbegin(); it != FUnit->PackageCollections.cend(); ++it)
        if (it->Package.compare(Package, Qt::CaseInsensitive) == 0)
            FState->Collections.insert(it.key(), LocalName(it->Name));
    const QScopedValueRollback<bool> starting(FInStart, true);
    FCurrentFunctionName = QStringLiteral("vle_init");
    ParcurgeStatements(Statements);
    FCurrentFunctionName.clear();
    QStringList text;
    for (int i = started + 1; i < FPGOutput->Count(); ++i)
        text << (*FPGOutput)[i];
    InsertLines(started + 1, UnelaboratedVariables(starts, text));
    EndUnit(bodyLine, -1);
}

// A package's start that may start another package, which may read this one's variables as it
// starts: Oracle's reader finds the package instantiated, its variables not yet given their initial
// values NULL. Each is set NULL first, where a reader would otherwise take the setting never made for
// the variable's initial value. Starts are the start's lines that give them; Text what it runs.
QStringList oratopg::UnelaboratedVariables(const QStringList &Starts, const QStringList &Text)
{
    static const QRegularExpression reaches(QStringLiteral("vle_package_init\\(|\\.VLE_RESULT|\\bPERFORM (?!set_config\\()"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression setting(QStringLiteral("^PERFORM set_config\\('([^']+)'"));
    if (!reaches.match(Text.join(u'\n')).hasMatch())
        return {};
    QStringList nulls;
    for (const QString &s : Starts)
        if (const auto m = setting.match(s); m.hasMatch())
            nulls << QStringLiteral("PERFORM set_config('%1', E'\\x01', false);").arg(m.captured(1));
    return nulls;
}

// ---- autonomous transactions -----------------------------------------------------------------------

// The routine that the callers of a routine with an autonomous transaction call, under its name and
// with its parameters: it runs the routine's work (the procedure written before it, WorkerStart
// its first line) through dblink in a session of its own, which commits by itself, and takes its
// INOUT parameters back. That session starts from the caller's search path and from the caller's
// values of the package variables the work reads or sets, and hands the latter back.
void TOracleToPostGre::WriteAutonomousCaller(const QString &Full, const QStringList &Header, const TRutina &Routine, qsizetype WorkerStart)
{
    static const QRegularExpression setting(QStringLiteral("(?:current_setting|set_config)\\('([^']+)'"), QRegularExpression::CaseInsensitiveOption);
    QStringList settings;
    for (int i = int(WorkerStart); i < FPGOutput->Count(); ++i)
        for (auto m = setting.globalMatch((*FPGOutput)[i]); m.hasNext();)
            settings << m.next().captured(1);
    if (!FInitialisation.isEmpty())
        settings << FInitialisation + QStringLiteral(".vle_initialised");
    settings.removeDuplicates();
    settings.sort();
    QStringList quoted;
    for (const QString &s : std::as_const(settings))
        quoted << literal(s);
    const QString names = QStringLiteral("ARRAY[") + quoted.join(QStringLiteral(", ")) + QStringLiteral("]::text[]");

    // the parameters as the routine's PostgreSQL header has them, in its order
    QStringList columns, values;
    if (Routine.Function)
        columns << QStringLiteral("VLE_Result ") + ParameterType(Routine.ReturnType);
    for (const TRutina::TParam &p : Routine.Params)
        columns << LocalName(p.Name) + u' ' + ParameterType(p.Type);
    if (Routine.PGParams() > Routine.Params.size() + (Routine.Function ? 1 : 0))
        columns << QStringLiteral("FakeParam numeric");
    for (const QString &c : std::as_const(columns))
        values << c.section(u' ', 0, 0);
    QStringList placeholders;
    for (qsizetype i = 0; i < values.size(); ++i)
        placeholders << QStringLiteral("%L");
    const QString call = QStringLiteral("format('CALL %1_vle_atx(%2)'%3)")
                             .arg(Full, placeholders.join(QStringLiteral(", ")), values.isEmpty() ? QString() : QStringLiteral(", ") + values.join(QStringLiteral(", ")));
    const QString session = QStringLiteral("vle_autonomous_session(") + names + u')';

    FPGOutput->Add(QString());
    FPGOutput->Add(QString());
    for (const QString &h : Header)
        FPGOutput->Add(h);
    FPGOutput->Add(QStringLiteral("$BODY$"));
    FPGOutput->Add(QStringLiteral("#variable_conflict use_variable"));
    FPGOutput->Add(QStringLiteral("begin"));
    if (!FInitialisation.isEmpty())
        FPGOutput->Add(InitialisationCheck());
    // run so that a wait for a lock the caller holds fails as a deadlock instead of waiting for ever
    if (Routine.Function || Routine.OutCount() > 0)
        FPGOutput->Add(QStringLiteral("SELECT * INTO %1 FROM json_to_record(vle_autonomous_run(%2, %3, %4, %5)) AS vle_at(%6);")
                           .arg(values.join(QStringLiteral(", ")), session, call, literal(Full), literal(columns.join(QStringLiteral(", "))),
                                columns.join(QStringLiteral(", "))));
    else
        FPGOutput->Add(QStringLiteral("PERFORM vle_autonomous_run(%1, %2, %3);").arg(session, call, literal(Full)));
    if (!settings.isEmpty())
        FPGOutput->Add(QStringLiteral("PERFORM vle_autonomous_settings_back(") + names + QStringLiteral(");"));
    FPGOutput->Add(QStringLiteral("end;"));
    FPGOutput->Add(QStringLiteral("$BODY$"));
    FPGOutput->Add(QStringLiteral("LANGUAGE plpgsql VOLATILE"));
    FPGOutput->Add(QStringLiteral("COST 100;"));
    FPGOutput->Add(QString());
    FPGOutput->Add(QString());
}
