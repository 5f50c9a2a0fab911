#pragma once
// The Oracle-to-PostgreSQL converter: it hands Oracle text to the parser program through the exchange
// folder, loads the parse tree that comes back and walks it; the function and global-variable
// tables, name resolution, type mapping and the functions that stand for package variables.
#include "platform/rtl/Classes.h"
#include "platform/xml/XMLDoc.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class TComponent;
class TFDMemTable;
class TGauge;

// The Oracle text rebuilt from a node and the PostgreSQL text made of it.
struct TStringResult {
    QString Ora;
    QString PG;
};
extern const TStringResult EmptyStringResult;

// The number of the window message registered as "getInput" (by InitializeOraToPGTools).
extern unsigned GetInputMessage;
void InitializeOraToPGTools();

// The exchange's waits read whole seconds from this clock; tests put a faster one in. The default
// counts on a monotonic clock.
extern std::function<qint64()> ExchangeSeconds;
// A wait for an answer file that is not there yet ends when the exchange folder changes or the
// parser program posts; it reads the clock again after this many milliseconds at most (a faster
// clock sets 0).
extern int ExchangeWaitMs;

// ---- unit routines
QString RemoveTrailingChar(const QString &S, QChar Ch);
// Appends the pieces of S between the Ch to List, untrimmed; a last piece only when not empty.
void SplitByChar(const QString &S, QChar Ch, TStringList &List);
int CountChildNodesNamed(const IXMLNode &Node, const QString &Name);

// ---- types and calls
bool IsNumericType(const QString &TypeText, bool &HasScale);
QString OraTypeToPGType(const QString &TypeText);
QString NumberToNumeric(const QString &TypeText);
// A call of a converted function completed with what PostgreSQL needs besides the arguments: the
// leading NULL of a function's result and the NULL of its FakeParam. ArgCount is the number of
// arguments in the tree; arguments left out keep the defaults they were declared with.
QString PadCallWithNulls(const QString &CallText, int ArgCount, int OraParams, int PGParams, const QString &ObjType);
QString AddAsKeyword(const QString &Expr, const QString &Alias);
QString StripSetAlias(const QString &SetItem, const QString &Alias);
// The read of a package variable kept in the session's settings: its initial value while the
// setting is unset or empty, in the variable's type. InitialKnown false: the reader does not know
// whether the variable has an initial value (its package is known to it only by the function table).
QString PackageVariableRead(const QString &Package, const QString &Variable, const QString &TipData, const QString &ValIni,
                            bool InitialKnown = true);
// What the setting of a package variable receives for Text, the value as text: NULL given to a
// variable with an initial value is kept as a mark, which its reads tell from a setting never made.
// InitialKnown false: the writer does not know whether the variable has one, and marks every NULL.
QString PackageVariableValue(const QString &Text, const QString &ValIni, bool InitialKnown = true);
// Whether a package variable's initial value (Oracle's or PostgreSQL's text) is one: not empty, not NULL.
bool HasInitialValue(const QString &ValIni);

class TOracleToPostGre : public TObject {
public:
    explicit TOracleToPostGre(TComponent *AOwner = nullptr);
    ~TOracleToPostGre() override;
    TOracleToPostGre(const TOracleToPostGre &) = delete;
    TOracleToPostGre &operator=(const TOracleToPostGre &) = delete;

protected:   // the converter's own state; protected so that the tests can look in
    bool inAnalizaElementLeft = false;
    // the element of an associative array by text that the left side of an assignment named: the
    // array and the key, set by that side's walk
    QString FMapTarget, FMapKey;
    bool inGetInfoFunctiiVLE = false;
    bool inGetInfoVarGlobale = false;
    bool FisPackageBody = false;
    int FLastAlias = 0;
    int FWalkDepth = 0;   // statement lists the walk is in: 1 for a script's own statements
    QStringList FUnread;  // each element no rule read that marked its statement, as parent/element
    std::unique_ptr<TStringList> FIntoVarGlobale;
    std::unique_ptr<TStringList> FCursoareLoop;
    std::unique_ptr<TStringList> FPGOutput_Analiza;
    QString FPackageName;
    QString FCurrentFunctionName;
    std::unique_ptr<TFDMemTable> FFunctiiSet;
    std::unique_ptr<TFDMemTable> FVarGlobale;

public:
    std::unique_ptr<TStringList> ListaFunctii;
    std::unique_ptr<TStringList> FOraOutput;
    std::unique_ptr<TStringList> FPGOutput;
    std::unique_ptr<TFDMemTable> FFunctii;
    TGauge *aGauge = nullptr;   // not owned
    std::unique_ptr<TXMLDocument> FXmlDoc;
    bool XMLEronat = false;
    QString ParolaOra;
    QString SkemaOra;
    QString SkemaOraMartor;
    QString DataBaseOra;

    // One exchange with the parser program; true with the tree in FXmlDoc. When the program refuses
    // the text, Refusal holds its answer's first line, with the place of the fault.
    bool OracleToXmlByClipBoard(TStringList *OraSql, bool isPGSyntax);
    QString Refusal;
    // The parser program's answer (its text, and its UTF-8 when that is what it was read from) as the
    // tree in FXmlDoc, each name Oracle writes quoted and reads as written without quotes made so.
    void SetParseTree(const QString &Answer, const QByteArray &Utf8 = QByteArray());
    // Walks the tree in FXmlDoc, appending to FOraOutput and FPGOutput; EXMLDocError for text that
    // is not XML.
    bool XmlToPostgres();

    void CreazaTabelaFunctii();
    void CreazaTabelaVarGlobale();
    void FreeTabeleAnaliza();
    bool GetInfoFunctiiVLE(const QString &SkemaMartor, const QString &ParolaMartor);
    // Takes PackageBlock and PackageBody (released: the caller's pointers end empty), except that
    // PackageBody stays with the caller when the package header cannot be read.
    bool OraPackageToPGFunctions(const QString &PackageName, const QString &SkemaMartorOracle,
                                 std::unique_ptr<TStringList> &PackageBlock, std::unique_ptr<TStringList> &PackageBody);
    // What a package's header declares (its variables, constants, types, subtypes), known to the units
    // converted after, before the package is converted itself: the harvest reads every header first.
    // Nothing is written. False when the header cannot be read.
    bool ReadPackageHeader(const QString &PackageName, const QString &SkemaMartorOracle, TStringList &Header);

    // Args: a call's arguments (its functionArgs), which choose among the unit's overloads of Name
    bool ResolveFunctionName(TStringResult &Name, int &PGParams, QString &TipObiect, int *OraParams = nullptr, const IXMLNode *Args = nullptr);
    bool ResolveVariableType(const QString &Name, QString &TipData, QString &PackageName) const;

