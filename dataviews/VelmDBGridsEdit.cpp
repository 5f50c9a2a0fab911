// The grid's cell editor, its keys, type-to-search, the touch keypads for a cell and the filter
// row's enter, exit and painting.
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBDataConnection.h"
#include "core/VelmDBFilter.h"
#include "dataviews/VelmDBAlphaKeys.h"
#include "controls/VelmImageSource.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmDBDataModule.h"
#include "core/VelmDBTables.h"
#include "core/VelmDBTools.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmRecorderKeys.h"
#include "platform/db/DB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/WinApi.h"

#include <QPainter>
#include <QWidget>

namespace {

bool IsDateType(TFieldType T) { return T == ftDate || T == ftDateTime || T == ftTimeStamp; }
// ftBCD counts as numeric here but is left out of TakesOperators below, so such a cell is still
// evaluated on Enter or "=", while its "*" and "/" go through the base's ordinary key handling.
bool IsNumericType(TFieldType T) { return T == ftFloat || T == ftBCD || T == ftFMTBcd; }
// The kinds whose cells may hold "*" and "/" while a sum is typed.
bool TakesOperators(TFieldType T) { return T == ftFloat || T == ftFMTBcd; }

// Only the two BCD types pass as a key. A null field pointer, a null value, a zero or a field of
// another type, even a plain integer, gives false.
bool NonZeroKey(const TField *Field)
{
    return Field && (Field->DataType() == ftBCD || Field->DataType() == ftFMTBcd) && !Field->IsNull() &&
           Field->AsLargeInt() != 0;
}

// dsSetKey counts too, so the keypad methods below do not call Edit on a dataset whose search key
// is being filled in.
bool IsEditing(TDataSet *DataSet)
{
    const TDataSetState s = DataSet->State();
    return s == dsEdit || s == dsInsert || s == dsSetKey;
}

// The grid's colour while a keypad edits one of its cells.
constexpr TColor TouchPadGridColor = 8438396;

}  // namespace

// By the time a key-down is handled, its WM_CHAR may already be queued. Taking it out keeps the
// character from reaching KeyPress after the key has been dealt with.
void RemovePendingMessage(HWND Wnd, UINT Msg) { PeekRemoveMessage(Wnd, Msg); }

// Guards a module against moving off a record while its own master table is in edit or insert. A
// dataset the module does not own, or a module without a master table, sets no such limit.
bool ModuleMayShowRecord(TVelmDBModule *Module, TDataSet *DataSet)
{
    if (DataSet->Owner() != Module)
        return true;
    TVelmDBTable *master = Module->MasterTable();
    return !master || master->State() == dsBrowse;
}

// ---- the cell editor -------------------------------------------------------------------------------

TVelmDBGridInplaceEdit::TVelmDBGridInplaceEdit(TComponent *AOwner) : TInplaceEditList(AOwner)
{
    Font()->SetHeight(-11);
    // The editor is the owner and frees the data source with itself, which is why the destructor
    // has nothing to do.
    FLookupSource = new TDataSource(this);
}

TVelmDBGridInplaceEdit::~TVelmDBGridInplaceEdit() = default;

// Gives null when the editor has no grid or sits in another kind of grid, so callers test the
// result before use.
TVelmDBCustomGrid *TVelmDBGridInplaceEdit::VelmGrid() const { return dynamic_cast<TVelmDBCustomGrid *>(Grid()); }

TVelmDBColumn *TVelmDBGridInplaceEdit::CurrentColumn() const
{
    TVelmDBCustomGrid *g = VelmGrid();
    return g ? g->VelmColumn(g->SelectedIndex()) : nullptr;
}

// True where the text cannot be typed into. SetSelStart and SetSelLength then do nothing, so code
// that places the caret can call them without checking the column first.
bool TVelmDBGridInplaceEdit::SelectionLocked() const
{
    TVelmDBColumn *c = CurrentColumn();
    return c && (c->ButtonStyle() == cbsLookupOnly || c->ReadOnly());
}

void TVelmDBGridInplaceEdit::SetSelStart(int Value)
{
    if (!SelectionLocked())
        TInplaceEditList::SetSelStart(Value);
}

void TVelmDBGridInplaceEdit::SetSelLength(int Value)
{
    if (!SelectionLocked())
        TInplaceEditList::SetSelLength(Value);
}

void TVelmDBGridInplaceEdit::UpdateContents()
{
    TVelmDBCustomGrid *g = VelmGrid();
    if (!g || g->Columns()->Count() == 0)
        return;
    // While this flag is up, KeyDown hands keys straight to the base instead of applying the
    // column rules. The guard lowers it on each way out, exceptions included.
    FInUpdateContents = true;
    struct TClear {
        bool &F;
        ~TClear() { F = false; }
    } clear{FInUpdateContents};
    TVelmDBColumn *c = CurrentColumn();
    TInplaceEditList::UpdateContents();
    if (!c)
        return;
    // The column's settings go on after the base has loaded the cell. ReadOnly is set from the
    // column first and can then only be tightened by the button style.
    SetReadOnly(c->ReadOnly());
    SetFont(c->Font());
    if (c->ButtonStyle() == cbsLookupOnly) {
        // A button as wide as the column turns the whole cell into the button. BoundsChanged keeps
        // it so when the editor is resized.
        SetButtonWidth(c->Width());
        SetReadOnly(true);
    } else {
        // The value of a combo-only column comes from the list, so typing is shut off although the
        // column itself may be editable.
        if (c->ButtonStyle() == cbsComboOnly)
            SetReadOnly(true);
        SetButtonWidth(GetSystemMetrics(SM_CXVSCROLL));
    }
}

// The list is rebuilt from the column at each drop. Items keep the column's order, because CloseUp
// passes the chosen index back together with the column's own list.
void TVelmDBGridInplaceEdit::DropDown()
{
    TVelmDBColumn *c = CurrentColumn();
    if (ListVisible() || EditStyle() != esPickList || !c)
        return;
    PickList()->Clear();
    for (int i = 0; i < c->PickList()->Count(); ++i)
        PickList()->Add(ValueListItemText(c->PickList()->Strings(i)));
    DropDownRows = c->DropDownRows();
    TInplaceEditList::DropDown();
}

