#include "platform/vcl/Grids.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/rtl/TypInfo.h"

#include <climits>

TStringGrid::TStringGrid(TComponent *AOwner) : TCustomControl(AOwner)
{
    FColor = clWindow;
    FTabStop = true;
    SetBounds(0, 0, 320, 120);
}

void TStringGrid::SetCells(int ACol, int ARow, const QString &Value)
{
    if (Value.isEmpty())
        FCells.remove(Key(ACol, ARow));
    else
        FCells.insert(Key(ACol, ARow), Value);
    InvalidateCell(ACol, ARow);
}

void TStringGrid::SetObjects(int ACol, int ARow, TObject *Value)
{
    if (Value)
        FObjects.insert(Key(ACol, ARow), Value);
    else
        FObjects.remove(Key(ACol, ARow));
}

void TStringGrid::SetColCount(int Value)
{
    FColCount = std::max(Value, 1);
    FFixedCols = std::min(FFixedCols, FColCount - 1);
    ClampPositions();
}

void TStringGrid::SetRowCount(int Value)
{
    FRowCount = std::max(Value, 1);
    FFixedRows = std::min(FFixedRows, FRowCount - 1);
    ClampPositions();
}

void TStringGrid::SetFixedCols(int Value)
{
    if (Value < 0 || Value >= FColCount)
        throw EInvalidOperation(QStringLiteral("Fixed column count must be less than column count"));
    FFixedCols = Value;
    ClampPositions();
}

void TStringGrid::SetFixedRows(int Value)
{
    if (Value < 0 || Value >= FRowCount)
        throw EInvalidOperation(QStringLiteral("Fixed row count must be less than row count"));
    FFixedRows = Value;
    ClampPositions();
}

void TStringGrid::ClampPositions()
{
    FCol = std::clamp(FCol, FFixedCols, FColCount - 1);
    FRow = std::clamp(FRow, FFixedRows, FRowCount - 1);
    FLeftCol = std::clamp(FLeftCol, FFixedCols, FColCount - 1);
    FTopRow = std::clamp(FTopRow, FFixedRows, FRowCount - 1);
    Invalidate();
}

void TStringGrid::SetDefaultColWidth(int Value) { FDefaultColWidth = std::max(Value, 0); FColWidths.clear(); Invalidate(); }
void TStringGrid::SetDefaultRowHeight(int Value) { FDefaultRowHeight = std::max(Value, 0); FRowHeights.clear(); Invalidate(); }
void TStringGrid::SetColWidths(int Index, int Value) { FColWidths.insert(Index, std::max(Value, 0)); Invalidate(); }
void TStringGrid::SetRowHeights(int Index, int Value) { FRowHeights.insert(Index, std::max(Value, 0)); Invalidate(); }
void TStringGrid::SetGridLineWidth(int Value) { FGridLineWidth = std::max(Value, 0); Invalidate(); }
void TStringGrid::SetOptions(TGridOptions Value) { FOptions = Value; Invalidate(); }
void TStringGrid::SetFixedColor(TColor Value) { FFixedColor = Value; Invalidate(); }

TGridRect TStringGrid::Selection() const
{
    if (FOptions.Contains(goRowSelect))
        return {FFixedCols, FRow, FColCount - 1, FRow};
    return {FCol, FRow, FCol, FRow};
}

