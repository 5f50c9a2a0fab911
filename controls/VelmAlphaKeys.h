#pragma once
// The on-screen keypads of touch-screen mode. Only the entry the framework's edits call is here so far:
// the keypad form itself (its pads, its docking of the caller's control, its hidden edit) comes with the
// data-aware controls. Until then Execute shows nothing and answers with the installed pad, or mrCancel.
#include "platform/vcl/Controls.h"

#include <functional>

class TVelmForm;

class TFrmAlphaKeys {
public:
    // The pad types into aAlignControl (or, without one, into a hidden edit whose text comes back in
    // aDataText) and answers mrOk from Enter, mrCancel from Escape.
    static int Execute(const QString &Titlu, bool Parola, bool Numeric, TWinControl *aAlignControl,
                       TWinControl *aFilterControl, QString &aDataText, TVelmForm *aForm, const QString &aMask);
};

// What Execute runs in place of the pad form: it gets Execute's arguments and answers as the pad would.
using TAlphaKeysPad = std::function<int(const QString &Titlu, bool Parola, bool Numeric, TWinControl *aAlignControl,
                                        QString &aDataText)>;
extern TAlphaKeysPad AlphaKeysPad;
