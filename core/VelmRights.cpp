/*
 * Decides whether the current user may use a function by looking its code up in RightsTable, an
 * in-memory copy of the user's rights. CheckAccess fills the table on first need through
 * LoadUserRights, which reads a PostgreSQL query or an Oracle procedure and hands the rows to
 * Fill; AccessDenied and HasAccess then test bit 0 of the level. A lookup moves the table's
 * current row, and the fields are read from that row afterwards. The table does not follow
 * CurrentUserId: after a change of user, LoadUserRights or FreeUserRights has to be called.
 */
#include "core/VelmRights.h"

#include "core/TexteCtrl32.h"
#include "core/VelmDBSQLTable.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmSQLConnection.h"
#include "core/uCustomStrings.h"
#include "core/VelmEntries.h"

#include "platform/db/FDMemTable.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"

#include <limits>
#include <memory>

int CurrentUserId = 0;
TFDMemTable *RightsTable = nullptr;
double RightsLoadStart = 0;
TControl *RightsStatusControl = nullptr;
TControl *RightsOptionControl = nullptr;
QString RightsStatusText;

namespace {

const QString CodeField = QStringLiteral("CodExternFunctie");

// Status texts are a courtesy: a control that cannot take one changes nothing.
void SetStatus(TControl *Control, const QString &Text)
{
    try {
        if (Control)
            Control->SetText(Text);
    } catch (const Exception &) {
    }
}

bool FindCode(const QString &Code) { return RightsTable->FindKey({Trim(Code)}); }

void TraceDenied(const QString &Code, const QString &Extra)
{
    TraceAccessDenied(QStringLiteral("Denied:") + RightsFunctionName(Code), QStringLiteral(" (") + Extra + u')');
}

void Fill(TDataSet *Source)
{
    // Columns keep the order of the source, which matters because CheckAccess reads the level and
    // the option name by position.
    RightsTable->FieldDefs()->Assign(*Source->FieldDefs());
    // A copy of rows that a left join may leave empty in any column: nothing is required here.
    for (int i = 0; i < RightsTable->FieldDefs()->Count(); ++i)
        RightsTable->FieldDefs()->Items(i)->Required = false;
    RightsTable->CreateDataSet();
    RightsTable->LogChanges = false;
    RightsTable->AddIndex(CodeField, CodeField);
    RightsTable->SetIndexName(CodeField);
    for (Source->First(); !Source->Eof(); Source->Next()) {
        RightsTable->Append();
        for (int i = 0; i < Source->FieldCount() && i < RightsTable->FieldCount(); ++i)
            RightsTable->Fields()->Fields(i)->SetValue(Source->Fields()->Fields(i)->AsVariant());
        RightsTable->Post();
    }
}

}  // namespace

int CheckAccess(const QString &Code, bool UpdateStatus, const QString &Extra)
{
    // 2147483647 is odd, so bit 0 is set and the callers allow the function; no table is loaded
    // and no status changes here.
    if (CurrentUserId == 0)
        return std::numeric_limits<int32_t>::max();
    if (UpdateStatus && Extra != u"?")
        SetStatus(RightsStatusControl, Extra);
    if (!RightsTable)
        LoadUserRights(CurrentUserId);
    if (!FindCode(Code))
        return 0;
    // Field 1 is the level (acces in the PostgreSQL query) and field 2 the option name (Prot); the
    // Oracle procedure has to return them in the same places.
    const int Result = RightsTable->Fields()->Fields(1)->AsInteger();
    if (UpdateStatus && RightsOptionControl) {
        const QString Name = RightsTable->Fields()->Fields(2)->AsString();
        SetStatus(RightsOptionControl, Name);
        if (!Name.isEmpty())
            SetStatus(RightsOptionControl, QStringLiteral("Optiune ") + Name);
    }
    return Result;
}

bool AccessDenied(const QString &Code, const QString &Extra)
{
    bool Result = false;
    // Level 2 gives 2 & 1 = 0 and is denied, level 3 gives 1 and is allowed; a code not in the
    // table has level 0. An empty code is not checked at all and counts as allowed.
    if (!Code.isEmpty() && (CheckAccess(Code, Extra != u"@", Extra) & 1) == 0) {
        ShowAccessDenied(Code, Extra);
        Result = true;
    }
    SetStatus(RightsStatusControl, RightsStatusText);
    return Result;
}

