/*
 * Shows the three records of the device (identification, settings and sensor normalisations) in
 * one dialog, lets them be edited, and writes them to the device or to a file. Each showing reads
 * the records from the device in that order, and the write button stays off until all three have
 * passed or a file has been loaded. The members ident, settings and normir hold the accepted
 * records, while edits live in the controls. The built... functions join the two, sending back the
 * original bytes wherever a control was not edited. Writing and saving build the normalisations on
 * a copy, so a refused set of rows does not reach the member.
 */
#include "luva_wifi/ParameterEditor.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QGridLayout>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstring>
#include <optional>

#include "luva_wifi/MainWindow.h"
#include "platform/AccessSettings.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/Text1251.h"
#include "platform/TcpClient.h"
#include "platform/WindowMove.h"
#include "windows/WholeValueEdit.h"
#include "windows/Edition.h"
#include "windows/OptionalDateEdit.h"
#include "windows/StoredValueField.h"
#include "windows/WriteConfirmation.h"

using windows::kFullBuild;

namespace luva
{

namespace
{

const QString kCaption = QStringLiteral("Изменение параметров");
const QString kNotLoaded =
    QStringLiteral("Ошибка прямой связи! Конфигурация не загружена! Перезапустите прибор ЗРТ!");
const QString kNoLink = QStringLiteral(
    "Нет связис прибором. Данные не записаны. Проверьте связь. Перезапустите программу.");
const QString kRestart = QStringLiteral("Для применения настроек перезапустите прибор.");
constexpr int kPageMinimumHeight = 300;
constexpr int kWideWidth = 1230;

// The index is the value of settings.Configuration as well as the position in the menu, so the
// order must agree with the rows in applyConfiguration. The last entry, 4, is the free
// configuration.
const std::array<QString, 5> kConfigurationCaptions = {
    QStringLiteral("ЗРТ-4... один датчик нагрузки"),
    QStringLiteral("ЗРТ-4... два датчика давления (поршень/шток)"),
    QStringLiteral("ЗРТ-4... два датчика нагрузки (две люльки)"),
    QStringLiteral("ЗРТ-4... четыре датчика нагрузки (тензопол)"),
    QStringLiteral("ЗРТ-4... Произвольная конфигурация"),
};

// Names a structure for the messages of writeToDevice. The numbers in brackets are the same as the
// captions of the three hidden write boxes. Normir leaves the switch and takes the final return,
// so every path returns a text.
QString structureName(device::LuvaStructure structure)
{
    switch (structure) {
    case device::LuvaStructure::Ident:
        return QStringLiteral("идентификация (4)");
    case device::LuvaStructure::Settings:
        return QStringLiteral("настройки (2)");
    case device::LuvaStructure::Normir:
        break;
    }
    return QStringLiteral("нормировки (1)");
}

// Two upper-case hexadecimal digits, padded with a zero: 10 gives "0A" and 255 gives "FF".
QString hex2(std::uint8_t value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// Takes the array by reference so that N is its declared length. The whole field is copied,
// including any zero bytes, because keepText later accepts only a copy of exactly N bytes.
template <std::size_t N> QByteArray fieldBytes(const std::uint8_t (&field)[N])
{
    return QByteArray(reinterpret_cast<const char*>(field), static_cast<qsizetype>(N));
}

// The bytes of a number as they lie in memory, the counterpart of the copy made in keptValue. A
// 16-bit year gives two bytes.
template <class T> QByteArray valueBytes(T value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// An unedited text goes back with every byte it was read with.
template <std::size_t N> void keepText(const QLineEdit* edit, std::uint8_t (&field)[N])
{
    // No stored bytes means that the text was changed or did not come from a record; the field
    // then keeps what the caller built. The size test guards the copy, since fewer than N bytes
    // would make memcpy read past their end.
    if (const std::optional<QByteArray> stored = windows::UneditedBytes(edit);
        stored && stored->size() == static_cast<qsizetype>(N))
        std::memcpy(field, stored->constData(), N);
}

// The same for a number: the value read, or the one built when the edit was changed.
template <class T> T keptValue(const QLineEdit* edit, T built)
{
    if (const std::optional<QByteArray> stored = windows::UneditedBytes(edit);
        stored && stored->size() == static_cast<qsizetype>(sizeof(T))) {
        // The bytes are copied into a real T instead of being read through a cast pointer, because
        // the data of a byte array need not be aligned for T.
        T value{};
        std::memcpy(&value, stored->constData(), sizeof value);
        return value;
    }
    return built;
}

// Makes a named edit whose limit counts characters. Limits of 8 or less, such as the years (6) and
// the access code (4), keep the ordinary width.
QLineEdit* lineEdit(const char* name, int maxLength, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    // Long passport texts stay readable, the page still fitting a 1024-pixel screen; a longer value widens
    // its edit rather than being cut.
    if (maxLength > 8)
        windows::KeepValueWhole(edit, 240, maxLength);
    return edit;
}

QSpinBox* spin(const char* name, int minimum, int maximum, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The range has to come before the value: a new spin box allows 0 to 99, so a threshold of 110
    // set first would be cut to 99.
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

// Keeps a scroll area as wide as its page's smallest width, so that the page never scrolls sideways.
class PageWidthKeeper : public QObject
{
public:
    // The area must already have its page, since the constructor uses widget() at once. The area
    // is also the parent of this object and deletes it, so the caller keeps no pointer.
    explicit PageWidthKeeper(QScrollArea* area) : QObject(area), area_(area)
    {
        area->widget()->installEventFilter(this);
        follow();
    }

    // Qt sends the page a LayoutRequest when its layout needs to be redone, for instance after an
    // edit has grown for a long value. Returning false lets the page handle the event as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            follow();
        return false;
    }

private:
    // The smallest width of the page plus the frame on both sides plus room for the vertical
    // scroll bar. With a page of 1000 pixels, no frame and a bar of 17, the area becomes at least
    // 1017 wide, so the bar does not cover the page when it appears.
    void follow()
    {
        area_->setMinimumWidth(area_->widget()->minimumSizeHint().width() + 2 * area_->frameWidth() +
                               area_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area_));
    }

    QScrollArea* area_;
};

} // namespace

// The owner supplies the connection, the access check and the write confirmation. It is kept apart
// from the widget parent and may be null: onShow then reports that nothing was loaded, and
// writeToDevice does nothing.
ParameterEditor::ParameterEditor(MainWindow* owner, QWidget* parent)
    : QDialog(parent), mainWindow_(owner)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Изменение папаметров"));
    buildControls();
    // The service edition lets the sensor configuration be chosen; the customer's does not.
    configurationMenu->setEnabled(kFullBuild);
    // The handlers that enable these controls again are started from the configuration menu or
    // from the radio buttons in this group. Disabling both therefore also keeps the sensor source
    // and the ADC type locked in the customer's edition.
    sensorSourceGroup->setEnabled(kFullBuild);
    adcTypeCombo->setEnabled(kFullBuild);
    inspectionDateEdit->setEnabled(kFullBuild);
}

// Builds the controls from top to bottom: menus, scrolling page, write row. It must run before the
// controls are used, because the other methods take their pointers as set without testing them.
void ParameterEditor::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    buildMenus(layout);
    // The page scrolls on a screen lower than it; the write button below it stays in sight.
    auto* pageArea = new QScrollArea(this);
    pageArea->setWidgetResizable(true);
    pageArea->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(pageArea);
    page->setObjectName(QStringLiteral("tsIndent"));
    auto* columns = new QHBoxLayout(page);

