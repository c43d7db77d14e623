#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace records
{

static_assert(std::endian::native == std::endian::little, "device records are little-endian in memory");

// The date-time of the devices' records and the data files: days since 30 December 1899 (day 0) with the time of day as the fraction.
using TDateTime = double;

// A date that names a day its month lacks (31 February) or lies outside the calendar.
class DateEncodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Throws DateEncodeError when the day, month or year cannot form a date.
TDateTime EncodeDate(int year, int month, int day);
// Throws DateEncodeError for hour > 23, minute > 59, second > 59, msec > 999.
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
// Both of these ignore values outside 1 January 0001 to 31 December 9999 (null QDate / QDateTime).
QDate DateOf(TDateTime value);
QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDateTime(const QDateTime& value);

// Day numbers of the identification record: whole days since 30 December 1899; 0 means no date.
QDate DayNumberToDate(std::int32_t dayNumber);   // 0 and numbers outside the calendar give a null QDate
std::int32_t DateToDayNumber(const QDate& date); // a null date gives 0

std::uint8_t GetRecordByte(const std::uint8_t* field);
void SetRecordByte(std::uint8_t* field, std::uint8_t value);
// The decimal number with a leading "0" below 10; 100 and more give three digits.
QString TwoDigits(std::uint8_t value);

// Date and time to the minute; every field a binary byte.
struct __attribute__((packed)) TRPTime {
    std::uint8_t Minute;
    std::uint8_t Hour;
    std::uint8_t Day;
    std::uint8_t Month;
    std::uint8_t Year; // year minus 2000; never checked

    // Minute 0..59, hour 0..23, day 1..31, month 1..12; the day is not checked against the month.
    bool IsValid() const;
    // "DD.MM.20YY  HH:MM" (two blanks); empty for an invalid record.
    QString ToString() const;
    // 0 for an invalid record; DateEncodeError for a valid record whose day the month lacks.
    TDateTime ToDateTime() const;
    // Empty when the year lies outside 2000..2255 or the values are not valid.
    static std::optional<TRPTime> FromDateTime(const QDate& date, const QTime& time);
};
static_assert(sizeof(TRPTime) == 5);
static_assert(offsetof(TRPTime, Minute) == 0 && offsetof(TRPTime, Hour) == 1 && offsetof(TRPTime, Day) == 2 &&
              offsetof(TRPTime, Month) == 3 && offsetof(TRPTime, Year) == 4);
static_assert(std::is_trivially_copyable_v<TRPTime>);

// Date and time to the second: the second, then a TRPTime layout.
struct __attribute__((packed)) TRPTimeSec {
    std::uint8_t Second;
    std::uint8_t Minute;
    std::uint8_t Hour;
    std::uint8_t Day;
    std::uint8_t Month;
    std::uint8_t Year;

    bool IsValid() const;
    // "DD.MM.20YY  HH:MM:SS"; empty for an invalid record.
    QString ToString() const;
    // Never fails: 0 when the date cannot be encoded, the date at midnight when only the time cannot.
    TDateTime ToDateTime() const;
    static std::optional<TRPTimeSec> FromDateTime(const QDate& date, const QTime& time);
    TRPTime Time() const { return TRPTime{Minute, Hour, Day, Month, Year}; }
};
static_assert(sizeof(TRPTimeSec) == 6);
static_assert(offsetof(TRPTimeSec, Second) == 0 && offsetof(TRPTimeSec, Minute) == 1 &&
              offsetof(TRPTimeSec, Hour) == 2 && offsetof(TRPTimeSec, Day) == 3 &&
              offsetof(TRPTimeSec, Month) == 4 && offsetof(TRPTimeSec, Year) == 5);
static_assert(std::is_trivially_copyable_v<TRPTimeSec>);

// Heads every cycle record and every operative cycle: a running number and the time.
struct __attribute__((packed)) TCycleStamp {
    std::uint16_t Number;
    TRPTime Time;

    // The time's validity; the number is not checked.
    bool IsValid() const { return Time.IsValid(); }
    // "NNNNN / DD.MM.20YY HH:MM" (one blank before the time); empty for an invalid record.
    QString ToString() const;
    bool operator==(const TCycleStamp& other) const;
};
static_assert(sizeof(TCycleStamp) == 7);
static_assert(offsetof(TCycleStamp, Number) == 0 && offsetof(TCycleStamp, Time) == 2);
static_assert(std::is_trivially_copyable_v<TCycleStamp>);

} // namespace records
