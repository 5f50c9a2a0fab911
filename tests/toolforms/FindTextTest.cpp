// The find dialog over each kind of target: grid records (with the extra fields and the repeated
// search of the grid's F5), grid columns by name, string grids, trees and rich edits; its history,
// its keys and its end-of-search panel.
#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WinApi.h"
#include "tests/toolforms/toolfixture.h"
#include "toolforms/FindText.h"

#include <QImage>

namespace {

// A grid whose extra fields come from the test.
class TExtraGrid : public TTestGrid {
public:
    using TTestGrid::TTestGrid;
    // The names are read when AddSuplimentare runs, so a test may fill the list after BuildExtra
    // as long as it does so before the search. They are appended behind those of the base class.
    QStringList Extra;
    void AddSuplimentare(TStringList *Suplim) override
    {
        TTestGrid::AddSuplimentare(Suplim);
        for (const QString &N : std::as_const(Extra))
            Suplim->Add(N);
    }
};

struct FindText : HostFixture {
    TExtraGrid *XGrid = nullptr;
    // Looks the shared dialog up on each call instead of keeping a pointer, because SetUp frees
    // it. The result is null until a first search has opened the dialog.
    TFrmFindText *D() { return TFrmFindText::Shared(); }
    void SetUp() override
    {
        HostFixture::SetUp();
        // every test starts from a fresh dialog and history
        TFrmFindText::FreeShared();
    }
    // Builds a grid with columns for Id and Name alone, so the table's Amount field can be reached
    // by a search only when a test names it in Extra. The grid is also stored in Grid, so code
    // using the fixture's pointer sees the same object.
    void BuildExtra(int Rows)
    {
        Table = MakeRows(Rows);
        Source = new TDataSource(Host);
        Source->SetDataSet(Table.get());
        XGrid = new TExtraGrid(Host);
        XGrid->SetParent(Host);
        XGrid->SetBounds(10, 70, 400, 200);
        for (const char *f : {"Id", "Name"}) {
            auto *c = static_cast<TVelmDBColumn *>(XGrid->Columns()->Add());
            c->SetFieldName(QString::fromLatin1(f));
            c->SetWidth(100);
        }
        XGrid->SetDataSource(Source);
        Grid = XGrid;
    }
    // The dialog answered: Text typed, then Act (a button click or a key) on it.
    void Answer(const QString &Text, std::function<void(TFrmFindText *)> Act)
    {
        // The handler runs later, inside the modal call, when Answer has already returned; Text
        // and Act are therefore captured by value. It has to be registered before the search is
        // started and serves one dialog.
        H.OnModal([Text, Act](TCustomForm *F) {
            auto *Dlg = dynamic_cast<TFrmFindText *>(F);
            ASSERT_NE(Dlg, nullptr);
            Dlg->Combo->SetText(Text);
            Act(Dlg);
            // An action that leaves the dialog open would keep the modal call from returning, so
            // the dialog is cancelled here.
            if (Dlg->ModalResult() == mrNone)
                Dlg->SetModalResult(mrCancel);
        });
    }
    // Reads the record the table's cursor stands on, which is where a search leaves it.
    int Id() { return Table->FieldByName(QStringLiteral("Id"))->AsInteger(); }
};

TEST_F(FindText, GridRecordsFromTheGridsFindCommandAndItsRepeat)
{
    BuildGrid(12);
    ShowActive();
    Answer(QStringLiteral("1"), [](TFrmFindText *Dlg) { Dlg->bFind->Click(); });
    Grid->FindText();
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    EXPECT_EQ(Id(), 1);
    EXPECT_EQ(Grid->FindedColumn(), 0);
    EXPECT_FALSE(D()->SearchTextMode);
    // the grid's repeat: every cell holding "1" in turn, none skipped
    QList<QPair<int, int>> Expected;
    // The expected matches are collected from the data itself, record by record and column by
    // column, the order in which the repeat has to visit them.
    for (Table->First(); !Table->Eof(); Table->Next())
        for (int c = 0; c < 3; ++c)
            if (Table->Fields()->Fields(c)->AsString().contains(u'1'))
                Expected.append({Id(), c});
    // Guards the data: the Ids 1, 10, 11 and 12 give four of the 15 cells, the other two columns
    // the remaining eleven.
    ASSERT_EQ(Expected.size(), 15);
    // The first match, record 1 in column 0, was already found by the dialog's Find button, so the
    // repeat begins with the second.
    Expected.removeFirst();
    // Collecting the matches ran the table to its end; it has to stand on the last found record
    // again before the repeat continues.
    Table->Locate(QStringLiteral("Id"), 1);
    for (const auto &[Rec, Col] : std::as_const(Expected)) {
        Grid->FindNext();
        EXPECT_EQ(Id(), Rec) << "record";
        EXPECT_EQ(Grid->FindedColumn(), Col) << "column of record " << Rec;
        EXPECT_EQ(Grid->SelectedIndex(), Col);
    }
    Grid->FindNext();   // no more: the end panel
    EXPECT_TRUE(D()->PEOF->Visible());
    EXPECT_TRUE(Table->Eof());
    EXPECT_FALSE(D()->SearchTextMode);

    // "Rand 7" in the Name column, from the start; "RAND" typed lower case is upper-cased
    Answer(QStringLiteral("rand 7"), [](TFrmFindText *Dlg) { Dlg->bFind->Click(); });
    // The table stands at its end after the failed repeat, yet record 7 is found: Find starts from
    // the beginning, and a new hit hides the end panel again.
    Grid->FindText();
    EXPECT_EQ(Id(), 7);
    EXPECT_EQ(Grid->FindedColumn(), 1);
    EXPECT_EQ(D()->Text(), QStringLiteral("RAND 7"));
    EXPECT_FALSE(D()->PEOF->Visible());
}

TEST_F(FindText, EnterRepeatsWithoutClosingAndEscCloses)
{
    BuildGrid(5);
    ShowActive();
    int Closed = -1;
    // Everything up to Esc happens within this handler while FindText is still waiting, so the
    // table can be checked with the dialog open.
    H.OnModal([&](TCustomForm *F) {
        auto *Dlg = static_cast<TFrmFindText *>(F);
        Dlg->Combo->SetText(QStringLiteral("rand"));
        Dlg->bHome->Click();
        EXPECT_EQ(Dlg->ModalResult(), mrNone) << "Home keeps the dialog open";
        TTestHarness::PressKey(Dlg->Combo, VK_RETURN);
        EXPECT_EQ(Dlg->ModalResult(), mrNone) << "Enter searches on and stays";
        EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 1);
        // The record is still 1 after the key event and becomes 2 with the character "\r", so it
        // is the character that is seen to move the search on here.
        TTestHarness::TypeText(Dlg->Combo, QStringLiteral("\r"));
        EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 2);
        TTestHarness::SaveToPng(Dlg, vltest::outputDir(QStringLiteral("toolforms")) + QStringLiteral("/find_dialog.png"));
        TTestHarness::PressKey(Dlg->Combo, VK_ESCAPE);
        // The result is stored before the fallback below. If Esc failed to close the dialog, mrOk
        // would let the call return and the comparison after it would report the failure instead
        // of the test hanging.
        Closed = Dlg->ModalResult();
        if (Closed == mrNone)
            Dlg->SetModalResult(mrOk);
    });
    Grid->FindText();
    EXPECT_EQ(Closed, mrCancel) << "Esc closes the dialog";
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

