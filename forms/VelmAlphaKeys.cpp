/*
 * Shows on-screen pads for letters, numbers, searching and dates from a single form class, whose
 * Tag picks the layout. Execute chooses one of three shared pads, sets its controls and runs it
 * modally; with no control to edit it makes a hidden edit and hands its text back on mrOk. The
 * show handler decides where keys go, sizes and places the pad, then docks the edited control into
 * PBuffer, and the close handler puts it back. Key clicks become window messages to that control,
 * except that Enter on a date field writes the calendar's day. Pads stay alive between calls, so
 * state left from one showing has to be reset for the next.
 */
#include "forms/VelmAlphaKeys.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmDBActives.h"
#include "controls/VelmImageSource.h"
#include "core/OptiuniVizualizare.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "forms/VelmMultiLangDlg.h"
#include "controls/VelmPanels.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Messages.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <memory>

// The three pads are created on first use and then kept. They stay null until Execute needs them.
TFrmAlphaKeys *FrmAlphaKeys = nullptr;
TFrmAlphaKeys *FrmNumPad = nullptr;
TFrmAlphaKeys *FrmSearchPad = nullptr;
// Set only while Execute runs with an edit of its own; null at all other times.
TVelmActiveEdit *AlphaKeysHiddenEdit = nullptr;

namespace {

constexpr int Gap = 3;
constexpr int Margin = 10;
// A marker and not real text: passed to Execute as the data text, it selects the search pad.
const QString SearchText = QStringLiteral("%SEARCH%");

// The fixed sizes here and below serve only while there is no Screen object.
int ScreenWidth() { return Screen ? Screen->Width() : 1024; }
int ScreenHeight() { return Screen ? Screen->Height() : 768; }

bool IsDateField(const TField *F)
{
    return F && (F->DataType() == ftDate || F->DataType() == ftDateTime || F->DataType() == ftTimeStamp);
}

// The character a key types, by its Tag; null for keys that type nothing.
QChar KeyChar(const TVelmGlassButton *B)
{
    // Tags 0 to 2 type the first character of the caption, so changing a caption changes what the
    // key types, and "&&" still types a single '&'. Tags 3, 4, 5 and 9 stand for Enter, space, Esc
    // and backspace.
    switch (B->Tag) {
    case 0:
    case 1:
    case 2: {
        const QString C = B->Caption();
        return C.isEmpty() ? QChar() : C.at(0);
    }
    case 3: return QChar(13);
    case 4: return QChar(32);
    case 5: return QChar(27);
    case 9: return QChar(8);
    default: break;
    }
    return QChar();
}

// The shifted partner of a sign key, both ways.
QChar Partner(QChar C)
{
    // Partners share a position, so both strings must keep the same length and order: '1' at 0
    // pairs with '!', '/' at the end with '?'. A character in neither string comes back unchanged.
    static const QString Plain = QStringLiteral("1234567890-=[];'\\,./");
    static const QString Shifted = QStringLiteral("!@#$%^&*()_+{}:\"|<>?");
    qsizetype i = Plain.indexOf(C);
    if (i >= 0)
        return Shifted.at(i);
    i = Shifted.indexOf(C);
    return i >= 0 ? Plain.at(i) : C;
}

// The day is the whole part of a TDateTime and the time its fraction: 45000.75 gives 45000.
TDateTime WholeDay(TDateTime V) { return std::floor(V); }

}  // namespace

// ---- the call ---------------------------------------------------------------------------------------

int TFrmAlphaKeys::Execute(const QString &Titlu, bool Parola, bool Numeric, TWinControl *aAlignControl,
                           TWinControl *aFilterControl, QString &aDataText, TVelmForm *aForm, const QString &aMask)
{
    AlphaKeysHiddenEdit = nullptr;
    std::unique_ptr<TVelmActiveEdit> Hidden;
    if (!aAlignControl) {
        Hidden.reset(new TVelmActiveEdit(nullptr));
        Hidden->isAlphaKeyEditor = true;
        Hidden->SetVisible(false);
        // Keys reach the edit as window messages, for which it needs a parent and a handle even
        // though it is invisible.
        if (Application && Application->MainForm())
            Hidden->SetParent(static_cast<TWinControl *>(Application->MainForm()));
        // Puts the hidden edit where the filter control is, so that Place can align the pad to it.
        // With no filter control it stays at 0, 0, which is read below as a request to centre.
        const QPoint At = aFilterControl ? aFilterControl->ClientOrigin() : QPoint(0, 0);
        Hidden->SetTop(At.y());
        Hidden->SetLeft(At.x());
        Hidden->SetColor(AlphaKeysHighlight);
        Hidden->Font()->SetColor(clBlack);
        Hidden->SetText(aDataText);
        Hidden->SetEditMask(aMask);
        if (!aMask.isEmpty())
            Hidden->Tag = 1;
        if (Parola)
            Hidden->SetPasswordChar(u'*');
        AlphaKeysHiddenEdit = Hidden.get();
    }
    const bool SavedTouch = TouchScreenMode;
    // Runs on every way out, before Hidden itself is destroyed, so the global pointer does not
    // outlive the edit.
    struct TRestore {
        bool Saved;
        ~TRestore()
        {
            TouchScreenMode = Saved;
            AlphaKeysHiddenEdit = nullptr;
        }
    } Restore{SavedTouch};

    // The search marker wins over Numeric. The pads are separate objects, so a number pad can open
    // on top of the date or letter pad.
    TFrmAlphaKeys **Slot = aDataText == SearchText ? &FrmSearchPad : Numeric ? &FrmNumPad : &FrmAlphaKeys;
    if (!*Slot) {
        *Slot = New<TFrmAlphaKeys>(Application);
        (*Slot)->SetDoubleBuffered(true);
        (*Slot)->SaveName = Slot == &FrmSearchPad ? QStringLiteral("FrmSearchPad")
                            : Slot == &FrmNumPad  ? QStringLiteral("FrmNumPad")
                                                  : QStringLiteral("FrmAlphaKeys");
        // The search pad starts with 1 as well; its show handler changes that to 3 before the
        // layout is chosen.
        if (Slot != &FrmAlphaKeys)
            (*Slot)->Tag = 1;
    }
    TFrmAlphaKeys *Pad = *Slot;
    // Enter on a real keyboard then acts like the pad's own Enter key. The hidden edit dies with
    // this call, so the handler is not left behind.
    if (Hidden)
        Hidden->OnKeyPress = [Pad](TObject *S, QChar &K) { Pad->BufferKeyPress(S, K); };

    Pad->Centrat = Hidden && Hidden->Left() + Hidden->Top() == 0;
    Pad->Clona = bool(Hidden);
    Pad->SearchStyle = aDataText == SearchText;
    Pad->SetCaption(Titlu);
    // The pad may have been used before, so data source, field name and output choice are all
    // cleared for this plain, field-less use.
    Pad->DBStyle = false;
    Pad->AlignControl = Hidden ? Hidden.get() : aAlignControl;
    Pad->FilterControl = aFilterControl;
    Pad->DataSource = nullptr;
    Pad->DataField.clear();
    Pad->CazCuloare = 0;
    Pad->ClientForm = aForm;
    if (Hidden || Pad->Top() + Pad->Height() > ScreenHeight())
        Pad->SetPosition(poScreenCenter);
    const int Result = Pad->ShowModal();
    // The caller's text changes only on mrOk and only with the hidden edit; a real align control
    // already holds what was typed.
    if (Hidden && Result == mrOk)
        aDataText = Hidden->Text();
    // The hidden edit was made without an owner, so this takes effect only for a real align
    // control.
    if (TWinControl *A = Hidden ? Hidden.get() : aAlignControl)
        if (auto *F = dynamic_cast<TVelmForm *>(A->Owner()))
            F->SetBackgroundMoveEnabled(false);
    return Result;
}

