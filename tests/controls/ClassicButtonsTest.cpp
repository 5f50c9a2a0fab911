// The classic and speed buttons, the panel recolouring and the toolbars that know their buttons by kind.
#include "controls/VelmButtons.h"
#include "controls/VelmColors.h"
#include "controls/VelmImageSource.h"
#include "controls/VelmImageSource1.h"
#include "core/VelmCtrl32Global.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Gives each test a fresh form on a started image source. Tests may put a button on the stack with
// Form as its owner, because locals of the test body die before TearDown deletes the form.
class ClassicButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The picture tests read the global ImageSource, so the unit is started before the form or
        // any button exists.
        Units.Start("VelmImageSource");
        Form = CreateNew<TForm>(Application);
        Form->SetBounds(0, 0, 400, 300);
    }
    // Deleting the form frees the controls it owns, which is why the tests create them with new
    // and do not delete them. Units and H are still alive here, since members are destroyed after
    // TearDown.
    void TearDown() override { delete Form; }
    vltest::TUnits Units;
    TTestHarness H;
    TForm *Form = nullptr;
};

// Packs a pixel the way TColor stores it, with red in the low byte and blue in the third, so
// results compare directly with VCL constants: pure red gives 0x0000FF, which is clRed. Alpha is
// dropped.
TColor PixelOf(const QImage &I, int x, int y)
{
    const QColor c = I.pixelColor(x, y);
    return TColor(c.red() | c.green() << 8 | c.blue() << 16);
}

TEST_F(ClassicButtonTest, KindGivesSizeCaptionAndResultOnlyWhereEmpty)
{
    // The constructor takes the size and caption from the kind but leaves the modal result at
    // mrNone. Only the later SetKind fills that in.
    TVelmButton B(Form, mkCancel);
    EXPECT_EQ(B.Width(), 70);
    EXPECT_EQ(B.Height(), 40);
    EXPECT_EQ(B.Text(), "&Renunt");
    EXPECT_EQ(B.ModalResult(), mrNone);
    B.SetKind(mkOK);   // a caption is there already: only the modal result comes from the table
    EXPECT_EQ(B.Text(), "&Renunt");
    EXPECT_EQ(B.ModalResult(), mrOk);
    TVelmButton C(Form);
    // The reverse of the case above: the result is assigned and the caption emptied, so mkYes
    // supplies "&Da" while mrNo stays.
    C.SetModalResult(mrNo);
    C.SetText(QString());
    C.SetKind(mkYes);
    EXPECT_EQ(C.Text(), "&Da");
    EXPECT_EQ(C.ModalResult(), mrNo);
    // mkPrint1 has no row in the kind table, so a constructor that needs a caption from it raises.
    EXPECT_THROW(TVelmButton(Form, mkPrint1), ERangeError);
    TVelmButton D(Form);
    D.SetText(QString());
    EXPECT_THROW(D.SetKind(mkPrint1), ERangeError);
    // The failed SetKind must leave the old kind in place, so the kind may change only after the
    // table lookup has succeeded.
    EXPECT_EQ(D.Kind(), mkCustom);
    D.SetText("x");
    // With a caption present and the modal result assigned, even to mrNone, nothing has to come
    // from the table and mkPrint1 is accepted.
    D.SetModalResult(mrNone);
    D.SetKind(mkPrint1);
    EXPECT_EQ(D.Kind(), mkPrint1);
}

TEST_F(ClassicButtonTest, BlackAsksForThePanelsColour)
{
    auto *P = new TPanel(Form);
    P->SetParent(Form);
    P->SetColor(0x336699);
    auto *B = new TVelmButton(Form);
    B->SetParent(P);
    // Black acts as a request rather than a colour: the button takes the colour of the panel it
    // sits on. The parent therefore has to be set first.
    B->SetColor(0);
    EXPECT_EQ(B->Color(), 0x336699);
    auto *Other = new TVelmButton(Form);
    auto *Box = new TGroupBox(Form);
    Box->SetParent(Form);
    Other->SetParent(Box);
    const TColor Before = Other->Color();
    // A group box is not a panel, so there is no colour to borrow and the request leaves the
    // button's colour as it was.
    Other->SetColor(0);
    EXPECT_EQ(Other->Color(), Before);
}

