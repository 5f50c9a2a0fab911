// The grid's columns: setters and what they signal, bold and caption overrides, the lock check,
// the hidden answer, Assign, sorting through a client index, and the cell editor's offer.
#include "tests/grid/gridfixture.h"
#include "core/VelmGlobals.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/FormResource.h"
#include "tests/common/units.h"

namespace {

using Columns = GridFixture;

// Setters store the value and, unless told otherwise, signal a change of their column (the grid
// repaints it); an unchanged value signals nothing.
TEST_F(Columns, SettersSignalChangesOnlyForNewValues)
{
    Build();
    TVelmDBColumn *c = Column(1);
    // Each Same call passes the value a freshly built column already holds, so the rows also pin
    // the defaults: UseZebraColor starts true, DataType 0, OldColColor clWindow. If a default
    // changes, the matching Same call becomes a real change and the first count check fails.
    // Signals is false for the four properties that are stored without signalling: Sortable,
    // Lockable, OldVisible and OldColColor.
    const struct {
        const char *Name;
        std::function<void()> Same, Change;
        std::function<bool()> Stored;
        bool Signals;
    } cases[] = {
        {"Observatii", [&] { c->SetObservatii(QString()); }, [&] { c->SetObservatii(QStringLiteral("r")); },
         [&] { return c->Observatii() == u"r"; }, true},
        {"DisplayFormat", [&] { c->SetDisplayFormat(QString()); }, [&] { c->SetDisplayFormat(QStringLiteral("0.00")); },
         [&] { return c->DisplayFormat() == u"0.00"; }, true},
        {"Hidden", [&] { c->SetHidden(false); }, [&] { c->SetHidden(true); }, [&] { return c->Hidden(); }, true},
        {"UseZebraColor", [&] { c->SetUseZebraColor(true); }, [&] { c->SetUseZebraColor(false); },
         [&] { return !c->UseZebraColor(); }, true},
        {"IsSecondary", [&] { c->SetIsSecondary(false); }, [&] { c->SetIsSecondary(true); },
         [&] { return c->IsSecondary(); }, true},
        {"IsAutonumbering", [&] { c->SetIsAutonumbering(false); }, [&] { c->SetIsAutonumbering(true); },
         [&] { return c->IsAutonumbering(); }, true},
        {"DataType", [&] { c->SetDataType(0); }, [&] { c->SetDataType(2); }, [&] { return c->DataType() == 2; }, true},
        {"ButtonStyle", [&] { c->SetButtonStyle(cbsNone); }, [&] { c->SetButtonStyle(cbsComboOnly); },
         [&] { return c->ButtonStyle() == cbsComboOnly; }, true},
        {"Sortable", [&] { c->SetSortable(false); }, [&] { c->SetSortable(true); }, [&] { return c->Sortable(); }, false},
        {"Lockable", [&] { c->SetLockable(false); }, [&] { c->SetLockable(true); }, [&] { return c->Lockable(); }, false},
        {"OldVisible", [&] { c->SetOldVisible(false); }, [&] { c->SetOldVisible(true); },
         [&] { return c->OldVisible(); }, false},
        {"OldColColor", [&] { c->SetOldColColor(clWindow); }, [&] { c->SetOldColColor(clRed); },
         [&] { return c->OldColColor() == clRed; }, false},
    };
    for (const auto &k : cases) {
        // The counter is cleared once per row, before Same. The count after Change therefore
        // covers both calls, and a signalling setter must bring it to exactly 1, not merely above
        // 0.
        Grid->ColumnUpdates = 0;
        k.Same();
        EXPECT_EQ(Grid->ColumnUpdates, 0) << k.Name;
        k.Change();
        EXPECT_TRUE(k.Stored()) << k.Name;
        EXPECT_EQ(Grid->ColumnUpdates, k.Signals ? 1 : 0) << k.Name;
    }
}

TEST_F(Columns, LookupNamesAreStoredUpperCase)
{
    Build();
    Column(0)->SetLookupField(QStringLiteral("cod"));
    // The blanks around the list must go as well as the lower case: "  den;cod  " is read back as
    // "DEN;COD", with the semicolon between the names kept.
    Column(0)->SetLookupDisplay(QStringLiteral("  den;cod  "));
    EXPECT_EQ(Column(0)->LookupField(), QStringLiteral("COD"));
    EXPECT_EQ(Column(0)->LookupDisplay(), QStringLiteral("DEN;COD"));
}

TEST_F(Columns, TitluOverridesTheCaptionAndFallsBackToTheRemembered)
{
    Build();
    TVelmDBColumn *c = Column(1);
    c->Title()->SetCaption(QStringLiteral("Denumire"));
    // The remembered caption is written by hand here because the override does not have to save
    // it. An empty Titlu means "no override" and brings this text back instead of leaving the
    // title blank.
    c->FOldTitlu = QStringLiteral("Denumire");
    c->SetTitlu(QStringLiteral("Nume client"));
    EXPECT_EQ(c->Title()->Caption(), QStringLiteral("Nume client"));
    c->SetTitlu(QString());
    EXPECT_EQ(c->Title()->Caption(), QStringLiteral("Denumire"));
}

TEST_F(Columns, BoldFlagsTable)
{
    Build();
    TVelmDBColumn *c = Column(1);
    // A value of 1 or 0 decides by itself, while -1 takes the remembered flag. Remembered 1 with
    // value -1 gives bold and reads back as 1, so the getter returns the resolved flag and not the
    // -1 that was passed; remembered 1 with value 0 still ends up plain.
    const struct {
        int Remembered, Value;
        bool Bold;
        int Stored;
    } cases[] = {
        {0, 1, true, 1}, {0, 0, false, 0}, {1, -1, true, 1}, {0, -1, false, 0}, {1, 0, false, 0},
    };
    for (const auto &k : cases) {
        c->StoreBoldFlags(7, 7);   // neither -1 nor the value: every case goes through the setter
        // The remembered flags must be in place before the setters run, since a value of -1 is
        // resolved from them during the call.
        c->FOldColBold = k.Remembered;
        c->FOldTitluBold = k.Remembered;
        c->SetColBold(k.Value);
        c->SetTitluBold(k.Value);
        EXPECT_EQ(c->Font()->Style().Contains(fsBold), k.Bold) << k.Remembered << " " << k.Value;
        EXPECT_EQ(c->Title()->Font()->Style().Contains(fsBold), k.Bold) << k.Remembered << " " << k.Value;
        EXPECT_EQ(c->ColBold(), k.Stored);
    }
}

TEST_F(Columns, LookupEditHasNoButtonInTestRuns)
{
    Build();
    // TestareMode is a global read when the style is set: the lookup style asked for under it is
    // stored as cbsNone. It is switched off before the checks, so a failing check cannot leave it
    // on for other tests, and the second request below shows the style is accepted again.
    TestareMode = true;
    Column(0)->SetButtonStyle(cbsLookupEdit);
    TestareMode = false;
    EXPECT_EQ(Column(0)->ButtonStyle(), cbsNone);
    Column(0)->SetButtonStyle(cbsLookupEdit);
    EXPECT_EQ(Column(0)->ButtonStyle(), cbsLookupEdit);
}

TEST_F(Columns, TheSelectedColumnKeepsCanSelect)
{
    Build();
    Grid->SetSelectedIndex(1);
    // The rest depends on column 1 really being selected, hence the assertion that ends the test.
    // Refusing the change on that column keeps the selection from resting on a column that cannot
    // be selected; column 2, which is not selected, takes the same call.
    ASSERT_EQ(Grid->SelectedIndex(), 1);
    Column(1)->SetCanSelect(false);
    EXPECT_TRUE(Column(1)->CanSelect());
    Column(2)->SetCanSelect(false);
    EXPECT_FALSE(Column(2)->CanSelect());
}

TEST_F(Columns, CellLockTable)
{
    Build();
    TVelmDBColumn *c = Column(0);
    // Lockable comes first: without it the cell is open whatever the handler says. With it the
    // cell is locked unless Check is on and a handler answers otherwise. In the last row a handler
    // that would unlock is installed but Check is off, so it is not asked and the cell stays
    // locked.
    const struct {
        bool Lockable, Check, Handler, HandlerSays, Locked;
    } cases[] = {
        {false, false, false, false, false}, {true, false, false, false, true},  {true, true, false, false, true},
        {true, true, true, false, false},    {true, true, true, true, true},     {false, true, true, true, false},
        {true, false, true, false, true},
    };
    for (const auto &k : cases) {
        c->SetLockable(k.Lockable);
        c->SetLockableCheck(k.Check);
        int calls = 0;
        // The lambda is wrapped in the handler type because the other branch is nullptr, and the
        // two have no common type for the conditional operator.
        c->LockCheck = k.Handler ? TVelmDBColumnLockCheck([&](TObject *, int, int, bool &Lock) {
            ++calls;
            Lock = k.HandlerSays;
        })
                                 : nullptr;
        EXPECT_EQ(c->IsCellLocked(1, 1), k.Locked) << k.Lockable << k.Check << k.Handler << k.HandlerSays;
        // The call count shows that the handler is skipped, not just overruled, when one of the
        // three conditions is missing, and that one question to the column asks it once.
        EXPECT_EQ(calls, k.Lockable && k.Check && k.Handler ? 1 : 0);
    }
}

TEST_F(Columns, TheGridDecidesWhatIsHidden)
{
    Build();
    Column(1)->SetHidden(true);
    EXPECT_TRUE(Column(1)->Hidden());
    // The handler's answer replaces the stored flag in both directions: Name was set hidden and
    // now reads as visible, while Id was never hidden and now reads as hidden.
    Grid->OnCheckColumnIsHidden = [](TVelmDBColumn *c, bool &hidden) { hidden = c->FieldName() == u"Id"; };
    EXPECT_FALSE(Column(1)->Hidden());
    EXPECT_TRUE(Column(0)->Hidden());
}

TEST_F(Columns, AssignCopiesTheColumnSettings)
{
    Build();
    TVelmDBColumn *s = Column(1);
    s->SetSortable(true);
    s->SetButtonStyle(cbsComboOnly);
    s->SetTranslateValue(true);
    s->SetHidden(true);
    s->SetDataType(1);
    s->SetIsSelector(true);
    s->SetIsFiltered(false);
    s->SetIsSecondary(true);
    s->SetIsTertiary(true);
    s->SetDynamicWidth(true);
    s->SetInvisibleWidth(55);
    s->SetLookupDisplay(QStringLiteral("den"));
    s->SetSeparator(QStringLiteral("#"));
    s->SetLockable(true);
    s->SetLockableCheck(true);
    s->SetTreeColumn(true);
    TBitmap icon(6, 5);
    s->SetTreeIconLeaf(&icon);
    s->SetTreeIconLeafTransp(QPoint(2, 3));
    // The target starts out bound to Amount, so finding Name on it below proves that Assign
    // carries the field name too. Both columns then show the same field.
    TVelmDBColumn *t = Column(2);
    t->Assign(s);
    EXPECT_EQ(t->FieldName(), QStringLiteral("Name"));
    EXPECT_TRUE(t->Sortable());
    EXPECT_EQ(t->ButtonStyle(), cbsComboOnly);
    EXPECT_TRUE(t->TranslateValue());
    EXPECT_TRUE(t->Hidden());
    EXPECT_EQ(t->DataType(), 1);
    EXPECT_TRUE(t->IsSelector());
    EXPECT_FALSE(t->IsFiltered());
    EXPECT_TRUE(t->IsSecondary());
    EXPECT_TRUE(t->IsTertiary());
    EXPECT_TRUE(t->DynamicWidth());
    EXPECT_EQ(t->InvisibleWidth(), 55);
    // The source was given "den", but its setter had already put the text in upper case, so the
    // copy reads "DEN".
    EXPECT_EQ(t->LookupDisplay(), QStringLiteral("DEN"));
    EXPECT_EQ(t->Separator(), QStringLiteral("#"));
    EXPECT_TRUE(t->Lockable());
    EXPECT_TRUE(t->LockableCheck());
    EXPECT_TRUE(t->TreeColumn());
    EXPECT_EQ(t->LeafIcon()->Width(), 6);
    EXPECT_EQ(t->TreeIconLeafTransp(), QPoint(2, 3));
    EXPECT_NE(t->LeafIcon(), s->LeafIcon());   // a copy, not the source's bitmap
    // The source never had a node icon. The target still has a bitmap to ask, an empty one of
    // width 0, so an icon that was not set is told by its size here and not by a null pointer.
    EXPECT_EQ(t->NodeIcon()->Width(), 0);
}

TEST_F(Columns, SortedWaySortsTheDatasetThroughAClientIndex)
{
    Build(5);
    TVelmDBColumn *c = Column(2);
    c->SetSortable(true);
    // Repeated calls with the same column step its SortedWay through 1 (ascending), 2 (descending)
    // and back to 0. The index name is built from the field name and the direction, here
    // Amount__IdxA and then Amount__IdxD.
    Grid->SetSortedColumn(c);
    EXPECT_EQ(c->SortedWay(), 1);
    EXPECT_EQ(Table->IndexName(), QStringLiteral("Amount__IdxA"));
    // The cursor is moved to the first row explicitly, so the check reads the new order and does
    // not depend on where the sort left the current record. Amount grows with Id in these rows: Id
    // 1 leads ascending, Id 5 descending.
    Table->First();
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 1);
    Grid->SetSortedColumn(c);
    EXPECT_EQ(c->SortedWay(), 2);
    EXPECT_EQ(Table->IndexName(), QStringLiteral("Amount__IdxD"));
    Table->First();
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 5);
    EXPECT_EQ(Grid->SearchColumn(), 2);
    // a third click leaves the column unsorted and the dataset in its order
    Grid->SetSortedColumn(c);
    EXPECT_EQ(c->SortedWay(), 0);
    EXPECT_EQ(Grid->SearchColumn(), -1);
    // Only the grid's own sort state is cleared by the third call. The descending index stays
    // active, so the rows keep their last order and do not return to the order they were added in.
    EXPECT_EQ(Table->IndexName(), QStringLiteral("Amount__IdxD"));
}

