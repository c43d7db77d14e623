#include "windows/ConfiguratorWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/AccessSettings.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Lamp.h"
#include "windows/ConfiguratorOptions.h"
#include "windows/MonitoringWindow.h"

namespace windows
{

QPushButton* makeButton(const QString& name, const QString& caption, int minimumHeight, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumHeight(minimumHeight);
    return b;
}

ConnectPanel buildConnectPanel(const QString& connectCaption, int buttonHeight, QWidget* parent)
{
    ConnectPanel p;
    p.panel = named(new QWidget(parent), QStringLiteral("sPanel2"));
    auto* panel = new QVBoxLayout(p.panel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(3);
    auto* connectRow = new QHBoxLayout;
    p.connectButton = makeButton(QStringLiteral("sBitBtn10"), connectCaption, buttonHeight, p.panel);
    p.optionsButton = named(new QToolButton(p.panel), QStringLiteral("bOptions"));
    p.optionsButton->setIcon(p.panel->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    p.optionsButton->setToolTip(QStringLiteral("Настройки программы"));
    p.optionsButton->setMinimumHeight(buttonHeight);
    connectRow->addWidget(p.connectButton, 1);
    connectRow->addWidget(p.optionsButton);
    panel->addLayout(connectRow);

    p.deviceRows = new QWidget(p.panel);
    p.rows = new QVBoxLayout(p.deviceRows);
    p.rows->setContentsMargins(0, 0, 0, 0);
    p.rows->setSpacing(3);
    panel->addWidget(p.deviceRows);
    panel->addStretch();
    return p;
}

void stackPanels(QVBoxLayout* column, QWidget* mainPanel, QWidget* optionsPanel)
{
    auto* stack = new QGridLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(mainPanel, 0, 0);
    stack->addWidget(optionsPanel, 0, 0);
    column->addLayout(stack, 1);
}

void fitHeight(QMainWindow* window, QWidget* mainPanel, QWidget* optionsPanel)
{
    // The layouts keep the panels' old size hints until told, and apply the new ones only once they
    // have handled their requests.
    mainPanel->updateGeometry();
    optionsPanel->updateGeometry();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->setFixedHeight(window->sizeHint().height());
}

void keepOnDesktop(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->virtualGeometry();
    QPoint at = window->pos();
    if (at.y() > desktop.height())
        at.setY(desktop.height() - window->frameGeometry().height());
    if (at.x() > desktop.width())
        at.setX(desktop.width() - window->frameGeometry().width());
    window->move(at);
}

void saveProgramSettings(const ConfiguratorOptions& options, const QPoint& windowPosition)
{
    try {
        platform::IniFile ini = platform::ProgramIni();
        options.WriteSettings(ini, windowPosition);
    } catch (const platform::IniFileError& e) {
        platform::ShowMessage(QStringLiteral("Не удалось сохранить настройки программы: ") +
                              QString::fromUtf8(e.what()));
    }
}

bool holdsPrivilegedName(const QString& adjusterName)
{
    for (const QString& name :
         platform::SplitNameList(platform::ReadAccessSetting(platform::access::PrivilegedAdjusters))) {
        if (adjusterName.contains(name, Qt::CaseSensitive))
            return true;
    }
    return false;
}

bool accessCodeMatches(const QString& enteredCode)
{
    const QString configured = platform::ReadAccessSetting(platform::access::ServiceAccessCode);
    return !configured.isEmpty() && !enteredCode.isEmpty() && platform::SecretsEqual(enteredCode, configured);
}

bool askAccessCode(QString& enteredCode)
{
    if (!accessCodeMatches(enteredCode)) {
        QString code = enteredCode;
        if (platform::InputQuery(QStringLiteral("Введите код доступа"), QString(), code, true))
            enteredCode = code;
    }
    return accessCodeMatches(enteredCode);
}

void lightReceiveLamp(MonitoringWindow* monitoring)
{
    if (monitoring)
        monitoring->receiveLamp->setBrushColor(QColor(0, 128, 0));
}

void lightSendLamp(MonitoringWindow* monitoring)
{
    if (monitoring)
        monitoring->sendLamp->setBrushColor(QColor(0, 0, 255));
}

} // namespace windows
