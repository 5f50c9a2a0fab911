/*
 * Implements two labels with inline markup, an edit, a memo, a combo box, a check box, radio
 * buttons and their group, a list box with movable items and a tree that draws its own nodes. One
 * label keeps a measured layout of rows and words and rebuilds it when caption or font changes;
 * the other parses its caption at each paint. The input controls share helpers that tie a label to
 * them, light it while they have the focus and write a recorder line. Global flags for
 * translating, hiding, touch and recording divert many presses from the base classes.
 */
#include "controls/VelmActives.h"
#include "controls/VelmActiveHelpers.h"

#include "controls/SelColorPick.h"
#include "controls/VelmButtons.h"
#include "controls/VelmColors.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmRecorderKeys.h"
#include "core/VelmEntries.h"
#include "platform/vcl/ImgList.h"
#include "platform/rtl/Classes.h"

#include <QCursor>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWidget>
#include "platform/rtl/TypInfo.h"

// ---- the measured layout -----------------------------------------------------------------------------

namespace {

// One canvas measures every segment; it lives while any segment does.
int LiveWords = 0;
std::unique_ptr<TCanvas> MeasureCanvas;

}  // namespace

TVelm_Word::TVelm_Word() : FFont(std::make_unique<TFont>())
{
    // The post-increment lets only the first live word see 0 and create the canvas. The counter is
    // a plain int, so words must be made and freed on one thread.
    if (LiveWords++ == 0)
        MeasureCanvas = std::make_unique<TCanvas>();
}

TVelm_Word::~TVelm_Word()
{
    if (--LiveWords == 0)
        MeasureCanvas.reset();
}

// Measures as well as assigns: the width is taken from FWord as it is now, which is why AddWord
// sets the text before the font.
void TVelm_Word::SetFont(TFont *Value)
{
    FFont->Assign(Value);
    MeasureCanvas->SetFont(FFont.get());
    FTextMetrics = MeasureCanvas->TextMetric();
    // The width gets a share of the overhang in proportion to the descent: descent 3, overhang 4
    // and ascent 12 add one pixel. An ascent of 0 would divide by zero, so it adds nothing.
    FWidth = MeasureCanvas->TextWidth(FWord) +
             (FTextMetrics.Ascent ? FTextMetrics.Descent * FTextMetrics.Overhang / FTextMetrics.Ascent : 0);
}

// The row owns the words that AddWord creates.
TVelm_Row::~TVelm_Row() { qDeleteAll(FWords); }

void TVelm_Row::AddWord(const QString &_Word, TFont *_Font, bool IsShadow, bool IsBlinking)
{
    auto *W = new TVelm_Word;
    W->SetWord(_Word);
    W->SetFont(_Font);
    // The row keeps the largest ascent and height of its words, so that words of different sizes
    // can be set on one baseline when drawn.
    FMaxAscent = std::max(FMaxAscent, W->Ascent());
    FHeight = std::max(FHeight, W->Height());
    // Taken before the row grows: words 30 and 20 wide stand at 0 and 30, and the row ends 50
    // wide.
    W->PozX = FWidth;
    W->IsShadow = IsShadow;
    W->IsBlinking = IsBlinking;
    FWidth += W->Width();
    FWords.append(W);
}

// Owns its rows, those handed over through AddRow included.
TVelm_MultiLine::~TVelm_MultiLine() { qDeleteAll(FRows); }

void TVelm_MultiLine::Widen(TVelm_Row *Row)
{
    // An empty row asks for word -1, which is why the result is tested for null before its
    // overhang is added.
    const TVelm_Word *Last = Row->GetWord(Row->Count() - 1);
    FWidth = std::max(FWidth, Row->Width() + (Last ? Last->Overhang() : 0));
}

void TVelm_MultiLine::AddWord(const QString &_Word, TFont *_Font, bool IsShadow, bool IsBlinking)
{
    if (FRows.isEmpty())
        FRows.append(new TVelm_Row);
    TVelm_Row *Row = FRows.last();
    // Only the growth of the last row is added to the total: a row that goes from 13 to 16 pixels
    // adds 3.
    const int Before = Row->Height();
    Row->AddWord(_Word, _Font, IsShadow, IsBlinking);
    if (Row->Height() > Before)
        FHeight += Row->Height() - Before;
    Widen(Row);
}

void TVelm_MultiLine::NewLine(const QString &_Word, TFont *_Font, bool IsShadow, bool IsBlinking)
{
    auto *Row = new TVelm_Row;
    // The row gets its word before it is counted, so its whole height goes into the total at once.
    Row->AddWord(_Word, _Font, IsShadow, IsBlinking);
    FRows.append(Row);
    FHeight += Row->Height();
}

void TVelm_MultiLine::AddRow(TVelm_Row *Row)
{
    // Takes ownership of Row. It should be filled beforehand, because its height and width are
    // counted only here.
    FRows.append(Row);
    FHeight += Row->Height();
    Widen(Row);
}

// ---- the active label ------------------------------------------------------------------------------

void NormalizeLabelFont(TFont *Font)
{
    const int s = Font->Size();
    // At scale 1.0 sizes 9 and 10 become 8; at any other scale 6 and 7 do. So at 1.25 a size of 7
    // becomes 8 while 9 stays 9.
    if (PpiScale == 1.0 ? (s == 9 || s == 10) : (s == 6 || s == 7))
        Font->SetSize(8);
}

TVelmActiveLabel::TVelmActiveLabel(TComponent *AOwner) : TLabel(AOwner)
{
    // A label that follows its parent's font is left alone. Otherwise the negative height gives
    // the characters' height in pixels: 11 at 96 dpi is 8.25 points, that is size 8.
    if (!ParentFont())
        Font()->SetHeight(-11);
    SetAutoSize(false);
    // Made without an owner, so the unique_ptr alone frees it.
    FBlinkingTimer = std::make_unique<TTimer>(nullptr);
    FBlinkingTimer->SetEnabled(false);
    FBlinkingTimer->SetInterval(400);
    FBlinkingTimer->OnTimer = [this](TObject *Sender) { BlinkTimer(Sender); };
    FBlinkingColor = Color();
}

TVelmActiveLabel::~TVelmActiveLabel()
{
    // The timer goes first, so no tick reaches a label that is half gone. The blinking list goes
    // before FText because it points at words FText owns.
    FBlinkingTimer.reset();
    FBlinkingList.clear();
    FText.reset();
}

void TVelmActiveLabel::Loaded()
{
    TLabel::Loaded();
    // Runs after the base, when the font read from the form is in place.
    NormalizeLabelFont(Font());
}

void TVelmActiveLabel::SetIsFormated(bool Value)
{
    if (Value == FIsFormated)
        return;
    // No layout is made here: if there is none yet, TextIsDraw is still false and the next paint
    // makes it.
    FIsFormated = Value;
    Invalidate();
}

void TVelmActiveLabel::SetShadowColor(TColor Value)
{
    if (Value == FShadowColor)
        return;
    FShadowColor = Value;
    // The shadow colour is read while drawing, so an existing layout stays valid and only a
    // missing one is built.
    if (FIsFormated && !TextIsDraw)
        LayoutText();
    Invalidate();
}

void TVelmActiveLabel::SetShadowSize(int Value)
{
    if (Value == FShadowSize)
        return;
    // Kept in one byte, so Value has to lie between 0 and 255.
    FShadowSize = uint8_t(Value);
    if (FIsFormated && !TextIsDraw)
        LayoutText();
    Invalidate();
}

void TVelmActiveLabel::SetAccelColor(TColor Value)
{
    if (Value == FAccelColor)
        return;
    FAccelColor = Value;
    // Like the shadow, this colour is applied at drawing time; only a missing layout is built.
    if (FIsFormated && !TextIsDraw)
        LayoutText();
    Invalidate();
}

unsigned TVelmActiveLabel::BlinkingInterval() const { return FBlinkingTimer->Interval(); }
void TVelmActiveLabel::SetBlinkingInterval(unsigned Value) { FBlinkingTimer->SetInterval(Value); }
bool TVelmActiveLabel::BlinkingEnabled() const { return FBlinkingTimer->Enabled(); }
void TVelmActiveLabel::SetBlinkingEnabled(bool Value) { FBlinkingTimer->SetEnabled(Value); }

namespace {

bool IsMarkup(QChar c)
{
    // The backslash is not in this set: LayoutText handles it apart, as the escape.
    return c == u'\r' || c == u'$' || c == u'%' || c == u'&' || c == u'@' || c == u'^' || c == u'~';
}

// The decimal digits from Pos on, consumed; -1 when there are none.
int ReadNumber(const QString &S, int &Pos)
{
    int n = -1;
    // isDigit also accepts the digits of other scripts; the limit of 128 keeps to 0 to 9, on which
    // the subtraction below depends.
    while (Pos < S.size() && S[Pos].isDigit() && S[Pos].unicode() < 128) {
        n = (n < 0 ? 0 : n) * 10 + (S[Pos].unicode() - '0');
        // The cap keeps a long run of digits from overflowing: the next step reaches 655359 at
        // most. Digits past the cap are still consumed.
        if (n > 65535)
            n = 65535;
        ++Pos;
    }
    return n;
}

}  // namespace

// Turns the caption into rows of words in one pass. Pending gathers plain characters; a command
// first flushes them as a word in the style valid so far, then changes the style. So "a$1b" gives
// a plain "a" and a bold "b".
void TVelmActiveLabel::LayoutText()
{
    // The timer rests while the layout is replaced, and gets its former state back at the end.
    const bool WasOn = FBlinkingTimer->Enabled();
    FBlinkingTimer->SetEnabled(false);
    TextIsDraw = true;
    QString Pending;
    // The list points at words of the old layout, so it is emptied before that layout is freed.
    FBlinkingList.clear();
    FText = std::make_unique<TVelm_MultiLine>();
    TFont Cur;
    Cur.Assign(Font());
    bool Shadow = false, Blink = false;
    int RowNo = 0, SegNo = 0;
    FShortcutLine = FShortcutColumn = -1;
    const QString S = Caption();
    int i = 0;
    while (i < S.size()) {
        const QChar c = S[i];
        // A command sign at the very end of the caption is plain text, so a character after the
        // sign is sure to exist below.
        if (IsMarkup(c) && i < S.size() - 1) {
            // Gives the row that ends here a space, so that it has a word, and with it a height,
            // even when the caption starts with the break.
            if (c == u'\r' && Pending.isEmpty())
                Pending = QStringLiteral(" ");
            if (!Pending.isEmpty()) {
                FText->AddWord(Pending, &Cur, Shadow, Blink);
                Pending.clear();
                ++SegNo;
            }
            if (c == u'\r') {
                FText->NewLine(QStringLiteral(" "), &Cur, false, false);
                ++RowNo;
                // The space just added is word 0 of the new row, so the text that follows is word
                // 1. FShortcutColumn relies on this count.
                SegNo = 1;
                ++i;
            } else if (c == u'$') {
                const QChar d = S[i + 1];
                // Styles add up, so "$1$3" is bold and underlined. Any character but 1 to 4 clears
                // them all, and it is consumed too.
                TFontStyles st = Cur.Style();
                if (d == u'1')
                    st.Include(fsBold);
                else if (d == u'2')
                    st.Include(fsItalic);
                else if (d == u'3')
                    st.Include(fsUnderline);
                else if (d == u'4')
                    st.Include(fsStrikeOut);
                else
                    st = {};
                Cur.SetStyle(st);
                i += 2;
            } else if (c == u'%') {
                // A switch, as is the blinking below: the first sign turns it on and the next one
                // off.
                Shadow = !Shadow;
                ++i;
            } else if (c == u'~') {
                Blink = !Blink;
                ++i;
            } else if (c == u'&') {
                ++i;
                // The text before the sign is flushed already, so the letter is the first of the
                // next word: in "Sa&ve" that is word 1, "ve". A later sign replaces an earlier
                // one.
                FShortcutLine = RowNo;
                FShortcutColumn = SegNo;
            } else if (c == u'@') {
                ++i;
                // A sign without digits counts as colour 0; a number above 48 is consumed but
                // leaves the colour as it was.
                const int n = std::max(ReadNumber(S, i), 0);
                if (n <= 48)
                    Cur.SetColor(VelmColorNames[n].Value);
            } else {   // ^
                ++i;
                // No digits give -1; that and 0 leave the size unchanged.
                const int n = ReadNumber(S, i);
                if (n > 0)
                    Cur.SetSize(n);
            }
            continue;
        }
        // The next character is taken literally, even if it is a command sign or another
        // backslash. A backslash at the end of the caption is dropped, and the text before it is
        // still flushed below.
        if (c == u'\\') {
            ++i;
            if (i >= S.size())
                break;
        }
        Pending += S[i];
        ++i;
    }
    if (!Pending.isEmpty())
        FText->AddWord(Pending, &Cur, Shadow, Blink);
    FBlinkingTimer->SetEnabled(WasOn);
}

