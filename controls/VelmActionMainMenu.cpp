#include "controls/VelmActionMainMenu.h"

#include "controls/VelmColors.h"
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "forms/VelmTranslate.h"
#include "forms/VelmWindows.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"

#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

QColor Q(TColor C) { return ToQColor(C); }

// Paints the drop-down menus of a bar: the panel in the menu colour, a frame in the selected colour,
// and each item, separator and check mark as the theme says.
class TVelmMenuStyle : public QProxyStyle {
public:
    explicit TVelmMenuStyle(const TVelmActionMainMenuBar *Bar) : FBar(Bar) {}

    void drawPrimitive(PrimitiveElement Element, const QStyleOption *Option, QPainter *P,
                       const QWidget *Widget) const override
    {
        const TDesignObj *T = FBar->Theme();
        if (Element == PE_PanelMenu) {
            P->fillRect(Option->rect, Q(T->SubMenuColor));
            return;
        }
        if (Element == PE_FrameMenu) {
            P->setPen(Q(T->SubMenuSelColor));
            P->drawRect(Option->rect.adjusted(0, 0, -1, -1));
            return;
        }
        QProxyStyle::drawPrimitive(Element, Option, P, Widget);
    }

    void drawControl(ControlElement Element, const QStyleOption *Option, QPainter *P,
                     const QWidget *Widget) const override
    {
        const auto *Item = qstyleoption_cast<const QStyleOptionMenuItem *>(Option);
        if (Element != CE_MenuItem || !Item) {
            QProxyStyle::drawControl(Element, Option, P, Widget);
            return;
        }
        const TDesignObj *T = FBar->Theme();
        QRect R = Item->rect;
        P->save();
        if (Item->menuItemType == QStyleOptionMenuItem::Separator) {
            P->fillRect(R, Q(T->SubMenuColor));
            P->setPen(Q(FBar->SeparatorColor()));
            const int y = R.top() + R.height() / 2;
            P->drawLine(R.left() + 1, y, R.right() - 1, y);
            P->restore();
            return;
        }
        const bool Enabled = Item->state & State_Enabled;
        const bool Selected = Item->state & State_Selected;
        const TVelmMenuColors Colors = FBar->ItemColors(Selected, Enabled);
        if (Selected && Enabled)
            R.setRight(R.right() - 1);
        P->fillRect(R, Q(Colors.Back));
        if (Selected) {
            P->setPen(Q(clGray));
            P->drawLine(R.left(), R.top(), R.right(), R.top());
            P->drawLine(R.left(), R.bottom(), R.right(), R.bottom());
        }
        if (Item->checked) {
            // a small square at the right end in place of a check glyph
            P->setPen(Q(Selected ? T->SubMenuColor : T->SubMenuSelColor));
            P->drawRect(QRect(R.right() - 10, R.top() + (R.height() - 4) / 2, 4, 4));
        }
        if (Selected) {
            // the ">" mark in the glyph column, five pixels inside its right edge
            const int mx = R.left() + 19 - 5, my = R.top() + R.height() / 2;
            P->setPen(Q(T->MainMenuSelFontColor));
            P->drawPolyline(QPolygon({QPoint(mx - 3, my - 6), QPoint(mx + 3, my), QPoint(mx - 3, my + 6)}));
        }
        QRect TextR = R.adjusted(24, 0, -14, 0);
        QString Text = Item->text;
        QString Shortcut;
        if (const int tab = int(Text.indexOf(u'\t')); tab >= 0) {
            Shortcut = Text.mid(tab + 1);
            Text.truncate(tab);
        }
        P->setFont(Item->font);
        if (!Enabled) {
            P->setPen(Q(Colors.Back));
            P->drawText(TextR.translated(1, 1), Qt::AlignVCenter | Qt::TextShowMnemonic, Text);
        }
        P->setPen(Q(Colors.Text));
        P->drawText(TextR, Qt::AlignVCenter | Qt::TextShowMnemonic, Text);
        if (!Shortcut.isEmpty())
            P->drawText(TextR, Qt::AlignVCenter | Qt::AlignRight, Shortcut);
        if (Item->menuItemType == QStyleOptionMenuItem::SubMenu) {
            const int x = R.right() - 6, y = R.top() + R.height() / 2;
            P->drawPolyline(QPolygon({QPoint(x - 2, y - 3), QPoint(x + 1, y), QPoint(x - 2, y + 3)}));
        }
        P->restore();
    }

private:
    const TVelmActionMainMenuBar *FBar;
};

}  // namespace

