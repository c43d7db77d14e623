#pragma once
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

#include "nrv/Classification.h"
#include "nrv/CommandLine.h"
#include "nrv/ProgramState.h"
#include "records/RecorderImage.h"

class QCheckBox;
class QDoubleSpinBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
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
class InstallerDialog;
class MainPage;
class OperativePage;
class ReaderTransfer;
class StatisticsPage;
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
    MainPage* mainPage = nullptr;
    StatisticsPage* statisticsPage = nullptr;
    OperativePage* operativePage = nullptr;
    ServicePage* servicePage = nullptr;
    ModesPage* modesPage = nullptr;
    ExtendedPage* extendedPage = nullptr;

    QStatusBar* statusLine = nullptr;
    std::array<QLabel*, 4> statusPanels{};
    QProgressBar* transferProgress = nullptr; // inside status panel 1, shown while a transfer runs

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
    bool showIdentification();
    void classifyCrane();
    void showSummaryAndRecords();
    void fillImageGrid(std::size_t start, const std::uint8_t* data, std::size_t length);
    bool checkSetupDate();

    // The reader operations that the actions call.
    void loadFromReader();
    void writeToReader();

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
    // The service edition, or the service switch of the command line: the extended page, the erase box and
    // the installer dialog's "Очистить дату установки" are offered.
    bool serviceMode() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildToolBar();
    void buildStatusBar();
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
