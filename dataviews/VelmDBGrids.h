#pragma once
// The framework's data-aware grid: the platform's data grid with its own painting (indicator
// pictures, zebra rows, selection bars, sort arrows, remark marks, a logo below the rows), frozen
// data columns, row-height multiplication, a message panel for long texts and remarks, deletion of
// the selected rows, recorder lines and a column layout kept in the settings store. Its columns carry
// display overrides, set flags, a cell lock and a sort direction.
#include "platform/vcl/DBGrids.h"
#include "core/VelmPersistent.h"

#include <QPoint>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class TBitmap;
class TForm;
class TImageList;
class TLabel;
class TPanel;
class TPopupMenu;
class TStringGrid;
class TVelmActiveCheckBox;
class TVelmDBDataConnection;
class TVelmDBListDlg;
class TFieldDataLink;
class TDataLink;
class TVelmDBCustomGrid;
class TVelmDBGridStateDataLink;
class TVelmDBSQLTable;
class TVelmTouchButton;
class TVelmDBGridCellMessage;
class TVelmDBGridFilterRow;
class TVelmDBGridLayoutStore;
class TVelmDBGridSelection;

VL_ENUM(TRefreshButtonState, rbsUp, rbsDown)
VL_ENUM(TSeparatorModeStyle, smsNone, smsPrincipale, smsSecundare, smsTertiare)
VL_ENUM(TColumnEditorMsg, cemHide, cemFree)
VL_ENUM(TVelmDBAllowedOp, aoInsert, aoDelete, aoSearch)
using TVelmDBAllowedOps = TSet<TVelmDBAllowedOp>;
VL_ENUM(TVelmDBGridWorkingModifier, gwmROOnEmptyDS, gwmAutoResizeOnColChange, gwmFocusOnTitleClick)
using TVelmDBGridWorkingModifiers = TSet<TVelmDBGridWorkingModifier>;
VL_ENUM(TVelmDBColumnButtonStyle, cbsNone, cbsComboOnly, cbsComboEdit, cbsLookupOnly, cbsLookupEdit)
VL_ENUM(TVelmDBLookupColumnStyle, lcsView, lcsDialog)

class TVelmDBColumn;

using TOnDeleteSelected = std::function<void()>;
using TDataDblClickEvent = std::function<void(TObject *Sender, int X, int Y)>;
using TOnDoConfigEvent = std::function<void(TObject *Sender)>;
using TGetExpertEvent = std::function<void(TVelmDBSQLTable *&JurnTable)>;
using TCheckColumnIsHidden = std::function<void(TVelmDBColumn *Column, bool &isHidden)>;
using TModifyEvent = std::function<void(TObject *Sender, bool &CanModify)>;
using TDoToateEvent = std::function<void(bool &SQLFiltering, bool Mes)>;
// The filter row as composed once per filtering: the WHERE text and its readable caption.
struct TVelmDBGridFilter {
    QString Where;
    QString Caption;
};
// The host's part of a filtering: given the filter the grid composed, it filters in SQL and says so
// in SQLFiltering. A handler that takes SQLFiltering alone is accepted as one that ignores the filter.
class TDoFiltrareEvent : public std::function<void(bool &SQLFiltering, const TVelmDBGridFilter &Filter)> {
    using TFunction = std::function<void(bool &, const TVelmDBGridFilter &)>;
    template <class F>
    static constexpr bool TakesFlagOnly =
        std::is_invocable_v<F &, bool &> && !std::is_invocable_v<F &, bool &, const TVelmDBGridFilter &>;

public:
    using TFunction::TFunction;
    using TFunction::operator=;
    TDoFiltrareEvent() = default;
    template <class F>
        requires TakesFlagOnly<F>
    TDoFiltrareEvent(F Handler)
        : TFunction([H = std::move(Handler)](bool &SQLFiltering, const TVelmDBGridFilter &) mutable { H(SQLFiltering); })
    {
    }
    template <class F>
        requires TakesFlagOnly<F>
    TDoFiltrareEvent &operator=(F Handler)
    {
        TFunction::operator=(TDoFiltrareEvent(std::move(Handler)));
        return *this;
    }
};
using TCreateFilteredEvent = std::function<void(const QString &WhereBuf)>;
using TDblClickInPoint = std::function<void(TObject *Sender, const QPoint &Point)>;
using TColumnEditorCallback = std::function<void(TObject *Sender, TColumnEditorMsg Msg)>;
using TVelmDBUpdateDataEvent = std::function<void(TObject *Sender, QString &aText)>;
using TVelmDBDrawACellEvent = std::function<void(TObject *Sender, TCanvas *Canvas, const QRect &Rect, int DataCol,
                                                 TVelmDBColumn *Column, TGridDrawState State, bool &Painted)>;
using TVelmDBDrawTreeIconEvent =
    std::function<void(TObject *Sender, TCanvas *Canvas, TBitmap *Bitmap, TVelmDBColumn *DrawColumn, int ACol, int ARow,
                       bool IsLeaf, int Level, bool &Painted)>;
using TVelmDBCheckNodeTypeEvent = std::function<void(TObject *Sender, TVelmDBColumn *DrawColumn, int ACol, int ARow,
                                                     bool &IsLeaf, int &Level)>;
using TVelmDBOnSelectCellEvent = std::function<void(TObject *Sender, int ACol, int ARow, bool &CanSelectCell)>;
using TVelmDBPaintInplaceEvent = std::function<void(TObject *Sender, TCanvas *Canvas, const QRect &Rect)>;
using TVelmDBColumnLockCheck = std::function<void(TObject *Sender, int ACol, int ARow, bool &Lock)>;

