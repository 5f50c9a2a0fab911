/*
 * Keeps a list of owned text items and lets the user pick from it in a modal form that is built
 * for each showing and deleted afterwards. Execute and ExecutePoint create the form, have
 * RefreshDlg fill and place it, then wait in ShowDlg for a modal result. In the form, a double
 * click, Enter and an accepted keypad entry meet in ChooseCurrentRow, which notes the row, reports
 * it through ItemSelected and closes with mrOk unless several choices are allowed. FDlg links the
 * two halves: it is null while no form exists, and list changes then touch only the items.
 */
#include "dataviews/VelmListDlg.h"

#include "controls/VelmActives.h"
#include "forms/VelmAlphaKeys.h"
#include "controls/VelmButtons.h"
#include "controls/VelmColors.h"
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "core/TexteCtrl32.h"
#include "core/VelmGlobals.h"
#include "core/OptiuniVizualizare.h"
#include "core/VelmHolder.h"
#include "core/VelmRecorderKeys.h"
#include "core/uCustomStrings.h"
#include "controls/VelmPanels.h"
#include "controls/VelmTitle.h"
#include "forms/VelmWindows.h"
#include "toolforms/FindText.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"

#include <algorithm>

namespace {

// Ordinal, case-sensitive: upper-case letters sort before lower-case ones.
bool TextLess(const QString &A, const QString &B) { return A.compare(B, Qt::CaseSensitive) < 0; }

// The theme the user chose for views and lists.
TDesignObj *CurrentTheme()
{
    // OptObj may be null, and an index outside 0..mRestaurant falls back to 0, so the lookup in
    // DesignObjects stays within that range. FormCreate still tests the entry itself for null.
    int Kind = OptObj ? OptObj->DateSauListe : 0;
    if (Kind < 0 || Kind > int(mRestaurant))
        Kind = 0;
    return DesignObjects[Kind];
}

}  // namespace

// ---- items -----------------------------------------------------------------------------------

TVelmListDlgItem::~TVelmListDlgItem()
{
    if (FreeObjOnDestroy)
        delete FObj;
}

void TVelmListDlgItem::SetObj(TObject *Value)
{
    // Setting the same object again must do nothing: with FreeObjOnDestroy on, the delete below
    // would otherwise free the very object being stored.
    if (Value == FObj)
        return;
    if (FreeObjOnDestroy)
        delete FObj;
    FObj = Value;
}

// ---- the component ---------------------------------------------------------------------------

TVelmListDlg::TVelmListDlg(TComponent *AOwner) : TComponent(AOwner), FGridFont(std::make_unique<TFont>())
{
    if (MLCtrl32)
        FCaption = MLCtrl32->mlAlege->Text();
}

// The form goes before the items, because its grid reads them through Dlg while drawing. FDlg is
// cleared ahead of the delete, so a RefreshDlg call made during the form's destruction returns at
// once.
TVelmListDlg::~TVelmListDlg()
{
    FTmpTreeIcon.reset();
    if (FDlg) {
        TVelmListDialogFrm *F = FDlg;
        FDlg = nullptr;
        F->Hide();
        delete F;
    }
    ClearItems();
}

void TVelmListDlg::ClearItems()
{
    for (TVelmListDlgItem *I : FItems)
        delete I;
    FItems.clear();
}

// Created on first use and then reused for each drawn row. The 12 by 12 size is only a start:
// GridDrawCell resizes the bitmap to the glyph at hand. The dialog keeps ownership, so callers
// must not delete it.
TBitmap *TVelmListDlg::TmpTreeIcon()
{
    if (!FTmpTreeIcon) {
        FTmpTreeIcon = std::make_unique<TBitmap>();
        FTmpTreeIcon->SetSize(12, 12);
    }
    return FTmpTreeIcon.get();
}

// Like the other setters here, stores a changed value and calls RefreshDlg(0, 0), where the zeros
// mean "keep the stored width and the current row height". With no form open only the field
// changes, and the next showing picks it up.
void TVelmListDlg::SetLeft(int Value)
{
    if (Value != FLeft) {
        FLeft = Value;
        RefreshDlg(0, 0);
    }
}

