/*
 * Runs the modal browse form in which records are searched, filtered, edited and chosen. ShowForm
 * stores size and anchor, and the show handler then reads the saved layout, sets up the filter
 * row, buttons and rights, and places the window. Choices by Enter, double click, after adding or
 * through "select all" go through ChooseRecord, which consults the view's events and decides
 * whether the form closes. The filter row works either locally in the grid or through SQL, as
 * Grid->UseFilter tells. The information panel follows the current record with a short delay, and
 * closing writes the layout back.
 */
#include "dataviews/VelmSearchForm.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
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
#include "dataviews/VelmDBSearchGrids.h"
#include "forms/AutoClose.h"
#include "forms/VelmMultiLangDlg.h"
#include "controls/VelmPanels.h"
#include "controls/VelmTitle.h"
#include "forms/VelmTranslate.h"
#include "forms/VelmWindows.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <cmath>

namespace {

// Colour of the filter row after BSearchClick has switched back to SQL filtering.
constexpr TColor SQLSearchColor = 13684147;
// Posted at the end of the show: the touch keypad opens once the form is up.
constexpr UINT TouchKeypadMessage = WM_USER + 0x231;

// Converts a size meant for 96 pixels per inch to the form's own density, rounded to nearest: 28
// at 120 per inch gives 35, and 7 gives 8.75, so 9.
int ScaledBy(const TCustomForm *F, int Value) { return int(std::lround(Value * F->PixelsPerInch() / 96.0)); }

}  // namespace

TVelmSForm::TVelmSForm(TComponent *AOwner) : TVelmDBSearchBaseForm(AOwner) {}

// Turns the posted message into a click on the keypad button and ends there; other messages go on
// to the base class.
void TVelmSForm::Dispatch(TMessage &Message)
{
    if (Message.Msg == TouchKeypadMessage) {
        if (BTouchScreen)
            BTouchScreen->Click();
        return;
    }
    TVelmDBSearchBaseForm::Dispatch(Message);
}

// ---- creation and theme ------------------------------------------------------------------------------

void TVelmSForm::VelmDBSearchBaseFormCreate(TObject *)
{
    // Btn is indexed by the buttons' Tag, 1 to 8, which is also their order from left to right in
    // PackSysButtons. Slots without a button stay null.
    Btn.fill(nullptr);
    if (PSys)
        for (int I = 0; I < PSys->ControlCount(); ++I)
            if (auto *B = dynamic_cast<TVelmGlassButton *>(PSys->Controls(I)); B && B->Tag >= 1 && B->Tag <= 8) {
                Btn[size_t(B->Tag)] = B;
                B->SetTop(2);
                B->SetHeight(PSys->Height() - 4);
            }
    // -1 means that no position has been remembered yet; the show handler tests for it.
    SaveTop = SaveLeft = -1;
    LinkGridAndFilterRow();
    ApplyDesign();
}

void TVelmSForm::ApplyDesign()
{
    TDesignObj *D = ViewTheme();
    if (!D)
        return;
    SetColor(D->ViewColor);
    if (PTitle)
        PTitle->SetColor(D->ViewColor);
    if (PSys)
        PSys->SetColor(D->ViewColor);
    if (PSpeedBtn) {
        PSpeedBtn->SetColor(LightenColor(D->ViewColor, 40));
        if (PFindText)
            PFindText->SetColor(PSpeedBtn->Color());
        // FilterColor is derived in two steps, from the view colour to the button panel and from
        // there to the filter row, each one lighter. PrepareFilterRow and BFilterClick use it
        // later for the SQL state, so it has to be set before the form is shown.
        FilterColor = LightenColor(PSpeedBtn->Color(), 20);
    }
    for (TWinControl *C : std::initializer_list<TWinControl *>{GFilter, PFilter, PDate})
        if (C)
            C->SetColor(FilterColor);
    ApplyGridAndTitleTheme(D, VelmTitleBar1);
}

void TVelmSForm::HideTitle() { SetVisibleTitleBar(false); }

// ---- showing -----------------------------------------------------------------------------------------

int TVelmSForm::ShowForm(TControl *Control, int NewWidth, int NewHeight)
{
    // Callers give sizes for 96 pixels per inch. The anchor must be stored before ShowModal,
    // because the show handler places the window by it.
    NewWidth = ScaledBy(this, NewWidth);
    NewHeight = ScaledBy(this, NewHeight);
    if (TVelmGlobalCustomizersManager *M = GlobalCustomizersManager())
        for (TVelmCustomizerClass Make : M->GetCustomizers(&TVelmSForm::StaticClass()))
            AddCustomizer(Make());
    AlignControl = Control;
    SetWidth(NewWidth);
    SetHeight(NewHeight);
    return ShowModal();
}

