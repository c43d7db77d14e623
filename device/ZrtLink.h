#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <type_traits>

#include "device/Frames.h"

namespace platform
{
class TcpClient;
}

namespace device
{

// The ZRT device link: the device's command table and the exchanges built on the request header and
// data frames of Frames.h, which the reader link of NRV sends without the line end.

// Operations (header byte 1).
constexpr std::uint8_t kOpRead = 0x01;
constexpr std::uint8_t kOpWrite = 0x02;
constexpr std::uint8_t kOpStatus = 0x03;
constexpr std::uint8_t kOpService = 0x05;
constexpr std::uint8_t kOpReachPreview = 0x06;
constexpr std::uint8_t kOpKeepAlive = 0xAA;

// Sub-commands (header byte 4) of the read operation.
constexpr std::uint8_t kReadBlock = 0;
constexpr std::uint8_t kReadProbe = 1;
constexpr std::uint8_t kReadIdentification = 2;
constexpr std::uint8_t kReadClock = 4;
// ... and of the write operation.
constexpr std::uint8_t kWriteRaw = 0;
constexpr std::uint8_t kWriteNormalisation = 1;
constexpr std::uint8_t kWriteRecord = 2; // mode record or global settings
constexpr std::uint8_t kWriteIdentification = 3;
constexpr std::uint8_t kWriteClock = 4;
constexpr std::uint8_t kWriteWifiKey = 5;

// Service command actions (header byte 5).
constexpr std::uint8_t kServiceSelect = 0;
constexpr std::uint8_t kServiceTakeZero = 1;
constexpr std::uint8_t kServiceTakeNominal = 2;

// Block numbers. Operative pages are device blocks 100 + p, requested with bit 15 set; the device echoes
// them without it.
constexpr int kParamBlockCount = 512;
constexpr int kOperativePageCount = 900;
constexpr std::uint16_t kLongTermBlock = 8;
constexpr std::uint16_t kFirstPageBlock = 100;
constexpr std::uint16_t kPageFlag = 0x8000;
constexpr std::uint16_t kBlockMask = 0x7FFF;

// Sizes.
constexpr int kBlockDataSize = 256;
constexpr int kPageDataSize = 528;
constexpr int kNameFieldSize = 32;
constexpr int kNamedDataSize = kBlockDataSize + kNameFieldSize; // record and adjuster name: 288
constexpr int kStatusSize = 64;
constexpr int kIdentificationSize = 15; // followed by its Crc8
constexpr int kClockSize = 7;           // followed by its Crc8
constexpr int kWifiKeySize = 8;

constexpr std::uint16_t kBlockFrameLength = FrameLengthField(kBlockDataSize); // 261
constexpr std::uint16_t kPageFrameLength = FrameLengthField(kPageDataSize);   // 533
constexpr std::uint16_t kNamedFrameLength = FrameLengthField(kNamedDataSize); // 293
constexpr std::uint16_t kLongTermReadLength = 260; // the device takes block 8's request with 260
constexpr std::uint16_t kClockWriteLength = 40;    // clock, name, Crc8
constexpr std::uint16_t kWifiKeyWriteLength = 9;   // key, Crc8

// Two argument bytes given one by one, as the 16-bit little-endian field that carries them.
constexpr std::uint16_t ArgBytes(std::uint8_t first, std::uint8_t second)
{
    return static_cast<std::uint16_t>(first | (second << 8));
}
constexpr std::uint16_t kStatusPollArg = ArgBytes(0x00, 0xA2);  // monitoring and display board
constexpr std::uint16_t kStatusPlainArg = ArgBytes(0x00, 0x00); // service mode and reach adjustment
constexpr std::uint16_t kClockReadArg = ArgBytes(0x00, 0x07);
constexpr std::uint16_t kServiceArg = ArgBytes(0x00, 0x00);
constexpr std::uint16_t kRestartArg = ArgBytes(0x01, 0x00);

// Waits and limits of the exchanges (defaults of LinkSettings).
constexpr int kWritePauseMs = 10;      // between a write's header and its frame
constexpr int kSmallFramePauseMs = 3;  // clock and Wi-Fi key frames
constexpr int kRetryPauseMs = 50;      // after a failed attempt of TransferBlock
constexpr int kMaxFailedAttempts = 51; // in a row on one block, then the transfer is given up
constexpr int kReadTimeoutMs = 1000;
constexpr int kConnectTimeoutMs = 5000;
constexpr quint16 kDefaultPort = 8888;

// The device clock: second, minute, hour, day, month, year without hundreds, day of week (1 Sunday).
struct __attribute__((packed)) TDeviceClock {
    std::uint8_t second;
    std::uint8_t minute;
    std::uint8_t hour;
    std::uint8_t day;
    std::uint8_t month;
    std::uint8_t year;
    std::uint8_t dayOfWeek;
};
static_assert(sizeof(TDeviceClock) == 7);
static_assert(offsetof(TDeviceClock, dayOfWeek) == 6);
static_assert(std::is_trivially_copyable_v<TDeviceClock>);

// The frame of a clock write: clock, adjuster name, Crc8 of the 39 bytes before it, line end.
struct __attribute__((packed)) TClockFrame {
    TDeviceClock clock;
    std::uint8_t NameField[kNameFieldSize];
    std::uint8_t check;
    std::uint8_t lineEnd[2];
};
static_assert(sizeof(TClockFrame) == 42);
static_assert(offsetof(TClockFrame, NameField) == 7);
static_assert(offsetof(TClockFrame, check) == 39);
static_assert(offsetof(TClockFrame, lineEnd) == 40);
static_assert(std::is_trivially_copyable_v<TClockFrame>);

// The command table.
QByteArray ReadBlockRequest(int block); // ParameterArea block 0 to 511 (block 8 with its own length)
QByteArray ReadPageRequest(int page);   // OperativeArea page 0 to 899
QByteArray ProbeRequest();
QByteArray IdentificationRequest();
QByteArray ClockReadRequest();
QByteArray WriteBlockRequest(int block);
QByteArray WritePageRequest(int page);
QByteArray WriteRecordRequest(std::uint8_t subCommand, int block); // named writes, length 293
QByteArray ClockWriteRequest();
QByteArray WifiKeyWriteRequest();
QByteArray StatusRequest(std::uint16_t arg = kStatusPollArg);
QByteArray ServiceRequest(int sensor, std::uint8_t action, std::uint8_t outputs);
QByteArray RestartRequest();
QByteArray ReachPreviewRequest(std::uint16_t a, std::uint16_t b);
QByteArray KeepAliveRequest();

// Device block of OperativeArea page p as requested (bit 15 set).
constexpr std::uint16_t PageBlock(int page)
{
    return static_cast<std::uint16_t>((kFirstPageBlock + page) | kPageFlag);
}
// An echoed block number matches the requested one when they agree without bit 15.
constexpr bool EchoMatches(std::uint16_t echoed, std::uint16_t requested)
{
    return (echoed & kBlockMask) == (requested & kBlockMask);
}

// The frame of a named write: the 256-byte record followed by the 32-byte name field.
QByteArray BuildNamedFrame(std::uint16_t block, QByteArrayView record, QByteArrayView nameField);
QByteArray BuildClockFrame(const TDeviceClock& clock, QByteArrayView nameField);
QByteArray BuildWifiKeyFrame(QByteArrayView key); // key cut or zero padded to 8 bytes, Crc8, CR LF

// Waits of a transfer; the program's main window holds them, and tests shorten or lengthen them. The
// read time-out is the client's (TcpClient::readTimeoutMs).
struct LinkSettings {
    int writePauseMs = kWritePauseMs;
    int retryPauseMs = kRetryPauseMs;
};

// The exchange kinds. Each holds the link-busy flag, drains stale input right before its request and
// after its reply, and lets the client's LinkError through.
enum class BlockCheck { Good, BadCrc, WrongBlock };
// A block frame as received: its check, the frame (head and data), the check byte that followed it, and
// when that byte arrived (the device's pause after a block runs from there).
struct BlockReply {
    BlockCheck check = BlockCheck::BadCrc;
    QByteArray frame;
    std::uint8_t receivedCrc = 0;
    std::chrono::steady_clock::time_point receivedAt{};
    QByteArray data() const { return frame.mid(kFrameHeadSize); }
};
// Block read: the frame of dataSize data bytes, then the received-CRC byte. A pause between the header
// and the reads is asked for by some callers.
BlockReply BlockRead(platform::TcpClient& client, const QByteArray& request, int dataSize, int pauseMs = 0);
// Frame write: header, pause, frame, optional pause, the 3-byte reply.
QByteArray FrameWrite(platform::TcpClient& client, const QByteArray& request, const QByteArray& frame,
                      int pauseBeforeMs, int pauseAfterMs = 0);
// Status read: the 64-byte live status (byte 63 its Crc8, see CheckedReplyOk).
QByteArray StatusRead(platform::TcpClient& client, const QByteArray& request);
// Short command: the request and a reply of replySize bytes (3 for most, 16 for the identification,
// 8 for the clock, 0 for the reach preview).
QByteArray ShortCommand(platform::TcpClient& client, const QByteArray& request, int replySize = kAckSize);

// Sends the restart command and reads its reply; a link error is ignored (the device may drop the link
// as it restarts).
void RestartDevice(platform::TcpClient& client);

// The per-block retry loop of the long transfers (read-out, upload, erase). deviceBlock is 0 to 511
// or 100 to 999; a 528-byte block is an operative page and travels with bit 15. Reads fill data,
// writes send it. Gives up after kMaxFailedAttempts failed attempts in a row and leaves the link as
// it is: what the engineer is told, and whether the connection is closed, is the caller's decision.
enum class TransferDirection { Read, Write };

// What one attempt on a block came to.
enum class BlockAttempt {
    Done,         // read with a good check and echo, or the write acknowledged
    BadCrc,       // the frame read failed its check: tried again after the retry pause
    WrongBlock,   // the frame read named another block: tried again at once
    WriteRefused, // the acknowledgement did not begin AA BB: tried again after the retry pause
    LinkError,    // time-out or lost connection: tried again after the retry pause
};

struct BlockReport {
    BlockAttempt attempt = BlockAttempt::Done;
    int block = 0;          // the device block without bit 15, as the engineer knows it
    int failedAttempts = 0; // in a row on this block, this attempt included
};

// Told of every attempt as it ends, before the pause or the next attempt, so that a window can show
// the count while the transfer waits.
using BlockReporter = std::function<void(const BlockReport&)>;

struct TransferResult {
    BlockAttempt last = BlockAttempt::Done; // Done, or the failure of the attempt that used up the tries
    int failedAttempts = 0;
    std::chrono::steady_clock::time_point receivedAt{}; // when a read block's frame was in
    bool done() const { return last == BlockAttempt::Done; }
};

TransferResult TransferBlock(platform::TcpClient& client, TransferDirection direction, int deviceBlock,
                             std::span<std::uint8_t> data, const BlockReporter& report = {},
                             const LinkSettings& settings = {});

} // namespace device