// The filter row above the grid: a one-row string grid whose cells become conditions. Its cell
// editor hands every key to the row's own key events first, so that the grid that owns the row
// decides what may be typed and what Enter, Escape and the function keys do.
class TVelmStringGrid : public TStringGrid {
    VL_CLASS(TVelmStringGrid)
    using TStringGrid::TStringGrid;
    TNotifyEvent OnProcessCodBare;

protected:
    TInplaceEdit *CreateEditor() override;
};

class TVelmDBColumnTitleCtrl;
class TVelmDBColumnTitleCtrlProps;

// A column's title. It can carry one live control (a button or a check box, dataviews/
// VelmDBGridsTitle.h): ButtonProps describes it, and the control exists only while the description
// is active, placed anew each time the grid paints the title.
class TVelmDBColumnTitle : public TColumnTitle {
    VL_CLASS(TVelmDBColumnTitle)
    explicit TVelmDBColumnTitle(TColumn *Column);
    ~TVelmDBColumnTitle() override;
    TVelmDBColumnTitleCtrlProps *ButtonProps() const { return FCtrlProps.get(); }
    // Copies the description and brings the control up to date.
    void SetButtonProps(TVelmDBColumnTitleCtrlProps *Value);
    // The holder of the live control, made on the first call.
    TVelmDBColumnTitleCtrl *Ctrl() { return GetCtrl(); }
    TVelmDBColumnTitleCtrl *CtrlIfMade() const { return FCtrl; }
    // The caption the title paints.
    QString PatchCaption() const { return GetPatchCaption(); }
    QString GetPatchCaption() const;
    // Whether the description is active, i.e. a live control shows in the title.
    bool ControlActive() const;
    TVelmDBColumnTitleCtrl *GetCtrl();
    void UpdateCtrl();

private:
    friend class TVelmDBColumnTitleCtrl;
    TVelmDBColumnTitleCtrl *FCtrl = nullptr;   // owned (its component owner is the grid, if any)
    std::unique_ptr<TVelmDBColumnTitleCtrlProps> FCtrlProps;
};

// The cell editor: the list editor fitted to the grid's columns. Per button style it is read-only
// (combo and lookup cells), its button may cover the whole cell (a lookup cell), and it paints its
// own button face, arrow, dots and text; pick-list items "code==text" show their text; a number cell
// works out the sum typed into it on Enter or "="; a date cell completes a bare day with the working
// month and year; a click in touch-screen mode opens the grid's keypad.
class TVelmDBGridInplaceEdit : public TInplaceEditList {
    VL_CLASS(TVelmDBGridInplaceEdit)
    explicit TVelmDBGridInplaceEdit(TComponent *AOwner);
    ~TVelmDBGridInplaceEdit() override;

    void UpdateContents() override;
    void DropDown() override;
    void CloseUp(bool Accept) override;
    // Writes the recorder line of EKeysBuffer (nothing fills it here; the grid's KeysBuffer collects).
    void AddWiz();
    TDataSource *LookupSource() const { return FLookupSource; }
    bool InUpdateContents() const { return FInUpdateContents; }
    // A cell that keeps its selection: a lookup-only or read-only column.
    bool SelectionLocked() const;
    void SetSelStart(int Value) override;
    void SetSelLength(int Value) override;

    TVelmDBPaintInplaceEvent OnPaintInplaceEdit;
    QString EKeysBuffer;

protected:
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    void Click() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void BoundsChanged() override;
    void PaintButton(QPainter &Painter, const QRect &R) override;
    void WMPaint(TMessage &Message) override;
    void WndProc(TMessage &Message) override;
    void CMEnter(TMessage &Message) override;

private:
    TVelmDBCustomGrid *VelmGrid() const;
    TVelmDBColumn *CurrentColumn() const;
    // Passes the key to the grid's own key handling and marks it used.
    void KeyToGrid(uint16_t &Key, TShiftState Shift);
    // The text of a number cell worked out; false (text unchanged) when it is no sum.
    bool EvaluateText();
    void CopyCellText();
    // Whether the editor draws itself (every style but a plain editable cell).
    bool OwnPainting() const;
    // The whole editor as the column shows it, into the canvas of PaintDC (editor coordinates).
    void PaintFace(bool WithButton);
    void PaintButtonFace(const QRect &R);
    TDataSource *FLookupSource = nullptr;   // owned by the editor
    bool FInUpdateContents = false;
    bool FSkipContextMenu = false;          // a right click opened a record instead of the menu
};

// Takes the pending message Msg of the window out of the queue (the character of a key the editor
// handled itself).
void RemovePendingMessage(HWND Wnd, UINT Msg);
class TVelmDBModule;
// A module may open a record unless the dataset is its own while its master table is being edited.
bool ModuleMayShowRecord(TVelmDBModule *Module, TDataSet *DataSet);

class TVelmDBColumn : public TColumn {
    VL_CLASS(TVelmDBColumn)
    explicit TVelmDBColumn(TCollection *ACollection);
    ~TVelmDBColumn() override;
    void Assign(TPersistent *Source) override;
    TVelmDBCustomGrid *VelmGrid() const;

