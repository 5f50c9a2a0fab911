/*
 * Resolves the markers in SQL texts, fetches and caches display texts of records through a server
 * procedure, and writes pending audit rows as one block of inserts. The customizers manager and
 * the text cache are process-wide: initialisation makes the manager, the first text request makes
 * the cache, and finalisation drops both. Texts are found by table, id and field list, so a
 * changed record shows its old text until InvalidateLookupText or ClearLookupTextCache runs.
 */
#include "core/VelmDBCtrl32Global.h"

#include "core/TexteCtrl32.h"
#include "core/VelmCtrl32Tools.h"
#include "core/uCustomStrings.h"
#include "core/VelmDBSQLTable.h"
#include "core/VelmGlobals.h"
#include "core/VelmSQLConnection.h"
#include "core/VelmSQLRules.h"
#include "core/VelmCustomizers.h"
#include "core/VelmEntries.h"

#include "platform/db/DB.h"
#include "platform/db/Params.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QHash>
#include <QRegularExpression>
#include <iterator>
#include <limits>
#include <memory>

namespace {

// Markers match in any letter case, so "<OWNER>" resolves like "<owner>".
QString ReplaceAll(const QString &S, const QString &Token, const QString &By)
{
    return StringReplace(S, Token, By, rfReplaceAll | rfIgnoreCase);
}

TVelmGlobalCustomizersManager *CustomizersManager = nullptr;

// table -> record id -> field list -> text
using TLookupTexts = QHash<QString, QHash<int64_t, QHash<QString, QString>>>;
std::unique_ptr<TLookupTexts> LookupTexts;

}  // namespace

// ---- SQL text holders ----------------------------------------------------------------------

void TVelmDBSQLProperty::SetSimpleFilter(const QString &Value)
{
    if (Value != FSimpleFilter)
        FSimpleFilter = Value;
}

// In the marked holder TextChanged sets FIsSQL on the first change of the lines, and nothing here
// sets it back.
void TVelmDBSQLProperty::Changed()
{
    TStringList::Changed();
    TextChanged();
}

// The text of a string list ends with a line break; Trim takes it off so that the object name
// alone is qualified.
QString TVelmDBSQLProperty::GetSQLWithOwner() const { return QualifyObjectName(FDBOwnerPrefix, Trim(Text())); }

QString TVelmDBMarkedSQLProperty::GetSQLWithOwner() const
{
    return ReplaceAll(ReplaceAll(Text(), QStringLiteral("<owner>"), FDBOwnerPrefix), QStringLiteral("<admin>"),
                      AdminSchemaName);
}

TVelmDBPatternSQLProperty::TVelmDBPatternSQLProperty() : FPatterns(new TStringList) {}

TVelmDBPatternSQLProperty::~TVelmDBPatternSQLProperty() { delete FPatterns; }

QString TVelmDBPatternSQLProperty::GetSQLWithOwner() const
{
    // Owner and admin are resolved before the filter goes in, so those two markers inside a filter
    // stay as typed. With filtering on and the filter "ID = 5", "<where_filter>" becomes " WHERE
    // ID = 5", "<and_filter>" becomes " AND ID = 5" and "<pk_code>" the bare "ID = 5". An empty
    // filter removes all three, so no dangling WHERE is left.
    QString R = TVelmDBMarkedSQLProperty::GetSQLWithOwner();
    const bool Use = FFilteringEnabled && !FSimpleFilter.isEmpty();
    R = ReplaceAll(R, QStringLiteral("<where_filter>"), Use ? QStringLiteral(" WHERE ") + FSimpleFilter : QString());
    R = ReplaceAll(R, QStringLiteral("<and_filter>"), Use ? QStringLiteral(" AND ") + FSimpleFilter : QString());
    return ReplaceAll(R, QStringLiteral("<pk_code>"), FFilteringEnabled ? FSimpleFilter : QString());
}

TVelmGlobalCustomizersManager *GlobalCustomizersManager() { return CustomizersManager; }

// ---- lookup texts --------------------------------------------------------------------------

bool LookupTextCacheExists() { return LookupTexts != nullptr; }

// With a decimal comma, "12.500;7.000;1.2.3" gives "12,5;7;1.2.3": a fraction of zeros goes
// together with its point, and a piece that is not wholly one number does not match. The pattern
// only looks at the separators without consuming them, so neighbouring pieces can both match.
QString CleanPgNumbers(const QString &Text)
{
    // A piece is what lies between the separators the server put between the fields.
    static const QRegularExpression Real(QStringLiteral("(?<=^|[;\\r])(\\s*-?\\d+)\\.(\\d+)(\\s*)(?=$|[;\\r])"));
    QString R;
    qsizetype Last = 0;
    for (auto It = Real.globalMatch(Text); It.hasNext();) {
        const QRegularExpressionMatch M = It.next();
        QString Fraction = M.captured(2);
        while (Fraction.endsWith(u'0'))
            Fraction.chop(1);
        R += Text.mid(Last, M.capturedStart() - Last) + M.captured(1);
        if (!Fraction.isEmpty())
            R += FormatSettings.DecimalSeparator + Fraction;
        R += M.captured(3);
        Last = M.capturedEnd();
    }
    return R + Text.mid(Last);
}

