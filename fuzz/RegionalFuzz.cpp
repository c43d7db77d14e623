// Numbers and dates as the engineers type and read them: the number parsers and formats of the
// regional layer, the short date, and the device's time records.
#include <QDate>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Regional.h"
#include "records/TimeRecords.h"

using fuzzing::Expect;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::FuzzInput in(data, size);
    const std::uint8_t choice = in.byte();
    const QString text = in.text(64);

    // Parsers: a refusal is a ConvertError and leaves the value alone.
    double number = -99;
    if (!platform::TryStrToFloat(text, number)) {
        Expect(number == -99, "a refused number leaves the value");
        try {
            platform::StrToFloat(text);
            fuzzing::Broken("StrToFloat took what TryStrToFloat refused", text);
        } catch (const platform::ConvertError&) {
        }
    } else {
        Expect(std::isfinite(number), "a parsed number is finite", text);
    }
    int integer = -99;
    if (!platform::TryStrToInt(text, integer)) {
        Expect(integer == -99, "a refused integer leaves the value");
    }

    // Formats: any pattern, any value; the general format reads back.
    const double value = in.real();
    const QString pattern = in.text(24);
    platform::FormatFloat(pattern, value);
    for (const char* fixed : {"0", "0.0", "0.00", "0.0###", "#,##0.00", "0.000E+00"})
        platform::FormatFloat(QString::fromLatin1(fixed), value);
    const QString general = platform::FloatToStr(value);
    // Fifteen digits of the largest doubles round beyond the range; such a text does not read back.
    if (std::isfinite(value) && std::fabs(value) < 1.79769313486231e308) {
        double back = 0;
        Expect(platform::TryStrToFloat(general, back), "FloatToStr reads back", general);
        Expect(back == value || std::fabs(back - value) <= std::fabs(value) * 1e-14,
               "FloatToStr keeps 15 digits", general);
    }
    const QChar key = platform::FilterNumericKey(text.isEmpty() ? QChar() : text[0], (choice & 1) != 0);
    Expect(key.isNull() || key == platform::DecimalSeparator() || key.isDigit() || key.unicode() < 0x20 ||
               key.unicode() == 0x7F || key == QLatin1Char('-'),
           "the key filter passes digits, the separator, controls and minus only");

    // The short date: what parses is shown the same way and parses to the same day.
    const QDate date = QDate::fromString(text, platform::ShortDateFormat());
    if (date.isValid()) {
        Expect(QDate::fromString(platform::DateToStr(date), platform::ShortDateFormat()) == date,
               "a date reads back", text);
    }

    // Time records straight from device bytes.
    std::uint8_t raw[6];
    for (std::uint8_t& b : raw)
        b = in.byte();
    records::TRPTimeSec sec;
    std::memcpy(&sec, raw, sizeof sec);
    const QString secText = sec.ToString();
    Expect(secText.isEmpty() == !sec.IsValid(), "an invalid record has no text");
    sec.ToDateTime();
    const records::TRPTime minute = sec.Time();
    try {
        const records::TDateTime when = minute.ToDateTime();
        if (minute.IsValid()) {
            const QDateTime shown = records::ToQDateTime(when);
            Expect(shown.date().day() == minute.Day && shown.time().minute() == minute.Minute,
                   "a time record encodes its own day and minute", minute.ToString());
        }
    } catch (const records::DateEncodeError&) {
        Expect(minute.IsValid(), "only a valid record can name a day its month lacks");
    }
    const std::int32_t day = static_cast<std::int32_t>(in.dword());
    const QDate fromDay = records::DayNumberToDate(day);
    if (fromDay.isValid()) {
        Expect(records::DateToDayNumber(fromDay) == day, "day numbers read back", QString::number(day));
    }
    return 0;
}
