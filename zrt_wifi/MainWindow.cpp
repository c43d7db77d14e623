#include "zrt_wifi/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>

#include "device/TraceMirror.h"
#include "windows/DisplayBoard.h"
#include "device/ZrtLink.h"
#include "platform/AccessSettings.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/LinkBusy.h"
#include "platform/Modal.h"
#include "platform/Shape.h"
#include "platform/Skins.h"
#include "platform/TcpClient.h"
#include "platform/Text1251.h"
#include "platform/Version.h"
#include "zrt_wifi/ParameterEditor.h"
#include "zrt_wifi/ReachAdjustmentWindow.h"
#include "windows/ServiceNormalisationWindow.h"
#include "windows/MonitoringWindow.h"

namespace zrt
{

MainWindow* mainWindow = nullptr;

namespace
{

const QString kDisconnectCaption = QStringLiteral("ОТКЛЮЧИТЬСЯ");
const QString kConnectCaption = QStringLiteral("ПОДКЛЮЧИТЬСЯ К ");
const QString kDesignCaption = QStringLiteral("ZRT-4.750 Wi-Fi v2.2");

constexpr int kKeepAliveTicks = 90;    // seconds without a byte on the link
constexpr int kRestartPauseMs = 10000; // the device needs this long to come back
constexpr int kKeepAliveTickMs = 1000;
constexpr int kWindowWidth = 600;

#ifdef FULL_BUILD
constexpr bool kFullBuild = true;
#else
constexpr bool kFullBuild = false;
#endif

// Adjusters whose name contains one of these start the run with the access code entered; a setting
// beside the code itself, with no built-in entries.
const QString kPrivilegedAdjusters = QStringLiteral("PrivilegedAdjusters");

// One INI value holding a list of names: ";" separated, entries trimmed, empty entries dropped (an
// empty entry would match every name).
QStringList splitNames(const QString& value)
{
    QStringList names;
    for (const QString& part : value.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumHeight(26);
    return b;
}

template <class T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(kDesignCaption);
    buildWindow();
    device::setMainWindow(this);
    FormCreate();
}

MainWindow::~MainWindow()
{
    if (device::mainWindow() == this)
        device::setMainWindow(nullptr);
    // No event of the client may reach a window that is being destroyed.
    IdTCPClient1->onInterceptConnect = nullptr;
    IdTCPClient1->onConnected = nullptr;
    IdTCPClient1->onDisconnected = nullptr;
    IdTCPClient1->onSend = nullptr;
    IdTCPClient1->onReceive = nullptr;
    if (mainWindow == this)
        mainWindow = nullptr;
}

void MainWindow::buildWindow()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    sPanel2 = named(new QWidget(central), QStringLiteral("sPanel2"));
    auto* panel = new QVBoxLayout(sPanel2);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(3);
    auto* connectRow = new QHBoxLayout;
    sBitBtn10 = makeButton(QStringLiteral("sBitBtn10"), QStringLiteral("ПОДКЛЮЧИТЬСЯ"), sPanel2);
    bOptions = named(new QToolButton(sPanel2), QStringLiteral("bOptions"));
    bOptions->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    bOptions->setToolTip(QStringLiteral("Настройки программы"));
    bOptions->setMinimumHeight(26);
    connectRow->addWidget(sBitBtn10, 1);
    connectRow->addWidget(bOptions);
    panel->addLayout(connectRow);

