/*
 * Checks how a raw status block from the device is decoded and turned into display texts. Most
 * tests write numbers at fixed offsets of a zeroed block, decode it and compare the resulting
 * rows, so they fix both the byte layout and the formatting. Two formats are covered: the value
 * rows, which drop trailing zeros, and the board indicators, which keep a set number of decimals.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "records/LiveStatus.h"

namespace
{

using Status = std::array<std::uint8_t, records::kLiveStatusSize>;

// Stores the low byte first: 1234 is 0x04D2 and goes in as D2 04.
void put16(Status& s, int at, std::uint16_t v)
{
    s[at] = static_cast<std::uint8_t>(v & 0xFF);
    s[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

QStringList values(const Status& s)
{
    return records::ValueRowTexts(records::DecodeLiveStatus(s));
}

// Which value row each number of the status lands in, and how it is scaled (the tests pin the
// Russian regional settings: decimal comma).
struct ValueCase {
    const char* name;
    int offset;
    std::uint16_t raw;
    int row;
    const char* text;
};

class ValueRows : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(ValueRows, NumberAtItsOffsetShowsScaledInItsRow)
{
    const ValueCase& c = GetParam();
    Status s{};
    put16(s, c.offset, c.raw);
    const QStringList rows = values(s);
    // Eight scaled numbers, then the mode in row 8 and the two indicators in rows 9 and 10.
    ASSERT_EQ(rows.size(), 11);
    EXPECT_EQ(rows[c.row], QString::fromUtf8(c.text));
    // Nothing else moved: every other scaled row reads zero.
    for (int r = 0; r < 8; ++r) {
        if (r != c.row) {
            EXPECT_EQ(rows[r], QStringLiteral("0")) << "row " << r;
        }
    }
}

// Rows 0 to 4 are hundredths and rows 5 to 7 tenths: 1234 gives 12,34 but 453 gives 45,3. Angles
// and total reach are signed, so 0xFFF6 is -10 and shows as -1, while capacity is unsigned and
// 0xFFFF shows as 655,35.
INSTANTIATE_TEST_SUITE_P(
    LiveStatus, ValueRows,
    ::testing::Values(ValueCase{"Capacity", 20, 1234, 0, "12,34"}, ValueCase{"Load", 22, 250, 1, "2,5"},
                      ValueCase{"MainReach", 32, 900, 2, "9"}, ValueCase{"ArmReach", 34, 351, 3, "3,51"},
                      ValueCase{"TotalReach", 24, 1251, 4, "12,51"}, ValueCase{"BoomAngle", 26, 453, 5, "45,3"},
                      ValueCase{"ArmAngle", 30, 301, 6, "30,1"}, ValueCase{"CraneAngle", 28, 12, 7, "1,2"},
                      ValueCase{"BoomAngleNegative", 26, 0xFFF6, 5, "-1"},
                      ValueCase{"TotalReachNegative", 24, 0xFF9C, 4, "-1"},
                      ValueCase{"CapacityUnsigned", 20, 0xFFFF, 0, "655,35"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(LiveStatus, ModeIsShownPlusOne)
{
    Status s{};
    s[6] = 2;
    EXPECT_EQ(values(s)[8], QStringLiteral("3"));
}

TEST(LiveStatus, ErrorReplacesIndicatorOneWhileBytesFourAndFiveAreNotZero)
{
    Status s{};
    put16(s, 15, 2500);
    put16(s, 17, 1200);
    // The error code by itself changes nothing: the row still shows 25 until byte 4 or byte 5 is
    // set.
    s[19] = 12;
    EXPECT_EQ(values(s)[9], QStringLiteral("25"));
    s[4] = 0x00;
    s[5] = 0x01;
    EXPECT_EQ(values(s)[9], QStringLiteral("E-12"));
    EXPECT_EQ(values(s)[10], QStringLiteral("12")); // indicator 2 stays
    // Either byte alone is enough to switch the row to the error code.
    s[4] = 0x80;
    s[5] = 0x00;
    EXPECT_EQ(values(s)[9], QStringLiteral("E-12"));
}

TEST(LiveStatus, SensorRowsAreTheUnsignedAdcCodesAtSevenToThirteen)
{
    Status s{};
    put16(s, 7, 15210);
    // Shown as 65535; read as a signed number it would be -1.
    put16(s, 9, 0xFFFF);
    put16(s, 11, 0);
    put16(s, 13, 8000);
    EXPECT_EQ(records::SensorRowTexts(records::DecodeLiveStatus(s)),
              (QStringList{QStringLiteral("15210"), QStringLiteral("65535"), QStringLiteral("0"),
                           QStringLiteral("8000")}));
}

TEST(LiveStatus, ShortBufferReadsAsZeros)
{
    // The buffer ends in the middle of the first ADC code: its low byte 0x10 is there, the missing
    // high byte counts as 0, and the code is 0x10. The mode is decoded as the raw 3; the plus one
    // is added only in the text.
    const std::array<std::uint8_t, 8> head{1, 2, 3, 4, 0, 0, 3, 0x10};
    const records::TLiveStatus s = records::DecodeLiveStatus(head);
    EXPECT_EQ(s.mode, 3);
    EXPECT_EQ(s.adc[0], 0x10);
    EXPECT_EQ(s.load, 0);
    EXPECT_EQ(s.check, 0);
}

struct BoardCase {
    std::uint16_t raw;
    const char* text;
};

class BoardFormat : public ::testing::TestWithParam<BoardCase>
{
};

TEST_P(BoardFormat, TwoDecimalsUpTo9999AndOneAbove)
{
    EXPECT_EQ(records::BoardIndicatorText(GetParam().raw), QString::fromUtf8(GetParam().text));
}

// The text never exceeds four digits, so from 10000 one decimal goes. The rest is rounded: 12345
// is 123,45 and shows as 123,5.
INSTANTIATE_TEST_SUITE_P(LiveStatus, BoardFormat,
                         ::testing::Values(BoardCase{0, "0,00"}, BoardCase{5, "0,05"}, BoardCase{9999, "99,99"},
                                           BoardCase{10000, "100,0"}, BoardCase{12345, "123,5"},
                                           BoardCase{65535, "655,4"}));

TEST(LiveStatus, BoardFirstIndicatorShowsTheErrorCode)
{
    Status s{};
    put16(s, 15, 2500);
    put16(s, 17, 1200);
    // The value row shows this same 2500 as 25; the board keeps both decimals.
    EXPECT_EQ(records::BoardFirstIndicatorText(records::DecodeLiveStatus(s)), QStringLiteral("25,00"));
    s[4] = 0x01;
    s[19] = 7;
    EXPECT_EQ(records::BoardFirstIndicatorText(records::DecodeLiveStatus(s)), QStringLiteral("E-7"));
}

} // namespace
