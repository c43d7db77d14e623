#pragma once
#include <QString>
#include <cstdint>
#include <optional>

#include "device/ZrtLink.h"
#include "records/LiveStatus.h"
#include "records/ModeRecord.h"
#include "records/ParameterRecords.h"
#include "windows/ServiceNormalisationWindow.h"

namespace zrt
{

// What ZRT_WIFI's service mode decides, without a window or a link: each step takes the service state
// and what one exchange brought, moves the state on and says what the window is to show and how the
// tick or the entry goes on.

using windows::kModeNotLoadedMessage;
inline const QString kModeNotConfiguredText = QStringLiteral("E - 13");
inline const QString kModeOutOfRangeText = QStringLiteral("Режим ?");

// The window's caption after an exchange: its own, or the CRC error. A failed read of the normalisations
// shows the CRC error with a trailing blank, so that it can be told from a failed status.
enum class ServiceCaption { Normal, CrcError, CrcErrorInNormalisations };

// How a tick goes on after a step.
enum class TickGoesOn {
    Next,    // with its next exchange
    Wait,    // the tick ends; its timer runs again
    Reenter, // the device reports another mode: the service mode is entered again
};

struct TickStep {
    TickGoesOn next = TickGoesOn::Next;
    std::optional<ServiceCaption> caption{}; // none: the caption stays
    std::optional<QString> liveCode{};       // none: the live code stays
    bool operator==(const TickStep&) const = default;
};

// The tick's start: a requested sensor selection moves on, past the sensors that are not enabled (with
// none enabled the selection stays). True when the normalisations are to be read first: a reload is
// asked for and the device's mode has records.
bool BeginTick(windows::ServiceState& state);

// The read of the normalisation block judged; a good block is the one shown from now on.
TickStep NormalisationsRead(windows::ServiceState& state, device::BlockCheck check);

// The selected sensor's stored values in the current mode as the window shows them; only for a mode that
// has records.
struct SensorValues {
    QString zero;
    QString nominal;
    QString delta;        // nominal - zero
    QString requiredLoad; // the mode's capacity, one decimal; empty when it is no number
    QString mode;         // from 1
    bool operator==(const SensorValues&) const = default;
};
SensorValues SelectedSensorValues(const records::TNormalisationBlock& normalisations,
                                  const records::TModeRecord& modeRecord, const windows::ServiceState& state);

// A pending recalculation request taken from the state; true when it is to be served (the device's mode
// has records).
bool TakeRecalculationRequest(windows::ServiceState& state, bool modeUsable);

// The window's texts a recalculation starts from.
struct RecalculationTexts {
    QString zero; // the shown zero and nominal codes
    QString nominal;
    QString requiredLoad; // the nominal load and the real test load as entered
    QString actualLoad;
};

// The new "100%" code for the real test load, or why there is none. The refusals for a missing load
// are the window's own messages (profile); a zero or nominal that is no number refuses silently.
struct Recalculation {
    std::optional<std::int16_t> nominal{};
    QString message{}; // shown when there is no nominal; may be empty
};
Recalculation RecalculateNominal(const windows::ServiceWindowProfile& profile,
                                 const windows::ServiceState& state, const RecalculationTexts& texts);

// The new "100%" code into the block, which then carries the data version this program writes.
void StoreNominal(records::TNormalisationBlock& normalisations, int mode, int sensor, std::int16_t nominal);

// A pending press of "Ноль" or "Номинал" taken from the state, the zero first: the service command's
// action. None when nothing is pending; a mode without records takes nothing.
std::optional<std::uint8_t> TakeCodeRequest(windows::ServiceState& state);

// The device was told to take a code: the normalisations are read again by the next tick.
TickStep CodeTaken(windows::ServiceState& state);

// The tick's status poll judged (live: none when the reply failed its check): another mode, or a mode
// whose record is still missing, is entered again. Otherwise the live code line is the device's error,
// the mode's trouble, or the mode, the sensor and its ADC code, and the run of failed ticks ends.
TickStep StatusPolled(windows::ServiceState& state, bool modeConfigured,
                      const std::optional<records::TLiveStatus>& live);

// How the entry into the service mode goes on after a step.
enum class EntryGoesOn {
    Next,              // with its next exchange
    StatusMissing,     // the status failed its check: nothing of a mode is offered; the tick enters again
    RecordMissing,     // the mode's record could not be read: nothing of a mode is offered; the tick enters
                       // again until the record is read
    ModeWithoutRecord, // nothing is offered; the tick follows the device until it reports another mode
    ModeNotConfigured, // the same, for a mode whose record says it is not configured
    Ready,             // the sensors are offered; the tick reads the normalisations first
};

struct EntryStep {
    EntryGoesOn next = EntryGoesOn::Next;
    std::optional<ServiceCaption> caption{}; // none: the caption stays
    std::optional<QString> liveCode{};       // none: the live code stays
    QString message{};                       // shown to the engineer; empty: none
    bool operator==(const EntryStep&) const = default;
};

// The entry's status read judged (live: none when the reply failed its check).
EntryStep EntryStatusRead(windows::ServiceState& state, const std::optional<records::TLiveStatus>& live);
// Why a mode without records cannot be normalised (mode from 0).
QString ModeWithoutRecordMessage(int mode);

// The read of the mode's record judged. A failed read empties the live code and is told on the first of a
// run of failures only; a good read ends the run.
EntryStep EntryModeRecordRead(windows::ServiceState& state, device::BlockCheck check);

// The mode's record taken: the mode becomes the current one; a configured mode offers its sensors with
// the outputs the device reported.
EntryStep EntryModeRecordTaken(windows::ServiceState& state, int mode, const records::TModeRecord& record,
                               std::uint8_t outputs);

} // namespace zrt
