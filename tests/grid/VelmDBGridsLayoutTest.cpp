// The layout record of a grid in the settings store: what a column writes, what reading restores
// (order, widths, visibility, sort, overrides, colours), and malformed values skipped one by one.
#include "tests/grid/gridfixture.h"
#include "core/VelmPersistent.h"

#include <QImage>
#include <QMap>
#include <QTemporaryDir>

#include <climits>

namespace {

// The store's rows in memory, keys and properties upper-cased as the store keeps them.
class TMemoryStore : public IVelmWriter, public IVelmReader {
public:
    // Two object bases: the object's own delete, which needs one, does not apply to the test's store.
    static void operator delete(void *Memory) { ::operator delete(Memory); }
    QMap<QPair<QString, QString>, QString> Rows;
    void WriteProperty(const QString &, int, const QString &) override {}
    void WriteProperty(const QString &, TObject *, const QString &) override {}
    void WriteProperty(const QString &Key, const QString &Prop, const QString &Value) override
    {
        const auto k = qMakePair(Key.toUpper(), Prop.toUpper());
        if (Value.isEmpty())
            Rows.remove(k);
        else
            Rows.insert(k, Value);
    }
    void Flush() override {}
    QString ReadValue(const QString &, int, const QString &Value) override { return Value; }
    void ReadProperty(const QString &, TObject *, const QString &) override {}
    void ReadProperty(const QString &Key, const QString &Prop, QString &Value) override
    {
        Value = Rows.value(qMakePair(Key.toUpper(), Prop.toUpper()));
    }
    void Set(const QString &Key, const QString &Prop, const QString &Value) { WriteProperty(Key, Prop, Value); }
    QString Get(const QString &Key, const QString &Prop) { return Rows.value(qMakePair(Key.toUpper(), Prop.toUpper())); }
};

// A grid that is not the placed component: "Visible" applies there.
class TPlainGrid : public TVelmDBCustomGrid {
public:
    using TVelmDBCustomGrid::TVelmDBCustomGrid;
};

using Layouts = GridFixture;

TEST_F(Layouts, WhatAColumnWrites)
{
    Build(3);
    TVelmDBColumn *c = Column(1);
    c->SetWidth(120);
    c->SetObservatii(QStringLiteral("nota"));
    c->SetTitlu(QStringLiteral("Nume"));
    c->SetColBold(1);
    c->SetDisplayFormat(QStringLiteral("0.00"));
    c->SetColor(clYellow);
    c->SetOldColColor(clWindow);
    c->Title()->SetColor(clBtnFace);
    c->SetOldTitleColor(clBtnFace);
    TMemoryStore store;
    Grid->WriteChildObj(QStringLiteral("Grid"), &store);
    const QString key = QStringLiteral("Grid@Grid@Name");
    EXPECT_EQ(store.Get(key, "Index"), QStringLiteral("1"));
    EXPECT_EQ(store.Get(key, "Width"), QStringLiteral("120"));
    EXPECT_EQ(store.Get(key, "SortedWay"), QStringLiteral("0"));
    EXPECT_EQ(store.Get(key, "Visible"), QStringLiteral("True"));
    EXPECT_EQ(store.Get(key, "OldVisible"), QStringLiteral("False"));
    EXPECT_EQ(store.Get(key, "Observatii"), QStringLiteral("nota"));
    EXPECT_EQ(store.Get(key, "Titlu"), QStringLiteral("Nume"));
    EXPECT_EQ(store.Get(key, "ColBold"), QStringLiteral("1"));
    EXPECT_EQ(store.Get(key, "TitluBold"), QString());   // -1 writes nothing
    EXPECT_EQ(store.Get(key, "DisplayFormat"), QStringLiteral("0.00"));
    EXPECT_EQ(store.Get(key, "Color"), QString::number(clYellow));
    EXPECT_EQ(store.Get(key, "TitleColor"), QString());   // the remembered colour is not stored
    // a hidden column keeps its last visible width
    c->SetInvisibleWidth(120);
    c->SetVisible(false);
    Grid->WriteChildObj(QStringLiteral("Grid"), &store);
    EXPECT_EQ(store.Get(key, "Width"), QStringLiteral("120"));
    EXPECT_EQ(store.Get(key, "Visible"), QStringLiteral("False"));
}

TEST_F(Layouts, ReadingRestoresOrderWidthsSortAndOverrides)
{
    Build(5);
    for (int i = 0; i < 3; ++i)
        Column(i)->SetSortable(true);
    Column(0)->Title()->SetCaption(QStringLiteral("Cod"));
    TMemoryStore store;
    store.Set("Grid@Grid@Amount", "Index", "0");
    store.Set("Grid@Grid@Id", "Index", "1");
    store.Set("Grid@Grid@Name", "Index", "2");
    store.Set("Grid@Grid@Amount", "Width", "140");
    store.Set("Grid@Grid@Amount", "SortedWay", "2");
    store.Set("Grid@Grid@Id", "Titlu", "Numar");
    store.Set("Grid@Grid@Id", "Observatii", "cheia");
    store.Set("Grid@Grid@Id", "Color", QString::number(clAqua));
    store.Set("Grid@Grid@Name", "OldVisible", "false");
    store.Set("Grid@Grid@Name", "Width", "5");
    Grid->ReadChildObj(QStringLiteral("Grid"), &store);
    EXPECT_EQ(Order(Grid), QStringList({"Amount", "Id", "Name"}));
    EXPECT_EQ(Column(0)->Width(), 140);
    EXPECT_EQ(Column(0)->InvisibleWidth(), 140);
    EXPECT_EQ(Grid->SortedColumn(), Column(0));
    EXPECT_EQ(Column(0)->SortedWay(), 2);
    Table->First();
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 5);   // sorted descending on Amount
    EXPECT_EQ(Column(1)->Title()->Caption(), QStringLiteral("Numar"));
    EXPECT_EQ(Column(1)->Observatii(), QStringLiteral("cheia"));
    EXPECT_EQ(Column(1)->Color(), clAqua);
    EXPECT_FALSE(Column(2)->Visible());   // OldVisible decides in the placed grid without column sets
    EXPECT_EQ(Column(2)->InvisibleWidth(), 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Column(i)->DynamicWidth());
    // the caption remembered at the read comes back when Titlu is cleared
    Column(1)->SetTitlu(QString());
    EXPECT_EQ(Column(1)->Title()->Caption(), QStringLiteral("Cod"));
}

