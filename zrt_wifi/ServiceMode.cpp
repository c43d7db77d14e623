#include "zrt_wifi/ServiceMode.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "device/ParamBlockExchange.h"
#include "device/TraceMirror.h"
#include "device/ZrtLink.h"
#include "platform/Application.h"
#include "platform/Delay.h"
#include "platform/Dialogs.h"
#include "platform/LinkBusy.h"
#include "platform/Regional.h"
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

ServiceMode* serviceMode = nullptr;

namespace
{

// The normalisation fields are signed 16-bit.
constexpr int kFieldMinimum = std::numeric_limits<std::int16_t>::min();
constexpr int kFieldMaximum = std::numeric_limits<std::int16_t>::max();

records::TNormalisationBlock normalisations()
{
    return records::ReadRecord<records::TNormalisationBlock>(parameterEditor->NormBuffer.data());
}

platform::TcpClient& client()
{
    return *mainWindow->tcpClient;
}

} // namespace

ServiceMode::ServiceMode(windows::ServiceNormalisationWindow& window, windows::DeviceStatus& status)
    : window_(window), status_(status)
{
    serviceMode = this;
}

ServiceMode::~ServiceMode()
{
    if (serviceMode == this)
        serviceMode = nullptr;
}

void ServiceMode::setModeControlsEnabled(bool enabled)
{
    for (QToolButton* b : {window_.selectSensorButton, window_.takeZeroButton, window_.takeNominalButton})
        b->setEnabled(enabled);
    if (!enabled)
        window_.recalculateButton->setEnabled(false);
    else
        window_.onActualLoadChanged();
}

bool ServiceMode::EnterServiceMode()
{
    windows::ServiceState& s = windows::serviceState();
    if (!mainWindow)
        return true;
    try {
        // The whole entry is one exchange: nothing else may talk to the device during its wait.
        platform::LinkBusy busy;
        status_.clear();
        device::ShortCommand(
            client(), device::ServiceRequest(s.selectedSensor, device::kServiceSelect, s.entryOutputByte));
        platform::Delay(waits.afterEntryMs);

        const QByteArray reply = device::StatusRead(client(), device::StatusRequest(device::kStatusPlainArg));
        status_.store(reply, device::kStatusSize);
        if (!device::CheckedReplyOk(reply)) {
            window_.setWindowTitle(kServiceCrcCaption);
            return false;
        }
        window_.setWindowTitle(window_.profile().caption);
        const records::TLiveStatus live = status_.live();
        s.entryOutputByte = live.outputs;
        const int mode = live.mode;
        s.normalisationLoaded = false;

        // A mode the device has no record for: nothing of it can be shown, taken or written. The tick
        // goes on polling and enters again when the device reports another mode.
        if (mode >= records::kModeCount) { // no mode record, no normalisations
            s.modeOutOfRange = true;
            s.currentMode = mode;
            s.clearRequests();
            setModeControlsEnabled(false);
            window_.liveCodeLabel->setText(kModeOutOfRangeText);
            for (QLineEdit* e : {window_.zeroEdit, window_.deltaEdit, window_.nominalEdit})
                e->clear();
            window_.modeLabel->clear();
            platform::ShowMessage(QStringLiteral("Прибор сообщил режим %1, для которого нет записи режима "
                                                 "(допустимы режимы 1-4). Нормировка в этом режиме "
                                                 "невозможна.")
                                      .arg(mode + 1));
            window_.serviceTimer->start();
            s.entryFailed = false;
            return false;
        }
        s.modeOutOfRange = false;
        setModeControlsEnabled(true);

        QByteArray record;
        switch (device::ReadParamBlock(client(), records::kFirstModeBlockNo + mode, &record)) {
        case device::BlockCheck::BadCrc:
            window_.setWindowTitle(kServiceCrcCaption);
            parameterEditor->clearOperationInfo();
            platform::ShowMessage(kModeNotLoadedMessage);
            return false;
        case device::BlockCheck::WrongBlock:
            parameterEditor->clearOperationInfo();
            return false;
        case device::BlockCheck::Good:
            break;
        }
        window_.setWindowTitle(window_.profile().caption);
        std::memcpy(parameterEditor->ModeBuffer.data(), record.constData(),
                    parameterEditor->ModeBuffer.size());

        // The current mode follows the device here as well, so that a mode that is not configured is
        // not entered again on every tick.
        s.currentMode = mode;
        if (!records::ReadRecord<records::TModeRecord>(parameterEditor->ModeBuffer.data()).IsConfigured()) {
            modeConfigured_ = false;
            window_.liveCodeLabel->setText(kModeNotConfiguredText);
            window_.serviceTimer->start();
            return false;
        }
        modeConfigured_ = true;
        s.sensorEnabled.fill(true);
        s.selectedSensor = 0;
        s.outputByte = live.outputs;
        window_.setOutputBoxes(live.outputs);
        s.reload = true;
        window_.serviceTimer->start();
        s.entryFailed = false;
        return false;
    } catch (const platform::LinkError&) {
        s.entryFailed = true;
        window_.serviceTimer->stop();
        platform::ShowMessage(kEntryFailedMessage);
        if (window_.isVisible())
            window_.close();
        return true;
    }
}

