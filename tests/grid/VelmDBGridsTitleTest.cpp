// The live controls of column titles: a button or a check box described by the title's
// ButtonProps, made on the first paint, placed by its alignment in the title cell and kept in step
// with the column; the selector column's set switch and the auto-complete button use them.
#include "tests/grid/gridfixture.h"

#include "core/VelmGlobals.h"
#include "dataviews/VelmDBGridsTitle.h"
#include "platform/vcl/Messages.h"
#include "tests/common/units.h"

#include <QImage>

#include <functional>

namespace {

// Tests how a column title's live control is made, placed and refreshed, on a shown form whose
// grid Build fills anew for each test. A test usually changes the description it gets from Props,
// lets Paint or a geometry change carry that to the grid, then reads the real control back through
// the title's holder. Positions are checked against the grid's own cell rectangles, so they hold
// whatever the row height is. CtrlIfMade only looks and may give null, whereas Ctrl makes the
// holder when there is none, so tests of what exists must ask through CtrlIfMade.
struct TitleControls : GridFixture {
    vltest::TUnits Units;
    void SetUp() override
    {
        Units.Start("VelmImageSource");
        Build(5);
        Form->Show();
    }
    void TearDown() override
    {
        // The form goes first, while the unit started in SetUp is still running; stopping the unit
        // earlier would leave live controls without it.
        Form.reset();
        Units.Stop();
    }
    // The form's picture, and its title row four times as large for a closer look.
    void Shot(const QString &Name)
    {
        const QString dir = vltest::outputDir(QStringLiteral("grid")) + u'/';
        TTestHarness::SaveToPng(Form.get(), dir + Name + QStringLiteral(".png"));
        const QImage all = TTestHarness::Grab(Form.get());
        // Only the leftmost 300 pixels are kept, plus 4 pixel rows below the title row. Both
        // directions grow by 4 (300 becomes 1200), so the proportions stay true.
        all.copy(0, 0, 300, Grid->RowHeights(0) + 4).scaled(1200, 4 * (Grid->RowHeights(0) + 4)).save(
            dir + Name + QStringLiteral("_zoom.png"));
    }
    static TVelmDBColumnTitle *Title(TVelmDBColumn *C) { return static_cast<TVelmDBColumnTitle *>(C->Title()); }
    static TVelmDBColumnTitleCtrlProps *Props(TVelmDBColumn *C) { return Title(C)->ButtonProps(); }
    // Paints the grid as the screen would, so that the title controls follow their cells.
    void Paint() { TTestHarness::Grab(Grid); }
    // Index counts data columns from 0, while grid column 0 lies before them, hence the + 1; row 0
    // is the title row. Column(1) is thus grid column 2, the number that MoveColumn and SetLeftCol
    // take further down.
    QRect TitleCell(int Index) { return Grid->GetCellRect(Index + 1, 0); }
    static QRect Bounds(TControl *C) { return C->BoundsRect(); }
    // The title controls on the grid's window.
    int TitleControlsShown() const
    {
        // Each child adds at most 1, as a cast result that is null or not. Visible is not asked,
        // so a hidden control still counts, and a result of 0 or 1 tells that others have really
        // left the grid.
        int n = 0;
        for (int i = 0; i < Grid->ControlCount(); ++i)
            n += dynamic_cast<TVelmDBColumnTitleButton *>(Grid->Controls(i)) ||
                 dynamic_cast<TVelmDBColumnTitleCheckbox *>(Grid->Controls(i));
        return n;
    }
};

// Works on the rectangle calculation alone: the description is never made active, so no button is
// needed, and the parent rectangle is given by hand instead of coming from a cell.
TEST_F(TitleControls, AlignmentPlacesTheControlInTheTitleCell)
{
    TVelmDBColumn *c = Column(1);
    auto *holder = Title(c)->Ctrl();
    ASSERT_NE(holder, nullptr);
    TVelmDBColumnTitleCtrlProps *p = holder->CtrlProps();
    p->SetLeft(3);
    p->SetTop(2);
    p->SetWidth(14);
    p->SetHeight(10);
    // With inclusive corners this is 81 pixels wide and 21 high, which is where the limits in the
    // alClient case come from. For alRight the left edge is 180 - 14 + 1 = 167; for alBottom the
    // top is 30 - 10 + 1 = 21; for alNone, Left 3 and Top 2 give the corner 103, 12.
    holder->SetParentRect(QRect(QPoint(100, 10), QPoint(180, 30)));
    const int row0 = Grid->RowHeights(0);
    const struct {
        TAlign align;
        QRect edges;   // inclusive
    } cases[] = {
        {alRight, QRect(QPoint(167, 10), QPoint(180, 30))},   // 14 pixels wide, its right edge the cell's
        {alLeft, QRect(QPoint(100, 10), QPoint(114, 30))},
        {alTop, QRect(QPoint(103, 10), QPoint(180, 19))},
        {alBottom, QRect(QPoint(103, 21), QPoint(180, 30))},
        {alNone, QRect(QPoint(103, 12), QPoint(116, 21))},
        {alCustom, QRect(QPoint(103, 12), QPoint(116, 21))},
        {alClient, QRect(QPoint(100, 10), QPoint(100 + std::min(81, c->Width()), 10 + std::min(21, row0)))},
    };
    // The same description goes through the alignments one after another, and alClient has to stay
    // last because the remark check after the loop relies on it still being set.
    for (const auto &k : cases) {
        SCOPED_TRACE(int(k.align));
        p->SetAlign(k.align);
        EXPECT_EQ(holder->GetAlignRect(), k.edges);
    }
    // a remark marker keeps 8 pixels of a client-aligned control free at the right
    c->SetObservatii(QStringLiteral("vezi nota"));
    EXPECT_EQ(holder->GetAlignRect().right(), 100 + std::min(81, c->Width()) - 8);
}

TEST_F(TitleControls, ActiveButtonIsMadeByThePaintAndFollowsItsCell)
{
    TVelmDBColumn *c = Column(1);
    EXPECT_EQ(Title(c)->CtrlIfMade(), nullptr) << "no holder while nothing is active";
    TVelmDBColumnTitleCtrlProps *p = Props(c);
    p->SetWidth(14);
    p->SetCaption(QStringLiteral("..."));
    p->SetActive(true);
    Paint();
    TVelmDBColumnTitleCtrl *holder = Title(c)->CtrlIfMade();
    ASSERT_NE(holder, nullptr);
    auto *button = dynamic_cast<TVelmDBColumnTitleButton *>(holder->Control());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(holder->Name(), "Ctrl_Grid_Name");
    EXPECT_EQ(button->Name(), "B_Grid_Name");
    EXPECT_EQ(button->Parent(), Grid);
    EXPECT_TRUE(button->Visible());
    EXPECT_EQ(button->Caption(), "...");
    EXPECT_EQ(button->Tag, -9999) << "a custom button that copies nothing";
    const QRect cell = TitleCell(1);
    // one pixel in from the top, right and bottom; right-aligned, 14 pixels wide
    EXPECT_EQ(Bounds(button), QRect(cell.right() - 1 - 14 + 1, cell.top() + 1, 14, cell.height() - 2));
    const QRect before = Bounds(button);
    // The column was 80 wide, so 120 pushes the cells after it 40 pixels to the right.
    Column(0)->SetWidth(120);
    Paint();
    EXPECT_EQ(Bounds(button).left(), before.left() + 40) << "it moves with the cell";
    EXPECT_EQ(Title(c)->CtrlIfMade(), holder) << "the same holder";
    Shot(QStringLiteral("title_button"));

    c->SetVisible(false);
    Paint();
    EXPECT_FALSE(button->Visible()) << "hidden with its column";
    c->SetVisible(true);
    // The column is shown again first, so that only the inactive description can account for the
    // button being hidden.
    p->SetActive(false);
    Paint();
    EXPECT_FALSE(button->Visible()) << "an inactive description hides the control";
    EXPECT_EQ(Title(c)->CtrlIfMade(), holder) << "the holder stays outside design mode";
}

// The control goes with its cell when the geometry changes, painted or not.
TEST_F(TitleControls, ControlFollowsItsCellWithoutAPaint)
{
    TVelmDBColumn *c = Column(1);
    Props(c)->SetWidth(14);
    Props(c)->SetActive(true);
    // No Paint has run since SetActive, so the holder and its control must already exist here; a
    // null holder would crash this line.
    TControl *button = Title(c)->CtrlIfMade()->Control();
    ASSERT_NE(button, nullptr);
    // right-aligned, 14 pixels wide, one pixel in from the top, right and bottom of the cell
    const auto Expected = [&] {
        const QRect cell = TitleCell(c->Index());
        return QRect(cell.right() - 14, cell.top() + 1, 14, cell.height() - 2);
    };
    EXPECT_EQ(Bounds(button), Expected()) << "placed when it becomes active";
    // The steps build on each other and must keep their order: the move back undoes the move, and
    // only then is c grid column 2 again, which SetLeftCol(2) makes the first scrolled column.
    const struct {
        const char *How;
        std::function<void()> Change;
    } changes[] = {
        {"a column before it widens", [&] { Column(0)->SetWidth(130); }},
        {"it moves right", [&] { Grid->MoveColumn(2, 3); }},
        {"it moves back", [&] { Grid->MoveColumn(3, 2); }},
        {"the grid scrolls", [&] { Column(0)->SetWidth(300); Grid->SetLeftCol(2); }},
        {"the grid scrolls back", [&] { Grid->SetLeftCol(1); }},
    };
    for (const auto &k : changes) {
        SCOPED_TRACE(k.How);
        k.Change();
        // With the cell out of view there would be no meaningful rectangle to compare, so the step
        // stops here instead of matching a button against an empty cell.
        ASSERT_FALSE(TitleCell(c->Index()).isEmpty());
        EXPECT_EQ(Bounds(button), Expected());
    }
    Column(0)->SetWidth(80);
    c->SetVisible(false);
    EXPECT_FALSE(button->Visible()) << "hidden with its column";
    c->SetVisible(true);
    EXPECT_TRUE(button->Visible());
    EXPECT_EQ(Bounds(button), Expected());
}

TEST_F(TitleControls, ClickReachesTheColumnsHandlerAlsoThroughTheGridsCommandNotice)
{
    TVelmDBColumn *c = Column(2);
    QList<TObject *> senders;
    c->OnTitleButtonClick = [&](TObject *Sender) { senders << Sender; };
    Props(c)->SetWidth(16);
    Props(c)->SetActive(true);
    Paint();
    TControl *button = Title(c)->CtrlIfMade()->Control();
    TTestHarness::Click(button);
    ASSERT_EQ(senders.size(), 1);
    EXPECT_EQ(senders[0], button);
    // a command notice the grid gets for one of its title buttons goes on to that button
    auto *win = static_cast<TWinControl *>(button);
    // In WM_COMMAND the high word of WPARAM is the notice code and LPARAM the handle of the
    // control that sent it. BN_CLICKED is 0, so the handle alone tells this call from the next
    // one, which passes 0.
    Grid->Perform(WM_COMMAND, WPARAM(BN_CLICKED) << 16, reinterpret_cast<LPARAM>(win->Handle()));
    EXPECT_EQ(senders.size(), 2);
    Grid->Perform(WM_COMMAND, WPARAM(BN_CLICKED) << 16, 0);
    EXPECT_EQ(senders.size(), 2) << "a notice naming no control goes nowhere";
}

TEST_F(TitleControls, CheckBoxRemembersTheClickedStateWithoutBeingRebuilt)
{
    TVelmDBColumn *c = Column(0);
    TVelmDBColumnTitleCtrlProps *p = Props(c);
    p->SetCtrlType(ctctCheckbox);
    p->SetAlign(alClient);
    p->SetCaption(QStringLiteral("Toate"));
    p->SetHint(QStringLiteral("Bifeaza toate"));
    p->SetShowHint(true);
    p->SetActive(true);
    Paint();
    TVelmDBColumnTitleCtrl *holder = Title(c)->CtrlIfMade();
    auto *box = dynamic_cast<TVelmDBColumnTitleCheckbox *>(holder->Control());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Caption(), "Toate");
    EXPECT_FALSE(box->Checked());
    TTestHarness::Click(box);
    EXPECT_TRUE(box->Checked());
    // The click has to reach the description as well as the box: a paint carries the description
    // to the control, so a state held only by the box could be lost at the next one.
    EXPECT_TRUE(p->Checked()) << "the title's own description remembers the click";
    EXPECT_TRUE(holder->CtrlProps()->Checked());
    EXPECT_EQ(holder->Control(), box) << "not rebuilt";
    Paint();
    EXPECT_TRUE(box->Checked()) << "the next paint keeps the state";
    EXPECT_EQ(box->Hint(), "Bifeaza toate");
    EXPECT_TRUE(box->ShowHint());
    Shot(QStringLiteral("title_checkbox"));
    TTestHarness::Click(box);
    EXPECT_FALSE(p->Checked());
}