void TVelmDBGridInplaceEdit::CloseUp(bool Accept)
{
    // Writes out the keys recorded so far even when no list is showing, since the visibility test
    // comes after it.
    AddWiz();
    TVelmDBCustomGrid *g = VelmGrid();
    if (!ListVisible())
        return;
    // A control that still holds the mouse, such as the list during a press, is told to let go
    // before the list is hidden.
    if (HWND captured = GetCapture())
        SendMessage(captured, WM_CANCELMODE, 0, 0);
    // Index and text are read before the base hides the list. An index of -1 or one past the end
    // counts as no choice, and the field is then left alone.
    const int item = ListItemIndex();
    const bool chosen = item >= 0 && item < PickList()->Count();
    const QString value = chosen ? PickList()->Strings(item) : QString();
    if (chosen && RecorderActive && g) {
        // The choice is recorded as the keys that would reach it from the top of the list: index 2
        // adds [Home][Down][Down][Enter].
        g->KeysBuffer += QStringLiteral("[Home]");
        for (int i = 0; i < item; ++i)
            g->KeysBuffer += QStringLiteral("[Down]");
        g->KeysBuffer += QStringLiteral("[Enter]");
    }
    TInplaceEditList::CloseUp(false);   // hidden only: the choice goes to the field below
    FLookupSource->SetDataSet(nullptr);
    Invalidate();
    TVelmDBColumn *c = CurrentColumn();
    // CanEditModify is asked last, so the grid is only queried when there is a choice and a field
    // to put it in.
    if (!Accept || !chosen || !g || !c || !c->Field() || !g->CanEditModify())
        return;
    // With TranslateValue the list shows a text that stands for another stored value, so text,
    // index and list all go to the conversion. Otherwise the text itself is the value.
    if (c->TranslateValue())
        ValueListTextToField(c->Field(), value, item, c->PickList());
    else
        c->Field()->SetText(value);
}

// Passes a key to the grid and then zeroes it, so that the editor does not act on the same key a
// second time.
void TVelmDBGridInplaceEdit::KeyToGrid(uint16_t &Key, TShiftState Shift)
{
    if (TVelmDBCustomGrid *g = VelmGrid())
        g->KeyDown(Key, Shift);
    Key = 0;
}

// Replaces the text by the value of the sum in it. If the text cannot be evaluated, it returns
// false and leaves the text untouched.
bool TVelmDBGridInplaceEdit::EvaluateText()
{
    bool error = false, mulDiv = false;
    double value = EvaluateExpression(Text(), error, mulDiv);
    if (error)
        return false;
    // Only a multiplication or division is rounded, as these can produce endless decimals: with
    // EditDecimals at 2, 10/3 becomes 3.33. Other sums keep the digits that were typed.
    if (mulDiv)
        value = RoundToDecimals(value, EditDecimals);
    SetText(FormatNumberText(value));
    return true;
}

// Copies what the cell shows rather than what is stored: a translated column gives its list text.
// A failure, for instance when another program holds the clipboard open, is swallowed so that
// typing goes on.
void TVelmDBGridInplaceEdit::CopyCellText()
{
    try {
        TVelmDBColumn *c = CurrentColumn();
        TField *f = c ? c->Field() : nullptr;
        if (!f)
            return;
        QString text;
        if (c->TranslateValue())
            FieldToValueListText(f, text, c->PickList());
        else
            text = f->DisplayText();
        Clipboard()->SetAsText(text);
    } catch (const Exception &) {
    }
}

void TVelmDBGridInplaceEdit::KeyDown(uint16_t &Key, TShiftState Shift)
{
    TVelmDBCustomGrid *g = VelmGrid();
    if (!g) {
        TInplaceEditList::KeyDown(Key, Shift);
        return;
    }
    if (RecorderActive && Key == VK_RETURN)
        g->KeysBuffer += QStringLiteral("[Enter]");
    if (FInUpdateContents) {
        TInplaceEditList::KeyDown(Key, Shift);
        return;
    }
    // F4 and F5 are the grid's FindText and FindNext, so they are forwarded before any column
    // style can claim them.
    if (Key == VK_F4 || Key == VK_F5) {
        KeyToGrid(Key, Shift);
        return;
    }
    TVelmDBColumn *c = CurrentColumn();
    const TVelmDBColumnButtonStyle style = c ? c->ButtonStyle() : cbsNone;
    const bool comboList = style == cbsComboOnly && EditStyle() == esPickList;
    // Nothing is typed in these two styles, so the caret keys have no use in the text and go to
    // the grid to move between cells. Each case of the switch returns; the code after it serves
    // the editable styles only.
    if (style == cbsComboOnly || style == cbsLookupOnly) {
        switch (Key) {
        case VK_TAB: case VK_END: case VK_LEFT: case VK_RIGHT: case VK_DELETE:
            KeyToGrid(Key, Shift);
            return;
        case VK_RETURN:
            // Enter opens the list or the lookup here. Its queued character is removed first,
            // otherwise KeyPress would still see a carriage return.
            RemovePendingMessage(Handle(), WM_CHAR);
            Key = 0;
            if (comboList)
                DropDown();
            else
                DoEditButtonClick();
            return;
        case VK_HOME:
            if (comboList) {
                SetListItemIndex(0);
                Key = 0;
            } else {
                KeyToGrid(Key, Shift);
            }
            return;
        case VK_DOWN:
            if (comboList) {
                // Stops at the last item: with five items index 4 stays put. From -1, with nothing
                // chosen, it moves to 0, and with an empty list it does not move.
                if (ListItemIndex() < PickList()->Count() - 1)
                    SetListItemIndex(ListItemIndex() + 1);
                Key = 0;
            } else {
                // The base gets an empty shift state, so Ctrl+Down or Alt+Down reaches it as a
                // plain Down. The default case does the same.
                TInplaceEditList::KeyDown(Key, {});
            }
            return;
        case VK_INSERT: case 'C':
            if (Shift.Contains(ssCtrl)) {
                CopyCellText();
                RemovePendingMessage(Handle(), WM_CHAR);   // the toolkit's own copy would follow it
            }
            Key = 0;
            return;
        default:
            TInplaceEditList::KeyDown(Key, {});
            return;
        }
    }
    // While the whole text is selected, as after entering a cell, these keys move between cells.
    // Once the caret stands inside the text they move the caret instead. An empty text counts as
    // selected, since both lengths are 0.
    if (style == cbsNone && SelLength() == int(Text().size()) &&
        (Key == VK_TAB || Key == VK_END || Key == VK_HOME || Key == VK_LEFT || Key == VK_RIGHT)) {
        KeyToGrid(Key, Shift);
        return;
    }
    // Plain Enter stays free for the text in an editable cell with a button, so Ctrl+Enter presses
    // the button.
    if (EditStyle() == esEllipsis && Key == VK_RETURN && Shift == TShiftState{ssCtrl}) {
        DoEditButtonClick();
        RemovePendingMessage(Handle(), WM_CHAR);
        Key = 0;
        return;
    }
    // The grid takes Enter at its key-down, before the character comes: a sum typed into a number
    // cell is worked out first, and one that is no sum yet stays in the cell as it was typed.
    if (Key == VK_RETURN && Shift.Empty() && c && c->Field() && IsNumericType(c->Field()->DataType()) &&
        !EvaluateText() && !Trim(Text()).isEmpty()) {
        // EvaluateText in the condition has already replaced a valid sum by its result, and the
        // key then goes on to the base. Here the text was no sum: the caret goes to its end and
        // the key is dropped. Blank text is let through, so an empty cell can be left with Enter.
        SetSelStart(int(Text().size()));
        Key = 0;
        return;
    }
    TInplaceEditList::KeyDown(Key, Shift);
}

