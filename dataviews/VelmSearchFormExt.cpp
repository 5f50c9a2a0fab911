/*
 * Runs a browse form over a data view, either docked in a host window or modal. ShowForm loads the
 * saved layout and picks the mode, the show handler then sets up filtering, colours and focus, and
 * DoClose writes the layout back and lets a docked form free itself. Grid keys, double clicks,
 * buttons and menu items end in the same click handlers, which act on the current record and need
 * FHasFocus for add, edit and delete. EnableButtons derives the command states from the view's
 * edit rights and its records, so it runs again after work that may change either. Filtering has
 * two modes, in SQL or locally in the grid, and the filter row's colour tells which one is on.
 */
#include "dataviews/VelmSearchFormExt.h"

#include "controls/VelmActives.h"
#include "dataviews/VelmDBAlphaKeys.h"
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmDBCtrl32Global.h"
#include "core/VelmDBTables.h"
#include "core/VelmDBTools.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmPersistent.h"
#include "core/VelmRights.h"
#include "core/VelmCustomizers.h"
#include "dataviews/VelmDBDataSource.h"
#include "dataviews/VelmDBDataView.h"
#include "dataviews/VelmDBEventPS.h"
#include "dataviews/VelmDBSearchGrids.h"
#include "dataviews/VelmMiscCtrl.h"
#include "forms/VelmDBEditForm.h"
#include "forms/VelmMultiLangDlg.h"
#include "controls/VelmPanels.h"
#include "controls/VelmTitle.h"
#include "forms/VelmTranslate.h"
#include "forms/VelmWindows.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WinApi.h"
#include "platform/vcl/WindowPos.h"

#include <QApplication>

// Empty until someone assigns it; BNavClick tests it first, so without a hook the button records
// its step and does nothing more.
std::function<void(TDataSet *View)> NavigatorHook;
// BLogClick fills the arguments with the view's owner, its table name, the first field of the
// current record and kind 0.
std::function<void(TComponent *Module, const QString &TableName, int Code, int Kind)> DocumentLogHook;

namespace {

// The documents whose first field opens the navigator.
const char *const DocumentKeys[] = {"CODNCREDIT",   "CODCOMANDA",  "CODIES",       "CODINTR",         "CODTRANSF",
                                    "CODCOMPENS",   "CODTREZOR",   "CODRECLAMATIE", "CODTASK",        "CODRAPORTP",
                                    "CODEMULARE",   "CODBCAR",     "CODCANTAR",    "CODPLATA",        "CODLANSARE",
                                    "CODOPORTUNITATE", "CODCONTRACT", "CODOFERTA", "CODSERTAR"};

}  // namespace

// FIsRuntime is what later allows the destructor to detach from the view's properties and DoClose
// to ask for caFree.
TVelmSFormExt::TVelmSFormExt(TComponent *AOwner) : TVelmDBSearchBaseForm(AOwner)
{
    FIsRuntime = true;
    FMaximized = FMinimized = false;
}

// Unhooks the form from the view's properties, then frees the dataset of a docked form. A modal
// form leaves the dataset alone, and so does a form whose view info is itself being destroyed.
TVelmSFormExt::~TVelmSFormExt()
{
    // Taken into locals before anything is detached, because SetView(nullptr) below drops the
    // form's own link while V is still needed for the delete.
    TVelmDBDataViewInfo *Info = Get_Info();
    TDataSet *V = _View();
    TVelmDBDataViewProps *Props = FViewProps;
    if (FIsRuntime && Props) {
        if (Props->SearchForm() == this)
            Props->SetSearchForm(nullptr);
        // a docked form owned its view dataset: it goes with the form
        if (!FModalShow && V && Info && !(Info->ComponentState() & csDestroying)) {
            // Both links to the dataset, the form's and the data source's, are cut before the
            // delete, so that neither is left pointing at a freed object.
            SetView(nullptr);
            if (FBaseDS)
                FBaseDS->SetDataSet(nullptr);
            delete V;
        }
    }
}

// ---- creation and theme -------------------------------------------------------------------------------

void TVelmSFormExt::VelmDBSearchBaseFormCreate(TObject *)
{
    LinkGridAndFilterRow();
    ApplyDesign();
}

// Derives the form's shades from the theme's ViewColor in a chain: PAll is lightened by 40 from
// it, and FilterColor by 20 from PAll. Without a theme all colours stay as they are.
void TVelmSFormExt::ApplyDesign()
{
    TDesignObj *D = ViewTheme();
    if (!D)
        return;
    SetColor(D->ViewColor);
    for (TWinControl *C : std::initializer_list<TWinControl *>{BDelete, PTitle, Toolbar})
        if (C)
            C->SetColor(D->ViewColor);
    if (PAll) {
        PAll->SetColor(LightenColor(D->ViewColor, 40));
        if (PFindText)
            PFindText->SetColor(PAll->Color());
        FilterColor = LightenColor(PAll->Color(), 20);
    }
    // Must come after the block above, which computes FilterColor. The show handler and
    // BSearchClick reuse that colour later to mark the SQL filtering mode.
    for (TWinControl *C : std::initializer_list<TWinControl *>{GFilter, PFilter})
        if (C)
            C->SetColor(FilterColor);
    ApplyGridAndTitleTheme(D, TitleBarExt);
}

// Creates one object from each class registered for this form type and hands it to the form;
// EnableButtons later applies them. With no global manager nothing is added.
void TVelmSFormExt::AddCustomizers()
{
    if (TVelmGlobalCustomizersManager *M = GlobalCustomizersManager())
        for (TVelmCustomizerClass Make : M->GetCustomizers(&TVelmSFormExt::StaticClass()))
            AddCustomizer(Make());
}

