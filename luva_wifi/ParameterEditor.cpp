#include "luva_wifi/ParameterEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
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
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "luva_wifi/MainWindow.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/TcpClient.h"
#include "windows/OptionalDateEdit.h"
#include "windows/WriteConfirmation.h"

namespace luva
{

ParameterEditor* parameterEditor = nullptr;

namespace
{

const QString kCaption = QStringLiteral("Изменение параметров");
const QString kNotLoaded =
    QStringLiteral("Ошибка прямой связи! Конфигурация не загружена! Перезапустите прибор ЗРТ!");
const QString kNoLink = QStringLiteral(
    "Нет связис прибором. Данные не записаны. Проверьте связь. Перезапустите программу.");
const QString kRestart = QStringLiteral("Для применения настроек перезапустите прибор.");

const std::array<QString, 5> kConfigurationCaptions = {
    QStringLiteral("ЗРТ-4... один датчик нагрузки"),
    QStringLiteral("ЗРТ-4... два датчика давления (поршень/шток)"),
    QStringLiteral("ЗРТ-4... два датчика нагрузки (две люльки)"),
    QStringLiteral("ЗРТ-4... четыре датчика нагрузки (тензопол)"),
    QStringLiteral("ЗРТ-4... Произвольная конфигурация"),
};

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

QString hex2(std::uint8_t value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QLineEdit* lineEdit(const char* name, int maxLength, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    // Long passport texts stay readable whole.
    if (maxLength > 8)
        edit->setMinimumWidth(320);
    return edit;
}

QSpinBox* spin(const char* name, int minimum, int maximum, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

} // namespace

ParameterEditor::ParameterEditor(MainWindow* owner, QWidget* parent)
    : QDialog(parent), mainWindow_(owner)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Изменение папаметров"));
    buildControls();
    // The service edition lets the sensor configuration be chosen; the customer's does not.
#ifdef FULL_BUILD
    constexpr bool serviceEdition = true;
#else
    constexpr bool serviceEdition = false;
#endif
    configurationMenu->setEnabled(serviceEdition);
    sensorSourceGroup->setEnabled(serviceEdition);
    adcTypeCombo->setEnabled(serviceEdition);
    inspectionDateEdit->setEnabled(serviceEdition);
}

void ParameterEditor::buildControls()
{
    auto* layout = new QVBoxLayout(this);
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
    for (int i = 0; i < 5; ++i) {
        auto* action = new QAction(kConfigurationCaptions[i], this);
        configurationMenu->addAction(action);
        action->setObjectName(QStringLiteral("R%1").arg(i));
        action->setCheckable(true);
        configurationActions[i] = action;
        if (i < 4)
            connect(action, &QAction::triggered, this, [this, i] { chooseConfiguration(i); });
    }
    connect(configurationActions[4], &QAction::triggered, this, &ParameterEditor::chooseFreeConfiguration);
    connect(saveFileAction, &QAction::triggered, this, &ParameterEditor::saveConfigFile);
    connect(loadFileAction, &QAction::triggered, this, &ParameterEditor::loadConfigFile);
    connect(exitAction, &QAction::triggered, this, &QWidget::close);

    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsIndent"));
    layout->addWidget(page);
    auto* columns = new QHBoxLayout(page);

    auto* deviceData = new QGroupBox(QStringLiteral("ДАННЫЕ ПРИБОРА ЗРТ"), page);
    auto* deviceColumn = new QVBoxLayout(deviceData);
    auto* crane = new QGroupBox(QStringLiteral(" Паспорт крана/подъёмника"), deviceData);
    auto* craneForm = new QFormLayout(crane);
    craneTypeEdit = lineEdit("eMarka", 32, crane);
    craneNumberEdit = lineEdit("eNumber", 16, crane);
    craneYearEdit = lineEdit("eYear", 6, crane);
    craneMakerEdit = lineEdit("eProd", 64, crane);
    ownerEdit = lineEdit("eOwner", 64, crane);
    craneForm->addRow(QStringLiteral("Тип:"), craneTypeEdit);
    craneForm->addRow(QStringLiteral("Заводской номер:"), craneNumberEdit);
    craneForm->addRow(QStringLiteral("Год изготовления:"), craneYearEdit);
    craneForm->addRow(QStringLiteral("Изготовитель:"), craneMakerEdit);
    craneForm->addRow(QStringLiteral("Владелец:"), ownerEdit);
    deviceColumn->addWidget(crane);

    auto* passport = new QGroupBox(QStringLiteral("Паспорт прибора ЗРТ"), deviceData);
    auto* passportForm = new QFormLayout(passport);
    deviceTypeEdit = lineEdit("eRegType", 32, passport);
    deviceNumberEdit = lineEdit("eRegNum", 16, passport);
    deviceYearEdit = lineEdit("eRegYear", 6, passport);
    deviceMakerEdit = lineEdit("eRegProd", 64, passport);
    installerEdit = lineEdit("eRegSetupName", 64, passport);
    installationDateEdit = new windows::OptionalDateEdit(passport);
    installationDateEdit->setObjectName(QStringLiteral("eRegSetup"));
    inspectionDateEdit = new windows::OptionalDateEdit(passport);
    inspectionDateEdit->setObjectName(QStringLiteral("eOTK_Setup"));
    versionEdit = lineEdit("EVersion", 64, passport);
    versionEdit->setReadOnly(true);
    passportForm->addRow(QStringLiteral("Тип:"), deviceTypeEdit);
    passportForm->addRow(QStringLiteral("Заводской номер:"), deviceNumberEdit);
    passportForm->addRow(QStringLiteral("Год изготовления:"), deviceYearEdit);
    passportForm->addRow(QStringLiteral("Изготовитель:"), deviceMakerEdit);
    passportForm->addRow(QStringLiteral("Установщик:"), installerEdit);
    passportForm->addRow(QStringLiteral("Дата установки:"), installationDateEdit);
    passportForm->addRow(QStringLiteral("Дата ОТК:"), inspectionDateEdit);
    passportForm->addRow(QStringLiteral("Версия:"), versionEdit);
    deviceColumn->addWidget(passport);

    auto* normirGroup = new QGroupBox(QStringLiteral("Нормировки датчиков"), deviceData);
    auto* normirColumn = new QVBoxLayout(normirGroup);
    normirList = new QTreeWidget(normirGroup);
    normirList->setObjectName(QStringLiteral("lvCalibr"));
    normirList->setRootIsDecorated(false);
    normirList->setHeaderLabels({QStringLiteral("№ Реж."), QStringLiteral("№ Дат."),
                                 QStringLiteral("АЦП - \"0%\""), QStringLiteral("АЦП - \"100%\""),
                                 QStringLiteral("Дельта")});
    normirList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    normirList->setMinimumHeight(190);
    normirList->setMinimumWidth(470);
    connect(normirList, &QTreeWidget::itemDoubleClicked, this, [this] { editNormirRow(); });
    normirColumn->addWidget(normirList);
    normirPanel = new QWidget(normirGroup);
    normirPanel->setObjectName(QStringLiteral("sPanel53"));
    auto* panelRow = new QHBoxLayout(normirPanel);
    normirRowLabel = new QLabel(normirPanel);
    normirRowLabel->setObjectName(QStringLiteral("sLabel10"));
    zeroSpin = spin("Q0", 0, 65535, 0, normirPanel);
    nominalSpin = spin("Q100", 0, 65535, 0, normirPanel);
    applyRowButton = new QPushButton(QStringLiteral("Применить"), normirPanel);
    applyRowButton->setObjectName(QStringLiteral("sBitBtn24"));
    cancelRowButton = new QPushButton(QStringLiteral("Отмена"), normirPanel);
    cancelRowButton->setObjectName(QStringLiteral("sBitBtn25"));
    panelRow->addWidget(normirRowLabel);
    panelRow->addWidget(new QLabel(QStringLiteral("0%"), normirPanel));
    panelRow->addWidget(zeroSpin);
    panelRow->addWidget(new QLabel(QStringLiteral("100%"), normirPanel));
    panelRow->addWidget(nominalSpin);
    panelRow->addWidget(applyRowButton);
    panelRow->addWidget(cancelRowButton);
    normirPanel->hide();
    connect(applyRowButton, &QPushButton::clicked, this, &ParameterEditor::applyNormirRow);
    connect(cancelRowButton, &QPushButton::clicked, this, &ParameterEditor::cancelNormirRow);
    normirColumn->addWidget(normirPanel);
    deviceColumn->addWidget(normirGroup);
    columns->addWidget(deviceData);

    auto* settingsGroup = new QGroupBox(QStringLiteral("Настройки режима работы ограничителя"), page);
    settingsGroup->setObjectName(QStringLiteral("sTabControl1"));
    auto* settingsColumn = new QVBoxLayout(settingsGroup);
    auto* thresholds = new QGroupBox(QStringLiteral(" Пороги, % "), settingsGroup);
    auto* thresholdForm = new QFormLayout(thresholds);
    const char* thresholdNames[] = {"PrevStop", "Stop", "StopMax", "UpEnable", "PerIndFix", "PsSound"};
    const char* thresholdLabels[] = {"Предупреждение", "Останов", "Останов макс.", "Разрешение подъёма",
                                     "Фиксация индикации", "Звуковой сигнал"};
    const int thresholdDefaults[] = {90, 110, 120, 90, 80, 90};
    for (int i = 0; i < records::kLuvaThresholds; ++i) {
        thresholdSpins[i] = spin(thresholdNames[i], -128, 127, thresholdDefaults[i], thresholds);
        thresholdForm->addRow(QString::fromUtf8(thresholdLabels[i]), thresholdSpins[i]);
    }
    settingsColumn->addWidget(thresholds);

    auto* sensors = new QGroupBox(QStringLiteral("Датчики"), settingsGroup);
    auto* sensorsColumn = new QVBoxLayout(sensors);
    sensorSourceGroup = new QGroupBox(sensors);
    sensorSourceGroup->setObjectName(QStringLiteral("rgPTKInit"));
    auto* sourceColumn = new QVBoxLayout(sensorSourceGroup);
    internalAdcRadio = new QRadioButton(QStringLiteral("Внутренний АЦП"), sensorSourceGroup);
    interfaceRadio = new QRadioButton(QStringLiteral("Опрос по интерфейсу"), sensorSourceGroup);
    internalAdcRadio->setChecked(true);
    sourceColumn->addWidget(internalAdcRadio);
    sourceColumn->addWidget(interfaceRadio);
    connect(interfaceRadio, &QRadioButton::clicked, this, [this] { onSensorSourceChanging(true); });
    connect(internalAdcRadio, &QRadioButton::clicked, this, [this] { onSensorSourceChanging(false); });
    sensorsColumn->addWidget(sensorSourceGroup);
    sensorsGroup = new QGroupBox(sensors);
    sensorsGroup->setObjectName(QStringLiteral("gbDat"));
    auto* sensorRow = new QHBoxLayout(sensorsGroup);
    for (int i = 0; i < records::kLuvaSensors; ++i) {
        sensorChecks[i] = new QCheckBox(QStringLiteral("Д%1").arg(i + 1), sensorsGroup);
        sensorChecks[i]->setObjectName(QStringLiteral("chbDat%1").arg(i + 1));
        sensorRow->addWidget(sensorChecks[i]);
    }
    sensorsColumn->addWidget(sensorsGroup);
    settingsColumn->addWidget(sensors);

    auto* capacities = new QGroupBox(QStringLiteral("Грузоподъёмность, кг"), settingsGroup);
    auto* capacityForm = new QFormLayout(capacities);
    capacity1Spin = new QDoubleSpinBox(capacities);
    capacity1Spin->setObjectName(QStringLiteral("eGruz1"));
    capacity2Spin = new QDoubleSpinBox(capacities);
    capacity2Spin->setObjectName(QStringLiteral("eGruz2"));
    for (QDoubleSpinBox* box : {capacity1Spin, capacity2Spin}) {
        box->setRange(0, 1000000);
        box->setDecimals(1);
        box->setValue(0);
    }
    capacityForm->addRow(QStringLiteral("Режим 1:"), capacity1Spin);
    capacityForm->addRow(QStringLiteral("Режим 2:"), capacity2Spin);
    settingsColumn->addWidget(capacities);

    auto* functions = new QGroupBox(QStringLiteral(" Функции управления программой"), settingsGroup);
    auto* functionColumn = new QVBoxLayout(functions);
    const char* functionNames[] = {"chbFuncIndFix", "BipPower", "chbShtok", "chbFuncAutoCor",
                                   "chbFuncPrevStop", "chbIndRegim"};
    const char* functionLabels[] = {"Фиксация индикации", "Звук при включении", "Шток",
                                    "Автокоррекция нуля", "Предупреждение", "Индикация режима"};
    for (int i = 0; i < records::kLuvaFunctions; ++i) {
        functionChecks[i] = new QCheckBox(QString::fromUtf8(functionLabels[i]), functions);
        functionChecks[i]->setObjectName(QString::fromLatin1(functionNames[i]));
        functionColumn->addWidget(functionChecks[i]);
    }
    functionChecks[1]->hide();
    rodCheck = functionChecks[2];
    rodCheck->setEnabled(false);
    ratioSpin = new QDoubleSpinBox(functions);
    ratioSpin->setObjectName(QStringLiteral("ePorsh_Shtok"));
    ratioSpin->setRange(0, 2);
    ratioSpin->setSingleStep(0.1);
    ratioSpin->setDecimals(2);
    ratioSpin->setValue(0.5);
    ratioSpin->setEnabled(false);
    functionColumn->addWidget(ratioSpin);
    settingsColumn->addWidget(functions);

    auto* extra = new QGroupBox(QStringLiteral("Дополнительные настройки"), settingsGroup);
    auto* extraForm = new QFormLayout(extra);
    filterSpin = spin("FiltrK", 1, 32, 8, extra);
    relayDelaySpin = spin("ReleDelay", 1, 32, 1, extra);
    accessCodeEdit = lineEdit("PassWord", 4, extra);
    accessCodeEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), accessCodeEdit));
    accessCodeEdit->setEchoMode(QLineEdit::Password);
    accessCodeEdit->setText(QStringLiteral("5827"));
    showCodeCheck = new QCheckBox(extra);
    showCodeCheck->setObjectName(QStringLiteral("sCheckBox4"));
    showCodeCheck->setToolTip(QStringLiteral("Показать/Спрятать код"));
    connect(showCodeCheck, &QCheckBox::toggled, this, &ParameterEditor::onShowCodeToggled);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(accessCodeEdit);
    codeRow->addWidget(showCodeCheck);
    adcTypeCombo = new QComboBox(extra);
    adcTypeCombo->setObjectName(QStringLiteral("TipACP"));
    adcTypeCombo->addItems({QStringLiteral("Нет"), QStringLiteral("АЦП1 - AD7792 (для данфос)"),
                            QStringLiteral("АЦП2 - ADS1230"), QStringLiteral("АЦП3 - HX711")});
    extraForm->addRow(QStringLiteral("Фильтр:"), filterSpin);
    extraForm->addRow(QStringLiteral("Задержка реле, с:"), relayDelaySpin);
    extraForm->addRow(QStringLiteral("Доступ с Android"), codeRow);
    extraForm->addRow(QStringLiteral("Тип АЦП:"), adcTypeCombo);
    settingsColumn->addWidget(extra);
    columns->addWidget(settingsGroup);

    auto* bottom = new QHBoxLayout;
    writeButton = new QPushButton(QStringLiteral("Записать данные в ЗРТ"), this);
    writeButton->setObjectName(QStringLiteral("sBitBtn3"));
    writeButton->setEnabled(false);
    connect(writeButton, &QPushButton::clicked, this, &ParameterEditor::writeToDevice);
    pauseSpin = spin("sSpinEdit3", 0, 10000, device::kLuvaEditorPauseMs, this);
    pauseSpin->hide();
    writeIdentCheck = new QCheckBox(QStringLiteral("4"), this);
    writeIdentCheck->setObjectName(QStringLiteral("sCheckBox1"));
    writeSettingsCheck = new QCheckBox(QStringLiteral("2"), this);
    writeSettingsCheck->setObjectName(QStringLiteral("sCheckBox2"));
    writeNormirCheck = new QCheckBox(QStringLiteral("1"), this);
    writeNormirCheck->setObjectName(QStringLiteral("sCheckBox3"));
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
    onClose();
    QDialog::closeEvent(event);
}

