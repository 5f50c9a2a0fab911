// Long chains of one precedence converted whole: a function returning a sum of + and - links, one
// returning a concatenation of || links, and a view of UNION ALL branches, each parsed by the parser
// program's own code, read back as the converter reads its answer, and walked. Each chain is
// converted at two sizes; the time per link at the larger is compared with the time per link at the
// smaller, each the best of three readings. The last line gives the worst of these ratios: about 1
// when a chain converts in time linear in its length, about the size ratio when it is quadratic.
//
// Usage: bench_chains [small large]   (by default 5000 and 10000 links; UNION ALL at twice as many)
#include "oratopg/OraToPGTools.h"
#include "sqlparser/SqlExchange.h"

#include "core/VelmGlobals.h"
#include "platform/rtl/Files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct TChain {
    const char *Name;
    int Scale;                             // links at a size: Scale times the size
    QString (*Text)(int Links);            // the Oracle text of a chain of that many links
    QString Mark;                          // written in the PostgreSQL text ...
    int (*Marks)(int Links);               // ... that many times
};

QString Sum(int Links)
{
    QString s = QStringLiteral("CREATE OR REPLACE FUNCTION f_sum(p NUMBER) RETURN NUMBER IS\nBEGIN\n  RETURN p");
    for (int i = 1; i < Links; ++i)
        s += i % 2 ? QStringLiteral(" + %1").arg(i) : QStringLiteral(" - p");
    return s + QStringLiteral(";\nEND;\n");
}

QString Concatenation(int Links)
{
    QString s = QStringLiteral("CREATE OR REPLACE FUNCTION f_text(p VARCHAR2) RETURN VARCHAR2 IS\nBEGIN\n  RETURN p");
    for (int i = 1; i < Links; ++i)
        s += i % 2 ? QStringLiteral(" || '%1'").arg(i) : QStringLiteral(" || p");
    return s + QStringLiteral(";\nEND;\n");
}

QString UnionAll(int Links)
{
    QString s = QStringLiteral("CREATE OR REPLACE VIEW v_all AS\nSELECT 0 AS n, a FROM t");
    for (int i = 1; i < Links; ++i)
        s += QStringLiteral("\nUNION ALL SELECT %1, a FROM t").arg(i);
    return s + QStringLiteral(";\n");
}

// Milliseconds to convert the text, or -1 when its PostgreSQL text does not hold Count marks.
double Convert(const QString &Oracle, const QString &Mark, int Count)
{
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    const QByteArray xml = ParseSqlToXml(Oracle, &ok);
    if (!ok) {
        std::printf("not parsed: %s\n", xml.left(200).constData());
        return -1;
    }
    TOracleToPostGre c;
    c.SkemaOraMartor = QStringLiteral("MARTOR");
    c.FXmlDoc->SetXMLText(QString::fromUtf8(xml));
    c.XmlToPostgres();
    const double ms = timer.nsecsElapsed() / 1e6;
    const qsizetype found = c.FPGOutput->Text().count(Mark);
    if (found != Count) {
        std::printf("%lld marks \"%s\" written, %d expected\n", static_cast<long long>(found), qPrintable(Mark), Count);
        return -1;
    }
    return ms;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int sizes[2] = {5000, 10000};
    if (argc > 2) {
        sizes[0] = std::atoi(argv[1]);
        sizes[1] = std::atoi(argv[2]);
    }
    QTemporaryDir tmp;
    OverrideExeDir(tmp.path());   // no function table file

    const TChain chains[] = {
        // every link taking p away; every p of the concatenation, the first one too; every branch but the first
        {"+ / -", 1, Sum, QStringLiteral(" - p"), [](int Links) { return (Links - 1) / 2; }},
        {"||", 1, Concatenation, QStringLiteral("coalesce(p,'')"), [](int Links) { return (Links - 1) / 2 + 1; }},
        {"UNION ALL", 2, UnionAll, QStringLiteral("UNION ALL"), [](int Links) { return Links - 1; }},
    };
    const int runs = 3;
    double worst = 0;
    for (const TChain &ch : chains) {
        if (Convert(ch.Text(100), ch.Mark, ch.Marks(100)) < 0)   // what a first use sets up is not counted
            return 1;
        double perLink[2];
        for (int s = 0; s < 2; ++s) {
            const int links = sizes[s] * ch.Scale;
            const QString text = ch.Text(links);
            double best = -1;
            for (int run = 0; run < runs; ++run) {
                const double ms = Convert(text, ch.Mark, ch.Marks(links));
                if (ms < 0)
                    return 1;
                best = best < 0 ? ms : std::min(best, ms);
            }
            perLink[s] = best / links;
            std::printf("%s: %d links in %.1f ms (best of %d), %.2f us a link\n", ch.Name, links, best, runs, perLink[s] * 1e3);
            std::fflush(stdout);
        }
        const double ratio = perLink[1] / perLink[0];
        std::printf("%s: ratio %.2f\n", ch.Name, ratio);
        worst = std::max(worst, ratio);
    }
    std::printf("chains ratio %.2f\n", worst);
    return 0;
}
