/*
 * Opens a zip archive read-only through libzip, keeps its entry names in index order and unpacks
 * entries to disk. Open fills the handle and the name list, so a position in that list is also the
 * entry's libzip index. Extraction has two stages: TargetFor judges an entry by its name and
 * attributes and yields a path without writing anything, then WriteEntry checks the folders found
 * on disk and streams the data. Failures raise EZipException, while IsValid and IndexOf answer
 * through their return value.
 */
#include "platform/rtl/Zip.h"

#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <zip.h>

// zip_discard drops the archive without writing anything back and reports no error, which suits a
// noexcept deleter.
void TZipFile::TZipCloser::operator()(zip *Z) const noexcept { zip_discard(Z); }

TZipFile::TZipFile() = default;
TZipFile::~TZipFile() = default;

// A failed zip_open leaves only a code and no archive to ask, so a temporary zip_error_t turns it
// into text. The text is copied into R before zip_error_fini, which may free it.
static QString ZipErrorText(int Code)
{
    zip_error_t E;
    zip_error_init_with_code(&E, Code);
    const QString R = QString::fromLocal8Bit(zip_error_strerror(&E));
    zip_error_fini(&E);
    return R;
}

// ZIP_CHECKCONS makes libzip compare the archive's headers while opening and fail on a mismatch.
// IsValid and Open both come through here, so they judge a file alike.
static zip *OpenArchive(const QString &ZipFileName, int &Error)
{
    Error = 0;
    return zip_open(QFile::encodeName(ZipFileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &Error);
}

bool TZipFile::IsValid(const QString &ZipFileName)
{
    int Error;
    zip *Z = OpenArchive(ZipFileName, Error);
    if (!Z)
        return false;
    zip_discard(Z);
    return true;
}

void TZipFile::Open(const QString &ZipFileName, TZipMode OpenMode)
{
    // Tested before Close, so a wrong mode leaves the archive that is already open untouched.
    if (OpenMode != zmRead)
        throw EZipException(QStringLiteral("Zip files can only be opened for reading"));
    // From here a failure leaves the object closed and without names, not on the previous archive.
    Close();
    int Error;
    zip *Z = OpenArchive(ZipFileName, Error);
    if (!Z)
        throw EZipException(QStringLiteral("\"%1\" is not a valid zip file: %2").arg(ZipFileName, ZipErrorText(Error)));
    FZip.reset(Z);
    FFileName = ZipFileName;
    // A null name becomes an empty string and still takes its place, which keeps FNames[I] matched
    // to libzip entry I.
    const zip_int64_t N = zip_get_num_entries(Z, 0);
    for (zip_int64_t I = 0; I < N; ++I)
        FNames.append(QString::fromUtf8(zip_get_name(Z, zip_uint64_t(I), ZIP_FL_ENC_GUESS)));
}

void TZipFile::Close()
{
    FZip.reset();
    FFileName.clear();
    FNames.clear();
}

void TZipFile::CheckOpen() const
{
    if (!FZip)
        throw EZipException(QStringLiteral("The zip file is not open"));
}

static QString Normalized(const QString &Name)
{
    QString R = Name;
    R.replace(u'\\', u'/');
    return R;
}

int TZipFile::IndexOf(const QString &FileName) const
{
    // The exact spelling wins over an earlier equivalent: with "a\b" at 0 and "a/b" at 1, asking
    // for "a/b" gives 1, where the normalized search alone would give 0. Among duplicates the
    // first is found.
    const int Exact = int(FNames.indexOf(FileName));
    if (Exact >= 0)
        return Exact;
    const QString N = Normalized(FileName);
    for (int I = 0; I < FNames.size(); ++I)
        if (Normalized(FNames[I]) == N)
            return I;
    return -1;
}

static QString BaseFolder(const QString &Path)
{
    return Path.isEmpty() ? QDir::currentPath() : QDir(Path).absolutePath();
}

// Refuses names that leave the folder and symbolic links; what is left is a relative path of
// plain components.
QString TZipFile::TargetFor(int Index, const QString &Path, bool CreateSubDirs) const
{
    const QString &Name = FNames[Index];
    const auto Refuse = [&](const QString &Why) {
        return EZipException(QStringLiteral("Zip entry \"%1\" in \"%2\" refused: %3").arg(Name, FFileName, Why));
    };
    // For entries made on Unix the file mode is in the upper 16 bits: 0xA1FF0000 shifted gives
    // 0xA1FF, and its type bits 0xA000 are S_IFLNK.
    zip_uint8_t OpSys = 0;
    zip_uint32_t Attr = 0;
    if (zip_file_get_external_attributes(FZip.get(), zip_uint64_t(Index), 0, &OpSys, &Attr) == 0
        && OpSys == ZIP_OPSYS_UNIX && ((Attr >> 16) & S_IFMT) == S_IFLNK)
        throw Refuse(QStringLiteral("it is a symbolic link"));

    // Backslashes are folded first, so the tests below also catch "\x" and "..\x". The colon test
    // catches both "C:/x" and "C:x".
    const QString N = Normalized(Name);
    if (N.startsWith(u'/') || (N.size() >= 2 && N[1] == u':') || N.contains(QChar(0)))
        throw Refuse(QStringLiteral("it names an absolute path"));
    // Empty and "." parts are dropped, so "./a//b.txt" becomes "a/b.txt". A ".." is refused even
    // where it would stay inside, as in "a/../b".
    QStringList Parts;
    for (const QString &P : N.split(u'/', Qt::SkipEmptyParts)) {
        if (P == u"..")
            throw Refuse(QStringLiteral("it leads out of the target folder"));
        if (P != u".")
            Parts.append(P);
    }
    // A name such as "./" means the target folder itself; the empty result tells the callers to
    // skip it.
    if (Parts.isEmpty())
        return {};
    const QString Base = BaseFolder(Path);
    // With base "/out", "docs\a.txt" becomes "/out/docs/a.txt", or "/out/a.txt" without
    // sub-folders. The split lost a trailing slash, so it is put back: WriteEntry knows a folder
    // entry by it.
    const QString Relative = CreateSubDirs ? Parts.join(u'/') : Parts.last();
    return Base + u'/' + Relative + (N.endsWith(u'/') ? QStringLiteral("/") : QString());
}

// A link already in the target folder must not carry what is extracted elsewhere: the deepest
// part of Dir that exists must resolve inside Base (what is missing will be created as plain
// folders).
static bool StaysInside(const QString &Base, const QString &Dir)
{
    // If Dir is "/out/a/b" and only "/out/a" exists, the climb stops at "/out/a" and that is
    // resolved. A base that does not exist yet has an empty canonical path and holds no links, so
    // it passes. The added "/" keeps "/out2" from counting as inside "/out".
    QString Existing = Dir;
    while (!QFileInfo::exists(Existing) && Existing.size() > Base.size())
        Existing = QFileInfo(Existing).absolutePath();
    const QString Inside = QFileInfo(Base).canonicalFilePath();
    const QString Real = QFileInfo(Existing).canonicalFilePath();
    return Inside.isEmpty() || Real == Inside || Real.startsWith(Inside + u'/');
}

void TZipFile::WriteEntry(int Index, const QString &Base, const QString &Target) const
{
    const QString &Name = FNames[Index];
    const auto Fail = [&](const QString &Why) {
        return EZipException(QStringLiteral("Cannot extract \"%1\" from \"%2\": %3").arg(Name, FFileName, Why));
    };
    const QString Dir = QFileInfo(Target).absolutePath();
    // StaysInside looks only at the folder, so the target itself is tested too: QSaveFile would
    // follow a link there and replace the file it points to.
    if (!StaysInside(Base, Dir) || QFileInfo(Target).isSymLink())
        throw Fail(QStringLiteral("a symbolic link in the target folder leads elsewhere"));
    if (Target.endsWith(u'/')) {
        if (!QDir().mkpath(Target))
            throw Fail(QStringLiteral("cannot create the folder"));
        return;
    }
    // An archive need not hold entries for its folders, or may list them after their files, so the
    // parents are created here.
    if (!QDir().mkpath(Dir))
        throw Fail(QStringLiteral("cannot create the folder \"%1\"").arg(Dir));

    zip_file_t *F = zip_fopen_index(FZip.get(), zip_uint64_t(Index), 0);
    if (!F)
        throw Fail(QString::fromLocal8Bit(zip_strerror(FZip.get())));
    // Closes the entry on each way out below, including the throws; the error text is still read
    // while F is open.
    struct TFileCloser {
        zip_file_t *F;
        ~TFileCloser() { zip_fclose(F); }
    } Closer{F};

    // Data goes to a temporary file that replaces Target only at commit, so a failed extraction
    // leaves an existing file as it was.
    QSaveFile Out(Target);
    if (!Out.open(QIODevice::WriteOnly))
        throw Fail(Out.errorString());
    char Buffer[64 * 1024];
    for (;;) {
        const zip_int64_t Got = zip_fread(F, Buffer, sizeof Buffer);
        if (Got < 0) {
            Out.cancelWriting();
            throw Fail(QString::fromLocal8Bit(zip_file_strerror(F)));
        }
        if (Got == 0)
            break;
        if (Out.write(Buffer, Got) != Got) {
            Out.cancelWriting();
            throw Fail(Out.errorString());
        }
    }
    if (!Out.commit())
        throw Fail(Out.errorString());
}

void TZipFile::Extract(int Index, const QString &Path, bool CreateSubDirs)
{
    CheckOpen();
    if (Index < 0 || Index >= FNames.size())
        throw EZipException(QStringLiteral("Zip entry index out of bounds (%1)").arg(Index));
    const QString Target = TargetFor(Index, Path, CreateSubDirs);
    // Without sub-folders a folder entry is skipped; otherwise "a/b/" would leave an empty "b" in
    // the target folder.
    if (!Target.isEmpty() && !(Target.endsWith(u'/') && !CreateSubDirs))
        WriteEntry(Index, BaseFolder(Path), Target);
}

void TZipFile::Extract(const QString &FileName, const QString &Path, bool CreateSubDirs)
{
    CheckOpen();
    const int Index = IndexOf(FileName);
    if (Index < 0)
        throw EZipException(QStringLiteral("File \"%1\" not found in zip file \"%2\"").arg(FileName, FFileName));
    Extract(Index, Path, CreateSubDirs);
}

void TZipFile::ExtractAll(const QString &Path)
{
    CheckOpen();
    // All targets are worked out first, so one refused name stops the call before anything is
    // written. WriteEntry's checks depend on the disk and run entry by entry; a failure there
    // leaves the earlier entries extracted.
    QStringList Targets;
    for (int I = 0; I < FNames.size(); ++I)
        Targets.append(TargetFor(I, Path, true));
    for (int I = 0; I < FNames.size(); ++I)
        if (!Targets[I].isEmpty())
            WriteEntry(I, BaseFolder(Path), Targets[I]);
}
