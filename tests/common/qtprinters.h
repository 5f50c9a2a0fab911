#pragma once
// Lets GoogleTest print Qt strings as text in failure messages.
#include <QByteArray>
#include <QString>

#include <ostream>

inline void PrintTo(const QString &S, std::ostream *Os) { *Os << '"' << S.toStdString() << '"'; }
inline void PrintTo(const QByteArray &B, std::ostream *Os) { *Os << '"' << B.toStdString() << '"'; }
