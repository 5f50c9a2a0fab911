/*
 * Shows one set of columns at a time, principal, secondary or tertiary, to the right of a
 * separator column, and fits the widths to the grid. InitForLoaded counts the sets and finds the
 * separator, and InitSelector ties its title button to ShowHideSecundaryColls. SeparatorMode says
 * which set is on screen, while FShowSecundary and FShowTertiary choose the one for the next
 * switch, with principal when both are false. OldVisible and InvisibleWidth keep what a hidden
 * column goes back to. ShareFreeWidth spreads the remaining space, which its callers work out with
 * FFixDim and ColLineWidth, so InitFixedDims has to come before them.
 */
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBGridsTitle.h"
#include "core/VelmCtrl32Global.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/WinApi.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

// ---- column sets and loading ----------------------------------------------------------------------

bool TVelmDBCustomGrid::InShownSet(const TVelmDBColumn *Column) const
{
    switch (SeparatorMode) {
    case smsPrincipale: return !Column->IsSecondary() && !Column->IsTertiary();
    case smsSecundare: return Column->IsSecondary();
    case smsTertiare: return Column->IsTertiary();
    default: return true;
    }
}

// Adds Free pixels to the given columns, or takes them away when Free is negative, in equal whole
// shares, and then places the pixels that rounding left over. MinWidth limits only the shrinking.
void TVelmDBCustomGrid::ShareFreeWidth(const QList<TVelmDBColumn *> &Sharing, qint64 Free, int MinWidth)
{
    if (Sharing.isEmpty())
        return;
    // The sum is formed in 64 bits and cut to the int range, so a very large share cannot overflow
    // the width.
    const auto widen = [](TColumn *c, qint64 By) {
        c->SetWidth(int(std::clamp(c->Width() + By, qint64(INT_MIN), qint64(INT_MAX))));
    };
    const qint64 n = Sharing.size();
    const qint64 share = qint64(std::nearbyint(double(Free) / double(n)));   // halves to the even neighbour
    // Rounding may give too little or too much, so rest can have either sign. 10 pixels over 4
    // columns give share 2 and rest 2, hence 3, 3, 2, 2; 14 over 4 give share 4 and rest -2, hence
    // 3, 3, 4, 4.
    qint64 rest = Free - share * n;
    if (share > 0) {
        for (TVelmDBColumn *c : Sharing) {
            int d = 0;
            if (rest > 0) {
                d = 1;
                --rest;
            } else if (rest < 0) {
                d = -1;
                ++rest;
            }
            widen(c, share + d);
        }
    } else {
        // Also reached with share 0, when Free is small: 1 pixel over 4 columns gives share 0 and
        // rest 1, and the next loop hands that pixel to the first column wider than MinWidth.
        for (TVelmDBColumn *c : Sharing) {
            if (c->Width() + share > MinWidth)
                widen(c, share);
            else
                rest += share;
        }
        // One pixel per column at most. Take -30 over widths 50, 25, 60 with MinWidth 20: share
        // -10 gives 40, 25, 50 and rest -10, as 25 would fall too low. This pass makes them 39,
        // 24, 49 and leaves -7, which the last grid column has to absorb.
        for (TVelmDBColumn *c : Sharing) {
            if (rest == 0)
                break;
            if (c->Width() > MinWidth) {
                widen(c, rest > 0 ? 1 : -1);
                rest += rest > 0 ? -1 : 1;
            }
        }
    }
    if (rest != 0 && Columns()->Count() > 0) {
        // what is still left goes to the last column; taken from it, only down to the width the
        // sharing itself keeps (never below it, never below nothing): the grid scrolls instead
        TColumn *last = Columns()->Items(Columns()->Count() - 1);
        qint64 width = qint64(last->Width()) + rest;
        if (rest < 0)
            width = std::max({width, qint64(std::min(last->Width(), MinWidth + 1)), qint64(0)});
        last->SetWidth(int(std::min<qint64>(width, INT_MAX)));
    }
}

