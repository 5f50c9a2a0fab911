#pragma once
// The touch menu: a pop-up menu shown as one column of large touch buttons, for touch-screen use.
// Sub-menus are flattened: every leaf shows as a button captioned with its parent's caption before
// its own. Choosing a button closes the form and runs the chosen item, after the form is gone.
#include "forms/VelmDBEditForm.h"

class TButton;
class TImage;
class TMenuItem;
class TPanel;
class TPopupMenu;

class TFrmTouchMenu : public TVelmDBEditForm {
    VL_CLASS(TFrmTouchMenu)
    using TVelmDBEditForm::TVelmDBEditForm;

public:
    // Shows aMenu's visible, enabled items as buttons at X, Y (screen) and runs the one chosen.
    static void ExecuteMenu(int X, int Y, TPopupMenu *aMenu);
    // The buttons of one menu level and of its sub-menus, each caption after aParentCaption.
    void MakeButtons(TMenuItem *aMenu, const QString &aParentCaption);

    void BCloseClick(TObject *Sender);
    void PButResize(TObject *Sender);
    void VelmDBEditFormShow(TObject *Sender);

    TPanel *PBut = nullptr;
    TPanel *Psystem = nullptr;
    TImage *BClose = nullptr;
    TButton *Button1 = nullptr;

    int TIndex = 0;   // buttons made, numbering their names
    int xTop = 0, xLeft = 0;
    QString ClickName;   // Name of the chosen item without an action
    // The chosen item itself: the item touched runs, whatever its name.
    TMenuItem *ClickItem = nullptr;

protected:
    void Loaded() override;

private:
    void StoreClickName(TObject *Sender);
};

// The form while ExecuteMenu runs, nil otherwise.
extern TFrmTouchMenu *FrmTouchMenu;

// The framework's menus pop up as touch menus in touch-screen mode from here on.
void InitializeTouchMenu();
void FinalizeTouchMenu();
