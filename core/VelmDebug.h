#pragma once
// The tracing interface of the framework. Every operation returns at once without effect; no
// instance is ever made.
#include "platform/rtl/Component.h"

#include <QString>
#include <QStringList>
#include <functional>

class Exception;

using TExceptionEventFn = std::function<void(TObject *Sender, Exception *E)>;

class TVelmDebugger : public TObject {
public:
    TVelmDebugger() = delete;

    static void Attach(TObject *, TComponent *) {}
    static void Detach(TObject *) {}
    static void LogFunctionStart(TObject *, const QString &, const QStringList & = {}) {}
    static void LogFunctionStep(TObject *, const QString &) {}
    static void LogFunctionEnd(TObject *) {}
    static void LogString(const QString &) {}
    static void MyEx(TObject *, Exception *) {}
    static TExceptionEventFn GetEx() { return {}; }
    static TVelmDebugger *GetDebugger() { return nullptr; }
    static void SetLogFileName(const QString &) {}
    static void SetLogToFile(bool) {}
};
