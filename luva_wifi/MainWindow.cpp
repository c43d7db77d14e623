/*
 * Runs the main window: it makes and ends the connection to the device and opens the device
 * windows from its buttons. The client's callbacks report the link's state, connected_ keeps it,
 * and the logical height set along with it decides whether the device buttons are shown. A
 * disconnect goes through one method, whether it comes from the button, the client or the options
 * panel. Most of the openers do nothing without a connection, and clicks on them are dropped while
 * the link is busy. After the service mode the panel stays disabled for a pause that a timer ends.
 */
#include "luva_wifi/MainWindow.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "device/TraceMirror.h"
#include "platform/AccessSettings.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/LinkBusy.h"
#include "platform/Modal.h"
#include "platform/Skins.h"
#include "platform/TcpClient.h"
#include "platform/WindowMove.h"
#include "windows/ConfiguratorOptions.h"
#include "windows/ConfiguratorWindow.h"
#include "windows/Edition.h"
#include "windows/MonitoringWindow.h"
#include "windows/ServiceNormalisationWindow.h"

namespace luva
{

namespace
{

// Also serves as a mark of state: connectOrDisconnect() compares the button's text with it, so the
// button must be given this constant and not a similar text.
const QString kDisconnectCaption = QStringLiteral("Отключиться");
const QString kConnectCaption = QStringLiteral("Подключиться к ");

constexpr int kReadTimeoutMs = 1000;
constexpr int kConnectTimeoutMs = 5000;
constexpr int kWindowWidth = 420;
constexpr int kButtonHeight = 30;

using windows::kFullBuild;
using windows::named;

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    return windows::makeButton(name, caption, kButtonHeight, parent);
}

} // namespace

// The parameters are joined without a separator and searched with case respected, so the word may
// stand inside a longer one or be split in two: "/Con" followed by "fig" matches, "/config" does
// not.
bool AsksForOfflineEditor(const QStringList& parameters)
{
    return parameters.join(QString()).contains(QLatin1String("/Config"));
}

// The widgets come first, because onCreate() reads the saved settings into the options panel and
// copies values back from it.
MainWindow::MainWindow(const QStringList& parameters, QWidget* parent)
    : QMainWindow(parent), parameters_(parameters)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(kWindowCaption);
    buildWindow();
    onCreate();
}

// The client is a child object, which Qt deletes only after this body has run and the window's own
// members are gone, while its callbacks hold a plain pointer to the window.
MainWindow::~MainWindow()
{
    // No event of the client may reach a window that is being destroyed.
    tcpClient->onConnected = nullptr;
    tcpClient->onDisconnected = nullptr;
    tcpClient->onSend = nullptr;
    tcpClient->onReceive = nullptr;
}

