#pragma once
// What the system asks of the operating system, in Linux terms: processes, the desktop's file
// handlers, starting programs with an argument list, our own top-level windows, the temporary folder.
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

struct TProcessEntry {
    qint64 Pid = 0;
    QString ExeName;   // file name of the executable
    QString ExePath;   // full path, empty when the process is not ours to inspect
};

// Every process of the machine that /proc shows, in ascending pid order.
QList<TProcessEntry> ProcessSnapshot();

// The user's temporary folder, with a trailing "/".
QString TempFolder();

// Starts a program with its arguments, never through a shell; false when it could not start.
bool StartProgram(const QString &Program, const QStringList &Args = {}, const QString &WorkDir = {});

// Opens a document or a link with the desktop's handler for its type.
bool OpenWithDesktop(const QString &DocumentOrUrl);

// The program the desktop opens files of this extension with ("pdf", ".pdf"); empty when none is known.
QString AssociatedProgram(const QString &Extension);

// Whether the file can be opened for reading now. A writer that holds the file with an exclusive
// lock (flock), as a Windows program that opened it without read sharing, keeps readers out.
bool CanOpenForReading(const QString &FileName);
// Reads a whole file through one opening, when it can be opened for reading now as above.
enum class TReadNow {
    Read,      // Bytes holds the file
    Missing,   // no file of that name (a folder is none)
    Held,      // there, but its writer holds it or it cannot be opened
    Failed     // opened, but reading failed; Error says why
};
TReadNow ReadFileNow(const QString &FileName, QByteArray &Bytes, QString *Error = nullptr);

// Top-level windows of this program.
QWidget *FindOwnWindowByTitle(const QString &Title);
QWidget *MainWindowOfProcess(qint64 Pid);   // only this process's windows can be reached
bool BringToFront(QWidget *Window);
