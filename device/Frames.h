#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace device
{

// The request header and data frame that the ZRT device link (over TCP) and the KVI reader link (over
// the serial port) share, and the acknowledgement of a write. What the argument bytes and block numbers
// mean belongs to each link.

constexpr std::uint8_t kRequestStart = 0x0B;

// Sizes.
constexpr int kHeaderSize = 8;
constexpr int kRequestSize = 10;  // header and line end
constexpr int kFrameHeadSize = 4; // block and length
constexpr int kAckSize = 3;

// Frame length fields: 4 + data + 1.
constexpr int FrameLengthField(int dataSize)
{
    return kFrameHeadSize + dataSize + 1;
}

// Write acknowledgement: accepted when it begins AA BB; the third byte means nothing to the program.
constexpr std::uint8_t kAck0 = 0xAA;
constexpr std::uint8_t kAck1 = 0xBB;

static_assert(std::endian::native == std::endian::little);

struct __attribute__((packed)) TRequestHeader {
    std::uint8_t start;
    std::uint8_t operation;
    std::uint16_t block;
    std::uint8_t subCommand;
    std::uint16_t length;
    std::uint8_t check;
};
static_assert(sizeof(TRequestHeader) == 8);
static_assert(offsetof(TRequestHeader, start) == 0);
static_assert(offsetof(TRequestHeader, operation) == 1);
static_assert(offsetof(TRequestHeader, block) == 2);
static_assert(offsetof(TRequestHeader, subCommand) == 4);
static_assert(offsetof(TRequestHeader, length) == 5);
static_assert(offsetof(TRequestHeader, check) == 7);
static_assert(std::is_trivially_copyable_v<TRequestHeader>);

// The fixed head of a TDataFrame; the data, its Crc8 and (on frames the program sends over TCP) the
// line end follow.
struct __attribute__((packed)) TDataFrameHead {
    std::uint16_t block;
    std::uint16_t length;
};
static_assert(sizeof(TDataFrameHead) == 4);
static_assert(offsetof(TDataFrameHead, block) == 0);
static_assert(offsetof(TDataFrameHead, length) == 2);
static_assert(std::is_trivially_copyable_v<TDataFrameHead>);

struct __attribute__((packed)) TAckReply {
    std::uint8_t bytes[kAckSize];
};
static_assert(sizeof(TAckReply) == 3);

// The TCP links end every request and every frame the program sends with CR LF; the serial reader
// link sends none.
enum class LineEnd { None, CrLf };

QByteArray BuildRequest(std::uint8_t operation, std::uint16_t block, std::uint8_t subCommand,
                        std::uint16_t length, LineEnd lineEnd = LineEnd::CrLf);
TRequestHeader ParseRequest(QByteArrayView request); // the first 8 bytes

// TDataFrame: block, length 4 + data + 1, data, Crc8 of all of it, then the line end if asked.
QByteArray BuildDataFrame(std::uint16_t block, QByteArrayView data, LineEnd lineEnd = LineEnd::CrLf);
TDataFrameHead FrameHead(QByteArrayView frame);

// Crc8 of the first n bytes equals byte n (frames received, identification, clock, status).
bool CheckedReplyOk(QByteArrayView reply);
bool AckAccepted(QByteArrayView reply);

// Appends the Crc8 of everything in out so far, then the line end if asked.
void AppendCheck(QByteArray& out, LineEnd lineEnd = LineEnd::None);

} // namespace device
