#pragma once
#include <array>
#include <cstdint>

#include "device/LuvaLink.h"
#include "luva_wifi/ServiceRules.h"
#include "records/LuvaRecords.h"
#include "windows/ServiceNormalisationWindow.h"

namespace luva
{

class MainWindow;
class ParameterEditor;

// Pauses of the service mode, in ms. The device needs them; tests shorten them.
struct ServiceWaits {
    int afterServiceOn = 2000; // the device switches into its service mode
    int afterTake = 2000;      // the device takes a zero or a nominal
    int beforeShow = 50;
    int beforeRequests = 1;
    int beforePoll = 50;
    device::LuvaWriteWaits write = device::kRecalculationWriteWaits;
};

// LUVA_WIFI's part of the service window: the device's service mode entered and left, the tick that
// shows the selected sensor and serves the buttons, the relays, and the recalculated nominal written
// back. Works on the parameter editor's settings and normalisation records. The tick makes the
// exchanges; what follows from their replies is decided by the steps of ServiceRules.h and shown here.
class LuvaServiceMode : public windows::ServiceModeBehaviour
{
public:
    LuvaServiceMode(MainWindow* mainWindow, ParameterEditor* editor,
                    windows::ServiceNormalisationWindow* window);

    ServiceWaits waits;
    // The status as the service mode read it last.
    std::array<std::uint8_t, device::kLuvaStatusSize> status{};

    // Switches the device into its service mode and reads what the window needs. True when it failed on
    // the link (the window is then not to be opened).
    bool EnterServiceMode();
    // The service-off request; link errors go to the caller.
    void LeaveServiceMode();

    void shown() override;
    void tick() override;
    void buttonReleased(windows::ServiceButton button) override;
    void buttonClicked(windows::ServiceButton button) override;
    void outputsChanged() override;
    void closed() override;

private:
    void runTick();
    // Shows what a step decided; a tick that waits has its timer started again.
    EntryGoesOn show(const EntryStep& step);
    TickGoesOn show(const TickStep& step);
    void showSelectedSensor();
    // The recalculation request served; false when the tick is to end without its timer.
    bool recalculate();
    void setCaption(const QString& caption);
    records::TLuvaStatus statusRecord() const; // the status last read, through its record
    bool deviceReportsError() const;
    bool modeUsable() const;
    platform::TcpClient& client();

    MainWindow* main_;
    ParameterEditor* editor_;
    windows::ServiceNormalisationWindow* window_;
};

} // namespace luva
