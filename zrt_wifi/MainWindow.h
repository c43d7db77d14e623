#pragma once
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "records/RecorderImage.h"
#include "zrt_wifi/RecorderTransfer.h"
#include "windows/ConfiguratorOptions.h"
#include "windows/DeviceStatus.h"
#include "windows/MainWindowLink.h"

class QCheckBox;
class QKeySequence;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTcpSocket;
class QTimer;
class QToolButton;

namespace platform
{
class SkinManager;
class TcpClient;
} // namespace platform

namespace device
{
class TraceMirror;
}

namespace windows
{
class DisplayBoard;
class MonitoringWindow;
class ServiceNormalisationWindow;
} // namespace windows

namespace zrt
{

// Heights of the main window: only the connect row, all device buttons (also while the options panel
// is open), and with the upload row.
constexpr int kHeightCollapsed = 86;
constexpr int kHeightExpanded = 260;
constexpr int kHeightWithUpload = 282;

// The address at which the device's own access point answers.
inline const QString kDefaultHost = windows::kDefaultDeviceHost;

// The link status while no device is connected.
inline const QString kNotConnectedStatus = QStringLiteral("Статус: НЕ ПОДКЛЮЧЕНО");

// The model text of the firmware this program fits.
inline constexpr char kCompatibleModel[] = "ZRT4-750";

class ParameterEditor;
class ReachAdjustmentWindow;
class ServiceMode;

// The windows the main window opens or closes; the program attaches them as it makes them. A window that
// is not attached is neither opened nor closed.
struct DeviceWindows {
    windows::MonitoringWindow* monitoring = nullptr; // Form9; also shows the activity lamps
    ParameterEditor* editor = nullptr;               // Form10
    windows::ServiceNormalisationWindow* service = nullptr;
    ServiceMode* serviceMode = nullptr; // the service window's entry into the device's service mode
    ReachAdjustmentWindow* reach = nullptr;
    windows::DisplayBoard* board = nullptr;
};

// The main window: connection, identification, access code, keep-alive, restart, settings.
class MainWindow : public QMainWindow, public windows::MainWindowLink
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Main panel.
    QWidget* mainPanel = nullptr;
    QPushButton* connectButton = nullptr; // connect / disconnect
    QPushButton* monitoringButton = nullptr;
    QPushButton* parametersButton = nullptr;
    QPushButton* serviceNormalisationButton = nullptr;
    QPushButton* reachAdjustmentButton = nullptr;
    QPushButton* restartButton = nullptr;
    QPushButton* readRecorderButton = nullptr;
    QPushButton* displayBoardButton = nullptr; // "ТАБЛО", never visible
    QToolButton* optionsButton = nullptr;
    QPushButton* uploadButton = nullptr; // upload row
    QProgressBar* progressBar = nullptr;
    QStatusBar* statusLine = nullptr;

    // Options panel, shared with the other configurator, and its controls.
    windows::ConfiguratorOptions* optionsPanel = nullptr;
    QLineEdit* adjusterEdit = nullptr;
    QLineEdit* addressEdit = nullptr;
    QPushButton* defaultAddressButton = nullptr;
    QSpinBox* portSpin = nullptr;
    QSpinBox* pollIntervalSpin = nullptr;
    QCheckBox* confirmWritesCheck = nullptr;
    QCheckBox* rememberPositionCheck = nullptr;
    QCheckBox* skinCheck = nullptr;
    QPushButton* nextSkinButton = nullptr;
    QToolButton* closeOptionsButton = nullptr;

    // Non-visual.
    platform::SkinManager* skinManager = nullptr;
    QTimer* restartPauseTimer = nullptr; // restart pause
    QTimer* keepAliveTimer = nullptr;    // keep-alive
    platform::TcpClient* tcpClient = nullptr;
    device::TraceMirror* traceMirror = nullptr;
    QTcpSocket* traceSocket = nullptr; // the trace mirror's socket
    ReadoutSettings transferSettings;  // waits of the recorder transfers

    void attachWindows(const DeviceWindows& windows) { windows_ = windows; }

