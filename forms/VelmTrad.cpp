/*
 * Drives the dialog that edits the translation of a single text. Construction sets the button
 * captions from the dialog texts, the show puts the focus on the translation, and the magnifier
 * looks the Romanian text up in the lexicon and places the answer in MemoT.
 */
#include "forms/VelmTrad.h"

#include "controls/VelmButtons.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "forms/VelmTranslate.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

void TFrmVelmTrad::AfterConstruction()
{
    TVelmDBEditForm::AfterConstruction();
    BOk->SetCaption(MLCtrl32->mlOk->Text());
    VelmGlassButton1->SetCaption(MLCtrl32->mlRenunt->Text());
}

void TFrmVelmTrad::VelmDBEditFormResize(TObject *) {}

void TFrmVelmTrad::VelmTitleFormShow(TObject *)
{
    if (MemoT->CanFocus())
        MemoT->SetFocus();
}

void TFrmVelmTrad::BTradClick(TObject *)
{
    CallWithLexicon([this](TFDMemTable *Lexicon) {
        // The text is normalised first because the lexicon is searched by normalised key; when the
        // key is not found, MemoT keeps what it held.
        const QString Key = NormaliseLexiconKey(Memo->Text());
        if (Lexicon->FindKey({Key}))
            MemoT->SetText(Lexicon->FieldByName(QStringLiteral("Text"))->AsString());
    });
}

VL_BEGIN_CLASS(TFrmVelmTrad, TVelmDBEditForm)
    .Field("PName", &TFrmVelmTrad::PName)
    .Field("BOk", &TFrmVelmTrad::BOk)
    .Field("VelmGlassButton1", &TFrmVelmTrad::VelmGlassButton1)
    .Field("BTrad", &TFrmVelmTrad::BTrad)
    .Field("P1", &TFrmVelmTrad::P1)
    .Field("Memo", &TFrmVelmTrad::Memo)
    .Field("MemoT", &TFrmVelmTrad::MemoT)
    .Method("VelmDBEditFormResize", &TFrmVelmTrad::VelmDBEditFormResize)
    .Method("VelmTitleFormShow", &TFrmVelmTrad::VelmTitleFormShow)
    .Method("BTradClick", &TFrmVelmTrad::BTradClick)
VL_END_CLASS