void FinalizeVelmAlphaKeys()
{
    // The pads were created with Application as owner, which frees them; here only the pointers
    // are dropped.
    FrmAlphaKeys = FrmNumPad = FrmSearchPad = nullptr;
    TouchScreenMode = false;
}

// ---- the form ---------------------------------------------------------------------------------------

void TFrmAlphaKeys::VelmTitleFormCreate(TObject *)
{
    CapsOn = ShiftOn = Centrat = Clona = false;
    // The key types its caption, so this makes it type the separator of the current format
    // settings.
    bpctx->SetCaption(QString(FormatSettings.DecimalSeparator));
    // Zero matches no real size, so the first resize lays out the letter pad.
    LastW = LastH = 0;
    // Kept before any layout stretches PTop, since the search layout computes the pad's size from
    // this height.
    DesignStripHeight = PTop->Height();
}

void TFrmAlphaKeys::VelmTitleFormShow(TObject *)
{
    // No shadows while a pad is on screen; the close handler gives the option back.
    if (OptObj) {
        KOptiuniShadows = OptObj->Shadows;
        OptObj->Shadows = false;
    }
    // All three strips start hidden, whatever the last showing left, and the branches below show
    // the ones they need.
    PDatePick->SetVisible(false);
    PBuffer->SetVisible(false);
    PButt->SetVisible(false);

    if (DBStyle && SearchStyle) {
        OutPutControlPrim = AlignControl;
        OutPutControlSec = FilterControl;
        // With CazCuloare at 0 the keys go to the align control, otherwise to the filter control.
        // The same choice returns in the other modes.
        OutPutControl = CazCuloare != 0 ? FilterControl : AlignControl;
        PButt->SetVisible(true);
    } else if (DBStyle) {
        OutPutControl = AlignControl;
        if (Tag == 2) {
            if (!TouchScreenMode)
                DatePad->SetParentFont(true);
            try {
                TField *F = DataSource && DataSource->DataSet() ? DataSource->DataSet()->FieldByName(DataField) : nullptr;
                // An empty field offers today, provided the calendar's limits allow it.
                if (F && F->IsNull()) {
                    Ora = Minut = 0;
                    const TDateTime Today = Date();
                    if (Today >= DatePad->MinDate() && Today <= DatePad->MaxDate())
                        DatePad->SetDate(Today);
                    if (TimeVisible) {
                        XD->SetDate(Today);
                        XT->SetTime(Now());
                    }
                } else if (F) {
                    const TDateTime V = F->AsDateTime();
                    DatePad->SetDate(WholeDay(V));
                    XD->SetDate(DatePad->Date());
                    if (TimeVisible) {
                        const double Frac = V - WholeDay(V);
                        // Rounds to the nearest minute, because a stored time may lie slightly
                        // below it: 14:30 is about 0.604167, times 1440 gives 870, so Ora is 14
                        // and Minut 30.
                        const int M = int(std::lround(Frac * 1440));
                        Ora = M / 60;
                        Minut = M - 60 * Ora;
                        ShowOra();
                        ShowMinut();
                        XT->SetTime(Frac);
                    }
                }
            } catch (const Exception &) {
                // a value the calendar cannot show leaves the pad's controls as they were
            }
        } else {
            PBuffer->SetVisible(true);
        }
    } else if (SearchStyle) {
        // Must be set before the switch below, which takes the search strip's layout from it.
        Tag = 3;
        OutPutControlPrim = AlignControl;
        OutPutControlSec = nullptr;
        OutPutControl = CazCuloare != 0 ? FilterControl : AlignControl;
        PButt->SetVisible(true);
    } else {
        OutPutControl = CazCuloare != 0 ? FilterControl : AlignControl;
        OutPutControlPrim = AlignControl;
        OutPutControlSec = FilterControl;
        PBuffer->SetVisible(true);
    }
    // With PBuffer hidden there is no other strip to cancel from, so the small cancel key appears.
    // The letter layout decides this again for itself.
    BCancelMic->SetVisible(!PBuffer->Visible());

    switch (Tag) {
    case 1:
        if (Width() > 500) {
            // Shrinks a wide pad around its middle: Left 100 and Width 600 become 225 and 350.
            SetLeft(Left() + (Width() - 350) / 2);
            SetWidth(350);
        }
        PAlphaPad->SetVisible(false);
        PNumPad->SetVisible(true);
        // Keeps the pad taller than wide: a height of 400 gives a width of 280. Setting the size
        // only when it differs avoids a needless resize.
        if (const int W = int(std::nearbyint(Height() * 0.7)); W != Width())
            SetWidth(W);
        break;
    case 2:
        PAlphaPad->SetVisible(false);
        PNumPad->SetVisible(false);
        PTop->SetVisible(false);
        PDatePick->SetVisible(true);
        PDateTime->SetAlign(alClient);
        // Touch mode picks the time on PTime's large buttons, otherwise the XT editor is used; the
        // two are not active together. Without TimeVisible neither is.
        PTime->SetVisible(TouchScreenMode && TimeVisible);
        XT->SetEnabled(!TouchScreenMode && TimeVisible);
        if (TestareMode) {
            SetWidth(400);
            SetHeight(350);
        }
        break;
    case 3:
        // the strip's keys are as high as the top strip of the form resource: the strip fills the
        // pad once shown, and a pad shown again must not grow from its own keys
        if (const int W = (DesignStripHeight - 2 * PTop->BorderWidth()) * 6 + 20; W != Width())
            SetWidth(W);
        for (TControl *C : {static_cast<TControl *>(BFiltru), static_cast<TControl *>(BGrila),
                            static_cast<TControl *>(BSort), static_cast<TControl *>(BAdaug),
                            static_cast<TControl *>(BEdit), static_cast<TControl *>(PDatePick),
                            static_cast<TControl *>(PAlphaPad), static_cast<TControl *>(PNumPad)})
            C->SetVisible(false);
        PTop->SetAlign(alClient);
        // and the pad as high as the strip with its keys, not as the form resource made it
        if (const int H = Height() - PTop->Height() + DesignStripHeight; H != Height())
            SetHeight(H);
        break;
    default:
        // Fixes the letter pad's proportions: a width of 920 gives a height of 400.
        if (const int H = int(std::nearbyint(Width() / 2.3)); H != Height())
            SetHeight(H);
        PAlphaPad->SetVisible(true);
        PNumPad->SetVisible(false);
        BCancelMic->SetVisible(!PButt->Visible());
        break;
    }

    // The order matters: the size is settled above, Place uses it, the resize handler lays out the
    // keys, and docking comes last because it measures PBuffer and JALON.
    Place();
    VelmTitleFormResize(this);
    DockAlignControl();
    if (PBuffer->Visible())
        if (auto *E = dynamic_cast<TMaskEdit *>(AlignControl)) {
            // SetFocus raises on a control that cannot take the focus, so it is asked first.
            if (E->CanFocus())
                E->SetFocus();
            // On the number pad the old value is selected, so the first digit replaces it;
            // elsewhere the caret goes to the end and typing adds to the text.
            if (Tag == 1)
                E->SelectAll();
            else {
                E->SetSelStart(int(E->Text().size()));
                E->SetSelLength(0);
            }
        }
}

