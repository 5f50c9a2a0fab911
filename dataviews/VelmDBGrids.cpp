/*
 * Extends the platform's data-aware grid with its own painting, frozen columns, row selection,
 * search title, auto-scroll, hints and key recording. Dataset events arrive in the data link,
 * which calls back into the grid; a typed cell goes through DoBeforeUpdateData, the platform's
 * write and DoAfterUpdateData, or through DoErrorUpdateData, which aborts. Painting points the
 * link at the record of the row being drawn and has to put it back. Raw column numbers include the
 * indicator and data column numbers do not, so IndicatorOffset() separates the two. Geometry
 * changes end in PlaceTitleControls, and boolean flags stop the callbacks from re-entering.
 */
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBDataLink.h"
#include "dataviews/VelmDBDataConnection.h"
#include "core/VelmDBFilter.h"
#include "dataviews/VelmDBGridsFilterRow.h"
#include "dataviews/VelmDBGridsLayout.h"
#include "dataviews/VelmDBGridsMessage.h"
#include "dataviews/VelmDBGridsSelection.h"
#include "dataviews/VelmDBGridsTitle.h"
#include "dataviews/VelmEditMiniFilter.h"
#include "core/VelmRecorderKeys.h"
#include "platform/rtl/DateUtils.h"
#include "controls/VelmButtons.h"
#include "controls/VelmColors.h"
#include "controls/VelmImageSource.h"
#include "controls/VelmImageSource1.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmCtrl32Tools.h"
#include "core/VelmDBTools.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmDBDataModule.h"
#include "core/VelmDBTables.h"
#include "forms/VelmTranslate.h"
#include "toolforms/FindText.h"
#include "toolforms/SmarComp.h"
#include "controls/VelmPanels.h"
#include "forms/VelmForms.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "controls/SelColorPick.h"
#include "forms/VelmMultiLangDlg.h"
#include "platform/db/DB.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WinApi.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace {

// Identifies the auto-scroll timer that MouseDown starts and WMTimer serves. MouseUp, WMKillFocus
// and the destructor stop it, and WMTimer hands other ids to the platform grid.
constexpr uintptr_t AutoScrollTimer = 2;
// Width in pixels of the strip at a cell's right edge that MouseUp treats as the remark area: in a
// cell whose last pixel is 99, a release at X 71 or more counts.
constexpr int RemarkZone = 30;
const TColor RefreshLetterColor = 255;
const TColor FoundCellColor = 6316283;
const TColor TreeHighlightColor = 12632256;
const TColor BarLineColor = 8421504;

// The picture of the image repository's second form, nil without a repository.
TBitmap *RepositoryPicture(const QString &Name)
{
    if (!ImageSource)
        return nullptr;
    TPicture *p = ImageSource->GetGrafSource()->PictureOf(Name);
    // A name without a picture and a picture without width both give nil, so callers have one
    // pointer to test.
    return p && p->Width() > 0 ? p->Bitmap() : nullptr;
}

// A repository picture whose bottom-left pixel's colour is its background.
void DrawKeyed(TCanvas *Canvas, int X, int Y, TBitmap *Picture)
{
    // The pixels are cleared in a converted image, so the repository's own picture keeps its
    // colours. ARGB32 is needed because clearing a pixel to 0 makes it transparent only where
    // there is an alpha byte.
    QImage image = Picture->Image().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return;
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key)
                line[x] = 0;
    }
    Canvas->Handle()->drawImage(QPoint(X, Y), image);
}

bool IsDateKind(TFieldType T) { return T == ftDate || T == ftDateTime || T == ftTimeStamp; }

}  // namespace

// ---- collection and data links ---------------------------------------------------------------------

TMyDBGridColumns::TMyDBGridColumns(TCustomDBGrid *AGrid)
    : TDBGridColumns(AGrid, [](TCollection *c) { return new TVelmDBColumn(c); })
{
}

// A nil Item means that the collection as a whole changed, which can alter the total width; a
// change to one column stops at the inherited update. While the grid is loading nothing is passed
// on.
void TMyDBGridColumns::Update(TCollectionItem *Item)
{
    auto *g = dynamic_cast<TVelmDBCustomGrid *>(Grid());
    if (!g || g->IsLoading())
        return;
    TDBGridColumns::Update(Item);
    if (!Item)
        g->UpdateGridWidth();
}

TVelmDBGridDataLink::TVelmDBGridDataLink(TVelmDBCustomGrid *AGrid) : TGridDataLink(AGrid) {}

// The constructor takes a TVelmDBCustomGrid and nothing else, which is what makes this unchecked
// cast valid.
TVelmDBCustomGrid *TVelmDBGridDataLink::VelmGrid() const { return static_cast<TVelmDBCustomGrid *>(Grid()); }

void TVelmDBGridDataLink::ActiveChanged()
{
    TGridDataLink::ActiveChanged();
    // Opening or closing the dataset leaves no cell edit to write, so the mark goes before the
    // empty-dataset rule is applied again.
    FModified_ = false;
    VelmGrid()->UpdateReadOnlyOnEmpty();
}

void TVelmDBGridDataLink::DataSetChanged()
{
    TGridDataLink::DataSetChanged();
    FModified_ = false;
    // Rows may have come or gone, so the grid may have to become read-only or editable again. The
    // width follows only in the gwmAutoResizeOnColChange mode.
    VelmGrid()->UpdateReadOnlyOnEmpty();
    VelmGrid()->UpdateGridWidth();
}

// Only the indicator picture depends on whether the record is being browsed, edited or inserted,
// so one cell is repainted.
void TVelmDBGridDataLink::EditingChanged() { VelmGrid()->InvalidateActiveRow(); }

void TVelmDBGridDataLink::Modified()
{
    TGridDataLink::Modified();
    // The link keeps its own mark beside the platform's: UpdateData does nothing without it, so
    // the update hooks run only for a cell that was really changed.
    FModified_ = true;
}

void TVelmDBGridDataLink::RecordChanged(TField *Field)
{
    TGridDataLink::RecordChanged(Field);
    FModified_ = false;
}

void TVelmDBGridDataLink::UpdateData()
{
    // The hooks run handlers that can lead back to this method, for example by moving the dataset;
    // the nested call returns at once and the outer one finishes the write.
    if (FInUpdateData_)
        return;
    FInUpdateData_ = true;
    // Clears the flag on each way out, the abort included; left set, it would block all later
    // updates of this grid.
    struct Guard {
        bool &Flag;
        ~Guard() { Flag = false; }
    } guard{FInUpdateData_};
    if (!FModified_)
        return;
    TVelmDBCustomGrid *g = VelmGrid();
    try {
        g->DoBeforeUpdateData();
        TGridDataLink::UpdateData();
        g->DoAfterUpdateData();
    } catch (const EAbort &) {
        // An abort raised by a hook or by the dataset is already silent and passes unchanged,
        // without the error handling below.
        throw;
    } catch (const Exception &) {
        // ends in a silent abort: the edit stays pending
        g->DoErrorUpdateData();
    }
    // Reached only when the write and both hooks succeeded, because DoErrorUpdateData always
    // raises. After a failure the mark is still set and the next UpdateData tries again.
    FModified_ = false;
}

// ---- the grid: creation ----------------------------------------------------------------------------


namespace {

// The indicator pictures among the program's resources, white being transparent.
std::unique_ptr<TImageList> LoadIndicators()
{
    // The order is a contract with DrawCell, which picks by index: 0 browsing, 1 editing, 2
    // inserting, 3 a selected row, 4 a selected row that is also the current one.
    static const char *const names[] = {"VELMDBGARROW", "VELMDBEDIT", "VELMDBINSERT", "VELMDBMULTIDOT", "VELMDBMULTIARROW"};
    auto list = std::make_unique<TImageList>(nullptr);
    bool first = true;
    for (const char *name : names) {
        const QString path = QStringLiteral(":/resources/images/%1.bmp").arg(QLatin1String(name));
        QImage image(path);
        if (image.isNull())
            throw EResNotFound(QStringLiteral("Resource %1 not found").arg(QLatin1String(name)));
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            // Only the colour bytes are compared, so white becomes transparent whatever its alpha
            // value was.
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                    line[x] = 0;
        }
        // The first picture sets the cell size of the list, and this has to happen before anything
        // is added to it.
        if (first) {
            list->SetWidth(image.width());
            list->SetHeight(image.height());
            first = false;
        }
        TBitmap bmp;
        bmp.Image() = image;
        list->Add(&bmp);
    }
    return list;
}

}  // namespace

TVelmDBCustomGrid::TVelmDBCustomGrid(TComponent *AOwner)
    : TCustomDBGrid(AOwner), FFilterRow(std::make_unique<TVelmDBGridFilterRow>(*this)),
      FLayout(std::make_unique<TVelmDBGridLayoutStore>(*this)),
      FSelection(std::make_unique<TVelmDBGridSelection>())
{
    Font()->SetHeight(-11);
    // These are borrowed pointers into the repository. Without one they stay nil, and
    // DrawTitleCell then draws no arrow and does not indent the title text.
    if (ImageSource) {
        FSortArrowDown = RepositoryPicture(QStringLiteral("GridSortDown"));
        FSortArrowUp = RepositoryPicture(QStringLiteral("GridSortUp"));
        FSortArrowUpDown = RepositoryPicture(QStringLiteral("GridSortUpDown"));
    }
    FStateDataLink = std::make_unique<TVelmDBGridStateDataLink>(this);
    // Paired with ReleaseCellBitmap at the end of the destructor.
    AcquireCellBitmap();
    SetDefaultDrawing(true);
    // At design time the list stays nil, which DrawCell checks before it draws an indicator.
    if (!IsDesigning())
        FIndicators = LoadIndicators();
    OldGridColor = Color();
    OldFixedColor = FixedColor();

    FCellMessage = std::make_unique<TVelmDBGridCellMessage>(this);

    FOriginalRO = ReadOnly();
    SetDrawingStyle(gdsGradient);
    // Starts empty, and as long as it has no width or height Paint fills the area below the rows
    // with plain colour.
    FBMPSiglaFirma = std::make_unique<TBitmap>();
    InitFixedDims();
}

TVelmDBCustomGrid::~TVelmDBCustomGrid()
{
    // Sets the destroying state first, because PlaceTitleControls and ControlsChanged return early
    // on it while the parts below are being taken away.
    Destroying();
    // The filter row may outlive the grid (its form frees it later, the focus leaving it on the way):
    // its events must not reach a grid that is gone.
    FFilterRow->Detach();
    KillTimer(Handle(), AutoScrollTimer);
    FreeConfig();
    FBMPSiglaFirma.reset();
    FCellMessage.reset();
    SetMultiSelectField(-1);
    FTmpTreeIcon.reset();
    // The dataset is not the grid's and can live on; a filter handler left on it could be called
    // after the grid is gone.
    if (DataSource() && DataSource()->DataSet())
        DataSource()->DataSet()->SetOnFilterRecord(nullptr);
    FStateDataLink.reset();
    if (ColumnEditorCallBack)
        ColumnEditorCallBack(this, cemFree);
    FIndicators.reset();
    // the platform grid's destruction (the columns go before the last reference of the cell bitmap)
    SetDataSource(nullptr);
    ReleaseCellBitmap();
}