    auto* deviceData = new QGroupBox(QStringLiteral("ДАННЫЕ ПРИБОРА ЗРТ"), page);
    auto* deviceColumn = new QVBoxLayout(deviceData);
    deviceColumn->addWidget(buildCranePassport(deviceData));
    deviceColumn->addWidget(buildDevicePassport(deviceData));
    deviceColumn->addWidget(buildNormalisations(deviceData));
    columns->addWidget(deviceData);

    auto* settingsGroup = new QGroupBox(QStringLiteral("Настройки режима работы ограничителя"), page);
    settingsGroup->setObjectName(QStringLiteral("sTabControl1"));
    auto* settingsColumn = new QVBoxLayout(settingsGroup);
    settingsColumn->addWidget(buildThresholds(settingsGroup));
    settingsColumn->addWidget(buildSensors(settingsGroup));
    settingsColumn->addWidget(buildCapacities(settingsGroup));
    settingsColumn->addWidget(buildFunctions(settingsGroup));
    settingsColumn->addWidget(buildExtraSettings(settingsGroup));
    columns->addWidget(settingsGroup);

    pageArea->setWidget(page);
    // As wide as the page, so that it never scrolls sideways, also once long passport values widen it; low
    // enough for any laptop screen.
    pageArea->setMinimumHeight(kPageMinimumHeight);
    // Comes after setWidget, because the keeper needs the page. The scroll area owns it.
    new PageWidthKeeper(pageArea);
    layout->addWidget(pageArea, 1);
    buildWriteRow(layout);
    // Wide enough for the longest passport texts where the screen has room.
    platform::ResizeWithinScreen(this,
                                 platform::SizeShowingWholePages(this).expandedTo(QSize(kWideWidth, 0)));
}

// The file and configuration menus.
void ParameterEditor::buildMenus(QVBoxLayout* layout)
{
    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    QMenu* fileMenu = menuBar->addMenu(QStringLiteral("Ф&айл"));
    saveFileAction = new QAction(QStringLiteral("Сохранить структуры данных в файл"), this);
    fileMenu->addAction(saveFileAction);
    saveFileAction->setObjectName(QStringLiteral("C1"));
    loadFileAction = new QAction(QStringLiteral("Загрузить структуры данных из файла"), this);
    fileMenu->addAction(loadFileAction);
    loadFileAction->setObjectName(QStringLiteral("N1"));
    fileMenu->addSeparator();
    exitAction = new QAction(QStringLiteral("Выход"), this);
    fileMenu->addAction(exitAction);
    exitAction->setObjectName(QStringLiteral("N3"));
    configurationMenu = menuBar->addMenu(QStringLiteral("Выбор конфигурации"));
    configurationMenu->setObjectName(QStringLiteral("D1"));
    // The first four choices go straight to chooseConfiguration with their index, captured by
    // value so that each action keeps its own number. The fifth has its own handler, because the
    // free configuration first has to unlock controls.
    for (int i = 0; i < 5; ++i) {
        auto* action = new QAction(kConfigurationCaptions[i], this);
        configurationMenu->addAction(action);
        action->setObjectName(QStringLiteral("R%1").arg(i));
        // A click toggles a checkable action by itself. chooseConfiguration then sets the marks of
        // all five, so exactly one stays marked, even when the current one is clicked again.
        action->setCheckable(true);
        configurationActions[i] = action;
        if (i < 4)
            connect(action, &QAction::triggered, this, [this, i] { chooseConfiguration(i); });
    }
    connect(configurationActions[4], &QAction::triggered, this, &ParameterEditor::chooseFreeConfiguration);
    connect(saveFileAction, &QAction::triggered, this, &ParameterEditor::saveConfigFile);
    connect(loadFileAction, &QAction::triggered, this, &ParameterEditor::loadConfigFile);
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
}

// The crane's passport.
QGroupBox* ParameterEditor::buildCranePassport(QWidget* parent)
{
    auto* crane = new QGroupBox(QStringLiteral(" Паспорт крана/подъёмника"), parent);
    auto* craneForm = new QFormLayout(crane);
    // A long value goes below its label rather than widening the page beyond a laptop screen.
    craneForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    craneTypeEdit = lineEdit("eMarka", 32, crane);
    craneNumberEdit = lineEdit("eNumber", 16, crane);
    craneYearEdit = lineEdit("eYear", 6, crane);
    craneMakerEdit = lineEdit("eProd", 64, crane);
    ownerEdit = lineEdit("eOwner", 64, crane);
    craneForm->addRow(QStringLiteral("Тип крана"), craneTypeEdit);
    craneForm->addRow(QStringLiteral("Зав. номер"), craneNumberEdit);
    craneForm->addRow(QStringLiteral("Год выпуска"), craneYearEdit);
    craneForm->addRow(QStringLiteral("Изготовитель"), craneMakerEdit);
    craneForm->addRow(QStringLiteral("Владелец"), ownerEdit);
    return crane;
}

