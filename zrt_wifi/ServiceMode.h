#pragma once
#include <QString>
#include <cstdint>

#include "records/LiveStatus.h"
#include "windows/DeviceStatus.h"
#include "windows/ServiceNormalisationWindow.h"

class QWidget;

namespace zrt
{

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
inline const QString kModeNotLoadedMessage = QStringLiteral("Режим не загружен! Повторите действие ещё раз.");
inline const QString kModeNotConfiguredText = QStringLiteral("E - 13");
inline const QString kModeOutOfRangeText = QStringLiteral("Режим ?");

// The ZRT device's service mode behind the service-mode normalisation window: the entry, the tick,
// the buttons, the outputs and the closing that restarts the device.
class ServiceMode : public windows::ServiceModeBehaviour
{
public:
    ServiceMode(windows::ServiceNormalisationWindow& window, windows::DeviceStatus& status);
    ~ServiceMode() override;

    // Puts the device into its service mode for the selected sensor and reads the current mode's record.
    // Returns true when it failed on the link (then the window is not to be opened).
    bool EnterServiceMode();

    void tick() override;
    void buttonReleased(windows::ServiceButton button) override;
    void buttonClicked(windows::ServiceButton button) override;
    void outputsChanged() override;
    void closed() override;

    ServiceModeWaits waits;
    bool modeConfigured() const { return modeConfigured_; }

private:
    enum class TickEnd { Done, Reenter };
    TickEnd runTick();
    void showSelectedSensor();
    void recalculate();
    void setModeControlsEnabled(bool enabled);
    windows::ServiceNormalisationWindow& window_;
    windows::DeviceStatus& status_;
    bool modeConfigured_ = true;
};

extern ServiceMode* serviceMode;

// Makes the service window of ZRT_WIFI with its texts and its service mode.
windows::ServiceNormalisationWindow* createServiceNormalisationWindow(windows::DeviceStatus& status,
                                                                      QWidget* parent);

} // namespace zrt
