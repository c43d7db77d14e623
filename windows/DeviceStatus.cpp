/*
 * Clamps the sizes callers pass to the 64-byte buffer, so a long reply is cut and a short one
 * leaves the tail as it was.
 */
#include "windows/DeviceStatus.h"

#include <algorithm>

namespace windows
{

std::span<const std::uint8_t> DeviceStatus::first(int count) const
{
    return std::span<const std::uint8_t>(bytes_).first(static_cast<std::size_t>(std::clamp(count, 1, kSize)));
}

void DeviceStatus::clear(int count)
{
    std::fill_n(bytes_.begin(), std::clamp(count, 0, kSize), std::uint8_t{0});
}

void DeviceStatus::store(QByteArrayView reply, int count)
{
    // A 10-byte reply with count 64 overwrites bytes 0 to 9 only.
    const qsizetype n = std::min<qsizetype>(reply.size(), std::clamp(count, 0, kSize));
    std::copy_n(reinterpret_cast<const std::uint8_t*>(reply.data()), n, bytes_.begin());
}

void DeviceStatus::replace(QByteArrayView reply)
{
    bytes_.fill(0);
    store(reply);
}

void DeviceStatus::setByte(int index, std::uint8_t value)
{
    // at() throws std::out_of_range for a bad index; a negative one converts to a huge value.
    bytes_.at(static_cast<std::size_t>(index)) = value;
}

} // namespace windows