TEST_F(FindText, HistoryHoldsEachTextOnceNewestFirst)
{
    BuildGrid(3);
    ShowActive();
    // The second "rand" adds nothing, "2" goes on top, and the last "rand" moves the existing
    // entry back up, leaving RAND, 2. Entries are kept in upper case, as the search text is.
    for (const char *T : {"rand", "rand", "2", "rand"}) {
        Answer(QString::fromLatin1(T), [](TFrmFindText *Dlg) { Dlg->bFind->Click(); });
        Grid->FindText();
    }
    ASSERT_EQ(D()->Combo->Items()->Count(), 2);
    EXPECT_EQ(D()->Combo->Items()->Strings(0), QStringLiteral("RAND"));
    EXPECT_EQ(D()->Combo->Items()->Strings(1), QStringLiteral("2"));
    // an empty text does nothing
    Table->Last();
    Answer(QString(), [](TFrmFindText *Dlg) { Dlg->bFind->Click(); });
    Grid->FindText();
    EXPECT_EQ(Id(), 3);
    EXPECT_EQ(D()->Combo->Items()->Count(), 2);
}

TEST_F(FindText, AMatchInAnExtraFieldSelectsTheFirstColumn)
{
    BuildExtra(4);
    XGrid->Extra = {QStringLiteral("Nothing"), QStringLiteral("Amount")};   // a missing name is skipped
    ShowActive();
    Answer(QStringLiteral("4,5"), [](TFrmFindText *Dlg) { Dlg->bFind->Click(); });
    // Column 1 is selected first, so the later index of 0 proves that the search moved the
    // selection. A match in a field without a column is reported as column 0.
    XGrid->SetSelectedIndex(1);
    XGrid->FindText();
    EXPECT_EQ(Id(), 3);
    EXPECT_EQ(XGrid->FindedColumn(), 0);
    EXPECT_EQ(XGrid->SelectedIndex(), 0);
    // Record 3 must not be found a second time. Record 4 holds no match, so the end panel comes
    // up.
    XGrid->FindNext();   // onward from an extra-field match: the next record
    EXPECT_TRUE(D()->PEOF->Visible());
}

