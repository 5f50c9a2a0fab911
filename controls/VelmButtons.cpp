/*
 * Draws and drives the framework's push buttons, from the classic one to the touch, glass and
 * speed variants, and the toolbars that hold them. A button's kind indexes a shared table for its
 * caption, modal result and width, and selects its picture from the global ImageSource. Painting
 * collects state flags, lays out glyph and caption, then draws; glass and speed buttons keep one
 * finished face per state in a strip, and FaceStatus tells which of them are valid. A click is
 * recorded for scripts, passed to the inherited handler and then reported to a toolbar parent.
 * RegisterVelmButtons also ties the table's captions to the dialog texts until
 * FinalizeVelmButtons.
 */
#include "controls/VelmButtons.h"

#include "controls/SelColorPick.h"
#include "controls/VelmImageSource.h"
#include "controls/VelmColors.h"
#include "controls/VelmImageSource1.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "controls/VelmPanels.h"
#include "core/VelmEntries.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

// Indexed directly by kind, so the rows must stay in the order of the enumeration; a row added in
// the middle shifts the caption, result and width of each later kind. The captions are starting
// values: CopyButtonCaptions overwrites those of the dialog buttons when the texts are set.
TVelmBtnInfo BtnInfoTable[BtnInfoCount] = {
    {QStringLiteral("f"), mrNone, 42, QStringLiteral("BFirst")},   // mkFirst
    {QStringLiteral("&p"), mrNone, 42, QStringLiteral("BPrior")},   // mkPrev
    {QStringLiteral("&u"), mrNone, 42, QStringLiteral("BNext")},   // mkNext
    {{}, mrNone, 42, QStringLiteral("BLast")},   // mkLast
    {QStringLiteral("&Adaug"), mrNone, 70, QStringLiteral("BAdd")},   // mkAdd
    {QStringLiteral("&Sterg"), mrNone, 70, QStringLiteral("BDelete")},   // mkDelete
    {QStringLiteral("&Jurnal"), mrNone, 70, QStringLiteral("BRecord")},   // mkRecord
    {QStringLiteral("&w"), mrNone, 70, QStringLiteral("BView")},   // mkView
    {QStringLiteral("&Listare"), mrNone, 70, QStringLiteral("BPrint")},   // mkPrint
    {QStringLiteral("O&K"), mrOk, 70, QStringLiteral("BOk")},   // mkOK
    {QStringLiteral("&Renunt"), mrCancel, 70, QStringLiteral("BCancel")},   // mkCancel
    {QStringLiteral("S&faturi"), mrNone, 70, QStringLiteral("BHelp")},   // mkHelp
    {{}, mrNone, 90, QStringLiteral("BCustom")},   // mkCustom
    {QStringLiteral("&Da"), mrYes, 90, QStringLiteral("BYes")},   // mkYes
    {QStringLiteral("&Nu"), mrNo, 90, QStringLiteral("BNo")},   // mkNo
    {QStringLiteral("I&esire"), mrCancel, 90, QStringLiteral("BExit")},   // mkClose
    {QStringLiteral("&Abandon"), mrAbort, 90, QStringLiteral("BAbandon")},   // mkAbort
    {QStringLiteral("&Retry"), mrRetry, 90, QStringLiteral("BRetry")},   // mkRetry
    {QStringLiteral("&Ignora"), mrIgnore, 90, QStringLiteral("BIgnore")},   // mkIgnore
    {QStringLiteral("&Toate"), mrAll, 90, QStringLiteral("BAll")},   // mkAll
    {QStringLiteral("&Modific"), mrNone, 90, QStringLiteral("BEdit")},   // mkEdit
    {QStringLiteral("Analiti&c"), mrNone, 90, QStringLiteral("BAnalitic")},   // mkAnalitic
    {QStringLiteral("&Detalii"), mrNone, 90, QStringLiteral("BDetalii")},   // mkDetalii
    {QStringLiteral("Velm&ora"), mrNone, 90, QStringLiteral("BVelmora")},   // mkVelmora
    {QStringLiteral("Salve&z"), mrNone, 90, QStringLiteral("BSave")},   // mkSave
    {{}, mrNone, 42, QStringLiteral("BPlus")},   // mkPlus
    {{}, mrNone, 45, QStringLiteral("BUnelte")},   // mkUnelte
    {{}, mrNone, 45, QStringLiteral("BConfig")},   // mkConfig
    {{}, mrNone, 45, QStringLiteral("BStoc")},   // mkStoc
    {{}, mrNone, 45, QStringLiteral("BSold")},   // mkSold
    {{}, mrNone, 45, QStringLiteral("BIntr")},   // mkIntr
    {{}, mrNone, 45, QStringLiteral("BTransf")},   // mkTransf
    {{}, mrNone, 45, QStringLiteral("BIes")},   // mkIes
    {{}, mrNone, 45, QStringLiteral("BBani")},   // mkBani
    {QStringLiteral("E&Mail"), mrNone, 45, QStringLiteral("BMail")},   // mkMail
    {{}, mrNone, 45, QStringLiteral("BBigExit")},   // mkBigExit
    {{}, mrNone, 45, QStringLiteral("BPlusAdd")},   // mkPlusAdd
    {{}, mrNone, 45, QStringLiteral("BMinusDel")},   // mkMinusDel
    {{}, mrNone, 45, QStringLiteral("BFirstPag")},   // mkFirstPag
    {{}, mrNone, 45, QStringLiteral("BLastPag")},   // mkLastPag
    {{}, mrNone, 45, QStringLiteral("BNextPag")},   // mkPrevPag: the two names are crossed, and forms,
    {{}, mrNone, 45, QStringLiteral("BPrevPag")},   // mkNextPag  translations and scripts use them so
    {{}, mrNone, 45, QStringLiteral("BnPrev")},   // mknPrev
    {{}, mrNone, 45, QStringLiteral("BnNext")},   // mknNext
    {{}, mrNone, 45, QStringLiteral("BFind")},   // mkFind
    {{}, mrNone, 45, QStringLiteral("BFindNext")},   // mkFindNext
    {{}, mrNone, 45, QStringLiteral("BGrafic")},   // mkGrafic
    {{}, mrNone, 45, QStringLiteral("BsaveAs")},   // mkSaveAs
    {{}, mrNone, 45, QStringLiteral("BAddMic")},   // mkAddMic
    {{}, mrNone, 45, QStringLiteral("BDetaliiMic")},   // mkDetaliiMic
    {{}, mrNone, 45, QStringLiteral("BDeleteMic")},   // mkDeleteMic
    {{}, mrNone, 45, QStringLiteral("BFoaie")},   // mkFoaie
    {{}, mrNone, 45, QStringLiteral("BSplit")},   // mkSplit
    {{}, mrNone, 45, QStringLiteral("BCeas")},   // mkCeas
    {{}, mrNone, 45, QStringLiteral("BBlueClose")},   // mkBlueClose
    {{}, mrNone, 45, QStringLiteral("BBlueSearch")},   // mkBlueSearch
    {{}, mrNone, 45, QStringLiteral("BBlueAdd")},   // mkBlueAdd
    {{}, mrNone, 45, QStringLiteral("BBlueDetalii")},   // mkBlueDetalii
    {{}, mrNone, 45, QStringLiteral("BBlueEkiv")},   // mkBlueEkiv
    {{}, mrNone, 45, QStringLiteral("BBlueInfo")},   // mkBlueInfo
    {QStringLiteral("Toate=DA"), mrYesToAll, 90, QStringLiteral("BAllYes")},   // mkYesToAll
    {QStringLiteral("Toate=NU"), mrNoToAll, 90, QStringLiteral("BAllNo")},   // mkNoToAll
    {{}, mrNone, 45, QStringLiteral("BSagLeft")},   // mkSagLeft
    {{}, mrNone, 45, QStringLiteral("BSagRight")},   // mkSagRight
    {{}, mrNone, 45, QStringLiteral("BSagDown")},   // mkSagDown
    {{}, mrNone, 45, QStringLiteral("BSagUp")},   // mkSagUp
    {{}, mrNone, 45, QStringLiteral("BCodBare")},   // mkCodBare
    {{}, mrNone, 45, QStringLiteral("BBalanta")},   // mkBalanta
    {{}, mrNone, 45, QStringLiteral("BGuys")},   // mkGuys
    {{}, mrNone, 45, QStringLiteral("BSemafor")},   // mkSemafor
    {{}, mrNone, 45, QStringLiteral("BLupa")},   // mkLupa
    {{}, mrNone, 45, QStringLiteral("BDiskIn")},   // mkDiskIn
    {{}, mrNone, 45, QStringLiteral("BDiskOut")},   // mkDiskOut
    {{}, mrNone, 45, QStringLiteral("BDocStar")},   // mkDocStar
    {{}, mrNone, 45, QStringLiteral("BCertif")},   // mkCertif
    {{}, mrNone, 45, QStringLiteral("BContract")},   // mkContract
    {{}, mrNone, 45, QStringLiteral("BDocIn")},   // mkDocIn
    {{}, mrNone, 45, QStringLiteral("BSuport")},   // mkSuport
    {{}, mrNone, 45, QStringLiteral("BSubunit")},   // mkSubunit
    {{}, mrNone, 45, QStringLiteral("BFileIn")},   // mkFileIn
    {{}, mrNone, 45, QStringLiteral("BFileOut")},   // mkFileOut
    {{}, mrNone, 45, QStringLiteral("Clasif")},   // mkClasif
    {{}, mrNone, 45, QStringLiteral("FilesBlue")},   // mkFilesBlue
    {{}, mrNone, 45, QStringLiteral("Tools")},   // mkTools
    {{}, mrNone, 45, QStringLiteral("Angrenaj")},   // mkAngrenaj
    {{}, mrNone, 45, QStringLiteral("Blocaj")},   // mkBlocaj
    {{}, mrNone, 45, QStringLiteral("Keie")},   // mkKeie
    {{}, mrNone, 45, QStringLiteral("Steag")},   // mkSteag
    {{}, mrNone, 45, QStringLiteral("Blitz")},   // mkBlitz
    {{}, mrNone, 45, QStringLiteral("Clock")},   // mkClock
    {{}, mrNone, 45, QStringLiteral("Dosare")},   // mkDosare
    {{}, mrNone, 45, QStringLiteral("Expert")},   // mkExpert
    {{}, mrNone, 45, QStringLiteral("Rubic")},   // mkRubic
    {{}, mrNone, 24, QStringLiteral("BluePlay")},   // mkBluePlay
    {{}, mrNone, 24, QStringLiteral("BlueRec")},   // mkBlueRec
    {{}, mrNone, 24, QStringLiteral("BConstante")},   // mkConstante
    {{}, mrNone, 24, QStringLiteral("BMainExit")},   // mkMainExit
    {{}, mrNone, 24, QStringLiteral("BExitMic")},   // mkExit
    {{}, mrNone, 24, QStringLiteral("BWord")},   // mkWord
    {{}, mrNone, 24, QStringLiteral("BExcel")},   // mkExcel
    {{}, mrNone, 24, QStringLiteral("Pivot")},   // mkPivot
    {{}, mrNone, 24, QStringLiteral("Suplim")},   // mkSuplim
    {{}, mrNone, 24, QStringLiteral("Color1")},   // mkColor1
    {{}, mrNone, 24, QStringLiteral("Color2")},   // mkColor2
    {{}, mrNone, 24, QStringLiteral("Lupa1")},   // mkLupa1
    {{}, mrNone, 24, QStringLiteral("Etaj")},   // mkEtaj
    {{}, mrNone, 24, QStringLiteral("Pie")},   // mkPie
    {{}, mrNone, 24, QStringLiteral("X1")},   // mkX1
};


// Icon column of each kind in the 32-pixel strips that two-state touch buttons draw from. The
// sparse list below is spread into an array indexed by kind, so a paint needs no search: mkDelete
// gives 41, and the paint then reads its icon from x = 41 * 32 = 1312.
const std::array<int, BtnInfoCount> KindIconIndex = [] {
    struct TIcon {
        TVelmButtonKind Kind;
        int Column;
    };
    const TIcon Icons[] = {
        {mkDelete, 41}, {mkView, 43}, {mkPrint, 37}, {mkHelp, 0}, {mkNo, 4}, {mkRetry, 27}, {mkAll, 10},
        {mkEdit, 12}, {mkAnalitic, 6}, {mkSave, 26}, {mkConfig, 28}, {mkStoc, 7}, {mkIntr, 16}, {mkTransf, 18},
        {mkIes, 17}, {mkBani, 19}, {mkMail, 42}, {mkGrafic, 21}, {mkFoaie, 14}, {mkCeas, 11}, {mkBlueDetalii, 20},
        {mkBlueEkiv, 5}, {mkBlueInfo, 8}, {mkSagLeft, 3}, {mkSagRight, 2}, {mkCodBare, 23}, {mkGuys, 15},
        {mkLupa, 35}, {mkDiskIn, 31}, {mkDiskOut, 32}, {mkSuport, 1}, {mkBlocaj, 9}, {mkClock, 13},
        {mkConstante, 22}, {mkMainExit, 25}, {mkExit, 24}, {mkPivot, 29}, {mkSuplim, 30}, {mkColor1, 33},
        {mkColor2, 34}, {mkLupa1, 36}, {mkEtaj, 38}, {mkPie, 39}, {mkX1, 40}};
    std::array<int, BtnInfoCount> t;
    // The mark for "no icon" has to be -1, because 0 is a real column, the one mkHelp uses.
    t.fill(-1);
    for (const TIcon &i : Icons)
        t[i.Kind] = i.Column;
    return t;
}();

// The nice button that was lit last, shared by the whole program so that lighting one can unlight
// another. It isn't cleared when that button goes dark, so it doesn't prove that the button is
// still lit; it is cleared when the button is disabled or destroyed.
TVelmNiceButton *LastLightedButton = nullptr;

