#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace platform
{
class SerialPort;
}

namespace device
{

// The KVI reader's serial link: the request header and data frames of the device link, sent without
// the line end that the TCP links add. The reader numbers ParameterArea block k as block k and
// OperativeArea page p as block 512 + p.
namespace kvi
{
constexpr int kBaudRate = 460800;
constexpr int kTimeoutMs = 500; // every read and write of the port, in total
constexpr std::uint8_t kOpRead = 0x01;
constexpr std::uint8_t kOpWrite = 0x02;
constexpr int kHeaderSize = 8;
constexpr int kFrameHeadSize = 4; // block and length
constexpr int kParamBlocks = 512;
constexpr int kParamDataSize = 256;
constexpr int kFirstPageBlock = 512;
constexpr int kPageBlocks = 900;
constexpr int kPageDataSize = 528;
constexpr int kTotalBlocks = kParamBlocks + kPageBlocks; // 1,412 request and reply pairs
constexpr std::uint16_t kParamFrameLength = kFrameHeadSize + kParamDataSize + 1; // 261
constexpr std::uint16_t kPageFrameLength = kFrameHeadSize + kPageDataSize + 1;   // 533
constexpr std::size_t kOperativeOffset = 131072;
constexpr std::size_t kReadableSize = kOperativeOffset + std::size_t{kPageDataSize} * kPageBlocks; // 606,272
constexpr int kAckSize = 3;
constexpr std::uint8_t kAck0 = 0xAA;
constexpr std::uint8_t kAck1 = 0xBB;
// Failed read attempts a whole transfer tolerates; the next one ends it.
constexpr int kFailureBudget = 10;
// The reader needs this pause after each ParameterArea request before its reply is read.
constexpr int kParamPauseMs = 10;
// Blocks the write-back sends: the head of the image up to and including the long-term block.
constexpr int kWriteBackBlocks = 9;
} // namespace kvi

// Read request of reader block 0 to 1411 (frame length 261 below 512, 533 from 512 on).
QByteArray KviReadRequest(int block);
// Write request of ParameterArea block 0 to 511.
QByteArray KviWriteRequest(int block);
// The frame of a block write: block, length 261, the 256 data bytes, Crc8 of the 260 bytes before it.
QByteArray KviWriteFrame(int block, QByteArrayView data);
// Image offset of reader block 0 to 1411 and the number of data bytes it carries.
std::size_t KviBlockOffset(int block);
int KviBlockDataSize(int block);

// A received frame (block, length, data, Crc8) of a read of requestedBlock.
enum class KviReplyCheck { Good, BadCrc, WrongBlock };
KviReplyCheck CheckKviReply(QByteArrayView frame, int requestedBlock);
// A write is acknowledged when the 3 bytes of its reply begin AA BB.
bool KviAckAccepted(QByteArrayView reply);

// Time-outs and the pause of a transfer; the reader's window holds them, and tests shorten them.
struct KviSettings {
    int readTimeoutMs = kvi::kTimeoutMs;
    int writeTimeoutMs = kvi::kTimeoutMs;
    int paramPauseMs = kvi::kParamPauseMs;
};

// Opens the port by its path at the given rate, 8 data bits, no parity, 2 stop bits, with the time-outs
// of settings, and drops whatever waits in it. False (see the port's ErrorString) when it fails.
bool OpenKviPort(platform::SerialPort& port, const QString& path, int baudRate = kvi::kBaudRate,
                 const KviSettings& settings = {});

// How a read of the whole recorder ended.
enum class KviReadOutcome {
    Done,
    ParamBadCrc,     // the failure budget ran out on a ParameterArea block with a bad CRC
    ParamWrongBlock, // ... on one that named another block
    PageBadCrc,      // ... on an OperativeArea page
    PageWrongBlock,
    PortFailure, // the port failed (device gone, I/O error)
};
struct KviReadResult {
    KviReadOutcome outcome = KviReadOutcome::Done;
    int blocksDone = 0;
    int failedAttempts = 0;
    QString portError;
};

struct KviWriteResult {
    bool done = false;
    int blocksWritten = 0; // acknowledged, from the first block on
    bool portFailure = false;
    QString portError;
};

// Called after each block with the count of blocks done; the window shows it and runs its messages.
using KviProgress = std::function<void(int blocksDone)>;

// Reads ParameterArea and OperativeArea into destination (at least 606,272 bytes, laid out as the
// image). One failure budget covers the whole transfer. The stale input of a failed attempt is
// dropped before the request is sent again, so a late reply never passes for the next one.
KviReadResult KviReadImage(platform::SerialPort& port, std::span<std::uint8_t> destination,
                           const KviProgress& progress = {}, const KviSettings& settings = {});

// Writes count 256-byte blocks of source starting at image offset startOffset (a multiple of 256).
// No retry: the first block not acknowledged ends the write.
KviWriteResult KviWriteBlocks(platform::SerialPort& port, std::size_t startOffset, int count,
                              std::span<const std::uint8_t> source, const KviProgress& progress = {});

} // namespace device
