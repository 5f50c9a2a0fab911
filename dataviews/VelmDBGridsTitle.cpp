/*
 * Keeps the live button or check box in a column title in step with the title's description. A
 * change to that description runs Changed and then UpdateCtrl, which makes a holder on first need,
 * copies the description into it and has the grid place it. The holder works from its own copy and
 * the last cell rectangle, and turns both into bounds, caption, font, glyph and state. Changes to
 * the holder's copy do not start a title update; only the checked state travels back to the title.
 * The controls read hint and visibility from the holder again whenever they paint.
 */
#include "dataviews/VelmDBGridsTitle.h"

#include "controls/VelmColors.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "platform/db/DB.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Messages.h"

namespace {

// A name the holder and its control may bear; a field repeated in two columns, or a field name that
// is no identifier, leaves the second one unnamed rather than failing the paint that made it.
void NameIfFree(TComponent *C, const QString &Name)
{
    // Only EComponentError is swallowed; any other exception still reaches the caller.
    try {
        C->SetName(Name);
    } catch (const EComponentError &) {
    }
}

// The cast is unchecked, so the columns passed here must have a TVelmDBColumnTitle as their title.
// A null column gives null, which callers test for.
TVelmDBColumnTitle *TitleOf(TVelmDBColumn *Column)
{
    return Column ? static_cast<TVelmDBColumnTitle *>(Column->Title()) : nullptr;
}

}  // namespace

// ---- the description ---------------------------------------------------------------------------

TVelmDBColumnTitleCtrlProps::TVelmDBColumnTitleCtrlProps(TObject *Parent)
    : FParent(Parent), FGlyph(std::make_unique<TBitmap>()), FFont(std::make_unique<TFont>())
{
    // Covers edits made to the font in place, such as a new height, which do not pass through
    // SetFont.
    FFont->OnChange = [this](TObject *) { Changed(); };
}

// The handler captures this, so it is unhooked before the members are destroyed.
TVelmDBColumnTitleCtrlProps::~TVelmDBColumnTitleCtrlProps() { FFont->OnChange = nullptr; }

// These values equal the field initialisers, so on a fresh description each setter returns early
// and no update runs.
void TVelmDBColumnTitleCtrlProps::SetButtonDefaults()
{
    SetActive(false);
    SetLeft(0);
    SetTop(0);
    SetWidth(10);
    SetHeight(10);
    SetAlign(alRight);
    SetEnabled(true);
}

// Only a title parent passes the dynamic_cast. For a holder's copy or a free one this does
// nothing, which keeps a title's push into its holder from coming back as another update.
void TVelmDBColumnTitleCtrlProps::Changed()
{
    if (auto *Title = dynamic_cast<TVelmDBColumnTitle *>(FParent))
        Title->UpdateCtrl();
}

// The equality test keeps repeated assignments cheap: SetWidth(10) on a new description, whose
// width is already 10, returns before Changed.
#define VL_PROPS_SETTER(Name, Type, Field) \
    void TVelmDBColumnTitleCtrlProps::Set##Name(Type Value) \
    { \
        if (Field == Value) \
            return; \
        Field = Value; \
        Changed(); \
    }

VL_PROPS_SETTER(Align, TAlign, FAlign)
VL_PROPS_SETTER(Top, int, FTop)
VL_PROPS_SETTER(Left, int, FLeft)
VL_PROPS_SETTER(Width, int, FWidth)
VL_PROPS_SETTER(Height, int, FHeight)
VL_PROPS_SETTER(Caption, const QString &, FCaption)
VL_PROPS_SETTER(Kind, TVelmButtonKind, FKind)
VL_PROPS_SETTER(Alignment, TLeftRight, FAlignment)
VL_PROPS_SETTER(ShowHint, bool, FShowHint)
VL_PROPS_SETTER(Hint, const QString &, FHint)
VL_PROPS_SETTER(Enabled, bool, FEnabled)
VL_PROPS_SETTER(ButtonLayout, TButtonLayout, FButtonLayout)
#undef VL_PROPS_SETTER

