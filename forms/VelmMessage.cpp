#include "forms/VelmMessage.h"

#include "controls/VelmButtons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "core/TexteCtrl32.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/WinApi.h"
#include "core/uCustomStrings.h"

#include <algorithm>

namespace {

constexpr int MaxFormWidth = 1000, MinFormHeight = 300, LeastMinWidth = 500;
// The remember box: its side, and the room it keeps from the box's left and lower edges, so that
// its frame shows whole inside the form's border.
constexpr int CheckSide = 18, CheckMargin = 4;

}  // namespace

TButton *TMessageForm::ButtonOf(TMsgDlgBtn Btn) const
{
    switch (Btn) {
    case mbYes: return BtnDa;
    case mbNo: return BtnNu;
    case mbOK: return BtnOk;
    case mbCancel: return BtnRenunt;
    default: return nullptr;
    }
}

void TMessageForm::VelmTitleFormCreate(TObject *)
{
    MinBaza = 225;
    // Clicks on the texts reach DoMouse as the form's own do.
    for (TLabel *L : {User, Titlu, MsgLAbel, LCheckNuMaiAfisa})
        L->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
            DoMouse(Sender, Button, Shift, X, Y);
        };
}

void TMessageForm::VelmTitleFormShow(TObject *)
{
    TColor TitleColor = 0x8686FF;
    TImage *Large = iErr, *Corner = cErr;
    switch (Tip) {
    case mtWarning: TitleColor = 0x00C6FF; Large = iAtentie; Corner = cAtentie; break;
    case mtError: TitleColor = 0x1D50FE; break;
    case mtInformation: TitleColor = 0x7BD926; Large = iInfo; Corner = cInfo; break;
    case mtConfirmation: TitleColor = 0xF3C958; Large = iConf; Corner = cConf; break;
    default: break;
    }
    Titlu->Font()->SetColor(TitleColor);

    Ptitlu->SetHeight(30);
    const int MinWidth = std::max(Corner->Width() + MinBaza + 2, LeastMinWidth);
    // The window's size limits, applied to every size given below.
    auto SetSize = [&](int W, int H) {
        SetBounds(Left(), Top(), std::clamp(W, MinWidth, MaxFormWidth), std::max(H, MinFormHeight));
    };

    PButt->SetHeight(53);
    PMess->SetLeft(Large->Width());
    PMess->SetWidth(PBaza->Width() - PMess->Left());
    PMess->SetAnchors({akLeft, akTop, akRight, akBottom});

    SetSize(Large->Width() + InfoSize.x() + Margine->Width() + 7,
            MsgLAbel->Top() + InfoSize.y() + 2 * PButt->Height() + 8);

    // The text wraps where it was measured, or narrower where the widest form leaves less room;
    // the form then grows by the lines that this adds, so that the text shows whole.
    MsgLAbel->SetCaption(CurrentMess);
    MsgLAbel->SetWordWrap(true);
    MsgLAbel->SetWidth(std::min(InfoSize.x() - 2 * MsgTextMargin,
                                MaxFormWidth - Large->Width() - Margine->Width() - 7));
    MsgLAbel->SetAutoSize(true);
    SetSize(Large->Width() + MsgLAbel->Width() + Margine->Width() + 7,
            Height() + std::max(0, MsgLAbel->Height() + 2 * MsgTextMargin - InfoSize.y()));
    // Many lines wrapped at half the screen's width can make the form taller than the screen, its
    // buttons below the screen's edge: such a text takes the widest form the screen holds, where its
    // lines wrap less.
    if (Height() > Screen->WorkAreaHeight()) {
        const int Was = MsgLAbel->Height();
        MsgLAbel->SetWidth(std::max(MsgLAbel->Width(), std::min(MaxFormWidth, Screen->WorkAreaWidth()) - Large->Width()
                                                           - Margine->Width() - 7));
        MsgLAbel->SetAutoSize(true);   // lays the text out again at that width
        SetSize(Large->Width() + MsgLAbel->Width() + Margine->Width() + 7, Height() - (Was - MsgLAbel->Height()));
    }
    MsgLAbel->SetLeft(0);
    MsgLAbel->SetTop((PBaza->Height() - PButt->Height() - MsgLAbel->Height()) / 2);

    LCheckNuMaiAfisa->SetCaption(u' ' + MLCtrl32->mlNuMaiAfisaAcestMesaj->Text());
    CheckNuMaiAfisa->SetBounds(CheckMargin, PBaza->Height() - CheckSide - CheckMargin, CheckSide, CheckSide);
    LCheckNuMaiAfisa->Font()->SetHeight(-11);
    LCheckNuMaiAfisa->SetLeft(CheckNuMaiAfisa->Left() + CheckSide);   // its caption begins with a blank
    LCheckNuMaiAfisa->SetTop(CheckNuMaiAfisa->Top() + (CheckSide - LCheckNuMaiAfisa->Height()) / 2);
    BtnDa->SetCaption(MLCtrl32->mlDa->Text());
    BtnNu->SetCaption(MLCtrl32->mlNu->Text());
    BtnOk->SetCaption(MLCtrl32->mlOk->Text());
    BtnRenunt->SetCaption(MLCtrl32->mlRenunt->Text());

    SetBounds(Screen->Width() / 2 - Width() / 2, Screen->Height() / 2 - Height() / 2, Width(), Height());

    if (const int D = MinBaza - PMess->Width(); D > 0) {
        SetSize(Width() + D, Height());
        PMess->SetLeft(PMess->Left() - D);
        MsgLAbel->SetLeft(D);
    }

    PMess->SetAlign(alRight);
    Margine->SetLeft(PButt->Width());

    Large->SetBounds(0, PBaza->Height() - Large->Height(), Large->Width(), Large->Height());
    Large->SetVisible(true);
    Corner->SetBounds(0, 0, Corner->Width(), Corner->Height());
    Corner->SetVisible(true);
    ColtDS->SetBounds(PBaza->Width() - Corner->Width(), 0, Corner->Width(), Corner->Height());

    User->SetCaption({});
    if (!UserName.isEmpty())
        User->SetCaption(AnsiUpperCase(UserName.left(1)) + UserName.mid(1, 255) + u'!');
}

