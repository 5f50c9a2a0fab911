#pragma once
// The data grid: the records of a dataset in rows, one column per field or per defined column, with
// an indicator column on the left and a title row at the top.
//
// The grid reads only the records it shows: its data link keeps a window of as many records as the
// grid has visible rows (BufferCount), which follows the dataset's current record; painting makes
// each row's record active for a moment (the link's ActiveRecord) and reads its fields. Scrolling
// moves the dataset, never the grid's rows: grid row r always shows window record r - TitleOffset.
#include "platform/vcl/Grids.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Collection.h"

#include <memory>

class TCustomDBGrid;
class TColumn;
class TDBGridColumns;

VL_ENUM(TDBGridOption, dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines,
        dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect,
        dgTitleClick, dgTitleHotTrack)
using TDBGridOptions = TSet<TDBGridOption>;
VL_ENUM(TDBGridColumnsState, csDefault, csCustomized)
VL_ENUM(TGridDrawingStyle, gdsClassic, gdsThemed, gdsGradient)

using TDrawColumnCellEvent =
    std::function<void(TObject *Sender, const QRect &Rect, int DataCol, TColumn *Column, TGridDrawState State)>;
using TDrawDataCellEvent = std::function<void(TObject *Sender, const QRect &Rect, TField *Field, TGridDrawState State)>;
using TDBGridClickEvent = std::function<void(TColumn *Column)>;

// A column's title: caption, colour, font and alignment, each following the grid or the field until
// it is set.
class TColumnTitle : public TPersistent {
    VL_CLASS(TColumnTitle)
    explicit TColumnTitle(TColumn *Column);
    ~TColumnTitle() override;
    void Assign(TPersistent *Source) override;
    TColumn *Column() const { return FColumn; }

    // The field's display label, or the field name, until set.
    QString Caption() const;
    void SetCaption(const QString &Value);
    bool CaptionAssigned() const { return FCaptionAssigned; }
    // The grid's fixed colour until set.
    TColor Color() const;
    void SetColor(TColor Value);
    // The grid's title font until changed.
    TFont *Font() const;
    void SetFont(TFont *Value) { Font()->Assign(Value); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    virtual void RestoreDefaults();

protected:
    void Changed();
    TColumn *FColumn;

private:
    QString FCaption;
    bool FCaptionAssigned = false;
    TColor FColor = clBtnFace;
    bool FColorAssigned = false;
    std::unique_ptr<TFont> FFont;
    bool FFontAssigned = false;
    bool FSyncingFont = false;
    TAlignment FAlignment = taLeftJustify;
};

class TColumn : public TCollectionItem {
    VL_CLASS(TColumn)
    explicit TColumn(TCollection *ACollection);
    ~TColumn() override;
    void Assign(TPersistent *Source) override;

    TCustomDBGrid *Grid() const;
    // The dataset's field of that name while the grid's data link is active.
    TField *Field() const;
    void SetField(TField *Value);
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &Value);
    TColumnTitle *Title() const;
    void SetTitle(TColumnTitle *Value) { Title()->Assign(Value); }
    // -1 while the column is not showing.
    int Width() const;
    void SetWidth(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Showing() const { return FVisible; }
    // The grid's colour until set.
    TColor Color() const;
    void SetColor(TColor Value);
    bool ColorAssigned() const { return FColorAssigned; }
    // The grid's font until changed.
    TFont *Font() const;
    void SetFont(TFont *Value) { Font()->Assign(Value); }
    // The field's alignment until set.
    TAlignment Alignment() const;
    void SetAlignment(TAlignment Value);
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    TStrings *PickList() const;
    void SetPickList(TStrings *Value);
    int DropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int Value) { FDropDownRows = Value; }
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value);
    // Made by the grid for a field while no columns are defined.
    bool IsDefault() const { return FDefault; }
    virtual int DefaultWidth() const;
    virtual void RestoreDefaults();

protected:
    friend class TCustomDBGrid;
    friend class TDBGridColumns;
    friend class TColumnTitle;
    // The title's class; called once, on the first reach of Title.
    virtual TColumnTitle *CreateTitle();
    void Changed(bool AllItems = false) { TCollectionItem::Changed(AllItems); }

