#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace zrt
{

// The device's power log (blocks 40 to 99, 1,920 records) and mode log (blocks 419 to 422, 128 records)
// as the parameter editor lists them.
constexpr int kPowerLogFirstBlock = 40;
constexpr int kPowerLogBlocks = 60;
constexpr int kModeLogFirstBlock = 419;
constexpr int kModeLogBlocks = 4;

// "Включен" for 1, "Выключен" for 2, empty otherwise.
QString PowerEventText(std::uint8_t event);

// One line per record with a valid time, in storage order: the time's text, a separator and the event's
// text. The buffers hold the log's blocks one after the other; a short buffer lists what it holds.
QStringList PowerLogLines(QByteArrayView buffer);
QStringList ModeLogLines(QByteArrayView buffer);

} // namespace zrt
