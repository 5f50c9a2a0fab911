/*
 * Implements a cell grid painted on a single widget, the in-place editors laid over its current
 * cell, and a grid that stores strings and object pointers per cell. Keys, mouse and wheel end in
 * FocusCell, which asks SelectCell, stores the old editor text, moves FCol/FRow and scrolls
 * through SetTopRow and SetLeftCol. Those setters refresh the scroll bars, the editor and the
 * picture, in that order. The editor is loaded by UpdateContents through GetEditText and written
 * back by UpdateText through SetEditText; FInplaceCol/FInplaceRow name the cell it was loaded
 * from, -1 meaning none. Cell positions are in client coordinates, inside the border, and are
 * computed from FLeftCol/FTopRow on demand.
 */
#include "platform/vcl/Grids.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/WinApi.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"

#include <climits>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

namespace {

// Whether the widget that has the focus now is W or lies on it.
bool FocusInside(const QWidget *W)
{
    // Qt gives null here while no widget of the application has the keyboard focus; the answer is
    // then false.
    const QWidget *f = QApplication::focusWidget();
    return f && (f == W || W->isAncestorOf(f));
}

}  // namespace

// ---- the editor ------------------------------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TComponent *AOwner) : TMaskEdit(AOwner)
{
    // With an owner that is not a grid this stays null, and the methods below then either do
    // nothing or behave as a plain edit.
    FGrid = dynamic_cast<TCustomGrid *>(AOwner);
    SetBorderStyle(bsNone);
    FVisible = false;
    Widget()->setVisible(false);
    SetTabStop(false);
}

// Loads the grid's current cell, so FCol and FRow must already be the new ones. The text is
// emptied before the mask is set, so that the new mask never meets the text of the previous cell.
void TInplaceEdit::UpdateContents()
{
    if (!FGrid)
        return;
    // While this is set, Change does not write back to the grid; otherwise the emptying below
    // would be stored as the cell's text. The flag must be cleared on an exception too, or later
    // typing would no longer reach the grid.
    FUpdating = true;
    try {
        SetText(QString());
        SetEditMask(FGrid->GetEditMask(FGrid->Col(), FGrid->Row()));
        SetText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
    SetModified(false);
}

// The bounds are set before the editor is shown, so that it does not appear at its previous cell
// first.
void TInplaceEdit::Move(const QRect &Loc)
{
    SetBounds(Loc.left(), Loc.top(), Loc.width(), Loc.height());
    if (!Visible())
        Show();
}

// Writes nothing back: a caller that wants the text kept calls the grid's UpdateText first.
void TInplaceEdit::HideEditor()
{
    if (Visible())
        Hide();
}

void TInplaceEdit::BoundsChanged() { TMaskEdit::BoundsChanged(); }

// Each change reported outside UpdateContents goes to the grid at once, so the cell's stored text
// follows the typing and does not wait for the editor to close.
void TInplaceEdit::Change()
{
    TMaskEdit::Change();
    if (!FUpdating && FGrid)
        FGrid->UpdateText();
}

void TInplaceEdit::DblClick()
{
    if (FGrid)
        FGrid->DblClick();
}

// Shares the keys out between the editor and the grid. Keys that move the caret stay here while
// the caret can still move and go to the grid at the ends of the text: in "abc", Right with the
// caret after "b" moves the caret, Right after "c" moves to the next column. A Key set to 0 counts
// as used.
void TInplaceEdit::KeyDown(uint16_t &Key, TShiftState Shift)
{
    if (!FGrid) {
        TMaskEdit::KeyDown(Key, Shift);
        return;
    }
    const bool atStart = SelStart() == 0 && SelLength() == 0;
    // Also true for a selection that reaches the end of the text, which is why Right and End ask
    // for an empty selection as well; with text selected they stay in the editor.
    const bool atEnd = SelStart() + SelLength() >= int(Text().size());
    bool toGrid = false;
    switch (Key) {
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_ESCAPE: case VK_RETURN: case VK_F2:
        toGrid = true;
        break;
    // Plain Insert goes to the grid. Shift+Insert pastes, so it is dropped when the cell may not
    // be modified.
    case VK_INSERT:
        if (Shift.Empty())
            toGrid = true;
        else if (Shift == TShiftState{ssShift} && !FGrid->CanEditModify())
            Key = 0;
        break;
    case VK_LEFT: case VK_HOME:
        toGrid = atStart || Shift.Contains(ssCtrl);
        break;
    case VK_RIGHT: case VK_END:
        toGrid = (atEnd && SelLength() == 0) || Shift.Contains(ssCtrl);
        break;
    // Ctrl+Delete goes to the grid even for a cell that may not be modified; the other forms would
    // change the text and are dropped there.
    case VK_DELETE:
        if (Shift.Contains(ssCtrl))
            toGrid = true;
        else if (!FGrid->CanEditModify())
            Key = 0;
        break;
    case VK_BACK:
        if (!FGrid->CanEditModify())
            Key = 0;
        break;
    case VK_TAB:
        toGrid = !Shift.Contains(ssAlt);
        break;
    default:
        break;
    }
    // The grid gets the same Key by reference and sets it to 0 when it uses it. The edit's own
    // handling is skipped either way, so a key offered to the grid is not handled twice.
    if (toGrid) {
        FGrid->KeyDown(Key, Shift);
        return;
    }
    if (Key != 0)
        TMaskEdit::KeyDown(Key, Shift);
}

// Filters characters after KeyDown has dealt with the key itself. Tab (9), Escape (27) and Enter
// (13) were already handled there and must not become text. Printable characters need both
// CanEditAcceptKey and CanEditModify; Backspace (8) needs only the latter. A null Key marks the
// character as refused.
void TInplaceEdit::KeyPress(QChar &Key)
{
    if (FGrid) {
        const char16_t k = Key.unicode();
        if (k == 9 || k == 27 || k == 13) {
            Key = QChar();
            return;
        }
        if (k >= 32 && !FGrid->CanEditAcceptKey(Key))
            Key = QChar();
        if (!Key.isNull() && (k == 8 || k >= 32) && !FGrid->CanEditModify())
            Key = QChar();
    }
    if (!Key.isNull())
        TMaskEdit::KeyPress(Key);
}

// ---- the list editor -------------------------------------------------------------------------------

// The button painted at the right of the list editor, inside its line edit.
class TEditButtonWidget : public QWidget {
public:
    explicit TEditButtonWidget(TInplaceEditList *AEdit, QWidget *Parent) : QWidget(Parent), Edit(AEdit)
    {
        // A child widget without a cursor of its own would show the line edit's text cursor.
        setCursor(Qt::ArrowCursor);
    }
    TInplaceEditList *Edit;
    // Set from a left press on the button to its release; a release with no such press is ignored.
    // The editor's FPressed goes along with it for PaintButton.
    bool Down = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Edit->PaintButton(p, rect());
    }
    void mousePressEvent(QMouseEvent *E) override
    {
        if (E->button() != Qt::LeftButton) {
            E->ignore();   // the editor's own: a right click on the button is the editor's
            return;
        }
        Down = true;
        Edit->FPressed = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *E) override
    {
        if (E->button() != Qt::LeftButton) {
            E->ignore();
            return;
        }
        if (!Down)
            return;
        // Both flags are reset before the click is handled, because the handler may open the list
        // or run a program's own code, and the button must not look pressed meanwhile.
        Down = false;
        Edit->FPressed = false;
        update();
        // Releasing outside the button cancels the click. Qt sends the release here even then,
        // since the widget pressed keeps the mouse until the button is up.
        if (rect().contains(E->position().toPoint()))
            GuardedHandler(Edit, [this] { Edit->ButtonClicked(); });
    }
};

// The drop-down list of a list editor: a pop-up window under the editor.
class TPickListPopup : public QListWidget {
public:
    explicit TPickListPopup(TInplaceEditList *AEdit) : Edit(AEdit)
    {
        // A Qt pop-up closes by itself on a click outside it, without CloseUp; the text is then
        // left as it was.
        setWindowFlags(Qt::Popup);
        setFrameShape(QFrame::Box);
        connect(this, &QListWidget::itemClicked, this, [this] {
            GuardedHandler(Edit, [this] { Edit->CloseUp(true); });
        });
    }
    TInplaceEditList *Edit;

protected:
    // Enter takes the current row, Escape closes without taking it, and the other keys are the
    // list's own, for moving in it.
    void keyPressEvent(QKeyEvent *E) override
    {
        if (E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter) {
            GuardedHandler(Edit, [this] { Edit->CloseUp(true); });
            return;
        }
        if (E->key() == Qt::Key_Escape) {
            GuardedHandler(Edit, [this] { Edit->CloseUp(false); });
            return;
        }
        QListWidget::keyPressEvent(E);
    }
};