    deviceRows_ = new QWidget(sPanel2);
    auto* rows = new QVBoxLayout(deviceRows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(3);
    sBitBtn12 = makeButton(QStringLiteral("sBitBtn12"), QStringLiteral("МОНИТОРИНГ"), deviceRows_);
    sBitBtn13 = makeButton(QStringLiteral("sBitBtn13"), QStringLiteral("ИЗМЕНЕНИЕ ПАРАМЕТРОВ"), deviceRows_);
    sBitBtn3 = makeButton(QStringLiteral("sBitBtn3"), QStringLiteral("НОРМИРОВКА ДАТЧИКОВ (СЛУЖЕБНЫЙ РЕЖИМ)"),
                          deviceRows_);
    sBitBtn2 = makeButton(QStringLiteral("sBitBtn2"), QStringLiteral("НАСТРОЙКА ВЫЛЕТА"), deviceRows_);
    sBitBtn6 = makeButton(QStringLiteral("sBitBtn6"), QStringLiteral("ПЕРЕЗАПУСТИТЬ ЛУВ"), deviceRows_);
    sBitBtn1 = makeButton(QStringLiteral("sBitBtn1"), QStringLiteral("ПРОЧИТАТЬ РЕГИСТРАТОР ПАРАМЕТРОВ"),
                          deviceRows_);
    sBitBtn5 = makeButton(QStringLiteral("sBitBtn5"), QStringLiteral("ТАБЛО"), deviceRows_);
    sBitBtn5->setVisible(false);
    for (QPushButton* b : {sBitBtn12, sBitBtn13, sBitBtn3, sBitBtn2, sBitBtn6, sBitBtn1, sBitBtn5})
        rows->addWidget(b);
    panel->addWidget(deviceRows_);
    panel->addStretch();

    sPanel0 = named(new QGroupBox(QStringLiteral("Настройки программы"), central), QStringLiteral("sPanel0"));
    sPanel0->setAutoFillBackground(true);
    auto* options = new QFormLayout(sPanel0);
    options->setRowWrapPolicy(QFormLayout::WrapAllRows);
    options->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    eNaladchik = named(new QLineEdit(sPanel0), QStringLiteral("eNaladchik"));
    options->addRow(QStringLiteral("ФИО Специалиста"), eNaladchik);
    eIP = named(new QLineEdit(sPanel0), QStringLiteral("eIP"));
    eIP->setMaxLength(15);
    sButton1 = named(new QPushButton(QStringLiteral("Сброс"), sPanel0), QStringLiteral("sButton1"));
    auto* ipRow = new QHBoxLayout;
    ipRow->addWidget(eIP, 1);
    ipRow->addWidget(sButton1);
    options->addRow(QStringLiteral("Сетевой адрес прибора (IP4)"), ipRow);
    ePort = named(new QSpinBox(sPanel0), QStringLiteral("ePort"));
    ePort->setRange(100, 65535);
    ePort->setValue(device::kDefaultPort);
    options->addRow(QStringLiteral("Сетевой порт прибора"), ePort);
    sSpinEdit1 = named(new QSpinBox(sPanel0), QStringLiteral("sSpinEdit1"));
    sSpinEdit1->setRange(3, 10000);
    sSpinEdit1->setValue(300);
    options->addRow(QStringLiteral("Интервал между опросами по прямой связи, мс"), sSpinEdit1);
    cbCheck = named(
        new QCheckBox(QStringLiteral("Подтверждение каждой операции по записи данных в прибор"), sPanel0),
        QStringLiteral("cbCheck"));
    cbCheck->setChecked(true);
    options->addRow(cbCheck);
    cbOnMemo = named(new QCheckBox(QStringLiteral("Запоминать положение главного окна"), sPanel0),
                     QStringLiteral("cbOnMemo"));
    cbOnMemo->setChecked(true);
    options->addRow(cbOnMemo);
    chbSkin = named(new QCheckBox(QStringLiteral("Обёртка"), sPanel0), QStringLiteral("chbSkin"));
    chbSkin->setChecked(true);
    sBitBtn4 = named(new QPushButton(QStringLiteral("Переодеть"), sPanel0), QStringLiteral("sBitBtn4"));
    sSpeedButton2 = named(new QToolButton(sPanel0), QStringLiteral("sSpeedButton2"));
    sSpeedButton2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    auto* skinRow = new QHBoxLayout;
    skinRow->addWidget(chbSkin);
    skinRow->addWidget(sBitBtn4);
    skinRow->addStretch();
    skinRow->addWidget(sSpeedButton2);
    options->addRow(skinRow);
    sPanel0->setVisible(false);

    // The options panel lies over the main panel in the same place and covers it while shown.
    auto* stack = new QGridLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(sPanel2, 0, 0);
    stack->addWidget(sPanel0, 0, 0);
    column->addLayout(stack, 1);

    // The upload row lies below the expanded window and shows only in the height that makes room for it.
    uploadRow_ = new QWidget(central);
    auto* uploadLayout = new QVBoxLayout(uploadRow_);
    uploadLayout->setContentsMargins(0, 0, 0, 0);
    sSpeedButton1 =
        makeButton(QStringLiteral("sSpeedButton1"), QStringLiteral("Записать файл в прибор"), uploadRow_);
    sSpeedButton1->setVisible(false);
    uploadLayout->addWidget(sSpeedButton1);
    column->addWidget(uploadRow_);
    sProgressBar1 = named(new QProgressBar(central), QStringLiteral("sProgressBar1"));
    sProgressBar1->setVisible(false);
    column->addWidget(sProgressBar1);
    setCentralWidget(central);

    sStatusBar1 = named(new QStatusBar(this), QStringLiteral("sStatusBar1"));
    sStatusBar1->setSizeGripEnabled(false);
    statusPanels_[0] = new QLabel(QStringLiteral("Статус: НЕ ПОДКЛЮЧЕНО"), sStatusBar1);
    statusPanels_[0]->setMinimumWidth(180);
    statusPanels_[1] = new QLabel(sStatusBar1);
    statusPanels_[1]->setMinimumWidth(50);
    sStatusBar1->addWidget(statusPanels_[0]);
    sStatusBar1->addWidget(statusPanels_[1], 1);
    setStatusBar(sStatusBar1);

    sSkinManager1 = named(new platform::SkinManager(this), QStringLiteral("sSkinManager1"));
    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(kRestartPauseMs);
    Timer2 = named(new QTimer(this), QStringLiteral("Timer2"));
    Timer2->setInterval(kKeepAliveTickMs);
    IdTCPClient1 = named(new platform::TcpClient(this), QStringLiteral("IdTCPClient1"));
    IdTCPClient1->connectTimeoutMs = device::kConnectTimeoutMs;
    IdTCPClient1->readTimeoutMs = device::kReadTimeoutMs;
    TraceMirror1 = named(new device::TraceMirror(this), QStringLiteral("TraceMirror1"));
    ClientSocket1 = TraceMirror1->ClientSocket1;

    connect(sBitBtn10, &QPushButton::clicked, this, &MainWindow::sBitBtn10Click);
    connect(sBitBtn12, &QPushButton::clicked, this, &MainWindow::sBitBtn12Click);
    connect(sBitBtn13, &QPushButton::clicked, this, &MainWindow::sBitBtn13Click);
    connect(sBitBtn3, &QPushButton::clicked, this, &MainWindow::sBitBtn3Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &MainWindow::sBitBtn2Click);
    connect(sBitBtn6, &QPushButton::clicked, this, &MainWindow::sBitBtn6Click);
    connect(sBitBtn5, &QPushButton::clicked, this, &MainWindow::sBitBtn5Click);
    connect(sBitBtn1, &QPushButton::clicked, this, &MainWindow::sBitBtn1Click);
    connect(sSpeedButton1, &QPushButton::clicked, this, &MainWindow::sSpeedButton1Click);
    connect(bOptions, &QToolButton::clicked, this, &MainWindow::bOptionsClick);
    connect(sSpeedButton2, &QToolButton::clicked, this, &MainWindow::sSpeedButton2Click);
    connect(eIP, &QLineEdit::editingFinished, this, &MainWindow::eIPExit);
    connect(sButton1, &QPushButton::clicked, this, &MainWindow::sButton1Click);
    connect(eNaladchik, &QLineEdit::textChanged, this, &MainWindow::eNaladchikChange);
    connect(cbCheck, &QCheckBox::toggled, this, &MainWindow::cbCheckClick);
    connect(chbSkin, &QCheckBox::toggled, this, &MainWindow::chbSkinClick);
    connect(sBitBtn4, &QPushButton::clicked, this, &MainWindow::sBitBtn4Click);
    connect(Timer1, &QTimer::timeout, this, &MainWindow::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &MainWindow::Timer2Timer);

    IdTCPClient1->onInterceptConnect = [this] { IdConnectionIntercept1Connect(); };
    IdTCPClient1->onConnected = [this] { IdTCPClient1Connected(); };
    IdTCPClient1->onDisconnected = [this] { IdTCPClient1Disconnected(); };
    IdTCPClient1->onSend = [this](const QByteArray&) { IdConnectionIntercept1Send(); };
    IdTCPClient1->onReceive = [this](const QByteArray&) { IdConnectionIntercept1Receive(); };

    QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)};
    if (kFullBuild)
        keys << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D);
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, key] { ApplicationEvents1ShortCut(key); });
    }

    setFixedWidth(kWindowWidth);
    applyHeight();
    Timer2->start();
}

