/*
 * Decides what a service window shows and does next from records already read from the device;
 * nothing here talks to the device itself. The step functions share a ServiceState: they consume
 * its request flags, update its mode, sensor and reload fields, and return a step telling the
 * caller whether to wait, go on or enter again. Entry fills in the mode and the enabled sensors
 * that the ticks then work with. Modes and sensors are counted from 0 in the state and the
 * records, and from 1 in the texts.
 */
#include "luva_wifi/ServiceRules.h"

#include <cmath>
#include <limits>

#include "device/LuvaLink.h"
#include "luva_wifi/WindowProfiles.h"
#include "platform/Regional.h"
#include "records/LiveStatus.h"
#include "records/RecordBytes.h"
#include "windows/ServiceNormalisationWindow.h"

namespace luva
{

namespace
{

constexpr std::uint8_t kPistonRodConfiguration = 1;
constexpr int kPistonRodSecondSensor = 1;

const QString kNotRecalculated = QStringLiteral(" Пересчёт не произведён.");

// Leaves value untouched when the text is not a whole number. The result is widened to double for
// the formula in RecalculateNominal.
bool parseWhole(const QString& text, double& value)
{
    int whole = 0;
    if (!platform::TryStrToInt(text.trimmed(), whole))
        return false;
    value = whole;
    return true;
}

} // namespace

// Bit s of Sensors enables sensor s. Configuration 1 then switches off index 1 whatever its bit
// says: Sensors = 3 gives sensors 0 and 1 normally, but only sensor 0 in that configuration.
SensorFlags EnabledSensors(const records::TLuvaSettings& settings)
{
    SensorFlags enabled{};
    for (int s = 0; s < records::kLuvaSensors; ++s)
        enabled[s] = (settings.Sensors >> s) & 1;
    if (settings.Configuration == kPistonRodConfiguration)
        enabled[kPistonRodSecondSensor] = false;
    return enabled;
}

bool ModeInRange(int mode)
{
    return mode >= 0 && mode < records::kLuvaModes;
}

QString ModeOutOfRangeText(int mode)
{
    return QStringLiteral("Неизвестный режим прибора: %1").arg(mode + 1);
}

QString ModeOutOfRangeLabel(int mode)
{
    return QStringLiteral("Нет режима %1").arg(mode + 1);
}

// Drops the fraction without rounding, so 12.7 gives "12". A value that is not finite or is too
// large gives an empty text.
QString CapacityText(float capacity)
{
    // Whatever the device sends, only a number an int can hold is converted.
    if (!std::isfinite(capacity) || std::fabs(capacity) >= 2.0e9f)
        return QString();
    return QString::number(static_cast<long long>(std::trunc(capacity)));
}

// A device error takes the place of the reading. The sensor index is used only when Errors is 0,
// which lets Polled call this during an error even with no sensor enabled; otherwise it must be a
// valid index.
QString AdcText(std::span<const std::uint8_t, 32> status, int sensor)
{
    static_assert(sizeof(records::TLuvaStatus) == decltype(status)::extent);
    const auto record = records::ReadRecord<records::TLuvaStatus>(status.data());
    if (record.Errors != 0)
        return records::DeviceErrorText(record.ErrorCode);
    const int adc = record.Adc[sensor];
    return QStringLiteral("%1  Д%2:%3").arg(record.Mode + 1).arg(sensor + 1).arg(adc);
}

// Moves the 100% code so that the load really applied reads correctly, keeping the zero fixed.
// With zero 1000, nominal 5000, need 10 and real 8 the new code is 1000 + 4000 * 1.25 = 6000.
// Every refusal returns early with a message, and nominal is assigned only on success.
Recalculation RecalculateNominal(const QString& zeroText, const QString& nominalText, const QString& needText,
                                 const QString& realText)
{
    Recalculation result;
    double zero = 0, nominal = 0, need = 0, real = 0;
    if (!parseWhole(zeroText, zero) || !parseWhole(nominalText, nominal)) {
        result.message = QStringLiteral("Нормировки датчика не прочитаны.") + kNotRecalculated;
        return result;
    }
    if (!platform::TryStrToFloat(needText.trimmed(), need) || !std::isfinite(need)) {
        result.message = QStringLiteral("Номинальная нагрузка на датчик не задана.") + kNotRecalculated;
        return result;
    }
    // The real load is the divisor of the formula, so zero is refused here before any calculation.
    if (!platform::TryStrToFloat(realText.trimmed(), real) || real == 0 || !std::isfinite(real)) {
        result.message = QStringLiteral("Значение в поле \"Реально нагружено\" отсутствует или равно нулю!") +
                         kNotRecalculated;
        return result;
    }
    // A structure whose capacity is 0 would make the nominal the zero.
    if (!windows::RequiredLoadGiven(need)) {
        result.message = serviceWindowProfile().zeroRequiredLoadMessage;
        return result;
    }
    const std::optional<int> nominalCode =
        windows::RecalculatedNominal(zero, nominal, need, real, 0, std::numeric_limits<std::uint16_t>::max());
    if (!nominalCode) {
        // Worked out again only to show the operator the rejected number: zero 1000, nominal 5000,
        // need 10 and real 0.5 give 81000, above 65535.
        const double exact = zero + (nominal - zero) * (need / real);
        result.message = QStringLiteral("Значение \"100%\" после пересчёта (%1) вне диапазона 0..65535!")
                             .arg(std::isfinite(exact) ? QString::number(std::trunc(exact), 'f', 0)
                                                       : QStringLiteral("?")) +
                         kNotRecalculated;
        return result;
    }
    result.nominal = static_cast<std::uint16_t>(*nominalCode);
    return result;
}

// Neither index is checked here, so the caller must pass a mode and a sensor that the record
// holds.
void StoreNominal(records::TLuvaNormir& normir, int mode, int sensor, std::uint16_t nominal)
{
    normir.Modes[mode].Nominal[sensor] = nominal;
    records::MarkLuvaNormir(normir);
}

// A selection request moves on by one sensor and is used up. Disabled sensors are skipped on every
// tick, request or not, and haveSensor is false when that finds none. The reload flag is only
// looked at here; NormalisationsRead clears it.
TickStart BeginTick(windows::ServiceState& state)
{
    if (state.selectRequested) {
        state.advanceSensor();
        state.selectRequested = false;
    }
    const bool haveSensor = state.skipDisabledSensors();
    return {.haveSensor = haveSensor, .readNormalisations = state.reload && !state.modeRecordMissing};
}

TickStep NormalisationsRead(windows::ServiceState& state, bool good)
{
    // The reload flag stays set after a damaged reply, so a later tick asks for the normalisations
    // again.
    if (!good)
        return {.next = TickGoesOn::Wait, .caption = QStringLiteral("Ошибка CRC! Normir")};
    state.reload = false;
    return {.next = TickGoesOn::Next, .caption = QString()};
}

SensorValues SelectedSensorValues(const records::TLuvaNormir& normir, const records::TLuvaSettings& settings,
                                  const windows::ServiceState& state)
{
    const int m = state.currentMode;
    const int sensor = state.selectedSensor;
    const bool usable = ModeInRange(m) && !state.modeRecordMissing;
    const bool haveSensor = sensor >= 0 && sensor < records::kLuvaSensors && state.sensorEnabled[sensor];
    // Nothing of the records belongs to this mode or sensor.
    if (!usable || !haveSensor)
        return {.shown = false, .mode = usable ? QString::number(m + 1) : QString()};
    // Held as int so that the difference below can be negative: zero 1200 and nominal 1000 give
    // -200.
    const int zero = normir.Modes[m].Zero[sensor];
    const int nominal = normir.Modes[m].Nominal[sensor];
    return {
        .shown = true,
        .zero = QString::number(zero),
        .nominal = QString::number(nominal),
        .delta = QString::number(nominal - zero),
        .requiredLoad = CapacityText(m == 0 ? settings.Gruz1 : settings.Gruz2),
        .mode = QString::number(m + 1),
    };
}

// Clears the flag as it reads it, so one request leads to one recalculation.
bool TakeRecalculationRequest(windows::ServiceState& state)
{
    const bool requested = state.recalculationRequested;
    state.recalculationRequested = false;
    return requested;
}

// An empty text means that the recalculation may go ahead.
QString RecalculationRefusal(const windows::ServiceState& state)
{
    const int sensor = state.selectedSensor;
    const bool haveSensor = sensor >= 0 && sensor < records::kLuvaSensors && state.sensorEnabled[sensor];
    if (!ModeInRange(state.currentMode))
        return ModeOutOfRangeText(state.currentMode) + QLatin1Char('.') + kNotRecalculated;
    if (!haveSensor)
        return QStringLiteral("Нет включённых датчиков.") + kNotRecalculated;
    return QString();
}

// Zero goes first; if both requests are set, the nominal one stays for a later call. The chosen
// request is used up even when it cannot be carried out, and then the result is pending but
// carries no action.
TakeRequest TakeCodeRequest(windows::ServiceState& state, bool haveSensor)
{
    if (!state.zeroRequested && !state.nominalRequested)
        return {};
    std::uint8_t action = device::kLuvaActionTakeZero;
    if (state.zeroRequested) {
        state.zeroRequested = false;
    } else {
        state.nominalRequested = false;
        action = device::kLuvaActionTakeNominal;
    }
    // A take needs a sensor and a mode the records hold.
    if (!haveSensor || !ModeInRange(state.currentMode) || state.modeRecordMissing)
        return {.pending = true};
    return {.pending = true, .action = action};
}

TickStep CodeTaken(windows::ServiceState& state)
{
    // The codes in the device may have changed, so the normalisations held here must be read
    // again.
    state.reload = true;
    return {.next = TickGoesOn::Wait};
}

EntryStep EntryStatusRead(windows::ServiceState& state, bool good)
{
    if (!good) {
        // One damaged reply must not leave the window without polling: the tick enters again.
        state.entryStatusMissing = true;
        state.clearRequests();
        return {.next = EntryGoesOn::Wait, .caption = QStringLiteral("Ошибка CRC! Oper"), .liveCode = QString()};
    }
    state.entryStatusMissing = false;
    return {.next = EntryGoesOn::Next, .caption = QString()};
}

EntryStep EntrySettingsRead(windows::ServiceState& state, bool good)
{
    if (good) {
        state.modeRecordMissing = false;
        return {.next = EntryGoesOn::Next, .caption = QString()};
    }
    // The message is given only for the first failure in a row, since this step can repeat. A good
    // read resets the flag, so the next failure is announced again.
    const bool firstOfRun = !state.modeRecordMissing;
    state.modeRecordMissing = true;
    state.clearRequests();
    return {.next = EntryGoesOn::Wait,
            .caption = QStringLiteral("Ошибка CRC! Regim"),
            .liveCode = QString(),
            .message = firstOfRun ? windows::kModeNotLoadedMessage : QString()};
}

// Takes the mode from the status and the sensors from the settings. The early returns leave
// entryFailed as it was; it is cleared only once an enabled sensor is found.
EntryStep EntrySettingsTaken(windows::ServiceState& state, const records::TLuvaSettings& settings,
                             ServiceStatus status)
{
    const records::TLuvaStatus record = records::ReadRecord<records::TLuvaStatus>(status.data());
    state.currentMode = record.Mode;
    // A mode outside the records does not stop the entry; Polled shows it instead of a reading.
    state.modeOutOfRange = !ModeInRange(state.currentMode);
    if (!(settings.Flags & records::kLuvaConfiguredFlag))
        return {.next = EntryGoesOn::Wait, .liveCode = QStringLiteral("E - 13")};
    const SensorFlags enabled = EnabledSensors(settings);
    for (int i = 0; i < records::kLuvaSensors; ++i)
        state.sensorEnabled[i] = enabled[i];
    // The search for an enabled sensor starts from the first one on each entry.
    state.selectedSensor = 0;
    if (!state.skipDisabledSensors())
        return {.next = EntryGoesOn::Idle};
    state.outputByte = record.Outputs;
    state.reload = true;
    state.entryFailed = false;
    return {.next = EntryGoesOn::Ready};
}

// A device that has changed its mode makes the state's mode and sensors outdated, so the window
// enters again instead of going on.
TickStep StatusRead(const windows::ServiceState& state, bool good, ServiceStatus status)
{
    if (!good)
        return {.next = TickGoesOn::Wait, .caption = QStringLiteral("Ошибка CRC! Oper")};
    if (records::ReadRecord<records::TLuvaStatus>(status.data()).Mode != state.currentMode ||
        state.entryIncomplete())
        return {.next = TickGoesOn::Reenter, .caption = QString()};
    return {.next = TickGoesOn::Next, .caption = QString()};
}

TickStep Polled(windows::ServiceState& state, bool haveSensor, ServiceStatus status)
{
    // An unknown mode outranks everything else. A missing sensor is reported only while the device
    // has no error, so that AdcText can show the error first.
    TickStep step{.next = TickGoesOn::Wait};
    if (!ModeInRange(state.currentMode)) {
        step.caption = ModeOutOfRangeText(state.currentMode);
        step.liveCode = ModeOutOfRangeLabel(state.currentMode);
    } else if (!haveSensor && records::ReadRecord<records::TLuvaStatus>(status.data()).Errors == 0) {
        step.liveCode = QStringLiteral("Нет датчиков");
    } else {
        step.liveCode = AdcText(status, state.selectedSensor);
    }
    // Reaching this point ends a run of failed ticks, whichever text was chosen.
    state.tickFailures = 0;
    return step;
}

} // namespace luva
