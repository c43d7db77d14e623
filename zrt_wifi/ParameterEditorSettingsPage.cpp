// The global settings of the parameter editor (block 5): the sheet "Настройки" of the normalisation page
// (poll interval, preliminary stop, filters, the two output ports) and the settings page with the
// input/output configuration of the service edition. Both work on the editor's one SettingsBuffer.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>
#include <functional>

#include "device/BitRoutines.h"
#include "device/ParamBlockExchange.h"
#include "platform/Dialogs.h"
#include "platform/LinkBusy.h"
#include "platform/TcpClient.h"
#include "records/GlobalSettings.h"
#include "records/RecorderImage.h"
#include "windows/Edition.h"
#include "windows/MainWindowLink.h"
#include "windows/StoredValueField.h"
#include "windows/WriteConfirmation.h"
#include "zrt_wifi/MainWindow.h"
#include "zrt_wifi/ParameterEditor.h"

namespace zrt
{

namespace
{

using windows::kFullBuild;

// Sizes both the selector array and the run of input bytes in the record, so every loop over
// inputs covers the hidden rows as well as the shown ones.
constexpr int kInputs = 16;
constexpr int kOutputs = 15;
constexpr int kShownInputs = 4;        // In1 to In4 on the device; In5 to In8 are never shown
// Index 8 is the row named In9; subtracting this constant gives the external unit's own numbering,
// so k = 8 becomes its IN1 and k = 15 its IN8.
constexpr int kFirstExternalInput = 8; // In9 to In16 on the external unit
constexpr int kShownOutputs = 4;
// An output selection is stored as one bit of a byte, which limits the choice to Out 1 to Out 8.
constexpr int kOutputBits = 8;
// Output rows whose selections exclude each other (out8 to out11).
constexpr int kExclusiveOutputsFirst = 7;
// Inclusive, so the loop in onOutputChanged has to run with <=.
constexpr int kExclusiveOutputsLast = 10;

// Byte positions in the settings record. The 16 input bytes take 87 to 102 and the 15 output bytes
// follow directly at 103 to 117, so a change to either count or offset must keep the two runs
// apart. They have to agree with the fields In and Out of TGlobalSettings, because
// showSettingsRecord reads through the structure while applyInputsOutputs writes through these
// offsets.
constexpr int kInputOffset = 87;
constexpr int kOutputOffset = 103;
// Position of the ControlB byte, which holds several independent flags; writers must change single
// bits and not the whole byte.
constexpr int kControlBOffset = 3;

const QString kReadFailed = QStringLiteral(
    "Настройки не загружены! Повторите действие ещё раз. Если не поможет, то перезапустите прибор.");

// A selector whose opening of the list and clearing keys reach the editor.
class SelectorCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Both callbacks may stay unset; the overrides test them before the call and then behave like
    // a plain QComboBox.
    std::function<void()> onDropDown;
    std::function<void(bool allRows)> onClearKey;

    void showPopup() override
    {
        // Runs before the base class opens the list, so the item that the callback selects is the
        // one the list opens on.
        if (onDropDown)
            onDropDown();
        QComboBox::showPopup();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Delete or Backspace clears this row, and with Shift held every row. The key is consumed
        // here; without a callback it goes on to QComboBox as usual.
        if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && onClearKey) {
            onClearKey(event->modifiers() & Qt::ShiftModifier);
            return;
        }
        QComboBox::keyPressEvent(event);
    }
};

// The range is set before the value because setValue clamps to the range in force, and a new spin
// box allows only 0 to 99.
QSpinBox* spin(const QString& name, int minimum, int maximum, int value, QWidget* parent, int step = 1)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(minimum, maximum);
    s->setSingleStep(step);
    s->setValue(value);
    return s;
}

// The items keep the order of kPortSpeeds, because the selected index, not the text, is what
// applySettings hands to PortFlags and what PortSpeedIndex is shown as.
QStringList speedItems()
{
    QStringList items;
    for (int speed : records::kPortSpeeds)
        items << QString::number(speed);
    return items;
}

