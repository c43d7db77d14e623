#pragma once
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzzing
{

// Takes decisions and data from a fuzzer's input, front to back. An exhausted input answers zeros,
// so every input is a complete script.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::size_t remaining() const { return size_ - pos_; }

    std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    std::uint16_t word()
    {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }
    std::uint32_t dword()
    {
        const std::uint32_t low = word();
        return low | (static_cast<std::uint32_t>(word()) << 16);
    }
    // A number lo..hi (hi - lo below 2^16).
    int range(int lo, int hi) { return lo + static_cast<int>(word() % static_cast<unsigned>(hi - lo + 1)); }
    double real()
    {
        std::uint64_t bits = dword();
        bits |= static_cast<std::uint64_t>(dword()) << 32;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Up to n bytes (fewer at the end of the input).
    QByteArray bytes(std::size_t n)
    {
        n = std::min(n, remaining());
        QByteArray out(reinterpret_cast<const char*>(data_ + pos_), static_cast<qsizetype>(n));
        pos_ += n;
        return out;
    }
    // A length-prefixed piece of at most maxSize bytes.
    QByteArray piece(std::size_t maxSize) { return bytes(std::min<std::size_t>(byte(), maxSize)); }
    QString text(std::size_t maxSize) { return QString::fromUtf8(piece(maxSize)); }
    // What is left.
    QByteArray rest() { return bytes(remaining()); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

} // namespace fuzzing
