/*
 * Builds the datasets behind the search views, and runs adding, editing and deleting of single
 * records against a master table. A definition makes a new dataset for each GetView call or, when
 * Detailed, keeps one per ident in a list. Each dataset owns a property object that ties it to its
 * definition, master table and search form, and that object opens, positions and refreshes it.
 * Rights are read into the definition's shared EditMode and FiltruVid before a form or a record
 * operation goes ahead. Links between these objects are cleared through free notifications, so any
 * of them may be destroyed first.
 */
#include "dataviews/VelmDBDataView.h"

#include "core/TexteCtrl32.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmDBCtrl32Global.h"
#include "core/VelmDBDataModule.h"
#include "core/VelmGlobals.h"
#include "core/VelmRights.h"
#include "core/uCustomStrings.h"
#include "controls/VelmButtons.h"
#include "dataviews/VelmDBEventPS.h"
#include "dataviews/VelmDBSearchBaseForm.h"
#include "dataviews/VelmDBSearchGrids.h"
#include "dataviews/VelmSearchForm.h"
#include "dataviews/VelmSearchFormExt.h"
#include "forms/VelmDBEditForm.h"
#include "forms/VelmMultiLangDlg.h"

#include "platform/db/DB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WinApi.h"

#include <algorithm>
#include <limits>

// The question mark stands for an empty slot, and PushRecentRecord skips such slots when it
// rebuilds a list.
std::array<QString, 11> RecentAddedRecords = [] {
    std::array<QString, 11> A;
    A.fill(QStringLiteral("?"));
    return A;
}();
// Copies the list above, which is already filled because objects of one source file are
// initialised in the order they are defined. Keep this definition after it.
std::array<QString, 11> RecentEditedRecords = RecentAddedRecords;

// Rebuilds the list with the new entry in front, cut to 100 characters, followed by the old
// entries in their order without blanks or an equal entry. Pushing B onto A, B, C gives B, A, C
// and then question marks.
void PushRecentRecord(const QString &Entry, std::array<QString, 11> &List)
{
    std::array<QString, 11> New;
    New.fill(QStringLiteral("?"));
    New[0] = Entry.left(100);
    size_t To = 1;
    for (const QString &Old : List) {
        // Slots 0 to 9 hold entries. Slot 10 is not written here and keeps its question mark, so
        // an eleventh entry pushes the oldest one out.
        if (To > 9)
            break;
        if (Old == Entry || Old == QLatin1String("?"))
            continue;
        New[To++] = Old;
    }
    List = New;
}

namespace {

void ShowCodeNotFound(int64_t Code)
{
    VelmMessageDlg(Format(MLCtrl32->mlNuGasescCodulPentruEditares->Text(), {QString::number(Code)}), QString(), mtError,
                   TMsgDlgButtons{mbOK}, mbOK, 0);
}

// The view open and on the record whose field LocateIndex holds Code; the code's message when none does.
bool LocateCodeInView(TDataSet *View, int LocateIndex, int64_t Code)
{
    // Opening comes first because the field count tested below is that of the open view.
    if (View && !View->Active())
        View->Open();
    // The tests run left to right, so a null view or an index outside the field list stops before
    // Fields is asked for that field. These cases give the same message as a code that is not
    // found.
    if (!View || LocateIndex < 0 || LocateIndex >= View->FieldCount() ||
        !View->Locate(View->Fields()->Fields(LocateIndex)->FieldName(), QVariant::fromValue<qlonglong>(Code))) {
        ShowCodeNotFound(Code);
        return false;
    }
    return true;
}

void ShowFinishInTestRun()
{
    if (TestareMode)
        VelmMessageDlg(QStringLiteral("Finish"), QString(), mtInformation, TMsgDlgButtons{mbOK}, mbOK, 0);
}

// A component of that name among the application's and the screen's.
bool GlobalComponentExists(const QString &Name)
{
    if (Application && Application->FindComponent(Name))
        return true;
    // Forms are compared without regard to case because component names are case-insensitive. The
    // loop condition also covers a Screen that does not exist.
    for (int I = 0; Screen && I < Screen->FormCount(); ++I)
        if (Screen->Forms(I)->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Centres the form horizontally over the other one and sets it one caption height lower, so that
// the caption beneath stays visible. With Left 100 and widths 800 and 600 it lands at 200. With
// Left 0 and widths 400 and 600 the result would be -100 and is raised to 0.
void PlaceEditForm(TForm *Form, TForm *AllignForm)
{
    if (AllignForm) {
        Form->SetLeft(std::max(0, AllignForm->Left() + (AllignForm->Width() - Form->Width()) / 2));
        Form->SetTop(AllignForm->Top() + GetSystemMetrics(SM_CYCAPTION));
    } else {
        Form->SetPosition(poScreenCenter);
    }
}

}  // namespace

// ---- definition ------------------------------------------------------------------------------

TVelmDBDataViewInfo::TVelmDBDataViewInfo(TComponent *AOwner)
    : TComponent(AOwner),
      FColumns(std::make_unique<TDBGridColumns>(nullptr, [](TCollection *c) { return new TVelmDBColumn(c); })),
      FSQL(std::make_unique<TVelmDBSQLProperty>()), FSQLFilteredByPK(std::make_unique<TVelmDBPatternSQLProperty>())
{
    // Both helpers are owned by the definition, so the component destructor frees them.
    // Notification clears the pointers if one goes earlier.
    FViewConfig = new TVelmDBDataViewCfg(this);
    FViewConfig->SetName(QStringLiteral("SearchTableConfiguration"));
    FEventStub = new TVelmDBEventStub(this);
    FEventStub->SetName(QStringLiteral("EventStub"));
}

// Deletes the cached views while the rest of the definition still exists, then takes the
// definition off the table's notification list.
TVelmDBDataViewInfo::~TVelmDBDataViewInfo()
{
    FDestroying = true;
    FColumns.reset();
    for (TDataSet *&V : FViewList) {
        TDataSet *D = V;
        // The slot is emptied before the delete because a view's destructor can call RemoveView,
        // which passes over null slots. Otherwise it could erase the very entry this loop is
        // standing on.
        V = nullptr;
        delete D;
    }
    FViewList.clear();
    SetTable(nullptr);
}

void TVelmDBDataViewInfo::SetCaption(const QString &Value)
{
    if (Value != FCaption)
        FCaption = Value;
}

// The old table must stop notifying this object before the pointer changes, and the new one must
// start. Notification relies on this to clear FTable when the table is destroyed.
void TVelmDBDataViewInfo::SetTable(TVelmDBTable *Value)
{
    if (FTable)
        FTable->RemoveFreeNotification(this);
    FTable = Value;
    if (FTable)
        FTable->FreeNotification(this);
}

void TVelmDBDataViewInfo::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == FTable)
        FTable = nullptr;
    if (AComponent == FSQLConnection)
        FSQLConnection = nullptr;
    if (AComponent == FViewConfig)
        FViewConfig = nullptr;
    if (AComponent == FEventStub)
        FEventStub = nullptr;
}

