#include "oratopg/OraToPGTools.h"
#include "oratopg/OraToPGOracleNames.h"
#include "oratopg/OraToPGTools_p.h"

#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"

#include "platform/db/FDComp.h"
#include "platform/db/FDMemTable.h"
#include "platform/os/OsServices.h"
#include "platform/os/RemoteWindow.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QScopedValueRollback>
#include <QSocketNotifier>
#include <QStringBuilder>
#include <QTimer>
#include <QVarLengthArray>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace {

// IntegerType of a type's text already upper case and without blanks.
QString integerTypeUpper(const QString &T)
{
    static const std::pair<QLatin1String, QLatin1String> types[] = {
        {QLatin1String("PLS_INTEGER"), QLatin1String("integer")},     {QLatin1String("BINARY_INTEGER"), QLatin1String("integer")},
        {QLatin1String("SIMPLE_INTEGER"), QLatin1String("integer")},  {QLatin1String("NATURALN"), QLatin1String("vle_natural")},
        {QLatin1String("NATURAL"), QLatin1String("vle_natural")},     {QLatin1String("POSITIVEN"), QLatin1String("vle_positive")},
        {QLatin1String("POSITIVE"), QLatin1String("vle_positive")},   {QLatin1String("SIGNTYPE"), QLatin1String("vle_signtype")}};
    for (const auto &[oracle, pg] : types) {
        if (!T.startsWith(oracle))
            continue;
        const QChar next = T.size() > oracle.size() ? T[oracle.size()] : QChar();
        if (!next.isLetterOrNumber() && next != u'_')
            return pg;
    }
    return {};
}

}  // namespace

QString oratopg::IntegerType(const QString &OraType) { return integerTypeUpper(OraType.toUpper().remove(u' ')); }

const TStringResult EmptyStringResult;
unsigned GetInputMessage = 0;

std::function<qint64()> ExchangeSeconds = [] {
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed() / 1000;
};
int ExchangeWaitMs = 1000;

void InitializeOraToPGTools()
{
    GetInputMessage = RegisterWindowMessage(QStringLiteral("getInput"));
    RegisterWindowMessage(QStringLiteral("setOutput"));
}

namespace {

const QString ParserWindowTitle = QStringLiteral("ZidoziRader");
const QString FunctionFile = QStringLiteral("VLE_Functions.fds");
const qint64 WaitSeconds = 10;

void showPlainMessage(const QString &Text)
{
    if (Application)
        Application->MessageBox(Text, Application->Title(), MB_OK);
}

void processMessages()
{
    if (Application)
        Application->ProcessMessages();
    else
        QCoreApplication::processEvents();
}

// The parser program's window, kept from one exchange to the next while its program runs. What it
// posted late for an earlier exchange says nothing of the next one and is dropped.
TRemoteWindow *findParserWindow(const QString &Folder)
{
    static std::unique_ptr<TRemoteWindow> window;
    static QString windowFolder;
    if (window && windowFolder == Folder && window->DiscardPosted())
        return window.get();
    window = TRemoteWindow::Find(Folder, ParserWindowTitle);
    windowFolder = Folder;
    return window.get();
}

// Waits, running the application's events meanwhile, until the parser's Socket has something to
// read, the watched exchange folder changes, or TimeoutMs have passed.
void waitForParser(int Socket, int TimeoutMs, QFileSystemWatcher *Folder = nullptr)
{
    if (TimeoutMs <= 0) {
        processMessages();
        return;
    }
    if (!QCoreApplication::instance()) {
        pollfd p{Socket, POLLIN, 0};
        ::poll(&p, Socket >= 0 ? 1 : 0, TimeoutMs);
        return;
    }
    QEventLoop loop;
    std::optional<QSocketNotifier> answer;
    if (Socket >= 0) {
        answer.emplace(qintptr(Socket), QSocketNotifier::Read);
        QObject::connect(&*answer, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    }
    if (Folder)
        QObject::connect(Folder, &QFileSystemWatcher::directoryChanged, &loop, &QEventLoop::quit);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(TimeoutMs);
    loop.exec();
}

// Exchanges of one process share their files; one that starts while another waits is refused.
bool ExchangeRunning = false;

// The exchange's files are looked at often, each with one call of the system.
void removeFile(const QString &FileName) { ::unlink(QFile::encodeName(FileName).constData()); }


// The lines, each ended by CR LF, in UTF-8 (the system's code page), without a byte-order mark.
void writeExchangeInput(const QString &FileName, const TStringList &Lines)
{
    qsizetype size = 0;
    for (int i = 0; i < Lines.Count(); ++i)
        size += Lines[i].size() + 2;
    QByteArray bytes;
    bytes.reserve(size + size / 2);   // most of it ASCII; a longer text grows it once or twice
    for (int i = 0; i < Lines.Count(); ++i) {
        bytes += QStringView(Lines[i]).toUtf8();
        bytes += "\r\n";
    }
    const QByteArray name = QFile::encodeName(FileName);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    qsizetype done = 0;
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const int error = fd < 0 || done < bytes.size() ? errno : 0;
    if (fd >= 0)
        ::close(fd);
    if (error || done < bytes.size()) {
        ::unlink(name.constData());
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, QString::fromLocal8Bit(strerror(error))));
    }
}

// Oracle's FLOAT(n), REAL and DOUBLE PRECISION: a NUMBER of up to 126 binary digits, no binary float
// (PostgreSQL's float holds 53 at most); of the type's text already upper case and without blanks.
bool isFloatNumberUpper(const QString &T)
{
    const QStringView base = QStringView(T).left(T.indexOf(u'('));
    return base == QLatin1String("FLOAT") || base == QLatin1String("REAL") || base == QLatin1String("DOUBLEPRECISION");
}

bool isNumericUpper(const QString &T)
{
    return T.startsWith(QLatin1String("INTEGER")) || T.startsWith(QLatin1String("NUMBER")) || T.startsWith(QLatin1String("NUMERIC")) ||
           !integerTypeUpper(T).isEmpty() || isFloatNumberUpper(T);
}

QString blankFreeUpper(const QString &S)
{
    QString t = oratopg::ToUpper(S);
    t.remove(u' ');
    return t;
}

void defineFunctionFields(TFDMemTable &T)
{
    T.FieldDefs()->Add(QStringLiteral("NumeSkema"), ftString, 100);
    T.FieldDefs()->Add(QStringLiteral("NumePacket"), ftString, 100);
    T.FieldDefs()->Add(QStringLiteral("NumeFunctie"), ftString, 100);
    T.FieldDefs()->Add(QStringLiteral("NumeOriginal"), ftString, 100);
    T.FieldDefs()->Add(QStringLiteral("OraParams"), ftInteger);
    T.FieldDefs()->Add(QStringLiteral("PGParams"), ftInteger);
    T.FieldDefs()->Add(QStringLiteral("TipObiect"), ftString, 10);
    T.FieldDefs()->Add(QStringLiteral("ExistaInOracle"), ftInteger);
    T.FieldDefs()->Add(QStringLiteral("NumeVarGlobala"), ftString, 100);
    T.FieldDefs()->Add(QStringLiteral("TipData"), ftString, 50);
}

// Calls of the table's routines are completed with NULLs up to its counts: a count no call can
// have is a damaged table, refused before a call is padded to it.
void checkParameterCounts(TFDMemTable &T, const QString &File)
{
    TField *counts[] = {T.FieldByName(QStringLiteral("OraParams")), T.FieldByName(QStringLiteral("PGParams"))};
    int row = 0;
    for (T.First(); !T.Eof(); T.Next()) {
        ++row;
        for (TField *f : counts) {
            const qint64 n = f->AsLargeInt();
            if (n < 0 || n > oratopg::MaxCallArguments)
                throw EDatabaseError(QStringLiteral("The function table \"%1\" is damaged: row %2 gives %3 as %4, and a call "
                                                    "takes 0 to %5 arguments")
                                         .arg(File)
                                         .arg(row)
                                         .arg(n)
                                         .arg(f->FieldName())
                                         .arg(oratopg::MaxCallArguments));
        }
    }
    T.First();
}

