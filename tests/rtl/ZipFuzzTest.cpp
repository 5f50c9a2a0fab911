// Zip archives cut, changed and crafted, opened and extracted whole. Each archive either
// extracts or raises EZipException; nothing is ever written outside the target folder; and an
// archive whose checksums were left as the change made them extracts only the original bytes,
// so no entry's CRC is beaten.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Zip.h"
#include "tests/common/fuzz.h"
#include "tests/common/makezip.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Reads a little-endian value. The casts to uchar matter where char is signed, since a byte such
// as 0xFF would otherwise spread its sign bits over the result. The caller must make sure that
// both bytes exist.
quint16 U16(const QByteArray &B, qsizetype At) { return quint16(uchar(B[At]) | uchar(B[At + 1]) << 8); }
// The low half comes first, so the bytes 50 4B 01 02 read as 0x02014b50, the central header
// signature tested below.
quint32 U32(const QByteArray &B, qsizetype At) { return quint32(U16(B, At)) | quint32(U16(B, At + 2)) << 16; }
void Put32(QByteArray &B, qsizetype At, quint32 V)
{
    for (int I = 0; I < 4; ++I)
        B[At + I] = char(V >> (8 * I));
}

// The CRC of every stored entry made right again for its bytes as they now are, in the local and
// the central header, as far as the central directory can still be followed.
void FixStoredCrcs(QByteArray &Zip)
{
    // The end record closes the archive, so the search runs backwards. The explicit length of 4
    // keeps the array's closing zero out of the pattern.
    const qsizetype End = Zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    // 22 bytes is the fixed part of an end record; anything shorter cannot be read at the offsets
    // used below.
    if (End < 0 || End + 22 > Zip.size())
        return;
    const int Count = U16(Zip, End + 10);
    qsizetype At = U32(Zip, End + 16);
    // Stops at the first place that does not hold a whole central header, since the position of
    // the next one is computed from the lengths in this one.
    for (int I = 0; I < Count && At >= 0 && At + 46 <= Zip.size() && U32(Zip, At) == 0x02014b50; ++I) {
        const quint32 Size = U32(Zip, At + 20);
        const qsizetype Local = U32(Zip, At + 42);
        // Method 0 means stored, where the checksum covers the bytes just as they lie in the file.
        // For a deflated entry it covers the unpacked bytes, so it cannot be computed from the raw
        // data here.
        if (U16(Zip, At + 10) == 0 && Local + 30 <= Zip.size() && U32(Zip, Local) == 0x04034b50) {
            // The name and extra lengths are taken from the local header, because its extra field
            // may differ in length from the central one.
            const qsizetype Data = Local + 30 + U16(Zip, Local + 26) + U16(Zip, Local + 28);
            if (Data + qsizetype(Size) <= Zip.size()) {
                const quint32 Crc = vlfuzz::Crc32(Zip.constData() + Data, Size);
                Put32(Zip, Local + 14, Crc);
                Put32(Zip, At + 16, Crc);
            }
        }
        // A central header is 46 fixed bytes followed by name, extra field and comment.
        At += 46 + U16(Zip, At + 28) + U16(Zip, At + 30) + U16(Zip, At + 32);
    }
}

class ZipFuzz : public ::testing::Test {
protected:
    // Writes a valid archive and returns its bytes. It holds four files with different contents
    // and one folder, with a non-ASCII name and a backslash name among them.
    QByteArray Build(bool Deflate)
    {
        const QString Path = Dir.filePath(Deflate ? "deflated.zip" : "stored.zip");
        MakeZip(Path, {{"___Info___.dat", "VERSIUNE: 5,12\r\nCOMPATIBIL: 5\r\nTIP: SERVICE\r\nMOD: XML\r\n", Deflate},
                       {"Date/", {}, true, true},
                       {"Date/tara.xml", QByteArray("<ROW><COD>RO</COD><DEN>Rom\xc3\xa2nia</DEN></ROW>\n").repeated(30), Deflate},
                       {"Structur\xc4\x83/objects.xml", "<OBJECTS/>", Deflate},
                       {"Date\\judet.xml", QByteArray("<ROW>CJ</ROW>").repeated(20), Deflate}});
        QFile F(Path);
        EXPECT_TRUE(F.open(QIODevice::ReadOnly));
        return F.readAll();
    }

