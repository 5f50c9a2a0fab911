// Row multi-selection by a 64-bit key and the "Clona.dat" file of the selected rows.
#include "core/VelmGlobals.h"
#include "platform/db/FDPhys.h"
#include "tests/grid/gridfixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// These tests drive the grid's list of selected keys over in-memory tables, then write the
// selected rows to a file and load them into another grid. SetUp points the global ConfigFolder at
// a temporary directory, so that the clone file is private to the test, and TearDown puts the old
// value back. WasConfig takes that value during construction, before SetUp overwrites it. The row
// methods work on the table's current record, so a test first moves there with At.
struct MultiSelect : GridFixture {
    QTemporaryDir Dir;
    QString WasConfig = ConfigFolder;
    void SetUp() override { ConfigFolder = Dir.path() + u'/'; }
    void TearDown() override { ConfigFolder = WasConfig; }
    QString CloneFile() const { return Dir.path() + QStringLiteral("/Clona.dat"); }
    bool At(int Id) { return Table->Locate(QStringLiteral("Id"), Id); }
};

TEST_F(MultiSelect, SwitchesOnForAnExactNumericKeyOnly)
{
    Build(3);
    EXPECT_EQ(Grid->MultiSelectField(), -1);   // an integer first field
    auto keyed = std::make_unique<TFDMemTable>();
    // An FMTBcd first field is enough to switch selection on with field 0 as the key, once the
    // data source is set.
    keyed->FieldDefs()->Add(QStringLiteral("Cod"), ftFMTBcd, 0);
    keyed->FieldDefs()->Add(QStringLiteral("Nume"), ftString, 20);
    keyed->CreateDataSet();
    auto *source = new TDataSource(Form.get());
    source->SetDataSet(keyed.get());
    auto *other = new TTestGrid(Form.get());
    other->SetParent(Form.get());
    other->SetDataSource(source);
    EXPECT_EQ(other->MultiSelectField(), 0);
    ASSERT_NE(other->MultiSelectColl(), nullptr);
    other->SetMultiSelectField(-1);
    EXPECT_EQ(other->MultiSelectField(), -1);   // tried once only
    EXPECT_EQ(other->MultiSelectCount(), 0);
    // The grid belongs to the form, which outlives the local table, so it is detached before that
    // table is destroyed.
    other->SetDataSource(nullptr);
}

TEST_F(MultiSelect, AddRemoveToggleAndValidity)
{
    Build(5);
    // The key here is an integer, which does not switch selection on by itself, so the test does
    // it.
    Grid->SetMultiSelectField(0);
    ASSERT_TRUE(At(2));
    EXPECT_TRUE(Grid->SelectieValida());   // nothing selected: every row counts
    Grid->AddRowSelected();
    // Adding the same row twice keeps one key, hence the count of 1.
    Grid->AddRowSelected();
    EXPECT_EQ(Grid->MultiSelectCount(), 1);
    ASSERT_TRUE(At(3));
    Grid->DelRowSelected();                // not selected: nothing changes
    EXPECT_EQ(Grid->MultiSelectCount(), 1);
    // Once the list holds a key, only listed rows are valid: the list is {2} and the current row
    // is 3.
    EXPECT_FALSE(Grid->SelectieValida());
    // The first call adds 3 to give {2, 3}, and the second takes it out again, leaving {2}.
    Grid->InvertRowSelected(Source);
    EXPECT_TRUE(Grid->FindRowSelected());
    Grid->InvertRowSelected(Source);
    EXPECT_FALSE(Grid->FindRowSelected());
    ASSERT_TRUE(At(2));
    EXPECT_TRUE(Grid->SelectieValida());
    Grid->DelRowSelected();
    EXPECT_EQ(Grid->MultiSelectCount(), 0);
    Grid->SetMultiSelectField(0);          // a new list replaces the old
    EXPECT_EQ(Grid->MultiSelectCount(), 0);
}