// Changes only the colour of the canvas font; the caller must have selected the word's font
// before.
void TVelmActiveLabel::DrawSegment(TVelm_Word *W, int X, int Y, TColor Color)
{
    TCanvas *C = Canvas();
    C->Font()->SetColor(Color);
    // The limits at 0 keep the size from going negative for a word that starts beyond the label's
    // edge.
    QRect R(X, Y, std::max(Width() - X, 0), std::max(Height() - Y, 0));
    const unsigned Fmt = (Alignment() == taRightJustify ? DT_RIGHT : Alignment() == taCenter ? DT_CENTER : DT_LEFT) |
                         DT_EXPANDTABS | DT_SINGLELINE;
    QRect M = R;
    DrawText(C, W->Word(), M, Fmt | DT_CALCRECT);
    // The measured box is as wide as the text and is put back at X, so the alignment flags cannot
    // shift the word inside the rest of the label; alignment is settled per row by the caller.
    M.moveTopLeft(R.topLeft());
    DrawText(C, W->Word(), M, Fmt);
}

void TVelmActiveLabel::DrawFormatted()
{
    const bool WasOn = FBlinkingTimer->Enabled();
    FBlinkingTimer->SetEnabled(false);
    // The label only grows to fit its layout; a shorter text does not shrink it again.
    if (Height() < FText->Height())
        SetHeight(FText->Height());
    if (Width() < FText->Width())
        SetWidth(FText->Width());
    TCanvas *C = Canvas();
    if (!Transparent()) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(Color());
        C->FillRect(QRect(0, 0, Width(), Height()));
    }
    C->Brush()->SetStyle(bsClear);
    int y = 0;
    for (int r = 0; r < FText->Count(); ++r) {
        TVelm_Row *Row = FText->GetRow(r);
        // For a label 200 wide and a row of 60 this gives 140 when right-justified, 70 when
        // centred and 0 otherwise.
        const int x0 = Alignment() == taRightJustify ? Width() - Row->Width()
                     : Alignment() == taCenter       ? (Width() - Row->Width()) / 2 : 0;
        for (int s = 0; s < Row->Count(); ++s) {
            TVelm_Word *W = Row->GetWord(s);
            // Sets the words of a row on one baseline: with a row ascent of 16, a word with ascent
            // 12 starts 4 pixels lower.
            W->PozY = y + Row->MaxAscent() - W->Ascent();
            W->XBase = x0;
            C->SetFont(W->Font());
            // A word in its hidden phase is painted in the blinking colour rather than left out,
            // and its shadow with it.
            const bool Hidden = W->IsBlinking && FBlinkHidden;
            // The shadow comes first, so that the word covers it.
            if (W->IsShadow)
                DrawSegment(W, W->XBase + W->PozX + FShadowSize, W->PozY + FShadowSize,
                            Hidden ? FBlinkingColor : FShadowColor);
            DrawSegment(W, W->XBase + W->PozX, W->PozY, Hidden ? FBlinkingColor : W->Font()->Color());
            // The word is already drawn whole; its first letter is now drawn over it, underlined
            // and in the accelerator colour. r and s must count as RowNo and SegNo do in
            // LayoutText.
            if (ShowAccelChar() && r == FShortcutLine && s == FShortcutColumn && !W->Word().isEmpty()) {
                TFontStyles st = W->Font()->Style();
                st.Include(fsUnderline);
                C->Font()->SetStyle(st);
                // Only carries the letter: DrawSegment draws in the canvas font, which is still
                // the word's own with the underline added.
                TVelm_Word First;
                First.SetWord(W->Word().left(1));
                DrawSegment(&First, W->XBase + W->PozX, W->PozY, FAccelColor);
            }
            // The layout outlives many paints, so a word is entered once only. The timer does
            // nothing until this list has an entry.
            if (W->IsBlinking && !FBlinkingList.contains(W))
                FBlinkingList.append(W);
        }
        y += Row->Height();
    }
    FBlinkingTimer->SetEnabled(WasOn);
}

void TVelmActiveLabel::UpdateBlinkingColor()
{
    if (!Transparent()) {
        FBlinkingColor = Color();
        return;
    }
    // A transparent label hides its words in its owner's colour. Under an owner that is not a
    // windowed control the former colour stays.
    TComponent *O = Owner();
    if (dynamic_cast<TCustomForm *>(O) || dynamic_cast<TPanel *>(O) || dynamic_cast<TGroupBox *>(O))
        FBlinkingColor = static_cast<TControl *>(O)->Color();
    else if (auto *W = dynamic_cast<TWinControl *>(O))
        FBlinkingColor = W->Color();
}

void TVelmActiveLabel::BlinkTimer(TObject *)
{
    // Without a layout or without blinking words there is nothing to repaint.
    if (!FText || FBlockTimer || FBlinkingList.isEmpty())
        return;
    // Drawing happens in the paint: the tick only says which look comes next.
    FBlockTimer = true;
    // Takes the state before it flips, so the looks alternate: from false, successive ticks give
    // false, true, false.
    FBlinkHidden = FBlinkingState;
    FBlinkingState = !FBlinkingState;
    FBlockTimer = false;
    Invalidate();
}

void TVelmActiveLabel::Paint()
{
    TCanvas *C = Canvas();
    if (FIsFormated) {
        C->Brush()->SetStyle(bsClear);
        // TextIsDraw is set by LayoutText, so this builds the layout only at the first formatted
        // paint; later changes of caption or font rebuild it themselves.
        if (!TextIsDraw)
            LayoutText();
        UpdateBlinkingColor();
        DrawFormatted();
        return;
    }
    const QRect R(0, 0, Width(), Height());
    if (!Transparent()) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(Color());
        C->FillRect(R);
    }
    C->Brush()->SetStyle(bsClear);
    C->SetFont(Font());
    const unsigned Fmt = (Alignment() == taRightJustify ? DT_RIGHT : Alignment() == taCenter ? DT_CENTER : DT_LEFT) |
                         DT_EXPANDTABS | DT_SINGLELINE;
    // -1 means not worked out yet; the first plain paint derives the disabled colour from the
    // label's background.
    if (FDisableColor == -1)
        FDisableColor = DarkenColor(Color(), 3);
    QString T = Caption();
    if (!Enabled()) {
        DrawColoredText(C, R, T, Fmt, FDisableColor);
        return;
    }
    // A lone ampersand names no letter, and a leading null character counts as no text: both are
    // drawn as a space.
    if ((!T.isEmpty() && T[0] == QChar(0)) || (T == u'&' && ShowAccelChar()))
        T = QStringLiteral(" ");
    // The accelerator letter is drawn in red; without accelerators DT_NOPREFIX makes an ampersand
    // show as itself.
    if (ShowAccelChar()) {
        DrawAccelText(C, T, R, uint16_t(Fmt), clRed);
    } else {
        QRect D = R;
        DrawText(C, T, D, Fmt | DT_NOPREFIX);
    }
}

void TVelmActiveLabel::CMTextChanged(TMessage &Message)
{
    TLabel::CMTextChanged(Message);
    // Rebuilds even when a layout exists, because its words hold the former caption.
    if (FIsFormated)
        LayoutText();
    Invalidate();
    if (auto *P = dynamic_cast<TPanel *>(Parent()))
        P->Invalidate();
}

void TVelmActiveLabel::CMFontChanged(TMessage &Message)
{
    TLabel::CMFontChanged(Message);
    // The words keep copies of the font, so a new font reaches them only through a new layout.
    if (FIsFormated)
        LayoutText();
    Invalidate();
}

void TVelmActiveLabel::CMDialogChar(TMessage &Message)
{
    TWinControl *F = FocusControl();
    const QChar A = AccelChar();
    // The letter is compared without regard to case, and only when there is a control to send the
    // focus to.
    if (F && Enabled() && ShowAccelChar() && !A.isNull() &&
        QChar(char16_t(Message.WParam)).toUpper() == A.toUpper()) {
        // A matching letter does not go on to the base class even if the control cannot take the
        // focus; Result then stays as it was, so the key is not reported as handled.
        if (F->CanFocus()) {
            Click();
            Message.Result = 1;
        }
        return;
    }
    TLabel::CMDialogChar(Message);
}

void TVelmActiveLabel::Click()
{
    TLabel::Click();
    // Asked after the base call, because an OnClick handler may have disabled or hidden the
    // control.
    if (TWinControl *F = FocusControl(); F && F->CanFocus())
        F->SetFocus();
}

void TVelmActiveLabel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbRight && TranslationEditMode) {
        CallEditObjectTranslation(this);
        return;
    }
    // Without a colour from the call the press goes on to the base class as usual.
    if (Button == mbRight && HideModeActive)
        if (const std::optional<TColor> Hidden = CallHiddenColor(Name(), Color())) {
            SetColor(*Hidden);
            return;
        }
    TLabel::MouseDown(Button, Shift, X, Y);
}

// ---- the information label -----------------------------------------------------------------------

const TColor FmtLabelColors[37] = {
    clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray, clSilver, clRed, clLime, clYellow, clBlue,
    clFuchsia, clAqua, clWhite, clScrollBar, clBackground, clActiveCaption, clInactiveCaption, clMenu, clWindow,
    clWindowFrame, clMenuText, clWindowText, clCaptionText, clActiveBorder, clInactiveBorder, clAppWorkSpace,
    clHighlight, clHighlightText, clBtnFace, clBtnShadow, clGrayText, clBtnText, clInactiveCaptionText,
    clBtnHighlight};

TVelmFmtLabel::TVelmFmtLabel(TComponent *AOwner) : TLabel(AOwner)
{
    if (!ParentFont())
        Font()->SetHeight(-11);
}

void TVelmFmtLabel::Loaded()
{
    TLabel::Loaded();
    NormalizeLabelFont(Font());
}

void TVelmFmtLabel::SetAlign(TVelmAlign Value)
{
    if (Value == FAlign)
        return;
    // Only stored here; the next paint moves the label, once its size is known.
    FAlign = Value;
    Invalidate();
}

