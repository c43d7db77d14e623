#pragma once
#include <QString>

class QMainWindow;
class QPoint;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace windows
{

class ConfiguratorOptions;
class MonitoringWindow;

// What the main windows of both configurators build and do alike.

constexpr int kRestartPauseMs = 10000; // the device needs this long to come back after a restart

template <class T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// A push button with objectName name, at least minimumHeight high.
QPushButton* makeButton(const QString& name, const QString& caption, int minimumHeight, QWidget* parent);

// The main panel ("sPanel2"): the connect button ("sBitBtn10") with the options button ("bOptions") beside
// it, and below them the rows of device buttons the program adds, shown while a device is connected.
// Returns the layout of those rows.
QVBoxLayout* buildConnectPanel(const QString& connectCaption, int buttonHeight, QWidget* parent,
                               QWidget*& panel, QPushButton*& connectButton, QToolButton*& optionsButton,
                               QWidget*& deviceRows);

// The options panel lies over the main panel in the same place and covers it while shown.
void stackPanels(QVBoxLayout* column, QWidget* mainPanel, QWidget* optionsPanel);

// The window's fixed height follows what its panels show now.
void fitHeight(QMainWindow* window, QWidget* mainPanel, QWidget* optionsPanel);

// The options panel's settings and the window's position into the program's INI file; a file that
// cannot be written is said.
void saveProgramSettings(const ConfiguratorOptions& options, const QPoint& windowPosition);

// The adjuster's name holds one of the privileged names of the access settings.
bool holdsPrivilegedName(const QString& adjusterName);
// The code entered is the configured service access code; a configured code that is missing would let an
// empty entry through, so it never matches.
bool accessCodeMatches(const QString& enteredCode);
// Asks for the access code, prefilled with the last entry, unless that one matches already; true when
// the code matches now.
bool askAccessCode(QString& enteredCode);

// The monitoring window's activity lamps, lit by a block received or sent; no window, no lamp.
void lightReceiveLamp(MonitoringWindow* monitoring);
void lightSendLamp(MonitoringWindow* monitoring);

} // namespace windows