    QString Observatii() const { return FObservatii; }
    virtual void SetObservatii(const QString &Value);
    QString Titlu() const { return FTitlu; }
    virtual void SetTitlu(const QString &Value);
    int ColBold() const { return FColBold; }
    virtual void SetColBold(int Value);
    int TitluBold() const { return FTitluBold; }
    virtual void SetTitluBold(int Value);
    QString DisplayFormat() const { return FDisplayFormat; }
    virtual void SetDisplayFormat(const QString &Value);
    TVelmDBColumnButtonStyle ButtonStyle() const { return FButtonStyle; }
    virtual void SetButtonStyle(TVelmDBColumnButtonStyle Value);
    virtual bool TranslateValue() const { return FTranslateValue; }
    virtual void SetTranslateValue(bool Value);
    // The grid's OnCheckColumnIsHidden decides when it is assigned.
    bool Hidden() const;
    virtual void SetHidden(bool Value);
    bool UseZebraColor() const { return FUseZebraColor; }
    virtual void SetUseZebraColor(bool Value);
    bool IsSelector() const { return FIsSelector; }
    virtual void SetIsSelector(bool Value);
    bool IsAutonumbering() const { return FIsAutonumbering; }
    virtual void SetIsAutonumbering(bool Value);
    bool IsFiltered() const { return FIsFiltered; }
    void SetIsFiltered(bool Value);
    bool IsAutoComplete() const { return FIsAutoComplete; }
    virtual void SetIsAutoComplete(bool Value);
    bool IsSecondary() const { return FIsSecondary; }
    virtual void SetIsSecondary(bool Value);
    bool IsTertiary() const { return FIsTertiary; }
    virtual void SetIsTertiary(bool Value);
    bool DynamicWidth() const { return FDynamicWidth; }
    virtual void SetDynamicWidth(bool Value);
    int InvisibleWidth() const { return FInvisibleWidth; }
    void SetInvisibleWidth(int Value);
    QString LookupField() const { return FLookupField; }
    void SetLookupField(const QString &Value);
    QString LookupDisplay() const { return FLookupDisplay; }
    void SetLookupDisplay(const QString &Value);
    TDataSource *LookupSource() const;
    void SetLookupSource(TDataSource *Value);
    TVelmDBLookupColumnStyle LookupStyle() const { return FLookupStyle; }
    void SetLookupStyle(TVelmDBLookupColumnStyle Value);
    bool DefaultMonthYear() const { return FDefaultMonthYear; }
    void SetDefaultMonthYear(bool Value);
    bool MonthYearReadOnly() const { return FMonthYearReadOnly; }
    void SetMonthYearReadOnly(bool Value);
    QString Separator() const { return FSeparator; }
    void SetSeparator(const QString &Value);
    int DataType() const { return FDataType; }
    void SetDataType(int Value);
    bool Lockable() const { return FLockable; }
    void SetLockable(bool Value) { FLockable = Value; }
    bool LockableCheck() const { return FLockableCheck; }
    void SetLockableCheck(bool Value) { FLockableCheck = Value; }
    TVelmDBColumnLockCheck LockCheck;
    bool TreeColumn() const { return FTreeColumn; }
    void SetTreeColumn(bool Value);
    // Nil while empty when the grid is being written to a form file, so that no empty icon is stored.
    TBitmap *TreeIconNode() const;
    void SetTreeIconNode(TBitmap *Value);
    TBitmap *TreeIconLeaf() const;
    void SetTreeIconLeaf(TBitmap *Value);
    // The icons as they are, empty or not.
    TBitmap *NodeIcon() const { return FTreeIconNode.get(); }
    TBitmap *LeafIcon() const { return FTreeIconLeaf.get(); }
    QPoint TreeIconNodeTransp() const { return FTreeIconNodeTransp; }
    void SetTreeIconNodeTransp(const QPoint &Value);
    QPoint TreeIconLeafTransp() const { return FTreeIconLeafTransp; }
    void SetTreeIconLeafTransp(const QPoint &Value);
    bool OldVisible() const { return FOldVisible; }
    void SetOldVisible(bool Value) { FOldVisible = Value; }
    bool CanSelect() const { return FCanSelect; }
    // Refused for the grid's selected column.
    void SetCanSelect(bool Value);
    bool Sortable() const { return FSortable; }
    void SetSortable(bool Value) { FSortable = Value; }
    TNotifyEvent OnTitleButtonClick;

    // Public state. Keys are 64-bit: a key above 2^31 never stands for another record.
    int64_t KeyValue() const { return FKeyValue; }
    void SetKeyValue(int64_t Value);
    QString LookupText() const { return FLookupText; }
    void SetLookupText(const QString &Value) { FLookupText = Value; }
    // The column opens a lookup (pick list or search form) from its button.
    bool IsLookupBtn() const;
    TWinControl *LookupControl = nullptr;
    int InternalIndex() const { return FInternalIndex; }
    void SetInternalIndex(int Value) { FInternalIndex = Value; }
    // 0 unsorted, 1 ascending, 2 descending; 1 and 2 sort the grid's dataset on the column's field.
    uint8_t SortedWay() const { return FSortedWay; }
    void SetSortedWay(uint8_t Value);
    TColor OldColColor() const { return FOldColColor; }
    void SetOldColColor(TColor Value) { FOldColColor = Value; }
    TColor OldTitleColor() const { return FOldTitleColor; }
    void SetOldTitleColor(TColor Value) { FOldTitleColor = Value; }

    bool WithDrawFocusRect = true;
    bool ButtonNotReadOnly = false;
    TField *FieldForColor = nullptr;
    TColor FZebraColor = 0;   // 0: not computed yet
    TColor FOddColor = -1;
    bool NotTouchMode = false;
    TDataSet *ExternalMemTable = nullptr;
    TDataSet *ExternalMemDetail = nullptr;
    QString LookupFieldDetail, LookupDisplayDetail;
    QString FOriginalFieldName;

    // Whether the cell (grid coordinates) is locked against editing.
    bool IsCellLocked(int ACol, int ARow);

    // The autocomplete button: copies the current record's value into every or every selected row.
    void AutoCompleteColls(TObject *Sender);
    void InitAutoComplete();

