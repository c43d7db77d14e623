/*
 * Keeps the whole memory of a recorder in one heap buffer and turns block, record and ring numbers
 * into byte offsets within it. A typed accessor checks its index if it takes one, forms the offset
 * and goes through get or put, which copy the record and check the range again. The counter block
 * links the buffer to its rings: ringWriteSlot, ringNewestSlot and operWritePosition work from the
 * positions stored there. Storing a ring record or operative bytes does not move those positions,
 * so a caller that appends must also update the counter block.
 */
#include "records/RecorderImage.h"

#include "records/RecordBytes.h"
#include "platform/Text1251.h"

#include <algorithm>
#include <stdexcept>

namespace records
{

TRecorderImage::TRecorderImage() : buf_(new std::uint8_t[kImageSize]()) {}

// The new buffer is not zeroed because the copy overwrites all of it. Declaring the copy
// operations leaves the class without implicit moves, so a moved-from image is really copied and
// keeps its buffer.
TRecorderImage::TRecorderImage(const TRecorderImage& other) : buf_(new std::uint8_t[kImageSize])
{
    std::memcpy(buf_.get(), other.buf_.get(), kImageSize);
}

TRecorderImage& TRecorderImage::operator=(const TRecorderImage& other)
{
    // memcpy must not be given overlapping regions, so self-assignment is skipped. Otherwise the
    // existing buffer is reused, and spans taken from it earlier stay valid but show the new
    // contents.
    if (this != &other)
        std::memcpy(buf_.get(), other.buf_.get(), kImageSize);
    return *this;
}

namespace
{

void CheckIndex(int value, int count, const char* what)
{
    if (value < 0 || value >= count)
        throw std::out_of_range(what);
}

std::size_t RingOffset(CycleRing ring)
{
    return ring == CycleRing::LimiterTrips ? kTripRingOffset : kCycleRingOffset;
}

} // namespace

void TRecorderImage::checkRange(std::size_t offset, std::size_t size)
{
    // The offset is tested first so that the subtraction cannot wrap, and comparing with the room
    // left avoids an overflow in offset + size. Offset 708,670 with size 4 leaves 2 bytes and
    // throws.
    if (offset > kImageSize || size > kImageSize - offset)
        throw std::out_of_range("recorder image offset");
}

// The span is a view into the buffer, not a copy: writing through it changes the image, and it
// must not outlive the image.
std::span<std::uint8_t> TRecorderImage::block(int k)
{
    CheckIndex(k, kBlockCount, "block number");
    return {data() + blockOffset(k), kBlockSize};
}

std::span<const std::uint8_t> TRecorderImage::block(int k) const
{
    CheckIndex(k, kBlockCount, "block number");
    return {data() + blockOffset(k), kBlockSize};
}

std::span<std::uint8_t> TRecorderImage::page(int p)
{
    CheckIndex(p, kPageCount, "page number");
    return {data() + pageOffset(p), kPageSize};
}

std::span<const std::uint8_t> TRecorderImage::page(int p) const
{
    CheckIndex(p, kPageCount, "page number");
    return {data() + pageOffset(p), kPageSize};
}

TNormalisationBlock TRecorderImage::normalisation() const
{
    return get<TNormalisationBlock>(blockOffset(kNormalisationBlockNo));
}

void TRecorderImage::setNormalisation(const TNormalisationBlock& record)
{
    put(blockOffset(kNormalisationBlockNo), record);
}

bool TRecorderImage::hasCurrentDataVersion() const
{
    return normalisation().HasCurrentDataVersion();
}

TModeRecord TRecorderImage::modeRecord(int m) const
{
    // The range check in get would not catch a wrong mode: m = 4 leads to block 5, which is inside
    // the image but holds the global settings.
    CheckIndex(m, kModeCount, "mode");
    return get<TModeRecord>(blockOffset(kFirstModeBlockNo + m));
}

void TRecorderImage::setModeRecord(int m, const TModeRecord& record)
{
    CheckIndex(m, kModeCount, "mode");
    put(blockOffset(kFirstModeBlockNo + m), record);
}

TGlobalSettings TRecorderImage::globalSettings() const
{
    return get<TGlobalSettings>(blockOffset(kGlobalSettingsBlockNo));
}

void TRecorderImage::setGlobalSettings(const TGlobalSettings& record)
{
    put(blockOffset(kGlobalSettingsBlockNo), record);
}

TIdentBlock TRecorderImage::identBlock() const
{
    return get<TIdentBlock>(blockOffset(kIdentBlockNo));
}

void TRecorderImage::setIdentBlock(const TIdentBlock& record)
{
    put(blockOffset(kIdentBlockNo), record);
}

QString TRecorderImage::recorderSerial() const
{
    // Reads the text in place without copying the whole identification block: 6 * 256 + 32 = 1568.
    return platform::ReadFixedText(data() + kSerialNumberOffset, sizeof(TIdentBlock::RegNum));
}

TLongTermBlock TRecorderImage::longTermBlock() const
{
    return get<TLongTermBlock>(blockOffset(kLongTermBlockNo));
}

void TRecorderImage::setLongTermBlock(const TLongTermBlock& record)
{
    put(blockOffset(kLongTermBlockNo), record);
}

TCounterBlock TRecorderImage::counterBlock() const
{
    return get<TCounterBlock>(blockOffset(kCounterBlockNo));
}

void TRecorderImage::setCounterBlock(const TCounterBlock& record)
{
    put(blockOffset(kCounterBlockNo), record);
}

TMechanismCounterBlock TRecorderImage::mechanismCounters() const
{
    return get<TMechanismCounterBlock>(blockOffset(kMechanismCounterBlockNo));
}

void TRecorderImage::setMechanismCounters(const TMechanismCounterBlock& record)
{
    put(blockOffset(kMechanismCounterBlockNo), record);
}

namespace
{

std::size_t BinOffset(std::size_t area, int row, int rows, int e)
{
    CheckIndex(row, rows, "distribution row");
    CheckIndex(e, static_cast<int>(kDistributionBins), "distribution bin");
    // Rows lie one after another, and both the counts and the minutes take 4 bytes. Load row 2,
    // bin 5 is at 2560 + (2 * 128 + 5) * 4 = 3604.
    return area + (static_cast<std::size_t>(row) * kDistributionBins + static_cast<std::size_t>(e)) * 4;
}

} // namespace

std::int32_t TRecorderImage::loadCount(int u, int e) const
{
    return get<std::int32_t>(BinOffset(kLoadDistributionOffset, u, kLoadDistributionRows, e));
}

void TRecorderImage::setLoadCount(int u, int e, std::int32_t count)
{
    put(BinOffset(kLoadDistributionOffset, u, kLoadDistributionRows, e), count);
}

float TRecorderImage::mechanismMinutes(int m, int e) const
{
    // The limit of 4 rows keeps the areas apart: row 4 would start at 5120 + 4 * 512 = 7168, which
    // is the first winch row.
    return get<float>(BinOffset(kMechanismTimeOffset, m, 4, e));
}

void TRecorderImage::setMechanismMinutes(int m, int e, float minutes)
{
    put(BinOffset(kMechanismTimeOffset, m, 4, e), minutes);
}

float TRecorderImage::winchMinutes(int w, int e) const
{
    return get<float>(BinOffset(kWinchTimeOffset, w, 4, e));
}

void TRecorderImage::setWinchMinutes(int w, int e, float minutes)
{
    put(BinOffset(kWinchTimeOffset, w, 4, e), minutes);
}

QString TRecorderImage::limiterText() const
{
    return DecodeLimiterText(data() + kLimiterTextOffset);
}

void TRecorderImage::setLimiterText(const QString& text)
{
    const QByteArray area = EncodeLimiterText(text);
    // Copies a fixed length whatever the text, so EncodeLimiterText has to return at least
    // kLimiterTextSize bytes.
    std::memcpy(data() + kLimiterTextOffset, area.constData(), kLimiterTextSize);
}

TPowerEventRecord TRecorderImage::powerEvent(int i) const
{
    // Record 1920 would start at 10240 + 1920 * 8 = 25600, the first byte of the limiter trip
    // ring, so the index needs its own check.
    CheckIndex(i, kPowerLogRecords, "power log record");
    return get<TPowerEventRecord>(kPowerLogOffset + sizeof(TPowerEventRecord) * static_cast<std::size_t>(i));
}

void TRecorderImage::setPowerEvent(int i, const TPowerEventRecord& record)
{
    CheckIndex(i, kPowerLogRecords, "power log record");
    put(kPowerLogOffset + sizeof(TPowerEventRecord) * static_cast<std::size_t>(i), record);
}

TModeEventRecord TRecorderImage::modeEvent(int i) const
{
    CheckIndex(i, kModeLogRecords, "mode log record");
    return get<TModeEventRecord>(kModeLogOffset + sizeof(TModeEventRecord) * static_cast<std::size_t>(i));
}

void TRecorderImage::setModeEvent(int i, const TModeEventRecord& record)
{
    CheckIndex(i, kModeLogRecords, "mode log record");
    put(kModeLogOffset + sizeof(TModeEventRecord) * static_cast<std::size_t>(i), record);
}

TCycleRecord TRecorderImage::ringRecord(CycleRing ring, int slot) const
{
    CheckIndex(slot, ringSlots(ring), "ring slot");
    return get<TCycleRecord>(RingOffset(ring) + sizeof(TCycleRecord) * static_cast<std::size_t>(slot));
}

void TRecorderImage::setRingRecord(CycleRing ring, int slot, const TCycleRecord& record)
{
    CheckIndex(slot, ringSlots(ring), "ring slot");
    put(RingOffset(ring) + sizeof(TCycleRecord) * static_cast<std::size_t>(slot), record);
}

int TRecorderImage::ringWriteSlot(CycleRing ring) const
{
    const TCounterBlock counters = counterBlock();
    const std::uint32_t position =
        ring == CycleRing::LimiterTrips ? counters.TripWritePos : counters.CycleWritePos;
    // The division drops a position inside a record, so byte 50 gives slot 2. For the trip ring,
    // position 581 * 22 = 12,782 wraps to slot 0.
    return static_cast<int>(position / sizeof(TCycleRecord) % static_cast<std::uint32_t>(ringSlots(ring)));
}

int TRecorderImage::ringNewestSlot(CycleRing ring) const
{
    const int slot = ringWriteSlot(ring) - 1;
    // Does not tell whether the slot was ever written: a zeroed image has write slot 0 and so
    // gives 580 for the trip ring.
    return slot < 0 ? ringSlots(ring) - 1 : slot;
}

std::uint8_t TRecorderImage::operByte(std::size_t position) const
{
    return data()[kOperativeOffset + position % kOperativeRingSize];
}

void TRecorderImage::readOper(std::size_t position, std::uint8_t* out, std::size_t count) const
{
    // Copies up to the ring's end, then goes on from its start. From position 475,198 a read of 7
    // bytes takes 2 at the end and 5 at position 0.
    std::size_t p = position % kOperativeRingSize;
    while (count > 0) {
        const std::size_t n = std::min(count, kOperativeRingSize - p);
        std::memcpy(out, data() + kOperativeOffset + p, n);
        out += n;
        count -= n;
        p = 0;
    }
}

void TRecorderImage::writeOper(std::size_t position, const std::uint8_t* bytes, std::size_t count)
{
    // Splits at the ring's end as readOper does. With more bytes than the ring holds, the later
    // ones overwrite the earlier.
    std::size_t p = position % kOperativeRingSize;
    while (count > 0) {
        const std::size_t n = std::min(count, kOperativeRingSize - p);
        std::memcpy(data() + kOperativeOffset + p, bytes, n);
        bytes += n;
        count -= n;
        p = 0;
    }
}

TOperSample TRecorderImage::operSample(std::size_t position) const
{
    // A sample can straddle the ring's end, so its bytes are gathered here before they are read as
    // a record.
    std::uint8_t bytes[sizeof(TOperSample)];
    readOper(position, bytes, sizeof(bytes));
    return ReadRecord<TOperSample>(bytes);
}

TCycleStamp TRecorderImage::operStamp(std::size_t position) const
{
    std::uint8_t bytes[sizeof(TCycleStamp)];
    readOper(position, bytes, sizeof(bytes));
    return ReadRecord<TCycleStamp>(bytes);
}

std::size_t TRecorderImage::operWritePosition() const
{
    const TCounterBlock counters = counterBlock();
    const std::uint16_t page = counters.OperPage;
    const std::uint16_t offset = counters.OperOffset;
    // Page 899 with offset 527 gives 475,199, the last position. The result 0 is also a regular
    // position, so a caller cannot tell a rejected counter from a write position at the start.
    if (page >= kPageCount || offset >= kPageSize)
        return 0;
    return static_cast<std::size_t>(page) * kPageSize + offset;
}

void TRecorderImage::clear()
{
    std::memset(buf_.get(), 0, kImageSize);
}

QByteArray TRecorderImage::toBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(buf_.get()), static_cast<qsizetype>(kImageSize));
}

void TRecorderImage::fromBytes(const QByteArray& bytes)
{
    // Input beyond the image size is ignored. An input of 606,272 bytes leaves the last 102,400
    // zero, and an empty one clears the image.
    const std::size_t n = std::min(kImageSize, static_cast<std::size_t>(bytes.size()));
    std::memcpy(buf_.get(), bytes.constData(), n);
    std::memset(buf_.get() + n, 0, kImageSize - n);
}

bool TRecorderImage::operator==(const TRecorderImage& other) const
{
    // Compares the whole buffer, so a difference in the tail behind the operative pages also makes
    // two images unequal.
    return std::memcmp(buf_.get(), other.buf_.get(), kImageSize) == 0;
}

} // namespace records
