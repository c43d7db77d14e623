#pragma once
#include <QString>
#include <cstdint>
#include <optional>

#include "records/LiveStatus.h"
#include "windows/DeviceStatus.h"
#include "windows/ServiceNormalisationWindow.h"
#include "zrt_wifi/ServiceRules.h"

namespace platform
{
class TcpClient;
}

namespace records
{
struct TNormalisationBlock;
}

namespace zrt
{

class MainWindow;
class ParameterEditor;

// Waits of the service mode; settings so that tests can shorten them.
struct ServiceModeWaits {
    int afterEntryMs = 2000; // the device switches into the service mode
    int afterTakeMs = 2000;  // the device stores a new zero or nominal
    int beforeBlockMs = 10;  // between the read of the normalisations and its reply
    int afterShowMs = 50;
    int afterStepMs = 10;
};

inline const QString kServiceCrcCaption = QStringLiteral("Ошибка CRC!");
inline const QString kEntryFailedMessage =
    QStringLiteral("Ошибка при входе служебный режим! Вход не выполнен, перезапустите форму.");
inline const QString kTickFailedMessage = QStringLiteral("Ошибка при обмене данными, перезапустите форму.");

// The ZRT device's service mode behind the service-mode normalisation window: the entry, the tick,
// the buttons, the outputs and the closing that restarts the device. The exchanges are made here; what
// follows from their replies is decided by the steps of ServiceRules.h and shown here.
class ServiceMode : public windows::ServiceModeBehaviour
{
public:
    // mainWindow: its link and its restart pause; editor: its mode and normalisation buffers hold what
    // the service mode reads and writes.
    ServiceMode(windows::ServiceNormalisationWindow& window, windows::DeviceStatus& status,
                MainWindow& mainWindow, ParameterEditor& editor);
    ~ServiceMode() override;

    // Puts the device into its service mode for the selected sensor and reads the current mode's record.
    // Returns true when it failed on the link (then the window is not to be opened).
    bool EnterServiceMode();

    void shown() override;
    void tick() override;
    void buttonReleased(windows::ServiceButton button) override;
    void buttonClicked(windows::ServiceButton button) override;
    void outputsChanged() override;
    void closed() override;

    ServiceModeWaits waits;
    bool modeConfigured() const { return modeConfigured_; }

private:
    TickGoesOn runTick();
    // The live status read into the device status; none when the reply failed its check.
    std::optional<records::TLiveStatus> readStatus();
    // Shows what a step decided; a tick that waits has its timer started again.
    void show(const std::optional<ServiceCaption>& caption, const std::optional<QString>& liveCode);
    TickGoesOn show(const TickStep& step);
    void showSelectedSensor();
    void recalculate();
    records::TNormalisationBlock normalisations() const;
    platform::TcpClient& client();
    windows::ServiceNormalisationWindow& window_;
    windows::DeviceStatus& status_;
    MainWindow& main_;
    ParameterEditor& editor_;
    bool modeConfigured_ = true;
};

} // namespace zrt
