#include "dataviews/VelmDBSearchTable.h"

#include "core/TexteCtrl32.h"
#include "core/VelmDBCtrl32Global.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmSQLConnection.h"
#include "core/VelmSQLRules.h"
#include "dataviews/VelmDBDataView.h"
#include "dataviews/VelmDBSearchBaseForm.h"
#include "forms/VelmMultiLangDlg.h"

#include "platform/db/DB.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "core/uCustomStrings.h"

bool ViewOpening = false;

namespace {

// Controls disabled for a scope, enabled again however it ends.
struct ControlsOff {
    TDataSet *DS;
    explicit ControlsOff(TDataSet *D) : DS(D) { DS->DisableControls(); }
    ~ControlsOff() { DS->EnableControls(); }
    ControlsOff(const ControlsOff &) = delete;
    ControlsOff &operator=(const ControlsOff &) = delete;
};

bool LocateOnFirstField(TDataSet *DS, int64_t Code)
{
    if (!DS->Active() || DS->FieldCount() == 0)
        return false;
    return DS->Locate(DS->Fields()->Fields(PrimaryKeyFieldIndex)->FieldName(), QVariant::fromValue<qint64>(Code));
}

}  // namespace

// ---- search configuration --------------------------------------------------------------------

TVelmDBDataViewCfg::TVelmDBDataViewCfg(TComponent *AOwner)
    : TComponent(AOwner), FSearchFields(std::make_unique<TStringList>()),
      FSearchBookmarks(std::make_unique<TStringList>()), FSearchIndexes(std::make_unique<TStringList>()),
      FFields(std::make_unique<TStringList>())
{
}

TVelmDBDataViewCfg::~TVelmDBDataViewCfg() = default;

void TVelmDBDataViewCfg::Assign(TPersistent *Source)
{
    auto *S = dynamic_cast<TVelmDBDataViewCfg *>(Source);
    if (!S) {
        TComponent::Assign(Source);
        return;
    }
    SearchTableName = S->SearchTableName;
    FFields->Assign(*S->Fields());
    FSearchFields->Assign(*S->SearchFields());
    FSearchBookmarks->Assign(*S->SearchBookmarks());
    FSearchIndexes->Assign(*S->SearchIndexes());
    DefaultBookmarkIdx = S->DefaultBookmarkIdx;
    PrimaryKeyField = S->PrimaryKeyField;
    PrimaryKeyName = S->PrimaryKeyName;
}

VL_BEGIN_CLASS(TVelmDBDataViewCfg, TComponent)
    .Prop("SearchFields", &TVelmDBDataViewCfg::SearchFields)
    .Prop("SearchBookmarks", &TVelmDBDataViewCfg::SearchBookmarks)
    .Prop("SearchIndexes", &TVelmDBDataViewCfg::SearchIndexes)
    .Prop("Fields", &TVelmDBDataViewCfg::Fields)
    .Prop("SearchTableName", &TVelmDBDataViewCfg::SearchTableName, &TVelmDBDataViewCfg::SearchTableName)
    .Prop("DefaultBookmarkIdx", &TVelmDBDataViewCfg::DefaultBookmarkIdx, &TVelmDBDataViewCfg::DefaultBookmarkIdx)
    .Prop("PrimaryKeyField", &TVelmDBDataViewCfg::PrimaryKeyField, &TVelmDBDataViewCfg::PrimaryKeyField)
    .Prop("PrimaryKeyName", &TVelmDBDataViewCfg::PrimaryKeyName, &TVelmDBDataViewCfg::PrimaryKeyName)
VL_END_CLASS

// ---- search table ----------------------------------------------------------------------------

TVelmDBSearchTable::TVelmDBSearchTable(TComponent *AOwner)
    : TVelmDBSQLTable(AOwner), FSQLProps(std::make_unique<TVelmDBSQLProperty>())
{
    SetCachedUpdates(true);
}

TVelmDBSearchTable::~TVelmDBSearchTable() = default;

void TVelmDBSearchTable::SetSQLProps(const TVelmDBSQLProperty *Value)
{
    if (!Value)
        return;
    FSQLProps->Assign(*Value);
    SetSQL(FSQLProps->Text());
}

bool TVelmDBSearchTable::LocateByPK(int64_t Code) { return LocateOnFirstField(this, Code); }