TEST_F(TitleControls, ChangingTheTypeReplacesTheControlAndKeepsTheHolder)
{
    TVelmDBColumn *c = Column(1);
    Props(c)->SetActive(true);
    Paint();
    TVelmDBColumnTitleCtrl *holder = Title(c)->CtrlIfMade();
    ASSERT_NE(dynamic_cast<TVelmDBColumnTitleButton *>(holder->Control()), nullptr);
    int clicks = 0;
    // The handler sits on the column, not on the control, so it is set once and must still be
    // reached after the button has been replaced by a check box.
    c->OnTitleButtonClick = [&](TObject *) { ++clicks; };
    Props(c)->SetCtrlType(ctctCheckbox);
    Paint();
    EXPECT_EQ(Title(c)->CtrlIfMade(), holder);
    auto *box = dynamic_cast<TVelmDBColumnTitleCheckbox *>(holder->Control());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->Visible());
    // Hidden controls count too, so 1 means the old button was removed, not just made invisible.
    EXPECT_EQ(TitleControlsShown(), 1) << "the button went from the grid";
    box->SetChecked(true);   // a change by code is the check box's click
    // Exactly one also shows that changing the type, making the box and painting it did not call
    // the handler.
    EXPECT_EQ(clicks, 1);
    Props(c)->SetCtrlType(ctctButton);
    Paint();
    EXPECT_NE(dynamic_cast<TVelmDBColumnTitleButton *>(holder->Control()), nullptr);
}

