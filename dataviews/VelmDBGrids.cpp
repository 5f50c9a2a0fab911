#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBDataLink.h"
#include "dataviews/VelmDBDataConnection.h"
#include "dataviews/VelmDBFilter.h"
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
#include "forms/VelmPanels.h"
#include "forms/VelmForms.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "controls/SelColor.h"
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

constexpr uintptr_t AutoScrollTimer = 2;
constexpr int RemarkZone = 30;
const TColor RefreshLetterColor = 255;
const TColor FoundCellColor = 6316283;
const TColor TreeHighlightColor = 12632256;
const TColor BarLineColor = 8421504;
const TColor MessagePanelColor = 8454016;

// The picture of the image repository's second form, nil without a repository.
TBitmap *RepositoryPicture(const QString &Name)
{
    if (!ImageSource)
        return nullptr;
    TPicture *p = ImageSource->GetGrafSource()->PictureOf(Name);
    return p && p->Width() > 0 ? p->Bitmap() : nullptr;
}

// Booleans of the layout record: "True"/"False" in any case, or a number (0 is False).
bool LayoutBool(const QString &Text, bool &Value)
{
    if (Text.compare(u"true", Qt::CaseInsensitive) == 0) {
        Value = true;
        return true;
    }
    if (Text.compare(u"false", Qt::CaseInsensitive) == 0) {
        Value = false;
        return true;
    }
    qint64 n = 0;
    if (TryStrToInt64(Text, n)) {
        Value = n != 0;
        return true;
    }
    return false;
}

QString BoolText(bool Value) { return Value ? QStringLiteral("True") : QStringLiteral("False"); }

// An integer of the layout record within its range; one outside it is damage, skipped as one that
// is no number is.
bool LayoutInt(const QString &Text, qint64 Min, qint64 Max, int &Value)
{
    qint64 n = 0;
    if (Text.isEmpty() || !TryStrToInt64(Text, n) || n < Min || n > Max)
        return false;
    Value = int(n);
    return true;
}

// The widest column a layout gives: wider is no screen's, and the grid's sums of widths stay far
// from the int's end.
constexpr int MaxLayoutWidth = 32767;

// A repository picture whose bottom-left pixel's colour is its background.
void DrawKeyed(TCanvas *Canvas, int X, int Y, TBitmap *Picture)
{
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

// ---- column ----------------------------------------------------------------------------------------

TVelmDBColumn::TVelmDBColumn(TCollection *ACollection) : TColumn(ACollection)
{
    Font()->SetHeight(-11);
    FTreeIconNode = std::make_unique<TBitmap>();
    FTreeIconLeaf = std::make_unique<TBitmap>();
    SetAlignment(taLeftJustify);
    FTranslateValue = DefaultTranslateValue();
    FHidden = DefaultHidden();
    FButtonStyle = DefaultButtonStyle();
    if (TestareMode && FButtonStyle == cbsLookupEdit)
        FButtonStyle = cbsNone;
    CreateLookupLinks();
}

TVelmDBColumn::~TVelmDBColumn()
{
    FreeLookup();
    if (TVelmDBCustomGrid *g = VelmGrid(); g && g->FSortedColumn == this)
        g->FSortedColumn = nullptr;
}

TVelmDBCustomGrid *TVelmDBColumn::VelmGrid() const { return dynamic_cast<TVelmDBCustomGrid *>(Grid()); }

TColumnTitle *TVelmDBColumn::CreateTitle()
{
    FOddColor = -1;
    return new TVelmDBColumnTitle(this);
}

void TVelmDBColumn::RepaintGrid()
{
    TVelmDBCustomGrid *g = VelmGrid();
    if (g && !g->IsLoading() && g->Visible())
        g->Invalidate();
}

#define VL_COLUMN_SETTER(Name, Type, Field)   \
    void TVelmDBColumn::Set##Name(Type Value) \
    {                                         \
        if (Field == Value)                   \
            return;                           \
        Field = Value;                        \
        Changed(false);                       \
    }

VL_COLUMN_SETTER(Observatii, const QString &, FObservatii)
VL_COLUMN_SETTER(DisplayFormat, const QString &, FDisplayFormat)
VL_COLUMN_SETTER(TranslateValue, bool, FTranslateValue)
VL_COLUMN_SETTER(Hidden, bool, FHidden)
VL_COLUMN_SETTER(UseZebraColor, bool, FUseZebraColor)
VL_COLUMN_SETTER(IsSelector, bool, FIsSelector)
VL_COLUMN_SETTER(IsAutonumbering, bool, FIsAutonumbering)
VL_COLUMN_SETTER(IsFiltered, bool, FIsFiltered)
VL_COLUMN_SETTER(IsSecondary, bool, FIsSecondary)
VL_COLUMN_SETTER(IsTertiary, bool, FIsTertiary)
VL_COLUMN_SETTER(DynamicWidth, bool, FDynamicWidth)
VL_COLUMN_SETTER(InvisibleWidth, int, FInvisibleWidth)
VL_COLUMN_SETTER(LookupStyle, TVelmDBLookupColumnStyle, FLookupStyle)
VL_COLUMN_SETTER(DefaultMonthYear, bool, FDefaultMonthYear)
VL_COLUMN_SETTER(MonthYearReadOnly, bool, FMonthYearReadOnly)
VL_COLUMN_SETTER(Separator, const QString &, FSeparator)
VL_COLUMN_SETTER(DataType, int, FDataType)
#undef VL_COLUMN_SETTER

void TVelmDBColumn::SetTitlu(const QString &Value)
{
    if (Value == FTitlu)
        return;
    FTitlu = Value;
    Title()->SetCaption(FTitlu.isEmpty() ? FOldTitlu : FTitlu);
    Changed(false);
}

namespace {

void ApplyBold(TFont *Font, int Bold)
{
    TFontStyles s = Font->Style();
    if (Bold == 0)
        s.Exclude(fsBold);
    else if (Bold == 1)
        s.Include(fsBold);
    else
        return;
    Font->SetStyle(s);
}

}  // namespace

void TVelmDBColumn::SetColBold(int Value)
{
    if (Value == FColBold)
        return;
    FColBold = Value == -1 ? FOldColBold : Value;
    ApplyBold(Font(), FColBold);
    Changed(false);
}

void TVelmDBColumn::SetTitluBold(int Value)
{
    if (Value == FTitluBold)
        return;
    FTitluBold = Value == -1 ? FOldTitluBold : Value;
    ApplyBold(Title()->Font(), FTitluBold);
    Changed(false);
}

void TVelmDBColumn::SetButtonStyle(TVelmDBColumnButtonStyle Value)
{
    if (TestareMode && Value == cbsLookupEdit)
        Value = cbsNone;
    if (Value == FButtonStyle)
        return;
    FButtonStyle = Value;
    Changed(false);
}

void TVelmDBColumn::SetIsAutoComplete(bool Value)
{
    if (Value == FIsAutoComplete)
        return;
    FIsAutoComplete = Value;
    if (Value)
        InitAutoComplete();
    Changed(false);
}

bool TVelmDBColumn::Hidden() const
{
    TVelmDBCustomGrid *g = VelmGrid();
    if (g && g->OnCheckColumnIsHidden) {
        // the handler always answers; the starting value means nothing
        bool hidden = FHidden;
        g->OnCheckColumnIsHidden(const_cast<TVelmDBColumn *>(this), hidden);
        return hidden;
    }
    return FHidden;
}

void TVelmDBColumn::SetTreeColumn(bool Value)
{
    FTreeColumn = Value;
    RepaintGrid();
}

void TVelmDBColumn::SetTreeIconNodeTransp(const QPoint &Value)
{
    FTreeIconNodeTransp = Value;
    RepaintGrid();
}

void TVelmDBColumn::SetTreeIconLeafTransp(const QPoint &Value)
{
    FTreeIconLeafTransp = Value;
    RepaintGrid();
}

void TVelmDBColumn::StoreBitmap(std::unique_ptr<TBitmap> &Target, bool &WasNull, QPoint &Transp, TBitmap *Value)
{
    if (!Target)
        Target = std::make_unique<TBitmap>();
    if (Value) {
        Target->Image() = Value->Image().copy();
        WasNull = false;
    } else {
        Target->Image() = QImage();
        WasNull = true;
        Transp = QPoint(0, 0);
    }
    RepaintGrid();
}

void TVelmDBColumn::SetTreeIconNode(TBitmap *Value) { StoreBitmap(FTreeIconNode, FWasNullNode, FTreeIconNodeTransp, Value); }
void TVelmDBColumn::SetTreeIconLeaf(TBitmap *Value) { StoreBitmap(FTreeIconLeaf, FWasNullLeaf, FTreeIconLeafTransp, Value); }

TBitmap *TVelmDBColumn::TreeIconNode() const
{
    TVelmDBCustomGrid *g = VelmGrid();
    return g && g->HasState(csWriting) && FWasNullNode ? nullptr : FTreeIconNode.get();
}

TBitmap *TVelmDBColumn::TreeIconLeaf() const
{
    TVelmDBCustomGrid *g = VelmGrid();
    return g && g->HasState(csWriting) && FWasNullLeaf ? nullptr : FTreeIconLeaf.get();
}

void TVelmDBColumn::SetCanSelect(bool Value)
{
    if (Value == FCanSelect)
        return;
    TVelmDBCustomGrid *g = VelmGrid();
    if (!Value && g && g->SelectedIndex() == Index())
        return;
    FCanSelect = Value;
    Changed(false);
}

bool TVelmDBColumn::IsCellLocked(int ACol, int ARow)
{
    bool lock = FLockable;
    if (FLockable && FLockableCheck && LockCheck)
        LockCheck(this, ACol, ARow, lock);
    return lock;
}

void TVelmDBColumn::SetSortedWay(uint8_t Value)
{
    if (Value == FSortedWay)
        return;
    TVelmDBCustomGrid *g = VelmGrid();
    if (g)
        g->SetSearchColumn(-1);
    FSortedWay = Value;
    if ((Value != 1 && Value != 2) || !g)
        return;
    TDataSet *ds = g->DataSource() ? g->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->FindField(FieldName()))
        return;
    const bool descending = Value == 2;
    if (EnsureFieldIndex(ds, FieldName(), true, descending))
        SortByField(ds, FieldName(), descending);
    if (g->SortedColumn())
        g->SetSearchColumn(g->SortedColumn()->Index());
}

void TVelmDBColumn::Assign(TPersistent *Source)
{
    TColumn::Assign(Source);
    auto *s = dynamic_cast<TVelmDBColumn *>(Source);
    if (!s)
        return;
    TCollection *coll = Collection();
    if (coll)
        coll->BeginUpdate();
    try {
        FSortable = s->FSortable;
        SetButtonStyle(s->FButtonStyle);
        SetTranslateValue(s->FTranslateValue);
        SetHidden(s->FHidden);
        SetDataType(s->FDataType);
        SetIsSelector(s->FIsSelector);
        FCanSelect = s->FCanSelect;
        SetIsFiltered(s->FIsFiltered);
        SetIsAutoComplete(s->FIsAutoComplete);
        SetIsSecondary(s->FIsSecondary);
        SetIsTertiary(s->FIsTertiary);
        SetDynamicWidth(s->FDynamicWidth);
        SetInvisibleWidth(s->FInvisibleWidth);
        SetLookupDisplay(s->FLookupDisplay);
        FKeyValue = s->FKeyValue;
        FLookupText = s->FLookupText;
        SetLookupStyle(s->FLookupStyle);
        SetSeparator(s->FSeparator);
        FLockable = s->FLockable;
        FLockableCheck = s->FLockableCheck;
        FTreeColumn = s->FTreeColumn;
        SetTreeIconNode(s->FWasNullNode ? nullptr : s->FTreeIconNode.get());
        SetTreeIconLeaf(s->FWasNullLeaf ? nullptr : s->FTreeIconLeaf.get());
        FTreeIconNodeTransp = s->FTreeIconNodeTransp;
        FTreeIconLeafTransp = s->FTreeIconLeafTransp;
        UpdateFieldLink();
        // each column keeps its own lookup cache: the copy starts empty
        ClearLookupCache();
    } catch (...) {
        if (coll)
            coll->EndUpdate();
        throw;
    }
    if (coll)
        coll->EndUpdate();
}

