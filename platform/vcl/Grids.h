#pragma once
// Grids: cells in rows and columns with fixed rows and columns at the top and left, drawn cell by
// cell by the descendant, with scrolling, column sizing and moving by the mouse and an editor that
// opens over the current cell. The string grid keeps a text per cell; the data grid (DBGrids.h)
// shows the records of a dataset.
#include "platform/vcl/StdCtrls.h"

#include <QHash>

class QScrollBar;
class QWidget;
class TStrings;
class TStringList;

VL_ENUM(TGridOption, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
        goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect, goAlwaysShowEditor,
        goThumbTracking)
using TGridOptions = TSet<TGridOption>;
VL_ENUM(TGridDrawStateItem, gdSelected, gdFocused, gdFixed)
using TGridDrawState = TSet<TGridDrawStateItem>;
VL_ENUM(TGridState, gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving)
VL_ENUM(TEditStyle, esSimple, esEllipsis, esPickList)

// Columns Left..Right, rows Top..Bottom, inclusive.
struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TGridRect &) const = default;
};
struct TGridCoord {
    int X = -1, Y = -1;
    bool operator==(const TGridCoord &) const = default;
};

using TDrawCellEvent = std::function<void(TObject *Sender, int ACol, int ARow, const QRect &Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject *Sender, int ACol, int ARow, bool &CanSelect)>;
using TMovedEvent = std::function<void(TObject *Sender, int FromIndex, int ToIndex)>;

class TCustomGrid;

// The editor over the current cell: its text comes from the grid's GetEditText and goes back
// through SetEditText as it changes; keys that move between cells go to the grid.
class TInplaceEdit : public TMaskEdit {
    VL_CLASS(TInplaceEdit)
    explicit TInplaceEdit(TComponent *AOwner);
    TCustomGrid *Grid() const { return FGrid; }
    // The text and mask of the grid's current cell.
    virtual void UpdateContents();
    // Placed over the cell (client coordinates of the grid) and shown.
    void Move(const QRect &Loc);
    // Hidden, keeping its text.
    void HideEditor();
    bool EditorVisible() const { return Visible(); }
    // Its text is being set from the grid.
    bool Updating() const { return FUpdating; }

protected:
    friend class TCustomGrid;
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    void Change() override;
    void DblClick() override;
    // The editor's own room inside the cell; the list editor keeps its button out of it.
    virtual void BoundsChanged() override;
    TCustomGrid *FGrid = nullptr;
    bool FUpdating = false;   // its text is being set from the grid
};

class TPickListPopup;

// The editor with a button at its right: an ellipsis that fires the grid's edit-button click, or an
// arrow that drops down the pick list.
class TInplaceEditList : public TInplaceEdit {
    VL_CLASS(TInplaceEditList)
    explicit TInplaceEditList(TComponent *AOwner);
    ~TInplaceEditList() override;

    TEditStyle EditStyle() const { return FEditStyle; }
    void SetEditStyle(TEditStyle Value);
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int Value);
    // The items the drop-down list shows.
    TStrings *PickList() const;
    int DropDownRows = 7;
    bool ListVisible() const;
    // The chosen row of the drop-down list (-1 before the list was first dropped down).
    int ListItemIndex() const;
    void SetListItemIndex(int Value);
    bool Pressed() const { return FPressed; }
    virtual void DropDown();
    // Closes the list; with Accept the chosen item becomes the text.
    virtual void CloseUp(bool Accept);
    // Where the button lies in the editor's client coordinates (empty for esSimple).
    QRect ButtonRect() const;

    TNotifyEvent OnEditButtonClick;
    std::function<void(TObject *Sender, TStrings *Items)> OnGetPickListItems;

protected:
    friend class TEditButtonWidget;
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void BoundsChanged() override;
    virtual void DoEditButtonClick();
    virtual void DoGetPickListItems();
    // The button was pressed: the ellipsis clicks, the arrow drops the list down or closes it.
    void ButtonClicked();
    virtual void PaintButton(QPainter &Painter, const QRect &R);

private:
    void PlaceButton();
    TEditStyle FEditStyle = esSimple;
    int FButtonWidth;
    bool FPressed = false;
    std::unique_ptr<TStringList> FPickList;
    QWidget *FButton = nullptr;             // child of the line edit, owned by it
    std::unique_ptr<TPickListPopup> FPopup;
};

