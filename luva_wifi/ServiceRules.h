#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "records/LuvaRecords.h"

namespace luva
{

// What the service mode decides from the records and the status, without a window or a link.

using SensorFlags = std::array<bool, records::kLuvaSensors>;

// Bits 0 to 3 of the settings' Sensors; in Configuration 1 (piston and rod) sensor 2 is never enabled.
SensorFlags EnabledSensors(const records::TLuvaSettings& settings);

// The records hold two modes; a status Mode outside them has no normalisation and no capacity.
bool ModeInRange(int mode);
QString ModeOutOfRangeText(int mode);  // for the caption and messages
QString ModeOutOfRangeLabel(int mode); // short enough for the live code's large font

// The capacity of a mode as the window shows it (fraction dropped); empty when it is no usable number.
QString CapacityText(float capacity);

// The line under "Текущий код АЦП с выбранного датчика": "E-" and the device's error code while it
// reports an error, otherwise the mode number, two blanks, Д, the sensor number, a colon and the
// sensor's ADC code.
QString AdcText(std::span<const std::uint8_t, 32> status, int sensor);

// The "100%" code recalculated from a test load (windows::RecalculatedNominal) out of the window's texts.
// A result that is no number or outside 0..65535 is refused with the message; nothing is to be written
// then.
struct Recalculation {
    std::optional<std::uint16_t> nominal;
    QString message; // why it was refused
};
Recalculation RecalculateNominal(const QString& zeroText, const QString& nominalText, const QString& needText,
                                 const QString& realText);

// The service mode's "100%" into the record, its Marker set to 0, 0, 1.
void StoreNominal(records::TLuvaNormir& normir, int mode, int sensor, std::uint16_t nominal);

} // namespace luva