void ParameterEditor::setCheckCaption(const device::LuvaCheck& check)
{
    setWindowTitle(QStringLiteral("Ошибка прямой связи! Перезапустите прибор ЗРТ!   ") + hex2(check.computed) +
                   QStringLiteral(" и ") + hex2(check.received));
}

void ParameterEditor::onShow()
{
    // Nothing read in this showing may be written yet.
    writeButton->setEnabled(false);
#ifdef FULL_BUILD
    constexpr bool serviceEdition = true;
#else
    constexpr bool serviceEdition = false;
#endif
    try {
        if (!mainWindow_ || !mainWindow_->isConnected())
            throw platform::LinkError("not connected");
        platform::TcpClient& client = mainWindow_->client();
        device::LuvaCheck check;
        ident = {};
        if (!device::ReadLuvaRecord(client, device::LuvaStructure::Ident, ident, &check)) {
            setCheckCaption(check);
            if (!serviceEdition)
                close();
            return;
        }
        setWindowTitle(kCaption);
        showIdent();
        settings = {};
        if (!device::ReadLuvaRecord(client, device::LuvaStructure::Settings, settings, &check)) {
            setCheckCaption(check);
            return;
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
        const int configuration = settings.Configuration;
        if (configuration < 0 || configuration >= static_cast<int>(kConfigurationCaptions.size()))
            throw std::out_of_range("configuration");
        setWindowTitle(QStringLiteral("Загружена конфигурация: ") + kConfigurationCaptions[configuration]);
        writeButton->setEnabled(true);
    } catch (const std::exception&) {
        setWindowTitle(kNotLoaded);
        platform::Beep();
    }
}

void ParameterEditor::writeToDevice()
{
    if (!mainWindow_)
        return;
    // A device is never written from an editor opened without a code in this run.
    if (!mainWindow_->askAccessCode())
        return;
    if (!windows::WriteConfirmed(mainWindow_->confirmWrites()))
        return;
    std::array<std::uint8_t, device::kLuvaStatusSize> status{};
    if (!mainWindow_->isConnected() || !device::ReadDeviceStatus(mainWindow_->client(), status)) {
        platform::ShowMessage(kNoLink);
        return;
    }
    const int pause = pauseSpin->value();
    QStringList written;
    device::LuvaStructure current = device::LuvaStructure::Ident;
    try {
        platform::TcpClient& client = mainWindow_->client();
        if (writeIdentCheck->isChecked()) {
            const records::LuvaIdentBuilt built = records::BuildLuvaIdent(identValues());
            for (const QString& message : built.messages)
                platform::ShowMessage(message);
            ident = built.ident;
            device::WriteLuvaRecord(client, current, 0, ident, device::EditorWriteWaits(current, pause));
            written << structureName(current);
        }
        current = device::LuvaStructure::Settings;
        if (writeSettingsCheck->isChecked()) {
            records::BuildLuvaSettings(settingsValues(), settings);
            device::WriteLuvaRecord(client, current, 0, settings, device::EditorWriteWaits(current, pause));
            written << structureName(current);
        }
        current = device::LuvaStructure::Normir;
        if (writeNormirCheck->isChecked()) {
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

void ParameterEditor::showIdent()
{
    const records::LuvaIdentValues v = records::ShowLuvaIdent(ident);
    deviceTypeEdit->setText(v.regType);
    deviceNumberEdit->setText(v.regNum);
    deviceYearEdit->setText(v.regYear);
    deviceMakerEdit->setText(v.regProd);
    installationDateEdit->setDate(v.regSetup);
    installerEdit->setText(v.regSetupName);
    craneTypeEdit->setText(v.marka);
    craneNumberEdit->setText(v.number);
    craneYearEdit->setText(v.year);
    craneMakerEdit->setText(v.prod);
    ownerEdit->setText(v.owner);
    inspectionDateEdit->setDate(v.otkSetup);
    versionEdit->setText(v.version);
    accessCodeEdit->setText(v.passWord);
}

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

void ParameterEditor::showSettings()
{
    const records::LuvaSettingsShown shown = records::ShowLuvaSettings(settings);
    const records::LuvaSettingsValues& v = shown.values;
    using StopAt = records::LuvaSettingsShown::StopAt;
    (v.sensorSource == 1 ? interfaceRadio : internalAdcRadio)->setChecked(true);
    for (int i = 0; i < records::kLuvaSensors; ++i)
        sensorChecks[i]->setChecked(v.sensorsInUse[i]);
    if (shown.stopAt == StopAt::Capacity1) {
        ratioSpin->setValue(1.0);
        return;
    }
    capacity1Spin->setValue(v.capacity1);
    if (shown.stopAt == StopAt::Capacity2) {
        ratioSpin->setValue(1.0);
        return;
    }
    capacity2Spin->setValue(v.capacity2);
    for (int i = 0; i < records::kLuvaThresholds; ++i)
        thresholdSpins[i]->setValue(v.thresholds[i]);
    for (int i = 0; i < records::kLuvaFunctions; ++i)
        functionChecks[i]->setChecked(v.functions[i]);
    filterSpin->setValue(v.filterCoefficient);
    relayDelaySpin->setValue(v.relayDelay);
    for (int i = 0; i < static_cast<int>(configurationActions.size()); ++i)
        configurationActions[i]->setChecked(i == v.configuration);
    if (v.adcType >= 0 && v.adcType < adcTypeCombo->count())
        adcTypeCombo->setCurrentIndex(v.adcType);
    ratioSpin->setValue(shown.stopAt == StopAt::Ratio ? 1.0 : v.ratio);
}

records::LuvaSettingsValues ParameterEditor::settingsValues() const
{
    records::LuvaSettingsValues v;
    v.sensorSource = interfaceRadio->isChecked() ? 1 : 0;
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
    v.configuration = settings.Configuration;
    v.adcType = adcTypeCombo->currentIndex();
    v.ratio = ratioSpin->value();
    return v;
}

void ParameterEditor::showNormir()
{
    normirList->clear();
    for (const records::LuvaNormirRow& row : records::ShowLuvaNormir(normir))
        new QTreeWidgetItem(normirList, {row.mode, row.sensor, row.zero, row.nominal, row.difference});
}

QList<records::LuvaNormirRow> ParameterEditor::normirRows() const
{
    QList<records::LuvaNormirRow> rows;
    for (int i = 0; i < normirList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = normirList->topLevelItem(i);
        rows.append({item->text(0), item->text(1), item->text(2), item->text(3), item->text(4)});
    }
    return rows;
}

void ParameterEditor::editNormirRow()
{
    const QTreeWidgetItem* item = normirList->currentItem();
    if (!item)
        return;
    normirPanel->show();
    normirRowLabel->setText(item->text(0) + QStringLiteral("   ") + item->text(1));
    zeroSpin->setValue(item->text(2).toInt());
    nominalSpin->setValue(item->text(3).toInt());
}

void ParameterEditor::applyNormirRow()
{
    normirPanel->hide();
    QTreeWidgetItem* item = normirList->currentItem();
    if (!item)
        return;
    item->setText(2, QString::number(zeroSpin->value()));
    item->setText(3, QString::number(nominalSpin->value()));
}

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

void ParameterEditor::chooseConfiguration(int number)
{
    if (number < 0 || number >= static_cast<int>(configurationActions.size()))
        return;
    settings.Configuration = static_cast<std::int8_t>(number);
    for (int i = 0; i < static_cast<int>(configurationActions.size()); ++i)
        configurationActions[i]->setChecked(i == number);
    applyConfiguration();
    setWindowTitle(QStringLiteral("Выбрана конфигурация: ") + kConfigurationCaptions[number]);
}

void ParameterEditor::chooseFreeConfiguration()
{
    for (QCheckBox* box : sensorChecks)
        box->setChecked(false);
    interfaceRadio->setChecked(true);
    sensorSourceGroup->setEnabled(true);
    rodCheck->setChecked(false);
    rodCheck->setVisible(true);
    rodCheck->setEnabled(true);
    adcTypeCombo->setEnabled(true);
    sensorsGroup->setEnabled(true);
    chooseConfiguration(4);
}

void ParameterEditor::applyConfiguration()
{
    struct Row {
        std::array<bool, 4> sensors;
        bool sensorsEnabled;
        bool toInterface;
        bool sourceEnabled;
        bool rodChecked, rodEnabled, rodVisible;
        bool ratioOn;
    };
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
    rodCheck->setVisible(row.rodVisible);
    ratioSpin->setEnabled(row.ratioOn);
    ratioSpin->setVisible(row.ratioOn);
}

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

void ParameterEditor::saveConfigFile()
{
    const records::LuvaIdentBuilt built = records::BuildLuvaIdent(identValues());
    for (const QString& message : built.messages)
        platform::ShowMessage(message);
    records::TLuvaSettings newSettings = settings;
    records::BuildLuvaSettings(settingsValues(), newSettings);
    records::TLuvaNormir newNormir = normir;
    const QString refused = records::BuildLuvaNormir(normirRows(), newNormir);
    if (!refused.isEmpty()) {
        platform::ShowMessage(refused);
        return;
    }
    ident = built.ident;
    settings = newSettings;
    normir = newNormir;
    configBuffer.Compose(normir, settings, ident);
    const QString path = QDir(platform::AppPaths::WritableDir())
                             .filePath(records::LuvaConfigFileName(ident, QDateTime::currentDateTime()));
    try {
        configBuffer.Save(path);
    } catch (const records::LuvaConfigFileError& error) {
        platform::dialogs().showException(QString::fromUtf8(error.what()));
    }
}

void ParameterEditor::loadConfigFile()
{
    const QString path = platform::dialogs().openFileName(QString(), records::kLuvaConfigFilter,
                                                          platform::AppPaths::WritableDir());
    if (path.isEmpty())
        return;
    try {
        configBuffer.Load(path);
    } catch (const records::LuvaConfigFileError& error) {
        platform::dialogs().showException(QString::fromUtf8(error.what()));
        return;
    }
    normir = configBuffer.Normir();
    settings = configBuffer.Settings();
    ident = configBuffer.Ident();
    showIdent();
    showSettings();
    showNormir();
    // A loaded file may be written into a device like a good read.
    writeButton->setEnabled(true);
}

} // namespace luva
