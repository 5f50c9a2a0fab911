// The parser program: reads Oracle SQL and PL/SQL that the converter hands over and writes the parse
// tree back. It waits as the window "ZidoziRader" of its user; each "getInput" message names the id
// of an exchange and is answered once the answer file is written, so that the converter, which
// waits for the answer, finds the file at once.
//
// Usage: SqlParser [--folder DIR]   (the exchange folder; by default the user's own)
#include "sqlparser/SqlExchange.h"

#include "platform/os/RemoteWindow.h"

#include <QCoreApplication>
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
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--folder") && i + 1 < args.size()) {
            folder = args[++i];
        } else {
            std::fprintf(stderr, "usage: SqlParser [--folder DIR]\n");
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
    listener.Serve(-1, [&folder](TWindowListener::TRequest &r) {
        if (!r.Sent || r.Message.Name.compare(QLatin1String("getInput"), Qt::CaseInsensitive) != 0)
            return;
        QString why;
        const bool written = ServeExchange(folder, QString::number(r.Message.LParam), &why);
        if (!written)
            std::fprintf(stderr, "SqlParser: %s\n", qPrintable(why));
        r.Answer(written ? 1 : 0);
    });
    Listener = nullptr;
    listener.Close();
    return 0;
}
