/*
 * Sets up a bare titled dialog and, independently of it, restarts the device over the main
 * window's link.
 */
#include "zrt_wifi/Unit3.h"

#include "common/MainWindowLink.h"
#include "common/ZrtLink.h"
#include "platform/TcpClient.h"

namespace zrt
{

TFormNormir* FormNormir = nullptr;

TFormNormir::TFormNormir(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNormir"));
    setWindowTitle(QStringLiteral("НОРМИРОВКА ДАТЧИКОВ"));
}

void RestartDevice()
{
    common::MainWindowLink* window = common::mainWindow();
    // Without a registered main window there is no client, so nothing is sent.
    if (!window)
        return;
    try {
        common::ShortCommand(window->client(), common::RestartRequest(), common::kAckSize);
    } catch (const platform::LinkError&) {
    }
}

} // namespace zrt
