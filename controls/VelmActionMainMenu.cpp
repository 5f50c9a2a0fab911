/*
 * Paints the main window's menu in the colours of one theme. The module kind is read from the
 * owner in each constructor and so passed down: window to bar, bar to buttons and drop-downs,
 * drop-down to items; an owner of another class leaves the default kind. The class getters tell
 * the platform's menu code which classes to create at each level. The paint methods look the theme
 * up by kind on every call, and an item's Paint works out the shade that its separator and
 * disabled text then use.
 */
#include "controls/VelmActionMainMenu.h"

#include "controls/VelmColors.h"
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "core/VelmEntries.h"
#include "platform/rtl/TypInfo.h"

namespace {

// The callers use the result without a null test, so the table must hold the kind's theme before a
// drop-down is even constructed, also with NewDesignEnabled off.
const TDesignObj *ThemeOf(TVelmModuleKind Kind) { return DesignObjects[Kind]; }

// Highlighted: selected, unless the mouse rests on a disabled item.
bool Highlighted(const TStandardMenuItem *Item)
{
    return Item->Selected() && (Item->Enabled() || !Item->MouseSelected());
}

}  // namespace

// ---- the bar --------------------------------------------------------------------------------------

TVelmActionMainMenuBar::TVelmActionMainMenuBar(TComponent *AOwner) : TActionMainMenuBar(AOwner)
{
    // The cast gives null for a null owner too, so Kind then keeps its default.
    if (auto *W = dynamic_cast<IVelmMainWindow *>(AOwner))
        Kind = W->Kind();
    SetColor(7500402);
    ColorMap()->SetColor(7500402);
}

const TClassInfo &TVelmActionMainMenuBar::GetControlClass(TActionClientItem *)
{
    return TVelmCustomMenuButton::StaticClass();
}

const TClassInfo &TVelmActionMainMenuBar::GetPopupClass() { return TVelmCustomActionPopupMenu::StaticClass(); }

void TVelmActionMainMenuBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The press ends here, so the base class opens nothing while captions are being translated.
    if (Button == mbRight && TranslationEditMode) {
        CallEditObjectTranslation(this);
        return;
    }
    TActionMainMenuBar::MouseDown(Button, Shift, X, Y);
}

// ---- the entries ----------------------------------------------------------------------------------

TVelmCustomMenuButton::TVelmCustomMenuButton(TComponent *AOwner) : TCustomMenuButton(AOwner)
{
    // Copied once at creation: a button does not follow a later change of the bar's Kind.
    if (auto *Bar = dynamic_cast<TVelmActionMainMenuBar *>(AOwner))
        Kind = Bar->Kind;
    FMenuTrackingColor = NameToColor(QStringLiteral("clMenuTracking"));
    SetColor(9);
}

void TVelmCustomMenuButton::DrawEntryText(QRect &R, unsigned Flags, const QString &Text)
{
    TCanvas *C = Canvas();
    const TColor Saved = C->Font()->Color();
    // Hot means up with the mouse inside; pressed counts wherever the mouse is. Any other entry
    // keeps the font colour it had.
    if ((State() == bsUp && MouseInControl()) || State() == bsDown)
        C->Font()->SetColor(NewDesignEnabled ? ThemeOf(Kind)->MainMenuSelFontColor : FMenuTrackingColor);
    TCustomMenuButton::DrawEntryText(R, Flags, Text);
    C->Font()->SetColor(Saved);
}

void TVelmCustomMenuButton::DrawEntryFrame(const QRect &R)
{
    if (!NewDesignEnabled) {
        TCustomMenuButton::DrawEntryFrame(R);
        return;
    }
    // A disabled entry gets no line; an enabled one needs to be pressed, not flat, under the mouse
    // or checked.
    if (!Enabled() || !(State() == bsDown || !Flat() || MouseInControl() || Checked()))
        return;
    TCanvas *C = Canvas();
    C->Pen()->SetColor(ThemeOf(Kind)->MainMenuFontColor);
    C->MoveTo(R.left() + 1, R.top());
    // QRect's bottom() is inclusive, so top plus height lies one past it: top 0 and height 20 end
    // the line at 20, not 19.
    C->LineTo(R.left() + 1, R.top() + R.height());
}

// ---- the drop-downs -------------------------------------------------------------------------------

TVelmCustomActionPopupMenu::TVelmCustomActionPopupMenu(TComponent *AOwner) : TCustomActionPopupMenu(AOwner)
{
    if (auto *Bar = dynamic_cast<TVelmActionMainMenuBar *>(AOwner))
        Kind = Bar->Kind;
    SetColor(ThemeOf(Kind)->SubMenuColor);
}

const TClassInfo &TVelmCustomActionPopupMenu::GetControlClass(TActionClientItem *)
{
    return TVelmMenuItem::StaticClass();
}

void TVelmCustomActionPopupMenu::PaintPopupFrame(TCanvas *DC)
{
    // Set before the base call so that the base paints its frame with this colour already in
    // force.
    SetColor(ThemeOf(Kind)->SubMenuSelColor);
    TCustomActionPopupMenu::PaintPopupFrame(DC);
}

// ---- the items ------------------------------------------------------------------------------------

TVelmMenuItem::TVelmMenuItem(TComponent *AOwner) : TStandardMenuItem(AOwner)
{
    if (auto *Menu = dynamic_cast<TVelmCustomActionPopupMenu *>(AOwner))
        Kind = Menu->Kind;
}