// An index outside the list becomes -1, no selection, so a byte the program has no name for does
// not pass as a known item. With three protocols, a stored 7 leaves the selector empty. Setting
// the index from code does not emit activated, so the handlers for mutual exclusion stay quiet.
void setItem(QComboBox* combo, int item)
{
    combo->setCurrentIndex(item >= 0 && item < combo->count() ? item : -1);
}

} // namespace

// Builds the sheet with start values only; the device's values arrive through readSettings and
// showSettingsRecord. The widgets are owned by the sheet through their Qt parents, while the
// editor's members merely point at them.
QWidget* ParameterEditor::buildSettingsSheet(QWidget* parent)
{
    auto* sheet = new QWidget(parent);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    auto* general = new QFormLayout;
    pollIntervalSpin = spin(QStringLiteral("Interval_Oprosa"), 5, 65535, 5, sheet);
    preliminaryStopSpin = spin(QStringLiteral("sePredvarTime"), 1, 255, 2, sheet);
    primaryFilterSpin = spin(QStringLiteral("FirstFiltr"), 1, 32, 16, sheet);
    secondaryFilterSpin = spin(QStringLiteral("SecondFiltr"), 1, 128, 64, sheet);
    general->addRow(QStringLiteral("Интервал опроса датчиков, мсек"), pollIntervalSpin);
    general->addRow(QStringLiteral("Длительность предварительного останова, сек"), preliminaryStopSpin);
    general->addRow(QStringLiteral("Первичный фильтр"), primaryFilterSpin);
    general->addRow(QStringLiteral("Вторичный фильтр"), secondaryFilterSpin);
    column->addLayout(general);
    byteOrderBox = new QCheckBox(QStringLiteral("LSB/MSB (переворот байт в посылке)"), sheet);
    byteOrderBox->setObjectName(QStringLiteral("LSB"));
    hiddenAccessPointBox = new QCheckBox(QStringLiteral("Скрыть точку доступа WiFi"), sheet);
    hiddenAccessPointBox->setObjectName(QStringLiteral("HideSSID"));
    for (QCheckBox* box : {byteOrderBox, hiddenAccessPointBox}) {
        box->setEnabled(false); // shown as the device holds them; no apply stores them
        column->addWidget(box);
    }

    // Builds one port group and fills the PortControls it is given, so both ports get the same
    // fields and ranges and can share showPort and takePort. It captures locals by reference and
    // is called only inside this method.
    auto portGroup = [&](const QString& title, const QString& prefix, const QString& onName,
                         PortControls& port) {
        auto* group = new QGroupBox(title, sheet);
        auto* form = new QFormLayout(group);
        port.on = new QCheckBox(QStringLiteral("Вкл/Выкл порта"), group);
        port.on->setObjectName(onName);
        port.speed = new QComboBox(group);
        port.speed->setObjectName(prefix + QStringLiteral("BoundRate"));
        port.speed->addItems(speedItems());
        // The arrows move in steps of 100 ms, but typed values in between are accepted;
        // IntervalByte turns the value into the stored byte.
        port.interval = spin(prefix + QStringLiteral("Interval"), 100, 5000, 100, group, 100);
        port.address = spin(prefix + QStringLiteral("Addr"), 1, 254, 1, group);
        port.protocol = new QComboBox(group);
        port.protocol->setObjectName(prefix + QStringLiteral("Protokol"));
        // The item index is itself the protocol byte in the record (0, 1 or 2), so these entries
        // must not be reordered.
        port.protocol->addItems(
            {QStringLiteral("Стандартный"), QStringLiteral("ТИРАЛ"), QStringLiteral("ModBus RTU")});
        form->addRow(port.on);
        form->addRow(QStringLiteral("Скорость передачи"), port.speed);
        form->addRow(QStringLiteral("Интервал*, мс"), port.interval);
        form->addRow(QStringLiteral("Адрес"), port.address);
        form->addRow(QStringLiteral("Номер протокола"), port.protocol);
        column->addWidget(group);
    };
    portGroup(QStringLiteral("Настройка порта вывода RS-232/RS-485"), QStringLiteral("COM"),
              QStringLiteral("cbCOM"), comPort);
    portGroup(QStringLiteral("Настройка порта вывода LIN"), QStringLiteral("LIN"), QStringLiteral("cbLIN"),
              linPort);

    auto* buttons = new QHBoxLayout;
    settingsDefaultsButton = new QPushButton(QStringLiteral("По умолчанию"), sheet);
    settingsDefaultsButton->setObjectName(QStringLiteral("sBitBtn21"));
    applySettingsButton = new QPushButton(QStringLiteral("Применить"), sheet);
    applySettingsButton->setObjectName(QStringLiteral("sBitBtn22"));
    writeSettingsSheetButton = new QPushButton(QStringLiteral("Записать настройки в прибор"), sheet);
    writeSettingsSheetButton->setObjectName(QStringLiteral("sBitBtn23"));
    buttons->addWidget(settingsDefaultsButton);
    buttons->addWidget(applySettingsButton);
    buttons->addWidget(writeSettingsSheetButton);
    column->addLayout(buttons);
    column->addStretch();
    // Nothing can be applied or written until readSettings has filled the buffer; that method
    // enables these two together with the buttons of the settings page.
    applySettingsButton->setEnabled(false);
    writeSettingsSheetButton->setEnabled(false);

    connect(settingsDefaultsButton, &QPushButton::clicked, this, &ParameterEditor::settingsDefaults);
    connect(applySettingsButton, &QPushButton::clicked, this, &ParameterEditor::applySettings);
    connect(writeSettingsSheetButton, &QPushButton::clicked, this, &ParameterEditor::writeSettings);
    return sheet;
}

