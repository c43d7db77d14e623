#pragma once
#include "records/CycleRecords.h"
#include "records/GlobalSettings.h"
#include "records/IdentBlock.h"
#include "records/ModeRecord.h"
#include "records/ParameterRecords.h"
#include "records/TimeRecords.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <type_traits>

namespace records
{

// The recorder's memory: ParameterArea (512 blocks of 256 bytes), OperativeArea (900 pages of 528 bytes)
// from 131,072, then 102,400 bytes no reader fills.
constexpr std::size_t kImageSize = 708672;
constexpr std::size_t kBlockSize = 256;
constexpr int kBlockCount = 512;
constexpr std::size_t kOperativeOffset = 131072;
constexpr std::size_t kPageSize = 528;
constexpr int kPageCount = 900;
constexpr std::size_t kFilledSize = kOperativeOffset + kPageSize * kPageCount; // 606,272
static_assert(kFilledSize == 606272);

// The block map of ParameterArea.
constexpr int kNormalisationBlockNo = 0;
constexpr int kFirstModeBlockNo = 1; // block 1 + m holds mode m + 1
constexpr int kModeCount = 4;
constexpr int kGlobalSettingsBlockNo = 5;
constexpr int kIdentBlockNo = 6; // and 7
constexpr int kLongTermBlockNo = 8;
constexpr int kCounterBlockNo = 9;
constexpr std::size_t kDistributionBins = 128;
constexpr std::size_t kLoadDistributionOffset = 2560; // 5 rows of i32: crane, winches 1 to 4
constexpr int kLoadDistributionRows = 5;
constexpr std::size_t kMechanismTimeOffset = 5120; // 4 rows of f32 minutes
constexpr std::size_t kWinchTimeOffset = 7168;     // 4 rows of f32 minutes
constexpr std::size_t kLimiterTextOffset = 9216;
constexpr std::size_t kPowerLogOffset = 10240;
constexpr int kPowerLogRecords = 1920;
constexpr std::size_t kTripRingOffset = 25600; // blocks 100 to 149
constexpr int kTripRingSlots = 581;
constexpr std::size_t kCycleRingOffset = 38400; // blocks 150 to 399
constexpr int kCycleRingSlots = 2909;
constexpr int kMechanismCounterBlockNo = 402;
constexpr std::size_t kModeLogOffset = 107264; // blocks 419 to 422
constexpr int kModeLogRecords = 128;
constexpr std::size_t kSerialNumberOffset = 1568; // TIdentBlock::RegNum
constexpr std::size_t kOperativeRingSize = kPageSize * kPageCount;
static_assert(kLoadDistributionOffset + kLoadDistributionRows * kDistributionBins * 4 ==
              kMechanismTimeOffset);
static_assert(kWinchTimeOffset + 4 * kDistributionBins * 4 == kLimiterTextOffset);
static_assert(kLimiterTextOffset + kLimiterTextSize == kPowerLogOffset);
static_assert(kPowerLogOffset + kPowerLogRecords * sizeof(TPowerEventRecord) == kTripRingOffset);
static_assert(kTripRingOffset + kTripRingSlots * sizeof(TCycleRecord) <= kCycleRingOffset);
static_assert(kCycleRingOffset + kCycleRingSlots * sizeof(TCycleRecord) <= kBlockSize * 400);
static_assert(kModeLogOffset == kBlockSize * 419 && kModeLogOffset + kModeLogRecords * 8 == kBlockSize * 423);
static_assert(kSerialNumberOffset == kBlockSize * kIdentBlockNo + offsetof(TIdentBlock, RegNum));

// The two rings of 22-byte cycle records.
enum class CycleRing { LimiterTrips, WorkCycles };

class TRecorderImage
{
public:
    TRecorderImage(); // all zero
    TRecorderImage(const TRecorderImage& other);
    TRecorderImage& operator=(const TRecorderImage& other);

    static constexpr std::size_t size() { return kImageSize; }
    static constexpr std::size_t blockOffset(int k) { return kBlockSize * static_cast<std::size_t>(k); }
    static constexpr std::size_t pageOffset(int p)
    {
        return kOperativeOffset + kPageSize * static_cast<std::size_t>(p);
    }

