/*
 * Paints a page control whose tabs are cut from a bitmap face coloured to match a surround and a
 * page colour, and a menu-style strip coloured from a module theme. A colour setter stores its
 * value, then runs CreateFace, UpdateTabLayout and Invalidate in that order, since the layout
 * reads the new face. Paint first follows the parent's colour, then fills the areas and passes the
 * visible tabs to the virtual DrawTab, which leads to DrawTabFace. Selecting a tab from code
 * passes CanShowTab and ends in AddWiz, which can write a recorder line.
 */
#include "controls/VelmTabCtrl32.h"

#include "controls/SelColorPick.h"
#include "controls/VelmActiveHelpers.h"
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "controls/VelmImageSource1.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmEntries.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/WinApi.h"

#include <QWidget>
#include <algorithm>

using namespace VelmActiveHelpers;

namespace {

constexpr TColor PageGrey = 0xD6D6D6;
// Seeds for the flood fills in FillFaceAreas, one in the surround and one in the page area. The
// second is also where the menu-style control reads its page colour back. A face must be at least
// 191 by 21 pixels to hold it.
const QPoint SurroundPoint(0, 0);
const QPoint PagePoint(190, 20);
constexpr unsigned CaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;   // $25

TBitmap *RepositoryFace(TVelmFacesKindType Kind)
{
    return ImageSource ? ImageSource->FacesImg()->FacesGetImage(Kind) : nullptr;
}

// A control recolours its face in place, so it works on a copy and leaves the repository's bitmap
// as it was.
std::unique_ptr<TBitmap> CopyOf(TBitmap *Source)
{
    auto B = std::make_unique<TBitmap>();
    B->Assign(Source);
    return B;
}

bool Holds(const TBitmap *B, QPoint P) { return B && P.x() < B->Width() && P.y() < B->Height(); }

// A point outside the face, or no face at all, gives Default. Painters can therefore ask for row
// FaceH - i untested: with no face that row is negative.
TColor FacePixel(TBitmap *Face, int X, int Y, TColor Default)
{
    return Face && X >= 0 && Y >= 0 && X < Face->Width() && Y < Face->Height() ? Face->Canvas()->Pixel(X, Y) : Default;
}

struct TRgb {
    double R, G, B;
};

TRgb RgbOf(TColor C)
{
    C = ColorToRGB(C);
    return {double(C & 0xFF), double((C >> 8) & 0xFF), double((C >> 16) & 0xFF)};
}

// Cuts off the fraction and clamps, so 244.75 becomes 244 and -55 becomes 0. The arithmetic before
// it may leave 0..255.
TColor ColorOf(TRgb C)
{
    auto ch = [](double v) { return TColor(std::clamp(int(v), 0, 255)); };
    return ch(C.R) | (ch(C.G) << 8) | (ch(C.B) << 16);
}

TRgb operator+(TRgb A, TRgb B) { return {A.R + B.R, A.G + B.G, A.B + B.B}; }
TRgb operator-(TRgb A, TRgb B) { return {A.R - B.R, A.G - B.G, A.B - B.B}; }
TRgb operator*(TRgb A, double K) { return {A.R * K, A.G * K, A.B * K}; }

}  // namespace

// ---- the page ----------------------------------------------------------------------------------------

TVelmTabSheet::TVelmTabSheet(TComponent *AOwner) : TTabSheet(AOwner) {}

// The page control draws the tab, so it is the one repainted. Disabling the active page leaves it
// active.
void TVelmTabSheet::SetTabEnabled(bool Value)
{
    if (Value == FTabEnabled)
        return;
    FTabEnabled = Value;
    if (PageControl())
        PageControl()->Invalidate();
}

void TVelmTabSheet::Paint()
{
    auto *Ctrl = dynamic_cast<TVelmTabCtrl32 *>(PageControl());
    if (!Ctrl || Ctrl->IsMenuTab)
        return;
    if (Color() != Ctrl->MiddleColor())
        SetColor(Ctrl->MiddleColor());
    Canvas()->Brush()->SetColor(Ctrl->MiddleColor());
    Canvas()->FillRect(ClientRect());
}

// ---- the page control --------------------------------------------------------------------------------

TVelmTabCtrl32::TVelmTabCtrl32(TComponent *AOwner) : TVelmTabCtrl32(AOwner, false) {}

