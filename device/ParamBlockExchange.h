#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "device/ZrtLink.h"

namespace platform
{
class TcpClient;
}

namespace device
{

// The single-block exchanges of the parameter editors: reads and writes of ParameterArea blocks, the
// device clock and the Wi-Fi key. Each holds the link-busy flag while it runs and lets the client's
// platform::LinkError through to its caller.

// The adjuster's name as every named write carries it: Windows-1251, cut to 32 bytes, zero padded.
QByteArray NameField(const QString& adjusterName);

// Reads ParameterArea block k (block 8 is requested with its own length). When the reply's Crc8 and
// echoed block number fit, data (when given) receives the 256 data bytes; otherwise it is untouched.
// pauseMs is a wait between the request and the reading of the reply, which some pages make.
BlockCheck ReadParamBlock(platform::TcpClient& client, int block, QByteArray* data = nullptr,
                          int pauseMs = 0);

// Writes a 256-byte record followed by the adjuster's name (sub-commands kWriteNormalisation,
// kWriteRecord, kWriteIdentification). Returns the device's 3-byte reply.
QByteArray WriteParamBlock(platform::TcpClient& client, int block, std::uint8_t subCommand,
                           QByteArrayView record, const QString& adjusterName);

// Writes 256 plain data bytes into block k (sub-command 0). Returns the device's 3-byte reply.
QByteArray WriteRawBlock(platform::TcpClient& client, int block, QByteArrayView data);

// The device clock as read: good when its Crc8 fits; both check values for the caption that reports a
// mismatch.
struct ClockReading {
    bool good = false;
    TDeviceClock clock{};
    std::uint8_t computedCrc = 0;
    std::uint8_t receivedCrc = 0;
};
ClockReading ReadDeviceClock(platform::TcpClient& client);

// The clock bytes for a moment: the year without its hundreds (year % 100) and the day of the week of
// that date, 1 for Sunday to 7 for Saturday. An invalid moment gives nothing.
std::optional<TDeviceClock> DeviceClockAt(const QDateTime& moment);

// Sets the device clock; the frame carries the adjuster's name. Returns the device's 3-byte reply.
QByteArray WriteDeviceClock(platform::TcpClient& client, const TDeviceClock& clock,
                            const QString& adjusterName);

// Sets the key of the device's access point: the key bytes (at most 8, zero padded), their Crc8 and the
// line end. Returns the device's 3-byte reply, accepted when it begins AA BB.
QByteArray WriteWifiKey(platform::TcpClient& client, QByteArrayView key);

} // namespace device
