/*
 * Runs the program's main window: it builds the controls, holds the device connection and opens
 * the device windows. Connecting goes from connectOrDisconnect through the client's events:
 * identifyDevice decides whether the device is ready, then onConnected asks for the name and
 * access code. Ending a connection goes through runDisconnect, which resets the shared flags,
 * height and captions. Handlers that would use the link first check LinkBusy, so they do not cut
 * into an exchange already under way. The window's height is a stage kept in height_ that decides
 * which rows show.
 */
#include "zrt_wifi/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>

#include "device/TraceMirror.h"
#include "device/ZrtLink.h"
#include "platform/AccessSettings.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/LinkBusy.h"
#include "platform/Modal.h"
#include "platform/Skins.h"
#include "platform/TcpClient.h"
#include "platform/Text1251.h"
#include "platform/Version.h"
#include "platform/WindowMove.h"
#include "windows/ConfiguratorWindow.h"
#include "windows/DisplayBoard.h"
#include "windows/Edition.h"
#include "windows/MonitoringWindow.h"
#include "windows/ServiceNormalisationWindow.h"
#include "zrt_wifi/ServiceMode.h"
#include "zrt_wifi/ParameterEditor.h"
#include "zrt_wifi/ReachAdjustmentWindow.h"

namespace zrt
{

namespace
{

const QString kDisconnectCaption = QStringLiteral("ОТКЛЮЧИТЬСЯ");
const QString kConnectCaption = QStringLiteral("ПОДКЛЮЧИТЬСЯ К ");
const QString kDesignCaption = QStringLiteral("ZRT-4.750 Wi-Fi v2.2");

constexpr int kKeepAliveTicks = 90; // seconds without a byte on the link
constexpr int kKeepAliveTickMs = 1000;
constexpr int kWindowWidth = 600;
constexpr int kButtonHeight = 26;

using windows::kFullBuild;
using windows::named;

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    return windows::makeButton(name, caption, kButtonHeight, parent);
}

} // namespace

// The controls must exist before loadSettings, which reads the settings into the options panel and
// then takes values back from its controls.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(kDesignCaption);
    buildWindow();
    loadSettings();
}

// The client is made with this window as its parent, so it is deleted by the base class only after
// this window's own members are gone. Its callbacks capture this window and are therefore emptied
// here.
MainWindow::~MainWindow()
{
    // No event of the client may reach a window that is being destroyed.
    tcpClient->onInterceptConnect = nullptr;
    tcpClient->onConnected = nullptr;
    tcpClient->onDisconnected = nullptr;
    tcpClient->onSend = nullptr;
    tcpClient->onReceive = nullptr;
}

// The order matters: connectHandlers uses the controls, timers and client made by the calls before
// it, and applyHeight needs both panels and the two rows. The keep-alive timer starts last, when
// all that its handler touches exists.
void MainWindow::buildWindow()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    buildMainPanel(central);
    buildOptionsPanel(central);

    windows::stackPanels(column, mainPanel, optionsPanel);

    // The upload row lies below the expanded window and shows only in the height that makes room for it.
    uploadRow_ = new QWidget(central);
    auto* uploadLayout = new QVBoxLayout(uploadRow_);
    uploadLayout->setContentsMargins(0, 0, 0, 0);
    uploadButton =
        makeButton(QStringLiteral("sSpeedButton1"), QStringLiteral("Записать файл в прибор"), uploadRow_);
    // The button is hidden apart from its row: the row follows the height, while the button waits
    // for the shortcut and is hidden again on disconnect.
    uploadButton->setVisible(false);
    uploadLayout->addWidget(uploadButton);
    column->addWidget(uploadRow_);
    progressBar = named(new QProgressBar(central), QStringLiteral("sProgressBar1"));
    progressBar->setVisible(false);
    column->addWidget(progressBar);
    setCentralWidget(central);

    buildStatusBar();
    createServices();
    connectHandlers();

    setFixedWidth(kWindowWidth);
    applyHeight();
    keepAliveTimer->start();
}