TInplaceEditList::TInplaceEditList(TComponent *AOwner)
    : TInplaceEdit(AOwner), FButtonWidth(GetSystemMetrics(SM_CXVSCROLL)), FPickList(std::make_unique<TStringList>())
{
    // A Qt child of the edit's widget and therefore deleted with it. It stays hidden until an edit
    // style other than esSimple is set.
    FButton = new TEditButtonWidget(this, Widget());
    FButton->hide();
}

TInplaceEditList::~TInplaceEditList() = default;

TStrings *TInplaceEditList::PickList() const { return FPickList.get(); }

// UpdateEdit calls this on each pass, so the early return matters: it keeps an open list open
// while the style stays the same. A real change closes the list without taking its row.
void TInplaceEditList::SetEditStyle(TEditStyle Value)
{
    if (Value == FEditStyle)
        return;
    if (ListVisible())
        CloseUp(false);
    FEditStyle = Value;
    PlaceButton();
}

void TInplaceEditList::SetButtonWidth(int Value)
{
    FButtonWidth = std::max(Value, 0);
    PlaceButton();
}

// In editor coordinates: an editor 100 wide with a 17 wide button gives x = 83. Empty for
// esSimple, and also when the button width is 0.
QRect TInplaceEditList::ButtonRect() const
{
    if (FEditStyle == esSimple)
        return {};
    return QRect(Width() - FButtonWidth, 0, FButtonWidth, Height());
}

// Brings the button in line with ButtonRect; needed after any change of style, button width or
// bounds. The right text margin keeps the text from running under the button, and an empty
// rectangle removes the margin and hides the button.
void TInplaceEditList::PlaceButton()
{
    auto *e = static_cast<QLineEdit *>(Widget());
    const QRect r = ButtonRect();
    e->setTextMargins(0, 0, r.isEmpty() ? 0 : r.width(), 0);
    FButton->setGeometry(r);
    FButton->setVisible(!r.isEmpty());
}

void TInplaceEditList::BoundsChanged()
{
    TInplaceEdit::BoundsChanged();
    PlaceButton();
}

// Draws the style's push button, then a down arrow for a pick list or three dots for any other
// style.
void TInplaceEditList::PaintButton(QPainter &Painter, const QRect &R)
{
    QStyleOptionButton opt;
    opt.initFrom(FButton);
    opt.rect = R;
    opt.state |= FPressed ? QStyle::State_Sunken : QStyle::State_Raised;
    QApplication::style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &Painter, FButton);
    if (FEditStyle == esPickList) {
        QStyleOption arrow;
        arrow.initFrom(FButton);
        arrow.rect = R.adjusted(3, 3, -3, -3);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &Painter, FButton);
    } else {
        Painter.setPen(Qt::black);
        const int y = R.center().y() + 1;
        // The dots start at -4, -1 and +2 from the centre and are 2 pixels wide, which leaves 1
        // pixel between them.
        for (int i = -1; i <= 1; ++i)
            Painter.fillRect(QRect(R.center().x() + i * 3 - 1, y, 2, 2), Qt::black);
    }
}

void TInplaceEditList::ButtonClicked()
{
    if (FEditStyle == esEllipsis) {
        DoEditButtonClick();
    } else if (FEditStyle == esPickList) {
        if (ListVisible())
            CloseUp(false);
        else
            DropDown();
    }
}

// A handler on the editor takes the place of the grid's EditButtonClick; the two are not both
// called.
void TInplaceEditList::DoEditButtonClick()
{
    if (OnEditButtonClick)
        OnEditButtonClick(this);
    else if (FGrid)
        FGrid->EditButtonClick();
}

// The list is handed over with the items it already has. A handler that only adds would repeat
// them at the next drop-down, and without a handler the items stay as they were set.
void TInplaceEditList::DoGetPickListItems()
{
    if (OnGetPickListItems)
        OnGetPickListItems(this, FPickList.get());
}

bool TInplaceEditList::ListVisible() const { return FPopup && FPopup->isVisible(); }

int TInplaceEditList::ListItemIndex() const { return FPopup ? FPopup->currentRow() : -1; }

void TInplaceEditList::SetListItemIndex(int Value)
{
    if (FPopup && Value >= 0 && Value < FPopup->count())
        FPopup->setCurrentRow(Value);
}

// Opens the list under the editor. The items are asked for anew each time, while the pop-up window
// is made once and reused. The row equal to the editor's text becomes the current one, if there is
// one.
void TInplaceEditList::DropDown()
{
    if (FEditStyle != esPickList || ListVisible())
        return;
    DoGetPickListItems();
    if (!FPopup)
        FPopup = std::make_unique<TPickListPopup>(this);
    FPopup->clear();
    for (int i = 0; i < FPickList->Count(); ++i)
        FPopup->addItem(FPickList->Strings(i));
    const int current = FPickList->IndexOf(Text());
    if (current >= 0)
        FPopup->setCurrentRow(current);
    // Between one row and DropDownRows: with DropDownRows at 8, 20 items show 8 rows, 3 items show
    // 3, and an empty list still opens one row high. For an empty list sizeHintForRow gives -1, so
    // the editor's height stands in for the row height.
    const int rows = std::clamp(FPickList->Count(), 1, std::max(DropDownRows, 1));
    const int rowHeight = FPopup->sizeHintForRow(0) > 0 ? FPopup->sizeHintForRow(0) : Height();
    FPopup->resize(std::max(Width(), 60), rows * rowHeight + 2 * FPopup->frameWidth());
    FPopup->move(Widget()->mapToGlobal(QPoint(0, Height())));
    FPopup->show();
    FPopup->setFocus();
}

// Does nothing when the list is already closed. The row is read before hiding, and it is taken
// only when Accept is set, the row exists in the pick list and the grid lets the cell be modified.
void TInplaceEditList::CloseUp(bool Accept)
{
    if (!ListVisible())
        return;
    const int row = FPopup->currentRow();
    FPopup->hide();
    if (Accept && row >= 0 && row < FPickList->Count() && (!FGrid || FGrid->CanEditModify())) {
        SetText(FPickList->Strings(row));
        SelectAll();
    }
    if (Visible() && Parent() && Parent()->Focused() == false)
        Widget()->setFocus();
}

// These two combinations must be caught before the inherited method, which would pass Down and
// Enter on to the grid: Down would then leave the cell, and Enter would close the editor.
void TInplaceEditList::KeyDown(uint16_t &Key, TShiftState Shift)
{
    if (FEditStyle == esPickList && Key == VK_DOWN && Shift == TShiftState{ssAlt}) {
        DropDown();
        Key = 0;
        return;
    }
    if (FEditStyle == esEllipsis && Key == VK_RETURN && Shift == TShiftState{ssCtrl}) {
        DoEditButtonClick();
        Key = 0;
        return;
    }
    TInplaceEdit::KeyDown(Key, Shift);
}

// ---- the grid --------------------------------------------------------------------------------------

TCustomGrid::TCustomGrid(TComponent *AOwner) : TCustomControl(AOwner)
{
    FColor = clWindow;
    FTabStop = true;
    Widget()->setFocusPolicy(Qt::StrongFocus);
    FVertBar = new QScrollBar(Qt::Vertical, Widget());
    FHorzBar = new QScrollBar(Qt::Horizontal, Widget());
    FVertBar->hide();
    FHorzBar->hide();
    // Neither bar takes the focus, so scrolling with the mouse does not take it from the grid or
    // its editor.
    FVertBar->setFocusPolicy(Qt::NoFocus);
    FHorzBar->setFocusPolicy(Qt::NoFocus);
    // Qt emits actionTriggered once sliderPosition has moved but before value follows, so the
    // wanted position is read from sliderPosition. FSyncingBars keeps the grid from answering
    // changes that UpdateScrollBars makes itself.
    QObject::connect(FVertBar, &QAbstractSlider::actionTriggered, FHandle, [this](int Action) {
        if (!FSyncingBars)
            GuardedHandler(this, [&] { VerticalScroll(Action, FVertBar->sliderPosition()); });
    });
    QObject::connect(FHorzBar, &QAbstractSlider::actionTriggered, FHandle, [this](int Action) {
        if (!FSyncingBars)
            GuardedHandler(this, [&] { HorizontalScroll(Action, FHorzBar->sliderPosition()); });
    });
    // Comes last because a change of bounds lays out the two bars, which must exist by then.
    SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

// The step from client to widget coordinates. CellRect, ColLeft and MouseCoord count from inside
// the border; Paint and the Invalidate methods add this offset.
QPoint TCustomGrid::ClientOffset() const
{
    const int b = FBorderStyle == bsSingle ? 1 : 0;
    return QPoint(b, b);
}

// The room for cells, in its own coordinates: a 320 x 120 grid with a border and a 17 wide
// vertical bar gives 301 x 118. isHidden tells the bar's own state even while the grid is not on
// screen, where isVisible would be false.
QRect TCustomGrid::ClientRect() const
{
    const int b = FBorderStyle == bsSingle ? 1 : 0;
    int w = FWidth - 2 * b, h = FHeight - 2 * b;
    if (FVertBar && !FVertBar->isHidden())
        w -= FVertBar->width();
    if (FHorzBar && !FHorzBar->isHidden())
        h -= FHorzBar->height();
    return QRect(0, 0, std::max(w, 0), std::max(h, 0));
}

void TCustomGrid::BoundsChanged()
{
    TCustomControl::BoundsChanged();
    UpdateScrollBars();
    InvalidateEditor();
}

void TCustomGrid::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    PlaceScrollBars();
    ClientAreaChanged();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value)
{
    if (Value == FScrollBars)
        return;
    FScrollBars = Value;
    UpdateScrollBars();
}

