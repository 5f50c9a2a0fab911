/*
 * Holds the shared picture repository of the program: a form whose named images are looked up by
 * kind, together with colour arithmetic, accelerator text drawing and the start-up of the module
 * themes. InitializeVelmImageSource makes the theme objects and the form; the form's Loaded fills
 * its images from the resources and then lets each provider build a table from kind to picture by
 * comparing names. The tables hold pointers into the pictures of this form and of a second one
 * made on demand, so they are good only while those forms live. InitNewDesign later reads the
 * themes and may replace the background faces, which DesignExecute also does when the user picks a
 * file.
 */
#include "controls/VelmImageSource.h"

#include "controls/VelmDesign.h"
#include "controls/VelmImageSource1.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "core/VelmEntries.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>

// ---- colours ------------------------------------------------------------------------------------

namespace {

// Every channel through Shade; a factor of 0 or a channel driven outside 0..255 leaves the colour as it was.
TColor MapChannels(TColor Color, int Factor, const std::function<double(double)> &Shade)
{
    // A zero factor must leave here, because the callers' formulas divide by it.
    if (Factor == 0)
        return Color;
    // ColorToRGB first turns a system colour into real channels; shifting the raw value would
    // shade its index instead.
    const TColor rgb = ColorToRGB(Color);
    TColor result = 0;
    for (int shift : {0, 8, 16}) {
        const double v = std::trunc(Shade((rgb >> shift) & 0xFF));
        // Written as a negated range test so that a NaN also fails. One bad channel drops the
        // whole result, so the hue never shifts by a half-applied change.
        if (!(v >= 0 && v <= 255))
            return Color;
        result |= TColor(v) << shift;
    }
    return result;
}

// Adds up red, green and blue, 0 to 765. The callers compare twice the sum with 765, which splits
// the range at its middle without a fraction.
int ChannelSum(TColor Color) { return (Color & 0xFF) + ((Color >> 8) & 0xFF) + ((Color >> 16) & 0xFF); }

}  // namespace

// Adds a Factor-th part of (channel + 255), so even black gets lighter: with Factor 10 a channel
// of 100 becomes 135.5, cut to 135, and 0 becomes 25. A larger factor means a weaker change, and
// the sum stops at 255.
TColor LightenColor(TColor Color, int Factor)
{
    // White stays white even for a negative factor, which would otherwise darken it: 255 with -10
    // would give 204.
    if (Color == 0xFFFFFF)
        return Color;
    return MapChannels(Color, Factor, [Factor](double c) { return std::min(c + (c + 255) / Factor, 255.0); });
}

// Takes a Factor-th part of each channel away: 200 with Factor 4 gives 150, and Factor 1 gives
// black. With a negative factor channels grow, and MapChannels returns the old colour once one
// passes 255.
TColor DarkenColor(TColor Color, int Factor)
{
    if (Color == 0)
        return 0;
    return MapChannels(Color, Factor, [Factor](double c) { return std::max(c - c / Factor, 0.0); });
}

// Moves a colour away from the middle: light ones get lighter, dark ones darker. A channel sum of
// 383 doubles to 766 and lightens; 382 doubles to 764 and darkens.
TColor ShadeColor(TColor Color, int LightenFactor, int DarkenFactor)
{
    // Negative values are system colours, whose low bytes are no channels, so their sum would say
    // nothing about brightness.
    if (Color < 0)
        return Color;
    return 2 * ChannelSum(Color) > 765 ? LightenColor(Color, LightenFactor) : DarkenColor(Color, DarkenFactor);
}

// Gives black text for a light background and white for a dark one, split at the same middle as
// ShadeColor. A system colour, being negative, gets black without being resolved.
TColor ContrastTextColorRGB(TColor Color)
{
    if (Color < 0)
        return 0;
    return 2 * ChannelSum(Color) > 765 ? 0 : 0xFFFFFF;
}

// The canvas font keeps Color after the call, unlike in DrawAccelText, which puts the old colour
// back. Rect is a copy, so a change made to it by DrawText does not reach the caller.
void DrawColoredText(TCanvas *Canvas, QRect Rect, const QString &Text, unsigned Format, TColor Color)
{
    Canvas->Font()->SetColor(Color);
    DrawText(Canvas, Text, Rect, Format | DT_HIDEPREFIX);
}

