#pragma once
// The application's main window. Only what the controls and panels read of it is here so far, its
// module kind and the area of its tree menu; the frame, title bar, menus and child windows come with
// the main window.
#include "core/VelmCtrl32Global.h"
#include "platform/vcl/Forms.h"

#include <memory>

class TStringList;

class TVelmMainWnd : public TForm {
    VL_CLASS(TVelmMainWnd)
    using TForm::TForm;
    // The theme it paints with: DesignObjects[Kind()].
    TVelmModuleKind Kind() const { return FKind; }
    void SetKind(TVelmModuleKind Value) { FKind = Value; }
    // The child area beside the tree menu, in the window's client coordinates. The tree menu comes
    // with the main window; until then the whole client area.
    QRect TreeMenuRect() const { return ClientRect(); }

private:
    TVelmModuleKind FKind = mDate;
};

// The test-script generation's lines and forms (the main window fills them once it comes).
extern std::unique_ptr<TStringList> TestScriptLines;
extern std::unique_ptr<TStringList> TestScriptForms;