void TVelmDBDataViewInfo::Loaded()
{
    TComponent::Loaded();
    // A definition that is not Detailed gets its views closed: SetAllocated then does not open and
    // fetch them when they are bound, and the first use opens them.
    if (!Detailed)
        GetViewClosed = true;
    InfoDecodeTable = InfoDecodeTable.toUpper();
}

void TVelmDBDataViewInfo::Assign(TPersistent *Source)
{
    auto *S = dynamic_cast<TVelmDBDataViewInfo *>(Source);
    if (!S) {
        TComponent::Assign(Source);
        return;
    }
    SetCaption(S->Caption());
    NoTitle = S->NoTitle;
    Width = S->Width;
    Height = S->Height;
    // Columns are emptied first and copied one by one, so the target ends with exactly the
    // source's columns in the source's order.
    FColumns->Clear();
    for (int I = 0; I < S->Columns()->Count(); ++I)
        FColumns->Add()->Assign(S->Columns()->Items(I));
    IndexName = S->IndexName;
    Detailed = S->Detailed;
    FiltruVid = S->FiltruVid;
    EditMode = S->EditMode;
    EditClass = S->EditClass;
    Package = S->Package;
    SetTable(S->Table());
    PermissionName = S->PermissionName;
    ViewMode = S->ViewMode;
    // Takes the source's effective connection, which is its module's when it has one, not just the
    // value stored in the source itself.
    SetSQLConnection(S->SQLConnection());
    FViewConfig->Assign(S->ViewConfig());
    SetSQL(S->SQL());
    SetSQLFilteredByPK(S->SQLFilteredByPK());
    ForteazaToate = S->ForteazaToate;
    SearchFormName = S->SearchFormName;
}

TVelmDBModule *TVelmDBDataViewInfo::Module() const { return dynamic_cast<TVelmDBModule *>(Owner()); }

TFDConnection *TVelmDBDataViewInfo::SQLConnection() const
{
    // The module's connection wins over the stored one. A value given to SetSQLConnection is
    // therefore returned here only while the definition has no module as owner.
    if (TVelmDBModule *M = Module())
        return M->SQLConnection();
    return FSQLConnection;
}

void TVelmDBDataViewInfo::SetSQLConnection(TFDConnection *Value)
{
    if (FSQLConnection)
        FSQLConnection->RemoveFreeNotification(this);
    FSQLConnection = Value;
    if (FSQLConnection)
        FSQLConnection->FreeNotification(this);
    // the view datasets publish their connection as "Connection": the cached views follow the
    // definition's connection under that name
    if (Detailed)
        for (TDataSet *V : FViewList)
            SetObjectPropByName(V, QStringLiteral("Connection"), Value);
}

void TVelmDBDataViewInfo::SetSQL(const TVelmDBSQLProperty *Value)
{
    if (Value)
        FSQL->Assign(*Value);
}

void TVelmDBDataViewInfo::SetSQLFilteredByPK(const TVelmDBPatternSQLProperty *Value)
{
    if (Value)
        FSQLFilteredByPK->Assign(*Value);
}

void TVelmDBDataViewInfo::CheckMasterTable() const
{
    // A table is demanded only when some edit option is set. A purely read-only definition may
    // lack one, which is why callers still test FTable after this check.
    if (!EditMode.Empty() && !FTable)
        throw Exception(QStringLiteral("Master table not set!"));
}

// Returns the cached dataset for the ident when Detailed, or a new one otherwise. The datasets
// have no owner: the definition deletes those in its list, while one from a definition that is not
// Detailed belongs to the caller. The result is null when ViewMode is vmUnknown.
TDataSet *TVelmDBDataViewInfo::GetView(int Ident)
{
    CheckMasterTable();
    if (FTable)
        ShowWaitText(QStringLiteral("Pregatire ") + FTable->TableName() + QStringLiteral("..."));
    // Takes the wait text down on each way out, including an exception from CheckMasterTable's
    // followers such as CreateView.
    struct WaitOff {
        ~WaitOff() { HideWaitText(); }
    } Off;
    TDataSet *Result = nullptr;
    if (Detailed) {
        Result = FindView(Ident);
        if (!Result) {
            Result = CreateView(Ident);
            if (Result)
                FViewList.push_back(Result);
        }
    } else {
        Result = CreateView(Ident);
    }
    // Makes this view the table's current one. EditOneRecord and DeleteOneRecord look for their
    // code in the table's current view, so a view has to be fetched before they are called.
    if (FTable && Result)
        FTable->SetCurrentView(GetDataViewProps(Result));
    return Result;
}