// Draws the text in three pieces, before, at and after the first "&", so that the accelerator
// letter can have its own colour. The pieces are placed by hand: the whole text is measured once
// for its starting point, then L moves on by the width of each piece drawn.
void DrawAccelText(TCanvas *Canvas, const QString &Text, const QRect &Rect, uint16_t Format, TColor AccelColor)
{
    unsigned F = Format;
    const int n = Text.indexOf(u'&');
    if (n < 0) {
        QRect R = Rect;
        DrawText(Canvas, Text, R, F);
        return;
    }
    // Edges as the original keeps them: right and bottom outside.
    int L = Rect.left(), T = Rect.top(), Rt = Rect.left() + Rect.width(), B = Rect.top() + Rect.height();
    const int RectRight = Rt;
    // Width of a piece under the same format flags as the drawing, so the next piece starts where
    // this one ends.
    auto measure = [&](const QString &S) {
        QRect M(0, 0, 1, 1);
        DrawText(Canvas, S, M, F | DT_CALCRECT);
        return M.width();
    };
    {
        // The text is measured with its "&" still in it, so that DrawText can treat it as a
        // prefix; two pixels are added as slack on the right.
        QRect R = Rect;
        DrawText(Canvas, Text, R, F | DT_CALCRECT);
        Rt = R.left() + R.width() + 2;
        L = R.left();
    }
    // Alignment is worked out here for the text as a whole, then its flag is cleared, or each
    // piece would be centred or right-aligned by itself. For a rectangle from 0 to 100 and a text
    // 40 wide, Rt is 42: centring shifts by 29 to 29..71, right alignment by 58 to 58..100.
    if (F & DT_CENTER) {
        const int shift = (RectRight - Rt) / 2;
        L += shift;
        Rt += shift;
        F &= ~unsigned(DT_CENTER);
    } else if (F & DT_RIGHT) {
        const int shift = RectRight - Rt;
        L += shift;
        Rt += shift;
        F &= ~unsigned(DT_RIGHT);
    }
    auto draw = [&](const QString &S) {
        // A width below zero, possible once L has passed Rt, is held at 0.
        QRect R(L, T, std::max(Rt - L, 0), B - T);
        DrawText(Canvas, S, R, F);
    };
    if (n > 0) {
        draw(Text.left(n));
        L += measure(Text.left(n));
    }
    if (n + 1 >= Text.size())
        return;   // a lone "&" at the end: only the text before it
    const TColor Saved = Canvas->Font()->Color();
    Canvas->Font()->SetColor(AccelColor);
    draw(Text.mid(n + 1, 1));
    L += measure(Text.mid(n + 1, 1));
    // The remaining text goes back to the caller's colour, which is also what the canvas is left
    // with.
    Canvas->Font()->SetColor(Saved);
    // A text wider than the rectangle has its last piece cut at the caller's right edge; the
    // pieces before it are drawn up to the measured edge.
    Rt = std::min(Rt, RectRight);
    draw(Text.mid(n + 2));
}

// Recolours in place each fully opaque pixel that equals OldColor. OldColor is compared as plain
// channels, so a negative system colour matches nothing, while NewColor goes through ToQColor.
void ReplaceBitmapColor(TBitmap *Bitmap, TColor OldColor, TColor NewColor)
{
    if (!Bitmap || Bitmap->Empty())
        return;
    // Straight on the pixels: the same comparison as through the canvas, without a painter per pixel.
    QImage &img = Bitmap->Image();
    // setPixel takes a palette index in an indexed image, so the picture is first brought to 32
    // bits; a picture with alpha keeps it.
    if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32)
        img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const QRgb to = ToQColor(NewColor).rgb();
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y) {
            const QRgb p = img.pixel(x, y);
            // TColor has red in the low byte and QRgb has blue there, so the pixel is put together
            // in TColor order before comparing.
            if (qAlpha(p) == 255 && (qRed(p) | qGreen(p) << 8 | qBlue(p) << 16) == OldColor)
                img.setPixel(x, y, to);
        }
}

void ReplaceImageColor(TImage *Image, TColor OldColor, TColor NewColor)
{
    ReplaceBitmapColor(Image->Picture()->Bitmap(), OldColor, NewColor);
}

// Takes the top left pixel as the transparent colour and paints NewColor wherever it occurs. The
// work is done on a second bitmap filled with NewColor, because BrushCopy needs a source and a
// target; the result is then assigned back, so the caller's object stays the same.
void ReplaceTransparentColor(TBitmap *Bitmap, TColor NewColor)
{
    if (!Bitmap || Bitmap->Empty())
        return;
    auto Temp = std::make_unique<TBitmap>(Bitmap->Width(), Bitmap->Height());
    Temp->Canvas()->Brush()->SetColor(NewColor);
    Temp->Canvas()->FillRect(QRect(0, 0, Bitmap->Width(), Bitmap->Height()));
    const QRect All(0, 0, Bitmap->Width(), Bitmap->Height());
    Temp->Canvas()->BrushCopy(All, Bitmap, All, Bitmap->Canvas()->Pixel(0, 0));
    Bitmap->Assign(Temp.get());
}

