#include "zrt_wifi/ReachAdjustmentWindow.h"

namespace zrt
{

ReachAdjustmentWindow* reachAdjustmentWindow = nullptr;

ReachAdjustmentWindow::ReachAdjustmentWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("НАСТРОЙКА ВЫЛЕТА"));
}

} // namespace zrt