// Brings the form into its starting state each time it is shown. The saved layout is read before
// the columns are stretched and the window is placed, and the buttons are set near the end, when
// the dataset and the rights can be consulted.
void TVelmSForm::VelmDBSearchBaseFormShow(TObject *)
{
    TVelmDBDataViewInfo *Info = Get_Info();
    if (PDate)
        PDate->SetVisible(FUseDate);
    if (XD) {
        // Dates before today cannot be picked, and each showing starts again from today.
        XD->SetMinDate(Date());
        XD->SetDate(Date());
    }
    if (PTopInfo)
        PTopInfo->SetHeight(ScaledBy(this, FUseDate ? 28 : 7));
    if (SpeedB)
        SpeedB->SetVisible(FUseInfo);
    if (EkivB)
        EkivB->SetVisible(FUseEkiv);
    if (BObj)
        BObj->SetVisible(Info && Info->UseObj);
    PrepareFilterRow();
    SetVisibleTitleBar(true);
    if (Info) {
        // Neither the designer nor test mode reads or writes the saved layout. FormClose looks at
        // the same flag.
        Info->PersistanceEnabled = !Designing() && !TestareMode;
        if (Grid)
            Grid->BeforeRefreshView = Info->BeforeRefreshView;
        if (Info->PersistanceEnabled) {
            // The file name joins the owner's name and the view's, as in "Owner_View", so equally
            // named views of different owners keep separate layouts. FormClose builds its path
            // from the same SaveName.
            SaveName = (Info->Owner() ? Info->Owner()->Name() : QString()) + u'_' + Info->Name();
            if (Grid)
                Grid->SaveName = SaveName;
            // A layout that cannot be read must not keep the form from opening, so the error is
            // dropped. The guard releases the reader before the catch is entered.
            try {
                TVelmPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
                struct Release {
                    ~Release() { TVelmPersistenceConfig::ReleaseReader(); }
                } Guard;
                ReadObj(TVelmPersistenceConfig::GetReader());
            } catch (const Exception &) {
            }
        }
    }
    // D can only be set when Grid exists, which is why the code below uses Grid without a further
    // test wherever D has been checked.
    TDataSet *D = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (D) {
        // The handler captures this form, so it must not outlive it; the close query takes it off
        // the dataset.
        D->AfterScroll = [this](TDataSet *DataSet) { GridAfterScroll(DataSet); };
        if (Grid->Columns()->Count() > 0 && D->Active())
            SortByField(D, Grid->Columns()->Items(0)->FieldName(), false);
    }
    // With ForteazaToate an empty dataset starts the filtering at once, just as a double click on
    // the filter row does.
    if (Info && Info->ForteazaToate && D) {
        if (D->IsEmpty())
            GFilterDblClick(this);
        else if (Grid->CanFocus())
            Grid->SetFocus();
    }
    const bool SelectAll = Info && Info->UseSelectAll;
    for (TComponent *C : std::initializer_list<TComponent *>{N2, Selecteazatoate1})
        if (auto *M = dynamic_cast<TMenuItem *>(C))
            M->SetVisible(SelectAll);
    if (BSelectAll)
        BSelectAll->SetVisible(SelectAll);
    if (BPU)
        BPU->SetVisible(Info && Info->OnShowPretIntrare);
    if (BarhivaDoc)
        BarhivaDoc->SetVisible(Info && Info->OnShowArhivaDoc);
    if (Grid) {
        for (int I = 0; I < Grid->Columns()->Count(); ++I) {
            TVelmDBColumn *C = Grid->VelmColumn(I);
            C->SetDynamicWidth(true);
            C->Title()->SetAlignment(taCenter);
            C->Title()->Font()->SetSize(Grid->Font()->Size());
        }
        Grid->ExpandToGridWidth();
    }
    // With records to show, the grid gets the focus and the arrows work straight away; otherwise
    // the filter row gets it, ready for typing.
    if (D && D->Active() && !D->IsEmpty()) {
        if (Grid->CanFocus())
            Grid->SetFocus();
    } else if (GFilter && GFilter->CanFocus()) {
        GFilter->SetFocus();
    }
    if (SaveTop != -1 && SaveLeft != -1) {
        SetTop(SaveTop);
        SetLeft(SaveLeft);
    }
    OldTop = Top();
    OldLeft = Left();
    if (Grid && Grid->SortedColumn()) {
        TVelmDBColumn *S = Grid->SortedColumn();
        const uint8_t Way = S->SortedWay();
        // Passing through 0 makes the second assignment a real change of value, even though the
        // direction ends up the same.
        S->SetSortedWay(0);
        S->SetSortedWay(Way);
    }
    PlaceAtAlignControl();
    Activated = true;
    if (TouchScreenMode) {
        // BTouchScreenClick hands this index to the keypad: 0 when the grid has the focus, 1
        // otherwise. It is fixed here, before the posted message arrives.
        FocusIndex = Grid && Grid->Focused() ? 0 : 1;
        if (BTouchScreen && Handle())
            PostMessage(Handle(), TouchKeypadMessage, 0, 0);
    }
    EnableButtons();
    if (Info) {
        const struct {
            TVelmDBEditOperations Op;
            const char *Text;
        } Rights[] = {{eoAdd, "Add:"}, {eoView, "View:"}, {eoEdit, "Edit:"}};
        // Leaves one trace entry for each of the three operations missing from EditMode.
        for (const auto &R : Rights)
            if (!Info->EditMode.Contains(R.Op))
                TraceAccessDenied(QString::fromLatin1(R.Text), QStringLiteral("denied"));
    }
    if (GFilter)
        GFilter->SetEditorMode(true);
    // EnableButtons returns early while AutoClosing is on, so what is hidden here is not shown
    // again by it.
    if (AutoClosing)
        BlockControls();
    if (BTestViews)
        BTestViews->SetVisible(PGTestMode);
    if (PScanare)
        PScanare->SetVisible(Info && Info->ScanareCodBare);
}

// Places the window by its anchor: under the control if it fits, otherwise above it, otherwise on
// the roomier side with the height cut down. The same idea is applied sideways. Without an anchor
// the window is centred unless FixedPosition is on.
void TVelmSForm::PlaceAtAlignControl()
{
    // The pointer value 1 is a marker for "leave the position alone", not a control, so it has to
    // be tested before anything dereferences it.
    if (reinterpret_cast<uintptr_t>(AlignControl) == 1)
        return;
    if (!AlignControl) {
        if (!FixedPosition && Screen)
            SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
        return;
    }
    if (!FViewProps || !Screen)
        return;
    const QPoint P = AlignControl->ClientOrigin();
    int T = P.y() + AlignControl->Height(), L = P.x(), W = Width(), H = Height();
    // Keeps 28 scaled pixels free at the bottom and 5 at the right.
    const int ScreenH = Screen->Height() - ScaledBy(this, 28);
    const int ScreenW = Screen->Width() - ScaledBy(this, 5);
    // On a 1080-pixel screen at 96 per inch ScreenH is 1052. A control at 900, 24 high, with a
    // form of 400 would end at 1324, so the form moves up to 900 - 400 = 500. If the space above
    // is too small as well, the larger side is used and H shrinks to it.
    if (T + H > ScreenH) {
        if (P.y() - H > 0) {
            T = P.y() - H;
        } else if (ScreenH - T > P.y()) {
            H = ScreenH - T;
        } else {
            T = 0;
            H = P.y();
        }
    }
    const int Right = P.x() + AlignControl->Width();
    // Too wide to the right, the form lines up its right edge with the control's. With ScreenW
    // 1915, a control at 1800 that is 100 wide and a form of 600, L becomes 1900 - 600 = 1300.
    // Failing that, the width is cut to the larger side.
    if (L + W > ScreenW) {
        if (Right - W > 0) {
            L = Right - W;
        } else if (ScreenW - P.x() > Right) {
            W = ScreenW - P.x();
        } else {
            L = 0;
            W = Right;
        }
    }
    SetBounds(L, T, W, H);
}

// ---- rights and buttons ------------------------------------------------------------------------------