// The device's passport and its dates.
QGroupBox* ParameterEditor::buildDevicePassport(QWidget* parent)
{
    auto* passport = new QGroupBox(QStringLiteral("Паспорт прибора ЗРТ"), parent);
    auto* passportForm = new QFormLayout(passport);
    passportForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    deviceTypeEdit = lineEdit("eRegType", 32, passport);
    deviceNumberEdit = lineEdit("eRegNum", 16, passport);
    deviceYearEdit = lineEdit("eRegYear", 6, passport);
    deviceMakerEdit = lineEdit("eRegProd", 64, passport);
    installerEdit = lineEdit("eRegSetupName", 64, passport);
    installationDateEdit = new windows::OptionalDateEdit(passport);
    installationDateEdit->setObjectName(QStringLiteral("eRegSetup"));
    inspectionDateEdit = new windows::OptionalDateEdit(passport);
    inspectionDateEdit->setObjectName(QStringLiteral("eOTK_Setup"));
    // A date picked in the calendar is the edit's new date.
    // The device counts days from 30.12.1899 without a sign, so the calendar offers no earlier day.
    for (windows::OptionalDateEdit* edit : {installationDateEdit, inspectionDateEdit}) {
        connect(edit, &windows::OptionalDateEdit::datePicked, edit, &windows::OptionalDateEdit::setDate);
        edit->calendar()->setMinimumDate(QDate(1899, 12, 30));
    }
    versionEdit = lineEdit("EVersion", 64, passport);
    // The firmware text comes from the device and cannot be typed over, but identValues still
    // reads it back when the record is built.
    versionEdit->setReadOnly(true);
    passportForm->addRow(QStringLiteral("Тип РП"), deviceTypeEdit);
    passportForm->addRow(QStringLiteral("Зав. номер"), deviceNumberEdit);
    passportForm->addRow(QStringLiteral("Год выпуска"), deviceYearEdit);
    passportForm->addRow(QStringLiteral("Изготовитель"), deviceMakerEdit);
    passportForm->addRow(QStringLiteral("Установщик"), installerEdit);
    passportForm->addRow(QStringLiteral("Дата установки"), installationDateEdit);
    passportForm->addRow(QStringLiteral("Дата проверки в ОТК"), inspectionDateEdit);
    passportForm->addRow(QStringLiteral("Прошивка"), versionEdit);
    return passport;
}

// The normalisations of the sensors and the panel that edits one row.
QGroupBox* ParameterEditor::buildNormalisations(QWidget* parent)
{
    auto* normirGroup = new QGroupBox(QStringLiteral("Нормировки датчиков"), parent);
    auto* normirColumn = new QVBoxLayout(normirGroup);
    normirList = new QTreeWidget(normirGroup);
    normirList->setObjectName(QStringLiteral("lvCalibr"));
    normirList->setRootIsDecorated(false);
    // The order of the columns is a contract: showNormir fills them, normirRows reads them back by
    // number, and the row editor works on columns 2 (0%) and 3 (100%).
    normirList->setHeaderLabels({QStringLiteral("№ Реж."), QStringLiteral("№ Дат."),
                                 QStringLiteral("АЦП - \"0%\""), QStringLiteral("АЦП - \"100%\""),
                                 QStringLiteral("Дельта")});
    normirList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    normirList->setMinimumHeight(190);
    normirList->setMinimumWidth(400);
    // A double click makes its row the current one, which is why the handler needs no argument and
    // asks the list instead.
    connect(normirList, &QTreeWidget::itemDoubleClicked, this, [this] { editNormirRow(); });
    normirColumn->addWidget(normirList);
    normirPanel = new QWidget(normirGroup);
    normirPanel->setObjectName(QStringLiteral("sPanel53"));
    // The row's name above its values, so that the panel is no wider than the list above it.
    auto* panelRows = new QVBoxLayout(normirPanel);
    panelRows->setContentsMargins(0, 0, 0, 0);
    auto* panelRow = new QHBoxLayout;
    normirRowLabel = new QLabel(normirPanel);
    normirRowLabel->setObjectName(QStringLiteral("sLabel10"));
    // Both limits are those of an unsigned 16-bit number, 0 to 65535.
    zeroSpin = spin("Q0", 0, 65535, 0, normirPanel);
    nominalSpin = spin("Q100", 0, 65535, 0, normirPanel);
    applyRowButton = new QPushButton(QStringLiteral("Применить"), normirPanel);
    applyRowButton->setObjectName(QStringLiteral("sBitBtn24"));
    cancelRowButton = new QPushButton(QStringLiteral("Отмена"), normirPanel);
    cancelRowButton->setObjectName(QStringLiteral("sBitBtn25"));
    panelRows->addWidget(normirRowLabel);
    panelRows->addLayout(panelRow);
    panelRow->addWidget(new QLabel(QStringLiteral("0%"), normirPanel));
    panelRow->addWidget(zeroSpin);
    panelRow->addWidget(new QLabel(QStringLiteral("100%"), normirPanel));
    panelRow->addWidget(nominalSpin);
    panelRow->addWidget(applyRowButton);
    panelRow->addWidget(cancelRowButton);
    // Hidden until a row is double-clicked; applying, cancelling and closing the window hide it
    // again.
    normirPanel->hide();
    connect(applyRowButton, &QPushButton::clicked, this, &ParameterEditor::applyNormirRow);
    connect(cancelRowButton, &QPushButton::clicked, this, &ParameterEditor::cancelNormirRow);
    normirColumn->addWidget(normirPanel);
    return normirGroup;
}

// The thresholds in percent.
QGroupBox* ParameterEditor::buildThresholds(QWidget* parent)
{
    auto* thresholds = new QGroupBox(QStringLiteral(" Пороги, % "), parent);
    auto* thresholdForm = new QFormLayout(thresholds);
    // The three arrays run in parallel: index 1 is "Stop" with a default of 110. The same order is
    // repeated in the array of showSettings, so a threshold that is moved or added must be changed
    // in both places.
    const char* thresholdNames[] = {"PrevStop", "Stop", "StopMax", "UpEnable", "PerIndFix", "PsSound"};
    const char* thresholdLabels[] = {"Предварительный останов",
                                     "Запрет по значению Qср",
                                     "Запрет по значению Qмакс",
                                     "Разрешение подъёма",
                                     "Отображение нагрузки при снижении",
                                     "Порог звуковой сигнализации"};
    const int thresholdDefaults[] = {90, 110, 120, 90, 80, 90};
    for (int i = 0; i < records::kLuvaThresholds; ++i) {
        // An upper limit of 125 keeps each threshold within the signed byte in which the settings
        // hold it, whose largest value is 127.
        thresholdSpins[i] = spin(thresholdNames[i], 0, 125, thresholdDefaults[i], thresholds);
        thresholdForm->addRow(QString::fromUtf8(thresholdLabels[i]), thresholdSpins[i]);
    }
    return thresholds;
}

