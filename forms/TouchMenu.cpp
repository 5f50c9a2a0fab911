/*
 * Shows a popup menu as a modal column of large buttons for touch use. ExecuteMenu builds the
 * form, MakeButtons flattens the menu tree into buttons, and a click records the menu item and
 * ends the form with mrOk. The item itself is clicked only after the form has been destroyed, so
 * its handler does not run inside the modal loop. Other code reaches ExecuteMenu through the
 * ExecuteTouchMenu pointer, which the initialize and finalize routines set and clear.
 */
#include "forms/TouchMenu.h"

#include "controls/VelmButtons.h"
#include "core/VelmCtrl32Tools.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"

#include <algorithm>
#include <memory>

TFrmTouchMenu *FrmTouchMenu = nullptr;

namespace {

bool IsSeparator(const TMenuItem *Item) { return Item->Caption() == QLatin1String("-"); }

// The leaf Item within Menu's tree, depth-first in menu order; separators are passed over.
bool InTree(TMenuItem *Menu, TMenuItem *Item)
{
    for (int i = 0; i < Menu->Count(); ++i) {
        TMenuItem *It = Menu->Items(i);
        if (IsSeparator(It))
            continue;
        // Only leaves can match. Addresses are compared without dereferencing Item, which may have
        // been freed in the meantime.
        if (It->Count() > 0 ? InTree(It, Item) : It == Item)
            return true;
    }
    return false;
}

}  // namespace

void TFrmTouchMenu::ExecuteMenu(int X, int Y, TPopupMenu *aMenu)
{
    if (!aMenu)
        return;
    int Result = mrNone;
    TMenuItem *Chosen = nullptr;
    {
        std::unique_ptr<TFrmTouchMenu> Form(New<TFrmTouchMenu>(nullptr));
        FrmTouchMenu = Form.get();
        // Destroyed before Form, so the global never points to a deleted form.
        struct TForget {
            ~TForget() { FrmTouchMenu = nullptr; }
        } Forget;
        Form->xTop = Y;
        Form->xLeft = X;
        Form->ClickName.clear();
        // Reset here and not in MakeButtons, which calls itself and has to keep counting across
        // submenus.
        Form->TIndex = 0;
        Form->MakeButtons(aMenu->Items(), QString());
        Form->SaveName = aMenu->Name();
        Result = Form->ShowModal();
        // Must be copied out before the block ends and takes the form with it.
        Chosen = Form->ClickItem;
    }
    // The item runs after the form is gone, and only while it is still in the menu.
    if (Result == mrOk && Chosen && InTree(aMenu->Items(), Chosen))
        Chosen->Click();
}

void TFrmTouchMenu::Loaded()
{
    TVelmDBEditForm::Loaded();
    if (BClose)
        BClose->Picture()->LoadFromResource(QStringLiteral("touchmenu_close"));
}

