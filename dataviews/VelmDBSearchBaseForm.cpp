/*
 * Shared behaviour of the browse forms: a grid shows the dataset of a data view, and records are
 * edited or appended through a modal editor bound to the view's table. SetView takes the view and
 * copies its columns into the grid; DoShow later attaches, opens and positions the dataset, and
 * DoClose detaches it. Both edit flows put their view on the table, show the editor and leave
 * through EndEditFlow, whatever the outcome. Layout is read and written through a reader or writer
 * held in the form while ReadObj or WriteObj runs, and the value helpers depend on it. The other
 * handlers work on the grid and its filter row and tolerate either being absent.
 */
#include "dataviews/VelmDBSearchBaseForm.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "dataviews/VelmDBAlphaKeys.h"
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "core/OptiuniVizualizare.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmDBDataModule.h"
#include "core/VelmDBTables.h"
#include "core/VelmDBTools.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmPersistent.h"
#include "core/VelmRights.h"
#include "dataviews/VelmDBDataSource.h"
#include "dataviews/VelmDBDataView.h"
#include "dataviews/VelmDBEventPS.h"
#include "dataviews/VelmDBSearchGrids.h"
#include "dataviews/VelmDBSearchTable.h"
#include "dataviews/VelmListDlg.h"
#include "dataviews/VelmSearchForm.h"
#include "dataviews/VelmSearchFormExt.h"
#include "forms/VelmDBEditForm.h"
#include "forms/VelmFileDialogs.h"
#include "controls/VelmTitle.h"
#include "forms/VelmTranslate.h"
#include "forms/VelmWindows.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

// DoShow copies this into the form being shown, so it has to be set before the show; null leaves
// the form without an action.
TAction *CurrentAction = nullptr;

// The data source is owned by the form. AutoEdit is off so that typing in a bound control does not
// put the dataset into edit state by itself.
TVelmDBSearchBaseForm::TVelmDBSearchBaseForm(TComponent *AOwner) : TVelmTitleForm(AOwner)
{
    auto *DS = new TVelmDBNotPersistentDataSource(this);
    DS->SetName(Name() + QStringLiteral("_BaseDS"));
    DS->FreeNotification(this);
    DS->AutoEdit = false;
    FBaseDS = DS;
}

// The editor goes first because it holds pointers to this form and to its view. The view may
// outlive the form, so it must stop notifying it.
TVelmDBSearchBaseForm::~TVelmDBSearchBaseForm()
{
    FreeEditForm();
    if (FViewProps)
        FViewProps->RemoveFreeNotification(this);
}

// The grid can be looked up only after the inherited call has streamed the components in. It is
// recognised by Tag 101, and the first match decides: a component of another class with that tag
// raises EInvalidCast. Without a match FBaseGrid stays null, which the rest of the class allows
// for.
void TVelmDBSearchBaseForm::Loaded()
{
    TVelmTitleForm::Loaded();
    for (int I = 0; I < ComponentCount(); ++I)
        if (Components(I)->Tag == 101) {
            FBaseGrid = dynamic_cast<TVelmDBSearchGrid *>(Components(I));
            if (!FBaseGrid)
                throw EInvalidCast(QStringLiteral("Invalid class typecast"));
            break;
        }
    HookGridEvents();
}

// The grid's events are forwarded to the form's own ones. Each lambda tests the form's event when
// it fires, so a handler assigned after loading still takes effect.
void TVelmDBSearchBaseForm::HookGridEvents()
{
    if (!FBaseGrid)
        return;
    FBaseGrid->OnDrawTreeIcon = [this](TObject *Sender, TCanvas *Canvas, TBitmap *Bitmap, TVelmDBColumn *DrawColumn,
                                       int ACol, int ARow, bool IsLeaf, int Level, bool &Painted) {
        if (OnDrawTreeIcon)
            OnDrawTreeIcon(Sender, Canvas, Bitmap, DrawColumn, ACol, ARow, IsLeaf, Level, Painted);
    };
    FBaseGrid->OnCheckNodeType = [this](TObject *Sender, TVelmDBColumn *DrawColumn, int ACol, int ARow, bool &IsLeaf,
                                        int &Level) {
        if (OnCheckNodeType)
            OnCheckNodeType(Sender, DrawColumn, ACol, ARow, IsLeaf, Level);
    };
    FBaseGrid->OnDrawACell = [this](TObject *Sender, TCanvas *Canvas, const QRect &Rect, int DataCol,
                                    TVelmDBColumn *Column, TGridDrawState State, bool &Painted) {
        if (OnDrawACell)
            OnDrawACell(Sender, Canvas, Rect, DataCol, Column, State, Painted);
    };
}

TDataSet *TVelmDBSearchBaseForm::_View() const { return FViewProps ? FViewProps->View() : nullptr; }

TVelmDBDataViewInfo *TVelmDBSearchBaseForm::Get_Info() const { return FViewProps ? FViewProps->Info() : nullptr; }

// A missing view, definition or table reads as dsNetInactive, so callers need no null checks.
TVelmDBNetState TVelmDBSearchBaseForm::NetState() const
{
    TVelmDBDataViewInfo *Info = Get_Info();
    return Info && Info->Table() ? Info->Table()->NetState() : dsNetInactive;
}

// The editor is made on first use and kept until FreeEditForm. Application owns it rather than
// this form, so the form has to delete it itself. Without a view the result is null even if an
// editor exists.
TVelmDBEditForm *TVelmDBSearchBaseForm::GetEditForm()
{
    TVelmDBDataViewInfo *Info = Get_Info();
    if (!FEditForm && Info) {
        // This call has to leave by an exception, because the next statement dereferences
        // EditClass.
        if (!Info->EditClass)
            ShowMessageAndAbort(QStringLiteral("Nu pot crea editorul !"));
        TComponent *C = Info->EditClass->Create(Application);
        auto *F = dynamic_cast<TVelmDBEditForm *>(C);
        if (!F) {
            // Deleted before raising, otherwise the wrongly typed component would live on under
            // Application.
            delete C;
            throw EInvalidCast(QStringLiteral("Invalid class typecast"));
        }
        // Stored before the setup below, so an editor whose setup raises is still released by
        // FreeEditForm.
        FEditForm = F;
        F->Tag = FViewProps->Tag;
        F->SetSearchForm(this);
        F->FOriginalCurrentView = FViewProps;
        F->SetActiveControl(F->FirstControl());
        if (F->MainSource())
            F->MainSource()->SetDataSet(FTable);
    }
    return FViewProps ? FEditForm : nullptr;
}

