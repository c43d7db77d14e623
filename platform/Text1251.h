#pragma once
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace platform {

// Windows-1251, the 8-bit code page of every text inside the devices' records and of the old INI files.
QString FromCp1251(const QByteArray& bytes);
QString FromCp1251(const std::uint8_t* data, std::size_t size);
// Characters that Windows-1251 cannot hold become "?".
QByteArray ToCp1251(const QString& text);

// A fixed-width text field: the text ends at the first zero byte or at the width.
QString ReadFixedText(const std::uint8_t* field, std::size_t width);
// Writes the text cut to the width in bytes, zero padded; the field is always fully written.
void WriteFixedText(std::uint8_t* field, std::size_t width, const QString& text);

} // namespace platform