    // ---- the statement walk
    void ParcurgeStatements(const IXMLNode &aNode);
    void PerformStmt(const IXMLNode &aNode);
    void PerformSelectStmt(const IXMLNode &aNode);
    void PerformInsertStmt(const IXMLNode &aNode);
    void PerformUpdateStmt(const IXMLNode &aNode);
    void PerformDeleteStmt(const IXMLNode &aNode);
    void PerformCursorDeclaration(const IXMLNode &aNode);
    void PerformFetchStmt(const IXMLNode &aNode);
    void PerformCloseStmt(const IXMLNode &aNode);
    void PerformOpenCursorDeclaration(const IXMLNode &aNode);
    void PerformOpenForStmt(const IXMLNode &aNode);
    void PerformCaseStmt(const IXMLNode &aNode);
    void PerformLoopStmt(const IXMLNode &aNode);
    void PerformIfStmt(const IXMLNode &aNode);
    void PerformRaise(const IXMLNode &aNode);
    void PerformReturnStmt(const IXMLNode &aNode);
    void PerformExecuteImmediateStmt(const IXMLNode &aNode);
    void PerformBlockWithLabelStmt(const IXMLNode &aNode);
    void PerformMergeStmt(const IXMLNode &aNode);
    void PerformExitStmt(const IXMLNode &aNode);
    void PerformContinueStmt(const IXMLNode &aNode);
    void PerformForAllStmt(const IXMLNode &aNode);
    void PerformBasicStmt(const IXMLNode &aNode);
    void PerformForLoopStmt(const IXMLNode &aNode);
    void PerformExceptionDecl(const IXMLNode &aNode);

    // ---- declarations and assignments
    void PerformVarDecl(const IXMLNode &aNode);
    void PerformTableTypeDecl(const IXMLNode &aNode);
    void PerformAsignment(const IXMLNode &aNode);
    int GetIndexOf(const QString &Cuvant) const;

    // ---- packages, functions, procedures and views
    void PerformCreatePackage(const IXMLNode &aNode);
    void PerformCreateFunction(const IXMLNode &aNode);
    void PerformCreateProcedure(const IXMLNode &aNode);
    void PerformCreateView(const IXMLNode &aNode);

    // ---- data changes
    TStringResult GetInsertExpression(const IXMLNode &aNode);
    TStringResult GetUpdateExpression(const IXMLNode &aNode);
    TStringResult GetDeleteExpression(const IXMLNode &aNode);

    // ---- expressions and calls
    TStringResult GetInfoDinExpresie(const IXMLNode &aNode, bool isUpdateSet);
    TStringResult GetExpresie(const IXMLNode &aNode);
    TStringResult GetFunctionCall(const IXMLNode &aNode, bool AsStatement);
    QString MapBuiltinName(const QString &Name) const;
    static QString GetNodeAttribute(const IXMLNode &Node, const char *Attribute);
    TStringResult GetAliasClause(const IXMLNode &aNode);
    TStringResult GetTableNameAndAlias(const IXMLNode &aNode, QString &Alias);

    // ---- expression nodes
    TStringResult GetInfoColoanaSimpla(const IXMLNode &aNode, QString &ObjType, bool isUpdateSet);
    TStringResult GetInfoConstantaSimpla(const IXMLNode &aNode);
    TStringResult GetInfoDinExpresieBinara(const IXMLNode &aNode, const QString &defaultOp, bool isUpdateSet);
    TStringResult GetInfoDinAssignment(const IXMLNode &aNode, bool isUpdateSet);
    TStringResult GetInfoDinExpresieLogica(const IXMLNode &aNode);
    TStringResult GetInfoDinExpresieConcatenare(const IXMLNode &aNode);
    TStringResult GetInfoDinExpresie_IN(const IXMLNode &aNode);
    TStringResult GetInfoDinExpresie_Lista(const IXMLNode &aNode, bool isUpdateSet = false);
    TStringResult GetInfoDinBoundClause(const IXMLNode &aNode);
    TStringResult GetInfoDinExpresieSimpleToken(const IXMLNode &aNode);
    TStringResult GetInfoDinExpresieNull(const IXMLNode &aNode);
    TStringResult GetInfoDinExpresieLike(const IXMLNode &aNode);
    TStringResult GetInfoDinExpresieBetween(const IXMLNode &aNode);
    TStringResult GetInfoDinExpresieExists(const IXMLNode &aNode);
    TStringResult GetInfoDinExpresieRefArrow(const IXMLNode &aNode);
    TStringResult GetInfoDinUnaryExpr(const IXMLNode &aNode, const QString &Expresie);
    TStringResult GetInfoDinArithmeticOp(const IXMLNode &aNode);
    TStringResult GetInfoDinFunctie(const IXMLNode &aNode);
    TStringResult GetInfoDinCase(const IXMLNode &aNode);

    // ---- queries
    TStringResult AnalizaSelect(const IXMLNode &aNode);
    TStringResult GetQueryExpression(const IXMLNode &QueryExpr);
    TStringResult GetWithExpression(const IXMLNode &aNode);
    TStringResult GetComparareSimpla(const IXMLNode &aNode);
    TStringResult GetExpresieIntreparanteze(const IXMLNode &aNode, bool isUpdateSet);

    // ---- MERGE
    TStringResult AnalizaMerge(const IXMLNode &aNode);

private:
    struct TQueryContext;
    struct TRutina;
    // What the walk knows of the unit in hand besides the tables: its own routines with their
    // parameters, the types of what its routines declare, its collection types and exceptions.
    struct TUnitKnowledge;
    struct TCollection;
    struct THierarchy;

    void WriteSetter(const QString &F, const QString &V, const QString &TipData, const QString &ValIni);
    QString PackageVariableInitial(const QString &Package, const QString &Variable);
    void WriteGetter(const QString &F, const QString &V, const QString &TipData, const QString &ValIni);
    void RecordGenerated(const QString &F, const QString &V, const QString &TipData, int Params);