class TCustomGrid : public TCustomControl {
    VL_CLASS(TCustomGrid)
    explicit TCustomGrid(TComponent *AOwner);
    ~TCustomGrid() override;

    int ColCount() const { return FColCount; }
    void SetColCount(int Value);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int Value);
    // Kept below the counts.
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);
    // Sizes of any int are taken, held within 0 (-1 for a hidden column) and MaxControlExtent; the
    // positions summed from them are 64-bit, so that no number of wide lines overflows.
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int Value);
    // A negative width hides the column: it takes no room and no grid line.
    int ColWidths(int Index) const { return FColWidths.value(Index, FDefaultColWidth); }
    void SetColWidths(int Index, int Value);
    int RowHeights(int Index) const { return FRowHeights.value(Index, FDefaultRowHeight); }
    void SetRowHeights(int Index, int Value);
    // Tab moves only between columns whose tab stop is on.
    bool TabStops(int Index) const { return FTabStops.value(Index, true); }
    void SetTabStops(int Index, bool Value) { FTabStops.insert(Index, Value); }
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int Value);
    TGridOptions Options() const { return FOptions; }
    virtual void SetOptions(TGridOptions Value);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value);
    // With it off, the descendant's DrawCell draws the whole cell.
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; Invalidate(); }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);

    // The current cell; setting it asks SelectCell, which may refuse.
    int Col() const { return FCol; }
    void SetCol(int Value);
    int Row() const { return FRow; }
    void SetRow(int Value);
    TGridRect Selection() const;
    // The first scrollable row and column shown.
    int TopRow() const { return FTopRow; }
    void SetTopRow(int Value);
    int LeftCol() const { return FLeftCol; }
    void SetLeftCol(int Value);
    // The scrollable rows and columns shown whole.
    int VisibleRowCount() const;
    int VisibleColCount() const;
    // The cell's rectangle in client coordinates, empty when it is scrolled away or hidden.
    QRect CellRect(int ACol, int ARow) const;
    // The cell under a client point; -1 where there is none.
    TGridCoord MouseCoord(int X, int Y) const;
    // False outside every cell.
    bool MouseToCell(int X, int Y, int &ACol, int &ARow) const;
    void InvalidateCell(int ACol, int ARow);
    void InvalidateRow(int ARow);
    void InvalidateCol(int ACol);
    void InvalidateGrid() { Invalidate(); }

    // The editor over the current cell.
    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool Value);
    TInplaceEdit *InplaceEditor() const { return FInplaceEdit; }
    void ShowEditor();
    void HideEditor();
    // Moves the column at grid position FromIndex to ToIndex (ColumnMoved tells the descendant).
    void MoveColumn(int FromIndex, int ToIndex);
    // The state of the mouse's work: sizing or moving a column, or nothing.
    TGridState GridState() const { return FGridState; }

    TNotifyEvent OnTopLeftChanged;