// Rebuilds the sets from the columns' flags and OldVisible, for instance after the column dialog
// has changed them, and chooses which set to show first.
void TVelmDBCustomGrid::ResetVisibleColls()
{
    PrincipalCount = SecondaryCount = TertiaryCount = 0;
    FSeparatorColumn = -1;
    if (SeparatorMode != smsNone) {
        for (int i = 0; i < Columns()->Count(); ++i) {
            const TVelmDBColumn *c = VelmColumn(i);
            // A column hidden on purpose belongs to no set; counting it could offer a switch to a
            // set with nothing to show.
            if (!c->OldVisible())
                continue;
            if (c->IsSecondary())
                ++SecondaryCount;
            else if (c->IsTertiary())
                ++TertiaryCount;
            else
                ++PrincipalCount;
        }
        // Restores the columns up to and including the separator, which stay on screen in each
        // mode. They are fixed in width, so they take no part in the sharing.
        for (int i = 0; i < Columns()->Count(); ++i) {
            TVelmDBColumn *c = VelmColumn(i);
            c->SetDynamicWidth(false);
            c->SetVisible(c->OldVisible());
            if (c->Visible()) {
                c->SetWidth(c->InvisibleWidth());
                // Leading columns are not part of the principal set that gets switched: with 6
                // visible principal columns and the separator second, the count drops from 6 to 4.
                // At 0 another set has to be shown first.
                if (!c->IsSecondary() && !c->IsTertiary())
                    --PrincipalCount;
            }
            if (c->IsSelector()) {
                FSeparatorColumn = i;
                break;
            }
        }
        InitSelector();
        FShowSecundary = FShowTertiary = false;
        // The first set that has columns becomes the current one, in the order principal,
        // secondary, tertiary, and the flags name what the next switch brings up.
        if (PrincipalCount > 0) {
            SeparatorMode = smsPrincipale;
            FShowSecundary = SecondaryCount > 0;
            FShowTertiary = !FShowSecundary && TertiaryCount > 0;
        } else if (SecondaryCount > 0) {
            SeparatorMode = smsSecundare;
            FShowTertiary = TertiaryCount > 0;
            FShowSecundary = !FShowTertiary;
        } else if (TertiaryCount > 0) {
            SeparatorMode = smsTertiare;
            FShowTertiary = true;
        } else {
            SeparatorMode = smsPrincipale;
        }
        // Needs a separator: without one the loop above has already restored each column.
        for (int i = FSeparatorColumn + 1; FSeparatorColumn >= 0 && i < Columns()->Count(); ++i) {
            TVelmDBColumn *c = VelmColumn(i);
            if (InShownSet(c)) {
                c->SetVisible(c->OldVisible());
                c->SetWidth(c->InvisibleWidth());
            } else {
                c->SetVisible(false);
            }
        }
    }
    SetRowHeights();
    ResizeFilterColumns();
    ClearFilterCells(FSeparatorColumn + 1);
}

// Switches to the set the flags announce, then sets the flags for the following switch. With all
// three sets filled, repeated calls go principal, secondary, tertiary and back to principal.
void TVelmDBCustomGrid::ShowHideSecundaryColls(TObject *)
{
    if (IsDesigning() || SeparatorMode == smsNone)
        return;
    // What the columns up to the separator leave over; the shown set is subtracted below as its
    // widths are restored, and the result may be negative.
    qint64 free = qint64(Width()) - FFixDim;
    for (int i = 0; i <= FSeparatorColumn && i < Columns()->Count(); ++i)
        if (Columns()->Items(i)->Visible())
            free -= qint64(Columns()->Items(i)->Width()) + ColLineWidth;
    SeparatorMode = FShowSecundary ? smsSecundare : FShowTertiary ? smsTertiare : smsPrincipale;
    QList<TVelmDBColumn *> sharing;
    for (int i = FSeparatorColumn + 1; i < Columns()->Count(); ++i) {
        TVelmDBColumn *c = VelmColumn(i);
        if (!InShownSet(c)) {
            if (c->Visible()) {
                // The width must be saved before hiding, as it is what the column gets back when
                // its set is shown again.
                c->SetInvisibleWidth(c->Width());
                c->SetVisible(false);
            }
            continue;
        }
        c->SetVisible(c->OldVisible());
        if (c->Visible()) {
            c->SetWidth(c->InvisibleWidth());
            // Only columns with DynamicWidth stretch or shrink; the others just use up space.
            if (c->DynamicWidth())
                sharing << c;
            free -= qint64(c->Width()) + ColLineWidth;
        }
    }
    ShareFreeWidth(sharing, free, 4);
    FShowSecundary = FShowTertiary = false;
    // If neither flag is set here, the next switch goes to the principal set. Where there are no
    // principal columns, a flag is kept on so that the switch does not end in an empty set.
    switch (SeparatorMode) {
    case smsSecundare:
        if (TertiaryCount > 0)
            FShowTertiary = true;
        else if (PrincipalCount == 0)
            FShowSecundary = true;
        break;
    case smsTertiare:
        if (PrincipalCount == 0 && SecondaryCount > 0)
            FShowSecundary = true;
        else if (PrincipalCount == 0)
            FShowTertiary = true;
        break;
    default:
        if (SecondaryCount > 0)
            FShowSecundary = true;
        else if (TertiaryCount > 0)
            FShowTertiary = true;
        break;
    }
    InitSeparatorHint();
    SetRowHeights();
    ResizeFilterColumns();
    ClearFilterCells(FSeparatorColumn + 1);
    // Focusing can fail even after CanFocus; the switch itself is complete by then, so the
    // exception is dropped.
    if (CanFocus() && !SkipFocus) {
        try {
            SetFocus();
        } catch (const Exception &) {
        }
    }
}

