/*
 * Builds the requests and frames of the LUVA structure link and runs its exchanges over a TCP
 * client. An exchange marks the link busy, clears old input, sends its request and reads a reply
 * of known length; a service command reads nothing. No reply is matched to its request by a
 * number, so the clearing before a request is what keeps the two paired. Statuses and structures
 * count only when their Crc8 fits. A reply that stops short leaves as a LinkError, which
 * ReadDeviceStatus alone turns into false.
 */
#include "device/LuvaLink.h"

#include <algorithm>
#include <stdexcept>

#include "device/Crc8.h"
#include "platform/Delay.h"
#include "platform/LinkBusy.h"
#include "platform/TcpClient.h"

namespace device
{

namespace
{

void send(platform::TcpClient& client, const QByteArray& bytes)
{
    client.ClearInput(); // a late reply must never become the head of the next one
    client.Write(bytes);
}

void pause(int ms)
{
    // A wait of 0 skips Delay altogether, so the message loop gets no turn at that point.
    if (ms > 0)
        platform::Delay(ms);
}

std::uint8_t low(std::uint16_t value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

std::uint8_t high(std::uint16_t value)
{
    return static_cast<std::uint8_t>(value >> 8);
}

// Callers run this before they touch the link, so a record of the wrong size throws with nothing
// sent: Normir takes exactly 48 bytes, Settings 32, Ident 384.
void checkSize(LuvaStructure structure, std::size_t size)
{
    if (static_cast<int>(size) != Info(structure).size)
        throw std::logic_error("record size does not fit the LUVA structure");
}

} // namespace

// When no structure has the number, as for 3, the output argument keeps its old value.
bool StructureOfNumber(int number, LuvaStructure& structure)
{
    for (LuvaStructure s : {LuvaStructure::Normir, LuvaStructure::Settings, LuvaStructure::Ident}) {
        if (Info(s).number == number) {
            structure = s;
            return true;
        }
    }
    return false;
}

QByteArray LuvaRequest(const std::array<std::uint8_t, 7>& head)
{
    QByteArray bytes(reinterpret_cast<const char*>(head.data()), static_cast<qsizetype>(head.size()));
    // The Crc8 covers the seven head bytes alone, so it must be appended before CR LF; 7 + 1 + 2
    // makes the 10 bytes of a request.
    bytes.append(static_cast<char>(Crc8(bytes)));
    bytes.append("\r\n", 2);
    return bytes;
}

QByteArray LuvaStatusRequest(LuvaStatusKind kind)
{
    switch (kind) {
    case LuvaStatusKind::Monitoring:
        return LuvaRequest({0x0B, kLuvaOpStatus, 0x01, 0x00, 0x00, 0x00, 0xA2});
    case LuvaStatusKind::Service:
        return LuvaRequest({0x0B, kLuvaOpStatus, 0x01, 0x00, 0x00, 0x00, 0x00});
    case LuvaStatusKind::Board:
        break;
    }
    return LuvaRequest({0x0B, kLuvaOpStatus, 0x00, 0x00, 0x00, 0x00, 0xA2});
}

QByteArray LuvaReadRequest(LuvaStructure structure)
{
    const LuvaStructureInfo info = Info(structure);
    // The length travels low byte first: 0x0181 of Ident goes out as 81 01.
    return LuvaRequest(
        {0x0B, kLuvaOpRead, info.number, 0x00, 0x00, low(info.readLength), high(info.readLength)});
}

QByteArray LuvaWriteRequest(LuvaStructure structure, std::uint8_t argument)
{
    const LuvaStructureInfo info = Info(structure);
    return LuvaRequest(
        {0x0B, kLuvaOpWrite, info.number, argument, 0x00, low(info.writeLength), high(info.writeLength)});
}

QByteArray LuvaServiceRequest(std::uint8_t subCode, std::uint8_t sensor, std::uint8_t action,
                              std::uint8_t outputs)
{
    return LuvaRequest({0x0B, kLuvaOpService, subCode, sensor, action, outputs, 0x00});
}

QByteArray LuvaStructureFrame(QByteArrayView record)
{
    QByteArray frame = record.toByteArray();
    frame.append(static_cast<char>(Crc8(record)));
    frame.append("\r\n", 2);
    return frame;
}

// With the default 50 ms the waits before the request, before the frame and after it are 0, 50, 2
// for Ident, 50, 50, 0 for Settings and 50, 50, 2 for Normir.
LuvaWriteWaits EditorWriteWaits(LuvaStructure structure, int editorPauseMs)
{
    switch (structure) {
    case LuvaStructure::Ident:
        return {0, editorPauseMs, 2};
    case LuvaStructure::Settings:
        return {editorPauseMs, editorPauseMs, 0};
    case LuvaStructure::Normir:
        break;
    }
    return {editorPauseMs, editorPauseMs, 2};
}

bool ReadLuvaStatus(platform::TcpClient& client, LuvaStatusKind kind,
                    std::span<std::uint8_t, kLuvaStatusSize> buffer)
{
    platform::LinkBusy busy;
    // A monitoring buffer keeps its previous status while the reply is awaited, and still has it
    // if ReadExactly throws; the other kinds are left zeroed in that case.
    if (kind != LuvaStatusKind::Monitoring)
        std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    send(client, LuvaStatusRequest(kind));
    const QByteArray reply = client.ReadExactly(kLuvaStatusSize);
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    std::copy(reply.begin(), reply.end(), buffer.begin());
    client.ClearInput();
    // The buffer already holds the received bytes when this is false, so the result must be looked
    // at before they are used.
    return Crc8(buffer.data(), kLuvaStatusSize - 1) == buffer[kLuvaStatusSize - 1];
}

bool ReadDeviceStatus(platform::TcpClient& client, std::span<std::uint8_t, kLuvaStatusSize> buffer)
{
    try {
        return ReadLuvaStatus(client, LuvaStatusKind::Monitoring, buffer);
    } catch (const platform::LinkError&) {
        return false;
    }
}

bool ReadLuvaStructure(platform::TcpClient& client, LuvaStructure structure, std::span<std::uint8_t> record,
                       LuvaCheck* checkOut)
{
    checkSize(structure, record.size());
    platform::LinkBusy busy;
    send(client, LuvaReadRequest(structure));
    const int size = Info(structure).size;
    const QByteArray data = client.ReadExactly(size);
    // The check byte follows the data directly; a time-out here throws before checkOut or record
    // is touched.
    const auto check = static_cast<std::uint8_t>(client.ReadExactly(1).at(0));
    client.ClearInput();
    if (checkOut)
        *checkOut = {Crc8(data), check};
    // A structure whose check fails is never used as data.
    if (Crc8(data) != check)
        return false;
    std::copy(data.begin(), data.end(), record.begin());
    return true;
}

void WriteLuvaStructure(platform::TcpClient& client, LuvaStructure structure, std::uint8_t argument,
                        std::span<const std::uint8_t> record, const LuvaWriteWaits& waits)
{
    checkSize(structure, record.size());
    platform::LinkBusy busy;
    // Copied into a frame before the first pause: the pauses let the message loop run, and a
    // handler could change the record behind the span.
    const QByteArray frame = LuvaStructureFrame(
        QByteArrayView(reinterpret_cast<const char*>(record.data()), static_cast<qsizetype>(record.size())));
    pause(waits.beforeRequestMs);
    send(client, LuvaWriteRequest(structure, argument));
    pause(waits.beforeFrameMs);
    // Plain Write, because send would also clear whatever the device has answered since the
    // request.
    client.Write(frame);
    pause(waits.afterFrameMs);
    client.ReadExactly(kLuvaWriteReplySize); // the device's answer means nothing to the program
    client.ClearInput();
}

void SendServiceCommand(platform::TcpClient& client, std::uint8_t subCode, std::uint8_t sensor,
                        std::uint8_t action, std::uint8_t outputs)
{
    platform::LinkBusy busy;
    send(client, LuvaServiceRequest(subCode, sensor, action, outputs));
}

} // namespace device
