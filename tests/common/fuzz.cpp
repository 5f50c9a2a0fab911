#include "tests/common/fuzz.h"

#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace vlfuzz {

quint32 Crc32(const char *Data, qsizetype Size)
{
    static const auto Table = [] {
        std::array<quint32, 256> T{};
        for (quint32 I = 0; I < 256; ++I) {
            quint32 C = I;
            for (int K = 0; K < 8; ++K)
                C = C & 1 ? 0xEDB88320u ^ (C >> 1) : C >> 1;
            T[I] = C;
        }
        return T;
    }();
    quint32 C = 0xFFFFFFFFu;
    for (qsizetype I = 0; I < Size; ++I)
        C = Table[(C ^ quint8(Data[I])) & 0xFF] ^ (C >> 8);
    return C ^ 0xFFFFFFFFu;
}

QString ScratchTemplate()
{
    const QFileInfo Shm(QStringLiteral("/dev/shm"));
    const QString Base = Shm.isDir() && Shm.isWritable() ? Shm.filePath() : QDir::tempPath();
    return Base + QStringLiteral("/vlfuzz-XXXXXX");
}

QString WriteInput(const QTemporaryDir &Dir, const QByteArray &Input, const QString &Extension)
{
    static int Serial = 0;
    QFile::remove(Dir.filePath(QStringLiteral("input%1%2").arg(Serial).arg(Extension)));
    const QString Path = Dir.filePath(QStringLiteral("input%1%2").arg(++Serial).arg(Extension));
    QFile F(Path);
    if (!F.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || F.write(Input) != Input.size())
        ADD_FAILURE() << "cannot write " << Path.toStdString();
    return Path;
}

TFuzz::TFuzz(const char *Name, quint32 Seed, int BudgetMs) : Rng(Seed), FName(Name), FBudgetMs(BudgetMs)
{
    FTimer.start();
}

TFuzz::~TFuzz()
{
    std::printf("[fuzz] %s: %d cut, %d changed (%d of them also made consistent), %d crafted: %d read, %d refused, "
                "%.1f s%s\n",
                FName, FCuts, FChanged, FFixed, FCrafted, FRead, FRefused, FTimer.elapsed() / 1000.0,
                FOverBudget ? " - stopped at the time budget" : "");
    std::fflush(stdout);
}

bool TFuzz::Stopped()
{
    if (!FOverBudget && FTimer.elapsed() > FBudgetMs)
        FOverBudget = true;
    return FOverBudget || ::testing::Test::HasFailure();
}

void TFuzz::Try(const QByteArray &Input, const std::string &What, const Reader &Read)
{
    SCOPED_TRACE(std::string(FName) + ", " + What);
    try {
        Read(Input);
        ++FRead;
    } catch (const Exception &E) {
        ++FRefused;
        EXPECT_FALSE(E.Message.trimmed().isEmpty()) << "refused without a message";
    } catch (const std::exception &E) {
        ADD_FAILURE() << "raised " << E.what() << " instead of the system's exception";
    }
}

void TFuzz::Cuts(const QByteArray &Valid, qsizetype Head, int Extra, const Reader &Read)
{
    FCurrent = inCut;
    const qsizetype Edge = std::min(Head, Valid.size());
    for (qsizetype N = 0; N < Edge && !Stopped(); ++N, ++FCuts)
        Try(Valid.left(N), "cut to " + std::to_string(N) + " bytes", Read);
    for (int I = 0; I < Extra && Edge < Valid.size() && !Stopped(); ++I, ++FCuts) {
        const qsizetype N = Edge + qsizetype(Rng.bounded(quint64(Valid.size() - Edge)));
        Try(Valid.left(N), "cut to " + std::to_string(N) + " bytes", Read);
    }
}

QByteArray TFuzz::Change(const QByteArray &Valid, const QByteArray &Dictionary)
{
    static const char Edges[] = {'\x00', '\x01', '\x7f', '\x80', '\xfe', '\xff'};
    QByteArray Copy = Valid;
    const int Count = 1 + int(Rng.bounded(8));
    for (int I = 0; I < Count && !Copy.isEmpty(); ++I) {
        const quint64 Span = Rng.bounded(3) == 0 ? quint64(std::min<qsizetype>(Copy.size(), 256)) : quint64(Copy.size());
        const qsizetype At = qsizetype(Rng.bounded(Span));
        switch (Rng.bounded(4)) {
        case 0: Copy[At] = char(Rng.bounded(256)); break;
        case 1: Copy[At] = char(Copy[At] ^ (1 << Rng.bounded(8))); break;
        case 2: Copy[At] = Edges[Rng.bounded(int(sizeof Edges))]; break;
        default:
            Copy[At] = Dictionary.isEmpty() ? char(Rng.bounded(256)) : Dictionary[qsizetype(Rng.bounded(quint64(Dictionary.size())))];
        }
    }
    return Copy;
}

void TFuzz::Changed(const QByteArray &Valid, int Count, const Reader &Read, const Fixer &Fix, const QByteArray &Dictionary)
{
    for (int I = 0; I < Count && !Stopped(); ++I, ++FChanged) {
        QByteArray Copy = Change(Valid, Dictionary);
        FCurrent = inChanged;
        Try(Copy, "changed copy " + std::to_string(I), Read);
        if (Fix && !Stopped()) {
            Fix(Copy);
            ++FFixed;
            FCurrent = inConsistent;
            Try(Copy, "changed copy " + std::to_string(I) + " made consistent", Read);
        }
    }
}

void TFuzz::Crafted(const QByteArray &Input, const std::string &What, const Reader &Read)
{
    if (Stopped())
        return;
    ++FCrafted;
    FCurrent = inCrafted;
    Try(Input, What, Read);
}

}  // namespace vlfuzz