// Builds the page without a parent, so the caller takes it over. The constructor of the editor
// must have made globalSettingsButton before this runs, since its click is connected below.
QWidget* ParameterEditor::buildSettingsPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    ioSheets = new QTabWidget(page);
    ioSheets->setObjectName(QStringLiteral("sPageControl3"));
    ioSheet = new QWidget;
    ioSheet->setObjectName(QStringLiteral("tsInputOut"));
    auto* ioColumn = new QVBoxLayout(ioSheet);
    auto* ioGroup = new QGroupBox(QStringLiteral("Конфигурация  входов/выходов"), ioSheet);
    auto* ioRow = new QHBoxLayout(ioGroup);

    auto* inputsColumn = new QVBoxLayout;
    auto* inputsForm = new QFormLayout;
    externalUnitBox = new QCheckBox(QStringLiteral("Использовать внешний БВС"), ioGroup);
    externalUnitBox->setObjectName(QStringLiteral("chbBVS"));
    // The box stays out of sight but is still live: showSettingsRecord sets it from the record,
    // its toggled signal shows the external panels, and applyInputsOutputs stores its state.
    externalUnitBox->setVisible(false);
    // All 16 selectors are created, also those not shown, because reading, duplicate checks and
    // applying go through the whole array. Rows 0 to 3 go into the form, 4 to 7 are only hidden,
    // and 8 to 15 each sit in a panel of their own.
    for (int k = 0; k < kInputs; ++k) {
        auto* combo = new SelectorCombo(ioGroup);
        combo->setObjectName(QStringLiteral("In%1").arg(k + 1));
        combo->addItems(records::InputFunctionNames());
        // The row number is captured by value, since the loop variable is gone by the time the
        // user opens a list.
        combo->onDropDown = [this, k] { onInputDropDown(k); };
        combo->onClearKey = [this, k](bool all) { onInputClearKey(k, all); };
        // activated fires only for a choice by the user. With currentIndexChanged, the clearing of
        // other rows in onInputChanged would call the handler again.
        connect(combo, &QComboBox::activated, this, [this, k] { onInputChanged(k); });
        inputCombos[static_cast<std::size_t>(k)] = combo;
        if (k < kShownInputs) {
            inputsForm->addRow(QStringLiteral("Вход ПМ IN%1").arg(k + 1), combo);
        } else if (k < kFirstExternalInput) {
            combo->setVisible(false);
        } else {
            auto* panel = new QWidget(ioGroup);
            // For k = 8 the selector is In9, but the panel is BVS1 and its label reads IN1.
            panel->setObjectName(QStringLiteral("BVS%1").arg(k - kFirstExternalInput + 1));
            auto* panelRow = new QHBoxLayout(panel);
            panelRow->setContentsMargins(0, 0, 0, 0);
            panelRow->addWidget(
                new QLabel(QStringLiteral("Вход БВС IN%1").arg(k - kFirstExternalInput + 1), panel));
            combo->setParent(panel);
            panelRow->addWidget(combo, 1);
            // Hiding the panel takes label and selector off the form together;
            // onExternalUnitToggled shows them again.
            panel->setVisible(false);
            externalInputPanels[static_cast<std::size_t>(k - kFirstExternalInput)] = panel;
            inputsForm->addRow(panel);
        }
    }
    inputsColumn->addLayout(inputsForm);
    inputDefaultsButton = new QPushButton(QStringLiteral("По умолчанию"), ioGroup);
    inputDefaultsButton->setObjectName(QStringLiteral("sSpeedButton2"));
    inputsColumn->addWidget(inputDefaultsButton);
    inputsColumn->addStretch();
    ioRow->addLayout(inputsColumn);

    auto* outputsGroup = new QGroupBox(QStringLiteral("Конфигурация выходов"), ioGroup);
    auto* outputsColumn = new QVBoxLayout(outputsGroup);
    auto* outputsForm = new QFormLayout;
    const QStringList outputNames = records::OutputFunctionNames();
    QStringList outputItems;
    for (int b = 0; b < kOutputBits; ++b)
        outputItems << QStringLiteral("Out %1").arg(b + 1);
    // Here the row is the function and the item is the physical output, the reverse of the inputs,
    // where the row is the terminal and the item its function.
    for (int k = 0; k < kOutputs; ++k) {
        auto* combo = new SelectorCombo(outputsGroup);
        combo->setObjectName(QStringLiteral("out%1").arg(k + 1));
        combo->addItems(outputItems);
        combo->onDropDown = [this, k] { onOutputDropDown(k); };
        combo->onClearKey = [this, k](bool all) { onOutputClearKey(k, all); };
        connect(combo, &QComboBox::activated, this, [this, k] { onOutputChanged(k); });
        outputCombos[static_cast<std::size_t>(k)] = combo;
        if (k < kShownOutputs)
            outputsForm->addRow(outputNames.value(k), combo);
        else
            combo->setVisible(false);
    }
    outputsColumn->addLayout(outputsForm);
    outputDefaultsButton = new QPushButton(QStringLiteral("По умолчанию"), outputsGroup);
    outputDefaultsButton->setObjectName(QStringLiteral("sSpeedButton1"));
    outputsColumn->addWidget(outputDefaultsButton);
    outputsColumn->addStretch();
    ioRow->addWidget(outputsGroup);
    ioColumn->addWidget(ioGroup);
    applyInputsOutputsButton = new QPushButton(QStringLiteral("ПРИМЕНИТЬ"), ioSheet);
    applyInputsOutputsButton->setObjectName(QStringLiteral("sBitBtn13"));
    // Enabled by readSettings only, because applying before a read would put the selections into
    // an empty record.
    applyInputsOutputsButton->setEnabled(false);
    ioColumn->addWidget(applyInputsOutputsButton);
    ioSheets->addTab(ioSheet, QStringLiteral("Конфигурация портов Ввода-Вывода"));
    // The normal edition does not offer the input/output configuration.
    ioSheets->setVisible(kFullBuild);
    column->addWidget(ioSheets);

    // Placed on the page itself and not inside ioSheets, so it stays available in the edition that
    // hides the input/output sheet.
    writeSettingsButton = new QPushButton(QStringLiteral("ЗАПИСАТЬ НАСТРОЙКИ В ПРИБОР"), page);
    writeSettingsButton->setObjectName(QStringLiteral("sBitBtn15"));
    writeSettingsButton->setEnabled(false);
    auto* writeRow = new QHBoxLayout;
    writeRow->addWidget(writeSettingsButton);
    writeRow->addStretch();
    column->addLayout(writeRow);
    column->addStretch();

    // This path also brings up the settings page once the read has succeeded; a call with false
    // only refreshes the controls.
    connect(globalSettingsButton, &QPushButton::clicked, this, [this] { readSettings(true); });
    connect(externalUnitBox, &QCheckBox::toggled, this, &ParameterEditor::onExternalUnitToggled);
    connect(inputDefaultsButton, &QPushButton::clicked, this, &ParameterEditor::inputDefaults);
    connect(outputDefaultsButton, &QPushButton::clicked, this, &ParameterEditor::outputDefaults);
    connect(applyInputsOutputsButton, &QPushButton::clicked, this, &ParameterEditor::applyInputsOutputs);
    connect(writeSettingsButton, &QPushButton::clicked, this, &ParameterEditor::writeSettings);
    return page;
}

