// The menu-tree panel's own behaviour: running actions by double click, Enter and right click,
// folding groups, FindAction, node pictures, the resize rule, the transparency kept in the layout
// (clamped), the translation-editing show; and its tool-tip strip passing keys to the tree.
#include "controls/VelmButtons.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "controls/VelmTitle.h"
#include "core/VelmPersistent.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WinApi.h"
#include "tests/toolforms/toolfixture.h"
#include "toolforms/ToolTip.h"
#include "toolforms/VelmTreeHolder.h"
#include "tests/common/units.h"

#include <QImage>

namespace {

// The layout as a reader gives it: property name to stored text.
class TMapReader : public IVelmReader {
public:
    // A property not put here reads back as an empty text, which is how the tests below say that
    // nothing is stored.
    QMap<QString, QString> Values;
    QString ReadValue(const QString &, int, const QString &V) override { return V; }
    void ReadProperty(const QString &, TObject *, const QString &) override {}
    // The layout and object names are ignored, and Value is overwritten even when the property is
    // missing, so what the caller had in it is lost.
    void ReadProperty(const QString &, const QString &Prop, QString &Value) override { Value = Values.value(Prop); }
};

// The fixture's tree has two groups and three leaves. Each leaf carries an action that only logs
// its caption in Ran, so a test sees what ran, and in which order, by comparing captions.
struct TreeHolder : ::testing::Test {
    vltest::TUnits Units;   // the owner's controls go before the units they use stop
    TTestHarness H;
    std::unique_ptr<TForm> Owner{CreateNew<TForm>(nullptr)};
    TTreeHolder *T = nullptr;
    TAction *Save = nullptr, *Del = nullptr, *Report = nullptr;
    // Null until the OnMakeTree callback has built the tree; the nodes belong to the tree, not to
    // the fixture.
    TTreeNode *Ops = nullptr, *Reps = nullptr;
    QStringList Ran;