void MainWindow::FormCreate()
{
    platform::AppPaths::DataDir(QStringLiteral("data"));
    platform::AppPaths::DataDir(QStringLiteral("Data files"));

    const platform::IniFile ini = platform::ProgramIni();
    const QString main = QStringLiteral("Main");
    cbOnMemo->setChecked(ini.ReadBool(main, QStringLiteral("OnMemo"), true));
    if (cbOnMemo->isChecked())
        move(ini.ReadInteger(main, QStringLiteral("Left"), 0),
             ini.ReadInteger(main, QStringLiteral("Top"), 0));
    chbSkin->setChecked(ini.ReadBool(main, QStringLiteral("Skin"), true));
    skinIndex_ = ini.ReadInteger(QStringLiteral("Skin"), QStringLiteral("NumSkin"), 0);
    if (skinIndex_ < 0 || skinIndex_ >= platform::SkinManager::SkinCount())
        skinIndex_ = 0;
    sSkinManager1->SelectSkin(platform::SkinManager::SkinName(skinIndex_));
    eNaladchik->setText(ini.ReadString(main, QStringLiteral("NName"), QString()));
    adjusterName_ = eNaladchik->text().trimmed();
    cbCheck->setChecked(ini.ReadBool(main, QStringLiteral("Check"), true));
    sSpinEdit1->setValue(ini.ReadInteger(main, QStringLiteral("Interval"), 300));
    eIP->setText(ini.ReadString(main, QStringLiteral("Host"), kDefaultHost));
    ePort->setValue(ini.ReadInteger(main, QStringLiteral("Port"), device::kDefaultPort));
    otkInspectors_ = splitNames(ini.ReadString(main, QStringLiteral("OtkInspectors"), QString()));

    for (const QString& privileged : splitNames(platform::ReadAccessSetting(kPrivilegedAdjusters))) {
        if (adjusterName_.contains(privileged, Qt::CaseSensitive)) {
            enteredCode_ = platform::ReadAccessSetting(platform::access::ServiceAccessCode);
            break;
        }
    }

    confirmWrites_ = cbCheck->isChecked();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->virtualGeometry();
        QPoint at = pos();
        if (at.y() > desktop.height())
            at.setY(desktop.height() - frameGeometry().height());
        if (at.x() > desktop.width())
            at.setX(desktop.width() - frameGeometry().width());
        move(at);
    }

    sSkinManager1->SetActive(chbSkin->isChecked());
}

