#include "nrv/ViewerWindow.h"

#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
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
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QXYSeries>

#include "nrv/DataFiles.h"
#include "nrv/PageControls.h"
#include "nrv/ViewerSettings.h"
#include "platform/AccessSettings.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/FileTypes.h"
#include "platform/Skins.h"
#include "platform/Version.h"

namespace nrv
{

const QString ProgramTitle = QStringLiteral("NRV v2.1");
QString PortName;
QString TempFolder;
QString StartupFile;
QString FallbackOperator;
bool ImageLoaded = false;
bool SkipVersionCheck = false;
ViewerWindow* viewerWindow = nullptr;

void ResetProgramState()
{
    PortName.clear();
    TempFolder.clear();
    StartupFile.clear();
    FallbackOperator = QStringLiteral("Мастер");
    ImageLoaded = false;
    SkipVersionCheck = false;
}

namespace
{

constexpr int kPanelWidths[4] = {400, 100, 150, 200};
constexpr char kHelpContext[] = "helpContext";

// A Z followed by 18 keys; the recording of FormShortCut is compared with it as decimal key codes.
constexpr int kKeySequence[19] = {Qt::Key_Z, Qt::Key_S, Qt::Key_P, Qt::Key_A, Qt::Key_S, Qt::Key_I, Qt::Key_B,
                                  Qt::Key_O, Qt::Key_V, Qt::Key_A, Qt::Key_M, Qt::Key_N, Qt::Key_R, Qt::Key_V,
                                  Qt::Key_K, Qt::Key_R, Qt::Key_A, Qt::Key_N, Qt::Key_1};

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
    if (owner_->ApplicationEvents1ShortCut(key->key(), key->modifiers()))
        return false;
    if (widget->window() == owner_)
        owner_->FormShortCut(key->key());
    return false;
}

ViewerWindow::ViewerWindow(const QStringList& args, QWidget* parent) : QMainWindow(parent), args_(args)
{
    viewerWindow = this;
    setObjectName(QStringLiteral("fMain"));
    setMinimumSize(880, 480);
    setProperty(kHelpContext, 9999);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsMain = controls::Sheet(PageControl1, "tsMain", QStringLiteral("Главная   "));
    tsRegData = controls::Sheet(PageControl1, "tsRegData", QStringLiteral("Статистическая информация   "));
    tsOper = controls::Sheet(PageControl1, "tsOper", QStringLiteral("Оперативные данные   "));
    tsTools = controls::Sheet(PageControl1, "tsTools", QStringLiteral("Сервис   "));
    tsRegim = controls::Sheet(PageControl1, "tsRegim", QStringLiteral("Режимы   "));
    tsExtended = controls::Sheet(PageControl1, "tsExtended", QStringLiteral("Дополнительно..."));
    setCentralWidget(PageControl1);

    buildToolBar();
    buildStatusBar();
    buildMainPage();
    buildRegDataPage();
    buildToolsPage();
    buildRegimPage();
    buildExtendedPage();
    buildOperPage();
    buildLimiterTextSheet();

    // The first built-in skin is the design skin; "/alt" picks the second.
    sSkinManager1 = new platform::SkinManager(this);
    sSkinManager1->setObjectName(QStringLiteral("sSkinManager1"));
    sSkinManager1->SelectSkin(0);
    sSkinManager1->SetActive(true);

    ApplicationEvents1 = new ApplicationKeyFilter(this);
    qApp->installEventFilter(ApplicationEvents1);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(minimumSize());
        move(area.center() - rect().center());
    }

    FormCreate();
}

ViewerWindow::~ViewerWindow()
{
    qApp->removeEventFilter(ApplicationEvents1);
    if (viewerWindow == this)
        viewerWindow = nullptr;
}