TEST_F(Columns, SortingAnUnsortableColumnDoesNothingButAnotherColumnTakesOver)
{
    Build(5);
    int changes = 0;
    Grid->OnSortedOrderChanged = [&](TObject *) { ++changes; };
    Grid->SetSortedColumn(Column(0));
    EXPECT_EQ(Grid->SortedColumn(), nullptr);
    // A refused sort must not raise the event either, or listeners would react to an order that
    // did not change.
    EXPECT_EQ(changes, 0);
    Column(0)->SetSortable(true);
    Column(1)->SetSortable(true);
    Grid->SetSortedColumn(Column(0));
    Grid->SetSortedColumn(Column(1));
    EXPECT_EQ(Column(0)->SortedWay(), 0);
    EXPECT_EQ(Column(1)->SortedWay(), 1);
    EXPECT_EQ(Grid->SortedColumn(), Column(1));
    // One event per accepted sort: the first for column 0, the second for column 1. Resetting
    // column 0 to unsorted during the takeover raises none of its own, or the count would be 3.
    EXPECT_EQ(changes, 2);
}

// May the cell editor open: the answer and whether the grid stays in editor mode.
TEST_F(Columns, CanEditShowTable)
{
    Build();
    Grid->SetDBOptions(Grid->Options() + TDBGridOptions{dgEditing, dgAlwaysShowEditor});
    Grid->SetSelectedIndex(1);
    // Grid columns count the indicator column at the left, so data column 1 is grid column 2. The
    // lock handler in the table below is expected to receive this number, not the data index.
    ASSERT_EQ(Grid->Col(), 2);
    // The row whose handler unlocks only column 2, row 1 passes just when the handler gets grid
    // coordinates of the current cell. When a handler raises, the exception stays inside
    // CanEditShow and the answer remains true. The grid's own read-only setting does not change
    // the answer, whereas the column's does.
    const struct {
        const char *Case;
        std::function<void()> Set;
        bool Answer;
    } cases[] = {
        {"plain column", [] {}, true},
        {"read-only column", [&] { Column(1)->SetReadOnly(true); }, false},
        {"hidden column", [&] { Column(1)->SetHidden(true); }, false},
        {"hidden lookup-only column",
         [&] {
             Column(1)->SetHidden(true);
             Column(1)->SetButtonStyle(cbsLookupOnly);
         },
         true},
        {"locked column", [&] { Column(1)->SetLockable(true); }, false},
        {"lock refused by the check",
         [&] {
             Column(1)->SetLockable(true);
             Column(1)->SetLockableCheck(true);
             Column(1)->LockCheck = [](TObject *, int ACol, int ARow, bool &Lock) { Lock = !(ACol == 2 && ARow == 1); };
         },
         true},
        {"a check that raises leaves the answer so far",
         [&] {
             Column(1)->SetLockable(true);
             Column(1)->SetLockableCheck(true);
             Column(1)->LockCheck = [](TObject *, int, int, bool &) { throw Exception(QStringLiteral("boom")); };
         },
         true},
        {"search mode", [&] { Grid->SetSearchMode(true); }, false},
        {"grid read-only", [&] { Grid->SetReadOnly(true); }, true},
    };
    for (const auto &k : cases) {
        // All settings a row may touch are put back first, so that no row inherits a lock, a
        // handler or a hidden column from the one before.
        Column(1)->SetReadOnly(false);
        Column(1)->SetHidden(false);
        Column(1)->SetButtonStyle(cbsNone);
        Column(1)->SetLockable(false);
        Column(1)->SetLockableCheck(false);
        Column(1)->LockCheck = nullptr;
        Grid->SetSearchMode(false);
        Grid->SetReadOnly(false);
        k.Set();
        // The flag is raised before each question because a refusal is expected to lower it.
        // Without this, a flag left down by an earlier refused row would spoil the check for the
        // next permitted one.
        Grid->SetEditorModeFlag(true);
        EXPECT_EQ(Grid->CanEditShow(), k.Answer) << k.Case;
        EXPECT_EQ(Grid->EditorModeFlag(), k.Answer) << k.Case;
    }
}