// A glyph strip of three cells: background (the corner colour), then red, green and blue squares.
TBitmap *ThreeCellGlyph()
{
    // The caller owns the returned bitmap.
    auto *G = new TBitmap(30, 10);
    G->Canvas()->Brush()->SetColor(clFuchsia);
    G->Canvas()->FillRect(QRect(0, 0, 30, 10));
    const TColor Cells[] = {clRed, clLime, clBlue};
    for (int i = 0; i < 3; ++i) {
        G->Canvas()->Brush()->SetColor(Cells[i]);
        // Cell i gets a 4 x 4 square at x = i * 10 + 3, y = 3. For i = 1 that is x 13 to 16, y 3
        // to 6, so the corner pixels and a margin round each square keep the fuchsia key colour.
        G->Canvas()->FillRect(QRect(i * 10 + 3, 3, 4, 4));
    }
    return G;
}

TEST_F(ClassicButtonTest, StateChoosesTheGlyphCell)
{
    auto *B = new TVelmButton(Form);
    B->SetParent(Form);
    B->SetBounds(10, 10, 100, 40);
    B->SetCaptionVisible(false);
    // The test keeps ownership of the strip and frees it at the end of the body, before TearDown
    // deletes the button.
    std::unique_ptr<TBitmap> G(ThreeCellGlyph());
    B->SetGlyph(G.get());
    Form->Show();
    // no caption, margin -1: the glyph is centred, 10 wide at x 45, 10 high at y 15
    auto centre = [&] { return PixelOf(TTestHarness::Grab(B), 50, 20); };
    // Form point (50, 20) is point (5, 5) of the glyph cell, inside the 4 x 4 square, so its
    // colour tells which cell was drawn: the first when enabled, the second when disabled, the
    // third while pressed. Point (46, 16) is (1, 1) of the cell, which is background.
    EXPECT_EQ(centre(), clRed);
    EXPECT_EQ(PixelOf(TTestHarness::Grab(B), 46, 16), ColorToRGB(B->Color()));   // the key colour became the face
    B->SetEnabled(false);
    EXPECT_EQ(centre(), clLime);
    B->SetEnabled(true);
    // The button is held down without a release so that the grab sees the pressed state. The
    // release follows before the form goes away.
    TTestHarness::MouseDown(B, mbLeft, QPoint(50, 20));
    EXPECT_EQ(centre(), clBlue);
    TTestHarness::MouseUp(B, mbLeft, QPoint(50, 20));
}

TEST_F(ClassicButtonTest, PaintRecoloursACopyNeverTheSharedPicture)
{
    TBitmap *Shared = ImageSource->BtnImg()->BtnGetImage(mkSave);
    ASSERT_TRUE(Shared && !Shared->Empty());
    // copy() makes a deep copy. A QImage that shared its data with the bitmap could change along
    // with it and hide the very fault this test looks for.
    const QImage Before = Shared->ToImage().copy();
    auto *B = new TVelmButton(Form, mkSave);
    B->SetParent(Form);
    B->SetColor(0x00FF00);
    auto *Other = new TVelmButton(Form, mkSave);
    Other->SetParent(Form);
    Other->SetTop(50);
    Other->SetColor(0x0000FF);
    Form->Show();
    // Grabbing forces a paint, and PaintedGlyph holds the result of painting, so both grabs must
    // come before it is read. Pixel (0, 0) lies in the key-coloured background and must show each
    // button's own colour.
    TTestHarness::Grab(B);
    TTestHarness::Grab(Other);
    EXPECT_EQ(Shared->ToImage(), Before);
    EXPECT_EQ(B->PaintedGlyph()->Canvas()->Pixel(0, 0), 0x00FF00);
    EXPECT_EQ(Other->PaintedGlyph()->Canvas()->Pixel(0, 0), 0x0000FF);
}

