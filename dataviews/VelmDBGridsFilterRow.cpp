/*
 * Turns what the user types into a grid's one-row filter strip into a record filter. Key, mouse
 * and scroll events of the strip pass through the grid to the filter row object, which checks
 * them; Enter starts DoFiltrate. That composes the cells into a WHERE text and offers it to the
 * host's handler; if the host does not filter in SQL, the cells are read into a list with matchers
 * and each record is tested against them. Layout, composing and matching share one cell numbering:
 * visible columns only, counted on from the start cell. The list must be cleared before it is read
 * again.
 */
#include "dataviews/VelmDBGridsFilterRow.h"

#include "core/VelmDBFilter.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmEditMiniFilter.h"
#include "core/VelmHolder.h"
#include "core/VelmRecorderKeys.h"

#include "platform/db/DB.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/WinApi.h"

namespace {

// The filter row's cell editor: the row's key events see every key before the editor does, as
// the row's owner decides what a filter cell accepts.
class TVelmSGridInplaceEdit : public TInplaceEdit {
public:
    using TInplaceEdit::TInplaceEdit;

protected:
    // The keys in toGrid skip the row's OnKeyDown here and go to the base editor alone. For any
    // other key the row's handler runs first.
    void KeyDown(uint16_t &Key, TShiftState Shift) override
    {
        const bool toGrid = Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_ESCAPE
                            || Key == VK_RETURN || Key == VK_F2;
        if (!toGrid && FGrid && FGrid->OnKeyDown)
            FGrid->OnKeyDown(FGrid, Key, Shift);
        // A handler that has dealt with the key sets it to 0, which keeps it from the base editor.
        if (Key != 0)
            TInplaceEdit::KeyDown(Key, Shift);
    }
    void KeyPress(QChar &Key) override
    {
        if (FGrid && FGrid->OnKeyPress)
            FGrid->OnKeyPress(FGrid, Key);
        // KeyPress of the filter row rejects a character by making it null; stopping it here
        // leaves the cell text unchanged.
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
    // Covers an editor created after the row got its menu; SetRow handles one that already exists.
    e->SetPopupMenu(PopupMenu());
    return e;
}

// The menu has no owner component, so the unique_ptr alone frees it. It exists before any row is
// attached, and SetRow can hand it out at once.
TVelmDBGridFilterRow::TVelmDBGridFilterRow(TVelmDBCustomGrid &Grid)
    : FGrid(Grid), FPopup(std::make_unique<TPopupMenu>(nullptr))
{
}

// Defined here rather than in the header, where the types held by the unique_ptr members are only
// forward declared and could not be deleted.
TVelmDBGridFilterRow::~TVelmDBGridFilterRow() = default;

void TVelmDBGridFilterRow::SetRow(TVelmStringGrid *Value)
{
    if (Value == FRow)
        return;
    FRow = Value;
    if (!Value)
        return;
    TVelmDBCustomGrid *g = &FGrid;
    // FRow is a plain pointer to a control that the form frees, so the grid asks to be told when
    // the row goes away.
    Value->FreeNotification(g);
    // These handlers capture the grid or this object by plain pointer. The key and mouse ones go
    // through the grid's own members, which delegate back to KeyPress, KeyDown and MouseDown
    // below.
    Value->OnKeyPress = [g](TObject *Sender, QChar &Key) { g->FilterGridKeyPress(Sender, Key); };
    Value->OnKeyDown = [g](TObject *Sender, uint16_t &Key, TShiftState Shift) { g->FilterGridKeyDown(Sender, Key, Shift); };
    Value->OnMouseDown = [g](TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        g->FilterGridMouseDown(Sender, Button, Shift, X, Y);
    };
    Value->OnTopLeftChanged = [this](TObject *) { TopLeftChanged(); };
    Value->OnEnter = [](TObject *) {};
    Value->OnExit = [g](TObject *) { g->AddWizFilter(); };   // the row's recorder line
    Value->OnDrawCell = [this](TObject *Sender, int ACol, int ARow, const QRect &Rect, TGridDrawState) {
        DrawCell(Sender, ACol, ARow, Rect);
    };
    // With default drawing off, DrawCell has to paint background and text of every cell, fixed
    // ones included.
    Value->SetDefaultDrawing(false);
    ShowColumns();
    Refresh();
    Value->SetPopupMenu(FPopup.get());
    if (Value->InplaceEditor())
        Value->InplaceEditor()->SetPopupMenu(FPopup.get());
    FPopup->OnPopup = [g](TObject *Sender) { g->FilterPopupPopup(Sender); };
}

// Has to run while the row still exists: it clears the handlers that point at the grid and at this
// object, so a row that outlives them calls neither. A second call finds no row and does nothing.
void TVelmDBGridFilterRow::Detach()
{
    if (!FRow)
        return;
    FRow->RemoveFreeNotification(&FGrid);
    FRow->OnKeyPress = nullptr;
    FRow->OnKeyDown = nullptr;
    FRow->OnMouseDown = nullptr;
    FRow->OnTopLeftChanged = nullptr;
    FRow->OnEnter = nullptr;
    FRow->OnExit = nullptr;
    FRow->OnDrawCell = nullptr;
    FRow = nullptr;
}

// With one fixed cell the start is 0 and the first visible column sits in cell 1; with two the
// start is 1 and the first column sits in cell 2. Without a row the answer is 0.
int TVelmDBGridFilterRow::StartCol() const { return FRow ? FRow->FixedCols() - 1 : 0; }

void TVelmDBGridFilterRow::Init(bool UseFilter)
{
    if (FGrid.IsDesigning() || !FRow)
        return;
    // The enabled state must be set before ShowColumns, because Refresh reads it to decide whether
    // the row or the grid gets the focus.
    FRow->SetEnabled(UseFilter);
    ShowColumns();
}

void TVelmDBGridFilterRow::ShowColumns()
{
    if (FGrid.IsDesigning() || !FRow)
        return;
    ResizeColumns();
    Refresh();
}

// Ends the grid's incremental search, returns to the first condition cell and settles the focus:
// an enabled row opens its editor and takes it, a disabled one closes the editor and gives it to
// the grid.
void TVelmDBGridFilterRow::Refresh()
{
    if (FGrid.IsDesigning() || !FRow)
        return;
    FGrid.SetSearchText(QString());
    FGrid.DrawSearchCell();
    FGrid.SetSearchMode(false);
    FRow->Invalidate();
    // A row holding only fixed cells has no condition cell to move to.
    if (FRow->ColCount() > FRow->FixedCols())
        FRow->SetCol(FRow->FixedCols());
    const auto takeFocus = [this](TWinControl *Target) {
        if (FGrid.IsLoading() || !Target->Visible() || !Target->CanFocus() || FGrid.SkipFocus)
            return;
        // SetFocus can raise even after the checks above, for example when a parent window cannot
        // take the focus. The exception is swallowed, since the row is usable without it.
        try {
            Target->SetFocus();
        } catch (const Exception &) {
        }
    };
    if (FRow->Enabled()) {
        FRow->SetEditorMode(true);
        FRow->Invalidate();
        takeFocus(FRow);
    } else {
        FRow->SetEditorMode(false);
        takeFocus(&FGrid);
    }
}

// Gives each visible column one cell and drops one cell per hidden column. Three columns with the
// middle one hidden and one fixed cell: the count starts at 4, falls to 3 at the hidden column,
// and the third column's width goes to cell 2.
void TVelmDBGridFilterRow::ResizeColumns()
{
    TDBGridColumns *columns = FGrid.Columns();
    // Without columns there is nothing to lay out, and a row cut down to its fixed cells would lose them.
    if (FGrid.IsDesigning() || FGrid.IsLoading() || !FRow || columns->Count() == 0)
        return;
    int count = columns->Count() + FRow->FixedCols();
    FRow->SetColCount(count);
    const int start = FGrid.GFilterStartCol();
    int cell = start;
    for (int i = 0; i < columns->Count(); ++i) {
        TColumn *c = columns->Items(i);
        if (c->Visible()) {
            ++cell;
            if (cell < FRow->ColCount())
                FRow->SetColWidths(cell, c->Width() + start);
        } else if (count > FRow->FixedCols() + 1) {
            FRow->SetColCount(--count);
        }
    }
}

// Index is a cell number, not a column index, and everything from it to the end is emptied; 0
// includes the fixed cells.
void TVelmDBGridFilterRow::ClearCells(int Index)
{
    if (!FRow)
        return;
    for (int c = Index; c < FRow->ColCount(); ++c)
        FRow->SetCells(c, 0, QString());
}

// Writes a condition without running the filter. Every visible column showing the field gets the
// value, as the loop does not stop at the first match.
void TVelmDBGridFilterRow::SetColumnValue(const QString &FieldName, const QString &Value)
{
    if (FGrid.IsDesigning() || FGrid.IsLoading() || !FRow)
        return;
    TDBGridColumns *columns = FGrid.Columns();
    // Makes the row wide enough for all columns, so the highest cell the loop can reach exists.
    FRow->SetColCount(columns->Count() + FRow->FixedCols());
    int cell = FGrid.GFilterStartCol();
    for (int i = 0; i < columns->Count(); ++i) {
        TColumn *c = columns->Items(i);
        if (!c->Visible())
            continue;
        ++cell;
        if (c->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            FRow->SetCells(cell, 0, Value);
    }
}

// Maps the current cell back to an index in Columns by counting visible columns. With columns A, B
// (hidden) and C and one fixed cell, cell 2 gives index 2. The separator column counts as a cell
// but yields -1, since it holds no condition.
int TVelmDBGridFilterRow::CellColumn() const
{
    if (!FRow)
        return -1;
    TDBGridColumns *columns = FGrid.Columns();
    const int start = FGrid.GFilterStartCol();
    const int cell = FRow->Col();
    if (cell <= start || cell > columns->Count() + start)
        return -1;
    int counter = start;
    for (int i = 0; i < columns->Count(); ++i) {
        if (!columns->Items(i)->Visible())
            continue;
        if (++counter == cell)
            return FGrid.SeparatorMode != smsNone && i == FGrid.SeparatorColumn() ? -1 : i;
    }
    return -1;
}

// With NoAction false the value replaces all other conditions and the filter runs at once; with
// true it is only added beside them. The first visible column of the field decides, and it must be
// filterable and not the separator.
void TVelmDBGridFilterRow::SetByFieldName(const QString &FieldName, const QString &Value, bool NoAction)
{
    if (FGrid.IsDesigning() || !FRow)
        return;
    if (!NoAction)
        FGrid.ClearFilterCells(0);
    int counter = FGrid.GFilterStartCol();
    int cell = -1;
    for (int i = 0; i < FGrid.Columns()->Count(); ++i) {
        TVelmDBColumn *c = FGrid.VelmColumn(i);
        if (!c->Visible())
            continue;
        ++counter;
        if (c->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0) {
            if (c->IsFiltered() && !(FGrid.SeparatorMode != smsNone && i == FGrid.SeparatorColumn()))
                cell = counter;
            break;
        }
    }
    if (cell < 0)
        return;
    FRow->SetCol(cell);
    FRow->SetCells(cell, 0, Value);
    if (!NoAction)
        FGrid.DoFiltrate();
}

// Unlike CellColumn it does not single out the separator, and it answers 1 when there is no row or
// the start cell is current. The sort and move commands of the grid use it.
int TVelmDBGridFilterRow::ColumnFromFilter() const
{
    const int start = FGrid.GFilterStartCol();
    const int count = FGrid.Columns()->Count();
    if (!FRow || FRow->Col() == start || FRow->Col() > count)
        return 1;
    int counter = start;
    for (int i = 0; i < count; ++i) {
        if (!FGrid.VelmColumn(i)->Visible())
            continue;
        ++counter;
        if (counter == FRow->Col())
            return i;
    }
    return counter;
}

// Does not check FRow, so callers must have one: Compose tests it, and ReadList runs only after
// Compose has returned a text, which it cannot do without a row.
template <class F>
void TVelmDBGridFilterRow::ForEachCell(F Visit) const
{
    int cell = FGrid.GFilterStartCol();
    for (int i = 0; i < FGrid.Columns()->Count(); ++i) {
        TVelmDBColumn *column = FGrid.VelmColumn(i);
        if (!column->Visible())
            continue;
        ++cell;
        if (cell < FRow->ColCount())
            Visit(i, column, cell);
    }
}

// Joins the conditions left to right, so a cell "X" followed by ";Y" gives "(x)or(y)", where x and
// y are the conditions built from them. Caption is reset even on the early exit, so it cannot keep
// an earlier filter's wording.
QString TVelmDBGridFilterRow::Compose(QString &Caption)
{
    Caption.clear();
    QString result;
    if (FGrid.IsDesigning() || !FRow)
        return result;
    ForEachCell([&](int, TVelmDBColumn *column, int cell) {
        // Emptying the cell also keeps it out of the list, because ReadList later takes every
        // filled cell that has a field.
        if (!column->IsFiltered()) {
            FRow->SetCells(cell, 0, QString());
            return;
        }
        QString text = FRow->Cells(cell, 0);
        if (text.isEmpty())
            return;
        text = AnsiUpperCase(text);
        const bool joinOr = text.startsWith(u';');
        if (joinOr)
            text.remove(0, 1);
        QString condition, caption;
        BuildFilterCondition(condition, column->Title()->Caption(), column->FieldName(), text, column->DataType(),
                             caption, column->TranslateValue() ? column->PickList() : nullptr);
        if (condition.isEmpty())
            return;
        // The joiner is written only between two conditions, so a ";" in the first cell that gives
        // one has no effect.
        if (!result.isEmpty()) {
            result += joinOr ? QStringLiteral("or") : QStringLiteral("and");
            Caption += joinOr ? QStringLiteral(" sau ") : QStringLiteral(" si ");
        }
        // The parentheses keep an "or" inside one cell's condition from binding to its neighbours.
        result += u'(' + condition + u')';
        Caption += caption;
    });
    Caption.remove(0, 1);
    return result;
}

// ---- the local filter -----------------------------------------------------------------------------

void TVelmDBGridFilterRow::ClearList()
{
    // Both go together, as Accepts pairs them by position. A null FList means no local filter:
    // every record is accepted.
    FList.reset();
    FMatchers.clear();
}

void TVelmDBGridFilterRow::ReadList()
{
    // Expects ClearList to have run: matchers are only appended here, and leftovers would shift
    // them against the new list entries.
    FList = std::make_unique<TStringList>();
    ForEachCell([&](int i, TVelmDBColumn *column, int cell) {
        if (!column->Field() || FRow->Cells(cell, 0).isEmpty())
            return;
        const QString cellText = AnsiUpperCase(FRow->Cells(cell, 0));
        // The object slot carries the column's index as a number, not a real object, and must not
        // be dereferenced or freed. The text keeps its leading ";" because Accepts needs it to
        // choose the joiner.
        FList->AddObject(cellText, reinterpret_cast<TObject *>(intptr_t(i)));
        QString own = cellText;
        if (own.startsWith(u';'))
            own.remove(0, 1);   // joins the cell to the others (Accepts), no alternative
        FMatchers.push_back(std::make_unique<TFilterCellMatcher>(
            own, column->DataType(), column->TranslateValue() ? column->PickList() : nullptr));
    });
}

bool TVelmDBGridFilterRow::IsFieldInList(const QString &FieldName) const
{
    if (!FList)
        return false;
    TDBGridColumns *columns = FGrid.Columns();
    for (int i = 0; i < FList->Count(); ++i) {
        const int index = int(reinterpret_cast<intptr_t>(FList->Objects(i)));
        // The columns may have changed since the list was read, so the stored index is checked
        // before use.
        if (index >= 0 && index < columns->Count()
            && columns->Items(index)->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Walks the cells as AND groups separated by ";". For cells A, B, ";C" where only C matches: A
// makes group false, B is not tested, ";C" opens a new group, and C's match accepts the record.
// Had A and B both matched, the record would be accepted on reaching ";C".
bool TVelmDBGridFilterRow::Accepts() const
{
    // The cells join as in the composed SQL text, "(A)and(B)or(C)": a cell beginning with ";" is
    // OR-ed with the cells before it, the others are AND-ed, and AND binds first, so that both
    // roads keep the same records. A cell that filters nothing composes no condition, and its ";"
    // goes with it.
    if (!FList)
        return true;
    TDBGridColumns *columns = FGrid.Columns();
    // Starting from true means that a list whose entries are all skipped accepts every record.
    bool group = true, any = false;
    for (int i = 0; i < FList->Count(); ++i) {
        const int index = int(reinterpret_cast<intptr_t>(FList->Objects(i)));
        TColumn *column = index < columns->Count() ? columns->Items(index) : nullptr;
        const TField *field = column ? column->Field() : nullptr;
        if (!field)
            continue;
        QString text = FList->Strings(i);
        const bool joinOr = text.startsWith(u';');
        if (joinOr)
            text.remove(0, 1);
        const TFilterCellMatcher *matcher = size_t(i) < FMatchers.size() ? FMatchers[size_t(i)].get() : nullptr;
        if (matcher && matcher->FiltersNothing())
            continue;
        if (any && joinOr) {
            if (group)
                return true;   // the records the cells before the ";" keep are kept
            group = true;
        }
        any = true;
        // Once a cell in the group has failed, the rest are not tested until a ";" starts a new
        // group.
        if (group)
            group = matcher ? matcher->Matches(field) : MatchCell(index, field, text);
    }
    return group;
}

// Builds a matcher for this single test, where ReadList prepares them once for all records. Text
// is matched as given, so a joining ";" must already be removed. A missing column or field
// accepts.
bool TVelmDBGridFilterRow::MatchCell(int ColumnIndex, const TField *Field, const QString &Text) const
{
    TVelmDBColumn *column = FGrid.VelmColumn(ColumnIndex);
    if (!column || !Field)
        return true;
    return TFilterCellMatcher(Text, column->DataType(), column->TranslateValue() ? column->PickList() : nullptr).Matches(Field);
}

// ---- the row's events -----------------------------------------------------------------------------

void TVelmDBGridFilterRow::KeyPress(QChar &Key)
{
    // Characters 3 and 22 are what Ctrl+C and Ctrl+V send; they pass untouched so that copy and
    // paste work in the editor.
    const char16_t k = Key.unicode();
    if (FGrid.IsDesigning() || k == 3 || k == 22)
        return;
    RecorderCharText(Key, {}, FGrid.fKeysBuffer);
    const int start = FGrid.GFilterStartCol();
    if (FRow->Col() == start || FRow->Col() > FGrid.Columns()->Count() + start)
        return;
    const int index = CellColumn();
    TVelmDBColumn *column = index < 0 ? nullptr : FGrid.VelmColumn(index);
    // The null character makes the editor drop the key. Enter and Escape are swallowed here too,
    // so neither filters nor reaches the form from such a cell.
    if (!column || !column->IsFiltered()) {
        Key = QChar(0);
        return;
    }
    FilterKeyChar(column->DataType(), Key);
    if (Key == u'=' && column->DataType() == 1) {
        // "=" only opens a number cell's condition, alone or after "!", "<" or ">"
        TInplaceEdit *editor = FRow->InplaceEditor();
        const int pos = editor ? editor->SelStart() : 0;
        const QString text = editor ? editor->Text() : FRow->Cells(FRow->Col(), 0);
        // After "<" with the caret at 1, "=" is let through and gives "<="; after "5" it is
        // dropped. The test for empty text is needed because every string contains the empty one.
        if (!(pos == 0 || (pos == 1 && QStringLiteral("!<>").contains(text.left(1)) && !text.isEmpty())))
            Key = QChar(0);
    }
    if (Key == QChar(13)) {
        // Runs before DoFiltrate, so a change it makes to the cell is still part of the composed
        // filter.
        if (FRow->OnProcessCodBare)
            FRow->OnProcessCodBare(FRow);
        FGrid.DoFiltrate();
    } else if (Key == QChar(27)) {
        // Posted rather than sent, so the form handles Escape after this key event has returned.
        if (Screen && Screen->ActiveForm())
            PostMessage(Screen->ActiveForm()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    }
}

void TVelmDBGridFilterRow::KeyDown(uint16_t &Key, TShiftState Shift)
{
    if (FGrid.IsLoading() || !FGrid.Visible() || !FGrid.CanFocus() || FGrid.IsDesigning())
        return;
    RecorderKeyText(Key, Shift, FGrid.fKeysBuffer);
    // Moves from the row down into the grid; the zero marks the key as used, so that it does not
    // also act in the row.
    if (Key == VK_DOWN) {
        FGrid.SetFocus();
        Key = 0;
    } else if (Key == VK_F1 && Shift.Contains(ssAlt)) {
        FGrid.FilterPopupPopup(FRow);
    } else if (Key == VK_F3) {
        // a search form with its information panel shown keeps F3 for itself
        TCustomForm *active = Screen ? Screen->ActiveForm() : nullptr;
        bool searchForm = false;
        // Climbs the class chain by name, so a form derived from the search form is recognised as
        // well.
        for (const TClassInfo *c = active ? &active->ClassType() : nullptr; c && !searchForm; c = c->Parent)
            searchForm = c->Name == u"TVelmSForm";
        const auto *info = searchForm ? dynamic_cast<TControl *>(active->FindComponent(QStringLiteral("PInfo"))) : nullptr;
        if (active && !(info && info->Visible()))
            PostMessage(active->Handle(), WM_KEYDOWN, VK_F3, 0);
        // Posted messages are handled in order after this event, so the row gets its focus message
        // behind the F3 sent to the form.
        PostMessage(FRow->Handle(), WM_SETFOCUS, 0, 0);
    }
}

void TVelmDBGridFilterRow::MouseDown(TMouseButton Button, int X, int Y)
{
    const TGridCoord cell = FRow->MouseCoord(X, Y);
    // A click on a fixed cell moves to cell 1, provided there is one, as a fixed cell belongs to
    // no column.
    if (cell.X >= 0 && cell.X < FRow->FixedCols() && FRow->ColCount() > 1)
        FRow->SetCol(1);
    // The mini filter works on the current cell, not on the mouse position, so the move above has
    // to come first.
    if (Button == mbRight)
        FGrid.FilterPopupPopup(FRow);
}

// Right click, Alt+F1 and the popup menu all arrive here through FilterPopupPopup. Nothing opens
// when the current cell has no column.
void TVelmDBGridFilterRow::PopupMiniFilter()
{
    const int index = CellColumn();
    if (index < 0)
        return;
    TVelmDBColumn *column = FGrid.VelmColumn(index);
    EditMiniFilterCell(FRow, column->Title()->Caption(), column->DataType());
}

// Scrolls the grid along with the row. The row's LeftCol is passed on only if there are enough
// visible columns: for 2 at least three are needed, as counting starts at 0.
void TVelmDBGridFilterRow::TopLeftChanged()
{
    if (FSkipLeftChange || !FRow)
        return;
    // Scrolling the grid can scroll the row in turn and raise this event again; the flag stops
    // that loop.
    FSkipLeftChange = true;
    // Resets the flag on every way out, an exception included; left set, it would stop the row
    // from scrolling the grid for good.
    struct Clear {
        bool &F;
        ~Clear() { F = false; }
    } clear{FSkipLeftChange};
    try {
        int counter = -1;
        for (int i = 0; i < FGrid.Columns()->Count(); ++i) {
            if (!FGrid.Columns()->Items(i)->Visible())
                continue;
            ++counter;
            if (counter == FRow->LeftCol()) {
                FGrid.SetLeftCol(counter);
                break;
            }
        }
    } catch (const Exception &) {
    }
}

void TVelmDBGridFilterRow::DrawCell(TObject *Sender, int ACol, int ARow, const QRect &Rect)
{
    auto *row = dynamic_cast<TStringGrid *>(Sender);
    if (!row)
        return;
    TCanvas *cv = row->Canvas();
    cv->Brush()->SetStyle(bsSolid);
    cv->Brush()->SetColor(row->Color());
    // The whole cell is filled before the text is drawn, so nothing of a longer earlier text
    // remains.
    cv->FillRect(Rect);
    cv->Font()->Assign(row->Font());   // the current cell too: the row shows no selection colours
    cv->TextRect(Rect, Rect.left() + 2, Rect.top() + 2, row->Cells(ACol, ARow));
}

// ---- the grid's filter members ---------------------------------------------------------------------

TVelmStringGrid *TVelmDBCustomGrid::FilterGrid() const { return FFilterRow->Row(); }
void TVelmDBCustomGrid::SetFilterGrid(TVelmStringGrid *Value) { FFilterRow->SetRow(Value); }
TStringList *TVelmDBCustomGrid::FilterList() const { return FFilterRow->List(); }
TPopupMenu *TVelmDBCustomGrid::FilterPopup() const { return FFilterRow->Popup(); }
int TVelmDBCustomGrid::GFilterStartCol() { return FFilterRow->StartCol(); }
void TVelmDBCustomGrid::InitFilter() { FFilterRow->Init(FUseFilter); }
void TVelmDBCustomGrid::ShowFilterColumns() { FFilterRow->ShowColumns(); }
void TVelmDBCustomGrid::RefreshFilterRow() { FFilterRow->Refresh(); }
void TVelmDBCustomGrid::ResizeFilterColumns() { FFilterRow->ResizeColumns(); }
void TVelmDBCustomGrid::ClearFilterCells(int Index) { FFilterRow->ClearCells(Index); }

void TVelmDBCustomGrid::SetColFilterValue(const QString &FldName, const QString &FilterValue)
{
    FFilterRow->SetColumnValue(FldName, FilterValue);
}

int TVelmDBCustomGrid::FilterCellColumn() const { return FFilterRow->CellColumn(); }

void TVelmDBCustomGrid::SetFilterByFieldName(const QString &FieldName, const QString &FltrValue, bool NoAction)
{
    FFilterRow->SetByFieldName(FieldName, FltrValue, NoAction);
}

int TVelmDBCustomGrid::GetColumnFromFilter() { return FFilterRow->ColumnFromFilter(); }

void TVelmDBCustomGrid::MakeSortColumnFromFilter()
{
    // The sort state cycles 0, 1, 2 and back to 0 with each call. FSortedColumn is tested after
    // the assignment because it may be null.
    SetSortedColumn(VelmColumn(GetColumnFromFilter()));
    if (FSortedColumn)
        FSortedColumn->SetSortedWay(uint8_t((FSortedColumn->SortedWay() + 1) % 3));
}

void TVelmDBCustomGrid::MakeFirstColumnFromFilter()
{
    // the index in Columns handed to the grid-column move, as the callers had it; no caller uses it
    MoveColumn(GetColumnFromFilter(), 1);
}

// Besides returning the text it overwrites FilterCaption, which is passed as the output argument.
QString TVelmDBCustomGrid::ComposeFilter() { return FFilterRow->Compose(FilterCaption); }

TVelmDBGridFilter TVelmDBCustomGrid::ComposedFilter()
{
    TVelmDBGridFilter filter;
    // Must come before the caption is read, since composing is what fills FilterCaption.
    filter.Where = ComposeFilter();
    filter.Caption = FilterCaption;
    return filter;
}

void TVelmDBCustomGrid::CreateFiltered(const QString &WhereBuf)
{
    if (OnCreateFiltered)
        OnCreateFiltered(WhereBuf);
}

void TVelmDBCustomGrid::ClearFilterList() { FFilterRow->ClearList(); }

bool TVelmDBCustomGrid::IsFieldInFilterList(const QString &FieldName) const
{
    return FFilterRow->IsFieldInList(FieldName);
}

// The cells are emptied first, so DoFiltrate composes an empty text and takes the record filter
// off the dataset.
void TVelmDBCustomGrid::CalcelAllFilters()
{
    ClearFilterCells(0);
    ClearFilterList();
    DoFiltrate();
}

// Order matters: compose, let the host filter, then filter locally only if the host left
// sqlFiltering false. Without an open dataset it stops after the host's turn, and CreateFiltered
// is not called.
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
    // Looked up after the host's handler, so the dataset is used in the state that handler left
    // it.
    TDataSet *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active())
        return;
    QString text;
    if (!sqlFiltering) {
        ds->DisableControls();
        // Pairs with DisableControls even if filtering raises; otherwise the bound controls would
        // stay frozen.
        struct Enable {
            TDataSet *D;
            ~Enable() { D->EnableControls(); }
        } enable{ds};
        ClearFilterList();
        // The old filter comes off before IsEmpty is asked; otherwise a filter that had hidden
        // every record would make the dataset look empty and the new text would be ignored.
        ds->SetOnFilterRecord(nullptr);
        ds->SetFiltered(false);
        if (!ds->IsEmpty())
            text = filter.Where;
        if (text.isEmpty()) {
            Invalidate();
        } else {
            // The list must be ready before Filtered is set, because Accepts lets every record
            // through while there is none.
            FFilterRow->ReadList();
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
    // The text is empty when the host filtered in SQL or no local filter applies.
    CreateFiltered(text);
    // If no record is left, the focus stays where it is instead of moving to an empty grid.
    if (CanFocus() && !ds->IsEmpty() && !IsDesigning() && !SkipFocus) {
        try {
            SetFocus();
        } catch (const Exception &) {
        }
    }
}

// Accepts takes no record: it reads the columns' fields, which stand on the record under test
// while the dataset raises this event.
void TVelmDBCustomGrid::FilterRecordByList(TDataSet *, bool &Accept) { Accept = FFilterRow->Accepts(); }

bool TVelmDBCustomGrid::MatchFilterCell(int ColumnIndex, const TField *Field, const QString &Text)
{
    return FFilterRow->MatchCell(ColumnIndex, Field, Text);
}

void TVelmDBCustomGrid::FilterGridKeyPress(TObject *, QChar &Key) { FFilterRow->KeyPress(Key); }
void TVelmDBCustomGrid::FilterGridKeyDown(TObject *, uint16_t &Key, TShiftState Shift) { FFilterRow->KeyDown(Key, Shift); }

void TVelmDBCustomGrid::FilterGridMouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y)
{
    FFilterRow->MouseDown(Button, X, Y);
}

void TVelmDBCustomGrid::FilterPopupPopup(TObject *) { FFilterRow->PopupMiniFilter(); }
