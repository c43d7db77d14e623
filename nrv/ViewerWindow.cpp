/*
 * Builds the main window around one recorder image and keeps pages, buttons and status bar in step
 * with it. The constructor creates the pages, lets them build their controls and finishes with
 * initialise; showing the window then fills the tables and opens a start-up file. A data file goes
 * through loadDataFile, which replaces the image only after its checks and then runs the decoding
 * chain that refills the pages. Callers afterwards show the path and refresh the buttons, which
 * depend on document_.loaded. An application-wide key filter feeds the hidden shortcuts, and
 * closing stores the adjuster's fields.
 */
#include "nrv/ViewerWindow.h"
#include "nrv/ImageHexPage.h"
#include "nrv/MainPage.h"
#include "nrv/OperativePage.h"

#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QXYSeries>
#include <initializer_list>

#include "nrv/DataFiles.h"
#include "nrv/ExtendedPage.h"
#include "nrv/InstallerDialog.h"
#include "nrv/ModesPage.h"
#include "nrv/ProtocolCommands.h"
#include "nrv/PageControls.h"
#include "nrv/ReaderTransfer.h"
#include "nrv/ServicePage.h"
#include "nrv/StatisticsPage.h"
#include "nrv/WriteBack.h"
#include "nrv/ViewerSettings.h"
#include "platform/AccessSettings.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/LinkBusy.h"
#include "platform/FileTypes.h"
#include "platform/Skins.h"
#include "platform/Version.h"
#include "platform/WindowMove.h"
#include "windows/Edition.h"

