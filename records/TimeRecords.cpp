/*
 * Converts between the recorder's packed date records, Qt dates and day-count doubles. EncodeDate
 * and EncodeTime check their parts and throw, and the records' ToDateTime methods add the two
 * results. The Qt conversions report bad input by a null value or 0 instead. Both sides count from
 * kDayZero, and for days before it the fraction still runs forward through the day, which is why
 * the sign is handled separately.
 */
#include "records/TimeRecords.h"

#include <cmath>
#include <cstring>

namespace records
{

namespace
{

const QDate kDayZero(1899, 12, 30);
constexpr qint64 kMinDay = -693593; // 1 January 0001
constexpr qint64 kMaxDay = 2958465; // 31 December 9999
constexpr double kMsecPerDay = 86400000.0;

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

TDateTime EncodeDate(int year, int month, int day)
{
    // The year has its own test because QDate also accepts years beyond 9999. A good date gives a
    // whole number: 1 January 2000 is 36526.
    if (!InRange(year, 1, 9999) || !QDate::isValid(year, month, day))
        throw DateEncodeError(QStringLiteral("Неверная дата: %1.%2.%3")
                                  .arg(day, 2, 10, QChar('0'))
                                  .arg(month, 2, 10, QChar('0'))
                                  .arg(year)
                                  .toStdString());
    return static_cast<double>(kDayZero.daysTo(QDate(year, month, day)));
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    if (!InRange(hour, 0, 23) || !InRange(minute, 0, 59) || !InRange(second, 0, 59) || !InRange(msec, 0, 999))
        throw DateEncodeError(QStringLiteral("Неверное время: %1:%2:%3")
                                  .arg(hour)
                                  .arg(minute, 2, 10, QChar('0'))
                                  .arg(second, 2, 10, QChar('0'))
                                  .toStdString());
    // The 60.0 makes the whole sum floating point. 06:00 gives 21,600,000 / 86,400,000 = 0.25, and
    // the largest time stays below 1, so it cannot reach the next day.
    return ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 / kMsecPerDay + msec / kMsecPerDay;
}

QDate DateOf(TDateTime value)
{
    // The finite test comes before the cast, since converting NaN or infinity to an integer is
    // undefined. The + 1 admits the hours of the last day, such as 2958465.75.
    if (!std::isfinite(value) || value < kMinDay || value >= kMaxDay + 1)
        return {};
    // Truncates towards zero instead of rounding down: -1.25 belongs to day -1, 29 December 1899,
    // at 06:00.
    return kDayZero.addDays(static_cast<qint64>(std::trunc(value)));
}

QDateTime ToQDateTime(TDateTime value)
{
    const QDate date = DateOf(value);
    if (!date.isValid())
        return {};
    // The fraction is the time of day for negative values too.
    const double fraction = std::fabs(value - std::trunc(value));
    // A fraction just below 1 can round up to 86,400,000, which is no valid time of day. The limit
    // holds it at 23:59:59.999 of the same day.
    const int msec = std::min(static_cast<int>(std::llround(fraction * kMsecPerDay)), 86399999);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msec));
}

TDateTime FromQDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return 0;
    const double day = static_cast<double>(kDayZero.daysTo(value.date()));
    const double fraction = value.time().msecsSinceStartOfDay() / kMsecPerDay;
    // Before day 0 the time is subtracted, so 29 December 1899 06:00 becomes -1.25 and ToQDateTime
    // reads it back unchanged.
    return day < 0 ? day - fraction : day + fraction;
}

QDate DayNumberToDate(std::int32_t dayNumber)
{
    // Since 0 stands for no date, 30 December 1899 itself cannot be stored as a day number.
    if (dayNumber == 0 || dayNumber < kMinDay || dayNumber > kMaxDay)
        return {};
    return kDayZero.addDays(dayNumber);
}

std::int32_t DateToDayNumber(const QDate& date)
{
    if (!date.isValid())
        return 0;
    const qint64 days = kDayZero.daysTo(date);
    if (days < kMinDay || days > kMaxDay)
        return 0;
    return static_cast<std::int32_t>(days);
}