// Where the sensors are read from and which are fitted.
QGroupBox* ParameterEditor::buildSensors(QWidget* parent)
{
    auto* sensors = new QGroupBox(QStringLiteral("Датчики"), parent);
    auto* sensorsColumn = new QVBoxLayout(sensors);
    sensorSourceGroup = new QGroupBox(sensors);
    sensorSourceGroup->setObjectName(QStringLiteral("rgPTKInit"));
    auto* sourceColumn = new QVBoxLayout(sensorSourceGroup);
    internalAdcRadio = new QRadioButton(QStringLiteral("Внутренний АЦП"), sensorSourceGroup);
    interfaceRadio = new QRadioButton(QStringLiteral("Опрос по интерфейсу"), sensorSourceGroup);
    internalAdcRadio->setChecked(true);
    sourceColumn->addWidget(internalAdcRadio);
    sourceColumn->addWidget(interfaceRadio);
    // clicked reports clicks and not setChecked. Showing a record or applying a configuration
    // therefore moves the radio buttons without onSensorSourceChanging replacing the ADC type that
    // was read.
    connect(interfaceRadio, &QRadioButton::clicked, this, [this] { onSensorSourceChanging(true); });
    connect(internalAdcRadio, &QRadioButton::clicked, this, [this] { onSensorSourceChanging(false); });
    sensorsColumn->addWidget(sensorSourceGroup);
    sensorsGroup = new QGroupBox(sensors);
    sensorsGroup->setObjectName(QStringLiteral("gbDat"));
    // Two sensors a row: four in one would make the page wider than a small screen.
    auto* sensorGrid = new QGridLayout(sensorsGroup);
    for (int i = 0; i < records::kLuvaSensors; ++i) {
        sensorChecks[i] = new QCheckBox(QStringLiteral("Датчик нагрузки %1").arg(i + 1), sensorsGroup);
        sensorChecks[i]->setObjectName(QStringLiteral("chbDat%1").arg(i + 1));
        // Row i / 2 and column i % 2: the third sensor, i = 2, lands in the second row on the
        // left.
        sensorGrid->addWidget(sensorChecks[i], i / 2, i % 2);
    }
    sensorsColumn->addWidget(sensorsGroup);
    return sensors;
}

// The capacities of the two modes or zones.
QGroupBox* ParameterEditor::buildCapacities(QWidget* parent)
{
    auto* capacities = new QGroupBox(QStringLiteral("Грузоподъёмность, кг"), parent);
    auto* capacityForm = new QFormLayout(capacities);
    capacity1Spin = new QDoubleSpinBox(capacities);
    capacity1Spin->setObjectName(QStringLiteral("eGruz1"));
    capacity2Spin = new QDoubleSpinBox(capacities);
    capacity2Spin->setObjectName(QStringLiteral("eGruz2"));
    for (QDoubleSpinBox* box : {capacity1Spin, capacity2Spin}) {
        box->setRange(0, 1000000);
        // The boxes show whole kilograms, so a capacity of 1250.4 would appear as 1250.
        // builtSettings therefore takes the two capacities through TakeStoredFloat and not from
        // the value shown.
        box->setDecimals(0);
        box->setValue(0);
    }
    capacityForm->addRow(QStringLiteral("Режим/Зона 1"), capacity1Spin);
    capacityForm->addRow(QStringLiteral("Режим/Зона 2"), capacity2Spin);
    return capacities;
}

// The function boxes and the piston/rod ratio.
QGroupBox* ParameterEditor::buildFunctions(QWidget* parent)
{
    auto* functions = new QGroupBox(QStringLiteral(" Функции управления программой"), parent);
    auto* functionColumn = new QVBoxLayout(functions);
    // The boxes in their order on screen, each with the bit of the flags byte it stands for.
    struct FunctionBox {
        // The index into functionChecks, independent of the place on screen. Each bit from 0 to 5
        // must occur once in the table, because showSettings and settingsValues use the boxes by
        // bit and do not test for a missing one.
        int bit;
        const char* name;
        const char* label;
    };
    const FunctionBox functionBoxes[] = {
        {4, "chbFuncIndFix", "Фиксация макс. нагрузки на индикаторе"},
        {3, "BipPower", "Откл. сигнализацию нагрузки при включении"},
        {2, "chbShtok", "Датчики давления Поршень/Шток"},
        {1, "chbFuncAutoCor", "Автокоррекция нормировки"},
        {0, "chbFuncPrevStop", "Предварительный останов"},
        {5, "chbIndRegim", "Идикация нагрузки в процентах"},
    };
    for (const FunctionBox& box : functionBoxes) {
        QCheckBox* check = new QCheckBox(QString::fromUtf8(box.label), functions);
        check->setObjectName(QString::fromLatin1(box.name));
        functionColumn->addWidget(check);
        // The first box on screen, with bit 4, is stored at index 4, so the order on screen can
        // change without touching the flags.
        functionChecks[box.bit] = check;
    }
    // Bit 3 is hidden from the user, but its box is still filled and read like the others, so the
    // flag held in the record survives a write.
    functionChecks[3]->hide();
    // A second name for the box of bit 2, not another control. Its state is therefore saved with
    // the function flags, while applyConfiguration decides whether it can be seen and changed.
    rodCheck = functionChecks[2];
    rodCheck->setEnabled(false);
    ratioLabel = new QLabel(QStringLiteral("Отношение площадей Поршень/Шток"), functions);
    functionColumn->addWidget(ratioLabel);
    ratioSpin = new QDoubleSpinBox(functions);
    ratioSpin->setObjectName(QStringLiteral("ePorsh_Shtok"));
    ratioSpin->setRange(0, 2);
    ratioSpin->setSingleStep(0.1);
    ratioSpin->setDecimals(2);
    ratioSpin->setValue(0.5);
    ratioSpin->setEnabled(false);
    ratioLabel->setBuddy(ratioSpin);
    functionColumn->addWidget(ratioSpin);
    return functions;
}

// The filter, the relay delay, the access code and the ADC type.
QGroupBox* ParameterEditor::buildExtraSettings(QWidget* parent)
{
    auto* extra = new QGroupBox(QStringLiteral("Дополнительные настройки"), parent);
    auto* extraForm = new QFormLayout(extra);
    // On a narrow screen the list goes below its label rather than widening the page.
    extraForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    filterSpin = spin("FiltrK", 1, 32, 8, extra);
    relayDelaySpin = spin("ReleDelay", 1, 32, 1, extra);
    accessCodeEdit = lineEdit("PassWord", 4, extra);
    // Accepts up to four digits and also an empty text. The code stays a text, so leading zeros
    // are kept: "0042" is not shortened to "42". The edit owns the validator.
    accessCodeEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), accessCodeEdit));
    accessCodeEdit->setEchoMode(QLineEdit::Password);
    // The default code of the Android application is a setting, never a literal of the program.
    accessCodeEdit->setText(platform::ReadAccessSetting(platform::access::PassWord));
    showCodeCheck = new QCheckBox(extra);
    showCodeCheck->setObjectName(QStringLiteral("sCheckBox4"));
    showCodeCheck->setToolTip(QStringLiteral("Показать/Спрятать код"));
    connect(showCodeCheck, &QCheckBox::toggled, this, &ParameterEditor::onShowCodeToggled);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(accessCodeEdit);
    codeRow->addWidget(showCodeCheck);
    adcTypeCombo = new QComboBox(extra);
    adcTypeCombo->setObjectName(QStringLiteral("TipACP"));
    // The position in the list is the number stored in settings.TipACP. onSensorSourceChanging
    // also relies on it, choosing index 0 (none) or 3, so new types belong at the end.
    adcTypeCombo->addItems({QStringLiteral("Нет"), QStringLiteral("АЦП1 - AD7792 (для данфос)"),
                            QStringLiteral("АЦП2 - ADS1230"), QStringLiteral("АЦП3 - HX711")});
    extraForm->addRow(QStringLiteral("Коэф. фильтра"), filterSpin);
    extraForm->addRow(QStringLiteral("Задержка переключения реле, сек"), relayDelaySpin);
    auto* codeLabel = new QLabel(QStringLiteral("Доступ с Android"), extra);
    codeLabel->setBuddy(accessCodeEdit);
    extraForm->addRow(codeLabel, codeRow);
    extraForm->addRow(QStringLiteral("Тип внутреннего АЦП"), adcTypeCombo);
    return extra;
}