    std::uint8_t* data() { return buf_.get(); }
    const std::uint8_t* data() const { return buf_.get(); }
    // Block k (0 to 511) and page p (0 to 899); out of range: std::out_of_range.
    std::span<std::uint8_t> block(int k);
    std::span<const std::uint8_t> block(int k) const;
    std::span<std::uint8_t> page(int p);
    std::span<const std::uint8_t> page(int p) const;

    // Typed copies in and out of the buffer (records are packed and trivially copyable).
    template <class T> T get(std::size_t offset) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        checkRange(offset, sizeof(T));
        T value;
        std::memcpy(&value, data() + offset, sizeof(T));
        return value;
    }
    template <class T> void put(std::size_t offset, const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        checkRange(offset, sizeof(T));
        std::memcpy(data() + offset, &value, sizeof(T));
    }

    // Typed copies of the records. Indexes are the caller's (out of range: std::out_of_range).
    TNormalisationBlock normalisation() const;
    void setNormalisation(const TNormalisationBlock& record);
    bool hasCurrentDataVersion() const;  // bytes 72 to 74 hold 4, 3, 0
    TModeRecord modeRecord(int m) const; // m = 0 to 3: modes 1 to 4
    void setModeRecord(int m, const TModeRecord& record);
    TGlobalSettings globalSettings() const;
    void setGlobalSettings(const TGlobalSettings& record);
    TIdentBlock identBlock() const;
    void setIdentBlock(const TIdentBlock& record);
    QString recorderSerial() const;
    TLongTermBlock longTermBlock() const;
    void setLongTermBlock(const TLongTermBlock& record);
    TCounterBlock counterBlock() const;
    void setCounterBlock(const TCounterBlock& record);
    TMechanismCounterBlock mechanismCounters() const;
    void setMechanismCounters(const TMechanismCounterBlock& record);

    // Load distributions: unit u (0 crane, 1 to 4 winches), bin e = load percent 0 to 127.
    std::int32_t loadCount(int u, int e) const;
    void setLoadCount(int u, int e, std::int32_t count);
    // Minutes worked per load percent by mechanism m and winch w (0 to 3).
    float mechanismMinutes(int m, int e) const;
    void setMechanismMinutes(int m, int e, float minutes);
    float winchMinutes(int w, int e) const;
    void setWinchMinutes(int w, int e, float minutes);

    QString limiterText() const;
    void setLimiterText(const QString& text);

    TPowerEventRecord powerEvent(int i) const; // 0 to 1,919
    void setPowerEvent(int i, const TPowerEventRecord& record);
    TModeEventRecord modeEvent(int i) const; // 0 to 127
    void setModeEvent(int i, const TModeEventRecord& record);

    static constexpr int ringSlots(CycleRing ring)
    {
        return ring == CycleRing::LimiterTrips ? kTripRingSlots : kCycleRingSlots;
    }
    TCycleRecord ringRecord(CycleRing ring, int slot) const;
    void setRingRecord(CycleRing ring, int slot, const TCycleRecord& record);
    // The slot the device writes next: the stored byte position / 22, taken modulo the ring so that
    // a damaged counter never points outside it.
    int ringWriteSlot(CycleRing ring) const;
    // The newest record: the slot before the write slot (the last slot for write slot 0).
    int ringNewestSlot(CycleRing ring) const;

    // OperativeArea as one ring of 475,200 bytes; positions are taken modulo the ring and reads and
    // writes continue at position 0 past its end.
    std::uint8_t operByte(std::size_t position) const;
    void readOper(std::size_t position, std::uint8_t* out, std::size_t count) const;
    void writeOper(std::size_t position, const std::uint8_t* bytes, std::size_t count);
    TOperSample operSample(std::size_t position) const;
    TCycleStamp operStamp(std::size_t position) const;
    // The device's write position (page * 528 + offset); 0 when the stored page or offset lies outside.
    std::size_t operWritePosition() const;

    void clear();
    QByteArray toBytes() const;
    // Fills the image from the start of bytes; what the bytes do not reach becomes zero.
    void fromBytes(const QByteArray& bytes);
    bool operator==(const TRecorderImage& other) const;

private:
    static void checkRange(std::size_t offset, std::size_t size);

    std::unique_ptr<std::uint8_t[]> buf_;
};

} // namespace records
