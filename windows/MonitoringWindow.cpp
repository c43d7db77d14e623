#include "windows/MonitoringWindow.h"

#include <QHBoxLayout>

#include "platform/Shape.h"

namespace windows
{

MonitoringWindow* monitoringWindow = nullptr;

MonitoringWindow::MonitoringWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Мониторинг работы прибора"));
    auto* row = new QHBoxLayout(this);
    Shape2 = new platform::TShape(this, Qt::red);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape1 = new platform::TShape(this, Qt::red);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    row->addWidget(Shape2);
    row->addWidget(Shape1);
    row->addStretch();
}

} // namespace windows
