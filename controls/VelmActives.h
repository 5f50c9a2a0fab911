#pragma once
// The framework's labels: the active label, whose caption carries inline markup (styles, colours,
// sizes, shadows, blinking, an accelerator, line breaks), and the formatted information label.
#include "platform/vcl/ExtCtrls.h"

#include <QList>
#include <memory>
#include <vector>

// One run of text in one font with its flags, measured on the shared measuring canvas.
class TVelm_Word : public TObject {
public:
    TVelm_Word();
    ~TVelm_Word() override;
    TVelm_Word(const TVelm_Word &) = delete;
    TVelm_Word &operator=(const TVelm_Word &) = delete;

    QString Word() const { return FWord; }
    void SetWord(const QString &Value) { FWord = Value; }
    TFont *Font() const { return FFont.get(); }
    // Copies the font and measures the text with it.
    void SetFont(TFont *Value);
    int Height() const { return FTextMetrics.Height; }
    int Ascent() const { return FTextMetrics.Ascent; }
    int Descent() const { return FTextMetrics.Descent; }
    int Overhang() const { return FTextMetrics.Overhang; }
    int Width() const { return FWidth; }
    int PozX = 0, PozY = 0, XBase = 0;
    bool IsShadow = false, IsBlinking = false;

private:
    QString FWord;
    std::unique_ptr<TFont> FFont;
    TTextMetric FTextMetrics;
    int FWidth = 0;
};

class TVelm_Row : public TObject {
public:
    TVelm_Row() = default;
    ~TVelm_Row() override;
    TVelm_Row(const TVelm_Row &) = delete;
    TVelm_Row &operator=(const TVelm_Row &) = delete;
    void AddWord(const QString &_Word, TFont *_Font, bool IsShadow, bool IsBlinking);
    TVelm_Word *GetWord(int Index) const { return Index >= 0 && Index < FWords.size() ? FWords[Index] : nullptr; }
    int Count() const { return int(FWords.size()); }
    int MaxAscent() const { return FMaxAscent; }
    int Height() const { return FHeight; }
    int Width() const { return FWidth; }

private:
    QList<TVelm_Word *> FWords;   // owned
    int FMaxAscent = 0, FHeight = 0, FWidth = 0;
};

class TVelm_MultiLine : public TObject {
public:
    TVelm_MultiLine() = default;
    ~TVelm_MultiLine() override;
    TVelm_MultiLine(const TVelm_MultiLine &) = delete;
    TVelm_MultiLine &operator=(const TVelm_MultiLine &) = delete;
    void AddWord(const QString &_Word, TFont *_Font, bool IsShadow, bool IsBlinking);
    void NewLine(const QString &_Word, TFont *_Font, bool IsShadow, bool IsBlinking);
    void AddRow(TVelm_Row *Row);   // takes it
    TVelm_Row *GetRow(int Index) const { return Index >= 0 && Index < FRows.size() ? FRows[Index] : nullptr; }
    int Count() const { return int(FRows.size()); }
    int Height() const { return FHeight; }
    int Width() const { return FWidth; }

private:
    void Widen(TVelm_Row *Row);
    QList<TVelm_Row *> FRows;   // owned
    int FHeight = 0, FWidth = 0;
};

class TVelmActiveLabel : public TLabel {
    VL_CLASS(TVelmActiveLabel)
    explicit TVelmActiveLabel(TComponent *AOwner);
    ~TVelmActiveLabel() override;
    void Loaded() override;
    void Click() override;

    bool IsFormated() const { return FIsFormated; }
    void SetIsFormated(bool Value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);
    int ShadowSize() const { return FShadowSize; }
    void SetShadowSize(int Value);
    TColor BlinkingColor() const { return FBlinkingColor; }
    unsigned BlinkingInterval() const;
    void SetBlinkingInterval(unsigned Value);
    bool BlinkingEnabled() const;
    void SetBlinkingEnabled(bool Value);
    TColor AccelColor() const { return FAccelColor; }
    void SetAccelColor(TColor Value);

    void LayoutText();
    void DrawFormatted();
    void UpdateBlinkingColor();
    void BlinkTimer(TObject *Sender);
    TVelm_MultiLine *Layout() const { return FText.get(); }
    int ShortcutLine() const { return FShortcutLine; }
    int ShortcutColumn() const { return FShortcutColumn; }
    // The blinking segments are drawn in BlinkingColor until the next tick.
    bool BlinkingHidden() const { return FBlinkHidden; }

protected:
    void Paint() override;
    void CMTextChanged(TMessage &Message) override;
    void CMFontChanged(TMessage &Message) override;
    void CMDialogChar(TMessage &Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState, int, int) override {}
    void MouseUp(TMouseButton, TShiftState, int, int) override {}

private:
    void DrawSegment(TVelm_Word *W, int X, int Y, TColor Color);
    bool FIsFormated = false;
    std::unique_ptr<TVelm_MultiLine> FText;
    bool TextIsDraw = false;
    TColor FShadowColor = clBtnShadow;
    TColor FBlinkingColor = clWindow;
    int FShadowSize = 1;
    int FShortcutLine = -1, FShortcutColumn = -1;
    std::unique_ptr<TTimer> FBlinkingTimer;
    QList<TVelm_Word *> FBlinkingList;   // not owned
    TColor FAccelColor = clRed;
    bool FBlinkingState = true;
    bool FBlinkHidden = false;
    bool FBlockTimer = false;
    TColor FDisableColor = -1;
};

VL_ENUM(TVelmAlign, alMNone, alMTop, alMBottom, alMLeft, alMRight, alMCenter)

// The colours of the information label's "@n", 0 to 36.
extern const TColor FmtLabelColors[37];

// One run of the information label's caption, in its own font, with or without a shadow.
struct TVelmFmtSegment {
    QString Text;
    std::unique_ptr<TFont> Font;
    bool Shadow = false;
};
using TVelmFmtLines = std::vector<std::vector<TVelmFmtSegment>>;

class TVelmFmtLabel : public TLabel {
    VL_CLASS(TVelmFmtLabel)
    explicit TVelmFmtLabel(TComponent *AOwner);
    void Loaded() override;

    TVelmAlign Align() const { return FAlign; }
    void SetAlign(TVelmAlign Value);
    // The caption's lines and their segments, parsed afresh at every paint.
    static TVelmFmtLines ParseCaption(const QString &Caption, TFont *BaseFont);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);

protected:
    void Paint() override;

private:
    bool FAcces = true;
    TVelmAlign FAlign = alMNone;
    TColor FShadowColor = clBtnShadow;
};

// Fonts of size 9 or 10 become 8 at the normal pixel ratio, 6 or 7 become 8 at any other.
void NormalizeLabelFont(TFont *Font);

void InitializeVelmActives();