namespace nrv
{

// The extern declaration in the header gives this const external linkage; without it a const at
// namespace scope would be local to its translation unit.
const QString ProgramTitle = QStringLiteral("NRV v2.1");

namespace
{

// Pixel widths of the panels for file path, transfer progress, program title and company. Entry 0
// also limits the shortened path in showFileName, and entry 1 sizes the progress bar.
constexpr int kPanelWidths[4] = {400, 100, 150, 200};
constexpr char kHelpContext[] = "helpContext";
// The tabs whose editing takeEditingShortcut opens.
constexpr int kMainPageIndex = 0;
// Position of the page in the constructor's addTab calls, counted from 0. A hidden tab keeps its
// index, so hiding the extended page shifts nothing, but a tab inserted earlier would.
constexpr int kModesPageIndex = 4;

// A Z followed by 18 keys; the recording of recordShortcutKey is compared with it as decimal key codes.
constexpr int kKeySequence[19] = {Qt::Key_Z, Qt::Key_S, Qt::Key_P, Qt::Key_A, Qt::Key_S, Qt::Key_I, Qt::Key_B,
                                  Qt::Key_O, Qt::Key_V, Qt::Key_A, Qt::Key_M, Qt::Key_N, Qt::Key_R, Qt::Key_V,
                                  Qt::Key_K, Qt::Key_R, Qt::Key_A, Qt::Key_N, Qt::Key_1};

// Joins the codes without a separator, as recordShortcutKey does: Key_Z is 90 and Key_S is 83, so
// the text begins with 9083. Both sides must build their text alike or they cannot match.
QString keySequenceText()
{
    QString text;
    for (const int k : kKeySequence)
        text += QString::number(k);
    return text;
}

} // namespace

ApplicationKeyFilter::ApplicationKeyFilter(ViewerWindow* owner) : QObject(owner), owner_(owner)
{
    setObjectName(QStringLiteral("ApplicationEvents1"));
}

bool ApplicationKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The shortcut override of a key press starts at the focus widget (the window when nothing has the
    // focus) and, while no widget takes it, travels up through its parents: each key is taken once,
    // where it starts, or a key would be recorded, and the identification dialog's OK pressed, once
    // per parent.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    const QWidget* focus = QApplication::focusWidget();
    if (focus ? widget != focus : !widget->isWindow())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A shortcut that was carried out is not recorded as well. The filter returns false even then,
    // so the event still goes on to its widget.
    if (owner_->handleHiddenShortcut(key->key(), key->modifiers()))
        return false;
    // Keys typed in another window, a dialog for instance, are not recorded.
    if (widget->window() == owner_)
        owner_->recordShortcutKey(key->key());
    return false;
}

// Pages are created first and built afterwards, in an order that matters: operativePage->build
// takes the periodCycleList of statisticsPage, so the statistics page is built before it.
ViewerWindow::ViewerWindow(const QStringList& args, ProgramState& state, RecorderDocument& document,
                           QWidget* parent)
    : QMainWindow(parent), state_(state), document_(document), args_(args)
{
    setObjectName(QStringLiteral("fMain"));
    setMinimumSize(880, 480);
    setProperty(kHelpContext, 9999);

    pageControl = new QTabWidget(this);
    pageControl->setObjectName(QStringLiteral("PageControl1"));
    mainPage = new MainPage(*this, document_, pageControl);
    pageControl->addTab(mainPage, QStringLiteral("Главная   "));
    statisticsPage = new StatisticsPage(document_, pageControl);
    statisticsPage->setObjectName(QStringLiteral("tsRegData"));
    pageControl->addTab(statisticsPage, QStringLiteral("Статистическая информация   "));
    operativePage = new OperativePage(document_, pageControl);
    pageControl->addTab(operativePage, QStringLiteral("Оперативные данные   "));
    servicePage = new ServicePage(pageControl);
    pageControl->addTab(servicePage, QStringLiteral("Сервис   "));
    modesPage = new ModesPage(document_, pageControl);
    pageControl->addTab(modesPage, QStringLiteral("Режимы   "));
    extendedPage = new ExtendedPage(pageControl);
    pageControl->addTab(extendedPage, QStringLiteral("Дополнительно..."));
    setCentralWidget(pageControl);

    // buildToolBar ends in updateWriteButtons, which reads servicePage; the page must therefore
    // exist by now, though it is not built yet.
    buildToolBar();
    buildStatusBar();
    mainPage->build();
    statisticsPage->build();
    servicePage->build(*this);
    modesPage->build(*this);
    extendedPage->build(*this);
    operativePage->build(statisticsPage->periodCycleList);
    extendedPage->buildLimiterTextSheet();
    readerTransfer = std::make_unique<ReaderTransfer>(*this);
    writeBack = new WriteBack(*this);
    protocolCommands = new ProtocolCommands(*this);

    // The first built-in skin is the design skin; "/alt" picks the second.
    skinManager = new platform::SkinManager(this);
    skinManager->setObjectName(QStringLiteral("sSkinManager1"));
    skinManager->SelectSkin(0);
    skinManager->SetActive(true);

    keyFilter = new ApplicationKeyFilter(this);
    // Installed on the application, the filter sees events before the receiving object does,
    // whichever window that object belongs to.
    qApp->installEventFilter(keyFilter);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        platform::ResizeWithinScreen(this, platform::SizeShowingWholePages(this));
        // Centres the window: with an area of 1920 by 1040 at the origin and a window of 1000 by
        // 700 the centres are (959, 519) and (499, 349), so it moves to (460, 170).
        move(area.center() - rect().center());
    }

    // Comes last because it writes to the page controls, the status panels and the skin manager
    // made above.
    initialise();
}

ViewerWindow::~ViewerWindow()
{
    // The filter is a child of the window and is deleted only in the base-class destructor, after
    // this class's members are gone. Removed here, it cannot call owner_ while the window is being
    // taken apart.
    qApp->removeEventFilter(keyFilter);
}

void ViewerWindow::setCompanions(ViewerActions* actions, InstallerDialog* installer)
{
    actions_ = actions;
    installer_ = installer;
}