// Losing the focus greys the title bar, but gaining it does not bring the colour back: that is
// done in EnableButtons. FHasFocus also gates the add, edit and delete commands.
void TVelmSFormExt::SetHasFocus(bool Value)
{
    FHasFocus = Value;
    if (!Value && TitleBarExt)
        TitleBarExt->SetGrayed(true);
}

// ---- showing ---------------------------------------------------------------------------------------------

int TVelmSFormExt::ShowForm(TControl *Control, int NewWidth, int NewHeight)
{
    AddCustomizers();
    // A requested width of 300 becomes 450, while 600 is kept; the height is taken as given.
    SetWidth(std::max(NewWidth, 450));
    SetHeight(NewHeight);
    // The position is kept here because reading the layout, docking and the modal bounds below can
    // move the form; the show handler puts it back.
    BufTop = Top();
    BufLeft = Left();
    FModalShow = false;
    SetWindowState(wsNormal);
    SetVisibleTitleBar(true);
    TVelmDBDataViewInfo *Info = Get_Info();
    const QString Module = Info && Info->Owner() ? Info->Owner()->Name() : QString();
    if (Info) {
        // Set on each show and read again by DoClose, so a form opened while designing or testing
        // neither loads nor writes a layout.
        Info->PersistanceEnabled = !(HasState(csDesigning) || TestareMode);
        TraceMessage(QStringLiteral("View name: ") + Module + u'.' + Info->Name());
        if (Info->PersistanceEnabled) {
            // Owner name and view name together key the layout: view Items of module Stock uses
            // Stock_Items. DoClose builds the same name, so the two must change together.
            SaveName = Module + u'_' + Info->Name();
            if (Grid)
                Grid->SaveName = SaveName;
            try {
                TVelmPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
                // Gives the reader back on every way out of the block, also when ReadObj throws.
                // The handler below swallows the error, and the form opens with whatever settings
                // it has by then.
                struct Release {
                    ~Release() { TVelmPersistenceConfig::ReleaseReader(); }
                } Guard;
                ReadObj(TVelmPersistenceConfig::GetReader());
            } catch (const Exception &) {
            }
        }
    }
    if (Grid)
        for (int I = 0; I < Grid->Columns()->Count(); ++I) {
            TVelmDBColumn *C = Grid->VelmColumn(I);
            C->SetDynamicWidth(true);
            C->Title()->SetAlignment(taCenter);
            C->Title()->Font()->SetSize(Grid->Font()->Size());
        }
    AlignControl = Control;
    int Result = 0;
    if (auto *Host = dynamic_cast<TWinControl *>(Control)) {
        SetParent(Host);
        if (auto *Main = dynamic_cast<TVelmMainWnd *>(Host))
            Main->AddChild(this);
        // In the generation run the form is not shown: it does its pass over the edit form and
        // closes.
        if (TestareMode && GenerareMode) {
            GenerationPass();
            Close();
        } else {
            Show();
        }
        EnableButtons();
    } else {
        // Set before ShowModal because code that runs while the form is up depends on it:
        // DisableButtons returns early, DoClose leaves out caFree and BLogClick sets a modal
        // result.
        FModalShow = true;
        if (BClose)
            BClose->SetCancel(true);
        // The modal form takes the whole screen width here; the show handler then restores the
        // kept position and trims the width to fit.
        if (Screen)
            SetBounds(0, 0, Screen->Width(), Height());
        SetBorderWidth(2);
        if (PSpeedBtn)
            PSpeedBtn->SetColor(13359330);
        if (Toolbar)
            Toolbar->SetColor(12960444);
        if (Grid)
            Grid->SetColor(10719862);
        Result = ShowModal();
        EnableButtons();
    }
    // Traces one line for each operation missing from the view's EditMode. It only reports; the
    // buttons themselves are governed by EnableButtons.
    if (Info) {
        const struct {
            TVelmDBEditOperations Op;
            const char *Text;
        } Rights[] = {{eoDelete, "Delete:"}, {eoAdd, "Add:"}, {eoView, "View:"}, {eoEdit, "Edit:"}};
        for (const auto &R : Rights)
            if (!Info->EditMode.Contains(R.Op))
                TraceAccessDenied(QString::fromLatin1(R.Text), QStringLiteral("denied"));
    }
    return Result;
}

// Opens the view's edit form on an appended record, has it process its controls and cancels the
// append, so the record is never posted here. ShowForm calls it in place of showing the form.
void TVelmSFormExt::GenerationPass()
{
    if (Grid)
        Grid->SetSearchText({});
    TagModule();
    HourglassOn();
    // Undoes the pass on every way out, exceptions included. The Close is wrapped in its own try
    // because an exception leaving a destructor would end the program.
    struct End {
        TVelmSFormExt *F;
        ~End()
        {
            try {
                if (F->FTable)
                    F->FTable->Close();
            } catch (const Exception &) {
            }
            F->EnableButtons();
            // The member is cleared before the object is deleted, so code that runs during the
            // deletion finds null and not a dying form.
            delete std::exchange(F->FEditForm, nullptr);
            HourglassOff();
        }
    } Guard{this};
    if (FTable) {
        // The table has to know the view's properties before the append, and the append has to
        // come before EditForm is asked for below.
        FTable->SetCurrentView(FViewProps);
        FTable->NetAppend();
    }
    DisableButtons();
    SetEditPos();
    if (TVelmDBEditForm *F = EditForm()) {
        F->Tag = _View() ? _View()->Tag : 0;
        if (TVelmDBDataViewInfo *Info = Get_Info())
            F->EventProxy()->SetStub(Info->EventStub());
        F->VomitaControale();
    }
    if (FTable)
        FTable->NetCancel();
}