// Adds a button for each usable leaf, depth-first, with the submenu's caption in front: "&Open"
// under "File" reads "File - Open". A hidden or disabled submenu drops out with everything in it.
void TFrmTouchMenu::MakeButtons(TMenuItem *aMenu, const QString &aParentCaption)
{
    for (int i = 0; i < aMenu->Count(); ++i) {
        TMenuItem *Item = aMenu->Items(i);
        if (!Item->Visible() || !Item->Enabled() || IsSeparator(Item))
            continue;
        if (Item->Count() > 0) {
            MakeButtons(Item, Item->Caption() + QStringLiteral(" - "));
            continue;
        }
        auto *B = new TVelmTouchButton(this);
        ++TIndex;
        // The running number keeps names unique within the form, which owns the buttons of all
        // submenus.
        B->SetName(QStringLiteral("Touch") + QString::number(TIndex));
        // below the buttons made before it, so that top alignment keeps the menu's order
        B->SetTop(PBut->Height() + TIndex * 60);
        B->SetParent(PBut);
        B->SetHeight(50);
        B->SetCaption(aParentCaption + QString(Item->Caption()).remove(u'&'));
        B->Font()->SetStyle(B->Font()->Style() + TFontStyles{fsBold});
        // Any button click therefore also closes the modal form.
        B->SetModalResult(mrOk);
        B->SetParentFont(false);
        B->SetTabOrder(i);
        B->SetAlign(alTop);
        B->SetColor(TColor(0xB1925C));
        B->SetForcedDown(false);
        B->SetButtonLayout(blGlyphRight);
        B->SetMargin(15);
        B->SetShowHint(false);
        B->SetUseBorderColor(true);
        B->SetUsedBorderColor(PBut->Color());
        B->SetAction(Item->Action());
        // Carries the menu item to StoreClickName, which casts it back.
        B->Tag = reinterpret_cast<intptr_t>(Item);
        // An item with an action is not recorded for ExecuteMenu, since its button holds the
        // action itself.
        if (!Item->Action()) {
            B->SetHint(Item->Name());
            B->OnClick = [this](TObject *S) { StoreClickName(S); };
        }
    }
    const int N = PBut->ControlCount();
    if (N == 0)
        return;
    const int P = PBut->Height();
    // Each button gets at least 40 pixels. Ten buttons in a borderless panel 300 high would get
    // 30, so H becomes 40 and the form grows by 100.
    const int H = std::max((P - 2 * PBut->BorderWidth()) / N, 40);
    if (P < H * N)
        SetHeight(Height() + H * N - P);
}

void TFrmTouchMenu::StoreClickName(TObject *Sender)
{
    // The cast holds because MakeButtons attaches this handler to touch buttons only.
    auto *B = static_cast<TVelmTouchButton *>(Sender);
    ClickName = B->Hint();
    ClickItem = reinterpret_cast<TMenuItem *>(B->Tag);
}

void TFrmTouchMenu::PButResize(TObject *)
{
    const int N = PBut->ControlCount();
    // Avoids dividing by zero when the menu had no usable item.
    if (N == 0)
        return;
    const int H = (PBut->Height() - 2 * PBut->BorderWidth()) / N;
    for (int i = 0; i < N; ++i)
        PBut->Controls(i)->SetHeight(H);
}

// Places the form at the requested point, then corrects it: one that would pass the bottom of the
// screen moves to the top, and one taller than the screen is cut to its height.
void TFrmTouchMenu::VelmDBEditFormShow(TObject *)
{
    const int SH = Screen ? Screen->Height() : 768;
    SetTop(std::max(xTop, 0));
    if (Top() + Height() > SH)
        SetTop(0);
    if (Height() > SH)
        SetHeight(SH);
    SetLeft(xLeft);
    if (TCustomForm *Main = Application ? Application->MainForm() : nullptr) {
        // The right limit is the main form's edge, not the screen's: with an edge at 1024, a form
        // 300 wide asked for at 900 moves to 724.
        const int Edge = Main->Left() + Main->Width();
        if (Left() + Width() > Edge)
            SetLeft(Edge - Width());
    }
    // a panel that kept its size hears no resize: the buttons share its height all the same
    PButResize(PBut);
}

// With mrCancel, ExecuteMenu clicks no item.
void TFrmTouchMenu::BCloseClick(TObject *) { SetModalResult(mrCancel); }

void InitializeTouchMenu() { ExecuteTouchMenu = &TFrmTouchMenu::ExecuteMenu; }
// The pointer is null from here on, so callers have to test it first.
void FinalizeTouchMenu() { ExecuteTouchMenu = nullptr; }

VL_BEGIN_CLASS(TFrmTouchMenu, TVelmDBEditForm)
    .Field("PBut", &TFrmTouchMenu::PBut)
    .Field("Psystem", &TFrmTouchMenu::Psystem)
    .Field("BClose", &TFrmTouchMenu::BClose)
    .Field("Button1", &TFrmTouchMenu::Button1)
    .Method("BCloseClick", &TFrmTouchMenu::BCloseClick)
    .Method("PButResize", &TFrmTouchMenu::PButResize)
    .Method("VelmDBEditFormShow", &TFrmTouchMenu::VelmDBEditFormShow)
VL_END_CLASS