TEST_F(ClassicButtonTest, AddKindDrawsOnlyItsGlyphOnItsColour)
{
    auto *B = new TVelmButton(Form, mkAdd);
    B->SetParent(Form);
    B->SetColor(0x405060);
    Form->Show();
    // The button is given the focus so that a focus rectangle, if one were drawn, would show up at
    // the points checked below.
    B->SetFocus();
    const QImage I = TTestHarness::Grab(B);
    // no bevel, no outline, no focus rectangle: the edges are the face colour
    for (const QPoint &P : {QPoint(0, 0), QPoint(B->Width() - 1, B->Height() - 1), QPoint(2, B->Height() / 2),
                            QPoint(B->Width() / 2, 1)})
        EXPECT_EQ(PixelOf(I, P.x(), P.y()), 0x405060) << P.x() << "," << P.y();
}

struct LayoutCase {
    const char *name;
    TButtonLayout Layout;
    // A Margin of -1 asks for centring. A Spacing of -1 asks for the free space to be shared out
    // instead of a fixed gap.
    int Margin, Spacing;
    QPoint Glyph;
    int TextX;
};
// googletest finds this through the argument type and prints the case name on a failure instead of
// the raw bytes.
void PrintTo(const LayoutCase &c, std::ostream *os) { *os << c.name; }
// client 100 x 40, glyph 10 x 10, caption 30 x 12
const LayoutCase kLayouts[] = {
    {"ThreeEqualParts", blGlyphLeft, -1, -1, {20, 15}, 50},
    {"CentredPair", blGlyphLeft, -1, 0, {30, 15}, 40},
    {"MarginAndCentredRest", blGlyphLeft, 4, -1, {4, 15}, 42},
    {"Right", blGlyphRight, 5, 2, {85, 15}, 53},
    {"Top", blGlyphTop, 3, 1, {45, 3}, 35},
};
class GlyphLayoutTest : public ::testing::TestWithParam<LayoutCase> {};
// The free width is 100 - 10 - 30 = 60. ThreeEqualParts splits it into 20 each: glyph at 20, text
// at 20 + 10 + 20 = 50. CentredPair puts 30 on either side. MarginAndCentredRest leaves 86 after
// the glyph, so the text starts at 14 + (86 - 30) / 2 = 42. Right gives 100 - 5 - 10 = 85 and 85 -
// 2 - 30 = 53. Top centres both across the width: 45 and 35.
TEST_P(GlyphLayoutTest, Places)
{
    const LayoutCase &c = GetParam();
    const auto L = TVelmButton::CalcGlyphLayout(QRect(0, 0, 100, 40), QSize(10, 10), QSize(30, 12), c.Layout,
                                                c.Margin, c.Spacing);
    EXPECT_EQ(L.Glyph, c.Glyph);
    EXPECT_EQ(L.Text.left(), c.TextX);
    EXPECT_EQ(L.Text.size(), QSize(30, 12));
}
// The lambda turns the case name into part of the test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Buttons, GlyphLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(ClassicButtons, LayoutOffsetsByTheClientCornerAndDropsSpacingWithoutCaption)
{
    // The glyph lands at 5 + 2 = 7 across and 7 + (40 - 10) / 2 = 22 down. The text starts at 7 +
    // 10 = 17, since the spacing of 9 is ignored for an empty caption.
    const auto L = TVelmButton::CalcGlyphLayout(QRect(5, 7, 100, 40), QSize(10, 10), QSize(0, 0), blGlyphLeft, 2, 9);
    EXPECT_EQ(L.Glyph, QPoint(7, 22));
    EXPECT_EQ(L.Text.left(), 17);   // spacing 0: nothing to space from
}

