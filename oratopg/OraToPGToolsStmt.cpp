// The converter's statement walk: PL/SQL statements, declarations and assignments, data changes,
// packages, functions, procedures and views, and MERGE.
#include "oratopg/OraToPGOracleNames.h"
#include "oratopg/OraToPGTools_p.h"

#include "core/VelmHolder.h"

#include "platform/db/FDMemTable.h"

#include <QScopedValueRollback>
#include <QSet>
#include <QStringBuilder>
#include <QVarLengthArray>

#include <optional>
#include <utility>

using namespace oratopg;

QString oratopg::UnitNameOf(const QString &FullName)
{
    const QString name = QString(FullName).remove(u'"');
    return name.mid(name.lastIndexOf(u'.') + 1);
}

namespace {

// A routine's name as its header writes it (UnitNameOf): its calls written with the schema or without
// find it.
QString routineName(const IXMLNode &Spec, bool Function) { return UnitNameOf(KidText(Spec, Function ? "function_name" : "procedure_name", "full_name")); }

// The names and types of a header's parameters, which tell the overloads of a name apart and pair a
// body with its declaration in the package's header.
QString routineSignature(const IXMLNode &Spec)
{
    QString signature;
    for (IXMLNode p = Kid(Spec, "parameter_declaration_list", "parameter_declaration"); !p.IsNull(); p = p.NextSibling())
        signature += ToUpper(KidText(p, "name", "full_name")) + u' ' + ToUpper(KidText(p, "datatype", "value")).remove(u' ') + u',';
    return signature;
}

// Oracle's predefined exceptions and the PostgreSQL conditions that are raised where they are.
const QHash<QString, QString> &predefinedExceptions()
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("NO_DATA_FOUND"), QStringLiteral("no_data_found")},
        {QStringLiteral("TOO_MANY_ROWS"), QStringLiteral("too_many_rows")},
        {QStringLiteral("DUP_VAL_ON_INDEX"), QStringLiteral("unique_violation")},
        {QStringLiteral("ZERO_DIVIDE"), QStringLiteral("division_by_zero")},
        {QStringLiteral("INVALID_NUMBER"), QStringLiteral("SQLSTATE 'VO722'")},   // the runtime's refusal of a text in SQL
        {QStringLiteral("VALUE_ERROR"), QStringLiteral("data_exception")},
        {QStringLiteral("CASE_NOT_FOUND"), QStringLiteral("case_not_found")},
        {QStringLiteral("CURSOR_ALREADY_OPEN"), QStringLiteral("duplicate_cursor")},
        {QStringLiteral("INVALID_CURSOR"), QStringLiteral("invalid_cursor_name")},   // the cursor is not open
        // the runtime's errors of collections: "VP" and the last three digits of ORA-065xx, which no
        // other handler takes (VALUE_ERROR's data exceptions are SQLSTATE class 22)
        {QStringLiteral("SUBSCRIPT_BEYOND_COUNT"), QStringLiteral("SQLSTATE 'VP533'")},
        {QStringLiteral("SUBSCRIPT_OUTSIDE_LIMIT"), QStringLiteral("SQLSTATE 'VP532'")},
        {QStringLiteral("COLLECTION_IS_NULL"), QStringLiteral("SQLSTATE 'VP531'")},
        {QStringLiteral("PROGRAM_ERROR"), QStringLiteral("internal_error")},
        {QStringLiteral("STORAGE_ERROR"), QStringLiteral("out_of_memory")},
        // the rest of PL/SQL's predefined exceptions, which nothing converted raises but their RAISE
        // and their handlers, with Oracle's numbers as vle_sqlcode gives them back
        {QStringLiteral("ACCESS_INTO_NULL"), QStringLiteral("SQLSTATE 'VP530'")},
        {QStringLiteral("ROWTYPE_MISMATCH"), QStringLiteral("SQLSTATE 'VP504'")},
        {QStringLiteral("NO_DATA_NEEDED"), QStringLiteral("SQLSTATE 'VP548'")},
        {QStringLiteral("LOGIN_DENIED"), QStringLiteral("SQLSTATE 'VO017'")},
        {QStringLiteral("NOT_LOGGED_ON"), QStringLiteral("SQLSTATE 'VO012'")},
        {QStringLiteral("SYS_INVALID_ROWID"), QStringLiteral("SQLSTATE 'VO410'")},
        {QStringLiteral("TIMEOUT_ON_RESOURCE"), QStringLiteral("SQLSTATE 'VO051'")},
        {QStringLiteral("SELF_IS_NULL"), QStringLiteral("SQLSTATE 'VO625'")},
        {QStringLiteral("OTHERS"), QStringLiteral("OTHERS")},
    };
    return names;
}

// The SQLSTATE of an Oracle error number given to EXCEPTION_INIT: the application's own errors
// (-20000 to -20999) as the server's raise_application_error raises them, the common server errors
// as PostgreSQL reports the same fault.
QString stateOfOracleError(int Code)
{
    if (Code <= -20000 && Code >= -20999)
        return QStringLiteral("VE%1").arg(-Code - 20000, 3, 10, QLatin1Char('0'));
    // the runtime's refusals of a number or a date, and of their formats, and of a loop in a
    // hierarchy: "VO" and the last three digits
    if (Code == -1722 || Code == -1481 || Code == -1436 || (Code <= -1439 && Code >= -1442) || Code == -1451 || (Code <= -1800 && Code >= -1899))
        return QStringLiteral("VO%1").arg(-Code - 1000);
    // (the runtime's vle_sqlcode gives the numbers of these states back)
    static const QHash<int, QString> states = {
        {100, QStringLiteral("P0002")},   {-1403, QStringLiteral("P0002")}, {-1, QStringLiteral("23505")},
        {-1400, QStringLiteral("23502")}, {-1407, QStringLiteral("23502")}, {-2290, QStringLiteral("23514")},
        {-2291, QStringLiteral("23503")}, {-2292, QStringLiteral("23503")}, {-1422, QStringLiteral("P0003")},
        {-1427, QStringLiteral("21000")}, {-1476, QStringLiteral("22012")}, {-54, QStringLiteral("55P03")},
        {-30006, QStringLiteral("55P03")}, {-60, QStringLiteral("40P01")}, {-8177, QStringLiteral("40001")},
        {-6502, QStringLiteral("22000")}, {-12899, QStringLiteral("22001")}, {-1438, QStringLiteral("22003")},
        {-942, QStringLiteral("42P01")},
        {-2289, QStringLiteral("42P01")}, {-955, QStringLiteral("42P07")}, {-904, QStringLiteral("42703")},
        {-1430, QStringLiteral("42701")}, {-4043, QStringLiteral("42704")}, {-1418, QStringLiteral("42704")},
        {-1031, QStringLiteral("42501")}, {-2449, QStringLiteral("2BP01")}, {-6511, QStringLiteral("42P03")},
        {-1001, QStringLiteral("34000")}, {-6592, QStringLiteral("20000")}, {-6533, QStringLiteral("VP533")},
        {-6532, QStringLiteral("VP532")}, {-6531, QStringLiteral("VP531")}, {-6530, QStringLiteral("VP530")},
        {-6504, QStringLiteral("VP504")}, {-6548, QStringLiteral("VP548")}, {-6501, QStringLiteral("XX000")},
        {-6500, QStringLiteral("53200")}, {-1017, QStringLiteral("VO017")}, {-1012, QStringLiteral("VO012")},
        {-1410, QStringLiteral("VO410")}, {-51, QStringLiteral("VO051")}, {-30625, QStringLiteral("VO625")},
        {-1013, QStringLiteral("57014")},
        {-30926, QStringLiteral("21000")},   // a MERGE that would change a row twice
        // the runtime's own, for the errors of TO_CHAR's and TO_NUMBER's NLS parameters
        {-12702, QStringLiteral("VO702")},
        {-24381, QStringLiteral("VO381")},   // the errors a FORALL ... SAVE EXCEPTIONS kept
        {-22160, QStringLiteral("VO160")},   // an element a FORALL's pass reads that is not there
        {-2296, QStringLiteral("VO296")},    // a column made NOT NULL that holds a NULL
    };
    return states.value(Code);
}

// A declared exception without EXCEPTION_INIT: a SQLSTATE made of its name, the same wherever the
// name is raised or handled.
QString stateOfName(const QString &Name)
{
    quint32 h = 2166136261u;
    for (QChar c : Name.toUpper()) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString s = QStringLiteral("VX");
    for (int i = 0; i < 3; ++i) {
        s += QLatin1Char(digits[h % 36]);
        h /= 36;
    }
    return s;
}

}  // namespace

bool TOracleToPostGre::TRutina::CalledBare() const
{
    for (const TParam &p : Params)
        if (!p.HasDefault)
            return false;
    return true;
}

int TOracleToPostGre::TRutina::OutCount() const
{
    int n = 0;
    for (const TParam &p : Params)
        n += p.Out() ? 1 : 0;
    return n;
}

int TOracleToPostGre::TRutina::PGParams() const
{
    const int n = int(Params.size());
    if (Procedure())
        return Function ? n + 1 : n;
    if (Function)
        return n == 0 ? 2 : n + 1;
    return OutCount() == 1 && n == 1 ? 2 : n;
}

// ---- what the unit declares -------------------------------------------------------------------------

void TOracleToPostGre::CollectUnit(const IXMLNode &Root)
{
    CollectRoutines(Root, 0, QString());
    PropagateTransactions();
    // the nested table types known before (a package's header's, for its body)
    for (const TCollection &c : std::as_const(FUnit->Collections))
        if (c.Kind == QLatin1String("TABLE") && c.Gone.isEmpty()) {
            CollectDeletions(Root);
            break;
        }
}

// A routine declared inside another is known by its name after those of the routines around it, as
// it is created, so that two routines may each have a local one of the same name.
void TOracleToPostGre::CollectRoutines(const IXMLNode &Node, int Depth, const QString &Enclosing)
{
    if (Depth > 50)
        return;
    for (IXMLNode s = Kid(Node, "statement"); !s.IsNull(); s = s.NextSibling()) {
        const QString type = s.Attribute("type");
        if (eq(type, "sstplsql_createpackage")) {
            IXMLNode p = Kid(s, "create_package_body_statement");
            if (p.IsNull())
                p = Kid(s, "create_package_statement");
            CollectRoutines(Kid(p, "declare_section"), Depth + 1, Enclosing);
        } else if (eq(type, "sstplsql_createfunction") || eq(type, "sstplsql_createprocedure")) {
            const bool function = eq(type, "sstplsql_createfunction");
            IXMLNode u = Kid(s, function ? "create_function_statement" : "create_procedure_statement");
            if (u.IsNull())
                u = s;
            IXMLNode spec = Kid(u, function ? "function_specification_statement" : "procedure_specification_statement");
            const bool forward = spec.IsNull();
            if (forward)
                spec = Kid(u, function ? "function_declare_statement" : "procedure_declare_statement");
            if (spec.IsNull())
                continue;
            TRutina r;
            r.Package = FPackageName;
            r.Name = routineName(spec, function);
            r.Enclosing = Enclosing;
            r.Function = function;
            r.ReturnType = KidText(spec, "return_datatype", "value");
            for (IXMLNode p = Kid(spec, "parameter_declaration_list", "parameter_declaration"); !p.IsNull(); p = p.NextSibling()) {
                TRutina::TParam param;
                param.Name = KidText(p, "name", "full_name");
                param.Mode = KidText(p, "mode").toUpper().remove(QLatin1String("NOCOPY")).trimmed();
                param.Type = KidText(p, "datatype", "value");
                const IXMLNode def = Kid(p, "default_value");
                param.HasDefault = !def.IsNull();
                // a package's header gives the defaults its body may leave out
                if (forward && param.HasDefault) {
                    const QScopedValueRollback<bool> parameter(FInParameterDefault, true);
                    param.Default = GetInfoDinExpresie(def, false).PG;
                }
                r.Params.append(param);
            }
            r.Transactional = ReadTransactions(Kid(spec, "body_statement_list"), r.Calls);
            r.Autonomous = IsAutonomous(Kid(spec, "declaration_section"));
            r.Signature = routineSignature(spec);
            // the overloads of a name each with its own declaration: a body takes what the header
            // declared of its own parameters
            QList<TRutina> &overloads = FUnit->Routines[FPackageName.toUpper() + u'.' + (Enclosing + r.Name).toUpper()];
            const auto declared = std::find_if(overloads.begin(), overloads.end(), [&](const TRutina &o) { return o.Signature == r.Signature; });
            if (declared == overloads.end()) {
                overloads.append(r);
            } else if (!forward) {
                for (qsizetype k = 0; k < r.Params.size() && k < declared->Params.size(); ++k)
                    if (!r.Params[k].HasDefault && declared->Params[k].HasDefault) {
                        r.Params[k].HasDefault = true;
                        r.Params[k].Default = declared->Params[k].Default;
                    }
                *declared = r;
            }
            FUnit->RoutineNames.insert(r.Name.toUpper());
            CollectRoutines(Kid(spec, "declaration_section"), Depth + 1, Enclosing + r.Name + u'_');
            CollectRoutines(Kid(spec, "body_statement_list"), Depth + 1, Enclosing + r.Name + u'_');
        } else if (eq(type, "sstplsql_exceptiondecl")) {
            // known by its name (a name declared again is another exception) and, for another
            // package's handlers, by its package's
            const QString name = KidText(s, "full_name").toUpper();
            FUnit->Exceptions.insert(name, stateOfName(name));
            FUnit->Exceptions.insert(FPackageName.toUpper() + u'.' + name, stateOfName(name));
        } else if (eq(type, "sstplsql_pragma")) {
            // PRAGMA EXCEPTION_INIT(name, -20100)
            QString text = KidText(s, "unknown_expr").toUpper();
            text.remove(u' ');
            if (text.startsWith(QLatin1String("PRAGMAEXCEPTION_INIT(")) && text.endsWith(u')')) {
                const QStringList args = text.mid(21, text.size() - 22).split(u',');
                bool ok = false;
                const int code = args.value(1).toInt(&ok);
                const QString state = ok ? stateOfOracleError(code) : QString();
                if (args.size() == 2 && !state.isEmpty()) {
                    FUnit->Exceptions.insert(args[0], state);
                    FUnit->Exceptions.insert(FPackageName.toUpper() + u'.' + args[0], state);
                }
            }
        } else if (eq(type, "sstplsql_tabletypedef") || eq(type, "sstplsql_varraytypedef") || eq(type, "sstplsql_recordtypedef")) {
            const QString name = KidText(Kid(s, eq(type, "sstplsql_recordtypedef") ? "declare_record_type" : "declare_nested_table_type"), "full_name");
            DeclareType(s, (FPackageName.isEmpty() ? QString() : FPackageName + u'_') + Enclosing + name, false);
        } else if (eq(type, "sstplsql_refcursortypedef")) {
            FUnit->Types.insert(KidText(s, "full_name").toUpper(), QStringLiteral("REFCURSOR"));
        } else if (eq(type, "sst_block_with_label")) {
            const IXMLNode b = Kid(s, "plsql_block_statement");
            CollectRoutines(Kid(b, "declaration_section"), Depth + 1, Enclosing);
            CollectRoutines(Kid(b, "body_statement_list"), Depth + 1, Enclosing);
        }
    }
}

const TOracleToPostGre::TRutina *TOracleToPostGre::UnitRoutine(const QString &Name) const
{
    const QList<TRutina> *overloads = UnitRoutines(Name);
    return overloads ? &overloads->first() : nullptr;
}

// The overload of Name whose header is Spec's.
const TOracleToPostGre::TRutina *TOracleToPostGre::DeclaredRoutine(const QString &Name, const IXMLNode &Spec) const
{
    const QList<TRutina> *overloads = UnitRoutines(Name);
    if (!overloads || overloads->size() == 1)
        return overloads ? &overloads->first() : nullptr;
    const QString signature = routineSignature(Spec);
    for (const TRutina &r : *overloads)
        if (r.Signature == signature)
            return &r;
    return &overloads->first();
}

// The overload of Name a call with these arguments (the call's functionArgs; null for none) runs, as
// Oracle chooses it: the one that takes as many arguments by place and those it names, whose other
// parameters have defaults, and, of several, the one whose parameters are of the arguments' types
// where the converter knows them.
const TOracleToPostGre::TRutina *TOracleToPostGre::CalledRoutine(const QString &Name, const IXMLNode &Args)
{
    const QList<TRutina> *overloads = UnitRoutines(Name);
    if (!overloads || overloads->size() == 1)
        return overloads ? &overloads->first() : nullptr;
    // each argument by its place, or by the name it gives before "=>"
    QList<std::pair<QString, IXMLNode>> args;
    for (IXMLNode a = Kid(Args, "expression"); !a.IsNull(); a = a.NextSibling()) {
        const IXMLNode arrow = Kid(a, "binary_expr");
        if (a.AttributeIs("expr_type", "ref_arrow_t"))
            args.append({ToUpper(KidText(arrow, "first_expr", "unknown_expr").trimmed()), Kid(arrow, "second_expr")});
        else
            args.append({QString(), a});
    }
    // Params: the parameter each argument fills; false when one fills none (or one already filled),
    // or a parameter left has no default
    const auto fills = [&](const TRutina &r, QList<qsizetype> &Params) {
        Params.clear();
        for (qsizetype k = 0; k < args.size(); ++k) {
            qsizetype p = args[k].first.isEmpty() ? k : -1;
            for (qsizetype j = 0; j < r.Params.size() && p < 0; ++j)
                if (ToUpper(r.Params[j].Name) == args[k].first)
                    p = j;
            if (p < 0 || p >= r.Params.size() || Params.contains(p))
                return false;
            Params << p;
        }
        for (qsizetype j = 0; j < r.Params.size(); ++j)
            if (!Params.contains(j) && !r.Params[j].HasDefault)
                return false;
        return true;
    };
    const TRutina *taking = nullptr;
    QList<qsizetype> params;
    for (const TRutina &r : *overloads) {
        if (!fills(r, params))
            continue;
        bool ofTypes = true;
        for (qsizetype k = 0; k < args.size() && ofTypes; ++k) {
            const char given = ExpressionType(args[k].second), taken = TypeClass(SubtypeBase(r.Params[params[k]].Type));
            ofTypes = !given || !taken || given == taken;
        }
        if (ofTypes)
            return &r;
        taking = taking ? taking : &r;
    }
    return taking ? taking : &overloads->first();
}

const QList<TOracleToPostGre::TRutina> *TOracleToPostGre::UnitRoutines(const QString &Name) const
{
    const QString upper = ToUpper(Name);
    const qsizetype dot = upper.lastIndexOf(u'.');
    if (!FUnit->RoutineNames.contains(dot < 0 ? upper : upper.mid(dot + 1)))
        return nullptr;
    if (dot < 0) {
        // the routines declared in the routine in hand, then in those around it, then the unit's:
        // "PACKAGE.OUTER_INNER_NAME", then "PACKAGE.OUTER_NAME", then "PACKAGE.NAME"
        qsizetype size = FPackageName.size() + 1 + upper.size();
        for (const QString &r : FRoutinePath)
            size += r.size() + 1;
        QString key;
        key.reserve(size);
        AppendUpper(key, FPackageName);
        key += u'.';
        QVarLengthArray<qsizetype, 8> ends{key.size()};
        for (const QString &r : FRoutinePath) {
            AppendUpper(key, r);
            key += u'_';
            ends.append(key.size());
        }
        for (qsizetype n = ends.size() - 1; n >= 0; --n) {
            key.truncate(ends[n]);
            key += upper;
            const auto it = FUnit->Routines.constFind(key);
            if (it != FUnit->Routines.constEnd())
                return &it.value();
        }
        // a stand-alone routine converted before the package in hand
        const auto it = FPackageName.isEmpty() ? FUnit->Routines.constEnd() : FUnit->Routines.constFind(u'.' + upper);
        return it == FUnit->Routines.constEnd() ? nullptr : &it.value();
    }
    // the last two parts: "PACKAGE.NAME" of "SCHEMA.PACKAGE.NAME"; or "SCHEMA.NAME", a stand-alone one
    const qsizetype before = dot > 0 ? upper.lastIndexOf(u'.', dot - 1) : -1;
    auto it = FUnit->Routines.constFind(upper.mid(before + 1));
    if (it == FUnit->Routines.constEnd() && before < 0)
        it = FUnit->Routines.constFind(upper.mid(dot));
    return it == FUnit->Routines.constEnd() ? nullptr : &it.value();
}

// A name of a subtype is kept as the type it stands for: what the name's type tells the conversion is
// the base type's.
void TOracleToPostGre::DeclareLocal(const QString &Name, const QString &OraType) { FUnit->Locals.Insert(Name, SubtypeBase(OraType)); }

QString TOracleToPostGre::LocalType(const QString &Name) const { return FUnit->Locals.Value(Name); }

QString TOracleToPostGre::PGType(const QString &OraType) const
{
    const QString u = ToUpper(OraType).remove(u' ');
    const QString known = FUnit->Types.value(u);
    if (!known.isEmpty()) {
        // another package's type, which the unit makes too where the package has not yet
        if (const qsizetype dot = u.indexOf(u'.'); dot > 0)
            if (const QString package = u.left(dot); package != ToUpper(FPackageName) && FUnit->PackageTypeCreations.contains(package) &&
                                                     !FUnit->TypesOfPackagesUsed.contains(package))
                FUnit->TypesOfPackagesUsed << package;
        // a type of the unit's named with # (t#rec) is quoted, as the runtime makes it
        return known.contains(u'#') || known.contains(u'$') ? QuotedName(known) : known;
    }
    if (u.endsWith(QLatin1String("%TYPE")))   // of a package's variable: the type it is declared of
        if (const QString base = SubtypeBase(OraType); base != OraType)
            return DeclaredType(base);
    // a table's row is the table's own composite type, which takes its fields one by one as a RECORD
    // does not; a cursor's row only the cursor's query gives
    if (u.endsWith(QLatin1String("%ROWTYPE")) && !FUnit->Cursors.contains(u.chopped(8)))
        return QuotedName(OraType.left(OraType.indexOf(u'%')).trimmed()) + QStringLiteral("%ROWTYPE");
    // a type of another package (pkg.t): made on the server under the package's name and its own
    const qsizetype dot = u.indexOf(u'.');
    // one of Oracle's packages that nothing converts is marked where it stands (MarkedNames): its
    // variables are records, which any use of them compiles with until the block raises
    if (dot > 0 && IsOraclePackage(u))
        return QStringLiteral("record");
    if (dot > 0 && u.indexOf(u'.', dot + 1) < 0 && !u.contains(u'%') && !u.contains(u'(')) {
        const QString t = OraType.trimmed();
        return t.left(t.indexOf(u'.')) + u'_' + t.mid(t.indexOf(u'.') + 1);
    }
    return OraTypeToPGType(OraType);
}

QString TOracleToPostGre::DeclaredType(const QString &OraType) const
{
    const QString pg = PGType(OraType);
    if (pg != OraTypeToPGType(OraType))
        return pg;   // a type of the unit, of a package, of a table
    const QString sized = SizedType(OraType);
    return sized.isEmpty() ? pg : sized;
}

// A parameter's (or a function's result's) type: a table's row is the table's own composite type,
// PL/pgSQL taking no RECORD there.
QString TOracleToPostGre::ParameterType(const QString &OraType) const
{
    // a subtype of a table's row too (SUBTYPE t_row IS t%ROWTYPE)
    const QString base = SubtypeBase(OraType);
    const QString u = ToUpper(base).remove(u' ');
    if (u.endsWith(QLatin1String("%ROWTYPE")))
        return QuotedName(base.left(base.indexOf(u'%')).trimmed());
    return PGType(OraType);
}

bool TOracleToPostGre::IsRowType(const QString &OraType) const
{
    const QString u = ToUpper(SubtypeBase(OraType)).remove(u' ');
    return (u.endsWith(QLatin1String("%ROWTYPE")) && !FUnit->Cursors.contains(u.chopped(8))) || FUnit->RecordFields.contains(u);
}