// The connect row and, below it, the device buttons that show while a device is connected.
void MainWindow::buildMainPanel(QWidget* central)
{
    // The helper also sets the panel, the two buttons and deviceRows_ passed to it; deviceRows_ is
    // the parent of the buttons made below, so this call must come first.
    QVBoxLayout* rows = windows::buildConnectPanel(QStringLiteral("ПОДКЛЮЧИТЬСЯ"), kButtonHeight, central,
                                                   mainPanel, connectButton, optionsButton, deviceRows_);
    monitoringButton = makeButton(QStringLiteral("sBitBtn12"), QStringLiteral("МОНИТОРИНГ"), deviceRows_);
    parametersButton =
        makeButton(QStringLiteral("sBitBtn13"), QStringLiteral("ИЗМЕНЕНИЕ ПАРАМЕТРОВ"), deviceRows_);
    serviceNormalisationButton = makeButton(
        QStringLiteral("sBitBtn3"), QStringLiteral("НОРМИРОВКА ДАТЧИКОВ (СЛУЖЕБНЫЙ РЕЖИМ)"), deviceRows_);
    reachAdjustmentButton =
        makeButton(QStringLiteral("sBitBtn2"), QStringLiteral("НАСТРОЙКА ВЫЛЕТА"), deviceRows_);
    restartButton = makeButton(QStringLiteral("sBitBtn6"), QStringLiteral("ПЕРЕЗАПУСТИТЬ ЛУВ"), deviceRows_);
    readRecorderButton = makeButton(QStringLiteral("sBitBtn1"),
                                    QStringLiteral("ПРОЧИТАТЬ РЕГИСТРАТОР ПАРАМЕТРОВ"), deviceRows_);
    displayBoardButton = makeButton(QStringLiteral("sBitBtn5"), QStringLiteral("ТАБЛО"), deviceRows_);
    displayBoardButton->setVisible(false);
    for (QPushButton* b : {monitoringButton, parametersButton, serviceNormalisationButton,
                           reachAdjustmentButton, restartButton, readRecorderButton, displayBoardButton})
        rows->addWidget(b);
}

// The program options, hidden until the options button opens them.
void MainWindow::buildOptionsPanel(QWidget* central)
{
    // Made before the options panel, whose constructor takes it.
    skinManager = named(new platform::SkinManager(this), QStringLiteral("sSkinManager1"));
    optionsPanel = new windows::ConfiguratorOptions(skinManager, *this, central);
    // The controls belong to the options panel; these pointers only give the window's handlers
    // direct access to them.
    adjusterEdit = optionsPanel->adjusterEdit;
    addressEdit = optionsPanel->addressEdit;
    defaultAddressButton = optionsPanel->defaultAddressButton;
    portSpin = optionsPanel->portSpin;
    pollIntervalSpin = optionsPanel->pollIntervalSpin;
    confirmWritesCheck = optionsPanel->confirmWritesCheck;
    rememberPositionCheck = optionsPanel->rememberPositionCheck;
    skinCheck = optionsPanel->skinCheck;
    nextSkinButton = optionsPanel->nextSkinButton;
    closeOptionsButton = optionsPanel->closeOptionsButton;
    optionsPanel->setVisible(false);
}

// Two panels: the link status and the firmware version.
void MainWindow::buildStatusBar()
{
    statusLine = named(new QStatusBar(this), QStringLiteral("sStatusBar1"));
    statusLine->setSizeGripEnabled(false);
    statusPanels_[0] = new QLabel(kNotConnectedStatus, statusLine);
    statusPanels_[0]->setMinimumWidth(180);
    // Stays empty until identifyDevice writes the firmware version; with stretch 1 it takes the
    // width the first panel leaves.
    statusPanels_[1] = new QLabel(statusLine);
    statusPanels_[1]->setMinimumWidth(50);
    statusLine->addWidget(statusPanels_[0]);
    statusLine->addWidget(statusPanels_[1], 1);
    setStatusBar(statusLine);
}

