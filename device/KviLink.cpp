/*
 * Reads the reader's whole image and writes its parameter blocks over a serial port, one block at
 * a time. The block number decides both the frame size and the place in the image: parameter
 * blocks come first, pages follow from kFirstPageBlock. Reading repeats a block until
 * CheckKviReply passes it, within a failure budget shared by the whole read; writing stops at the
 * first block that is not acknowledged. Bad arguments throw, while a SerialError is caught and
 * returned in the result. The port must be open beforehand, which OpenKviPort does along with
 * setting the timeouts.
 */
#include "device/KviLink.h"

#include <QLoggingCategory>
#include <cstring>
#include <stdexcept>

#include "device/Crc8.h"
#include "device/Frames.h"
#include "platform/Delay.h"
#include "platform/SerialPort.h"

namespace device
{

// Debug messages are off by default; enabling this category shows each failed attempt.
Q_LOGGING_CATEGORY(lcKvi, "device.kvi", QtWarningMsg)

namespace
{

// The range is checked before narrowing to 16 bits; otherwise 65536 would wrap to block 0 and pass
// as valid.
std::uint16_t checkedReaderBlock(int block)
{
    if (block < 0 || block >= kvi::kTotalBlocks)
        throw std::out_of_range("reader block out of range");
    return static_cast<std::uint16_t>(block);
}

// Low byte first: F0 01 is block 496. The casts to unsigned keep a byte above 0x7F from being
// sign-extended into the high half. The frame needs at least two bytes.
std::uint16_t frameBlock(QByteArrayView frame)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(frame[0]) |
                                      (static_cast<std::uint8_t>(frame[1]) << 8));
}

} // namespace

QByteArray KviReadRequest(int block)
{
    const std::uint16_t b = checkedReaderBlock(block);
    return BuildRequest(kvi::kOpRead, b, 0,
                        b < kvi::kFirstPageBlock ? kvi::kParamFrameLength : kvi::kPageFrameLength,
                        LineEnd::None);
}

// Only parameter blocks can be written, so page numbers are refused here although KviReadRequest
// accepts them.
QByteArray KviWriteRequest(int block)
{
    if (block < 0 || block >= kvi::kParamBlocks)
        throw std::out_of_range("reader write block out of range");
    return BuildRequest(kvi::kOpWrite, static_cast<std::uint16_t>(block), 0, kvi::kParamFrameLength,
                        LineEnd::None);
}

QByteArray KviWriteFrame(int block, QByteArrayView data)
{
    // The size must match exactly because KviWriteRequest has already announced the fixed
    // kParamFrameLength.
    if (block < 0 || block >= kvi::kParamBlocks || data.size() != kvi::kParamDataSize)
        throw std::out_of_range("reader write frame out of range");
    return BuildDataFrame(static_cast<std::uint16_t>(block), data, LineEnd::None);
}

std::size_t KviBlockOffset(int block)
{
    const std::uint16_t b = checkedReaderBlock(block);
    if (b < kvi::kFirstPageBlock)
        return std::size_t{kvi::kParamDataSize} * b;
    // Pages are counted from kFirstPageBlock: block kFirstPageBlock + 2 lies two page sizes past
    // kOperativeOffset.
    return kvi::kOperativeOffset +
           std::size_t{kvi::kPageDataSize} * static_cast<std::size_t>(b - kvi::kFirstPageBlock);
}

int KviBlockDataSize(int block)
{
    return checkedReaderBlock(block) < kvi::kFirstPageBlock ? kvi::kParamDataSize : kvi::kPageDataSize;
}

KviReplyCheck CheckKviReply(QByteArrayView frame, int requestedBlock)
{
    // A frame shorter than its head and check counts as a bad CRC; this also makes the byte
    // accesses below valid.
    if (frame.size() < kvi::kFrameHeadSize + 1)
        return KviReplyCheck::BadCrc;
    const auto body = frame.first(frame.size() - 1);
    if (Crc8(body) != static_cast<std::uint8_t>(frame.back()))
        return KviReplyCheck::BadCrc;
    // The block number is compared only once the CRC holds, since in a damaged frame it would mean
    // nothing.
    if (frameBlock(frame) != static_cast<std::uint16_t>(requestedBlock))
        return KviReplyCheck::WrongBlock;
    return KviReplyCheck::Good;
}

bool KviAckAccepted(QByteArrayView reply)
{
    // The reply must have its full size, unlike in AckAccepted; the value of the last byte is
    // still ignored.
    return reply.size() == kvi::kAckSize && static_cast<std::uint8_t>(reply[0]) == kvi::kAck0 &&
           static_cast<std::uint8_t>(reply[1]) == kvi::kAck1;
}

bool OpenKviPort(platform::SerialPort& port, const QString& path, int baudRate, const KviSettings& settings)
{
    if (!port.Open(path, baudRate))
        return false;
    port.SetReadTimeout(settings.readTimeoutMs);
    port.SetWriteTimeout(settings.writeTimeoutMs);
    // Drops whatever was buffered before this session, so the first reply starts clean.
    port.Purge();
    return true;
}

