#include "windows/MonitoringWindow.h"

#include <QHBoxLayout>

#include "platform/Lamp.h"

namespace windows
{

MonitoringWindow* monitoringWindow = nullptr;

MonitoringWindow::MonitoringWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Мониторинг работы прибора"));
    auto* row = new QHBoxLayout(this);
    sendLamp = new platform::Lamp(this, Qt::red);
    sendLamp->setObjectName(QStringLiteral("Shape2"));
    receiveLamp = new platform::Lamp(this, Qt::red);
    receiveLamp->setObjectName(QStringLiteral("Shape1"));
    row->addWidget(sendLamp);
    row->addWidget(receiveLamp);
    row->addStretch();
}

} // namespace windows
