/*
 * Gives the main window its title, leaving the rest to QMainWindow.
 */
#include "nrv/MainU.h"

namespace nrv {

TfMain::TfMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("NRV"));
}

} // namespace nrv
