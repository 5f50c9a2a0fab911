/*
 * Checks conversion between calendar fields, text, QDateTime and TDateTime, a number whose whole
 * part counts days from 30 December 1899 and whose fraction is the time of day. Values are mostly
 * built by adding EncodeDate and EncodeTime, then formatted, decoded or parsed back. The expected
 * texts rest on a short date format of day, month and year separated by dots. Values before day
 * zero, rounding at midnight and the ends of the calendar have their own tests.
 */
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "tests/common/qtprinters.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

struct FmtCase {
    // Also becomes the suffix of the test's name, so it may hold letters, digits and underscores,
    // and no two cases may share one.
    const char *name;
    QString Format, Expected;
};
void PrintTo(const FmtCase &C, std::ostream *Os) { *Os << C.name; }
class FormatDateTimeTest : public ::testing::TestWithParam<FmtCase> {};
TEST_P(FormatDateTimeTest, Patterns)
{
    // Single-digit fields and 45 milliseconds show whether a pattern pads: zzz gives 045, z gives
    // 45.
    const TDateTime T = EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 45);
    EXPECT_EQ(FormatDateTime(GetParam().Format, T), GetParam().Expected);
}
// A slash stands for the date separator, so dd/mm/yyyy comes out with dots. The letter m means the
// month, but minutes after an hour token, even with quoted text between the two.
INSTANTIATE_TEST_SUITE_P(Rtl, FormatDateTimeTest, ::testing::Values(
    FmtCase{"Clock", "hh:nn:ss", "07:08:09"},
    FmtCase{"TraceStamp", "hh nn:ss:zzz", "07 08:09:045"},
    FmtCase{"Stopwatch", "nn:ss:zzz", "08:09:045"},
    FmtCase{"ShortDateThroughSeparator", "dd/mm/yyyy", "05.03.2024"},
    FmtCase{"NoLeadingZeros", "d/m/yy h:n:s", "5.3.24 7:8:9"},
    FmtCase{"MAfterHIsMinutes", "hh:mm", "07:08"},
    FmtCase{"MAfterLiteralAfterHIsMinutes", "h' h 'mm", "7 h 08"},
    FmtCase{"UpperCaseTokens", "DD.MM.YYYY HH:NN", "05.03.2024 07:08"},
    FmtCase{"Compact", "yyyymmddhhnnss", "20240305070809"},
    FmtCase{"QuotedLiterals", "'at' hh \"o'clock\"", "at 07 o'clock"},
    FmtCase{"ShortMillis", "s.z", "9.45"},
    FmtCase{"DateAndTime", "c", "05.03.2024 07:08:09"},
    FmtCase{"LongTime", "tt", "07:08:09"}),
    [](const auto &Info) { return std::string(Info.param.name); });

TEST(DateUtils, DayZeroAndEncodeDecode)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    // 31 December 1899 is day 1, which makes this day 2.
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_FALSE(IsValidDate(2024, 13, 1));

    int Y, M, D, H, N, S, Z;
    DecodeDate(EncodeDate(1999, 12, 31), Y, M, D);
    EXPECT_EQ(QDate(Y, M, D), QDate(1999, 12, 31));
    DecodeTime(EncodeTime(23, 59, 58, 999), H, N, S, Z);
    EXPECT_EQ(QTime(H, N, S, Z), QTime(23, 59, 58, 999));
}

TEST(DateUtils, NegativeValuesCountDaysBackAndTimeForward)
{
    int Y, M, D, H, N, S, Z;
    // The whole part -1 steps back to 29 December, while the fraction 0.25 still runs forward from
    // midnight to 06:00. Rounding down to -2 would give the wrong day.
    DecodeDate(-1.25, Y, M, D);
    DecodeTime(-1.25, H, N, S, Z);
    EXPECT_EQ(QDate(Y, M, D), QDate(1899, 12, 29));
    EXPECT_EQ(H, 6);
}