void TVelmDBColumn::InitAutoComplete()
{
    Title()->SetAlignment(taCenter);
    TVelmDBColumnTitleCtrlProps *b = static_cast<TVelmDBColumnTitle *>(Title())->ButtonProps();
    b->SetActive(true);
    b->Font()->SetStyle(TFontStyles{});
    b->SetAlignment(taLeftJustify);
    b->SetCtrlType(ctctButton);
    b->SetLeft(0);
    b->SetTop(0);
    b->SetWidth(20);
    b->SetHeight(10);
    b->SetShowHint(true);
    OnTitleButtonClick = [this](TObject *Sender) { AutoCompleteColls(Sender); };
}

void TVelmDBColumn::AutoCompleteColls(TObject *)
{
    auto *g = dynamic_cast<TVelmDBGrid *>(Grid());
    TField *f = Field();
    if (!g || !f)
        return;
    TDataSet *state = g->StateDataSource() ? g->StateDataSource()->DataSet() : nullptr;
    if (state && state->State() != dsEdit && state->State() != dsInsert)
        return;
    bool can = true;
    if (g->CanStartAutocomplete)
        g->CanStartAutocomplete(this, can);
    if (!can)
        return;
    TDataSet *ds = f->DataSet();
    if (ds->State() == dsEdit || ds->State() == dsInsert)
        ds->Post();
    const QString value = f->AsString();
    QString shown = value;
    if (TVelmDBColumn *c = g->GetColumnByFieldName(FieldName())) {
        if (c->LookupSource() && c->LookupSource()->DataSet() && !c->LookupField().isEmpty() &&
            !c->LookupDisplay().isEmpty())
            shown = c->GetLookupText(f->AsLargeInt());
        else if (c->TranslateValue())
            FieldToValueListText(f, shown, c->PickList());
    }
    // the question ends with "?" (the stray back-tick after it is left out)
    const QString question =
        QStringLiteral("<UNICAutocompleteUNIC>") + Format(QStringLiteral("Completez automat inregistrarile cu:#%s#Continui?"), {shown});
    if (VelmMessageDlg(question, QString(), mtWarning, TMsgDlgButtons{mbYes, mbNo}, mbYes, 0) != mrYes)
        return;
    auto process = [&] {
        bool modify = true;
        if (g->OnCheckAutoCompleteCol)
            g->OnCheckAutoCompleteCol(this, modify);
        if (!modify)
            return;
        ds->Edit();
        f->SetAsString(value);
        if (ds->State() == dsEdit || ds->State() == dsInsert)
            ds->Post();
    };
    if (g->MultiSelectField() == -1 || g->MultiSelectColl()->isEmpty()) {
        // every record once, from the last to the first
        ds->Last();
        if (!ds->IsEmpty())
            while (true) {
                process();
                ds->Prior();
                if (ds->Bof())
                    break;
            }
    } else {
        TField *key = ds->Fields()->Fields(g->MultiSelectField());
        for (int64_t k : *g->MultiSelectColl())
            if (ds->Locate(key->FieldName(), QVariant::fromValue<qint64>(k)))
                process();
    }
}

// ---- layout record ---------------------------------------------------------------------------------

void TVelmDBColumn::WriteChildObj(const QString &ParentKey, IVelmWriter *Writer)
{
    const QString key = ParentKey + u'@' + FieldName();
    const int width = Width();
    Writer->WriteProperty(key, QStringLiteral("Index"), QString::number(Index()));
    Writer->WriteProperty(key, QStringLiteral("Width"), QString::number(Visible() && width > 0 ? width : FInvisibleWidth));
    Writer->WriteProperty(key, QStringLiteral("SortedWay"), QString::number(FSortedWay));
    Writer->WriteProperty(key, QStringLiteral("Visible"), BoolText(Visible()));
    Writer->WriteProperty(key, QStringLiteral("OldVisible"), BoolText(FOldVisible));
    Writer->WriteProperty(key, QStringLiteral("IsSecondary"), BoolText(FIsSecondary));
    Writer->WriteProperty(key, QStringLiteral("IsTertiary"), BoolText(FIsTertiary));
    Writer->WriteProperty(key, QStringLiteral("Observatii"), FObservatii);
    Writer->WriteProperty(key, QStringLiteral("TitluBold"), FTitluBold == -1 ? QString() : QString::number(FTitluBold));
    Writer->WriteProperty(key, QStringLiteral("ColBold"), FColBold == -1 ? QString() : QString::number(FColBold));
    Writer->WriteProperty(key, QStringLiteral("Titlu"), FTitlu);
    Writer->WriteProperty(key, QStringLiteral("DisplayFormat"), FDisplayFormat);
    Writer->WriteProperty(key, QStringLiteral("Color"), Color() == FOldColColor ? QString() : QString::number(qint32(Color())));
    Writer->WriteProperty(key, QStringLiteral("TitleColor"),
                          Title()->Color() == FOldTitleColor ? QString() : QString::number(qint32(Title()->Color())));
}

// One malformed value is skipped alone: the rest of the column and of the grid is still read.
void TVelmDBColumn::ReadChildObj(const QString &ParentKey, IVelmReader *Reader)
{
    const QString key = ParentKey + u'@' + FieldName();
    auto read = [&](const char *Prop) {
        QString v;
        Reader->ReadProperty(key, QString::fromLatin1(Prop), v);
        return v;
    };
    if (FLookupField != FLookupField.toUpper())
        SetLookupField(FLookupField);
    if (FLookupDisplay != FLookupDisplay.toUpper())
        SetLookupDisplay(FLookupDisplay);
    const QString visible = read("Visible"), index = read("Index"), width = read("Width"),
                  sortedWay = read("SortedWay"), oldVisible = read("OldVisible"), observatii = read("Observatii"),
                  titlu = read("Titlu"), displayFormat = read("DisplayFormat"), titluBold = read("TitluBold"),
                  colBold = read("ColBold");
    const bool view = key.startsWith(u"View@", Qt::CaseInsensitive);
    int n = 0;
    if (!view && LayoutInt(read("Color"), INT_MIN, INT_MAX, n))
        SetColor(TColor(n));
    if (!view && LayoutInt(read("TitleColor"), INT_MIN, INT_MAX, n))
        Title()->SetColor(TColor(n));
    FOldColBold = Font()->Style().Contains(fsBold) ? 1 : 0;
    FOldTitluBold = Title()->Font()->Style().Contains(fsBold) ? 1 : 0;
    FOldTitlu = Title()->Caption();
    FOldObservatii = FObservatii;
    if (LayoutInt(titluBold, -1, 1, n))
        SetTitluBold(n);
    if (LayoutInt(colBold, -1, 1, n))
        SetColBold(n);
    if (!observatii.isEmpty())
        SetObservatii(observatii);
    if (!titlu.isEmpty())
        SetTitlu(titlu);
    if (!displayFormat.isEmpty())
        SetDisplayFormat(displayFormat);
    bool b = false;
    if (!oldVisible.isEmpty() && LayoutBool(oldVisible, b))
        FOldVisible = b;
    TVelmDBCustomGrid *g = VelmGrid();
    const bool velmGrid = dynamic_cast<TVelmDBGrid *>(g) != nullptr;
    if (!velmGrid) {
        if (!visible.isEmpty() && LayoutBool(visible, b))
            SetVisible(b);
    } else if (g->SeparatorMode != smsNone) {
        const QString secondary = read("IsSecondary"), tertiary = read("IsTertiary");
        if (!secondary.isEmpty() && LayoutBool(secondary, b))
            SetIsSecondary(b);
        if (!tertiary.isEmpty() && LayoutBool(tertiary, b))
            SetIsTertiary(b);
    } else if (!oldVisible.isEmpty() && LayoutBool(oldVisible, b)) {
        FOldVisible = b;
        SetVisible(b);
    } else if (oldVisible.isEmpty()) {
        FOldVisible = Visible();
    }
    if (LayoutInt(width, 0, MaxLayoutWidth, n)) {
        FInvisibleWidth = n;
        if (Visible())
            SetWidth(n);
    }
    if (Width() < 10)
        SetWidth(10);
    if (LayoutInt(index, 0, INT_MAX, n))
        FInternalIndex = n;
    if (FSortable && g && (sortedWay.startsWith(u'1') || sortedWay.startsWith(u'2'))) {
        try {
            g->SetSortedColumn(this);
            SetSortedWay(sortedWay.startsWith(u'1') ? 1 : 2);
        } catch (const Exception &) {
        }
    }
    if (FIsSelector) {
        FInvisibleWidth = 14;
        SetWidth(14);
    }
}

// ---- collection and data links ---------------------------------------------------------------------

TMyDBGridColumns::TMyDBGridColumns(TCustomDBGrid *AGrid)
    : TDBGridColumns(AGrid, [](TCollection *c) { return new TVelmDBColumn(c); })
{
}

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

TVelmDBCustomGrid *TVelmDBGridDataLink::VelmGrid() const { return static_cast<TVelmDBCustomGrid *>(Grid()); }

void TVelmDBGridDataLink::ActiveChanged()
{
    TGridDataLink::ActiveChanged();
    FModified_ = false;
    VelmGrid()->UpdateReadOnlyOnEmpty();
}

void TVelmDBGridDataLink::DataSetChanged()
{
    TGridDataLink::DataSetChanged();
    FModified_ = false;
    VelmGrid()->UpdateReadOnlyOnEmpty();
    VelmGrid()->UpdateGridWidth();
}

void TVelmDBGridDataLink::EditingChanged() { VelmGrid()->InvalidateActiveRow(); }

void TVelmDBGridDataLink::Modified()
{
    TGridDataLink::Modified();
    FModified_ = true;
}

void TVelmDBGridDataLink::RecordChanged(TField *Field)
{
    TGridDataLink::RecordChanged(Field);
    FModified_ = false;
}

void TVelmDBGridDataLink::UpdateData()
{
    if (FInUpdateData_)
        return;
    FInUpdateData_ = true;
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
        throw;
    } catch (const Exception &) {
        // ends in a silent abort: the edit stays pending
        g->DoErrorUpdateData();
    }
    FModified_ = false;
}

// ---- the grid: creation ----------------------------------------------------------------------------


