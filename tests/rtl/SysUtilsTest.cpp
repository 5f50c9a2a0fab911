/*
 * Pins down the exact results of the string, number, Format and Base64 routines in SysUtils,
 * mostly through parameterised suites. Each suite has a small case struct, a test body and a value
 * list; the list feeds Named wrappers to the body, which reads the case through GetParam().c. The
 * wrapper's name becomes the last part of the reported test name. Numeric expectations use a comma
 * for decimals and a point for thousands, so they hold only while the process runs with those
 * separators. The tests share no state and can run in any order.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "tests/common/qtprinters.h"

#include <QStringList>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

namespace {

// Wraps a case with the label it is reported under, so the case structs can stay plain aggregates
// filled from braces.
template <class T>
struct Named {
    // GoogleTest builds the test name from this, so it may hold only letters and digits
    // (underscores are discouraged) and must be unique within its suite.
    const char *name;
    T c;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a
// failing case would be shown as a dump of raw bytes.
template <class T>
void PrintTo(const Named<T> &N, std::ostream *Os) { *Os << N.name; }
// The generic parameter lets one lambda serve every suite here, whatever case type its Named
// holds.
const auto ByName = [](const auto &Info) { return std::string(Info.param.name); };

// ---------------------------------------------------------------- case and blanks

struct CaseCase { QString In, Upper, Lower, AnsiUpper; };
class CaseTest : public ::testing::TestWithParam<Named<CaseCase>> {};
TEST_P(CaseTest, AsciiOnlyBesideFullUnicode)
{
    const CaseCase &C = GetParam().c;
    // Only a to z may change here: "ĂȘx" becomes "ĂȘX", and LowerCase gives "ĂȘx" back with both
    // Romanian capitals intact. AnsiUpperCase must also raise "ăâîșț" to "ĂÂÎȘȚ", so the two
    // upper-case routines cannot share one implementation.
    EXPECT_EQ(UpperCase(C.In), C.Upper);
    EXPECT_EQ(LowerCase(C.In), C.Lower);
    EXPECT_EQ(AnsiUpperCase(C.In), C.AnsiUpper);
}
INSTANTIATE_TEST_SUITE_P(Rtl, CaseTest, ::testing::Values(
    Named<CaseCase>{"Ascii", {"abcXYZ09", "ABCXYZ09", "abcxyz09", "ABCXYZ09"}},
    Named<CaseCase>{"RomanianLettersUntouched", {"ăâîșț", "ăâîșț", "ăâîșț", "ĂÂÎȘȚ"}},
    Named<CaseCase>{"RomanianCapitalsUntouched", {"ĂȘx", "ĂȘX", "ĂȘx", "ĂȘX"}},
    Named<CaseCase>{"Empty", {"", "", "", ""}}), ByName);

// Left and Right name the side that is trimmed, not the side that is kept.
struct TrimCase { QString In, Both, Left, Right; };
class TrimTest : public ::testing::TestWithParam<Named<TrimCase>> {};
TEST_P(TrimTest, BlanksAndControlCharacters)
{
    const TrimCase &C = GetParam().c;
    // Characters 1 and 0x1F must go just like space, tab and line breaks, while the no-break space
    // U+00A0 must stay. QString::trimmed would fail both ways: it leaves character 1 in place and
    // removes U+00A0.
    EXPECT_EQ(Trim(C.In), C.Both);
    EXPECT_EQ(TrimLeft(C.In), C.Left);
    EXPECT_EQ(TrimRight(C.In), C.Right);
}
INSTANTIATE_TEST_SUITE_P(Rtl, TrimTest, ::testing::Values(
    Named<TrimCase>{"Blanks", {"  a b  ", "a b", "a b  ", "  a b"}},
    Named<TrimCase>{"TabsAndLineBreaks", {"\t\r\na\r\n", "a", "a\r\n", "\t\r\na"}},
    Named<TrimCase>{"ControlCharacters", {QString(QChar(1)) + "x" + QChar(0x1F), "x", QStringLiteral("x\x1F"), QString(QChar(1)) + "x"}},
    Named<TrimCase>{"NoBreakSpaceKept", {"\u00A0x\u00A0", "\u00A0x\u00A0", "\u00A0x\u00A0", "\u00A0x\u00A0"}},
    Named<TrimCase>{"OnlyBlanks", {" \t ", "", "", ""}}), ByName);

TEST(SysUtils, SameTextAndCompareTextFoldAsciiOnly)
{
    EXPECT_TRUE(SameText("Abc", "aBC"));
    // AnsiUpperCase maps one of these letters to the other, yet the comparison must keep them
    // apart because it folds ASCII only.
    EXPECT_FALSE(SameText("ă", "Ă"));
    EXPECT_FALSE(SameText("ab", "abc"));
    // By character code 'a' (97) comes after 'B' (66), so a negative result proves that case is
    // folded before the order is decided.
    EXPECT_LT(CompareText("a", "B"), 0);
    // When one text is a prefix of the other, the longer one is the greater.
    EXPECT_GT(CompareText("abc", "AB"), 0);
    EXPECT_EQ(CompareText("SELECT", "select"), 0);
    // An inner quote is doubled and the whole is then wrapped, so even an empty text gives two
    // quotes and remains a valid SQL literal.
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(QuotedStr(""), "''");
}

// ---------------------------------------------------------------- positions

struct CopyCase { QString S; int Index, Count; QString Expected; };
class CopyTest : public ::testing::TestWithParam<Named<CopyCase>> {};
// An Index below 1 is moved to 1 without shortening Count: Copy("abc", -5, 2) gives "ab", not an
// empty text. A Count that runs past the end is cut there, and one of zero or less gives an empty
// text.
TEST_P(CopyTest, CountsFromOne) { EXPECT_EQ(Copy(GetParam().c.S, GetParam().c.Index, GetParam().c.Count), GetParam().c.Expected); }
INSTANTIATE_TEST_SUITE_P(Rtl, CopyTest, ::testing::Values(
    Named<CopyCase>{"FirstChar", {"abc", 1, 1, "a"}},
    Named<CopyCase>{"LastChar", {"abc", 3, 1, "c"}},
    Named<CopyCase>{"IndexZeroCountsAsOne", {"abc", 0, 2, "ab"}},
    Named<CopyCase>{"NegativeIndexCountsAsOne", {"abc", -5, 2, "ab"}},
    Named<CopyCase>{"CountPastTheEnd", {"abc", 2, 100, "bc"}},
    Named<CopyCase>{"IndexPastTheEnd", {"abc", 4, 1, ""}},
    Named<CopyCase>{"NegativeCount", {"abc", 1, -1, ""}},
    Named<CopyCase>{"ZeroCount", {"abc", 1, 0, ""}}), ByName);

// Same layout as CopyCase, but the rule for a low Index differs: Delete does nothing where Copy
// would start from 1.
struct DeleteCase { QString S; int Index, Count; QString Expected; };
class DeleteTest : public ::testing::TestWithParam<Named<DeleteCase>> {};
TEST_P(DeleteTest, CountsFromOne)
{
    // Delete changes its argument in place and the parameter is const, so the test works on a
    // copy.
    QString S = GetParam().c.S;
    Delete(S, GetParam().c.Index, GetParam().c.Count);
    EXPECT_EQ(S, GetParam().c.Expected);
}
// Both bounds of Index are strict: in "abc" only 1 to 3 delete anything. A Count that is too large
// is cut instead of refused, so index 2 with count 100 leaves "a".
INSTANTIATE_TEST_SUITE_P(Rtl, DeleteTest, ::testing::Values(
    Named<DeleteCase>{"First", {"abc", 1, 1, "bc"}},
    Named<DeleteCase>{"Last", {"abc", 3, 1, "ab"}},
    Named<DeleteCase>{"IndexZeroDeletesNothing", {"abc", 0, 1, "abc"}},
    Named<DeleteCase>{"IndexPastTheEndDeletesNothing", {"abc", 4, 1, "abc"}},
    Named<DeleteCase>{"CountPastTheEndStopsAtTheEnd", {"abc", 2, 100, "a"}},
    Named<DeleteCase>{"NegativeCountDeletesNothing", {"abc", 2, -1, "abc"}}), ByName);

// Source is the text put in and S the text that receives it, in the same order as the arguments of
// Insert.
struct InsertCase { QString Source, S; int Index; QString Expected; };
class InsertTest : public ::testing::TestWithParam<Named<InsertCase>> {};
TEST_P(InsertTest, CountsFromOne)
{
    QString S = GetParam().c.S;
    Insert(GetParam().c.Source, S, GetParam().c.Index);
    EXPECT_EQ(S, GetParam().c.Expected);
}
// Index names the character that Source is put before, so a three-letter text has four places, 1
// to 4. Values outside are moved to the nearest end: 0 prepends and 10 appends, where Delete would
// ignore both.
INSTANTIATE_TEST_SUITE_P(Rtl, InsertTest, ::testing::Values(
    Named<InsertCase>{"AtOne", {"X", "abc", 1, "Xabc"}},
    Named<InsertCase>{"InTheMiddle", {"X", "abc", 2, "aXbc"}},
    Named<InsertCase>{"AtLengthPlusOne", {"X", "abc", 4, "abcX"}},
    Named<InsertCase>{"IndexZeroPrepends", {"X", "abc", 0, "Xabc"}},
    Named<InsertCase>{"PastTheEndAppends", {"X", "abc", 10, "abcX"}}), ByName);

TEST(SysUtils, PosAndPosExCountFromOne)
{
    EXPECT_EQ(Pos("a", "abc"), 1);
    EXPECT_EQ(Pos("c", "abc"), 3);
    // With positions counted from 1, zero is free to mean "not found".
    EXPECT_EQ(Pos("x", "abc"), 0);
    // QString::indexOf finds an empty pattern at 0, which plus one would give 1, so the empty
    // pattern needs its own handling to give 0.
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Pos("A", "abc"), 0);
    // The result counts from the start of the whole text, not from the offset: searching "aba"
    // from 2 finds the last letter at 3.
    EXPECT_EQ(PosEx("a", "aba", 2), 3);
    // The offset is itself part of the search, so a match that begins exactly there counts.
    EXPECT_EQ(PosEx("a", "aba", 3), 3);
    EXPECT_EQ(PosEx("a", "aba", 4), 0);
    // An offset below 1 is refused rather than moved to 1, which would have found the first
    // letter.
    EXPECT_EQ(PosEx("a", "aba", 0), 0);
}

// Flags of 0 means an exact-case search that replaces the first match only.
struct ReplaceCase { QString S, Old, New; TReplaceFlags Flags; QString Expected; };
class ReplaceTest : public ::testing::TestWithParam<Named<ReplaceCase>> {};
TEST_P(ReplaceTest, Flags)
{
    const ReplaceCase &C = GetParam().c;
    EXPECT_EQ(StringReplace(C.S, C.Old, C.New, C.Flags), C.Expected);
}
// Text already put in is not searched again: "aa" with "a" replaced by "aa" stops at "aaaa".
// Ignoring case affects matching alone, so "<OWNER>.t, <Owner>." loses both prefixes and keeps "t,
// ". An empty pattern matches nothing and leaves the text as it was.
INSTANTIATE_TEST_SUITE_P(Rtl, ReplaceTest, ::testing::Values(
    Named<ReplaceCase>{"FirstOnly", {"a.a.a", ".", "_", 0, "a_a.a"}},
    Named<ReplaceCase>{"All", {"a.a.a", ".", "_", rfReplaceAll, "a_a_a"}},
    Named<ReplaceCase>{"CaseSensitiveMisses", {"<OWNER>.t", "<owner>.", "", rfReplaceAll, "<OWNER>.t"}},
    Named<ReplaceCase>{"IgnoreCaseAll", {"<OWNER>.t, <Owner>.", "<owner>.", "", rfReplaceAll | rfIgnoreCase, "t, "}},
    Named<ReplaceCase>{"ReplacementContainsPattern", {"aa", "a", "aa", rfReplaceAll, "aaaa"}},
    Named<ReplaceCase>{"EmptyPatternLeavesText", {"abc", "", "x", rfReplaceAll, "abc"}}), ByName);

// ---------------------------------------------------------------- numbers

struct IntCase { QString S; bool Ok; int Value; };
class StrToIntTest : public ::testing::TestWithParam<Named<IntCase>> {};
TEST_P(StrToIntTest, AcceptsWhatTheOriginalAccepted)
{
    const IntCase &C = GetParam().c;
    // A marker that no row expects, so a conversion that writes to its output before failing is
    // noticed.
    int V = -12345;
    EXPECT_EQ(TryStrToInt(C.S, V), C.Ok);
    if (C.Ok) {
        EXPECT_EQ(V, C.Value);
        EXPECT_EQ(StrToInt(C.S), C.Value);
    } else {
        EXPECT_EQ(V, -12345) << "a failed conversion must leave the output alone";
        // The whole message is compared and not just a part, so the text must be quoted exactly as
        // given, with its blanks and tabs.
        EXPECT_THAT([&] { StrToInt(C.S); }, ThrowsMessage<EConvertError>(
            ::testing::StrEq(("'" + C.S + "' is not a valid integer value").toStdString())));
        EXPECT_EQ(StrToIntDef(C.S, 42), 42);
    }
}
// A leading space is accepted, but a trailing space or a leading tab is not. A sign may stand
// before a hex prefix: "-$10" is minus 16. Both ends of the 32-bit range are tried with the first
// value beyond them, and a 23-digit number checks that the running total cannot wrap back into
// range. Full-width digits count as digits to QChar::isDigit, so the parser has to compare with
// '0' to '9'.
INSTANTIATE_TEST_SUITE_P(Rtl, StrToIntTest, ::testing::Values(
    Named<IntCase>{"Plain", {"12", true, 12}},
    Named<IntCase>{"LeadingBlank", {" 12", true, 12}},
    Named<IntCase>{"TrailingBlank", {"12 ", false, 0}},
    Named<IntCase>{"LeadingTab", {"\t12", false, 0}},
    Named<IntCase>{"TrailingLetter", {"12a", false, 0}},
    Named<IntCase>{"DollarHex", {"$1F", true, 31}},
    Named<IntCase>{"ZeroXHex", {"0x1f", true, 31}},
    Named<IntCase>{"NegativeHex", {"-$10", true, -16}},
    Named<IntCase>{"MinusZero", {"-0", true, 0}},
    Named<IntCase>{"PlusSign", {"+7", true, 7}},
    Named<IntCase>{"Empty", {"", false, 0}},
    Named<IntCase>{"SignOnly", {"-", false, 0}},
    Named<IntCase>{"DollarOnly", {"$", false, 0}},
    Named<IntCase>{"Max", {"2147483647", true, 2147483647}},
    Named<IntCase>{"Overflow", {"2147483648", false, 0}},
    Named<IntCase>{"Min", {"-2147483648", true, int(-2147483648LL)}},
    Named<IntCase>{"Underflow", {"-2147483649", false, 0}},
    Named<IntCase>{"HugeOverflow", {"99999999999999999999999", false, 0}},
    Named<IntCase>{"Decimal", {"1,5", false, 0}},
    Named<IntCase>{"FullWidthDigits", {"１２", false, 0}}), ByName);

TEST(SysUtils, StrToInt64KeepsItsOwnRange)
{
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    // One above the largest 64-bit value must raise an error, not wrap to the smallest.
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    // This is 2 to the power 32; a conversion that passed through 32 bits would return 0.
    EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
}

// As with IntCase, Value only matters when Ok is true.
struct FloatParseCase { QString S; bool Ok; double Value; };
class StrToFloatTest : public ::testing::TestWithParam<Named<FloatParseCase>> {};
TEST_P(StrToFloatTest, UsesTheProcessDecimalSeparator)
{
    const FloatParseCase &C = GetParam().c;
    double V = 0;
    // An assertion that stops the test, since the branches below make sense only when the outcome
    // is the expected one.
    ASSERT_EQ(TryStrToFloat(C.S, V), C.Ok);
    if (C.Ok)
        EXPECT_DOUBLE_EQ(V, C.Value);
    else
        EXPECT_THAT([&] { StrToFloat(C.S); }, ThrowsMessage<EConvertError>(HasSubstr("is not a valid floating point value")));
}
// The comma is the only decimal sign, and a point is refused even where it would be a correct
// thousands separator, as in "1.000,5". Blanks are allowed on both sides here, unlike the integer
// rules. The digits before the comma may be missing, but a lone comma or an "E" without digits is
// an error. "25e-1" shows that the exponent letter may be lower case.
INSTANTIATE_TEST_SUITE_P(Rtl, StrToFloatTest, ::testing::Values(
    Named<FloatParseCase>{"Comma", {"1,5", true, 1.5}},
    Named<FloatParseCase>{"Integer", {"42", true, 42}},
    Named<FloatParseCase>{"SurroundingBlanks", {" 2,25 ", true, 2.25}},
    Named<FloatParseCase>{"Negative", {"-0,5", true, -0.5}},
    Named<FloatParseCase>{"Exponent", {"1,5E3", true, 1500}},
    Named<FloatParseCase>{"NegativeExponent", {"25e-1", true, 2.5}},
    Named<FloatParseCase>{"LeadingComma", {",5", true, 0.5}},
    Named<FloatParseCase>{"PointIsNotDecimal", {"1.5", false, 0}},
    Named<FloatParseCase>{"ThousandsNotAccepted", {"1.000,5", false, 0}},
    Named<FloatParseCase>{"TwoCommas", {"1,2,3", false, 0}},
    Named<FloatParseCase>{"CommaOnly", {",", false, 0}},
    Named<FloatParseCase>{"DanglingExponent", {"1E", false, 0}},
    Named<FloatParseCase>{"Letters", {"abc", false, 0}},
    Named<FloatParseCase>{"Empty", {"", false, 0}}), ByName);

struct FloatStrCase { double V; QString Expected; };
class FloatToStrTest : public ::testing::TestWithParam<Named<FloatStrCase>> {};
TEST_P(FloatToStrTest, FifteenDigitsGeneralFormat) { EXPECT_EQ(FloatToStr(GetParam().c.V), GetParam().c.Expected); }
// Fifteen significant digits hide binary noise: 0.1 + 0.2 is stored as about 0.30000000000000004
// and prints "0,3". A whole part of 15 digits still prints in full; 16 digits switch to scientific
// form and are rounded, ...456 becoming 1,23456789012346E15. At the small end, 0.00001 stays fixed
// and 0.000001 becomes "1E-6", with no plus sign or padding in the exponent.
INSTANTIATE_TEST_SUITE_P(Rtl, FloatToStrTest, ::testing::Values(
    Named<FloatStrCase>{"Zero", {0.0, "0"}},
    Named<FloatStrCase>{"Fraction", {1.5, "1,5"}},
    Named<FloatStrCase>{"Negative", {-2.25, "-2,25"}},
    Named<FloatStrCase>{"BinaryNoiseHidden", {0.1 + 0.2, "0,3"}},
    Named<FloatStrCase>{"WholeNumber", {100.0, "100"}},
    Named<FloatStrCase>{"FifteenDigits", {123456789012345.0, "123456789012345"}},
    Named<FloatStrCase>{"SixteenDigitsScientific", {1234567890123456.0, "1,23456789012346E15"}},
    Named<FloatStrCase>{"SmallFixed", {0.00001, "0,00001"}},
    Named<FloatStrCase>{"TinyScientific", {0.000001, "1E-6"}},
    Named<FloatStrCase>{"Large", {1e20, "1E20"}}), ByName);

// Format may hold up to three sections split by semicolons, for positive, negative and zero
// values.
struct FormatFloatCase { QString Format; double V; QString Expected; };
class FormatFloatTest : public ::testing::TestWithParam<Named<FormatFloatCase>> {};
TEST_P(FormatFloatTest, Patterns)
{
    EXPECT_EQ(FormatFloat(GetParam().c.Format, GetParam().c.V), GetParam().c.Expected);
}
// Rounding works on the decimal value: 2.675 is stored slightly below that, yet must give "2,68".
// It comes before grouping and before the sign: 999.5 turns into 1000 and then needs its
// separator, and -0.001 rounds to zero and loses its minus. A '#' prints nothing for a missing
// digit, so "#.##" turns 0.5 into ",5". A negative section brings its own marks, so -5 with
// "0;(0)" gives "(5)" without a minus.
INSTANTIATE_TEST_SUITE_P(Rtl, FormatFloatTest, ::testing::Values(
    Named<FormatFloatCase>{"ThousandsAndTwoOptional", {"#,##0.##", 1234567.891, "1.234.567,89"}},
    Named<FormatFloatCase>{"OptionalDecimalsDropped", {"#,##0.##", 1234.0, "1.234"}},
    Named<FormatFloatCase>{"OneOptionalDecimal", {"#,##0.##", 1.5, "1,5"}},
    Named<FormatFloatCase>{"ZeroWithMinimumDigit", {"#,##0.##", 0, "0"}},
    Named<FormatFloatCase>{"NegativeThousands", {"#,##0.##", -1234.5, "-1.234,5"}},
    Named<FormatFloatCase>{"FixedTwo", {"0.00", 3, "3,00"}},
    Named<FormatFloatCase>{"HalfUpOnTheDecimalValue", {"0.00", 2.675, "2,68"}},
    Named<FormatFloatCase>{"HalfUpInteger", {"0", 2.5, "3"}},
    Named<FormatFloatCase>{"HalfAwayFromZero", {"0", -2.5, "-3"}},
    Named<FormatFloatCase>{"NoMinusOnRoundedZero", {"0.00", -0.001, "0,00"}},
    Named<FormatFloatCase>{"CarryIntoThousands", {"#,##0", 999.5, "1.000"}},
    Named<FormatFloatCase>{"ManyOptionalDecimals", {"0.##########", 0.1, "0,1"}},
    Named<FormatFloatCase>{"NoIntegerDigitRequired", {"#.##", 0.5, ",5"}},
    Named<FormatFloatCase>{"MinimumIntegerDigits", {"00", 7, "07"}},
    Named<FormatFloatCase>{"NegativeSection", {"0;(0)", -5, "(5)"}},
    Named<FormatFloatCase>{"ZeroSection", {"0;(0);'zero'", 0, "zero"}},
    Named<FormatFloatCase>{"QuotedPrefix", {"'Lei '0.00", 3, "Lei 3,00"}},
    Named<FormatFloatCase>{"LiteralSuffix", {"0 %", 45, "45 %"}},
    Named<FormatFloatCase>{"EmptyFormatIsGeneral", {"", 1.5, "1,5"}}), ByName);

TEST(SysUtils, IntToStr)
{
    EXPECT_EQ(IntToStr(-42), "-42");
    // Too large for 32 bits, so IntToStr has to take a 64-bit value.
    EXPECT_EQ(IntToStr(9000000000LL), "9000000000");
}

// ---------------------------------------------------------------- Format

struct FormatCase { QString Fmt; std::vector<TVarRec> Args; QString Expected; };
class FormatTest : public ::testing::TestWithParam<Named<FormatCase>> {};
TEST_P(FormatTest, Directives)
{
    const FormatCase &C = GetParam().c;
    // Format takes an initializer list; build calls for up to two arguments.
    QString R;
    // The length of an initializer list is fixed in the source, so each argument count needs its
    // own call. A row with three arguments would need a further case.
    switch (C.Args.size()) {
    case 0: R = Format(C.Fmt, {}); break;
    case 1: R = Format(C.Fmt, {C.Args[0]}); break;
    default: R = Format(C.Fmt, {C.Args[0], C.Args[1]}); break;
    }
    EXPECT_EQ(R, C.Expected);
}
// Precision means different things by type: it cuts a string, so "%.2s" of "abcd" is "ab", and
// pads an integer with zeros before the sign is added, so -7 gives "-007". Width only pads and
// does not cut. "%.1f" of 2.25, a value that is exact in binary, gives "2,3", so halves go up and
// not to the even digit. Argument indexes count from 0, and a star takes its width from the
// argument before the value: {3, 5} prints 5 in three places.
INSTANTIATE_TEST_SUITE_P(Rtl, FormatTest, ::testing::Values(
    Named<FormatCase>{"StringAndInt", {"%s-%d", {"a", 5}, "a-5"}},
    Named<FormatCase>{"UnicodeString", {"[%s]", {QString("ășț")}, "[ășț]"}},
    Named<FormatCase>{"RightAligned", {"%5s|", {"ab"}, "   ab|"}},
    Named<FormatCase>{"LeftAligned", {"%-5s|", {"ab"}, "ab   |"}},
    Named<FormatCase>{"WidthSmallerThanText", {"%2s", {"abcd"}, "abcd"}},
    Named<FormatCase>{"StringPrecisionCuts", {"%.2s", {"abcd"}, "ab"}},
    Named<FormatCase>{"IntPrecisionPads", {"%.3d", {7}, "007"}},
    Named<FormatCase>{"NegativeIntPrecision", {"%.3d", {-7}, "-007"}},
    Named<FormatCase>{"IntWidth", {"%4d", {-7}, "  -7"}},
    Named<FormatCase>{"Hex", {"%x", {255}, "FF"}},
    Named<FormatCase>{"NegativeHexIs32Bit", {"%x", {-1}, "FFFFFFFF"}},
    Named<FormatCase>{"FloatDefaultTwo", {"%f", {1.5}, "1,50"}},
    Named<FormatCase>{"FloatPrecision", {"%.1f", {2.25}, "2,3"}},
    Named<FormatCase>{"NumberWithThousands", {"%n", {1234.5}, "1.234,50"}},
    Named<FormatCase>{"Percent", {"100%%", {}, "100%"}},
    Named<FormatCase>{"Indexed", {"%1:s %0:s", {"a", "b"}, "b a"}},
    Named<FormatCase>{"StarWidth", {"%*d", {3, 5}, "  5"}}), ByName);

TEST(SysUtils, FormatRejectsMissingAndMismatchedArguments)
{
    // One matcher serves all the calls below, as a wrong type, a missing argument and a bad
    // directive raise the same message.
    const auto Invalid = ThrowsMessage<EConvertError>(HasSubstr("invalid or incompatible with argument"));
    // Arguments are not converted between kinds: text for %d, an integer for %s and a fraction for
    // %d are errors alike.
    EXPECT_THAT([] { Format("%d", {"x"}); }, Invalid);
    EXPECT_THAT([] { Format("%s", {5}); }, Invalid);
    EXPECT_THAT([] { Format("%d", {1.5}); }, Invalid);
    EXPECT_THAT([] { Format("%s %s", {"a"}); }, Invalid);
    EXPECT_THAT([] { Format("%q", {1}); }, Invalid);
    // A percent sign at the very end starts a directive that has no letter; a literal one has to
    // be doubled.
    EXPECT_THAT([] { Format("50%", {}); }, Invalid);
}

// ---------------------------------------------------------------- misc

TEST(SysUtils, Base64RoundTripsUtf8AndWrapsMimeLines)
{
    // Each repeat has 17 characters but 21 bytes in UTF-8, so eight give 168 bytes and 224 Base64
    // characters. That is enough for two full lines of 76 and a shorter third.
    const QString Text = QString("Înregistrare ășț ") .repeated(8);
    const QString Coded = EncodeBase64(Text);
    const QStringList Lines = Coded.split("\r\n");
    ASSERT_GT(Lines.size(), 1);
    // The last line is left out because it holds only the remainder.
    for (qsizetype I = 0; I + 1 < Lines.size(); ++I)
        EXPECT_EQ(Lines[I].size(), 76);
    EXPECT_EQ(DecodeBase64(Coded), Text);
    // Three bytes fill four characters exactly, so there is no padding, and a short result carries
    // no closing line break.
    EXPECT_EQ(EncodeBase64("Man"), "TWFu");
    // Decoding is strict: a character outside the alphabet, or data after a padding sign, raises
    // an error instead of being skipped.
    EXPECT_THROW(DecodeBase64("TW*"), EConvertError);
    EXPECT_THROW(DecodeBase64("TW=u"), EConvertError);
}

}  // namespace
