#include "sqlparser/SqlExchange.h"

#include "sqlparser/SqlParser.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

#include <QDir>
#include <QFile>

#include <cstdio>

QByteArray ParseSqlToXml(const QString &Source, bool *Ok)
{
    try {
        TXTree tree;
        const QByteArray xml = WriteXml(TSqlParser(Source, tree).ParseScript());
        if (Ok)
            *Ok = true;
        return xml;
    } catch (const ESqlSyntax &e) {
        if (Ok)
            *Ok = false;
        return QStringLiteral("ERROR at line %1, column %2: %3\n").arg(e.Line).arg(e.Col).arg(e.Message).toUtf8();
    }
}

bool ServeExchange(const QString &Folder, const QString &Id, QString *Error)
{
    const QString base = QDir::cleanPath(Folder) + QLatin1Char('/') + Id;
    QByteArray out;
    QString input = base + QStringLiteral(".SQL");
    if (!QFile::exists(input))
        input += QStringLiteral("PG");
    try {
        out = ParseSqlToXml(ReadTextFile(input));
    } catch (const Exception &e) {
        out = QStringLiteral("ERROR reading the input: %1\n").arg(e.Message).toUtf8();
    }
    // written beside and renamed over the answer: the answer appears whole or not at all
    const QString part = base + QStringLiteral(".XML.part");
    QFile f(part);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out) != out.size() || !f.flush()) {
        if (Error)
            *Error = QStringLiteral("Cannot write \"%1\": %2").arg(part, f.errorString());
        f.close();
        QFile::remove(part);
        return false;
    }
    f.close();
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(base + QStringLiteral(".XML")).constData()) != 0) {
        if (Error)
            *Error = QStringLiteral("Cannot write \"%1.XML\"").arg(base);
        QFile::remove(part);
        return false;
    }
    return true;
}