void TVelmDBGridInplaceEdit::KeyPress(QChar &Key)
{
    TVelmDBCustomGrid *g = VelmGrid();
    TVelmDBColumn *c = CurrentColumn();
    TField *f = c ? c->Field() : nullptr;
    const TFieldType type = f ? f->DataType() : ftUnknown;
    // Lets the dot key type the local decimal separator. It must come before the base sees the
    // character.
    if (IsNumericType(type) && Key == u'.')
        Key = FormatSettings.DecimalSeparator;
    // Both characters work out the sum, but "=" is then swallowed and leaves the result in the
    // cell, while Enter continues to the base.
    if (IsNumericType(type) && (Key == QChar(13) || Key == u'=')) {
        EvaluateText();
        if (Key == u'=') {
            Key = QChar();
            return;
        }
    }
    // In "05.03.2024 10:30" positions 2 to 10 run from the first dot to the space, so only the day
    // and the time accept typing. A date type implies a field and so a column, which is why c is
    // not tested here or below.
    if (IsDateType(type) && c->MonthYearReadOnly() && SelStart() >= 2 && SelStart() <= 10) {
        Key = QChar();
        return;
    }
    if (TakesOperators(type) && (Key == u'*' || Key == u'/')) {
        // past the field's character check; the cell must still be editable
        if (!g || !g->CanEditModify())
            Key = QChar();
        return;
    }
    // Kept because the base may rewrite or clear a text that is not a number yet. If it does so to
    // a sum such as 12*3, the sum is put back, and the caret goes to the end for the next digit.
    const QString remembered = Text();
    TInplaceEditList::KeyPress(Key);
    if (TakesOperators(type) && (remembered.contains(u'*') || remembered.contains(u'/'))) {
        if (Text() != remembered)
            SetText(remembered);
        SetSelStart(int(remembered.size()));
    }
    // Fills in month and year while both are still blank in the mask. With working month 3 and
    // year 2024, "15.  .    " becomes "15.03.2024"; the day is taken as it stands.
    if (IsDateType(type) && c->DefaultMonthYear()) {
        const QString text = Text();
        if (text.size() >= 10 && text.mid(3, 7) == QStringLiteral("  .    ")) {
            QString completed = text.left(2) + u'.' + QStringLiteral("%1").arg(WorkingMonth, 2, 10, QChar(u'0')) +
                                u'.' + QString::number(WorkingYear);
            if (text.size() > 10) {
                const QString time = text.mid(10, 6);
                // Characters 10 to 15 hold the space and the time. If only the colon is there, "
                // 00:00" is used; a time with digits in it is kept.
                completed += Trim(time).remove(u':').isEmpty() ? QStringLiteral(" 00:00") : time;
            }
            // Setting the text can move the caret, so its place is saved and restored, and typing
            // goes on where it was.
            const int caret = SelStart();
            SetText(completed);
            SetSelStart(caret);
        }
    }
}

void TVelmDBGridInplaceEdit::Click()
{
    StartCrono(QStringLiteral("*EditButtonClick"));
    TVelmDBColumn *c = CurrentColumn();
    // In touch mode a click on a plain or list cell opens the keypad before the base handles the
    // click. Ellipsis cells are left out, and a column can opt out through NotTouchMode.
    if (TouchScreenMode && c && !c->NotTouchMode && !c->ReadOnly() && Enabled() &&
        (EditStyle() == esSimple || EditStyle() == esPickList))
        if (TVelmDBCustomGrid *g = VelmGrid())
            g->DoLikeTouchScreen();
    TInplaceEditList::Click();
}

void TVelmDBGridInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TVelmDBCustomGrid *g = VelmGrid();
    TDataSet *ds = g && g->DataSource() ? g->DataSource()->DataSet() : nullptr;
    // Col counts the indicator column, hence the minus one to get a data column index.
    TVelmDBColumn *c = g ? g->VelmColumn(g->Col() - 1) : nullptr;
    if (!g || g->ConfigState || Button != mbRight || !ButtonRect().contains(X, Y) || EditStyle() != esEllipsis ||
        !ds || !dynamic_cast<TVelmDBModule *>(ds->Owner()) || !c || c->ButtonStyle() != cbsLookupOnly) {
        TInplaceEditList::MouseDown(Button, Shift, X, Y);
        return;
    }
    // The name is compared without regard to case. Other columns find their record through their
    // own lookup source; this one takes its key from the CodObiect field of the same dataset.
    if (c->FieldName().toUpper() != u"DENOBIECT") {
        g->ShowLookupRecord(c);
        TInplaceEditList::MouseDown(Button, Shift, X, Y);
        return;
    }
    TField *code = ds->FindField(QStringLiteral("CodObiect"));
    if (!code) {
        TInplaceEditList::MouseDown(Button, Shift, X, Y);
        return;
    }
    // the record opens in place of the grid's menu
    FSkipContextMenu = true;
    // The menu is detached while the base handles the press, and the guard puts it back on
    // leaving, after the record has been shown. The flag set above makes WndProc swallow the
    // WM_CONTEXTMENU that follows.
    g->OldPopup = g->PopupMenu();
    g->SetPopupMenu(nullptr);
    struct TPutBack {
        TVelmDBCustomGrid *G;
        ~TPutBack() { G->SetPopupMenu(G->OldPopup); }
    } putBack{g};
    TInplaceEditList::MouseDown(Button, Shift, X, Y);
    if (RecordViewerModule && ModuleMayShowRecord(RecordViewerModule, ds))
        RecordViewerModule->ShowRecord(int(code->AsLargeInt()), code->FieldName());
}

void TVelmDBGridInplaceEdit::BoundsChanged()
{
    TVelmDBColumn *c = CurrentColumn();
    // The button width has to follow the new size before the base lays out the editor, or the
    // button would no longer fill the cell.
    if (c && c->ButtonStyle() == cbsLookupOnly)
        SetButtonWidth(Width());
    TInplaceEditList::BoundsChanged();
}

void TVelmDBGridInplaceEdit::CMEnter(TMessage &Message)
{
    // Drops keys left from an earlier visit, so that AddWiz writes only those recorded since the
    // editor was entered.
    EKeysBuffer.clear();
    TInplaceEditList::CMEnter(Message);
}

void TVelmDBGridInplaceEdit::WndProc(TMessage &Message)
{
    if (Message.Msg == WM_MOUSEMOVE) {
        TVelmDBColumn *c = CurrentColumn();
        if (c && c->ButtonStyle() == cbsLookupOnly) {
            Message.Result = 0;
            return;
        }
    } else if (Message.Msg == WM_CONTEXTMENU && FSkipContextMenu) {
        // The flag serves for one menu message only. Result 1 marks the message as handled.
        FSkipContextMenu = false;
        Message.Result = 1;
        return;
    } else if (Message.Msg == WM_RBUTTONDOWN) {
        // Clears a flag left over from an earlier press that no menu message followed. This runs
        // before the base dispatches the press, so MouseDown can raise the flag again for the new
        // one.
        FSkipContextMenu = false;
    }
    TInplaceEditList::WndProc(Message);
}

void TVelmDBGridInplaceEdit::AddWiz()
{
    if (EKeysBuffer.isEmpty())
        return;
    // The buffer is emptied on each way out from here, also when nothing is written because the
    // recorder is off, the form has no recorder name or there is no script memo.
    struct TEmpty {
        QString &B;
        ~TEmpty() { B.clear(); }
    } empty{EKeysBuffer};
    if (!RecorderActive || RecorderFormName(this).isEmpty() || !ScriptMemo)
        return;
    QString hint = Hint();
    hint.remove(u'&');
    hint.remove(u'#');
    ScriptMemo->Add(RecorderExecuteFormPrefix(this) + Name() + QStringLiteral("', '") + EKeysBuffer +
                    QStringLiteral("', '") + hint + QStringLiteral("');"));
}

// ---- the editor's painting -----------------------------------------------------------------------

bool TVelmDBGridInplaceEdit::OwnPainting() const
{
    // A plain editable cell keeps the base's painting. Cells with a button style and read-only
    // cells are drawn by PaintFace, as is decided in WMPaint.
    TVelmDBColumn *c = CurrentColumn();
    return c && (c->ButtonStyle() != cbsNone || c->ReadOnly());
}

void TVelmDBGridInplaceEdit::PaintButtonFace(const QRect &R)
{
    TVelmDBColumn *c = CurrentColumn();
    TCanvas *cv = Canvas();
    cv->Brush()->SetStyle(bsSolid);
    cv->Brush()->SetColor(c ? c->Color() : Color());
    DrawButtonFace(cv, R, 1, bsNew, false, Pressed(), false);
    // A pressed button shifts its sign by one pixel right and down.
    const int p = Pressed() ? 1 : 0;
    const int y = R.top() + R.height() / 2 - 1 + p;
    cv->Brush()->SetColor(clBlack);
    cv->Pen()->SetColor(clBlack);
    if (EditStyle() == esPickList) {
        // The width is made even so that the tip falls on the middle. For a button 17 wide, 17 - 8
        // = 9 becomes 8, and the triangle runs from y - 2 down to y + 2.
        const int w = (R.width() - 8) & ~1;
        const int x = R.left() + 4 + p;
        cv->Polygon({QPoint(x, y - w / 4), QPoint(x + w, y - w / 4), QPoint(x + w / 2, y - w / 4 + w / 2)});
    } else if (c && c->ButtonStyle() == cbsLookupEdit) {
        const int x = R.left() + R.width() / 2 - 1 + p;
        for (int dx : {-4, 0, 4})
            cv->FillRect(QRect(x + dx, y, 2, 2));
    }
}