void TVelmListDlg::SetTop(int Value)
{
    if (Value != FTop) {
        FTop = Value;
        RefreshDlg(0, 0);
    }
}

void TVelmListDlg::SetWidth(int Value)
{
    if (Value != FWidth) {
        FWidth = Value;
        RefreshDlg(0, 0);
    }
}

void TVelmListDlg::SetHeight(int Value)
{
    if (Value != FHeight) {
        FHeight = Value;
        RefreshDlg(0, 0);
    }
}

void TVelmListDlg::SetSelectedIndex(int Value)
{
    if (Value != FSelectedIndex) {
        FSelectedIndex = Value;
        RefreshDlg(0, 0);
    }
}

void TVelmListDlg::SetCaption(const QString &Value)
{
    if (Value != FCaption) {
        FCaption = Value;
        RefreshDlg(0, 0);
    }
}

void TVelmListDlg::SetVisibleItems(int Value)
{
    if (Value != FVisibleItems) {
        FVisibleItems = Value;
        RefreshDlg(0, 0);
    }
}

// The new item keeps FreeObjOnDestroy at false, so NewItemObj stays the caller's to free, while
// the item itself belongs to the dialog.
int TVelmListDlg::Add(const QString &NewItem, TObject *NewItemObj)
{
    auto *Item = new TVelmListDlgItem;
    Item->Display = NewItem;
    Item->SetObj(NewItemObj);
    return Add(Item);
}

int TVelmListDlg::Add(TVelmListDlgItem *NewItem)
{
    if (Sorted) {
        InsertItem(NewItem, false);
        return -1;
    }
    FItems.push_back(NewItem);
    return Count() - 1;
}

// Finds the first item that is not less than the new one and inserts before it, so an equal text
// lands ahead of those already there: "B" added to "A", "B", "C" takes index 1. The search relies
// on the items already being in TextLess order.
void TVelmListDlg::InsertItem(TVelmListDlgItem *Item, bool AtEnd)
{
    auto At = FItems.end();
    if (!AtEnd)
        At = std::find_if(FItems.begin(), FItems.end(),
                          [Item](const TVelmListDlgItem *I) { return !TextLess(I->Display, Item->Display); });
    FItems.insert(At, Item);
    RefreshDlg(0, 0);
}

// Bubble sort that repeats until a pass makes no swap. "C", "A", "B" becomes "A", "B", "C" in the
// first pass, and the second pass ends it. Only strictly smaller texts move forward, so equal ones
// keep their order and cannot swap for ever.
void TVelmListDlg::SortItems()
{
    bool Swapped = true;
    while (Swapped) {
        Swapped = false;
        for (int I = 0; I + 1 < Count(); ++I)
            if (TextLess(FItems[size_t(I) + 1]->Display, FItems[size_t(I)]->Display)) {
                std::swap(FItems[size_t(I)], FItems[size_t(I) + 1]);
                Swapped = true;
            }
    }
    FItemsSorted = true;
}

void TVelmListDlg::Del(const QString &ItemDisplay)
{
    for (int I = 0; I < Count(); ++I)
        if (FItems[size_t(I)]->Display.compare(ItemDisplay, Qt::CaseInsensitive) == 0) {
            // DeleteItem shortens the vector being walked, so the loop has to stop here.
            DeleteItem(I);
            return;
        }
}

void TVelmListDlg::Del(int iPos) { DeleteItem(iPos); }

int TVelmListDlg::Contains(const QString &ItemDisplay) const
{
    for (const TVelmListDlgItem *I : FItems)
        if (I->Display.compare(ItemDisplay, Qt::CaseInsensitive) == 0)
            return 1;
    return -1;
}

TVelmListDlgItem *TVelmListDlg::GetItem(int Idx) const
{
    return Idx >= 0 && Idx < Count() ? FItems[size_t(Idx)] : nullptr;
}