// Creates the dataset class that fits ViewMode, binds it to this definition and stamps it with the
// ident. Binding may open the dataset at once, so everything the opening needs is set before
// SetInfo.
TDataSet *TVelmDBDataViewInfo::CreateView(int Ident)
{
    TVelmDBSQLTable *Result = nullptr;
    TVelmDBDataViewProps *Props = nullptr;
    try {
        switch (ViewMode) {
        case vmSQLTable:
        case vmSQL: {
            auto *V = new TVelmDBDataView(nullptr);
            Result = V;
            V->SetSearchType(ViewMode == vmSQL ? stSQL : stTable);
            // both modes stand on the definition's text: without it the dataset has nothing to open
            V->SetSQLProps(FSQL.get());
            Props = V->Props();
            break;
        }
        case vmTable:
        case vmQuery: {
            TVelmDBDirectSearchTable *V = SQLFiltered ? static_cast<TVelmDBDirectSearchTable *>(new TVelmDBFilteredDirectDataView(nullptr))
                                                      : new TVelmDBDirectDataView(nullptr);
            Result = V;
            // Hooked up before SetInfo, which may already open the query. The handler goes through
            // DoBindParams, so OnBindParams is looked up at each call and may be assigned or
            // changed later.
            V->OnBindParams = [this](TObject *Sender, TParams *Params) { DoBindParams(Sender, Params); };
            FSQL->SetText(FSQL->Text());
            // In vmTable mode the text may be a bare table name: CLIENTS becomes SELECT * FROM
            // CLIENTS. The result is written back to the definition, so the next view finds SELECT
            // already there and leaves the text alone.
            if (ViewMode == vmTable && !FSQL->Text().toUpper().contains(QLatin1String("SELECT"))) {
                FSQL->SetText(QStringLiteral("SELECT * FROM ") + FSQL->Text());
                FSQL->SetText(FSQL->Text());
            }
            Props = GetDataViewProps(V);
            break;
        }
        case vmUnknown:
            return nullptr;
        }
        // The dataset was created without an owner, so its property object could not find the
        // definition by itself and is bound here.
        Props->SetInfo(this);
    } catch (...) {
        // The property object belongs to the dataset and goes with it, so a failed opening leaves
        // nothing behind.
        delete Result;
        throw;
    }
    // FindView and RemoveView recognise a cached view by this tag. Changing it later would make
    // the view unfindable under its ident.
    Result->Tag = Ident;
    if (Owner())
        Owner()->Tag = Ident;
    return Result;
}

void TVelmDBDataViewInfo::DoBindParams(TObject *Sender, TParams *Params)
{
    if (OnBindParams)
        OnBindParams(Sender, Params);
}

TDataSet *TVelmDBDataViewInfo::FindView(int Ident) const
{
    for (TDataSet *V : FViewList)
        if (V && V->Tag == Ident)
            return V;
    return nullptr;
}

void TVelmDBDataViewInfo::RemoveView(int Ident)
{
    // Only takes the entry out of the list and does not delete the dataset, since the call comes
    // from the dataset's own destructor.
    if (!Detailed)
        return;
    auto It = std::find_if(FViewList.begin(), FViewList.end(), [Ident](TDataSet *V) { return V && V->Tag == Ident; });
    if (It != FViewList.end())
        FViewList.erase(It);
}

void TVelmDBDataViewInfo::ReleaseView(int Ident)
{
    if (Detailed)
        delete FindView(Ident);   // its destructor takes it out of the list
}

// Reads the user's rights for PermissionName and narrows EditMode to them, returning false when
// there is no access at all. Options are only taken away, never added, so a right has no effect
// unless the definition already carries the option. Call it before testing EditMode.
bool TVelmDBDataViewInfo::InitDrepturi()
{
    if (Application && Application->Tag == 999) {
        FiltruVid = true;
        return true;
    }
    if (PermissionName.isEmpty()) {
        ShowAccessDenied(QStringLiteral("?"), QStringLiteral("?"));
        return false;
    }
    // The result is a set of bits: 1 access, 2 view, 4 add and add child, 8 edit, 16 delete, 32
    // FiltruVid. A value of 11 is 1 + 2 + 8, so viewing and editing stay, adding and deleting are
    // removed, and FiltruVid becomes false.
    const int L = CheckAccess(PermissionName, true, QString());
    if (!(L & 1)) {
        ShowAccessDenied(PermissionName, QString());
        return false;
    }
    if (!(L & 2))
        EditMode.Exclude(eoView);
    if (!(L & 4)) {
        EditMode.Exclude(eoAdd);
        EditMode.Exclude(eoAddChild);
    }
    if (!(L & 8))
        EditMode.Exclude(eoEdit);
    if (!(L & 16))
        EditMode.Exclude(eoDelete);
    FiltruVid = (L & 32) != 0;
    return true;
}

// Creates the form and prepares it for one record: no navigation, the ident as tag, this
// definition's event stub and the master table as data. Application owns the form, but the callers
// here hold it in a unique_ptr and free it as soon as they are done.
TVelmDBEditForm *TVelmDBDataViewInfo::MakeEditForm(int Ident)
{
    if (!EditClass)
        throw Exception(QStringLiteral("Edit form class not set!"));
    TComponent *C = EditClass->Create(Application);
    auto *F = dynamic_cast<TVelmDBEditForm *>(C);
    // EditClass can name any component class, so the type is checked after creation, and a wrong
    // object is deleted before the exception leaves.
    if (!F) {
        delete C;
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    }
    F->SkipNavigate = true;
    F->Tag = Ident;
    F->EventProxy()->SetStub(FEventStub);
    if (F->MainSource())
        F->MainSource()->SetDataSet(FTable);
    return F;
}

void TVelmDBDataViewInfo::EditOneRecord(TVelmDBNavigateOptions, int Ident, TForm *AllignForm, int LocateIndex,
                                        int64_t Code, bool AutoEdit)
{
    // Zero means no record. Unlike DeleteOneRecord, negative codes are let through to the lookup.
    if (Code == 0)
        return;
    if (Owner())
        Owner()->Tag = Ident;
    CheckMasterTable();
    if (!FTable)
        return;
    // The record is found in the view before the table is opened or a form is built, so an unknown
    // code ends with only its message.
    if (!LocateCodeInView(FTable->CurrentViewDataset(), LocateIndex, Code))
        return;
    FTable->Open();
    std::unique_ptr<TVelmDBEditForm> Form(MakeEditForm(Ident));
    // Shared by the refused and the normal exits. The view is closed before the table, and the
    // form goes last.
    auto CleanUp = [&] {
        if (TDataSet *V = FTable->CurrentViewDataset())
            V->Close();
        FTable->Close();
        Form.reset();
    };
    if (!InitDrepturi()) {
        CleanUp();
        return;
    }
    // Only the right to view is required to show the form.
    if (!EditMode.Contains(eoView)) {
        ShowAccessDenied(QStringLiteral("?View?"), QStringLiteral("?"));
        CleanUp();
        return;
    }
    Form->SetSearchForm(nullptr);
    Form->LogTableName = FTable->TableName();
    Form->SetActiveControl(Form->FirstControl());
    PlaceEditForm(Form.get(), AllignForm);
    if (AutoEdit)
        FTable->NetEdit();
    ShowFinishInTestRun();
    Form->ShowModal();
    CleanUp();
}