// A function table with its fields and its index, read from the file when there is one.
std::unique_ptr<TFDMemTable> makeFunctionTable(const QString &IndexFields)
{
    auto t = std::make_unique<TFDMemTable>();
    t->SetCachedUpdates(false);
    defineFunctionFields(*t);
    const QString file = ExeFilePath(FunctionFile);
    if (FileExists(file)) {
        t->LoadFromFile(file, sfBinary);
        static const char *const fields[] = {"NumeSkema", "NumePacket", "NumeFunctie", "NumeOriginal", "OraParams",
                                             "PGParams", "TipObiect", "ExistaInOracle", "NumeVarGlobala", "TipData"};
        for (const char *f : fields)
            if (!t->FindField(QLatin1String(f)))
                throw EDatabaseError(QStringLiteral("The function table \"%1\" has no field %2").arg(file, QLatin1String(f)));
        checkParameterCounts(*t, file);
    } else {
        t->CreateDataSet();
    }
    t->AddIndex(QStringLiteral("Unic"), IndexFields);
    t->SetIndexName(QStringLiteral("Unic"));
    return t;
}

// The parts of a dotted name as SplitByChar gives them (an empty last part is no part), as views
// into the name: names are split as often as they are looked up, and mostly have one part.
using TNameParts = QVarLengthArray<QStringView, 4>;
TNameParts nameParts(const QString &Name)
{
    TNameParts parts;
    const QStringView name(Name);
    qsizetype from = 0;
    // looked at a character at a time: a name is short
    for (qsizetype i = 0; i < name.size(); ++i)
        if (name[i] == u'.') {
            parts.append(name.sliced(from, i - from));
            from = i + 1;
        }
    if (from < name.size())
        parts.append(name.sliced(from));
    return parts;
}

// A part as a string: the whole name itself, shared, when the part is all of it.
QString partText(QStringView Part, const QString &Whole) { return Part.size() == Whole.size() ? Whole : Part.toString(); }

// "A_B" from the parts A and B.
QString joinedParts(QStringView A, QStringView B) { return A % u'_' % B; }

QString str(TFDMemTable &T, const char *Field) { return T.FieldByName(QLatin1String(Field))->AsString(); }
int num(TFDMemTable &T, const char *Field) { return T.FieldByName(QLatin1String(Field))->AsInteger(); }

}  // namespace

// ---- unit routines -------------------------------------------------------------------------------

QString RemoveTrailingChar(const QString &S, QChar Ch)
{
    return !S.isEmpty() && S.back() == Ch ? S.left(S.size() - 1) : S;
}

void SplitByChar(const QString &S, QChar Ch, TStringList &List)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < S.size(); ++i)
        if (S[i] == Ch) {
            List.Add(S.mid(start, i - start));
            start = i + 1;
        }
    if (start < S.size())
        List.Add(S.mid(start));
}

int CountChildNodesNamed(const IXMLNode &Node, const QString &Name)
{
    int n = 0;
    const IXMLNodeList kids = Node.ChildNodes();
    for (IXMLNode k = kids.Count() ? kids[0] : IXMLNode(); !k.IsNull(); k = k.NextSibling())
        if (k.NodeName() == Name)
            ++n;
    return n;
}

// ---- types and calls -----------------------------------------------------------------------------

bool IsNumericType(const QString &TypeText, bool &HasScale)
{
    const QString t = blankFreeUpper(TypeText);
    HasScale = false;
    if (t.startsWith(QLatin1String("NUMBER"))) {
        const qsizetype open = t.indexOf(u'('), close = t.indexOf(u')');
        HasScale = open >= 0 && close > open && t.mid(open + 1, close - open - 1).contains(u',');
    }
    return isNumericUpper(t);
}

QString NumberToNumeric(const QString &) { return QStringLiteral("numeric"); }

QString OraTypeToPGType(const QString &TypeText)
{
    const QString t = blankFreeUpper(TypeText);
    auto starts = [&t](const char *p) { return t.startsWith(QLatin1String(p)); };
    if (starts("VARCHAR") || starts("CLOB") || starts("NVARCHAR") || starts("NCLOB"))
        return QStringLiteral("varchar");
    if (starts("INTEGER"))
        return QStringLiteral("NUMERIC");
    // Oracle's names must not reach PostgreSQL, and a DATE keeps its time of day there
    if (const QString integer = integerTypeUpper(t); !integer.isEmpty())
        return integer;
    if (starts("DATE"))
        return QStringLiteral("timestamp(0)");
    // PostgreSQL's intervals have no leading precision (DAY(3), YEAR(4)); a fraction of a second's it has
    if (starts("INTERVALYEAR"))
        return QStringLiteral("interval year to month");
    if (starts("INTERVALDAY")) {
        const qsizetype second = t.indexOf(QLatin1String("TOSECOND("));
        return QStringLiteral("interval day to second") + (second < 0 ? QString() : t.mid(second + 8).toLower());
    }
    if (starts("NUMBER") || starts("NUMERIC") || isFloatNumberUpper(t))
        return NumberToNumeric(t);
    if (starts("BLOB") || starts("RAW") || starts("LONGRAW"))
        return QStringLiteral("bytea");
    if (starts("LONG"))
        return QStringLiteral("text");
    if (starts("BINARY_FLOAT"))
        return QStringLiteral("real");
    if (starts("BINARY_DOUBLE"))
        return QStringLiteral("double precision");
    if (t.contains(QLatin1String("%ROWTYPE")))
        return QStringLiteral("RECORD");
    if (t.contains(QLatin1String("CURSOR")))
        return QStringLiteral("REFCURSOR");
    // a row's address, which ctid compares with
    if (t.contains(QLatin1String("ROWID")))
        return QStringLiteral("tid");
    return TypeText;
}

QString PadCallWithNulls(const QString &CallText, int ArgCount, int OraParams, int PGParams, const QString &ObjType)
{
    QStringView name = CallText, args;
    const qsizetype open = CallText.indexOf(u'(');
    if (open >= 0 && open < CallText.size() - 1) {
        name = QStringView(CallText).left(open);
        args = QStringView(CallText).mid(open + 1, CallText.size() - open - 2);
    }
    const bool function = ObjType == QLatin1String("FUNCTION");
    // FakeParam, the one parameter a converted unit has beyond the Oracle ones and the result;
    // arguments left out on purpose keep their declared defaults, so nothing fills them. No call
    // takes more NULLs than a call can have arguments, whatever the counts say.
    const qsizetype fillers = ArgCount >= OraParams ? qBound<qsizetype>(0, qsizetype(PGParams) - OraParams - (function ? 1 : 0), qsizetype(oratopg::MaxCallArguments)) : 0;
    QString call;
    call.reserve(name.size() + args.size() + 5 * (fillers + 1) + 2);
    call += name;
    call += u'(';
    bool first = true;
    const auto add = [&](QStringView Arg) {
        if (!first)
            call += u',';
        call += Arg;
        first = false;
    };
    if (function)
        add(u"NULL");   // the result
    if (!args.isEmpty())
        add(args);
    for (qsizetype i = 0; i < fillers; ++i)
        add(u"NULL");
    call += u')';
    return call;
}

QString AddAsKeyword(const QString &Expr, const QString &Alias)
{
    const QString alias = Alias.toUpper();
    if (alias.contains(QLatin1String("AS ")))
        return Expr;
    TStringList pieces;
    SplitByChar(Expr.toUpper(), u' ', pieces);
    if (pieces.Count() >= 2 && pieces[1] == alias)
        return pieces[0] + QStringLiteral(" AS ") + pieces[1];
    return Expr;
}

// Only the target column loses the alias: the value keeps its text, literals their letter case.
QString StripSetAlias(const QString &SetItem, const QString &Alias)
{
    if (Alias.isEmpty())
        return SetItem;
    const qsizetype eqAt = SetItem.indexOf(u'=');
    if (eqAt < 0)
        return SetItem;
    QString column = SetItem.left(eqAt);
    const qsizetype at = column.indexOf(Alias + u'.', 0, Qt::CaseInsensitive);
    if (at >= 0)
        column.remove(at, Alias.size() + 1);
    return column + SetItem.mid(eqAt);
}

namespace {

// A setting holds no NULL: the value of a package variable set to NULL, where its initial value
// would be read for an empty setting.
const QLatin1String kNullMark("E'\\x01'");

}  // namespace

