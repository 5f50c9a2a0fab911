#include "core/VelmDBCtrl32Global.h"

#include "controls/VelmActives.h"
#include "controls/VelmDBActives.h"
#include "controls/VelmTabCtrl32.h"
#include "core/TexteCtrl32.h"
#include "core/VelmCtrl32Tools.h"
#include "core/uCustomStrings.h"
#include "core/VelmDBSQLTable.h"
#include "core/VelmGlobals.h"
#include "core/VelmSQLConnection.h"
#include "core/VelmSQLRules.h"
#include "core/VelmCustomizers.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBLookup.h"
#include "dataviews/VelmDBNavigatorToolBar.h"
#include "dataviews/VelmListDlg.h"
#include "forms/VelmAccelPanel.h"
#include "forms/VelmMemoEdit.h"
#include "core/VelmEntries.h"
#include "forms/VelmMultiLangDlg.h"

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

void TVelmDBSQLProperty::Changed()
{
    TStringList::Changed();
    TextChanged();
}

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
    QString R = TVelmDBMarkedSQLProperty::GetSQLWithOwner();
    const bool Use = FFilteringEnabled && !FSimpleFilter.isEmpty();
    R = ReplaceAll(R, QStringLiteral("<where_filter>"), Use ? QStringLiteral(" WHERE ") + FSimpleFilter : QString());
    R = ReplaceAll(R, QStringLiteral("<and_filter>"), Use ? QStringLiteral(" AND ") + FSimpleFilter : QString());
    return ReplaceAll(R, QStringLiteral("<pk_code>"), FFilteringEnabled ? FSimpleFilter : QString());
}

TVelmGlobalCustomizersManager *GlobalCustomizersManager() { return CustomizersManager; }

// ---- lookup texts --------------------------------------------------------------------------

