/*
 * Turns the cycle records of a recorder image into the texts and image numbers of list rows, and
 * leads from a row's caption back to its record. BuildRingRows takes the slots from RingOrder and
 * hands their records to BuildCycleRow, which checks the stamp, asks the OperativeMarkIndex for
 * the state image and fills the sub-items through CycleColumnText. The index must have been built
 * from the same image beforehand, or the state images do not belong to the rows. Number texts end
 * in ScaledText, which works on integers and a separator passed down to it.
 */
#include "nrv/RecordLists.h"

#include "platform/Regional.h"
#include "records/RecordBytes.h"

#include <algorithm>
#include <cstring>

namespace nrv
{

namespace
{

// The stamp's bytes become one integer, so the order of keys is that of the machine's byte order
// and not of time; it serves equality and the sorted search. The key starts at zero because the
// seven stamp bytes leave its eighth byte unset, and equal stamps must give equal keys.
std::uint64_t StampKey(const std::uint8_t* bytes)
{
    std::uint64_t key = 0;
    std::memcpy(&key, bytes, sizeof(records::TCycleStamp));
    return key;
}

// A sub-item: the scaled value followed directly by its unit.
QString Scaled(int value, int decimals, QChar unit, QChar separator)
{
    QString text = ScaledText(value, decimals, separator);
    text += unit;
    return text;
}

} // namespace

QString ScaledText(int value, int decimals)
{
    return ScaledText(value, decimals, platform::DecimalSeparator());
}

// Works on digits taken from the right, widened to 64 bits first so that the lowest int can be
// negated. For -1250 with 2 decimals the digits are 0, 5, 2, 1; one trailing zero is dropped and
// the text is "-12", the separator and "5".
QString ScaledText(int value, int decimals, QChar separator)
{
    // The decimal text of value / 10^decimals: what the general float format shows for these small
    // fixed-point values, without its cost on thousands of rows.
    std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    char digits[24]; // least significant first
    int count = 0;
    // The body runs once even for zero, which so still yields the digit 0.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // Zeros are added until one digit stands before the separator: 5 with 2 decimals becomes 5, 0,
    // 0 and reads 0.05.
    while (count <= decimals)
        digits[count++] = '0';
    int lastFraction = 0; // trailing zeros of the fraction are not shown
    while (lastFraction < decimals && digits[lastFraction] == '0')
        ++lastFraction;
    QString text;
    text.reserve(count + 3);
    if (value < 0)
        text += QLatin1Char('-');
    for (int i = count - 1; i >= decimals; --i)
        text += QLatin1Char(digits[i]);
    // A fraction of nothing but zeros loses its separator too: 300 with 2 decimals is "3".
    if (lastFraction < decimals) {
        text += separator;
        for (int i = decimals - 1; i >= lastFraction; --i)
            text += QLatin1Char(digits[i]);
    }
    return text;
}

std::vector<int> RingOrder(const records::TRecorderImage& image, records::CycleRing ring)
{
    const int slotCount = records::TRecorderImage::ringSlots(ring);
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(slotCount));
    int slot = image.ringWriteSlot(ring);
    for (int i = 0; i < slotCount; ++i) {
        // The step back comes before the slot is taken, so the write slot itself comes last. With
        // 4 slots and write slot 1 the order is 0, 3, 2, 1.
        slot = slot == 0 ? slotCount - 1 : slot - 1;
        order.push_back(slot);
    }
    return order;
}

void OperativeMarkIndex::build(const records::TRecorderImage& image)
{
    keys_.clear();
    const std::uint8_t* area = image.data() + records::kOperativeOffset;
    const std::size_t size = records::kOperativeRingSize;
    constexpr std::size_t stampSize = sizeof(records::TCycleStamp);
    std::uint8_t stamp[stampSize];
    const std::uint8_t* p = area;
    const std::uint8_t* end = area + size;
    while ((p = static_cast<const std::uint8_t*>(
                std::memchr(p, records::kOperCycleMarker, static_cast<std::size_t>(end - p)))) != nullptr) {
        const std::size_t position = static_cast<std::size_t>(p - area);
        // The stamp is fetched with readOper and not straight from area, because a marker near the
        // end of the ring has its stamp continue at the start.
        image.readOper(position + 1, stamp, stampSize);
        const std::uint64_t key = StampKey(stamp);
        // Erased memory is one long run of markers with the same key.
        if (keys_.empty() || keys_.back() != key)
            keys_.push_back(key);
        // The search goes on at the next byte, not behind the stamp, since a byte inside what
        // looked like a stamp may itself be a real marker.
        ++p;
    }
    // The check above drops equal neighbours alone; unique needs the sort to bring the rest
    // together, and contains needs it for its binary search.
    std::sort(keys_.begin(), keys_.end());
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
}

