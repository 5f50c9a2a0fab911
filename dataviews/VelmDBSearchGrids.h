#pragma once
// The read-only grid of the choose-a-record forms: characters typed into it build a search text
// that positions the dataset on the nearest record of the search column (the first column after
// the frozen ones), shown in place of that column's title; the dataset is kept sorted on it.
#include "dataviews/VelmDBGrids.h"

class TVelmDBSearchGrid : public TVelmDBGrid {
    VL_CLASS(TVelmDBSearchGrid)
    explicit TVelmDBSearchGrid(TComponent *AOwner);

    bool SearchAlways = false;   // paging fills the search text with the new record's text
    bool ChangeCase = true;      // a first letter a to z is stored upper-case
    // Its own search text and column: they hide the base grid's search mode.
    QString SearchText() const { return FSearch; }
    virtual void SetSearchText(const QString &Value);
    QString LastSearchText;      // kept for the browse forms
    bool OkToChoose() const { return FOkToChoose; }
    int SearchColumn() const { return FSearchColumn; }
    // The current record's search value begins with the search text.
    bool SearchExactMatch() const { return FExactMatch; }
    TNotifyEvent BeforeRefreshView;   // Sender: the dataset

    using TVelmDBCustomGrid::SortedColumn;
    using TVelmDBCustomGrid::SetSortedColumn;

    // Reopens the dataset on its record when the grid has a refresh button.
    void RefreshRecords();
    virtual TDataSet *GetSearchDataSet() const;
    virtual bool CanSearch() { return true; }
    // The 1-based place of the search text in S (0: not there, or no search text).
    int SearchMatch(const QString &S) const;

    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    // The search column follows the frozen columns.
    void SetNewFixedCols(int Value) override;

protected:
    void DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState) override;
    void LinkActive(bool Value) override;
    void InvalidateActiveRow() override;
    void DoRefreshButtonClick() override;
    virtual void InternalLinkActive(bool Value);
    virtual void FixedColumnMoved(int FromIndex, int ToIndex);
    bool CheckColumnDrag(int &Origin, int &Destination, const QPoint &MousePt) override;
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void DrawColumnCell(const QRect &Rect, int DataCol, TColumn *Column, TGridDrawState State) override;
    void WndProc(TMessage &Message) override;
    void WMGetDlgCode(TMessage &Message) override;

private:
    // The column at the search position and its field; nil when there is none.
    TColumn *SearchColumnObject() const;
    TField *SearchField() const;
    void InvalidateSearchCells();
    bool FCaseInsensitive = true;
    QString FSearch;
    bool FExactMatch = false;
    bool FOkToChoose = false;
    uint16_t FSearchColumn = 0;
    bool FAlreadyInInternalLinkActive = false;
};
