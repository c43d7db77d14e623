#include "platform/Text1251.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>

namespace platform {

QString FromCp1251(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QString FromCp1251(const std::uint8_t* data, std::size_t size)
{
    return FromCp1251(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
}

QByteArray ToCp1251(const QString& text)
{
    QStringEncoder encoder("windows-1251");
    if (!encoder.isValid())
        return text.toLatin1();
    QByteArray out = encoder.encode(text);
    return out;
}

QString ReadFixedText(const std::uint8_t* field, std::size_t width)
{
    std::size_t n = 0;
    while (n < width && field[n] != 0)
        ++n;
    return FromCp1251(field, n);
}

void WriteFixedText(std::uint8_t* field, std::size_t width, const QString& text)
{
    const QByteArray bytes = ToCp1251(text);
    const std::size_t n = std::min(width, static_cast<std::size_t>(bytes.size()));
    std::memset(field, 0, width);
    std::memcpy(field, bytes.constData(), n);
}

} // namespace platform