void TVelmDBColumnTitleCtrlProps::SetActive(bool Value)
{
    // Value is forced off before the comparison, so in test mode switching on an inactive
    // description returns without any notice.
    if (TestareMode)
        Value = false;
    if (Value == FActive)
        return;
    FActive = Value;
    Changed();
}

void TVelmDBColumnTitleCtrlProps::SetCtrlType(TVelmDBColumnTitleCtrlType Value)
{
    if (Value == FCtrlType)
        return;
    // The field is set before RecreateControl, which reads it to choose the class. On a title's
    // description the new type arrives here a second time, through Changed, UpdateCtrl and the
    // holder's Assign, and it is that second call that rebuilds the control.
    FCtrlType = Value;
    if (auto *Holder = dynamic_cast<TVelmDBColumnTitleCtrl *>(FParent))
        Holder->RecreateControl();
    Changed();
}

// A click changes the holder's copy, while later updates copy the title's description over it.
// Writing the state back to the title keeps the next update from undoing the click.
void TVelmDBColumnTitleCtrlProps::SetChecked(bool Value)
{
    if (Value == FChecked)
        return;
    FChecked = Value;
    // the title remembers the state a user clicked, without rebuilding the control for it
    if (auto *Holder = dynamic_cast<TVelmDBColumnTitleCtrl *>(FParent))
        if (TVelmDBColumnTitle *Title = TitleOf(Holder->ParentColumn()))
            Title->ButtonProps()->FChecked = Value;
    Changed();
}

// There is no equality test: the bitmap is copied and Changed runs on every call, even for the
// same picture.
void TVelmDBColumnTitleCtrlProps::SetGlyph(TBitmap *Value)
{
    FGlyph->Assign(Value);
    Changed();
}

void TVelmDBColumnTitleCtrlProps::SetFont(TFont *Value)
{
    // the font's change notice runs the update once the copy is whole
    FFont->OnChange = nullptr;
    FFont->Assign(Value);
    FFont->OnChange = [this](TObject *) { Changed(); };
    Changed();
}

// Copies through the setters, so on a title's description each differing value runs its own
// update. While the title is inactive and has no holder those updates return at once; Active comes
// after the geometry, caption and type, so a holder made at that point already finds them set.
void TVelmDBColumnTitleCtrlProps::Assign(TPersistent *Source)
{
    auto *S = dynamic_cast<TVelmDBColumnTitleCtrlProps *>(Source);
    if (!S) {
        TPersistent::Assign(Source);
        return;
    }
    if (S == this)
        return;
    SetLeft(S->FLeft);
    SetTop(S->FTop);
    SetWidth(S->FWidth);
    SetHeight(S->FHeight);
    SetAlign(S->FAlign);
    SetCaption(S->FCaption);
    SetGlyph(S->FGlyph.get());
    SetKind(S->FKind);
    SetButtonLayout(S->FButtonLayout);
    SetFont(S->FFont.get());
    SetCtrlType(S->FCtrlType);
    SetChecked(S->FChecked);
    SetAlignment(S->FAlignment);
    SetActive(S->FActive);
    SetShowHint(S->FShowHint);
    SetHint(S->FHint);
    SetEnabled(S->FEnabled);
}

// ---- the title ---------------------------------------------------------------------------------

TVelmDBColumnTitle::TVelmDBColumnTitle(TColumn *Column)
    : TColumnTitle(Column), FCtrlProps(std::make_unique<TVelmDBColumnTitleCtrlProps>(this))
{
    Font()->SetHeight(-11);
    // Runs while the base title and the description are already built; as no value differs from
    // its default, no control is made here.
    FCtrlProps->SetButtonDefaults();
}

TVelmDBColumnTitle::~TVelmDBColumnTitle()
{
    // The holder goes first, while the description still exists. With both pointers empty
    // afterwards, a late UpdateCtrl or ControlActive finds nothing to work on.
    delete FCtrl;
    FCtrl = nullptr;
    FCtrlProps.reset();
}

void TVelmDBColumnTitle::SetButtonProps(TVelmDBColumnTitleCtrlProps *Value)
{
    FCtrlProps->Assign(Value);
    UpdateCtrl();
}

