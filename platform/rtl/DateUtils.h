#pragma once
// TDateTime: days since 1899-12-30 in a double, the fraction being the time of day. Formats use
// the process-wide FormatSettings (SysUtils.h).
#include <QString>

class QDateTime;

using TDateTime = double;

constexpr int MSecsPerDay = 24 * 60 * 60 * 1000;
// The calendar's range, 0001-01-01 00:00 to 9999-12-31 23:59:59.999 (before day 0 the fraction
// still counts forward from midnight). Decoding a value outside it raises EConvertError.
constexpr TDateTime MinDateTime = -693593.99999999;
constexpr TDateTime MaxDateTime = 2958465.99999999;
bool DateTimeInRange(TDateTime DateTime);   // also false for NaN and the infinities

TDateTime Now();
TDateTime Date();
TDateTime Time();

TDateTime EncodeDate(int Year, int Month, int Day);                  // EConvertError when invalid
bool TryEncodeDate(int Year, int Month, int Day, TDateTime &Result);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);          // EConvertError when invalid
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime &Result);
void DecodeDate(TDateTime DateTime, int &Year, int &Month, int &Day);
void DecodeTime(TDateTime DateTime, int &Hour, int &Min, int &Sec, int &MSec);
bool IsValidDate(int Year, int Month, int Day);
int DaysInAMonth(int Year, int Month);

// yyyy yy m mm mmm mmmm d dd ddd dddd h hh n nn s ss z zzz c t tt, "/" and ":" through the
// settings, '...' and "..." literals; an m right after an h means minutes.
QString FormatDateTime(const QString &Format, TDateTime DateTime);
QString DateTimeToStr(TDateTime DateTime);    // short date, then the long time unless it is 00:00:00
QString DateToStr(TDateTime DateTime);
QString TimeToStr(TDateTime DateTime);

// In the order of FormatSettings.ShortDateFormat, separated by FormatSettings.DateSeparator;
// a missing year is this year's, a two-digit one falls within 50 years of now.
TDateTime StrToDate(const QString &S);        // EConvertError
bool TryStrToDate(const QString &S, TDateTime &Value);
TDateTime StrToDateTime(const QString &S);    // date, then optionally h:n[:s[.z]]; EConvertError
bool TryStrToDateTime(const QString &S, TDateTime &Value);

// Local time on both sides.
QDateTime DateTimeToQDateTime(TDateTime DateTime);
TDateTime QDateTimeToDateTime(const QDateTime &DateTime);
