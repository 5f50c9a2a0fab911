#include "FDComp.h"
#include "FDPhys.h"

// ---- parameters of the connection ----------------------------------------------------------

static qsizetype indexOfName(const QStringList &lines, const QString &name)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        if (eq >= 0 && QStringView(lines[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TFDConnParams::Values(const QString &Name) const
{
    const qsizetype i = indexOfName(FLines, Name);
    return i < 0 ? QString() : FLines[i].mid(FLines[i].indexOf(u'=') + 1);
}

void TFDConnParams::SetValues(const QString &Name, const QString &Value)
{
    const qsizetype i = indexOfName(FLines, Name);
    if (Value.isEmpty()) {
        if (i >= 0)
            FLines.removeAt(i);
    } else if (i >= 0) {
        FLines[i] = Name + u'=' + Value;
    } else {
        FLines << Name + u'=' + Value;
    }
}

QString TFDConnParams::Text() const
{
    QString t;
    for (const QString &l : FLines)
        t += l + u'\n';
    return t;
}

void TFDConnParams::SetText(const QString &Text)
{
    FLines = Text.split(u'\n', Qt::SkipEmptyParts);
    for (QString &l : FLines)
        if (l.endsWith(u'\r'))
            l.chop(1);
}

QHash<QString, QString> TFDConnParams::ToHash() const
{
    QHash<QString, QString> h;
    for (const QString &l : FLines) {
        const qsizetype eq = l.indexOf(u'=');
        if (eq < 0)
            continue;
        QString name = l.left(eq).trimmed();
        if (name.compare(u"DataBase", Qt::CaseInsensitive) == 0)
            name = QStringLiteral("Database");
        h[name] = l.mid(eq + 1);
    }
    return h;
}

// ---- connection ----------------------------------------------------------------------------

TFDConnection::TFDConnection(TComponent *AOwner) : TComponent(AOwner) {}

TFDConnection::~TFDConnection()
{
    Destroying();
    while (!FDataSets.isEmpty())
        FDataSets.first()->SetConnection(nullptr);
    if (FPhys)
        FPhys->Close();
}

bool TFDConnection::Connected() const { return FPhys && FPhys->Connected(); }

void TFDConnection::SetConnected(bool Value)
{
    if (Value == Connected())
        return;
    if (Value) {
        if (BeforeConnect)
            BeforeConnect(this);
        auto phys = FDCreatePhysConnection(DriverName());
        phys->Open(FParams.ToHash());
        FPhys = std::move(phys);
        if (AfterConnect)
            AfterConnect(this);
    } else {
        if (BeforeDisconnect)
            BeforeDisconnect(this);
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

IFDPhysConnection *TFDConnection::Phys()
{
    if (!Connected()) {
        if (!ResourceOptions.AutoConnect)
            throw EFDException(QStringLiteral("[FireDAC][Comp][Clnt] Connection [%1] is not active").arg(Name()));
        if (FPhys)   // the server ended the session: start a new one
            SetConnected(false);
        SetConnected(true);
    }
    return FPhys.get();
}

int TFDConnection::ExecSQL(const QString &SQL) { return int(Phys()->Execute(SQL, nullptr)->RowsAffected); }

int TFDConnection::ExecSQL(const QString &SQL, const TParams &Params)
{
    return int(Phys()->Execute(SQL, &Params)->RowsAffected);
}

void TFDConnection::StartTransaction() { Phys()->StartTransaction(); }
void TFDConnection::Commit() { Phys()->Commit(); }
void TFDConnection::Rollback()
{
    if (Connected())
        FPhys->Rollback();
}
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
        FDataSets.removeOne(static_cast<TFDRdbmsDataSet *>(AComponent));
}

// ---- datasets on a connection --------------------------------------------------------------

TFDRdbmsDataSet::TFDRdbmsDataSet(TComponent *AOwner) : TDataSet(AOwner) {}

TFDRdbmsDataSet::~TFDRdbmsDataSet()
{
    Destroying();
    Close();
    SetConnection(nullptr);
}

void TFDRdbmsDataSet::SetConnection(TFDConnection *Value)
{
    if (Value == FConnection)
        return;
    Close();
    Unprepare();
    if (FConnection) {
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
    TDataSet::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FConnection) {
        // the connection's destructor detached us first; this covers a destruction order in
        // which it could not
        FConnection = nullptr;
        FResult.reset();
        CloseCursor();
        SetState(dsInactive);
        FPrepared = false;
    }
}

IFDPhysConnection *TFDRdbmsDataSet::Phys() const
{
    if (!FConnection)
        throw EFDException(Name().isEmpty() ? QStringLiteral("[FireDAC][Comp][Clnt] Connection is not defined")
                                            : QStringLiteral("[FireDAC][Comp][Clnt] Connection is not defined for [%1]").arg(Name()));
    return FConnection->Phys();
}

void TFDRdbmsDataSet::Prepare()
{
    if (FPrepared)
        return;
    Phys();
    InternalPrepare();
    FPrepared = true;
}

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

void TFDRdbmsDataSet::InternalOpen()
{
    Prepare();
    FResult = RunCommand(true);
    FRowsAffected = FResult->RowsAffected;
    FFieldDefs.Clear();
    for (const TFDColumnInfo &c : FResult->Columns) {
        TFieldDef *d = FFieldDefs.AddFieldDef();
        d->Name = c.Name;
        d->DataType = c.DataType;
        d->Size = c.Size;
        d->Precision = c.Precision;
        d->ReadOnly = c.ReadOnly;
        d->Required = c.Required;
    }
    SetStore(std::make_shared<TRowStore>(FResult->Rows));
    FResult->Rows.reset();   // the store holds it
}

void TFDRdbmsDataSet::CreateFields()
{
    TDataSet::CreateFields();
    if (FResult && FResult->ResolveRequired)
        SetRequiredPending();
}

void TFDRdbmsDataSet::InternalClose() { FResult.reset(); }

void TFDRdbmsDataSet::ResolveRequired()
{
    if (!FResult || !FResult->ResolveRequired || !FConnection || !FConnection->Connected())
        return;
    auto resolve = std::move(FResult->ResolveRequired);
    resolve(FResult->Columns);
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
    TParams old;
    old.Assign(FParams);
    FParams.Clear();
    for (const QString &name : FDParseParams(Text).Names)
        FParams.Add(name);
    FParams.AssignValues(old);
}

std::unique_ptr<TFDPhysResult> TFDQuery::RunCommand(bool)
{
    return Phys()->Execute(FSQL, ParamCheck ? &FParams : nullptr);
}

// ---- stored procedure ----------------------------------------------------------------------

TFDStoredProc::TFDStoredProc(TComponent *AOwner) : TFDRdbmsDataSet(AOwner) {}
TFDStoredProc::~TFDStoredProc() = default;

void TFDStoredProc::SetStoredProcName(const QString &Value)
{
    if (Value == FStoredProcName)
        return;
    Unprepare();
    FStoredProcName = Value;
}

void TFDStoredProc::InternalPrepare()
{
    if (FStoredProcName.trimmed().isEmpty())
        throw EFDException(QStringLiteral("[FireDAC][Comp][DS] Stored procedure name is not set"));
    auto proc = std::make_unique<TFDProcInfo>(Phys()->DescribeProc(FStoredProcName));
    TParams old;
    if (FPreparedName == FStoredProcName)
        old.Assign(FParams);
    FParams.Clear();
    for (int i = 0; i < proc->Params.size(); ++i) {
        const TFDProcParamInfo &pi = proc->Params[i];
        TParam *p = FParams.Add(pi.Name, pi.ParamType);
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

void TFDStoredProc::InternalUnprepare() { FProc.reset(); }

std::unique_ptr<TFDPhysResult> TFDStoredProc::RunCommand(bool Open)
{
    return Phys()->ExecProc(*FProc, FParams, Open);
}