void TVelmFmtLabel::SetShadowColor(TColor Value)
{
    if (Value == FShadowColor)
        return;
    FShadowColor = Value;
    Invalidate();
}

// Splits the caption into lines of segments, each with its own font copy. The signs differ from
// the active label's: "$" sets the whole style by number, "&" the size, "@" the colour and "%"
// switches the shadow. So "$2a$0b" gives a bold "a" and a plain "b".
TVelmFmtLines TVelmFmtLabel::ParseCaption(const QString &S, TFont *BaseFont)
{
    TVelmFmtLines Lines;
    TFont Cur;
    Cur.Assign(BaseFont);
    bool Shadow = false;
    auto newSeg = [&] {
        TVelmFmtSegment seg;
        seg.Font = std::make_unique<TFont>();
        seg.Font->Assign(&Cur);
        seg.Shadow = Shadow;
        Lines.back().push_back(std::move(seg));
    };
    // A command applies to the segment that has no text yet, else starts a new one.
    auto changed = [&] {
        // This reference must not be used after newSeg, since adding a segment can move the others
        // in memory.
        TVelmFmtSegment &last = Lines.back().back();
        if (!last.Text.isEmpty()) {
            newSeg();
        } else {
            last.Font->Assign(&Cur);
            last.Shadow = Shadow;
        }
    };
    // The first line and segment must exist before the loop, as text and commands both go to
    // Lines.back().back(). An empty caption therefore still yields one empty segment.
    Lines.emplace_back();
    newSeg();
    int i = 0;
    while (i < S.size()) {
        const QChar c = S[i];
        if (c == u'\r') {
            Lines.emplace_back();
            newSeg();
            ++i;
            continue;
        }
        if (c == u'\\') {
            // The backslash escapes only "$", "%", "&" and "@". Before anything else, or at the
            // end, it is shown itself.
            if (i + 1 < S.size() && (S[i + 1] == u'$' || S[i + 1] == u'%' || S[i + 1] == u'&' || S[i + 1] == u'@')) {
                Lines.back().back().Text += S[i + 1];
                i += 2;
            } else {
                Lines.back().back().Text += c;
                ++i;
            }
            continue;
        }
        if (c == u'$' || c == u'&' || c == u'@') {
            ++i;
            // A sign without digits is dropped and the text after it stays: "$x" shows "x".
            const int n = ReadNumber(S, i);
            if (n < 0)
                continue;
            if (c == u'$') {
                if (n > 3)
                    continue;
                // Starts from an empty set, so the number replaces the style: 0 plain, 1 italic, 2
                // bold, 3 both.
                TFontStyles st;
                if (n == 1 || n == 3)
                    st.Include(fsItalic);
                if (n == 2 || n == 3)
                    st.Include(fsBold);
                Cur.SetStyle(st);
            } else if (c == u'&') {
                // A size of 0 is consumed and ignored.
                if (n == 0)
                    continue;
                Cur.SetSize(n);
            } else {
                // The table has 37 colours: a larger number is ignored, never read past it.
                if (n > 36)
                    continue;
                Cur.SetColor(FmtLabelColors[n]);
            }
            changed();
            continue;
        }
        if (c == u'%') {
            Shadow = !Shadow;
            changed();
            ++i;
            continue;
        }
        Lines.back().back().Text += c;
        ++i;
    }
    return Lines;
}

void TVelmFmtLabel::Paint()
{
    // Filling, resizing and moving below can lead back into a paint; FAcces is false meanwhile and
    // that inner paint returns at once.
    if (!FAcces)
        return;
    TCanvas *C = Canvas();
    if (!Transparent()) {
        FAcces = false;
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(Color());
        C->FillRect(QRect(0, 0, Width(), Height()));
        FAcces = true;
    }
    const QString S = Caption();
    if (S.isEmpty())
        return;
    TVelmFmtLines Lines = ParseCaption(S, Font());
    C->SetFont(Font());
    C->Brush()->SetStyle(bsClear);
    struct TMetrics {
        int Width = 0, Ascent = 0, Height = 0;
    };
    std::vector<TMetrics> M(Lines.size());
    int NeedH = 0, NeedW = 0;
    for (size_t l = 0; l < Lines.size(); ++l) {
        for (const TVelmFmtSegment &seg : Lines[l]) {
            // Each segment has its own font, so it must be selected before its metrics and width
            // are read.
            C->SetFont(seg.Font.get());
            const TTextMetric tm = C->TextMetric();
            M[l].Width += C->TextWidth(seg.Text);
            M[l].Ascent = std::max(M[l].Ascent, tm.Ascent);
            M[l].Height = std::max(M[l].Height, tm.Height);
        }
        NeedH += M[l].Height;
        NeedW = std::max(NeedW, M[l].Width);
    }
    // Grows the label where the text needs more room, and never shrinks it.
    if (NeedH > Height() || NeedW > Width()) {
        FAcces = false;
        SetBounds(Left(), Top(), std::max(Width(), NeedW), std::max(Height(), NeedH));
        FAcces = true;
    }
    // Comes after the growth, because the position is worked out from the final width and height.
    if (Parent() && FAlign != alMNone) {
        FAcces = false;
        const QRect PR = Parent()->ClientRect();
        // The edges change one coordinate and the centre both. With a client width of 300 and a
        // label 80 wide, alMRight puts Left at 218.
        switch (FAlign) {
        case alMTop: SetTop(1); break;
        case alMBottom: SetTop(PR.height() - Height() - 1); break;
        case alMLeft: SetLeft(1); break;
        case alMRight: SetLeft(PR.width() - Width() - 2); break;
        case alMCenter: SetBounds((Parent()->Width() - Width()) / 2, (PR.height() - Height()) / 2, Width(), Height()); break;
        default: break;
        }
        FAcces = true;
    }
    int y = 0;
    for (size_t l = 0; l < Lines.size(); ++l) {
        int x = Alignment() == taRightJustify ? Width() - M[l].Width
              : Alignment() == taCenter       ? (Width() - M[l].Width) / 2 : 0;
        for (const TVelmFmtSegment &seg : Lines[l]) {
            C->SetFont(seg.Font.get());
            const int asc = C->TextMetric().Ascent;
            // Drawn first and one pixel right and down, so that the text lies over it. The font
            // colour is then set back for the text.
            if (seg.Shadow) {
                C->Font()->SetColor(FShadowColor);
                C->TextOut(x + 1, y + M[l].Ascent + 1 - asc, seg.Text);
                C->Font()->SetColor(seg.Font->Color());
            }
            // The line's ascent less the segment's own sets mixed sizes on one baseline.
            C->TextOut(x, y + M[l].Ascent - asc, seg.Text);
            x += C->TextWidth(seg.Text);
        }
        // Lines are spaced by their ascent, while the size above counts whole cell heights.
        y += M[l].Ascent;
    }
}

// ---- what the active controls share ----------------------------------------------------------------

namespace VelmActiveHelpers {

void LinkAssocLabel(TWinControl *Self, TVelmActiveLabel *&Label, TVelmActiveLabel *Value)
{
    // Label is the control's own field, passed by reference. The old label is let go before the
    // new one is stored, and a null Value just ends the link.
    if (Label)
        Label->RemoveFreeNotification(Self);
    Label = Value;
    if (Label) {
        Label->FreeNotification(Self);
        Label->SetFocusControl(Self);
    }
}

bool RecorderTakesLine(const TComponent *C, bool CheckTitleForm)
{
    // The test of ScriptMemo also protects AddRecorderLine, which uses it unchecked: call that one
    // only after this returned true.
    if (C->HasState(csLoading) || !RecorderActive || !ScriptMemo)
        return false;
    // Only an owner that can answer and says no blocks the line; an owner without the interface
    // does not.
    if (CheckTitleForm)
        if (auto *F = dynamic_cast<const IVelmRecordedForm *>(C->Owner()); F && !F->RecordsLines())
            return false;
    return !RecorderFormName(C).isEmpty();
}

void AddRecorderLine(const TComponent *C, const QString &Value, const QString &Caption)
{
    // For a control Ed1 with value 5 and caption Age the line ends in Ed1', '5', 'Age'); so the
    // prefix has to leave a quote open before the name.
    ScriptMemo->Add(RecorderExecuteFormPrefix(C) + C->Name() + QStringLiteral("', '") + Value +
                    QStringLiteral("', '") + Caption + QStringLiteral("');"));
}

QString WithoutMarks(QString S) { return S.remove(u'&').remove(u'#'); }

void LargeFontRule(TFont *F)
{
    // Only size 8 is raised, to 9; a form's other sizes stay as designed.
    if (LargeFontOption && F->Size() == 8)
        F->SetSize(9);
}

TColor HiddenColorOf(const TComponent *C, TColor Color)
{
    // Falls back to the given colour, so callers can assign the result without a test.
    return CallHiddenColor(C->Name(), Color).value_or(Color);
}

}  // namespace VelmActiveHelpers

using namespace VelmActiveHelpers;

namespace {

// The caption's accelerator letter ("&x"; "&&" is a plain ampersand), or a null character.
QChar AccelOf(const QString &Caption)
{
    // Stops one short of the end, as a final "&" has no letter after it. In "A&&B&c" the pair is
    // stepped over and the result is "c".
    for (int i = 0; i + 1 < Caption.size(); ++i)
        if (Caption[i] == u'&') {
            if (Caption[i + 1] != u'&')
                return Caption[i + 1];
            ++i;
        }
    return {};
}

bool IsAccelMessage(const TMessage &M, const QString &Caption)
{
    const QChar a = AccelOf(Caption);
    return !a.isNull() && a.toUpper() == QChar(char16_t(M.WParam)).toUpper();
}


// Runs the keypad on an edit control with its text kept aside: a cancelled pad puts it back.
int RunKeypad(TWinControl *Control, bool Parola, bool Numeric)
{
    const TColor OldColor = Control->Color();
    QString Text = Control->Text();
    const QString Before = Text;
    // Marks the control while the pad is open; the former colour is put back on both ways out.
    Control->SetColor(AlphaKeysHighlight);
    int r = mrCancel;
    try {
        r = CallAlphaKeys(Parola, Numeric, Control, Text);
    } catch (...) {
        // Only the colour is restored when the pad throws; the text stays as the pad left it.
        Control->SetColor(OldColor);
        throw;
    }
    // After mrOk nothing is written: the pad was given the control itself, which keeps the text it
    // now has.
    if (r != mrOk)
        Control->SetText(Before);
    Control->SetColor(OldColor);
    return r;
}

}  // namespace

void TAssocLabelLight::Enter(TLabel *Label, TColor LabelColor, bool Bold)
{
    if (!Label)
        return;
    // Holds one saved look, so each Enter needs its Exit before the next: a second Enter in a row
    // would save the lit colour as the old one.
    OldColor = Label->Font()->Color();
    OldStyle = Label->Font()->Style();
    Label->Font()->SetColor(LabelColor);
    if (Bold)
        Label->Font()->SetStyle(OldStyle + TFontStyles{fsBold});
}

void TAssocLabelLight::Exit(TLabel *Label) const
{
    if (!Label)
        return;
    // Puts back what Enter saved, so it must be given the same label.
    Label->Font()->SetColor(OldColor);
    Label->Font()->SetStyle(OldStyle);
}

// ---- the active edit ---------------------------------------------------------------------------------

TVelmActiveEdit::TVelmActiveEdit(TComponent *AOwner) : TMaskEdit(AOwner)
{
    Font()->SetHeight(-11);
    SetBorderStyle(bsSingle);
}

