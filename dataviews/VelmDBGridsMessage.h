#pragma once
// The grid's message panel: a long cell text or a column's remark shown in a panel over the grid,
// near the point asked for and kept inside the grid, until a click on it or a move to another row
// hides it. The grid owns it; the panel lives outside the component tree.
#include <memory>

class QPoint;
class QString;
class TLabel;
class TPanel;
class TWinControl;

class TVelmDBGridCellMessage {
public:
    // Grid is the control the panel is shown on.
    explicit TVelmDBGridCellMessage(TWinControl *Grid);
    ~TVelmDBGridCellMessage();

    TPanel *Panel() const { return FPanel.get(); }
    TLabel *Label() const { return FLabel; }
    bool Showing() const;
    // Text at P (grid coordinates) for the cell ACol, ARow.
    void Show(int ACol, int ARow, const QString &Text, const QPoint &P);
    // Hides the panel, unless the cell is a data cell of the row shown (ACol 0 hides always).
    void Hide(int ACol, int ARow);

private:
    TWinControl *FGrid;
    std::unique_ptr<TPanel> FPanel;
    TLabel *FLabel = nullptr;   // owned by the panel
    int FRow = 0;   // the row the panel speaks of
};
