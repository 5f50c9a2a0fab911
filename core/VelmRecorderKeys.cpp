#include "core/VelmRecorderKeys.h"

#include "core/VelmGlobals.h"

namespace {

// Each mark goes in front of what is there already: Ctrl first, then Shift, then Alt, so
// Ctrl+Shift+Alt reads "~!^".
QString WithShiftMarks(TShiftState Shift, QString Text)
{
    if (Shift.Contains(ssCtrl))
        Text.prepend(u'^');
    if (Shift.Contains(ssShift))
        Text.prepend(u'!');
    if (Shift.Contains(ssAlt))
        Text.prepend(u'~');
    return Text;
}

}  // namespace

void RecorderKeyText(uint16_t Key, TShiftState Shift, QString &Buffer)
{
    if (!RecorderActive)
        return;
    static const std::pair<uint16_t, const char *> Names[] = {
        {VK_BACK, "[BS]"}, {VK_TAB, "[Tab]"}, {VK_RETURN, "[Enter]"}, {VK_CAPITAL, "[Caps]"}, {VK_ESCAPE, "[Esc]"},
        {VK_PRIOR, "[PageUp]"}, {VK_NEXT, "[PageDown]"}, {VK_END, "[End]"}, {VK_HOME, "[Home]"},
        {VK_LEFT, "[Left]"}, {VK_UP, "[Up]"}, {VK_RIGHT, "[Right]"}, {VK_DOWN, "[Down]"}, {VK_INSERT, "[Ins]"},
        {VK_DELETE, "[Del]"}};
    QString Text;
    for (const auto &[k, name] : Names)
        if (k == Key)
            Text = QString::fromLatin1(name);
    if (Key >= VK_F1 && Key <= VK_F10)
        Text = QStringLiteral("[F%1]").arg(Key - VK_F1 + 1);
    // a key without a text (F11, a letter) still leaves its shift marks
    Buffer += WithShiftMarks(Shift, Text);
}

void RecorderCharText(QChar Key, TShiftState Shift, QString &Buffer)
{
    if (RecorderActive)
        Buffer += WithShiftMarks(Shift, QString(Key));
}