namespace {

// The range-checked way into the table. Callers that change state call it first, so that a kind
// without a row throws while the button is still as it was.
const TVelmBtnInfo &InfoOf(TVelmButtonKind Kind)
{
    if (Kind < 0 || Kind >= BtnInfoCount)
        throw ERangeError(QStringLiteral("Range check error"));
    return BtnInfoTable[Kind];
}

// Null without an image source. Callers then work with a face width and height of 0, which skips
// the drawn face.
TBitmap *ButtonFaceBitmap() { return ImageSource ? ImageSource->FacesImg()->FacesGetImage(faceButton) : nullptr; }

// Accepts null, so callers can pass the result of a picture lookup straight in.
bool HasPicture(const TGraphic *G) { return G && !G->Empty(); }

// A colour-keyed copy of a bitmap's cell; a picture with its own transparency is drawn as it is.
void KeyedCopy(TCanvas *C, const QRect &Dest, TBitmap *Src, const QRect &SrcRect)
{
    if (!HasPicture(Src))
        return;
    // The key colour is the top-left pixel of the whole strip, not of the copied cell, so every
    // cell of a strip must share one background colour.
    if (Src->ToImage().hasAlphaChannel())
        C->WithPainter([&](QPainter &p) { p.drawImage(Dest, Src->ToImage(), SrcRect); });
    else
        C->BrushCopy(Dest, Src, SrcRect, Src->Canvas()->Pixel(0, 0));
}

// Top-left corners of the glyph (gx, gy) and of the caption (tx, ty), in pixels from the control's
// own corner.
struct TButtonPlaces {
    int gx = 0, gy = 0, tx = 0, ty = 0;
};

// Where the touch, glass and speed buttons put their glyph (w x h) and caption (tw x th).
TButtonPlaces ShareLayout(int W, int H, int w, int h, int tw, int th, bool Glass, bool FCentered, int M, int S,
                          TButtonLayout FButtonLayout, bool FCaptionOver, bool CustomKind)
{
    // M is the margin and S the spacing. With M at -1 the free space is shared out, otherwise the
    // glyph or the caption is pinned to an edge. Glass selects the variant used by glass and speed
    // buttons, which differs for glyphs on the left and right.
    TButtonPlaces L;
    const bool vertical = FButtonLayout == blGlyphTop || FButtonLayout == blGlyphBottom;
    auto hcentre = [&] { L.gx = (W - w) / 2; L.tx = (W - tw) / 2; };
    auto vcentre = [&] { L.gy = (H - h) / 2; L.ty = (H - th) / 2; };
    // Centring ignores the button layout: glyph and caption get the same middle point and lie over
    // each other.
    if (FCentered) {
        hcentre();
        vcentre();
    } else if (M == -1) {
        if (!vertical) {
            // The free width is cut into three: before the first item, between the two and after
            // the second. With W 120, glyph 16, caption 40 and S -1, s = 65 / 3 = 21, so the glyph
            // starts at 21 and the caption at 42 + 16 - 1 = 57. S enters the sum as a plain number
            // here, even when it is -1.
            const int s = (W - w - tw - S) / 3;
            if (FButtonLayout == blGlyphLeft) {
                L.gx = s;
                L.tx = 2 * s + w + S;
            } else {
                L.gx = 2 * s + tw + S;
                L.tx = s;
            }
            vcentre();
        } else {
            hcentre();
            // The same division into thirds, applied to the height.
            const int s = (H - h - th - S) / 3;
            if (FButtonLayout == blGlyphTop) {
                L.gy = s;
                L.ty = 2 * s + h + S;
            } else {
                L.ty = s;
                L.gy = 2 * s + th + S;
            }
        }
        // A custom button without a picture has nothing to balance its caption against, so the
        // caption starts near the left edge instead of at a third of the free width.
        if (!Glass && CustomKind && w == 0)
            L.tx = 5;
    } else if (FButtonLayout == blGlyphLeft) {
        L.gx = M;
        // c is where the space right of the glyph begins. The caption is centred in that space,
        // except on a glass button with a spacing other than -1, where it starts right at c. With
        // W 120, M 4, glyph 16, caption 40 and S 2, a touch button gets c = 26 and tx = 26 + 54 /
        // 2 = 53; a glass one gets tx = 24.
        const int c = Glass ? 2 * M + w : 2 * M + w + S;
        L.tx = Glass && S != -1 ? c : c + (W - c - tw) / 2;
        vcentre();
    } else if (FButtonLayout == blGlyphRight) {
        // Glass pins the glyph to the right margin and sets the caption against it: with W 120,
        // glyph 16, M 4, S 2 and caption 40, gx = 100 and tx = 100 - 1 - 2 - 40 = 57.
        if (Glass) {
            L.gx = W - w - M;
            L.tx = L.gx - 1 - S - tw;
        } else {
            // Other buttons pin the caption to the left margin instead and centre the glyph in
            // what is left of the width.
            const int c = 2 * M + tw + S;
            L.gx = c + (W - c - w) / 2;
            L.tx = M;
        }
        vcentre();
    } else if (FButtonLayout == blGlyphTop) {
        hcentre();
        L.gy = M;
        // The glyph sits at the top margin and the caption is centred in the height that remains
        // under it.
        const int c = 2 * M + h + S;
        L.ty = c + (H - c - th) / 2;
    } else {
        hcentre();
        // Here the caption holds the margin, at the top, and the glyph is centred in the height
        // below it.
        const int c = 2 * M + th + S;
        L.gy = c + (H - c - h) / 2;
        L.ty = M;
    }
    // Applied last, so it overrides the caption's place from any branch above while the glyph
    // stays where that branch put it.
    if (FCaptionOver) {
        L.tx = (W - tw) / 2;
        L.ty = (H - th) / 2;
    }
    return L;
}

// The caption's size as the touch, glass and speed buttons measure it, and the format flag to draw it with.
QSize MeasureButtonText(TCanvas *C, const QString &T, unsigned &Flag)
{
    // A carriage return is what PaintText and the speed button's Paint put in for '#', so its
    // presence means several lines. The flag is set before the early return because callers draw
    // with it whatever the size.
    Flag = T.contains(u'\r') ? DT_WORDBREAK : DT_SINGLELINE;
    if (T.isEmpty())
        return {};
    const QScreen *Scr = QGuiApplication::primaryScreen();
    // Wrapping is limited to half the width of the primary screen, or 512 pixels when there is no
    // screen. The height of 0 is filled in by DT_CALCRECT, which measures without drawing.
    QRect R(0, 0, (Scr ? Scr->geometry().width() : 1024) / 2, 0);
    DrawText(C, T, R, DT_CALCRECT | DT_NOPREFIX | DT_CENTER | Flag);
    return R.size();
}

// A face picture B of three by three cells (c x r each) laid over W x H: edges and centre repeated,
// not scaled; the corners, drawn last, cover what overshoots.
void StretchNineCells(TCanvas *D, TCanvas *B, int c, int r, int W, int H)
{
    // Besides having nothing to draw, a cell size of 0 would keep the loops below from advancing,
    // and they would not end.
    if (c < 1 || r < 1)
        return;
    auto cell = [&](int sx, int sy, int dx, int dy) { D->CopyRect(QRect(dx, dy, c, r), B, QRect(sx * c, sy * r, c, r)); };
    // Tiles step by whole cells, so the last one can run into the right corner's place by up to c
    // - 1 pixels. With W 120 and c 50 the one top tile covers 50 to 99, and the corner drawn later
    // at 70 covers the excess.
    for (int x = c; x < W - c; x += c) {
        cell(1, 0, x, 0);
        cell(1, 2, x, H - r);
    }
    for (int y = r; y < H - r; y += r) {
        cell(0, 1, 0, y);
        cell(2, 1, W - c, y);
        for (int x = c; x < W - c; x += c)
            cell(1, 1, x, y);
    }
    cell(0, 0, 0, 0);
    cell(2, 0, W - c, 0);
    cell(0, 2, 0, H - r);
    cell(2, 2, W - c, H - r);
}

}  // namespace

// ---- the nice button ---------------------------------------------------------------------------------

TVelmNiceButton::TVelmNiceButton(TComponent *AOwner) : TButton(AOwner)
{
    Font()->SetHeight(-11);
    // Must come before the toolbar registration below, so that the toolbar gets a button whose
    // pictures and caption are set up.
    ButtonInit();
    // The owner's insertion notice came while this was no button yet: the toolbar hears of it here.
    if (auto *Bar = dynamic_cast<TVelmBtnToolbar *>(AOwner))
        Bar->SetChildAt(this, FKind);
}

TVelmNiceButton::TVelmNiceButton(TComponent *AOwner, TVelmButtonKind AKind) : TButton(AOwner)
{
    // Called for its range check: a kind without a row throws here, before it is stored.
    InfoOf(AKind);   // the caption comes from the table: a picture-only kind has none
    // Stored before ButtonInit, which reads the caption from this kind's row.
    FKind = AKind;
    Font()->SetHeight(-11);
    ButtonInit();
    FaceStatus = 0;
    ForcedColor = 0;
    if (auto *Bar = dynamic_cast<TVelmBtnToolbar *>(AOwner))
        Bar->SetChildAt(this, FKind);
}

// Shared by both constructors. It expects FKind to be set and allocates the bitmaps and pictures
// that the setters and paint methods use without a null check.
void TVelmNiceButton::ButtonInit()
{
    SetBounds(0, 0, 120, 30);
    // The mouse moving over the button is heard without a button held: it lights the drawn face.
    Widget()->setMouseTracking(true);
    FCaptionV = true;
    FGlyph = std::make_unique<TBitmap>();
    FBmp = std::make_unique<TBitmap>();
    FGlifa = std::make_unique<TBitmap>();
    fPict = std::make_unique<TPicture>();
    fButtonFace = std::make_unique<TPicture>();
    // The inherited setter is called on purpose: the class's own one would set MRAssigned and stop
    // SetKind from supplying the result of a later kind. SetText is used below for the same
    // reason, as SetCaption would set CpAssigned.
    TButton::SetModalResult(mrNone);
    SetText(InfoOf(FKind).Caption);
    Font()->SetStyle({fsBold});
    // -1 means "not worked out yet". The paint derives the colour of a disabled caption from the
    // button's colour when it first needs it, and keeps it.
    FDisableColor = -1;
    // FaceStatus is a set of bits, one for each state whose finished face is in the strip. Zero
    // makes each face be built again when its state is next painted.
    FaceStatus = 0;
}

TVelmNiceButton::~TVelmNiceButton()
{
    // The timer goes first, since its handler holds a raw pointer to this button and must not fire
    // while the rest is being torn down.
    FTimer.reset();
    if (LastLightedButton == this)
        LastLightedButton = nullptr;
}

// Runs after the form's properties are read, so it sees the final font size. With the large font
// option, size 8 becomes 9 and other sizes stay as designed.
void TVelmNiceButton::Loaded()
{
    TButton::Loaded();
    if (LargeFontOption && Font()->Size() == 8)
        Font()->SetSize(9);
}

// A panel's or form's colour counts as the background; under another kind of parent, or none, the
// button's own colour is used.
TColor TVelmNiceButton::ParentBackColor() const
{
    if (Parent() && (dynamic_cast<TPanel *>(Parent()) || dynamic_cast<TCustomForm *>(Parent())))
        return Parent()->Color();
    return Color();
}

void TVelmNiceButton::SetParent(TWinControl *AParent)
{
    TButton::SetParent(AParent);
    // Every paint covers the whole control, so what lies behind it is not painted again when only
    // the button changes. The toolkit forgets this when the widget changes parent.
    Widget()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The parent is null when the button is taken out of its container; the colours then stay as
    // they were.
    if (Parent()) {
        BackColor = ParentBackColor();
        SetColor(BackColor);
    }
    // Cached faces are filled with the background colour, which may just have changed.
    FaceStatus = 0;
}

void TVelmNiceButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Moving the button is reason enough to drop the faces, not just resizing it: on a transparent
    // panel a face contains the slice of the panel's background found at the button's Top.
    FaceStatus = 0;
    TButton::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TVelmNiceButton::SetCaptionVisible(bool Value)
{
    if (Value == FCaptionV)
        return;
    FCaptionV = Value;
    Invalidate();
}

void TVelmNiceButton::SetGlyph(TBitmap *Value)
{
    FGlyph->Assign(Value);
    Invalidate();
}

void TVelmNiceButton::SetModalResult(TModalResult Value)
{
    // From here on the result belongs to the caller: SetKind no longer replaces it, even if the
    // value assigned was mrNone.
    TButton::SetModalResult(Value);
    MRAssigned = true;
}

void TVelmNiceButton::SetCaption(const QString &Value)
{
    SetText(Value);
    // Marks the caption as the caller's own, so SetKind leaves it alone.
    CpAssigned = true;
    // The two-state touch painting draws this copy; the text itself keeps its accelerator mark for
    // the other paint methods and for the keyboard.
    FCaptionNoShortcut = QString(Value).remove(u'&');
}

// Changes the kind and fills in whichever of caption and modal result the caller hasn't assigned.
// The table is read just when one of them is needed, so a kind without a row is accepted once both
// have been assigned.
void TVelmNiceButton::SetKind(TVelmButtonKind Value)
{
    if (Value == FKind)
        return;
    if (!MRAssigned || !CpAssigned)
        InfoOf(Value);   // before anything changes
    if (!MRAssigned)
        TButton::SetModalResult(InfoOf(Value).ModalResult);
    if (!CpAssigned)
        SetText(InfoOf(Value).Caption);
    // The toolbar is looked up through the parent here, while the constructors go by the owner.
    auto *Bar = dynamic_cast<TVelmBtnToolbar *>(Parent());
    // The old slot has to be released while FKind still names it; after the change below, the
    // toolbar would keep this button under both kinds.
    if (Bar)
        Bar->ReleaseChildAt(this, FKind);
    FKind = Value;
    if (Bar)
        Bar->SetChildAt(this, FKind);
    FaceStatus = 0;
    Invalidate();
}

void TVelmNiceButton::SetGlyph_Pict(TPicture *Value)
{
    fPict->Assign(Value);
    // The glyph is painted into the cached faces, so a repaint alone would show the old picture.
    FaceStatus = 0;
    Invalidate();
}

void TVelmNiceButton::SetGlyph_BtnFace(TPicture *Value)
{
    fButtonFace->Assign(Value);
    // The cached faces are tiled from this picture and have to be built anew.
    FaceStatus = 0;
    Invalidate();
}

