// The active edit, memo and combo box (labels, keypad, recorder lines, hide mode), the owner-drawn check
// boxes, radio buttons and radio groups, and their screenshots in each module theme.
#include "controls/VelmActives.h"
#include "forms/VelmAlphaKeys.h"
#include "controls/VelmButtons.h"
#include "controls/VelmColors.h"
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "forms/VelmDBEditForm.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"
#include "tests/controls/keypadfixture.h"

#include <QImage>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Puts the controls on a small form, drives them with simulated mouse, key and focus events, and
// checks their state, the events they fire and the script lines they record. The base fixture
// builds a fresh form for a test and clears the global mode switches afterwards; the list box,
// tree and parameterised fixtures derive from it. Controls take the form as owner, so they go when
// it is deleted. Recorder tests call Record first, which routes lines into the fixture's own list.
// Tests that depend on focus call ShowActive before moving it. The last tests save pictures to
// look at instead of comparing pixels.
class ActivesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Units.Start("VelmImageSource");
        Form = CreateNew<TForm>(Application);
        Form->SetName("FTest");
        Form->SetBounds(0, 0, 420, 300);
    }
    void TearDown() override
    {
        // The form goes first, while ScriptMemo still points at Lines, so a control that wrote a
        // line on its way out would have a live list to write to.
        delete Form;
        // These are globals that outlast the fixture: a switch left on would make the next test
        // open keypads or record lines.
        TouchScreenMode = RecorderActive = HideModeActive = false;
        // Record pointed this at a member of the fixture, which would dangle once the fixture is
        // destroyed.
        ScriptMemo = nullptr;
        HideModeForm = nullptr;
    }
    // The recorder on, writing into Lines.
    void Record()
    {
        RecorderActive = true;
        ScriptMemo = &Lines;
    }
    // Shown and active, so that focus changes reach the controls.
    void ShowActive()
    {
        Form->Show();
        Form->Widget()->activateWindow();
        // Activation may arrive later through the event loop, hence the wait. A failed ASSERT
        // returns from this helper alone; the calling test still runs on.
        ASSERT_TRUE(TTestHarness::WaitFor([this] { return Form->Widget()->isActiveWindow(); }));
    }
    // Rest starts with the control's name and must bring its own closing quotes and bracket:
    // Line("RG', 'Doi', '1');") gives "  ExecuteForm(Aliases.VLE.FTest,'RG', 'Doi', '1');". FTest
    // is the form name given in SetUp.
    QString Line(const QString &Rest) const { return "  ExecuteForm(Aliases.VLE.FTest,'" + Rest; }
    // Declared first and so destroyed last, after the harness and the recorded lines.
    vltest::TUnits Units;
    TTestHarness H;
    TForm *Form = nullptr;
    TStringList Lines;
};

// Red and italic differ from the white highlight, so finding both again after the focus leaves
// shows that the label's own font came back and not some default.
TEST_F(ActivesTest, EnteringLightsTheLabelAndLeavingRestoresIt)
{
    auto *L = new TVelmActiveLabel(Form);
    L->SetParent(Form);
    L->Font()->SetColor(clRed);
    L->Font()->SetStyle({fsItalic});
    auto *E = new TVelmActiveEdit(Form);
    E->SetParent(Form);
    E->SetAssocLabel(L);
    EXPECT_EQ(L->FocusControl(), E);
    auto *Other = new TVelmActiveEdit(Form);
    Other->SetParent(Form);
    Other->SetTop(40);
    ShowActive();
    E->SetFocus();
    EXPECT_EQ(L->Font()->Color(), clWhite);
    Other->SetFocus();
    EXPECT_EQ(L->Font()->Color(), clRed);
    EXPECT_EQ(L->Font()->Style(), TFontStyles{fsItalic});
    delete L;   // the edit forgets a label that goes
    EXPECT_EQ(E->AssocLabel(), nullptr);
    // Focus goes in and out once more without an assertion: had the edit kept its pointer, this
    // would change the font of a deleted label.
    E->SetFocus();
    Other->SetFocus();
}

// No answer is queued for a pad here, so one that opened would be listed in UnexpectedModal. The
// single check at the end covers the three clicks: touch mode off, read-only, and isAlphaKeyEditor
// set.
TEST_F(ActivesTest, KeypadOpensOnlyInTouchModeOnAnEditableEdit)
{
    auto *E = new TVelmActiveEdit(Form);
    E->SetParent(Form);
    Form->Show();
    TTestHarness::Click(E);
    TouchScreenMode = true;
    E->SetReadOnly(true);
    TTestHarness::Click(E);
    // The refused click must not leave the edit in the keypad's highlight colour either.
    EXPECT_EQ(E->Color(), clWindow);
    E->SetReadOnly(false);
    // This edit is editable and touch mode is on, so the flag alone has to keep the pad closed.
    E->isAlphaKeyEditor = true;
    TTestHarness::Click(E);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << H.UnexpectedModal.join(",").toStdString();
}

// The pad docks the edit itself, highlighted, into its strip and types into it; the edit goes back
// where it was with its font, and hears Enter after an OK.
TEST_F(ActivesTest, NumericKeypadTypesIntoTheDockedEditAndRestoresOnCancel)
{
    TouchScreenMode = true;
    PadSeen Seen;
    auto *E = new TVelmActiveEdit(Form);
    E->SetParent(Form);
    E->SetBounds(20, 30, 120, 22);
    E->SetPasswordChar(u'*');
    E->Numeric = true;
    const int FontSize = E->Font()->Size();
    int Enters = 0;
    // The comparison is evaluated before the addition, so a carriage return adds 1 and any other
    // key adds 0.
    E->OnKeyPress = [&](TObject *, QChar &Key) { Enters += Key == QChar(13); };
    Form->Show();
    E->SetText("7");
    // The answer is queued before the click because Click runs the pad modally: when it returns
    // the pad has closed, and Seen holds what was noted while it was open.
    AnswerPad(H, Seen, "42", true);
    E->Click();
    EXPECT_EQ(Seen.Tag, 1);   // the numeric pad
    EXPECT_EQ(Seen.Align, E);
    EXPECT_FALSE(Seen.Clona);
    EXPECT_EQ(Seen.AlignColor, AlphaKeysHighlight);
    // The pad's text replaces the old one: "7" becomes "42", not "742".
    EXPECT_EQ(E->Text(), "42");
    EXPECT_EQ(Enters, 1);
    // From here on the checks look at the edit after the pad has closed: colour, parent, bounds
    // and font size must be what they were before it was docked.
    EXPECT_EQ(E->Color(), clWindow);
    EXPECT_EQ(E->Parent(), Form);
    EXPECT_EQ(E->BoundsRect(), QRect(20, 30, 120, 22));
    EXPECT_EQ(E->Font()->Size(), FontSize);
    // The second pad types "99" and is cancelled. The text falls back to the "42" accepted before,
    // and no further Enter is heard, so the count stays at 1.
    AnswerPad(H, Seen, "99", false);
    E->Click();
    EXPECT_EQ(E->Text(), "42");
    EXPECT_EQ(Enters, 1);
    EXPECT_EQ(Seen.Calls, 2);
}

