/*
 * Edits the icons of a board through a panel of fields: Init loads one icon into the controls, and
 * ValueChanged carries a changed control back to the icons that Targets returns. Those are Nod in
 * single mode, or the selected icons of Coll in multi mode. DoUpdate separates the two directions:
 * it is false while Init fills the fields, so loading an icon is not taken for an edit. Aligning
 * and spacing move the selected icons directly, without the fields. Init has to come first, as it
 * sets Coll, Nod and DoUpdate.
 */
#include "toolforms/ActiveBrd.h"

#include "toolforms/SelColor.h"
#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "forms/VelmFileDialogs.h"
#include "controls/VelmTitle.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "toolforms/VelmGraphTools.h"

#include <algorithm>

// The four number edits share one key filter. The lambda hands Key on by reference, so the filter
// can swallow a character.
void TFrmActiveBrd::AfterConstruction()
{
    TVelmTitleForm::AfterConstruction();
    for (TVelmActiveEdit *E : {eLeft, eTop, eWidth, eHeight})
        E->OnKeyPress = [this](TObject *Sender, QChar &Key) { eLeftKeyPress(Sender, Key); };
}

void TFrmActiveBrd::SetPCountCaption(int Cate)
{
    PCount->SetCaption(QString::number(Cate) + QStringLiteral(" (obiecte selectate)"));
}

void TFrmActiveBrd::SetMode(bool Multi)
{
    BMulti->SetDown(Multi);
    BUnic->SetDown(!Multi);
    PAll->SetVisible(Multi);
    PPos->SetVisible(!Multi);
}

// The pressed state of BMulti is the only record of the mode; there is no separate flag to keep in
// step.
bool TFrmActiveBrd::MultiMode() const { return BMulti->Down(); }

// Compares addresses only and never reads the icon. It has to be called before the icon is freed,
// because other methods follow Nod and FirstSelected after a mere null check. Coll is left as it
// is.
void TFrmActiveBrd::Forget(TVelmGraph *Icon)
{
    if (Nod == Icon)
        Nod = nullptr;
    if (FirstSelected == Icon)
        FirstSelected = nullptr;
}

void TFrmActiveBrd::Init(TVelmGraph *aNod, QList<TVelmGraph *> *aColl)
{
    DoUpdate = false;
    // Sets the flag on every way out, the early return for no icon included, so Init always ends
    // with updates on.
    struct Done {
        bool &Flag;
        ~Done() { Flag = true; }
    } Guard{DoUpdate};
    Coll = aColl;
    Nod = aNod;
    FirstSelected = aNod;
    int Selected = 0;
    if (Coll)
        for (TVelmGraph *I : std::as_const(*Coll))
            Selected += I->Selectat() ? 1 : 0;
    SetPCountCaption(Selected);
    for (TPanel *P : {PTop, PMidle, PBott})
        P->SetEnabled(Nod != nullptr);
    // Only these fields are blanked; font, shape and check boxes keep their last values behind the
    // disabled panels.
    if (!Nod) {
        eActiune->SetText(QString());
        eComanda->SetText(QString());
        eText->SetText(QString());
        eColor->SetColor(0);
        Ptext->SetColor(0);
        for (TVelmActiveEdit *E : {eLeft, eTop, eWidth, eHeight})
            E->SetText(QString());
        return;
    }
    eActiune->SetText(Nod->Action() ? Nod->Action()->Name() : QString());
    eComanda->SetText(Nod->Command());
    // A # in the icon's text stands for a line break: Start#Stop appears as two lines.
    eText->SetText(QString(Nod->Text()).replace(u'#', QStringLiteral("\r\n")));
    eColor->SetColor(Nod->EnabledColor());
    Ptext->SetColor(Nod->EnabledColor());
    BFont->Font()->Assign(Nod->Font());
    eText->Font()->Assign(Nod->Font());
    eShape->SetItemIndex(int(Nod->Shape()));
    eIs3D->SetChecked(Nod->is3D);
    eUmbra->SetChecked(Nod->FIsShadow);
    // Two flags become one index: 2 for bottom, 0 for top, 1 for neither. Bottom wins if both are
    // set.
    eAlign->SetItemIndex(Nod->FIsTxtBottom ? 2 : Nod->FIsTxtTop ? 0 : 1);
    // Integer division cuts the shown value to a multiple of ten: 237 / 10 * 10 gives 230.
    eLeft->SetText(QString::number(Nod->Left() / 10 * 10));
    eTop->SetText(QString::number(Nod->Top() / 10 * 10));
    eWidth->SetText(QString::number(Nod->Width() / 10 * 10));
    eHeight->SetText(QString::number(Nod->Height() / 10 * 10));
}