TEST_F(MultiSelect, KeysAbove32BitsStayApart)
{
    Build(0);
    Table->Close();
    Table->FieldDefs()->Clear();
    Table->FieldDefs()->Add(QStringLiteral("Id"), ftLargeint);
    Table->FieldDefs()->Add(QStringLiteral("Name"), ftString, 40);
    Table->CreateDataSet();
    // The keys are 1 and 4294967297, whose low 32 bits are both 1. If a key were cut to 32 bits,
    // selecting the last row would also select the first.
    for (int64_t k : {int64_t(1), (int64_t(1) << 32) + 1}) {
        Table->Append();
        Table->FieldByName(QStringLiteral("Id"))->SetAsLargeInt(k);
        Table->Post();
    }
    Grid->SetMultiSelectField(0);
    Table->Last();
    Grid->AddRowSelected();
    EXPECT_EQ(Grid->MultiSelectColl()->value(0), (int64_t(1) << 32) + 1);
    Table->First();
    EXPECT_FALSE(Grid->FindRowSelected());
    EXPECT_FALSE(Grid->SelectieValida());
}

TEST_F(MultiSelect, CloneFileRoundTrips)
{
    Build(6);
    Grid->SetMultiSelectField(0);
    Grid->SaveSelectedToDataset();         // nothing selected: no file
    EXPECT_FALSE(QFile::exists(CloneFile()));
    // Selected in the order 5, 2 on purpose, so that the loaded order 2, 5 shows that the order of
    // selection does not matter.
    for (int id : {5, 2}) {
        ASSERT_TRUE(At(id));
        Grid->AddRowSelected();
    }
    Grid->SaveSelectedToDataset();
    ASSERT_TRUE(QFile::exists(CloneFile()));
    EXPECT_TRUE(Table->Eof());

    // appended in the order of the source rows, fields matched by name
    auto target = std::make_unique<TFDMemTable>();
    // The fields stand in another order than in the source, so copying by position would fail.
    // Other has no counterpart there and stays null, and the source's Name has no place here and
    // is dropped.
    target->FieldDefs()->Add(QStringLiteral("Amount"), ftFloat);
    target->FieldDefs()->Add(QStringLiteral("Other"), ftString, 10);
    target->FieldDefs()->Add(QStringLiteral("Id"), ftInteger);
    target->CreateDataSet();
    auto *source = new TDataSource(Form.get());
    source->SetDataSet(target.get());
    auto *other = new TTestGrid(Form.get());
    other->SetParent(Form.get());
    other->SetDataSource(source);
    other->LoadSelectedFromDataset();
    ASSERT_EQ(target->RecordCount(), 2);
    target->First();
    EXPECT_EQ(target->FieldByName(QStringLiteral("Id"))->AsInteger(), 2);
    EXPECT_DOUBLE_EQ(target->FieldByName(QStringLiteral("Amount"))->AsFloat(), 3.0);
    EXPECT_TRUE(target->FieldByName(QStringLiteral("Other"))->IsNull());
    target->Next();
    EXPECT_EQ(target->FieldByName(QStringLiteral("Id"))->AsInteger(), 5);

    // a dataset that shares no field name gets nothing
    auto apart = std::make_unique<TFDMemTable>();
    apart->FieldDefs()->Add(QStringLiteral("X"), ftInteger);
    apart->CreateDataSet();
    source->SetDataSet(apart.get());
    other->LoadSelectedFromDataset();
    EXPECT_EQ(apart->RecordCount(), 0);

    // a damaged file is refused with the layer's error; the dataset stays as it was
    source->SetDataSet(target.get());
    QFile f(CloneFile());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Overwriting from the middle leaves the start of the file intact, so the damage lies beyond
    // its first bytes.
    f.seek(f.size() / 2);
    f.write("garbage");
    f.close();
    // A plain try block is used because the exception's message is checked too; the failure line
    // is reached only if nothing is thrown.
    try {
        other->LoadSelectedFromDataset();
        ADD_FAILURE() << "a damaged file was read";
    } catch (const EFDException &e) {
        EXPECT_FALSE(e.Message.isEmpty());
    }
    // Loading appends, so a load that went through would have raised the count from 2 to 4.
    EXPECT_EQ(target->RecordCount(), 2);
    // a missing file: nothing
    QFile::remove(CloneFile());
    other->LoadSelectedFromDataset();
    EXPECT_EQ(target->RecordCount(), 2);
    other->SetDataSource(nullptr);
}

} // namespace