std::uint8_t GetRecordByte(const std::uint8_t* field)
{
    return *field;
}

void SetRecordByte(std::uint8_t* field, std::uint8_t value)
{
    *field = value;
}

QString TwoDigits(std::uint8_t value)
{
    return value < 10 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
}

bool TRPTime::IsValid() const
{
    // Minute and hour are unsigned and need no lower limit. Day and month start at 1, so an
    // all-zero record is invalid.
    return Minute <= 59 && Hour <= 23 && InRange(Day, 1, 31) && InRange(Month, 1, 12);
}

QString TRPTime::ToString() const
{
    if (!IsValid())
        return {};
    return TwoDigits(Day) + '.' + TwoDigits(Month) + QStringLiteral(".20") + TwoDigits(Year) +
           QStringLiteral("  ") + TwoDigits(Hour) + ':' + TwoDigits(Minute);
}

TDateTime TRPTime::ToDateTime() const
{
    if (!IsValid())
        return 0;
    // IsValid lets 31 February through, and EncodeDate then throws, so callers must be ready for
    // DateEncodeError.
    return EncodeDate(2000 + Year, Month, Day) + EncodeTime(Hour, Minute, 0, 0);
}

std::optional<TRPTime> TRPTime::FromDateTime(const QDate& date, const QTime& time)
{
    // The year limits are what one byte can hold: 2000 is stored as 0 and 2255 as 255. Seconds are
    // dropped, not rounded.
    if (!date.isValid() || !time.isValid() || !InRange(date.year(), 2000, 2255))
        return std::nullopt;
    return TRPTime{static_cast<std::uint8_t>(time.minute()), static_cast<std::uint8_t>(time.hour()),
                   static_cast<std::uint8_t>(date.day()), static_cast<std::uint8_t>(date.month()),
                   static_cast<std::uint8_t>(date.year() - 2000)};
}

bool TRPTimeSec::IsValid() const
{
    return Second <= 59 && Time().IsValid();
}

QString TRPTimeSec::ToString() const
{
    if (!IsValid())
        return {};
    return Time().ToString() + ':' + TwoDigits(Second);
}

TDateTime TRPTimeSec::ToDateTime() const
{
    TDateTime date = 0;
    // Date and time are encoded in separate steps so that a bad time does not lose the date: hour
    // 24 on 5 March gives 5 March at midnight, while 31 February gives 0.
    try {
        date = EncodeDate(2000 + Year, Month, Day);
    } catch (const DateEncodeError&) {
        return 0;
    }
    try {
        return date + EncodeTime(Hour, Minute, Second, 0);
    } catch (const DateEncodeError&) {
        return date;
    }
}

std::optional<TRPTimeSec> TRPTimeSec::FromDateTime(const QDate& date, const QTime& time)
{
    const std::optional<TRPTime> t = TRPTime::FromDateTime(date, time);
    if (!t)
        return std::nullopt;
    return TRPTimeSec{
        static_cast<std::uint8_t>(time.second()), t->Minute, t->Hour, t->Day, t->Month, t->Year};
}

QString TCycleStamp::ToString() const
{
    if (!IsValid())
        return {};
    // The copy avoids handing arg a reference to a packed member, which may be unaligned. Number
    // 42 is printed as 00042.
    const std::uint16_t number = Number;
    return QStringLiteral("%1 / ").arg(number, 5, 10, QChar('0')) + TwoDigits(Time.Day) + '.' +
           TwoDigits(Time.Month) + QStringLiteral(".20") + TwoDigits(Time.Year) + ' ' + TwoDigits(Time.Hour) +
           ':' + TwoDigits(Time.Minute);
}

bool TCycleStamp::operator==(const TCycleStamp& other) const
{
    // The struct is packed and has no padding, so comparing its 7 bytes compares the number and
    // each time field, even for invalid times.
    return std::memcmp(this, &other, sizeof(TCycleStamp)) == 0;
}

} // namespace records