// The two timers, the device connection and the trace mirror.
void MainWindow::createServices()
{
    // Not started here: restartDevice starts it once the link is closed.
    restartPauseTimer = named(new QTimer(this), QStringLiteral("Timer1"));
    restartPauseTimer->setInterval(windows::kRestartPauseMs);
    keepAliveTimer = named(new QTimer(this), QStringLiteral("Timer2"));
    keepAliveTimer->setInterval(kKeepAliveTickMs);
    tcpClient = named(new platform::TcpClient(this), QStringLiteral("IdTCPClient1"));
    tcpClient->connectTimeoutMs = device::kConnectTimeoutMs;
    tcpClient->readTimeoutMs = device::kReadTimeoutMs;
    traceMirror = named(new device::TraceMirror(this), QStringLiteral("TraceMirror1"));
    traceSocket = traceMirror->socket;
}

// Controls, timers, the connection's events and the shortcuts to their handlers.
void MainWindow::connectHandlers()
{
    connect(connectButton, &QPushButton::clicked, this, &MainWindow::connectOrDisconnect);
    connect(monitoringButton, &QPushButton::clicked, this, &MainWindow::openMonitoring);
    connect(parametersButton, &QPushButton::clicked, this, &MainWindow::openParameterEditor);
    connect(serviceNormalisationButton, &QPushButton::clicked, this, &MainWindow::openServiceNormalisation);
    connect(reachAdjustmentButton, &QPushButton::clicked, this, &MainWindow::openReachAdjustment);
    connect(restartButton, &QPushButton::clicked, this, &MainWindow::restartDevice);
    connect(displayBoardButton, &QPushButton::clicked, this, &MainWindow::openDisplayBoard);
    connect(readRecorderButton, &QPushButton::clicked, this, &MainWindow::readRecorder);
    connect(uploadButton, &QPushButton::clicked, this, &MainWindow::uploadDataFile);
    connect(optionsButton, &QToolButton::clicked, this, &MainWindow::openOptions);
    connect(closeOptionsButton, &QToolButton::clicked, this, &MainWindow::closeOptions);
    // The connect caption follows the address when editing ends, not on each keystroke.
    connect(addressEdit, &QLineEdit::editingFinished, this, &MainWindow::addressEdited);
    // textChanged also fires for text set by the program. onConnected relies on this: setting the
    // edit is what updates adjusterName_ there.
    connect(adjusterEdit, &QLineEdit::textChanged, this, &MainWindow::adjusterNameChanged);
    connect(confirmWritesCheck, &QCheckBox::toggled, this, &MainWindow::confirmWritesToggled);
    connect(restartPauseTimer, &QTimer::timeout, this, &MainWindow::onRestartPauseElapsed);
    connect(keepAliveTimer, &QTimer::timeout, this, &MainWindow::onKeepAliveTick);

    // Identification is hooked to the intercept event, which comes before the connected event, so
    // deviceReady_ is already decided when onConnected runs.
    tcpClient->onInterceptConnect = [this] { identifyDevice(); };
    tcpClient->onConnected = [this] { onConnected(); };
    tcpClient->onDisconnected = [this] { onDisconnected(); };
    tcpClient->onSend = [this](const QByteArray&) { onBytesSent(); };
    tcpClient->onReceive = [this](const QByteArray&) { onBytesReceived(); };

    QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)};
    if (kFullBuild)
        keys << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D);
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::ApplicationShortcut);
        // The key is captured by value because the loop's reference is gone by the time the
        // shortcut fires; onShortcut needs it to tell the two combinations apart.
        connect(shortcut, &QShortcut::activated, this, [this, key] { onShortcut(key); });
    }
}

