/*
 * Builds a bare main window and gives it its title.
 */
#include "luva_wifi/Unit1.h"

namespace luva {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("LUVA-Online Wi-Fi"));
}

} // namespace luva