bool TVelmDBColumnTitle::ControlActive() const { return FCtrlProps && FCtrlProps->Active(); }

// An inactive title without a holder stays without one, so plain columns cost no control. Once
// made, the holder of a title switched off at run time is kept and hidden, ready for the next
// activation; at design time it is deleted instead.
void TVelmDBColumnTitle::UpdateCtrl()
{
    // while the title is made or goes, its description is not whole
    if (!FCtrlProps)
        return;
    if (!FCtrlProps->Active() && !FCtrl)
        return;
    auto *Column = static_cast<TVelmDBColumn *>(FColumn);
    TVelmDBCustomGrid *Grid = Column->VelmGrid();
    const bool Designing = Grid && Grid->HasState(csDesigning);
    if (Designing && !FCtrlProps->Active()) {
        delete FCtrl;
        FCtrl = nullptr;
        return;
    }
    GetCtrl()->SetCtrlProps(FCtrlProps.get());
    if (Grid)
        Grid->PlaceTitleControls(Column);
    // Designing can only be true with a grid, so the pointer needs no further test here.
    if (Designing) {
        if (FCtrlProps->Active() && FCtrl)
            Grid->Invalidate();
        Grid->Update();
    }
}

// Creates the holder on first use and refreshes it on later calls. The current type is passed to
// the constructor, so the copy that follows finds it unchanged and does not build the control
// twice.
TVelmDBColumnTitleCtrl *TVelmDBColumnTitle::GetCtrl()
{
    auto *Column = static_cast<TVelmDBColumn *>(FColumn);
    if (!FCtrl) {
        TVelmDBCustomGrid *Grid = Column->VelmGrid();
        FCtrl = new TVelmDBColumnTitleCtrl(Grid, Grid, Column, FCtrlProps->CtrlType());
    }
    FCtrl->SetCtrlProps(FCtrlProps.get());
    FCtrl->SetVisible(Column->Visible());
    // Set after the copy, which would overwrite it, and on the holder's description only, so the
    // title's own Enabled is untouched. A read-only column that is no selector and has
    // ButtonNotReadOnly off gets false; a selector column gets true even when read-only.
    FCtrl->CtrlProps()->SetEnabled(Column->IsSelector() || Column->ButtonNotReadOnly || !Column->ReadOnly());
    return FCtrl;
}

// An assigned caption wins, then the field's display name, then the column's field name. A display
// name that differs from FOriginalFieldName in case alone yields the original spelling: "CLIENTID"
// against "ClientId" gives "ClientId", while "Client" stays as it is.
QString TVelmDBColumnTitle::GetPatchCaption() const
{
    if (CaptionAssigned())
        return Caption();
    auto *Column = static_cast<TVelmDBColumn *>(FColumn);
    if (TField *F = Column->Field()) {
        const QString Name = F->DisplayName();
        return Name.toUpper() == Column->FOriginalFieldName.toUpper() ? Column->FOriginalFieldName : Name;
    }
    return Column->FieldName();
}

// ---- the holder --------------------------------------------------------------------------------

TVelmDBColumnTitleCtrl::TVelmDBColumnTitleCtrl(TComponent *AOwner, TWinControl *Parent, TVelmDBColumn *ParentColumn,
                                               TVelmDBColumnTitleCtrlType CtrlType)
    : TComponent(AOwner), FCtrlProps(std::make_unique<TVelmDBColumnTitleCtrlProps>(this))
{
    // Until the first Draw or SetParentRect supplies a title cell, the owner's whole client area
    // stands in for it.
    if (auto *C = dynamic_cast<TControl *>(AOwner))
        FParentRect = C->ClientRect();
    FCtrlType = CtrlType;
    FParent = Parent;
    FParentColumn = ParentColumn;
    // ParentColumn must not be null, as it is read here without a test. A parent named G1 and a
    // field ID give Ctrl_G1_ID for the holder and B_G1_ID for its control.
    const QString Suffix = (Parent ? Parent->Name() : QString()) + u'_' + ParentColumn->FieldName();
    NameIfFree(this, QStringLiteral("Ctrl_") + Suffix);
    // Written straight to the field because SetCtrlType would build the control itself.
    // RecreateControl then builds it once, after FParent, which it uses, has been set.
    FCtrlProps->FCtrlType = CtrlType;
    RecreateControl();
    if (FControl)
        NameIfFree(FControl, QStringLiteral("B_") + Suffix);
    FCtrlProps->SetButtonDefaults();
}