TEST(DateUtils, MillisecondRoundingCarriesIntoTheNextDay)
{
    // 0.4 ms short of midnight rounds up to a full day, and the date must move to the 2nd with it;
    // otherwise the result would read as the start of the 1st.
    const TDateTime AlmostMidnight = EncodeDate(2024, 1, 1) + (MSecsPerDay - 0.4) / MSecsPerDay;
    EXPECT_EQ(FormatDateTime("dd hh:nn:ss.zzz", AlmostMidnight), "02 00:00:00.000");
}

// Decoding counts milliseconds in 64 bits: a value outside the calendar overflowed the count.
TEST(DateUtils, ValuesOutsideTheCalendarAreRefusedWhenDecoded)
{
    int Y, M, D;
    DecodeDate(MinDateTime, Y, M, D);
    EXPECT_EQ(QDate(Y, M, D), QDate(1, 1, 1));
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", MaxDateTime), "9999-12-31 23:59:59.999");
    // NaN compares false with everything, so a check for being below the minimum or above the
    // maximum would let it through; it has to be refused as well.
    for (const TDateTime Bad : {1e308, -1e308, MaxDateTime + 1, MinDateTime - 1, qInf(), qQNaN()}) {
        EXPECT_FALSE(DateTimeInRange(Bad)) << Bad;
        EXPECT_THROW(DecodeDate(Bad, Y, M, D), EConvertError) << Bad;
        EXPECT_THROW(DateTimeToStr(Bad), EConvertError) << Bad;
        EXPECT_THROW(DateTimeToQDateTime(Bad), EConvertError) << Bad;
    }
}

TEST(DateUtils, DateTimeToStrOmitsMidnight)
{
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 12, 1)), "01.12.2024");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 12, 1) + EncodeTime(0, 0, 1, 0)), "01.12.2024 00:00:01");
    EXPECT_EQ(DateToStr(EncodeDate(2024, 12, 1) + 0.5), "01.12.2024");
    EXPECT_EQ(TimeToStr(0.5), "12:00:00");
}

TEST(DateUtils, ParsingFollowsTheShortDateFormat)
{
    EXPECT_EQ(StrToDate("05.03.2024"), EncodeDate(2024, 3, 5));
    EXPECT_EQ(StrToDate(" 5.3.2024 "), EncodeDate(2024, 3, 5));
    EXPECT_EQ(StrToDate("5.3.24"), EncodeDate(2024, 3, 5));
    int Y, M, D;
    DecodeDate(StrToDate("5.3"), Y, M, D);
    EXPECT_EQ(Y, QDate::currentDate().year()) << "a missing year is this year's";
    for (const char *Bad : {"31.02.2024", "05/03/2024", "5", "", "a.b.c", "05.03.2024x"})
        EXPECT_THROW(StrToDate(Bad), EConvertError) << Bad;

    EXPECT_EQ(StrToDateTime("05.03.2024 07:08:09"), EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 0));
    EXPECT_EQ(StrToDateTime("05.03.2024 7:08"), EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 0, 0));
    EXPECT_EQ(StrToDateTime("05.03.2024"), EncodeDate(2024, 3, 5));
    EXPECT_THROW(StrToDateTime("05.03.2024 25:00"), EConvertError);
}

TEST(DateUtils, QDateTimeRoundTrip)
{
    const QDateTime Q(QDate(2031, 7, 15), QTime(13, 14, 15, 678));
    EXPECT_EQ(DateTimeToQDateTime(QDateTimeToDateTime(Q)), Q);
    EXPECT_EQ(QDateTimeToDateTime(QDateTime(QDate(1899, 12, 30), QTime(18, 0))), 0.75);
    const TDateTime N = Now();
    // The clock is read twice, so the values may differ; the difference in days is scaled to
    // milliseconds and may reach one second.
    EXPECT_LE(std::abs(N - QDateTimeToDateTime(QDateTime::currentDateTime())) * MSecsPerDay, 1000.0);
    EXPECT_EQ(Date(), std::floor(N));
}

}  // namespace