// ---- name tables ----------------------------------------------------------------------------------

QString ButtonKindName(TVelmButtonKind Kind) { return EnumInfoOf(Kind).NameOf(Kind); }

namespace {

struct TNameException {
    TVelmButtonKind Kind;
    const char *Btn;    // nullptr: as the kind's identifier says; "" : none in the first form
    const char *Graf;
};
// Kinds whose picture is not called like their identifier without "mk". Several kinds may share a
// picture, as mkYes and mkYesToAll share "OK". An empty Btn, as for mkBani1, becomes "?" in the
// first table, while the second still finds "BBani1".
const TNameException NameExceptions[] = {
    {mkFirst, "nFirst", "nFirst"}, {mkPrev, "Precedent", "Precedent"}, {mkNext, "Urmator", "Urmator"},
    {mkLast, "nLast", "nLast"}, {mkRecord, "Jurnal", "Jurnal"}, {mkView, "Vizual", "Vizual"},
    {mkCustom, "EmptyBitmap", "EmptyBitmap"}, {mkIgnore, "EmptyBitmap", "EmptyBitmap"}, {mkYes, "OK", "OK"},
    {mkYesToAll, "OK", "OK"}, {mkNo, "Nu", "Nu"}, {mkNoToAll, "Nu", "Nu"}, {mkClose, "Exit", "Exit"},
    {mkAbort, "Cancel", "Cancel"}, {mkAll, "Buget", "Buget"}, {mkUnelte, "BUnelte", "BUnelte"},
    {mkIntr, "BIntr", "BIntr"}, {mkTransf, "BSediu", "BSediu"}, {mkIes, "BIes", "BIes"}, {mkBani, "BBani", "BBani"},
    {mkMainExit, "MainExitImg", "MainExitImg"}, {mkExit, "ExitMic", "ExitMic"}, {mkExit1, "", "ExitMic1"},
    {mkBani1, "", "BBani1"}, {mkBani2, "", "BBani2"}, {mkBani3, "", "BBani3"}, {mkBani4, "", "BBani4"},
    {mkBani5, "", "BBani5"}, {mkNo1, "", "Nu1"}, {mkIntr1, "", "BIntr1"}, {mkIes1, "", "BIes1"},
    {mkTransf1, "", "BSediu1"}, {mkUnelte1, "", "BUnelte1"}, {mkUnelte2, "", "BUnelte2"}, {mkUnelte3, "", "BUnelte3"},
    {mkView1, "", "Vizual1"},
};

// An array cannot be returned from a function, so it travels inside a struct.
template <size_t N> struct TNameTable {
    QString Names[N];
};

// Builds one name for each kind: first the identifier less its two-letter prefix, then the
// exceptions on top. In the Graf form mkColorPicker gives "ColorPicker", and mkPrev first gives
// "Prev", then "Precedent".
TNameTable<mkColorPicker + 1> MakeKindNames(bool Graf)
{
    TNameTable<mkColorPicker + 1> t;
    // In the first form the kinds after mkX1 start as "?", the mark for no picture; an exception
    // with a Btn name can still replace it.
    for (int k = 0; k <= mkColorPicker; ++k)
        t.Names[k] = !Graf && k > mkX1 ? QStringLiteral("?") : ButtonKindName(TVelmButtonKind(k)).mid(2);
    for (const TNameException &e : NameExceptions) {
        const char *name = Graf ? e.Graf : e.Btn;
        if (name)
            t.Names[e.Kind] = *name ? QString::fromLatin1(name) : QStringLiteral("?");
    }
    return t;
}

template <size_t N> void CopyNames(const TNameTable<N> &From, QString (&To)[N]) { std::copy(From.Names, From.Names + N, To); }

}  // namespace

// Both arrays must stay above KindNamesBuilt: globals of one source file are initialised in the
// order of their definition, and the builder writes into them.
QString BtnImageNames[mkColorPicker + 1];
QString GrafImageNames[mkColorPicker + 1];
namespace {
// The two kind tables are built from the kinds' identifiers once, before anything reads them.
const bool KindNamesBuilt = [] {
    CopyNames(MakeKindNames(false), BtnImageNames);
    CopyNames(MakeKindNames(true), GrafImageNames);
    return true;
}();
}  // namespace

