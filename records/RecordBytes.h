#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace records
{

// Copies a packed device record out of a byte buffer; never a pointer cast into the buffer.
template <class T> T ReadRecord(const std::uint8_t* bytes)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <class T> void WriteRecord(std::uint8_t* bytes, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(bytes, &value, sizeof(T));
}

} // namespace records