namespace {

// The indicator pictures among the program's resources, white being transparent.
std::unique_ptr<TImageList> LoadIndicators()
{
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
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                    line[x] = 0;
        }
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
    : TCustomDBGrid(AOwner), FFilterPopup(std::make_unique<TPopupMenu>(nullptr))
{
    Font()->SetHeight(-11);
    if (ImageSource) {
        FSortArrowDown = RepositoryPicture(QStringLiteral("GridSortDown"));
        FSortArrowUp = RepositoryPicture(QStringLiteral("GridSortUp"));
        FSortArrowUpDown = RepositoryPicture(QStringLiteral("GridSortUpDown"));
    }
    FStateDataLink = std::make_unique<TVelmDBGridStateDataLink>(this);
    AcquireCellBitmap();
    SetDefaultDrawing(true);
    if (!IsDesigning())
        FIndicators = LoadIndicators();
    OldGridColor = Color();
    OldFixedColor = FixedColor();

    FWTXTHolder = std::make_unique<TPanel>(nullptr);
    FWTXT = FWTXTHolder.get();
    FWTXT->SetColor(MessagePanelColor);
    FMsgLabel = new TLabel(FWTXT);
    FMsgLabel->SetParent(FWTXT);
    FMsgLabel->SetLeft(12);
    FMsgLabel->SetTop(12);
    FMsgLabel->Font()->SetStyle(FMsgLabel->Font()->Style() + TFontStyles{fsBold});
    FMsgLabel->SetAutoSize(true);
    FMsgLabel->SetName(QStringLiteral("Message"));
    FWTXT->SetBevelInner(bvNone);
    FWTXT->SetBevelOuter(bvNone);
    FWTXT->SetBorderWidth(10);
    FWTXT->SetBorderStyle(bsSingle);
    FWTXT->SetVisible(false);
    FWTXT->OnClick = [this](TObject *) { HideCellMessage(0, 0); };
    FMsgLabel->OnClick = [this](TObject *) { HideCellMessage(0, 0); };

    FOriginalRO = ReadOnly();
    SetDrawingStyle(gdsGradient);
    FBMPSiglaFirma = std::make_unique<TBitmap>();
    InitFixedDims();
}

TVelmDBCustomGrid::~TVelmDBCustomGrid()
{
    Destroying();
    // The filter row may outlive the grid (its form frees it later, the focus leaving it on the way):
    // its events must not reach a grid that is gone.
    if (FFilterGrid) {
        FFilterGrid->RemoveFreeNotification(this);
        FFilterGrid->OnKeyPress = nullptr;
        FFilterGrid->OnKeyDown = nullptr;
        FFilterGrid->OnMouseDown = nullptr;
        FFilterGrid->OnTopLeftChanged = nullptr;
        FFilterGrid->OnEnter = nullptr;
        FFilterGrid->OnExit = nullptr;
        FFilterGrid->OnDrawCell = nullptr;
        FFilterGrid = nullptr;
    }
    KillTimer(Handle(), AutoScrollTimer);
    FreeConfig();
    FFilterPopup.reset();
    FBMPSiglaFirma.reset();
    FWTXTHolder.reset();
    FWTXT = nullptr;
    FMsgLabel = nullptr;
    SetMultiSelectField(-1);
    FTmpTreeIcon.reset();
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
    return Index >= 0 && Index < Columns()->Count() ? VelmColumns()->Items(Index) : nullptr;
}

TVelmDBColumn *TVelmDBCustomGrid::GetColumnByFieldName(const QString &FieldName) const
{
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

void TVelmDBCustomGrid::SetFilterGrid(TVelmStringGrid *Value)
{
    if (Value == FFilterGrid)
        return;
    FFilterGrid = Value;
    if (!Value)
        return;
    Value->FreeNotification(this);
    Value->OnKeyPress = [this](TObject *Sender, QChar &Key) { FilterGridKeyPress(Sender, Key); };
    Value->OnKeyDown = [this](TObject *Sender, uint16_t &Key, TShiftState Shift) { FilterGridKeyDown(Sender, Key, Shift); };
    Value->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        FilterGridMouseDown(Sender, Button, Shift, X, Y);
    };
    Value->OnTopLeftChanged = [this](TObject *) { FilterTopLeftChanged(); };
    Value->OnEnter = [this](TObject *Sender) { FilterGridEnter(Sender); };
    Value->OnExit = [this](TObject *Sender) { FilterGridExit(Sender); };
    Value->OnDrawCell = [this](TObject *Sender, int ACol, int ARow, const QRect &Rect, TGridDrawState State) {
        FilterGridDrawCell(Sender, ACol, ARow, Rect, State);
    };
    Value->SetDefaultDrawing(false);
    ShowFilterColumns();
    RefreshFilterRow();
    Value->SetPopupMenu(FFilterPopup.get());
    if (Value->InplaceEditor())
        Value->InplaceEditor()->SetPopupMenu(FFilterPopup.get());
    FFilterPopup->OnPopup = [this](TObject *Sender) { FilterPopupPopup(Sender); };
}

void TVelmDBCustomGrid::FilterTopLeftChanged()
{
    if (SkipLeftChangeF || !FFilterGrid)
        return;
    SkipLeftChangeF = true;
    struct Clear {
        bool &F;
        ~Clear() { F = false; }
    } clear{SkipLeftChangeF};
    try {
        int counter = -1;
        for (int i = 0; i < Columns()->Count(); ++i) {
            if (!Columns()->Items(i)->Visible())
                continue;
            ++counter;
            if (counter == FFilterGrid->LeftCol()) {
                SetLeftCol(counter);
                break;
            }
        }
    } catch (const Exception &) {
    }
}

void TVelmDBCustomGrid::SetHasRefreshButton(bool Value)
{
    FHasRefreshButton = Value;
    InvalidateCell(0, 0);
}

TDataSource *TVelmDBCustomGrid::StateDataSource() const { return FStateDataLink->DataSource(); }
void TVelmDBCustomGrid::SetStateDataSource(TDataSource *Value) { FStateDataLink->SetDataSource(Value); }

void TVelmDBCustomGrid::SetMultiSelectField(int Value)
{
    FMultiSelectField = Value;
    if (Value == -1)
        FMultiSelectColl.reset();
    else
        FMultiSelectColl = std::make_unique<QList<int64_t>>();
}

int TVelmDBCustomGrid::GetMultiSelectField()
{
    if (FMultiSelectField < 0 && !FMultiSelectFieldTested && DataLink()->Active()) {
        FMultiSelectFieldTested = true;
        TDataSet *ds = DataLink()->DataSet();
        if (ds->FieldCount() > 0 && ds->Fields()->Fields(0)->DataType() == ftFMTBcd) {
            SetMultiSelectField(0);
            return 0;
        }
    }
    return FMultiSelectField;
}

namespace {

// The selection key of a dataset's current record: the key field read as a 64-bit integer.
bool SelectionKey(TDataSet *DataSet, int FieldIndex, int64_t &Key)
{
    if (!DataSet || !DataSet->Active() || FieldIndex < 0 || FieldIndex >= DataSet->FieldCount())
        return false;
    Key = DataSet->Fields()->Fields(FieldIndex)->AsLargeInt();
    return true;
}

const QString CloneFileName = QStringLiteral("Clona.dat");

}  // namespace

void TVelmDBCustomGrid::AddRowSelected(TDataSource *)
{
    if (!FMultiSelectColl || !SelectionKey(DataLink()->DataSet(), FMultiSelectField, FSelectValue))
        return;
    if (!FMultiSelectColl->contains(FSelectValue))
        FMultiSelectColl->append(FSelectValue);
}

void TVelmDBCustomGrid::DelRowSelected(TDataSource *)
{
    if (!FMultiSelectColl || FMultiSelectColl->isEmpty())
        return;
    if (SelectionKey(DataLink()->DataSet(), FMultiSelectField, FSelectValue))
        FMultiSelectColl->removeOne(FSelectValue);
}

void TVelmDBCustomGrid::InvertRowSelected(TDataSource *aDatasource)
{
    if (!FMultiSelectColl || !aDatasource || !SelectionKey(aDatasource->DataSet(), FMultiSelectField, FSelectValue))
        return;
    if (!FMultiSelectColl->removeOne(FSelectValue))
        FMultiSelectColl->append(FSelectValue);
}

bool TVelmDBCustomGrid::FindRowSelected()
{
    if (!FMultiSelectColl || FMultiSelectColl->isEmpty())
        return false;
    return SelectionKey(DataLink()->DataSet(), FMultiSelectField, FSelectValue) && FMultiSelectColl->contains(FSelectValue);
}

bool TVelmDBCustomGrid::SelectieValida()
{
    if (MultiSelectField() == -1 || !FMultiSelectColl || FMultiSelectColl->isEmpty())
        return true;
    if (!DataLink()->Active())
        return false;
    return FindRowSelected();
}

void TVelmDBCustomGrid::SaveSelectedToDataset()
{
    TDataSet *ds = DataLink()->DataSet();
    if (MultiSelectField() == -1 || MultiSelectCount() == 0 || !ds)
        return;
    auto mem = std::make_unique<TFDMemTable>();
    if (ds->FieldDefs()->Count() > 0) {
        mem->FieldDefs()->Assign(*ds->FieldDefs());
    } else {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            const TField *f = ds->Fields()->Fields(i);
            mem->FieldDefs()->Add(f->FieldName(), f->DataType(), f->Size);
        }
    }
    mem->CreateDataSet();
    mem->LogChanges = false;
    const int count = std::min(mem->FieldDefs()->Count(), ds->FieldCount());
    ds->DisableControls();
    struct Enable {
        TDataSet *D;
        ~Enable() { D->EnableControls(); }
    } enable{ds};
    for (ds->First(); !ds->Eof(); ds->Next()) {
        if (!SelectieValida())
            continue;
        mem->Append();
        for (int i = 0; i < count; ++i)
            mem->Fields()->Fields(i)->SetValue(ds->Fields()->Fields(i)->AsVariant());
        mem->Post();
    }
    mem->SaveToFile(ConfigFolder + CloneFileName);
}

void TVelmDBCustomGrid::LoadSelectedFromDataset()
{
    const QString fileName = ConfigFolder + CloneFileName;
    TDataSet *ds = DataLink()->DataSet();
    if (!ds || !QFile::exists(fileName))
        return;
    if (ds->State() == dsEdit || ds->State() == dsInsert)
        ds->Cancel();
    auto mem = std::make_unique<TFDMemTable>();
    mem->LoadFromFile(fileName);
    QList<QPair<TField *, TField *>> pairs;   // file field, grid field
    for (int i = 0; i < mem->FieldCount(); ++i)
        if (TField *target = ds->FindField(mem->Fields()->Fields(i)->FieldName()))
            pairs.append(qMakePair(mem->Fields()->Fields(i), target));
    if (pairs.isEmpty())
        return;
    for (mem->First(); !mem->Eof(); mem->Next()) {
        ds->Append();
        for (const auto &[source, target] : pairs) {
            if (ds->State() != dsEdit && ds->State() != dsInsert && ds->State() != dsSetKey)
                ds->Edit();
            target->SetValue(source->AsVariant());
        }
        if (ds->State() == dsEdit || ds->State() == dsInsert || ds->State() == dsSetKey)
            ds->Post();
    }
}

void TVelmDBCustomGrid::SetCurCol(int Value)
{
    if (Value == Col())
        return;
    try {
        SetCol(Value);
    } catch (const Exception &) {
    }
}

void TVelmDBCustomGrid::SetSearchColumn(int Value)
{
    if (Value == FSearchColumn)
        return;
    FSearchColumn = Value;
    FSearchText.clear();
    SetFindedColumn(-1);
}