void ViewerWindow::buildToolBar()
{
    toolBar = addToolBar(QString());
    toolBar->setObjectName(QStringLiteral("tbMain"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const auto button = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(toolBar);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        toolBar->addWidget(b);
        return b;
    };
    // Captions and hints of the action buttons come from their actions (ViewerActions).
    loadFromReaderButton = button("tbGetCopyr", QString(), QStyle::SP_DriveHDIcon);
    openFileButton = button("tbGetFile", QString(), QStyle::SP_DialogOpenButton);
    saveButton = button("tbSave", QString(), QStyle::SP_DialogSaveButton);
    writeToReaderToolButton = button("tbPkrSave", QString(), QStyle::SP_DriveFDIcon);
    toolBar->addSeparator();
    periodStartButton = button("tbStartReport", QString(), QStyle::SP_FileDialogStart);
    previewButton = button("tbPreview", QStringLiteral("Просмотр"), QStyle::SP_FileDialogContentsView);
    printButton = button("tbPrint", QStringLiteral("Печать"), QStyle::SP_FileDialogDetailedView);
    saveHtmlButton = button("tbSaveHTML", QStringLiteral("HTML"), QStyle::SP_FileIcon);
    toolBar->addSeparator();
    exitButton = button("tbShutDown", QString(), QStyle::SP_DialogCloseButton);
    // InstantPopup opens the button's menu on a press and does not trigger the button's own
    // action, so these three work through their menus alone.
    for (QToolButton* b : {previewButton, printButton, saveHtmlButton})
        b->setPopupMode(QToolButton::InstantPopup);
    setFileButtonsEnabled(false);
}

void ViewerWindow::buildStatusBar()
{
    statusLine = new QStatusBar(this);
    statusLine->setObjectName(QStringLiteral("StatusBar1"));
    statusLine->setSizeGripEnabled(false);
    setStatusBar(statusLine);
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(statusLine);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(kPanelWidths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        if (i == 0 || i == 2)
            panel->setAlignment(Qt::AlignCenter);
        statusLine->addWidget(panel);
        statusPanels[static_cast<std::size_t>(i)] = panel;
    }
}

void ViewerWindow::initialise()
{
    document_.sensorCount = 4;
    // The edition decides first what is visible. applySwitches, called further down, can only
    // reveal more; in the reverse order these lines could hide again what a switch had asked for.
    pageControl->setTabVisible(pageControl->indexOf(extendedPage), windows::kFullBuild);
    servicePage->eraseRecorderCheck->setVisible(windows::kFullBuild);

    // A missing file gives the defaults: the four adjuster fields come up empty and the operator
    // name is the built-in one.
    const ViewerSettings settings = ReadViewerSettings(platform::AppPaths::IniPath());
    state_.fallbackOperator = settings.fallbackOperator;
    servicePage->adjusterNameEdit->setText(settings.fio);
    servicePage->adjusterWorkplaceEdit->setText(settings.mestoR);
    servicePage->adjusterCertificateEdit->setText(settings.nomer);
    servicePage->certificateValidityEdit->setText(settings.srok);

    extendedPage->shareFirstPortItems();

    state_.tempFolder = QDir::tempPath();

    // The bar is a child of panel 1 and is placed by hand, as no layout manages it: the panel is
    // 100 wide, and 1 pixel less at each side gives 98.
    transferProgress = new QProgressBar(statusPanels[1]);
    transferProgress->setObjectName(QStringLiteral("ProgressBar1"));
    transferProgress->setTextVisible(false);
    transferProgress->setGeometry(1, 2, kPanelWidths[1] - 2, statusLine->sizeHint().height() - 4);
    transferProgress->setVisible(false);
    setAcceptDrops(true);

    registerFileType();

    switches_ = ParseCommandLine(args_);
    applySwitches();

    if (!switches_.file.isEmpty()) {
        if (HasDataFileExtension(switches_.file)) {
            // The file is only noted here; prepareShownWindow reads it when the window is shown.
            // Its path appears at once, while Save stays disabled until document_.loaded is true.
            state_.startupFile = switches_.file;
            showFileName(state_.startupFile);
            setFileButtonsEnabled(true);
        } else {
            platform::ShowMessage(kWrongExtensionMessage);
        }
    }
}

void ViewerWindow::registerFileType()
{
    platform::RegisterFileType({QStringLiteral("nrv2"), QStringLiteral("application/x-nrv2file"),
                                QStringLiteral("Файл данных регистратора параметров"),
                                QStringLiteral("nrv2file"), QStringLiteral("NRV"),
                                platform::AppPaths::ExePath()});
}

bool ViewerWindow::serviceMode() const
{
    return windows::kFullBuild || switches_.serviceMode;
}

// Each switch only adds to what initialise has set, and an absent one changes nothing. The service
// switch reveals both the extended page and the erase box; the extended-page switch reveals the
// page alone.
void ViewerWindow::applySwitches()
{
    if (switches_.serviceMode) {
        pageControl->setTabVisible(pageControl->indexOf(extendedPage), true);
        servicePage->eraseRecorderCheck->setVisible(true);
    }
    if (switches_.extendedPage)
        pageControl->setTabVisible(pageControl->indexOf(extendedPage), true);
    if (switches_.fileButton)
        servicePage->writeToFileButton->setVisible(true);
    if (switches_.skipVersionCheck)
        state_.skipVersionCheck = true;
    if (switches_.altSkin)
        skinManager->SelectSkin(1);
}

void ViewerWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and must not reset the page contents. A show made by the program does run the
    // preparation, also after a hide.
    if (!event->spontaneous())
        prepareShownWindow();
}

