/*
 * Edits documents through work tables on the server: one procedure copies a record into them, the
 * user changes it through cached updates, and another procedure writes it back. Loading means
 * emptying the work tables, filling them and reading them again; posting sends the cached rows
 * first, runs the post procedure next and gives up the lock last. FNetState decides which steps
 * are allowed and what the post procedure is told, while FCurrentView supplies the current record
 * and is moved in place of the table. A master holds its details in FDetails and hands them its
 * connection and package name; they take their master key from its first field.
 */
#include "core/VelmDBTables.h"

#include "core/TexteCtrl32.h"
#include "core/VelmCtrl32Tools.h"
#include "core/VelmDBCtrl32Global.h"
#include "core/VelmDBSQLTable.h"
#include "core/VelmErrors.h"
#include "core/VelmGlobals.h"
#include "core/VelmRights.h"
#include "core/VelmSQLConnection.h"
#include "core/VelmSQLRules.h"
#include "core/uCustomStrings.h"
#include "core/VelmEntries.h"

#include "platform/db/DataSource.h"
#include "platform/db/FDDataSet.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// Indexed by the tsp constants and walked in step with FSQLProcs, so the order of the entries must
// match the constants: a swapped pair would run one procedure in place of another.
const std::array<TVelmDBTableSPStruc, 6> VelmDBTableSPs = {{
    {QStringLiteral("SP_GOTORECORD"), 1},
    {QStringLiteral("SP_CLEARTABLE"), 1},
    {QStringLiteral("SP_LOCKRECORD"), 1},
    {QStringLiteral("SP_DELETERECORD"), 1},
    {QStringLiteral("SP_INSERTRECORD"), 0},
    {QStringLiteral("SP_POSTRECORDS"), 2},
}};

// Upper-cased names of the master tables being inserted or edited, kept by
// TVelmDBMasterTable::SetNetState. It may be null, and then nothing is recorded.
TStringList *EditingTables = nullptr;

namespace {

// The direct-command path the lock functions and the details' clean-up are sent through.
TVelmSQLConnection *VelmConnection(TFDConnection *Connection)
{
    // Raises for a null connection as well as for one of another class, so callers can use the
    // result without a test.
    auto *c = dynamic_cast<TVelmSQLConnection *>(Connection);
    if (!c)
        throw Exception(QStringLiteral("DBConnection not initialized!"));
    return c;
}

// Shows the exception being handled through the application's handler, as if it had escaped an
// event handler; must be called inside a catch block.
void ShowFailure(TObject *Sender)
{
    if (Application)
        Application->HandleException(Sender);
}

// On PostgreSQL every server step of a table runs in a transaction of its own (a savepoint
// inside an open one); on Oracle none is touched. Rolled back unless committed.
class TStepTransaction {
public:
    // A null FConnection means there is nothing to end: on Oracle from the start, on PostgreSQL
    // once Commit or Rollback has run.
    explicit TStepTransaction(TFDConnection *Connection) : FConnection(IsPostgres ? Connection : nullptr)
    {
        if (FConnection)
            FConnection->StartTransaction();
    }
    // Covers every exit without a Commit, exceptions included, so a step only has to call Commit
    // at its end.
    ~TStepTransaction() { Rollback(); }
    TStepTransaction(const TStepTransaction &) = delete;
    TStepTransaction &operator=(const TStepTransaction &) = delete;

    void Commit()
    {
        if (!FConnection)
            return;
        // The pointer is given up before the call, so the destructor does not try to end the same
        // transaction again, even when Commit raises.
        TFDConnection *c = FConnection;
        FConnection = nullptr;
        c->Commit();
    }
    // Never raises: the step's own failure is the one the caller must see.
    void Rollback() noexcept
    {
        if (!FConnection)
            return;
        TFDConnection *c = FConnection;
        FConnection = nullptr;
        try {
            c->Rollback();
        } catch (...) {
        }
    }

private:
    TFDConnection *FConnection;
};

// Clears a flag on every way out.
struct TFlagGuard {
    bool &Flag;
    // Sets the flag to false and not back to an earlier value, so two guards on one flag must not
    // be nested.
    ~TFlagGuard() { Flag = false; }
};

// Puts the procedure's own name back through the name rules and prepares it.
void Reprepare(TVelmDBStoredProc *Proc)
{
    // The name may pass through here many times: SetProcName leaves one that already starts with
    // the admin schema unqualified. The Load...Params methods call this before they set values,
    // because they address the parameters by position.
    Proc->SetProcName(Proc->StoredProcName());
    if (!Proc->Prepared())
        Proc->Prepare();
}

}  // namespace

// ---- TVelmDBTable --------------------------------------------------------------------------

VL_BEGIN_CLASS(TVelmDBTable, TFDQuery)
    .Prop("EditMode", &TVelmDBTable::EditMode, &TVelmDBTable::EditMode)
    .Prop("ModuleOpen", &TVelmDBTable::ModuleOpen, &TVelmDBTable::SetModuleOpen).Default(qint64(false))
    .Prop("NetState", &TVelmDBTable::NetState, &TVelmDBTable::SetNetState).NoStore()
    .Prop("Level", &TVelmDBTable::FLevel, &TVelmDBTable::SetLevel).Default(qint64(-1))
    .Prop("TableID", &TVelmDBTable::TableID, &TVelmDBTable::SetTableID).Default(qint64(0))
    .Prop("MaxCachedChanges", &TVelmDBTable::MaxCachedChanges, &TVelmDBTable::SetMaxCachedChanges).Default(qint64(0))
    .Event("OnCreateIndex", &TVelmDBTable::OnCreateIndex)
    .Event("OnNetStateChange", &TVelmDBTable::OnNetStateChange)
    .Event("BeforeNetRefresh", &TVelmDBTable::BeforeNetRefresh)
    .Event("AfterNetRefresh", &TVelmDBTable::AfterNetRefresh)
    .Event("BeforeNetEdit", &TVelmDBTable::BeforeNetEdit)
    .Event("AfterNetEdit", &TVelmDBTable::AfterNetEdit)
    .Event("BeforeNetPost", &TVelmDBTable::BeforeNetPost)
    .Event("AfterNetPost", &TVelmDBTable::AfterNetPost)
    .Event("BeforeNetDelete", &TVelmDBTable::BeforeNetDelete)
    .Event("AfterNetDelete", &TVelmDBTable::AfterNetDelete)
    .Event("BeforeNetCancel", &TVelmDBTable::BeforeNetCancel)
    .Event("AfterNetCancel", &TVelmDBTable::AfterNetCancel)
    .Event("BeforeNetAppend", &TVelmDBTable::BeforeNetAppend)
    .Event("AfterNetAppend", &TVelmDBTable::AfterNetAppend)
    .Prop("AutoNumbering", &TVelmDBTable::AutoNumbering, &TVelmDBTable::SetAutoNumbering).Default(qint64(false))
    .Prop("AutoNumberingFieldName", &TVelmDBTable::AutoNumberingFieldName, &TVelmDBTable::SetAutoNumberingFieldName)
        .Default(QStringLiteral("AutoNumbering"))
    .Prop("TableName", &TVelmDBTable::TableName, &TVelmDBTable::SetTableName)
VL_END_CLASS

TVelmDBTable::TVelmDBTable(TComponent *AOwner) : TFDQuery(AOwner)
{
    // The procedures are created without an owner, so the destructor must delete them. They get
    // bare names here; LoadProcParams adds schema and package once the connection is known.
    for (int i = 0; i < int(FSQLProcs.size()); ++i) {
        FSQLProcs[i] = new TVelmDBStoredProc(nullptr);
        FSQLProcs[i]->SetStoredProcName(VelmDBTableSPs[i].SPName);
    }
    // Edits stay in the change log until NetUpdateRecord sends them to the work table, which is
    // what lets NetCancel drop them.
    SetCachedUpdates(true);
    OnReconcileError = [this](TDataSet *DataSet, EDatabaseError &E, TFDUpdateRequest UpdateKind,
                              TFDDAptReconcileAction &Action) { ApplyUpdatesError(DataSet, E, UpdateKind, Action); };
}

