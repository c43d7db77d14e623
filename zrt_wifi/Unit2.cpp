/*
 * Names and titles an otherwise empty dialog; constructing it does not set Form2.
 */
#include "zrt_wifi/Unit2.h"

namespace zrt
{

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("НАСТРОЙКА ВЫЛЕТА"));
}

} // namespace zrt