TEST_F(TitleControls, ClientButtonWithoutCaptionShowsTheTitleInTheTitleFont)
{
    TVelmDBColumn *c = Column(1);
    c->Title()->SetCaption(QStringLiteral("Denumire"));
    // Italic marks the title's font and bold the description's own, so the button's style tells
    // which of the two it was given.
    c->Title()->Font()->SetStyle(TFontStyles{fsItalic});
    TVelmDBColumnTitleCtrlProps *p = Props(c);
    p->SetAlign(alClient);
    p->Font()->SetStyle(TFontStyles{fsBold});
    p->SetActive(true);
    Paint();
    auto *button = static_cast<TVelmDBColumnTitleButton *>(Title(c)->CtrlIfMade()->Control());
    EXPECT_EQ(button->Caption(), "Denumire");
    EXPECT_TRUE(button->Font()->Style().Contains(fsItalic));
    EXPECT_FALSE(button->Font()->Style().Contains(fsBold));
    // The button pointer from the first paint is used again below, so a new caption must update
    // the same control and not replace it.
    p->SetCaption(QStringLiteral("Alta"));
    Paint();
    EXPECT_EQ(button->Caption(), "Alta");
    EXPECT_TRUE(button->Font()->Style().Contains(fsBold)) << "its own caption comes in its own font";
}

