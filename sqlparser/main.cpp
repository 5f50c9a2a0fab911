// The parser program: reads Oracle SQL and PL/SQL that the converter hands over and writes the parse
// tree back. It waits as the window "ZidoziRader" of its user; each "getInput" message names the id
// of an exchange and is answered once the answer file is written, so that the converter, which
// waits for the answer, finds the file at once. It says at start which folder it serves and how to
// stop it; SIGINT (Ctrl+C) and SIGTERM end it.
//
// Usage: SqlParser [--folder DIR] [--stats]
//   --folder  the exchange folder; by default the user's own
//   --stats   at the end, how many exchanges it served and its own time for each (reading the
//             input, parsing it and writing the answer)
#include "sqlparser/SqlExchange.h"

#include "platform/os/RemoteWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>

#include <csignal>
#include <cstdio>

namespace {

TWindowListener *Listener = nullptr;

void OnSignal(int)
{
    if (Listener)
        Listener->Wake();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString folder = UserRuntimeFolder(QStringLiteral("OraToPGServer"));
    bool stats = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--folder") && i + 1 < args.size()) {
            folder = args[++i];
        } else if (args[i] == QLatin1String("--stats")) {
            stats = true;
        } else {
            std::fprintf(stderr, "usage: SqlParser [--folder DIR] [--stats]\n");
            return 2;
        }
    }
    TWindowListener listener;
    QString error;
    if (!listener.Listen(folder, QStringLiteral("ZidoziRader"), &error)) {
        std::fprintf(stderr, "SqlParser: %s\n", qPrintable(error));
        return 1;
    }
    Listener = &listener;
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    // on stderr: stdout carries only what --stats asks for
    std::fprintf(stderr, "SqlParser: serving the exchange folder %s; Ctrl+C or kill %lld stops it\n",
                 qPrintable(QDir(folder).absolutePath()), qint64(QCoreApplication::applicationPid()));
    qint64 served = 0, nanoseconds = 0;
    QElapsedTimer clock;
    listener.Serve(-1, [&](TWindowListener::TRequest &r) {
        if (!r.Sent || r.Message.Name.compare(QLatin1String("getInput"), Qt::CaseInsensitive) != 0)
            return;
        QString why;
        clock.start();
        const bool written = ServeExchange(folder, QString::number(r.Message.LParam), &why);
        nanoseconds += clock.nsecsElapsed();
        ++served;
        if (!written)
            std::fprintf(stderr, "SqlParser: %s\n", qPrintable(why));
        r.Answer(written ? 1 : 0);
    });
    Listener = nullptr;
    listener.Close();
    if (stats)
        std::printf("served %lld exchanges, %.1f us each\n", served, served ? double(nanoseconds) / 1e3 / double(served) : 0.0);
    return 0;
}