// The view link is cut first, so that the view's dataset no longer notifies a table that is going
// away, and the clones go while the rows they share still exist.
TVelmDBTable::~TVelmDBTable()
{
    SetCurrentView(nullptr);
    ReleaseClone();
    for (TVelmDBStoredProc *&p : FSQLProcs) {
        delete p;
        p = nullptr;
    }
}

// Ignored without an error while the table is open; the same holds for the field name below, which
// also refuses an empty value.
void TVelmDBTable::SetAutoNumbering(bool Value)
{
    if (!Active())
        FAutoNumbering = Value;
}

void TVelmDBTable::SetAutoNumberingFieldName(const QString &Value)
{
    if (!Active() && !Value.isEmpty())
        FAutoNumberingFieldName = Value;
}

// The new state is stored before the event fires, so a handler that asks the table sees the new
// value. Setting the same state again fires nothing.
void TVelmDBTable::SetNetState(TVelmDBNetState Value)
{
    if (Value == FNetState)
        return;
    const TVelmDBNetState Old = FNetState;
    FNetState = Value;
    if (OnNetStateChange)
        OnNetStateChange(this, Old, Value);
}

// An explicit level wins; otherwise it is one more than that of the table behind the data source.
// With no level set anywhere, a master gives -1, its detail 0 and that detail's own detail 1.
int TVelmDBTable::Level() const
{
    if (FLevel != -1)
        return FLevel;
    if (TDataSource *Source = DataSource())
        if (auto *Table = dynamic_cast<TVelmDBTable *>(Source->DataSet()))
            return Table->Level() + 1;
    return -1;
}

unsigned TVelmDBTable::ParentFormIdent() const { return FCurrentView ? FCurrentViewProps->FormIdent() : 1; }

TComponent *TVelmDBTable::CurrentEditForm() const { return FCurrentView ? FCurrentViewProps->EditForm() : nullptr; }

void TVelmDBTable::SetCurrentView(TComponent *Value)
{
    // The table stops listening to the old view's dataset before the pointer is dropped, or that
    // dataset would go on notifying a table that no longer uses it.
    if (FCurrentViewDataset)
        FCurrentViewDataset->RemoveFreeNotification(this);
    FCurrentViewDataset = nullptr;
    // The link with the view props is left in place: it is also theirs (they hold this table and
    // must hear of its end), and removing it would take it from both sides.
    if (!Value) {
        FCurrentView = nullptr;
        FCurrentViewProps = nullptr;
        return;
    }
    auto *Props = dynamic_cast<IVelmDBCurrentView *>(Value);
    if (!Props)
        throw Exception(QStringLiteral("Dataset is not a TVelmDBDataViewProps!"));
    FCurrentView = Value;
    FCurrentViewProps = Props;
    // Both the view props and their dataset can be destroyed before this table; Notification then
    // clears the pointers set here.
    FCurrentView->FreeNotification(this);
    FCurrentViewDataset = Props->View();
    if (FCurrentViewDataset)
        FCurrentViewDataset->FreeNotification(this);
    // The package name comes from the view and goes into the procedure names LoadProcParams
    // builds, so the view has to be set before the table opens.
    FPackageName = Props->ViewPackage();
}

void TVelmDBTable::Notification(TComponent *AComponent, TOperation Operation)
{
    TFDQuery::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // The components compared here are being destroyed, so the pointers are only forgotten and
    // nothing is called through them. The clones are owned by this table and can arrive here too.
    if (AComponent == FCurrentViewDataset)
        FCurrentViewDataset = nullptr;
    if (AComponent == FCurrentView) {
        FCurrentView = nullptr;
        FCurrentViewProps = nullptr;
        FCurrentViewDataset = nullptr;
    }
    if (AComponent == FClone)
        FClone = nullptr;
    if (AComponent == FClone1)
        FClone1 = nullptr;
}

QString TVelmDBTable::GetStoredProcName(TVelmDBTableSPTypes Index) const { return FSQLProcs[Index]->StoredProcName(); }

void TVelmDBTable::SetStoredProcName(TVelmDBTableSPTypes Index, const QString &Value)
{
    // A running procedure keeps its name. The base setter is called by name because it takes the
    // text as given; qualifying and preparing are left to Reprepare.
    if (!FSQLProcs[Index]->Active())
        FSQLProcs[Index]->TFDStoredProc::SetStoredProcName(Value);
}

// ---- clones

TFDMemTable *TVelmDBTable::MakeClone(bool WithInitRecord)
{
    // The clone shares this table's rows but has its own position, index and filter. It is freed
    // here when the cursor cannot be cloned, so the caller's pointer stays null and a later call
    // can try again.
    auto *C = new TFDMemTable(this);
    try {
        C->SetCachedUpdates(true);
        C->CloneCursor(this);
    } catch (...) {
        delete C;
        throw;
    }
    // Rows inserted through such a clone are initialised like rows inserted in the table itself;
    // for a detail this gives them a key and the link fields.
    if (WithInitRecord)
        C->AfterInsert = [this](TDataSet *DataSet) { InitCloneRecord(DataSet); };
    return C;
}

TFDMemTable *TVelmDBTable::Clone()
{
    if (!FClone)
        FClone = MakeClone(true);
    return FClone;
}

// Differs from Clone() in that a row inserted through it gets no key and no link values.
TFDMemTable *TVelmDBTable::Clone1()
{
    if (!FClone1)
        FClone1 = MakeClone(false);
    return FClone1;
}

// First of four steps around a refresh: save, ReleaseClone, RealocaClone, RestoreStateClone. The
// two Alocat flags remember which clones existed, so that only those are made again.
void TVelmDBTable::SaveStateClone()
{
    FCloneAlocat = FClone != nullptr;
    if (FClone) {
        FCloneIndexname = FClone->IndexName();
        FCloneFilter = FClone->Filter();
        FCloneFiltered = FClone->Filtered();
    }
    FClone1Alocat = FClone1 != nullptr;
    if (FClone1) {
        FClone1Indexname = FClone1->IndexName();
        FClone1Filter = FClone1->Filter();
        FClone1Filtered = FClone1->Filtered();
    }
}

void TVelmDBTable::ReleaseClone()
{
    delete FClone;
    FClone = nullptr;
    delete FClone1;
    FClone1 = nullptr;
}

void TVelmDBTable::RealocaClone()
{
    if (FCloneAlocat)
        Clone();
    if (FClone1Alocat)
        Clone1();
}

// Needs RealocaClone before it. The filter text is set before filtering is switched on, so the
// clone is not filtered by anything else in between.
void TVelmDBTable::RestoreStateClone()
{
    if (FClone) {
        FClone->SetIndexName(FCloneIndexname);
        FClone->SetFilter(FCloneFilter);
        FClone->SetFiltered(FCloneFiltered);
    }
    if (FClone1) {
        FClone1->SetIndexName(FClone1Indexname);
        FClone1->SetFilter(FClone1Filter);
        FClone1->SetFiltered(FClone1Filtered);
    }
}

// ---- dataset steps

void TVelmDBTable::CheckActive() const
{
    // A table whose dataset is open but whose net state is still inactive counts as closed too.
    TFDQuery::CheckActive();
    if (FNetState == dsNetInactive)
        throw Exception(QStringLiteral("NetDatasetClosed"));
}