void TStringGrid::SetTopRow(int Value)
{
    Value = std::clamp(Value, FFixedRows, FRowCount - 1);
    if (Value == FTopRow)
        return;
    FTopRow = Value;
    Invalidate();
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

void TStringGrid::SetLeftCol(int Value)
{
    Value = std::clamp(Value, FFixedCols, FColCount - 1);
    if (Value == FLeftCol)
        return;
    FLeftCol = Value;
    Invalidate();
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

namespace {

// The columns (or rows) that begin before Extent, each with its position: the fixed ones, then the
// scrolled ones from First on; a line of no extent shows nothing and is left out. Positions are
// summed in 64 bits, so that many wide columns cannot overflow, and the walk stops at the edge
// instead of measuring every line of the grid for every cell.
template <class SizeOf>
QList<QPair<int, int>> shownLines(int Count, int Fixed, int First, qint64 Extent, int Line, SizeOf Size)
{
    QList<QPair<int, int>> shown;
    qint64 pos = 0;
    const auto walk = [&](int i) {
        const qint64 extent = qint64(Size(i)) + Line;
        if (extent > 0)
            shown.append({i, int(pos)});
        pos += extent;
    };
    for (int i = 0; i < Fixed && i < Count && pos < Extent; ++i)
        walk(i);
    for (int i = std::max(First, Fixed); i < Count && pos < Extent; ++i)
        walk(i);
    return shown;
}

// The position of line At in such a walk, or -1 when it is scrolled away or lies past INT_MAX.
template <class SizeOf>
int linePos(int At, int Count, int Fixed, int First, int Line, SizeOf Size)
{
    if (At < 0 || At >= Count || (At >= Fixed && At < First))
        return -1;
    qint64 pos = 0;
    for (int i = 0; i < Fixed && i < At; ++i)
        pos += qint64(Size(i)) + Line;
    if (At >= Fixed)
        for (int i = First; i < At && pos <= INT_MAX; ++i)
            pos += qint64(Size(i)) + Line;
    return pos <= INT_MAX ? int(pos) : -1;
}

}  // namespace

int TStringGrid::ColLeft(int ACol) const
{
    return linePos(ACol, FColCount, FFixedCols, FLeftCol, FGridLineWidth, [this](int c) { return ColWidths(c); });
}

int TStringGrid::RowTop(int ARow) const
{
    return linePos(ARow, FRowCount, FFixedRows, FTopRow, FGridLineWidth, [this](int r) { return RowHeights(r); });
}

QRect TStringGrid::CellRect(int ACol, int ARow) const
{
    const int x = ColLeft(ACol), y = RowTop(ARow);
    if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight())
        return {};
    return QRect(x, y, ColWidths(ACol), RowHeights(ARow));
}

bool TStringGrid::MouseToCell(int X, int Y, int &ACol, int &ARow) const
{
    ACol = ARow = -1;
    for (const auto &[c, x] : shownLines(FColCount, FFixedCols, FLeftCol, qint64(X) + 1, FGridLineWidth, [this](int i) { return ColWidths(i); }))
        if (X < qint64(x) + ColWidths(c) + FGridLineWidth)
            ACol = c;
    for (const auto &[r, y] : shownLines(FRowCount, FFixedRows, FTopRow, qint64(Y) + 1, FGridLineWidth, [this](int i) { return RowHeights(i); }))
        if (Y < qint64(y) + RowHeights(r) + FGridLineWidth)
            ARow = r;
    return ACol >= 0 && ARow >= 0;
}

namespace {

// How many scrolled lines from First on fit whole within Extent, after the fixed ones.
template <class SizeOf>
int wholeLines(int Count, int Fixed, int First, int Extent, int Line, SizeOf Size)
{
    qint64 pos = 0;
    for (int i = 0; i < Fixed && i < Count; ++i)
        pos += qint64(Size(i)) + Line;
    int n = 0;
    for (int i = First; i < Count && pos + Size(i) <= Extent; ++i, ++n)
        pos += qint64(Size(i)) + Line;
    return n;
}

}  // namespace

int TStringGrid::VisibleRowCount() const
{
    return wholeLines(FRowCount, FFixedRows, FTopRow, ClientHeight(), FGridLineWidth, [this](int r) { return RowHeights(r); });
}

int TStringGrid::VisibleColCount() const
{
    return wholeLines(FColCount, FFixedCols, FLeftCol, ClientWidth(), FGridLineWidth, [this](int c) { return ColWidths(c); });
}

void TStringGrid::InvalidateCell(int, int) { Invalidate(); }

bool TStringGrid::SelectCell(int ACol, int ARow)
{
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, can);
    return can;
}