// Runs once from the constructor. The window is moved to the saved position before KeepOnAScreen,
// so that the check applies to the restored place.
void MainWindow::loadSettings()
{
    platform::AppPaths::DataDir(QStringLiteral("data"));
    platform::AppPaths::DataDir(QStringLiteral("Data files"));

    const platform::IniFile ini = platform::ProgramIni();
    const QString main = QStringLiteral("Main");
    if (const auto position = optionsPanel->ReadSettings(ini))
        move(*position);
    adjusterName_ = optionsPanel->adjusterName();
    otkInspectors_ =
        platform::SplitNameList(ini.ReadString(main, QStringLiteral("OtkInspectors"), QString()));

    // For a privileged name the code comes from the stored settings, so onConnected hands
    // askAccessCode a code that is already filled in.
    if (windows::holdsPrivilegedName(adjusterName_))
        enteredCode_ = platform::ReadAccessSetting(platform::access::ServiceAccessCode);

    // Read directly, since toggled fires only on a change: a setting equal to the box's initial
    // state would not reach confirmWritesToggled.
    confirmWrites_ = confirmWritesCheck->isChecked();

    platform::KeepOnAScreen(this);
    optionsPanel->switchSkins();
}

// Called by showEvent for each show the program makes. It puts the window into its collapsed
// state, with the address from the loaded settings on the connect button.
void MainWindow::prepareFirstShow()
{
    SetHeight(kHeightCollapsed);
    if (!adjusterName_.isEmpty())
        setWindowTitle(QStringLiteral("Наладчик: ") + adjusterName_);
    connectButton->setText(connectCaption());
    trace(QStringLiteral("WiFiStart"));
    copyVersionedExecutable();
}

// False while an exchange holds the link; closeEvent then refuses to close, so the window is not
// closed in the middle of an exchange and nothing is saved.
bool MainWindow::saveSettingsOnClose()
{
    if (platform::LinkBusy::held())
        return false;
    windows::saveProgramSettings(*optionsPanel, pos());
    return true;
}

// True from onConnected until runDisconnect. This is narrower than the client's own Connected(),
// which can already be true during identification, and separate from deviceReady_, which
// identification sets earlier.
bool MainWindow::connected() const
{
    return linkConnected_;
}

QString MainWindow::connectCaption() const
{
    return kConnectCaption + addressEdit->text();
}

// One button serves both directions, chosen by connected(). On a failed attempt only a message
// appears; the caption still offers to connect.
void MainWindow::connectOrDisconnect()
{
    if (platform::LinkBusy::held())
        return;
    if (connected()) {
        runDisconnect();
        return;
    }
    trace(QStringLiteral("WiFiConnect"));
    tcpClient->host = addressEdit->text().trimmed();
    tcpClient->port = static_cast<quint16>(portSpin->value());
    try {
        tcpClient->Connect();
    } catch (const platform::LinkError&) {
        platform::ShowMessage(QStringLiteral("Невозможно подключиться к ") + addressEdit->text() +
                              QStringLiteral(" на порт ") + portSpin->text());
        return;
    }
    // A device that dropped the link right after identifying itself never reached the connected
    // event, so its disconnect finds the button still offering to connect and does nothing: the
    // identification must not outlive the link.
    if (deviceReady_ && !connected() && !tcpClient->Connected())
        runDisconnect();
}