void TFrmActiveBrd::ShowIconBinding(TVelmGraph *Icon)
{
    // shown, not written back: the fields' change handlers would pass it on to every selected icon
    const bool Was = DoUpdate;
    DoUpdate = false;
    // Puts back the earlier value rather than plain true, so a call made before the first Init
    // leaves updates off.
    struct Restore {
        bool &Flag;
        bool Value;
        ~Restore() { Flag = Value; }
    } Guard{DoUpdate, Was};
    eActiune->SetText(Icon->Action() ? Icon->Text() : QString());
    eText->SetText(Icon->Text());
    eComanda->SetText(Icon->Command());
}

// Builds a new list at each call, so a caller's loop is not disturbed if Coll or the selection
// changes meanwhile. In multi mode Nod is included only if it is selected. Without an icon or a
// list the result is empty.
QList<TVelmGraph *> TFrmActiveBrd::Targets() const
{
    QList<TVelmGraph *> L;
    if (!MultiMode()) {
        if (Nod)
            L << Nod;
    } else if (Coll) {
        for (TVelmGraph *I : std::as_const(*Coll))
            if (I->Selectat())
                L << I;
    }
    return L;
}

// One handler serves all the fields, and Sender decides which branch runs. Code calling it by hand
// must pass the field itself: an unknown Sender writes no property.
void TFrmActiveBrd::ValueChanged(TObject *Sender)
{
    if (!DoUpdate)
        return;
    // A number edit applies only a whole number: while the user retypes, an empty or partial text
    // is no error and the icons keep their values.
    int Number = 0;
    // Parsed once ahead of the loop, so a bad number ends the edit before any icon is touched.
    for (TVelmActiveEdit *E : {eLeft, eTop, eWidth, eHeight})
        if (Sender == E) {
            bool Ok = false;
            Number = E->Text().trimmed().toInt(&Ok);
            if (!Ok)
                return;
        }
    for (TVelmGraph *I : Targets()) {
        I->IncABOObjChanges();
        if (Sender == eComanda) {
            I->SetCommand(eComanda->Text());
            eActiune->SetText(I->Action() ? I->Action()->Name() : QString());
            // A new command also supplies the text: C:/Tools/calc.exe gives calc.exe, then calc.
            // An empty command leaves the text alone.
            if (!I->Command().isEmpty()) {
                QString Name = ExtractFileName(ToSlashes(I->Command()));
                const QString Ext = ExtractFileExt(Name);
                // indexOf finds an empty string at 0, so without this check a name with no
                // extension would be cut to nothing.
                if (!Ext.isEmpty())
                    Name = Name.left(Name.indexOf(Ext));
                eText->SetText(Name);
            }
        } else if (Sender == eText) {
            // One line break at the very end of the memo's text is cut off, so it does not become
            // part of the icon's text.
            I->SetText(eText->Lines()->Text().chopped(eText->Lines()->Text().endsWith(QStringLiteral("\r\n")) ? 2 : 0));
        } else if (Sender == eColor) {
            I->SetEnabledColor(eColor->Color());
            I->SetColor(eColor->Color());
            Ptext->SetColor(I->EnabledColor());
        } else if (Sender == BFont) {
            I->Font()->Assign(BFont->Font());
            eText->Font()->Assign(I->Font());
        } else if (Sender == eShape) {
            // An index of -1 means no choice and must not be cast to a shape. Index 3 and above
            // clear is3D; 0 to 2 leave it as it was.
            if (eShape->ItemIndex() >= 0) {
                I->SetShape(TGrShape(eShape->ItemIndex()));
                if (eShape->ItemIndex() > 2)
                    I->is3D = false;
            }
        } else if (Sender == eIs3D) {
            I->is3D = eIs3D->Checked();
        } else if (Sender == eUmbra) {
            I->FIsShadow = eUmbra->Checked();
        } else if (Sender == eAlign) {
            I->FIsTxtTop = eAlign->ItemIndex() == 0;
            I->FIsTxtBottom = eAlign->ItemIndex() == 2;
        } else if (Sender == eLeft) {
            I->SetLeft(Number);
        } else if (Sender == eTop) {
            I->SetTop(Number);
        } else if (Sender == eWidth) {
            I->SetWidth(Number);
        } else if (Sender == eHeight) {
            I->SetHeight(Number);
        }
        I->Invalidate();
    }
}