void TVelmActiveEdit::Loaded()
{
    TMaskEdit::Loaded();
    LargeFontRule(Font());
}

void TVelmActiveEdit::SetAssocLabel(TVelmActiveLabel *Value)
{
    LinkAssocLabel(this, FLabel, Value);
}

void TVelmActiveEdit::Notification(TComponent *AComponent, TOperation Operation)
{
    TMaskEdit::Notification(AComponent, Operation);
    // The label reports its end because LinkAssocLabel asked for it. Clearing the field keeps
    // DoExit and AddWiz from using a freed label.
    if (Operation == TOperation::opRemove && AComponent == FLabel)
        FLabel = nullptr;
}

void TVelmActiveEdit::DoEnter()
{
    TMaskEdit::DoEnter();
    FLight.Enter(FLabel, FLabelColor);
}

void TVelmActiveEdit::DoExit()
{
    TMaskEdit::DoExit();
    // Recorded on leaving, so the line holds the text as finally edited.
    AddWiz();
    FLight.Exit(FLabel);
}

void TVelmActiveEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbRight && HideModeActive) {
        SetColor(HiddenColorOf(this, Color()));
        // The control's own menu is replaced, so that the right click that marks it does not open
        // that menu as well.
        SetPopupMenu(EmptyPopupMenu);
        return;
    }
    TMaskEdit::MouseDown(Button, Shift, X, Y);
}

void TVelmActiveEdit::Click()
{
    // A read-only or disabled edit opens no pad, nor does one while isAlphaKeyEditor is set.
    if (TouchScreenMode && !ReadOnly() && Enabled() && !isAlphaKeyEditor) {
        // The pad masks its input when the edit has a password character. After mrOk the edit
        // receives a carriage return, as if the user had ended the entry with Enter.
        if (RunKeypad(this, !PasswordChar().isNull(), Numeric) == mrOk)
            Perform(WM_CHAR, 13, 0);
        // Comes after the pad has closed, so that the edit has the focus again whatever the
        // result.
        if (CanFocus())
            SetFocus();
    }
    TMaskEdit::Click();
}

void TVelmActiveEdit::AddWiz()
{
    if (!RecorderTakesLine(this))
        return;
    // For a date mask the two-digit day and month and four-digit year are left as eight digits
    // with nothing between them.
    QString Value = Text();
    // A date edit records its digits only. The mask's "/" is the date separator, which this edit shows
    // as it stands: it goes with the "." and ":".
    if (QString(EditMask()).replace(u'/', u'.').startsWith(QStringLiteral("99.99.9999")))
        Value.remove(u'.').remove(u':').remove(u'/');
    // The label's caption names the field; without a label the hint does.
    AddRecorderLine(this, Value, WithoutMarks(FLabel ? FLabel->Caption() : Hint()));
}

// ---- the active memo ---------------------------------------------------------------------------------

TVelmActiveMemo::TVelmActiveMemo(TComponent *AOwner) : TMemo(AOwner)
{
    Font()->SetHeight(-11);
    SetBorderStyle(bsNone);
}

void TVelmActiveMemo::Loaded()
{
    TMemo::Loaded();
    LargeFontRule(Font());
}

void TVelmActiveMemo::SetAssocLabel(TVelmActiveLabel *Value)
{
    LinkAssocLabel(this, FLabel, Value);
}

void TVelmActiveMemo::Notification(TComponent *AComponent, TOperation Operation)
{
    TMemo::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FLabel)
        FLabel = nullptr;
}

void TVelmActiveMemo::DoEnter()
{
    TMemo::DoEnter();
    FLight.Enter(FLabel, FLabelColor);
}

void TVelmActiveMemo::DoExit()
{
    TMemo::DoExit();
    FLight.Exit(FLabel);
    AddWiz();
}

void TVelmActiveMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbRight && HideModeActive) {
        SetColor(HiddenColorOf(this, Color()));
        return;
    }
    TMemo::MouseDown(Button, Shift, X, Y);
}

void TVelmActiveMemo::Click()
{
    // Unlike the edit, the memo ignores the pad's result and sends itself no Enter.
    if (TouchScreenMode && !ReadOnly() && Enabled())
        RunKeypad(this, false, false);
    TMemo::Click();
}

void TVelmActiveMemo::AddWiz()
{
    // FaraAddWiz turns recording off for this one memo.
    if (FaraAddWiz || !RecorderTakesLine(this))
        return;
    // The value stands inside a quoted literal of the script, so each quote in the text is
    // doubled: it's becomes it''s.
    AddRecorderLine(this, QString(Text()).replace(u'\'', QStringLiteral("''")),
                    WithoutMarks(FLabel ? FLabel->Caption() : Hint()));
}

// ---- the active combo box ----------------------------------------------------------------------------

TVelmActiveCombo::TVelmActiveCombo(TComponent *AOwner) : TComboBox(AOwner)
{
    Font()->SetHeight(-11);
}

void TVelmActiveCombo::Loaded()
{
    TComboBox::Loaded();
    LargeFontRule(Font());
}

void TVelmActiveCombo::SetAssocLabel(TVelmActiveLabel *Value)
{
    LinkAssocLabel(this, FLabel, Value);
}

void TVelmActiveCombo::Notification(TComponent *AComponent, TOperation Operation)
{
    TComboBox::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FLabel)
        FLabel = nullptr;
}

void TVelmActiveCombo::DoEnter()
{
    TComboBox::DoEnter();
    FLight.Enter(FLabel, FLabelColor);
}

void TVelmActiveCombo::DoExit()
{
    TComboBox::DoExit();
    FLight.Exit(FLabel);
    AddWiz();
}

void TVelmActiveCombo::KeyDown(uint16_t &Key, TShiftState Shift)
{
    TComboBox::KeyDown(Key, Shift);
    // True only after Escape with the list open; any other key sets it back to false.
    FWasDroppedDown = Key == VK_ESCAPE && DroppedDown();
}

// Says whether a mode has used the press. The three button handlers below call the base class only
// on false, so the list does not drop down behind a pad or an editor. In touch mode any button
// that gets this far opens the pad.
bool TVelmActiveCombo::TakePress(TMouseButton Button)
{
    if (Button == mbRight && TranslationEditMode) {
        CallEditObjectTranslation(this);
        return true;
    }
    if (Button == mbRight && HideModeActive) {
        SetColor(HiddenColorOf(this, Color()));
        return true;
    }
    if (TouchScreenMode && Enabled()) {
        // the keypad opens instead of the list
        DoTouchScreen();
        return true;
    }
    return false;
}

void TVelmActiveCombo::WMLButtonDown(TMessage &Message)
{
    if (!TakePress(mbLeft))
        TComboBox::WMLButtonDown(Message);
}

void TVelmActiveCombo::WMRButtonDown(TMessage &Message)
{
    if (!TakePress(mbRight))
        TComboBox::WMRButtonDown(Message);
}

void TVelmActiveCombo::WMMButtonDown(TMessage &Message)
{
    if (!TakePress(mbMiddle))
        TComboBox::WMMButtonDown(Message);
}

void TVelmActiveCombo::DoTouchScreen()
{
    // Tests the mode itself, so it can also be called from elsewhere than TakePress.
    if (TouchScreenMode && Enabled())
        RunKeypad(this, false, false);
}

void TVelmActiveCombo::AddWiz()
{
    if (!RecorderTakesLine(this))
        return;
    // The index is the value. A csDropDown box can hold typed text that matches no item, so its
    // text is left out.
    AddRecorderLine(this, QString::number(ItemIndex()), Style() != csDropDown ? Text() : QString());
}

// ---- the check box -----------------------------------------------------------------------------------

TVelmCustomCheckBox::TVelmCustomCheckBox(TComponent *AOwner) : TCustomControl(AOwner)
{
    Font()->SetHeight(-11);
    SetBounds(Left(), Top(), 97, 18);
    SetTabStop(true);
    SetParentColor(true);
}

void TVelmCustomCheckBox::Loaded()
{
    TCustomControl::Loaded();
    // Without an image source there is no strip, and the box keeps the height it was given.
    TBitmap *Strip = ImageSource ? ImageSource->GlifeImg()->GlifeGetImage(glCheck) : nullptr;
    if (Strip && Height() < Strip->Height())
        SetHeight(Strip->Height());
    LargeFontRule(Font());
}

void TVelmCustomCheckBox::SetAlignment(TLeftRight Value)
{
    if (Value != FAlignment) {
        FAlignment = Value;
        Invalidate();
    }
}

void TVelmCustomCheckBox::SetState(TCheckBoxState Value)
{
    if (Value == FState)
        return;
    FState = Value;
    Invalidate();
    // A state set by code raises OnClick. ButtonClicked sets the flag to hold that back and raises
    // AfterChange instead.
    if (!FDoNotGenerateOnClick)
        Click();
}

void TVelmCustomCheckBox::Toggle()
{
    // With AllowGrayed the order is unchecked, grayed, checked, unchecked; without it the grayed
    // step is left out. A grayed box goes to checked either way.
    TCheckBoxState Next = cbChecked;
    switch (FState) {
    case cbUnchecked: Next = FAllowGrayed ? cbGrayed : cbChecked; break;
    case cbChecked: Next = cbUnchecked; break;
    case cbGrayed: Next = cbChecked; break;
    }
    bool Allow = true;
    // The handler sees the old and the next state before anything changes and can refuse by
    // clearing Allow.
    if (OnChanging)
        OnChanging(this, FState, Next, Allow);
    if (Allow)
        SetState(Next);
    // Written also when the change was refused; the line then holds the state that stayed.
    AddWiz();
}

void TVelmCustomCheckBox::ButtonClicked()
{
    // Reset on both ways out: after an exception a flag left set would silence OnClick for every
    // later change. AfterChange is not raised in that case.
    FDoNotGenerateOnClick = true;
    try {
        Toggle();
    } catch (...) {
        FDoNotGenerateOnClick = false;
        throw;
    }
    FDoNotGenerateOnClick = false;
    if (AfterChange)
        AfterChange(this);
}

void TVelmCustomCheckBox::AddWiz()
{
    if (!RecorderTakesLine(this))
        return;
    AddRecorderLine(this, Checked() ? QStringLiteral("True") : QStringLiteral("False"), WithoutMarks(Text()));
}

void TVelmCustomCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbRight && TranslationEditMode) {
        CallEditObjectTranslation(this);
        return;
    }
    if (Button == mbRight && HideModeActive) {
        SetColor(HiddenColorOf(this, Color()));
        return;
    }
    if (Button == mbLeft) {
        // Arms the click; it happens in WMLButtonUp, and only if the button is released inside the
        // box.
        FPressed = true;
        if (CanFocus() && !Focused())
            SetFocus();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TVelmCustomCheckBox::WMLButtonUp(TMessage &Message)
{
    const bool Was = FPressed;
    // Cleared before the click runs, so a handler that throws or opens a dialog leaves no press
    // pending.
    FPressed = false;
    const QPoint P(Message.XPos(), Message.YPos());
    if (Was && Enabled() && ClientRect().contains(P))
        ButtonClicked();
    // The base handler is not called here, so MouseUp has to be raised by hand.
    MouseUp(mbLeft, KeysToShiftState(Message.WParam), P.x(), P.y());
}

void TVelmCustomCheckBox::KeyUp(uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyUp(Key, Shift);
    // The key acts on release, and only without Shift, Ctrl or Alt.
    if (Key == VK_SPACE && Shift.Empty())
        ButtonClicked();
}

void TVelmCustomCheckBox::CMDialogChar(TMessage &Message)
{
    if (IsAccelMessage(Message, Text()) && CanFocus()) {
        SetFocus();
        // The state changes only if the focus really arrived. Toggle is called directly, so this
        // way raises OnClick and not AfterChange.
        if (Focused())
            Toggle();
        Message.Result = 1;
        return;
    }
    TCustomControl::CMDialogChar(Message);
}

void TVelmCustomCheckBox::CMEnter(TMessage &Message)
{
    TCustomControl::CMEnter(Message);
    // The focus shows as an underlined caption, so gaining or losing it needs a repaint.
    Invalidate();
}

void TVelmCustomCheckBox::CMExit(TMessage &Message)
{
    TCustomControl::CMExit(Message);
    Invalidate();
}

void TVelmCustomCheckBox::Paint()
{
    TCanvas *C = Canvas();
    const QRect Client(0, 0, Width(), Height());
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->FillRect(Client);
    TBitmap *Strip = ImageSource ? ImageSource->GlifeImg()->GlifeGetImage(glCheck) : nullptr;
    // The strip holds three frames side by side: 39 pixels give frames of 13. Without a strip both
    // sizes are 0 and only the text is drawn.
    const int w = Strip ? Strip->Width() / 3 : 0, h = Strip ? Strip->Height() : 0;
    QRect Dest(0, 0, w, h), TextR = Client;
    // The alignment names the side of the text: taLeftJustify puts the box at the right end, for a
    // width of 97 and a frame of 13 at 84.
    if (FAlignment == taLeftJustify) {
        TextR.setRight(TextR.right() - w);
        Dest.moveLeft(Width() - w);
    } else {
        TextR.setLeft(TextR.left() + w);
    }
    // The frames stand in the order checked, unchecked, grayed.
    const int Frame = FState == cbChecked ? 0 : FState == cbUnchecked ? 1 : 2;
    C->SetFont(Font());
    // Whichever is lower, text or box, moves down by half the difference: a box of 18 and text of
    // 14 move the text by 2, the reverse moves the box. "Wg" has both a capital and a descender.
    const int d = h - C->TextHeight(QStringLiteral("Wg"));
    if (d > 0)
        TextR.translate(0, d / 2);
    else
        Dest.translate(0, -d / 2);
    // The colour of the strip's top left pixel is the one left out.
    if (w > 0)
        C->BrushCopy(Dest, Strip, QRect(Frame * w, 0, w, h), Strip->Canvas()->Pixel(0, 0));
    TColor Accel = clRed;
    if (Enabled()) {
        // The font is taken afresh at every paint, so the underline goes when the focus does.
        if (Focused())
            C->Font()->SetStyle(C->Font()->Style() + TFontStyles{fsUnderline});
    } else {
        if (FDisableColor == -1)
            FDisableColor = DarkenColor(Color(), 3);
        C->Font()->SetColor(FDisableColor);
        Accel = clGrayText;
    }
    C->Brush()->SetStyle(bsClear);
    DrawAccelText(C, Text(), TextR, DT_LEFT, Accel);
}

// ---- the radio button --------------------------------------------------------------------------------

TVelmRadioButton::TVelmRadioButton(TComponent *AOwner) : TCustomControl(AOwner)
{
    Font()->SetHeight(-11);
    SetBounds(Left(), Top(), 113, 17);
    // A new button can be focused by a click but not by Tab; SetChecked later decides on the tab
    // stop.
    Widget()->setFocusPolicy(Qt::ClickFocus);
    SetParentColor(true);
}

void TVelmRadioButton::SetAlignment(TLeftRight Value)
{
    if (Value != FAlignment) {
        FAlignment = Value;
        Invalidate();
    }
}

void TVelmRadioButton::SetChecked(bool Value)
{
    if (Value == FChecked)
        return;
    FChecked = Value;
    // Only the checked button is a tab stop, so Tab enters a set of buttons at its current choice.
    SetTabStop(Value);
    Invalidate();
    // Unchecks the other buttons under the same parent. Their own call has Value false and skips
    // this loop, so the recursion stops one level down.
    if (Value && Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto *R = dynamic_cast<TVelmRadioButton *>(Parent()->Controls(i)); R && R != this)
                R->SetChecked(false);
}

// SetChecked raises no click itself, so OnClick also comes when the button was checked already.
void TVelmRadioButton::ButtonClicked() { SetChecked(true); Click(); }
void TVelmRadioButton::ButtonDoubleClicked() { DblClick(); }

void TVelmRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbRight && TranslationEditMode) {
        CallEditObjectTranslation(this);
        return;
    }
    if (Button == mbRight && HideModeActive) {
        // Radio buttons stand in radio groups here: the group's buttons all take the marking colour.
        if (auto *G = dynamic_cast<TVelmCustomRadioGroup *>(Owner())) {
            // The group's name is asked, not the button's, and the colour goes to the font, not to
            // the background.
            const TColor c = CallHiddenColor(G->Name(), Font()->Color()).value_or(Font()->Color());
            for (TVelmGroupButton *B : G->Buttons())
                B->Font()->SetColor(c);
        }
        return;
    }
    if (Button == mbLeft) {
        FPressed = true;
        if (CanFocus() && !Focused())
            SetFocus();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TVelmRadioButton::WMLButtonUp(TMessage &Message)
{
    // Follows the rule of the check box: pressed and released inside, with the flag cleared before
    // the click.
    const bool Was = FPressed;
    FPressed = false;
    const QPoint P(Message.XPos(), Message.YPos());
    if (Was && Enabled() && ClientRect().contains(P))
        ButtonClicked();
    MouseUp(mbLeft, KeysToShiftState(Message.WParam), P.x(), P.y());
}

void TVelmRadioButton::WMLButtonDblClk(TMessage &Message)
{
    // The second press arrives as this message instead of a plain press. Calling MouseDown sets
    // FPressed again, so its release counts as one more click.
    ButtonDoubleClicked();
    MouseDown(mbLeft, KeysToShiftState(Message.WParam) + TShiftState{ssDouble}, Message.XPos(), Message.YPos());
}

void TVelmRadioButton::KeyUp(uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyUp(Key, Shift);
    if (Key == VK_SPACE && Shift.Empty())
        ButtonClicked();
}

void TVelmRadioButton::CMDialogChar(TMessage &Message)
{
    // The letter only moves the focus here; it does not check the button.
    if (IsAccelMessage(Message, Text()) && CanFocus()) {
        SetFocus();
        Message.Result = 1;
        return;
    }
    TCustomControl::CMDialogChar(Message);
}

void TVelmRadioButton::CMEnter(TMessage &Message)
{
    TCustomControl::CMEnter(Message);
    Invalidate();
}

void TVelmRadioButton::CMExit(TMessage &Message)
{
    TCustomControl::CMExit(Message);
    Invalidate();
}

void TVelmRadioButton::Paint()
{
    const int W = Width(), H = Height();
    // Everything is drawn into a bitmap and copied at the end, so no half-painted state appears on
    // the screen.
    TBitmap B(W, H);
    TCanvas *C = B.Canvas();
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->FillRect(QRect(0, 0, W, H));
    TBitmap *Strip = ImageSource ? ImageSource->GlifeImg()->GlifeGetImage(glRadio) : nullptr;
    // The strip has two frames, unchecked first and then checked: 26 pixels give frames of 13.
    const int w = Strip ? int(unsigned(Strip->Width()) / 2) : 0, h = Strip ? Strip->Height() : 0;
    QRect Dest(0, 0, w, h), TextR(0, 0, W, H);
    unsigned Fmt = DT_LEFT;
    if (FAlignment == taLeftJustify) {
        Fmt = DT_RIGHT;
        TextR.setRight(TextR.right() - w);
        Dest.moveLeft(W - w);
    } else {
        TextR.setLeft(TextR.left() + w);
    }
    if (w > 0)
        C->BrushCopy(Dest, Strip, QRect((FChecked ? 1 : 0) * w, 0, w, h), Strip->Canvas()->Pixel(0, 0));
    C->SetFont(Font());
    TColor Accel = clWhite;
    if (Enabled()) {
        if (Focused())
            C->Font()->SetStyle(C->Font()->Style() + TFontStyles{fsUnderline});
    } else {
        if (FDisableColor == -1)
            FDisableColor = DarkenColor(Color(), 3);
        C->Font()->SetColor(FDisableColor);
        Accel = clGrayText;
    }
    // Centres the text on the glyph. Text taller than the glyph moves up: heights 13 and 15 give
    // -1.
    TextR.translate(0, (h - C->TextHeight(QStringLiteral("Wg"))) / 2);
    C->Brush()->SetStyle(bsClear);
    DrawAccelText(C, Text(), TextR, uint16_t(Fmt), Accel);
    Canvas()->Draw(0, 0, &B);
}

// ---- the group button --------------------------------------------------------------------------------

TVelmGroupButton::TVelmGroupButton(TVelmCustomRadioGroup *RadioGroup) : TVelmRadioButton(RadioGroup)
{
    Font()->SetHeight(-11);
    // Stays hidden until ArrangeButtons has given it a place.
    SetVisible(false);
    SetEnabled(RadioGroup->Enabled());
    SetParentShowHint(false);
    SetParentColor(true);
    // Captures the group's bare pointer, which holds because the group deletes its buttons in its
    // own destructor.
    OnClick = [RadioGroup](TObject *Sender) { RadioGroup->ButtonClick(Sender); };
    SetParent(RadioGroup);
    // An unnamed group's buttons stay unnamed: a bare number is no component name.
    if (!RadioGroup->Name().isEmpty())
        SetName(RadioGroup->Name() + QString::number(RadioGroup->FButtons.size() + 1));
    // Comes after the naming, which counts from the present size: the third button of Grp is Grp3.
    // Until FGroup is set in the next line, Group() is null and clicks are ignored.
    RadioGroup->FButtons.append(this);
    FGroup = RadioGroup;
}

TVelmGroupButton::~TVelmGroupButton()
{
    // The button takes itself off the list, so deleting it is all UpdateButtons has to do.
    if (FGroup)
        FGroup->FButtons.removeOne(this);
}

TVelmCustomRadioGroup *TVelmGroupButton::Group() const { return FGroup; }

void TVelmGroupButton::ButtonClicked()
{
    // Asked before the button changes, because the group's own ButtonClick runs only after
    // SetChecked has moved the mark.
    if (Group() && Group()->CanModify())
        TVelmRadioButton::ButtonClicked();
}

void TVelmGroupButton::ButtonDoubleClicked()
{
    if (Group() && Group()->CanModify())
        TVelmRadioButton::ButtonDoubleClicked();
}

void TVelmGroupButton::KeyDown(uint16_t &Key, TShiftState Shift)
{
    TVelmRadioButton::KeyDown(Key, Shift);
    // The keys go on to the group, so that handlers set there see them although a button has the
    // focus.
    if (TVelmCustomRadioGroup *G = Group())
        G->KeyDown(Key, Shift);
}

void TVelmGroupButton::KeyPress(QChar &Key)
{
    TVelmRadioButton::KeyPress(Key);
    TVelmCustomRadioGroup *G = Group();
    if (G)
        G->KeyPress(Key);
    // Backspace and space are swallowed while the group refuses changes. This comes last, so the
    // group's handlers have seen the key.
    if ((Key == u'\b' || Key == u' ') && G && !G->CanModify())
        Key = QChar();
}

void TVelmGroupButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbRight && TranslationEditMode && Parent()) {
        CallEditObjectTranslation(Parent());
        return;
    }
    TVelmRadioButton::MouseUp(Button, Shift, X, Y);
}