void TVelmDBTable::DoBeforeOpen()
{
    if (Profiler)
        ProfilerBegin(QStringLiteral("TVelmDBTable.Open"));
    if (!Connection())
        throw Exception(QStringLiteral("DBConnection not initialized!"));
    PrepareOpen();
    // Paired with one EnableControls: in the handler below when this step fails, in InternalOpen
    // when the open fails, otherwise in DoAfterOpen. A missed one would leave the controls frozen.
    DisableControls();
    try {
        if (IsPostgres) {
            UpdateOptions.UpdateTableName = FTableName;
        } else if (FTableName.contains(u'.') || AdminOf(Connection()).isEmpty()) {
            // without an admin schema there is nothing to qualify with (".NAME" names nothing)
            UpdateOptions.UpdateTableName = FTableName;
        } else {
            // Kept in FTableName while the table is open: DOC becomes ADM.DOC with admin schema
            // ADM. DoAfterClose takes the prefix off again.
            FTableName = AdminOf(Connection()) + u'.' + FTableName;
            UpdateOptions.UpdateTableName = FTableName;
        }
        SetSQL(QStringLiteral("SELECT * FROM ") + FTableName);
        if (!Connection()->Connected())
            Connection()->Open();
        // Needs the connection open, because the clear procedure is prepared in it, and the table
        // name already qualified, because that name is the procedure's parameter.
        LoadProcParams();
        TFDQuery::DoBeforeOpen();
        if (OnCreateIndex)
            OnCreateIndex(this);
    } catch (...) {
        EnableControls();
        throw;
    }
}

void TVelmDBTable::InternalOpen()
{
    // The field definitions come with the open on this platform, so AutoNumbering needs no update
    // of them first.
    try {
        TFDQuery::InternalOpen();
    } catch (...) {
        // a failed open must not leave the data controls switched off
        EnableControls();
        throw;
    }
}

void TVelmDBTable::DoAfterOpen()
{
    try {
        // Browsing first: clearing the indexes re-checks the open dataset, which a table in
        // dsNetInactive refuses.
        SetNetState(dsNetBrowse);
        IndexDefs()->Update();
        Indexes()->Clear();
        IndexDefs()->Clear();
        // When opened for an append or as a detail the table loads nothing here: NewRecord or the
        // master's refresh fills the work table afterwards.
        if (!FOpenForAppend)
            NetRefresh();
        AfterNetOpen();
    } catch (...) {
        // On failure the inherited step still runs and the controls are switched on again before
        // the exception goes on.
        TFDQuery::DoAfterOpen();
        EnableControls();
        throw;
    }
    TFDQuery::DoAfterOpen();
    EnableControls();
    AfterNetOpen();
    if (Profiler)
        ProfilerEnd(QStringLiteral("TVelmDBTable.Open"));
}

void TVelmDBTable::DoAfterClose()
{
    IndexDefs()->Update();
    Indexes()->Clear();
    IndexDefs()->Clear();
    // Without an admin schema the prefix would be a lone ".", which would match the first dot of
    // the name; the length test rules that out. With ADM, "ADM.DOC" becomes "DOC".
    if (const QString Qualified = AdminOf(Connection()) + u'.'; Qualified.size() > 1)
        if (const qsizetype P = FTableName.indexOf(Qualified); P >= 0)
            FTableName.remove(P, Qualified.size());
    ReleaseClone();
    for (TVelmDBStoredProc *p : FSQLProcs)
        p->Unprepare();
    SetNetState(dsNetInactive);
    TFDQuery::DoAfterClose();
    Disconnect();
}

void TVelmDBTable::DoAfterPost()
{
    TFDQuery::DoAfterPost();
    // 0 means no limit. With a limit of 50, the post that brings the log to 50 changes sends them
    // all to the work table.
    if (FMaxCachedChanges > 0 && ChangeCount() >= FMaxCachedChanges)
        NetUpdateRecord();
}

bool TVelmDBTable::GetChanged()
{
    // Text still sitting in a data control is written into the record first, so that an edit the
    // user has not left yet counts as a change.
    if (State() == dsEdit || State() == dsInsert)
        UpdateRecord();
    return ChangeCount() > 0 || Modified();
}

bool TVelmDBTable::GetObjectChanged() { return Modified(); }

// ---- procedures

void TVelmDBTable::LoadProcParams()
{
    const QString Prefix = AdminOf(Connection()) + u'.';
    // Names are built at every call, since the package can change with the view. Package PKG gives
    // "PKG.SP_GOTORECORD" on Oracle and "PKG_SP_GOTORECORD" on PostgreSQL, after the schema; the
    // clear procedure belongs to no package.
    for (int i = 0; i < int(FSQLProcs.size()); ++i) {
        const QString Name = i == tspCLEAR ? QualifyObjectName(Prefix, VelmDBTableSPs[tspCLEAR].SPName)
                                           : QualifyObjectName(Prefix, FPackageName) + (IsPostgres ? u'_' : u'.') +
                                                 VelmDBTableSPs[i].SPName;
        FSQLProcs[i]->TFDStoredProc::SetStoredProcName(Name);
    }
    // What follows runs once per table: the procedures get their connection on the first load, and
    // later calls only set the names again.
    if (FAlreadyLoaded)
        return;
    FAlreadyLoaded = true;
    for (TVelmDBStoredProc *p : FSQLProcs) {
        p->Close();
        p->SetConnection(Connection());
        p->Unprepare();
    }
    LoadClearParams();
}

void TVelmDBTable::LoadGotoParams()
{
    Reprepare(FSQLProcs[tspGOTO]);
    FSQLProcs[tspGOTO]->Params()->Items(0)->SetAsBCD(GetMasterRecord());
}

void TVelmDBTable::LoadClearParams()
{
    Reprepare(FSQLProcs[tspCLEAR]);
    // The table is named to the procedure by a parameter, so the procedure can serve any work
    // table.
    FSQLProcs[tspCLEAR]->Params()->Items(0)->SetAsString(FTableName);
}

void TVelmDBTable::LoadLockParams()
{
    Reprepare(FSQLProcs[tspLOCK]);
    FSQLProcs[tspLOCK]->Params()->Items(0)->SetAsBCD(GetMasterRecord());
}

void TVelmDBTable::LoadDeleteParams()
{
    Reprepare(FSQLProcs[tspDELETE]);
    FSQLProcs[tspDELETE]->Params()->Items(0)->SetAsBCD(GetMasterRecord());
}

// The first parameter tells the procedure whether to insert (1) or update (0) and is taken from
// FNetState, so the state may change to browsing only after PostRecord. The second goes in as 0
// and comes back with the record's key.
void TVelmDBTable::LoadPostParams()
{
    TVelmDBStoredProc *Post = FSQLProcs[tspPOST];
    Reprepare(Post);
    if (FNetState == dsNetInsert)
        Post->Params()->Items(0)->SetAsBCD(1);
    else if (FNetState == dsNetEdit)
        Post->Params()->Items(0)->SetAsBCD(0);
    Post->Params()->Items(1)->SetAsBCD(0);
}

void TVelmDBTable::ExecProc(TVelmDBTableSPTypes Index) { FSQLProcs[Index]->ExecProc(); }

// A work table that could not be emptied stops the step that empties it: a record loaded on top of
// the rows left there would collide with them or, where the work table has no key, be shown,
// edited and posted together with them.
void TVelmDBTable::ClearTable()
{
    LoadClearParams();
    TStepTransaction Tx(Connection());
    FSQLProcs[tspCLEAR]->Prepare();
    ExecProc(tspCLEAR);
    FSQLProcs[tspCLEAR]->Unprepare();
    Tx.Commit();
}

void TVelmDBTable::NetRefresh()
{
    // The load proper: the work table is emptied, the goto procedure fills it with the record
    // GetMasterRecord names, and Refresh reads it back. Emptying and filling share one
    // transaction, so on PostgreSQL a failed load leaves the former rows in place.
    inNetRefresh = true;
    TFlagGuard Refreshing{inNetRefresh};
    TStepTransaction Tx(Connection());
    if (RemotePostRecord && OnRemoteRefreshRecord)
        OnRemoteRefreshRecord(this, GetMasterRecord());
    if (BeforeNetRefresh)
        BeforeNetRefresh(this);
    ClearTable();
    LoadGotoParams();
    FSQLProcs[tspGOTO]->Prepare();
    ExecProc(tspGOTO);
    // Committed before the rows are read again, so an error in Refresh or in a handler after it
    // does not undo the load.
    Tx.Commit();
    FSQLProcs[tspGOTO]->Unprepare();
    // The handlers called above may have closed the table; this raises before Refresh touches it.
    CheckActive();
    Refresh();
    if (AfterNetRefresh)
        AfterNetRefresh(this);
}

