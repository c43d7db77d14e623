/*
 * Builds a plain main window that has only its title set.
 */
#include "zrt_wifi/Unit1.h"

namespace zrt {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("ZRT-4.750 Wi-Fi v2.2"));
}

} // namespace zrt