void MainWindow::FormShow()
{
    SetHeight(kHeightCollapsed);
    if (!adjusterName_.isEmpty())
        setWindowTitle(QStringLiteral("Наладчик: ") + adjusterName_);
    sBitBtn10->setText(connectCaption());
    device::Send_String(QStringLiteral("WiFiStart"));
    CreateVersionString();
}

bool MainWindow::FormCloseQuery()
{
    if (platform::LinkBusy::held())
        return false;
    try {
        platform::IniFile ini = platform::ProgramIni();
        const QString main = QStringLiteral("Main");
        ini.WriteInteger(main, QStringLiteral("Top"), pos().y());
        ini.WriteInteger(main, QStringLiteral("Left"), pos().x());
        ini.WriteBool(main, QStringLiteral("Skin"), chbSkin->isChecked());
        ini.WriteInteger(main, QStringLiteral("Interval"), sSpinEdit1->value());
        ini.WriteBool(main, QStringLiteral("Check"), cbCheck->isChecked());
        ini.WriteBool(main, QStringLiteral("OnMemo"), cbOnMemo->isChecked());
        ini.WriteString(main, QStringLiteral("NName"), adjusterName_);
        ini.WriteString(main, QStringLiteral("Host"), eIP->text());
        ini.WriteInteger(main, QStringLiteral("Port"), ePort->value());
        ini.WriteInteger(QStringLiteral("Skin"), QStringLiteral("NumSkin"), skinIndex_);
    } catch (const platform::IniFileError& e) {
        platform::ShowMessage(QStringLiteral("Не удалось сохранить настройки программы: ") +
                              QString::fromUtf8(e.what()));
    }
    return true;
}

