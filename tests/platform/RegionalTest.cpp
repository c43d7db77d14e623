/*
 * Pins the conversions of numbers and dates that follow the regional settings, here a decimal
 * comma and dates as day, month and year. Tables of inputs and expected results cover formatting
 * by pattern, general formatting and parsing, the latter both with a success flag and with
 * exceptions; a filter for typed numeric characters is tested as well. The separators and the date
 * format can be overridden and stay so until reset, so the fixture restores the locale's own after
 * each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Regional.h"

using namespace platform;

namespace
{

// Restores the locale's regional settings after a test that overrides them.
class Regional : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SetDecimalSeparator(QChar());
        SetThousandSeparator(QChar(), true);
        SetShortDateFormat(QString());
    }
};

struct FormatCase {
    // Held as UTF-8 and converted in the loop, since patterns and results may contain Cyrillic.
    const char* pattern;
    double value;
    const char* expected;
};

} // namespace

// In a pattern the point and comma are syntax, and the output uses the regional signs. A 0 forces
// a digit and a # shows one only if it is needed, so 0.0### gives 1,0 for 1 but 12,34 for 12.34.
// Integer digits beyond the pattern are kept.
TEST_F(Regional, FormatFloatPatterns)
{
    // Halves round away from zero, and a value that rounds to zero loses its minus sign: -0.04
    // gives 0,0. A mantissa may carry into the exponent, as 9.9996 gives 1,000E+01. E+ writes the
    // exponent's sign even when positive, E- does not. Sections parted by semicolons serve
    // positive, negative and zero values; the negative one brings its own marks, so -1.5 gives
    // (1,5) without a minus. At 1e20 the pattern gives way to the general form.
    const FormatCase cases[] = {
        {"0", 0.5, "1"},
        {"0", 1.5, "2"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.4, "0"},
        {"0", -0.4, "0"},
        {"0", 1234567, "1234567"},
        {"0.0", 0.05, "0,1"},
        {"0.0", 2.25, "2,3"},
        {"0.0", -0.04, "0,0"},
        {"0.0", 17, "17,0"},
        {"0.00", 0.125, "0,13"},
        {"0.00", -0.125, "-0,13"},
        {"0.00", 0.135, "0,14"},
        // Rounded from the value's 15 significant digits, as the engineer reads it: 2.675 (stored as
        // 2.67499999999999982...) shows 2,68, and 29 859 minutes, 497.65 hours (497.649999999999977...
        // in binary), shows 497,7.
        {"0.00", 2.675, "2,68"},
        {"0.00", 1.005, "1,01"},
        {"0.0", 29859.0 / 60, "497,7"},
        {"0.0", 29859 / 60.0, "497,7"},
        // A single widened exactly to double keeps its own digits: 0.45 as a single is 0.449999988...
        {"0.0", static_cast<double>(0.45f), "0,4"},
        {"0.0", static_cast<double>(12.35f), "12,4"},
        {"0.00", 999.995, "1000,00"},
        {"0.00", 0, "0,00"},
        {"0.000", 1.0 / 3, "0,333"},
        {"0.0###", 1, "1,0"},
        {"0.0###", 1.5, "1,5"},
        {"0.0###", 12.34, "12,34"},
        {"0.0###", 1.23456, "1,2346"},
        {"0.0###", -3.25, "-3,25"},
        {"0.0###", 0.00001, "0,0"},
        {"0.0###", 0.99999, "1,0"},
        {"0.0####", 0.123456, "0,12346"},
        {"0.0####", 5.6e-5, "0,00006"},
        {"00000", 42, "00042"},
        {"00", 7, "07"},
        {"#.##", 0.5, ",5"},
        {"0.000E+00", 12345.678, "1,235E+04"},
        {"0.000E+00", 0.000123456, "1,235E-04"},
        {"0.000E+00", -2500, "-2,500E+03"},
        {"0.000E+00", 9.9996, "1,000E+01"},
        {"0.000E+00", 0, "0,000E+00"},
        {"0.0E-0", 1500, "1,5E3"},
        {"0.0 т", 2.25, "2,3 т"},
        {"0.0;(0.0);'ноль'", -1.5, "(1,5)"},
        {"0.0;(0.0);'ноль'", 0, "ноль"},
        {"0.0;(0.0);'ноль'", 2, "2,0"},
        {"0.00", 1e20, "1E20"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected))
            << c.pattern << " " << c.value;
}

TEST_F(Regional, FormatFloatThousandsAndNonFinite)
{
    // Set explicitly, so the expected texts can hold a plain blank whatever the locale groups
    // with.
    SetThousandSeparator(QLatin1Char(' '));
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891), "1 234 567,89");
    // Three integer digits need no grouping, and the optional # places add no leading zeros.
    EXPECT_EQ(FormatFloat("#,##0.00", 123.4), "123,40");
    EXPECT_EQ(FormatFloat("#,##0.00", -1234.5), "-1 234,50");
    EXPECT_EQ(FormatFloat("#,##0.00", 0), "0,00");
    // Values that are not finite ignore the pattern and give fixed words, with the sign kept for
    // infinity.
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

TEST_F(Regional, SeparatorFollowsLocaleUnlessOverridden)
{
    EXPECT_EQ(DecimalSeparator(), QLatin1Char(','));
    EXPECT_EQ(FormatFloat("0.0###", 1.5), "1,5");
    EXPECT_EQ(FloatToStr(2.25), "2,25");
    SetDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(FormatFloat("0.0###", 1.5), "1.5");
    EXPECT_EQ(FloatToStr(2.25), "2.25");
    EXPECT_DOUBLE_EQ(StrToFloat("1.5"), 1.5);
    double v = 0;
    // With the point in force the comma is refused, so one separator is accepted at a time.
    EXPECT_FALSE(TryStrToFloat("1,5", v));
    // A null character removes the override and brings the locale's comma back.
    SetDecimalSeparator(QChar());
    EXPECT_EQ(FormatFloat("0.0###", 1.5), "1,5");
}

TEST_F(Regional, FloatToStrGeneralFormat)
{
    // At most 15 significant digits are shown, so 0.1 + 0.2, stored slightly above 0.3, gives 0,3.
    // Plain notation reaches up to 999999999999999, and 1e15 switches to an exponent. At the small
    // end 0.00001 is still plain, while 1e-6 becomes 1E-6.
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {1.5, "1,5"},
        {-2, "-2"},
        {0.1, "0,1"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {123456.789, "123456,789"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {2.5e20, "2,5E20"},
        {0.00001, "0,00001"},
        {1.5e-5, "0,000015"},
        {1e-6, "1E-6"},
        {-1.5e-7, "-1,5E-7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromUtf8(c.expected)) << c.value;
}

TEST_F(Regional, StrToFloatAcceptsOnlyTheRegionsForm)
{
    // Blanks, tabs and line ends around the number are skipped, and the digits may be missing on
    // one side of the comma but not on both.
    const struct {
        const char* text;
        double value;
    } accepted[] = {{"1,5", 1.5},   {" 1,5 ", 1.5}, {"-2", -2}, {"+3,25", 3.25}, {"1,5E3", 1500},
                    {"1e-2", 0.01}, {",5", 0.5},    {"5,", 5},  {"\t7\n", 7},    {"0", 0}};
    for (const auto& c : accepted) {
        double v = -99;
        EXPECT_TRUE(TryStrToFloat(c.text, v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    // A point is refused while the comma is in force, and so is a blank between groups of digits.
    // The text 1e999 is well formed but exceeds the range of a double.
    const char* rejected[] = {"1.5", "abc",  "",    " ",   "1,5,0", "1 000", "e5",   "1e",
                              "--1", "1,5x", "inf", "nan", ",",     "-",     "1e999"};
    for (const char* text : rejected) {
        // A marker that has to survive: on failure the output variable is left as it was. The
        // throwing form must refuse the same texts.
        double v = -99;
        EXPECT_FALSE(TryStrToFloat(text, v)) << text;
        EXPECT_EQ(v, -99) << text;
        EXPECT_THROW(StrToFloat(text), ConvertError) << text;
    }
    try {
        StrToFloat("abc");
        // Reached only if nothing was thrown.
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "'abc' не является правильным дробным числом");
    }
}

TEST_F(Regional, StrToIntDecimalAndHex)
{
    // Hexadecimal digits are taken as a 32-bit pattern, so $ffffffff gives -1, while decimal text
    // has to lie within the range of int. The lowest int is written as a subtraction because
    // 2147483648 is no int literal.
    const struct {
        const char* text;
        int value;
    } accepted[] = {{"42", 42},
                    {" -7 ", -7},
                    {"+5", 5},
                    {"$FF", 255},
                    {"0x10", 16},
                    {"$ffffffff", -1},
                    {"2147483647", 2147483647},
                    {"-2147483648", -2147483647 - 1}};
    for (const auto& c : accepted) {
        int v = -99;
        EXPECT_TRUE(TryStrToInt(c.text, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // The first two lie one step outside the range of int at either end.
    const char* rejected[] = {"2147483648", "-2147483649", "1,0", "", "abc", "$", "12a", "$1G", "1 2"};
    for (const char* text : rejected) {
        int v = -99;
        EXPECT_FALSE(TryStrToInt(text, v)) << text;
        EXPECT_EQ(v, -99) << text;
    }
    try {
        StrToInt("x1");
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "'x1' не является правильным целым числом");
    }
}

TEST_F(Regional, NumericKeyFilter)
{
    // Either separator key yields the one in force: both give a comma here and, after the override
    // below, a comma gives a point.
    EXPECT_EQ(FilterNumericKey('.'), QLatin1Char(','));
    EXPECT_EQ(FilterNumericKey(','), QLatin1Char(','));
    EXPECT_EQ(FilterNumericKey('7'), QLatin1Char('7'));
    // Backspace has to pass, or typed text could not be corrected.
    EXPECT_EQ(FilterNumericKey('\b'), QLatin1Char('\b'));
    // A null character means that the key is refused. The minus passes only if the second argument
    // allows it.
    EXPECT_TRUE(FilterNumericKey('-').isNull());
    EXPECT_EQ(FilterNumericKey('-', true), QLatin1Char('-'));
    EXPECT_TRUE(FilterNumericKey('a').isNull());
    EXPECT_TRUE(FilterNumericKey(QChar(0x0431)).isNull());
    SetDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(FilterNumericKey(','), QLatin1Char('.'));
}

TEST_F(Regional, ShortDateFollowsLocale)
{
    // Day and month differ, so an exchange of the two would be noticed.
    EXPECT_EQ(DateToStr(QDate(2024, 3, 5)), "05.03.2024");
    SetShortDateFormat("yyyy-MM-dd");
    EXPECT_EQ(DateToStr(QDate(2024, 3, 5)), "2024-03-05");
}