// Since Oracle 12.2 a size may be a static expression: numbers, operators and the constants of
// packages (of the package in hand by their names alone, of others with the package's) whose values
// are such expressions themselves. A local variable or constant, a call or anything else Oracle
// refuses there.
std::optional<double> TOracleToPostGre::PackageConstantValue(const QString &Name)
{
    const QString upper = ToUpper(Name);
    if (!upper.contains(u'.') && (FPackageName.isEmpty() || !LocalType(upper).isEmpty()))
        return std::nullopt;
    const auto it = FUnit->StaticConstants.constFind(upper.contains(u'.') ? upper : ToUpper(FPackageName) + u'.' + upper);
    return it == FUnit->StaticConstants.constEnd() ? std::nullopt : std::optional<double>(*it);
}

QString TOracleToPostGre::StaticType(const QString &OraType, const QString &Text, bool Mark)
{
    QString result;
    // the parser program refuses a size out of Oracle's ranges that it computes; one naming a
    // constant only the converter computes
    QString refused;
    if (StaticSizes(OraType, [&](const QString &N) { return PackageConstantValue(N); }, result)) {
        refused = result == OraType ? QString() : SizeOutOfRange(result);
        if (refused.isEmpty())
            return result;
    }
    if (Mark) {
        // while a package is read for its variables the mark goes before its functions
        if (inGetInfoVarGlobale)
            std::swap(FPGOutput, FPGOutput_Analiza);
        NotConvertedStatement(refused.isEmpty() ? QStringLiteral("size that is not a static expression of whole numbers")
                                                : QStringLiteral("size Oracle refuses, ") + refused,
                              Text);
        if (inGetInfoVarGlobale)
            std::swap(FPGOutput, FPGOutput_Analiza);
    }
    return OraType.left(OraType.indexOf(u'(')).trimmed();
}

QString TOracleToPostGre::ExceptionCondition(const QString &Name) const
{
    const QString u = Name.toUpper();
    const QString predefined = predefinedExceptions().value(u);
    if (!predefined.isEmpty())
        return predefined;
    const QString bare = u.mid(u.lastIndexOf(u'.') + 1);
    // pkg.e: the package's own, when its header was read; else the one of that name
    const QString qualified = u.section(u'.', -2);
    return QStringLiteral("SQLSTATE '") + FUnit->Exceptions.value(qualified, FUnit->Exceptions.value(bare, stateOfName(bare))) + u'\'';
}

// ---- the walk -------------------------------------------------------------------------------------

// Every child of List converted and joined by ", ", between Open and Close; both empty without List.
TStringResult TOracleToPostGre::ExpressionItems(const IXMLNode &List, const QString &Open, const QString &Close)
{
    if (List.IsNull())
        return {};
    QStringList ora, pg;
    for (IXMLNode e = FirstChild(List); !e.IsNull(); e = e.NextSibling()) {
        const TStringResult a = GetInfoDinExpresie(e, false);
        ora << a.Ora;
        pg << a.PG;
    }
    return {Open + ora.join(QStringLiteral(", ")) + Close, Open + pg.join(QStringLiteral(", ")) + Close};
}

TStringResult TOracleToPostGre::CursorArguments(const QString &Cursor, const IXMLNode &List)
{
    TStringResult args = ExpressionItems(List, QStringLiteral("("), QStringLiteral(")"));
    const QStringList defaults = FUnit->CursorDefaults.value(Cursor.toUpper());
    qsizetype given = 0;
    for (IXMLNode e = FirstChild(List); !e.IsNull(); e = e.NextSibling())
        ++given;
    // those left out are the last ones, each with its default (Oracle refuses the unit otherwise, and
    // so does PostgreSQL, given them as written)
    QStringList rest;
    for (qsizetype k = given; k < defaults.size(); ++k) {
        if (defaults[k].isEmpty())
            return args;
        rest << defaults[k];
    }
    if (rest.isEmpty())
        return args;
    const QString added = rest.join(QStringLiteral(", "));
    args.PG = given == 0 ? QString(u'(' + added + u')') : args.PG.chopped(1) + QStringLiteral(", ") + added + u')';
    return args;
}

void TOracleToPostGre::Write(const QString &Ora, const QString &PG)
{
    FOraOutput->Add(Ora);
    FPGOutput->Add(PG);
}

void TOracleToPostGre::ParcurgeStatements(const IXMLNode &aNode)
{
    ++FWalkDepth;
    struct TLeave {
        int &Depth;
        ~TLeave() { --Depth; }
    } leave{FWalkDepth};
    FJustOpened.clear();   // a list's first statement may be reached from elsewhere (a loop's end, an error)
    for (IXMLNode n = aNode.ChildNodes().FindNode("statement"); !n.IsNull(); n = n.NextSibling())
        PerformStmt(n);
}

namespace {

// A statement that holds no other: in a block with handlers, nothing can have been done before it
// when it is the block's only one.
bool isSimple(const QString &Type)
{
    static const QSet<QString> kinds = {
        QStringLiteral("sstselect"),          QStringLiteral("sstinsert"),      QStringLiteral("sstupdate"),
        QStringLiteral("sstdelete"),          QStringLiteral("sstmerge"),       QStringLiteral("sst_assignstmt"),
        QStringLiteral("sstplsql_procbasicstmt"), QStringLiteral("sstplsql_execimmestmt"), QStringLiteral("sst_fetchstmt"),
        QStringLiteral("sst_openstmt"),       QStringLiteral("sst_openforstmt"), QStringLiteral("sst_closestmt"),
        QStringLiteral("sstl_raisestmt"),     QStringLiteral("sst_returnstmt")};
    return kinds.contains(Type);
}

// An EXIT or CONTINUE without a condition, which cannot fail.
bool isBareJump(const IXMLNode &Statement)
{
    const QString type = Statement.Attribute("type");
    if (eq(type, "sst_exitstmt"))
        return Kid(Statement, "exit_statement", "condition").IsNull();
    return eq(type, "sst_continuestmt") && Kid(Statement, "condition").IsNull();
}

// The cursor an OPEN, OPEN FOR or FETCH statement leaves open (upper case); "" for another statement.
QString OpenedBy(const IXMLNode &Statement)
{
    const QString type = Statement.Attribute("type");
    if (eq(type, "sst_fetchstmt"))
        return KidText(Kid(Statement, "fetch_statement"), "cursor_name", "full_name").toUpper();
    if (eq(type, "sst_openstmt"))
        return KidText(Kid(Statement, "open_statement"), "cursor_name", "full_name").toUpper();
    if (eq(type, "sst_openforstmt"))
        return KidText(Kid(Statement, "open_for_statement"), "variable_name", "full_name").toUpper();
    return {};
}

}  // namespace

void TOracleToPostGre::PerformStmt(const IXMLNode &aNode)
{
    ++FExpressionTypesStatement;
    // In a block whose handlers keep the work before an error, the statement is a subtransaction of
    // its own, which its error undoes alone before the block's handlers take it. One that holds
    // others (an IF, a loop, a block) is one too: its own statements take their errors themselves, so
    // what it undoes is only what fails before they run (its conditions, a block's declarations), or
    // between them (a loop's condition, a cursor loop's fetch: the loop's earlier passes with it).
    // The first statement of such a block has nothing before it to keep: the block's own subtransaction
    // takes its error.
    const bool alone = !FTries.isEmpty() && !FInDeclarations && !isBareJump(aNode) && !(aNode == FTryFirst);
    const int first = FPGOutput->Count();
    const QStringList outerUsed = std::exchange(FPackagesUsed, {});
    if (alone)
        FPGOutput->Add(QStringLiteral("BEGIN"));
    // a loop's label, which an EXIT of an inner loop may name, stands right before it; a block's,
    // which names its variables, is written by the block (a script's inside the block it runs in)
    const QString label = aNode.Attribute("label");
    if (!label.isEmpty() && !aNode.AttributeIs("type", "sst_block_with_label"))
        Write(QStringLiteral("<<") + label + QStringLiteral(">>"), QStringLiteral("<<") + QuotedName(label) + QStringLiteral(">>"));
    const QScopedValueRollback<QStringList> labels(FLabels);
    if (!label.isEmpty())
        FLabels << ToUpper(label);
    const QScopedValueRollback<QString> open(FOpenHere, std::exchange(FJustOpened, {}));
    const TMarkState before = MarkState();
    const int outerWholeMarks = std::exchange(FWholeMarks, 0);
    const QStringList collections = PackageCollectionsIn(aNode);
    for (const QString &key : collections)
        if (const TUnitKnowledge::TPackageCollection &c = FUnit->PackageCollections[key]; c.Constant && WritesCollection(aNode, key))
            FPGOutput->Add(ConstantTargetMark(c.Package, c.Name, key, key));
    PerformStmtOfKind(aNode);
    FJustOpened = OpenedBy(aNode);
    MarkUnread(aNode, before, std::exchange(FWholeMarks, outerWholeMarks) > 0);
    EscalateMarks(aNode, before);
    if (alone)
        FPGOutput->Add(QStringLiteral("EXCEPTION WHEN OTHERS THEN ") + CaughtByTry() + QStringLiteral(" END;"));
    if (!collections.isEmpty())
        WriteCollectionCopies(aNode, collections, first);
    if (!FPackagesUsed.isEmpty() && !FInDeclarations)
        WriteOtherPackagesInitialisation(first);
    FPackagesUsed = outerUsed;
    ++FExpressionTypesStatement;
}

// What a statement of the innermost block with such handlers does with its error: keeps it for the
// handlers and leaves the block's statements.
QString TOracleToPostGre::CaughtByTry() const
{
    return QStringLiteral("vle_error_%1 := ARRAY[SQLSTATE, SQLERRM]; EXIT vle_body_%1;").arg(FTries.last());
}

void TOracleToPostGre::PerformStmtOfKind(const IXMLNode &aNode)
{
    using TPerform = void (TOracleToPostGre::*)(const IXMLNode &);
    static const QHash<QString, TPerform> kinds = {
        {QStringLiteral("sstplsql_forallstmt"), &TOracleToPostGre::PerformForAllStmt},
        {QStringLiteral("sst_closestmt"), &TOracleToPostGre::PerformCloseStmt},
        {QStringLiteral("sst_exitstmt"), &TOracleToPostGre::PerformExitStmt},
        {QStringLiteral("sst_continuestmt"), &TOracleToPostGre::PerformContinueStmt},
        {QStringLiteral("sstmerge"), &TOracleToPostGre::PerformMergeStmt},
        {QStringLiteral("sst_block_with_label"), &TOracleToPostGre::PerformBlockWithLabelStmt},
        {QStringLiteral("sst_openforstmt"), &TOracleToPostGre::PerformOpenForStmt},
        {QStringLiteral("sstplsql_execimmestmt"), &TOracleToPostGre::PerformExecuteImmediateStmt},
        {QStringLiteral("sst_returnstmt"), &TOracleToPostGre::PerformReturnStmt},
        {QStringLiteral("sst_ifstmt"), &TOracleToPostGre::PerformIfStmt},
        {QStringLiteral("sst_loopstmt"), &TOracleToPostGre::PerformLoopStmt},
        {QStringLiteral("sst_assignstmt"), &TOracleToPostGre::PerformAsignment},
        {QStringLiteral("sstplsql_createpackage"), &TOracleToPostGre::PerformCreatePackage},
        {QStringLiteral("sstplsql_vardecl"), &TOracleToPostGre::PerformVarDecl},
        {QStringLiteral("sstplsql_tabletypedef"), &TOracleToPostGre::PerformTableTypeDecl},
        {QStringLiteral("sstplsql_varraytypedef"), &TOracleToPostGre::PerformTableTypeDecl},
        {QStringLiteral("sstplsql_recordtypedef"), &TOracleToPostGre::PerformTableTypeDecl},
        {QStringLiteral("sstplsql_createfunction"), &TOracleToPostGre::PerformCreateFunction},
        {QStringLiteral("sstplsql_createprocedure"), &TOracleToPostGre::PerformCreateProcedure},
        {QStringLiteral("sstcreateview"), &TOracleToPostGre::PerformCreateView},
        {QStringLiteral("sstplsql_procbasicstmt"), &TOracleToPostGre::PerformBasicStmt},
        {QStringLiteral("sstselect"), &TOracleToPostGre::PerformSelectStmt},
        {QStringLiteral("sstinsert"), &TOracleToPostGre::PerformInsertStmt},
        {QStringLiteral("sstupdate"), &TOracleToPostGre::PerformUpdateStmt},
        {QStringLiteral("sstdelete"), &TOracleToPostGre::PerformDeleteStmt},
        {QStringLiteral("sst_fetchstmt"), &TOracleToPostGre::PerformFetchStmt},
        {QStringLiteral("sst_cursordecl"), &TOracleToPostGre::PerformCursorDeclaration},
        {QStringLiteral("sst_openstmt"), &TOracleToPostGre::PerformOpenCursorDeclaration},
        {QStringLiteral("sst_casestmt"), &TOracleToPostGre::PerformCaseStmt},
        {QStringLiteral("sstl_raisestmt"), &TOracleToPostGre::PerformRaise},
        {QStringLiteral("sst_forloopstmt"), &TOracleToPostGre::PerformForLoopStmt},
        {QStringLiteral("sstplsql_exceptiondecl"), &TOracleToPostGre::PerformExceptionDecl},
        {QStringLiteral("sstplsql_pragma"), &TOracleToPostGre::PerformExceptionDecl},
        {QStringLiteral("sstplsql_subtypedecl"), &TOracleToPostGre::PerformSubtypeDecl},
        {QStringLiteral("sstplsql_refcursortypedef"), &TOracleToPostGre::PerformRefCursorTypeDecl},
        {QStringLiteral("sstcommit"), &TOracleToPostGre::PerformTransactionStmt},
        {QStringLiteral("sstrollback"), &TOracleToPostGre::PerformTransactionStmt},
        {QStringLiteral("sstsavepoint"), &TOracleToPostGre::PerformTransactionStmt},
        {QStringLiteral("sstlocktable"), &TOracleToPostGre::PerformLockTableStmt},
    };
    // the statements of PL/SQL only, when a script holds them
    static const QSet<QString> procedural = {
        QStringLiteral("sst_block_with_label"), QStringLiteral("sst_ifstmt"),
        QStringLiteral("sst_loopstmt"),         QStringLiteral("sst_forloopstmt"), QStringLiteral("sst_assignstmt"),
        QStringLiteral("sst_casestmt"),         QStringLiteral("sstplsql_procbasicstmt"),
        QStringLiteral("sstplsql_execimmestmt"), QStringLiteral("sstplsql_forallstmt")};
    const QString type = aNode.Attribute("type");
    const auto it = kinds.constFind(type);
    if (it != kinds.constEnd()) {
        if (FWalkDepth == 1 && FCurrentFunctionName.isEmpty() && procedural.contains(type))
            PerformInScriptBlock(aNode, it.value());
        else
            (this->*it.value())(aNode);
        WriteElementTargets(false);
        WriteIntoGlobals();
        return;
    }
    if (eq(type, "sst_unsupported")) {
        PerformUnsupported(aNode);
        return;
    }
    // a kind no walker converts stays visible in both texts, and fails loudly; a command of the
    // program that runs a script (SET SERVEROUTPUT, PROMPT ...) is nothing of the database's
    const QString line = QStringLiteral("--<") + type + u'>', text = KidText(aNode, "unknown_expr");
    Write(line, line);
    if (eq(type, "sstsqlplus") && MarkPlace() == TMarkPlace::Load) {
        TraceMessage(QStringLiteral("OraToPG: not converted (statement): "), type + u' ' + text);
        return;
    }
    const QString word = text.section(u' ', 0, 0).toUpper();
    NotConvertedStatement(word.isEmpty() ? type : word, text);
}

// An exception the unit declares, or the error number it ties to one: nothing to declare in
// PostgreSQL, whose handlers and RAISE name the SQLSTATE instead; the line says which.
void TOracleToPostGre::PerformExceptionDecl(const IXMLNode &aNode)
{
    const QString text = KidText(aNode, "unknown_expr");
    QString name = KidText(aNode, "full_name");
    if (name.isEmpty() && !QString(text).remove(u' ').startsWith(QLatin1String("PRAGMAEXCEPTION_INIT("), Qt::CaseInsensitive)) {
        PerformPragma(text);
        return;
    }
    if (name.isEmpty()) {
        // PRAGMA EXCEPTION_INIT(name, code)
        const qsizetype open = text.indexOf(u'('), comma = text.indexOf(u',');
        name = open >= 0 && comma > open ? text.mid(open + 1, comma - open - 1).trimmed() : QString();
    }
    Write(text + u';', QStringLiteral("-- ") + text + QStringLiteral(": ") + ExceptionCondition(name));
}

// A target of INTO (SELECT, FETCH, RETURNING, EXECUTE IMMEDIATE) or an OUT argument. A package
// variable is no variable here: it is read into a local of its own ("glb_" and its name), which its
// setter takes right after the statement.
TStringResult TOracleToPostGre::IntoTarget(const IXMLNode &Expr)
{
    if (TStringResult element; ElementTarget(Expr, element))
        return element;
    const QString name = nameOf(Expr);
    QString tip, package;
    if (!name.isEmpty() && LocalType(name).isEmpty() && !inGetInfoVarGlobale && ResolveVariableType(name, tip, package)) {
        const QString variable = ReplaceFirstNoCase(name, package + u'.', QString());
        if (const QString refused = ConstantTargetMark(package, variable, name, name); !refused.isEmpty())
            return {name, refused};
        const QString local = QStringLiteral("glb_") + (package == FPackageName ? variable : package + u'_' + variable);
        const QString entry = local + u'|' + tip;
        if (FIntoVarGlobale->IndexOf(entry) < 0)
            FIntoVarGlobale->Add(entry);
        const QString pending = local + u'|' + package + u'|' + variable;
        if (!FPendingGlobals.contains(pending))
            FPendingGlobals << pending;
        return {name, local};
    }
    // of a package the converter has not met nothing tells the type its setter takes
    if (!name.isEmpty() && LocalType(name).isEmpty() && !inGetInfoVarGlobale && !OtherPackageMember(Expr, name).isEmpty())
        return {name, NotConverted(QStringLiteral("INTO a variable of a package not converted before"), name, 'Q')};
    // a plain name is written, never read
    inAnalizaElementLeft = !name.isEmpty();
    struct TReset {
        bool &Flag;
        ~TReset() { Flag = false; }
    } reset{inAnalizaElementLeft};
    return GetInfoDinExpresie(Expr, false);
}

void TOracleToPostGre::WriteIntoGlobals(bool Found)
{
    if (FPendingGlobals.isEmpty())
        return;
    // The package variables the statement filled take their values at once, before any RETURN. A
    // statement that found no row leaves them as they were, as on Oracle; FOUND says which (unless
    // the statement found one or failed), and the setters leave it true, as it was.
    if (!Found)
        FPGOutput->Add(QStringLiteral("IF FOUND THEN"));
    for (const QString &p : std::as_const(FPendingGlobals)) {
        const QStringList parts = p.split(u'|');
        FPGOutput->Add(QStringLiteral("perform ") + parts[1] + QStringLiteral("_Set") + parts[2] + u'(' + parts[0] + QStringLiteral(");"));
    }
    if (!Found)
        FPGOutput->Add(QStringLiteral("END IF;"));
    FPendingGlobals.clear();
}

void TOracleToPostGre::PerformSelectStmt(const IXMLNode &aNode)
{
    const IXMLNode s = Kid(aNode, "select_statement");
    if (s.IsNull())
        return;
    const TStringResult r = AnalizaSelect(s);
    Write(r.Ora + u';', r.PG + u';');
    TrackCursor(QStringLiteral("SQL"), TRoutineState::Set);
}

void TOracleToPostGre::PerformInsertStmt(const IXMLNode &aNode)
{
    const IXMLNode s = Kid(aNode, "insert_statement");
    if (s.IsNull())
        return;
    const TStringResult r = GetInsertExpression(s);
    Write(r.Ora + u';', r.PG + u';');
    TrackCursor(QStringLiteral("SQL"), std::exchange(FGathered, false) ? TRoutineState::Gathered : TRoutineState::Set);
}

void TOracleToPostGre::PerformUpdateStmt(const IXMLNode &aNode)
{
    const IXMLNode s = Kid(aNode, "update_statement");
    if (s.IsNull())
        return;
    const TStringResult r = GetUpdateExpression(s);
    if (r.PG.isEmpty()) {   // marked
        FOraOutput->Add(r.Ora + u';');
        FGathered = false;
        return;
    }
    Write(r.Ora + u';', r.PG + u';');
    TrackCursor(QStringLiteral("SQL"), std::exchange(FGathered, false) ? TRoutineState::Gathered : TRoutineState::Set);
}

void TOracleToPostGre::PerformDeleteStmt(const IXMLNode &aNode)
{
    const IXMLNode s = Kid(aNode, "delete_statement");
    if (s.IsNull())
        return;
    const TStringResult r = GetDeleteExpression(s);
    Write(r.Ora + u';', r.PG + u';');
    TrackCursor(QStringLiteral("SQL"), std::exchange(FGathered, false) ? TRoutineState::Gathered : TRoutineState::Set);
}

void TOracleToPostGre::PerformBasicStmt(const IXMLNode &aNode)
{
    const IXMLNode b = Kid(aNode, "plsql_basic_statement");
    if (b.IsNull())
        return;
    const IXMLNode e = Kid(b, "expression");
    if (e.IsNull()) {
        Write(QStringLiteral(";"), QStringLiteral(";"));
        return;
    }
    if (CommittingCallMarked(e))
        return;
    const TCallsFirst first(this, e);   // its arguments are evaluated before the call
    if (WriteCallWithOutArguments(e, IXMLNode()) || WriteOracleOutCall(e))
        return;
    const TStringResult r = GetInfoDinExpresie(e, false);
    Write(r.Ora + u';', ProcedureCall(e, r.PG) + u';');
}

