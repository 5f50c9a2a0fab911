#pragma once
// What the converter's benchmarks that talk to the parser program share: the program started.
#include "platform/os/RemoteWindow.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QThread>

// The build's parser program started in Parser on Folder, with Args after the folder; false when its
// window did not appear within five seconds. A benchmark measures nothing before it is up, so the
// wait may poll.
inline bool StartParserProgram(QProcess &Parser, const QString &Folder, const QStringList &Args = {})
{
    Parser.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Parser.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bin/SqlParser"), QStringList{QStringLiteral("--folder"), Folder} + Args);
    for (int i = 0; i < 500; ++i) {
        if (TRemoteWindow::Find(Folder, QStringLiteral("ZidoziRader")))
            return true;
        QThread::msleep(10);
    }
    return false;
}