    // The layout record under ParentKey + "@" + FieldName.
    void ReadObj(IVelmReader *) {}
    void WriteObj(IVelmWriter *) {}
    void WriteChildObj(const QString &ParentKey, IVelmWriter *Writer);
    void ReadChildObj(const QString &ParentKey, IVelmReader *Reader);

    // The display text of a lookup key: the LookupDisplay fields of the record whose LookupField
    // holds it, in the view of a data connection or a memory table (view style) or the lookup
    // source's dataset (dialog style); "Cod inexistent: " and the key when no record has it.
    QString GetLookupText(int64_t Key);
    // The cell text of a lookup-button column; the view style remembers every key it found.
    QString GetFieldLookupText(const TField *Field);
    // The lookup button of the current cell: the pick list (dialog style) or the view's search
    // form (view style); the key chosen is written into the column's field.
    void Edit();
    // A lookup button follows the grid's record through a link on its field.
    void UpdateFieldLink();
    void ClearLookupCache() { FLookupCache.clear(); }
    int LookupCacheCount() const { return int(FLookupCache.size()); }
    TFieldDataLink *FieldLink() const { return FFieldLink.get(); }

protected:
    friend class TVelmDBCustomGrid;
    TColumnTitle *CreateTitle() override;
    virtual bool DefaultTranslateValue() const { return false; }
    virtual bool DefaultHidden() const { return false; }
    virtual TVelmDBColumnButtonStyle DefaultButtonStyle() const { return cbsNone; }
    // Repaints the grid when it is there, loaded and visible.
    void RepaintGrid();

    QString FObservatii, FTitlu, FDisplayFormat;
    int FColBold = -1, FTitluBold = -1;

public:
    // The design values remembered when the layout was read: -1 and an empty Titlu go back to them.
    QString FOldObservatii, FOldTitlu;
    int FOldColBold = 0, FOldTitluBold = 0;
    // Stored values as they are, for the layout (no setter logic).
    void StoreBoldFlags(int ColBoldValue, int TitluBoldValue)
    {
        FColBold = ColBoldValue;
        FTitluBold = TitluBoldValue;
    }

private:
    void StoreBitmap(std::unique_ptr<TBitmap> &Target, bool &WasNull, QPoint &Transp, TBitmap *Value);
    TVelmDBColumnButtonStyle FButtonStyle = cbsNone;
    bool FTranslateValue = false;
    bool FHidden = false;
    bool FUseZebraColor = true;
    bool FIsSelector = false;
    bool FIsAutonumbering = false;
    bool FIsFiltered = true;
    bool FIsAutoComplete = false;
    bool FIsSecondary = false;
    bool FIsTertiary = false;
    bool FDynamicWidth = false;
    int FInvisibleWidth = 0;
    QString FLookupField, FLookupDisplay;
    TVelmDBLookupColumnStyle FLookupStyle = lcsView;
    bool FDefaultMonthYear = false;
    bool FMonthYearReadOnly = false;
    QString FSeparator = QStringLiteral(";");
    int FDataType = 0;
    bool FLockable = false;
    bool FLockableCheck = false;
    bool FTreeColumn = false;
    std::unique_ptr<TBitmap> FTreeIconNode, FTreeIconLeaf;
    bool FWasNullNode = true, FWasNullLeaf = true;
    QPoint FTreeIconNodeTransp, FTreeIconLeafTransp;
    bool FOldVisible = false;
    bool FCanSelect = true;
    bool FSortable = false;
    int64_t FKeyValue = 0;
    QString FLookupText;
    bool FKeyNotFound = false;
    struct TVelmDBCachedKey {
        int64_t KeyValue;
        QString Value;
    };
    QList<TVelmDBCachedKey> FLookupCache;   // in the order found
    // Holds LookupSource: it forgets a source that is freed.
    std::unique_ptr<TDataLink> FLookupLink;
    std::unique_ptr<TFieldDataLink> FFieldLink;
    TVelmDBListDlg *FListDlg = nullptr;   // owned
    bool FAlreadyChecked = false;
    std::function<void(TObject *Sender, TDataSet *DataSet)> FSavedAfterChoose;
    void RefreshLookupText();
    TVelmDBDataConnection *LookupConnection() const;
    TDataSet *LookupDataSet() const;
    void PrepareLookupDataSet();
    void ApplyLookupChoice(TDataSet *DataSet);
    TVelmDBListDlg *GetListDialog();
    void SetKeyValueFromField(const TField *Field);
    void FieldLinkActiveChanged();
    void CreateLookupLinks();
    void FreeLookup();
    int FInternalIndex = 0;
    uint8_t FSortedWay = 0;
    TColor FOldColColor = clWindow;
    TColor FOldTitleColor = clBtnFace;
};

class TMyDBGridColumns : public TDBGridColumns {
    VL_CLASS(TMyDBGridColumns)
    explicit TMyDBGridColumns(TCustomDBGrid *AGrid);
    TVelmDBColumn *Items(int Index) const { return static_cast<TVelmDBColumn *>(TDBGridColumns::Items(Index)); }

protected:
    void Update(TCollectionItem *Item) override;
};

class TVelmDBGridDataLink : public TGridDataLink {
public:
    explicit TVelmDBGridDataLink(TVelmDBCustomGrid *AGrid);
    void Modified() override;
    bool FModified_ = false;        // an edit of the current record is pending
    bool FInUpdateData_ = false;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField *Field) override;
    void UpdateData() override;

private:
    TVelmDBCustomGrid *VelmGrid() const;
};

class TVelmDBCustomGrid : public TCustomDBGrid {
    VL_CLASS(TVelmDBCustomGrid)
    explicit TVelmDBCustomGrid(TComponent *AOwner);
    ~TVelmDBCustomGrid() override;

