/*
 * Turns the raw bytes of the device's power and mode logs into text lines. Both public functions
 * share logLines, which walks the buffer record by record and takes the record type, the separator
 * and the event's text function from its caller.
 */
#include "zrt_wifi/DeviceLogs.h"

#include <cstring>

#include "records/ParameterRecords.h"

namespace zrt
{

namespace
{

template <class Record, class Text>
QStringList logLines(QByteArrayView buffer, const QString& separator, Text eventText)
{
    QStringList lines;
    // The whole record must fit, so leftover bytes at the end are ignored.
    for (qsizetype at = 0; at + static_cast<qsizetype>(sizeof(Record)) <= buffer.size();
         at += sizeof(Record)) {
        Record record;
        // Copied out because the buffer's address need not suit the record's alignment.
        std::memcpy(&record, buffer.data() + at, sizeof record);
        if (!record.IsEmpty())
            lines << record.Time.ToString() + separator + eventText(record);
    }
    return lines;
}

} // namespace

QString PowerEventText(std::uint8_t event)
{
    switch (event) {
    case records::kPowerSwitchedOn:
        return QStringLiteral("Включен");
    case records::kPowerSwitchedOff:
        return QStringLiteral("Выключен");
    default:
        return {};
    }
}

QStringList PowerLogLines(QByteArrayView buffer)
{
    return logLines<records::TPowerEventRecord>(buffer, QStringLiteral(" | "),
                                                [](const auto& r) { return PowerEventText(r.Event); });
}

QStringList ModeLogLines(QByteArrayView buffer)
{
    return logLines<records::TModeEventRecord>(buffer, QStringLiteral("     |     "),
                                               [](const auto& r) { return records::ModeEventText(r.Mode); });
}

} // namespace zrt