TEST_F(Columns, WithoutColumnsTheEditorNeverShows)
{
    Build();
    Grid->Columns()->Clear();
    // With the columns cleared the refusal has the same side effect as in the table above: the
    // mode flag drops together with the answer.
    Grid->SetEditorModeFlag(true);
    EXPECT_FALSE(Grid->CanEditShow());
    EXPECT_FALSE(Grid->EditorModeFlag());
}

TEST_F(Columns, EditStyleFollowsTheButtonStyle)
{
    Build();
    Grid->SetSelectedIndex(1);
    // A combo style gives a pick list only if there are items and the column can be written;
    // otherwise the cell is a plain edit. A lookup style keeps its ellipsis button with an empty
    // list and even in a read-only column. Items alone do nothing: cbsNone with a filled list
    // stays esSimple.
    const struct {
        TVelmDBColumnButtonStyle Style;
        bool Items, ReadOnly;
        TEditStyle Expected;
    } cases[] = {
        {cbsNone, true, false, esSimple},          {cbsComboOnly, true, false, esPickList},
        {cbsComboEdit, true, false, esPickList},   {cbsComboOnly, false, false, esSimple},
        {cbsComboOnly, true, true, esSimple},      {cbsLookupOnly, false, false, esEllipsis},
        {cbsLookupEdit, false, true, esEllipsis},
    };
    for (const auto &k : cases) {
        Column(1)->SetButtonStyle(k.Style);
        Column(1)->PickList()->Clear();
        if (k.Items)
            Column(1)->PickList()->Add(QStringLiteral("A==Alfa"));
        Column(1)->SetReadOnly(k.ReadOnly);
        // The coordinates passed are 0, 0 while the column under test is data column 1, so the
        // expected styles hold only because the answer comes from the selected column and not from
        // the arguments.
        EXPECT_EQ(Grid->GetEditStyle(0, 0), k.Expected) << int(k.Style) << k.Items << k.ReadOnly;
    }
}

