// The grid's layout configuration: the layout file named per form, grid and document, the small
// button over the corner cell that switches configuration mode, its pop-up (column dialog, import,
// reset, colours), and the separator's bookkeeping while columns are dragged.
#include "dataviews/VelmDBGrids.h"

#include "controls/SelColorPick.h"
#include "controls/VelmButtons.h"
#include "core/OptiuniVizualizare.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "core/VelmGlobals.h"
#include "core/VelmPersistent.h"
#include "core/VelmRights.h"
#include "dataviews/SelCol.h"
#include "dataviews/VelmDBGridsTitle.h"
#include "forms/VelmFileDialogs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/WinApi.h"

namespace {

constexpr TColor ConfigOffColor = 0xFFFFFF;
constexpr TColor ConfigOnColor = 7721603;   // $0075D283

// Empty when the language texts are not there, so the button can be made without them.
QString ConfigCaption()
{
    return MLCtrl32 ? MLCtrl32->mlConfigurareGrila->Text() : QString();
}

// Takes a pointer to a member, so the menu table in BConfigClick can name a text without reading
// it through a null MLCtrl32.
QString MLText(TmlText *TMLCtrl32::*Item)
{
    return MLCtrl32 ? (MLCtrl32->*Item)->Text() : QString();
}

}  // namespace

// Prepares the grid for a saved layout: fixes the layout's file name, makes the corner button
// once, reads the file and then fits the columns and the filter row to it.
void TVelmDBCustomGrid::InitConfig(const QString &FrmName, const QString &DocName, const QString &MasterName)
{
    // "?" asks for a name of the grid's own: form FrmA, grid Grid1 and document Doc give
    // FrmA_Grid1_Doc. Another MasterName is taken as it stands, so grids given the same one share
    // a layout.
    SaveName = MasterName != u"?" ? MasterName : FrmName + u'_' + Name() + u'_' + DocName;
    // A second call finds the button in place and only changes the layout name and reads that
    // layout.
    if (!FHasRefreshButton && !BConfig) {
        auto *B = new TVelmTouchButton(nullptr, TVelmTouchButton::TNiceOnly{});
        BConfig = B;
        // The button has no owner but does have a parent, which may destroy it before the grid is
        // done with it. The notification lets the grid clear BConfig then.
        B->FreeNotification(this);
        B->SetParent(Parent());
        B->SetBounds(Left() + 1, Top() + 1, 10, RowHeights(0) - 2);
        B->SetModalResult(mrNone);
        B->SetTabOrder(0);
        B->OnClick = [this](TObject *Sender) { BConfigClick(Sender); };
        B->SetColor(ConfigOffColor);
        B->SetCaptionVisible(false);
        B->SetCaption(ConfigCaption());
        B->SetShowHint(true);
        B->SetHint(QStringLiteral("START#") + ConfigCaption());
        B->SetKind(mkSagRight);
        B->SetNumGlyphs(3);
        B->SetTabStop(false);
    }
    OnColumnMoved = [this](TObject *Sender, int FromIndex, int ToIndex) { CfgColumnMoved(Sender, FromIndex, ToIndex); };
    if (!TestareMode)
        ReadConfigFile(ConfigFolder + SaveName);
    // Has to follow the reading of the file, which can change the widths that are shared out here.
    ExpandToGridWidth();
    if (TVelmStringGrid *F = FilterGrid()) {
        if (F->FixedCols() > 0)
            F->SetColWidths(0, 11);
        // The current cell is moved to the first one that is not fixed, and only if there is one,
        // as a column out of range would raise an exception.
        if (F->ColCount() > F->FixedCols())
            F->SetCol(F->FixedCols());
        InitFilter();
        F->SetEditorMode(true);
        F->SetEnabled(true);
    }
}