void TVelmSForm::EnableButtons()
{
    if (AutoClosing)
        return;
    ApplyCustomizers();
    TVelmDBDataViewInfo *Info = Get_Info();
    const TVelmDBEditMode Mode = Info ? Info->EditMode : TVelmDBEditMode();
    TDataSet *V = _View();
    const bool HasRecord = V && V->Active() && !V->IsEmpty();
    if (BAdaug) {
        BAdaug->SetVisible(Mode.Contains(eoAdd));
        // Tag 1 marks the command as not available. BAdaugClick and BEditClick test the tag, so
        // the rule also holds when they are called from somewhere other than the button.
        BAdaug->Tag = BAdaug->Visible() ? 0 : 1;
        if (Adaug1)
            Adaug1->SetEnabled(BAdaug->Visible());
    }
    if (BEdit) {
        // Viewing needs the right as well as a record to open, so the button disappears on an
        // empty view.
        BEdit->SetVisible(Mode.Contains(eoView) && HasRecord);
        BEdit->Tag = BEdit->Visible() ? 0 : 1;
        if (Detalii1)
            Detalii1->SetEnabled(BEdit->Visible());
    }
    for (TVelmGlassButton *B : {BEdit, BAdaug, SpeedB, EkivB, BObj, BPU, BarhivaDoc})
        if (B)
            B->FaraAddWiz = true;
    PackSysButtons();
}

void TVelmSForm::PackSysButtons()
{
    if (!PSys)
        return;
    // Hidden while the buttons move, so the steps in between are not seen.
    PSys->SetVisible(false);
    PSys->SetWidth(300);
    // Lays the visible buttons side by side with gaps of 2. Widths of 60 and 80 give left edges 2
    // and 64 and a panel 146 wide; hidden buttons take no room.
    int X = 2;
    for (int T = 1; T <= 8; ++T)
        if (TVelmGlassButton *B = Btn[size_t(T)]; B && B->Visible()) {
            B->SetLeft(X);
            X += B->Width() + 2;
        }
    PSys->SetWidth(X);
    PSys->SetVisible(true);
}

// Centres the open edit form, with 12 pixels taken off the height so that it sits 6 above the
// middle: a form of 600 on a 1080 screen gets top 234 instead of 240.
void TVelmSForm::SetEditPos()
{
    TVelmDBEditForm *F = CurrentEditForm();
    if (!F || !Screen)
        return;
    F->SetLeft((Screen->Width() - F->Width()) / 2);
    F->SetTop((Screen->Height() - F->Height() - 12) / 2);
}

void TVelmSForm::BlockControls()
{
    for (TControl *C : std::initializer_list<TControl *>{PFilter, BEdit, BAdaug, SpeedB, EkivB, BObj, BPU, BarhivaDoc, PGrid})
        if (C)
            C->SetVisible(false);
}

// ---- commands ----------------------------------------------------------------------------------------

void TVelmSForm::BAdaugClick(TObject *Sender)
{
    // The search text is saved before anything else happens, while the grid still holds it.
    if (Grid)
        Grid->LastSearchText = Grid->SearchText();
    if (!BAdaug || BAdaug->Tag == 1)
        return;
    // The form's popup menu is taken away while the edit form is up and put back afterwards.
    TPopupMenu *FormPopup = PopupMenu();
    if (GFilter)
        GFilter->SetPopupMenu(nullptr);
    SetPopupMenu(nullptr);
    // The button is passed on only when it was the actual sender; calls from other places pass
    // null.
    RecordStep(Sender == BAdaug ? BAdaug : nullptr, false);
    const int Code = AddRecord(nullptr, int(HelpContext));
    EnableButtons();
    SetPopupMenu(FormPopup);
    if (Grid && Grid->Visible() && !AutoClosing && Grid->CanFocus())
        Grid->SetFocus();
    // A nonzero code from AddRecord is followed by choosing the current record, so adding one can
    // also complete the selection.
    if (Code != 0)
        ChooseRecord();
    if (TestareMode)
        VelmMessageDlg(QStringLiteral("Finish"), {}, mtInformation, TMsgDlgButtons{mbOK}, mbOK, 0);
}

void TVelmSForm::BEditClick(TObject *Sender)
{
    if (!BEdit || BEdit->Tag == 1)
        return;
    TPopupMenu *FormPopup = PopupMenu();
    if (GFilter)
        GFilter->SetPopupMenu(nullptr);
    SetPopupMenu(nullptr);
    // Same pattern as in BAdaugClick, except that editing does not lead on to a choice.
    RecordStep(Sender == BEdit ? BEdit : nullptr, true);
    EditCurrentRecord(int(HelpContext));
    SetPopupMenu(FormPopup);
    if (Grid && Grid->Visible() && !AutoClosing && Grid->CanFocus())
        Grid->SetFocus();
    if (TestareMode)
        VelmMessageDlg(QStringLiteral("Finish"), {}, mtInformation, TMsgDlgButtons{mbOK}, mbOK, 0);
}

void TVelmSForm::BCloseClick(TObject *Sender)
{
    DoCloseClick(Sender);
    SetModalResult(mrCancel);
}

void TVelmSForm::EkivBClick(TObject *)
{
    RecordStep(EkivB, false);
    // The focus goes back to the grid before the handler runs, so the button does not keep it.
    if (Grid && Grid->CanFocus())
        Grid->SetFocus();
    if (Designing())
        return;
    HourglassOn();
    // Switches the hourglass off even if the handler throws.
    struct Off {
        ~Off() { HourglassOff(); }
    } Guard;
    if (FViewProps && FViewProps->OnEkiv)
        FViewProps->OnEkiv(_View());
}

void TVelmSForm::BObjClick(TObject *)
{
    RecordStep(BObj, false);
    if (Grid && Grid->CanFocus())
        Grid->SetFocus();
    if (Designing())
        return;
    HourglassOn();
    struct Off {
        ~Off() { HourglassOff(); }
    } Guard;
    if (FViewProps && FViewProps->OnObj)
        FViewProps->OnObj(_View());
}

void TVelmSForm::BPUClick(TObject *)
{
    RecordStep(BPU, false);
    // The step is recorded first, so a refused attempt is recorded too.
    if (AccessDenied(QStringLiteral("ISTORICPRETURI"), QStringLiteral("@")))
        return;
    if (TVelmDBDataViewInfo *Info = Get_Info(); Info && Info->OnShowPretIntrare)
        Info->OnShowPretIntrare(_View());
}

void TVelmSForm::BarhivaDocClick(TObject *)
{
    RecordStep(BarhivaDoc, false);
    if (FViewProps && FViewProps->OnShowArhivaDoc)
        FViewProps->OnShowArhivaDoc(_View());
}

void TVelmSForm::ResetconfigurariClick(TObject *)
{
    // Only sets a mark. FormClose first writes the layout as usual and then deletes the file;
    // deleting it here would be undone by that write.
    DropConfig = true;
    SetModalResult(mrCancel);
    Close();
}