// Opens the table for appending, shows the edit form modally and returns the new record's first
// field, or -1 when nothing was posted or adding is not permitted.
int64_t TVelmDBDataViewInfo::AddOneRecord(TVelmDBNavigateOptions, int Ident, TForm *AllignForm)
{
    if (Owner())
        Owner()->Tag = Ident;
    CheckMasterTable();
    if (!FTable)
        return -1;
    FTable->OpenForAppend();
    std::unique_ptr<TVelmDBEditForm> Form(MakeEditForm(Ident));
    if (!InitDrepturi()) {
        FTable->Close();
        return -1;
    }
    if (!EditMode.Contains(eoAdd)) {
        ShowAccessDenied(QStringLiteral("?Add?"), QStringLiteral("?"));
        FTable->Close();
        return -1;
    }
    Form->SetSearchForm(nullptr);
    Form->SetActiveControl(Form->FirstControl());
    bool Posted = false;
    // The table's handler is replaced while the dialog is open in order to learn whether a post
    // took place. The previous handler is still called, so its owner notices no difference.
    TDataSetNotifyEvent OldAfterNetPost = FTable->AfterNetPost;
    FTable->AfterNetPost = [&Posted, OldAfterNetPost](TDataSet *DataSet) {
        Posted = true;
        if (OldAfterNetPost)
            OldAfterNetPost(DataSet);
    };
    // Puts the old handler back even when the dialog throws. It is declared after Posted, so it is
    // destroyed first and the table never keeps a handler that refers to a dead local variable.
    struct Restore {
        TVelmDBTable *T;
        TDataSetNotifyEvent Old;
        ~Restore() { T->AfterNetPost = Old; }
    } RestoreAfterNetPost{FTable, OldAfterNetPost};
    FTable->NetAppend();
    ShowFinishInTestRun();
    PlaceEditForm(Form.get(), AllignForm);
    Form->ShowModal();
    // the first field of a cancelled append still holds whatever the table stands on: only a
    // posted record is an added one
    int64_t Result = -1;
    if (Posted && FTable->Active() && FTable->FieldCount() > 0)
        Result = FTable->Fields()->Fields(0)->AsLargeInt();
    // The key has to be read before this, since a closed table has no current record.
    FTable->Close();
    return Result;
}

// Deletes without showing an edit form. The code must be positive and present in the table's
// current view, and eoDelete must survive the rights check.
void TVelmDBDataViewInfo::DeleteOneRecord(int LocateIndex, int64_t Code)
{
    if (Code <= 0)
        return;
    CheckMasterTable();
    if (!FTable)
        return;
    if (!LocateCodeInView(FTable->CurrentViewDataset(), LocateIndex, Code))
        return;
    if (!InitDrepturi()) {
        FTable->Close();
        return;
    }
    if (!EditMode.Contains(eoDelete)) {
        ShowAccessDenied(QStringLiteral("?Del?"), QStringLiteral("?"));
        FTable->Close();
        return;
    }
    if (!FTable->Active())
        FTable->Open();
    FTable->NetDelete();
    ShowFinishInTestRun();
    FTable->Close();
}

VL_BEGIN_CLASS(TVelmDBDataViewInfo, TComponent)
    .Prop("Caption", &TVelmDBDataViewInfo::Caption, &TVelmDBDataViewInfo::SetCaption)
    .Prop("NoTitle", &TVelmDBDataViewInfo::NoTitle, &TVelmDBDataViewInfo::NoTitle).Default(qint64(false))
    .Prop("Width", &TVelmDBDataViewInfo::Width, &TVelmDBDataViewInfo::Width)
    .Prop("Height", &TVelmDBDataViewInfo::Height, &TVelmDBDataViewInfo::Height)
    .Prop("Columns", &TVelmDBDataViewInfo::Columns)
    .Prop("IndexName", &TVelmDBDataViewInfo::IndexName, &TVelmDBDataViewInfo::IndexName)
    .Prop("SearchFormName", &TVelmDBDataViewInfo::SearchFormName, &TVelmDBDataViewInfo::SearchFormName)
    .Prop("EditOnDblClick", &TVelmDBDataViewInfo::EditOnDblClick, &TVelmDBDataViewInfo::EditOnDblClick).Default(qint64(false))
    .Prop("Detailed", &TVelmDBDataViewInfo::Detailed, &TVelmDBDataViewInfo::Detailed).Default(qint64(false))
    .Prop("EditMode", &TVelmDBDataViewInfo::EditMode, &TVelmDBDataViewInfo::EditMode)
    .Prop("FiltruVid", &TVelmDBDataViewInfo::FiltruVid, &TVelmDBDataViewInfo::FiltruVid).Default(qint64(false))
    .Prop("Package", &TVelmDBDataViewInfo::Package, &TVelmDBDataViewInfo::Package)
    .Prop("Table", &TVelmDBDataViewInfo::Table, &TVelmDBDataViewInfo::SetTable)
    .Prop("ViewMode", &TVelmDBDataViewInfo::ViewMode, &TVelmDBDataViewInfo::ViewMode).Default(qint64(vmSQL))
    .Prop("ViewConfig", &TVelmDBDataViewInfo::ViewConfig)
    .Prop("SQLFiltered", &TVelmDBDataViewInfo::SQLFiltered, &TVelmDBDataViewInfo::SQLFiltered)
    .Prop("GetViewClosed", &TVelmDBDataViewInfo::GetViewClosed, &TVelmDBDataViewInfo::GetViewClosed)
    .Prop("InfoDecodeTable", &TVelmDBDataViewInfo::InfoDecodeTable, &TVelmDBDataViewInfo::InfoDecodeTable)
    .Prop("InfoDecodePackage", &TVelmDBDataViewInfo::InfoDecodePackage, &TVelmDBDataViewInfo::InfoDecodePackage)
    .Prop("PermissionName", &TVelmDBDataViewInfo::PermissionName, &TVelmDBDataViewInfo::PermissionName)
    .Prop("UseDate", &TVelmDBDataViewInfo::UseDate, &TVelmDBDataViewInfo::UseDate)
    .Prop("UseInfo", &TVelmDBDataViewInfo::UseInfo, &TVelmDBDataViewInfo::UseInfo)
    .Prop("UseEkiv", &TVelmDBDataViewInfo::UseEkiv, &TVelmDBDataViewInfo::UseEkiv)
    .Prop("UseSelectAll", &TVelmDBDataViewInfo::UseSelectAll, &TVelmDBDataViewInfo::UseSelectAll)
    .Prop("UseObj", &TVelmDBDataViewInfo::UseObj, &TVelmDBDataViewInfo::UseObj)
    .Prop("UseArhivaDoc", &TVelmDBDataViewInfo::UseArhivaDoc, &TVelmDBDataViewInfo::UseArhivaDoc)
    .Prop("EventStub", &TVelmDBDataViewInfo::EventStub)
    .Prop("PersistanceEnabled", &TVelmDBDataViewInfo::PersistanceEnabled, &TVelmDBDataViewInfo::PersistanceEnabled).Default(qint64(false))
    .Prop("DecodeFromServerObj", &TVelmDBDataViewInfo::DecodeFromServerObj, &TVelmDBDataViewInfo::DecodeFromServerObj)
    .Event("OnGetHints", &TVelmDBDataViewInfo::OnGetHints)
    .Event("OnCustomizeSqlText", &TVelmDBDataViewInfo::OnCustomizeSqlText)
    .Event("AfterRecordAdded", &TVelmDBDataViewInfo::AfterRecordAdded)
    .Event("OnProcessCodBare", &TVelmDBDataViewInfo::OnProcessCodBare)