TEST_F(Columns, TranslatedValuesReachTheEditorAndTheStoredEditText)
{
    Build();
    Column(0)->SetTranslateValue(true);
    Column(0)->PickList()->Add(QStringLiteral("1==Unu"));
    Column(0)->PickList()->Add(QStringLiteral("2==Doi"));
    // Grid column 1 is data column 0, Id, whose value 1 is matched with the code before "==" and
    // shown as "Unu". The same call also stores the text that EditText_ returns next.
    EXPECT_EQ(Grid->GetEditText(1, 1), QStringLiteral("Unu"));
    EXPECT_EQ(Grid->EditText_(), QStringLiteral("Unu"));
    Table->Next();
    // The arguments are the same as before, yet the answer moves from "Unu" to "Doi": the text
    // comes from the table's current record, not from the row number passed.
    EXPECT_EQ(Grid->GetEditText(1, 1), QStringLiteral("Doi"));
}

TEST_F(Columns, ColumnsFindTheirFieldNamesIgnoringCase)
{
    Build();
    EXPECT_EQ(Grid->GetColumnByFieldName(QStringLiteral("amount")), Column(2));
    // An unknown name gives nullptr and raises nothing, so callers have to test the result before
    // using it.
    EXPECT_EQ(Grid->GetColumnByFieldName(QStringLiteral("nothing")), nullptr);
}

}  // namespace

