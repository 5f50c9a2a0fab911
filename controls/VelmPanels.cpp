/*
 * Lets a panel drag its window and dock it to one side, imitates translucency over whatever lies
 * behind a panel, and folds a button bar down to a strip. The translucent panel paints from a
 * cached picture: a paint without one posts a message, its handler captures and invalidates, and
 * the next paint draws the picture with the tint over it. Moving that panel or changing its
 * children drops the cache and starts the round again. The button bar sends both its own button
 * and its Hidden property through the same collapse and expand steps.
 */
#include "controls/VelmPanels.h"

#include "controls/VelmButtons.h"
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WinApi.h"

#include <QImage>
#include <QPainter>

namespace {

// The background gradient of a main window of the kind, from its theme; the window's own colour at
// both ends while no theme is loaded.
void ThemeColors(TVelmModuleKind Kind, TColor Fallback, TColor &Start, TColor &End)
{
    const TDesignObj *Theme = DesignObjects[Kind];
    Start = Theme ? Theme->StartBkColor : Fallback;
    End = Theme ? Theme->EndBkColor : Fallback;
}

// Asks the panel to capture what lies behind it once the painting under way has finished: the
// screen cannot be read from inside a paint.
constexpr UINT CaptureLaterMessage = WM_USER + 0x1402;

}  // namespace

// ---- move panel ------------------------------------------------------------------------------------

TVelmMovePanel::TVelmMovePanel(TComponent *AOwner) : TPanel(AOwner) {}

TCustomForm *TVelmMovePanel::ParentForm() const { return GetParentForm(this); }

void TVelmMovePanel::MouseDown(TMouseButton, TShiftState, int X, int Y)
{
    Moved = false;
    // In touch-screen mode Down stays false, so the later mouse events neither move nor dock
    // anything.
    Down = !TouchScreenMode;
    Orig = QPoint(X, Y);
    if (TCustomForm *F = ParentForm())
        StartMoving = F->Left();
    if (Down && !HasState(csDesigning))
        SetMouseCapture(true);   // the drag goes on outside the panel
}

void TVelmMovePanel::MouseMove(TShiftState Shift, int X, int Y)
{
    TPanel::MouseMove(Shift, X, Y);
    Moved = true;
    if (!Down)
        return;
    MoveToTheLeft = Orig.x() >= X;
    // The owner is moved when it is a windowed control, otherwise the form the panel sits on.
    TControl *Moving = dynamic_cast<TWinControl *>(Owner());
    if (!Moving)
        Moving = ParentForm();
    // X and Y are relative to the panel, which travels along, so Orig stays fixed during the drag.
    // Grabbed at x = 10 with the pointer now at 25, the window moves 15 and the pointer is over 10
    // again.
    if (Moving)
        Moving->SetBounds(Moving->Left() + X - Orig.x(), Moving->Top() + Y - Orig.y(), Moving->Width(),
                          Moving->Height());
}

void TVelmMovePanel::MouseUp(TMouseButton, TShiftState, int, int)
{
    TCustomForm *F = ParentForm();
    // A purely vertical drag leaves the left edge unchanged and so does not dock; neither does a
    // form whose owner is not a main window.
    if (AutoArange && Down && Moved && F && F->Left() != StartMoving)
        if (auto *Main = dynamic_cast<IVelmMainWindow *>(F->Owner())) {
            const QRect R = Main->TreeMenuRect();
            // More than 10 pixels to the left docks left, anything else right: from 300, a drop at
            // 285 goes left, one at 295 goes right.
            MoveToTheLeft = StartMoving - F->Left() > 10;
            // Uses left + width because QRect::right() is one less. With left 0, width 1000 and a
            // form 300 wide, the right-hand position is 700.
            const int NewLeft = MoveToTheLeft ? R.left() : R.left() + R.width() - F->Width();
            F->SetTop(MinY);
            // Without a usable MinY..MaxY range the form keeps its height.
            if (MaxY > MinY)
                F->SetHeight(MaxY - MinY);
            F->SetLeft(NewLeft);
        }
    if (Down)
        SetMouseCapture(false);
    Down = false;
    Moved = false;
}

// ---- transparent panel -----------------------------------------------------------------------------

