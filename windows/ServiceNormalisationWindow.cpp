#include "windows/ServiceNormalisationWindow.h"

#include "device/MainWindowLink.h"
#include "device/ZrtLink.h"
#include "platform/TcpClient.h"

namespace windows
{

ServiceNormalisationWindow* serviceNormalisationWindow = nullptr;

ServiceNormalisationWindow::ServiceNormalisationWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNormir"));
    setWindowTitle(QStringLiteral("НОРМИРОВКА ДАТЧИКОВ"));
}

void RestartDevice()
{
    device::MainWindowLink* window = device::mainWindow();
    if (!window)
        return;
    try {
        device::ShortCommand(window->client(), device::RestartRequest(), device::kAckSize);
    } catch (const platform::LinkError&) {
    }
}

} // namespace windows
