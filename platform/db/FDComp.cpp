/*
 * Connects datasets to a database session and writes their edits back as SQL. A command goes from
 * the dataset through Prepare() and RunCommand() to the session, which Phys() opens on demand. The
 * returned rows become the dataset's store, while the rest of the result stays in FResult until
 * the dataset closes. A posted or deleted row is written at once through ApplyNow(), or later row
 * by row when cached updates are on; both ways end in ApplyChange(). Connection and dataset hold
 * plain pointers to each other, so attaching and detaching must go through SetConnection().
 */
#include "platform/db/FDComp.h"

#include "platform/db/FDPhys.h"

#include <QRegularExpression>
#include <QSet>

// The driver's parameters; "DataBase" is given as "Database".
static QHash<QString, QString> driverParams(const TStringList &lines)
{
    // Names that differ in case stay separate keys here, apart from the one renamed below. When a
    // name is repeated, the later line replaces the earlier one.
    QHash<QString, QString> h;
    for (int i = 0; i < lines.Count(); ++i) {
        QString name = lines.Names(i).trimmed();
        // A line without a usable name has nothing to be stored under, so it is skipped.
        if (name.isEmpty())
            continue;
        if (name.compare(u"DataBase", Qt::CaseInsensitive) == 0)
            name = QStringLiteral("Database");
        h[name] = lines.ValueFromIndex(i);
    }
    return h;
}

// ---- connection ----------------------------------------------------------------------------

TFDConnection::TFDConnection(TComponent *AOwner) : TComponent(AOwner) {}

// The session is closed directly at the end, so BeforeDisconnect and AfterDisconnect are not
// raised on destruction.
TFDConnection::~TFDConnection()
{
    Destroying();
    // SetConnection(nullptr) closes the dataset while the session still exists and takes it out of
    // FDataSets, which is what ends this loop.
    while (!FDataSets.isEmpty())
        FDataSets.first()->SetConnection(nullptr);
    if (FPhys)
        FPhys->Close();
}

QStringList TFDConnection::ParamsList() const
{
    QStringList lines;
    for (int i = 0; i < FParams.Count(); ++i)
        lines << FParams[i];
    return lines;
}

void TFDConnection::SetParamsList(const QStringList &Value)
{
    FParams.Clear();
    for (const QString &line : Value)
        FParams.Add(line);
}

// A session object can exist and still be down, when the server ended it. Code that must tell
// "never opened" from "lost" tests FPhys itself.
bool TFDConnection::Connected() const { return FPhys && FPhys->Connected(); }

// Opening builds a complete session before storing it; closing first shuts the datasets, then the
// session. Datasets stay attached through a close, so they can be opened again later.
void TFDConnection::SetConnected(bool Value)
{
    // a session the server ended is still ours to close: its datasets and events see the close
    if (Value == Connected() && (Value || !FPhys))
        return;
    if (Value) {
        if (BeforeConnect)
            BeforeConnect(this);
        // The session is opened in a local variable first. If Open() throws, FPhys keeps its
        // former value and AfterConnect is not raised.
        auto phys = FDCreatePhysConnection(DriverName());
        phys->Open(driverParams(FParams));
        // This also destroys a session that the server had ended, if one was still held.
        FPhys = std::move(phys);
        if (AfterConnect)
            AfterConnect(this);
    } else {
        if (BeforeDisconnect)
            BeforeDisconnect(this);
        // The loop runs over a copy of the list, because closing a dataset may run code that
        // attaches or detaches datasets. Both calls come before FPhys is closed, so they still
        // find the session object.
        for (TFDRdbmsDataSet *ds : QList<TFDRdbmsDataSet *>(FDataSets)) {
            ds->Close();
            ds->Unprepare();
        }
        FPhys->Close();
        FPhys.reset();
        if (AfterDisconnect)
            AfterDisconnect(this);
    }
}

