/*
 * Copies a device reply into the status struct and turns its raw counts into display strings.
 * Decoding comes first; the text functions then read the struct and change nothing. HasDeviceError
 * alone decides whether the first indicator shows its value or the error code, so the value list
 * and the board switch together.
 */
#include "records/LiveStatus.h"

#include <algorithm>
#include <cstring>

#include "platform/Regional.h"

namespace records
{

namespace
{

// Scaled values read as the device means them: raw counts times the unit's step.
QString scaled(double raw, double step)
{
    return platform::FloatToStr(raw * step);
}

} // namespace

TLiveStatus DecodeLiveStatus(std::span<const std::uint8_t> bytes)
{
    // Zeroed first because the copy below may be shorter than the struct; bytes beyond the
    // struct's 64 are ignored. The check byte is copied but not compared here.
    TLiveStatus status{};
    std::memcpy(&status, bytes.data(), std::min<std::size_t>(sizeof status, bytes.size()));
    return status;
}

bool HasDeviceError(const TLiveStatus& status)
{
    return status.errors1 != 0 || status.errors2 != 0;
}

QString DeviceErrorText(std::uint8_t code)
{
    return QStringLiteral("E-") + QString::number(code);
}

QStringList SensorRowTexts(const TLiveStatus& status)
{
    QStringList rows;
    for (int i = 0; i < kSensorCount; ++i) {
        const std::uint16_t code = status.adc[i];
        rows << QString::number(code);
    }
    return rows;
}

QStringList ValueRowTexts(const TLiveStatus& status)
{
    // Row order is fixed and differs from the byte order in the struct. A boomAngle of 455 shows
    // as 45.5, and mode 0 as 1.
    return {
        scaled(status.capacity, 0.01),
        scaled(status.load, 0.01),
        scaled(status.mainReach, 0.01),
        scaled(status.armReach, 0.01),
        scaled(status.totalReach, 0.01),
        scaled(status.boomAngle, 0.1),
        scaled(status.armAngle, 0.1),
        scaled(status.craneAngle, 0.1),
        QString::number(status.mode + 1),
        HasDeviceError(status) ? DeviceErrorText(status.errorCode) : scaled(status.indicator1, 0.01),
        scaled(status.indicator2, 0.01),
    };
}

QString BoardIndicatorText(std::uint16_t raw)
{
    // The switch keeps four digits near the limit: 9999 gives 99.99 and 10000 gives 100.0.
    return platform::FormatFloat(raw > 9999 ? QStringLiteral("0.0") : QStringLiteral("0.00"), raw * 0.01);
}

QString BoardFirstIndicatorText(const TLiveStatus& status)
{
    return HasDeviceError(status) ? DeviceErrorText(status.errorCode) : BoardIndicatorText(status.indicator1);
}

} // namespace records