    TMyDBGridColumns *VelmColumns() const { return static_cast<TMyDBGridColumns *>(Columns()); }
    TVelmDBColumn *VelmColumn(int Index) const;
    TVelmDBColumn *GetColumnByFieldName(const QString &FieldName) const;

    // ---- published
    TColor ZebraColor() const { return FZebraColor; }
    void SetZebraColor(TColor Value);
    bool UseFilter() const { return FUseFilter; }
    void SetUseFilter(bool Value) { FUseFilter = Value; }
    // Kept nil: their setters store nothing.
    TVelmActiveCheckBox *BShowFiltered() const { return nullptr; }
    void SetBShowFiltered(TVelmActiveCheckBox *) {}
    TVelmActiveCheckBox *BShowAll() const { return nullptr; }
    void SetBShowAll(TVelmActiveCheckBox *) {}
    TVelmStringGrid *FilterGrid() const;
    void SetFilterGrid(TVelmStringGrid *Value);
    int HeightFactor() const { return FHeightFactor; }
    virtual void SetHeightFactor(int Value);
    virtual int GetNewFixedCols() const { return FFixedCols_; }
    virtual void SetNewFixedCols(int Value);
    int NewFixedCols() const { return GetNewFixedCols(); }
    bool HasRefreshButton() const { return FHasRefreshButton; }
    void SetHasRefreshButton(bool Value);
    TDataSource *StateDataSource() const;
    void SetStateDataSource(TDataSource *Value);
    bool AutoAppendOnMove() const { return FAutoAppendOnMove; }
    void SetAutoAppendOnMove(bool Value) { FAutoAppendOnMove = Value; }
    TVelmDBAllowedOps AllowedOps() const { return FAllowedOps; }
    void SetAllowedOps(TVelmDBAllowedOps Value) { FAllowedOps = Value; }
    TVelmDBGridWorkingModifiers GridWorkingMods() const { return FGridWorkingMods; }
    void SetGridWorkingMods(TVelmDBGridWorkingModifiers Value) { FGridWorkingMods = Value; }
    TVelmDBPaintInplaceEvent OnPaintInplaceEdit() const { return FOnPaintInplaceEdit; }
    void SetOnPaintInplaceEdit(TVelmDBPaintInplaceEvent Value);

    TDataDblClickEvent OnDataDblClick;
    TOnDoConfigEvent OnStartConfig, OnStopConfig;
    TVelmDBDrawTreeIconEvent OnDrawTreeIcon;
    TVelmDBCheckNodeTypeEvent OnCheckNodeType;
    TNotifyEvent OnRefreshButtonClick;
    TDblClickInPoint OnDblClickInPoint;
    TVelmDBDrawACellEvent OnDrawACell;
    TVelmDBOnSelectCellEvent OnSelectCell;
    TVelmDBUpdateDataEvent OnBeforeUpdateData, OnAfterUpdateData, OnErrorUpdateData;
    TDoToateEvent OnDoToate;
    TDoFiltrareEvent OnDoFiltrare;
    TCreateFilteredEvent OnCreateFiltered;
    TNotifyEvent OnDblClick;

    // ---- public
    TOnDeleteSelected OnDeleteSelected;
    TNotifyEvent OnSortedOrderChanged;
    TColumnEditorCallback ColumnEditorCallBack;
    TGetExpertEvent GetExpertTable;   // never fired by the grid
    TCheckColumnIsHidden OnCheckColumnIsHidden;
    TModifyEvent OnCheckAutoCompleteCol, CanStartAutocomplete;
    // The key field of the multi-selection (-1 off) and the selected keys. Reading the field
    // switches the selection on by itself once, for an open dataset whose first field is an exact
    // numeric (a key column).
    int MultiSelectField() const { return const_cast<TVelmDBCustomGrid *>(this)->GetMultiSelectField(); }
    int GetMultiSelectField();
    void SetMultiSelectField(int Value);
    int MultiSelectCount() const;
    // The current record joins, leaves or toggles the selection; keys are read as 64-bit integers.
    void AddRowSelected(TDataSource *aDatasource = nullptr);
    void DelRowSelected(TDataSource *aDatasource = nullptr);
    void InvertRowSelected(TDataSource *aDatasource);
    bool FindRowSelected();
    // The current record takes part in an operation on the selected rows (every record does while
    // nothing is selected).
    bool SelectieValida();
    // Writes the selected records to ConfigFolder + "Clona.dat"; nothing while none is selected.
    void SaveSelectedToDataset();
    // Appends the records of ConfigFolder + "Clona.dat" to the grid's dataset, filling the fields
    // of the same name; nothing when the file is missing. A damaged file raises the layer's error.
    void LoadSelectedFromDataset();
    QList<int64_t> *MultiSelectColl() const;
    TVelmDBColumn *SortedColumn() const { return FSortedColumn; }
    void SetSortedColumn(TVelmDBColumn *Value);
    bool ShowSecundary() const { return FShowSecundary; }
    void SetShowSecundary(bool Value) { FShowSecundary = Value; }
    bool ShowTertiary() const { return FShowTertiary; }
    void SetShowTertiary(bool Value) { FShowTertiary = Value; }
    QString SiglaName() const { return FSiglaName; }
    // Loads the logo drawn below the rows: "<name>.png" beside the executable, on 20 more rows of
    // the grid's (or its form's or panel's) colour; a missing or unreadable file changes nothing.
    void SetSiglaName(const QString &Value);
    int CurCol() const { return Col(); }
    void SetCurCol(int Value);
    QString SearchText() const { return FSearchText; }
    void SetSearchText(const QString &Value) { FSearchText = Value; }
    int SearchColumn() const { return FSearchColumn; }
    void SetSearchColumn(int Value);
    bool SearchMode() const { return FSearchMode; }
    void SetSearchMode(bool Value);
    int FindedColumn() const { return FFindedColumn; }
    void SetFindedColumn(int Value);
    int SeparatorColumn() const { return FSeparatorColumn; }
    void SetSeparatorColumn(int Value);
    // The grid's own frozen count, written directly without any layout work.
    int FixedCols() const { return FFixedCols_; }
    void SetFixedCols(int Value) { FFixedCols_ = Value; }
    using TCustomGrid::FixedRows;
    using TCustomGrid::Row;
    using TCustomGrid::LeftCol;
    using TCustomGrid::RowCount;
    using TCustomGrid::ColCount;
    using TCustomGrid::Col;
    using TCustomGrid::ColWidths;
    using TCustomGrid::RowHeights;
    using TCustomGrid::TopRow;
    using TCustomGrid::VisibleRowCount;
    using TCustomGrid::VisibleColCount;
    // The rectangle of the cell (grid coordinates), empty when it does not show.
    QRect GetCellRect(int ACol, int ARow) const { return CellRect(ACol, ARow); }