TVelmDBColumnTitleCtrl::~TVelmDBColumnTitleCtrl()
{
    // The pointer is cleared before the delete, so a notice or click that arrives during it finds
    // no control.
    TControl *C = FControl;
    FControl = nullptr;
    delete C;
}

// When something else destroys the control, such as its parent window, forgetting it here prevents
// a second delete later.
void TVelmDBColumnTitleCtrl::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FControl)
        FControl = nullptr;
}

// Assign alone changes only the stored copy, since Changed does nothing for a holder; the explicit
// call then updates the control once for the whole set of values.
void TVelmDBColumnTitleCtrl::SetCtrlProps(TVelmDBColumnTitleCtrlProps *Value)
{
    FCtrlProps->Assign(Value);
    UpdateControl();
}

bool TVelmDBColumnTitleCtrl::GetVisible() const { return FVisible && FParentColumn && FParentColumn->Visible(); }

// Builds the bare control for the current type. It stays hidden and without size until
// UpdateControl fills it in. An unknown type leaves FControl null, which UpdateControl accepts.
void TVelmDBColumnTitleCtrl::RecreateControl()
{
    if (FControl) {
        TControl *Old = FControl;
        FControl = nullptr;
        delete Old;
    }
    TControl *C = nullptr;
    switch (FCtrlProps->CtrlType()) {
    case ctctButton: C = new TVelmDBColumnTitleButton(this); break;
    case ctctCheckbox: C = new TVelmDBColumnTitleCheckbox(this); break;
    default: return;
    }
    FControl = C;
    C->FreeNotification(this);
    if (FParent)
        C->FreeNotification(FParent);
    // Hidden and empty before it gets a parent, so that it does not appear at a wrong place in the
    // grid.
    C->SetVisible(false);
    C->SetBounds(0, 0, 0, 0);
    if (FParent)
        C->SetParent(FParent);
    // The column's handler is looked up at each click, so one assigned or removed later takes
    // effect without a rebuild. It receives the visual control as sender, not the holder.
    C->OnClick = [this](TObject *) {
        if (FParentColumn && FParentColumn->OnTitleButtonClick && FControl)
            FParentColumn->OnTitleButtonClick(FControl);
    };
}

void TVelmDBColumnTitleCtrl::Draw(const QRect &DestRect)
{
    // Stored first, because GetAlignRect computes the new bounds from it.
    FParentRect = DestRect;
    UpdateControl();
}

// The states tested are the holder's own, not the grid's. With Reading false only csLoading
// counts.
bool TVelmDBColumnTitleCtrl::GridBusy(bool Reading) const
{
    if (HasState(csLoading) || (Reading && (HasState(csReading) || HasState(csDesigning))))
        return true;
    return false;
}

