#include "luva_wifi/ProgramWindows.h"

#include "luva_wifi/LuvaServiceMode.h"
#include "luva_wifi/MainWindow.h"
#include "luva_wifi/ParameterEditor.h"
#include "luva_wifi/StatusViews.h"
#include "luva_wifi/WindowProfiles.h"
#include "windows/DisplayBoard.h"
#include "windows/MonitoringWindow.h"
#include "windows/PortDialog.h"
#include "windows/ServiceNormalisationWindow.h"
#include "windows/TextLogWindow.h"

namespace luva
{

ProgramWindows::ProgramWindows(const QStringList& parameters)
{
    mainWindow_ = std::make_unique<MainWindow>(parameters);
    MainWindow* main = mainWindow_.get();
    serviceWindow_ = std::make_unique<windows::ServiceNormalisationWindow>(serviceWindowProfile(), main);
    // The port dialog has no function here; it is made as in the other programs and never shown.
    portDialog_ = std::make_unique<windows::PortDialog>(main);
    windows::DeviceStatus& status = main->deviceStatus();
    monitoringWindow_ = std::make_unique<windows::MonitoringWindow>(
        statusMonitoringProfile(main->dataFolder()), status, main, main);
    parameterEditor_ = std::make_unique<ParameterEditor>(main, main);
    // A child of the monitoring window, so that it can be used while that window is open.
    textLogWindow_ = std::make_unique<windows::TextLogWindow>(monitoringWindow_.get());
    monitoringWindow_->setTextLog(textLogWindow_.get());
    displayBoard_ = std::make_unique<windows::DisplayBoard>(displayBoardProfile(*main, status), main);
    // The service mode works on the editor's records.
    auto serviceMode = std::make_unique<LuvaServiceMode>(main, parameterEditor_.get(), serviceWindow_.get());
    serviceMode_ = serviceMode.get();
    serviceWindow_->setBehaviour(std::move(serviceMode));

    DeviceWindows windows;
    windows.editor = parameterEditor_.get();
    windows.monitoring = monitoringWindow_.get();
    windows.board = displayBoard_.get();
    windows.service = serviceWindow_.get();
    windows.serviceState = &serviceWindow_->state();
    LuvaServiceMode* service = serviceMode_;
    windows.enterServiceMode = [service] { return service->EnterServiceMode(); };
    main->attachWindows(windows);
}

ProgramWindows::~ProgramWindows()
{
    // The log ends before the monitoring window that writes to it.
    monitoringWindow_->setTextLog(nullptr);
}

} // namespace luva
