#pragma once
#include <cstdint>

namespace device
{

// Bits of the record bytes that hold switches, speed bits and output masks.

// Bit n (0 to 7) of the byte: 0 or 1.
constexpr int TestBit(int n, std::uint8_t byte)
{
    return (byte >> n) & 1;
}

// The number 0 to 7 of the lowest set bit; 8 when no bit is set; -1 for 0xFF. Both 8 and -1 mean "no
// output" to the output selectors.
constexpr int FirstSetBit(std::uint8_t byte)
{
    if (byte == 0xFF)
        return -1;
    for (int n = 0; n < 8; ++n) {
        if (TestBit(n, byte))
            return n;
    }
    return 8;
}

// The byte with only bit n set (n = 0 to 7); 0 for a negative n (no selection) and for n above 7.
constexpr std::uint8_t BitMask(int n)
{
    return n >= 0 && n < 8 ? static_cast<std::uint8_t>(1u << n) : std::uint8_t{0};
}

// The byte with bit n set; unchanged for a negative n.
constexpr std::uint8_t SetBit(int n, std::uint8_t byte)
{
    return static_cast<std::uint8_t>(byte | BitMask(n));
}

} // namespace device
