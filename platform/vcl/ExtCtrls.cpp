/*
 * Implements a component timer and a set of small controls: panel, image, splitter, radio group,
 * gauge, two glyph buttons and the hint window. Most of the controls draw themselves: a setter
 * stores its value and calls Invalidate, and the paint method later works everything out from the
 * fields. Frame3D shrinks the rectangle it is given, so successive calls nest frames and leave the
 * area for the content; DrawGlyphAndCaption does the layout for both glyph buttons. Controls that
 * own a picture, a glyph or an item list listen to its OnChange, so edits made directly to that
 * object reach the control too. The radio group differs in that it manages real Qt radio buttons,
 * and the tables at the end bind property names to the accessors.
 */
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Controls_p.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Classes.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

// The QTimer has no parent, so the destructor has to delete it.
TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner), FTimer(new QTimer)
{
    // OnTimer is looked up at each tick, so it may be set or replaced while the timer runs.
    // Exceptions are handled here because they must not pass through Qt's event loop.
    QObject::connect(FTimer, &QTimer::timeout, FTimer, [this] {
        try {
            if (OnTimer)
                OnTimer(this);
        } catch (...) {
            HandleDispatchException(this);
        }
    });
}

TTimer::~TTimer()
{
    // Deleting the QTimer also removes the connection whose lambda holds this.
    delete FTimer;
}

void TTimer::SetEnabled(bool Value)
{
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned Value)
{
    FInterval = Value;
    UpdateTimer();
}

void TTimer::Loaded()
{
    // The base comes first: UpdateTimer tests csLoading, which has to be off by then for the timer
    // to start.
    TComponent::Loaded();
    UpdateTimer();
}

// Setters and Loaded all end here. An interval of 0 stops the timer. Starting a running QTimer
// begins its period afresh: 700 ms into an interval of 1000, setting Enabled to true again puts
// the next tick a full 1000 ms away.
void TTimer::UpdateTimer()
{
    // OnTimer is bound after the properties while a resource is read: start once it is loaded
    // on the test clock a component timer ticks only when the test ticks it
    if (FEnabled && FInterval > 0 && !HasState(csLoading) && !TWidgetHandle::ManualTimers)
        FTimer->start(int(FInterval));
    else
        FTimer->stop();
}

VL_BEGIN_CLASS(TTimer, TComponent)
    .Prop("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(qint64(true))
    .Prop("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(qint64(1000))
    .Event("OnTimer", &TTimer::OnTimer)
VL_END_CLASS

// ---- frames and panels ----------------------------------------------------------------------------

void Frame3D(TCanvas *Canvas, QRect &Rect, TColor TopColor, TColor BottomColor, int Width)
{
    // Colour and style are saved because the edges are drawn as brush fills; the caller finds its
    // brush as it left it.
    const TColor saved = Canvas->Brush()->Color();
    const TBrushStyle savedStyle = Canvas->Brush()->Style();
    // One ring per pass, from the outside in, until Width is reached or nothing is left. A 10x10
    // rectangle with Width 2 comes back as 6x6, moved in by 2.
    for (int i = 0; i < Width && Rect.width() > 0 && Rect.height() > 0; ++i) {
        Canvas->Brush()->SetColor(TopColor);
        // The top and left edges stop one pixel short, while the bottom and right ones run the
        // full length, so the top right and bottom left corners take BottomColor.
        Canvas->FillRect(QRect(Rect.left(), Rect.top(), Rect.width() - 1, 1));
        Canvas->FillRect(QRect(Rect.left(), Rect.top(), 1, Rect.height() - 1));
        Canvas->Brush()->SetColor(BottomColor);
        Canvas->FillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1));
        Canvas->FillRect(QRect(Rect.right(), Rect.top(), 1, Rect.height()));
        Rect.adjust(1, 1, -1, -1);
    }
    Canvas->Brush()->SetColor(saved);
    Canvas->Brush()->SetStyle(savedStyle);
}

// Draws the face in the colour the caller has set on the brush and returns the area left inside
// the frames. For a 75x25 client, raised, without focus and with BevelWidth 2, the outline leaves
// 73x23 and the bevel 69x19.
QRect DrawButtonFace(TCanvas *Canvas, const QRect &Client, int BevelWidth, TButtonStyle Style, bool IsRounded,
                     bool IsDown, bool IsFocused)
{
    QRect R = Client;
    const TColor Face = Canvas->Brush()->Color();
    const TBrushStyle SavedStyle = Canvas->Brush()->Style();
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->FillRect(R);
    const int outline = IsFocused ? 2 : 1;
    Frame3D(Canvas, R, clWindowFrame, clWindowFrame, outline);
    if (IsRounded) {
        // the outline's corners are cut: the face's colour shows through them
        const TColor Saved = Canvas->Brush()->Color();
        Canvas->Brush()->SetColor(Face);
        // The corners come from Client, since R has already shrunk past the outline.
        for (const QPoint &P : {Client.topLeft(), Client.topRight(), Client.bottomLeft(), Client.bottomRight()})
            Canvas->FillRect(QRect(P, QSize(1, 1)));
        Canvas->Brush()->SetColor(Saved);
    }
    if (IsDown) {
        Frame3D(Canvas, R, clBtnShadow, clBtnShadow, 1);
        // A pressed button has a single shadow line, and the content's top left corner moves in by
        // BevelWidth - 1 while the right and bottom edges stay.
        R.adjust(BevelWidth - 1, BevelWidth - 1, 0, 0);
    } else {
        // bsWin31 draws two rings in each pass, so BevelWidth 2 gives a bevel of 4 pixels instead
        // of 2.
        for (int i = 0; i < BevelWidth; ++i) {
            Frame3D(Canvas, R, clBtnHighlight, clBtnShadow, 1);
            if (Style == bsWin31)
                Frame3D(Canvas, R, clBtnHighlight, clBtnShadow, 1);
        }
    }
    Canvas->Brush()->SetColor(Face);
    Canvas->Brush()->SetStyle(SavedStyle);
    return R;
}