bool TVelmDBCustomGrid::IsLoading() const { return HasState(csLoading); }
bool TVelmDBCustomGrid::IsDesigning() const { return HasState(csDesigning); }

TDBGridColumns *TVelmDBCustomGrid::CreateColumns() { return new TMyDBGridColumns(this); }
TGridDataLink *TVelmDBCustomGrid::CreateDataLink() { return new TVelmDBGridDataLink(this); }

TInplaceEdit *TVelmDBCustomGrid::CreateEditor()
{
    // The editor takes the grid's popup menu and paint handler as they are at this moment. A paint
    // handler set later reaches it through SetOnPaintInplaceEdit, so either order works.
    auto *e = new TVelmDBGridInplaceEdit(this);
    e->SetName(QStringLiteral("Inplace_") + Name());
    e->SetPopupMenu(PopupMenu());
    e->OnPaintInplaceEdit = FOnPaintInplaceEdit;
    return e;
}

void TVelmDBCustomGrid::SetOnPaintInplaceEdit(TVelmDBPaintInplaceEvent Value)
{
    FOnPaintInplaceEdit = std::move(Value);
    if (auto *e = dynamic_cast<TVelmDBGridInplaceEdit *>(InplaceEditor()))
        e->OnPaintInplaceEdit = FOnPaintInplaceEdit;
}

TVelmDBColumn *TVelmDBCustomGrid::VelmColumn(int Index) const
{
    // An index outside the collection gives nil, so callers can pass a raw column less the offset
    // without testing it first; the indicator column arrives here as -1.
    return Index >= 0 && Index < Columns()->Count() ? VelmColumns()->Items(Index) : nullptr;
}

TVelmDBColumn *TVelmDBCustomGrid::GetColumnByFieldName(const QString &FieldName) const
{
    // The comparison ignores case, and when two columns show the same field the leftmost one is
    // returned.
    const QString name = FieldName.toUpper();
    for (int i = 0; i < Columns()->Count(); ++i)
        if (VelmColumns()->Items(i)->FieldName().toUpper() == name)
            return VelmColumns()->Items(i);
    return nullptr;
}

void TVelmDBCustomGrid::AddSuplimentare(TStringList *Suplim)
{
    if (Suplim)
        Suplim->Clear();
}

void TVelmDBCustomGrid::SetZebraColor(TColor Value)
{
    if (Value == FZebraColor)
        return;
    FZebraColor = Value;
    if (UpdateLock() == 0)
        Invalidate();
}

void TVelmDBCustomGrid::SetHasRefreshButton(bool Value)
{
    FHasRefreshButton = Value;
    InvalidateCell(0, 0);
}

TDataSource *TVelmDBCustomGrid::StateDataSource() const { return FStateDataLink->DataSource(); }
void TVelmDBCustomGrid::SetStateDataSource(TDataSource *Value) { FStateDataLink->SetDataSource(Value); }

// A field index of -1 means that multi-selection is off; SelectieValida, SaveSelectedToDataset,
// MouseDown and DeleteSelectedRecords all test for it.
void TVelmDBCustomGrid::SetMultiSelectField(int Value) { FSelection->SetField(Value); }

int TVelmDBCustomGrid::GetMultiSelectField()
{
    return FSelection->DetectField(DataLink()->Active() ? DataLink()->DataSet() : nullptr);
}

int TVelmDBCustomGrid::MultiSelectCount() const { return FSelection->Count(); }
QList<int64_t> *TVelmDBCustomGrid::MultiSelectColl() const { return FSelection->Keys(); }

// The data source argument is ignored here and in DelRowSelected: the row is the current one of
// the grid's own link. InvertRowSelected is the one that works on the source it is given.
void TVelmDBCustomGrid::AddRowSelected(TDataSource *) { FSelection->Add(DataLink()->DataSet()); }
void TVelmDBCustomGrid::DelRowSelected(TDataSource *) { FSelection->Remove(DataLink()->DataSet()); }

void TVelmDBCustomGrid::InvertRowSelected(TDataSource *aDatasource)
{
    if (aDatasource)
        FSelection->Invert(aDatasource->DataSet());
}

bool TVelmDBCustomGrid::FindRowSelected() { return FSelection->Contains(DataLink()->DataSet()); }

bool TVelmDBCustomGrid::SelectieValida()
{
    // With multi-selection off or nothing selected the answer is true. Once rows are selected, the
    // current row has to be one of them: with keys 5 and 8 selected, standing on 6 gives false. A
    // closed link gives false too.
    if (MultiSelectField() == -1 || FSelection->Empty())
        return true;
    if (!DataLink()->Active())
        return false;
    return FindRowSelected();
}

namespace {

// Saving and loading share this one file in ConfigFolder, so the rows saved from one grid are what
// another grid appends.
const QString CloneFileName = QStringLiteral("Clona.dat");

}  // namespace

void TVelmDBCustomGrid::SaveSelectedToDataset()
{
    if (MultiSelectField() != -1)
        FSelection->SaveSelected(DataLink()->DataSet(), ConfigFolder + CloneFileName);
}

void TVelmDBCustomGrid::LoadSelectedFromDataset()
{
    TVelmDBGridSelection::AppendSaved(DataLink()->DataSet(), ConfigFolder + CloneFileName);
}

void TVelmDBCustomGrid::SetCurCol(int Value)
{
    if (Value == Col())
        return;
    // Exceptions from SetCol end here, so a caller that must know whether the move happened has to
    // compare Col() afterwards.
    try {
        SetCol(Value);
    } catch (const Exception &) {
    }
}

void TVelmDBCustomGrid::SetSearchColumn(int Value)
{
    if (Value == FSearchColumn)
        return;
    // The text typed so far was meant for the old column, so a new column starts with an empty
    // search and no found cell.
    FSearchColumn = Value;
    FSearchText.clear();
    SetFindedColumn(-1);
}

void TVelmDBCustomGrid::SetSearchMode(bool Value)
{
    if (Value == FSearchMode)
        return;
    FSearchMode = Value;
    // Editing is switched off during a search so that keys go to the search text.
    // FgoEditingExcluded remembers that this method did it; without the flag, leaving the search
    // would make a grid editable that never was.
    TGridOptions o = TCustomGrid::Options();
    if (Value && o.Contains(goEditing)) {
        o.Exclude(goEditing);
        FgoEditingExcluded = true;
        TCustomGrid::SetOptions(o);
    } else if (!Value && FgoEditingExcluded) {
        o.Include(goEditing);
        FgoEditingExcluded = false;
        TCustomGrid::SetOptions(o);
    }
}

void TVelmDBCustomGrid::SetFindedColumn(int Value)
{
    if (Value == FFindedColumn)
        return;
    FFindedColumn = Value;
    // FFindedColumn counts data columns while InvalidateCell wants a raw one, hence the
    // conversion.
    InvalidateCell(DataToRawColumn(Value), Row());
}

void TVelmDBCustomGrid::ClearSearch()
{
    FSearchText.clear();
    SetSearchMode(false);
    SetFindedColumn(-1);
    const int c = FSearchColumn < 0 ? 0 : FSearchColumn;
    InvalidateCell(c, 0);
    InvalidateCell(c, Row());
}

void TVelmDBCustomGrid::SetSortedColumn(TVelmDBColumn *Value)
{
    struct Fire {
        TVelmDBCustomGrid *G;
        ~Fire()
        {
            if (G->OnSortedOrderChanged)
                G->OnSortedOrderChanged(G);
        }
    };
    if (!Value || !Value->Sortable())
        return;
    // Created only after the value has been accepted, so a nil or unsortable column raises no
    // event. From here on the event fires last, after the columns have their new state, even if
    // SkipSortedWay kept the direction unchanged.
    Fire fire{this};
    if (Value != FSortedColumn) {
        // The previous column goes back to 0, so that only the chosen column carries a direction.
        if (FSortedColumn) {
            InvalidateTitles();
            FSortedColumn->SetSortedWay(0);
        }
        FSortedColumn = Value;
        InvalidateTitles();
        Value->SetSortedWay(SkipSortedWay ? 0 : 1);
    } else {
        // Choosing the same column again cycles its direction: 1 becomes 2, 2 becomes (2 + 1) % 3
        // = 0, which is unsorted, and 0 becomes 1.
        if (!SkipSortedWay)
            Value->SetSortedWay(uint8_t((Value->SortedWay() + 1) % 3));
        InvalidateTitles();
    }
}

void TVelmDBCustomGrid::UpdateReadOnlyOnEmpty()
{
    TDataSet *ds = DataLink()->DataSet();
    // The rule applies only in the gwmROOnEmptyDS mode and to an open dataset; a closed one leaves
    // the grid's state as it is.
    if (!FGridWorkingMods.Contains(gwmROOnEmptyDS) || !ds || !ds->Active())
        return;
    if (ds->IsEmpty() && ds->State() != dsInsert) {
        // The user's setting is saved once. This method runs on every dataset change, and a second
        // save would store the forced true as if it were the original.
        if (!FOriginalROSet) {
            FOriginalRO = ReadOnly();
            FOriginalROSet = true;
        }
        SetReadOnly(true);
        // CanEditShow refuses the editor while this is set, so it cannot come back after
        // HideEditor until a row exists or is being inserted.
        FBlockShowEditor = true;
        HideEditor();
    } else if (FOriginalROSet) {
        FBlockShowEditor = false;
        FOriginalROSet = false;
        SetReadOnly(FOriginalRO);
    }
}

// ---- editing hooks ---------------------------------------------------------------------------------

void TVelmDBCustomGrid::LinkActive(bool Value)
{
    TCustomDBGrid::LinkActive(Value);
    // The columns must find their field links again, because opening or closing the dataset
    // changes which fields exist.
    for (int i = 0; i < Columns()->Count(); ++i)
        VelmColumns()->Items(i)->UpdateFieldLink();
}

QString TVelmDBCustomGrid::GetEditText(int ACol, int ARow)
{
    if (!DataLink()->Active())
        return QString();
    QString text = TCustomDBGrid::GetEditText(ACol, ARow);
    if (TVelmDBColumn *c = VelmColumn(RawToDataColumn(ACol)); c && c->TranslateValue() && c->Field())
        FieldToValueListText(c->Field(), text, c->PickList());
    // Stores the translated text as the current edit text too, so the update hooks start from what
    // the editor shows and not from the raw value.
    SetEditText(ACol, ARow, text);
    return text;
}

void TVelmDBCustomGrid::SetEditText(int ACol, int ARow, const QString &Value)
{
    TCustomDBGrid::SetEditText(ACol, ARow, Value);
    // A second copy of the text, which DoBeforeUpdateData reworks and the update handlers receive.
    FEditText_ = Value;
}