// The counterpart of InitForLoaded for grids whose columns are built in code: it reads the layout
// first and only then looks for the separator and counts the sets, so both follow the saved order
// and flags.
void TVelmDBCustomGrid::InitRunTimeConfig(const QString &FrmName, const QString &DocName, const QString &MasterName)
{
    // The colours the columns were built with are what a reset goes back to; the file may change them.
    RememberDesignColors();
    InitConfig(FrmName, DocName, MasterName);
    FSeparatorColumn = -1;
    PrincipalCount = SecondaryCount = TertiaryCount = 0;
    SeparatorMode = smsNone;
    InitFixedDims();
    bool separatorMet = false;
    for (int i = 0; i < Columns()->Count(); ++i) {
        TVelmDBColumn *c = VelmColumn(i);
        c->FOriginalFieldName = c->FieldName();
        CountInColumnSet(c);
        if (c->IsAutoComplete())
            c->InitAutoComplete();
        // Columns after the separator share the free width. The test stands before the selector
        // check, so the separator itself is not included.
        if (separatorMet)
            c->SetDynamicWidth(true);
        if (c->IsSelector()) {
            separatorMet = true;
            FSeparatorColumn = i;
            SeparatorMode = smsPrincipale;
            InitSelector();
        }
    }
}

// Saves a layout still being configured, after the handler has had its say. It does not leave the
// mode: ConfigState, the button and the pop-up stay as they are.
void TVelmDBCustomGrid::StopConfig()
{
    if (TestareMode || !ConfigState)
        return;
    if (OnStopConfig)
        OnStopConfig(this);
    WriteConfigFile(ConfigFolder + SaveName);
}

// Switches configuration mode on or off. Turning it on swaps the pop-up menu and allows column
// resizing; turning it off undoes both, then saves the layout and fits the widths.
void TVelmDBCustomGrid::BConfigClick(TObject *)
{
    if (!ConfigState) {
        ConfigState = true;
        if (BConfig) {
            BConfig->SetHint(QStringLiteral("STOP#") + ConfigCaption());
            BConfig->SetColor(ConfigOnColor);
        }
        // The menu is built at the first use and kept for later ones, until FreeConfig.
        if (!FPopupConfig) {
            FPopupConfig = std::make_unique<TPopupMenu>(nullptr);
            const struct {
                QString Caption;
                void (TVelmDBCustomGrid::*Handler)(TObject *);
            } Items[] = {
                {MLText(&TMLCtrl32::mlConfigurareColoane), &TVelmDBCustomGrid::AratacoloaneClick},
                {MLText(&TMLCtrl32::mlImportConfigurari), &TVelmDBCustomGrid::ImportconfigurariClick},
                {MLText(&TMLCtrl32::mlResetareConfigurari), &TVelmDBCustomGrid::DelconfigurariClick},
                {QStringLiteral("Color"), &TVelmDBCustomGrid::ColorClick},
                {QStringLiteral("FixedColor"), &TVelmDBCustomGrid::FixedColorClick},
            };
            for (const auto &I : Items) {
                auto *M = new TMenuItem(FPopupConfig.get());
                M->SetCaption(I.Caption);
                // H is copied into the lambda because the table it comes from is gone when the
                // item is clicked.
                M->OnClick = [this, H = I.Handler](TObject *Sender) { (this->*H)(Sender); };
                FPopupConfig->Items()->Add(M);
            }
        }
        // The grid does not own the earlier menu, so it asks to be told if that menu is destroyed
        // while the mode is on; Notification then clears OldPopup and nothing stale is put back.
        OldPopup = PopupMenu();
        if (OldPopup)
            OldPopup->FreeNotification(this);
        // Without the access right the grid has no pop-up at all during configuration, though
        // columns can still be resized and moved.
        SetPopupMenu(HasAccess(QStringLiteral("CONFIGGRILE"), QStringLiteral("@")) ? FPopupConfig.get() : nullptr);
        TDBGridOptions o = Options();
        o.Include(dgColumnResize);
        SetDBOptions(o);
        // The title buttons of the set columns would catch the clicks meant for resizing them.
        for (int i = std::max(SeparatorColumn(), 0); i < Columns()->Count(); ++i)
            static_cast<TVelmDBColumnTitle *>(VelmColumn(i)->Title())->ButtonProps()->SetActive(false);
        if (OnStartConfig)
            OnStartConfig(this);
        return;
    }
    ConfigState = false;
    // Called before the file is written, so column changes made by the handler are still saved.
    if (OnStopConfig)
        OnStopConfig(this);
    if (BConfig) {
        BConfig->SetHint(QStringLiteral("START#") + ConfigCaption());
        BConfig->SetColor(ConfigOffColor);
    }
    SetPopupMenu(OldPopup);
    OldPopup = nullptr;
    TDBGridOptions o = Options();
    o.Exclude(dgColumnResize);
    SetDBOptions(o);
    for (int i = std::max(SeparatorColumn(), 0); i < Columns()->Count(); ++i) {
        TVelmDBColumnTitleCtrlProps *b = static_cast<TVelmDBColumnTitle *>(VelmColumn(i)->Title())->ButtonProps();
        b->SetActive(!b->Caption().isEmpty());
    }
    if (!TestareMode) {
        // Written before it is read back: the other way round, the old file would replace what the
        // user has just arranged.
        WriteConfigFile(ConfigFolder + SaveName);
        ReadConfigFile(ConfigFolder + SaveName);
    }
    if (!SkipFocus && Enabled() && CanFocus()) {
        try {
            SetFocus();
        } catch (const Exception &) {
        }
    }
    ExpandToGridWidth();
}

