#pragma once
// Files, folders and paths. The system builds paths with "\"; the helpers here treat "\" as a
// delimiter too, and ToSlashes turns such a path into one the file system understands.
#include "platform/rtl/DateUtils.h"

#include <QList>
#include <QString>

class QByteArray;

QString ParamStr0();                         // the running program's file
QString ExeDir();                            // its folder, without a trailing delimiter
void OverrideExeDir(const QString &Dir);     // for tests: the folder ExeDir reports (empty: the real one)

// One of the system's own files beside the executable (Name may hold sub-folders, with "/" or
// "\"): the exact name when it exists, else a match of each part without regard to letter case,
// else the name as given.
QString ExeFilePath(const QString &Name);
QString ResolveFileCase(const QString &Path);

QString ToSlashes(const QString &Path);
QString ExtractFilePath(const QString &FileName);    // up to and including the last delimiter
QString ExtractFileName(const QString &FileName);
QString ExtractFileExt(const QString &FileName);     // with its dot; "" when none
QString ChangeFileExt(const QString &FileName, const QString &Extension);
QString IncludeTrailingPathDelimiter(const QString &S);
QString ExcludeTrailingPathDelimiter(const QString &S);

bool FileExists(const QString &FileName);            // a file (or a link to one), not a folder
bool DirectoryExists(const QString &Directory);
bool ForceDirectories(const QString &Dir);           // creates every missing level; EInOutError on ""
bool DeleteFile(const QString &FileName);
bool RemoveDir(const QString &Dir);                  // only an empty folder
bool RenameFile(const QString &OldName, const QString &NewName);

enum : int {
    faReadOnly = 0x01, faHidden = 0x02, faSysFile = 0x04, faDirectory = 0x10, faArchive = 0x20,
    faNormal = 0x80, faSymLink = 0x400, faAnyFile = 0x1FF
};
struct TSearchRec {
    QString Name;
    qint64 Size = 0;
    int Attr = 0;
    TDateTime Time = 0;
};
// Entries of Dir whose names match Mask (* and ?, any letter case), sorted by name, without "."
// and "..". Files always qualify; folders and hidden (dot) entries only when Attr asks.
QList<TSearchRec> FindFiles(const QString &Dir, const QString &Mask = QStringLiteral("*"),
                            int Attr = faAnyFile);

// Text: a byte-order mark decides (UTF-8, UTF-16 LE/BE); else UTF-8 when the bytes are valid
// UTF-8; else Windows-1250, the system's 8-bit code page. Utf8, when given, tells whether the text's
// UTF-8 is the bytes themselves (no mark, valid UTF-8).
QString DecodeText(const QByteArray &Bytes, bool *Utf8 = nullptr);
QString Cp1250ToString(const QByteArray &Bytes);
QString ReadTextFile(const QString &FileName);                       // EFOpenError, EReadError
void WriteTextFile(const QString &FileName, const QString &Text);    // UTF-8, whole or not at all; EFCreateError

// Reads a text file line by line; lines end at CR, LF or CR LF.
class TTextFileReader {
public:
    explicit TTextFileReader(const QString &FileName);   // EFOpenError
    bool Eof() const { return FPos >= FText.size(); }
    QString ReadLine();                                   // "" at the end
private:
    QString FText;
    qsizetype FPos = 0;
};
