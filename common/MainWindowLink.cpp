/*
 * Keeps one process-wide pointer to the main window's link, null until setMainWindow stores one.
 */
#include "common/MainWindowLink.h"

namespace common {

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

} // namespace common