    // the unit
    void CollectUnit(const IXMLNode &Root);
    void CollectRoutines(const IXMLNode &Node, int Depth, const QString &Enclosing);
    // The routine of the unit a name calls (of several overloads the first); the overloads of the name.
    const TRutina *UnitRoutine(const QString &Name) const;
    const QList<TRutina> *UnitRoutines(const QString &Name) const;
    const TRutina *DeclaredRoutine(const QString &Name, const IXMLNode &Spec) const;
    const TRutina *CalledRoutine(const QString &Name, const IXMLNode &Args);
    void DeclareLocal(const QString &Name, const QString &OraType);
    QString LocalType(const QString &Name) const;
    QString CollectionArray(const QString &OraType) const;
    QString ArrayOf(const QString &OraElement) const;
    QString FieldAnchor(const QString &OraType) const;
    bool DeclareType(const IXMLNode &Statement, const QString &PGName, bool Emit);
    void TypeCreation(const QString &PGName, const QString &Text);
    const TCollection *CollectionOf(const QString &Owner) const;
    bool CollectionConstructor(const QString &Name, const QStringList &Args, QString &PG) const;
    bool RecordConstructor(const QString &Name, const IXMLNode &Args, TStringResult &Result);
    bool CollectionMethod(const QString &Owner, const QString &Method, const QStringList &Args, bool Statement, QString &PG);
    // The indices the collection variable V holds, as the FROM of a query naming each vle_k.
    QString HeldIndices(const QString &V, const TCollection &C) const;
    bool MapMethod(const QString &Owner, const QString &Method, const QStringList &Args, bool Statement, QString &PG);
    // Owner(Index) of a collection indexed by integers read, and as the target of an assignment, with
    // Oracle's rules for a subscript that is none of its elements'.
    QString ElementRead(const QString &Owner, const TCollection &C, const QString &Index) const;
    QString ElementTargetText(const QString &Owner, const TCollection &C, const QString &Index) const;
    // Value as an element of C keeps it: NULL given to an associative array by integers is kept as
    // the value that stands for it (KeptNull), which the array's reads give back as NULL.
    QString ElementValue(const TCollection &C, const QString &Value) const;
    // The values of the rows gathered into a collection of C (null: unknown), from 1 in their order:
    // empty for none, an element holding NULL kept as C keeps it.
    QString GatheredArray(const QString &Values, const TCollection *C) const;
    // That value of the elements' type, untyped; "" where the elements have none (records, types
    // without a value Oracle never gives) or the collection keeps none.
    static QString KeptNull(const TCollection &C);
    // What the nested table C's deleted elements hold (TCollection::Gone), typed; "" where its
    // elements' type has no value Oracle never gives.
    QString DeletedValue(const TCollection &C) const;
    void CollectDeletions(const IXMLNode &Root);
    bool DeletesElementsOf(const QString &Type) const;
    // Whether C's elements are rows (of a table, of a record type).
    bool ElementsAreRows(const TCollection &C) const;
    QString PGType(const QString &OraType) const;
    // The type of a declared variable, field or element: PGType, with the length, precision and
    // scale of a built-in type kept.
    QString DeclaredType(const QString &OraType) const;
    QString ParameterType(const QString &OraType) const;
    // Whether a variable of the type is a row: of a table (t%ROWTYPE) or of a record type.
    bool IsRowType(const QString &OraType) const;
    // OraType with the sizes written as static expressions computed, their names read as the
    // constants of packages they are; a size that is none is marked (when Mark, Text its
    // declaration's), the type standing without its sizes.
    QString StaticType(const QString &OraType, const QString &Text, bool Mark = true);
    std::optional<double> PackageConstantValue(const QString &Name);
    QString ExceptionCondition(const QString &Name) const;

    // marks and types
    QString NotConverted(const QString &What, const QString &Text, char Type = 0);
    void NotConvertedStatement(const QString &What, const QString &Text);
    char ExpressionType(const IXMLNode &Expr);
    char ExpressionTypeOf(const IXMLNode &Expr);
    // the types ExpressionType told of the expressions of the statement in hand, which are asked
    // again and again (of an operand, of the operator around it, of the comparison around that ...),
    // nothing they depend on changing while it is walked. Each is kept with the number of the
    // statement (or state of the walk) it was told in, and holds for that one only: the table keeps
    // its room from one statement to the next, and is emptied for each tree.
    QHash<IXMLNode, std::pair<unsigned, char>> FExpressionTypes;
    unsigned FExpressionTypesStatement = 0;
    int FExpressionTypesState = 0;
    char NameType(const QString &Name);
    static char TypeClass(QString Type);
    char CallType(const IXMLNode &Call);
    char MethodType(const QString &Name) const;
    // The length of a CHAR(n) variable Expr names, whose trailing blanks Oracle keeps where it is
    // text (PostgreSQL drops them when a char(n) becomes text: rpad puts them back); "" otherwise.
    QString CharLength(const IXMLNode &Expr) const;
    // PG, the text of Expr, made a value of the type To ('N', 'S' or 'D') as Oracle converts Expr
    // implicitly when it is of another type the converter can tell (or of none, with Unknown: the
    // runtime's vle_text, whose argument's type chooses); PG itself otherwise.
    QString ImplicitlyAs(char To, const IXMLNode &Expr, const QString &PG, bool Unknown = false);
    // The same of a value that is no literal, of the type From (0: none the converter can tell, which
    // with Unknown the runtime's functions convert by the value's type as the code runs).
    QString ValueAs(char To, char From, const QString &PG, bool Unknown) const;
    // Whether Expr, written as PG, may be given to the runtime's functions that convert a value by its
    // type: no literal, no mark, no index's key (whose functions are to be immutable).
    bool RuntimeTyped(const IXMLNode &Expr, const QString &PG) const;
    // PG, the text of Expr compared with Other (OtherPG, "" when it is not at hand), made what Oracle
    // compares it as.
    QString ComparedAs(const IXMLNode &Expr, const IXMLNode &Other, const QString &PG, const QString &OtherPG);
    // Whether Expr, written as PG, is of a type only the server knows (a column, a field, a call, a
    // parenthesis), which the runtime's vle_as reads a value as.
    bool ServerTyped(const IXMLNode &Expr, const QString &PG);
    // Operand and each of Values converted as Oracle compares them (an IN list, a simple CASE's WHEN
    // values, one row with another): rows value by value.
    struct TCompared {
        TStringResult Operand;
        QList<TStringResult> Values;
    };
    TCompared ComparedWithEach(const IXMLNode &Operand, const QList<IXMLNode> &Values);
    // The input of a simple CASE (Case: its case_expr) and its WHEN values, which Values receives.
    TCompared ComparedWhenValues(const IXMLNode &Case, const IXMLNode &Input, QList<IXMLNode> &Values);
    // DECODE's CASE, Args the texts of the arguments of its node Call.
    QString DecodeCase(const IXMLNode &Call, const QStringList &Args);
    // PG, the text of Value, as a variable or parameter of the Oracle type OraType takes it.
    QString AssignedValue(const QString &OraType, const IXMLNode &Value, const QString &PG);
    // The Oracle type of an assignment's or an INTO's target (a variable, a package variable, a field
    // of a record variable, an element), as it is declared; a field of a table's row is its column's
    // (t.c%TYPE); "" when the converter cannot tell.
    QString TargetType(const IXMLNode &Target);
    // PG, the text of Value, as PL/SQL gives it to Target of the Oracle type OraType (an assignment, an
    // INTO): as AssignedValue writes it, and to a target of a column's type, which only the server
    // knows, through the runtime's vle_plsql_as, which the value's and the target's types choose.
    QString GivenValue(const QString &OraType, const IXMLNode &Target, const IXMLNode &Value, const QString &PG);
    bool MaybeDate(const IXMLNode &Expr);
    // Whether Expr is a date of Oracle's TIMESTAMP types (a variable, a call), which a difference with
    // another date makes an interval, where one of two DATEs is a number of days.
    bool TimestampOperand(const IXMLNode &Expr);
    // Of an expression of an interval type: 'Y' one of years and months, 'S' one of days to seconds,
    // 0 when the converter cannot tell.
    char IntervalKind(const IXMLNode &Expr);
    QString OracleToNumber(const IXMLNode &Arg, const QString &PG);
    QString OracleToDate(const IXMLNode &Arg, const QString &PG);
    // PG, a text, as the number it holds where Oracle reads it without a format: the runtime's
    // vle_number in an SQL statement, which refuses what Oracle refuses with INVALID_NUMBER, and
    // vle_plsql_number in PL/SQL, with VALUE_ERROR.
    QString TextAsNumber(const QString &PG) const { return TextToNumber() + PG + u')'; }
    QString TextToNumber() const;   // the same's opening, up to the value
    // "true" in PL/SQL, "false" in an SQL statement: which error a number the runtime refuses is.
    QString PlsqlFlag() const { return FSqlDepth > 0 ? QStringLiteral("false") : QStringLiteral("true"); }
    // TO_NUMBER, TO_DATE or TO_TIMESTAMP (PUpper, not of the function table) with a format and NLS
    // parameters or none, as the runtime reads them; "" for any other call.
    QString FormattedConversion(const IXMLNode &Call, const QString &PUpper, const QStringList &Args, const QString &Ora);
    // Whether the first argument of Call is a date, or reads as one where a date is compared.
    bool DateArgument(const IXMLNode &Call);
    // ROUND of a date by the unit of its format (Args[1], or the day).
    QString DateRound(const QStringList &Args) const;
    int FSqlDepth = 0;   // the SQL statements (a query, INSERT, UPDATE, DELETE, MERGE) the expression in hand stands in
    bool FInPackageCursor = false;   // the query of a package's cursor, which the routines that use it declare
    bool FInPackageConversion = false;   // OraPackageToPGFunctions walks a package's texts
    QStringList FLabels;   // the labels of the blocks and loops the statement in hand stands in, upper case

