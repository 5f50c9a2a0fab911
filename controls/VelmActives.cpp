#include "controls/VelmActives.h"

#include "controls/VelmColors.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "forms/VelmDBEditForm.h"
#include "forms/VelmForms.h"
#include "forms/VelmTranslate.h"
#include "platform/rtl/TypInfo.h"

// ---- the measured layout -----------------------------------------------------------------------------

namespace {

// One canvas measures every segment; it lives while any segment does.
int LiveWords = 0;
std::unique_ptr<TCanvas> MeasureCanvas;

}  // namespace

TVelm_Word::TVelm_Word() : FFont(std::make_unique<TFont>())
{
    if (LiveWords++ == 0)
        MeasureCanvas = std::make_unique<TCanvas>();
}

TVelm_Word::~TVelm_Word()
{
    if (--LiveWords == 0)
        MeasureCanvas.reset();
}

void TVelm_Word::SetFont(TFont *Value)
{
    FFont->Assign(Value);
    MeasureCanvas->SetFont(FFont.get());
    FTextMetrics = MeasureCanvas->TextMetric();
    FWidth = MeasureCanvas->TextWidth(FWord) +
             (FTextMetrics.Ascent ? FTextMetrics.Descent * FTextMetrics.Overhang / FTextMetrics.Ascent : 0);
}

TVelm_Row::~TVelm_Row() { qDeleteAll(FWords); }

void TVelm_Row::AddWord(const QString &_Word, TFont *_Font, bool IsShadow, bool IsBlinking)
{
    auto *W = new TVelm_Word;
    W->SetWord(_Word);
    W->SetFont(_Font);
    FMaxAscent = std::max(FMaxAscent, W->Ascent());
    FHeight = std::max(FHeight, W->Height());
    W->PozX = FWidth;
    W->IsShadow = IsShadow;
    W->IsBlinking = IsBlinking;
    FWidth += W->Width();
    FWords.append(W);
}

TVelm_MultiLine::~TVelm_MultiLine() { qDeleteAll(FRows); }

void TVelm_MultiLine::Widen(TVelm_Row *Row)
{
    const TVelm_Word *Last = Row->GetWord(Row->Count() - 1);
    FWidth = std::max(FWidth, Row->Width() + (Last ? Last->Overhang() : 0));
}

void TVelm_MultiLine::AddWord(const QString &_Word, TFont *_Font, bool IsShadow, bool IsBlinking)
{
    if (FRows.isEmpty())
        FRows.append(new TVelm_Row);
    TVelm_Row *Row = FRows.last();
    const int Before = Row->Height();
    Row->AddWord(_Word, _Font, IsShadow, IsBlinking);
    if (Row->Height() > Before)
        FHeight += Row->Height() - Before;
    Widen(Row);
}

void TVelm_MultiLine::NewLine(const QString &_Word, TFont *_Font, bool IsShadow, bool IsBlinking)
{
    auto *Row = new TVelm_Row;
    Row->AddWord(_Word, _Font, IsShadow, IsBlinking);
    FRows.append(Row);
    FHeight += Row->Height();
}

void TVelm_MultiLine::AddRow(TVelm_Row *Row)
{
    FRows.append(Row);
    FHeight += Row->Height();
    Widen(Row);
}

// ---- the active label ------------------------------------------------------------------------------

void NormalizeLabelFont(TFont *Font)
{
    const int s = Font->Size();
    if (PpiScale == 1.0 ? (s == 9 || s == 10) : (s == 6 || s == 7))
        Font->SetSize(8);
}

TVelmActiveLabel::TVelmActiveLabel(TComponent *AOwner) : TLabel(AOwner)
{
    if (!ParentFont())
        Font()->SetHeight(-11);
    SetAutoSize(false);
    FBlinkingTimer = std::make_unique<TTimer>(nullptr);
    FBlinkingTimer->SetEnabled(false);
    FBlinkingTimer->SetInterval(400);
    FBlinkingTimer->OnTimer = [this](TObject *Sender) { BlinkTimer(Sender); };
    FBlinkingColor = Color();
}

TVelmActiveLabel::~TVelmActiveLabel()
{
    FBlinkingTimer.reset();
    FBlinkingList.clear();
    FText.reset();
}

void TVelmActiveLabel::Loaded()
{
    TLabel::Loaded();
    NormalizeLabelFont(Font());
}

