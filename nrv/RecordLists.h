#pragma once
#include "records/RecorderImage.h"

#include <QString>
#include <QStringList>
#include <QtCore/qnamespace.h>
#include <cstdint>
#include <optional>
#include <vector>

namespace nrv
{

// Row images of the cycle and trip lists, and the state image of a row with operative data.
constexpr int kNoImage = -1;
constexpr int kRowImageStop = 1; // stop or sensor break
constexpr int kRowImageService = 2;
constexpr int kStateImageOperative = 0;
// Where a list row keeps its state image and row image (column 0).
constexpr int kStateImageRole = Qt::UserRole + 1;
constexpr int kRowImageRole = Qt::UserRole + 2;

// The slots of a ring newest first: from the slot before the write slot down to slot 0, then from the
// last slot down to the write slot.
std::vector<int> RingOrder(const records::TRecorderImage& image, records::CycleRing ring);

// The cycle stamps that open a cycle in the operative memory: every marker byte with the seven bytes that
// follow it around the ring. Built once per image, so that marking thousands of list rows never scans the
// operative memory again.
class OperativeMarkIndex
{
public:
    OperativeMarkIndex() = default;
    explicit OperativeMarkIndex(const records::TRecorderImage& image) { build(image); }
    void build(const records::TRecorderImage& image);
    void clear() { keys_.clear(); }
    bool contains(const records::TCycleStamp& stamp) const;
    std::size_t size() const { return keys_.size(); }

private:
    std::vector<std::uint64_t> keys_; // sorted, unique
};

// value / 10^decimals as the general float format writes it (FloatToStr of value * 0.01 or * 0.1): no
// trailing zeros, the region's decimal separator.
QString ScaledText(int value, int decimals);
QString ScaledText(int value, int decimals, QChar separator);

// The state text of a record's flags and the row image that goes with it (kNoImage when none).
QString CycleStateText(std::uint8_t flags, int* rowImage = nullptr);
// The row image of a record's flags alone (kNoImage when none).
int CycleRowImage(std::uint8_t flags);

// The columns of a cycle or trip list row: the stamp, then capacity, load, radius, boom angle, arm angle
// and state.
constexpr int kCycleColumns = 7;
// The text of one column of a record's row, as BuildCycleRow makes it; empty for any other column.
QString CycleColumnText(const records::TCycleRecord& record, int column, QChar separator);

// What one list row shows. A record whose stamp is not valid gives an empty row.
struct CycleRow {
    bool valid = false;
    QString caption;
    QStringList subItems; // capacity, load, radius, boom angle, arm angle, state
    int rowImage = kNoImage;
    int stateImage = kNoImage;
};
CycleRow BuildCycleRow(const records::TCycleRecord& record, const OperativeMarkIndex& marks);
CycleRow BuildCycleRow(const records::TCycleRecord& record, const OperativeMarkIndex& marks, QChar separator);
// The rows of a ring newest first, one per slot.
std::vector<CycleRow> BuildRingRows(const records::TRecorderImage& image, records::CycleRing ring,
                                    const OperativeMarkIndex& marks);

// The record a list row names: the first work cycle (from slot 0) whose stamp text equals the caption,
// otherwise the first limiter trip.
struct FoundRecord {
    records::CycleRing ring = records::CycleRing::WorkCycles;
    int slot = 0;
    records::TCycleRecord record{};
};
std::optional<FoundRecord> FindRecordByCaption(const records::TRecorderImage& image, const QString& caption);
// The mode number the operative viewer shows for a record: "2" in excavator mode, else "1".
QString RecordModeNumber(const records::TCycleRecord& record);

} // namespace nrv