TEST_F(TitleControls, EnabledFollowsTheColumnsReadOnlyUnlessTold)
{
    TVelmDBColumn *c = Column(2);
    Props(c)->SetActive(true);
    c->SetReadOnly(true);
    Paint();
    TControl *button = Title(c)->CtrlIfMade()->Control();
    EXPECT_FALSE(button->Enabled());
    // The column stays read-only here, so the flag alone turns the button on. Afterwards both are
    // cleared, and a column that can be edited enables its button without the flag.
    c->ButtonNotReadOnly = true;
    Paint();
    EXPECT_TRUE(button->Enabled());
    c->ButtonNotReadOnly = false;
    c->SetReadOnly(false);
    Paint();
    EXPECT_TRUE(button->Enabled());
}

TEST_F(TitleControls, TestRunModeNeverActivatesAControl)
{
    TestareMode = true;
    TVelmDBColumnTitleCtrlProps *p = Props(Column(1));
    p->SetActive(true);
    // Switched off before the checks and the paint, which shows that SetActive refuses at once
    // rather than the paint holding back. The flag outlives this test, and left on it would keep
    // later controls from becoming active.
    TestareMode = false;
    EXPECT_FALSE(p->Active());
    Paint();
    EXPECT_EQ(Title(Column(1))->CtrlIfMade(), nullptr);
    EXPECT_EQ(TitleControlsShown(), 0);
}