VL_END_CLASS

// ---- view properties -------------------------------------------------------------------------

TVelmDBDataViewProps::TVelmDBDataViewProps(TComponent *AOwner) : TComponent(AOwner)
{
    // The property object can only live inside a SQL table. The views create it in their
    // constructor bodies, when their base class is complete and this cast can succeed.
    FXView = dynamic_cast<TVelmDBSQLTable *>(AOwner);
    if (!FXView)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    // A dataset owned directly by a definition is bound at once. One created without an owner
    // stays unbound until someone calls SetInfo.
    FGrandpa = AOwner->Owner();
    if (auto *info = dynamic_cast<TVelmDBDataViewInfo *>(FGrandpa))
        SetInfo(info);
}

TVelmDBDataViewProps::~TVelmDBDataViewProps()
{
    // The table's current view is reset only if it is still this one, because another view may
    // have taken its place. Exceptions stop here because one leaving a destructor would end the
    // program.
    try {
        if (FTable && FTable->CurrentView() == this)
            FTable->SetCurrentView(nullptr);
    } catch (const Exception &) {
    }
    if (FSearchForm)
        FSearchForm->RemoveFreeNotification(this);
    FSearchForm = nullptr;
}

void TVelmDBDataViewProps::SetSearchForm(TForm *Value)
{
    if (Value == FSearchForm)
        return;
    if (FSearchForm)
        FSearchForm->RemoveFreeNotification(this);
    FSearchForm = Value;
    if (FSearchForm)
        FSearchForm->FreeNotification(this);
}

// Binds the view to a definition, or unbinds it with null. The connection is set before
// SetAllocated, which may open the dataset.
void TVelmDBDataViewProps::SetInfo(TVelmDBDataViewInfo *Value)
{
    if (Value == FInfo)
        return;
    if (FInfo)
        FInfo->RemoveFreeNotification(this);
    if (FTable)
        FTable->RemoveFreeNotification(this);
    FInfo = Value;
    if (FInfo) {
        FInfo->FreeNotification(this);
        // set and cleared under the one name the view datasets publish
        SetObjectPropByName(FXView, QStringLiteral("Connection"), FInfo->SQLConnection());
        FTable = FInfo->Table();
        if (FTable) {
            FTable->FreeNotification(this);
            FTable->SetConnection(FInfo->SQLConnection());
        }
        // These handlers are copied at binding time, so a later change on the definition does not
        // reach a view already bound. The drawing handlers set in CreateSearchForm work the other
        // way and ask the definition at each call.
        OnChoose = FInfo->OnChoose;
        OnInfo = FInfo->OnInfo;
        OnEkiv = FInfo->OnEkiv;
        OnObj = FInfo->OnObj;
        OnShowArhivaDoc = FInfo->OnShowArhivaDoc;
        AfterChoose = FInfo->AfterChoose;
        BeforeShowSearch = FInfo->BeforeShowSearch;
        AfterShowSearch = FInfo->AfterShowSearch;
        OnCustomizeSearchGridProps = FInfo->OnCustomizeSearchGridProps;
        SetAllocated(true);
    } else {
        SetObjectPropByName(FXView, QStringLiteral("Connection"), nullptr);
        FTable = nullptr;
        OnChoose = nullptr;
        OnInfo = nullptr;
        OnEkiv = nullptr;
        OnObj = OnShowArhivaDoc = nullptr;
        AfterChoose = BeforeShowSearch = AfterShowSearch = nullptr;
        OnCustomizeSearchGridProps = nullptr;
    }
}

void TVelmDBDataViewProps::FreeSearchForm()
{
    // The pointer and the notification are dropped before the delete, so the dying form does not
    // call back into this object. A form already being destroyed is left alone, as deleting it
    // again would free it twice.
    TForm *F = FSearchForm;
    SetSearchForm(nullptr);
    if (F && !(F->ComponentState() & csDestroying))
        delete F;
}

// Turning it on opens the view and reads all its rows, unless the definition wants its views
// closed. In the other cases the search form is freed, and the dataset itself is not closed here.
void TVelmDBDataViewProps::SetAllocated(bool Value)
{
    if (Value == FAllocated)
        return;
    FAllocated = Value;
    if (Value && FInfo && !FInfo->GetViewClosed) {
        try {
            FXView->Open();
            FXView->FetchAll();
        } catch (...) {
            // The flag goes back so that a later call tries the opening again instead of returning
            // early as already allocated.
            FAllocated = false;
            throw;
        }
        return;
    }
    FreeSearchForm();
}