// Uses the bars' shown or hidden state, so visibility must be settled first. When both show, each
// is shortened by the other's thickness; Paint fills the corner left between them.
void TCustomGrid::PlaceScrollBars()
{
    const int b = FBorderStyle == bsSingle ? 1 : 0;
    const int extent = GetSystemMetrics(SM_CXVSCROLL);
    const bool v = !FVertBar->isHidden(), h = !FHorzBar->isHidden();
    FVertBar->setGeometry(FWidth - b - extent, b, extent, std::max(FHeight - 2 * b - (h ? extent : 0), 0));
    FHorzBar->setGeometry(b, FHeight - b - extent, std::max(FWidth - 2 * b - (v ? extent : 0), 0), extent);
}

// Decides which bars show, places them and gives them the grid's state. The order matters:
// VisibleRowCount and VisibleColCount measure ClientRect, which depends on the bars shown.
void TCustomGrid::UpdateScrollBars()
{
    if (!FVertBar)
        return;
    FSyncingBars = true;
    const int extent = GetSystemMetrics(SM_CXVSCROLL);
    const int b = FBorderStyle == bsSingle ? 1 : 0;
    const int fullW = FWidth - 2 * b, fullH = FHeight - 2 * b;
    // the lines' total extent, summed only until it is past the room: only the comparison counts,
    // and a grid of a million lines must not walk them all (nor overflow) for it
    const auto total = [this](int Count, qint64 Room, auto Size) {
        qint64 sum = 0;
        for (int i = 0; i < Count && sum <= Room; ++i)
            if (Size(i) >= 0)
                sum += qint64(Size(i)) + FGridLineWidth;
        return sum;
    };
    const qint64 rowsH = total(FRowCount, fullH, [this](int r) { return RowHeights(r); });
    const qint64 colsW = total(FColCount, fullW, [this](int c) { return ColWidths(c); });
    const bool wantV = FScrollBars == ssVertical || FScrollBars == ssBoth;
    const bool wantH = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    // Each bar takes room from the other, so the vertical one is decided twice. With 318 x 118 of
    // room, 17 for a bar, rows of 110 in all and columns of 400: no vertical bar at first, then a
    // horizontal one is needed, which leaves 101 for the rows, and so the vertical one shows too.
    // It can change only when the horizontal bar already shows, so no third pass is needed.
    bool v = wantV && (FAlwaysShowVertBar || rowsH > fullH);
    bool h = wantH && colsW > fullW - (v ? extent : 0);
    v = wantV && (FAlwaysShowVertBar || rowsH > fullH - (h ? extent : 0));
    FVertBar->setVisible(v);
    FHorzBar->setVisible(h);
    PlaceScrollBars();
    // The bar counts rows, not pixels: its value is the top row, and its end is the last row,
    // which can thus be scrolled up to just below the fixed ones.
    FVertBar->setRange(FFixedRows, std::max(FFixedRows, FRowCount - 1));
    FVertBar->setPageStep(std::max(VisibleRowCount(), 1));
    FVertBar->setValue(FTopRow);
    FHorzBar->setRange(FFixedCols, std::max(FFixedCols, FColCount - 1));
    FHorzBar->setPageStep(std::max(VisibleColCount(), 1));
    FHorzBar->setValue(FLeftCol);
    FSyncingBars = false;
}

// Turns a bar's action into a new top row; SetTopRow holds it within range and sets the bar again.
// A page is at least one row, so that paging still advances where not even one row fits whole.
void TCustomGrid::VerticalScroll(int Action, int Position)
{
    switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd: SetTopRow(FTopRow + 1); break;
    case QAbstractSlider::SliderSingleStepSub: SetTopRow(FTopRow - 1); break;
    case QAbstractSlider::SliderPageStepAdd: SetTopRow(FTopRow + std::max(VisibleRowCount(), 1)); break;
    case QAbstractSlider::SliderPageStepSub: SetTopRow(FTopRow - std::max(VisibleRowCount(), 1)); break;
    case QAbstractSlider::SliderToMinimum: SetTopRow(FFixedRows); break;
    case QAbstractSlider::SliderToMaximum: SetTopRow(FRowCount - 1); break;
    case QAbstractSlider::SliderMove: SetTopRow(Position); break;
    default: break;
    }
}

void TCustomGrid::HorizontalScroll(int Action, int Position)
{
    switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd: SetLeftCol(FLeftCol + 1); break;
    case QAbstractSlider::SliderSingleStepSub: SetLeftCol(FLeftCol - 1); break;
    case QAbstractSlider::SliderPageStepAdd: SetLeftCol(FLeftCol + std::max(VisibleColCount(), 1)); break;
    case QAbstractSlider::SliderPageStepSub: SetLeftCol(FLeftCol - std::max(VisibleColCount(), 1)); break;
    case QAbstractSlider::SliderToMinimum: SetLeftCol(FFixedCols); break;
    case QAbstractSlider::SliderToMaximum: SetLeftCol(FColCount - 1); break;
    case QAbstractSlider::SliderMove: SetLeftCol(Position); break;
    default: break;
    }
}

// A grid keeps at least one column, and the fixed columns are silently reduced to stay fewer than
// the columns. Widths stored for columns cut off are not removed and apply again if the count
// grows back.
void TCustomGrid::SetColCount(int Value)
{
    Value = std::max(Value, 1);
    if (Value == FColCount)
        return;
    const int old = FColCount;
    FColCount = Value;
    // ClampPositions needs this first: std::clamp is undefined when its lower bound, the fixed
    // count, is above the last index.
    FFixedCols = std::min(FFixedCols, FColCount - 1);
    ClampPositions();
    SizeChanged(old, FRowCount);
}

void TCustomGrid::SetRowCount(int Value)
{
    Value = std::max(Value, 1);
    if (Value == FRowCount)
        return;
    const int old = FRowCount;
    FRowCount = Value;
    FFixedRows = std::min(FFixedRows, FRowCount - 1);
    ClampPositions();
    SizeChanged(FColCount, old);
}

void TCustomGrid::SizeChanged(int, int)
{
    UpdateScrollBars();
    InvalidateEditor();
}

void TCustomGrid::SetFixedCols(int Value)
{
    // Unlike SetColCount, which lowers the fixed count itself, an impossible count given directly
    // raises and leaves the grid unchanged. At least one column always remains to hold the current
    // cell.
    if (Value < 0 || Value >= FColCount)
        throw EInvalidOperation(QStringLiteral("Fixed column count must be less than column count"));
    if (Value == FFixedCols)
        return;
    FFixedCols = Value;
    ClampPositions();
}

void TCustomGrid::SetFixedRows(int Value)
{
    if (Value < 0 || Value >= FRowCount)
        throw EInvalidOperation(QStringLiteral("Fixed row count must be less than row count"));
    if (Value == FFixedRows)
        return;
    FFixedRows = Value;
    ClampPositions();
}

// Puts the current cell and the scroll position back among the scrollable lines. It sets the
// fields directly, so SelectCell is not asked and no Click or TopLeftChanged follows. Requires the
// fixed counts to be below the line counts.
void TCustomGrid::ClampPositions()
{
    FCol = std::clamp(FCol, FFixedCols, FColCount - 1);
    FRow = std::clamp(FRow, FFixedRows, FRowCount - 1);
    FLeftCol = std::clamp(FLeftCol, FFixedCols, FColCount - 1);
    FTopRow = std::clamp(FTopRow, FFixedRows, FRowCount - 1);
    UpdateScrollBars();
    Invalidate();
}

// Drops the widths set for single columns as well, so hidden columns show again with the default
// width.
void TCustomGrid::SetDefaultColWidth(int Value)
{
    FDefaultColWidth = std::clamp(Value, 0, MaxControlExtent);
    FColWidths.clear();
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int Value)
{
    FDefaultRowHeight = std::clamp(Value, 0, MaxControlExtent);
    FRowHeights.clear();
    RowHeightsChanged();
}

