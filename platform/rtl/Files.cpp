/*
 * Takes paths apart, finds and manages files, and reads and writes whole text files. Names
 * relative to the program start from ExeDir, which prefers the directory set by OverrideExeDir,
 * and pass through ResolveFileCase, so a name in the wrong case still finds its file. Text is read
 * in one piece, decoded by DecodeText, and returned as a string or handed out by TTextFileReader
 * line by line. Failures to open, read or write text raise exceptions, while deleting and renaming
 * report theirs as false.
 */
#include "platform/rtl/Files.h"

#include "platform/rtl/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

// A local static is built on first use, so it also works while other globals are being
// initialized. Empty means no override.
static QString &ExeDirOverride()
{
    static QString Dir;
    return Dir;
}

QString ParamStr0()
{
    // Qt's answer needs the application object; before one exists, the process's own link is
    // resolved instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ExeDir()
{
    if (!ExeDirOverride().isEmpty())
        return ExeDirOverride();
    return QFileInfo(ParamStr0()).absolutePath();
}

// Stored with forward slashes and no trailing one, because ExeFilePath adds its own. An empty Dir
// removes the override.
void OverrideExeDir(const QString &Dir) { ExeDirOverride() = ExcludeTrailingPathDelimiter(ToSlashes(Dir)); }

QString ToSlashes(const QString &Path)
{
    QString R = Path;
    R.replace(u'\\', u'/');
    return R;
}

static bool IsDelimiter(QChar C) { return C == u'/' || C == u'\\'; }

static qsizetype LastDelimiter(const QString &S)
{
    for (qsizetype I = S.size() - 1; I >= 0; --I)
        if (IsDelimiter(S[I]))
            return I;
    // -1 suits the callers' + 1: without a delimiter the path is empty and the name is the whole
    // string.
    return -1;
}

QString ExtractFilePath(const QString &FileName) { return FileName.left(LastDelimiter(FileName) + 1); }

QString ExtractFileName(const QString &FileName) { return FileName.mid(LastDelimiter(FileName) + 1); }

QString ExtractFileExt(const QString &FileName)
{
    const qsizetype Dot = FileName.lastIndexOf(u'.');
    // The dot must come after the last delimiter, so "dir.d/file" has no extension. The result
    // includes the dot, and a name such as ".profile" is all extension.
    return Dot > LastDelimiter(FileName) ? FileName.mid(Dot) : QString();
}

QString ChangeFileExt(const QString &FileName, const QString &Extension)
{
    const qsizetype Dot = FileName.lastIndexOf(u'.');
    return (Dot > LastDelimiter(FileName) ? FileName.left(Dot) : FileName) + Extension;
}

QString IncludeTrailingPathDelimiter(const QString &S)
{
    return !S.isEmpty() && IsDelimiter(S.back()) ? S : S + u'/';
}

QString ExcludeTrailingPathDelimiter(const QString &S)
{
    QString R = S;
    // Stops at one character, so the root "/" survives.
    while (R.size() > 1 && IsDelimiter(R.back()))
        R.chop(1);
    return R;
}

// Walks the path part by part and replaces a part that doesn't exist by an entry that differs only
// in case. With "data/logo.bmp" on disk, "Data/LOGO.bmp" resolves to "data" first and then to the
// whole name. If a part has no match, the given path comes back with only its slashes changed, so
// a name for a new file keeps its spelling.
QString ResolveFileCase(const QString &Path)
{
    const QString P = ToSlashes(Path);
    // An exact match wins and costs no directory listing.
    if (P.isEmpty() || QFileInfo::exists(P))
        return P;
    const QStringList Parts = P.split(u'/');
    // Splitting an absolute path gives an empty first part, which the loop skips, so the root has
    // to be put in here.
    QString Done = P.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (qsizetype K = 0; K < Parts.size(); ++K) {
        const QString &Part = Parts[K];
        if (Part.isEmpty())
            continue;
        QString Next = Done.isEmpty() || Done.endsWith(u'/') ? Done + Part : Done + u'/' + Part;
        if (!QFileInfo::exists(Next) && Part != u"." && Part != u"..") {
            const QDir Parent(Done.isEmpty() ? QStringLiteral(".") : Done);
            const QStringList Entries = Parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            const auto Match = std::find_if(Entries.begin(), Entries.end(), [&](const QString &E) {
                return E.compare(Part, Qt::CaseInsensitive) == 0;
            });
            if (Match == Entries.end())
                return P;
            Next = Done.isEmpty() || Done.endsWith(u'/') ? Done + *Match : Done + u'/' + *Match;
        }
        Done = Next;
    }
    return Done;
}

QString ExeFilePath(const QString &Name) { return ResolveFileCase(ExeDir() + u'/' + ToSlashes(Name)); }

bool FileExists(const QString &FileName)
{
    const QFileInfo F(FileName);
    // Links are followed: one whose target is gone counts as missing.
    return F.exists() && !F.isDir();
}

bool DirectoryExists(const QString &Directory) { return !Directory.isEmpty() && QFileInfo(Directory).isDir(); }

bool ForceDirectories(const QString &Dir)
{
    if (Dir.isEmpty())
        throw EInOutError(QStringLiteral("Unable to create directory"));
    // Creates missing parents too, and is also true when the directory already exists.
    return QDir().mkpath(ToSlashes(Dir));
}

bool DeleteFile(const QString &FileName) { return !QFileInfo(FileName).isDir() && QFile::remove(FileName); }

bool RemoveDir(const QString &Dir) { return QDir().rmdir(Dir); }

bool RenameFile(const QString &OldName, const QString &NewName)
{
    return !QFileInfo::exists(NewName) && QFile::rename(OldName, NewName);
}

// Matches without regard to case. A star tries every length from none up: for "*.txt" and "A.TXT"
// it fails with nothing, then takes "A" and the rest fits. An empty mask matches only an empty
// name.
static bool MatchesMask(QStringView Name, QStringView Mask)
{
    if (Mask.isEmpty())
        return Name.isEmpty();
    if (Mask[0] == u'*') {
        for (qsizetype I = 0; I <= Name.size(); ++I)
            if (MatchesMask(Name.mid(I), Mask.mid(1)))
                return true;
        return false;
    }
    if (Name.isEmpty())
        return false;
    if (Mask[0] != u'?' && Mask[0].toCaseFolded() != Name[0].toCaseFolded())
        return false;
    return MatchesMask(Name.mid(1), Mask.mid(1));
}

QList<TSearchRec> FindFiles(const QString &Dir, const QString &Mask, int Attr)
{
    QList<TSearchRec> R;
    const QFileInfoList Entries = QDir(ToSlashes(Dir)).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &F : Entries) {
        TSearchRec S;
        S.Name = F.fileName();
        if (F.isSymLink())
            S.Attr |= faSymLink;
        // Links are followed here as well, so a link to a directory carries both faSymLink and
        // faDirectory.
        if (F.isDir())
            S.Attr |= faDirectory;
        else
            S.Attr |= faArchive;
        if (S.Name.startsWith(u'.'))
            S.Attr |= faHidden;
        if (!F.isWritable())
            S.Attr |= faReadOnly;
        // Only these two attributes filter: an entry is dropped when it has one that Attr doesn't
        // ask for, so a hidden directory needs both. Read-only files and links are not held back
        // for being so.
        if ((S.Attr & (faDirectory | faHidden)) & ~Attr)
            continue;
        if (!MatchesMask(S.Name, Mask))
            continue;
        S.Size = F.isDir() ? 0 : F.size();
        S.Time = QDateTimeToDateTime(F.lastModified());
        R.append(S);
    }
    return R;
}

