#pragma once
// "Coloane vizibile in grila": which columns of a grid show, in which order and, when the grid has a
// separator column, in which set (principal, secondary, tertiary). Visibility and order take effect
// on OK; the edits of the column under the cursor (hint, title, format, bold, colours) at once.
#include "forms/VelmDBEditForm.h"

class TCheckListBox;
class TVelmActiveEdit;
class TLabel;
class TVelmActiveMemo;
class TPanel;
class TVelmActiveCheckBox;
class TVelmDBColumn;
class TVelmDBCustomGrid;
class TVelmFmtLabel;
class TVelmGlassButton;
class TVelmTitleBar;

class TFrmSelCol : public TVelmDBEditForm {
    VL_CLASS(TFrmSelCol)
    using TVelmDBEditForm::TVelmDBEditForm;

    void VelmDBEditFormShow(TObject *Sender);
    void VelmTitleFormResize(TObject *Sender);
    void btOKClick(TObject *Sender);
    void BazaClick(TObject *Sender);
    // Moving columns between and within the lists.
    void BazaStartDrag(TObject *Sender);
    void BazaDragOver(TObject *Sender, TObject *Source, int X, int Y, bool &Accept);
    void BazaDragDrop(TObject *Sender, TObject *Source, int X, int Y);
    void BazaEndDrag(TObject *Sender, TObject *Target, int X, int Y);
    void MObsExit(TObject *Sender);
    void eTitExit(TObject *Sender);
    void eFormatExit(TObject *Sender);
    void CBoldExit(TObject *Sender);
    void TBoldExit(TObject *Sender);
    void CColorClick(TObject *Sender);
    void CTitleColorClick(TObject *Sender);
    void CColorOldClick(TObject *Sender);
    void CTitleColorOldClick(TObject *Sender);
    void BResetClick(TObject *Sender);

    TVelmTitleBar *VelmTitleBar1 = nullptr;
    TVelmFmtLabel *FmtLabelInfo1 = nullptr;
    TPanel *PTop = nullptr, *Panel4 = nullptr, *PData = nullptr, *PBaza = nullptr, *PEdit = nullptr,
           *PCBold = nullptr, *PColors = nullptr, *CTitleColor = nullptr, *CColor = nullptr,
           *PPrincipale = nullptr, *PSecundare = nullptr, *PTertiare = nullptr;
    TLabel *Label1 = nullptr, *LPath = nullptr, *LName = nullptr, *LBaza = nullptr, *LColoana = nullptr,
           *LObs = nullptr, *LTit = nullptr, *LFormat = nullptr, *LCulori = nullptr, *LPrincipale = nullptr,
           *LSecundare = nullptr, *LTertiare = nullptr;
    TVelmActiveEdit *Cale = nullptr, *eTit = nullptr, *eFormat = nullptr;
    TVelmGlassButton *btOK = nullptr, *CTitleColorOld = nullptr, *CColorOld = nullptr, *BReset = nullptr;
    TCheckListBox *Baza = nullptr, *Principale = nullptr, *Secundare = nullptr, *Tertiare = nullptr;
    TVelmActiveMemo *MObs = nullptr;
    TVelmActiveCheckBox *CBold = nullptr, *TBold = nullptr;

    TVelmDBColumn *ObsCol = nullptr;    // the column being edited
    TVelmDBColumn *DragCol = nullptr;   // the column being dragged
    int DragIndex = 0, DropIndex = 0;
    bool DragChecked = false;
    bool Slim = false;                  // the grid has no separator column
    int WSuplim = 0;                    // the width the borders add
    TVelmDBCustomGrid *Grid = nullptr;

private:
    // Applies one list's checks and order; Position is the last internal index given.
    void ApplyList(TCheckListBox *List, int &Position, bool DynamicWidth, bool Secondary, bool Tertiary);
    void ShowColors();
    TCheckListBox *FDropList = nullptr;
};

// The dialog while it is open.
extern TFrmSelCol *FrmSelCol;

// Shows the dialog for Grid modally (NoColors hides the colour panel), then repaints the grid.
void ShowColumnsDialog(TVelmDBCustomGrid *Grid, bool NoColors);