void TCustomGrid::SetColWidths(int Index, int Value)
{
    // any int is taken: a hidden column (-1), or a width no wider than a control can be
    Value = Value < 0 ? -1 : std::min(Value, MaxControlExtent);
    // contains is asked as well because value gives 0 for a column with no entry; a first width of
    // 0 would otherwise be taken for no change.
    if (FColWidths.contains(Index) && FColWidths.value(Index) == Value)
        return;
    FColWidths.insert(Index, Value);
    ColWidthsChanged();
}

// Rows have no hidden state as columns do: a negative height becomes 0, and such a row still takes
// up its grid line.
void TCustomGrid::SetRowHeights(int Index, int Value)
{
    Value = std::clamp(Value, 0, MaxControlExtent);
    if (FRowHeights.contains(Index) && FRowHeights.value(Index) == Value)
        return;
    FRowHeights.insert(Index, Value);
    RowHeightsChanged();
}

// The first scrollable column from which the rest, up to the last, fits whole. Sums widths
// backwards from the last column: with 5 columns of 64, a line of 1, one fixed column and 318 of
// room, 253 remain; columns 4, 3 and 2 take 195, column 1 would make it 260, so the answer is 2.
// When not even the last column fits, it is that column.
int TCustomGrid::MaxLeftCol() const
{
    const int b = FBorderStyle == bsSingle ? 1 : 0;
    qint64 room = FWidth - 2 * b - (FVertBar && FVertBar->isVisible() ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    for (int c = 0; c < FFixedCols && c < FColCount; ++c)
        if (ColWidths(c) >= 0)
            room -= qint64(ColWidths(c)) + FGridLineWidth;
    qint64 used = 0;
    for (int c = FColCount - 1; c >= FFixedCols; --c) {
        if (ColWidths(c) < 0)
            continue;
        used += qint64(ColWidths(c)) + FGridLineWidth;
        if (used > room)
            return std::min(c + 1, FColCount - 1);
    }
    return FFixedCols;
}

void TCustomGrid::ColWidthsChanged()
{
    // Columns made narrower leave no empty room at the right while columns scrolled out at the left
    // would fit again.
    if (FLeftCol > MaxLeftCol())
        SetLeftCol(MaxLeftCol());
    UpdateScrollBars();
    InvalidateEditor();
    Invalidate();
}

// Unlike ColWidthsChanged, this leaves the scroll position alone.
void TCustomGrid::RowHeightsChanged()
{
    UpdateScrollBars();
    InvalidateEditor();
    Invalidate();
}

void TCustomGrid::SetGridLineWidth(int Value)
{
    FGridLineWidth = std::clamp(Value, 0, MaxControlExtent);
    // This also covers the rows, since it renews both bars, the editor and the whole picture.
    ColWidthsChanged();
}

// goAlwaysShowEditor counts only together with goEditing. Taking goEditing away stores the open
// editor's text and closes it. UpdateEdit then fits the editor to the remaining options, such as
// goRowSelect, which rules it out.
void TCustomGrid::SetOptions(TGridOptions Value)
{
    if (Value == FOptions)
        return;
    FOptions = Value;
    if (FOptions.Contains(goAlwaysShowEditor) && FOptions.Contains(goEditing))
        FEditorMode = true;
    else if (!FOptions.Contains(goEditing))
        HideEditor();
    UpdateEdit();
    Invalidate();
}

void TCustomGrid::SetFixedColor(TColor Value)
{
    FFixedColor = Value;
    Invalidate();
}

// Covers one row at most: the current cell, or with goRowSelect the current row without its fixed
// columns.
TGridRect TCustomGrid::Selection() const
{
    if (FOptions.Contains(goRowSelect))
        return {FFixedCols, FRow, FColCount - 1, FRow};
    return {FCol, FRow, FCol, FRow};
}

// Goes through FocusCell, so the value is held within the scrollable columns and SelectCell can
// refuse it; the current column then stays, with no error.
void TCustomGrid::SetCol(int Value) { FocusCell(Value, FRow); }
void TCustomGrid::SetRow(int Value) { FocusCell(FCol, Value); }

// Out-of-range values are clamped, which lets callers pass FTopRow - 1 or FTopRow + page
// unchecked. TopLeftChanged comes last and only on a real change, so its handler finds the bars
// and the editor already moved.
void TCustomGrid::SetTopRow(int Value)
{
    Value = std::clamp(Value, FFixedRows, std::max(FFixedRows, FRowCount - 1));
    if (Value == FTopRow)
        return;
    FTopRow = Value;
    UpdateScrollBars();
    InvalidateEditor();
    Invalidate();
    TopLeftChanged();
}

void TCustomGrid::SetLeftCol(int Value)
{
    Value = std::clamp(Value, FFixedCols, std::max(FFixedCols, FColCount - 1));
    if (Value == FLeftCol)
        return;
    FLeftCol = Value;
    UpdateScrollBars();
    InvalidateEditor();
    Invalidate();
    TopLeftChanged();
}

void TCustomGrid::TopLeftChanged()
{
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

namespace {

// The columns (or rows) that begin before Extent, each with its position: the fixed ones, then the
// scrolled ones from First on; a line of no extent (or a hidden one, of negative size) shows nothing
// and is left out. Positions are
// summed in 64 bits, so that many wide columns cannot overflow, and the walk stops at the edge
// instead of measuring every line of the grid for every cell.
template <class SizeOf>
QList<QPair<int, int>> shownLines(int Count, int Fixed, int First, qint64 Extent, int Line, SizeOf Size)
{
    QList<QPair<int, int>> shown;
    qint64 pos = 0;
    const auto walk = [&](int i) {
        const qint64 extent = Size(i) < 0 ? 0 : qint64(Size(i)) + Line;
        // The loops below enter only while pos is less than Extent, so with an Extent taken from a
        // client size or a mouse position the cast to int loses nothing.
        if (extent > 0)
            shown.append({i, int(pos)});
        pos += extent;
    };
    for (int i = 0; i < Fixed && i < Count && pos < Extent; ++i)
        walk(i);
    // The scrolled lines follow the fixed ones directly. With one fixed column, First at 3, widths
    // of 64 and a line of 1: column 0 is at 0, column 3 at 65, column 4 at 130.
    for (int i = std::max(First, Fixed); i < Count && pos < Extent; ++i)
        walk(i);
    return shown;
}

// The position of line At in such a walk, or -1 when it is scrolled away or lies past INT_MAX.
template <class SizeOf>
int linePos(int At, int Count, int Fixed, int First, int Line, SizeOf Size)
{
    if (At < 0 || At >= Count || (At >= Fixed && At < First) || Size(At) < 0)
        return -1;
    qint64 pos = 0;
    for (int i = 0; i < Fixed && i < At; ++i)
        pos += Size(i) < 0 ? 0 : qint64(Size(i)) + Line;
    if (At >= Fixed)
        for (int i = First; i < At && pos <= INT_MAX; ++i)
            pos += Size(i) < 0 ? 0 : qint64(Size(i)) + Line;
    // The position may lie beyond the client area; callers compare it with the client size
    // themselves.
    return pos <= INT_MAX ? int(pos) : -1;
}

}  // namespace

int TCustomGrid::ColLeft(int ACol) const
{
    return linePos(ACol, FColCount, FFixedCols, FLeftCol, FGridLineWidth, [this](int c) { return ColWidths(c); });
}

int TCustomGrid::RowTop(int ARow) const
{
    return linePos(ARow, FRowCount, FFixedRows, FTopRow, FGridLineWidth, [this](int r) { return RowHeights(r); });
}

// Empty for a cell that is hidden, scrolled away or starting past the edge. A cell cut by the edge
// still gets its full size, and the grid lines beside it are not included.
QRect TCustomGrid::CellRect(int ACol, int ARow) const
{
    const int x = ColLeft(ACol), y = RowTop(ARow);
    const QRect client = ClientRect();
    if (x < 0 || y < 0 || x >= client.width() || y >= client.height())
        return {};
    return QRect(x, y, ColWidths(ACol), RowHeights(ARow));
}

// The walk is limited to X + 1, so it ends with the column holding X. A grid line belongs to the
// cell before it: with columns of 64 and a line of 1, X = 64 is still column 0 and X = 65 the next
// one. Callers test both parts for being at least 0 before using them.
TGridCoord TCustomGrid::MouseCoord(int X, int Y) const
{
    TGridCoord c;
    const QRect client = ClientRect();
    if (X < 0 || Y < 0 || X >= client.width() || Y >= client.height())
        return c;
    for (const auto &[col, x] : shownLines(FColCount, FFixedCols, FLeftCol, qint64(X) + 1, FGridLineWidth, [this](int i) { return ColWidths(i); }))
        if (X < qint64(x) + ColWidths(col) + FGridLineWidth)
            c.X = col;
    for (const auto &[row, y] : shownLines(FRowCount, FFixedRows, FTopRow, qint64(Y) + 1, FGridLineWidth, [this](int i) { return RowHeights(i); }))
        if (Y < qint64(y) + RowHeights(row) + FGridLineWidth)
            c.Y = row;
    return c;
}

bool TCustomGrid::MouseToCell(int X, int Y, int &ACol, int &ARow) const
{
    const TGridCoord c = MouseCoord(X, Y);
    ACol = c.X;
    ARow = c.Y;
    return ACol >= 0 && ARow >= 0;
}

namespace {

// How many scrolled lines from First on fit whole within Extent, after the fixed ones.
template <class SizeOf>
int wholeLines(int Count, int Fixed, int First, int Extent, int Line, SizeOf Size)
{
    qint64 pos = 0;
    for (int i = 0; i < Fixed && i < Count; ++i)
        pos += Size(i) < 0 ? 0 : qint64(Size(i)) + Line;
    int n = 0;
    for (int i = First; i < Count; ++i) {
        if (Size(i) < 0)
            continue;
        // A line's own extent must fit, but not the grid line after it. In 118 pixels with rows of
        // 24, a line of 1 and one fixed row, scrolled rows end at 49, 74 and 99, and the fourth
        // would end at 124, so the count is 3.
        if (pos + Size(i) > Extent)
            break;
        pos += qint64(Size(i)) + Line;
        ++n;
    }
    return n;
}

}  // namespace

int TCustomGrid::VisibleRowCount() const
{
    return wholeLines(FRowCount, FFixedRows, FTopRow, ClientRect().height(), FGridLineWidth, [this](int r) { return RowHeights(r); });
}

int TCustomGrid::VisibleColCount() const
{
    return wholeLines(FColCount, FFixedCols, FLeftCol, ClientRect().width(), FGridLineWidth, [this](int c) { return ColWidths(c); });
}

void TCustomGrid::InvalidateCell(int ACol, int ARow)
{
    const QRect r = CellRect(ACol, ARow);
    if (r.isEmpty())
        return;
    // Widened by the grid lines on the right and below, which are painted together with the cell.
    Widget()->update(r.adjusted(0, 0, FGridLineWidth, FGridLineWidth).translated(ClientOffset()));
}

void TCustomGrid::InvalidateRow(int ARow)
{
    const int y = RowTop(ARow);
    if (y < 0 || y >= ClientRect().height())
        return;
    Widget()->update(QRect(0, y, ClientRect().width(), RowHeights(ARow) + FGridLineWidth).translated(ClientOffset()));
}

void TCustomGrid::InvalidateCol(int ACol)
{
    const int x = ColLeft(ACol);
    if (x < 0 || x >= ClientRect().width())
        return;
    Widget()->update(QRect(x, 0, std::max(ColWidths(ACol), 0) + FGridLineWidth, ClientRect().height()).translated(ClientOffset()));
}

// Asked by FocusCell before the current cell changes; false keeps it where it is.
bool TCustomGrid::SelectCell(int, int) { return true; }

// Moves the current cell. Targets outside the scrollable cells are clamped, so callers may pass
// one row too many. Returns false only when SelectCell refuses, and nothing has changed then.
// Click comes last, when the cell, scrolling and editor are already up to date.
bool TCustomGrid::FocusCell(int ACol, int ARow, bool Show)
{
    ACol = std::clamp(ACol, FFixedCols, FColCount - 1);
    ARow = std::clamp(ARow, FFixedRows, FRowCount - 1);
    // Staying on the cell only scrolls it into view: SelectCell is not asked, and there is no
    // Click.
    if (ACol == FCol && ARow == FRow) {
        if (Show)
            MakeVisible(ACol, ARow);
        return true;
    }
    if (!SelectCell(ACol, ARow))
        return false;
    // Stored while the editor still holds the old cell's text. UpdateText writes to
    // FInplaceCol/FInplaceRow, which still name the cell being left.
    if (FInplaceEdit && FInplaceEdit->Visible())
        UpdateText();
    FCol = ACol;
    FRow = ARow;
    if (!FOptions.Contains(goAlwaysShowEditor))
        HideEditor();
    if (Show)
        MakeVisible(ACol, ARow);
    // Only an editor still visible, as with goAlwaysShowEditor, is loaded with the new cell here;
    // otherwise HideEditor has already closed it.
    InvalidateEditor();
    Invalidate();
    Click();
    return true;
}

// Scrolls back in one jump but forward a line at a time, until the cell's far edge fits or the
// cell is first after the fixed ones. In 118 pixels with rows of 24, a line of 1 and one fixed
// row, going to row 5 from top row 1 ends at top row 3. Each step reports TopLeftChanged.
void TCustomGrid::MakeVisible(int ACol, int ARow)
{
    const QRect client = ClientRect();
    if (ARow >= FFixedRows) {
        if (ARow < FTopRow)
            SetTopRow(ARow);
        else
            while (FTopRow < ARow && qint64(RowTop(ARow)) + RowHeights(ARow) > client.height())
                SetTopRow(FTopRow + 1);
    }
    if (ACol >= FFixedCols) {
        if (ACol < FLeftCol)
            SetLeftCol(ACol);
        else
            while (FLeftCol < ACol && qint64(ColLeft(ACol)) + ColWidths(ACol) > client.width())
                SetLeftCol(FLeftCol + 1);
    }
}

// Widths and tab stops are spread out into full lists, moved there and stored again. Only the
// exceptions go back: widths other than the default, hidden columns among them, and columns
// without a tab stop. Indexes out of range are ignored.
void TCustomGrid::MoveColumn(int FromIndex, int ToIndex)
{
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= FColCount || ToIndex >= FColCount)
        return;
    QList<int> widths;
    QList<bool> tabs;
    for (int c = 0; c < FColCount; ++c) {
        widths << ColWidths(c);
        tabs << TabStops(c);
    }
    widths.move(FromIndex, ToIndex);
    tabs.move(FromIndex, ToIndex);
    FColWidths.clear();
    FTabStops.clear();
    for (int c = 0; c < FColCount; ++c) {
        if (widths[c] != FDefaultColWidth)
            FColWidths.insert(c, widths[c]);
        if (!tabs[c])
            FTabStops.insert(c, false);
    }
    // the current column travels with its column
    if (FCol == FromIndex)
        FCol = ToIndex;
    else if (FromIndex < FCol && ToIndex >= FCol)
        --FCol;
    else if (FromIndex > FCol && ToIndex <= FCol)
        ++FCol;
    // Must come before InvalidateEditor: a descendant moves its cell contents here, and the editor
    // then reloads its text from the new places.
    ColumnMoved(FromIndex, ToIndex);
    InvalidateEditor();
    Invalidate();
}

void TCustomGrid::ColumnMoved(int, int) {}

// Hooks for descendants at the start, during and at the end of dragging a column heading. False
// refuses the step, and the two indexes, passed by reference, may be changed.
bool TCustomGrid::BeginColumnDrag(int &, int &, const QPoint &) { return true; }
bool TCustomGrid::CheckColumnDrag(int &, int &, const QPoint &) { return true; }
bool TCustomGrid::EndColumnDrag(int &, int &, const QPoint &) { return true; }

// ---- painting --------------------------------------------------------------------------------------

void TCustomGrid::Paint()
{
    QPainter &p = *PaintDC;
    if (FBorderStyle == bsSingle) {
        p.setPen(ToQColor(clBtnShadow));
        p.setBrush(Qt::NoBrush);
        // An outline drawn with a one pixel pen covers one pixel more than the rectangle's size,
        // hence the - 1 to stay inside the widget.
        p.drawRect(QRect(0, 0, FWidth - 1, FHeight - 1));
    }
    if (!FVertBar->isHidden() && !FHorzBar->isHidden())   // the corner between the bars
        p.fillRect(QRect(FVertBar->x(), FHorzBar->y(), FVertBar->width(), FHorzBar->height()), ToQColor(clBtnFace));
    // From here to restore, coordinates are the client area's and nothing can be painted over the
    // border or the bars.
    p.save();
    const QRect client = ClientRect();
    p.translate(ClientOffset());
    p.setClipRect(client);
    TCanvas *c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(FColor);
    c->FillRect(client);
    const TGridRect sel = Selection();
    // The editor's focus counts as the grid's, so the current cell does not lose its look when
    // editing starts.
    const bool focused = Focused() || (FInplaceEdit && FInplaceEdit->Focused());
    const bool editorShown = FInplaceEdit && FInplaceEdit->Visible();
    const auto cols = shownLines(FColCount, FFixedCols, FLeftCol, client.width(), FGridLineWidth, [this](int i) { return ColWidths(i); });
    for (const auto &[r, y] : shownLines(FRowCount, FFixedRows, FTopRow, client.height(), FGridLineWidth, [this](int i) { return RowHeights(i); })) {
        for (const auto &[col, x] : cols) {
            const QRect cell(x, y, ColWidths(col), RowHeights(r));
            const bool fixed = col < FFixedCols || r < FFixedRows;
            TGridDrawState state;
            if (fixed)
                state.Include(gdFixed);
            const bool inSel = !fixed && col >= sel.Left && col <= sel.Right && r >= sel.Top && r <= sel.Bottom;
            if (inSel && col == FCol && r == FRow && focused)
                state.Include(gdFocused);
            // The focused cell is not painted as selected unless goDrawFocusSelected or
            // goRowSelect asks for it; the other selected cells are.
            if (inSel && (!state.Contains(gdFocused) || FOptions.Contains(goDrawFocusSelected) || FOptions.Contains(goRowSelect)))
                state.Include(gdSelected);
            // The cell under the editor is left out, since the editor covers it; its grid lines
            // are still drawn.
            if (!(editorShown && col == FCol && r == FRow)) {
                // Font, brush and pen mode are set anew for each cell, because the previous
                // DrawCell may have changed them. SetFont copies into the canvas's font, so the
                // highlight colour set below does not reach the grid's own font.
                c->SetFont(Font());
                c->Brush()->SetStyle(bsSolid);
                c->Brush()->SetColor(fixed ? FFixedColor : state.Contains(gdSelected) ? clHighlight : FColor);
                if (state.Contains(gdSelected))
                    c->Font()->SetColor(clHighlightText);
                c->Pen()->SetMode(pmCopy);
                DrawCell(col, r, cell, state);
            }
            // the grid lines right of and below the cell
            if (FGridLineWidth > 0) {
                const bool vert = fixed ? FOptions.Contains(goFixedVertLine) : FOptions.Contains(goVertLine);
                const bool horz = fixed ? FOptions.Contains(goFixedHorzLine) : FOptions.Contains(goHorzLine);
                c->Brush()->SetStyle(bsSolid);
                c->Brush()->SetColor(fixed ? clBlack : clSilver);
                if (vert)
                    c->FillRect(QRect(cell.right() + 1, cell.top(), FGridLineWidth, cell.height() + FGridLineWidth));
                if (horz)
                    c->FillRect(QRect(cell.left(), cell.bottom() + 1, cell.width() + FGridLineWidth, FGridLineWidth));
            }
        }
    }
    // Drawn after the cells, so that they do not cover it.
    if (FGridState == gsColMoving)
        DrawMoveMark(c);
    p.restore();
}

// A bar 3 pixels wide where the dragged column will land: at the left edge of the target when
// moving left, at its right edge when moving right, as the column then ends up after it. Moving
// column 1 to 3 marks the right edge of column 3. Nothing is drawn for a target scrolled out of
// view.
void TCustomGrid::DrawMoveMark(TCanvas *Canvas)
{
    if (FMovePos < 0 || FMovePos == FMoveIndex)
        return;
    qint64 x = ColLeft(FMovePos);
    if (x < 0)
        return;
    if (FMovePos > FMoveIndex)
        x += std::max(ColWidths(FMovePos), 0);
    if (x > ClientRect().width())
        return;
    Canvas->Brush()->SetColor(clBlack);
    Canvas->FillRect(QRect(int(x) - 1, 0, 3, ClientRect().height()));
}

void TCustomGrid::DrawCell(int, int, const QRect &, TGridDrawState) {}

// ---- the editor ------------------------------------------------------------------------------------

TInplaceEdit *TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }
// A descendant supplies these. As they stand, the editor opens empty, without a mask or button,
// and text written back is dropped.
QString TCustomGrid::GetEditText(int, int) { return {}; }
void TCustomGrid::SetEditText(int, int, const QString &) {}
QString TCustomGrid::GetEditMask(int, int) { return {}; }
TEditStyle TCustomGrid::GetEditStyle(int, int) { return esSimple; }
bool TCustomGrid::CanEditModify() { return FOptions.Contains(goEditing); }
bool TCustomGrid::CanEditAcceptKey(QChar) { return true; }