TEditStyle TVelmDBCustomGrid::GetEditStyle(int, int)
{
    // The style comes from the selected column and not from the arguments. A combo column gets its
    // list only with a field, at least one entry and no read-only mark; a lookup column gets the
    // ellipsis button.
    TVelmDBColumn *c = VelmColumn(SelectedIndex());
    if (!c)
        return esSimple;
    switch (c->ButtonStyle()) {
    case cbsComboOnly: case cbsComboEdit:
        return c->Field() && c->PickList()->Count() > 0 && !c->ReadOnly() ? esPickList : esSimple;
    case cbsLookupOnly: case cbsLookupEdit:
        return esEllipsis;
    default:
        return esSimple;
    }
}

bool TVelmDBCustomGrid::CanEditShow()
{
    bool result = false;
    if (Columns()->Count() > 0) {
        result = TCustomDBGrid::CanEditShow() && !FBlockShowEditor && !FSearchMode;
        try {
            if (result && Col() > 0) {
                TVelmDBColumn *c = VelmColumn(Col() - 1);
                if (c) {
                    // A read-only column never opens the editor, and a hidden one does so only for
                    // its lookup button. For the rest the lock of the single cell decides.
                    if (c->ReadOnly())
                        result = false;
                    else if (c->Hidden() && c->ButtonStyle() != cbsLookupOnly)
                        result = false;
                    else
                        result = !c->IsCellLocked(Col(), Row());
                }
            }
        } catch (const Exception &) {
        }
    }
    // Without this the grid would go on believing that an editor is open over a cell that refuses
    // one.
    if (!result)
        FEditorMode = false;
    return result;
}

void TVelmDBCustomGrid::DoBeforeUpdateData()
{
    TField *f = SelectedField();
    // The title row and a column without a field have no value to prepare.
    if (Row() < FixedRows() || !f)
        return;
    AddWiz();
    const TFieldType t = f->DataType();
    if (IsDateKind(t))
        if (TVelmDBColumn *c = VelmColumn(SelectedIndex()); c && c->DefaultMonthYear())
            CompleteDateText(FEditText_, uint16_t(WorkingYear), uint16_t(WorkingMonth));
    // Number cells accept arithmetic. With "," as the decimal sign, "1/3*3" evaluates to
    // 0,9999999999, and because a product was taken it is rounded, with EditDecimals at 2 to "1".
    // A plain number is not rounded. An empty text evaluates to 0 without error and goes on as
    // "0".
    if (t == ftFloat || t == ftFMTBcd) {
        bool error = false, mulDiv = false;
        double v = EvaluateExpression(FEditText_, error, mulDiv);
        if (mulDiv)
            v = RoundToDecimals(v, EditDecimals);
        // Text that is no valid expression stays as typed, and the write to the field then decides
        // about it.
        if (!error)
            FEditText_ = FormatNumberText(v);
    }
    // The handler sees the completed date or the calculated number, not what was typed, and runs
    // before the text is normalised for the field.
    if (OnBeforeUpdateData)
        OnBeforeUpdateData(this, FEditText_);
    NormalizeEditText(f, FEditText_);
    // Hands the final text to the platform grid, whose own update, called next by the data link,
    // writes it to the field.
    SetEditText(Col(), Row(), FEditText_);
}

void TVelmDBCustomGrid::DoAfterUpdateData()
{
    if (OnAfterUpdateData)
        OnAfterUpdateData(this, FEditText_);
}

void TVelmDBCustomGrid::DoErrorUpdateData()
{
    if (OnErrorUpdateData)
        OnErrorUpdateData(this, FEditText_);
    // The cell goes back to the value the field still holds. For dates the user is told, and the
    // whole text is selected so that the next key replaces it.
    if (TField *f = SelectedField()) {
        if (IsDateKind(f->DataType()))
            VelmMessageDlg(MLCtrl32->mlDataEsteEronata->Text(), QString(), mtError, TMsgDlgButtons{mbOK}, mbOK, 0);
        FEditText_ = f->EditText();
        SetEditText(Col(), Row(), FEditText_);
        if (IsDateKind(f->DataType()) && InplaceEditor())
            InplaceEditor()->SelectAll();
    }
    throw EAbort(QString());
}

// ---- painting --------------------------------------------------------------------------------------

void TVelmDBCustomGrid::Paint()
{
    TCustomDBGrid::Paint();
    const QRect client = ClientRect();
    int bottom = 0;
    // Searches upwards for the last row on show; a negative RowTop marks a row that is not. The
    // sum is made in 64 bits and capped, since a very tall row could overflow an int.
    for (int r = RowCount() - 1; r >= 0; --r) {
        const int y = RowTop(r);
        if (y >= 0) {
            bottom = int(std::min<qint64>(qint64(y) + RowHeights(r) + GridLineWidth(), INT_MAX));
            break;
        }
    }
    if (bottom >= client.height())
        return;
    QPainter &p = *PaintDC;
    p.save();
    p.translate(ClientOffset());
    p.setClipRect(client);
    TCanvas *c = Canvas();
    TColor color = Color();
    const QRect free(0, bottom, client.width(), client.height() - bottom);
    if (FBMPSiglaFirma->Width() == 0 || FBMPSiglaFirma->Height() == 0) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(color);
        c->FillRect(free);
    } else {
        // Directly on a form or panel the free area takes the parent's colour, so that the picture
        // seems to lie on the parent and not on the grid.
        if (TWinControl *parent = Parent(); parent && (dynamic_cast<TForm *>(parent) || dynamic_cast<TPanel *>(parent)))
            color = parent->Color();
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(color);
        c->FillRect(free);
        qint64 columns = 0;
        for (int col = 0; col < ColCount(); ++col)
            if (ColWidths(col) >= 0)
                columns += qint64(ColWidths(col)) + GridLineWidth();
        const int columnsWidth = int(std::min<qint64>(columns, INT_MAX));
        const int w = FBMPSiglaFirma->Width(), h = FBMPSiglaFirma->Height();
        // Centres the picture under the columns: 100 wide under 300 gives 100. A picture wider
        // than the columns starts at 0 and is cut to their width.
        const int left = w < columnsWidth ? (columnsWidth - w) / 2 : 0;
        const int shownW = std::min(w, columnsWidth);
        // A picture that fits stands at the bottom: with a client height of 400, rows ending at
        // 250 and a picture 100 high, its top is 300. One that does not fit starts right under the
        // rows and loses its lower part.
        const int top = h < free.height() ? client.height() - h : bottom;
        const int shownH = std::min(h, free.height());
        p.drawImage(QPoint(left, top), FBMPSiglaFirma->Image(), QRect(0, 0, shownW, shownH));
    }
    p.restore();
}

