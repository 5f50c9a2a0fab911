/*
 * Converts between TDateTime values, calendar parts, QDateTime and text. Decoding goes through
 * Split, which refuses values outside the calendar and rounds to whole milliseconds, so the date
 * and time taken from one value agree. Formatting is a recursive walk over the format string;
 * parsing moves one TScanner along the text, first for the date and then for the time, and leaves
 * the range checks to the encoders. Both read FormatSettings at the time of the call, so a change
 * there changes what is written and what is accepted.
 */
#include "platform/rtl/DateUtils.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

// Subtracting this turns Qt's Julian day into a TDateTime day: 1899-12-30 gives 0 and 1900-01-01
// gives 2.
static qint64 DayZero() { return QDate(1899, 12, 30).toJulianDay(); }

bool DateTimeInRange(TDateTime DateTime)
{
    // The upper bound lies 0.864 ms before midnight and rounds to 86399999 ms, so no accepted
    // value can round over into year 10000.
    return DateTime >= MinDateTime && DateTime <= MaxDateTime;   // false for NaN too
}

// Whole days (toward zero) and the milliseconds of the day, rounded as a whole, so that
// 23:59:59.9996 is the next day's midnight and not a 24th hour. A value outside the calendar
// would overflow the milliseconds' count.
static void Split(TDateTime DateTime, qint64 &Days, int &MSecs)
{
    if (!DateTimeInRange(DateTime))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(DateTime));
    // Division truncates toward zero and the remainder is taken from the absolute value, so the
    // fraction counts forward on both sides of day 0. 1.5 gives day 1 and 43200000 ms (12:00);
    // -1.25 gives day -1 and 21600000 ms (06:00).
    const qint64 Total = std::llround(DateTime * MSecsPerDay);
    Days = Total / MSecsPerDay;
    MSecs = int(std::llabs(Total) % MSecsPerDay);
}

static TDateTime FromQDateTime(const QDate &D, const QTime &T)
{
    return double(D.toJulianDay() - DayZero()) + T.msecsSinceStartOfDay() / double(MSecsPerDay);
}

TDateTime Now()
{
    // Read once: separate readings of date and time around midnight could pair one day's date with
    // the other day's time.
    const QDateTime N = QDateTime::currentDateTime();
    return FromQDateTime(N.date(), N.time());
}

TDateTime Date() { return double(QDate::currentDate().toJulianDay() - DayZero()); }

TDateTime Time() { return QTime::currentTime().msecsSinceStartOfDay() / double(MSecsPerDay); }

bool IsValidDate(int Year, int Month, int Day)
{
    // QDate accepts years outside 1 to 9999, which TDateTime's range does not, hence the extra
    // bounds.
    return Year >= 1 && Year <= 9999 && QDate::isValid(Year, Month, Day);
}

// An invalid year or month gives 0, as QDate does for an invalid date.
int DaysInAMonth(int Year, int Month) { return QDate(Year, Month, 1).daysInMonth(); }

