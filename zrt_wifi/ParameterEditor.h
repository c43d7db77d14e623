#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "device/ZrtLink.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimeEdit;
class QTimer;
class QTreeWidget;
class QWidget;

namespace platform
{
class TcpClient;
}

namespace windows
{
class MainWindowLink;
class ModePage;
class MonitoringWindow;
class OptionalDateEdit;
} // namespace windows

namespace zrt
{

// The pages of the editor in their index order; none shows a tab, the buttons on the left choose them.
enum class EditorPage {
    Identification = 0, // tsIndent
    Mode = 1,           // tsRegim
    Normalisation = 2,  // tsNormir, with the sheets "Нормировки" and "Настройки"
    Settings = 3,       // tsOptions
    Clock = 4,          // tsTime
    LimiterInfo = 5,    // tsINFO
    LastOperations = 6, // tsNone
    Log = 7,            // tsOnOff
};

inline const QString kEditorCaption = QStringLiteral("ИЗМЕНЕНИЕ ПАРАМЕТРОВ");
inline const QString kEditorDesignCaption = QStringLiteral("ИЗМЕНЕНИЕ ПАПАМЕТРОВ");
inline const QString kLinkErrorCaption = QStringLiteral("Ошибка прямой связи! Перезапустите прибор!   ");
inline const QString kLimiterTemplateName = QStringLiteral("$ИНФО_шаблон$.txt");

constexpr int kLimiterMemoMaxChars = 1056;
constexpr int kLogBlockPauseMs = 10;     // after every good block of a log: the device needs it
constexpr int kLogRetryPauseMs = 10;     // before a log block is asked for again
constexpr int kLogMaxRetries = 50;       // in a row on one block, then the listing gives up
constexpr int kLimiterBlockPauseMs = 10; // between the blocks of the limiter text read
constexpr int kClockPollMs = 1000;
constexpr int kWheelStepPx = 20;

class MainWindow;

// The parameter editor of ZRT_WIFI: reads the device's parameter blocks page by page, lets the engineer
// change them and writes them back. Opened modally from the main window while a device is connected.
class ParameterEditor : public QDialog
{
    Q_OBJECT
public:
    // monitoring: its receive lamp shows the normalisation read.
    ParameterEditor(MainWindow& mainWindow, windows::MonitoringWindow& monitoring, QWidget* parent = nullptr);
    ~ParameterEditor() override;

    // Working copies, zero at creation.
    std::array<std::uint8_t, 256> ModeBuffer{};     // mode 1, a TModeRecord
    std::array<std::uint8_t, 256> NormBuffer{};     // the TNormalisationBlock
    std::array<std::uint8_t, 256> SettingsBuffer{}; // the settings record the settings pages share
    std::array<std::uint8_t, 512> IdentBuffer{};    // the TIdentBlock
    std::array<std::uint8_t, 256> LongTermBuffer{}; // the TLongTermBlock
    std::array<std::uint8_t, 256 * 60> PowerLogBuffer{};
    std::array<std::uint8_t, 256 * 4> ModeLogBuffer{};
    device::TDeviceClock DeviceClock{};

    // Page buttons and the progress of the log reads.
    QPushButton* identificationButton = nullptr; // sBitBtn2
    QPushButton* modesButton = nullptr;          // sBitBtn1
    QPushButton* normalisationButton = nullptr;  // sBitBtn4
    QPushButton* globalSettingsButton = nullptr; // sBitBtn14
    QPushButton* clockButton = nullptr;          // sBitBtn17
    QPushButton* limiterInfoButton = nullptr;    // bINFO, service edition
    QPushButton* lastOperationsButton = nullptr; // sBitBtn20
    QPushButton* powerLogButton = nullptr;       // sBitBtn24
    QPushButton* modeLogButton = nullptr;        // sBitBtn26
    QProgressBar* logProgress = nullptr;         // sProgressBar1

    QScrollArea* pageScroll = nullptr; // sScrollBox2
    QStackedWidget* pages = nullptr;   // sPageControl1

    // Last operations.
    QLineEdit* passportChangeEdit = nullptr;      // eChangePassport
    QLineEdit* clockSetEdit = nullptr;            // eChangeRTC
    QLineEdit* programChangeEdit = nullptr;       // eProgramChange
    QLineEdit* normalisationChangeEdit = nullptr; // eNormChange

    // Clock.
    QTimeEdit* deviceTimeEdit = nullptr;    // RTCTime
    QDateEdit* deviceDateEdit = nullptr;    // sRTCDate
    QTimeEdit* pcTimeEdit = nullptr;        // sTimePicker1
    QDateEdit* pcDateEdit = nullptr;        // sDateEdit1
    QPushButton* setClockButton = nullptr;  // sBitBtn11
    QPushButton* readClockButton = nullptr; // sBitBtn10, hidden: the timer reads
    QTimer* clockTimer = nullptr;           // Timer2