QString GetTextFromServer(const QString &TableName, const QString &KeyField, const QString &Fields, int64_t Id,
                          const QString &Separator, bool UpperCaseNames)
{
    static const QString key = QStringLiteral("GetTextFromServer");
    if (Profiler)
        ProfilerBegin(key);
    // The destructor ends the timing on every way out, the early return on a cache hit included.
    struct End {
        ~End()
        {
            if (Profiler)
                ProfilerEnd(key);
        }
    } end;
    QString Table = TableName, Key = KeyField, List = Fields;
    if (UpperCaseNames) {
        Table = UpperCase(Table);
        Key = UpperCase(Key);
        List = UpperCase(List);
    }
    if (!LookupTexts)
        LookupTexts = std::make_unique<TLookupTexts>();
    auto &Records = (*LookupTexts)[Table];
    if (auto Rec = Records.constFind(Id); Rec != Records.constEnd())
        if (auto Text = Rec->constFind(List); Text != Rec->constEnd())
            return *Text;
    // The record's entry is made before the server is asked. After a failure it stays without this
    // text, so the next lookup misses again.
    auto &Texts = Records[Id];

    // The list becomes one SQL expression: "A;B" turns into "A || Chr(13) || B" for "#" and into
    // "A ||';'|| B" otherwise. List itself stays unchanged, as it is the cache key.
    QString E = List;
    E.replace(u';', Separator == u"#" ? QStringLiteral(" || Chr(13) || ") : QStringLiteral(" ||';'|| "));
    QString Result;
    TVelmDBStoredProc Proc(nullptr);
    try {
        Proc.SetConnection(MainConnection);
        Proc.SetProcName(QStringLiteral("PKG_DECODE.DODECODE"));
        // Item 0 receives the result, so the arguments start at 1.
        Proc.Params()->Items(1)->SetAsString(Table);
        Proc.Params()->Items(2)->SetAsString(Key);
        Proc.Params()->Items(3)->SetAsString(E);
        Proc.Params()->Items(4)->SetAsBCD(Id);
        Proc.ExecProc();
        Result = Proc.Params()->Items(0)->AsString();
        // A field list of VERSIUNE alone keeps the server's text; cleaning would cut the last zero
        // from a text such as "1.10".
        if (IsPostgres && UpperCase(E) != u"VERSIUNE")
            Result = CleanPgNumbers(Result);
        Texts.insert(List, Result);
    } catch (const Exception &) {
        // no text and nothing cached: the next call asks the server again
    }
    return Result;
}

void InvalidateLookupText(const QString &TableName, int64_t Id)
{
    if (!LookupTexts)
        return;
    // Looking up with find adds no entry for a table or record that was never cached.
    const auto Table = LookupTexts->find(UpperCase(TableName));
    if (Table == LookupTexts->end())
        return;
    if (const auto Rec = Table->find(Id); Rec != Table->end())
        Rec->clear();
}

void ClearLookupTextCache() { LookupTexts.reset(); }

// ---- change audit --------------------------------------------------------------------------

TDataSet *PendingModifRows = nullptr;
bool NotifyModifDebug = false;

QString IntToStr11(int32_t Value) { return QString::number(Value); }

// 2147483647 still passes; 2147483648 raises the error, where a plain cast would wrap it to a
// negative key.
int32_t RecordKey32(int64_t Key, const QString &Whose)
{
    if (Key < std::numeric_limits<int32_t>::min() || Key > std::numeric_limits<int32_t>::max())
        throw ERangeError(QStringLiteral("%1 (%2) is beyond the 32-bit range of record keys").arg(Whose).arg(Key));
    return int32_t(Key);
}

namespace {

// The one place where a value becomes SQL text: NULL, a number as it stands, or a quoted literal
// with its quotes doubled. A literal is cut after every "<" and "$", so that no "<owner>"-like
// placeholder and no dollar quote can form inside it, and split inside the autonomous-transaction
// pragma's word, which the direct-command path looks for.
QString SqlLiteral(const QVariant &Value, bool Numeric)
{
    if (Value.isNull())
        return QStringLiteral("NULL");
    QString S = Value.toString();
    if (Numeric) {
        bool Ok = false;
        S.toDouble(&Ok);
        if (Ok)
            return S;
    }
    // Quotes are doubled first, because the later steps insert quotes that must stay single. The
    // value it's <b> ends as 'it''s <' || 'b>', which the server joins back to the same text.
    S.replace(u'\'', QStringLiteral("''"));
    S.replace(u'<', QStringLiteral("<' || '"));
    S.replace(u'$', QStringLiteral("$' || '"));
    static const QRegularExpression Pragma(QStringLiteral("(AUTONOMOUS)(_TRANSACTION)"),
                                           QRegularExpression::CaseInsensitiveOption);
    S.replace(Pragma, QStringLiteral("\\1' || '\\2"));
    return u'\'' + S + u'\'';
}

QString SqlLiteral(const TField *F)
{
    const bool Numeric = F->DataType() == ftSmallint || F->DataType() == ftInteger || F->DataType() == ftLargeint ||
                         F->DataType() == ftFloat || F->DataType() == ftBCD || F->DataType() == ftFMTBcd ||
                         F->DataType() == ftCurrency;
    return SqlLiteral(F->IsNull() ? QVariant() : QVariant(Numeric ? F->AsBCD() : F->AsString()), Numeric);
}

}  // namespace