void TVelmDBCustomGrid::AratacoloaneClick(TObject *Sender)
{
    const bool shadows = OptObj && OptObj->Shadows;
    if (OptObj)
        OptObj->Shadows = false;
    // Puts the Shadows option back when the function is left, also if the dialog throws. OptObj is
    // tested again because it may be gone by then.
    struct Restore {
        bool Value;
        ~Restore()
        {
            if (OptObj)
                OptObj->Shadows = Value;
        }
    } restore{shadows};
    auto *C = dynamic_cast<TComponent *>(Sender);
    ShowColumnsDialog(this, C && C->Tag == 999);
    ShowHideSeparatorCol();
    // The dialog can change which columns are visible and which set they belong to, so the counts
    // and the shown set are rebuilt.
    ResetVisibleColls();
    Invalidate();
}

void TVelmDBCustomGrid::ImportconfigurariClick(TObject *)
{
    QString FileName = ReadIniString(QStringLiteral("Upgrade"), QStringLiteral("Path"), QStringLiteral("Velmora.ini"));
    if (FileName.isEmpty())
        FileName = ConfigFolder;
    // The file filter is this grid's own layout name, so layouts saved under other names are not
    // offered. The imported layout is only applied here; the grid's own file is written when
    // configuration ends.
    if (ExecuteOpenFileDialog(QStringLiteral("View (") + SaveName + QStringLiteral(")|") + SaveName, FileName))
        ReadConfigFile(FileName);
}

void TVelmDBCustomGrid::DelconfigurariClick(TObject *)
{
    if (SaveName.isEmpty())
        return;
    // The command sits on the configuration pop-up, so the mode is on; were it off, the switch
    // would start configuring instead of ending it.
    if (ConfigState)
        BConfigClick(this);
    DeleteFile(ConfigFolder + SaveName);
}

void TVelmDBCustomGrid::ColorClick(TObject *)
{
    const TColor Picked = PickControlColor(Color());
    // An unchanged colour, the same one coming back from the picker, sets nothing.
    if (Picked != Color())
        SetColor(Picked);
}

