#include "luva_wifi/MainWindow.h"

namespace luva {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("LUVA-Online Wi-Fi"));
}

} // namespace luva