void TMessageForm::LCheckNuMaiAfisaClick(TObject *)
{
    CheckNuMaiAfisa->SetChecked(!CheckNuMaiAfisa->Checked());
}

void TMessageForm::MsgLAbelDblClick(TObject *)
{
    Clipboard()->SetAsText(CurrentMess);
}

void TMessageForm::DoMouse(TObject *Sender, TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbRight) {
        Clipboard()->SetAsText(CurrentMess);
        ClickDefaultButtons(false);
    } else if (dynamic_cast<TLabel *>(Sender)) {
        Clipboard()->SetAsText(CurrentMess);
        if (++Clickuri >= 3)
            ClickDefaultButtons(true);
    }
}

void TMessageForm::ClickDefaultButtons(bool LastOnly)
{
    TButton *Last = nullptr;
    for (int I = 0; I < ComponentCount(); ++I)
        if (auto *B = dynamic_cast<TButton *>(Components(I)); B && B->Default()) {
            if (!LastOnly)
                B->Click();
            Last = B;
        }
    if (LastOnly && Last)
        Last->Click();
}

void TMessageForm::Dispatch(TMessage &Message)
{
    if (Message.Msg == RecordAtPointMessage) {
        PostMessage(Handle(), WM_KEYDOWN, VK_RETURN, 0);
        return;
    }
    TVelmTitleForm::Dispatch(Message);
}

VL_BEGIN_CLASS(TMessageForm, TVelmTitleForm)
    .Field("Ptitlu", &TMessageForm::Ptitlu)
    .Field("Panel3", &TMessageForm::Panel3)
    .Field("User", &TMessageForm::User)
    .Field("Titlu", &TMessageForm::Titlu)
    .Field("PBaza", &TMessageForm::PBaza)
    .Field("iAtentie", &TMessageForm::iAtentie)
    .Field("iErr", &TMessageForm::iErr)
    .Field("iInfo", &TMessageForm::iInfo)
    .Field("iConf", &TMessageForm::iConf)
    .Field("LCheckNuMaiAfisa", &TMessageForm::LCheckNuMaiAfisa)
    .Field("CheckNuMaiAfisa", &TMessageForm::CheckNuMaiAfisa)
    .Field("PMess", &TMessageForm::PMess)
    .Field("MsgLAbel", &TMessageForm::MsgLAbel)
    .Field("PButt", &TMessageForm::PButt)
    .Field("BtnRenunt", &TMessageForm::BtnRenunt)
    .Field("BtnOk", &TMessageForm::BtnOk)
    .Field("BtnDa", &TMessageForm::BtnDa)
    .Field("BtnNu", &TMessageForm::BtnNu)
    .Field("Margine", &TMessageForm::Margine)
    .Field("ColtDS", &TMessageForm::ColtDS)
    .Field("cAtentie", &TMessageForm::cAtentie)
    .Field("cErr", &TMessageForm::cErr)
    .Field("cInfo", &TMessageForm::cInfo)
    .Field("cConf", &TMessageForm::cConf)
    .Method("VelmTitleFormCreate", &TMessageForm::VelmTitleFormCreate)
    .Method("VelmTitleFormShow", &TMessageForm::VelmTitleFormShow)
    .Method("LCheckNuMaiAfisaClick", &TMessageForm::LCheckNuMaiAfisaClick)
    .Method("MsgLAbelDblClick", &TMessageForm::MsgLAbelDblClick)
VL_END_CLASS
