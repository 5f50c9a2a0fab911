#pragma once
// The pick-list dialog: a list of texts (each with optional colours, a glyph, a hint and an object)
// shown as a small modal title form under a control or at a screen point, with type-ahead search,
// the shared find dialog on F4 and F5, and single or multiple choice.
#include "core/VelmCtrl32Global.h"
#include "forms/VelmForms.h"

#include "platform/vcl/Graphics.h"
#include "platform/vcl/Grids.h"

#include <functional>
#include <memory>
#include <vector>

class TBitmap;
class TButton;
class TPanel;
class TStringGrid;
class TVelmActiveCheckBox;
class TVelmGlassButton;
class TVelmListDlg;
class TVelmMovePanel;
class TControl;
class TWinControl;

class TVelmListDlgItem : public TObject {
public:
    ~TVelmListDlgItem() override;
    TVelmListDlgItem() = default;
    TVelmListDlgItem(const TVelmListDlgItem &) = delete;
    TVelmListDlgItem &operator=(const TVelmListDlgItem &) = delete;

    QString Display;
    QString Hint;
    TColor BkColor = 0;
    TColor FntColor = 0;
    TFontStyles FntStyle;
    TVelmGlifeKind GlifeKind = TVelmGlifeKind(0);
    bool FreeObjOnDestroy = false;   // the item owns Obj
    TObject *Obj() const { return FObj; }
    // A different object first frees the one it replaces when the item owns it.
    void SetObj(TObject *Value);

private:
    TObject *FObj = nullptr;
};

using TVelmListDlgItemSelectEvent = std::function<void(TObject *Sender, int AItem)>;

// The dialog's form; it lives only while Execute or ExecutePoint runs.
class TVelmListDialogFrm : public TVelmTitleForm {
    VL_CLASS(TVelmListDialogFrm)
    explicit TVelmListDialogFrm(TComponent *AOwner);

    TButton *BTouchScreen = nullptr;
    TVelmMovePanel *PTit = nullptr;
    TVelmGlassButton *BSearch = nullptr;
    TVelmGlassButton *BSearchNext = nullptr;
    TVelmGlassButton *VelmTouchButton1 = nullptr;
    TStringGrid *Grid = nullptr;
    TPanel *PTester = nullptr;
    TVelmActiveCheckBox *BQA = nullptr;
    TVelmGlassButton *BMark = nullptr;
    TVelmGlassButton *BUnmark = nullptr;

    QString KeysBuffer;    // the keys typed, for the recorder
    int Selection = -1;    // the chosen row
    TVelmListDlg *Dlg = nullptr;

    QString SearchText() const { return SText; }
    bool SearchExactMatch() const { return ExactMatch; }
    // Chooses the grid's current row, as a double click, Enter or the keypad's OK do.
    void ChooseCurrentRow();

    // Form resource handlers.
    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormKeyDown(TObject *Sender, uint16_t &Key, TShiftState Shift);
    void GridDblClick(TObject *Sender);
    void GridDrawCell(TObject *Sender, int ACol, int ARow, const QRect &Rect, TGridDrawState State);
    void GridKeyDown(TObject *Sender, uint16_t &Key, TShiftState Shift);
    void GridKeyPress(TObject *Sender, QChar &Key);
    void GridMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void BSearchClick(TObject *Sender);
    void BSearchNextClick(TObject *Sender);
    void iSearchClick(TObject *Sender) { BSearchClick(Sender); }
    void iSearchNextClick(TObject *Sender) { BSearchNextClick(Sender); }
    void iCLoseClick(TObject *Sender);
    void MButton1Click(TObject *Sender) { iCLoseClick(Sender); }
    void BTouchScreenClick(TObject *Sender);
    void BQAClick(TObject *Sender);
    void BMarkClick(TObject *Sender);
    void BUnmarkClick(TObject *Sender);

private:
    void SearchTyped();
    void RecordChoice(const QString &Text);
    void MarkAction(bool Advance);
    QString SText;
    bool PGTester = false;
    bool ExactMatch = false;
};

class TVelmListDlg : public TComponent {
    VL_CLASS(TVelmListDlg)
    explicit TVelmListDlg(TComponent *AOwner = nullptr);
    ~TVelmListDlg() override;

    TVelmListDialogFrm *DlgForm() const { return FDlg; }
    bool Sorted = true;
    bool UseGlife = false;
    bool UseColors = false;
    int Left() const { return FLeft; }
    void SetLeft(int Value);
    int Top() const { return FTop; }
    void SetTop(int Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    void SetTitle(const QString &Value) { FTitle = Value; }   // kept, never shown
    int VisibleItems() const { return FVisibleItems; }
    void SetVisibleItems(int Value);
    TFont *GridFont() const { return FGridFont.get(); }
    void SetGridFont(TFont *Value) { FGridFont->Assign(Value); }
    bool Painted = false;   // a glyph has been drawn
    bool MultiSelect = false;
    TVelmListDlgItemSelectEvent OnItemSelect;
    bool AutoRemoveOnSelect = false;
    bool AutoCloseIfEmpty = true;
    TNotifyEvent OnBeforeShowDlg;
    // While false, a right click in the main window closes an open list dialog as Esc does.
    bool SkipCloseOnRightClick = false;

    int Count() const { return int(FItems.size()); }
    // With Sorted on the item goes to its place in order and the result is -1; else it is
    // appended and the result is its index. The dialog owns the item.
    int Add(const QString &NewItem, TObject *NewItemObj = nullptr);
    int Add(TVelmListDlgItem *NewItem);
    void Del(const QString &ItemDisplay);   // the first item of that text, without regard to case
    void Del(int iPos);                     // -1: the last item
    // 1 when some item has that text (without regard to case), else -1.
    int Contains(const QString &ItemDisplay) const;
    TVelmListDlgItem *GetItem(int Idx) const;   // nil out of range
    // Replaces the entry at Idx (in range only) and frees the item it replaces, unless that is the
    // new item itself.
    void SetItem(int Idx, TVelmListDlgItem *NewItem);

    // Shows the dialog under AControl (centred without one); the chosen index, or -1.
    virtual int Execute(TControl *AControl = nullptr, int aWidth = 0, int aDefaultRowHeight = 0);
    virtual int ExecutePoint(const QPoint &APoint);

    // Internal to the dialog and its form.
    void RefreshDlg(int aWidth, int aRowHeight);
    void ItemSelected(int Row);
    void DeleteItem(int Index);
    TBitmap *TmpTreeIcon();

protected:
    void ClearItems();

    TVelmListDialogFrm *FDlg = nullptr;
    std::vector<TVelmListDlgItem *> FItems;   // owned
    bool FItemsSorted = false;
    std::unique_ptr<TBitmap> FTmpTreeIcon;
    int xHeight = 0, xWidth = 0;
    int FLeft = 0, FTop = 0, FWidth = 192, FHeight = 192;
    int FSelectedIndex = -1;
    QString FCaption;
    QString FTitle;
    int FVisibleItems = 5;
    std::unique_ptr<TFont> FGridFont;

private:
    void SortItems();
    void InsertItem(TVelmListDlgItem *Item, bool AtEnd);
    int ShowDlg();
};