void TVelmSForm::VelmDBSearchBaseFormKeyDown(TObject *, uint16_t &Key, TShiftState Shift)
{
    // Any modifier leaves the key alone, so Alt+F4, for example, keeps its usual meaning.
    if (!Shift.Empty())
        return;
    switch (Key) {
    case VK_F3:
        // F3 shows or hides the secondary columns when the grid has a separator column, and
        // otherwise toggles the information panel if its button is visible. The key is used up in
        // either case.
        if (Grid && Grid->SeparatorColumn() > 0) {
            Grid->ShowHideSecundaryColls(this);
            if (Grid->CanFocus())
                Grid->SetFocus();
        } else if (SpeedB && SpeedB->Visible()) {
            SpeedBClick(SpeedB);
        }
        Key = 0;
        break;
    case VK_F4:
        BFindTextClick(this);
        Key = 0;
        break;
    case VK_F5:
        BFindTextNextClick(this);
        Key = 0;
        break;
    default: break;
    }
}

// ---- choosing -----------------------------------------------------------------------------------------

void TVelmSForm::ChooseRecord()
{
    if (Designing() || !Grid)
        return;
    bool CanChoose = true;
    auto FirstFieldText = [this]() -> QString {
        if (Grid->Columns()->Count() == 0)
            return {};
        TField *F = Grid->Columns()->Items(0)->Field();
        return F ? F->Text() : QString();
    };
    // Records the first column's text and the Enter key as this step, before the handlers can
    // change the data.
    Grid->KeysBuffer = FirstFieldText() + QStringLiteral("[Enter]");
    Grid->AddWiz();
    QChar Key(13);
    if (FViewProps && FViewProps->OnChoose)
        FViewProps->OnChoose(Key, _View(), CanChoose);
    Grid->SetSearchText({});
    TVelmDBDataViewInfo *Info = Get_Info();
    if (CanChoose) {
        if (FViewProps && FViewProps->AfterChoose)
            FViewProps->AfterChoose(Info, _View());
        if (!FViewProps || !FViewProps->MultiSelect) {
            // choosing all records hands each one over; it never opens them one after another
            if (Info && Info->EditOnDblClick && !Info->InSelectAll) {
                EditCurrentRecord(int(HelpContext));
            } else {
                QString Text;
                // The text is only for the timing note, so a field that cannot be read gives "?"
                // and does not stop the choice.
                try {
                    TField *F = Grid->Columns()->Count() > 0 ? Grid->Columns()->Items(0)->Field() : nullptr;
                    Text = F ? F->Name() + u':' + F->Text() : QString();
                } catch (const Exception &) {
                    Text = QStringLiteral("?");
                }
                StartCrono(QStringLiteral("@ales:") + Text);
                SetModalResult(mrOk);
            }
        }
    } else if (TouchScreenMode) {
        TouchKeypad(0);
    }
    if (Grid->UseFilter())
        for (int I = 0; I < 2; ++I) {
            Grid->SetSearchText({});
            Grid->ClearFilterCells(0);
        }
}

void TVelmSForm::DoGridKeyPress(QChar &Key)
{
    if (Key == QChar(13))
        ChooseRecord();
}

void TVelmSForm::GridDblClick(TObject *) { ChooseRecord(); }

void TVelmSForm::BTouchScreenClick(TObject *) { TouchKeypad(FocusIndex); }

// Hands the marked records, or all of them if none is marked, to ChooseRecord one by one after
// confirmation. More than 100 records need a second confirmation: 100 asks once, 101 twice.
void TVelmSForm::Selecteazatoate1Click(TObject *)
{
    TDataSet *D = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    TVelmDBDataViewInfo *Info = Get_Info();
    if (!D || !Info)
        return;
    int N = Grid->MultiSelectCount();
    if (N == 0)
        N = D->RecordCount();
    if (VelmMessageDlg(MLCtrl32->mlAlegiAutomatToateInregistrarile->Text(), QStringLiteral("Inregistrari: ") + IntToStr(N),
                       mtWarning, TMsgDlgButtons{mbYes, mbNo}, mbYes, 0) != mrYes)
        return;
    if (N > 100 && VelmMessageDlg(Format(MLCtrl32->mlSuntSInregistrariSigurAiNevoieDeToate->Text(),
                                         {IntToStr(D->RecordCount())}),
                                  {}, mtWarning, TMsgDlgButtons{mbYes, mbNo}, mbYes, -1) != mrYes)
        return;
    // Tells ChooseRecord not to open the editor for each record. The guard below resets it, so an
    // exception cannot leave it on.
    Info->InSelectAll = true;
    HourglassOn();
    struct End {
        TVelmSForm *F;
        TVelmDBDataViewInfo *Info;
        ~End()
        {
            if (F->Grid)
                F->Grid->ClearSelection();
            Info->InSelectAll = false;
            HourglassOff();
            // ChooseRecord may have set mrOk in the loop; this runs after it and leaves mrCancel
            // as the result. The records have by then been handed over through the view's events.
            F->SetModalResult(mrCancel);
        }
    } Guard{this, Info};
    if (Grid->MultiSelectField() == -1 || Grid->MultiSelectCount() == 0) {
        // Keeps the linked controls from following every step of the walk. The inner guard turns
        // them on again before the outer one clears the selection.
        D->DisableControls();
        struct Enable {
            TDataSet *D;
            ~Enable() { D->EnableControls(); }
        } On{D};
        // Rows without fields, or whose first field is not above zero, are passed over.
        for (D->First(); !D->Eof(); D->Next())
            if (D->FieldCount() > 0 && D->Fields()->Fields(0)->AsLargeInt() > 0)
                ChooseRecord();
    } else {
        // A copy of the keys, so the loop is not disturbed if the grid's selection changes while
        // records are being chosen. Keys that can no longer be located are skipped.
        const QList<int64_t> Keys = *Grid->MultiSelectColl();
        const QString KeyField = D->Fields()->Fields(Grid->MultiSelectField())->FieldName();
        for (int64_t K : Keys)
            if (D->Locate(KeyField, qlonglong(K)))
                ChooseRecord();
    }
}

// ---- moving, sizing, closing --------------------------------------------------------------------------

void TVelmSForm::VelmDBSearchBaseFormMouseUp(TObject *, TMouseButton, TShiftState, int, int)
{
    if (Top() != OldTop || Left() != OldLeft) {
        SaveTop = Top();
        SaveLeft = Left();
    }
}

void TVelmSForm::VelmDBSearchBaseFormHide(TObject *) { VelmDBSearchBaseFormMouseUp(this, mbLeft, {}, 0, 0); }

void TVelmSForm::VelmDBSearchBaseFormCloseQuery(TObject *, bool &)
{
    // Hiding the panel also turns InfoShown off, after which a scroll no longer requests new
    // information.
    if (InfoShown())
        ShowInfoPanel(false);
    if (!SkipFormLayoutSave)
        if (TDataSet *D = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr)
            D->AfterScroll = nullptr;
}

