#pragma once
// The recorder's text of keys and characters typed into controls that record keystrokes.
#include "platform/vcl/Controls.h"

#include <QString>

// While the recorder is on, a pressed key's text ("[Enter]", "[F4]"; other keys none) or a typed
// character is appended to Buffer, with "^" put in front for Ctrl, then "!" for Shift, then "~"
// for Alt (Ctrl+Shift+Alt+Enter: "~!^[Enter]").
void RecorderKeyText(uint16_t Key, TShiftState Shift, QString &Buffer);
void RecorderCharText(QChar Key, TShiftState Shift, QString &Buffer);
