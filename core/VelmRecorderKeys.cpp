#include "core/VelmRecorderKeys.h"

#include "core/VelmGlobals.h"

namespace {

QString ShiftMarks(TShiftState Shift)
{
    QString s;
    if (Shift.Contains(ssCtrl))
        s += u'^';
    if (Shift.Contains(ssShift))
        s += u'!';
    if (Shift.Contains(ssAlt))
        s += u'~';
    return s;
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
    if (!Text.isEmpty())
        Buffer += ShiftMarks(Shift) + Text;
}

void RecorderCharText(QChar Key, TShiftState Shift, QString &Buffer)
{
    if (RecorderActive)
        Buffer += ShiftMarks(Shift) + Key;
}