namespace {

// A form places the grid and its columns through its resource.
TEST(GridResource, AFormPlacesTheGridWithItsColumns)
{
    TTestHarness h;
    vltest::TUnits Units("VelmDBGrids");
    QStringList errors;
    // Reading problems are collected here, so a property the grid or its columns fail to take
    // shows up as text in the failure message. The handler refers to the local list and must not
    // outlive it.
    const TReadErrorHandler old = SetReadErrorHandler([&](const QString &m) { errors << m; });
    std::unique_ptr<TForm> f(CreateNew<TForm>(nullptr));
    ReadComponentResText(f.get(),
                         QStringLiteral("object F: TForm\n"
                                        "  object G: TVelmDBGrid\n"
                                        "    Left = 4\n"
                                        "    Width = 300\n"
                                        "    NewFixedCols = 1\n"
                                        "    HeightFactor = 2\n"
                                        "    ZebraColor = clBlack\n"
                                        "    HasRefreshButton = False\n"
                                        "    Columns = <\n"
                                        "      item\n"
                                        "        FieldName = 'COD'\n"
                                        "        Observatii = 'Codul#intern'\n"
                                        "        Sortable = True\n"
                                        "        ButtonStyle = cbsLookupOnly\n"
                                        "      end\n"
                                        "      item\n"
                                        "        FieldName = 'PAROLA'\n"
                                        "        Hidden = True\n"
                                        "        IsAutonumbering = True\n"
                                        "        UseZebraColor = False\n"
                                        "        Width = 77\n"
                                        "      end>\n"
                                        "  end\n"
                                        "end"),
                         QStringLiteral("T"));
    // The previous handler is put back before the first check, because a failing ASSERT leaves the
    // test at once and would skip a later restore.
    SetReadErrorHandler(old);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    auto *g = dynamic_cast<TVelmDBGrid *>(f->FindComponent(QStringLiteral("G")));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->HeightFactor(), 2);
    EXPECT_EQ(g->NewFixedCols(), 1);
    EXPECT_FALSE(g->HasRefreshButton());
    // The count is asserted before the columns are fetched by index, since the checks that follow
    // dereference both pointers.
    ASSERT_EQ(g->Columns()->Count(), 2);
    TVelmDBColumn *cod = g->VelmColumn(0), *parola = g->VelmColumn(1);
    EXPECT_EQ(cod->Observatii(), QStringLiteral("Codul#intern"));
    EXPECT_TRUE(cod->Sortable());
    EXPECT_EQ(cod->ButtonStyle(), cbsLookupOnly);
    EXPECT_TRUE(parola->Hidden());
    EXPECT_TRUE(parola->IsAutonumbering());
    EXPECT_FALSE(parola->UseZebraColor());
    EXPECT_EQ(parola->Width(), 77);
}

}  // namespace