private:
    QStringList PickListLines() const;
    void SetPickListLines(const QStringList &Value);
    QString FFieldName;
    mutable TField *FField = nullptr;
    mutable std::unique_ptr<TColumnTitle> FTitle;
    int FWidth = 0;
    bool FWidthAssigned = false;
    bool FVisible = true;
    TColor FColor = clWindow;
    bool FColorAssigned = false;
    std::unique_ptr<TFont> FFont;
    bool FFontAssigned = false;
    bool FSyncingFont = false;
    TAlignment FAlignment = taLeftJustify;
    bool FAlignmentAssigned = false;
    bool FReadOnly = false;
    std::unique_ptr<TStringList> FPickList;
    int FDropDownRows = 7;
    bool FExpanded = true;
    bool FDefault = false;
};

class TDBGridColumns : public TCollection {
    VL_CLASS(TDBGridColumns)
    // Items are made by ItemFactory (the grid's column class).
    TDBGridColumns(TCustomDBGrid *AGrid, TItemFactory ItemFactory);
    TCustomDBGrid *Grid() const { return FGrid; }
    TColumn *Items(int Index) const { return static_cast<TColumn *>(TCollection::Items(Index)); }
    TColumn *operator[](int Index) const { return Items(Index); }
    // A column added by code makes the columns the grid's own: no more columns made for the fields.
    TColumn *Add();
    TDBGridColumnsState State() const;
    void SetState(TDBGridColumnsState Value);
    void RestoreDefaults();
    // The default columns made again for the dataset's fields.
    void RebuildColumns();

protected:
    friend class TCustomDBGrid;
    void Update(TCollectionItem *Item) override;
    TCustomDBGrid *FGrid;
    bool FAddingDefault = false;
};

// The grid's data link: it tells the grid of every change of the dataset and keeps whether the cell
// being edited was changed (Modified) until its text is written (UpdateData).
class TGridDataLink : public TDataLink {
public:
    explicit TGridDataLink(TCustomDBGrid *AGrid) : FGrid(AGrid) {}
    TCustomDBGrid *Grid() const { return FGrid; }
    // The edit text of the current cell was changed by the user.
    virtual void Modified() { FModified = true; }
    bool IsModified() const { return FModified; }
    bool InUpdateData() const { return FInUpdateData; }
    // Drops a pending cell edit, or cancels the record when there is none.
    void Reset();
    // The window's record is the last of the dataset.
    bool Eof() const;
    // Writes the edited text into the field (UpdateRecord calls this).
    using TDataLink::UpdateRecord;
    void UpdateDataNow() { UpdateData(); }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int Distance) override;
    void EditingChanged() override;
    void FocusControl(TField *Field) override;
    void LayoutChanged() override;
    void RecordChanged(TField *Field) override;
    void UpdateData() override;
    TCustomDBGrid *FGrid;
    bool FModified = false;
    bool FInUpdateData = false;
};

// The rows chosen with the multi-select option, by bookmark.
class TBookmarkList {
public:
    explicit TBookmarkList(TCustomDBGrid *AGrid) : FGrid(AGrid) {}
    int Count() const { return int(FList.size()); }
    TBookmark Items(int Index) const { return FList.at(Index); }
    void Clear() { FList.clear(); }
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool Value);

private:
    TCustomDBGrid *FGrid;
    QList<TBookmark> FList;
};

class TCustomDBGrid : public TCustomGrid {
    VL_CLASS(TCustomDBGrid)
    explicit TCustomDBGrid(TComponent *AOwner);
    ~TCustomDBGrid() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Loaded() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *Value);
    TDBGridColumns *Columns() const;
    void SetColumns(TDBGridColumns *Value);
    TDBGridOptions Options() const { return FDBOptions; }
    virtual void SetDBOptions(TDBGridOptions Value);
    void SetOptions(TDBGridOptions Value) { SetDBOptions(Value); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TFont *TitleFont() const { return FTitleFont.get(); }
    void SetTitleFont(TFont *Value) { FTitleFont->Assign(Value); }
    TGridDrawingStyle DrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TGridDrawingStyle Value) { FDrawingStyle = Value; Invalidate(); }
    // 1 with the indicator column, else 0; the title row likewise.
    int IndicatorOffset() const { return FIndicatorOffset; }
    int TitleOffset() const { return FTitleOffset; }
    // The data column of the current grid column, and its field.
    int SelectedIndex() const { return RawToDataColumn(Col()); }
    void SetSelectedIndex(int Value);
    TField *SelectedField() const;
    int FieldCount() const;
    TField *Fields(int Index) const;
    TBookmarkList *SelectedRows() const { return FBookmarks.get(); }
    TGridDataLink *DataLink() const;
    int RawToDataColumn(int ACol) const { return ACol - FIndicatorOffset; }
    int DataToRawColumn(int ACol) const { return ACol + FIndicatorOffset; }
    // Draws the column's value as the grid does by itself; for OnDrawColumnCell handlers.
    void DefaultDrawColumnCell(const QRect &Rect, int DataCol, TColumn *Column, TGridDrawState State);
    int UpdateLock() const { return FUpdateLock; }
    int LayoutLock() const { return FLayoutLock; }
    void BeginUpdate() { ++FUpdateLock; }
    void EndUpdate();
    void InvalidateColumn(TColumn *Column);
    void InvalidateTitles();
    // The columns were changed: the grid's columns, widths and rows follow.
    virtual void LayoutChanged();

    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;
    TMovedEvent OnColumnMoved;
    TDrawColumnCellEvent OnDrawColumnCell;
    TDrawDataCellEvent OnDrawDataCell;
    TNotifyEvent OnEditButtonClick;
    TDBGridClickEvent OnCellClick;
    TDBGridClickEvent OnTitleClick;

