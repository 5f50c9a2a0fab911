// A memory table of 1,000,000 rows with a text and an integer key: building the index, FindKey,
// saving and loading the file. The last line compares the index build with a plain stable sort
// of the same keys.
#include "platform/db/FDMemTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <random>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 1000000;
    std::mt19937 rng(42);
    std::vector<std::pair<QString, qint64>> keys(static_cast<size_t>(rows));
    for (auto &k : keys)
        k = {QStringLiteral("name%1").arg(rng() % 200000, 6, 10, QLatin1Char('0')), qint64(rng() % 1000000)};

    QElapsedTimer timer;
    timer.start();
    TFDMemTable t;
    t.FieldDefs()->Add("Name", ftWideString, 20);
    t.FieldDefs()->Add("Code", ftInteger);
    t.CreateDataSet();
    TField *name = t.FieldByName("Name"), *code = t.FieldByName("Code");
    for (const auto &k : keys) {
        t.Append();
        name->SetAsString(k.first);
        code->SetAsLargeInt(k.second);
        t.Post();
    }
    std::printf("fill %d rows: %lld ms\n", rows, timer.restart());

    t.SetIndexFieldNames("Name;Code");
    const double indexMs = timer.nsecsElapsed() / 1e6;
    std::printf("index build: %.1f ms\n", indexMs);

    auto plain = keys;
    timer.restart();
    std::stable_sort(plain.begin(), plain.end());
    const double sortMs = timer.nsecsElapsed() / 1e6;
    std::printf("std::stable_sort of the keys: %.1f ms\n", sortMs);

    t.First();
    if (t.FieldByName("Name")->AsString() != plain.front().first || t.FieldByName("Code")->AsLargeInt() != plain.front().second) {
        std::printf("index order differs from the sort\n");
        return 1;
    }
    timer.restart();
    int found = 0;
    const int lookups = 100000;
    for (int i = 0; i < lookups; ++i) {
        const auto &k = keys[size_t(rng() % keys.size())];
        found += t.FindKey({k.first, k.second});
    }
    std::printf("FindKey x %d: %.1f ms (%d found)\n", lookups, timer.nsecsElapsed() / 1e6, found);

    const QString file = QDir::temp().filePath(QStringLiteral("bench_memtable_%1.fds").arg(QCoreApplication::applicationPid()));
    timer.restart();
    t.SaveToFile(file);
    std::printf("save: %.1f ms (%lld bytes)\n", timer.nsecsElapsed() / 1e6, qlonglong(QFile(file).size()));
    timer.restart();
    TFDMemTable back;
    back.LoadFromFile(file);
    std::printf("load: %.1f ms (%d rows)\n", timer.nsecsElapsed() / 1e6, back.RecordCount());
    QFile::remove(file);
    if (found != lookups || back.RecordCount() != rows)
        return 1;
    std::printf("index ratio %.2f\n", indexMs / sortMs);
    return 0;
}