bool MainWindow::connected() const
{
    return sBitBtn10->text() == kDisconnectCaption;
}

QString MainWindow::connectCaption() const
{
    return kConnectCaption + eIP->text();
}

void MainWindow::sBitBtn10Click()
{
    if (platform::LinkBusy::held())
        return;
    if (connected()) {
        DisconnectAction();
        return;
    }
    device::Send_String(QStringLiteral("WiFiConnect"));
    IdTCPClient1->host = eIP->text().trimmed();
    IdTCPClient1->port = static_cast<quint16>(ePort->value());
    try {
        IdTCPClient1->Connect();
    } catch (const platform::LinkError&) {
        platform::ShowMessage(QStringLiteral("Невозможно подключиться к ") + eIP->text() +
                              QStringLiteral(" на порт ") + ePort->text());
        return;
    }
    // A device that dropped the link right after identifying itself never reached the connected
    // event, so its disconnect finds the button still offering to connect and does nothing: the
    // identification must not outlive the link.
    if (deviceReady_ && !connected() && !IdTCPClient1->Connected())
        DisconnectAction();
}

void MainWindow::DisconnectAction()
{
    if (disconnecting_)
        return;
    disconnecting_ = true;
    deviceReady_ = false;
    compatible_ = false;
    // Whatever a closing window throws, the link is closed and the button says so.
    try {
        if (windows::monitoringWindow)
            windows::monitoringWindow->close();
        if (parameterEditor)
            parameterEditor->close();
    } catch (...) {
    }
    try {
        IdTCPClient1->Disconnect();
    } catch (...) {
    }
    sBitBtn10->setText(connectCaption());
    SetHeight(kHeightCollapsed);
    // Closing the options panel gives back the height it found; after a disconnect that is the
    // collapsed one, not the device rows of a connection that has gone.
    if (!sPanel0->isHidden())
        savedHeight_ = kHeightCollapsed;
    sSpeedButton1->setVisible(false);
    disconnecting_ = false;
}