// ---- the radio group ---------------------------------------------------------------------------------

TVelmCustomRadioGroup::TVelmCustomRadioGroup(TComponent *AOwner) : TCustomControl(AOwner)
{
    FItems = new TStringList();
    // Any change to the strings rebuilds the buttons to match.
    FItems->OnChange = [this](TObject *Sender) { ItemsChange(Sender); };
}

TVelmCustomRadioGroup::~TVelmCustomRadioGroup()
{
    // Cut first, so that nothing done to the list from here on can create buttons in a group being
    // destroyed.
    FItems->OnChange = nullptr;
    while (!FButtons.isEmpty()) {
        TVelmGroupButton *B = FButtons.takeLast();
        // The button is off the list already; clearing its link keeps its destructor from reaching
        // back into the group.
        B->FGroup = nullptr;
        delete B;
    }
    delete FItems;
}

void TVelmCustomRadioGroup::Loaded()
{
    TCustomControl::Loaded();
    // ItemsChange ignores changes while the form is read, so the buttons for the loaded items are
    // made here.
    UpdateButtons();
    LargeFontRule(Font());
}

TStrings *TVelmCustomRadioGroup::Items() const { return FItems; }
// Copies the strings: the caller keeps Value, and the list's OnChange brings the buttons up to
// date.
void TVelmCustomRadioGroup::SetItems(TStrings *Value) { FItems->Assign(*Value); }

void TVelmCustomRadioGroup::SetItemIndex(int Value)
{
    // While loading there may be no buttons yet, so the index is kept unchecked and UpdateButtons
    // applies it later.
    if (Reading()) {
        FItemIndex = Value;
        return;
    }
    // With 3 buttons, 7 becomes 2 and -5 becomes -1. Without buttons the upper limit is -1 too, so
    // nothing can be selected.
    Value = std::clamp(Value, -1, int(FButtons.size()) - 1);
    if (Value == FItemIndex)
        return;
    // The old button is unchecked by hand, since a change to -1 checks no other button that would
    // do it.
    if (FItemIndex >= 0 && FItemIndex < FButtons.size())
        FButtons[FItemIndex]->SetChecked(false);
    FItemIndex = Value;
    if (FItemIndex >= 0)
        FButtons[FItemIndex]->SetChecked(true);
    // Raised for changes from code as well as from clicks, but not while loading or when the index
    // stays the same.
    if (AfterChange)
        AfterChange(this);
}

void TVelmCustomRadioGroup::SetColumns(int Value)
{
    // The lower limit of 1 also keeps ArrangeButtons from dividing by zero.
    Value = std::clamp(Value, 1, 16);
    if (Value != FColumns) {
        FColumns = Value;
        ArrangeButtons();
        Invalidate();
    }
}

bool TVelmCustomRadioGroup::CanModify()
{
    bool Allow = true;
    if (OnModify)
        OnModify(this, Allow);
    return Allow;
}

void TVelmCustomRadioGroup::ButtonClick(TObject *Sender)
{
    // FUpdating is set while UpdateButtons restores the check mark, so a click raised by that is
    // not taken for the user's.
    if (FUpdating || !CanModify())
        return;
    // Sets the index before Click and AddWiz, so the handler and the recorder line both see the
    // new choice.
    SetItemIndex(int(FButtons.indexOf(static_cast<TVelmGroupButton *>(Sender))));
    Click();
    AddWiz();
}

void TVelmCustomRadioGroup::ItemsChange(TObject *)
{
    if (Reading())
        return;
    // When the list gets shorter the choice moves to its last item, or to -1 if it is empty: index
    // 4 with 3 items left becomes 2. AfterChange is not raised for this.
    if (FItemIndex >= FItems->Count())
        FItemIndex = FItems->Count() - 1;
    UpdateButtons();
}

void TVelmCustomRadioGroup::UpdateButtons()
{
    // The constructor adds the button to FButtons and so ends this loop; the pointer need not be
    // kept.
    while (FButtons.size() < FItems->Count())
        new TVelmGroupButton(this);
    // Likewise the destructor removes the button from the list. Surplus ones go from the end, so
    // the others keep their index.
    while (FButtons.size() > FItems->Count())
        delete FButtons.last();
    for (int i = 0; i < FButtons.size(); ++i)
        FButtons[i]->SetText(FItems->Strings(i));
    // A new button starts unchecked, so the mark is set again; an index with no button is passed
    // over.
    if (FItemIndex >= 0 && FItemIndex < FButtons.size()) {
        FUpdating = true;
        FButtons[FItemIndex]->SetChecked(true);
        FUpdating = false;
    }
    ArrangeButtons();
}

void TVelmCustomRadioGroup::ArrangeButtons()
{
    // While loading, the final size and the number of columns may still be missing; Loaded
    // arranges the buttons afterwards.
    if (FButtons.isEmpty() || Reading())
        return;
    const int n = int(FButtons.size());
    // Rounds up: 7 buttons in 3 columns need 3 per column. In a group of 300 by 90 each is then
    // 100 by 30.
    const int PerColumn = (n + FColumns - 1) / FColumns;
    const int BW = Width() / FColumns, BH = Height() / PerColumn;
    for (int i = 0; i < n; ++i) {
        // Fills column after column. In that example button 4 is the second of the second column
        // and stands at 100, 30.
        FButtons[i]->SetBounds(i / PerColumn * BW, i % PerColumn * BH, BW, BH);
        FButtons[i]->SetVisible(true);
    }
}

void TVelmCustomRadioGroup::Paint()
{
    // no frame and no caption: the buttons tile the group
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(QRect(0, 0, Width(), Height()));
}

void TVelmCustomRadioGroup::Resize()
{
    TCustomControl::Resize();
    ArrangeButtons();
}

void TVelmCustomRadioGroup::CMEnabledChanged(TMessage &Message)
{
    TCustomControl::CMEnabledChanged(Message);
    // The buttons are controls of their own and are switched along with the group.
    for (TVelmGroupButton *B : FButtons)
        B->SetEnabled(Enabled());
}

void TVelmCustomRadioGroup::CMFontChanged(TMessage &Message)
{
    TCustomControl::CMFontChanged(Message);
    ArrangeButtons();
}

void TVelmCustomRadioGroup::CMExit(TMessage &Message) { TCustomControl::CMExit(Message); }

void TVelmCustomRadioGroup::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbRight && TranslationEditMode) {
        CallEditObjectTranslation(this);
        return;
    }
    if (Button == mbRight && HideModeActive) {
        Font()->SetColor(HiddenColorOf(this, Color()));
        return;
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TVelmCustomRadioGroup::AddWiz()
{
    if (!RecorderTakesLine(this))
        return;
    // The item's text is the value here and the index takes the caption's place, the reverse of
    // the list box. Without a choice the group's text or, failing that, its hint is written.
    const QString Item = FItemIndex >= 0 && FItemIndex < FItems->Count() ? FItems->Strings(FItemIndex)
                       : !Text().isEmpty() ? Text() : Hint();
    AddRecorderLine(this, WithoutMarks(Item), QString::number(FItemIndex));
}

// ---- the list box ------------------------------------------------------------------------------------

TVelmActiveListBox::TVelmActiveListBox(TComponent *AOwner) : TListBox(AOwner)
{
    Font()->SetHeight(-11);
    SetBorderStyle(bsNone);
}

TVelmActiveListBox::~TVelmActiveListBox() = default;

void TVelmActiveListBox::Loaded()
{
    TListBox::Loaded();
    LargeFontRule(Font());
}

void TVelmActiveListBox::SetAssocLabel(TVelmActiveLabel *Value)
{
    LinkAssocLabel(this, FLabel, Value);
}

void TVelmActiveListBox::Notification(TComponent *AComponent, TOperation Operation)
{
    TListBox::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FLabel)
        FLabel = nullptr;
}

void TVelmActiveListBox::DoEnter()
{
    TListBox::DoEnter();
    // Makes the label bold as well as coloured; the other controls here only colour it.
    FLight.Enter(FLabel, FLabelColor, true);
}

void TVelmActiveListBox::DoExit()
{
    TListBox::DoExit();
    FLight.Exit(FLabel);
    AddWiz();
}

void TVelmActiveListBox::WMLButtonDown(TMessage &Message)
{
    // Read before the base call, which may select another item; the comparison below then decides
    // on OnChange.
    FOldItemIndex = ItemIndex();
    // Made at the first press and kept for the next ones; StopDrag only switches it off.
    if (!FTimer) {
        FTimer = std::make_unique<TTimer>(nullptr);
        FTimer->SetInterval(50);
        FTimer->OnTimer = [this](TObject *) { DragTick(); };
    }
    FTimer->SetEnabled(true);
    FDragging = true;
    TListBox::WMLButtonDown(Message);
    // The base class has selected the pressed item by now, and that is the item the drag will
    // move.
    FDragIndex = ItemIndex();
    if (ItemIndex() != FOldItemIndex && OnChange)
        OnChange(this);
}

void TVelmActiveListBox::WMMouseMove(TMessage &Message)
{
    if (FDragging) {
        // Gives a negative index where there is no item. MoveItem makes the new row the dragged
        // one, so the item follows the mouse and is not moved again within the same row.
        const int i = ItemAtPos(QPoint(Message.XPos(), Message.YPos()), true);
        if (i >= 0 && i != FDragIndex)
            MoveItem(i);
    }
    TListBox::WMMouseMove(Message);
}

void TVelmActiveListBox::DragTick()
{
    if (!FDragging)
        return;
    const QPoint P = ScreenToClient(QCursor::pos());
    // With the pointer off the items, the list's own selection may still move, as when it scrolls.
    // The dragged item then goes to the selected place and is selected again.
    if (ItemAtPos(P, true) < 0 && ItemIndex() != FDragIndex) {
        MoveItem(ItemIndex());
        SetItemIndex(FDragIndex);
    }
}

void TVelmActiveListBox::StopDrag()
{
    FDragging = false;
    // There is no timer before the first press.
    if (FTimer)
        FTimer->SetEnabled(false);
}

void TVelmActiveListBox::WMLButtonUp(TMessage &Message)
{
    StopDrag();
    TListBox::WMLButtonUp(Message);
}

void TVelmActiveListBox::Dispatch(TMessage &Message)
{
    // A drag can be cancelled without a button release; without this the list would go on moving
    // the item.
    if (Message.Msg == WM_CANCELMODE || Message.Msg == CM_CANCELMODE)
        StopDrag();
    TListBox::Dispatch(Message);
}

void TVelmActiveListBox::WMKeyDown(TMessage &Message)
{
    const WPARAM Key = Message.WParam;
    const int n = Items()->Count(), i = ItemIndex();
    // Shift with an arrow moves the selected item by one. The bounds keep the target in the list:
    // with 3 items, Down on item 2 goes to the base class instead.
    if (KeyDataToShiftState().Contains(ssShift) &&
        ((Key == VK_UP && i > 0 && i < n) || (Key == VK_DOWN && i >= 0 && i < n - 1))) {
        FDragIndex = i;
        MoveItem(Key == VK_UP ? i - 1 : i + 1);
        // If MoveItem refused, FDragIndex is still the old row and the selection stays put; the
        // key counts as used either way.
        SetItemIndex(FDragIndex);
        Message.Result = 1;
        return;
    }
    FOldItemIndex = i;
    TListBox::WMKeyDown(Message);
    if (ItemIndex() != FOldItemIndex && OnChange)
        OnChange(this);
}

