#pragma once
// The Oracle-to-PostgreSQL converter: it hands Oracle text to the parser program through the exchange
// folder, loads the parse tree that comes back and walks it; the function and global-variable
// tables, name resolution, type mapping and the functions that stand for package variables.
#include "platform/rtl/Classes.h"
#include "platform/xml/XMLDoc.h"

#include <QString>
#include <functional>
#include <memory>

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
// setting is unset or empty, in the variable's type.
QString PackageVariableRead(const QString &Package, const QString &Variable, const QString &TipData, const QString &ValIni);

class TOracleToPostGre : public TObject {
public:
    explicit TOracleToPostGre(TComponent *AOwner = nullptr);
    ~TOracleToPostGre() override;
    TOracleToPostGre(const TOracleToPostGre &) = delete;
    TOracleToPostGre &operator=(const TOracleToPostGre &) = delete;

protected:   // the converter's own state; protected so that the tests can look in
    bool inAnalizaElementLeft = false;
    bool inGetInfoFunctiiVLE = false;
    bool inGetInfoVarGlobale = false;
    bool FisPackageBody = false;
    int FLastAlias = 0;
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

    // One exchange with the parser program; true with the tree in FXmlDoc.
    bool OracleToXmlByClipBoard(TStringList *OraSql, bool isPGSyntax);
    // Walks the tree in FXmlDoc, appending to FOraOutput and FPGOutput; EXMLDocError for text that
    // is not XML.
    bool XmlToPostgres();

    void CreazaTabelaFunctii();
    void CreazaTabelaVarGlobale();
    void FreeTabeleAnaliza();
    bool GetInfoFunctiiVLE(const QString &SkemaMartor, const QString &ParolaMartor);
    // Takes PackageBlock and PackageBody (released: the caller's pointers end empty), except that
    // PackageBody stays with the caller when the specification cannot be read.
    bool OraPackageToPGFunctions(const QString &PackageName, const QString &SkemaMartorOracle,
                                 std::unique_ptr<TStringList> &PackageBlock, std::unique_ptr<TStringList> &PackageBody);

    bool ResolveFunctionName(TStringResult &Name, int &PGParams, QString &TipObiect, int *OraParams = nullptr);
    bool ResolveVariableType(const QString &Name, QString &TipData, QString &PackageName);

    // The statement walk. The conversion of each statement kind is still to be built; until then
    // every statement is written as the walk writes a kind it does not know.
    void ParcurgeStatements(const IXMLNode &aNode);
    void PerformStmt(const IXMLNode &aNode);

private:
    void WriteSetter(const QString &F, const QString &V, const QString &TipData);
    void WriteGetter(const QString &F, const QString &V, const QString &TipData, const QString &ValIni);
    void RecordGenerated(const QString &F, const QString &V, const QString &TipData, int Params);
};