// Reads the settings block into SettingsBuffer and shows it. It returns without touching anything
// when there is no usable link or another exchange holds it. From then on the old data is dropped
// first, and settingsRead_ and the buttons come back only after a reply that passed the checks, so
// a failed read leaves nothing that could be applied or written.
void ParameterEditor::readSettings(bool showSettingsPage)
{
    windows::MainWindowLink* link = usableLink();
    platform::LinkBusy busy;
    if (!link || !busy)
        return;
    if (!showSettingsPage)
        mainWindow_.trace(QStringLiteral("WiFiOptionsShow"));
    std::array<std::uint8_t, 256>& record = SettingsBuffer;
    // The buffer is emptied and marked unread together: without the flag, an apply and a write
    // after a failed read would send a record of zeros to the device.
    record.fill(0);
    settingsRead_ = false;
    for (QPushButton* b :
         {applySettingsButton, writeSettingsSheetButton, applyInputsOutputsButton, writeSettingsButton})
        b->setEnabled(false);
    try {
        link->client().ClearInput();
        QByteArray received;
        const device::BlockCheck check =
            device::ReadParamBlock(link->client(), records::kGlobalSettingsBlockNo, &received);
        if (check == device::BlockCheck::BadCrc) {
            setWindowTitle(kLinkErrorCaption);
            clearOperationInfo();
            return;
        }
        setWindowTitle(kEditorCaption);
        if (check == device::BlockCheck::WrongBlock)
            return;
        // Reached only with a reply of the right block and checksum. The copy takes all 256 bytes,
        // so ReadParamBlock must deliver at least that many in this case.
        std::memcpy(record.data(), received.constData(), record.size());
    } catch (const platform::LinkError&) {
        platform::ShowMessage(kReadFailed);
        return;
    }
    settingsRead_ = true;
    for (QPushButton* b :
         {applySettingsButton, writeSettingsSheetButton, applyInputsOutputsButton, writeSettingsButton})
        b->setEnabled(true);
    // Must follow the copy, as it reads everything from SettingsBuffer.
    showSettingsRecord();
    if (showSettingsPage)
        showPage(EditorPage::Settings);
}

