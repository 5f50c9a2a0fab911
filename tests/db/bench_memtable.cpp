// A memory table of 1,000,000 rows with a text, an integer and a float key: building an index on
// the text alone and on all three, FindKey, saving and loading the file. Each index build is
// compared with a plain std::stable_sort of the same keys; the last line gives the larger ratio.
#include "platform/db/FDMemTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <random>
#include <tuple>

namespace {

// Whether the table, walked along its index, gives the keys in the order of Sorted.
template <typename T, typename Get>
bool sameOrder(TFDMemTable &t, const std::vector<T> &Sorted, Get get)
{
    // get reads the table's current row, so it has to be called once per step of the walk. The
    // bound is tested before Sorted[i], which stops a table with too many rows, and the final
    // comparison catches one with too few.
    size_t i = 0;
    for (t.First(); !t.Eof(); t.Next(), ++i)
        if (i >= Sorted.size() || get() != Sorted[i])
            return false;
    return i == Sorted.size();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 1000000;
    // The fixed seed gives the same keys on each run, so timings of different runs can be
    // compared.
    std::mt19937 rng(42);
    using Key = std::tuple<QString, qint64, double>;
    std::vector<Key> keys(static_cast<size_t>(rows));
    // Names are drawn from 200,000 values, so among a million rows many repeat and the later key
    // fields decide. Padding makes 42 into name000042, and a draw of 12345 becomes the price
    // 123.45.
    for (auto &k : keys)
        k = {QStringLiteral("name%1").arg(rng() % 200000, 6, 10, QLatin1Char('0')), qint64(rng() % 1000), double(rng() % 100000) / 100};

    QElapsedTimer timer;
    timer.start();
    TFDMemTable t;
    t.FieldDefs()->Add("Name", ftWideString, 20);
    t.FieldDefs()->Add("Code", ftInteger);
    t.FieldDefs()->Add("Price", ftFloat);
    t.CreateDataSet();
    TField *name = t.FieldByName("Name"), *code = t.FieldByName("Code"), *price = t.FieldByName("Price");
    for (const auto &[n, c, p] : keys) {
        t.Append();
        name->SetAsString(n);
        code->SetAsLargeInt(c);
        price->SetAsFloat(p);
        t.Post();
    }
    // restart returns the elapsed milliseconds and starts the clock again.
    std::printf("fill %d rows: %lld ms\n", rows, timer.restart());

    // one key field
    timer.restart();
    t.SetIndexFieldNames("Name");
    const double index1 = timer.nsecsElapsed() / 1e6;
    // The names are copied out before the clock restarts, so only the sort itself is set against
    // the index.
    std::vector<QString> names;
    names.reserve(keys.size());
    for (const Key &k : keys)
        names.push_back(std::get<0>(k));
    timer.restart();
    std::stable_sort(names.begin(), names.end());
    const double sort1 = timer.nsecsElapsed() / 1e6;
    std::printf("index on one field: %.1f ms, std::stable_sort of the keys: %.1f ms\n", index1, sort1);
    // Equal names look alike here, so this checks the order of the keys but not that of rows
    // sharing a name.
    if (!sameOrder(t, names, [&] { return name->AsString(); })) {
        std::printf("index order differs from the sort\n");
        return 1;
    }

    // three key fields
    timer.restart();
    t.SetIndexFieldNames("Name;Code;Price");
    const double index3 = timer.nsecsElapsed() / 1e6;
    auto plain = keys;
    timer.restart();
    // Tuples compare by name, then code, then price, the same order as the index's field list.
    std::stable_sort(plain.begin(), plain.end());
    const double sort3 = timer.nsecsElapsed() / 1e6;
    std::printf("index on three fields: %.1f ms, std::stable_sort of the keys: %.1f ms\n", index3, sort3);
    // Prices are compared as exact doubles, so the table must give back the very value that was
    // stored.
    if (!sameOrder(t, plain, [&] { return Key{name->AsString(), code->AsLargeInt(), price->AsFloat()}; })) {
        std::printf("index order differs from the sort\n");
        return 1;
    }

    timer.restart();
    int found = 0;
    const int lookups = 100000;
    for (int i = 0; i < lookups; ++i) {
        // The key is taken from the rows put in, so every lookup must succeed. It gives all three
        // values, matching the index set last.
        const auto &[n, c, p] = keys[size_t(rng() % keys.size())];
        found += t.FindKey({n, c, p});
    }
    std::printf("FindKey x %d: %.1f ms (%d found)\n", lookups, timer.nsecsElapsed() / 1e6, found);

    const QString file = QDir::temp().filePath(QStringLiteral("bench_memtable_%1.fds").arg(QCoreApplication::applicationPid()));
    timer.restart();
    t.SaveToFile(file);
    std::printf("save: %.1f ms (%lld bytes)\n", timer.nsecsElapsed() / 1e6, qlonglong(QFile(file).size()));
    timer.restart();
    // No field definitions are set here before loading. Constructing the table counts towards the
    // load time.
    TFDMemTable back;
    back.LoadFromFile(file);
    std::printf("load: %.1f ms (%d rows)\n", timer.nsecsElapsed() / 1e6, back.RecordCount());
    QFile::remove(file);
    // Tested after the file is removed, so a failure leaves nothing behind in the temporary
    // folder.
    if (found != lookups || back.RecordCount() != rows)
        return 1;
    // An index built in 900 ms against a sort of 600 ms gives 1.50.
    std::printf("index ratio %.2f (one field %.2f, three fields %.2f)\n", std::max(index1 / sort1, index3 / sort3),
                index1 / sort1, index3 / sort3);
    return 0;
}
