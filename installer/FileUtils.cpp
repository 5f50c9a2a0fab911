#include "installer/FileUtils.h"

#include "platform/rtl/Classes.h"
#include "platform/vcl/Dialogs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "core/VelmSQLConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString ObjectKinds[ObjectKindCount] = {
    QStringLiteral("Tables"),         QStringLiteral("Temporary_Tables"), QStringLiteral("Constraints"),
    QStringLiteral("Indexes"),        QStringLiteral("Sequences"),        QStringLiteral("Types"),
    QStringLiteral("Type_Bodies"),    QStringLiteral("Packages"),         QStringLiteral("Procedures"),
    QStringLiteral("Functions"),      QStringLiteral("Package_Bodies"),   QStringLiteral("Views"),
    QStringLiteral("Materialized_Views"), QStringLiteral("Triggers"),     QStringLiteral("Date"),
};

static QString LastDlgFileName;

bool IsPlainFileName(const QString &Name)
{
    return !Name.contains(u'/') && !Name.contains(u'\\') && !Name.contains(u':') && Name != u"." && Name != u"..";
}

TFileUtils::TFileUtils() : strDefaultPath(IncludeTrailingPathDelimiter(ExeDir()))
{
    ForceDirectories(strDefaultPath);
}

void TFileUtils::DelFiles(const QString &pathDelFiles)
{
    if (!pathDelFiles.isEmpty())
        strDefaultPath = pathDelFiles;
    const QString Dir = IncludeTrailingPathDelimiter(ToSlashes(strDefaultPath));
    for (const QString &Kind : ObjectKinds) {
        const QString List = Dir + Kind + QStringLiteral(".txt");
        if (FileExists(List)) {
            TStringList Names;
            Names.LoadFromFile(List);
            for (int i = 0; i < Names.Count(); ++i) {
                const QString Name = Names.Strings(i);
                // the list comes from an archive: a name must not reach outside its kind's folder
                if (Name.isEmpty() || !IsPlainFileName(Name))
                    continue;
                DeleteFile(Dir + Kind + u'/' + Name + QStringLiteral(".sql"));
            }
            DeleteFile(List);
        }
        RemoveDir(Dir + Kind);
    }
    DeleteFile(Dir + QStringLiteral("___Info___.dat"));
    RemoveDir(Dir);
}

QString TFileUtils::GetDlgFilePath(TOpenDialog *Dialog)
{
    Dialog->SetDefaultExt(QStringLiteral("zip"));
    Dialog->SetFileName(QString());
    Dialog->SetFilter(QStringLiteral("Arhiva (*.zip) | *.ZIP"));
    Dialog->SetInitialDir(strDefaultPath);
    if (Dialog->Execute()) {
        strDefaultPath = ExtractFilePath(Dialog->FileName());
        LastDlgFileName = ExtractFileName(Dialog->FileName());
    }
    return strDefaultPath;
}

QString TFileUtils::GetFileName() { return LastDlgFileName; }

void TFileUtils::Purge_Recyclebin(TVelmSQLConnection *Connection)
{
    Connection->ExecuteDirect(QStringLiteral("PURGE RECYCLEBIN"), false);
}

void TFileUtils::StergeDirector(const QString &Folder)
{
    const QString Dir = ExcludeTrailingPathDelimiter(ToSlashes(Folder));
    if (!DirectoryExists(Dir))
        return;
    for (const TSearchRec &R : FindFiles(Dir, QStringLiteral("*"), faAnyFile)) {
        const QString Path = Dir + u'/' + R.Name;
        if ((R.Attr & faDirectory) && !(R.Attr & faSymLink))
            StergeDirector(Path);
        else if (!QFile::remove(Path))
            RaiseLastOSError();
    }
    if (!RemoveDir(Dir))
        RaiseLastOSError();
}

void TFileUtils::CurataDirector(const QString &DirName)
{
    const QString Dir = IncludeTrailingPathDelimiter(ToSlashes(DirName));
    QStringList Files;
    for (const TSearchRec &R : FindFiles(Dir, QStringLiteral("*.*"), faAnyFile & ~faDirectory))
        Files << R.Name;
    for (const QString &Name : Files)
        if (UpperCase(ExtractFileExt(Name)) == QStringLiteral(".ERR"))
            DeleteFile(Dir + Name);
}

void TFileUtils::DelDirLog(const QString &DirName)
{
    CurataDirector(DirName);
    RemoveDir(ToSlashes(DirName));
}

bool TFileUtils::CheckArchive(const QString &sArchName) const { return FileExists(ToSlashes(strDefaultPath + sArchName)); }

// The folder of the system's own programs and libraries.
QString TFileUtils::GetSysDir() { return QStringLiteral("/usr/lib/"); }

// A fixed folder of the suite's service tools, under the system's temporary folder here.
QString TFileUtils::GetWinTempDir() { return QDir::tempPath() + QStringLiteral("/VLCSTEMP"); }

void FinalizeFileUtils() { LastDlgFileName.clear(); }