void TVelmDBSearchTable::DoBeforeOpen()
{
    // the definition's text may name the admin schema and carry the filter places of a direct
    // view; unresolved, the server would refuse it
    const QString Resolved = ApplySQLPlaceholders(SQL().trimmed(), false, QString());
    if (Resolved != SQL())
        SetSQL(Resolved);
    TVelmDBSQLTable::DoBeforeOpen();
}

// ---- direct search table ---------------------------------------------------------------------

TVelmDBDirectSearchTable::TVelmDBDirectSearchTable(TComponent *AOwner) : TVelmDBSQLTable(AOwner)
{
    SetCachedUpdates(true);
    if (!FSQLProps)
        FSQLProps.reset(CreateSQLProperty());
}

TVelmDBDirectSearchTable::~TVelmDBDirectSearchTable() = default;

TVelmDBSQLProperty *TVelmDBDirectSearchTable::CreateSQLProperty() { return new TVelmDBSQLProperty; }

void TVelmDBDirectSearchTable::SetSQLProps(const TVelmDBSQLProperty *Value)
{
    if (!Value)
        return;
    FSQLProps->Assign(*Value);
    const bool WasActive = Active();
    FSQLProps->SetDBOwnerPrefix(AdminOf(Connection()));
    SetSQL(FSQLProps->GetSQLWithOwner());
    if (FSQLProps->Count() > 0 && WasActive)
        Open();
}

bool TVelmDBDirectSearchTable::LocateByPK(int64_t Code) { return LocateOnFirstField(this, Code); }

void TVelmDBDirectSearchTable::SetFiltered(bool Value)
{
    if (!Active() || Value == Filtered()) {
        TDataSet::SetFiltered(Value);
        return;
    }
    TBookmark B = GetBookmark();
    TDataSet::SetFiltered(Value);
    if (BookmarkValid(B))
        GotoBookmark(B);
    FreeBookmark(B);
}

void TVelmDBDirectSearchTable::SetFilter(const QString &Value)
{
    if (!Active() || Value == Filter()) {
        TDataSet::SetFilter(Value);
        return;
    }
    TBookmark B = GetBookmark();
    TDataSet::SetFilter(Value);
    if (BookmarkValid(B))
        GotoBookmark(B);
    FreeBookmark(B);
}

void TVelmDBDirectSearchTable::DoBeforeOpen()
{
    if (TVelmDBDataViewProps *P = GetDataViewProps(this); P && P->Info()) {
        TVelmDBDataViewInfo *Info = P->Info();
        if (Info->OnCustomizeSqlText)
            Info->OnCustomizeSqlText(Info);
        SetSQL(Info->SQL()->Text());
    }
    SetSQL(ApplySQLPlaceholders(SQL().trimmed(), UsesSQLFilter(), SQLFilter()));
    ViewOpening = true;
    TVelmDBSQLTable::DoBeforeOpen();
}

void TVelmDBDirectSearchTable::DoAfterOpen()
{
    ViewOpening = false;
    if (MsgHolderSQL)
        TraceSqlAfterOpen(QString());
    TVelmDBSQLTable::DoAfterOpen();
}

void TVelmDBDirectSearchTable::DoBeforeRefresh()
{
    if (TVelmDBDataViewProps *P = GetDataViewProps(this); P && P->Info() && P->Info()->OnCustomizeSqlText) {
        TVelmDBDataViewInfo *Info = P->Info();
        Info->OnCustomizeSqlText(Info);
        FSQLProps->Assign(*Info->SQL());
        SetSQL(FSQLProps->Text());
    }
    TVelmDBSQLTable::DoBeforeRefresh();
}

// ---- filtered direct search table ------------------------------------------------------------

TVelmDBFilteredDirectSearchTable::TVelmDBFilteredDirectSearchTable(TComponent *AOwner)
    : TVelmDBDirectSearchTable(AOwner)
{
    FSQLProps->SetSimpleFilter(QStringLiteral("1=0"));
    SetSQLFilteringEnabled(true);
    FPKDataset = new TVelmDBSQLTable(this);
}

TVelmDBFilteredDirectSearchTable::~TVelmDBFilteredDirectSearchTable()
{
    FPKDataset->Close();
    delete FPKDataset;
}