// Enter applies the number at once. Otherwise only digits and backspace pass, and a null Key drops
// the rest, the minus sign included.
void TFrmActiveBrd::eLeftKeyPress(TObject *Sender, QChar &Key)
{
    if (Key == u'\r') {
        ValueChanged(Sender);
        return;
    }
    if (Key != u'\b' && (Key < u'0' || Key > u'9'))
        Key = QChar();
}

// Changes only the text of the edit paired with the arrow; the icons are reached through that
// field's change handler.
void TFrmActiveBrd::ArrowClick(TObject *Sender)
{
    const std::pair<TVelmButton *, std::pair<TVelmActiveEdit *, int>> Arrows[] = {
        {VelmButton1, {eLeft, -10}}, {VelmButton3, {eLeft, 10}},   {VelmButton6, {eTop, -10}},
        {VelmButton5, {eTop, 10}},   {VelmButton4, {eWidth, -10}}, {VelmButton8, {eWidth, 10}},
        {VelmButton17, {eHeight, -10}}, {VelmButton16, {eHeight, 10}},
    };
    for (const auto &[B, Step] : Arrows)
        if (B == Sender) {
            // Text that is not a number counts as 0, so an empty field steps up to 10. A field of
            // 5 stepped down gives -5, which is raised to 0.
            const int Value = Step.first->Text().trimmed().toInt() + Step.second;
            Step.first->SetText(QString::number(std::max(Value, 0)));
        }
}

// Shifts each target from its own place, so a group keeps its arrangement, whereas a number in
// eLeft gives all targets the same left edge.
void TFrmActiveBrd::MoveClick(TObject *Sender)
{
    if (!DoUpdate)
        return;
    const int Dx = Sender == VelmButton11 ? -10 : Sender == VelmButton12 ? 10 : 0;
    const int Dy = Sender == VelmButton10 ? -10 : Sender == VelmButton9 ? 10 : 0;
    for (TVelmGraph *I : Targets()) {
        I->SetBounds(I->Left() + Dx, I->Top() + Dy, I->Width(), I->Height());
        I->Invalidate();
    }
}

void TFrmActiveBrd::eColorClick(TObject *)
{
    eColor->SetColor(SelectColor(eColor->Color(), QString()));
    // ValueChanged reads the colour from eColor and tests for that control, so the button is set
    // first and then passed as the sender.
    ValueChanged(eColor);
}

void TFrmActiveBrd::VelmTouchButton5Click(TObject *Sender)
{
    if (auto *B = dynamic_cast<TControl *>(Sender)) {
        eColor->SetColor(B->Color());
        // The swatch only lends its colour; passed as the sender it would match no branch.
        ValueChanged(eColor);
        eColor->Invalidate();
    }
}

void TFrmActiveBrd::BFontClick(TObject *)
{
    TFontDialog D(Application);
    D.SetFont(BFont->Font());
    if (!D.Execute())
        return;
    // The button takes the font first, because ValueChanged copies it from there to the targets. A
    // cancelled dialog changes nothing.
    BFont->Font()->Assign(D.Font());
    BFont->Invalidate();
    ValueChanged(BFont);
}