    // statements
    void Write(const QString &Ora, const QString &PG);
    void Write(const TStringResult &Line) { Write(Line.Ora, Line.PG); }
    TStringResult ExpressionItems(const IXMLNode &List, const QString &Open, const QString &Close);
    // The arguments of an OPEN or a FOR loop of a declared cursor (List: their expression_list),
    // with the defaults of the parameters they leave out.
    TStringResult CursorArguments(const QString &Cursor, const IXMLNode &List);
    void WriteHandlers(const IXMLNode &ExceptionClause, const QString &Leave = {}, int Direct = 0);
    QString CaughtError() const;
    bool KeepsWorkBeforeAnError(const IXMLNode &First, const IXMLNode &Stop) const;
    void WalkStatements(const IXMLNode &First, const IXMLNode &Stop);
    bool RaisesFromTheRoutine(const IXMLNode &Block, const IXMLNode &Handlers) const;
    TStringResult ForallIndices(const IXMLNode &Over, const IXMLNode &Statement, const QString &Index, QString &Refusal);
    bool WriteForAllInsert(const IXMLNode &Statement, const QString &Index, const IXMLNode &Bounds);
    QString ForallRows() const;
    QString ForallCheck();
    QString ForallElement(const QString &Collection, const QString &Argument);
    void WriteProtectedStatements(const IXMLNode &First, const IXMLNode &Stop, const IXMLNode &Handlers, const QString &Leave, int TryBlock,
                                  QStringList *OraHandlers);
    QString CaughtByTry() const;
    QString SqlCode() const;
    bool WriteCallWithOutArguments(const IXMLNode &Call, const IXMLNode &Target);
    void WriteIntoGlobals(bool Found = false);
    // FETCH ... BULK COLLECT INTO collections [LIMIT n]: a loop of single fetches.
    void WriteBulkFetch(const IXMLNode &Fetch, const QString &Cursor);
    QStringList FetchedValues(const QString &Cursor, const QList<IXMLNode> &Targets, const QStringList &Written, const QString &Row);
    // The columns of a cursor the unit declares or the routine opens for one query; null for a query
    // only the running code knows.
    const QList<std::pair<char, QString>> *KnownColumns(const QString &Cursor) const;
    // What targets of the type classes To (TypeClass's) are given of a row fetched whole into Row
    // whose columns the converter does not know, by their places; none unless one is a text, or when
    // one's class is not known.
    QStringList FieldsByPlace(const QList<char> &To, const QString &Row) const;
    QList<char> TargetClasses(const QList<IXMLNode> &Targets);
    // The columns of a query (a cursor's): each one's type, as ExpressionType tells it, and the name a
    // row of it has it by ("" for none of its own); none for a query of * or of set operations.
    QList<std::pair<char, QString>> QueryColumns(const IXMLNode &Select);
    // ---- INTO lists against the rows they take
    // How many columns a query gives (a set operation its first query's); -1 where * or t.* stands
    // among them. Select: a node with a query_expression (a select_statement).
    static int QueryWidth(const IXMLNode &Select);
    static int OpenedWidth(const IXMLNode &OpenFor);
    // How many values a target of that type takes: a record's fields, a scalar's one; 0 where the
    // converter cannot tell (a table's row, RECORD, a type it does not know).
    int IntoValues(const QString &OraType) const;
    // ... and an INTO list of these targets, and BULK COLLECT INTO its expression_list's collections.
    int IntoWidth(const QList<IXMLNode> &Targets);
    int BulkIntoWidth(const IXMLNode &Targets);
    static QString IntoWidthMark(const char *Statement, int Columns, int Values);
    // How many columns the rows of the cursor the routine or its package declares of that name (upper
    // case) have; -1 where the converter cannot count them.
    int CursorWidth(const QString &Upper) const;
    // What the routine does with a cursor: whether it opens it, fetches from it, names it elsewhere
    // (a cursor variable given, returned, a parameter: one that may hold a cursor opened elsewhere),
    // and how many columns its rows have (-1: not known here). Where only the running code knows that
    // number, of a cursor variable opened for a text, Variable keeps it, and Described the last text
    // it was counted of.
    struct TCursorUse {
        bool Opened = false, Fetched = false, Elsewhere = false;
        int Width = -1;
        QString Variable, Described;
    };
    const TCursorUse &CursorUse(const QString &Cursor, const IXMLNode &Statement);
    // A FETCH of Cursor into Values values (0: not known): marked where the cursor's rows are known to
    // have another number of columns, checked as it runs where only the running code knows them.
    void FetchWidth(const IXMLNode &Statement, const QString &Cursor, int Values, const QString &Ora);
    // OPEN FOR of a cursor variable of the Use: the text it opens (Text, or a variable given it, where
    // the text's columns are counted), and the lines after it that tell its FETCHes how many columns
    // the query it opened has, where only the running code knows (Text: a static query's, none).
    QString OpenedText(const TCursorUse &Use, const QString &Text);
    void WriteOpenedWidth(const TCursorUse &Use, const IXMLNode &OpenFor, const QString &Text, const QString &Binds);
    // Whether expressions can be evaluated again to the same values and to no other effect: they call
    // nothing and read no sequence's NEXTVAL.
    bool Reevaluable(const IXMLNode &Expressions) const;
    // The same of a SELECT INTO whose one SELECT (its select list, FROM and WHERE) is Spec, written Ora:
    // its Targets marked.
    void SelectIntoWidth(const IXMLNode &Spec, int Values, const QString &Ora, TStringResult &Targets);
    TStringResult IntoTarget(const IXMLNode &Expr);
    TStringResult FetchTarget(const IXMLNode &Expr);
    bool ReadOnlyWhenFetched(const IXMLNode &Statement, const QString &Cursor) const;
    void WriteCursorOpenCheck(const QString &Cursor);
    void WriteUnitBody(const IXMLNode &Spec, int &BodyLine, int &DeclareLine);
    void WriteLocalRoutine(const IXMLNode &aNode, bool Function);
    void EndUnit(int BodyLine, int DeclareLine, bool PGProcedure = false);
    void DeclareWhatTheWalkFound(int BodyLine, int DeclareLine);
    void EndBody();
    // The cursors the routine or block in hand declares, made the call's own as its body begins.
    void WriteOwnCursors();
    void PerformInScriptBlock(const IXMLNode &aNode, void (TOracleToPostGre::*Perform)(const IXMLNode &));
    void RecordUnit(const QString &Name, int OraCount, int PGCount, const QString &Kind);
    QString UnitName(const QString &Name) const;
    void ReturningLine(const IXMLNode &aNode, QStringList &Ora, QStringList &PG);
    void ReturningGathered(const IXMLNode &Values, const IXMLNode &Into, QStringList &Ora, QStringList &PG);
    bool FGathered = false;   // the data change in hand gathers its rows (RETURNING BULK COLLECT): vle_bulk_rows counts them
    bool ConvertedForAColumn(const QString &Table, const QString &Column, const IXMLNode &Value);
    // What reads the parameter Parameter (as PL/pgSQL names it) of the Oracle type OraType with '' as
    // NULL, for a text type; "" for any other type.
    QString EmptyTextAsNull(const QString &Parameter, const QString &OraType) const;
    QString UnitHeaderParameters(const IXMLNode &Spec, bool Procedure, QString &OraText, int &OraCount, int &PGCount, int &OutCount,
                                 bool PGProcedure = false);

