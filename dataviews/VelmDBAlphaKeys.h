#pragma once
// The data-aware keypad: the on-screen keypad opened on one field of a dataset being edited, its pad
// chosen by the field's type (numeric, date, alphanumeric), typing into a hidden editing clone of the
// field; and, in search style, the strip that switches the keys between a grid and its filter row.
#include "forms/VelmAlphaKeys.h"

class TFrmDBAlphaKeys : public TFrmAlphaKeys {
    VL_CLASS(TFrmDBAlphaKeys)
    using TFrmAlphaKeys::TFrmAlphaKeys;

public:
    // The pad's modal result, or 0 when it shows nothing (the dataset is not being edited, or the date
    // pad's working-month limits are no date: that error is shown). aCazCuloare picks the first output
    // in search style (0 the grid, 1 the filter; -1 from field editors: no highlight); aFilterControl
    // asks for search style; aDataText is the edited text for field editors (back on mrOk) and the right
    // letters for the search forms ("A" adding, "D" details). CereOra: the date pad edits the time too.
    static int ExecuteDB(bool Parola, int aCazCuloare, TWinControl *aAlignControl, TWinControl *aFilterControl,
                         TDataSource *aDataSource, const QString &aDataField, QString &aDataText, TVelmForm *aForm,
                         bool CereOra, const QString &Capt);

    void AfterFilterEnter() override;
    void OutputToGrid(TObject *Sender) override;
    void OutputToFilter(TObject *Sender) override;
    void FindInGrid(TObject *Sender) override;
    void SortGrid(TObject *Sender) override;

private:
    void Highlight(bool Grid);
};

// The pads of ExecuteDB, apart from those of Execute; nil until first use and after finalization.
extern TFrmDBAlphaKeys *FrmDBAlphaKeys;
extern TFrmDBAlphaKeys *FrmDBNumPad;
extern TFrmDBAlphaKeys *FrmDBDateKeys;

void FinalizeVelmDBAlphaKeys();