// FEditorMode says that the editor is wanted; this says whether it may show now. Selecting whole
// rows rules it out, and without goAlwaysShowEditor the focus must be on the grid or the editor.
bool TCustomGrid::CanEditShow()
{
    return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && FEditorMode &&
           (FOptions.Contains(goAlwaysShowEditor) || Focused() || (FInplaceEdit && FInplaceEdit->Focused()));
}

void TCustomGrid::SetEditorMode(bool Value)
{
    if (Value)
        ShowEditor();
    else
        HideEditor();
}

// Only records the wish and lets UpdateEdit decide: without goEditing, for instance, no editor
// appears.
void TCustomGrid::ShowEditor()
{
    FEditorMode = true;
    UpdateEdit();
}

// Ends editing until ShowEditor or an option asks for it again. The text is stored before the cell
// mark is reset, since UpdateText does nothing at -1.
void TCustomGrid::HideEditor()
{
    FEditorMode = false;
    if (FInplaceEdit && FInplaceEdit->Visible()) {
        UpdateText();
        // Asked before hiding, which takes the focus from the editor; the grid then takes it back,
        // so that keys keep working.
        const bool hadFocus = FInplaceEdit->Focused();
        FInplaceEdit->HideEditor();
        FInplaceCol = FInplaceRow = -1;
        if (hadFocus && CanFocus())
            Widget()->setFocus(Qt::OtherFocusReason);
    }
}

