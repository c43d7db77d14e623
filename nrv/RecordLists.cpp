#include "nrv/RecordLists.h"

#include "common/RecordBytes.h"
#include "platform/Regional.h"

#include <algorithm>
#include <cstring>

namespace nrv
{

namespace
{

std::uint64_t StampKey(const std::uint8_t* bytes)
{
    std::uint64_t key = 0;
    std::memcpy(&key, bytes, sizeof(common::TCycleStamp));
    return key;
}

QString Scaled(double value, const char* unit)
{
    return platform::FloatToStr(value) + QString::fromUtf8(unit);
}

} // namespace

std::vector<int> RingOrder(const common::TRecorderImage& image, common::CycleRing ring)
{
    const int slotCount = common::TRecorderImage::ringSlots(ring);
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(slotCount));
    int slot = image.ringWriteSlot(ring);
    for (int i = 0; i < slotCount; ++i) {
        slot = slot == 0 ? slotCount - 1 : slot - 1;
        order.push_back(slot);
    }
    return order;
}

void OperativeMarkIndex::build(const common::TRecorderImage& image)
{
    keys_.clear();
    const std::uint8_t* area = image.data() + common::kOperativeOffset;
    const std::size_t size = common::kOperativeRingSize;
    constexpr std::size_t stampSize = sizeof(common::TCycleStamp);
    std::uint8_t stamp[stampSize];
    const std::uint8_t* p = area;
    const std::uint8_t* end = area + size;
    while ((p = static_cast<const std::uint8_t*>(
                std::memchr(p, common::kOperCycleMarker, static_cast<std::size_t>(end - p)))) != nullptr) {
        const std::size_t position = static_cast<std::size_t>(p - area);
        image.readOper(position + 1, stamp, stampSize);
        const std::uint64_t key = StampKey(stamp);
        // Erased memory is one long run of markers with the same key.
        if (keys_.empty() || keys_.back() != key)
            keys_.push_back(key);
        ++p;
    }
    std::sort(keys_.begin(), keys_.end());
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
}

bool OperativeMarkIndex::contains(const common::TCycleStamp& stamp) const
{
    std::uint8_t bytes[sizeof(common::TCycleStamp)];
    common::WriteRecord(bytes, stamp);
    return std::binary_search(keys_.begin(), keys_.end(), StampKey(bytes));
}

QString CycleStateText(std::uint8_t flags, int* rowImage)
{
    int image = kNoImage;
    QString text =
        (flags & common::kCycleExcavator) ? QStringLiteral("Реж.экскаватор") : QStringLiteral("Реж1");
    if (flags & common::kCycleStop) {
        text += QStringLiteral(" Стоп");
        image = kRowImageStop;
    }
    if (flags & common::kCycleSensorBreak) {
        text += QStringLiteral(" Обрыв");
        image = kRowImageStop;
    }
    if (flags & common::kCycleService) {
        text += QStringLiteral(" Служ.");
        image = kRowImageService;
    }
    if (flags & common::kCycleBlocking)
        text += QStringLiteral("  Блок");
    if (rowImage)
        *rowImage = image;
    return text;
}

CycleRow BuildCycleRow(const common::TCycleRecord& record, const OperativeMarkIndex& marks)
{
    CycleRow row;
    const common::TCycleStamp stamp = record.Stamp;
    if (!stamp.IsValid())
        return row;
    row.valid = true;
    row.caption = stamp.ToString();
    if (marks.contains(stamp))
        row.stateImage = kStateImageOperative;
    const std::uint16_t capacity = record.Capacity;
    const std::uint16_t load = record.Load;
    const std::uint16_t radius = record.Radius;
    const std::int16_t boom = record.BoomAngle;
    const std::int16_t arm = record.ArmAngle;
    row.subItems << Scaled(capacity * 0.01, "т") << Scaled(load * 0.01, "т") << Scaled(radius * 0.01, "м")
                 << Scaled(boom * 0.1, "°") << Scaled(arm * 0.1, "°")
                 << CycleStateText(record.Flags, &row.rowImage);
    return row;
}

std::vector<CycleRow> BuildRingRows(const common::TRecorderImage& image, common::CycleRing ring,
                                    const OperativeMarkIndex& marks)
{
    std::vector<CycleRow> rows;
    const std::vector<int> order = RingOrder(image, ring);
    rows.reserve(order.size());
    for (const int slot : order)
        rows.push_back(BuildCycleRow(image.ringRecord(ring, slot), marks));
    return rows;
}

std::optional<FoundRecord> FindRecordByCaption(const common::TRecorderImage& image, const QString& caption)
{
    for (const common::CycleRing ring : {common::CycleRing::WorkCycles, common::CycleRing::LimiterTrips}) {
        const int slotCount = common::TRecorderImage::ringSlots(ring);
        for (int slot = 0; slot < slotCount; ++slot) {
            const common::TCycleRecord record = image.ringRecord(ring, slot);
            const common::TCycleStamp stamp = record.Stamp;
            if (stamp.ToString() == caption)
                return FoundRecord{ring, slot, record};
        }
    }
    return std::nullopt;
}

QString RecordModeNumber(const common::TCycleRecord& record)
{
    return (record.Flags & common::kCycleExcavator) ? QStringLiteral("2") : QStringLiteral("1");
}

} // namespace nrv