// Edges are inclusive, hence the one added or taken off. In a cell from 0 to 99, a width of 10
// aligned right starts at 99 - 10 + 1 = 90 and ends at 99. Top and bottom alignment honour the
// Left offset but ignore Top; only the default case uses both offsets together with both sizes.
QRect TVelmDBColumnTitleCtrl::GetAlignRect() const
{
    const QRect &PR = FParentRect;
    const TVelmDBColumnTitleCtrlProps *P = FCtrlProps.get();
    // rectangles with inclusive edges, as (left, top, right, bottom)
    auto Edges = [](int L, int T, int R, int B) { return QRect(QPoint(L, T), QPoint(R, B)); };
    switch (P->Align()) {
    case alTop: return Edges(PR.left() + P->Left(), PR.top(), PR.right(), PR.top() + P->Height() - 1);
    case alBottom: return Edges(PR.left() + P->Left(), PR.bottom() - P->Height() + 1, PR.right(), PR.bottom());
    case alLeft: return Edges(PR.left(), PR.top(), PR.left() + P->Width(), PR.bottom());
    case alRight: return Edges(PR.right() - P->Width() + 1, PR.top(), PR.right(), PR.bottom());
    // The cell is limited to the column's width and the height of row 0. A non-empty Observatii
    // pulls the right edge in by 8: a cell starting at 0 and 100 wide, over a column 80 wide, ends
    // at 0 + 80 - 8 = 72.
    case alClient: {
        int W = PR.width(), H = PR.height();
        if (FParentColumn) {
            W = std::min(W, FParentColumn->Width());
            if (auto *G = FParentColumn->VelmGrid(); G && G->RowCount() > 0)
                H = std::min(H, G->RowHeights(0));
        }
        const int E = FParentColumn && !FParentColumn->Observatii().isEmpty() ? -8 : 0;
        return Edges(PR.left(), PR.top(), PR.left() + W + E, PR.top() + H);
    }
    default: return QRect(PR.left() + P->Left(), PR.top() + P->Top(), P->Width(), P->Height());
    }
}

// Caption and font come from the same source, and Font is a borrowed pointer that stays with the
// title or the description. Without a title the description is used, even for an empty caption.
void TVelmDBColumnTitleCtrl::CaptionAndFont(QString &Caption, TFont *&Font) const
{
    const TVelmDBColumnTitleCtrlProps *P = FCtrlProps.get();
    TVelmDBColumnTitle *Title = TitleOf(FParentColumn);
    if (P->Caption().isEmpty() && P->Align() == alClient && Title) {
        Caption = Title->Caption();
        Font = Title->Font();
    } else {
        Caption = P->Caption();
        Font = P->Font();
    }
}

void TVelmDBColumnTitleCtrl::UpdateControl()
{
    // While the grid loads nothing is touched; a later update or Draw has to bring the control up
    // to date.
    if (TVelmDBCustomGrid *G = FParentColumn ? FParentColumn->VelmGrid() : nullptr; G && G->HasState(csLoading))
        return;
    FIsUpdating = true;
    FVisible = FCtrlProps->Active();
    // The branch follows the control's real class, not the type field, and a null control matches
    // neither.
    if (auto *B = dynamic_cast<TVelmGlassButton *>(FControl))
        UpdateButton(B);
    else if (auto *C = dynamic_cast<TVelmActiveCheckBox *>(FControl))
        UpdateCheckbox(C);
    // Comes last, so the control appears only after its bounds and look are set.
    if (FControl)
        FControl->SetVisible(GetVisible());
}

void TVelmDBColumnTitleCtrl::UpdateButton(TVelmGlassButton *B)
{
    const TVelmDBColumnTitleCtrlProps *P = FCtrlProps.get();
    TVelmDBColumnTitle *Title = TitleOf(FParentColumn);
    if (Title)
        B->SetColor(Title->Color());
    B->SetEnabled(P->Enabled());
    // an inactive description keeps the control where it was
    if (P->Active() && !GridBusy(true)) {
        // Converts inclusive edges to a size: 90 to 99 is 99 - 90 + 1 = 10 pixels.
        const QRect R = GetAlignRect();
        B->SetBounds(R.left(), R.top(), R.right() - R.left() + 1, R.bottom() - R.top() + 1);
    }
    QString Caption;
    TFont *Font = nullptr;
    CaptionAndFont(Caption, Font);
    B->SetCaption(Caption);
    B->SetFont(Font);
    // A selector column ignores the description's glyph and takes the shared selector picture, or
    // none when there is no ImageSource.
    if (FParentColumn && FParentColumn->IsSelector()) {
        TBitmap *Selector = ImageSource ? ImageSource->GlifeImg()->GlifeGetImage(glSelector) : nullptr;
        B->SetGlyph(Selector);
        // the glass face paints its picture, not the bitmap glyph
        if (Selector && B->Glyph_Pict()->Graphic() == nullptr) {
            TPicture Pict;
            Pict.SetGraphic(Selector);
            B->SetGlyph_Pict(&Pict);
        }
        B->Tag = 0;
        B->SetCentered(true);
        B->SetGlyph_UseColor(true);
        B->SetGlyph_MaskColor(clOther);
    } else {
        B->SetGlyph(P->Glyph());
        // The kind is tested first, so an auto-complete column with a kind other than mkCustom
        // gets -9900, not -9990. The selector branch above uses 0.
        if (P->Kind() != mkCustom)
            B->Tag = -9900;
        else if (FParentColumn && FParentColumn->IsAutoComplete())
            B->Tag = -9990;
        else
            B->Tag = -9999;
    }
    B->SetKind(P->Kind());
    B->SetButtonLayout(P->ButtonLayout());
}