// A cancelled pad gives every active control its text back, not only the edit.
TEST_F(ActivesTest, CancelledKeypadRestoresMemoAndComboText)
{
    TouchScreenMode = true;
    PadSeen Seen;
    // Two answers are queued because two pads open below, one for the memo and one for the combo;
    // both type the same text and cancel.
    AnswerPad(H, Seen, "tastat", false);
    AnswerPad(H, Seen, "tastat", false);
    auto *M = new TVelmActiveMemo(Form);
    M->SetParent(Form);
    M->SetText("memo");
    auto *C = new TVelmActiveCombo(Form);
    C->SetParent(Form);
    C->SetTop(120);
    C->SetText("combo");
    Form->Show();
    M->Click();
    EXPECT_EQ(M->Text(), "memo");
    // The combo's keypad is opened directly here; opening it by a mouse press has its own test
    // below.
    C->DoTouchScreen();
    EXPECT_EQ(C->Text(), "combo");
    EXPECT_EQ(Seen.Calls, 2);
    EXPECT_EQ(Seen.Tag, 990);   // the alphanumeric pad
    AnswerPad(H, Seen, "tastat", true);
    // The same memo with an accepted pad: the typed text now stays, which shows that the earlier
    // result came from the cancel and not from a pad that typed nothing.
    M->Click();
    EXPECT_EQ(M->Text(), "tastat");
}

// The pad opens on the press, and the release that follows must not open a second one, so a full
// left click counts 1. A right press opens it as well, which uses up the second answer.
TEST_F(ActivesTest, TouchPressOnTheComboOpensTheKeypadNotTheList)
{
    TouchScreenMode = true;
    PadSeen Seen;
    AnswerPad(H, Seen, "x", true);
    AnswerPad(H, Seen, "y", true);
    auto *C = new TVelmActiveCombo(Form);
    C->SetParent(Form);
    // An item gives the list something to show, so DroppedDown would be true if the press reached
    // the ordinary combo behaviour.
    C->Items()->Add("a");
    Form->Show();
    TTestHarness::MouseDown(C, mbLeft, QPoint(5, 5));
    TTestHarness::MouseUp(C, mbLeft, QPoint(5, 5));
    EXPECT_EQ(Seen.Calls, 1);
    EXPECT_FALSE(C->DroppedDown());
    TTestHarness::MouseDown(C, mbRight, QPoint(5, 5));
    EXPECT_EQ(Seen.Calls, 2);
}

// A line holds the control's name, its value and a title, with the accelerator '&' and the '#'
// taken out of the title. AddWiz is called directly here, so neither focus nor a visible form is
// needed.
TEST_F(ActivesTest, RecorderLinesOfEditMemoAndCombo)
{
    Record();
    auto *L = new TVelmActiveLabel(Form);
    L->SetCaption("&User#name");
    auto *E = new TVelmActiveEdit(Form);
    E->SetName("oUsers");
    E->SetAssocLabel(L);
    E->SetText("ADMIN");
    E->AddWiz();
    auto *D = new TVelmActiveEdit(Form);
    D->SetName("oData");
    // The text is recorded without the mask's separators: "01.02.2021" comes out as '01022021'.
    D->SetEditMask("99/99/9999;1;_");
    D->SetText("01.02.2021");
    // This edit has no associated label, so its title comes from the hint; the one above took it
    // from the label.
    D->SetHint("Da#ta");
    D->AddWiz();
    auto *M = new TVelmActiveMemo(Form);
    M->SetName("oMemo");
    // The quote must be doubled in the recorded line, otherwise it would end the script's string
    // early.
    M->SetText("it's");
    M->AddWiz();
    // With this flag set the next AddWiz writes nothing. Seven calls are made while the recorder
    // is on and six lines result.
    M->FaraAddWiz = true;
    M->AddWiz();
    auto *C = new TVelmActiveCombo(Form);
    C->SetName("oCombo");
    C->Items()->Add("Unu");
    C->Items()->Add("Doi");
    // The combo does get a parent, so its lines name the form (FTest) where those of the edits and
    // the memo cannot.
    C->SetParent(Form);
    C->SetItemIndex(1);
    C->AddWiz();
    // The style changes the third field: the default style leaves it empty, while a drop-down list
    // puts the chosen item's text there. The index is set again so that the line does not depend
    // on whether the style change kept it.
    C->SetStyle(csDropDownList);
    C->SetItemIndex(1);
    C->AddWiz();
    // With nothing selected the value is '-1' and there is no item text to record.
    C->SetItemIndex(-1);
    C->AddWiz();
    // a control placed on no parent has no form around it to name in the script alias
    const QString NoParent = "  ExecuteForm(Aliases.VLE,'";
    EXPECT_EQ(Lines.Strings(0), NoParent + "oUsers', 'ADMIN', 'Username');");
    EXPECT_EQ(Lines.Strings(1), NoParent + "oData', '01022021', 'Data');");
    EXPECT_EQ(Lines.Strings(2), NoParent + "oMemo', 'it''s', '');");
    EXPECT_EQ(Lines.Strings(3), Line("oCombo', '1', '');"));
    EXPECT_EQ(Lines.Strings(4), Line("oCombo', '1', 'Doi');"));
    EXPECT_EQ(Lines.Strings(5), Line("oCombo', '-1', '');"));
    EXPECT_EQ(Lines.Count(), 6);
    // With the recorder off, AddWiz must leave the list alone even though ScriptMemo is still set.
    RecorderActive = false;
    E->AddWiz();
    EXPECT_EQ(Lines.Count(), 6);
}