TVelmActionMainMenuBar::TVelmActionMainMenuBar(TComponent *AOwner) : TActionMainMenuBar(AOwner)
{
    if (auto *W = dynamic_cast<TVelmMainWnd *>(AOwner))
        Kind = W->Kind();
    FMenuTrackingColor = NameToColor(QStringLiteral("clMenuTracking"));
    SetColor(7500402);
    ColorMap()->SetColor(7500402);
}

TVelmActionMainMenuBar::~TVelmActionMainMenuBar() = default;

TDesignObj *TVelmActionMainMenuBar::Theme() const { return DesignObjects[Kind]; }

TColor TVelmActionMainMenuBar::EntryTextColor(bool HotOrPressed) const
{
    if (!HotOrPressed)
        return ColorMap()->FontColor();
    return NewDesignEnabled ? Theme()->MainMenuSelFontColor : FMenuTrackingColor;
}

TColor TVelmActionMainMenuBar::SeparatorColor() const { return ShadeColor(Theme()->SubMenuColor, 10, 2); }

TVelmMenuColors TVelmActionMainMenuBar::ItemColors(bool Selected, bool Enabled) const
{
    const TDesignObj *T = Theme();
    const bool Highlighted = Selected && Enabled;
    TVelmMenuColors C;
    C.Back = Highlighted ? (NewDesignEnabled ? T->SubMenuSelColor : TColor(8388608)) : T->SubMenuColor;
    C.Text = !Enabled ? SeparatorColor() : Selected ? T->SubMenuSelFontColor : T->SubMenuFontColor;
    return C;
}

void TVelmActionMainMenuBar::DrawItem(int Index, const QRect &Rect, bool Selected)
{
    TCanvas *C = Canvas();
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(ColorMap()->Color());
    C->FillRect(Rect);
    TActionClientItem *Item = this->Item(Index);
    auto *Action = dynamic_cast<TCustomAction *>(Item->Action());
    const bool Enabled = !Action || Action->Enabled();
    if (Enabled && Selected) {
        if (NewDesignEnabled) {
            C->Pen()->SetColor(Theme()->MainMenuFontColor);
            C->MoveTo(Rect.left() + 1, Rect.top());
            C->LineTo(Rect.left() + 1, Rect.bottom() + 1);
        } else {
            QRect R = Rect;
            Frame3D(C, R, clBtnHighlight, clBtnShadow, 1);
        }
    }
    C->SetFont(Font());
    C->Font()->SetColor(Enabled ? EntryTextColor(Selected) : ColorMap()->DisabledFontColor());
    C->Brush()->SetStyle(bsClear);
    QRect R = Rect;
    DrawText(C, Item->Caption(), R, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    C->Brush()->SetStyle(bsSolid);
}

void TVelmActionMainMenuBar::PreparePopup(QMenu *Menu)
{
    if (!FPopupStyle)
        FPopupStyle = std::make_unique<TVelmMenuStyle>(this);
    Menu->setStyle(FPopupStyle.get());
}

void TVelmActionMainMenuBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbRight && TranslationEditMode) {
        EditObjectTranslation(this);
        return;
    }
    TActionMainMenuBar::MouseDown(Button, Shift, X, Y);
}

VL_BEGIN_CLASS(TVelmActionMainMenuBar, TActionMainMenuBar)
VL_END_CLASS