void TVelmActiveListBox::MoveItem(int NewIndex)
{
    const int n = Items()->Count();
    // Rejects any move unless AllowMove is set and both indexes are in the list, so callers need
    // not test for it.
    if (!FAllowMove || FDragIndex < 0 || FDragIndex >= n || NewIndex < 0 || NewIndex >= n)
        return;
    const int From = FDragIndex;
    Items()->Move(From, NewIndex);
    FOldItemIndex = NewIndex;
    // The handler finds the list in its new order already and gets both indexes.
    if (OnItemMove)
        OnItemMove(this, From, NewIndex);
    FDragIndex = NewIndex;
}

void TVelmActiveListBox::AddWiz()
{
    if (!RecorderTakesLine(this))
        return;
    const int i = ItemIndex();
    // Without a selection the control's text is written, or its hint if that is empty; the index
    // is then written as it stands.
    const QString T = i >= 0 && i < Items()->Count() ? Items()->Strings(i) : !Text().isEmpty() ? Text() : Hint();
    AddRecorderLine(this, QString::number(i), WithoutMarks(T));
}

// ---- the tree view -----------------------------------------------------------------------------------

namespace {

// An unchecked cast: the view's widget has to be a QTreeWidget.
QTreeWidget *TreeWidgetOf(const TTreeView *T) { return static_cast<QTreeWidget *>(T->Widget()); }

// The node's row in the coordinates of the view's painted area.
QRect RowOf(const TTreeView *T, TTreeNode *Node)
{
    // DisplayRect counts from the widget's corner and the painting from its viewport's, so the
    // distance between them is taken off. An empty rectangle, meaning no visible row, is passed on
    // as it is.
    QRect r = Node->DisplayRect(false);
    if (!r.isEmpty())
        r.translate(-TreeWidgetOf(T)->viewport()->mapTo(TreeWidgetOf(T), QPoint()));
    return r;
}

// An image of the list with its corner colour left out, as the bullets are drawn.
void DrawListImage(TCanvas *C, TImageList *Images, int X, int Y, int Index)
{
    TBitmap B;
    // A missing or empty image draws nothing, so the pixel read below always has a bitmap.
    if (!Images->GetBitmap(Index, &B) || B.Empty())
        return;
    C->BrushCopy(QRect(X, Y, B.Width(), B.Height()), &B, QRect(0, 0, B.Width(), B.Height()), B.Canvas()->Pixel(0, 0));
}

}  // namespace

TVelmTreeView::TVelmTreeView(TComponent *AOwner) : TTreeView(AOwner)
{
    Font()->SetHeight(-11);
    SetReadOnly(true);
    SetShowButtons(false);
    if (ImageSource)
        FImages = ImageSource->AnimatedImg()->AnimatedGetImage(animBuline);
    QTreeWidget *W = TreeWidgetOf(this);
    // The nodes draw their own lines and buttons over the whole row.
    W->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; border-image: none; }"));
    // A node wider than the view scrolls it sideways; the nodes follow through the offset.
    W->header()->setStretchLastSection(false);
    W->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // W is the context of these connections, so Qt ends them when the widget goes.
    QObject::connect(W->horizontalScrollBar(), &QScrollBar::valueChanged, W, [this](int v) { HorizontalScrolled(v); });
    // The button stands at the selected node's old place after a scroll; it is hidden until that
    // node is drawn again and places it anew.
    QObject::connect(W->verticalScrollBar(), &QScrollBar::valueChanged, W, [this](int) {
        if (FImplaceButton)
            FImplaceButton->SetVisible(false);
    });
    QObject::connect(W, &QTreeWidget::itemExpanded, W, [this](QTreeWidgetItem *) { NodeExpanded(); });
    // Every node is drawn here; the event only switches the view's custom drawing on.
    OnCustomDrawItem = [](TTreeView *, TTreeNode *, TCustomDrawState, bool &) {};
}

TVelmTreeView::~TVelmTreeView() = default;

// A selected node shows image 2, a node with children 0 and a leaf 1.
int TVelmTreeView::ImageIndexOf(TTreeNode *Node, bool Selected) { return Selected ? 2 : Node->HasChildren() ? 0 : 1; }

void TVelmTreeView::SetExpandButtonSize(int Value)
{
    if (Value != FExpandButtonSize) {
        FExpandButtonSize = Value;
        Invalidate();
    }
}

void TVelmTreeView::SetHasButton(bool Value)
{
    if (Value == FHasButton)
        return;
    FHasButton = Value;
    if (Value) {
        FImplaceButton = new TVelmGlassButton(this);
        if (!Name().isEmpty())
            FImplaceButton->SetName(Name() + QStringLiteral("_Btn"));
        FImplaceButton->OnClick = [this](TObject *Sender) {
            if (OnImplaceBtnClick)
                OnImplaceBtnClick(Sender);
        };
        FImplaceButton->SetParent(this);
        FImplaceButton->SetBounds(0, 0, 15, 15);
        // CustomDrawItem shows and places it when it draws the selected node.
        FImplaceButton->SetVisible(false);
        FImplaceButton->SetTipBulina(1);
    } else {
        delete FImplaceButton;
        // The other methods test this pointer before using the button.
        FImplaceButton = nullptr;
    }
}

void TVelmTreeView::HorizontalScrolled(int Position)
{
    FOx = Position;
    Invalidate();
}

void TVelmTreeView::NodeExpanded()
{
    // FOx normally follows the scroll bar's signal; after an expansion that leaves the bar at its
    // start, the offset is set to 0 here too.
    if (TreeWidgetOf(this)->horizontalScrollBar()->value() == 0) {
        FOx = 0;
        Invalidate();
    }
}

bool TVelmTreeView::CanExpand(TTreeNode *Node)
{
    // The rows below shift when a node opens, so the button would stand over the wrong one.
    if (FImplaceButton)
        FImplaceButton->SetVisible(false);
    return TTreeView::CanExpand(Node);
}

// Draws the whole row in order: background, branch lines, image, in-place button, text, expand
// button. Returns false on each path, since nothing is left for the default drawing.
bool TVelmTreeView::CustomDrawItem(TTreeNode *Node, TCustomDrawState State)
{
    TCanvas *C = Canvas();
    const QRect Row = RowOf(this, Node);
    if (Row.isEmpty())
        return false;
    // Saved before the background fill replaces it; it is the colour put behind a selected node's
    // text further down.
    const TColor TextBrush = C->Brush()->Color();
    // the background of the row, as the view's background handler fills it
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->FillRect(QRect(0, Row.top(), TreeWidgetOf(this)->viewport()->width(), Row.height()));
    const int Ind = Indent(), Size = FExpandButtonSize;
    QRect R = Row;
    // a root's lines take the first indent, inside the view; each level one indent further
    R.setLeft(R.left() - FOx + FLeftMargin + Node->Level() * Ind);
    int cx = R.left() + 5 + Ind / 2;
    const int cy = R.top() + R.height() / 2;
    C->Pen()->SetColor(clGray);
    C->Pen()->SetWidth(1);
    C->MoveTo(cx, cy);
    C->LineTo(R.left() + Ind + Size, cy);
    C->MoveTo(cx, cy);
    C->LineTo(cx, R.top() - 1);
    TTreeNode *NextVisible = Node->GetNextVisible();
    // The line goes on downwards only if a sibling follows or the next visible node is on the same
    // level; the last child's line ends at its own middle.
    if ((NextVisible && NextVisible->Level() == Node->Level()) || Node->getNextSibling()) {
        C->MoveTo(cx, cy);
        C->LineTo(cx, R.bottom() + 2);
    }
    QRect Button;
    if (Node->HasChildren()) {
        // One stroke makes a minus; the upright one below turns it into a plus for a closed node.
        // With a size of 5 it runs from 3 left to 3 right of the line.
        C->MoveTo(cx - Size + 2, cy);
        C->LineTo(cx + Size - 2, cy);
        if (!Node->Expanded()) {
            C->MoveTo(cx, cy - Size + 2);
            C->LineTo(cx, cy + Size - 2);
        }
        // QRect built from two points includes both, so the box is twice Size wide: from cx - 5 to
        // cx + 4 it covers 10 pixels.
        Button = QRect(QPoint(cx - Size, cy - Size), QPoint(cx + Size - 1, cy + Size - 1));
    }
    // Walks up to the root, one indent to the left each time. An ancestor gets a line through this
    // row only if a sibling of it still follows below. cx is changed here, so the button box had
    // to be worked out before.
    for (TTreeNode *A = Node->Parent(); A; A = A->Parent()) {
        cx -= Ind;
        if (A->getNextSibling()) {
            C->MoveTo(cx, R.top());
            C->LineTo(cx, R.bottom() + 1);
        }
    }
    R.setLeft(R.left() + Size + Ind);
    const bool Selected = State.Contains(cdsSelected);
    if (FImages) {
        const int Index = ImageIndexOf(Node, Selected);
        // ImageIndexOf may return an index the list does not have; the node then has no picture
        // but keeps the space for it.
        if (Index >= 0 && Index < FImages->Count())
            DrawListImage(C, FImages, R.left(), R.top() + R.height() / 2 - FImages->Height() / 2, Index);
        R.setLeft(R.left() + FImages->Width());
    }
    C->SetFont(Font());
    if (Selected && FHasButton && FImplaceButton) {
        // The button is enabled unless a handler says otherwise.
        bool Enabled = true;
        if (OnGetImplaceButtonState)
            OnGetImplaceButtonState(Node, Enabled);
        // The button stands in the view's own coordinates, over the painted area.
        const QPoint Origin = TreeWidgetOf(this)->viewport()->mapTo(TreeWidgetOf(this), QPoint());
        FImplaceButton->SetBounds(R.left() - 2 + Origin.x(), R.top() + Origin.y(), C->TextWidth(Node->Text()) + 15,
                                  R.height());
        FImplaceButton->SetCaption(Node->Text());
        FImplaceButton->Font()->SetSize(C->Font()->Size());
        FImplaceButton->Font()->SetStyle(C->Font()->Style());
        FImplaceButton->Font()->SetColor(clRed);
        FImplaceButton->SetEnabled(Enabled);
        FImplaceButton->SetVisible(true);
        FImplaceButton->Invalidate();
    }
    // Called before the text is measured, so a font changed by the handler also counts for the
    // rectangle.
    if (BeforeDrawText)
        BeforeDrawText(Node);
    const QRect TextRect(R.left(), R.top(), C->TextWidth(Node->Text()), C->TextHeight(Node->Text()));
    if (Selected) {
        C->Brush()->SetColor(TextBrush);
        C->FillRect(TextRect);
        C->Font()->SetColor(clHighlightText);
    }
    C->Brush()->SetStyle(bsClear);
    C->TextOut(R.left(), R.top(), Node->Text());
    if (AfterNodeDrawn)
        AfterNodeDrawn(Node, TextRect);
    // Drawn last, over the branch lines. Button is set only for a node with children, hence the
    // same test again.
    if (Node->HasChildren() && ShowButtons())
        DrawExpandButton(C, Button, Node);
    return false;
}

