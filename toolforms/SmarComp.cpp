/*
 * Works as a small calculator around one edit, SComp, whose text is the single copy of the
 * expression. Typed keys, the symbol buttons and SCAdd all change that text, mostly through
 * Append, and SCSCompChange evaluates it into the SmartResult panel. FEvalError carries the
 * outcome from there to SCSmartResultClick, which puts a good result back into the edit as the
 * start of the next calculation. SCompEnter has to clear the placeholder before anything is
 * appended, which is why SCAdd calls it first.
 */
#include "toolforms/SmarComp.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "core/VelmDBFilter.h"
#include "controls/VelmPanels.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"

namespace {
// SCompEnter compares the whole text of the edit with this and clears it on an exact match only,
// so a real expression survives a new focus.
const QString Placeholder = QStringLiteral("ZavuzIvudavud");
constexpr TColor ResultColor = 11127912;
constexpr TColor ErrorColor = 255;
}  // namespace

void TFrmSmartComp::SCSCompChange(TObject *)
{
    // The flag goes to the evaluator by reference, so it is reset first: an error of the previous
    // text must not outlive the text that caused it.
    FEvalError = false;
    bool MulDiv = false;
    const double Value = EvaluateExpression(SComp->Text(), FEvalError, MulDiv);
    if (!FEvalError) {
        SmartResult->SetCaption(FormatNumberText(Value));
        SmartResult->SetColor(ResultColor);
    } else {
        SmartResult->SetColor(ErrorColor);
    }
}

void TFrmSmartComp::SCompEnter(TObject *)
{
    if (SComp->Text() != Placeholder)
        return;
    SComp->SetText(QString());
    // Runs once per placeholder: from here on the edit shows an expression, in bold and colour 0.
    TFontStyles Bold;
    Bold.Include(fsBold);
    SComp->Font()->SetStyle(Bold);
    SComp->Font()->SetColor(0);
}

void TFrmSmartComp::SCompKeyPress(TObject *, QChar &Key)
{
    if (Key == QChar(13)) {
        BEgal->Click();
        SComp->SetSelStart(255);
        // A zeroed key counts as handled in the VCL, so the edit does not process Enter as well
        // after BEgal was clicked.
        Key = QChar(0);
    } else if (Key == u',' || Key == u'.') {
        // Either key gives the separator of the current locale: where that is a comma, typing 2.5
        // enters 2,5.
        Key = FormatSettings.DecimalSeparator;
    }
}

void TFrmSmartComp::SCSmartResultClick(TObject *)
{
    // The result panel keeps its last good value while the expression is wrong; taking that value
    // would throw the user's expression away for a stale number.
    if (FEvalError)
        return;
    QString Text = SmartResult->Caption();
    // The caption was formatted for reading. With a comma between thousands, 1,234 goes back into
    // the edit as 1234, without a sign the expression should not contain.
    Text.remove(FormatSettings.ThousandSeparator);
    SComp->SetText(Text);
}

void TFrmSmartComp::SCBBackClick(TObject *)
{
    QString Text = SComp->Text();
    // Chopping an empty string leaves it empty, so the button needs no check.
    Text.chop(1);
    SComp->SetText(Text);
    SCScrollToEnd(this);
}

void TFrmSmartComp::SCBClearClick(TObject *) { SComp->SetText(QString()); }

// Adds at the end of the expression wherever the caret stood, then moves the caret there. The
// symbol buttons differ just in the text they pass.
void TFrmSmartComp::Append(const QString &Text)
{
    SComp->SetText(SComp->Text() + Text);
    SCScrollToEnd(this);
}

void TFrmSmartComp::SCBPlusDblClick(TObject *) { Append(QStringLiteral("+")); }
void TFrmSmartComp::SCBMinusDblClick(TObject *) { Append(QStringLiteral("-")); }
void TFrmSmartComp::SCBOriDblClick(TObject *) { Append(QStringLiteral("*")); }
void TFrmSmartComp::BPeClick(TObject *) { Append(QStringLiteral("/")); }
void TFrmSmartComp::SCBPeDblClick(TObject *) { Append(QStringLiteral("/")); }
void TFrmSmartComp::SCBLParClick(TObject *) { Append(QStringLiteral("(")); }
void TFrmSmartComp::SCBRParClick(TObject *) { Append(QStringLiteral(")")); }
void TFrmSmartComp::SCSpeedButton1Click(TObject *) { Append(QString(FormatSettings.DecimalSeparator)); }
void TFrmSmartComp::SpeedButton1Click(TObject *) { Append(QString(FormatSettings.DecimalSeparator)); }

