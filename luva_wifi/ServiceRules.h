#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "records/LuvaRecords.h"
#include "windows/ServiceNormalisationWindow.h"

namespace luva
{

// What the service mode decides from the records and the status, without a window or a link. The tick's
// steps take the service state and what one exchange brought, move the state on and say what the window
// is to show and how the tick goes on.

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

// How a tick goes on after a step.
enum class TickGoesOn {
    Next,    // with its next exchange
    Wait,    // the tick ends; its timer runs again
    Reenter, // the device reports another mode: the service mode is entered again
};

struct TickStep {
    TickGoesOn next = TickGoesOn::Next;
    std::optional<QString> caption{};  // none: the caption stays
    std::optional<QString> liveCode{}; // none: the live code stays
    bool operator==(const TickStep&) const = default;
};

using ServiceStatus = std::span<const std::uint8_t, 32>;

// How the entry into the service mode goes on after a step.
enum class EntryGoesOn {
    Next,  // with its next exchange
    Wait,  // the entry ends; the service timer runs, so that a later tick tries again or shows why
    Idle,  // the entry ends with no sensor to normalise; the service timer is left as it is
    Ready, // the entry is complete: the output boxes show the outputs, then the service timer runs
};

struct EntryStep {
    EntryGoesOn next = EntryGoesOn::Next;
    std::optional<QString> caption{};  // none: the caption stays
    std::optional<QString> liveCode{}; // none: the live code stays
    QString message{};                 // shown to the engineer; empty: none
    bool operator==(const EntryStep&) const = default;
};

// The entry's status read judged (good: its check fit).
EntryStep EntryStatusRead(windows::ServiceState& state, bool good);
// The entry's read of the settings judged. Without them no mode can be shown or acted on: the tick enters
// again until they are read, and only the first failure of such a run is told. A good read ends the run.
EntryStep EntrySettingsRead(windows::ServiceState& state, bool good);
// The settings and the status taken into the state: the device's mode, the enabled sensors with the first
// of them selected, the outputs; the normalisations are read by the next tick. A device whose settings
// are not configured shows "E - 13" and is not entered.
EntryStep EntrySettingsTaken(windows::ServiceState& state, const records::TLuvaSettings& settings,
                             ServiceStatus status);

// The tick's start: a requested sensor selection moves on, past the sensors that are not enabled.
struct TickStart {
    bool haveSensor;         // an enabled sensor is selected (with none enabled the selection stays)
    bool readNormalisations; // a reload is asked for
};
TickStart BeginTick(windows::ServiceState& state);

// The read of the normalisations judged (good: its check fit).
TickStep NormalisationsRead(windows::ServiceState& state, bool good);

// The selected sensor's stored values in the current mode as the window shows them.
struct SensorValues {
    // False: the mode or the sensor has no values; the three codes are emptied, the load stays as it is.
    bool shown = false;
    QString zero{};
    QString nominal{};
    QString delta{};        // nominal - zero
    QString requiredLoad{}; // the mode's capacity (CapacityText)
    QString mode{};         // from 1; empty for a mode outside the records
    bool operator==(const SensorValues&) const = default;
};
SensorValues SelectedSensorValues(const records::TLuvaNormir& normir, const records::TLuvaSettings& settings,
                                  const windows::ServiceState& state);

// A pending recalculation request taken from the state; true when there was one. The tick ends with it.
bool TakeRecalculationRequest(windows::ServiceState& state);
// Why no nominal can be recalculated in this state: a mode outside the records, no sensor enabled.
// Empty when it can.
QString RecalculationRefusal(const windows::ServiceState& state);

// A pending press of "Ноль" or "Номинал" taken from the state, the zero first.
struct TakeRequest {
    bool pending = false; // a press was taken: the tick ends with it
    // The service command's action; none: nothing is sent (no sensor, or a mode outside the records).
    std::optional<std::uint8_t> action{};
    bool operator==(const TakeRequest&) const = default;
};
TakeRequest TakeCodeRequest(windows::ServiceState& state, bool haveSensor);

// The device was told to take a code: the normalisations are read again by the next tick.
TickStep CodeTaken(windows::ServiceState& state);

// The tick's status read judged (good: its check fit): another mode, or a mode whose settings are still
// missing, is entered again.
TickStep StatusRead(const windows::ServiceState& state, bool good, ServiceStatus status);

// The status polled with the sensor and the outputs: the live code line (and the caption for a mode
// outside the records). A good tick ends the run of failed ticks.
TickStep Polled(windows::ServiceState& state, bool haveSensor, ServiceStatus status);

} // namespace luva
