// Windows-1251 both ways and the fixed-width text fields of the device records.
#include <QString>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Text1251.h"

using fuzzing::Expect;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // Every byte is a character and comes back as itself.
    const QString decoded = platform::FromCp1251(bytes);
    Expect(decoded.size() == bytes.size(), "one character per byte");
    Expect(platform::ToCp1251(decoded) == bytes, "bytes round-trip");

    // Any text: one byte per character, "?" for a character without a byte.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(data), static_cast<qsizetype>(size / 2));
    const QByteArray encoded = platform::ToCp1251(text);
    Expect(encoded.size() == static_cast<qsizetype>(text.toUcs4().size()), "one byte per character", text);
    const QString back = platform::FromCp1251(encoded);
    qsizetype at = 0;
    for (const char32_t c : text.toUcs4()) {
        const QChar shown = back[at++];
        Expect(shown == QLatin1Char('?') || (c < 0x10000 && shown == QChar(static_cast<char16_t>(c))),
               "a character is itself or '?'", text);
    }

    // Fixed fields: the whole width is written, the text read back is a prefix of what was written.
    fuzzing::FuzzInput in(data, size);
    const std::size_t width = in.byte() % 64;
    std::vector<std::uint8_t> field(width + 8, 0xA5);
    platform::WriteFixedText(field.data(), width, text);
    for (std::size_t i = width; i < field.size(); ++i)
        Expect(field[i] == 0xA5, "nothing written beyond the width");
    const QString read = platform::ReadFixedText(field.data(), width);
    Expect(read.size() <= static_cast<qsizetype>(width), "a field holds at most its width");
    Expect(platform::FromCp1251(encoded).startsWith(read) || encoded.contains('\0'),
           "a field reads back the start of the text", text);
    return 0;
}
