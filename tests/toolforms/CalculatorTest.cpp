// The calculator strip: live evaluation, its keys and buttons, SCAdd, a wrong expression that keeps
// the user's text, and numbers handed in by a double click on the host form's grid.
#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmPanels.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/WinApi.h"
#include "tests/toolforms/toolfixture.h"
#include "toolforms/SmarComp.h"

#include <QImage>

namespace {

using Calculator = HostFixture;

// Expected strings are written once with a dot and converted here, so the comparisons hold under
// whatever separator the running locale sets. Text without a dot comes back unchanged.
QString Dec(const QString &S)   // a number written with "." in the locale's decimal separator
{
    return QString(S).replace(u'.', FormatSettings.DecimalSeparator);
}

TEST_F(Calculator, SizeableDataEntryFormsGetAHiddenStrip)
{
    ASSERT_NE(Host->SComp, nullptr);
    TFrmSmartComp *C = Host->SComp;
    EXPECT_EQ(C->Owner(), Host);
    EXPECT_EQ(C->CompPanel->Parent(), Host) << "the strip is moved into the form";
    EXPECT_TRUE(C->CompPanel->Hidden());
    EXPECT_EQ(C->SComp->Text(), QStringLiteral("ZavuzIvudavud"));
    EXPECT_EQ(C->SmartResult->Caption(), QStringLiteral("0"));
    EXPECT_TRUE(C->BPlus->Down());

    // SComp stays null on a form that gets no strip, so code that reaches the calculator through a
    // form has to test the pointer first.
    std::unique_ptr<TVelmDBEditForm> F(CreateNew<TVelmDBEditForm>(nullptr));
    EXPECT_EQ(F->SComp, nullptr) << "a form without DynamicWidth";
}

TEST_F(Calculator, EvaluatesWhatIsTypedAndKeepsTheExpressionAfterAnError)
{
    TFrmSmartComp *C = Host->SComp;
    C->CompPanel->SetHidden(false);
    ShowActive();
    C->SComp->SetFocus();
    // The checks below depend on what the first focus does to the text and font, so the test waits
    // until the edit really reports the focus.
    TTestHarness::WaitFor([&] { return C->SComp->Focused(); });
    EXPECT_EQ(C->SComp->Text(), QString()) << "the first focus removes the placeholder";
    EXPECT_TRUE(C->SComp->Font()->Style().Contains(fsBold));
    EXPECT_FALSE(C->SComp->Font()->Style().Contains(fsItalic));
    EXPECT_EQ(C->SComp->Font()->Color(), 0);

    struct Row {
        const char *Typed, *Result;
    };
    // The rows pin operator precedence (2+3*4 is 14, not 20), division with a fraction, brackets,
    // and a negative intermediate value: 5-(1-3)*2 is 5-(-4), so 9.
    const Row Rows[] = {{"2+3*4", "14"}, {"7/2", "3.5"}, {"2*(3+4)", "14"}, {"5-(1-3)*2", "9"}};
    for (const Row &R : Rows) {
        C->SComp->SetText(QString());
        // No Enter is sent, so the result has to follow the typing itself. A row such as "2*(3+4)"
        // passes through unbalanced states on the way, which makes the colour check below also
        // prove that the error colour is left again.
        TTestHarness::TypeText(C->SComp, QString::fromLatin1(R.Typed));
        EXPECT_EQ(C->SmartResult->Caption(), Dec(QString::fromLatin1(R.Result))) << R.Typed;
        EXPECT_EQ(C->SmartResult->Color(), 11127912);
    }
    // a "." or "," typed is the locale's separator
    C->SComp->SetText(QString());
    // Both separators typed end up as the same character, so the sum is 1.5+1.5, and the whole
    // result is shown as "3" without decimals.
    TTestHarness::TypeText(C->SComp, QStringLiteral("1.5+1,5"));
    EXPECT_EQ(C->SComp->Text(), Dec(QStringLiteral("1.5+1.5")));
    EXPECT_EQ(C->SmartResult->Caption(), QStringLiteral("3"));

    // Enter puts the result in place of the expression
    C->SComp->SetText(QString());
    TTestHarness::TypeText(C->SComp, QStringLiteral("2+3"));
    // The Enter key and the character "\r" are sent separately and the text is compared after
    // both, so this step does not tell which of the two does the replacing.
    TTestHarness::PressKey(C->SComp, VK_RETURN);
    TTestHarness::TypeText(C->SComp, QStringLiteral("\r"));
    EXPECT_EQ(C->SComp->Text(), QStringLiteral("5"));
    EXPECT_EQ(C->SmartResult->Caption(), QStringLiteral("5"));

    // an unbalanced bracket: red, the old result stays, and Enter keeps the user's expression
    TTestHarness::TypeText(C->SComp, QStringLiteral("*(2"));
    // The typed characters land behind the 5, so the caret has to stand at the end after Enter has
    // replaced the expression.
    EXPECT_EQ(C->SComp->Text(), QStringLiteral("5*(2"));
    EXPECT_EQ(C->SmartResult->Color(), 255);
    EXPECT_EQ(C->SmartResult->Caption(), QStringLiteral("5"));
    // The caption still shows the 5 of the previous expression; EvalError is what tells that this
    // number does not belong to the current text.
    EXPECT_TRUE(C->EvalError());
    TTestHarness::TypeText(C->SComp, QStringLiteral("\r"));
    EXPECT_EQ(C->SComp->Text(), QStringLiteral("5*(2")) << "the stale result never replaces the expression";
    C->SCSmartResultClick(C->SmartResult);   // a double click on the result panel: the same rule
    EXPECT_EQ(C->SComp->Text(), QStringLiteral("5*(2"));
    // The closing bracket completes 5*(2), which is 10, and evaluation recovers without a reset.
    TTestHarness::TypeText(C->SComp, QStringLiteral(")"));
    EXPECT_EQ(C->SmartResult->Caption(), QStringLiteral("10"));
    EXPECT_EQ(C->SmartResult->Color(), 11127912);

    // the buttons: back, clear, operators appended by a double click
    C->SCBBackClick(C->BBack);
    EXPECT_EQ(C->SComp->Text(), QStringLiteral("5*(2"));
    C->SCBClearClick(C->BClear);
    EXPECT_EQ(C->SComp->Text(), QString());
    C->SCBBackClick(C->BBack);
    EXPECT_EQ(C->SComp->Text(), QString()) << "back on an empty expression";
    C->SComp->SetText(QStringLiteral("8"));
    // The handlers are called directly and append their operator to the text: 8, 8*, 8*2, 8*2/,
    // 8*2/4. The digits arrive through SetText, so the caption of 4 shows that changes made by
    // code are evaluated like typed ones.
    C->SCBOriDblClick(C->BOri);
    C->SComp->SetText(C->SComp->Text() + u'2');
    C->BPeClick(C->BPe);
    C->SComp->SetText(C->SComp->Text() + u'4');
    EXPECT_EQ(C->SComp->Text(), QStringLiteral("8*2/4"));
    EXPECT_EQ(C->SmartResult->Caption(), QStringLiteral("4"));
    // Position 5 is the length of "8*2/4": the caret is left at the end.
    EXPECT_EQ(C->SComp->SelStart(), 5);

    Host->Repaint();
    TTestHarness::SaveToPng(Host, vltest::outputDir(QStringLiteral("toolforms")) + QStringLiteral("/calculator.png"));
}

TEST_F(Calculator, SCAddPutsTheOperatorOfThePressedButtonBetween)
{
    TFrmSmartComp *C = Host->SComp;
    struct Row {
        const char *Before;
        int Button;   // 0 plus, 1 minus, 2 times, 3 divide
        double Value;
        const char *After;
    };
    // A negative value is put in brackets. "10+" already ends in an operator, so the pressed minus
    // is not inserted and the result is 10+(-5). An empty text and the placeholder both count as
    // no expression, and the number then stands alone.
    const Row Rows[] = {
        {"10", 1, -5, "10-(-5)"}, {"10+", 1, -5, "10+(-5)"}, {"", 0, 3, "3"},
        {"(1+2)", 2, 2, "(1+2)*2"}, {"4", 3, 2, "4/2"}, {"ZavuzIvudavud", 0, 7, "7"},
    };
    TSpeedButton *Buttons[] = {C->BPlus, C->BMinus, C->BOri, C->BPe};
    for (const Row &R : Rows) {
        C->SComp->SetText(QString::fromLatin1(R.Before));
        // Click selects the operator for the next SCAdd and writes nothing itself; otherwise the
        // row with the empty text would end as "+3" instead of "3".
        Buttons[R.Button]->Click();
        EXPECT_TRUE(Buttons[R.Button]->Down());
        C->SCAdd(R.Value);
        EXPECT_EQ(C->SComp->Text(), QString::fromLatin1(R.After)) << R.Before;
    }
    C->SComp->SetText(QStringLiteral("1"));
    C->BPlus->Click();
    C->SCAdd(2.5);
    EXPECT_EQ(C->SComp->Text(), Dec(QStringLiteral("1+2.5")));
}

TEST_F(Calculator, ADoubleClickedNumberCellGoesIntoTheOpenStrip)
{
    BuildGrid(5);
    TFrmSmartComp *C = Host->SComp;
    Host->Show();
    ASSERT_EQ(Grid->EditForm, Host) << "the sizeable form is its grid's edit form";
    // Sends the sequence of a double click: a full first click, then a second press carrying
    // ssDouble. Col counts grid cells, where column 1 is the first data column.
    auto dbl = [&](int Col, int Row) {
        const QPoint P = Grid->GetCellRect(Col, Row).center();
        Grid->MouseDown(mbLeft, {}, P.x(), P.y());
        Grid->MouseUp(mbLeft, {}, P.x(), P.y());
        Grid->MouseDown(mbLeft, {ssDouble}, P.x(), P.y());
    };

    int Fired = 0;
    Grid->OnDataDblClick = [&](TObject *, int, int) { ++Fired; };
    dbl(3, 2);   // the strip is closed: the grid's own double click
    EXPECT_EQ(Fired, 1);
    EXPECT_EQ(C->SComp->Text(), QStringLiteral("ZavuzIvudavud"));

    C->CompPanel->SetHidden(false);
    dbl(3, 2);   // Amount of row 2: 3
    EXPECT_EQ(Fired, 1) << "handled by the calculator";
    EXPECT_EQ(C->SComp->Text(), QStringLiteral("3"));
    // The operator is chosen before the second number arrives, so 4.5 is joined as 3*4.5, which is
    // 13.5.
    C->BOri->Click();
    dbl(3, 3);   // 4,5
    EXPECT_EQ(C->SComp->Text(), Dec(QStringLiteral("3*4.5")));
    EXPECT_EQ(C->SmartResult->Caption(), Dec(QStringLiteral("13.5")));
    // A known text is put on the clipboard first, so finding "4" there proves that the double
    // click copied it.
    Clipboard()->SetAsText(QStringLiteral("-"));
    dbl(1, 4);   // the first data column: only the clipboard
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("4"));
    EXPECT_EQ(C->SComp->Text(), Dec(QStringLiteral("3*4.5")));
    // The count went from 1 to 2 on the first data column: there the grid's own event still runs
    // although the strip is open.
    EXPECT_EQ(Fired, 2);
    dbl(2, 4);   // a text that is no number: ignored by the calculator
    EXPECT_EQ(C->SComp->Text(), Dec(QStringLiteral("3*4.5")));
    Host->Repaint();
    TTestHarness::SaveToPng(Host, vltest::outputDir(QStringLiteral("toolforms")) + QStringLiteral("/calculator_grid.png"));
}

}  // namespace
