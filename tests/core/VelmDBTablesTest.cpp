/*
 * Checks the dataset classes on their own, away from the record-editing protocol: date-time fields
 * that turn the zero date into null, clones of a query, and components made by class name or read
 * from a form resource. Field behaviour is tried on tables in memory, storage and clones on the
 * PostgreSQL server, and reopening against a scripted driver. The unit has to be started before a
 * table creates its fields, because that puts its own date-time field class in place; finalising
 * it gives the platform's class back.
 */
#include "core/VelmDBTables.h"

#include "platform/db/DBClasses.h"
#include "platform/db/DataSource.h"
#include "platform/db/FDMemTable.h"
#include "platform/db/FDPhysScript.h"
#include "platform/vcl/FormResource.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/TypInfo.h"
#include "tests/core/coretest.h"

#include <memory>

namespace {

// Fixture for tests without a server. Starting the unit in SetUp, after the base class is ready,
// makes the tables built later get the unit's date-time field.
class DateTimeField : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Units.Start("VelmDBTables");
    }
    // A table of one date-time column with one row, browsing.
    static std::unique_ptr<TFDMemTable> Table()
    {
        // The column is defined before CreateDataSet, which then creates the field object itself,
        // so its class is the one registered at that moment. The final Post leaves the table
        // browsing, as the zero-date test requires.
        auto t = std::make_unique<TFDMemTable>();
        t->FieldDefs()->Add("D", ftDateTime);
        t->CreateDataSet();
        t->Append();
        t->FieldByName("D")->SetAsDateTime(EncodeDate(2026, 12, 9));
        t->Post();
        return t;
    }
};

TEST_F(DateTimeField, ZeroDateOfABrowsingDatasetBecomesNull)
{
    auto t = Table();
    TField *d = t->FieldByName("D");
    ASSERT_TRUE(dynamic_cast<TVLDateTimeField *>(d)) << "every date-time field is one";
    ASSERT_EQ(t->State(), dsBrowse);
    // Zero is the one value accepted without an Edit: the field puts the dataset into edit by
    // itself and becomes null. The next assignment, 0.5, relies on that edit still being open.
    d->SetAsDateTime(0);
    EXPECT_EQ(t->State(), dsEdit);
    EXPECT_TRUE(d->IsNull());
    d->SetAsDateTime(0.5);
    EXPECT_FALSE(d->IsNull()) << "noon of the zero date is a value";
    EXPECT_DOUBLE_EQ(d->AsDateTime(), 0.5);
    t->Post();
    // The Post above ended the edit, so a value of 1 in a browsing table raises an error as with
    // an ordinary field.
    EXPECT_THROW(d->SetAsDateTime(1), EDatabaseError) << "other values still need the edit";
}

TEST_F(DateTimeField, PersistentFieldKeepsTheZeroDate)
{
    TComponent form;
    auto t = std::make_unique<TFDMemTable>();
    // Created by hand with an owner and attached before the dataset exists, which makes it
    // persistent rather than created by the table. Such a field keeps 0 as a value and is not
    // turned to null.
    auto *d = new TVLDateTimeField(&form);
    d->SetFieldName("D");
    d->SetDataSet(t.get());
    t->FieldDefs()->Add("D", ftDateTime);
    t->CreateDataSet();
    t->Append();
    d->SetAsDateTime(0);
    EXPECT_FALSE(d->IsNull());
    EXPECT_DOUBLE_EQ(d->AsDateTime(), 0);
    t->Cancel();
    // Detached before the scope ends: the table is destroyed first and the field later, with the
    // form that owns it, so neither may still point to the other.
    d->SetDataSet(nullptr);
}

TEST_F(DateTimeField, FinalisationPutsThePlatformsClassBack)
{
    FinalizeVelmDBTables();
    auto t = Table();
    EXPECT_FALSE(dynamic_cast<TVLDateTimeField *>(t->FieldByName("D")));
    // Puts the unit's field class back, so the test ends in the state the fixture set up.
    InitializeVelmDBTables();
}

class PgDateTimeField : public PgCoreTest {};

TEST_F(PgDateTimeField, ZeroDateIsStoredAsNullOnTheServer)
{
    VL_REQUIRE_PG();
    Units.Start("VelmDBTables");
    Conn->ExecSQL("CREATE TABLE doc (id int PRIMARY KEY, data timestamp)");
    Conn->ExecSQL("INSERT INTO doc VALUES (1, '2026-12-09 13:05:07'), (2, '2026-01-01')");
    TVelmDBSQLTable q(nullptr);
    q.SetConnection(Conn.get());
    // The query is free SQL, so the table that receives its updates is named explicitly.
    q.UpdateOptions.UpdateTableName = "doc";
    q.SetSQL("SELECT * FROM doc ORDER BY id");
    q.Open();
    // The query stands on the row with id 1, and the zero date opens the edit by itself. Post only
    // caches the change; ApplyUpdates sends it and returns the number of errors, so 0 means
    // success.
    q.FieldByName("data")->SetAsDateTime(0);
    q.Post();
    EXPECT_EQ(q.ApplyUpdates(0), 0);
    EXPECT_EQ(Ask(*Conn, "SELECT string_agg(id || '=' || coalesce(data::text, 'NULL'), ',' ORDER BY id) FROM doc"),
              "1=NULL,2=2026-01-01 00:00:00");
}