bool OperativeMarkIndex::contains(const records::TCycleStamp& stamp) const
{
    std::uint8_t bytes[sizeof(records::TCycleStamp)];
    // The stamp is written out as record bytes first, so that its key is made from the same layout
    // that build read from the memory.
    records::WriteRecord(bytes, stamp);
    return std::binary_search(keys_.begin(), keys_.end(), StampKey(bytes));
}

QString CycleStateText(std::uint8_t flags, int* rowImage)
{
    QString text =
        (flags & records::kCycleExcavator) ? QStringLiteral("Реж.экскаватор") : QStringLiteral("Реж1");
    if (flags & records::kCycleStop)
        text += QStringLiteral(" Стоп");
    if (flags & records::kCycleSensorBreak)
        text += QStringLiteral(" Обрыв");
    if (flags & records::kCycleService)
        text += QStringLiteral(" Служ.");
    if (flags & records::kCycleBlocking)
        text += QStringLiteral("  Блок");
    if (rowImage)
        *rowImage = CycleRowImage(flags);
    return text;
}

int CycleRowImage(std::uint8_t flags)
{
    // A service cycle's image wins over a stop's or a break's.
    if (flags & records::kCycleService)
        return kRowImageService;
    if (flags & (records::kCycleStop | records::kCycleSensorBreak))
        return kRowImageStop;
    return kNoImage;
}

// Capacity, load and radius are in hundredths and the angles in tenths, the angles signed: a load
// of 1250 shows as 12.5 and a boom angle of -35 as -3.5, with the region's separator and the unit
// behind.
QString CycleColumnText(const records::TCycleRecord& record, int column, QChar separator)
{
    const QChar tonnes(0x0442), metres(0x043C), degrees(0x00B0);
    switch (column) {
    case 0: {
        const records::TCycleStamp stamp = record.Stamp;
        return stamp.ToString();
    }
    case 1: {
        const std::uint16_t capacity = record.Capacity;
        return Scaled(capacity, 2, tonnes, separator);
    }
    case 2: {
        const std::uint16_t load = record.Load;
        return Scaled(load, 2, tonnes, separator);
    }
    case 3: {
        const std::uint16_t radius = record.Radius;
        return Scaled(radius, 2, metres, separator);
    }
    case 4: {
        const std::int16_t boom = record.BoomAngle;
        return Scaled(boom, 1, degrees, separator);
    }
    case 5: {
        const std::int16_t arm = record.ArmAngle;
        return Scaled(arm, 1, degrees, separator);
    }
    case 6:
        return CycleStateText(record.Flags);
    default:
        return {};
    }
}

CycleRow BuildCycleRow(const records::TCycleRecord& record, const OperativeMarkIndex& marks)
{
    return BuildCycleRow(record, marks, platform::DecimalSeparator());
}

CycleRow BuildCycleRow(const records::TCycleRecord& record, const OperativeMarkIndex& marks, QChar separator)
{
    CycleRow row;
    const records::TCycleStamp stamp = record.Stamp;
    // An invalid stamp ends the work here, yet BuildRingRows keeps the empty row, so a row's index
    // stays its position in RingOrder.
    if (!stamp.IsValid())
        return row;
    row.valid = true;
    row.caption = stamp.ToString();
    if (marks.contains(stamp))
        row.stateImage = kStateImageOperative;
    row.subItems.reserve(kCycleColumns - 1);
    for (int column = 1; column < kCycleColumns; ++column)
        row.subItems << CycleColumnText(record, column, separator);
    row.rowImage = CycleRowImage(record.Flags);
    return row;
}

std::vector<CycleRow> BuildRingRows(const records::TRecorderImage& image, records::CycleRing ring,
                                    const OperativeMarkIndex& marks)
{
    std::vector<CycleRow> rows;
    const std::vector<int> order = RingOrder(image, ring);
    rows.reserve(order.size());
    const QChar separator = platform::DecimalSeparator();
    for (const int slot : order)
        rows.push_back(BuildCycleRow(image.ringRecord(ring, slot), marks, separator));
    return rows;
}

// Compares formatted text, so the caption must have the form that ToString gives in BuildCycleRow.
// Slots are read in storage order, not by age.
std::optional<FoundRecord> FindRecordByCaption(const records::TRecorderImage& image, const QString& caption)
{
    for (const records::CycleRing ring : {records::CycleRing::WorkCycles, records::CycleRing::LimiterTrips}) {
        const int slotCount = records::TRecorderImage::ringSlots(ring);
        for (int slot = 0; slot < slotCount; ++slot) {
            const records::TCycleRecord record = image.ringRecord(ring, slot);
            const records::TCycleStamp stamp = record.Stamp;
            if (stamp.ToString() == caption)
                return FoundRecord{ring, slot, record};
        }
    }
    return std::nullopt;
}

QString RecordModeNumber(const records::TCycleRecord& record)
{
    return (record.Flags & records::kCycleExcavator) ? QStringLiteral("2") : QStringLiteral("1");
}

} // namespace nrv