// The way to a working session for commands. The pointer stays owned by FPhys and is good until
// the connection closes or replaces its session, so callers should fetch it anew rather than keep
// it.
IFDPhysConnection *TFDConnection::Phys()
{
    if (!Connected()) {
        if (!ResourceOptions.AutoConnect)
            throw EFDException(QStringLiteral("[FireDAC][Comp][Clnt] Connection [%1] is not active").arg(Name()));
        SetConnected(true);   // a session the server ended is replaced by a new one
    }
    return FPhys.get();
}

// Goes through Phys(), so a closed connection is opened first, or the call throws when AutoConnect
// is off.
int TFDConnection::ExecSQL(const QString &SQL) { return int(Phys()->Execute(SQL, nullptr)->RowsAffected); }

int TFDConnection::ExecSQL(const QString &SQL, const TParams &Params)
{
    return int(Phys()->Execute(SQL, &Params)->RowsAffected);
}

void TFDConnection::StartTransaction() { Phys()->StartTransaction(); }
void TFDConnection::Commit() { Phys()->Commit(); }
void TFDConnection::Rollback()
{
    // Does not go through Phys(): with the session gone there is no transaction left to undo, and
    // asking for it would open a new session just for that.
    if (Connected())
        FPhys->Rollback();
}
// Answers false on a closed or lost session and does not open one, so the question has no side
// effect.
bool TFDConnection::InTransaction() const { return Connected() && FPhys->InTransaction(); }

QStringList TFDConnection::Notices() const { return FPhys ? FPhys->Notices : QStringList(); }
void TFDConnection::ClearNotices()
{
    if (FPhys)
        FPhys->Notices.clear();
}

void TFDConnection::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove)
        // compared as components: what is going may be no dataset, or one already half destroyed
        FDataSets.removeIf([AComponent](TFDRdbmsDataSet *ds) { return static_cast<TComponent *>(ds) == AComponent; });
}

// ---- datasets on a connection --------------------------------------------------------------

TFDRdbmsDataSet::TFDRdbmsDataSet(TComponent *AOwner) : TFDDataSet(AOwner) {}

// Closing happens here and not only in the base destructor, because by then virtual calls no
// longer reach this class's InternalClose().
TFDRdbmsDataSet::~TFDRdbmsDataSet()
{
    Destroying();
    Close();
    SetConnection(nullptr);
}

// Moves the dataset to another connection, or to none with null. It is closed and unprepared in
// the process, even if it was open.
void TFDRdbmsDataSet::SetConnection(TFDConnection *Value)
{
    if (Value == FConnection)
        return;
    // Close and unprepare while FConnection is still the old one, since what was prepared belongs
    // to that session.
    Close();
    Unprepare();
    if (FConnection) {
        // The list entry and the free notification are dropped together here and set together
        // below. If one were left behind, a later destruction would follow a stale pointer.
        FConnection->FDataSets.removeOne(this);
        RemoveFreeNotification(FConnection);
    }
    FConnection = Value;
    if (FConnection) {
        FConnection->FDataSets.append(this);
        FreeNotification(FConnection);
    }
}

void TFDRdbmsDataSet::Notification(TComponent *AComponent, TOperation Operation)
{
    TFDDataSet::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FConnection) {
        // the connection's destructor detached us first; this covers a destruction order in
        // which it could not
        FConnection = nullptr;
        // The state is reset piece by piece instead of through Close() and Unprepare(), and the
        // connection pointer is cleared before anything else, so nothing here can reach the
        // connection that is going away.
        FResult.reset();
        CloseCursor();
        SetState(dsInactive);
        FPrepared = false;
    }
}

// Whether a closed connection may be opened is decided by the connection's own ResourceOptions;
// the dataset's are not consulted on this path.
IFDPhysConnection *TFDRdbmsDataSet::Phys() const
{
    if (!FConnection)
        throw EFDException(Name().isEmpty() ? QStringLiteral("[FireDAC][Comp][Clnt] Connection is not defined")
                                            : QStringLiteral("[FireDAC][Comp][Clnt] Connection is not defined for [%1]").arg(Name()));
    return FConnection->Phys();
}