    // expressions
    TStringResult ConcatenationOperand(const IXMLNode &Expr);
    // The same of Expr already written as A; TypeOf gives Expr's type when it is needed.
    TStringResult ConcatenationOperandOf(const IXMLNode &Expr, TStringResult A, const std::function<char()> &TypeOf);
    // " Op right operand" after R, the left operand; Exact: a divisor made numeric.
    void AppendOperand(TStringResult &R, const QString &Op, const IXMLNode &Second, bool Exact = false);
    bool DecimalOperand(const IXMLNode &Expr, int Depth);
    bool ReadsNoVariable(const IXMLNode &Expr);
    TStringResult GetInfoDinLant(const IXMLNode &aNode);
    TStringResult GetUnknownExpression(const IXMLNode &aNode);
    TStringResult GetFieldSelection(const IXMLNode &aNode);
    // TO_CHAR with its third argument, NLS parameters.
    QString WithNlsParameters(const IXMLNode &Call, const QStringList &Args, const QString &Ora);
    QString OracleReplace(const IXMLNode &Call, const QStringList &Args);
    TStringResult GetGenericArguments(const IXMLNode &Call, const QString &PUpper, QStringList &Args, bool &HasArgs,
                                      const TRutina *Routine = nullptr);
    TStringResult RoutineArgument(const TRutina &Routine, const IXMLNode &Arg, int K);
    TStringResult ArgumentValue(const QString &ParamType, const IXMLNode &Value);
    TStringResult ConvertTrunc(const IXMLNode &Call, const QStringList &Args, const QString &OraText);
    TStringResult ConvertKeepDenseRank(const IXMLNode &Call, const IXMLNode &Keep, const TStringResult &Aggregate, const QStringList &Args);
    TStringResult GetOrderByList(const IXMLNode &OrderBy);
    TStringResult GetTrimFunction(const IXMLNode &Call);
    TStringResult GetCastFunction(const IXMLNode &Call);
    TStringResult GetExtractFunction(const IXMLNode &Call);
    QString MapPackageGlobalRead(const QString &PGName);
    bool ColumnOwner(const IXMLNode &Name, const QString &Head) const;
    QString OtherPackageMember(const IXMLNode &Node, const QString &Name) const;
    bool ColumnMayTake(const IXMLNode &Expr, const QString &Name) const;
    bool ColumnsInScope(const IXMLNode &Name) const;

    // ---- ROWID (OraToPGToolsRowid.cpp)
    static bool IsRowidType(const QString &OraType);
    bool KeepsRowidAcrossTransactions() const;
    // A variable of the type ROWID or UROWID declared (Text) in a routine (Local) or a package: marked
    // where it outlives a transaction, a package's always.
    void RowidDeclared(bool Local, const QString &Text);
    // Whether Expr is the pseudo-column ROWID (bare, or qualified by a table's name or alias) of the
    // SQL it stands in; Table the PostgreSQL name of the table whose row it is, or Refused why none is.
    bool RowidPseudoColumn(const IXMLNode &Expr, QString &Table, QString &Refused) const;
    // The PostgreSQL text of the pseudo-column ROWID read by Expr (written Name): the row's ctid, or a
    // mark, as for a variable of the type ROWID given to a table's column; "" for any other name.
    QString RowidColumn(const IXMLNode &Expr, const QString &Name);
    // Whether Expr's value is a ROWID: the pseudo-column, or a variable, a parameter or a record's field
    // of the type ROWID or UROWID.
    bool RowidValue(const IXMLNode &Expr) const;
    // Rowid compared by Op with Other (written OtherOra, converted OtherPG): whether Rowid is the
    // pseudo-column of a table; compared with a value from before the statement, Other's text is made
    // what the comparison takes after the ROWID (the addresses its row may have now, or a mark).
    enum class TRowidComparison { None, AsWritten, Rewritten };
    TRowidComparison RowidCompared(const IXMLNode &Rowid, const IXMLNode &Other, const QString &Op, const QString &OtherOra, QString &OtherPG);
    // The mark of a ROWID given as text where Expr's value is one; "" otherwise.
    QString RowidAsText(const IXMLNode &Expr);
    // The mark of a text (Value, converted PG) given to a ROWID (a target of OraType); "" otherwise.
    QString TextAsRowid(const QString &OraType, const IXMLNode &Value, const QString &PG);

