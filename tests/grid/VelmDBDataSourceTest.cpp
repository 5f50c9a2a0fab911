// The framework's data source, its state links, the field-change relay and the view's data connection.
#include "core/VelmDBDataModule.h"
#include "core/VelmDBSQLTable.h"
#include "core/VelmGlobals.h"
#include "dataviews/VelmDBDataConnection.h"
#include "dataviews/VelmDBDataView.h"
#include "dataviews/VelmDBDataLink.h"
#include "dataviews/VelmDBDataSource.h"
#include "dataviews/VelmDBEventPS.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/grid/gridfixture.h"

#include <gtest/gtest.h>

namespace {

// AutoClosing is global, so the reset sits in a destructor: it also happens when a test leaves
// early, and later tests do not run with their events silenced. It sets false rather than
// restoring an earlier value.
struct AutoClosingGuard {
    ~AutoClosingGuard() { AutoClosing = false; }
};

TEST(VelmDBDataSource, RecordChangedFollowsMovesNotFieldEdits)
{
    auto t = MakeRows(5);
    TVelmDBDataSource ds;
    int records = 0, data = 0;
    ds.SetOnRecordChanged([&](TObject *Sender) {
        EXPECT_EQ(Sender, &ds);
        ++records;
    });
    ds.SetOnDataChange([&](TObject *, TField *) { ++data; });
    ds.SetDataSet(t.get());
    // Attaching the dataset may raise the event itself, so counting starts afresh here; two moves
    // must then give exactly two calls.
    records = 0;
    t->Next();
    t->Next();
    EXPECT_EQ(records, 2);
    t->Edit();
    // Reset after Edit, so that only the field assignment below is measured.
    records = 0;
    data = 0;
    t->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("x"));
    EXPECT_EQ(records, 0);
    EXPECT_GT(data, 0);   // the application's field handler still hears it
    t->Cancel();
}

TEST(VelmDBDataSource, AutoClosingSilencesTheForwardedEventsOnly)
{
    auto t = MakeRows(3);
    TVelmDBDataSource ds;
    int records = 0, data = 0, states = 0;
    ds.SetOnRecordChanged([&](TObject *) { ++records; });
    ds.SetOnDataChange([&](TObject *, TField *) { ++data; });
    ds.SetOnStateChange([&](TObject *) { ++states; });
    ds.SetDataSet(t.get());
    // Declared after the source and the dataset, so the flag is cleared before either is
    // destroyed.
    AutoClosingGuard guard;
    AutoClosing = true;
    records = data = states = 0;
    // A move, an edit and a cancel would normally raise data and state events. With the flag on
    // both counts stay at 0, while OnRecordChanged still reports the move.
    t->Next();
    t->Edit();
    t->Cancel();
    EXPECT_EQ(data, 0);
    EXPECT_EQ(states, 0);
    EXPECT_GT(records, 0);
    AutoClosing = false;
    // The same call as under the flag now raises the state event, which shows the zero above came
    // from the flag and not from a handler that was never connected.
    t->Edit();
    EXPECT_GT(states, 0);
    t->Cancel();
}

TEST(VelmDBDataSource, AHandlersExceptionNeverReachesTheDataset)
{
    auto t = MakeRows(3);
    TVelmDBDataSource ds;
    int calls = 0;
    ds.SetOnRecordChanged([&](TObject *) {
        ++calls;
        throw Exception(QStringLiteral("handler failed"));
    });
    ds.SetDataSet(t.get());
    calls = 0;
    // The handler throws on this move, yet the move completes: one call is counted and the cursor
    // stands on Id 2.
    EXPECT_NO_THROW(t->Next());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t->FieldByName(QStringLiteral("Id"))->AsInteger(), 2);
}

