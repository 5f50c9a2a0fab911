// Packages of constants built from each other, converted as the function harvest converts a package
// (its header and body exchanged with the parser program and walked): a chain where each constant
// adds one to the one before, and one where each is the one before added to itself. Each package is
// converted at two sizes, the larger ten times the smaller; the time and the PostgreSQL text per
// constant at the larger are compared with those at the smaller, the time the best of three
// readings, each started with the heap's free pages handed back so that both sizes pay their first
// touches alike. The last line gives the worst of these ratios: about 1 when the converted text and
// the time grow linearly with the package, about the size ratio when they grow with its square.
//
// Usage: bench_package_chains [chain doubling]   (by default 400 and 24 constants; ten times each)
#include "oratopg/OraToPGTools.h"

#include "core/VelmGlobals.h"
#include "installer/InstallerUnits.h"
#include "tests/oratopg/benchparser.h"
#include "platform/rtl/Files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>

namespace {

struct TPackage {
    const char *Name;
    QString (*Constant)(int I);   // the declaration of the I-th constant (I > 0) after g0
};

QString Chain(int I) { return QStringLiteral("  g%1 CONSTANT NUMBER := g%2 + 1;\n").arg(I).arg(I - 1); }
QString Doubling(int I) { return QStringLiteral("  g%1 CONSTANT NUMBER := g%2 + g%2;\n").arg(I).arg(I - 1); }

struct TReading {
    double Ms = -1;
    qsizetype Chars = 0;
};

// The package of Count constants converted once; Ms is -1 when the conversion failed.
TReading Convert(const TPackage &P, int Count)
{
    QString header = QStringLiteral("CREATE OR REPLACE PACKAGE PKG_CHAIN IS\n  g0 CONSTANT NUMBER := 1;\n");
    for (int i = 1; i < Count; ++i)
        header += P.Constant(i);
    header += QStringLiteral("  FUNCTION last_one RETURN NUMBER;\nEND PKG_CHAIN;\n");
    const QString body = QStringLiteral("CREATE OR REPLACE PACKAGE BODY PKG_CHAIN IS\n  FUNCTION last_one RETURN NUMBER IS\n  BEGIN\n"
                                        "    RETURN g%1;\n  END;\nEND PKG_CHAIN;\n")
                             .arg(Count - 1);
    malloc_trim(0);
    QElapsedTimer timer;
    timer.start();
    TOracleToPostGre c;
    c.SkemaOraMartor = QStringLiteral("MARTOR");
    auto spec = std::make_unique<TStringList>(), text = std::make_unique<TStringList>();
    spec->SetText(header);
    text->SetText(body);
    if (!c.OraPackageToPGFunctions(QStringLiteral("PKG_CHAIN"), QStringLiteral("MARTOR"), spec, text)) {
        std::printf("%s: %d constants not converted: %s\n", P.Name, Count, qPrintable(c.Refusal));
        return {};
    }
    TReading r;
    r.Ms = timer.nsecsElapsed() / 1e6;
    r.Chars = c.FPGOutput->Text().size();
    return r;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int smaller[2] = {400, 24};
    if (argc > 2) {
        smaller[0] = std::atoi(argv[1]);
        smaller[1] = std::atoi(argv[2]);
    }
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/OraToPGServer/");
    EnsurePrivateFolder(folder);
    ParserExchangeFolder = folder;
    OverrideExeDir(tmp.path());   // no function table file

    QProcess parser;
    if (!StartParserProgram(parser, folder)) {
        std::printf("the parser program did not start\n");
        return 1;
    }
    SetVelmUnits(VLInstallerUnits());
    StartVelmUnit(VelmUnit("OraToPGTools"));

    const TPackage packages[] = {{"g(i) := g(i-1) + 1", Chain}, {"g(i) := g(i-1) + g(i-1)", Doubling}};
    const int runs = 3;
    double worst = 0;
    for (int k = 0; k < 2; ++k) {
        const TPackage &p = packages[k];
        if (Convert(p, 10).Ms < 0)   // what a first use sets up is not counted
            return 1;
        double msPer[2], charsPer[2];
        for (int s = 0; s < 2; ++s) {
            const int count = smaller[k] * (s ? 10 : 1);
            TReading best;
            for (int run = 0; run < runs; ++run) {
                const TReading r = Convert(p, count);
                if (r.Ms < 0)
                    return 1;
                if (best.Ms < 0 || r.Ms < best.Ms)
                    best = r;
            }
            msPer[s] = best.Ms / count;
            charsPer[s] = double(best.Chars) / count;
            std::printf("%s: %d constants in %.1f ms (best of %d), %lld characters of PostgreSQL\n", p.Name, count, best.Ms, runs,
                        static_cast<long long>(best.Chars));
            std::fflush(stdout);
        }
        const double time = msPer[1] / msPer[0], text = charsPer[1] / charsPer[0];
        std::printf("%s: time ratio %.2f, text ratio %.2f\n", p.Name, time, text);
        worst = std::max({worst, time, text});
    }
    parser.terminate();
    parser.waitForFinished(5000);
    std::printf("package chains ratio %.2f\n", worst);
    return 0;
}