void TVelmNiceButton::SetGlyph_UseColor(bool Value)
{
    if (Value == FUseColor)
        return;
    FUseColor = Value;
    FaceStatus = 0;
    Invalidate();
}

void TVelmNiceButton::SetGlyph_MaskColor(TColor Value)
{
    if (Value == fMaskColor)
        return;
    fMaskColor = Value;
    FaceStatus = 0;
    Invalidate();
}

void TVelmNiceButton::SetGlyph_Corner(bool Value)
{
    if (Value == fCorner)
        return;
    fCorner = Value;
    FaceStatus = 0;
    Invalidate();
}

// Keeps at most one nice button lit. The shared pointer moves to this button before the previous
// one is told to go dark, and the nested call, which passes false, doesn't touch the pointer.
void TVelmNiceButton::SetLighted(bool Value)
{
    if (Value == FDrawFace)
        return;
    FDrawFace = Value;
    if (Value) {
        TVelmNiceButton *Last = LastLightedButton;
        LastLightedButton = this;
        if (Last && Last != this)
            Last->SetLighted(false);
    }
    Invalidate();
}

// Called when the mouse reaches the drawn part of the button, from CMMouseEnter or MouseMove.
void TVelmNiceButton::MouseEnterLight()
{
    if (!Enabled())
        return;
    TWinControl *F = FindFocusedControl();
    // Focus follows the mouse from one nice button to another, but isn't taken from an edit or
    // another kind of control, where it would interrupt typing.
    if (F && F != this && dynamic_cast<TVelmNiceButton *>(F) && CanFocus())
        SetFocus();
    SetLighted(true);
}

void TVelmNiceButton::MouseLeaveUnlight()
{
    // A focused button stays lit after the mouse has gone, because the light also shows where the
    // focus is.
    if (Enabled() && !Focused())
        SetLighted(false);
}

void TVelmNiceButton::CMEnter(TMessage &Message)
{
    TButton::CMEnter(Message);
    SetLighted(true);
}

// Losing the focus puts the light out even when the mouse is still over the button; the next mouse
// move over its face lights it again.
void TVelmNiceButton::CMExit(TMessage &Message)
{
    TButton::CMExit(Message);
    SetLighted(false);
}

void TVelmNiceButton::CMMouseEnter(TMessage &Message)
{
    TButton::CMMouseEnter(Message);
    const QPoint P = QCursor::pos();
    // The cursor position must fit in 16 bits per coordinate. An x of 40000 would turn into
    // -25536, so it differs from the original and raises the error.
    if (P.x() != int16_t(P.x()) || P.y() != int16_t(P.y()))
        throw ERangeError(QStringLiteral("Range check error"));
    if (MouseOverButton(P))
        MouseEnterLight();
}

void TVelmNiceButton::CMMouseLeave(TMessage &Message)
{
    TButton::CMMouseLeave(Message);
    MouseLeaveUnlight();
}

void TVelmNiceButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TButton::MouseMove(Shift, X, Y);
    // Outside the drawn button the mouse passes through, as if it were not over the control.
    if (!MouseOverButton(ClientToScreen(QPoint(X, Y)))) {
        if (Lighted())
            MouseLeaveUnlight();
        return;
    }
    // CMMouseEnter reports the control as a whole, so passing from its empty margin onto the drawn
    // face is noticed here.
    if (!Lighted())
        MouseEnterLight();
}

void TVelmNiceButton::CMEnabledChanged(TMessage &Message)
{
    TButton::CMEnabledChanged(Message);
    // A disabled button gives up its place as the last lit one, so the next button to light up
    // doesn't call back to it.
    if (!Enabled() && LastLightedButton == this)
        LastLightedButton = nullptr;
    Invalidate();
}

// Takes a screen position and tells whether it lies on the glyph or the face rather than on the
// margin around them. It relies on GlyphWidth and GlyphHeight from the last paint; before the
// first paint, only the face can count.
bool TVelmNiceButton::MouseOverButton(const QPoint &P)
{
    if (SkipOverButton)
        return true;
    const QPoint C = ScreenToClient(P);
    TBitmap *F = ButtonFaceBitmap();
    const int FH = F ? F->Height() : 0;
    // Glyph and face are each centred in the height, as DrawItem draws them.
    const int gy = (Height() - GlyphHeight) / 2, fy = (Height() - FH) / 2;
    auto in = [&C](int L, int T, int R, int B) { return C.x() >= L && C.x() < R && C.y() >= T && C.y() < B; };
    if (GlyphWidth > 0) {
        // With a caption the glyph's cell ends at x = 34 and the face begins at 35. A cell 30
        // pixels wide therefore answers from x = 4 to 34, over its own height. Without a caption
        // the cell starts at 0.
        if (FCaptionV ? in(34 - GlyphWidth, gy, 35, gy + GlyphHeight) : in(0, gy, GlyphWidth, gy + GlyphHeight))
            return true;
        return FCaptionV && in(35, fy, Width(), fy + FH);
    }
    // With neither glyph nor caption there is no drawn shape to test, so the whole control counts.
    return FCaptionV ? in(0, fy, Width(), fy + FH) : true;
}

// Turns the widget's state into the flags of an owner-drawn item and passes them to DrawItem,
// which the derived buttons replace with their own drawing.
void TVelmNiceButton::WMPaint(TMessage &)
{
    QPainter p(Widget());
    // Points at a painter that lives in this call. It has to be reset on each way out, which is
    // why an exception from DrawItem is caught, the pointer cleared and the exception passed on.
    PaintDC = &p;
    TDrawItemStruct S;
    S.rcItem = QRect(0, 0, Width(), Height());
    if (static_cast<QPushButton *>(Widget())->isDown())
        S.itemState |= ODS_SELECTED;
    if (!Enabled())
        S.itemState |= ODS_DISABLED;
    if (Focused())
        S.itemState |= ODS_FOCUS;
    try {
        DrawItem(S);
    } catch (...) {
        PaintDC = nullptr;
        throw;
    }
    PaintDC = nullptr;
}

// Paints background, face, caption and glyph in that order, since each may lie over the one before
// it.
void TVelmNiceButton::DrawItem(const TDrawItemStruct &S)
{
    TCanvas *C = Canvas();
    const bool Down = Pressed(S);
    TBitmap *F = ButtonFaceBitmap();
    // The repository's picture is used for a button of a known kind that shows no caption. Custom
    // buttons and buttons with a caption draw their own glyph, and so does any button when there
    // is no image source.
    TBitmap *G = FKind == mkCustom || FCaptionV ? FGlyph.get()
               : ImageSource ? ImageSource->BtnImg()->BtnGetImage(FKind) : FGlyph.get();
    const bool GEmpty = !HasPicture(G);
    C->Brush()->SetStyle(bsSolid);
    // The fill for mkBlueClose comes from just inside its own picture, so the area around the
    // glyph continues the picture's colour.
    C->Brush()->SetColor(FKind == mkBlueClose && !GEmpty ? G->Canvas()->Pixel(1, 1) : Color());
    C->FillRect(QRect(0, 0, Width(), Height()));
    C->Pen()->SetColor(C->Brush()->Color());
    const int FW = F ? F->Width() : 0, FH = F ? F->Height() : 0;
    // Left edge of the face. A glyph beside a caption takes the first 35 pixels, and without a
    // glyph the face starts at 0.
    const int x0 = GEmpty || G->Width() < 1 ? 0 : FCaptionV ? 35 : G->Width() / 3;
    int y0 = (Height() - FH) / 2;
    // The face strip holds three states (normal, lit, pressed) of three cells each: left end,
    // middle and right end. A strip of 90 pixels has cells of 10, with the lit state at x = 30 and
    // the pressed one at 60.
    const int c = FW / 9;
    if (FCaptionV && c > 0) {
        int sx = Down ? 6 * c : FDrawFace ? 3 * c : 0;
        int dx = x0;
        KeyedCopy(C, QRect(dx, y0, c, FH), F, QRect(sx, 0, c, FH));
        sx += c;
        dx += c;
        // Width left for the repeated middle cell once both ends are taken off.
        int rest = Width() - 2 * c - x0;
        while (rest > 0) {
            C->CopyRect(QRect(dx, y0, c, FH), F->Canvas(), QRect(sx, 0, c, FH));
            dx += c;
            rest -= c;
        }
        sx += c;
        // The last middle cell may overshoot, which leaves rest negative; adding it moves the
        // right end back so that it finishes at the control's edge. With Width 120, x0 35 and c
        // 10, rest starts at 65, seven cells bring dx to 115 and rest to -5, and the end is drawn
        // at 110.
        dx += rest;
        KeyedCopy(C, QRect(dx, y0, c, FH), F, QRect(sx, 0, c, FH));
    }
    if (FCaptionV) {
        C->SetFont(Font());
        const int h = c / 2;
        // A fixed sample with a tall letter and a descender gives the line height, so captions sit
        // at the same level whatever letters they contain.
        const int th = C->TextHeight(QStringLiteral("Wg"));
        y0 += (FH - th) / 2;
        // The text keeps half a cell clear of both ends of the face. On a very narrow button the
        // width is held at 0 rather than going negative.
        QRect R(x0 + h, y0, std::max(Width() - h - (x0 + h), 0), th);
        C->Brush()->SetStyle(bsClear);
        if (FDisableColor == -1)
            FDisableColor = DarkenColor(Color(), 3);
        if (!Enabled()) {
            DrawColoredText(C, R, Caption(), DT_CENTER | DT_SINGLELINE, FDisableColor);
        } else {
            // Lit captions turn red, and a pressed one also moves by a pixel. The shift is made
            // just for a lit button.
            if (FDrawFace) {
                C->Font()->SetColor(clRed);
                if (Down)
                    R.translate(1, 1);
            }
            DrawAccelText(C, Caption(), R, DT_CENTER | DT_SINGLELINE, clRed);
        }
    }
    // Kept for MouseOverButton, which has to test against the glyph as it was last drawn.
    GlyphWidth = GEmpty ? 0 : G->Width() / 3;
    GlyphHeight = GEmpty ? 0 : G->Height();
    if (GlyphWidth > 0) {
        // The glyph strip has cells in the order normal, disabled, lit. Disabled is tested first,
        // so a button disabled while lit still looks disabled.
        const int sx = !Enabled() ? GlyphWidth : FDrawFace ? 2 * GlyphWidth : 0;
        // Puts the glyph's right edge at x = 34, directly before the face that starts at 35.
        const int dx = FCaptionV ? 34 - GlyphWidth : 0;
        C->Brush()->SetColor(Color());
        C->Brush()->SetStyle(bsClear);
        KeyedCopy(C, QRect(dx, (Height() - GlyphHeight) / 2, GlyphWidth, GlyphHeight), G,
                  QRect(sx, 0, GlyphWidth, GlyphHeight));
    }
}

// Shows the button pressed for a moment, so that a click made without the mouse can be seen too.
void TVelmNiceButton::SetForcedDown(bool Value)
{
    if (Value == FForcedDown)
        return;
    FForcedDown = Value;
    if (Value) {
        // With a mouse button held no timer is started, and the forced state then lasts until it
        // is set back to false.
        if (!FMouseDown) {
            FTimer = std::make_unique<TTimer>(nullptr);
            FTimer->SetInterval(20);
            FTimer->OnTimer = [this](TObject *Sender) { ReleaseForcedDown(Sender); };
            FTimer->SetEnabled(true);
        }
    } else if (FTimer) {
        // The pulse ends from the timer's own handler: stop it there, free it with the next pulse.
        FTimer->SetEnabled(false);
    }
    Invalidate();
}

void TVelmNiceButton::ReleaseForcedDown(TObject *)
{
    // Also the timer's stop: setting the state to false disables the timer that called this
    // handler.
    SetForcedDown(false);
    FMouseDown = false;
    Invalidate();
}

// Order matters here: the recorder and the stopwatch read the caption before the handler runs,
// because the handler may change the button or destroy it.
void TVelmNiceButton::Click()
{
    AddWiz();
    // the stopwatch line names the button as the user reads it, without its accelerator mark
    if (!VoodooButton)
        StartCrono(StripHotkey(Caption()));
    // The click handler may close the form and destroy this button. The guarded pointer turns null
    // in that case, and no member may be touched afterwards.
    QPointer<QWidget> alive(Widget());
    TButton::Click();
    if (!alive)
        return;
    // No mouse press was noted, so the click came from the keyboard or from code and gets the
    // short pressed look.
    if (!FMouseDown)
        SetForcedDown(true);
    if (auto *Bar = dynamic_cast<TVelmToolbar *>(Parent())) {
        Bar->ClickMe(FKind);
        // The toolbar's reaction can destroy the button just as the click handler can.
        if (!alive)
            return;
    }
    // If the handler moved the light to another button but the focus is still here, the light
    // returns.
    if (Focused())
        SetLighted(true);
}

void TVelmNiceButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // In translation mode the right button opens the text editor and nothing else, ahead of hide
    // mode and the normal handling.
    if (Button == mbRight && TranslationEditMode) {
        CallEditObjectTranslation(this);
        return;
    }
    if (Button == mbRight && HideModeActive)
        if (const std::optional<TColor> Hidden = CallHiddenColor(Name(), Color())) {
            // When the call returns a colour, it is applied and also set as the glass tint, the
            // cached faces are dropped and the click ends here. With no colour returned, the press
            // continues as an ordinary one.
            SetColor(*Hidden);
            SetGlyph_MaskColor(Color());
            SetGlyph_UseColor(true);
            FaceStatus = 0;
            return;
        }
    TButton::MouseDown(Button, Shift, X, Y);
    // Set for any mouse button. Click reads it to leave out the simulated press.
    FMouseDown = true;
    Invalidate();
}

void TVelmNiceButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The colour is chosen when the right button is released, and the normal release handling
    // still follows.
    if (Button == mbRight && IsColorButton) {
        const TColor Picked = PickControlColor(Color());
        if (Picked != Color()) {
            SetColor(Picked);
            // Zero makes the next touch paint derive the highlight from the new colour instead of
            // keeping the one made from the old.
            LightColor = 0;
        }
    }
    TButton::MouseUp(Button, Shift, X, Y);
    FMouseDown = false;
    Invalidate();
}