void ViewerWindow::buildToolBar()
{
    tbMain = addToolBar(QString());
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setMovable(false);
    tbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const auto button = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(tbMain);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tbMain->addWidget(b);
        return b;
    };
    // Captions and hints of the action buttons come from their actions (viewerActions).
    tbGetCopyr = button("tbGetCopyr", QString(), QStyle::SP_DriveHDIcon);
    tbGetFile = button("tbGetFile", QString(), QStyle::SP_DialogOpenButton);
    tbSave = button("tbSave", QString(), QStyle::SP_DialogSaveButton);
    tbMain->addSeparator();
    tbStartReport = button("tbStartReport", QString(), QStyle::SP_FileDialogStart);
    tbPreview = button("tbPreview", QStringLiteral("Просмотр"), QStyle::SP_FileDialogContentsView);
    tbPrint = button("tbPrint", QStringLiteral("Печать"), QStyle::SP_FileDialogDetailedView);
    tbSaveHTML = button("tbSaveHTML", QStringLiteral("HTML"), QStyle::SP_FileIcon);
    tbMain->addSeparator();
    tbShutDown = button("tbShutDown", QString(), QStyle::SP_DialogCloseButton);
    for (QToolButton* b : {tbPreview, tbPrint, tbSaveHTML})
        b->setPopupMode(QToolButton::InstantPopup);
    SetFileButtonsEnabled(false);
}

void ViewerWindow::buildStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(kPanelWidths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        if (i == 0 || i == 2)
            panel->setAlignment(Qt::AlignCenter);
        StatusBar1->addWidget(panel);
        StatusPanels[static_cast<std::size_t>(i)] = panel;
    }
}

void ViewerWindow::buildToolsPage()
{
    auto* layout = new QVBoxLayout(tsTools);
    PageControl2 = new QTabWidget(tsTools);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    layout->addWidget(PageControl2);
    sTabSheetOperations = controls::Sheet(PageControl2, "sTabSheetOperations", QStringLiteral("Операции"));
    sTabSheet7 = controls::Sheet(PageControl2, "sTabSheet7", QStringLiteral("Дополнительно"));
    sTabSheet8 = controls::Sheet(PageControl2, "sTabSheet8", QStringLiteral("Логи"));
    sTabSheetNaladchik = controls::Sheet(PageControl2, "sTabSheetNaladchik", QStringLiteral("Наладчик"));

    auto* ops = new QVBoxLayout(sTabSheetOperations);
    chbSetRTC = controls::CheckBox(sTabSheetOperations, "chbSetRTC",
                                   QStringLiteral("Установить часы реального времени"));
    chbEditPKR = controls::CheckBox(sTabSheetOperations, "chbEditPKR",
                                    QStringLiteral("Изменить идентификационную информацию"));
    chbNormir =
        controls::CheckBox(sTabSheetOperations, "chbNormir", QStringLiteral("Коррекция значений нормировки"));
    chbProgram =
        controls::CheckBox(sTabSheetOperations, "chbProgram", QStringLiteral("Изменить параметры программы"));
    chbErase = controls::CheckBox(sTabSheetOperations, "chbErase",
                                  QStringLiteral("Удалить данные регистратора параметров"));
    BitBtn1 = new QPushButton(QStringLiteral("Записать в файл"), sTabSheetOperations);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setVisible(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{chbSetRTC, chbEditPKR, chbNormir, chbProgram, chbErase, BitBtn1})
        ops->addWidget(w);
    ops->addStretch(1);

    auto* group = new QGroupBox(QStringLiteral("Идентификация наладчика"), sTabSheetNaladchik);
    auto* form = new QFormLayout(group);
    eFIO_Naladchika = controls::LineEdit(group, "eFIO_Naladchika", false);
    eMestoRaboty = controls::LineEdit(group, "eMestoRaboty", false);
    eNomer_Ydostovereniya = controls::LineEdit(group, "eNomer_Ydostovereniya", false);
    eSrokDeistviya = controls::LineEdit(group, "eSrokDeistviya", false);
    form->addRow(QStringLiteral("Ф.И.О."), eFIO_Naladchika);
    form->addRow(QStringLiteral("Место работы"), eMestoRaboty);
    form->addRow(QStringLiteral("№ удостоверения, дата и место выдачи"), eNomer_Ydostovereniya);
    form->addRow(QStringLiteral("Срок действия удостоверения"), eSrokDeistviya);
    auto* outer = new QVBoxLayout(sTabSheetNaladchik);
    outer->addWidget(group);
    outer->addStretch(1);
}

void ViewerWindow::buildRegimPage()
{
    auto* layout = new QHBoxLayout(tsRegim);
    sgVylet = new QTableWidget(16, 3, tsRegim);
    sgVylet->setObjectName(QStringLiteral("sgVylet"));
    sgDeltaL = new QTableWidget(6, 2, tsRegim);
    sgDeltaL->setObjectName(QStringLiteral("sgDeltaL"));
    for (QTableWidget* g : {sgVylet, sgDeltaL}) {
        g->verticalHeader()->setVisible(false);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        layout->addWidget(g);
    }
}