TEST_F(TitleControls, SelectorAndAutoCompleteColumnsCarryTheirButtons)
{
    Column(0)->SetIsSelector(true);
    Column(2)->SetIsAutoComplete(true);
    Column(1)->SetIsSecondary(true);
    for (int i = 0; i < 3; ++i)
        Column(i)->SetOldVisible(true);
    // The column roles must be set before this call, which turns them into button descriptions;
    // the test itself never calls SetActive. It also hides the secondary column, although its old
    // visibility was set to true.
    Grid->InitForLoaded();
    TVelmDBColumnTitleCtrlProps *s = Props(Column(0));
    EXPECT_TRUE(s->Active());
    EXPECT_EQ(s->Align(), alRight);
    EXPECT_EQ(s->Width(), 14);
    EXPECT_EQ(s->Height(), 10);
    EXPECT_TRUE(s->Font()->Style().Contains(fsBold));
    EXPECT_TRUE(s->ShowHint());
    EXPECT_EQ(s->Hint(), Grid->SeparatorHint);
    // The hint names the set that the next press brings, not the one on view: SECUNDARE while
    // Column(1) is hidden, PRINCIPALE once the click has shown it.
    EXPECT_EQ(s->Hint(), "Coloane#SECUNDARE#<F3>");
    TVelmDBColumnTitleCtrlProps *a = Props(Column(2));
    EXPECT_TRUE(a->Active());
    EXPECT_EQ(a->Width(), 20);
    Paint();
    auto *sel = static_cast<TVelmDBColumnTitleButton *>(Title(Column(0))->CtrlIfMade()->Control());
    auto *auto_ = static_cast<TVelmDBColumnTitleButton *>(Title(Column(2))->CtrlIfMade()->Control());
    EXPECT_EQ(sel->Tag, 0);
    EXPECT_TRUE(sel->Centered());
    EXPECT_TRUE(sel->Glyph_UseColor());
    EXPECT_EQ(sel->Glyph_MaskColor(), TColor(10975534));
    EXPECT_TRUE(sel->Enabled()) << "a selector column is read-only, its button is not";
    EXPECT_EQ(auto_->Tag, -9990) << "the auto-complete mark is red";
    Shot(QStringLiteral("title_selector"));
    // the selector's button switches the column sets as F3 does
    EXPECT_FALSE(Column(1)->Visible());
    TTestHarness::Click(sel);
    EXPECT_TRUE(Column(1)->Visible());
    EXPECT_FALSE(Column(2)->Visible());
    EXPECT_EQ(s->Hint(), "Coloane#PRINCIPALE#<F3>");
}