void TVelmDBGridInplaceEdit::PaintFace(bool WithButton)
{
    TVelmDBCustomGrid *g = VelmGrid();
    TVelmDBColumn *c = CurrentColumn();
    if (!g || !c)
        return;
    TCanvas *cv = Canvas();
    const TVelmDBColumnButtonStyle style = c->ButtonStyle();
    QString text;
    if (TField *f = c->Field()) {
        // Styles that allow typing show the editor's text, which may not be in the field yet. The
        // others show the field, through the lookup where there is one. A translated column
        // replaces either result below.
        if (style == cbsNone || style == cbsComboEdit || style == cbsLookupEdit)
            text = Text();
        else if (c->IsLookupBtn())
            text = c->GetFieldLookupText(f);
        else
            text = f->DisplayText();
        if (c->TranslateValue())
            FieldToValueListText(f, text, c->PickList());
    }
    // Equal font and background colours mean the content is to stay unseen, so a blank is drawn
    // instead of the text.
    if (g->ForceSameColor || c->Color() == c->Font()->Color())
        text = QStringLiteral(" ");
    const QRect all(0, 0, Width(), Height());
    cv->Brush()->SetStyle(bsSolid);
    cv->Brush()->SetColor(c->Color());
    DrawButtonFace(cv, all, 1, bsNew, false, true, false);
    if (WithButton && EditStyle() != esSimple)
        PaintButtonFace(ButtonRect());
    QRect r(2, 2, Width() - 4, Height() - 4);
    if (style != cbsNone) {
        if (EditStyle() != esSimple) {
            cv->Font()->Assign(c->Font());
            // Room for the button is taken off the text's right side, except for lookup-only,
            // where the button spans the cell and no room would be left.
            if (style != cbsLookupOnly)
                r.setRight(r.right() - ButtonWidth());
        }
        TColor brush = c->Color();
        if (c->FieldForColor) {
            try {
                // The record can bring its own cell colour, drawn in a lighter shade. A value that
                // cannot be read as a number leaves the column's colour in force.
                brush = LightenColor(TColor(c->FieldForColor->AsInteger()), 20);
            } catch (const Exception &) {
            }
        }
        cv->Brush()->SetColor(brush);
        DrawCellText(cv, r, 0, 1, QStringLiteral(" ") + text, c->Alignment(), c->Hidden());
    } else {
        // a read-only plain cell
        cv->Brush()->SetColor(c->Color());
        DrawButtonFace(cv, all, 1, bsNew, false, true, false);
        cv->Font()->Assign(c->Font());
        cv->Brush()->SetColor(c->Color());
        DrawCellText(cv, r, 0, 1, text, c->Alignment(), c->Hidden());
    }
}

void TVelmDBGridInplaceEdit::WMPaint(TMessage &Message)
{
    const bool own = OwnPainting();
    // The base paints first, before the painter below is opened on the same widget, so that the
    // two do not paint at the same time.
    if (!own)
        TInplaceEditList::WMPaint(Message);
    QPainter painter(Widget());
    QPainter *saved = PaintDC;
    PaintDC = &painter;
    // Declared after the painter and therefore destroyed before it, so PaintDC never points to a
    // painter that is gone. Putting back the saved value keeps nested painting working.
    struct TRelease {
        QPainter *&DC, *Saved;
        ~TRelease() { DC = Saved; }
    } release{PaintDC, saved};
    if (own)
        PaintFace(true);
    if (OnPaintInplaceEdit)
        OnPaintInplaceEdit(this, Canvas(), QRect(0, 0, Width(), Height()));
}

void TVelmDBGridInplaceEdit::PaintButton(QPainter &Painter, const QRect &R)
{
    // Same swap of PaintDC as in WMPaint, but with the caller's painter, which stays the caller's
    // to end.
    QPainter *saved = PaintDC;
    PaintDC = &Painter;
    struct TRelease {
        QPainter *&DC, *Saved;
        ~TRelease() { DC = Saved; }
    } release{PaintDC, saved};
    TVelmDBColumn *c = CurrentColumn();
    if (c && c->ButtonStyle() == cbsLookupOnly) {
        // the whole cell is the button: the button shows the cell
        PaintFace(true);
        if (OnPaintInplaceEdit)
            OnPaintInplaceEdit(this, Canvas(), QRect(0, 0, Width(), Height()));
    } else {
        PaintButtonFace(R);
    }
}

// ---- the grid's lookup record ------------------------------------------------------------------

bool TVelmDBCustomGrid::ShowLookupRecord(TVelmDBColumn *Column)
{
    TDataSet *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    // The module to open is reached through the column's lookup source. A source of another kind,
    // or none, ends in false.
    auto *connection = Column ? dynamic_cast<TVelmDBDataConnection *>(Column->LookupSource()) : nullptr;
    TVelmDBModule *module = connection ? connection->Module() : nullptr;
    TField *f = Column ? Column->Field() : nullptr;
    if (!ds || !module || !f)
        return false;
    // Without a usable key in the column itself, only an untranslated pick list can still help,
    // because it may name another key field, as read below.
    if (!NonZeroKey(f) && (Column->TranslateValue() || Column->PickList()->Count() == 0))
        return false;
    if (!ModuleMayShowRecord(module, ds))
        return false;
    TField *codeField = nullptr;
    QString target;
    if (!Column->LookupField().isEmpty() && !Column->LookupDisplay().isEmpty()) {
        codeField = f;
        target = Column->LookupField();
    } else {
        // The pick list is read as ini text here: under [ShowRecord], CodeField names the field
        // holding the key and LookupField the one to search. Without LookupField, the key field's
        // own name is used.
        TMemIniFile ini{QString()};
        ini.SetStrings(*Column->PickList());
        codeField = ds->FindField(ini.ReadString(QStringLiteral("ShowRecord"), QStringLiteral("CodeField"), QString()));
        target = ini.ReadString(QStringLiteral("ShowRecord"), QStringLiteral("LookupField"),
                                codeField ? codeField->FieldName() : QString());
    }
    // Tests the key really used, which may come from another field than the column's. A CodeField
    // that matches no field ends here as well.
    if (!NonZeroKey(codeField))
        return false;
    module->ShowRecord(int(codeField->AsLargeInt()), target);
    return true;
}