TVelmTabCtrl32::TVelmTabCtrl32(TComponent *AOwner, bool MenuStyle)
    : TPageControl(AOwner), FTitleFont(std::make_unique<TFont>()), FTmpFont(std::make_unique<TFont>())
{
    FTitleFont->OnChange = [this](TObject *) { Invalidate(); };
    SetOwnerDraw(true);
    Widget()->setMouseTracking(true);   // the tab under the mouse is drawn lighted
    FMiddleColor = PageGrey;
    // A virtual call from here would reach this class's CreateFace, not the descendant's, so the
    // menu-style constructor makes its own face afterwards.
    if (MenuStyle)
        return;
    if (TBitmap *Face = RepositoryFace(faceTabCtrl)) {
        FTabCtlFace = CopyOf(Face);
        ColorFace(false);
    }
}

TVelmTabCtrl32::~TVelmTabCtrl32() = default;

// Replaces seven shades, found by sampling row 15 at fixed columns, with shades of the page
// colour. Each sample is taken after the earlier replacements, so reordering the calls can change
// what is found. For a channel of 214, d is -10.25 and the highlights become 244, 234 and 224; E
// is 173 and the shadows become 209, 203, 193 and 173. A face too small for column 71 is left
// alone.
void TVelmTabCtrl32::ColorFace(bool Repaint)
{
    TBitmap *F = FTabCtlFace.get();
    if (!Holds(F, QPoint(71, 15)))
        return;
    const TRgb W{255, 255, 255};
    const TRgb M = RgbOf(FMiddleColor);
    auto replace = [F](int X, TRgb To) { ReplaceBitmapColor(F, F->Canvas()->Pixel(X, 15), ColorOf(To)); };
    // the highlight runs from white towards the page colour, the shadow from it towards a dark twin
    const TRgb d = (M - W) * 0.25;
    replace(1, W + d);
    replace(2, W + d * 2);
    replace(3, W + d * 3);
    const TRgb E = RgbOf(ColorOf(M * 2 - W));   // clamped to 0..255
    replace(67, M + (E - M) * 0.1);
    const TRgb e = (E - M) * 0.25;
    replace(71, M + e);
    replace(68, M + e * 2);
    replace(69, M + e * 4);
    if (Repaint) {
        UpdateTabLayout();
        Invalidate();
    }
}

// Needs a face. Both CreateFace versions copy a fresh one just before, so the fills start from the
// original areas and not from an earlier colouring.
void TVelmTabCtrl32::FillFaceAreas(TColor Surround, TColor Page)
{
    TCanvas *C = FTabCtlFace->Canvas();
    if (Holds(FTabCtlFace.get(), SurroundPoint)) {
        C->Brush()->SetColor(Surround);
        C->FloodFillSurface(SurroundPoint.x(), SurroundPoint.y(), C->Pixel(SurroundPoint.x(), SurroundPoint.y()));
    }
    if (Holds(FTabCtlFace.get(), PagePoint)) {
        C->Brush()->SetColor(Page);
        C->FloodFillSurface(PagePoint.x(), PagePoint.y(), C->Pixel(PagePoint.x(), PagePoint.y()));
    }
    if (!ImageSource)
        return;
    if (TPicture *Tab = ImageSource->GetGrafSource()->PictureOf(QStringLiteral("Tab")); Tab && Tab->Graphic())
        C->Draw(0, FTabCtlFace->Height() - Tab->Graphic()->Height(), Tab->Graphic());
}

void TVelmTabCtrl32::CreateFace()
{
    TBitmap *Face = RepositoryFace(faceMenuTabCtrl);
    if (!Face)
        return;
    FTabCtlFace = CopyOf(Face);
    FillFaceAreas(FMisterColor, FMiddleColor);
}