void MainWindow::buildWindow()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    // Fills in the panel, its two buttons and the container of the device rows, so it must run
    // before the buttons below, which take that container as their parent.
    QVBoxLayout* rows = windows::buildConnectPanel(QStringLiteral("Подключиться"), kButtonHeight, central,
                                                   mainPanel, connectButton, optionsButton, deviceRows_);
    monitoringButton = makeButton(QStringLiteral("sBitBtn12"), QStringLiteral("Мониторинг"), deviceRows_);
    boardButton = makeButton(QStringLiteral("sBitBtn5"), QStringLiteral("Табло"), deviceRows_);
    editorButton =
        makeButton(QStringLiteral("sBitBtn13"), QStringLiteral("Изменение параметров"), deviceRows_);
    serviceButton = makeButton(QStringLiteral("sBitBtn3"),
                               QStringLiteral("Нормировка датчиков (Служебный режим)"), deviceRows_);
    for (QPushButton* b : {monitoringButton, boardButton, editorButton, serviceButton})
        rows->addWidget(b);

    // Made before the options panel, whose constructor takes it.
    skinManager = named(new platform::SkinManager(this), QStringLiteral("sSkinManager1"));
    options = new windows::ConfiguratorOptions(skinManager, *this, central);
    options->setVisible(false);

    windows::stackPanels(column, mainPanel, options);
    setCentralWidget(central);

    restartPauseTimer = named(new QTimer(this), QStringLiteral("Timer1"));
    restartPauseTimer->setInterval(windows::kRestartPauseMs);
    tcpClient = named(new platform::TcpClient(this), QStringLiteral("IdTCPClient1"));
    tcpClient->connectTimeoutMs = kConnectTimeoutMs;
    tcpClient->readTimeoutMs = kReadTimeoutMs;
    traceMirror = named(new device::TraceMirror(this), QStringLiteral("TraceMirror1"));

    connect(connectButton, &QPushButton::clicked, this, &MainWindow::connectOrDisconnect);
    connect(monitoringButton, &QPushButton::clicked, this, &MainWindow::openMonitoring);
    connect(boardButton, &QPushButton::clicked, this, &MainWindow::openBoard);
    connect(editorButton, &QPushButton::clicked, this, &MainWindow::openEditor);
    connect(serviceButton, &QPushButton::clicked, this, &MainWindow::openServiceMode);
    connect(optionsButton, &QToolButton::clicked, this, &MainWindow::openOptions);
    connect(options, &windows::ConfiguratorOptions::closeRequested, this, &MainWindow::closeOptions);
    connect(options, &windows::ConfiguratorOptions::addressLeft, this, &MainWindow::onAddressLeft);
    connect(options, &windows::ConfiguratorOptions::adjusterNameChanged, this,
            &MainWindow::onAdjusterNameChanged);
    connect(options, &windows::ConfiguratorOptions::confirmWritesChanged, this,
            &MainWindow::onConfirmWritesChanged);
    connect(restartPauseTimer, &QTimer::timeout, this, &MainWindow::onRestartPauseTick);

    // These are plain function members and not Qt signals, so Qt does not disconnect them when the
    // window goes; the destructor clears them by hand.
    tcpClient->onConnected = [this] { onConnected(); };
    tcpClient->onDisconnected = [this] { onDisconnected(); };
    tcpClient->onSend = [this](const QByteArray&) { onBlockSent(); };
    tcpClient->onReceive = [this](const QByteArray&) { onBlockReceived(); };

    // Wide enough for the longest option of the options panel.
    setFixedWidth(std::max(kWindowWidth, options->sizeHint().width() + 2 * column->contentsMargins().left()));
    // Called once now and again from attachWindows(), since the windows are handed over only after
    // construction.
    updateDoors();
    setHeight(kHeightCollapsed);
}

void MainWindow::attachWindows(const DeviceWindows& windows)
{
    windows_ = windows;
    updateDoors();
}

void MainWindow::updateDoors()
{
    // A window that is not part of the program yet has no button.
    monitoringButton->setVisible(windows_.monitoring != nullptr);
    boardButton->setVisible(windows_.board != nullptr);
    editorButton->setVisible(windows_.editor != nullptr);
    serviceButton->setVisible(windows_.service != nullptr);
}

void MainWindow::onCreate()
{
    dataFolder_ = platform::AppPaths::DataDir(QStringLiteral("data"));
    platform::AppPaths::DataDir(QStringLiteral("Data files"));

    const platform::IniFile ini = platform::ProgramIni();
    // The window moves only if the settings hold a position; otherwise it stays where it was
    // placed.
    if (const auto position = options->ReadSettings(ini))
        move(*position);
    // Has to follow ReadSettings(), which fills the panel, and precede the test of the name below.
    adjusterName_ = options->adjusterName();

    // Holders of a privileged name, and the service edition, start with the access code entered. The
    // test is made once, here.
    if (kFullBuild || windows::holdsPrivilegedName(adjusterName_))
        enteredCode_ = platform::ReadAccessSetting(platform::access::ServiceAccessCode);

    confirmWrites_ = options->confirmWrites();

    // Comes after the move, because a saved position may lie on a screen that is no longer there.
    platform::KeepOnAScreen(this);
    options->switchSkins();
}