// The member is already null while the editor is being destroyed, so a removal notice finds
// nothing to clear and a second call deletes a null pointer, which does nothing.
void TVelmDBSearchBaseForm::FreeEditForm() { delete std::exchange(FEditForm, nullptr); }

// The free notification moves from the old view to the new one, then the grid's columns are
// rebuilt from the definition. A view without column definitions leaves the grid's present columns
// alone.
void TVelmDBSearchBaseForm::SetView(TVelmDBDataViewProps *Value)
{
    if (FViewProps)
        FViewProps->RemoveFreeNotification(this);
    FViewProps = Value;
    if (!Value)
        return;
    Value->FreeNotification(this);
    FTable = Value->Table();
    TVelmDBDataViewInfo *Info = Get_Info();
    if (!FBaseGrid || !Info || !Info->Columns())
        return;
    // the platform's collections copy item by item
    FBaseGrid->Columns()->Clear();
    for (int I = 0; I < Info->Columns()->Count(); ++I)
        FBaseGrid->Columns()->Add()->Assign(Info->Columns()->Items(I));
    FBaseGrid->SetDefaultDrawing(true);
    FBaseGrid->OnDrawColumnCell = nullptr;
    FBaseGrid->SetSeparatorColumn(0);
    for (int I = 0; I < FBaseGrid->Columns()->Count(); ++I) {
        TVelmDBColumn *C = FBaseGrid->VelmColumn(I);
        // The width is noted before a secondary column is hidden, so it is known when the column
        // is shown again.
        C->SetInvisibleWidth(C->Width());
        if (C->IsSecondary())
            C->SetVisible(false);
        // Taken after the hiding above, so a secondary column is remembered as hidden.
        C->SetOldVisible(C->Visible());
        if (C->IsAutoComplete())
            C->InitAutoComplete();
        // The last selector column wins: with selectors at 2 and 5 the separator ends at 5, and
        // with none it stays at the 0 set above.
        if (C->IsSelector())
            FBaseGrid->SetSeparatorColumn(I);
    }
    // For a grid without columns the test is 0 < 0, so the selector is not initialised.
    if (FBaseGrid->SeparatorColumn() < FBaseGrid->Columns()->Count())
        FBaseGrid->InitSelector();
}

// Clears pointers to components that are being freed. Every member compared here must be
// null-checked before use elsewhere, since any of them can vanish while the form lives.
void TVelmDBSearchBaseForm::Notification(TComponent *AComponent, TOperation Operation)
{
    TVelmTitleForm::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // The table was obtained from the view, so it is dropped together with it.
    if (AComponent == FViewProps) {
        FViewProps = nullptr;
        FTable = nullptr;
    }
    if (AComponent == FBaseDS)
        FBaseDS = nullptr;
    if (AComponent == FEditForm)
        FEditForm = nullptr;
    if (AComponent == FBaseGrid)
        FBaseGrid = nullptr;
}

// Attaches and opens the dataset, places it on the wanted record, and only then runs the inherited
// show, so that OnShow handlers meet a dataset that is already positioned.
void TVelmDBSearchBaseForm::DoShow()
{
    Action = CurrentAction;
    TDataSet *V = _View();
    TVelmDBDataViewInfo *Info = Get_Info();
    if (FBaseDS && FViewProps)
        FBaseDS->SetDataSet(V);
    if (Info && FBaseGrid) {
        // The current record is bookmarked around the attaching of the grid, so a dataset that was
        // already open keeps its position.
        TDataSet *Bound = FBaseDS ? FBaseDS->DataSet() : nullptr;
        TBookmark Mark;
        if (Bound && Bound->Active())
            Mark = Bound->GetBookmark();
        FBaseGrid->SetDataSource(FBaseDS);
        // Failing to return to the record is not worth stopping the show. The bookmark is freed
        // after the catch, so that happens on failure too.
        if (!Mark.isEmpty()) {
            try {
                if (Bound->BookmarkValid(Mark))
                    Bound->GotoBookmark(Mark);
            } catch (const Exception &) {
            }
            Bound->FreeBookmark(Mark);
        }
        if (V) {
            V->SetActive(true);
            if (V->Active()) {
                // Activating an open dataset does not fetch again, hence the explicit refresh for
                // views that ask for it. Detailed views are not refreshed but start at their first
                // record.
                if (!Info->Detailed && FViewProps->ForceRefresh)
                    V->Refresh();
                if (Info->Detailed)
                    V->First();
            }
        }
        if (V && V->Active() && FViewProps) {
            // A positive code must end up visible. It is looked for in the first field, and if it
            // is not there the view is filtered down to it: for a first field COD and code 42 the
            // filter becomes COD=42. Code 0 skips this search but still reaches SetToPos below,
            // while a negative code skips both.
            if (SearchInitCode > 0) {
                TField *First = V->FieldCount() > 0 ? V->Fields()->Fields(0) : nullptr;
                if (First && (V->IsEmpty() || !V->Locate(First->FieldName(), qlonglong(SearchInitCode))))
                    FViewProps->SetSQLFilterText(First->FieldName() + u'=' + QString::number(SearchInitCode));
            }
            if (SearchInitCode >= 0)
                FViewProps->SetToPos(SearchStart, SearchInitCode);
        }
    }
    TVelmTitleForm::DoShow();
    if (FViewProps && FViewProps->BeforeShowSearch)
        FViewProps->BeforeShowSearch(Info, V);
}