// Brings tab size and page colours in line with the settings. FTabHSize 0 means automatic: the
// face height for a menu-style control, otherwise 34. A requested height is raised to at least the
// face height less 12, so 20 with a face of 40 becomes 28.
void TVelmTabCtrl32::UpdateTabLayout()
{
    // Setting MiddleColor lays out again; with a colour that lightening cannot change (white) that
    // would never end.
    if (FInLayout)
        return;
    FInLayout = true;
    FTitleFont->SetStyle({fsBold});
    TColor P;
    if (IsMenuTab && FCustomTabWidth > 0) {
        if (TabWidth() != FCustomTabWidth)
            SetTabWidth(FCustomTabWidth);
        P = FacePixel(FTabCtlFace.get(), PagePoint.x(), PagePoint.y(), FMiddleColor);
    } else {
        // Pages in the surround's colour would not stand out, so they get a lighter one. The
        // setter calls this method again, which returns at the guard, and P is read afterwards.
        if (FMiddleColor == FMisterColor)
            SetMiddleColor(LightenColor(Color(), 30));
        P = FMiddleColor;
    }
    const int FaceH = FTabCtlFace ? FTabCtlFace->Height() : 0;
    const int H = FTabHSize == 0 ? (IsMenuTab ? FaceH : 34) : std::max(FTabHSize, FaceH - 12);
    if (H != TabHeight())
        SetTabHeight(H);
    for (int i = 0; i < PageCount(); ++i)
        if (Pages(i)->Color() != P)
            Pages(i)->SetColor(P);
    FInLayout = false;
}

void TVelmTabCtrl32::PagesChanged()
{
    if (FTabCtlFace)
        UpdateTabLayout();
}

void TVelmTabCtrl32::Resize()
{
    if (Showing() && Width() > 0 && Height() > 0)
        UpdateTabLayout();
    TPageControl::Resize();
}

void TVelmTabCtrl32::Paint()
{
    if (TabIndex() < 0)
        return;
    TWinControl *P = Parent();
    const TColor ParentColor = dynamic_cast<TCustomForm *>(P) || dynamic_cast<TPanel *>(P) ||
                                       dynamic_cast<TVelmTabSheet *>(P)
                                   ? P->Color()
                                   : clSilver;
    // The field is written directly because SetMisterColor would lay out and invalidate during a
    // paint. The face must be rebuilt before the lines and tabs below are taken from it.
    if (ParentColor != FMisterColor) {
        SetColor(ParentColor);
        FMisterColor = ParentColor;
        CreateFace();
    }
    TCanvas *C = Canvas();
    const QRect Client = ClientRect();
    const int PageTop = DisplayRect().top() - 4;
    C->Brush()->SetColor(FMisterColor);
    C->FillRect(Client);
    C->Brush()->SetColor(Color());
    C->FillRect(QRect(0, 0, Client.width(), std::max(PageTop, 0)));
    C->Brush()->SetColor(FMiddleColor);
    C->FillRect(QRect(0, PageTop, Client.width(), Client.height() - PageTop));
    const int FaceH = FTabCtlFace ? FTabCtlFace->Height() : 0;
    // Carries the colours of the face's bottom three rows across the full width, so the edge under
    // the tabs goes on where there is no tab.
    for (int i = 1; i <= 3; ++i) {
        C->Pen()->SetColor(FacePixel(FTabCtlFace.get(), 0, FaceH - i, FMiddleColor));
        C->MoveTo(0, PageTop - i);
        C->LineTo(Client.width(), PageTop - i);
    }
    const QList<TTabSheet *> Tabs = VisibleTabs();
    const int n = int(Tabs.size());
    // Visible tabs share the width, less 2 pixels each: 300 wide with 3 tabs gives 98. Testing n
    // avoids dividing by zero when no tab is visible.
    const int W = MultiLine() ? Width() - 2 : n > 0 ? Width() / n - 2 : Width();
    if (W != TabWidth())
        SetTabWidth(W);
    for (int i = 0; i < n; ++i) {
        auto *Page = dynamic_cast<TVelmTabSheet *>(Tabs.at(i));
        DrawTab(C, i, i == TabIndex(), i == LastFocused, !Page || Page->TabEnabled());
    }
}

void TVelmTabCtrl32::DrawTab(TCanvas *Canvas, int Index, bool Active, bool Hot, bool Enabled)
{
    if (TabPosition() == tpTop)
        DrawTabFace(Canvas, Index, Active, Hot, Enabled, nullptr);
}