void TVelmSForm::FormClose(TObject *, TCloseAction &)
{
    // Recorded steps still waiting in the grid are written out before the form is taken apart.
    if (Grid)
        Grid->AddWiz();
    RemoveAll(true);
    DoFormClose();
    if (SkipFormLayoutSave)
        return;
    TVelmDBDataViewInfo *Info = Get_Info();
    if (Info && Info->PersistanceEnabled) {
        // A failed write loses the layout but does not hinder closing. The guard frees the writer
        // in both cases.
        try {
            TVelmPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
            struct Release {
                ~Release() { TVelmPersistenceConfig::ReleaseWriter(); }
            } Guard;
            WriteObj(TVelmPersistenceConfig::GetWriter());
        } catch (const Exception &) {
        }
    }
    // Comes after the write, so a requested reset also removes the file just saved. The mark is
    // cleared first, so the next close saves normally.
    if (DropConfig) {
        DropConfig = false;
        try {
            DeleteFile(ConfigFolder + SaveName);
        } catch (const Exception &) {
        }
    }
}

// ---- layout --------------------------------------------------------------------------------------------

namespace {
// Pairs a stored name with the check box member, so that ReadChild and WriteChild go through the
// same list and cannot drift apart. A new box needs only one more line here.
struct InfoBox {
    const char *Name;
    TVelmActiveCheckBox *TVelmSForm::*Box;
};
// The names are the keys in the saved layout and are not always the member names: "DoarGestiunea"
// belongs to CDoarGestiunea. Changing one makes settings already saved under it unreadable.
const InfoBox InfoBoxes[] = {{"DetaliatStoc", &TVelmSForm::DetaliatStoc},
                             {"DetaliatRezervari", &TVelmSForm::DetaliatRezervari},
                             {"DetaliuPrevizionat", &TVelmSForm::DetaliuPrevizionat},
                             {"AlteSubunitati", &TVelmSForm::AlteSubunitati},
                             {"DoarGestiunea", &TVelmSForm::CDoarGestiunea},
                             {"DoarContul", &TVelmSForm::CDoarContul}};
}  // namespace

void TVelmSForm::ReadChild()
{
    if (!ReadBrowseLayout())
        return;
    // Leaves at least 100 pixels for the grid area: with PTot at 600 and PFilter at 60, a saved
    // height of 500 is cut to 440. A stored value of zero or less is ignored.
    const int InfoHeight = ReadIntValue(QStringLiteral("InfoHeight"), 100);
    if (InfoHeight > 0 && PInfo && PTot && PFilter)
        PInfo->SetHeight(std::min(InfoHeight, PTot->Height() - PFilter->Height() - 100));
    for (const InfoBox &B : InfoBoxes)
        if (TVelmActiveCheckBox *C = this->*B.Box)
            C->SetChecked(ReadBoolValue(QString::fromLatin1(B.Name), C->Checked()));
    EnableButtons();
}

void TVelmSForm::WriteChild()
{
    if (!WriteBrowseLayout())
        return;
    if (PInfo)
        WriteIntValue(QStringLiteral("InfoHeight"), PInfo->Height());
    for (const InfoBox &B : InfoBoxes)
        if (TVelmActiveCheckBox *C = this->*B.Box)
            WriteBoolValue(QString::fromLatin1(B.Name), C->Checked());
}

// ---- the filter row --------------------------------------------------------------------------------------

void TVelmSForm::PrepareFilterRow()
{
    TVelmDBDataViewInfo *Info = Get_Info();
    if (!GFilter || !Grid)
        return;
    if (PFilter && PSpeedBtn)
        PFilter->SetHeight(PSpeedBtn->Height() + (PixelsPerInch() == 96 ? 18 : 20));
    GFilter->SetColWidths(0, 12);
    if (BFilter && BSearch)
        BFilter->SetWidth(BSearch->Width());
    GFilter->SetEnabled(true);
    const bool SQL = Info && Info->SQLFiltered;
    Grid->SetUseFilter(!SQL);
    if (BFilter) {
        // Shown only for SQL filtering, and aligned with BSearch so the two look like one row.
        BFilter->SetVisible(SQL);
        BFilter->SetLeft(GFilter->Left());
        if (BSearch) {
            BFilter->SetTop(BSearch->Top());
            BFilter->SetHeight(BSearch->Height());
        }
    }
    Grid->ClearFilterCells(0);
    if (!AutoClosing && GFilter->CanFocus())
        GFilter->SetFocus();
    GFilter->SetEditorMode(true);
    if (!SQL) {
        GFilter->SetColor(LocalFilterColor);
        if (LAll)
            LAll->SetCaption(MLCtrl32->mlToateInregistrarileDisponibilePeServer->Text());
        if (!AutoClosing && Grid->CanFocus())
            Grid->SetFocus();
    } else {
        GFilter->SetColor(FilterColor);
    }
    // The fixed cells take the row's colour, so this has to follow whichever branch set it.
    GFilter->SetFixedColor(GFilter->Color());
}

// Answers the grid's request to filter. SQLFiltering stays false when the grid filters locally;
// otherwise the condition is run through FilterViewInSQL, whose result is returned in it.
void TVelmSForm::GridDoFiltrare(bool &SQLFiltering, const TVelmDBGridFilter &Filter)
{
    if (Designing())
        return;
    IsEkivView = false;
    SQLFiltering = false;
    if (!Grid || Grid->UseFilter())
        return;
    TVelmDBDataViewInfo *Info = Get_Info();
    // The view may change its SQL text here, so this must happen before the filter is applied.
    if (Info && Info->OnCustomizeSqlText)
        Info->OnCustomizeSqlText(Info);
    ShowInfoPanel(false);
    SQLFiltering = FilterViewInSQL(Filter.Where);
    if (LAll)
        LAll->SetCaption(CountText() + Filter.Caption);
    EnableButtons();
    Grid->Invalidate();
    if (Grid->Columns()->Count() > 0) {
        TVelmDBColumn *First = Grid->VelmColumn(0);
        if (Grid->SortedColumn() != First) {
            // After a new SQL result the sort returns to the first column. Its direction and the
            // grid's SkipSortedWay are read beforehand and put back, so that switching columns
            // alters neither.
            const uint8_t Way = First->SortedWay();
            const bool Skip = Grid->SkipSortedWay;
            First->SetSortable(true);
            Grid->SetSortedColumn(First);
            First->SetSortedWay(Way);
            Grid->SkipSortedWay = Skip;
        }
    }
}