bool HasAccess(const QString &Code, const QString &Extra)
{
    if (Code.isEmpty() || (CheckAccess(Code, Extra != u"@", Extra) & 1) != 0)
        return true;
    TraceDenied(Code, Extra);
    return false;
}

void ShowAccessDenied(const QString &Code, const QString &Extra)
{
    CallVelmMessageDlg(MLCtrl32->mlAccesInterzis________________________nuAiDreptulLaAceastaOptiune->Text(),
                       MLCtrl32->mlSistemDeSecuritate->Text(), mtInformation, {mbOK}, mbOK, 0);
    TraceDenied(Code, Extra);
}

QString RightsFunctionName(const QString &Code)
{
    if (!RightsTable)
        return Code;
    // After a check the row is often the right one already and no search is needed. The comparison
    // is still required, since a failed search may leave the row on another code.
    const bool OnIt = RightsTable->RecNo() > 0 && RightsTable->FieldByName(CodeField)->AsString() == Code;
    if (!OnIt && !FindCode(Code))
        return Code;
    return RightsTable->FieldByName(QStringLiteral("DenFunctie"))->AsString();
}

void LoadUserRights(int UserId)
{
    RightsLoadStart = Time();
    FreeUserRights();
    RightsTable = new TFDMemTable;
    if (IsPostgres) {
        // Rights belong to the user's group, not to the user. The left join keeps one whose
        // function is absent from functie, with a null name.
        const QString SQL = QStringLiteral("SELECT ") + CR + QStringLiteral("  gf.codexternfunctie, ") + CR +
                            QStringLiteral("  gf.acces, ") + CR + QStringLiteral("  f.Prot, ") + CR +
                            QStringLiteral("  f.denfunctie, ") + CR + QStringLiteral("  f.ordine, ") + CR +
                            QStringLiteral("  f.modul, ") + CR + QStringLiteral("  f.tipfunctie, ") + CR +
                            QStringLiteral("  f.obs, ") + CR + QStringLiteral("  f.date_liste ") + CR +
                            QStringLiteral("FROM ") + CR + QStringLiteral("   utilizator u ") + CR +
                            QStringLiteral("   INNER JOIN grupfunctie gf ON  u.codgruputilizator = gf.codgrupuser ") + CR +
                            QStringLiteral("   LEFT JOIN functie f ON  gf.codfunctie = f.codfunctie ") + CR +
                            QStringLiteral("WHERE") + CR + QStringLiteral("    u.codutilizator = ") + IntToStr(UserId);
        TVelmDBSQLTable Q(nullptr);
        Q.SetConnection(MainConnection);
        Q.SetSQL(SQL);
        Q.Open();
        Fill(&Q);
        return;
    }
    auto Trace = [] {
        TraceMessage(QStringLiteral("crono=") + FormatDateTime(QStringLiteral("nn:ss:zzz"), Time() - RightsLoadStart) +
                         QStringLiteral(" End "),
                     QStringLiteral("GetDrepturi "));
    };
    // The time is traced on both ways out, and an error still reaches the caller.
    try {
        TVelmDBStoredProc Proc(nullptr);
        Proc.SetConnection(MainConnection);
        Proc.SetProcName(QStringLiteral("ZURIZORIV.PKG_USERFIRME.GET_DREPTURI_USER"));
        // Parameters count from 0, so the user id goes into the procedure's second one.
        Proc.Params()->Items(1)->SetAsBCD(UserId);
        Proc.Open();
        Proc.FetchAll();
        TFDMemTable Copy;
        Copy.UpdateOptions.CheckRequired = false;
        Copy.CopyDataSet(&Proc);
        Copy.Open();
        Fill(&Copy);
    } catch (...) {
        Trace();
        throw;
    }
    Trace();
}

void FreeUserRights()
{
    if (!RightsTable)
        return;
    if (RightsTable->Active())
        RightsTable->Close();
    delete RightsTable;
    // With the pointer null the next CheckAccess for a known user loads the rights again.
    RightsTable = nullptr;
}

void FinalizeVelmRights() { FreeUserRights(); }