void TVelmDBColumnTitleCtrl::UpdateCheckbox(TVelmActiveCheckBox *C)
{
    const TVelmDBColumnTitleCtrlProps *P = FCtrlProps.get();
    TVelmDBColumnTitle *Title = TitleOf(FParentColumn);
    if (Title)
        C->SetColor(Title->Color());
    C->SetEnabled(P->Enabled());
    // Unlike the button, the check box is also placed at design time, since csDesigning is not
    // tested here.
    if (P->Active() && !HasState(csLoading) && !HasState(csReading)) {
        const QRect R = GetAlignRect();
        C->SetBounds(R.left(), R.top(), R.right() - R.left() + 1, R.bottom() - R.top() + 1);
    }
    QString Caption;
    TFont *Font = nullptr;
    CaptionAndFont(Caption, Font);
    C->SetCaption(Caption);
    C->SetFont(Font);
    // the state is the description's: no click notice for it
    TNotifyEvent Click = std::move(C->OnClick);
    // A moved-from handler is left in an unspecified state, so it is cleared explicitly. Otherwise
    // SetChecked could run the column's title click handler during a mere refresh.
    C->OnClick = nullptr;
    C->SetChecked(P->Checked());
    C->OnClick = std::move(Click);
    C->SetAlignment(P->Alignment());
    C->SetHint(P->Hint());
    C->SetShowHint(P->ShowHint());
    if (Title)
        C->SetColor(Title->Color());
}

// ---- the visual controls -----------------------------------------------------------------------

TVelmDBColumnTitleButton::TVelmDBColumnTitleButton(TComponent *AOwner) : TVelmGlassButton(AOwner)
{
    // A negative height is a character height in pixels.
    Font()->SetHeight(-11);
    SetTipBulina(1);
}

// The column may be shown or hidden without an update of the holder, so visibility is compared
// again at paint time and set only if it differs. At design time the button's visibility is left
// alone. The owner is the holder, as RecreateControl made it.
void TVelmDBColumnTitleButton::WMPaint(TMessage &Message)
{
    if (auto *Holder = dynamic_cast<TVelmDBColumnTitleCtrl *>(Owner())) {
        SetShowHint(Holder->CtrlProps()->ShowHint());
        SetHint(Holder->CtrlProps()->Hint());
        if (!HasState(csDesigning) && Visible() != Holder->GetVisible())
            SetVisible(Holder->GetVisible());
    }
    TVelmGlassButton::WMPaint(Message);
}

void TVelmDBColumnTitleCheckbox::WMPaint(TMessage &Message)
{
    if (auto *Holder = dynamic_cast<TVelmDBColumnTitleCtrl *>(Owner())) {
        SetShowHint(Holder->CtrlProps()->ShowHint());
        SetHint(Holder->CtrlProps()->Hint());
        if (Visible() != Holder->GetVisible())
            SetVisible(Holder->GetVisible());
    }
    TVelmActiveCheckBox::WMPaint(Message);
}

// The base class decides whether the state changes; only a real change is passed to the holder's
// description, whose SetChecked carries it on to the title.
void TVelmDBColumnTitleCheckbox::Toggle()
{
    const bool Was = Checked();
    TVelmActiveCheckBox::Toggle();
    if (Checked() != Was)
        if (auto *Holder = dynamic_cast<TVelmDBColumnTitleCtrl *>(Owner()))
            Holder->CtrlProps()->SetChecked(Checked());
}