namespace {

// Without columns of its own the grid shows one column per field. A width set on one of them lays the
// grid out again: the columns must stay the same objects with what was set on them, in the fields'
// order, or a caller walking the columns (the width spreading) works on freed ones.
TEST_F(Columns, ColumnsMadeForTheFieldsSurviveALayout)
{
    Form->SetBounds(0, 0, 460, 260);
    Table = MakeRows(3);
    Source = new TDataSource(Form.get());
    Source->SetDataSet(Table.get());
    Grid = new TTestGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 400, 200);
    Grid->SetDataSource(Source);
    ASSERT_EQ(Grid->Columns()->State(), csDefault);
    // Three columns stand for the three fields Id, Name and Amount, not for the three rows. The
    // count falls to 2 further down when a field is hidden, although the rows stay.
    ASSERT_EQ(Grid->Columns()->Count(), 3);
    // The pointers are taken before the width is set so that the comparisons after the layout test
    // identity: columns rebuilt with equal contents would still fail.
    TVelmDBColumn *name = Column(1), *amount = Column(2);
    name->SetWidth(10);
    EXPECT_EQ(Column(1), name);
    EXPECT_EQ(Column(2), amount);
    EXPECT_EQ(name->Width(), 10);

    Grid->ExpandToGridWidth();   // widens the narrow column to 20 while walking the columns
    EXPECT_EQ(name->Width(), 20);

    // A field hidden loses its column; the others keep their order.
    Table->FieldByName(QStringLiteral("Name"))->Visible = false;
    Grid->LayoutChanged();
    ASSERT_EQ(Grid->Columns()->Count(), 2);
    EXPECT_EQ(Column(0)->FieldName(), QStringLiteral("Id"));
    // The amount column moves from index 2 to 1 but is still the same object. The name pointer is
    // not used after this layout, because its column has been dropped.
    EXPECT_EQ(Column(1), amount);
}

} // namespace