// Walks the pending rows twice: once to build the block, and again after a successful write to
// delete the same rows. Delete itself moves to the following row, so the second walk calls Next
// only for rows it keeps.
void NotifyModif(const QString &TableName, int64_t Id)
{
    if (!PendingModifRows || PendingModifRows->RecordCount() == 0)
        return;
    // Checked after the early return, so an id out of range raises nothing while no rows are
    // pending.
    if (Id < std::numeric_limits<int32_t>::min() || Id > std::numeric_limits<int32_t>::max())
        throw ERangeError(QStringLiteral("Range check error"));
    const QString IdText = IntToStr11(int32_t(Id));
    QString T = UpperCase(TableName);
    // Everything up to and including the first "TMP_" goes, so "X_TMP_ORDERS" becomes "ORDERS".
    // Rows are compared with this upper-case name exactly, so they must hold it in that form.
    if (const qsizetype P = T.indexOf(QLatin1String("TMP_")); P >= 0)
        T.remove(0, P + 4);

    TDataSet *Rows = PendingModifRows;
    auto Field = [Rows](int I) { return Rows->Fields()->Fields(I); };
    QString Block = QStringLiteral("BEGIN") + CR;
    for (Rows->First(); !Rows->Eof(); Rows->Next()) {
        if (Field(1)->AsString() != T)
            continue;
        // The user name is put in front of the explanation before quoting, so both pass through
        // SqlLiteral as one value.
        Block += QStringLiteral("Insert into Pass_MODIF (datamodif,persmodif,codmaster,tablename,fieldname,oldvalue,"
                                "newvalue,explic)") + CR +
                 QStringLiteral("Values (") + CurrentTimestampSql() + QStringLiteral(", ") + SqlLiteral(Field(0)) +
                 u',' + IdText + u',' + SqlLiteral(T, false) + u',' + SqlLiteral(Field(2)) + u',' +
                 SqlLiteral(Field(3)) + u',' + SqlLiteral(Field(4)) + u',' +
                 SqlLiteral(u'[' + CurrentUserName + u']' + Field(5)->AsString(), false) + QStringLiteral(");") + CR;
    }
    // On PostgreSQL the block holds no Commit, so its rows become permanent with the transaction
    // around it; elsewhere the block commits by itself.
    Block += IsPostgres ? QStringLiteral(" END;") : QStringLiteral("Commit; END;");
    try {
        // On PostgreSQL the block goes past the direct path's upper-casing, which would change the
        // values: it is wrapped here, under a dollar quote that no literal above can contain.
        if (IsPostgres)
            MainConnection->ExecuteDirect(QStringLiteral("DO LANGUAGE plpgsql $VLMODIF$ ") + Block + QStringLiteral(" $VLMODIF$"), true);
        else
            MainConnection->ExecuteDirect(Block, false);
    } catch (const Exception &) {
        CallVelmMessageDlg(
            QStringLiteral("Eroare la salvare NotifyModif pentru tabela \"") + T + QStringLiteral("\"!#"),
            QStringLiteral("NotifyModif error!"), mtError, {mbOK}, mbOK, 0);
        return;
    }
    // Only rows that were written leave the pending list.
    for (Rows->First(); !Rows->Eof();)
        if (Field(1)->AsString() == T)
            Rows->Delete();
        else
            Rows->Next();
    if (NotifyModifDebug)
        CallVelmMessageDlg(Block, QStringLiteral("NotifyModif POST!"), mtInformation, {mbOK}, mbOK, 0);
}

// ---- unit ----------------------------------------------------------------------------------

void InitializeVelmDBCtrl32Global()
{
    // A repeated call keeps the manager with its registrations but drops the cached texts.
    if (!CustomizersManager)
        CustomizersManager = new TVelmGlobalCustomizersManager;
    LookupTexts.reset();
}

// The pointer is cleared so that GlobalCustomizersManager returns null afterwards and a second
// call does no harm.
void FinalizeVelmDBCtrl32Global()
{
    delete CustomizersManager;
    CustomizersManager = nullptr;
    ClearLookupTextCache();
}