void TVelmSForm::GridCreateFiltered(const QString &) {}

void TVelmSForm::EmptyFilterRefused()
{
    if (!BFilter)
        return;
    // One pixel beyond the button's lower right corner, in screen coordinates.
    const QPoint P = BFilter->ClientOrigin() + QPoint(BFilter->Width() + 1, BFilter->Height() + 1);
    ShowBalloon(2, BFilter, P, 140, 30, TVelmFacesKindType(25));
}

void TVelmSForm::GFilterDblClick(TObject *)
{
    if (Grid)
        Grid->DoFiltrate();
    ShowInfoPanel(false);
}

void TVelmSForm::LocalLook()
{
    if (!GFilter)
        return;
    GFilter->SetColor(LocalFilterColor);
    GFilter->SetEnabled(true);
    if (GFilter->CanFocus())
        GFilter->SetFocus();
    // Column 0 is the narrow fixed one and cannot be typed in, so the cursor is brought to the
    // first real column before the editor opens.
    if (GFilter->Col() < 1 || GFilter->Col() > GFilter->ColCount() - 1)
        GFilter->SetCol(1);
    GFilter->SetEditorMode(true);
}

// Clears both searches and then selects the mode. For a view with SQLFiltered each click switches
// between local and SQL filtering; for other views it always ends in local filtering.
void TVelmSForm::BSearchClick(TObject *)
{
    if (Designing() || !Grid)
        return;
    Grid->SetSearchText({});
    Grid->ClearFilterCells(0);
    TVelmDBDataViewInfo *Info = Get_Info();
    if (Info && Info->SQLFiltered) {
        Grid->SetUseFilter(!Grid->UseFilter());
        if (!Grid->UseFilter()) {
            // A local filter still active on the dataset would go on hiding rows of the SQL
            // result.
            TDataSet *D = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
            if (D && D->Filtered())
                D->SetFiltered(false);
            if (GFilter) {
                GFilter->SetEnabled(Info->SQLFiltered);
                GFilter->SetColor(GFilter->Enabled() ? SQLSearchColor : DisabledFilterColor);
            }
            if (Grid->CanFocus())
                Grid->SetFocus();
        } else {
            LocalLook();
        }
    } else {
        Grid->SetUseFilter(true);
        LocalLook();
    }
    if (GFilter)
        GFilter->SetFixedColor(GFilter->Color());
    if (OnSearch)
        OnSearch(Grid);
    EnableButtons();
}

void TVelmSForm::BFilterClick(TObject *)
{
    if (!Designing())
        FilterButtonClick(FilterColor, true);
}

// Takes a ready-made SQL condition from outside and describes it in the caption. An empty Cond is
// replaced by the text for "current record".
void TVelmSForm::DoFiltru(const QString &F, const QString &Col, const QString &Cond)
{
    if (Grid)
        Grid->ClearFilterCells(0);
    IsEkivView = false;
    if (FViewProps)
        FViewProps->SetSQLFilterText(F);
    const QString C = Cond.isEmpty() ? MLCtrl32->mlInregistrareaCurenta->Text() : Cond;
    if (LAll)
        LAll->SetCaption(CountText() + QStringLiteral(" $5@9 ") + Col + QStringLiteral("~=~@11 $1") + C);
}

void TVelmSForm::CScanareClick(TObject *)
{
    if (!GFilter || !CScanare)
        return;
    TVelmDBDataViewInfo *Info = Get_Info();
    // Unticked, or without a view, the empty event is assigned, which takes off a handler set
    // earlier.
    GFilter->OnProcessCodBare = CScanare->Checked() && Info ? Info->OnProcessCodBare : TNotifyEvent();
}

// ---- the information panel -------------------------------------------------------------------------------

bool TVelmSForm::InfoShown() const { return PInfo && PInfo->Visible(); }

// Shows or hides panel and splitter together while the dataset's controls are disabled. The guard
// enables them again on return, so the two calls stay paired even if BeforeShowInfo throws.
void TVelmSForm::ShowInfoPanel(bool Visible)
{
    if (!PInfo || !Splitter)
        return;
    TDataSet *D = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (D)
        D->DisableControls();
    struct Enable {
        TDataSet *D;
        ~Enable()
        {
            if (D)
                D->EnableControls();
        }
    } On{D};
    Splitter->SetVisible(Visible);
    PInfo->SetVisible(Visible);
    // Puts the splitter directly above the panel.
    Splitter->SetTop(PInfo->Top() - Splitter->Height());
    TVelmDBDataViewInfo *Info = Get_Info();
    if (Visible && Info && Info->BeforeShowInfo)
        Info->BeforeShowInfo(this);
    if (Grid && Grid->Visible() && Grid->CanFocus())
        Grid->SetFocus();
}

// The combo keeps a number in each entry's object slot, so the pointer is converted back and never
// dereferenced. The result is 0 when the box is unticked or nothing is selected.
int TVelmSForm::GetGestInfoStoc() const
{
    if (!CDoarGestiunea || !CDoarGestiunea->Checked() || !CmbDoarGestiunea || CmbDoarGestiunea->ItemIndex() < 0)
        return 0;
    return int(reinterpret_cast<intptr_t>(CmbDoarGestiunea->Items()->Objects(CmbDoarGestiunea->ItemIndex())));
}

int TVelmSForm::GetContInfoStoc() const
{
    if (!CDoarContul || !CDoarContul->Checked() || !CmbDoarContul || CmbDoarContul->ItemIndex() < 0)
        return 0;
    return int(reinterpret_cast<intptr_t>(CmbDoarContul->Items()->Objects(CmbDoarContul->ItemIndex())));
}

// The four flags come in as arguments because a box that is just changing does not yet report its
// new state. The two combo choices are read here directly, and without XD the date passed is 0.
void TVelmSForm::CallOnInfo(bool aDetaliatStoc, bool aDetaliatRezervari, bool aDetaliuPrevizionat,
                            bool aAlteSubunitati)
{
    TVelmDBDataViewInfo *Info = Get_Info();
    if (Info && Info->OnInfo)
        Info->OnInfo(_View(), InfoText, XD ? XD->Date() : 0, aDetaliatStoc, aDetaliatRezervari, aDetaliuPrevizionat,
                     aAlteSubunitati, GetGestInfoStoc(), GetContInfoStoc());
}

namespace {
bool Ticked(const TVelmActiveCheckBox *B) { return B && B->Checked(); }
}  // namespace