    TStringResult CursorAttribute(const QString &Name, const IXMLNode &Node);
    // The cursors (upper case) known to be open where an attribute is read, which need no check: the
    // one the statement right before opened or fetched (FJustOpened, once that statement is written;
    // FOpenHere while the next is converted), and those of the cursor FOR loops around it.
    QString FJustOpened, FOpenHere;
    QStringList FLoopCursors;

    // ---- format models and the character 0
    // The PostgreSQL text of a call of TO_CHAR, CHR, NCHR or UNISTR (not of the function table) where
    // PostgreSQL would write another text than Oracle; "" for any other call. Args are the arguments'
    // PostgreSQL texts, Ora the call's Oracle text.
    QString ConvertYearOrCharacter(const IXMLNode &Call, const QString &PUpper, QStringList &Args, const QString &Ora);
    // TO_CHAR(value, format) as Oracle writes it; "" where the call as written does.
    QString ConvertToChar(const IXMLNode &Call, const QStringList &Args, const QString &Ora);
    char DateZone(const IXMLNode &Value, QString &Wall, QString &Zone);
    static QString DateWriter(char Zone, const QString &PG, const QString &FormatPG, const QString &Wall, const QString &ZoneText);

    // queries
    void GetQuerySpecification(const IXMLNode &Spec, TQueryContext &Q);
    // A set operation's operator and second operand; its first operand and its parentheses are
    // written around them by GetQueryExpression.
    void GetBinaryQueryExpression(const IXMLNode &Binary, TQueryContext &Q);
    // A column of a select list; of a SELECT INTO, converted as PL/SQL gives it to its target Into.
    TStringResult GetResultColumn(const IXMLNode &Column, const IXMLNode &Into = IXMLNode());
    void GetTableSource(const IXMLNode &Ref, TStringResult &From);
    void GetJoinedTable(const IXMLNode &aNode, TStringResult &From);
    TStringResult GetSubquerySource(const IXMLNode &Ref);
    QString NextAlias();
    QString RownumLimit(const IXMLNode &Condition, IXMLNode &Conjunct);
    bool ReadsQueryColumns(const IXMLNode &Expr);
    TStringResult ConditionWithout(const IXMLNode &Condition, const IXMLNode &Skip);
    QString HierarchyColumn(const IXMLNode &Expr, const QString &Name, const QString &ObjType);
    // Name as a column of the row the part of the hierarchy in hand reads, where the name may be one
    // (ColumnMayTake): the walk's joins hold the source's row twice, the parent's and the child's.
    QString HierarchyRowColumn(const QString &Name);
    QString HierarchyRoot(const IXMLNode &Operand);
    QString HierarchyPath(const IXMLNode &Call);
    QString HierarchyPart(const IXMLNode &Expr, int Part);

    // ---- query forms: each part of one query's conversion, on its context; outer joins, ROWNUM,
    // analytic functions, grouping sets, LISTAGG's overflow
    void QueryHierarchySource(const IXMLNode &Spec, TQueryContext &Q);
    void QueryHierarchyJoin(const IXMLNode &Spec, TQueryContext &Q);
    void QueryHierarchyJoinWhere(const IXMLNode &Spec, TQueryContext &Q);
    QString HierarchyJoinSource(const TQueryContext &Q) const;
    void QuerySelectList(const IXMLNode &Spec, TQueryContext &Q);
    void QueryInto(const IXMLNode &Spec, TQueryContext &Q);
    void QueryRownumPlan(const IXMLNode &Spec, TQueryContext &Q);
    void QueryFromAndWhere(const IXMLNode &Spec, TQueryContext &Q);
    bool QueryOuterJoins(const IXMLNode &Spec, TQueryContext &Q);
    TStringResult QueryGroupBy(const IXMLNode &Group);
    TStringResult GroupingElement(const IXMLNode &Element);
    void WriteQueryLines(const IXMLNode &Spec, TQueryContext &Q);
    void WriteRecursiveWith(const IXMLNode &Spec, TQueryContext &Q);
    void HierarchyWalkPlan(TQueryContext &Q);
    QString HierarchyRead(const IXMLNode &Expr);
    QString HierarchyBound(const IXMLNode &Conjunct, const char *Name);
    QStringList HierarchySiblingKeys(const IXMLNode &OrderBy);
    void WriteHierarchyWalk(const IXMLNode &Spec, TQueryContext &Q);
    QString HierarchyRows(TQueryContext &Q);
    static QString HierarchyTables(const THierarchy &H);
    QString HierarchyConnect(const IXMLNode &Hierarchy);
    TStringResult RowLimiting(const IXMLNode &Clause, const IXMLNode &OrderBy);
    void WriteForUpdate(const IXMLNode &Spec, TQueryContext &Q);
    void WriteBulkCollect(TQueryContext &Q);
    TStringResult AnalyticWindow(const IXMLNode &Over, const IXMLNode &OrderBy);
    TStringResult AnalyticCall(const IXMLNode &Call, const TStringResult &Function, const QStringList &Args);
    QString ListaggOverflow(const IXMLNode &Call, const QString &Aggregate, const QStringList &Args, const QString &Window = QString());
    QString DistinctOverWindow(const QString &Function, const QString &Arg, const QString &Window, const QString &Ora);
    // What ROWNUM is while a query's parts are converted: marked, the text of the condition a LIMIT
    // stands for, a window numbering the rows, or the tree's rows in its order, or the column its
    // source numbers them in.
    enum class TRownum { Marked, Limit, Window, Tree, Column };
    TRownum FRownum = TRownum::Marked;
    bool FOuterJoinOn = false;      // the condition in hand joins its (+) table in FROM
    QString FOuterJoinMark;         // else what its (+) stays marked as

    // MERGE
    struct TMergeTarget;
    TStringResult MergeInsertText(const IXMLNode &Action, const TMergeTarget &Target);
    TStringResult MergeUpdateText(const IXMLNode &Action, const TMergeTarget &Target);
    QString MergeNewValue(const IXMLNode &Name, const QString &Text) const;
    // while a MERGE's DELETE WHERE is converted: the target and the values its UPDATE gives the columns
    const TMergeTarget *FMergeNew = nullptr;