void TVelmMenuItem::Paint()
{
    // set quietly: this paint draws in it
    FColor = ThemeOf(Kind)->SubMenuColor;
    // Derived from FColor, so it must follow that assignment and come before the base paint, in
    // which the separator and disabled text are drawn with it.
    fSepColor = ShadeColor(FColor, 10, 2);
    // The colour map belongs to the bar, not to the item, so it is written again before each item
    // paints. An item may have no bar.
    if (TCustomActionBar *Bar = ActionBar()) {
        Bar->ColorMap()->SetDisabledFontColor(fSepColor);
        Bar->ColorMap()->SetDisabledFontShadow(FColor);
    }
    TStandardMenuItem::Paint();
}

void TVelmMenuItem::DrawItemBackground(QRect &R)
{
    if (!ActionClient())
        return;
    const TDesignObj *T = ThemeOf(Kind);
    TCanvas *C = Canvas();
    if (Highlighted(this)) {
        C->Brush()->SetColor(NewDesignEnabled ? T->SubMenuSelColor : TColor(8388608));
        // R is the caller's rectangle: the pixel trimmed on the right is also missing from the
        // fill and lines below and from what the caller sees afterwards.
        R.setRight(R.right() - 1);
    } else {
        C->Brush()->SetColor(ShowsUnusedBackground() ? GetHighLightColor(Color(), 19) : Color());
    }
    // A selected item is filled solid even when it is transparent.
    C->Brush()->SetStyle(Transparent() && !Selected() ? bsClear : bsSolid);
    C->FillRect(R);
    const int Right = R.left() + R.width(), Bottom = R.top() + R.height();
    // Tests Selected, not Highlighted: a disabled item under the mouse gets these two lines but
    // not the highlight fill.
    if (Selected()) {
        C->Pen()->SetColor(8421504);
        C->MoveTo(R.left(), R.top());
        C->LineTo(Right, R.top());
        C->MoveTo(R.left(), Bottom - 1);
        C->LineTo(Right, Bottom - 1);
    }
    if (Checked()) {
        // a 4 x 4 outline, drawn with the pen so that the brush stays the background's
        C->Pen()->SetColor(Selected() ? T->SubMenuColor : T->SubMenuSelColor);
        // With Right 200, top 0 and height 22 the square starts at 190, 9 and its far corner is
        // 193, 12.
        const int x = Right - 10, y = R.top() + (R.height() - 4) / 2;
        C->MoveTo(x, y);
        C->LineTo(x + 3, y);
        C->LineTo(x + 3, y + 3);
        C->LineTo(x, y + 3);
        C->LineTo(x, y);
    }
}

void TVelmMenuItem::DrawItemGlyph(const QPoint &Location)
{
    const TDesignObj *T = ThemeOf(Kind);
    TCanvas *C = Canvas();
    // the glyph column's frame, and the point the ">" is drawn around
    const QRect Frame = Rect(Location.x() - 1, 1, Location.x() - 1 + 19, Height() - 1);
    const QPoint Mark(Frame.left() + Frame.width() - 5, Frame.top() + Frame.height() / 2);
    if ((HasGlyph() || Checked()) && (Highlighted(this) || Checked()) && !Transparent()) {
        if (Checked() && !Selected()) {
            C->Pen()->SetColor(T->SubMenuSelColor);
        } else if (Unused()) {
            C->Brush()->SetColor(0x0000FF);
        } else {
            C->FillRect(Frame.adjusted(-1, -1, 1, 1));
            C->Pen()->SetColor(T->SubMenuColor);
        }
    }
    if (Selected()) {
        C->Pen()->SetColor(T->MainMenuSelFontColor);
        // Two strokes make the mark: around Mark 20, 11 they run from 17, 5 to the tip at 23, 11
        // and back to 17, 17.
        C->MoveTo(Mark.x() - 3, Mark.y() - 6);
        C->LineTo(Mark.x() + 3, Mark.y());
        C->LineTo(Mark.x() - 3, Mark.y() + 6);
    }
}

void TVelmMenuItem::DrawItemText(QRect &R, unsigned Flags, const QString &Text)
{
    const TDesignObj *T = ThemeOf(Kind);
    TCanvas *C = Canvas();
    // A clear brush keeps the text from painting a box over the item's background.
    C->Brush()->SetStyle(bsClear);
    if (Enabled()) {
        C->Font()->SetColor(Selected() ? T->SubMenuSelFontColor : T->SubMenuFontColor);
        ::DrawText(C, Text, R, Flags);
        return;
    }
    // disabled: the text in the separator colour over a shadow in the colour it stands on
    C->Font()->SetColor(Selected() ? T->SubMenuSelColor : T->SubMenuColor);
    // The shadow is drawn first, one pixel right and down, so that the text itself lies on top.
    QRect Shadow = R.translated(1, 1);
    ::DrawText(C, Text, Shadow, Flags);
    C->Font()->SetColor(fSepColor);
    ::DrawText(C, Text, R, Flags);
}

void TVelmMenuItem::DrawItemSeparator()
{
    TCanvas *C = Canvas();
    C->Pen()->SetWidth(1);
    C->Pen()->SetColor(fSepColor);
    TCustomActionBar *Bar = ActionBar();
    // Items side by side are parted by an upright line, stacked ones by a level line; an item
    // without a bar counts as stacked.
    if (Bar && (Bar->Orientation() == boLeftToRight || Bar->Orientation() == boRightToLeft)) {
        const int x = ClientWidth() / 2;
        C->MoveTo(x, 0);
        C->LineTo(x, ClientHeight());
    } else {
        const int y = ClientHeight() / 2;
        C->MoveTo(1, y);
        C->LineTo(Width() - 1, y);
    }
}

VL_BEGIN_CLASS(TVelmActionMainMenuBar, TActionMainMenuBar)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmCustomMenuButton, TCustomMenuButton)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmCustomActionPopupMenu, TCustomActionPopupMenu)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmMenuItem, TStandardMenuItem)
VL_END_CLASS
