/*
 * Pins how packed time records turn into text and serial day numbers, and how dates are packed
 * back. Records are built from raw bytes with ReadRecord, so the field order in memory is tested
 * along with the values. Two checks of different strength run through the tests: the text needs
 * just each field in its range, while a day number needs a date that exists, and the two record
 * types differ in what they do when it does not.
 */
#include "records/TimeRecords.h"
#include "records/RecordBytes.h"

#include <gtest/gtest.h>

using namespace records;

namespace
{

// The arguments follow the stored byte order, minute first and year last, not the order of the
// printed date.
TRPTime Time(std::uint8_t minute, std::uint8_t hour, std::uint8_t day, std::uint8_t month, std::uint8_t year)
{
    const std::uint8_t bytes[5] = {minute, hour, day, month, year};
    return ReadRecord<TRPTime>(bytes);
}

} // namespace

TEST(TimeRecords, TwoDigitsPadsBelowTenAndGrowsAboveNinetyNine)
{
    EXPECT_EQ(TwoDigits(0), "00");
    EXPECT_EQ(TwoDigits(7), "07");
    EXPECT_EQ(TwoDigits(10), "10");
    EXPECT_EQ(TwoDigits(99), "99");
    EXPECT_EQ(TwoDigits(123), "123");
}

TEST(TimeRecords, RPTimeTextsOfValidAndInvalidRecords)
{
    struct Case {
        std::uint8_t minute, hour, day, month, year;
        const char* text;
    };
    // The year byte is printed after a fixed 20 with at least two digits, so 123 reads 20123, not
    // 2123. The upper limits are tested one step outside: day 32, month 13, minute 60, hour 24.
    const Case cases[] = {
        {5, 9, 3, 7, 21, "03.07.2021  09:05"},
        {0, 0, 1, 1, 0, "01.01.2000  00:00"},
        {59, 23, 31, 12, 99, "31.12.2099  23:59"},
        {5, 9, 3, 7, 123, "03.07.20123  09:05"},
        {0, 0, 31, 2, 21, "31.02.2021  00:00"}, // the day is not checked against the month
        {5, 9, 0, 7, 21, ""},
        {5, 9, 32, 7, 21, ""},
        {5, 9, 3, 0, 21, ""},
        {5, 9, 3, 13, 21, ""},
        {60, 9, 3, 7, 21, ""},
        {5, 24, 3, 7, 21, ""},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, ""}, // erased memory
    };
    for (const Case& c : cases) {
        const TRPTime t = Time(c.minute, c.hour, c.day, c.month, c.year);
        EXPECT_EQ(t.ToString(), QString::fromUtf8(c.text)) << int(c.day) << "." << int(c.month);
        EXPECT_EQ(t.IsValid(), *c.text != '\0');
        // ToDateTime is called here for invalid records alone: 31.02 passes IsValid but has no day
        // number, and the call would throw.
        if (!t.IsValid()) {
            EXPECT_EQ(t.ToDateTime(), 0.0);
        }
    }
}

TEST(TimeRecords, RPTimeSecTextAddsSecondsAndChecksThem)
{
    // Here the seconds come first and shift the other fields up by one byte.
    const std::uint8_t good[6] = {7, 5, 9, 3, 7, 21};
    EXPECT_EQ(ReadRecord<TRPTimeSec>(good).ToString(), "03.07.2021  09:05:07");
    const std::uint8_t second60[6] = {60, 5, 9, 3, 7, 21};
    EXPECT_EQ(ReadRecord<TRPTimeSec>(second60).ToString(), "");
    const std::uint8_t month0[6] = {7, 5, 9, 3, 0, 21};
    EXPECT_EQ(ReadRecord<TRPTimeSec>(month0).ToString(), "");
}

TEST(TimeRecords, CycleStampTextHasFiveDigitNumberAndOneBlank)
{
    const std::uint8_t bytes[7] = {42, 0, 5, 9, 3, 7, 21};
    EXPECT_EQ(ReadRecord<TCycleStamp>(bytes).ToString(), "00042 / 03.07.2021 09:05");
    const std::uint8_t top[7] = {0xFF, 0xFF, 5, 9, 3, 7, 21};
    EXPECT_EQ(ReadRecord<TCycleStamp>(top).ToString(), "65535 / 03.07.2021 09:05");
    // The number 65535 is valid by itself, as the case above shows; the 0xFF time bytes are what
    // make the record invalid.
    const std::uint8_t erased[7] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(ReadRecord<TCycleStamp>(erased).IsValid());
    EXPECT_EQ(ReadRecord<TCycleStamp>(erased).ToString(), "");
}