// The common end of a connection, whether asked for by the user, caused by a refused code, a
// restart or a lost link. The flags fall first, so device actions refuse to start while windows
// are closing; the windows close before the link does; the controls are reset last.
void MainWindow::runDisconnect()
{
    // A link that dropped during an exchange has run the disconnect action through its own event
    // already, while the exchange went on retrying; the action is never run twice for one connection,
    // nor again from inside itself.
    if (disconnecting_ || (!connected() && !deviceReady_ && !tcpClient->Connected()))
        return;
    disconnecting_ = true;
    deviceReady_ = false;
    compatible_ = false;
    // Whatever a closing window throws, the link is closed and the button says so; the user learns
    // what went wrong.
    try {
        if (windows_.monitoring)
            windows_.monitoring->close();
        if (windows_.editor)
            windows_.editor->close();
    } catch (const std::exception& e) {
        platform::ShowMessage(QStringLiteral("Ошибка при закрытии окон прибора: ") + QString::fromUtf8(e.what()));
    }
    // A separate try, so that an error while closing a window does not keep the link open.
    try {
        tcpClient->Disconnect();
    } catch (const std::exception& e) {
        platform::ShowMessage(QStringLiteral("Ошибка при отключении от прибора: ") + QString::fromUtf8(e.what()));
    }
    // Cleared only after Disconnect: a disconnect event raised by that call still finds
    // connected() true, calls runDisconnect again and is turned away by disconnecting_.
    linkConnected_ = false;
    connectButton->setText(connectCaption());
    setStatus(kNotConnectedStatus);
    SetHeight(kHeightCollapsed);
    // Closing the options panel gives back the height it found; after a disconnect that is the
    // collapsed one, not the device rows of a connection that has gone.
    if (!optionsPanel->isHidden())
        savedHeight_ = kHeightCollapsed;
    // The next connection has to press the shortcut again to get the upload button.
    uploadButton->setVisible(false);
    disconnecting_ = false;
}

// Reads the identification and decides whether the device can be used. If the reply fails its
// check or the link fails, deviceReady_ is not set, so the handlers that require it do nothing.
void MainWindow::identifyDevice()
{
    setStatus(QStringLiteral("Статус: ПОДКЛЮЧЕНО"));
    try {
        // One byte more than the identification is requested; the whole reply goes to
        // CheckedReplyOk, while only the identification itself is stored.
        const QByteArray reply = device::ShortCommand(*tcpClient, device::IdentificationRequest(),
                                                      device::kIdentificationSize + 1);
        deviceStatus_.store(reply, device::kIdentificationSize);
        const std::uint8_t* status = deviceStatus_.bytes().data();
        if (!device::CheckedReplyOk(reply))
            return;

        QStringList version;
        for (int i = 8; i < 12; ++i)
            version << QString::number(static_cast<std::int8_t>(status[i]));
        statusPanels_[1]->setText(QStringLiteral("Версия прошивки прибора: ") +
                                  platform::ReadFixedText(status, 8) + QStringLiteral(" (") +
                                  version.join(QLatin1Char('.')) + QStringLiteral(")"));

        const bool modelFits = std::memcmp(status, kCompatibleModel, 8) == 0;
        // Both tests must hold: the first 8 bytes equal the compatible model, and at least one of
        // the two lowest bits of the first version byte is set. A byte of 1, 2, 3 or 5 passes; 4
        // (binary 100) does not.
        if ((status[8] & 0x03) != 0 && modelFits) {
            deviceReady_ = true;
            compatible_ = true;
            // Reaching this height is what makes applyHeight show the device buttons.
            SetHeight(kHeightExpanded);
        } else {
            platform::ShowMessage(
                QStringLiteral("ПРОГРАММА НЕ СОВМЕСТИМА С ДАННОЙ ВЕРСИЕЙ ПРОШИВКИ ПРИБОРА!!!"));
            // Ready, so the keep-alive holds the link, but nothing is read from or written to it.
            deviceReady_ = true;
            compatible_ = false;
            setStatus(QStringLiteral("Статус: НЕСОВМЕСТИМОСТЬ"));
        }
    } catch (const platform::LinkError&) {
        QApplication::beep();
    }
}