// The write button and the hidden write options below the page.
void ParameterEditor::buildWriteRow(QVBoxLayout* layout)
{
    auto* bottom = new QHBoxLayout;
    writeButton = new QPushButton(QStringLiteral("Записать данные в ЗРТ"), this);
    writeButton->setObjectName(QStringLiteral("sBitBtn3"));
    // Stays off until onShow has read all three records or loadConfigFile has taken a file.
    writeButton->setEnabled(false);
    connect(writeButton, &QPushButton::clicked, this, &ParameterEditor::writeToDevice);
    // Hidden, but still in use: writeToDevice reads the pause from here, in milliseconds, for each
    // record it sends.
    pauseSpin = spin("sSpinEdit3", 0, 10000, device::kLuvaEditorPauseMs, this);
    pauseSpin->hide();
    writeIdentCheck = new QCheckBox(QStringLiteral("4"), this);
    writeIdentCheck->setObjectName(QStringLiteral("sCheckBox1"));
    writeSettingsCheck = new QCheckBox(QStringLiteral("2"), this);
    writeSettingsCheck->setObjectName(QStringLiteral("sCheckBox2"));
    writeNormirCheck = new QCheckBox(QStringLiteral("1"), this);
    writeNormirCheck->setObjectName(QStringLiteral("sCheckBox3"));
    // All three boxes are ticked and hidden, so a write normally sends every structure.
    // writeToDevice still asks each box, so one that is cleared leaves its structure out.
    for (QCheckBox* box : {writeIdentCheck, writeSettingsCheck, writeNormirCheck}) {
        box->setChecked(true);
        box->hide();
    }
    bottom->addStretch();
    bottom->addWidget(writeButton);
    layout->addLayout(bottom);
}

void ParameterEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The reads run once the window is on screen, so that their captions can be seen.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            onShow();
    });
}

void ParameterEditor::closeEvent(QCloseEvent* event)
{
    // Clears the row editor before the dialog closes, so that the next showing does not start with
    // the panel open.
    onClose();
    QDialog::closeEvent(event);
}

// Puts both check values into the title, the computed one first, so a mismatch can be read off the
// window: computed 0x3A against received 0x05 gives "3A и 05".
void ParameterEditor::setCheckCaption(const device::LuvaCheck& check)
{
    setWindowTitle(QStringLiteral("Ошибка прямой связи! Перезапустите прибор ЗРТ!   ") + hex2(check.computed) +
                   QStringLiteral(" и ") + hex2(check.received));
}

// Reads identification, settings and normalisations in turn, showing each before asking for the
// next. A check mismatch puts both values into the title and returns; an exception ends in the
// common handler with the "not loaded" title and a beep. After either, the write button is still
// off, although records shown earlier stay on screen.
void ParameterEditor::onShow()
{
    // Nothing read in this showing may be written yet.
    writeButton->setEnabled(false);
    try {
        if (!mainWindow_ || !mainWindow_->isConnected())
            throw platform::LinkError("not connected");
        platform::TcpClient& client = mainWindow_->client();
        device::LuvaCheck check;
        // Cleared before the read, so that nothing from the previous showing or from a loaded file
        // is mixed into the new record. The other two records are treated the same way.
        ident = {};
        if (!device::ReadLuvaRecord(client, device::LuvaStructure::Ident, ident, &check)) {
            setCheckCaption(check);
            // The customer's edition closes the window when the identification fails its check;
            // the service edition leaves it open with both check values in the title.
            if (!kFullBuild)
                close();
            return;
        }
        setWindowTitle(kCaption);
        showIdent();
        // The copy is taken before the member is cleared, so that the settings held earlier can be
        // put back if the new ones are refused.
        const records::TLuvaSettings previous = settings;
        settings = {};
        if (!device::ReadLuvaRecord(client, device::LuvaStructure::Settings, settings, &check)) {
            setCheckCaption(check);
            return;
        }
        // Settings that cannot be shown whole are neither shown nor kept: nothing of them may reach a
        // device or a file.
        if (const QString problem = records::LuvaSettingsProblem(settings); !problem.isEmpty()) {
            settings = previous;
            // The message can name the device by its serial number, because the identification was
            // read first. The throw after it skips the remaining reads and leads to the "not
            // loaded" title.
            platform::ShowMessage(QStringLiteral("Настройки прибора зав. № ") +
                                  platform::ReadFixedText(ident.RegNum, sizeof ident.RegNum) +
                                  QStringLiteral(" не загружены: ") + problem + QLatin1Char('.'));
            throw std::out_of_range("settings");
        }
        setWindowTitle(kCaption);
        showSettings();
        normir = {};
        if (!device::ReadLuvaRecord(client, device::LuvaStructure::Normir, normir, &check)) {
            setCheckCaption(check);
            return;
        }
        setWindowTitle(kCaption);
        showNormir();
        // Widened to int and tested before it is used as an index. The valid values are 0 to 4; a
        // stored 5 or -1 goes to the handler below.
        const int configuration = settings.Configuration;
        if (configuration < 0 || configuration >= static_cast<int>(kConfigurationCaptions.size()))
            throw std::out_of_range("configuration");
        setWindowTitle(QStringLiteral("Загружена конфигурация: ") + kConfigurationCaptions[configuration]);
        // The single place in this method that allows writing, reached after three good reads and
        // a configuration number in range.
        writeButton->setEnabled(true);
    } catch (const std::exception&) {
        setWindowTitle(kNotLoaded);
        platform::Beep();
    }
}