// Finishes the set-up once the form is on its way to the screen. A view with SQLFiltered starts in
// SQL mode with the filter button visible; other views start with the grid's local filter on.
// Later steps rely on earlier ones, above all the width on the restored position and the columns
// on the final width.
void TVelmSFormExt::VelmDBSearchBaseFormShow(TObject *)
{
    TVelmDBDataViewInfo *Info = Get_Info();
    SetTop(BufTop);
    SetLeft(BufLeft);
    if (Grid)
        Grid->InitFilter();
    // The filter row is sized from the button panel: a panel 30 high gives 48 at 96 pixels per
    // inch and 50 at any other density.
    if (PFilter && PSpeedBtn)
        PFilter->SetHeight(PSpeedBtn->Height() + (PixelsPerInch() == 96 ? 18 : 20));
    const bool SQL = Info && Info->SQLFiltered;
    if (GFilter && Grid) {
        GFilter->SetColWidths(0, 12);
        if (BFilter)
            BFilter->SetVisible(SQL);
        GFilter->SetEnabled(true);
        Grid->SetUseFilter(!SQL);
        if (GFilter->CanFocus())
            GFilter->SetFocus();
        if (!SQL) {
            GFilter->SetColor(LocalFilterColor);
            if (LAll)
                LAll->SetCaption(MLCtrl32->mlToateInregistrarileDisponibilePeServer->Text());
            if (Grid->CanFocus())
                Grid->SetFocus();
        } else {
            GFilter->SetColor(FilterColor);
            GFilter->SetCol(1);
        }
        // Copies the colour chosen just above, so it has to follow both branches.
        GFilter->SetFixedColor(GFilter->Color());
    }
    if (Grid && Info)
        Grid->BeforeRefreshView = Info->BeforeRefreshView;
    // The delete right depends on the current record's key, so the delete button and menu item are
    // worked out again whenever the record changes.
    if (auto *DS = dynamic_cast<TVelmDBDataSource *>(BaseDS()))
        DS->SetOnRecordChanged([this](TObject *) { UpdateDeleteButton(); });
    if (Grid) {
        // The direction is read before it is reset to 0, as that write would lose it, and then set
        // again to bring the sort back on the view now shown.
        if (TVelmDBColumn *S = Grid->SortedColumn()) {
            const uint8_t Way = S->SortedWay();
            S->SetSortedWay(0);
            S->SetSortedWay(Way);
        }
        for (int I = 0; I < Grid->Columns()->Count(); ++I)
            Grid->VelmColumn(I)->SetSortable(true);
    }
    Activated = true;
    if (Grid)
        Grid->OnDeleteSelected = [this] { GridDeleteRecords(); };
    // The restored left edge may push the form off the screen. With a screen of 1920, a left edge
    // of 100 and a width of 1920, the width is cut to 1820.
    if (Screen && Left() + Width() > Screen->Width())
        SetWidth(Screen->Width() - Left());
    if (Grid) {
        Grid->ExpandToGridWidth();
    }
    // Decides the final focus, whatever was focused above: the grid if the view has records,
    // otherwise the filter row.
    TDataSet *D = _View();
    if (D && D->Active() && !D->IsEmpty()) {
        if (Grid && Grid->CanFocus())
            Grid->SetFocus();
    } else if (GFilter && GFilter->CanFocus()) {
        GFilter->SetFocus();
    }
    if (GFilter)
        GFilter->SetEditorMode(true);
    // BlockControls hides the filter row, toolbar and grid panel, so it comes after the steps that
    // focus and size them.
    if (AutoClosing)
        BlockControls();
    if (Info && Info->ForceAddRecord && BAdaug)
        BAdaug->Click();
    // Hidden first and shown again below only when both test mode and Postgres are on; BTestViews
    // needs test mode alone.
    if (PTester)
        PTester->SetVisible(false);
    if (BTestViews)
        BTestViews->SetVisible(PGTestMode);
    if (PGTestMode && IsPostgres) {
        if (PTester)
            PTester->SetVisible(true);
        // The check box and PGTester start from the same value. BQAClick merely flips PGTester, so
        // the two agree only as long as they begin equal.
        if (BQA)
            BQA->SetChecked(PGTesterQA);
        PGTester = PGTesterQA;
    }
}

// ---- rights and buttons ---------------------------------------------------------------------------------

bool TVelmSFormExt::DeleteAllowed() const
{
    TVelmDBDataViewInfo *Info = Get_Info();
    TDataSet *V = _View();
    if (!Info || !V || !V->Active() || V->IsEmpty() || V->FieldCount() == 0 || !Info->EditMode.Contains(eoDelete))
        return false;
    try {
        return V->Fields()->Fields(0)->AsLargeInt() > 100;
    } catch (const Exception &) {
        return false;
    }
}

// The cheap part of EnableButtons, for a move between records: it touches just the delete button
// and its menu item.
void TVelmSFormExt::UpdateDeleteButton()
{
    const bool On = DeleteAllowed();
    if (BDelete)
        BDelete->SetEnabled(On);
    if (Sterg1)
        Sterg1->SetEnabled(On);
}