TPanel::TPanel(TComponent *AOwner) : TCustomControl(AOwner)
{
    FColor = clBtnFace;
    SetBounds(0, 0, 185, 41);
}

// Works from the outside in: border line, outer bevel, border gap, inner bevel, caption.
// AdjustClientRect adds up the same insets for the child controls, so a change to one needs the
// same change in the other.
void TPanel::Paint()
{
    TCanvas *c = Canvas();
    QRect r = ClientRect();
    c->Brush()->SetColor(FColor);
    c->FillRect(r);
    if (FBorderStyle == bsSingle)
        Frame3D(c, r, clWindowFrame, clWindowFrame, 1);
    // Shrinks r, captured by reference, by one bevel. bvSpace takes up the width without drawing;
    // a lowered bevel is a raised one with its two colours swapped.
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        if (cut == bvSpace) {
            r.adjust(FBevelWidth, FBevelWidth, -FBevelWidth, -FBevelWidth);
            return;
        }
        const bool raised = cut == bvRaised;
        Frame3D(c, r, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight, FBevelWidth);
    };
    bevel(FBevelOuter);
    r.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    bevel(FBevelInner);
    if (FText.isEmpty() || !FShowCaption)
        return;
    // Both tables are indexed by the enum's value, so they must keep the order of TAlignment and
    // TVerticalAlignment.
    static const unsigned align[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    static const unsigned valign[] = {DT_TOP, DT_BOTTOM, DT_VCENTER};
    c->SetFont(Font());
    // A clear brush keeps the text from filling its background over the panel.
    c->Brush()->SetStyle(bsClear);
    DrawText(c, FText, r, DT_SINGLELINE | DT_EXPANDTABS | align[FAlignment] | valign[FVerticalAlignment]);
}

void TPanel::SetShowCaption(bool Value)
{
    if (Value != FShowCaption) {
        FShowCaption = Value;
        Invalidate();
    }
}

void TPanel::AdjustClientRect(QRect &Rect) const
{
    // With BorderWidth 2, a single border and one bevel of width 1, the inset is 2 + 1 + 1 = 4 on
    // each side, and a 185x41 panel leaves 177x33 for its children.
    int inset = FBorderWidth + (FBorderStyle == bsSingle ? 1 : 0);
    if (FBevelOuter != bvNone)
        inset += FBevelWidth;
    if (FBevelInner != bvNone)
        inset += FBevelWidth;
    Rect.adjust(inset, inset, -inset, -inset);
}

// The bevel and border setters change what AdjustClientRect returns, so they realign the children
// before repainting.
void TPanel::SetBevelInner(TBevelCut Value) { FBevelInner = Value; Realign(); Invalidate(); }
void TPanel::SetBevelOuter(TBevelCut Value) { FBevelOuter = Value; Realign(); Invalidate(); }
// A bevel width below 1 becomes 1; to have no bevel, set the cut to bvNone.
void TPanel::SetBevelWidth(int Value) { FBevelWidth = std::max(Value, 1); Realign(); Invalidate(); }
void TPanel::SetBorderWidth(int Value) { FBorderWidth = std::max(Value, 0); Realign(); Invalidate(); }
void TPanel::SetBorderStyle(TBorderStyle Value) { FBorderStyle = Value; Realign(); Invalidate(); }
// The alignments move only the caption, so a repaint is enough.
void TPanel::SetAlignment(TAlignment Value) { FAlignment = Value; Invalidate(); }
void TPanel::SetVerticalAlignment(TVerticalAlignment Value) { FVerticalAlignment = Value; Invalidate(); }

// ---- TImage ---------------------------------------------------------------------------------------

TImage::TImage(TComponent *AOwner) : TGraphicControl(AOwner), FPicture(new TPicture)
{
    SetBounds(0, 0, 105, 105);
    // SetPicture only assigns and leaves the resizing and repainting to this handler.
    FPicture->OnChange = [this](TObject *) { PictureChanged(); };
}

TImage::~TImage()
{
    // Unhooked first, so that nothing the picture does while it is destroyed can call into an
    // image that is going away.
    FPicture->OnChange = nullptr;
    delete FPicture;
}

