/*
 * Checks the standard controls on a plain form built in code: their properties, their reaction to
 * input and the pixels they paint. Tests create controls with the fixture's Make, which gives them
 * the form as owner and parent, then set properties directly or by name. Input goes through
 * TTestHarness or hand-made Qt events, and painting is checked on images grabbed from a control.
 * Tests that type or grab show the form first, and typing also needs the focus. One test lays out
 * many controls together and writes a picture of them to a file.
 */
#include "platform/vcl/ActnMan.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormResource.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/TestHarness.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/WinApi.h"
#include "tests/common/testenv.h"

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Gives a test an empty form with a known size and colour; tests of transparency rely on clBtnFace
// as the colour behind a control.
struct ControlsOnAForm : ::testing::Test {
    TTestHarness H;
    TForm *Form = nullptr;
    void SetUp() override
    {
        Form = CreateNew<TForm>(nullptr);
        Form->SetBounds(100, 100, 420, 320);
        Form->SetColor(clBtnFace);
    }
    // The controls have the form as their owner, so deleting it frees them too; a test needs no
    // clean-up of its own.
    void TearDown() override { delete Form; }
    // A negative width or height keeps the control's default: Make<TEdit>(10, 10) moves the edit
    // but leaves its size, while Make<TPanel>(10, 10, 100, 40) sets both.
    template <class T>
    T *Make(int l, int t, int w = -1, int h = -1)
    {
        T *c = new T(Form);
        c->SetParent(Form);
        c->SetBounds(l, t, w < 0 ? c->Width() : w, h < 0 ? c->Height() : h);
        return c;
    }
};

using StdControls = ControlsOnAForm;

}  // namespace

TEST_F(StdControls, LabelAutoSizesToItsTextAndPaintsIt)
{
    TLabel *l = Make<TLabel>(10, 10);
    l->Font()->SetHeight(-13);
    l->SetCaption(QStringLiteral("&Name"));
    // Measures with the label's own font, so the expected sizes hold whatever font the platform
    // picks.
    TCanvas measure;
    measure.SetFont(l->Font());
    // The caption is "&Name" but the width is that of "Name": the accelerator mark takes no room.
    EXPECT_EQ(l->Width(), measure.TextWidth(QStringLiteral("Name")));
    EXPECT_EQ(l->Height(), measure.TextHeight(QStringLiteral("Name")));
    EXPECT_EQ(l->AccelChar(), QChar(u'N'));
    l->SetCaption(QString());
    EXPECT_GT(l->Height(), 0) << "an empty label keeps a line's height";

    // Off while the bounds are set, otherwise the label would resize itself to its caption and
    // lose the width of 60.
    l->SetAutoSize(false);
    l->SetBounds(10, 10, 60, 40);
    l->SetWordWrap(true);
    l->SetCaption(QStringLiteral("one two three four five"));
    l->SetAutoSize(true);
    EXPECT_EQ(l->Width(), 60) << "a wrapping label keeps its width";
    EXPECT_GT(l->Height(), measure.TextHeight(QStringLiteral("x")));
    // a word wider than the label breaks over the lines it needs, none of it past the edge
    l->SetWidth(measure.TextWidth(QStringLiteral("WWW")));
    // Nine letters in a width that fits three make three lines, hence three times the line height
    // below.
    l->SetCaption(QStringLiteral("WWWWWWWWW"));
    EXPECT_EQ(l->Height(), 3 * measure.TextHeight(QStringLiteral("W")));

    l->SetColor(clRed);
    l->SetTransparent(false);
    Form->Show();
    // The bottom right pixel lies away from the text, so it shows the background: red when opaque,
    // the form's colour when transparent.
    const QImage img = TTestHarness::Grab(l);
    EXPECT_EQ(img.pixelColor(img.width() - 1, img.height() - 1), ToQColor(clRed));
    l->SetTransparent(true);
    const QImage see = TTestHarness::Grab(l);
    EXPECT_EQ(see.pixelColor(see.width() - 1, see.height() - 1), ToQColor(clBtnFace));
}

