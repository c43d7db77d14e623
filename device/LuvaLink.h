#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

namespace platform
{
class TcpClient;
}

namespace device
{

// The LUVA structure link: 10-byte requests (7 bytes, their Crc8, CR LF); structures read and written
// whole, each followed by its Crc8; a 32-byte status whose last byte is its Crc8; service commands
// that the device never answers. No block numbers, no retries.

constexpr std::uint8_t kLuvaOpRead = 1;
constexpr std::uint8_t kLuvaOpWrite = 2;
constexpr std::uint8_t kLuvaOpStatus = 3;
constexpr std::uint8_t kLuvaOpService = 4;

constexpr int kLuvaRequestSize = 10;
constexpr int kLuvaStatusSize = 32;
constexpr int kLuvaWriteReplySize = 3; // read and dropped
constexpr int kLuvaFrameExtra = 3;     // a written structure's Crc8 and CR LF

// Service command sub-codes (byte 2) and actions (byte 4).
constexpr std::uint8_t kLuvaServiceOn = 1; // also every poll and take of the service mode
constexpr std::uint8_t kLuvaServiceOff = 2;
constexpr std::uint8_t kLuvaActionPoll = 0;
constexpr std::uint8_t kLuvaActionTakeZero = 1;
constexpr std::uint8_t kLuvaActionTakeNominal = 2;

// The numbered structures with their sizes and the length fields the device expects (they differ
// between reading and writing the same structure and are sent exactly so).
enum class LuvaStructure : std::uint8_t { Normir = 1, Settings = 2, Ident = 4 };
struct LuvaStructureInfo {
    std::uint8_t number;
    int size;
    std::uint16_t readLength;
    std::uint16_t writeLength;
};
constexpr LuvaStructureInfo Info(LuvaStructure structure)
{
    switch (structure) {
    case LuvaStructure::Normir:
        return {1, 48, 0x0030, 0x0031};
    case LuvaStructure::Settings:
        return {2, 32, 0x0020, 0x0021};
    case LuvaStructure::Ident:
        break;
    }
    return {4, 384, 0x0181, 0x0181};
}
// The structure of a number, false for a number the device does not keep.
bool StructureOfNumber(int number, LuvaStructure& structure);

// The three status requests: they differ in bytes 2 and 6.
enum class LuvaStatusKind {
    Monitoring, // 0B 03 01 00 00 00 A2: the monitoring poll and the check before every write
    Service,    // 0B 03 01 00 00 00 00: the service-mode entry and its tick
    Board,      // 0B 03 00 00 00 00 A2: the display board
};

// Seven bytes, their Crc8, CR LF.
QByteArray LuvaRequest(const std::array<std::uint8_t, 7>& head);
QByteArray LuvaStatusRequest(LuvaStatusKind kind);
QByteArray LuvaReadRequest(LuvaStructure structure);
// argument is byte 3: 0 for the editor's writes, 1 for the normalisation of the service-mode recalculation.
QByteArray LuvaWriteRequest(LuvaStructure structure, std::uint8_t argument = 0);
// 0B 04 subCode sensor action outputs 00.
QByteArray LuvaServiceRequest(std::uint8_t subCode, std::uint8_t sensor, std::uint8_t action,
                              std::uint8_t outputs);
// The structure's bytes, their Crc8, CR LF.
QByteArray LuvaStructureFrame(QByteArrayView record);

// Pauses of a write: before the request, between the request and the frame, and after the frame before
// the reply is read. Each lets the window message loop run.
struct LuvaWriteWaits {
    int beforeRequestMs = 0;
    int beforeFrameMs = 0;
    int afterFrameMs = 0;
};
constexpr int kLuvaEditorPauseMs = 50;
LuvaWriteWaits EditorWriteWaits(LuvaStructure structure, int editorPauseMs = kLuvaEditorPauseMs);
constexpr LuvaWriteWaits kRecalculationWriteWaits{0, 3, 1000};

// Every exchange holds the link-busy flag, drops stale input before its request and after its reply,
// and reads with the client's read time-out: a reply that stops short raises platform::LinkError.

// The status into buffer. Monitoring: the buffer is zeroed once the 32 bytes have arrived; Service and
// Board: zeroed before the request goes out. True when byte 31 is the Crc8 of bytes 0 to 30.
// Link errors go to the caller.
bool ReadLuvaStatus(platform::TcpClient& client, LuvaStatusKind kind,
                    std::span<std::uint8_t, kLuvaStatusSize> buffer);
// The monitoring status; a link error is false like a bad Crc8.
bool ReadDeviceStatus(platform::TcpClient& client, std::span<std::uint8_t, kLuvaStatusSize> buffer);
// The structure into record (whose size must be the structure's) when its Crc8 is right; false and the
// record untouched when it is not. Link errors go to the caller, the record untouched.
// check, when given, receives the computed Crc8 and the byte that came with the structure.
struct LuvaCheck {
    std::uint8_t computed = 0;
    std::uint8_t received = 0;
};
bool ReadLuvaStructure(platform::TcpClient& client, LuvaStructure structure, std::span<std::uint8_t> record,
                       LuvaCheck* check = nullptr);
// Request, pause, frame, pause, the 3-byte reply read and dropped. Link errors go to the caller.
void WriteLuvaStructure(platform::TcpClient& client, LuvaStructure structure, std::uint8_t argument,
                        std::span<const std::uint8_t> record, const LuvaWriteWaits& waits);
// A service command; nothing is read.
void SendServiceCommand(platform::TcpClient& client, std::uint8_t subCode, std::uint8_t sensor,
                        std::uint8_t action, std::uint8_t outputs);

// Typed helpers over the records.
template <class Record>
bool ReadLuvaRecord(platform::TcpClient& client, LuvaStructure structure, Record& record,
                    LuvaCheck* check = nullptr)
{
    std::array<std::uint8_t, sizeof(Record)> bytes{};
    std::memcpy(bytes.data(), &record, sizeof(Record));
    const bool good = ReadLuvaStructure(client, structure, bytes, check);
    std::memcpy(&record, bytes.data(), sizeof(Record));
    return good;
}
template <class Record>
void WriteLuvaRecord(platform::TcpClient& client, LuvaStructure structure, std::uint8_t argument,
                     const Record& record, const LuvaWriteWaits& waits)
{
    std::array<std::uint8_t, sizeof(Record)> bytes{};
    std::memcpy(bytes.data(), &record, sizeof(Record));
    WriteLuvaStructure(client, structure, argument, bytes, waits);
}

} // namespace device