void TVelmListDlg::SetItem(int Idx, TVelmListDlgItem *NewItem)
{
    if (Idx < 0 || Idx >= Count())
        return;
    TVelmListDlgItem *Old = FItems[size_t(Idx)];
    FItems[size_t(Idx)] = NewItem;
    // the dialog owns its items: the one replaced would otherwise be lost
    if (Old != NewItem)
        delete Old;
}

void TVelmListDlg::DeleteItem(int Index)
{
    // On an empty list -1 becomes 0 - 1 = -1 again, which the range check below rejects.
    if (Index == -1)
        Index = Count() - 1;
    if (Index >= 0 && Index < Count()) {
        delete FItems[size_t(Index)];
        FItems.erase(FItems.begin() + Index);
        // Gives memory back only when more than 10 slots are spare, so that single deletions do
        // not reallocate each time.
        if (FItems.capacity() > FItems.size() + 10)
            FItems.shrink_to_fit();
    }
    if (!FDlg)
        return;
    // Emptying an open list closes it as cancelled when AutoCloseIfEmpty is on. In single choice
    // ChooseCurrentRow sets mrOk after this, so picking the last item with AutoRemoveOnSelect
    // still counts as a choice.
    if (FItems.empty() && AutoCloseIfEmpty)
        FDlg->SetModalResult(mrCancel);
    else
        RefreshDlg(0, 0);
}

// The handler runs before the removal, so Row still addresses the chosen item while OnItemSelect
// looks at it.
void TVelmListDlg::ItemSelected(int Row)
{
    if (OnItemSelect)
        OnItemSelect(this, Row);
    if (AutoRemoveOnSelect)
        DeleteItem(Row);
}

// Rebuilds the open form from the fields: order, size, rows, selection, then position. A zero
// argument keeps the stored width or the present row height. The order matters, since the
// placement at the end works with the final width and height.
void TVelmListDlg::RefreshDlg(int aWidth, int aRowHeight)
{
    if (!FDlg)
        return;
    TStringGrid *Grid = FDlg->Grid;
    if (Sorted && !FItemsSorted)
        SortItems();
    FDlg->SetWidth(aWidth ? aWidth : FWidth);
    if (aRowHeight)
        Grid->SetDefaultRowHeight(aRowHeight);

    // Two pixels are added to each row, and 38 more cover the rest of the form. With 20-pixel rows
    // R is 22, and five visible items ask for 22 * 6 + 38 = 170.
    const int R = Grid->DefaultRowHeight() + 2;
    int H = R * (FVisibleItems + 1) + 38;
    const int ScreenHeight = Screen->Height();
    // The list is first shortened to end 20 pixels above the screen's bottom. The minimum of three
    // rows below wins over that, so a list starting very low can still overrun and is moved
    // further down in this method.
    if (H > ScreenHeight - FTop - 20)
        H = ScreenHeight - FTop - 20;
    H = std::max(H, R * 2 + 38);
    // Zero visible items leaves the form's own height in place, apart from the three-row minimum
    // that follows.
    if (FVisibleItems != 0)
        FDlg->SetHeight(H);
    if (FDlg->Height() < R * 3 + 38)
        FDlg->SetHeight(R * 3 + 38);

    // The grid keeps one row even for an empty list, so that row's text is blanked. Choosing it
    // does nothing, because GetItem(0) is then null.
    Grid->SetRowCount(std::max(Count(), 1));
    if (Count() == 0)
        Grid->SetCells(1, 0, QString());
    for (int I = 0; I < Count(); ++I)
        Grid->SetCells(1, I, FItems[size_t(I)]->Display);
    if (Count() > 0)
        Grid->SetRow(0);
    // A remembered index can be too high after deletions, and it then falls back to the first row.
    // An index of -1 skips the block below and leaves row 0 current.
    if (FSelectedIndex >= Grid->RowCount())
        FSelectedIndex = 0;
    if (FSelectedIndex >= 0 && FSelectedIndex < Count()) {
        Grid->SetRow(FSelectedIndex);
        Grid->SetTopRow(FSelectedIndex);
    }

    // Widens the form for the longest text, measured on the form's canvas, with 50 pixels to
    // spare. At the default width of 192, a text 230 pixels wide gives a form of 280.
    int W = aWidth ? aWidth : FWidth;
    TCanvas *C = FDlg->Canvas();
    for (const TVelmListDlgItem *I : FItems)
        W = std::max(W, C->TextWidth(I->Display));
    if (W > FWidth)
        FDlg->SetWidth(W + 50);
    Grid->SetColWidths(1, FDlg->Width());

    FDlg->SetLeft(FLeft);
    FDlg->SetTop(FTop);
    // FTop is the lower edge of the control, so going above it means subtracting the form's height
    // and the control's height. On a 768-pixel screen with FTop 700, 20-pixel rows and a control
    // 24 high, the form is cut to its minimum of 104. 804 still overruns, so the top becomes 700 -
    // 104 - 24 = 572.
    if (FDlg->Top() + FDlg->Height() > ScreenHeight) {
        if (FDlg->Top() - FDlg->Height() - xHeight > 0)
            FDlg->SetTop(FDlg->Top() - FDlg->Height() - xHeight);
        else
            FDlg->SetPosition(poScreenCenter);
    }
    // Sideways the limit is the right edge of the main form, not of the screen. Without an
    // application or a main form the left position stays as it is.
    TCustomForm *Main = Application ? Application->MainForm() : nullptr;
    if (Main && FDlg->Left() + FDlg->Width() > Main->Left() + Main->Width()) {
        if (FDlg->Left() - FDlg->Width() - xWidth > 0)
            FDlg->SetLeft(FDlg->Left() - FDlg->Width() - xWidth);
        else
            FDlg->SetPosition(poScreenCenter);
    }
}

