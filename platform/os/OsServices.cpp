#include "platform/os/OsServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>
#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QList<TProcessEntry> ProcessSnapshot()
{
    QList<TProcessEntry> result;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        if (!ok)
            continue;
        // a process that has ended but whose parent has not collected it yet runs no more: taken for
        // running, a program that just ended would be brought to the front instead of being started
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray fields = stat.readAll();
        const qsizetype nameEnd = fields.lastIndexOf(')');
        const char state = nameEnd >= 0 && nameEnd + 2 < fields.size() ? fields[nameEnd + 2] : '?';
        if (state == 'Z' || state == 'X')
            continue;
        TProcessEntry p;
        p.Pid = pid;
        p.ExePath = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (!p.ExePath.isEmpty()) {
            p.ExeName = QFileInfo(p.ExePath).fileName();
        } else {
            // comm is cut to 15 characters, but it is all an unprivileged reader gets
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            if (!comm.open(QIODevice::ReadOnly))
                continue;
            p.ExeName = QString::fromLocal8Bit(comm.readAll()).trimmed();
        }
        result.append(p);
    }
    std::sort(result.begin(), result.end(), [](const TProcessEntry &a, const TProcessEntry &b) { return a.Pid < b.Pid; });
    return result;
}

QString TempFolder()
{
    QString t = QDir::tempPath();
    if (!t.endsWith(QLatin1Char('/')))
        t += QLatin1Char('/');
    return t;
}

bool StartProgram(const QString &Program, const QStringList &Args, const QString &WorkDir)
{
    if (Program.isEmpty())
        return false;
    return QProcess::startDetached(Program, Args, WorkDir);
}

bool OpenWithDesktop(const QString &DocumentOrUrl)
{
    const QUrl url = QUrl::fromUserInput(DocumentOrUrl, QDir::currentPath(), QUrl::AssumeLocalFile);
    return url.isValid() && QDesktopServices::openUrl(url);
}

namespace {

QString runQuiet(const QString &program, const QStringList &args)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return {};
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(5000) || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The program of a desktop entry's Exec line: its first word, quotes removed, found on PATH.
QString programOfDesktopEntry(const QString &desktopId)
{
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &dir : dirs) {
        QFile f(dir + QLatin1Char('/') + desktopId);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (!line.startsWith(QLatin1String("Exec=")))
                continue;
            QString cmd = line.mid(5).trimmed();
            QString prog;
            if (cmd.startsWith(QLatin1Char('"')))
                prog = cmd.mid(1, cmd.indexOf(QLatin1Char('"'), 1) - 1);
            else
                prog = cmd.section(QLatin1Char(' '), 0, 0);
            const QString found = QStandardPaths::findExecutable(prog);
            return found.isEmpty() ? prog : found;
        }
    }
    return {};
}

}  // namespace

QString AssociatedProgram(const QString &Extension)
{
    QString ext = Extension;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (ext.isEmpty())
        return {};
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + ext, QMimeDatabase::MatchExtension);
    if (!mime.isValid() || mime.isDefault())
        return {};
    const QString desktopId = runQuiet(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime.name()});
    return desktopId.isEmpty() ? QString() : programOfDesktopEntry(desktopId);
}

QWidget *FindOwnWindowByTitle(const QString &Title)
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops)
        if (w->windowTitle() == Title && !w->isHidden())
            return w;
    return nullptr;
}

QWidget *MainWindowOfProcess(qint64 Pid)
{
    if (Pid != QCoreApplication::applicationPid())
        return nullptr;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops)
        if ((w->isVisible() || w->isMinimized()) && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            return w;   // tool windows, pop-ups and tips are not a program's main window
    return nullptr;
}

bool BringToFront(QWidget *Window)
{
    if (!Window)
        return false;
    if (Window->isMinimized())
        Window->showNormal();
    Window->raise();
    Window->activateWindow();
    return Window->isActiveWindow() || QApplication::activeWindow() == Window;
}

namespace {

// Opens a regular file for reading when no writer holds it exclusively; -1 otherwise, with Missing
// telling whether there is no such file at all. Size: the file's size as it opened.
int openFree(const QString &FileName, bool &Missing, qsizetype *Size = nullptr)
{
    const int fd = ::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_CLOEXEC);
    Missing = fd < 0 && (errno == ENOENT || errno == ENOTDIR);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Missing = true;
        ::close(fd);
        return -1;
    }
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    if (Size)
        *Size = qsizetype(st.st_size);
    return fd;   // closing it drops the shared lock
}

}  // namespace

bool CanOpenForReading(const QString &FileName)
{
    bool missing;
    const int fd = openFree(FileName, missing);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

TReadNow ReadFileNow(const QString &FileName, QByteArray &Bytes, QString *Error)
{
    bool missing;
    qsizetype size = 0;
    const int fd = openFree(FileName, missing, &size);
    if (fd < 0)
        return missing ? TReadNow::Missing : TReadNow::Held;
    Bytes.resize(size + 1);   // one more, so that a file grown meanwhile shows
    qsizetype done = 0;
    for (;;) {
        if (done == Bytes.size())
            Bytes.resize(Bytes.size() * 2);
        const ssize_t n = ::read(fd, Bytes.data() + done, size_t(Bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (Error)
                *Error = QString::fromLocal8Bit(strerror(errno));
            ::close(fd);
            Bytes.clear();
            return TReadNow::Failed;
        }
        done += n;
        if (done < Bytes.size())   // a short read of a regular file is its end
            break;
    }
    ::close(fd);
    Bytes.resize(done);
    return TReadNow::Read;
}
