/*
 * Answers database calls from a list of rules instead of a server, and logs what was asked.
 * Install registers a factory for a driver id, and the connections it makes hold a raw pointer
 * back to the script. A command or routine call is first logged, then matched, and then either
 * raises the rule's error or gets a result built from its rows. The first matching rule wins, so
 * specific rules must be added before broad ones. One mutex guards the rule list, the log and the
 * connect parameters.
 */
#include "platform/db/FDPhysScript.h"
#include "platform/db/DBConvert.h"

TFDScriptRule &TFDScriptRule::Returns(const QStringList &columns, const QList<QList<QVariant>> &rows,
                                      const QList<TFieldType> &types)
{
    Columns = columns;
    Rows = rows;
    Types = types;
    // Only columns past the given types are guessed, and the first value that is not null decides.
    // With one given type and the rows (1, null) and (2, 5), the second column skips the null and
    // becomes ftInteger. A column without values stays ftWideString. Types ends up at least as
    // long as Columns, which resultOf needs to index it.
    for (qsizetype c = Types.size(); c < columns.size(); ++c) {
        TFieldType t = ftWideString;
        for (const auto &row : rows)
            if (c < row.size() && !row[c].isNull()) {
                switch (row[c].typeId()) {
                case QMetaType::Int: t = ftInteger; break;
                case QMetaType::LongLong: t = ftLargeint; break;
                case QMetaType::Double: t = ftFloat; break;
                case QMetaType::Bool: t = ftBoolean; break;
                case QMetaType::QDate: t = ftDate; break;
                case QMetaType::QDateTime: t = ftDateTime; break;
                case QMetaType::QByteArray: t = ftBlob; break;
                default: t = ftWideString;
                }
                break;
            }
        Types << t;
    }
    return *this;
}

TFDScriptRule &TFDScriptRule::Fails(const QString &text, int code)
{
    ErrorText = text;
    ErrorCode = code;
    return *this;
}

TFDScriptRule &TFDScriptRule::SetsParam(int index, const QVariant &value)
{
    ParamValues[index] = value;
    return *this;
}

TFDScriptRule &TFDScriptRule::Describes(const QList<TFDProcParamInfo> &params, bool isFunction)
{
    ProcParams = params;
    IsFunction = isFunction;
    return *this;
}

TFDScript::~TFDScript() { Uninstall(); }

TFDScriptRule &TFDScript::On(const QString &text)
{
    QMutexLocker l(&FLock);
    // Each rule is its own heap object, so the reference returned for chaining stays valid when
    // later rules make the vector grow.
    FRules.push_back(std::make_unique<TFDScriptRule>());
    FRules.back()->Text = text.trimmed();
    return *FRules.back();
}

TFDScriptRule &TFDScript::OnPattern(const QString &regex)
{
    QMutexLocker l(&FLock);
    FRules.push_back(std::make_unique<TFDScriptRule>());
    FRules.back()->Pattern = QRegularExpression(regex, QRegularExpression::CaseInsensitiveOption |
                                                           QRegularExpression::DotMatchesEverythingOption);
    return *FRules.back();
}

QStringList TFDScript::Log() const
{
    QMutexLocker l(&FLock);
    return FLog;
}

void TFDScript::ClearLog()
{
    QMutexLocker l(&FLock);
    FLog.clear();
}

QHash<QString, QString> TFDScript::LastConnectParams() const
{
    QMutexLocker l(&FLock);
    return FConnectParams;
}

const TFDScriptRule *TFDScript::Match(const QString &text) const
{
    QMutexLocker l(&FLock);
    const QString t = text.trimmed();
    for (const auto &r : FRules) {
        // A rule made by On has an empty pattern and falls through to the exact, case-sensitive
        // comparison. Both sides are trimmed, so outer blanks don't matter.
        if (r->Pattern.isValid() && !r->Pattern.pattern().isEmpty() ? r->Pattern.match(t).hasMatch() : r->Text == t)
            return r.get();
    }
    return nullptr;
}

void TFDScript::Record(const QString &line, const QHash<QString, QString> *connectParams)
{
    QMutexLocker l(&FLock);
    FLog << line;
    if (connectParams)
        FConnectParams = *connectParams;
}

