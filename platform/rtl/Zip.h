#pragma once
// Reading zip archives (libzip). Extraction never writes outside the target folder: an entry that
// would (absolute, "..", a drive, a symbolic link) raises EZipException before anything of it is
// written. Names with "\" (archives made on Windows) extract into sub-folders.
#include <QString>
#include <QStringList>

#include <memory>

struct zip;   // libzip's zip_t

enum TZipMode { zmClosed, zmRead };

class TZipFile {
public:
    TZipFile();
    ~TZipFile();
    TZipFile(const TZipFile &) = delete;
    TZipFile &operator=(const TZipFile &) = delete;

    static bool IsValid(const QString &ZipFileName);

    void Open(const QString &ZipFileName, TZipMode OpenMode);   // EZipException
    void Close();
    TZipMode Mode() const { return FZip ? zmRead : zmClosed; }

    QStringList FileNames() const { return FNames; }   // as stored in the archive
    int FileCount() const { return int(FNames.size()); }
    int IndexOf(const QString &FileName) const;         // "/" and "\" match each other; -1 when absent

    // One entry into Path (the current folder when empty), with its sub-folders when
    // CreateSubDirs, else by its bare name.
    void Extract(const QString &FileName, const QString &Path = {}, bool CreateSubDirs = true);
    void Extract(int Index, const QString &Path = {}, bool CreateSubDirs = true);
    // Every entry, keeping folders; the whole archive is checked before the first file is written.
    void ExtractAll(const QString &Path = {});

private:
    struct TZipCloser {
        void operator()(zip *Z) const noexcept;
    };
    void CheckOpen() const;
    QString TargetFor(int Index, const QString &Path, bool CreateSubDirs) const;   // EZipException when unsafe
    void WriteEntry(int Index, const QString &Base, const QString &Target) const;

    std::unique_ptr<zip, TZipCloser> FZip;
    QString FFileName;
    QStringList FNames;
};