// Writes to the cell the editor was loaded from, which during a move is not FCol/FRow any more.
void TCustomGrid::UpdateText()
{
    if (FInplaceEdit && FInplaceCol >= 0 && FInplaceRow >= 0)
        SetEditText(FInplaceCol, FInplaceRow, FInplaceEdit->Text());
}

// Makes a visible editor reload its cell and take its new place. Its present text is not stored
// here; that has to be done before.
void TCustomGrid::InvalidateEditor()
{
    if (!FInplaceEdit || !FInplaceEdit->Visible())
        return;
    FInplaceCol = FInplaceRow = -1;
    UpdateEdit();
}

// Brings the editor in line with the grid's state: creates it on first need, loads, places or
// hides it. Does nothing while the grid is being loaded or destroyed.
void TCustomGrid::UpdateEdit()
{
    if (HasState(csDestroying) || HasState(csLoading))
        return;
    // Unlike HideEditor, this leaves FEditorMode set, so that WMSetFocus can bring the editor back
    // when the focus returns.
    if (!CanEditShow()) {
        if (FInplaceEdit && FInplaceEdit->Visible()) {
            UpdateText();
            const bool hadFocus = FInplaceEdit->Focused();
            FInplaceEdit->HideEditor();
            FInplaceCol = FInplaceRow = -1;
            if (hadFocus && CanFocus())
                Widget()->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    if (!FInplaceEdit) {
        FInplaceEdit = CreateEditor();
        // Set here as well, so that an editor from an overridden CreateEditor is bound to this
        // grid whatever owner it was given.
        FInplaceEdit->FGrid = this;
        FInplaceEdit->SetParent(this);
    }
    if (auto *list = dynamic_cast<TInplaceEditList *>(FInplaceEdit))
        list->SetEditStyle(GetEditStyle(FCol, FRow));
    // Loaded only when the cell has changed; otherwise a mere refresh would throw away the caret
    // and selection in the middle of typing.
    if (FInplaceCol != FCol || FInplaceRow != FRow) {
        FInplaceCol = FCol;
        FInplaceRow = FRow;
        FInplaceEdit->UpdateContents();
        FInplaceEdit->SelectAll();
    }
    const QRect r = CellRect(FCol, FRow);
    if (r.isEmpty()) {
        FInplaceEdit->HideEditor();
        return;
    }
    // The editor takes the focus only from the grid itself. One that is always shown must not pull
    // it away from another control.
    const bool grabFocus = Focused();
    FInplaceEdit->Move(r);
    if (grabFocus)
        FInplaceEdit->Widget()->setFocus(Qt::OtherFocusReason);
}

// ---- input -----------------------------------------------------------------------------------------

int TCustomGrid::SizingColumnAt(int X, int Y) const
{
    // The column whose right edge is within 2 pixels of X, or -1. Only the fixed rows serve as a
    // handle, so a grid without them cannot be sized by mouse. An edge at 64 is caught from 62 to
    // 66, and of two edges in reach the first column wins.
    if (!FOptions.Contains(goColSizing))
        return -1;
    qint64 fixedHeight = 0;
    for (int r = 0; r < FFixedRows && fixedHeight <= Y; ++r)
        fixedHeight += qint64(RowHeights(r)) + FGridLineWidth;
    if (Y >= fixedHeight)
        return -1;
    for (int c = 0; c < FColCount; ++c) {
        const int x = ColLeft(c);
        if (x < 0)
            continue;
        const qint64 edge = qint64(x) + ColWidths(c);
        if (std::abs(X - edge) <= 2)
            return c;
    }
    return -1;
}

void TCustomGrid::StartSizing(int ACol, int X)
{
    FGridState = gsColSizing;
    FSizingIndex = ACol;
    FSizingPos = X;
    // Keeps the edge from jumping to the mouse: grabbed at 62 with the edge at 64, the offset is
    // 2, and moving to 100 puts the edge at 102.
    FSizingOfs = int(qint64(ColLeft(ACol)) + ColWidths(ACol) - X);   // the edge was found within 2 of X
}

// A left press is tried in this order: a column edge to size, a heading to drag, a cell to select.
// An edge therefore wins over dragging the heading it lies on.
void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (CanFocus() && !Focused() && !(FInplaceEdit && FInplaceEdit->Focused()))
        SetFocus();
    if (Button == mbLeft) {
        const int sizing = SizingColumnAt(X, Y);
        if (sizing >= 0) {
            StartSizing(sizing, X);
        } else {
            const TGridCoord cell = MouseCoord(X, Y);
            if (cell.X >= 0 && cell.Y >= 0) {
                if (cell.Y < FFixedRows && cell.X >= FFixedCols && FOptions.Contains(goColMoving)) {
                    FMoveIndex = cell.X;
                    FMovePos = cell.X;
                    FMoveStart = QPoint(X, Y);
                    if (BeginColumnDrag(FMoveIndex, FMovePos, QPoint(X, Y)))
                        FGridState = gsColMoving;
                } else if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
                    FocusCell(cell.X, cell.Y);
                    // Comes after FocusCell, which closes the editor on moving to another cell
                    // unless goAlwaysShowEditor is set.
                    if (Shift.Contains(ssDouble) && FOptions.Contains(goEditing))
                        ShowEditor();
                }
            }
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FGridState == gsColSizing) {
        // Dragging past the column's left edge gives 0, not a negative width, which would mean a
        // hidden column.
        const int width = int(std::clamp(qint64(X) + FSizingOfs - ColLeft(FSizingIndex), qint64(0), qint64(MaxControlExtent)));
        // Stored directly and not through SetColWidths: ColWidthsChanged may scroll the grid and
        // reload the editor, and that waits for MouseUp.
        FColWidths.insert(FSizingIndex, width);
        UpdateScrollBars();
        Invalidate();
    } else if (FGridState == gsColMoving) {
        const TGridCoord cell = MouseCoord(X, Y);
        if (cell.X >= FFixedCols && cell.X != FMovePos) {
            int pos = cell.X;
            // The check works on a copy, so a refused position leaves the mark where it was. Fixed
            // columns are not offered as targets at all.
            if (CheckColumnDrag(FMoveIndex, pos, QPoint(X, Y))) {
                FMovePos = pos;
                Invalidate();
            }
        }
    } else {
        SetCursor(SizingColumnAt(X, Y) >= 0 ? crHSplit : crDefault);
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FGridState == gsColSizing) {
        FGridState = gsNormal;
        ColWidthsChanged();
    } else if (Button == mbLeft && FGridState == gsColMoving) {
        // The state returns to normal before EndColumnDrag and MoveColumn run, so a repaint they
        // cause no longer draws the mark.
        FGridState = gsNormal;
        int from = FMoveIndex, to = FMovePos;
        if (EndColumnDrag(from, to, QPoint(X, Y)) && from != to)
            MoveColumn(from, to);
        FMoveIndex = FMovePos = -1;
        Invalidate();
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// The inherited method runs first, so a handler can use up the key by setting it to 0. A key used
// here is set to 0 as well; any other is left for the caller.
void TCustomGrid::KeyDown(uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    if (Key == 0)
        return;
    const int page = std::max(VisibleRowCount(), 1);
    int col = FCol, row = FRow;
    // Steps over hidden columns: with column 2 hidden, Right from 1 gives 3. The result may lie
    // outside the scrollable columns, which is sorted out after the switch.
    auto nextVisible = [this](int c, int step) {
        do
            c += step;
        while (c >= FFixedCols && c < FColCount && ColWidths(c) < 0);
        return c;
    };
    switch (Key) {
    case VK_UP: --row; break;
    case VK_DOWN: ++row; break;
    case VK_LEFT: col = nextVisible(col, -1); break;
    case VK_RIGHT: col = nextVisible(col, 1); break;
    case VK_PRIOR: row -= page; break;
    case VK_NEXT: row += page; break;
    case VK_HOME: Shift.Contains(ssCtrl) ? row = FFixedRows : col = FFixedCols; break;
    case VK_END: Shift.Contains(ssCtrl) ? row = FRowCount - 1 : col = FColCount - 1; break;
    // Without goTabs the key is left unused, for moving between controls.
    case VK_TAB:
        if (!FOptions.Contains(goTabs))
            return;
        col = nextVisible(col, Shift.Contains(ssShift) ? -1 : 1);
        break;
    case VK_F2:
        if (FOptions.Contains(goEditing))
            ShowEditor();
        Key = 0;
        return;
    case VK_RETURN:
        // Enter opens the editor, or stores its text and closes it; one that is always shown stays
        // and has its text selected.
        if (FOptions.Contains(goEditing)) {
            if (FInplaceEdit && FInplaceEdit->Visible()) {
                UpdateText();
                if (!FOptions.Contains(goAlwaysShowEditor))
                    HideEditor();
                else
                    FInplaceEdit->SelectAll();
            } else {
                ShowEditor();
            }
        }
        Key = 0;
        return;
    case VK_ESCAPE:
        if (FInplaceEdit && FInplaceEdit->Visible()) {
            FInplaceEdit->UpdateContents();   // the cell's own text comes back
            if (!FOptions.Contains(goAlwaysShowEditor))
                HideEditor();
            Key = 0;
        }
        // With no editor shown, Escape is left unused for whoever comes next.
        return;
    default: return;
    }
    // A step past the first or last column stays in place and does not wrap to another row. Rows
    // need no such test, as FocusCell clamps them.
    if (col < FFixedCols || col >= FColCount)
        col = FCol;
    FocusCell(col, row);
    Key = 0;
}

// Typing on a cell opens the editor and hands it the character. Backspace counts as typing too.
void TCustomGrid::KeyPress(QChar &Key)
{
    TCustomControl::KeyPress(Key);
    if (Key.isNull())
        return;
    const char16_t k = Key.unicode();
    if (FOptions.Contains(goEditing) && (k >= 32 || k == 8) && !(FInplaceEdit && FInplaceEdit->Focused())) {
        if (!CanEditModify() || !CanEditAcceptKey(Key)) {
            Key = QChar();
            return;
        }
        ShowEditor();
        if (FInplaceEdit && FInplaceEdit->Visible()) {
            // With the whole text selected, the character sent next replaces the cell's text
            // instead of being added to it.
            FInplaceEdit->SelectAll();
            FInplaceEdit->Perform(WM_CHAR, WPARAM(k), 0);
        }
        Key = QChar();
    }
}

// The wheel moves the current cell, not just the view. The result is true even at the last row, so
// the message counts as handled there as well.
bool TCustomGrid::DoMouseWheelDown(TShiftState, const QPoint &)
{
    FocusCell(FCol, FRow + 1);
    return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState, const QPoint &)
{
    FocusCell(FCol, FRow - 1);
    return true;
}

void TCustomGrid::WndProc(TMessage &Message)
{
    if (Message.Msg == WM_MOUSEWHEEL) {
        // The high word holds a signed value; the cast turns 0xFF88 into -120, a notch downwards.
        const int delta = int16_t(Message.WParamHi());
        const TShiftState shift = KeyDataToShiftState();
        const QPoint pos(Message.XPos(), Message.YPos());
        // one step a notch, whatever the wheel's own setting
        const int notches = std::max(std::abs(delta) / 120, 1);
        bool handled = false;
        // The call stands before "|| handled" so that it is made for each notch; the other way
        // round, the first success would skip the rest. A delta of -240 moves two rows, and one of
        // 30 still moves one.
        for (int i = 0; i < notches; ++i)
            handled = (delta < 0 ? DoMouseWheelDown(shift, pos) : DoMouseWheelUp(shift, pos)) || handled;
        Message.Result = handled ? 1 : 0;
        if (handled)
            return;
    }
    TCustomControl::WndProc(Message);
}

// Tells the dialog's keyboard handling which keys the grid keeps: arrows in any case, Tab with
// goTabs, characters with goEditing.
void TCustomGrid::WMGetDlgCode(TMessage &Message)
{
    Message.Result = DLGC_WANTARROWS | (FOptions.Contains(goTabs) ? LRESULT(DLGC_WANTTAB) : 0) |
                     (FOptions.Contains(goEditing) ? LRESULT(DLGC_WANTCHARS) : 0);
}

bool TCustomGrid::FocusWithin() const { return FocusInside(Widget()); }

void TCustomGrid::CMExit(TMessage &Message)
{
    // the grid's own editor taking the focus is no exit from the grid
    if (FocusWithin())
        return;
    if (FInplaceEdit && FInplaceEdit->Visible())
        UpdateText();
    TCustomControl::CMExit(Message);
}

void TCustomGrid::WMSetFocus(TMessage &Message)
{
    TCustomControl::WMSetFocus(Message);
    // Brings back an editor that UpdateEdit hid when the focus was elsewhere; goAlwaysShowEditor
    // also restores a mode that HideEditor had ended.
    if (FEditorMode || FOptions.Contains(goAlwaysShowEditor)) {
        if (FOptions.Contains(goAlwaysShowEditor) && FOptions.Contains(goEditing))
            FEditorMode = true;
        UpdateEdit();
    }
    Invalidate();
}

void TCustomGrid::WMKillFocus(TMessage &Message)
{
    TCustomControl::WMKillFocus(Message);
    Invalidate();
}

void TCustomGrid::CMFontChanged(TMessage &Message)
{
    TCustomControl::CMFontChanged(Message);
    if (FInplaceEdit)
        FInplaceEdit->SetFont(Font());
    Invalidate();
}

void TCustomGrid::CMEnabledChanged(TMessage &Message)
{
    TCustomControl::CMEnabledChanged(Message);
    Invalidate();
}

// ---- the string grid -------------------------------------------------------------------------------

TStringGrid::TStringGrid(TComponent *AOwner) : TCustomGrid(AOwner) {}

// Empty texts are not stored, so only cells with content take memory.
void TStringGrid::SetCells(int ACol, int ARow, const QString &Value)
{
    if (Value.isEmpty())
        FCells.remove(Key(ACol, ARow));
    else
        FCells.insert(Key(ACol, ARow), Value);
    InvalidateCell(ACol, ARow);
    // If the editor holds this cell with a different text, it is reloaded, so the value set here
    // wins. With equal texts it is left alone, which keeps the caret in place.
    if (ACol == FInplaceCol && ARow == FInplaceRow && FInplaceEdit && !FInplaceEdit->Updating() &&
        FInplaceEdit->Text() != Value)
        InvalidateEditor();
}

// Keeps only the pointer; replacing or removing an entry does not delete the object.
void TStringGrid::SetObjects(int ACol, int ARow, TObject *Value)
{
    if (Value)
        FObjects.insert(Key(ACol, ARow), Value);
    else
        FObjects.remove(Key(ACol, ARow));
}

bool TStringGrid::SelectCell(int ACol, int ARow)
{
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, can);
    return can;
}

// Relies on the brush and font that Paint has set for the cell. The handler draws over the default
// background and text, while the frame of fixed cells and the focus rectangle come after it and
// stay on top.
void TStringGrid::DrawCell(int ACol, int ARow, const QRect &Rect, TGridDrawState State)
{
    TCanvas *c = Canvas();
    if (FDefaultDrawing) {
        c->FillRect(Rect);
        const QRect text = Rect.adjusted(2, 2, -2, 0);
        c->TextRect(text, text.left(), text.top(), Cells(ACol, ARow));
    }
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, Rect, State);
    if (FDefaultDrawing && State.Contains(gdFixed)) {
        QRect edge = Rect;
        Frame3D(c, edge, clBtnHighlight, clBtnShadow, 1);
    }
    if (FDefaultDrawing && State.Contains(gdFocused) && !FOptions.Contains(goRowSelect))
        c->DrawFocusRect(Rect);
}

void TStringGrid::TopLeftChanged() { TCustomGrid::TopLeftChanged(); }

// The handler may change the text offered for editing; the stored cell is not touched by that.
QString TStringGrid::GetEditText(int ACol, int ARow)
{
    QString v = Cells(ACol, ARow);
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, v);
    return v;
}