// The position of a name is the numeric value of its kind, here and in the tables below, so a new
// name must go in at the place its enum value has.
const QString GlifeImageNames[glSelector + 1] = {
    "Permis", "Interzis", "Surub", "Linii", "Check", "Radio", "Anulat", "GrupX", "Grup0", "Crescator",
    "Descrescator", "ToolbVert", "ToolbOriz", "EscapeImg", "SCLogo", "Pag", "Velmora", "Buget", "Expert", "Rubic",
    "MainExitImg", "GridSortDown", "GridSortUp", "GridSortUpDown", "Operat", "Hand", "Blocat", "Selector"};
const QString DlgImageNames[mtCustom + 1] = {"Warning", "Error", "Information", "Confirmation", "Atentie"};
// Some names stand here more than once, because different faces show the same picture; the loading
// loop fills every such entry.
const QString FacesImageNames[faceAdaugare + 1] = {
    "HatchB", "ButtonFace", "SpeedFace", "LookupFace", "IconFace", "Mijloc", "Hartie", "StopModi", "ImageListe",
    "ImageDate", "TabCtrlFace", "MenuTabCtrlFace", "MenuTabCtrlFaceL", "SiglaVelmoraImgX", "SiglaVelmoraImgX",
    "SiglaVelmoraImgLX", "SiglaVelmoraImgLX", "LookupFaceLight", "MainTitleBarSliceEX", "MainTitleBarSliceEX",
    "MainTitleBarSliceEX", "TitleBarSliceE", "TitleBarSliceE", "ImageService", "NewTask", "NoFilter", "Compuse",
    "Serii", "Info", "NewMess", "Adaugare"};
const QString AnimatedImageNames[animBuline + 1] = {"LeftHandImglist", "BulineImgList"};

// ---- providers ------------------------------------------------------------------------------------

TVelmCustomImageProvider::TVelmCustomImageProvider(TForm *AOwner) : Parent(AOwner) {}

// Matches the form's direct child images to the names without regard to case and stores their
// bitmaps. The entries are pointers into the images, not copies, so a later change to an image
// shows through the table. A name without an image leaves its entry untouched.
template <size_t N>
void TVelmCustomImageProvider::LoadBitmaps(TForm *Form, const QString (&Names)[N], TBitmap *(&Into)[N])
{
    for (int c = 0; c < Form->ControlCount(); ++c) {
        auto *img = dynamic_cast<TImage *>(Form->Controls(c));
        if (!img)
            continue;
        const QString name = img->Name().toUpper();
        // No early exit after a match, since one picture may serve several kinds.
        for (size_t i = 0; i < N; ++i)
            if (Names[i].toUpper() == name)
                Into[i] = img->Picture()->Bitmap();
    }
}

void TVelmBtnImageProvider::Load() { LoadBitmaps(Parent, BtnImageNames, BtnImageList); }

// A kind without a picture gets that of mkVelmora; the result is null only if that entry is empty
// too.
TBitmap *TVelmBtnImageProvider::BtnGetImage(TVelmButtonKind btnKind) const
{
    return BtnImageList[btnKind] ? BtnImageList[btnKind] : BtnImageList[mkVelmora];
}

void TVelmBtnGrafProvider::Load()
{
    // The cast holds only because these providers are made by TVelmImageSource with itself as
    // Parent. GrafSource creates the second form at the first call.
    TVelmImageSource1 *Graf = static_cast<TVelmImageSource *>(Parent)->GrafSource();
    for (int c = 0; c < Graf->ControlCount(); ++c) {
        auto *img = dynamic_cast<TImage *>(Graf->Controls(c));
        if (!img)
            continue;
        const QString name = img->Name().toUpper();
        for (int i = 0; i <= mkColorPicker; ++i)
            if (GrafImageNames[i].toUpper() == name)
                BtnImageListNew[i] = img->Picture()->Graphic();
    }
    // The clock comes from the image "Ceas", whatever the name loop may have found for mkClock.
    if (TPicture *Ceas = Graf->PictureOf(QStringLiteral("Ceas")))
        BtnImageListNew[mkClock] = Ceas->Graphic();
}

TGraphic *TVelmBtnGrafProvider::BtnGetGraphic(TVelmButtonKind btnKind) const
{
    return BtnImageListNew[btnKind] ? BtnImageListNew[btnKind] : BtnImageListNew[mkVelmora];
}

void TVelmGlifeImageProvider::Load() { LoadBitmaps(Parent, GlifeImageNames, GlifeImageList); }
void TVelmDlgImageProvider::Load() { LoadBitmaps(Parent, DlgImageNames, DlgImageList); }