// Writes the click as a line of script while the recorder is active. It does nothing when
// recording is switched off for this button, when no form name is found or when there is no memo
// to write to.
void TVelmNiceButton::AddWiz()
{
    if (FaraAddWiz || !RecorderActive)
        return;
    const QString FormName = RecorderFormName(this);
    if (FormName.isEmpty() || !ScriptMemo)
        return;
    // The hint is preferred to the caption as the readable description. Accelerator marks and '#',
    // which stands for a line break in captions, are taken out.
    QString T = Hint().isEmpty() ? Caption() : Hint();
    T.remove(u'&').remove(u'#');
    // The line closes the quote around the name and adds the action and the description. For a
    // button named BOk with the caption "O&K" and no hint, the prefix is followed by BOk',
    // 'Click', 'OK');
    ScriptMemo->Add(RecorderExecuteFormPrefix(this) + Name() + QStringLiteral("', 'Click', '") + T +
                    QStringLiteral("');"));
}

// ---- the touch button -----------------------------------------------------------------------------

TVelmTouchButton::TVelmTouchButton(TComponent *AOwner) : TVelmNiceButton(AOwner)
{
    Font()->SetHeight(-11);
    // Lets the user recolour the button with the right mouse button, see MouseUp.
    IsColorButton = true;
    // The whole rectangle of a touch button reacts to the mouse, without the test against a drawn
    // shape.
    SkipOverButton = true;
    // -1 in the margin means "share out the free space" to ShareLayout, so a new button has no
    // pinned edge.
    FMargin = -1;
    FSpacing = -1;
    FUseBorderColor = false;
    FUsedBorderColor = clWhite;
    // 1 stands for "background not known"; DrawBorder skips the outer ring while it has this
    // value.
    BackColor = 1;
    FNumGlyphs = 0;   // the first paint makes it 3
}

void TVelmTouchButton::Loaded()
{
    TVelmNiceButton::Loaded();
    if (LargeFontOption && Font()->Size() == 8)
        Font()->SetSize(9);
}

void TVelmTouchButton::SetTipBulina(int Value) { if (Value != FBulina) { FBulina = Value; Invalidate(); } }
void TVelmTouchButton::SetCaptionOver(bool Value) { if (Value != FCaptionOver) { FCaptionOver = Value; Invalidate(); } }
void TVelmTouchButton::SetCentered(bool Value) { if (Value != FCentered) { FCentered = Value; Invalidate(); } }
void TVelmTouchButton::SetNumGlyphs(int Value) { if (Value != FNumGlyphs) { FNumGlyphs = Value; Invalidate(); } }
void TVelmTouchButton::SetButtonLayout(TButtonLayout Value)
{
    if (Value != FButtonLayout) {
        FButtonLayout = Value;
        Invalidate();
    }
}
void TVelmTouchButton::SetMargin(int Value) { if (Value != FMargin) { FMargin = Value; Invalidate(); } }
void TVelmTouchButton::SetSpacing(int Value) { if (Value != FSpacing) { FSpacing = Value; Invalidate(); } }
void TVelmTouchButton::SetUsedBorderColor(TColor Value)
{
    if (Value != FUsedBorderColor) {
        FUsedBorderColor = Value;
        Invalidate();
    }
}
void TVelmTouchButton::SetUseBorderColor(bool Value)
{
    if (Value == FUseBorderColor)
        return;
    FUseBorderColor = Value;
    BackColor = 1;
    Invalidate();
}

// Once SkipOverButton is cleared, the test is against the full rectangle, since a touch button has
// no margin around its face.
bool TVelmTouchButton::MouseOverButton(const QPoint &P)
{
    if (SkipOverButton)
        return true;
    return QRect(0, 0, Width(), Height()).contains(ScreenToClient(P));
}

// '#' in a caption marks a line break, so "Da#Nu" is drawn on two lines. A caption that is just
// "#" is meant as the character and stays unchanged.
QString TVelmTouchButton::PaintText(const QString &From) const
{
    return From == u'#' ? From : QString(From).replace(u'#', u'\r');
}

QSize TVelmTouchButton::MeasureText(const QString &T, unsigned &Flag) { return MeasureButtonText(Canvas(), T, Flag); }

TVelmTouchButton::TLayout TVelmTouchButton::Layout(int w, int h, int tw, int th, bool Glass) const
{
    const TButtonPlaces P = ShareLayout(Width(), Height(), w, h, tw, th, Glass, FCentered, FMargin, FSpacing,
                                        FButtonLayout, FCaptionOver, FKind == mkCustom);
    return {P.gx, P.gy, P.tx, P.ty};
}

// Draws the caption in one of three looks, lit, normal or disabled, and notes its rectangle for
// the menu arrow.
void TVelmTouchButton::DrawCaption(const QString &T, unsigned Flag, int tx, int ty, int tw, int th, bool Lit,
                                   bool Down)
{
    TCanvas *C = Canvas();
    C->SetFont(Font());
    C->Brush()->SetStyle(bsClear);
    // A caption too wide for the button would get a negative start; it begins at 3 instead and is
    // cut at the right.
    tx = std::max(tx, 3);
    // Tags of -9990 and below mark menu entries, whose arrow needs room to the left of the text.
    if (Tag <= -9990)
        tx += 8;
    QRect R(tx, ty, tw, th);
    // Saved before the shift for a pressed button, so the menu arrow stays still while the text
    // moves.
    FTextRect = R;
    const unsigned Fmt = Flag | DT_NOPREFIX | DT_CENTER;
    if (Enabled() && Lit) {
        // A SelFontColor of 0 means that none was set, and a shade of the normal font colour is
        // used.
        C->Font()->SetColor(SelFontColor != 0 ? SelFontColor : ShadeColor(Font()->Color(), 10, 5));
        if (Down)
            R.translate(1, 1);
        DrawAccelText(C, T, R, uint16_t(Fmt), clRed);
    } else if (Enabled() || Tag <= -9900) {
        // Tags of -9900 and below keep the normal look even when disabled. For the caption "&&"
        // the accelerator colour is set to the font's own, so a lone ampersand doesn't come out
        // red.
        DrawAccelText(C, T, R, uint16_t(Fmt), T == QStringLiteral("&&") ? C->Font()->Color() : clRed);
    } else {
        if (FDisableColor == -1)
            FDisableColor = DarkenColor(Color(), 3);
        DrawColoredText(C, R, QString(T).remove(u'&'), DT_WORDBREAK | DT_NOPREFIX | DT_CENTER, FDisableColor);
    }
}

// Draws a small triangle pointing down, level with the middle of the text. DrawCaption starts a
// menu caption at x = 3 + 8 = 11 at the least, which puts the arrow's centre at 4 and its corners
// at 0 and 8, still inside the button.
void TVelmTouchButton::DrawMenuArrow(const QRect &TextRect)
{
    TCanvas *C = Canvas();
    const int x = TextRect.left() - 7, cy = TextRect.top() + TextRect.height() / 2;
    // The tag -9990 itself gets a red arrow and the lower ones a white arrow.
    const TColor col = Tag == -9990 ? clRed : clWhite;
    C->Pen()->SetWidth(1);
    C->Pen()->SetColor(col);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(col);
    C->Polygon({QPoint(x - 4, cy - 2), QPoint(x, cy + 2), QPoint(x + 4, cy - 2)});
}

// Draws from the outside in: the optional coloured border, the highlight frame, the sunken edge,
// and the marks of a menu entry. It uses FTextRect, so the caption has to be drawn first.
void TVelmTouchButton::DrawBorder(bool Down, bool Lit, bool Highlight)
{
    TCanvas *C = Canvas();
    const int W = Width(), H = Height();
    if (FUseBorderColor) {
        C->Brush()->SetStyle(bsClear);
        C->Pen()->SetWidth(1);
        // Read again at each paint, so a changed parent colour is picked up. Without a panel or
        // form as parent it becomes 1 and the ring in the background colour is left out.
        BackColor = Parent() && (dynamic_cast<TPanel *>(Parent()) || dynamic_cast<TCustomForm *>(Parent()))
                        ? Parent()->Color() : 1;
        if (BackColor != 1) {
            C->Pen()->SetColor(BackColor);
            C->Rectangle(0, 0, W, H);
        }
        C->Pen()->SetColor(FUsedBorderColor);
        C->Rectangle(1, 1, W - 1, H - 1);
    }
    if ((Down || Lit) && Highlight) {
        C->Brush()->SetStyle(bsClear);
        C->Pen()->SetColor(LightColor);
        C->Pen()->SetWidth(1);
        // With a coloured border the highlight goes two pixels in, inside both rings, so it
        // doesn't paint over them.
        if (FUseBorderColor)
            C->Rectangle(2, 2, W - 2, H - 2);
        else
            C->Rectangle(0, 0, W, H);
    }
    if (Down) {
        // Sunken: the inner edge on the left and top, the outer edge on the right and bottom.
        C->Pen()->SetColor(clBtnShadow);
        C->MoveTo(1, H - 2);
        C->LineTo(1, 1);
        C->LineTo(W - 1, 1);
        C->Pen()->SetColor(clBtnHighlight);
        C->MoveTo(0, H - 1);
        C->LineTo(W - 1, H - 1);
        C->LineTo(W - 1, -1);
    }
    if (Tag <= -9990) {
        DrawMenuArrow(FTextRect);
        if (Down || Lit) {
            // The four shades are worked out once, when they are first needed; 0 in the first one
            // stands for all four.
            if (LightColor1 == 0) {
                LightColor1 = LightenColor(Color(), 40);
                LightColor2 = LightenColor(Color(), 35);
                LightColor3 = LightenColor(Color(), 30);
                LightColor4 = LightenColor(Color(), 25);
            }
            const TColor glow[] = {LightColor1, LightColor2, LightColor3, LightColor4};
            // One column per shade from the right edge inwards, the strongest outermost, which
            // gives a soft glow along that side.
            for (int i = 0; i < 4; ++i) {
                C->Pen()->SetColor(glow[i]);
                C->MoveTo(W - 1 - i, 0);
                C->LineTo(W - 1 - i, H);
            }
        }
    }
}

// There are two ways to paint. With two glyph cells the picture comes from the shared icon strips
// or the custom glyph; otherwise a badge is drawn with a three-state glyph over it. Caption and
// border are handled the same way at the end of both.
void TVelmTouchButton::DrawItem(const TDrawItemStruct &S)
{
    TCanvas *C = Canvas();
    const bool Down = Pressed(S);
    const bool Lit = FDrawFace;
    const int W = Width(), H = Height();
    // A flat kind takes on the panel's colour at each paint, so it blends in after the panel has
    // been recoloured.
    if (IsFlatKind() && dynamic_cast<TPanel *>(Parent()))
        SetColor(Parent()->Color());
    if (FNumGlyphs == 0)
        SetNumGlyphs(3);
    // These two kinds are moved to the two-cell painting even when they ask for three cells.
    if (FNumGlyphs == 3 && (FKind == mkPrint || FKind == mkMail))
        SetNumGlyphs(2);
    // Derived from the current colour when unset; MouseUp zeroes it after the user picks another
    // colour.
    if (LightColor == 0)
        LightColor = LightenColor(Color(), 20);
    C->SetFont(Font());
    if (FNumGlyphs == 2) {
        C->Pen()->SetColor(Color());
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(Down || Lit ? LightColor : Color());
        C->FillRect(QRect(0, 0, W, H));
        TBitmap *G = nullptr;
        int cw = 0, ch = 0, col = -1;
        if (FKind == mkCustom) {
            G = FGlyph.get();
            // A custom glyph is split in two, but the first half is drawn in every state.
            cw = G->Width() / 2;
            ch = G->Height();
            col = 0;
        } else if (ImageSource) {
            // For shared icons the state selects the strip, not the column: a disabled button asks
            // for strip -1, an enabled one for the strip of its badge number.
            G = ImageSource->IconsImg(Enabled() ? std::abs(FBulina) : -1);
            // Kinds past the table have no icon column.
            col = FKind < BtnInfoCount ? KindIconIndex[FKind] : -1;
            cw = ch = 32;
        }
        GlyphWidth = cw;
        GlyphHeight = ch;
        unsigned Flag;
        const QString T = FCaptionV ? PaintText(FCaptionNoShortcut) : QString();
        const QSize ts = MeasureText(T, Flag);
        // The icon's size is used even when the kind has no icon column, so the caption keeps the
        // same place as on buttons with one.
        const TLayout L = Layout(cw, ch, ts.width(), ts.height(), false);
        if (cw > 0 && col != -1 && HasPicture(G)) {
            // An enabled button moves its icon by one pixel while pressed, as the caption does
            // when lit.
            const int d = Enabled() && Down ? 1 : 0;
            KeyedCopy(C, QRect(L.gx + d, L.gy + d, cw, ch), G, QRect(col * cw, 0, cw, ch));
        }
        if (FCaptionV)
            DrawCaption(T, Flag, L.tx, L.ty, ts.width(), ts.height(), Lit, Down);
        DrawBorder(Down, Lit, true);
        return;
    }
    const bool Flat = IsFlatKind();
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor((Down || Lit) && !Flat ? LightColor : Color());
    C->Pen()->SetColor(Color());
    C->FillRect(QRect(0, 0, W, H));
    TBitmap *Badge = nullptr;
    int BadgeCells = 1;
    if (ImageSource) {
        // Indexed by badge number. Number 3 is left empty because its picture depends on the
        // screen's resolution and is chosen below.
        static const char *const Badges[] = {nullptr, "TouchGreen", "TouchOrange", nullptr, "TouchPerlW",
                                             "TouchPerlH", "TouchBLUE", "TouchPink", "TOUCHRED"};
        // At 96 dots per inch number 3 uses the smaller picture, otherwise the larger. Numbers
        // outside 1 to 8 give no badge.
        const char *name = FBulina == 3 ? (Widget()->logicalDpiX() == 96 ? "TouchPerlMic" : "TouchPerl")
                         : FBulina >= 1 && FBulina <= 8 ? Badges[FBulina] : nullptr;
        if (name) {
            TPicture *P = ImageSource->PictureOf(QString::fromLatin1(name));
            Badge = P ? P->Bitmap() : nullptr;
            // Badges 1, 2, 6, 7 and 8 hold a normal and a disabled cell side by side; 3, 4 and 5
            // have a single picture for both states.
            BadgeCells = FBulina == 1 || FBulina == 2 || FBulina >= 6 ? 2 : 1;
        }
    }
    const int bw = HasPicture(Badge) ? Badge->Width() / BadgeCells : 0, bh = HasPicture(Badge) ? Badge->Height() : 0;
    TBitmap *G = FKind == mkCustom ? FGlyph.get() : ImageSource ? ImageSource->BtnImg()->BtnGetImage(FKind) : FGlyph.get();
    const bool GOk = HasPicture(G);
    // Zero cells give a width of 0, which skips the glyph and avoids a division by zero.
    GlyphWidth = GOk && FNumGlyphs > 0 ? G->Width() / FNumGlyphs : 0;
    GlyphHeight = GOk ? G->Height() : 0;
    // Badge and glyph are laid out as one box as large as the larger of them, and each is then
    // centred in it.
    const int w = std::max(GlyphWidth, bw), h = std::max(GlyphHeight, bh);
    unsigned Flag = DT_SINGLELINE;
    const QString T = FCaptionV && !Flat ? PaintText(Caption()) : QString();
    const QSize ts = MeasureText(T, Flag);
    TLayout L = Layout(w, h, ts.width(), ts.height(), false);
    if (bw > 0) {
        const int cell = !Enabled() && BadgeCells == 2 ? 1 : 0;
        int x = L.gx, y = L.gy;
        // The box is wider than the badge just when the glyph is the wider one, so the glyph's
        // width gives the centre: a glyph of 32 over a badge of 20 moves the badge by 6.
        if (w > bw)
            x += (GlyphWidth - bw) / 2;
        if (h > bh)
            y += (GlyphHeight - bh) / 2;
        KeyedCopy(C, QRect(x, y, bw, bh), Badge, QRect(cell * bw, 0, bw, bh));
    }
    if (GlyphWidth > 0) {
        // The second cell shows the disabled state. A glyph of one cell looks the same in both
        // states.
        const int cell = !Enabled() && FNumGlyphs > 1 ? 1 : 0;
        int x = L.gx, y = L.gy;
        if (w > GlyphWidth)
            x += (w - GlyphWidth) / 2;
        if (h > GlyphHeight)
            y += (h - GlyphHeight) / 2;
        // The glyph alone moves when pressed; the badge under it stays in place.
        if (Down)
            x += 1, y += 1;
        KeyedCopy(C, QRect(x, y, GlyphWidth, GlyphHeight), G, QRect(cell * GlyphWidth, 0, GlyphWidth, GlyphHeight));
    }
    if (FCaptionV && !Flat)
        DrawCaption(T, Flag, L.tx, L.ty, ts.width(), ts.height(), Lit, Down);
    // Flat kinds get no highlight frame, just as their background stays in the plain colour above.
    DrawBorder(Down, Lit, !Flat);
}