void BlendRect(TCanvas *Canvas, const QRect &Rect, TColor Color, int Alpha)
{
    // The colour goes through a bitmap because Draw takes an opacity and FillRect does not.
    TBitmap B(Rect.width(), Rect.height());
    B.Canvas()->Brush()->SetColor(Color);
    B.Canvas()->FillRect(QRect(0, 0, Rect.width(), Rect.height()));
    Canvas->Draw(Rect.left(), Rect.top(), &B, Alpha);
}

TVelmTransparentPanel::TVelmTransparentPanel(TComponent *AOwner) : TPanel(AOwner)
{
    SetAlignment(taCenter);
    BmpTop = Top();
}

TVelmTransparentPanel::~TVelmTransparentPanel() = default;

void TVelmTransparentPanel::SetBlendColor(TColor Value)
{
    FBlendColor = Value;
    Invalidate();
}

void TVelmTransparentPanel::SetBlendAlpha(int Value)
{
    // Out-of-range values are pulled in, so 300 is stored as 255.
    FBlendAlpha = std::clamp(Value, 0, 255);
    Invalidate();
}

void TVelmTransparentPanel::CaptureBackground()
{
    const QRect Client = ClientRect();
    // read first: drawing the windows for the picture may move or re-lay this panel meanwhile
    QImage Screen;
    if (!dynamic_cast<IVelmMainWindow *>(Parent()))
        Screen = CaptureScreenRect(QRect(ClientToScreen(Client.topLeft()), Client.size()), Handle());
    // At least 1 x 1, so that an empty client area still leaves a background and Paint does not
    // ask for another capture.
    FBackground = std::make_unique<TBitmap>(std::max(Client.width(), 1), std::max(Client.height(), 1));
    if (auto *Main = dynamic_cast<IVelmMainWindow *>(Parent())) {
        MainWndParent = true;
        // Kind and the two colours are kept so that SetBounds can later notice a theme change.
        Kind = Main->Kind();
        ThemeColors(Kind, Parent()->Color(), AStartColor, AEndColor);
        UniColor = AStartColor == AEndColor;
        if (UniColor) {
            FBackground->Canvas()->Brush()->SetColor(clRed);   // never shown: the panel paints AStartColor
            FBackground->Canvas()->FillRect(QRect(0, 0, FBackground->Width(), FBackground->Height()));
        } else {
            // the slice of the window's vertical gradient behind the panel
            const int Rows = std::max(Parent()->ClientHeight(), 1);
            // System colours must be resolved first, since their bytes are not channels; after
            // that the lowest byte is red.
            const TColor S = ColorToRGB(AStartColor), E = ColorToRGB(AEndColor);
            double V[3], D[3];
            // D is the change per row, kept as a double so that steps below 1 add up. A channel
            // going from 200 to 100 over 400 rows has D = -0.25 and reaches 190 at row 40.
            for (int K = 0; K < 3; ++K) {
                V[K] = (S >> (8 * K)) & 0xFF;
                D[K] = (((E >> (8 * K)) & 0xFF) - V[K]) / Rows;
            }
            TCanvas *C = FBackground->Canvas();
            // Starts at the window's top even when the panel lies lower, because V gets its value
            // by adding D row after row. With Top() = 30, row 30 fills the bitmap's row 0.
            for (int Row = 0; Row < Rows; ++Row) {
                const int Y = Row - Top();
                if (Y >= 0 && Y < FBackground->Height()) {
                    C->Brush()->SetColor(TColor(int(V[0]) | int(V[1]) << 8 | int(V[2]) << 16));
                    C->FillRect(QRect(0, Y, FBackground->Width(), 1));
                }
                for (int K = 0; K < 3; ++K)
                    V[K] += D[K];
            }
        }
    } else {
        UniColor = false;
        MainWndParent = false;
        if (!Screen.isNull())
            FBackground->Image() = Screen.convertToFormat(FBackground->Image().format());
    }
    // Glass buttons on the panel are flagged too, as the background under them has just changed.
    for (int I = 0; I < ControlCount(); ++I)
        if (auto *G = dynamic_cast<TVelmGlassButton *>(Controls(I)))
            G->ForceRedraw = true;
}

void TVelmTransparentPanel::Dispatch(TMessage &Message)
{
    if (Message.Msg == CaptureLaterMessage) {
        // Several paints can each post a request before the first is handled; the later ones find
        // the background present and do nothing.
        if (!FBackground) {
            CaptureBackground();
            Invalidate();
        }
        return;
    }
    TPanel::Dispatch(Message);
}