protected:
    friend class TGridDataLink;
    friend class TDBGridColumns;
    friend class TColumn;
    friend class TColumnTitle;
    friend class TBookmarkList;
    // The classes of the grid's parts; each is asked once, on first use.
    virtual TDBGridColumns *CreateColumns();
    virtual TGridDataLink *CreateDataLink();
    TInplaceEdit *CreateEditor() override;

    // What the data link tells.
    virtual void LinkActive(bool Value);
    virtual void DataChanged();
    virtual void EditingChanged();
    virtual void RecordChanged(TField *Field);
    virtual void Scroll(int Distance);
    virtual void UpdateData();

    bool AcquireLayoutLock();
    void BeginLayout();
    void EndLayout();
    virtual void InternalLayout();
    virtual void SetColumnAttributes();
    void UpdateRowCount();
    // The grid's row follows the dataset's current record.
    void UpdateActive();
    // How many data rows fit under the titles.
    int RowsThatFit() const;

    void DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState) override;
    virtual void DrawColumnCell(const QRect &Rect, int DataCol, TColumn *Column, TGridDrawState State);
    virtual void DrawDataCell(const QRect &Rect, TField *Field, TGridDrawState State);
    virtual bool HighlightCell(int DataCol, int DataRow, const QString &Value, TGridDrawState AState);
    bool IsActiveControl() const;

    virtual void ColEnter();
    virtual void ColExit();
    virtual void TitleClick(TColumn *Column);
    virtual void CellClick(TColumn *Column);
    void EditButtonClick() override;
    // Moves to grid column RawCol; with a Direction, past hidden columns that way.
    void MoveCol(int RawCol, int Direction);
    void ColumnMoved(int FromIndex, int ToIndex) override;
    bool BeginColumnDrag(int &Origin, int &Destination, const QPoint &MousePt) override;
    bool CheckColumnDrag(int &Origin, int &Destination, const QPoint &MousePt) override;
    void TopLeftChanged() override;

    QString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const QString &Value) override;
    QString GetEditMask(int ACol, int ARow) override;
    TEditStyle GetEditStyle(int ACol, int ARow) override;
    bool CanEditShow() override;
    bool CanEditModify() override;

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    bool DoMouseWheelDown(TShiftState Shift, const QPoint &MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, const QPoint &MousePos) override;
    void CMExit(TMessage &Message) override;
    void CMFontChanged(TMessage &Message) override;
    void BoundsChanged() override;
    void UpdateScrollBars() override;
    void VerticalScroll(int Action, int Position) override;

    QString FEditText;
    int FIndicatorOffset = 1, FTitleOffset = 1;
    bool FInColExit = false;

private:
    void UpdateDefaultRowHeight();
    void UpdateTitleHeight();
    mutable std::unique_ptr<TGridDataLink> FDataLink;
    mutable std::unique_ptr<TDBGridColumns> FColumns;
    std::unique_ptr<TFont> FTitleFont;
    std::unique_ptr<TBookmarkList> FBookmarks;
    TDBGridOptions FDBOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                              dgConfirmDelete, dgCancelOnExit, dgTitleClick, dgTitleHotTrack};
    bool FReadOnly = false;
    TGridDrawingStyle FDrawingStyle = gdsClassic;
    int FLayoutLock = 0;
    int FUpdateLock = 0;
    int FSelRow = 0;
};

// The data grid as forms place it.
class TDBGrid : public TCustomDBGrid {
    VL_CLASS(TDBGrid)
    using TCustomDBGrid::TCustomDBGrid;
};
