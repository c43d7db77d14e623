/*
 * Keeps the recorder image in one heap buffer of fixed size, so copies, comparison and clearing
 * cover the full kImageSize. Declaring the copy operations suppresses the implicit moves: moving
 * an image copies it, and buf_ is never left null.
 */
#include "common/RecorderImage.h"

#include <algorithm>

namespace common {

TRecorderImage::TRecorderImage() : buf_(new std::uint8_t[kImageSize]())
{
}

TRecorderImage::TRecorderImage(const TRecorderImage& other) : buf_(new std::uint8_t[kImageSize])
{
    std::memcpy(buf_.get(), other.buf_.get(), kImageSize);
}

TRecorderImage& TRecorderImage::operator=(const TRecorderImage& other)
{
    if (this != &other)
        std::memcpy(buf_.get(), other.buf_.get(), kImageSize);
    return *this;
}

void TRecorderImage::clear()
{
    std::memset(buf_.get(), 0, kImageSize);
}

QByteArray TRecorderImage::toBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(buf_.get()), static_cast<qsizetype>(kImageSize));
}

void TRecorderImage::fromBytes(const QByteArray& bytes)
{
    // 100 bytes give n = 100 and zero the other 708,572; input beyond kImageSize is cut off.
    const std::size_t n = std::min(kImageSize, static_cast<std::size_t>(bytes.size()));
    std::memcpy(buf_.get(), bytes.constData(), n);
    std::memset(buf_.get() + n, 0, kImageSize - n);
}

bool TRecorderImage::operator==(const TRecorderImage& other) const
{
    return std::memcmp(buf_.get(), other.buf_.get(), kImageSize) == 0;
}

} // namespace common
