#pragma once
// The button-kind table and the toolbars.
#include "platform/vcl/ExtCtrls.h"

#include <QString>

struct TVelmBtnInfo {
    QString Caption;       // "&" before the accelerator letter
    int ModalResult = 0;
    int Width = 0;
    QString Name;          // the component name a button of this kind bears
};

// Rows for kinds 0 to 107 (TVelmButtonKind). The captions of the dialog kinds are replaced by the
// dialog texts at start-up and after a translation.
constexpr int BtnInfoCount = 108;
extern TVelmBtnInfo BtnInfoTable[BtnInfoCount];

// The toolbars that hold the framework's buttons. Stand-ins until the controls II issue lands:
// the dataset helpers only recognise a button toolbar and take its child named "BEdit". Missing:
// the clicks by kind, the 276 slots and their enabled, visible and cancel states, ExportButtons.
class TVelmToolbar : public TPanel {
    VL_CLASS(TVelmToolbar)
    using TPanel::TPanel;
};

class TVelmBtnToolbar : public TVelmToolbar {
    VL_CLASS(TVelmBtnToolbar)
    using TVelmToolbar::TVelmToolbar;
};