void TImage::SetPicture(TPicture *Value) { FPicture->Assign(Value); }
// Going through PictureChanged applies the picture's size at once when AutoSize is turned on.
// Turning it off leaves the bounds as they are.
void TImage::SetAutoSize(bool Value) { FAutoSize = Value; PictureChanged(); }
void TImage::SetCenter(bool Value) { FCenter = Value; Invalidate(); }
void TImage::SetStretch(bool Value) { FStretch = Value; Invalidate(); }
void TImage::SetProportional(bool Value) { FProportional = Value; Invalidate(); }

void TImage::SetTransparent(bool Value)
{
    FTransparent = Value;
    // With no graphic yet, the flag just waits in FTransparent; PictureChanged passes it on when
    // one arrives.
    if (TGraphic *g = FPicture->Graphic())
        g->SetTransparent(Value);
    Invalidate();
}

void TImage::PictureChanged()
{
    if (TGraphic *g = FPicture->Graphic()) {
        // The test for Transparent keeps this from going round again if SetTransparent itself
        // reports a change. The flag is only ever turned on here, so a graphic that is transparent
        // by itself stays so.
        if (FTransparent && !g->Transparent())
            g->SetTransparent(true);
        // An empty graphic is passed over, so AutoSize does not collapse the control to nothing.
        if (FAutoSize && !g->Empty())
            SetBounds(FLeft, FTop, g->Width(), g->Height());
    }
    Invalidate();
}

// Where the picture goes, in the control's coordinates. Stretch alone fills the control;
// Proportional alone shrinks a picture that is too large but does not enlarge a small one; both
// together scale either way and keep the shape.
QRect TImage::DestRect() const
{
    const int pw = FPicture->Width(), ph = FPicture->Height();
    int w = pw, h = ph;
    if (FStretch || (FProportional && (pw > FWidth || ph > FHeight))) {
        if (FProportional && pw > 0 && ph > 0) {
            // Compares the two aspect ratios by cross-multiplication, with no rounding. A 200x200
            // picture in a 100x50 control gives 20000 > 10000, so the height is the limit: h is 50
            // and w is 200 * 50 / 200 = 50.
            if (FWidth * ph > FHeight * pw) {
                h = FHeight;
                w = pw * FHeight / ph;
            } else {
                w = FWidth;
                h = ph * FWidth / pw;
            }
        } else {
            w = FWidth;
            h = FHeight;
        }
    }
    QRect r(0, 0, w, h);
    // The offset may be negative: a picture 120 wide in a control 100 wide starts at -10 and is
    // cut equally on both sides.
    if (FCenter)
        r.moveTo((FWidth - w) / 2, (FHeight - h) / 2);
    return r;
}

void TImage::Paint()
{
    if (TGraphic *g = FPicture->Graphic(); g && !g->Empty())
        Canvas()->StretchDraw(DestRect(), g);
}

// ---- TSplitter ------------------------------------------------------------------------------------

TSplitter::TSplitter(TComponent *AOwner) : TGraphicControl(AOwner)
{
    FAlign = alLeft;
    FCursor = crHSplit;
    FParentColor = true;
    SetBounds(0, 0, 3, 100);
}

TControl *TSplitter::FindControl() const
{
    if (!FParent)
        return nullptr;
    // the control aligned the same way that touches the splitter's leading edge
    for (int i = 0; i < FParent->ControlCount(); ++i) {
        TControl *c = FParent->Controls(i);
        // Hidden controls are passed over, so one whose old bounds happen to touch the splitter is
        // not resized.
        if (c == this || !c->Visible() || c->Align() != FAlign)
            continue;
        // The edges must meet exactly: an alLeft control at 0 with width 185 belongs to a splitter
        // at 185. For other alignments nothing matches and the result is null, which leaves
        // dragging without effect.
        switch (FAlign) {
        case alLeft: if (c->Left() + c->Width() == FLeft) return c; break;
        case alRight: if (c->Left() == FLeft + FWidth) return c; break;
        case alTop: if (c->Top() + c->Height() == FTop) return c; break;
        case alBottom: if (c->Top() == FTop + FHeight) return c; break;
        default: break;
        }
    }
    return nullptr;
}

void TSplitter::Paint()
{
    Canvas()->Brush()->SetColor(FColor);
    Canvas()->FillRect(ClientRect());
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // Looked up at each press, because controls may have been moved, hidden or added since the
    // last drag.
    FControl = FindControl();
    // Kept in screen coordinates: the splitter moves along with the neighbour it resizes, so
    // positions relative to itself would shift during the drag.
    FDownPos = ClientToScreen(QPoint(X, Y));
    if (FControl)
        FStartSize = FAlign == alLeft || FAlign == alRight ? FControl->Width() : FControl->Height();
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FControl || !Shift.Contains(ssLeft))
        return;
    // The distance is counted from the press, not from the last move, so the edge stays in step
    // with the mouse after hitting the limit. From 100 with MinSize 30, dragging 90 left gives 30,
    // and coming back to 60 left gives 40.
    const QPoint d = ClientToScreen(QPoint(X, Y)) - FDownPos;
    int size = FStartSize;
    switch (FAlign) {
    case alLeft: size += d.x(); break;
    // For right and bottom neighbours, a move towards larger coordinates makes the control
    // smaller, hence the minus.
    case alRight: size -= d.x(); break;
    case alTop: size += d.y(); break;
    case alBottom: size -= d.y(); break;
    default: return;
    }
    size = std::max(size, FMinSize);
    if (FAlign == alLeft || FAlign == alRight)
        FControl->SetWidth(size);
    else
        FControl->SetHeight(size);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (FControl && Button == mbLeft) {
        // Cleared before the event, so mouse moves arriving during the handler no longer resize
        // anything. OnMoved also fires for a press and release without any movement, provided a
        // neighbour was found.
        FControl = nullptr;
        if (OnMoved)
            OnMoved(this);
    }
}