// Takes up the connection after identification. The flag is set before the prompts, so a link lost
// while they are open is seen by onDisconnected as a connection to end.
void MainWindow::onConnected()
{
    linkConnected_ = true;
    connectButton->setText(kDisconnectCaption);
    if (adjusterName_.isEmpty()) {
        QString name;
        // A cancelled or blank answer leaves the name empty, and the question comes again at the
        // next connection.
        if (platform::InputQuery(QStringLiteral("Введите ФИО наладчика"), QString(), name) &&
            !name.trimmed().isEmpty())
            adjusterEdit->setText(name);
    }
    // Without a matching code the connection is given up. The message appears only if something
    // was entered; an empty code ends the connection silently.
    if (!windows::askAccessCode(enteredCode_)) {
        if (!enteredCode_.isEmpty())
            platform::ShowMessage(QStringLiteral("Введите правильный код доступа!"));
        runDisconnect(); // the link may have gone while the prompts were open
        return;
    }
    setWindowTitle(QStringLiteral("Наладчик: ") + adjusterName_);
}

// Fills in the stored service code as loadSettings does, but without looking at the adjuster's
// name.
void MainWindow::presetServiceAccessCode()
{
    enteredCode_ = platform::ReadAccessSetting(platform::access::ServiceAccessCode);
}

// Compared anew on each call, so the answer follows the current enteredCode_.
bool MainWindow::AccessGranted() const
{
    return windows::accessCodeMatches(enteredCode_);
}

void MainWindow::onDisconnected()
{
    // Only a connection taken up by onConnected needs the full action; during runDisconnect's own
    // Disconnect call this returns at once.
    if (connected())
        runDisconnect();
    // A link lost before the connection was taken up still said connected; a late event of an
    // earlier link must not overwrite the state of a new one.
    if (!tcpClient->Connected())
        setStatus(kNotConnectedStatus);
}

// Traffic in either direction restarts the idle count, so a keep-alive goes out only after a
// silent stretch.
void MainWindow::onBytesReceived()
{
    windows::lightReceiveLamp(windows_.monitoring);
    idleCount_ = 0;
}

void MainWindow::onBytesSent()
{
    windows::lightSendLamp(windows_.monitoring);
    idleCount_ = 0;
}

// Ends the pause begun by restartDevice. The timer repeats by default, so it has to be stopped
// here.
void MainWindow::onRestartPauseElapsed()
{
    mainPanel->setEnabled(true);
    restartPauseTimer->stop();
}

// Called once a second. While the device is not ready, the panel is disabled or the link is busy,
// the tick is not counted and the count keeps its value.
void MainWindow::onKeepAliveTick()
{
    if (!deviceReady_ || !mainPanel->isEnabled() || platform::LinkBusy::held())
        return;
    // Ticks 1 to 89 only count; the 90th in a row without traffic, after about 90 seconds, sends
    // the request.
    if (++idleCount_ < kKeepAliveTicks)
        return;
    idleCount_ = 0;
    try {
        device::ShortCommand(*tcpClient, device::KeepAliveRequest(), device::kAckSize);
    } catch (const platform::LinkError&) {
        // The failed exchange may already have run runDisconnect through the client's event; then
        // there is nothing left to end.
        if (connected()) {
            runDisconnect();
            deviceReady_ = false;
        }
    }
}

// Restarting costs the connection, so the user has to connect again afterwards. The full build
// skips the question.
void MainWindow::restartDevice()
{
    if (!deviceReady_ || platform::LinkBusy::held())
        return;
    if (!kFullBuild && platform::MessageBox(QStringLiteral("Произойдёт перезапуск прибора. Подтверждаете? "),
                                            QStringLiteral("Внимание!"), platform::MsgButtons::YesNo,
                                            platform::MsgIcon::Information) != platform::MsgResult::Yes)
        return;
    // Blocks the connect button until the pause has passed; the keep-alive checks the same panel
    // and rests too.
    mainPanel->setEnabled(false);
    device::RestartDevice(*tcpClient);
    runDisconnect();
    restartPauseTimer->start();
}

// The window is held in windows_ rather than made here, which lets runDisconnect close it when the
// link is lost while it is open.
void MainWindow::openMonitoring()
{
    if (!deviceReady_ || platform::LinkBusy::held())
        return;
    platform::ShowModal(windows_.monitoring);
}