void ServiceMode::tick()
{
    QTimer* timer = window_.serviceTimer;
    if (!window_.isVisible()) {
        timer->stop();
        return;
    }
    if (!timer->isActive())
        return;
    timer->stop(); // presses during the tick's waits are served by a later tick
    if (!mainWindow)
        return;
    windows::ServiceState& s = windows::serviceState();
    TickEnd end = TickEnd::Done;
    try {
        end = runTick();
    } catch (const platform::LinkError&) {
        if (++s.tickFailures < windows::kServiceTickFailureLimit)
            timer->start();
        else
            platform::ShowMessage(kTickFailedMessage);
        return;
    }
    // Entered again outside the tick's hold on the link, so that a failed entry can close the window.
    if (end == TickEnd::Reenter)
        EnterServiceMode();
}

ServiceMode::TickEnd ServiceMode::runTick()
{
    windows::ServiceState& s = windows::serviceState();
    QTimer* timer = window_.serviceTimer;
    platform::LinkBusy busy; // held through the waits: no other exchange starts in them

    if (s.selectRequested) {
        s.selectRequested = false;
        s.advanceSensor();
    }
    s.skipDisabledSensors(); // at most one round: no enabled sensor leaves the selection as it is

    const bool modeUsable = !s.modeOutOfRange;
    if (modeUsable && s.reload) {
        QByteArray block;
        const device::BlockCheck check =
            device::ReadParamBlock(client(), records::kNormalisationBlockNo, &block, waits.beforeBlockMs);
        if (check == device::BlockCheck::BadCrc) {
            window_.setWindowTitle(kServiceCrcCaption + QLatin1Char(' '));
            timer->start();
            return TickEnd::Done;
        }
        window_.setWindowTitle(window_.profile().caption);
        if (check == device::BlockCheck::WrongBlock) {
            timer->start();
            return TickEnd::Done;
        }
        std::memcpy(parameterEditor->NormBuffer.data(), block.constData(),
                    parameterEditor->NormBuffer.size());
        s.reload = false;
        s.normalisationLoaded = true;
    }

    if (modeUsable)
        showSelectedSensor();
    platform::Delay(waits.afterShowMs);

    if (s.recalculationRequested) {
        s.recalculationRequested = false;
        if (modeUsable)
            recalculate();
    }
    platform::Delay(waits.afterStepMs);

    if (s.modeOutOfRange)
        s.zeroRequested = s.nominalRequested = false;
    if (s.zeroRequested || s.nominalRequested) {
        std::uint8_t action = device::kServiceTakeZero;
        if (s.zeroRequested)
            s.zeroRequested = false;
        else {
            s.nominalRequested = false;
            action = device::kServiceTakeNominal;
        }
        device::ShortCommand(client(), device::ServiceRequest(s.selectedSensor, action, s.outputByte));
        platform::Delay(waits.afterTakeMs);
        s.reload = true;
        timer->start();
        return TickEnd::Done;
    }
    device::ShortCommand(client(),
                         device::ServiceRequest(s.selectedSensor, device::kServiceSelect, s.outputByte));
    platform::Delay(waits.afterStepMs);

    status_.clear();
    const QByteArray reply = device::StatusRead(client(), device::StatusRequest(device::kStatusPlainArg));
    status_.store(reply, device::kStatusSize);
    if (!device::CheckedReplyOk(reply)) {
        window_.setWindowTitle(kServiceCrcCaption);
        timer->start();
        return TickEnd::Done;
    }
    window_.setWindowTitle(window_.profile().caption);

    const records::TLiveStatus live = status_.live();
    if (live.mode != s.currentMode)
        return TickEnd::Reenter;

    QString text;
    if (records::HasDeviceError(live))
        text = records::DeviceErrorText(live.errorCode);
    else if (s.modeOutOfRange)
        text = kModeOutOfRangeText;
    else if (!modeConfigured_)
        text = kModeNotConfiguredText;
    else
        text = QStringLiteral("%1  Д%2:%3")
                   .arg(s.currentMode + 1)
                   .arg(s.selectedSensor + 1)
                   .arg(live.adc[s.selectedSensor]);
    window_.liveCodeLabel->setText(text);

    timer->start();
    s.tickFailures = 0;
    return TickEnd::Done;
}

void ServiceMode::showSelectedSensor()
{
    const windows::ServiceState& s = windows::serviceState();
    const records::TModeNormalisation values = normalisations().Modes[s.currentMode];
    const int zero = values.Zero[s.selectedSensor];
    const int nominal = values.Nominal[s.selectedSensor];
    window_.zeroEdit->setText(QString::number(zero));
    window_.nominalEdit->setText(QString::number(nominal));
    window_.deltaEdit->setText(QString::number(nominal - zero));
    const float capacity = records::ReadRecord<records::TModeRecord>(parameterEditor->ModeBuffer.data()).SumGruz;
    window_.requiredLoadEdit->setText(
        std::isfinite(capacity) ? platform::FormatFloat(QStringLiteral("0.0"), capacity) : QString());
    window_.modeLabel->setText(QString::number(s.currentMode + 1));
}