// Sends the ticked structures in the order identification, settings, normalisations. The access
// code, the confirmation and a live answer from the device all come before the first write. There
// is no way back for what has been sent: when a later step fails, the earlier structures stay in
// the device, and the message lists them.
void ParameterEditor::writeToDevice()
{
    if (!mainWindow_)
        return;
    // A device is never written from an editor opened without a code in this run.
    if (!mainWindow_->askAccessCode())
        return;
    if (!windows::WriteConfirmed(mainWindow_->confirmWrites()))
        return;
    // The contents of the status are not used. A successful read shows that the device answers
    // before anything in it is changed.
    std::array<std::uint8_t, device::kLuvaStatusSize> status{};
    if (!mainWindow_->isConnected() || !device::ReadDeviceStatus(mainWindow_->client(), status)) {
        platform::ShowMessage(kNoLink);
        return;
    }
    const int pause = pauseSpin->value();
    QStringList written;
    // Names the structure in progress for the messages and is moved on before each step. If the
    // link breaks during the settings, the handler reports "настройки (2)" as not written and
    // "идентификация (4)" as written.
    device::LuvaStructure current = device::LuvaStructure::Ident;
    try {
        platform::TcpClient& client = mainWindow_->client();
        if (writeIdentCheck->isChecked()) {
            // The messages inform the user and do not stop the write; the record is sent after
            // they have been dismissed.
            const records::LuvaIdentBuilt built = builtIdent();
            for (const QString& message : built.messages)
                platform::ShowMessage(message);
            // The member takes the new record before the transfer, so the editor holds what it
            // tried to send even if the link breaks on the way.
            ident = built.ident;
            device::WriteLuvaRecord(client, current, 0, ident, device::EditorWriteWaits(current, pause));
            written << structureName(current);
        }
        current = device::LuvaStructure::Settings;
        if (writeSettingsCheck->isChecked()) {
            settings = builtSettings();
            device::WriteLuvaRecord(client, current, 0, settings, device::EditorWriteWaits(current, pause));
            written << structureName(current);
        }
        current = device::LuvaStructure::Normir;
        if (writeNormirCheck->isChecked()) {
            // Built on a copy, because BuildLuvaNormir can refuse the rows. In that case the
            // member keeps its values and the window stays open so that the rows can be corrected.
            // The message has to list what was already written, since the first two structures
            // went out before this test.
            records::TLuvaNormir built = normir;
            const QString refused = records::BuildLuvaNormir(normirRows(), built);
            if (!refused.isEmpty()) {
                platform::ShowMessage(refused + QStringLiteral("\nНе записано: ") + structureName(current) +
                                      (written.isEmpty() ? QString()
                                                         : QStringLiteral(". Записано: ") + written.join(", ")) +
                                      QLatin1Char('.'));
                return;
            }
            normir = built;
            device::WriteLuvaRecord(client, current, 0, normir, device::EditorWriteWaits(current, pause));
            platform::ShowMessage(kRestart);
            // The editor closes first, and then the connect button is clicked while the connection
            // is up, which asks the main window to disconnect. The device has to be restarted for
            // the new values to apply, so the connection is of no further use.
            close();
            mainWindow_->connectButton->click();
        }
    } catch (const platform::LinkError&) {
        // What went out stays written; the user learns which structures those were.
        platform::ShowMessage(QStringLiteral("Нарушена линия связи! Не записано: ") + structureName(current) +
                              (written.isEmpty() ? QString() : QStringLiteral(". Записано: ") + written.join(", ")) +
                              QLatin1Char('.'));
    }
}

// Gives each editable field its raw bytes along with what is shown. UneditedBytes can then return
// them later, and builtIdent puts them back unchanged.
void ParameterEditor::showIdent()
{
    const records::LuvaIdentValues v = records::ShowLuvaIdent(ident);
    windows::ShowStoredText(deviceTypeEdit, fieldBytes(ident.RegType));
    windows::ShowStoredText(deviceNumberEdit, fieldBytes(ident.RegNum));
    // A year is a number in the record, so the text to show and the two stored bytes are handed
    // over separately.
    windows::ShowStoredBytes(deviceYearEdit, v.regYear, valueBytes(ident.RegYear));
    windows::ShowStoredText(deviceMakerEdit, fieldBytes(ident.RegProd));
    windows::ShowStoredDay(installationDateEdit, v.regSetup, ident.RegSetup);
    windows::ShowStoredText(installerEdit, fieldBytes(ident.RegSetupName));
    windows::ShowStoredText(craneTypeEdit, fieldBytes(ident.Marka));
    windows::ShowStoredText(craneNumberEdit, fieldBytes(ident.Number));
    windows::ShowStoredBytes(craneYearEdit, v.year, valueBytes(ident.Year));
    windows::ShowStoredText(craneMakerEdit, fieldBytes(ident.Prod));
    windows::ShowStoredText(ownerEdit, fieldBytes(ident.Owner));
    windows::ShowStoredDay(inspectionDateEdit, v.otkSetup, ident.OTK_Setup);
    // Set as plain text without stored bytes, as the edit is read-only; builtIdent accordingly has
    // no keepText for it.
    versionEdit->setText(v.version);
    windows::ShowStoredText(accessCodeEdit, fieldBytes(ident.PassWord));
}

// Collects what the controls show now, edited or not. It is the reverse of showIdent, so a field
// added to one must be added to the other, or it would reach BuildLuvaIdent empty.
records::LuvaIdentValues ParameterEditor::identValues() const
{
    records::LuvaIdentValues v;
    v.regType = deviceTypeEdit->text();
    v.regNum = deviceNumberEdit->text();
    v.regYear = deviceYearEdit->text();
    v.regProd = deviceMakerEdit->text();
    v.regSetup = installationDateEdit->date();
    v.regSetupName = installerEdit->text();
    v.marka = craneTypeEdit->text();
    v.number = craneNumberEdit->text();
    v.year = craneYearEdit->text();
    v.prod = craneMakerEdit->text();
    v.owner = ownerEdit->text();
    v.otkSetup = inspectionDateEdit->date();
    v.version = versionEdit->text();
    v.passWord = accessCodeEdit->text();
    return v;
}

// Works in two layers: the whole record is built from the visible values, and then each unedited
// field is overwritten with the bytes it was read with. Changing only the owner thus leaves the
// other texts exactly as the device sent them. It is const and changes no member; the callers
// decide when to take the result.
records::LuvaIdentBuilt ParameterEditor::builtIdent() const
{
    records::LuvaIdentBuilt built = records::BuildLuvaIdent(identValues());
    // A reference into the result, so the assignments below change what is returned.
    records::TLuvaIdent& i = built.ident;
    keepText(deviceTypeEdit, i.RegType);
    keepText(deviceNumberEdit, i.RegNum);
    // The type is named so that the size compared is two bytes, the same as showIdent stored for
    // the year.
    i.RegYear = keptValue<std::int16_t>(deviceYearEdit, i.RegYear);
    keepText(deviceMakerEdit, i.RegProd);
    keepText(installerEdit, i.RegSetupName);
    keepText(craneTypeEdit, i.Marka);
    keepText(craneNumberEdit, i.Number);
    i.Year = keptValue<std::int16_t>(craneYearEdit, i.Year);
    keepText(craneMakerEdit, i.Prod);
    keepText(ownerEdit, i.Owner);
    keepText(accessCodeEdit, i.PassWord);
    // A day number that names no date (none, erased, beyond the calendar) goes back as it was read.
    i.RegSetup = windows::TakeStoredDay(installationDateEdit, i.RegSetup);
    i.OTK_Setup = windows::TakeStoredDay(inspectionDateEdit, i.OTK_Setup);
    return built;
}