// ---------------------------------------------------------------- text files

QString Cp1250ToString(const QByteArray &Bytes)
{
    // Indexed by the byte minus 0x80; lower bytes are ASCII and stand for themselves. Each byte
    // gives exactly one QChar, so the result's length is known beforehand.
    static const char16_t High[128] = {
        0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
        0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
        0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
        0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
        0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
        0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
        0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
        0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
        0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
        0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
        0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
        0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
        0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
        0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
    };
    QString R(Bytes.size(), Qt::Uninitialized);
    for (qsizetype I = 0; I < Bytes.size(); ++I) {
        // Where char is signed, a high byte would otherwise be negative and index before the
        // table.
        const auto B = static_cast<unsigned char>(Bytes[I]);
        R[I] = QChar(B < 0x80 ? char16_t(B) : High[B - 0x80]);
    }
    return R;
}

// Tries the byte order marks first, then UTF-8 without a mark, and last code page 1250, which
// accepts any bytes. Utf8 is set only for unmarked text that decodes as UTF-8, plain ASCII and
// empty input included.
QString DecodeText(const QByteArray &Bytes, bool *Utf8)
{
    if (Utf8)
        *Utf8 = false;
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(Bytes.mid(3));
    if (Bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(Bytes.mid(2));
    if (Bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(Bytes.mid(2));
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would keep it,
    // waiting for more bytes.
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString R = Decoder(Bytes);
    if (!Decoder.hasError()) {
        if (Utf8)
            *Utf8 = true;
        return R;
    }
    return Cp1250ToString(Bytes);
}

QString ReadTextFile(const QString &FileName)
{
    QFile F(FileName);
    // read whole at once: the device's own buffer would only be a second copy
    if (QFileInfo(FileName).isDir() || !F.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, F.errorString()));
    const QByteArray Bytes = F.readAll();
    // readAll returns whatever it got before a failure, so the error has to be asked for
    // separately.
    if (F.error() != QFileDevice::NoError)
        throw EReadError(QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, F.errorString()));
    return DecodeText(Bytes);
}

void WriteTextFile(const QString &FileName, const QString &Text)
{
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves the old contents as they were.
    QSaveFile F(FileName);
    const QByteArray Bytes = Text.toUtf8();
    if (!F.open(QIODevice::WriteOnly) || F.write(Bytes) != Bytes.size() || !F.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, F.errorString()));
}

// The whole text is loaded here, so errors of opening and reading come from the constructor and
// not from ReadLine.
TTextFileReader::TTextFileReader(const QString &FileName) : FText(ReadTextFile(FileName)) {}

QString TTextFileReader::ReadLine()
{
    const qsizetype Start = FPos;
    while (FPos < FText.size() && FText[FPos] != u'\r' && FText[FPos] != u'\n')
        ++FPos;
    const QString Line = FText.mid(Start, FPos - Start);
    // Takes CR, LF or CR LF as one line end. In "a\r\nb" FPos goes from 1 to 2 past the CR, then
    // to 3 past the LF. At the end of the text the result is empty, just as for a blank line.
    if (FPos < FText.size() && FText[FPos++] == u'\r' && FPos < FText.size() && FText[FPos] == u'\n')
        ++FPos;
    return Line;
}
