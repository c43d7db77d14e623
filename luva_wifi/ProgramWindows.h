#pragma once
#include <QStringList>

namespace luva
{

class MainWindow;

// The program's main window while it exists.
extern MainWindow* mainWindow;

// Creates the program's windows in their fixed order, the main window first; each lives until
// destroyWindows(). parameters: the command-line parameters without the program's name.
void createWindows(const QStringList& parameters);
// The other windows first, while the main window they belong to still exists.
void destroyWindows();

} // namespace luva
