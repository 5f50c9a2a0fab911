/*
 * Shows a dataset's records in a grid and edits the current one. The grid has rows only for the
 * records in the link's buffer, so a row number is a buffer index plus the title row. Keys, mouse
 * and scroll bar move the dataset; its events return through TGridDataLink and make TCustomDBGrid
 * lay out, move its row or repaint. Columns are made from the visible fields until the collection
 * holds one of its own. Typed text waits in FEditText, with the link marked modified, until
 * UpdateData writes it to the field, which has to happen before the column or record changes.
 */
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/WinApi.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"

#include <QAbstractSlider>
#include <QFontMetrics>
#include <QScrollBar>

// ---- column title ----------------------------------------------------------------------------------

TColumnTitle::TColumnTitle(TColumn *Column) : FColumn(Column), FFont(std::make_unique<TFont>())
{
    // A change a caller makes through Font() turns the font into the title's own. FSyncingFont
    // marks the copy taken from the grid, which must not count as such a change.
    FFont->OnChange = [this](TObject *) {
        if (FSyncingFont)
            return;
        FFontAssigned = true;
        Changed();
    };
}

TColumnTitle::~TColumnTitle() = default;

void TColumnTitle::Changed()
{
    // The column passes this to its collection, whose Update repaints the column or lays the grid
    // out.
    if (FColumn)
        FColumn->Changed();
}

QString TColumnTitle::Caption() const
{
    // The flag decides and not the text, so a caption set to an empty string stays empty. Without
    // one, a field CITY labelled Town gives Town, and a column whose field is not found gives its
    // field name.
    if (FCaptionAssigned)
        return FCaption;
    if (TField *f = FColumn ? FColumn->Field() : nullptr)
        return f->DisplayLabel();
    return FColumn ? FColumn->FieldName() : QString();
}

void TColumnTitle::SetCaption(const QString &Value)
{
    // A value equal to the inherited one is still stored the first time, and from then on a new
    // field label no longer shows.
    if (FCaptionAssigned && Value == FCaption)
        return;
    FCaption = Value;
    FCaptionAssigned = true;
    Changed();
}

TColor TColumnTitle::Color() const
{
    if (FColorAssigned)
        return FColor;
    TCustomDBGrid *g = FColumn ? FColumn->Grid() : nullptr;
    return g ? g->FixedColor() : clBtnFace;
}

void TColumnTitle::SetColor(TColor Value)
{
    if (FColorAssigned && Value == FColor)
        return;
    FColor = Value;
    FColorAssigned = true;
    Changed();
}

TFont *TColumnTitle::Font() const
{
    // The grid's font is copied at each call while the title has none of its own, so a change of
    // TitleFont shows at the next read. The same TFont object is returned each time, and setting
    // something on it makes it the title's own.
    if (!FFontAssigned) {
        TCustomDBGrid *g = FColumn ? FColumn->Grid() : nullptr;
        auto *self = const_cast<TColumnTitle *>(this);
        // a column outside a grid (a view definition's) keeps the font it has
        self->FSyncingFont = true;
        if (g)
            self->FFont->Assign(g->TitleFont());
        self->FSyncingFont = false;
    }
    return FFont.get();
}

void TColumnTitle::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    Changed();
}

void TColumnTitle::RestoreDefaults()
{
    // Dropping the flags is enough: the getters then take the grid's and the field's values again,
    // and FFont is refilled at the next Font().
    FCaptionAssigned = FColorAssigned = FFontAssigned = false;
    FAlignment = taLeftJustify;
    Changed();
}

void TColumnTitle::Assign(TPersistent *Source)
{
    auto *src = dynamic_cast<TColumnTitle *>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Only what the source has as its own is copied. What it merely inherits is passed over, so
    // this title goes on following its own grid, and a value already set here is not taken back.
    if (src->FCaptionAssigned)
        SetCaption(src->FCaption);
    if (src->FColorAssigned)
        SetColor(src->FColor);
    if (src->FFontAssigned)
        SetFont(src->Font());
    SetAlignment(src->FAlignment);
}

// ---- column ----------------------------------------------------------------------------------------

TColumn::TColumn(TCollection *ACollection)
    : TCollectionItem(ACollection), FFont(std::make_unique<TFont>()), FPickList(std::make_unique<TStringList>())
{
    FFont->OnChange = [this](TObject *) {
        if (FSyncingFont)
            return;
        FFontAssigned = true;
        Changed();
    };
}

TColumn::~TColumn() = default;

TCustomDBGrid *TColumn::Grid() const
{
    // Null for a column without a collection or in a collection of another kind; the callers then
    // fall back to fixed defaults.
    auto *cols = dynamic_cast<TDBGridColumns *>(Collection());
    return cols ? cols->Grid() : nullptr;
}

TField *TColumn::Field() const
{
    TCustomDBGrid *g = Grid();
    // The search runs only while FField is null and is repeated until the field is found.
    // InternalLayout clears the pointer, so that a layout after the fields were made anew does not
    // use an old one.
    if (!FField && g && !FFieldName.isEmpty()) {
        TGridDataLink *link = g->DataLink();
        if (link->Active() && link->DataSet())
            FField = link->DataSet()->FindField(FFieldName);
    }
    return FField;
}

void TColumn::SetField(TField *Value)
{
    if (FField == Value)
        return;
    FField = Value;
    // Null clears the pointer but keeps the name, so Field() can find the field again by it.
    if (Value)
        FFieldName = Value->FieldName();
    Changed();
}

void TColumn::SetFieldName(const QString &Value)
{
    // The same name is accepted again while no field has been found for it, which starts a new
    // layout and a new search.
    if (Value == FFieldName && (FField || Value.isEmpty()))
        return;
    FFieldName = Value;
    FField = nullptr;
    // True reports a change to the whole collection, which leads to a full layout; a plain
    // Changed() reports this column alone.
    Changed(true);
}

TColumnTitle *TColumn::Title() const
{
    if (!FTitle)
        FTitle.reset(const_cast<TColumn *>(this)->CreateTitle());
    return FTitle.get();
}

TColumnTitle *TColumn::CreateTitle() { return new TColumnTitle(this); }

int TColumn::DefaultWidth() const
{
    TCustomDBGrid *g = Grid();
    TField *f = Field();
    // A column without a field takes the grid's default width, and one outside a grid takes 64.
    if (!g || !f)
        return g ? g->DefaultColWidth() : 64;
    const QFontMetrics fm(ToQFont(*Font()));
    const QFontMetrics tm(ToQFont(*Title()->Font()));
    // With a display width of 10 and a zero 7 pixels wide this gives 10 * 7 + 4 = 74; a title 90
    // pixels wide raises it to 94. The product is made in 64 bits, so a huge display width is cut
    // to MaxControlExtent instead of overflowing.
    const qint64 w = qint64(f->DisplayWidth()) * fm.horizontalAdvance(QLatin1Char('0')) + 4;
    return int(std::min<qint64>(std::max<qint64>(w, tm.horizontalAdvance(Title()->Caption()) + 4), MaxControlExtent));
}

int TColumn::Width() const
{
    // The grid takes a width of 0 or less as hidden: MoveCol and the Tab key step over such
    // columns.
    if (!Showing())
        return -1;
    return FWidthAssigned ? FWidth : DefaultWidth();
}

void TColumn::SetWidth(int Value)
{
    Value = std::min(Value, MaxControlExtent);   // as the grid takes it
    if (FWidthAssigned && Value == FWidth)
        return;
    FWidth = Value;
    FWidthAssigned = true;
    Changed();
}

void TColumn::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    Changed(true);
}

TColor TColumn::Color() const
{
    if (FColorAssigned)
        return FColor;
    TCustomDBGrid *g = Grid();
    return g ? g->Color() : clWindow;
}

