/*
 * Builds the requests and frames of the block link and carries them over a TCP client. BlockRead,
 * FrameWrite and ShortCommand each run one exchange: mark the link busy, clear old input, send,
 * read a reply of fixed length and clear what is left. They judge at most the reply and let a
 * LinkError through. TransferBlock puts retries on top of the first two, counts failures of every
 * kind together and reports each attempt, so its callers get a result instead of a LinkError from
 * the exchange.
 */
#include "device/ZrtLink.h"

#include <algorithm>
#include <cstring>

#include "device/Crc8.h"
#include "platform/Delay.h"
#include "platform/LinkBusy.h"
#include "platform/TcpClient.h"

namespace device
{

namespace
{

std::uint16_t checkedBlock(int block)
{
    // Q_ASSERT is compiled out of release builds, so keeping the block in range is the caller's
    // duty; the cast would silently shorten a larger number.
    Q_ASSERT(block >= 0 && block < kParamBlockCount);
    return static_cast<std::uint16_t>(block);
}

std::uint16_t checkedPage(int page)
{
    Q_ASSERT(page >= 0 && page < kOperativePageCount);
    return PageBlock(page);
}

// Takes the expected block from the request itself, so BlockRead compares the echo with what was
// really sent.
std::uint16_t requestedBlock(const QByteArray& request)
{
    return ParseRequest(request).block;
}

void copyInto(std::span<std::uint8_t> target, QByteArrayView bytes)
{
    // The smaller of the two sizes limits the copy; a short source leaves the rest of the target
    // as it was.
    std::memcpy(target.data(), bytes.data(), std::min<std::size_t>(target.size(), bytes.size()));
}

void send(platform::TcpClient& client, const QByteArray& bytes)
{
    client.ClearInput(); // a late reply must never become the head of the next one
    client.Write(bytes);
}

} // namespace

QByteArray ReadBlockRequest(int block)
{
    // The long-term block is the one ParameterArea block whose read request names a length of its
    // own.
    const std::uint16_t k = checkedBlock(block);
    return BuildRequest(kOpRead, k, kReadBlock,
                        k == kLongTermBlock ? kLongTermReadLength : kBlockFrameLength);
}

QByteArray ReadPageRequest(int page)
{
    return BuildRequest(kOpRead, checkedPage(page), kReadBlock, kPageFrameLength);
}

QByteArray ProbeRequest()
{
    // The probe, identification and clock reads all name block 0; the sub-command in the third
    // field tells them apart.
    return BuildRequest(kOpRead, 0, kReadProbe, 0);
}

QByteArray IdentificationRequest()
{
    return BuildRequest(kOpRead, 0, kReadIdentification, 0);
}

QByteArray ClockReadRequest()
{
    return BuildRequest(kOpRead, 0, kReadClock, kClockReadArg);
}

QByteArray WriteBlockRequest(int block)
{
    return BuildRequest(kOpWrite, checkedBlock(block), kWriteRaw, kBlockFrameLength);
}

QByteArray WritePageRequest(int page)
{
    return BuildRequest(kOpWrite, checkedPage(page), kWriteRaw, kPageFrameLength);
}

QByteArray WriteRecordRequest(std::uint8_t subCommand, int block)
{
    // The length field covers the record with the adjuster's name behind it, so the frame that
    // follows must come from BuildNamedFrame.
    return BuildRequest(kOpWrite, checkedBlock(block), subCommand, kNamedFrameLength);
}

QByteArray ClockWriteRequest()
{
    return BuildRequest(kOpWrite, 0, kWriteClock, kClockWriteLength);
}

QByteArray WifiKeyWriteRequest()
{
    return BuildRequest(kOpWrite, 0, kWriteWifiKey, kWifiKeyWriteLength);
}

QByteArray StatusRequest(std::uint16_t arg)
{
    return BuildRequest(kOpStatus, 0, 0, arg);
}

QByteArray ServiceRequest(int sensor, std::uint8_t action, std::uint8_t outputs)
{
    Q_ASSERT(sensor >= 0 && sensor <= 3);
    // A service request reuses the fields of a block request: a fixed value stands in the block
    // field, the sensor in the sub-command field, and action and outputs share the length field.
    return BuildRequest(kOpService, kServiceArg, static_cast<std::uint8_t>(sensor),
                        ArgBytes(action, outputs));
}

QByteArray RestartRequest()
{
    // Shares its operation code with the service commands; the value in the block field sets it
    // apart.
    return BuildRequest(kOpService, kRestartArg, 0, 0);
}

QByteArray ReachPreviewRequest(std::uint16_t a, std::uint16_t b)
{
    return BuildRequest(kOpReachPreview, a, 0, b);
}

QByteArray KeepAliveRequest()
{
    return BuildRequest(kOpKeepAlive, 0, 0, 0);
}

QByteArray BuildNamedFrame(std::uint16_t block, QByteArrayView record, QByteArrayView nameField)
{
    // The zero fill pads a short record or name. The name starts at offset kBlockDataSize whatever
    // the record's length, and longer input is cut so that neither part runs into the next.
    QByteArray data(kNamedDataSize, '\0');
    std::memcpy(data.data(), record.data(), std::min<qsizetype>(kBlockDataSize, record.size()));
    std::memcpy(data.data() + kBlockDataSize, nameField.data(),
                std::min<qsizetype>(kNameFieldSize, nameField.size()));
    return BuildDataFrame(block, data);
}

QByteArray BuildClockFrame(const TDeviceClock& clock, QByteArrayView nameField)
{
    TClockFrame frame{};
    frame.clock = clock;
    std::memcpy(frame.NameField, nameField.data(), std::min<qsizetype>(kNameFieldSize, nameField.size()));
    // Computed once clock and name are in place, over every byte in front of check; a field added
    // to TClockFrame before check is covered as well.
    frame.check = Crc8(reinterpret_cast<const std::uint8_t*>(&frame), offsetof(TClockFrame, check));
    frame.lineEnd[0] = 0x0D;
    frame.lineEnd[1] = 0x0A;
    return QByteArray(reinterpret_cast<const char*>(&frame), sizeof frame);
}

QByteArray BuildWifiKeyFrame(QByteArrayView key)
{
    QByteArray out(kWifiKeySize, '\0');
    std::memcpy(out.data(), key.data(), std::min<qsizetype>(kWifiKeySize, key.size()));
    // The check is appended after the padding, so it covers the full kWifiKeySize bytes and not
    // just the characters of the key.
    AppendCheck(out, LineEnd::CrLf);
    return out;
}

BlockReply BlockRead(platform::TcpClient& client, const QByteArray& request, int dataSize, int pauseMs)
{
    platform::LinkBusy busy;
    send(client, request);
    if (pauseMs > 0)
        platform::Delay(pauseMs);
    BlockReply reply;
    // Head and data are read first and the check byte on its own, so reply.frame is exactly the
    // range that the Crc8 covers.
    reply.frame = client.ReadExactly(kFrameHeadSize + dataSize);
    reply.receivedCrc = static_cast<std::uint8_t>(client.ReadExactly(1).at(0));
    reply.receivedAt = std::chrono::steady_clock::now();
    // Drops whatever follows the check byte, so that it is not taken for the start of a later
    // reply.
    client.ClearInput();
    // The Crc8 is tested first, because the block number in a damaged frame proves nothing.
    if (Crc8(reply.frame) != reply.receivedCrc)
        reply.check = BlockCheck::BadCrc;
    else if (!EchoMatches(FrameHead(reply.frame).block, requestedBlock(request)))
        reply.check = BlockCheck::WrongBlock;
    else
        reply.check = BlockCheck::Good;
    return reply;
}

QByteArray FrameWrite(platform::TcpClient& client, const QByteArray& request, const QByteArray& frame,
                      int pauseBeforeMs, int pauseAfterMs)
{
    platform::LinkBusy busy;
    send(client, request);
    if (pauseBeforeMs > 0)
        platform::Delay(pauseBeforeMs);
    client.Write(frame);
    if (pauseAfterMs > 0)
        platform::Delay(pauseAfterMs);
    // The bytes are returned unjudged: a refusal looks like success to a caller that does not test
    // them with AckAccepted. A missing reply raises LinkError instead.
    const QByteArray reply = client.ReadExactly(kAckSize);
    client.ClearInput();
    return reply;
}

QByteArray StatusRead(platform::TcpClient& client, const QByteArray& request)
{
    return ShortCommand(client, request, kStatusSize);
}

QByteArray ShortCommand(platform::TcpClient& client, const QByteArray& request, int replySize)
{
    platform::LinkBusy busy;
    send(client, request);
    // With no reply expected the function returns right after sending; a late answer would be
    // cleared by the next send.
    if (replySize <= 0)
        return {};
    const QByteArray reply = client.ReadExactly(replySize);
    client.ClearInput();
    return reply;
}

void RestartDevice(platform::TcpClient& client)
{
    // Neither the reply nor its absence is reported, so the caller cannot tell from this call
    // whether the device restarted.
    try {
        ShortCommand(client, RestartRequest(), kAckSize);
    } catch (const platform::LinkError&) {
    }
}

// Moves one block or page until it succeeds or kMaxFailedAttempts attempts have failed. The size
// of data decides which of the two it is. Callers must look at result.last: anything but Done
// means that the transfer gave up, and for a read that data was left untouched.
TransferResult TransferBlock(platform::TcpClient& client, TransferDirection direction, int deviceBlock,
                             std::span<std::uint8_t> data, const BlockReporter& report,
                             const LinkSettings& settings)
{
    const int dataSize = static_cast<int>(data.size());
    Q_ASSERT(dataSize == kBlockDataSize || dataSize == kPageDataSize);
    const bool page = dataSize == kPageDataSize;
    const std::uint16_t shown = static_cast<std::uint16_t>(deviceBlock & kBlockMask);
    // The page flag is set here whether or not deviceBlock carried it; reports use the masked
    // number without it.
    const std::uint16_t wire = page ? static_cast<std::uint16_t>(shown | kPageFlag) : shown;
    const std::uint16_t length = static_cast<std::uint16_t>(FrameLengthField(dataSize));
    TransferResult result;
    // Counts before it reports, so a report includes its own failure. A bad CRC, then a wrong
    // block, then a good reply report 1, 2 and 2, and the result ends as Done with 2 failed
    // attempts.
    auto tell = [&](BlockAttempt attempt) {
        result.last = attempt;
        if (attempt != BlockAttempt::Done)
            ++result.failedAttempts;
        if (report)
            report(BlockReport{attempt, shown, result.failedAttempts});
    };
    for (;;) {
        {
            // Held around the whole attempt, so the retry pause and the message processing below
            // run with the link still marked busy; it is released before the next attempt starts.
            platform::LinkBusy busy;
            try {
                if (direction == TransferDirection::Read) {
                    const QByteArray request = BuildRequest(kOpRead, wire, kReadBlock, length);
                    const BlockReply reply = BlockRead(client, request, dataSize);
                    // Set for each complete reply, even a rejected one, so after retries it is the
                    // time of the latest.
                    result.receivedAt = reply.receivedAt;
                    switch (reply.check) {
                    case BlockCheck::BadCrc:
                        tell(BlockAttempt::BadCrc);
                        platform::Delay(settings.retryPauseMs);
                        break;
                    case BlockCheck::WrongBlock:
                        tell(BlockAttempt::WrongBlock); // tried again at once
                        // Leaves the switch only; the failure count at the end of the loop decides
                        // whether another attempt follows.
                        break;
                    case BlockCheck::Good:
                        copyInto(data, reply.data());
                        tell(BlockAttempt::Done);
                        return result;
                    }
                } else {
                    const QByteArray request = BuildRequest(kOpWrite, wire, kWriteRaw, length);
                    const QByteArray frame = BuildDataFrame(
                        wire, QByteArrayView(reinterpret_cast<const char*>(data.data()), dataSize));
                    // The pause lies between request and frame. A retry sends both again, since a
                    // refused frame needs a new request in front of it.
                    if (AckAccepted(FrameWrite(client, request, frame, settings.writePauseMs))) {
                        tell(BlockAttempt::Done);
                        platform::ProcessMessages();
                        return result;
                    }
                    tell(BlockAttempt::WriteRefused);
                    platform::Delay(settings.retryPauseMs);
                }
            } catch (const platform::LinkError&) {
                tell(BlockAttempt::LinkError);
                platform::ProcessMessages();
                // After the last permitted failure there is no further attempt to prepare for, so
                // the clearing and the pause are skipped.
                if (result.failedAttempts < kMaxFailedAttempts) {
                    client.ClearInput();
                    platform::Delay(settings.retryPauseMs);
                }
            }
        }
        // Reached only after a failed attempt, as success returns from inside the loop.
        if (result.failedAttempts >= kMaxFailedAttempts)
            return result;
    }
}

} // namespace device