TEST_F(ActivesTest, LeavingTheEditRecordsItsLine)
{
    Record();
    auto *E = new TVelmActiveEdit(Form);
    E->SetParent(Form);
    E->SetName("oPassw");
    auto *Other = new TVelmActiveEdit(Form);
    Other->SetParent(Form);
    Other->SetTop(40);
    ShowActive();
    E->SetFocus();
    // The text is set after the focus arrived, so the line has to be built from what the edit
    // holds when it is left. Exactly one line is expected: entering the other edit records
    // nothing.
    E->SetText("abc");
    Other->SetFocus();
    ASSERT_EQ(Lines.Count(), 1);
    EXPECT_EQ(Lines.Strings(0), Line("oPassw', 'abc', '');"));
}

TEST_F(ActivesTest, HideModeRightClickMarksEditWithEmptyMenuAndMemoOnlyByColour)
{
    // The form that collects the hiding belongs to the test form and is deleted with it in
    // TearDown, which then clears HideModeForm.
    auto *Hider = new TVelmDBEditForm(Form);
    HideModeForm = Hider;
    HideModeActive = true;
    auto *E = new TVelmActiveEdit(Form);
    E->SetParent(Form);
    E->SetName("E1");
    auto *M = new TVelmActiveMemo(Form);
    M->SetParent(Form);
    M->SetName("M1");
    M->SetTop(60);
    Form->Show();
    TTestHarness::MouseDown(E, mbRight, QPoint(3, 3));
    TTestHarness::MouseDown(M, mbRight, QPoint(3, 3));
    EXPECT_EQ(E->Color(), 8158460);
    // The menu is compared by address: the edit is given the shared EmptyPopupMenu itself, while
    // the memo changes colour but keeps no menu.
    EXPECT_EQ(E->PopupMenu(), EmptyPopupMenu);
    EXPECT_EQ(M->Color(), 8158460);
    EXPECT_EQ(M->PopupMenu(), nullptr);
    TTestHarness::MouseDown(E, mbRight, QPoint(3, 3));   // a second click gives the colour back
    EXPECT_EQ(E->Color(), clWindow);
}

// ---- check boxes -------------------------------------------------------------------------------------

struct CycleCase {
    // Becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    bool AllowGrayed;
    // The state expected after each click in turn, starting from an unchecked box. The last entry
    // repeats the first to show that the cycle wraps: with three states it runs grayed, checked,
    // unchecked, grayed.
    std::vector<TCheckBoxState> States;
};
// GoogleTest finds this overload by argument lookup and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const CycleCase &c, std::ostream *os) { *os << c.name; }
const CycleCase kCycles[] = {
    {"TwoStates", false, {cbChecked, cbUnchecked, cbChecked}},
    {"ThreeStates", true, {cbGrayed, cbChecked, cbUnchecked, cbGrayed}},
};
// Joins the form fixture with the parameter, so a TEST_P body can use Form as well as GetParam.
class CheckCycleTest : public ActivesTest, public ::testing::WithParamInterface<CycleCase> {};
TEST_P(CheckCycleTest, ClicksCycle)
{
    auto *B = new TVelmActiveCheckBox(Form);
    B->SetParent(Form);
    B->SetAllowGrayed(GetParam().AllowGrayed);
    int Clicks = 0, After = 0;
    B->OnClick = [&](TObject *) { ++Clicks; };
    B->AfterChange = [&](TObject *) { ++After; };
    Form->Show();
    for (TCheckBoxState s : GetParam().States) {
        TTestHarness::Click(B);
        EXPECT_EQ(B->State(), s);
    }
    EXPECT_EQ(Clicks, 0);   // a user's click fires AfterChange, not OnClick
    EXPECT_EQ(After, int(GetParam().States.size()));
    // The space bar takes the same route as a click and adds one more AfterChange, with OnClick
    // still silent at that point.
    TTestHarness::PressKey(B, VK_SPACE);
    EXPECT_EQ(After, int(GetParam().States.size()) + 1);
    // Both calls change the state in either case, so OnClick fires twice. The space bar has just
    // moved the two-state box from checked to unchecked and the three-state box from grayed to
    // checked; neither is already grayed.
    B->SetState(cbGrayed);
    B->SetState(cbUnchecked);
    EXPECT_EQ(Clicks, 2);   // from code it does
}
// The lambda turns the case name into the suffix, giving tests such as
// Actives/CheckCycleTest.ClicksCycle/TwoStates in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Actives, CheckCycleTest, ::testing::ValuesIn(kCycles),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(ActivesTest, VetoedCheckChangeKeepsTheStateAndRecordsIt)
{
    Record();
    auto *B = new TVelmActiveCheckBox(Form);
    B->SetParent(Form);
    B->SetName("chkBig");
    B->SetText("&Fisier #mare");
    std::vector<std::pair<TCheckBoxState, TCheckBoxState>> Asked;
    // Allow is passed by reference, so the handler's answer reaches the control. Asked keeps the
    // states offered, to show that the question comes once and before the change.
    B->OnChanging = [&](TObject *, TCheckBoxState From, TCheckBoxState To, bool &Allow) {
        Asked.push_back({From, To});
        Allow = false;
    };
    int Clicks = 0, After = 0;
    B->OnClick = [&](TObject *) { ++Clicks; };
    B->AfterChange = [&](TObject *) { ++After; };
    Form->Show();
    TTestHarness::Click(B);
    EXPECT_EQ(B->State(), cbUnchecked);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0], std::make_pair(cbUnchecked, cbChecked));
    EXPECT_EQ(Clicks, 0);
    // A refused click still ends in AfterChange and still writes a recorder line, holding the
    // unchanged 'False'. Code hooked to AfterChange therefore cannot assume that the state is new.
    EXPECT_EQ(After, 1);
    // With the handler gone the same click goes through and records 'True', so the two lines
    // differ in their value alone.
    B->OnChanging = nullptr;
    TTestHarness::Click(B);
    ASSERT_EQ(Lines.Count(), 2);
    EXPECT_EQ(Lines.Strings(0), Line("chkBig', 'False', 'Fisier mare');"));
    EXPECT_EQ(Lines.Strings(1), Line("chkBig', 'True', 'Fisier mare');"));
}