void MainWindow::openParameterEditor()
{
    if (!deviceReady_ || platform::LinkBusy::held())
        return;
    // Sent before the modal window opens, since ShowModal returns only when the editor is closed.
    trace(QStringLiteral("WiFiChanging"));
    platform::ShowModal(windows_.editor);
}

// Needs no ready device, unlike the other device windows: without one, the step into service mode
// is skipped and the window opens unless its state records a failed entry.
void MainWindow::openServiceNormalisation()
{
    if (platform::LinkBusy::held() || !windows_.serviceMode)
        return;
    if (deviceReady_)
        windows_.serviceMode->EnterServiceMode();
    // A failed entry leaves the device as it was; the window would only show a dead link.
    if (windows_.service && windows_.service->state().entryFailed)
        return;
    platform::ShowModal(windows_.service);
}

void MainWindow::openReachAdjustment()
{
    if (!deviceReady_ || platform::LinkBusy::held())
        return;
    platform::ShowModal(windows_.reach);
}

void MainWindow::openDisplayBoard()
{
    if (platform::LinkBusy::held())
        return;
    if (deviceReady_)
        platform::ShowModal(windows_.board);
    // Sent after the board has been closed, and also when no device is ready and no board was
    // opened.
    trace(QStringLiteral("Tablo"));
}

// Remembers the present height for closeOptions. Opened while collapsed, the window grows to the
// expanded height and shrinks back on closing; a disconnect in between replaces the remembered
// height.
void MainWindow::openOptions()
{
    savedHeight_ = height_;
    optionsPanel->setVisible(true);
    optionsPanel->raise();
    SetHeight(kHeightExpanded);
}

void MainWindow::closeOptions()
{
    optionsPanel->setVisible(false);
    SetHeight(savedHeight_);
    // Brings the connect caption up to date with an address that was changed without an
    // editingFinished signal.
    addressEdited();
    trace(QStringLiteral("Options"));
}

// While connected the button offers to disconnect and must keep that caption; runDisconnect later
// builds the new one from the current address.
void MainWindow::addressEdited()
{
    if (!connected())
        connectButton->setText(connectCaption());
}

void MainWindow::resetAddress()
{
    optionsPanel->resetAddress();
}

// Keeps the trimmed name, so one made only of spaces counts as empty and onConnected will ask for
// it.
void MainWindow::adjusterNameChanged()
{
    adjusterName_ = adjusterEdit->text().trimmed();
    setWindowTitle(adjusterName_.isEmpty() ? QStringLiteral("LUVA-Online Wi-Fi")
                                           : QStringLiteral("Наладчик: ") + adjusterName_);
}

void MainWindow::confirmWritesToggled()
{
    confirmWrites_ = confirmWritesCheck->isChecked();
}

void MainWindow::skinToggled()
{
    optionsPanel->switchSkins();
}

void MainWindow::nextSkin()
{
    optionsPanel->nextSkin();
}

int MainWindow::SkinIndex() const
{
    return optionsPanel->skinIndex();
}

void MainWindow::onShortcut(const QKeySequence& key)
{
    if (platform::LinkBusy::held())
        return;
    // Works only from the expanded height: a collapsed window ignores the key, and so does one
    // already showing the upload row.
    if (key == QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R) && height_ == kHeightExpanded) {
        SetHeight(kHeightWithUpload);
        uploadButton->setVisible(true);
    }
    if (kFullBuild && key == QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D))
        eraseRecorder();
}

// The result is not used: a copy that cannot be made does not hold up the start.
void MainWindow::copyVersionedExecutable()
{
    MakeVersionedCopy(platform::AppPaths::ExeDir(), platform::AppPaths::ExeName(), platform::FileVersion(),
                      kFullBuild);
}