    // Painting's public values.
    bool BarSelect = true;
    TColor SelColor = 10474072;
    TColor LinesColor = 11184810;
    bool ForceSameColor = false;
    int CurrentDrawingRow = 0;
    int RowHeight = 0;
    int TitleHeight = 0;
    TBitmap *LogoBitmap() const { return FBMPSiglaFirma.get(); }
    TImageList *Indicators() const { return FIndicators.get(); }

    // The form that hosts the grid (its calculator takes double-clicked numbers).
    TForm *EditForm = nullptr;
    bool SkipHideText = false;
    bool SkipFocus = false;
    bool SkipSortedWay = false;
    TSeparatorModeStyle SeparatorMode = smsNone;
    bool ConfigState = false;
    QString SaveName;
    // The colours as the hosting form's layout was read; the form writes a colour only when it differs.
    TColor OldGridColor = clWindow;
    TColor OldFixedColor = clBtnFace;
    // The configuration button over the corner cell (InitConfig makes it, the grid frees it); it
    // follows the grid's bounds.
    TVelmTouchButton *BConfig = nullptr;
    QString KeysBuffer;
    QString fKeysBuffer;
    QString FilterCaption;
    TStringList *FilterList() const;

    // ---- operations
    void LayoutChanged() override;
    // Row heights: every visible scrolling row is HeightFactor default rows high.
    void SetRowHeights();
    // With gwmAutoResizeOnColChange the grid's width follows its columns.
    void UpdateGridWidth();
    int NeededGridWidth() const;
    virtual void InvalidateActiveRow();
    virtual void DoRefreshButtonClick();
    virtual void TitleDblClick(TVelmDBColumn *) {}
    virtual void CellDblClick(TVelmDBColumn *) {}
    virtual void DrawSearchCell() {}
    // Makes ACol current; with a Direction, past columns narrower than 1 that way.
    void MoveToColumn(int ACol, int Direction);

    // The message panel.
    void ShowCellMessage(int ACol, int ARow, const QString &Text, const QPoint &P);
    void HideCellMessage(int ACol, int ARow);
    virtual void ShowColumnHint(bool IsTitle, int X, int ACol, int ARow);
    TPanel *MessagePanel() const;
    TLabel *MessageLabel() const;

    // Deletion.
    void TryDeleteSelected(TDataSource *aDatasource = nullptr);
    void DeleteSelectedRecords();
    void ClearSelection();

    // The find dialog on the grid's records, and the search repeated on the next column.
    void FindText();
    void FindNext();

    // Filter-cell helpers.
    void SetFilterByFieldName(const QString &FieldName, const QString &FltrValue, bool NoAction);
    int GetColumnFromFilter();
    void MakeFirstColumnFromFilter();
    void MakeSortColumnFromFilter();
    void MoveColumnTo(int FromIndex, int ToIndex) { MoveColumn(FromIndex, ToIndex); }

    // The filter row: cell GFilterStartCol() + k belongs to the k-th visible column (from 1).
    virtual int GFilterStartCol();
    virtual void InitFilter();
    // The WHERE text of the whole row; rebuilds FilterCaption.
    virtual QString ComposeFilter();
    // ComposeFilter's text with the caption it built.
    TVelmDBGridFilter ComposedFilter();
    // Filters: in SQL through OnDoFiltrare when the host does, else record by record here.
    void DoFiltrate();
    void CreateFiltered(const QString &WhereBuf);
    void CalcelAllFilters();
    void ClearFilterCells(int Index);
    void ClearFilterList();
    bool IsFieldInFilterList(const QString &FieldName) const;
    void ShowFilterColumns();
    void ResizeFilterColumns();
    void SetColFilterValue(const QString &FldName, const QString &FilterValue);
    void FilterPopupPopup(TObject *Sender);
    TPopupMenu *FilterPopup() const;
    // The grid column of the filter row's current cell, or -1 (a fixed cell, past the columns, or
    // the selector column while the sets are on).
    int FilterCellColumn() const;
    // Column sets: the columns right of the selector column are split into a principal, a
    // secondary and a tertiary set, one shown at a time; F3 or the selector's title button shows
    // the next non-empty one and the dynamic-width columns of the shown set share the free width.
    void ResetVisibleColls();
    void ShowHideSecundaryColls(TObject *Sender);
    void HideSecondaryColls();
    void AscundeColoana(const QString &Nume);
    void AscundeColoanaIdx(int Index);
    void ArataColoana(const QString &Nume);
    void ArataColoanaIdx(int Index);
    void ShowHideColoana(const QString &Nume, bool Vizibila);
    // Puts the columns at the positions their InternalIndex records.
    void ReorderColumns();
    // Stock-taking after loading: fonts, fixed widths, the sets' counts and the selector column.
    void InitForLoaded();
    // The colours the grid and its columns were built with: what a reset of the layout goes back to.
    void RememberDesignColors();
    // Drops dgCancelOnExit and works out ColLineWidth and FFixDim from the options and border.
    void InitFixedDims();
    void InitSelector();
    void InitSeparatorHint();
    // Shows the selector column only while it fits in the grid.
    void ShowHideSeparatorCol();
    // Spreads the free width over the shown dynamic-width columns.
    void ExpandToGridWidth();
    int PrincipalCount = 0, SecondaryCount = 0, TertiaryCount = 0;
    bool CutExpand = false;
    // The hint of the selector column's title button ("Coloane#SECUNDARE#<F3>"...).
    QString SeparatorHint;
    TColor OldCfgColor = clWindow;