    // ---- records, subtypes, dynamic SQL, cursor attributes and the errors handlers catch
    // What the routine (or script block) in hand keeps besides its variables: where the statements
    // whose cursor attributes it reads end, the errors its handlers caught, its INTO stand-ins.
    struct TRoutineState;
    std::unique_ptr<TRoutineState> FState;
    void StartRoutineState();   // a routine or script block begins: its state afresh
    int FCollected = -1;        // the parse of FXmlDoc whose routines CollectUnit read
    int FDeletionsRead = -1;    // and the parse whose deletions of elements CollectDeletions read
    QString FMapField;   // the field of FMapTarget's element that the left side names, lower case
    // the placeholders of the dynamic PL/SQL block written in place of its EXECUTE IMMEDIATE, upper
    // case, and what each stands for: its bind argument
    QHash<QString, QString> FBinds;
    // Remembers that a statement of the cursor (upper case; "SQL" for the implicit one) ends here, in
    // the way Kind (a TRoutineState::TKind) says.
    void TrackCursor(const QString &Cursor, int Kind);
    void TrackBulkAttribute(const char *Attribute, const QString &Line);
    // The lines that keep the attributes the routine reads, put in after their statements; and what
    // they, the handlers and the stand-ins need declared.
    void WriteTrackedAttributes();
    QStringList TrackedDeclarations() const;
    QStringList ColumnOrDeclarations() const;
    // A handler that runs a routine keeps what it caught for that routine's SQLCODE and SQLERRM, and
    // gives back what was kept before when it ends.
    bool HandlerRunsARoutine(const IXMLNode &Statements);
    void RestoreCaughtError(bool Innermost);
    QString SqlErrm() const;
    QString ErrorStack() const;
    QString CaughtErrorCall(const char *Function) const;
    // SUBTYPE: its base type wherever its name is used, or the domain made of it.
    void PerformSubtypeDecl(const IXMLNode &aNode);
    void PerformRefCursorTypeDecl(const IXMLNode &aNode);
    QString SubtypeBase(const QString &OraType) const;
    // The Oracle type of a package's variable that OraType names as v%TYPE (v alone or after its
    // package); "" for any other type.
    QString PackageVariableType(const QString &OraType) const;
    // INSERT ... VALUES r and UPDATE ... SET ROW = r.
    TStringResult RecordInsertValues(const IXMLNode &Record, const QString &Table);
    TStringResult RecordUpdate(const IXMLNode &aNode, const IXMLNode &SetRow);
    // The text of a dynamic statement with its placeholders PostgreSQL's, made now when the text is
    // written out whole, else when it runs; Returning: the RETURNING INTO targets it fills. Refusal
    // names what has no PostgreSQL form.
    // Parsed: the statement the parser program read in a literal text, converted here.
    TStringResult DynamicText(const IXMLNode &Expr, const IXMLNode &Parsed, const TStringResult &Converted, bool Binds, int Returning,
                              QString &Refusal);
    // The PostgreSQL text of the SQL statement a literal holds (a query, a change of data, DDL), as
    // EXECUTE runs it: its placeholders $1, $2 ... by their places, its RETURNING INTO the values
    // EXECUTE's INTO takes (Returning: how many). Refusal names what has no PostgreSQL form.
    QString DynamicStatementText(const IXMLNode &Statement, int &Returning, QString &Refusal);
    QString DdlText(const IXMLNode &Statement, QString &Refusal);
    QString ColumnTypeText(const IXMLNode &Type, QString &Refusal);
    QString ColumnDefinitionText(const IXMLNode &Column, QString &Refusal);
    bool FInDynamicSql = false;    // converting the statement of a dynamic SQL literal
    bool FInIndexKeys = false;     // converting an index's keys, whose columns' types the server knows: as written
    int FDynamicReturning = 0;     // its RETURNING INTO targets; -1 for one that is no placeholder
    // EXECUTE IMMEDIATE of a PL/SQL block written out whole: the block in its place, each placeholder
    // its argument. False (nothing written) when its placeholders and arguments do not pair.
    bool WriteDynamicBlock(const IXMLNode &Statement, const IXMLNode &Block, const QString &Ora);
    // The left side of an assignment (or a target of INTO) converted as a target: a package variable
    // by its name, an element of an associative array by text in FMapTarget, FMapKey and FMapField.
    TStringResult AssignmentTarget(const IXMLNode &Expr);
    // The assignment of Value to the element of an associative array by text that the left side
    // named (FMapTarget, FMapKey, FMapField).
    QString MapAssignment(const QString &Value) const;
    // An element of a collection (or a field of one) as a target of INTO: a variable of its type
    // stands in for it and gives it its value after the statement (WriteElementTargets).
    bool ElementTarget(const IXMLNode &Expr, TStringResult &Target);
    void WriteElementTargets(bool OnlyWhenFound);

    // ---- what is not converted fails loudly; transactions; a package's initialisation
    // Where a mark stands decides what it becomes: a load that fails (a script's own statement, a
    // view, a package's declaration), a declaration that raises when its block starts, or a
    // statement that raises when it runs.
    enum class TMarkPlace { Load, Declaration, Statement };
    struct TMarkState {
        int Line;
        qsizetype Marks, Clauses;
    };
    TMarkPlace MarkPlace() const;
    QString MarkUnit() const;
    QString MarkMessage(const QString &What, const QString &Text) const;
    void WriteMarkFailure(const QString &Message);
    void NotConvertedUnit(const QString &What, const QString &Text);
    bool TooManyParameters(const QString &OraHeader, int PGCount);
    TMarkState MarkState() const { return {FPGOutput->Count(), FMarks.size(), FClauseMarks.size()}; }
    void EscalateMarks(const IXMLNode &aNode, const TMarkState &Before);
    // Marks the statement for each element under it that no rule read, unless it fails whole already
    // (MarkedWhole: its own walk marked it); the statements nested in it were looked at by their own.
    void MarkUnread(const IXMLNode &Statement, const TMarkState &Before, bool MarkedWhole);
    QString ClauseMarkedQuery(const QString &PG, qsizetype Clauses);
    // Oracle's own names under Statement (not in the statements nested in it) that neither the
    // converter's rules, PostgreSQL, orafce nor the runtime provide, and database links: each
    // appended to Marks as what it names and its text.
    void MarkedNames(const IXMLNode &Statement, QList<std::pair<QString, QString>> &Marks);
    // Whether Name, written where Context says ('F' a call, 'N' a bare name, 'T' a type), is one of
    // Oracle's that is marked, and not the unit's, the function table's or a variable's: What its
    // name, Why what it has no counterpart of.
    bool MarkedOracleName(const QString &Name, char Context, QString &What, QString &Why);
    // Oracle's collection types of its supplied packages that converted code declares variables of.
    void KnowOracleTypes();
    // A call, as a statement, of one of Oracle's procedures with OUT parameters that the table of its
    // names converts: false for any other statement.
    bool WriteOracleOutCall(const IXMLNode &CallExpr);
    // Whether the LOB a call of DBMS_LOB writes into is one its routine made, not one that may be a table's.
    bool OwnLob(const IXMLNode &Call) const;
    // STDDEV and VARIANCE (Fn) of the argument list Arguments, "(DISTINCT x)" or "(x)", over the
    // window Over (" OVER (...)", or none for the aggregate).
    QString SpreadAggregate(const QString &Fn, const QString &Arguments, const QString &Over) const;
    // PERCENTILE_CONT, PERCENTILE_DISC and MEDIAN (Fn) of the call Call whose arguments are Args: the
    // aggregate for a null Window, else the analytic function of the window's PARTITION BY; "" for a
    // form they do not take.
    QString InverseDistribution(const IXMLNode &Call, const QString &Fn, const QStringList &Args, const QString &Window);
    void PerformStmtOfKind(const IXMLNode &aNode);
    void PerformUnsupported(const IXMLNode &aNode);
    void PerformTransactionStmt(const IXMLNode &aNode);
    void PerformLockTableStmt(const IXMLNode &aNode);
    bool EndsTransactionsHere() const;
    bool EndsTransactions(const IXMLNode &Body, bool Top) const;
    bool HandlersAddNothing(const IXMLNode &ExceptionClause);
    void PerformPragma(const QString &Text);
    const TRutina *CurrentRoutine() const;
    void PropagateTransactions();
    bool EndsTheRoutine(const IXMLNode &Statement) const;
    const TRutina *CalledByStatement(const IXMLNode &Call) const;
    bool CallsMayCommit() const;
    bool CommittingCallMarked(const IXMLNode &Call);
    QString ProcedureCall(const IXMLNode &Call, const QString &PG) const;
    // A function that ends its transactions is a procedure: its call in an expression of a PL/SQL
    // statement that evaluates it first (FCallsFirst) is a CALL before the statement, into a variable
    // that stands for it there; anywhere else (in SQL, where Oracle raises ORA-14552, or where it
    // might not be evaluated) the call is marked.
    QString CommittingCall(const IXMLNode &Call, const QString &Padded, const TRutina &Routine, const QString &Ora);
    bool EvaluatedFirst(const IXMLNode &Node) const;
    // The expression of the statement in hand whose calls of such functions run first.
    class TCallsFirst {
    public:
        TCallsFirst(TOracleToPostGre *C, const IXMLNode &Expr);
        ~TCallsFirst();