// Stores the text without SetCells, since it comes from the editor and nothing has to be reloaded.
// The handler is called even when the text is the same, and leaving a cell can call it twice:
// FocusCell and then HideEditor both store the text.
void TStringGrid::SetEditText(int ACol, int ARow, const QString &Value)
{
    if (Cells(ACol, ARow) != Value) {
        if (Value.isEmpty())
            FCells.remove(Key(ACol, ARow));
        else
            FCells.insert(Key(ACol, ARow), Value);
    }
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
}

// Builds new tables instead of changing keys in place, where a shifted column could overwrite one
// not yet moved. The event comes last, when the cells are already in their new places.
void TStringGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    // the cells travel with their column
    QHash<quint64, QString> cells;
    QHash<quint64, TObject *> objects;
    // The new index of a column: moving 1 to 3 sends 1 to 3, 2 to 1 and 3 to 2; columns outside
    // that span keep theirs.
    auto target = [&](int c) {
        if (c == FromIndex)
            return ToIndex;
        if (FromIndex < ToIndex && c > FromIndex && c <= ToIndex)
            return c - 1;
        if (FromIndex > ToIndex && c >= ToIndex && c < FromIndex)
            return c + 1;
        return c;
    };
    // A key holds the column in its high 32 bits and the row in the low 32, so both are taken
    // apart here and only the column changes.
    for (auto it = FCells.cbegin(); it != FCells.cend(); ++it)
        cells.insert(Key(target(int(it.key() >> 32)), int(uint32_t(it.key()))), it.value());
    for (auto it = FObjects.cbegin(); it != FObjects.cend(); ++it)
        objects.insert(Key(target(int(it.key() >> 32)), int(uint32_t(it.key()))), it.value());
    FCells.swap(cells);
    FObjects.swap(objects);
    if (OnColumnMoved)
        OnColumnMoved(this, FromIndex, ToIndex);
}