// Does nothing when already prepared, so Execute() and InternalOpen() can call it each time.
void TFDRdbmsDataSet::Prepare()
{
    if (FPrepared)
        return;
    // Called for its effect: a missing or closed connection fails here, before InternalPrepare()
    // changes anything.
    Phys();
    InternalPrepare();
    // Set last, so a failure in InternalPrepare() leaves the dataset unprepared and the next call
    // tries again.
    FPrepared = true;
}

// Returns at once when nothing is prepared. An open result implies a prepared dataset, because
// InternalOpen() prepares first, so closing inside this method is enough for an open one.
void TFDRdbmsDataSet::Unprepare()
{
    if (!FPrepared)
        return;
    Close();
    InternalUnprepare();
    FPrepared = false;
}

void TFDRdbmsDataSet::Disconnect(bool)
{
    Close();
    Unprepare();
}

// If the command throws, FRowsAffected keeps its former value and AfterExecute is not raised. Only
// the row count is taken; the rest of the result is dropped.
void TFDRdbmsDataSet::Execute()
{
    DoBeforeExecute();
    Prepare();
    FRowsAffected = RunCommand(false)->RowsAffected;
    DoAfterExecute();
}

void TFDRdbmsDataSet::DoBeforeExecute()
{
    if (BeforeExecute)
        BeforeExecute(this);
}

void TFDRdbmsDataSet::DoAfterExecute()
{
    if (AfterExecute)
        AfterExecute(this);
}

// Runs the command, turns its columns into field definitions and hands its rows to a new store.
// The base version, which opens on a cloned store, is not called.
void TFDRdbmsDataSet::InternalOpen()
{
    Prepare();
    FResult = RunCommand(true);
    FRowsAffected = FResult->RowsAffected;
    FFieldDefs.Clear();
    for (const TFDColumnInfo &c : FResult->Columns) {
        TFieldDef *d = FFieldDefs.AddFieldDef();
        // A result may name two columns alike (two calls of one function, "?column?"): the second
        // becomes NAME_1, as field names must be unique, or its values would read as the first's.
        // Under its new name it cannot be written back, so it is read-only.
        d->Name = c.Name;
        // IndexOf() finds the first definition of that name, so the name is unique exactly when
        // the answer is the one just added. Three columns named "count" become count, count_1 and
        // count_2: for the third, count_1 is found at index 1 instead of 2, so n goes on to 2.
        for (int n = 1; FFieldDefs.IndexOf(d->Name) != FFieldDefs.Count() - 1; ++n)
            d->Name = c.Name + u'_' + QString::number(n);
        d->DataType = c.DataType;
        d->Size = c.Size;
        d->Precision = c.Precision;
        d->ReadOnly = c.ReadOnly || d->Name != c.Name;
        d->Required = c.Required;
    }
    SetStore(std::make_shared<TRowStore>(FResult->Rows));
    FResult->Rows.reset();   // the store holds it
}

void TFDRdbmsDataSet::CreateFields()
{
    TDataSet::CreateFields();
    // When the driver left the required flags to be looked up later, this marks them as pending;
    // ResolveRequired() below fetches them.
    if (FResult && FResult->ResolveRequired)
        SetRequiredPending();
}

void TFDRdbmsDataSet::InternalClose()
{
    TFDDataSet::InternalClose();
    FResult.reset();
}

// ---- writing changes back ------------------------------------------------------------------