void ViewerWindow::buildExtendedPage()
{
    auto* layout = new QVBoxLayout(tsExtended);
    PageControlExtended = new QTabWidget(tsExtended);
    PageControlExtended->setObjectName(QStringLiteral("PageControlExtended"));
    layout->addWidget(PageControlExtended);
    sTabSheet2 = controls::Sheet(PageControlExtended, "sTabSheet2",
                                 QStringLiteral("Конфигурация портов Ввода-Вывода"));
    sTabSheet3 = controls::Sheet(PageControlExtended, "sTabSheet3", QStringLiteral("Глобальные настройки"));
    sTabSheet6 =
        controls::Sheet(PageControlExtended, "sTabSheet6", QStringLiteral("Информация об ограничителе"));
    sTabSheetImage = controls::Sheet(PageControlExtended, "sTabSheetImage", QStringLiteral("Образ данных"));
    PageControlExtended->setTabVisible(PageControlExtended->indexOf(sTabSheet3), false);

    auto* grid = new QHBoxLayout(sTabSheet2);
    auto* inputs = new QVBoxLayout;
    auto* outputs = new QVBoxLayout;
    grid->addLayout(inputs);
    grid->addLayout(outputs);
    for (std::size_t i = 0; i < In.size(); ++i) {
        In[i] = new QComboBox(sTabSheet2);
        In[i]->setObjectName(QStringLiteral("In%1").arg(i + 1));
        inputs->addWidget(In[i]);
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = new QComboBox(sTabSheet2);
        out[i]->setObjectName(QStringLiteral("out%1").arg(i + 1));
        outputs->addWidget(out[i]);
    }
    In[0]->addItems({QStringLiteral("Не используется"), QStringLiteral("---"), QStringLiteral("---"),
                     QStringLiteral("Режим экскаватора"), QStringLiteral("Блокировка")});
    for (int k = 1; k <= 8; ++k)
        out[0]->addItem(QStringLiteral("Out %1").arg(k));
}

