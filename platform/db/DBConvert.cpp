/*
 * Turns dates, times and numbers into TDateTime values or text and back, without keeping state.
 * ToQDateTime and the Iso functions are built on ToQDate and ToQTime, so the range check in
 * ToQDate covers them wherever a date is made. Bad input raises EConvertError in ToQDate and
 * DecimalText, while ParseInt64 and ParseDouble report it through ok.
 */
#include "platform/db/DBConvert.h"
#include "platform/rtl/Exceptions.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace dbconv {

static const QDate kEpoch(1899, 12, 30);

TDateTime FromQDate(const QDate &d) { return double(kEpoch.daysTo(d)); }

TDateTime DaysOf(int y, int m, int d)
{
    // days from 1970-01-01 by the civil-calendar formula, moved to the 1899-12-30 epoch
    y -= m <= 2;
    // Division truncates, so a negative year is shifted first to round down: year -1 belongs to
    // era -1, not 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // The year starts in March here, so that a leap day falls at its end; March 1 gives 0 and
    // January 1 gives 306.
    const unsigned doy = (153 * unsigned(m + (m > 2 ? -3 : 9)) + 2) / 5 + unsigned(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return double(int64_t(era) * 146097 + int64_t(doe) - 719468 + 25569);
}

TDateTime FromQDateTime(const QDateTime &dt)
{
    // 06:00 on 1899-12-29 has days -1 and frac 0.25 and becomes -1.25, which ToQTime reads back as
    // 06:00.
    const double days = double(kEpoch.daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // before the epoch the fraction still counts forward from midnight, as in the original's type
    return days >= 0 ? days + frac : days - frac;
}

QDateTime ToQDateTime(TDateTime v)
{
    return QDateTime(ToQDate(v), ToQTime(v));
}

QDate ToQDate(TDateTime v)
{
    if (!DateTimeInRange(v))   // the conversion to whole days would overflow
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(v));
    return kEpoch.addDays(int64_t(std::trunc(v)));
}

QTime ToQTime(TDateTime v)
{
    const double frac = std::fabs(v - std::trunc(v));
    int ms = int(std::llround(frac * 86400000.0));
    // A fraction just below 1 can round up to 86400000, which is no valid QTime, so it stays on
    // the same day as 23:59:59.999.
    if (ms >= 86400000)
        ms = 86400000 - 1;
    return QTime::fromMSecsSinceStartOfDay(ms);
}

QString DecimalText(const QString &s)
{
    const QString t = s.trimmed();
    int i = 0, digits = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    bool dot = false;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit() && t[i].unicode() < 128)
            ++digits;
        else if (t[i] == u'.' && !dot)
            dot = true;
        else
            break;
    }
    // Text such as "1.2.3" stops the loop early, and "." has no digit; "5." and ".5" pass.
    if (i != t.size() || digits == 0)
        throw EConvertError(QStringLiteral("'%1' is not a valid BCD value").arg(s));
    return t.startsWith(u'+') ? t.mid(1) : t;
}

QString DoubleText(double v)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

int64_t ParseInt64(const char *p, int len, bool *ok)
{
    int64_t v = 0;
    auto r = std::from_chars(p, p + len, v);
    bool good = r.ec == std::errc() && r.ptr == p + len;
    if (!good) {   // a decimal or float text: round like the original's conversion
        bool dok = false;
        double d = ParseDouble(p, len, &dok);
        // The bound keeps llround inside int64_t and also rejects NaN and infinity; "12.5" gives
        // 13, as halves round away from zero.
        good = dok && std::fabs(d) < 9.2e18;
        v = good ? int64_t(std::llround(d)) : 0;
    }
    if (ok)
        *ok = good;
    return v;
}

int Int32Of(int64_t V, const char *Kind, const QString &Name)
{
    if (V < std::numeric_limits<int>::min() || V > std::numeric_limits<int>::max()) [[unlikely]]
        throw ERangeError(QStringLiteral("%1 '%2': the value %3 is beyond the range of a 32-bit integer")
                              .arg(QLatin1String(Kind), Name)
                              .arg(V));
    return int(V);
}

double ParseDouble(const char *p, int len, bool *ok)
{
    double v = 0;
    auto r = std::from_chars(p, p + len, v);
    bool good = r.ec == std::errc() && r.ptr == p + len;
    // from_chars takes no leading space, and the trimming here serves just the special names, so "
    // 12" fails.
    if (!good) {
        const QByteArray s = QByteArray(p, len).trimmed().toLower();
        good = true;
        if (s == "infinity" || s == "inf")
            v = HUGE_VAL;
        else if (s == "-infinity" || s == "-inf")
            v = -HUGE_VAL;
        else if (s == "nan")
            v = NAN;
        else
            good = false;
    }
    if (ok)
        *ok = good;
    return v;
}

QByteArray IsoDate(TDateTime v) { return ToQDate(v).toString(Qt::ISODate).toLatin1(); }

QByteArray IsoTime(TDateTime v) { return ToQTime(v).toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1(); }

QByteArray IsoDateTime(TDateTime v) { return IsoDate(v) + ' ' + IsoTime(v); }

}  // namespace dbconv