void TVelmActiveLabel::SetIsFormated(bool Value)
{
    if (Value == FIsFormated)
        return;
    FIsFormated = Value;
    Invalidate();
}

void TVelmActiveLabel::SetShadowColor(TColor Value)
{
    if (Value == FShadowColor)
        return;
    FShadowColor = Value;
    if (FIsFormated && !TextIsDraw)
        LayoutText();
    Invalidate();
}

void TVelmActiveLabel::SetShadowSize(int Value)
{
    if (Value == FShadowSize)
        return;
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
    return c == u'\r' || c == u'$' || c == u'%' || c == u'&' || c == u'@' || c == u'^' || c == u'~';
}

// The decimal digits from Pos on, consumed; -1 when there are none.
int ReadNumber(const QString &S, int &Pos)
{
    int n = -1;
    while (Pos < S.size() && S[Pos].isDigit() && S[Pos].unicode() < 128) {
        n = (n < 0 ? 0 : n) * 10 + (S[Pos].unicode() - '0');
        if (n > 65535)
            n = 65535;
        ++Pos;
    }
    return n;
}

}  // namespace

void TVelmActiveLabel::LayoutText()
{
    const bool WasOn = FBlinkingTimer->Enabled();
    FBlinkingTimer->SetEnabled(false);
    TextIsDraw = true;
    QString Pending;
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
        if (IsMarkup(c) && i < S.size() - 1) {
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
                SegNo = 1;
                ++i;
            } else if (c == u'$') {
                const QChar d = S[i + 1];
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
                Shadow = !Shadow;
                ++i;
            } else if (c == u'~') {
                Blink = !Blink;
                ++i;
            } else if (c == u'&') {
                ++i;
                FShortcutLine = RowNo;
                FShortcutColumn = SegNo;
            } else if (c == u'@') {
                ++i;
                const int n = std::max(ReadNumber(S, i), 0);
                if (n <= 48)
                    Cur.SetColor(VelmColorNames[n].Value);
            } else {   // ^
                ++i;
                const int n = ReadNumber(S, i);
                if (n > 0)
                    Cur.SetSize(n);
            }
            continue;
        }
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

void TVelmActiveLabel::DrawSegment(TVelm_Word *W, int X, int Y, TColor Color)
{
    TCanvas *C = Canvas();
    C->Font()->SetColor(Color);
    QRect R(X, Y, std::max(Width() - X, 0), std::max(Height() - Y, 0));
    const unsigned Fmt = (Alignment() == taRightJustify ? DT_RIGHT : Alignment() == taCenter ? DT_CENTER : DT_LEFT) |
                         DT_EXPANDTABS | DT_SINGLELINE;
    QRect M = R;
    DrawText(C, W->Word(), M, Fmt | DT_CALCRECT);
    M.moveTopLeft(R.topLeft());
    DrawText(C, W->Word(), M, Fmt);
}