// The dataset is only detached here, not closed. A form embedded in the main window must also be
// taken off that window's list of children.
void TVelmDBSearchBaseForm::DoClose(TCloseAction &Action_)
{
    if (FBaseDS)
        FBaseDS->SetDataSet(nullptr);
    if (auto *Main = dynamic_cast<TVelmMainWnd *>(Parent()))
        Main->RemoveChild(this);
    TVelmTitleForm::DoClose(Action_);
}

void TVelmDBSearchBaseForm::Activate()
{
    TVelmTitleForm::Activate();
    BringToFront();
}

// The inherited handling comes first. Activation makes this form's view current again; a parent
// notification, which Windows sends for instance when a child window is created or clicked, raises
// the form if a sibling covers it. The test for the top position avoids raising a form that is
// already there.
void TVelmDBSearchBaseForm::Dispatch(TMessage &Message)
{
    TVelmTitleForm::Dispatch(Message);
    if (Message.Msg == CM_ACTIVATE && !(ComponentState() & csDestroying))
        ReloadModule();
    else if (Message.Msg == WM_PARENTNOTIFY && Parent() && Parent()->Handle()) {
        // the parent's last control is the one on top
        TWinControl *P = Parent();
        if (P->ControlCount() > 0 && P->Controls(P->ControlCount() - 1) != this) {
            BringToFront();
            if (AutoClosing)
                BlockControls();
        }
    }
}

// The table keeps one current view at a time, so the form being activated has to put its own view
// back.
void TVelmDBSearchBaseForm::ReloadModule()
{
    if (ComponentState() & csDestroying)
        return;
    TagModule();
    if (FTable && FViewProps)
        FTable->SetCurrentView(FViewProps);
}

// The module takes over the Tag of the view's dataset. The edit flows call this before touching
// the table, so the module carries the mark of the view being worked on.
void TVelmDBSearchBaseForm::TagModule()
{
    TVelmDBDataViewInfo *Info = Get_Info();
    if (Info && Info->Owner() && _View())
        Info->Owner()->Tag = _View()->Tag;
}

// ---- editing and adding ---------------------------------------------------------------------------

void TVelmDBSearchBaseForm::ShowEditForm(int HelpCtx)
{
    // The editor may be a cached one, so the tag and the event stub are set on every call.
    TVelmDBEditForm *F = GetEditForm();
    if (!F)
        return;
    F->Tag = _View() ? _View()->Tag : 0;
    if (TVelmDBDataViewInfo *Info = Get_Info())
        F->EventProxy()->SetStub(Info->EventStub());
    // An editor with a help context of its own keeps it; the caller's value only fills a 0.
    if (F->HelpContext == 0)
        F->HelpContext = HelpCtx;
    // Modal, so the callers continue only when editing is over and can then look at the outcome.
    F->ShowModal();
    if (AutoClosing)
        Close();
}

// Common end of editing and adding, called from a guard's destructor. Destructors are noexcept, so
// an exception leaving this method would end the program: the closing of the table is caught here,
// and an override of EnableButtons must not raise.
void TVelmDBSearchBaseForm::EndEditFlow()
{
    try {
        if (FTable)
            FTable->Close();
    } catch (const Exception &) {
    }
    EnableButtons();
    FreeEditForm();
    HourglassOff();
    HideClock();
    if (CanFocus())
        SetFocus();
}

// Opens the table on this form's view, lets the descendant move it to the record to edit through
// SetEditPos, and shows the editor. The table must be open before SetEditPos runs.
void TVelmDBSearchBaseForm::EditCurrentRecord(int HelpCtx)
{
    if (FBaseGrid)
        FBaseGrid->SetSearchText({});
    TagModule();
    HourglassOn();
    // Declared outside the try block, so the clean-up runs after the handlers below have shown
    // their messages, on every way out.
    struct End {
        TVelmDBSearchBaseForm *F;
        ~End() { F->EndEditFlow(); }
    } Guard{this};
    try {
        if (FTable) {
            FTable->SetCurrentView(FViewProps);
            FTable->Open();
        }
        DisableButtons();
        SetEditPos();
        ShowEditForm(HelpCtx);
    } catch (const EAbort &) {
        // An abort is a silent cancellation: it is passed on without a message.
        throw;
    } catch (const Exception &) {
        // With SkipRaise the user is told that the record is not saved yet and the exception stops
        // here; otherwise the caller sees it as well.
        if (SkipRaise) {
            ShowError(MLCtrl32->mlInregistrareaIncaNuEsteSalvata->Text());
            return;
        }
        ShowError(MLCtrl32->mlNuPotAfisaFormaDeEditare->Text());
        throw;
    }
}