    void SetUp() override
    {
        Units.Start("VelmImageSource");
        Owner->SetBounds(0, 0, 500, 400);
        T = New<TTreeHolder>(Owner.get());
        // The lambda stored in OnExecute outlives this call, so it captures the pointer A by
        // value; a reference would dangle.
        auto act = [&](const char *C) {
            auto *A = new TAction(Owner.get());
            A->SetCaption(QString::fromLatin1(C));
            A->OnExecute = [this, A](TObject *) { Ran << A->Caption(); };
            return A;
        };
        Save = act("Salvare");
        Del = act("Stergere");
        Report = act("Balanta");
        // Has to be set before the hook and the Show that end SetUp: the tests use Ops and Reps at
        // once, and nothing later builds the tree.
        T->OnMakeTree = [this](TObject *S) {
            auto *Tree = static_cast<TTreeView *>(S);
            Ops = Tree->Items()->AddChild(nullptr, QStringLiteral("Operatii"));
            // The action travels as the node's object, and that is what makes it a leaf to run;
            // groups are added without one.
            Tree->Items()->AddChildObject(Ops, QStringLiteral("Salvare"), Save);
            Tree->Items()->AddChildObject(Ops, QStringLiteral("Stergere"), Del);
            Reps = Tree->Items()->AddChild(nullptr, QStringLiteral("Rapoarte"));
            Tree->Items()->AddChildObject(Reps, QStringLiteral("Balanta"), Report);
        };
        T->HookTreeHolder(Owner.get());
        Owner->Show();
    }
    void TearDown() override
    {
        // The flag is global and some tests set it; clearing it here also covers a test that
        // stopped early on a failed assertion.
        TranslationEditMode = false;
        // The four controls get T as their parent again before T is freed, whatever parent hooking
        // into Owner left them with.
        for (TControl *C : std::initializer_list<TControl *>{T->PMenuTree, T->Split, T->PTop, T->PTopX})
            C->SetParent(T);
        T->Free();
    }
    // Finds the first node with exactly this text, at any level. Callers use the result unchecked,
    // so a text must be one that SetUp adds, and the texts must stay distinct.
    TTreeNode *Node(const QString &Text)
    {
        for (int i = 0; i < T->MenuTree->Items()->Count(); ++i)
            if (T->MenuTree->Items()->Item(i)->Text() == Text)
                return T->MenuTree->Items()->Item(i);
        return nullptr;
    }
    // Calls the handler directly, so focus plays no part and the selected node decides what
    // happens. The code goes by reference and must come back as 0, so this helper suits only keys
    // the tree consumes.
    void Key(WPARAM K)
    {
        uint16_t Code = uint16_t(K);
        T->MenuTreeKeyDown(T->MenuTree, Code, {});
        EXPECT_EQ(Code, 0) << "Enter is consumed";
    }
};

TEST_F(TreeHolder, RunsLeavesAndFoldsGroups)
{
    EXPECT_EQ(T->SComp, nullptr) << "the panel (tag 990) has no calculator";
    EXPECT_EQ(T->WTXT->Owner(), Owner.get());
    EXPECT_EQ(T->WTXT->Master, T->MenuTree);
    EXPECT_EQ(T->MsgLabel, T->WTXT->MsgLabel);
    EXPECT_FALSE(T->WTXT->Visible());

    // Enter on a group folds and unfolds it (all levels); on a leaf it runs the action
    Ops->SetExpanded(false);
    T->MenuTree->SetSelected(Ops);
    Key(VK_RETURN);
    EXPECT_TRUE(Ops->Expanded());
    Key(VK_RETURN);
    EXPECT_FALSE(Ops->Expanded());
    EXPECT_TRUE(Ran.isEmpty());
    Ops->SetExpanded(true);
    T->MenuTree->SetSelected(Node("Stergere"));
    Key(VK_RETURN);
    EXPECT_EQ(Ran, QStringList{"Stergere"});

    // a double click runs the selected leaf, never a group
    T->MenuTree->SetSelected(Node("Salvare"));
    T->MenuTreeDblClick(T->MenuTree);
    T->MenuTree->SetSelected(Ops);
    T->MenuTreeDblClick(T->MenuTree);
    EXPECT_EQ(Ran, (QStringList{"Stergere", "Salvare"}));

    // translation editing: Enter and double click run nothing, a right click still runs the leaf
    TranslationEditMode = true;
    T->MenuTree->SetSelected(Node("Salvare"));
    // Key still expects the code to come back as 0: in this mode Enter is swallowed although it
    // runs nothing.
    Key(VK_RETURN);
    T->MenuTreeDblClick(T->MenuTree);
    EXPECT_EQ(Ran.size(), 2);
    // A leaf in a folded group has no place on screen, so the group is opened before the click
    // point is taken.
    Reps->SetExpanded(true);
    const QPoint P = Node("Balanta")->DisplayRect(true).center();
    // The selection is still on "Salvare" here, so the node must be found from the point, then
    // selected and run.
    T->MenuTreeMouseDown(T->MenuTree, mbRight, {}, P.x(), P.y());
    EXPECT_EQ(T->MenuTree->Selected(), Node("Balanta"));
    EXPECT_EQ(Ran.last(), QStringLiteral("Balanta"));
    const QPoint G = Reps->DisplayRect(true).center();
    T->MenuTreeMouseDown(T->MenuTree, mbRight, {}, G.x(), G.y());
    EXPECT_FALSE(Reps->Expanded()) << "a right click folds a group";
    EXPECT_EQ(Ran.size(), 3);
}

TEST_F(TreeHolder, FindActionPicturesResizeAndTheExpandButtons)
{
    // Folded first, so that FindAction has to open the group to bring the leaf into view.
    Reps->SetExpanded(false);
    T->FindAction(Report);
    EXPECT_EQ(T->MenuTree->Selected(), Node("Balanta"));
    EXPECT_TRUE(Node("Balanta")->IsVisible());
    // Groups carry no action, so a search that took null for a match would move the selection to
    // "Operatii".
    T->FindAction(nullptr);
    EXPECT_EQ(T->MenuTree->Selected(), Node("Balanta"));

    // The picture depends on the selection: FindAction left "Balanta" selected, which gives 2,
    // while an unselected leaf gives 1 and a group 0.
    EXPECT_EQ(T->NodeImage(Node("Balanta")), 2);
    EXPECT_EQ(T->NodeImage(Node("Salvare")), 1);
    EXPECT_EQ(T->NodeImage(Ops), 0);

    T->PMenuTree->SetWidth(250);
    // With a scroll bar 17 pixels wide, for example, the tree becomes 250 + 17 + 1 = 268 wide.
    T->PMenuTreeResize(T->PMenuTree);
    EXPECT_EQ(T->MenuTree->Width(), 250 + GetSystemMetrics(SM_CXVSCROLL) + 1) << "its scroll bar lies outside the panel";

    // BCollapse unfolds the selected node, BExpand folds it
    Ops->SetExpanded(false);
    T->MenuTree->SetSelected(Ops);
    // One handler serves both buttons and tells them apart by the sender passed in.
    T->BExpandClick(T->BCollapse);
    EXPECT_TRUE(Ops->Expanded());
    T->BExpandClick(T->BExpand);
    EXPECT_FALSE(Ops->Expanded());

    // a double click on the title strip steps the transparency
    for (const auto &[From, To] : {std::pair{150, 200}, {200, 250}, {250, 50}, {10, 60}}) {
        // Each step adds 50. From 250 the sum would be 300, above the limit of 255, so it starts
        // again at 50 and not at 0; 10 going to 60 shows that values are not rounded to multiples
        // of 50.
        T->SetAlphaBlendValue(From);
        T->PTitluDblClick(T->PTitlu);
        EXPECT_EQ(T->AlphaBlendValue(), To) << From;
    }
}

TEST_F(TreeHolder, NodesShowTheRepositorysBullets)
{
    TImageList *Bullets = ImageSource->AnimatedImg()->AnimatedGetImage(animBuline);
    ASSERT_NE(Bullets, nullptr);
    // The same list object is expected, not a copy with equal pictures.
    ASSERT_EQ(T->MenuTree->Images(), Bullets);
    ASSERT_GE(Bullets->Count(), 3) << "a group, a leaf and a selected bullet";
    // each bullet's own colour: the middle pixel of its picture
    QColor Colour[3];
    for (int i = 0; i < 3; ++i) {
        TBitmap B;
        ASSERT_TRUE(Bullets->GetBitmap(i, &B));
        Colour[i] = B.ToImage().pixelColor(B.Width() / 2, B.Height() / 2);
    }
    // The colours must differ pairwise, or finding one in a row would not tell which bullet was
    // drawn there.
    ASSERT_NE(Colour[0], Colour[1]);
    ASSERT_NE(Colour[1], Colour[2]);
    ASSERT_NE(Colour[0], Colour[2]);

    Ops->SetExpanded(true);
    Reps->SetExpanded(true);
    T->MenuTree->SetSelected(Node("Salvare"));
    const QImage Shot = TTestHarness::Grab(T->MenuTree);
    // Looks for one pixel of exactly this colour in the node's row. The row is clipped to the
    // picture because pixelColor needs a point inside it; QRect's bottom and right are inclusive,
    // hence the <= in both loops.
    auto holds = [&](TTreeNode *N, const QColor &C) {
        const QRect R = N->DisplayRect(false).intersected(Shot.rect());
        for (int y = R.top(); y <= R.bottom(); ++y)
            for (int x = R.left(); x <= R.right(); ++x)
                if (Shot.pixelColor(x, y) == C)
                    return true;
        return false;
    };
    // Shows is an index into Colour: 0 for a group, 1 for a leaf, 2 for the selected leaf, here
    // "Salvare".
    const struct { const char *Text; int Shows; } Rows[] = {
        {"Operatii", 0}, {"Salvare", 2}, {"Stergere", 1}, {"Rapoarte", 0}, {"Balanta", 1}};
    // Each row must hold its own bullet's colour and neither of the other two.
    for (const auto &R : Rows)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(holds(Node(QString::fromLatin1(R.Text)), Colour[i]), i == R.Shows) << R.Text << " bullet " << i;
    TTestHarness::SaveToPng(Owner.get(), vltest::outputDir(QStringLiteral("toolforms")) + QStringLiteral("/menu_tree.png"));
}

TEST_F(TreeHolder, StoredTransparencyIsClampedAndWidthDefaults)
{
    TMapReader R;
    T->SaveName = QStringLiteral("TreeHolder");
    for (const auto &[Stored, Expected] :
         {std::pair{QStringLiteral("300"), 255}, {QStringLiteral("-20"), 0}, {QStringLiteral("120"), 120}}) {
        // Replaces the whole map, so no width is left in it and the default of 100 applies on
        // every pass.
        R.Values = {{QStringLiteral("AlphaBlendValue"), Stored}};
        T->ReadObj(&R);
        EXPECT_EQ(T->AlphaBlendValue(), Expected) << Stored.toStdString();
        EXPECT_EQ(T->Width(), 100) << "no width stored";
    }
    R.Values = {{QStringLiteral("Width"), QStringLiteral("333")}};
    // A value unlike the 120 left by the loop, so that a kept value can be told from a stale or
    // default one.
    T->SetAlphaBlendValue(77);
    T->ReadObj(&R);
    EXPECT_EQ(T->AlphaBlendValue(), 77) << "none stored: kept";
    EXPECT_EQ(T->Width(), 333);
}

TEST_F(TreeHolder, ShownForTranslationEditing)
{
    TranslationEditMode = true;
    auto *Main = CreateNew<TForm>(nullptr);
    Main->SetBounds(0, 0, 900, 600);
    TTestHarness::SetMainForm(Main);
    auto *Ed = New<TTreeHolder>(Owner.get());
    int Made = 0;
    // Runs while ShowTreeHolder is waiting on the modal form; setting the modal result at its end
    // is what lets that call return.
    H.OnModal([&](TCustomForm *F) {
        auto *E = static_cast<TTreeHolder *>(F);
        EXPECT_FALSE(E->AlphaBlend());
        EXPECT_TRUE(E->PTrad->Visible());
        EXPECT_FALSE(E->MenuTree->ReadOnly());
        EXPECT_TRUE(E->MenuTree->ShowButtons());
        // Main spans 0 to 900, so the form ends at its right edge: 100 + 800 = 900.
        EXPECT_EQ(E->Width(), 800);
        EXPECT_EQ(E->Left(), 100);
        EXPECT_TRUE(E->MenuTree->Items()->Item(0)->Expanded()) << "fully expanded";
        E->SetModalResult(mrCancel);
    });
    Ed->ShowTreeHolder([&](TObject *S) {
        ++Made;
        auto *Tree = static_cast<TTreeView *>(S);
        TTreeNode *G = Tree->Items()->AddChild(nullptr, QStringLiteral("Fisier"));
        Tree->Items()->AddChildObject(G, QStringLiteral("Iesire"), Save);
    });
    EXPECT_EQ(Made, 1);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    EXPECT_EQ(Ed->FormStyle(), fsStayOnTop);
    Ed->Free();
    // The harness lets go of the main form before it is deleted; having no owner, Main must be
    // deleted by hand.
    TTestHarness::SetMainForm(nullptr);
    delete Main;
}

TEST_F(TreeHolder, ToolTipPassesKeysToItsMasterAndClosesItself)
{
    // Timers now fire only through FireTimer, so the two-second close needs no waiting and cannot
    // come in the middle of the checks.
    TTestHarness::SetManualTimers(true);
    TToolTipFrm *Tip = T->WTXT;
    QStringList Keys;
    // Replaces the tree's handlers with recorders, so forwarded keys are logged and run no action.
    T->MenuTree->OnKeyDown = [&](TObject *, uint16_t &K, TShiftState) { Keys << QStringLiteral("down %1").arg(K); };
    T->MenuTree->OnKeyPress = [&](TObject *, QChar &K) { Keys << QStringLiteral("char %1").arg(K.unicode()); };
    T->MsgLabel->SetCaption(QStringLiteral("Salvare: Ctrl+S"));
    Tip->Show();
    EXPECT_TRUE(Tip->TClose->Enabled());
    EXPECT_EQ(Tip->TClose->Interval(), 2000u);
    EXPECT_FALSE(Tip->TitleBar() && Tip->TitleBar()->Visible());
    TTestHarness::SaveToPng(Tip, vltest::outputDir(QStringLiteral("toolforms")) + QStringLiteral("/tooltip.png"));
    uint16_t K = 'A';
    Tip->VelmTitleFormKeyDown(Tip, K, {});
    // Enter's key-down is held back and only its character 13 goes on, whereas 'A' (65) is passed
    // on as a key-down.
    uint16_t Enter = VK_RETURN;
    Tip->VelmTitleFormKeyDown(Tip, Enter, {});
    QChar C(13);
    Tip->VelmTitleFormKeyPress(Tip, C);
    QChar Other(u'b');
    Tip->VelmTitleFormKeyPress(Tip, Other);
    EXPECT_EQ(Keys.count(QStringLiteral("down 65")), 1) << Keys.join(u',').toStdString();
    EXPECT_EQ(Keys.count(QStringLiteral("char 13")), 1) << "Enter reaches the tree once, as a character";
    EXPECT_EQ(Keys.count(QStringLiteral("down 13")), 0);
    ASSERT_TRUE(TTestHarness::FireTimer(Tip->TClose));
    EXPECT_FALSE(Tip->Visible()) << "closed by its timer";
    EXPECT_FALSE(Tip->TClose->Enabled());
    // without a master it closes all the same
    Tip->Master = nullptr;
    Tip->Show();
    Tip->Close();
    EXPECT_FALSE(Tip->Visible());
    TTestHarness::SetManualTimers(false);
}

}  // namespace