TEST(VelmDBDataSource, StreamedEventsAreTheApplicationsHandlers)
{
    // The published events must be the source's own handlers: the inherited ones are the forwarders.
    const TPropInfo *p = TVelmDBDataSource::StaticClass().FindProp(QStringLiteral("OnDataChange"));
    ASSERT_NE(p, nullptr);
    TVelmDBDataSource ds;
    int data = 0;
    // The event is wrapped as TDataChangeEvent because std::any gives back only the exact type
    // stored; a bare lambda would be held under its own type.
    p->SetEvent(&ds, std::any(TDataChangeEvent([&](TObject *, TField *) { ++data; })));
    auto t = MakeRows(2);
    ds.SetDataSet(t.get());
    t->Next();
    EXPECT_GT(data, 0);
    // The qualified name reaches the inherited event, which must still be set after the property
    // was written.
    EXPECT_TRUE(ds.TDataSource::OnDataChange);   // the forwarder stays in place
}

TEST(VelmDBDataLinks, ButtonStateFollowsEditing)
{
    struct Case {
        bool Inverted;
        bool WhenBrowsing, WhenEditing;
    };
    // The plain link enables the control only while editing, as a save button needs; the inverted
    // one enables it only while browsing.
    for (const Case c : {Case{false, false, true}, Case{true, true, false}}) {
        SCOPED_TRACE(c.Inverted);
        auto t = MakeRows(2);
        TDataSource src;
        TPanel button(nullptr);
        // The link is declared after the button and the source it refers to, so it is destroyed
        // before them.
        TVelmDBButtonStateDataLink link(&button);
        link.Inverted = c.Inverted;
        link.SetDataSource(&src);
        src.SetDataSet(t.get());
        EXPECT_EQ(button.Enabled(), c.WhenBrowsing);
        t->Edit();
        EXPECT_EQ(button.Enabled(), c.WhenEditing);
        t->Cancel();
        EXPECT_EQ(button.Enabled(), c.WhenBrowsing);
        // Both rows matter here: the plain one would expose a link that enables on closing, the
        // inverted one a link that disables.
        t->Close();   // an inactive dataset leaves the control alone
        EXPECT_EQ(button.Enabled(), c.WhenBrowsing);
        src.SetDataSet(nullptr);
    }
}

TEST(VelmDBDataLinks, GridStateSwitchesBetweenRowSelectAndEditing)
{
    auto t = MakeRows(2);
    TDataSource src;
    TDBGrid grid(nullptr);
    TVelmDBGridStateDataLink link(&grid);
    link.SetDataSource(&src);
    src.SetDataSet(t.get());
    EXPECT_TRUE(grid.Enabled());
    EXPECT_TRUE(grid.Options().Contains(dgRowSelect));
    EXPECT_FALSE(grid.Options().Contains(dgEditing));
    // Row selection and in-place editing are swapped as a set: editing turns on dgEditing and
    // dgAlwaysShowEditor and takes dgRowSelect away.
    t->Edit();
    EXPECT_TRUE(grid.Options().Contains(dgEditing));
    EXPECT_TRUE(grid.Options().Contains(dgAlwaysShowEditor));
    EXPECT_FALSE(grid.Options().Contains(dgRowSelect));
    t->Cancel();
    EXPECT_FALSE(grid.Options().Contains(dgAlwaysShowEditor));
    // Unlike the button link, this one disables its control when the dataset closes.
    t->Close();
    EXPECT_FALSE(grid.Enabled());

    TPanel notAGrid(nullptr);
    TVelmDBGridStateDataLink bad(&notAGrid);
    // The constructor accepts the panel; the cast to a grid fails only when a source is attached,
    // here one whose dataset is open again.
    t->Open();
    EXPECT_THROW(bad.SetDataSource(&src), EInvalidCast);
}

