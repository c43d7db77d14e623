/*
 * Turns the raw status bytes of the device into the texts and alarm zones shown by the monitoring
 * window and the display board. The row, indicator and zone functions work on a decoded
 * TLuvaStatus and keep nothing between calls, so DecodeStatus comes first. readDisplayBoard runs
 * the board's whole path: it clears the device status, reads a reply over the main window's link,
 * stores it, and formats it once its check has passed.
 */
#include "luva_wifi/StatusViews.h"

#include <algorithm>
#include <array>

#include "device/LuvaLink.h"
#include "platform/Regional.h"
#include "platform/TcpClient.h"
#include "records/LiveStatus.h"
#include "records/RecordBytes.h"
#include "windows/MainWindowLink.h"

namespace luva
{

namespace
{

// Whole percent of a load at which the board turns yellow and red.
constexpr int kYellowPercent = 90;
constexpr int kRedPercent = 110;
constexpr int kBoardSensors = 2;

QString hundredths(double raw)
{
    return platform::FloatToStr(raw * 0.01);
}

} // namespace

records::TLuvaStatus DecodeStatus(std::span<const std::uint8_t> bytes)
{
    // Zero-filled first, so a short span leaves the trailing fields at zero; a longer one is cut
    // at the record's size.
    std::array<std::uint8_t, sizeof(records::TLuvaStatus)> raw{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), raw.size()), raw.begin());
    return records::ReadRecord<records::TLuvaStatus>(raw.data());
}

QStringList SensorRowTexts(const records::TLuvaStatus& status)
{
    QStringList rows;
    for (int i = 0; i < records::kLuvaSensors; ++i) {
        const std::uint16_t code = status.Adc[i];
        rows << QString::number(code);
    }
    // The loads follow the codes because the window's row labels stand in that order.
    for (int i = 0; i < records::kLuvaSensors; ++i) {
        const std::int16_t load = status.Load[i];
        rows << hundredths(load);
    }
    return rows;
}

QStringList ValueRowTexts(const records::TLuvaStatus& status, std::uint32_t polls)
{
    // Mode counts from 0 in the record and from 1 on screen: a stored 0 shows as 1.
    const std::uint16_t indicator = status.Indicator1;
    return {
        QString::number(status.Mode + 1),
        hundredths(indicator),
        status.Errors != 0 ? records::DeviceErrorText(status.ErrorCode) : QStringLiteral("0"),
        QString::number(polls),
    };
}

QString BoardFirstIndicatorText(const records::TLuvaStatus& status)
{
    const std::uint16_t indicator = status.Indicator1;
    return status.Errors != 0 ? records::DeviceErrorText(status.ErrorCode)
                              : platform::FormatFloat(QStringLiteral("0.0"), indicator * 0.01);
}

windows::AlarmZone LoadZone(std::int16_t load)
{
    // Division drops the fraction before comparing: 8999 gives 89 and green, 9000 yellow, 10999
    // gives 109 and still yellow, 11000 red. Negative loads are green.
    const int percent = load / 100; // toward zero
    if (percent >= kRedPercent)
        return windows::AlarmZone::Red;
    if (percent >= kYellowPercent)
        return windows::AlarmZone::Yellow;
    return windows::AlarmZone::Green;
}

QList<windows::AlarmZone> BoardZones(const records::TLuvaStatus& status)
{
    QList<windows::AlarmZone> zones;
    for (int i = 0; i < kBoardSensors; ++i) {
        const std::int16_t load = status.Load[i];
        const windows::AlarmZone zone = LoadZone(load);
        // A zone shared by both sensors is listed once, in order of first appearance.
        if (!zones.contains(zone))
            zones << zone;
    }
    return zones;
}

std::optional<windows::BoardReading> readDisplayBoard(windows::MainWindowLink& main, windows::DeviceStatus& deviceStatus)
{
    // The board's status starts from zeroes: a link that fails leaves them.
    deviceStatus.clear(device::kLuvaStatusSize);
    // A local buffer, so that an exception during the read leaves the cleared status untouched.
    std::array<std::uint8_t, device::kLuvaStatusSize> reply{};
    bool good = false;
    try {
        good = device::ReadLuvaStatus(main.client(), device::LuvaStatusKind::Board, reply);
    } catch (const platform::LinkError&) {
        return std::nullopt;
    }
    // The reply is kept even when it fails its check; only the board's indicators ignore it.
    deviceStatus.store(reply);
    // A status that fails its check is a failed poll: the board keeps what it shows.
    if (!good)
        return std::nullopt;
    const records::TLuvaStatus status = DecodeStatus(deviceStatus.first(device::kLuvaStatusSize));
    windows::BoardReading reading;
    reading.first = BoardFirstIndicatorText(status);
    reading.zones = BoardZones(status);
    return reading;
}

} // namespace luva
