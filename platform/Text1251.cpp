#include "platform/Text1251.h"

#include <QHash>
#include <QStringDecoder>
#include <array>
#include <cstring>

namespace platform
{

namespace
{

// The code page as two tables, built once from Qt's converter. Encoding goes through our own table
// rather than the converter, which silently drops characters it deems invisible (zero-width space,
// byte-order mark, direction marks): every character without a byte must become "?".
struct CodePage {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;

    CodePage()
    {
        QStringDecoder decoder("windows-1251");
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            QString one;
            if (decoder.isValid())
                one = decoder.decode(QByteArrayView(&byte, 1));
            // Without the converter (or for an unassigned byte) the byte stands for the same code point.
            const bool assigned = one.size() == 1 && one[0] != QChar::ReplacementCharacter;
            const char16_t unit = assigned ? one[0].unicode() : static_cast<char16_t>(b);
            toUnicode[static_cast<std::size_t>(b)] = unit;
            fromUnicode.insert(unit, byte);
        }
    }
};

const CodePage& codePage()
{
    static const CodePage page;
    return page;
}

} // namespace

QString FromCp1251(const QByteArray& bytes)
{
    return FromCp1251(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                      static_cast<std::size_t>(bytes.size()));
}

QString FromCp1251(const std::uint8_t* data, std::size_t size)
{
    const CodePage& page = codePage();
    QString text(static_cast<qsizetype>(size), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::size_t i = 0; i < size; ++i)
        out[i] = QChar(page.toUnicode[data[i]]);
    return text;
}

QByteArray ToCp1251(const QString& text)
{
    const CodePage& page = codePage();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const auto found = page.fromUnicode.constFind(unit);
        if (found != page.fromUnicode.constEnd()) {
            out += *found;
            continue;
        }
        out += '?';
        // A character outside the basic plane is one character, one "?".
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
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