// ---- the glass button -----------------------------------------------------------------------------

void TVelmGlassButton::Loaded()
{
    TVelmTouchButton::Loaded();
    if (Parent()) {
        TColor c = Color();
        // The transparent panel is asked first, so its start colour is taken rather than its plain
        // Color.
        if (auto *T = dynamic_cast<TVelmTransparentPanel *>(Parent()))
            c = T->AStartColor;
        else if (dynamic_cast<TPanel *>(Parent()) || dynamic_cast<TCustomForm *>(Parent()))
            c = Parent()->Color();
        BackColor = c;
        SetColor(c);
    }
    if (LargeFontOption && Font()->Size() == 8)
        Font()->SetSize(9);
}

void TVelmGlassButton::CMParentColorChanged(TMessage &Message)
{
    TVelmTouchButton::CMParentColorChanged(Message);
    if (Parent()) {
        // The faces contain the old background colour, so they are dropped together with it.
        BackColor = ParentBackColor();
        FaceStatus = 0;
    }
}

// Looks for the glyph in order: the shared navigation picture, the button's own picture, then the
// one the repository has for its kind. Custom buttons have no repository picture. Apart from the
// navigation picture, which is returned as found, an empty picture is reported as null.
TGraphic *TVelmGlassButton::GlyphPicture()
{
    if (IsNavBtn && ImageSource) {
        TPicture *Nav = ImageSource->GrafSource()->NavBtn();
        return Nav ? Nav->Graphic() : nullptr;
    }
    TGraphic *G = fPict->Graphic();
    if (FKind != mkCustom && !HasPicture(G) && ImageSource)
        G = ImageSource->BtnGraf()->BtnGetGraphic(FKind);
    return HasPicture(G) ? G : nullptr;
}

TPicture *TVelmGlassButton::FacePicture()
{
    // Numbers 1 to 19 name shared faces, so 7 looks up "BtnFace7". Any other number, or a missing
    // image source, falls back to the button's own face picture, which may be empty.
    if (FBulina >= 1 && FBulina <= 19 && ImageSource)
        return ImageSource->GrafSource()->PictureOf(QStringLiteral("BtnFace%1").arg(FBulina));
    return fButtonFace.get();
}

// Settles the colours, then copies the finished face of the current state from the strip, building
// it first if its bit is missing, and draws the caption over it.
void TVelmGlassButton::DrawItem(const TDrawItemStruct &S)
{
    // A forced colour wins over the panel's. Without one, a change of the panel's start colour is
    // noticed here and drops the faces.
    if (ForcedColor > 0) {
        BackColor = ForcedColor;
    } else if (auto *T = dynamic_cast<TVelmTransparentPanel *>(Parent())) {
        if (BackColor != T->AStartColor) {
            BackColor = T->AStartColor;
            FaceStatus = 0;
        }
    }
    // A request for one rebuild: the flag is cleared as soon as it is honoured.
    if (ForceRedraw) {
        ForceRedraw = false;
        FaceStatus = 0;
    }
    // With no caption to place, the glyph belongs in the middle. The property itself is changed,
    // so the button stays centred from then on.
    if (Caption().isEmpty())
        SetCentered(true);
    const bool Down = FMouseDown || (S.itemState & ODS_SELECTED);
    FNumGlyphs = 3;
    TGraphic *Pic = GlyphPicture();
    if (Pic)
        FBmp->SetSize(Pic->Width(), Pic->Height());
    else
        FBmp->SetSize(0, 0);
    FaceColor = FUseColor ? fMaskColor + 1 : BackColor;
    TCanvas *C = Canvas();
    C->Brush()->SetColor(BackColor);
    C->Brush()->SetStyle(bsSolid);
    C->FillRect(QRect(0, 0, Width(), Height()));
    C->SetFont(Font());
    C->Pen()->SetColor(FaceColor);
    GlyphWidth = FBmp->Width() / 3;
    GlyphHeight = FBmp->Height();
    unsigned Flag = DT_SINGLELINE;
    QString T;
    QSize ts;
    if (FCaptionV) {
        T = PaintText(Caption());
        QString M = T;
        // A doubled ampersand is drawn as one character, so it is measured as one. This is done
        // for the first pair in the caption.
        const int dbl = M.indexOf(QStringLiteral("&&"));
        if (dbl >= 0)
            M.replace(dbl, 2, QStringLiteral("&"));
        ts = MeasureText(M, Flag);
    }
    // Menu entries centre the caption over the button whatever layout is set.
    if (Tag <= -9990)
        SetCaptionOver(true);
    const TLayout L = Layout(GlyphWidth, GlyphHeight, ts.width(), ts.height(), true);
    // Each state has a bit in FaceStatus and a column in the strip. Disabled comes before pressed
    // and pressed before lit, so the first that applies decides the look.
    int bit, index;
    if (!Enabled())
        bit = 8, index = 3;
    else if (Down)
        bit = 4, index = 2;
    else if (FDrawFace)
        bit = 2, index = 1;
    else
        bit = 1, index = 0;
    const int W = Width(), H = Height();
    if (!(FaceStatus & bit)) {
        FaceStatus |= bit;
        // Four faces side by side: at a width of 120 the strip is 480 wide and the pressed face
        // begins at 240. A new size loses the old contents, which is harmless because SetBounds
        // has already cleared the bits.
        if (FGlifa->Width() != 4 * W || FGlifa->Height() != H)
            FGlifa->SetSize(4 * W, H);
        // The face is built in a bitmap of its own and copied over at exactly W by H, so nothing
        // drawn past the edge can reach the neighbouring state's column.
        TBitmap Work;
        BuildFace(&Work, bit, L.gx, L.gy);
        FGlifa->Canvas()->CopyRect(QRect(index * W, 0, W, H), Work.Canvas(), QRect(0, 0, W, H));
    }
    if (FGlifa->Width() > 0)
        C->CopyRect(QRect(0, 0, W, H), FGlifa->Canvas(), QRect(index * W, 0, W, H));
    if (FCaptionV) {
        // The caption isn't part of the cached face, so a new text or font colour shows without
        // rebuilding it.
        DrawCaption(T, Flag, L.tx, L.ty, ts.width(), ts.height(), FDrawFace, Down);
        if (Tag <= -9990)
            DrawMenuArrow(FTextRect);
    }
}

void TVelmGlassButton::BuildFace(TBitmap *Work, int StateBit, int gx, int gy)
{
    // Must come first: it uses FBmp for the face picture, and the glyph needs that bitmap
    // afterwards at its own size.
    DrawFaceBackground(Work, StateBit == 4, StateBit == 2);
    TGraphic *Pic = GlyphPicture();
    if (!Pic)
        return;
    FBmp->SetSize(Pic->Width(), Pic->Height());
    const int cw = FBmp->Width() / 3, ch = FBmp->Height();
    // A picture less than three pixels wide has no cells to choose from, and the bare face is
    // kept.
    if (cw < 1)
        return;
    // The face under the glyph goes into each cell, so a picture with transparency blends onto it.
    for (int i = 0; i < 3; ++i)
        FBmp->Canvas()->CopyRect(QRect(i * cw, 0, cw, ch), Work->Canvas(), QRect(gx, gy, cw, ch));
    FBmp->Canvas()->Draw(0, 0, Pic);
    // Cells are normal, disabled, lit. A pressed glass button shows the normal glyph, and just its
    // background differs.
    const int cell = StateBit == 8 ? 1 : StateBit == 2 ? 2 : 0;
    // A plain bitmap has its background removed by the colour of the first pixel. Other pictures
    // were already blended onto the copied face, so their cell is taken as it is.
    if (dynamic_cast<TBitmap *>(Pic))
        Work->Canvas()->BrushCopy(QRect(gx, gy, cw, ch), FBmp.get(), QRect(cell * cw, 0, cw, ch),
                                  FBmp->Canvas()->Pixel(0, 0));
    else
        Work->Canvas()->CopyRect(QRect(gx, gy, cw, ch), FBmp->Canvas(), QRect(cell * cw, 0, cw, ch));
}

// Fills Work with the button's background in the given state, without the glyph. A face picture is
// tinted and tiled over the size; without one, the panel's background or a plain colour is used.
void TVelmGlassButton::DrawFaceBackground(TBitmap *Work, bool Down, bool Lit)
{
    fCornerPoints = MaskLeft = MaskRight = MaskTop = MaskBott = 0;
    if (FBulina == 1 || FBulina == 2 || FBulina == 4 || FBulina == 5) {
        // The numbered faces fix the corner handling themselves, overriding the Corner property:
        // 1, 2, 4 and 5 have none, while 3 cuts two-step corners inside a frame of 8 pixels.
        fCorner = false;
    } else if (FBulina == 3) {
        fCorner = true;
        fCornerPoints = 2;
        MaskLeft = MaskRight = MaskTop = MaskBott = 8;
    }
    const int W = Width(), H = Height();
    TPicture *Face = FacePicture();
    TGraphic *FG = Face ? Face->Graphic() : nullptr;
    if (!HasPicture(FG)) {
        Work->SetSize(W, H);
        auto *T = dynamic_cast<TVelmTransparentPanel *>(Parent());
        // The panel shows through when it has a background picture and isn't set to one colour.
        // FGlyph is used as the go-between and takes the button's size here.
        if (T && T->Background() && !T->Background()->Empty() && !T->UniColor) {
            FGlyph->SetSize(W, H);
            FGlyph->Canvas()->CopyRect(QRect(0, 0, W, H), T->Background()->Canvas(), QRect(0, Top(), W, H));
            Work->Canvas()->CopyRect(QRect(0, 0, W, H), FGlyph->Canvas(), QRect(0, 0, W, H));
        } else {
            if (Color() != BackColor)
                SetColor(BackColor);
            Work->Canvas()->Brush()->SetColor(BackColor);
            Work->Canvas()->FillRect(QRect(0, 0, W, H));
        }
        return;
    }
    // The face picture holds three states side by side, and each is cut into three by three cells.
    // A picture of 90 by 30 gives states of 30 by 30 and cells of 10 by 10.
    FBmp->SetSize(FG->Width() / 3, FG->Height());
    const int c = FBmp->Width() / 3, r = FBmp->Height() / 3;
    TCanvas *B = FBmp->Canvas();
    B->Brush()->SetStyle(bsSolid);
    B->Brush()->SetColor(BackColor);
    // The bitmap still holds whatever was drawn last, so it is cleared to the background before a
    // picture with transparency goes onto it.
    B->FillRect(QRect(0, 0, FBmp->Width(), FBmp->Height()));
    if (FBmp->Width() > 0) {
        if (FUseColor) {
            // The tint lies under the picture, so it shows where the picture is transparent, and
            // stays inside the mask margins.
            B->Brush()->SetColor(FaceColor);
            B->FillRect(Rect(MaskLeft, MaskTop, FBmp->Width() - MaskRight, FBmp->Height() - MaskBott));
            if (fCorner) {
                const int maxX = FBmp->Width() - 1, maxY = FBmp->Height() - 1;
                // Gives a small triangle at each corner of the tinted area back to the background:
                // with two corner points, two pixels in the first row and one in the next.
                for (int i = 0; i < fCornerPoints; ++i)
                    for (int j = 0; j < fCornerPoints - i; ++j) {
                        B->SetPixel(MaskLeft + j, MaskTop + i, BackColor);
                        B->SetPixel(MaskLeft + j, maxY - MaskBott - i, BackColor);
                        B->SetPixel(maxX - MaskRight - j, maxY - MaskBott - i, BackColor);
                        B->SetPixel(maxX - MaskRight - j, MaskTop + i, BackColor);
                    }
                B->Brush()->SetColor(BackColor);
                for (const QPoint &P : {QPoint(0, 0), QPoint(maxX, 0), QPoint(0, maxY), QPoint(maxX, maxY)})
                    B->FloodFillSurface(P.x(), P.y(), B->Pixel(P.x(), P.y()));
            }
        }
        // The face picture's order is normal, lit, pressed, unlike that of the glyph strip.
        // Drawing at a negative x brings the wanted state into the bitmap; for a state width of
        // 30, pressed is drawn at -60. A disabled button uses the normal face.
        const int state = Down ? 2 : Lit ? 1 : 0;
        B->Draw(-state * FBmp->Width(), 0, FG);
    }
    Work->SetSize(W, H);
    StretchNineCells(Work->Canvas(), B, c, r, W, H);
}

