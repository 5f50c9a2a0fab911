#pragma once
// The mini-filter dialog: builds one filter-cell condition from an operator and its values and
// appends it to the filter row's current cell.
#include "forms/VelmForms.h"

class TPanel;
class TVelmActiveEdit;
class TVelmActiveListBox;
class TVelmStringGrid;
class TVelmTouchButton;

class TEditMiniFilterForm : public TVelmTitleForm {
    VL_CLASS(TEditMiniFilterForm)
    using TVelmTitleForm::TVelmTitleForm;

    TPanel *PDisplayName = nullptr;
    TVelmTouchButton *VelmTouchButton2 = nullptr, *VelmTouchButton3 = nullptr;
    TVelmActiveListBox *Pozitie = nullptr;
    TVelmActiveEdit *EEgal = nullptr, *EDiferit = nullptr, *EMaiMare = nullptr, *EMaiMic = nullptr,
                    *EStart = nullptr, *EEnd = nullptr;

    // The value edits of each operator row: the first, and the end of the interval.
    TVelmActiveEdit *ELine[5][2] = {};
    int DataType = 0;
    QString Rezultat;

    void EditMiniFilterFormShow(TObject *Sender);
    void PozitieChange(TObject *Sender);
    void PozitieKeyPress(TObject *Sender, QChar &Key);
    void aKeyPress(TObject *Sender, QChar &Key);
    void aKeyDown(TObject *Sender, uint16_t &Key, TShiftState Shift);
    void VelmTitleFormCloseQuery(TObject *Sender, bool &CanClose);
};

extern TEditMiniFilterForm *EditMiniFilterForm;   // the dialog while EditMiniFilterCell runs

// Opens the dialog under the current cell of Grid for a column of kind DataType titled Caption;
// on OK appends the condition to the cell (after a ";" when it holds text). Grid takes the focus
// back in every case.
void EditMiniFilterCell(TVelmStringGrid *Grid, const QString &Caption, int DataType);