void MainWindow::IdConnectionIntercept1Connect()
{
    setStatus(QStringLiteral("Статус: ПОДКЛЮЧЕНО"));
    try {
        const QByteArray reply = device::ShortCommand(*IdTCPClient1, device::IdentificationRequest(),
                                                      device::kIdentificationSize + 1);
        std::array<std::uint8_t, 64> scratch{};
        std::uint8_t* status = windows::monitoringWindow ? windows::monitoringWindow->StatusBuffer.data() : scratch.data();
        std::memcpy(status, reply.constData(), device::kIdentificationSize);
        if (!device::CheckedReplyOk(reply))
            return;

        QStringList version;
        for (int i = 8; i < 12; ++i)
            version << QString::number(static_cast<std::int8_t>(status[i]));
        statusPanels_[1]->setText(QStringLiteral("Версия прошивки прибора: ") +
                                  platform::ReadFixedText(status, 8) + QStringLiteral(" (") +
                                  version.join(QLatin1Char('.')) + QStringLiteral(")"));

        const bool modelFits = std::memcmp(status, kCompatibleModel, 8) == 0;
        if ((status[8] & 0x03) != 0 && modelFits) {
            deviceReady_ = true;
            compatible_ = true;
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

void MainWindow::IdTCPClient1Connected()
{
    sBitBtn10->setText(kDisconnectCaption);
    if (adjusterName_.isEmpty()) {
        QString name;
        if (platform::InputQuery(QStringLiteral("Введите ФИО наладчика"), QString(), name) &&
            !name.trimmed().isEmpty())
            eNaladchik->setText(name);
    }
    const QString configured = platform::ReadAccessSetting(platform::access::ServiceAccessCode);
    if (!AccessGranted()) {
        QString code = enteredCode_;
        if (platform::InputQuery(QStringLiteral("Введите код доступа"), QString(), code, true))
            enteredCode_ = code;
    }
    // A configured code that is missing would let an empty entry through: it never matches.
    if (enteredCode_.isEmpty() || configured.isEmpty() || !platform::SecretsEqual(enteredCode_, configured)) {
        if (!enteredCode_.isEmpty())
            platform::ShowMessage(QStringLiteral("Введите правильный код доступа!"));
        runDisconnect(); // the link may have gone while the prompts were open
        return;
    }
    setWindowTitle(QStringLiteral("Наладчик: ") + adjusterName_);
}

void MainWindow::presetServiceAccessCode()
{
    enteredCode_ = platform::ReadAccessSetting(platform::access::ServiceAccessCode);
}

bool MainWindow::AccessGranted() const
{
    const QString configured = platform::ReadAccessSetting(platform::access::ServiceAccessCode);
    return !configured.isEmpty() && !enteredCode_.isEmpty() &&
           platform::SecretsEqual(enteredCode_, configured);
}

void MainWindow::IdTCPClient1Disconnected()
{
    if (connected())
        DisconnectAction();
}

void MainWindow::IdConnectionIntercept1Receive()
{
    if (windows::monitoringWindow)
        windows::monitoringWindow->Shape1->setBrushColor(QColor(0, 128, 0));
    idleCount_ = 0;
}

void MainWindow::IdConnectionIntercept1Send()
{
    if (windows::monitoringWindow)
        windows::monitoringWindow->Shape2->setBrushColor(QColor(0, 0, 255));
    idleCount_ = 0;
}

void MainWindow::Timer1Timer()
{
    sPanel2->setEnabled(true);
    Timer1->stop();
}

void MainWindow::Timer2Timer()
{
    if (!deviceReady_ || !sPanel2->isEnabled() || platform::LinkBusy::held())
        return;
    if (++idleCount_ < kKeepAliveTicks)
        return;
    idleCount_ = 0;
    try {
        device::ShortCommand(*IdTCPClient1, device::KeepAliveRequest(), device::kAckSize);
    } catch (const platform::LinkError&) {
        if (connected()) {
            DisconnectAction();
            deviceReady_ = false;
        }
    }
}

void MainWindow::sBitBtn6Click()
{
    if (!deviceReady_ || platform::LinkBusy::held())
        return;
    if (!kFullBuild && platform::MessageBox(QStringLiteral("Произойдёт перезапуск прибора. Подтверждаете? "),
                                            QStringLiteral("Внимание!"), platform::MsgButtons::YesNo,
                                            platform::MsgIcon::Information) != platform::MsgResult::Yes)
        return;
    sPanel2->setEnabled(false);
    windows::RestartDevice();
    DisconnectAction();
    Timer1->start();
}

void MainWindow::sBitBtn12Click()
{
    if (!deviceReady_ || platform::LinkBusy::held())
        return;
    platform::ShowModal(windows::monitoringWindow);
}

void MainWindow::sBitBtn13Click()
{
    if (!deviceReady_ || platform::LinkBusy::held())
        return;
    device::Send_String(QStringLiteral("WiFiChanging"));
    platform::ShowModal(parameterEditor);
}

void MainWindow::sBitBtn3Click()
{
    if (platform::LinkBusy::held())
        return;
    platform::ShowModal(windows::serviceNormalisationWindow);
}

void MainWindow::sBitBtn2Click()
{
    if (!deviceReady_ || platform::LinkBusy::held())
        return;
    platform::ShowModal(reachAdjustmentWindow);
}

void MainWindow::sBitBtn5Click()
{
    if (platform::LinkBusy::held())
        return;
    if (deviceReady_)
        platform::ShowModal(windows::displayBoard);
    device::Send_String(QStringLiteral("Tablo"));
}

void MainWindow::bOptionsClick()
{
    savedHeight_ = height_;
    sPanel0->setVisible(true);
    sPanel0->raise();
    SetHeight(kHeightExpanded);
}

void MainWindow::sSpeedButton2Click()
{
    sPanel0->setVisible(false);
    SetHeight(savedHeight_);
    eIPExit();
    device::Send_String(QStringLiteral("Options"));
}

void MainWindow::eIPExit()
{
    if (!connected())
        sBitBtn10->setText(connectCaption());
}

void MainWindow::sButton1Click()
{
    eIP->setText(kDefaultHost);
    device::Send_String(QStringLiteral("IPDef"));
}

void MainWindow::eNaladchikChange()
{
    adjusterName_ = eNaladchik->text().trimmed();
    setWindowTitle(adjusterName_.isEmpty() ? QStringLiteral("LUVA-Online Wi-Fi")
                                           : QStringLiteral("Наладчик: ") + adjusterName_);
}

void MainWindow::cbCheckClick()
{
    confirmWrites_ = cbCheck->isChecked();
}

void MainWindow::chbSkinClick()
{
    sSkinManager1->SetActive(chbSkin->isChecked());
}

void MainWindow::sBitBtn4Click()
{
    ++skinIndex_;
    if (skinIndex_ >= platform::SkinManager::SkinCount())
        skinIndex_ = 0;
    sSkinManager1->SelectSkin(platform::SkinManager::SkinName(skinIndex_));
}

void MainWindow::ApplicationEvents1ShortCut(const QKeySequence& key)
{
    if (platform::LinkBusy::held())
        return;
    if (key == QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R) && height_ == kHeightExpanded) {
        SetHeight(kHeightWithUpload);
        sSpeedButton1->setVisible(true);
    }
    if (kFullBuild && key == QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D))
        EraseRecorder();
}

void MainWindow::CreateVersionString()
{
    MakeVersionedCopy(platform::AppPaths::ExeDir(), platform::AppPaths::ExeName(), platform::FileVersion(),
                      kFullBuild);
}

void MainWindow::SetHeight(int height)
{
    height_ = height;
    applyHeight();
}

void MainWindow::applyHeight()
{
    deviceRows_->setVisible(height_ >= kHeightExpanded);
    uploadRow_->setVisible(height_ >= kHeightWithUpload);
    // The layouts keep the panels' old size hints until told, and apply the new ones only once they
    // have handled their requests.
    sPanel2->updateGeometry();
    sPanel0->updateGeometry();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    setFixedHeight(sizeHint().height());
}

QString MainWindow::StatusText(int panel) const
{
    if (panel < 0 || panel > 1)
        return {};
    return statusPanels_[panel]->text();
}

platform::TcpClient& MainWindow::client()
{
    return *IdTCPClient1;
}

void MainWindow::runDisconnect()
{
    // A link that dropped during an exchange has run the disconnect action through its own event
    // already, while the exchange went on retrying; the action is never run twice for one connection.
    if (!connected() && !deviceReady_ && !IdTCPClient1->Connected())
        return;
    DisconnectAction();
}

void MainWindow::setPanelEnabled(bool enabled)
{
    sPanel2->setEnabled(enabled);
}

bool MainWindow::panelEnabled() const
{
    return sPanel2->isEnabled();
}

void MainWindow::setReadButtonEnabled(bool enabled)
{
    sBitBtn1->setEnabled(enabled);
}

void MainWindow::setProgressVisible(bool visible)
{
    sProgressBar1->setVisible(visible);
}

void MainWindow::setProgress(int position, int maximum)
{
    sProgressBar1->setMaximum(maximum);
    sProgressBar1->setValue(position);
}

void MainWindow::setStatus(const QString& text)
{
    statusPanels_[0]->setText(text);
}

int MainWindow::pollInterval() const
{
    return sSpinEdit1->value();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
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
    if (digits.contains(QLatin1Char('/')) || digits.contains(QChar(0)))
        return {};
    return QStringLiteral("ZRT-4.750_WIFI Build_") + digits +
           (fullBuild ? QStringLiteral("_Full") : QString());
}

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
    while (!(chunk = source.read(1 << 20)).isEmpty()) {
        if (target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            break;
        }
    }
    if (source.error() != QFileDevice::NoError)
        target.cancelWriting();
    if (!target.commit())
        return false;
    QFile::setPermissions(target.fileName(), source.permissions());
    return true;
}

} // namespace zrt