void TVelmFacesImageProvider::Load()
{
    LoadBitmaps(Parent, FacesImageNames, FacesImageList);
    TVelmImageSource1 *Graf = static_cast<TVelmImageSource *>(Parent)->GrafSource();
    // Gives null for a picture the second form does not have.
    auto second = [Graf](const char *Name) {
        TPicture *p = Graf->PictureOf(QString::fromLatin1(Name));
        return p ? p->Bitmap() : nullptr;
    };
    // These entries are overwritten after the name search, even with null. faceMenuTabCtrl and
    // faceTabCtrl then share one bitmap, so recolouring or reloading one changes the other.
    FacesImageList[faceMenuTabCtrl] = second("MenuTabCtrlFace120");
    FacesImageList[faceMenuTabCtrlL] = second("MenuTabCtrlFace120L");
    FacesImageList[faceTabCtrl] = second("MenuTabCtrlFace120");
    FacesImageList[faceButton] = second("ButtonFace");
}

void TVelmAnimatedImageProvider::Load()
{
    // Image lists are not visual controls, so the search runs over Components and not Controls.
    for (int c = 0; c < Parent->ComponentCount(); ++c) {
        auto *list = dynamic_cast<TImageList *>(Parent->Components(c));
        if (!list)
            continue;
        for (int i = 0; i <= animBuline; ++i)
            if (AnimatedImageNames[i].toUpper() == list->Name().toUpper()) {
                AnimatedImageList[i] = list;
                list->SetShareImages(true);
            }
    }
}

// Switches a face between the built-in picture ("?") and a file. Three faces have a built-in copy
// under an "X" name, made in Loaded; for other faces "?" changes nothing. A missing file or an
// empty entry also leaves the face as it is.
void TVelmCustomImageProvider::ChangeFaceBmp(TVelmFacesKindType btnKind, const QString &FileIni)
{
    const char *builtIn = btnKind == faceListe ? "XImageListe"
                        : btnKind == faceMain  ? "XImageDate"
                        : btnKind == faceService ? "XImageService" : nullptr;
    const auto bitmapOf = [this](const QString &Name) -> TBitmap * {
        auto *img = dynamic_cast<TImage *>(Parent->FindComponent(Name));
        return img ? img->Picture()->Bitmap() : nullptr;
    };
    if (FileIni == u'?') {
        if (TBitmap *x = builtIn ? bitmapOf(QString::fromLatin1(builtIn)) : nullptr)
            FacesImageList[btnKind] = x;
        return;
    }
    if (!FileExists(FileIni) || !FacesImageList[btnKind])
        return;
    TBitmap *into = FacesImageList[btnKind];
    // After "?" the face shows the built-in picture itself: a file loaded into that would replace the
    // built-in picture for good, and "?" could not bring it back. The file goes into the face's own
    // picture instead, which the face shows again.
    if (builtIn && into == bitmapOf(QString::fromLatin1(builtIn)))
        if (TBitmap *own = bitmapOf(FacesImageNames[btnKind]))
            into = own;
    into->LoadFromFile(FileIni);
    // The entry moves only after the file has been read, so if loading raises, the face goes on
    // showing what it pointed to before.
    FacesImageList[btnKind] = into;
}

// ---- the repository --------------------------------------------------------------------------------

TVelmImageSource *ImageSource = nullptr;
TPopupMenu *EmptyPopupMenu = nullptr;
// Indexed by module kind; the entries are null before InitializeVelmImageSource and after
// FinalizeVelmImageSource.
TDesignObj *DesignObjects[mRestaurant + 1] = {};
bool UseGradients = false;
// A second name for the same flag: setting either one sets both.
bool &GradientTitleBars = UseGradients;

// The providers only remember the form here; their tables are filled in Loaded, once the images
// have their pictures.
TVelmImageSource::TVelmImageSource(TComponent *AOwner)
    : TForm(AOwner),
      FBtnImgProvider(std::make_unique<TVelmBtnImageProvider>(this)),
      FBtnGrafProvider(std::make_unique<TVelmBtnGrafProvider>(this)),
      FGlifeImgProvider(std::make_unique<TVelmGlifeImageProvider>(this)),
      FDlgImgProvider(std::make_unique<TVelmDlgImageProvider>(this)),
      FFacesImgProvider(std::make_unique<TVelmFacesImageProvider>(this)),
      FAnimatedImgProvider(std::make_unique<TVelmAnimatedImageProvider>(this))
{
}

// Releases the providers while the form's own images still exist, before the base class frees
// them. The second form goes first, so no picture may be asked for from here on.
TVelmImageSource::~TVelmImageSource()
{
    fGrafSource.reset();
    FBtnGrafProvider.reset();
    FBtnImgProvider.reset();
    FGlifeImgProvider.reset();
    FDlgImgProvider.reset();
    FFacesImgProvider.reset();
    FAnimatedImgProvider.reset();
}