// A call of a routine of the unit that hands values back through OUT parameters: the PostgreSQL
// function returns them as its result row, which is read into the variables the call named (and the
// result of a function into Target, the left side of its assignment).
bool TOracleToPostGre::WriteCallWithOutArguments(const IXMLNode &CallExpr, const IXMLNode &Target)
{
    if (!CallExpr.AttributeIs("expr_type", "function_t"))
        return false;
    const IXMLNode call = Kid(CallExpr, "functionCall_expr", "functionCall");
    const QString name = KidText(Kid(call, "functionName"), "full_name");
    const IXMLNode callArgs = Kid(call, "generic_function", "functionArgs");
    const TRutina *routine = CalledRoutine(name, callArgs);
    if (!routine || routine->OutCount() == 0 || routine->Function != !Target.IsNull())
        return false;
    // each argument with the parameter it fills: by its place, or by its name after "=>"
    QList<IXMLNode> args;
    QList<qsizetype> params;
    QList<bool> named;
    for (IXMLNode a = Kid(call, "generic_function", "functionArgs", "expression"); !a.IsNull(); a = a.NextSibling()) {
        qsizetype param = args.size();
        IXMLNode value = a;
        const bool byName = a.AttributeIs("expr_type", "ref_arrow_t");
        if (byName) {
            const IXMLNode arrow = Kid(a, "binary_expr");
            const QString paramName = GetInfoDinExpresie(Kid(arrow, "first_expr"), false).Ora.trimmed();
            param = -1;
            for (qsizetype j = 0; j < routine->Params.size() && param < 0; ++j)
                if (routine->Params[j].Name.compare(paramName, Qt::CaseInsensitive) == 0)
                    param = j;
            value = Kid(arrow, "second_expr");
        } else if (!named.isEmpty() && named.last()) {
            return false;   // Oracle refuses a positional argument after a named one
        }
        if (param < 0 || param >= routine->Params.size())
            return false;
        args << value;
        params << param;
        named << byName;
    }
    TStringResult pgName{name, {}};
    int pgParams = 0, oraParams = 0;
    QString kind;
    ResolveFunctionName(pgName, pgParams, kind, &oraParams, &callArgs);
    pgName.PG = QuotedName(pgName.PG);

    QStringList values, columns, targets;
    TStringResult left;
    if (routine->Function) {
        left = IntoTarget(Target);
        columns << QStringLiteral("vle_out.VLE_Result");
        targets << left.PG;
    }
    for (qsizetype k = 0; k < args.size(); ++k) {
        const TRutina::TParam &p = routine->Params[params[k]];
        const TStringResult a = ArgumentValue(p.In() ? p.Type : QString(), args[k]);
        const QString value = p.Out() && !p.Mode.startsWith(QLatin1String("IN")) ? QStringLiteral("NULL") : a.PG;
        values << (named[k] ? LocalName(p.Name) + QStringLiteral(" => ") + value : value);
        if (p.Out()) {
            columns << QStringLiteral("vle_out.") + LocalName(p.Name);
            targets << IntoTarget(args[k]).PG;
        }
    }
    // the parameter a procedure has beyond Oracle's (FakeParam) is named too after a named argument,
    // where PostgreSQL takes no argument by its place
    const bool fake = !named.isEmpty() && named.last() && !routine->Function && routine->PGParams() > routine->Params.size();
    const QString padded = fake ? pgName.PG + u'(' + values.join(u',') + QStringLiteral(",FakeParam => NULL)")
                                : PadCallWithNulls(pgName.PG + u'(' + values.join(u',') + u')', int(args.size()), oraParams, pgParams, kind);
    // the call written here is no call run before its statement: its Oracle text alone is asked for
    FCalledFirst.append({Kid(CallExpr, "functionCall_expr"), QStringLiteral("NULL")});
    const TStringResult ora = GetInfoDinExpresie(CallExpr, false);
    if (routine->Procedure()) {
        // a PostgreSQL procedure hands its INOUT parameters back to the variables the call names, a
        // function's result first
        for (qsizetype k = 0, t = routine->Function ? 1 : 0; k < args.size(); ++k)
            if (routine->Params[params[k]].Out()) {
                const QString &target = targets[t++];
                values[k] = named[k] ? LocalName(routine->Params[params[k]].Name) + QStringLiteral(" => ") + target : target;
            }
        if (routine->Function)
            values.prepend(left.PG);
        FOraOutput->Add((routine->Function ? left.Ora + QStringLiteral(" := ") : QString()) + ora.Ora + u';');
        FPGOutput->Add(QStringLiteral("CALL ") + pgName.PG + u'(' + values.join(u',') + QStringLiteral(");"));
        WriteIntoGlobals(true);   // CALL leaves FOUND as it was
        return true;
    }
    FOraOutput->Add((routine->Function ? left.Ora + QStringLiteral(" := ") : QString()) + ora.Ora + u';');
    // a row (of a table, of a record type) is no item of an INTO of several: the result row is read
    // into a record of its own, and each value given from there
    bool rows = routine->Function && IsRowType(routine->ReturnType);
    for (qsizetype k = 0; k < args.size() && !rows; ++k)
        rows = routine->Params[params[k]].Out() && IsRowType(routine->Params[params[k]].Type);
    if (rows) {
        const QString row = QStringLiteral("vle_outrow%1").arg(FState->StandIns.size() + 1);
        FState->StandIns << row + QStringLiteral(" record;");
        FPGOutput->Add(QStringLiteral("SELECT * INTO ") + row + QStringLiteral(" FROM ") + padded + QStringLiteral(" vle_out;"));
        for (qsizetype k = 0; k < targets.size(); ++k)
            FPGOutput->Add(targets[k] + QStringLiteral(" := ") + row + columns[k].mid(columns[k].indexOf(u'.')) + u';');
        return true;
    }
    FPGOutput->Add(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" INTO ") + targets.join(QStringLiteral(", ")) +
                   QStringLiteral(" FROM ") + padded + QStringLiteral(" vle_out;"));
    return true;
}

void TOracleToPostGre::PerformCursorDeclaration(const IXMLNode &aNode)
{
    const IXMLNode c = Kid(aNode, "cursor_declaration_statement");
    if (c.IsNull())
        return;
    const QString n = KidText(c, "cursor_name", "full_name");
    FUnit->Cursors.insert(n.toUpper());
    TStringResult params;
    const IXMLNode list = Kid(c, "parameter_declaration_list");
    QStringList defaults;
    if (!list.IsNull()) {
        QStringList ora, pg;
        for (IXMLNode p = Kid(list, "parameter_declaration"); !p.IsNull(); p = p.NextSibling()) {
            // a cursor's parameters are IN only (the parser program refuses another mode): IN says
            // what PostgreSQL's cursor parameters are
            const QString name = KidText(p, "name", "full_name"), type = KidText(p, "datatype", "value"), mode = KidText(p, "mode");
            DeclareLocal(name, type);
            const IXMLNode def = Kid(p, "default_value");
            const TStringResult d = def.IsNull() ? TStringResult() : GetInfoDinExpresie(def, false);
            ora << name + (mode.isEmpty() ? QString() : u' ' + mode) + u' ' + type + (d.Ora.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + d.Ora);
            pg << LocalName(name) + u' ' + PGType(type);
            defaults << (d.PG.isEmpty() ? QString() : AssignedValue(type, def, d.PG));
        }
        params = {u'(' + ora.join(QStringLiteral(", ")) + u')', u'(' + pg.join(QStringLiteral(", ")) + u')'};
    }
    FUnit->CursorDefaults.insert(n.toUpper(), defaults);
    const IXMLNode s = Kid(c, "select_statement");
    const qsizetype clauses = FClauseMarks.size();
    // a cursor of the package is written in the routines that use it
    const QScopedValueRollback<bool> packageCursor(FInPackageCursor, FCurrentFunctionName.isEmpty() && FBlockDepth == 0 && !FPackageName.isEmpty());
    TStringResult q = s.IsNull() ? TStringResult() : AnalizaSelect(s);
    q.PG = ClauseMarkedQuery(q.PG, clauses);
    FUnit->CursorColumns.insert(n.toUpper(), QueryColumns(s));   // for its FETCHes' targets
    const int width = QueryWidth(s);
    const QString ora = QStringLiteral(" cursor ") + n + params.Ora + QStringLiteral(" is ");
    const QString pg = CursorName(n) + QStringLiteral(" CURSOR") + params.PG + QStringLiteral(" FOR ");
    if (FCurrentFunctionName.isEmpty() && FBlockDepth == 0 && !FPackageName.isEmpty()) {
        // a cursor of the package: declared in each function that uses it, PostgreSQL having no
        // place for it between functions. It is the session's, as in Oracle: its portal is named
        // after the package and the cursor, so that a function fetches what another opened, a second
        // OPEN fails as CURSOR_ALREADY_OPEN, and another package's cursor of the name is another one.
        const QString portal = u'"' + QString(FPackageName + u'.' + n).remove(u'"').toLower() + u'"';
        FUnit->PackageCursors.insert(n.toUpper(), portal + QStringLiteral(" CURSOR") + params.PG + QStringLiteral(" FOR ") + CRLF + q.PG + u';' + CRLF +
                                                      CursorName(n) + QStringLiteral(" ALIAS FOR ") + portal + u';');
        FUnit->PackageCursorWidths.insert(n.toUpper(), width);
        FOraOutput->Add(ora);
        FPGOutput->Add(QStringLiteral("-- cursor ") + n + QStringLiteral(": declared in the functions that use it"));
        if (!s.IsNull())
            FOraOutput->Add(q.Ora + u';');
        return;
    }
    Write(ora, pg);
    if (!s.IsNull())
        Write(q.Ora + u';', q.PG + u';');
    FUnit->DeclaredCursors << CursorName(n);
    FState->CursorWidths.insert(n.toUpper(), width);
}

// PL/pgSQL names a bound cursor's portal after its variable, so that a call of the routine made while
// another call has the cursor open (a routine that calls itself from its cursor's loop) would find the
// portal taken; a variable that is NULL as it is opened gets a portal of its own.
void TOracleToPostGre::WriteOwnCursors()
{
    for (const QString &c : std::as_const(FUnit->DeclaredCursors))
        FPGOutput->Add(c + QStringLiteral(" := NULL;"));
    FUnit->DeclaredCursors.clear();
}

QList<std::pair<char, QString>> TOracleToPostGre::QueryColumns(const IXMLNode &Select)
{
    QList<std::pair<char, QString>> columns;
    const IXMLNode spec = Kid(Select, "query_expression", "query_specification");
    for (IXMLNode k = Kid(spec, "select_list", "result_column"); !k.IsNull(); k = k.NextSibling()) {
        const IXMLNode e = Kid(k, "expression");
        QString name = KidText(Kid(k, "alias_clause", "object_name"), "full_name");
        if (name.isEmpty())
            name = nameOf(e).section(u'.', -1);
        if (e.IsNull() || name.endsWith(u'*'))
            return {};
        columns.append({ExpressionType(e), name.isEmpty() || name.startsWith(u'"') ? name : QuotedName(name.toLower())});
    }
    return columns;
}

// FETCH c INTO targets of a cursor whose columns the converter knows (declared by the unit), where
// PL/SQL converts a column for its target (a text given to a DATE or a NUMBER, a column of no type the
// converter can tell, a target of a column's type): what each target is given of the row fetched
// whole into Row, the column converted as PL/SQL converts it; none when no column needs it, or when a
// column has no name of its own to be read by.
QStringList TOracleToPostGre::FetchedValues(const QString &Cursor, const QList<IXMLNode> &Targets, const QStringList &Written, const QString &Row)
{
    const QList<std::pair<char, QString>> *columns = KnownColumns(Cursor);
    if (!columns)
        return FieldsByPlace(TargetClasses(Targets), Row);   // a query only the running code knows
    if (columns->size() != Targets.size())
        return {};
    QStringList given, names;
    bool converted = false;
    for (qsizetype k = 0; k < Targets.size(); ++k) {
        const auto &[from, name] = (*columns)[k];
        if (name.isEmpty() || names.contains(name))
            return FieldsByPlace(TargetClasses(Targets), Row);
        names << name;
        const QString type = TargetType(Targets[k]), value = Row + u'.' + name;
        const char to = TypeClass(SubtypeBase(type));
        if (to) {
            given << ValueAs(to, from, value, true);
        } else if (ColumnType(type)) {
            given << QStringLiteral("vle_plsql_as(") + value + QStringLiteral(", ") + Written[k] + u')';
        } else {
            given << value;
            continue;
        }
        converted = converted || given.last() != value;
    }
    return converted ? given : QStringList();
}

// A cursor variable the routine opens for a query, or a cursor the unit declares.
const QList<std::pair<char, QString>> *TOracleToPostGre::KnownColumns(const QString &Cursor) const
{
    const QString key = Cursor.toUpper();
    const auto opened = FState->OpenedColumns.constFind(key);
    const auto declared = FUnit->CursorColumns.constFind(key);
    const QList<std::pair<char, QString>> *columns = opened != FState->OpenedColumns.constEnd() ? &*opened
                                                     : declared != FUnit->CursorColumns.constEnd() ? &*declared
                                                                                                     : nullptr;
    return columns && !columns->isEmpty() ? columns : nullptr;
}

QList<char> TOracleToPostGre::TargetClasses(const QList<IXMLNode> &Targets)
{
    QList<char> to;
    for (const IXMLNode &t : Targets)
        to << TypeClass(SubtypeBase(TargetType(t)));
    return to;
}

// A number or a date given to a text target, as Oracle writes it there: the runtime's vle_field_text
// reads the column's type from the row; the other columns as PostgreSQL writes them, which their
// targets read as their types, as a FETCH into them reads them.
QStringList TOracleToPostGre::FieldsByPlace(const QList<char> &To, const QString &Row) const
{
    if (!To.contains('S') || To.contains(char(0)))
        return {};
    QStringList given;
    for (qsizetype k = 0; k < To.size(); ++k)
        given << QStringLiteral("%1(%2, %3)").arg(To[k] == 'S' ? QStringLiteral("vle_field_text") : QStringLiteral("vle_field"), Row).arg(k + 1);
    return given;
}

void TOracleToPostGre::PerformFetchStmt(const IXMLNode &aNode)
{
    const IXMLNode f = Kid(aNode, "fetch_statement");
    if (f.IsNull())
        return;
    const QString c = KidText(f, "cursor_name", "full_name");
    FUnit->UsedCursors.insert(c.toUpper());
    if (!Kid(f, "into_clause").IsNull()) {
        WriteBulkFetch(f, c);
        return;
    }
    TStringResult into;
    bool first = true;
    const bool readWhenFound = ReadOnlyWhenFetched(aNode, c);
    QList<IXMLNode> targets;
    QStringList written;
    for (IXMLNode e = Kid(f, "into_list", "expression"); !e.IsNull(); e = e.NextSibling()) {
        if (!first)
            into += QStringLiteral(", ");
        first = false;
        // a target read before the FETCH found a row keeps its value then: a stand-in takes it
        const TStringResult t = readWhenFound ? IntoTarget(e) : FetchTarget(e);
        into += t;
        targets << e;
        written << t.PG;
    }
    WriteCursorOpenCheck(c);
    const QString ora = QStringLiteral("FETCH ") + c + QStringLiteral(" INTO ") + into.Ora + u';';
    FetchWidth(aNode, c, IntoWidth(targets), ora.chopped(1));
    const QString row = QStringLiteral("vle_fetched%1").arg(FState->StandIns.size() + 1);
    if (const QStringList given = FetchedValues(c, targets, written, row); !given.isEmpty()) {
        // a column PL/SQL converts for its target: the row fetched whole, each value given from there
        FState->StandIns << row + QStringLiteral(" record;");
        Write(ora, QStringLiteral("FETCH ") + CursorName(c) + QStringLiteral(" INTO ") + row + u';');
        for (qsizetype k = 0; k < given.size(); ++k)
            FPGOutput->Add(written[k] + QStringLiteral(" := ") + given[k] + u';');
    } else {
        Write(ora, QStringLiteral("FETCH ") + CursorName(c) + QStringLiteral(" INTO ") + into.PG + u';');
    }
    TrackCursor(c, TRoutineState::Fetch);
    WriteElementTargets(true);
}

// Whether what the FETCH statement fills is read only after it found a row, as in the loop most code
// writes: the FETCH first in a plain loop, EXIT WHEN c%NOTFOUND right after it, and its targets
// variables of the routine's own that it names nowhere but in that loop (a parameter's caller reads
// it, a routine around a local one its variables). There PL/pgSQL's FETCH gives the same answers.
bool TOracleToPostGre::ReadOnlyWhenFetched(const IXMLNode &Statement, const QString &Cursor) const
{
    const TXMLReadsPaused lookAhead(*FXmlDoc);
    const IXMLNode loop = Statement.ParentNode();
    const IXMLNode loopStatement = loop.ParentNode();
    const IXMLNode exit = Statement.NextSibling();
    if (!loop.NameIs("loop") || !loopStatement.NameIs("loop_statement") || !(Kid(loop, "statement") == Statement) || exit.IsNull() ||
        !exit.AttributeIs("type", "sst_exitstmt") || ToUpper(nameOf(Kid(exit, "exit_statement", "condition"))) != ToUpper(Cursor) + QStringLiteral("%NOTFOUND"))
        return false;
    IXMLNode routine = loopStatement;
    while (!routine.IsNull() && !routine.NameIs("function_specification_statement") && !routine.NameIs("procedure_specification_statement"))
        routine = routine.ParentNode();
    const TRutina *current = CurrentRoutine();
    if (routine.IsNull() || !current)
        return false;
    QStringList targets;
    for (IXMLNode e = Kid(Kid(Statement, "fetch_statement"), "into_list", "expression"); !e.IsNull(); e = e.NextSibling()) {
        const QString name = ToUpper(nameOf(e));
        if (name.isEmpty() || name.contains(u'.') || LocalType(name).isEmpty() || FEnclosing.contains(name))
            return false;
        for (const TRutina::TParam &p : current->Params)
            if (ToUpper(p.Name) == name)
                return false;
        targets << name;
    }
    return !anyBelow(routine, [&](const IXMLNode &e) {
        if (e == loopStatement || e.NameIs("variable_name"))
            return TLook::Skip;   // the loop, and a declaration
        if (!e.NameIs("full_name"))
            return TLook::Into;
        const QString n = ToUpper(e.Text()).remove(u' ');
        for (const QString &t : std::as_const(targets))
            if (n == t || n.startsWith(t + u'.') || n.startsWith(t + u'%'))
                return TLook::Found;
        return TLook::Skip;
    });
}

// A variable FETCH fills: PL/pgSQL's sets it to NULL where no row is left, Oracle's leaves it as it
// was. A variable of its type stands in for it, which gives it its value only when the FETCH found a
// row (WriteElementTargets); its type is the variable's as declared, a row's any record.
TStringResult TOracleToPostGre::FetchTarget(const IXMLNode &Expr)
{
    const QString name = nameOf(Expr);
    if (name.isEmpty())
        return IntoTarget(Expr);
    const qsizetype dot = name.indexOf(u'.');
    QString type = dot < 0 ? LocalType(name) : LocalType(name.left(dot)).isEmpty() ? QString() : FieldAnchor(name + QStringLiteral("%TYPE"));
    // v%TYPE of another of the routine's variables, which are declared after the stand-ins
    for (int depth = 0; depth < 16 && type.endsWith(QLatin1String("%TYPE"), Qt::CaseInsensitive) && !type.contains(u'.'); ++depth)
        type = LocalType(type.chopped(5).trimmed());
    const QString u = ToUpper(type).remove(u' ');
    const bool row = IsRowType(type) || u == QLatin1String("RECORD") || u.endsWith(QLatin1String("%ROWTYPE"));
    // a %TYPE left is a table's column, which the server reads; one of a variable (a field of a
    // cursor's row) no declaration before the routine's own can name
    const bool anchored = !row && u.endsWith(QLatin1String("%TYPE"));
    if (type.isEmpty() || !CollectionArray(type).isEmpty() || (!row && FUnit->Types.contains(u)) ||
        (anchored && (!u.contains(u'.') || !LocalType(type.section(u'.', 0, 0).trimmed()).isEmpty())))
        return IntoTarget(Expr);   // what the stand-in would be is not known: filled as PL/pgSQL fills it
    const TStringResult target = IntoTarget(Expr);
    const QString standIn = QStringLiteral("vle_into%1").arg(FState->StandIns.size() + 1);
    FState->StandIns << standIn + u' ' + (row ? QStringLiteral("record") : DeclaredType(type)) + u';';
    FState->PendingElements << target.PG + QStringLiteral(" := ") + standIn + u';';
    return {target.Ora, standIn};
}

// FETCH and CLOSE of a cursor the routine has not opened are INVALID_CURSOR: its variable is NULL
// then, which PL/pgSQL refuses as a data exception. A package's cursor is named after its portal,
// which PostgreSQL finds closed itself.
void TOracleToPostGre::WriteCursorOpenCheck(const QString &Cursor)
{
    if (FUnit->PackageCursors.contains(Cursor.toUpper()))
        return;
    FPGOutput->Add(QStringLiteral("IF %1 IS NULL THEN RAISE EXCEPTION 'ORA-01001: invalid cursor' USING ERRCODE = 'invalid_cursor_name'; END IF;")
                       .arg(CursorName(Cursor)));
}

// Oracle fills the collections from index 1, up to LIMIT rows (all that are left without it), empty
// when none is left; the cursor's %FOUND is true when it gathered as many as its LIMIT, %ROWCOUNT
// counts every row fetched so far. PL/pgSQL fetches one row at a time, into variables of the
// elements' types (a record's, for a collection of records, which takes the row whole).
void TOracleToPostGre::WriteBulkFetch(const IXMLNode &Fetch, const QString &Cursor)
{
    const IXMLNode targets = Kid(Fetch, "into_clause", "expression_list");
    const IXMLNode limit = Kid(Fetch, "limit_clause", "expression");
    const TStringResult into = ExpressionItems(targets, {}, {});
    const TStringResult n = limit.IsNull() ? TStringResult() : GetExpresie(limit);
    const QString text = QStringLiteral("FETCH ") + Cursor + QStringLiteral(" BULK COLLECT INTO ") + into.Ora +
                         (limit.IsNull() ? QString() : QStringLiteral(" LIMIT ") + n.Ora);
    FOraOutput->Add(text + u';');
    QStringList collections, types;
    QList<char> classes;   // of the elements, a record's none
    QString refusal;
    const int count = CountChildNodesNamed(targets, QStringLiteral("expression"));
    for (IXMLNode e = FirstChild(targets); !e.IsNull() && refusal.isEmpty(); e = e.NextSibling()) {
        const QString name = nameOf(e);
        const TCollection *c = name.isEmpty() ? nullptr : CollectionOf(name);
        if (!c || c->Kind == QLatin1String("INDEX BY TEXT")) {
            refusal = QStringLiteral("FETCH BULK COLLECT into other than a collection indexed by integers");
            break;
        }
        if (ElementsAreRows(*c) && count > 1)
            refusal = QStringLiteral("FETCH BULK COLLECT into a collection of records and others");
        collections << name;
        types << (c->PGElement.isEmpty() ? c->Element : c->PGElement);   // a column's (TABLE OF t.c%TYPE) as the declaration names it
        classes << (ElementsAreRows(*c) ? char(0) : TypeClass(SubtypeBase(c->Element)));
    }
    if (collections.isEmpty() && refusal.isEmpty())
        refusal = QStringLiteral("FETCH BULK COLLECT without targets");
    if (!refusal.isEmpty()) {
        NotConvertedStatement(refusal, text);
        return;
    }
    QStringList standIns;
    for (const QString &t : std::as_const(types)) {
        standIns << QStringLiteral("vle_into%1").arg(FState->StandIns.size() + 1);
        FState->StandIns << standIns.last() + u' ' + t + u';';
    }
    for (const char *d : {"vle_bulk_rows integer;", "vle_bulk_limit numeric;"})
        if (!FState->StandIns.contains(QLatin1String(d)))
            FState->StandIns << QLatin1String(d);
    WriteCursorOpenCheck(Cursor);
    FetchWidth(Fetch, Cursor, BulkIntoWidth(targets), text);
    if (limit.IsNull()) {
        FPGOutput->Add(QStringLiteral("vle_bulk_limit := NULL;"));
    } else {
        // LIMIT is read once, rounded as a PLS_INTEGER is; it must be a positive number of rows
        FPGOutput->Add(QStringLiteral("vle_bulk_limit := round(") + ImplicitlyAs('N', limit, n.PG) + QStringLiteral(");"));
        FPGOutput->Add(QStringLiteral("IF vle_bulk_limit IS NULL OR vle_bulk_limit < 1 THEN RAISE EXCEPTION USING ERRCODE = 'data_exception', "
                                      "MESSAGE = 'PL/SQL: numeric or value error'; END IF;"));
    }
    for (const QString &c : std::as_const(collections))
        FPGOutput->Add(LocalName(c) + QStringLiteral(" := '{}';"));
    FPGOutput->Add(QStringLiteral("vle_bulk_rows := 0;"));
    FPGOutput->Add(QStringLiteral("LOOP"));
    if (!limit.IsNull())
        FPGOutput->Add(QStringLiteral("EXIT WHEN vle_bulk_rows >= vle_bulk_limit;"));
    // of a query only the running code knows, each row taken whole for the elements of text
    const QString row = QStringLiteral("vle_fetched%1").arg(FState->StandIns.size() + 1);
    const QStringList given = KnownColumns(Cursor) ? QStringList() : FieldsByPlace(classes, row);
    if (!given.isEmpty())
        FState->StandIns << row + QStringLiteral(" record;");
    FPGOutput->Add(QStringLiteral("FETCH ") + CursorName(Cursor) + QStringLiteral(" INTO ") +
                   (given.isEmpty() ? standIns.join(QStringLiteral(", ")) : row) + u';');
    FPGOutput->Add(QStringLiteral("EXIT WHEN NOT FOUND;"));
    for (qsizetype k = 0; k < given.size(); ++k)
        FPGOutput->Add(standIns[k] + QStringLiteral(" := ") + given[k] + u';');
    FPGOutput->Add(QStringLiteral("vle_bulk_rows := vle_bulk_rows + 1;"));
    for (qsizetype k = 0; k < collections.size(); ++k)
        FPGOutput->Add(LocalName(collections[k]) + QStringLiteral("[vle_bulk_rows] := ") + ElementValue(*CollectionOf(collections[k]), standIns[k]) + u';');
    FPGOutput->Add(QStringLiteral("END LOOP;"));
    TrackCursor(Cursor, TRoutineState::Bulk);
}