// Spreads the record over both the sheet and the page. It works on a copy of the leading bytes, so
// TGlobalSettings must not be larger than the 256-byte buffer, and showing never changes the
// buffer.
void ParameterEditor::showSettingsRecord()
{
    records::TGlobalSettings s;
    std::memcpy(&s, SettingsBuffer.data(), sizeof s);
    // Has to come before the inputs are loaded: switching the box on runs onExternalUnitToggled,
    // which sets In9 to In16 to item 0 and would wipe the functions shown below.
    externalUnitBox->setChecked(s.ControlB & records::kControlBVS);
    for (int k = 0; k < kInputs; ++k) {
        QComboBox* combo = inputCombos[static_cast<std::size_t>(k)];
        // Item 0 stands for a negative byte: 0xFF reads as -1 and stays at item 0. A positive
        // value beyond the list is left without a selection by setItem.
        combo->setCurrentIndex(0);
        if (s.In[k] >= 0)
            setItem(combo, s.In[k]);
    }
    // Each selector can show a single output, so the mask is reduced to one bit position. A mask
    // of 0x04 has bit 2 set and selects the item "Out 3".
    for (int k = 0; k < kOutputs; ++k)
        setItem(outputCombos[static_cast<std::size_t>(k)], device::FirstSetBit(s.Out[k]));
    // A stored number outside a spin's range is shown as it is, so that an unedited apply writes it back.
    windows::ShowStoredInt(pollIntervalSpin, s.Interval_Oprosa);
    windows::ShowStoredInt(preliminaryStopSpin, s.PredvarTime); // unsigned: above 127 s comes back as entered
    windows::ShowStoredInt(primaryFilterSpin, s.FirstFiltr);
    windows::ShowStoredInt(secondaryFilterSpin, s.SecondFiltr);
    byteOrderBox->setChecked(s.ControlB & records::kControlLSB);
    hiddenAccessPointBox->setChecked(s.ControlB & records::kControlHideSSID);
    // The flags byte carries two things, the on bit and the speed, and the interval byte is
    // converted to milliseconds for display.
    auto showPort = [](PortControls& port, std::uint8_t flags, std::uint8_t interval, std::uint8_t address,
                       std::uint8_t protocol) {
        port.on->setChecked(flags & records::kPortOn);
        setItem(port.speed, records::PortSpeedIndex(flags));
        windows::ShowStoredInt(port.interval, records::IntervalMilliseconds(interval));
        windows::ShowStoredInt(port.address, address);
        // An unknown protocol number leaves the selector empty, which takePort later recognises
        // and answers by keeping the stored byte.
        setItem(port.protocol, protocol);
    };
    showPort(comPort, s.COMFlags, s.COMInterval, s.COMAddr, s.COMProtokol);
    showPort(linPort, s.LINFlags, s.LINInterval, s.LINAddr, s.LINProtokol);
}