// The face holds three tabs side by side: normal, lighted and active. Each is cut into three
// slices, so a face 270 wide gives W3 = 90 and S = 30, and the active tab starts at column 180.
// Index counts visible tabs, and Active wins over Hot.
void TVelmTabCtrl32::DrawTabFace(TCanvas *Canvas, int Index, bool Active, bool Hot, bool Enabled,
                                 const TDesignObj *Theme)
{
    TBitmap *F = FTabCtlFace.get();
    const QRect R = TabRect(Index);
    if (!F || R.isEmpty())
        return;
    const int W3 = F->Width() / 3, S = W3 / 3;
    const int H = std::min(R.height(), F->Height());
    // Rows are taken from the bottom, so a tab lower than the face loses the top rows and keeps
    // its lower edge.
    const int SrcY = F->Height() - H;
    const int Src = Active ? 2 * W3 : Hot ? W3 : 0;
    TCanvas *FC = F->Canvas();
    Canvas->CopyRect(QRect(R.left(), R.top(), S, H), FC, QRect(Src, SrcY, S, H));
    int X = R.left() + S;
    // With a tab 98 wide and S = 30, the middle slice goes to offsets 30 and 60, then Rest is 8
    // and the loop ends. The right slice, drawn last at 68, covers the remainder. Without S > 0 a
    // face under 9 pixels wide would loop forever.
    for (int Rest = TabWidth() - S; Rest >= S && S > 0; Rest -= S, X += S)
        Canvas->CopyRect(QRect(X, R.top(), S, H), FC, QRect(Src + S, SrcY, S, H));
    Canvas->CopyRect(QRect(R.left() + R.width() - S, R.top(), S, H), FC, QRect(Src + 2 * S, SrcY, S, H));

    const QString Caption = VisibleTabs().at(Index)->Caption();
    Canvas->Brush()->SetStyle(bsClear);
    // The canvas goes on to draw the next tab, so its font is kept here and put back after the
    // caption.
    FTmpFont->Assign(Canvas->Font());
    Canvas->SetFont(FTitleFont.get());
    if (Theme)
        Canvas->Font()->SetColor(Active ? Theme->TabFontColor : Theme->TabInactivFontColor);
    const int Bottom = R.top() + R.height();
    const QRect TextRect(R.left(), Bottom - 30, R.width(), 30);
    if (Enabled)
        DrawAccelText(Canvas, Caption, TextRect, uint16_t(CaptionFormat), FShortcutColor);
    else
        DrawColoredText(Canvas, TextRect, Caption, CaptionFormat, clBtnShadow);
    Canvas->SetFont(FTmpFont.get());
    Canvas->Brush()->SetStyle(bsSolid);
}

void TVelmTabCtrl32::InvalidateTab(int Index)
{
    // the canvas exists only while painting: the two tabs involved are painted again
    (void)Index;
    Invalidate();
}

// LastFocused changes on entering another tab, so moves within one tab cause no repaint. Over the
// page area no tab matches, and the last one stays marked until the mouse leaves the control.
void TVelmTabCtrl32::MouseMove(TShiftState Shift, int X, int Y)
{
    if (Enabled()) {
        const int n = int(VisibleTabs().size());
        for (int i = 0; i < n; ++i)
            if (TabRect(i).contains(X, Y)) {
                if (i != LastFocused) {
                    InvalidateTab(LastFocused);
                    LastFocused = i;
                    InvalidateTab(i);
                }
                break;
            }
    }
    TPageControl::MouseMove(Shift, X, Y);
}

void TVelmTabCtrl32::CMMouseLeave(TMessage &Message)
{
    if (LastFocused >= 0) {
        InvalidateTab(LastFocused);
        LastFocused = -1;
    }
    TPageControl::CMMouseLeave(Message);
}

void TVelmTabCtrl32::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbRight && TranslationEditMode) {
        if (ActivePage())
            CallEditObjectTranslation(ActivePage());
        return;
    }
    TPageControl::MouseDown(Button, Shift, X, Y);
}

void TVelmTabCtrl32::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbRight && !IsMenuTab) {
        const TColor C = PickControlColor(FMisterColor);
        if (C != FMisterColor) {
            SetMisterColor(C);
            FMiddleColor = LightenColor(FMisterColor, 20);
        }
    }
    TPageControl::MouseUp(Button, Shift, X, Y);
}

bool TVelmTabCtrl32::CanShowTab(int TabIndex)
{
    if (HasState(csDesigning))
        return true;
    const QList<TTabSheet *> Tabs = VisibleTabs();
    if (TabIndex < 0 || TabIndex >= Tabs.size())
        return false;
    auto *Page = dynamic_cast<TVelmTabSheet *>(Tabs.at(TabIndex));
    return !Page || Page->TabEnabled();
}