void TOracleToPostGre::PerformCloseStmt(const IXMLNode &aNode)
{
    const IXMLNode c = Kid(aNode, "close_statement");
    if (c.IsNull())
        return;
    const QString name = KidText(c, "cursor_name", "full_name");
    FUnit->UsedCursors.insert(name.toUpper());   // a package's cursor, which the routine declares
    WriteCursorOpenCheck(name);
    Write(QStringLiteral("CLOSE ") + name + u';', QStringLiteral("CLOSE ") + CursorName(name) + u';');
    // a cursor not open is one whose variable is NULL (PL/pgSQL's FOR loop over it leaves it so too),
    // which its attributes read; a package's keeps its portal's name
    if (!FUnit->PackageCursors.contains(name.toUpper()) && !name.contains(u'.'))
        FPGOutput->Add(CursorName(name) + QStringLiteral(" := NULL;"));
}

void TOracleToPostGre::PerformOpenCursorDeclaration(const IXMLNode &aNode)
{
    const IXMLNode o = Kid(aNode, "open_statement");
    const IXMLNode name = Kid(o, "cursor_name", "full_name");
    if (name.IsNull())
        return;
    FUnit->UsedCursors.insert(name.Text().toUpper());
    const TStringResult args = CursorArguments(name.Text(), Kid(o, "expression_list"));
    Write(QStringLiteral("OPEN ") + name.Text() + args.Ora + u';', QStringLiteral("OPEN ") + CursorName(name.Text()) + args.PG + u';');
    TrackCursor(name.Text(), TRoutineState::Open);
}

void TOracleToPostGre::PerformOpenForStmt(const IXMLNode &aNode)
{
    const IXMLNode o = Kid(aNode, "open_for_statement");
    if (o.IsNull())
        return;
    const QString v = KidText(o, "variable_name", "full_name");
    // a cursor variable that is open is opened again for the new query, as Oracle's (PostgreSQL's
    // portal of its name would be in use)
    FPGOutput->Add(QStringLiteral("IF %1 IS NOT NULL THEN IF vle_cursor_isopen(%1) THEN CLOSE %1; END IF; END IF;").arg(CursorName(v)));
    const TCursorUse use = CursorUse(v, aNode);
    const IXMLNode s = Kid(o, "select_statement");
    if (!s.IsNull()) {
        Write(QStringLiteral("OPEN ") + v + QStringLiteral(" FOR "), QStringLiteral("OPEN ") + CursorName(v) + QStringLiteral(" FOR "));
        const TStringResult q = AnalizaSelect(s);
        Write(q.Ora + u';', q.PG + u';');
        TrackCursor(v, TRoutineState::Open);
        WriteOpenedWidth(use, o, {}, {});
        // its columns, for its FETCHes' targets; none known when the routine opens it for other
        // queries too
        const QList<std::pair<char, QString>> columns = QueryColumns(s);
        const auto known = FState->OpenedColumns.constFind(v.toUpper());
        const bool same = known == FState->OpenedColumns.constEnd() || *known == columns;
        FState->OpenedColumns.insert(v.toUpper(), same ? columns : QList<std::pair<char, QString>>());
        return;
    }
    FState->OpenedColumns.insert(v.toUpper(), {});   // a query only the running code knows
    // a query in a text is opened with EXECUTE, its placeholders PostgreSQL's
    const IXMLNode d = Kid(o, "dynamic_string", "expression");
    const TStringResult text = d.IsNull() ? TStringResult() : GetInfoDinExpresie(d, false);
    const TStringResult binds = ExpressionItems(Kid(o, "expression_list"), QStringLiteral(" USING "), QString());
    QString refusal;
    const TStringResult dynamic = d.IsNull() ? text : DynamicText(d, Kid(o, "dynamic_statement", "statement"), text, !binds.PG.isEmpty(), 0, refusal);
    FOraOutput->Add(QStringLiteral("OPEN ") + v + QStringLiteral(" FOR "));
    FOraOutput->Add(text.Ora + binds.Ora + u';');
    if (!refusal.isEmpty()) {
        NotConvertedStatement(refusal, QStringLiteral("OPEN ") + v + QStringLiteral(" FOR ") + text.Ora);
        return;
    }
    const QString opened = OpenedText(use, dynamic.PG);
    FPGOutput->Add(QStringLiteral("OPEN ") + CursorName(v) + QStringLiteral(" FOR "));
    FPGOutput->Add(QStringLiteral("EXECUTE ") + opened + binds.PG + u';');
    TrackCursor(v, TRoutineState::Open);
    WriteOpenedWidth(use, o, opened, binds.PG);
}

void TOracleToPostGre::PerformCaseStmt(const IXMLNode &aNode)
{
    const IXMLNode c = Kid(aNode, "case_expr");
    if (c.IsNull())
        return;
    const IXMLNode selector = Kid(c, "input_expression");
    QList<IXMLNode> values;
    const TCompared compared = selector.IsNull() ? TCompared() : ComparedWhenValues(c, selector, values);
    const TStringResult &s = compared.Operand;
    Write(QStringLiteral("CASE ") + s.Ora, QStringLiteral("CASE ") + WholeCondition(s.PG));
    for (IXMLNode k = FirstChild(c); !k.IsNull(); k = k.NextSibling()) {
        if (k.NameIs("when_then_clause")) {
            Write(QStringLiteral("WHEN "), QStringLiteral("WHEN "));
            const IXMLNode e = Kid(k, "search_expression");
            if (!e.IsNull()) {
                const qsizetype value = values.indexOf(e);
                const TStringResult w = value >= 0 ? compared.Values[value] : GetExpresie(e);
                Write(w.Ora, WholeCondition(w.PG));
            }
            const IXMLNode list = Kid(k, "else_statement_list");
            if (!list.IsNull()) {
                Write(QStringLiteral("THEN "), QStringLiteral("THEN "));
                ParcurgeStatements(list);
            }
        } else if (k.NameIs("statement_list")) {
            Write(QStringLiteral("ELSE "), QStringLiteral("ELSE "));
            ParcurgeStatements(k);
        }
    }
    Write(QStringLiteral("END CASE; "), QStringLiteral("END CASE; "));
}

void TOracleToPostGre::PerformLoopStmt(const IXMLNode &aNode)
{
    IXMLNode l = Kid(aNode, "cursor_for_loop_statement");
    if (!l.IsNull()) {
        const IXMLNode record = Kid(l, "record", "full_name");
        const QString r = record.IsNull() ? QString() : record.Text();
        if (!record.IsNull() && FCursoareLoop->IndexOf(r.toUpper()) < 0 && LocalType(r).isEmpty())
            FCursoareLoop->Add(r.toUpper());
        DeclareLocal(r, QStringLiteral("RECORD"));
        const IXMLNode cursor = Kid(l, "cursor_name", "full_name");
        if (!cursor.IsNull()) {
            // FOR r IN c(arguments): the cursor declared before
            FUnit->UsedCursors.insert(cursor.Text().toUpper());
            const TStringResult args = CursorArguments(cursor.Text(), Kid(l, "expression_list"));
            TrackCursor(cursor.Text(), TRoutineState::Open);
            Write(QStringLiteral("FOR ") + r + QStringLiteral(" IN ") + cursor.Text() + args.Ora + QStringLiteral(" LOOP"),
                  QStringLiteral("FOR ") + LocalName(r) + QStringLiteral(" IN ") + CursorName(cursor.Text()) + args.PG + QStringLiteral(" LOOP"));
            TrackCursor(cursor.Text(), TRoutineState::Pass);
        } else {
            const IXMLNode s = Kid(l, "select_statement");
            const TStringResult q = s.IsNull() ? TStringResult() : GetQueryExpression(s);
            Write(QStringLiteral("FOR ") + r + QStringLiteral(" IN "), QStringLiteral("FOR ") + LocalName(r) + QStringLiteral(" IN "));
            Write(QStringLiteral("("), QStringLiteral("("));
            Write(q);
            Write(QStringLiteral(")"), QStringLiteral(")"));
            Write(QStringLiteral("LOOP"), QStringLiteral("LOOP"));
        }
    } else if (l = Kid(aNode, "loop_statement"); !l.IsNull()) {
        Write(QStringLiteral("LOOP"), QStringLiteral("LOOP"));
    } else if (l = Kid(aNode, "while_statement"); !l.IsNull()) {
        // read again after each pass, not only after the statement before the loop
        const QScopedValueRollback<QString> again(FOpenHere, QString());
        const IXMLNode c = Kid(l, "condition");
        const TStringResult cond = c.IsNull() ? TStringResult() : GetExpresie(c);
        Write(QStringLiteral("WHILE ") + cond.Ora + QStringLiteral(" LOOP "), QStringLiteral("WHILE ") + cond.PG + QStringLiteral(" LOOP "));
    } else {
        return;
    }
    const IXMLNode body = Kid(l, "loop");
    // the cursor of a cursor FOR loop is open in its body
    const QScopedValueRollback<QStringList> looping(FLoopCursors);
    if (const QString cursor = KidText(l, "cursor_name", "full_name"); !cursor.isEmpty())
        FLoopCursors << cursor.toUpper();
    if (!body.IsNull())
        ParcurgeStatements(body);
    Write(QStringLiteral("END LOOP;"), QStringLiteral("END LOOP;"));
}

// FOR i IN [REVERSE] a..b: PostgreSQL's REVERSE names the bounds the other way round.
void TOracleToPostGre::PerformForLoopStmt(const IXMLNode &aNode)
{
    const QString i = KidText(aNode, "index_name", "full_name");
    const IXMLNode bounds = Kid(aNode, "bounds_clause");
    const bool reverse = bounds.AttributeIs("type", "REVERSE");
    DeclareLocal(i, QStringLiteral("PLS_INTEGER"));
    const TStringResult lo = GetInfoDinExpresie(Kid(bounds, "lower_bound"), false), hi = GetInfoDinExpresie(Kid(bounds, "upper_bound"), false);
    const QString r = reverse ? QStringLiteral("REVERSE ") : QString();
    Write(QStringLiteral("FOR ") + i + QStringLiteral(" IN ") + r + lo.Ora + QStringLiteral("..") + hi.Ora + QStringLiteral(" LOOP"),
          QStringLiteral("FOR ") + LocalName(i) + QStringLiteral(" IN ") + r + (reverse ? hi.PG + QStringLiteral("..") + lo.PG : lo.PG + QStringLiteral("..") + hi.PG) +
              QStringLiteral(" LOOP"));
    const IXMLNode body = Kid(aNode, "loop");
    if (!body.IsNull())
        ParcurgeStatements(body);
    Write(QStringLiteral("END LOOP;"), QStringLiteral("END LOOP;"));
}

void TOracleToPostGre::PerformIfStmt(const IXMLNode &aNode)
{
    const IXMLNode i = Kid(aNode, "if_statement");
    if (i.IsNull())
        return;
    const IXMLNode c = Kid(i, "condition");
    TStringResult cond;
    if (!c.IsNull()) {
        const TCallsFirst first(this, c);   // an ELSIF's condition is evaluated only when reached
        cond = GetExpresie(c);
    }
    Write(QStringLiteral("IF ") + cond.Ora, QStringLiteral("IF ") + WholeCondition(cond.PG));
    Write(QStringLiteral("THEN  "), QStringLiteral("THEN  "));
    const IXMLNode then = Kid(i, "then_statement_list");
    if (!then.IsNull())
        ParcurgeStatements(then);
    for (IXMLNode e = Kid(i, "elsif_clause_list", "elsif_clause"); !e.IsNull(); e = e.NextSibling()) {
        const IXMLNode ec = Kid(e, "condition"), list = Kid(e, "statement_list");
        if (ec.IsNull() || list.IsNull())
            continue;
        Write(QStringLiteral("ELSIF  "), QStringLiteral("ELSIF  "));
        const TStringResult w = GetExpresie(ec);
        Write(w.Ora, WholeCondition(w.PG));
        Write(QStringLiteral("THEN "), QStringLiteral("THEN "));
        ParcurgeStatements(list);
    }
    const IXMLNode otherwise = Kid(i, "else_statement_list");
    if (!otherwise.IsNull()) {
        Write(QStringLiteral("ELSE  "), QStringLiteral("ELSE  "));
        ParcurgeStatements(otherwise);
    }
    Write(QStringLiteral("END IF;"), QStringLiteral("END IF;"));
}

// RAISE e: Oracle's own exceptions by the condition PostgreSQL raises for the same fault, the
// unit's by the SQLSTATE its handlers test.
void TOracleToPostGre::PerformRaise(const IXMLNode &aNode)
{
    const QString name = KidText(Kid(aNode, "exception_name_list", "objectName"), "full_name");
    RestoreCaughtError(true);
    if (name.isEmpty()) {
        const QString kept = FCaughtIn.isEmpty() ? QString() : FCaughtIn.last();
        Write(QStringLiteral("raise;"), kept.isEmpty() ? QStringLiteral("raise;")
                                                       : QStringLiteral("RAISE EXCEPTION USING ERRCODE = %1[1], MESSAGE = %1[2];").arg(kept));
        return;
    }
    const QString condition = ExceptionCondition(name);
    if (condition.startsWith(QLatin1String("SQLSTATE ")))
        Write(QStringLiteral("RAISE ") + name + u';', QStringLiteral("RAISE EXCEPTION USING ERRCODE = ") + condition.mid(9) +
                                                          QStringLiteral(", MESSAGE = ") + literal(name) + u';');
    else
        Write(QStringLiteral("RAISE ") + name + u';', QStringLiteral("RAISE ") + condition + u';');
}

void TOracleToPostGre::PerformReturnStmt(const IXMLNode &aNode)
{
    const IXMLNode r = Kid(aNode, "return_statement");
    if (r.IsNull())
        return;
    const IXMLNode e = Kid(r, "expression");
    if (e.IsNull()) {
        RestoreCaughtError(false);
        Write(QStringLiteral("RETURN;"), QStringLiteral("RETURN;"));
        return;
    }
    const TCallsFirst first(this, e);
    const TStringResult x = GetInfoDinExpresie(e, false);
    FOraOutput->Add(QStringLiteral("RETURN ") + x.Ora + u';');
    // the value is converted to the function's type as an assignment's is
    FPGOutput->Add(QStringLiteral("VLE_Result :=  ") + AssignedValue(FState->ReturnType, e, x.PG) + u';');
    RestoreCaughtError(false);
    FPGOutput->Add(QStringLiteral("RETURN;"));
}

// EXECUTE IMMEDIATE text [INTO targets] [USING [IN | OUT | IN OUT] arguments] [RETURNING INTO targets]:
// the IN arguments are EXECUTE's USING; the text's RETURNING ... INTO :x gives its values to the OUT
// arguments (or to the RETURNING INTO targets) through EXECUTE's INTO. Oracle binds a SQL statement's
// placeholders by their order, so the OUT ones, which are the text's last, are the last arguments.
void TOracleToPostGre::PerformExecuteImmediateStmt(const IXMLNode &aNode)
{
    const IXMLNode x = Kid(aNode, "execute_immediate_statement");
    const IXMLNode d = Kid(x, "dynamic_string", "expression");
    if (d.IsNull())
        return;
    const TStringResult text = GetInfoDinExpresie(d, false);
    TStringResult into;
    QList<IXMLNode> targets;   // of INTO, or of RETURNING INTO
    QStringList written;
    const IXMLNode list = Kid(x, "into_list", "expression_list");
    if (!list.IsNull()) {
        const int n = CountChildNodesNamed(list, QStringLiteral("expression"));
        TStringResult items;
        for (IXMLNode e = FirstChild(list); !e.IsNull(); e = e.NextSibling()) {
            const TStringResult t = IntoTarget(e);
            items += t;
            targets << e;
            written << t.PG;
            if (written.size() < n)
                items += QStringLiteral(", ");
        }
        // no row or several is an error here as in a SELECT INTO
        if (!items.Ora.isEmpty())
            into = {QStringLiteral(" INTO ") + items.Ora, QStringLiteral(" INTO STRICT ") + items.PG};
    }
    QStringList usingOra, inputs;
    QList<IXMLNode> outputs;
    bool outFirst = false;
    for (IXMLNode e = FirstChild(Kid(x, "expression_list")); !e.IsNull(); e = e.NextSibling()) {
        const QString mode = e.Attribute("mode");
        const TStringResult a = GetInfoDinExpresie(e, false);
        usingOra << (mode.isEmpty() ? a.Ora : mode + u' ' + a.Ora);
        if (mode.isEmpty()) {
            outFirst = outFirst || !outputs.isEmpty();
            inputs << a.PG;
        } else {
            outputs << e;
        }
    }
    QStringList returningOra;
    const IXMLNode returning = Kid(x, "returning_into", "expression_list");
    for (IXMLNode e = FirstChild(returning); !e.IsNull(); e = e.NextSibling()) {
        returningOra << GetInfoDinExpresie(e, false).Ora;
        outputs << e;
    }
    const QString ora = QStringLiteral("EXECUTE IMMEDIATE ") + text.Ora + into.Ora +
                        (usingOra.isEmpty() ? QString() : QStringLiteral(" USING ") + usingOra.join(QStringLiteral(", "))) +
                        (returningOra.isEmpty() ? QString() : QStringLiteral(" RETURNING INTO ") + returningOra.join(QStringLiteral(", ")));
    if (const IXMLNode block = Kid(x, "dynamic_block", "statement"); !block.IsNull() && WriteDynamicBlock(x, block, ora))
        return;
    QString refusal;
    if (!Kid(x, "into_clause").IsNull())
        refusal = QStringLiteral("EXECUTE IMMEDIATE BULK COLLECT");
    else if (outFirst || (!returning.IsNull() && outputs.size() > returningOra.size()) || (!into.Ora.isEmpty() && !outputs.isEmpty()))
        refusal = QStringLiteral("EXECUTE IMMEDIATE with OUT binds other than its text's RETURNING INTO");
    const TStringResult dynamic = refusal.isEmpty() ? DynamicText(d, Kid(x, "dynamic_statement", "statement"), text, !inputs.isEmpty() || !outputs.isEmpty(),
                                                                  int(outputs.size()), refusal)
                                                    : text;
    FOraOutput->Add(ora + u';');
    if (!refusal.isEmpty()) {
        NotConvertedStatement(refusal, ora);
        return;
    }
    if (!outputs.isEmpty()) {
        // what DML RETURNING gives back: no row leaves NULL, as in Oracle
        for (const IXMLNode &e : std::as_const(outputs)) {
            targets << e;
            written << IntoTarget(e).PG;
        }
        into.PG = QStringLiteral(" INTO ") + written.join(QStringLiteral(", "));
    }
    // the columns of a dynamic statement are known as it runs only: its row is taken whole, for a
    // number or a date given to a text target as Oracle writes it there
    const QString row = QStringLiteral("vle_fetched%1").arg(FState->StandIns.size() + 1);
    const QStringList given = FieldsByPlace(TargetClasses(targets), row);
    if (!given.isEmpty()) {
        FState->StandIns << row + QStringLiteral(" record;");
        into.PG = (outputs.isEmpty() ? QStringLiteral(" INTO STRICT ") : QStringLiteral(" INTO ")) + row;
    }
    // a text built as the code runs may create or alter, which takes no binds nor INTO: the runtime
    // makes the type names of Oracle's in it PostgreSQL's then (a literal's statement is converted here)
    const bool built = Kid(x, "dynamic_statement").IsNull() && Kid(x, "dynamic_block").IsNull() && inputs.isEmpty() && outputs.isEmpty() &&
                       into.Ora.isEmpty();
    FPGOutput->Add(QStringLiteral("EXECUTE ") + (built ? QStringLiteral("vle_ddl_text(") + dynamic.PG + u')' : dynamic.PG) + into.PG +
                   (inputs.isEmpty() ? QString() : QStringLiteral(" USING ") + inputs.join(QStringLiteral(", "))) + u';');
    TrackCursor(QStringLiteral("SQL"), TRoutineState::Set);
    if (!outputs.isEmpty()) {
        // EXECUTE takes the first of the rows returned where Oracle's RETURNING INTO fails with more
        FState->Returning = true;
        FPGOutput->Add(QStringLiteral("GET DIAGNOSTICS vle_returned = ROW_COUNT;"));
        FPGOutput->Add(QStringLiteral("IF vle_returned > 1 THEN RAISE too_many_rows USING MESSAGE = 'RETURNING INTO returned more than one row'; END IF;"));
    }
    for (qsizetype k = 0; k < given.size(); ++k)
        FPGOutput->Add(written[k] + QStringLiteral(" := ") + given[k] + u';');
    WriteIntoGlobals(true);   // EXECUTE leaves FOUND as it was; INTO STRICT found its row
}

