// The message-stack window driven as a user would: its resource, buttons, keys and memos.
#include "forms/InputText.h"
#include "controls/VelmTitle.h"
#include "controls/VelmActives.h"
#include "core/VelmDBDataModule.h"
#include "forms/VelmHolderWindow.h"

#include "controls/VelmButtons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "platform/vcl/WinApi.h"
#include "tests/core/coretest.h"
#include "tests/core/tracewindow.h"

#include "tests/common/testenv.h"

#include <QHash>
#include <QImage>
#include <QPlainTextEdit>
#include <QWidget>

#include <cmath>

namespace {

using ::testing::ElementsAre;

// Drives the window that Window() returns, fetched once the base set-up has run. Prompts are
// modal, so a test arms AnswerFind before the click or key that opens one.
class MsgHolderWindow : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        W = Window();
    }
    void Fill(const QStringList &lines)
    {
        // Emptied first, so that the positions and line lists a test expects depend on its own
        // lines alone.
        W->MsgMemo->Clear();
        for (const QString &l : lines)
            W->AddLine(l);
    }
    QString Selected() const { return W->MsgMemo->SelText(); }
    // Answers the next find prompt with Text (OK) or cancels it.
    void AnswerFind(const QString &Text, bool Ok = true)
    {
        // Text and Ok are captured by value because the prompt opens after AnswerFind has
        // returned. Whatever the test wants to know of the box is copied out here, while the box
        // still exists.
        H.OnModal([this, Text, Ok](TCustomForm *F) {
            BusyDuringPrompt = MsgHolderBusy;
            auto *box = dynamic_cast<TEInputText *>(F);
            ASSERT_TRUE(box);
            Prompt = box->PLabel->Caption();
            BoxTop = box->Top();
            box->AE->SetText(Text);
            F->SetModalResult(Ok ? mrOk : mrCancel);
        });
    }
    TTestHarness H;
    TMsgHolder *W = nullptr;
    bool BusyDuringPrompt = false;
    QString Prompt;
    int BoxTop = 0;
};

TEST_F(MsgHolderWindow, ResourceGivesEveryComponentItsTextAndHandler)
{
    EXPECT_EQ(W->Caption(), "Stiva de mesaje");
    // Position and size are read from a second window made from the resource, since the one under
    // test does not keep the design size: it opens at 600 by 200, not 698 by 484.
    const std::unique_ptr<TMsgHolder> fresh(New<TMsgHolder>(nullptr));
    EXPECT_EQ(QList<int>({fresh->Left(), fresh->Top(), fresh->ClientWidth(), fresh->ClientHeight(), fresh->AlphaBlendValue()}),
              QList<int>({570, 273, 698, 484, 150}));
    EXPECT_TRUE(W->AlphaBlend());
    EXPECT_TRUE(W->KeyPreview());
    EXPECT_EQ(W->FormStyle(), fsStayOnTop);
    const QList<std::pair<TControl *, QString>> hints = {
        {W->BPlus, "Transparent"}, {W->BMinus, "Opac"}, {W->BComponents, "Application active componets"},
        {W->BFind, "Cauta text"}, {W->BFindNext, "Repeta cautarea"},
        {W->BHide, "Memorare fara afisare#ascunde/arata text"}, {W->BClear, "Sterge textul"}};
    for (const auto &[control, hint] : hints)
        EXPECT_EQ(control->Hint(), hint) << control->Name().toStdString();
    // the framework's buttons with their kinds; once shown, the tool buttons start no stopwatch
    const QList<std::pair<TVelmNiceButton *, TVelmButtonKind>> kinds = {
        {W->BPlus, mkSagDown}, {W->BMinus, mkSagUp}, {W->BComponents, mkHelp1}, {W->BFind, mkLupa},
        {W->BFindNext, mkFindNext}, {W->BHide, mkView}, {W->BClear, mkDeleteMic}, {W->oBtCancel, mkExit}};
    for (const auto &[button, kind] : kinds) {
        EXPECT_EQ(button->Kind(), kind) << button->Name().toStdString();
        // The comparison is the expected value itself: true for each tool button, false for the
        // cancel button.
        EXPECT_EQ(button->VoodooButton, button != W->oBtCancel) << button->Name().toStdString();
    }
    EXPECT_EQ(W->oBtCancel->ModalResult(), mrCancel);
    EXPECT_THAT(QStringList({W->BTrace->Caption(), W->Beep->Caption(), W->NoMsg->Caption(), W->AutoSalvare->Caption(),
                             W->SQL->Caption(), W->oBtCancel->Caption(), W->Label2->Caption(), W->Label1->Caption(),
                             W->Label3->Caption()}),
                ElementsAre("Debug", " Beep", "NoMsg", " AutoSalvare", "SQL", "&Renunt", "Constante utilizate",
                            "Raman liniile care contin:", "Acces respins"));
    EXPECT_EQ(W->PStart->Height(), 40);
    EXPECT_EQ(W->PStart->Color(), TColor(13749912));
    EXPECT_EQ(W->Panel4->Width(), 167);
    EXPECT_EQ(W->KMemo->Color(), TColor(10343408));
    EXPECT_EQ(W->PMemo->Color(), TColor(11053311));
    EXPECT_TRUE(W->KMemo->ReadOnly());
    EXPECT_EQ(W->oBtCancel->ModalResult(), mrCancel);
}