void MainWindow::SetHeight(int height)
{
    height_ = height;
    applyHeight();
}

// Rows are shown or hidden before fitHeight, which sizes the window to what is visible. The value
// of height_ is not handed to it and serves here only as a threshold.
void MainWindow::applyHeight()
{
    deviceRows_->setVisible(height_ >= kHeightExpanded);
    uploadRow_->setVisible(height_ >= kHeightWithUpload);
    windows::fitHeight(this, mainPanel, optionsPanel);
}

// Only panels 0 (link status) and 1 (firmware version) exist; other indexes give an empty text.
QString MainWindow::StatusText(int panel) const
{
    if (panel < 0 || panel > 1)
        return {};
    return statusPanels_[panel]->text();
}

platform::TcpClient& MainWindow::client()
{
    return *tcpClient;
}

// Disabling the panel also suspends the keep-alive, because onKeepAliveTick tests the same state.
void MainWindow::setPanelEnabled(bool enabled)
{
    mainPanel->setEnabled(enabled);
}

bool MainWindow::panelEnabled() const
{
    return mainPanel->isEnabled();
}

void MainWindow::setReadButtonEnabled(bool enabled)
{
    readRecorderButton->setEnabled(enabled);
}

void MainWindow::setProgressVisible(bool visible)
{
    progressBar->setVisible(visible);
    // The window's height follows what it shows: a bar hidden after the height was set leaves no strip.
    applyHeight();
}

void MainWindow::setProgress(int position, int maximum)
{
    // The maximum goes first, because QProgressBar ignores a value outside its range: position 150
    // of 200 would be lost while the maximum is still 100.
    progressBar->setMaximum(maximum);
    progressBar->setValue(position);
}

void MainWindow::setStatus(const QString& text)
{
    statusPanels_[0]->setText(text);
}

int MainWindow::pollInterval() const
{
    return pollIntervalSpin->value();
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
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; they must not collapse the window of a connected device.
    if (!event->spontaneous())
        prepareFirstShow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!saveSettingsOnClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

QString VersionedCopyName(const QString& exeName, const QString& fileVersion, bool fullBuild)
{
    if (exeName != QLatin1String("ZRT_WIFI") || fileVersion.isEmpty())
        return {};
    QString digits = fileVersion;
    digits.remove(QLatin1Char('.'));
    // The text becomes part of a file name, where a slash would be taken as a directory separator
    // and a zero character cannot stand.
    if (digits.contains(QLatin1Char('/')) || digits.contains(QChar(0)))
        return {};
    return QStringLiteral("ZRT-4.750_WIFI Build_") + digits +
           (fullBuild ? QStringLiteral("_Full") : QString());
}

// True only when the complete copy is in place. On failure a copy from an earlier start stays as
// it was.
bool MakeVersionedCopy(const QString& exeDir, const QString& exeName, const QString& fileVersion,
                       bool fullBuild)
{
    const QString copyName = VersionedCopyName(exeName, fileVersion, fullBuild);
    if (copyName.isEmpty())
        return false;
    QFile source(QDir(exeDir).filePath(exeName));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // Written whole under a temporary name and then put in place: an old copy is replaced, never
    // left half written.
    QSaveFile target(QDir(exeDir).filePath(copyName));
    if (!target.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    // Reads up to 1 MiB (1,048,576 bytes) at a time. An empty chunk can mean the end or a read
    // error; the check after the loop tells them apart.
    while (!(chunk = source.read(1 << 20)).isEmpty()) {
        if (target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            break;
        }
    }
    if (source.error() != QFileDevice::NoError)
        target.cancelWriting();
    // After cancelWriting, commit discards the temporary file and returns false, so both failures
    // above end here.
    if (!target.commit())
        return false;
    // A newly saved file does not get the execute permission by itself; taking over the source's
    // permissions lets the copy be started.
    QFile::setPermissions(target.fileName(), source.permissions());
    return true;
}

} // namespace zrt