// Appends a record through the editor and returns the first field of the posted record as an
// integer, or 0 if nothing was posted. Saving a record whose first field is 57 returns 57,
// cancelling returns 0.
int TVelmDBSearchBaseForm::AddRecord(TObject *, int HelpCtx)
{
    if (FBaseGrid)
        FBaseGrid->SetSearchText({});
    TagModule();
    HourglassOn();
    int Result = 0;
    bool Current = false;
    struct End {
        TVelmDBSearchBaseForm *F;
        ~End() { F->EndEditFlow(); }
    } Guard{this};
    // the table's first field after a cancelled append is whatever the table stands on: only a
    // posted record is a new one
    bool Posted = false;
    // Must be declared before the restoring guard, which copies from it. Locals die in reverse
    // order, so the old handler is back on the table before EndEditFlow closes it.
    TDataSetNotifyEvent OldAfterNetPost;
    struct Restore {
        TVelmDBTable *T = nullptr;
        TDataSetNotifyEvent *Old = nullptr;
        ~Restore()
        {
            // T stays null until the handler has really been replaced, so an earlier failure
            // restores nothing.
            if (T)
                T->AfterNetPost = *Old;
        }
    } RestoreAfterNetPost;
    try {
        if (FTable) {
            FTable->SetCurrentView(FViewProps);
            Current = true;
            OldAfterNetPost = FTable->AfterNetPost;
            RestoreAfterNetPost = {FTable, &OldAfterNetPost};
            // The earlier handler is still called, so whoever listens for posts notices no
            // difference. The lambda refers to locals of this call and must not stay on the table
            // after it.
            FTable->AfterNetPost = [&Posted, &OldAfterNetPost](TDataSet *DataSet) {
                Posted = true;
                if (OldAfterNetPost)
                    OldAfterNetPost(DataSet);
            };
            FTable->NetAppend();
        }
        DisableButtons();
        SetEditPos();
        if (FEditForm || GetEditForm()) {
            ShowEditForm(HelpCtx);
            // The new key has to be read here, while the table is still open, because EndEditFlow
            // closes it on return.
            if (Posted && FTable && FTable->Active() && FTable->FieldCount() > 0) {
                Result = FTable->Fields()->Fields(0)->AsInteger();
                if (TVelmDBDataViewInfo *Info = Get_Info(); Info && Info->AfterRecordAdded)
                    Info->AfterRecordAdded(Info);
            }
        }
    } catch (const Exception &E) {
        if (dynamic_cast<const EAbort *>(&E))
            throw;
        ShowError(QStringLiteral("Cannot edit record!\r\r") + E.Message);
        if (Current && FTable)
            try {
                // A failing cancel is swallowed so that the rethrow below still carries the
                // exception that started all this.
                FTable->NetCancel();
            } catch (const Exception &) {
            }
        throw;
    }
    return Result;
}

// ---- short text -------------------------------------------------------------------------------------

QString TVelmDBSearchBaseForm::GetTextFromGrid()
{
    // Builds a short description from the caption and the field texts of all columns, hidden ones
    // included. Caption Clienti with fields 12 and Ion gives "Clienti/12, Ion, ", trailing
    // separator included. Columns are no longer read once the text exceeds 70 characters, and the
    // result is cut to 70.
    try {
        QString Text = Caption() + u'/';
        if (FBaseGrid)
            for (int I = 0; I < FBaseGrid->Columns()->Count(); ++I) {
                if (TField *F = FBaseGrid->Columns()->Items(I)->Field())
                    Text += F->Text() + QStringLiteral(", ");
                if (Text.length() > 70)
                    break;
            }
        return Text.left(70);
    } catch (const Exception &) {
        return QStringLiteral("?");
    }
}

// ---- abstract here --------------------------------------------------------------------------------------

namespace {
// Being noreturn, it lets ShowForm below call it without returning a value.
[[noreturn]] void Abstract() { throw EAbstractError(QStringLiteral("Abstract Error")); }
}  // namespace

// A descendant must override these. The edit flows call DisableButtons, SetEditPos and, on the way
// out, EnableButtons, so none of the three can be left out.
void TVelmDBSearchBaseForm::DisableButtons() { Abstract(); }
void TVelmDBSearchBaseForm::EnableButtons() { Abstract(); }
void TVelmDBSearchBaseForm::SetEditPos() { Abstract(); }
void TVelmDBSearchBaseForm::AddCustomizers() { Abstract(); }
int TVelmDBSearchBaseForm::ShowForm(TControl *, int, int) { Abstract(); }

// ---- layout ------------------------------------------------------------------------------------------

void TVelmDBSearchBaseForm::ReadObj(IVelmReader *Reader)
{
    // Without a SaveName there is no key to read under, so the layout is left alone. A SaveName of
    // Clienti reads from the key Form@Clienti.
    if (SaveName.isEmpty())
        return;
    CurrentReader = Reader;
    KeySaveName = QStringLiteral("Form@") + SaveName;
    // A bad stored value ends the reading but not the opening of the form; what was read before it
    // stays applied.
    try {
        ReadChild();
    } catch (const Exception &) {
    }
    CurrentReader = nullptr;
}

// Counterpart of ReadObj under the same key. The writer is flushed only if WriteChild came through
// without an exception.
void TVelmDBSearchBaseForm::WriteObj(IVelmWriter *Writer)
{
    if (SaveName.isEmpty())
        return;
    CurrentWriter = Writer;
    KeySaveName = QStringLiteral("Form@") + SaveName;
    try {
        WriteChild();
        if (Writer)
            Writer->Flush();
    } catch (const Exception &) {
    }
    CurrentWriter = nullptr;
}

void TVelmDBSearchBaseForm::ReadChild()
{
    // The present size is the default, so a form with nothing stored keeps its size.
    SetWidth(ReadIntValue(QStringLiteral("Width"), Width()));
    SetHeight(ReadIntValue(QStringLiteral("Height"), Height()));
}

void TVelmDBSearchBaseForm::WriteChild()
{
    WriteIntValue(QStringLiteral("Width"), Width());
    WriteIntValue(QStringLiteral("Height"), Height());
}

void TVelmDBSearchBaseForm::ExportConfig()
{
    try {
        TVelmPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
        // The guard ends with the try block, so the writer is released before the configuration
        // file is stored below, and also when something raises.
        struct Release {
            ~Release() { TVelmPersistenceConfig::ReleaseWriter(); }
        } Guard;
        WriteObj(TVelmPersistenceConfig::GetWriter());
    } catch (const Exception &) {
        return;
    }
    try {
        StoreConfigFile(SaveName, 0, -1);
    } catch (const Exception &) {
    }
}

void TVelmDBSearchBaseForm::WriteIntValue(const QString &Name, int Value)
{
    if (CurrentWriter)
        CurrentWriter->WriteProperty(KeySaveName, Name, QString::number(Value));
}

// True is written as -1, the form that ReadBoolValue also uses for its default.
void TVelmDBSearchBaseForm::WriteBoolValue(const QString &Name, bool Value)
{
    if (CurrentWriter)
        CurrentWriter->WriteProperty(KeySaveName, Name, Value ? QStringLiteral("-1") : QStringLiteral("0"));
}