void TVelmTransparentPanel::ClearBackground() { FBackground.reset(); }

void TVelmTransparentPanel::Paint()
{
    if (HasState(csDesigning)) {
        TPanel::Paint();
        return;
    }
    TCanvas *C = Canvas();
    if (!FBackground) {
        // Posted rather than sent, so that this paint ends first; until the capture arrives only
        // the tint is shown.
        PostMessage(Handle(), CaptureLaterMessage, 0, 0);
        BlendRect(C, QRect(0, 0, Width(), Height()), FBlendColor, FBlendAlpha);
        return;
    }
    // Over a one-colour window the panel takes exactly that colour, without the tint.
    if (MainWndParent && UniColor) {
        C->Brush()->SetColor(AStartColor);
        C->FillRect(QRect(0, 0, Width(), Height()));
        return;
    }
    C->Draw(0, 0, FBackground.get());
    // The tint is applied at each paint and FBackground stays untinted, so a new blend colour or
    // alpha needs a repaint but no new capture.
    BlendRect(C, QRect(0, 0, Width(), Height()), FBlendColor, FBlendAlpha);
}

void TVelmTransparentPanel::WMMove(TMessage &Message)
{
    TPanel::WMMove(Message);
    if (FBackground) {   // recaptured at its new place, once the move has been painted
        // Clearing alone requests nothing: it is the paint caused by Invalidate that posts the new
        // capture.
        ClearBackground();
        Invalidate();
    }
}

void TVelmTransparentPanel::ControlsChanged()
{
    TPanel::ControlsChanged();
    if (FBackground) {
        ClearBackground();
        Invalidate();
    }
}

void TVelmTransparentPanel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TColor Start = AStartColor, End = AEndColor;
    // Before a capture over a main window both pairs of colours are equal, and the call is a plain
    // resize.
    if (MainWndParent && Parent())
        ThemeColors(Kind, Parent()->Color(), Start, End);
    // The colours can differ only if ThemeColors ran above, so Parent() is not null inside.
    // AStartColor and AEndColor change only at the next capture, so calls before it take this
    // branch again.
    if (Visible() && Handle() && !HasState(csDesigning) && (Start != AStartColor || End != AEndColor)) {
        // the theme changed under the main window: captured anew at the next paint
        ClearBackground();
        // Hidden while the parent repaints, so that the new theme is drawn where the panel stood
        // before Show brings it back.
        Hide();
        TPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
        Parent()->Update();
        Show();
        return;
    }
    TPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
}

TColor TVelmTransparentPanel::GetColor(int X, int Y)
{
    if (!FBackground)
        CaptureBackground();
    // Blended in a copy, because tinting FBackground itself would make each later paint or call
    // tint it once more.
    TBitmap Copy(FBackground->Width(), FBackground->Height());
    Copy.Canvas()->Draw(0, 0, FBackground.get());
    BlendRect(Copy.Canvas(), QRect(0, 0, Copy.Width(), Copy.Height()), FBlendColor, FBlendAlpha);
    return Copy.Canvas()->Pixel(X, Y);
}

// ---- painted panel ---------------------------------------------------------------------------------

void TVelmPaintedPanel::Paint()
{
    TPanel::Paint();
    // Called after the inherited paint, so the handler draws over the finished panel.
    if (OnPaint)
        OnPaint(this);
}

// ---- collapsible button bar ------------------------------------------------------------------------

TVelmNetscapeToolbar::TVelmNetscapeToolbar(TComponent *AOwner) : TPanel(AOwner)
{
    // The glyphs belong to the repository and are looked up here, so ImageSource has to exist
    // before the bar is made for the button to get them. HVert serves the open bar, HHorz the
    // collapsed one.
    if (ImageSource) {
        HHorz = ImageSource->GlifeImg()->GlifeGetImage(glToolOriz);
        HVert = ImageSource->GlifeImg()->GlifeGetImage(glToolVert);
    }
    SetAlign(alTop);
    SetHeight(38);
    SetCaption({});
    // Made without an owner, which leaves the unique_ptr alone responsible for freeing it.
    FButton = std::make_unique<TVelmTouchButton>(nullptr);
    FButton->Tag = -999;
    FButton->SetParent(this);
    FButton->SetAlign(alLeft);
    FButton->SetWidth(8);
    FButton->OnClick = [this](TObject *Sender) { ButtonClick(Sender); };
    if (HVert)
        FButton->SetGlyph(HVert);
    FButton->SetNumGlyphs(1);
    FButton->SetCaptionVisible(false);
    FButton->SetTabStop(false);
    FButton->SetShowHint(true);
    FButton->SetHint(QStringLiteral("Ascunde#bara de butoane"));
}