void ViewerWindow::prepareShownWindow()
{
    showVersion();

    // Brings these pages forward in turn and ends on mainPage, which therefore stays the current
    // one; keep it last when adding a page.
    for (QWidget* page :
         std::initializer_list<QWidget*>{extendedPage, servicePage, statisticsPage, operativePage, mainPage})
        pageControl->setCurrentWidget(page);
    pageControl->setFocus();

    mainPage->calibrationList->clear();
    // One row for each pair of mode and sensor, sensors running fastest. With 4 sensors that makes
    // 16 rows, and mode 2, sensor 3 is at index (2 - 1) * 4 + (3 - 1) = 6.
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= document_.sensorCount; ++j) {
            QStringList texts{QStringLiteral("Режим №%1").arg(i), QStringLiteral("Датчик №%1").arg(j),
                              QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("-1")};
            // Only the rows of mode 1 get a sixth column.
            if (i == 1)
                texts << QStringLiteral("-1");
            mainPage->calibrationList->addTopLevelItem(new QTreeWidgetItem(texts));
        }
    }

    const std::pair<const char*, int> contexts[] = {
        {"PageControl1", 9999}, {"tsMain", 2},     {"tsRegData", 3},         {"tsOper", 4},
        {"tsTools", 5},         {"tsExtended", 6}, {"gbIntervalReport", 12}, {"chbSetRTC", 16},
        {"chbEditPKR", 17},     {"chbNormir", 18}, {"chbErase", 19},         {"chbProgram", 20}};
    setProperty(kHelpContext, 9999);
    // Controls are looked up by object name among the window's descendants. A name that is not
    // found is skipped without a message, so renaming a control means changing this table too.
    for (const auto& [name, context] : contexts) {
        if (QWidget* w = findChild<QWidget*>(QLatin1String(name)))
            w->setProperty(kHelpContext, context);
    }

    const std::pair<QLineEdit*, int> limits[] = {
        {mainPage->recorderTypeEdit, 32},   {mainPage->craneTypeEdit, 32},
        {mainPage->recorderMakerEdit, 50},  {mainPage->installerNameEdit, 50},
        {mainPage->craneMakerEdit, 50},     {mainPage->craneOwnerEdit, 50},
        {mainPage->recorderSerialEdit, 16}, {mainPage->craneSerialEdit, 16},
        {mainPage->craneGroupEdit, 2},      {mainPage->commissioningDateEdit, 20}};
    // Set before the start-up file is opened: QLineEdit cuts text set by the program at this limit
    // too, not just typed text.
    for (const auto& [edit, length] : limits)
        edit->setMaxLength(length);

    statisticsPage->craneCheck->setChecked(true);

    if (!state_.startupFile.isEmpty()) {
        const QString path = state_.startupFile;
        // loadDataFile touches neither the path panel nor the file buttons, so both are settled
        // here. The buttons are set again although initialise enabled them, because
        // document_.loaded is now true and Save depends on it.
        if (loadDataFile(path)) {
            showOpenedFile(path);
            setFileButtonsEnabled(true);
        } else {
            // The refused file leaves the window as it was before the file was named: no path shown
            // and no file buttons, nothing having been opened.
            setPanelText(0, QString());
            statusPanels[0]->setToolTip(QString());
            setFileButtonsEnabled(false);
        }
        // Cleared so that a later show of the window does not open the file again over whatever
        // was loaded since.
        state_.startupFile.clear();
        pageControl->setCurrentWidget(mainPage);
    }
}