// The tables from here on register classes, properties and events by name, with defaults and
// allowed ranges. FixedCols and FixedRows have no range because their limit is the current line
// count, which their setters check.
VL_BEGIN_CLASS(TInplaceEdit, TMaskEdit)
VL_END_CLASS

VL_BEGIN_CLASS(TInplaceEditList, TInplaceEdit)
VL_END_CLASS

VL_BEGIN_CLASS(TCustomGrid, TCustomControl)
    .Prop("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount).Default(qint64(5)).Range(0, MaxControlExtent)
    .Prop("DefaultColWidth", &TCustomGrid::DefaultColWidth, &TCustomGrid::SetDefaultColWidth).Default(qint64(64)).Range(0, MaxControlExtent)
    .Prop("DefaultDrawing", &TCustomGrid::DefaultDrawing, &TCustomGrid::SetDefaultDrawing).Default(qint64(true))
    .Prop("DefaultRowHeight", &TCustomGrid::DefaultRowHeight, &TCustomGrid::SetDefaultRowHeight).Default(qint64(24)).Range(0, MaxControlExtent)
    .Prop("FixedColor", &TCustomGrid::FixedColor, &TCustomGrid::SetFixedColor).TypeName("TColor").Default(qint64(clBtnFace))
    .Prop("FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols).Default(qint64(1))
    .Prop("FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows).Default(qint64(1))
    .Prop("GridLineWidth", &TCustomGrid::GridLineWidth, &TCustomGrid::SetGridLineWidth).Default(qint64(1)).Range(0, MaxControlExtent)
    .Prop("Options", &TCustomGrid::Options, &TCustomGrid::SetOptions)
        .Default(quint64(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect}.Bits()))
    .Prop("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount).Default(qint64(5)).Range(0, MaxControlExtent)
    .Prop("BorderStyle", &TCustomGrid::BorderStyle, &TCustomGrid::SetBorderStyle).Default(qint64(bsSingle))
    .Prop("ScrollBars", &TCustomGrid::ScrollBars, &TCustomGrid::SetScrollBars).Default(qint64(ssBoth))
    .Event("OnTopLeftChanged", &TCustomGrid::OnTopLeftChanged)
VL_END_CLASS

VL_BEGIN_CLASS(TStringGrid, TCustomGrid)
    .Event("OnDrawCell", &TStringGrid::OnDrawCell)
    .Event("OnSelectCell", &TStringGrid::OnSelectCell)
    .Event("OnColumnMoved", &TStringGrid::OnColumnMoved)
VL_END_CLASS