void TVelmDBCustomGrid::DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState)
{
    TCanvas *c = Canvas();
    if (IsLoading()) {
        c->Brush()->SetColor(Color());
        c->FillRect(ARect);
        return;
    }
    TFont savedFont;
    // The canvas font is shared by all cells and is changed by columns and handlers below, so each
    // way out has to restore it.
    savedFont.Assign(c->Font());
    struct RestoreFont {
        TCanvas *C;
        TFont &F;
        ~RestoreFont() { C->SetFont(&F); }
    } restoreFont{c, savedFont};
    TGridDataLink *link = DataLink();
    // With titles shown, grid row 0 becomes -1 here, and the tests on a negative dataRow below
    // mean the title row.
    const int dataRow = Options().Contains(dgTitles) ? ARow - 1 : ARow;
    CurrentDrawingRow = dataRow;
    RowHeight = ARect.height();
    const int dataCol = ACol - IndicatorOffset();
    const bool fixed = AState.Contains(gdFixed);
    const int frameOffs = fixed && Options().Contains(dgRowLines) && Options().Contains(dgColLines) ? 1 : 2;
    const int oldActive = link->Active() ? link->ActiveRecord() : 0;
    // Covers returns and exceptions alike: a link left on the painted row would make the grid read
    // and edit the wrong record.
    struct RestoreActive {
        TGridDataLink *L;
        int Old;
        ~RestoreActive()
        {
            if (L->Active())
                L->SetActiveRecord(Old);
        }
    } restoreActive{link, oldActive};

    bool rowSelected = false;
    if (link->Active() && dataRow >= 0 && dataRow < link->RecordCount()) {
        // The selection reads the key of the dataset's current record, so the link has to visit
        // this row for a moment.
        link->SetActiveRecord(dataRow);
        rowSelected = FSelection->ContainsNonNull(link->DataSet());
        link->SetActiveRecord(oldActive);
    }

    // the indicator column
    if (fixed && dataCol < 0) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(FixedColor());
        c->FillRect(ARect);
        if (dataRow < 0 && FHasRefreshButton) {
            c->Font()->SetName(QStringLiteral("Arial"));
            c->Font()->SetSize(8);
            c->Font()->SetStyle({});
            c->Font()->SetColor(RefreshLetterColor);
            c->Brush()->SetStyle(bsClear);
            c->TextOut(ARect.left() + 1, ARect.top() + 2, QStringLiteral("R"));
            c->Brush()->SetStyle(bsSolid);
        }
        // Only the current row and the selected rows get a picture. Editing and inserting take
        // precedence over being selected, and a current row in some other state without a
        // selection gets none.
        if (link->Active() && dataRow >= 0 && FIndicators && (dataRow == oldActive || rowSelected)) {
            int index = -1;
            TDataSet *ds = link->DataSet();
            if (dataRow == oldActive && ds->State() == dsEdit)
                index = 1;
            else if (dataRow == oldActive && ds->State() == dsInsert)
                index = 2;
            else if (rowSelected)
                index = dataRow == oldActive ? 4 : 3;
            else if (ds->State() == dsBrowse)
                index = 0;
            if (index >= 0) {
                // QRect::right() is the last pixel inside the cell, hence the + 1. The picture
                // ends frameOffs pixels before the edge: for right 10, width 6 and frameOffs 1 it
                // starts at 4.
                const int x = ARect.right() + 1 - FIndicators->Width() - frameOffs;
                const int y = (ARect.top() + ARect.bottom() + 1 - FIndicators->Height()) / 2;
                FIndicators->Draw(c, x, y, index);
            }
        }
        return;
    }

    TVelmDBColumn *column = VelmColumn(dataCol);
    if (!column || !column->Showing())
        return;
    // A column whose font has the colour of its background hides its text. The colour corrections
    // below have to respect that, or they would make the text readable again.
    const bool textHidden = ForceSameColor || column->Font()->Color() == column->Color();
    if (!fixed) {
        c->SetFont(column->Font());
        c->Brush()->SetColor(column->Color());
    }
    if (dataRow < 0) {
        DrawTitleCell(dataCol, ARect, column, frameOffs);
        return;
    }
    const bool frozen = dataCol < FFixedCols_;
    if (!link->Active()) {
        c->Brush()->SetStyle(bsSolid);
        if (frozen)
            c->Brush()->SetColor(column->Title()->Color());
        c->FillRect(ARect);
        return;
    }

    // a data cell
    QString text;
    // From here until the link is put back near the end, fields, HighlightCell and the draw
    // handlers all see the record of this row.
    link->SetActiveRecord(dataRow);
    const bool highlight = HighlightCell(dataCol, dataRow, QString(), AState);
    TField *field = column->Field();
    if (field) {
        try {
            if (column->IsLookupBtn())
                text = column->GetFieldLookupText(field);
            else
                text = field->DisplayText();
            // Decimal fields are formatted again from the number, the column's format before the
            // field's. The places are the characters after the point: "#,##0.00" has 8 characters
            // with the point at 5, which gives 8 - 5 - 1 = 2. Rounding first sends halves away
            // from zero.
            if (field->DataType() == ftFMTBcd && !field->IsNull()) {
                if (!column->DisplayFormat().isEmpty()) {
                    const QString fmt = column->DisplayFormat();
                    const int dot = fmt.indexOf(u'.');
                    const int decimals = dot < 0 ? 0 : int(fmt.size() - dot - 1);
                    text = FormatFloat(fmt, RoundToDecimals(field->AsFloat(), decimals));
                } else if (!field->DisplayFormat.isEmpty()) {
                    text = FormatFloat(field->DisplayFormat, field->AsFloat());
                }
            }
            if (column->TranslateValue())
                FieldToValueListText(field, text, column->PickList());
        } catch (const Exception &) {
            // A value that cannot be read or formatted marks its own cell; the exception would
            // otherwise stop the painting of the whole grid.
            text = QStringLiteral("BCDErr");
        }
    }
    if (!Enabled())
        c->Font()->SetColor(clGrayText);
    c->Brush()->SetStyle(bsSolid);
    if (frozen) {
        c->Brush()->SetColor(column->Title()->Color());
        c->FillRect(ARect);
    }
    const bool currentRow = ARow == Row();
    if (column->TreeColumn()) {
        DrawTreeCell(ARect, dataCol, dataRow, column, AState, highlight, text);
    } else {
        bool painted = false;
        const bool oddRow = (dataRow + TopRow()) % 2 != 0;
        try {
            if (OnDrawACell) {
                // Remembered to find out whether the handler chose a text colour; if it neither
                // painted nor changed it, a colour that contrasts with the background is used.
                const TColor before = c->Font()->Color();
                OnDrawACell(this, c, ARect, dataCol, column, AState, painted);
                if (!textHidden) {
                    // Under BarSelect a selected row keeps its own background, so white text meant
                    // for a dark selection is put back to the column's colour.
                    if (BarSelect && (rowSelected || highlight) && c->Font()->Color() == clWhite &&
                        column->Font()->Color() != clWhite)
                        c->Font()->SetColor(column->Font()->Color());
                    // On odd rows of a zebra column the darkened column colour replaces the
                    // background the handler chose.
                    if (oddRow && column->UseZebraColor()) {
                        column->FOddColor = DarkenColor(column->Color(), 15);
                        c->Brush()->SetColor(column->FOddColor);
                    }
                }
                if (!painted && c->Font()->Color() == before)
                    c->Font()->SetColor(textHidden ? c->Brush()->Color() : ContrastTextColor(c->Brush()->Color()));
            } else {
                if (column->UseZebraColor()) {
                    // Zero means not worked out yet; the darker shade is kept in the column
                    // because this code runs for each cell painted.
                    if (column->FZebraColor == 0)
                        column->FZebraColor = DarkenColor(column->Color(), 15);
                    c->Brush()->SetColor(oddRow ? column->FZebraColor : column->Color());
                }
                c->Font()->SetColor(textHidden ? c->Brush()->Color() : ContrastTextColor(c->Brush()->Color()));
            }
        } catch (const Exception &) {
        }
        // Later assignments win over this one: FixedColor replaces it in a frozen column, and
        // SelColor does unless BarSelect is on or the text is hidden.
        if ((highlight || rowSelected) && dataCol == FFindedColumn)
            c->Brush()->SetColor(FoundCellColor);
        if (frozen) {
            c->Brush()->SetColor(FixedColor());
        } else if (rowSelected || highlight) {
            if (textHidden) {
                c->Font()->SetColor(c->Brush()->Color());
            } else if (!BarSelect) {
                c->Brush()->SetColor(SelColor);
                c->Font()->SetColor(clBlack);
            }
        } else if (dataRow == Row() - FixedRows() && column->UseZebraColor() && !textHidden) {
            // The current row of a zebra column is made slightly lighter when it is neither
            // selected nor highlighted. Subtracting FixedRows() turns the grid row into a data
            // row, as for dataRow above.
            c->Brush()->SetColor(LightenColor(c->Brush()->Color(), 10));
        }
        if (!painted && DefaultDrawing())
            DrawCellText(c, ARect, 2, 2, text, column->Alignment(), column->Hidden());
    }

    if (Columns()->State() == csDefault && OnDrawDataCell)
        OnDrawDataCell(this, ARect, field, AState);
    // The number is painted over whatever the cell showed. ShownRecord counts from 0, so the first
    // record shows 1; a negative value gives a blank and an empty dataset no text.
    if (column->IsAutonumbering() || column->FieldName().compare(u"AUTONUMBERING", Qt::CaseInsensitive) == 0) {
        TDataSet *ds = link->DataSet();
        QString number;
        // the number of the row's own record, not of the current one
        if (ds && ds->Active() && !ds->IsEmpty())
            number = ds->ShownRecord() < 0 ? QStringLiteral(" ") : QString::number(ds->ShownRecord() + 1);
        c->FillRect(ARect);
        c->Font()->SetStyle({});
        const QFontMetrics fm(ToQFont(*c->Font()));
        const int w = fm.horizontalAdvance(number);
        int x = ARect.left();
        if (column->Alignment() == taRightJustify)
            x = ARect.right() + 1 - w;
        else if (column->Alignment() == taCenter)
            x = ARect.left() + (ARect.width() - w) / 2;
        c->Brush()->SetStyle(bsClear);
        c->TextRect(ARect, x, ARect.top() + 2, number);
        c->Brush()->SetStyle(bsSolid);
    }
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, ARect, dataCol, column, AState);
    // Only now may the link go back: OnDrawColumnCell, just above, still reads the fields of the
    // painted row.
    link->SetActiveRecord(oldActive);

    // the lines of the cell
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    // In the BarSelect style the current row is marked by grey and black lines along its edges,
    // because its background stays that of the column.
    if (BarSelect && currentRow) {
        c->Pen()->SetColor(BarLineColor);
        c->MoveTo(ARect.left(), ARect.top());
        c->LineTo(ARect.right() + 2, ARect.top());
        c->MoveTo(ARect.left(), ARect.bottom() - 1);
        c->LineTo(ARect.right() + 2, ARect.bottom() - 1);
        c->Pen()->SetColor(clBlack);
        c->MoveTo(ARect.left(), ARect.bottom());
        c->LineTo(ARect.right() + 2, ARect.bottom());
        c->Pen()->SetColor(LinesColor);
        c->MoveTo(ARect.right(), ARect.bottom() - 2);
        c->LineTo(ARect.right(), ARect.top());
    } else {
        c->Pen()->SetColor(LinesColor);
        c->MoveTo(ARect.left(), ARect.bottom());
        c->LineTo(ARect.right() + 1, ARect.bottom());
        c->MoveTo(ARect.right(), ARect.bottom());
        c->LineTo(ARect.right(), ARect.top() - 1);
    }
    // Drawn last so that the cell lines do not cover it. It is left out with dgRowSelect, where
    // the whole row is the selection, and while the layout is locked.
    if (DefaultDrawing() && (AState.Contains(gdSelected) || (ACol == Col() && currentRow)) &&
        (Options().Contains(dgAlwaysShowSelection) || IsActiveControl()) && !IsDesigning() &&
        !Options().Contains(dgRowSelect) && LayoutLock() == 0 && column->WithDrawFocusRect)
        c->DrawFocusRect(ARect);
}

void TVelmDBCustomGrid::DrawTitleCell(int, const QRect &ARect, TVelmDBColumn *Column, int FrameOffs)
{
    TCanvas *c = Canvas();
    TitleHeight = ARect.height();
    auto *title = static_cast<TVelmDBColumnTitle *>(Column->Title());
    c->SetFont(title->Font());
    const bool sorted = Column->Sortable() && Column->SortedWay() != 0;
    const TColor back = sorted ? NameToColor(QStringLiteral("clEdit")) : title->Color();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(back);
    c->FillRect(ARect);
    // The background picture is tiled from left to right. The painter's clip keeps the last tile
    // inside the cell, and save and restore keep that clip from affecting later cells.
    if (TBitmap *face = RepositoryPicture(QStringLiteral("TitleFace")); face && face->Width() > 0) {
        QPainter *p = c->Handle();
        p->save();
        p->setClipRect(ARect, Qt::IntersectClip);
        // as far as the cell shows: a cell may be far wider than the grid
        const int right = std::min(ARect.right(), p->clipBoundingRect().toAlignedRect().right());
        for (int x = ARect.left(); x <= right; x += face->Width())
            c->Draw(x, ARect.top(), face);
        p->restore();
    }
    c->Brush()->SetStyle(bsClear);
    TBitmap *arrow = nullptr;
    // An unsorted column shows the double arrow. One with a direction shows its arrow only if it
    // is also the grid's sorted column, and otherwise none.
    if (Column->SortedWay() == 0)
        arrow = FSortArrowUpDown;
    else if (Column == FSortedColumn)
        arrow = Column->SortedWay() == 1 ? FSortArrowDown : FSortArrowUp;
    QRect textRect = ARect.adjusted(0, 2, 0, 0);
    // Makes room for the arrow, which is drawn 2 pixels from the left: an arrow 10 wide covers 2
    // to 11 and the text area starts at 14.
    if (Column->Sortable() && arrow)
        textRect.setLeft(textRect.left() + 4 + arrow->Width());
    // While searching, the title of the search column shows the typed text. Its background tells
    // whether the current record's value equals that text, ignoring case; the link still stands on
    // the current record, since title cells do not move it.
    if (FSearchMode && Column->Index() == FSearchColumn) {
        c->Font()->SetColor(clWhite);
        TField *f = Column->Field();
        const bool equal = f && f->AsString().compare(FSearchText, Qt::CaseInsensitive) == 0;
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(equal ? TColor(16711680) : TColor(255));
        DrawCellText(c, textRect, FrameOffs, FrameOffs, FSearchText, taLeftJustify, false);
        c->Brush()->SetStyle(bsClear);
    } else {
        const QRect r = textRect.adjusted(FrameOffs, FrameOffs, -FrameOffs, -FrameOffs);
        uint16_t format = DT_SINGLELINE;
        if (title->Alignment() == taCenter)
            format |= DT_CENTER;
        else if (title->Alignment() == taRightJustify)
            format |= DT_RIGHT;
        DrawAccelText(c, title->GetPatchCaption(), r, format, 255);
    }
    if (title->ControlActive()) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(title->Color());
        // the control paints itself where the layout put it; here its face catches up with the column
        title->Ctrl()->UpdateControl();
    }
    if (Column->Sortable() && arrow) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(back);
        // Drawn after the title picture, text and control so that none of them covers it.
        DrawKeyed(c, ARect.left() + 2, ARect.top() + 6, arrow);
    }
    // The small triangle in the lower right corner tells that the column has a remark, which
    // ShowColumnHint displays.
    if (!Column->Observatii().isEmpty()) {
        c->Pen()->SetStyle(psSolid);
        c->Pen()->SetColor(clWhite);
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(clWhite);
        const int r = ARect.right() + 1, b = ARect.bottom() + 1;
        c->Polygon({QPoint(r - 8, b - 2), QPoint(r - 2, b - 2), QPoint(r - 2, b - 8)});
    }
}