void MainWindow::onShow()
{
    setHeight(kHeightCollapsed);
    connectButton->setText(connectCaption());
    // Offline editing: the editor's reads fail without a connection, configuration files still work.
    if (AsksForOfflineEditor(parameters_) && windows_.editor)
        windows_.editor->show();
}

void MainWindow::onCloseQuery()
{
    windows::saveProgramSettings(*options, pos());
}

QString MainWindow::connectCaption() const
{
    return kConnectCaption + options->host();
}

// One method for both directions, called by the button and by the service mode when its window
// closes. While the link is busy it does nothing, so a caller cannot count on the state having
// changed.
void MainWindow::connectOrDisconnect()
{
    if (platform::LinkBusy::held())
        return;
    // The caption is tested as well as the flag, so a button that offers to disconnect does so
    // even if connected_ is already false.
    if (connected_ || connectButton->text() == kDisconnectCaption) {
        disconnectFromDevice();
        return;
    }
    tcpClient->host = options->host().trimmed();
    tcpClient->port = options->port();
    try {
        // Success is not handled here: the caption, the flag and the height are set by
        // onConnected(). After an error they stay as they were, and the user can try again.
        tcpClient->Connect();
    } catch (const platform::LinkError&) {
        platform::ShowMessage(QStringLiteral("Невозможно подключиться к ") + options->host() +
                              QStringLiteral(" на порт ") + options->portSpin->text());
    }
}

void MainWindow::disconnectFromDevice()
{
    // Closing a window or the client can lead back here through their events; the nested call
    // returns at once and the outer one finishes the work.
    if (disconnecting_)
        return;
    disconnecting_ = true;
    // Cleared before the link is closed, so that an onDisconnected() raised by Disconnect() finds
    // nothing left to do.
    connected_ = false;
    // Whatever a closing window throws, the link is closed and the window says so.
    try {
        if (windows_.monitoring)
            windows_.monitoring->close();
        if (windows_.editor)
            windows_.editor->close();
    } catch (const std::exception& e) {
        qWarning("closing a window on disconnect: %s", e.what());
    }
    tcpClient->Disconnect();
    connectButton->setText(connectCaption());
    setHeight(kHeightCollapsed);
    // With the options panel open, the height kept for its closing is corrected too, otherwise
    // closeOptions() could bring back the device rows without a connection. isHidden() tells the
    // panel's own setting even when the main window is not on the screen.
    if (!options->isHidden())
        savedHeight_ = kHeightCollapsed;
    disconnecting_ = false;
}

void MainWindow::onConnected()
{
    connectButton->setText(kDisconnectCaption);
    connected_ = true;
    // Reaching this height is what makes the device rows visible.
    setHeight(kHeightConnected);
}

void MainWindow::onDisconnected()
{
    if (connected_)
        disconnectFromDevice();
}

// Looks at the client as well as at the flag, so a link that is open while connected_ is false is
// closed too.
void MainWindow::runDisconnect()
{
    if (connected_ || tcpClient->Connected())
        disconnectFromDevice();
}

// The disconnect comes before the height is saved: a connected window is collapsed first, so
// closing the options later returns it to the collapsed height and not to the connected one.
void MainWindow::openOptions()
{
    if (connected_)
        disconnectFromDevice();
    savedHeight_ = height_;
    options->setVisible(true);
    options->raise();
    setHeight(kHeightOptions);
}

void MainWindow::closeOptions()
{
    options->setVisible(false);
    setHeight(savedHeight_);
    // The host may have been edited meanwhile, and the caption contains it.
    connectButton->setText(connectCaption());
    trace(QStringLiteral("Options"));
}

void MainWindow::onAddressLeft()
{
    // The address can only change while the options are open, which ends any connection; a connected
    // window keeps offering to disconnect.
    if (!connected_)
        connectButton->setText(connectCaption());
}

// Copies the name and nothing more; the test made with it in onCreate() is not repeated.
void MainWindow::onAdjusterNameChanged()
{
    adjusterName_ = options->adjusterName();
}