// ---- the grid's command notices ----------------------------------------------------------------

void TVelmDBGridWMCommandReflect(TWinControl *, TMessage &Message)
{
    // For a control's notice LParam is that control's window handle; menu and accelerator commands
    // carry 0 there. When no control is found, Message.Result stays as it was.
    if (Message.Msg != WM_COMMAND)
        return;
    if (TWinControl *Control = FindControl(reinterpret_cast<HWND>(Message.LParam)))
        Message.Result = Control->Perform(CN_COMMAND, Message.WParam, Message.LParam);
}

// The names are bound to the same setters that code calls, so setting a property by name on a
// title's description updates the live control too.
VL_BEGIN_CLASS(TVelmDBColumnTitleCtrlProps, TPersistent)
    .Prop("Active", &TVelmDBColumnTitleCtrlProps::Active, &TVelmDBColumnTitleCtrlProps::SetActive)
    .Prop("Align", &TVelmDBColumnTitleCtrlProps::Align, &TVelmDBColumnTitleCtrlProps::SetAlign)
    .Prop("Top", &TVelmDBColumnTitleCtrlProps::Top, &TVelmDBColumnTitleCtrlProps::SetTop)
    .Prop("Left", &TVelmDBColumnTitleCtrlProps::Left, &TVelmDBColumnTitleCtrlProps::SetLeft)
    .Prop("Width", &TVelmDBColumnTitleCtrlProps::Width, &TVelmDBColumnTitleCtrlProps::SetWidth)
    .Prop("Height", &TVelmDBColumnTitleCtrlProps::Height, &TVelmDBColumnTitleCtrlProps::SetHeight)
    .Prop("CtrlType", &TVelmDBColumnTitleCtrlProps::CtrlType, &TVelmDBColumnTitleCtrlProps::SetCtrlType)
    .Prop("Caption", &TVelmDBColumnTitleCtrlProps::Caption, &TVelmDBColumnTitleCtrlProps::SetCaption).Default(QString())
    .Prop("Glyph", &TVelmDBColumnTitleCtrlProps::Glyph, &TVelmDBColumnTitleCtrlProps::SetGlyph)
    .Prop("Kind", &TVelmDBColumnTitleCtrlProps::Kind, &TVelmDBColumnTitleCtrlProps::SetKind).Default(qint64(mkCustom))
    .Prop("Font", &TVelmDBColumnTitleCtrlProps::Font, &TVelmDBColumnTitleCtrlProps::SetFont)
    .Prop("Checked", &TVelmDBColumnTitleCtrlProps::Checked, &TVelmDBColumnTitleCtrlProps::SetChecked)
    .Prop("Alignment", &TVelmDBColumnTitleCtrlProps::Alignment, &TVelmDBColumnTitleCtrlProps::SetAlignment)
    .Prop("ShowHint", &TVelmDBColumnTitleCtrlProps::ShowHint, &TVelmDBColumnTitleCtrlProps::SetShowHint)
    .Prop("Hint", &TVelmDBColumnTitleCtrlProps::Hint, &TVelmDBColumnTitleCtrlProps::SetHint).Default(QString())
    .Prop("Enabled", &TVelmDBColumnTitleCtrlProps::Enabled, &TVelmDBColumnTitleCtrlProps::SetEnabled)
    .Prop("ButtonLayout", &TVelmDBColumnTitleCtrlProps::ButtonLayout, &TVelmDBColumnTitleCtrlProps::SetButtonLayout)
        .Default(qint64(blGlyphLeft))
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBColumnTitle, TColumnTitle)
    .Prop("ButtonProps", &TVelmDBColumnTitle::ButtonProps, &TVelmDBColumnTitle::SetButtonProps)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBColumnTitleCtrl, TComponent)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBColumnTitleButton, TVelmGlassButton)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBColumnTitleCheckbox, TVelmActiveCheckBox)
VL_END_CLASS
