/*
 * Converts between raw bytes of the global settings record and the values a caller edits:
 * mechanism names, port speeds and intervals, and supplies the label lists for input and output
 * functions. Both name methods pass one index check, which throws before the array is touched. The
 * port and interval helpers keep no state and come in pairs, one reading the byte the other
 * builds.
 */
#include "records/GlobalSettings.h"

#include "platform/Text1251.h"

#include <algorithm>
#include <stdexcept>

namespace records
{

namespace
{

void CheckMechanism(int m)
{
    if (m < 0 || m > 3)
        throw std::out_of_range("mechanism index");
}

} // namespace

QString TGlobalSettings::MechNameText(int m) const
{
    CheckMechanism(m);
    return platform::ReadFixedText(MechName[m], sizeof(MechName[m]));
}

void TGlobalSettings::SetMechName(int m, const QString& name)
{
    CheckMechanism(m);
    platform::WriteFixedText(MechName[m], sizeof(MechName[m]), name);
}

int PortSpeedIndex(std::uint8_t flags, int topBit)
{
    // Scans downwards so the highest set bit wins, and stops at 1 because bit 0 is the on flag:
    // 0x0A has bits 1 and 3 set and gives 2.
    for (int bit = std::min(topBit, kPortTopSpeedBit); bit >= 1; --bit)
        if (flags & (1u << bit))
            return bit - 1;
    return -1;
}

std::uint8_t PortFlags(bool on, int speedIndex)
{
    std::uint8_t flags = on ? kPortOn : 0;
    // Index 6 lands on bit 7, the last of the byte. The -1 that PortSpeedIndex returns for no
    // speed adds no bit here; on with index 2 gives 0x09.
    if (speedIndex >= 0 && speedIndex < 7)
        flags = static_cast<std::uint8_t>(flags | (1u << (speedIndex + 1)));
    return flags;
}

std::uint8_t IntervalByte(int milliseconds)
{
    // The division truncates before the clamp: 1990 ms is stored as 19 and reads back as 1900, 99
    // ms becomes 0, and anything from 25500 ms up becomes 255.
    return static_cast<std::uint8_t>(std::clamp(milliseconds / 100, 0, 255));
}

int IntervalMilliseconds(std::uint8_t value)
{
    return 100 * value;
}

QStringList InputFunctionNames()
{
    return {QStringLiteral("Не используется"), QStringLiteral("---"), QStringLiteral("---"),
            QStringLiteral("Режим экскаватора"), QStringLiteral("Блокировка")};
}

QStringList OutputFunctionNames()
{
    return {QStringLiteral("Запрет подъёма"),
            QStringLiteral("Реле 2"),
            QStringLiteral("Реле 3"),
            QStringLiteral("Реле 4"),
            QStringLiteral("Ограничение скорости Л1"),
            QStringLiteral("Ограничение скорости Л2"),
            QStringLiteral("Ограничение скорости Л3"),
            QStringLiteral("Ограничение скорости Л4"),
            QStringLiteral("Запрет по слабине Л1"),
            QStringLiteral("Запрет по слабине Л2"),
            QStringLiteral("Запрет по слабине Л3"),
            QStringLiteral("Запрет по слабине Л4"),
            QStringLiteral("Дополнительный пороговый сигнал"),
            QStringLiteral("Ограничение Консоль 1"),
            QStringLiteral("Ограничение Консоль 2")};
}

} // namespace records
