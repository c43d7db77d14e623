#include "luva_wifi/ProgramWindows.h"

#include <memory>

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

MainWindow* mainWindow = nullptr;

void createWindows(const QStringList& parameters)
{
    mainWindow = new MainWindow(parameters);
    windows::serviceNormalisationWindow =
        new windows::ServiceNormalisationWindow(serviceWindowProfile(), mainWindow);
    // The port dialog has no function here; it is made as in the other programs and never shown.
    windows::portDialog = new windows::PortDialog(mainWindow);
    windows::DeviceStatus& status = mainWindow->deviceStatus();
    windows::monitoringWindow =
        new windows::MonitoringWindow(statusMonitoringProfile(mainWindow->dataFolder()), status, mainWindow);
    parameterEditor = new ParameterEditor(mainWindow, mainWindow);
    // A child of the monitoring window, so that it can be used while that window is open.
    windows::textLogWindow = new windows::TextLogWindow(windows::monitoringWindow);
    windows::displayBoard = new windows::DisplayBoard(displayBoardProfile(status), mainWindow);
    // The service mode works on the editor's records.
    auto serviceMode =
        std::make_unique<LuvaServiceMode>(mainWindow, parameterEditor, windows::serviceNormalisationWindow);
    LuvaServiceMode* service = serviceMode.get();
    windows::serviceNormalisationWindow->setBehaviour(std::move(serviceMode));
    DeviceWindows windows;
    windows.editor = parameterEditor;
    windows.monitoring = windows::monitoringWindow;
    windows.board = windows::displayBoard;
    windows.service = windows::serviceNormalisationWindow;
    windows.enterServiceMode = [service] { return service->EnterServiceMode(); };
    mainWindow->attachWindows(windows);
}

void destroyWindows()
{
    delete windows::serviceNormalisationWindow;
    windows::serviceNormalisationWindow = nullptr;
    delete windows::displayBoard;
    windows::displayBoard = nullptr;
    delete windows::textLogWindow;
    windows::textLogWindow = nullptr;
    delete parameterEditor;
    parameterEditor = nullptr;
    delete windows::monitoringWindow;
    windows::monitoringWindow = nullptr;
    delete windows::portDialog;
    windows::portDialog = nullptr;
    delete mainWindow;
    mainWindow = nullptr;
}

} // namespace luva