    // Limiter information.
    QPlainTextEdit* limiterTextMemo = nullptr;     // mINFO
    QPushButton* writeLimiterTextButton = nullptr; // sBitBtn19
    QPushButton* loadTemplateButton = nullptr;     // sBitBtn18

    // Log listing.
    QPlainTextEdit* logMemo = nullptr; // mOnOff

    // Settings sheet "Настройки" of the normalisation page.
    struct PortControls {
        QCheckBox* on = nullptr;       // cbCOM / cbLIN
        QComboBox* speed = nullptr;    // COMBoundRate / LINBoundRate
        QSpinBox* interval = nullptr;  // COMInterval / LINInterval, ms
        QSpinBox* address = nullptr;   // COMAddr / LINAddr
        QComboBox* protocol = nullptr; // COMProtokol / LINProtokol
    };
    QSpinBox* pollIntervalSpin = nullptr;      // Interval_Oprosa
    QSpinBox* preliminaryStopSpin = nullptr;   // sePredvarTime
    QSpinBox* primaryFilterSpin = nullptr;     // FirstFiltr
    QSpinBox* secondaryFilterSpin = nullptr;   // SecondFiltr
    QCheckBox* byteOrderBox = nullptr;         // LSB, shown only
    QCheckBox* hiddenAccessPointBox = nullptr; // HideSSID, shown only
    PortControls comPort;
    PortControls linPort;
    QPushButton* settingsDefaultsButton = nullptr;   // sBitBtn21
    QPushButton* applySettingsButton = nullptr;      // sBitBtn22
    QPushButton* writeSettingsSheetButton = nullptr; // sBitBtn23

    // Settings page: the inputs and outputs (service edition) and the write.
    QTabWidget* ioSheets = nullptr;
    QWidget* ioSheet = nullptr;                      // tsInputOut
    QCheckBox* externalUnitBox = nullptr;            // chbBVS, not shown
    std::array<QComboBox*, 16> inputCombos{};        // In1 .. In16
    std::array<QWidget*, 8> externalInputPanels{};   // BVS1 .. BVS8
    std::array<QComboBox*, 15> outputCombos{};       // out1 .. out15
    QPushButton* inputDefaultsButton = nullptr;      // sSpeedButton2
    QPushButton* outputDefaultsButton = nullptr;     // sSpeedButton1
    QPushButton* applyInputsOutputsButton = nullptr; // sBitBtn13
    QPushButton* writeSettingsButton = nullptr;      // sBitBtn15

    // Identification page.
    QLineEdit* craneTypeEdit = nullptr;                      // eMarka
    QLineEdit* craneSerialEdit = nullptr;                    // eNumber
    QLineEdit* craneYearEdit = nullptr;                      // eYear
    QLineEdit* craneMakerEdit = nullptr;                     // eProd
    QLineEdit* craneOwnerEdit = nullptr;                     // eOwner
    QLineEdit* craneGroupEdit = nullptr;                     // eGroup
    QLineEdit* serviceLifeEdit = nullptr;                    // eSrok
    QLineEdit* commissioningEdit = nullptr;                  // eEnter
    QLineEdit* recorderTypeEdit = nullptr;                   // eRegType
    QLineEdit* recorderSerialEdit = nullptr;                 // eRegNum
    QLineEdit* recorderYearEdit = nullptr;                   // eRegYear
    QLineEdit* recorderMakerEdit = nullptr;                  // eRegProd
    QLineEdit* installerEdit = nullptr;                      // eRegSetupName
    windows::OptionalDateEdit* inspectionDateEdit = nullptr; // eOTK_Setup
    windows::OptionalDateEdit* installDateEdit = nullptr;    // eRegSetup
    QGroupBox* adjusterGroup = nullptr;                      // sGroupBox5
    QLineEdit* adjusterNameEdit = nullptr;                   // eFIO_Naladchika
    QLineEdit* adjusterWorkplaceEdit = nullptr;              // eMestoRaboty
    QLineEdit* adjusterCertificateEdit = nullptr;            // eNomer_Ydostovereniya
    QLineEdit* adjusterCertificateTermEdit = nullptr;        // eSrokDeistviya
    QPushButton* writeIdentificationButton = nullptr;        // sBitBtn3
    // Set for a new installation (service edition): the next write stores installation day 0.
    bool ClearInstallDate = false;

    // Mode page.
    windows::ModePage* modePage = nullptr;  // the controls of tsRegim
    QPushButton* writeModeButton = nullptr; // sBitBtn7
    QComboBox* modeSelector = nullptr;      // sComboBox1, not shown

