/*
 * Builds and takes apart the requests and data frames of the device links. Both builders write
 * words low byte first and finish with AppendCheck, so the check covers all the fields before it.
 * The parsers copy out header fields without verifying them; a received reply is verified
 * separately by CheckedReplyOk.
 */
#include "device/Frames.h"

#include <algorithm>
#include <cstring>

#include "device/Crc8.h"

namespace device
{

namespace
{

void appendWord(QByteArray& out, std::uint16_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

} // namespace

void AppendCheck(QByteArray& out, LineEnd lineEnd)
{
    // The check is computed before it is appended, and the line end follows it, so neither is
    // covered by the Crc8.
    out.append(static_cast<char>(Crc8(out)));
    if (lineEnd == LineEnd::CrLf)
        out.append("\r\n", 2);
}

QByteArray BuildRequest(std::uint8_t operation, std::uint16_t block, std::uint8_t subCommand,
                        std::uint16_t length, LineEnd lineEnd)
{
    QByteArray out;
    out.reserve(kRequestSize);
    out.append(static_cast<char>(kRequestStart));
    out.append(static_cast<char>(operation));
    appendWord(out, block);
    out.append(static_cast<char>(subCommand));
    appendWord(out, length);
    AppendCheck(out, lineEnd);
    return out;
}

TRequestHeader ParseRequest(QByteArrayView request)
{
    // Fields that a short request does not reach stay zero.
    TRequestHeader header{};
    std::memcpy(&header, request.data(), std::min<std::size_t>(sizeof header, request.size()));
    return header;
}

QByteArray BuildDataFrame(std::uint16_t block, QByteArrayView data, LineEnd lineEnd)
{
    QByteArray out;
    // The 3 spare bytes are the Crc8 and CR LF.
    out.reserve(kFrameHeadSize + data.size() + 3);
    appendWord(out, block);
    // The line end is not counted: 256 data bytes give 261, sent as 05 01.
    appendWord(out, static_cast<std::uint16_t>(FrameLengthField(static_cast<int>(data.size()))));
    out.append(data);
    AppendCheck(out, lineEnd);
    return out;
}

TDataFrameHead FrameHead(QByteArrayView frame)
{
    TDataFrameHead head{};
    std::memcpy(&head, frame.data(), std::min<std::size_t>(sizeof head, frame.size()));
    return head;
}

// The last byte is taken as the check, so the view must end there, without a line end.
bool CheckedReplyOk(QByteArrayView reply)
{
    return !reply.isEmpty() && Crc8(reply.first(reply.size() - 1)) == static_cast<std::uint8_t>(reply.back());
}

bool AckAccepted(QByteArrayView reply)
{
    return reply.size() >= 2 && static_cast<std::uint8_t>(reply[0]) == kAck0 &&
           static_cast<std::uint8_t>(reply[1]) == kAck1;
}

} // namespace device