// A column named like a reserved word of either server ("Left", "Order", "User") is quoted as the
// server names it, or the command would not parse.
static bool isReservedWord(const QString &name)
{
    // Built on first use and kept. The words are in upper case, so the name is raised to upper
    // case before the lookup.
    static const QSet<QString> words = [] {
        QSet<QString> w;
        for (const char *k : {"ALL", "ANALYSE", "ANALYZE", "AND", "ANY", "ARRAY", "AS", "ASC", "ASYMMETRIC",
                              "AUTHORIZATION", "BETWEEN", "BINARY", "BOTH", "BY", "CASE", "CAST", "CHECK", "COLLATE",
                              "COLLATION", "COLUMN", "CONCURRENTLY", "CONNECT", "CONSTRAINT", "CREATE", "CROSS",
                              "CURRENT_CATALOG", "CURRENT_DATE", "CURRENT_ROLE", "CURRENT_SCHEMA", "CURRENT_TIME",
                              "CURRENT_TIMESTAMP", "CURRENT_USER", "DEFAULT", "DEFERRABLE", "DELETE", "DESC",
                              "DISTINCT", "DO", "DROP", "ELSE", "END", "EXCEPT", "EXISTS", "FALSE", "FETCH", "FOR",
                              "FOREIGN", "FREEZE", "FROM", "FULL", "GRANT", "GROUP", "HAVING", "ILIKE", "IN",
                              "INITIALLY", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "LATERAL",
                              "LEADING", "LEFT", "LEVEL", "LIKE", "LIMIT", "LOCALTIME", "LOCALTIMESTAMP", "MINUS",
                              "NATURAL", "NOT", "NOTNULL", "NULL", "OF", "OFFSET", "ON", "ONLY", "OR", "ORDER",
                              "OUTER", "OVERLAPS", "PLACING", "PRIMARY", "REFERENCES", "RETURNING", "RIGHT", "ROWNUM",
                              "SELECT", "SESSION_USER", "SET", "SIMILAR", "SOME", "START", "SYMMETRIC", "SYSDATE",
                              "SYSTEM_USER", "TABLE", "TABLESAMPLE", "THEN", "TO", "TRAILING", "TRUE", "UNION",
                              "UNIQUE", "UPDATE", "USER", "USING", "VALUES", "VARIADIC", "VERBOSE", "VIEW", "WHEN",
                              "WHERE", "WINDOW", "WITH"})
            w.insert(QString::fromLatin1(k));
        return w;
    }();
    return words.contains(name.toUpper());
}

// A plain name is left bare, so the server applies its own case rule to it. A quoted name is
// matched exactly as written, with inner quotes doubled: OrderNo stays OrderNo, Order becomes
// "Order", and a"b becomes "a""b".
static QString sqlName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return plain.match(name).hasMatch() && !isReservedWord(name) ? name : u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Looks in three places, and the first that yields fields wins: the KeyFields option, the fields
// flagged pfInKey, then the primary key in the server's catalogue.
QList<TField *> TFDRdbmsDataSet::UpdateKeyFields()
{
    if (!UpdateOptions.KeyFields.isEmpty())
        return GetFieldList(UpdateOptions.KeyFields);
    QList<TField *> keys;
    for (TField *f : FFields.List())
        if (f->ProviderFlags & pfInKey)
            keys << f;
    if (!keys.isEmpty())
        return keys;
    const QString table = UpdateOptions.UpdateTableName;
    // The catalogue is asked once per table name and the answer is kept, as this runs for each
    // updated or deleted row.
    if (FKeyTable != table) {
        TParams ps;
        QString sql;
        if (Connection()->DriverName().compare(u"Ora", Qt::CaseInsensitive) == 0) {
            // "scott.emp" gives owner SCOTT and table EMP, in upper case as Oracle stores unquoted
            // names. Without a dot, the NVL in the query falls back to the session's current
            // schema.
            ps.Add(QStringLiteral("O"))->SetAsString(table.contains(u'.') ? table.section(u'.', 0, 0).toUpper() : QString());
            ps.Add(QStringLiteral("T"))->SetAsString(table.section(u'.', -1).toUpper());
            sql = QStringLiteral("SELECT cc.COLUMN_NAME FROM ALL_CONSTRAINTS c JOIN ALL_CONS_COLUMNS cc "
                                 "ON cc.OWNER = c.OWNER AND cc.CONSTRAINT_NAME = c.CONSTRAINT_NAME "
                                 "WHERE c.CONSTRAINT_TYPE = 'P' AND c.TABLE_NAME = :T "
                                 "AND c.OWNER = NVL(:O, SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')) ORDER BY cc.POSITION");
        } else {
            ps.Add(QStringLiteral("T"))->SetAsString(table);
            sql = QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                                 "AND a.attnum = ANY(i.indkey) WHERE i.indisprimary AND i.indrelid = CAST(:T AS regclass) "
                                 "ORDER BY array_position(i.indkey::int2[], a.attnum)");
        }
        const std::unique_ptr<TFDPhysResult> res = Phys()->Execute(sql, &ps);
        FKeyNames.clear();
        for (int r = 0; res->Rows && r < res->Rows->RowCount(); ++r)
            FKeyNames << res->Rows->GetString(r, 0);
        // Recorded after the query succeeded, so a failed lookup is repeated the next time.
        FKeyTable = table;
    }
    for (const QString &n : FKeyNames)
        if (TField *f = FindField(n))
            keys << f;
    // The dataset must hold the whole key. With one column of a two-column key missing, the WHERE
    // clause could match several rows.
    if (keys.isEmpty() || keys.size() != FKeyNames.size())
        throw EFDException(QStringLiteral("Cannot write changes to %1: no key fields").arg(table));
    return keys;
}

