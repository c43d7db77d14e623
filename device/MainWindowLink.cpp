/*
 * Holds one non-owning MainWindowLink pointer for the whole program, null until set.
 */
#include "device/MainWindowLink.h"

namespace device {

namespace {
MainWindowLink* g_mainWindow = nullptr;
}

MainWindowLink* mainWindow()
{
    return g_mainWindow;
}

void setMainWindow(MainWindowLink* link)
{
    g_mainWindow = link;
}

} // namespace device