void TVelmDBCustomGrid::HideSecondaryColls()
{
    if (SeparatorMode != smsSecundare && SeparatorMode != smsTertiare)
        return;
    SeparatorMode = smsPrincipale;
    // With both flags off, ShowHideSecundaryColls has only the principal set left to choose.
    FShowSecundary = FShowTertiary = false;
    ShowHideSecundaryColls(this);
}

// Clearing OldVisible as well keeps the column hidden when sets are switched or reset, since both
// restore visibility from it. An index out of range is ignored, unlike in ArataColoanaIdx, which
// throws.
void TVelmDBCustomGrid::AscundeColoanaIdx(int Index)
{
    if (Index < 0 || Index >= Columns()->Count())
        return;
    TVelmDBColumn *c = VelmColumn(Index);
    c->SetVisible(false);
    c->SetOldVisible(false);
    c->SetCanSelect(false);
}

void TVelmDBCustomGrid::AscundeColoana(const QString &Nume)
{
    if (TVelmDBColumn *c = GetColumnByFieldName(Nume))
        AscundeColoanaIdx(c->Index());
}

void TVelmDBCustomGrid::ArataColoanaIdx(int Index)
{
    TVelmDBColumn *c = VelmColumn(Index);
    if (!c)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    c->SetVisible(true);
    c->SetOldVisible(true);
    c->SetCanSelect(true);
}

void TVelmDBCustomGrid::ArataColoana(const QString &Nume)
{
    if (TVelmDBColumn *c = GetColumnByFieldName(Nume))
        ArataColoanaIdx(c->Index());
}

void TVelmDBCustomGrid::ShowHideColoana(const QString &Nume, bool Vizibila)
{
    if (Vizibila)
        ArataColoana(Nume);
    else
        AscundeColoana(Nume);
}

// Puts each column at the position its InternalIndex names, filling the places from the left. With
// the values 2, 0, 1 the first round gives 0, 2, 1 and the second 0, 1, 2. A number no column
// carries leaves its place as it is.
void TVelmDBCustomGrid::ReorderColumns()
{
    for (int i = 0; i < Columns()->Count(); ++i)
        for (int j = 0; j < Columns()->Count(); ++j)
            if (VelmColumn(j)->InternalIndex() == i) {
                if (j != i)
                    Columns()->Items(j)->SetIndex(i);
                break;
            }
    if (ConfigState)
        ShowHideSeparatorCol();
}

void TVelmDBCustomGrid::Loaded()
{
    TCustomDBGrid::Loaded();
    InitForLoaded();
}

// Adds the column to its set and hides it unless it is principal, since the principal set is the
// one shown at the start. A width of 0 is not saved, so it cannot replace a usable InvisibleWidth.
void TVelmDBCustomGrid::CountInColumnSet(TVelmDBColumn *c)
{
    if (c->Width() > 0)
        c->SetInvisibleWidth(c->Width());
    if (c->IsSecondary()) {
        ++SecondaryCount;
        c->SetVisible(false);
    } else if (c->IsTertiary()) {
        ++TertiaryCount;
        c->SetVisible(false);
    } else {
        ++PrincipalCount;
    }
}

