#pragma once
// The string grid: cells of text in rows and columns, painted by the library, with fixed rows and columns.
#include "platform/vcl/Controls.h"

#include <QHash>

VL_ENUM(TGridOption, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
        goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect, goAlwaysShowEditor,
        goThumbTracking)
using TGridOptions = TSet<TGridOption>;
VL_ENUM(TGridDrawStateItem, gdSelected, gdFocused, gdFixed)
using TGridDrawState = TSet<TGridDrawStateItem>;

// Columns Left..Right, rows Top..Bottom, inclusive.
struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TGridRect &) const = default;
};

using TDrawCellEvent = std::function<void(TObject *Sender, int ACol, int ARow, const QRect &Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject *Sender, int ACol, int ARow, bool &CanSelect)>;

class TStringGrid : public TCustomControl {
    VL_CLASS(TStringGrid)
    explicit TStringGrid(TComponent *AOwner);

    QString Cells(int ACol, int ARow) const { return FCells.value(Key(ACol, ARow)); }
    void SetCells(int ACol, int ARow, const QString &Value);
    TObject *Objects(int ACol, int ARow) const { return FObjects.value(Key(ACol, ARow)); }
    void SetObjects(int ACol, int ARow, TObject *Value);
    int ColCount() const { return FColCount; }
    void SetColCount(int Value);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int Value);
    // Kept below the counts.
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int Value);
    int ColWidths(int Index) const { return FColWidths.value(Index, FDefaultColWidth); }
    void SetColWidths(int Index, int Value);
    int RowHeights(int Index) const { return FRowHeights.value(Index, FDefaultRowHeight); }
    void SetRowHeights(int Index, int Value);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int Value);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions Value);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value);
    // With it off, OnDrawCell draws the whole cell.
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; Invalidate(); }

    // The current cell; setting it asks OnSelectCell, which may refuse.
    int Col() const { return FCol; }
    void SetCol(int Value) { FocusCell(Value, FRow); }
    int Row() const { return FRow; }
    void SetRow(int Value) { FocusCell(FCol, Value); }
    TGridRect Selection() const;
    // The first scrollable row and column shown.
    int TopRow() const { return FTopRow; }
    void SetTopRow(int Value);
    int LeftCol() const { return FLeftCol; }
    void SetLeftCol(int Value);
    int VisibleRowCount() const;
    int VisibleColCount() const;
    // The cell's rectangle in client coordinates, empty when it is scrolled away.
    QRect CellRect(int ACol, int ARow) const;
    // False outside every cell.
    bool MouseToCell(int X, int Y, int &ACol, int &ARow) const;
    void InvalidateCell(int ACol, int ARow);

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TNotifyEvent OnTopLeftChanged;

protected:
    virtual bool SelectCell(int ACol, int ARow);
    virtual void DrawCell(int ACol, int ARow, const QRect &Rect, TGridDrawState State);
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void WndProc(TMessage &Message) override;
    void WMGetDlgCode(TMessage &Message) override;

private:
    static quint64 Key(int ACol, int ARow) { return (quint64(uint32_t(ACol)) << 32) | uint32_t(ARow); }
    bool FocusCell(int ACol, int ARow);
    void MakeVisible(int ACol, int ARow);
    void ClampPositions();
    int ColLeft(int ACol) const;   // -1 when scrolled away
    int RowTop(int ARow) const;
    QHash<quint64, QString> FCells;
    QHash<quint64, TObject *> FObjects;
    QHash<int, int> FColWidths, FRowHeights;
    int FColCount = 5, FRowCount = 5, FFixedCols = 1, FFixedRows = 1;
    int FDefaultColWidth = 64, FDefaultRowHeight = 24, FGridLineWidth = 1;
    int FCol = 1, FRow = 1, FTopRow = 1, FLeftCol = 1;
    TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    TColor FFixedColor = clBtnFace;
    bool FDefaultDrawing = true;
};