TEST_F(Layouts, SearchFormsMakeColumnsSortableAndNeverApplyColours)
{
    Build(3);
    TMemoryStore store;
    store.Set("View@Grid@Id", "Color", QString::number(clAqua));
    store.Set("View@Grid@Id", "SortedWay", "1");
    const TColor before = Column(0)->Color();
    Grid->ReadChildObj(QStringLiteral("View"), &store);
    EXPECT_TRUE(Column(2)->Sortable());
    EXPECT_EQ(Column(0)->Color(), before);
    EXPECT_EQ(Column(0)->SortedWay(), 1);
}

TEST_F(Layouts, AnEmptyStoreOnlySettlesWidthsAndFlags)
{
    Build(3);
    Column(1)->SetWidth(4);
    Column(2)->SetIsSelector(true);
    TMemoryStore store;
    Grid->ReadChildObj(QStringLiteral("Grid"), &store);
    EXPECT_EQ(Order(Grid), QStringList({"Id", "Name", "Amount"}));
    EXPECT_EQ(Column(0)->Width(), 80);
    EXPECT_EQ(Column(1)->Width(), 10);
    EXPECT_EQ(Column(2)->Width(), 14);
    EXPECT_TRUE(Column(0)->OldVisible());
}

// One malformed value is skipped alone: the other values of the column, the other columns, the
// reorder and the sort still apply.
// The columns in the order Amount, Id, Name, Id 90 wide and titled "Numar".
void Amount_Id_Name(TMemoryStore &store)
{
    store.Set("Grid@Grid@Amount", "Index", "0");
    store.Set("Grid@Grid@Id", "Index", "1");
    store.Set("Grid@Grid@Name", "Index", "2");
    store.Set("Grid@Grid@Id", "Width", "90");
    store.Set("Grid@Grid@Id", "Titlu", "Numar");
}