void TColumn::SetColor(TColor Value)
{
    if (FColorAssigned && Value == FColor)
        return;
    FColor = Value;
    FColorAssigned = true;
    Changed();
}

TFont *TColumn::Font() const
{
    if (!FFontAssigned) {
        TCustomDBGrid *g = Grid();
        auto *self = const_cast<TColumn *>(this);
        self->FSyncingFont = true;
        if (g)
            self->FFont->Assign(g->Font());
        self->FSyncingFont = false;
    }
    return FFont.get();
}

TAlignment TColumn::Alignment() const
{
    if (FAlignmentAssigned)
        return FAlignment;
    TField *f = Field();
    return f ? f->Alignment : taLeftJustify;
}

void TColumn::SetAlignment(TAlignment Value)
{
    if (FAlignmentAssigned && Value == FAlignment)
        return;
    FAlignment = Value;
    FAlignmentAssigned = true;
    Changed();
}

bool TColumn::ReadOnly() const
{
    // Either flag is enough, so a column set to ReadOnly false still cannot open a field that is
    // read-only itself.
    if (FReadOnly)
        return true;
    TField *f = Field();
    return f && f->ReadOnly;
}

void TColumn::SetReadOnly(bool Value)
{
    if (Value == FReadOnly)
        return;
    FReadOnly = Value;
    Changed();
}

TStrings *TColumn::PickList() const { return FPickList.get(); }
void TColumn::SetPickList(TStrings *Value)
{
    if (Value)
        FPickList->Assign(*Value);
    else
        FPickList->Clear();
}
QStringList TColumn::PickListLines() const { return LinesOf(*FPickList); }
void TColumn::SetPickListLines(const QStringList &Value) { SetLinesOf(*FPickList, Value); }

void TColumn::SetExpanded(bool Value)
{
    if (Value == FExpanded)
        return;
    FExpanded = Value;
    Changed(true);
}

void TColumn::RestoreDefaults()
{
    // The field name, the visibility and the place of the column stay; only its looks, its pick
    // list and its read-only flag go back.
    FWidthAssigned = FColorAssigned = FFontAssigned = FAlignmentAssigned = false;
    FReadOnly = false;
    FPickList->Clear();
    Title()->RestoreDefaults();
    Changed();
}

void TColumn::Assign(TPersistent *Source)
{
    auto *src = dynamic_cast<TColumn *>(Source);
    if (!src) {
        TCollectionItem::Assign(Source);
        return;
    }
    auto *coll = Collection();
    // The bracket joins the setters' reports into one, and EndUpdate also covers the members
    // written directly below, which report nothing themselves.
    if (coll)
        coll->BeginUpdate();
    FFieldName = src->FFieldName;
    // The source's field may belong to another grid's dataset, so this column looks up its own by
    // the name.
    FField = nullptr;
    FVisible = src->FVisible;
    if (src->FWidthAssigned)
        SetWidth(src->FWidth);
    if (src->FColorAssigned)
        SetColor(src->FColor);
    if (src->FFontAssigned)
        SetFont(src->Font());
    if (src->FAlignmentAssigned)
        SetAlignment(src->FAlignment);
    FReadOnly = src->FReadOnly;
    FPickList->Assign(*src->FPickList);
    FDropDownRows = src->FDropDownRows;
    FExpanded = src->FExpanded;
    Title()->Assign(src->Title());
    if (coll)
        coll->EndUpdate();
}

// ---- columns ---------------------------------------------------------------------------------------

TDBGridColumns::TDBGridColumns(TCustomDBGrid *AGrid, TItemFactory ItemFactory)
    : TCollection(std::move(ItemFactory), AGrid), FGrid(AGrid)
{
}

TColumn *TDBGridColumns::Add()
{
    if (!FAddingDefault && State() == csDefault && Count() > 0) {
        // the first own column replaces the ones made for the fields, in one change: a layout between
        // the two would make the field columns again
        BeginUpdate();
        Clear();
        auto *c = static_cast<TColumn *>(TCollection::Add());
        // Must be set before EndUpdate: the layout it starts would otherwise find only default
        // columns and rebuild them from the fields.
        c->FDefault = false;
        EndUpdate();
        return c;
    }
    auto *c = static_cast<TColumn *>(TCollection::Add());
    c->FDefault = FAddingDefault;
    return c;
}

TDBGridColumnsState TDBGridColumns::State() const
{
    // One own column is enough for csCustomized. An empty collection counts as csDefault, so
    // clearing it brings the field columns back at the next layout.
    for (int i = 0; i < Count(); ++i)
        if (!Items(i)->FDefault)
            return csCustomized;
    return csDefault;
}

void TDBGridColumns::SetState(TDBGridColumnsState Value)
{
    if (Value == State())
        return;
    if (Value == csDefault) {
        // Clearing is enough here: the layout that follows EndUpdate finds csDefault and has
        // RebuildColumns make the field columns.
        BeginUpdate();
        Clear();
        EndUpdate();
    } else {
        // The columns stay with their widths and order; they are only marked as own, so that a
        // layout no longer rebuilds them.
        for (int i = 0; i < Count(); ++i)
            Items(i)->FDefault = false;
    }
}

void TDBGridColumns::RestoreDefaults()
{
    BeginUpdate();
    for (int i = 0; i < Count(); ++i)
        Items(i)->RestoreDefaults();
    EndUpdate();
}

void TDBGridColumns::RebuildColumns()
{
    // The columns made for fields that are still shown stay as they are (with the width or colour set on
    // them), in the fields' order; only the others go. A change to one column lays the grid out again, and
    // a caller walking the columns must not find them freed under it.
    TDataSet *ds = FGrid ? FGrid->DataLink()->DataSet() : nullptr;
    QList<TField *> shown;
    // With a closed dataset the list stays empty, and the loop below then removes all the default
    // columns.
    if (ds && ds->Active())
        for (int i = 0; i < ds->FieldCount(); ++i)
            if (ds->Fields()->Fields(i)->Visible)
                shown << ds->Fields()->Fields(i);
    auto madeFor = [&](const TColumn *c) -> TField * {
        // Compared by name, since a column's field pointer may be from before the fields were made
        // anew.
        for (TField *f : shown)
            if (f->FieldName().compare(c->FFieldName, Qt::CaseInsensitive) == 0)
                return f;
        return nullptr;
    };
    BeginUpdate();
    // Runs backwards because deleting an item takes it out of the collection and moves the later
    // ones down.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->FDefault && !madeFor(Items(i)))
            delete Items(i);
    // Tells Add that the new column is made for a field, so that it neither replaces the others
    // nor counts as an own column.
    FAddingDefault = true;
    for (int place = 0; place < shown.size(); ++place) {
        TField *f = shown[place];
        TColumn *c = nullptr;
        for (int i = 0; i < Count() && !c; ++i)
            if (Items(i)->FDefault && madeFor(Items(i)) == f)
                c = Items(i);
        if (!c) {
            c = Add();
            c->FFieldName = f->FieldName();
        }
        c->FField = f;
        // With fields A, B, C and columns A, C: A stays at 0, B is added at the end as 2 and moved
        // to 1, and that leaves C at 2, where it belongs.
        if (c->Index() != place)
            c->SetIndex(place);
    }
    FAddingDefault = false;
    EndUpdate();
}

void TDBGridColumns::Update(TCollectionItem *Item)
{
    // While loading, changes are passed over because Loaded lays the grid out once at the end;
    // while destroying, there is nothing left to lay out.
    if (!FGrid || FGrid->HasState(csLoading) || FGrid->HasState(csDestroying))
        return;
    if (Item)
        FGrid->InvalidateColumn(static_cast<TColumn *>(Item));
    else
        FGrid->LayoutChanged();
}

// ---- data link -------------------------------------------------------------------------------------