// Writes one row's change as a single command. With key ID as field 1 and Name as field 2 edited,
// the text is UPDATE T SET Name = :NEW_2 WHERE ID = :OLD_1. The caller provides the transaction.
void TFDRdbmsDataSet::ApplyChange(int RowId, TFDUpdateRequest Request)
{
    const QString table = UpdateOptions.UpdateTableName;
    if (table.isEmpty())
        throw EFDException(QStringLiteral("Cannot write changes: UpdateOptions.UpdateTableName is empty"));
    // The current and the original version of the row may lie in different sources, so each has
    // its own row index. A missing version reads as null values.
    int nr = -1, orow = -1;
    const TRowSource *cur = FStore->Locate(RowId, nr);
    const TRowSource *old = FStore->LocateOld(RowId, orow);
    const auto value = [](const TRowSource *s, int r, const TField *f) {
        return !s || s->IsNull(r, f->FieldNo() - 1) ? QVariant() : s->GetVariant(r, f->FieldNo() - 1);
    };
    TParams ps;
    // Parameters are named by field number, which keeps unusual column names out of the parameter
    // syntax and lets a key column appear as both NEW_n and OLD_n.
    const auto param = [&ps](const QString &name, const TField *f, const QVariant &v) {
        TParam *p = ps.Add(name);
        p->DataType = f->DataType();
        p->SetValue(v);
        return u':' + name;
    };
    QStringList cols, vals;
    for (TField *f : FFields.List()) {
        if (f->Calculated() || f->FieldNo() <= 0 || f->ReadOnly || !(f->ProviderFlags & pfInUpdate))
            continue;
        const QVariant v = value(cur, nr, f);
        // An insert leaves null columns out, so the server's defaults can apply. An update takes
        // the columns whose value differs from the original, and a delete takes none.
        if (Request == arInsert ? v.isNull() : (Request == arDelete || v == value(old, orow, f)))
            continue;
        cols << sqlName(f->FieldName());
        vals << param(QStringLiteral("NEW_%1").arg(f->FieldNo()), f, v);
    }
    QString sql;
    if (Request == arInsert) {
        sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
    } else {
        if (Request == arUpdate && cols.isEmpty())
            return;   // nothing of the table changed
        QStringList where;
        for (TField *k : UpdateKeyFields()) {
            // The original key value finds the row, as the key itself may have been edited. A null
            // needs IS NULL, because "= NULL" matches no row in SQL.
            const QVariant v = value(old, orow, k);
            where << (v.isNull() ? sqlName(k->FieldName()) + QStringLiteral(" IS NULL")
                                 : sqlName(k->FieldName()) + QStringLiteral(" = ") + param(QStringLiteral("OLD_%1").arg(k->FieldNo()), k, v));
        }
        QStringList sets;
        for (int i = 0; i < cols.size(); ++i)
            sets << cols[i] + QStringLiteral(" = ") + vals[i];
        sql = Request == arUpdate ? QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")))
                                  : QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND ")));
    }
    const std::unique_ptr<TFDPhysResult> res = Phys()->Execute(sql, &ps);
    // Zero rows means the record is no longer there under its old key; more than one means the key
    // is not unique. Throwing lets the caller roll the command back.
    if (Request != arInsert && res->RowsAffected != 1)
        throw EFDException(QStringLiteral("%1 command %2 [%3] instead of [1] record")
                               .arg(Request == arUpdate ? QStringLiteral("Update") : QStringLiteral("Delete"),
                                    Request == arUpdate ? QStringLiteral("updated") : QStringLiteral("deleted"))
                               .arg(res->RowsAffected));
}

