// The base data module: shared instances counted and made again after a change of the
// connection's admin schema, the connection handed out by property name, the tables it opens and
// closes, and its master table.
#include "core/VelmDBDataModule.h"

#include "core/VelmDBTables.h"
#include "platform/rtl/TypInfo.h"
#include "tests/core/docmodel.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ThrowsMessage;

// A module of the tests' own; counts its instances and can refuse to be made.
class TDocTestModule : public TVelmDBModule {
    VL_CLASS(TDocTestModule)
    using TVelmDBModule::TVelmDBModule;
    // Shared by all instances and kept from one test to the next, so the fixture resets both
    // values in SetUp.
    static inline int Made = 0;
    static inline bool Refuse = false;
    void AfterConstruction() override
    {
        // Refuses before the base class does its work and before the count, so a refused module
        // does not show in Made.
        if (Refuse)
            throw Exception("modulul nu poate fi creat");
        TVelmDBModule::AfterConstruction();
        ++Made;
    }
};

class TOpeningTestModule : public TVelmDBModule {
    VL_CLASS(TOpeningTestModule)
    using TVelmDBModule::TVelmDBModule;
};

// Components that publish the two connection properties a module hands its connection to.
class TSqlConnectionUser : public TComponent {
    VL_CLASS(TSqlConnectionUser)
    using TComponent::TComponent;
    // Only refers to the connection; this component never frees it.
    TFDConnection *FConnection = nullptr;
    TFDConnection *Connection() const { return FConnection; }
    void SetConnection(TFDConnection *Value) { FConnection = Value; }
};
// Inherits the accessors but is registered below with TComponent as its parent, so it publishes
// DBConnection alone and not SQLConnection as well.
class TDbConnectionUser : public TSqlConnectionUser {
    VL_CLASS(TDbConnectionUser)
    using TSqlConnectionUser::TSqlConnectionUser;
};

}  // namespace

// The registrations stand between two parts of one unnamed namespace; the part reopened below
// still sees the classes of the first.
VL_BEGIN_CLASS(TDocTestModule, TVelmDBModule)
VL_END_CLASS
VL_BEGIN_CLASS(TOpeningTestModule, TVelmDBModule)
VL_END_CLASS
VL_BEGIN_CLASS(TSqlConnectionUser, TComponent)
    .Prop("SQLConnection", &TSqlConnectionUser::Connection, &TSqlConnectionUser::SetConnection)
VL_END_CLASS
VL_BEGIN_CLASS(TDbConnectionUser, TComponent)
    .Prop("DBConnection", &TDbConnectionUser::Connection, &TDbConnectionUser::SetConnection)
VL_END_CLASS