void TFrmActiveBrd::BActClick(TObject *)
{
    if (!Nod)
        return;
    TVelmGraph *Icon = Nod;
    if (Icon->OnSetAction)
        Icon->OnSetAction(BAct);
    // The handler may have changed Nod, for example through Forget or Init. The old pointer is
    // then only compared, not read, as its icon may be gone.
    if (Nod != Icon)
        return;
    eActiune->SetText(Icon->Action() ? Icon->Action()->Name() : QString());
    eComanda->SetText(Icon->Command());
    eText->SetText(QString(Icon->Text()).replace(u'#', QStringLiteral("\r\n")));
    Icon->Invalidate();
}

void TFrmActiveBrd::VelmButton13Click(TObject *)
{
    // Goes in as the current command and comes back as the chosen file; the field is written only
    // if the dialog succeeds.
    QString Name = eComanda->Text();
    if (ExecuteOpenFileDialog(QStringLiteral(" |*.*"), Name))
        eComanda->SetText(Name);
}

void TFrmActiveBrd::BDelClick(TObject *)
{
    if (!Nod)
        return;
    Nod->SetAction(nullptr);
    eActiune->SetText(QString());
    eComanda->SetText(QString());
}

void TFrmActiveBrd::BCloseClick(TObject *)
{
    // With both pointers dropped, the closed panel has no single target and no alignment reference
    // until Init runs again. Coll stays set and is read at the next activation, so the list must
    // still exist then.
    FirstSelected = nullptr;
    Nod = nullptr;
    Close();
}

void TFrmActiveBrd::BUnicClick(TObject *)
{
    PAll->SetVisible(!BUnic->Down());
    PPos->SetVisible(BUnic->Down());
}

void TFrmActiveBrd::BMultiClick(TObject *)
{
    PAll->SetVisible(BMulti->Down());
    PPos->SetVisible(!BMulti->Down());
}

void TFrmActiveBrd::VelmTitleFormShow(TObject *)
{
    // the inspector's title bar is never greyed: it stays the bar of a live tool
    if (TitleBar())
        TitleBar()->SetEnabled(true);
}

// The selection can change while another window is active, so the count from Init is not relied
// on.
void TFrmActiveBrd::VelmTitleFormActivate(TObject *)
{
    int Selected = 0;
    if (Coll)
        for (TVelmGraph *I : std::as_const(*Coll))
            Selected += I->Selectat() ? 1 : 0;
    SetPCountCaption(Selected);
}

// Lines up the selected icons with FirstSelected. If that one is selected too, the formulas give
// back its own position.
void TFrmActiveBrd::BStClick(TObject *Sender)
{
    auto *B = dynamic_cast<TComponent *>(Sender);
    if (!B || !MultiMode() || !DoUpdate || !FirstSelected || !Coll)
        return;
    const TVelmGraph *R = FirstSelected;
    for (TVelmGraph *I : std::as_const(*Coll)) {
        if (!I->Selectat())
            continue;
        // With the reference at left 100 and width 80, an icon 30 wide goes to 100 for tag 1, to
        // 180 - 30 = 150 for tag 2 and to 100 + 40 - 15 = 125 for tag 3. Tags 11 to 13 do the same
        // with top and height.
        switch (B->Tag) {
        case 1: I->SetLeft(R->Left()); break;
        case 2: I->SetLeft(R->Left() + R->Width() - I->Width()); break;
        case 3: I->SetLeft(R->Left() + R->Width() / 2 - I->Width() / 2); break;
        case 11: I->SetTop(R->Top()); break;
        case 12: I->SetTop(R->Top() + R->Height() - I->Height()); break;
        case 13: I->SetTop(R->Top() + R->Height() / 2 - I->Height() / 2); break;
        // Continues the loop over the icons, not the switch, so an unknown tag skips the two calls
        // below.
        default: continue;
        }
        I->IncABOObjChanges();
        I->Invalidate();
    }
}