void TFrmAlphaKeys::Place()
{
    const int SW = ScreenWidth(), SH = ScreenHeight();
    // Keeps the pad between the screen's edges: on a screen 1024 wide, a pad of 400 asked for at
    // 800 lands at 624, and one asked for at -30 lands at 0.
    const auto ClampLeft = [&](int L) { return std::min(std::max(L, 0), SW - Width()); };
    if (ClientForm) {
        // The pad goes 5 pixels below the client form, but not past the main form's bottom edge.
        SetTop(ClientForm->Top() + ClientForm->Height() + 5);
        if (TCustomForm *Main = Application ? Application->MainForm() : nullptr) {
            const int MainBottom = Main->Top() + Main->Height();
            if (Top() + Height() > MainBottom)
                SetTop(MainBottom - Height());
        }
        // If moving the pad up made it cover the client form, that form is pushed up too. With the
        // form at 300 and 300 high, a pad 400 high and the main form's bottom at 800, the pad
        // lands at 400 and the form at 100.
        if (Top() < ClientForm->Top() + ClientForm->Height())
            ClientForm->SetTop(Top() - ClientForm->Height());
        // If there is no room above either, the client form starts at the top of the screen and is
        // cut to end where the pad begins.
        if (ClientForm->Top() < 0) {
            ClientForm->SetTop(0);
            ClientForm->SetHeight(Top());
        }
        SetLeft(ClampLeft(ClientForm->Left() + (ClientForm->Width() - Width()) / 2));
    } else if (AlignControl && AlignControl->Left() + AlignControl->Top() != 0) {
        const QPoint O = AlignControl->ClientOrigin();
        // The pad covers the control it edits, which is docked into the pad anyway. If it would
        // run off the bottom, it moves above the filter control, or above the align control
        // without one, and returns if that is off the top.
        SetTop(O.y());
        if (Top() + Height() > SH) {
            SetTop((FilterControl ? FilterControl->ClientOrigin().y() : O.y()) - Height());
            if (Top() < 0)
                SetTop(O.y());
        }
        SetLeft(ClampLeft(O.x() + (AlignControl->Width() - Width()) / 2));
    } else {
        SetTop((SH - Height()) / 2);
        SetLeft((SW - Width()) / 2);
    }
    // Centring overrides only the horizontal position found above.
    if (Centrat)
        SetLeft((SW - Width()) / 2);
    // Last check for all three cases: a pad still reaching below the screen is centred vertically.
    if (Top() + Height() > SH)
        SetTop((SH - Height()) / 2);
}

void TFrmAlphaKeys::VelmTitleFormClose(TObject *, TCloseAction &)
{
    // The borrowed control goes home first; after that the references are dropped, because the pad
    // object stays alive and must not point at controls of a form that may be gone.
    UndockAlignControl();
    DataSource = nullptr;
    OutPutControl = OutPutControlPrim = OutPutControlSec = nullptr;
    if (OptObj)
        OptObj->Shadows = KOptiuniShadows;
}

// ---- docking ----------------------------------------------------------------------------------------

namespace {
bool TakesBigFont(const TWinControl *C)
{
    // Asked by both docking and undocking, so the font size is put back exactly for the kinds of
    // control whose size was saved.
    return dynamic_cast<const TComboBox *>(C) || dynamic_cast<const TVelmActiveEdit *>(C) ||
           dynamic_cast<const TVelmDBActiveEdit *>(C);
}
}  // namespace

