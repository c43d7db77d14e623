#pragma once
#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include "records/RecorderImage.h"
#include "nrv/Classification.h"
#include "nrv/CommandLine.h"
#include "nrv/RecordLists.h"

class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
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
class QTreeWidget;

namespace platform
{
class SkinManager;
}

namespace nrv
{

// Program-wide state of the viewer, set before the windows are created.
extern const QString ProgramTitle; // "NRV v2.1"
extern QString PortName;           // the chosen serial port
extern QString TempFolder;         // the user's temporary folder
extern QString StartupFile;        // a data file named on the command line
extern QString FallbackOperator;   // operator of the hidden identification shortcut
extern bool ImageLoaded;           // the image passed the data-version test
extern bool SkipVersionCheck;      // "/try"
#ifdef FULL_BUILD
constexpr bool FullBuild = true;
#else
constexpr bool FullBuild = false;
#endif
// Back to the values the program starts with (the entry, and tests between cases).
void ResetProgramState();

class ViewerWindow;
class ViewerActions;
class RadioGroup;
extern ViewerWindow* viewerWindow;

// Sees the keys of every window of the program, as the application-events component did.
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
    // args: the command-line parameters without the program itself.
    explicit ViewerWindow(const QStringList& args, QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // State shared by the pages.
    records::TRecorderImage Image;
    int SensorCount = 0;
    double PeriodStartDate = 0; // days since 30.12.1899
    bool PortChosen = false;
    std::int8_t PortIndex = -1;
    QByteArray IdentOperator;
    QByteArray IdentAccessCode;

    // Controls.
    QToolBar* tbMain = nullptr;
    QToolButton* tbGetCopyr = nullptr;
    QToolButton* tbGetFile = nullptr;
    QToolButton* tbSave = nullptr;
    QToolButton* tbStartReport = nullptr;
    QToolButton* tbPreview = nullptr;
    QToolButton* tbPrint = nullptr;
    QToolButton* tbSaveHTML = nullptr;
    QToolButton* tbShutDown = nullptr;

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsMain = nullptr;
    QWidget* tsRegData = nullptr;
    QWidget* tsOper = nullptr;
    QWidget* tsTools = nullptr;
    QWidget* tsRegim = nullptr;
    QWidget* tsExtended = nullptr;

    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 4> StatusPanels{};
    QProgressBar* ProgressBar1 = nullptr; // inside status panel 1, shown while a transfer runs

    // Main page: the edits the shell limits and the save name reads.
    QGroupBox* gbInfo = nullptr;
    QGroupBox* gbRegistrator = nullptr;
    QLineEdit* eMarka = nullptr;
    QLineEdit* eNumber = nullptr;
    QLineEdit* eProd = nullptr;
    QLineEdit* eOwner = nullptr;
    QLineEdit* eGroup = nullptr;
    QLineEdit* eEnter = nullptr;
    QLineEdit* eRegType = nullptr;
    QLineEdit* eRegNum = nullptr;
    QLineEdit* eRegProd = nullptr;
    QLineEdit* eRegSetupName = nullptr;
    QLineEdit* eDateCheck = nullptr;
    QTreeWidget* lvCalibr = nullptr;
    // Identification and long-term texts (ShowIdentification).
    QLineEdit* eYear = nullptr;
    QLineEdit* eSrok = nullptr;
    QLineEdit* eGroupL = nullptr;
    QLineEdit* eGroupM = nullptr;
    QLineEdit* eRegYear = nullptr;
    QDateEdit* eRegSetup = nullptr;
    QDateEdit* eOTK_Setup = nullptr;
    QLabel* lVersion = nullptr;
    QGroupBox* gbOperations = nullptr;
    QLineEdit* eChangePassport = nullptr;
    QLineEdit* eChangeRTC = nullptr;
    QLineEdit* eProgramChange = nullptr;
    QLineEdit* eNormChange = nullptr;
    // Summary of the long-term storage (ShowSummaryAndRecords).
    QGroupBox* gbLongTerm = nullptr;
    QLineEdit* eStartDateCheck = nullptr;
    QLineEdit* eKranHar = nullptr;
    QLineEdit* eKp = nullptr;
    QLineEdit* eQi = nullptr;
    QLineEdit* eUi = nullptr;
    QLineEdit* eAi = nullptr;
    QLineEdit* eMass = nullptr;
    QLineEdit* eStop = nullptr;
    QLineEdit* eNcicl = nullptr;
    QLineEdit* eMoto = nullptr;
    QLineEdit* eTime = nullptr;

    // Statistics page: the load distribution views.
    QTabWidget* PageControl3 = nullptr;
    QWidget* sTabSheetLoad = nullptr;
    QWidget* sTabSheetMech = nullptr;   // "Работа механизмов ", tab never shown
    QWidget* sTabSheetLebs = nullptr;   // "Работа лебёдок", tab never shown
    QWidget* sTabSheetPeriod = nullptr; // "Данные за период", tab never shown
    QCheckBox* chbKran = nullptr;
    std::array<QCheckBox*, 4> chbLeb{}; // chbLeb1..chbLeb4, hidden
    std::array<QCheckBox*, 4> chbMeh{}; // chbMeh1..chbMeh4
    std::array<QCheckBox*, 4> chbL{};   // chbL1..chbL4
    QChartView* Chart1 = nullptr;
    QChartView* Chart2 = nullptr;
    QChartView* Chart3 = nullptr;
    QTreeWidget* lvLoad = nullptr;
    QTreeWidget* lvTimes = nullptr;
    QTreeWidget* lvLebs = nullptr;
    RadioGroup* rgStep = nullptr;
    RadioGroup* rgStep2 = nullptr;
    RadioGroup* rgStep3 = nullptr;
    RadioGroup* rgView3D = nullptr;
    QPushButton* bbPrintImage = nullptr;
    QPushButton* bbSaveImage = nullptr;
    QTreeWidget* lvLasts = nullptr;

    // Operative page: the cycle and trip lists.
    QGroupBox* gbLast = nullptr;
    QGroupBox* gbStop = nullptr;
    QTreeWidget* lvLast = nullptr;
    QTreeWidget* lvStop = nullptr;

    // Service page.
    QTabWidget* PageControl2 = nullptr;
    QWidget* sTabSheetOperations = nullptr;
    QWidget* sTabSheet7 = nullptr; // "Дополнительно"
    QWidget* sTabSheet8 = nullptr; // "Логи"
    QWidget* sTabSheetNaladchik = nullptr;
    QCheckBox* chbSetRTC = nullptr;
    QCheckBox* chbEditPKR = nullptr;
    QCheckBox* chbNormir = nullptr;
    QCheckBox* chbProgram = nullptr;
    QCheckBox* chbErase = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLineEdit* eFIO_Naladchika = nullptr;
    QLineEdit* eMestoRaboty = nullptr;
    QLineEdit* eNomer_Ydostovereniya = nullptr;
    QLineEdit* eSrokDeistviya = nullptr;

    // Mode page.
    QTableWidget* sgVylet = nullptr;
    QTableWidget* sgDeltaL = nullptr;

    // Extended page.
    QTabWidget* PageControlExtended = nullptr;
    QWidget* sTabSheet2 = nullptr;     // "Конфигурация портов Ввода-Вывода"
    QWidget* sTabSheet3 = nullptr;     // "Глобальные настройки", tab never shown
    QWidget* sTabSheet6 = nullptr;     // "Информация об ограничителе"
    QWidget* sTabSheetImage = nullptr; // "Образ данных"
    QPlainTextEdit* mINFO = nullptr;   // the limiter information text, read-only
    std::array<QComboBox*, 16> In{};   // In1..In16
    std::array<QComboBox*, 15> out{};  // out1..out15

    ApplicationKeyFilter* ApplicationEvents1 = nullptr;
    platform::SkinManager* sSkinManager1 = nullptr;

    // Form events.
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    bool FormShortCut(int key); // true when the key was taken
    bool ApplicationEvents1ShortCut(int key, Qt::KeyboardModifiers modifiers);
    void ShowVersion();

    // Recorder data files.
    bool LoadDataFile(const QString& path); // false when the file could not be read
    bool SaveDataFile(const QString& path);
    bool LoadPeriodStartFile(const QString& path);
    void DropDataFile(const QStringList& paths);
    QString ProposedName() const;
    QString DataFolder() const;

    // The decoding chain of a load; later pages fill these steps.
    virtual bool ShowIdentification();
    virtual void ClassifyCrane();
    virtual void ShowSummaryAndRecords();
    virtual void FillImageGrid(std::size_t start, const std::uint8_t* data, std::size_t length);
    virtual bool CheckSetupDate();

    // Classification of crane, winches and mechanisms (ClassifyCrane); cycle stamps with operative data
    // (indexed once per decoded image).
    nrv::ClassificationResults ClassificationResults;
    OperativeMarkIndex OperativeMarks;
    // Opens the operative-data viewer on a cycle's stamp with the mode number ("1" or "2"), modally.
    std::function<void(const records::TCycleStamp&, const QString&)> ShowOperativeViewer;

    void ShowCraneLoadDistribution();
    void ShowMechanismDistribution();
    void ShowWinchDistribution();
    void rgStepClick();
    void rgStep2Click();
    void rgStep3Click();
    void chbKranClick();
    void chbMeh1Click();
    void chbL1Click();
    void rgView3DClick();
    void bbPrintImageClick();
    void bbSaveImageClick();
    bool HasOperativeData(const records::TCycleStamp& stamp) const;
    void lvLastClick(QObject* sender);
    void lvLastKeyPress(QObject* sender, QChar& key);
    // Key filters; a key set to a null QChar is dropped.
    void eYearKeyPress(QObject* sender, QChar& key);
    void eSumGruzKeyPress(QObject* sender, QChar& key);
    // Runs handler on every typed character of the widget, as the key-press events of the form did.
    void BindKeyPress(QWidget* widget, void (ViewerWindow::*handler)(QObject*, QChar&));

    // Other Parts' operations the actions call.
    virtual void LoadFromReader();
    virtual void WriteToReader();

    // Shell helpers.
    void SetFileButtonsEnabled(bool enabled);
    void ShowFileName(const QString& path); // status panel 0, shortened to fit
    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString& text);
    const CommandLine& Switches() const { return switches_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildToolBar();
    void buildStatusBar();
    void buildMainPage();
    void buildRegDataPage();
    void buildToolsPage();
    void buildRegimPage();
    void buildExtendedPage();
    void buildOperPage();
    void buildLimiterTextSheet();
    void applySwitches();
    void registerFileType();
    void runDecodingChain(bool fromFile);

    QStringList args_;
    CommandLine switches_;
    bool keyRecording_ = false;
    bool keyMatched_ = false;
    int keyCount_ = 0;
    QString keyText_;
};

} // namespace nrv