void TGridDataLink::ActiveChanged()
{
    FGrid->LinkActive(Active());
    // Text typed before the link opened or closed belongs to no record now, so it no longer counts
    // as a change.
    FModified = false;
}

void TGridDataLink::DataSetChanged()
{
    FGrid->DataChanged();
    FModified = false;
}

void TGridDataLink::DataSetScrolled(int Distance) { FGrid->Scroll(Distance); }
void TGridDataLink::EditingChanged() { FGrid->EditingChanged(); }

void TGridDataLink::FocusControl(TField *Field)
{
    if (!Field || !FGrid->CanFocus())
        return;
    TDBGridColumns *cols = FGrid->Columns();
    for (int i = 0; i < cols->Count(); ++i)
        if (cols->Items(i)->Field() == Field && cols->Items(i)->Showing()) {
            // The column is chosen before the focus arrives, so the grid is entered on the field
            // asked for.
            FGrid->SetSelectedIndex(i);
            FGrid->SetFocus();
            return;
        }
}

void TGridDataLink::LayoutChanged()
{
    FGrid->LayoutChanged();
    TDataLink::LayoutChanged();
}

void TGridDataLink::RecordChanged(TField *Field)
{
    FGrid->RecordChanged(Field);
    FModified = false;
}

void TGridDataLink::UpdateData()
{
    FInUpdateData = true;
    try {
        // FModified falls only after the grid's write succeeds. If the field refuses the text, the
        // flag stays up and the text can be corrected and written again.
        if (FModified)
            FGrid->UpdateData();
        FModified = false;
    } catch (...) {
        FInUpdateData = false;
        throw;
    }
    FInUpdateData = false;
}

void TGridDataLink::Reset()
{
    // Works in two steps: the first call drops only the text typed into the cell, as RecordChanged
    // makes the editor read the field again; a call with nothing typed cancels the edit of the
    // whole record.
    if (FModified)
        RecordChanged(nullptr);
    else if (DataSet())
        DataSet()->Cancel();
}

bool TGridDataLink::Eof() const
{
    TDataSet *ds = DataSet();
    return ds && ds->Active() && ds->Eof();
}

bool TBookmarkList::CurrentRowSelected() const
{
    TDataSet *ds = FGrid->DataLink()->DataSet();
    return ds && ds->Active() && FList.contains(ds->GetBookmark());
}

void TBookmarkList::SetCurrentRowSelected(bool Value)
{
    TDataSet *ds = FGrid->DataLink()->DataSet();
    if (!ds || !ds->Active())
        return;
    const TBookmark b = ds->GetBookmark();
    // The test keeps each record in the list once, so selecting a row twice needs only one
    // deselection.
    if (Value && !FList.contains(b))
        FList.append(b);
    else if (!Value)
        FList.removeAll(b);
    FGrid->InvalidateRow(FGrid->Row());
}

// ---- the grid --------------------------------------------------------------------------------------

TCustomDBGrid::TCustomDBGrid(TComponent *AOwner)
    : TCustomGrid(AOwner), FTitleFont(std::make_unique<TFont>()), FBookmarks(std::make_unique<TBookmarkList>(this))
{
    // Copied before OnChange is set, so this first assignment does not yet call UpdateTitleHeight
    // on a half-built grid.
    FTitleFont->Assign(Font());
    FTitleFont->OnChange = [this](TObject *) {
        UpdateTitleHeight();
        Invalidate();
    };
    FAlwaysShowVertBar = true;   // it shows the dataset's position, not the grid's rows
    FOptions = TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goColMoving,
                            goTabs, goEditing};
    // The smallest layout, as InternalLayout also gives for no columns and no records: indicator
    // and title plus one data column and one data row, with the current cell at 1, 1.
    FColCount = 2;
    FRowCount = 2;
    FFixedCols = 1;
    FFixedRows = 1;
    FCol = FLeftCol = 1;
    FRow = FTopRow = 1;
    SetColWidths(0, 11);
    UpdateDefaultRowHeight();
    SetBounds(0, 0, 320, 120);
}

TCustomDBGrid::~TCustomDBGrid()
{
    // Sets csDestroying first, so that the events caused by letting the source go find
    // InternalLayout and the columns' Update turned off.
    Destroying();
    if (FDataLink)
        FDataLink->SetDataSource(nullptr);
    // The columns go while the link still exists. Calling DataLink() after its reset would make a
    // new one, as calling Columns() would make new columns.
    FColumns.reset();
    FDataLink.reset();
}

TDBGridColumns *TCustomDBGrid::CreateColumns()
{
    return new TDBGridColumns(this, [](TCollection *c) { return new TColumn(c); });
}

TGridDataLink *TCustomDBGrid::CreateDataLink() { return new TGridDataLink(this); }

TDBGridColumns *TCustomDBGrid::Columns() const
{
    if (!FColumns)
        FColumns.reset(const_cast<TCustomDBGrid *>(this)->CreateColumns());
    return FColumns.get();
}

void TCustomDBGrid::SetColumns(TDBGridColumns *Value)
{
    TDBGridColumns *cols = Columns();
    cols->BeginUpdate();
    // After Clear each Add makes an own column, so the grid becomes csCustomized even if Value
    // held columns made for fields. A null or empty Value leaves the collection csDefault, and the
    // layout makes the field columns again.
    cols->Clear();
    if (Value)
        for (int i = 0; i < Value->Count(); ++i)
            cols->Add()->Assign(Value->Items(i));
    cols->EndUpdate();
}

TGridDataLink *TCustomDBGrid::DataLink() const
{
    if (!FDataLink)
        FDataLink.reset(const_cast<TCustomDBGrid *>(this)->CreateDataLink());
    return FDataLink.get();
}

TInplaceEdit *TCustomDBGrid::CreateEditor() { return new TInplaceEditList(this); }

TDataSource *TCustomDBGrid::DataSource() const { return DataLink()->DataSource(); }

void TCustomDBGrid::SetDataSource(TDataSource *Value)
{
    if (Value == DataSource())
        return;
    if (DataSource())
        DataSource()->RemoveFreeNotification(this);
    // The bookmarks mark records of the old dataset and mean nothing in the new one.
    FBookmarks->Clear();
    DataLink()->SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
    // Called directly, so that the grid is laid out for the new source even if the link reports no
    // change of its active state.
    LinkActive(DataLink()->Active());
}

void TCustomDBGrid::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomGrid::Notification(AComponent, Operation);
    // Tests the member and not DataLink(), which would make a link just to answer this.
    if (Operation == TOperation::opRemove && FDataLink && AComponent == FDataLink->DataSource())
        SetDataSource(nullptr);
}

void TCustomDBGrid::Loaded()
{
    TCustomGrid::Loaded();
    // Layouts asked for while loading returned at once, so this is the first one with all the
    // columns read.
    LayoutChanged();
}

void TCustomDBGrid::SetDBOptions(TDBGridOptions Value)
{
    // Selecting whole rows rules out cell editing, so both editor options are dropped whatever the
    // caller passed.
    if (Value.Contains(dgRowSelect)) {
        Value.Exclude(dgAlwaysShowEditor);
        Value.Exclude(dgEditing);
    }
    // These two options change the number of columns and rows. They must be compared before
    // FDBOptions is overwritten.
    const bool layout = Value.Contains(dgIndicator) != FDBOptions.Contains(dgIndicator) ||
                        Value.Contains(dgTitles) != FDBOptions.Contains(dgTitles);
    FDBOptions = Value;
    TGridOptions o{goFixedVertLine, goFixedHorzLine};
    if (Value.Contains(dgColLines))
        o.Include(goVertLine);
    if (Value.Contains(dgRowLines))
        o.Include(goHorzLine);
    // One option of this grid turns on two of the base grid's: sizing the columns and moving them.
    if (Value.Contains(dgColumnResize)) {
        o.Include(goColSizing);
        o.Include(goColMoving);
    }
    if (Value.Contains(dgTabs))
        o.Include(goTabs);
    if (Value.Contains(dgRowSelect))
        o.Include(goRowSelect);
    if (Value.Contains(dgEditing))
        o.Include(goEditing);
    if (Value.Contains(dgAlwaysShowEditor))
        o.Include(goAlwaysShowEditor);
    TCustomGrid::SetOptions(o);
    if (layout)
        LayoutChanged();
    Invalidate();
}

