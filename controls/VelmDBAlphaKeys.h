#pragma once
// The data-aware keypad: the on-screen keypad opened on one field of a dataset being edited.
// Only its entry is here so far. The pad form itself (the numeric, date and alphanumeric pads chosen
// by the field's type, the hidden editing clone of the field, the working-month limits of the date
// pad and the search strip) derives from the data-entry form and comes with it; until then the entry
// refuses a dataset that is not being edited and otherwise runs the framework's keypad entry
// (TFrmAlphaKeys::Execute) on a hidden text, numeric for number fields.
#include <QString>

class TDataSource;
class TVelmForm;
class TWinControl;

class TFrmDBAlphaKeys {
public:
    // The pad's modal result, or 0 when it shows nothing (the dataset is not being edited). A field
    // editor (aCazCuloare -1) gets the edited text back in aDataText on mrOk.
    static int ExecuteDB(bool Parola, int aCazCuloare, TWinControl *aAlignControl, TWinControl *aFilterControl,
                         TDataSource *aDataSource, const QString &aDataField, QString &aDataText, TVelmForm *aForm,
                         bool CereOra, const QString &Capt);
};