TEST_F(PgDateTimeField, CloneIsOneCursorUntilTheQueryCloses)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL("CREATE TABLE n (x int)");
    Conn->ExecSQL("INSERT INTO n SELECT generate_series(1, 3)");
    TVelmDBSQLTable q(nullptr);
    q.SetConnection(Conn.get());
    q.SetSQL("SELECT x FROM n ORDER BY x");
    q.Open();
    TFDMemTable *c = q.Clone();
    ASSERT_TRUE(c);
    // A second call returns the same object, so callers share one clone and its position. The
    // query owns it.
    EXPECT_EQ(q.Clone(), c);
    EXPECT_EQ(c->Owner(), &q);
    EXPECT_TRUE(c->CachedUpdates());
    EXPECT_EQ(c->RecordCount(), 3);
    c->Last();
    EXPECT_EQ(c->FieldByName("x")->AsInteger(), 3);
    EXPECT_EQ(q.FieldByName("x")->AsInteger(), 1) << "a position of its own";
    // Counts the clones among the components the query owns, which shows both that a second one
    // was never made and that closing frees it.
    auto memTables = [&] {
        int n = 0;
        for (int i = 0; i < q.ComponentCount(); ++i)
            n += dynamic_cast<TFDMemTable *>(q.Components(i)) != nullptr;
        return n;
    };
    EXPECT_EQ(memTables(), 1);
    // From here the pointer c is no longer valid; after the next open the clone has to be asked
    // for again.
    q.Close();
    EXPECT_EQ(memTables(), 0) << "freed with the close";
    q.Open();
    EXPECT_NE(q.Clone(), nullptr);
    EXPECT_EQ(q.Clone()->RecordCount(), 3);
}

// ---- dataset classes by name

class TDataHolderForm : public TForm {
    VL_CLASS(TDataHolderForm)
    using TForm::TForm;
};

}  // namespace

VL_BEGIN_CLASS(TDataHolderForm, TForm)
VL_END_CLASS