void TCustomDBGrid::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    if (Value)
        HideEditor();
}

// Value counts the data columns and the raw number also counts the indicator, so index 0 is raw
// column 1 while the indicator shows. Direction 0 takes the column as given, without looking for a
// visible one.
void TCustomDBGrid::SetSelectedIndex(int Value) { MoveCol(DataToRawColumn(Value), 0); }

TField *TCustomDBGrid::SelectedField() const
{
    const int i = SelectedIndex();
    TDBGridColumns *cols = Columns();
    return i >= 0 && i < cols->Count() ? cols->Items(i)->Field() : nullptr;
}

int TCustomDBGrid::FieldCount() const { return Columns()->Count(); }

TField *TCustomDBGrid::Fields(int Index) const
{
    TDBGridColumns *cols = Columns();
    return Index >= 0 && Index < cols->Count() ? cols->Items(Index)->Field() : nullptr;
}

void TCustomDBGrid::EndUpdate()
{
    // Only counts down: a LayoutChanged refused while the lock was held is not made up for here,
    // so a caller that needs a repaint asks for it, as MouseDown does.
    if (FUpdateLock > 0)
        --FUpdateLock;
}

void TCustomDBGrid::InvalidateColumn(TColumn *Column)
{
    if (!Column)
        return;
    const int raw = DataToRawColumn(Column->Index());
    if (raw >= 0 && raw < FColCount) {
        // Another width shifts the columns after it, so a full layout is needed; otherwise
        // repainting this column is enough.
        if (ColWidths(raw) != Column->Width()) {
            LayoutChanged();
            return;
        }
        InvalidateCol(raw);
    }
}

void TCustomDBGrid::InvalidateTitles()
{
    // Without titles row 0 is a record and needs no repaint here.
    if (FTitleOffset > 0)
        InvalidateRow(0);
}

// ---- layout ----------------------------------------------------------------------------------------

bool TCustomDBGrid::AcquireLayoutLock()
{
    // A refusal stops the circle in which a layout changes columns, the columns report it through
    // Update, and that asks for a layout again.
    const bool result = FUpdateLock == 0 && FLayoutLock == 0;
    if (result)
        BeginLayout();
    return result;
}

void TCustomDBGrid::BeginLayout()
{
    BeginUpdate();
    // Only the outermost call locks the collection, matching the single Columns()->EndUpdate() in
    // EndLayout.
    if (FLayoutLock == 0)
        Columns()->BeginUpdate();
    ++FLayoutLock;
}

void TCustomDBGrid::EndLayout()
{
    if (FLayoutLock == 0)
        return;
    try {
        // The layout runs once, at the outermost level, while FLayoutLock is still 1, so calls of
        // LayoutChanged from inside it are refused.
        if (FLayoutLock == 1)
            InternalLayout();
    } catch (...) {
        if (FLayoutLock == 1)
            Columns()->EndUpdate();
        --FLayoutLock;
        EndUpdate();
        throw;
    }
    // The collection is released before the locks are: its EndUpdate reports a change that leads
    // back to LayoutChanged, which must still be refused or the layout would start over.
    if (FLayoutLock == 1)
        Columns()->EndUpdate();
    --FLayoutLock;
    EndUpdate();
}

void TCustomDBGrid::LayoutChanged()
{
    if (AcquireLayoutLock())
        EndLayout();
}

void TCustomDBGrid::InternalLayout()
{
    if (HasState(csLoading) || HasState(csDestroying))
        return;
    TDBGridColumns *cols = Columns();
    // Own columns are left as they are; only columns made for fields follow the dataset.
    if (cols->State() == csDefault)
        cols->RebuildColumns();
    for (int i = 0; i < cols->Count(); ++i)
        cols->Items(i)->FField = nullptr;   // found again by name
    FIndicatorOffset = FDBOptions.Contains(dgIndicator) ? 1 : 0;
    FTitleOffset = FDBOptions.Contains(dgTitles) ? 1 : 0;
    // Keeps at least one data column even when there is none to show: no columns with an indicator
    // give 2, three columns give 4.
    const int colCount = std::max(cols->Count() + FIndicatorOffset, FIndicatorOffset + 1);
    // Columns fixed beside the indicator stay fixed while one scrolling column remains. With an
    // indicator and three columns, FFixedCols 2 is kept; with one column the count is 2, so 2 > 1
    // and it falls back to 1.
    if (FFixedCols > colCount - 1)
        FFixedCols = FIndicatorOffset;
    FColCount = colCount;
    FFixedCols = std::min(std::max(FFixedCols, FIndicatorOffset), FColCount - 1);
    if (FFixedCols != FIndicatorOffset && cols->Count() == 0)
        FFixedCols = FIndicatorOffset;
    // The order matters: the title height goes into RowsThatFit, which UpdateRowCount uses, and
    // UpdateActive accepts a row only within the new row count.
    SetColumnAttributes();
    UpdateTitleHeight();
    UpdateRowCount();
    ClampPositions();
    UpdateActive();
    InvalidateEditor();
    Invalidate();
}

void TCustomDBGrid::SetColumnAttributes()
{
    TDBGridColumns *cols = Columns();
    TGridDataLink *link = DataLink();
    for (int i = 0; i < cols->Count(); ++i) {
        TColumn *c = cols->Items(i);
        TField *f = c->Field();
        // Tab stops only where the user could enter something: the column is shown and writable,
        // and its field exists and is not calculated.
        SetTabStops(i + FIndicatorOffset,
                    c->Showing() && !c->ReadOnly() && link->Active() && f && !f->Calculated());
        SetColWidths(i + FIndicatorOffset, c->Width());
    }
    if (FDBOptions.Contains(dgIndicator))
        SetColWidths(0, 11);
}

void TCustomDBGrid::UpdateDefaultRowHeight()
{
    const QFontMetrics fm(ToQFont(*Font()));
    // A font 16 pixels high gives rows of 19 with row lines and 18 without.
    SetDefaultRowHeight(fm.height() + (FDBOptions.Contains(dgRowLines) ? 3 : 2));
    UpdateTitleHeight();
}

void TCustomDBGrid::UpdateTitleHeight()
{
    if (!FDBOptions.Contains(dgTitles) || FRowCount < 1)
        return;
    const QFontMetrics fm(ToQFont(*FTitleFont));
    int h = fm.height() + 4;
    // The tallest title font sets the height. FColumns is tested directly because the constructor
    // comes here too, and Columns() would make the collection.
    for (int i = 0; FColumns && i < FColumns->Count(); ++i)
        h = std::max(h, QFontMetrics(ToQFont(*FColumns->Items(i)->Title()->Font())).height() + 4);
    if (RowHeights(0) != h)
        SetRowHeights(0, h);
}

int TCustomDBGrid::RowsThatFit() const
{
    const int height = ClientRect().height();
    int y = 0;
    for (int r = 0; r < FTitleOffset; ++r)
        y += RowHeights(r) + FGridLineWidth;
    int n = 0;
    for (int r = FTitleOffset;; ++r) {
        const int h = RowHeights(r) + FGridLineWidth;
        // Only rows that fit whole count, and the line under the last one may be cut off. With a
        // height of 120, a title of 20, rows of 19 and lines of 1, records start at 21, 41, 61, 81
        // and 101, the last ending at 120, so 5 fit. A row height of 0 or less ends the loop,
        // which would otherwise run on.
        if (y + RowHeights(r) > height || h <= 0)
            break;
        y += h;
        ++n;
        if (n > 100000)
            break;
    }
    // At least one, so that the link has a buffer for the current record even in a tiny grid.
    return std::max(n, 1);
}

