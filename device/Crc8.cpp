/*
 * Computes the CRC bit by bit, without a table; the view overload forwards to the pointer one.
 */
#include "device/Crc8.h"

namespace device
{

std::uint8_t Crc8(const std::uint8_t* data, std::size_t length)
{
    // Empty input returns this 0xFF unchanged; a single 0x00 byte gives 0xAC.
    std::uint8_t crc = 0xFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? static_cast<std::uint8_t>((crc << 1) ^ 0x31)
                               : static_cast<std::uint8_t>(crc << 1);
    }
    return crc;
}

std::uint8_t Crc8(QByteArrayView bytes)
{
    return Crc8(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size()));
}

} // namespace device