// The position in the list is the value of settings.PTKInit. Showing and reading both use this
// list, so the two directions cannot differ in their order.
QList<QAbstractButton*> ParameterEditor::sensorSourceButtons() const
{
    return {internalAdcRadio, interfaceRadio}; // values 0 and 1
}

void ParameterEditor::showSettings()
{
    // Only the sensor boxes and the function flags are taken from the unpacked values. The
    // numbers, choices and ratio below come straight from the record, so that the stored form can
    // be kept with each control.
    const records::LuvaSettingsValues v = records::ShowLuvaSettings(settings).values;
    // A source or an ADC type that no button or item names is shown as the number held, and goes back
    // as read.
    windows::ShowStoredChoice(sensorSourceGroup, sensorSourceButtons(), settings.PTKInit);
    for (int i = 0; i < records::kLuvaSensors; ++i)
        sensorChecks[i]->setChecked(v.sensorsInUse[i]);
    windows::ShowStoredFloat(capacity1Spin, settings.Gruz1);
    windows::ShowStoredFloat(capacity2Spin, settings.Gruz2);
    // Must follow the order of thresholdSpins set in buildThresholds, because the loop pairs them
    // by index alone.
    const std::int8_t thresholds[] = {settings.PrevStop, settings.Stop,      settings.StopMax,
                                      settings.UpEnable, settings.PerIndFix, settings.PsSound};
    for (int i = 0; i < records::kLuvaThresholds; ++i)
        windows::ShowStoredInt(thresholdSpins[i], thresholds[i]);
    for (int i = 0; i < records::kLuvaFunctions; ++i)
        functionChecks[i]->setChecked(v.functions[i]);
    windows::ShowStoredInt(filterSpin, settings.FiltrK);
    windows::ShowStoredInt(relayDelaySpin, settings.ReleDelay);
    // At most one entry is marked. A configuration number outside 0 to 4 marks none.
    for (int i = 0; i < static_cast<int>(configurationActions.size()); ++i)
        configurationActions[i]->setChecked(i == settings.Configuration);
    windows::ShowStoredIndex(adcTypeCombo, settings.TipACP);
    windows::ShowStoredFloat(ratioSpin, settings.Porsh_Shtok);
}

records::LuvaSettingsValues ParameterEditor::settingsValues() const
{
    records::LuvaSettingsValues v;
    v.sensorSource = windows::TakeStoredChoice(sensorSourceGroup, sensorSourceButtons());
    for (int i = 0; i < records::kLuvaSensors; ++i)
        v.sensorsInUse[i] = sensorChecks[i]->isChecked();
    v.capacity1 = capacity1Spin->value();
    v.capacity2 = capacity2Spin->value();
    for (int i = 0; i < records::kLuvaThresholds; ++i)
        v.thresholds[i] = thresholdSpins[i]->value();
    for (int i = 0; i < records::kLuvaFunctions; ++i)
        v.functions[i] = functionChecks[i]->isChecked();
    v.filterCoefficient = filterSpin->value();
    v.relayDelay = relayDelaySpin->value();
    // There is no control to read for this one: chooseConfiguration writes the menu choice
    // straight into the settings member.
    v.configuration = settings.Configuration;
    v.adcType = windows::TakeStoredIndex(adcTypeCombo);
    v.ratio = ratioSpin->value();
    return v;
}

records::TLuvaSettings ParameterEditor::builtSettings() const
{
    // Starts from the record held, so whatever BuildLuvaSettings leaves alone keeps its value. The
    // three floating-point fields are assigned after that call, so that they replace what it
    // derived from the rounded spins.
    records::TLuvaSettings built = settings;
    records::BuildLuvaSettings(settingsValues(), built);
    // The spins round what they show; unedited, the stored bits go back.
    built.Gruz1 = windows::TakeStoredFloat(capacity1Spin);
    built.Gruz2 = windows::TakeStoredFloat(capacity2Spin);
    built.Porsh_Shtok = windows::TakeStoredFloat(ratioSpin);
    return built;
}

void ParameterEditor::showNormir()
{
    // Deletes the old items, and with them any row edits not yet written or saved. Each new item
    // adds itself to the list, which then owns it.
    normirList->clear();
    for (const records::LuvaNormirRow& row : records::ShowLuvaNormir(normir))
        new QTreeWidgetItem(normirList, {row.mode, row.sensor, row.zero, row.nominal, row.difference});
}

// Reads the rows back as text in the order shown. Until a write or a save the list is the only
// holder of edited rows, so both start from here and not from the normir member.
QList<records::LuvaNormirRow> ParameterEditor::normirRows() const
{
    QList<records::LuvaNormirRow> rows;
    for (int i = 0; i < normirList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = normirList->topLevelItem(i);
        rows.append({item->text(0), item->text(1), item->text(2), item->text(3), item->text(4)});
    }
    return rows;
}

// Opens the panel below the list with the values of the current row. Nothing in the row changes
// until applyNormirRow; without a current row the panel stays as it is.
void ParameterEditor::editNormirRow()
{
    const QTreeWidgetItem* item = normirList->currentItem();
    if (!item)
        return;
    normirPanel->show();
    normirRowLabel->setText(item->text(0) + QStringLiteral("   ") + item->text(1));
    // toInt gives 0 for a text that is not a whole number, and the spin box limits the result to 0
    // to 65535.
    zeroSpin->setValue(item->text(2).toInt());
    nominalSpin->setValue(item->text(3).toInt());
}

// Writes the two values into the list as text. The normir member changes later, when
// BuildLuvaNormir has accepted all rows during a write or a save. If the list has no current row,
// the panel just closes.
void ParameterEditor::applyNormirRow()
{
    normirPanel->hide();
    QTreeWidgetItem* item = normirList->currentItem();
    if (!item)
        return;
    item->setText(2, QString::number(zeroSpin->value()));
    item->setText(3, QString::number(nominalSpin->value()));
}

// Drops the values in the panel and leaves the list untouched. The zeros are not seen as a row's
// values, because editNormirRow fills both spins again when it opens the panel.
void ParameterEditor::cancelNormirRow()
{
    normirPanel->hide();
    zeroSpin->setValue(0);
    nominalSpin->setValue(0);
}

void ParameterEditor::onClose()
{
    cancelNormirRow();
}