void TFrmAlphaKeys::DockAlignControl()
{
    // The search strip and the date pad do not show the edited control, so it stays where it is.
    // UndockAlignControl tests the same conditions.
    if (!AlignControl || SearchStyle || Tag == 2)
        return;
    if (TakesBigFont(AlignControl)) {
        OldFontSize = AlignControl->Font()->Size();
        AlignControl->Font()->SetSize(19);
    }
    OldParent = AlignControl->Parent();
    // Right and bottom are stored as Left + Width and Top + Height. They must be read back by
    // subtraction: for Left 10 and Width 100, 110 - 10 gives 100, while QRect's own width() would
    // answer 101.
    OldSize = QRect(QPoint(AlignControl->Left(), AlignControl->Top()),
                    QPoint(AlignControl->Left() + AlignControl->Width(), AlignControl->Top() + AlignControl->Height()));
    OldAnchors = AlignControl->Anchors();
    // Without anchors, the change of parent and bounds cannot stretch the control. All four are
    // set once it has its final place, so from then on it follows PBuffer.
    AlignControl->SetAnchors({});
    AlignControl->SetParent(PBuffer);
    AlignControl->SetBounds(JALON->Left(), JALON->Top(), PBuffer->Width() - 40, JALON->Height());
    TraceMessage(QStringLiteral("PBuffer.Height "), QString::number(PBuffer->Height()));
    TraceMessage(QStringLiteral("AlignControl.Height "), QString::number(AlignControl->Height()));
    AlignControl->SetAnchors({akLeft, akTop, akRight, akBottom});
    // Only the hidden edit was invisible; a real control is already showing.
    if (Clona)
        AlignControl->SetVisible(true);
}

void TFrmAlphaKeys::UndockAlignControl()
{
    // A control already at its old parent was given back before, so a second call changes nothing.
    if (!AlignControl || SearchStyle || Tag == 2 || AlignControl->Parent() == OldParent)
        return;
    if (Clona)
        AlignControl->SetVisible(false);
    // Parent first, since the saved bounds are relative to it.
    AlignControl->SetParent(OldParent);
    AlignControl->SetAnchors(OldAnchors);
    AlignControl->SetBounds(OldSize.left(), OldSize.top(), OldSize.right() - OldSize.left(),
                            OldSize.bottom() - OldSize.top());
    if (TakesBigFont(AlignControl))
        AlignControl->Font()->SetSize(OldFontSize);
}

// ---- layout -----------------------------------------------------------------------------------------

namespace {
// Places keys one after another on a row of a grid of W x H cells.
struct TRow {
    // Row and Col count from 1, and X0 is the left edge before the first gap.
    int Row, X0, W, H, Col = 1;
    void Put(TControl *C)
    {
        if (!C)
            return;
        // A gap comes before each cell: with X0 at 10, W at 40 and Gap at 3, the first key lands
        // at 13 and the second at 56. A null control is skipped without using up a column.
        C->SetBounds(X0 + Col * Gap + (Col - 1) * W, Row * Gap + (Row - 1) * H, W, H);
        ++Col;
    }
};
int Right(const TControl *C) { return C->Left() + C->Width(); }
}  // namespace

void TFrmAlphaKeys::VelmTitleFormResize(TObject *)
{
    // A resize can arrive before the components have been loaded.
    if (!PAlphaPad)
        return;   // still loading
    switch (Tag) {
    case 2:
        PBut->SetLeft((Panel19->Width() - PBut->Width()) / 2);
        PPick->SetLeft((PEditDT->Width() - PPick->Width()) / 2);
        POraMin->SetLeft((PTime->Width() - POraMin->Width()) / 2);
        break;
    case 1: LayoutNumPad(); break;
    case 3: {
        // The strip's six keys share the width left between the two margins; only their width is
        // set here.
        const int W = (PButt->Width() - 2 * Margin) / 6;
        for (const char *N : {"bleftX", "BRightX", "bdownx", "bupx", "benterx", "bCancel"})
            if (auto *C = static_cast<TControl *>(FindComponent(QLatin1String(N))))
                C->SetWidth(W);
        break;
    }
    default: LayoutAlphaPad(); break;
    }
    // Remembered after the layout, so LayoutAlphaPad can skip its work until the size changes
    // again.
    LastW = PAlphaPad->Width();
    LastH = PAlphaPad->Height();
    FitKeyCaptions();
}

void TFrmAlphaKeys::FitKeyCaptions()
{
    // the smallest caption a key shows, in pixels
    constexpr int MinFontPixels = 9;
    for (int i = 0; i < ComponentCount(); ++i) {
        auto *K = dynamic_cast<TVelmGlassButton *>(Components(i));
        if (!K)
            continue;
        // The first pass records the key's original look, and later passes start from that record
        // and not from the already shrunk font. Captions therefore grow back when the pad gets
        // larger.
        const TKeyLook Look = KeyLooks.value(K, {K->Font()->Height(), K->CaptionVisible(), K->Centered()});
        KeyLooks.insert(K, Look);
        QString Text = K->Caption();
        // Measures the text as it is drawn: "&Ok" counts as "Ok" and "&&" as a single '&'. The
        // character \x01 holds the place of a real ampersand while the markers are removed.
        Text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
        // Only negative font heights, which give the character height in pixels, can be shrunk by
        // the loop below.
        if (Text.trimmed().isEmpty() || Look.FontHeight >= 0)
            continue;
        TGraphic *Glyph = K->Kind() != mkCustom && ImageSource ? ImageSource->BtnGraf()->BtnGetGraphic(K->Kind()) : nullptr;
        // the key lays glyph and caption out with three equal gaps: room for two pixels each
        const int Room = K->Width() - (Glyph ? Glyph->Width() / 3 : 0) - 6;
        TFont F;
        F.Assign(K->Font());
        int Height = Look.FontHeight;
        const auto Fits = [&] {
            F.SetHeight(Height);
            return QFontMetrics(ToQFont(F)).horizontalAdvance(Text) <= Room;
        };
        // Heights are negative, so counting up makes the font smaller, from -20 to -19 and so on,
        // until the text fits or reaches 9 pixels.
        while (!Fits() && -Height > MinFontPixels)
            ++Height;
        // A caption that still does not fit is hidden if the key has a glyph to be known by;
        // without one it stays, even if it is cut.
        const bool Shown = Look.CaptionVisible && (Fits() || !Glyph);
        K->Font()->SetHeight(Height);
        K->SetCaptionVisible(Shown);
        // A glyph left alone on its key is centred; otherwise the recorded setting holds.
        K->SetCentered(Look.Centered || !Shown);
    }
}