TEST_F(StdControls, EditTextChangeCaseLengthAndSelection)
{
    TEdit *e = Make<TEdit>(10, 10);
    QStringList changes;
    e->OnChange = [&](TObject *) { changes << e->Text(); };
    e->SetText(QStringLiteral("abc"));
    // Setting the text in code fires OnChange too, once per assignment here.
    EXPECT_EQ(changes, QStringList{"abc"});
    e->SetMaxLength(5);
    // The limit cuts text assigned in code as well as typed text: eight letters become "abcde".
    e->SetText(QStringLiteral("abcdefgh"));
    EXPECT_EQ(e->Text(), QStringLiteral("abcde"));
    // Converts the text already there, not just what is entered later.
    e->SetCharCase(ecUpperCase);
    EXPECT_EQ(e->Text(), QStringLiteral("ABCDE"));
    e->SetSelStart(1);
    e->SetSelLength(3);
    EXPECT_EQ(e->SelText(), QStringLiteral("BCD"));
    // Positions count from zero, so start 1 and length 3 picked "BCD" out of "ABCDE". The
    // replacement "x" goes through the character case as well, giving "AXE".
    e->SetSelText(QStringLiteral("x"));
    EXPECT_EQ(e->Text(), QStringLiteral("AXE"));
    e->SetReadOnly(true);
    Form->Show();
    e->SetFocus();
    TTestHarness::TypeText(e, QStringLiteral("q"));
    EXPECT_EQ(e->Text(), QStringLiteral("AXE")) << "read-only";
    e->SetReadOnly(false);
    // Without this the typed "hi" would come out in upper case; SelectAll makes it replace "AXE"
    // instead of being inserted into it.
    e->SetCharCase(ecNormal);
    e->SelectAll();
    TTestHarness::TypeText(e, QStringLiteral("hi"));
    EXPECT_EQ(e->Text(), QStringLiteral("hi"));
    // The mask character changes the display alone; Text still returns what was typed.
    e->SetPasswordChar(u'*');
    EXPECT_EQ(GetPropText(e, QStringLiteral("PasswordChar")), QStringLiteral("*"));
    EXPECT_EQ(e->Text(), QStringLiteral("hi"));
}

TEST_F(StdControls, MaskEditKeepsLiteralsAndBlanks)
{
    // The digits trade places: in an edit mask 9 is an optional digit and 0 a required one, while
    // in a Qt input mask it is the other way round. With no fields after the mask, the blank
    // defaults to "_".
    EXPECT_EQ(TMaskEdit::ToQtMask(QStringLiteral("99/99/9999")), QStringLiteral("00/00/0000;_"));
    // The leading "!" and the middle field are dropped, ">" is kept, L turns into Qt's required
    // letter A, and the last field supplies the blank character.
    EXPECT_EQ(TMaskEdit::ToQtMask(QStringLiteral("!>LL-000;0;*")), QStringLiteral(">AA-999;*"));
    TMaskEdit *m = Make<TMaskEdit>(10, 40);
    m->SetEditMask(QStringLiteral("99/99/9999;1;_"));
    // Blanks read back as spaces, although the mask shows them as "_"; the slashes are part of the
    // text.
    EXPECT_EQ(m->Text(), QStringLiteral("  /  /    ")) << "the blank pattern";
    m->SetText(QStringLiteral("01/02/2024"));
    EXPECT_EQ(m->Text(), QStringLiteral("01/02/2024"));
    Form->Show();
    m->SetFocus();
    m->SelectAll();
    // The four digits replace the selected date and step over the slashes, so the year is left
    // blank: "31/12/" and four spaces.
    TTestHarness::TypeText(m, QStringLiteral("3112"));
    EXPECT_EQ(m->Text(), QStringLiteral("31/12/    "));
}

TEST_F(StdControls, MemoLinesAndTextFollowEachOther)
{
    TMemo *m = Make<TMemo>(10, 10);
    int changes = 0;
    m->OnChange = [&](TObject *) { ++changes; };
    m->Lines()->Add(QStringLiteral("first"));
    m->Lines()->Add(QStringLiteral("second"));
    // Lines are joined by CR LF with none after the last, and each Add counts as one change.
    EXPECT_EQ(m->Text(), QStringLiteral("first\r\nsecond"));
    EXPECT_EQ(changes, 2);
    m->SetText(QStringLiteral("a\r\nb\r\nc"));
    EXPECT_EQ(m->Lines()->Count(), 3);
    EXPECT_EQ(m->Lines()->Strings(2), QStringLiteral("c"));
    m->SetSelStart(3);   // after "a", CR, LF
    m->SetSelLength(1);
    EXPECT_EQ(m->SelText(), QStringLiteral("b"));
    // Column first, then line, both from zero: the caret stands after the selected "b" in the
    // second line.
    EXPECT_EQ(m->CaretPos(), QPoint(1, 1));
    Form->Show();
    m->SetFocus();
    // Typing inserts at the caret, so it has to be at the very end for "d" to join the last line
    // as "cd".
    m->SetSelStart(int(m->Text().size()));
    TTestHarness::TypeText(m, QStringLiteral("d"));
    EXPECT_EQ(m->Lines()->Strings(2), QStringLiteral("cd"));
    // Goes through the published property by name, where a string list stands for the whole
    // content and replaces it.
    SetPropValue(m, QStringLiteral("Lines"), QStringList{"x", "y"});
    EXPECT_EQ(m->Text(), QStringLiteral("x\r\ny"));
}