TEST_F(TitleControls, PatchCaptionIsTheTitleOrTheFieldsNameAsLoaded)
{
    TVelmDBColumn *c = Column(1);
    TField *f = c->Field();
    ASSERT_NE(f, nullptr);
    // Set by hand to stand for the name at loading. The steps then go from weakest to strongest
    // source: this name, a field label that differs by more than letter case, and last the title's
    // own caption, which wins over the label still set on the field.
    c->FOriginalFieldName = QStringLiteral("Name");
    EXPECT_EQ(Title(c)->GetPatchCaption(), "Name");
    f->SetDisplayLabel(QStringLiteral("NAME"));
    EXPECT_EQ(Title(c)->GetPatchCaption(), "Name") << "the same name in other letters is the loaded one";
    f->SetDisplayLabel(QStringLiteral("Denumirea"));
    EXPECT_EQ(Title(c)->GetPatchCaption(), "Denumirea");
    c->Title()->SetCaption(QStringLiteral("Titlu"));
    EXPECT_EQ(Title(c)->GetPatchCaption(), "Titlu");
    auto *loose = static_cast<TVelmDBColumn *>(Grid->Columns()->Add());
    loose->SetFieldName(QStringLiteral("Lipsa"));
    EXPECT_EQ(Title(loose)->GetPatchCaption(), "Lipsa") << "no field: the field name";
}

TEST_F(TitleControls, AssignCopiesTheDescriptionAndUpdatesTheControl)
{
    TVelmDBColumn *c = Column(1);
    TVelmDBColumnTitleCtrlProps model;
    model.SetCaption(QStringLiteral("X"));
    model.SetKind(mkOK);
    model.SetWidth(18);
    model.SetHint(QStringLiteral("h"));
    model.SetActive(true);
    // The model is a local object that dies before the form does, so its values must be copied and
    // the pointer not kept. Its parent is still null at the end, so assigning does not tie it to
    // the title.
    Title(c)->SetButtonProps(&model);
    EXPECT_TRUE(Props(c)->Active());
    EXPECT_EQ(Props(c)->Width(), 18);
    EXPECT_EQ(Props(c)->Kind(), mkOK);
    Paint();
    auto *button = static_cast<TVelmDBColumnTitleButton *>(Title(c)->CtrlIfMade()->Control());
    EXPECT_EQ(button->Tag, -9900) << "a button of a kind";
    EXPECT_EQ(button->Kind(), mkOK);
    EXPECT_EQ(button->Width(), 18);
    EXPECT_EQ(model.Parent(), nullptr);
}

TEST_F(TitleControls, AControlFreedElsewhereIsForgottenByItsHolder)
{
    TVelmDBColumn *c = Column(1);
    Props(c)->SetActive(true);
    Paint();
    TVelmDBColumnTitleCtrl *holder = Title(c)->CtrlIfMade();
    // Deletes the control behind the holder's back. The holder must drop its pointer, or the paint
    // that follows would place a destroyed object.
    delete holder->Control();
    EXPECT_EQ(holder->Control(), nullptr);
    Paint();   // nothing to place, nothing touched
    // The description is still active, yet a paint does not make a lost control again; the type
    // change below does, and without a further paint.
    EXPECT_EQ(TitleControlsShown(), 0);
    Props(c)->SetCtrlType(ctctCheckbox);
    EXPECT_NE(holder->Control(), nullptr) << "a new type makes a new control";
}

}  // namespace