void TVelmTreeView::DrawExpandButton(TCanvas *C, QRect R, TTreeNode *Node)
{
    // A handler replaces the drawing of every style.
    if (OnCustomDrawExpandButton) {
        OnCustomDrawExpandButton(R, Node);
        return;
    }
    switch (FExpandButtonStyle) {
    case ebsNormal: {
        // An odd width has an exact middle pixel for the sign: 10 becomes 11, with 5 pixels on
        // either side of the centre.
        if (R.width() % 2 == 0)
            R.adjust(0, 0, 1, 1);
        // The brush is shared with the rest of the row's drawing, so its colour and style are put
        // back at the end.
        const TColor SavedColor = C->Brush()->Color();
        const TBrushStyle SavedStyle = C->Brush()->Style();
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(clWhite);
        C->FillRect(R);
        C->Brush()->SetColor(clGray);
        C->FrameRect(R);
        const QPoint M = R.center();
        C->Pen()->SetColor(clBlack);
        C->MoveTo(R.left() + 2, M.y());
        C->LineTo(R.right() - 1, M.y());
        if (!Node->Expanded()) {
            C->MoveTo(M.x(), R.top() + 2);
            C->LineTo(M.x(), R.bottom() - 1);
        }
        C->Brush()->SetColor(SavedColor);
        C->Brush()->SetStyle(SavedStyle);
        break;
    }
    case ebsBitmap: {
        // Image 0 is used unless a handler picks another; an index outside the list draws nothing.
        int Index = 0;
        if (OnGetExpandBtnImageIndex)
            OnGetExpandBtnImageIndex(Node, Index);
        if (FImages && Index >= 0 && Index < FImages->Count())
            DrawListImage(C, FImages, R.left() + (R.width() - FImages->Width()) / 2,
                          R.top() + (R.height() - FImages->Width()) / 2, Index);
        break;
    }
    case ebsBtnFace:
        C->Brush()->SetColor(clBtnFace);
        DrawButtonFace(C, R, 1, bsNew, false, Node->Expanded(), false);
        break;
    }
}

bool TVelmTreeView::Recording() const
{
    // Keys are collected only for a loaded tree that the user can reach; whether the recorder runs
    // is asked later, in DoExit.
    return !HasState(csLoading) && Visible() && CanFocus();
}

void TVelmTreeView::KeyDown(uint16_t &Key, TShiftState Shift)
{
    // Taken before the base call, whose handlers may change or clear the key.
    if (Recording())
        RecorderKeyText(Key, Shift, KeysBuffer);
    TTreeView::KeyDown(Key, Shift);
    if (Key == VK_F4) {
        CallFindTreeText(Parent(), this, QString());
        // A zero key marks it as used up, here and for F5.
        Key = 0;
    } else if (Key == VK_F5) {
        CallFindTreeNext(Parent(), this);
        Key = 0;
    }
}

void TVelmTreeView::KeyPress(QChar &Key)
{
    TTreeView::KeyPress(Key);
    // Here the base goes first: a character that a handler has cleared is not recorded.
    if (Recording() && !Key.isNull())
        RecorderCharText(Key, KeyDataToShiftState(), KeysBuffer);
}

void TVelmTreeView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbRight) {
        // Every right release asks for a colour, and the answer is applied only if it differs.
        const TColor Picked = PickControlColor(Color());
        if (Picked != Color())
            SetColor(Picked);
    }
    TTreeView::MouseUp(Button, Shift, X, Y);
}

void TVelmTreeView::CMEnabledChanged(TMessage &Message)
{
    TTreeView::CMEnabledChanged(Message);
    Font()->SetColor(Enabled() ? clBlack : clGray);
}

void TVelmTreeView::DoExit()
{
    TTreeView::DoExit();
    // The keys of one visit become a single line. The title form is not asked, unlike for the
    // other controls here.
    if (!KeysBuffer.isEmpty() && RecorderTakesLine(this, false))
        AddRecorderLine(this, KeysBuffer, WithoutMarks(Hint()));
    // Emptied even when nothing was written, so the next visit does not begin with old keys.
    KeysBuffer.clear();
}

void TVelmTreeView::WndProc(TMessage &Message)
{
    // The base handles the wheel first; the selection then moves as well, unless no node is
    // selected.
    if (Message.Msg == WM_MOUSEWHEEL) {
        TTreeView::WndProc(Message);
        // the wheel moves the selection one visible node on
        TTreeNode *S = Selected();
        if (!S)
            return;
        TTreeNode *To = nullptr;
        // The high word is the signed wheel step: 0xFF88 is -120, a turn towards the user, and
        // moves down to the next visible node.
        if (int16_t(HIWORD(Message.WParam)) < 0) {
            To = S->GetNextVisible();
        } else {
            // Finds the node before the selected one by walking down from the first. If the first
            // node is selected, To stays null and the selection does not move.
            for (TTreeNode *N = Items()->GetFirstNode(); N && N != S; N = N->GetNextVisible())
                To = N;
        }
        if (To)
            SetSelected(To);
        return;
    }
    TTreeView::WndProc(Message);
}

// The defaults given here have to agree with the values a new object starts with, such as the
// blinking interval of 400 that the constructor sets.
VL_BEGIN_CLASS(TVelmActiveLabel, TLabel)
    .Prop("IsFormated", &TVelmActiveLabel::IsFormated, &TVelmActiveLabel::SetIsFormated).Default(qint64(false))
    .Prop("ShadowColor", &TVelmActiveLabel::ShadowColor, &TVelmActiveLabel::SetShadowColor).Default(qint64(clBtnShadow))
    .Prop("ShadowSize", &TVelmActiveLabel::ShadowSize, &TVelmActiveLabel::SetShadowSize).Default(qint64(1))
    .Prop("BlinkingInterval", &TVelmActiveLabel::BlinkingInterval, &TVelmActiveLabel::SetBlinkingInterval).Default(qint64(400))
    .Prop("BlinkingEnabled", &TVelmActiveLabel::BlinkingEnabled, &TVelmActiveLabel::SetBlinkingEnabled).Default(qint64(false))
    .Prop("AccelColor", &TVelmActiveLabel::AccelColor, &TVelmActiveLabel::SetAccelColor).Default(qint64(clRed))
VL_END_CLASS

VL_BEGIN_CLASS(TVelmFmtLabel, TLabel)
    .Prop("Align", &TVelmFmtLabel::Align, &TVelmFmtLabel::SetAlign).Default(qint64(alMNone))
    .Prop("ShadowColor", &TVelmFmtLabel::ShadowColor, &TVelmFmtLabel::SetShadowColor).TypeName("TColor").Default(qint64(clGray))
VL_END_CLASS

VL_BEGIN_CLASS(TVelmActiveEdit, TMaskEdit)
    .Prop("LabelColor", &TVelmActiveEdit::LabelColor, &TVelmActiveEdit::SetLabelColor).TypeName("TColor").Default(qint64(clWhite))
VL_END_CLASS

VL_BEGIN_CLASS(TVelmActiveMemo, TMemo)
    .Prop("LabelColor", &TVelmActiveMemo::LabelColor, &TVelmActiveMemo::SetLabelColor).TypeName("TColor").Default(qint64(clWhite))
VL_END_CLASS

VL_BEGIN_CLASS(TVelmActiveCombo, TComboBox)
    .Prop("LabelColor", &TVelmActiveCombo::LabelColor, &TVelmActiveCombo::SetLabelColor).TypeName("TColor").Default(qint64(clWhite))
VL_END_CLASS

VL_BEGIN_CLASS(TVelmCustomCheckBox, TCustomControl)
    .Prop("Alignment", &TVelmCustomCheckBox::Alignment, &TVelmCustomCheckBox::SetAlignment).Default(qint64(taRightJustify))
    .Prop("AllowGrayed", &TVelmCustomCheckBox::AllowGrayed, &TVelmCustomCheckBox::SetAllowGrayed).Default(qint64(false))
    .Prop("State", &TVelmCustomCheckBox::State, &TVelmCustomCheckBox::SetState).Default(qint64(cbUnchecked))
    .Prop("Checked", &TVelmCustomCheckBox::Checked, &TVelmCustomCheckBox::SetChecked).NoStore()
    .Event("OnChanging", &TVelmCustomCheckBox::OnChanging)
    .Event("AfterChange", &TVelmCustomCheckBox::AfterChange)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmActiveCheckBox, TVelmCustomCheckBox)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmRadioButton, TCustomControl)
    .Prop("Alignment", &TVelmRadioButton::Alignment, &TVelmRadioButton::SetAlignment).Default(qint64(taRightJustify))
    .Prop("Checked", &TVelmRadioButton::Checked, &TVelmRadioButton::SetChecked).Default(qint64(false))
VL_END_CLASS

VL_BEGIN_CLASS(TVelmGroupButton, TVelmRadioButton)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmCustomRadioGroup, TCustomControl)
    .Prop("Columns", &TVelmCustomRadioGroup::Columns, &TVelmCustomRadioGroup::SetColumns).Default(qint64(1))
    .Prop("Items", &TVelmCustomRadioGroup::Items, &TVelmCustomRadioGroup::SetItems)
    .Prop("ItemIndex", &TVelmCustomRadioGroup::ItemIndex, &TVelmCustomRadioGroup::SetItemIndex).Default(qint64(-1))
    .Event("OnModify", &TVelmCustomRadioGroup::OnModify)
    .Event("AfterChange", &TVelmCustomRadioGroup::AfterChange)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmRadioGroup, TVelmCustomRadioGroup)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmTreeView, TTreeView)
    .Prop("LeftMargin", &TVelmTreeView::LeftMargin, &TVelmTreeView::SetLeftMargin).Default(qint64(0))
    .Prop("ExpandButtonSize", &TVelmTreeView::ExpandButtonSize, &TVelmTreeView::SetExpandButtonSize).Default(qint64(1))
    .Prop("ExpandButtonStyle", &TVelmTreeView::ExpandButtonStyle, &TVelmTreeView::SetExpandButtonStyle).Default(qint64(ebsNormal))
    .Prop("HasButton", &TVelmTreeView::HasButton, &TVelmTreeView::SetHasButton).Default(qint64(false))
    .Event("OnGetImplaceButtonState", &TVelmTreeView::OnGetImplaceButtonState)
    .Event("OnGetExpandBtnImageIndex", &TVelmTreeView::OnGetExpandBtnImageIndex)
    .Event("OnImplaceBtnClick", &TVelmTreeView::OnImplaceBtnClick)
    .Event("OnCustomDrawExpandButton", &TVelmTreeView::OnCustomDrawExpandButton)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmActiveListBox, TListBox)
    .Prop("AllowMove", &TVelmActiveListBox::AllowMove, &TVelmActiveListBox::SetAllowMove).Default(qint64(false))
    .Prop("LabelColor", &TVelmActiveListBox::LabelColor, &TVelmActiveListBox::SetLabelColor).TypeName("TColor").Default(qint64(clWhite))
    .Event("OnChange", &TVelmActiveListBox::OnChange)
    .Event("OnItemMove", &TVelmActiveListBox::OnItemMove)
VL_END_CLASS

void InitializeVelmActives()
{
    // Makes the classes known by name, so that forms can be read with them. The custom check box
    // and custom radio group are left out as mere bases, and the group button because its group
    // creates it.
    RegisterClasses({&TVelmFmtLabel::StaticClass(), &TVelmActiveLabel::StaticClass(), &TVelmActiveEdit::StaticClass(),
                     &TVelmActiveMemo::StaticClass(), &TVelmActiveCombo::StaticClass(),
                     &TVelmActiveCheckBox::StaticClass(), &TVelmRadioButton::StaticClass(),
                     &TVelmRadioGroup::StaticClass(), &TVelmActiveListBox::StaticClass(),
                     &TVelmTreeView::StaticClass()});
}