void TFrmActiveBrd::Space(bool Horizontal)
{
    if (!MultiMode() || !DoUpdate || !Coll || Coll->size() < 3)
        return;
    auto pos = [Horizontal](const TVelmGraph *I) { return Horizontal ? I->Left() : I->Top(); };
    auto ext = [Horizontal](const TVelmGraph *I) { return Horizontal ? I->Width() : I->Height(); };
    // Placed in the order of their edges, not of the board's list: taken in list order, an icon
    // lying between two others could be sent beyond the last one.
    QList<TVelmGraph *> Sel;
    for (TVelmGraph *I : std::as_const(*Coll))
        if (I->Selectat())
            Sel << I;
    const int n = int(Sel.size());
    // A single icon would make the gap divide by zero, and an empty list has no first element.
    if (n <= 1)
        return;
    std::stable_sort(Sel.begin(), Sel.end(), [&](const TVelmGraph *A, const TVelmGraph *B) { return pos(A) < pos(B); });
    TVelmGraph *First = Sel.first();
    TVelmGraph *Last = Sel.first();
    int Sum = 0;
    for (TVelmGraph *I : std::as_const(Sel)) {
        if (pos(I) > pos(Last))
            Last = I;
        Sum += ext(I);
    }
    // The free room is the distance between the first and last edges less the extents of all but
    // the last. Edges 0, 50 and 200 with extents of 40 give (200 - 80) / 2 = 60, so the icons go
    // to 0, 100 and 200. Overlapping icons can give a negative gap, and a remainder is dropped.
    const int Gap = ((pos(Last) - pos(First)) - (Sum - ext(Last))) / (n - 1);
    First->BringToFront();
    TVelmGraph *Prev = First;
    for (TVelmGraph *I : std::as_const(Sel)) {
        if (I == First)
            continue;
        I->IncABOObjChanges();
        // Measured from the icon just placed, so the loop depends on the sorted order.
        const int P = pos(Prev) + ext(Prev) + Gap;
        if (Horizontal)
            I->SetLeft(P);
        else
            I->SetTop(P);
        I->BringToFront();
        Prev = I;
    }
}

void TFrmActiveBrd::beoClick(TObject *) { Space(true); }

void TFrmActiveBrd::bevClick(TObject *) { Space(false); }

