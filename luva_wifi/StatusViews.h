#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>

#include "records/LuvaRecords.h"
#include "windows/DeviceStatus.h"
#include "windows/DisplayBoard.h"
#include "windows/MainWindowLink.h"

namespace luva
{

// The status as the device sent it; bytes beyond the span read as zero.
records::TLuvaStatus DecodeStatus(std::span<const std::uint8_t> bytes);

// The monitoring window's rows: the four ADC codes, then the four sensor loads in percent.
QStringList SensorRowTexts(const records::TLuvaStatus& status);
// "Режим", "Индикатор 1", "Код ошибки", "Счётчик опросов".
QStringList ValueRowTexts(const records::TLuvaStatus& status, std::uint32_t polls);
// The board's first indicator: the indicator value with one decimal, or the device's error code.
QString BoardFirstIndicatorText(const records::TLuvaStatus& status);

// The alarm zone of one sensor load in hundredths of a percent: below 90 % green, up to 109 % yellow,
// from 110 % red; only whole percent count.
windows::AlarmZone LoadZone(std::int16_t load);
// The zones of the two load sensors the board watches (sensors 1 and 2).
QList<windows::AlarmZone> BoardZones(const records::TLuvaStatus& status);

// The display board's tick of LUVA_WIFI: reads the status into the program's device status and gives
// the first indicator and the zones of the sensor loads. None when the link failed or the status failed
// its check.
std::optional<windows::BoardReading> readDisplayBoard(windows::MainWindowLink& main,
                                                      windows::DeviceStatus& deviceStatus);

} // namespace luva