void TFDRdbmsDataSet::ApplyBegin()
{
    // If a transaction is already open, the changes join it and its owner decides the outcome;
    // ApplyEnd() then does nothing.
    FOwnApplyTransaction = !Connection()->InTransaction();
    if (FOwnApplyTransaction)
        Connection()->StartTransaction();
}

void TFDRdbmsDataSet::ApplyEnd(bool Commit)
{
    if (!FOwnApplyTransaction)
        return;
    // Cleared before the call that may throw, so a failed commit does not leave the flag set for
    // the next run.
    FOwnApplyTransaction = false;
    if (Commit)
        Connection()->Commit();
    else
        Connection()->Rollback();
}

// Step 0 opens, step 1 keeps and any other step undoes. ApplyBegin() has made sure a transaction
// is open, so these calls are nested ones and act as a savepoint around one row.
void TFDRdbmsDataSet::RowSavepoint(int Step)
{
    switch (Step) {
    case 0: Connection()->StartTransaction(); break;
    case 1: Connection()->Commit(); break;
    default: Connection()->Rollback(); break;
    }
}

void TFDRdbmsDataSet::ApplyNow(int RowId, TFDUpdateRequest Request)
{
    ApplyBegin();
    try {
        ApplyChange(RowId, Request);
    } catch (...) {
        ApplyEnd(false);
        throw;
    }
    ApplyEnd(true);
    // Comes last because ApplyChange() reads the original values from the store's log. If the
    // server refuses the row or the commit, the change is still in the log for the caller to
    // cancel.
    FStore->CommitRow(RowId);
}

void TFDRdbmsDataSet::InternalPost()
{
    // Read before the base post, so the choice of command does not depend on what that does to the
    // state.
    const bool inserting = State() == dsInsert;
    TFDDataSet::InternalPost();
    if (CachedUpdates())
        return;
    const int id = CurrentRowId();
    try {
        ApplyNow(id, inserting ? arInsert : arUpdate);
    } catch (...) {
        // The row stays in edit as it was typed; the store forgets it.
        FStore->CancelRow(id);
        // The base post gave the new row a place in the order; with the row cancelled that place
        // would point at nothing.
        if (inserting)
            FOrder.RemoveAt(FPos);
        // Fields read from the edit buffer again, so the user sees the typed values and can
        // correct them.
        FActiveSrc = &EditBuffer();
        FActiveRow = 0;
        throw;
    }
}

void TFDRdbmsDataSet::InternalDelete()
{
    // Both are taken before the base delete moves the cursor, and are needed to put the row back
    // where it was if the server refuses.
    const int id = CurrentRowId(), pos = FPos;
    TFDDataSet::InternalDelete();
    if (CachedUpdates())
        return;
    try {
        ApplyNow(id, arDelete);
    } catch (...) {
        FStore->CancelRow(id);
        FOrder.InsertAt(pos, id);
        throw;
    }
}