// Rebuilds all command states from scratch, so it may be called at any time and repeatedly. The
// order matters: remembered states first, then customizers, then the view's rights, and last the
// menu items, which copy their buttons. While AutoClosing is set nothing is enabled.
void TVelmSFormExt::EnableButtons()
{
    if (AutoClosing)
        return;
    if (TitleBarExt)
        TitleBarExt->SetGrayed(false);
    if (ButtonList())
        for (int I = 0; I < ButtonList()->Count(); ++I)
            if (TButton *B = ButtonList()->GetButton(I))
                B->SetEnabled(ButtonList()->GetEnabled(I));
    // Runs before the rights are worked out, so a customizer cannot leave one of the four buttons
    // below enabled against the view's edit mode.
    ApplyCustomizers();
    // Switched off first so that they stay off when there is no view or no view info; the block
    // below turns on what is allowed.
    for (TVelmGlassButton *B : {BDelete, BAdaug, BEdit, BNav})
        if (B)
            B->SetEnabled(false);
    FldZero.clear();
    TVelmDBDataViewInfo *Info = Get_Info();
    TDataSet *V = _View();
    if (V && Info) {
        const bool HasRecords = V->Active() && !V->IsEmpty();
        if (BDelete)
            BDelete->SetEnabled(DeleteAllowed());
        if (BAdaug)
            BAdaug->SetEnabled(Info->EditMode.Contains(eoAdd));
        // Opening a record needs the view right and at least one record; the edit right is not
        // looked at here. The navigator, the log and their menu counterparts follow this button.
        if (BEdit)
            BEdit->SetEnabled(Info->EditMode.Contains(eoView) && HasRecords);
        // Upper case because the keys in DocumentKeys are: a first field named codcomanda matches
        // CODCOMANDA and makes the navigator button visible. This method never hides that button
        // again.
        if (V->FieldCount() > 0)
            FldZero = V->Fields()->Fields(0)->FieldName().toUpper();
        for (const char *K : DocumentKeys)
            if (FldZero == QLatin1String(K) && BNav)
                BNav->SetVisible(true);
        if (BNav && BEdit)
            BNav->SetEnabled(BEdit->Enabled());
    }
    if (BLog && BEdit)
        BLog->SetEnabled(BEdit->Enabled());
    if (Adaug1 && BAdaug)
        Adaug1->SetEnabled(BAdaug->Enabled());
    if (Detalii1 && BEdit)
        Detalii1->SetEnabled(BEdit->Enabled());
    if (Sterg1 && BDelete)
        Sterg1->SetEnabled(BDelete->Enabled());
    if (NAvigator1 && BNav) {
        NAvigator1->SetEnabled(BNav->Enabled());
        NAvigator1->SetVisible(BNav->Visible());
    }
    for (TVelmGlassButton *B : {BDelete, BAdaug, BEdit, BNav, BLog, BSpecial1, BSpecial2, BSpecial3})
        if (B)
            B->FaraAddWiz = true;
}

// A modal form keeps its buttons as they are; a docked one goes grey until EnableButtons runs.
void TVelmSFormExt::DisableButtons()
{
    if (FModalShow)
        return;
    if (TitleBarExt)
        TitleBarExt->SetGrayed(true);
    EnableBotoane(false);
}

// Places the edit form by screen width: top left corner below 1000, centred from 1000 to 1024, and
// above that beside the left panel, at the top of this form, pushed back where it would leave the
// screen.
void TVelmSFormExt::SetEditPos()
{
    TVelmDBEditForm *F = CurrentEditForm();
    if (!F || !Screen)
        return;
    const int SW = Screen->Width(), SH = Screen->Height();
    if (SW < 1000) {
        F->SetLeft(0);
        F->SetTop(0);
    } else if (SW <= 1024) {
        F->SetLeft((SW - F->Width()) / 2);
        // Centres in a height shortened by 12: on a screen 768 high, a form of 600 lands at 78.
        F->SetTop((SH - 12 - F->Height()) / 2);
    } else {
        QPoint P = ClientToScreen(QPoint(PLeft ? PLeft->Width() : 0, 0));
        // On a screen 1920 wide, a form of 800 that would start at 1300 ends at 2100, so it is
        // moved to 1120.
        if (P.x() + F->Width() > SW)
            P.setX(SW - F->Width());
        const int Margin = 35;   // the main window's scaled bottom margin at normal scale
        // On a screen 1080 high the limit is 1045; a form of 700 starting at 500 would reach 1200
        // and is moved up to 345.
        if (P.y() + F->Height() > SH - Margin)
            P.setY(SH - Margin - F->Height());
        F->SetLeft(P.x());
        F->SetTop(P.y());
        if (TitleBarExt)
            TitleBarExt->SetGrayed(true);
    }
}

// Hides the working area of a form that is closing by itself. Nothing in this class shows these
// panels again.
void TVelmSFormExt::BlockControls()
{
    for (TControl *C : std::initializer_list<TControl *>{PFilter, Toolbar, PGrid})
        if (C)
            C->SetVisible(false);
}