// A line appended to a memo shows, wherever its view stood: a line of several lines too, whose text
// is set anew (the message-stack window's copy of a failure's message is one).
TEST_F(StdControls, MemoShowsTheLineAppendedLast)
{
    // Only 60 pixels high, so forty lines are far more than the view holds and the scroll bar has
    // a range to move in.
    TMemo *m = Make<TMemo>(10, 10, 200, 60);
    m->SetScrollBars(ssVertical);
    Form->Show();
    auto *e = qobject_cast<QPlainTextEdit *>(m->Widget());
    // The second text has a bare CR inside, which makes it one appended entry that takes up two
    // lines.
    for (const QString &Last : {QStringLiteral("one line"), QStringLiteral("a failure\rand its reason")}) {
        SCOPED_TRACE(Last.toStdString());
        for (int i = 0; i < 40; ++i)
            m->Append(QStringLiteral("line %1").arg(i));
        e->verticalScrollBar()->setValue(0);   // the reader went back to the top
        m->Append(Last);
        // Pending layout and scroll events have to be handled before the scroll position and the
        // cursor rectangle can be trusted.
        TTestHarness::ProcessEvents();
        // Three conditions together: the cursor is at the end of the text, the view has left the
        // top, and the cursor's rectangle lies inside the visible part.
        EXPECT_TRUE(e->textCursor().atEnd());
        EXPECT_GT(e->verticalScrollBar()->value(), 0);
        EXPECT_TRUE(e->viewport()->rect().contains(e->cursorRect())) << "the last line is out of view";
    }
}

// A memo made as high as HeightForRows shows that many whole rows, with or without a scroll bar below.
TEST_F(StdControls, MemoHeightForRowsShowsThemWhole)
{
    for (const TScrollStyle Bars : {ssNone, ssVertical, ssBoth}) {
        SCOPED_TRACE(int(Bars));
        // A new memo for each scroll bar style, deleted at the end of the pass, so no setting
        // carries over to the next.
        TMemo *m = Make<TMemo>(10, 10, 150, 40);
        m->SetScrollBars(Bars);
        m->Font()->SetHeight(-13);
        Form->Show();
        for (int Rows : {1, 2, 5}) {
            m->SetHeight(m->HeightForRows(Rows));
            TTestHarness::ProcessEvents();
            auto *e = qobject_cast<QPlainTextEdit *>(m->Widget());
            // Counts how many rows fit below the top margin. With a line spacing of 16 and a
            // margin of 4, a viewport 84 high holds (84 - 4) / 16 = 5 rows. The result must reach
            // the number asked for without reaching one more.
            const qreal Shown = (e->viewport()->height() - e->document()->documentMargin()) / e->fontMetrics().lineSpacing();
            EXPECT_GE(Shown, Rows);
            EXPECT_LT(Shown, Rows + 1);
        }
        delete m;
    }
}

TEST_F(StdControls, CheckBoxGrayedAndRadioButtonsExclusive)
{
    TCheckBox *c = Make<TCheckBox>(10, 10);
    int clicks = 0;
    c->OnClick = [&](TObject *) { ++clicks; };
    c->SetChecked(true);
    EXPECT_EQ(clicks, 1) << "setting Checked clicks, as in the original";
    c->SetState(cbGrayed);
    EXPECT_EQ(c->State(), cbGrayed);
    // The grayed state is neither checked nor unchecked, and Checked reports it as false.
    EXPECT_FALSE(c->Checked());
    Form->Show();
    c->SetState(cbUnchecked);
    TTestHarness::MouseDown(c, mbLeft, QPoint(6, 8));   // on the box
    TTestHarness::MouseUp(c, mbLeft, QPoint(6, 8));
    EXPECT_TRUE(c->Checked());
    // One click each for SetChecked, the change to grayed, the change back to unchecked, and the
    // mouse.
    EXPECT_EQ(clicks, 4);

    TRadioButton *a = Make<TRadioButton>(10, 40), *b = Make<TRadioButton>(10, 60);
    a->SetChecked(true);
    // Both buttons have the form as their parent, so checking the second clears the first.
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    b->SetChecked(false);
    EXPECT_FALSE(b->Checked());

    TRadioGroup *g = Make<TRadioGroup>(150, 10, 120, 90);
    int groupClicks = 0;
    g->OnClick = [&](TObject *) { ++groupClicks; };
    SetPropValue(g, QStringLiteral("Items"), QStringList{"one", "two", "three"});
    g->SetItemIndex(1);
    EXPECT_EQ(g->ItemIndex(), 1);
    // An index past the last item clears the selection and still counts as a click, which is the
    // second of the two expected; filling Items fired none.
    g->SetItemIndex(7);
    EXPECT_EQ(g->ItemIndex(), -1);
    EXPECT_EQ(groupClicks, 2);
}

TEST_F(StdControls, ComboBoxStylesItemsAndSelection)
{
    TComboBox *c = Make<TComboBox>(10, 10);
    c->Items()->Add(QStringLiteral("beta"));
    c->Items()->Add(QStringLiteral("alpha"));
    // Sorting reorders the items already there, so "alpha" moves to index 0 and "beta" to index 1.
    c->SetSorted(true);
    EXPECT_EQ(c->Items()->Strings(0), QStringLiteral("alpha"));
    c->SetItemIndex(1);
    EXPECT_EQ(c->Text(), QStringLiteral("beta"));
    c->SetText(QStringLiteral("free text"));
    EXPECT_EQ(c->ItemIndex(), -1) << "an edit text that is no item";
    // Text and selection follow each other in both directions: a text equal to an item selects
    // that item.
    c->SetText(QStringLiteral("alpha"));
    EXPECT_EQ(c->ItemIndex(), 0);
    c->SetItemIndex(5);
    EXPECT_EQ(c->ItemIndex(), -1);

    c->SetStyle(csDropDownList);
    c->SetItemIndex(0);
    // Still sorted, so "gamma" goes to the end and "alpha" keeps its index; the selection must
    // survive the list being changed.
    c->Items()->Add(QStringLiteral("gamma"));
    EXPECT_EQ(c->ItemIndex(), 0) << "the selection stays when items are added";
    EXPECT_EQ(GetPropText(c, QStringLiteral("Style")), QStringLiteral("csDropDownList"));
}