bool TStringGrid::FocusCell(int ACol, int ARow)
{
    ACol = std::clamp(ACol, FFixedCols, FColCount - 1);
    ARow = std::clamp(ARow, FFixedRows, FRowCount - 1);
    if (ACol == FCol && ARow == FRow)
        return true;
    if (!SelectCell(ACol, ARow))
        return false;
    FCol = ACol;
    FRow = ARow;
    MakeVisible(ACol, ARow);
    Invalidate();
    Click();
    return true;
}

void TStringGrid::MakeVisible(int ACol, int ARow)
{
    if (ARow < FTopRow)
        SetTopRow(ARow);
    else
        while (FTopRow < ARow && RowTop(ARow) + RowHeights(ARow) > ClientHeight())
            SetTopRow(FTopRow + 1);
    if (ACol < FLeftCol)
        SetLeftCol(ACol);
    else
        while (FLeftCol < ACol && ColLeft(ACol) + ColWidths(ACol) > ClientWidth())
            SetLeftCol(FLeftCol + 1);
}

void TStringGrid::DrawCell(int ACol, int ARow, const QRect &Rect, TGridDrawState State)
{
    TCanvas *c = Canvas();
    if (FDefaultDrawing) {
        c->FillRect(Rect);
        QRect text = Rect.adjusted(2, 2, -2, 0);
        c->TextRect(text, text.left(), text.top(), Cells(ACol, ARow));
    }
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, Rect, State);
}

void TStringGrid::Paint()
{
    TCanvas *c = Canvas();
    c->Brush()->SetColor(FColor);
    c->FillRect(ClientRect());
    const TGridRect sel = Selection();
    const bool focused = Focused();
    const auto cols = shownLines(FColCount, FFixedCols, FLeftCol, ClientWidth(), FGridLineWidth, [this](int i) { return ColWidths(i); });
    for (const auto &[r, y] : shownLines(FRowCount, FFixedRows, FTopRow, ClientHeight(), FGridLineWidth, [this](int i) { return RowHeights(i); })) {
        for (const auto &[col, x] : cols) {
            const QRect cell(x, y, ColWidths(col), RowHeights(r));
            const bool fixed = col < FFixedCols || r < FFixedRows;
            TGridDrawState state;
            if (fixed)
                state.Include(gdFixed);
            const bool inSel = !fixed && col >= sel.Left && col <= sel.Right && r >= sel.Top && r <= sel.Bottom;
            if (inSel && col == FCol && r == FRow && focused)
                state.Include(gdFocused);
            if (inSel && (!state.Contains(gdFocused) || FOptions.Contains(goDrawFocusSelected) || FOptions.Contains(goRowSelect)))
                state.Include(gdSelected);
            c->SetFont(Font());
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(fixed ? FFixedColor : state.Contains(gdSelected) ? clHighlight : FColor);
            if (state.Contains(gdSelected))
                c->Font()->SetColor(clHighlightText);
            DrawCell(col, r, cell, state);
            if (fixed && FDefaultDrawing) {
                QRect edge = cell;
                Frame3D(c, edge, clBtnHighlight, clBtnShadow, 1);
            }
            if (state.Contains(gdFocused) && FDefaultDrawing && !FOptions.Contains(goRowSelect))
                c->DrawFocusRect(cell);
            // the grid lines right and below the cell
            const bool vert = fixed ? FOptions.Contains(goFixedVertLine) : FOptions.Contains(goVertLine);
            const bool horz = fixed ? FOptions.Contains(goFixedHorzLine) : FOptions.Contains(goHorzLine);
            c->Brush()->SetColor(fixed ? clBlack : clSilver);
            if (vert && FGridLineWidth > 0)
                c->FillRect(QRect(cell.right() + 1, cell.top(), FGridLineWidth, cell.height() + FGridLineWidth));
            if (horz && FGridLineWidth > 0)
                c->FillRect(QRect(cell.left(), cell.bottom() + 1, cell.width() + FGridLineWidth, FGridLineWidth));
        }
    }
}

void TStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (CanFocus() && !Focused())
        SetFocus();
    int col, row;
    if (Button == mbLeft && MouseToCell(X, Y, col, row) && col >= FFixedCols && row >= FFixedRows)
        FocusCell(col, row);
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TStringGrid::KeyDown(uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    const int page = std::max(VisibleRowCount(), 1);
    int col = FCol, row = FRow;
    switch (Key) {
    case VK_UP: --row; break;
    case VK_DOWN: ++row; break;
    case VK_LEFT: --col; break;
    case VK_RIGHT: ++col; break;
    case VK_PRIOR: row -= page; break;
    case VK_NEXT: row += page; break;
    case VK_HOME: Shift.Contains(ssCtrl) ? row = FFixedRows : col = FFixedCols; break;
    case VK_END: Shift.Contains(ssCtrl) ? row = FRowCount - 1 : col = FColCount - 1; break;
    case VK_TAB:
        if (!FOptions.Contains(goTabs))
            return;
        col += Shift.Contains(ssShift) ? -1 : 1;
        break;
    default: return;
    }
    FocusCell(col, row);
    Key = 0;
}

void TStringGrid::WndProc(TMessage &Message)
{
    if (Message.Msg == WM_MOUSEWHEEL) {
        const int delta = int16_t(Message.WParamHi());
        FocusCell(FCol, FRow + (delta < 0 ? 1 : -1));
        Message.Result = 1;
        return;
    }
    TCustomControl::WndProc(Message);
}

void TStringGrid::WMGetDlgCode(TMessage &Message)
{
    Message.Result = DLGC_WANTARROWS | (FOptions.Contains(goTabs) ? LRESULT(DLGC_WANTTAB) : 0);
}

VL_BEGIN_CLASS(TStringGrid, TCustomControl)
    .Prop("ColCount", &TStringGrid::ColCount, &TStringGrid::SetColCount).Default(qint64(5)).Range(0, MaxControlExtent)
    .Prop("DefaultColWidth", &TStringGrid::DefaultColWidth, &TStringGrid::SetDefaultColWidth).Default(qint64(64)).Range(0, MaxControlExtent)
    .Prop("DefaultDrawing", &TStringGrid::DefaultDrawing, &TStringGrid::SetDefaultDrawing).Default(qint64(true))
    .Prop("DefaultRowHeight", &TStringGrid::DefaultRowHeight, &TStringGrid::SetDefaultRowHeight).Default(qint64(24)).Range(0, MaxControlExtent)
    .Prop("FixedColor", &TStringGrid::FixedColor, &TStringGrid::SetFixedColor).TypeName("TColor").Default(qint64(clBtnFace))
    .Prop("FixedCols", &TStringGrid::FixedCols, &TStringGrid::SetFixedCols).Default(qint64(1))
    .Prop("FixedRows", &TStringGrid::FixedRows, &TStringGrid::SetFixedRows).Default(qint64(1))
    .Prop("GridLineWidth", &TStringGrid::GridLineWidth, &TStringGrid::SetGridLineWidth).Default(qint64(1)).Range(0, MaxControlExtent)
    .Prop("Options", &TStringGrid::Options, &TStringGrid::SetOptions)
        .Default(quint64(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect}.Bits()))
    .Prop("RowCount", &TStringGrid::RowCount, &TStringGrid::SetRowCount).Default(qint64(5)).Range(0, MaxControlExtent)
    .Event("OnDrawCell", &TStringGrid::OnDrawCell)
    .Event("OnSelectCell", &TStringGrid::OnSelectCell)
    .Event("OnTopLeftChanged", &TStringGrid::OnTopLeftChanged)
VL_END_CLASS
