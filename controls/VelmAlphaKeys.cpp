#include "controls/VelmAlphaKeys.h"

TAlphaKeysPad AlphaKeysPad;

int TFrmAlphaKeys::Execute(const QString &Titlu, bool Parola, bool Numeric, TWinControl *aAlignControl,
                           TWinControl *, QString &aDataText, TVelmForm *, const QString &)
{
    // The pad form is not built yet: without an installed pad the call is cancelled.
    return AlphaKeysPad ? AlphaKeysPad(Titlu, Parola, Numeric, aAlignControl, aDataText) : mrCancel;
}
