/*
 * Decides what follows from each reply and request of the service mode, without touching the link
 * or the window. The steps change the shared ServiceState and return what to show and how to go
 * on, which the caller carries out. An entry passes through EntryStatusRead, EntryModeRecordRead
 * and EntryModeRecordTaken in that order, stopping at the first that does not answer Next. A tick
 * starts with BeginTick and ends with CodeTaken, StatusPolled or a failed block read. The reload
 * flag links them: whatever may have changed the normalisations sets it, and only a good read
 * clears it.
 */
#include "zrt_wifi/ServiceRules.h"

#include <cmath>
#include <limits>

#include "platform/Regional.h"
#include "records/RecorderImage.h"
#include "windows/NumericEdit.h"

namespace zrt
{

namespace
{

// The normalisation fields are signed 16-bit.
constexpr int kFieldMinimum = std::numeric_limits<std::int16_t>::min();
constexpr int kFieldMaximum = std::numeric_limits<std::int16_t>::max();

// A load as the window reads its edit: none when empty or no number.
std::optional<double> load(const QString& text)
{
    double value = 0;
    if (!windows::ParseDecimal(text, value))
        return std::nullopt;
    return value;
}

} // namespace

// Applies a pending sensor change before anything is shown or sent, so the whole tick works on one
// sensor. Returns whether the normalisation block must be read in this tick.
bool BeginTick(windows::ServiceState& state)
{
    if (state.selectRequested) {
        state.selectRequested = false;
        state.advanceSensor();
    }
    state.skipDisabledSensors(); // at most one round: no enabled sensor leaves the selection as it is
    return state.modeUsable() && state.reload;
}

// A bad or wrong block leaves reload set, so the next tick reads again. Only the CRC error is
// shown; a wrong block is retried under the normal caption.
TickStep NormalisationsRead(windows::ServiceState& state, device::BlockCheck check)
{
    switch (check) {
    case device::BlockCheck::BadCrc:
        return {.next = TickGoesOn::Wait, .caption = ServiceCaption::CrcErrorInNormalisations};
    case device::BlockCheck::WrongBlock:
        return {.next = TickGoesOn::Wait, .caption = ServiceCaption::Normal};
    case device::BlockCheck::Good:
        break;
    }
    state.reload = false;
    state.normalisationLoaded = true;
    return {.next = TickGoesOn::Next, .caption = ServiceCaption::Normal};
}

// Turns the raw codes into edit texts. With a zero of 120 and a nominal of 1620 the delta is 1500,
// and mode 0 is shown as 1. The mode and sensor index the arrays unchecked, so the caller must
// first make sure that the mode is usable.
SensorValues SelectedSensorValues(const records::TNormalisationBlock& normalisations,
                                  const records::TModeRecord& modeRecord, const windows::ServiceState& state)
{
    const records::TModeNormalisation values = normalisations.Modes[state.currentMode];
    const int zero = values.Zero[state.selectedSensor];
    const int nominal = values.Nominal[state.selectedSensor];
    // A capacity that is infinite or not a number gives an empty text, which RecalculateNominal
    // then reads as no load given.
    const float capacity = modeRecord.SumGruz;
    return {
        .zero = QString::number(zero),
        .nominal = QString::number(nominal),
        .delta = QString::number(nominal - zero),
        .requiredLoad =
            std::isfinite(capacity) ? platform::FormatFloat(QStringLiteral("0.0"), capacity) : QString(),
        .mode = QString::number(state.currentMode + 1),
    };
}

// The request is cleared even when the mode is not usable, so an old press cannot trigger a write
// after the device moves to another mode.
bool TakeRecalculationRequest(windows::ServiceState& state, bool modeUsable)
{
    const bool requested = state.recalculationRequested;
    state.recalculationRequested = false;
    return requested && modeUsable;
}

// Checks the inputs in order and stops at the first that fails, with its message. A nominal is
// returned only when every check passed, and nothing is stored here: the caller writes it.
Recalculation RecalculateNominal(const windows::ServiceWindowProfile& profile,
                                 const windows::ServiceState& state, const RecalculationTexts& texts)
{
    const std::optional<double> required = load(texts.requiredLoad);
    const std::optional<double> actual = load(texts.actualLoad);
    // An empty, unreadable or zero test load all bring the same message.
    if (!actual || *actual == 0.0)
        return {.message = profile.zeroLoadMessage};
    // Separates a text that is no number from an empty one; the empty edit falls through to the
    // next check and its own message.
    if (!required && !texts.requiredLoad.trimmed().isEmpty())
        return {.message = QStringLiteral("Значение в поле \"Номинальное нагрузка на датчик\" не является "
                                          "числом! Пересчёт не произведён.")};
    // A mode the device has not configured shows a capacity of 0: the nominal would become the zero.
    if (!windows::RequiredLoadGiven(required))
        return {.message = profile.zeroRequiredLoadMessage};
    // Each good status at entry clears this flag, so codes read before the entry cannot serve as
    // the basis until the block has been read again.
    if (!state.normalisationLoaded)
        return {.message = QStringLiteral("Нормировки не загружены из прибора. Пересчёт не произведён.")};
    bool zeroOk = false;
    const int zero = texts.zero.toInt(&zeroOk);
    bool nominalOk = false;
    const int nominal = texts.nominal.toInt(&nominalOk);
    // Ends without a message, so the caller writes nothing and shows no box.
    if (!zeroOk || !nominalOk)
        return {};
    const std::optional<int> result =
        windows::RecalculatedNominal(zero, nominal, *required, *actual, kFieldMinimum, kFieldMaximum);
    // The limits are those of the signed 16-bit field, -32768 to 32767. A result outside them is
    // refused, not clamped, which also makes the narrowing cast below lossless.
    if (!result)
        return {.message = QStringLiteral("Пересчитанная нормировка \"100%\" выходит за пределы %1...%2. "
                                          "Пересчёт не произведён, в прибор ничего не записано.")
                               .arg(kFieldMinimum)
                               .arg(kFieldMaximum)};
    return {.nominal = static_cast<std::int16_t>(*result)};
}

// Changes one sensor's nominal in one mode and stamps the block with the current data version.
// Both indices must be in range, as they are not checked here.
void StoreNominal(records::TNormalisationBlock& normalisations, int mode, int sensor, std::int16_t nominal)
{
    normalisations.Modes[mode].Nominal[sensor] = nominal;
    normalisations.SetCurrentDataVersion();
}

// Hands out at most one take per call, zero before nominal. If both were requested, the nominal
// stays pending and is served by a later tick. In an unusable mode both requests are dropped, so
// they cannot act on the next mode.
std::optional<std::uint8_t> TakeCodeRequest(windows::ServiceState& state)
{
    if (!state.modeUsable())
        state.zeroRequested = state.nominalRequested = false;
    if (state.zeroRequested) {
        state.zeroRequested = false;
        return device::kServiceTakeZero;
    }
    if (state.nominalRequested) {
        state.nominalRequested = false;
        return device::kServiceTakeNominal;
    }
    return std::nullopt;
}

// The device now holds a new code, so the copy in the buffer is out of date and the next tick must
// read the block again. Caption and live code stay as they are.
TickStep CodeTaken(windows::ServiceState& state)
{
    state.reload = true;
    return {.next = TickGoesOn::Wait};
}

// A missing status is reported before anything else, as there is no mode to compare. A changed
// mode or an unfinished entry comes next, because the sensor code would otherwise be shown for the
// wrong mode.
TickStep StatusPolled(windows::ServiceState& state, bool modeConfigured,
                      const std::optional<records::TLiveStatus>& live)
{
    if (!live)
        return {.next = TickGoesOn::Wait, .caption = ServiceCaption::CrcError};
    if (live->mode != state.currentMode || state.entryIncomplete())
        return {.next = TickGoesOn::Reenter, .caption = ServiceCaption::Normal};
    QString text;
    // The order sets the priority: a device error hides the mode texts, and a sensor code appears
    // only when none of them applies.
    if (records::HasDeviceError(*live)) {
        text = records::DeviceErrorText(live->errorCode);
    } else if (state.modeOutOfRange) {
        text = kModeOutOfRangeText;
    } else if (!modeConfigured) {
        text = kModeNotConfiguredText;
    } else {
        const std::uint16_t adc = live->adc[state.selectedSensor];
        // Mode and sensor count from 0 but are shown from 1: mode 0, sensor 2 and a code of 1234
        // give "1  Д3:1234".
        text = QStringLiteral("%1  Д%2:%3").arg(state.currentMode + 1).arg(state.selectedSensor + 1).arg(adc);
    }
    // Reset only by a complete good poll, so a damaged status or a take in between does not clear
    // the count of link errors.
    state.tickFailures = 0;
    return {.next = TickGoesOn::Wait, .caption = ServiceCaption::Normal, .liveCode = text};
}

// First step of an entry. The mode record is still to be read, so for a valid mode currentMode is
// left alone until EntryModeRecordTaken.
EntryStep EntryStatusRead(windows::ServiceState& state, const std::optional<records::TLiveStatus>& live)
{
    if (!live) {
        // One damaged reply must not leave the window without polling: the tick enters again.
        state.entryStatusMissing = true;
        // Presses made for the old mode must not be carried out once a later entry succeeds.
        state.clearRequests();
        // The empty live code is a present value and clears the label; leaving it out would keep
        // the old reading on the screen.
        return {.next = EntryGoesOn::StatusMissing, .caption = ServiceCaption::CrcError, .liveCode = QString()};
    }
    state.entryStatusMissing = false;
    state.entryOutputByte = live->outputs;
    // Normalisations count as unread after every good status at entry, which blocks recalculation
    // until the next good block.
    state.normalisationLoaded = false;
    const int mode = live->mode;
    // A mode the device has no record for: nothing of it can be shown, taken or written.
    if (mode >= records::kModeCount) {
        state.modeOutOfRange = true;
        state.modeRecordMissing = false; // no record is read for it: the tick follows the device instead
        // Taken over although no record exists, so that StatusPolled compares later replies with
        // this mode and notices when the device leaves it.
        state.currentMode = mode;
        state.clearRequests();
        state.entryFailed = false;
        return {.next = EntryGoesOn::ModeWithoutRecord,
                .caption = ServiceCaption::Normal,
                .liveCode = kModeOutOfRangeText,
                .message = ModeWithoutRecordMessage(mode)};
    }
    state.modeOutOfRange = false;
    return {.next = EntryGoesOn::Next, .caption = ServiceCaption::Normal};
}

// The device counts modes from 0 and the user from 1, so a reported mode 4 is named as 5.
QString ModeWithoutRecordMessage(int mode)
{
    return QStringLiteral("Прибор сообщил режим %1, для которого нет записи режима (допустимы режимы 1-4). "
                          "Нормировка в этом режиме невозможна.")
        .arg(mode + 1);
}

// A failed read leaves currentMode as it was and drops pending requests. Only a CRC error changes
// the caption; with other failures it stays as the status step set it.
EntryStep EntryModeRecordRead(windows::ServiceState& state, device::BlockCheck check)
{
    if (check == device::BlockCheck::Good) {
        state.modeRecordMissing = false;
        return {.next = EntryGoesOn::Next, .caption = ServiceCaption::Normal};
    }
    // Every tick enters again while the record is missing: only the first failure brings the box.
    const bool firstOfRun = !state.modeRecordMissing;
    state.modeRecordMissing = true;
    state.clearRequests();
    EntryStep step{.next = EntryGoesOn::RecordMissing,
                   .liveCode = QString(),
                   .message = firstOfRun ? kModeNotLoadedMessage : QString()};
    if (check == device::BlockCheck::BadCrc)
        step.caption = ServiceCaption::CrcError;
    return step;
}

// Last step of an entry. A mode that is not configured ends early, without touching the sensor
// selection or outputs or asking for the normalisations.
EntryStep EntryModeRecordTaken(windows::ServiceState& state, int mode, const records::TModeRecord& record,
                               std::uint8_t outputs)
{
    // The current mode follows the device here as well, so that a mode that is not configured is not
    // entered again on every tick.
    state.currentMode = mode;
    if (!record.IsConfigured())
        return {.next = EntryGoesOn::ModeNotConfigured, .liveCode = kModeNotConfiguredText};
    // A configured mode starts afresh with all sensors enabled and the first one selected. The
    // outputs come from the device's status, so that the next service command repeats them instead
    // of switching them.
    state.sensorEnabled.fill(true);
    state.selectedSensor = 0;
    state.outputByte = outputs;
    state.reload = true;
    state.entryFailed = false;
    return {.next = EntryGoesOn::Ready};
}

} // namespace zrt