void TFDScript::Raise(const TFDScriptRule &rule) const
{
    QString msg;
    // Oracle codes are padded to five digits, so 942 gives ORA-00942. The other two forms leave
    // the code out of the message.
    if (FDriverID.compare(u"Ora", Qt::CaseInsensitive) == 0)
        msg = QStringLiteral("[FireDAC][Phys][Ora] ORA-%1: %2").arg(rule.ErrorCode, 5, 10, QChar(u'0')).arg(rule.ErrorText);
    else if (FDriverID.compare(u"PG", Qt::CaseInsensitive) == 0)
        msg = QStringLiteral("[FireDAC][Phys][PG][libpq] ERROR:  ") + rule.ErrorText;
    else
        msg = QStringLiteral("[FireDAC][Phys][Script] ") + rule.ErrorText;
    throw EFDDBEngineException(msg, rule.ErrorCode, {}, {}, rule.ErrorText);
}

namespace {

// stored the way TVariantRows keeps each type
QVariant normalised(const QVariant &v, TFieldType t)
{
    // Without this a null would turn into 0 in the numeric and date cases.
    if (v.isNull())
        return {};
    switch (t) {
    case ftSmallint: case ftInteger: case ftLargeint: return qint64(v.toLongLong());
    case ftDate: return v.typeId() == QMetaType::QDate ? dbconv::FromQDate(v.toDate()) : v.toDouble();
    case ftDateTime: case ftTimeStamp:
        return v.typeId() == QMetaType::QDateTime ? dbconv::FromQDateTime(v.toDateTime()) : v.toDouble();
    default: return v;
    }
}

std::unique_ptr<TFDPhysResult> resultOf(const TFDScriptRule *rule)
{
    auto res = std::make_unique<TFDPhysResult>();
    // With no rule the command still succeeds, with a result that has no columns and no rows.
    auto rows = std::make_shared<TVariantRows>(rule ? rule->Types : QList<TFieldType>());
    res->Rows = rows;
    if (!rule)
        return res;
    for (qsizetype c = 0; c < rule->Columns.size(); ++c) {
        TFDColumnInfo ci;
        ci.Name = rule->Columns[c];
        ci.DataType = rule->Types[c];
        res->Columns << ci;
    }
    for (const auto &row : rule->Rows) {
        QList<QVariant> values;
        // Cells beyond the named columns are dropped here, and AppendRow fills a short row up with
        // nulls.
        for (qsizetype c = 0; c < row.size() && c < rule->Columns.size(); ++c)
            values << normalised(row[c], rule->Types[c]);
        rows->AppendRow(values);
    }
    // Zero counts as not set, so the number of rows stands in: three rows report 3, but with
    // Affects(10) they report 10.
    res->RowsAffected = rule->RowsAffected ? rule->RowsAffected : rule->Rows.size();
    return res;
}

QString valueText(const TParam *p)
{
    if (p->IsNull())
        return QStringLiteral("NULL");
    switch (p->DataType) {
    case ftWideString: case ftString: case ftMemo: case ftWideMemo: case ftFixedChar: case ftFixedWideChar:
        return u'\'' + p->AsString() + u'\'';
    case ftDate: return u'\'' + QString::fromLatin1(dbconv::IsoDate(p->AsDateTime())) + u'\'';
    case ftDateTime: case ftTimeStamp: return u'\'' + QString::fromLatin1(dbconv::IsoDateTime(p->AsDateTime())) + u'\'';
    default: return p->AsString();
    }
}

class ScriptConnection : public IFDPhysConnection {
public:
    explicit ScriptConnection(TFDScript *script) : FScript(script) {}

    void Open(const QHash<QString, QString> &P) override
    {
        if (!FScript)
            throw EFDException(QStringLiteral("[FireDAC][Phys][Script] No script is installed"));
        // Recorded before the rule is looked up, so a connect that is made to fail still leaves
        // its line and parameters.
        FScript->Record(QStringLiteral("CONNECT"), &P);
        if (const TFDScriptRule *r = FScript->Match(QStringLiteral("CONNECT")); r && !r->ErrorText.isEmpty())
            FScript->Raise(*r);
        FOpen = true;
    }
    void Close() override { FOpen = false; }
    bool Connected() const override { return FOpen; }