// ---- keys --------------------------------------------------------------------------------------

void TVelmDBCustomGrid::KeyDown(uint16_t &Key, TShiftState Shift)
{
    TDataSet *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active())
        return;
    // The key is recorded before any branch can change or zero it.
    RecorderKeyText(Key, Shift, KeysBuffer);
    // Up on the first record, or in an empty dataset, leaves the data for the filter row. If that
    // row cannot take the focus, the key is handled as usual.
    if (Key == VK_UP && Shift.Empty() && ds->RecNo() <= 1) {
        if (FSearchMode) {
            ClearSearch();
            Invalidate();
        }
        if (TVelmStringGrid *row = FilterGrid(); row && row->CanFocus()) {
            row->SetFocus();
            Key = 0;
            return;
        }
    }
    if (FSearchMode) {
        TVelmDBColumn *column = VelmColumn(FSearchColumn);
        TField *field = column ? column->Field() : nullptr;
        const bool ctrl = Shift.Contains(ssCtrl);
        // Repaints the title cell of the searched column and the first data cell of the current
        // row.
        const auto repaintSearch = [this] {
            InvalidateCell(DataToRawColumn(FSearchColumn), 0);
            InvalidateCell(1, Row());
        };
        const bool movement = Key == VK_RETURN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END ||
                              Key == VK_HOME || Key == VK_UP || Key == VK_DOWN;
        if (FSearchText.isEmpty()) {
            if (Key == VK_RIGHT && ctrl) {
                const QString text = field ? field->DisplayText() : QString();
                if (!text.isEmpty()) {
                    // With nothing typed yet, Ctrl+Right starts the search with the first
                    // character of the current cell, by way of KeyPress as if it had been typed.
                    QChar first = text.at(0);
                    KeyPress(first);
                    return;
                }
            }
            if (!movement && Key != VK_LEFT && Key != VK_RIGHT) {
                TCustomDBGrid::KeyDown(Key, Shift);
                return;
            }
        }
        if ((Key == VK_RIGHT || Key == VK_LEFT) && !ctrl) {
            ClearSearch();
            Invalidate();
            TCustomDBGrid::KeyDown(Key, Shift);
        } else if (Key == VK_RIGHT && ctrl) {
            QString value = field ? field->AsString() : QString();
            // Ctrl+Right completes the next word from the current record. With "Ana " typed on
            // "Ana Maria Pop", the text becomes "Ana Maria ". The record already matches, so no
            // new search is run.
            if (SearchTextPos(value) == 1) {
                value.remove(0, FSearchText.size());
                int i = 0;
                while (i < value.size() && value.at(i) != u' ')
                    FSearchText += value.at(i++);
                if (i < value.size())
                    FSearchText += u' ';
            }
            repaintSearch();
        } else if (Key == VK_LEFT && ctrl) {
            // Ctrl+Left takes off the last word: "Ana Maria " first loses its space, then the
            // letters back to the previous space, leaving "Ana ".
            QString s = FSearchText;
            if (s.endsWith(u' '))
                s.chop(1);
            while (!s.isEmpty() && !s.endsWith(u' '))
                s.chop(1);
            if (field && field->AsString().startsWith(s)) {
                FSearchText = s;
            } else {
                // The current record no longer fits the shorter text. The last character is held
                // back and sent through KeyPress, which appends it again and runs the search.
                FSearchText = s.left(s.size() - 1);
                if (!s.isEmpty()) {
                    QChar last = s.back();
                    KeyPress(last);
                }
            }
            repaintSearch();
        } else if (movement) {
            ClearSearch();
            Invalidate();
            if (Key == VK_RETURN)
                AddWiz();
            TCustomDBGrid::KeyDown(Key, Shift);
        }
        // Other keys stop here and do not reach the base while a search text stands. Typed
        // characters and Backspace arrive separately through KeyPress.
        return;
    }

    const bool multi = MultiSelectField() != -1;
    const TShiftState onlyShift{ssShift}, onlyCtrl{ssCtrl};
    const bool savedReadOnly = ReadOnly();
    // The base grid appends a record when Down goes past the last one, unless it is read-only.
    // Read-only is therefore set for the length of this call, and the guard puts back the earlier
    // value.
    const bool blockAppend = Key == VK_DOWN && !Shift.Contains(ssCtrl) && !FAutoAppendOnMove;
    if (blockAppend)
        SetReadOnly(true);
    struct TUndo {
        TVelmDBCustomGrid *G;
        bool Block, Saved;
        ~TUndo()
        {
            if (Block)
                G->SetReadOnly(Saved);
        }
    } undo{this, blockAppend, savedReadOnly};

    if ((Key == VK_INSERT || Key == 'C') && Shift.Contains(ssCtrl)) {
        CopyCellToClipboard(Col() - 1);
        // With Tag at -10000 the next column's cell is copied too. Tag is reset after each copy,
        // so the request holds for one time only.
        if (Tag == -10000)
            CopyCellToClipboard(Col());
        Tag = 0;
    } else if ((Key == VK_INSERT || Key == 'C') && Shift.Contains(ssShift)) {
        Key = 0;
    } else if (Key == VK_INSERT && Shift.Empty() && !FAllowedOps.Contains(aoInsert)) {
        // A zeroed key still goes to the base at the end, but does nothing there. This is how
        // Insert, and Ctrl+Delete below, are kept from a grid that does not allow them.
        Key = 0;
    } else if (Key == VK_DELETE && Shift.Contains(ssCtrl) && !FAllowedOps.Contains(aoDelete)) {
        Key = 0;
    } else if (Key == VK_F3 && SeparatorMode != smsNone) {
        AddWiz();
        ShowHideSecundaryColls(this);
        Key = 0;
    } else if (Key == VK_F4) {
        FindText();
        Key = 0;
    } else if (Key == VK_F5) {
        FindNext();
        Key = 0;
    } else if (multi) {
        if (Key == VK_RETURN && (Shift == onlyShift || Shift == onlyCtrl)) {
            InvertRowSelected(DataSource());
            Invalidate();
        } else if ((Key == VK_END || Key == VK_HOME) && Shift == onlyShift) {
            // the walk shows nothing until it ends
            const bool forward = Key == VK_END;
            ds->DisableControls();
            struct TEnable {
                TDataSet *D;
                ~TEnable() { D->EnableControls(); }
            } enable{ds};
            // Inverts each record from the current one to the end or start. Eof only turns true
            // when Next fails to move, so it is tested again after the step; otherwise the last
            // record would be inverted twice and end up as it began.
            while (true) {
                InvertRowSelected(DataSource());
                if (forward ? ds->Eof() : ds->Bof())
                    break;
                forward ? ds->Next() : ds->Prior();
                if (forward ? ds->Eof() : ds->Bof())
                    break;
            }
            // The walk has already moved the dataset, so the base must not act on Home or End
            // again.
            Key = 0;
        } else if (Key == VK_UP && Shift == onlyShift) {
            // The mark changes on the row being left, because the base moves the cursor only
            // afterwards: Shift+Up unmarks it and Shift+Down marks it.
            DelRowSelected(DataSource());
            Invalidate();
        } else if (Key == VK_DOWN && Shift == onlyShift) {
            AddRowSelected(DataSource());
            Invalidate();
        } else if ((Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) && Shift == onlyCtrl) {
            ClearSelection();
            Invalidate();
        }
    }
    // Remembered because the base may change the key. Click runs after the move, so that it
    // prepares the editor on the new row.
    const uint16_t pressed = Key;
    TCustomDBGrid::KeyDown(Key, Shift);
    if (pressed == VK_UP || pressed == VK_DOWN)
        Click();
}

