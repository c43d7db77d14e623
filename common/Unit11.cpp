/*
 * Defines a titled, otherwise empty dialog and its global pointer, initially null.
 */
#include "common/Unit11.h"

namespace common
{

TForm11* Form11 = nullptr;

TForm11::TForm11(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Текст лог"));
}

} // namespace common
