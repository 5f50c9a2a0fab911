// The filter row over a grid: its cells laid over the columns, keys per column kind, the composed
// WHERE text and caption, and local filtering of the grid's records.
#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "core/VelmGlobals.h"
#include "tests/common/units.h"
#include "tests/db/pgfixture.h"
#include "tests/grid/gridfixture.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QSet>

namespace {

struct FilterRowFixture : GridFixture {
    vltest::TUnits Units;
    TVelmStringGrid *Row = nullptr;
    bool WasPostgres = IsPostgres;
    void SetUp() override
    {
        IsPostgres = true;
        Units.Start("TexteCtrl32");
        Build(40);
        Column(0)->SetDataType(1);   // Id: number
        Column(2)->SetDataType(1);   // Amount: number
        Row = new TVelmStringGrid(Form.get());
        Row->SetName(QStringLiteral("Filtru"));
        Row->SetParent(Form.get());
        Row->SetBounds(0, 200, 400, 22);
        Row->SetRowCount(1);
        Row->SetFixedRows(0);
        Row->SetFixedCols(1);
        Row->SetColWidths(0, 12);   // over the indicator column
        Row->SetDefaultRowHeight(18);
        Row->SetScrollBars(ssNone);
        Row->SetOptions(Row->Options() + TGridOptions{goEditing, goAlwaysShowEditor});
        Grid->SetUseFilter(true);
        Grid->SetFilterGrid(Row);
        Grid->InitFilter();
    }
    void TearDown() override
    {
        IsPostgres = WasPostgres;
        Units.Stop();
    }
    QList<int> Ids()
    {
        QList<int> ids;
        for (Table->First(); !Table->Eof(); Table->Next())
            ids << Table->FieldByName(QStringLiteral("Id"))->AsInteger();
        return ids;
    }
    // Types Text into the cell of filter-row column Cell, as the user does.
    QString Type(int Cell, const QString &Text)
    {
        Row->SetCol(Cell);
        Row->SetEditorMode(true);
        TInplaceEdit *e = Row->InplaceEditor();
        EXPECT_NE(e, nullptr);
        if (!e)
            return {};
        for (QChar c : Text) {
            QChar k = c;
            // the editor hands the key to the row's key-press event first
            if (Row->OnKeyPress)
                Row->OnKeyPress(Row, k);
            if (!k.isNull() && k.unicode() >= 32) {
                const int pos = e->SelStart();
                e->SetText(e->Text().insert(pos, k));
                e->SetSelStart(pos + 1);
                Row->SetCells(Cell, 0, e->Text());
            }
        }
        return Row->Cells(Cell, 0);
    }
};

TEST_F(FilterRowFixture, CellsLieOverTheVisibleColumns)
{
    EXPECT_EQ(Grid->GFilterStartCol(), 0);
    EXPECT_EQ(Row->ColCount(), 4);
    EXPECT_EQ(Row->ColWidths(1), 80);
    Column(2)->SetWidth(120);   // a width change alone moves the cells along
    EXPECT_EQ(Row->ColWidths(3), 120);
    Column(0)->SetDynamicWidth(true);
    Grid->ExpandToGridWidth();
    EXPECT_EQ(Row->ColWidths(1), Column(0)->Width()) << "the spread widths reach the row";
    Column(1)->SetVisible(false);
    Grid->ResizeFilterColumns();
    EXPECT_EQ(Row->ColCount(), 3);
    EXPECT_EQ(Row->ColWidths(2), 120);
    Grid->SetColFilterValue(QStringLiteral("amount"), QStringLiteral(">3"));
    EXPECT_EQ(Row->Cells(2, 0), QStringLiteral(">3"));
    Grid->ClearFilterCells(9);
    EXPECT_EQ(Row->Cells(2, 0), QStringLiteral(">3"));
    Grid->ClearFilterCells(1);
    EXPECT_EQ(Row->Cells(2, 0), QString());

    // columns rebuilt: while there are none the row keeps its fixed cell over the indicator
    Grid->Columns()->Clear();
    EXPECT_EQ(Row->FixedCols(), 1);
    for (const char *f : {"Id", "Name"}) {
        auto *c = static_cast<TVelmDBColumn *>(Grid->Columns()->Add());
        c->SetFieldName(QString::fromLatin1(f));
        c->SetWidth(70);
    }
    EXPECT_EQ(Grid->GFilterStartCol(), 0);
    EXPECT_EQ(Row->ColCount(), 3);
    EXPECT_EQ(Row->ColWidths(1), 70);
}

TEST_F(FilterRowFixture, KeysFollowTheColumnKind)
{
    EXPECT_EQ(Type(1, QStringLiteral("1=2=")), QStringLiteral("12"));       // "=" later in a number cell
    Row->SetCells(1, 0, QString());
    EXPECT_EQ(Type(1, QStringLiteral("!=5.5")), QStringLiteral("!=5,5"));   // after "!"; "." is the decimal comma
    EXPECT_EQ(Type(2, QStringLiteral("a%b=c")), QStringLiteral("ab=c"));    // text: no "%"
    Row->SetCells(1, 0, QString());
    EXPECT_EQ(Type(1, QStringLiteral("=x<>")), QStringLiteral("=<>"));
    Column(2)->SetIsFiltered(false);
    EXPECT_EQ(Type(3, QStringLiteral("12")), QString());
    Grid->SeparatorMode = smsPrincipale;
    Grid->SetSeparatorColumn(1);
    EXPECT_EQ(Type(2, QStringLiteral("x")), QStringLiteral("ab=c"));        // the selector column has no filter
}

TEST_F(FilterRowFixture, ComposedTextAndCaption)
{
    Row->SetCells(1, 0, QStringLiteral(">=5"));
    Row->SetCells(2, 0, QStringLiteral(";rand 1"));
    EXPECT_EQ(Grid->ComposeFilter(), QStringLiteral("(Id is not null and (COALESCE(Id,0)>=5))or(Name is not null and "
                                                    "(UPPER(Name::text) like '%RAND 1%'))"));
    EXPECT_EQ(Grid->FilterCaption, QStringLiteral("$5@9 Id~=~@11 $1  >= 5 $5 sau  $5@9 Name~=~@11 $1 'contine RAND 1 $5"));
    Column(1)->SetIsFiltered(false);
    EXPECT_EQ(Grid->ComposeFilter(), QStringLiteral("(Id is not null and (COALESCE(Id,0)>=5))"));
    EXPECT_EQ(Row->Cells(2, 0), QString());
}

TEST_F(FilterRowFixture, LocalFilterCombinesLeftToRight)
{
    QStringList created;
    Grid->OnCreateFiltered = [&](const QString &W) { created << W; };
    Row->SetCells(1, 0, QStringLiteral("1;2&3"));
    Grid->DoFiltrate();
    EXPECT_EQ(Ids(), (QList<int>{13, 23, 31, 32}));   // (1 or 2) and 3, not 1 or (2 and 3)
    ASSERT_EQ(created.size(), 1);
    EXPECT_TRUE(created[0].startsWith(QStringLiteral("(Id is not null")));
    EXPECT_TRUE(Grid->IsFieldInFilterList(QStringLiteral("ID")));
    EXPECT_FALSE(Grid->IsFieldInFilterList(QStringLiteral("Name")));
    // a second cell narrows; the amount 1,5 * id
    Row->SetCells(3, 0, QStringLiteral(">40"));
    Grid->DoFiltrate();
    EXPECT_EQ(Ids(), (QList<int>{31, 32}));
    Grid->CalcelAllFilters();
    EXPECT_EQ(Table->RecordCount(), 40);
    EXPECT_EQ(Grid->FilterList(), nullptr);
    EXPECT_FALSE(Table->Filtered());
}

// The two roads keep the same records: the composed text run on the server over the grid's rows,
// and the local filter over them in memory. A cell beginning with ";" joins its column by OR with
// the columns before it, AND binding first; a cell that composes nothing takes its ";" with it.
TEST_F(FilterRowFixture, BothRoadsKeepTheSameRecords)
{
    VL_REQUIRE_PG();
    TFDConnection conn;
    SetPgParams(conn);
    conn.Open();
    const QString schema = QStringLiteral("t_filterroads_%1").arg(QCoreApplication::applicationPid());
    conn.ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1; SET search_path TO %1").arg(schema));
    struct Drop {
        TFDConnection &C;
        QString S;
        ~Drop() { C.ExecSQL(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(S)); }
    } drop{conn, schema};
    conn.ExecSQL(QStringLiteral("CREATE TABLE t (id int, name varchar(40), amount numeric(12,2))"));
    for (Table->First(); !Table->Eof(); Table->Next()) {
        TParams ps;
        ps.Add(QStringLiteral("I"))->SetAsInteger(Table->FieldByName(QStringLiteral("Id"))->AsInteger());
        ps.Add(QStringLiteral("N"))->SetAsString(Table->FieldByName(QStringLiteral("Name"))->AsString());
        ps.Add(QStringLiteral("A"))->SetAsFloat(Table->FieldByName(QStringLiteral("Amount"))->AsFloat());
        conn.ExecSQL(QStringLiteral("INSERT INTO t VALUES (:I, :N, :A)"), ps);
    }
    const auto range = [](int From, int To) {
        QList<int> r;
        for (int i = From; i <= To; ++i)
            r << i;
        return r;
    };
    const struct {
        const char *id, *name, *amount;
        QList<int> ids;
    } cases[] = {
        {">30", "rand 3", "", range(31, 39)},
        {">=35", ";rand 1", "", QList<int>{1} + range(10, 19) + range(35, 40)},
        {">=35", ";rand 1", ">20", range(14, 19) + range(35, 40)},           // A or (B and C)
        {"<5", "rand 3", ";>55", QList<int>{3} + range(37, 40)},             // (A and B) or C
        {"=7", ";rand 9", ";=60", {7, 9, 40}},
        {"", ";rand 2", "", QList<int>{2} + range(20, 29)},                  // nothing before the ";"
        {";<3", ";rand 40", "", {1, 2, 40}},
        {"=7", ";!", "", {7}},                                               // "!" composes nothing
        {"=7", "", ";abc", {7}},
        {"=7", "!", ";=60", {7, 40}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " | " + c.name + " | " + c.amount);
        Grid->ClearFilterCells(0);
        Row->SetCells(1, 0, QString::fromUtf8(c.id));
        Row->SetCells(2, 0, QString::fromUtf8(c.name));
        Row->SetCells(3, 0, QString::fromUtf8(c.amount));
        const QString where = Grid->ComposeFilter();
        ASSERT_FALSE(where.isEmpty());
        TFDQuery q;
        q.SetConnection(&conn);
        q.SetSQL(QStringLiteral("SELECT id FROM t WHERE ") + where + QStringLiteral(" ORDER BY id"));
        q.Open();
        QList<int> server;
        for (q.First(); !q.Eof(); q.Next())
            server << q.FieldByName(QStringLiteral("ID"))->AsInteger();
        EXPECT_EQ(server, c.ids) << where.toStdString();
        Grid->DoFiltrate();
        EXPECT_EQ(Ids(), c.ids);
    }
    Grid->CalcelAllFilters();
    EXPECT_EQ(Table->RecordCount(), 40);
}

TEST_F(FilterRowFixture, EnterFiltersThroughTheHostOrLocally)
{
    int codeBar = 0;
    Row->OnProcessCodBare = [&](TObject *) { ++codeBar; };
    bool sql = true;
    int asked = 0;
    QStringList created;
    Grid->OnDoFiltrare = [&](bool &SQLFiltering) {
        ++asked;
        SQLFiltering = sql;
    };
    Grid->OnCreateFiltered = [&](const QString &W) { created << W; };
    Type(1, QStringLiteral("=7\r"));
    EXPECT_EQ(codeBar, 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(created, QStringList{QString()});   // the host filtered in SQL
    EXPECT_EQ(Table->RecordCount(), 40);
    sql = false;
    Type(1, QStringLiteral("\r"));
    EXPECT_EQ(Ids(), QList<int>{7});
    // a closed dataset: the host is asked, nothing else happens
    Table->Close();
    created.clear();
    Grid->DoFiltrate();
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(created.isEmpty());
}

// The host is handed the filter the grid composed for this filtering, text and caption, so that it
// need not ask the grid again; the records it leaves to the grid are filtered on the same text.
TEST_F(FilterRowFixture, HostIsHandedTheFilterComposedForTheFiltering)
{
    QList<TVelmDBGridFilter> handed;
    QStringList created;
    Grid->OnDoFiltrare = [&](bool &SQLFiltering, const TVelmDBGridFilter &Filter) {
        handed << Filter;
        SQLFiltering = false;
    };
    Grid->OnCreateFiltered = [&](const QString &W) { created << W; };
    Row->SetCells(1, 0, QStringLiteral(">=38"));
    Grid->DoFiltrate();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].Where, QStringLiteral("(Id is not null and (COALESCE(Id,0)>=38))"));
    EXPECT_EQ(handed[0].Caption, QStringLiteral("$5@9 Id~=~@11 $1  >= 38 $5"));
    EXPECT_EQ(created, QStringList{handed[0].Where});
    EXPECT_EQ(Ids(), (QList<int>{38, 39, 40}));
    // emptied cells hand an empty filter, and every record comes back
    Grid->ClearFilterCells(0);
    Grid->DoFiltrate();
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[1].Where, QString());
    EXPECT_EQ(handed[1].Caption, QString());
    EXPECT_EQ(Table->RecordCount(), 40);
}