void TVelmDBCustomGrid::WMChar(TMessage &Message)
{
    const QChar ch(char16_t(Message.WParam));
    // Runs before the base passes the character on to KeyPress, so sorting and search mode are
    // ready and the first character typed already counts for the search. Enter is left out, as it
    // is not search text.
    if (ch != QChar(13) && Col() > 0) {
        TVelmDBColumn *c = VelmColumn(Col() - 1);
        const bool editorShowing = InplaceEditor() && InplaceEditor()->Visible();
        if (c && !editorShowing && c->Sortable() && c != FSortedColumn)
            SetSortedColumn(c);
        if (!FSearchMode && FSortedColumn && FSortedColumn == VelmColumn(SelectedIndex()) &&
            FSortedColumn->SortedWay() > 0) {
            SetSearchMode(true);
            SetSearchColumn(SelectedIndex());
        }
    }
    TCustomDBGrid::WMChar(Message);
}

void TVelmDBCustomGrid::WMGetDlgCode(TMessage &Message)
{
    TCustomDBGrid::WMGetDlgCode(Message);
    // Asks for character messages, so that letters come to the grid instead of being taken by the
    // dialog as shortcuts.
    Message.Result |= DLGC_WANTCHARS;
}

void TVelmDBCustomGrid::KeyPress(QChar &Key)
{
    TDataSet *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    if (!DataLink()->Active() || !ds || Col() == -1) {
        FSearchText.clear();
        TCustomDBGrid::KeyPress(Key);
        return;
    }
    RecorderCharText(Key, {}, KeysBuffer);
    const char16_t k = Key.unicode();
    // Backspace and the plain ASCII range feed the search. SearchKey does nothing outside search
    // mode, and the base gets the character in either case.
    if ((k == 8 || (k >= 32 && k <= 127)) && Col() > 0) {
        TVelmDBColumn *c = VelmColumn(Col() - 1);
        const bool editorShowing = InplaceEditor() && InplaceEditor()->Visible();
        if (c && !editorShowing && c->Sortable() && c != FSortedColumn) {
            SetSortedColumn(c);
            // A date column is sorted but not switched to searching here.
            if (!(c->Field() && IsDateType(c->Field()->DataType()))) {
                SetSearchMode(true);
                SetSearchColumn(SelectedIndex());
            }
        }
        SearchKey(Key);
    }
    TCustomDBGrid::KeyPress(Key);
}

// Counts from 1 and ignores case: "ana" in "Diana" gives 3, a text not found gives 0, and an empty
// search text gives 1.
int TVelmDBCustomGrid::SearchTextPos(const QString &Text) const
{
    return int(Text.toUpper().indexOf(FSearchText.toUpper())) + 1;
}

void TVelmDBCustomGrid::SearchKey(QChar Ch)
{
    TVelmDBColumn *c = FSearchMode ? VelmColumn(FSearchColumn) : nullptr;
    TField *f = c ? c->Field() : nullptr;
    TDataSet *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    if (!f || !ds)
        return;
    const char16_t k = Ch.unicode();
    bool changed = false;
    if (k == 8 && !FSearchText.isEmpty()) {
        FSearchText.chop(1);
        changed = true;
    } else if (k >= 32 && k <= 255 && f->IsValidChar(Ch)) {
        // With FChangeCase a first letter from a to z is made a capital; later characters stay as
        // typed. IsValidChar has already turned away what the field could not hold.
        FSearchText += FSearchText.isEmpty() && FChangeCase && Ch >= u'a' && Ch <= u'z' ? Ch.toUpper() : Ch;
        changed = true;
    }
    if (!changed)
        return;
    // Runs after a Backspace too, so a shorter text looks for its nearest record again.
    FindNearestText(ds, FSearchText);
    InvalidateCell(DataToRawColumn(FSearchColumn), 0);
}

bool TVelmDBCustomGrid::SelectCell(int ACol, int ARow)
{
    // Grid columns include the indicator if it is shown, whereas the columns and the handler count
    // data columns only.
    const int dataCol = Options().Contains(dgIndicator) ? ACol - 1 : ACol;
    TVelmDBColumn *c = VelmColumn(dataCol);
    bool result = c && c->CanSelect();
    if (c && OnSelectCell)
        OnSelectCell(this, dataCol, ARow, result);
    // A search belongs to one column, so moving to another ends it and its title is redrawn
    // without the text. The handler above has the last word on whether the move takes place.
    if (result && FSearchMode && dataCol != FSearchColumn) {
        SetSearchMode(false);
        FSearchText.clear();
        InvalidateCell(DataToRawColumn(FSearchColumn), 0);
    }
    return result;
}

