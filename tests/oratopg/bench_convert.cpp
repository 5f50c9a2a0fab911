// The corpus (tests/fixtures/oratopg/corpus) converted 20 times in one process with the parser
// program running: every unit's text exchanged and walked as its road walks it (a package's
// header and body walked to find its variables, then its body again). The last line compares
// the converter's walk with the parser program's own work for the same texts (reading, parsing and
// writing the tree, as the program counts it). The two take turns, and both run on one processor
// of those the benchmark may use: each then finds the machine as the other leaves it, where a
// program woken on a processor that sat idle meanwhile would be timed slower for that alone (run
// on several, the ratio swings by half between runs on a virtual machine). Sharing one costs the
// parser program, not the walk: on a processor of its own, its work takes some 40% less and the
// walk's the same, so that the ratio here is the walk's at its most favourable.
#include "oratopg/OraToPGTools.h"

#include "core/VelmGlobals.h"
#include "installer/InstallerUnits.h"
#include "tests/oratopg/benchparser.h"
#include "platform/rtl/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <sched.h>

namespace {

// What the package road does between its exchanges, done here step by step so that each step is timed.
class BenchConverter : public TOracleToPostGre {
public:
    using TOracleToPostGre::FPackageName;
    using TOracleToPostGre::inGetInfoVarGlobale;
};

struct TUnit {
    QString Name, Package;
    QStringList Texts;   // the one text of a unit; a package's header and body
};

QList<TUnit> readCorpus()
{
    const QString dir = QStringLiteral(VL_SOURCE_DIR "/tests/fixtures/oratopg/corpus");
    QList<TUnit> units;
    for (const QString &f : QDir(dir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        if (f == QLatin1String("schema.sql"))
            continue;
        TUnit u;
        u.Name = f.chopped(4);
        QString *section = nullptr, oracle, spec, body;
        for (QString line : ReadTextFile(dir + u'/' + f).split(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.startsWith(QLatin1String("--@ "))) {
                const QString word = line.mid(4).section(u' ', 0, 0);
                section = word == QLatin1String("oracle") ? &oracle : word == QLatin1String("spec") ? &spec : word == QLatin1String("body") ? &body : nullptr;
                if (word == QLatin1String("package"))
                    u.Package = line.mid(4).section(u' ', 1).trimmed();
            } else if (section) {
                *section += line + u'\n';
            }
        }
        u.Texts = u.Package.isEmpty() ? QStringList{oracle} : QStringList{spec, body};
        units.append(u);
    }
    return units;
}

}  // namespace

int main(int argc, char **argv)
{
    // the first processor it may run on, for itself and the parser program it starts
    if (cpu_set_t allowed; sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                sched_setaffinity(0, sizeof one, &one);
                break;
            }
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? atoi(argv[1]) : 20;
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/OraToPGServer/");
    EnsurePrivateFolder(folder);
    ParserExchangeFolder = folder;
    OverrideExeDir(tmp.path());   // no function table file

    const QList<TUnit> units = readCorpus();
    int lines = 0;
    for (const TUnit &u : units)
        for (const QString &t : u.Texts)
            lines += int(t.count(u'\n'));
    std::printf("corpus: %lld units, %d lines\n", static_cast<long long>(units.size()), lines);

    QProcess parser;
    if (!StartParserProgram(parser, folder, {QStringLiteral("--stats")})) {
        std::printf("the parser program did not start\n");
        return 1;
    }

    SetVelmUnits(VLInstallerUnits());
    StartVelmUnit(VelmUnit("OraToPGTools"));
    qint64 exchangeNs = 0, walkNs = 0, outputLines = 0;
    int converted = 0;
    QElapsedTimer timer;
    auto exchange = [&](BenchConverter &C, const QString &Text) {
        TStringList l;
        l.SetText(Text);
        timer.restart();
        const bool ok = C.OracleToXmlByClipBoard(&l, false);
        exchangeNs += timer.nsecsElapsed();
        return ok;
    };
    auto walk = [&](BenchConverter &C) {
        timer.restart();
        C.XmlToPostgres();
        walkNs += timer.nsecsElapsed();
    };
    for (int round = 0; round < rounds; ++round)
        for (const TUnit &u : units) {
            BenchConverter c;
            c.SkemaOraMartor = QStringLiteral("MARTOR");
            if (u.Package.isEmpty()) {
                if (!exchange(c, u.Texts[0])) {
                    std::printf("%s: the parser program refused it\n", qPrintable(u.Name));
                    return 1;
                }
                walk(c);
            } else {
                c.FPackageName = u.Package;
                c.inGetInfoVarGlobale = true;
                if (!exchange(c, u.Texts[0]))
                    return 1;
                walk(c);
                if (!exchange(c, u.Texts[1]))
                    return 1;
                walk(c);
                c.inGetInfoVarGlobale = false;
                walk(c);
            }
            outputLines += c.FPGOutput->Count();
            ++converted;
        }

    parser.terminate();
    parser.waitForFinished(5000);
    const QString stats = QString::fromUtf8(parser.readAllStandardOutput()).trimmed();
    std::printf("parser program: %s\n", qPrintable(stats));
    bool ok = false, okCount = false;
    const double ownUs = stats.section(u',', 1).trimmed().section(u' ', 0, 0).toDouble(&ok);
    const double served = stats.section(u' ', 1, 1).toDouble(&okCount);
    if (!ok || !okCount || ownUs <= 0 || served <= 0) {
        std::printf("the parser program gave no figures\n");
        return 1;
    }
    const double parseNs = ownUs * 1000.0 * served;
    std::printf("%d units converted (%lld lines written), %.0f exchanges\n", converted, outputLines, served);
    std::printf("exchanges: %.1f ms, walks: %.1f ms, the parser program's own work: %.1f ms\n", exchangeNs / 1e6, walkNs / 1e6,
                parseNs / 1e6);
    std::printf("units per second: %.0f\n", converted / ((exchangeNs + walkNs) / 1e9));
    std::printf("convert ratio %.2f\n", walkNs / parseNs);
    return 0;
}