// Only mrOk yields an index. Cancelling returns -1 and leaves FSelectedIndex alone, so the next
// showing starts on the earlier choice. With MultiSelect the picks are reported through
// OnItemSelect as they happen, not through this result.
int TVelmListDlg::ShowDlg()
{
    const int Result = FDlg->ShowModal() == mrOk ? FDlg->Selection : -1;
    if (Result >= 0 || FDlg->ModalResult() == mrOk)
        FSelectedIndex = Result;
    return Result;
}

int TVelmListDlg::Execute(TControl *AControl, int aWidth, int aDefaultRowHeight)
{
    FDlg = New<TVelmListDialogFrm>(Owner());
    // Deletes the form on every way out, exceptions included, and clears FDlg first so that later
    // list changes no longer reach it.
    struct FormGone {
        TVelmListDlg *D;
        ~FormGone()
        {
            TVelmListDialogFrm *F = D->FDlg;
            D->FDlg = nullptr;
            delete F;
        }
    } Gone{this};
    xHeight = xWidth = 0;
    if (AControl && AControl->Parent()) {
        xHeight = AControl->Height();
        xWidth = AControl->Width();
        // The control's position is relative to its parent, so the parent does the conversion. The
        // point is the control's lower left corner, where the list opens. xHeight and xWidth are
        // kept for RefreshDlg, which needs them to move to the other side.
        const QPoint P = AControl->Parent()->ClientToScreen(QPoint(AControl->Left(), AControl->Top() + AControl->Height()));
        FLeft = P.x();
        FTop = P.y();
    } else {
        FDlg->SetPosition(poScreenCenter);
    }
    RefreshDlg(aWidth, aDefaultRowHeight);
    FDlg->Dlg = this;
    FDlg->SetCaption(FCaption);
    FDlg->Grid->Font()->Assign(FGridFont.get());
    // Runs once the form is filled, placed and linked, so a handler can still adjust it through
    // DlgForm before it appears.
    if (OnBeforeShowDlg)
        OnBeforeShowDlg(this);
    const int Result = ShowDlg();
    Application->ProcessMessages();
    return Result;
}