void TVelmDBCustomGrid::SetSearchMode(bool Value)
{
    if (Value == FSearchMode)
        return;
    FSearchMode = Value;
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
    Fire fire{this};
    if (Value != FSortedColumn) {
        if (FSortedColumn) {
            InvalidateTitles();
            FSortedColumn->SetSortedWay(0);
        }
        FSortedColumn = Value;
        InvalidateTitles();
        Value->SetSortedWay(SkipSortedWay ? 0 : 1);
    } else {
        if (!SkipSortedWay)
            Value->SetSortedWay(uint8_t((Value->SortedWay() + 1) % 3));
        InvalidateTitles();
    }
}

void TVelmDBCustomGrid::UpdateReadOnlyOnEmpty()
{
    TDataSet *ds = DataLink()->DataSet();
    if (!FGridWorkingMods.Contains(gwmROOnEmptyDS) || !ds || !ds->Active())
        return;
    if (ds->IsEmpty() && ds->State() != dsInsert) {
        if (!FOriginalROSet) {
            FOriginalRO = ReadOnly();
            FOriginalROSet = true;
        }
        SetReadOnly(true);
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
    SetEditText(ACol, ARow, text);
    return text;
}

void TVelmDBCustomGrid::SetEditText(int ACol, int ARow, const QString &Value)
{
    TCustomDBGrid::SetEditText(ACol, ARow, Value);
    FEditText_ = Value;
}

TEditStyle TVelmDBCustomGrid::GetEditStyle(int, int)
{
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
    if (!result)
        FEditorMode = false;
    return result;
}

void TVelmDBCustomGrid::DoBeforeUpdateData()
{
    TField *f = SelectedField();
    if (Row() < FixedRows() || !f)
        return;
    AddWiz();
    const TFieldType t = f->DataType();
    if (IsDateKind(t))
        if (TVelmDBColumn *c = VelmColumn(SelectedIndex()); c && c->DefaultMonthYear())
            CompleteDateText(FEditText_, uint16_t(WorkingYear), uint16_t(WorkingMonth));
    if (t == ftFloat || t == ftFMTBcd) {
        bool error = false, mulDiv = false;
        double v = EvaluateExpression(FEditText_, error, mulDiv);
        if (mulDiv)
            v = RoundToDecimals(v, EditDecimals);
        if (!error)
            FEditText_ = FormatNumberText(v);
    }
    if (OnBeforeUpdateData)
        OnBeforeUpdateData(this, FEditText_);
    NormalizeEditText(f, FEditText_);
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
        const int left = w < columnsWidth ? (columnsWidth - w) / 2 : 0;
        const int shownW = std::min(w, columnsWidth);
        const int top = h < free.height() ? client.height() - h : bottom;
        const int shownH = std::min(h, free.height());
        p.drawImage(QPoint(left, top), FBMPSiglaFirma->Image(), QRect(0, 0, shownW, shownH));
    }
    p.restore();
}

bool TVelmDBCustomGrid::CurrentRowMultiSelected() const
{
    if (FMultiSelectField == -1 || !FMultiSelectColl)
        return false;
    TDataSet *ds = DataLink()->DataSet();
    if (!ds || FMultiSelectField >= ds->FieldCount())
        return false;
    TField *key = ds->Fields()->Fields(FMultiSelectField);
    return !key->IsNull() && FMultiSelectColl->contains(key->AsLargeInt());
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
    savedFont.Assign(c->Font());
    struct RestoreFont {
        TCanvas *C;
        TFont &F;
        ~RestoreFont() { C->SetFont(&F); }
    } restoreFont{c, savedFont};
    TGridDataLink *link = DataLink();
    const int dataRow = Options().Contains(dgTitles) ? ARow - 1 : ARow;
    CurrentDrawingRow = dataRow;
    RowHeight = ARect.height();
    const int dataCol = ACol - IndicatorOffset();
    const bool fixed = AState.Contains(gdFixed);
    const int frameOffs = fixed && Options().Contains(dgRowLines) && Options().Contains(dgColLines) ? 1 : 2;
    const int oldActive = link->Active() ? link->ActiveRecord() : 0;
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
        link->SetActiveRecord(dataRow);
        rowSelected = CurrentRowMultiSelected();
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
    link->SetActiveRecord(dataRow);
    const bool highlight = HighlightCell(dataCol, dataRow, QString(), AState);
    TField *field = column->Field();
    if (field) {
        try {
            if (column->IsLookupBtn())
                text = column->GetFieldLookupText(field);
            else
                text = field->DisplayText();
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
                const TColor before = c->Font()->Color();
                OnDrawACell(this, c, ARect, dataCol, column, AState, painted);
                if (!textHidden) {
                    if (BarSelect && (rowSelected || highlight) && c->Font()->Color() == clWhite &&
                        column->Font()->Color() != clWhite)
                        c->Font()->SetColor(column->Font()->Color());
                    if (oddRow && column->UseZebraColor()) {
                        column->FOddColor = DarkenColor(column->Color(), 15);
                        c->Brush()->SetColor(column->FOddColor);
                    }
                }
                if (!painted && c->Font()->Color() == before)
                    c->Font()->SetColor(textHidden ? c->Brush()->Color() : ContrastTextColor(c->Brush()->Color()));
            } else {
                if (column->UseZebraColor()) {
                    if (column->FZebraColor == 0)
                        column->FZebraColor = DarkenColor(column->Color(), 15);
                    c->Brush()->SetColor(oddRow ? column->FZebraColor : column->Color());
                }
                c->Font()->SetColor(textHidden ? c->Brush()->Color() : ContrastTextColor(c->Brush()->Color()));
            }
        } catch (const Exception &) {
        }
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
            c->Brush()->SetColor(LightenColor(c->Brush()->Color(), 10));
        }
        if (!painted && DefaultDrawing())
            DrawCellText(c, ARect, 2, 2, text, column->Alignment(), column->Hidden());
    }

    if (Columns()->State() == csDefault && OnDrawDataCell)
        OnDrawDataCell(this, ARect, field, AState);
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
    link->SetActiveRecord(oldActive);

    // the lines of the cell
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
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
    if (DefaultDrawing() && (AState.Contains(gdSelected) || (ACol == Col() && currentRow)) &&
        (Options().Contains(dgAlwaysShowSelection) || IsActiveControl()) && !IsDesigning() &&
        !Options().Contains(dgRowSelect) && LayoutLock() == 0 && column->WithDrawFocusRect)
        c->DrawFocusRect(ARect);
    if (FWTXT && FWTXT->Visible())
        FWTXT->BringToFront();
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
    if (Column->SortedWay() == 0)
        arrow = FSortArrowUpDown;
    else if (Column == FSortedColumn)
        arrow = Column->SortedWay() == 1 ? FSortArrowDown : FSortArrowUp;
    QRect textRect = ARect.adjusted(0, 2, 0, 0);
    if (Column->Sortable() && arrow)
        textRect.setLeft(textRect.left() + 4 + arrow->Width());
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
        title->Ctrl()->Draw(ARect.adjusted(0, 1, -1, -1));
    }
    if (Column->Sortable() && arrow) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(back);
        DrawKeyed(c, ARect.left() + 2, ARect.top() + 6, arrow);
    }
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
    bool isLeaf = true;
    int level = 0;
    if (OnCheckNodeType)
        OnCheckNodeType(this, Column, DataCol, DataRow, isLeaf, level);
    TBitmap *icon = isLeaf ? Column->LeafIcon() : Column->NodeIcon();
    QPoint transp = isLeaf ? Column->TreeIconLeafTransp() : Column->TreeIconNodeTransp();
    if (!icon || icon->Width() == 0) {
        icon = nullptr;
        if (ImageSource && ImageSource->GlifeImg())
            icon = ImageSource->GlifeImg()->GlifeGetImage(isLeaf ? glInterzis : glPermis);
    }
    if (!FTmpTreeIcon)
        FTmpTreeIcon = std::make_unique<TBitmap>(12, 12);
    bool painted = false;
    if (OnDrawTreeIcon)
        OnDrawTreeIcon(this, c, FTmpTreeIcon.get(), Column, DataCol, DataRow, isLeaf, level, painted);
    QRect textRect = ARect;
    if (icon && icon->Width() > 0) {
        const TColor back = c->Brush()->Color();
        if (!painted) {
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
}

void TVelmDBCustomGrid::PlaceConfigButton()
{
    if (BConfig && (BConfig->Left() != Left() + 1 || BConfig->Top() != Top() + 1))
        BConfig->SetBounds(Left() + 1, Top() + 1, BConfig->Width(), BConfig->Height());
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
    int n = std::max(Value, 0) + IndicatorOffset();
    if (DataLink()->Active() && !IsLoading() && ColCount() > IndicatorOffset() + 1) {
        n = std::min(n, ColCount() - 1);
        TCustomGrid::SetFixedCols(n);
        for (int c = 1; c <= std::min(FFixedCols_, ColCount() - 1); ++c)
            SetTabStops(c, false);
    }
    FFixedCols_ = n - IndicatorOffset();
    Invalidate();
}

void TVelmDBCustomGrid::SetColumnAttributes()
{
    TCustomDBGrid::SetColumnAttributes();
    if (Options().Contains(dgIndicator))
        TCustomGrid::SetColWidths(0, 11);
    if (!IsLoading())
        SetNewFixedCols(FFixedCols_);
}

void TVelmDBCustomGrid::FixCurrentColumn(int Remembered)
{
    if (DataLink()->Active() && FFixedCols_ > 0)
        SetCol(std::min(std::max(TCustomGrid::FixedCols(), Remembered), ColCount() - 1));
}

void TVelmDBCustomGrid::LayoutChanged()
{
    if (AcquireLayoutLock()) {
        const int remembered = Col();
        EndLayout();
        FixCurrentColumn(remembered);
    }
    SetRowHeights();
}

void TVelmDBCustomGrid::ColWidthsChanged()
{
    const int remembered = Col();
    TCustomDBGrid::ColWidthsChanged();
    ResizeFilterColumns();
    FixCurrentColumn(remembered);
}

void TVelmDBCustomGrid::SizeChanged(int OldColCount, int OldRowCount)
{
    TCustomDBGrid::SizeChanged(OldColCount, OldRowCount);
    SetRowHeights();
}

void TVelmDBCustomGrid::Scroll(int Distance)
{
    SetRowHeights();
    Invalidate();
    TCustomDBGrid::Scroll(Distance);
}

void TVelmDBCustomGrid::TopLeftChanged()
{
    if (LeftCol() < TCustomGrid::FixedCols()) {
        SetLeftCol(TCustomGrid::FixedCols());
        return;
    }
    TCustomDBGrid::TopLeftChanged();
    if (!SkipLeftChangeG && FFilterGrid) {
        SkipLeftChangeG = true;
        struct Clear {
            bool &F;
            ~Clear() { F = false; }
        } clear{SkipLeftChangeG};
        if (LeftCol() < FFilterGrid->ColCount())
            FFilterGrid->SetLeftCol(LeftCol());
    }
}

int TVelmDBCustomGrid::NeededGridWidth() const
{
    qint64 w = 0;
    for (int c = 0; c < ColCount(); ++c)
        if (ColWidths(c) >= 0)
            w += qint64(ColWidths(c)) + ColLineWidth;
    return int(std::min<qint64>(w + Width() - ClientWidth(), MaxControlExtent));
}

void TVelmDBCustomGrid::UpdateGridWidth()
{
    if (!FGridWorkingMods.Contains(gwmAutoResizeOnColChange))
        return;
    const int needed = NeededGridWidth();
    if (needed > 0 && needed != Width()) {
        SetWidth(needed);
        Invalidate();
    }
}

void TVelmDBCustomGrid::MoveToColumn(int ACol, int Direction)
{
    DataLink()->UpdateDataNow();
    FAllreadyMoveCol = true;
    struct Clear {
        bool &F;
        ~Clear() { F = false; }
    } clear{FAllreadyMoveCol};
    ACol = std::max(std::min(ACol, ColCount() - 1), IndicatorOffset());
    if (Direction != 0) {
        while (ACol < ColCount() && ACol >= IndicatorOffset() && ColWidths(ACol) < 1)
            ACol += Direction;
        if (ACol >= ColCount() || ACol < IndicatorOffset())
            return;
    }
    if (ACol == Col())
        return;
    const int before = Col();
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
    if (TranslationEditMode && Button == mbRight) {
        EditObjectTranslation(this);
        TCustomDBGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    const TGridCoord cell = MouseCoord(X, Y);
    if (Button == mbLeft && Shift.Contains(ssDouble)) {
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
    if (Button == mbLeft && Y >= titleArea) {
        if (FSearchMode)
            ClearSearch();
        if (Options().Contains(dgRowSelect)) {
            FStartScrolling = true;
            SetTimer(Handle(), AutoScrollTimer, 50);
        }
    }
    if (Button != mbLeft && !ConfigState && OpenRelatedRecord(Button, Shift, X, Y, cell))
        return;
    if (FHasRefreshButton && Button == mbLeft && cell.X == 0 && cell.Y == 0) {
        FRefreshButtonState = rbsDown;
        InvalidateCell(0, 0);
    }
    const bool titles = Options().Contains(dgTitles);
    if (Button == mbLeft && cell.Y >= 0 && cell.Y < (titles ? 1 : 0) && cell.X >= IndicatorOffset())
        FLastMouseDownColumn = cell.X - IndicatorOffset();
    const int rowBefore = Row();
    TCustomDBGrid::MouseDown(Button, Shift, X, Y);
    TDataSet *ds = DataLink()->DataSet();
    if (FMultiSelectField != -1 && ds && ds->Active()) {
        if (Button == mbRight && Shift == TShiftState{}) {
            ClearSelection();
            Invalidate();
        } else if (Button == mbLeft && Shift == TShiftState{ssCtrl}) {
            const int64_t key = ds->Fields()->Fields(FMultiSelectField)->AsLargeInt();
            if (FMultiSelectColl->contains(key))
                FMultiSelectColl->removeAll(key);
            else
                FMultiSelectColl->append(key);
            Invalidate();
        } else if (Button == mbLeft && Shift == TShiftState{ssShift}) {
            const int r0 = rowBefore, r1 = Row();
            auto invert = [&] {
                const int64_t key = ds->Fields()->Fields(FMultiSelectField)->AsLargeInt();
                if (FMultiSelectColl->contains(key))
                    FMultiSelectColl->removeAll(key);
                else
                    FMultiSelectColl->append(key);
            };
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
    if (c->ButtonStyle() == cbsLookupOnly)
        ShowLookupRecord(c);
    return false;
}

void TVelmDBCustomGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomDBGrid::MouseMove(Shift, X, Y);
    const TGridCoord cell = MouseCoord(X, Y);
    if (cell.X != Col() || cell.Y != Row())
        HideCellMessage(cell.X, cell.Y);
    if (!FStartScrolling)
        return;
    if (cell.X >= FFixedCols_ && cell.X >= 0 && cell.X != Col())
        MoveToColumn(cell.X, 0);
    TDataSet *ds = DataLink()->DataSet();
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
        if (cell.X == 0 && cell.Y == 0)
            DoRefreshButtonClick();
    }
    FLastMouseDownCell = cell;
    FLastMouseDownX = X;
    const QRect r = CellRect(cell.X, cell.Y);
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
    if (Message.WParam != AutoScrollTimer || !FStartScrolling) {
        TCustomDBGrid::WMTimer(Message);
        return;
    }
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
    const QRect data = first.united(last);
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
            if (Col() >= FFixedCols_)
                MoveToColumn(Col() - 1, 0);
        } else if (p.x() > data.right()) {
            MoveToColumn(Col() + 1, 0);
        }
    }
}

void TVelmDBCustomGrid::WMKillFocus(TMessage &Message)
{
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
    AddWiz();
}

// ---- message panel ---------------------------------------------------------------------------------

void TVelmDBCustomGrid::HideCellMessage(int ACol, int ARow)
{
    if (!FWTXT || !FWTXT->Visible())
        return;
    if (ACol != 0 && ARow == WTXTRow)
        return;
    FWTXT->Hide();
    FMsgLabel->SetWordWrap(false);
    Application->ProcessMessages();
}

void TVelmDBCustomGrid::ShowCellMessage(int ACol, int ARow, const QString &Text, const QPoint &P)
{
    if (FWTXT->Visible())
        HideCellMessage(ACol, ARow);
    FMsgLabel->SetCaption(Text);
    WTXTCol = ACol;
    WTXTRow = ARow;
    FWTXT->SetParent(this);
    int left = P.x() + 5, top = P.y() + 25;
    int width = FMsgLabel->Width() + 32, height = FMsgLabel->Height() + 31;
    if (left + width > Width() - 20)
        left -= width;
    if (left < 0) {
        left = 0;
        FMsgLabel->SetWordWrap(true);
        FMsgLabel->SetWidth(Width() - 50);
        width = FMsgLabel->Width() + 32;
        height = FMsgLabel->Height() + 31;
    }
    if (top < 0)
        top = 0;
    if (top + height > Height())
        top = Height() - height;
    FWTXT->SetBounds(left, top, width, height);
    FWTXT->Show();
    FWTXT->BringToFront();
}

void TVelmDBCustomGrid::ShowColumnHint(bool IsTitle, int X, int ACol, int ARow)
{
    if (Tag == -10000)
        ++ACol;
    if (IsTitle) {
        if (ACol < 1 || ARow != 0) {
            HideCellMessage(0, 0);
            return;
        }
        TVelmDBColumn *c = VelmColumn(ACol - 1);
        QString text = c ? c->Observatii() : QString();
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
    if (!text.isEmpty() && !c->Hidden() && (c->Width() < widest || text.contains(QStringLiteral("\r\n"))))
        ShowCellMessage(ACol, ARow, text, QPoint(X, CellRect(ACol, ARow).top()));
    else
        HideCellMessage(0, 0);
}

// ---- deletion, find, filter cells ------------------------------------------------------------------

void TVelmDBCustomGrid::TryDeleteSelected(TDataSource *)
{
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
    if (state && state->State() != dsEdit && state->State() != dsInsert && state->State() != dsSetKey)
        return;
    TDataSet *ds = DataLink()->DataSet();
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert || ds->State() == dsSetKey))
        ds->Post();
    if (FMultiSelectField == -1) {
        TryDeleteSelected();
        return;
    }
    if (FMultiSelectColl->isEmpty()) {
        TryDeleteSelected();
    } else if (ds) {
        const QString keyField = ds->Fields()->Fields(FMultiSelectField)->FieldName();
        const QList<int64_t> keys = *FMultiSelectColl;
        for (int64_t k : keys)
            if (ds->Locate(keyField, QVariant::fromValue<qint64>(k)))
                TryDeleteSelected();
    }
    ClearSelection();
}