void TVelmDBCustomGrid::DrawTreeCell(const QRect &ARect, int DataCol, int DataRow, TVelmDBColumn *Column,
                                     TGridDrawState, bool Highlight, const QString &Text)
{
    TCanvas *c = Canvas();
    if (Highlight) {
        c->Font()->SetColor(clBlack);
        c->Brush()->SetColor(TreeHighlightColor);
    }
    // Without a handler each row counts as a leaf at level 0; the handler may change both, and
    // they choose the icon and the indent.
    bool isLeaf = true;
    int level = 0;
    if (OnCheckNodeType)
        OnCheckNodeType(this, Column, DataCol, DataRow, isLeaf, level);
    TBitmap *icon = isLeaf ? Column->LeafIcon() : Column->NodeIcon();
    QPoint transp = isLeaf ? Column->TreeIconLeafTransp() : Column->TreeIconNodeTransp();
    // A column without its own icon falls back on the repository's glyphs, and without those the
    // text is drawn with no icon at all.
    if (!icon || icon->Width() == 0) {
        icon = nullptr;
        if (ImageSource && ImageSource->GlifeImg())
            icon = ImageSource->GlifeImg()->GlifeGetImage(isLeaf ? glInterzis : glPermis);
    }
    // One bitmap serves all tree cells: each call replaces its content before drawing it.
    if (!FTmpTreeIcon)
        FTmpTreeIcon = std::make_unique<TBitmap>(12, 12);
    bool painted = false;
    if (OnDrawTreeIcon)
        OnDrawTreeIcon(this, c, FTmpTreeIcon.get(), Column, DataCol, DataRow, isLeaf, level, painted);
    QRect textRect = ARect;
    if (icon && icon->Width() > 0) {
        const TColor back = c->Brush()->Color();
        if (!painted) {
            // The icon is copied onto a tile of the cell's background, leaving out pixels with the
            // colour found at the column's transparent point. The point is clamped, so one outside
            // the icon still names a pixel.
            QImage image = icon->Image().convertToFormat(QImage::Format_ARGB32);
            const QPoint at(std::clamp(transp.x(), 0, image.width() - 1), std::clamp(transp.y(), 0, image.height() - 1));
            const QRgb key = image.pixel(at);
            QImage tile(image.size(), QImage::Format_ARGB32);
            tile.fill(ToQColor(back));
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != key)
                        tile.setPixel(x, y, image.pixel(x, y));
            FTmpTreeIcon->Image() = tile;
        }
        c->FillRect(ARect);
        // Each level indents by one icon width: at level 2 with an icon 16 wide, the icon starts
        // 34 pixels from the cell's edge and the text at 34 + 16 + 2 = 52.
        const int left = ARect.left() + level * icon->Width() + 2;
        const int top = ARect.top() + (ARect.height() - FTmpTreeIcon->Height()) / 2;
        c->Draw(left, top, FTmpTreeIcon.get());
        textRect.setLeft(left + icon->Width() + 2);
    }
    DrawCellText(c, textRect, 0, 2, Text, Column->Alignment(), Column->Hidden());
}

// ---- sizing and frozen columns ---------------------------------------------------------------------

void TVelmDBCustomGrid::SetRowHeights()
{
    // Setting heights and row counts calls back into SizeChanged, which calls this method again;
    // the flag ends that loop. A factor of 0 leaves the platform's row heights alone.
    if (FHeightFactor == 0 || FSettingRowHeights)
        return;
    FSettingRowHeights = true;
    struct Clear {
        bool &F;
        ~Clear() { F = false; }
    } clear{FSettingRowHeights};
    // every row the client area can show gets the height, also the rows the window does not hold
    // yet, so that the window is sized with the heights its rows will have
    const int height = std::max(DefaultRowHeight() * FHeightFactor, 1);
    // With a default height of 20 and a factor of 2, a client area 400 high gives 400 / 40 + 2 =
    // 12 rows; the two extra ones cover the rows cut off at the edges.
    const int rows = ClientRect().height() / height + 2;
    for (int r = TopRow(); r < TopRow() + rows; ++r)
        if (RowHeights(r) != height)
            TCustomGrid::SetRowHeights(r, height);
    if (DataLink()->Active() && !IsLoading() && LayoutLock() == 0)
        UpdateRowCount();
}

// The configuration button sits on the grid's parent over the corner cell: it follows the grid
// wherever the grid moves, not when the corner is painted.
void TVelmDBCustomGrid::BoundsChanged()
{
    TCustomDBGrid::BoundsChanged();
    PlaceConfigButton();
    PlaceTitleControls();
}

void TVelmDBCustomGrid::PlaceConfigButton()
{
    if (BConfig && (BConfig->Left() != Left() + 1 || BConfig->Top() != Top() + 1))
        BConfig->SetBounds(Left() + 1, Top() + 1, BConfig->Width(), BConfig->Height());
}

// The title controls are children of the grid: they go with their cells wherever the geometry
// changes, whether the titles are painted or not.
void TVelmDBCustomGrid::PlaceTitleControls(TVelmDBColumn *Only)
{
    // During loading and destruction the columns and their controls are incomplete, and without a
    // title row there is no cell to put a control in.
    if (IsLoading() || HasState(csDestroying) || !Options().Contains(dgTitles))
        return;
    for (int i = 0; i < Columns()->Count(); ++i) {
        TVelmDBColumn *column = VelmColumns()->Items(i);
        auto *title = static_cast<TVelmDBColumnTitle *>(column->Title());
        if ((Only && column != Only) || !title->ControlActive())
            continue;
        // A hidden column asks only for a control that already exists, so hiding a column never
        // creates one.
        if (!column->Showing()) {
            // hidden with its column
            if (TVelmDBColumnTitleCtrl *holder = title->CtrlIfMade())
                holder->UpdateControl();
            continue;
        }
        // An empty rectangle means that the cell is not on show, and the control is then not
        // placed.
        if (const QRect cell = CellRect(i + IndicatorOffset(), 0); !cell.isEmpty())
            title->Ctrl()->Draw(cell.adjusted(0, 1, -1, -1));
    }
}

void TVelmDBCustomGrid::ControlsChanged()
{
    TCustomDBGrid::ControlsChanged();
    // This can run before the constructor has made the message object, hence the null test.
    if (HasState(csDestroying) || !FCellMessage || !FCellMessage->Showing())
        return;
    // The last control in the list lies on top. Testing for it first ends the recursion that
    // BringToFront can start by changing the order again.
    if (TPanel *panel = FCellMessage->Panel(); Controls(ControlCount() - 1) != panel)
        panel->BringToFront();
}

void TVelmDBCustomGrid::SetHeightFactor(int Value)
{
    if (Value == FHeightFactor)
        return;
    FHeightFactor = Value;
    SetRowHeights();
    Invalidate();
}

void TVelmDBCustomGrid::SetNewFixedCols(int Value)
{
    // Value counts data columns and n includes the indicator. At least one column has to stay
    // scrollable: with the indicator and two data columns, asking for 2 gives n = min(3, 2) = 2,
    // and 1 is stored.
    int n = std::max(Value, 0) + IndicatorOffset();
    if (DataLink()->Active() && !IsLoading() && ColCount() > IndicatorOffset() + 1) {
        n = std::min(n, ColCount() - 1);
        TCustomGrid::SetFixedCols(n);
        for (int c = 1; c <= std::min(FFixedCols_, ColCount() - 1); ++c)
            SetTabStops(c, false);
    }
    FFixedCols_ = n - IndicatorOffset();
    PlaceTitleControls();
    Invalidate();
}

void TVelmDBCustomGrid::SetColumnAttributes()
{
    TCustomDBGrid::SetColumnAttributes();
    if (Options().Contains(dgIndicator))
        TCustomGrid::SetColWidths(0, 11);
    // The stored number is applied again here, which also brings in a value set while the dataset
    // was closed, when SetNewFixedCols could only remember it.
    if (!IsLoading())
        SetNewFixedCols(FFixedCols_);
}

void TVelmDBCustomGrid::FixCurrentColumn(int Remembered)
{
    // The current column may not lie among the frozen ones: with three fixed raw columns a
    // remembered 1 becomes 3. The upper limit covers columns that have gone in the meantime.
    if (DataLink()->Active() && FFixedCols_ > 0)
        SetCol(std::min(std::max(TCustomGrid::FixedCols(), Remembered), ColCount() - 1));
}

void TVelmDBCustomGrid::LayoutChanged()
{
    if (AcquireLayoutLock()) {
        // Read before EndLayout, because rebuilding the columns can move the current one.
        const int remembered = Col();
        EndLayout();
        FixCurrentColumn(remembered);
    }
    SetRowHeights();
}

void TVelmDBCustomGrid::InternalLayout()
{
    TCustomDBGrid::InternalLayout();
    PlaceTitleControls();
}

void TVelmDBCustomGrid::ColWidthsChanged()
{
    // Remembered for the same reason as in LayoutChanged. The filter row's columns are resized
    // afterwards, when the new widths are in force.
    const int remembered = Col();
    TCustomDBGrid::ColWidthsChanged();
    ResizeFilterColumns();
    FixCurrentColumn(remembered);
    PlaceTitleControls();
}

void TVelmDBCustomGrid::RowHeightsChanged()
{
    TCustomDBGrid::RowHeightsChanged();
    PlaceTitleControls();
}

void TVelmDBCustomGrid::SizeChanged(int OldColCount, int OldRowCount)
{
    TCustomDBGrid::SizeChanged(OldColCount, OldRowCount);
    SetRowHeights();
    PlaceTitleControls();
}

void TVelmDBCustomGrid::Scroll(int Distance)
{
    // Rows coming into view need their heights before the platform scrolls. The full repaint is
    // needed because stripes and selection are worked out per row and would be wrong if only the
    // pixels moved.
    SetRowHeights();
    Invalidate();
    TCustomDBGrid::Scroll(Distance);
}