void TVelmSForm::SpeedBClick(TObject *)
{
    RecordStep(SpeedB, false);
    HourglassOn();
    struct Off {
        ~Off() { HourglassOff(); }
    } Guard;
    if (Grid && Grid->CanFocus())
        Grid->SetFocus();
    if (Designing())
        return;
    // Toggles the panel and fills it only when it has just been opened.
    ShowInfoPanel(!InfoShown());
    if (InfoShown())
        CallOnInfo(Ticked(DetaliatStoc), Ticked(DetaliatRezervari), Ticked(DetaliuPrevizionat), Ticked(AlteSubunitati));
}

// Does not fetch the information itself: it only notes that it is needed and when. Scrolling
// quickly through many records thus costs one query at the end, made by ShowInfoTimerTimer.
void TVelmSForm::GridAfterScroll(TDataSet *)
{
    HourglassOn();
    if (InfoShown()) {
        NeedShowInfo = true;
        LastAfterScroll = Now();
    } else {
        NeedShowInfo = false;
    }
    HourglassOff();
}

void TVelmSForm::ShowInfoTimerTimer(TObject *)
{
    // Now() counts in days, so 250 ms is 250 / 86400000 of a day. After scrolls at 0 and 200 ms, a
    // tick at 300 still waits, since only 100 have passed, and a tick at 450 loads the
    // information.
    if (!NeedShowInfo || Now() - LastAfterScroll < 250.0 / MSecsPerDay)
        return;
    // Cleared before the call, so a scroll caused by the handler can ask for another refresh.
    NeedShowInfo = false;
    CallOnInfo(Ticked(DetaliatStoc), Ticked(DetaliatRezervari), Ticked(DetaliuPrevizionat), Ticked(AlteSubunitati));
}

// Refreshes an open panel after one of its options has changed. With the panel closed nothing is
// queried; the options are read when it opens.
void TVelmSForm::DoOnInfo(bool aDetaliatStoc, bool aDetaliatRezervari, bool aDetaliuPrevizionat, bool aAlteSubunitati)
{
    if (Designing() || !InfoShown())
        return;
    TVelmDBDataViewInfo *Info = Get_Info();
    if (!Info || !Info->OnInfo)
        return;
    HourglassOn();
    struct Off {
        ~Off() { HourglassOff(); }
    } Guard;
    if (Grid && Grid->CanFocus())
        Grid->SetFocus();
    CallOnInfo(aDetaliatStoc, aDetaliatRezervari, aDetaliuPrevizionat, aAlteSubunitati);
}

void TVelmSForm::XDChange(TObject *)
{
    DoOnInfo(Ticked(DetaliatStoc), Ticked(DetaliatRezervari), Ticked(DetaliuPrevizionat), Ticked(AlteSubunitati));
}

// This event comes before the box takes its new state, so NewState is passed for this box and
// Checked for the other three. The three handlers below do the same, each for its own box.
void TVelmSForm::DetaliatStocChanging(TObject *, TCheckBoxState, TCheckBoxState NewState, bool &)
{
    DoOnInfo(NewState == cbChecked, Ticked(DetaliatRezervari), Ticked(DetaliuPrevizionat), Ticked(AlteSubunitati));
}

void TVelmSForm::DetaliatRezervariChanging(TObject *, TCheckBoxState, TCheckBoxState NewState, bool &)
{
    DoOnInfo(Ticked(DetaliatStoc), NewState == cbChecked, Ticked(DetaliuPrevizionat), Ticked(AlteSubunitati));
}

void TVelmSForm::DetaliuPrevizionatChanging(TObject *, TCheckBoxState, TCheckBoxState NewState, bool &)
{
    DoOnInfo(Ticked(DetaliatStoc), Ticked(DetaliatRezervari), NewState == cbChecked, Ticked(AlteSubunitati));
}

void TVelmSForm::AlteSubunitatiChanging(TObject *, TCheckBoxState, TCheckBoxState NewState, bool &)
{
    DoOnInfo(Ticked(DetaliatStoc), Ticked(DetaliatRezervari), Ticked(DetaliuPrevizionat), NewState == cbChecked);
}

void TVelmSForm::CDoarGestiuneaClick(TObject *)
{
    // The combo only shows while its box is ticked; XDChange then refreshes the panel with the new
    // restriction.
    if (CmbDoarGestiunea)
        CmbDoarGestiunea->SetVisible(Ticked(CDoarGestiunea));
    XDChange(this);
}

void TVelmSForm::CDoarContulClick(TObject *)
{
    if (CmbDoarContul)
        CmbDoarContul->SetVisible(Ticked(CDoarContul));
    XDChange(this);
}

void TVelmSForm::CmbDoarGestiuneaChange(TObject *) { XDChange(this); }

// Discards typed characters, so the combo's text comes from its list.
void TVelmSForm::CmbDoarGestiuneaKeyPress(TObject *, QChar &Key) { Key = QChar(0); }

void TVelmSForm::BNesositeClick(TObject *)
{
    TVelmDBDataViewInfo *Info = Get_Info();
    // The date is passed only when DetaliuPrevizionat is ticked and XD exists; otherwise it is 0.
    if (Info && Info->OnShowInfoNesosite)
        Info->OnShowInfoNesosite(_View(), Ticked(DetaliuPrevizionat) && XD ? XD->Date() : 0, Ticked(AlteSubunitati));
}

void TVelmSForm::BPromiseClick(TObject *)
{
    TVelmDBDataViewInfo *Info = Get_Info();
    if (Info && Info->OnShowInfoPromise)
        Info->OnShowInfoPromise(_View(), Ticked(DetaliuPrevizionat) && XD ? XD->Date() : 0, Ticked(AlteSubunitati));
}

void TVelmSForm::SplitterMoved(TObject *)
{
    TVelmDBDataViewInfo *Info = Get_Info();
    if (Info && Info->OnResizeInfo)
        Info->OnResizeInfo(PInfo);
}

