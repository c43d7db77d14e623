#include "luva_wifi/ProgramWindows.h"

#include "luva_wifi/MainWindow.h"
#include "luva_wifi/ParameterEditor.h"
#include "windows/PortDialog.h"
#include "windows/TextLogWindow.h"

namespace luva
{

MainWindow* mainWindow = nullptr;

void createWindows(const QStringList& parameters)
{
    mainWindow = new MainWindow(parameters);
    // The port dialog has no function here; it is made as in the other programs and never shown.
    windows::portDialog = new windows::PortDialog(mainWindow);
    windows::textLogWindow = new windows::TextLogWindow(mainWindow);
    parameterEditor = new ParameterEditor(mainWindow, mainWindow);
    DeviceWindows windows;
    windows.editor = parameterEditor;
    mainWindow->attachWindows(windows);
}

void destroyWindows()
{
    delete parameterEditor;
    parameterEditor = nullptr;
    delete windows::textLogWindow;
    windows::textLogWindow = nullptr;
    delete windows::portDialog;
    windows::portDialog = nullptr;
    delete mainWindow;
    mainWindow = nullptr;
}

} // namespace luva