// ---- the classic button ------------------------------------------------------------------------------

TVelmButton::TVelmButton(TComponent *AOwner) : TButton(AOwner)
{
    Font()->SetHeight(-11);
    ButtonInit();
    if (auto *Bar = dynamic_cast<TVelmBtnToolbar *>(AOwner))
        Bar->SetChildAt(this, FKind);
}

TVelmButton::TVelmButton(TComponent *AOwner, TVelmButtonKind AKind) : TButton(AOwner)
{
    // Throws for a kind without a row before the kind is stored or anything is built.
    InfoOf(AKind);
    FKind = AKind;
    Font()->SetHeight(-11);
    ButtonInit();
    if (auto *Bar = dynamic_cast<TVelmBtnToolbar *>(AOwner))
        Bar->SetChildAt(this, FKind);
}

void TVelmButton::ButtonInit()
{
    Widget()->setMouseTracking(true);
    FGlyph = std::make_unique<TBitmap>();
    FOriginal = std::make_unique<TBitmap>();
    // Set through the inherited method, so MRAssigned isn't touched and SetKind can still supply
    // the result of a kind.
    TButton::SetModalResult(mrNone);
    FStyle = bsAutoDetect;
    FLightButton = true;
    SetText(InfoOf(FKind).Caption);
    FColor = NameToColor(QStringLiteral("clBtnFace"));
    FMargin = -1;
    FSpacing = 0;
    FNumGlyphs = 3;
    FDisableColor = -1;
    FButtonLayout = blGlyphLeft;
    FCaption = true;
    // The class's own SetColor would return at once, because FColor already has this value, and
    // the control would not get the colour.
    TButton::SetColor(FColor);
    // The starting width comes from the kind's row, for example 42 for mkFirst and 70 for mkOK;
    // the height is 40 for all.
    SetBounds(Left(), Top(), InfoOf(FKind).Width, 40);
}

TVelmButton::~TVelmButton() = default;

void TVelmButton::Loaded()
{
    TButton::Loaded();
    if (LargeFontOption && Font()->Size() == 8)
        Font()->SetSize(9);
}

// 0 is a request for the parent's colour, not a colour. Without a panel or form as parent, the
// request leaves the present colour in place.
void TVelmButton::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    if (Value != 0)
        FColor = Value;
    else if (Parent() && (dynamic_cast<TPanel *>(Parent()) || dynamic_cast<TCustomForm *>(Parent())))
        FColor = Parent()->Color();
    TButton::SetColor(FColor);
    Invalidate();
}

// Unlike the nice button, this one takes the kind's caption just when it has no text yet, so
// changing the kind of a button that shows a caption keeps that caption.
void TVelmButton::SetKind(TVelmButtonKind Value)
{
    if (Value == FKind)
        return;
    // The table is checked when a value from it is needed, before the toolbar slot or the kind has
    // changed.
    if (Text().isEmpty() || !MRAssigned)
        InfoOf(Value);   // before anything changes
    if (Text().isEmpty())
        SetText(InfoOf(Value).Caption);
    if (!MRAssigned)
        TButton::SetModalResult(InfoOf(Value).ModalResult);
    auto *Bar = dynamic_cast<TVelmBtnToolbar *>(Parent());
    // Release under the old kind, change, then register under the new one, so the toolbar doesn't
    // hold the button twice.
    if (Bar)
        Bar->ReleaseChildAt(this, FKind);
    FKind = Value;
    if (Bar)
        Bar->SetChildAt(this, FKind);
    Invalidate();
}

void TVelmButton::SetModalResult(TModalResult Value)
{
    TButton::SetModalResult(Value);
    MRAssigned = true;
}

void TVelmButton::SetGlyph(TBitmap *Value)
{
    FGlyph->Assign(Value);
    Invalidate();
}

void TVelmButton::SetCaptionVisible(bool Value) { if (Value != FCaption) { FCaption = Value; Invalidate(); } }
void TVelmButton::SetStyle(TButtonStyle Value) { if (Value != FStyle) { FStyle = Value; Invalidate(); } }
void TVelmButton::SetMargin(int Value) { if (Value != FMargin) { FMargin = Value; Invalidate(); } }
void TVelmButton::SetSpacing(int Value) { if (Value != FSpacing) { FSpacing = Value; Invalidate(); } }
void TVelmButton::SetNumGlyphs(int Value)
{
    // Zero is ignored because the strip's width is divided by this number to find a cell.
    if (Value != 0 && Value != FNumGlyphs) {
        FNumGlyphs = Value;
        Invalidate();
    }
}
void TVelmButton::SetButtonLayout(TButtonLayout Value)
{
    if (Value != FButtonLayout) {
        FButtonLayout = Value;
        Invalidate();
    }
}

void TVelmButton::SetDrawFace(bool Value)
{
    if (Value != FDrawFace) {
        FDrawFace = Value;
        Invalidate();
    }
}

// Remembers whether the button counts as the default one. The non-light look draws such a button
// like a focused one, with a bold caption and the focused frame.
void TVelmButton::SetButtonStyle(bool ADefault)
{
    if (ADefault != IsFocused) {
        IsFocused = ADefault;
        Invalidate();
    }
}

void TVelmButton::CMEnter(TMessage &Message)
{
    TButton::CMEnter(Message);
    SetDrawFace(true);
}

void TVelmButton::CMExit(TMessage &Message)
{
    TButton::CMExit(Message);
    SetDrawFace(false);
}

void TVelmButton::CMMouseEnter(TMessage &Message)
{
    TButton::CMMouseEnter(Message);
    if (FLightButton) {
        auto *F = dynamic_cast<TVelmButton *>(FindFocusedControl());
        // Among light buttons the focus follows the mouse; controls of another sort, and buttons
        // with the light turned off, keep it.
        if (F && F != this && F->LightButton() && CanFocus())
            SetFocus();
    }
    SetDrawFace(true);
}

void TVelmButton::CMMouseLeave(TMessage &Message)
{
    TButton::CMMouseLeave(Message);
    // The focused button keeps its face when the mouse leaves, and CMExit takes the face away
    // later.
    if (!Focused())
        SetDrawFace(false);
}

void TVelmButton::CMEnabledChanged(TMessage &Message)
{
    TButton::CMEnabledChanged(Message);
    Invalidate();
}

void TVelmButton::Click()
{
    // Recorded before the handler, which may change the caption or destroy the button.
    AddWiz();
    QPointer<QWidget> alive(Widget());
    TButton::Click();
    // The handler destroyed the button, so its parent can no longer be asked for a toolbar.
    if (!alive)
        return;
    if (auto *Bar = dynamic_cast<TVelmToolbar *>(Parent()))
        Bar->ClickMe(FKind);
}

// Records the click as the nice button does, with the hint, or else the text, as the description.
void TVelmButton::AddWiz()
{
    if (FaraAddWiz || !RecorderActive || !ScriptMemo)
        return;
    const QString FormName = RecorderFormName(this);
    if (FormName.isEmpty())
        return;
    QString T = Hint().isEmpty() ? Text() : Hint();
    T.remove(u'&').remove(u'#');
    ScriptMemo->Add(RecorderExecuteFormPrefix(this) + Name() + QStringLiteral("', 'Click', '") + T +
                    QStringLiteral("');"));
}

void TVelmButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbRight && TranslationEditMode) {
        CallEditObjectTranslation(this);
        return;
    }
    // A colour returned by the call ends the click; without one the press is handled as usual.
    if (Button == mbRight && HideModeActive)
        if (const std::optional<TColor> Hidden = CallHiddenColor(Name(), FColor)) {
            SetColor(*Hidden);
            return;
        }
    TButton::MouseDown(Button, Shift, X, Y);
}

void TVelmButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbRight && IsColorButton) {
        // Compared with FColor first, so leaving the choice unchanged causes no repaint.
        const TColor Picked = PickControlColor(FColor);
        if (Picked != FColor)
            SetColor(Picked);
    }
    TButton::MouseUp(Button, Shift, X, Y);
}

void TVelmButton::WMPaint(TMessage &)
{
    QPainter p(Widget());
    // Valid for this call alone, so it is cleared both after drawing and when drawing throws.
    PaintDC = &p;
    TDrawItemStruct S;
    S.rcItem = QRect(0, 0, Width(), Height());
    if (static_cast<QPushButton *>(Widget())->isDown())
        S.itemState |= ODS_SELECTED;
    if (!Enabled())
        S.itemState |= ODS_DISABLED;
    if (Focused())
        S.itemState |= ODS_FOCUS;
    try {
        DrawItem(S);
    } catch (...) {
        PaintDC = nullptr;
        throw;
    }
    PaintDC = nullptr;
}

// Places glyph and caption in the client area for the classic button. Both are centred across the
// layout's direction, while margin M and spacing S rule along it, where -1 in either means "work
// it out".
TVelmButton::TGlyphLayout TVelmButton::CalcGlyphLayout(const QRect &Client, QSize G, QSize T, TButtonLayout L,
                                                       int M, int S)
{
    const QPoint C(Client.width(), Client.height());
    QPoint GP, TP;
    const bool Horizontal = L == blGlyphLeft || L == blGlyphRight;
    if (Horizontal) {
        GP.setY(C.y() / 2 - G.height() / 2);
        TP.setY(C.y() / 2 - T.height() / 2);
    } else {
        GP.setX(C.x() / 2 - G.width() / 2);
        TP.setX(C.x() / 2 - T.width() / 2);
    }
    // With one of the two missing there is nothing to keep apart, and a spacing would push the
    // other off centre.
    if (T.width() <= 0 || G.width() <= 0)
        S = 0;
    // From here on the sums use sizes along the layout's direction, so one calculation serves
    // horizontal and vertical layouts.
    const int CA = Horizontal ? C.x() : C.y(), GA = Horizontal ? G.width() : G.height(),
              TA = Horizontal ? T.width() : T.height();
    // For a length of 90, a glyph of 20 and a text of 40: with both at -1 the three gaps are 10
    // each, so the glyph starts at 10 and the text at 40. With a spacing of 0, the pair is centred
    // as a block, the glyph at 45 - 30 = 15 and the text at 35.
    if (M == -1) {
        if (S == -1) {
            M = (CA - (GA + TA)) / 3;
            S = M;
        } else {
            M = CA / 2 - (GA + S + TA) / 2;
        }
    } else if (S == -1) {
        // The margin is fixed, and the text is centred in what remains after the glyph. With 90,
        // 20 and 40 as above and a margin of 5, S = 65 / 2 - 20 = 12 and the text starts at 37.
        S = (CA - (M + GA)) / 2 - TA / 2;
    }
    // Right and bottom layouts count the margin from the far edge and place the text back from the
    // glyph.
    switch (L) {
    case blGlyphLeft:
        GP.setX(M);
        TP.setX(M + G.width() + S);
        break;
    case blGlyphRight:
        GP.setX(C.x() - M - G.width());
        TP.setX(GP.x() - S - T.width());
        break;
    case blGlyphTop:
        GP.setY(M);
        TP.setY(M + G.height() + S);
        break;
    case blGlyphBottom:
        GP.setY(C.y() - M - G.height());
        TP.setY(GP.y() - S - T.height());
        break;
    }
    // The sums started from 0, while the client area may be inset by the button's frame.
    GP += Client.topLeft();
    TP += Client.topLeft();
    return {GP, QRect(TP, T)};
}

// Draws the picture and the text into the given area and reports the text's rectangle for the
// focus frame. The caller's brush must hold the face colour, which is used for the glyph's
// background.
void TVelmButton::DrawGlyphAndCaption(TCanvas *C, const QRect &Client, const QString &Caption, bool Disabled,
                                      bool Down, QRect &CaptionRect)
{
    // These kinds are drawn as bare pictures, so on a panel they take the panel's colour.
    if ((FKind == mkAdd || FKind == mkPlusAdd || FKind == mkMinusDel) && dynamic_cast<TPanel *>(Parent()))
        SetColor(Parent()->Color());
    if (FKind == mkRecord || FKind == mkPrint || FKind == mkFoaie)
        ParentPanelsUseParentColor(this);
    // The strip is copied for the paint: its background is recoloured to this button's face, and the
    // repository's picture, which every button of the kind draws, stays as it is.
    TBitmap *Source = FGlyph->Width() >= 1 ? FGlyph.get()
                    : ImageSource && FKind < BtnInfoCount ? ImageSource->BtnImg()->BtnGetImage(FKind) : nullptr;
    if (HasPicture(Source))
        FOriginal->Assign(Source);
    else
        FOriginal->SetSize(0, 0);
    // Guards the division below against an empty strip or a cell count that isn't positive.
    const bool HasGlyph = HasPicture(FOriginal.get()) && FNumGlyphs > 0;
    const QSize G = HasGlyph ? QSize(FOriginal->Width() / FNumGlyphs, FOriginal->Height()) : QSize(0, 0);
    QSize T(0, 0);
    if (!Caption.isEmpty()) {
        QRect R(0, 0, Client.width(), 0);
        DrawText(C, Caption, R, DT_CALCRECT | DT_SINGLELINE);
        T = R.size();
    }
    const TGlyphLayout L = CalcGlyphLayout(Client, G, T, FButtonLayout, FMargin, FSpacing);
    if (HasGlyph && G.width() > 0) {
        const int cw = G.width(), H = G.height();
        // Cells are normal, disabled, pressed. The pressed part runs from the third cell to the
        // end of the strip: with three cells of 16 pixels, that is x = 32 and a width of 16.
        const QRect Src = Disabled ? QRect(cw, 0, cw, H) : Down ? QRect(2 * cw, 0, FOriginal->Width() - 2 * cw, H)
                                                                 : QRect(0, 0, cw, H);
        // Done before the first pixel is read as the key, so the key is taken from the strip as it
        // stands after recolouring.
        ReplaceTransparentColor(FOriginal.get(), C->Brush()->Color());
        C->BrushCopy(QRect(L.Glyph, QSize(cw, H)), FOriginal.get(), Src, FOriginal->Canvas()->Pixel(0, 0));
    }
    // Set before the early return, so the caller gets a rectangle even without a caption.
    CaptionRect = L.Text;
    if (Caption.isEmpty())
        return;
    C->Brush()->SetStyle(bsClear);
    if (FDisableColor == -1)
        FDisableColor = DarkenColor(FColor, 3);
    if (!Disabled)
        DrawAccelText(C, Caption, CaptionRect, DT_SINGLELINE, clRed);
    else
        DrawColoredText(C, CaptionRect, Caption, DT_SINGLELINE | DT_HIDEPREFIX, FDisableColor);
}