void ViewerWindow::FormCreate()
{
    SensorCount = 4;
    PageControl1->setTabVisible(PageControl1->indexOf(tsExtended), FullBuild);
    chbErase->setVisible(FullBuild);

    const ViewerSettings settings = ReadViewerSettings(platform::AppPaths::IniPath());
    FallbackOperator = settings.fallbackOperator;
    eFIO_Naladchika->setText(settings.fio);
    eMestoRaboty->setText(settings.mestoR);
    eNomer_Ydostovereniya->setText(settings.nomer);
    eSrokDeistviya->setText(settings.srok);

    QStringList inputItems, outputItems;
    for (int i = 0; i < In[0]->count(); ++i)
        inputItems << In[0]->itemText(i);
    for (int i = 0; i < out[0]->count(); ++i)
        outputItems << out[0]->itemText(i);
    for (std::size_t i = 1; i < In.size(); ++i) {
        In[i]->clear();
        In[i]->addItems(inputItems);
    }
    for (std::size_t i = 1; i < out.size(); ++i) {
        out[i]->clear();
        out[i]->addItems(outputItems);
    }

    TempFolder = QDir::tempPath();

    ProgressBar1 = new QProgressBar(StatusPanels[1]);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(1, 2, kPanelWidths[1] - 2, StatusBar1->sizeHint().height() - 4);
    ProgressBar1->setVisible(false);
    setAcceptDrops(true);

    registerFileType();

    switches_ = ParseCommandLine(args_);
    applySwitches();

    if (!switches_.file.isEmpty()) {
        if (HasDataFileExtension(switches_.file)) {
            StartupFile = switches_.file;
            ShowFileName(StartupFile);
            SetFileButtonsEnabled(true);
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

void ViewerWindow::applySwitches()
{
    if (switches_.serviceMode) {
        PageControl1->setTabVisible(PageControl1->indexOf(tsExtended), true);
        chbErase->setVisible(true);
    }
    if (switches_.extendedPage)
        PageControl1->setTabVisible(PageControl1->indexOf(tsExtended), true);
    if (switches_.fileButton)
        BitBtn1->setVisible(true);
    if (switches_.skipVersionCheck)
        SkipVersionCheck = true;
    if (switches_.altSkin)
        sSkinManager1->SelectSkin(1);
}

void ViewerWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void ViewerWindow::FormShow()
{
    ShowVersion();

    for (QWidget* page : {tsExtended, tsTools, tsRegData, tsOper, tsMain})
        PageControl1->setCurrentWidget(page);
    PageControl1->setFocus();

    lvCalibr->clear();
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= SensorCount; ++j) {
            QStringList texts{QStringLiteral("Режим №%1").arg(i), QStringLiteral("Датчик №%1").arg(j),
                              QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("-1")};
            if (i == 1)
                texts << QStringLiteral("-1");
            lvCalibr->addTopLevelItem(new QTreeWidgetItem(texts));
        }
    }

    sgVylet->setHorizontalHeaderLabels(
        {QStringLiteral("№ зоны"), QStringLiteral("Вылет, м"), QStringLiteral("Нагрузка, т")});
    sgDeltaL->setHorizontalHeaderLabels({QStringLiteral("Град."), QStringLiteral("dL, м")});
    for (int r = 0; r < sgDeltaL->rowCount(); ++r)
        sgDeltaL->setItem(r, 0, new QTableWidgetItem(QString::number(3 * r)));

    const std::pair<const char*, int> contexts[] = {
        {"PageControl1", 9999}, {"tsMain", 2},     {"tsRegData", 3},         {"tsOper", 4},
        {"tsTools", 5},         {"tsExtended", 6}, {"gbIntervalReport", 12}, {"chbSetRTC", 16},
        {"chbEditPKR", 17},     {"chbNormir", 18}, {"chbErase", 19},         {"chbProgram", 20}};
    setProperty(kHelpContext, 9999);
    for (const auto& [name, context] : contexts) {
        if (QWidget* w = findChild<QWidget*>(QLatin1String(name)))
            w->setProperty(kHelpContext, context);
    }

    const std::pair<QLineEdit*, int> limits[] = {
        {eRegType, 32}, {eMarka, 32},  {eRegProd, 50}, {eRegSetupName, 50}, {eProd, 50},
        {eOwner, 50},   {eRegNum, 16}, {eNumber, 16},  {eGroup, 2},         {eEnter, 20}};
    for (const auto& [edit, length] : limits)
        edit->setMaxLength(length);

    chbKran->setChecked(true);

    if (!StartupFile.isEmpty()) {
        const QString path = StartupFile;
        if (LoadDataFile(path)) {
            ShowFileName(path);
            SetFileButtonsEnabled(true);
        }
        StartupFile.clear();
        PageControl1->setCurrentWidget(tsMain);
    }
}

void ViewerWindow::ShowVersion()
{
    if (!platform::HasVersionInfo())
        return;
    if (!platform::FileVersion().isEmpty())
        SetPanelText(2, ProgramTitle);
    setWindowTitle(QStringLiteral("Регистратор параметров   ") + ProgramTitle);
    // The versioned copy that the program made of itself under one executable name has no use here.
    const QString company = platform::CompanyName();
    if (!company.isEmpty())
        SetPanelText(3, company);
}

bool ViewerWindow::FormCloseQuery()
{
    ViewerSettings s;
    s.fio = eFIO_Naladchika->text();
    s.mestoR = eMestoRaboty->text();
    s.nomer = eNomer_Ydostovereniya->text();
    s.srok = eSrokDeistviya->text();
    try {
        WriteViewerSettings(platform::AppPaths::IniPath(), s);
    } catch (const std::exception&) {
        // A settings file that cannot be written must not keep the program open.
    }
    return true;
}

void ViewerWindow::FormClose()
{
    delete ProgressBar1;
    ProgressBar1 = nullptr;
    if (QChart* chart = Chart1->chart()) {
        for (QAbstractSeries* series : chart->series()) {
            if (auto* xy = qobject_cast<QXYSeries*>(series))
                xy->clear();
            else if (auto* area = qobject_cast<QAreaSeries*>(series))
                area->upperSeries()->clear();
        }
    }
}

void ViewerWindow::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool ViewerWindow::ApplicationEvents1ShortCut(int key, Qt::KeyboardModifiers modifiers)
{
    const auto mods =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    if (mods != (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (key == Qt::Key_Space) {
        QWidget* ident = nullptr;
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
        op->setText(eFIO_Naladchika->text().isEmpty() ? FallbackOperator : eFIO_Naladchika->text());
        code->setText(platform::ReadAccessSetting(platform::access::ServiceAccessCode));
        ok->click(); // a dialog that still refuses the fields keeps its OK disabled, and nothing happens
        return true;
    }
    if (key == Qt::Key_N) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("fYstanovcshik")) {
                w->show();
                return true;
            }
        }
    }
    return false;
}