void TFrmAlphaKeys::LayoutNumPad()
{
    // Four columns and four rows: a panel 352 wide gives (352 - 12 - 20) / 4 = 80 for each key.
    const int W = (PNumPad->Width() - 4 * Gap - 2 * Margin) / 4;
    const int H = (PNumPad->Height() - 4 * Gap - Margin) / 4;
    const auto K = [this](const char *N) { return static_cast<TControl *>(FindComponent(QLatin1String(N))); };
    // Each name stands where its key appears. The empty last cell is covered by the tall Enter key
    // above it.
    const char *Rows[4][4] = {{"b7x", "b8x", "b9x", "bdelx"},
                              {"b4x", "b5x", "b6x", "bcalcely"},
                              {"b1x", "b2x", "b3x", "bentery"},
                              {"b0x", "bpctx", "bminusx", nullptr}};
    for (int r = 0; r < 4; ++r) {
        TRow Row{r + 1, Margin, W, H};
        for (const char *N : Rows[r])
            if (N)
                Row.Put(K(N));
    }
    // Two rows and the gap between them.
    if (TControl *E = K("bentery"))
        E->SetHeight(2 * H + Gap);
}

void TFrmAlphaKeys::LayoutAlphaPad()
{
    // Placing this many keys is costly, so an unchanged size ends here.
    if (PAlphaPad->Width() == LastW && PAlphaPad->Height() == LastH)
        return;
    // Fifteen columns by five rows: a panel 965 wide gives (965 - 45 - 20) / 15 = 60 for each key.
    const int W = (PAlphaPad->Width() - 15 * Gap - 2 * Margin) / 15;
    const int H = (PAlphaPad->Height() - 5 * Gap - Margin) / 5;
    // Put accepts a missing key, but the direct uses of K below do not, so those components must
    // exist under these names.
    const auto K = [this](const QString &N) { return static_cast<TControl *>(FindComponent(N)); };
    const auto PutAll = [&](TRow &Row, const QStringList &Names) {
        for (const QString &N : Names)
            Row.Put(K(N));
    };
    TRow R1{1, Margin, W, H};
    PutAll(R1, {"Bdel", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "b0", "bminus", "begal", "bbk",
                "BCancelMic"});
    // Each letter row is measured from a key of the row before, so the rows have to be laid out
    // from top to bottom. This one starts about a quarter key to the right of b1.
    TRow R2{2, K("b1")->Left() + W / 4 + Gap, W, H};
    PutAll(R2, {"bq", "bw", "be", "br", "bt", "by", "bu", "bi", "bo", "bp", "bpps", "bppd", "benter"});
    TControl *Del = K("Bdel"), *Q = K("bq"), *Enter = K("benter"), *Esc = K("BCancelMic");
    // Fills the space left free by the shifted row, from Bdel's left edge up to bq; BCaps does the
    // same for the next row.
    K("bTab")->SetBounds(Del->Left(), Q->Top(), Q->Left() - Gap - Del->Left(), H);
    Enter->SetHeight(2 * H + Gap);
    // Enter is two rows high and reaches the right edge of the BCancelMic key above it.
    Enter->SetWidth(Right(Esc) - Enter->Left());
    TRow R3{3, Q->Left() + W / 4 + Gap, W, H};
    PutAll(R3, {"ba", "bs", "bd", "bf", "bg", "bh", "bj", "bk", "bl", "bpv", "bap", "bbsl"});
    TControl *A = K("ba"), *Bsl = K("bbsl");
    K("BCaps")->SetBounds(Del->Left(), A->Top(), A->Left() - Gap - Del->Left(), H);
    pFenta->SetLeft(Right(Bsl) + Gap - pFenta->Width());
    pFenta->SetTop(Bsl->Top() - Gap);
    // One key width is taken off because bsl comes first in this row; bz then sits about a quarter
    // key to the right of ba.
    TRow R4{4, A->Left() + W / 4 - W, W, H};
    PutAll(R4, {"bsl", "bz", "bx", "bc", "bv", "bb", "bn", "bm", "bvirg", "bpct", "bup", "bins", "bpgup", "bhome"});
    TControl *Home = K("bhome");
    Home->SetWidth(Right(Enter) - Home->Left());
    // The top of the fifth row: five gaps and four keys, so 175 for keys 40 high.
    const int Top5 = 5 * Gap + 4 * H;
    // Pairs a bottom-row key with the one above it, whose left edge it takes.
    const std::pair<const char *, const char *> Under[] = {
        {"bleft", "bpct"}, {"bdown", "bup"}, {"bright", "bins"}, {"bpgdown", "bpgup"}, {"bend", "bhome"}};
    for (const auto &[N, Above] : Under)
        K(N)->SetBounds(K(Above)->Left(), Top5, W, H);
    TControl *Space = K("bspace"), *Z = K("bz");
    // The space bar runs from the left edge of bz to the right edge of bvirg.
    Space->SetBounds(Z->Left(), Top5, K("bvirg")->Left() + W - Z->Left(), H);
    bCancel->SetLeft(Esc->Left());
    bCancel->SetWidth(W);
}

// ---- typing -----------------------------------------------------------------------------------------

void TFrmAlphaKeys::SendChar(TWinControl *Target, QChar Ch)
{
    // SendMessage returns only after the control has handled the character, so what follows sees
    // the new text. The last argument is a repeat count of 1.
    if (Target)
        SendMessage(Target->Handle(), WM_CHAR, WPARAM(Ch.unicode()), 1);
}

void TFrmAlphaKeys::SendKeyToOutput(uint16_t Key)
{
    // Editing and arrow keys go to OutPutControl as key-down messages, while characters on a pad
    // outside search mode go to AlignControl.
    if (OutPutControl)
        SendMessage(OutPutControl->Handle(), WM_KEYDOWN, Key, 1);
}