TEST(TimeRecords, RPTimeToDateTimeCountsDaysSince1899AndThrowsForMissingDay)
{
    const TDateTime t = Time(5, 9, 3, 7, 21).ToDateTime();
    EXPECT_EQ(ToQDateTime(t), QDateTime(QDate(2021, 7, 3), QTime(9, 5)));
    // Day 36526 is 1 January 2000, and the time is a fraction of a day, so 12:00 adds 0.5.
    EXPECT_DOUBLE_EQ(Time(0, 0, 1, 1, 0).ToDateTime(), 36526.0);
    EXPECT_DOUBLE_EQ(Time(0, 12, 1, 1, 0).ToDateTime(), 36526.5);

    EXPECT_THROW(Time(0, 0, 31, 2, 21).ToDateTime(), DateEncodeError);
    EXPECT_THROW(Time(0, 0, 31, 4, 21).ToDateTime(), DateEncodeError);
    EXPECT_THROW(Time(0, 0, 29, 2, 23).ToDateTime(), DateEncodeError);
    EXPECT_NO_THROW(Time(0, 0, 29, 2, 24).ToDateTime());
    // Only the conversion fails; the text of the same record is formed.
    EXPECT_EQ(Time(0, 0, 31, 2, 21).ToString(), "31.02.2021  00:00");
}

TEST(TimeRecords, RPTimeSecToDateTimeNeverFails)
{
    // Unlike TRPTime, this conversion falls back instead of throwing: a time out of range drops to
    // midnight of the same date, and a date that cannot exist gives 0.
    struct Case {
        std::uint8_t bytes[6];
        QDateTime expected; // null: 0
    };
    const Case cases[] = {
        {{7, 5, 9, 3, 7, 21}, QDateTime(QDate(2021, 7, 3), QTime(9, 5, 7))},
        {{0, 0, 25, 3, 7, 21}, QDateTime(QDate(2021, 7, 3), QTime(0, 0))}, // hour 25: the date at midnight
        {{60, 0, 9, 3, 7, 21}, QDateTime(QDate(2021, 7, 3), QTime(0, 0))},
        {{0, 0, 0, 31, 2, 21}, QDateTime()},
        {{0, 0, 0, 0, 7, 21}, QDateTime()},
        {{0, 0, 0, 3, 13, 21}, QDateTime()},
    };
    for (const Case& c : cases) {
        const TDateTime value = ReadRecord<TRPTimeSec>(c.bytes).ToDateTime();
        if (c.expected.isValid()) {
            EXPECT_EQ(ToQDateTime(value), c.expected);
        } else {
            EXPECT_EQ(value, 0.0);
        }
    }
}

TEST(TimeRecords, FromDateTimeStoresYearMinus2000AndRefusesOtherCenturies)
{
    const auto t = TRPTime::FromDateTime(QDate(2024, 3, 5), QTime(14, 7));
    ASSERT_TRUE(t);
    std::uint8_t bytes[5];
    WriteRecord(bytes, *t);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes), 5), QByteArray("\x07\x0E\x05\x03\x18", 5));
    // The year is stored as one byte counted from 2000: 2024 becomes 24 (0x18), but 1999 would be
    // negative and 2256 would need 256, so both are refused.
    EXPECT_FALSE(TRPTime::FromDateTime(QDate(1999, 12, 31), QTime(0, 0)));
    EXPECT_FALSE(TRPTime::FromDateTime(QDate(2256, 1, 1), QTime(0, 0)));
    const auto s = TRPTimeSec::FromDateTime(QDate(2099, 12, 31), QTime(23, 59, 30));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ToString(), "31.12.2099  23:59:30");
}

TEST(TimeRecords, DayNumbersRoundTripAndZeroIsNoDate)
{
    // Day 0 would be 30 December 1899, between -1 and 1, but it stands for the empty value, so it
    // maps to no date and a null date maps back to 0.
    EXPECT_FALSE(DayNumberToDate(0).isValid());
    EXPECT_EQ(DateToDayNumber(QDate()), 0);
    EXPECT_EQ(DayNumberToDate(1), QDate(1899, 12, 31));
    EXPECT_EQ(DayNumberToDate(36526), QDate(2000, 1, 1));
    EXPECT_EQ(DateToDayNumber(QDate(2021, 7, 3)), 44380);
    EXPECT_EQ(DayNumberToDate(44380), QDate(2021, 7, 3));
    EXPECT_EQ(DayNumberToDate(-1), QDate(1899, 12, 29));
    // Garbage from an image gives no date rather than a year far beyond the calendar.
    EXPECT_FALSE(DayNumberToDate(0x7FFFFFFF).isValid());
    EXPECT_FALSE(DayNumberToDate(-0x7FFFFFFF).isValid());
}

TEST(TimeRecords, SetRecordByteChangesOneField)
{
    std::uint8_t bytes[5] = {5, 9, 3, 7, 21};
    // Offset 2 is the day byte; the text afterwards shows its neighbours unchanged.
    SetRecordByte(bytes + 2, 4);
    EXPECT_EQ(GetRecordByte(bytes + 2), 4);
    EXPECT_EQ(ReadRecord<TRPTime>(bytes).ToString(), "04.07.2021  09:05");
}
