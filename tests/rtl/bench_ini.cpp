// Reading INI files of 10,000 and 100,000 sections, each with three keys, then one value of every
// section. The last line is the larger time over ten times the smaller: 1.0 when reading grows
// linearly with the number of sections. Times are the thread's processor time, so that other work
// on a busy machine does not count.
#include "platform/rtl/IniFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

static double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static QString writeIni(const QString &Dir, int Sections)
{
    QByteArray text;
    for (int i = 0; i < Sections; ++i)
        text += QStringLiteral("[Section%1]\nName=form %1\nLeft=%2\nTop=%3\n").arg(i).arg(i % 1000).arg(i % 700).toUtf8();
    const QString path = QStringLiteral("%1/%2.ini").arg(Dir).arg(Sections);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return {};
    return path;
}

// The best of five runs, in ms (the first ones also pay for the memory the process takes from
// the system); -1 when a value read back is wrong.
static double timeRead(const QString &Path, int Sections)
{
    qint64 expected = 0;
    for (int i = 0; i < Sections; ++i)
        expected += i % 1000;
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        const double start = cpuMs();
        TMemIniFile ini(Path);
        qint64 sum = 0;
        for (int i = 0; i < Sections; ++i)   // names in another letter case than the file's
            sum += ini.ReadInteger(QStringLiteral("SECTION%1").arg(i), QStringLiteral("left"), -1);
        const double ms = cpuMs() - start;
        if (sum != expected)
            return -1;
        best = std::min(best, ms);
    }
    return best;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int small = 10000, large = 100000;
    const QString smallFile = writeIni(dir.path(), small), largeFile = writeIni(dir.path(), large);
    if (smallFile.isEmpty() || largeFile.isEmpty()) {
        std::printf("cannot write the INI files\n");
        return 1;
    }
    const double smallMs = timeRead(smallFile, small);
    const double largeMs = timeRead(largeFile, large);
    if (smallMs < 0 || largeMs < 0) {
        std::printf("a value read back is wrong\n");
        return 1;
    }
    std::printf("%d sections: %.1f ms\n", small, smallMs);
    std::printf("%d sections: %.1f ms\n", large, largeMs);
    std::printf("ini ratio %.2f\n", largeMs / (10 * smallMs));
    return 0;
}
