#pragma once
// The grid's filter row: the one-row string grid above it (not owned; its form frees it) whose cell
// k, from the row's start cell on, holds the condition of the k-th visible column. It keeps the row's
// cells laid out under the columns, filters what may be typed into a cell, composes the cells into a
// WHERE text with its readable caption, and keeps the cells of a local filter read once for the
// record-by-record test. The grid owns it; its filter members delegate here.
#include "platform/vcl/Grids.h"

#include <memory>
#include <vector>

class TDataSet;
class TField;
class TFilterCellMatcher;
class TPopupMenu;
class TStringList;
class TVelmDBCustomGrid;
class TVelmStringGrid;

class TVelmDBGridFilterRow {
public:
    explicit TVelmDBGridFilterRow(TVelmDBCustomGrid &Grid);
    ~TVelmDBGridFilterRow();

    TVelmStringGrid *Row() const { return FRow; }
    // Hooks the row's events to the grid and lays the row out; nil forgets the row.
    void SetRow(TVelmStringGrid *Value);
    // The row's events no longer reach the grid (the row may outlive it).
    void Detach();
    TPopupMenu *Popup() const { return FPopup.get(); }
    TStringList *List() const { return FList.get(); }

    // The cell before the first column's: the row's FixedCols minus 1.
    int StartCol() const;
    void Init(bool UseFilter);
    void ShowColumns();
    void Refresh();
    void ResizeColumns();
    void ClearCells(int Index);
    void SetColumnValue(const QString &FieldName, const QString &Value);
    // The grid column of the current cell, or -1.
    int CellColumn() const;
    void SetByFieldName(const QString &FieldName, const QString &Value, bool NoAction);
    int ColumnFromFilter() const;
    // The WHERE text of the whole row; Caption takes its readable form.
    QString Compose(QString &Caption);

    // The local filter: the filled cells read once, and the test of a record against them.
    void ClearList();
    void ReadList();
    bool IsFieldInList(const QString &FieldName) const;
    bool Accepts() const;
    bool MatchCell(int ColumnIndex, const TField *Field, const QString &Text) const;

    // The row's events.
    void KeyPress(QChar &Key);
    void KeyDown(uint16_t &Key, TShiftState Shift);
    void MouseDown(TMouseButton Button, int X, int Y);
    void PopupMiniFilter();
    void TopLeftChanged();
    void DrawCell(TObject *Sender, int ACol, int ARow, const QRect &Rect);

private:
    // Visit(index, column, cell) for each visible column whose cell the row holds, in column order.
    template <class F>
    void ForEachCell(F Visit) const;
    TVelmDBCustomGrid &FGrid;
    TVelmStringGrid *FRow = nullptr;
    std::unique_ptr<TPopupMenu> FPopup;
    std::unique_ptr<TStringList> FList;
    // The cells of FList as read once, by entry.
    std::vector<std::unique_ptr<TFilterCellMatcher>> FMatchers;
    bool FSkipLeftChange = false;
};
