/*
 * Turns a data grid into a type-to-search list: typed characters gather in a search text, the
 * dataset moves to the nearest record, and the text is painted over the title of the search
 * column. That column is the first one after the fixed columns, so the code sorts the dataset by
 * it again when the link's state changes or a column moves into or out of that place. KeyPress
 * changes the text and runs the search, while KeyDown turns the arrow keys into edits of the text,
 * partly by calling KeyPress. Both share the text and the exact-match flag with DrawCell, which
 * picks its colours by that flag. A click, the wheel, an edit of the record or an inactive dataset
 * clears the text.
 */
#include "dataviews/VelmDBSearchGrids.h"

#include "core/VelmDBTables.h"
#include "core/VelmDBTools.h"

#include "platform/db/DB.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/WinApi.h"

namespace {

constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr TColor ExactMatchFace = 0x00827C68;

// Date-time fields take no search text.
bool IsDateTimeField(const TField *F) { return F->DataType() == ftDateTime || F->DataType() == ftTimeStamp; }

}  // namespace

TVelmDBSearchGrid::TVelmDBSearchGrid(TComponent *AOwner) : TVelmDBGrid(AOwner)
{
    SetSearchText(QString());
    TDBGridOptions O = Options();
    O.Include(dgRowSelect);
    O.Include(dgAlwaysShowSelection);
    SetOptions(O);
    SetReadOnly(true);
    SetDefaultDrawing(true);
    // The drawn column number counts the indicator column, while the Columns() index does not:
    // with no fixed columns and an indicator offset of 1, the search column is drawn as 1 but is
    // item 0. SetNewFixedCols must recompute it in the same way.
    FSearchColumn = uint16_t(NewFixedCols() + IndicatorOffset());
}

// Clearing the text also drops the exact-match flag; a non-empty value leaves the flag as it was,
// so a caller that needs it must set it itself.
void TVelmDBSearchGrid::SetSearchText(const QString &Value)
{
    FSearch = Value;
    if (Value.isEmpty())
        FExactMatch = false;
}

TDataSet *TVelmDBSearchGrid::GetSearchDataSet() const { return DataLink() ? DataLink()->DataSet() : nullptr; }

// Returns a 1-based position, with 0 for no match or an empty search text: "pes" in "Popescu"
// gives 3. A result of 1 therefore means that the value begins with the text.
int TVelmDBSearchGrid::SearchMatch(const QString &S) const
{
    if (FSearch.isEmpty())
        return 0;
    const int P = FCaseInsensitive ? S.toUpper().indexOf(FSearch.toUpper()) : S.indexOf(FSearch);
    return P + 1;
}

TColumn *TVelmDBSearchGrid::SearchColumnObject() const
{
    const int I = NewFixedCols();
    return I >= 0 && I < Columns()->Count() ? Columns()->Items(I) : nullptr;
}

TField *TVelmDBSearchGrid::SearchField() const
{
    TColumn *C = SearchColumnObject();
    return C ? C->Field() : nullptr;
}

void TVelmDBSearchGrid::InvalidateSearchCells()
{
    InvalidateCell(FSearchColumn, 0);
    InvalidateCell(1, Row());
}

void TVelmDBSearchGrid::RefreshRecords()
{
    if (HasRefreshButton())
        DoRefreshButtonClick();
}

// The filter is applied again after the reopening, so that it works on the fresh records. The
// inherited refresh runs last, even when there is no dataset.
void TVelmDBSearchGrid::DoRefreshButtonClick()
{
    if (TDataSet *DS = GetSearchDataSet()) {
        if (BeforeRefreshView)
            BeforeRefreshView(DS);
        ReopenKeepRecNo(DS);
        if (FilterGrid())
            DoFiltrate();
    }
    TVelmDBGrid::DoRefreshButtonClick();
}

void TVelmDBSearchGrid::LinkActive(bool Value)
{
    TVelmDBGrid::LinkActive(Value);
    InternalLinkActive(Value);
}

void TVelmDBSearchGrid::InternalLinkActive(bool Value)
{
    // Sorting may change the dataset's state and lead back here; the flag stops that nested call,
    // and the guard clears it on every way out, exceptions included.
    if (FAlreadyInInternalLinkActive)
        return;
    FAlreadyInInternalLinkActive = true;
    struct Guard {
        bool &Flag;
        ~Guard() { Flag = false; }
    } G{FAlreadyInInternalLinkActive};
    if (!Value)
        SetSearchText(QString());
    if (!(ComponentState() & csLoading))
        if (TDataSet *DS = GetSearchDataSet())
            if (TColumn *C = SearchColumnObject())
                SortByField(DS, C->FieldName(), false);
}

void TVelmDBSearchGrid::SetNewFixedCols(int Value)
{
    TVelmDBGrid::SetNewFixedCols(Value);
    FSearchColumn = uint16_t(NewFixedCols() + IndicatorOffset());
}

void TVelmDBSearchGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    TVelmDBGrid::ColumnMoved(FromIndex, ToIndex);
    FixedColumnMoved(FromIndex, ToIndex);
}

// Sorts again only if the move starts or ends at the search position. With no fixed columns, a
// move from 3 to 0 or from 0 to 3 sorts, and one from 3 to 2 does not.
void TVelmDBSearchGrid::FixedColumnMoved(int FromIndex, int ToIndex)
{
    TDataSet *DS = GetSearchDataSet();
    if (!DS || (ToIndex != NewFixedCols() && FromIndex != NewFixedCols()))
        return;
    if (TColumn *C = SearchColumnObject())
        SortByField(DS, C->FieldName(), false);
}

bool TVelmDBSearchGrid::CheckColumnDrag(int &Origin, int &Destination, const QPoint &MousePt)
{
    // The inherited call comes first because both indexes are passed by reference and are tested
    // afterwards. For a drag that touches the search position, CanSearch() replaces its answer.
    const bool Result = TVelmDBGrid::CheckColumnDrag(Origin, Destination, MousePt);
    if (Destination == NewFixedCols() || Origin == NewFixedCols())
        return CanSearch();
    return Result;
}

void TVelmDBSearchGrid::InvalidateActiveRow()
{
    TDataSet *DS = GetSearchDataSet();
    if (DataLink() && DataLink()->Active() && DS && (DS->State() == dsEdit || DS->State() == dsInsert)) {
        SetSearchText(QString());
        InvalidateCell(FSearchColumn, 0);
    }
}

void TVelmDBSearchGrid::WMGetDlgCode(TMessage &Message)
{
    TVelmDBGrid::WMGetDlgCode(Message);
    // Added to the inherited flags, so that a dialog leaves the typed characters to the grid.
    Message.Result |= DLGC_WANTCHARS;
}

void TVelmDBSearchGrid::WndProc(TMessage &Message)
{
    TVelmDBGrid::WndProc(Message);
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_MOUSEWHEEL) && !FSearch.isEmpty()) {
        SetSearchText(QString());
        InvalidateSearchCells();
    }
}

void TVelmDBSearchGrid::DrawColumnCell(const QRect &Rect, int DataCol, TColumn *Column, TGridDrawState State)
{
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TVelmDBSearchGrid::DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState)
{
    TColumn *C = SearchColumnObject();
    // Only the title cell of the search column is special, and only while there is search text;
    // every other cell takes the inherited drawing.
    if (ACol != FSearchColumn || ARow != 0 || FSearch.isEmpty() || !C) {
        TVelmDBGrid::DrawCell(ACol, ARow, ARect, AState);
        return;
    }
    QRect R = ARect;
    int M = 2;
    const bool Lines = Options().Contains(dgColLines) && Options().Contains(dgRowLines);
    if (Lines) {
        R.adjust(1, 1, -1, -1);
        M = 1;
    }
    TCanvas *Cv = Canvas();
    Cv->Font()->Assign(C->Title()->Font());
    if (FExactMatch) {
        Cv->Brush()->SetColor(ExactMatchFace);
        Cv->Font()->SetColor(clHighlightText);
    } else {
        Cv->Brush()->SetColor(clRed);
        Cv->Font()->SetColor(clWhite);
    }
    DrawCellText(Cv, R, M, M, FSearch, C->Alignment(), false);
    if (Lines) {
        R.adjust(-1, -1, 1, 1);
        Cv->Pen()->SetColor(clBtnHighlight);
        Cv->MoveTo(R.left(), R.bottom());
        Cv->LineTo(R.left(), R.top());
        Cv->LineTo(R.right(), R.top());
        Cv->Pen()->SetColor(clBtnShadow);
        Cv->LineTo(R.right(), R.bottom());
        Cv->LineTo(R.left(), R.bottom());
    }
}

void TVelmDBSearchGrid::KeyPress(QChar &Key)
{
    // Enter during a search keeps the last verdict, so after a failed match it can't turn the
    // choice back on. Any other key allows choosing again until the search below fails.
    if (!(!FSearch.isEmpty() && Key == QChar(13)))
        FOkToChoose = true;
    TDataSet *DS = GetSearchDataSet();
    if (!DataLink() || !DataLink()->Active() || !DS) {
        SetSearchText(QString());
        TVelmDBGrid::KeyPress(Key);
        return;
    }
    TField *F = SearchField();
    bool Changed = false;
    if (F && !IsDateTimeField(F)) {
        if (Key == QChar(8) && !FSearch.isEmpty()) {
            FSearch.chop(1);
            Changed = true;
        } else if (Key.unicode() >= 32 && Key.unicode() <= 255 && F->IsValidChar(Key)) {
            const bool First = FSearch.isEmpty();
            // Only the first character is raised, and only for a to z: typing "pop" gives "Pop"
            // when ChangeCase is on.
            FSearch += First && ChangeCase && Key >= u'a' && Key <= u'z' ? Key.toUpper() : Key;
            Changed = true;
        }
    }
    if (Changed) {
        FindNearestText(DS, FSearch);
        // The field is read after the search, so this is the value of the record just reached. The
        // comparison ignores case.
        FExactMatch = F->AsString().toUpper().startsWith(FSearch.toUpper());
        if (!FExactMatch) {
            MessageBeep(MB_ICONEXCLAMATION);
            FOkToChoose = false;
        }
        InvalidateCell(FSearchColumn, 0);
    }
    TVelmDBGrid::KeyPress(Key);
}