    std::unique_ptr<TFDPhysResult> Execute(const QString &SQL, const TParams *Params) override
    {
        check();
        QString line = SQL;
        const TFDParsedSQL parsed = FDParseParams(SQL);
        // The values go only into the log line, while the rule is matched against the bare SQL.
        // With parameter ID set to 5 the line ends in {ID=5}. A name missing from the list is
        // shown as NULL.
        if (Params && !parsed.Names.isEmpty()) {
            QStringList vals;
            for (const QString &n : parsed.Names) {
                const TParam *p = Params->FindParam(n);
                vals << n + u'=' + (p ? valueText(p) : QStringLiteral("NULL"));
            }
            line += QStringLiteral(" {") + vals.join(QStringLiteral(", ")) + u'}';
        }
        FScript->Record(line);
        const TFDScriptRule *r = FScript->Match(SQL);
        if (r && !r->ErrorText.isEmpty())
            FScript->Raise(*r);
        return resultOf(r);
    }

    void StartTransaction() override { check(); FScript->Record(QStringLiteral("START TRANSACTION")); ++FDepth; }
    // The depth stops at 0, so a commit without a start is logged but can't make the count
    // negative.
    void Commit() override { check(); FScript->Record(QStringLiteral("COMMIT")); FDepth = std::max(0, FDepth - 1); }
    void Rollback() override { check(); FScript->Record(QStringLiteral("ROLLBACK")); FDepth = std::max(0, FDepth - 1); }
    bool InTransaction() const override { return FDepth > 0; }

    TFDProcInfo DescribeProc(const QString &Name) override
    {
        check();
        const TFDScriptRule *r = FScript->Match(Name);
        // Execute and ExecProc take a missing rule as an empty success, but a routine can't be
        // described without one. The rule's error is not raised here, only on execution.
        if (!r)
            throw EFDException(QStringLiteral("[FireDAC][Phys][Script] Stored procedure [%1] not found").arg(Name));
        TFDProcInfo info;
        info.Name = Name.trimmed();
        info.IsFunction = r->IsFunction;
        info.Params = r->ProcParams;
        return info;
    }

    std::unique_ptr<TFDPhysResult> ExecProc(const TFDProcInfo &Proc, TParams &Params, bool) override
    {
        check();
        QStringList vals;
        // Output and result parameters are left out of the log. An input/output one shows its
        // value from before the call, since the rule's values are set further down.
        for (int i = 0; i < Params.Count(); ++i)
            if (Params[i]->ParamType != ptResult && Params[i]->ParamType != ptOutput)
                vals << valueText(Params[i]);
        FScript->Record(QStringLiteral("CALL %1(%2)").arg(Proc.Name, vals.join(QStringLiteral(", "))));
        const TFDScriptRule *r = FScript->Match(Proc.Name);
        if (r && !r->ErrorText.isEmpty())
            FScript->Raise(*r);
        // A position at or past the parameter count is skipped. SetValue changes the value alone,
        // so the parameter keeps its data type.
        if (r)
            for (auto it = r->ParamValues.begin(); it != r->ParamValues.end(); ++it)
                if (it.key() < Params.Count())
                    Params[it.key()]->SetValue(it.value());
        return resultOf(r);
    }

private:
    void check() const
    {
        if (!FOpen)
            throw EFDException(QStringLiteral("[FireDAC][Phys][Script] Connection is not open"));
    }
    TFDScript *FScript;
    bool FOpen = false;
    int FDepth = 0;
};

}  // namespace

void TFDScript::Install(const QString &DriverID)
{
    // A script serves one driver id at a time, so an earlier registration goes first. The factory
    // captures this, so the script must outlive the connections made from it.
    Uninstall();
    FDriverID = DriverID;
    FDRegisterDriver(DriverID, [this] { return std::make_unique<ScriptConnection>(this); });
}

void TFDScript::Uninstall()
{
    // An empty id marks a script that is not installed, so the destructor and Install can call
    // this without a check.
    if (FDriverID.isEmpty())
        return;
    FDUnregisterDriver(FDriverID);
    FDriverID.clear();
}

std::unique_ptr<IFDPhysConnection> FDCreateScriptConnection()
{
    return std::make_unique<ScriptConnection>(nullptr);   // no script installed: Open says so
}
