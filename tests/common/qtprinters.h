#pragma once
// Lets GoogleTest print Qt strings as text in failure messages.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &S, std::ostream *Os) { *Os << '"' << S.toStdString() << '"'; }
inline void PrintTo(const QByteArray &B, std::ostream *Os) { *Os << '"' << B.toStdString() << '"'; }
inline void PrintTo(const QStringList &L, std::ostream *Os)
{
    *Os << '{';
    for (qsizetype i = 0; i < L.size(); ++i)
        *Os << (i ? ", \"" : "\"") << L.at(i).toStdString() << '"';
    *Os << '}';
}