TEST(SpeedButtons, FacePictureByBadge)
{
    // Badge 3 has no face of its own, and 0 and 20 lie outside the range, so these fall back to
    // BtnFace1.
    const std::pair<int, const char *> Cases[] = {{1, "BtnFace1"}, {2, "BtnFace2"}, {3, "BtnFace1"}, {4, "BtnFace4"},
                                                  {9, "BtnFace9"}, {19, "BtnFace19"}, {20, "BtnFace1"}, {0, "BtnFace1"}};
    for (const auto &[b, name] : Cases)
        EXPECT_EQ(TVelmNiceSpeedButton::FaceName(b), name) << b;
}

TEST_F(ClassicButtonTest, SpeedButtonCachesFacesUntilTheLookChanges)
{
    auto *S = new TVelmNiceSpeedButton(Form);
    S->SetParent(Form);
    S->SetBounds(10, 10, 90, 30);
    S->SetText("Viteza");
    S->SetKind(mkSave);
    Form->Show();
    TTestHarness::Grab(S);
    // FaceStatus is a set of bits filled in by painting, hence a grab before each check. The
    // enabled paint sets 1 and the disabled paint adds 8 without dropping 1. Changing the badge
    // clears the set, so the faces are built again.
    EXPECT_EQ(S->FaceStatus, 1);
    S->SetEnabled(false);
    TTestHarness::Grab(S);
    EXPECT_EQ(S->FaceStatus, 1 | 8);
    S->SetTipBulina(9);
    EXPECT_EQ(S->FaceStatus, 0);
    EXPECT_EQ(S->BackColor, 1);
}

TEST_F(ClassicButtonTest, RecolourLeavesGlassBadgesButResetsTouchBadges)
{
    // Nested on purpose: the glass button, the edit and Inner sit on P, while the touch button and
    // the label sit on Inner. The checks on T and L therefore prove that the recolouring goes down
    // into child panels.
    auto *P = new TPanel(Form);
    P->SetParent(Form);
    auto *Inner = new TPanel(Form);
    Inner->SetParent(P);
    auto *G = new TVelmGlassButton(Form);
    G->SetParent(P);
    G->SetTipBulina(5);
    auto *T = new TVelmTouchButton(Form);
    T->SetParent(Inner);
    T->SetTipBulina(0);
    auto *L = new TLabel(Form);
    L->SetParent(Inner);
    auto *E = new TMaskEdit(Form);
    E->SetParent(P);
    P->Font()->SetColor(0x111111);
    RecolorButtonPanel(P, 0x808080, 0x202020, -1, -1, -1);
    EXPECT_EQ(P->Color(), 0x808080);
    EXPECT_EQ(Inner->Color(), 0x808080);
    EXPECT_EQ(G->TipBulina(), 5);
    EXPECT_EQ(G->Color(), 0x202020);
    EXPECT_EQ(T->TipBulina(), -1);
    // 0x202020 is dark, so ShadeColor darkens it by the factor 2 and the border becomes 0x101010.
    // The edit gets the panel's grey lightened by 20, which is 0x939393.
    EXPECT_EQ(T->UsedBorderColor(), ShadeColor(0x202020, 20, 2));
    EXPECT_EQ(T->Font()->Color(), 0x111111);
    EXPECT_EQ(L->Font()->Color(), 0x111111);
    EXPECT_EQ(E->Color(), LightenColor(0x808080, 20));
}

// ---- toolbars ----------------------------------------------------------------------------------------

class ClickRecorder : public TVelmBtnToolbar {
public:
    using TVelmBtnToolbar::TVelmBtnToolbar;
    // Stores the form's modal result as it stands at the moment of the call, so a test can tell
    // whether the button had set it before telling the toolbar.
    void ClickMe(int Sender) override { Clicks.push_back({Sender, GetParentForm(this)->ModalResult()}); }
    std::vector<std::pair<int, TModalResult>> Clicks;
};