TEST_F(FilterRowFixture, Screenshot)
{
    Form->Show();
    Row->SetCells(1, 0, QStringLiteral(">=5"));
    Row->SetCells(2, 0, QStringLiteral("RAND"));
    Grid->DoFiltrate();
    QImage shot = TTestHarness::Grab(Form.get());
    EXPECT_FALSE(shot.isNull());
    shot.save(vltest::outputDir(QStringLiteral("grid")) + QStringLiteral("/filter_row.png"));
}

} // namespace

#include "controls/VelmActives.h"
#include "dataviews/VelmEditMiniFilter.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

// The mini-filter dialog answered as a user would: an operator chosen, values typed, OK or not.
struct MiniFilter : FilterRowFixture {
    QString Title;
    void Answer(int Position, const QString &A, const QString &B, int Result = mrOk, bool Shot = false)
    {
        H.OnModal([=, this](TCustomForm *F) {
            auto *M = dynamic_cast<TEditMiniFilterForm *>(F);
            ASSERT_NE(M, nullptr);
            Title = M->PDisplayName->Caption();
            M->Pozitie->SetItemIndex(Position);
            M->PozitieChange(M->Pozitie);
            if (M->DataType < 3) {
                EXPECT_TRUE(M->ELine[Position][0]->Visible());
                EXPECT_EQ(M->EEnd->Visible(), Position == 4);
                M->ELine[Position][0]->SetText(A);
            }
            M->EEnd->SetText(B);
            if (Shot)
                TTestHarness::Grab(M).save(vltest::outputDir(QStringLiteral("grid")) + QStringLiteral("/mini_filter.png"));
            M->SetModalResult(Result);
        });
    }
};

