#pragma once
#include <QByteArray>

#include <cstdint>
#include <set>

#include "records/CycleRecords.h"
#include "records/RecordBytes.h"
#include "records/RecorderImage.h"

namespace nrvtest
{

// The stamps that open a cycle in the operative memory, found by walking the whole ring byte by byte:
// the plain answer that the mark index must give.
inline std::set<QByteArray> ScanOperativeStamps(const records::TRecorderImage& image)
{
    std::set<QByteArray> stamps;
    for (std::size_t p = 0; p < records::kOperativeRingSize; ++p) {
        if (image.operByte(p) != records::kOperCycleMarker)
            continue;
        char bytes[7];
        image.readOper(p + 1, reinterpret_cast<std::uint8_t*>(bytes), 7);
        stamps.insert(QByteArray(bytes, 7));
    }
    return stamps;
}

// A stamp as the seven bytes it is stored as.
inline QByteArray StampBytes(const records::TCycleStamp& stamp)
{
    char bytes[7];
    records::WriteRecord(reinterpret_cast<std::uint8_t*>(bytes), stamp);
    return QByteArray(bytes, 7);
}

} // namespace nrvtest
