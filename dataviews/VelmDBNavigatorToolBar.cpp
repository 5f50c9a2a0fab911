#include "dataviews/VelmDBNavigatorToolBar.h"

#include "controls/VelmColors.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "platform/rtl/TypInfo.h"

TVelmDBDefNavigatorToolbar::TVelmDBDefNavigatorToolbar(TComponent *AOwner) : TVelmDBNavigatorToolbar(AOwner)
{
    SetName(QStringLiteral("Toolbar"));
    SetColor(cl3);
    SetBorderWidth(0);
    SetBevelOuter(bvLowered);
    Font()->SetStyle({fsBold});
    SetCaption({});
    const int OwnerWidth = dynamic_cast<TControl *>(AOwner) ? static_cast<TControl *>(AOwner)->Width() : 0;
    SetBounds(OwnerWidth - 152 - 10, 25, 152, 66);

    struct Row {
        TVelmGlassButton *TVelmDBDefNavigatorToolbar::*Field;
        const char *Name;
        TVelmButtonKind Kind;
        QRect Bounds;
        TmlText *TMLCtrl32::*Text;   // the caption, or the hint of a small button
        const char *Caption;         // a small button's caption
    };
    const Row Rows[] = {
        {&TVelmDBDefNavigatorToolbar::FBtnSave, "BSave", mkSave, {4, 4, 116, 28}, &TMLCtrl32::mlSalvez, nullptr},
        {&TVelmDBDefNavigatorToolbar::FBtnEdit, "BEdit", mkEdit, {4, 35, 116, 28}, &TMLCtrl32::mlModific, nullptr},
        {&TVelmDBDefNavigatorToolbar::FBtnIesire, "BClose", mkClose, {4, 4, 116, 28}, &TMLCtrl32::mlIesire, nullptr},
        {&TVelmDBDefNavigatorToolbar::FBtnRenunt, "BCancel", mkCancel, {4, 35, 116, 28}, &TMLCtrl32::mlRenunt, nullptr},
        {&TVelmDBDefNavigatorToolbar::FBtnPrev, "BPrev", mkPrev, {123, 4, 21, 19}, &TMLCtrl32::mlPrecedentaaltP, "&p"},
        {&TVelmDBDefNavigatorToolbar::FBtnAdd, "BAdd", mkPlus, {123, 24, 21, 19}, &TMLCtrl32::mlAdaugaaltA, "&a"},
        {&TVelmDBDefNavigatorToolbar::FBtnNext, "BNext", mkNext, {123, 44, 21, 19}, &TMLCtrl32::mlUrmatoareaaltU, "&u"},
    };
    for (const Row &R : Rows) {
        auto *B = new TVelmGlassButton(this);
        B->SetName(QLatin1String(R.Name));
        B->SetParent(this);
        B->SetKind(R.Kind);
        B->Font()->SetStyle(Font()->Style());
        B->FaraAddWiz = true;
        B->SetBounds(R.Bounds.x(), R.Bounds.y(), R.Bounds.width(), R.Bounds.height());
        const QString Text = MLCtrl32 ? (MLCtrl32->*R.Text)->Text() : QString();
        if (R.Caption) {
            B->SetCaption(QLatin1String(R.Caption));
            B->SetHint(Text);
            B->SetShowHint(true);
            B->SetVisible(false);
        } else {
            B->SetCaption(Text);
            B->IsNavBtn = true;
        }
        this->*R.Field = B;
    }
    FBtnSave->SetModalResult(0);
    FBtnEdit->SetModalResult(0);
    FBtnIesire->SetModalResult(2);
    FBtnIesire->SetCancel(true);
    FBtnRenunt->SetModalResult(0);
    FBtnRenunt->SetCancel(true);
    FBtnSave->SendToBack();
    FBtnRenunt->SendToBack();
}

VL_BEGIN_CLASS(TVelmDBNavigatorToolbar, TVelmBtnToolbar)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBDefNavigatorToolbar, TVelmDBNavigatorToolbar)
VL_END_CLASS