bool ViewerWindow::FormShortCut(int key)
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

QString ViewerWindow::DataFolder() const
{
    return platform::AppPaths::DataDir(QStringLiteral("Данные"));
}

bool ViewerWindow::LoadDataFile(const QString& path)
{
    QString error;
    if (!ReadDataFile(path, Image, error)) {
        platform::ShowMessage(error);
        return false;
    }
    if (!SkipVersionCheck && !HasDataVersion(Image)) {
        platform::ShowMessage(kWrongVersionMessage);
        ImageLoaded = false;
        return true;
    }
    ImageLoaded = true;
    PeriodStartDate = Image.get<std::int32_t>(kInstallDayOffset);
    runDecodingChain(true);
    return true;
}

bool ViewerWindow::LoadPeriodStartFile(const QString& path)
{
    // An image refused for its data version is not decoded by subtracting a good start file from it.
    if (!SkipVersionCheck && !HasDataVersion(Image)) {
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
    if (!SkipVersionCheck && !HasDataVersion(start)) {
        platform::ShowMessage(kWrongVersionMessage);
        return false;
    }
    double startDate = 0;
    try {
        if (!SameRecorder(Image, start)) {
            platform::ShowMessage(kWrongPeriodFileMessage);
            return false;
        }
        startDate = ReadingDateTime(start);
    } catch (const std::exception& e) {
        platform::ShowMessage(QString::fromUtf8(e.what()));
        return false;
    }
    ImageLoaded = true;
    SubtractPeriodStart(Image, start);
    PeriodStartDate = startDate;
    runDecodingChain(false);
    return true;
}

void ViewerWindow::runDecodingChain(bool fromFile)
{
    ShowIdentification();
    ClassifyCrane();
    ShowSummaryAndRecords();
    if (fromFile) {
        FillImageGrid(0, Image.data(), records::TRecorderImage::size());
        CheckSetupDate();
    }
}

bool ViewerWindow::SaveDataFile(const QString& path)
{
    QString error;
    if (!WriteDataFile(path, Image, error)) {
        platform::ShowMessage(error);
        return false;
    }
    return true;
}

void ViewerWindow::DropDataFile(const QStringList& paths)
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
    if (LoadDataFile(path)) {
        ShowFileName(path);
        SetFileButtonsEnabled(true);
    }
}

QString ViewerWindow::ProposedName() const
{
    // An image that was refused is not decoded: the page still shows the previous recorder's date and
    // serial, which must not name this one's file.
    if (!ImageLoaded)
        return ProposedSaveName(Image.longTermBlock().ReadingDate.ToString(), Image.recorderSerial());
    return ProposedSaveName(eDateCheck->text(), eRegNum->text());
}

void ViewerWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void ViewerWindow::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    event->acceptProposedAction();
    DropDataFile(paths);
}

// The decoding steps and the reader operations belong to their pages.

void ViewerWindow::FillImageGrid(std::size_t, const std::uint8_t*, std::size_t) {}

bool ViewerWindow::CheckSetupDate()
{
    return false;
}

void ViewerWindow::LoadFromReader() {}

void ViewerWindow::WriteToReader() {}

// Shell helpers

void ViewerWindow::SetFileButtonsEnabled(bool enabled)
{
    for (QToolButton* b : {tbStartReport, tbSave, tbSaveHTML, tbPrint, tbPreview})
        b->setEnabled(enabled);
}

void ViewerWindow::ShowFileName(const QString& path)
{
    QLabel* panel = StatusPanels[0];
    const int room = kPanelWidths[0] - 2 * panel->frameWidth() - 8;
    SetPanelText(0, panel->fontMetrics().elidedText(QDir::toNativeSeparators(path), Qt::ElideMiddle, room));
    panel->setToolTip(path);
}

QString ViewerWindow::PanelText(int panel) const
{
    return StatusPanels[static_cast<std::size_t>(panel)]->text();
}

void ViewerWindow::SetPanelText(int panel, const QString& text)
{
    StatusPanels[static_cast<std::size_t>(panel)]->setText(text);
}

} // namespace nrv