    // Recorder lines.
    void AddWiz();
    void AddWizFilter();

    virtual void AddSuplimentare(TStringList *Suplim);
    // A double-click on a data cell (data coordinates), or -1, -1 below the last row.
    virtual void DataDblClick(int ACol, int ARow);
    void CopyCellToClipboard(int Index);
    // The display text of the current record in grid column RawCol.
    QString GridCellTextOf(int RawCol) const;
    void ClearSearch();
    void UpdateReadOnlyOnEmpty();

    // ---- keys, type-to-search and the editing hooks
    // Nothing at all while the grid's dataset is not open; the multi-selection, find and copy keys,
    // then the platform grid's own. In search mode the search keys take over.
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    // Records the character and feeds it to the search of a sortable column.
    void KeyPress(QChar &Key) override;
    // The place of the upper-cased search text in the upper-cased Text (1: Text begins with it).
    virtual int SearchTextPos(const QString &Text) const;
    void SearchKey(QChar Ch);
    // The lookup button of a column, its window aligned to ShowAlignControl.
    void EditButtonClick(uint16_t ColumnIndex, TWinControl *ShowAlignControl);
    // The touch keypads for the current cell, and for a date or time field.
    void DoLikeTouchScreen();
    void GetTouchScreen_DateTime(const QString &DataField, const QString &OriginalDataField, bool CereOra);
    // The record of a lookup-only column's key opened by its data module; false when nothing opened.
    bool ShowLookupRecord(TVelmDBColumn *Column);
    bool FChangeCase = true;   // the first search character a to z is upper-cased

    // The layout record.
    void ReadObj(IVelmReader *Reader);
    void WriteObj(IVelmWriter *Writer);

    // ---- layout configuration (VelmDBGridsConfig.cpp): the file ConfigFolder + SaveName, its
    // configuration button and pop-up, the column dialog, import, reset and colours.
    void InitConfig(const QString &FrmName, const QString &DocName, const QString &MasterName);
    void InitRunTimeConfig(const QString &FrmName, const QString &DocName, const QString &MasterName);
    void SaveConfig() {}
    // Writes the layout while configuration mode is on; the mode itself stays.
    void StopConfig();
    void BConfigClick(TObject *Sender);
    void AratacoloaneClick(TObject *Sender);
    void ImportconfigurariClick(TObject *Sender);
    void DelconfigurariClick(TObject *Sender);
    void ColorClick(TObject *Sender);
    void FixedColorClick(TObject *Sender);
    void AllColorsClick(TObject *Sender);
    void CfgColumnMoved(TObject *Sender, int FromIndex, int ToIndex);
    // Reads or writes the layout file FileName (under ConfigFolder); every error is swallowed.
    void ReadConfigFile(const QString &FileName);
    void WriteConfigFile(const QString &FileName);
    TPopupMenu *PopupConfig() const { return FPopupConfig.get(); }
    TPopupMenu *OldPopup = nullptr;
    void WriteChildObj(const QString &ParentKey, IVelmWriter *Writer);
    void ReadChildObj(const QString &ParentKey, IVelmReader *Reader);

    // The update-data hooks around the data link's write of the edit text.
    virtual void DoBeforeUpdateData();
    virtual void DoAfterUpdateData();
    virtual void DoErrorUpdateData();