void TVelmImageSource::AfterConstruction()
{
    TForm::AfterConstruction();
    // Tinting needs the pictures that Loaded brings in; in the VCL order a form has been streamed
    // and Loaded by the time AfterConstruction runs.
    TintFaces();
}

void TVelmImageSource::Loaded()
{
    TForm::Loaded();
    // The flag keeps a repeated call from copying a replaced background over the built-in one.
    if (bIsAlreadyLoaded)
        return;
    bIsAlreadyLoaded = true;
    LoadRepositoryPictures(this, QStringLiteral("VelmImageSource"), [](const QString &) { return true; });
    // Keeps an untouched copy of each background under its "X" name before a theme can load a file
    // into the original. ChangeFaceBmp shows this copy for "?".
    for (const char *n : {"ImageListe", "ImageDate", "ImageService"}) {
        TPicture *From = PictureOf(QString::fromLatin1(n));
        TPicture *To = PictureOf(QStringLiteral("X") + QString::fromLatin1(n));
        if (From && To)
            To->Bitmap()->Assign(From->Bitmap());
    }
    // Must follow the loading above, since the tables take over the pictures as they stand. The
    // first and the faces provider also bring the second form to life through GrafSource.
    for (TVelmCustomImageProvider *p : std::initializer_list<TVelmCustomImageProvider *>{
             FBtnGrafProvider.get(), FBtnImgProvider.get(), FGlifeImgProvider.get(), FDlgImgProvider.get(),
             FFacesImgProvider.get(), FAnimatedImgProvider.get()})
        if (p)
            p->Load();
}

// Null when no component has the name or when it is not an image, so callers test the result.
TPicture *TVelmImageSource::PictureOf(const QString &ImageName) const
{
    auto *img = dynamic_cast<TImage *>(FindComponent(ImageName));
    return img ? img->Picture() : nullptr;
}

// Made at the first request without an owner; fGrafSource alone frees it.
TVelmImageSource1 *TVelmImageSource::GrafSource()
{
    if (!fGrafSource)
        fGrafSource.reset(New<TVelmImageSource1>(nullptr));
    return fGrafSource.get();
}

// Care runs from -1 to 6 and is moved up by one to index the strips: -1 gives "DisableIcons", 6
// "YellowIcons". Any other value gives "BlueIcons", the same strip as 1.
TBitmap *TVelmImageSource::IconsImg(int Care)
{
    static const char *const Strips[] = {"DisableIcons", "DarkBlueIcons", "BlueIcons", "TurquazIcons",
                                         "GreenIcons", "RedIcons", "OrangeIcons", "YellowIcons"};
    const char *name = Care >= -1 && Care <= 6 ? Strips[Care + 1] : "BlueIcons";
    TPicture *p = PictureOf(QString::fromLatin1(name));
    return p ? p->Bitmap() : nullptr;
}

// ---- themes -----------------------------------------------------------------------------------------

namespace {

// The picture folder beside the program, "FUNDAL" in any letter case.
QString FundalFolder() { return ResolveFileCase(ExeDir() + QStringLiteral("/FUNDAL")); }

// A message's argument with its backslashes doubled, as the messages show folders.
QString DoubledBackslashes(const QString &Text) { return QString(Text).replace(u'\\', QStringLiteral("\\\\")); }

}  // namespace

// Reads the themes from "DesignNew.ini" and puts their background pictures in place. The theme
// objects and ImageSource must exist by then, so InitializeVelmImageSource comes first.
void TVelmImageSource::InitNewDesign()
{
    TCustomForm *Main = Application ? Application->MainForm() : nullptr;
    // The main window's own theme is read with the mDate keys. If its kind is mListe, the read
    // with the mListe keys below then replaces these values.
    if (auto *W = dynamic_cast<IVelmMainWindow *>(Main))
        DesignObjects[W->Kind()]->ReadDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    DesignObjects[mDate]->ReadDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    DesignObjects[mListe]->ReadDesignValues(mListe, QStringLiteral("DesignNew.ini"));
    ReadFormsPalette();
    const std::pair<TVelmModuleKind, TVelmFacesKindType> Faces[] = {{mDate, faceMain}, {mListe, faceListe}};
    for (const auto &[Kind, Face] : Faces)
        if (DesignObjects[Kind]->sBMP != u'?')
            FacesImg()->ChangeFaceBmp(Face, ResolveFileCase(FundalFolder() + u'/' + DesignObjects[Kind]->sBMP));
}