TEST_F(StdControls, ListBoxMultiSelectOwnerDrawAndPositions)
{
    TListBox *l = Make<TListBox>(10, 10, 150, 120);
    SetPropValue(l, QStringLiteral("Items"), QStringList{"a", "b", "c", "d"});
    l->SetItemIndex(2);
    EXPECT_EQ(l->ItemIndex(), 2);
    EXPECT_TRUE(l->Selected(2));
    EXPECT_EQ(l->SelCount(), -1) << "no count without MultiSelect";
    // Turning MultiSelect on keeps item 2 selected, so adding 0 and 3 brings the count to three.
    l->SetMultiSelect(true);
    l->SetSelected(0, true);
    l->SetSelected(3, true);
    EXPECT_EQ(l->SelCount(), 3);
    EXPECT_THROW(l->Selected(9), EListError);

    QList<int> drawn;
    l->SetStyle(lbOwnerDrawFixed);
    l->SetItemHeight(20);
    // Paints the whole item rectangle in a colour no other part of this test uses, so a lime pixel
    // proves that the handler's canvas reached the screen.
    l->OnDrawItem = [&](TWinControl *, int Index, const QRect &R, TOwnerDrawState) {
        drawn << Index;
        l->Canvas()->Brush()->SetColor(clLime);
        l->Canvas()->FillRect(R);
    };
    Form->Show();
    const QImage img = TTestHarness::Grab(l);
    EXPECT_TRUE(drawn.contains(0));
    const QRect r1 = l->ItemRect(1);
    EXPECT_EQ(r1.height(), 20);
    EXPECT_EQ(img.pixelColor(r1.center()), ToQColor(clLime));
    EXPECT_EQ(l->ItemAtPos(r1.center(), true), 1);
    // Four items of 20 pixels end at 80, so 115 is below the last one. With true such a point
    // gives -1; with false it gives the item count, 4.
    EXPECT_EQ(l->ItemAtPos(QPoint(5, 115), true), -1);
    EXPECT_EQ(l->ItemAtPos(QPoint(5, 115), false), 4);
}