    TRefreshButtonState RefreshButtonState() const { return FRefreshButtonState; }
    bool StartScrolling() const { return FStartScrolling; }
    bool IsColMoving() const { return FIsColMoving; }
    bool LastMouseDownColumnIsObs() const { return FLastMouseDownColumnIsObs; }
    QString EditText_() const { return FEditText_; }

protected:
    friend class TVelmDBGridDataLink;
    friend class TVelmDBColumn;
    friend class TVelmDBColumnTitle;
    friend class TMyDBGridColumns;
    friend class TVelmDBGridInplaceEdit;
    friend class TVelmDBGridFilterRow;
    friend class TVelmDBGridLayoutStore;
    TDBGridColumns *CreateColumns() override;
    TGridDataLink *CreateDataLink() override;
    TInplaceEdit *CreateEditor() override;
    void LinkActive(bool Value) override;
    // Forgets the configuration button and the remembered pop-up when they are freed elsewhere.
    void Notification(TComponent *AComponent, TOperation Operation) override;
    QString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const QString &Value) override;
    TEditStyle GetEditStyle(int ACol, int ARow) override;
    bool CanEditShow() override;

    void BoundsChanged() override;
    void PlaceConfigButton();
    // Each active title control over its title cell (Only: that column's alone); a cell out of view
    // leaves its control where it was.
    void PlaceTitleControls(TVelmDBColumn *Only = nullptr);
    void InternalLayout() override;
    void RowHeightsChanged() override;
    // A child that comes or moves goes beneath the message panel while it shows.
    void ControlsChanged() override;
    void Paint() override;
    void DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState) override;

    void SetColumnAttributes() override;
    void Scroll(int Distance) override;
    void SizeChanged(int OldColCount, int OldRowCount) override;
    void ColWidthsChanged() override;
    void TopLeftChanged() override;
    bool BeginColumnDrag(int &Origin, int &Destination, const QPoint &MousePt) override;
    bool EndColumnDrag(int &Origin, int &Destination, const QPoint &MousePt) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    bool DoMouseWheelDown(TShiftState Shift, const QPoint &MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, const QPoint &MousePos) override;
    void WMTimer(TMessage &Message) override;
    void WMKillFocus(TMessage &Message) override;
    void CMExit(TMessage &Message) override;
    void EditButtonClick() override;
    bool SelectCell(int ACol, int ARow) override;
    // Command notices of the title controls, children of the grid, reach them.
    void Dispatch(TMessage &Message) override;
    void Click() override;
    void TitleClick(TColumn *Column) override;
    // A character makes its sortable column the sorted one and starts the search before the
    // platform opens the editor for it.
    void WMChar(TMessage &Message) override;
    void WMGetDlgCode(TMessage &Message) override;
    bool FAlreadyInClick = false;

    void DrawTitleCell(int DataCol, const QRect &ARect, TVelmDBColumn *Column, int FrameOffs);
    void DrawTreeCell(const QRect &ARect, int DataCol, int DataRow, TVelmDBColumn *Column, TGridDrawState AState,
                      bool Highlight, const QString &Text);
    bool IsLoading() const;
    bool IsDesigning() const;
    void Loaded() override;
    // Whether a column right of the selector column belongs to the set shown.
    bool InShownSet(const TVelmDBColumn *Column) const;
    // Shares Free among the columns of Sharing, none going below MinWidth + 1 in the first pass;
    // what is left goes to the last column of the grid. Widths are summed in 64 bits: columns of
    // any width give no overflow.
    void ShareFreeWidth(const QList<TVelmDBColumn *> &Sharing, qint64 Free, int MinWidth);
    // Remembers a column's width and counts it in its set, hiding secondary and tertiary columns.
    void CountInColumnSet(TVelmDBColumn *c);
    void FixCurrentColumn(int Remembered);
    // A button other than the left opens the record related to the cell; true when it ran the
    // platform's press itself (the caller then ends).
    bool OpenRelatedRecord(TMouseButton Button, TShiftState Shift, int X, int Y, TGridCoord Cell);
    void RefreshFilterRow();
    void FilterGridKeyPress(TObject *Sender, QChar &Key);
    void FilterGridKeyDown(TObject *Sender, uint16_t &Key, TShiftState Shift);
    void FilterGridMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // The local filter: the entries of FilterList joined as the composed SQL text joins the cells.
    void FilterRecordByList(TDataSet *DataSet, bool &Accept);
    bool MatchFilterCell(int ColumnIndex, const TField *Field, const QString &Text);
    bool FSettingRowHeights = false;

    QString FEditText_;
    int FFixedCols_ = 0;
    int FHeightFactor = 0;
    int ColLineWidth = 0;
    int FFixDim = 0;
    bool FStartScrolling = false;
    bool FIsColMoving = false;
    bool FAllreadyMoveCol = false;
    int FLastMouseDownColumn = -1;
    TGridCoord FLastMouseDownCell;
    int FLastMouseDownX = 0;
    bool FLastMouseDownColumnIsObs = false;
    bool SkipLeftChangeG = false;
    bool FHasRefreshButton = true;
    TRefreshButtonState FRefreshButtonState = rbsUp;
    bool FBlockShowEditor = false;
    bool FOriginalROSet = false, FOriginalRO = false;

private:
    std::unique_ptr<TPopupMenu> FPopupConfig;
    // Frees the configuration button and pop-up (the destructor).
    void FreeConfig();
    TColor FZebraColor = clBlack;
    bool FUseFilter = false;
    std::unique_ptr<TVelmDBGridFilterRow> FFilterRow;
    std::unique_ptr<TVelmDBGridLayoutStore> FLayout;
    std::unique_ptr<TVelmDBGridCellMessage> FCellMessage;
    std::unique_ptr<TBitmap> FBMPSiglaFirma;
    std::unique_ptr<TImageList> FIndicators;
    TBitmap *FSortArrowDown = nullptr, *FSortArrowUp = nullptr, *FSortArrowUpDown = nullptr;
    std::unique_ptr<TBitmap> FTmpTreeIcon;
    std::unique_ptr<TVelmDBGridStateDataLink> FStateDataLink;
    QString FSiglaName;
    bool FAutoAppendOnMove = true;
    TVelmDBAllowedOps FAllowedOps{aoInsert, aoDelete};
    TVelmDBGridWorkingModifiers FGridWorkingMods;
    TVelmDBPaintInplaceEvent FOnPaintInplaceEdit;
    std::unique_ptr<TVelmDBGridSelection> FSelection;
    TVelmDBColumn *FSortedColumn = nullptr;
    bool FShowSecundary = true, FShowTertiary = false;
    QString FSearchText;
    bool FSearchMode = false;
    int FSearchColumn = -1;
    int FFindedColumn = -1;
    bool FgoEditingExcluded = false;
    int FSeparatorColumn = -1;
};

// The component forms place: publishes the grid's properties.
class TVelmDBGrid : public TVelmDBCustomGrid {
    VL_CLASS(TVelmDBGrid)
    using TVelmDBCustomGrid::TVelmDBCustomGrid;
};

// Unit initialisation: the grids stream in form resources.
void InitializeVelmDBGrids();