TEST_F(Layouts, AMalformedValueSkipsOnlyItself)
{
    const char *props[] = {"Color", "TitleColor", "TitluBold", "ColBold", "OldVisible", "Visible", "IsSecondary",
                           "IsTertiary", "Index", "Width", "SortedWay"};
    for (const char *prop : props) {
        SCOPED_TRACE(prop);
        Build(5);
        TMemoryStore store;
        for (int i = 0; i < 3; ++i)
            Column(i)->SetSortable(true);
        Amount_Id_Name(store);
        store.Set("Grid@Grid@Name", "Width", "70");
        store.Set("Grid@Grid@Amount", "SortedWay", "2");
        store.Set("Grid@Grid@Name", "OldVisible", "False");
        store.Set("Grid@Grid@Id", prop, "abc");
        Grid->ReadChildObj(QStringLiteral("Grid"), &store);
        const bool index = QString::fromLatin1(prop) == u"Index", width = QString::fromLatin1(prop) == u"Width";
        // without a readable index the column keeps its earlier one (0) and stays in front
        EXPECT_EQ(Order(Grid), index ? QStringList({"Id", "Amount", "Name"}) : QStringList({"Amount", "Id", "Name"}));
        EXPECT_EQ(Grid->GetColumnByFieldName("Id")->Title()->Caption(), QStringLiteral("Numar"));
        EXPECT_EQ(Grid->GetColumnByFieldName("Id")->Width(), width ? 80 : 90);
        EXPECT_FALSE(Grid->GetColumnByFieldName("Name")->Visible());
        EXPECT_EQ(Grid->GetColumnByFieldName("Name")->InvisibleWidth(), 70);
        EXPECT_EQ(Grid->SortedColumn(), Grid->GetColumnByFieldName("Amount"));
        EXPECT_EQ(Grid->SortedColumn()->SortedWay(), 2);
        delete Grid;
        Grid = nullptr;
    }
}

// A number outside its property's range is damage as well, skipped alone: widths of 0 to 32767,
// positions from 0, bold switches of -1 to 1, colours within the int.
TEST_F(Layouts, AValueOutOfItsRangeSkipsOnlyItself)
{
    const struct {
        const char *Prop, *Value;
        bool Read;
    } Cases[] = {
        {"Width", "2147483647", false}, {"Width", "99999999999", false}, {"Width", "-5", false},
        {"Width", "32768", false},      {"Width", "32767", true},        {"Index", "99999999999", false},
        {"Index", "-1", false},         {"ColBold", "2", false},         {"TitluBold", "-2147483648", false},
        {"Color", "4294967295", false}, {"Color", "-2147483648", true},  {"TitleColor", "99999999999", false},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(std::string(C.Prop) + "=" + C.Value);
        Build(5);
        TMemoryStore store;
        Amount_Id_Name(store);
        store.Set("Grid@Grid@Id", C.Prop, C.Value);
        Column(0)->SetColor(clYellow);
        Column(0)->Title()->SetColor(clYellow);
        Grid->ReadChildObj(QStringLiteral("Grid"), &store);
        TVelmDBColumn *Id = Grid->GetColumnByFieldName("Id");
        const QString Prop = QString::fromLatin1(C.Prop);
        EXPECT_EQ(Order(Grid), Prop == u"Index" && !C.Read ? QStringList({"Id", "Amount", "Name"}) : QStringList({"Amount", "Id", "Name"}));
        EXPECT_EQ(Id->Title()->Caption(), QStringLiteral("Numar")) << "the rest of the column is read";
        EXPECT_EQ(Id->Width(), Prop != u"Width" ? 90 : C.Read ? 32767 : 80);
        EXPECT_EQ(Id->Color(), Prop == u"Color" && C.Read ? TColor(INT_MIN) : clYellow);
        EXPECT_EQ(Id->Title()->Color(), clYellow);
        EXPECT_EQ(Id->Font()->Style().Contains(fsBold), false);
        Grid->ExpandToGridWidth();
        TTestHarness::Grab(Grid);
        delete Grid;
        Grid = nullptr;
    }
}

