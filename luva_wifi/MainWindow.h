#pragma once
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>

#include "windows/DeviceStatus.h"
#include "windows/MainWindowLink.h"
#include "windows/ServiceNormalisationWindow.h"

class QDialog;
class QPushButton;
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
class ConfiguratorOptions;
class MonitoringWindow;
} // namespace windows

namespace luva
{

// Heights of the main window: the connect row only, all device buttons, and the options panel.
constexpr int kHeightCollapsed = 67;
constexpr int kHeightConnected = 242;
constexpr int kHeightOptions = 245;

// The caption the window was designed with; it never changes.
inline const QString kWindowCaption = QStringLiteral("ZRT Wi-Fi v1.14");

// The windows the main window opens. The program's entry attaches them as it makes them; the button
// of a window that is not attached is not shown.
struct DeviceWindows {
    windows::MonitoringWindow* monitoring = nullptr; // Form9; also shows the activity lamps
    QDialog* board = nullptr;                        // fTablo
    QDialog* editor = nullptr;                       // Form10
    QDialog* service = nullptr;                      // FormNormir
    // The service window's state: whether the last service-mode entry failed.
    const windows::ServiceState* serviceState = nullptr;
    // The service-mode entry before the service window opens; true when it failed.
    std::function<bool()> enterServiceMode;
};

// The main window of LUVA_WIFI: the connection to the device, the options, and the doors to the other
// windows. Nothing is exchanged with the device at connection.
class MainWindow : public QMainWindow, public windows::MainWindowLink
{
    Q_OBJECT
public:
    // parameters: the program's command-line parameters (without the program's own name).
    explicit MainWindow(const QStringList& parameters = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    QWidget* mainPanel = nullptr;            // sPanel2
    QPushButton* connectButton = nullptr;    // sBitBtn10
    QPushButton* monitoringButton = nullptr; // sBitBtn12 "Мониторинг"
    QPushButton* boardButton = nullptr;      // sBitBtn5 "Табло"
    QPushButton* editorButton = nullptr;     // sBitBtn13 "Изменение параметров"
    QPushButton* serviceButton = nullptr; // sBitBtn3 "Нормировка датчиков (Служебный режим)"
    QToolButton* optionsButton = nullptr;            // bOptions
    windows::ConfiguratorOptions* options = nullptr; // sPanel0
    platform::SkinManager* skinManager = nullptr;    // sSkinManager1
    QTimer* restartPauseTimer = nullptr;             // Timer1
    platform::TcpClient* tcpClient = nullptr;        // IdTCPClient1
    device::TraceMirror* traceMirror = nullptr;

    void attachWindows(const DeviceWindows& windows);
    const DeviceWindows& deviceWindows() const { return windows_; }
    // The device's live status, shared by the windows that poll or show it.
    windows::DeviceStatus& deviceStatus() { return deviceStatus_; }

    // Handlers.
    void onCreate();            // settings, folders, the access preset
    void onShow();              // collapsed; "/Config" among the parameters opens the editor offline
    void onCloseQuery();        // writes the settings
    void connectOrDisconnect(); // the connect button
    void onConnected();
    void onDisconnected();
    void openOptions();
    void closeOptions();
    void onAddressLeft();
    void onAdjusterNameChanged();
    void onConfirmWritesChanged();
    void openMonitoring();
    void openBoard();
    void openEditor();
    void openServiceMode();
    void onBlockReceived(); // activity lamps of the monitoring window
    void onBlockSent();
    void onRestartPauseTick();

    // The disconnect branch of the connect button; runs once however many ask for it.
    void disconnectFromDevice();
    // Pauses the main buttons while the device restarts after the service mode.
    void startRestartPause();
    // Asks for the access code while the code entered in this run is not the configured one, prefilled
    // with the last entry; true when access is granted now.
    bool askAccessCode();
    bool accessGranted() const;

    bool isConnected() const { return connected_; }
    int logicalHeight() const { return height_; }
    QString dataFolder() const { return dataFolder_; }

    // windows::MainWindowLink
    platform::TcpClient& client() override;
    bool deviceReady() const override { return connected_; }
    bool compatible() const override { return connected_; }
    void runDisconnect() override;
    void setPanelEnabled(bool enabled) override;
    bool panelEnabled() const override;
    void setReadButtonEnabled(bool) override {} // LUVA_WIFI has no recorder read-out
    void setProgressVisible(bool) override {}   // ... no progress bar
    void setProgress(int, int) override {}
    void setStatus(const QString&) override {} // ... and no status bar
    QString adjusterName() const override { return adjusterName_; }
    bool confirmWrites() const override { return confirmWrites_; }
    int pollInterval() const override;
    void trace(const QString& word) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void setHeight(int height);
    void updateDoors();
    QString connectCaption() const;

    QWidget* deviceRows_ = nullptr;
    DeviceWindows windows_;
    QStringList parameters_;
    QString dataFolder_;
    QString adjusterName_;
    QString enteredCode_;
    bool connected_ = false;
    bool disconnecting_ = false;
    bool confirmWrites_ = true;
    int height_ = kHeightCollapsed;
    int savedHeight_ = kHeightCollapsed;
    windows::DeviceStatus deviceStatus_;
};

// "/Config" anywhere in the parameters joined without separators.
bool AsksForOfflineEditor(const QStringList& parameters);

} // namespace luva