void TCustomDBGrid::UpdateRowCount()
{
    TGridDataLink *link = DataLink();
    int rows = 1 + FTitleOffset;
    if (link->Active() && link->RecordCount() > 0) {
        // The buffer is sized first because RecordCount is read again below and may change with
        // it. Three records where five fit give 3 rows plus the title.
        link->SetBufferCount(RowsThatFit());
        rows = std::max(link->RecordCount(), 1) + FTitleOffset;
    } else if (link->Active()) {
        link->SetBufferCount(RowsThatFit());
    }
    if (rows != FRowCount) {
        const int old = FRowCount;
        FRowCount = rows;
        FFixedRows = FTitleOffset;
        // The rows themselves do not scroll: the link's buffer moves over the dataset instead, so
        // the top row stays the first one under the title.
        FTopRow = FFixedRows;
        // The range is valid because the count is at least the title offset plus one. FRow is
        // brought into it before SizeChanged sees the new size.
        FRow = std::clamp(FRow, FFixedRows, FRowCount - 1);
        SizeChanged(FColCount, old);
    }
    FFixedRows = FTitleOffset;
    FTopRow = FFixedRows;
}

void TCustomDBGrid::UpdateActive()
{
    TGridDataLink *link = DataLink();
    if (!link->Active() || HasState(csLoading))
        return;
    // Buffer index 2 is grid row 3 when the titles show.
    const int newRow = link->ActiveRecord() + FTitleOffset;
    if (newRow != FRow && newRow >= FFixedRows && newRow < FRowCount) {
        if (!FDBOptions.Contains(dgAlwaysShowEditor))
            HideEditor();
        FocusCell(FCol, newRow, false);
        InvalidateEditor();
    }
    FSelRow = FRow;
    TField *f = SelectedField();
    // The editor is refreshed when the field got another value, but not while typed text is
    // waiting, which the refresh would throw away.
    if (f && FInplaceEdit && FInplaceEdit->Visible() && !link->IsModified() && f->Text() != FEditText)
        InvalidateEditor();
}

void TCustomDBGrid::BoundsChanged()
{
    TCustomGrid::BoundsChanged();
    // During a layout this is left out, since InternalLayout counts the rows itself.
    if (FLayoutLock == 0 && !HasState(csLoading))
        UpdateRowCount();
}

void TCustomDBGrid::CMFontChanged(TMessage &Message)
{
    TCustomGrid::CMFontChanged(Message);
    // The row height must be right before the layout, which works out from it how many records
    // fit.
    UpdateDefaultRowHeight();
    LayoutChanged();
}

// ---- what the data link tells ----------------------------------------------------------------------

void TCustomDBGrid::LinkActive(bool Value)
{
    if (!Value)
        HideEditor();
    // Bookmarks do not outlive the opening or closing of the dataset, so the selection starts
    // empty.
    FBookmarks->Clear();
    LayoutChanged();
    UpdateScrollBars();
    if (Value && FDBOptions.Contains(dgAlwaysShowEditor))
        ShowEditor();
}

void TCustomDBGrid::DataChanged()
{
    // The count comes before UpdateActive, which ignores an active record beyond the last row.
    UpdateRowCount();
    UpdateScrollBars();
    UpdateActive();
    InvalidateEditor();
    Invalidate();
}

void TCustomDBGrid::EditingChanged()
{
    if (FDBOptions.Contains(dgIndicator))
        InvalidateCell(0, FSelRow);
    // When editing ends, by a post or a cancel, the editor has to read the field again.
    if (!DataLink()->Editing())
        InvalidateEditor();
}

void TCustomDBGrid::RecordChanged(TField *Field)
{
    if (!Field) {
        Invalidate();
    } else {
        TDBGridColumns *cols = Columns();
        for (int i = 0; i < cols->Count(); ++i)
            if (cols->Items(i)->Field() == Field)
                InvalidateCol(DataToRawColumn(i));
    }
    TField *selected = SelectedField();
    // If the field's text equals FEditText, the change came from the editor itself or changes
    // nothing in it, so the editor is left alone.
    if ((!Field || selected == Field) && selected && selected->Text() != FEditText)
        InvalidateEditor();
}

void TCustomDBGrid::Scroll(int Distance)
{
    TGridDataLink *link = DataLink();
    // With 4 rows including the title there are 3 for records; an active record of 3 means the
    // buffer has grown, and the rows must be counted before UpdateActive goes there.
    if (link->ActiveRecord() >= FRowCount - FTitleOffset)
        UpdateRowCount();
    UpdateScrollBars();
    UpdateActive();
    if (Distance != 0 && !FDBOptions.Contains(dgAlwaysShowEditor))
        HideEditor();
    InvalidateEditor();
    Invalidate();
}

void TCustomDBGrid::UpdateData()
{
    if (TField *f = SelectedField())
        f->SetText(FEditText);
}

// ---- scroll bars and wheel -------------------------------------------------------------------------

void TCustomDBGrid::UpdateScrollBars()
{
    // The base class sets the bars for the grid's own rows; the vertical one is then set over to
    // the dataset's position.
    TCustomGrid::UpdateScrollBars();
    QScrollBar *v = VertBar();
    if (!v || !FDataLink)
        return;
    TDataSet *ds = FDataLink->DataSet();
    const bool active = FDataLink->Active() && ds && ds->Active();
    // Without this, setting the value would signal a scroll and move the dataset that is only
    // being shown.
    const QSignalBlocker block(v);
    const int count = active ? ds->ShownCount() : 0;
    // Positions count from 0: 50 records give 0 to 49, and the tenth record stands at 9.
    // SliderMove in VerticalScroll adds the 1 back for SetRecNo.
    v->setRange(0, std::max(count - 1, 0));
    v->setPageStep(std::max(FDataLink->BufferCount(), 1));
    v->setValue(active ? std::max(ds->ShownPos(), 0) : 0);
    v->setEnabled(active && count > 1);
}

void TCustomDBGrid::VerticalScroll(int Action, int Position)
{
    TDataSet *ds = DataLink()->Active() ? DataLink()->DataSet() : nullptr;
    if (!ds)
        return;
    // The typed text goes into its own record before the move; if the field refuses it, the
    // exception stops the move.
    DataLink()->UpdateDataNow();
    switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd: ds->MoveBy(1); break;
    case QAbstractSlider::SliderSingleStepSub: ds->MoveBy(-1); break;
    case QAbstractSlider::SliderPageStepAdd: ds->MoveBy(std::max(VisibleRowCount(), 1)); break;
    case QAbstractSlider::SliderPageStepSub: ds->MoveBy(-std::max(VisibleRowCount(), 1)); break;
    case QAbstractSlider::SliderToMinimum: ds->First(); break;
    case QAbstractSlider::SliderToMaximum: ds->Last(); break;
    case QAbstractSlider::SliderMove: ds->SetRecNo(Position + 1); break;
    default: break;
    }
}

bool TCustomDBGrid::DoMouseWheelDown(TShiftState, const QPoint &)
{
    if (DataLink()->Active() && DataLink()->DataSet())
        DataLink()->DataSet()->MoveBy(1);
    // True even without an open dataset, so the wheel counts as handled and nothing else scrolls
    // the grid. The wheel moves the current record, not just the view.
    return true;
}

bool TCustomDBGrid::DoMouseWheelUp(TShiftState, const QPoint &)
{
    if (DataLink()->Active() && DataLink()->DataSet())
        DataLink()->DataSet()->MoveBy(-1);
    return true;
}