void TVelmDBCustomGrid::ClearSelection()
{
    if (FMultiSelectColl)
        FMultiSelectColl->clear();
}

void TVelmDBCustomGrid::FindText()
{
    SetFindedColumn(0);
    TFrmFindText::Execute(Parent(), this, QString());
}

void TVelmDBCustomGrid::FindNext()
{
    SetFindedColumn(FFindedColumn == -1 || FFindedColumn == Columns()->Count() - 1 ? 0 : FFindedColumn + 1);
    TFrmFindText::FindNext(Parent(), this);
}

void TVelmDBCustomGrid::ClearFilterCells(int Index)
{
    if (!FFilterGrid)
        return;
    for (int c = Index; c < FFilterGrid->ColCount(); ++c)
        FFilterGrid->SetCells(c, 0, QString());
}

// ---- the filter row -----------------------------------------------------------------------------

namespace {

// The filter row's cell editor: the row's key events see every key before the editor does, as
// the row's owner decides what a filter cell accepts.
class TVelmSGridInplaceEdit : public TInplaceEdit {
public:
    using TInplaceEdit::TInplaceEdit;

protected:
    void KeyDown(uint16_t &Key, TShiftState Shift) override
    {
        const bool toGrid = Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_ESCAPE
                            || Key == VK_RETURN || Key == VK_F2;
        if (!toGrid && FGrid && FGrid->OnKeyDown)
            FGrid->OnKeyDown(FGrid, Key, Shift);
        if (Key != 0)
            TInplaceEdit::KeyDown(Key, Shift);
    }
    void KeyPress(QChar &Key) override
    {
        if (FGrid && FGrid->OnKeyPress)
            FGrid->OnKeyPress(FGrid, Key);
        if (!Key.isNull())
            TInplaceEdit::KeyPress(Key);
    }
    // The focus leaving the row from its editor leaves the row: its exit event runs (the row
    // itself ignores an exit while the focus stays on it).
    void CMExit(TMessage &Message) override
    {
        TInplaceEdit::CMExit(Message);
        if (FGrid)
            FGrid->Perform(CM_EXIT, 0, 0);
    }
};

}  // namespace

TInplaceEdit *TVelmStringGrid::CreateEditor()
{
    auto *e = new TVelmSGridInplaceEdit(this);
    e->SetName(QStringLiteral("Inplace_") + Name());
    e->SetPopupMenu(PopupMenu());
    return e;
}

int TVelmDBCustomGrid::GFilterStartCol() { return FFilterGrid ? FFilterGrid->FixedCols() - 1 : 0; }

void TVelmDBCustomGrid::InitFilter()
{
    if (IsDesigning() || !FFilterGrid)
        return;
    FFilterGrid->SetEnabled(FUseFilter);
    ShowFilterColumns();
}

void TVelmDBCustomGrid::ShowFilterColumns()
{
    if (IsDesigning() || !FFilterGrid)
        return;
    ResizeFilterColumns();
    RefreshFilterRow();
}

void TVelmDBCustomGrid::RefreshFilterRow()
{
    if (IsDesigning() || !FFilterGrid)
        return;
    FSearchText.clear();
    DrawSearchCell();
    SetSearchMode(false);
    FFilterGrid->Invalidate();
    if (FFilterGrid->ColCount() > FFilterGrid->FixedCols())
        FFilterGrid->SetCol(FFilterGrid->FixedCols());
    const auto takeFocus = [this](TWinControl *Target) {
        if (IsLoading() || !Target->Visible() || !Target->CanFocus() || SkipFocus)
            return;
        try {
            Target->SetFocus();
        } catch (const Exception &) {
        }
    };
    if (FFilterGrid->Enabled()) {
        FFilterGrid->SetEditorMode(true);
        FFilterGrid->Invalidate();
        takeFocus(FFilterGrid);
    } else {
        FFilterGrid->SetEditorMode(false);
        takeFocus(this);
    }
}

void TVelmDBCustomGrid::ResizeFilterColumns()
{
    // Without columns there is nothing to lay out, and a row cut down to its fixed cells would lose them.
    if (IsDesigning() || IsLoading() || !FFilterGrid || Columns()->Count() == 0)
        return;
    int count = Columns()->Count() + FFilterGrid->FixedCols();
    FFilterGrid->SetColCount(count);
    int cell = GFilterStartCol();
    for (int i = 0; i < Columns()->Count(); ++i) {
        TColumn *c = Columns()->Items(i);
        if (c->Visible()) {
            ++cell;
            if (cell < FFilterGrid->ColCount())
                FFilterGrid->SetColWidths(cell, c->Width() + GFilterStartCol());
        } else if (count > FFilterGrid->FixedCols() + 1) {
            FFilterGrid->SetColCount(--count);
        }
    }
}