void TFrmAlphaKeys::b1Click(TObject *Sender)
{
    auto *B = dynamic_cast<TVelmGlassButton *>(Sender);
    if (!B)
        return;   // the notch beside Enter types nothing
    const QChar Ch = KeyChar(B);
    const int T = B->Tag;
    if (SearchStyle) {
        if (T == 3) {
            // In search mode Enter closes the pad only from the primary control. From the other
            // one it is passed on as a character, AfterFilterEnter runs, and the pad stays open.
            if (OutPutControl == OutPutControlPrim)
                SetModalResult(mrOk);
            else {
                SendChar(OutPutControl, Ch);
                AfterFilterEnter();
                SetModalResult(mrNone);
            }
        } else if (T == 5) {
            SetModalResult(mrCancel);
        } else if (!Ch.isNull()) {
            SendChar(OutPutControl, Ch);
        }
    } else if (T == 3) {
        // The modal loop looks at the result only after this handler returns, so setting mrNone
        // further down still keeps the pad open.
        SetModalResult(mrOk);
        TField *F = DBStyle && DataSource && DataSource->DataSet() ? DataSource->DataSet()->FindField(DataField) : nullptr;
        // F is null without a bound field. Then, and for fields that hold no date, Enter simply
        // accepts.
        if (IsDateField(F)) {
            if (!CheckWorkingMonth()) {
                // refused: the pad stays open on the calendar, the field keeps its value
                SetModalResult(mrNone);
            } else {
                TDateTime V = WholeDay(DatePad->Date());
                // With the touch panel showing, the time is Ora and Minut: 14 and 30 give 870 /
                // 1440, about 0.604 of a day. Otherwise both parts come from the editors, with the
                // whole days cut off XT's value.
                if (TimeVisible && PTime->Visible())
                    V += (Ora * 60 + Minut) / 1440.0;
                else if (TimeVisible)
                    V = WholeDay(XD->Date()) + (XT->Time() - std::floor(XT->Time()));
                try {
                    TDataSet *D = DataSource->DataSet();
                    // Edit is called only when the dataset is not already being edited or inserted
                    // into.
                    if (D->State() != dsEdit && D->State() != dsInsert)
                        D->Edit();
                    F->SetAsDateTime(V);
                } catch (const Exception &E) {
                    // the field refused the day: said, and the pad stays for another one
                    SetModalResult(mrNone);
                    VelmMessageDlg(E.Message, QString(), mtError, TMsgDlgButtons{mbOK}, mbOK, 0);
                }
            }
        }
    } else {
        if (DBStyle && DataSource && DataSource->DataSet()) {
            TDataSet *D = DataSource->DataSet();
            // The dataset has to be in edit before the character arrives, or a data-aware control
            // would not accept it.
            if (D->State() != dsEdit && D->State() != dsInsert)
                D->Edit();
        }
        if (!Ch.isNull())
            SendChar(AlignControl, Ch);
        // Esc has also been sent to the control as a character by now; this then closes the pad.
        if (T == 5)
            SetModalResult(mrCancel);
    }
    // Shift lasts for one key: the captions flip back after it and ShiftOn is cleared.
    if (ShiftOn) {
        if (CapsOn)
            BCapsClick(nullptr);
        ShiftOn = false;
    }
}

void TFrmAlphaKeys::BCapsClick(TObject *)
{
    for (int i = 0; i < ComponentCount(); ++i) {
        auto *B = dynamic_cast<TVelmGlassButton *>(Components(i));
        if (!B || B->Caption().isEmpty())
            continue;
        // "&&" is how a caption shows one ampersand, so it is reduced to the single character
        // before its partner is looked up.
        const QString Cap = B->Caption() == QLatin1String("&&") ? QStringLiteral("&") : B->Caption();
        if (B->Tag == 1) {
            // Letters differ by 32 between cases, 'a' being 97 and 'A' 65, so tag 1 must stay on
            // keys with a plain Latin letter.
            B->SetCaption(QString(QChar(Cap.at(0).unicode() + (CapsOn ? 32 : -32))));
        } else if (B->Tag == 2 && Cap.size() == 1) {
            const QChar P = Partner(Cap.at(0));
            B->SetCaption(P == u'&' ? QStringLiteral("&&") : QString(P));
        }
    }
    // Flipped after the loop, because the loop still needs the old state to know the direction.
    CapsOn = !CapsOn;
    // Red marks a lasting caps lock; a one-key shift leaves the colour black.
    BCaps->Font()->SetColor(ShiftOn ? clBlack : CapsOn ? TColor(0x0000FF) : clBlack);
}

void TFrmAlphaKeys::bTabClick(TObject *)
{
    // Works as shift, not as a tab. ShiftOn changes before BCapsClick, which reads it for the
    // colour; a second press turns the captions back.
    ShiftOn = !ShiftOn;
    BCapsClick(nullptr);
}

void TFrmAlphaKeys::BdelClick(TObject *)
{
    if (AlignControl) {
        // Everything is selected first, so that a single Delete clears the whole text and not one
        // character.
        if (auto *E = dynamic_cast<TCustomEdit *>(AlignControl))
            E->SelectAll();
        else if (auto *C = dynamic_cast<TComboBox *>(AlignControl))
            C->SelectAll();
    }
    SendKeyToOutput(VK_DELETE);
}