void TVelmTabCtrl32::SetTabIndex(int Value)
{
    // While the form is being read, the value goes through without the enabled check and without a
    // recorder line.
    if (HasState(csLoading)) {
        TPageControl::SetTabIndex(Value);
        return;
    }
    if (Value == -1 || !CanShowTab(Value))
        return;
    TPageControl::SetTabIndex(Value);
    AddWiz();
}

void TVelmTabCtrl32::Change()
{
    TPageControl::Change();
    AddWiz();
}

// Builds a script line in which the name directly follows the prefix. For a control named Pages at
// index 2 with caption Stock, the line continues Pages', '2', 'Stock'); //ActivePageIndex. Without
// an active page the hint replaces the caption. Callers run this after the base class call, so the
// new page is the one recorded.
void TVelmTabCtrl32::AddWiz()
{
    if (FaraAddWiz || !RecorderTakesLine(this))
        return;
    const QString Text = WithoutMarks(ActivePage() ? ActivePage()->Caption() : Hint());
    ScriptMemo->Add(RecorderExecuteFormPrefix(this) + Name() + QStringLiteral("', '") +
                    QString::number(ActivePageIndex()) + QStringLiteral("', '") + Text +
                    QStringLiteral("'); //ActivePageIndex"));
}

void TVelmTabCtrl32::SetTabWSize(int Value)
{
    if (Value == FTabWSize)
        return;
    FTabWSize = Value;
    UpdateTabLayout();
    Invalidate();
}

void TVelmTabCtrl32::SetTabHSize(int Value)
{
    if (Value == FTabHSize)
        return;
    FTabHSize = Value;
    UpdateTabLayout();
    Invalidate();
}

void TVelmTabCtrl32::SetCustomTabWidth(int Value)
{
    if (Value == FCustomTabWidth)
        return;
    FCustomTabWidth = Value;
    UpdateTabLayout();
    Invalidate();
}

void TVelmTabCtrl32::SetTitleFont(TFont *Value)
{
    FTitleFont->Assign(Value);
    Invalidate();
}

void TVelmTabCtrl32::SetShortcutColor(TColor Value)
{
    FShortcutColor = Value;
    Invalidate();
}

void TVelmTabCtrl32::SetMisterColor(TColor Value)
{
    if (Value == FMisterColor)
        return;
    FMisterColor = Value;
    CreateFace();
    UpdateTabLayout();
    Invalidate();
}

void TVelmTabCtrl32::SetMiddleColor(TColor Value)
{
    if (Value == FMiddleColor)
        return;
    FMiddleColor = Value;
    // 0 marks a surround not chosen yet. It must be filled in before CreateFace, which paints the
    // face with it.
    if (FMisterColor == 0)
        FMisterColor = DarkenColor(Color(), 10);
    CreateFace();
    UpdateTabLayout();
    Invalidate();
}

// ---- the menu-style strip ----------------------------------------------------------------------------

TVelmMenuTabCtrl32::TVelmMenuTabCtrl32(TComponent *AOwner) : TVelmTabCtrl32(AOwner, true)
{
    // FTipTab is still 0 here, so this takes the plain menu face. If the owner is the main window,
    // SetTipTab then builds the face again for its kind.
    CreateFace();
    if (auto *Main = dynamic_cast<IVelmMainWindow *>(AOwner))
        SetTipTab(Main->Kind());
    SetAlign(alTop);
    IsMenuTab = true;
}

const TDesignObj *TVelmMenuTabCtrl32::Theme() const
{
    // The low byte alone picks the theme: 0x102 gives 2. The mask also brings a negative value
    // into 0..255, so the index cannot fall below 0.
    const int Kind = FTipTab & 0xFF;
    return Kind <= mRestaurant ? DesignObjects[Kind] : nullptr;
}

void TVelmMenuTabCtrl32::SetTipTab(int Value)
{
    FTipTab = Value;
    CreateFace();
    Invalidate();
}

void TVelmMenuTabCtrl32::ColorFace(bool) {}

void TVelmMenuTabCtrl32::CreateFace()
{
    TBitmap *Face = RepositoryFace(FTipTab != 0 ? faceMenuTabCtrlL : faceMenuTabCtrl);
    if (!Face)
        return;
    FTabCtlFace = CopyOf(Face);
    if (const TDesignObj *T = Theme())
        FillFaceAreas(T->StartTabInactivColor, T->StartTabColor);
}

