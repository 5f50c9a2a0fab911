#pragma once
// Value conversions shared by the row sources, fields and parameters (internal to the layer).
#include "platform/db/RowStore.h"

#include <QDateTime>

namespace dbconv {

// 1899-12-30 is day 0.
TDateTime FromQDate(const QDate &d);
TDateTime DaysOf(int year, int month, int day);   // proleptic Gregorian, without a QDate
TDateTime FromQDateTime(const QDateTime &dt);
QDateTime ToQDateTime(TDateTime v);
QDate ToQDate(TDateTime v);
QTime ToQTime(TDateTime v);

// Exact decimal text of a number written with "." ("-12.5"); invalid text raises EConvertError.
QString DecimalText(const QString &s);
QString DoubleText(double v);   // shortest text that reads back to v
int64_t ParseInt64(const char *p, int len, bool *ok = nullptr);
// V as an int; ERangeError "<Kind> '<Name>': the value <V> is beyond the range of a 32-bit integer"
// when it does not fit, so that a value is never wrapped into another one. The message is only
// made when it is raised: every integer read of a field passes here.
int Int32Of(int64_t V, const char *Kind, const QString &Name);
double ParseDouble(const char *p, int len, bool *ok = nullptr);
// Text of a value as a server literal in ISO form (dates "2024-01-31", times "13:45:00.5").
QByteArray IsoDate(TDateTime v);
QByteArray IsoTime(TDateTime v);
QByteArray IsoDateTime(TDateTime v);

}  // namespace dbconv