// Turns one of the BSpecial buttons into an extra command and, if Menu is set, adds a matching
// item on top of the popup menu. The button is found by name, so Ind 2 means BSpecial2, and a
// number with no such component is ignored.
void TVelmSFormExt::MakeSpecialBtn(int Ind, const QString &aHint, TNotifyEvent aClickProcedure, bool Menu,
                                   TVelmButtonKind BtnKind, int Glyphs)
{
    auto *B = dynamic_cast<TVelmGlassButton *>(FindComponent(QStringLiteral("BSpecial") + QString::number(Ind)));
    if (!B)
        return;
    B->SetVisible(true);
    B->SetHint(aHint);
    // With mkCustom the button's present picture is kept and Glyphs is not used.
    if (BtnKind != mkCustom) {
        B->SetKind(BtnKind);
        B->SetNumGlyphs(Glyphs);
    }
    B->OnClick = aClickProcedure;
    if (!Menu || !PopupMenu1)
        return;
    // A component name cannot hold spaces, so the hint Print label gives the name Printlabel,
    // which also serves to recognise an item added earlier.
    QString Name = aHint;
    Name.remove(u' ');
    for (int I = 0; I < PopupMenu1->ComponentCount(); ++I)
        if (PopupMenu1->Components(I)->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return;
    auto *M = new TMenuItem(PopupMenu1);
    M->SetName(Name);
    M->SetCaption(aHint);
    M->OnClick = aClickProcedure;
    PopupMenu1->Items()->Insert(0, M);
}

// ---- commands -------------------------------------------------------------------------------------------

void TVelmSFormExt::BAdaugClick(TObject *Sender)
{
    if (!FHasFocus || !Grid)
        return;
    // Kept before BSearchClick, which clears the search text.
    Grid->LastSearchText = Grid->SearchText();
    // Leaves local filtering on an SQL-filtered view; on other views local filtering stays on but
    // its cells are emptied.
    if (Grid->UseFilter())
        BSearchClick(this);
    if (GFilter)
        GFilter->SetPopupMenu(nullptr);
    SetHasFocus(false);
    // The button is passed only when it was the sender; a call from the menu records a step
    // without a button.
    RecordStep(Sender == BAdaug ? BAdaug : nullptr, false);
    // Raises the flag again even when AddRecord throws; otherwise the commands would stay dead
    // until the form got the focus anew.
    struct Back {
        TVelmSFormExt *F;
        ~Back() { F->FHasFocus = true; }
    } Guard{this};
    AddRecord(nullptr, int(HelpContext));
    if (!RecorderActive && !AutoClosing && Grid->CanFocus())
        Grid->SetFocus();
}

void TVelmSFormExt::BEditClick(TObject *Sender)
{
    if (!FHasFocus || !Grid)
        return;
    QString Text;
    if (Grid->Columns()->Count() > 0)
        if (TField *F = Grid->Columns()->Items(0)->Field()) {
            // The text only serves the trace, so a field that cannot be read becomes a question
            // mark and the edit goes on.
            try {
                Text = F->Name() + u':' + F->Text();
            } catch (const Exception &) {
                Text = QStringLiteral("?");
            }
        }
    TraceMessage(QStringLiteral("==edit:") + Text);
    if (GFilter)
        GFilter->SetPopupMenu(nullptr);
    RecordStep(Sender == BEdit ? BEdit : nullptr, true);
    EditCurrentRecord(int(HelpContext));
    if (!RecorderActive && !AutoClosing && Grid->CanFocus())
        Grid->SetFocus();
}

void TVelmSFormExt::BDeleteClick(TObject *Sender)
{
    if (!FHasFocus || !Grid)
        return;
    RecordStep(Sender == BDelete ? BDelete : nullptr, false);
    Grid->DeleteSelectedRecords();
    if (TestareMode)
        VelmMessageDlg(QStringLiteral("Finish"), {}, mtInformation, TMsgDlgButtons{mbOK}, mbOK, 0);
}

void TVelmSFormExt::GridDeleteRecords()
{
    bool Deleted = false;
    GridDeleteCurrentRecord(Deleted);
}

// Deletes the current record after a confirmation. Deleted stays false if the user declines or the
// deletion is aborted; any other error is shown to the user and then passed on to the caller.
void TVelmSFormExt::GridDeleteCurrentRecord(bool &Deleted)
{
    Deleted = false;
    TVelmDBDataViewInfo *Info = Get_Info();
    // the part between the marks keys the remembered answer: one per view
    const QString Caption = Info ? Info->Caption() : QString();
    if (!ConfirmYesNo(QStringLiteral("<UNIC") + Caption + QStringLiteral("UNIC>") +
                      MLCtrl32->mlStergiInregistrareaCurentasigur->Text()))
        return;
    TagModule();
    HourglassOn();
    // Closes the table, works out the buttons and ends the hourglass on success and on failure
    // alike. Errors from the Close are dropped, since a destructor must not throw while another
    // exception is on its way.
    struct End {
        TVelmSFormExt *F;
        ~End()
        {
            try {
                if (F->FTable)
                    F->FTable->Close();
            } catch (const Exception &) {
            }
            F->EnableButtons();
            delete std::exchange(F->FEditForm, nullptr);
            HourglassOff();
        }
    } Guard{this};
    try {
        if (FTable) {
            FTable->SetCurrentView(FViewProps);
            FTable->NetDelete();
        }
        // Reached only if nothing above threw, so an EAbort from the delete ends quietly with
        // Deleted still false.
        Deleted = true;
    } catch (const EAbort &) {
    } catch (const Exception &) {
        ShowError(MLCtrl32->mlInregistrareaNuPoateFiStearsa->Text());
        throw;
    }
}

void TVelmSFormExt::BNavClick(TObject *)
{
    RecordStep(BNav, false);
    if (NavigatorHook)
        NavigatorHook(_View());
}

void TVelmSFormExt::BLogClick(TObject *)
{
    RecordStep(BLog, false);
    if (!DocumentLogHook)
        return;
    TVelmDBDataViewInfo *Info = Get_Info();
    TDataSet *D = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    // Falls back to 0 when the grid has no open dataset or the dataset has no fields.
    const int Code = D && D->Active() && D->FieldCount() > 0 ? D->Fields()->Fields(0)->AsInteger() : 0;
    DocumentLogHook(Info ? Info->Owner() : nullptr, Info && Info->Table() ? Info->Table()->TableName() : QString(), Code,
                    0);
    // Setting the modal result ends a modal show if the button's value is not mrNone; a docked
    // form stays open.
    if (FModalShow && BLog)
        SetModalResult(BLog->ModalResult());
}

void TVelmSFormExt::CloseSearch(TObject *) { Close(); }

void TVelmSFormExt::BCloseClick(TObject *Sender) { CloseSearch(Sender); }

// Only marks the layout for removal and closes the form; DoClose does the deletion, since it would
// otherwise write the file again after this point.
void TVelmSFormExt::ResetconfigurariClick(TObject *)
{
    DropConfig = true;
    if (BClose)
        BClose->Click();
}

// Moves the action's status forward or gives it back, for the tester role held in PGTester, then
// lets the main window work out its actions again. It needs Postgres and a main window as the
// form's owner.
void TVelmSFormExt::MarkAction(bool Advance)
{
    auto *Main = dynamic_cast<TVelmMainWnd *>(Owner());
    if (!IsPostgres || !Main)
        return;
    if (Advance)
        AdvanceOptionStatus(int(Main->Kind()), Action, PGTester);
    else
        ReleaseOptionStatus(int(Main->Kind()), Action, PGTester);
    Main->RezolvaActiuniPG();
}

void TVelmSFormExt::BMarkClick(TObject *) { MarkAction(true); }

void TVelmSFormExt::BUnmarkClick(TObject *) { MarkAction(false); }

void TVelmSFormExt::BQAClick(TObject *) { PGTester = !PGTester; }

void TVelmSFormExt::VelmPaperPanel1DblClick(TObject *)
{
    // Toggles between 2 and 22; any width other than 2 collapses to 2.
    if (VelmPaperPanel1)
        VelmPaperPanel1->SetWidth(VelmPaperPanel1->Width() == 2 ? 22 : 2);
}

void TVelmSFormExt::VelmDBSearchBaseFormMouseDown(TObject *, TMouseButton, TShiftState, int, int) { Beep(); }

void TVelmSFormExt::GFilterContextPopup(TObject *, const QPoint &, bool &) { Beep(); }

// ---- maximise and restore --------------------------------------------------------------------------------

void TVelmSFormExt::BMaxClick(TObject *)
{
    if (FMaximized)
        return;
    // An aligned control has its bounds set by its parent, so the alignment goes before SetBounds.
    SetAlign(alNone);
    QRect R;
    if (auto *Main = dynamic_cast<TVelmMainWnd *>(Parent()))
        R = Main->GetChildrenArea();
    else if (Parent())
        R = QRect(0, 0, Parent()->ClientWidth(), Parent()->ClientHeight());
    else if (Screen)
        R = QRect(0, 0, Screen->Width(), Screen->Height());
    // Must be read before SetBounds below; BMinClick restores from these four values. BufTop and
    // BufLeft are the same fields that ShowForm fills for the show handler.
    BufMaxWidth = Width();
    BufMaxHeight = Height();
    BufTop = Top();
    BufLeft = Left();
    SetBounds(R.left(), R.top(), R.width(), R.height());
    FMaximized = true;
    if (BMAx)
        BMAx->SetVisible(false);
    if (BMin)
        BMin->SetVisible(true);
}

void TVelmSFormExt::BMinClick(TObject *)
{
    if (!FMaximized)
        return;
    SetAlign(alNone);
    // If the saved size equals the present one, restoring would change nothing visible, so it is
    // cut by 100: a form saved at 900 wide and now 900 wide goes back to 800. Width and height are
    // tested separately.
    if (BufMaxWidth == Width())
        BufMaxWidth -= 100;
    if (BufMaxHeight == Height())
        BufMaxHeight -= 100;
    SetBounds(BufLeft, BufTop, BufMaxWidth, BufMaxHeight);
    FMaximized = false;
    if (BMAx)
        BMAx->SetVisible(true);
    if (BMin)
        BMin->SetVisible(false);
}

void TVelmSFormExt::PTitleDblClick(TObject *)
{
    if (FMaximized)
        BMinClick(this);
    else
        BMaxClick(this);
    // EAbort is the silent exception: it shows no message but stops whatever would still follow
    // this handler for the same double click.
    throw EAbort(QString());
}

// ---- grid keys and clicks --------------------------------------------------------------------------------

void TVelmSFormExt::DoGridKeyPress(QChar &Key)
{
    if (Key != QChar(13))
        return;
    TDataSet *V = _View();
    if (V && V->Active() && !V->IsEmpty()) {
        if (BEdit && BEdit->Enabled())
            BEditClick(BEdit);
    } else if (BAdaug && BAdaug->Enabled()) {
        BAdaugClick(BAdaug);
    }
}

// A point with a negative x asks for a new record, any other point opens the current one.
void TVelmSFormExt::DoGridDblClick(const QPoint &Point)
{
    if (Point.x() < 0) {
        if (BAdaug && BAdaug->Enabled())
            BAdaugClick(BAdaug);
    } else if (BEdit && BEdit->Enabled()) {
        BEditClick(BEdit);
    }
}

void TVelmSFormExt::GridDblClickInPoint(TObject *, const QPoint &Point) { DoGridDblClick(Point); }

// ---- filtering ---------------------------------------------------------------------------------------------

void TVelmSFormExt::GridDoFiltrare(bool &SQLFiltering, const TVelmDBGridFilter &Filter)
{
    SQLFiltering = false;
    // Kept because GridCreateFiltered writes the caption later and takes the filter's text from
    // here.
    FFilter = Filter;
    TDataSet *D = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (!Grid)
        return;
    if (Grid->UseFilter()) {
        // The local path keeps the record position over the reopening, while the SQL path below
        // ends on the first record.
        if (D)
            ReopenKeepRecNo(D);
        return;
    }
    TagModule();
    TVelmDBDataViewInfo *Info = Get_Info();
    // Gives the view's owner its chance to change the SQL before the filter is applied to it.
    if (Info && Info->OnCustomizeSqlText)
        Info->OnCustomizeSqlText(Info);
    SQLFiltering = FilterViewInSQL(Filter.Where);
    if (LAll)
        LAll->SetCaption(CountText() + Filter.Caption);
    // The filter may have left no records or brought some back, which changes what can be opened
    // or deleted.
    EnableButtons();
    TraceMessage(LAll ? LAll->Caption() : QString(), QStringLiteral("##"));
    if (Grid->Columns()->Count() > 0) {
        TVelmDBColumn *First = Grid->VelmColumn(0);
        if (Grid->SortedColumn() != First) {
            First->SetSortable(true);
            Grid->SetSortedColumn(First);
        }
    }
    if (D && D->Active())
        D->First();
}

// Local filtering: the grid filtered its rows on the filter it handed at the start of the filtering.
void TVelmSFormExt::GridCreateFiltered(const QString &)
{
    if (!Grid || !Grid->UseFilter())
        return;
    if (LAll)
        LAll->SetCaption(CountText() + FFilter.Caption);
}

void TVelmSFormExt::GFilterDblClick(TObject *)
{
    if (Grid)
        Grid->DoFiltrate();
}

// Clears the search and the filter cells. On an SQL-filtered view it also switches between SQL and
// local filtering; on other views local filtering is simply set on.
void TVelmSFormExt::BSearchClick(TObject *)
{
    if (!Grid || !GFilter)
        return;
    Grid->SetSearchText({});
    Grid->ClearFilterCells(0);
    TVelmDBDataViewInfo *Info = Get_Info();
    // Shared by both ways into local filtering: it colours the row, focuses it and moves the
    // cursor to column 1 if it stands outside 1 to ColCount - 1, so never on the fixed column 0.
    auto Local = [this] {
        SetFilterColor(LocalFilterColor);
        GFilter->SetEnabled(true);
        if (GFilter->CanFocus())
            GFilter->SetFocus();
        if (GFilter->Col() < 1 || GFilter->Col() > GFilter->ColCount() - 1)
            GFilter->SetCol(1);
    };
    if (Info && Info->SQLFiltered) {
        Grid->SetUseFilter(!Grid->UseFilter());
        Grid->ClearFilterCells(0);
        if (Grid->UseFilter()) {
            Local();
        } else {
            // A local filter left on the dataset would go on hiding rows after the return to SQL
            // mode.
            if (TDataSet *D = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr; D && D->Filtered())
                D->SetFiltered(false);
            GFilter->SetEnabled(true);
            SetFilterColor(GFilter->Enabled() ? FilterColor : DisabledFilterColor);
            if (Grid->CanFocus())
                Grid->SetFocus();
        }
    } else {
        Grid->SetUseFilter(true);
        Local();
    }
}

// Unlike the browse form's, it acts while the form is designed too and leaves the row's editor shut.
void TVelmSFormExt::BFilterClick(TObject *) { FilterButtonClick(FilterColor, false); }

// ---- activation, closing, messages ---------------------------------------------------------------------

void TVelmSFormExt::Activate()
{
    if (TitleBarExt)
        TitleBarExt->SetCaption(Caption());
    TVelmDBSearchBaseForm::Activate();
    if (AutoClosing)
        BlockControls();
}

// The base goes first, so that the caFree set here is the action that counts. A modal form keeps
// the action the base chose.
void TVelmSFormExt::DoClose(TCloseAction &Action_)
{
    TVelmDBSearchBaseForm::DoClose(Action_);
    RemoveAll(true);
    if (FIsRuntime && !FModalShow)
        Action_ = caFree;
    TVelmDBDataViewInfo *Info = Get_Info();
    if (Info && Info->PersistanceEnabled && Info->Owner()) {
        try {
            TVelmPersistenceConfig::SetPersistencePath(ConfigFolder + Info->Owner()->Name() + u'_' + Info->Name());
            // The writer is released when the try block ends, before the file may be deleted
            // below.
            struct Release {
                ~Release() { TVelmPersistenceConfig::ReleaseWriter(); }
            } Guard;
            WriteObj(TVelmPersistenceConfig::GetWriter());
        } catch (const Exception &) {
        }
    }
    // Has to come after the write above, which would otherwise create the layout file again.
    if (DropConfig) {
        DropConfig = false;
        try {
            DeleteFile(ConfigFolder + SaveName);
        } catch (const Exception &) {
        }
    }
    HourglassOff();
}

// The focus flag is updated before the base handles the message, so handlers it calls already see
// the new state. The two window messages are treated after the base, on top of what it did.
void TVelmSFormExt::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case CM_ENTER: SetHasFocus(true); break;
    case CM_EXIT: SetHasFocus(false); break;
    default: break;
    }
    TVelmDBSearchBaseForm::Dispatch(Message);
    if (Message.Msg == WM_WINDOWPOSCHANGED) {
        // A docked form raised over its siblings hands the keyboard to its grid, so that typing searches.
        const auto *Pos = reinterpret_cast<const TWindowPos *>(Message.LParam);
        if (Pos && (Pos->hwndInsertAfter == HWND_TOP || Pos->hwndInsertAfter == HWND_TOPMOST)
            && !(Pos->flags & SWP_NOACTIVATE) && !AutoClosing && Grid && Grid->CanFocus())
            Grid->SetFocus();
    }
    // Limits a maximised docked form to its parent. A children area at 200, 100 with size 1600 by
    // 800 gives exactly that position and size; a parent that is not the main window gives its
    // whole client area from 0, 0.
    if (Message.Msg == WM_GETMINMAXINFO && Parent()) {
        if (auto *Info = reinterpret_cast<TMinMaxInfo *>(Message.LParam)) {
            if (auto *Main = dynamic_cast<TVelmMainWnd *>(Parent())) {
                const QRect R = Main->GetChildrenArea();
                Info->ptMaxPosition = R.topLeft();
                Info->ptMaxSize = QPoint(R.width(), R.height());
            } else {
                Info->ptMaxPosition = QPoint(0, 0);
                Info->ptMaxSize = QPoint(Parent()->ClientWidth(), Parent()->ClientHeight());
            }
        }
    }
}