TEST_F(FindText, ColumnsByNameWithWildcards)
{
    Table = MakeRows(1);
    Source = new TDataSource(Host);
    Source->SetDataSet(Table.get());
    Grid = new TTestGrid(Host);
    Grid->SetParent(Host);
    Grid->SetBounds(10, 70, 400, 200);
    const QStringList Names = {"XCOD", "CODA", "ACODB", "COD", "CODXCOD"};
    for (const QString &N : Names) {
        auto *c = static_cast<TVelmDBColumn *>(Grid->Columns()->Add());
        c->SetFieldName(N);
        c->SetWidth(60);
    }
    Grid->SetDataSource(Source);
    ShowActive();
    struct Row {
        const char *Pattern;
        int Found;   // -1: none
    };
    // Without "%" the whole name has to match, ignoring case: "cod" passes over XCOD, CODA and
    // ACODB to COD at index 3, and "ODA" does not find CODA. A "%" in front, behind or on both
    // sides allows other text there; a lone "%" finds nothing.
    const Row Rows[] = {{"%COD", 0}, {"COD%", 1}, {"%COD%", 0}, {"cod", 3}, {"%", -1}, {"%ODX%", 4}, {"ODA", -1}};
    for (const Row &R : Rows) {
        Answer(QString::fromLatin1(R.Pattern), [](TFrmFindText *Dlg) { Dlg->bFind->Click(); });
        // ExecuteCol starts at the first column whatever is selected: "%COD%" finds index 0
        // although the row before it left index 1 selected.
        TFrmFindText::ExecuteCol(Host, Grid, QString());
        EXPECT_EQ(D()->TextFound(), R.Found >= 0) << R.Pattern;
        EXPECT_EQ(D()->PEOF->Visible(), R.Found < 0) << R.Pattern;
        if (R.Found >= 0) {
            EXPECT_EQ(Grid->SelectedIndex(), R.Found) << R.Pattern;
            EXPECT_EQ(Grid->FindedColumn(), R.Found) << R.Pattern;
        }
    }
    // "%COD" never finds CODXCOD: its first COD is not at its end; onward from XCOD
    Answer(QStringLiteral("%COD"), [](TFrmFindText *Dlg) { Dlg->bFind->Click(); });
    TFrmFindText::ExecuteCol(Host, Grid, QString());
    EXPECT_EQ(Grid->SelectedIndex(), 0);
    // Onward from index 0 the repeat skips CODA and ACODB and stops at COD, index 3. The next
    // repeat finds nothing more and leaves the selection there.
    TFrmFindText::FindNextCol(Host, Grid);
    EXPECT_EQ(Grid->SelectedIndex(), 3);
    TFrmFindText::FindNextCol(Host, Grid);
    EXPECT_TRUE(D()->PEOF->Visible());
    EXPECT_EQ(Grid->SelectedIndex(), 3);
}

