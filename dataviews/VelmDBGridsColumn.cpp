/*
 * Lets each grid column carry its own caption, bold, tree icons, cell locking, sort direction and
 * fill-down command, and tell its collection or grid when they change. The setters made by the
 * macro ignore an equal value, store the new one and report it with Changed(false), while the tree
 * setters repaint the grid directly. Columns reach their grid through VelmGrid(), which may give
 * null, so the callers here test it. Assign copies one column into another through these setters
 * inside one collection update. SetSortedWay and AutoCompleteColls go further and work on the
 * dataset behind the grid.
 */
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBGridsTitle.h"
#include "core/VelmDBTools.h"
#include "core/VelmGlobals.h"
#include "forms/VelmMultiLangDlg.h"
#include "platform/db/DB.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"

#include <QImage>

#include <memory>

// ---- column ----------------------------------------------------------------------------------------

TVelmDBColumn::TVelmDBColumn(TCollection *ACollection) : TColumn(ACollection)
{
    // A negative height gives the size of the characters themselves, without the internal leading
    // of the line.
    Font()->SetHeight(-11);
    FTreeIconNode = std::make_unique<TBitmap>();
    FTreeIconLeaf = std::make_unique<TBitmap>();
    SetAlignment(taLeftJustify);
    FTranslateValue = DefaultTranslateValue();
    FHidden = DefaultHidden();
    FButtonStyle = DefaultButtonStyle();
    // The field was filled directly, not through SetButtonStyle, so the rule that TestareMode
    // allows no lookup edit has to be repeated here.
    if (TestareMode && FButtonStyle == cbsLookupEdit)
        FButtonStyle = cbsNone;
    CreateLookupLinks();
}

TVelmDBColumn::~TVelmDBColumn()
{
    // The grid keeps a plain pointer to its sorted column; it must be cleared here, or the grid
    // would go on using a destroyed column.
    FreeLookup();
    if (TVelmDBCustomGrid *g = VelmGrid(); g && g->FSortedColumn == this)
        g->FSortedColumn = nullptr;
}

// Null when the column has no grid or sits in a grid of another class.
TVelmDBCustomGrid *TVelmDBColumn::VelmGrid() const { return dynamic_cast<TVelmDBCustomGrid *>(Grid()); }

TColumnTitle *TVelmDBColumn::CreateTitle()
{
    FOddColor = -1;
    return new TVelmDBColumnTitle(this);
}

// Asks for a redraw only when the grid is loaded and visible, so property values arriving during
// loading cause no painting.
void TVelmDBColumn::RepaintGrid()
{
    TVelmDBCustomGrid *g = VelmGrid();
    if (g && !g->IsLoading() && g->Visible())
        g->Invalidate();
}

// An equal value returns early and so triggers no layout or repaint work. Changed(false) reports
// this one item, where true would report the whole collection.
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
    // FTitlu keeps the empty text, and only the caption falls back to FOldTitlu, so an empty value
    // still means "no title of its own".
    FTitlu = Value;
    Title()->SetCaption(FTitlu.isEmpty() ? FOldTitlu : FTitlu);
    Changed(false);
}

namespace {

// 0 takes bold off and 1 puts it on; with another number the font is left untouched, and its other
// styles survive in each case.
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
    // -1 asks for the remembered setting: with FOldColBold at 1, setting -1 stores 1 and makes the
    // font bold. If the remembered value is itself -1, ApplyBold leaves the font as it is.
    FColBold = Value == -1 ? FOldColBold : Value;
    ApplyBold(Font(), FColBold);
    Changed(false);
}

void TVelmDBColumn::SetTitluBold(int Value)
{
    if (Value == FTitluBold)
        return;
    // Works as in SetColBold, but on the title's font and with FOldTitluBold as the value to
    // return to.
    FTitluBold = Value == -1 ? FOldTitluBold : Value;
    ApplyBold(Title()->Font(), FTitluBold);
    Changed(false);
}

void TVelmDBColumn::SetButtonStyle(TVelmDBColumnButtonStyle Value)
{
    // Replaced before the comparison, so asking for a lookup edit in TestareMode on a column
    // already at cbsNone counts as no change.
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

// A grid handler, when set, overrides the stored flag for this call only; FHidden itself is not
// changed.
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

// Keeps a copy of the picture in a bitmap the column owns, so the caller keeps ownership of Value.
// Null empties the picture but not the pointer, and WasNull remembers that no icon was given. The
// transparent point goes back to (0, 0) with it, since it belonged to the removed picture.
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

// While the grid is being written to a stream, an icon that was never given is reported as null,
// so no empty bitmap is stored. At other times the caller gets the column's own bitmap, empty or
// not, and must not free it.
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
    // The column the grid is standing on cannot be made unselectable: the request is dropped and
    // FCanSelect stays as it was.
    TVelmDBCustomGrid *g = VelmGrid();
    if (!Value && g && g->SelectedIndex() == Index())
        return;
    FCanSelect = Value;
    Changed(false);
}