TEST_F(MsgHolderWindow, BoxesStoreTheirStateWhenClicked)
{
    // Unchecked first, so that one click is sure to leave the box checked.
    W->BTrace->SetChecked(false);
    W->SQL->SetChecked(false);
    TTestHarness::Click(W->BTrace);
    TTestHarness::Click(W->SQL);
    TTestHarness::Click(W->NoMsg);
    // A click on a box runs its veto event, not its OnClick: "SQL" and "NoMsg" store their state from
    // there; "Debug" has no such handler and is remembered when the window closes, though the trace
    // follows the box at once.
    EXPECT_FALSE(MsgHolderTrace);
    EXPECT_TRUE(W->TraceMode());
    EXPECT_TRUE(MsgHolderSQL);
    EXPECT_TRUE(MsgHolderQuiet);
    TTestHarness::Click(W->Beep);
    EXPECT_FALSE(BeepMsgHolder) << "Beep is remembered only when the window closes";
    // Closing is what stores Beep and Debug, so the checks that both are still false have to come
    // before this click. The window is read again afterwards: closing hides it and does not
    // destroy it at once.
    TTestHarness::Click(W->oBtCancel);
    EXPECT_FALSE(MsgHolderCreated);
    EXPECT_FALSE(W->Visible());
    EXPECT_TRUE(BeepMsgHolder);
    EXPECT_TRUE(MsgHolderTrace);
}

// Minus makes the window more opaque and plus more transparent, in steps of 50. From 150 three
// clicks on minus give 200, 250 and then 255, not 300.
TEST_F(MsgHolderWindow, TransparencyButtonsStepByFiftyWithinBounds)
{
    W->SetAlphaBlendValue(150);
    TTestHarness::Click(W->BMinus);
    EXPECT_EQ(W->AlphaBlendValue(), 200);
    TTestHarness::Click(W->BMinus);
    TTestHarness::Click(W->BMinus);
    EXPECT_EQ(W->AlphaBlendValue(), 255);
    W->SetAlphaBlendValue(120);
    TTestHarness::Click(W->BPlus);
    EXPECT_EQ(W->AlphaBlendValue(), 70);
    // A full step from 70 would give 20, but the value ends at 50, and the second double-click
    // leaves it there.
    W->PStartDblClick(W->PDate);
    EXPECT_EQ(W->AlphaBlendValue(), 50);
    W->PStartDblClick(W->Panel1);
    EXPECT_EQ(W->AlphaBlendValue(), 50);
}

TEST_F(MsgHolderWindow, ClearKeepsOnlyTheLinesThatContainAKeepLine)
{
    Fill({"alpha", "Beta one", "gamma", "BETA two", "delta"});
    W->AddLineK("K");
    // Adds two lines, the text and a row of macrons below it, which is why PLines holds 2.
    TraceAccessDenied("P");
    TTestHarness::Click(W->BClear);
    EXPECT_TRUE(Trace().isEmpty());
    EXPECT_EQ(W->KLines()->Count(), 1) << "without filter lines only the trace is emptied";
    EXPECT_EQ(W->PLines()->Count(), 2);

    Fill({"alpha", "Beta one", "gamma", "BETA two", "delta", "", "Delta"});
    // Three filter lines, the middle one empty. Matching ignores case and looks anywhere in the
    // line: "beta" keeps "Beta one" and "BETA two", "LTA" keeps "delta" and "Delta". The empty one
    // has to be skipped, since an empty text is contained in every line and nothing would be
    // cleared.
    W->Keep->SetText("beta\r\n\r\nLTA");
    TTestHarness::Click(W->BClear);
    EXPECT_THAT(Trace(), ElementsAre("Beta one", "BETA two", "delta", "Delta")) << "an empty filter line keeps nothing";
    EXPECT_TRUE(W->MsgMemo->Visible());
    // Unlike the clear without a filter, this one also empties the constants and the refused
    // accesses.
    EXPECT_EQ(W->KLines()->Count(), 0);
    EXPECT_EQ(W->PLines()->Count(), 0);
}