bool HasInitialValue(const QString &ValIni) { return !ValIni.isEmpty() && ValIni.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0; }

QString PackageVariableValue(const QString &Text, const QString &ValIni, bool InitialKnown)
{
    return !InitialKnown || HasInitialValue(ValIni) ? QStringLiteral("coalesce(") + Text + QStringLiteral(", ") + kNullMark + u')' : Text;
}

QString oratopg::PackageSetting(const QString &Package, const QString &Variable)
{
    if (!Variable.contains(u'#'))
        return Package + u'.' + Variable;
    QString kept = Package + QStringLiteral("._");
    for (QChar c : Variable)
        kept += c == u'#' ? QStringLiteral("$0") : c == u'$' ? QStringLiteral("$$") : QString(c);
    return kept;
}

QString PackageVariableRead(const QString &Package, const QString &Variable, const QString &TipData, const QString &ValIni, bool InitialKnown)
{
    // current_setting gives NULL for a setting never made and '' for one a transaction made and
    // ended: both mean the variable still holds its initial value. A reader that does not know
    // whether the variable has one may find the mark of NULL given to it, and so may one of a
    // variable without one, which a writer that knew no more marked.
    const QString setting = oratopg::PackageSetting(Package, Variable);
    QString read = QStringLiteral("NULLIF(current_setting('%1', true), '')").arg(setting);
    if (!InitialKnown || !HasInitialValue(ValIni))
        read = QStringLiteral("NULLIF(%1, %2)").arg(read, kNullMark);
    // read in the variable's own type: a PLS_INTEGER constant read as numeric finds no routine whose
    // parameter is an integer
    bool scale;
    const QString pgType = OraTypeToPGType(TipData);
    if (const QString integer = oratopg::IntegerType(TipData); !integer.isEmpty())
        read += QStringLiteral("::") + integer;
    else if (IsNumericType(TipData, scale))
        read += QStringLiteral("::numeric");
    else if (pgType == QLatin1String("timestamp(0)") || pgType == QLatin1String("bytea") || pgType == QLatin1String("real") ||
             pgType == QLatin1String("double precision") || pgType.startsWith(QLatin1String("interval")))
        read += QStringLiteral("::") + pgType;
    if (!HasInitialValue(ValIni))
        return QStringLiteral("COALESCE(%1, NULL)").arg(read);
    // in parentheses: PL/pgSQL's IF reads its condition up to the first THEN outside them; the initial
    // value as the variable keeps it: rounded to its scale
    return QStringLiteral("(CASE current_setting('%1', true) WHEN %2 THEN NULL ELSE COALESCE(%3, %4) END)")
        .arg(setting, kNullMark, read, oratopg::SizedValue(TipData, ValIni));
}

// ---- the converter -------------------------------------------------------------------------------

TOracleToPostGre::TOracleToPostGre(TComponent *)
    : FXmlDoc(std::make_unique<TXMLDocument>()), FState(std::make_unique<TRoutineState>()), FUnit(std::make_unique<TUnitKnowledge>())
{
    FOraOutput = std::make_unique<TStringList>();
    FPGOutput = std::make_unique<TStringList>();
    FPGOutput_Analiza = std::make_unique<TStringList>();
    FCursoareLoop = std::make_unique<TStringList>();
    FIntoVarGlobale = std::make_unique<TStringList>();
    ListaFunctii = std::make_unique<TStringList>();
    CreazaTabelaFunctii();
    CreazaTabelaVarGlobale();
    KnowOracleTypes();
}

TOracleToPostGre::~TOracleToPostGre()
{
    FOraOutput.reset();
    FPGOutput.reset();
    FPGOutput_Analiza.reset();
    FCursoareLoop.reset();
    FIntoVarGlobale.reset();
    ListaFunctii.reset();
    FreeTabeleAnaliza();
}

void TOracleToPostGre::CreazaTabelaFunctii()
{
    FFunctii = makeFunctionTable(QStringLiteral("NumeSkema;NumePacket;NumeFunctie"));
    FFunctiiSet = makeFunctionTable(QStringLiteral("NumeSkema;NumePacket;NumeVarGlobala"));
    FResolved.clear();
    FResolvedRows = -1;
}

void TOracleToPostGre::CreazaTabelaVarGlobale()
{
    FVarGlobale = std::make_unique<TFDMemTable>();
    FVarGlobale->SetCachedUpdates(false);
    FVarGlobale->FieldDefs()->Add(QStringLiteral("Nume"), ftString, 100);
    FVarGlobale->FieldDefs()->Add(QStringLiteral("NumeOriginal"), ftString, 100);
    FVarGlobale->FieldDefs()->Add(QStringLiteral("TipData"), ftString, 50);
    FVarGlobale->FieldDefs()->Add(QStringLiteral("ValIni"), ftString, 3000);
    FVarGlobale->CreateDataSet();
    FVarGlobale->AddIndex(QStringLiteral("Nume"), QStringLiteral("Nume"));
    FVarGlobale->SetIndexName(QStringLiteral("Nume"));
}

void TOracleToPostGre::FreeTabeleAnaliza()
{
    FFunctii.reset();
    FFunctiiSet.reset();
    FVarGlobale.reset();
}

// ---- the exchange --------------------------------------------------------------------------------