// Lets the user pick the background of a face and hands its name back in sBMP, which also holds
// the present name on entry. If the folder exists, cancelling the dialog leaves sBMP alone. "?"
// comes back for the built-in picture and after a failure.
void TVelmImageSource::DesignExecute(TForm *Sender, TVelmFacesKindType btnKind, TOpenDialog *PozeOpen, QString &sBMP)
{
    // The folder's name is upper case; the rest of the path keeps its case, as this file system needs.
    const QString Folder = FundalFolder();
    PozeOpen->SetInitialDir(Folder);
    if (!DirectoryExists(Folder)) {
        // Without the folder the named picture cannot be there either, so the name falls back to
        // the built-in one even if the user then cancels.
        sBMP = QStringLiteral("?");
        bool made = false;
        try {
            made = ForceDirectories(Folder);
        } catch (const Exception &) {
            made = false;
        }
        if (!made) {
            CallVelmMessageDlg(Format(MLCtrl32->mlNuPotCreaDirectorulS->Text(), {DoubledBackslashes(Folder)}), {},
                               mtError, {mbCancel}, mbCancel, 0);
            return;
        }
        // A new folder gets a "Default.bmp" that holds text, not a picture. It only gives the user
        // something to pick for the built-in background; the name test below turns it into "?"
        // before it could be loaded as a bitmap.
        TMemIniFile Stub(Folder + QStringLiteral("/Default.bmp"));
        Stub.WriteString(QStringLiteral("VLE"), QStringLiteral("BMP"), QStringLiteral("Forteaza BMP implicit"));
        Stub.UpdateFile();
    }
    PozeOpen->SetFileName(sBMP != u'?' ? sBMP : QStringLiteral("*.bmp"));
    if (!PozeOpen->Execute())
        return;
    const QString Chosen = PozeOpen->FileName();
    QString Name = Chosen.toUpper();
    try {
        if (Name.contains(QStringLiteral("DEFAULT.BMP")))
            Name = QStringLiteral("?");
        // The file is opened under the name chosen; its upper-case form is what the theme keeps.
        FacesImg()->ChangeFaceBmp(btnKind, Name == u'?' ? Name : Chosen);
        if (Sender) {
            // The posted message has the background erased with the new picture, and Invalidate
            // has the rest of the form painted again.
            PostMessage(Sender->Handle(), WM_ERASEBKGND, 0, 0);
            Sender->Invalidate();
        }
        if (Name == u'?') {
            sBMP = QStringLiteral("?");
        } else {
            sBMP = ExtractFileName(Name);
            const QString Target = Folder + u'/' + sBMP;
            // Themes store a bare file name, so a picture from elsewhere is copied into the
            // folder: "Sky.bmp" is saved as "SKY.BMP", the name sBMP then holds. Canonical paths
            // are compared, so a link or another spelling of the same folder does not cause a
            // copy.
            if (QFileInfo(ExtractFilePath(Chosen)).canonicalFilePath() != QFileInfo(Folder).canonicalFilePath()) {
                TBitmap Copy;
                Copy.LoadFromFile(Chosen);
                Copy.SaveToFile(Target);
            }
        }
    } catch (const Exception &) {
        sBMP = QStringLiteral("?");
        CallVelmMessageDlg(Format(MLCtrl32->mlNuPotIncarcaSFormatNecunoscut->Text(), {DoubledBackslashes(Name)}), {},
                           mtError, {mbCancel}, mbCancel, 0);
    }
}