namespace {

class DataModule : public DataLayerTest {
protected:
    void SetUp() override
    {
        DataLayerTest::SetUp();
        TDocTestModule::Made = 0;
        TDocTestModule::Refuse = false;
        // Set before any module is made, so that a module's LastAdmin starts as FIRMA1 and a later
        // SetAdmin counts as a change.
        Conn.SetAdmin("FIRMA1");
    }
    void TearDown() override
    {
        // a refusal left on would stop the next test's module of this class, whatever its fixture
        TDocTestModule::Refuse = false;
        TVelmDBModule::ReleaseModule(Shared);
        // ReleaseModule takes off one use only, so a module that a test left with more is freed
        // here. When the release already cleared the variable, deleting null does nothing.
        delete Shared;
        DataLayerTest::TearDown();
    }
    TVelmSQLConnection Conn;
    TVelmDBModule *Shared = nullptr;
};

TEST_F(DataModule, SharedInstancesAreCountedAndFreedByTheLastRelease)
{
    int Allocs = 0;
    // The variable itself is the shared slot: the module remembers its address, which Addr()
    // returns, and can clear it later.
    TVelmDBModule::AllocModule(Shared, CreateModule<TDocTestModule>, &Conn);
    ASSERT_NE(Shared, nullptr);
    EXPECT_EQ(Shared->UseCount(), 1);
    EXPECT_EQ(Shared->LastAdmin, "FIRMA1");
    EXPECT_EQ(Shared->SQLConnection(), &Conn);
    EXPECT_EQ(Shared->Owner(), Application);
    EXPECT_EQ(Shared->Addr(), &Shared);
    // Attached after the first allocation, so only the second is counted.
    Shared->OnAlloc = [&](TObject *) { ++Allocs; };
    TVelmDBModule *First = Shared;
    TVelmDBModule::AllocModule(Shared, CreateModule<TDocTestModule>, &Conn);
    EXPECT_EQ(Shared, First);
    EXPECT_EQ(Shared->UseCount(), 2);
    EXPECT_EQ(Allocs, 1);
    EXPECT_EQ(TDocTestModule::Made, 1);
    // The uses go from 2 to 1 and the instance stays; the next release brings them to 0, frees it
    // and clears the variable.
    TVelmDBModule::ReleaseModule(Shared);
    EXPECT_EQ(Shared, First);
    TVelmDBModule::ReleaseModule(Shared);
    EXPECT_EQ(Shared, nullptr);
    // Releasing an empty variable is allowed and does nothing.
    TVelmDBModule::ReleaseModule(Shared);
}

TEST_F(DataModule, AnInstanceIsMadeAgainAfterItsConnectionsAdminChanged)
{
    TVelmDBModule::AllocModule(Shared, CreateModule<TDocTestModule>, &Conn);
    TVelmDBModule::AllocModule(Shared, CreateModule<TDocTestModule>, &Conn);
    // The module keeps the admin it was made with, so the next AllocModule finds FIRMA1 against
    // FIRMA2 and replaces the instance.
    Conn.SetAdmin("FIRMA2");
    TVelmDBModule::AllocModule(Shared, CreateModule<TDocTestModule>, &Conn);
    EXPECT_EQ(TDocTestModule::Made, 2) << "the old instance went, a new one came";
    // The two earlier uses are not carried over: the new instance starts with the one just asked
    // for.
    EXPECT_EQ(Shared->UseCount(), 1);
    EXPECT_EQ(Shared->LastAdmin, "FIRMA2");
    EXPECT_THAT(Shown.List, testing::IsEmpty());
}

TEST_F(DataModule, AFailedRemakeIsShownAndAbortsSilently)
{
    TVelmDBModule::AllocModule(Shared, CreateModule<TDocTestModule>, &Conn);
    // The name is read for the caption of the message, checked at the end.
    Shared->SetName("Documente");
    Conn.SetAdmin("FIRMA2");
    // Set only now, since the first instance has to be made normally; the refusal then hits the
    // replacement.
    TDocTestModule::Refuse = true;
    EXPECT_THROW(TVelmDBModule::AllocModule(Shared, CreateModule<TDocTestModule>, &Conn), EAbort);
    // The old instance is already gone when the new one fails, so the variable must be null and
    // not point at freed memory.
    EXPECT_EQ(Shared, nullptr);
    ASSERT_EQ(Shown.List.size(), 1);
    EXPECT_EQ(Shown.List[0].Text, "Neconcordanta intre firma de lucru si Admin-ul conexiunii.#Optiune blocata automat "
                                  "din motive de securitate.# Va rugam sa informati producatorul despre acest incident.")
        << "the text module's text, shown with one line break for each double mark";
    EXPECT_EQ(Shown.List[0].Caption, "Documente");
}

TEST_F(DataModule, AnInstanceFreedElsewhereClearsItsVariable)
{
    TVelmDBModule::AllocModule(Shared, CreateModule<TDocTestModule>, &Conn);
    // Freed without ReleaseModule, the module still clears the variable through the address it
    // remembered.
    Shared->Free();
    EXPECT_EQ(Shared, nullptr);
    auto *Direct = New<TDocTestModule>(nullptr);
    // Not made by AllocModule, so it has no counted use; a release frees it all the same.
    EXPECT_EQ(Direct->UseCount(), 0);
    TVelmDBModule *Var = Direct;
    TVelmDBModule::ReleaseModule(Var);
    EXPECT_EQ(Var, nullptr) << "a module made directly goes with the first release";
}

TEST_F(DataModule, TheMasterTableIsTheFirstMasterInComponentOrder)
{
    auto *M = New<TDocTestModule>(nullptr);
    ASSERT_EQ(M->ComponentCount(), 2);
    // The detail table comes first in component order, so the search for the master has to pass
    // over it to reach Doc.
    EXPECT_EQ(M->Components(0)->Name(), "Lines");
    EXPECT_EQ(M->MasterTable(), M->FindComponent("Doc"));
    auto *Master = dynamic_cast<TVelmDBMasterTable *>(M->MasterTable());
    ASSERT_NE(Master, nullptr);
    EXPECT_EQ(Master->TableName(), "TMP_DOC");
    EXPECT_EQ(Master->ClearTempsName(), "CLEAR_TEMPS");
    EXPECT_EQ(dynamic_cast<TVelmDBTable *>(M->FindComponent("Lines"))->Level(), 1);
    M->Free();
    // A module without components has no master table and answers null.
    TVelmDBModule Empty(nullptr);
    EXPECT_EQ(Empty.MasterTable(), nullptr);
}

TEST_F(DataModule, TheConnectionGoesToEveryComponentPublishingOneOfItsNames)
{
    auto *M = New<TDocTestModule>(nullptr);
    // The module is made the owner, which puts these components in its list, where the connection
    // is handed round, and frees them with it.
    auto *Sql = New<TSqlConnectionUser>(M);
    auto *Db = New<TDbConnectionUser>(M);
    auto *Query = new TVelmDBSQLTable(M);
    M->SetSQLConnection(&Conn);
    EXPECT_EQ(M->SQLConnection(), &Conn);
    EXPECT_EQ(Sql->Connection(), &Conn);
    EXPECT_EQ(Db->Connection(), &Conn);
    EXPECT_EQ(Query->Connection(), nullptr) << "a query takes the module's connection when it opens";
    EXPECT_TRUE(GetPropInfo(M, "SQLConnection").NotStored) << "never written into a resource";
    M->Free();
}

TEST_F(DataModule, TablesMarkedForTheModuleOpenWithItAndCloseWithIt)
{
    TVelmDBModule *Opening = nullptr;
    EXPECT_THAT([&] { TVelmDBModule::AllocModule(Opening, CreateModule<TOpeningTestModule>, &Conn); },
                ThrowsMessage<Exception>("DBConnection not initialized!"))
        << "the tables take no connection from the module";
    // The error comes out of AllocModule as it was thrown, and the variable stays empty, so no
    // half-opened module is left in it.
    EXPECT_EQ(Opening, nullptr);
}

TEST(NotPersistentSQLConnection, HasNoDefinitionName)
{
    TNotPersistentSQLConnection C;
    EXPECT_TRUE(C.ConnectionName.isEmpty());
}

// On the server: a table the module opens closes with it.
class DataModulePg : public DocModelTest {};

TEST_F(DataModulePg, ModuleOpenTablesCloseWhenTheModuleGoes)
{
    VL_REQUIRE_PG();
    auto *M = New<TDocTestModule>(nullptr, &Velm);
    auto *Master = dynamic_cast<TVelmDBMasterTable *>(M->MasterTable());
    // Marks the table as one that belongs to the module's opening and closing, which is what makes
    // it close when the module is freed.
    Master->SetModuleOpen(true);
    Master->SetConnection(&Velm);
    Master->SetPackageName("PKG_DOC");
    Master->Open();
    EXPECT_EQ(Master->NetState(), dsNetBrowse);
    QStringList States;
    // Attached after Open, so only the closing is recorded. The list is declared before the module
    // is freed because the handler runs during Free and writes to it.
    Master->OnNetStateChange = [&](TObject *, TVelmDBNetState, TVelmDBNetState New) { States << QString::number(New); };
    M->Free();
    // Exactly one change of state, straight to inactive, is expected while the module goes.
    EXPECT_THAT(States, ElementsAre(QString::number(dsNetInactive)));
}

}  // namespace