// The grid keeps its edit when the focus leaves it; the width the column lines and the fixed parts
// (scroll bar, indicator, border) take is worked out for the sharing of the free width.
void TVelmDBCustomGrid::InitFixedDims()
{
    // The options are changed in a copy and set back as a whole, so the others stay as they were.
    TDBGridOptions o = Options();
    o.Exclude(dgCancelOnExit);
    SetDBOptions(o);
    ColLineWidth = Options().Contains(dgColLines) ? GridLineWidth() : 0;
    FFixDim = GetSystemMetrics(SM_CXVSCROLL) + 4 * ColLineWidth;
    if (Options().Contains(dgIndicator))
        FFixDim += 11;
    if (BorderStyle() == bsSingle)
        FFixDim += 2;
}

void TVelmDBCustomGrid::RememberDesignColors()
{
    // Taken before the columns because a column colour of 0 counts as not set and is remembered as
    // the grid's own colour.
    OldGridColor = Color();
    OldFixedColor = FixedColor();
    for (int i = 0; i < Columns()->Count(); ++i) {
        TVelmDBColumn *c = VelmColumn(i);
        c->SetOldColColor(c->Color() == 0 ? OldGridColor : c->Color());
        c->SetOldTitleColor(c->Title()->Color());
    }
}

void TVelmDBCustomGrid::InitForLoaded()
{
    FSeparatorColumn = -1;
    PrincipalCount = SecondaryCount = TertiaryCount = 0;
    SeparatorMode = smsNone;
    // A font in the grid's own background colour is taken as a sign to leave the grid and title
    // fonts alone here.
    ForceSameColor = Font()->Color() == Color();
    if (!ForceSameColor) {
        SetGridFontSize(this, Font());
        SetGridFontSize(this, TitleFont());
    }
    InitFixedDims();
    RememberDesignColors();
    for (int i = 0; i < Columns()->Count(); ++i) {
        TVelmDBColumn *c = VelmColumn(i);
        try {
            SetGridFontSize(this, c->Font());
            SetGridFontSize(this, c->Title()->Font());
            SetGridFontSize(this, static_cast<TVelmDBColumnTitle *>(c->Title())->ButtonProps()->Font());
        } catch (const Exception &) {
            // a font the size cannot be set on keeps its own; the column's stock-taking goes on
        }
        c->FOriginalFieldName = c->FieldName();
        // Columns are counted, and secondary ones hidden, only at run time, so the designer still
        // shows them all.
        if (!IsDesigning())
            CountInColumnSet(c);
        if (c->IsAutoComplete())
            c->InitAutoComplete();
        if (c->IsSelector()) {
            // Mode and index must be set before InitSelector, which returns at once without them.
            SeparatorMode = smsPrincipale;
            FSeparatorColumn = i;
            InitSelector();
        }
    }
}

// Makes the column at FSeparatorColumn a narrow, read-only column of fixed width whose title
// button switches the sets. It can be called again, as it sets the same values each time.
void TVelmDBCustomGrid::InitSelector()
{
    if (SeparatorMode == smsNone || FSeparatorColumn < 0 || FSeparatorColumn >= Columns()->Count())
        return;
    TVelmDBColumn *c = VelmColumn(FSeparatorColumn);
    c->SetCanSelect(true);
    c->SetVisible(true);
    c->SetOldVisible(true);
    c->SetAlignment(taCenter);
    c->SetButtonStyle(cbsNone);
    c->SetDynamicWidth(false);
    c->SetExpanded(false);
    c->SetReadOnly(true);
    c->Title()->SetAlignment(taCenter);
    auto *title = static_cast<TVelmDBColumnTitle *>(c->Title());
    TVelmDBColumnTitleCtrlProps *b = title->ButtonProps();
    b->SetActive(true);
    b->SetAlign(alRight);
    b->Font()->SetStyle(TFontStyles{fsBold});
    b->SetAlignment(taRightJustify);
    b->SetCtrlType(ctctButton);
    b->SetCaption(QString());
    title->SetCaption(QString());
    b->SetLeft(0);
    b->SetTop(0);
    b->SetWidth(14);
    b->SetHeight(10);
    b->SetShowHint(true);
    // Saved together with the width, because ResetVisibleColls sets the width back from
    // InvisibleWidth.
    c->SetInvisibleWidth(14);
    c->SetWidth(14);
    c->OnTitleButtonClick = [this](TObject *Sender) { ShowHideSecundaryColls(Sender); };
    InitSeparatorHint();
}