TEST_F(StdControls, PanelImageGaugeSpeedButtonSplitter)
{
    TPanel *p = Make<TPanel>(10, 10, 100, 40);
    p->SetColor(clYellow);
    Form->Show();
    QImage img = TTestHarness::Grab(p);
    // A raised bevel is light along the top and left and dark along the bottom and right, so
    // opposite corners tell it from a lowered one.
    EXPECT_EQ(img.pixelColor(0, 0), ToQColor(clBtnHighlight)) << "raised bevel";
    EXPECT_EQ(img.pixelColor(99, 39), ToQColor(clBtnShadow));
    EXPECT_EQ(img.pixelColor(50, 5), ToQColor(clYellow));

    TImage *i = Make<TImage>(10, 60, 40, 40);
    TBitmap pic(10, 20);
    pic.Canvas()->Brush()->SetColor(clRed);
    pic.Canvas()->FillRect(Rect(0, 0, 10, 20));
    i->Picture()->SetGraphic(&pic);
    i->SetCenter(true);
    // Centred at its own size: (40 - 10) / 2 = 15 across and (40 - 20) / 2 = 10 down.
    EXPECT_EQ(i->DestRect(), QRect(15, 10, 10, 20));
    i->SetStretch(true);
    i->SetProportional(true);
    // Proportional scaling takes the smaller ratio, 40 / 20 = 2, so the picture becomes 20 by 40
    // and is centred across at (40 - 20) / 2 = 10.
    EXPECT_EQ(i->DestRect(), QRect(10, 0, 20, 40));
    i->SetAutoSize(true);
    i->SetStretch(false);
    // Resizing the bitmap inside the picture must reach the control, which then takes its size
    // from it.
    i->Picture()->Bitmap()->SetSize(30, 12);
    EXPECT_EQ(i->Width(), 30);
    EXPECT_EQ(i->Height(), 12);

    TGauge *g = Make<TGauge>(200, 10, 100, 20);
    // Past the maximum of 100, so it is cut to that. Below, 100 out of 400 makes 25 percent.
    g->SetProgress(150);
    EXPECT_EQ(g->Progress(), 100);
    g->SetMaxValue(400);
    g->SetProgress(100);
    EXPECT_EQ(g->PercentDone(), 25);

    TSpeedButton *s1 = Make<TSpeedButton>(200, 40), *s2 = Make<TSpeedButton>(230, 40);
    // Buttons sharing a nonzero group index act as a set, in which pressing one releases the
    // other.
    s1->SetGroupIndex(1);
    s2->SetGroupIndex(1);
    TTestHarness::Click(s1);
    EXPECT_TRUE(s1->Down());
    TTestHarness::Click(s2);
    EXPECT_TRUE(s2->Down());
    EXPECT_FALSE(s1->Down()) << "one button of a group stays down";
    TTestHarness::Click(s2);
    EXPECT_TRUE(s2->Down()) << "without AllowAllUp";

    TPanel *left = Make<TPanel>(0, 0, 80, 10);
    left->SetAlign(alLeft);
    // Aligned left after the panel, so it sits against the panel's right edge at 80 and resizes
    // that panel.
    TSplitter *sp = Make<TSplitter>(80, 0);
    sp->SetAlign(alLeft);
    int moved = 0;
    sp->OnMoved = [&](TObject *) { ++moved; };
    ASSERT_EQ(sp->Left(), left->Width());
    TTestHarness::MouseDown(sp, mbLeft, QPoint(1, 50));
    // The event goes to the form's widget, hence in form coordinates. The press was at 1 inside
    // the splitter and the move ends at 31 from its left edge, a drag of 30 pixels that widens the
    // panel from 80 to 110.
    QMouseEvent move(QEvent::MouseMove, QPointF(sp->Left() + 31, 50), QPointF(Form->ClientToScreen(QPoint(sp->Left() + 31, 50))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form->Widget(), &move);
    TTestHarness::MouseUp(sp, mbLeft, QPoint(1, 50));
    EXPECT_EQ(left->Width(), 110);
    EXPECT_EQ(moved, 1);
}

TEST_F(StdControls, ClipboardTextAndCapture)
{
    Clipboard()->SetAsText(QStringLiteral("copied"));
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("copied"));
    EXPECT_TRUE(Clipboard()->HasText());
    Form->Show();
    TButton *b = Make<TButton>(10, 10);
    // Capture is set and read back by window handle; after the release there is none, so
    // GetCapture returns null.
    SetCapture(b->Handle());
    EXPECT_EQ(GetCapture(), b->Handle());
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(StdControls, ScreenshotOfEveryStandardControl)
{
    Form->SetCaption(QStringLiteral("Standard controls"));
    Form->SetBounds(100, 100, 560, 560);
    auto *l = Make<TLabel>(10, 12);
    l->SetCaption(QStringLiteral("&Label"));
    auto *e = Make<TEdit>(80, 8);
    e->SetText(QStringLiteral("Edit"));
    auto *m = Make<TMaskEdit>(210, 8, 90);
    m->SetEditMask(QStringLiteral("99/99/9999;1;_"));
    m->SetText(QStringLiteral("24/12/2024"));
    auto *memo = Make<TMemo>(10, 40, 180, 70);
    memo->SetText(QStringLiteral("Memo line one\r\nline two"));
    auto *b = Make<TButton>(310, 8);
    b->SetCaption(QStringLiteral("&Button"));
    auto *cb = Make<TCheckBox>(200, 40);
    cb->SetCaption(QStringLiteral("Check box"));
    cb->SetChecked(true);
    auto *gr = Make<TCheckBox>(200, 60);
    gr->SetCaption(QStringLiteral("Grayed"));
    gr->SetState(cbGrayed);
    auto *rb = Make<TRadioButton>(200, 80);
    rb->SetCaption(QStringLiteral("Radio button"));
    rb->SetChecked(true);
    auto *combo = Make<TComboBox>(400, 8, 140);
    SetPropValue(combo, QStringLiteral("Items"), QStringList{"Combo one", "Combo two"});
    combo->SetItemIndex(0);
    auto *list = Make<TListBox>(10, 120, 120, 80);
    SetPropValue(list, QStringLiteral("Items"), QStringList{"List one", "List two", "List three"});
    list->SetItemIndex(1);
    auto *group = Make<TRadioGroup>(140, 120, 130, 80);
    group->SetCaption(QStringLiteral("Radio group"));
    SetPropValue(group, QStringLiteral("Items"), QStringList{"First", "Second"});
    group->SetItemIndex(0);
    auto *gb = Make<TGroupBox>(280, 120, 130, 80);
    gb->SetCaption(QStringLiteral("Group box"));
    auto *panel = Make<TPanel>(420, 40, 120, 60);
    panel->SetCaption(QStringLiteral("Panel"));
    panel->SetBevelInner(bvLowered);
    auto *img = Make<TImage>(420, 120, 40, 40);
    img->Picture()->Bitmap()->SetSize(40, 40);
    img->Picture()->Bitmap()->Canvas()->Brush()->SetColor(clNavy);
    img->Picture()->Bitmap()->Canvas()->Ellipse(0, 0, 40, 40);
    auto *gauge = Make<TGauge>(10, 210, 200, 20);
    gauge->SetForeColor(clNavy);
    gauge->SetProgress(40);
    auto *sb = Make<TSpeedButton>(220, 210, 80, 24);
    sb->SetCaption(QStringLiteral("Speed"));
    // A speed button can be held down only when it belongs to a group, so the group index comes
    // before SetDown.
    sb->SetGroupIndex(1);
    sb->SetDown(true);
    auto *wrap = Make<TLabel>(10, 240);
    wrap->SetAutoSize(false);
    wrap->SetBounds(10, 240, 200, 40);
    wrap->SetWordWrap(true);
    wrap->SetCaption(QStringLiteral("A label that wraps its words over more than one line"));

    auto *tree = Make<TTreeView>(10, 290, 150, 120);
    TTreeNode *root = tree->Items()->Add(nullptr, QStringLiteral("Tree root"));
    tree->Items()->AddChild(root, QStringLiteral("Child one"));
    TTreeNode *two = tree->Items()->AddChild(root, QStringLiteral("Child two"));
    tree->Items()->AddChild(two, QStringLiteral("Grandchild"));
    // Add places the new node beside the one given, so this is a second top-level node, while
    // AddChild places it below.
    tree->Items()->Add(root, QStringLiteral("Second root"));
    tree->FullExpand();
    two->SetSelected(true);
    auto *pages = Make<TPageControl>(170, 290, 200, 120);
    for (const char *caption : {"&First", "Second", "Third"}) {
        // Created without Make, since a sheet belongs to its page control and takes its area from
        // it.
        auto *sheet = new TTabSheet(Form);
        sheet->SetCaption(QString::fromLatin1(caption));
        sheet->SetPageControl(pages);
    }
    // Must come before the label below, which is placed on whichever page is active at that
    // moment.
    pages->SetActivePageIndex(1);
    auto *onPage = new TLabel(Form);
    onPage->SetParent(pages->ActivePage());
    onPage->SetBounds(8, 8, 100, 13);
    onPage->SetCaption(QStringLiteral("On the second page"));
    auto *grid = Make<TStringGrid>(380, 290, 170, 120);
    grid->SetColCount(3);
    grid->SetRowCount(5);
    grid->SetDefaultColWidth(50);
    grid->SetDefaultRowHeight(18);
    // Row 0 holds the column titles, column 0 the row numbers, and the other cells "column.row":
    // column 2, row 3 reads "2.3".
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 5; ++r)
            grid->SetCells(c, r, r == 0 ? QStringLiteral("Col %1").arg(c) : c == 0 ? QString::number(r) : QStringLiteral("%1.%2").arg(c).arg(r));
    auto *box = Make<TScrollBox>(10, 420, 150, 80);
    auto *inBox = new TPanel(Form);
    inBox->SetParent(box);
    // Wider than the 150-pixel box around it, so the box has something to scroll.
    inBox->SetBounds(5, 5, 200, 60);
    inBox->SetCaption(QStringLiteral("Scrolled panel"));
    inBox->SetColor(clInfoBk);
    inBox->SetAlignment(taLeftJustify);
    auto *manager = new TActionManager(Form);
    auto *open = new TAction(Form);
    open->SetCaption(QStringLiteral("&Open"));
    open->SetActionList(manager);
    auto *closeAct = new TAction(Form);
    closeAct->SetCaption(QStringLiteral("&Close"));
    // Disabled so that the bar also draws an item in the disabled font and shadow colours set
    // further down.
    closeAct->SetEnabled(false);
    closeAct->SetActionList(manager);
    auto *bar = Make<TActionMainMenuBar>(170, 420, 380, 24);
    // Add returns the collection's general item type, hence the cast. The new item draws nothing
    // until SetActionBar ties it to a bar.
    auto *barItem = static_cast<TActionBarItem *>(manager->ActionBars()->Add());
    barItem->SetActionBar(bar);
    barItem->Items()->AddItem()->SetCaption(QStringLiteral("&File"));
    // Given no caption of its own: the item takes it from the action, unlike "&File" above, which
    // has no action.
    barItem->Items()->AddItem()->SetAction(open);
    barItem->Items()->AddItem()->SetAction(closeAct);
    bar->ColorMap()->SetColor(TColor(0x6B4A2E));
    bar->ColorMap()->SetFontColor(clWhite);
    bar->ColorMap()->SetDisabledFontColor(clSilver);
    bar->ColorMap()->SetDisabledFontShadow(clBlack);
    auto *popupHost = Make<TPanel>(170, 455, 380, 45);
    popupHost->SetCaption(QStringLiteral("Panel with a pop-up menu and a bevelled border"));
    popupHost->SetBevelInner(bvLowered);
    popupHost->SetBorderWidth(2);
    auto *popup = new TPopupMenu(Form);
    popupHost->SetPopupMenu(popup);

    Form->Show();
    TTestHarness::ProcessEvents(50);
    const QString file = vltest::outputDir(QStringLiteral("vcl3")) + QStringLiteral("/standard-controls.png");
    ASSERT_TRUE(TTestHarness::SaveToPng(Form, file));
    const QImage shot(file);
    // Reads the file back from disk, so the check covers the saved picture and not just the form;
    // its size is the one given to SetBounds.
    EXPECT_EQ(shot.size(), QSize(560, 560));
}