// Draws the frame that suits the style, then picture and caption inside it. A light button shows a
// frame while lit and is flat otherwise; the other sort always has one and also marks the focus.
void TVelmButton::DrawItem(const TDrawItemStruct &S)
{
    TCanvas *C = Canvas();
    const bool Down = S.itemState & ODS_SELECTED;
    const bool FocusFlag = S.itemState & ODS_FOCUS;
    const bool Disabled = !Enabled();
    const QRect Client(0, 0, Width(), Height());
    const bool NewStyle = FStyle == bsAutoDetect || FStyle == bsNew;
    QRect CaptionRect;
    // Picture-only kinds stop here, with no frame, caption or focus mark.
    if (FKind == mkAdd || FKind == mkPlusAdd || FKind == mkMinusDel) {
        C->Brush()->SetColor(FColor);
        C->Brush()->SetStyle(bsSolid);
        C->FillRect(Client);
        DrawGlyphAndCaption(C, Client, QString(), Disabled, Down, CaptionRect);
        return;
    }
    C->SetFont(Font());
    if (NewStyle && !FLightButton && (FocusFlag || IsFocused))
        C->Font()->SetStyle(C->Font()->Style() + TFontStyles{fsBold});
    const int Bevel = NewStyle ? 1 : 2;
    C->Brush()->SetColor(FColor);
    C->Brush()->SetStyle(bsSolid);
    QRect Face = Client;
    if (FLightButton) {
        // The rectangle returned for the framed face is what the glyph and caption are laid out
        // in.
        if (FDrawFace)
            Face = DrawButtonFace(C, Client, Bevel, FStyle, false, Down, false);
        else
            C->FillRect(Client);
    } else {
        Face = DrawButtonFace(C, Client, Bevel, FStyle, !NewStyle, Down, FocusFlag || IsFocused);
    }
    // Set again after the frame was drawn, because DrawGlyphAndCaption recolours the glyph's
    // background to the current brush colour.
    C->Brush()->SetColor(FColor);
    DrawGlyphAndCaption(C, Face, FCaption ? Text() : QString(), Disabled, Down, CaptionRect);
    if (FocusFlag && !FLightButton) {
        C->Brush()->SetColor(FColor);
        C->Brush()->SetStyle(bsSolid);
        // The new style puts the focus mark two pixels inside the face, the older one just around
        // the caption.
        QRect R = NewStyle ? Face.adjusted(2, 2, -2, -2) : CaptionRect.adjusted(-1, -1, 1, 1);
        // A pressed button's mark is moved by a pixel towards the top left.
        if (NewStyle && Down)
            R.translate(-1, -1);
        C->DrawFocusRect(R);
    }
}

// ---- the speed button --------------------------------------------------------------------------------

TVelmNiceSpeedButton::TVelmNiceSpeedButton(TComponent *AOwner) : TSpeedButton(AOwner)
{
    Font()->SetHeight(-11);
    SetBounds(0, 0, 36, 16);
    // Font and colour follow the parent unless they are set on the button itself.
    SetParentFont(true);
    SetParentColor(true);
    FBmp = std::make_unique<TBitmap>();
    FGlifa = std::make_unique<TBitmap>();
    FPict = std::make_unique<TPicture>();
    FButtonFace = std::make_unique<TPicture>();
}

TVelmNiceSpeedButton::~TVelmNiceSpeedButton() = default;

void TVelmNiceSpeedButton::SetTipBulina(int Value)
{
    if (Value == FBulina)
        return;
    FBulina = Value;
    // Resetting the remembered background makes the next Paint read the parent's colour afresh,
    // and clearing FaceStatus drops the faces made with the old badge.
    BackColor = 1;
    FaceStatus = 0;
    Invalidate();
}

void TVelmNiceSpeedButton::SetKind(TVelmButtonKind Value)
{
    if (Value == FKind)
        return;
    FKind = Value;
    BackColor = 1;
    FaceStatus = 0;
    Invalidate();
}

void TVelmNiceSpeedButton::SetGlyph_Pict(TPicture *Value)
{
    FPict->Assign(Value);
    BackColor = 1;
    FaceStatus = 0;
    Invalidate();
}

void TVelmNiceSpeedButton::SetCentered(bool Value)
{
    if (Value != FCentered) {
        FCentered = Value;
        Invalidate();
    }
}

// The button's own picture comes first, then the repository's picture for a kind other than
// mkCustom. Null means there is nothing to draw.
TGraphic *TVelmNiceSpeedButton::GlyphPicture() const
{
    TGraphic *G = FPict->Graphic();
    if (FKind != mkCustom && !HasPicture(G) && ImageSource)
        G = ImageSource->BtnGraf()->BtnGetGraphic(FKind);
    return HasPicture(G) ? G : nullptr;
}

// Number 2 and numbers 4 to 19 have faces of their own. The rest, including 1 and 3, use
// "BtnFace1", so a face name comes back for any number.
QString TVelmNiceSpeedButton::FaceName(int Bulina)
{
    return Bulina == 2 || (Bulina >= 4 && Bulina <= 19) ? QStringLiteral("BtnFace%1").arg(Bulina)
                                                        : QStringLiteral("BtnFace1");
}

// Works like the glass button's drawing, with a strip of four finished faces, but takes its state
// from the speed button and doesn't cache the caption.
void TVelmNiceSpeedButton::Paint()
{
    const TColor Back = Parent() && (dynamic_cast<TPanel *>(Parent()) || dynamic_cast<TCustomForm *>(Parent()))
                            ? Parent()->Color() : Color();
    // The parent's colour is compared at each paint, so a recoloured panel gets new faces without
    // a message to this button.
    if (Back != BackColor) {
        BackColor = Back;
        FaceStatus = 0;
    }
    SetNumGlyphs(3);
    TGraphic *Pic = GlyphPicture();
    if (Pic)
        FBmp->SetSize(Pic->Width(), Pic->Height());
    else
        FBmp->SetSize(0, 0);
    TCanvas *C = Canvas();
    const int W = Width(), H = Height();
    C->Brush()->SetColor(Color());
    C->Brush()->SetStyle(bsSolid);
    C->FillRect(QRect(0, 0, W, H));
    C->SetFont(Font());
    C->Pen()->SetColor(Color());
    GlyphWidth = FBmp->Width() / 3;
    GlyphHeight = FBmp->Height();
    unsigned Flag = DT_SINGLELINE;
    QString T;
    QSize ts;
    if (!Text().isEmpty()) {
        // The same rule as in PaintText: '#' breaks the line unless it is the whole text.
        T = Text() == u'#' ? Text() : QString(Text()).replace(u'#', u'\r');
        // Accelerator marks take no room on the screen, so they are left out when measuring but
        // kept in T for drawing.
        ts = MeasureButtonText(C, QString(T).remove(u'&'), Flag);
    }
    const TButtonPlaces L = ShareLayout(W, H, GlyphWidth, GlyphHeight, ts.width(), ts.height(), true, FCentered,
                                        Margin(), Spacing(), Layout(), false, FKind == mkCustom);
    // A button that is down, held or latched, looks pressed even with the mouse over it; the
    // disabled state comes before both.
    int bit, index;
    if (!Enabled())
        bit = 8, index = 3;
    else if (Down() || FPressed)
        bit = 4, index = 2;
    else if (MouseInControl())
        bit = 2, index = 1;
    else
        bit = 1, index = 0;
    if (!(FaceStatus & bit)) {
        FaceStatus |= bit;
        if (FGlifa->Width() != 4 * W || FGlifa->Height() != H) {
            FGlifa->SetSize(4 * W, H);
            // A new size empties the strip, so the other states lose their bits too and just the
            // face about to be built counts as valid.
            FaceStatus = bit;
        }
        TBitmap Work;
        BuildFace(&Work, bit, L.gx, L.gy);
        FGlifa->Canvas()->CopyRect(QRect(index * W, 0, W, H), Work.Canvas(), QRect(0, 0, W, H));
    }
    C->CopyRect(QRect(0, 0, W, H), FGlifa->Canvas(), QRect(index * W, 0, W, H));
    // The face already includes the glyph, so a button without a text is finished.
    if (T.isEmpty())
        return;
    int tx = std::max(L.tx, 3);
    // The same room for the arrow of menu entries as in the touch button's caption.
    if (Tag <= -9990)
        tx += 8;
    QRect R(tx, L.ty, ts.width(), ts.height());
    C->SetFont(Font());
    C->Brush()->SetStyle(bsClear);
    if (Enabled()) {
        C->Font()->SetColor(ShadeColor(Font()->Color(), 10, 5));
        if (Down() || FPressed)
            R.translate(1, 1);
        DrawAccelText(C, T, R, uint16_t(Flag | DT_CENTER), clRed);
    } else {
        DrawColoredText(C, R, QString(T).remove(u'&'), DT_WORDBREAK | DT_CENTER, clGray);
    }
}

void TVelmNiceSpeedButton::BuildFace(TBitmap *Work, int StateBit, int gx, int gy)
{
    // Comes before the glyph is sized, since both steps share FBmp.
    DrawFaceBackground(Work, StateBit == 4, StateBit == 2);
    TGraphic *Pic = GlyphPicture();
    if (!Pic)
        return;
    FBmp->SetSize(Pic->Width(), Pic->Height());
    const int cw = FBmp->Width() / 3, ch = FBmp->Height();
    if (cw < 1)
        return;
    for (int i = 0; i < 3; ++i)
        FBmp->Canvas()->CopyRect(QRect(i * cw, 0, cw, ch), Work->Canvas(), QRect(gx, gy, cw, ch));
    FBmp->Canvas()->Draw(0, 0, Pic);
    // Lit and pressed both show the third cell here, while a pressed glass button shows the first.
    const int cell = StateBit == 8 ? 1 : (StateBit == 2 || StateBit == 4) ? 2 : 0;
    if (dynamic_cast<TBitmap *>(Pic))
        Work->Canvas()->BrushCopy(QRect(gx, gy, cw, ch), FBmp.get(), QRect(cell * cw, 0, cw, ch),
                                  FBmp->Canvas()->Pixel(0, 0));
    else
        Work->Canvas()->CopyRect(QRect(gx, gy, cw, ch), FBmp->Canvas(), QRect(cell * cw, 0, cw, ch));
}

void TVelmNiceSpeedButton::DrawFaceBackground(TBitmap *Work, bool Down, bool Lit)
{
    const int W = Width(), H = Height();
    TPicture *Face = ImageSource ? ImageSource->GrafSource()->PictureOf(FaceName(FBulina)) : nullptr;
    TGraphic *FG = Face ? Face->Graphic() : nullptr;
    const int fw = FG ? FG->Width() / 3 : 0;
    // Without a face picture the bitmap has no size. StretchNineCells then gets cells of 0 and
    // returns, and the plain fill below remains as the face.
    FBmp->SetSize(fw, FG ? FG->Height() : 0);
    TCanvas *B = FBmp->Canvas();
    B->Brush()->SetStyle(bsSolid);
    B->Brush()->SetColor(BackColor);
    B->FillRect(QRect(0, 0, FBmp->Width(), FBmp->Height()));
    // Negative offsets select the lit or pressed third of the picture, as in the glass button.
    if (HasPicture(FG) && fw > 0)
        B->Draw(Down ? -2 * fw : Lit ? -fw : 0, 0, FG);
    Work->SetSize(W, H);
    Work->Canvas()->Brush()->SetColor(BackColor);
    Work->Canvas()->FillRect(QRect(0, 0, W, H));
    StretchNineCells(Work->Canvas(), B, FBmp->Width() / 3, FBmp->Height() / 3, W, H);
}

// ---- recolouring a button panel ----------------------------------------------------------------------

