#pragma once
// The application's main window. Only what the controls read of it is here so far, its module kind;
// the frame, title bar, menus and child windows come with the main window.
#include "core/VelmCtrl32Global.h"
#include "platform/vcl/Forms.h"

class TVelmMainWnd : public TForm {
    VL_CLASS(TVelmMainWnd)
    using TForm::TForm;
    // The theme it paints with: DesignObjects[Kind()].
    TVelmModuleKind Kind() const { return FKind; }
    void SetKind(TVelmModuleKind Value) { FKind = Value; }

private:
    TVelmModuleKind FKind = mDate;
};
