#pragma once
// What the active controls and their data-aware twins share: the associated label's link, the
// recorder's conditions and line, the large-font rule and the hide-mode colour.
#include "platform/vcl/Controls.h"

class TFont;
class TVelmActiveLabel;

namespace VelmActiveHelpers {

// The label follows its control's focus and is told when the control goes; the control is told when
// the label goes, so neither keeps a pointer to a freed one.
void LinkAssocLabel(TWinControl *Self, TVelmActiveLabel *&Label, TVelmActiveLabel *Value);
// A control writes its recorder line only when it is not being loaded, its title form is up and has
// been activated, the recorder is on and the control's form has a recorder name.
bool RecorderTakesLine(const TComponent *C, bool CheckTitleForm = true);
void AddRecorderLine(const TComponent *C, const QString &Value, const QString &Caption);
QString WithoutMarks(QString S);
void LargeFontRule(TFont *F);
TColor HiddenColorOf(const TComponent *C, TColor Color);

}  // namespace VelmActiveHelpers