// These keys follow OutPutControl, so in search mode they move in whichever control the show
// handler chose.
void TFrmAlphaKeys::bupClick(TObject *) { SendKeyToOutput(VK_UP); }
void TFrmAlphaKeys::bdownClick(TObject *) { SendKeyToOutput(VK_DOWN); }
void TFrmAlphaKeys::bleftClick(TObject *) { SendKeyToOutput(VK_LEFT); }
void TFrmAlphaKeys::brightClick(TObject *) { SendKeyToOutput(VK_RIGHT); }
void TFrmAlphaKeys::binsClick(TObject *) { SendKeyToOutput(VK_INSERT); }
void TFrmAlphaKeys::bhomeClick(TObject *) { SendKeyToOutput(VK_HOME); }
void TFrmAlphaKeys::bendClick(TObject *) { SendKeyToOutput(VK_END); }
void TFrmAlphaKeys::bpgupClick(TObject *) { SendKeyToOutput(VK_PRIOR); }
void TFrmAlphaKeys::bpgdownClick(TObject *) { SendKeyToOutput(VK_NEXT); }
void TFrmAlphaKeys::VelmButton14Click(TObject *) { SendKeyToOutput(VK_BACK); }
void TFrmAlphaKeys::BGrilaClick(TObject *Sender) { OutputToGrid(Sender); }
void TFrmAlphaKeys::BFiltruClick(TObject *Sender) { OutputToFilter(Sender); }
void TFrmAlphaKeys::FindCol2Click(TObject *Sender) { FindInGrid(Sender); }
void TFrmAlphaKeys::BSortClick(TObject *Sender) { SortGrid(Sender); }

void TFrmAlphaKeys::BufferKeyPress(TObject *, QChar &Key)
{
    if (Key == QChar(13)) {
        // The character is consumed so that the edit does not handle Enter as well; the pad's own
        // Enter key does the rest.
        Key = QChar();
        benter->Click();
    }
}

// ---- the date pad -----------------------------------------------------------------------------------

bool TFrmAlphaKeys::CheckWorkingMonth()
{
    auto *E = dynamic_cast<TVelmDBActiveEdit *>(AlignControl);
    // The limit applies only to a data-aware edit that asks for it. For any other control every
    // day is allowed.
    if (!E || !E->MonthYearReadOnly())
        return true;
    int Y, M, D;
    DecodeDate(DatePad->Date(), Y, M, D);
    // Year and month are joined into one month count, so the same month of another year does not
    // pass: March 2024 is 24291, March 2023 is 24279.
    if (Y * 12 + M == WorkingYear * 12 + WorkingMonth)
        return true;
    VelmMessageDlg(MLCtrl32->mlNuPotiSetaODataCeNuApartineLuniiDeLucru->Text(), QString(), mtError,
                   TMsgDlgButtons{mbOK}, mbOK, 0);
    return false;
}

void TFrmAlphaKeys::XDChange(TObject *)
{
    // XD and the calendar copy their date to each other. The flag stops the change made here from
    // coming back through DatePadClick.
    if (SkipCalendar)
        return;
    SkipCalendar = true;
    try {
        DatePad->SetDate(XD->Date());
    } catch (const Exception &) {
        // a day the calendar refuses leaves it as it was
    }
    // Reached after a refused day too, since the exception ends above; a flag left set would stop
    // the two from following each other.
    SkipCalendar = false;
}

void TFrmAlphaKeys::DatePadClick(TObject *)
{
    if (SkipCalendar)
        return;
    SkipCalendar = true;
    try {
        // The other direction of XDChange, under the same flag.
        XD->SetDate(DatePad->Date());
    } catch (const Exception &) {
    }
    SkipCalendar = false;
}

void TFrmAlphaKeys::XDKeyPress(TObject *, QChar &Key)
{
    if (Key == QChar(13)) {
        Key = QChar();
        BOk->Click();
    }
}

void TFrmAlphaKeys::DatePadDblClick(TObject *) { BOk->Click(); }

int TFrmAlphaKeys::AskNumber(const QString &Caption, const QString &Shown, int Limit)
{
    const bool Saved = TouchScreenMode;
    // The nested number pad runs in touch mode, and the guard gives the caller's mode back on
    // every way out.
    TouchScreenMode = true;
    struct TBack {
        bool Saved;
        ~TBack() { TouchScreenMode = Saved; }
    } Back{Saved};
    QString Text = Shown;
    // No control is passed, so Execute edits a hidden one, centres the pad and returns the text
    // typed.
    if (Execute(Caption, false, true, nullptr, nullptr, Text, nullptr, QString()) != mrOk)
        return -1;
    bool Ok = false;
    const int V = Text.trimmed().isEmpty() ? 0 : Text.trimmed().toInt(&Ok);
    // -1 is kept for a pad that was closed without Enter. Empty text, text that is no number and
    // values out of range all give 0: with a limit of 59, "75" becomes 0.
    return Ok && V >= 0 && V <= Limit ? V : 0;
}

void TFrmAlphaKeys::POraxClick(TObject *)
{
    // a pad closed without Enter keeps the hour shown
    if (const int V = AskNumber(QStringLiteral("Ora"), POrax->Caption(), 23); V >= 0)
        Ora = V;
    ShowOra();
}

void TFrmAlphaKeys::PMinxClick(TObject *)
{
    if (const int V = AskNumber(QStringLiteral("Minut"), PMinx->Caption(), 59); V >= 0)
        Minut = V;
    ShowMinut();
}

void TFrmAlphaKeys::BSOClick(TObject *)
{
    // Stops at 0 and does not wrap round to 23; BCOClick stops at 23 in the same way.
    Ora = std::max(Ora - 1, 0);
    ShowOra();
}

void TFrmAlphaKeys::BCOClick(TObject *)
{
    Ora = std::min(Ora + 1, 23);
    ShowOra();
}

void TFrmAlphaKeys::BSMClick(TObject *)
{
    // Steps down by quarter hours: 30 becomes 15, and 0 stays 0 because -15 is raised to it.
    Minut = std::max((Minut / 15 - 1) * 15, 0);
    ShowMinut();
}

void TFrmAlphaKeys::BCMClick(TObject *)
{
    // Moves up to the next quarter, so 37 becomes 45. The limit of 45 keeps the minutes from
    // reaching 60, and the hour is not carried.
    Minut = std::min((Minut / 15 + 1) * 15, 45);
    ShowMinut();
}

void TFrmAlphaKeys::Panel33Click(TObject *Sender)
{
    if (auto *C = dynamic_cast<TComponent *>(Sender))
        Ora = std::clamp(int(C->Tag), 0, 23);
    ShowOra();
}

void TFrmAlphaKeys::Panel21DblClick(TObject *Sender)
{
    // Takes the hour under the pointer first, then accepts the whole date and time.
    Panel33Click(Sender);
    BOk->Click();
}