TEST(VelmDBEventPS, TheProxyRelaysToItsStubWhileTheStubLives)
{
    TVelmDBEventProxy proxy;
    // Created with new so the test can delete it halfway and see the proxy drop its pointer.
    auto *stub = new TVelmDBEventStub;
    TObject *seenSender = nullptr;
    stub->OnFieldChanged = [&](TObject *Sender, TField *) { seenSender = Sender; };
    proxy.FieldChanged(&proxy, nullptr);   // no stub: nothing
    proxy.SetStub(stub);
    // The stub is passed as the sender to show that the proxy hands the argument on rather than
    // putting itself in its place.
    proxy.FieldChanged(stub, nullptr);
    EXPECT_EQ(seenSender, stub);
    delete stub;
    EXPECT_EQ(proxy.Stub(), nullptr);
    EXPECT_NO_THROW(proxy.FieldChanged(&proxy, nullptr));
}

}  // namespace


namespace {

// A view definition owned by a module, with its view dataset and the view's properties.
struct ViewOnModule {
    // The members are initialised in this order and each one uses the one before it, so they must
    // not be rearranged. The struct has no destructor: either a connection releases the module or
    // the test deletes it.
    TVelmDBModule *Module = new TVelmDBModule(nullptr, nullptr);
    TVelmDBDataViewInfo *Info = [this] {
        auto *I = new TVelmDBDataViewInfo(Module);
        I->GetViewClosed = true;
        return I;
    }();
    TVelmDBDataView *View = new TVelmDBDataView(Info);
    TVelmDBDataViewProps *Props = View->Props();
};

TEST(VelmDBDataConnection, OwnsTheViewAndReleasesTheModuleOnce)
{
    ViewOnModule V;
    std::vector<TComponent *> Freed;
    // Records components as they are destroyed, in order. Only those registered through
    // FreeNotification are expected, so the view's definition does not add to the count.
    struct Watch : TComponent {
        std::vector<TComponent *> *Out;
        explicit Watch(std::vector<TComponent *> *O) : Out(O) {}
        void Notification(TComponent *C, TOperation Op) override
        {
            if (Op == TOperation::opRemove)
                Out->push_back(C);
        }
    } W(&Freed);
    V.View->FreeNotification(&W);
    V.Module->FreeNotification(&W);
    {
        TVelmDBDataConnection C;
        EXPECT_TRUE(C.AutoConnect);
        C.SetConnectionDataSet(V.View);
        EXPECT_EQ(C.DataSet(), V.View);
        EXPECT_EQ(C.Props(), V.Props);
        EXPECT_EQ(C.Module(), V.Module);
        // From here V's pointers are dangling; the checks below only compare the view's address
        // and never follow it.
        C.ReleaseDataConnection();
        EXPECT_EQ(C.DataSet(), nullptr);
        EXPECT_EQ(C.Module(), nullptr);
        ASSERT_EQ(Freed.size(), 2u) << "the view and then the module";
        EXPECT_EQ(Freed[0], V.View);
        C.ReleaseDataConnection();   // once only
    }
    // The connection's destructor has run by now as well, and the count is still two, so it
    // released nothing again.
    EXPECT_EQ(Freed.size(), 2u);
}

TEST(VelmDBDataConnection, ADetailedViewOrAPlainDatasetIsNotTaken)
{
    ViewOnModule V;
    V.Info->Detailed = true;
    {
        TVelmDBDataConnection C;
        C.SetConnectionDataSet(V.View);
        EXPECT_EQ(C.DataSet(), nullptr);
        // The properties are available even though the view is not taken over, whereas the plain
        // dataset below yields neither.
        EXPECT_EQ(C.Props(), V.Props);
        EXPECT_EQ(C.Module(), nullptr);
        // T is declared after C and is therefore destroyed first, so C must not be holding it when
        // its own destructor runs.
        auto T = MakeRows(1);
        C.SetConnectionDataSet(T.get());
        EXPECT_EQ(C.DataSet(), nullptr);
        EXPECT_EQ(C.Props(), nullptr);
    }   // releasing frees nothing
    EXPECT_EQ(V.View->Owner(), V.Info);
    // Nothing took the module over, so the test has to delete it.
    delete V.Module;
}

}  // namespace
