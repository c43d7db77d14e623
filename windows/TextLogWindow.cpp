#include "windows/TextLogWindow.h"

namespace windows
{

TextLogWindow* textLogWindow = nullptr;

TextLogWindow::TextLogWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Текст лог"));
}

} // namespace windows
