#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <span>

#include "records/LiveStatus.h"

namespace windows
{

// The device's live status as the program last read it. The monitoring window's and the display
// board's polls, the identification handshake, the service mode and the reach window write into it;
// every window of the program reads the same bytes. Bytes a reply did not cover keep what was there.
class DeviceStatus
{
public:
    static constexpr int kSize = 64; // the longest status reply (ZRT), its check byte included

    std::span<const std::uint8_t, kSize> bytes() const { return bytes_; }
    // The first count bytes (1 to kSize).
    std::span<const std::uint8_t> first(int count) const;
    std::uint8_t at(int index) const { return bytes_.at(static_cast<std::size_t>(index)); }

    // The ZRT device's reading of the bytes.
    records::TLiveStatus live() const { return records::DecodeLiveStatus(bytes_); }
    int mode() const { return live().mode; }

    void clear(int count = kSize); // zeroes the first count bytes
    // The reply's bytes from the start, at most count of them; the bytes after them stay.
    void store(QByteArrayView reply, int count = kSize);
    // A whole new status: zeroes, then the reply's bytes from the start.
    void replace(QByteArrayView reply);
    void setByte(int index, std::uint8_t value);

private:
    std::array<std::uint8_t, kSize> bytes_{};
};

} // namespace windows