void TFrmAlphaKeys::ShowOra() { POrax->SetCaption(QString::number(Ora)); }
void TFrmAlphaKeys::ShowMinut() { PMinx->SetCaption(QString::number(Minut)); }

// Components and handlers are tied to members by these names. Keys that the layout finds through
// FindComponent, such as bq or b7x, have no entry here, so renaming one means changing the
// layout's strings.
VL_BEGIN_CLASS(TFrmAlphaKeys, TVelmDBEditForm)
    .Field("PTop", &TFrmAlphaKeys::PTop)
    .Field("PBuffer", &TFrmAlphaKeys::PBuffer)
    .Field("PButt", &TFrmAlphaKeys::PButt)
    .Field("JALON", &TFrmAlphaKeys::JALON)
    .Field("PAlphaPad", &TFrmAlphaKeys::PAlphaPad)
    .Field("PNumPad", &TFrmAlphaKeys::PNumPad)
    .Field("PDatePick", &TFrmAlphaKeys::PDatePick)
    .Field("PDateTime", &TFrmAlphaKeys::PDateTime)
    .Field("PEditDT", &TFrmAlphaKeys::PEditDT)
    .Field("PPick", &TFrmAlphaKeys::PPick)
    .Field("XD", &TFrmAlphaKeys::XD)
    .Field("XT", &TFrmAlphaKeys::XT)
    .Field("DatePad", &TFrmAlphaKeys::DatePad)
    .Field("PTime", &TFrmAlphaKeys::PTime)
    .Field("POraMin", &TFrmAlphaKeys::POraMin)
    .Field("POra", &TFrmAlphaKeys::POra)
    .Field("POrax", &TFrmAlphaKeys::POrax)
    .Field("PMin", &TFrmAlphaKeys::PMin)
    .Field("PMinx", &TFrmAlphaKeys::PMinx)
    .Field("Panel19", &TFrmAlphaKeys::Panel19)
    .Field("PBut", &TFrmAlphaKeys::PBut)
    .Field("pFenta", &TFrmAlphaKeys::pFenta)
    .Field("BSO", &TFrmAlphaKeys::BSO)
    .Field("BCO", &TFrmAlphaKeys::BCO)
    .Field("BSM", &TFrmAlphaKeys::BSM)
    .Field("BCM", &TFrmAlphaKeys::BCM)
    .Field("BOk", &TFrmAlphaKeys::BOk)
    .Field("VelmGlassButton6", &TFrmAlphaKeys::VelmGlassButton6)
    .Field("BCancelMic", &TFrmAlphaKeys::BCancelMic)
    .Field("BCaps", &TFrmAlphaKeys::BCaps)
    .Field("benter", &TFrmAlphaKeys::benter)
    .Field("bpctx", &TFrmAlphaKeys::bpctx)
    .Field("BFiltru", &TFrmAlphaKeys::BFiltru)
    .Field("BGrila", &TFrmAlphaKeys::BGrila)
    .Field("BSort", &TFrmAlphaKeys::BSort)
    .Field("BAdaug", &TFrmAlphaKeys::BAdaug)
    .Field("BEdit", &TFrmAlphaKeys::BEdit)
    .Field("bCancel", &TFrmAlphaKeys::bCancel)
    .Method("VelmTitleFormCreate", &TFrmAlphaKeys::VelmTitleFormCreate)
    .Method("VelmTitleFormShow", &TFrmAlphaKeys::VelmTitleFormShow)
    .Method("VelmTitleFormResize", &TFrmAlphaKeys::VelmTitleFormResize)
    .Method("VelmTitleFormClose", &TFrmAlphaKeys::VelmTitleFormClose)
    .Method("b1Click", &TFrmAlphaKeys::b1Click)
    .Method("BCapsClick", &TFrmAlphaKeys::BCapsClick)
    .Method("bTabClick", &TFrmAlphaKeys::bTabClick)
    .Method("BdelClick", &TFrmAlphaKeys::BdelClick)
    .Method("bupClick", &TFrmAlphaKeys::bupClick)
    .Method("bdownClick", &TFrmAlphaKeys::bdownClick)
    .Method("bleftClick", &TFrmAlphaKeys::bleftClick)
    .Method("brightClick", &TFrmAlphaKeys::brightClick)
    .Method("binsClick", &TFrmAlphaKeys::binsClick)
    .Method("bhomeClick", &TFrmAlphaKeys::bhomeClick)
    .Method("bendClick", &TFrmAlphaKeys::bendClick)
    .Method("bpgupClick", &TFrmAlphaKeys::bpgupClick)
    .Method("bpgdownClick", &TFrmAlphaKeys::bpgdownClick)
    .Method("VelmButton14Click", &TFrmAlphaKeys::VelmButton14Click)
    .Method("BGrilaClick", &TFrmAlphaKeys::BGrilaClick)
    .Method("BFiltruClick", &TFrmAlphaKeys::BFiltruClick)
    .Method("FindCol2Click", &TFrmAlphaKeys::FindCol2Click)
    .Method("BSortClick", &TFrmAlphaKeys::BSortClick)
    .Method("BufferKeyPress", &TFrmAlphaKeys::BufferKeyPress)
    .Method("XDChange", &TFrmAlphaKeys::XDChange)
    .Method("XDKeyPress", &TFrmAlphaKeys::XDKeyPress)
    .Method("DatePadClick", &TFrmAlphaKeys::DatePadClick)
    .Method("DatePadDblClick", &TFrmAlphaKeys::DatePadDblClick)
    .Method("POraxClick", &TFrmAlphaKeys::POraxClick)
    .Method("PMinxClick", &TFrmAlphaKeys::PMinxClick)
    .Method("BSOClick", &TFrmAlphaKeys::BSOClick)
    .Method("BCOClick", &TFrmAlphaKeys::BCOClick)
    .Method("BSMClick", &TFrmAlphaKeys::BSMClick)
    .Method("BCMClick", &TFrmAlphaKeys::BCMClick)
    .Method("Panel33Click", &TFrmAlphaKeys::Panel33Click)
    .Method("Panel21DblClick", &TFrmAlphaKeys::Panel21DblClick)
VL_END_CLASS
