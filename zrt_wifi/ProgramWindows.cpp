#include "zrt_wifi/ProgramWindows.h"

#include "windows/LoadCharacteristicEditor.h"
#include "windows/TextLogWindow.h"
#include "windows/DisplayBoard.h"
#include "windows/PortDialog.h"
#include "zrt_wifi/MainWindow.h"
#include "zrt_wifi/ParameterEditor.h"
#include "zrt_wifi/ReachAdjustmentWindow.h"
#include "windows/ServiceNormalisationWindow.h"
#include "windows/MonitoringWindow.h"
#include "zrt_wifi/LiveStatusViews.h"
#include "zrt_wifi/ServiceMode.h"
#include "zrt_wifi/WindowProfiles.h"

namespace zrt
{

void createWindows()
{
    mainWindow = new MainWindow;
    windows::DeviceStatus& status = mainWindow->deviceStatus();
    windows::serviceNormalisationWindow = createServiceNormalisationWindow(status, mainWindow);
    windows::portDialog = new windows::PortDialog(mainWindow);
    windows::monitoringWindow = new windows::MonitoringWindow(liveMonitoringProfile(), status, mainWindow);
    parameterEditor = new ParameterEditor(mainWindow);
    // A child of the monitoring window, so that it can be used while that window is open.
    windows::textLogWindow = new windows::TextLogWindow(windows::monitoringWindow);
    windows::displayBoard = new windows::DisplayBoard(displayBoardProfile(status), mainWindow);
    windows::loadCharacteristicEditor =
        new windows::LoadCharacteristicEditor(kLoadCharacteristicEditorProfile, nullptr, mainWindow);
    reachAdjustmentWindow = new ReachAdjustmentWindow(status, mainWindow);
}

void destroyWindows()
{
    delete reachAdjustmentWindow;
    reachAdjustmentWindow = nullptr;
    delete windows::loadCharacteristicEditor;
    windows::loadCharacteristicEditor = nullptr;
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
    delete windows::serviceNormalisationWindow;
    windows::serviceNormalisationWindow = nullptr;
    delete mainWindow;
}

} // namespace zrt