void ViewerWindow::showVersion()
{
    if (!platform::HasVersionInfo())
        return;
    // The file version is only tested for presence; the text shown is ProgramTitle.
    if (!platform::FileVersion().isEmpty())
        setPanelText(2, ProgramTitle);
    setWindowTitle(QStringLiteral("Регистратор параметров   ") + ProgramTitle);
    const QString company = platform::CompanyName();
    if (!company.isEmpty())
        setPanelText(3, company);
}

bool ViewerWindow::saveSettingsBeforeClose()
{
    // fallbackOperator keeps its default in s, which does no harm: WriteViewerSettings does not
    // write that member, so the value in the file is not replaced by it.
    ViewerSettings s;
    s.fio = servicePage->adjusterNameEdit->text();
    s.mestoR = servicePage->adjusterWorkplaceEdit->text();
    s.nomer = servicePage->adjusterCertificateEdit->text();
    s.srok = servicePage->certificateValidityEdit->text();
    // A settings file that cannot be written does not keep the program open, but the adjuster learns
    // that the entered data were not kept.
    try {
        WriteViewerSettings(platform::AppPaths::IniPath(), s);
    } catch (const std::exception& e) {
        platform::ShowMessage(QStringLiteral("Не удалось сохранить настройки программы: ") +
                              QString::fromUtf8(e.what()));
    }
    return true;
}

void ViewerWindow::releaseOnClose()
{
    delete transferProgress;
    // The window object can outlive its closing, so no dangling pointer may stay behind. A second
    // close then deletes null, which does nothing.
    transferProgress = nullptr;
    if (QChart* chart = statisticsPage->craneLoadChart->chart()) {
        for (QAbstractSeries* series : chart->series()) {
            // QAreaSeries is not a QXYSeries and holds no points itself: its edges are line
            // series, of which the upper one is emptied here.
            if (auto* xy = qobject_cast<QXYSeries*>(series))
                xy->clear();
            else if (auto* area = qobject_cast<QAreaSeries*>(series))
                area->upperSeries()->clear();
        }
    }
}

void ViewerWindow::closeEvent(QCloseEvent* event)
{
    // A transfer with the reader runs inside this window's handlers: the window stays until it ends.
    if (platform::LinkBusy::held()) {
        // Refused before anything is saved or released, so a running transfer keeps its progress
        // bar.
        event->ignore();
        return;
    }
    if (!saveSettingsBeforeClose()) {
        event->ignore();
        return;
    }
    // Done only once the close can no longer be refused, because the progress bar is gone from
    // here on.
    releaseOnClose();
    event->accept();
}