// Leave: the label a handler that ends without RAISE or RETURN exits, going on after the block.
// Direct: the handlers are one WHEN OTHERS, written in place of the error's raising again, the error
// kept in vle_error_<Direct>.
void TOracleToPostGre::WriteHandlers(const IXMLNode &ExceptionClause, const QString &Leave, int Direct)
{
    bool first = true, firstOra = true;
    auto names = [](const IXMLNode &Handler, const char *Name) {
        for (IXMLNode o = Kid(Handler, "exception_name_list", "objectName"); !o.IsNull(); o = o.NextSibling())
            if (KidText(o, "full_name").compare(QLatin1String(Name), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // Condition: the PostgreSQL condition of a handler written for another one's error, whose
    // Oracle text is not written
    auto write = [&](const IXMLNode &h, const QString &Condition) {
        QStringList ora, pg;
        for (IXMLNode o = Kid(h, "exception_name_list", "objectName"); !o.IsNull(); o = o.NextSibling()) {
            const QString name = KidText(o, "full_name");
            ora << name;
            pg << ExceptionCondition(name);
        }
        const int oraFrom = FOraOutput->Count();
        FOraOutput->Add((firstOra ? QStringLiteral("EXCEPTION WHEN ") : QStringLiteral("WHEN ")) + ora.join(QStringLiteral(" OR ")) + QStringLiteral(" THEN"));
        firstOra = firstOra && !Condition.isEmpty();
        if (!Direct)
            FPGOutput->Add((first ? QStringLiteral("EXCEPTION WHEN ") : QStringLiteral("WHEN ")) +
                           (Condition.isEmpty() ? pg.join(QStringLiteral(" OR ")) : Condition) + QStringLiteral(" THEN"));
        first = false;
        const IXMLNode list = Kid(h, "statement_list");
        ++FInHandler;
        FCaughtIn.append(Direct ? QStringLiteral("vle_error_%1").arg(Direct) : QString());
        struct TLeave {
            TOracleToPostGre &C;
            ~TLeave()
            {
                --C.FInHandler;
                C.FCaughtIn.removeLast();
            }
        } leave{*this};
        const bool keep = !list.IsNull() && HandlerRunsARoutine(list);
        if (keep) {
            FState->Caught = qMax(FState->Caught, FInHandler);
            FState->Keeping.append(FInHandler);
            FPGOutput->Add(QStringLiteral("vle_caught%1 := vle_error_caught(%2);").arg(FInHandler).arg(CaughtError()));
        }
        if (!list.IsNull())
            ParcurgeStatements(list);
        // a handler that ends in RETURN or RAISE left already
        const QString last = FPGOutput->Count() > 0 ? (*FPGOutput)[FPGOutput->Count() - 1].trimmed().toUpper() : QString();
        const bool left = last == QLatin1String("RETURN;") || last.startsWith(QLatin1String("RAISE"));
        if (keep) {
            if (!left)   // a RETURN or RAISE gave it back already
                FPGOutput->Add(QStringLiteral("PERFORM vle_error_restore(vle_caught%1);").arg(FInHandler));
            FState->Keeping.removeLast();
        }
        if (!Leave.isEmpty() && !left)
            FPGOutput->Add(QStringLiteral("EXIT ") + Leave + u';');
        if (!Condition.isEmpty())
            while (FOraOutput->Count() > oraFrom)
                FOraOutput->Delete(FOraOutput->Count() - 1);
    };
    // VALUE_ERROR is PostgreSQL's data exceptions, which hold a division by zero too, that Oracle's
    // VALUE_ERROR does not take: the handler Oracle chooses for ZERO_DIVIDE (of its name, else
    // OTHERS) takes it first, or none, and the error leaves the block
    IXMLNode valueError, zeroDivide, others;
    for (IXMLNode h = Kid(ExceptionClause, "exception_handler"); !h.IsNull(); h = h.NextSibling()) {
        if (!h.NameIs("exception_handler"))
            continue;
        if (names(h, "ZERO_DIVIDE") && zeroDivide.IsNull())
            zeroDivide = h;
        if (names(h, "VALUE_ERROR") && valueError.IsNull() && zeroDivide.IsNull())
            valueError = h;
        if (names(h, "OTHERS"))
            others = h;
    }
    if (!valueError.IsNull() && !Direct) {
        const IXMLNode taker = !zeroDivide.IsNull() ? zeroDivide : others;
        if (taker.IsNull()) {
            FPGOutput->Add(QStringLiteral("EXCEPTION WHEN division_by_zero THEN RAISE;"));
            first = false;
        } else {
            write(taker, QStringLiteral("division_by_zero"));
        }
    }
    for (IXMLNode h = Kid(ExceptionClause, "exception_handler"); !h.IsNull(); h = h.NextSibling())
        if (h.NameIs("exception_handler"))
            write(h, QString());
}

// Whether a block with handlers must keep what its statements (First up to Stop, null: the list's
// end) did before the one that failed: a body of one statement has nothing before it; in a block
// with such handlers around, the block's handlers, and an error they do not take, must keep the work
// of that block too.
bool TOracleToPostGre::KeepsWorkBeforeAnError(const IXMLNode &First, const IXMLNode &Stop) const
{
    const TXMLReadsPaused lookAhead(*FXmlDoc);
    if (!FTries.isEmpty())
        return true;
    if (First.IsNull())
        return false;
    const IXMLNode next = First.NextSibling();
    return !isSimple(First.Attribute("type")) || !(next.IsNull() || (!Stop.IsNull() && next == Stop));
}

// Whether Block is the outermost block of the routine and each of its Handlers ends by raising an
// error, reading nothing of the database before: an error that leaves a converted routine undoes its
// work whole (its caller's statement or call is a subtransaction), so that only such a handler could
// tell the work done before the error; these need no subtransaction for each statement.
bool TOracleToPostGre::RaisesFromTheRoutine(const IXMLNode &Block, const IXMLNode &Handlers) const
{
    const TXMLReadsPaused lookAhead(*FXmlDoc);
    const IXMLNode list = Block.ParentNode();
    const IXMLNode unit = list.ParentNode();
    if (!FTries.isEmpty() || FInHandler > 0 || FRoutinePath.isEmpty() || !list.NameIs("body_statement_list") ||
        !(unit.NameIs("function_specification_statement") || unit.NameIs("procedure_specification_statement")))
        return false;
    for (IXMLNode h = Kid(Handlers, "exception_handler"); !h.IsNull(); h = h.NextSibling()) {
        if (!h.NameIs("exception_handler"))
            continue;
        IXMLNode last;
        for (IXMLNode st = Kid(Kid(h, "statement_list"), "statement"); !st.IsNull(); st = st.NextSibling()) {
            const QString type = st.Attribute("type");
            if (!eq(type, "sst_assignstmt") && !eq(type, "sstl_raisestmt") && !eq(type, "sstplsql_procbasicstmt") && !eq(type, "sstinsert"))
                return false;
            last = st;
        }
        if (last.IsNull())
            return false;
        const QString type = last.Attribute("type");
        const IXMLNode call = Kid(Kid(last, "plsql_basic_statement", "expression"), "functionCall_expr", "functionCall");
        if (!eq(type, "sstl_raisestmt") &&
            !(eq(type, "sstplsql_procbasicstmt") &&
              KidText(Kid(call, "functionName"), "full_name").compare(QLatin1String("RAISE_APPLICATION_ERROR"), Qt::CaseInsensitive) == 0))
            return false;
    }
    return true;
}

void TOracleToPostGre::WalkStatements(const IXMLNode &First, const IXMLNode &Stop)
{
    ++FWalkDepth;
    struct TLeave {
        int &Depth;
        ~TLeave() { --Depth; }
    } leave{FWalkDepth};
    for (IXMLNode n = First; !n.IsNull() && !(!Stop.IsNull() && n == Stop); n = n.NextSibling())
        PerformStmt(n);
}

// A block. In Oracle an error undoes only the statement that raised it: a handler that takes it finds
// what the block did before still done. PostgreSQL's block with handlers is a subtransaction, which a
// caught error undoes whole. So the statements of such a block (and of the blocks, loops and IFs in
// it) are each a subtransaction of their own: the failing one is undone alone, keeps its error and
// leaves the block's statements (EXIT of their labelled block); its error is then raised again in a
// block that holds the handlers and nothing else, so a handler runs with the earlier work kept, and an
// error no handler takes goes on (to the handlers around, the same way). The IFs, loops and blocks
// are such statements too (see PerformStmt); what could still fail outside them is caught around the
// whole, as PostgreSQL's block would.
//
// A subtransaction cannot commit. A procedure's block that ends the transaction keeps its meaning two
// ways: handlers that add nothing to PostgreSQL's rollback of the failed call (they roll back and
// raise the error again) are left out, and the block is a plain one; otherwise a block whose own
// statements COMMIT or ROLLBACK is split there, each part before and after with the handlers, a
// handler that ends without RAISE or RETURN going on after the whole block, as it would in Oracle.
// Anywhere else the COMMIT stays marked.
void TOracleToPostGre::PerformBlockWithLabelStmt(const IXMLNode &aNode)
{
    const IXMLNode b = Kid(aNode, "plsql_block_statement");
    if (b.IsNull())
        return;
    const IXMLNode body = Kid(b, "body_statement_list");
    const IXMLNode handlers = Kid(b, "exception_clause");
    const IXMLNode first = body.IsNull() ? IXMLNode() : Kid(body, "statement");
    const bool mayEnd = !handlers.IsNull() && !body.IsNull() && EndsTransactionsHere();
    const bool dropped = mayEnd && EndsTransactions(body, false) && HandlersAddNothing(handlers);
    const bool split = mayEnd && !dropped && EndsTransactions(body, true);
    const IXMLNode pgHandlers = dropped ? IXMLNode() : handlers;
    // its label, which names its variables and which the handlers of its parts exit
    QString leave = aNode.Attribute("label");
    if (!leave.isEmpty()) {
        Write(QStringLiteral("<<") + leave + QStringLiteral(">>"), QStringLiteral("<<") + QuotedName(leave) + QStringLiteral(">>"));
        leave = QuotedName(leave);
    }
    if (split) {
        if (leave.isEmpty()) {
            leave = QStringLiteral("vle_block_%1").arg(++FTryCount);
            FPGOutput->Add(QStringLiteral("<<") + leave + QStringLiteral(">>"));
        }
    }
    const int tryBlock = !split && !pgHandlers.IsNull() && !body.IsNull() && KeepsWorkBeforeAnError(first, {}) && !RaisesFromTheRoutine(aNode, handlers)
                             ? ++FTryCount
                             : 0;
    const IXMLNode declarations = Kid(b, "declaration_section");
    const QScopedValueRollback<QStringList> ownCursors(FUnit->DeclaredCursors, {});   // a block's cursors are its own
    if (!declarations.IsNull() || tryBlock) {
        Write(QStringLiteral("DECLARE"), QStringLiteral("DECLARE"));
        if (tryBlock)
            FPGOutput->Add(QStringLiteral("vle_error_%1 text[];").arg(tryBlock));
    }
    if (!declarations.IsNull()) {
        ++FBlockDepth;
        struct TLeave {
            int &Depth;
            ~TLeave() { --Depth; }
        } leave{FBlockDepth};
        const QScopedValueRollback<bool> inDeclarations(FInDeclarations, true);
        ParcurgeStatements(declarations);
    }
    Write(QStringLiteral("BEGIN "), QStringLiteral("BEGIN "));
    WriteOwnCursors();
    if (!split) {
        WriteProtectedStatements(first, {}, pgHandlers, {}, tryBlock, nullptr);
    } else {
        // each part a block of its own with the handlers, which the Oracle text has once, at the end
        QStringList oraHandlers;
        IXMLNode part = first;
        for (IXMLNode s = first;; s = s.NextSibling()) {
            const bool end = s.IsNull();
            if (!end && !(s.NameIs("statement") && EndsTransaction(s, s.Attribute("type"))))
                continue;
            if (!part.IsNull() && !(!end && part == s)) {
                const int partTry = KeepsWorkBeforeAnError(part, s) ? ++FTryCount : 0;
                if (partTry)
                    FPGOutput->Add(QStringLiteral("DECLARE vle_error_%1 text[];").arg(partTry));
                FPGOutput->Add(QStringLiteral("BEGIN"));
                QStringList ora;
                WriteProtectedStatements(part, s, handlers, leave, partTry, &ora);
                if (oraHandlers.isEmpty())
                    oraHandlers = ora;
                FPGOutput->Add(QStringLiteral("END;"));
            }
            if (end)
                break;
            PerformStmt(s);   // the COMMIT or ROLLBACK, outside the parts' subtransactions
            part = s.NextSibling();
        }
        for (const QString &l : std::as_const(oraHandlers))
            FOraOutput->Add(l);
    }
    if (dropped) {
        // the Oracle text keeps them
        const int from = FPGOutput->Count();
        WriteHandlers(handlers);
        while (FPGOutput->Count() > from)
            FPGOutput->Delete(FPGOutput->Count() - 1);
        FState->Points.removeIf([from](const TRoutineState::TPoint &p) { return p.Line >= from; });
        FPGOutput->Add(QStringLiteral("-- its handlers roll back and raise the error again: what PostgreSQL does with a call that fails"));
    }
    Write(QStringLiteral("END; "), QStringLiteral("END; "));
}

// The statements First up to Stop of a block, with its Handlers (none: a plain block's), inside the
// block's BEGIN and END; TryBlock numbers the subtransactions that keep the work before an error (0:
// none). OraHandlers, when given, takes the Oracle lines of the handlers instead of the Oracle text.
void TOracleToPostGre::WriteProtectedStatements(const IXMLNode &First, const IXMLNode &Stop, const IXMLNode &Handlers, const QString &Leave,
                                                int TryBlock, QStringList *OraHandlers)
{
    if (TryBlock)
        FPGOutput->Add(QStringLiteral("BEGIN <<vle_body_%1>> BEGIN").arg(TryBlock));
    if (!First.IsNull()) {
        const QScopedValueRollback<bool> inDeclarations(FInDeclarations, false);
        const QScopedValueRollback<int> isProtected(FProtected, FProtected + (Handlers.IsNull() ? 0 : 1));
        const QScopedValueRollback<IXMLNode> tryFirst(FTryFirst, TryBlock ? First : FTryFirst);
        if (TryBlock)
            FTries.append(TryBlock);
        WalkStatements(First, Stop);
        if (TryBlock)
            FTries.removeLast();
    }
    // one WHEN OTHERS takes every error the statements kept: it runs on it at once, without raising it again
    const IXMLNode handler = Kid(Handlers, "exception_handler");
    const IXMLNode names = Kid(handler, "exception_name_list");
    const bool direct = TryBlock && handler.NextSibling().IsNull() && Kid(names, "objectName").NextSibling().IsNull() &&
                        KidText(Kid(names, "objectName"), "full_name").compare(QLatin1String("OTHERS"), Qt::CaseInsensitive) == 0;
    if (TryBlock) {
        FPGOutput->Add(QStringLiteral("END; EXCEPTION WHEN OTHERS THEN vle_error_%1 := ARRAY[SQLSTATE, SQLERRM]; END;").arg(TryBlock));
        FPGOutput->Add(direct ? QStringLiteral("IF vle_error_%1 IS NOT NULL THEN").arg(TryBlock)
                              : QStringLiteral("IF vle_error_%1 IS NOT NULL THEN BEGIN RAISE EXCEPTION USING ERRCODE = vle_error_%1[1], MESSAGE = vle_error_%1[2];")
                                    .arg(TryBlock));
    }
    if (!Handlers.IsNull()) {
        const int oraFrom = FOraOutput->Count();
        WriteHandlers(Handlers, Leave, direct ? TryBlock : 0);
        if (OraHandlers)
            while (FOraOutput->Count() > oraFrom) {
                OraHandlers->prepend((*FOraOutput)[FOraOutput->Count() - 1]);
                FOraOutput->Delete(FOraOutput->Count() - 1);
            }
    }
    if (TryBlock) {
        // an error these handlers do not take goes to the handlers around, keeping the work before it
        bool others = false;
        for (IXMLNode h = Kid(Handlers, "exception_handler"); !h.IsNull(); h = h.NextSibling())
            for (IXMLNode o = Kid(h, "exception_name_list", "objectName"); !o.IsNull(); o = o.NextSibling())
                others = others || KidText(o, "full_name").compare(QLatin1String("OTHERS"), Qt::CaseInsensitive) == 0;
        if (!FTries.isEmpty() && !others)
            FPGOutput->Add(QStringLiteral("WHEN OTHERS THEN ") + CaughtByTry());
        FPGOutput->Add(direct ? QStringLiteral("END IF;") : QStringLiteral("END; END IF;"));
    }
}

void TOracleToPostGre::PerformMergeStmt(const IXMLNode &aNode)
{
    const TStringResult r = AnalizaMerge(Kid(aNode, "merge_statement"));
    FOraOutput->Add(r.Ora + u';');
}

// CONTINUE [label] [WHEN condition]: PL/pgSQL's own, with the condition converted.
void TOracleToPostGre::PerformContinueStmt(const IXMLNode &aNode)
{
    const QString text = KidText(aNode, "unknown_expr").trimmed();
    // the label of the loop it goes on with, as the loop's is written
    const QString label = Kid(aNode, "unknown_expr").Attribute("label");
    const QString pg = label.isEmpty() ? text : QStringLiteral("CONTINUE ") + QuotedName(label);
    const IXMLNode c = Kid(aNode, "condition");
    if (c.IsNull()) {
        Write(text + u';', pg + u';');
        return;
    }
    const TStringResult cond = GetExpresie(c);
    Write(text + QStringLiteral(" WHEN ") + cond.Ora + u';', pg + QStringLiteral(" WHEN ") + cond.PG + u';');
}

// LOCK TABLE: PostgreSQL's modes of the same names conflict as Oracle's do (SHARE UPDATE is Oracle's
// other name of ROW SHARE), and the lock is held until the transaction ends, as in Oracle.
void TOracleToPostGre::PerformLockTableStmt(const IXMLNode &aNode)
{
    const IXMLNode l = Kid(aNode, "lock_table_statement");
    TStringResult tables;
    for (IXMLNode t = Kid(l, "named_table_reference"); !t.IsNull(); t = t.NextSibling()) {
        const QString name = KidText(t, "table_name", "full_name");
        tables += TStringResult{tables.Ora.isEmpty() ? name : QStringLiteral(", ") + name,
                                (tables.PG.isEmpty() ? QString() : QStringLiteral(", ")) + QuotedName(name)};
    }
    const QString mode = l.Attribute("mode"), wait = l.Attribute("wait").isEmpty() ? QString() : QStringLiteral(" NOWAIT");
    const QString pgMode = mode == QLatin1String("SHARE UPDATE") ? QStringLiteral("ROW SHARE") : mode;
    Write(QStringLiteral("LOCK TABLE ") + tables.Ora + QStringLiteral(" IN ") + mode + QStringLiteral(" MODE") + wait + u';',
          QStringLiteral("LOCK TABLE ") + tables.PG + QStringLiteral(" IN ") + pgMode + QStringLiteral(" MODE") + wait + u';');
}

void TOracleToPostGre::PerformExitStmt(const IXMLNode &aNode)
{
    const IXMLNode x = Kid(aNode, "exit_statement");
    if (x.IsNull())
        return;
    const IXMLNode c = Kid(x, "condition");
    TStringResult w;
    if (!c.IsNull()) {
        const TCallsFirst first(this, c);
        const TStringResult cond = GetExpresie(c);
        w = {QStringLiteral(" WHEN ") + cond.Ora, QStringLiteral(" WHEN ") + cond.PG};
    }
    const QString label = x.Attribute("label");
    const QString exit = label.isEmpty() ? QStringLiteral("EXIT ") : QStringLiteral("EXIT ") + label + u' ';
    Write(exit + w.Ora + u';', (label.isEmpty() ? exit : QStringLiteral("EXIT ") + QuotedName(label) + u' ') + w.PG + u';');
}

// FORALL runs its statement once per index: a FOR loop around it. An INSERT of values is one INSERT of
// a row for each index instead, its elements of collections read from their arrays unnested side by
// side (an element read by index in a query is found from the array's start: a row at a time, the
// time would grow with the square of the rows). With SAVE EXCEPTIONS each pass is a subtransaction
// of its own, whose error is kept, with the pass's number and Oracle's error number, for
// SQL%BULK_EXCEPTIONS; after the last pass ORA-24381 is raised where any failed, the passes that did
// not fail keeping their rows. Over INDICES OF or VALUES OF, the indices are made before the first
// pass, and the passes run over them in a block of their own that declares the index.
void TOracleToPostGre::PerformForAllStmt(const IXMLNode &aNode)
{
    const IXMLNode f = Kid(aNode, "forall_statement");
    if (f.IsNull())
        return;
    const QString i = KidText(f, "index_name", "full_name");
    DeclareLocal(i, QStringLiteral("PLS_INTEGER"));
    const IXMLNode bounds = Kid(f, "bounds_clause");
    const IXMLNode over = Kid(f, "indices_of").IsNull() ? Kid(f, "values_of") : Kid(f, "indices_of");
    const IXMLNode s = Kid(f, "statement");
    const bool saving = f.AttributeIs("save_exceptions", "TRUE");
    QString refusal;
    const TStringResult b = !over.IsNull() ? ForallIndices(over, s, i, refusal) : bounds.IsNull() ? TStringResult() : GetInfoDinBoundClause(bounds);
    const QString ora = QStringLiteral("FORALL ") + i + QStringLiteral(" IN ") + b.Ora + (saving ? QStringLiteral(" SAVE EXCEPTIONS") : QString());
    FOraOutput->Add(ora);
    if (!refusal.isEmpty()) {
        NotConvertedStatement(refusal, ora);
        return;
    }
    TrackCursor(QStringLiteral("SQL"), TRoutineState::Reset);   // SQL%ROWCOUNT: the rows of every pass
    TrackBulkAttribute("SQL%BULK_ROWCOUNT", QStringLiteral("vle_sql_bulk_rowcount := '{}';"));
    if (!saving)
        TrackBulkAttribute("SQL%BULK_EXCEPTIONS", QStringLiteral("vle_sql_bulk_exceptions := '{}';"));
    ++FState->Summing;
    const QScopedValueRollback<QString> index(FState->ForallIndex, LocalName(i));
    if (s.IsNull() || saving || !WriteForAllInsert(s, i, bounds)) {
        // the collections its RETURNING gathers into take the rows of every pass, from none
        for (const char *kind : {"insert_statement", "update_statement", "delete_statement"})
            if (const IXMLNode into = Kid(Kid(s, kind), "into_clause"); into.AttributeIs("bulk", "TRUE"))
                for (IXMLNode e = FirstChild(Kid(into, "expression_list")); !e.IsNull(); e = e.NextSibling())
                    if (const TCollection *c = CollectionOf(nameOf(e)); c && c->Kind != QLatin1String("INDEX BY TEXT"))
                        FPGOutput->Add(LocalName(nameOf(e)) + QStringLiteral(" := '{}';"));
        if (saving) {
            FState->SavesExceptions = true;
            if (!FState->StandIns.contains(QLatin1String("vle_forall_pass integer;")))
                FState->StandIns << QStringLiteral("vle_forall_pass integer;");
            FPGOutput->Add(QStringLiteral("vle_sql_bulk_exceptions := '{}'; vle_forall_pass := 0;"));
        }
        if (over.IsNull())
            FPGOutput->Add(QStringLiteral("FOR ") + LocalName(i) + QStringLiteral(" IN ") + b.PG + QStringLiteral(" LOOP"));
        else
            FPGOutput->Add(QStringLiteral("DECLARE %1 integer; BEGIN FOREACH %1 IN ARRAY vle_forall_indices LOOP").arg(LocalName(i)));
        if (saving)
            FPGOutput->Add(QStringLiteral("vle_forall_pass := vle_forall_pass + 1; BEGIN"));
        if (!s.IsNull()) {
            // the pass's own subtransaction takes its error, not the block's handlers
            const QScopedValueRollback<QList<int>> tries(FTries, saving ? QList<int>() : FTries);
            PerformStmt(s);
        } else {
            FOraOutput->Add(QStringLiteral(";"));
        }
        if (saving)
            FPGOutput->Add(QStringLiteral("EXCEPTION WHEN OTHERS THEN vle_sql_bulk_exceptions := vle_sql_bulk_exceptions || "
                                          "vle_bulk_error(vle_forall_pass, SQLSTATE, SQLERRM); END;"));
        FPGOutput->Add(over.IsNull() ? QStringLiteral("END LOOP;") : QStringLiteral("END LOOP; END;"));
        if (saving) {
            // raised after the statement: in a block whose handlers keep the work before an error, the
            // passes' rows stay
            const QString state = QStringLiteral("'VO381'"), message = QStringLiteral("vle_sqlerrm(-24381)");
            const QString raise = FTries.isEmpty() ? QStringLiteral("RAISE EXCEPTION USING ERRCODE = %1, MESSAGE = %2;").arg(state, message)
                                                   : QStringLiteral("vle_error_%1 := ARRAY[%2, %3]; EXIT vle_body_%1;").arg(QString::number(FTries.last()), state, message);
            FPGOutput->Add(QStringLiteral("IF cardinality(vle_sql_bulk_exceptions) > 0 THEN ") + raise + QStringLiteral(" END IF;"));
        }
    }
    --FState->Summing;
}

// FORALL over INDICES OF or VALUES OF: its clause's Oracle text, and, written before the passes, the
// indices in the order of the passes, vle_forall_indices. INDICES OF gives those the collection holds,
// in their order, from BETWEEN's lower bound to its upper one (each rounded, evaluated once);
// VALUES OF the elements of an index collection, in the order of its indices. Oracle binds every
// element the statement reads by the index before the first pass: an index that names none of a
// collection's (a NULL one of VALUES OF among them) is ORA-22160 then. Refusal: what has no
// PostgreSQL form here, for which Oracle's text is given back alone.
TStringResult TOracleToPostGre::ForallIndices(const IXMLNode &Over, const IXMLNode &Statement, const QString &Index, QString &Refusal)
{
    const bool values = Over.NameIs("values_of");
    const QString name = KidText(Over, "collection_name", "full_name");
    TStringResult r{(values ? QStringLiteral("VALUES OF ") : QStringLiteral("INDICES OF ")) + name, {}};
    const IXMLNode between = Kid(Over, "bounds_clause");
    TStringResult lower, upper;
    if (!between.IsNull()) {
        lower = GetInfoDinExpresie(Kid(between, "lower_bound"), false);
        upper = GetInfoDinExpresie(Kid(between, "upper_bound"), false);
        r.Ora += QStringLiteral(" BETWEEN ") + lower.Ora + QStringLiteral(" AND ") + upper.Ora;
    }
    const TCollection *c = CollectionOf(name);
    if (!c || c->Kind == QLatin1String("INDEX BY TEXT")) {
        Refusal = c ? QStringLiteral("FORALL over the indices or values of an associative array indexed by text, which Oracle refuses")
                    : QStringLiteral("FORALL over the indices or values of a collection the converter does not know");
        return r;
    }
    const QString v = LocalName(name);
    const QString held = HeldIndices(v, *c);
    if (values) {
        const QString kept = KeptNull(*c);
        const QString element = kept.isEmpty() ? v + QStringLiteral("[vle_k]") : QStringLiteral("nullif(%1[vle_k], %2)").arg(v, kept);
        r.PG = QStringLiteral("vle_forall_values(ARRAY(SELECT (%1)::integer FROM %2 ORDER BY vle_k))").arg(element, held);
    } else {
        r.PG = QStringLiteral("ARRAY(SELECT vle_k FROM %1 ORDER BY vle_k)").arg(held);
        if (!between.IsNull())
            r.PG = QStringLiteral("vle_forall_between(%1, %2, %3)").arg(r.PG, lower.PG, upper.PG);
    }
    if (!FState->StandIns.contains(QLatin1String("vle_forall_indices integer[];")))
        FState->StandIns << QStringLiteral("vle_forall_indices integer[];");
    FPGOutput->Add(QStringLiteral("vle_forall_indices := ") + r.PG + u';');
    // the collections the statement reads by the index, each once (the one INDICES OF walks holds
    // every index)
    QStringList bound, checks;
    {
        const TXMLReadsPaused lookAhead(*FXmlDoc);
        anyBelow(Statement, [&](const IXMLNode &e) {
            if (!e.NameIs("functionCall"))
                return TLook::Into;
            const QString owner = KidText(Kid(e, "functionName"), "full_name");
            const IXMLNode arg = Kid(e, "generic_function", "functionArgs", "expression");
            if (!arg.IsNull() && arg.NextSibling().IsNull() && nameOf(arg).compare(Index, Qt::CaseInsensitive) == 0 &&
                (values || owner.compare(name, Qt::CaseInsensitive) != 0) && !bound.contains(owner, Qt::CaseInsensitive))
                bound << owner;
            return TLook::Into;
        });
    }
    for (const QString &b : std::as_const(bound)) {
        const TCollection *bc = CollectionOf(b);
        if (!bc || bc->Kind == QLatin1String("INDEX BY TEXT"))
            continue;   // read by its own rules, pass by pass
        checks << (bc->Kind == QLatin1String("INDEX BY") ? QStringLiteral("vle_forall_keys_held(%1, vle_forall_indices)").arg(LocalName(b))
                   : bc->Gone.isEmpty()                   ? QStringLiteral("vle_forall_held(%1, vle_forall_indices)").arg(LocalName(b))
                                                          : QStringLiteral("vle_forall_held(%1, vle_forall_indices, %2)").arg(LocalName(b), bc->Gone));
    }
    if (!checks.isEmpty())
        FPGOutput->Add(QStringLiteral("PERFORM ") + checks.join(QStringLiteral(", ")) + u';');
    return r;
}

// FORALL's INSERT ... VALUES as one INSERT ... SELECT; false, with nothing written, when it reads an
// element by another index than Index, of an associative array (whose indexes are its own), or of a
// nested table some of whose elements may be deleted.
bool TOracleToPostGre::WriteForAllInsert(const IXMLNode &Statement, const QString &Index, const IXMLNode &Bounds)
{
    const IXMLNode insert = Kid(Statement, "insert_statement");
    const IXMLNode lower = Kid(Bounds, "lower_bound"), upper = Kid(Bounds, "upper_bound");
    if (insert.IsNull() || Kid(Kid(insert, "insert_values"), "row_values").IsNull() || !Kid(insert, "expression_list").IsNull() || lower.IsNull() ||
        upper.IsNull())
        return false;
    const int pgLine = FPGOutput->Count(), oraLine = FOraOutput->Count();
    const qsizetype points = FState->Points.size();
    TForall forall;
    forall.Index = Index;
    forall.Lower = GetInfoDinExpresie(lower, false).PG;
    forall.Upper = GetInfoDinExpresie(upper, false).PG;
    FForall = forall;
    PerformStmt(Statement);
    const bool other = FForall->Other;
    FForall.reset();
    if (!other)
        return true;
    while (FPGOutput->Count() > pgLine)
        FPGOutput->Delete(FPGOutput->Count() - 1);
    while (FOraOutput->Count() > oraLine)
        FOraOutput->Delete(FOraOutput->Count() - 1);
    FState->Points.resize(points);
    return false;
}

// The rows of FORALL's INSERT: one for each index, with the elements of the collections it reads.
QString TOracleToPostGre::ForallRows() const
{
    const TForall &f = *FForall;
    if (f.Arrays.isEmpty())
        return QStringLiteral("FROM generate_series(%1, %2) AS vle_forall(%3)").arg(f.Lower, f.Upper, LocalName(f.Index));
    QStringList arrays, columns;
    for (qsizetype k = 1; k <= f.Arrays.size(); ++k) {
        arrays << LocalName(f.Arrays[k - 1]);
        columns << QStringLiteral("c%1").arg(k);
    }
    return QStringLiteral("FROM unnest(%1) WITH ORDINALITY AS vle_forall(%2, %3)\r\nWHERE %3 BETWEEN %4 AND %5")
        .arg(arrays.join(QStringLiteral(", ")), columns.join(QStringLiteral(", ")), LocalName(f.Index), f.Lower, f.Upper);
}

// Before FORALL's INSERT of the rows: every element its range names must be there, as where FORALL
// reads them one by one. Checked in PL/pgSQL, where the arrays are no constants of the INSERT's plan,
// which would copy each where it is named.
QString TOracleToPostGre::ForallCheck()
{
    const TForall &f = *FForall;
    if (f.Arrays.isEmpty())
        return {};
    if (!FState->StandIns.contains(QLatin1String("vle_forall_checked boolean;")))
        FState->StandIns << QStringLiteral("vle_forall_checked boolean;");
    QStringList checks;
    for (const QString &a : f.Arrays)
        checks << QStringLiteral("vle_forall_covers(%1, %2, %3)").arg(LocalName(a), f.Lower, f.Upper);
    return QStringLiteral("vle_forall_checked := ") + checks.join(QStringLiteral(" AND ")) + u';';
}

// An element Collection(Argument) inside FORALL's INSERT: its column of the unnested arrays.
QString TOracleToPostGre::ForallElement(const QString &Collection, const QString &Argument)
{
    TForall &f = *FForall;
    const TCollection *c = CollectionOf(Collection);
    // (a nested table's deleted element is no row to insert)
    if (Argument.trimmed().compare(f.Index, Qt::CaseInsensitive) != 0 || !c || c->Kind.startsWith(QLatin1String("INDEX BY")) || !c->Gone.isEmpty()) {
        f.Other = true;
        return {};
    }
    qsizetype k = 0;
    while (k < f.Arrays.size() && f.Arrays[k].compare(Collection, Qt::CaseInsensitive) != 0)
        ++k;
    if (k == f.Arrays.size())
        f.Arrays << Collection;
    return QStringLiteral("(vle_forall.c%1)").arg(k + 1);
}

// ---- declarations and assignments -------------------------------------------------------------------

int TOracleToPostGre::GetIndexOf(const QString &Cuvant) const
{
    const QString u = Cuvant.toUpper();
    for (int i = FPGOutput->Count() - 1; i >= 0; --i)
        if ((*FPGOutput)[i].toUpper() == u)
            return i;
    return -1;
}

void TOracleToPostGre::PerformVarDecl(const IXMLNode &aNode)
{
    IXMLNode d = Kid(aNode, "variable_declaration_statement");
    const bool constant = d.IsNull();
    if (constant)
        d = Kid(aNode, "constant_declaration_statement");
    if (d.IsNull())
        return;
    const IXMLNode name = Kid(d, constant ? "constant_name" : "variable_name", "full_name");
    const IXMLNode type = Kid(d, "datatype", "value");
    if (name.IsNull() || type.IsNull())
        return;
    const QString n = name.Text(), written = type.Text(), t = StaticType(FieldAnchor(written), n + u' ' + written);
    const IXMLNode def = Kid(d, "default_value");
    const TStringResult v = def.IsNull() ? TStringResult() : GetExpresie(def);
    const bool local = !FCurrentFunctionName.isEmpty() || FBlockDepth > 0;
    if (local)
        DeclareLocal(n, t);
    if (local && ((!FUnit->EnclosingConstants.isEmpty() && FUnit->EnclosingConstants.contains(n.toUpper())) ||
                  (!FPackageWalked.isEmpty() && FUnit->PackageCollections.contains(ToUpper(FPackageWalked) + u'.' + n.toUpper()))))
        FState->Shadowing.insert(n.toUpper());
    const bool collection = !local && !CollectionArray(SubtypeBase(t)).isEmpty();
    if (collection && !FPackageName.isEmpty()) {
        FOraOutput->Add(n % (constant ? QStringLiteral(" CONSTANT ") : QStringLiteral(" ")) % written %
                        (v.Ora.isEmpty() ? QString() : QStringLiteral(" := ") + v.Ora) % u';');
        if (inGetInfoVarGlobale)
            DeclarePackageCollection(n, t, constant, def);
        return;
    }
    if (collection) {
        // a variable of a collection type of a package converted outside the harvest, whose
        // routines know nothing of it
        FOraOutput->Add(n + u' ' + t + u';');
        // while the package is read for its variables the mark goes before its functions
        if (inGetInfoVarGlobale)
            std::swap(FPGOutput, FPGOutput_Analiza);
        NotConvertedStatement(QStringLiteral("package variable of a collection type"), n + u' ' + t);
        if (inGetInfoVarGlobale)
            std::swap(FPGOutput, FPGOutput_Analiza);
        return;
    }
    if (IsRowidType(SubtypeBase(t)))
        RowidDeclared(local, n + u' ' + written);
    if (inGetInfoVarGlobale && FCurrentFunctionName.isEmpty()) {
        // a subtype's variable is one of its base type, which the setting's reads and writes name;
        // one of another variable's type is of that type (looked up before the row is begun)
        const QString base = SubtypeBase(t);
        FVarGlobale->Append();
        FVarGlobale->FieldByName(QStringLiteral("Nume"))->SetAsString(n.toUpper());
        FVarGlobale->FieldByName(QStringLiteral("NumeOriginal"))->SetAsString(n);
        FVarGlobale->FieldByName(QStringLiteral("TipData"))->SetAsString(base);
        FVarGlobale->FieldByName(QStringLiteral("ValIni"))->SetAsString(v.Ora);
        FVarGlobale->Post();
        // known before its initial value is read, which looks the package's variables up
        FUnit->Variables.Added(FVarGlobale.get(), n.toUpper());
        if (constant)
            FUnit->PackageConstants.insert(FPackageName.toUpper() + u'.' + n.toUpper());
        if (!def.IsNull()) {
            // every initial value is computed once, as the package starts, from what the variables it
            // reads hold then. Readers that know the package write one that reads no variable in their
            // own text too, for a setting not made yet; one that reads others they read from its
            // setting only (written in each reader, such a value would be written with the values it
            // reads, and theirs)
            const bool computed = !ReadsNoVariable(def);
            const QString initial = computed ? QStringLiteral("") : v.PG;
            if (computed || HasInitialValue(initial)) {
                const QScopedValueRollback<bool> reading(inGetInfoVarGlobale, false);
                const QScopedValueRollback<bool> starting(FInStart, true);
                const QString value = SizedValue(base, AssignedValue(base, def, GetExpresie(def).PG));
                FUnit->PackageStarts[FPackageName.toUpper()]
                    << QStringLiteral("PERFORM set_config('%1', %2, false);")
                           .arg(PackageSetting(FPackageName, n), PackageVariableValue(u'(' + value + QStringLiteral(")::varchar"), initial));
            }
            FUnit->PackageInitials.insert(FPackageName.toUpper() + u'.' + n.toUpper(), initial);
            if (constant)
                if (const std::optional<double> value = StaticValue(v.Ora, [&](const QString &N) { return PackageConstantValue(N); }))
                    FUnit->StaticConstants.insert(FPackageName.toUpper() + u'.' + n.toUpper(), *value);
        }
    }
    QString ora = n % (constant ? QStringLiteral(" CONSTANT ") : QStringLiteral(" ")) % written;
    QString pg = LocalName(n) % (constant ? QStringLiteral(" CONSTANT ") : QStringLiteral(" ")) % DeclaredType(t);
    // NULL given to it is VALUE_ERROR in Oracle, PL/pgSQL's null_value_not_allowed, which is one of its
    // data exceptions (a package's variable, kept in a setting, takes NULL)
    if (d.AttributeIs("not_null", "TRUE")) {
        ora += QStringLiteral(" NOT NULL");
        pg += QStringLiteral(" NOT NULL");
    }
    if (!v.Ora.isEmpty()) {
        ora += QStringLiteral(" := ") % v.Ora;
        pg += QStringLiteral(" := ") % (local ? AssignedValue(t, def, v.PG) : v.PG);
    }
    ora += u';';
    FOraOutput->Add(ora);
    // a package's variables live in the session's settings: no declaration of theirs
    if (local) {
        pg += u';';
        FPGOutput->Add(pg);
        // a routine declared inside this one declares such a constant again when it reads it
        if (constant && !def.IsNull() && ReadsNoVariable(def))
            FUnit->LocalConstants.insert(n.toUpper(), {t, pg});
    }
}

void TOracleToPostGre::PerformAsignment(const IXMLNode &aNode)
{
    const IXMLNode a = Kid(aNode, "assignment_statement");
    const IXMLNode l = Kid(a, "left"), r = Kid(a, "right");
    if (a.IsNull() || l.IsNull() || r.IsNull())
        return;
    const TCallsFirst first(this, r);
    if (!inGetInfoVarGlobale && CommittingCallMarked(r))
        return;
    if (!inGetInfoVarGlobale && WriteCallWithOutArguments(r, l))
        return;
    const TStringResult left = AssignmentTarget(l);
    const QString map = std::exchange(FMapTarget, QString()), mapKey = FMapKey, mapField = std::exchange(FMapField, QString());
    const TStringResult right = GetInfoDinExpresie(r, false);
    FOraOutput->Add(left.Ora % QStringLiteral(" := ") % right.Ora % u';');
    if (inGetInfoVarGlobale)
        return;
    if (!map.isEmpty()) {
        FMapTarget = map, FMapKey = mapKey, FMapField = mapField;
        FPGOutput->Add(MapAssignment(right.PG));
        FMapTarget.clear();
        FMapField.clear();
        return;
    }
    QString tip, package;
    const QString local = LocalType(left.Ora);
    if (local.isEmpty() && ResolveVariableType(left.Ora, tip, package)) {
        const QString v = ReplaceFirstNoCase(left.Ora, package + u'.', QString());   // the name as written, never quoted
        if (const QString refused = ConstantTargetMark(package, v, left.Ora, left.Ora + QStringLiteral(" := ") + right.Ora); !refused.isEmpty()) {
            FPGOutput->Add(refused);
            return;
        }
        // of a package known only by the function table, its setter knows whether NULL is to be told
        // from the initial value, and starts it
        if (!PackageKnown(package))
            if (const QString setter = GeneratedSetterCall(left.Ora, right.PG); !setter.isEmpty()) {
                FPGOutput->Add(setter);
                return;
            }
        const QString value = SizedValue(tip, AssignedValue(tip, r, right.PG));
        FPGOutput->Add(PackageVariableUse(package, QStringLiteral("perform set_config('") + PackageSetting(package, v) + QStringLiteral("',") +
                                                       PackageVariableValue(u'(' + value + QStringLiteral(")::varchar"), PackageVariableInitial(package, v),
                                                                            PackageKnown(package)) +
                                                       QStringLiteral(",false);")));
        return;
    }
    // a variable of a package the converter knows nothing of: its setter, which starts the package
    if (const QString member = local.isEmpty() && l.AttributeIs("expr_type", "simple_object_name_t") ? OtherPackageMember(l, left.Ora) : QString();
        !member.isEmpty()) {
        const qsizetype dot = left.Ora.indexOf(u'.');
        const QString setter = left.Ora.left(dot).trimmed() + QStringLiteral("_SET") + left.Ora.mid(dot + 1).trimmed();
        FPGOutput->Add(QStringLiteral("PERFORM ") + QuotedName(setter) + u'(' + right.PG + QStringLiteral(");"));
        return;
    }
    // the constants' function gives a text, and the target is declared as one below
    const bool constant = ToUpper(right.PG).startsWith(QLatin1String("(PKG_CATEGCONST_GETVALCONSTANTA("));
    const QString targetType = local.isEmpty() ? TargetType(l) : local;
    const TCollection *element = nullptr;
    if (local.isEmpty() && l.AttributeIs("expr_type", "function_t"))   // an element of a collection
        element = CollectionOf(KidText(Kid(Kid(l, "functionCall_expr", "functionCall"), "functionName"), "full_name"));
    const QString value = constant ? right.PG : GivenValue(targetType, l, r, right.PG);
    FPGOutput->Add(left.PG % QStringLiteral(" := ") % (element ? ElementValue(*element, value) : value) % u';');
    if (constant) {
        const int i = GetIndexOf(QStringLiteral("DECLARE"));
        if (i < 0)
            return;
        const QString number = (left.PG + QStringLiteral(" NUMERIC;")).toUpper();
        for (int k = i + 1; k < FPGOutput->Count() && (*FPGOutput)[k].toUpper() != QLatin1String("BEGIN"); ++k)
            if ((*FPGOutput)[k].toUpper() == number)
                FPGOutput->SetStrings(k, left.PG + QStringLiteral(" character varying;"));
    }
}

// ---- packages, functions, procedures and views ------------------------------------------------------

void TOracleToPostGre::PerformCreatePackage(const IXMLNode &aNode)
{
    FOraOutput->Add(QStringLiteral("CREATE OR REPLACE PACKAGE "));
    FisPackageBody = false;
    IXMLNode p = Kid(aNode, "create_package_body_statement");
    if (!p.IsNull()) {
        FisPackageBody = true;
        FOraOutput->Add(QStringLiteral(" BODY "));
    } else {
        p = Kid(aNode, "create_package_statement");
    }
    if (p.IsNull())
        return;
    const IXMLNode name = Kid(p, "package_name", "full_name");
    const QString n = name.IsNull() ? QString() : name.Text();
    if (!name.IsNull()) {
        FOraOutput->Add(n);
        if (FisPackageBody)
            FOraOutput->Add(QStringLiteral(" IS "));
    }
    // what the package body runs once in a session: a function that its routines call first
    const IXMLNode start = Kid(p, "body_statement_list");
    const QString package = FPackageName.isEmpty() ? UnitNameOf(n) : FPackageName;
    // one whose variables are computed as it starts has an initialisation without statements of its
    // own too, written with its generated functions
    const bool statements = !FirstChild(start).IsNull();
    const QString initialised = statements || FUnit->PackageStarts.contains(package.toUpper()) ? package : QString();
    const QScopedValueRollback<QString> initialisation(FInitialisation, initialised);
    const QScopedValueRollback<QString> walked(FPackageWalked, package);
    const IXMLNode section = Kid(p, "declare_section");
    if (!section.IsNull()) {
        const QScopedValueRollback<bool> inPackage(FInPackage, true);
        ParcurgeStatements(section);
    }
    if (statements)
        WritePackageInitialisation(start, initialised);
    FOraOutput->Add(QStringLiteral("END ") + n + QStringLiteral(" ;"));
}

QString TOracleToPostGre::EmptyTextAsNull(const QString &Parameter, const QString &OraType) const
{
    const QString base = SubtypeBase(OraType).trimmed();
    if (TypeClass(base) == 'S') {
        // a CHAR of blanks is no empty text, which PostgreSQL's comparison of a bpchar would take it for
        const QString pg = ParameterType(base).toLower();
        const bool blankPadded =
            (pg.startsWith(QLatin1String("char")) || pg.startsWith(QLatin1String("bpchar")) || pg.startsWith(QLatin1String("nchar"))) &&
            !pg.contains(QLatin1String("var"));
        return blankPadded ? QString(QStringLiteral("vle_nonempty(") + Parameter + u')') : QStringLiteral("NULLIF(") + Parameter + QStringLiteral(", '')");
    }
    // of a column's type, which only the server knows: the runtime's, which leaves any other type alone
    if (ColumnType(base))
        return QStringLiteral("vle_nonempty(") + Parameter + u')';
    return {};
}

// The parameters of a unit's header in both dialects; the counts as the function table keeps them.
QString TOracleToPostGre::UnitHeaderParameters(const IXMLNode &Spec, bool Procedure, QString &OraText, int &OraCount, int &PGCount, int &OutCount,
                                               bool PGProcedure)
{
    const IXMLNode list = Kid(Spec, "parameter_declaration_list");
    OraCount = 0;
    OutCount = 0;
    OraText.clear();
    if (list.IsNull())
        return {};
    for (IXMLNode p = Kid(list, "parameter_declaration"); !p.IsNull(); p = p.NextSibling())
        if (KidText(p, "mode").toUpper().contains(QLatin1String("OUT")))
            ++OutCount;
    QString pg;
    OraText = QStringLiteral("(");
    const QString routine = routineName(Spec, !Procedure);
    const TRutina *declared = DeclaredRoutine(routine, Spec);
    // a package's header declares what its body may leave out: its defaults, converted now that the
    // variables and routines of the header before and after them are known
    const bool header = Spec.NameIs(Procedure ? "procedure_declare_statement" : "function_declare_statement");
    TRutina *headerRoutine = nullptr;
    if (header && FRoutinePath.isEmpty())
        if (const auto it = FUnit->Routines.find(FPackageName.toUpper() + u'.' + routine.toUpper()); it != FUnit->Routines.end()) {
            const QString signature = routineSignature(Spec);
            for (TRutina &r : it.value())
                if (r.Signature == signature)
                    headerRoutine = &r;
        }
    // PostgreSQL wants a default for every parameter after one that has one; Oracle's callers name
    // the arguments they give after a default they leave out, so NULL is never what they meant
    bool defaulted = false;
    for (IXMLNode p = Kid(list, "parameter_declaration"); !p.IsNull(); p = p.NextSibling()) {
        ++OraCount;
        const QString name = KidText(p, "name", "full_name"), type = KidText(p, "datatype", "value"), mode = KidText(p, "mode");
        const IXMLNode def = Kid(p, "default_value");
        TStringResult d;
        if (!def.IsNull()) {
            // computed as the routine is called, before its body runs: it reads the package's
            // variables once the package is initialised, as a declaration does; a header's, converted
            // before the body tells whether the package has an initialisation, starts it in any case
            const QScopedValueRollback<bool> reading(inGetInfoVarGlobale, false);
            const QScopedValueRollback<bool> declaring(FInDeclarations, true);
            const QScopedValueRollback<QString> initialisation(FInitialisation, header && FInitialisation.isEmpty() ? FPackageName : FInitialisation);
            const QScopedValueRollback<bool> parameter(FInParameterDefault, true);
            d = GetInfoDinExpresie(def, false);
            d.PG = AssignedValue(type, def, d.PG);   // as the parameter takes it, when the call is made
            if (headerRoutine && OraCount <= headerRoutine->Params.size())
                headerRoutine->Params[OraCount - 1].Default = d.PG;
        }
        if (def.IsNull() && declared && OraCount <= declared->Params.size())
            d.PG = declared->Params[OraCount - 1].Default;
        DeclareLocal(name, type);
        if (!mode.contains(QLatin1String("OUT"), Qt::CaseInsensitive) || mode.contains(QLatin1String("IN"), Qt::CaseInsensitive))
            if (const QString read = EmptyTextAsNull(LocalName(name), type); !read.isEmpty())
                FState->TextParameters.append({LocalName(name), read});
        if (OraCount > 1)
            OraText += u',';
        OraText += name % u' ' % mode % u' ' % type;
        if (!d.Ora.isEmpty())
            OraText += QStringLiteral(" default ") % d.Ora;
        if (Procedure) {
            if (OraCount > 1)
                pg += u',';
            const bool inOut = PGProcedure ? mode.contains(QLatin1String("OUT"), Qt::CaseInsensitive) : OutCount > 0;
            pg += LocalName(name) % u' ' % (inOut ? QStringLiteral("INOUT") : mode) % u' ' % ParameterType(type);
        } else if (PGProcedure && !mode.contains(QLatin1String("OUT"), Qt::CaseInsensitive)) {
            pg += u',' % LocalName(name) % QStringLiteral(" IN ") % ParameterType(type);   // a function's, of its procedure
        } else {
            pg += u',' % LocalName(name) % QStringLiteral(" INOUT ") % ParameterType(type);
        }
        if (!d.PG.isEmpty())
            pg += QStringLiteral(" default ") % d.PG;
        else if (defaulted)
            pg += QStringLiteral(" default NULL");
        defaulted = defaulted || !def.IsNull() || !d.PG.isEmpty();
    }
    OraText += u')';
    PGCount = OraCount;
    return pg;
}

void TOracleToPostGre::PerformCreateFunction(const IXMLNode &aNode)
{
    if (!FCurrentFunctionName.isEmpty()) {
        WriteLocalRoutine(aNode, true);
        return;
    }
    FCursoareLoop->Clear();
    FIntoVarGlobale->Clear();
    StartRoutineState();
    IXMLNode u = Kid(aNode, "create_function_statement");
    if (u.IsNull())
        u = aNode;
    IXMLNode s = Kid(u, "function_specification_statement");
    const bool forward = s.IsNull();
    if (forward)
        s = Kid(u, "function_declare_statement");
    FLastAlias = 0;
    int bodyLine = -1, declareLine = -1;
    bool pgProcedure = false;
    // a routine with an autonomous transaction: its work is a procedure, which the function runs in
    // a session of its own
    std::optional<TRutina> autonomous;
    QString full, caller;
    int workerStart = -1;
    if (!s.IsNull()) {
        const QString name = routineName(s, true);
        FCurrentFunctionName = name;
        const QString r = KidText(s, "return_datatype", "value");
        FState->ReturnType = r;
        QString oraParams;
        int oraCount = 0, pgCount = 0, outCount = 0;
        // one that ends its transactions is a procedure, whose caller reads its result after CALL
        const TRutina *declared = forward ? nullptr : DeclaredRoutine(name, s);
        pgProcedure = declared && declared->Procedure();
        QString pgParams = QStringLiteral("(VLE_Result INOUT ") + ParameterType(r);
        pgParams += UnitHeaderParameters(s, false, oraParams, oraCount, pgCount, outCount, pgProcedure);
        if (oraCount == 0 && !pgProcedure) {
            // its default lets a unit that does not know the routine call it as pkg_f(NULL), as a getter
            pgParams += QStringLiteral(", FakeParam INOUT numeric DEFAULT NULL)");
            pgCount = 2;
        } else {
            pgParams += u')';
            pgCount = oraCount + 1;
        }
        const QString header = QStringLiteral("FUNCTION ") + name + u' ' + oraParams + QStringLiteral(" RETURN ") + r + (forward ? QStringLiteral(";") : QStringLiteral(" IS"));
        if (!forward && TooManyParameters(header, pgCount))
            return;
        if (forward) {
            // a forward declaration says nothing a PostgreSQL function needs
            FOraOutput->Add(QString());
            FOraOutput->Add(QString());
            FOraOutput->Add(header);
            FCurrentFunctionName.clear();
            return;
        }
        FUnitStart = workerStart = FPGOutput->Count();
        Write(QString(), QString());
        Write(QString(), QString());
        FOraOutput->Add(header);
        full = UnitName(name);
        caller = QStringLiteral("CREATE OR REPLACE ") + (pgProcedure ? QStringLiteral("PROCEDURE ") : QStringLiteral("FUNCTION ")) + QuotedName(full) +
                 u'\r' + pgParams + QStringLiteral(" AS");
        if (const TRutina *r = FRoutinePath.isEmpty() ? DeclaredRoutine(name, s) : nullptr; r && r->Autonomous)
            autonomous = *r;
        FPGOutput->Add(autonomous ? QStringLiteral("CREATE OR REPLACE PROCEDURE ") + full + QStringLiteral("_vle_atx") + pgParams + QStringLiteral(" AS")
                                  : caller);
        FState->Label = autonomous ? full + QStringLiteral("_vle_atx") : QuotedName(full);
        if (!FPackageName.isEmpty())
            ListaFunctii->Add(full);
        if (FRoutinePath.isEmpty())   // a local routine is called from its own routines only
            RecordUnit(name, oraCount, pgCount, QStringLiteral("FUNCTION"));
        if (inGetInfoVarGlobale) {
            // a package read for its variables: of its routines only their rows count, their text
            // goes with the reading
            FCurrentFunctionName.clear();
            return;
        }
        FRoutinePath.append(name);
        FRoutineSignatures.append(routineSignature(s));
        WriteUnitBody(s, bodyLine, declareLine);
        FRoutinePath.removeLast();
        FRoutineSignatures.removeLast();
    }
    FCurrentFunctionName.clear();
    EndUnit(bodyLine, declareLine, autonomous.has_value() || pgProcedure);
    if (autonomous)
        WriteAutonomousCaller(full, {caller}, *autonomous, workerStart);
}

void TOracleToPostGre::PerformCreateProcedure(const IXMLNode &aNode)
{
    if (!FCurrentFunctionName.isEmpty()) {
        WriteLocalRoutine(aNode, false);
        return;
    }
    IXMLNode s = Kid(aNode, "procedure_specification_statement");
    bool forward = false, created = false;
    if (s.IsNull()) {
        s = Kid(aNode, "procedure_declare_statement");
        forward = !s.IsNull();
    }
    if (s.IsNull()) {
        const IXMLNode c = Kid(aNode, "create_procedure_statement");
        if (!c.IsNull()) {
            s = Kid(c, "procedure_specification_statement");
            created = true;
        }
    }
    FCursoareLoop->Clear();
    FIntoVarGlobale->Clear();
    StartRoutineState();
    FLastAlias = 0;
    int bodyLine = -1, declareLine = -1;
    bool pgProcedure = false;
    std::optional<TRutina> autonomous;   // as for a function
    QString full;
    QStringList caller;
    int workerStart = -1;
    if (!s.IsNull()) {
        const QString name = routineName(s, false);
        FCurrentFunctionName = name;
        QString oraParams;
        int oraCount = 0, pgCount = 0, outCount = 0;
        const TRutina *routine = DeclaredRoutine(name, s);
        pgProcedure = routine && routine->Procedure();
        if (routine && routine->Autonomous && FRoutinePath.isEmpty())
            autonomous = *routine;
        QString pgParams = UnitHeaderParameters(s, true, oraParams, oraCount, pgCount, outCount, pgProcedure);
        if (oraCount > 0) {
            if (outCount == 1 && oraCount == 1 && !pgProcedure) {
                pgParams += QStringLiteral(", FakeParam INOUT numeric");
                pgCount = 2;
            }
            pgParams = u'(' + pgParams + u')';
        } else {
            pgParams = QStringLiteral("()");
        }
        const QString header = (created ? QStringLiteral("CREATE OR REPLACE ") : QString()) + QStringLiteral("PROCEDURE ") + name + u' ' +
                               oraParams + (forward ? QStringLiteral(";") : QStringLiteral(" IS"));
        if (!forward && TooManyParameters(header, pgCount))
            return;
        if (forward) {
            FOraOutput->Add(QString());
            FOraOutput->Add(QString());
            FOraOutput->Add(header);
            FCurrentFunctionName.clear();
            return;
        }
        FUnitStart = workerStart = FPGOutput->Count();
        Write(QString(), QString());
        Write(QString(), QString());
        FOraOutput->Add(header);
        full = UnitName(name);
        caller = QStringList{QStringLiteral("CREATE OR REPLACE FUNCTION ") + QuotedName(full),
                             pgParams + (outCount == 0 ? QStringLiteral(" RETURNS void AS") : QStringLiteral(" AS"))};
        FState->Label = autonomous ? full + QStringLiteral("_vle_atx") : QuotedName(full);
        if (pgProcedure || autonomous) {
            // it ends its transactions: a procedure, which PostgreSQL lets do so when CALL runs it
            FPGOutput->Add(QStringLiteral("CREATE OR REPLACE PROCEDURE ") + FState->Label);
            FPGOutput->Add(pgParams + QStringLiteral(" AS"));
        } else {
            for (const QString &line : std::as_const(caller))
                FPGOutput->Add(line);
        }
        if (!FPackageName.isEmpty())
            ListaFunctii->Add(full);
        if (FRoutinePath.isEmpty())
            RecordUnit(name, oraCount, pgCount, QStringLiteral("PROCEDURE"));
        if (inGetInfoVarGlobale) {
            // a package read for its variables: of its routines only their rows count, their text
            // goes with the reading
            FCurrentFunctionName.clear();
            return;
        }
        FRoutinePath.append(name);
        FRoutineSignatures.append(routineSignature(s));
        WriteUnitBody(s, bodyLine, declareLine);
        FRoutinePath.removeLast();
        FRoutineSignatures.removeLast();
    }
    FCurrentFunctionName.clear();
    EndUnit(bodyLine, declareLine, pgProcedure || autonomous);
    if (autonomous)
        WriteAutonomousCaller(full, caller, *autonomous, workerStart);
}

// A routine whose PostgreSQL header would have more parameters than PostgreSQL takes (100: a function
// has its result's besides Oracle's) is marked in its place and not written: the server would refuse
// it whole. True when it is.
bool TOracleToPostGre::TooManyParameters(const QString &OraHeader, int PGCount)
{
    if (PGCount <= MaxCallArguments)
        return false;
    if (!inGetInfoVarGlobale) {
        Write(QString(), QString());
        FOraOutput->Add(OraHeader);
        NotConvertedUnit(QStringLiteral("routine of more than %1 parameters").arg(MaxCallArguments), OraHeader);
    }
    FCurrentFunctionName.clear();
    return true;
}

// "$BODY$", the declarations and the body of a function or procedure; where the first two lines are.
void TOracleToPostGre::WriteUnitBody(const IXMLNode &Spec, int &BodyLine, int &DeclareLine)
{
    BodyLine = FPGOutput->Add(QStringLiteral("$BODY$"));
    // Oracle reads a name in SQL that is both a column and a variable as the column
    FPGOutput->Add(QStringLiteral("#variable_conflict use_column"));
    // the routines declared in this one have cursors of their own
    const QScopedValueRollback<QStringList> ownCursors(FUnit->DeclaredCursors, {});
    const IXMLNode declarations = Kid(Spec, "declaration_section");
    if (!declarations.IsNull()) {
        DeclareLine = FPGOutput->Add(QStringLiteral("DECLARE"));
        const QScopedValueRollback<bool> inDeclarations(FInDeclarations, true);
        ParcurgeStatements(declarations);
    }
    const IXMLNode body = Kid(Spec, "body_statement_list");
    if (!body.IsNull()) {
        FOraOutput->Add(QStringLiteral("BEGIN"));
        FPGOutput->Add(QStringLiteral("begin"));
        if (FRoutinePath.size() == 1 && !FInitialisation.isEmpty())
            FPGOutput->Add(InitialisationCheck());
        // '' given by a PostgreSQL caller to a text parameter is NULL, as Oracle's caller could only
        // have given it (its declarations read it so too, see GetInfoColoanaSimpla)
        for (const auto &[parameter, read] : std::as_const(FState->TextParameters))
            FPGOutput->Add(parameter + QStringLiteral(" := ") + read + u';');
        WriteOwnCursors();
        const QScopedValueRollback<bool> inDeclarations(FInDeclarations, false);
        const QScopedValueRollback<int> isProtected(FProtected, 0);
        const QScopedValueRollback<QList<int>> tries(FTries, {});   // a routine's statements are its own
        ParcurgeStatements(body);
        FOraOutput->Add(QStringLiteral("END;"));
        FOraOutput->Add(QString());
        FOraOutput->Add(QString());
    }
}

// The PostgreSQL name of a routine written now: its package's, and those of the routines around it.
QString TOracleToPostGre::UnitName(const QString &Name) const
{
    const QString enclosing = FRoutinePath.isEmpty() ? QString() : FRoutinePath.join(u'_') + u'_';
    return FPackageName.isEmpty() ? QString(enclosing + Name) : FPackageName + u'_' + enclosing + Name;
}

// A routine converted during a harvest is recorded with its counts, unless the table knows it.
void TOracleToPostGre::RecordUnit(const QString &Name, int OraCount, int PGCount, const QString &Kind)
{
    if (!inGetInfoFunctiiVLE || FFunctii->FindKey({SkemaOraMartor.toUpper(), FPackageName.toUpper(), Name.toUpper()}))
        return;
    FFunctii->Append();
    FFunctii->FieldByName(QStringLiteral("NumeSkema"))->SetAsString(SkemaOraMartor.toUpper());
    FFunctii->FieldByName(QStringLiteral("NumePacket"))->SetAsString(FPackageName.toUpper());
    FFunctii->FieldByName(QStringLiteral("NumeFunctie"))->SetAsString(Name.toUpper());
    FFunctii->FieldByName(QStringLiteral("NumeOriginal"))->SetAsString(Name);
    FFunctii->FieldByName(QStringLiteral("OraParams"))->SetAsInteger(OraCount);
    FFunctii->FieldByName(QStringLiteral("PGParams"))->SetAsInteger(PGCount);
    FFunctii->FieldByName(QStringLiteral("TipObiect"))->SetAsString(Kind);
    FFunctii->FieldByName(QStringLiteral("ExistaInOracle"))->SetAsInteger(1);
    FFunctii->Post();
    FUnit->Functions.Added(FFunctii.get(), Name.toUpper());
}

// The declarations the walk found the routine (or script block) in hand needs: the package's cursors
// it uses, its loop records and the locals of the package variables it reads INTO; BodyLine is the
// line that opens its body, two lines before where a DECLARE goes when it has none.
void TOracleToPostGre::DeclareWhatTheWalkFound(int BodyLine, int DeclareLine)
{
    auto ensureDeclare = [&] {
        if (DeclareLine < 0 && BodyLine >= 0) {
            DeclareLine = BodyLine + 2;   // after "$BODY$" and the resolution directive
            FPGOutput->Insert(DeclareLine, QStringLiteral("DECLARE"));
        }
    };
    if (BodyLine >= 0) {
        // the package's cursors this function opens or loops over
        QStringList cursors;
        for (const QString &c : std::as_const(FUnit->UsedCursors))
            if (const QString text = FUnit->PackageCursors.value(c); !text.isEmpty())
                cursors << text;
        if (!cursors.isEmpty()) {
            cursors.sort();
            ensureDeclare();
            for (qsizetype k = 0; k < cursors.size(); ++k)
                FPGOutput->Insert(DeclareLine + 1 + int(k), cursors[k]);
        }
    }
    if (FCursoareLoop->Count() > 0) {
        ensureDeclare();
        if (DeclareLine >= 0)
            for (int k = 0; k < FCursoareLoop->Count(); ++k)
                FPGOutput->Insert(DeclareLine + 1 + k, LocalName((*FCursoareLoop)[k]) + QStringLiteral(" RECORD;"));
        FCursoareLoop->Clear();
    }
    if (FIntoVarGlobale->Count() > 0) {
        ensureDeclare();
        if (DeclareLine >= 0)
            for (int k = 0; k < FIntoVarGlobale->Count(); ++k) {
                const QStringList parts = (*FIntoVarGlobale)[k].split(u'|');
                FPGOutput->Insert(DeclareLine + 1 + k, parts[0] + u' ' + ParameterType(parts.value(1)) + u';');
            }
        FIntoVarGlobale->Clear();
    }
    if (const QStringList own = CollectionDeclarations() + TrackedDeclarations(); !own.isEmpty() && BodyLine >= 0) {
        ensureDeclare();
        for (qsizetype k = 0; k < own.size(); ++k)
            FPGOutput->Insert(DeclareLine + 1 + int(k), own[k]);
    }
}

// What the routine or script block in hand declared in routines of their own goes before it.
void TOracleToPostGre::EndBody()
{
    if (FUnitStart >= 0) {
        const QStringList before = FTypeCreations + FLocalRoutines;
        for (qsizetype k = 0; k < before.size(); ++k)
            FPGOutput->Insert(FUnitStart + int(k), before[k]);
    }
    FLocalRoutines.clear();
    FTypeCreations.clear();
    FUnit->Locals.Clear();
    FUnit->UsedCursors.clear();
}

// The end of a function: the declarations the walk found it needs, then the closing lines.
void TOracleToPostGre::EndUnit(int BodyLine, int DeclareLine, bool PGProcedure)
{
    WriteTrackedAttributes();
    DeclareWhatTheWalkFound(BodyLine, DeclareLine);
    // the routine's block named as the routine, whose variables its statements name after it: after
    // "$BODY$" and the resolution directive
    if (FState->Labelled && BodyLine >= 0)
        FPGOutput->Insert(BodyLine + 2, QStringLiteral("<<") + FState->Label + QStringLiteral(">>"));
    FPGOutput->Add(QStringLiteral("end;"));
    FPGOutput->Add(QStringLiteral("$BODY$"));
    if (PGProcedure) {   // a procedure has no volatility and no cost
        FPGOutput->Add(QStringLiteral("LANGUAGE plpgsql;"));
    } else {
        FPGOutput->Add(QStringLiteral("LANGUAGE plpgsql VOLATILE"));
        FPGOutput->Add(QStringLiteral("COST 100;"));
    }
    FPGOutput->Add(QString());
    FPGOutput->Add(QString());
    EndBody();
}

// A PL/SQL statement of a script (a block, a MERGE, a call ...) has no place in plain SQL: it runs as
// an anonymous block of its own, which declares what the statement's loops and INTOs need.
void TOracleToPostGre::PerformInScriptBlock(const IXMLNode &aNode, void (TOracleToPostGre::*Perform)(const IXMLNode &))
{
    FCursoareLoop->Clear();
    FIntoVarGlobale->Clear();
    FUnit->UsedCursors.clear();
    FLastAlias = 0;
    FUnitStart = FPGOutput->Count();
    StartRoutineState();
    const int bodyLine = FPGOutput->Add(QStringLiteral("DO $$"));
    FPGOutput->Add(QStringLiteral("#variable_conflict use_column"));
    FPGOutput->Add(QStringLiteral("BEGIN"));
    {
        const QScopedValueRollback<bool> inBlock(FInScriptBlock, true);
        (this->*Perform)(aNode);
        WriteElementTargets(false);
        WriteIntoGlobals();
    }
    FPGOutput->Add(QStringLiteral("END $$;"));
    WriteTrackedAttributes();
    DeclareWhatTheWalkFound(bodyLine, -1);
    EndBody();
}

// PL/pgSQL knows no routine inside a routine: a local one is created on its own, before the routine
// that declares it and under the name its calls are resolved to. One that uses the variables of the
// routines around it cannot be taken out of them, nor can a second local routine of the same name:
// they are marked instead.
void TOracleToPostGre::WriteLocalRoutine(const IXMLNode &aNode, bool Function)
{
    IXMLNode u = Kid(aNode, Function ? "create_function_statement" : "create_procedure_statement");
    if (u.IsNull())
        u = aNode;
    const IXMLNode spec = Kid(u, Function ? "function_specification_statement" : "procedure_specification_statement");
    const QString name = routineName(spec, Function);

    // the state of the routine around it, which the local one starts afresh
    const QString outerName = std::exchange(FCurrentFunctionName, QString());
    const int outerStart = FUnitStart, outerAlias = FLastAlias, outerDepth = std::exchange(FBlockDepth, 0);
    std::unique_ptr<TStringList> outerPG = std::exchange(FPGOutput, std::make_unique<TStringList>());
    std::unique_ptr<TStringList> outerLoops = std::exchange(FCursoareLoop, std::make_unique<TStringList>());
    std::unique_ptr<TStringList> outerInto = std::exchange(FIntoVarGlobale, std::make_unique<TStringList>());
    const TLocals outerLocals = std::exchange(FUnit->Locals, {});
    const QSet<QString> outerUsed = std::exchange(FUnit->UsedCursors, {});
    const QStringList outerPending = std::exchange(FPendingGlobals, {}), outerRoutines = std::exchange(FLocalRoutines, {});
    const QStringList outerTypes = std::exchange(FTypeCreations, {});
    std::unique_ptr<TRoutineState> outerState = std::exchange(FState, std::make_unique<TRoutineState>());
    QHash<QString, QString> enclosing = FEnclosing;
    enclosing.insert(outerLocals.Map());
    const QHash<QString, QString> outerEnclosing = std::exchange(FEnclosing, enclosing);
    const QStringList outerReads = std::exchange(FReadsEnclosing, {});
    // the constants around it whose values it can have its own copy of
    const auto outerConstants = FUnit->EnclosingConstants, outerLocalConstants = std::exchange(FUnit->LocalConstants, {});
    FUnit->EnclosingConstants.insert(outerLocalConstants);

    Function ? PerformCreateFunction(aNode) : PerformCreateProcedure(aNode);

    FUnit->EnclosingConstants = outerConstants;
    FUnit->LocalConstants = outerLocalConstants;

    QStringList written;
    for (int k = 0; k < FPGOutput->Count(); ++k)
        written << (*FPGOutput)[k];
    QStringList reads = FReadsEnclosing;
    FCurrentFunctionName = outerName;
    FUnitStart = outerStart;
    FLastAlias = outerAlias;
    FBlockDepth = outerDepth;
    FPGOutput = std::move(outerPG);
    FCursoareLoop = std::move(outerLoops);
    FIntoVarGlobale = std::move(outerInto);
    FUnit->Locals = outerLocals;
    FUnit->UsedCursors = outerUsed;
    FPendingGlobals = outerPending;
    FLocalRoutines = outerRoutines;
    FTypeCreations = outerTypes;
    FState = std::move(outerState);
    FEnclosing = outerEnclosing;
    FReadsEnclosing = outerReads;

    if (name.isEmpty())
        return;   // a forward declaration: nothing to create
    const QString full = UnitName(name).toUpper();
    if (!reads.isEmpty()) {
        reads.removeDuplicates();
        NotConvertedStatement(QStringLiteral("local routine using the variables around it"), name + QStringLiteral(": ") + reads.join(QStringLiteral(", ")));
    } else if (FUnit->LocalRoutines.contains(full)) {
        NotConvertedStatement(QStringLiteral("second local routine of the name"), name);
    } else {
        FUnit->LocalRoutines.insert(full);
        FLocalRoutines += written;
    }
}

void TOracleToPostGre::PerformCreateView(const IXMLNode &aNode)
{
    const IXMLNode v = Kid(aNode, "create_view_statement");
    if (v.IsNull())
        return;
    QString n = UnitNameOf(KidText(v, "view_name", "full_name"));
    FUnit->Views.insert(ToUpper(n));
    QStringList columns;
    for (IXMLNode c = Kid(v, "column_list", "objectName"); !c.IsNull(); c = c.NextSibling())
        columns << QuotedName(KidText(c, "full_name"));
    const QScopedValueRollback<QString> unit(FMarkUnit, QStringLiteral("view ") + n);
    if (!columns.isEmpty())
        n += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + u')';
    const QString line = QStringLiteral("CREATE OR REPLACE VIEW ") + n + QStringLiteral(" AS ");
    Write(line, line);
    const IXMLNode s = Kid(v, "select_statement");
    if (!s.IsNull()) {
        const TStringResult q = AnalizaSelect(s);
        Write(q.Ora + u';', q.PG + u';');
    }
}

// ---- data changes ----------------------------------------------------------------------------------

namespace {

QString linesOf(const QStringList &Lines, bool KeepLastBreak)
{
    QString s;
    for (const QString &l : Lines)
        s += l % CRLF;
    return KeepLastBreak ? s : RemoveTrailingChar(RemoveTrailingChar(s, u'\n'), u'\r');
}

}  // namespace

// RETURNING ... INTO of a data change, which both dialects write alike.
void TOracleToPostGre::ReturningLine(const IXMLNode &aNode, QStringList &Ora, QStringList &PG)
{
    const IXMLNode back = Kid(aNode, "expression_list");
    if (back.IsNull())
        return;
    const TStringResult values = ExpressionItems(back, QString(), QString());
    if (FInDynamicSql) {
        // the targets of a dynamic statement's RETURNING INTO are placeholders of the OUT binds, which
        // EXECUTE's INTO fills
        FDynamicReturning = 0;
        for (IXMLNode e = FirstChild(Kid(aNode, "into_clause", "expression_list")); !e.IsNull(); e = e.NextSibling()) {
            const bool placeholder = !e.Attribute("position").isEmpty();
            if (placeholder)
                e.MarkReadWhole();   // its name says nothing: the bind is taken by its place
            FDynamicReturning = FDynamicReturning >= 0 && placeholder ? FDynamicReturning + 1 : -1;
        }
        Ora << QStringLiteral("RETURNING ") + values.Ora;
        PG << QStringLiteral("RETURNING ") + values.PG;
        return;
    }
    const IXMLNode into = Kid(aNode, "into_clause");
    if (into.AttributeIs("bulk", "TRUE")) {
        ReturningGathered(back, into, Ora, PG);
        return;
    }
    TStringResult targets;
    for (IXMLNode e = FirstChild(Kid(into, "expression_list")); !e.IsNull(); e = e.NextSibling()) {
        if (!targets.Ora.isEmpty())
            targets += QStringLiteral(", ");
        targets += IntoTarget(e);
    }
    Ora << QStringLiteral("RETURNING ") + values.Ora + QStringLiteral(" INTO ") + targets.Ora;
    PG << QStringLiteral("RETURNING ") + values.PG + QStringLiteral(" INTO ") + targets.PG;
}

// RETURNING ... BULK COLLECT INTO collections: the statement's rows gathered by a query on it, which
// counts them for SQL%ROWCOUNT; each pass of a FORALL's loop adds its rows to those of the passes
// before (which PerformForAllStmt empties first).
void TOracleToPostGre::ReturningGathered(const IXMLNode &Values, const IXMLNode &Into, QStringList &Ora, QStringList &PG)
{
    QStringList ora, values, columns;
    for (IXMLNode e = FirstChild(Values); !e.IsNull(); e = e.NextSibling()) {
        const TStringResult v = GetInfoDinExpresie(e, false);
        ora << v.Ora;
        columns << QStringLiteral("vle_r%1").arg(columns.size() + 1);
        values << v.PG + QStringLiteral(" AS ") + columns.last();
    }
    TStringResult targets;
    QStringList gathered;
    const bool adding = FState->Summing > 0 && !FForall;
    const qsizetype count = CountChildNodesNamed(Kid(Into, "expression_list"), QStringLiteral("expression"));
    QString refusal;
    qsizetype k = 0;
    for (IXMLNode e = FirstChild(Kid(Into, "expression_list")); !e.IsNull(); e = e.NextSibling(), ++k) {
        const TStringResult t = IntoTarget(e);
        targets += targets.Ora.isEmpty() ? t : TStringResult{QStringLiteral(", ") + t.Ora, QStringLiteral(", ") + t.PG};
        const TCollection *c = CollectionOf(nameOf(e));
        if (!c || c->Kind == QLatin1String("INDEX BY TEXT")) {
            refusal = QStringLiteral("RETURNING BULK COLLECT into other than a collection indexed by integers");
            continue;
        }
        // one collection of records takes the values of a row whole; else each value goes to its own
        const bool rows = count == 1 && columns.size() > 1 && ElementsAreRows(*c);
        if (!rows && count != columns.size()) {
            refusal = QStringLiteral("RETURNING BULK COLLECT into other than a collection for each value");
            continue;
        }
        const QString row = rows ? QStringLiteral("ROW(%1)::%2").arg(columns.join(QStringLiteral(", ")), c->PGElement) : columns[k];
        gathered << (adding ? t.PG + QStringLiteral(" || ") : QString()) + GatheredArray(row, c);
    }
    const QString text = QStringLiteral("RETURNING ") + ora.join(QStringLiteral(", ")) + QStringLiteral(" BULK COLLECT INTO ") + targets.Ora;
    Ora << text;
    if (!refusal.isEmpty()) {
        PG = QStringList{NotConverted(refusal, text, 'Q')};
        return;
    }
    if (!FState->StandIns.contains(QLatin1String("vle_bulk_rows integer;")))
        FState->StandIns << QStringLiteral("vle_bulk_rows integer;");
    PG.prepend(QStringLiteral("WITH vle_returned AS ("));
    PG << QStringLiteral("RETURNING ") + values.join(QStringLiteral(", ")) + u')'
       << QStringLiteral("SELECT ") + gathered.join(QStringLiteral(", ")) + QStringLiteral(", count(*) INTO ") + targets.PG +
              QStringLiteral(", vle_bulk_rows FROM vle_returned");
    FGathered = true;
}

// A text or a number given to a column is read as the column's type, which only the server knows:
// the runtime's vle_as, chosen by the type of the column's NULL, reads it as Oracle converts it (a
// number's text to a number, a date's in the session's format, a number into a text column as TO_CHAR
// writes it) and is the value itself for a column of its own type. A text literal PostgreSQL reads so
// itself, and an integer's literal it writes as Oracle does.
bool TOracleToPostGre::ConvertedForAColumn(const QString &Table, const QString &Column, const IXMLNode &Value)
{
    if (Table.isEmpty() || Column.isEmpty())
        return false;
    const bool literal = Value.AttributeIs("expr_type", "simple_constant_t");
    switch (ExpressionType(Value)) {
    case 'N':
        return !literal || !IsInteger(KidText(Kid(Value, "constant_expr"), "literal", "value"));
    case 'S':
        return !literal;
    default:
        return false;
    }
}

static QString columnValue(const QString &Table, const QString &Column, const QString &PG)
{
    return QStringLiteral("vle_as(%1, (NULL::%2).%3)").arg(PG, QuotedName(Table), QuotedName(Column));
}

TStringResult TOracleToPostGre::GetInsertExpression(const IXMLNode &aNode)
{
    const TNested sql(FSqlDepth);   // what converts in it converts as Oracle's SQL does
    QString alias;
    TStringResult table;
    const IXMLNode named = Kid(aNode, "target_table", "named_table_reference");
    if (!named.IsNull())
        table = GetTableNameAndAlias(named, alias);
    if (alias.toUpper() == QLatin1String("FIELDS"))
        table.PG = ReplaceFirstNoCase(table.PG, QStringLiteral("FIELDS"), QString());
    else if (!alias.isEmpty() && !alias.toUpper().startsWith(QLatin1String("AS ")))
        table.PG = QuotedName(KidText(named, "table_name", "full_name")) + QStringLiteral(" AS ") + alias;   // PostgreSQL's INSERT wants AS
    TStringResult columns;
    QStringList columnNames;
    for (IXMLNode o = Kid(aNode, "column_list", "objectName"); !o.IsNull(); o = o.NextSibling()) {
        const QString c = KidText(o, "full_name");
        if (c.isEmpty())
            continue;
        if (!columnNames.isEmpty())
            columns += QStringLiteral(", ");
        columnNames << c;
        columns += TStringResult{c, QuotedName(c)};
    }
    QStringList ora{QStringLiteral("INSERT INTO ") + table.Ora}, pg{QStringLiteral("INSERT INTO ") + table.PG};
    if (!columns.Ora.isEmpty()) {
        ora << QStringLiteral("(") << columns.Ora << QStringLiteral(")");
        pg << QStringLiteral("(") << columns.PG << QStringLiteral(")");
    }
    const IXMLNode values = Kid(aNode, "insert_values");
    if (const IXMLNode record = Kid(values, "record_value"); !record.IsNull()) {
        const TStringResult v = RecordInsertValues(record, KidText(named, "table_name", "full_name"));
        ora << v.Ora;
        pg << v.PG;
    } else if (!values.IsNull()) {
        TStringResult v;
        bool firstValue = true;
        const QString tableName = KidText(named, "table_name", "full_name");
        qsizetype k = -1;   // the value's column
        for (IXMLNode e = FirstChild(Kid(values, "row_values")); !e.IsNull(); e = e.NextSibling()) {
            TStringResult one = GetInfoDinExpresie(e, false);
            if (++k < columnNames.size() && ConvertedForAColumn(tableName, columnNames[k], e))
                one.PG = columnValue(tableName, columnNames[k], one.PG);
            const IXMLNode a = Kid(e, "alias_clause");
            if (!a.IsNull())
                one += GetAliasClause(a);
            if (one.Ora.isEmpty() && one.PG.isEmpty())
                continue;
            if (!firstValue)
                v += QStringLiteral(", ");
            firstValue = false;
            v += one;
        }
        ora << QStringLiteral("VALUES") << QStringLiteral("(") << v.Ora << QStringLiteral(")");
        if (FForall)
            pg << QStringLiteral("SELECT") << v.PG << ForallRows();
        else
            pg << QStringLiteral("VALUES") << QStringLiteral("(") << v.PG << QStringLiteral(")");
    } else {
        const TStringResult q = GetQueryExpression(Kid(aNode, "insert_query"));
        ora << q.Ora;
        pg << q.PG;
    }
    ReturningLine(aNode, ora, pg);
    if (const QString check = FForall ? ForallCheck() : QString(); !check.isEmpty())
        pg.prepend(check);
    return {linesOf(ora, false), linesOf(pg, false)};
}

TStringResult TOracleToPostGre::GetUpdateExpression(const IXMLNode &aNode)
{
    const TNested sql(FSqlDepth);   // what converts in it converts as Oracle's SQL does
    if (const IXMLNode row = Kid(aNode, "set_row"); !row.IsNull()) {
        const TStringResult r = RecordUpdate(aNode, row);
        return {r.Ora + CRLF, r.PG.isEmpty() ? QString() : r.PG + CRLF};
    }
    TStringResult table;
    const IXMLNode target = Kid(aNode, "target_table");
    const IXMLNode named = Kid(target, "named_table_reference");
    if (!named.IsNull()) {
        QString alias;
        table = GetTableNameAndAlias(named, alias);
    } else if (const IXMLNode q = Kid(target, "query_table_reference"); !q.IsNull()) {
        table = AnalizaSelect(q);
    }
    const int n = CountChildNodesNamed(aNode, QStringLiteral("set_clause"));
    TStringResult items;
    int written = 0;
    const QString tableName = named.IsNull() ? QString() : KidText(named, "table_name", "full_name");
    for (IXMLNode c = FirstChild(aNode); !c.IsNull(); c = c.NextSibling()) {
        if (!c.NameIs("set_clause"))
            continue;
        const IXMLNode set = Kid(c, "assignment_expr");
        const IXMLNode column = Kid(set, "first_expr"), value = Kid(set, "second_expr");
        if (c.AttributeIs("expr_type", "assignment_t") && ConvertedForAColumn(tableName, nameOf(column), value)) {
            // col = a text: the column's type reads it
            inAnalizaElementLeft = true;
            TStringResult left;
            {
                struct TReset {
                    bool &Flag;
                    ~TReset() { Flag = false; }
                } reset{inAnalizaElementLeft};
                left = GetInfoDinExpresie(column, true);
            }
            const TStringResult right = GetInfoDinExpresie(value, false);
            items.Ora += left.Ora + QStringLiteral(" = ") + right.Ora;
            items.PG += left.PG + QStringLiteral(" = ") + columnValue(tableName, left.PG.trimmed(), right.PG);
        } else {
            items += GetInfoDinExpresie(c, true);
        }
        if (++written < n)
            items += QStringLiteral(",\r\n");
    }
    const IXMLNode c = Kid(aNode, "where_clause", "condition");
    const TStringResult cond = c.IsNull() ? TStringResult() : GetExpresie(c);
    QStringList ora{QStringLiteral("UPDATE ") + table.Ora, QStringLiteral("SET"), items.Ora};
    QStringList pg{QStringLiteral("UPDATE ") + table.PG, QStringLiteral("SET"), items.PG};
    if (!cond.Ora.isEmpty()) {
        ora << QStringLiteral("WHERE") << cond.Ora;
        pg << QStringLiteral("WHERE") << cond.PG;
    }
    ReturningLine(aNode, ora, pg);
    return {linesOf(ora, true), linesOf(pg, true)};
}

TStringResult TOracleToPostGre::GetDeleteExpression(const IXMLNode &aNode)
{
    const TNested sql(FSqlDepth);   // what converts in it converts as Oracle's SQL does
    TStringResult table;
    const IXMLNode named = Kid(aNode, "target_table", "named_table_reference");
    if (!named.IsNull()) {
        QString alias;
        table = GetTableNameAndAlias(named, alias);
    }
    const IXMLNode c = Kid(aNode, "where_clause", "condition");
    const TStringResult cond = c.IsNull() ? TStringResult() : GetExpresie(c);
    QStringList ora{QStringLiteral("DELETE FROM ") + table.Ora}, pg{QStringLiteral("DELETE FROM ") + table.PG};
    if (!cond.Ora.isEmpty()) {
        ora << QStringLiteral("WHERE") << cond.Ora;
        pg << QStringLiteral("WHERE") << cond.PG;
    }
    ReturningLine(aNode, ora, pg);
    return {linesOf(ora, false), linesOf(pg, false)};
}

// ---- MERGE -----------------------------------------------------------------------------------------

// MERGE is PostgreSQL's own, its WHEN clauses holding Oracle's conditions. Oracle's DELETE WHERE
// looks at a row its UPDATE has just changed, and PostgreSQL cannot update and delete one row in one
// action: the row the UPDATE would change whose new values meet the condition is deleted instead, by
// a clause tried before the UPDATE's, its condition reading the new values in place of the columns.
// A row updated or deleted twice fails with PostgreSQL's cardinality error, which SQLCODE reads as
// Oracle's ORA-30926; SQL%ROWCOUNT counts each row once, updated, deleted or inserted, as Oracle's
// rows merged.

TStringResult TOracleToPostGre::MergeInsertText(const IXMLNode &Action, const TMergeTarget &Target)
{
    TStringResult columns, values;
    QStringList names;   // PostgreSQL names the target's columns without the target
    for (IXMLNode o = Kid(Action, "column_list_reference", "objectName"); !o.IsNull(); o = o.NextSibling()) {
        const QString c = KidText(o, "full_name");
        if (c.isEmpty())
            continue;
        if (!names.isEmpty())
            columns += QStringLiteral(", ");
        names << c.mid(c.lastIndexOf(u'.') + 1);
        columns.Ora += c;
        columns.PG += QuotedName(names.last());
    }
    qsizetype k = -1;   // the value's column
    for (IXMLNode e = Kid(Action, "row_values", "expression"); !e.IsNull(); e = e.NextSibling()) {
        TStringResult v = GetInfoDinExpresie(e, false);
        if (++k < names.size() && ConvertedForAColumn(Target.Table, names[k], e))
            v.PG = columnValue(Target.Table, names[k], v.PG);
        if (const IXMLNode a = Kid(e, "alias_clause"); !a.IsNull())
            v += GetAliasClause(a);
        if (v.Ora.isEmpty())
            continue;
        if (!values.Ora.isEmpty())
            values += QStringLiteral(", ");
        values += v;
    }
    const IXMLNode where = Kid(Action, "where_clause", "condition");
    const TStringResult cond = where.IsNull() ? TStringResult() : GetExpresie(where);
    TStringResult r{QStringLiteral("WHEN NOT MATCHED THEN INSERT "), QStringLiteral("WHEN NOT MATCHED")};
    if (!cond.PG.isEmpty())
        r.PG += QStringLiteral(" AND (") + cond.PG.trimmed() + u')';
    r.PG += QStringLiteral(" THEN INSERT ");
    if (!names.isEmpty()) {
        r.Ora += u'(' + columns.Ora + QStringLiteral(") ");
        r.PG += u'(' + columns.PG + QStringLiteral(") ");
    }
    r.Ora += QStringLiteral("VALUES (") + values.Ora + QStringLiteral(") ");
    r.PG += QStringLiteral("VALUES (") + values.PG + u')';
    if (!cond.Ora.isEmpty())
        r.Ora += QStringLiteral("WHERE ") + cond.Ora.trimmed();
    return r;
}

TStringResult TOracleToPostGre::MergeUpdateText(const IXMLNode &Action, const TMergeTarget &Target)
{
    TMergeTarget updated = Target;
    TStringResult items;
    for (IXMLNode c = FirstChild(Action); !c.IsNull(); c = c.NextSibling()) {
        if (!c.NameIs("assignment_set_clause"))
            continue;
        const IXMLNode set = Kid(c, "assignment_expr");
        const IXMLNode column = Kid(set, "first_expr"), value = Kid(set, "second_expr");
        TStringResult left;
        {
            // the column alone, as PostgreSQL's SET names it
            const QScopedValueRollback<bool> target(inAnalizaElementLeft, true);
            left = GetInfoDinExpresie(column, true);
        }
        TStringResult right = GetInfoDinExpresie(value, false);
        const QString name = left.PG.trimmed();
        if (ConvertedForAColumn(Target.Table, name, value))
            right.PG = columnValue(Target.Table, name, right.PG);
        if (!items.Ora.isEmpty())
            items += QStringLiteral(", ");
        items.Ora += left.Ora + QStringLiteral(" = ") + right.Ora;
        items.PG += name + QStringLiteral(" = ") + right.PG;
        updated.NewValues.insert(ToUpper(name), u'(' + right.PG.trimmed() + u')');
    }
    const IXMLNode where = Kid(Action, "where_clause", "condition");
    const TStringResult cond = where.IsNull() ? TStringResult() : GetExpresie(where);
    TStringResult gone;
    updated.DeleteClause = Kid(Action, "merge_delete_clause");
    if (const IXMLNode d = Kid(updated.DeleteClause, "condition"); !d.IsNull()) {
        const QScopedValueRollback<const TMergeTarget *> reading(FMergeNew, &updated);
        gone = GetExpresie(d);
    }
    TStringResult r{QStringLiteral("WHEN MATCHED THEN UPDATE SET ") + items.Ora, QString()};
    if (!cond.Ora.isEmpty())
        r.Ora += QStringLiteral(" WHERE ") + cond.Ora.trimmed();
    if (!gone.Ora.isEmpty())
        r.Ora += QStringLiteral(" DELETE WHERE ") + gone.Ora.trimmed();
    const QString when = QStringLiteral("WHEN MATCHED") + (cond.PG.isEmpty() ? QString() : QStringLiteral(" AND (") + cond.PG.trimmed() + u')');
    if (!gone.PG.isEmpty())
        r.PG = when + QStringLiteral(" AND (") + gone.PG.trimmed() + QStringLiteral(") THEN DELETE") + CRLF;
    r.PG += when + QStringLiteral(" THEN UPDATE SET ") + items.PG;
    return r;
}

// In a MERGE's DELETE WHERE, a column of the target that its UPDATE sets is the value it sets: Text
// is the name as written, qualified by the target or not. A name without the target's qualifier
// inside a query of the condition is one of that query's.
QString TOracleToPostGre::MergeNewValue(const IXMLNode &Name, const QString &Text) const
{
    const qsizetype dot = Text.lastIndexOf(u'.');
    const auto value = FMergeNew->NewValues.constFind(ToUpper(Text.mid(dot + 1)));
    if (value == FMergeNew->NewValues.constEnd())
        return {};
    if (dot < 0) {
        for (IXMLNode p = Name.ParentNode(); !p.IsNull() && !(p == FMergeNew->DeleteClause); p = p.ParentNode())
            if (p.NameIs("query_specification"))
                return {};
        return *value;
    }
    const QString qualifier = Text.left(dot);
    const QString &table = FMergeNew->Table;
    const bool target = !FMergeNew->Alias.isEmpty() ? qualifier.compare(FMergeNew->Alias, Qt::CaseInsensitive) == 0
                                                     : qualifier.compare(table, Qt::CaseInsensitive) == 0 ||
                                                           qualifier.compare(table.mid(table.lastIndexOf(u'.') + 1), Qt::CaseInsensitive) == 0;
    return target ? *value : QString();
}

TStringResult TOracleToPostGre::AnalizaMerge(const IXMLNode &aNode)
{
    const TNested sql(FSqlDepth);   // what converts in it converts as Oracle's SQL does
    const IXMLNode target = Kid(aNode, "target_table"), source = Kid(aNode, "source_table"), condition = Kid(aNode, "search_condition");
    if (target.IsNull() || source.IsNull() || condition.IsNull())
        return {};
    TStringResult t, s;
    TMergeTarget into;
    if (const IXMLNode named = Kid(target, "named_table_reference"); !named.IsNull()) {
        t = GetTableNameAndAlias(named, into.Alias);
        into.Table = KidText(named, "table_name", "full_name");
    }
    if (const IXMLNode named = Kid(source, "named_table_reference"); !named.IsNull()) {
        QString alias;
        s = GetTableNameAndAlias(named, alias);
        if (IsDual(KidText(named, "table_name", "full_name")))
            // one row, whose values are the statement's own
            s.PG = QStringLiteral("(SELECT 1 AS vle_row) ") + (alias.isEmpty() ? QStringLiteral("vle_dual") : alias);
    } else if (const IXMLNode q = Kid(source, "query_table_reference"); !q.IsNull()) {
        s = AnalizaSelect(q);
        const IXMLNode a = Kid(q, "alias_clause");
        const TStringResult alias = a.IsNull() ? TStringResult() : GetAliasClause(a);
        s.Ora += alias.Ora;
        // PostgreSQL names every query it reads from
        s.PG += alias.PG.isEmpty() ? QStringLiteral(" vle_source") : alias.PG;
    }
    const TStringResult cond = GetInfoDinExpresie(condition, false);
    TStringResult insert, update;
    for (IXMLNode a = FirstChild(aNode); !a.IsNull(); a = a.NextSibling()) {
        if (!a.NameIs("merge_action"))
            continue;
        if (const IXMLNode i = Kid(a, "merge_insert_action"); !i.IsNull())
            insert = MergeInsertText(i, into);
        if (const IXMLNode u = Kid(a, "merge_update_action"); !u.IsNull())
            update = MergeUpdateText(u, into);
    }
    FOraOutput->Add(QStringLiteral("MERGE INTO ") + t.Ora);
    FOraOutput->Add(QStringLiteral("USING ") + s.Ora);
    FOraOutput->Add(QStringLiteral("ON ( ") + cond.Ora + QStringLiteral(" )"));
    FOraOutput->Add(insert.Ora);
    FOraOutput->Add(update.Ora);
    QStringList pg{QStringLiteral("MERGE INTO ") + t.PG, QStringLiteral("USING ") + s.PG, QStringLiteral("ON (") + cond.PG + QStringLiteral(" )")};
    if (!update.PG.isEmpty())
        pg << update.PG.split(CRLF);
    if (!insert.PG.isEmpty())
        pg << insert.PG;
    pg.last() += u';';
    for (const QString &l : std::as_const(pg))
        FPGOutput->Add(l);
    TrackCursor(QStringLiteral("SQL"), TRoutineState::Set);
    return {};
}