// The handler is asked only for a lockable column with FLockableCheck on. It then starts from
// true, so a handler that does nothing leaves the cell locked.
bool TVelmDBColumn::IsCellLocked(int ACol, int ARow)
{
    bool lock = FLockable;
    if (FLockable && FLockableCheck && LockCheck)
        LockCheck(this, ACol, ARow, lock);
    return lock;
}

// 1 sorts ascending and 2 descending; another value is only stored and leaves the dataset's order
// alone.
void TVelmDBColumn::SetSortedWay(uint8_t Value)
{
    if (Value == FSortedWay)
        return;
    TVelmDBCustomGrid *g = VelmGrid();
    // The search column is dropped before the order changes and set again at the end from the
    // grid's sorted column, if there is one.
    if (g)
        g->SetSearchColumn(-1);
    FSortedWay = Value;
    if ((Value != 1 && Value != 2) || !g)
        return;
    TDataSet *ds = g->DataSource() ? g->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->FindField(FieldName()))
        return;
    const bool descending = Value == 2;
    // The sort runs only if an index for the field and direction could be ensured; otherwise the
    // records keep their order, though FSortedWay already holds the new value.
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
    // Holds back the collection's notifications, so the many setters below lead to one update.
    // Each path out, the exception included, must call EndUpdate once or the collection would stay
    // locked.
    if (coll)
        coll->BeginUpdate();
    try {
        FSortable = s->FSortable;
        SetButtonStyle(s->FButtonStyle);
        SetTranslateValue(s->FTranslateValue);
        SetHidden(s->FHidden);
        SetDataType(s->FDataType);
        SetIsSelector(s->FIsSelector);
        // Written directly because SetCanSelect would refuse false while this column is the
        // selected one, and the copy would differ from its source.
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
        // The source's missing icon is passed on as null so that WasNull is copied too, not just
        // an empty picture.
        SetTreeIconNode(s->FWasNullNode ? nullptr : s->FTreeIconNode.get());
        SetTreeIconLeaf(s->FWasNullLeaf ? nullptr : s->FTreeIconLeaf.get());
        // Has to follow the icons: setting a null icon resets its transparent point, which would
        // wipe out a value copied earlier.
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

// Turns the column's title into one with a small button that starts the fill-down. The cast to
// TVelmDBColumnTitle relies on CreateTitle making titles of that class.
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

// Writes the current record's value of this column into other records, after asking the user. With
// no selection it goes through the whole dataset, otherwise through the selected records.
void TVelmDBColumn::AutoCompleteColls(TObject *)
{
    auto *g = dynamic_cast<TVelmDBGrid *>(Grid());
    TField *f = Field();
    if (!g || !f)
        return;
    // When the grid has a state dataset, filling is allowed only while that one is being edited or
    // inserted into; without one there is no such limit.
    TDataSet *state = g->StateDataSource() ? g->StateDataSource()->DataSet() : nullptr;
    if (state && state->State() != dsEdit && state->State() != dsInsert)
        return;
    bool can = true;
    if (g->CanStartAutocomplete)
        g->CanStartAutocomplete(this, can);
    if (!can)
        return;
    TDataSet *ds = f->DataSet();
    // A pending edit is posted first, so the value read next is the one that was stored.
    if (ds->State() == dsEdit || ds->State() == dsInsert)
        ds->Post();
    const QString value = f->AsString();
    // Only the text of the question is translated: a lookup column shows its lookup text and a
    // translated one its pick-list text, while the raw value is what gets written.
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
    // Handles the record the dataset stands on. The handler can skip single records, and each
    // changed record is posted before the dataset moves on.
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
                // Bof becomes true only when Prior finds nothing before the first record, so
                // testing it after the move still handles that record.
                process();
                ds->Prior();
                if (ds->Bof())
                    break;
            }
    } else {
        TField *key = ds->Fields()->Fields(g->MultiSelectField());
        // Selected keys whose record can no longer be located are passed over.
        for (int64_t k : *g->MultiSelectColl())
            if (ds->Locate(key->FieldName(), QVariant::fromValue<qint64>(k)))
                process();
    }
}
