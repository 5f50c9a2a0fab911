#pragma once
// The start of every test program: one QApplication, on the offscreen platform unless the caller
// chose another, then StartUp (the framework's own start-up, in the system's programs), then the
// tests the command line selects, each in an empty current folder of its own and each failed when
// it leaves a process-wide setting changed: the platform's format settings, and the Settings the
// program's main names.
#include <QString>

#include <span>

namespace vltest {

// A process-wide setting, with its value as text.
struct TSetting {
    const char *Name;
    QString (*Value)();
};

int RunTests(int argc, char **argv, void (*StartUp)() = nullptr, std::span<const TSetting> Settings = {});

inline QString SettingText(bool V) { return V ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString SettingText(int V) { return QString::number(V); }
inline QString SettingText(double V) { return QString::number(V, 'g', 17); }
inline QString SettingText(const QString &V) { return u'"' + V + u'"'; }
inline QString SettingText(QChar V) { return SettingText(QString(V)); }
inline QString SettingText(const void *V)
{
    return V ? QStringLiteral("0x%1").arg(quintptr(V), 0, 16) : QStringLiteral("nullptr");
}

}  // namespace vltest

// The setting held in the variable V, under V's name.
#define VL_SETTING(V) vltest::TSetting{#V, [] { return vltest::SettingText(V); }}