void TVelmDBTable::NewRecord()
{
    // Emptied in the blank record's own transaction: when either fails, the work tables keep the
    // record the table still shows, and a later post cannot write a document stripped of its rows.
    TStepTransaction Tx(Connection());
    ClearTable();
    LoadInsertParams();
    FSQLProcs[tspINSERT]->Unprepare();
    ExecProc(tspINSERT);
    Tx.Commit();
    // Set for the re-read, which is the part of a new record that resembles a refresh; the guard
    // clears it even when Refresh raises.
    inNetRefresh = true;
    TFlagGuard Refreshing{inNetRefresh};
    Refresh();
}

// Locks are taken on the real table, not on its work table: "tmp_doc" gives "DOC", and
// "TMP_NPARTTR_2" first gives "NPARTTR_2" and then "NPARTTR". LockRecord and UnlockRecord must
// both use this, or the unlock would name another table than the lock.
QString TVelmDBTable::LockTableName() const
{
    QString Name = UpperCase(FTableName);
    if (const qsizetype P = Name.indexOf(QLatin1String("TMP_")); P >= 0)
        Name.remove(P, 4);
    if (Name == u"NPARTTR_2")
        Name = QStringLiteral("NPARTTR");
    return Name;
}

void TVelmDBTable::LockRecord(bool FakeLock)
{
    // A new record has no row on the server that could be locked, so NetAppend asks for a fake
    // lock; SkipLockRecord does the same for any record. Only the flag is set.
    if (FakeLock || SkipLockRecord) {
        FIsLocked = true;
        return;
    }
    if (IsPostgres) {
        // Inside an open transaction this is a savepoint, so a refused lock undoes this call and
        // not the work around it.
        TStepTransaction Tx(Connection());
        try {
            VelmConnection(Connection())
                ->ExecuteDirect(QStringLiteral("BEGIN PERFORM LOCKDOCEDITAT( '") + LockTableName() + QStringLiteral("','") +
                                    Fields()->Fields(0)->FieldName() + QStringLiteral("',") + IntToStr(GetMasterRecord()) +
                                    u',' + IntToStr(CurrentUserId) + QStringLiteral("); END;"),
                                false);
            Tx.Commit();
        } catch (Exception &E) {
            Tx.Rollback();
            // The server's text is replaced, and the same exception goes on to the caller.
            // FIsLocked is still false at this point, so no unlock is attempted later.
            E.Message = QStringLiteral("Inregistrarea este editata de un alt utilizator");
            throw;
        }
        FIsLocked = true;
        return;
    }
    // On Oracle the details are locked before the record itself, and the flag is set only when
    // both steps have passed.
    DoLockDetails();
    LoadLockParams();
    ExecProc(tspLOCK);
    FIsLocked = true;
}

void TVelmDBTable::UnlockRecord()
{
    if (!FIsLocked)
        return;
    if (IsPostgres) {
        TStepTransaction Tx(Connection());
        VelmConnection(Connection())
            ->ExecuteDirect(QStringLiteral("BEGIN PERFORM UNLOCKDOCEDITAT('") + LockTableName() + QStringLiteral("',") +
                                IntToStr(GetMasterRecord()) + u',' + IntToStr(CurrentUserId) + QStringLiteral("); END;"),
                            false);
        Tx.Commit();
        // Cleared after the server call, so that a failed unlock leaves the flag set and can be
        // tried again.
        FIsLocked = false;
        return;
    }
    DoUnlockDetails();
    FIsLocked = false;
}

void TVelmDBTable::DeleteRecord()
{
    TStepTransaction Tx(Connection());
    // The details go before the record they belong to, in the same transaction: on PostgreSQL a
    // failure in either keeps the document whole.
    DoDeleteDetails();
    LoadDeleteParams();
    FSQLProcs[tspDELETE]->Unprepare();
    ExecProc(tspDELETE);
    Tx.Commit();
}

void TVelmDBTable::PostRecord()
{
    // Reset so that a post that fails early does not leave the previous record's id for the view
    // to read.
    FLastRecId = 0;
    TStepTransaction Tx(Connection());
    // Left set by a failure, so that the exception handler words a lock error as a failed save.
    InPostRecord = true;
    LoadPostParams();
    TVelmDBStoredProc *Post = FSQLProcs[tspPOST];
    Post->Unprepare();
    if (RemotePostRecord && OnRemotePostRecord) {
        // The remote handler takes over the whole call and has to fill FLastRecId itself; the
        // branch below reads it from the procedure's second parameter.
        OnRemotePostRecord(this, Post, FLastRecId);
    } else {
        Post->ExecProc();
        FLastRecId = RecordKey32(Post->Params()->Items(1)->AsLargeInt(),
                                 QStringLiteral("The record id returned by the post procedure of ") + FTableName);
        NotifyModif(FTableName, FLastRecId);
    }
    InPostRecord = false;
    Tx.Commit();
}

void TVelmDBTable::NetUpdateRecord()
{
    if (ChangeCount() < 1)
        return;
    TStepTransaction Tx(Connection());
    try {
        // -1 puts no limit on errors, so every row is tried and ApplyUpdatesError hears of each
        // failure; a single one is then enough to stop the step.
        if (ApplyUpdates(-1) > 0)
            throw Exception(QStringLiteral("NetUpdateRecord error"));
        // The server keeps the rows before the log forgets them: a commit that fails loses nothing.
        Tx.Commit();
        CommitUpdates();
        if (Active()) {
            // The clones read the same rows, and are refreshed to show them as they are after the
            // log was emptied.
            if (FClone)
                FClone->Refresh();
            if (FClone1)
                FClone1->Refresh();
        }
    } catch (...) {
        // A work table that did not receive the edits stops the post: the post procedure would
        // write the document without them. What this call wrote was rolled back, so it is sent
        // again by the next apply.
        Tx.Rollback();
        // Only PostgreSQL had a transaction to roll back. The log must therefore treat the rows as
        // not sent there, while on Oracle nothing was undone.
        if (IsPostgres)
            ForgetApplied();
        throw;
    }
}

void TVelmDBTable::ApplyUpdatesError(TDataSet *DataSet, EDatabaseError &E, TFDUpdateRequest, TFDDAptReconcileAction &Action)
{
    // The failing row is named to the user by the name and value of its first field, which these
    // tables treat as the record's key.
    CallVelmMessageDlg(QStringLiteral("Eroare ApplyUpdates ") + CR + CR + Fields()->Fields(0)->FieldName() +
                           QStringLiteral(" : ") + DataSet->Fields()->Fields(0)->AsString() + QStringLiteral("...") +
                           E.Message,
                       QString(), mtError, {mbOK}, mbOK, 0);
    Action = raCancel;
}

// ---- the Net* protocol

void TVelmDBTable::PostPendingEdit()
{
    // Sends the cached rows and then runs the whole post; a table that is browsing or closed has
    // nothing pending and is left alone.
    if (FNetState == dsNetInsert || FNetState == dsNetEdit) {
        NetUpdateRecord();
        NetPost();
    }
}

// False means the table is still editing, so the caller must give up its move, append or edit;
// going on would load another record over the unsaved one.
bool TVelmDBTable::TryPostPendingEdit()
{
    try {
        PostPendingEdit();
        return true;
    } catch (...) {
        // The record stays as the user left it, and the user learns why it was not saved.
        ShowFailure(this);
        return false;
    }
}