TEST_F(ClassicButtonTest, NewToolbarKnowsNoButton)
{
    TVelmBtnToolbar Bar(Form);
    EXPECT_EQ(Bar.Height(), 210);
    EXPECT_EQ(Bar.Width(), 100);
    for (int k = 0; k < ButtonKindCount; ++k) {
        const auto K = TVelmButtonKind(k);
        EXPECT_FALSE(Bar.ButtonEnabled(K) || Bar.ButtonVisible(K) || Bar.ButtonIsCancel(K)) << k;
        // Enabling a kind that has no button must pass without effect. The empty export below
        // confirms that no slot was filled.
        Bar.SetButtonEnabled(K, true);
    }
    TVelmButtonList L;
    Bar.ExportButtons(&L);
    EXPECT_EQ(L.Count(), 0);
}

TEST_F(ClassicButtonTest, SlotsFollowKindsAndExportInKindOrder)
{
    auto *Bar = new TVelmBtnToolbar(Form);
    Bar->SetParent(Form);
    auto *Save = new TVelmNiceButton(Form);
    Save->SetParent(Bar);
    Save->SetKind(mkSave);
    EXPECT_EQ(Bar->ChildAt(mkSave), Save);
    // A change of kind has to move the button: the old slot is emptied and the new one filled,
    // otherwise ChildAt would find the same button under two kinds.
    Save->SetKind(mkEdit);
    EXPECT_EQ(Bar->ChildAt(mkSave), nullptr);
    EXPECT_EQ(Bar->ChildAt(mkEdit), Save);
    auto *Ok = new TVelmButton(Bar, mkOK);   // owned: registered at once
    Ok->SetParent(Bar);
    auto *First = new TVelmButton(Bar, mkFirst);
    First->SetParent(Bar);
    First->SetEnabled(false);
    Bar->SetButtonIsCancel(mkOK, true);
    EXPECT_TRUE(Ok->Cancel());
    Bar->SetButtonVisible(mkEdit, false);
    EXPECT_FALSE(Save->Visible());
    TVelmButtonList L;
    Bar->ExportButtons(&L);
    // The buttons were made in the order Save, Ok, First but come out as mkFirst, mkOK, mkEdit.
    // Save is hidden and First disabled, yet both are exported, with the enabled state alongside.
    ASSERT_EQ(L.Count(), 3);
    EXPECT_EQ(L.GetButton(0), First);
    EXPECT_FALSE(L.GetEnabled(0));
    EXPECT_EQ(L.GetButton(1), Ok);
    EXPECT_EQ(L.GetButton(2), Save);
    EXPECT_TRUE(L.GetEnabled(2));
}

TEST_F(ClassicButtonTest, AFreedButtonLeavesItsSlotButALaterRegistrationStays)
{
    auto *Bar = new TVelmBtnToolbar(Form);
    Bar->SetParent(Form);
    // parented only, not owned: freed without a kind change
    auto *A = new TVelmNiceButton(Form);
    A->SetParent(Bar);
    A->SetKind(mkSave);
    // The button belongs to the form and not to the toolbar, so the toolbar has to notice the loss
    // of a child it does not own. A stale pointer here would be used by the next ButtonEnabled.
    delete A;
    EXPECT_EQ(Bar->ChildAt(mkSave), nullptr);
    EXPECT_FALSE(Bar->ButtonEnabled(mkSave));
    // two of a kind: the later wins, and the earlier's going leaves it there
    auto *B = new TVelmButton(Bar, mkSave);
    auto *C = new TVelmButton(Form);
    C->SetParent(Bar);
    C->SetText("Salvez");
    C->SetKind(mkSave);
    EXPECT_EQ(Bar->ChildAt(mkSave), C);
    // The slot already points to C. Removing B may clear the slot only if it still holds B, so the
    // pointer must be compared and not just the kind.
    delete B;
    EXPECT_EQ(Bar->ChildAt(mkSave), C);
    B = new TVelmButton(Form);
    B->SetParent(Bar);
    B->SetKind(mkEdit);
    B->SetKind(mkSave);   // takes the slot from C; C changing kind later must not empty it
    C->SetKind(mkOK);
    EXPECT_EQ(Bar->ChildAt(mkSave), B);
    // C was registered under mkOK when it died, so that slot empties while mkSave keeps B.
    delete C;
    EXPECT_EQ(Bar->ChildAt(mkSave), B);
    EXPECT_EQ(Bar->ChildAt(mkOK), nullptr);
}

