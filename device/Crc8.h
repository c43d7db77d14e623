#pragma once
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

namespace device
{

// CRC-8: polynomial 0x31, initial 0xFF, most significant bit first, no reflection, no final XOR.
// Guards every header, frame, status block and reply of the device and reader links.
std::uint8_t Crc8(const std::uint8_t* data, std::size_t length);
std::uint8_t Crc8(QByteArrayView bytes);

} // namespace device