void TVelmDBCustomGrid::TopLeftChanged()
{
    // Scrolling may not start inside the frozen columns. SetLeftCol brings the grid back here with
    // a valid column, and that call does the rest.
    if (LeftCol() < TCustomGrid::FixedCols()) {
        SetLeftCol(TCustomGrid::FixedCols());
        return;
    }
    TCustomDBGrid::TopLeftChanged();
    PlaceTitleControls();
    if (TVelmStringGrid *row = FFilterRow->Row(); row && !SkipLeftChangeG) {
        // The filter row scrolls along with the grid. The flag stops the two from answering each
        // other's change, and the test on ColCount covers a row with fewer columns.
        SkipLeftChangeG = true;
        struct Clear {
            bool &F;
            ~Clear() { F = false; }
        } clear{SkipLeftChangeG};
        if (LeftCol() < row->ColCount())
            row->SetLeftCol(LeftCol());
    }
}

int TVelmDBCustomGrid::NeededGridWidth() const
{
    qint64 w = 0;
    for (int c = 0; c < ColCount(); ++c)
        if (ColWidths(c) >= 0)
            w += qint64(ColWidths(c)) + ColLineWidth;
    // Adds what frame and scroll bar take from the width: columns of 11, 100 and 80 with lines of
    // 1 make 194, and 20 for the frame gives 214. The 64-bit sum is capped at the largest extent a
    // control may have.
    return int(std::min<qint64>(w + Width() - ClientWidth(), MaxControlExtent));
}

void TVelmDBCustomGrid::UpdateGridWidth()
{
    if (!FGridWorkingMods.Contains(gwmAutoResizeOnColChange))
        return;
    const int needed = NeededGridWidth();
    // The comparison also ends the round that SetWidth could start through further layout changes.
    if (needed > 0 && needed != Width()) {
        SetWidth(needed);
        Invalidate();
    }
}

void TVelmDBCustomGrid::MoveToColumn(int ACol, int Direction)
{
    // Writes the typed cell first; if that fails, the abort leaves this method and the current
    // column does not change.
    DataLink()->UpdateDataNow();
    // WMTimer tests this flag, so a timer message handled while a column handler runs does not
    // start a second move.
    FAllreadyMoveCol = true;
    struct Clear {
        bool &F;
        ~Clear() { F = false; }
    } clear{FAllreadyMoveCol};
    ACol = std::max(std::min(ACol, ColCount() - 1), IndicatorOffset());
    // Columns without width are skipped in the given direction: moving right onto column 3 of
    // width 0 tries 4. If none is left on that side the move is dropped; direction 0 skips
    // nothing.
    if (Direction != 0) {
        while (ACol < ColCount() && ACol >= IndicatorOffset() && ColWidths(ACol) < 1)
            ACol += Direction;
        if (ACol >= ColCount() || ACol < IndicatorOffset())
            return;
    }
    if (ACol == Col())
        return;
    const int before = Col();
    // A handler of ColExit may itself move to another column, and this request then gives way. The
    // flag keeps ColExit from being called again from inside its own handler.
    if (!FInColExit) {
        FInColExit = true;
        struct ClearExit {
            bool &F;
            ~ClearExit() { F = false; }
        } clearExit{FInColExit};
        ColExit();
        if (Col() != before)
            return;
    }
    if (!Options().Contains(dgAlwaysShowEditor))
        HideEditor();
    SetCol(ACol);
    ColEnter();
}

void TVelmDBCustomGrid::InvalidateActiveRow()
{
    if (Options().Contains(dgIndicator))
        InvalidateCell(0, DataLink()->ActiveRecord() + (Options().Contains(dgTitles) ? 1 : 0));
}

void TVelmDBCustomGrid::DoRefreshButtonClick()
{
    if (OnRefreshButtonClick)
        OnRefreshButtonClick(this);
}

// ---- mouse -----------------------------------------------------------------------------------------

void TVelmDBCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // In translation mode a right click edits the grid's texts, and the selection and
    // related-record steps below are skipped.
    if (TranslationEditMode && Button == mbRight) {
        EditObjectTranslation(this);
        TCustomDBGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    const TGridCoord cell = MouseCoord(X, Y);
    if (Button == mbLeft && Shift.Contains(ssDouble)) {
        // The handler gets data positions: a double-click on the indicator arrives as column -1,
        // and one below the last row as -1, -1.
        if (cell.X >= 0 && cell.Y >= FixedRows()) {
            DataDblClick(cell.X - IndicatorOffset(), cell.Y - FixedRows());
        } else {
            int bottom = 0;
            for (int r = TopRow(); r < RowCount(); ++r)
                if (RowTop(r) >= 0)
                    bottom = RowTop(r) + RowHeights(r);
            if (Y > bottom)
                DataDblClick(-1, -1);
        }
        // the double-click step already ran with the platform's double-click message
        return;
    }
    int titleArea = 0;
    for (int r = 0; r < FixedRows(); ++r)
        titleArea += RowHeights(r);
    // A click under the titles ends a search. With whole-row selection it also starts the timer
    // that scrolls while the button is held and the pointer leaves the rows.
    if (Button == mbLeft && Y >= titleArea) {
        if (FSearchMode)
            ClearSearch();
        if (Options().Contains(dgRowSelect)) {
            FStartScrolling = true;
            SetTimer(Handle(), AutoScrollTimer, 50);
        }
    }
    // True means that the click was used up, the platform's handling included, so it must not run
    // a second time here.
    if (Button != mbLeft && !ConfigState && OpenRelatedRecord(Button, Shift, X, Y, cell))
        return;
    if (FHasRefreshButton && Button == mbLeft && cell.X == 0 && cell.Y == 0) {
        FRefreshButtonState = rbsDown;
        InvalidateCell(0, 0);
    }
    const bool titles = Options().Contains(dgTitles);
    if (Button == mbLeft && cell.Y >= 0 && cell.Y < (titles ? 1 : 0) && cell.X >= IndicatorOffset())
        FLastMouseDownColumn = cell.X - IndicatorOffset();
    // Has to be read before the inherited call, which moves the dataset to the clicked row; the
    // Shift range below starts from it.
    const int rowBefore = Row();
    TCustomDBGrid::MouseDown(Button, Shift, X, Y);
    TDataSet *ds = DataLink()->DataSet();
    if (FSelection->Field() != -1 && ds && ds->Active()) {
        // The modifiers have to match exactly. A plain right click drops the selection, Ctrl with
        // the left button toggles one row, and Shift toggles the range from the old row to the new
        // one.
        if (Button == mbRight && Shift == TShiftState{}) {
            ClearSelection();
            Invalidate();
        } else if (Button == mbLeft && Shift == TShiftState{ssCtrl}) {
            FSelection->Toggle(ds->Fields()->Fields(FSelection->Field())->AsLargeInt());
            Invalidate();
        } else if (Button == mbLeft && Shift == TShiftState{ssShift}) {
            const int r0 = rowBefore, r1 = Row();
            auto invert = [&] { FSelection->Toggle(ds->Fields()->Fields(FSelection->Field())->AsLargeInt()); };
            // The dataset now stands on the clicked row and walks back to the old one, both ends
            // included: from row 2 to row 5 gives four steps, toggling 5, 4, 3 and 2. The range is
            // toggled, so rows already selected in it are deselected.
            const int steps = std::abs(r1 - r0) + 1;
            for (int i = 0; i < steps; ++i) {
                invert();
                if (r0 < r1) {
                    ds->Prior();
                    if (ds->Bof())
                        break;
                } else {
                    ds->Next();
                    if (ds->Eof())
                        break;
                }
            }
            Invalidate();
        }
    }
    ShowColumnHint(false, X, cell.X, cell.Y);
}

namespace {

}  // namespace

bool TVelmDBCustomGrid::OpenRelatedRecord(TMouseButton Button, TShiftState Shift, int X, int Y, TGridCoord Cell)
{
    TDataSet *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    TVelmDBColumn *c = VelmColumn(Cell.X - 1);
    if (!ds || !c)
        return false;
    const QString name = c->FieldName().toUpper();
    if (name == u"DENOBIECT" || name == u"DEN_OBIECT") {
        TField *code = ds->FindField(QStringLiteral("CodObiect"));
        if (!code)
            return false;
        // The popup menu is taken off during the platform's click, so the right button opens the
        // record and not the menu; it is put back after an exception too.
        TPopupMenu *old = PopupMenu();
        SetPopupMenu(nullptr);
        try {
            TCustomDBGrid::MouseDown(Button, Shift, X, Y);
        } catch (...) {
            SetPopupMenu(old);
            throw;
        }
        SetPopupMenu(old);
        if (RecordViewerModule && ModuleMayShowRecord(RecordViewerModule, ds))
            RecordViewerModule->ShowRecord(int(code->AsLargeInt()), code->FieldName());
        return true;
    }
    // A lookup column shows its record but still returns false, so that MouseDown goes on with the
    // ordinary click.
    if (c->ButtonStyle() == cbsLookupOnly)
        ShowLookupRecord(c);
    return false;
}

void TVelmDBCustomGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomDBGrid::MouseMove(Shift, X, Y);
    const TGridCoord cell = MouseCoord(X, Y);
    // The message belongs to the current cell, so it goes as soon as the pointer is over another
    // one.
    if (cell.X != Col() || cell.Y != Row())
        HideCellMessage(cell.X, cell.Y);
    if (!FStartScrolling)
        return;
    if (cell.X >= FFixedCols_ && cell.X >= 0 && cell.X != Col())
        MoveToColumn(cell.X, 0);
    TDataSet *ds = DataLink()->DataSet();
    // The pointer drags the current record along: from row 3 to row 6 moves the dataset by 3.
    // Moving a column or holding Shift leaves the dataset alone.
    if (!FIsColMoving && !Shift.Contains(ssShift) && cell.Y >= FixedRows() && cell.Y != Row() && ds && ds->Active())
        ds->MoveBy(cell.Y - Row());
}

void TVelmDBCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FStartScrolling) {
        KillTimer(Handle(), AutoScrollTimer);
        FStartScrolling = false;
    }
    const TGridCoord cell = MouseCoord(X, Y);
    if (Button == mbLeft && FHasRefreshButton && FRefreshButtonState == rbsDown) {
        FRefreshButtonState = rbsUp;
        InvalidateCell(0, 0);
        // The button acts only if it is released over the corner cell where it was pressed;
        // dragging away cancels it.
        if (cell.X == 0 && cell.Y == 0)
            DoRefreshButtonClick();
    }
    FLastMouseDownCell = cell;
    FLastMouseDownX = X;
    const QRect r = CellRect(cell.X, cell.Y);
    // Set before the inherited MouseUp, where click handling can read it, and cleared right after,
    // so it is valid only during that call.
    FLastMouseDownColumnIsObs = !r.isEmpty() && X > r.right() + 1 - RemarkZone;
    if (FLastMouseDownColumnIsObs)
        HideCellMessage(0, 0);
    if (Button == mbRight && cell.X == 0 && cell.Y == 0) {
        const TColor picked = PickControlColor(Color());
        if (picked != Color())
            SetColor(picked);
    }
    TCustomDBGrid::MouseUp(Button, Shift, X, Y);
    FLastMouseDownColumnIsObs = false;
}