// A stored empty text cannot be told from a missing one: both give the default, as does the
// absence of a reader.
QString TVelmDBSearchBaseForm::ReadTextValue(const QString &Name, const QString &Default)
{
    QString V;
    if (CurrentReader)
        CurrentReader->ReadProperty(KeySaveName, Name, V);
    return V.isEmpty() ? Default : V;
}

// A stored text that is not a number raises from StrToInt; ReadObj catches that for the layout.
int TVelmDBSearchBaseForm::ReadIntValue(const QString &Name, int Default)
{
    const QString V = ReadTextValue(Name, {});
    return V.isEmpty() ? Default : StrToInt(V);
}

bool TVelmDBSearchBaseForm::ReadBoolValue(const QString &Name, bool Default)
{
    // the platform's text-to-Boolean reading: "-1" and "0" as written, also "True" and "False"
    const QString V = ReadTextValue(Name, Default ? QStringLiteral("-1") : QStringLiteral("0")).trimmed();
    if (V.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (V.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool Ok = false;
    // Any number but zero counts as true, so -1, 1 and 0.5 are true and 0 is false. A text such as
    // "yes", or one of blanks only, raises EConvertError.
    const double N = V.toDouble(&Ok);
    if (!Ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(V));
    return N != 0;
}

// ---- translation ---------------------------------------------------------------------------------------

void TVelmDBSearchBaseForm::GetTrad()
{
    // For RO the texts stand as the form has them.
    if (!MultiLanguage || CurrentLanguage == QLatin1String("RO"))
        return;
    TVelmDBDataViewInfo *Info = Get_Info();
    if (!Info)
        return;
    // While the form is being destroyed no new reader is asked for; one that is already set would
    // still be used.
    if (!(ComponentState() & csDestroying)) {
        TVelmPersistenceTrad::SetPersistencePath(Info->Owner() ? Info->Owner()->Name() : QString());
        CurrentReaderT = TVelmPersistenceTrad::GetReader();
    }
    IVelmReader *R = CurrentReaderT;
    if (!R)
        return;
    // Holds a reference to the member, so leaving the method both clears CurrentReaderT and
    // releases the reader, even after an exception.
    struct Release {
        IVelmReader *&Reader;
        ~Release()
        {
            Reader = nullptr;
            TVelmPersistenceTrad::ReleaseReader();
        }
    } Guard{CurrentReaderT};
    if (TitleBar())
        TitleBar()->SetCaption(R->ReadValue(Info->Name(), 1, Caption()));
    // The present text goes along with each lookup. Number 1 stands for a caption, 2 for a hint
    // and 3 for a pick list. Titles are keyed by view, as in Clienti.Title.NUME, but pick lists by
    // grid, as in Grid.PickList.NUME.
    for (int I = 0; I < ComponentCount(); ++I) {
        TComponent *C = Components(I);
        if (auto *L = dynamic_cast<TLabel *>(C)) {
            L->SetCaption(R->ReadValue(L->Name(), 1, L->Caption()));
            L->SetHint(R->ReadValue(L->Name(), 2, L->Hint()));
        } else if (auto *M = dynamic_cast<TMenuItem *>(C)) {
            M->SetCaption(R->ReadValue(M->Name(), 1, M->Caption()));
        } else if (auto *B = dynamic_cast<TButton *>(C)) {
            B->SetCaption(R->ReadValue(B->Name(), 1, B->Caption()));
            B->SetHint(R->ReadValue(B->Name(), 2, B->Hint()));
        } else if (auto *G = dynamic_cast<TVelmDBGrid *>(C)) {
            for (int K = 0; K < G->Columns()->Count(); ++K) {
                TVelmDBColumn *Col = G->VelmColumn(K);
                const QString Field = Col->FieldName();
                // A title with a live button reads its caption and hint under ".Button."; the
                // title controls are missing from the grid yet, so every title reads its caption.
                Col->Title()->SetCaption(
                    R->ReadValue(Info->Name() + QStringLiteral(".Title.") + Field, 1, Col->Title()->Caption()));
                if (Col->PickList()->Count() > 0)
                    Col->PickList()->SetText(R->ReadValue(G->Name() + QStringLiteral(".PickList.") + Field, 3,
                                                          Col->PickList()->Text()));
            }
        }
    }
}

// ---- views self-test ------------------------------------------------------------------------------------

void TVelmDBSearchBaseForm::TestViews(TObject *Sender)
{
    // Opens the chosen views of the module one after another in their browse forms and keeps the
    // names of those that fail in a log, which a later run can use as its selection.
    TVelmDBDataViewInfo *Own = Get_Info();
    TComponent *Module = Own ? Own->Owner() : nullptr;
    if (!Module)
        return;
    // Every other view of the module that opens in a browse form of its own.
    auto Testable = [Own](TComponent *C) -> TVelmDBDataViewInfo * {
        auto *I = dynamic_cast<TVelmDBDataViewInfo *>(C);
        return I && I != Own && !I->Detailed ? I : nullptr;
    };
    const QString AllViews = QStringLiteral("....Toate   ");
    const QString FailedViews = QStringLiteral("....Toate din lista cu erori...");
    std::unique_ptr<TVelmListDlg> Dlg(New<TVelmListDlg>(Application));
    Dlg->Sorted = true;
    Dlg->GridFont()->SetStyle(TFontStyles{fsBold});
    Dlg->SetCaption(Module->Name());
    Dlg->SetSelectedIndex(0);
    Dlg->Add(AllViews);
    Dlg->Add(FailedViews);
    for (int I = 0; I < Module->ComponentCount(); ++I)
        if (TVelmDBDataViewInfo *V = Testable(Module->Components(I)))
            Dlg->Add(V->Name());
    Dlg->SetVisibleItems(Dlg->Count() + 1);
    const int Chosen = Dlg->Execute(dynamic_cast<TControl *>(Sender));
    const QString Choice = Chosen >= 0 && Dlg->GetItem(Chosen) ? Dlg->GetItem(Chosen)->Display : QString();

    // The views open as a user would see them, without the developer's buttons.
    struct TestModeBack {
        bool Was = PGTestMode;
        ~TestModeBack() { PGTestMode = Was; }
    } Back;
    PGTestMode = false;

    const QString ClassName = Module->ClassName();
    const QString LogFile = IncludeTrailingPathDelimiter(DeveloperFolder) + CurrentUserName + u'_' + ClassName +
                            QStringLiteral(".txt");
    TStringList Failed;
    // The previous log is loaded before the loop, because the loop deletes and rewrites that file.
    if (Choice == FailedViews && FileExists(LogFile))
        Failed.LoadFromFile(LogFile);
    if (Chosen < 0)
        return;
    // A view is taken for the choice of all, for its presence in the previous error list, or for
    // its own name.
    auto Selected = [&](TVelmDBDataViewInfo *V) {
        return Choice == AllViews || (Choice == FailedViews && Failed.IndexOf(V->Name()) >= 0) ||
               Choice == V->Name();
    };

    TStringList Errors;
    const int Ident = _View() ? int(_View()->Tag) : 0;
    for (int I = 0; I < Module->ComponentCount(); ++I) {
        TVelmDBDataViewInfo *V = Testable(Module->Components(I));
        if (V && Selected(V)) {
            const QString Names = ClassName + u'.' + V->Name();
            try {
                TraceSqlBeforeOpen(QStringLiteral("BEGIN ==========") + Names);
                // a mark left by an earlier view that failed must not blame this one
                ViewOpening = false;
                std::unique_ptr<TDataSet> View;
                bool Raised = false;
                // The inner handler turns an exception into a mark, so the view is still listed as
                // failed, freed and closed off in the trace.
                try {
                    View.reset(V->GetView(Ident));
                    if (TVelmDBDataViewProps *P = GetDataViewProps(View.get())) {
                        // the form's title names the view under test; the definition keeps its own afterwards
                        struct CaptionBack {
                            // Was is initialised from Info, so Info has to stay declared first.
                            // The caption is restored even if ShowSearch raises.
                            TVelmDBDataViewInfo *Info;
                            QString Was = Info->Caption();
                            ~CaptionBack() { Info->SetCaption(Was); }
                        } Back{P->Info()};
                        P->Info()->SetCaption(Names + QStringLiteral(" = ") + Back.Was);
                        QChar Key(13);
                        P->ShowSearch(Key, nullptr, -1, -1, -1);
                    }
                } catch (const Exception &) {
                    // what the test looks for: a view that cannot open, whatever kind of dataset it is
                    Raised = true;
                }
                // A view fails either by raising or by leaving the opening mark set, which covers
                // errors that were handled further down.
                if (ViewOpening || Raised)
                    Errors.Add(V->Name());
                ViewOpening = false;
                View.reset();   // with its browse form
                if (V->DecodeFromServerObj)
                    TraceSqlBeforeOpen(V->InfoDecodeTable);
                TraceSqlBeforeOpen(QStringLiteral("END ----------") + Names);
            } catch (const Exception &) {
            }
        }
        // The log is rewritten after every component, so a run that breaks off still leaves the
        // failures found so far. Without failures no file remains.
        DeleteFile(LogFile);
        if (Errors.Count() > 0)
            Errors.SaveToFile(LogFile);
    }

    TraceSqlBeforeOpen(QStringLiteral("InfoDecodeTables"));
    for (int I = 0; I < Module->ComponentCount(); ++I) {
        TVelmDBDataViewInfo *V = Testable(Module->Components(I));
        // Only decode objects whose name starts with V in either case are listed. View Clienti
        // with vClienti gives: select 'Clienti' V, X.* from vClienti x;
        if (V && V->DecodeFromServerObj && V->InfoDecodeTable.toUpper().startsWith(u'V'))
            TraceSqlBeforeOpen(QStringLiteral("select '") + V->Name() + QStringLiteral("' V, X.* from ") +
                               V->InfoDecodeTable + QStringLiteral(" x;"));
    }
    TraceSqlBeforeOpen(QStringLiteral("End decode"));
}

// ---- what both browse forms do alike ----------------------------------------------------------------------

bool TVelmDBSearchBaseForm::Designing() const { return HasState(csDesigning); }

void TVelmDBSearchBaseForm::VelmDBSearchBaseFormResize(TObject *)
{
    if (Visible() && Grid)
        Grid->ExpandToGridWidth();
}

// While recording, writes the first column's text of the current record as a grid step, followed
// by the button's step if there is one. RemoveEnter strips the marker, so "12[Enter]" is recorded
// as "12".
void TVelmDBSearchBaseForm::RecordStep(TVelmGlassButton *Button, bool RemoveEnter)
{
    if (!RecorderActive || !Grid)
        return;
    QString Text;
    if (Grid->Columns()->Count() > 0)
        if (TField *F = Grid->Columns()->Items(0)->Field())
            Text = F->Text();
    if (RemoveEnter)
        Text.remove(QStringLiteral("[Enter]"));
    Grid->KeysBuffer = Text;
    Grid->AddWiz();
    if (Button) {
        // The flag that keeps the button out of the recording is lifted for this one call and then
        // put back.
        const bool Old = Button->FaraAddWiz;
        Button->FaraAddWiz = false;
        Button->AddWiz();
        Button->FaraAddWiz = Old;
    }
}

void TVelmDBSearchBaseForm::BFindTextClick(TObject *)
{
    if (Grid)
        Grid->FindText();
}

void TVelmDBSearchBaseForm::BFindTextNextClick(TObject *)
{
    if (Grid)
        Grid->FindNext();
}

void TVelmDBSearchBaseForm::AratacoloaneClick(TObject *Sender)
{
    if (AccessDenied(QStringLiteral("CONFIGVIEW"), QStringLiteral("@")))
        return;
    if (Grid)
        Grid->AratacoloaneClick(Sender);
}

void TVelmDBSearchBaseForm::ImportconfigurariClick(TObject *Sender)
{
    if (Grid)
        Grid->ImportconfigurariClick(Sender);
}

void TVelmDBSearchBaseForm::BTestViewsClick(TObject *Sender)
{
    if (IsPostgres)
        if (auto *Main = dynamic_cast<TVelmMainWnd *>(Owner()))
            Main->DoSomething();
    TestViews(Sender);
}

// False means test mode, in which nothing was read, so a descendant can skip its own part.
bool TVelmDBSearchBaseForm::ReadBrowseLayout()
{
    if (TestareMode)
        return false;
    // The qualified call bypasses virtual dispatch; an override of ReadChild that calls this
    // method would otherwise recurse without end.
    TVelmDBSearchBaseForm::ReadChild();
    if (MultiLanguage) {
        TVelmPersistenceTrad::SetPersistencePath(TranslationFileName(this));
        try {
            CurrentReaderT = TVelmPersistenceTrad::GetReader();
            for (int I = 0; I < ComponentCount(); ++I)
                SolveTraducere(Components(I));
        } catch (const Exception &) {
        }
        // This reader is given back before GetTrad, which obtains and releases one of its own.
        CurrentReaderT = nullptr;
        TVelmPersistenceTrad::ReleaseReader();
        GetTrad();
    }
    TVelmDBDataViewInfo *Info = Get_Info();
    // Configurable columns are added before the stored grid layout is read, so that the layout can
    // cover them too.
    if (Info && Info->OnAddConfigColumns)
        Info->OnAddConfigColumns(Grid);
    if (Grid)
        Grid->ReadChildObj(QStringLiteral("View"), CurrentReader);
    return true;
}

// Mirrors ReadBrowseLayout: same test mode rule, same key part for the grid, and a qualified base
// call for the same reason.
bool TVelmDBSearchBaseForm::WriteBrowseLayout()
{
    if (TestareMode)
        return false;
    TVelmDBSearchBaseForm::WriteChild();
    if (Grid)
        Grid->WriteChildObj(QStringLiteral("View"), CurrentWriter);
    return true;
}

void TVelmDBSearchBaseForm::GridKeyPress(TObject *, QChar &Key) { DoGridKeyPress(Key); }

void TVelmDBSearchBaseForm::GridMouseUp(TObject *, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    DoGridMouseUp(Button, Shift, X, Y);
}

void TVelmDBSearchBaseForm::GridCellClick(TColumn *)
{
    if (TouchScreenMode)
        TouchKeypad(0);
}

void TVelmDBSearchBaseForm::GFilterClick(TObject *)
{
    if (TouchScreenMode)
        TouchKeypad(1);
}

// Value tells where the touch came from: 0 for the grid, 1 for the filter row. Nothing happens
// before the form is activated or while the keypad is already showing.
void TVelmDBSearchBaseForm::TouchKeypad(int Value)
{
    if (!Activated || (FrmDBAlphaKeys && FrmDBAlphaKeys->Visible()))
        return;
    // Offers A while adding is enabled and D while editing is; with both the keypad gets "AD".
    QString Letters;
    if (BAdaug && BAdaug->Enabled())
        Letters += u'A';
    if (BEdit && BEdit->Enabled())
        Letters += u'D';
    const int R = TFrmDBAlphaKeys::ExecuteDB(false, Value, Grid, GFilter, nullptr, {}, Letters, this, false, {});
    // Result 1 acts like Enter in the grid, 6 adds and 14 edits, the last two only if their button
    // is still enabled. Every other result closes the form with mrCancel.
    if (R == 1) {
        QChar Key(13);
        DoGridKeyPress(Key);
    } else if (R == 6) {
        if (BAdaug && BAdaug->Enabled())
            BAdaugClick(BAdaug);
    } else if (R == 14) {
        if (BEdit && BEdit->Enabled())
            BEditClick(BEdit);
    } else {
        SetModalResult(mrCancel);
    }
}

// The filter cells follow the columns by position, so they are resized and emptied after a move;
// conditions typed before it are lost.
void TVelmDBSearchBaseForm::GridColumnMoved(TObject *, int, int)
{
    if (Designing() || !Grid)
        return;
    Grid->ResizeFilterColumns();
    Grid->ClearFilterCells(0);
}

void TVelmDBSearchBaseForm::GridDoToate(bool &SQLFiltering, bool)
{
    if (Designing())
        return;
    // not a filtering of the grid's own: the filter row is composed here, as it stands
    TVelmDBGridFilter Filter;
    if (Grid)
        Filter = Grid->ComposedFilter();
    GridDoFiltrare(SQLFiltering, Filter);
}

void TVelmDBSearchBaseForm::SetFilterColor(TColor Color)
{
    if (!GFilter)
        return;
    GFilter->SetColor(Color);
    GFilter->SetFixedColor(Color);
}

// Drops every filter in force, from the search text to the dataset's own, then opens the filter
// row for a new one. Only views filtered in SQL get an enabled row; for the others it is greyed
// and the focus goes to the grid.
void TVelmDBSearchBaseForm::FilterButtonClick(TColor Enabled, bool EditorOn)
{
    if (!Grid || !GFilter)
        return;
    Grid->SetSearchText({});
    Grid->SetUseFilter(false);
    if (TDataSet *D = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr)
        D->SetFiltered(false);
    Grid->ClearFilterCells(0);
    TVelmDBDataViewInfo *Info = Get_Info();
    GFilter->SetEnabled(Info && Info->SQLFiltered);
    if (GFilter->Enabled()) {
        SetFilterColor(Enabled);
        // Column 0 is not for typing, so the cursor must stand between 1 and ColCount - 1: with 5
        // columns, 1 to 4 are kept and anything else becomes 1.
        if (GFilter->Col() < 1 || GFilter->Col() > GFilter->ColCount() - 1)
            GFilter->SetCol(1);
        if (EditorOn)
            GFilter->SetEditorMode(true);
        if (GFilter->CanFocus())
            GFilter->SetFocus();
    } else {
        SetFilterColor(DisabledFilterColor);
        if (Grid->CanFocus())
            Grid->SetFocus();
    }
}

TDesignObj *TVelmDBSearchBaseForm::ViewTheme()
{
    int Kind = OptObj ? OptObj->DateSauListe : 0;
    // The option indexes an array, so a value outside 0 to mRestaurant falls back to the first
    // theme instead of reading past the end.
    if (Kind < 0 || Kind > int(mRestaurant))
        Kind = 0;
    return DesignObjects[Kind];
}

void TVelmDBSearchBaseForm::LinkGridAndFilterRow()
{
    FBaseFilter = GFilter;
    if (Grid) {
        Grid->SetFilterGrid(GFilter);
        Grid->SetAllowedOps(TVelmDBAllowedOps{aoInsert, aoDelete});
    }
}

void TVelmDBSearchBaseForm::ApplyGridAndTitleTheme(TDesignObj *D, TVelmTitleBar *Bar)
{
    if (Grid) {
        Grid->SetFixedColor(LightenColor(D->ViewGColor, 40));
        Grid->SetColor(D->ViewGColor);
        Grid->SelColor = D->ViewSelColor;
    }
    if (Bar) {
        // Equal start and end colours give the bar a plain fill without a gradient.
        Bar->SetStartColor(D->ViewColor);
        Bar->SetEndColor(D->ViewColor);
        Bar->SetTitleColor(D->VTitleFontColor);
        Bar->Font()->SetColor(D->VTitleFontColor);
        Bar->Font()->SetName(D->VTitleFontName);
        Bar->Font()->SetSize(D->VTitleFontSIZE);
        Bar->Font()->SetStyle(D->VTitleFontBold == 1 ? TFontStyles{fsBold} : TFontStyles{});
    }
}

// Exactly one record takes the singular text; every other count, 0 included, takes the plural with
// the number. A missing or closed dataset counts as 0.
QString TVelmDBSearchBaseForm::CountText() const
{
    TDataSet *D = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    const int N = D && D->Active() ? D->RecordCount() : 0;
    const QString Count = N == 1 ? MLCtrl32->mlOLinie->Text() : Format(MLCtrl32->mlSLinii->Text(), {IntToStr(N)});
    return Format(MLCtrl32->mlFiltruS->Text(), {Count});
}

// False means the view is not filtered in SQL and nothing was changed, so the caller has to filter
// in another way. True means the condition, or its replacement below, is in force.
bool TVelmDBSearchBaseForm::FilterViewInSQL(const QString &Where)
{
    TVelmDBDataViewInfo *Info = Get_Info();
    if (!Info || !Info->SQLFiltered || !FViewProps)
        return false;
    FViewProps->SetSQLFilterText(Where);
    // Unless the definition permits an empty filter, 1=0 is set instead: it matches no row, so the
    // whole table is not fetched. The user is told, and the focus returns to the filter row.
    if (FViewProps->SQLFilterText().isEmpty() && !Info->FiltruVid) {
        FViewProps->SetSQLFilterText(QStringLiteral("1=0"));
        EmptyFilterRefused();
        if (GFilter && GFilter->CanFocus())
            GFilter->SetFocus();
    }
    FViewProps->SetSQLFilteringEnabled(true);
    return true;
}

// ---- registration -----------------------------------------------------------------------------------------

void InitializeVelmDBSearchBaseForm()
{
    // Registration lets form streaming create these classes from their names, so it has to happen
    // before such a form is loaded.
    RegisterClasses({&TVelmDBSearchGrid::StaticClass(), &TVelmSForm::StaticClass(), &TVelmSFormExt::StaticClass()});
}

// Members are published here under text names. Whatever binds to them by name depends on the
// spelling, so renaming a member means keeping its text in step.
VL_BEGIN_CLASS(TVelmDBSearchBaseForm, TVelmTitleForm)
    .Prop("BaseDS", &TVelmDBSearchBaseForm::BaseDS)
    .Field("Grid", &TVelmDBSearchBaseForm::Grid)
    .Field("GFilter", &TVelmDBSearchBaseForm::GFilter)
    .Field("LAll", &TVelmDBSearchBaseForm::LAll)
    .Field("BAdaug", &TVelmDBSearchBaseForm::BAdaug)
    .Field("BEdit", &TVelmDBSearchBaseForm::BEdit)
    .Method("VelmDBSearchBaseFormResize", &TVelmDBSearchBaseForm::VelmDBSearchBaseFormResize)
    .Method("BFindTextClick", &TVelmDBSearchBaseForm::BFindTextClick)
    .Method("BFindTextNextClick", &TVelmDBSearchBaseForm::BFindTextNextClick)
    .Method("AratacoloaneClick", &TVelmDBSearchBaseForm::AratacoloaneClick)
    .Method("ImportconfigurariClick", &TVelmDBSearchBaseForm::ImportconfigurariClick)
    .Method("BTestViewsClick", &TVelmDBSearchBaseForm::BTestViewsClick)
    .Method("GridCellClick", &TVelmDBSearchBaseForm::GridCellClick)
    .Method("GridColumnMoved", &TVelmDBSearchBaseForm::GridColumnMoved)
    .Method("GridKeyPress", &TVelmDBSearchBaseForm::GridKeyPress)
    .Method("GridMouseUp", &TVelmDBSearchBaseForm::GridMouseUp)
    .Method("GridDoToate", &TVelmDBSearchBaseForm::GridDoToate)
    .Method("GFilterClick", &TVelmDBSearchBaseForm::GFilterClick)
VL_END_CLASS