void TFrmSmartComp::SCBCifraClick(TObject *Sender)
{
    // The key's caption is the text it enters, so a button labelled 7 needs no handler of its own.
    if (auto *C = dynamic_cast<TControl *>(Sender))
        Append(C->Caption());
}

void TFrmSmartComp::SCScrollToEnd(TObject *)
{
    SComp->SetSelStart(int(SComp->Text().size()));
    SComp->SetSelLength(1);
}

void TFrmSmartComp::SCAdd(double Tzi)
{
    // Without this the number would be joined to the placeholder text.
    SCompEnter(this);
    // Plus is also the answer when none of the other three buttons is down; the state of BPlus is
    // not read.
    QString Op = QStringLiteral("+");
    if (BMinus->Down())
        Op = QStringLiteral("-");
    else if (BOri->Down())
        Op = QStringLiteral("*");
    else if (BPe->Down())
        Op = QStringLiteral("/");
    QString Number = FloatToStr(Tzi);
    // Keeps two signs apart: with minus pressed, adding -3 to 5 gives 5-(-3).
    if (Tzi < 0)
        Number = u'(' + Number + u')';
    const QString Expr = SComp->Text();
    // An empty expression yields a null character, which is neither a digit nor a bracket, so the
    // first number enters without an operator. With plus pressed and Tzi 5, "12" becomes "12+5",
    // while "12*" becomes "12*5".
    const QChar Last = Expr.isEmpty() ? QChar() : Expr.back();
    if ((Last >= u'0' && Last <= u'9') || Last == u')')
        SComp->SetText(Expr + Op + Number);
    else
        SComp->SetText(Expr + Number);
    SCScrollToEnd(this);
}

VL_BEGIN_CLASS(TFrmSmartComp, TForm)
    .Field("CompPanel", &TFrmSmartComp::CompPanel)
    .Field("BClear", &TFrmSmartComp::BClear)
    .Field("Panel1", &TFrmSmartComp::Panel1)
    .Field("BPlus", &TFrmSmartComp::BPlus)
    .Field("BMinus", &TFrmSmartComp::BMinus)
    .Field("BOri", &TFrmSmartComp::BOri)
    .Field("BPe", &TFrmSmartComp::BPe)
    .Field("Panel2", &TFrmSmartComp::Panel2)
    .Field("SmartResult", &TFrmSmartComp::SmartResult)
    .Field("BEgal", &TFrmSmartComp::BEgal)
    .Field("BBack", &TFrmSmartComp::BBack)
    .Field("SComp", &TFrmSmartComp::SComp)
    .Method("SCSCompChange", &TFrmSmartComp::SCSCompChange)
    .Method("SCompEnter", &TFrmSmartComp::SCompEnter)
    .Method("SCompKeyPress", &TFrmSmartComp::SCompKeyPress)
    .Method("SCSmartResultClick", &TFrmSmartComp::SCSmartResultClick)
    .Method("SCBBackClick", &TFrmSmartComp::SCBBackClick)
    .Method("SCBClearClick", &TFrmSmartComp::SCBClearClick)
    .Method("SCBPlusDblClick", &TFrmSmartComp::SCBPlusDblClick)
    .Method("SCBMinusDblClick", &TFrmSmartComp::SCBMinusDblClick)
    .Method("SCBOriDblClick", &TFrmSmartComp::SCBOriDblClick)
    .Method("BPeClick", &TFrmSmartComp::BPeClick)
    .Method("SCScrollToEnd", &TFrmSmartComp::SCScrollToEnd)
    .Method("SCBCifraClick", &TFrmSmartComp::SCBCifraClick)
    .Method("SCSpeedButton1Click", &TFrmSmartComp::SCSpeedButton1Click)
    .Method("SpeedButton1Click", &TFrmSmartComp::SpeedButton1Click)
    .Method("SCBLParClick", &TFrmSmartComp::SCBLParClick)
    .Method("SCBRParClick", &TFrmSmartComp::SCBRParClick)
    .Method("SCBPeDblClick", &TFrmSmartComp::SCBPeDblClick)
VL_END_CLASS
