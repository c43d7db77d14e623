#pragma once
#include <memory>

namespace windows
{
class DisplayBoard;
class LoadCharacteristicEditor;
class MonitoringWindow;
class PortDialog;
class ServiceNormalisationWindow;
class TextLogWindow;
} // namespace windows

namespace zrt
{

class MainWindow;
class ParameterEditor;
class ReachAdjustmentWindow;
class ServiceMode;

// The program: its main window and the windows it opens, created in their fixed order; each is handed
// what it uses of the others as it is made. Destroying the program ends each window before the windows
// it uses, the main window last.
class ProgramWindows
{
public:
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    MainWindow& mainWindow() { return *mainWindow_; }
    windows::ServiceNormalisationWindow& serviceNormalisationWindow() { return *serviceWindow_; }
    ServiceMode& serviceMode() { return *serviceMode_; }
    windows::PortDialog& portDialog() { return *portDialog_; }
    windows::MonitoringWindow& monitoringWindow() { return *monitoringWindow_; }
    ParameterEditor& parameterEditor() { return *parameterEditor_; }
    windows::TextLogWindow& textLogWindow() { return *textLogWindow_; }
    windows::DisplayBoard& displayBoard() { return *displayBoard_; }
    windows::LoadCharacteristicEditor& loadCharacteristicEditor() { return *loadCharacteristicEditor_; }
    ReachAdjustmentWindow& reachAdjustmentWindow() { return *reachAdjustmentWindow_; }

private:
    // Members end in the reverse order of these declarations: the service window first (its service mode
    // uses the editor and the main window), then the others in the reverse order of their creation.
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<windows::PortDialog> portDialog_;
    std::unique_ptr<windows::MonitoringWindow> monitoringWindow_;
    std::unique_ptr<ParameterEditor> parameterEditor_;
    std::unique_ptr<windows::TextLogWindow> textLogWindow_;
    std::unique_ptr<windows::DisplayBoard> displayBoard_;
    std::unique_ptr<windows::LoadCharacteristicEditor> loadCharacteristicEditor_;
    std::unique_ptr<ReachAdjustmentWindow> reachAdjustmentWindow_;
    std::unique_ptr<windows::ServiceNormalisationWindow> serviceWindow_;
    ServiceMode* serviceMode_ = nullptr; // the service window's behaviour, owned by that window
};

} // namespace zrt