void TVelmDBTable::NetEdit()
{
    if (BeforeNetEdit)
        BeforeNetEdit(this);
    // A table already editing keeps its lock and its rows: going on would reload the record and
    // lose what was typed.
    if (FNetState == dsNetInsert || FNetState == dsNetEdit)
        return;
    if (!TryPostPendingEdit())
        return;
    LockRecord(false);
    // What was loaded before the lock may have been written by another user since: the edit
    // starts from what the server holds now, or posting it would undo that user's change.
    if (FIsLocked && !SkipLockRecord) {
        try {
            NetRefresh();
        } catch (...) {
            // The edit does not start, so the lock is given back. An error while unlocking is
            // dropped, because the failed refresh is the one the caller has to see.
            try {
                UnlockRecord();
            } catch (...) {
            }
            throw;
        }
    }
    Edit();
    SetNetState(dsNetEdit);
    if (AfterNetEdit)
        AfterNetEdit(this);
}

void TVelmDBTable::NetPost()
{
    if (BeforeNetPost)
        BeforeNetPost(this);
    if (FNetState != dsNetInsert && FNetState != dsNetEdit)
        DatabaseError(QStringLiteral("Database not in edit/insert mode"), this);
    DoPostDetails();
    // The master's Post() leads to NetPost unless this flag is set; without it the call below
    // would come back here without end. Both ways out reset it.
    FInsidePost = true;
    try {
        Post();
    } catch (...) {
        FInsidePost = false;
        throw;
    }
    FInsidePost = false;
    // The post procedure builds the document from the work tables, so they must hold the last
    // edits before PostRecord runs.
    NetUpdateRecord();
    // The lock is held until the document is written: after a failed post the user edits a
    // record still locked for them, so a retry cannot overwrite another user's change.
    try {
        PostRecord();
    } catch (...) {
        // Post() has already put the dataset back to browsing while FNetState still says insert or
        // edit; this brings the two together again so that the user can correct and retry.
        Edit();
        throw;
    }
    if (FIsLocked) {
        try {
            UnlockRecord();
        } catch (...) {
            // The document is written: the post completes, and the lock left behind is reported.
            ShowFailure(this);
        }
    }
    // The id is the one the post procedure returned, so a newly inserted record can be shown in
    // the view as well.
    if (FCurrentView)
        FCurrentViewProps->RefreshCrtRecord(FLastRecId);
    // Must precede the refresh: a table still in edit state would refuse the next NetEdit and
    // would be posted again by the next move.
    SetNetState(dsNetBrowse);
    NetRefresh();
    if (AfterNetPost)
        AfterNetPost(this);
}

void TVelmDBTable::NetDelete()
{
    if (BeforeNetDelete)
        BeforeNetDelete(this);
    // A record locked by this table is being edited here, and must be posted or cancelled before
    // it can be deleted.
    if (FIsLocked)
        DatabaseError(QStringLiteral("Record Locked"), this);
    // Repeated here because a table that was never opened can delete too, and its procedures would
    // have neither full names nor a connection yet.
    LoadProcParams();
    DeleteRecord();
    if (FNetState != dsNetInactive) {
        try {
            ClearTable();
        } catch (...) {
            // The document is deleted: the delete completes, and the rows left behind are
            // reported; the next load empties the work tables before it fills them.
            ShowFailure(this);
        }
    }
    if (Active())
        Refresh();
    // Where the view's dataset can be modified the row is just taken out of it, which avoids
    // reading the whole list again.
    if (FCurrentView) {
        // a read-only view (a search table) is read again instead
        if (FCurrentViewDataset && FCurrentViewDataset->Active() && FCurrentViewDataset->RecNo() > 0 &&
            FCurrentViewDataset->CanModify())
            FCurrentViewDataset->Delete();
        else
            FCurrentViewProps->RefreshCrtRecord(FLastRecId);
    }
    if (AfterNetDelete)
        AfterNetDelete(this);
}

void TVelmDBTable::NetCancel()
{
    if (BeforeNetCancel)
        BeforeNetCancel(this);
    // Nothing is pending in any other state, so the call is harmless for callers that do not check
    // first.
    if (FNetState != dsNetInsert && FNetState != dsNetEdit)
        return;
    DoCancelDetails();
    // Cancel drops the row being typed, CancelUpdates below drops the posted changes still in the
    // log; both are needed to return to what was loaded.
    Cancel();
    NotifyModif(FTableName, Fields()->Fields(0)->AsLargeInt());
    CancelUpdates();
    if (FIsLocked)
        UnlockRecord();
    // Remembered because the state changes before it is used: a cancelled edit reads its record
    // again, a cancelled insert has no stored record to return to.
    const TVelmDBNetState Was = FNetState;
    SetNetState(dsNetBrowse);
    if (Was == dsNetEdit)
        NetRefresh();
    if (AfterNetCancel)
        AfterNetCancel(this);
}

void TVelmDBTable::OpenForAppend()
{
    if (FNetState != dsNetInactive || Active())
        return;
    // Makes DoAfterOpen skip its load, which the blank record from NewRecord would replace at
    // once.
    FOpenForAppend = true;
    TFlagGuard Appending{FOpenForAppend};
    Open();
}

void TVelmDBTable::NetAppend()
{
    inAppend = true;
    // Both flags are cleared on each way out, including the early return when the pending edit
    // could not be saved.
    struct Reset {
        TVelmDBTable *T;
        ~Reset() { T->inAppend = T->inNetRefresh = false; }
    } reset{this};
    if (BeforeNetAppend)
        BeforeNetAppend(this);
    if (!TryPostPendingEdit())
        return;
    OpenForAppend();
    NewRecord();
    LockRecord(true);
    Edit();
    // Insert state is what makes LoadPostParams send 1, so that the post creates a record instead
    // of updating one.
    SetNetState(dsNetInsert);
    if (OnNewRecord)
        OnNewRecord(this);
    if (AfterNetAppend)
        AfterNetAppend(this);
}

void TVelmDBTable::NetMove(void (TDataSet::*Move)())
{
    // The view is moved only after the pending edit is saved; otherwise the refresh below would
    // load another record over it.
    if (!TryPostPendingEdit())
        return;
    // It is the view that moves through the list; this table holds just the loaded record and
    // follows by loading the one the view now stands on.
    if (FCurrentViewDataset)
        (FCurrentViewDataset->*Move)();
    NetRefresh();
}

void TVelmDBTable::NetNext() { NetMove(&TDataSet::Next); }
void TVelmDBTable::NetPrev() { NetMove(&TDataSet::Prior); }
void TVelmDBTable::NetFirst() { NetMove(&TDataSet::First); }
void TVelmDBTable::NetLast() { NetMove(&TDataSet::Last); }

void TVelmDBTable::RenumberAutoNumbering()
{
    // The default name "AutoNumbering" stands for no numbering field chosen, so such a table is
    // left as it is.
    if (FAutoNumberingFieldName.isEmpty() || FAutoNumberingFieldName.compare(u"AutoNumbering", Qt::CaseInsensitive) == 0)
        return;
    TField *F = FindField(FAutoNumberingFieldName);
    if (!F)
        return;
    // The index is taken off for the loop: if it sorted by the field being numbered, each Post
    // could move the row and the walk would skip or repeat rows.
    const QString OldIndex = IndexName();
    SetIndexName(QString());
    TBookmark Mark = GetBookmark();
    DisableControls();
    struct Restore {
        TVelmDBTable *T;
        const QString &Index;
        TBookmark &Mark;
        ~Restore()
        {
            // The marked row may no longer be found. That must not raise from a destructor, nor
            // keep the index and the controls from being restored.
            try {
                T->GotoBookmark(Mark);
            } catch (const Exception &) {
            }
            T->FreeBookmark(Mark);
            T->SetIndexName(Index);
            T->EnableControls();
        }
    } restore{this, OldIndex, Mark};
    // Rows holding 4, 9 and 2 in the dataset's own order become 1, 2 and 3. Each is posted into
    // the cache and reaches the server with the next NetUpdateRecord.
    for (First(); !Eof(); Next()) {
        Edit();
        F->SetAsInteger(RecNo());
        Post();
    }
}

// ---- TVelmDBMasterTable --------------------------------------------------------------------