void TVelmDBCustomGrid::DblClick()
{
    TCustomDBGrid::DblClick();
    // The event carries no position, so the pointer is asked. The title row goes to TitleDblClick
    // and the rows below it to CellDblClick.
    const QPoint p = ScreenToClient(GetCursorPos());
    const TGridCoord cell = MouseCoord(p.x(), p.y());
    if (cell.X >= IndicatorOffset() && cell.Y >= 0) {
        if (cell.Y < (Options().Contains(dgTitles) ? 1 : 0))
            TitleDblClick(VelmColumn(cell.X - IndicatorOffset()));
        else
            CellDblClick(VelmColumn(SelectedIndex()));
    }
    if (OnDblClickInPoint)
        OnDblClickInPoint(this, p);
}

bool TVelmDBCustomGrid::DoMouseWheelDown(TShiftState, const QPoint &)
{
    // One wheel step moves the current record and not just the view. Returning true tells the
    // caller that the wheel was handled.
    if (DataLink()->Active() && DataLink()->DataSet())
        DataLink()->DataSet()->MoveBy(1);
    return true;
}

bool TVelmDBCustomGrid::DoMouseWheelUp(TShiftState, const QPoint &)
{
    if (DataLink()->Active() && DataLink()->DataSet())
        DataLink()->DataSet()->MoveBy(-1);
    return true;
}

bool TVelmDBCustomGrid::BeginColumnDrag(int &Origin, int &Destination, const QPoint &MousePt)
{
    FIsColMoving = true;
    return TCustomDBGrid::BeginColumnDrag(Origin, Destination, MousePt);
}

bool TVelmDBCustomGrid::EndColumnDrag(int &Origin, int &Destination, const QPoint &MousePt)
{
    // the drag is over, dropped or not: dragging and auto-scrolling move the dataset again
    FIsColMoving = false;
    return TCustomDBGrid::EndColumnDrag(Origin, Destination, MousePt);
}

void TVelmDBCustomGrid::WMTimer(TMessage &Message)
{
    // Other timers belong to the platform grid, and so does this id once scrolling has ended.
    if (Message.WParam != AutoScrollTimer || !FStartScrolling) {
        TCustomDBGrid::WMTimer(Message);
        return;
    }
    // GetAsyncKeyState reports the physical buttons, so with swapped buttons the main one is the
    // right. A result of 0 or more means it is up: this catches a release that MouseUp never saw.
    const int button = GetSystemMetrics(SM_SWAPBUTTON) != 0 ? VK_RBUTTON : VK_LBUTTON;
    if (GetAsyncKeyState(button) >= 0) {
        FStartScrolling = false;
        KillTimer(Handle(), AutoScrollTimer);
        return;
    }
    const QPoint p = ScreenToClient(GetCursorPos());
    const bool shift = GetAsyncKeyState(VK_SHIFT) < 0;
    const QRect first = CellRect(LeftCol(), TopRow());
    const int lastRow = std::min(TopRow() + std::max(VisibleRowCount(), 1) - 1, RowCount() - 1);
    const int lastCol = std::min(LeftCol() + std::max(VisibleColCount(), 1) - 1, ColCount() - 1);
    const QRect last = CellRect(lastCol, lastRow);
    // The rectangle spans the first to the last visible data cell; a pointer outside it scrolls in
    // that direction.
    const QRect data = first.united(last);
    // Beyond the grid's own client area the step is a page, and between the rows and that edge it
    // is one record.
    const int step = p.y() < 0 || p.y() >= ClientHeight() ? std::max(VisibleRowCount(), 1) : 1;
    TDataSet *ds = DataLink()->DataSet();
    if (ds && ds->Active() && !shift && !FIsColMoving) {
        if (p.y() < data.top())
            ds->MoveBy(-step);
        else if (p.y() > data.bottom())
            ds->MoveBy(step);
    }
    if (!FAllreadyMoveCol) {
        if (p.x() < data.left()) {
            // Going left stops at the frozen columns.
            if (Col() >= FFixedCols_)
                MoveToColumn(Col() - 1, 0);
        } else if (p.x() > data.right()) {
            MoveToColumn(Col() + 1, 0);
        }
    }
}

void TVelmDBCustomGrid::WMKillFocus(TMessage &Message)
{
    // Without the focus a release of the button may never reach the grid, so the scrolling ends
    // here.
    if (FStartScrolling) {
        KillTimer(Handle(), AutoScrollTimer);
        FStartScrolling = false;
    }
    TCustomDBGrid::WMKillFocus(Message);
}

void TVelmDBCustomGrid::CMExit(TMessage &Message)
{
    if (FSearchMode)
        ClearSearch();
    if (!SkipHideText)
        HideCellMessage(0, 0);
    TCustomDBGrid::CMExit(Message);
    // Leaving the grid ends the recorded input, so the keys still buffered are written out.
    AddWiz();
}

// ---- message panel ---------------------------------------------------------------------------------

void TVelmDBCustomGrid::HideCellMessage(int ACol, int ARow) { FCellMessage->Hide(ACol, ARow); }

void TVelmDBCustomGrid::ShowCellMessage(int ACol, int ARow, const QString &Text, const QPoint &P)
{
    FCellMessage->Show(ACol, ARow, Text, P);
}

// Nil as long as the message object does not exist, which is so early in construction and late in
// destruction.
TPanel *TVelmDBCustomGrid::MessagePanel() const { return FCellMessage ? FCellMessage->Panel() : nullptr; }
TLabel *TVelmDBCustomGrid::MessageLabel() const { return FCellMessage ? FCellMessage->Label() : nullptr; }

void TVelmDBCustomGrid::ShowColumnHint(bool IsTitle, int X, int ACol, int ARow)
{
    // A grid with this tag has its column number raised by one, because the tests below take
    // column 0 as the indicator.
    if (Tag == -10000)
        ++ACol;
    if (IsTitle) {
        if (ACol < 1 || ARow != 0) {
            HideCellMessage(0, 0);
            return;
        }
        TVelmDBColumn *c = VelmColumn(ACol - 1);
        QString text = c ? c->Observatii() : QString();
        // A "#" in the remark stands for a line break.
        text.replace(u'#', QChar(13));
        if (!text.isEmpty())
            ShowCellMessage(ACol, ARow, text, QPoint(X, CellRect(ACol, ARow).top()));
        else
            HideCellMessage(0, 0);
        return;
    }
    if (ACol < 1 || ARow < 1) {
        HideCellMessage(0, 0);
        return;
    }
    TVelmDBColumn *c = VelmColumn(ACol - 1);
    TDataSet *ds = DataLink()->DataSet();
    // The field is looked up by name in the open dataset; without a row, or for a column without
    // such a field, there is nothing to show.
    TField *f = c && ds && ds->Active() && !ds->IsEmpty() ? ds->FindField(c->FieldName()) : nullptr;
    if (!f) {
        HideCellMessage(0, 0);
        return;
    }
    QString text;
    if (c->TranslateValue())
        FieldToValueListText(f, text, c->PickList());
    else
        text = f->DisplayText();
    const QFontMetrics fm(ToQFont(*c->Font()));
    int widest = 0;
    for (const QString &part : text.split(QChar(13)))
        widest = std::max(widest, fm.horizontalAdvance(part));
    // The panel appears only for text the cell cannot show: 95 pixels in a column 80 wide, or text
    // of several lines. The value of a hidden column is never shown this way.
    if (!text.isEmpty() && !c->Hidden() && (c->Width() < widest || text.contains(QStringLiteral("\r\n"))))
        ShowCellMessage(ACol, ARow, text, QPoint(X, CellRect(ACol, ARow).top()));
    else
        HideCellMessage(0, 0);
}

// ---- deletion, find, filter cells ------------------------------------------------------------------

void TVelmDBCustomGrid::TryDeleteSelected(TDataSource *)
{
    // A handler takes over the deletion completely, and the grid then deletes nothing itself.
    if (OnDeleteSelected) {
        OnDeleteSelected();
        return;
    }
    if (TDataSet *ds = DataLink()->DataSet())
        ds->Delete();
}

void TVelmDBCustomGrid::DeleteSelectedRecords()
{
    TDataSet *state = StateDataSource() ? StateDataSource()->DataSet() : nullptr;
    // When a state dataset is set, rows may be deleted only while that one is being edited,
    // inserted into or searched by key.
    if (state && state->State() != dsEdit && state->State() != dsInsert && state->State() != dsSetKey)
        return;
    TDataSet *ds = DataLink()->DataSet();
    // A pending change is posted first, because moving to other records below would otherwise
    // happen in the middle of an edit.
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert || ds->State() == dsSetKey))
        ds->Post();
    if (FSelection->Field() == -1) {
        TryDeleteSelected();
        return;
    }
    if (FSelection->Empty()) {
        TryDeleteSelected();
    } else if (ds) {
        const QString keyField = ds->Fields()->Fields(FSelection->Field())->FieldName();
        // Works on a copy, because the deletions can change the selection during the loop. A key
        // no longer found is passed over, and OnDeleteSelected, if set, is called once for each
        // key found.
        const QList<int64_t> keys = *FSelection->Keys();
        for (int64_t k : keys)
            if (ds->Locate(keyField, QVariant::fromValue<qint64>(k)))
                TryDeleteSelected();
    }
    ClearSelection();
}

void TVelmDBCustomGrid::ClearSelection() { FSelection->Clear(); }

void TVelmDBCustomGrid::FindText()
{
    SetFindedColumn(0);
    TFrmFindText::Execute(Parent(), this, QString());
}

void TVelmDBCustomGrid::FindNext()
{
    // The found column moves on by one and wraps round: with five columns 4 is followed by 0, and
    // -1 also starts at 0.
    SetFindedColumn(FFindedColumn == -1 || FFindedColumn == Columns()->Count() - 1 ? 0 : FFindedColumn + 1);
    TFrmFindText::FindNext(Parent(), this);
}

void TVelmDBCustomGrid::EditButtonClick()
{
    TVelmDBColumn *c = VelmColumn(SelectedIndex());
    // The column goes into editing only if the data source allows automatic editing, and before
    // the button's handler runs, so that the handler can change the value.
    if (c && DataSource() && DataSource()->AutoEdit)
        c->Edit();
    HideCellMessage(0, 0);
    AddWiz();
    TCustomDBGrid::EditButtonClick();
}

// ---- recorder lines --------------------------------------------------------------------------------

namespace {

QString HintForRecorder(const QString &Hint)
{
    QString h = Hint;
    // The accelerator mark and the "#" are taken out so that the recorded line holds plain text.
    h.remove(u'&');
    h.remove(u'#');
    return h;
}

}  // namespace