// ---- TRadioGroup ----------------------------------------------------------------------------------

TRadioGroup::TRadioGroup(TComponent *AOwner)
    : TGroupBox(AOwner), FItems(new TStringList), FGroup(new QButtonGroup(Widget()))
{
    FTabStop = true;
    // An edit of the list rebuilds the buttons, also when it is made through Items() and not
    // through SetItems.
    FItems->OnChange = [this](TObject *) { UpdateButtons(); };
    // idClicked comes from clicks and not from setChecked, so the changes SetItemIndex makes do
    // not return here. A click on the button already chosen is ignored.
    QObject::connect(FGroup, &QButtonGroup::idClicked, FHandle, [this](int id) {
        if (id != FItemIndex) {
            FItemIndex = id;
            GuardedHandler(this, [this] { Click(); });
        }
    });
}

TRadioGroup::~TRadioGroup()
{
    // Unhooked first so that no rebuild starts during destruction. The button group is not deleted
    // here: it is a child of the widget.
    FItems->OnChange = nullptr;
    delete FItems;
}

TStrings *TRadioGroup::Items() const { return FItems; }
void TRadioGroup::SetItems(TStrings *Value) { FItems->Assign(*Value); }

// These two carry the registered Items property as plain lines, while Items() gives code the live
// list.
QStringList TRadioGroup::ItemsList() const
{
    return LinesOf(*FItems);
}

void TRadioGroup::SetItemsList(const QStringList &Value)
{
    SetLinesOf(*FItems, Value);
}

void TRadioGroup::UpdateButtons()
{
    // buttons() returns a list of its own, so removing from the group inside the loop does not
    // disturb the iteration.
    for (QAbstractButton *b : FGroup->buttons()) {
        FGroup->removeButton(b);
        delete b;
    }
    for (int i = 0; i < FItems->Count(); ++i) {
        auto *b = new QRadioButton(FItems->Strings(i), Widget());
        // A button's id is its item's index, which is why clicks and FItemIndex need no
        // translation.
        FGroup->addButton(b, i);
        b->show();
    }
    // If the list became too short, the choice is dropped without a Click: index 3 with two items
    // left becomes -1.
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    if (FItemIndex >= 0)
        FGroup->button(FItemIndex)->setChecked(true);
    ArrangeButtons();
}

void TRadioGroup::ArrangeButtons()
{
    // The group keeps the buttons in the order they were added, which is the order of the items.
    // The early return for an empty group also keeps rows from being 0 in the division below.
    const QList<QAbstractButton *> buttons = FGroup->buttons();
    if (buttons.isEmpty())
        return;
    const int columns = std::max(FColumns, 1);
    // Rounded up, and filled column by column: five buttons in two columns make (5 + 1) / 2 = 3
    // rows, with buttons 0 to 2 in the first column and 3 and 4 in the second.
    const int rows = (int(buttons.size()) + columns - 1) / columns;
    const int top = 14, colWidth = (FWidth - 8) / columns;
    // For a height of 105 and three rows this is (105 - 14 - 4) / 3 = 29. The buttons then stand
    // 29 apart, each at most 20 high.
    const int rowHeight = std::max(1, (FHeight - top - 4) / rows);
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(8 + (i / rows) * colWidth, top + (i % rows) * rowHeight, colWidth - 4, std::min(rowHeight, 20));
}

void TRadioGroup::SetItemIndex(int Value)
{
    // An index outside the list means no choice, the same as -1.
    if (Value < -1 || Value >= FItems->Count())
        Value = -1;
    if (Value == FItemIndex)
        return;
    FItemIndex = Value;
    if (Value >= 0) {
        FGroup->button(Value)->setChecked(true);
    } else if (QAbstractButton *b = FGroup->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for that one step.
        FGroup->setExclusive(false);
        b->setChecked(false);
        FGroup->setExclusive(true);
    }
    // Click also runs when code changes the index, not only for the user's clicks; setting the
    // same index again returned earlier.
    Click();
}

void TRadioGroup::SetColumns(int Value)
{
    FColumns = std::clamp(Value, 1, 16);
    ArrangeButtons();
}

void TRadioGroup::BoundsChanged()
{
    TGroupBox::BoundsChanged();
    ArrangeButtons();
}

// ---- TGauge ---------------------------------------------------------------------------------------

TGauge::TGauge(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 100, 100);
}