void TVelmDBDataViewProps::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == FTable)
        FTable = nullptr;
    if (AComponent == FInfo)
        FInfo = nullptr;
    if (AComponent == FSearchForm)
        FSearchForm = nullptr;
    if (AComponent == CurrentAlignControl)
        CurrentAlignControl = nullptr;
}

TComponent *TVelmDBDataViewProps::EditForm() const
{
    auto *F = dynamic_cast<TVelmDBSearchBaseForm *>(FSearchForm);
    return F ? F->EditForm() : nullptr;
}

void TVelmDBDataViewProps::SetEditMode(TVelmDBEditMode Value)
{
    // The mode is stored in the definition, so it changes for every view that shares it.
    if (FInfo)
        FInfo->EditMode = Value;
}

QString TVelmDBDataViewProps::ViewPackage() const { return FInfo ? FInfo->Package : QString(); }

unsigned TVelmDBDataViewProps::FormIdent() const
{
    // The tag is wider and signed, so a value such as -1 is refused instead of turning into a huge
    // ident.
    if (Tag < 0 || uint64_t(Tag) > std::numeric_limits<unsigned>::max())
        throw ERangeError(QStringLiteral("Range check error"));
    return unsigned(Tag);
}

// Gives the key of the current row, or 0 when there is none: during an insert, in an empty view,
// or when reading fails. It may open a closed view although it is const.
int TVelmDBDataViewProps::CrtRecCod() const
{
    int64_t Key = 0;
    QString KeyName;
    try {
        if (FTable && FTable->NetState() == dsNetInsert)
            return 0;
        if (!FXView->Active())
            FXView->Open();
        if (FXView->RecNo() < 1)
            return 0;
        const TField *F = FXView->Fields()->Fields(PrimaryKeyFieldIndex);
        Key = F->AsLargeInt();
        KeyName = F->FieldName();
    } catch (const Exception &) {
        return 0;
    }
    // Stands outside the try block, so whatever the conversion to 32 bits raises reaches the
    // caller instead of being turned into 0.
    return RecordKey32(Key, QStringLiteral("The key %1 of the current record of view %2")
                                .arg(KeyName, FInfo && !FInfo->Name().isEmpty() ? FInfo->Name() : FXView->Name()));
}

void TVelmDBDataViewProps::SetCrtRecCod(int Value)
{
    // Moves only when the view has a current row and the code differs, which spares a needless
    // search.
    if (FXView->RecNo() > 0 && CrtRecCod() != Value)
        SetToPos(QChar(13), Value);
}

bool TVelmDBDataViewProps::IsBof() const
{
    if (auto *S = dynamic_cast<TVelmDBSearchTable *>(FXView))
        return S->IsBOF();
    // A dataset's Bof is not necessarily set while it stands on the first row, so record number 1
    // is tested as well. A closed view counts as being at both ends.
    return !FXView->Active() || FXView->Bof() || FXView->RecNo() == 1;
}

bool TVelmDBDataViewProps::IsEof() const
{
    if (auto *S = dynamic_cast<TVelmDBSearchTable *>(FXView))
        return S->IsEOF();
    // With 5 records, standing on record 5 already counts as the end, without having to step past
    // it.
    return !FXView->Active() || FXView->Eof() || FXView->RecNo() == FXView->RecordCount();
}

bool TVelmDBDataViewProps::SetToPos(QChar Key, int64_t Code)
{
    // The refresh comes before the key test, so with ForceRefresh it happens for keys that do not
    // move the view too.
    if (ForceRefresh)
        FXView->Refresh();
    if (Key != QChar(13))
        return false;
    auto *V = dynamic_cast<IVelmDBGenericDataView *>(FXView);
    return V && V->MoveToPK(Code);
}

void TVelmDBDataViewProps::CreateSearch()
{
    MessageDenied_DONE = false;
    CreateSearchForm();
    MessageDenied_DONE = true;
}

void TVelmDBDataViewProps::CreateSearchForm()
{
    // Rights are checked on each call, even when the form already exists. On refusal FSearchForm
    // stays as it was, and is null if no form was ever made, so callers test it.
    if (!FInfo || !FInfo->InitDrepturi())
        return;
    if (!FSearchForm) {
        TForm *F = nullptr;
        // A form class named by the definition comes first, then the extended form for a Detailed
        // definition, then the plain one.
        if (!FInfo->SearchFormName.isEmpty()) {
            TComponent *C = FindClass(QStringLiteral("T") + FInfo->SearchFormName).Create(Application);
            F = dynamic_cast<TForm *>(C);
            if (!F) {
                delete C;
                throw EInvalidCast(QStringLiteral("Invalid class typecast"));
            }
        } else if (FInfo->Detailed) {
            F = New<TVelmSFormExt>(Application);
        } else {
            auto *S = New<TVelmSForm>(Application);
            F = S;
            if (FInfo->NoTitle)
                S->HideTitle();
            const QString Module = FInfo->Owner() ? FInfo->Owner()->Name() : QString();
            const QString Base = QStringLiteral("V_") + Module + u'_' + FInfo->Name();
            QString Name = Base;
            // Looks for a free name, as two components of one owner may not share one. For module
            // DM and definition Clients it tries V_DM_Clients, then V_DM_Clients_1, and so on.
            for (int N = 1; GlobalComponentExists(Name); ++N)
                Name = Base + u'_' + QString::number(N);
            S->SetName(Name);
        }
        SetSearchForm(F);
        if (auto *B = dynamic_cast<TVelmDBSearchBaseForm *>(F)) {
            B->SetView(this);
            // The three handlers ask FInfo at each call, because Notification may have set it to
            // null while the form is still alive.
            B->OnDrawTreeIcon = [this](TObject *Sender, TCanvas *Canvas, TBitmap *Bitmap, TVelmDBColumn *DrawColumn,
                                       int ACol, int ARow, bool IsLeaf, int Level, bool &Painted) {
                if (FInfo && FInfo->OnDrawTreeIcon)
                    FInfo->OnDrawTreeIcon(Sender, Canvas, Bitmap, DrawColumn, ACol, ARow, IsLeaf, Level, Painted);
            };
            B->OnCheckNodeType = [this](TObject *Sender, TVelmDBColumn *DrawColumn, int ACol, int ARow, bool &IsLeaf,
                                        int &Level) {
                if (FInfo && FInfo->OnCheckNodeType)
                    FInfo->OnCheckNodeType(Sender, DrawColumn, ACol, ARow, IsLeaf, Level);
            };
            B->OnDrawACell = [this](TObject *Sender, TCanvas *Canvas, const QRect &Rect, int DataCol, TVelmDBColumn *Column,
                                    TGridDrawState State, bool &Painted) {
                if (FInfo && FInfo->OnDrawACell)
                    FInfo->OnDrawACell(Sender, Canvas, Rect, DataCol, Column, State, Painted);
            };
        }
    }
    // Runs on each call and not only when the form is created, so hints and caption follow the
    // definition's present state.
    if (FInfo->OnGetHints)
        FInfo->OnGetHints(this);
    if (!(FSearchForm->Visible() && TestareMode))
        FSearchForm->SetCaption(FInfo->Caption());
}