namespace {

TEST_F(DateTimeField, FormResourceHoldsConnectionDatasetsFieldsAndSources)
{
    QStringList problems;
    // The handler writes to the local list, so it is removed right after the form is read, before
    // the list can go out of scope.
    SetReadErrorHandler([&](const QString &m) { problems << m; });
    std::unique_ptr<TDataHolderForm> f(New<TDataHolderForm>(nullptr));
    SetReadErrorHandler(nullptr);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();

    auto *conn = dynamic_cast<TFDConnection *>(f->FindComponent("Conexiune"));
    auto *q = dynamic_cast<TFDQuery *>(f->FindComponent("Firme"));
    auto *ds = dynamic_cast<TDataSource *>(f->FindComponent("DsFirme"));
    ASSERT_TRUE(conn && q && ds);
    EXPECT_EQ(conn->DriverName(), "PG");
    EXPECT_EQ(conn->ConnectionName, "main");
    EXPECT_EQ(q->Connection(), conn);
    EXPECT_TRUE(q->CachedUpdates());
    EXPECT_EQ(q->SQL(), "SELECT * FROM firma");
    EXPECT_EQ(ds->DataSet(), q);
    // False here and for LogChanges below differs from the usual default of true, so both values
    // must have been read from the resource.
    EXPECT_FALSE(ds->AutoEdit);
    EXPECT_EQ(dynamic_cast<TFDStoredProc *>(f->FindComponent("Proc"))->StoredProcName(), "PKG.PROC");
    EXPECT_FALSE(dynamic_cast<TClientDataSet *>(f->FindComponent("Mem"))->LogChanges);

    auto *nume = q->FindField("NUME");
    auto *data = dynamic_cast<TVLDateTimeField *>(q->FindField("DATA"));
    ASSERT_TRUE(nume && data);
    EXPECT_EQ(nume->Owner(), f.get());
    EXPECT_EQ(nume->DisplayLabel(), "Denumire firma");
    EXPECT_EQ(nume->DisplayWidth(), 30);
    EXPECT_EQ(nume->Size, 40);
    EXPECT_TRUE(nume->Required());
    EXPECT_EQ(data->Alignment, taCenter);
    EXPECT_FALSE(data->Visible);
    EXPECT_EQ(data->EditMask, "!99/99/0000;1;_");

    // translation reaches the labels by name
    SetPropValue(nume, "DisplayLabel", QString("Company name"));
    EXPECT_EQ(GetPropText(nume, "DisplayLabel"), "Company name");
    EXPECT_EQ(GetPropText(data, "DisplayLabel"), "DATA") << "without a label, the field name";
    // A label that only falls back to the field name is not written out; storing it would turn the
    // fallback into a fixed text.
    EXPECT_FALSE(GetPropInfo(data, "DisplayLabel").IsStored(data));
    EXPECT_EQ(GetObjectProp(ds, "DataSet"), q);
    EXPECT_FALSE(GetPropInfo(q, "Active").IsStored(q));
}

TEST(DataClasses, MadeByName)
{
    vltest::TUnits Units("DataClasses");
    for (const char *name : {"TFDQuery", "TFDStoredProc", "TFDMemTable", "TClientDataSet", "TDataSource", "TFDConnection",
                             "TStringField", "TIntegerField", "TDateTimeField", "TBlobField"}) {
        std::unique_ptr<TComponent> c(FindClass(name).Create(nullptr));
        EXPECT_EQ(c->ClassName(), name);
    }
    // An abstract class cannot be made by name, so a form that refers to it gets an error instead
    // of an incomplete object.
    EXPECT_THROW(FindClass("TDataSet").Create(nullptr), EClassNotFound) << "abstract";
}

TEST_F(DateTimeField, HelpersReopenOnTheSameRecordAndEnsureAnEdit)
{
    auto t = Table();
    for (int Day : {10, 11}) {
        t->Append();
        t->FieldByName("D")->SetAsDateTime(EncodeDate(2026, 12, Day));
        t->Post();
    }
    // The table has three rows, and the middle one is made current for the edit checks.
    t->SetRecNo(2);
    EnsureEditState(t.get());
    EXPECT_EQ(t->State(), dsEdit);
    EnsureEditState(t.get());
    EXPECT_EQ(t->State(), dsEdit) << "already editing: nothing changes";
    t->Cancel();

    TFDScript Script;
    // The driver is installed under a name that the connection selects by DriverID, and answers
    // the query with the rows given below, so no server is needed.
    Script.Install("Script");
    TFDConnection Conn;
    Conn.Params()->SetText("DriverID=Script");
    Script.On("SELECT X FROM T").Returns({"X"}, {{1}, {2}, {3}});
    TFDQuery Q;
    Q.SetConnection(&Conn);
    Q.SetSQL("SELECT X FROM T");
    Q.Open();
    Q.SetRecNo(3);
    // Rows are kept by position, not by key: the query stood on record 3 and does so again after
    // the reopening. The log shows the SQL twice, so the data was really fetched anew.
    ReopenKeepRecNo(&Q);
    EXPECT_EQ(Q.RecNo(), 3);
    EXPECT_EQ(Script.Log().count("SELECT X FROM T"), 2) << "closed and opened again";
}

TEST(DatasetClasses, RecordEditingTablesAreMadeByNameWithTheirProperties)
{
    vltest::TUnits Units("VelmDBTables");
    std::unique_ptr<TComponent> M(FindClass("TVelmDBMasterTable").Create(nullptr));
    SetPropValue(M.get(), "TableName", QString("TMP_DOC"));
    SetPropValue(M.get(), "Level", 2);
    SetPropValue(M.get(), "ClearTempsName", QString("CLEAR_TEMPS"));
    auto *Master = dynamic_cast<TVelmDBMasterTable *>(M.get());
    ASSERT_TRUE(Master);
    EXPECT_EQ(Master->TableName(), "TMP_DOC");
    EXPECT_EQ(Master->Level(), 2);
    EXPECT_EQ(Master->ClearTempsName(), "CLEAR_TEMPS");
    EXPECT_EQ(GetPropText(Master, "AutoNumberingFieldName"), "AutoNumbering");
    EXPECT_FALSE(GetPropInfo(Master, "AutoNumberingFieldName").IsStored(Master)) << "the default is not stored";
    EXPECT_FALSE(GetPropInfo(Master, "NetState").IsStored(Master));
    std::unique_ptr<TComponent> D(FindClass("TVelmDBDetailTable").Create(nullptr));
    // Setting the property is enough to register the detail with its master. The detail is
    // declared after the master and is therefore destroyed before it.
    SetObjectProp(D.get(), "MasterTable", Master);
    EXPECT_EQ(Master->GetDetail(0), D.get());
    EXPECT_THROW(FindClass("TVelmDBTable").Create(nullptr), EClassNotFound) << "abstract";
}

}  // namespace