// Raising the minimum above the maximum takes the maximum along, and SetMaxValue does the reverse,
// so the order that std::clamp requires in SetProgress holds. From 0 to 100, setting the minimum
// to 150 makes the maximum and the progress 150 too.
void TGauge::SetMinValue(int Value) { FMinValue = Value; FMaxValue = std::max(FMaxValue, Value); SetProgress(FProgress); Invalidate(); }
void TGauge::SetMaxValue(int Value) { FMaxValue = Value; FMinValue = std::min(FMinValue, Value); SetProgress(FProgress); Invalidate(); }
void TGauge::SetKind(TGaugeKind Value) { FKind = Value; Invalidate(); }
void TGauge::SetForeColor(TColor Value) { FForeColor = Value; Invalidate(); }
void TGauge::SetBackColor(TColor Value) { FBackColor = Value; Invalidate(); }
void TGauge::SetShowText(bool Value) { FShowText = Value; Invalidate(); }

void TGauge::SetProgress(int Value)
{
    Value = std::clamp(Value, FMinValue, FMaxValue);
    if (Value != FProgress) {
        FProgress = Value;
        Invalidate();
    }
}

int TGauge::PercentDone() const
{
    // In 64 bits, so neither a wide range nor the multiplication by 100 overflows. An empty range
    // counts as 0 percent; otherwise the result is cut towards zero: 2 out of 3 gives 66.
    const qint64 range = qint64(FMaxValue) - FMinValue;
    return range <= 0 ? 0 : int((qint64(FProgress) - FMinValue) * 100 / range);
}

