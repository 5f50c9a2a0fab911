/*
 * Chooses the driver for a DriverID and finds the ":NAME" places in a command's text. Drivers
 * registered at run time sit in one table behind a lock and are looked up before the built-in
 * ones, so registering a built-in ID replaces that driver until it is removed. The parser is a
 * single pass that copies the text piece by piece, and the calling driver supplies the marker that
 * stands in for each place.
 */
#include "platform/db/FDPhys.h"

#include <QHash>
#include <QMutex>

std::unique_ptr<IFDPhysConnection> FDCreatePGConnection();
std::unique_ptr<IFDPhysConnection> FDCreateOraConnection();
std::unique_ptr<IFDPhysConnection> FDCreateScriptConnection();

namespace {
QMutex registryLock;
// Callers hold registryLock for as long as they use the reference or an iterator into it.
QHash<QString, TFDPhysDriverFactory> &registry()
{
    static QHash<QString, TFDPhysDriverFactory> r;
    return r;
}
}  // namespace

void FDRegisterDriver(const QString &DriverID, TFDPhysDriverFactory Factory)
{
    QMutexLocker l(&registryLock);
    registry()[DriverID.toUpper()] = std::move(Factory);
}

void FDUnregisterDriver(const QString &DriverID)
{
    QMutexLocker l(&registryLock);
    registry().remove(DriverID.toUpper());
}

std::unique_ptr<IFDPhysConnection> FDCreatePhysConnection(const QString &DriverID)
{
    const QString id = DriverID.trimmed().toUpper();
    {
        QMutexLocker l(&registryLock);
        // The factory runs under the lock, so it must not register or remove drivers itself:
        // QMutex is not recursive.
        if (auto it = registry().constFind(id); it != registry().constEnd())
            return (*it)();
    }
    if (id == u"PG")
        return FDCreatePGConnection();
    if (id == u"ORA")
        return FDCreateOraConnection();
    if (id == u"SCRIPT")
        return FDCreateScriptConnection();
    throw EFDException(DriverID.isEmpty()
                           ? QStringLiteral("[FireDAC][Comp][Clnt] Connection has no DriverID")
                           : QStringLiteral("[FireDAC][Phys] Driver [%1] is not registered").arg(DriverID));
}

static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

TFDParsedSQL FDParseParams(const QString &SQL, const std::function<QString(int index)> &Marker)
{
    TFDParsedSQL r;
    const qsizetype n = SQL.size();
    r.Text.reserve(n);
    qsizetype i = 0;
    // Copies the text from i to end unchanged and moves i there. Callers pass an end beyond i,
    // which keeps the scan advancing.
    auto copyUntil = [&](qsizetype end) {
        r.Text += QStringView(SQL).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = SQL[i];
        if (c == u'\'' || c == u'"') {   // literal or quoted name; a doubled quote stays inside
            qsizetype j = i + 1;
            while (j < n) {
                if (SQL[j] == c) {
                    if (j + 1 < n && SQL[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Without a closing quote j has reached n, and the rest of the text counts as quoted.
            copyUntil(std::min(n, j + 1));
        } else if (c == u'-' && i + 1 < n && SQL[i + 1] == u'-') {
            qsizetype j = SQL.indexOf(u'\n', i);
            copyUntil(j < 0 ? n : j);
        } else if (c == u'/' && i + 1 < n && SQL[i + 1] == u'*') {
            qsizetype j = SQL.indexOf(QStringLiteral("*/"), i + 2);
            copyUntil(j < 0 ? n : j + 2);
        } else if (c == u'$' && (i == 0 || !isNameChar(SQL[i - 1]))) {   // $tag$ ... $tag$
            qsizetype j = i + 1;
            while (j < n && (SQL[j].isLetterOrNumber() || SQL[j] == u'_'))
                ++j;
            // The tag may be empty ("$$") but may not start with a digit, so a server marker such
            // as "$1" is copied as plain text.
            if (j < n && SQL[j] == u'$' && !(j > i + 1 && SQL[i + 1].isDigit())) {
                const QString tag = SQL.mid(i, j - i + 1);
                qsizetype end = SQL.indexOf(tag, j + 1);
                copyUntil(end < 0 ? n : end + tag.size());
            } else {
                copyUntil(j);
            }
        } else if (c == u':' && i + 1 < n && (SQL[i + 1] == u':' || SQL[i + 1] == u'=')) {
            copyUntil(i + 2);
        } else if (c == u':' && i + 1 < n && (SQL[i + 1].isLetter() || SQL[i + 1] == u'_')
                   && (i == 0 || !isNameChar(SQL[i - 1]))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(SQL[j]))
                ++j;
            const QString name = SQL.mid(i + 1, j - i - 1);
            qsizetype idx = -1;
            for (qsizetype k = 0; k < r.Names.size(); ++k)
                if (r.Names[k].compare(name, Qt::CaseInsensitive) == 0)
                    idx = k;
            // Case is ignored and the first spelling kept: with "$n" markers, ":Id + :x + :ID"
            // becomes "$1 + $2 + $1" with the names Id and x.
            if (idx < 0) {
                idx = r.Names.size();
                r.Names << name;
            }
            r.Text += Marker ? Marker(int(idx)) : SQL.mid(i, j - i);
            i = j;
        } else {
            r.Text += c;
            ++i;
        }
    }
    return r;
}
