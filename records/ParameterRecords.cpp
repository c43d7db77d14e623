/*
 * Converts between the raw bytes of the parameter blocks and the text shown for them. Names, the
 * model, the access code and the limiter text all pass through the same pair of fixed-width
 * Windows-1251 helpers, which take the field's size from the record. The composed strings are
 * built from the simpler text methods, so a change to one of those shows up in them too.
 */
#include "records/ParameterRecords.h"

#include "platform/Text1251.h"

#include <cstring>

namespace records
{

bool TNormalisationBlock::HasCurrentDataVersion() const
{
    // All three bytes must match; a newer version is refused just like an older one.
    return std::memcmp(DataVersion, kDataVersion, sizeof(DataVersion)) == 0;
}

void TNormalisationBlock::SetCurrentDataVersion()
{
    std::memcpy(DataVersion, kDataVersion, sizeof(DataVersion));
}

QString TOperationRecord::NameText() const
{
    return platform::ReadFixedText(Name, sizeof(Name));
}

void TOperationRecord::SetName(const QString& name)
{
    platform::WriteFixedText(Name, sizeof(Name), name);
}

QString TOperationRecord::ToString() const
{
    return Time.ToString() + ' ' + NameText();
}

QString TFirmwareVersion::ModelText() const
{
    return platform::ReadFixedText(Model, sizeof(Model));
}

void TFirmwareVersion::SetModel(const QString& model)
{
    platform::WriteFixedText(Model, sizeof(Model), model);
}

QString TFirmwareVersion::VersionText() const
{
    QStringList parts;
    // The signed byte is promoted to int, so it prints as a number, not a character; 0xFF gives
    // "-1".
    for (const std::int8_t v : Version)
        parts << QString::number(v);
    return parts.join('.');
}

QString TFirmwareVersion::ToString() const
{
    return ModelText() + QStringLiteral(" (версия ") + VersionText() + ')';
}

QString TLongTermBlock::AccessCodeText() const
{
    return platform::ReadFixedText(AccessCode, sizeof(AccessCode));
}

void TLongTermBlock::SetAccessCode(const QString& code)
{
    platform::WriteFixedText(AccessCode, sizeof(AccessCode), code);
}

void TLongTermBlock::SetOperations(std::uint8_t flags)
{
    Operations = flags;
    OperationsCopy = flags;
}

QString DecodeLimiterText(const std::uint8_t* area)
{
    return platform::ReadFixedText(area, kLimiterTextSize);
}

QByteArray EncodeLimiterText(const QString& text)
{
    QString lines = text;
    // Existing CR LF pairs are collapsed first, otherwise the next step would turn each into two
    // breaks. "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace('\r', '\n');
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QByteArray area(static_cast<qsizetype>(kLimiterTextSize), '\0');
    // The text is cut after the breaks are expanded, so each added CR counts towards the 1,024
    // bytes.
    platform::WriteFixedText(reinterpret_cast<std::uint8_t*>(area.data()), kLimiterTextSize, lines);
    return area;
}

QString ModeEventText(std::uint8_t mode)
{
    switch (mode) {
    case kModeCrane:
        return QStringLiteral("Режим Кран");
    case kModeExcavator:
        return QStringLiteral("Режим Экскаватор");
    default:
        return {};
    }
}

} // namespace records