TEST_F(MiniFilter, ResultsAppendedToTheCell)
{
    const struct { int kind, position; const char *a, *b, *before, *after; int result; } cases[] = {
        {1, 1, "5", "", "", "!=5", mrOk},
        {1, 1, "5", "", ">2", ">2;!=5", mrOk},
        {1, 0, "7", "", "", "=7", mrOk},
        {1, 2, "3", "", "", "3/", mrOk},
        {1, 3, "3", "", "", "/3", mrOk},
        {1, 4, "1", "9", "", "1/9", mrOk},
        {0, 0, "ion", "", "", "ion", mrOk},
        {0, 1, "ION", "", "", "ION/", mrOk},
        {0, 1, "ab/", "", "", "ab//", mrOk},   // typed letters are values, not the pattern's
        {0, 2, "ION", "", "", "!ION", mrOk},
        {2, 1, "5.3.2021", "", "", "!5.3.2021", mrOk},
        {2, 3, "2021", "", "", "/2021", mrOk},
        {2, 4, "1.2021", "", "", "1.2021/", mrOk},   // an empty end keeps the separator
        {2, 4, "1.2021", "3.2021", "", "1.2021/3.2021", mrOk},
        {3, 1, "", "", "", "n", mrOk},
        {3, 0, "", "", "x", "x;d", mrOk},
        {1, 0, "", "", "", "", mrOk},               // no value: nothing
        {1, 0, "5", "", "", "", mrCancel},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + std::to_string(c.kind) + "/" + std::to_string(c.position));
        Column(0)->SetDataType(c.kind);
        Row->SetCol(1);
        Row->SetCells(1, 0, QString::fromLatin1(c.before));
        Answer(c.position, QString::fromLatin1(c.a), QString::fromLatin1(c.b), c.result);
        Grid->FilterPopupPopup(nullptr);
        EXPECT_EQ(Row->Cells(1, 0), QString::fromLatin1(c.after));
        EXPECT_EQ(EditMiniFilterForm, nullptr);
    }
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

