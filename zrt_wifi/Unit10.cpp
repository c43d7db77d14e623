/*
 * Names and titles an otherwise empty dialog; Form10 starts null and the constructor leaves it so.
 */
#include "zrt_wifi/Unit10.h"

namespace zrt
{

TForm10* Form10 = nullptr;

TForm10::TForm10(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("ИЗМЕНЕНИЕ ПАПАМЕТРОВ"));
}

} // namespace zrt
