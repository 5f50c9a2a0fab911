/*
 * Checks how components own, name and notify one another. Constructing a component with an owner
 * inserts it there; the owner forwards insertions and removals to its components and frees those
 * it still holds when it is destroyed. Two helpers make this visible through logs: TWatcher writes
 * down the notifications it gets, TCounted its own destruction. The tests compare these logs with
 * fixed lists, so the order of creation, naming and deletion inside a test is part of what it
 * checks.
 */
#include "platform/rtl/Component.h"
#include "tests/common/testenv.h"

#include <gtest/gtest.h>

namespace {

// Records every notification and, on removal, drops its reference as a data-aware control would.
struct TWatcher : TComponent {
    using TComponent::TComponent;
    TComponent *Watched = nullptr;
    QStringList Log;
    void Notification(TComponent *c, TOperation op) override
    {
        TComponent::Notification(c, op);
        // The name is read during the call, so a component being removed must still have its name
        // then. One being constructed has none yet and is logged as "ins:".
        Log << QStringLiteral("%1:%2").arg(op == TOperation::opInsert ? "ins" : "rem", c->Name());
        if (op == TOperation::opRemove && c == Watched)
            Watched = nullptr;
    }
};

// A watcher that may ask its owner not to forward other components' insertions or removals to it.
struct TQuietWatcher : TWatcher {
    // TWatcher's constructor has already inserted this object into its owner when the flags are
    // set. That insertion is not logged in either case, because during base construction a virtual
    // call cannot reach TWatcher::Notification yet.
    TQuietWatcher(TComponent *owner, bool Inserts, bool Removals) : TWatcher(owner)
    {
        if (Inserts)
            IgnoreOthersInserts();
        if (Removals)
            IgnoreOthersRemovals();
    }
};

struct TCounted : TComponent {
    TCounted(TComponent *owner, QStringList *dead) : TComponent(owner), Dead(dead) {}
    // This body runs before the TComponent part is destroyed, so the name is still there and an
    // owner logs itself before the components it owns.
    ~TCounted() override { *Dead << Name(); }
    QStringList *Dead;
};

}  // namespace

TEST(Component, OwnerFreesItsComponentsNewestFirstAndKeepsCreationOrder)
{
    QStringList dead;
    auto *root = new TComponent;
    auto *a = new TCounted(root, &dead);
    a->SetName(QStringLiteral("A"));
    auto *b = new TCounted(root, &dead);
    b->SetName(QStringLiteral("B"));
    auto *c = new TCounted(a, &dead);   // grandchild
    c->SetName(QStringLiteral("C"));
    ASSERT_EQ(root->ComponentCount(), 2);
    EXPECT_EQ(root->Components(0), a);
    EXPECT_EQ(b->ComponentIndex(), 1);
    EXPECT_EQ(root->FindComponent(QStringLiteral("b")), b);
    EXPECT_EQ(root->FindComponent(QStringLiteral("C")), nullptr);   // only direct components

    delete b;   // freeing one removes it from its owner
    EXPECT_EQ(root->ComponentCount(), 1);
    // The list already holds B. Freeing root frees A, which logs itself first, and then A's base
    // destructor frees C, giving B, A, C.
    delete root;
    EXPECT_EQ(dead, (QStringList{"B", "A", "C"}));
}

TEST(Component, NamesAreUniqueAmongSiblingsIgnoringCaseAndMustBeIdentifiers)
{
    TComponent root;
    auto *a = new TComponent(&root);
    a->SetName(QStringLiteral("Edit1"));
    auto *b = new TComponent(&root);
    EXPECT_THROW(b->SetName(QStringLiteral("EDIT1")), EComponentError);
    EXPECT_TRUE(b->Name().isEmpty());
    EXPECT_NO_THROW(a->SetName(QStringLiteral("edit1")));   // renaming itself is fine
    for (const char *bad : {"1abc", "a b", "a-b", "ă"})
        EXPECT_THROW(b->SetName(QString::fromUtf8(bad)), EComponentError) << bad;
    // Without an owner the name clashes with nothing; the clash with "edit1" comes up when root is
    // asked to take the component in.
    TComponent other;
    other.SetName(QStringLiteral("Edit1"));
    EXPECT_THROW(root.InsertComponent(&other), EComponentError);
}