// The accelerator counts as a change from code and not as a mouse click: it fires OnClick, which a
// user's click on the box does not.
TEST_F(ActivesTest, AcceleratorTogglesWithOnClick)
{
    auto *B = new TVelmActiveCheckBox(Form);
    B->SetParent(Form);
    B->SetText("&Beep");
    int Clicks = 0;
    B->OnClick = [&](TObject *) { ++Clicks; };
    ShowActive();
    // The character is a lower-case 'b' while the caption marks a capital 'B', so the match must
    // ignore case. The box must also take the focus, which is why the form is made active first.
    TMessage M{CM_DIALOGCHAR, 'b', 0, 0};
    B->Perform(M.Msg, M.WParam, M.LParam);
    EXPECT_TRUE(B->Focused());
    EXPECT_TRUE(B->Checked());
    EXPECT_EQ(Clicks, 1);
}

TEST_F(ActivesTest, CheckBoxGrowsToTheGlyphAndDrawsItsStates)
{
    TBitmap *Strip = ImageSource->GlifeImg()->GlifeGetImage(glCheck);
    // The strip has to be taller than 10 pixels, or the height of 8 set below would not prove that
    // the box grows.
    ASSERT_TRUE(Strip && Strip->Height() > 10);
    auto *B = new TVelmActiveCheckBox(Form);
    EXPECT_EQ(B->Width(), 97);
    B->SetHeight(8);
    // Switching loading on and off and then calling Loaded plays the end of reading a form from
    // its resource, the point at which the height is corrected.
    B->SetLoading(true);
    B->SetLoading(false);
    B->Loaded();
    EXPECT_EQ(B->Height(), Strip->Height());
    B->SetParent(Form);
    B->SetText("Stare");
    Form->Show();
    // The strip holds three glyphs side by side, so a third of its width is one glyph.
    const int w = Strip->Width() / 3;
    // Copies the glyph's area alone, leaving the caption out of the comparison.
    auto glyph = [&] { return TTestHarness::Grab(B).copy(0, 0, w, Strip->Height()); };
    const QImage Off = glyph();
    B->SetState(cbChecked);
    const QImage On = glyph();
    B->SetState(cbGrayed);
    const QImage Grey = glyph();
    // Three comparisons are needed: Off and Grey could be the same picture even if both differ
    // from On.
    EXPECT_NE(Off, On);
    EXPECT_NE(On, Grey);
    EXPECT_NE(Off, Grey);
}

// ---- radio groups ------------------------------------------------------------------------------------

struct GeometryCase {
    const char *name;
    // The number of items and columns, then the size of the group in pixels.
    int Items, Columns, Width, Height;
    int Index;
    // The button's place relative to the group's top left corner.
    QRect Expected;
};
void PrintTo(const GeometryCase &c, std::ostream *os) { *os << c.name; }
// Items fill a column downwards before the next one starts, and the rows are the items divided by
// the columns, rounded up. Five items in two columns of a 200 by 90 group make 3 rows and cells of
// 100 by 30, so item 3 opens the second column at (100, 0) and item 4 stands below it at (100,
// 30). Spare columns keep their width: two items in four columns are 50 wide, not 100.
const GeometryCase kGeometry[] = {
    {"FiveInTwoColumns", 5, 2, 200, 90, 3, {100, 0, 100, 30}},
    {"FiveInTwoColumnsLast", 5, 2, 200, 90, 4, {100, 30, 100, 30}},
    {"OneColumn", 3, 1, 120, 60, 2, {0, 40, 120, 20}},
    {"MoreColumnsThanItems", 2, 4, 200, 40, 1, {50, 0, 50, 40}},
    {"ThreeColumns", 7, 3, 150, 90, 6, {100, 0, 50, 30}},
};
class RadioGeometryTest : public ActivesTest, public ::testing::WithParamInterface<GeometryCase> {};
TEST_P(RadioGeometryTest, Tiles)
{
    const GeometryCase &c = GetParam();
    auto *G = new TVelmRadioGroup(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, c.Width, c.Height);
    for (int i = 0; i < c.Items; ++i)
        G->Items()->Add(QStringLiteral("Item %1").arg(i));
    // The columns are set after the items, so this call must lay out buttons that already exist.
    G->SetColumns(c.Columns);
    // An ASSERT, because the next line indexes the list and must not run if buttons are missing.
    ASSERT_EQ(G->Buttons().size(), c.Items);
    TVelmGroupButton *B = G->Buttons()[c.Index];
    EXPECT_EQ(QRect(B->Left(), B->Top(), B->Width(), B->Height()), c.Expected);
    EXPECT_TRUE(B->Visible());
}
INSTANTIATE_TEST_SUITE_P(Actives, RadioGeometryTest, ::testing::ValuesIn(kGeometry),
                         [](const auto &i) { return std::string(i.param.name); });

// Button names are the group's name and a number from 1. Columns are held within 1 to 16; an index
// past the end becomes the last item, and one below -1 becomes -1.
TEST_F(ActivesTest, RadioGroupClampsAndNamesItsButtons)
{
    auto *G = new TVelmRadioGroup(Form);
    G->SetName("RG");
    G->SetParent(Form);
    int After = 0;
    G->AfterChange = [&](TObject *) { ++After; };
    for (const char *s : {"a", "b", "c"})
        G->Items()->Add(s);
    QStringList Names;
    for (TVelmGroupButton *B : G->Buttons())
        Names << B->Name();
    EXPECT_EQ(Names, QStringList({"RG1", "RG2", "RG3"}));
    G->SetColumns(0);
    EXPECT_EQ(G->Columns(), 1);
    G->SetColumns(20);
    EXPECT_EQ(G->Columns(), 16);
    G->SetItemIndex(10);
    EXPECT_EQ(G->ItemIndex(), 2);
    EXPECT_TRUE(G->Buttons()[2]->Checked());
    G->SetItemIndex(-5);
    EXPECT_EQ(G->ItemIndex(), -1);
    EXPECT_FALSE(G->Buttons()[2]->Checked());
    // The two index changes count; adding items and changing the columns fire nothing.
    EXPECT_EQ(After, 2);
    G->SetItemIndex(2);
    // Deleting the selected last item moves the selection to the new last one, from 2 to 1, and
    // its button must be checked to match.
    G->Items()->Delete(2);
    EXPECT_EQ(G->ItemIndex(), 1);
    EXPECT_EQ(G->Buttons().size(), 2);
    EXPECT_TRUE(G->Buttons()[1]->Checked());
}