void TVelmDBCustomGrid::AddWiz()
{
    if (IsLoading() || KeysBuffer.isEmpty())
        return;
    // Empties the buffer on each way out from here, even when nothing is recorded; otherwise old
    // keys would turn up in a later line.
    struct Empty {
        QString &B;
        ~Empty() { B.clear(); }
    } empty{KeysBuffer};
    if (!RecorderActive || RecorderFormName(this).isEmpty() || !ScriptMemo)
        return;
    // Name, keys and hint become quoted arguments of one script call. The text starts inside a
    // quote, so the prefix has to end with an opening one.
    ScriptMemo->Add(RecorderExecuteFormPrefix(this) + Name() + QStringLiteral("', '") + KeysBuffer +
                    QStringLiteral("', '") + HintForRecorder(Hint()) + QStringLiteral("');"));
}

void TVelmDBCustomGrid::AddWizFilter()
{
    TVelmStringGrid *row = FilterGrid();
    // fKeysBuffer holds the keys of the filter row and is not the KeysBuffer used by AddWiz; the
    // two names differ only in the leading letter.
    if (IsLoading() || !row || fKeysBuffer.isEmpty())
        return;
    struct Empty {
        QString &B;
        ~Empty() { B.clear(); }
    } empty{fKeysBuffer};
    if (!RecorderActive || RecorderFormName(row).isEmpty() || !ScriptMemo)
        return;
    ScriptMemo->Add(RecorderExecuteFormPrefix(this) + row->Name() + QStringLiteral("', '") + fKeysBuffer +
                    QStringLiteral("', '") + HintForRecorder(Hint()) + QStringLiteral("');"));
}

// ---- double-click ----------------------------------------------------------------------------------

void TVelmDBCustomGrid::DataDblClick(int ACol, int ARow)
{
    bool handled = false;
    auto *F = dynamic_cast<TVelmForm *>(EditForm);
    // While the form's calculation panel is open, a double-click copies the cell and adds its
    // number as an operand. Text that is no number goes on to the usual handling below.
    if (F && F->SComp && !F->SComp->CompPanel->Hidden()) {
        const QString text = GridCellTextOf(ACol + IndicatorOffset());
        Clipboard()->SetAsText(text);
        if (ACol > 0 && !text.isEmpty()) {
            QString n = text;
            // With "." for thousands and "," for decimals, "1.250,50" becomes "1250,50" and is
            // read as 1250.5. After the thousand separators are gone, a comma or a point that is
            // left counts as the decimal sign.
            n.remove(FormatSettings.ThousandSeparator);
            n.replace(u',', FormatSettings.DecimalSeparator);
            n.replace(u'.', FormatSettings.DecimalSeparator);
            double v = 0;
            if (TryStrToFloat(n, v)) {
                F->AddOperand(v);
                handled = true;
            }
        }
    }
    if (handled)
        return;
    // Copying the cell is the default only when none of the three double-click handlers is set.
    if (OnDataDblClick)
        OnDataDblClick(this, ACol, ARow);
    else if (!OnDblClickInPoint && !OnDblClick)
        CopyCellToClipboard(ACol);
}

QString TVelmDBCustomGrid::GridCellTextOf(int RawCol) const
{
    TVelmDBColumn *c = VelmColumn(RawToDataColumn(RawCol));
    TField *f = c ? c->Field() : nullptr;
    if (!f || !DataLink()->Active())
        return QString();
    return f->DisplayText();
}

void TVelmDBCustomGrid::CopyCellToClipboard(int Index)
{
    try {
        TVelmDBColumn *c = VelmColumn(Index);
        TDataSet *ds = DataLink()->DataSet();
        // The indicator column, an empty or closed dataset and a column without a field leave the
        // clipboard as it was.
        if (!c || !ds || !ds->Active() || ds->IsEmpty() || !c->Field())
            return;
        QString text;
        if (c->TranslateValue())
            FieldToValueListText(c->Field(), text, c->PickList());
        else
            text = c->Field()->DisplayText();
        Clipboard()->SetAsText(text);
    } catch (const Exception &) {
    }
}


// The tables below publish properties and events by name. A string changed here no longer matches
// what stored forms contain, even if the C++ member keeps its name.
VL_BEGIN_CLASS(TVelmStringGrid, TStringGrid)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBGridInplaceEdit, TInplaceEditList)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBColumn, TColumn)
    .Prop("Observatii", &TVelmDBColumn::Observatii, &TVelmDBColumn::SetObservatii).Default(QString())
    .Prop("Titlu", &TVelmDBColumn::Titlu, &TVelmDBColumn::SetTitlu).Default(QString())
    .Prop("ColBold", &TVelmDBColumn::ColBold, &TVelmDBColumn::SetColBold).Default(qint64(-1))
    .Prop("TitluBold", &TVelmDBColumn::TitluBold, &TVelmDBColumn::SetTitluBold).Default(qint64(-1))
    .Prop("DisplayFormat", &TVelmDBColumn::DisplayFormat, &TVelmDBColumn::SetDisplayFormat).Default(QString())
    .Prop("ButtonStyle", &TVelmDBColumn::ButtonStyle, &TVelmDBColumn::SetButtonStyle)
    .Prop("TranslateValue", &TVelmDBColumn::TranslateValue, &TVelmDBColumn::SetTranslateValue)
    .Prop("Hidden", &TVelmDBColumn::Hidden, &TVelmDBColumn::SetHidden)
    .Prop("UseZebraColor", &TVelmDBColumn::UseZebraColor, &TVelmDBColumn::SetUseZebraColor).Default(qint64(true))
    .Prop("IsSelector", &TVelmDBColumn::IsSelector, &TVelmDBColumn::SetIsSelector).Default(qint64(false))
    .Prop("IsAutonumbering", &TVelmDBColumn::IsAutonumbering, &TVelmDBColumn::SetIsAutonumbering).Default(qint64(false))
    .Prop("IsFiltered", &TVelmDBColumn::IsFiltered, &TVelmDBColumn::SetIsFiltered).Default(qint64(true))
    .Prop("IsAutoComplete", &TVelmDBColumn::IsAutoComplete, &TVelmDBColumn::SetIsAutoComplete).Default(qint64(false))
    .Prop("IsSecondary", &TVelmDBColumn::IsSecondary, &TVelmDBColumn::SetIsSecondary)
    .Prop("IsTertiary", &TVelmDBColumn::IsTertiary, &TVelmDBColumn::SetIsTertiary)
    .Prop("DynamicWidth", &TVelmDBColumn::DynamicWidth, &TVelmDBColumn::SetDynamicWidth)
    .Prop("InvisibleWidth", &TVelmDBColumn::InvisibleWidth, &TVelmDBColumn::SetInvisibleWidth)
    .Prop("LookupField", &TVelmDBColumn::LookupField, &TVelmDBColumn::SetLookupField).Default(QString())
    .Prop("LookupDisplay", &TVelmDBColumn::LookupDisplay, &TVelmDBColumn::SetLookupDisplay).Default(QString())
    .Prop("LookupStyle", &TVelmDBColumn::LookupStyle, &TVelmDBColumn::SetLookupStyle)
    .Prop("DefaultMonthYear", &TVelmDBColumn::DefaultMonthYear, &TVelmDBColumn::SetDefaultMonthYear).Default(qint64(false))
    .Prop("MonthYearReadOnly", &TVelmDBColumn::MonthYearReadOnly, &TVelmDBColumn::SetMonthYearReadOnly).Default(qint64(false))
    .Prop("Separator", &TVelmDBColumn::Separator, &TVelmDBColumn::SetSeparator)
    .Prop("DataType", &TVelmDBColumn::DataType, &TVelmDBColumn::SetDataType)
    .Prop("Lockable", &TVelmDBColumn::Lockable, &TVelmDBColumn::SetLockable)
    .Prop("LockableCheck", &TVelmDBColumn::LockableCheck, &TVelmDBColumn::SetLockableCheck)
    .Prop("TreeColumn", &TVelmDBColumn::TreeColumn, &TVelmDBColumn::SetTreeColumn).Default(qint64(false))
    .Prop("OldVisible", &TVelmDBColumn::OldVisible, &TVelmDBColumn::SetOldVisible)
    .Prop("CanSelect", &TVelmDBColumn::CanSelect, &TVelmDBColumn::SetCanSelect)
    .Prop("Sortable", &TVelmDBColumn::Sortable, &TVelmDBColumn::SetSortable)
VL_END_CLASS

VL_BEGIN_CLASS(TMyDBGridColumns, TDBGridColumns)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBCustomGrid, TCustomDBGrid)
    .Event("OnDataDblClick", &TVelmDBCustomGrid::OnDataDblClick)
    .Event("OnStartConfig", &TVelmDBCustomGrid::OnStartConfig)
    .Event("OnStopConfig", &TVelmDBCustomGrid::OnStopConfig)
    .Event("OnDrawTreeIcon", &TVelmDBCustomGrid::OnDrawTreeIcon)
    .Event("OnCheckNodeType", &TVelmDBCustomGrid::OnCheckNodeType)
    .Event("OnRefreshButtonClick", &TVelmDBCustomGrid::OnRefreshButtonClick)
    .Event("OnDblClickInPoint", &TVelmDBCustomGrid::OnDblClickInPoint)
    .Event("OnDrawACell", &TVelmDBCustomGrid::OnDrawACell)
    .Event("OnSelectCell", &TVelmDBCustomGrid::OnSelectCell)
    .Event("OnBeforeUpdateData", &TVelmDBCustomGrid::OnBeforeUpdateData)
    .Event("OnAfterUpdateData", &TVelmDBCustomGrid::OnAfterUpdateData)
    .Event("OnErrorUpdateData", &TVelmDBCustomGrid::OnErrorUpdateData)
    .Event("OnDoToate", &TVelmDBCustomGrid::OnDoToate)
    .Event("OnDoFiltrare", &TVelmDBCustomGrid::OnDoFiltrare)
    .Event("OnCreateFiltered", &TVelmDBCustomGrid::OnCreateFiltered)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBGrid, TVelmDBCustomGrid)
    .Prop("ZebraColor", &TVelmDBGrid::ZebraColor, &TVelmDBGrid::SetZebraColor).TypeName("TColor").Default(qint64(clBtnFace))
    .Prop("UseFilter", &TVelmDBGrid::UseFilter, &TVelmDBGrid::SetUseFilter).Default(qint64(false))
    .Prop("HeightFactor", &TVelmDBGrid::HeightFactor, &TVelmDBGrid::SetHeightFactor)
    .Prop("NewFixedCols", &TVelmDBGrid::NewFixedCols, &TVelmDBGrid::SetNewFixedCols)
    .Prop("HasRefreshButton", &TVelmDBGrid::HasRefreshButton, &TVelmDBGrid::SetHasRefreshButton)
    .Prop("AutoAppendOnMove", &TVelmDBGrid::AutoAppendOnMove, &TVelmDBGrid::SetAutoAppendOnMove)
    .Prop("StateDataSource", &TVelmDBGrid::StateDataSource, &TVelmDBGrid::SetStateDataSource)
VL_END_CLASS

void InitializeVelmDBGrids()
{
    // Registers the two grid classes by name, so that a form being loaded can create them. It has
    // to run before the first form that contains one.
    RegisterClasses({&TVelmDBGrid::StaticClass(), &TVelmStringGrid::StaticClass()});
}
