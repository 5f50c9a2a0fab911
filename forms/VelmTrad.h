#pragma once
// The "Object translation" dialog: one text of one object, its Romanian text on the left and its
// translation on the right; the magnifier fills the translation from the lexicon.
#include "forms/VelmDBEditForm.h"

class TMemo;
class TPanel;
class TVelmGlassButton;

class TFrmVelmTrad : public TVelmDBEditForm {
    VL_CLASS(TFrmVelmTrad)
    using TVelmDBEditForm::TVelmDBEditForm;
    void AfterConstruction() override;

    void VelmDBEditFormResize(TObject *Sender);
    void VelmTitleFormShow(TObject *Sender);
    // The translation from the lexicon of the current language, when it knows the Romanian text.
    void BTradClick(TObject *Sender);

    TPanel *PName = nullptr;                      // the key and the property name
    TVelmGlassButton *BOk = nullptr;              // modal result OK
    TVelmGlassButton *VelmGlassButton1 = nullptr; // modal result Cancel
    TVelmGlassButton *BTrad = nullptr;
    TPanel *P1 = nullptr;
    TMemo *Memo = nullptr;                        // the Romanian text, read-only
    TMemo *MemoT = nullptr;                       // the translation
};
