#pragma once
// The button-kind table.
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