int TVelmDBDataViewProps::ShowSearch(QChar &Key, TControl *Control, int aHiddenColl, int64_t InitCode,
                                     int aHelpContext)
{
    MustResetCache = false;
    CurrentAlignControl = Control;
    CreateSearchForm();
    // This must follow CreateSearchForm, whose rights check rewrites FiltruVid and would undo the
    // value set here. The form then receives 13 as its start key.
    if (Key == QChar(1)) {
        Key = QChar(13);
        if (FInfo)
            FInfo->FiltruVid = true;
    }
    if (!FSearchForm)
        return 0;
    int Result = 0;
    try {
        // A value of -1 keeps the form's own help context. If that is 0, the control's context is
        // used when it is at least 1, and the default otherwise.
        if (aHelpContext != -1)
            FSearchForm->HelpContext = aHelpContext;
        if (FSearchForm->HelpContext == 0)
            FSearchForm->HelpContext = Control && Control->HelpContext >= 1 ? Control->HelpContext : DefaultSearchHelpContext;
        if (auto *B = dynamic_cast<TVelmDBSearchBaseForm *>(FSearchForm)) {
            B->HiddenColl = aHiddenColl;
            B->SearchStart = Key;
            B->SearchInitCode = InitCode;
            if (OnCustomizeSearchGridProps) {
                if (auto *S = dynamic_cast<TVelmSForm *>(B))
                    OnCustomizeSearchGridProps(S->Grid, FXView);
                else if (auto *E = dynamic_cast<TVelmSFormExt *>(B))
                    OnCustomizeSearchGridProps(E->Grid, FXView);
            }
            // Only a form of the search base class yields a result. Any other form is simply
            // shown, and the method returns 0.
            Result = B->ShowForm(Control, FInfo->Width, FInfo->Height);
            if (AfterShowSearch)
                AfterShowSearch(FInfo, FXView);
        } else {
            FSearchForm->Show();
        }
    } catch (...) {
        // A form that failed half way is discarded, so the next call builds a fresh one.
        FreeSearchForm();
        throw;
    }
    Application->ProcessMessages();
    Key = QChar(13);
    return Result;
}

// Deletes the current record through the extended search form, and only if the master table
// already stands on Code. It does not move to the record: on any mismatch it returns false.
bool TVelmDBDataViewProps::DeleteCode(int64_t Code)
{
    CreateSearchForm();
    auto *F = dynamic_cast<TVelmSFormExt *>(FSearchForm);
    if (!F)
        return false;
    try {
        // The buttons are brought up to date first because the test below takes the delete
        // button's state as its permission.
        F->AddCustomizers();
        F->EnableButtons();
        if (FTable && FTable->Active() && FTable->FieldCount() > 0 && FTable->Fields()->Fields(0)->AsLargeInt() == Code &&
            F->BDelete && F->BDelete->Enabled())
            return F->GridDeleteCurrentRecord();
    } catch (...) {
        FreeSearchForm();
        throw;
    }
    return false;
}

void TVelmDBDataViewProps::RefreshCrtRecord(int Code)
{
    if (FInfo && FInfo->OnCustomizeSqlText)
        FInfo->OnCustomizeSqlText(FInfo);
    // The state is read before any dataset is reopened, and at the end it decides which recent
    // list gets the entry.
    const TVelmDBNetState State = FTable ? FTable->NetState() : dsNetInactive;
    const bool Editing = State == dsNetInsert || State == dsNetEdit;
    if (auto *S = dynamic_cast<TVelmDBSearchTable *>(FXView)) {
        if (Code >= 0) {
            if (!S->Active())
                S->Open();
            // a record added or deleted since the view was read is not among its rows: read again
            if (!S->LocateByPK(Code)) {
                S->Close();
                S->Open();
                S->LocateByPK(Code);
            }
        }
    } else if (auto *F = dynamic_cast<TVelmDBFilteredDirectSearchTable *>(FXView);
               F && Code >= 0 && FInfo && FInfo->SQLFiltered) {
        // Only the one row is brought up to date, using the definition's SQL for a single key,
        // which avoids running the whole query again.
        F->RefreshAtPK(FInfo->SQLFilteredByPK(), Code, State);
    } else if (F) {
        // Without a single-row query everything is read again. The value of the indexed field is
        // remembered before closing, and after the index is restored the view returns to the
        // nearest match.
        QVariant Key;
        if (!F->IndexName().isEmpty())
            if (const int I = F->IndexDefs()->IndexOf(F->IndexName()); I >= 0)
                if (TField *Field = F->FindField(F->IndexDefs()->Items(I)->Fields))
                    Key = Field->AsVariant();
        const QString Index = F->IndexName();
        F->Close();
        F->Open();
        F->SetIndexName(Index);
        if (Key.isValid())
            F->FindNearest({Key});
    } else {
        // The row number is kept because the reopened dataset starts again at its first row.
        const int RecNo = FXView->RecNo();
        FXView->Close();
        FXView->Open();
        auto *D = dynamic_cast<TVelmDBDirectSearchTable *>(FXView);
        bool Located = false;
        if (Code >= 0 && Editing)
            Located = D ? D->LocateByPK(Code)
                        : FXView->FieldCount() > 0 &&
                              FXView->Locate(FXView->Fields()->Fields(PrimaryKeyFieldIndex)->FieldName(), Code);
        // After an insert or edit the record is looked up by its key, and the old row number is
        // not used even if that fails. Otherwise the view returns to the old position, limited to
        // the last row: from row 8 with 7 rows left it goes to row 7.
        if (!Located && !(Code >= 0 && Editing) && RecNo > 0 && FXView->RecordCount() > 0)
            FXView->SetRecNo(std::min(RecNo, FXView->RecordCount()));
    }
    try {
        auto *Form = dynamic_cast<TVelmDBSearchBaseForm *>(FSearchForm);
        // An entry is made only if the view really stands on the saved record, since the grid text
        // is taken from the current row. Code 15 in a view tagged 3, with the text Cement, gives
        // Cement»15/3«. Errors are swallowed so that the refresh itself still counts as done.
        if (Form && FXView->Tag > 0 && Editing && FXView->Active() && FXView->FieldCount() > 0 &&
            FXView->Fields()->Fields(0)->AsLargeInt() == Code) {
            const QString Entry = Form->GetTextFromGrid() + QStringLiteral("»") + QString::number(Code) + u'/' +
                                  QString::number(FXView->Tag) + QStringLiteral("«");
            PushRecentRecord(Entry, State == dsNetInsert ? RecentAddedRecords : RecentEditedRecords);
        }
    } catch (const Exception &) {
    }
}