namespace {

// Whether a name Oracle stores as Upper (capitals, digits, _, # and $) reads otherwise written without
// its quotes: a word Oracle's SQL or PL/SQL reserves, or one of Oracle's own names that stand without
// parentheses (SYSDATE, LEVEL, TRUE).
bool readsOtherwiseUnquoted(const QByteArray &Upper)
{
    static const QSet<QByteArray> words = [] {
        QSet<QByteArray> w;
        for (const char *list : {
                 // SQL's reserved words
                 "ACCESS ADD ALL ALTER AND ANY AS ASC AUDIT BETWEEN BY CHAR CHECK CLUSTER COLUMN COLUMN_VALUE COMMENT COMPRESS "
                 "CONNECT CREATE CURRENT DATE DECIMAL DEFAULT DELETE DESC DISTINCT DROP ELSE EXCLUSIVE EXISTS FILE FLOAT FOR FROM "
                 "GRANT GROUP HAVING IDENTIFIED IMMEDIATE IN INCREMENT INDEX INITIAL INSERT INTEGER INTERSECT INTO IS LEVEL LIKE "
                 "LOCK LONG MAXEXTENTS MINUS MLSLABEL MODE MODIFY NESTED_TABLE_ID NOAUDIT NOCOMPRESS NOT NOWAIT NULL NUMBER OF "
                 "OFFLINE ON ONLINE OPTION OR ORDER PCTFREE PRIOR PUBLIC RAW RENAME RESOURCE REVOKE ROW ROWID ROWNUM ROWS SELECT "
                 "SESSION SET SHARE SIZE SMALLINT START SUCCESSFUL SYNONYM SYSDATE TABLE THEN TO TRIGGER UID UNION UNIQUE UPDATE "
                 "USER VALIDATE VALUES VARCHAR VARCHAR2 VIEW WHENEVER WHERE WITH",
                 // PL/SQL's, besides
                 "AT BEGIN CASE CLUSTERS COLAUTH COLUMNS CRASH CURSOR DECLARE END EXCEPTION FETCH FUNCTION GOTO IF INDEXES "
                 "OVERLAPS PROCEDURE SQL SUBTYPE TABAUTH TYPE VIEWS WHEN",
                 // values and pseudo-columns without parentheses
                 "TRUE FALSE SQLERRM CONNECT_BY_ISLEAF CONNECT_BY_ISCYCLE OBJECT_VALUE ORA_ROWSCN"})
            for (const QByteArray &k : QByteArray(list).split(' '))
                w.insert(k);
        return w;
    }();
    if (words.contains(Upper))
        return true;
    const oratopg::TOracleName *o = oratopg::OracleName(QString::fromLatin1(Upper));
    return o && (o->Kind == 'V' || o->Kind == 'C') && !std::strchr(o->Name, '.');
}

bool oracleNameByte(char C) { return (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '#' || C == '$'; }
bool wordByte(char C) { return oracleNameByte(C) || (C >= 'a' && C <= 'z') || uchar(C) >= 0x80; }

// The parse tree Xml with the quoted names of its texts that Oracle stores as written ("LABEL",
// t."AMOUNT": capitals, digits, _, # and $, a letter first) written without their quotes, which is
// the name Oracle reads them as and PostgreSQL then folds to lower case as its own unquoted names;
// one that would read otherwise without them keeps them, in that lower case. A name Oracle keeps
// apart ("Label", "a b"), the texts of literals ('x', q'[x]') and attributes stay as written. A null
// array when there is none to change, as in most trees.
QByteArray unquotedOracleNames(const QByteArray &Xml)
{
    const char *s = Xml.constData();
    const qsizetype n = Xml.size();
    QByteArray out;   // from the first change on: the text up to `from`, changed
    qsizetype from = 0;
    // the next byte looked at; a tag, a literal or a word is passed whole
    qsizetype i = 0;
    const auto skipTo = [&](qsizetype To) { i = std::min(To, n); };
    const auto letter = [&](qsizetype At, char Lower) { return (s[At] | 0x20) == Lower; };
    while (i < n) {
        const char c = s[i];
        if (c == '<') {   // a tag, its attributes' values quoted
            char quote = 0;
            qsizetype j = i + 1;
            for (; j < n && (quote || s[j] != '>'); ++j)
                if (quote ? s[j] == quote : s[j] == '"' || s[j] == '\'')
                    quote = quote ? 0 : s[j];
            skipTo(j + 1);
        } else if (c == '\'') {   // a literal, its quotes written twice inside it
            qsizetype j = i + 1;
            while (j < n && s[j] != '<' && !(s[j] == '\'' && (j + 1 >= n || s[j + 1] != '\'')))
                j += s[j] == '\'' ? 2 : 1;
            skipTo(j + 1);
        } else if (wordByte(c)) {
            qsizetype j = i;
            while (j < n && wordByte(s[j]))
                ++j;
            // a literal with its own quote characters: q'[...]', nq'{...}'
            const bool q = (j - i == 1 && letter(i, 'q')) || (j - i == 2 && letter(i, 'n') && letter(i + 1, 'q'));
            if (q && j + 2 < n && s[j] == '\'') {
                const char open = s[j + 1];
                const char close = open == '[' ? ']' : open == '{' ? '}' : open == '(' ? ')' : open == '<' ? '>' : open;
                qsizetype k = j + 2;
                while (k + 1 < n && s[k] != '<' && !(s[k] == close && s[k + 1] == '\''))
                    ++k;
                skipTo(k + 2);
            } else {
                skipTo(j);
            }
        } else if (c == '"') {
            qsizetype j = i + 1;
            while (j < n && oracleNameByte(s[j]))
                ++j;
            if (j >= n || s[j] != '"' || j == i + 1 || s[i + 1] < 'A' || s[i + 1] > 'Z') {
                skipTo(i + 1);
                continue;
            }
            const QByteArray name(s + i + 1, j - i - 1);
            if (out.isNull())
                out.reserve(n);
            out.append(s + from, i - from);
            out += readsOtherwiseUnquoted(name) ? '"' + name.toLower() + '"' : name;
            from = j + 1;
            skipTo(j + 1);
        } else {
            skipTo(i + 1);
        }
    }
    if (!out.isNull())
        out.append(s + from, n - from);
    return out;
}

}  // namespace

bool TOracleToPostGre::OracleToXmlByClipBoard(TStringList *OraSql, bool isPGSyntax)
{
    Refusal.clear();
    if (ExchangeRunning)
        throw Exception(QStringLiteral("O conversie prin serverul TO_XML este deja in curs; cea noua nu poate incepe pana nu se termina."));
    ExchangeRunning = true;
    struct TEnd {
        ~TEnd() { ExchangeRunning = false; }
    } end;

    if (!GetInputMessage)
        InitializeOraToPGTools();
    const QString folder = IncludeTrailingPathDelimiter(ToSlashes(ParserExchangeFolder));
    TRemoteWindow *parser = findParserWindow(folder);
    if (!parser) {
        showPlainMessage(QStringLiteral("Server TO_XML inactiv"));
        return false;
    }
    // the handle of the application's window, which is the process on Linux: one id per process
    static const qint64 id = QCoreApplication::applicationPid();
    QString input = folder + QString::number(id) + QStringLiteral(".SQL");
    removeFile(input);
    removeFile(input + QStringLiteral("PG"));
    if (isPGSyntax)
        input += QStringLiteral("PG");
    // the input under its final name is gone already
    const QString output = folder + QString::number(id) + QStringLiteral(".XML");
    removeFile(output);
    writeExchangeInput(input, *OraSql);

    // The send waits, letting the application's messages through, until the program has handled the
    // message; ours answers once the answer file is written.
    const auto wait = [](int Socket, int TimeoutMs) { waitForParser(Socket, TimeoutMs); };
    if (!parser->Send(WindowMessageName(GetInputMessage), 0, qintptr(id), nullptr, int(WaitSeconds * 1000), wait))
        return false;   // its program ended or hangs: no answer will come

    // WaitForXmlOutput: ours has written the answer already, and it is read through the one opening
    // that finds it. Another program may write it later: the wait ends when the folder changes or the
    // program posts (as "setOutput"), and it reads the clock at least every ExchangeWaitMs.
    QByteArray bytes;
    QString why;
    TReadNow got = ReadFileNow(output, bytes, &why);
    std::unique_ptr<QFileSystemWatcher> watch;
    bool watching = false;
    qint64 start = ExchangeSeconds();
    while (got == TReadNow::Missing) {
        if (ExchangeSeconds() - start > WaitSeconds)
            return false;
        if (watching) {
            waitForParser(parser->Handle(), ExchangeWaitMs, watch.get());
            parser->DiscardPosted();
        } else {
            // what appears from now on wakes the wait; the file is looked at once more first
            processMessages();
            if (QCoreApplication::instance())
                watch = std::make_unique<QFileSystemWatcher>(QStringList{folder});
            watching = true;
        }
        got = ReadFileNow(output, bytes, &why);
    }
    // WaitXmlFileReady: a file its writer still holds is not ready; tried again at once
    start = ExchangeSeconds();
    while (got == TReadNow::Held) {
        if (ExchangeSeconds() - start > WaitSeconds)
            return false;
        got = ReadFileNow(output, bytes, &why);
    }
    if (got != TReadNow::Read)
        throw EReadError(QStringLiteral("Cannot read file \"%1\". %2").arg(output, why));

    // a byte-order mark decides the encoding, else UTF-8, the system's code page; bytes that are
    // the text's UTF-8 are parsed as they came
    bool utf8 = false;
    const QString answer = DecodeText(bytes, &utf8);
    // the program's failure is a first line that begins with ERROR; a tree that merely holds the
    // word, as in v_error or RAISE_APPLICATION_ERROR, is a tree
    const QStringView firstLine = QStringView(answer).left(answer.indexOf(u'\n')).trimmed();
    if (firstLine.startsWith(QLatin1String("ERROR"), Qt::CaseInsensitive)) {
        // the text is refused whole: its caller has no conversion of it, and is told where the fault is
        Refusal = firstLine.toString();
        TraceMessage(QStringLiteral("OraToPG: refused by the parser program: "), Refusal);
        return false;
    }
    SetParseTree(answer, utf8 ? bytes : QByteArray());
    return true;
}

void TOracleToPostGre::SetParseTree(const QString &Answer, const QByteArray &Utf8)
{
    const QByteArray bytes = Utf8.isNull() ? Answer.toUtf8() : Utf8;
    if (const QByteArray folded = unquotedOracleNames(bytes); !folded.isNull())
        FXmlDoc->SetXMLText(QString::fromUtf8(folded), folded);
    else
        FXmlDoc->SetXMLText(Answer, bytes);
}

bool TOracleToPostGre::XmlToPostgres()
{
    FExpressionTypes.clear();   // of nodes of another tree, or told in another state of the walk
    FXmlDoc->SetActive(true);
    const IXMLNode root = FXmlDoc->DocumentElement();
    FUnit->LocalRoutines.clear();
    FRoutinePath.clear();
    const int start = FPGOutput->Count();
    if (!FInPackageConversion)
        FUnit->TypesOfPackagesUsed.clear();
    if (!root.IsNull()) {
        // a tree walked again (a package's body, after its variables were read) is known already
        if (FXmlDoc->Parses() != FCollected) {
            CollectUnit(root);
            FCollected = FXmlDoc->Parses();
        }
        // what the statements' rules read is recorded from here, so that each statement can tell
        // what of it no rule read (MarkUnread): what the look at the unit above read is not theirs
        FXmlDoc->RecordReads();
        ParcurgeStatements(FXmlDoc->DocumentElement());
    }
    if (!FInPackageConversion)
        WriteTypesOfPackagesUsed(start);
    return true;
}

// ---- name resolution -----------------------------------------------------------------------------

bool TKeyFilter::MayHold(TFDMemTable *T, const char *Field, const QString &Upper)
{
    if (!T)
        return false;
    if (T != Table || T->RecordCount() != Rows) {
        Values.clear();
        TField *f = T->FieldByName(QLatin1String(Field));
        for (T->First(); !T->Eof(); T->Next())
            Values.insert(oratopg::ToUpper(f->AsString()));
        Table = T;
        Rows = T->RecordCount();
    }
    return Values.contains(Upper);
}

void TKeyFilter::Added(TFDMemTable *T, const QString &Upper)
{
    if (T != Table || T->RecordCount() != Rows + 1)
        return;   // built afresh when next asked
    Values.insert(Upper);
    ++Rows;
}

bool TOracleToPostGre::ResolveFunctionName(TStringResult &Name, int &PGParams, QString &TipObiect, int *OraParams, const IXMLNode *Args)
{
    Name.PG = Name.Ora;
    PGParams = 0;
    const QString upper = oratopg::ToUpper(Name.Ora);
    if (upper == QLatin1String("STRING_AGG") || upper == QLatin1String("STRAGG3200") || upper == QLatin1String("NR1") ||
        upper == QLatin1String("NR2"))
        return false;
    const TNameParts parts = nameParts(Name.Ora);
    // a routine of the unit in hand, with what its own header says
    if (const TRutina *r = Args ? CalledRoutine(Name.Ora, *Args) : UnitRoutine(Name.Ora)) {
        if (parts.size() < 2)
            Name.PG = r->Package.isEmpty() ? QString(r->Enclosing + Name.Ora) : r->Package.toUpper() + u'_' + r->Enclosing + Name.Ora;
        else if (r->Package.isEmpty())
            Name.PG = r->Name;
        else
            Name.PG = joinedParts(parts[parts.size() - 2], parts[parts.size() - 1]);
        PGParams = r->PGParams();
        TipObiect = r->Function ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE");
        if (OraParams)
            *OraParams = int(r->Params.size());
        return true;
    }
    if (!FFunctii || parts.isEmpty())
        return false;
    const QStringView last = parts.last().trimmed();
    if (!FUnit->Functions.MayHold(FFunctii.get(), "NumeFunctie", last.size() == Name.Ora.size() ? upper : oratopg::ToUpper(last.toString())))
        return false;
    // the table's answers, kept while it has the rows it had: the same names are looked up again
    // and again, and a search costs more than the conversion around it
    if (FFunctii->RecordCount() != FResolvedRows) {
        FResolved.clear();
        FResolvedRows = FFunctii->RecordCount();
    }
    const QString key = SkemaOraMartor + u'\n' + FPackageName + u'\n' + Name.Ora;
    if (const auto it = FResolved.constFind(key); it != FResolved.constEnd()) {
        Name.PG = it->PG;
        PGParams = it->PGParams;
        if (it->Found)
            TipObiect = it->TipObiect;
        if (OraParams && it->Found)
            *OraParams = it->OraParams;
        return it->Found;
    }
    bool found = false;
    const QString skema = oratopg::ToUpper(SkemaOraMartor);
    if (parts.size() == 1) {
        const QString package = oratopg::ToUpper(FPackageName);
        found = FFunctii->FindKey({skema, package, upper});
        if (found)
            Name.PG = FPackageName.isEmpty() ? Name.Ora : package + u'_' + Name.Ora;
        else
            found = FFunctii->FindKey({skema, QString(), upper});
    } else if (parts.size() == 3 && parts[0].toString().toUpper() == QLatin1String("ZURIZORIV")) {
        // the table holds its package names upper-cased, whatever the call wrote
        found = FFunctii->FindKey({QStringLiteral("ZURIZORIV"), parts[1].toString().toUpper(), parts[2].toString().toUpper()});
        if (found)
            Name.PG = joinedParts(parts[1], parts[2]);
    } else if (parts.size() == 2) {
        found = FFunctii->FindKey({skema, parts[0].trimmed().toString().toUpper(), parts[1].trimmed().toString().toUpper()});
        if (found)
            Name.PG = joinedParts(parts[0], parts[1].trimmed());
    }
    TResolved answer{found, Name.PG, 0, QString(), 0};
    if (found) {
        PGParams = answer.PGParams = num(*FFunctii, "PGParams");
        TipObiect = answer.TipObiect = str(*FFunctii, "TipObiect");
        answer.OraParams = num(*FFunctii, "OraParams");
        if (OraParams)
            *OraParams = answer.OraParams;
    }
    FResolved.insert(key, answer);
    return found;
}

// Name ("pkg.member") as a member of a package the converter knows nothing of, converted after the
// unit or by another converter: its PostgreSQL name (pkg_member), which is the package's routine of
// that name, or its variable's getter, bound when the code runs whatever the order the units are
// created in. "" for a name that is no such member: of the package in hand, of the routine (a
// record's field, a collection's method), a column of a table of the statement, Oracle's own, a
// sequence's value, a quoted name.
QString TOracleToPostGre::OtherPackageMember(const IXMLNode &Node, const QString &Name) const
{
    if (FInDynamicSql || Name.contains(u'"') || Name.contains(u'%') || Name.startsWith(u':'))
        return {};
    const TNameParts parts = nameParts(Name);
    if (parts.size() != 2)
        return {};
    const QString head = parts[0].trimmed().toString(), member = parts[1].trimmed().toString();
    const QString upper = oratopg::ToUpper(Name);
    const QString headUpper = oratopg::ToUpper(head);
    if (head.isEmpty() || member.isEmpty() || head.compare(FPackageName, Qt::CaseInsensitive) == 0 ||
        head.compare(SkemaOraMartor, Qt::CaseInsensitive) == 0 || !LocalType(head).isEmpty() || FEnclosing.contains(headUpper) ||
        FLabels.contains(headUpper) || FRoutinePath.contains(head, Qt::CaseInsensitive) || FUnit->Types.contains(headUpper) ||
        FUnit->Cursors.contains(headUpper) || CollectionOf(head) || oratopg::IsOraclePackage(upper) || upper.startsWith(QLatin1String("SYS.")) ||
        upper.endsWith(QLatin1String(".NEXTVAL")) || upper.endsWith(QLatin1String(".CURRVAL")))
        return {};
    QString type, package;
    if (ResolveVariableType(head, type, package) || UnitRoutine(head) || ColumnOwner(Node, head))
        return {};
    return joinedParts(parts[0].trimmed(), parts[1].trimmed());
}

bool TOracleToPostGre::ResolveVariableType(const QString &Name, QString &TipData, QString &PackageName) const
{
    TipData.clear();
    PackageName.clear();
    if (!FVarGlobale || FInDynamicSql)   // dynamic SQL sees no variable of a package
        return false;
    const QString upper = oratopg::ToUpper(Name);
    const TNameParts parts = nameParts(upper);
    auto inPackage = [&](const QString &Var) {
        if (!FUnit->Variables.MayHold(FVarGlobale.get(), "Nume", Var) || !FVarGlobale->FindKey({Var}))
            return false;
        TipData = str(*FVarGlobale, "TipData");
        PackageName = FPackageName;
        return true;
    };
    if (parts.size() == 1)
        return inPackage(partText(parts[0], upper));
    if (parts.size() < 2)
        return false;
    const QString variable = parts[1].toString();
    if (parts[0] == FPackageName && inPackage(variable))
        return true;
    // a variable of a package converted before
    if (parts.size() == 2 && !FUnit->PackageVariables.isEmpty())
        if (const auto known = FUnit->PackageVariables.constFind(upper); known != FUnit->PackageVariables.constEnd()) {
            PackageName = parts[0].toString();
            TipData = *known;
            return true;
        }
    if (FUnit->Setters.MayHold(FFunctiiSet.get(), "NumeVarGlobala", variable) &&
        FFunctiiSet->FindKey({oratopg::ToUpper(SkemaOraMartor), parts[0].toString(), variable})) {
        PackageName = parts[0].toString();
        TipData = str(*FFunctiiSet, "TipData");
        return true;
    }
    return false;
}

// A package's variable has no declaration in PostgreSQL that %TYPE could name: the type it was
// declared of stands for it. Its package is the one in hand, or another converted before (whose
// getter the function table has with the variable's type) or in the function table file.
QString TOracleToPostGre::PackageVariableType(const QString &OraType) const
{
    QString u = oratopg::ToUpper(OraType).remove(u' ');
    if (!u.endsWith(QLatin1String("%TYPE")))
        return {};
    u.chop(5);
    const QStringList parts = u.split(u'.');
    if (parts.size() > 2 || !LocalType(parts[0]).isEmpty())
        return {};   // a variable of the routine, a field of its record, a table's column
    QString type, package;
    if (ResolveVariableType(u, type, package))
        return type;
    if (parts.size() == 2 && FFunctii &&
        FFunctii->Locate(QStringLiteral("NumeSkema;NumePacket;NumeVarGlobala"), QVariant(QVariantList{oratopg::ToUpper(SkemaOraMartor), parts[0], parts[1]})))
        return FFunctii->FieldByName(QStringLiteral("TipData"))->AsString();
    return {};
}

// The call of the setter the function table holds for the package variable Name ("pkg.var"), which
// runs the package's initialisation before it sets it, with Value made its type; "" when there is none.
QString TOracleToPostGre::GeneratedSetterCall(const QString &Name, const QString &Value) const
{
    const QStringList parts = Name.trimmed().toUpper().split(u'.');
    if (parts.size() != 2 || !FFunctii || parts[0] == FPackageName.toUpper() ||
        !FFunctii->FindKey({SkemaOraMartor.toUpper(), parts[0], QString(QStringLiteral("SET") + parts[1])}) ||
        str(*FFunctii, "NumeVarGlobala") != parts[1] || num(*FFunctii, "PGParams") != 1)
        return {};
    return QStringLiteral("PERFORM %1((%2)::%3);").arg(oratopg::QuotedName(parts[0] + QStringLiteral("_SET") + parts[1]), Value, ParameterType(str(*FFunctii, "TipData")));
}

// Oracle's compiler refuses a package's constant as the target of an assignment, of INTO or of an
// OUT argument (PLS-00363): the mark of Text, which names it as Name, when Variable of Package is one
// (of a collection type too); "" for a variable. Of a package known only by the function table, a
// constant is a variable it gives getters of and no setter.
QString TOracleToPostGre::ConstantTargetMark(const QString &Package, const QString &Variable, const QString &Name, const QString &Text)
{
    const QString p = Package.toUpper(), v = Variable.trimmed().toUpper(), skema = SkemaOraMartor.toUpper();
    const auto collection = FUnit->PackageCollections.constFind(p + u'.' + v);
    const bool constant = FUnit->PackageConstants.contains(p + u'.' + v) ||
                          (collection != FUnit->PackageCollections.constEnd() && collection->Constant) ||
                          (!PackageKnown(Package) && FFunctii && FFunctii->FindKey({skema, p, v}) && str(*FFunctii, "NumeVarGlobala") == v &&
                           !FFunctii->FindKey({skema, p, QString(QStringLiteral("SET") + v)}));
    if (!constant)
        return {};
    return NotConverted(QStringLiteral("assignment Oracle refuses, expression '%1' cannot be used as an assignment target (PLS-00363)").arg(oratopg::ToUpper(Name.trimmed())),
                        Text, 'Q');
}

// ---- package variables ---------------------------------------------------------------------------

void TOracleToPostGre::WriteSetter(const QString &F, const QString &V, const QString &TipData, const QString &ValIni)
{
    const QString &P = FPackageName;
    ListaFunctii->Add(P + u'_' + F);
    TStringList &o = *FPGOutput_Analiza;
    o.Add(QStringLiteral("CREATE OR REPLACE FUNCTION ") + oratopg::QuotedName(P + u'_' + F));
    o.Add(QStringLiteral("("));
    // "a" and the name may make a word PostgreSQL reserves (s, ll, nd: as, all, and)
    const QString param = oratopg::QuotedName(u'a' + V);
    o.Add(param + u' ' + ParameterType(TipData));
    o.Add(QStringLiteral(") RETURNS void AS"));
    o.Add(QStringLiteral("$BODY$"));
    o.Add(QStringLiteral("begin"));
    if (!FInitialisation.isEmpty())
        o.Add(InitialisationCheck());
    // set_config takes text: every value goes as text, whatever its type
    const QString value = oratopg::SizedValue(TipData, param);
    const QString text = (value == param ? value : u'(' + value + u')') + QStringLiteral("::varchar");
    o.Add(QStringLiteral("perform set_config('%1',%2,false);").arg(oratopg::PackageSetting(P, V), PackageVariableValue(text, ValIni)));
    o.Add(QStringLiteral("end;"));
    o.Add(QStringLiteral("$BODY$"));
    o.Add(QStringLiteral("LANGUAGE plpgsql VOLATILE"));
    o.Add(QStringLiteral("COST 100;"));
    for (int i = 0; i < 3; ++i)
        o.Add(QString());
}

void TOracleToPostGre::WriteGetter(const QString &F, const QString &V, const QString &TipData, const QString &ValIni)
{
    ListaFunctii->Add(FPackageName + u'_' + F);
    TStringList &o = *FPGOutput_Analiza;
    o.Add(QStringLiteral("CREATE OR REPLACE FUNCTION ") + oratopg::QuotedName(FPackageName + u'_' + F));
    o.Add(QStringLiteral("("));
    // read as (pkg_v(NULL)).VLE_RESULT by units that do not know the package, as a function without parameters is
    o.Add(QStringLiteral("VLE_RESULT INOUT ") + ParameterType(TipData) + QStringLiteral(", FakeParam INOUT numeric DEFAULT NULL "));
    o.Add(QStringLiteral(") AS"));
    o.Add(QStringLiteral("$BODY$"));
    o.Add(QStringLiteral("begin"));
    if (!FInitialisation.isEmpty())
        o.Add(InitialisationCheck());
    o.Add(QStringLiteral("BEGIN "));
    o.Add(QStringLiteral("  VLE_Result := ") + PackageVariableRead(FPackageName, V, TipData, ValIni) + u';');
    o.Add(QStringLiteral("  RETURN ;"));
    o.Add(QStringLiteral("  EXCEPTION WHEN undefined_object THEN"));
    o.Add(QStringLiteral("VLE_Result := ") + (ValIni.isEmpty() ? QStringLiteral("NULL") : oratopg::SizedValue(TipData, ValIni)) + u';');
    o.Add(QStringLiteral("RETURN ;"));
    o.Add(QStringLiteral("END;"));
    o.Add(QStringLiteral("end;"));
    o.Add(QStringLiteral("$BODY$"));
    o.Add(QStringLiteral("LANGUAGE plpgsql VOLATILE"));
    o.Add(QStringLiteral("COST 100;"));
    for (int i = 0; i < 3; ++i)
        o.Add(QString());
}

void TOracleToPostGre::RecordGenerated(const QString &F, const QString &V, const QString &TipData, int Params)
{
    // Calls are completed from these counts: a getter has no Oracle parameter of its own (its two are
    // the result and FakeParam), and a setter has no result, so it is called as a procedure is.
    const bool setter = Params == 1;
    FFunctii->Append();
    FFunctii->FieldByName(QStringLiteral("NumeSkema"))->SetAsString(SkemaOraMartor.toUpper());
    FFunctii->FieldByName(QStringLiteral("NumePacket"))->SetAsString(FPackageName.toUpper());
    FFunctii->FieldByName(QStringLiteral("NumeFunctie"))->SetAsString(F.toUpper());
    FFunctii->FieldByName(QStringLiteral("NumeOriginal"))->SetAsString(F);
    FFunctii->FieldByName(QStringLiteral("OraParams"))->SetAsInteger(setter ? 1 : 0);
    FFunctii->FieldByName(QStringLiteral("PGParams"))->SetAsInteger(Params);
    FFunctii->FieldByName(QStringLiteral("TipObiect"))->SetAsString(setter ? QStringLiteral("PROCEDURE") : QStringLiteral("FUNCTION"));
    FFunctii->FieldByName(QStringLiteral("ExistaInOracle"))->SetAsInteger(0);
    FFunctii->FieldByName(QStringLiteral("NumeVarGlobala"))->SetAsString(V.toUpper());
    FFunctii->FieldByName(QStringLiteral("TipData"))->SetAsString(TipData);
    FFunctii->Post();
    FUnit->Functions.Added(FFunctii.get(), F.toUpper());
}

bool TOracleToPostGre::OraPackageToPGFunctions(const QString &PackageName, const QString &SkemaMartorOracle,
                                               std::unique_ptr<TStringList> &PackageBlock, std::unique_ptr<TStringList> &PackageBody)
{
    FPackageName = PackageName;
    SkemaOraMartor = SkemaMartorOracle;
    // the types of other packages its texts use go before all it writes
    const QScopedValueRollback<bool> converting(FInPackageConversion, true);
    FUnit->TypesOfPackagesUsed.clear();
    FUnit->PackageStarts.remove(PackageName.toUpper());
    FUnit->PackageTypeCreations.remove(PackageName.toUpper());
    FUnit->PackageCollections.removeIf([&](const auto &c) { return c.key().startsWith(PackageName.toUpper() + u'.'); });
    FUnit->PackageConstants.removeIf([&](const QString &c) { return c.startsWith(PackageName.toUpper() + u'.'); });
    inGetInfoVarGlobale = true;
    struct TFlag {
        bool &Flag;
        ~TFlag() { Flag = false; }
    } flag{inGetInfoVarGlobale};

    // one part of the package: exchanged, walked and released, or reported
    auto walk = [&](std::unique_ptr<TStringList> &Text, const QString &Failure) {
        const bool read = Text && OracleToXmlByClipBoard(Text.get(), false);
        if (read)
            XmlToPostgres();
        Text.reset();
        if (!read)
            showPlainMessage(Failure + PackageName);
        return read;
    };
    if (!walk(PackageBlock, QStringLiteral("Eroare Oracle_To_XML la conversie pachet ")) ||
        !walk(PackageBody, QStringLiteral("Eroare Oracle_To_XML la conversie body pachet ")))
        return false;
    inGetInfoVarGlobale = false;

    // the package's variables are read and set after its initialisation, when it has one
    const QScopedValueRollback<QString> initialisation(FInitialisation);
    bool statements = false;
    for (IXMLNode st = FXmlDoc->DocumentElement().ChildNodes().FindNode("statement"); !st.IsNull(); st = st.NextSibling())
        if (!oratopg::FirstChild(oratopg::Kid(st, "create_package_body_statement", "body_statement_list")).IsNull())
            statements = true;
    ListaFunctii->Clear();
    const QString skema = SkemaOraMartor.toUpper(), package = FPackageName.toUpper();
    const QStringList starts = FUnit->PackageStarts.value(package);
    if (statements || !starts.isEmpty())
        FInitialisation = FPackageName;
    if (!statements && !starts.isEmpty())
        WriteStartsOnly(starts);
    // a routine the package has of its own, as Oracle's dictionary or its body says
    auto existing = [&](const QString &F) {
        if (FUnit->Routines.contains(package + u'.' + F))
            return 1;
        return FFunctii->FindKey({skema, package, F}) ? (num(*FFunctii, "ExistaInOracle") != 0 ? 1 : 0) : -1;
    };
    struct TVar {
        QString Nume, NumeOriginal, TipData, ValIni;
    };
    QList<TVar> vars;
    // the initial value in PostgreSQL's text where it reads no variable (an empty text is NULL there)
    for (FVarGlobale->First(); !FVarGlobale->Eof(); FVarGlobale->Next())
        vars.append({str(*FVarGlobale, "Nume"), str(*FVarGlobale, "NumeOriginal"), str(*FVarGlobale, "TipData"),
                     FUnit->PackageInitials.value(package + u'.' + str(*FVarGlobale, "Nume"), str(*FVarGlobale, "ValIni"))});
    // what the units converted after it know of it
    FUnit->PackagesConverted.insert(package, !FInitialisation.isEmpty());
    FUnit->PackageVariables.removeIf([&](const auto &v) { return v.key().startsWith(package + u'.'); });
    for (const TVar &v : vars)
        FUnit->PackageVariables.insert(package + u'.' + v.Nume, v.TipData);
    for (const TVar &v : vars) {
        const int known = existing(QStringLiteral("SET") + v.Nume);
        // the package has that routine of its own, or the variable is a constant, which only the
        // package's start gives its value
        if (known == 1 || FUnit->PackageConstants.contains(package + u'.' + v.Nume))
            continue;
        WriteSetter(QStringLiteral("SET") + v.NumeOriginal, v.NumeOriginal, v.TipData, v.ValIni);
        if (known < 0)
            RecordGenerated(QStringLiteral("SET") + v.NumeOriginal, v.NumeOriginal, v.TipData, 1);
    }
    for (const TVar &v : vars)
        for (const QString &prefix : {QString(), QStringLiteral("GET")}) {
            const int known = existing(prefix + v.Nume);
            if (known == 1)
                continue;
            const QString F = prefix + v.NumeOriginal;
            WriteGetter(F, v.NumeOriginal, v.TipData, v.ValIni);
            if (known < 0)
                RecordGenerated(F, v.NumeOriginal, v.TipData, 2);
        }

    FOraOutput->Clear();
    FPGOutput->Clear();
    FPGOutput->Assign(*FPGOutput_Analiza);
    const bool walked = XmlToPostgres();
    WriteTypesOfPackagesUsed(0);
    WritePackageMark();
    return walked;
}

// What tells the runtime's views of Oracle's dictionary (USER_OBJECTS, USER_PROCEDURES ...) that
// the functions named after the package are its routines: a function of the package's name and
// "_vle_package" whose text says whether it had a body and names its routines, which the views read
// without running it.
void TOracleToPostGre::WritePackageMark()
{
    bool body = false;
    const IXMLNode root = FXmlDoc->DocumentElement();
    for (IXMLNode st = root.IsNull() ? IXMLNode() : root.ChildNodes().FindNode("statement"); !st.IsNull(); st = st.NextSibling())
        body = body || !oratopg::Kid(st, "create_package_body_statement").IsNull();
    const QString package = FPackageName.toUpper();
    QStringList routines;
    for (auto it = FUnit->Routines.cbegin(); it != FUnit->Routines.cend(); ++it)
        for (const TRutina &r : it.value())
            if (r.Enclosing.isEmpty() && r.Package.toUpper() == package && !routines.contains(r.Name.toUpper()))
                routines << r.Name.toUpper();
    routines.sort();
    for (QString &r : routines)   // elements of an array's text
        r = u'"' + r.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"';
    FPGOutput->Add(QStringLiteral("CREATE OR REPLACE FUNCTION %1(OUT body boolean, OUT routines text[]) AS")
                       .arg(oratopg::QuotedName(FPackageName + QStringLiteral("_vle_package"))));
    FPGOutput->Add(QStringLiteral("$BODY$ SELECT %1, %2::text[] $BODY$ LANGUAGE sql IMMUTABLE;")
                       .arg(body ? QStringLiteral("true") : QStringLiteral("false"), oratopg::literal(u'{' + routines.join(u',') + u'}')));
}

bool TOracleToPostGre::ReadPackageHeader(const QString &PackageName, const QString &SkemaMartorOracle, TStringList &Header)
{
    // what the walk writes is the package's to write when it is converted: put back as it was, the
    // types it makes among it
    TStringList ora, pg, analiza;
    ora.Assign(*FOraOutput);
    pg.Assign(*FPGOutput);
    analiza.Assign(*FPGOutput_Analiza);
    const QSet<QString> created = FUnit->CreatedTypes;
    const QString before = FPackageName;
    const QString package = PackageName.toUpper();
    FPackageName = PackageName;
    SkemaOraMartor = SkemaMartorOracle;
    FVarGlobale->EmptyDataSet();
    FUnit->PackageConstants.removeIf([&](const QString &c) { return c.startsWith(package + u'.'); });
    bool read = false;
    {
        const QScopedValueRollback<bool> converting(FInPackageConversion, true);
        const QScopedValueRollback<bool> collecting(inGetInfoVarGlobale, true);
        read = OracleToXmlByClipBoard(&Header, false) && XmlToPostgres();
    }
    if (read) {
        for (FVarGlobale->First(); !FVarGlobale->Eof(); FVarGlobale->Next())
            FUnit->PackageVariables.insert(package + u'.' + str(*FVarGlobale, "Nume"), str(*FVarGlobale, "TipData"));
        // its start is known when it is converted: until then its readers start it, whether it has one or not
        if (!FUnit->PackagesConverted.contains(package))
            FUnit->PackagesConverted.insert(package, true);
    }
    FUnit->PackageStarts.remove(package);
    FUnit->TypesOfPackagesUsed.clear();
    FVarGlobale->EmptyDataSet();
    FOraOutput->Assign(ora);
    FPGOutput->Assign(pg);
    FPGOutput_Analiza->Assign(analiza);
    FUnit->CreatedTypes = created;
    FPackageName = before;
    return read;
}

// The initialisation of a package whose body has no statements of its own: the variables it computes
// as it starts.
void TOracleToPostGre::WriteStartsOnly(const QStringList &Starts)
{
    TStringList &o = *FPGOutput_Analiza;
    o.Add(QStringLiteral("CREATE OR REPLACE FUNCTION ") + FPackageName + QStringLiteral("_vle_init()"));
    o.Add(QStringLiteral(" RETURNS void AS"));
    o.Add(QStringLiteral("$BODY$"));
    // the package's collections are its variables here, given their initial values first
    QStringList collections;
    for (const TUnitKnowledge::TPackageCollection &c : std::as_const(FUnit->PackageCollections))
        if (c.Package.compare(FPackageName, Qt::CaseInsensitive) == 0)
            collections << oratopg::LocalName(c.Name) + u' ' + PGType(c.Type) + u';';
    if (!collections.isEmpty()) {
        collections.sort();
        o.Add(QStringLiteral("DECLARE"));
        for (const QString &c : std::as_const(collections))
            o.Add(c);
    }
    o.Add(QStringLiteral("begin"));
    o.Add(QStringLiteral("PERFORM set_config('%1.vle_initialised', 'true', false);").arg(FPackageName));
    for (const QString &s : oratopg::UnelaboratedVariables(Starts, Starts))
        o.Add(s);
    for (const QString &s : Starts)
        o.Add(s);
    o.Add(QStringLiteral("end;"));
    o.Add(QStringLiteral("$BODY$"));
    o.Add(QStringLiteral("LANGUAGE plpgsql VOLATILE"));
    o.Add(QStringLiteral("COST 100;"));
    for (int i = 0; i < 3; ++i)
        o.Add(QString());
}

// ---- the harvest ---------------------------------------------------------------------------------

bool TOracleToPostGre::GetInfoFunctiiVLE(const QString &SkemaMartor, const QString &ParolaMartor)
{
    inGetInfoFunctiiVLE = true;
    SkemaOra = SkemaMartor;
    SkemaOraMartor = SkemaMartor;
    auto conn = std::make_unique<TFDConnection>();
    struct TEnd {
        bool &Flag;
        std::unique_ptr<TFDConnection> &Conn;
        ~TEnd()
        {
            Flag = false;
            Conn.reset();
        }
    } end{inGetInfoFunctiiVLE, conn};

    // object names come from the dictionary, but a quoted name may hold a quote: it is doubled
    auto quoted = [](QString S) { return S.replace(u'\'', QStringLiteral("''")); };
    auto readLines = [](TFDQuery &Q, TStringList &Lines) {
        Lines.Clear();
        Q.Open();
        Q.FetchAll();
        for (Q.First(); !Q.Eof(); Q.Next())
            Lines.Add(Q.FieldByName(QStringLiteral("TEXT"))->AsString());
    };
    auto startGauge = [this](int Rows) {
        if (aGauge) {
            aGauge->SetMinValue(1);
            aGauge->SetMaxValue(Rows);
            aGauge->SetProgress(0);
        }
    };
    auto failed = [](const QString &Name) { showPlainMessage(QStringLiteral("Eroare conversie in XML la packetul\r\r") + Name); };
    try {
        conn->SetDriverName(QStringLiteral("ORA"));
        conn->Params()->SetValues(QStringLiteral("DataBase"), DataBaseOra);
        conn->Params()->SetValues(QStringLiteral("User_Name"), SkemaMartor);
        conn->Params()->SetValues(QStringLiteral("Password"), ParolaMartor);
        conn->Open();

        TFDQuery objects;
        objects.SetConnection(conn.get());
        objects.SetSQL(QStringLiteral("select * from user_objects where upper(object_type) ='PACKAGE BODY' AND object_name not like "
                                      "'%xxLIST%' ORDER BY OBJECT_NAME"));
        objects.Open();
        objects.FetchAll();
        // every package's header first, so that a package converted before another that it uses
        // knows that one's types, subtypes and variables
        for (objects.First(); !objects.Eof(); objects.Next()) {
            processMessages();
            const QString name = objects.FieldByName(QStringLiteral("Object_name"))->AsString();
            TStringList header;
            TFDQuery source;
            source.SetConnection(conn.get());
            source.SetSQL(QStringLiteral("select TEXT from user_source where TYPE = 'PACKAGE' AND upper(name) = '") + quoted(name) +
                          QStringLiteral("' ORDER BY LINE"));
            readLines(source, header);
            ReadPackageHeader(name, SkemaMartor, header);   // one that cannot be read fails where it is converted
        }
        startGauge(objects.RecordCount());
        for (objects.First(); !objects.Eof(); objects.Next()) {
            if (aGauge)
                aGauge->AddProgress(1);
            processMessages();
            FPackageName = objects.FieldByName(QStringLiteral("Object_name"))->AsString();
            const QString name = FPackageName;
            FVarGlobale->EmptyDataSet();
            auto spec = std::make_unique<TStringList>(), body = std::make_unique<TStringList>();
            TFDQuery source;
            source.SetConnection(conn.get());
            source.SetSQL(QStringLiteral("select TEXT from user_source where TYPE = 'PACKAGE' AND upper(name) = '") + quoted(name) +
                          QStringLiteral("' ORDER BY LINE"));
            readLines(source, *spec);
            source.Close();
            source.SetSQL(QStringLiteral("select TEXT from user_source where TYPE = 'PACKAGE BODY' AND upper(name) = '") +
                          quoted(name) + QStringLiteral("' ORDER BY LINE"));
            readLines(source, *body);
            if (!OraPackageToPGFunctions(name, SkemaMartor, spec, body))
                failed(name);
            Sleep(100);
        }

        objects.Close();
        objects.SetSQL(QStringLiteral("select * from user_objects where upper(object_type) ='FUNCTION' OR upper(object_type) "
                                      "='PROCEDURE' ORDER BY OBJECT_NAME"));
        objects.Open();
        objects.FetchAll();
        startGauge(objects.RecordCount());
        TFDQuery source;
        source.SetConnection(conn.get());
        TStringList unit;
        for (objects.First(); !objects.Eof(); objects.Next()) {
            if (aGauge)
                aGauge->AddProgress(1);
            processMessages();
            FPackageName.clear();
            const QString name = objects.FieldByName(QStringLiteral("Object_name"))->AsString();
            source.Close();
            source.SetSQL(QStringLiteral("select TEXT from user_source where (TYPE = 'FUNCTION' OR TYPE = 'PROCEDURE') AND "
                                         "upper(name) = '") + quoted(name) + QStringLiteral("' ORDER BY LINE"));
            readLines(source, unit);
            if (OracleToXmlByClipBoard(&unit, false))
                XmlToPostgres();
            else
                failed(name);
        }
    } catch (const Exception &e) {
        QString text = e.Message;
        text.replace(u'\n', QStringLiteral("\r\r"));
        showPlainMessage(FPackageName + QStringLiteral("\r\r") + text);
    }
    return false;
}