QString TVelmDBFilteredDirectSearchTable::SimpleSQLFilter() const { return FSQLProps->SimpleFilter(); }

QString TVelmDBFilteredDirectSearchTable::SQLFilter() const
{
    return FSQLProps->FilteringEnabled() ? FSQLProps->SimpleFilter() : QString();
}

void TVelmDBFilteredDirectSearchTable::SetSimpleSQLFilter(const QString &Value)
{
    FSQLProps->SetSimpleFilter(Value);
    ControlsOff Off(this);
    if (FSQLFilteringEnabled && Active()) {
        Close();
        Open();
    }
    TVelmDBDataViewProps *P = GetDataViewProps(this);
    TVelmDBDataViewInfo *Info = P ? P->Info() : nullptr;
    if (Info && Info->AfterFilterApplied)
        Info->AfterFilterApplied(this);
    if (P)
        if (auto *Form = dynamic_cast<TVelmDBSearchBaseForm *>(P->SearchForm()); Form && Form->SearchInitCode >= 0)
            P->SetToPos(Form->SearchStart, Form->SearchInitCode);
}

void TVelmDBFilteredDirectSearchTable::SetSQLFilteringEnabled(bool Value)
{
    if (Value == FSQLFilteringEnabled)
        return;
    FSQLFilteringEnabled = Value;
    if (!FSQLProps)
        FSQLProps.reset(CreateSQLProperty());
    FSQLProps->SetFilteringEnabled(Value);
    if (Active()) {
        ControlsOff Off(this);
        Close();
        Open();
    }
}

void TVelmDBFilteredDirectSearchTable::RefreshAtPK(TVelmDBPatternSQLProperty *SQLFilteredByPK, int Code,
                                                   TVelmDBNetState MasterState)
{
    ControlsOff Off(this);
    struct KeyQueryReset {
        TVelmDBPatternSQLProperty *Q;
        TVelmDBSQLTable *DS;
        ~KeyQueryReset()
        {
            Q->SetSimpleFilter(QString());
            try {
                DS->Close();
                DS->SetSQL(QString());
            } catch (const Exception &) {
            }
        }
    } Reset{SQLFilteredByPK, FPKDataset};

    SQLFilteredByPK->SetSimpleFilter(IntToStr11(Code));
    SQLFilteredByPK->SetFilteringEnabled(true);
    if (IsPostgres) {
        SQLFilteredByPK->SetText(StringReplace(SQLFilteredByPK->Text(), QStringLiteral("<OWNER>."), QString(),
                                                rfReplaceAll | rfIgnoreCase));
    } else {
        SQLFilteredByPK->SetDBOwnerPrefix(AdminOf(Connection()));
    }
    FPKDataset->SetSQL(SQLFilteredByPK->GetSQLWithOwner());
    FPKDataset->SetConnection(Connection());
    FPKDataset->Open();
    FPKDataset->First();
    if (!Active())
        Open();
    const bool Found = !FPKDataset->IsEmpty();
    bool Changing = false;
    if (MasterState == dsNetInsert) {
        Append();
        Changing = true;
    } else if (Found) {
        Edit();
        Changing = true;
    }
    if (!Changing)
        return;
    if (!Found) {
        // an appended row with nothing to put into it would stay as an empty record of the view
        Cancel();
        return;
    }
    for (TField *Source : FPKDataset->Fields()->List()) {
        TField *Target = FindField(Source->FieldName());
        if (!Target)
            continue;
        if (IsPostgres)
            Target->ReadOnly = false;
        Target->SetValue(Source->AsVariant());
    }
    Post();
    if (!LocateByPK(Code))
        VelmMessageDlg(MLCtrl32->mlInregistrareaCurentaNuSeMaiAflaInView->Text(), QString(), mtWarning,
                       TMsgDlgButtons{mbOK}, mbOK, 0);
}

VL_BEGIN_CLASS(TVelmDBSearchTable, TVelmDBSQLTable)
    .Prop("SearchType", &TVelmDBSearchTable::SearchType, &TVelmDBSearchTable::SetSearchType)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBDirectSearchTable, TVelmDBSQLTable)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBFilteredDirectSearchTable, TVelmDBDirectSearchTable)
VL_END_CLASS
