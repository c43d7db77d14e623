/*
 * Runs the device's service mode behind the normalisation window: it makes the exchanges, hands
 * each reply to the rule steps and shows what they decide. EnterServiceMode switches the device
 * over, reads the live status and the record of the reported mode, then starts the service timer.
 * From there tick does one round at a time, and button presses mostly just leave requests in the
 * window's state for a later round. The editor's mode and normalisation buffers hold the record
 * bytes that display and recalculation work from. LinkBusy is held across a whole entry or round,
 * and closing the window restarts the device unless the entry failed.
 */
#include "zrt_wifi/ServiceMode.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <cstring>

#include "device/ParamBlockExchange.h"
#include "device/ZrtLink.h"
#include "platform/Application.h"
#include "platform/Delay.h"
#include "platform/Dialogs.h"
#include "platform/LinkBusy.h"
#include "platform/TcpClient.h"
#include "records/ModeRecord.h"
#include "records/ParameterRecords.h"
#include "records/RecordBytes.h"
#include "records/RecorderImage.h"
#include "zrt_wifi/MainWindow.h"
#include "zrt_wifi/ParameterEditor.h"
#include "zrt_wifi/WindowProfiles.h"

namespace zrt
{

// Keeps references only, so the window, the status, the main window and the editor must outlive
// this object.
ServiceMode::ServiceMode(windows::ServiceNormalisationWindow& window, windows::DeviceStatus& status,
                         MainWindow& mainWindow, ParameterEditor& editor)
    : window_(window), status_(status), main_(mainWindow), editor_(editor)
{
}

ServiceMode::~ServiceMode() = default;

// Decodes a fresh copy from the editor's buffer at every call. Changing the result changes neither
// the buffer nor the device; recalculate writes both explicitly.
records::TNormalisationBlock ServiceMode::normalisations() const
{
    return records::ReadRecord<records::TNormalisationBlock>(editor_.NormBuffer.data());
}

platform::TcpClient& ServiceMode::client()
{
    return *main_.tcpClient;
}

// Called again by tick when the device changes mode or an entry was incomplete. A damaged status,
// a mode without a record and an unreadable or unconfigured mode record all return false with the
// timer running, so that later ticks can recover; only a link error returns true.
bool ServiceMode::EnterServiceMode()
{
    windows::ServiceState& s = window_.state();
    if (!window_.isVisible())
        s.modeRecordMissing = false; // a new showing: a failure is told again
    try {
        // The whole entry is one exchange: nothing else may talk to the device during its wait.
        platform::LinkBusy busy;
        status_.clear();
        // Carries the output byte of the last good status, so that a repeated entry asks for the
        // outputs the device itself reported.
        device::ShortCommand(
            client(), device::ServiceRequest(s.selectedSensor, device::kServiceSelect, s.entryOutputByte));
        platform::Delay(waits.afterEntryMs);

        // The step is worked out before anything is shown, because it also updates the state the
        // following lines depend on. After a reply without a status, live is empty and must not be
        // dereferenced; the StatusMissing branch returns before that can happen.
        const std::optional<records::TLiveStatus> live = readStatus();
        const EntryStep statusRead = EntryStatusRead(s, live);
        show(statusRead.caption, statusRead.liveCode);
        if (statusRead.next == EntryGoesOn::StatusMissing) {
            // The caption tells the damaged reply; nothing on the screen may pass for the old mode's.
            window_.setSensorActionsEnabled(false);
            window_.clearModeValues();
            window_.serviceTimer->start();
            return false;
        }
        if (statusRead.next == EntryGoesOn::ModeWithoutRecord) {
            // The tick goes on polling and enters again when the device reports another mode.
            window_.setSensorActionsEnabled(false);
            window_.clearModeValues();
            platform::ShowMessage(statusRead.message);
            window_.serviceTimer->start();
            return false;
        }

        QByteArray record;
        // The mode counts from 0, so mode 2 reads the block two after the first mode block.
        // EntryStatusRead has already turned away modes at or above kModeCount, which keeps the
        // block number inside the mode records.
        const EntryStep recordRead = EntryModeRecordRead(
            s, device::ReadParamBlock(client(), records::kFirstModeBlockNo + live->mode, &record));
        show(recordRead.caption, recordRead.liveCode);
        if (recordRead.next == EntryGoesOn::RecordMissing) {
            editor_.clearOperationInfo();
            // Nothing on the screen may pass for the old mode's; the tick goes on and enters again.
            window_.setSensorActionsEnabled(false);
            window_.clearModeValues();
            // The message is empty on repeated failures, so the user is not interrupted by a box
            // on every tick.
            if (!recordRead.message.isEmpty())
                platform::ShowMessage(recordRead.message);
            window_.serviceTimer->start();
            return false;
        }
        window_.setSensorActionsEnabled(true);
        // Reached only after a good block check, so a failed read leaves the buffer's earlier
        // bytes in place.
        std::memcpy(editor_.ModeBuffer.data(), record.constData(), editor_.ModeBuffer.size());

        const EntryStep recordTaken = EntryModeRecordTaken(
            s, live->mode, records::ReadRecord<records::TModeRecord>(editor_.ModeBuffer.data()),
            live->outputs);
        show(recordTaken.caption, recordTaken.liveCode);
        // StatusPolled receives this flag on later ticks and shows the "not configured" text
        // instead of a sensor code. The output boxes are set only for a configured mode, because
        // only then has the step taken the device's outputs into outputByte.
        modeConfigured_ = recordTaken.next == EntryGoesOn::Ready;
        if (modeConfigured_)
            window_.setOutputBoxes(s.outputByte);
        window_.serviceTimer->start();
        return false;
    } catch (const platform::LinkError&) {
        // Set before the window is closed, because closed() reads it to decide whether the device
        // is to be restarted.
        s.entryFailed = true;
        window_.serviceTimer->stop();
        platform::ShowMessage(kEntryFailedMessage);
        if (window_.isVisible())
            window_.close();
        return true;
    }
}

void ServiceMode::shown()
{
    main_.trace(QStringLiteral("WiFiServiceOn"));
}

// One round of the timer. The timer is stopped for the round and started again by a step that ends
// in Wait, by a new entry or after a tolerated link error, so rounds do not overlap.
void ServiceMode::tick()
{
    QTimer* timer = window_.serviceTimer;
    if (!window_.isVisible()) {
        timer->stop();
        return;
    }
    // A tick that arrives while the timer is stopped is dropped: either a round is still under way
    // or polling has ended.
    if (!timer->isActive())
        return;
    timer->stop(); // presses during the tick's waits are served by a later tick
    windows::ServiceState& s = window_.state();
    TickGoesOn end = TickGoesOn::Wait;
    try {
        end = runTick();
    } catch (const platform::LinkError&) {
        // Counts link errors until a good status poll resets the count. With a limit of 3, for
        // example, the first two errors start the timer again, and the third leaves it stopped and
        // shows the message.
        if (++s.tickFailures < windows::kServiceTickFailureLimit)
            timer->start();
        else
            platform::ShowMessage(kTickFailedMessage);
        return;
    }
    // Entered again outside the tick's hold on the link, so that a failed entry can close the window.
    if (end == TickGoesOn::Reenter)
        EnterServiceMode();
}

// Order of a round: sensor selection, normalisations if they are due, display, recalculation, then
// either a take command or a status poll. The result tells tick whether to enter again; link
// errors pass through to it.
TickGoesOn ServiceMode::runTick()
{
    windows::ServiceState& s = window_.state();
    platform::LinkBusy busy; // held through the waits: no other exchange starts in them

    // Asked once, so that display and recalculation in this round follow the same answer.
    const bool modeUsable = s.modeUsable();
    if (BeginTick(s)) {
        QByteArray block;
        // The buffer is replaced only by a good block. After any other result the step asks to
        // wait, the round ends here and the reload stays due for the next one.
        const device::BlockCheck check =
            device::ReadParamBlock(client(), records::kNormalisationBlockNo, &block, waits.beforeBlockMs);
        if (check == device::BlockCheck::Good)
            std::memcpy(editor_.NormBuffer.data(), block.constData(), editor_.NormBuffer.size());
        if (const TickGoesOn next = show(NormalisationsRead(s, check)); next != TickGoesOn::Next)
            return next;
    }

    // Must come before the recalculation, which reads zero, nominal and required load back from
    // these edits.
    if (modeUsable)
        showSelectedSensor();
    platform::Delay(waits.afterShowMs);

    if (TakeRecalculationRequest(s, modeUsable))
        recalculate();
    platform::Delay(waits.afterStepMs);

    // A take ends the round without a status poll. The wait gives the device time to store the new
    // code, and the step makes the next round read the normalisations again.
    if (const std::optional<std::uint8_t> action = TakeCodeRequest(s)) {
        device::ShortCommand(client(), device::ServiceRequest(s.selectedSensor, *action, s.outputByte));
        platform::Delay(waits.afterTakeMs);
        return show(CodeTaken(s));
    }
    // Sent in every round without a take, so a newly selected sensor or changed outputs reach the
    // device even if no command was sent at the moment of the change.
    device::ShortCommand(client(),
                         device::ServiceRequest(s.selectedSensor, device::kServiceSelect, s.outputByte));
    platform::Delay(waits.afterStepMs);

    status_.clear();
    return show(StatusPolled(s, modeConfigured_, readStatus()));
}

// Gives a status only when the reply passes its check, so callers treat a damaged reply as no
// status at all.
std::optional<records::TLiveStatus> ServiceMode::readStatus()
{
    const QByteArray reply = device::StatusRead(client(), device::StatusRequest(device::kStatusPlainArg));
    status_.store(reply, device::kStatusSize);
    if (!device::CheckedReplyOk(reply))
        return std::nullopt;
    return status_.live();
}

// An absent value leaves the caption or label as it is, while a present but empty text clears the
// label.
void ServiceMode::show(const std::optional<ServiceCaption>& caption, const std::optional<QString>& liveCode)
{
    if (caption) {
        switch (*caption) {
        case ServiceCaption::Normal:
            window_.setWindowTitle(window_.profile().caption);
            break;
        case ServiceCaption::CrcError:
            window_.setWindowTitle(kServiceCrcCaption);
            break;
        case ServiceCaption::CrcErrorInNormalisations:
            // The trailing blank is the only difference from the plain CRC caption; it marks an
            // error in the normalisation block rather than in the status or mode record.
            window_.setWindowTitle(kServiceCrcCaption + QLatin1Char(' '));
            break;
        }
    }
    if (liveCode)
        window_.liveCodeLabel->setText(*liveCode);
}

// Only Wait starts the timer. Next lets the round continue, and Reenter leaves the timer stopped
// until EnterServiceMode starts it.
TickGoesOn ServiceMode::show(const TickStep& step)
{
    show(step.caption, step.liveCode);
    if (step.next == TickGoesOn::Wait)
        window_.serviceTimer->start();
    return step.next;
}

void ServiceMode::showSelectedSensor()
{
    const SensorValues values = SelectedSensorValues(
        normalisations(), records::ReadRecord<records::TModeRecord>(editor_.ModeBuffer.data()),
        window_.state());
    window_.zeroEdit->setText(values.zero);
    window_.nominalEdit->setText(values.nominal);
    window_.deltaEdit->setText(values.delta);
    window_.requiredLoadEdit->setText(values.requiredLoad);
    window_.modeLabel->setText(values.mode);
}

// The nominal for the real test load: written with the block's data version and the adjuster's name;
// the block is read back on the next tick.
void ServiceMode::recalculate()
{
    windows::ServiceState& s = window_.state();
    // The actual load is the one input that showSelectedSensor does not overwrite, so it stays as
    // the user entered it.
    const Recalculation result = RecalculateNominal(window_.profile(), s,
                                                    {.zero = window_.zeroEdit->text(),
                                                     .nominal = window_.nominalEdit->text(),
                                                     .requiredLoad = window_.requiredLoadEdit->text(),
                                                     .actualLoad = window_.actualLoadEdit->text()});
    // No nominal means nothing is written. The message may be empty too, when the zero or nominal
    // edit holds no whole number.
    if (!result.nominal) {
        if (!result.message.isEmpty())
            platform::ShowMessage(result.message);
        return;
    }
    // Starts from the whole current block, because the device is written a full block: the codes
    // of the other modes and sensors must go back unchanged.
    records::TNormalisationBlock record = normalisations();
    StoreNominal(record, s.currentMode, s.selectedSensor, *result.nominal);
    std::array<std::uint8_t, sizeof record> block{};
    records::WriteRecord(block.data(), record);
    try {
        device::WriteParamBlock(client(), records::kNormalisationBlockNo, device::kWriteNormalisation,
                                QByteArrayView(reinterpret_cast<const char*>(block.data()), block.size()),
                                main_.adjusterName());
    } catch (const platform::LinkError&) {
        s.reload = true;
        platform::ShowMessage(QStringLiteral("Нет связи с прибором. Нормировка не записана."));
        // Passed on so that tick counts this as a link failure. The request was already cleared,
        // so the write is not repeated unless the user asks again.
        throw;
    }
    // Updated only once the write has returned, so the buffer does not run ahead of a failed
    // write.
    editor_.NormBuffer = block;
    s.reload = true;
}

// Sends nothing to the device; the request waits in the window's state until a tick takes it.
void ServiceMode::buttonReleased(windows::ServiceButton button)
{
    if (!window_.state().modeUsable())
        return; // nothing of a mode without records is offered
    if (button == windows::ServiceButton::Recalculate) {
        window_.requestRecalculation();
        return;
    }
    window_.requestButton(button, records::HasDeviceError(status_.live()));
}

// Only traces the press; the action itself comes from buttonReleased.
void ServiceMode::buttonClicked(windows::ServiceButton button)
{
    switch (button) {
    case windows::ServiceButton::SelectSensor:
        main_.trace(QStringLiteral("WiFiBtn3"));
        break;
    case windows::ServiceButton::TakeZero:
        main_.trace(QStringLiteral("WiFiBtn1"));
        break;
    case windows::ServiceButton::TakeNominal:
        main_.trace(QStringLiteral("WiFiBtn2"));
        break;
    case windows::ServiceButton::Recalculate:
        main_.trace(QStringLiteral("WiFiPereschet"));
        break;
    }
}

void ServiceMode::outputsChanged()
{
    main_.trace(QStringLiteral("WiFiReles"));
    // While the tick waits it holds the link; its next service command carries the new outputs.
    if (platform::LinkBusy::held())
        return;
    const windows::ServiceState& s = window_.state();
    try {
        device::ShortCommand(client(),
                             device::ServiceRequest(s.selectedSensor, device::kServiceSelect, s.outputByte));
    } catch (const platform::LinkError&) {
        platform::ShowCurrentException();
    }
}

// Stops polling first, so that no new tick starts during the restart. After a failed entry the
// device is not restarted, but the pause still runs and brings the panel back.
void ServiceMode::closed()
{
    window_.serviceTimer->stop();
    main_.restartPauseTimer->start();
    main_.setPanelEnabled(false);
    main_.trace(QStringLiteral("WiFiServiceOff"));
    if (window_.state().entryFailed)
        return;
    // The restart ends the service mode; the main panel comes back when the pause ends.
    device::RestartDevice(client());
    // Starting a running timer begins its interval anew, so the full pause counts from the end of
    // the restart command.
    main_.restartPauseTimer->start();
}

} // namespace zrt
