#pragma once
// The installer's file helper: a working folder, the cleaning of the archive's unpack folder, and
// the folder and file routines of the suite's service tools.
#include "platform/rtl/Component.h"

#include <QString>

class TOpenDialog;
class TVelmSQLConnection;

// The object kinds of a reference-structure archive; kind k (1-based, 1 to 15) is ObjectKinds[k - 1].
inline constexpr int ObjectKindCount = 15;
extern const QString ObjectKinds[ObjectKindCount];

// Whether Name, read from an archive's list, names a file of the folder it is joined to and nothing
// outside it: no folder separator, no "." or "..", no drive.
bool IsPlainFileName(const QString &Name);

class TFileUtils : public TObject {
public:
    // strDefaultPath := the executable's folder, created when missing.
    TFileUtils();

    // Cleans the unpack folder of the TEXT layout: the scripts each kind's list names, the lists,
    // the kinds' folders when empty, the header, the folder itself when empty. A non-empty
    // pathDelFiles becomes strDefaultPath first.
    void DelFiles(const QString &pathDelFiles);
    QString GetErrLogPathFile() const { return strDefaultPath + QStringLiteral("ErrorSql.txt"); }
    QString GetDefaultPath(const QString &sPath) const { return sPath.isEmpty() ? strDefaultPath : sPath; }
    void SetDefaultPath(const QString &sPath) { strDefaultPath = sPath; }
    // Runs the dialog for a zip archive in strDefaultPath; a chosen file's folder becomes
    // strDefaultPath and its name is remembered (GetFileName). Returns strDefaultPath.
    QString GetDlgFilePath(TOpenDialog *Dialog);
    static QString GetFileName();
    static void Purge_Recyclebin(TVelmSQLConnection *Connection);
    // Deletes the folder tree; raises EOSError on the first file or folder it cannot remove. A
    // symbolic link is removed, never followed.
    static void StergeDirector(const QString &Folder);
    // Deletes the ".ERR" files (any letter case) of DirName, ignoring failures.
    static void CurataDirector(const QString &DirName);
    static void DelDirLog(const QString &DirName);
    bool CheckArchive(const QString &sArchName) const;
    static QString GetSysDir();
    static QString GetWinTempDir();

    QString strDefaultPath;   // with a trailing delimiter
};

// Unit finalisation: forgets the remembered file name.
void FinalizeFileUtils();
