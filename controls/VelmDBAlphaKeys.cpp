/*
 * Opens the on-screen keypad on one field, picking number or text entry from the field's type and
 * leaving the pad itself to the general keypad entry.
 */
#include "controls/VelmDBAlphaKeys.h"

#include "controls/VelmAlphaKeys.h"
#include "controls/VelmDBActives.h"
#include "core/VelmGlobals.h"
#include "platform/db/DataSource.h"

int TFrmDBAlphaKeys::ExecuteDB(bool Parola, int, TWinControl *aAlignControl, TWinControl *aFilterControl,
                               TDataSource *aDataSource, const QString &aDataField, QString &aDataText,
                               TVelmForm *aForm, bool, const QString &Capt)
{
    const bool SavedTouch = TouchScreenMode;
    // Puts the touch mode back on every way out, an exception included. It holds a reference to
    // SavedTouch, which must therefore stay declared before it.
    struct TRestore {
        const bool &Saved;
        ~TRestore() { TouchScreenMode = Saved; }
    } restore{SavedTouch};
    bool Numeric = false;
    TWinControl *Target = aAlignControl;
    if (aDataSource) {
        TDataSet *D = aDataSource->DataSet();
        // Checked only when a data source is given; without one the pad opens as a text pad on
        // aAlignControl.
        if (!D || (D->State() != dsEdit && D->State() != dsInsert && D->State() != dsSetKey))
            return 0;
        if (TField *F = D->FindField(aDataField))
            switch (F->DataType()) {
            case ftSmallint:
            case ftInteger:
            case ftLargeint:
            case ftFloat:
            case ftCurrency:
            case ftBCD:
            case ftFMTBcd: Numeric = true; break;
            default: break;
            }
        // an edit's text comes back in aDataText: the pad edits a hidden text, not the edit itself
        if (dynamic_cast<TVelmDBActiveEdit *>(aAlignControl))
            Target = nullptr;
    }
    // Capt wins, then the control's hint, then the field name.
    QString Caption = Capt.isEmpty() && aAlignControl ? aAlignControl->Hint() : Capt;
    if (Caption.isEmpty())
        Caption = aDataField;
    return TFrmAlphaKeys::Execute(Caption, Parola, Numeric, Target, aFilterControl, aDataText, aForm, QString());
}