void MainWindow::onConfirmWritesChanged()
{
    confirmWrites_ = options->confirmWrites();
}

// A click while another exchange holds the link is dropped, not kept for later.
void MainWindow::openMonitoring()
{
    if (!connected_ || !windows_.monitoring || platform::LinkBusy::held())
        return;
    platform::ShowModal(windows_.monitoring);
}

void MainWindow::openBoard()
{
    if (platform::LinkBusy::held())
        return;
    if (connected_ && windows_.board)
        platform::ShowModal(windows_.board);
    // Sent after the modal call has returned, and also when there was no connection or no board
    // window to show; only a busy link suppresses it.
    trace(QStringLiteral("Tablo"));
}

bool MainWindow::accessGranted() const
{
    return windows::accessCodeMatches(enteredCode_);
}

bool MainWindow::askAccessCode()
{
    return windows::askAccessCode(enteredCode_);
}

void MainWindow::openEditor()
{
    if (!connected_ || !windows_.editor || platform::LinkBusy::held())
        return;
    // Asked last, so the user is not troubled for a code when the editor could not open anyway.
    if (!askAccessCode())
        return;
    platform::ShowModal(windows_.editor);
}

void MainWindow::openServiceMode()
{
    if (!windows_.service || platform::LinkBusy::held())
        return;
    // Disabled before the entry, which waits for the device for a while; a second click in that
    // time must not begin another entry.
    serviceButton->setEnabled(false);
    // Without a connection there is no entry: the window opens only when the last entry did not fail.
    bool failed = windows_.serviceState && windows_.serviceState->entryFailed;
    // With a connection the fresh result replaces the old flag: after a failed entry, a new one
    // that succeeds opens the window.
    if (connected_ && windows_.enterServiceMode)
        failed = windows_.enterServiceMode();
    if (failed) {
        serviceButton->setEnabled(true);
        return;
    }
    platform::ShowModal(windows_.service); // its closing enables the button again
}

void MainWindow::onBlockReceived()
{
    windows::lightReceiveLamp(windows_.monitoring);
}

void MainWindow::onBlockSent()
{
    windows::lightSendLamp(windows_.monitoring);
}

void MainWindow::onRestartPauseTick()
{
    mainPanel->setEnabled(true);
    // The timer repeats by default. Left running, it would enable the panel again at each
    // interval, even where setPanelEnabled(false) had just been called.
    restartPauseTimer->stop();
}

// A call during a running pause starts the interval anew. The disabled panel stops only the user's
// clicks; code can still call connectOrDisconnect(), as the service mode does right after this.
void MainWindow::startRestartPause()
{
    mainPanel->setEnabled(false);
    restartPauseTimer->start();
}

// The number is a logical level, not a size passed on: it is remembered, decides whether the
// device rows are visible, and fitHeight() then fits the window to what is shown. Equality counts,
// so the connected level itself shows the rows.
void MainWindow::setHeight(int height)
{
    height_ = height;
    deviceRows_->setVisible(height_ >= kHeightConnected);
    windows::fitHeight(this, mainPanel, options);
}

platform::TcpClient& MainWindow::client()
{
    return *tcpClient;
}

// Starts no timer, unlike startRestartPause(), so a panel disabled here stays so until something
// enables it.
void MainWindow::setPanelEnabled(bool enabled)
{
    mainPanel->setEnabled(enabled);
}

bool MainWindow::panelEnabled() const
{
    return mainPanel->isEnabled();
}

int MainWindow::pollInterval() const
{
    return options->pollInterval();
}

void MainWindow::trace(const QString& word)
{
    // A word sent while the window is still being made has no mirror yet; it is dropped.
    if (traceMirror)
        traceMirror->send(word);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Handling them would collapse a window that is still connected.
    if (!event->spontaneous())
        onShow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The window refuses to close during an exchange, and the settings are not saved then; they
    // are written only once the closing goes ahead.
    if (platform::LinkBusy::held()) {
        event->ignore();
        return;
    }
    onCloseQuery();
    QMainWindow::closeEvent(event);
}

} // namespace luva