void TVelmActiveLabel::DrawFormatted()
{
    const bool WasOn = FBlinkingTimer->Enabled();
    FBlinkingTimer->SetEnabled(false);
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
        const int x0 = Alignment() == taRightJustify ? Width() - Row->Width()
                     : Alignment() == taCenter       ? (Width() - Row->Width()) / 2 : 0;
        for (int s = 0; s < Row->Count(); ++s) {
            TVelm_Word *W = Row->GetWord(s);
            W->PozY = y + Row->MaxAscent() - W->Ascent();
            W->XBase = x0;
            C->SetFont(W->Font());
            const bool Hidden = W->IsBlinking && FBlinkHidden;
            if (W->IsShadow)
                DrawSegment(W, W->XBase + W->PozX + FShadowSize, W->PozY + FShadowSize,
                            Hidden ? FBlinkingColor : FShadowColor);
            DrawSegment(W, W->XBase + W->PozX, W->PozY, Hidden ? FBlinkingColor : W->Font()->Color());
            if (ShowAccelChar() && r == FShortcutLine && s == FShortcutColumn && !W->Word().isEmpty()) {
                TFontStyles st = W->Font()->Style();
                st.Include(fsUnderline);
                C->Font()->SetStyle(st);
                TVelm_Word First;
                First.SetWord(W->Word().left(1));
                DrawSegment(&First, W->XBase + W->PozX, W->PozY, FAccelColor);
            }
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
    TComponent *O = Owner();
    if (dynamic_cast<TCustomForm *>(O) || dynamic_cast<TPanel *>(O) || dynamic_cast<TGroupBox *>(O))
        FBlinkingColor = static_cast<TControl *>(O)->Color();
    else if (auto *W = dynamic_cast<TWinControl *>(O))
        FBlinkingColor = W->Color();
}

void TVelmActiveLabel::BlinkTimer(TObject *)
{
    if (!FText || FBlockTimer || FBlinkingList.isEmpty())
        return;
    // Drawing happens in the paint: the tick only says which look comes next.
    FBlockTimer = true;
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
    if (FDisableColor == -1)
        FDisableColor = DarkenColor(Color(), 3);
    QString T = Caption();
    if (!Enabled()) {
        DrawColoredText(C, R, T, Fmt, FDisableColor);
        return;
    }
    if ((!T.isEmpty() && T[0] == QChar(0)) || (T == u'&' && ShowAccelChar()))
        T = QStringLiteral(" ");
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
    if (FIsFormated)
        LayoutText();
    Invalidate();
    if (auto *P = dynamic_cast<TPanel *>(Parent()))
        P->Invalidate();
}

void TVelmActiveLabel::CMFontChanged(TMessage &Message)
{
    TLabel::CMFontChanged(Message);
    if (FIsFormated)
        LayoutText();
    Invalidate();
}

void TVelmActiveLabel::CMDialogChar(TMessage &Message)
{
    TWinControl *F = FocusControl();
    const QChar A = AccelChar();
    if (F && Enabled() && ShowAccelChar() && !A.isNull() &&
        QChar(char16_t(Message.WParam)).toUpper() == A.toUpper()) {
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
    if (TWinControl *F = FocusControl(); F && F->CanFocus())
        F->SetFocus();
}

void TVelmActiveLabel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbRight && TranslationEditMode) {
        EditObjectTranslation(this);
        return;
    }
    if (Button == mbRight && HideModeActive && HideModeForm) {
        SetColor(HideModeForm->GetHiddenColor(Name(), Color()));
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
        TVelmFmtSegment &last = Lines.back().back();
        if (!last.Text.isEmpty()) {
            newSeg();
        } else {
            last.Font->Assign(&Cur);
            last.Shadow = Shadow;
        }
    };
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
            const int n = ReadNumber(S, i);
            if (n < 0)
                continue;
            if (c == u'$') {
                if (n > 3)
                    continue;
                TFontStyles st;
                if (n == 1 || n == 3)
                    st.Include(fsItalic);
                if (n == 2 || n == 3)
                    st.Include(fsBold);
                Cur.SetStyle(st);
            } else if (c == u'&') {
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
            C->SetFont(seg.Font.get());
            const TTextMetric tm = C->TextMetric();
            M[l].Width += C->TextWidth(seg.Text);
            M[l].Ascent = std::max(M[l].Ascent, tm.Ascent);
            M[l].Height = std::max(M[l].Height, tm.Height);
        }
        NeedH += M[l].Height;
        NeedW = std::max(NeedW, M[l].Width);
    }
    if (NeedH > Height() || NeedW > Width()) {
        FAcces = false;
        SetBounds(Left(), Top(), std::max(Width(), NeedW), std::max(Height(), NeedH));
        FAcces = true;
    }
    if (Parent() && FAlign != alMNone) {
        FAcces = false;
        const QRect PR = Parent()->ClientRect();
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
            if (seg.Shadow) {
                C->Font()->SetColor(FShadowColor);
                C->TextOut(x + 1, y + M[l].Ascent + 1 - asc, seg.Text);
                C->Font()->SetColor(seg.Font->Color());
            }
            C->TextOut(x, y + M[l].Ascent - asc, seg.Text);
            x += C->TextWidth(seg.Text);
        }
        // Lines are spaced by their ascent, while the size above counts whole cell heights.
        y += M[l].Ascent;
    }
}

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
    .Prop("ShadowColor", &TVelmFmtLabel::ShadowColor, &TVelmFmtLabel::SetShadowColor).Default(qint64(clGray))
VL_END_CLASS

void InitializeVelmActives() { RegisterClasses({&TVelmFmtLabel::StaticClass()}); }