KviReadResult KviReadImage(platform::SerialPort& port, std::span<std::uint8_t> destination,
                           const KviProgress& progress, const KviSettings& settings)
{
    if (destination.size() < kvi::kReadableSize)
        throw std::invalid_argument("reader image buffer too small");
    // After a failure, the blocks already copied stay in the destination and blocksDone tells how
    // many there are.
    KviReadResult result;
    // Reused for both kinds of block, so after a parameter block only the first got bytes belong
    // to the reply.
    QByteArray frame(kvi::kPageFrameLength, '\0');
    try {
        for (int block = 0; block < kvi::kTotalBlocks; ++block) {
            const bool param = block < kvi::kFirstPageBlock;
            const int dataSize = param ? kvi::kParamDataSize : kvi::kPageDataSize;
            const int bodySize = kvi::kFrameHeadSize + dataSize; // the frame without its Crc8
            const QByteArray request = KviReadRequest(block);
            for (;;) {
                // What is still on its way from an earlier reply must not become the head of this one.
                port.Purge();
                port.Write(request);
                if (param)
                    platform::Delay(settings.paramPauseMs);
                int got = port.Read(frame.data(), bodySize);
                // The check byte is read only after a complete body; a short body goes straight to
                // the retry without another read.
                if (got == bodySize)
                    got += port.Read(frame.data() + bodySize, 1);
                const KviReplyCheck check = got == bodySize + 1
                                                ? CheckKviReply(QByteArrayView(frame).first(got), block)
                                                : KviReplyCheck::BadCrc;
                if (check == KviReplyCheck::Good)
                    break;
                qCDebug(lcKvi) << "block" << block
                               << (check == KviReplyCheck::BadCrc ? "bad crc" : "wrong block") << "bytes"
                               << got;
                // The count runs across blocks and is not reset by a good reply. It is compared
                // before being incremented: with a budget of 3, three failures are retried and the
                // fourth ends the read.
                if (result.failedAttempts++ >= kvi::kFailureBudget) {
                    const bool crc = check == KviReplyCheck::BadCrc;
                    result.outcome =
                        param ? (crc ? KviReadOutcome::ParamBadCrc : KviReadOutcome::ParamWrongBlock)
                              : (crc ? KviReadOutcome::PageBadCrc : KviReadOutcome::PageWrongBlock);
                    return result;
                }
            }
            // Only a checked frame gets this far, so a bad reply never overwrites the destination.
            // The head is skipped and the Crc8 left out.
            std::memcpy(destination.data() + KviBlockOffset(block), frame.constData() + kvi::kFrameHeadSize,
                        static_cast<std::size_t>(dataSize));
            ++result.blocksDone;
            if (progress)
                progress(result.blocksDone);
        }
    } catch (const platform::SerialError& e) {
        result.outcome = KviReadOutcome::PortFailure;
        result.portError = QString::fromStdString(e.what());
        return result;
    }
    result.outcome = KviReadOutcome::Done;
    return result;
}

KviWriteResult KviWriteBlocks(platform::SerialPort& port, std::size_t startOffset, int count,
                              std::span<const std::uint8_t> source, const KviProgress& progress)
{
    // The source is the image from offset 0, not just the part to write: starting at two block
    // sizes with count 3 writes blocks 2 to 4 and needs five blocks of source. A negative count is
    // rejected before the casts, which would turn it into a huge number.
    if (startOffset % kvi::kParamDataSize != 0 || count < 0 ||
        startOffset + std::size_t{kvi::kParamDataSize} * static_cast<std::size_t>(count) > source.size() ||
        startOffset / kvi::kParamDataSize + static_cast<std::size_t>(count) > std::size_t{kvi::kParamBlocks})
        throw std::out_of_range("reader write range");
    KviWriteResult result;
    const int first = static_cast<int>(startOffset / kvi::kParamDataSize);
    try {
        for (int i = 0; i < count; ++i) {
            const int block = first + i;
            const QByteArray request = KviWriteRequest(block);
            const QByteArray frame = KviWriteFrame(
                block, QByteArrayView(reinterpret_cast<const char*>(source.data()) + KviBlockOffset(block),
                                      kvi::kParamDataSize));
            // Only the 3 bytes that answer this block count as its acknowledgement.
            port.Purge();
            // If the request is not written in full, the frame is not sent and got becomes 0,
            // which fails as a missing acknowledgement.
            const bool sent = port.Write(request) == request.size() && port.Write(frame) == frame.size();
            char ack[kvi::kAckSize] = {};
            const int got = sent ? port.Read(ack, kvi::kAckSize) : 0;
            if (!KviAckAccepted(QByteArrayView(ack, got))) {
                qCDebug(lcKvi) << "write of block" << block << "not acknowledged," << got << "bytes";
                // No retry: blocksWritten keeps the number acknowledged so far, and the reader may
                // already hold those new blocks.
                return result;
            }
            ++result.blocksWritten;
            if (progress)
                progress(result.blocksWritten);
        }
    } catch (const platform::SerialError& e) {
        result.portFailure = true;
        result.portError = QString::fromStdString(e.what());
        return result;
    }
    // Reached only when all blocks were acknowledged, or at once for a count of 0, which sends
    // nothing.
    result.done = true;
    return result;
}

} // namespace device