// Sets only the four number fields; the ports and flags keep what they show. The record is
// unchanged until applySettings runs, and the device until writeSettings.
void ParameterEditor::settingsDefaults()
{
    pollIntervalSpin->setValue(10);
    primaryFilterSpin->setValue(8);
    secondaryFilterSpin->setValue(32);
    preliminaryStopSpin->setValue(2);
    mainWindow_.trace(QStringLiteral("WiFiFilterDef"));
}

// Moves the sheet's values into SettingsBuffer; the device is not contacted. It is refused without
// a good read, and while an exchange holds the link, because reads and writes use this same
// buffer.
void ParameterEditor::applySettings()
{
    if (!settingsRead_ || platform::LinkBusy::held())
        return;
    records::TGlobalSettings s;
    // Starts from the current buffer and not from an empty record, so the fields this sheet does
    // not edit survive, including inputs and outputs applied from the other page.
    std::memcpy(&s, SettingsBuffer.data(), sizeof s);
    s.Interval_Oprosa = static_cast<std::uint16_t>(pollIntervalSpin->value());
    s.PredvarTime = static_cast<std::uint8_t>(preliminaryStopSpin->value());
    s.FirstFiltr = static_cast<std::uint8_t>(primaryFilterSpin->value());
    s.SecondFiltr = static_cast<std::uint8_t>(secondaryFilterSpin->value());
    mainWindow_.trace(QStringLiteral("WiFiOptionsSet"));
    auto takePort = [](const PortControls& port, std::uint8_t& flags, std::uint8_t& interval,
                       std::uint8_t& address, std::uint8_t& protocol) {
        // The whole flags byte is built anew from the box and the speed; nothing of its previous
        // value is carried over.
        flags = records::PortFlags(port.on->isChecked(), port.speed->currentIndex());
        interval = records::IntervalByte(port.interval->value());
        address = static_cast<std::uint8_t>(port.address->value());
        // No selection means the device holds a number this list does not know. The reference is
        // then left alone, so the caller must have put the stored protocol into it.
        if (port.protocol->currentIndex() >= 0)
            protocol = static_cast<std::uint8_t>(port.protocol->currentIndex());
    };
    std::uint8_t flags = 0, interval = 0, address = 0, protocol = s.COMProtokol;
    takePort(comPort, flags, interval, address, protocol);
    s.COMFlags = flags;
    s.COMInterval = interval;
    s.COMAddr = address;
    s.COMProtokol = protocol;
    // Loaded again for the second port; otherwise an empty LIN selector would store the protocol
    // of the COM port.
    protocol = s.LINProtokol;
    takePort(linPort, flags, interval, address, protocol);
    s.LINFlags = flags;
    s.LINInterval = interval;
    s.LINAddr = address;
    s.LINProtokol = protocol;
    std::memcpy(SettingsBuffer.data(), &s, sizeof s);
    // One of the two flags that writeSettings asks for; set only after the buffer holds the new
    // values.
    settingsApplied_ = true;
}