void TFDRdbmsDataSet::ResolveRequired()
{
    // Tests the connection instead of calling the dataset's Phys(), so a question about required
    // fields does not open a closed session.
    if (!FResult || !FResult->ResolveRequired || !FConnection || !FConnection->Connected())
        return;
    // Taken out of the result before it runs, so the lookup is made for this result once and a
    // nested call does not start it again.
    auto resolve = std::move(FResult->ResolveRequired);
    resolve(*FConnection->Phys(), FResult->Columns);
    QList<bool> required;
    for (const TFDColumnInfo &c : FResult->Columns)
        required << c.Required;
    ApplyRequired(required);
}

// ---- query ---------------------------------------------------------------------------------

void TFDQuery::SetSQL(const QString &Text)
{
    Close();
    Unprepare();
    FSQL = Text;
    if (!ParamCheck)
        return;
    // Values are carried over by name: going from ":A, :B" to ":B, :C" keeps the value of B, drops
    // A and adds C without one. With ParamCheck off, Params is left as the caller filled it.
    TParams old;
    old.Assign(FParams);
    FParams.Clear();
    for (const QString &name : FDParseParams(Text).Names)
        FParams.Add(name);
    FParams.AssignValues(old);
}

// The flag is ignored: opening and ExecSQL() send the same text, and Execute() simply does not use
// returned rows.
std::unique_ptr<TFDPhysResult> TFDQuery::RunCommand(bool)
{
    // A dataset's query is one statement: its text is often composed from what a user typed (a
    // filter), so no text may carry a second statement to the server.
    return Phys()->ExecuteStatement(FSQL, ParamCheck ? &FParams : nullptr);
}

// ---- stored procedure ----------------------------------------------------------------------

TFDStoredProc::TFDStoredProc(TComponent *AOwner) : TFDRdbmsDataSet(AOwner) {}
// Defined here because the header only declares TFDProcInfo, and a unique_ptr needs the full type
// to delete it.
TFDStoredProc::~TFDStoredProc() = default;

void TFDStoredProc::SetStoredProcName(const QString &Value)
{
    if (Value == FStoredProcName)
        return;
    // Also closes an open result. FPreparedName is left alone, so switching to another name and
    // back without preparing in between keeps the parameter values.
    Unprepare();
    FStoredProcName = Value;
}

void TFDStoredProc::InternalPrepare()
{
    if (FStoredProcName.trimmed().isEmpty())
        throw EFDException(QStringLiteral("[FireDAC][Comp][DS] Stored procedure name is not set"));
    // The catalogue is read before FParams is touched, so an unknown procedure leaves the caller's
    // parameters in place.
    auto proc = std::make_unique<TFDProcInfo>(Phys()->DescribeProc(FStoredProcName));
    TParams old;
    if (FPreparedName == FStoredProcName)
        old.Assign(FParams);
    FParams.Clear();
    for (int i = 0; i < proc->Params.size(); ++i) {
        const TFDProcParamInfo &pi = proc->Params[i];
        TParam *p = FParams.Add(pi.Name, pi.ParamType);
        // A value is kept only when position and name both agree and it is not null. Its data type
        // stays as the caller set it, while direction and server type come from the catalogue.
        if (i < old.Count() && old[i]->Name.compare(pi.Name, Qt::CaseInsensitive) == 0 && !old[i]->IsNull()) {
            *p = *old[i];
            p->ParamType = pi.ParamType;
        } else {
            p->DataType = pi.DataType;
        }
        p->ServerType = pi.ServerType;
    }
    FProc = std::move(proc);
    FPreparedName = FStoredProcName;
}

// FParams and FPreparedName survive, which is how the next InternalPrepare() can restore the
// values.
void TFDStoredProc::InternalUnprepare() { FProc.reset(); }

std::unique_ptr<TFDPhysResult> TFDStoredProc::RunCommand(bool Open)
{
    // FProc is set by InternalPrepare(), so Prepare() must have run; Execute() and InternalOpen()
    // both see to that.
    return Phys()->ExecProc(*FProc, FParams, Open);
}