TEST_F(FindText, StringGridTreeAndRichEdit)
{
    ShowActive();
    // string grid: column 1 of each row
    auto *SG = new TStringGrid(Host);
    SG->SetParent(Host);
    SG->SetBounds(10, 70, 300, 150);
    SG->SetColCount(2);
    SG->SetRowCount(5);
    // Without fixed rows row 0 is an ordinary row, so the search can start from it.
    SG->SetFixedRows(0);
    const char *Cells[] = {"Unu", "Doi", "Trei", "Patru", "Doisprezece"};
    for (int r = 0; r < 5; ++r)
        SG->SetCells(1, r, QString::fromLatin1(Cells[r]));
    SG->SetRow(0);
    Answer(QStringLiteral("doi"), [](TFrmFindText *Dlg) { Dlg->bFindNextAll->Click(); });
    TFrmFindText::ExecuteString(Host, SG, QString());
    // Part of a cell is enough and case is ignored: "doi" matches "Doi" in row 1 and "Doisprezece"
    // in row 4. The repeat goes on below the current row, and a failed one keeps the row.
    EXPECT_EQ(SG->Row(), 1);
    TFrmFindText::FindStringNext(Host, SG);
    EXPECT_EQ(SG->Row(), 4);
    TFrmFindText::FindStringNext(Host, SG);
    EXPECT_EQ(SG->Row(), 4);
    EXPECT_TRUE(D()->PEOF->Visible());

    // tree: the DefText searches at once, without the dialog; the repeat without a selection
    // starts at the first node
    auto *T = new TTreeView(Host);
    T->SetParent(Host);
    T->SetBounds(320, 70, 200, 150);
    TTreeNode *A = T->Items()->AddChild(nullptr, QStringLiteral("Vanzari"));
    T->Items()->AddChild(A, QStringLiteral("Facturi"));
    TTreeNode *B = T->Items()->AddChild(nullptr, QStringLiteral("Stocuri"));
    TTreeNode *BF = T->Items()->AddChild(B, QStringLiteral("Fise stoc"));
    A->SetExpanded(false);
    // Both branches are collapsed so that the visibility check below means something: the node
    // that is found starts out hidden under its parent.
    B->SetExpanded(false);
    TFrmFindText::ExecuteTree(Host, T, QStringLiteral("fise"));
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    EXPECT_EQ(T->Selected(), BF);
    EXPECT_TRUE(BF->IsVisible()) << "the found node is made visible";
    T->SetSelected(nullptr);
    Answer(QStringLiteral("VANZ"), [](TFrmFindText *Dlg) { Dlg->bFind->Click(); });
    TFrmFindText::ExecuteTree(Host, T, QString());
    EXPECT_EQ(T->Selected(), A);
    T->SetSelected(nullptr);
    TFrmFindText::FindTreeNext(Host, T);
    EXPECT_EQ(T->Selected(), A) << "no selection: the first node is searched too";
    // Now the first node is selected, so the search begins behind it, finds no second "VANZ" and
    // keeps the selection.
    TFrmFindText::FindTreeNext(Host, T);
    EXPECT_EQ(T->Selected(), A);
    EXPECT_TRUE(D()->PEOF->Visible());

    // rich edit: the match is selected; the repeat goes on after it
    auto *R = new TRichEdit(Host);
    R->SetParent(Host);
    R->SetBounds(10, 230, 500, 60);
    // The matches start at 0 ("Total"), 12 (inside "totala") and 31 ("total"), so case is ignored
    // and a match may be part of a longer word.
    R->SetText(QStringLiteral("Total: suma totala a facturii, total general"));
    Answer(QStringLiteral("total"), [](TFrmFindText *Dlg) {
        EXPECT_FALSE(Dlg->BFindNext->Visible());
        EXPECT_FALSE(Dlg->bFindNextAll->Visible());
        Dlg->bFind->Click();
    });
    TFrmFindText::ExecuteRich(Host, R, QString());
    EXPECT_EQ(R->SelStart(), 0);
    EXPECT_EQ(R->SelLength(), 5);
    TFrmFindText::FindRichNext(Host, R);
    EXPECT_EQ(R->SelStart(), 12);
    TFrmFindText::FindRichNext(Host, R);
    EXPECT_EQ(R->SelStart(), 31);
    TFrmFindText::FindRichNext(Host, R);
    EXPECT_TRUE(D()->PEOF->Visible());
    // A repeat that finds nothing leaves the last match selected.
    EXPECT_EQ(R->SelStart(), 31);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

TEST_F(FindText, NextDoesNothingBeforeTheFirstDialogAndWhileASearchRuns)
{
    BuildGrid(3);
    ShowActive();
    // SetUp has freed the shared dialog, so there is no text to repeat. The call must neither
    // create a dialog nor move the record.
    TFrmFindText::FindNext(Host, Grid);
    EXPECT_EQ(D(), nullptr);
    EXPECT_EQ(Id(), 1);
    int Inner = 0;
    H.OnModal([&](TCustomForm *F) {
        auto *Dlg = static_cast<TFrmFindText *>(F);
        EXPECT_TRUE(Dlg->SearchTextMode);
        // SearchTextMode is set while the dialog is open and makes both nested calls return at
        // once. A second dialog would otherwise open inside this handler.
        TFrmFindText::Execute(Host, Grid, QString());   // re-entry: nothing
        TFrmFindText::FindNext(Host, Grid);
        ++Inner;
        Dlg->SetModalResult(mrCancel);
    });
    Grid->FindText();
    EXPECT_EQ(Inner, 1);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    // The flag has to be cleared after a cancelled search too, or later searches would be refused.
    EXPECT_FALSE(D()->SearchTextMode);
}

}  // namespace