// Resolves duplicate functions first, then writes the selections straight into the record's bytes.
// Only the external unit bit, the input bytes and the output bytes change, so values from
// applySettings stay in place.
void ParameterEditor::applyInputsOutputs()
{
    if (!settingsRead_ || platform::LinkBusy::held())
        return;
    // The lowest-numbered input keeps a function that several hold.
    for (int i = 0; i < kInputs; ++i) {
        // Items 0 and -1 are skipped, so any number of inputs can be without a function.
        const int item = inputCombos[static_cast<std::size_t>(i)]->currentIndex();
        if (item <= 0)
            continue;
        // If In2 and In4 both hold item 3, the pass for In2 sets In4 to 0, and the later pass for
        // In4 finds nothing to do. Hidden inputs take part too, so a shown one can clear them.
        for (int j = 0; j < kInputs; ++j)
            if (j != i && inputCombos[static_cast<std::size_t>(j)]->currentIndex() == item)
                inputCombos[static_cast<std::size_t>(j)]->setCurrentIndex(0);
    }
    std::array<std::uint8_t, 256>& record = SettingsBuffer;
    // Only the external unit bit is set or cleared; the byte order and hidden access point flags
    // share this byte and must be kept.
    record[kControlBOffset] =
        externalUnitBox->isChecked()
            ? static_cast<std::uint8_t>(record[kControlBOffset] | records::kControlBVS)
            : static_cast<std::uint8_t>(record[kControlBOffset] & ~records::kControlBVS);
    for (int k = 0; k < kInputs; ++k) {
        const int item = inputCombos[static_cast<std::size_t>(k)]->currentIndex();
        // No selection is stored as 0xFF, which showSettingsRecord reads as a negative number and
        // shows as item 0.
        record[static_cast<std::size_t>(kInputOffset + k)] =
            item >= 0 ? static_cast<std::uint8_t>(item) : 0xFF;
    }
    // The inverse of the display: index 2, "Out 3", is stored as the mask 0x04. A byte that held
    // several bits is replaced by the single selected one.
    for (int k = 0; k < kOutputs; ++k)
        record[static_cast<std::size_t>(kOutputOffset + k)] =
            device::BitMask(outputCombos[static_cast<std::size_t>(k)]->currentIndex());
    inputsOutputsApplied_ = true;
}

// Sends the complete 256-byte buffer, so one write carries the changes of both pages. The controls
// themselves are not read here; what was not applied is not sent.
void ParameterEditor::writeSettings()
{
    windows::MainWindowLink* link = usableLink();
    if (!link || !settingsRead_ || platform::LinkBusy::held())
        return;
    // Either apply is enough, since both work on the same buffer. The check keeps the user from
    // writing an unchanged record while edits still wait on the screen.
    if (!settingsApplied_ && !inputsOutputsApplied_) {
        platform::ShowMessage(QStringLiteral(
            "Сначала нажмите на кнопку \"Применить\", а после на кнопку \"Записать настройки в прибор\"!"));
        return;
    }
    // Asked before the link is taken, so the question does not block other exchanges while it
    // stands open.
    if (!windows::WriteConfirmed(link->confirmWrites()))
        return;
    mainWindow_.trace(QStringLiteral("WiFiOptionsWhrite"));
    platform::LinkBusy busy;
    try {
        device::WriteParamBlock(link->client(), records::kGlobalSettingsBlockNo, device::kWriteRecord,
                                QByteArrayView(SettingsBuffer.data(), SettingsBuffer.size()),
                                link->adjusterName());
    } catch (const platform::LinkError&) {
        platform::ShowMessage(QStringLiteral("Ошибка при записи данных!"));
    }
    // Cleared after a failed write as well, so repeating the write needs another apply first.
    settingsApplied_ = false;
    inputsOutputsApplied_ = false;
}

