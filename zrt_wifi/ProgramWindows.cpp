/*
 * Creates the program's windows and ties them together. The main window comes first, because the
 * others take it as parent and draw the link and device status from it; the later ones also
 * receive the monitoring window or the parameter editor by reference. Once all exist, their plain
 * pointers go to the main window, and the destructor takes these pointers back before the members
 * end.
 */
#include "zrt_wifi/ProgramWindows.h"

#include "windows/DisplayBoard.h"
#include "windows/LoadCharacteristicEditor.h"
#include "windows/ModePage.h"
#include "windows/MonitoringWindow.h"
#include "windows/PortDialog.h"
#include "windows/ServiceNormalisationWindow.h"
#include "windows/TextLogWindow.h"
#include "zrt_wifi/LiveStatusViews.h"
#include "zrt_wifi/MainWindow.h"
#include "zrt_wifi/ParameterEditor.h"
#include "zrt_wifi/ReachAdjustmentWindow.h"
#include "zrt_wifi/ServiceMode.h"
#include "zrt_wifi/WindowProfiles.h"

namespace zrt
{

ProgramWindows::ProgramWindows()
{
    mainWindow_ = std::make_unique<MainWindow>();
    MainWindow* main = mainWindow_.get();
    windows::DeviceStatus& status = main->deviceStatus();
    serviceWindow_ = std::make_unique<windows::ServiceNormalisationWindow>(serviceWindowProfile(), main);
    portDialog_ = std::make_unique<windows::PortDialog>(main);
    monitoringWindow_ =
        std::make_unique<windows::MonitoringWindow>(liveMonitoringProfile(), status, main, main);
    parameterEditor_ = std::make_unique<ParameterEditor>(*main, *monitoringWindow_, main);
    // The service mode works on the editor's records.
    auto serviceMode = std::make_unique<ServiceMode>(*serviceWindow_, status, *main, *parameterEditor_);
    // Taken before the move, which leaves the local pointer empty; the service window owns the
    // object from then on.
    serviceMode_ = serviceMode.get();
    serviceWindow_->setBehaviour(std::move(serviceMode));
    // A child of the monitoring window, so that it can be used while that window is open.
    textLogWindow_ = std::make_unique<windows::TextLogWindow>(monitoringWindow_.get());
    monitoringWindow_->setTextLog(textLogWindow_.get());
    displayBoard_ = std::make_unique<windows::DisplayBoard>(displayBoardProfile(*main, status), main);
    loadCharacteristicEditor_ =
        std::make_unique<windows::LoadCharacteristicEditor>(kLoadCharacteristicEditorProfile, nullptr, main);
    parameterEditor_->modePage->setLoadCharacteristicEditor(loadCharacteristicEditor_.get());
    reachAdjustmentWindow_ = std::make_unique<ReachAdjustmentWindow>(*main, status, *parameterEditor_, main);

    DeviceWindows windows;
    windows.monitoring = monitoringWindow_.get();
    windows.editor = parameterEditor_.get();
    windows.service = serviceWindow_.get();
    windows.serviceMode = serviceMode_;
    windows.reach = reachAdjustmentWindow_.get();
    windows.board = displayBoard_.get();
    // Comes last, so the main window never receives a set of pointers that is only partly filled.
    main->attachWindows(windows);
}

ProgramWindows::~ProgramWindows()
{
    // Nothing reaches a window while the windows end.
    mainWindow_->attachWindows({});
    // The load characteristic editor and the text log end before the windows that point at them,
    // so both pointers are cleared while all of them still exist.
    parameterEditor_->modePage->setLoadCharacteristicEditor(nullptr);
    monitoringWindow_->setTextLog(nullptr);
}

} // namespace zrt