    // Opens and extracts one input and checks what it left on disk. A refusal is passed on to the
    // caller as EZipException, after the same check for stray files.
    void Read(vlfuzz::TFuzz &Fuzz, const QByteArray &Input)
    {
        const QString Archive = vlfuzz::WriteInput(Inputs, Input, ".zip");
        // The target is emptied for each input, so files from an earlier one cannot be taken for
        // this one's output.
        QDir(Out).removeRecursively();
        QDir().mkpath(Out);
        TZipFile Z;
        // two levels above the target folder hold nothing but the way to it
        const auto NothingOutside = [&] {
            // Hidden entries are listed too, so a stray dot file or temporary is noticed.
            const auto Names = [](const QString &D) { return QDir(D).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };
            EXPECT_EQ(Names(Root.path()), QStringList{"a"});
            EXPECT_EQ(Names(Root.filePath("a")), QStringList{"target"});
        };
        try {
            Z.Open(Archive, zmRead);
            Z.ExtractAll(Out);
        } catch (const EZipException &) {
            // Checked before rethrowing, since an archive refused halfway may already have written
            // something.
            NothingOutside();
            throw;
        }
        NothingOutside();
        EXPECT_TRUE(TZipFile::IsValid(Archive));
        QDirIterator It(Out, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (It.hasNext()) {
            QFile F(It.next());
            ASSERT_TRUE(F.open(QIODevice::ReadOnly));
            // In these two kinds the checksums can fit the new bytes, so unknown contents are no
            // error there.
            if (Fuzz.Current() != vlfuzz::TFuzz::inConsistent && Fuzz.Current() != vlfuzz::TFuzz::inCrafted) {
                EXPECT_TRUE(Contents.contains(F.readAll())) << "other bytes extracted past the checksum: " << It.filePath().toStdString();
            }
        }
    }

    QTemporaryDir Dir{vlfuzz::ScratchTemplate()}, Inputs{vlfuzz::ScratchTemplate()}, Root{vlfuzz::ScratchTemplate()};
    // Initialised from Root, so it must stay declared after it.
    const QString Out = Root.filePath("a/target");
    // Every content a file may have after extraction; the test fills it before the first call of
    // Read.
    QSet<QByteArray> Contents;
};

TEST_F(ZipFuzz, EveryArchiveExtractsWholeOrIsRefused)
{
    const QByteArray Deflated = Build(true), Stored = Build(false);
    {
        // Extracting the stored archive is enough to learn the permitted contents, as both
        // archives hold the same files.
        TZipFile Z;
        Z.Open(Dir.filePath("stored.zip"), zmRead);
        Z.ExtractAll(Out);
        QDirIterator It(Out, QDir::Files, QDirIterator::Subdirectories);
        while (It.hasNext()) {
            QFile F(It.next());
            ASSERT_TRUE(F.open(QIODevice::ReadOnly));
            Contents.insert(F.readAll());
        }
    }
    // A smaller count would mean that a file was missing or that two had the same bytes.
    ASSERT_EQ(Contents.size(), 4);

    vlfuzz::TFuzz Fuzz("zip", 29021);
    const auto Reader = [&](const QByteArray &In) { Read(Fuzz, In); };
    for (const QByteArray &Valid : {Deflated, Stored}) {
        Fuzz.Cuts(Valid, 4096, 100, Reader);
        Fuzz.Changed(Valid, 300, Reader, FixStoredCrcs);
    }

    // crafted: an end record that points anywhere, names that leave the folder, sizes past the file
    const qsizetype End = Stored.lastIndexOf(QByteArray("PK\x05\x06", 4));
    ASSERT_GT(End, 0);
    // Tries the start of the file, one byte in, the end record itself, one byte past its start,
    // and offsets far outside the file up to the largest 32-bit value.
    for (const quint32 Offset : {0u, 1u, quint32(End), quint32(End) + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        QByteArray Z = Stored;
        Put32(Z, End + 16, Offset);
        Fuzz.Crafted(Z, "central directory at " + std::to_string(Offset), Reader);
    }
    for (const quint16 Count : {quint16(0), quint16(1), quint16(0xFFFF)}) {
        QByteArray Z = Stored;
        // The record holds the count twice, for this disk and in total. Both are changed alike, so
        // a mismatch between them is not what gets the archive refused.
        Z[End + 8] = Z[End + 10] = char(Count);
        Z[End + 9] = Z[End + 11] = char(Count >> 8);
        Fuzz.Crafted(Z, "an end record counting " + std::to_string(Count) + " entries", Reader);
    }
    QByteArray Grown = Stored;
    const qsizetype Central = U32(Stored, End + 16);
    // Offset 24 is the unpacked size. The packed size at 20 keeps its value, so the two disagree
    // for a stored entry.
    Put32(Grown, Central + 24, 0xFFFFFFF0u);   // the first entry's size past the end of the file
    Fuzz.Crafted(Grown, "an entry's size past the file", Reader);
    for (const char *Name : {"../../escape.txt", "/etc/escape.txt", "C:\\escape.txt", "..\\..\\escape.txt"}) {
        const QString Path = Dir.filePath("evil.zip");
        MakeZip(Path, {{"ok.txt", "ok", false}, {Name, "x", false}});
        QFile F(Path);
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        const QByteArray Evil = F.readAll();
        // Here refusal is required, not merely allowed. EXPECT_THROW consumes the exception, so
        // another is raised to report the input as refused.
        Fuzz.Crafted(Evil, std::string("an entry named ") + Name, [&](const QByteArray &In) {
            EXPECT_THROW(Read(Fuzz, In), EZipException);
            throw EZipException(QStringLiteral("refused as it must be"));
        });
    }
    // Four signature bytes and 18 zeros make the 22 bytes of the smallest end record, counting no
    // entries.
    Fuzz.Crafted(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), "an empty archive", Reader);
    Fuzz.Crafted(QByteArray("PK\x03\x04", 4).repeated(5000), "local headers only", Reader);
}

}  // namespace