// ---- columns moving --------------------------------------------------------------------------------

void TCustomDBGrid::ColEnter()
{
    if (OnColEnter)
        OnColEnter(this);
}

void TCustomDBGrid::ColExit()
{
    if (OnColExit)
        OnColExit(this);
}

void TCustomDBGrid::MoveCol(int RawCol, int Direction)
{
    // Typed text is written while FCol still names its column, because UpdateData writes to
    // SelectedField.
    DataLink()->UpdateDataNow();
    // A valid range, since the layout keeps at least one data column.
    RawCol = std::clamp(RawCol, FIndicatorOffset, FColCount - 1);
    if (Direction != 0) {
        // Hidden columns are passed in the direction of the move: with raw column 2 hidden,
        // MoveCol(2, 1) ends at 3. If none is left that way, the current column stays.
        while (RawCol < FColCount && RawCol >= FIndicatorOffset && ColWidths(RawCol) <= 0)
            RawCol += Direction;
        if (RawCol >= FColCount || RawCol < FIndicatorOffset)
            return;
    }
    const int oldCol = FCol;
    if (RawCol == oldCol)
        return;
    // An OnColExit handler may call MoveCol itself. The flag keeps that inner move from raising
    // the event again, and the outer move gives up when it finds the column changed.
    if (!FInColExit) {
        FInColExit = true;
        try {
            ColExit();
        } catch (...) {
            FInColExit = false;
            throw;
        }
        FInColExit = false;
        if (FCol != oldCol)
            return;
    }
    if (!FDBOptions.Contains(dgAlwaysShowEditor))
        HideEditor();
    SetCol(RawCol);
    ColEnter();
}

void TCustomDBGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    const int from = RawToDataColumn(FromIndex), to = RawToDataColumn(ToIndex);
    TDBGridColumns *cols = Columns();
    if (from >= 0 && from < cols->Count() && to >= 0 && to < cols->Count()) {
        // The columns must become own ones before the move, or the next layout would put them back
        // in the fields' order.
        cols->SetState(csCustomized);
        cols->Items(from)->SetIndex(to);
    }
    // the event speaks of columns, as the grid's users count them
    if (OnColumnMoved)
        OnColumnMoved(this, from, to);
}

bool TCustomDBGrid::BeginColumnDrag(int &Origin, int &Destination, const QPoint &MousePt)
{
    // The indicator is no column of the data, so it can neither be dragged nor, in
    // CheckColumnDrag, be a place to drop one.
    return Origin >= FIndicatorOffset && TCustomGrid::BeginColumnDrag(Origin, Destination, MousePt);
}

bool TCustomDBGrid::CheckColumnDrag(int &Origin, int &Destination, const QPoint &MousePt)
{
    return Destination >= FIndicatorOffset && TCustomGrid::CheckColumnDrag(Origin, Destination, MousePt);
}

void TCustomDBGrid::TopLeftChanged()
{
    TCustomGrid::TopLeftChanged();
    InvalidateEditor();
}

void TCustomDBGrid::TitleClick(TColumn *Column)
{
    if (OnTitleClick && FDBOptions.Contains(dgTitleClick))
        OnTitleClick(Column);
}

void TCustomDBGrid::CellClick(TColumn *Column)
{
    if (OnCellClick)
        OnCellClick(Column);
}

void TCustomDBGrid::EditButtonClick()
{
    if (OnEditButtonClick)
        OnEditButtonClick(this);
}

// ---- editing ---------------------------------------------------------------------------------------

QString TCustomDBGrid::GetEditText(int ACol, int)
{
    QString result;
    const int i = RawToDataColumn(ACol);
    if (DataLink()->Active() && i >= 0 && i < Columns()->Count())
        if (TField *f = Columns()->Items(i)->Field())
            result = f->EditText();
    // Keeps what the editor starts with; UpdateActive and RecordChanged compare the field's text
    // with it to see whether the editor is out of date.
    FEditText = result;
    return result;
}

// The text is only kept here. One string is enough for all cells, since only the current one is
// edited and MoveCol writes it before leaving.
void TCustomDBGrid::SetEditText(int, int, const QString &Value) { FEditText = Value; }

QString TCustomDBGrid::GetEditMask(int ACol, int)
{
    const int i = RawToDataColumn(ACol);
    if (DataLink()->Active() && i >= 0 && i < Columns()->Count())
        if (TField *f = Columns()->Items(i)->Field())
            return f->EditMask;
    return {};
}

TEditStyle TCustomDBGrid::GetEditStyle(int ACol, int)
{
    const int i = RawToDataColumn(ACol);
    if (i >= 0 && i < Columns()->Count() && Columns()->Items(i)->PickList()->Count() > 0)
        return esPickList;
    return esSimple;
}

bool TCustomDBGrid::CanEditShow()
{
    // While a layout runs the columns may be half rebuilt, so no editor opens on them.
    if (FLayoutLock != 0 || !TCustomGrid::CanEditShow())
        return false;
    const int i = SelectedIndex();
    return DataLink()->Active() && i >= 0 && i < Columns()->Count() && Columns()->Items(i)->Showing();
}

bool TCustomDBGrid::CanEditModify()
{
    TGridDataLink *link = DataLink();
    // All the refusals come first, because the call of Edit further down is more than a question:
    // it puts the dataset into edit.
    if (FReadOnly || !link->Active() || link->ReadOnly())
        return false;
    const int i = SelectedIndex();
    if (i < 0 || i >= Columns()->Count())
        return false;
    TColumn *c = Columns()->Items(i);
    TField *f = c->Field();
    if (c->ReadOnly() || !f || !f->CanModify())
        return false;
    const TFieldType t = f->DataType();
    // Such binary values have no text to type, unless the field's OnSetText turns the text into a
    // value.
    if ((t == ftBlob || t == ftGraphic || t == ftBytes || t == ftVarBytes) && !f->OnSetText)
        return false;
    link->Edit();
    const bool editing = link->Editing();
    // Marks the link, so that its UpdateData will have the grid write FEditText; unmarked text
    // would be dropped.
    if (editing)
        link->Modified();
    return editing;
}

// ---- painting --------------------------------------------------------------------------------------

bool TCustomDBGrid::IsActiveControl() const
{
    // The in-place editor is a control of its own: while it has the focus, the grid itself does
    // not.
    return Focused() || (FInplaceEdit && FInplaceEdit->Focused());
}

bool TCustomDBGrid::HighlightCell(int, int, const QString &, TGridDrawState AState)
{
    bool result = false;
    // DrawCell has set the link to the painted row before it asks, so this tests that row's
    // bookmark and not the current record's.
    if (FDBOptions.Contains(dgMultiSelect) && DataLink()->Active())
        result = FBookmarks->CurrentRowSelected();
    if (!result)
        result = AState.Contains(gdSelected) && (FDBOptions.Contains(dgAlwaysShowSelection) || IsActiveControl()) &&
                 (FUpdateLock == 0 || FDBOptions.Contains(dgRowSelect));
    return result;
}

void TCustomDBGrid::DefaultDrawColumnCell(const QRect &Rect, int, TColumn *Column, TGridDrawState)
{
    TCanvas *c = Canvas();
    TField *f = Column ? Column->Field() : nullptr;
    const QString text = f ? f->DisplayText() : QString();
    c->FillRect(Rect);
    const QRect r = Rect.adjusted(2, 2, -2, 0);
    const int w = c->TextWidth(text);
    const TAlignment a = Column ? Column->Alignment() : taLeftJustify;
    // In a cell from 0 to 99 the margins leave 2 to 97. A text 30 wide starts at 97 + 1 - 30 = 68
    // when aligned right, since right() is the last pixel inside, and at 2 + (96 - 30) / 2 = 35
    // when centred.
    const int x = a == taRightJustify ? r.right() + 1 - w : a == taCenter ? r.left() + (r.width() - w) / 2 : r.left();
    c->TextRect(Rect, x, r.top(), text);
}