bool TryEncodeDate(int Year, int Month, int Day, TDateTime &Result)
{
    if (!IsValidDate(Year, Month, Day))
        return false;
    Result = double(QDate(Year, Month, Day).toJulianDay() - DayZero());
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day)
{
    TDateTime R;
    if (!TryEncodeDate(Year, Month, Day, R))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return R;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime &Result)
{
    // 24:00 and a 60th second are refused. Result is left untouched on failure.
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
        return false;
    // The sum is at most 86399999 and fits an int. 12:30 gives 45000000 / 86400000, about 0.5208.
    Result = (((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / double(MSecsPerDay);
    return true;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec)
{
    TDateTime R;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, R))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return R;
}

void DecodeDate(TDateTime DateTime, int &Year, int &Month, int &Day)
{
    qint64 Days;
    int MSecs;
    Split(DateTime, Days, MSecs);
    QDate::fromJulianDay(DayZero() + Days).getDate(&Year, &Month, &Day);
}

void DecodeTime(TDateTime DateTime, int &Hour, int &Min, int &Sec, int &MSec)
{
    qint64 Days;
    int MSecs;
    Split(DateTime, Days, MSecs);
    // 45296789 ms comes apart as 789 ms, 56 s, 34 min and 12 h.
    MSec = MSecs % 1000;
    Sec = MSecs / 1000 % 60;
    Min = MSecs / 60000 % 60;
    Hour = MSecs / 3600000;
}

QDateTime DateTimeToQDateTime(TDateTime DateTime)
{
    qint64 Days;
    int MSecs;
    Split(DateTime, Days, MSecs);
    return QDateTime(QDate::fromJulianDay(DayZero() + Days), QTime::fromMSecsSinceStartOfDay(MSecs));
}

TDateTime QDateTimeToDateTime(const QDateTime &DateTime)
{
    // A TDateTime carries no zone, so a value in UTC or another zone is moved to the local clock
    // before its parts are read.
    const QDateTime L = DateTime.toLocalTime();
    return FromQDateTime(L.date(), L.time());
}

// ---------------------------------------------------------------- formatting

static QString Pad(int V, int Width) { return QString::number(V).rightJustified(Width, u'0'); }

// Appends DateTime to R as Format asks, token by token. The tokens c, t, tt and five or more d's
// call back in with a format from FormatSettings. Depth stops a setting that refers to itself,
// such as a short date format holding "ddddd": at depth 2 these tokens add nothing.
static void AppendFormat(QString &R, const QString &Format, TDateTime DateTime, int Depth)
{
    int Y, Mo, D, H, Mi, S, Ms;
    DecodeDate(DateTime, Y, Mo, D);
    DecodeTime(DateTime, H, Mi, S, Ms);
    // Month and day names are Romanian whatever the system's locale is.
    const QLocale Ro(QLocale::Romanian, QLocale::Romania);
    char16_t LastToken = 0;
    const qsizetype N = Format.size();
    qsizetype I = 0;
    const auto Run = [&](QChar C) {   // length of the run of C (either case) at I
        qsizetype J = I;
        while (J < N && Format[J].toUpper() == C.toUpper())
            ++J;
        return int(J - I);
    };
    while (I < N) {
        const QChar C = Format[I];
        char16_t Token = C.toUpper().unicode();
        // Only letters are remembered, so the colon in "hh:mm" does not hide the h and the m's
        // mean minutes. They are then remembered as n, so in "hh:mm dd.mm" the last pair is the
        // month again. Quoted letters never get here.
        if (Token >= u'A' && Token <= u'Z') {
            if (Token == u'M' && LastToken == u'H')
                Token = u'N';
            LastToken = Token;
        }
        switch (Token) {
        case u'Y': {
            const int Len = Run(C);
            // One or two y's give the last two digits (2024 as "24"), three or more give all four.
            R += Len <= 2 ? Pad(Y % 100, 2) : Pad(Y, 4);
            I += Len;
            break;
        }
        case u'M': {
            const int Len = Run(C);
            R += Len == 1 ? QString::number(Mo) : Len == 2 ? Pad(Mo, 2)
                 : Len == 3 ? Ro.monthName(Mo, QLocale::ShortFormat) : Ro.monthName(Mo);
            I += Len;
            break;
        }
        case u'D': {
            const int Len = Run(C);
            const int Dow = QDate(Y, Mo, D).dayOfWeek();
            if (Len == 1)
                R += QString::number(D);
            else if (Len == 2)
                R += Pad(D, 2);
            else if (Len == 3)
                R += Ro.dayName(Dow, QLocale::ShortFormat);
            else if (Len == 4)
                R += Ro.dayName(Dow);
            else if (Depth < 2)
                AppendFormat(R, FormatSettings.ShortDateFormat, DateTime, Depth + 1);
            I += Len;
            break;
        }
        case u'H':
        case u'N':
        case u'S': {
            // At most two letters are taken at once; the rest of a longer run starts a new token,
            // so "hhh" at nine o'clock gives "099".
            const int Len = std::min(Run(C), 2);
            const int V = Token == u'H' ? H : Token == u'N' ? Mi : S;
            R += Len == 1 ? QString::number(V) : Pad(V, 2);
            I += Len;
            break;
        }
        case u'Z': {
            const int Len = Run(C);
            // 7 ms is "7" for z or zz and "007" for zzz.
            R += Len >= 3 ? Pad(Ms, 3) : QString::number(Ms);
            I += std::min(Len, 3);
            break;
        }
        case u'T': {
            const int Len = std::min(Run(C), 2);
            if (Depth < 2)
                AppendFormat(R, Len == 1 ? FormatSettings.ShortTimeFormat : FormatSettings.LongTimeFormat,
                             DateTime, Depth + 1);
            I += Len;
            break;
        }
        case u'C':
            if (Depth < 2) {
                AppendFormat(R, FormatSettings.ShortDateFormat, DateTime, Depth + 1);
                // Milliseconds count too: 5 ms past midnight still brings the time part.
                if (H != 0 || Mi != 0 || S != 0 || Ms != 0) {
                    R += u' ';
                    AppendFormat(R, FormatSettings.LongTimeFormat, DateTime, Depth + 1);
                }
            }
            ++I;
            break;
        case u'/':
            R += FormatSettings.DateSeparator;
            ++I;
            break;
        case u':':
            R += FormatSettings.TimeSeparator;
            ++I;
            break;
        case u'"':
        case u'\'': {
            const qsizetype End = Format.indexOf(C, I + 1);
            const qsizetype Stop = End < 0 ? N : End;
            R += Format.mid(I + 1, Stop - I - 1);
            I = Stop + 1;
            break;
        }
        default:
            R += C;
            ++I;
        }
    }
}

QString FormatDateTime(const QString &Format, TDateTime DateTime)
{
    QString R;
    AppendFormat(R, Format.isEmpty() ? QStringLiteral("c") : Format, DateTime, 0);
    return R;
}

QString DateTimeToStr(TDateTime DateTime) { return FormatDateTime(QStringLiteral("c"), DateTime); }
QString DateToStr(TDateTime DateTime) { return FormatDateTime(FormatSettings.ShortDateFormat, DateTime); }
QString TimeToStr(TDateTime DateTime) { return FormatDateTime(FormatSettings.LongTimeFormat, DateTime); }

// ---------------------------------------------------------------- parsing

namespace {

struct TScanner {
    const QString &S;
    qsizetype I = 0;

    void SkipBlanks()
    {
        while (I < S.size() && S[I] == u' ')
            ++I;
    }
    bool Number(int &V, int &Digits)
    {
        SkipBlanks();
        V = Digits = 0;
        // Nine digits at most keep V within an int; a tenth stays in the text for the next step to
        // meet. The ASCII test is needed because isDigit also accepts the digits of other scripts.
        while (I < S.size() && S[I].unicode() < 128 && S[I].isDigit() && Digits < 9) {
            V = V * 10 + S[I++].digitValue();
            ++Digits;
        }
        return Digits > 0;
    }
    // Blanks are skipped even when the character doesn't match, but nothing else is, so a caller
    // can try another character at the same place.
    bool Char(QChar C)
    {
        SkipBlanks();
        if (I < S.size() && S[I] == C) {
            ++I;
            return true;
        }
        return false;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return I >= S.size();
    }
};

bool ScanDate(TScanner &Sc, TDateTime &Value)
{
    // field order from the short date format: the first of d, m, y each
    QString Order;
    // "dd.mm.yyyy" gives DMY and "yyyy-mm-dd" gives YMD. A format lacking one of the three falls
    // back to DMY.
    for (QChar C : FormatSettings.ShortDateFormat.toUpper())
        if ((C == u'D' || C == u'M' || C == u'Y') && !Order.contains(C))
            Order += C;
    if (Order.size() != 3)
        Order = QStringLiteral("DMY");

    int N[3] = {}, Digits[3] = {};
    int Count = 0;
    if (!Sc.Number(N[0], Digits[0]))
        return false;
    Count = 1;
    // Ends quietly at the first missing separator, which leaves a time after a short date to the
    // caller: with "." as separator, "5.3 14:20" stops before 14. A separator with no number after
    // it fails the whole date.
    while (Count < 3 && Sc.Char(FormatSettings.DateSeparator)) {
        if (!Sc.Number(N[Count], Digits[Count]))
            return false;
        ++Count;
    }
    if (Count < 2)
        return false;

    const int ThisYear = QDate::currentDate().year();
    int Y = ThisYear, M = 0, D = 0, YearDigits = 4;
    if (Count == 2) {
        // With the year removed, the two numbers keep the order of day and month: under MDY, "3/5"
        // is 5 March.
        const QString DM = QString(Order).remove(u'Y');
        (DM[0] == u'D' ? D : M) = N[0];
        (DM[1] == u'D' ? D : M) = N[1];
    } else {
        for (int K = 0; K < 3; ++K) {
            if (Order[K] == u'D')
                D = N[K];
            else if (Order[K] == u'M')
                M = N[K];
            else {
                Y = N[K];
                YearDigits = Digits[K];
            }
        }
    }
    // The digits typed decide, not only the value: "0024" stays year 24. In 2025 the threshold is
    // 1975, so "75" becomes 1975, while "74" first becomes 1974 and then moves on to 2074.
    if (YearDigits <= 2 && Y < 100) {
        const int Threshold = ThisYear - 50;
        Y += Threshold / 100 * 100;
        if (Y < Threshold)
            Y += 100;
    }
    // Refuses impossible days such as 31 April. A 29 February typed without a year passes only in
    // a leap year.
    return TryEncodeDate(Y, M, D, Value);
}

bool ScanTime(TScanner &Sc, TDateTime &Value)
{
    int H = 0, Mi = 0, S = 0, Ms = 0, Digits = 0;
    // Hours and minutes are both required; seconds are optional, and a fraction is looked for only
    // after them.
    if (!Sc.Number(H, Digits) || !Sc.Char(FormatSettings.TimeSeparator) || !Sc.Number(Mi, Digits))
        return false;
    if (Sc.Char(FormatSettings.TimeSeparator)) {
        if (!Sc.Number(S, Digits))
            return false;
        if (Sc.Char(FormatSettings.DecimalSeparator) || Sc.Char(u'.')) {
            if (!Sc.Number(Ms, Digits) || Digits > 3)
                return false;
        }
    }
    return TryEncodeTime(H, Mi, S, Ms, Value);
}

}  // namespace

bool TryStrToDate(const QString &S, TDateTime &Value)
{
    TScanner Sc{S};
    TDateTime D;
    // Text left after the date is a failure, and Value is written only on success.
    if (!ScanDate(Sc, D) || !Sc.AtEnd())
        return false;
    Value = D;
    return true;
}

TDateTime StrToDate(const QString &S)
{
    TDateTime V;
    if (!TryStrToDate(S, V))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(S));
    return V;
}

bool TryStrToDateTime(const QString &S, TDateTime &Value)
{
    TScanner Sc{S};
    TDateTime D, T = 0;
    if (!ScanDate(Sc, D))
        return false;
    // Whatever follows the date must be a time; a date alone keeps T at 0, midnight.
    if (!Sc.AtEnd() && !ScanTime(Sc, T))
        return false;
    if (!Sc.AtEnd())
        return false;
    // Before day 0 the time is subtracted, to match how Split reads it: 1899-12-29 06:00 is -1 -
    // 0.25 = -1.25.
    Value = D < 0 ? D - T : D + T;
    return true;
}

TDateTime StrToDateTime(const QString &S)
{
    TDateTime V;
    if (!TryStrToDateTime(S, V))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(S));
    return V;
}
