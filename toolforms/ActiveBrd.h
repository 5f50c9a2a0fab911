#pragma once
// The ActiveBoard inspector: a small stay-on-top panel showing the current icon of a board (its
// action, command, text, font, text placement, shadow, shape, colour, 3D look, position and size)
// and changing it, or every selected icon at once, and aligning or spacing a group of selected icons.
// The board makes it on first use and keeps it; closing only hides it.
#include "forms/VelmForms.h"

class TLabel;
class TMemo;
class TPanel;
class TSpeedButton;
class TVelmActiveCheckBox;
class TVelmActiveCombo;
class TVelmActiveEdit;
class TVelmButton;
class TVelmGraph;
class TVelmRadioGroup;
class TVelmTouchButton;
class TABO_Obj;

class TFrmActiveBrd : public TVelmTitleForm {
    VL_CLASS(TFrmActiveBrd)
    using TVelmTitleForm::TVelmTitleForm;
    void AfterConstruction() override;

    // Shows aNod (or nothing) and remembers the board's list; nothing is written back meanwhile.
    void Init(TVelmGraph *aNod, QList<TVelmGraph *> *aColl);
    void SetPCountCaption(int Cate);
    // Multi-select mode (BMulti down, the group panel shown) or single mode (BUnic, positions).
    void SetMode(bool Multi);
    bool MultiMode() const;
    // The action, command and text fields after the icon's binding changed.
    void ShowIconBinding(TVelmGraph *Icon);
    // An icon about to go: the inspector no longer shows it.
    void Forget(TVelmGraph *Icon);

    // ---- handlers
    void VelmTitleFormShow(TObject *Sender);
    void VelmTitleFormActivate(TObject *Sender);
    void ValueChanged(TObject *Sender);
    void eLeftKeyPress(TObject *Sender, QChar &Key);
    void ArrowClick(TObject *Sender);   // the eight arrows beside the number edits
    void MoveClick(TObject *Sender);    // the four arrows of "Muta"
    void eColorClick(TObject *Sender);
    void VelmTouchButton5Click(TObject *Sender);   // a colour swatch
    void BFontClick(TObject *Sender);
    void BActClick(TObject *Sender);
    void VelmButton13Click(TObject *Sender);
    void BDelClick(TObject *Sender);
    void BCloseClick(TObject *Sender);
    void BUnicClick(TObject *Sender);
    void BMultiClick(TObject *Sender);
    void BStClick(TObject *Sender);
    void beoClick(TObject *Sender);
    void bevClick(TObject *Sender);

    TVelmGraph *Nod = nullptr;
    QList<TVelmGraph *> *Coll = nullptr;
    TABO_Obj *Board = nullptr;   // the board that shows it

    TPanel *PTop = nullptr, *PMidle = nullptr, *PCount = nullptr, *PBott = nullptr, *EditCtrlPanel = nullptr,
           *PAll = nullptr, *PPos = nullptr, *Panel1 = nullptr, *Panel13 = nullptr, *Panel2 = nullptr,
           *PSystem = nullptr, *Ptext = nullptr;
    TVelmActiveEdit *eActiune = nullptr, *eComanda = nullptr, *eLeft = nullptr, *eTop = nullptr, *eWidth = nullptr,
                    *eHeight = nullptr;
    TVelmTouchButton *BAct = nullptr, *BDel = nullptr, *BFont = nullptr, *eColor = nullptr, *BClose = nullptr;
    TVelmButton *VelmButton13 = nullptr;
    TMemo *eText = nullptr;
    TVelmRadioGroup *eAlign = nullptr;
    TVelmActiveCheckBox *eUmbra = nullptr, *eIs3D = nullptr;
    TSpeedButton *BUnic = nullptr, *BMulti = nullptr;
    TVelmActiveCombo *eShape = nullptr;
    TVelmButton *VelmButton1 = nullptr, *VelmButton3 = nullptr, *VelmButton4 = nullptr, *VelmButton5 = nullptr,
                *VelmButton6 = nullptr, *VelmButton8 = nullptr, *VelmButton9 = nullptr, *VelmButton10 = nullptr,
                *VelmButton11 = nullptr, *VelmButton12 = nullptr, *VelmButton16 = nullptr, *VelmButton17 = nullptr;
    TVelmTouchButton *BSt = nullptr, *BDr = nullptr, *BCo = nullptr, *beo = nullptr, *bsus = nullptr,
                     *VelmTouchButton12 = nullptr, *VelmTouchButton13 = nullptr, *bev = nullptr;

private:
    // The icons a change goes to: Nod in single mode, the selected ones in multi mode.
    QList<TVelmGraph *> Targets() const;
    void Space(bool Horizontal);
    bool DoUpdate = false;
    TVelmGraph *FirstSelected = nullptr;
};