TVelmNetscapeToolbar::~TVelmNetscapeToolbar()
{
    FButton.reset();   // before the panel's own children go
}

void TVelmNetscapeToolbar::SetHidden(bool Value)
{
    if (Value != FHidden) {
        // At design time only the flag changes, so the bar keeps its size and its controls stay
        // visible in the designer.
        if (HasState(csDesigning))
            FHidden = Value;
        else if (Value)
            Collapse();
        else
            Expand();
    }
    // Also called when the value was already set.
    if (OnShowHide)
        OnShowHide(this);
}

void TVelmNetscapeToolbar::Collapse()
{
    if (FHidden)
        return;
    FButton->SetHint(QStringLiteral("Arata#bara de butoane"));
    FHidden = true;
    if (HHorz)
        FButton->SetGlyph(HHorz);
    FButton->SetNumGlyphs(1);
    // Saved before the bar shrinks; Expand and the message in ButtonClick depend on it.
    FFullHeight = Height();
    // A bottom bar must keep its lower edge: 38 high at top 500, it becomes 15 high at top 523,
    // and both end at 538.
    if (Align() == alBottom)
        SetBounds(Left(), Top() + FFullHeight - 15, Width(), 15);
    else
        SetHeight(15);
    FButton->SetWidth(3 * 8);
    // The bar's own button stays visible, being the user's way to open it again.
    for (int I = 0; I < ControlCount(); ++I)
        if (Controls(I) != FButton.get())
            Controls(I)->SetVisible(false);
}

void TVelmNetscapeToolbar::Expand()
{
    if (!FHidden)
        return;
    FButton->SetHint(QStringLiteral("Ascunde#bara de butoane"));
    FHidden = false;
    FButton->Tag = -999;
    if (HVert)
        FButton->SetGlyph(HVert);
    FButton->SetColor(Color());
    FButton->SetNumGlyphs(1);
    // Reverses the shift made by Collapse: from top 523 back to 500 when the full height is 38.
    if (Align() == alBottom)
        SetBounds(Left(), Top() - (FFullHeight - 15), Width(), FFullHeight);
    else
        SetHeight(FFullHeight);
    FButton->SetWidth(8);
    for (int I = 0; I < ControlCount(); ++I)
        if (Controls(I) != FButton.get())
            Controls(I)->SetVisible(true);
}

void TVelmNetscapeToolbar::ButtonClick(TObject *)
{
    SetHidden(!FHidden);
    // Sent after the switch, so that FFullHeight and FHidden are current. The main form receives
    // the height gained or lost, 23 for a bar of 38, and 1 for hidden or 0 for shown; setting
    // Hidden from code sends nothing.
    if (Application && Application->MainForm())
        SendMessage(Application->MainForm()->Handle(), ToolbarShowHideMessage, WPARAM(FFullHeight - 15),
                    FHidden ? 1 : 0);
    if (OnShowHide)
        OnShowHide(this);
}

VL_BEGIN_CLASS(TVelmMovePanel, TPanel)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmTitleMovePanel, TVelmMovePanel)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmTransparentPanel, TPanel)
    .Prop("BlendColor", &TVelmTransparentPanel::BlendColor, &TVelmTransparentPanel::SetBlendColor).TypeName("TColor")
    .Prop("BlendAlpha", &TVelmTransparentPanel::BlendAlpha, &TVelmTransparentPanel::SetBlendAlpha)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmPaintedPanel, TPanel)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmNetscapeToolbar, TPanel)
    .Prop("Hidden", &TVelmNetscapeToolbar::Hidden, &TVelmNetscapeToolbar::SetHidden).Default(qint64(false))
VL_END_CLASS

void InitializeVelmPanels()
{
    // Registration lets form streaming create these panels from their class names, so it has to
    // run before a form containing them is loaded.
    RegisterClasses({&TVelmMovePanel::StaticClass(), &TVelmTitleMovePanel::StaticClass(),
                     &TVelmTransparentPanel::StaticClass(), &TVelmPaintedPanel::StaticClass(),
                     &TVelmNetscapeToolbar::StaticClass()});
}