void TVelmDBCustomGrid::TitleClick(TColumn *Column)
{
    auto *c = dynamic_cast<TVelmDBColumn *>(Column);
    // Only a click whose press was on the same title sorts or shows a note. Any other goes to the
    // base alone.
    if (!c || c->Index() != FLastMouseDownColumn) {
        TCustomDBGrid::TitleClick(Column);
        return;
    }
    HideCellMessage(0, 0);
    if (FLastMouseDownColumnIsObs && !c->Observatii().isEmpty())
        ShowColumnHint(true, FLastMouseDownX, FLastMouseDownCell.X, FLastMouseDownCell.Y);
    else if (c->Sortable())
        SetSortedColumn(c);
    // Cleared before the base runs, so that the next title click starts without the mark.
    FLastMouseDownColumnIsObs = false;
    TCustomDBGrid::TitleClick(Column);
    if (FGridWorkingMods.Contains(gwmFocusOnTitleClick)) {
        SetCol(DataToRawColumn(c->Index()));
        ColEnter();
    }
}

void TVelmDBCustomGrid::Click()
{
    if (FAlreadyInClick)
        return;
    // Showing the editor or changing its text can raise another click. The flag ends such a nested
    // call at once, and the guard clears it when the outer one is done.
    FAlreadyInClick = true;
    struct TClear {
        bool &F;
        ~TClear() { F = false; }
    } clear{FAlreadyInClick};
    TCustomDBGrid::Click();
    const auto prepare = [this] {
        TInplaceEdit *e = InplaceEditor();
        if (!e || !e->Visible())
            return;
        // Dots are taken as grouping marks in these fields and removed for editing: 1.250 becomes
        // 1250.
        if (TField *f = SelectedField(); f && f->DataType() == ftFMTBcd && e->Text().contains(u'.'))
            e->SetText(QString(e->Text()).remove(u'.'));
        e->SelectAll();
    };
    if (InplaceEditor() && InplaceEditor()->Visible()) {
        prepare();
        return;
    }
    // The first column skips the read-only, hidden and locked checks. The others must pass all
    // three before the editor is shown.
    bool allowed = SelectedIndex() == 0;
    if (!allowed)
        if (TVelmDBColumn *c = VelmColumn(Col() - 1))
            allowed = !c->ReadOnly() && !c->Hidden() && !c->IsCellLocked(Col(), Row());
    if (allowed && Options().Contains(dgEditing) && Options().Contains(dgAlwaysShowEditor)) {
        ShowEditor();
        prepare();
    }
}

// ---- the lookup button and the touch keypads -----------------------------------------------------

void TVelmDBCustomGrid::EditButtonClick(uint16_t ColumnIndex, TWinControl *ShowAlignControl)
{
    if (ColumnIndex >= Columns()->Count())
        return;
    SetFocus();
    // The cell has to be the selected one before Edit runs, since the editor works out its column
    // from the grid's selected index.
    SetSelectedIndex(ColumnIndex);
    TVelmDBColumn *c = VelmColumn(ColumnIndex);
    TWinControl *saved = c->LookupControl;
    c->LookupControl = ShowAlignControl;
    // The alignment control applies to this one call. The guard restores the earlier one even if
    // Edit throws.
    struct TPutBack {
        TVelmDBColumn *C;
        TWinControl *Saved;
        ~TPutBack() { C->LookupControl = Saved; }
    } putBack{c, saved};
    c->Edit();
}

void TVelmDBCustomGrid::DoLikeTouchScreen()
{
    TDataSet *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    TVelmDBColumn *c = VelmColumn(SelectedIndex());
    if (!ds || !c)
        return;
    // The dataset must be in an editing state before the keypad opens, as the answer is written to
    // the field below. One already editing is left as it is.
    if (!IsEditing(ds))
        ds->Edit();
    const TColor saved = Color();
    SetColor(TouchPadGridColor);
    // The changed colour marks the grid for as long as the keypad is open, and is undone on each
    // way out.
    struct TPutBack {
        TVelmDBCustomGrid *G;
        TColor Saved;
        ~TPutBack()
        {
            G->SetColor(Saved);
            G->Invalidate();
        }
    } putBack{this, saved};
    QString text = Text();
    const int answer = TFrmDBAlphaKeys::ExecuteDB(c->Hidden(), -1, InplaceEditor(), nullptr, DataSource(),
                                                  c->FieldName(), text, nullptr, false, QString());
    // Any answer but OK leaves the field as it was.
    if (answer == mrOk)
        if (TField *f = c->Field())
            f->SetAsString(text);
}

// The keypad starts with the text of DataField but works on OriginalDataField. When the two
// differ, the result is copied back to DataField afterwards.
void TVelmDBCustomGrid::GetTouchScreen_DateTime(const QString &DataField, const QString &OriginalDataField, bool CereOra)
{
    TDataSet *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    if (ReadOnly() || !Enabled() || !ds)
        return;
    if (!IsEditing(ds))
        ds->Edit();
    const TColor saved = Color();
    SetColor(TouchPadGridColor);
    {
        struct TPutBack {
            TVelmDBCustomGrid *G;
            TColor Saved;
            ~TPutBack() { G->SetColor(Saved); }
        } putBack{this, saved};
        QString text = ds->FieldByName(DataField)->AsString();
        TFrmDBAlphaKeys::ExecuteDB(false, -1, InplaceEditor(), nullptr, DataSource(), OriginalDataField, text, nullptr,
                                   CereOra, QString());
    }
    TField *target = ds->FieldByName(DataField), *original = ds->FieldByName(OriginalDataField);
    // With the same field in both roles there is nothing to copy, and the assignment is skipped.
    if (target != original)
        target->SetAsString(original->AsString());
}