void TVelmDBDataViewProps::SetSQLFilterText(const QString &Value)
{
    // The text is remembered even when the definition is not SQLFiltered, but it reaches the
    // dataset only when it is. It is passed on even if unchanged.
    if (Value != FSQLFilterText)
        FSQLFilterText = Value;
    if (FInfo && FInfo->SQLFiltered)
        if (auto *F = dynamic_cast<TVelmDBFilteredDirectSearchTable *>(FXView))
            F->SetSimpleSQLFilter(FSQLFilterText);
}

void TVelmDBDataViewProps::SetSQLFilteringEnabled(bool Value)
{
    if (Value == FSQLFilteringEnabled)
        return;
    FSQLFilteringEnabled = Value;
    if (FInfo && FInfo->SQLFiltered)
        if (auto *F = dynamic_cast<TVelmDBFilteredDirectSearchTable *>(FXView))
            F->SetSQLFilteringEnabled(Value);
}

VL_BEGIN_CLASS(TVelmDBDataViewProps, TComponent)
    .Prop("Info", &TVelmDBDataViewProps::Info, &TVelmDBDataViewProps::SetInfo)
    .Prop("MultiSelect", &TVelmDBDataViewProps::MultiSelect, &TVelmDBDataViewProps::MultiSelect)
VL_END_CLASS

// ---- view datasets ---------------------------------------------------------------------------

namespace {

// The destructor's part common to the three view datasets: the search form goes, and a cached
// view of a detailed definition leaves the cache and releases the module once.
void DestroyView(TDataSet *View, TVelmDBDataViewProps *Props)
{
    if (!Props)
        return;
    // Frees the search form while the view and its property object still exist.
    Props->SetAllocated(false);
    TVelmDBDataViewInfo *Info = Props->Info();
    // A definition that is itself being destroyed is already clearing its list, so neither the
    // list nor the module is touched then.
    if (Info && !(Info->ComponentState() & csDestroying) && Info->Detailed) {
        Info->RemoveView(int(View->Tag));
        TVelmDBModule *M = Info->Module();
        if (M)
            TVelmDBModule::ReleaseModule(M);
    }
}

bool MoveViewToPK(TDataSet *View, bool Found)
{
    // When the key is missing, an open view goes to its first row, so it stands on a known record
    // although the result is false.
    if (!Found && View->Active())
        View->First();
    return Found;
}

}  // namespace

TVelmDBDataView::TVelmDBDataView(TComponent *AOwner) : TVelmDBSearchTable(AOwner) { CreateProps(); }
TVelmDBDataView::~TVelmDBDataView()
{
    // The dataset is closed first, then detached. The property object is still valid here, because
    // owned components are freed only later, by the base destructor.
    Close();
    DestroyView(this, FProps);
}
void TVelmDBDataView::CreateProps() { FProps = new TVelmDBDataViewProps(this); }
bool TVelmDBDataView::MoveToPK(int64_t Code) { return MoveViewToPK(this, LocateByPK(Code)); }

TVelmDBDirectDataView::TVelmDBDirectDataView(TComponent *AOwner) : TVelmDBDirectSearchTable(AOwner) { CreateProps(); }
TVelmDBDirectDataView::~TVelmDBDirectDataView()
{
    Close();
    DestroyView(this, FProps);
}
void TVelmDBDirectDataView::CreateProps() { FProps = new TVelmDBDataViewProps(this); }
bool TVelmDBDirectDataView::MoveToPK(int64_t Code) { return MoveViewToPK(this, LocateByPK(Code)); }

TVelmDBFilteredDirectDataView::TVelmDBFilteredDirectDataView(TComponent *AOwner)
    : TVelmDBFilteredDirectSearchTable(AOwner)
{
    CreateProps();
}
TVelmDBFilteredDirectDataView::~TVelmDBFilteredDirectDataView()
{
    Close();
    DestroyView(this, FProps);
}
void TVelmDBFilteredDirectDataView::CreateProps() { FProps = new TVelmDBDataViewProps(this); }
bool TVelmDBFilteredDirectDataView::MoveToPK(int64_t Code) { return MoveViewToPK(this, LocateByPK(Code)); }

VL_BEGIN_CLASS(TVelmDBDataView, TVelmDBSearchTable)
    .Prop("Props", &TVelmDBDataView::Props)
VL_END_CLASS
VL_BEGIN_CLASS(TVelmDBDirectDataView, TVelmDBDirectSearchTable)
    .Prop("Props", &TVelmDBDirectDataView::Props)
VL_END_CLASS
VL_BEGIN_CLASS(TVelmDBFilteredDirectDataView, TVelmDBFilteredDirectSearchTable)
    .Prop("Props", &TVelmDBFilteredDirectDataView::Props)
VL_END_CLASS

TVelmDBDataViewProps *GetDataViewProps(TDataSet *DataSet)
{
    // Gives null for a null dataset and for one that is not a view, so callers can pass any
    // dataset and test the result.
    auto *V = dynamic_cast<IVelmDBGenericDataView *>(DataSet);
    return V ? V->GetProps() : nullptr;
}