// True means the shortcut was carried out, and the key filter then leaves the key out of the
// recording. Everything else gives false, including Ctrl+Alt+Space while no identification dialog
// is open.
bool ViewerWindow::handleHiddenShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    // Drops other modifier bits, such as the keypad one, and then demands an exact match of the
    // four named: Ctrl+Alt+N passes, Ctrl+Alt+Shift+N does not.
    const auto mods =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    if (mods != (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (key == Qt::Key_Space) {
        QWidget* ident = nullptr;
        // The dialog is found by object name among the visible top-level windows, so this class
        // needs no pointer to it. Its name and those of the three children looked up below must
        // stay as spelled here.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("fIdent") && w->isVisible())
                ident = w;
        }
        if (!ident)
            return false;
        auto* op = ident->findChild<QLineEdit*>(QStringLiteral("eOperator"));
        auto* code = ident->findChild<QLineEdit*>(QStringLiteral("ePassword"));
        auto* ok = ident->findChild<QAbstractButton*>(QStringLiteral("bbOk"));
        if (!op || !code || !ok)
            return false;
        const QString adjuster = servicePage->adjusterNameEdit->text();
        // What stands in the service page's field counts, saved or not; the fallback name is used
        // only when that field is empty.
        op->setText(adjuster.isEmpty() ? state_.fallbackOperator : adjuster);
        code->setText(platform::ReadAccessSetting(platform::access::ServiceAccessCode));
        ok->click(); // a dialog that still refuses the fields keeps its OK disabled, and nothing happens
        return true;
    }
    // Until setCompanions has supplied the installer dialog the combination is not taken and goes
    // on as an ordinary key.
    if (key == Qt::Key_N && installer_) {
        installer_->show();
        return true;
    }
    return false;
}

bool ViewerWindow::takeEditingShortcut(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier);
    // Both comparisons are exact: Alt together with Ctrl, or a second mouse button held down, is
    // not the shortcut.
    if (held != Qt::AltModifier || buttons != Qt::LeftButton)
        return false;
    QCheckBox* box = nullptr;
    // The check boxes sit on the service page, although they open the modes page and the main page
    // for editing. On other tabs box stays null and the press is not taken.
    if (pageControl->currentIndex() == kModesPageIndex)
        box = servicePage->programParametersCheck;
    else if (pageControl->currentIndex() == kMainPageIndex)
        box = servicePage->editIdentificationCheck;
    if (!box)
        return false;
    box->setChecked(true); // an already checked box stays checked
    return true;
}

// A Z starts the recording afresh at any point, which loses nothing because the sequence has Z
// only at its beginning. Other keys are ignored until a Z has been pressed. Text and count must be
// reset together, since the count decides when the text is compared.
bool ViewerWindow::recordShortcutKey(int key)
{
    if (key == Qt::Key_Z) {
        keyRecording_ = true;
        keyMatched_ = false;
        keyText_.clear();
        keyCount_ = 0;
    } else if (!keyRecording_) {
        return false;
    }
    keyText_ += QString::number(key);
    ++keyCount_;
    // Compared on the 19th key, counting the Z, so a wrong key has no effect until then. A
    // mismatch ends the recording, and nothing more is collected before the next Z.
    if (keyCount_ == 19 && !keyMatched_) {
        if (keyText_ == keySequenceText()) {
            keyMatched_ = true;
            platform::ShowMessage(QStringLiteral("Взаимно! :)"));
        } else {
            keyRecording_ = false;
            keyText_.clear();
            keyCount_ = 0;
        }
    }
    return false;
}

// Files

QString ViewerWindow::dataFolder() const
{
    return platform::AppPaths::DataDir(QStringLiteral("Данные"));
}

// On false the document and openedFileSize_ are unchanged and the reason has been shown. On true
// the caller still has to show the path and refresh the buttons, as openDroppedFiles does. Errors
// while filling the lists are reported by showSummaryAndRecords and do not turn the result into
// false.
bool ViewerWindow::loadDataFile(const QString& path)
{
    // The file is read aside: a file that cannot be read or is refused for its data version leaves the
    // shown recorder, its image and the status bar as they were, so that Save still writes what is shown.
    records::TRecorderImage& read = fileImage_;
    QString error;
    qint64 size = 0;
    if (!ReadDataFile(path, read, error, &size)) {
        platform::ShowMessage(error);
        return false;
    }
    if (!state_.skipVersionCheck && !HasDataVersion(read)) {
        platform::ShowMessage(kWrongVersionMessage);
        return false;
    }
    // From here on the new file replaces the old one. Its size is taken over only now, so that
    // showOpenedFile cannot describe a file that was refused.
    document_.image = read;
    openedFileSize_ = size;
    // Must be set before the chain runs: showSummaryAndRecords returns at once while it is false.
    document_.loaded = true;
    document_.fromReader = false;
    // The period begins on the installation day until loadPeriodStartFile puts the reading time of
    // a start file in its place.
    document_.periodStartDate = document_.image.get<std::int32_t>(kInstallDayOffset);
    runDecodingChain(true);
    return true;
}