// The form is owned by Application here, not by the dialog's owner, so MarkAction finds no main
// window and does nothing. With xHeight and xWidth at zero, a flipped list ends exactly at the
// point.
int TVelmListDlg::ExecutePoint(const QPoint &APoint)
{
    FDlg = New<TVelmListDialogFrm>(Application);
    struct FormGone {
        TVelmListDlg *D;
        ~FormGone()
        {
            TVelmListDialogFrm *F = D->FDlg;
            D->FDlg = nullptr;
            delete F;
        }
    } Gone{this};
    FLeft = APoint.x();
    FTop = APoint.y();
    xHeight = xWidth = 0;
    RefreshDlg(0, 0);
    FDlg->Dlg = this;
    FDlg->Grid->Font()->Assign(FGridFont.get());
    return ShowDlg();
}

// The Default values repeat the initializers in the class, so the two have to be changed together.
VL_BEGIN_CLASS(TVelmListDlg, TComponent)
    .Prop("Sorted", &TVelmListDlg::Sorted, &TVelmListDlg::Sorted).Default(qint64(true))
    .Prop("Left", &TVelmListDlg::Left, &TVelmListDlg::SetLeft).Default(qint64(0))
    .Prop("Top", &TVelmListDlg::Top, &TVelmListDlg::SetTop).Default(qint64(0))
    .Prop("Width", &TVelmListDlg::Width, &TVelmListDlg::SetWidth).Default(qint64(192))
    .Prop("Height", &TVelmListDlg::Height, &TVelmListDlg::SetHeight).Default(qint64(192))
    .Prop("SelectedIndex", &TVelmListDlg::SelectedIndex, &TVelmListDlg::SetSelectedIndex)
    .Prop("Caption", &TVelmListDlg::Caption, &TVelmListDlg::SetCaption)
    .Prop("VisibleItems", &TVelmListDlg::VisibleItems, &TVelmListDlg::SetVisibleItems).Default(qint64(5))
    .Prop("GridFont", &TVelmListDlg::GridFont, &TVelmListDlg::SetGridFont)
    .Prop("MultiSelect", &TVelmListDlg::MultiSelect, &TVelmListDlg::MultiSelect).Default(qint64(false))
    .Prop("AutoRemoveOnSelect", &TVelmListDlg::AutoRemoveOnSelect, &TVelmListDlg::AutoRemoveOnSelect)
    .Prop("AutoCloseIfEmpty", &TVelmListDlg::AutoCloseIfEmpty, &TVelmListDlg::AutoCloseIfEmpty)
VL_END_CLASS

// ---- the form --------------------------------------------------------------------------------

TVelmListDialogFrm::TVelmListDialogFrm(TComponent *AOwner) : TVelmTitleForm(AOwner) {}

void TVelmListDialogFrm::FormCreate(TObject *)
{
    // Column 0 is narrowed to nothing; the texts are in column 1, which RefreshDlg makes as wide
    // as the form.
    Grid->SetColWidths(0, 0);
    if (TDesignObj *Theme = CurrentTheme()) {
        SetColor(Theme->ViewColor);
        Grid->SetFixedColor(LightenColor(Theme->ViewGColor, 40));
        Grid->SetColor(Grid->FixedColor());
        if (TVelmTitleBar *Bar = TitleBar()) {
            Bar->SetTitleColor(Theme->VTitleFontColor);
            Bar->FontColor = Theme->VTitleFontColor;
            Bar->FontName = Theme->VTitleFontName;
        }
    }
}

void TVelmListDialogFrm::FormShow(TObject *)
{
    if (TVelmTitleBar *Bar = TitleBar())
        Bar->AllowGrayed = false;
    PTester->SetVisible(IsPostgres && PGTestMode);
    if (PTester->Visible()) {
        // The flag is assigned after the box is set, so it ends up equal to PGTesterQA whether or
        // not setting the box runs BQAClick, which flips it.
        BQA->SetChecked(PGTesterQA);
        PGTester = PGTesterQA;
    }
    if (Grid->CanFocus())
        Grid->SetFocus();
    // Posted rather than sent, so the click is handled from the message queue after this handler
    // has returned.
    if (TouchScreenMode)
        PostMessage(BTouchScreen->Handle(), BM_CLICK, 0, 0);
}