TEST_F(MiniFilter, OpensForTheCellsOwnColumn)
{
    Column(0)->SetVisible(false);
    Grid->ResizeFilterColumns();
    Row->SetCol(2);   // the second visible column: Amount
    Form->Show();
    Answer(0, QStringLiteral("4"), QString(), mrOk, true);
    uint16_t key = VK_F1;
    Row->OnKeyDown(Row, key, TShiftState{ssAlt});
    EXPECT_EQ(Title, QStringLiteral("  Amount"));
    EXPECT_EQ(Row->Cells(2, 0), QStringLiteral("=4"));
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

// The dialog of a number column shows its five operators whole, uncut and without scroll bars, each value edit
// beside its operator; its two buttons show their pictures and no captions.
TEST_F(MiniFilter, ShowsEveryOperatorAndTheButtonsPictures)
{
    Row->SetCol(1);   // Id: number
    Form->Show();
    bool Seen = false;
    H.OnModal([&](TCustomForm *F) {
        auto *M = dynamic_cast<TEditMiniFilterForm *>(F);
        ASSERT_NE(M, nullptr);
        Seen = true;
        TTestHarness::Grab(M).save(vltest::outputDir(QStringLiteral("grid")) + QStringLiteral("/mini_filter_shown.png"));
        auto *List = qobject_cast<QAbstractScrollArea *>(M->Pozitie->Widget());
        ASSERT_NE(List, nullptr);
        EXPECT_FALSE(List->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(List->verticalScrollBar()->isVisible());
        ASSERT_EQ(M->Pozitie->Items()->Count(), 5);
        const QFontMetrics Metrics(ToQFont(*M->Pozitie->Font()));
        EXPECT_LE(M->Pozitie->Top() + M->Pozitie->Height(), M->ClientHeight()) << "the list within the dialog";
        for (int i = 0; i < 5; ++i) {
            const QRect Item = M->Pozitie->ItemRect(i);
            EXPECT_LE(Item.bottom(), M->Pozitie->ClientHeight() - 1) << i;
            EXPECT_LE(Metrics.horizontalAdvance(M->Pozitie->Items()->Strings(i).trimmed()), Item.width() - 4) << i;
            const int RowMiddle = M->Pozitie->Top() + Item.center().y();
            for (TVelmActiveEdit *E : M->ELine[i])
                if (E) {
                    EXPECT_NEAR(E->Top() + E->Height() / 2, RowMiddle, 2) << E->Name().toStdString();
                }
        }
        // a picture on each button, and no caption: no red accelerator letter
        for (TVelmTouchButton *B : {M->VelmTouchButton2, M->VelmTouchButton3}) {
            const QImage Img = TTestHarness::Grab(B);
            QSet<QRgb> Colours;
            bool Red = false;
            for (int y = 0; y < Img.height(); ++y)
                for (int x = 0; x < Img.width(); ++x) {
                    Colours.insert(Img.pixel(x, y) & 0xFFFFFF);
                    Red = Red || (Img.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
                }
            EXPECT_GT(Colours.size(), 1) << B->Name().toStdString() << " shows a picture";
            EXPECT_FALSE(Red) << B->Name().toStdString() << " shows no caption";
        }
        M->SetModalResult(mrCancel);
    });
    Grid->FilterPopupPopup(nullptr);
    EXPECT_TRUE(Seen);
}

} // namespace

namespace {

// Keys as the window system delivers them to the row's cell editor.
TEST_F(FilterRowFixture, TypedKeysReachTheRowThroughItsEditor)
{
    Form->Show();
    Row->SetCol(1);
    Row->SetEditorMode(true);
    TInplaceEdit *e = Row->InplaceEditor();
    ASSERT_NE(e, nullptr);
    TTestHarness::TypeText(e, QStringLiteral("1=2"));
    EXPECT_EQ(e->Text(), QStringLiteral("12"));
    e->SetText(QStringLiteral("=7"));
    Row->SetCells(1, 0, e->Text());
    TTestHarness::TypeText(e, QStringLiteral("\r"));
    EXPECT_EQ(Ids(), QList<int>{7});
}

} // namespace