void TVelmDBCustomGrid::SetColFilterValue(const QString &FldName, const QString &FilterValue)
{
    if (IsDesigning() || IsLoading() || !FFilterGrid)
        return;
    FFilterGrid->SetColCount(Columns()->Count() + FFilterGrid->FixedCols());
    int cell = GFilterStartCol();
    for (int i = 0; i < Columns()->Count(); ++i) {
        TColumn *c = Columns()->Items(i);
        if (!c->Visible())
            continue;
        ++cell;
        if (c->FieldName().compare(FldName, Qt::CaseInsensitive) == 0)
            FFilterGrid->SetCells(cell, 0, FilterValue);
    }
}

int TVelmDBCustomGrid::FilterCellColumn() const
{
    if (!FFilterGrid)
        return -1;
    const int start = const_cast<TVelmDBCustomGrid *>(this)->GFilterStartCol();
    const int cell = FFilterGrid->Col();
    if (cell <= start || cell > Columns()->Count() + start)
        return -1;
    int counter = start;
    for (int i = 0; i < Columns()->Count(); ++i) {
        if (!Columns()->Items(i)->Visible())
            continue;
        if (++counter == cell)
            return SeparatorMode != smsNone && i == FSeparatorColumn ? -1 : i;
    }
    return -1;
}

void TVelmDBCustomGrid::FilterGridKeyPress(TObject *, QChar &Key)
{
    const char16_t k = Key.unicode();
    if (IsDesigning() || k == 3 || k == 22)
        return;
    RecorderCharText(Key, {}, fKeysBuffer);
    const int start = GFilterStartCol();
    if (FFilterGrid->Col() == start || FFilterGrid->Col() > Columns()->Count() + start)
        return;
    const int index = FilterCellColumn();
    TVelmDBColumn *column = index < 0 ? nullptr : VelmColumn(index);
    if (!column || !column->IsFiltered()) {
        Key = QChar(0);
        return;
    }
    FilterKeyChar(column->DataType(), Key);
    if (Key == u'=' && column->DataType() == 1) {
        // "=" only opens a number cell's condition, alone or after "!", "<" or ">"
        TInplaceEdit *editor = FFilterGrid->InplaceEditor();
        const int pos = editor ? editor->SelStart() : 0;
        const QString text = editor ? editor->Text() : FFilterGrid->Cells(FFilterGrid->Col(), 0);
        if (!(pos == 0 || (pos == 1 && QStringLiteral("!<>").contains(text.left(1)) && !text.isEmpty())))
            Key = QChar(0);
    }
    if (Key == QChar(13)) {
        if (FFilterGrid->OnProcessCodBare)
            FFilterGrid->OnProcessCodBare(FFilterGrid);
        DoFiltrate();
    } else if (Key == QChar(27)) {
        if (Screen && Screen->ActiveForm())
            PostMessage(Screen->ActiveForm()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    }
}

void TVelmDBCustomGrid::FilterGridKeyDown(TObject *, uint16_t &Key, TShiftState Shift)
{
    if (IsLoading() || !Visible() || !CanFocus() || IsDesigning())
        return;
    RecorderKeyText(Key, Shift, fKeysBuffer);
    if (Key == VK_DOWN) {
        SetFocus();
        Key = 0;
    } else if (Key == VK_F1 && Shift.Contains(ssAlt)) {
        FilterPopupPopup(FFilterGrid);
    } else if (Key == VK_F3) {
        // a search form with its information panel shown keeps F3 for itself
        TCustomForm *active = Screen ? Screen->ActiveForm() : nullptr;
        bool searchForm = false;
        for (const TClassInfo *c = active ? &active->ClassType() : nullptr; c && !searchForm; c = c->Parent)
            searchForm = c->Name == u"TVelmSForm";
        const auto *info = searchForm ? dynamic_cast<TControl *>(active->FindComponent(QStringLiteral("PInfo"))) : nullptr;
        if (active && !(info && info->Visible()))
            PostMessage(active->Handle(), WM_KEYDOWN, VK_F3, 0);
        PostMessage(FFilterGrid->Handle(), WM_SETFOCUS, 0, 0);
    }
}

void TVelmDBCustomGrid::FilterGridMouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y)
{
    const TGridCoord cell = FFilterGrid->MouseCoord(X, Y);
    if (cell.X >= 0 && cell.X < FFilterGrid->FixedCols() && FFilterGrid->ColCount() > 1)
        FFilterGrid->SetCol(1);
    if (Button == mbRight)
        FilterPopupPopup(FFilterGrid);
}

void TVelmDBCustomGrid::FilterPopupPopup(TObject *)
{
    const int index = FilterCellColumn();
    if (index < 0)
        return;
    TVelmDBColumn *column = VelmColumn(index);
    EditMiniFilterCell(FFilterGrid, column->Title()->Caption(), column->DataType());
}

QString TVelmDBCustomGrid::ComposeFilter()
{
    FilterCaption.clear();
    QString result;
    if (IsDesigning() || !FFilterGrid)
        return result;
    int cell = GFilterStartCol();
    for (int i = 0; i < Columns()->Count(); ++i) {
        TVelmDBColumn *column = VelmColumn(i);
        if (!column->Visible())
            continue;
        ++cell;
        if (cell >= FFilterGrid->ColCount())
            continue;
        if (!column->IsFiltered()) {
            FFilterGrid->SetCells(cell, 0, QString());
            continue;
        }
        QString text = FFilterGrid->Cells(cell, 0);
        if (text.isEmpty())
            continue;
        text = AnsiUpperCase(text);
        const bool joinOr = text.startsWith(u';');
        if (joinOr)
            text.remove(0, 1);
        QString condition, caption;
        BuildFilterCondition(condition, column->Title()->Caption(), column->FieldName(), text, column->DataType(),
                             caption, column->TranslateValue() ? column->PickList() : nullptr);
        if (condition.isEmpty())
            continue;
        if (!result.isEmpty()) {
            result += joinOr ? QStringLiteral("or") : QStringLiteral("and");
            FilterCaption += joinOr ? QStringLiteral(" sau ") : QStringLiteral(" si ");
        }
        result += u'(' + condition + u')';
        FilterCaption += caption;
    }
    FilterCaption.remove(0, 1);
    return result;
}

TVelmDBGridFilter TVelmDBCustomGrid::ComposedFilter()
{
    TVelmDBGridFilter filter;
    filter.Where = ComposeFilter();
    filter.Caption = FilterCaption;
    return filter;
}

void TVelmDBCustomGrid::CreateFiltered(const QString &WhereBuf)
{
    if (OnCreateFiltered)
        OnCreateFiltered(WhereBuf);
}

void TVelmDBCustomGrid::ClearFilterList()
{
    FFilterList.reset();
    FFilterMatchers.clear();
}