void TVelmListDialogFrm::FormKeyDown(TObject *, uint16_t &Key, TShiftState Shift)
{
    RecorderKeyText(Key, Shift, KeysBuffer);
    if (Key == 'E' && Shift.Contains(ssAlt))
        SetModalResult(mrCancel);
}

// The single path by which a choice is made. The row is noted before the modal result is set,
// since ShowDlg reads Selection afterwards.
void TVelmListDialogFrm::ChooseCurrentRow()
{
    const int Row = Grid->Row();
    TVelmListDlgItem *Item = Dlg ? Dlg->GetItem(Row) : nullptr;
    if (!Item)
        return;   // nothing chosen; the form stays open
    Selection = Row;
    // Must come before ItemSelected, which may delete the item when AutoRemoveOnSelect is on.
    RecordChoice(Item->Display);
    Dlg->ItemSelected(Row);
    if (!Dlg->MultiSelect)
        SetModalResult(mrOk);
}

void TVelmListDialogFrm::GridDblClick(TObject *) { ChooseCurrentRow(); }

void TVelmListDialogFrm::GridKeyDown(TObject *, uint16_t &Key, TShiftState)
{
    switch (Key) {
    case VK_RETURN: ChooseCurrentRow(); break;
    case VK_ESCAPE: SetModalResult(mrCancel); break;
    case VK_UP:
    case VK_DOWN:
        // Moving by arrow drops the typed text, so the next letter starts a new search.
        SText.clear();
        Grid->Invalidate();
        break;
    case VK_F4: BSearch->Click(); break;
    case VK_F5: BSearchNext->Click(); break;
    default: break;
    }
}

// Collects the typed characters for the search, in sorted lists only; in unsorted ones the key
// passes through untouched. The recorder gets the key first, because it is then zeroed to keep the
// grid from acting on it. Backspace removes one character, and other control characters change
// nothing.
void TVelmListDialogFrm::GridKeyPress(TObject *, QChar &Key)
{
    if (!Dlg || !Dlg->Sorted)
        return;
    RecorderCharText(Key, TShiftState(), KeysBuffer);
    const QChar K = Key;
    Key = QChar(0);
    if (K == QChar(8)) {
        if (!SText.isEmpty())
            SText.chop(1);
    } else if (K.unicode() >= 32 && K.unicode() <= 127) {
        // Only the first letter is raised to upper case: typing "mar" gives "Mar". That matters
        // for ExactMatch, which compares case, and not for finding the row.
        if (SText.isEmpty())
            SText = K >= u'a' && K <= u'z' ? K.toUpper() : K;
        else
            SText += K;
    } else {
        return;
    }
    SearchTyped();
    Grid->Invalidate();
}

// Goes to the first item whose upper-cased text is not below the typed one, provided both begin
// with the same letter. In "ANA", "MARIA", "ZOE" typing "m" selects MARIA. Going on to "mx"
// reaches ZOE, whose first letter differs, so the row stays on MARIA and ExactMatch turns false.
void TVelmListDialogFrm::SearchTyped()
{
    const QString Typed = SText.toUpper();
    int Found = -1;
    for (int I = 0; I < Dlg->Count(); ++I)
        if (Dlg->GetItem(I)->Display.toUpper().compare(Typed, Qt::CaseSensitive) >= 0) {
            Found = I;
            break;
        }
    ExactMatch = false;
    if (SText.isEmpty() || Found < 0)
        return;
    const QString Text = Dlg->GetItem(Found)->Display;
    if (Text.isEmpty() || Text.left(1).compare(SText.left(1), Qt::CaseInsensitive) != 0)
        return;
    Grid->SetRow(Found);
    ExactMatch = Text.startsWith(SText, Qt::CaseSensitive);
}

