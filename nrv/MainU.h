#pragma once
#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "common/RecorderImage.h"
#include "nrv/CommandLine.h"

class QChartView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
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

class TfMain;
class TDataModule1;
extern TfMain* fMain;

// Sees the keys of every window of the program, as the application-events component did.
class TApplicationEvents : public QObject
{
    Q_OBJECT
public:
    explicit TApplicationEvents(TfMain* owner);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TfMain* owner_;
};

// The viewer's main window: the recorder image, the pages that show it and the shared state.
class TfMain : public QMainWindow
{
    Q_OBJECT
public:
    // args: the command-line parameters without the program itself.
    explicit TfMain(const QStringList& args, QWidget* parent = nullptr);
    ~TfMain() override;

    // State shared by the pages.
    common::TRecorderImage Image;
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

    // Statistics page.
    QCheckBox* chbKran = nullptr;
    QChartView* Chart1 = nullptr;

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
    std::array<QComboBox*, 16> In{};   // In1..In16
    std::array<QComboBox*, 15> out{};  // out1..out15

    TApplicationEvents* ApplicationEvents1 = nullptr;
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
