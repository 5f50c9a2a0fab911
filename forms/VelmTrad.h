#pragma once
// The "Object translation" dialog: one text of one object, its Romanian text on the left and its
// translation on the right.
//
// Only what EditPropertyTranslation needs stands here, on the platform's plain form and controls:
// the dialog's base (the data-entry form), its glass buttons and the lexicon button come with the
// translation editors.
#include "platform/vcl/Forms.h"

class TButton;
class TMemo;
class TPanel;

class TFrmVelmTrad : public TForm {
    VL_CLASS(TFrmVelmTrad)
    using TForm::TForm;
    void AfterConstruction() override;

    TPanel *PName = nullptr;                // the key and the property name
    TButton *BOk = nullptr;                 // modal result OK
    TButton *VelmGlassButton1 = nullptr;    // modal result Cancel
    TMemo *Memo = nullptr;                  // the Romanian text, read-only
    TMemo *MemoT = nullptr;                 // the translation
};