VL_BEGIN_CLASS(TVelmDBMasterTable, TVelmDBTable)
    .Event("OnValidatePost", &TVelmDBMasterTable::OnValidatePost)
    .Prop("ClearTempsName", &TVelmDBMasterTable::ClearTempsName, &TVelmDBMasterTable::SetClearTempsName)
VL_END_CLASS

TVelmDBMasterTable::TVelmDBMasterTable(TComponent *AOwner) : TVelmDBTable(AOwner) {}

// The details are not deleted, only told that their master is gone, so that their own destructors
// do not call RemoveDetail on it.
TVelmDBMasterTable::~TVelmDBMasterTable()
{
    for (TVelmDBDetailTable *&D : FDetails) {
        if (D)
            D->FMasterTable = nullptr;
        D = nullptr;
    }
    FDetails.clear();
}

// Skips the empty slots ReleaseDetail leaves behind. An exception from Action ends the loop, so
// the details after it are not visited.
template <class F> void TVelmDBMasterTable::ForEachDetail(F Action) const
{
    for (TVelmDBDetailTable *D : FDetails)
        if (D)
            Action(D);
}

TVelmDBDetailTable *TVelmDBMasterTable::GetDetail(int Index) const
{
    // Only the low 16 bits count: 0x10002 asks for slot 2. An index past the end gives null
    // instead of an error.
    const int I = Index & 0xFFFF;
    return I < FDetails.size() ? FDetails[I] : nullptr;
}

void TVelmDBMasterTable::AddDetail(TVelmDBDetailTable *Item)
{
    if (Item && !FDetails.contains(Item))
        FDetails.append(Item);
}

void TVelmDBMasterTable::ReleaseDetail(int Index)
{
    const int I = Index & 0xFFFF;
    if (I >= FDetails.size())
        return;
    TVelmDBDetailTable *D = FDetails[I];
    // The slot is emptied but kept, so the other details keep their index; RemoveDetail closes the
    // gap instead. The back pointer is cleared before the delete, or the detail's destructor would
    // search this list again.
    FDetails[I] = nullptr;
    if (D) {
        D->FMasterTable = nullptr;
        delete D;
    }
}

void TVelmDBMasterTable::ReleaseDetail(TVelmDBDetailTable *Item)
{
    if (const qsizetype I = FDetails.indexOf(Item); Item && I >= 0)
        ReleaseDetail(int(I));
}

void TVelmDBMasterTable::RemoveDetail(int Index)
{
    const int I = Index & 0xFFFF;
    if (I < FDetails.size())
        FDetails.removeAt(I);
}

void TVelmDBMasterTable::RemoveDetail(TVelmDBDetailTable *Item)
{
    if (Item)
        FDetails.removeOne(Item);
}

// Puts the deepest level first, so the loops over the details meet a detail's own details before
// it. Levels 1, 3, 2 become 3, 1, 2 and then 3, 2, 1. Equal levels keep their order; empty slots
// and levels of 0 or less are not picked and end up last.
void TVelmDBMasterTable::SortDetailsByLevel()
{
    for (int Pos = 0; Pos < FDetails.size(); ++Pos) {
        int Best = -1, BestLevel = 0;
        for (int J = Pos; J < FDetails.size(); ++J)
            if (FDetails[J] && FDetails[J]->Level() > BestLevel) {
                Best = J;
                BestLevel = FDetails[J]->Level();
            }
        if (Best < 0)
            break;
        FDetails.move(Best, Pos);
    }
}

void TVelmDBMasterTable::OpenDetails()
{
    ForEachDetail([this](TVelmDBDetailTable *D) {
        // A detail may have no view of its own to give it a package name, and its open raises
        // without a connection, so both are handed down first. The flag keeps it from loading on
        // its own, which the master's refresh does.
        D->FPackageName = FPackageName;
        D->SetConnection(Connection());
        D->FOpenForAppend = true;
        TFlagGuard Appending{D->FOpenForAppend};
        D->Open();
    });
}

void TVelmDBMasterTable::CloseDetails()
{
    ForEachDetail([](TVelmDBDetailTable *D) { D->Close(); });
}

void TVelmDBMasterTable::RefreshDetailsClone()
{
    ForEachDetail([](TVelmDBDetailTable *D) { D->RefreshClone(); });
}

void TVelmDBMasterTable::PostDetails()
{
    ForEachDetail([](TVelmDBDetailTable *D) { D->NetPost(); });
}

void TVelmDBMasterTable::DeleteDetails()
{
    ForEachDetail([](TVelmDBDetailTable *D) { D->NetDelete(); });
}

void TVelmDBMasterTable::CancelDetails()
{
    ForEachDetail([](TVelmDBDetailTable *D) { D->NetCancel(); });
}

void TVelmDBMasterTable::LockDetails()
{
    // Called with false, so a detail asks for a real lock unless its own SkipLockRecord is set.
    ForEachDetail([](TVelmDBDetailTable *D) { D->LockRecord(false); });
}

void TVelmDBMasterTable::UnlockDetails()
{
    ForEachDetail([](TVelmDBDetailTable *D) { D->UnlockRecord(); });
}

void TVelmDBMasterTable::EditDetails()
{
    ForEachDetail([](TVelmDBDetailTable *D) { D->NetEdit(); });
}

void TVelmDBMasterTable::RefreshDetails()
{
    // A detail added after the master opened is not open: there is nothing of it to re-read.
    ForEachDetail([](TVelmDBDetailTable *D) {
        if (D->Active()) {
            D->Refresh();
            D->FetchAll();
        }
    });
}

void TVelmDBMasterTable::ClearDetails()
{
    // A package routine, when one is named, empties all the detail work tables in one call and
    // replaces the generated deletes below.
    if (!FClearTempsName.isEmpty()) {
        // A failure stops the load like one of the direct deletes below (see ClearTable).
        TStepTransaction Tx(Connection());
        TVelmDBStoredProc Proc(nullptr);
        Proc.SetConnection(Connection());
        Proc.SetProcName(QualifyObjectName(AdminOf(Connection()) + u'.', FPackageName) + u'.' + FClearTempsName);
        Proc.ExecProc();
        Tx.Commit();
        return;
    }
    // One block for all details saves a round trip for each: details A and B give "Delete FROM A;"
    // and "Delete FROM B;" between Begin and End. Without details nothing is sent, as an empty
    // block is not valid PL/SQL.
    QString Text;
    ForEachDetail([&Text](TVelmDBDetailTable *D) { Text += QStringLiteral("Delete FROM ") + D->TableName() + u';' + CR; });
    if (!Text.isEmpty())
        VelmConnection(Connection())->ExecuteDirect(QStringLiteral("Begin") + CR + Text + QStringLiteral("End;"), false);
}

bool TVelmDBMasterTable::IsEmpty() { return IsEOF() && IsBOF(); }

void TVelmDBMasterTable::DoAfterOpen()
{
    // Details are sorted and opened before the inherited step, because that step loads the record
    // and then reads the open details again; one opened later would miss the load.
    SortDetailsByLevel();
    OpenDetails();
    TVelmDBTable::DoAfterOpen();
    DetailsOpened();
}

void TVelmDBMasterTable::DetailsOpened()
{
    ForEachDetail([](TVelmDBDetailTable *D) { D->DetailsOpened(); });
}

void TVelmDBMasterTable::DoBeforeClose()
{
    TVelmDBTable::DoBeforeClose();
    CloseDetails();
}

void TVelmDBMasterTable::InternalRefresh()
{
    TVelmDBTable::InternalRefresh();
    RefreshDetails();
}

void TVelmDBMasterTable::Post()
{
    // A plain Post(), from a data control for instance, becomes the full NetPost; only the call
    // NetPost itself makes reaches the dataset.
    if (FInsidePost)
        TVelmDBTable::Post();
    else
        NetPost();
}