TEST_F(ClassicButtonTest, DisablingTheToolbarDisablesEveryChild)
{
    auto *Bar = new TVelmToolbar(Form);
    Bar->SetParent(Form);
    auto *B = new TVelmNiceButton(Form);
    B->SetParent(Bar);
    auto *E = new TEdit(Form);
    E->SetParent(Bar);
    Bar->SetEnabled(false);
    // Both a button and a plain edit are checked, because the state must reach children that know
    // nothing of toolbars.
    EXPECT_FALSE(B->Enabled());
    EXPECT_FALSE(E->Enabled());
    Bar->SetEnabled(true);
    EXPECT_TRUE(B->Enabled() && E->Enabled());
}

TEST_F(ClassicButtonTest, ClicksReachTheToolbarByKindAfterTheModalResult)
{
    auto *Bar = new ClickRecorder(Form);
    Bar->SetParent(Form);
    auto *Ok = new TVelmNiceButton(Form);
    Ok->SetParent(Bar);
    Ok->SetKind(mkOK);
    auto *Help = new TVelmButton(Form, mkHelp);
    Help->SetParent(Bar);
    Help->SetTop(60);
    Form->Show();
    Ok->Click();
    Help->Click();
    ASSERT_EQ(Bar->Clicks.size(), 2u);
    // mkOK is number 9 in the kind order. The stored mrOk shows that the form's result was set
    // before ClickMe ran, so a toolbar handler may rely on it.
    EXPECT_EQ(Bar->Clicks[0], std::make_pair(9, TModalResult(mrOk)));
    EXPECT_EQ(Bar->Clicks[1].first, int(mkHelp));
}

// ---- screenshots -------------------------------------------------------------------------------------

TEST_F(ClassicButtonTest, Gallery)
{
    Form->SetBounds(0, 0, 620, 260);
    Form->SetColor(0xE0DCD8);
    int x = 8;
    const TVelmButtonKind Kinds[] = {mkOK, mkCancel, mkSave, mkPrint, mkHelp, mkAdd};
    for (TVelmButtonKind k : Kinds) {
        auto *B = new TVelmButton(Form, k);
        B->SetParent(Form);
        B->SetLeft(x);
        B->SetTop(8);
        x += B->Width() + 8;
        auto *C = new TVelmButton(Form, k);
        C->SetParent(Form);
        C->SetLightButton(false);
        C->SetBounds(B->Left(), 56, B->Width(), 40);
        C->SetEnabled(k != mkHelp);
    }
    // Each round adds a light button and then a flat one, so Controls(2) is the light button of
    // the second kind, mkCancel. Changing the creation order changes which button is lit.
    auto *Lit = dynamic_cast<TVelmButton *>(Form->Controls(2));
    auto *Bar = new TVelmBtnToolbar(Form);
    Bar->SetParent(Form);
    Bar->SetBounds(8, 110, 600, 60);
    Bar->SetText("not shown");
    const TVelmButtonKind Speed[] = {mkSave, mkPrint1, mkFind, mkEdit};
    for (int i = 0; i < 4; ++i) {
        auto *S = new TVelmNiceSpeedButton(Form);
        S->SetParent(Bar);
        S->SetBounds(8 + i * 120, 8, 112, 44);
        S->SetText(QStringLiteral("Viteza %1").arg(i + 1));
        S->SetKind(Speed[i]);
        // The badges used are 1, 2, 3 and 9. Badge 3 has no picture of its own and shows the
        // fallback face.
        S->SetTipBulina(i == 3 ? 9 : i + 1);
        S->SetEnabled(i != 2);
    }
    Form->Show();
    Lit->SetDrawFace(true);
    ASSERT_TRUE(TTestHarness::SaveToPng(Form, vltest::outputDir("controls") + "/classic_buttons.png"));
}

}  // namespace