// ---- layout -------------------------------------------------------------------------------------------------

void TVelmSFormExt::ReadChild() { ReadBrowseLayout(); }

void TVelmSFormExt::WriteChild() { WriteBrowseLayout(); }

// Ties the names used in the form resource to members and handlers. A resource name must match its
// string here, which need not be the member's name: TitleBar fills TitleBarExt.
VL_BEGIN_CLASS(TVelmSFormExt, TVelmDBSearchBaseForm)
    .Field("PLeft", &TVelmSFormExt::PLeft)
    .Field("VelmPaperPanel1", &TVelmSFormExt::VelmPaperPanel1)
    .Field("PMain", &TVelmSFormExt::PMain)
    .Field("PTitle", &TVelmSFormExt::PTitle)
    .Field("TitleBar", &TVelmSFormExt::TitleBarExt)
    .Field("Panel2", &TVelmSFormExt::Panel2)
    .Field("BMin", &TVelmSFormExt::BMin)
    .Field("BMAx", &TVelmSFormExt::BMAx)
    .Field("BClose", &TVelmSFormExt::BClose)
    .Field("Toolbar", &TVelmSFormExt::Toolbar)
    .Field("BLog", &TVelmSFormExt::BLog)
    .Field("BNav", &TVelmSFormExt::BNav)
    .Field("BDelete", &TVelmSFormExt::BDelete)
    .Field("BSpecial1", &TVelmSFormExt::BSpecial1)
    .Field("BSpecial2", &TVelmSFormExt::BSpecial2)
    .Field("BSpecial3", &TVelmSFormExt::BSpecial3)
    .Field("BTestViews", &TVelmSFormExt::BTestViews)
    .Field("PTester", &TVelmSFormExt::PTester)
    .Field("BMark", &TVelmSFormExt::BMark)
    .Field("BUnmark", &TVelmSFormExt::BUnmark)
    .Field("BQA", &TVelmSFormExt::BQA)
    .Field("PFilter", &TVelmSFormExt::PFilter)
    .Field("PSpeedBtn", &TVelmSFormExt::PSpeedBtn)
    .Field("PFindText", &TVelmSFormExt::PFindText)
    .Field("PAll", &TVelmSFormExt::PAll)
    .Field("BFindText", &TVelmSFormExt::BFindText)
    .Field("BFindTextNext", &TVelmSFormExt::BFindTextNext)
    .Field("BTouchScreen", &TVelmSFormExt::BTouchScreen)
    .Field("BSearch", &TVelmSFormExt::BSearch)
    .Field("BFilter", &TVelmSFormExt::BFilter)
    .Field("Panel4", &TVelmSFormExt::Panel4)
    .Field("PGrid", &TVelmSFormExt::PGrid)
    .Field("RichEdit1", &TVelmSFormExt::RichEdit1)
    .Field("PopupMenu1", &TVelmSFormExt::PopupMenu1)
    .Field("Adaug1", &TVelmSFormExt::Adaug1)
    .Field("Detalii1", &TVelmSFormExt::Detalii1)
    .Field("NAvigator1", &TVelmSFormExt::NAvigator1)
    .Field("Log1", &TVelmSFormExt::Log1)
    .Field("Cautare1", &TVelmSFormExt::Cautare1)
    .Field("Sterg1", &TVelmSFormExt::Sterg1)
    .Field("Anulare1", &TVelmSFormExt::Anulare1)
    .Field("Aratacoloane1", &TVelmSFormExt::Aratacoloane1)
    .Field("Iesire1", &TVelmSFormExt::Iesire1)
    .Method("VelmDBSearchBaseFormCreate", &TVelmSFormExt::VelmDBSearchBaseFormCreate)
    .Method("VelmDBSearchBaseFormShow", &TVelmSFormExt::VelmDBSearchBaseFormShow)
    .Method("VelmDBSearchBaseFormMouseDown", &TVelmSFormExt::VelmDBSearchBaseFormMouseDown)
    .Method("BAdaugClick", &TVelmSFormExt::BAdaugClick)
    .Method("BEditClick", &TVelmSFormExt::BEditClick)
    .Method("BDeleteClick", &TVelmSFormExt::BDeleteClick)
    .Method("BNavClick", &TVelmSFormExt::BNavClick)
    .Method("BLogClick", &TVelmSFormExt::BLogClick)
    .Method("BCloseClick", &TVelmSFormExt::BCloseClick)
    .Method("BCloseMicClick", &TVelmSFormExt::BCloseMicClick)
    .Method("BMaxClick", &TVelmSFormExt::BMaxClick)
    .Method("BMinClick", &TVelmSFormExt::BMinClick)
    .Method("PTitleDblClick", &TVelmSFormExt::PTitleDblClick)
    .Method("VelmPaperPanel1DblClick", &TVelmSFormExt::VelmPaperPanel1DblClick)
    .Method("BSearchClick", &TVelmSFormExt::BSearchClick)
    .Method("BFilterClick", &TVelmSFormExt::BFilterClick)
    .Method("ResetconfigurariClick", &TVelmSFormExt::ResetconfigurariClick)
    .Method("BMarkClick", &TVelmSFormExt::BMarkClick)
    .Method("BUnmarkClick", &TVelmSFormExt::BUnmarkClick)
    .Method("BQAClick", &TVelmSFormExt::BQAClick)
    .Method("GFilterContextPopup", &TVelmSFormExt::GFilterContextPopup)
    .Method("GFilterDblClick", &TVelmSFormExt::GFilterDblClick)
    .Method("GridDblClickInPoint", &TVelmSFormExt::GridDblClickInPoint)
    .Method("GridDoFiltrare", &TVelmSFormExt::GridDoFiltrare)
    .Method("GridCreateFiltered", &TVelmSFormExt::GridCreateFiltered)
    .Method("IndecsiChange", &TVelmSFormExt::IndecsiChange)
    .Method("GridEnter", &TVelmSFormExt::GridEnter)
    .Method("GridExit", &TVelmSFormExt::GridExit)
VL_END_CLASS