void TVelmListDialogFrm::RecordChoice(const QString &Text)
{
    if (KeysBuffer.isEmpty())
        return;
    if (RecorderActive && ScriptMemo && !RecorderFormName(Grid).isEmpty())
        ScriptMemo->Add(RecorderExecuteFormPrefix(Grid) + Grid->Name() + QStringLiteral("', '") + KeysBuffer +
                        QStringLiteral("', '") + Text + QStringLiteral("');"));
    // Emptied even when nothing was recorded, so the keys of one choice do not run into the next.
    KeysBuffer.clear();
}

void TVelmListDialogFrm::GridMouseDown(TObject *, TMouseButton, TShiftState, int, int)
{
    if (Grid->OnSelectCell && Grid->Options().Contains(goRangeSelect)) {
        const TGridRect S = Grid->Selection();
        bool CanSelect = true;
        Grid->OnSelectCell(this, S.Bottom, S.Top, CanSelect);
    }
}

void TVelmListDialogFrm::GridDrawCell(TObject *, int ACol, int ARow, const QRect &ARect, TGridDrawState)
{
    if (ACol == 0 || !Dlg || !Dlg->UseColors)
        return;
    TVelmListDlgItem *Item = Dlg->GetItem(ARow);
    if (!Item)
        return;
    TCanvas *C = Grid->Canvas();
    QRect Rect = ARect;
    C->Brush()->SetColor(Item->BkColor);
    C->Pen()->SetColor(Item->BkColor);
    C->Font()->SetColor(Item->FntColor);
    C->Font()->SetStyle(Item->FntStyle);
    // Odd rows are darkened by 15 unless their colour is white, and the current row by 5 on top of
    // that, so each item's own colour still shows.
    if (ARow % 2 == 1 && C->Brush()->Color() != clWhite)
        C->Brush()->SetColor(DarkenColor(C->Brush()->Color(), 15));
    if (ARow == Grid->Row())
        C->Brush()->SetColor(DarkenColor(C->Brush()->Color(), 5));
    C->Rectangle(Rect);
    if (Dlg->UseGlife && ImageSource) {
        if (TBitmap *Glyph = ImageSource->GlifeImg()->GlifeGetImage(Item->GlifeKind)) {
            // The glyph is composed off screen on the row's background colour, with its top left
            // pixel taken as the transparent colour. Sizing the shared bitmap first matters
            // because the glyph drawn before may have had another size.
            TBitmap *B = Dlg->TmpTreeIcon();
            B->SetSize(Glyph->Width(), Glyph->Height());
            B->Canvas()->Brush()->SetColor(C->Brush()->Color());
            B->Canvas()->FillRect(QRect(0, 0, Glyph->Width(), Glyph->Height()));
            B->SetTransparentColor(Glyph->Canvas()->Pixel(0, 0));
            B->Canvas()->Draw(0, 0, Glyph);
            Dlg->Painted = true;
            // For a glyph 16 wide, the glyph starts at left + 8, the divider is at left + 31 and
            // the text begins at left + 32 + 10 = left + 42. Without a glyph the text begins at
            // left + 10.
            const int G = Glyph->Width();
            C->Pen()->SetColor(cl1);
            C->MoveTo(Rect.left() + 2 * G - 1, Rect.top());
            C->LineTo(Rect.left() + 2 * G - 1, Rect.bottom() + 1);
            C->Draw(Rect.left() + G / 2, Rect.top() + ((Rect.height() - Glyph->Height()) >> 1), B);
            Rect.setLeft(Rect.left() + 2 * G);
        }
    }
    C->TextOut(Rect.left() + 10, Rect.top() + 1, Item->Display);
}

void TVelmListDialogFrm::BSearchClick(TObject *) { TFrmFindText::ExecuteString(this, Grid, QString()); }

void TVelmListDialogFrm::BSearchNextClick(TObject *) { TFrmFindText::FindStringNext(this, Grid); }

void TVelmListDialogFrm::iCLoseClick(TObject *) { SetModalResult(mrCancel); }