// The hint names the set the next click brings up, so it must be refreshed after the mode or the
// flags change. It stays empty when the principal set is shown and there is nothing else to switch
// to.
void TVelmDBCustomGrid::InitSeparatorHint()
{
    if (SeparatorMode == smsNone)
        return;
    if (FShowSecundary && SeparatorMode != smsSecundare)
        SeparatorHint = QStringLiteral("Coloane#SECUNDARE#<F3>");
    else if (FShowTertiary && SeparatorMode != smsTertiare)
        SeparatorHint = QStringLiteral("Coloane#TERTIARE#<F3>");
    else if (SeparatorMode == smsPrincipale)
        SeparatorHint.clear();
    else
        SeparatorHint = QStringLiteral("Coloane#PRINCIPALE#<F3>");
    if (FSeparatorColumn >= 0 && FSeparatorColumn < Columns()->Count())
        static_cast<TVelmDBColumnTitle *>(VelmColumn(FSeparatorColumn)->Title())->ButtonProps()->SetHint(SeparatorHint);
}

void TVelmDBCustomGrid::Dispatch(TMessage &Message)
{
    // The inherited handling comes first; WM_COMMAND is then also passed to the reflecting
    // function with the same message.
    TCustomDBGrid::Dispatch(Message);
    if (Message.Msg == WM_COMMAND)
        TVelmDBGridWMCommandReflect(this, Message);
}

void TVelmDBCustomGrid::SetSeparatorColumn(int Value)
{
    if (Value == FSeparatorColumn)
        return;
    FSeparatorColumn = Value;
    if (Value >= 0 && Value < Columns()->Count()) {
        VelmColumn(Value)->SetDynamicWidth(false);
        InitSelector();
    }
}

void TVelmDBCustomGrid::ShowHideSeparatorCol()
{
    // A separator in first place is left alone, as no columns stand before it that could push it
    // out of view.
    if (FSeparatorColumn <= 0 || FSeparatorColumn >= Columns()->Count())
        return;
    qint64 free = qint64(Width()) - FFixDim;
    for (int i = 0; i <= FSeparatorColumn; ++i)
        if (Columns()->Items(i)->Visible())
            free -= qint64(Columns()->Items(i)->Width()) + ColLineWidth;
    // Once the visible columns up to the separator fill the grid, no room is left for a set behind
    // it, and the separator is hidden.
    Columns()->Items(FSeparatorColumn)->SetVisible(free > 0);
}

// Stretches or shrinks the dynamic columns of the shown set until the visible columns fill the
// grid.
void TVelmDBCustomGrid::ExpandToGridWidth()
{
    if (CutExpand || FGridWorkingMods.Contains(gwmAutoResizeOnColChange))
        return;
    qint64 free = qint64(Width()) - FFixDim;
    QList<TVelmDBColumn *> sharing;
    for (int i = 0; i < Columns()->Count(); ++i) {
        TVelmDBColumn *c = VelmColumn(i);
        if (!c->Visible())
            continue;
        // The minimum widths are applied before the free space is worked out, so the sharing
        // starts from the real widths.
        if (c->IsSelector())
            c->SetWidth(14);
        else if (c->Width() < 20)
            c->SetWidth(20);
        free -= qint64(c->Width()) + ColLineWidth;
        if (c->DynamicWidth() && InShownSet(c))
            sharing << c;
    }
    ShareFreeWidth(sharing, free, 20);
    ShowHideSeparatorCol();
}

void TVelmDBCustomGrid::SetSiglaName(const QString &Value)
{
    FSiglaName = Value;
    // An empty name, or a picture that is missing or cannot be loaded, leaves the logo bitmap as
    // it was.
    if (Value.isEmpty())
        return;
    const QString file = ExeDir() + u'/' + Value + QStringLiteral(".png");
    QImage picture;
    if (!QFile::exists(file) || !picture.load(file))
        return;
    TColor back = Color();
    if (Parent() && (dynamic_cast<TCustomForm *>(Parent()) || dynamic_cast<TPanel *>(Parent())))
        back = Parent()->Color();
    // The logo is 20 pixels taller than the picture: the strip below it, and the picture's
    // transparent parts, show the colour of the form or panel behind the grid, or else the grid's
    // own.
    QImage logo(picture.width(), picture.height() + 20, QImage::Format_ARGB32);
    logo.fill(ToQColor(back));
    QPainter p(&logo);
    p.drawImage(0, 0, picture);
    p.end();
    FBMPSiglaFirma->Image() = logo;
}