// Takes its colours from the theme and the face, not from the parent as the base version does, and
// leaves the tab width alone. Hot is passed as false, so these tabs do not light up under the
// mouse.
void TVelmMenuTabCtrl32::Paint()
{
    TBitmap *F = FTabCtlFace.get();
    if (TabIndex() < 0 || !F)
        return;
    const TDesignObj *T = Theme();
    const TColor Strip = T ? T->StartTabInactivColor : FacePixel(F, 0, 0, Color());
    TCanvas *C = Canvas();
    const QRect Clip = ClientRect();
    const int H = TabHeight() + 2;
    C->Brush()->SetColor(Strip);
    C->FillRect(QRect(Clip.left(), Clip.top(), Clip.width(), H - Clip.top()));
    for (int i = 1; i <= 3; ++i) {
        C->Pen()->SetColor(FacePixel(F, 0, F->Height() - i, Strip));
        C->MoveTo(Clip.left(), H - i);
        C->LineTo(Clip.left() + Clip.width(), H - i);
    }
    C->Brush()->SetColor(FacePixel(F, PagePoint.x(), PagePoint.y(), MiddleColor()));
    C->FillRect(QRect(Clip.left(), H, Clip.width(), Clip.height() - H));
    C->Pen()->SetColor(LightenColor(Strip, 20));
    C->MoveTo(0, 0);
    C->LineTo(Clip.width(), 0);
    const QList<TTabSheet *> Tabs = VisibleTabs();
    for (int i = 0; i < Tabs.size(); ++i) {
        auto *Page = dynamic_cast<TVelmTabSheet *>(Tabs.at(i));
        DrawTab(C, i, i == TabIndex(), false, !Page || Page->TabEnabled());
    }
}

// Unlike the base version, this draws at any tab position, and it passes the theme so that active
// and inactive captions get their own colours.
void TVelmMenuTabCtrl32::DrawTab(TCanvas *Canvas, int Index, bool Active, bool Hot, bool Enabled)
{
    DrawTabFace(Canvas, Index, Active, Hot, Enabled, Theme());
}

// ---- streaming -----------------------------------------------------------------------------------------

VL_BEGIN_CLASS(TVelmTabSheet, TTabSheet)
    .Prop("TabEnabled", &TVelmTabSheet::TabEnabled, &TVelmTabSheet::SetTabEnabled).Default(qint64(true))
VL_END_CLASS

VL_BEGIN_CLASS(TVelmTabCtrl32, TPageControl)
    .Prop("MisterColor", &TVelmTabCtrl32::MisterColor, &TVelmTabCtrl32::SetMisterColor).TypeName("TColor").Default(qint64(0))
    .Prop("MiddleColor", &TVelmTabCtrl32::MiddleColor, &TVelmTabCtrl32::SetMiddleColor).TypeName("TColor")
    .Prop("TabWSize", &TVelmTabCtrl32::TabWSize, &TVelmTabCtrl32::SetTabWSize).Default(qint64(0))
    .Prop("TabHSize", &TVelmTabCtrl32::TabHSize, &TVelmTabCtrl32::SetTabHSize).Default(qint64(0))
    .Prop("TitleFont", &TVelmTabCtrl32::TitleFont, &TVelmTabCtrl32::SetTitleFont)
    .Prop("CustomTabWidth", &TVelmTabCtrl32::CustomTabWidth, &TVelmTabCtrl32::SetCustomTabWidth)
    .Prop("ShortcutColor", &TVelmTabCtrl32::ShortcutColor, &TVelmTabCtrl32::SetShortcutColor).TypeName("TColor").Default(qint64(clRed))
VL_END_CLASS

VL_BEGIN_CLASS(TVelmMenuTabCtrl32, TVelmTabCtrl32)
    .Prop("TipTab", &TVelmMenuTabCtrl32::TipTab, &TVelmMenuTabCtrl32::SetTipTab).Default(qint64(0))
VL_END_CLASS

void InitializeVelmTabCtrl32()
{
    // Forms refer to these classes by name, so registration must come before such a form is read.
    RegisterClasses({&TVelmTabSheet::StaticClass(), &TVelmTabCtrl32::StaticClass(),
                     &TVelmMenuTabCtrl32::StaticClass()});
}