void TVelmDBSearchGrid::KeyDown(uint16_t &Key, TShiftState Shift)
{
    const bool Ctrl = Shift.Contains(ssCtrl);
    // no column or no field at the search position: the keys go to the grid as they are
    TField *F = SearchField();
    if (!F) {
        TVelmDBGrid::KeyDown(Key, Shift);
        return;
    }
    // With no search text, Ctrl+Right starts a search with the first character of the current
    // value, and the other left and right presses are swallowed.
    if (FSearch.isEmpty()) {
        if (Key == VK_RIGHT && Ctrl) {
            const QString T = F->DisplayText();
            if (!T.isEmpty()) {
                QChar C = T.at(0);
                KeyPress(C);
            }
            return;
        }
        if (Key == VK_LEFT || Key == VK_RIGHT)
            return;
        TVelmDBGrid::KeyDown(Key, Shift);
        return;
    }
    if (Key == VK_LEFT && !Ctrl) {
        QChar C(8);
        KeyPress(C);
        return;
    }
    // Drops the last word but keeps the space before it: "ab cd" becomes "ab ". A trailing space
    // goes first, otherwise the loop would stop at once and remove no word.
    if (Key == VK_LEFT && Ctrl) {
        QString Copy = FSearch;
        if (Copy.endsWith(u' '))
            Copy.chop(1);
        while (!Copy.isEmpty() && !Copy.endsWith(u' '))
            Copy.chop(1);
        if (!Copy.isEmpty() && F->AsString().startsWith(Copy)) {
            FSearch = Copy;
        } else {
            // The current record doesn't begin with the shortened text, so its last character is
            // taken off and typed again through KeyPress, which runs the search.
            FSearch = Copy.left(Copy.size() - 1);
            if (!Copy.isEmpty()) {
                QChar C = Copy.back();
                KeyPress(C);
            }
        }
        if (FSearch.isEmpty())
            FExactMatch = false;
        InvalidateSearchCells();
        return;
    }
    if (Key == VK_RIGHT && !Ctrl) {
        const QString S = F->AsString();
        // Takes the next character from the record itself, "Po" on "Popescu" becoming "Pop"; the
        // record still matches, so no new search is needed.
        if (FExactMatch && S.size() > FSearch.size())
            FSearch += S.at(FSearch.size());
        InvalidateSearchCells();
        return;
    }
    if (Key == VK_RIGHT && Ctrl) {
        const QString S = F->AsString();
        // Completes the current word and adds the space after it unless that space ends the value:
        // on "Ion Pop", "Ion" becomes "Ion " and the next press gives "Ion Pop".
        if (SearchMatch(S) == 1) {
            int I = int(FSearch.size());
            while (I < S.size() && S.at(I) != u' ')
                FSearch += S.at(I++);
            if (I < S.size() - 1)
                FSearch += u' ';
        }
        InvalidateSearchCells();
        return;
    }
    // The key is passed by reference and may be zeroed by the inherited call, so its first value
    // is kept for the switch.
    const uint16_t Pressed = Key;
    TVelmDBGrid::KeyDown(Key, Shift);
    // the platform grid marks a key it moved on as used; the move still counts
    switch (Key ? Key : Pressed) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
        // After a move, SearchAlways makes the new record's text the search text, which matches by
        // definition; otherwise the search ends.
        if (SearchAlways) {
            FSearch = F->DisplayText();
            FExactMatch = true;
        } else {
            SetSearchText(QString());
        }
        InvalidateSearchCells();
        break;
    default: break;
    }
}

VL_BEGIN_CLASS(TVelmDBSearchGrid, TVelmDBGrid)
    .Prop("SearchAlways", &TVelmDBSearchGrid::SearchAlways, &TVelmDBSearchGrid::SearchAlways).Default(qint64(false))
    .Prop("ChangeCase", &TVelmDBSearchGrid::ChangeCase, &TVelmDBSearchGrid::ChangeCase).Default(qint64(true))
VL_END_CLASS