void TCustomDBGrid::DrawColumnCell(const QRect &Rect, int DataCol, TColumn *Column, TGridDrawState State)
{
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TCustomDBGrid::DrawDataCell(const QRect &Rect, TField *Field, TGridDrawState State)
{
    if (OnDrawDataCell)
        OnDrawDataCell(this, Rect, Field, State);
}

void TCustomDBGrid::DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState)
{
    TCanvas *c = Canvas();
    TGridDataLink *link = DataLink();
    const int dataCol = RawToDataColumn(ACol);
    const int dataRow = ARow - FTitleOffset;
    if (dataCol < 0) {
        c->Brush()->SetColor(FixedColor());
        c->FillRect(ARect);
        if (dataRow >= 0 && link->Active() && dataRow == link->ActiveRecord()) {
            // the current record: a small triangle
            c->Brush()->SetColor(clBlack);
            const int cy = ARect.center().y();
            c->Polygon({QPoint(ARect.left() + 3, cy - 4), QPoint(ARect.left() + 7, cy), QPoint(ARect.left() + 3, cy + 4)});
        }
        return;
    }
    if (dataCol >= Columns()->Count())
        return;
    TColumn *col = Columns()->Items(dataCol);
    if (dataRow < 0) {
        c->SetFont(col->Title()->Font());
        c->Brush()->SetColor(col->Title()->Color());
        c->FillRect(ARect);
        c->TextRect(ARect, ARect.left() + 2, ARect.top() + 2, col->Title()->Caption());
        return;
    }
    if (!link->Active()) {
        c->FillRect(ARect);
        return;
    }
    const int saved = link->ActiveRecord();
    // Makes the fields give the values of the painted row without moving the dataset. Both ways
    // out must set the saved record back, or later reads and edits would meet another record than
    // the current one.
    link->SetActiveRecord(dataRow);
    try {
        c->SetFont(col->Font());
        c->Brush()->SetColor(col->Color());
        TField *f = col->Field();
        const QString text = f ? f->DisplayText() : QString();
        // The colours are set before any drawing, so the default drawing and the event handlers
        // both start from them.
        if (HighlightCell(dataCol, dataRow, text, AState)) {
            c->Brush()->SetColor(clHighlight);
            c->Font()->SetColor(clHighlightText);
        }
        if (FDefaultDrawing)
            DefaultDrawColumnCell(ARect, dataCol, col, AState);
        // The handlers run after the default drawing and can paint over it. DrawDataCell is called
        // only while the columns are the ones made for the fields.
        if (Columns()->State() == csDefault)
            DrawDataCell(ARect, f, AState);
        DrawColumnCell(ARect, dataCol, col, AState);
    } catch (...) {
        link->SetActiveRecord(saved);
        throw;
    }
    link->SetActiveRecord(saved);
}

// ---- input -----------------------------------------------------------------------------------------

void TCustomDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (CanFocus() && !IsActiveControl())
        SetFocus();
    // The first press of the double click has already moved to the cell, so the second one only
    // reports it.
    if (Shift.Contains(ssDouble) && Button == mbLeft) {
        DblClick();
        return;
    }
    const TGridCoord cell = MouseCoord(X, Y);
    TGridDataLink *link = DataLink();
    // Sizing, dragging and clicking titles are the base grid's work; typed text is written first
    // because a drag may rearrange the columns.
    if (cell.Y >= 0 && cell.Y < FTitleOffset) {
        link->UpdateDataNow();
        TCustomGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (link->Active() && cell.X >= 0 && cell.Y >= 0) {
        BeginUpdate();
        try {
            link->UpdateDataNow();
            // Taken before anything moves, to tell below whether the click hit the cell that was
            // already current.
            const int oldCol = FCol, oldRow = FRow;
            if (!FDBOptions.Contains(dgAlwaysShowEditor))
                HideEditor();
            // The row is reached through the dataset: a click on row 5 from row 2 is MoveBy(3),
            // and the scroll event then sets FRow through UpdateActive.
            if (cell.Y >= FTitleOffset && cell.Y != FRow)
                link->DataSet()->MoveBy(cell.Y - FRow);
            if (cell.X >= FIndicatorOffset)
                MoveCol(cell.X, 0);
            // Comes after the move, so it toggles the clicked record.
            if (FDBOptions.Contains(dgMultiSelect) && Shift.Contains(ssCtrl))
                FBookmarks->SetCurrentRowSelected(!FBookmarks->CurrentRowSelected());
            // The first click on a cell only goes there; a second one on the same cell opens the
            // editor.
            if (Button == mbLeft && ((cell.X == oldCol && cell.Y == oldRow) || FDBOptions.Contains(dgAlwaysShowEditor)))
                ShowEditor();
            else
                InvalidateEditor();
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
        Invalidate();
    }
    // Passes over TCustomGrid::MouseDown, as the cell has already been chosen above.
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Read before the base call, which ends a sizing and with it the state. Letting go of a column
    // border must not count as a click on the title.
    const TGridState saved = GridState();
    TCustomGrid::MouseUp(Button, Shift, X, Y);
    if (saved == gsColSizing || (FInplaceEdit && FInplaceEdit->Visible() && FInplaceEdit->BoundsRect().contains(X, Y)))
        return;
    const TGridCoord cell = MouseCoord(X, Y);
    if (Button != mbLeft || cell.X < FIndicatorOffset || cell.Y < 0)
        return;
    // A title click means the column under the mouse, while a cell click means the column selected
    // by the press.
    const int i = cell.Y < FTitleOffset ? RawToDataColumn(cell.X) : SelectedIndex();
    TColumn *col = i >= 0 && i < Columns()->Count() ? Columns()->Items(i) : nullptr;
    if (cell.Y < FTitleOffset)
        TitleClick(col);
    else
        CellClick(col);
}

void TCustomDBGrid::KeyDown(uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);   // OnKeyDown
    TGridDataLink *link = DataLink();
    if (Key == 0 || !link->Active())
        return;
    TDataSet *ds = link->DataSet();
    const bool canModify = ds->CanModify() && !FReadOnly;
    auto nextRow = [&] {
        // An untouched new record is never left behind another: at the end of the data Down then
        // does nothing, so holding it adds one blank record, not many. Elsewhere the blank one is
        // cancelled.
        if (ds->State() == dsInsert && !ds->Modified() && !link->IsModified()) {
            if (!link->Eof())
                ds->Cancel();
            return;
        }
        ds->MoveBy(1);
        // Eof after the move means there was no next record, so a new one is appended if the grid
        // may edit.
        if (link->Eof() && canModify && FDBOptions.Contains(dgEditing))
            ds->Append();
    };
    auto priorRow = [&] {
        // Cancelling the blank record at the end already leads back to the last real one; a
        // further MoveBy would skip it.
        if (ds->State() == dsInsert && !ds->Modified() && ds->Eof() && !link->IsModified())
            ds->Cancel();
        else
            ds->MoveBy(-1);
    };
    const bool rowSelect = FDBOptions.Contains(dgRowSelect);
    if (Shift.Contains(ssCtrl)) {
        switch (Key) {
        case VK_UP: case VK_PRIOR: case VK_HOME: ds->First(); break;
        case VK_DOWN: case VK_NEXT: case VK_END: ds->Last(); break;
        // Starts at the first column and looks to the right, so a hidden first column is stepped
        // over; Ctrl+Right does the same from the other end.
        case VK_LEFT: MoveCol(FIndicatorOffset, 1); break;
        case VK_RIGHT: MoveCol(FColCount - 1, -1); break;
        case VK_DELETE:
            if (canModify && !ds->IsEmpty() &&
                (!FDBOptions.Contains(dgConfirmDelete) ||
                 Application->MessageBox(QStringLiteral("Delete record?"), Application->Title(),
                                         MB_OKCANCEL | MB_ICONQUESTION) != IDCANCEL))
                ds->Delete();
            break;
        // Returns with Key untouched, so combinations not used here stay available to others. The
        // keys handled reach the end, where Key becomes 0.
        default: return;
        }
    } else {
        switch (Key) {
        case VK_UP: priorRow(); break;
        case VK_DOWN: nextRow(); break;
        case VK_LEFT:
            if (rowSelect)
                priorRow();
            else
                MoveCol(FCol - 1, -1);
            break;
        case VK_RIGHT:
            if (rowSelect)
                nextRow();
            else
                MoveCol(FCol + 1, 1);
            break;
        case VK_HOME:
            // With a single data column or whole-row selection there is no column to go to, so
            // Home and End move between records instead.
            if (FColCount == FIndicatorOffset + 1 || rowSelect)
                ds->First();
            else
                MoveCol(FIndicatorOffset, 1);
            break;
        case VK_END:
            if (FColCount == FIndicatorOffset + 1 || rowSelect)
                ds->Last();
            else
                MoveCol(FColCount - 1, -1);
            break;
        case VK_NEXT: ds->MoveBy(std::max(VisibleRowCount(), 1)); break;
        case VK_PRIOR: ds->MoveBy(-std::max(VisibleRowCount(), 1)); break;
        case VK_INSERT:
            if (canModify && FDBOptions.Contains(dgEditing))
                ds->Insert();
            break;
        case VK_TAB:
            if (Shift.Contains(ssAlt))
                return;
            if (Shift.Contains(ssShift)) {
                if (FCol > FIndicatorOffset)
                    MoveCol(FCol - 1, -1);
                else if (!ds->Bof()) {
                    // From the first column Shift+Tab goes on to the last visible column of the
                    // record before, unless this is the first record.
                    priorRow();
                    MoveCol(FColCount - 1, -1);
                }
            } else {
                int next = FCol + 1;
                // Looks for a visible column here because MoveCol simply stays when none is left,
                // and in that case Tab has to go on to the next record.
                while (next < FColCount && ColWidths(next) <= 0)
                    ++next;
                if (next < FColCount) {
                    MoveCol(next, 1);
                } else {
                    nextRow();
                    MoveCol(FIndicatorOffset, 1);
                }
            }
            break;
        case VK_ESCAPE:
            link->Reset();
            if (!FDBOptions.Contains(dgAlwaysShowEditor))
                HideEditor();
            break;
        case VK_F2: ShowEditor(); break;
        case VK_RETURN:
            if (FInplaceEdit && FInplaceEdit->Visible()) {
                // UpdateText first brings the editor's text into the grid, then UpdateDataNow
                // writes it to the field; the other order would write the older text.
                UpdateText();
                link->UpdateDataNow();
                if (!FDBOptions.Contains(dgAlwaysShowEditor))
                    HideEditor();
                else
                    FInplaceEdit->SelectAll();
            } else if (FDBOptions.Contains(dgEditing)) {
                ShowEditor();
            }
            break;
        default: return;
        }
    }
    Key = 0;
}