void TVelmDBCustomGrid::FixedColorClick(TObject *)
{
    const TColor Old = FixedColor();
    const TColor Picked = PickControlColor(Old);
    if (Picked == Old)
        return;
    // Only titles that still had the old fixed colour follow the new one; a title with a colour of
    // its own keeps it. Old is read beforehand so the comparison does not depend on when the
    // grid's colour changes.
    for (int i = 0; i < Columns()->Count(); ++i)
        if (Columns()->Items(i)->Title()->Color() == Old)
            Columns()->Items(i)->Title()->SetColor(Picked);
    SetFixedColor(Picked);
    Invalidate();
}

// The remembered colours stay as they are: a reset gives the same colours every time, and the
// layout, which stores only colours that differ from the remembered ones, then keeps none for
// them, so the next load shows the same colours again.
void TVelmDBCustomGrid::AllColorsClick(TObject *)
{
    for (int i = 0; i < Columns()->Count(); ++i) {
        TVelmDBColumn *c = VelmColumn(i);
        c->SetColor(c->OldColColor());
        c->FZebraColor = 0;
        c->Title()->SetColor(c->OldTitleColor());
    }
    SetColor(OldGridColor);
    SetFixedColor(OldFixedColor);
    Invalidate();
}

// Runs after the move, so ToIndex already gives the moved column. It keeps FSeparatorColumn on the
// separator and puts a column dragged across it into the set of its new side.
void TVelmDBCustomGrid::CfgColumnMoved(TObject *, int FromIndex, int ToIndex)
{
    if (SeparatorMode != smsNone) {
        const int S = FSeparatorColumn;
        TVelmDBColumn *moved = VelmColumn(ToIndex);
        if (FromIndex == S) {
            // The separator itself was dragged, so its index is simply the new place.
            FSeparatorColumn = ToIndex;
        } else if (FromIndex < S && ToIndex >= S) {
            // A column leaving the left side moves the separator one place down: with the
            // separator at 3, a move from 1 to 5 leaves it at 2. The column joins the set on
            // screen; in principal mode both flags become false.
            FSeparatorColumn = S - 1;
            if (moved) {
                moved->SetIsSecondary(SeparatorMode == smsSecundare);
                moved->SetIsTertiary(SeparatorMode == smsTertiare);
                moved->SetDynamicWidth(true);
            }
        } else if (FromIndex > S && ToIndex <= S) {
            // The opposite case: with the separator at 3, a move from 6 to 2 pushes it to 4. The
            // column now stands in the leading part, so it loses its set flags and its share of
            // the free width.
            FSeparatorColumn = S + 1;
            if (moved) {
                moved->SetIsSecondary(false);
                moved->SetIsTertiary(false);
                moved->SetDynamicWidth(false);
            }
        }
        if (TVelmDBColumn *sep = VelmColumn(FSeparatorColumn))
            sep->SetDynamicWidth(false);
    }
    if (FilterGrid()) {
        // The filter cells go by column position, so texts typed before the move would end up over
        // other columns.
        ClearFilterCells(0);
        ResizeFilterColumns();
    }
}

// Clears the pointers to components the grid does not control the life of, so a later click or
// FreeConfig does not touch a destroyed one.
void TVelmDBCustomGrid::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomDBGrid::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == BConfig)
        BConfig = nullptr;
    if (AComponent == OldPopup)
        OldPopup = nullptr;
    if (AComponent == FilterGrid())
        SetFilterGrid(nullptr);
}

void TVelmDBCustomGrid::FreeConfig()
{
    // The menu must be taken off the grid before it is destroyed, or the grid would keep a pointer
    // to it.
    if (PopupMenu() == FPopupConfig.get())
        SetPopupMenu(nullptr);
    FPopupConfig.reset();
    if (TVelmTouchButton *B = BConfig) {
        // Pointer and notification are cleared before the deletion, so the grid is not called back
        // about a button it is destroying itself.
        BConfig = nullptr;
        B->RemoveFreeNotification(this);
        delete B;
    }
}
