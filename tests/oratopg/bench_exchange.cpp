// 1,000 exchanges of one 40-line unit with a running parser program. The last line compares the round
// trip the converter sees with the parser program's own work for the same text (reading the input,
// parsing it and writing the tree), as the program itself counts it; the same work done here, in
// one process and back to back, is shown for comparison.
#include "oratopg/OraToPGTools.h"
#include "sqlparser/SqlExchange.h"

#include "core/VelmGlobals.h"
#include "installer/InstallerUnits.h"
#include "tests/oratopg/benchparser.h"
#include "platform/rtl/Files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? atoi(argv[1]) : 1000;
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/OraToPGServer/");
    EnsurePrivateFolder(folder);
    ParserExchangeFolder = folder;
    OverrideExeDir(tmp.path());   // no function table file

    const QString unitText = ReadTextFile(QStringLiteral(VL_SOURCE_DIR "/tests/fixtures/oracle/prc_inchide_zi.sql"));
    TStringList unit;
    unit.SetText(unitText);
    std::printf("unit: %d lines\n", unit.Count());

    QProcess parser;
    if (!StartParserProgram(parser, folder, {QStringLiteral("--stats")})) {
        std::printf("the parser program did not start\n");
        return 1;
    }

    SetVelmUnits(VLInstallerUnits());
    StartVelmUnit(VelmUnit("OraToPGTools"));
    TOracleToPostGre converter;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        if (!converter.OracleToXmlByClipBoard(&unit, false)) {
            std::printf("exchange %d failed\n", i);
            return 1;
        }
    const double roundTrip = double(timer.nsecsElapsed()) / 1e3 / rounds;
    std::printf("round trip seen by the converter: %.1f us per exchange\n", roundTrip);

    // the program's own part, on an input of its own id: read, parse, write
    QFile in(folder + QStringLiteral("bench.SQL"));
    in.open(QIODevice::WriteOnly);
    for (int i = 0; i < unit.Count(); ++i)
        in.write(unit[i].toUtf8() + "\r\n");
    in.close();
    // as in an exchange, the answer of the one before has been deleted by the converter
    const QString answer = folder + QStringLiteral("bench.XML");
    for (int i = 0; i < 50; ++i) {
        DeleteFile(answer);
        ServeExchange(folder, QStringLiteral("bench"));
    }
    qint64 ns = 0;
    for (int i = 0; i < rounds; ++i) {
        DeleteFile(answer);
        timer.restart();
        ServeExchange(folder, QStringLiteral("bench"));
        ns += timer.nsecsElapsed();
    }
    std::printf("the same work in this process, back to back: %.1f us per exchange\n", double(ns) / 1e3 / rounds);

    parser.terminate();
    parser.waitForFinished(5000);
    const QString stats = QString::fromUtf8(parser.readAllStandardOutput()).trimmed();
    std::printf("parser program: %s\n", qPrintable(stats));
    bool ok = false;
    const double own = stats.section(u',', 1).trimmed().section(u' ', 0, 0).toDouble(&ok);
    if (!ok || own <= 0) {
        std::printf("the parser program gave no figures\n");
        return 1;
    }
    std::printf("exchange ratio %.2f\n", roundTrip / own);
    return 0;
}
