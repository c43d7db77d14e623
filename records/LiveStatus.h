#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace records
{

// TLiveStatus: the live state of a ZRT device, its reply to the status request. Byte 63 is the Crc8 of
// bytes 0 to 62. Bit i of a bit byte stands for item i + 1 of its list in the monitoring window.
struct __attribute__((packed)) TLiveStatus {
    std::uint8_t inputs;       // 0
    std::uint8_t outputs;      // 1: relays; also where the service mode starts its outputs from
    std::uint8_t sounds;       // 2
    std::uint8_t states;       // 3
    std::uint8_t errors1;      // 4
    std::uint8_t errors2;      // 5
    std::uint8_t mode;         // 6: 0 to 3
    std::uint16_t adc[4];      // 7, 9, 11, 13: ADC codes of sensors 1 to 4
    std::uint16_t indicator1;  // 15, x0.01
    std::uint16_t indicator2;  // 17, x0.01
    std::uint8_t errorCode;    // 19: shown while bytes 4-5 are not zero
    std::uint16_t capacity;    // 20, x0.01
    std::uint16_t load;        // 22, x0.01
    std::int16_t totalReach;   // 24, x0.01
    std::int16_t boomAngle;    // 26, x0.1
    std::int16_t craneAngle;   // 28, x0.1
    std::int16_t armAngle;     // 30, x0.1
    std::int16_t mainReach;    // 32, x0.01
    std::int16_t armReach;     // 34, x0.01
    std::uint8_t errors3;      // 36
    std::uint8_t unused[26];   // 37 to 62
    std::uint8_t check;        // 63
};
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(TLiveStatus) == 64);
static_assert(offsetof(TLiveStatus, outputs) == 1);
static_assert(offsetof(TLiveStatus, sounds) == 2);
static_assert(offsetof(TLiveStatus, states) == 3);
static_assert(offsetof(TLiveStatus, errors1) == 4);
static_assert(offsetof(TLiveStatus, errors2) == 5);
static_assert(offsetof(TLiveStatus, mode) == 6);
static_assert(offsetof(TLiveStatus, adc) == 7);
static_assert(offsetof(TLiveStatus, indicator1) == 15);
static_assert(offsetof(TLiveStatus, indicator2) == 17);
static_assert(offsetof(TLiveStatus, errorCode) == 19);
static_assert(offsetof(TLiveStatus, capacity) == 20);
static_assert(offsetof(TLiveStatus, load) == 22);
static_assert(offsetof(TLiveStatus, totalReach) == 24);
static_assert(offsetof(TLiveStatus, boomAngle) == 26);
static_assert(offsetof(TLiveStatus, craneAngle) == 28);
static_assert(offsetof(TLiveStatus, armAngle) == 30);
static_assert(offsetof(TLiveStatus, mainReach) == 32);
static_assert(offsetof(TLiveStatus, armReach) == 34);
static_assert(offsetof(TLiveStatus, errors3) == 36);
static_assert(offsetof(TLiveStatus, unused) == 37);
static_assert(offsetof(TLiveStatus, check) == 63);
static_assert(std::is_trivially_copyable_v<TLiveStatus>);

constexpr int kLiveStatusSize = sizeof(TLiveStatus);
constexpr int kSensorCount = 4;

// The status from a buffer; bytes the buffer does not have are zero.
TLiveStatus DecodeLiveStatus(std::span<const std::uint8_t> bytes);

// The device reports an error while the 16-bit value at bytes 4-5 is not zero.
bool HasDeviceError(const TLiveStatus& status);
// "E-" followed by the error code in decimal (both configurators' devices).
QString DeviceErrorText(std::uint8_t code);

// Rows of the monitoring window's sensor list: the ADC codes of sensors 1 to 4, unsigned decimal.
QStringList SensorRowTexts(const TLiveStatus& status);
// Rows of its value list: capacity, load, main boom reach, arm reach, total reach, boom angle, arm
// angle, crane angle (scaled, general float form), mode + 1, indicator 1 (or the error), indicator 2.
QStringList ValueRowTexts(const TLiveStatus& status);

// A display-board indicator: raw x 0.01, with two decimals up to 9999 and one above.
QString BoardIndicatorText(std::uint16_t raw);
// The board's first indicator: indicator 1, or the error while there is one.
QString BoardFirstIndicatorText(const TLiveStatus& status);

} // namespace records