bool TVelmDBCustomGrid::IsFieldInFilterList(const QString &FieldName) const
{
    if (!FFilterList)
        return false;
    for (int i = 0; i < FFilterList->Count(); ++i) {
        const int index = int(reinterpret_cast<intptr_t>(FFilterList->Objects(i)));
        if (index >= 0 && index < Columns()->Count()
            && Columns()->Items(index)->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TVelmDBCustomGrid::CalcelAllFilters()
{
    ClearFilterCells(0);
    ClearFilterList();
    DoFiltrate();
}

void TVelmDBCustomGrid::DoFiltrate()
{
    ClearSelection();
    // composed once: the host filters in SQL on it, or the rows are filtered here on it
    const TVelmDBGridFilter filter = ComposedFilter();
    bool sqlFiltering = false;
    if (OnDoFiltrare) {
        const TDateTime start = Time();
        TraceMessage(FormatDateTime(QStringLiteral("hh nn:ss:zzz"), start) + QStringLiteral(" Start filtrare "));
        OnDoFiltrare(sqlFiltering, filter);
        TraceMessage(QStringLiteral("crono=") + FormatDateTime(QStringLiteral("nn:ss:zzz"), Time() - start) +
                     QStringLiteral(" End filtrare "));
    }
    TDataSet *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active())
        return;
    QString text;
    if (!sqlFiltering) {
        ds->DisableControls();
        struct Enable {
            TDataSet *D;
            ~Enable() { D->EnableControls(); }
        } enable{ds};
        ClearFilterList();
        ds->SetOnFilterRecord(nullptr);
        ds->SetFiltered(false);
        if (!ds->IsEmpty())
            text = filter.Where;
        if (text.isEmpty()) {
            Invalidate();
        } else {
            FFilterList = std::make_unique<TStringList>();
            int cell = GFilterStartCol();
            for (int i = 0; i < Columns()->Count(); ++i) {
                TVelmDBColumn *column = VelmColumn(i);
                if (!column->Visible())
                    continue;
                ++cell;
                if (!column->Field() || cell >= FFilterGrid->ColCount() || FFilterGrid->Cells(cell, 0).isEmpty())
                    continue;
                const QString cellText = AnsiUpperCase(FFilterGrid->Cells(cell, 0));
                FFilterList->AddObject(cellText, reinterpret_cast<TObject *>(intptr_t(i)));
                QString own = cellText;
                if (own.startsWith(u';'))
                    own.remove(0, 1);   // joins the cell to the others (FilterRecordByList), no alternative
                FFilterMatchers.push_back(std::make_unique<TFilterCellMatcher>(
                    own, column->DataType(), column->TranslateValue() ? column->PickList() : nullptr));
            }
            ds->SetOnFilterRecord([this](TDataSet *D, bool &Accept) { FilterRecordByList(D, Accept); });
            const TDateTime start = Time();
            TraceMessage(FormatDateTime(QStringLiteral("hh nn:ss:zzz"), start) + QStringLiteral(" Start filtrare "), text);
            ds->SetFiltered(true);
            ds->First();
            TraceMessage(QStringLiteral("crono=") + FormatDateTime(QStringLiteral("nn:ss:zzz"), Time() - start) +
                             QStringLiteral(" End filtrare "),
                         text);
        }
    }
    CreateFiltered(text);
    if (CanFocus() && !ds->IsEmpty() && !IsDesigning() && !SkipFocus) {
        try {
            SetFocus();
        } catch (const Exception &) {
        }
    }
}

void TVelmDBCustomGrid::FilterRecordByList(TDataSet *, bool &Accept)
{
    // The cells join as in the composed SQL text, "(A)and(B)or(C)": a cell beginning with ";" is
    // OR-ed with the cells before it, the others are AND-ed, and AND binds first, so that both
    // roads keep the same records. A cell that filters nothing composes no condition, and its ";"
    // goes with it.
    Accept = true;
    if (!FFilterList)
        return;
    bool group = true, any = false;
    for (int i = 0; i < FFilterList->Count(); ++i) {
        const int index = int(reinterpret_cast<intptr_t>(FFilterList->Objects(i)));
        TColumn *column = index < Columns()->Count() ? Columns()->Items(index) : nullptr;
        const TField *field = column ? column->Field() : nullptr;
        if (!field)
            continue;
        QString text = FFilterList->Strings(i);
        const bool joinOr = text.startsWith(u';');
        if (joinOr)
            text.remove(0, 1);
        const TFilterCellMatcher *matcher = size_t(i) < FFilterMatchers.size() ? FFilterMatchers[size_t(i)].get() : nullptr;
        if (matcher && matcher->FiltersNothing())
            continue;
        if (any && joinOr) {
            if (group)
                return;   // the records the cells before the ";" keep are kept
            group = true;
        }
        any = true;
        if (group)
            group = matcher ? matcher->Matches(field) : MatchFilterCell(index, field, text);
    }
    Accept = group;
}

bool TVelmDBCustomGrid::MatchFilterCell(int ColumnIndex, const TField *Field, const QString &Text)
{
    TVelmDBColumn *column = VelmColumn(ColumnIndex);
    if (!column || !Field)
        return true;
    return TFilterCellMatcher(Text, column->DataType(), column->TranslateValue() ? column->PickList() : nullptr).Matches(Field);
}

void TVelmDBCustomGrid::SetFilterByFieldName(const QString &FieldName, const QString &FltrValue, bool NoAction)
{
    if (IsDesigning() || !FFilterGrid)
        return;
    if (!NoAction)
        ClearFilterCells(0);
    int counter = GFilterStartCol();
    int cell = -1;
    for (int i = 0; i < Columns()->Count(); ++i) {
        TVelmDBColumn *c = VelmColumns()->Items(i);
        if (!c->Visible())
            continue;
        ++counter;
        if (c->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0) {
            if (c->IsFiltered() && !(SeparatorMode != smsNone && i == FSeparatorColumn))
                cell = counter;
            break;
        }
    }
    if (cell < 0)
        return;
    FFilterGrid->SetCol(cell);
    FFilterGrid->SetCells(cell, 0, FltrValue);
    if (!NoAction)
        DoFiltrate();
}

int TVelmDBCustomGrid::GetColumnFromFilter()
{
    if (!FFilterGrid || FFilterGrid->Col() == GFilterStartCol() || FFilterGrid->Col() > Columns()->Count())
        return 1;
    int counter = GFilterStartCol();
    for (int i = 0; i < Columns()->Count(); ++i) {
        if (!VelmColumns()->Items(i)->Visible())
            continue;
        ++counter;
        if (counter == FFilterGrid->Col())
            return i;
    }
    return counter;
}

void TVelmDBCustomGrid::MakeSortColumnFromFilter()
{
    SetSortedColumn(VelmColumn(GetColumnFromFilter()));
    if (FSortedColumn)
        FSortedColumn->SetSortedWay(uint8_t((FSortedColumn->SortedWay() + 1) % 3));
}

void TVelmDBCustomGrid::MakeFirstColumnFromFilter()
{
    // the index in Columns handed to the grid-column move, as the callers had it; no caller uses it
    MoveColumn(GetColumnFromFilter(), 1);
}

void TVelmDBCustomGrid::EditButtonClick()
{
    TVelmDBColumn *c = VelmColumn(SelectedIndex());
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
    h.remove(u'&');
    h.remove(u'#');
    return h;
}

}  // namespace

void TVelmDBCustomGrid::AddWiz()
{
    if (IsLoading() || KeysBuffer.isEmpty())
        return;
    struct Empty {
        QString &B;
        ~Empty() { B.clear(); }
    } empty{KeysBuffer};
    if (!RecorderActive || RecorderFormName(this).isEmpty() || !ScriptMemo)
        return;
    ScriptMemo->Add(RecorderExecuteFormPrefix(this) + Name() + QStringLiteral("', '") + KeysBuffer +
                    QStringLiteral("', '") + HintForRecorder(Hint()) + QStringLiteral("');"));
}

void TVelmDBCustomGrid::AddWizFilter()
{
    if (IsLoading() || !FFilterGrid || fKeysBuffer.isEmpty())
        return;
    struct Empty {
        QString &B;
        ~Empty() { B.clear(); }
    } empty{fKeysBuffer};
    if (!RecorderActive || RecorderFormName(FFilterGrid).isEmpty() || !ScriptMemo)
        return;
    ScriptMemo->Add(RecorderExecuteFormPrefix(this) + FFilterGrid->Name() + QStringLiteral("', '") + fKeysBuffer +
                    QStringLiteral("', '") + HintForRecorder(Hint()) + QStringLiteral("');"));
}

// ---- double-click ----------------------------------------------------------------------------------

void TVelmDBCustomGrid::DataDblClick(int ACol, int ARow)
{
    bool handled = false;
    auto *F = dynamic_cast<TVelmForm *>(EditForm);
    if (F && F->SComp && !F->SComp->CompPanel->Hidden()) {
        const QString text = GridCellTextOf(ACol + IndicatorOffset());
        Clipboard()->SetAsText(text);
        if (ACol > 0 && !text.isEmpty()) {
            QString n = text;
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

// ---- layout record ---------------------------------------------------------------------------------

void TVelmDBCustomGrid::ReadObj(IVelmReader *Reader)
{
    if (TestareMode)
        return;
    try {
        ReadChildObj(QStringLiteral("Grid"), Reader);
    } catch (const Exception &) {
    }
}

void TVelmDBCustomGrid::WriteObj(IVelmWriter *Writer)
{
    if (TestareMode)
        return;
    WriteChildObj(QStringLiteral("Grid"), Writer);
    Writer->Flush();
}

void TVelmDBCustomGrid::WriteChildObj(const QString &ParentKey, IVelmWriter *Writer)
{
    const QString prefix = ParentKey + u'@' + Name();
    for (int i = 0; i < Columns()->Count(); ++i)
        VelmColumns()->Items(i)->WriteChildObj(prefix, Writer);
}

void TVelmDBCustomGrid::ReadChildObj(const QString &ParentKey, IVelmReader *Reader)
{
    const int count = Columns()->Count();
    if (ParentKey == u"View")
        for (int i = 0; i < count; ++i)
            VelmColumns()->Items(i)->SetSortable(true);
    const QString prefix = ParentKey + u'@' + Name();
    for (int i = 0; i < count; ++i)
        VelmColumns()->Items(i)->ReadChildObj(prefix, Reader);
    for (int pos = 0; pos < count; ++pos)
        for (int j = 0; j < count; ++j)
            if (VelmColumns()->Items(j)->InternalIndex() == pos) {
                VelmColumns()->Items(j)->SetIndex(pos);
                break;
            }
    TVelmDBColumn *sorted = nullptr;
    uint8_t way = 0;
    for (int i = 0; i < count; ++i) {
        TVelmDBColumn *c = VelmColumns()->Items(i);
        c->SetDynamicWidth(true);
        if (c->SortedWay() != 0) {
            sorted = c;
            way = c->SortedWay();
        }
        c->SetSortedWay(0);
    }
    if (sorted) {
        sorted->SetSortedWay(0);
        FSortedColumn = nullptr;
        SetSortedColumn(sorted);
        sorted->SetSortedWay(way);
    }
    ResetVisibleColls();
}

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
    RegisterClasses({&TVelmDBGrid::StaticClass(), &TVelmStringGrid::StaticClass()});
}

// ---- column sets and loading ----------------------------------------------------------------------

bool TVelmDBCustomGrid::InShownSet(const TVelmDBColumn *Column) const
{
    switch (SeparatorMode) {
    case smsPrincipale: return !Column->IsSecondary() && !Column->IsTertiary();
    case smsSecundare: return Column->IsSecondary();
    case smsTertiare: return Column->IsTertiary();
    default: return true;
    }
}

void TVelmDBCustomGrid::ShareFreeWidth(const QList<TVelmDBColumn *> &Sharing, qint64 Free, int MinWidth)
{
    if (Sharing.isEmpty())
        return;
    const auto widen = [](TColumn *c, qint64 By) {
        c->SetWidth(int(std::clamp(c->Width() + By, qint64(INT_MIN), qint64(INT_MAX))));
    };
    const qint64 n = Sharing.size();
    const qint64 share = qint64(std::nearbyint(double(Free) / double(n)));   // halves to the even neighbour
    qint64 rest = Free - share * n;
    if (share > 0) {
        for (TVelmDBColumn *c : Sharing) {
            int d = 0;
            if (rest > 0) {
                d = 1;
                --rest;
            } else if (rest < 0) {
                d = -1;
                ++rest;
            }
            widen(c, share + d);
        }
    } else {
        for (TVelmDBColumn *c : Sharing) {
            if (c->Width() + share > MinWidth)
                widen(c, share);
            else
                rest += share;
        }
        for (TVelmDBColumn *c : Sharing) {
            if (rest == 0)
                break;
            if (c->Width() > MinWidth) {
                widen(c, rest > 0 ? 1 : -1);
                rest += rest > 0 ? -1 : 1;
            }
        }
    }
    if (rest != 0 && Columns()->Count() > 0) {
        // what is still left goes to the last column; taken from it, only down to the width the
        // sharing itself keeps (never below it, never below nothing): the grid scrolls instead
        TColumn *last = Columns()->Items(Columns()->Count() - 1);
        qint64 width = qint64(last->Width()) + rest;
        if (rest < 0)
            width = std::max({width, qint64(std::min(last->Width(), MinWidth + 1)), qint64(0)});
        last->SetWidth(int(std::min<qint64>(width, INT_MAX)));
    }
}

void TVelmDBCustomGrid::ResetVisibleColls()
{
    PrincipalCount = SecondaryCount = TertiaryCount = 0;
    FSeparatorColumn = -1;
    if (SeparatorMode != smsNone) {
        for (int i = 0; i < Columns()->Count(); ++i) {
            const TVelmDBColumn *c = VelmColumn(i);
            if (!c->OldVisible())
                continue;
            if (c->IsSecondary())
                ++SecondaryCount;
            else if (c->IsTertiary())
                ++TertiaryCount;
            else
                ++PrincipalCount;
        }
        for (int i = 0; i < Columns()->Count(); ++i) {
            TVelmDBColumn *c = VelmColumn(i);
            c->SetDynamicWidth(false);
            c->SetVisible(c->OldVisible());
            if (c->Visible()) {
                c->SetWidth(c->InvisibleWidth());
                if (!c->IsSecondary() && !c->IsTertiary())
                    --PrincipalCount;
            }
            if (c->IsSelector()) {
                FSeparatorColumn = i;
                break;
            }
        }
        InitSelector();
        FShowSecundary = FShowTertiary = false;
        if (PrincipalCount > 0) {
            SeparatorMode = smsPrincipale;
            FShowSecundary = SecondaryCount > 0;
            FShowTertiary = !FShowSecundary && TertiaryCount > 0;
        } else if (SecondaryCount > 0) {
            SeparatorMode = smsSecundare;
            FShowTertiary = TertiaryCount > 0;
            FShowSecundary = !FShowTertiary;
        } else if (TertiaryCount > 0) {
            SeparatorMode = smsTertiare;
            FShowTertiary = true;
        } else {
            SeparatorMode = smsPrincipale;
        }
        for (int i = FSeparatorColumn + 1; FSeparatorColumn >= 0 && i < Columns()->Count(); ++i) {
            TVelmDBColumn *c = VelmColumn(i);
            if (InShownSet(c)) {
                c->SetVisible(c->OldVisible());
                c->SetWidth(c->InvisibleWidth());
            } else {
                c->SetVisible(false);
            }
        }
    }
    SetRowHeights();
    ResizeFilterColumns();
    ClearFilterCells(FSeparatorColumn + 1);
}

void TVelmDBCustomGrid::ShowHideSecundaryColls(TObject *)
{
    if (IsDesigning() || SeparatorMode == smsNone)
        return;
    qint64 free = qint64(Width()) - FFixDim;
    for (int i = 0; i <= FSeparatorColumn && i < Columns()->Count(); ++i)
        if (Columns()->Items(i)->Visible())
            free -= qint64(Columns()->Items(i)->Width()) + ColLineWidth;
    SeparatorMode = FShowSecundary ? smsSecundare : FShowTertiary ? smsTertiare : smsPrincipale;
    QList<TVelmDBColumn *> sharing;
    for (int i = FSeparatorColumn + 1; i < Columns()->Count(); ++i) {
        TVelmDBColumn *c = VelmColumn(i);
        if (!InShownSet(c)) {
            if (c->Visible()) {
                c->SetInvisibleWidth(c->Width());
                c->SetVisible(false);
            }
            continue;
        }
        c->SetVisible(c->OldVisible());
        if (c->Visible()) {
            c->SetWidth(c->InvisibleWidth());
            if (c->DynamicWidth())
                sharing << c;
            free -= qint64(c->Width()) + ColLineWidth;
        }
    }
    ShareFreeWidth(sharing, free, 4);
    FShowSecundary = FShowTertiary = false;
    switch (SeparatorMode) {
    case smsSecundare:
        if (TertiaryCount > 0)
            FShowTertiary = true;
        else if (PrincipalCount == 0)
            FShowSecundary = true;
        break;
    case smsTertiare:
        if (PrincipalCount == 0 && SecondaryCount > 0)
            FShowSecundary = true;
        else if (PrincipalCount == 0)
            FShowTertiary = true;
        break;
    default:
        if (SecondaryCount > 0)
            FShowSecundary = true;
        else if (TertiaryCount > 0)
            FShowTertiary = true;
        break;
    }
    InitSeparatorHint();
    SetRowHeights();
    ResizeFilterColumns();
    ClearFilterCells(FSeparatorColumn + 1);
    if (CanFocus() && !SkipFocus) {
        try {
            SetFocus();
        } catch (const Exception &) {
        }
    }
}

void TVelmDBCustomGrid::HideSecondaryColls()
{
    if (SeparatorMode != smsSecundare && SeparatorMode != smsTertiare)
        return;
    SeparatorMode = smsPrincipale;
    FShowSecundary = FShowTertiary = false;
    ShowHideSecundaryColls(this);
}

void TVelmDBCustomGrid::AscundeColoanaIdx(int Index)
{
    if (Index < 0 || Index >= Columns()->Count())
        return;
    TVelmDBColumn *c = VelmColumn(Index);
    c->SetVisible(false);
    c->SetOldVisible(false);
    c->SetCanSelect(false);
}

void TVelmDBCustomGrid::AscundeColoana(const QString &Nume)
{
    if (TVelmDBColumn *c = GetColumnByFieldName(Nume))
        AscundeColoanaIdx(c->Index());
}

void TVelmDBCustomGrid::ArataColoanaIdx(int Index)
{
    TVelmDBColumn *c = VelmColumn(Index);
    if (!c)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    c->SetVisible(true);
    c->SetOldVisible(true);
    c->SetCanSelect(true);
}

void TVelmDBCustomGrid::ArataColoana(const QString &Nume)
{
    if (TVelmDBColumn *c = GetColumnByFieldName(Nume))
        ArataColoanaIdx(c->Index());
}

void TVelmDBCustomGrid::ShowHideColoana(const QString &Nume, bool Vizibila)
{
    if (Vizibila)
        ArataColoana(Nume);
    else
        AscundeColoana(Nume);
}

void TVelmDBCustomGrid::ReorderColumns()
{
    for (int i = 0; i < Columns()->Count(); ++i)
        for (int j = 0; j < Columns()->Count(); ++j)
            if (VelmColumn(j)->InternalIndex() == i) {
                if (j != i)
                    Columns()->Items(j)->SetIndex(i);
                break;
            }
    if (ConfigState)
        ShowHideSeparatorCol();
}

void TVelmDBCustomGrid::Loaded()
{
    TCustomDBGrid::Loaded();
    InitForLoaded();
}

void TVelmDBCustomGrid::CountInColumnSet(TVelmDBColumn *c)
{
    if (c->Width() > 0)
        c->SetInvisibleWidth(c->Width());
    if (c->IsSecondary()) {
        ++SecondaryCount;
        c->SetVisible(false);
    } else if (c->IsTertiary()) {
        ++TertiaryCount;
        c->SetVisible(false);
    } else {
        ++PrincipalCount;
    }
}

// The grid keeps its edit when the focus leaves it; the width the column lines and the fixed parts
// (scroll bar, indicator, border) take is worked out for the sharing of the free width.
void TVelmDBCustomGrid::InitFixedDims()
{
    TDBGridOptions o = Options();
    o.Exclude(dgCancelOnExit);
    SetDBOptions(o);
    ColLineWidth = Options().Contains(dgColLines) ? GridLineWidth() : 0;
    FFixDim = GetSystemMetrics(SM_CXVSCROLL) + 4 * ColLineWidth;
    if (Options().Contains(dgIndicator))
        FFixDim += 11;
    if (BorderStyle() == bsSingle)
        FFixDim += 2;
}

void TVelmDBCustomGrid::InitForLoaded()
{
    FSeparatorColumn = -1;
    PrincipalCount = SecondaryCount = TertiaryCount = 0;
    SeparatorMode = smsNone;
    ForceSameColor = Font()->Color() == Color();
    if (!ForceSameColor) {
        SetGridFontSize(this, Font());
        SetGridFontSize(this, TitleFont());
    }
    InitFixedDims();
    OldGridColor = Color();
    OldFixedColor = FixedColor();
    for (int i = 0; i < Columns()->Count(); ++i) {
        TVelmDBColumn *c = VelmColumn(i);
        c->SetOldColColor(c->Color() == 0 ? OldGridColor : c->Color());
        c->SetOldTitleColor(c->Title()->Color());
        try {
            SetGridFontSize(this, c->Font());
            SetGridFontSize(this, c->Title()->Font());
            SetGridFontSize(this, static_cast<TVelmDBColumnTitle *>(c->Title())->ButtonProps()->Font());
        } catch (const Exception &) {
            // a font the size cannot be set on keeps its own; the column's stock-taking goes on
        }
        c->FOriginalFieldName = c->FieldName();
        if (!IsDesigning())
            CountInColumnSet(c);
        if (c->IsAutoComplete())
            c->InitAutoComplete();
        if (c->IsSelector()) {
            SeparatorMode = smsPrincipale;
            FSeparatorColumn = i;
            InitSelector();
        }
    }
}

void TVelmDBCustomGrid::InitSelector()
{
    if (SeparatorMode == smsNone || FSeparatorColumn < 0 || FSeparatorColumn >= Columns()->Count())
        return;
    TVelmDBColumn *c = VelmColumn(FSeparatorColumn);
    c->SetCanSelect(true);
    c->SetVisible(true);
    c->SetOldVisible(true);
    c->SetAlignment(taCenter);
    c->SetButtonStyle(cbsNone);
    c->SetDynamicWidth(false);
    c->SetExpanded(false);
    c->SetReadOnly(true);
    c->Title()->SetAlignment(taCenter);
    auto *title = static_cast<TVelmDBColumnTitle *>(c->Title());
    TVelmDBColumnTitleCtrlProps *b = title->ButtonProps();
    b->SetActive(true);
    b->SetAlign(alRight);
    b->Font()->SetStyle(TFontStyles{fsBold});
    b->SetAlignment(taRightJustify);
    b->SetCtrlType(ctctButton);
    b->SetCaption(QString());
    title->SetCaption(QString());
    b->SetLeft(0);
    b->SetTop(0);
    b->SetWidth(14);
    b->SetHeight(10);
    b->SetShowHint(true);
    c->SetInvisibleWidth(14);
    c->SetWidth(14);
    c->OnTitleButtonClick = [this](TObject *Sender) { ShowHideSecundaryColls(Sender); };
    InitSeparatorHint();
}

void TVelmDBCustomGrid::InitSeparatorHint()
{
    if (SeparatorMode == smsNone)
        return;
    if (FShowSecundary && SeparatorMode != smsSecundare)
        SeparatorHint = QStringLiteral("Coloane#SECUNDARE#<F3>");
    else if (FShowTertiary && SeparatorMode != smsTertiare)
        SeparatorHint = QStringLiteral("Coloane#TERTIARE#<F3>");
    else if (SeparatorMode == smsPrincipale)
        SeparatorHint.clear();
    else
        SeparatorHint = QStringLiteral("Coloane#PRINCIPALE#<F3>");
    if (FSeparatorColumn >= 0 && FSeparatorColumn < Columns()->Count())
        static_cast<TVelmDBColumnTitle *>(VelmColumn(FSeparatorColumn)->Title())->ButtonProps()->SetHint(SeparatorHint);
}

void TVelmDBCustomGrid::Dispatch(TMessage &Message)
{
    TCustomDBGrid::Dispatch(Message);
    if (Message.Msg == WM_COMMAND)
        TVelmDBGridWMCommandReflect(this, Message);
}

void TVelmDBCustomGrid::SetSeparatorColumn(int Value)
{
    if (Value == FSeparatorColumn)
        return;
    FSeparatorColumn = Value;
    if (Value >= 0 && Value < Columns()->Count()) {
        VelmColumn(Value)->SetDynamicWidth(false);
        InitSelector();
    }
}

void TVelmDBCustomGrid::ShowHideSeparatorCol()
{
    if (FSeparatorColumn <= 0 || FSeparatorColumn >= Columns()->Count())
        return;
    qint64 free = qint64(Width()) - FFixDim;
    for (int i = 0; i <= FSeparatorColumn; ++i)
        if (Columns()->Items(i)->Visible())
            free -= qint64(Columns()->Items(i)->Width()) + ColLineWidth;
    Columns()->Items(FSeparatorColumn)->SetVisible(free > 0);
}

void TVelmDBCustomGrid::ExpandToGridWidth()
{
    if (CutExpand || FGridWorkingMods.Contains(gwmAutoResizeOnColChange))
        return;
    qint64 free = qint64(Width()) - FFixDim;
    QList<TVelmDBColumn *> sharing;
    for (int i = 0; i < Columns()->Count(); ++i) {
        TVelmDBColumn *c = VelmColumn(i);
        if (!c->Visible())
            continue;
        if (c->IsSelector())
            c->SetWidth(14);
        else if (c->Width() < 20)
            c->SetWidth(20);
        free -= qint64(c->Width()) + ColLineWidth;
        if (c->DynamicWidth() && InShownSet(c))
            sharing << c;
    }
    ShareFreeWidth(sharing, free, 20);
    ShowHideSeparatorCol();
}

void TVelmDBCustomGrid::SetSiglaName(const QString &Value)
{
    FSiglaName = Value;
    if (Value.isEmpty())
        return;
    const QString file = ExeDir() + u'/' + Value + QStringLiteral(".png");
    QImage picture;
    if (!QFile::exists(file) || !picture.load(file))
        return;
    TColor back = Color();
    if (Parent() && (dynamic_cast<TCustomForm *>(Parent()) || dynamic_cast<TPanel *>(Parent())))
        back = Parent()->Color();
    QImage logo(picture.width(), picture.height() + 20, QImage::Format_ARGB32);
    logo.fill(ToQColor(back));
    QPainter p(&logo);
    p.drawImage(0, 0, picture);
    p.end();
    FBMPSiglaFirma->Image() = logo;
}
