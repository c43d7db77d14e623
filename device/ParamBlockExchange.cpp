/*
 * Turns parameter blocks, the device clock and the Wi-Fi key into requests and frames and passes
 * them to the functions of ZrtLink, which send them, wait and collect the reply. Reads come back
 * with the verdict of their check; writes return the raw acknowledgement, which the caller has to
 * judge. Nothing is tried again here.
 */
#include "device/ParamBlockExchange.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cstring>

#include "device/Crc8.h"
#include "platform/TcpClient.h"
#include "platform/Text1251.h"

namespace device
{

QByteArray NameField(const QString& adjusterName)
{
    QByteArray field(kNameFieldSize, '\0');
    platform::WriteFixedText(reinterpret_cast<std::uint8_t*>(field.data()), kNameFieldSize, adjusterName);
    return field;
}

BlockCheck ReadParamBlock(platform::TcpClient& client, int block, QByteArray* data, int pauseMs)
{
    // The long-term block differs only in the length its request names; the reply is read as 256
    // data bytes for every block.
    const BlockReply reply = BlockRead(client, ReadBlockRequest(block), kBlockDataSize, pauseMs);
    if (reply.check == BlockCheck::Good && data)
        *data = reply.data();
    // A LinkError bypasses this return, so a returned BlockCheck means that a whole frame arrived.
    return reply.check;
}

QByteArray WriteParamBlock(platform::TcpClient& client, int block, std::uint8_t subCommand,
                           QByteArrayView record, const QString& adjusterName)
{
    const QByteArray request = WriteRecordRequest(subCommand, block);
    // The block number goes out twice, in the request and in the frame, so both are built from the
    // same argument.
    const QByteArray frame =
        BuildNamedFrame(static_cast<std::uint16_t>(block), record, NameField(adjusterName));
    return FrameWrite(client, request, frame, kWritePauseMs);
}

QByteArray WriteRawBlock(platform::TcpClient& client, int block, QByteArrayView data)
{
    QByteArray bytes(kBlockDataSize, '\0');
    // Short data is padded with zeros and long data cut: 10 bytes become those 10 and 246 zeros.
    std::copy_n(data.begin(), std::min<qsizetype>(kBlockDataSize, data.size()), bytes.begin());
    const QByteArray request = WriteBlockRequest(block);
    const QByteArray frame = BuildDataFrame(static_cast<std::uint16_t>(block), bytes);
    return FrameWrite(client, request, frame, kWritePauseMs);
}

ClockReading ReadDeviceClock(platform::TcpClient& client)
{
    const QByteArray reply = ShortCommand(client, ClockReadRequest(), kClockSize + 1);
    ClockReading reading;
    // Copied before the check, so clock holds the received bytes even when good ends up false.
    std::memcpy(&reading.clock, reply.constData(), kClockSize);
    reading.computedCrc = Crc8(reply.first(kClockSize));
    reading.receivedCrc = static_cast<std::uint8_t>(reply.at(kClockSize));
    reading.good = reading.computedCrc == reading.receivedCrc;
    return reading;
}

std::optional<TDeviceClock> DeviceClockAt(const QDateTime& moment)
{
    if (!moment.isValid())
        return std::nullopt;
    const QDate date = moment.date();
    const QTime time = moment.time();
    TDeviceClock clock{};
    clock.second = static_cast<std::uint8_t>(time.second());
    clock.minute = static_cast<std::uint8_t>(time.minute());
    clock.hour = static_cast<std::uint8_t>(time.hour());
    clock.day = static_cast<std::uint8_t>(date.day());
    clock.month = static_cast<std::uint8_t>(date.month());
    // The device keeps the year without its hundreds; years before 0 do not occur on a PC clock.
    clock.year = static_cast<std::uint8_t>(((date.year() % 100) + 100) % 100);
    // Qt counts Saturday as 6, and 6 % 7 + 1 gives 7; Monday's 1 gives 2.
    clock.dayOfWeek = static_cast<std::uint8_t>(date.dayOfWeek() % 7 + 1); // Monday 1 .. Sunday 7 -> Sunday 1
    return clock;
}

QByteArray WriteDeviceClock(platform::TcpClient& client, const TDeviceClock& clock,
                            const QString& adjusterName)
{
    const int pause = kSmallFramePauseMs;
    return FrameWrite(client, ClockWriteRequest(), BuildClockFrame(clock, NameField(adjusterName)), pause,
                      pause);
}

QByteArray WriteWifiKey(platform::TcpClient& client, QByteArrayView key)
{
    // The key frame follows its request without a wait; the pause falls between the frame and the
    // reading of the reply.
    return FrameWrite(client, WifiKeyWriteRequest(), BuildWifiKeyFrame(key), 0,
                      kSmallFramePauseMs);
}

} // namespace device