protected:
    friend class TInplaceEdit;
    friend class TInplaceEditList;
    QRect ClientRect() const override;
    QPoint ClientOffset() const override;
    void BoundsChanged() override;
    void Paint() override;
    // Paints one cell; the canvas has the grid's font and the cell's colour as brush.
    virtual void DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState);
    virtual bool SelectCell(int ACol, int ARow);
    virtual void TopLeftChanged();
    virtual void ColWidthsChanged();
    // The last column the view can start at with the columns after it still filling the room.
    int MaxLeftCol() const;
    virtual void RowHeightsChanged();
    virtual void SizeChanged(int OldColCount, int OldRowCount);
    virtual void ColumnMoved(int FromIndex, int ToIndex);
    // A column drag starting at Origin (the press) may begin; Destination is where it would drop.
    virtual bool BeginColumnDrag(int &Origin, int &Destination, const QPoint &MousePt);
    virtual bool CheckColumnDrag(int &Origin, int &Destination, const QPoint &MousePt);
    // The drag ends, dropped or not; true moves the column from Origin to Destination.
    virtual bool EndColumnDrag(int &Origin, int &Destination, const QPoint &MousePt);
    // Whether the current cell moved; Show makes it visible.
    virtual bool FocusCell(int ACol, int ARow, bool Show = true);
    void MakeVisible(int ACol, int ARow);

    // The editor's side.
    virtual TInplaceEdit *CreateEditor();
    virtual QString GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const QString &Value);
    virtual QString GetEditMask(int ACol, int ARow);
    virtual TEditStyle GetEditStyle(int ACol, int ARow);
    virtual bool CanEditShow();
    virtual bool CanEditModify();
    virtual bool CanEditAcceptKey(QChar Key);
    // The editor's text goes to SetEditText.
    void UpdateText();
    // The editor follows EditorMode and the current cell: shown with fresh contents where it may.
    void UpdateEdit();
    void InvalidateEditor();
    // The list editor's button was pressed.
    virtual void EditButtonClick() {}

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    virtual bool DoMouseWheelDown(TShiftState Shift, const QPoint &MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, const QPoint &MousePos);
    void WndProc(TMessage &Message) override;
    void WMGetDlgCode(TMessage &Message) override;
    void CMExit(TMessage &Message) override;
    void WMSetFocus(TMessage &Message) override;
    void WMKillFocus(TMessage &Message) override;
    void CMFontChanged(TMessage &Message) override;
    void CMEnabledChanged(TMessage &Message) override;

    // The scroll bars: their range and position follow the grid; a descendant that scrolls
    // something else (a dataset) says so here.
    virtual void UpdateScrollBars();
    virtual void VerticalScroll(int Action, int Position);
    virtual void HorizontalScroll(int Action, int Position);
    QScrollBar *VertBar() const { return FVertBar; }
    QScrollBar *HorzBar() const { return FHorzBar; }

    // Where a column starts (client x) and a row (client y); -1 when scrolled away or hidden.
    int ColLeft(int ACol) const;
    int RowTop(int ARow) const;
    // Keeps positions inside the counts.
    void ClampPositions();
    // The focus is on the grid or on its editor.
    bool FocusWithin() const;

    int FColCount = 5, FRowCount = 5, FFixedCols = 1, FFixedRows = 1;
    int FDefaultColWidth = 64, FDefaultRowHeight = 24, FGridLineWidth = 1;
    int FCol = 1, FRow = 1, FTopRow = 1, FLeftCol = 1;
    TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    TColor FFixedColor = clBtnFace;
    bool FDefaultDrawing = true;
    bool FEditorMode = false;
    TInplaceEdit *FInplaceEdit = nullptr;   // owned by the grid
    int FInplaceCol = -1, FInplaceRow = -1;
    TGridState FGridState = gsNormal;
    bool FAlwaysShowVertBar = false;   // with a vertical scroll style, even when every row fits

private:
    void PlaceScrollBars();
    void StartSizing(int ACol, int X);
    int SizingColumnAt(int X, int Y) const;
    void DrawMoveMark(TCanvas *Canvas);
    QHash<int, int> FColWidths, FRowHeights;
    QHash<int, bool> FTabStops;
    TBorderStyle FBorderStyle = bsSingle;
    TScrollStyle FScrollBars = ssBoth;
    QScrollBar *FVertBar = nullptr, *FHorzBar = nullptr;   // children of the widget
    bool FSyncingBars = false;
    int FSizingIndex = -1, FSizingPos = 0, FSizingOfs = 0;
    int FMoveIndex = -1, FMovePos = -1;
    QPoint FMoveStart;
};

// A grid of texts: Cells and Objects by column and row.
class TStringGrid : public TCustomGrid {
    VL_CLASS(TStringGrid)
    explicit TStringGrid(TComponent *AOwner);

    QString Cells(int ACol, int ARow) const { return FCells.value(Key(ACol, ARow)); }
    void SetCells(int ACol, int ARow, const QString &Value);
    TObject *Objects(int ACol, int ARow) const { return FObjects.value(Key(ACol, ARow)); }
    void SetObjects(int ACol, int ARow, TObject *Value);

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    std::function<void(TObject *Sender, int ACol, int ARow, QString &Value)> OnGetEditText;
    std::function<void(TObject *Sender, int ACol, int ARow, const QString &Value)> OnSetEditText;
    TMovedEvent OnColumnMoved;

protected:
    bool SelectCell(int ACol, int ARow) override;
    void DrawCell(int ACol, int ARow, const QRect &Rect, TGridDrawState State) override;
    void TopLeftChanged() override;
    QString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const QString &Value) override;
    void ColumnMoved(int FromIndex, int ToIndex) override;

private:
    static quint64 Key(int ACol, int ARow) { return (quint64(uint32_t(ACol)) << 32) | uint32_t(ARow); }
    QHash<quint64, QString> FCells;
    QHash<quint64, TObject *> FObjects;
};