TEST_F(ActivesTest, RadioGroupClickRecordsAndAVetoChangesNothing)
{
    Record();
    auto *G = new TVelmRadioGroup(Form);
    G->SetName("RG");
    G->SetParent(Form);
    G->SetBounds(0, 0, 200, 90);
    for (const char *s : {"&Unu", "D#oi", "Trei"})
        G->Items()->Add(s);
    int Clicks = 0;
    G->OnClick = [&](TObject *) { ++Clicks; };
    ShowActive();
    TTestHarness::Click(G->Buttons()[1]);
    EXPECT_EQ(G->ItemIndex(), 1);
    EXPECT_EQ(Clicks, 1);
    ASSERT_EQ(Lines.Count(), 1);
    EXPECT_EQ(Lines.Strings(0), Line("RG', 'Doi', '1');"));
    // The group asks through OnModify. Unlike the check box, a refused change here fires no
    // OnClick and records no line, so both counts stay at 1.
    G->OnModify = [](TObject *, bool &Can) { Can = false; };
    TTestHarness::Click(G->Buttons()[2]);
    EXPECT_EQ(G->ItemIndex(), 1);
    EXPECT_FALSE(G->Buttons()[2]->Checked());
    QChar Space(u' ');
    G->Buttons()[0]->SetFocus();
    // The keyboard must pass the same question as the mouse, so the space bar on the first button
    // is refused too.
    TTestHarness::PressKey(G->Buttons()[0], VK_SPACE);
    EXPECT_EQ(G->ItemIndex(), 1);
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Lines.Count(), 1);
}

// ---- the list box ------------------------------------------------------------------------------------

class ListBoxTest : public ActivesTest {
protected:
    // Builds a four-item list whose events write into Moves and Changes. The handlers are set
    // after the items are added, so filling the list is not counted.
    TVelmActiveListBox *Make(bool AllowMove)
    {
        auto *L = new TVelmActiveListBox(Form);
        L->SetParent(Form);
        L->SetBounds(10, 10, 150, 120);
        for (const char *s : {"zero", "unu", "doi", "trei"})
            L->Items()->Add(s);
        L->SetAllowMove(AllowMove);
        L->OnItemMove = [this](TObject *, int From, int To) { Moves.push_back({From, To}); };
        L->OnChange = [this](TObject *) { ++Changes; };
        return L;
    }
    // The middle of an item's rectangle, in the list's own coordinates, keeps simulated clicks
    // away from the borders between rows.
    QPoint Centre(TVelmActiveListBox *L, int i) { return L->ItemRect(i).center(); }
    // Presses on one item, sends a move for each item passed on the way and releases on the last.
    // It works downwards: if To lies above From, the loop sends no move at all.
    void Drag(TVelmActiveListBox *L, int From, int To)
    {
        TTestHarness::MouseDown(L, mbLeft, Centre(L, From));
        for (int i = From + 1; i <= To; ++i) {
            const QPoint P = Centre(L, i);
            // Sent as a message because the left button must be reported as held during the move;
            // x travels in the low word and y in the high word.
            L->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(P.x(), P.y()));
        }
        TTestHarness::MouseUp(L, mbLeft, Centre(L, To));
    }
    std::vector<std::pair<int, int>> Moves;
    int Changes = 0;
};

