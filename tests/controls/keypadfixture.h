#pragma once
// Drives the on-screen keypads as a user does: the next pad shown is answered by pressing its keys.
#include "forms/VelmAlphaKeys.h"
#include "controls/VelmButtons.h"
#include "platform/vcl/TestHarness.h"

#include <gtest/gtest.h>

// What the last answered pad showed.
struct PadSeen {
    int Calls = 0;
    intptr_t Tag = -1;
    QString Caption;
    TWinControl *Align = nullptr;
    bool Clona = false;
    TColor AlignColor = 0;
};

// The key on screen whose caption is Caption (a one-letter caption also matches its first letter).
inline TVelmGlassButton *PadKey(TFrmAlphaKeys *Pad, const QString &Caption)
{
    for (int i = 0; i < Pad->ComponentCount(); ++i)
        if (auto *B = dynamic_cast<TVelmGlassButton *>(Pad->Components(i)))
            if (B->Showing() && B->Caption() == Caption)
                return B;
    return nullptr;
}

// Presses the key captioned Caption; a failure when no such key shows.
inline void PressPadKey(TFrmAlphaKeys *Pad, const QString &Caption)
{
    TVelmGlassButton *B = PadKey(Pad, Caption);
    if (!B) {
        ADD_FAILURE() << "no key " << Caption.toStdString() << " on the pad";
        return;
    }
    TTestHarness::Click(B);
}

// The next pad: Del clears the text when Clear, Text is typed key by key, then Enter (Ok) or Esc.
inline void AnswerPad(TTestHarness &H, PadSeen &Seen, const QString &Text, bool Ok, bool Clear = true)
{
    H.OnModal([&Seen, Text, Ok, Clear](TCustomForm *F) {
        auto *Pad = dynamic_cast<TFrmAlphaKeys *>(F);
        if (!Pad) {
            ADD_FAILURE() << "not a keypad";
            F->SetModalResult(mrCancel);
            return;
        }
        ++Seen.Calls;
        Seen.Tag = Pad->Tag;
        Seen.Caption = Pad->Caption();
        Seen.Align = Pad->AlignControl;
        Seen.Clona = Pad->Clona;
        Seen.AlignColor = Pad->AlignControl ? Pad->AlignControl->Color() : 0;
        if (Clear && PadKey(Pad, "Del"))
            PressPadKey(Pad, "Del");
        for (QChar C : Text)
            PressPadKey(Pad, C == u' ' ? QStringLiteral("Space") : QString(C));
        PressPadKey(Pad, Ok ? QStringLiteral("Enter") : QStringLiteral("Esc"));
    });
}
