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
        Log << QStringLiteral("%1:%2").arg(op == TOperation::opInsert ? "ins" : "rem", c->Name());
        if (op == TOperation::opRemove && c == Watched)
            Watched = nullptr;
    }
};

// A watcher that asks its owner not to forward other components' insertions to it.
struct TQuietWatcher : TWatcher {
    explicit TQuietWatcher(TComponent *owner) : TWatcher(owner) { IgnoreOthersInserts(); }
};

struct TCounted : TComponent {
    TCounted(TComponent *owner, QStringList *dead) : TComponent(owner), Dead(dead) {}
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
        foreign->FreeNotification(w);
        delete foreign;
    }
    EXPECT_EQ(w->Watched, nullptr);
    delete ds;
    EXPECT_EQ(w->Log, (QStringList{"ins:", "rem:F", "rem:DS"}));

    // a watcher that dies first must not be called later
    auto *w2 = new TWatcher;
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

// A component that ignores others' insertions is not told of them, by its owner or a later one, but
// still hears removals and the insertions of its own components; the others hear everything.
TEST(Component, AComponentIgnoringOthersInsertsHearsRemovalsAndItsOwnInserts)
{
    TComponent root, later;
    auto *loud = new TWatcher(&root);
    auto *quiet = new TQuietWatcher(&root);
    quiet->SetName(QStringLiteral("Q"));
    loud->Log.clear();
    auto *c = new TComponent(&root);
    c->SetName(QStringLiteral("C"));
    auto *own = new TComponent(quiet);
    own->SetName(QStringLiteral("Own"));
    delete c;
    EXPECT_EQ(loud->Log, (QStringList{"ins:", "rem:C"}));
    EXPECT_EQ(quiet->Log, (QStringList{"ins:", "rem:C"}));   // its own component, named later
    root.RemoveComponent(quiet);
    later.InsertComponent(quiet);
    quiet->Log.clear();
    auto *d = new TComponent(&later);
    d->SetName(QStringLiteral("D"));
    delete d;
    EXPECT_EQ(quiet->Log, QStringList{"rem:D"});
    EXPECT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(later.ComponentCount(), 1);
}