TEST(Component, FreeNotificationTellsTheWatcherAndOwnerNotificationReachesSiblings)
{
    TComponent root;
    auto *w = new TWatcher(&root);
    w->SetName(QStringLiteral("W"));
    auto *ds = new TComponent(&root);
    ds->SetName(QStringLiteral("DS"));
    EXPECT_EQ(w->Log, QStringList{"ins:"});   // the owner forwards inserts to its components (named later)

    TComponent outsider;
    outsider.SetName(QStringLiteral("Out"));
    {
        auto *foreign = new TComponent;
        foreign->SetName(QStringLiteral("F"));
        w->Watched = foreign;
        // foreign has no owner, so this registration is the one path by which w can learn of its
        // deletion.
        foreign->FreeNotification(w);
        delete foreign;
    }
    EXPECT_EQ(w->Watched, nullptr);
    delete ds;
    EXPECT_EQ(w->Log, (QStringList{"ins:", "rem:F", "rem:DS"}));

    // a watcher that dies first must not be called later
    auto *w2 = new TWatcher;
    // outsider outlives w2 and is destroyed at the end of the test. If w2 stayed registered, that
    // destruction would call a freed object.
    outsider.FreeNotification(w2);
    delete w2;
}

TEST(Component, ClassNameIsTheDynamicTypeAndAssignRefusesUnrelatedClasses)
{
    TWatcher w;
    TComponent &base = w;
    EXPECT_EQ(base.ClassName(), QStringLiteral("(anonymous namespace)::TWatcher"));
    TComponent c;
    EXPECT_EQ(c.ClassName(), QStringLiteral("TComponent"));
    EXPECT_THROW(c.Assign(&w), EConvertError);
}

// A component that ignores others' insertions or removals is not told of them, by its owner or a
// later one, but still hears its own components and whatever it watches through FreeNotification.
TEST(Component, AComponentIgnoringOthersHearsItsOwnComponentsAndWhatItWatches)
{
    // In the first row C and Own arrive unnamed and Own goes; S arrives and its removal is heard
    // twice, once as a sibling and once as watched. C goes, quiet hears its own move as rem:Q and
    // ins:Q, and D comes and goes under the new owner. Ignoring insertions leaves just Own's;
    // ignoring removals drops those of C, Q and D and one of the two for S.
    const struct {
        bool Inserts, Removals;
        QStringList Log;
    } Cases[] = {
        {false, false, {"ins:", "ins:", "rem:Own", "ins:", "rem:S", "rem:S", "rem:C", "rem:Q", "ins:Q", "ins:", "rem:D"}},
        {true, false, {"ins:", "rem:Own", "rem:S", "rem:S", "rem:C", "rem:Q", "rem:D"}},
        {false, true, {"ins:", "ins:", "rem:Own", "ins:", "rem:S", "ins:Q", "ins:"}},
        {true, true, {"ins:", "rem:Own", "rem:S"}},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << "inserts ignored " << Case.Inserts << ", removals ignored " << Case.Removals);
        TComponent root, later;
        auto *quiet = new TQuietWatcher(&root, Case.Inserts, Case.Removals);
        quiet->SetName(QStringLiteral("Q"));
        auto *c = new TComponent(&root);
        c->SetName(QStringLiteral("C"));
        auto *own = new TComponent(quiet);
        own->SetName(QStringLiteral("Own"));
        delete own;
        auto *s = new TComponent(&root);
        s->SetName(QStringLiteral("S"));
        quiet->Watched = s;
        s->FreeNotification(quiet);
        delete s;
        EXPECT_EQ(quiet->Watched, nullptr);
        delete c;
        root.RemoveComponent(quiet);
        later.InsertComponent(quiet);
        auto *d = new TComponent(&later);
        d->SetName(QStringLiteral("D"));
        delete d;
        EXPECT_EQ(quiet->Log, Case.Log);
        EXPECT_EQ(root.ComponentCount(), 0);
        EXPECT_EQ(later.ComponentCount(), 1);
    }
}