// Each string is the name the form resource uses, so it must go on matching the resource when a
// member is renamed. Several handlers begin with "VelmDBSearchBaseForm" although they belong to
// this class.
VL_BEGIN_CLASS(TVelmSForm, TVelmDBSearchBaseForm)
    .Field("PTot", &TVelmSForm::PTot)
    .Field("PTitle", &TVelmSForm::PTitle)
    .Field("BTestViews", &TVelmSForm::BTestViews)
    .Field("VelmTitleBar1", &TVelmSForm::VelmTitleBar1)
    .Field("PSys", &TVelmSForm::PSys)
    .Field("BarhivaDoc", &TVelmSForm::BarhivaDoc)
    .Field("BPU", &TVelmSForm::BPU)
    .Field("BObj", &TVelmSForm::BObj)
    .Field("EkivB", &TVelmSForm::EkivB)
    .Field("SpeedB", &TVelmSForm::SpeedB)
    .Field("BClose", &TVelmSForm::BClose)
    .Field("PFilter", &TVelmSForm::PFilter)
    .Field("PSpeedBtn", &TVelmSForm::PSpeedBtn)
    .Field("PFindText", &TVelmSForm::PFindText)
    .Field("Panel4", &TVelmSForm::Panel4)
    .Field("PScanare", &TVelmSForm::PScanare)
    .Field("BFindText", &TVelmSForm::BFindText)
    .Field("BFindTextNext", &TVelmSForm::BFindTextNext)
    .Field("BSelectAll", &TVelmSForm::BSelectAll)
    .Field("BSearch", &TVelmSForm::BSearch)
    .Field("BFilter", &TVelmSForm::BFilter)
    .Field("BTouchScreen", &TVelmSForm::BTouchScreen)
    .Field("CScanare", &TVelmSForm::CScanare)
    .Field("Panel8", &TVelmSForm::Panel8)
    .Field("PGrid", &TVelmSForm::PGrid)
    .Field("RichEdit1", &TVelmSForm::RichEdit1)
    .Field("Splitter", &TVelmSForm::Splitter)
    .Field("PInfo", &TVelmSForm::PInfo)
    .Field("PTopInfo", &TVelmSForm::PTopInfo)
    .Field("PDate", &TVelmSForm::PDate)
    .Field("Panel1", &TVelmSForm::Panel1)
    .Field("Label1", &TVelmSForm::Label1)
    .Field("Label2", &TVelmSForm::Label2)
    .Field("XD", &TVelmSForm::XD)
    .Field("CDoarGestiunea", &TVelmSForm::CDoarGestiunea)
    .Field("CDoarContul", &TVelmSForm::CDoarContul)
    .Field("DetaliatStoc", &TVelmSForm::DetaliatStoc)
    .Field("DetaliatRezervari", &TVelmSForm::DetaliatRezervari)
    .Field("AlteSubunitati", &TVelmSForm::AlteSubunitati)
    .Field("DetaliuPrevizionat", &TVelmSForm::DetaliuPrevizionat)
    .Field("CmbDoarGestiunea", &TVelmSForm::CmbDoarGestiunea)
    .Field("CmbDoarContul", &TVelmSForm::CmbDoarContul)
    .Field("BNesosite", &TVelmSForm::BNesosite)
    .Field("BPromise", &TVelmSForm::BPromise)
    .Field("InfoText", &TVelmSForm::InfoText)
    .Field("PopupMenu1", &TVelmSForm::PopupMenu1)
    .Field("Adaug1", &TVelmSForm::Adaug1)
    .Field("Detalii1", &TVelmSForm::Detalii1)
    .Field("Cautare1", &TVelmSForm::Cautare1)
    .Field("Aratacoloane1", &TVelmSForm::Aratacoloane1)
    .Field("Importconfigurari1", &TVelmSForm::Importconfigurari1)
    .Field("Resetconfigurari1", &TVelmSForm::Resetconfigurari1)
    .Field("N2", &TVelmSForm::N2)
    .Field("Selecteazatoate1", &TVelmSForm::Selecteazatoate1)
    .Field("ShowInfoTimer", &TVelmSForm::ShowInfoTimer)
    .Method("VelmDBSearchBaseFormCreate", &TVelmSForm::VelmDBSearchBaseFormCreate)
    .Method("VelmDBSearchBaseFormShow", &TVelmSForm::VelmDBSearchBaseFormShow)
    .Method("VelmDBSearchBaseFormHide", &TVelmSForm::VelmDBSearchBaseFormHide)
    .Method("VelmDBSearchBaseFormCloseQuery", &TVelmSForm::VelmDBSearchBaseFormCloseQuery)
    .Method("FormClose", &TVelmSForm::FormClose)
    .Method("VelmDBSearchBaseFormKeyDown", &TVelmSForm::VelmDBSearchBaseFormKeyDown)
    .Method("VelmDBSearchBaseFormMouseUp", &TVelmSForm::VelmDBSearchBaseFormMouseUp)
    .Method("BAdaugClick", &TVelmSForm::BAdaugClick)
    .Method("BEditClick", &TVelmSForm::BEditClick)
    .Method("BCloseClick", &TVelmSForm::BCloseClick)
    .Method("SpeedBClick", &TVelmSForm::SpeedBClick)
    .Method("EkivBClick", &TVelmSForm::EkivBClick)
    .Method("BObjClick", &TVelmSForm::BObjClick)
    .Method("BPUClick", &TVelmSForm::BPUClick)
    .Method("BarhivaDocClick", &TVelmSForm::BarhivaDocClick)
    .Method("Selecteazatoate1Click", &TVelmSForm::Selecteazatoate1Click)
    .Method("BSearchClick", &TVelmSForm::BSearchClick)
    .Method("BFilterClick", &TVelmSForm::BFilterClick)
    .Method("ResetconfigurariClick", &TVelmSForm::ResetconfigurariClick)
    .Method("BTouchScreenClick", &TVelmSForm::BTouchScreenClick)
    .Method("GridDblClick", &TVelmSForm::GridDblClick)
    .Method("GridDoFiltrare", &TVelmSForm::GridDoFiltrare)
    .Method("GridCreateFiltered", &TVelmSForm::GridCreateFiltered)
    .Method("GFilterDblClick", &TVelmSForm::GFilterDblClick)
    .Method("CScanareClick", &TVelmSForm::CScanareClick)
    .Method("XDChange", &TVelmSForm::XDChange)
    .Method("DetaliatStocChanging", &TVelmSForm::DetaliatStocChanging)
    .Method("DetaliatRezervariChanging", &TVelmSForm::DetaliatRezervariChanging)
    .Method("DetaliuPrevizionatChanging", &TVelmSForm::DetaliuPrevizionatChanging)
    .Method("AlteSubunitatiChanging", &TVelmSForm::AlteSubunitatiChanging)
    .Method("CDoarGestiuneaClick", &TVelmSForm::CDoarGestiuneaClick)
    .Method("CDoarContulClick", &TVelmSForm::CDoarContulClick)
    .Method("CmbDoarGestiuneaChange", &TVelmSForm::CmbDoarGestiuneaChange)
    .Method("CmbDoarGestiuneaKeyPress", &TVelmSForm::CmbDoarGestiuneaKeyPress)
    .Method("BNesositeClick", &TVelmSForm::BNesositeClick)
    .Method("BPromiseClick", &TVelmSForm::BPromiseClick)
    .Method("SplitterMoved", &TVelmSForm::SplitterMoved)
    .Method("ShowInfoTimerTimer", &TVelmSForm::ShowInfoTimerTimer)
VL_END_CLASS