bool ViewerWindow::loadPeriodStartFile(const QString& path)
{
    // An image refused for its data version is not decoded by subtracting a good start file from it.
    if (!state_.skipVersionCheck && !HasDataVersion(document_.image)) {
        platform::ShowMessage(kWrongVersionMessage);
        return false;
    }
    records::TRecorderImage start;
    QString error;
    if (!ReadDataFile(path, start, error)) {
        platform::ShowMessage(error);
        return false;
    }
    // A start file that fails its checks leaves the image and its state as they were.
    if (!state_.skipVersionCheck && !HasDataVersion(start)) {
        platform::ShowMessage(kWrongVersionMessage);
        return false;
    }
    double startDate = 0;
    try {
        // Both this call and ReadingDateTime stand inside the try, so an exception from either is
        // reported and the start file refused while the document is still untouched.
        if (!SameRecorder(document_.image, start)) {
            platform::ShowMessage(kWrongPeriodFileMessage);
            return false;
        }
        startDate = ReadingDateTime(start);
    } catch (const std::exception& e) {
        platform::ShowMessage(QString::fromUtf8(e.what()));
        return false;
    }
    document_.loaded = true;
    // Changes the shown image in place: saveDataFile afterwards writes the reduced image, and the
    // former one has to be loaded again to get it back.
    SubtractPeriodStart(document_.image, start);
    document_.periodStartDate = startDate;
    runDecodingChain(false);
    return true;
}

void ViewerWindow::runDecodingChain(bool fromFile)
{
    showIdentification();
    modesPage->showCraneCapacity();
    classifyCrane();
    showSummaryAndRecords();
    // After a period start is subtracted the image grid is not refilled and keeps the bytes it
    // had, and the setup date is not checked again.
    if (fromFile) {
        fillImageGrid(0, document_.image.data(), records::TRecorderImage::size());
        checkSetupDate();
    }
}

bool ViewerWindow::saveDataFile(const QString& path)
{
    QString error;
    if (!WriteDataFile(path, document_.image, error)) {
        platform::ShowMessage(error);
        return false;
    }
    return true;
}

// Takes the first path only. A path that does not exist or names a folder is ignored without a
// message, while a wrong extension is reported.
void ViewerWindow::openDroppedFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const QString& path = paths.first();
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return;
    if (!HasDataFileExtension(path)) {
        platform::ShowMessage(kWrongExtensionMessage);
        return;
    }
    if (loadDataFile(path)) {
        showOpenedFile(path);
        setFileButtonsEnabled(true);
    }
}

QString ViewerWindow::proposedFileName() const
{
    // An image that was refused is not decoded: the page still shows the previous recorder's date and
    // serial, which must not name this one's file.
    if (!document_.loaded)
        return ProposedSaveName(document_.image.longTermBlock().ReadingDate.ToString(),
                                document_.image.recorderSerial());
    // Uses the fields as they stand on the page, so an edited serial number goes into the proposed
    // name.
    return ProposedSaveName(mainPage->readingDateEdit->text(), mainPage->recorderSerialEdit->text());
}

void ViewerWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // No file is taken while a transfer with the reader fills or sends the image.
    if (event->mimeData()->hasUrls() && !platform::LinkBusy::held())
        event->acceptProposedAction();
}