void TVelmDBMasterTable::SetNetState(TVelmDBNetState Value)
{
    // The name is taken out before the change and added after it, so going from insert to edit
    // leaves one entry. A handler of the state event runs in between and does not find this table
    // listed.
    const TVelmDBNetState Old = FNetState;
    if (EditingTables && (Old == dsNetInsert || Old == dsNetEdit))
        if (const int I = EditingTables->IndexOf(UpperCase(FTableName)); I >= 0)
            EditingTables->Delete(I);
    TVelmDBTable::SetNetState(Value);
    if (EditingTables && (Value == dsNetInsert || Value == dsNetEdit) && EditingTables->IndexOf(UpperCase(FTableName)) < 0)
        EditingTables->Add(UpperCase(FTableName));
}

// A new record counts as changed even when nothing was typed, so leaving it still asks the user.
bool TVelmDBMasterTable::GetChanged() { return TVelmDBTable::GetChanged() || FNetState == dsNetInsert; }

// Also asks the details, since a document whose master row is untouched may have changed lines.
// AskSaveChanges and AskDiscardChanges rely on it.
bool TVelmDBMasterTable::GlobalChanged()
{
    if (GetChanged())
        return true;
    for (TVelmDBDetailTable *D : FDetails)
        if (D && D->GetChanged())
            return true;
    return false;
}

bool TVelmDBMasterTable::GetObjectChanged()
{
    if (Modified())
        return true;
    for (TVelmDBDetailTable *D : FDetails)
        if (D && D->GetObjectChanged())
            return true;
    return false;
}

// The record to load, lock or delete is the one the view stands on; 0 without a view.
int TVelmDBMasterTable::GetMasterRecord() { return FCurrentView ? FCurrentViewProps->CrtRecCod() : 0; }

void TVelmDBMasterTable::NetUpdateRecord()
{
    NetUpdateRecordDetails();
    TVelmDBTable::NetUpdateRecord();
}

void TVelmDBMasterTable::ClearTable()
{
    // The details' work rows go with the master's, so that a loaded record does not appear with
    // the lines of the one before it.
    ClearDetails();
    TVelmDBTable::ClearTable();
}

void TVelmDBMasterTable::NetEdit()
{
    // A master already editing keeps its details' temporary keys: handing -1 out again would give
    // two new rows of one document the same key.
    const bool Editing = FNetState == dsNetInsert || FNetState == dsNetEdit;
    TVelmDBTable::NetEdit();
    // The inherited call can return without editing, for example when it could not save a pending
    // edit, so the state is tested before the details follow.
    if (!Editing && FNetState == dsNetEdit)
        EditDetails();
}

void TVelmDBMasterTable::NetPost()
{
    bool CanPost = true;
    if (OnValidatePost)
        OnValidatePost(this, CanPost);
    // EAbort is the VCL's silent exception: the post stops and the application's handler shows no
    // message, so the validating handler has to tell the user itself.
    if (!CanPost)
        throw EAbort(QStringLiteral("Operation aborted"));
    TVelmDBTable::NetPost();
    // The document is already written, so an error while dropping cached texts must not make the
    // post look failed. The lookup cache is addressed by the real table name: TMP_DOC gives DOC.
    try {
        const QString Name = UpperCase(FTableName);
        if (const qsizetype P = Name.indexOf(QLatin1String("TMP_")); P >= 0)
            InvalidateLookupText(Name.mid(P + 4, 255), Fields()->Fields(0)->AsInteger());
        if (FCurrentView)
            FCurrentViewProps->ResetCacheOnShow();
    } catch (...) {
    }
}

void TVelmDBMasterTable::NetRefresh()
{
    TVelmDBTable::NetRefresh();
    // Read after the inherited refresh, so that the details hear the key of the record just loaded
    // and not of the one before.
    const int Cod = Fields()->Fields(0)->AsInteger();
    ForEachDetail([Cod](TVelmDBDetailTable *D) {
        if (D->Active())
            D->MasterChanged(Cod);
    });
}

void TVelmDBMasterTable::WaitCursorMove(const std::function<void()> &Move)
{
    // The former cursor is put back when the move raises as well. Screen can be null when there is
    // no user interface, and is tested at each use.
    FTmpCursor = Screen ? Screen->Cursor() : crDefault;
    if (Screen)
        Screen->SetCursor(crSQLWait);
    struct Restore {
        TVelmDBMasterTable *T;
        ~Restore()
        {
            if (Screen)
                Screen->SetCursor(T->FTmpCursor);
        }
    } restore{this};
    Move();
}

void TVelmDBMasterTable::NetNext() { WaitCursorMove([this] { TVelmDBTable::NetNext(); }); }
void TVelmDBMasterTable::NetPrev() { WaitCursorMove([this] { TVelmDBTable::NetPrev(); }); }
void TVelmDBMasterTable::NetFirst() { WaitCursorMove([this] { TVelmDBTable::NetFirst(); }); }
void TVelmDBMasterTable::NetLast() { WaitCursorMove([this] { TVelmDBTable::NetLast(); }); }

// With a view the ends are those of its list; the work table holds just the loaded record, so its
// own ends say nothing about the neighbours.
bool TVelmDBMasterTable::IsEOF() { return FCurrentView ? FCurrentViewProps->IsEof() : Eof(); }
bool TVelmDBMasterTable::IsBOF() { return FCurrentView ? FCurrentViewProps->IsBof() : Bof(); }

// ---- TVelmDBDetailTable --------------------------------------------------------------------

VL_BEGIN_CLASS(TVelmDBDetailTable, TVelmDBTable)
    .Prop("MasterTable", &TVelmDBDetailTable::MasterTable, &TVelmDBDetailTable::SetMasterTable)
    .Event("OnMasterChange", &TVelmDBDetailTable::OnMasterChange)
VL_END_CLASS

TVelmDBDetailTable::TVelmDBDetailTable(TComponent *AOwner) : TVelmDBTable(AOwner) {}

TVelmDBDetailTable::~TVelmDBDetailTable()
{
    // Null when the master died first or is releasing this detail itself; its list must not be
    // touched then.
    if (FMasterTable)
        FMasterTable->RemoveDetail(this);
}

void TVelmDBDetailTable::SetMasterTable(TVelmDBMasterTable *Value)
{
    if (Value == FMasterTable)
        return;
    // Leaves the old master's list before joining the new one, so that two masters never load or
    // post the same detail.
    if (FMasterTable)
        FMasterTable->RemoveDetail(this);
    FMasterTable = Value;
    if (FMasterTable)
        FMasterTable->AddDetail(this);
}

int TVelmDBDetailTable::GetMasterRecord()
{
    // -1 stands for no open master, which has no current record whose key could be read.
    if (!FMasterTable || !FMasterTable->Active())
        return -1;
    return FMasterTable->Fields()->Fields(0)->AsInteger();
}

bool TVelmDBDetailTable::GetObjectChanged() { return Modified() || ChangeCount() > 0; }

void TVelmDBDetailTable::LoadProcParams()
{
    if (FAlreadyLoaded)
        return;
    FAlreadyLoaded = true;
    // Only the clear procedure is made ready: a detail is loaded, written and deleted with its
    // master, and its own NetRefresh just reads the work table again.
    TVelmDBStoredProc *Clear = FSQLProcs[tspCLEAR];
    Clear->TFDStoredProc::SetStoredProcName(QualifyObjectName(AdminOf(Connection()) + u'.', VelmDBTableSPs[tspCLEAR].SPName));
    Clear->Close();
    Clear->SetConnection(Connection());
    Clear->Unprepare();
    LoadClearParams();
}

void TVelmDBDetailTable::InternalEdit()
{
    if (!FMasterTable) {
        TVelmDBTable::InternalEdit();
        return;
    }
    // Rows of a document may change only while the master is being edited, because they are posted
    // and locked with it; a detail without a master follows the plain table's rules.
    if (FMasterTable->NetState() != dsNetInsert && FMasterTable->NetState() != dsNetEdit)
        DatabaseError(QStringLiteral("Master table not in edit/insert mode!"));
    SetNetState(dsNetEdit);
}