TEST_F(StdControls, LabelAltLetterFocusesItsControl)
{
    auto *name = Make<TLabel>(10, 10);
    name->SetCaption(QStringLiteral("&Nume"));
    auto *nameEdit = Make<TEdit>(60, 8);
    name->SetFocusControl(nameEdit);
    auto *city = Make<TLabel>(10, 40);
    // The mark stands inside the word, so the accelerator is R and not the first letter.
    city->SetCaption(QStringLiteral("O&ras"));
    auto *cityEdit = Make<TEdit>(60, 38);
    city->SetFocusControl(cityEdit);
    auto *plain = Make<TLabel>(10, 70);
    plain->SetCaption(QStringLiteral("&Fara"));
    plain->SetShowAccelChar(false);
    // Points at the other edit, so if Alt+F were wrongly taken as an accelerator, the focus would
    // visibly leave cityEdit.
    plain->SetFocusControl(nameEdit);
    Form->Show();
    cityEdit->SetFocus();
    // Focus arrives through the event loop, so the test waits for it; the key presses below need a
    // known starting point.
    ASSERT_TRUE(TTestHarness::WaitFor([&] { return cityEdit->Focused(); }));

    TTestHarness::PressKey(cityEdit, 'N', {ssAlt});
    EXPECT_TRUE(TTestHarness::WaitFor([&] { return nameEdit->Focused(); }));
    EXPECT_EQ(cityEdit->Text(), QString());   // the accelerator types nothing
    TTestHarness::PressKey(nameEdit, 'R', {ssAlt});
    EXPECT_TRUE(TTestHarness::WaitFor([&] { return cityEdit->Focused(); }));
    TTestHarness::PressKey(cityEdit, 'F', {ssAlt});   // no accelerator shown: no focus change
    // Gives a wrong focus change time to happen; checking at once could pass before it took
    // effect.
    TTestHarness::ProcessEvents(20);
    EXPECT_TRUE(cityEdit->Focused());
    city->SetEnabled(false);
    // Brings the focus back to nameEdit, so that the Alt+R that follows would have somewhere to
    // move it.
    TTestHarness::PressKey(nameEdit, 'N', {ssAlt});
    TTestHarness::WaitFor([&] { return nameEdit->Focused(); });
    TTestHarness::PressKey(nameEdit, 'R', {ssAlt});   // a disabled label leaves the focus alone
    TTestHarness::ProcessEvents(20);
    EXPECT_TRUE(nameEdit->Focused());
}