void RecolorButtonPanel(TWinControl *Container, TColor PanelColor, TColor ButtonColor, TColor FontColor,
                        TColor SelFontColor, int Badge)
{
    // Recolours a container and walks its children, going down into nested panels. Controls of
    // other classes than those tested below keep their colours.
    Container->SetColor(PanelColor);
    // -1 keeps the container's present font colour. It is settled here once, so nested panels
    // receive the actual colour and not -1.
    if (FontColor == -1)
        FontColor = Container->Font()->Color();
    // The border shade is the same for every touch button at this level, so it is worked out at
    // the first one and reused.
    bool BorderKnown = false;
    TColor Border = 0;
    for (int i = 0; i < Container->ControlCount(); ++i) {
        TControl *C = Container->Controls(i);
        // Glass buttons have to be tested before touch buttons, because a glass button is a touch
        // button too and would be taken by the second test.
        if (auto *G = dynamic_cast<TVelmGlassButton *>(C)) {
            if (SelFontColor != -1)
                G->SelFontColor = SelFontColor;
            G->SetColor(ButtonColor);
            // A negative Badge means that glass buttons keep the badge they have.
            if (Badge >= 0)
                G->SetTipBulina(Badge);
            G->Font()->SetColor(FontColor);
            // Colour and badge are part of the cached faces, and SetTipBulina by itself does no
            // more than ask for a repaint.
            G->FaceStatus = 0;
            G->Invalidate();
        } else if (auto *T = dynamic_cast<TVelmTouchButton *>(C)) {
            if (SelFontColor != -1)
                T->SelFontColor = SelFontColor;
            T->SetColor(ButtonColor);
            if (!BorderKnown) {
                Border = ShadeColor(ButtonColor, 20, 2);
                BorderKnown = true;
            }
            T->SetUsedBorderColor(Border);
            // A touch button whose own badge number is negative is left with it; the others take
            // the new one.
            if (T->TipBulina() >= 0)
                T->SetTipBulina(Badge);
            T->Font()->SetColor(FontColor);
        } else if (dynamic_cast<TLabel *>(C) || dynamic_cast<TSpeedButton *>(C)) {
            C->Font()->SetColor(FontColor);
        } else if (auto *E = dynamic_cast<TMaskEdit *>(C)) {
            // Edit fields are made lighter than the panel, so they stay visible on it.
            E->SetColor(LightenColor(PanelColor, 20));
            E->Font()->SetColor(FontColor);
        } else if (auto *P = dynamic_cast<TPanel *>(C)) {
            RecolorButtonPanel(P, PanelColor, ButtonColor, FontColor, SelFontColor, Badge);
        }
    }
}

// ---- toolbars ----------------------------------------------------------------------------------------

TVelmToolbar::TVelmToolbar(TComponent *AOwner) : TPanel(AOwner)
{
    Font()->SetHeight(-11);
    SetBounds(Left(), Top(), 100, 210);
    // the panel shows no caption of its own
    SetShowCaption(false);
}

// Does nothing here. Buttons on the bar call it with their kind after their own click handler has
// run.
void TVelmToolbar::ClickMe(int) {}

// Asks for the arrow keys, which would otherwise be used to move between the dialog's controls.
void TVelmToolbar::WMGetDlgCode(TMessage &Message) { Message.Result = DLGC_WANTARROWS; }

// Passes the bar's state to each child without remembering their own. Enabling the bar therefore
// also enables a button that had been disabled by itself.
void TVelmToolbar::CMEnabledChanged(TMessage &)
{
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->SetEnabled(Enabled());
    Invalidate();
}

TVelmBtnToolbar::TVelmBtnToolbar(TComponent *AOwner) : TVelmToolbar(AOwner) { Font()->SetHeight(-11); }

// Null for a kind out of range as well as for an empty slot, so the accessors below need one test
// for both.
TButton *TVelmBtnToolbar::ChildAt(TVelmButtonKind btnKind) const
{
    return btnKind >= 0 && btnKind < ButtonKindCount ? FButtons[btnKind] : nullptr;
}

void TVelmBtnToolbar::SetChildAt(TButton *childBtn, TVelmButtonKind btnKind)
{
    if (btnKind < 0 || btnKind >= ButtonKindCount)
        return;
    // One button per kind: a later registration of the same kind takes over the slot.
    FButtons[btnKind] = childBtn;
    // Kept as a component pointer, so Notification can compare it with a component that is being
    // destroyed, when a cast back to a button would no longer succeed.
    FSlotComponents[btnKind] = childBtn;
    // A button only parented here is not owned: its going is heard through the free notice.
    if (childBtn)
        childBtn->FreeNotification(this);
}

// Clears the slot just when it still holds this button. If another one has taken over the kind
// since, that one stays.
void TVelmBtnToolbar::ReleaseChildAt(TButton *childBtn, TVelmButtonKind btnKind)
{
    if (childBtn && ChildAt(btnKind) == childBtn)
        FButtons[btnKind] = nullptr, FSlotComponents[btnKind] = nullptr;
}

// In this group, a kind without a button reads as false and setting it does nothing, so callers
// needn't know which buttons the bar has.
bool TVelmBtnToolbar::ButtonEnabled(TVelmButtonKind Index) const { TButton *B = ChildAt(Index); return B && B->Enabled(); }
void TVelmBtnToolbar::SetButtonEnabled(TVelmButtonKind Index, bool Value) { if (TButton *B = ChildAt(Index)) B->SetEnabled(Value); }
bool TVelmBtnToolbar::ButtonVisible(TVelmButtonKind Index) const { TButton *B = ChildAt(Index); return B && B->Visible(); }
void TVelmBtnToolbar::SetButtonVisible(TVelmButtonKind Index, bool Value) { if (TButton *B = ChildAt(Index)) B->SetVisible(Value); }
bool TVelmBtnToolbar::ButtonIsCancel(TVelmButtonKind Index) const { TButton *B = ChildAt(Index); return B && B->Cancel(); }
void TVelmBtnToolbar::SetButtonIsCancel(TVelmButtonKind Index, bool Value) { if (TButton *B = ChildAt(Index)) B->SetCancel(Value); }

// Adds the buttons in the order of their kinds, not their position on the bar, each with its
// present enabled state.
void TVelmBtnToolbar::ExportButtons(TVelmButtonList *Butoane) const
{
    for (TButton *B : FButtons)
        if (B)
            Butoane->Add(B, B->Enabled());
}

void TVelmBtnToolbar::Notification(TComponent *AComponent, TOperation Operation)
{
    // A button registered under a kind leaves its slot whenever it goes, owned or only parented, so
    // that no slot keeps a freed button; a later registration of its kind keeps the slot.
    if (Operation == TOperation::opRemove) {
        // All slots are compared, because the departing component can't be asked for its kind any
        // more.
        for (int k = 0; k < ButtonKindCount; ++k)
            if (FSlotComponents[k] == AComponent)
                FButtons[k] = nullptr, FSlotComponents[k] = nullptr;
    } else if (AComponent->Owner() == this) {
        // The buttons announce themselves once built: at insertion they are not buttons yet.
        if (auto *V = dynamic_cast<TVelmButton *>(AComponent))
            SetChildAt(V, V->Kind());
        else if (auto *N = dynamic_cast<TVelmNiceButton *>(AComponent))
            SetChildAt(N, N->Kind());
    }
    // The inherited handling runs in both cases, after the slots are up to date.
    TVelmToolbar::Notification(AComponent, Operation);
}

// ---- streaming -------------------------------------------------------------------------------------

VL_BEGIN_CLASS(TVelmNiceButton, TButton)
    .Prop("LightButton", &TVelmNiceButton::LightButton, &TVelmNiceButton::SetLightButton).Default(qint64(true))
    .Prop("CaptionVisible", &TVelmNiceButton::CaptionVisible, &TVelmNiceButton::SetCaptionVisible).Default(qint64(true))
    .Prop("Glyph", &TVelmNiceButton::Glyph, &TVelmNiceButton::SetGlyph)
    .Prop("ModalResult", &TVelmNiceButton::ModalResult, &TVelmNiceButton::SetModalResult)
    .Prop("Kind", &TVelmNiceButton::Kind, &TVelmNiceButton::SetKind).Default(qint64(mkCustom))
    .Prop("Caption", &TVelmNiceButton::Caption, &TVelmNiceButton::SetCaption)
    .Prop("ForcedDown", &TVelmNiceButton::ForcedDown, &TVelmNiceButton::SetForcedDown)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmTouchButton, TVelmNiceButton)
    .Prop("TipBulina", &TVelmTouchButton::TipBulina, &TVelmTouchButton::SetTipBulina).Default(qint64(0))
    .Prop("CaptionOver", &TVelmTouchButton::CaptionOver, &TVelmTouchButton::SetCaptionOver).Default(qint64(false))
    .Prop("Centered", &TVelmTouchButton::Centered, &TVelmTouchButton::SetCentered).Default(qint64(false))
    .Prop("NumGlyphs", &TVelmTouchButton::NumGlyphs, &TVelmTouchButton::SetNumGlyphs).Default(qint64(3))
    .Prop("ButtonLayout", &TVelmTouchButton::ButtonLayout, &TVelmTouchButton::SetButtonLayout).Default(qint64(blGlyphLeft))
    .Prop("Margin", &TVelmTouchButton::Margin, &TVelmTouchButton::SetMargin)
    .Prop("Spacing", &TVelmTouchButton::Spacing, &TVelmTouchButton::SetSpacing)
    .Prop("UseBorderColor", &TVelmTouchButton::UseBorderColor, &TVelmTouchButton::SetUseBorderColor)
    .Prop("UsedBorderColor", &TVelmTouchButton::UsedBorderColor, &TVelmTouchButton::SetUsedBorderColor)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmGlassButton, TVelmTouchButton)
    .Prop("Glyph_Pict", &TVelmGlassButton::Glyph_Pict, &TVelmGlassButton::SetGlyph_Pict)
    .Prop("Glyph_BtnFace", &TVelmGlassButton::Glyph_BtnFace, &TVelmGlassButton::SetGlyph_BtnFace)
    .Prop("Glyph_UseColor", &TVelmGlassButton::Glyph_UseColor, &TVelmGlassButton::SetGlyph_UseColor).Default(qint64(false))
    .Prop("Glyph_MaskColor", &TVelmGlassButton::Glyph_MaskColor, &TVelmGlassButton::SetGlyph_MaskColor)
    .Prop("Glyph_Corner", &TVelmGlassButton::Glyph_Corner, &TVelmGlassButton::SetGlyph_Corner).Default(qint64(false))
VL_END_CLASS

VL_BEGIN_CLASS(TVelmButton, TButton)
    .Prop("UseBorderColor", &TVelmButton::UseBorderColor, &TVelmButton::SetUseBorderColor)
    .Prop("UsedBorderColor", &TVelmButton::UsedBorderColor, &TVelmButton::SetUsedBorderColor).TypeName("TColor")
    .Prop("ForcedDown", &TVelmButton::ForcedDown, &TVelmButton::SetForcedDown).Default(qint64(false))
    .Prop("Color", &TVelmButton::Color, &TVelmButton::SetColor).TypeName("TColor").Default(qint64(clBtnFace))
    .Prop("LightButton", &TVelmButton::LightButton, &TVelmButton::SetLightButton).Default(qint64(true))
    .Prop("Glyph", &TVelmButton::Glyph, &TVelmButton::SetGlyph)
    .Prop("ModalResult", &TVelmButton::ModalResult, &TVelmButton::SetModalResult)
    .Prop("CaptionVisible", &TVelmButton::CaptionVisible, &TVelmButton::SetCaptionVisible).Default(qint64(true))
    .Prop("Kind", &TVelmButton::Kind, &TVelmButton::SetKind).Default(qint64(mkCustom))
    .Prop("Style", &TVelmButton::Style, &TVelmButton::SetStyle).Default(qint64(bsAutoDetect))
    .Prop("Delta", &TVelmButton::Delta, &TVelmButton::SetDelta).Default(qint64(0))
    .Prop("Margin", &TVelmButton::Margin, &TVelmButton::SetMargin).Default(qint64(-1))
    .Prop("Spacing", &TVelmButton::Spacing, &TVelmButton::SetSpacing).Default(qint64(0))
    .Prop("NumGlyphs", &TVelmButton::NumGlyphs, &TVelmButton::SetNumGlyphs).Default(qint64(3))
    .Prop("ButtonLayout", &TVelmButton::ButtonLayout, &TVelmButton::SetButtonLayout).Default(qint64(blGlyphLeft))
VL_END_CLASS

VL_BEGIN_CLASS(TVelmNiceSpeedButton, TSpeedButton)
    .Prop("TipBulina", &TVelmNiceSpeedButton::TipBulina, &TVelmNiceSpeedButton::SetTipBulina).Default(qint64(1))
    .Prop("Kind", &TVelmNiceSpeedButton::Kind, &TVelmNiceSpeedButton::SetKind).Default(qint64(mkCustom))
    .Prop("Glyph_Pict", &TVelmNiceSpeedButton::Glyph_Pict, &TVelmNiceSpeedButton::SetGlyph_Pict)
    .Prop("Centered", &TVelmNiceSpeedButton::Centered, &TVelmNiceSpeedButton::SetCentered).Default(qint64(false))
VL_END_CLASS

VL_BEGIN_CLASS(TVelmToolbar, TPanel)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmBtnToolbar, TVelmToolbar)
VL_END_CLASS

namespace {

// Puts the current dialog texts into the table. Captions are read from it when a button is built
// or changes kind, so buttons that already exist keep the text they have.
void CopyButtonCaptions(const TMLCtrl32 &Texts)
{
    BtnInfoTable[mkYes].Caption = Texts.mlDa->Text();
    BtnInfoTable[mkNo].Caption = Texts.mlNu->Text();
    BtnInfoTable[mkOK].Caption = Texts.mlOk->Text();
    BtnInfoTable[mkCancel].Caption = Texts.mlRenunt->Text();
    BtnInfoTable[mkAbort].Caption = Texts.mlAbandon->Text();
    BtnInfoTable[mkRetry].Caption = Texts.mlRetry->Text();
    BtnInfoTable[mkIgnore].Caption = Texts.mlIgnora->Text();
    BtnInfoTable[mkAll].Caption = Texts.mlToate->Text();
    BtnInfoTable[mkYesToAll].Caption = Texts.mlToateda->Text();
    BtnInfoTable[mkNoToAll].Caption = Texts.mlToatenu->Text();
    BtnInfoTable[mkHelp].Caption = Texts.mlSfaturi->Text();
}

}  // namespace

// Makes the classes known by name, so forms can create them when they are read, and subscribes the
// caption table to the dialog texts.
void RegisterVelmButtons()
{
    RegisterClasses({&TVelmNiceButton::StaticClass(), &TVelmTouchButton::StaticClass(), &TVelmGlassButton::StaticClass(),
                     &TVelmButton::StaticClass(), &TVelmNiceSpeedButton::StaticClass(), &TVelmToolbar::StaticClass(),
                     &TVelmBtnToolbar::StaticClass()});
    AddDialogTextsListener(CopyButtonCaptions);
}

// The counterpart of the subscription above; after it, new dialog texts no longer reach the table.
void FinalizeVelmButtons() { RemoveDialogTextsListener(CopyButtonCaptions); }
