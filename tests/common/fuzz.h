#pragma once
// The project's own fuzzing of file readers: a reader's valid files cut at every byte of their head
// and at random points beyond, copies with a few bytes changed, and crafted inputs, each fed to a
// check that either confirms what was read or lets the reader's exception through. Seeds are
// fixed, so a failure names an input that can be made again.
#include <QByteArray>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>

class QTemporaryDir;

#include <functional>
#include <string>

namespace vlfuzz {

// The CRC-32 of zip archives and memory-table files.
quint32 Crc32(const char *Data, qsizetype Size);
inline quint32 Crc32(const QByteArray &Data) { return Crc32(Data.constData(), Data.size()); }

// Where the inputs and what reading them writes go, as a template for QTemporaryDir: in memory
// where the system offers it (/dev/shm), since the readers' own writes are made durable and
// would wait for the disk.
QString ScratchTemplate();

// Writes Input to a file of Dir and returns its name. The file written before is removed: a new
// file costs less than rewriting one, which the file system may flush to disk first.
QString WriteInput(const QTemporaryDir &Dir, const QByteArray &Input, const QString &Extension = {});

// Reads one input: returns after checking what was read, or raises what the reader raised.
using Reader = std::function<void(const QByteArray &Input)>;
// Makes a changed copy consistent again (a checksum, a length), so that the reader's later checks
// are reached.
using Fixer = std::function<void(QByteArray &Input)>;

class TFuzz {
public:
    // Name: the reader in the tally printed at the end. The inputs stop at the first failure, or
    // when BudgetMs has passed (said in the tally), so that a slow machine still finishes.
    TFuzz(const char *Name, quint32 Seed, int BudgetMs = 20000);
    ~TFuzz();
    TFuzz(const TFuzz &) = delete;
    TFuzz &operator=(const TFuzz &) = delete;

    // Valid cut to every length below Head (all of it when shorter), then to Extra lengths
    // chosen at random beyond.
    void Cuts(const QByteArray &Valid, qsizetype Head, int Extra, const Reader &Read);
    // Count copies of Valid with 1 to 8 bytes changed: to random values, flipped bits, or bytes
    // of Dictionary (the format's own syntax); a third of the changes fall in the first 256
    // bytes, where headers are. With Fix, every copy is also tried made consistent again.
    void Changed(const QByteArray &Valid, int Count, const Reader &Read, const Fixer &Fix = {},
                 const QByteArray &Dictionary = {});
    // One input made by hand.
    void Crafted(const QByteArray &Input, const std::string &What, const Reader &Read);

    // What the input being read is: a reader may demand the original's data only of an input
    // whose checksum was not made right again.
    enum TInput { inCut, inChanged, inConsistent, inCrafted };
    TInput Current() const { return FCurrent; }

    QRandomGenerator Rng;

private:
    bool Stopped();
    void Try(const QByteArray &Input, const std::string &What, const Reader &Read);
    QByteArray Change(const QByteArray &Valid, const QByteArray &Dictionary);

    const char *FName;
    int FBudgetMs;
    QElapsedTimer FTimer;
    bool FOverBudget = false;
    TInput FCurrent = inCut;
    int FCuts = 0, FChanged = 0, FFixed = 0, FCrafted = 0, FRead = 0, FRefused = 0;
};

}  // namespace vlfuzz
