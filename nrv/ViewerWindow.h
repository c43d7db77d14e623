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

class QChartView;
class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeView;
class QTreeWidget;

namespace platform
{
class SkinManager;
}

namespace nrv
{

extern const QString ProgramTitle; // "NRV v2.1"

class ViewerWindow;
class ViewerActions;
class CycleListModel;
class InstallerDialog;
class RadioGroup;
class ReaderTransfer;
class WriteBack;
class ProtocolCommands;
class ServicePage;
class ModesPage;
class ExtendedPage;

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
    QWidget* statisticsPage = nullptr;
    QWidget* operativePage = nullptr;
    ServicePage* servicePage = nullptr;
    ModesPage* modesPage = nullptr;
    ExtendedPage* extendedPage = nullptr;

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

    // Statistics page: the load distribution views.
    QTabWidget* statisticsPages = nullptr;
    QWidget* loadDistributionSheet = nullptr;
    QWidget* mechanismSheet = nullptr; // "Работа механизмов ", tab never shown
    QWidget* winchSheet = nullptr;     // "Работа лебёдок", tab never shown
    QWidget* periodSheet = nullptr;    // "Данные за период", tab never shown
    QCheckBox* craneCheck = nullptr;
    std::array<QCheckBox*, 4> craneWinchChecks{}; // chbLeb1..chbLeb4, hidden
    std::array<QCheckBox*, 4> mechanismChecks{};  // chbMeh1..chbMeh4
    std::array<QCheckBox*, 4> winchChecks{};      // chbL1..chbL4
    QChartView* craneLoadChart = nullptr;
    QChartView* mechanismChart = nullptr;
    QChartView* winchChart = nullptr;
    QTreeWidget* craneLoadList = nullptr;
    QTreeWidget* mechanismList = nullptr;
    QTreeWidget* winchList = nullptr;
    RadioGroup* craneStepGroup = nullptr;
    RadioGroup* mechanismStepGroup = nullptr;
    RadioGroup* winchStepGroup = nullptr;
    RadioGroup* view3DGroup = nullptr;
    QPushButton* printChartButton = nullptr;
    QPushButton* saveChartButton = nullptr;
    QTreeWidget* periodCycleList = nullptr;

    // Operative page: the cycle and trip lists, each over the rows of its ring.
    QGroupBox* workCyclesGroup = nullptr;
    QGroupBox* limiterTripsGroup = nullptr;
    QTreeView* workCycleList = nullptr;
    QTreeView* limiterTripList = nullptr;
    CycleListModel* workCycleRows = nullptr;
    CycleListModel* limiterTripRows = nullptr;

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
    // A press on the page tabs: Alt with the left button opens the shown page for editing.
    bool takeEditingShortcut(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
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

    // Classification of crane, winches and mechanisms (classifyCrane); cycle stamps with operative data
    // (indexed once per decoded image).
    ClassificationResults& classification; // the document's
    OperativeMarkIndex operativeMarks;
    // Opens the operative-data viewer on a cycle's stamp with the mode number ("1" or "2"), modally.
    std::function<void(const records::TCycleStamp&, const QString&)> showOperativeViewer;

    void showCraneLoadDistribution();
    void showMechanismDistribution();
    void showWinchDistribution();
    void changeCraneStep();
    void changeMechanismStep();
    void changeWinchStep();
    void showCraneSeries();
    void showMechanismSeries();
    void showWinchSeries();
    void switchView3D();
    void printChart();
    void saveChartPicture();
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
    void buildStatisticsPage();
    void buildCraneLoadSheet();
    void connectStatisticsHandlers();
    void buildOperativePage();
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