void TCustomDBGrid::KeyPress(QChar &Key)
{
    // KeyDown has already dealt with Return, so its character must not reach the base grid and act
    // a second time.
    if (Key == QChar(u'\r'))
        return;
    TCustomGrid::KeyPress(Key);
}

void TCustomDBGrid::CMExit(TMessage &Message)
{
    // The focus only went to a control inside the grid, such as the in-place editor, so the grid
    // has not been left.
    if (FocusWithin())
        return;
    TGridDataLink *link = DataLink();
    if (link->Active()) {
        TDataSet *ds = link->DataSet();
        // A new record in which nothing was entered is dropped. Otherwise typed text is written,
        // and if the field refuses it the exception comes before the base class's exit.
        if (FDBOptions.Contains(dgCancelOnExit) && ds->State() == dsInsert && !ds->Modified() && !link->IsModified())
            ds->Cancel();
        else
            link->UpdateDataNow();
    }
    TCustomGrid::CMExit(Message);
}

// ---- published -------------------------------------------------------------------------------------

VL_BEGIN_CLASS(TColumnTitle, TPersistent)
    .Prop("Alignment", &TColumnTitle::Alignment, &TColumnTitle::SetAlignment).Default(qint64(taLeftJustify))
    .Prop("Caption", &TColumnTitle::Caption, &TColumnTitle::SetCaption).StoredIf(&TColumnTitle::CaptionAssigned)
    .Prop("Color", &TColumnTitle::Color, &TColumnTitle::SetColor).TypeName("TColor")
    .Prop("Font", &TColumnTitle::Font, &TColumnTitle::SetFont)
VL_END_CLASS

VL_BEGIN_CLASS(TColumn, TCollectionItem)
    .Prop("Alignment", &TColumn::Alignment, &TColumn::SetAlignment)
    .Prop("Color", &TColumn::Color, &TColumn::SetColor).TypeName("TColor").StoredIf(&TColumn::ColorAssigned)
    .Prop("DropDownRows", &TColumn::DropDownRows, &TColumn::SetDropDownRows).Default(qint64(7))
    .Prop("Expanded", &TColumn::Expanded, &TColumn::SetExpanded).Default(qint64(true))
    .Prop("FieldName", &TColumn::FieldName, &TColumn::SetFieldName)
    .Prop("Font", &TColumn::Font, &TColumn::SetFont)
    .Prop("PickList", &TColumn::PickListLines, &TColumn::SetPickListLines)
    .Prop("ReadOnly", &TColumn::ReadOnly, &TColumn::SetReadOnly).Default(qint64(false))
    .Prop("Title", &TColumn::Title, &TColumn::SetTitle)
    .Prop("Visible", &TColumn::Visible, &TColumn::SetVisible).Default(qint64(true))
    .Prop("Width", &TColumn::Width, &TColumn::SetWidth)
VL_END_CLASS

VL_BEGIN_CLASS(TDBGridColumns, TCollection)
VL_END_CLASS

VL_BEGIN_CLASS(TCustomDBGrid, TCustomGrid)
    .Prop("Columns", &TCustomDBGrid::Columns, &TCustomDBGrid::SetColumns)
    .Prop("DataSource", &TCustomDBGrid::DataSource, &TCustomDBGrid::SetDataSource)
    .Prop("Options", &TCustomDBGrid::Options, &TCustomDBGrid::SetDBOptions)
        .Default(quint64(TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                                        dgConfirmDelete, dgCancelOnExit, dgTitleClick, dgTitleHotTrack}.Bits()))
    .Prop("ReadOnly", &TCustomDBGrid::ReadOnly, &TCustomDBGrid::SetReadOnly).Default(qint64(false))
    .Prop("TitleFont", &TCustomDBGrid::TitleFont, &TCustomDBGrid::SetTitleFont)
    .Event("OnCellClick", &TCustomDBGrid::OnCellClick)
    .Event("OnColEnter", &TCustomDBGrid::OnColEnter)
    .Event("OnColExit", &TCustomDBGrid::OnColExit)
    .Event("OnColumnMoved", &TCustomDBGrid::OnColumnMoved)
    .Event("OnDrawColumnCell", &TCustomDBGrid::OnDrawColumnCell)
    .Event("OnDrawDataCell", &TCustomDBGrid::OnDrawDataCell)
    .Event("OnEditButtonClick", &TCustomDBGrid::OnEditButtonClick)
    .Event("OnTitleClick", &TCustomDBGrid::OnTitleClick)
VL_END_CLASS

VL_BEGIN_CLASS(TDBGrid, TCustomDBGrid)
VL_END_CLASS