// Widths of any int, as a caller may set them: sharing the free width of a grid and showing the
// next set of columns sum them without overflow.
TEST_F(Layouts, WidthsOfAnyIntAreSharedWithoutOverflow)
{
    Build(5);
    Form->Show();
    for (int i = 0; i < 3; ++i)
        Column(i)->SetDynamicWidth(true);
    Column(0)->SetWidth(INT_MAX);
    Column(1)->SetWidth(INT_MAX);
    EXPECT_EQ(Column(0)->Width(), MaxControlExtent);
    Grid->ExpandToGridWidth();
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(Column(i)->Width(), MaxControlExtent) << i;
    Column(2)->SetWidth(INT_MIN);
    Grid->ExpandToGridWidth();
    TTestHarness::Grab(Grid);
}

TEST_F(Layouts, OtherGridsApplyVisibleAndColumnSetsApplyTheirFlags)
{
    Build(3);
    auto *plain = new TPlainGrid(Form.get());
    plain->SetName(QStringLiteral("Plain"));
    plain->Columns()->Add()->SetFieldName(QStringLiteral("Id"));
    TMemoryStore store;
    store.Set("Grid@Plain@Id", "Visible", "0");
    plain->ReadChildObj(QStringLiteral("Grid"), &store);
    EXPECT_FALSE(plain->Columns()->Items(0)->Visible());

    Grid->SeparatorMode = smsPrincipale;
    store.Set("Grid@Grid@Id", "IsSecondary", "TRUE");
    store.Set("Grid@Grid@Id", "IsTertiary", "1");
    store.Set("Grid@Grid@Id", "OldVisible", "false");
    Grid->ReadChildObj(QStringLiteral("Grid"), &store);
    EXPECT_TRUE(Column(0)->IsSecondary());
    EXPECT_TRUE(Column(0)->IsTertiary());
    EXPECT_FALSE(Column(0)->OldVisible());
    EXPECT_FALSE(Column(0)->Visible());   // the column sets settle visibility from OldVisible
}

// The whole road through the settings store's file: written, flushed, read back by a new grid.
TEST_F(Layouts, RoundTripThroughTheStoreFile)
{
    Build(3);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("layout.xml"));
    {
        TVelmXMLControlReader none;   // the grid is prepared by reading its (still missing) layout
        none.SetFileName(file);
        Grid->ReadObj(&none);
    }
    Column(2)->SetWidth(133);
    Column(1)->SetObservatii(QStringLiteral("o nota"));
    Grid->MoveColumnTo(3, 1);
    {
        TVelmXMLControlWriter writer;
        writer.SetFileName(file);
        Grid->WriteObj(&writer);
    }
    delete Grid;
    Grid = nullptr;
    auto *again = new TTestGrid(Form.get());
    again->SetName(QStringLiteral("Grid"));
    for (const char *f : {"Id", "Name", "Amount"})
        again->Columns()->Add()->SetFieldName(QString::fromLatin1(f));
    TVelmXMLControlReader reader;
    reader.SetFileName(file);
    again->ReadObj(&reader);
    EXPECT_EQ(Order(again), QStringList({"Amount", "Id", "Name"}));
    EXPECT_EQ(again->GetColumnByFieldName("Amount")->Width(), 133);
    EXPECT_EQ(again->GetColumnByFieldName("Name")->Observatii(), QStringLiteral("o nota"));
}

}  // namespace