// ValueChanged is registered under several event names, which works because it looks at Sender and
// not at the event.
VL_BEGIN_CLASS(TFrmActiveBrd, TVelmTitleForm)
    .Field("PTop", &TFrmActiveBrd::PTop)
    .Field("PMidle", &TFrmActiveBrd::PMidle)
    .Field("PCount", &TFrmActiveBrd::PCount)
    .Field("PBott", &TFrmActiveBrd::PBott)
    .Field("EditCtrlPanel", &TFrmActiveBrd::EditCtrlPanel)
    .Field("PAll", &TFrmActiveBrd::PAll)
    .Field("PPos", &TFrmActiveBrd::PPos)
    .Field("Panel1", &TFrmActiveBrd::Panel1)
    .Field("Panel13", &TFrmActiveBrd::Panel13)
    .Field("Panel2", &TFrmActiveBrd::Panel2)
    .Field("PSystem", &TFrmActiveBrd::PSystem)
    .Field("Ptext", &TFrmActiveBrd::Ptext)
    .Field("eActiune", &TFrmActiveBrd::eActiune)
    .Field("eComanda", &TFrmActiveBrd::eComanda)
    .Field("eLeft", &TFrmActiveBrd::eLeft)
    .Field("eTop", &TFrmActiveBrd::eTop)
    .Field("eWidth", &TFrmActiveBrd::eWidth)
    .Field("eHeight", &TFrmActiveBrd::eHeight)
    .Field("BAct", &TFrmActiveBrd::BAct)
    .Field("BDel", &TFrmActiveBrd::BDel)
    .Field("BFont", &TFrmActiveBrd::BFont)
    .Field("eColor", &TFrmActiveBrd::eColor)
    .Field("BClose", &TFrmActiveBrd::BClose)
    .Field("VelmButton13", &TFrmActiveBrd::VelmButton13)
    .Field("eText", &TFrmActiveBrd::eText)
    .Field("eAlign", &TFrmActiveBrd::eAlign)
    .Field("eUmbra", &TFrmActiveBrd::eUmbra)
    .Field("eIs3D", &TFrmActiveBrd::eIs3D)
    .Field("BUnic", &TFrmActiveBrd::BUnic)
    .Field("BMulti", &TFrmActiveBrd::BMulti)
    .Field("eShape", &TFrmActiveBrd::eShape)
    .Field("VelmButton1", &TFrmActiveBrd::VelmButton1)
    .Field("VelmButton3", &TFrmActiveBrd::VelmButton3)
    .Field("VelmButton4", &TFrmActiveBrd::VelmButton4)
    .Field("VelmButton5", &TFrmActiveBrd::VelmButton5)
    .Field("VelmButton6", &TFrmActiveBrd::VelmButton6)
    .Field("VelmButton8", &TFrmActiveBrd::VelmButton8)
    .Field("VelmButton9", &TFrmActiveBrd::VelmButton9)
    .Field("VelmButton10", &TFrmActiveBrd::VelmButton10)
    .Field("VelmButton11", &TFrmActiveBrd::VelmButton11)
    .Field("VelmButton12", &TFrmActiveBrd::VelmButton12)
    .Field("VelmButton16", &TFrmActiveBrd::VelmButton16)
    .Field("VelmButton17", &TFrmActiveBrd::VelmButton17)
    .Field("BSt", &TFrmActiveBrd::BSt)
    .Field("BDr", &TFrmActiveBrd::BDr)
    .Field("BCo", &TFrmActiveBrd::BCo)
    .Field("beo", &TFrmActiveBrd::beo)
    .Field("bsus", &TFrmActiveBrd::bsus)
    .Field("VelmTouchButton12", &TFrmActiveBrd::VelmTouchButton12)
    .Field("VelmTouchButton13", &TFrmActiveBrd::VelmTouchButton13)
    .Field("bev", &TFrmActiveBrd::bev)
    .Method("VelmTitleFormShow", &TFrmActiveBrd::VelmTitleFormShow)
    .Method("VelmTitleFormActivate", &TFrmActiveBrd::VelmTitleFormActivate)
    .Method("ValueChanged", &TFrmActiveBrd::ValueChanged)
    .Method("eComandaChange", &TFrmActiveBrd::ValueChanged)
    .Method("eTextChange", &TFrmActiveBrd::ValueChanged)
    .Method("eAlignAfterChange", &TFrmActiveBrd::ValueChanged)
    .Method("eUmbraAfterChange", &TFrmActiveBrd::ValueChanged)
    .Method("eShapeChange", &TFrmActiveBrd::ValueChanged)
    .Method("eIs3DAfterChange", &TFrmActiveBrd::ValueChanged)
    .Method("ArrowClick", &TFrmActiveBrd::ArrowClick)
    .Method("MoveClick", &TFrmActiveBrd::MoveClick)
    .Method("eColorClick", &TFrmActiveBrd::eColorClick)
    .Method("VelmTouchButton5Click", &TFrmActiveBrd::VelmTouchButton5Click)
    .Method("BFontClick", &TFrmActiveBrd::BFontClick)
    .Method("BActClick", &TFrmActiveBrd::BActClick)
    .Method("VelmButton13Click", &TFrmActiveBrd::VelmButton13Click)
    .Method("BDelClick", &TFrmActiveBrd::BDelClick)
    .Method("BCloseClick", &TFrmActiveBrd::BCloseClick)
    .Method("BUnicClick", &TFrmActiveBrd::BUnicClick)
    .Method("BMultiClick", &TFrmActiveBrd::BMultiClick)
    .Method("BStClick", &TFrmActiveBrd::BStClick)
    .Method("beoClick", &TFrmActiveBrd::beoClick)
    .Method("bevClick", &TFrmActiveBrd::bevClick)
VL_END_CLASS