void ViewerWindow::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // Links that are not local files are dropped before the first path is picked: a web link
    // followed by a data file opens the data file.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    event->acceptProposedAction();
    openDroppedFiles(paths);
}

// The decoding steps and the reader operations belong to their pages.

bool ViewerWindow::showIdentification()
{
    return mainPage->showIdentification();
}

void ViewerWindow::showSummaryAndRecords()
{
    if (!document_.loaded)
        return;
    // The steps share one try, so the first that throws also keeps the later ones from running;
    // showRecords comes last and depends on all the others having passed.
    try {
        mainPage->showLongTermSummary();

        statisticsPage->showCraneLoadDistribution();

        QString info = document_.image.limiterText();
        info.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        extendedPage->limiterInfoText->setPlainText(info);

        operativePage->showRecords();
    } catch (const std::exception& e) {
        // What was filled stays; the lists are left as far as they got, and the user learns they are
        // incomplete.
        platform::ShowMessage(
            QStringLiteral("Ошибка вывода списков рабочих циклов и срабатываний ограничителя: ") +
            QString::fromUtf8(e.what()));
    }
}

void ViewerWindow::classifyCrane()
{
    statisticsPage->classifyCrane();
}

void ViewerWindow::fillImageGrid(std::size_t start, const std::uint8_t* bytes, std::size_t length)
{
    extendedPage->fillImageGrid(start, bytes, length);
}

void ViewerWindow::loadFromReader()
{
    readerTransfer->loadFromReader();
}

void ViewerWindow::writeToReader()
{
    writeBack->writeToReader();
}

// Shell helpers

void ViewerWindow::setFileButtonsEnabled(bool enabled)
{
    // Set document_.loaded before calling this, because Save and the write buttons read it here.
    // With enabled true but nothing loaded, as when a start-up file has only been named, the
    // report buttons are on and Save is off.
    for (QToolButton* b : {periodStartButton, saveHtmlButton, printButton, previewButton})
        b->setEnabled(enabled);
    // Only an accepted image is written to a file.
    saveButton->setEnabled(enabled && document_.loaded);
    updateWriteButtons();
}

void ViewerWindow::updateWriteButtons()
{
    // The null test covers the call from buildToolBar, which comes before servicePage->build.
    for (QWidget* b : std::initializer_list<QWidget*>{writeToReaderToolButton, servicePage->writeToReaderButton})
        if (b)
            b->setEnabled(document_.loaded);
}

void ViewerWindow::showFileName(const QString& path, const QString& note)
{
    QLabel* panel = statusPanels[0];
    const QFontMetrics metrics = panel->fontMetrics();
    // The note's width is set aside first, so only the path is shortened. With a frame 1 pixel
    // wide and a note of 150, 400 - 2 - 8 - 150 leaves 240 pixels for the path.
    const int room = kPanelWidths[0] - 2 * panel->frameWidth() - 8 - metrics.horizontalAdvance(note);
    setPanelText(0, metrics.elidedText(QDir::toNativeSeparators(path), Qt::ElideMiddle, room) + note);
    panel->setToolTip(QDir::toNativeSeparators(path) + note);
}

void ViewerWindow::showOpenedFile(const QString& path)
{
    const auto full = static_cast<qint64>(records::TRecorderImage::size());
    // Relies on openedFileSize_ from the last accepted loadDataFile, so call it only after that
    // succeeded. If an image had 1000 bytes and the file 600, the note would give 600 of 1000; a
    // file of full size gets no note.
    if (openedFileSize_ < full)
        showFileName(path, QStringLiteral("  (%1 байт из %2)").arg(openedFileSize_).arg(full));
    else
        showFileName(path);
}

// panel must be 0 to 3: std::array's operator[] does not check its index. The same holds for
// setPanelText.
QString ViewerWindow::panelText(int panel) const
{
    return statusPanels[static_cast<std::size_t>(panel)]->text();
}

void ViewerWindow::setPanelText(int panel, const QString& text)
{
    statusPanels[static_cast<std::size_t>(panel)]->setText(text);
}

} // namespace nrv