// The newest choice wins: the same function is taken away from every other input, hidden ones
// included. This differs from applyInputsOutputs, where the lowest number wins. Choosing item 0
// changes nothing elsewhere, because the others that match are already at 0.
void ParameterEditor::onInputChanged(int row)
{
    const int item = inputCombos[static_cast<std::size_t>(row)]->currentIndex();
    for (int j = 0; j < kInputs; ++j)
        if (j != row && inputCombos[static_cast<std::size_t>(j)]->currentIndex() == item)
            inputCombos[static_cast<std::size_t>(j)]->setCurrentIndex(0);
}

// Puts the row back to the value in the buffer before its list opens, so a choice that was not
// applied is dropped. A row without a selection is left as it is.
void ParameterEditor::onInputDropDown(int row)
{
    QComboBox* combo = inputCombos[static_cast<std::size_t>(row)];
    if (combo->currentIndex() < 0)
        return;
    // The byte is read as signed, so a stored 0xFF becomes -1 and selects item 0 instead of
    // falling outside the list.
    const auto stored =
        static_cast<std::int8_t>(SettingsBuffer[static_cast<std::size_t>(kInputOffset + row)]);
    setItem(combo, stored >= 0 ? stored : 0);
}

// Clears to item 0, one row or all 16. Like the other changes here, it reaches the record only
// with the next apply.
void ParameterEditor::onInputClearKey(int row, bool allRows)
{
    for (int k = 0; k < kInputs; ++k)
        if (allRows || k == row)
            inputCombos[static_cast<std::size_t>(k)]->setCurrentIndex(0);
}

// Takes the chosen output away from out8 to out11 wherever the choice was made. Rows outside that
// range are not cleared, so out1 and out2 may both hold Out 1.
void ParameterEditor::onOutputChanged(int row)
{
    QComboBox* changed = outputCombos[static_cast<std::size_t>(row)];
    changed->setToolTip(changed->currentText());
    for (int k = kExclusiveOutputsFirst; k <= kExclusiveOutputsLast; ++k) {
        QComboBox* other = outputCombos[static_cast<std::size_t>(k)];
        if (k != row && other->currentIndex() == changed->currentIndex())
            other->setCurrentIndex(-1);
    }
}

// Returns the row to the stored output before the list opens. Unlike the inputs, an empty row is
// restored too, so a clearing that was not applied is undone here.
void ParameterEditor::onOutputDropDown(int row)
{
    setItem(outputCombos[static_cast<std::size_t>(row)],
            device::FirstSetBit(SettingsBuffer[static_cast<std::size_t>(kOutputOffset + row)]));
}

// Outputs are cleared to -1, because their item 0 is a real output, Out 1, while item 0 of the
// inputs is their cleared state.
void ParameterEditor::onOutputClearKey(int row, bool allRows)
{
    for (int k = 0; k < kOutputs; ++k)
        if (allRows || k == row)
            outputCombos[static_cast<std::size_t>(k)]->setCurrentIndex(-1);
}

// Switching the unit on starts its eight inputs at item 0; switching it off only hides the panels
// and leaves their selections as they are.
void ParameterEditor::onExternalUnitToggled()
{
    const bool on = externalUnitBox->isChecked();
    for (QWidget* panel : externalInputPanels)
        panel->setVisible(on);
    if (on)
        for (int k = kFirstExternalInput; k < kInputs; ++k)
            inputCombos[static_cast<std::size_t>(k)]->setCurrentIndex(0);
}

// In1 to In4 get the items 4, 3, 1 and 2, all different, so the duplicate check has nothing to
// clear. The remaining twelve go to 0, which also removes functions held by hidden rows.
void ParameterEditor::inputDefaults()
{
    const int defaults[kShownInputs] = {4, 3, 1, 2};
    for (int k = 0; k < kInputs; ++k)
        inputCombos[static_cast<std::size_t>(k)]->setCurrentIndex(k < kShownInputs ? defaults[k] : 0);
}

// The first four functions get Out 1 to Out 4 in order, stored on apply as 0x01, 0x02, 0x04 and
// 0x08; the other rows lose their selection.
void ParameterEditor::outputDefaults()
{
    for (int k = 0; k < kOutputs; ++k)
        outputCombos[static_cast<std::size_t>(k)]->setCurrentIndex(k < kShownOutputs ? k : -1);
}

} // namespace zrt