    private:
        TOracleToPostGre *FC;
        IXMLNode FOuter;
        QList<std::pair<IXMLNode, QString>> FOuterCalls;
    };
    IXMLNode FCallsFirst;
    QList<std::pair<IXMLNode, QString>> FCalledFirst;   // the calls written so, with the variables that hold their results
    QString InitialisationCheck() const;
    QString PackageVariableUse(const QString &Package, const QString &PG);
    bool PackageKnown(const QString &Package) const;
    QString GeneratedSetterCall(const QString &Name, const QString &Value) const;
    QString ConstantTargetMark(const QString &Package, const QString &Variable, const QString &Name, const QString &Text);
    void WriteOtherPackagesInitialisation(int Line);
    // Lines put in before line Line of the routine in hand, the lines that keep its cursor attributes
    // moving with the statements they follow.
    void InsertLines(int Line, const QStringList &Lines);
    void WriteTypesOfPackagesUsed(int Line);
    // ---- a package's collections, kept in settings of the session as their texts
    void DeclarePackageCollection(const QString &Name, const QString &Type, bool Constant, const IXMLNode &Default);
    QStringList PackageCollectionsIn(const IXMLNode &Statement);
    QString PackageCollectionRead(const QString &Key);
    QString PackageCollectionWrite(const QString &Key, const QString &Value) const;
    bool WritesCollection(const IXMLNode &Statement, const QString &Key) const;
    void WriteCollectionCopies(const IXMLNode &Statement, const QStringList &Keys, int First);
    QStringList CollectionDeclarations();
    void WritePackageInitialisation(const IXMLNode &Statements, const QString &Package);
    void WriteStartsOnly(const QStringList &Starts);
    void WritePackageMark();
    void WriteAutonomousCaller(const QString &Full, const QStringList &Header, const TRutina &Routine, qsizetype WorkerStart);
    struct TResolved {
        bool Found;
        QString PG;
        int PGParams;
        QString TipObiect;
        int OraParams;
    };
    QHash<QString, TResolved> FResolved;   // the function table's answers to ResolveFunctionName
    int FResolvedRows = -1;                // the rows the table had when they were given
    QStringList FMarks;          // every mark of the walk, as its message
    QStringList FClauseMarks;    // the marks of clauses, which make the statement they stand in wrong
    int FWholeMarks = 0;         // marks of the statement in hand as a whole
    bool FInScriptBlock = false;
    bool FInDeclarations = false;
    bool FInPackage = false;     // in a package's own declarations
    int FProtected = 0;          // blocks with exception handlers the statement in hand stands in
    QList<int> FTries;           // the blocks with handlers whose statements each roll back alone, innermost last
    int FTryCount = 0;           // such blocks written, which number their labels and variables
    IXMLNode FTryFirst;          // the first statement of the innermost of them
    int FDeclarationMarks = 0;
    QString FMarkUnit;           // what the marks name, where the walk cannot tell: a view, a package's initialisation
    QString FInitialisation;     // the function that initialises the package in hand; "" when it has none
    QString FPackageWalked;      // the package whose declarations and routines are walked; "" outside one
    bool FInStart = false;       // writing what the package's start computes
    bool FInParameterDefault = false;   // converting a parameter's default, where PostgreSQL takes no query
    QStringList FPackagesUsed;   // other packages whose variables the statement in hand reads or sets

    std::unique_ptr<TUnitKnowledge> FUnit;
    int FBlockDepth = 0;            // nested blocks whose declarations are the function's own
    int FHierarchical = 0;          // inside a query with START WITH / CONNECT BY
    THierarchy *FHier = nullptr;    // the hierarchical query written as a recursive WITH, in hand
    char FDateContext = 0;          // the other side of a comparison is a date
    bool FChainLink = false;        // the concatenation in hand continues a chain of "||"
    QStringList FPendingGlobals;    // package variables an INTO of this statement filled
    int FUnitStart = -1;            // the line of FPGOutput where the routine in hand begins
    int FInHandler = 0;             // exception handlers the statement in hand stands in
    QStringList FCaughtIn;          // for each of them, the variable that keeps its error; "" for PL/pgSQL's own
    // FORALL's INSERT being written as one INSERT ... SELECT: its index, bounds and the collections whose
    // elements it reads; Other when it reads one that the SELECT cannot give
    struct TForall {
        QString Index, Lower, Upper;
        QStringList Arrays;
        bool Other = false;
    };
    std::optional<TForall> FForall;
    QStringList FRoutinePath;       // the routine in hand, after the routines around it
    QStringList FRoutineSignatures;   // and the signatures of their headers (see TRutina)
    QStringList FLocalRoutines;     // the routines it declares, written out, to go before it
    QStringList FTypeCreations;     // the types it declares, made on the server before it
    QHash<QString, QString> FEnclosing;   // the variables of the routines around a local one
    QStringList FReadsEnclosing;          // those of them the local routine in hand uses
};
