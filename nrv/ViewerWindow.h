#pragma once
#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "nrv/Classification.h"
#include "nrv/CommandLine.h"
#include "nrv/ProgramState.h"
#include "nrv/RecordLists.h"
#include "records/RecorderImage.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class QTreeView;
class QTreeWidget;

namespace platform
{
class SkinManager;
}
namespace windows
{
class ModePage;
}

namespace nrv
{

extern const QString ProgramTitle; // "NRV v2.1"

class ViewerWindow;
class ViewerActions;
class CycleListModel;
class InstallerDialog;
class ImageHexPage;
class ReaderTransfer;
class StatisticsPage;
class WriteBack;
class ProtocolCommands;
class ProgramSettingsSheet;
class PortConfigurationSheet;
class LogSheet;
class SetupDateRules;

// Sees the keys of every window of the program: the hidden shortcuts work wherever the focus is.
class ApplicationKeyFilter : public QObject
{
    Q_OBJECT
public:
    explicit ApplicationKeyFilter(ViewerWindow* owner);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ViewerWindow* owner_;
};

// The viewer's main window: the recorder image, the pages that show it and the shared state.
class ViewerWindow : public QMainWindow
{
    Q_OBJECT
public:
    // args: the command-line parameters without the program itself; state and document belong to the
    // program and outlive the window.
    ViewerWindow(const QStringList& args, ProgramState& state, RecorderDocument& document,
                 QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // The windows the program makes after this one; null until the program hands them over.
    void setCompanions(ViewerActions* actions, InstallerDialog* installer);
    ViewerActions* actions() const { return actions_; }
    InstallerDialog* installerDialog() const { return installer_; }

    ProgramState& state() { return state_; }
    const ProgramState& state() const { return state_; }
    RecorderDocument& document() { return document_; }
    const RecorderDocument& document() const { return document_; }

    // State shared by the pages; the image is the document's.
    records::TRecorderImage& image;
    int sensorCount = 0;
    double periodStartDate = 0; // days since 30.12.1899
    bool portChosen = false;
    // The shown recorder was read through the reader in this run (not opened from a data file).
    bool imageFromReader = false;
    std::int8_t portIndex = -1;
    QByteArray identOperator;
    QByteArray identAccessCode;

    // Controls.
    QToolBar* toolBar = nullptr;
    QToolButton* loadFromReaderButton = nullptr;
    QToolButton* openFileButton = nullptr;
    QToolButton* saveButton = nullptr;
    QToolButton* writeToReaderToolButton = nullptr; // "Записать в КВИ"
    QToolButton* periodStartButton = nullptr;
    QToolButton* previewButton = nullptr;
    QToolButton* printButton = nullptr;
    QToolButton* saveHtmlButton = nullptr;
    QToolButton* exitButton = nullptr;

    QTabWidget* pageControl = nullptr;
    QWidget* mainPage = nullptr;
    StatisticsPage* statisticsPage = nullptr;
    QWidget* operativePage = nullptr;
    QWidget* servicePage = nullptr;
    QWidget* modesPage = nullptr;
    QWidget* extendedPage = nullptr;

    QStatusBar* statusLine = nullptr;
    std::array<QLabel*, 4> statusPanels{};
    QProgressBar* transferProgress = nullptr; // inside status panel 1, shown while a transfer runs

    // Main page: the edits the shell limits and the save name reads.
    QGroupBox* cranePassportGroup = nullptr;
    QGroupBox* recorderGroup = nullptr;
    QLineEdit* craneTypeEdit = nullptr;
    QLineEdit* craneSerialEdit = nullptr;
    QLineEdit* craneMakerEdit = nullptr;
    QLineEdit* craneOwnerEdit = nullptr;
    QLineEdit* craneGroupEdit = nullptr;
    QLineEdit* commissioningDateEdit = nullptr;
    QLineEdit* recorderTypeEdit = nullptr;
    QLineEdit* recorderSerialEdit = nullptr;
    QLineEdit* recorderMakerEdit = nullptr;
    QLineEdit* installerNameEdit = nullptr;
    QLineEdit* readingDateEdit = nullptr;
    QTreeWidget* calibrationList = nullptr;
    // Identification and long-term texts (showIdentification).
    QLineEdit* craneYearEdit = nullptr;
    QLineEdit* serviceLifeEdit = nullptr;
    QLineEdit* winchGroupEdit = nullptr;
    QLineEdit* mechanismGroupEdit = nullptr;
    QLineEdit* recorderYearEdit = nullptr;
    QDateEdit* installationDateEdit = nullptr;
    QDateEdit* inspectionDateEdit = nullptr;
    QLabel* programVersionLabel = nullptr;
    QGroupBox* lastChangesGroup = nullptr;
    QLineEdit* passportChangeEdit = nullptr;
    QLineEdit* clockSetEdit = nullptr;
    QLineEdit* programChangeEdit = nullptr;
    QLineEdit* normalisationChangeEdit = nullptr;
    // Summary of the long-term storage (showSummaryAndRecords).
    QGroupBox* longTermGroup = nullptr;
    QLineEdit* periodStartEdit = nullptr;
    QLineEdit* craneCharacteristicEdit = nullptr;
    QLineEdit* loadFactorEdit = nullptr;
    QLineEdit* loadingClassEdit = nullptr;
    QLineEdit* usageClassEdit = nullptr;
    QLineEdit* craneClassEdit = nullptr;
    QLineEdit* totalLoadEdit = nullptr;
    QLineEdit* limiterTripsEdit = nullptr;
    QLineEdit* cycleCountEdit = nullptr;
    QLineEdit* workTimeEdit = nullptr;
    QLineEdit* loadedTimeEdit = nullptr;

    // Operative page: the cycle and trip lists, each over the rows of its ring.
    QGroupBox* workCyclesGroup = nullptr;
    QGroupBox* limiterTripsGroup = nullptr;
    QTreeView* workCycleList = nullptr;
    QTreeView* limiterTripList = nullptr;
    CycleListModel* workCycleRows = nullptr;
    CycleListModel* limiterTripRows = nullptr;

    // Service page.
    QTabWidget* servicePages = nullptr;
    QWidget* operationsSheet = nullptr;
    QWidget* serviceExtraSheet = nullptr; // "Дополнительно"
    QWidget* logsSheet = nullptr;         // "Логи"
    QWidget* adjusterSheet = nullptr;
    QCheckBox* setClockCheck = nullptr;
    QCheckBox* editIdentificationCheck = nullptr;
    QCheckBox* normalisationCheck = nullptr;
    QCheckBox* programParametersCheck = nullptr;
    QCheckBox* eraseRecorderCheck = nullptr;
    QPushButton* writeToFileButton = nullptr;
    QPushButton* writeToReaderButton = nullptr; // "Записать в КВИ", beside the operations it writes
    QLineEdit* adjusterNameEdit = nullptr;
    QLineEdit* adjusterWorkplaceEdit = nullptr;
    QLineEdit* adjusterCertificateEdit = nullptr;
    QLineEdit* certificateValidityEdit = nullptr;

    // Mode page: the first mode record, filled with every decoded image too (the crane passport of the
    // protocols shows its capacity).
    windows::ModePage* modeSettings = nullptr;
    QTableWidget* reachZonesGrid = nullptr;      // its sgVylet
    QTableWidget* reachCorrectionGrid = nullptr; // its sgDeltaL
    void showModesPage();
    bool applyModesPage(); // true when the image took the page
    // A press on the page tabs: Alt with the left button opens the shown page for editing.
    bool takeEditingShortcut(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // The service page's "Дополнительно" and "Логи", the input/output sheet, the date rules.
    ProgramSettingsSheet* programSettings = nullptr;
    PortConfigurationSheet* portConfiguration = nullptr;
    LogSheet* logSheet = nullptr;
    SetupDateRules* setupDateRules = nullptr;

    // Extended page.
    QTabWidget* extendedPages = nullptr;
    QWidget* portConfigurationSheet = nullptr; // "Конфигурация портов Ввода-Вывода"
    QWidget* globalSettingsSheet = nullptr;    // "Глобальные настройки", tab never shown
    QWidget* limiterInfoSheet = nullptr;       // "Информация об ограничителе"
    QWidget* dataImageSheet = nullptr;         // "Образ данных"
    ImageHexPage* imageHexPage = nullptr;      // the image as a hex table, on dataImageSheet
    QPlainTextEdit* limiterInfoText = nullptr;    // the limiter information text, read-only
    std::array<QComboBox*, 16> inputPortBoxes{};  // In1..In16
    std::array<QComboBox*, 15> outputPortBoxes{}; // out1..out15

    ApplicationKeyFilter* keyFilter = nullptr;
    ProtocolCommands* protocolCommands = nullptr; // the menus of "Просмотр", "Печать" and "HTML"
    platform::SkinManager* skinManager = nullptr;

    // Form events.
    void initialise();
    void prepareShownWindow();
    bool saveSettingsBeforeClose();
    void releaseOnClose();
    bool recordShortcutKey(int key); // true when the key was taken
    bool handleHiddenShortcut(int key, Qt::KeyboardModifiers modifiers);
    void showVersion();

    // Recorder data files.
    bool loadDataFile(const QString& path); // false when the file could not be read or was refused
    bool saveDataFile(const QString& path);
    bool loadPeriodStartFile(const QString& path);
    void openDroppedFiles(const QStringList& paths);
    QString proposedFileName() const;
    QString dataFolder() const;

    // The decoding chain of a load; later pages fill these steps.
    virtual bool showIdentification();
    virtual void classifyCrane();
    virtual void showSummaryAndRecords();
    virtual void fillImageGrid(std::size_t start, const std::uint8_t* data, std::size_t length);
    virtual bool checkSetupDate();
    // The mode page filled from the image: the protocols take the crane's capacity from it.
    void showCraneCapacity();

    // Classification of crane, winches and mechanisms (classifyCrane); cycle stamps with operative data
    // (indexed once per decoded image).
    ClassificationResults& classification; // the document's
    OperativeMarkIndex operativeMarks;
    // Opens the operative-data viewer on a cycle's stamp with the mode number ("1" or "2"), modally.
    std::function<void(const records::TCycleStamp&, const QString&)> showOperativeViewer;

    bool hasOperativeData(const records::TCycleStamp& stamp) const;
    void openOperativeData(QObject* sender);
    void openOperativeDataOnEnter(QObject* sender, QChar& key);
    // Key filters; a key set to a null QChar is dropped.
    void filterYearKey(QObject* sender, QChar& key);
    void filterNumberKey(QObject* sender, QChar& key);
    // The crane's service life: a number of at most kServiceLifeTypedLength typed characters.
    static constexpr int kServiceLifeTypedLength = 4;
    void filterServiceLifeKey(QObject* sender, QChar& key);
    // Runs handler on every typed character of the widget.
    void bindKeyPress(QWidget* widget, void (ViewerWindow::*handler)(QObject*, QChar&));

    // The reader operations that the actions call.
    virtual void loadFromReader();
    virtual void writeToReader();
    // The KVI reader and the write-back of the service page.
    std::unique_ptr<ReaderTransfer> readerTransfer;
    WriteBack* writeBack = nullptr;

    // Shell helpers.
    void setFileButtonsEnabled(bool enabled);
    // "Записать в КВИ" is offered only while an accepted recorder is shown.
    void updateWriteButtons();
    // Status panel 0: the path shortened to fit, then the note whole.
    void showFileName(const QString& path, const QString& note = QString());
    // The path of the file loadDataFile accepted last, with its size when it was shorter than an image.
    void showOpenedFile(const QString& path);
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    const CommandLine& switches() const { return switches_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildToolBar();
    void buildStatusBar();
    void buildMainPage();
    void buildCranePassportGroup(QWidget* content);
    void buildRecorderGroup(QWidget* content);
    void buildLongTermGroup(QWidget* content);
    void buildLastChangesGroup(QWidget* content);
    void buildServicePage();
    void buildModesPage();
    void buildExtendedPage();
    void buildOperativePage();
    void buildLimiterTextSheet();
    void applySwitches();
    void registerFileType();
    void runDecodingChain(bool fromFile);

    ProgramState& state_;
    RecorderDocument& document_;
    ViewerActions* actions_ = nullptr;
    InstallerDialog* installer_ = nullptr;
    QStringList args_;
    CommandLine switches_;
    qint64 openedFileSize_ = 0; // bytes of the data file loadDataFile accepted last
    // The image of a data file being opened, read aside before it replaces the shown one. Kept from one
    // file to the next: fresh memory the size of an image for every file costs more than decoding it.
    records::TRecorderImage fileImage_;
    bool keyRecording_ = false;
    bool keyMatched_ = false;
    int keyCount_ = 0;
    QString keyText_;
};

} // namespace nrv
