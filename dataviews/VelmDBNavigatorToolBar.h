#pragma once
// The record navigator of data-entry forms.
//
// Waiting for the search and browse forms issue: only what the base form reads is here, the default
// toolbar's seven buttons with their names, places and texts. Missing: the data link to the master
// table, the navigator operations and their questions, the button states from the table's state and
// the view's rights, the customizers, the re-layout at load.
#include "controls/VelmButtons.h"

class TVelmDBNavigatorToolbar : public TVelmBtnToolbar {
    VL_CLASS(TVelmDBNavigatorToolbar)
    using TVelmBtnToolbar::TVelmBtnToolbar;
};

class TVelmDBDefNavigatorToolbar : public TVelmDBNavigatorToolbar {
    VL_CLASS(TVelmDBDefNavigatorToolbar)
    explicit TVelmDBDefNavigatorToolbar(TComponent *AOwner);

    TVelmGlassButton *BtnSave() const { return FBtnSave; }
    TVelmGlassButton *BtnEdit() const { return FBtnEdit; }
    TVelmGlassButton *BtnIesire() const { return FBtnIesire; }
    TVelmGlassButton *BtnRenunt() const { return FBtnRenunt; }
    TVelmGlassButton *BtnPrev() const { return FBtnPrev; }
    TVelmGlassButton *BtnAdd() const { return FBtnAdd; }
    TVelmGlassButton *BtnNext() const { return FBtnNext; }

protected:
    TVelmGlassButton *FBtnSave = nullptr;
    TVelmGlassButton *FBtnEdit = nullptr;
    TVelmGlassButton *FBtnIesire = nullptr;
    TVelmGlassButton *FBtnRenunt = nullptr;
    TVelmGlassButton *FBtnPrev = nullptr;
    TVelmGlassButton *FBtnAdd = nullptr;
    TVelmGlassButton *FBtnNext = nullptr;
};