TEST_F(ListBoxTest, DraggingMovesTheItemStepByStepOnlyWhenAllowed)
{
    auto *L = Make(false);
    Form->Show();
    Drag(L, 0, 2);
    EXPECT_EQ(L->Items()->Strings(0), "zero");
    EXPECT_TRUE(Moves.empty());
    L->SetAllowMove(true);
    // Clears the selection left by the refused drag, so the second one starts afresh.
    L->SetItemIndex(-1);
    Drag(L, 0, 2);
    // The item moves one place per row crossed, so OnItemMove reports {0, 1} and {1, 2} and not a
    // single {0, 2}. The order ends as unu, doi, zero, trei.
    EXPECT_EQ(Moves, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
    EXPECT_EQ(L->Items()->Strings(2), "zero");
    EXPECT_EQ(L->Items()->Strings(0), "unu");
}

TEST_F(ListBoxTest, ShiftArrowsMoveWithinTheList)
{
    auto *L = Make(true);
    ShowActive();
    L->SetFocus();
    L->SetItemIndex(0);
    TTestHarness::PressKey(L, VK_UP, {ssShift});   // the first item: nothing to move
    EXPECT_TRUE(Moves.empty());
    TTestHarness::PressKey(L, VK_DOWN, {ssShift});
    EXPECT_EQ(Moves, (std::vector<std::pair<int, int>>{{0, 1}}));
    // The selection travels with the moved item, so repeated key presses keep moving the same one.
    EXPECT_EQ(L->ItemIndex(), 1);
    EXPECT_EQ(L->Items()->Strings(1), "zero");
    L->SetItemIndex(3);
    TTestHarness::PressKey(L, VK_DOWN, {ssShift});   // the last item
    EXPECT_EQ(Moves.size(), 1u);
}

// OnChange follows a change of the selected index, not the click: the second click on item 1
// leaves the count at 1. OldItemIndex then holds the index from before the latest change.
TEST_F(ListBoxTest, ClickingAnotherItemFiresOnChangeOnce)
{
    auto *L = Make(false);
    Form->Show();
    const int First = 1;
    TTestHarness::MouseDown(L, mbLeft, Centre(L, First));
    TTestHarness::MouseUp(L, mbLeft, Centre(L, First));
    EXPECT_EQ(L->ItemIndex(), First);
    EXPECT_EQ(Changes, 1);
    TTestHarness::MouseDown(L, mbLeft, Centre(L, First));
    TTestHarness::MouseUp(L, mbLeft, Centre(L, First));
    EXPECT_EQ(Changes, 1);
    TTestHarness::MouseDown(L, mbLeft, Centre(L, 0));
    TTestHarness::MouseUp(L, mbLeft, Centre(L, 0));
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(L->OldItemIndex(), First);
}

TEST_F(ListBoxTest, LeavingRecordsIndexAndItemAndTheLabelIsBoldWhileInside)
{
    Record();
    auto *Lab = new TVelmActiveLabel(Form);
    Lab->SetParent(Form);
    Lab->SetTop(200);
    auto *L = Make(false);
    L->SetName("Pozitie");
    L->SetAssocLabel(Lab);
    L->SetHint("Po#zitie");
    auto *Other = new TVelmActiveEdit(Form);
    Other->SetParent(Form);
    Other->SetTop(150);
    ShowActive();
    L->SetFocus();
    EXPECT_TRUE(Lab->Font()->Style().Contains(fsBold));
    // With no item selected the line written on leaving carries the title where an item's text
    // would stand. The title has lost its '#'.
    L->SetItemIndex(-1);
    Other->SetFocus();
    EXPECT_FALSE(Lab->Font()->Style().Contains(fsBold));
    // Selecting from code while the focus is elsewhere writes nothing; the second line comes from
    // the explicit AddWiz.
    L->SetItemIndex(2);
    L->AddWiz();
    ASSERT_EQ(Lines.Count(), 2);
    EXPECT_EQ(Lines.Strings(0), Line("Pozitie', '-1', 'Pozitie');"));
    EXPECT_EQ(Lines.Strings(1), Line("Pozitie', '2', 'doi');"));
}

// ---- the tree view -----------------------------------------------------------------------------------

class TreeTest : public ActivesTest {
protected:
    // Builds two roots: Radacina, with the children Ramura (which has the child Frunza) and
    // Ultima, and Alta radacina, which has none. A is kept as the first root and B as Ramura.
    TVelmTreeView *Make()
    {
        auto *T = new TVelmTreeView(Form);
        T->SetName("Arbore");
        T->SetParent(Form);
        T->SetBounds(10, 10, 260, 200);
        A = T->Items()->Add(nullptr, "Radacina");
        B = T->Items()->AddChild(A, "Ramura");
        T->Items()->AddChild(B, "Frunza");
        T->Items()->AddChild(A, "Ultima");
        T->Items()->Add(nullptr, "Alta radacina");
        return T;
    }
    // The tree owns these nodes; they are valid from Make until the tree goes or its nodes are
    // deleted.
    TTreeNode *A = nullptr, *B = nullptr;
};

TEST_F(TreeTest, BulletsFollowChildrenAndSelection)
{
    auto *T = Make();
    // Index 0 belongs to a node with children, 1 to one without and 2 to a selected one without.
    EXPECT_EQ(TVelmTreeView::ImageIndexOf(A, false), 0);
    EXPECT_EQ(TVelmTreeView::ImageIndexOf(A->GetLastChild(), false), 1);
    EXPECT_EQ(TVelmTreeView::ImageIndexOf(A->GetLastChild(), true), 2);
    EXPECT_TRUE(T->ReadOnly());
    EXPECT_FALSE(T->ShowButtons());
    ASSERT_NE(T->Images(), nullptr);
}

TEST_F(TreeTest, ImplaceButtonStandsOverTheSelectedText)
{
    auto *T = Make();
    T->SetHasButton(true);
    ASSERT_NE(T->ImplaceButton(), nullptr);
    EXPECT_EQ(T->ImplaceButton()->Name(), "Arbore_Btn");
    EXPECT_FALSE(T->ImplaceButton()->Visible());
    bool Allow = false;
    // Allow is captured by reference, so changing it later alters the answer at the next paint,
    // when the tree asks again.
    T->OnGetImplaceButtonState = [&](TTreeNode *, bool &Enabled) { Enabled = Allow; };
    int Clicks = 0;
    T->OnImplaceBtnClick = [&](TObject *Sender) { Clicks += Sender == T->ImplaceButton(); };
    // Expands the levels below as well, so that B is on view and can be painted.
    A->Expand(true);
    Form->Show();
    T->SetSelected(B);
    // The grab forces a paint, and painting the selected node is what places the button, names it
    // and sets its enabled state. Without it the button would still be hidden.
    TTestHarness::Grab(T);
    TVelmGlassButton *Btn = T->ImplaceButton();
    EXPECT_TRUE(Btn->Visible());
    EXPECT_FALSE(Btn->Enabled());
    EXPECT_EQ(Btn->Caption(), "Ramura");
    EXPECT_EQ(Btn->Font()->Color(), clRed);
    EXPECT_EQ(Btn->Width(), T->Canvas()->TextWidth("Ramura") + 15);
    Allow = true;
    // Changing Allow alone has no effect on the button; the tree must paint again first.
    T->Invalidate();
    TTestHarness::Grab(T);
    EXPECT_TRUE(Btn->Enabled());
    Btn->Click();
    EXPECT_EQ(Clicks, 1);
    A->Collapse(false);   // collapsing and expanding hide it until the next paint of the selection
    A->Expand(false);
    EXPECT_FALSE(Btn->Visible());
    T->SetHasButton(false);
    EXPECT_EQ(T->ImplaceButton(), nullptr);
}

TEST_F(TreeTest, KeysAreRecordedAndF4F5AreConsumed)
{
    Record();
    auto *T = Make();
    T->SetHint("Me&niu");
    std::vector<uint16_t> Seen;
    T->OnKeyDown = [&](TObject *, uint16_t &Key, TShiftState) { Seen.push_back(Key); };
    auto *Other = new TVelmActiveEdit(Form);
    Other->SetParent(Form);
    Other->SetTop(230);
    ShowActive();
    T->SetFocus();
    T->SetSelected(A);
    int Dialogs = 0;
    // Set before F4 is pressed because the dialog is modal and the key press returns only once it
    // has been closed.
    H.OnModal([&](TCustomForm *F) {   // the find dialog that F4 opens
        ++Dialogs;
        F->SetModalResult(mrCancel);
    });
    TTestHarness::PressKey(T, VK_F4);
    EXPECT_EQ(Seen.front(), uint16_t(VK_F4));   // OnKeyDown sees F4 before the find dialog takes it
    EXPECT_EQ(Dialogs, 1);
    // the dialog took the focus, so the tree wrote what it had as it lost it
    ASSERT_EQ(Lines.Count(), 1);
    EXPECT_TRUE(T->KeysBuffer.isEmpty());
    // the window system gives the window its activation back, which the offscreen toolkit does not
    ShowActive();
    T->SetFocus();
    TTestHarness::PressKey(T, VK_F5);   // repeats the search without a dialog
    TTestHarness::PressKey(T, VK_DOWN);
    TTestHarness::TypeText(T, "x");
    EXPECT_EQ(Dialogs, 1);
    // Special keys are buffered by name in brackets and plain characters as typed. The buffer is
    // written as one line when the tree loses the focus, and is then emptied.
    EXPECT_EQ(T->KeysBuffer, "[F5][Down]x");
    Other->SetFocus();
    ASSERT_EQ(Lines.Count(), 2);
    EXPECT_EQ(Lines.Strings(0), Line("Arbore', '[F4]', 'Meniu');"));
    EXPECT_EQ(Lines.Strings(1), Line("Arbore', '[F5][Down]x', 'Meniu');"));
    EXPECT_TRUE(T->KeysBuffer.isEmpty());
}

TEST_F(TreeTest, DisabledTreeWritesGreyAndScrollingRightMovesTheOffset)
{
    auto *T = Make();
    T->SetEnabled(false);
    EXPECT_EQ(T->Font()->Color(), clGray);
    T->SetEnabled(true);
    EXPECT_EQ(T->Font()->Color(), clBlack);
    // The long text hangs under B, so the full expansion that follows is needed before the row can
    // widen the view.
    T->Items()->AddChild(B, QString(80, u'W'));   // wider than the view: it scrolls sideways
    T->FullExpand();
    Form->Show();
    TTestHarness::Grab(T);
    EXPECT_EQ(T->Ox(), 0);
    auto *Bar = static_cast<QTreeWidget *>(T->Widget())->horizontalScrollBar();
    // Without a scroll range the bar would hold the value 30 back at 0 and the next check would
    // blame the offset.
    ASSERT_GT(Bar->maximum(), 0);
    Bar->setValue(30);
    EXPECT_EQ(T->Ox(), 30);
    Bar->setValue(0);
    EXPECT_EQ(T->Ox(), 0);
}

// A root's lines and expand button stand inside the view, as its children's do one indent further in.
TEST_F(TreeTest, RootLinesStartInsideTheView)
{
    auto *T = Make();
    T->SetShowButtons(true);
    T->SetExpandButtonSize(4);
    A->Expand(false);
    Form->Show();
    // The viewport is grabbed, not the form, so that pixel positions agree with the node
    // rectangles.
    QWidget *View = static_cast<QTreeWidget *>(T->Widget())->viewport();
    const QImage Img = View->grab().toImage();
    // the columns of a node's row that hold a vertical grey run of at least 5 pixels: its lines and
    // its button's edges
    const auto Lines = [&](TTreeNode *Node) {
        // The whole row is scanned, not just the text. Inside this test the lambda's name hides
        // the recorder list of the fixture.
        const QRect Row = Node->DisplayRect(false);
        QList<int> Columns;
        for (int x = 0; x < 60; ++x) {
            int Run = 0, Longest = 0;
            for (int y = Row.top(); y <= Row.bottom(); ++y) {
                // The mask drops the alpha byte so that the colour alone is compared; any other
                // pixel starts the run again. A horizontal line gives runs of 1 and is left out.
                Run = (Img.pixel(x, y) & 0xFFFFFF) == 0x808080 ? Run + 1 : 0;
                Longest = std::max(Longest, Run);
            }
            if (Longest >= 5)
                Columns << x;
        }
        return Columns;
    };
    const QList<int> Root = Lines(A), Child = Lines(B);
    ASSERT_FALSE(Root.isEmpty()) << "the root's button and lines show";
    EXPECT_GE(Root.first(), 1) << "inside the view";
    // Checks one direction: each of the root's columns must appear in the child's row, shifted by
    // one indent. The child may have further columns of its own.
    for (int x : Root)
        EXPECT_TRUE(Child.contains(x + T->Indent())) << x << ": the child's one indent further in";
}

TEST_F(TreeTest, WheelMovesTheSelectionByOneVisibleNode)
{
    auto *T = Make();
    A->Expand(false);
    Form->Show();
    T->SetSelected(A);
    // The wheel distance sits in the high word as a signed 16-bit number. The two casts keep a
    // negative value from spilling over: -120 becomes 0xFF88 and the word 0xFF880000.
    auto wheel = [&](int Delta) { T->Perform(WM_MOUSEWHEEL, WPARAM(uint16_t(int16_t(Delta))) << 16, 0); };
    wheel(-120);
    EXPECT_EQ(T->Selected(), B);
    wheel(-120);   // Ramura is collapsed: its child is skipped
    EXPECT_EQ(T->Selected()->Text(), "Ultima");
    wheel(120);
    EXPECT_EQ(T->Selected(), B);
}

TEST_F(TreeTest, Screenshot)
{
    auto *T = Make();
    T->SetShowButtons(true);
    T->SetExpandButtonSize(4);
    T->SetHasButton(true);
    A->Expand(false);
    Form->Show();
    T->SetSelected(A->GetLastChild());
    auto *T2 = new TVelmTreeView(Form);
    T2->SetParent(Form);
    T2->SetBounds(280, 10, 130, 200);
    T2->SetExpandButtonStyle(ebsBtnFace);
    T2->SetShowButtons(true);
    T2->SetExpandButtonSize(5);
    TTreeNode *R = T2->Items()->Add(nullptr, "Fata buton");
    T2->Items()->AddChild(R, "Copil");
    T2->Items()->Add(nullptr, "Inchis")->Owner();
    // The second root gets a child but is not expanded, so the picture shows a closed expand
    // button next to the open one of the first root.
    T2->Items()->AddChild(T2->Items()->Root(1), "Ascuns");
    R->Expand(false);
    TTestHarness::Grab(Form);   // the first paint places the selected node's button
    ASSERT_TRUE(TTestHarness::SaveToPng(Form, vltest::outputDir("controls") + "/tree_view.png"));
    // The list is made after the tree picture is saved, so it does not appear there; its own
    // picture is taken of the control alone.
    auto *L = new TVelmActiveListBox(Form);
    L->SetParent(Form);
    L->SetBounds(10, 215, 200, 70);
    for (const char *s : {"Coloana 1", "Coloana 2", "Coloana 3"})
        L->Items()->Add(s);
    L->SetItemIndex(1);
    ASSERT_TRUE(TTestHarness::SaveToPng(L, vltest::outputDir("controls") + "/list_box.png"));
}

// ---- screenshots -------------------------------------------------------------------------------------

// Every new control on the colours of each module theme: dark, light and the presets 3 to 10.
TEST_F(ActivesTest, GalleryInEachTheme)
{
    TDesignObj Theme;
    // The first two numbers have their own setters and the rest go through SetDesignValues; 2 is
    // left out.
    for (int Tip : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}) {
        if (Tip == 0)
            Theme.SetDark();
        else if (Tip == 1)
            Theme.SetLight();
        else
            Theme.SetDesignValues(Tip, mDate, QString());
        // Each theme gets a new form of its own, deleted at the end of the round, so no colour
        // carries over from the theme before.
        TForm *F = CreateNew<TForm>(Application);
        F->SetBounds(0, 0, 460, 330);
        F->SetColor(Theme.StartBkColor);
        // Set before the controls are added; the label takes its colour from here through
        // SetParentFont.
        F->Font()->SetColor(Theme.BaraMenuFontColor);
        auto *L = new TVelmActiveLabel(F);
        L->SetParent(F);
        L->SetBounds(8, 10, 80, 16);
        L->SetCaption("&Utilizator");
        L->SetParentFont(true);
        auto *E = new TVelmActiveEdit(F);
        E->SetParent(F);
        E->SetBounds(96, 8, 150, 21);
        E->SetText("postgres");
        E->SetAssocLabel(L);
        E->SetLabelColor(Theme.MainMenuSelFontColor);
        auto *P = new TVelmActiveEdit(F);
        P->SetParent(F);
        P->SetBounds(96, 34, 150, 21);
        P->SetPasswordChar(u'*');
        P->SetText("secret");
        auto *C = new TVelmActiveCombo(F);
        C->SetParent(F);
        C->SetBounds(96, 60, 150, 21);
        C->Items()->Add("Oracle");
        C->Items()->Add("PostgreSQL");
        C->SetItemIndex(1);
        auto *M = new TVelmActiveMemo(F);
        M->SetParent(F);
        M->SetBounds(256, 8, 196, 73);
        M->SetText("Mesaj 1\r\nMesaj 2 cu 'citat'");
        const TCheckBoxState States[] = {cbUnchecked, cbChecked, cbGrayed};
        // One box per state, 22 pixels apart at 92, 114 and 136. The third is both grayed and
        // disabled.
        for (int i = 0; i < 3; ++i) {
            auto *B = new TVelmActiveCheckBox(F);
            B->SetParent(F);
            B->SetBounds(8, 92 + i * 22, 150, 20);
            B->SetColor(Theme.StartBkColor);
            B->Font()->SetColor(Theme.TabFontColor);
            B->SetText(QStringLiteral("&Optiune %1").arg(i + 1));
            B->SetAllowGrayed(true);
            B->SetState(States[i]);
            B->SetEnabled(i != 2);
        }
        auto *G = new TVelmRadioGroup(F);
        G->SetParent(F);
        G->SetBounds(170, 92, 282, 66);
        G->SetColor(Theme.BaraColor);
        G->Font()->SetColor(Theme.BaraMenuFontColor);
        G->SetColumns(2);
        for (const char *s : {"&Date", "&Liste", "Doc&ument", "&Service"})
            G->Items()->Add(s);
        G->SetItemIndex(1);
        auto *Lone = new TVelmRadioButton(F);
        Lone->SetParent(F);
        Lone->SetBounds(170, 166, 140, 20);
        Lone->SetColor(Theme.StartBkColor);
        Lone->SetText("Buton &radio");
        Lone->SetAlignment(taLeftJustify);
        Lone->SetChecked(true);
        // the buttons on a bar of the theme's colours, a list and a tree
        auto *Bar = new TVelmBtnToolbar(F);
        Bar->SetParent(F);
        Bar->SetBounds(8, 192, 444, 48);
        auto *Ok = new TVelmButton(Bar, mkOK);
        Ok->SetParent(Bar);
        Ok->SetBounds(4, 4, 80, 40);
        auto *Speed = new TVelmNiceSpeedButton(F);
        Speed->SetParent(Bar);
        Speed->SetBounds(90, 4, 100, 40);
        Speed->SetKind(mkSave);
        Speed->SetText("Salvez");
        Speed->SetTipBulina(Theme.TipBulinaF);
        auto *Glass = new TVelmGlassButton(F);
        Glass->SetParent(Bar);
        Glass->SetBounds(196, 4, 100, 40);
        Glass->SetCaption("Listare");
        Glass->SetModalResult(mrNone);
        Glass->SetKind(mkPrint);
        // Called once the three buttons stand on the bar, since it is given the panel and not the
        // buttons themselves.
        RecolorButtonPanel(Bar, Theme.BaraColor, Theme.ButoaneBaraColor, Theme.BaraMenuFontColor, -1,
                           Theme.TipBulinaF);
        auto *List = new TVelmActiveListBox(F);
        List->SetParent(F);
        List->SetBounds(8, 246, 150, 76);
        for (const char *s : {"Coloana 1", "Coloana 2", "Coloana 3"})
            List->Items()->Add(s);
        List->SetItemIndex(1);
        auto *Tree = new TVelmTreeView(F);
        Tree->SetParent(F);
        Tree->SetBounds(166, 246, 286, 76);
        Tree->SetColor(Theme.SubMenuColor);
        TTreeNode *Root = Tree->Items()->Add(nullptr, "Module");
        Tree->Items()->AddChild(Root, "Date");
        Tree->Items()->AddChild(Root, "Liste");
        Root->Expand(false);
        F->Show();
        // Focus goes in after the form is shown, so the picture is taken with the edit entered and
        // its label eligible for the theme's highlight colour.
        E->SetFocus();
        ASSERT_TRUE(TTestHarness::SaveToPng(F, vltest::outputDir("controls") + QStringLiteral("/actives_theme%1.png").arg(Tip)));
        delete F;
    }
}

}  // namespace