// Adjusts two faces to the colours of the program: the lookup face takes a light grey where it has
// the colour of point (2, 2) of "EscapeImg", and the tab face gets a green ramp. Missing pictures
// are skipped.
void TVelmImageSource::TintFaces()
{
    TPicture *Esc = PictureOf(QStringLiteral("EscapeImg"));
    TPicture *Lookup = PictureOf(QStringLiteral("LookupFace"));
    if (Esc && Lookup)
        ReplaceBitmapColor(Lookup->Bitmap(), Esc->Bitmap()->Canvas()->Pixel(2, 2), 0xD6D6D6);

    TPicture *Tab = PictureOf(QStringLiteral("TabCtrlFace"));
    if (!Tab)
        return;
    TBitmap *B = Tab->Bitmap();
    // A ramp from white through the tab's green: each step recolours every pixel of the colour found
    // at one point of the face.
    const double A[3] = {255, 255, 255}, G[3] = {0, 128, 0};
    double C[3], cur[3], step[3];
    // The dark end mirrors white through the green, 2 * G - A, held to 0..255: (0, 128, 0) gives
    // (0, 1, 0).
    for (int i = 0; i < 3; ++i)
        C[i] = std::clamp(2 * G[i] - A[i], 0.0, 255.0);
    // Reads the colour at the point from the face as earlier calls have left it, so the order of
    // the calls matters. Fractions are cut off, and red goes into the low byte.
    auto replaceAt = [&](int X, int Y) {
        const TColor now = TColor(cur[0]) | TColor(cur[1]) << 8 | TColor(cur[2]) << 16;
        ReplaceBitmapColor(B, B->Canvas()->Pixel(X, Y), now);
    };
    auto setStep = [&](const double *From, const double *To, int Parts) {
        for (int i = 0; i < 3; ++i)
            step[i] = (To[i] - From[i]) / Parts;
    };
    auto advance = [&](int Times) {
        for (int i = 0; i < 3; ++i)
            cur[i] += Times * step[i];
    };
    // From white to green in four parts, of which three are used: (191, 223, 191), (127, 191, 127)
    // and (63, 159, 63) for the points at x = 1, 2 and 3.
    setStep(A, G, 4);
    std::copy(A, A + 3, cur);
    for (int x : {1, 2, 3}) {
        advance(1);
        replaceAt(x, 15);
    }
    // One tenth of the way from green to the dark end: green falls by 12.7 to 115.3, so (0, 115,
    // 0).
    setStep(G, C, 10);
    std::copy(G, G + 3, cur);
    advance(1);
    replaceAt(67, 15);
    // Quarter steps of 31.75 from green down: 96 at x = 71, 64 at x = 68, then two steps at once
    // to the end value 1 at x = 69.
    setStep(G, C, 4);
    std::copy(G, G + 3, cur);
    advance(1);
    replaceAt(71, 15);
    advance(1);
    replaceAt(68, 15);
    advance(2);
    replaceAt(69, 15);
}

// Fills the form's empty images and image lists from resources named after the components.
// IsBitmap tells which images must hold a TBitmap; the others, and all of them if it is empty, let
// the picture read the stream itself.
void LoadRepositoryPictures(TForm *Form, const QString &Folder, const std::function<bool(const QString &)> &IsBitmap)
{
    for (int c = 0; c < Form->ComponentCount(); ++c) {
        TComponent *comp = Form->Components(c);
        const QString base = QStringLiteral(":/resources/images/") + Folder + u'/' + comp->Name();
        if (auto *img = dynamic_cast<TImage *>(comp)) {
            // An image that already has a graphic keeps it.
            if (img->Picture()->Graphic())
                continue;
            for (const char *ext : {".png", ".bmp"}) {
                QFile f(base + QString::fromLatin1(ext));
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                // bmp lives only in this block, so the picture has to keep its own copy of it.
                if (IsBitmap && IsBitmap(comp->Name())) {
                    TBitmap bmp;
                    bmp.LoadFromStream(f);
                    img->Picture()->SetGraphic(&bmp);
                } else {
                    img->Picture()->LoadFromStream(f);
                }
                // The first file that opens wins, so a .png goes before a .bmp of the same name.
                break;
            }
        } else if (auto *list = dynamic_cast<TImageList *>(comp)) {
            QFile f(base + QStringLiteral(".png"));
            // Only an empty list is filled, so images it already holds are neither doubled nor
            // mixed with the strip.
            if (list->Count() == 0 && f.open(QIODevice::ReadOnly)) {
                TBitmap strip;
                strip.LoadFromStream(f);
                list->Add(&strip);
            }
        }
    }
}

// Call once, and again only after FinalizeVelmImageSource, since the pointers are overwritten
// without freeing what they held. Creating ImageSource loads all its pictures at once; the themes
// get their file values later, in InitNewDesign.
void InitializeVelmImageSource()
{
    EmptyPopupMenu = new TPopupMenu(nullptr);
    for (TDesignObj *&d : DesignObjects)
        d = new TDesignObj;
    ImageSource = New<TVelmImageSource>(nullptr);
    UseGradients = true;
    if (Application)
        Application->SetHintColor(0xE6E2D9);
}

// Undoes InitializeVelmImageSource. Each pointer is set to null after its object is freed, so a
// second call does no harm, but bitmaps obtained from the providers are gone after the first.
void FinalizeVelmImageSource()
{
    delete EmptyPopupMenu;
    EmptyPopupMenu = nullptr;
    for (TDesignObj *&d : DesignObjects) {
        delete d;
        d = nullptr;
    }
    if (ImageSource)
        ImageSource->Free();
    ImageSource = nullptr;
    UseGradients = false;
}

VL_BEGIN_CLASS(TVelmImageSource, TForm)
VL_END_CLASS