TEST_F(StdControls, PanelAlignsChildrenInsideItsBevelsAndBorder)
{
    struct Case {
        TBevelCut outer, inner;
        int bevelWidth, borderWidth;
        TBorderStyle border;
        // The expected distance from each edge: the bevel width once for each bevel that is not
        // bvNone, plus the border width, plus 1 for bsSingle. The last case gives 1 + 1 + 2 + 1 =
        // 5.
        int inset;
    } cases[] = {
        {bvNone, bvNone, 1, 0, bsNone, 0},   {bvRaised, bvNone, 1, 0, bsNone, 1},
        {bvRaised, bvLowered, 2, 0, bsNone, 4}, {bvLowered, bvNone, 1, 3, bsNone, 4},
        {bvNone, bvNone, 1, 0, bsSingle, 1},  {bvRaised, bvRaised, 1, 2, bsSingle, 5},
    };
    auto *panel = Make<TPanel>(10, 10, 200, 100);
    auto *client = new TPanel(Form);
    client->SetParent(panel);
    client->SetAlign(alClient);
    // One panel serves all cases, so each pass sets all five properties; a value left from the
    // pass before would shift the client. With an inset of 5 the client is 190 by 90.
    for (const Case &c : cases) {
        panel->SetBevelOuter(c.outer);
        panel->SetBevelInner(c.inner);
        panel->SetBevelWidth(c.bevelWidth);
        panel->SetBorderWidth(c.borderWidth);
        panel->SetBorderStyle(c.border);
        EXPECT_EQ(client->BoundsRect(), QRect(c.inset, c.inset, 200 - 2 * c.inset, 100 - 2 * c.inset)) << c.inset;
    }
}

namespace {
// An empty form class whose registered name lets the resource text below declare its root object
// as TGlyphHost.
class TGlyphHost : public TForm {
    VL_CLASS(TGlyphHost)
    using TForm::TForm;
};
}  // namespace
VL_BEGIN_CLASS(TGlyphHost, TForm)
VL_END_CLASS