// Records the choice in the settings member at once, marks the menu and sets the controls to
// match. Nothing goes to the device here; the next successful reading of the settings replaces the
// choice.
void ParameterEditor::chooseConfiguration(int number)
{
    if (number < 0 || number >= static_cast<int>(configurationActions.size()))
        return;
    // Must precede applyConfiguration, which takes the number from this member. The range test
    // above leaves 0 to 4, so the cast to a signed byte loses nothing.
    settings.Configuration = static_cast<std::int8_t>(number);
    for (int i = 0; i < static_cast<int>(configurationActions.size()); ++i)
        configurationActions[i]->setChecked(i == number);
    applyConfiguration();
    setWindowTitle(QStringLiteral("Выбрана конфигурация: ") + kConfigurationCaptions[number]);
}

// Unlocks the controls that the fixed configurations may have locked and then applies
// configuration 4 like any other. That last step has the final word: its row ticks the first
// sensor again, although all four were cleared here.
void ParameterEditor::chooseFreeConfiguration()
{
    for (QCheckBox* box : sensorChecks)
        box->setChecked(false);
    interfaceRadio->setChecked(true);
    sensorSourceGroup->setEnabled(true);
    rodCheck->setChecked(false);
    rodCheck->setVisible(true);
    rodCheck->setEnabled(true);
    // The table in applyConfiguration has no column for the ADC type, so its list has to be
    // enabled here.
    adcTypeCombo->setEnabled(true);
    sensorsGroup->setEnabled(true);
    chooseConfiguration(4);
}

// Sets the sensor controls from one table row per configuration. Number 1, for example, ticks
// sensors 1 and 2 and locks their boxes, selects polling over the interface, ticks and shows the
// piston/rod box and shows its ratio. Number 3 ticks all four sensors and locks the source as
// well. The ADC type and the capacities are left as they are.
void ParameterEditor::applyConfiguration()
{
    struct Row {
        std::array<bool, 4> sensors;
        bool sensorsEnabled;
        // True selects the interface; false leaves the source as it is and does not go back to the
        // internal ADC.
        bool toInterface;
        bool sourceEnabled;
        bool rodChecked, rodEnabled, rodVisible;
        bool ratioOn;
    };
    // The row number is the configuration number, and each row lists its values in the order of
    // the fields above.
    static const Row rows[] = {
        {{true, false, false, false}, false, false, true, false, false, false, false},
        {{true, true, false, false}, false, true, true, true, true, true, true},
        {{true, true, false, false}, false, true, true, false, false, false, false},
        {{true, true, true, true}, false, true, false, false, false, false, false},
        {{true, false, false, false}, true, true, true, false, true, true, true},
    };
    const int configuration = settings.Configuration;
    if (configuration < 0 || configuration > 4)
        return;
    const Row& row = rows[configuration];
    for (int i = 0; i < 4; ++i)
        sensorChecks[i]->setChecked(row.sensors[i]);
    sensorsGroup->setEnabled(row.sensorsEnabled);
    if (row.toInterface)
        interfaceRadio->setChecked(true);
    sensorSourceGroup->setEnabled(row.sourceEnabled);
    rodCheck->setChecked(row.rodChecked);
    // Configuration 0 leaves the box's enabling as it was.
    if (configuration != 0 && configuration != 3)
        rodCheck->setEnabled(row.rodEnabled);
    // Rows 0 and 3 both hide the box, so their enabling, which was skipped above, makes no
    // difference on screen.
    rodCheck->setVisible(row.rodVisible);
    // One flag drives the ratio and its label together: both are shown for configurations 1 and 4
    // and hidden for the others. A hidden ratio keeps its value and is still written with the
    // settings.
    ratioSpin->setEnabled(row.ratioOn);
    ratioSpin->setVisible(row.ratioOn);
    ratioLabel->setVisible(row.ratioOn);
}

// Keeps the ADC type in step with a source the user has clicked. The interface needs no internal
// ADC, so the list goes to its first entry, "none", and is locked. The internal ADC selects the
// fourth entry and unlocks the list for another choice.
void ParameterEditor::onSensorSourceChanging(bool toInterface)
{
    if (toInterface) {
        adcTypeCombo->setCurrentIndex(0);
        adcTypeCombo->setEnabled(false);
    } else {
        adcTypeCombo->setCurrentIndex(3);
        adcTypeCombo->setEnabled(true);
    }
}

void ParameterEditor::onShowCodeToggled()
{
    accessCodeEdit->setEchoMode(showCodeCheck->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

// Builds all three records before it changes a member, so refused normalisation rows end the save
// with ident, settings and normir as they were. Messages about the identification are shown, but
// the save goes on. No connection is needed.
void ParameterEditor::saveConfigFile()
{
    const records::LuvaIdentBuilt built = builtIdent();
    for (const QString& message : built.messages)
        platform::ShowMessage(message);
    const records::TLuvaSettings newSettings = builtSettings();
    records::TLuvaNormir newNormir = normir;
    const QString refused = records::BuildLuvaNormir(normirRows(), newNormir);
    if (!refused.isEmpty()) {
        platform::ShowMessage(refused);
        return;
    }
    // From here on the members hold what the controls show, and they keep it even if saving the
    // file then fails.
    ident = built.ident;
    settings = newSettings;
    normir = newNormir;
    configBuffer.Compose(normir, settings, ident);
    // The name is made from the new identification and the current time, and the file goes to the
    // writable folder without asking the user for a place.
    const QString path = QDir(platform::AppPaths::WritableDir())
                             .filePath(records::LuvaConfigFileName(ident, QDateTime::currentDateTime()));
    try {
        configBuffer.Save(path);
    } catch (const records::LuvaConfigFileError& error) {
        platform::dialogs().showException(QString::fromUtf8(error.what()));
    }
}

// Reads a file into the buffer first and moves it to the members after a successful load, so a
// refused or unreadable file leaves the records and the controls as they were.
void ParameterEditor::loadConfigFile()
{
    const QString path = platform::dialogs().openFileName(QString(), records::kLuvaConfigFilter,
                                                          platform::AppPaths::WritableDir());
    // An empty path means that the dialog was cancelled.
    if (path.isEmpty())
        return;
    try {
        configBuffer.Load(path);
    } catch (const records::LuvaConfigFileRefused& refused) {
        platform::ShowMessage(QString::fromUtf8(refused.what()));
        return;
    } catch (const records::LuvaConfigFileError& error) {
        platform::dialogs().showException(QString::fromUtf8(error.what()));
        return;
    }
    // All three records are replaced before the first is shown, so the controls and the members
    // come from the same file. Edits that were not saved are lost.
    normir = configBuffer.Normir();
    settings = configBuffer.Settings();
    ident = configBuffer.Ident();
    showIdent();
    showSettings();
    showNormir();
    setWindowTitle(QStringLiteral("Загружен файл конфигурации: ") + QFileInfo(path).fileName());
    // A loaded file may be written into a device like a good read.
    writeButton->setEnabled(true);
}

} // namespace luva