    // Handlers.
    void loadSettings();
    void prepareFirstShow();
    bool saveSettingsOnClose(); // writes the settings; false while a transfer runs
    void connectOrDisconnect();
    void identifyDevice();
    void onConnected();
    void onDisconnected();
    void onBytesReceived();
    void onBytesSent();
    void onRestartPauseElapsed();
    void onKeepAliveTick();
    void restartDevice();
    void openMonitoring();
    void openParameterEditor();
    void openServiceNormalisation();
    void openReachAdjustment();
    void openDisplayBoard();
    void openOptions();
    void closeOptions();
    void addressEdited();
    void resetAddress();
    void adjusterNameChanged();
    void confirmWritesToggled();
    void skinToggled();
    void nextSkin();
    void onShortcut(const QKeySequence& key);
    void copyVersionedExecutable();
    // The recorder transfers (RecorderTransfer.cpp): read-out, upload of a data file, erase.
    void readRecorder();
    void uploadDataFile();
    void eraseRecorder();

    // The window's height as its state: kHeightCollapsed, kHeightExpanded or kHeightWithUpload.
    int Height() const { return height_; }
    void SetHeight(int height);
    QString StatusText(int panel) const;

    // The device's live status, shared by the windows that poll or show it.
    windows::DeviceStatus& deviceStatus() { return deviceStatus_; }
    // The program's recorder image: the last complete read-out or the last file uploaded.
    records::TRecorderImage& recorderImage() { return recorderImage_; }

    int IdleCounter() const { return idleCount_; }
    int SkinIndex() const;
    const QStringList& OtkInspectors() const { return otkInspectors_; }
    bool AccessGranted() const; // the code entered in this run is the configured one
    // The service edition's editor enters the configured code at start, so connecting asks for none.
    void presetServiceAccessCode();

    // windows::MainWindowLink
    platform::TcpClient& client() override;
    bool deviceReady() const override { return deviceReady_; }
    bool compatible() const override { return compatible_; }
    // The disconnect action of the connect button; safe to run from anywhere, never twice over.
    void runDisconnect() override;
    void setPanelEnabled(bool enabled) override;
    bool panelEnabled() const override;
    void setReadButtonEnabled(bool enabled) override;
    void setProgressVisible(bool visible) override;
    void setProgress(int position, int maximum) override;
    void setStatus(const QString& text) override;
    QString adjusterName() const override { return adjusterName_; }
    bool confirmWrites() const override { return confirmWrites_; }
    int pollInterval() const override;
    void trace(const QString& word) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void buildMainPanel(QWidget* central);
    void buildOptionsPanel(QWidget* central);
    void buildStatusBar();
    void createServices();
    void connectHandlers();
    void applyHeight();
    bool connected() const;
    QString connectCaption() const;

    DeviceWindows windows_;
    QLabel* statusPanels_[2] = {nullptr, nullptr};
    QWidget* deviceRows_ = nullptr;
    QWidget* uploadRow_ = nullptr;

    bool linkConnected_ = false; // the link is up and the connect button offers to disconnect
    bool deviceReady_ = false;
    bool compatible_ = false;
    bool disconnecting_ = false;
    QString adjusterName_;
    QString enteredCode_;
    bool confirmWrites_ = true;
    int idleCount_ = 0;
    int height_ = kHeightCollapsed;
    int savedHeight_ = kHeightCollapsed;
    QStringList otkInspectors_;
    windows::DeviceStatus deviceStatus_;
    records::TRecorderImage recorderImage_;
};

// Name of the versioned copy of the executable ("ZRT-4.750_WIFI Build_00041" for FileVersion 0.0.0.41,
// "..._Full" in the service edition); empty when the running executable is not "ZRT_WIFI" or there is
// no version.
QString VersionedCopyName(const QString& exeName, const QString& fileVersion, bool fullBuild);
// Copies the executable beside itself under that name, replacing an older copy. Failures are silent;
// returns whether a copy was made.
bool MakeVersionedCopy(const QString& exeDir, const QString& exeName, const QString& fileVersion,
                       bool fullBuild);

} // namespace zrt