TEST_F(MsgHolderWindow, FindThenFindNextSkipsTheAdjacentOccurrence)
{
    Fill({"ababab"});
    AnswerFind("AB");
    TTestHarness::Click(W->BFind);
    EXPECT_TRUE(BusyDuringPrompt);
    EXPECT_FALSE(MsgHolderBusy);
    EXPECT_EQ(Prompt, "Cauta:");
    EXPECT_EQ(BoxTop, W->PStart->ClientOrigin().y() + W->PStart->Height() + 5) << "placed under the top strip";
    EXPECT_EQ(W->MsgMemo->SelStart(), 0);
    EXPECT_EQ(Selected(), "ab");
    // SelIndex counts from 1 and, after a find, stands just past the match: 1 + 2 = 3.
    EXPECT_EQ(W->SelIndex, 3);

    // The search goes on from the character after SelIndex, here the 4th, so the "ab" at 3 is
    // passed over and the one at 5 is found. This time SelIndex takes the start of the match, 5,
    // not its end.
    TTestHarness::Click(W->BFindNext);
    EXPECT_EQ(W->MsgMemo->SelStart(), 4);
    EXPECT_EQ(Selected(), "ab");
    EXPECT_EQ(W->SelIndex, 5);
    // Only the 6th character, "b", is left to search.
    TTestHarness::Click(W->BFindNext);
    EXPECT_EQ(W->MsgMemo->SelStart(), 4) << "no further occurrence: the selection stays";
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

TEST_F(MsgHolderWindow, FindAcrossLinesCountsLineBreaksAsTwoCharacters)
{
    Fill({"first", "second needle"});
    AnswerFind("needle");
    W->BFindClick(nullptr);
    // 5 letters of "first", 2 for the line break and 7 for "second " put the match at 14, counted
    // from 0.
    EXPECT_EQ(W->MsgMemo->SelStart(), 14);
    EXPECT_EQ(Selected(), "needle");

    AnswerFind("absent");
    W->BFindClick(nullptr);
    // A search that fails sets SelIndex back to 0, so the next one begins at the top.
    EXPECT_EQ(W->SelIndex, 0);
    AnswerFind("ignored", false);
    W->BFindClick(nullptr);
    EXPECT_EQ(W->SearchText, "absent") << "a cancelled prompt keeps the last text";
}

TEST_F(MsgHolderWindow, FindNextLooksOnlyWithinTheNext255Characters)
{
    // The match starts at character 301. From SelIndex 0 the search covers characters 1 to 255 and
    // misses it; from 100 it covers 101 to 355 and finds it.
    Fill({QString(300, u'x') + "needle"});
    W->SearchText = "needle";
    W->SelIndex = 0;
    W->BFindNextClick(nullptr);
    // A miss leaves SelIndex where it was, so pressing again searches the same stretch.
    EXPECT_EQ(W->SelIndex, 0);
    W->SelIndex = 100;
    W->BFindNextClick(nullptr);
    EXPECT_EQ(W->SelIndex, 301);
}

// With no text from an earlier find, find next opens the prompt and then acts as a first find: the
// match at 1 with length 1 leaves SelIndex at 2.
TEST_F(MsgHolderWindow, FindNextWithoutATextAsksForOne)
{
    Fill({"zz"});
    AnswerFind("z");
    TTestHarness::Click(W->BFindNext);
    EXPECT_EQ(W->SearchText, "z");
    EXPECT_EQ(W->SelIndex, 2);
}

TEST_F(MsgHolderWindow, KeysF4FindF5NextAltF4Swallowed)
{
    Fill({"abcabc"});
    AnswerFind("bc");
    // The handler takes the key by reference and may change it, so the variable is set again
    // before each call.
    uint16_t key = VK_F4;
    W->VelmTitleFormKeyDown(W, key, {});
    EXPECT_EQ(W->SelIndex, 4);
    key = VK_F5;
    W->VelmTitleFormKeyDown(W, key, {});
    EXPECT_EQ(W->MsgMemo->SelStart(), 4);
    key = VK_F4;
    W->VelmTitleFormKeyDown(W, key, TShiftState{ssAlt});
    // A zeroed key counts as handled, so Alt+F4 goes no further and does not close the window.
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << "Alt+F4 opens no prompt";

    AnswerFind("ca");
    // Sent to the memo and not to the form; it reaches the form's handler only because KeyPreview
    // is on.
    TTestHarness::KeyDown(W->MsgMemo, VK_F4);
    EXPECT_EQ(W->SearchText, "ca") << "the form previews the keys of its controls";
}

struct CaretCase {
    const char *name;
    int caret;
    QString picked;   // empty: the handler is not called
};
// Lets the test framework print a failing case by its name; without it the raw bytes of the struct
// would be shown.
void PrintTo(const CaretCase &c, std::ostream *os) { *os << c.name; }

// Joins the window fixture with the parameter interface, so that a case has both W and GetParam().
class ConstantPick : public MsgHolderWindow, public ::testing::WithParamInterface<CaretCase> {};
TEST_P(ConstantPick, TakesTheConstantAroundTheCaret)
{
    W->AddLineK("NRDOC");
    W->AddLineK("DATA");   // text: "<NRDOC>\r\n<DATA>"
    QStringList picked;
    W->OnDblClickKMemo = [&](const QString &m) {
        // Checked inside the handler, since the flag is up only while the handler runs; it is down
        // again after the double-click.
        EXPECT_TRUE(MsgHolderBusy);
        picked << m;
    };
    W->KMemo->SetSelStart(GetParam().caret);
    W->KMemoDblClick(W->KMemo);
    EXPECT_FALSE(MsgHolderBusy);
    if (GetParam().picked.isEmpty())
        EXPECT_TRUE(picked.isEmpty());
    else
        EXPECT_THAT(picked, ElementsAre(GetParam().picked));
}
// Counted from 1, the first "<" is character 1 and its ">" character 7; the line break takes 8 and
// 9; the second "<" is 10 and the last ">" 15. Caret 16 is therefore one past the text and still
// picks the last constant.
const CaretCase kCaretCases[] = {
    {"AtTheStart", 0, "NRDOC"},       // 0 counts as 1: on the "<"
    {"InsideFirst", 4, "NRDOC"},
    {"AfterFirstClose", 7, "NRDOC"},  // the ">" itself walks back
    {"OnLineBreak", 9, "DATA"},       // a line feed moves one on, to "<"
    {"InsideSecond", 12, "DATA"},
    {"PastTheEnd", 16, "DATA"},
};
// The case names become part of the test names, so they may hold only letters, digits and
// underscores and must differ from one another.
INSTANTIATE_TEST_SUITE_P(Holder, ConstantPick, ::testing::ValuesIn(kCaretCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MsgHolderWindow, ConstantPickNeedsAHandlerAndClearsBusyOnError)
{
    W->AddLineK("A");
    W->KMemoDblClick(W->KMemo);   // no handler: nothing
    // The error must reach the caller, yet the busy flag has to be lowered on the way out;
    // otherwise the window would stay marked as busy.
    W->OnDblClickKMemo = [](const QString &) { throw Exception("boom"); };
    EXPECT_THROW(W->KMemoDblClick(W->KMemo), Exception);
    EXPECT_FALSE(MsgHolderBusy);
    W->KMemo->Clear();
    W->KMemo->SetText("no brackets");
    // With no brackets in the text there is nothing to pick, so a handler that fails when called
    // is enough to prove it.
    W->OnDblClickKMemo = [](const QString &) { FAIL() << "no constant"; };
    W->KMemoDblClick(W->KMemo);
}

TEST_F(MsgHolderWindow, HiddenTraceStillReceivesLinesAndDoubleClickCopies)
{
    // The same button hides and shows the memo. Hiding concerns only what is seen: the line traced
    // in between is there when the memo returns.
    TTestHarness::Click(W->BHide);
    EXPECT_FALSE(W->MsgMemo->Visible());
    TraceMessage("while hidden");
    TTestHarness::Click(W->BHide);
    EXPECT_TRUE(W->MsgMemo->Visible());
    EXPECT_THAT(Trace(), ElementsAre("while hidden"));

    TraceMessage("second");
    W->MsgMemoDblClick(W->MsgMemo);
    // The whole memo is copied, lines joined by a carriage return and line feed, with none after
    // the last.
    EXPECT_EQ(Clipboard()->AsText(), "while hidden\r\nsecond");
    TraceAccessDenied("denied");
    W->PMemoDblClick(W->PMemo);
    // The second line is the row of macrons that TraceAccessDenied puts under its text.
    EXPECT_EQ(Clipboard()->AsText(), "denied\r\n" + QString(13, QChar(0x00AF)));
}

TEST_F(MsgHolderWindow, ActiveComponentsListTheApplicationsComponentsLastFirst)
{
    auto *skipped = new TVelmDBSQLTable(Application);
    skipped->Tag = 999;
    auto *table = new TVelmDBSQLTable(Application);
    table->SetSQL("SELECT 1");
    auto *form = CreateNew<TForm>(Application);
    form->SetCaption("Fereastra");
    auto *module = new TVelmDBModule(Application);
    module->SetName("Modul");
    auto *other = new TComponent(Application);
    other->SetName("Altul");
    Fill({"old"});
    TTestHarness::Click(W->BComponents);
    QStringList mine;
    // The application owns other components too, so only lines about the ones made here are
    // compared. "MsgHolder" is in the filter so that a line listing this window itself would break
    // the match.
    for (const QString &l : Trace())
        if (l.contains("SELECT 1") || l.contains("Fereastra") || l.contains("Modul") || l.contains("Altul") || l == "old" ||
            l.contains("MsgHolder"))
            mine << l;
    // Forms are shown by caption, tables by their SQL, modules by name with their use count, and
    // other components by name. The list goes above what the trace already held, so "old" comes
    // last.
    EXPECT_THAT(mine, ElementsAre("Active component[TComponent=Altul]", "Active component[Module TVelmDBModule=Modul] + UseCount=0",
                                  "Active component[Form TForm=Fereastra]", "Active component[Table TVelmDBSQLTable=SELECT 1]", "old"));
    // The application owns these objects and would keep them beyond this test; deleting each one
    // takes it off the owner's list.
    delete other;
    delete module;
    delete form;
    delete table;
    delete skipped;
}

TEST_F(MsgHolderWindow, Screenshot)
{
    Units.Start("VelmImageSource");   // the buttons' pictures
    // Set to the design size, because the window opens smaller.
    W->SetWidth(698);
    W->SetHeight(484);
    W->BTrace->SetChecked(true);
    TraceSessionHeader("ACME SRL", "Luna 12/2026");
    TraceMessage("Conectare la baza de date", " ~ok");
    TraceSqlBeforeOpen("SELECT * FROM FIRMA");
    TraceSqlAfterOpen("");
    W->AddLineK("NRDOC");
    TraceAccessDenied("Acces respins: ", "Optiune");
    W->Keep->SetText("FIRMA");
    W->PDate->SetCaption("09.12.2026 13:05:07");
    TTestHarness::ProcessEvents(50);
    EXPECT_TRUE(TTestHarness::SaveToPng(W, vltest::outputDir(QStringLiteral("controls")) + "/msgholder.png"));
}

// WCAG's contrast of two colours: 1 for the same colour, 21 for black on white.
double Contrast(QColor A, QColor B)
{
    auto Luminance = [](QColor C) {
        auto Channel = [](double V) { return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4); };
        return 0.2126 * Channel(C.redF()) + 0.7152 * Channel(C.greenF()) + 0.0722 * Channel(C.blueF());
    };
    const double La = Luminance(A), Lb = Luminance(B);
    // Lighter over darker, so the order of the arguments does not matter and the result is never
    // below 1.
    return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

// The contrast of a caption's ink in a rendered area: the area's commonest colour (its background)
// against the colour that stands out most from it.
double InkContrast(const QImage &Shot, const QRect &Area)
{
    QHash<QRgb, int> Count;
    // bottom() and right() of a QRect are its last row and column, hence "<=".
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            ++Count[Shot.pixel(X, Y)];
    QRgb Back = 0;
    for (auto I = Count.cbegin(); I != Count.cend(); ++I)
        if (I.value() > Count.value(Back))
            Back = I.key();
    // Starts at 1, the contrast of a colour with itself, which is also the result for an area of
    // one colour. Taking the largest value keeps the blended pixels at the edges of letters from
    // lowering it.
    double Most = 1;
    for (auto I = Count.cbegin(); I != Count.cend(); ++I)
        Most = std::max(Most, Contrast(QColor(Back), QColor(I.key())));
    return Most;
}

// The visible controls of Parent lie whole in its client area and apart from one another, and each
// button shows its whole picture; the same within every panel among them.
void ExpectWholeAndApart(TWinControl *Parent)
{
    SCOPED_TRACE(Parent->Name().toStdString());
    QList<TControl *> Shown;
    // Hidden controls are left out, because they may lie under others or outside the panel without
    // being seen.
    for (int I = 0; I < Parent->ControlCount(); ++I)
        if (Parent->Controls(I)->Visible())
            Shown << Parent->Controls(I);
    for (int I = 0; I < Shown.size(); ++I) {
        TControl *C = Shown[I];
        EXPECT_TRUE(QRect(0, 0, Parent->ClientWidth(), Parent->ClientHeight()).contains(C->BoundsRect()))
            << C->Name().toStdString() << " cut";
        // Starting at I + 1 compares each pair once and never a control with itself.
        for (int J = I + 1; J < Shown.size(); ++J)
            EXPECT_FALSE(C->BoundsRect().intersects(Shown[J]->BoundsRect()))
                << C->Name().toStdString() << " over " << Shown[J]->Name().toStdString();
        // The picture's size is measured when the button paints, so the window has to be grabbed
        // before this function is called.
        if (auto *B = dynamic_cast<TVelmNiceButton *>(C)) {
            EXPECT_GT(B->GlyphWidth, 0) << B->Name().toStdString() << " has no picture";
            EXPECT_LE(B->GlyphWidth, B->Width()) << B->Name().toStdString() << "'s picture cut";
            EXPECT_LE(B->GlyphHeight, B->Height()) << B->Name().toStdString() << "'s picture cut";
        }
        if (auto *P = dynamic_cast<TPanel *>(C))
            ExpectWholeAndApart(P);
    }
}

// A memo's whole rows as it shows them.
int VisibleRows(TMemo *M)
{
    auto *E = qobject_cast<QPlainTextEdit *>(M->Widget());
    // The margin above the text is taken off and the division cut down, so a partly shown row does
    // not count: a height of 40 with a margin of 4 and rows of 15 gives 36 / 15 = 2.4, that is 2.
    return int((E->viewport()->height() - E->document()->documentMargin()) / E->fontMetrics().lineSpacing());
}

// At the size a first window takes, and larger: the caption stands out from its bar, the toolbar's
// pictures, boxes and date are whole and apart, and the side column's lists show whole rows.
TEST_F(MsgHolderWindow, ReadableAndWholeAtItsSizes)
{
    Units.Start("VelmImageSource");   // the buttons' pictures
    W->AddLineK("NRDOC");
    TraceAccessDenied("Acces respins: ", "Optiune");
    const QSize First(W->Width(), W->Height());
    // The limits below are meant for the size the window opens with; if that changes, the test
    // stops here.
    ASSERT_EQ(First, QSize(600, 200));
    for (const QSize Size : {First, QSize(600, 320), QSize(698, 484)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(Size.width()).arg(Size.height()).toStdString());
        W->SetBounds(W->Left(), W->Top(), Size.width(), Size.height());
        const QImage Shot = TTestHarness::Grab(W);   // paints the buttons, which measure their pictures
        // Both points are in screen coordinates; their difference is where the bar lies inside the
        // grabbed image. The area is only 200 wide, enough for the start of the caption.
        const QPoint Bar = W->TitleBar1->ClientOrigin() - W->Widget()->mapToGlobal(QPoint());
        const QRect Caption(Bar, QSize(200, W->TitleBar1->Height()));
        EXPECT_GE(InkContrast(Shot, Caption), 4.5) << "the caption";
        W->TitleBar1->SetGrayed(true);   // as under a message box, which disables the other windows
        EXPECT_GE(InkContrast(TTestHarness::Grab(W), Caption), 3.0) << "the greyed caption";
        // Undone at once, so that the next size starts with a normal title bar.
        W->TitleBar1->SetGrayed(false);

        ExpectWholeAndApart(W->PStart);
        // The date is drawn by the panel and is no control of its own, so the overlap check cannot
        // see it. Its right edge is worked out from the panel's border and the text width in the
        // panel's font.
        TCanvas Measure;
        Measure.SetFont(W->PDate->Font());
        for (int I = 0; I < W->PDate->ControlCount(); ++I)
            EXPECT_LE(W->PDate->BorderWidth() + Measure.TextWidth(W->PDate->Caption()), W->PDate->Controls(I)->Left())
                << "the date runs under " << W->PDate->Controls(I)->Name().toStdString();

        ExpectWholeAndApart(W->Panel4);
        EXPECT_TRUE(W->Label2->Visible() && W->KMemo->Visible());
        EXPECT_GE(VisibleRows(W->KMemo), 2) << "the constants";
        // These two may be hidden when the window is low, but one that shows must have room for
        // two rows.
        for (TMemo *M : {W->PMemo, W->Keep}) {
            if (M->Visible()) {
                EXPECT_GE(VisibleRows(M), 2) << M->Name().toStdString();
            }
        }
        EXPECT_TRUE(Shot.save(vltest::outputDir(QStringLiteral("core")) +
                              QStringLiteral("/msgholder_%1x%2.png").arg(Size.width()).arg(Size.height())));
    }
    // The loop ends with 698 by 484, so this looks at the design size.
    EXPECT_TRUE(W->PMemo->Visible() && W->Keep->Visible() && W->BClear->Visible()) << "all of it at the design size";
}

}  // namespace

// ---- the input box ----------------------------------------------------------------------------

namespace {

class InputBox : public CoreTest {
protected:
    TTestHarness H;
};

TEST_F(InputBox, OkReturnsTheTextCancelKeepsIt)
{
    QString text = "start";
    // ExecuteInputText returns only when the box is closed, so the answer is armed before the
    // call.
    H.OnModal([](TCustomForm *F) {
        auto *box = static_cast<TEInputText *>(F);
        EXPECT_EQ(box->AE->Text(), "start");
        EXPECT_EQ(box->BOk->Caption(), "O&K");
        EXPECT_EQ(box->VelmGlassButton1->Caption(), "&Renunt");
        box->AE->SetText("typed");
        TTestHarness::PressKey(box->AE, VK_RETURN);
    });
    EXPECT_EQ(ExecuteInputText("Nume:", nullptr, text, false, false, false), mrOk);
    EXPECT_EQ(text, "typed");
    // The global pointer to the box must not outlive it.
    EXPECT_EQ(EInputText, nullptr);

    H.OnModal([](TCustomForm *F) {
        static_cast<TEInputText *>(F)->AE->SetText("lost");
        TTestHarness::PressKey(F, VK_ESCAPE);
    });
    EXPECT_EQ(ExecuteInputText("Nume:", nullptr, text, false, false, false), mrCancel);
    EXPECT_EQ(text, "typed");

    // a numeric box with negatives: its edit opens the numeric keypad and is coloured for them
    H.OnModal([](TCustomForm *F) {
        auto *box = static_cast<TEInputText *>(F);
        EXPECT_TRUE(box->AE->Numeric);
        EXPECT_EQ(box->AE->Color(), TColor(0x8080FF));
        EXPECT_EQ(box->AE->PasswordChar(), u'*');
        F->SetModalResult(mrCancel);
    });
    // All three flags are on, which gives the numeric edit, its colour (a light red, as TColor
    // holds red in the low byte) and the masked characters together.
    ExecuteInputText("Suma:", nullptr, text, true, true, true);
}

TEST_F(InputBox, PlacedUnderTheAnchorAboveItNearTheBottomCentredWithout)
{
    auto *host = CreateNew<TForm>(Application);
    auto *anchor = new TPanel(host);
    anchor->SetParent(host);
    anchor->SetBounds(0, 0, 600, 40);
    host->SetBounds(100, 100, 600, 400);
    host->Show();
    TTestHarness::ProcessEvents();
    QRect got;
    // Copies the bounds while the box is open, since it cannot be asked once the call has
    // returned.
    auto grab = [&](TCustomForm *F) {
        got = QRect(F->Left(), F->Top(), F->Width(), F->Height());
        F->SetModalResult(mrCancel);
    };
    QString text;
    H.OnModal(grab);
    ExecuteInputText("x", anchor, text, false, false, false);
    const QPoint o = anchor->ClientOrigin();
    // The anchor is 40 high and the box stands 5 below it. Sideways it is centred on the anchor's
    // width of 600, then held inside the screen.
    EXPECT_EQ(got.top(), o.y() + 40 + 5);
    EXPECT_EQ(got.left(), std::clamp(o.x() + (600 - got.width()) / 2, 0, Screen->Width() - got.width()));

    // With the window's top 60 pixels from the bottom of the screen the box no longer fits below,
    // so it goes above the anchor, touching it without the gap of 5.
    host->SetTop(Screen->Height() - 60);
    TTestHarness::ProcessEvents();
    H.OnModal(grab);
    ExecuteInputText("x", anchor, text, false, false, false);
    EXPECT_EQ(got.top(), anchor->ClientOrigin().y() - got.height());

    H.OnModal(grab);
    ExecuteInputText("x", nullptr, text, false, false, false);
    EXPECT_EQ(got.top(), (Screen->Height() - got.height()) / 2);
    EXPECT_EQ(got.left(), (Screen->Width() - got.width()) / 2);
    delete host;
}

TEST_F(InputBox, FramedAndKeptWithinItsSizeLimits)
{
    QString text;
    H.OnModal([](TCustomForm *F) {
        EXPECT_EQ(F->BorderWidth(), 5);
        EXPECT_EQ(QSize(F->ClientWidth(), F->ClientHeight()), QSize(587, 206));
        // the title form's own 2-pixel frame around the border
        EXPECT_EQ(QSize(F->Width(), F->Height()), QSize(601, 220));
        // Client size and outer size differ by 14 both ways: border 5 and frame 2 on each side, so
        // 587 + 14 = 601 and 206 + 14 = 220. The same 7 is where the panels begin, with 28 more
        // for the title bar.
        auto *box = static_cast<TEInputText *>(F);
        EXPECT_EQ(box->PAll->Widget()->pos(), QPoint(7, 7 + 28)) << "the panels lie inside the border, under the title bar";
        EXPECT_TRUE(box->TitleBar() && box->TitleBar()->Visible());
        // Asking for 100 by 400 shows two limits at once, the least width 528 and the greatest
        // height 244; the height of 10 then shows the least height, 163.
        F->SetBounds(F->Left(), F->Top(), 100, 400);
        EXPECT_EQ(QSize(F->Width(), F->Height()), QSize(528, 244));
        F->SetHeight(10);
        EXPECT_EQ(F->Height(), 163);
        F->SetModalResult(mrCancel);
    });
    ExecuteInputText("x", nullptr, text, false, false, false);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

struct KeyCase {
    const char *name;
    bool numeric, storno;
    QChar in, out;   // out null: refused
};
void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }
class InputBoxKeys : public ::testing::TestWithParam<KeyCase> {};
// Calls the key handler directly on a box that is never shown. The key goes by reference:
// unchanged it passes, replaced it is typed as something else, and null means refused.
TEST_P(InputBoxKeys, NumericBoxRefusesWhatIsNotANumber)
{
    vltest::TUnits Units("Forms");
    std::unique_ptr<TEInputText> box(New<TEInputText>(Application));
    box->Numeric = GetParam().numeric;
    box->Storno = GetParam().storno;
    QChar key = GetParam().in;
    box->AEKeyPress(box->AE, key);
    EXPECT_EQ(key, GetParam().out);
}
// The backspace arrives as a character too, so a numeric box has to let it through or nothing
// could be deleted. A minus depends on Storno, and a point is turned into a comma.
const KeyCase kKeyCases[] = {
    {"TextTakesLetters", false, false, u'a', u'a'},
    {"DigitPasses", true, false, u'7', u'7'},
    {"LetterRefused", true, false, u'a', QChar()},
    {"PointBecomesSeparator", true, false, u'.', u','},
    {"BackspacePasses", true, false, u'\b', u'\b'},
    {"MinusOnlyWithStorno", true, false, u'-', QChar()},
    {"MinusWithStorno", true, true, u'-', u'-'},
};
INSTANTIATE_TEST_SUITE_P(Holder, InputBoxKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
