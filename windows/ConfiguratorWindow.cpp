/*
 * Free functions for a configurator's main window: they build its panels, fit its height, save its
 * settings, check access and light the monitoring lamps. They keep no state of their own; widgets
 * and the entered code travel through reference parameters that the caller owns. For the layout,
 * buildConnectPanel comes first, then stackPanels, and fitHeight after each change in what the
 * panels show.
 */
#include "windows/ConfiguratorWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPushButton>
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

// The three widgets and the button come back through the reference parameters, while the returned
// layout belongs to deviceRows. Hiding deviceRows therefore hides every row added to that layout
// at once.
QVBoxLayout* buildConnectPanel(const QString& connectCaption, int buttonHeight, QWidget* parent,
                               QWidget*& panel, QPushButton*& connectButton, QToolButton*& optionsButton,
                               QWidget*& deviceRows)
{
    panel = named(new QWidget(parent), QStringLiteral("sPanel2"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* connectRow = new QHBoxLayout;
    connectButton = makeButton(QStringLiteral("sBitBtn10"), connectCaption, buttonHeight, panel);
    optionsButton = named(new QToolButton(panel), QStringLiteral("bOptions"));
    optionsButton->setIcon(panel->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    optionsButton->setToolTip(QStringLiteral("Настройки программы"));
    optionsButton->setMinimumHeight(buttonHeight);
    connectRow->addWidget(connectButton, 1);
    connectRow->addWidget(optionsButton);
    column->addLayout(connectRow);

    deviceRows = new QWidget(panel);
    auto* rows = new QVBoxLayout(deviceRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(3);
    column->addWidget(deviceRows);
    // The stretch takes the spare height, so the buttons stay at the top when the panel is taller
    // than its rows.
    column->addStretch();
    return rows;
}

// Both panels share grid cell 0,0, so the cell is sized for the larger of those not hidden. The
// grid does not set which one is in front; that follows the widgets' stacking order.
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
    // A null receiver delivers the pending layout requests of all widgets, so nested layouts are
    // up to date before sizeHint is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // This replaces both the minimum and the maximum height, so a later call can shrink the window
    // as well as grow it.
    window->setFixedHeight(window->sizeHint().height());
}

// Opening the file and writing it are both inside the try, so an IniFileError from either ends in
// a message and the caller carries on.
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
    // A name counts wherever it occurs in the text: "abc" is found in "xabcx" but not in "ABC". An
    // empty list gives false.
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

// enteredCode is both the last entry and the result. Cancelling leaves it unchanged, a wrong code
// is kept as the next prefill, and there is one prompt per call, with the final comparison
// deciding.
bool askAccessCode(QString& enteredCode)
{
    if (!accessCodeMatches(enteredCode)) {
        QString code = enteredCode;
        if (platform::InputQuery(QStringLiteral("Введите код доступа"), QString(), code, true))
            enteredCode = code;
    }
    return accessCodeMatches(enteredCode);
}

// This only sets the colour; returning the lamp to its idle colour is left to others.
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
