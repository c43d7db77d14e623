/*
 * Runs the device's service mode behind the normalisation window, from the service-on request to
 * the service-off request. Entry sends the request, waits, reads the status and then the settings,
 * and starts the window's timer. A tick stops that timer, serves one pending request or makes one
 * status read and poll, and goes on only if the timer is started again. Replies are judged by the
 * rule functions, which return steps; the two show() overloads put these on the screen and restart
 * the timer. The window's state, the status buffer and the editor's two records are shared by all
 * these paths.
 */
#include "luva_wifi/LuvaServiceMode.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "luva_wifi/MainWindow.h"
#include "luva_wifi/ParameterEditor.h"
#include "luva_wifi/ServiceRules.h"
#include "platform/Delay.h"
#include "platform/Dialogs.h"
#include "platform/LinkBusy.h"
#include "platform/TcpClient.h"
#include "records/RecordBytes.h"

Q_LOGGING_CATEGORY(lcLuvaService, "luva.service", QtWarningMsg)

namespace luva
{

namespace
{

using windows::ServiceButton;

constexpr int kRelays = 2; // the service window switches outputs 1 and 2

const QString kEntryFailed =
    QStringLiteral("Ошибка при входе служебный режим! Вход не выполнен, войдите в режим снова.");
const QString kTickFailed = QStringLiteral("Ошибка при обмене данными, перезапустите форму.");
const QString kNoLink =
    QStringLiteral("Нет связис прибором. Данные не записаны. Проверьте связь. Перезапустите программу.");

} // namespace

// The three pointers are kept but not owned, and are used without a null test, so the objects
// behind them must outlive this one.
LuvaServiceMode::LuvaServiceMode(MainWindow* mainWindow, ParameterEditor* editor,
                                 windows::ServiceNormalisationWindow* window)
    : main_(mainWindow), editor_(editor), window_(window)
{
}

platform::TcpClient& LuvaServiceMode::client()
{
    return main_->client();
}

void LuvaServiceMode::setCaption(const QString& caption)
{
    window_->setWindowTitle(caption);
}

records::TLuvaStatus LuvaServiceMode::statusRecord() const
{
    // The raw buffer is read as one record, so a change to either size has to stop the build
    // rather than shift the fields.
    static_assert(sizeof(records::TLuvaStatus) == device::kLuvaStatusSize);
    return records::ReadRecord<records::TLuvaStatus>(status.data());
}

// Judges the buffer as it was last filled: after the zeroing at the start of an entry it reports
// no error until a new status has been read.
bool LuvaServiceMode::deviceReportsError() const
{
    return statusRecord().Errors != 0;
}

bool LuvaServiceMode::modeUsable() const
{
    const windows::ServiceState& s = window_->state();
    return ModeInRange(s.currentMode) && !s.entryIncomplete();
}

// Runs both before the window is shown and again from a tick when a step asks for Reenter. The
// result is the state's entryFailed flag, so an entry that merely has to wait is no failure:
// show() has started the timer and the ticks carry on.
bool LuvaServiceMode::EnterServiceMode()
{
    windows::ServiceState& s = window_->state();
    QTimer* timer = window_->serviceTimer;
    const bool wasOpen = window_->isVisible(); // entered again from the tick
    // Taken before the steps below can change the state; the end of the method compares it with
    // the new state to find the moment when the entry becomes complete.
    const bool nothingWasOffered = s.entryIncomplete();
    if (!wasOpen)
        s.modeRecordMissing = false; // a new showing: a failure is told again
    try {
        // Drops the bytes of the previous mode, so that a failed read cannot leave an old status
        // looking current.
        status.fill(0);
        device::SendServiceCommand(client(), device::kLuvaServiceOn, 0, 0, 0);
        // Bytes still waiting from earlier exchanges are thrown away, otherwise the status read
        // after the pause could take them for its reply.
        client().ClearInput();
        platform::Delay(waits.afterServiceOn);
        // The test needs wasOpen: on a first entry the window is not visible yet, and without it
        // each such entry would end here.
        if (wasOpen && !window_->isVisible())
            return s.entryFailed; // closed meanwhile: the closing has ended the service mode

        const bool statusGood = device::ReadLuvaStatus(client(), device::LuvaStatusKind::Service, status);
        if (!statusGood) {
            // The device's mode is unknown: nothing on the screen may pass for the old mode's.
            window_->clearModeValues();
            window_->setSensorActionsEnabled(false);
        }
        // Anything but Next ends the entry here and skips the button updates at the bottom. For
        // Wait the timer is already running when show() returns.
        if (show(EntryStatusRead(s, statusGood)) != EntryGoesOn::Next)
            return s.entryFailed;
        // Read straight into the parameter editor's own record, so the editor and the sensor
        // display work from the same settings.
        const bool settingsGood =
            device::ReadLuvaRecord(client(), device::LuvaStructure::Settings, editor_->settings);
        if (!settingsGood) {
            // Nothing on the screen may pass for the old mode's; the tick goes on and enters again.
            window_->clearModeValues();
            window_->setSensorActionsEnabled(false);
        }
        if (show(EntrySettingsRead(s, settingsGood)) != EntryGoesOn::Next)
            return s.entryFailed;
        if (show(EntrySettingsTaken(s, editor_->settings, status)) == EntryGoesOn::Ready) {
            // Bit k of the output byte belongs to box k: a byte of 2 leaves box 0 unchecked and
            // checks box 1.
            for (int k = 0; k < kRelays; ++k)
                window_->outputBoxes[k]->setChecked((s.outputByte >> k) & 1u);
            timer->start();
        }
    } catch (const platform::LinkError& e) {
        qCWarning(lcLuvaService, "service mode entry: %s", e.what());
        s.entryFailed = true;
        timer->stop();
        platform::ShowMessage(kEntryFailed);
        if (window_->isVisible()) {
            window_->close(); // its closing ends the service mode
        } else {
            // The link has just failed, so this request may fail as well. Its error is caught here
            // so that the restart pause still begins and the caller still gets its answer.
            try {
                LeaveServiceMode();
            } catch (const platform::LinkError& off) {
                qCWarning(lcLuvaService, "service mode off after a failed entry: %s", off.what());
            }
            main_->startRestartPause();
        }
    }
    // Enables the sensor actions only on the change from incomplete to complete; a repeated entry
    // that was complete before leaves them as they are.
    if (nothingWasOffered && !s.entryIncomplete())
        window_->setSensorActionsEnabled(true);
    // Worked out last, because it depends on the mode and completeness that the steps above have
    // settled. It can narrow what the line before has just enabled.
    const bool usable = modeUsable();
    window_->takeZeroButton->setEnabled(usable);
    window_->takeNominalButton->setEnabled(usable);
    return s.entryFailed;
}

void LuvaServiceMode::LeaveServiceMode()
{
    device::SendServiceCommand(client(), device::kLuvaServiceOff, 0, 0, 0);
}

void LuvaServiceMode::shown()
{
    main_->trace(QStringLiteral("WiFiServiceOn"));
}

// The timer is stopped while a tick runs, because the waits inside may last longer than its
// interval and a second tick must not begin in the middle of an exchange. A call that finds the
// timer inactive is ignored.
void LuvaServiceMode::tick()
{
    QTimer* timer = window_->serviceTimer;
    if (!timer->isActive())
        return;
    timer->stop();
    windows::ServiceState& s = window_->state();
    try {
        runTick();
    } catch (const platform::LinkError& e) {
        qCWarning(lcLuvaService, "service tick: %s", e.what());
        if (!window_->isVisible())
            return; // closed meanwhile: the service mode is over
        // The failure is counted before the comparison: with a limit of 3, the first two failures
        // would start the timer again and the third would show the message and leave the ticks
        // stopped.
        if (++s.tickFailures < windows::kServiceTickFailureLimit)
            timer->start();
        else
            platform::ShowMessage(kTickFailed);
    }
}

// Serves at most one thing a tick, in this order: a recalculation, a zero or nominal to take, or
// the ordinary status read and poll. A return that has not started the timer, directly or through
// show(), ends the ticking.
void LuvaServiceMode::runTick()
{
    windows::ServiceState& s = window_->state();
    QTimer* timer = window_->serviceTimer;
    // The waits let the window be closed; a closed window's tick ends without its timer.
    auto closedMeanwhile = [this] { return !window_->isVisible(); };

    // The answer about the sensor is fixed here and used again after the waits, so the whole tick
    // works from one view of it.
    const TickStart start = BeginTick(s);
    if (start.readNormalisations) {
        const bool good = device::ReadLuvaRecord(client(), device::LuvaStructure::Normir, editor_->normir);
        if (show(NormalisationsRead(s, good)) != TickGoesOn::Next)
            return;
    }
    // Has to come before the recalculation, which reads the zero, the nominal and the required
    // load back from these edits.
    showSelectedSensor();
    platform::Delay(waits.beforeShow);
    if (closedMeanwhile())
        return;

    if (TakeRecalculationRequest(s)) {
        // The window is tested after the call, since it may be closed while a message or the write
        // is in progress; the timer must then stay off.
        if (recalculate() && !closedMeanwhile())
            timer->start();
        return;
    }
    platform::Delay(waits.beforeRequests);
    if (closedMeanwhile())
        return;

    if (const TakeRequest take = TakeCodeRequest(s, start.haveSensor); take.pending) {
        // A request without an action sends nothing to the device; the tick simply ends and the
        // next one follows.
        if (!take.action) {
            timer->start();
            return;
        }
        device::SendServiceCommand(client(), device::kLuvaServiceOn,
                                   static_cast<std::uint8_t>(s.selectedSensor), *take.action, s.outputByte);
        client().ClearInput();
        platform::Delay(waits.afterTake);
        if (closedMeanwhile())
            return;
        show(CodeTaken(s));
        return;
    }

    // Read before the poll goes out, so the Polled step below works on this status and not on an
    // answer to that poll.
    const bool good = device::ReadLuvaStatus(client(), device::LuvaStatusKind::Service, status);
    switch (show(StatusRead(s, good, status))) {
    case TickGoesOn::Wait:
        return;
    case TickGoesOn::Reenter:
        // The entry starts the timer itself when it is ready or has to wait, so nothing is started
        // here.
        EnterServiceMode();
        return;
    case TickGoesOn::Next:
        break;
    }
    platform::Delay(waits.beforePoll);
    if (closedMeanwhile())
        return;
    device::SendServiceCommand(client(), device::kLuvaServiceOn, static_cast<std::uint8_t>(s.selectedSensor),
                               device::kLuvaActionPoll, s.outputByte);
    client().ClearInput();
    show(Polled(s, start.haveSensor, status));
}

// An absent caption or live code leaves the text on the screen as it is. The timer is started only
// after ShowMessage() has returned, so the wait for the next tick does not run during the message.
EntryGoesOn LuvaServiceMode::show(const EntryStep& step)
{
    if (step.caption)
        setCaption(*step.caption);
    if (step.liveCode)
        window_->liveCodeLabel->setText(*step.liveCode);
    if (!step.message.isEmpty())
        platform::ShowMessage(step.message);
    if (step.next == EntryGoesOn::Wait)
        window_->serviceTimer->start();
    return step.next;
}

// Only Wait starts the timer; for Next and Reenter the caller decides how the tick goes on.
TickGoesOn LuvaServiceMode::show(const TickStep& step)
{
    if (step.caption)
        setCaption(*step.caption);
    if (step.liveCode)
        window_->liveCodeLabel->setText(*step.liveCode);
    if (step.next == TickGoesOn::Wait)
        window_->serviceTimer->start();
    return step.next;
}

void LuvaServiceMode::showSelectedSensor()
{
    const SensorValues values = SelectedSensorValues(editor_->normir, editor_->settings, window_->state());
    // Without values to show, the zero, nominal and delta are emptied, but the required load keeps
    // its last text.
    if (!values.shown) {
        for (QLineEdit* edit : {window_->zeroEdit, window_->nominalEdit, window_->deltaEdit})
            edit->clear();
        window_->modeLabel->setText(values.mode);
        return;
    }
    window_->zeroEdit->setText(values.zero);
    window_->nominalEdit->setText(values.nominal);
    window_->deltaEdit->setText(values.delta);
    window_->requiredLoadEdit->setText(values.requiredLoad);
    window_->modeLabel->setText(values.mode);
}

// Checks everything that can be checked without the link first, then tests the link, writes, and
// only then changes the editor's record. A refusal returns true, since the ticks may go on after
// it; a failed exchange returns false.
bool LuvaServiceMode::recalculate()
{
    windows::ServiceState& s = window_->state();
    if (const QString refusal = RecalculationRefusal(s); !refusal.isEmpty()) {
        platform::ShowMessage(refusal);
        return true;
    }
    // Refused before anything is sent.
    const Recalculation result =
        RecalculateNominal(window_->zeroEdit->text(), window_->nominalEdit->text(),
                           window_->requiredLoadEdit->text(), window_->actualLoadEdit->text());
    if (!result.nominal) {
        platform::ShowMessage(result.message);
        return true;
    }
    // Tests the link before the write. The reply lands in the shared status buffer, replacing the
    // one from the last service read.
    if (!device::ReadDeviceStatus(client(), status)) {
        platform::ShowMessage(kNoLink);
        return false; // the window stays open and idle
    }
    // The nominal is stored in a copy, so a write that fails leaves the editor's record as it was.
    records::TLuvaNormir normir = editor_->normir;
    StoreNominal(normir, s.currentMode, s.selectedSensor, *result.nominal);
    try {
        device::WriteLuvaRecord(client(), device::LuvaStructure::Normir, 1, normir, waits.write);
    } catch (const platform::LinkError& e) {
        // The device's reply is not examined, but a link that failed is never taken for a write.
        qCWarning(lcLuvaService, "normalisation write: %s", e.what());
        platform::ShowMessage(kNoLink);
        return false;
    }
    editor_->normir = normir;
    s.reload = true;
    return true;
}

// Only records the request in the window's state; the exchange itself is made by a later tick,
// which keeps button presses from cutting into one under way.
void LuvaServiceMode::buttonReleased(ServiceButton button)
{
    if (window_->state().entryIncomplete())
        return; // nothing is offered until the status and the settings are read
    switch (button) {
    case ServiceButton::SelectSensor:
    case ServiceButton::TakeZero:
    case ServiceButton::TakeNominal:
        window_->requestButton(button, deviceReportsError());
        // Without a usable mode the zero and nominal requests are dropped at once, while a sensor
        // selection stands.
        if (!modeUsable())
            window_->state().zeroRequested = window_->state().nominalRequested = false;
        break;
    case ServiceButton::Recalculate:
        window_->requestRecalculation();
        break;
    }
}

void LuvaServiceMode::buttonClicked(ServiceButton button)
{
    // The recalculation button stays off until the real load is entered again.
    if (button == ServiceButton::Recalculate)
        window_->recalculateButton->setEnabled(false);
}

void LuvaServiceMode::outputsChanged()
{
    main_->trace(QStringLiteral("WiFiReles"));
    if (platform::LinkBusy::held())
        return; // the next poll of the tick carries the outputs
    const windows::ServiceState& s = window_->state();
    try {
        // Sent with the poll action, so switching an output asks for neither a zero nor a nominal.
        device::SendServiceCommand(client(), device::kLuvaServiceOn,
                                   static_cast<std::uint8_t>(s.selectedSensor), device::kLuvaActionPoll,
                                   s.outputByte);
        setCaption(QString());
    } catch (const platform::LinkError& e) {
        // A failure here changes only the caption; it neither counts as a failed tick nor stops
        // the timer.
        qCWarning(lcLuvaService, "relays: %s", e.what());
        setCaption(QStringLiteral("Нет ответа!"));
    }
}

// The order matters: the timer stops first so that no tick begins during the closing, and the
// service-off request goes out before the last call ends the connection it needs.
void LuvaServiceMode::closed()
{
    window_->serviceTimer->stop();
    main_->setPanelEnabled(false);
    main_->trace(QStringLiteral("WiFiServiceOff"));
    if (!window_->state().entryFailed) {
        try {
            LeaveServiceMode();
        } catch (const platform::LinkError& e) {
            qCWarning(lcLuvaService, "service mode off: %s", e.what());
        }
    }
    main_->startRestartPause();
    main_->serviceButton->setEnabled(true);
    // The connect button: ends the connection, or starts one when the window was opened without it.
    main_->connectOrDisconnect();
}

} // namespace luva
