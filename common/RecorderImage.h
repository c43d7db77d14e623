#pragma once
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>

namespace common {

// The recorder's memory: ParameterArea (512 blocks of 256 bytes), OperativeArea (900 pages of 528 bytes)
// from 131,072, then 102,400 bytes no reader fills.
constexpr std::size_t kImageSize = 708672;
constexpr std::size_t kBlockSize = 256;
constexpr int kBlockCount = 512;
constexpr std::size_t kOperativeOffset = 131072;
constexpr std::size_t kPageSize = 528;
constexpr int kPageCount = 900;
constexpr std::size_t kFilledSize = kOperativeOffset + kPageSize * kPageCount;  // 606,272
static_assert(kFilledSize == 606272);

class TRecorderImage {
public:
    TRecorderImage();  // all zero
    TRecorderImage(const TRecorderImage& other);
    TRecorderImage& operator=(const TRecorderImage& other);

    static constexpr std::size_t size() { return kImageSize; }
    static constexpr std::size_t blockOffset(int k) { return kBlockSize * static_cast<std::size_t>(k); }
    static constexpr std::size_t pageOffset(int p) { return kOperativeOffset + kPageSize * static_cast<std::size_t>(p); }

    std::uint8_t* data() { return buf_.get(); }
    const std::uint8_t* data() const { return buf_.get(); }
    std::span<std::uint8_t> block(int k) { return {data() + blockOffset(k), kBlockSize}; }
    std::span<const std::uint8_t> block(int k) const { return {data() + blockOffset(k), kBlockSize}; }
    std::span<std::uint8_t> page(int p) { return {data() + pageOffset(p), kPageSize}; }
    std::span<const std::uint8_t> page(int p) const { return {data() + pageOffset(p), kPageSize}; }

    // Typed copies in and out of the buffer (records are packed and trivially copyable).
    template <class T> T get(std::size_t offset) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        std::memcpy(&value, data() + offset, sizeof(T));
        return value;
    }
    template <class T> void put(std::size_t offset, const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        std::memcpy(data() + offset, &value, sizeof(T));
    }

    void clear();
    QByteArray toBytes() const;
    // Fills the image from the start of bytes; what the bytes do not reach becomes zero.
    void fromBytes(const QByteArray& bytes);
    bool operator==(const TRecorderImage& other) const;

private:
    std::unique_ptr<std::uint8_t[]> buf_;
};

} // namespace common
