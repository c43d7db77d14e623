#pragma once
#include <QStringList>
#include <memory>

namespace windows
{
class DisplayBoard;
class MonitoringWindow;
class PortDialog;
class ServiceNormalisationWindow;
class TextLogWindow;
} // namespace windows

namespace luva
{

class LuvaServiceMode;
class MainWindow;
class ParameterEditor;

// The program: its main window and the windows it opens, created in their fixed order, the main window
// first; each is handed what it uses of the others as it is made. Destroying the program ends each window
// before the windows it uses, the main window last.
class ProgramWindows
{
public:
    // parameters: the command-line parameters without the program's name.
    explicit ProgramWindows(const QStringList& parameters);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    MainWindow& mainWindow() { return *mainWindow_; }
    windows::ServiceNormalisationWindow& serviceNormalisationWindow() { return *serviceWindow_; }
    LuvaServiceMode& serviceMode() { return *serviceMode_; }
    windows::PortDialog& portDialog() { return *portDialog_; }
    windows::MonitoringWindow& monitoringWindow() { return *monitoringWindow_; }
    ParameterEditor& parameterEditor() { return *parameterEditor_; }
    windows::TextLogWindow& textLogWindow() { return *textLogWindow_; }
    windows::DisplayBoard& displayBoard() { return *displayBoard_; }

private:
    // Members end in the reverse order of these declarations: the service window first (its service mode
    // uses the editor and the main window), then the others in the reverse order of their creation.
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<windows::PortDialog> portDialog_;
    std::unique_ptr<windows::MonitoringWindow> monitoringWindow_;
    std::unique_ptr<ParameterEditor> parameterEditor_;
    std::unique_ptr<windows::TextLogWindow> textLogWindow_;
    std::unique_ptr<windows::DisplayBoard> displayBoard_;
    std::unique_ptr<windows::ServiceNormalisationWindow> serviceWindow_;
    LuvaServiceMode* serviceMode_ = nullptr; // the service window's behaviour, owned by that window
};

} // namespace luva