    // Normalisation sheet.
    QTreeWidget* calibrationList = nullptr;          // lvCalibr
    QWidget* calibrationRowPanel = nullptr;          // sPanel8
    QLabel* calibrationRowLabel = nullptr;           // sLabel8
    QSpinBox* zeroSpin = nullptr;                    // Q0
    QSpinBox* nominalSpin = nullptr;                 // Q100
    QPushButton* applyRowButton = nullptr;           // sBitBtn6
    QPushButton* cancelRowButton = nullptr;          // sBitBtn16
    QPushButton* writeNormalisationButton = nullptr; // sBitBtn5

    // Sheets of the normalisation page and the Wi-Fi key group on "Настройки".
    QTabWidget* normalisationSheets = nullptr;
    QWidget* settingsSheet = nullptr;      // sTabSheet2
    QLineEdit* newKeyEdit = nullptr;       // kluch
    QLineEdit* repeatKeyEdit = nullptr;    // rekluch
    QPushButton* applyKeyButton = nullptr; // sBitBtn25

    EditorPage currentPage() const;
    void showPage(EditorPage page);

    // Last operations.
    void readLastOperations(); // the button: LoadOperationInfo, then the page
    void loadOperationInfo();
    void clearOperationInfo();

    // Global settings.
    void readSettings(bool showSettingsPage); // the button shows tsOptions; the sheet stays where it is
    void showSettingsRecord();
    void settingsDefaults();
    void applySettings();
    void applyInputsOutputs();
    void writeSettings();
    void onInputChanged(int row); // rows 0 to 15
    void onInputDropDown(int row);
    void onInputClearKey(int row, bool allRows);
    void onOutputChanged(int row); // rows 0 to 14
    void onOutputDropDown(int row);
    void onOutputClearKey(int row, bool allRows);
    void onExternalUnitToggled();
    void inputDefaults();
    void outputDefaults();

    // Identification.
    void readIdentification();
    void showIdentBlock();
    bool buildIdentBlock(); // the controls into IdentBuffer; false with the message of the failed check
    void writeIdentification();
    void acceptInspectionDate(const QDate& date);
    void acceptInstallDate(const QDate& date);
    void onAdjusterFieldsChanged();
    void prepareNewInstallation(); // Ctrl+Alt+N, service edition

    // Mode 1.
    void readMode();
    void applyMode();
    void writeMode();

    // Normalisations of mode 1.
    void readNormalisations();
    void editCalibrationRow();
    void applyCalibrationRow();
    void cancelCalibrationRow();
    void writeNormalisations();

    // Clock.
    void showClockPage();
    void onClockTick();
    bool readDeviceClock(); // false when the read failed
    void setDeviceClock();

    // Limiter information text.
    void readLimiterText();
    void onLimiterTextChanged();
    void loadLimiterTemplate();
    void writeLimiterText();
    static QString LimiterTemplatePath();

    // Logs.
    void readPowerLog();
    void readModeLog();

    // Wi-Fi key.
    void applyWifiKey();

    // Scrolls the pages by one wheel step: up for a positive delta.
    void onWheel(int delta);

    // Escape and the close box do nothing while an exchange runs.
    void reject() override;

    // The moment the clock page shows and sets; replaceable so that tests can fix it.
    static std::function<QDateTime()>& Clock();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    // The mode page's panels side by side where the pages have the room, else one below the other.
    void fitModePanels();
    QWidget* buildLastOperationsPage();
    QWidget* buildClockPage();
    QWidget* buildLimiterInfoPage();
    QWidget* buildLogPage();
    QWidget* buildNormalisationPage();
    bool loadNormalisations(); // the read of block 0; true when its page is shown
    QWidget* buildModePage();
    QWidget* buildIdentificationPage();
    QWidget* buildSettingsSheet(QWidget* parent);
    QWidget* buildSettingsPage();
    QWidget* buildKeyGroup(QWidget* parent);

    // The main window's link when a compatible device is ready; nullptr otherwise.
    windows::MainWindowLink* usableLink() const;
    bool confirmWrites() const;
    // Reads one log into buffer, block by block, with the progress bar; false when it gave up.
    bool readLog(int firstBlock, int blocks, std::uint8_t* buffer);
    void listLog(const QStringList& lines);
    // A failed write of several blocks: which were written, which were not.
    static void reportPartialWrite(const QList<int>& written, const QList<int>& notWritten);

    bool limiterTextRead_ = false; // the shown text came from a good read in this showing
    bool fillingLimiterText_ = false;
    bool normalisationRead_ = false; // NormBuffer came from a good read in this showing
    bool modeRead_ = false;          // ModeBuffer came from a good read in this showing
    bool identRead_ = false;         // IdentBuffer came from a good read in this showing
    bool settingsRead_ = false;      // SettingsBuffer came from a good read in this showing
    bool settingsApplied_ = false;   // the apply marks of the two settings sheets
    bool inputsOutputsApplied_ = false;
    bool closing_ = false;
    MainWindow& mainWindow_;
    windows::MonitoringWindow& monitoring_;
};

} // namespace zrt