void TVelmDBDetailTable::InternalInsert()
{
    if (!FMasterTable) {
        TVelmDBTable::InternalInsert();
        return;
    }
    // The same rule as for editing: a row added while the master is browsing would have no post to
    // carry it to the server.
    if (FMasterTable->NetState() != dsNetInsert && FMasterTable->NetState() != dsNetEdit)
        DatabaseError(QStringLiteral("Master table not in edit/insert mode!"));
    SetNetState(dsNetInsert);
}

void TVelmDBDetailTable::InitNewRow(TDataSet *DataSet)
{
    // The first field gets a temporary key, so that rows not yet stored can be told apart. Both
    // the table and its first clone come through here.
    DataSet->Fields()->Fields(0)->SetAsInteger(NextPKValue());
    TDataSource *Source = MasterSource();
    if (!Source || !Source->DataSet() || MasterFields().isEmpty() || IndexFieldNames().isEmpty())
        return;
    // The link fields pair up in order; an index may list more fields than the link has.
    const QStringList Own = IndexFieldNames().split(u';', Qt::SkipEmptyParts);
    const QStringList Masters = MasterFields().split(u';', Qt::SkipEmptyParts);
    // Stops at the shorter list. An index "DOC:D;POS" with master field "ID" copies ID into DOC
    // only; the part after ":" is a sort option and is cut off.
    for (qsizetype i = 0; i < Own.size() && i < Masters.size(); ++i)
        DataSet->FieldByName(Own[i].section(u':', 0, 0).trimmed())
            ->SetAsInteger(Source->DataSet()->FieldByName(Masters[i].trimmed())->AsInteger());
}

void TVelmDBDetailTable::DoAfterInsert()
{
    try {
        InitNewRow(this);
    } catch (...) {
        TVelmDBTable::DoAfterInsert();
        throw;
    }
    TVelmDBTable::DoAfterInsert();
}

void TVelmDBDetailTable::InitCloneRecord(TDataSet *DataSet) { InitNewRow(DataSet); }

void TVelmDBDetailTable::NetEdit()
{
    // Starts the temporary keys over. TVelmDBMasterTable::NetEdit therefore calls this once per
    // edit, since a restart in the middle would repeat keys already in use.
    FPKValue = 0;
    SetNetState(dsNetEdit);
}

void TVelmDBDetailTable::NetPost()
{
    // The order matters: the open row is posted into the cache, the rows are then numbered there,
    // and the last step sends both kinds of change together.
    if (State() == dsEdit || State() == dsInsert)
        Post();
    RenumberAutoNumbering();
    SetNetState(dsNetBrowse);
    NetUpdateRecord();
}

void TVelmDBDetailTable::NetCancel()
{
    Cancel();
    CancelUpdates();
}

// The detail's rows are written by the master's post procedure, so it runs none itself and only
// passes the step on to its own details.
void TVelmDBDetailTable::PostRecord() { DoPostDetails(); }

void TVelmDBDetailTable::NetRefresh() { Refresh(); }

void TVelmDBDetailTable::DoAfterOpen()
{
    TVelmDBTable::DoAfterOpen();
    // All rows are brought in before the clone is made, so that both start from the complete set.
    FetchAll();
    Clone();
}

void TVelmDBDetailTable::DoBeforeRefresh()
{
    TVelmDBTable::DoBeforeRefresh();
    // The clones share the rows a refresh replaces, so they are noted and freed before it and
    // rebuilt in DoAfterRefresh with the same index and filter.
    SaveStateClone();
    ReleaseClone();
}

void TVelmDBDetailTable::DoAfterRefresh()
{
    TVelmDBTable::DoAfterRefresh();
    RealocaClone();
    RestoreStateClone();
}

void TVelmDBDetailTable::DoAfterClose()
{
    TVelmDBTable::DoAfterClose();
    FPKValue = 0;
}

void TVelmDBDetailTable::MasterChanged(int Cod)
{
    if (OnMasterChange)
        OnMasterChange(this, Cod);
}

void TVelmDBDetailTable::RefreshClone()
{
    // Filters are switched off here and stay off, on the table and on both clones, so that the
    // full set of rows shows afterwards.
    if (Filtered())
        SetFiltered(false);
    for (TFDMemTable *C : {FClone, FClone1})
        if (C) {
            C->SetFiltered(false);
            C->Refresh();
        }
}

// ---- date-time field -----------------------------------------------------------------------

VL_BEGIN_CLASS(TVLDateTimeField, TDateTimeField)
VL_END_CLASS

void TVLDateTimeField::SetAsDateTime(TDateTime Value)
{
    auto *owner = dynamic_cast<TFDDataSet *>(Owner());
    // Zero is taken as "no date" and stored as null, since as a TDateTime it would show as 30
    // December 1899. A field not owned by a TFDDataSet keeps the zero.
    if (Value != 0 || !owner) {
        TDateTimeField::SetAsDateTime(Value);
        return;
    }
    // the inherited setter refuses a browsing dataset, so the edit comes first
    if (TDataSet *ds = DataSet(); ds && ds->State() != dsEdit && ds->State() != dsInsert && ds->State() != dsSetKey)
        ds->Edit();
    Clear();
}

// ---- dataset helpers -----------------------------------------------------------------------

void ReopenKeepRecNo(TDataSet *DataSet)
{
    // The position is kept by number and not by key: if rows were added or removed meanwhile, the
    // same number can be another record.
    const int RecNo = DataSet->RecNo();
    DataSet->Close();
    DataSet->Open();
    DataSet->SetRecNo(RecNo);
}

// True means the caller may go on, because nothing had changed or the changes were saved or
// dropped. Cancel and a null table give false, and a failed post raises out of here.
bool AskSaveChanges(TVelmDBMasterTable *Table)
{
    if (!Table)
        return false;
    if (!Table->GlobalChanged())
        return true;
    switch (CallVelmMessageDlg(MLCtrl32->mlObiectulAFostModificatScriemModificarileInBazaDeDate->Text(), QString(),
                               mtConfirmation, {mbYes, mbNo, mbCancel}, mbYes, 0)) {
    case mrYes:
        Table->NetPost();
        return true;
    case mrNo:
        Table->NetCancel();
        return true;
    default:
        return false;
    }
}

bool AskDiscardChanges(TVelmDBMasterTable *Table)
{
    if (!Table)
        return false;
    if (Table->GlobalChanged()) {
        int Answer;
        // SkipCancelMess works once: it is reset as it is used, so the next call asks again.
        if (AutoClosing || Table->SkipCancelMess) {
            Table->SkipCancelMess = false;
            Answer = mrYes;
        } else {
            Answer = CallVelmMessageDlg(MLCtrl32->mlObiectulAFostModificatRenuntiLaModificarileFacute->Text(),
                                        QString(), mtConfirmation, {mbYes, mbNo}, mbYes, 0);
        }
        if (Answer != mrYes)
            return false;
    }
    // Called without changes as well, since a table in edit state still has to give up its lock
    // and return to browsing.
    Table->NetCancel();
    return true;
}

void EnsureEditState(TDataSet *DataSet)
{
    if (DataSet->State() != dsEdit && DataSet->State() != dsInsert)
        DataSet->Edit();
}

// ---- unit ----------------------------------------------------------------------------------

void InitializeVelmDBTables()
{
    // Registered so that the classes can be created by name when a form or data module is loaded
    // from its stream.
    RegisterClasses({&TVLDateTimeField::StaticClass(), &TVelmDBMasterTable::StaticClass(),
                     &TVelmDBDetailTable::StaticClass()});
    // Date-time fields created from now on are of the class above, so assigning zero to one clears
    // it. The table classes have to be in use only after this has run.
    SetDefaultFieldClass(ftDateTime, [](TComponent *Owner) -> TField * { return new TVLDateTimeField(Owner); });
}

// Takes the field class back, so that no field is created through this unit after it has shut
// down.
void FinalizeVelmDBTables() { SetDefaultFieldClass(ftDateTime, nullptr); }