void TGauge::Paint()
{
    TCanvas *c = Canvas();
    QRect r = ClientRect();
    c->Brush()->SetColor(FBackColor);
    c->Pen()->SetColor(clBlack);
    c->Rectangle(r);
    // The bar lies inside the one-pixel outline: a gauge 100 wide has 98 to fill, and 25 percent
    // is 98 * 25 / 100 = 24 pixels.
    r.adjust(1, 1, -1, -1);
    const int pct = PercentDone();
    c->Brush()->SetColor(FForeColor);
    // The vertical bar grows from the bottom: with rows 1 to 98 and a height of 24 it starts at 98
    // + 1 - 24 = 75. A kind not named here gets no fill, just the text.
    if (FKind == gkHorizontalBar)
        c->FillRect(QRect(r.left(), r.top(), r.width() * pct / 100, r.height()));
    else if (FKind == gkVerticalBar)
        c->FillRect(QRect(r.left(), r.bottom() + 1 - r.height() * pct / 100, r.width(), r.height() * pct / 100));
    else if (FKind == gkPie)
        c->WithPainter([&](QPainter &p) {
            // QPainter counts angles in sixteenths of a degree, with positive ones
            // counterclockwise. The pie starts at twelve o'clock and runs clockwise: 25 percent is
            // -1440, a quarter turn.
            p.setBrush(ToQColor(FForeColor));
            p.setPen(Qt::NoPen);
            p.drawPie(r, 90 * 16, -pct * 360 * 16 / 100);
        });
    if (!FShowText)
        return;
    c->SetFont(Font());
    c->Brush()->SetStyle(bsClear);
    QRect t = ClientRect();
    const QString text = QString::number(pct) + QLatin1Char('%');
    // the text shows in the background colour over the done part and the fore colour elsewhere
    c->Font()->SetColor(FForeColor == clBlack && FKind != gkText ? clWhite : FBackColor);
    // The text is drawn twice from the same rectangle, each pass clipped to one side of the bar's
    // edge, so a character can change colour in its middle. For the other kinds this pass covers
    // the whole width.
    c->WithPainter([&](QPainter &p) {
        p.setClipRect(QRect(r.left(), r.top(), FKind == gkHorizontalBar ? r.width() * pct / 100 : r.width(), r.height()));
        // DrawText may change the rectangle it is given, so each pass works on a copy.
        QRect tt = t;
        DrawText(c, text, tt, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    });
    c->Font()->SetColor(FForeColor);
    c->WithPainter([&](QPainter &p) {
        // For kinds other than the horizontal bar, this clip starts beyond the right edge of the
        // inner area and the second pass shows nothing there.
        p.setClipRect(QRect(r.left() + (FKind == gkHorizontalBar ? r.width() * pct / 100 : r.width()), r.top(), r.width(), r.height()));
        QRect tt = t;
        DrawText(c, text, tt, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    });
}

// ---- TSpeedButton ---------------------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent *AOwner) : TGraphicControl(AOwner), FGlyph(new TBitmap)
{
    FColor = clBtnFace;
    SetBounds(0, 0, 23, 22);
    // Edits made directly to the glyph repaint the button; SetGlyph relies on this as well.
    FGlyph->OnChange = [this](TObject *) { Invalidate(); };
}

TSpeedButton::~TSpeedButton()
{
    delete FGlyph;
}

void TSpeedButton::SetDown(bool Value)
{
    // A button outside a group cannot be put in the down state; it looks sunken only while
    // pressed.
    if (FGroupIndex == 0)
        Value = false;
    if (Value == FDown)
        return;
    if (!Value && !FAllowAllUp)
        return;   // the group keeps one button down
    FDown = Value;
    // The other buttons of the group under the same parent are raised by writing FDown directly,
    // since SetDown(false) would be refused on them without AllowAllUp.
    if (Value && FParent)
        for (int i = 0; i < FParent->ControlCount(); ++i)
            if (auto *b = dynamic_cast<TSpeedButton *>(FParent->Controls(i)); b && b != this && b->FGroupIndex == FGroupIndex)
                b->FDown = false, b->Invalidate();
    Invalidate();
}

void TSpeedButton::SetFlat(bool Value) { FFlat = Value; Invalidate(); }
void TSpeedButton::SetGlyph(TBitmap *Value) { FGlyph->Assign(Value); }
void TSpeedButton::SetNumGlyphs(int Value) { FNumGlyphs = std::clamp(Value, 1, 4); Invalidate(); }
void TSpeedButton::SetLayout(TButtonLayout Value) { FLayout = Value; Invalidate(); }
void TSpeedButton::SetMargin(int Value) { FMargin = Value; Invalidate(); }
void TSpeedButton::SetSpacing(int Value) { FSpacing = Value; Invalidate(); }

void TSpeedButton::Click()
{
    // The state changes before the inherited Click, so whatever that runs sees the new Down.
    // Without AllowAllUp, clicking the button that is down leaves it down.
    if (FGroupIndex != 0)
        SetDown(FAllowAllUp ? !FDown : true);
    TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FEnabled) {
        // FPressed is the passing sunken look while the mouse button is held; FDown is the lasting
        // state of a group. Paint treats either one as sunken.
        FPressed = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FPressed) {
        FPressed = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::CMMouseEnter(TMessage &Message)
{
    FMouseInControl = true;
    // The mouse changes the look of flat buttons only: Paint leaves their frame out until the
    // mouse is over them or they are sunken.
    if (FFlat)
        Invalidate();
    TGraphicControl::CMMouseEnter(Message);
}

void TSpeedButton::CMMouseLeave(TMessage &Message)
{
    FMouseInControl = false;
    if (FFlat)
        Invalidate();
    TGraphicControl::CMMouseLeave(Message);
}

namespace {

// The glyph (cell Index of its strip) and the caption as one block, placed by Layout, Margin (-1:
// centred) and Spacing; Offset moves both while the button is down.
void DrawGlyphAndCaption(TCanvas *c, const QRect &r, TBitmap *Glyph, int NumGlyphs, int Index, const QString &Caption,
                         TButtonLayout Layout, int Margin, int Spacing, int Offset, bool WordWrap)
{
    int gw = 0, gh = 0;
    TBitmap part;
    if (!Glyph->Empty()) {
        // The glyph is a strip of cells of equal width: 32 pixels with NumGlyphs 2 gives two of
        // 16. The setters keep NumGlyphs between 1 and 4, so the division has a valid divisor.
        gw = Glyph->Width() / NumGlyphs;
        gh = Glyph->Height();
        part.Image() = Glyph->Image().copy(Index * gw, 0, gw, gh);
        // An image with its own alpha channel is drawn by that; the transparent setting is only
        // for images without one.
        part.SetTransparent(!part.Image().hasAlphaChannel());
    }
    const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    // Spacing counts only when there is both a glyph and a caption, so either one alone is truly
    // centred.
    const int spacing = gw && !Caption.isEmpty() ? Spacing : 0;
    const unsigned flags = WordWrap ? DT_WORDBREAK | DT_CENTER : DT_SINGLELINE;
    QRect tr;
    if (!Caption.isEmpty()) {
        // The caption gets what the glyph leaves: 75 - (16 + 4 + 4) = 51 pixels beside a 16-pixel
        // glyph with Spacing 4. The next call only measures and puts the size needed into tr.
        tr.setWidth(std::max(1, r.width() - (horizontal ? gw + spacing + 4 : 4)));
        DrawText(c, Caption, tr, DT_CALCRECT | flags);
    }
    const int total = horizontal ? gw + spacing + tr.width() : gh + spacing + tr.height();
    const int avail = horizontal ? r.width() : r.height();
    // A negative Margin centres the block: 75 available and 16 + 4 + 30 = 50 used gives a start of
    // 12. Otherwise Margin is the distance from the left or top edge.
    const int start = Margin < 0 ? (avail - total) / 2 : Margin;
    QPoint gp, tp;
    if (horizontal) {
        // Across the layout's direction, glyph and caption are centred separately, so their
        // middles line up whatever their sizes.
        const int gy = (r.height() - gh) / 2, ty = (r.height() - tr.height()) / 2;
        if (Layout == blGlyphLeft) {
            gp = QPoint(r.left() + start, r.top() + gy);
            tp = QPoint(gp.x() + gw + spacing, r.top() + ty);
        } else {
            tp = QPoint(r.left() + start, r.top() + ty);
            gp = QPoint(tp.x() + tr.width() + spacing, r.top() + gy);
        }
    } else {
        const int gx = (r.width() - gw) / 2, tx = (r.width() - tr.width()) / 2;
        if (Layout == blGlyphTop) {
            gp = QPoint(r.left() + gx, r.top() + start);
            tp = QPoint(r.left() + tx, gp.y() + gh + spacing);
        } else {
            tp = QPoint(r.left() + tx, r.top() + start);
            gp = QPoint(r.left() + gx, tp.y() + tr.height() + spacing);
        }
    }
    if (gw)
        c->Draw(gp.x() + Offset, gp.y() + Offset, &part);
    if (!Caption.isEmpty()) {
        c->Brush()->SetStyle(bsClear);
        QRect t(tp.x() + Offset, tp.y() + Offset, tr.width(), tr.height());
        DrawText(c, Caption, t, flags);
    }
}

// the strip's cell: 0 up, 1 disabled, 2 down
int GlyphIndex(int NumGlyphs, bool Enabled, bool Sunken)
{
    // Disabled comes before sunken, and a strip without the wanted cell falls back to cell 0: with
    // two cells, a pressed enabled button shows the first.
    return !Enabled && NumGlyphs > 1 ? 1 : Sunken && NumGlyphs > 2 ? 2 : 0;
}

}  // namespace

void TSpeedButton::Paint()
{
    TCanvas *c = Canvas();
    QRect r = ClientRect();
    const bool sunken = FDown || FPressed;
    c->Brush()->SetColor(FColor);
    c->FillRect(r);
    if (!FFlat || FMouseInControl || sunken)
        Frame3D(c, r, sunken ? clBtnShadow : clBtnHighlight, sunken ? clBtnHighlight : clBtnShadow, 1);
    // The grey must follow SetFont, which would otherwise bring back the control's own colour.
    c->SetFont(Font());
    if (!FEnabled)
        c->Font()->SetColor(clGrayText);
    // While sunken, glyph and caption move one pixel right and down, which gives the pressed look.
    DrawGlyphAndCaption(c, r, FGlyph, FNumGlyphs, GlyphIndex(FNumGlyphs, FEnabled, sunken), FText, FLayout, FMargin,
                        FSpacing, sunken ? 1 : 0, false);
}

// ---- TBitBtn --------------------------------------------------------------------------------------

TBitBtn::TBitBtn(TComponent *AOwner) : TButton(AOwner), FGlyph(new TBitmap)
{
    FGlyph->OnChange = [this](TObject *) { Invalidate(); };
}

TBitBtn::~TBitBtn()
{
    delete FGlyph;
}

void TBitBtn::SetGlyph(TBitmap *Value) { FGlyph->Assign(Value); }
void TBitBtn::SetNumGlyphs(int Value) { FNumGlyphs = std::clamp(Value, 1, 4); Invalidate(); }
void TBitBtn::SetLayout(TButtonLayout Value) { FLayout = Value; Invalidate(); }
void TBitBtn::SetMargin(int Value) { FMargin = Value; Invalidate(); }
void TBitBtn::SetSpacing(int Value) { FSpacing = Value; Invalidate(); }
void TBitBtn::SetWordWrap(bool Value) { FWordWrap = Value; Invalidate(); }
void TBitBtn::SetShowCaption(bool Value) { FShowCaption = Value; Invalidate(); }

// drawn here instead of by the push button's style, so glyph and caption sit as the properties say
void TBitBtn::WMPaint(TMessage &)
{
    QPainter p(Widget());
    // PaintDC points to a painter local to this call, so it may be used only until the method
    // returns.
    PaintDC = &p;
    TCanvas *c = Canvas();
    QRect r = ClientRect();
    // The pressed state is Qt's own here, unlike the speed button's FPressed; the cast requires
    // the widget to be a QPushButton.
    const bool sunken = static_cast<QPushButton *>(Widget())->isDown();
    c->Brush()->SetColor(FColor);
    c->FillRect(r);
    // The extra ring marks the default or focused button and takes one pixel a side from the
    // content.
    if (Default() || Focused())
        Frame3D(c, r, clWindowFrame, clWindowFrame, 1);
    Frame3D(c, r, sunken ? clBtnShadow : clBtnHighlight, sunken ? clBtnHighlight : clBtnShadow, 1);
    c->SetFont(Font());
    if (!FEnabled)
        c->Font()->SetColor(clGrayText);
    DrawGlyphAndCaption(c, r, FGlyph, FNumGlyphs, GlyphIndex(FNumGlyphs, FEnabled, sunken),
                        FShowCaption ? FText : QString(), FLayout, FMargin, FSpacing, sunken ? 1 : 0, FWordWrap);
    // Reset before the painter is destroyed at the end of the method, or the pointer would dangle.
    PaintDC = nullptr;
}

// ---- THintWindow ----------------------------------------------------------------------------------

THintWindow::THintWindow(TComponent *AOwner) : TCustomControl(AOwner)
{
    // A frameless top-level window of the tooltip kind; the attribute below keeps it from taking
    // the activation from the window in use when it is shown.
    Widget()->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    Widget()->setAttribute(Qt::WA_ShowWithoutActivating);
    FColor = clInfoBk;
    Font()->SetColor(clInfoText);
}

QRect THintWindow::CalcHintRect(int MaxWidth, const QString &Hint)
{
    TCanvas measure;
    measure.SetFont(Font());
    // Starts with the widest width allowed and no height; DT_CALCRECT wraps the text within that
    // width and sets the size it needs.
    QRect r(0, 0, MaxWidth, 0);
    DrawText(&measure, Hint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    // Paint insets the text by 2 at each side and 1 at top and bottom. Text of 100x13 gives a
    // window of 106x15 and is painted in 102x13, so it does not wrap differently from how it was
    // measured.
    r.setWidth(r.width() + 6);
    r.setHeight(r.height() + 2);
    return r;
}

void THintWindow::ActivateHint(const QRect &Rect, const QString &Hint)
{
    SetText(Hint);
    // Text and bounds are set before show, so the window does not appear first with its old hint
    // or in its old place.
    SetBounds(Rect.left(), Rect.top(), Rect.width(), Rect.height());
    Widget()->show();
    FVisible = true;
    Invalidate();
}

void THintWindow::ReleaseHandle()
{
    // The widget is only hidden, not destroyed, so ActivateHint can show it again. FVisible is
    // kept in step by hand in both methods.
    Widget()->hide();
    FVisible = false;
}

void THintWindow::Paint()
{
    TCanvas *c = Canvas();
    QRect r = ClientRect();
    c->Brush()->SetColor(FColor);
    c->FillRect(r);
    // FrameRect takes its colour from the brush, so black is set between the fill and the frame.
    c->Brush()->SetColor(clBlack);
    c->FrameRect(r);
    c->SetFont(Font());
    c->Brush()->SetStyle(bsClear);
    r.adjust(2, 1, -2, -1);
    DrawText(c, FText, r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

// Registered properties use the same setters as code does, so their clamping and repainting also
// apply when a value is set by name.
VL_BEGIN_CLASS(TPanel, TCustomControl)
    .Prop("Alignment", &TPanel::Alignment, &TPanel::SetAlignment).Default(qint64(taCenter))
    .Prop("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner).Default(qint64(bvNone))
    .Prop("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter).Default(qint64(bvRaised))
    .Prop("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth).Default(qint64(1)).Range(0, MaxControlExtent)
    .Prop("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle).Default(qint64(bsNone))
    .Prop("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth).Default(qint64(0)).Range(0, MaxControlExtent)
    .Prop("VerticalAlignment", &TPanel::VerticalAlignment, &TPanel::SetVerticalAlignment).Default(qint64(taVerticalCenter))
VL_END_CLASS

VL_BEGIN_CLASS(TImage, TGraphicControl)
    .Prop("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize).Default(qint64(false))
    .Prop("Center", &TImage::Center, &TImage::SetCenter).Default(qint64(false))
    .Prop("Picture", &TImage::Picture, &TImage::SetPicture)
    .Prop("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(qint64(false))
    .Prop("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(qint64(false))
    .Prop("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(qint64(false))
VL_END_CLASS

VL_BEGIN_CLASS(TSplitter, TGraphicControl)
    .Prop("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(qint64(30))
    .Event("OnMoved", &TSplitter::OnMoved)
VL_END_CLASS

VL_BEGIN_CLASS(TRadioGroup, TGroupBox)
    .Prop("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns).Default(qint64(1))
    .Prop("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex).Default(qint64(-1))
    .Prop("Items", &TRadioGroup::ItemsList, &TRadioGroup::SetItemsList)
VL_END_CLASS

VL_BEGIN_CLASS(TGauge, TGraphicControl)
    .Prop("BackColor", &TGauge::BackColor, &TGauge::SetBackColor).TypeName("TColor").Default(qint64(clWhite))
    .Prop("ForeColor", &TGauge::ForeColor, &TGauge::SetForeColor).TypeName("TColor").Default(qint64(clBlack))
    .Prop("Kind", &TGauge::Kind, &TGauge::SetKind).Default(qint64(gkHorizontalBar))
    .Prop("MaxValue", &TGauge::MaxValue, &TGauge::SetMaxValue).Default(qint64(100))
    .Prop("MinValue", &TGauge::MinValue, &TGauge::SetMinValue).Default(qint64(0))
    .Prop("Progress", &TGauge::Progress, &TGauge::SetProgress).Default(qint64(0))
    .Prop("ShowText", &TGauge::ShowText, &TGauge::SetShowText).Default(qint64(true))
VL_END_CLASS

VL_BEGIN_CLASS(TSpeedButton, TGraphicControl)
    .Prop("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(qint64(false))
    .Prop("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(qint64(false))
    .Prop("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(qint64(false))
    .Prop("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph)
    .Prop("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(qint64(0))
    .Prop("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout).Default(qint64(blGlyphLeft))
    .Prop("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin).Default(qint64(-1))
    .Prop("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(qint64(1))
    .Prop("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing).Default(qint64(4))
VL_END_CLASS

VL_BEGIN_CLASS(TBitBtn, TButton)
    .Prop("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph)
    .Prop("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout).Default(qint64(blGlyphLeft))
    .Prop("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin).Default(qint64(-1))
    .Prop("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs).Default(qint64(1))
    .Prop("ShowCaption", &TBitBtn::ShowCaption, &TBitBtn::SetShowCaption).Default(qint64(true))
    .Prop("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing).Default(qint64(4))
    .Prop("WordWrap", &TBitBtn::WordWrap, &TBitBtn::SetWordWrap).Default(qint64(false))
VL_END_CLASS

VL_BEGIN_CLASS(THintWindow, TCustomControl)
VL_END_CLASS