TEST_F(StdControls, GlyphDataOfAResourceLoadsTheBitmap)
{
    TBitmap source(3, 2);
    source.Canvas()->Brush()->SetColor(clRed);
    source.Canvas()->FillRect(QRect(0, 0, 3, 2));
    // One odd pixel in the bottom right corner shows up a bitmap loaded upside down or mirrored,
    // which plain red would hide.
    source.Canvas()->SetPixel(2, 1, clBlue);
    QByteArray bmp = source.Data();
    ASSERT_TRUE(bmp.startsWith("BM"));
    QByteArray withLength(4, '\0');   // the stored form: the length, then the bitmap
    const quint32 n = quint32(bmp.size());
    // Writes the length with its lowest byte first: 300 is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        withLength[i] = char((n >> (8 * i)) & 0xFF);
    // The same picture must load from both forms, the bare bitmap and the one with the length in
    // front.
    for (const QByteArray &data : {bmp, withLength + bmp}) {
        // A fresh host for each pass, as the resource text creates a component called Btn inside
        // it.
        std::unique_ptr<TGlyphHost> host(CreateNew<TGlyphHost>(nullptr));
        ReadComponentResText(host.get(),
                             QStringLiteral("object GlyphHost: TGlyphHost\n  object Btn: TSpeedButton\n"
                                            "    Glyph.Data = {%1}\n  end\nend\n").arg(QString::fromLatin1(data.toHex())),
                             QStringLiteral("test"));
        auto *btn = dynamic_cast<TSpeedButton *>(host->FindComponent(QStringLiteral("Btn")));
        ASSERT_NE(btn, nullptr);
        EXPECT_EQ(btn->Glyph()->Width(), 3);
        EXPECT_EQ(btn->Glyph()->Height(), 2);
        EXPECT_EQ(btn->Glyph()->Canvas()->Pixel(2, 1), clBlue);
        EXPECT_EQ(btn->Glyph()->Canvas()->Pixel(0, 0), clRed);
    }
    TBitmap broken;
    // The length in front matches the four bytes after it, but those are no image, so loading
    // raises an exception. The size 8 is passed explicitly because the literal contains zero
    // bytes.
    EXPECT_THROW(broken.SetData(QByteArray("\x04\0\0\0JUNK", 8)), EInvalidGraphic);
}

// A glyph drawn with an alpha channel (PNG glyph data) keeps it: its black mark shows and its clear
// background lets the face through, on a speed button and on a push button with a glyph; a push
// button whose caption is hidden keeps the caption as its text and draws only the glyph.
TEST_F(StdControls, GlyphWithAlphaIsDrawnThroughIt)
{
    QImage mark(4, 4, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before its single black pixel is set.
    mark.fill(Qt::transparent);
    mark.setPixel(1, 1, qRgba(0, 0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(mark.save(&buffer, "PNG"));
    TBitmap glyph;
    // SetData takes PNG bytes as well as bitmap data, and the alpha channel has to survive the
    // load.
    glyph.SetData(png);
    ASSERT_EQ(glyph.Width(), 4);
    EXPECT_TRUE(glyph.Image().hasAlphaChannel());

    // The sizes fix where the centred 4 by 4 glyph starts: (10 - 4) / 2 = 3 both ways on the speed
    // button, and (40 - 4) / 2 = 18 by (20 - 4) / 2 = 8 on the other. The mark is one pixel
    // further in, at (4, 4) and (19, 9).
    auto *speed = Make<TSpeedButton>(10, 10, 10, 10);
    auto *bit = Make<TBitBtn>(40, 10, 40, 20);
    for (TControl *c : std::initializer_list<TControl *>{speed, bit})
        c->SetColor(clLime);
    speed->SetFlat(true);
    speed->SetGlyph(&glyph);
    bit->SetGlyph(&glyph);
    bit->SetCaption("WWW");
    bit->SetShowCaption(false);
    Form->Show();

    const auto blackPixels = [](const QImage &img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qGray(img.pixel(x, y)) < 64;
        return n;
    };
    const QImage s = TTestHarness::Grab(speed);
    EXPECT_EQ(s.pixel(4, 4) & 0xFFFFFF, 0u) << "the glyph's mark, at its place in the centred glyph";
    EXPECT_EQ(s.pixel(3, 3), QColor(Qt::green).rgb()) << "the glyph's clear pixels show the face";
    EXPECT_EQ(blackPixels(s), 1);
    const QImage b = TTestHarness::Grab(bit);
    EXPECT_EQ(b.pixel(19, 9) & 0xFFFFFF, 0u);
    EXPECT_EQ(b.pixel(18, 8), QColor(Qt::green).rgb());
    EXPECT_EQ(blackPixels(b), 1) << "no caption drawn";
    EXPECT_EQ(bit->Caption(), "WWW");
    bit->SetShowCaption(true);
    // The same count now rises with the letters of the caption, which shows that the earlier 1
    // came from hiding it.
    EXPECT_GT(blackPixels(TTestHarness::Grab(bit)), 10);
}

// A list box, a combo box and a tree are white from the start, on a form of another colour, before
// anyone sets their colour.
TEST_F(StdControls, NewListControlsShowTheirWindowColour)
{
    // Differs from clWindow, so a control that took its parent's colour would fail the checks.
    Form->SetColor(clGray);
    auto *list = Make<TListBox>(10, 10, 100, 60);
    auto *tree = Make<TTreeView>(120, 10, 100, 60);
    auto *combo = Make<TComboBox>(230, 10, 100);
    Form->Show();
    for (TWinControl *c : std::initializer_list<TWinControl *>{list, tree, combo}) {
        SCOPED_TRACE(c->ClassName().toStdString());
        EXPECT_EQ(c->Color(), clWindow);
        const QImage img = TTestHarness::Grab(c);
        // The controls are empty, so this point shows plain background; a third of the way across
        // also keeps clear of the combo box's button at the right.
        EXPECT_EQ(img.pixelColor(img.width() / 3, img.height() / 2), ToQColor(clWindow));
    }
}