bool LookupTextCacheExists() { return LookupTexts != nullptr; }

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
    auto &Texts = Records[Id];

    QString E = List;
    E.replace(u';', Separator == u"#" ? QStringLiteral(" || Chr(13) || ") : QStringLiteral(" ||';'|| "));
    QString Result;
    TVelmDBStoredProc Proc(nullptr);
    try {
        Proc.SetConnection(MainConnection);
        Proc.SetProcName(QStringLiteral("PKG_DECODE.DODECODE"));
        Proc.Params()->Items(1)->SetAsString(Table);
        Proc.Params()->Items(2)->SetAsString(Key);
        Proc.Params()->Items(3)->SetAsString(E);
        Proc.Params()->Items(4)->SetAsBCD(Id);
        Proc.ExecProc();
        Result = Proc.Params()->Items(0)->AsString();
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

void NotifyModif(const QString &TableName, int64_t Id)
{
    if (!PendingModifRows || PendingModifRows->RecordCount() == 0)
        return;
    if (Id < std::numeric_limits<int32_t>::min() || Id > std::numeric_limits<int32_t>::max())
        throw ERangeError(QStringLiteral("Range check error"));
    const QString IdText = IntToStr11(int32_t(Id));
    QString T = UpperCase(TableName);
    if (const qsizetype P = T.indexOf(QLatin1String("TMP_")); P >= 0)
        T.remove(0, P + 4);

    static const QChar CR = u'\r';
    TDataSet *Rows = PendingModifRows;
    auto Field = [Rows](int I) { return Rows->Fields()->Fields(I); };
    QString Block = QStringLiteral("BEGIN") + CR;
    for (Rows->First(); !Rows->Eof(); Rows->Next()) {
        if (Field(1)->AsString() != T)
            continue;
        Block += QStringLiteral("Insert into Pass_MODIF (datamodif,persmodif,codmaster,tablename,fieldname,oldvalue,"
                                "newvalue,explic)") + CR +
                 QStringLiteral("Values (") + CurrentTimestampSql() + QStringLiteral(", ") + SqlLiteral(Field(0)) +
                 u',' + IdText + u',' + SqlLiteral(T, false) + u',' + SqlLiteral(Field(2)) + u',' +
                 SqlLiteral(Field(3)) + u',' + SqlLiteral(Field(4)) + u',' +
                 SqlLiteral(u'[' + CurrentUserName + u']' + Field(5)->AsString(), false) + QStringLiteral(");") + CR;
    }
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
    if (!CustomizersManager)
        CustomizersManager = new TVelmGlobalCustomizersManager;
    LookupTexts.reset();
}

void FinalizeVelmDBCtrl32Global()
{
    delete CustomizersManager;
    CustomizersManager = nullptr;
    ClearLookupTextCache();
}

// ---- the form-input recorder -------------------------------------------------------------------

QString RecorderUserPrefix;

void DefineTemplateTable(TFDMemTable *Table, bool Wide)
{
    TFieldDefs *D = Table->FieldDefs();
    D->Clear();
    D->Add(QStringLiteral("Order"), ftInteger);
    D->Add(QStringLiteral("Name"), ftString, 100);
    D->Add(QStringLiteral("Type"), ftInteger);
    D->Add(QStringLiteral("Label"), Wide ? ftWideString : ftString, 50);
    D->Add(QStringLiteral("Value"), Wide ? ftWideString : ftString, 100);
    D->Add(QStringLiteral("IsDefault"), ftInteger);
    D->Add(QStringLiteral("IsModify"), ftInteger);
    Table->CreateDataSet();
    Table->AddIndex(QStringLiteral("Order"), QStringLiteral("Order"));
    Table->SetIndexName(QStringLiteral("Order"));
}

void LoadTemplateTable(TFDMemTable *Table, const QString &FileName)
{
    Table->LoadFromFile(FileName);
    // The steps are read by seat and the editor's grid and index by name: a table of other fields
    // is refused before either reads past them.
    static const struct {
        const char *Name;
        bool Text;
    } Fields[] = {{"Order", false}, {"Name", true},       {"Type", false},    {"Label", true},
                  {"Value", true},  {"IsDefault", false}, {"IsModify", false}};
    QString Fault;
    const int Count = Table->Fields()->Count();
    if (Count != int(std::size(Fields)))
        Fault = QStringLiteral("it has %1 fields instead of %2").arg(Count).arg(std::size(Fields));
    for (int I = 0; I < Count && Fault.isEmpty(); ++I) {
        const TField *F = Table->Fields()->Fields(I);
        const TFieldType T = F->DataType();
        if (F->FieldName().compare(QLatin1String(Fields[I].Name), Qt::CaseInsensitive) != 0)
            Fault = QStringLiteral("its field %1 is \"%2\" instead of \"%3\"").arg(I + 1).arg(F->FieldName(), QLatin1String(Fields[I].Name));
        else if (Fields[I].Text ? T != ftString && T != ftWideString : T != ftInteger)
            Fault = QStringLiteral("its field \"%1\" does not hold %2")
                        .arg(F->FieldName(), Fields[I].Text ? QStringLiteral("text") : QStringLiteral("integers"));
    }
    if (!Fault.isEmpty()) {
        Table->Close();
        throw EDatabaseError(QStringLiteral("File '%1' is not a recorder template: %2").arg(FileName, Fault));
    }
    Table->AddIndex(QStringLiteral("Order"), QStringLiteral("Order"));
    Table->SetIndexName(QStringLiteral("Order"));
}

namespace {

template <class T>
bool RecordsAs(const TComponent *C)
{
    return dynamic_cast<const T *>(C);
}

// The kind each control class records as, asked in this order; the first that matches wins.
const struct {
    bool (*Is)(const TComponent *);
    recType Kind;
} RecordedKinds[] = {
    {RecordsAs<TAction>, recAction},
    {RecordsAs<TVelmDBLookup>, recLookup},   // the lookup is a button too: it is asked first
    {RecordsAs<TButton>, recButton},
    {RecordsAs<TVelmDBCustomGrid>, recGrid},
    {RecordsAs<TMaskEdit>, recEdit},
    {RecordsAs<TVelmCustomCheckBox>, recCheckbox},
    {RecordsAs<TComboBox>, recCombobox},
    {RecordsAs<TVelmCustomRadioGroup>, recRadio},
    {RecordsAs<TVelmDBActiveMemo>, recEdit},
    {RecordsAs<TVelmTabCtrl32>, recTab},
};

// The kind a control records as, and the control that stands for it (a radio button's group).
recType KindOf(TComponent *&C)
{
    if (auto *R = dynamic_cast<TVelmRadioButton *>(C)) {
        if (R->Parent())
            C = R->Parent();
        return recRadio;
    }
    for (const auto &K : RecordedKinds)
        if (K.Is(C))
            return K.Kind;
    return recNone;
}

QString LabelText(const TVelmActiveLabel *L) { return L ? L->Caption() : QString(); }

// The field's own text: what a data-aware group or combo box stores, put back as it stands.
QString FieldText(const TField *F) { return F ? F->Text() : QString(); }

QString Letters(const QString &S)
{
    QString R;
    for (QChar C : S)
        if ((C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z'))
            R += C;
    return R;
}

}  // namespace

int TRecordObj::InitForRec(TComponent *aCtrl)
{
    if (!aCtrl)
        return 0;
    TComponent *C = aCtrl;
    CtrlType = KindOf(C);
    Ctrl = C;
    CtrlName = C->Name();
    return CtrlType;
}

int TRecordObj::InitForPlay(TComponent *Owner, const QString &aCtrlName, const QString &aLabel,
                            const QString &aValue, int aCtrlType, bool xIsValueDefault, bool xIsValueModify)
{
    CtrlName = aCtrlName;
    Ctrl = Owner ? Owner->FindComponent(aCtrlName) : nullptr;
    if (!Ctrl && aCtrlType == recButton && Owner)
        for (int I = 0; I < Owner->ComponentCount() && !Ctrl; ++I)
            if (auto *Bar = dynamic_cast<TVelmDBNavigatorToolbar *>(Owner->Components(I)))
                Ctrl = Bar->FindComponent(aCtrlName);
    if (Ctrl && aCtrlType >= recNone && aCtrlType <= recTab) {
        sLabel = aLabel;
        Value = aValue;
        IsValueDefault = xIsValueDefault;
        IsValueModify = xIsValueModify;
        CtrlType = recType(aCtrlType);
    } else {
        CtrlType = recNone;
    }
    return CtrlType;
}

int TRecordObj::ExecuteRec()
{
    AbortRec = false;
    if (CtrlType == recNone)
        return 0;
    std::unique_ptr<TVelmListDlg> Dlg(new TVelmListDlg(Application));
    Dlg->Sorted = false;
    Dlg->GridFont()->SetStyle(TFontStyles{fsBold});
    Dlg->SetCaption(MLCtrl32->mlAlegeActiunea->Text());
    Dlg->Add(QStringLiteral("...cancel..."));
    const QStringList EditChoices{QStringLiteral("Editare"), QStringLiteral("Valoare implicita"),
                                  QStringLiteral("Valoare implicita; Urmeaza editare")};
    switch (CtrlType) {
    case recButton: {
        Dlg->Add(QStringLiteral("Click"));
        auto *B = dynamic_cast<TControl *>(Ctrl);
        if (!(B && dynamic_cast<TVelmDBDefNavigatorToolbar *>(B->Parent())))
            Dlg->Add(QStringLiteral("Click; Urmeaza alegere"));
        break;
    }
    case recLookup:
        for (const char *T : {"Alegere", "Cod implicit", "Cod implicit; Urmeaza alegere"})
            Dlg->Add(QString::fromLatin1(T));
        break;
    case recGrid: Dlg->Add(QStringLiteral("Editare")); break;
    case recEdit:
    case recCheckbox:
    case recRadio:
    case recCombobox:
        for (const QString &T : EditChoices)
            Dlg->Add(T);
        break;
    case recTab: Dlg->Add(QStringLiteral("Pagina curenta")); break;
    default: break;
    }
    Dlg->SetSelectedIndex(0);
    const int K = Dlg->Execute(dynamic_cast<TControl *>(Ctrl));
    if (K <= 0) {
        Value.clear();
        IsValueDefault = false;
        IsValueModify = false;
        AbortRec = true;
    } else {
        auto *C = dynamic_cast<TControl *>(Ctrl);
        const bool WithValue = K == 2 || K == 3;
        switch (CtrlType) {
        case recButton:
            sLabel = C ? C->Caption() : QString();
            IsValueModify = K == 2;
            Value.clear();
            IsValueDefault = false;
            break;
        case recLookup:
            sLabel = C->Caption();
            IsValueModify = K != 2;
            IsValueDefault = WithValue;
            Value = WithValue ? IntToStr(static_cast<TVelmDBLookup *>(Ctrl)->KeyValue()) : QString();
            break;
        case recGrid:
            sLabel = Ctrl->Name();
            IsValueModify = false;
            Value.clear();
            IsValueDefault = false;
            break;
        case recEdit: {
            auto *Memo = dynamic_cast<TVelmDBActiveMemo *>(Ctrl);
            auto *DBEdit = dynamic_cast<TVelmDBActiveEdit *>(Ctrl);
            sLabel = Memo ? LabelText(Memo->AssocLabel()) : DBEdit ? LabelText(DBEdit->AssocLabel()) : QString();
            IsValueModify = K != 2;
            IsValueDefault = WithValue;
            Value = !WithValue ? QString() : Memo ? Memo->Text() : static_cast<TMaskEdit *>(Ctrl)->Text();
            break;
        }
        case recCheckbox:
            sLabel = C->Caption();
            IsValueModify = K != 2;
            IsValueDefault = WithValue;
            Value = WithValue ? (static_cast<TVelmCustomCheckBox *>(Ctrl)->Checked() ? QStringLiteral("1")
                                                                                      : QStringLiteral("0"))
                              : QString();
            break;
        case recRadio:
            sLabel = C->Caption();
            IsValueModify = K != 2;
            IsValueDefault = WithValue;
            if (!WithValue)
                Value.clear();
            else if (auto *G = dynamic_cast<TVelmDBActiveRadioGroup *>(Ctrl))
                Value = FieldText(G->Field());
            else
                Value = IntToStr(static_cast<TVelmCustomRadioGroup *>(Ctrl)->ItemIndex());
            break;
        case recCombobox: {
            auto *DBCombo = dynamic_cast<TVelmDBActiveCombo *>(Ctrl);
            sLabel = DBCombo ? LabelText(DBCombo->AssocLabel()) : QString();
            IsValueModify = K != 2;
            IsValueDefault = WithValue;
            Value = !WithValue ? QString()
                    : DBCombo  ? FieldText(DBCombo->Field())
                               : IntToStr(static_cast<TComboBox *>(Ctrl)->ItemIndex());
            break;
        }
        case recTab: {
            sLabel = Ctrl->Name();
            IsValueModify = false;
            IsValueDefault = false;
            TTabSheet *Page = static_cast<TVelmTabCtrl32 *>(Ctrl)->ActivePage();
            Value = Page ? Page->Name() : QString();
            break;
        }
        default: break;
        }
        if (CtrlType != recLookup && C && !C->Hint().isEmpty())
            sLabel = C->Hint();
        const int OldTicks = MsgAutoCloseTicks;
        struct Restore {
            int Old;
            ~Restore() { MsgAutoCloseTicks = Old; }
        } Guard{OldTicks};
        MsgAutoCloseTicks = 5;
        CallVelmMessageDlg(MLCtrl32->mlInregistrat->Text(), QString(), mtInformation, TMsgDlgButtons{mbOK}, mbOK, 0);
    }
    return AbortRec ? 0 : CtrlType;
}

int TRecordObj::PlayRec()
{
    if (CtrlType == recNone)
        return 1;
    return TVelmAccelPanelFrm::Execute(this);
}

TAccellObj::TAccellObj(TForm *AOwner) : Form(AOwner)
{
    if (MsgUserName.isEmpty())
        MsgUserName = QStringLiteral("USER");
    TablePath = RecorderFolder(AOwner);
    TableName = ReadIniStringDef(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), QStringLiteral("Default"),
                                 TablePath + QStringLiteral("Wizzard.ini"));
}

TAccellObj::~TAccellObj()
{
    EmptyColl();
    delete std::exchange(Table, nullptr);
}

QString TAccellObj::RecorderFolder(const TForm *AForm)
{
    return IncludeTrailingPathDelimiter(ExeDir()) + QStringLiteral("Accel/") + RecorderUserPrefix + AForm->Name() +
           u'_' + Letters(AForm->Caption()) + u'/';
}

void TAccellObj::EmptyColl()
{
    qDeleteAll(AccelColl);
    AccelColl.clear();
    RecObj = nullptr;
}

void TAccellObj::DoRec(TComponent *aCtrl)
{
    auto Step = std::make_unique<TRecordObj>();
    RecObj = Step.get();
    Step->InitForRec(aCtrl);
    if (Step->ExecuteRec() <= 0) {
        RecObj = nullptr;
        return;
    }
    AccelColl.append(Step.release());
}

bool TAccellObj::MakeStruct()
{
    if (TVelmMemoEditFrm::Execute(true, TablePath, TableName) != mrOk)
        return false;
    if (Load())
        return true;
    Table = new TFDMemTable(nullptr);
    EmptyColl();
    DefineTemplateTable(Table, true);
    return true;
}

bool TAccellObj::Load()
{
    delete std::exchange(Table, nullptr);
    if (!FileExists(TemplateFileName()))
        return false;
    auto T = std::make_unique<TFDMemTable>(nullptr);
    EmptyColl();
    try {
        LoadTemplateTable(T.get(), TemplateFileName());
        // a step whose values a step cannot hold (a type beyond an int's range) refuses the whole
        // template, as a damaged structure does: half a template is never played
        for (T->First(); !T->Eof(); T->Next()) {
            auto Step = std::make_unique<TRecordObj>();
            TFields *F = T->Fields();
            Step->InitForPlay(Form, F->Fields(1)->AsString(), F->Fields(3)->AsString(), F->Fields(4)->AsString(),
                              F->Fields(2)->AsInteger(), F->Fields(5)->AsInteger() == 1, F->Fields(6)->AsInteger() == 1);
            AccelColl.append(Step.release());
        }
    } catch (const Exception &E) {
        EmptyColl();
        // no template to play or to go on with, and the user told why
        CallVelmMessageDlg(E.Message, QString(), mtError, {mbOK}, mbOK, 0);
        return false;
    }
    Table = T.release();
    return true;
}

void TAccellObj::Execute(bool &PlayMode)
{
    int I = 0;
    while (I < AccelColl.size()) {
        if (!PlayMode)
            break;
        int Step = 1;
        if (TRecordObj *R = AccelColl.at(I)) {
            RecObj = R;
            Step = R->PlayRec();
        }
        I = std::max(0, I + Step);
    }
}

int TAccellObj::Save()
{
    if (!Table)
        return mrCancel;
    while (!Table->IsEmpty()) {
        Table->First();
        Table->Delete();
    }
    for (int I = 0; I < AccelColl.size(); ++I) {
        TRecordObj *R = AccelColl.at(I);
        if (!R)
            continue;
        QString Label = R->sLabel;
        if (const int Amp = int(Label.indexOf(u'&')); Amp >= 0)
            Label.remove(Amp, 1);
        Table->Append();
        TFields *F = Table->Fields();
        F->Fields(0)->SetAsInteger((I + 1) * 10);
        F->Fields(1)->SetAsString(R->CtrlName);
        F->Fields(2)->SetAsInteger(R->CtrlType);
        F->Fields(3)->SetAsString(Label);
        F->Fields(4)->SetAsString(R->Value);
        F->Fields(5)->SetAsInteger(R->IsValueDefault ? 1 : 0);
        F->Fields(6)->SetAsInteger(R->IsValueModify ? 1 : 0);
        Table->Post();
    }
    // The steps go to the editor, which writes the template file only when the user saves there:
    // leaving it with "Renunt" keeps the file as it was.
    return TVelmMemoEditFrm::Execute(false, TablePath, TableName, Table);
}

void RecorderFadeTick(TForm *Form, TTimer *Timer, bool FadingIn)
{
    if (FadingIn) {
        const int V = Form->AlphaBlendValue() + 50;
        if (V > 255)
            Timer->SetEnabled(false);
        Form->SetAlphaBlendValue(std::min(V, 255));
        return;
    }
    const int V = std::max(0, Form->AlphaBlendValue() - 50);
    Form->SetAlphaBlendValue(V);
    if (V == 0) {
        Form->SetModalResult(mrOk);
        Timer->SetEnabled(false);
    }
}