// The nominal for the real test load: written with the block's data version and the adjuster's name;
// the block is read back on the next tick.
void ServiceMode::recalculate()
{
    windows::ServiceState& s = windows::serviceState();
    const std::optional<double> required = window_.requiredLoad();
    const std::optional<double> actual = window_.actualLoad();
    if (!actual || *actual == 0.0) {
        platform::ShowMessage(window_.profile().zeroLoadMessage);
        return;
    }
    if (!required && !window_.requiredLoadEdit->text().trimmed().isEmpty()) {
        platform::ShowMessage(QStringLiteral("Значение в поле \"Номинальное нагрузка на датчик\" не является "
                                             "числом! Пересчёт не произведён."));
        return;
    }
    // A mode the device has not configured shows a capacity of 0: the nominal would become the zero.
    if (!windows::RequiredLoadGiven(required)) {
        platform::ShowMessage(window_.profile().zeroRequiredLoadMessage);
        return;
    }
    if (!s.normalisationLoaded) {
        platform::ShowMessage(QStringLiteral("Нормировки не загружены из прибора. Пересчёт не произведён."));
        return;
    }
    bool ok = false;
    const int zero = window_.zeroEdit->text().toInt(&ok);
    bool okNominal = false;
    const int nominal = window_.nominalEdit->text().toInt(&okNominal);
    if (!ok || !okNominal)
        return;
    const std::optional<int> result =
        windows::RecalculatedNominal(zero, nominal, *required, *actual, kFieldMinimum, kFieldMaximum);
    if (!result) {
        platform::ShowMessage(QStringLiteral("Пересчитанная нормировка \"100%\" выходит за пределы %1...%2. "
                                             "Пересчёт не произведён, в прибор ничего не записано.")
                                  .arg(kFieldMinimum)
                                  .arg(kFieldMaximum));
        return;
    }
    records::TNormalisationBlock record = normalisations();
    record.Modes[s.currentMode].Nominal[s.selectedSensor] = static_cast<std::int16_t>(*result);
    record.SetCurrentDataVersion();
    std::array<std::uint8_t, sizeof record> block{};
    records::WriteRecord(block.data(), record);
    try {
        device::WriteParamBlock(client(), records::kNormalisationBlockNo, device::kWriteNormalisation,
                                QByteArrayView(reinterpret_cast<const char*>(block.data()), block.size()),
                                mainWindow->adjusterName());
    } catch (const platform::LinkError&) {
        s.reload = true;
        platform::ShowMessage(QStringLiteral("Нет связи с прибором. Нормировка не записана."));
        throw;
    }
    parameterEditor->NormBuffer = block;
    s.reload = true;
}

void ServiceMode::buttonReleased(windows::ServiceButton button)
{
    if (windows::serviceState().modeOutOfRange)
        return; // nothing of a mode without records is offered
    if (button == windows::ServiceButton::Recalculate) {
        window_.requestRecalculation();
        return;
    }
    window_.requestButton(button, records::HasDeviceError(status_.live()));
}

void ServiceMode::buttonClicked(windows::ServiceButton button)
{
    switch (button) {
    case windows::ServiceButton::SelectSensor:
        device::SendTrace(QStringLiteral("WiFiBtn3"));
        break;
    case windows::ServiceButton::TakeZero:
        device::SendTrace(QStringLiteral("WiFiBtn1"));
        break;
    case windows::ServiceButton::TakeNominal:
        device::SendTrace(QStringLiteral("WiFiBtn2"));
        break;
    case windows::ServiceButton::Recalculate:
        device::SendTrace(QStringLiteral("WiFiPereschet"));
        break;
    }
}

void ServiceMode::outputsChanged()
{
    device::SendTrace(QStringLiteral("WiFiReles"));
    // While the tick waits it holds the link; its next service command carries the new outputs.
    if (!mainWindow || platform::LinkBusy::held())
        return;
    const windows::ServiceState& s = windows::serviceState();
    try {
        device::ShortCommand(client(),
                             device::ServiceRequest(s.selectedSensor, device::kServiceSelect, s.outputByte));
    } catch (const platform::LinkError&) {
        platform::ShowCurrentException();
    }
}

void ServiceMode::closed()
{
    window_.serviceTimer->stop();
    if (!mainWindow)
        return;
    mainWindow->restartPauseTimer->start();
    mainWindow->setPanelEnabled(false);
    device::SendTrace(QStringLiteral("WiFiServiceOff"));
    if (windows::serviceState().entryFailed)
        return;
    // The restart ends the service mode; the main panel comes back when the pause ends.
    device::RestartDevice(client());
    mainWindow->restartPauseTimer->start();
}

windows::ServiceNormalisationWindow* createServiceNormalisationWindow(windows::DeviceStatus& status,
                                                                      QWidget* parent)
{
    auto* window = new windows::ServiceNormalisationWindow(serviceWindowProfile(), parent);
    window->setBehaviour(std::make_unique<ServiceMode>(*window, status));
    return window;
}

} // namespace zrt