void TVelmListDialogFrm::BTouchScreenClick(TObject *)
{
    if (FrmAlphaKeys && FrmAlphaKeys->Visible())   // a pad already open takes the typing
        return;
    // An accepted keypad entry chooses the row the grid stands on, and any other result closes the
    // list as cancelled.
    QString Text = QStringLiteral("%SEARCH%");
    if (TFrmAlphaKeys::Execute(QString(), false, false, Grid, nullptr, Text, this, QString()) == mrOk)
        ChooseCurrentRow();
    else
        SetModalResult(mrCancel);
}

void TVelmListDialogFrm::BQAClick(TObject *) { PGTester = !PGTester; }

// Works only on Postgres and when the form's owner is the main window. The item's Hint identifies
// the action: a tag number when the window's kind is mListe, otherwise an action name.
void TVelmListDialogFrm::MarkAction(bool Advance)
{
    auto *Main = dynamic_cast<TVelmMainWnd *>(Owner());
    if (!IsPostgres || !Main || !Dlg)
        return;
    Selection = Grid->Row();
    TVelmListDlgItem *Item = Dlg->GetItem(Selection);
    if (!Item)
        return;
    const int Kind = int(Main->Kind());
    TAction *Action = Main->Kind() == mListe ? Main->GetActionByTag(Item->Hint.toInt()) : Main->GetActionByName(Item->Hint);
    if (Advance)
        AdvanceOptionStatus(Kind, Action, PGTester);
    else
        ReleaseOptionStatus(Kind, Action, PGTester);
    Main->RezolvaActiuniPG();
}

void TVelmListDialogFrm::BMarkClick(TObject *) { MarkAction(true); }

void TVelmListDialogFrm::BUnmarkClick(TObject *) { MarkAction(false); }

// These strings are the names by which the form resource finds controls and handlers, so renaming
// a member means keeping its string or changing the resource too.
VL_BEGIN_CLASS(TVelmListDialogFrm, TVelmTitleForm)
    .Field("BTouchScreen", &TVelmListDialogFrm::BTouchScreen)
    .Field("PTit", &TVelmListDialogFrm::PTit)
    .Field("BSearch", &TVelmListDialogFrm::BSearch)
    .Field("BSearchNext", &TVelmListDialogFrm::BSearchNext)
    .Field("VelmTouchButton1", &TVelmListDialogFrm::VelmTouchButton1)
    .Field("Grid", &TVelmListDialogFrm::Grid)
    .Field("PTester", &TVelmListDialogFrm::PTester)
    .Field("BQA", &TVelmListDialogFrm::BQA)
    .Field("BMark", &TVelmListDialogFrm::BMark)
    .Field("BUnmark", &TVelmListDialogFrm::BUnmark)
    .Method("FormCreate", &TVelmListDialogFrm::FormCreate)
    .Method("FormShow", &TVelmListDialogFrm::FormShow)
    .Method("FormKeyDown", &TVelmListDialogFrm::FormKeyDown)
    .Method("GridDblClick", &TVelmListDialogFrm::GridDblClick)
    .Method("GridDrawCell", &TVelmListDialogFrm::GridDrawCell)
    .Method("GridKeyDown", &TVelmListDialogFrm::GridKeyDown)
    .Method("GridKeyPress", &TVelmListDialogFrm::GridKeyPress)
    .Method("GridMouseDown", &TVelmListDialogFrm::GridMouseDown)
    .Method("BSearchClick", &TVelmListDialogFrm::BSearchClick)
    .Method("BSearchNextClick", &TVelmListDialogFrm::BSearchNextClick)
    .Method("iSearchClick", &TVelmListDialogFrm::iSearchClick)
    .Method("iSearchNextClick", &TVelmListDialogFrm::iSearchNextClick)
    .Method("iCLoseClick", &TVelmListDialogFrm::iCLoseClick)
    .Method("MButton1Click", &TVelmListDialogFrm::MButton1Click)
    .Method("BTouchScreenClick", &TVelmListDialogFrm::BTouchScreenClick)
    .Method("BQAClick", &TVelmListDialogFrm::BQAClick)
    .Method("BMarkClick", &TVelmListDialogFrm::BMarkClick)
    .Method("BUnmarkClick", &TVelmListDialogFrm::BUnmarkClick)
VL_END_CLASS
