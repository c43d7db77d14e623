/*
 * Holds the logic behind the program settings, the port configuration and the logs, and the rules
 * for the main page's inspection and installation dates. The settings sheets work alike: a Show
 * event seen by an event filter copies the global settings from the window's document into the
 * controls, and the apply button copies them back into that image. Edits that were not applied are
 * therefore lost when a sheet is shown anew. The log sheet only reads the image. The date rules
 * let a change happen first, then judge it and put the earlier date back when it is refused.
 */
#include "nrv/SettingsSheets.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstddef>
#include <functional>

#include "device/BitRoutines.h"
#include "nrv/InstallerDialog.h"
#include "nrv/MainPage.h"
#include "nrv/PageControls.h"
#include "nrv/ServicePage.h"
#include "nrv/ViewerWindow.h"
#include "platform/AccessSettings.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "records/GlobalSettings.h"
#include "records/IdentBlock.h"
#include "records/ParameterRecords.h"
#include "records/RecorderImage.h"
#include "records/TimeRecords.h"
#include "windows/StoredValueField.h"

namespace nrv
{

namespace
{

// Hands the same pointer back with its own type, so that a widget can be created, named and
// assigned in one expression.
template <class T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QSpinBox* spin(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* s = named(new QSpinBox(parent), QLatin1String(name));
    s->setRange(minimum, maximum);
    return s;
}

// The position in this list is the speed number exchanged with PortSpeedIndex and PortFlags, so
// reordering the items would change the meaning of stored settings.
const QStringList kSpeedItems{QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
                              QStringLiteral("38400"), QStringLiteral("115200")};
// The position of an item is the protocol byte as stored; new protocols can go only at the end.
const QStringList kProtocolItems{QStringLiteral("Стандартный"), QStringLiteral("ТИРАЛ"),
                                 QStringLiteral("ModBus RTU")};

// Rows beyond these counts are hidden, but their boxes exist and take part in loading, applying
// and resetting like the visible ones.
constexpr int kShownInputs = 4;
constexpr int kShownOutputs = 4;
// Inputs from this index on sit in the external unit's panels: index 8 is that unit's first input.
constexpr int kFirstExternalInput = 8;
// Output rows 9 to 12 may not share a physical output.
constexpr int kExclusiveOutputsFirst = 8;
// Both bounds are zero-based and inclusive, so 8 to 11 are the rows 9 to 12.
constexpr int kExclusiveOutputsLast = 11;

// One label per output row, in the order of the stored Out array. The loop that builds the rows
// reads 15 entries, so the count here must follow it.
const char* const kOutputLabels[15] = {"Запрет подъёма Л1",
                                       "Реле 2",
                                       "Реле 3",
                                       "Реле 4",
                                       "Ограничение скорости увеличения вылета",
                                       "Ограничение увеличения вылета стрелы",
                                       "Ограничение уменьшения вылета стрелы",
                                       "Запрет по слабине Л1",
                                       "Запрет по слабине Л2",
                                       "Пониженная скорость по грузу Л1",
                                       "Пониженная скорость по грузу Л2",
                                       "-",
                                       "-",
                                       "-",
                                       "-"};

// The item of an input function as stored: none (0) for a negative value, no selection above the list.
int inputItem(std::int8_t stored, int count)
{
    // With a list of 10 items a stored -3 gives 0, 4 gives 4, and 12 gives -1, which clears the
    // selection instead of showing a wrong function.
    if (stored < 0)
        return 0;
    return stored < count ? stored : -1;
}

// The item of an output mask: its lowest set bit; no selection for 0 and 0xFF.
int outputItem(std::uint8_t mask)
{
    // A mask with several bits shows just the lowest: 0x0C has bits 2 and 3 set and gives item 2.
    const int bit = device::FirstSetBit(mask);
    return bit >= 0 && bit < 8 ? bit : -1;
}

// The arrows step the interval; its text is not typed.
void arrowsOnly(QSpinBox* s)
{
    // A spin box keeps its line edit as a child; making that read-only blocks typing while the
    // arrows go on working.
    if (auto* edit = s->findChild<QLineEdit*>())
        edit->setReadOnly(true);
}

} // namespace

// The signal goes out before the list opens, so a connected slot can still set the current item
// that the popup then shows as selected.
void DropDownComboBox::showPopup()
{
    emit droppingDown();
    QComboBox::showPopup();
}

// ---- Sheet "Дополнительно" -------------------------------------------------------------------------

ProgramSettingsSheet::ProgramSettingsSheet(ViewerWindow& window, QWidget* sheet)
    : QObject(sheet), window_(window), sheet_(sheet)
{
    setObjectName(QStringLiteral("ProgramSettingsSheet"));
    auto* column = new QVBoxLayout(sheet);
    auto* form = new QFormLayout;
    // The upper bounds follow the stored widths: apply narrows the interval to 16 bits and the
    // other three values to one byte, and values within these ranges survive that.
    pollIntervalSpin = spin(sheet, "Interval_Oprosa", 5, 65535);
    prevStopTimeSpin = spin(sheet, "sePredvarTime", 1, 255);
    firstFilterSpin = spin(sheet, "FirstFiltr", 1, 255);
    secondFilterSpin = spin(sheet, "SecondFiltr", 1, 255);
    form->addRow(QStringLiteral("Интервал опроса датчиков, мсек"), pollIntervalSpin);
    form->addRow(QStringLiteral("Длительность предварительного останова, сек"), prevStopTimeSpin);
    form->addRow(QStringLiteral("Первичный фильтр"), firstFilterSpin);
    form->addRow(QStringLiteral("Вторичный фильтр"), secondFilterSpin);
    column->addLayout(form);

    // Both ports get the same controls, told apart by the prefix in their object names: "LIN"
    // gives cbLIN, LINBoundRate, LINInterval, LINAddr and LINProtokol. The widgets are stored in
    // the Port passed by reference, where show and apply find them.
    const auto buildPort = [sheet, column](Port& port, const QString& caption, const char* prefix) {
        const QString p = QLatin1String(prefix);
        port.group = new QGroupBox(caption, sheet);
        auto* f = new QFormLayout(port.group);
        port.onBox =
            named(new QCheckBox(QStringLiteral("Вкл/Выкл порта"), port.group), QStringLiteral("cb") + p);
        port.speedList = named(new QComboBox(port.group), p + QStringLiteral("BoundRate"));
        port.speedList->addItems(kSpeedItems);
        port.intervalSpin = named(new QSpinBox(port.group), p + QStringLiteral("Interval"));
        port.intervalSpin->setRange(100, 5000);
        port.intervalSpin->setSingleStep(100);
        // With typing blocked, the user can move the interval by steps of 100 only.
        arrowsOnly(port.intervalSpin);
        port.addressSpin = named(new QSpinBox(port.group), p + QStringLiteral("Addr"));
        port.addressSpin->setRange(1, 254);
        port.protocolList = named(new QComboBox(port.group), p + QStringLiteral("Protokol"));
        port.protocolList->addItems(kProtocolItems);
        f->addRow(port.onBox);
        f->addRow(QStringLiteral("Скорость передачи"), port.speedList);
        f->addRow(QStringLiteral("Интервал, мсек"), port.intervalSpin);
        f->addRow(QStringLiteral("Адрес"), port.addressSpin);
        f->addRow(QStringLiteral("Номер протокола"), port.protocolList);
        column->addWidget(port.group);
        // The ports are set elsewhere; their values pass through this sheet.
        port.group->setVisible(false);
    };
    buildPort(linPort, QStringLiteral("Настройка порта вывода LIN"), "LIN");
    buildPort(comPort, QStringLiteral("Настройка порта вывода RS-232/RS-485"), "COM");

    auto* buttons = new QHBoxLayout;
    applyButton = named(new QPushButton(QStringLiteral("Применить"), sheet), QStringLiteral("sBitBtn12"));
    defaultsButton =
        named(new QPushButton(QStringLiteral("По умолчанию"), sheet), QStringLiteral("sBitBtn13"));
    buttons->addWidget(applyButton);
    buttons->addWidget(defaultsButton);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addStretch();

    connect(applyButton, &QPushButton::clicked, this, &ProgramSettingsSheet::apply);
    connect(defaultsButton, &QPushButton::clicked, this, &ProgramSettingsSheet::setDefaults);
    // The sheet is a plain widget without a class of its own, so its Show event is caught from
    // outside.
    sheet_->installEventFilter(this);
}

bool ProgramSettingsSheet::eventFilter(QObject* watched, QEvent* event)
{
    // The event is watched, not consumed: the base class returns false and the sheet handles its
    // Show as usual.
    if (watched == sheet_ && event->type() == QEvent::Show)
        show();
    return QObject::eventFilter(watched, event);
}

// Loads the controls from the document's image. It also runs when the user comes back to the
// sheet, so the controls follow an image that was loaded in the meantime.
void ProgramSettingsSheet::show()
{
    const records::TGlobalSettings g = window_.document().image.globalSettings();
    // A stored value outside a spin's range is shown as it is and comes back unchanged on an apply.
    windows::ShowStoredInt(prevStopTimeSpin, g.PredvarTime);
    windows::ShowStoredInt(firstFilterSpin, g.FirstFiltr);
    windows::ShowStoredInt(secondFilterSpin, g.SecondFiltr);
    windows::ShowStoredInt(pollIntervalSpin, g.Interval_Oprosa);
    const auto showPort = [](Port& port, std::uint8_t flags, std::uint8_t interval, std::uint8_t address,
                             std::uint8_t protocol) {
        port.onBox->setChecked(flags & records::kPortOn);
        // The highest set speed bit; bits the list has no item for show no speed.
        const int speed = records::PortSpeedIndex(flags);
        // The list has five items, so speed numbers 0 to 4 select one and 5 or more select none.
        port.speedList->setCurrentIndex(speed < port.speedList->count() ? speed : -1);
        windows::ShowStoredInt(port.intervalSpin, records::IntervalMilliseconds(interval));
        windows::ShowStoredInt(port.addressSpin, address);
        port.protocolList->setCurrentIndex(protocol < port.protocolList->count() ? protocol : -1);
    };
    showPort(comPort, g.COMFlags, g.COMInterval, g.COMAddr, g.COMProtokol);
    showPort(linPort, g.LINFlags, g.LINInterval, g.LINAddr, g.LINProtokol);
    // The raw protocol bytes are kept because a list without a selection can no longer tell them;
    // apply falls back on them.
    comProtocolAsRead_ = g.COMProtokol;
    linProtocolAsRead_ = g.LINProtokol;
}

// Starts from the settings now in the image and replaces the fields of this sheet, so that the
// fields it does not show keep their values. The result goes into the document's image in memory;
// sending it to the reader or a file is a separate step.
void ProgramSettingsSheet::apply()
{
    records::TGlobalSettings g = window_.document().image.globalSettings();
    g.PredvarTime = static_cast<std::uint8_t>(prevStopTimeSpin->value());
    g.FirstFiltr = static_cast<std::uint8_t>(firstFilterSpin->value());
    g.SecondFiltr = static_cast<std::uint8_t>(secondFilterSpin->value());
    g.Interval_Oprosa = static_cast<std::uint16_t>(pollIntervalSpin->value());
    // A protocol the list cannot show stays as it was read.
    const auto takePort = [](const Port& port, std::uint8_t& flags, std::uint8_t& interval,
                             std::uint8_t& address, std::uint8_t& protocol, std::uint8_t protocolAsRead) {
        flags = records::PortFlags(port.onBox->isChecked(), port.speedList->currentIndex());
        interval = records::IntervalByte(port.intervalSpin->value());
        address = static_cast<std::uint8_t>(port.addressSpin->value());
        const int item = port.protocolList->currentIndex();
        // A stored protocol of 7, for example, has no item, leaves the index at -1 and is written
        // back as 7.
        protocol = item >= 0 ? static_cast<std::uint8_t>(item) : protocolAsRead;
    };
    takePort(comPort, g.COMFlags, g.COMInterval, g.COMAddr, g.COMProtokol, comProtocolAsRead_);
    takePort(linPort, g.LINFlags, g.LINInterval, g.LINAddr, g.LINProtokol, linProtocolAsRead_);
    window_.document().image.setGlobalSettings(g);
    platform::ShowMessage(QStringLiteral("           Принято!        "));
}

// Fills the four spin boxes and nothing else: the image stays as it is until apply, and the port
// values are not touched.
void ProgramSettingsSheet::setDefaults()
{
    firstFilterSpin->setValue(8);
    secondFilterSpin->setValue(32);
    prevStopTimeSpin->setValue(2);
    pollIntervalSpin->setValue(15);
}

// ---- Sheet "Конфигурация портов Ввода-Вывода" ------------------------------------------------------

PortConfigurationSheet::PortConfigurationSheet(ViewerWindow& window, QWidget* sheet)
    : QObject(sheet), window_(window), sheet_(sheet)
{
    setObjectName(QStringLiteral("PortConfigurationSheet"));
    auto* row = new QHBoxLayout(sheet);
    auto* inputGroup = new QGroupBox(QStringLiteral("Входы"), sheet);
    auto* inputColumn = new QVBoxLayout(inputGroup);
    externalUnitBox = named(new QCheckBox(QStringLiteral("Использовать внешний БВС"), inputGroup),
                            QStringLiteral("chbBVS"));
    externalUnitBox->setVisible(false);
    inputColumn->addWidget(externalUnitBox);
    // The first eight rows lie directly in the group, the other eight each in a panel of its own
    // that can be hidden. For k = 8 the panel is named BVS1 and the label counts from 1 again,
    // while the box goes on as In9.
    for (int k = 0; k < 16; ++k) {
        QWidget* holder = inputGroup;
        if (k >= kFirstExternalInput) {
            holder = named(new QWidget(inputGroup), QStringLiteral("BVS%1").arg(k - kFirstExternalInput + 1));
            externalPanels[static_cast<std::size_t>(k - kFirstExternalInput)] = holder;
        }
        auto* line = new QWidget(holder);
        auto* lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        const QString label = k < kFirstExternalInput
                                  ? QStringLiteral("Вход ПМ IN%1").arg(k + 1)
                                  : QStringLiteral("Вход БВС IN%1").arg(k - kFirstExternalInput + 1);
        lineLayout->addWidget(new QLabel(label, line), 1);
        auto* box = named(new DropDownComboBox(line), QStringLiteral("In%1").arg(k + 1));
        box->setMinimumWidth(170);
        lineLayout->addWidget(box);
        inputs[static_cast<std::size_t>(k)] = box;
        if (holder != inputGroup) {
            auto* panelLayout = new QVBoxLayout(holder);
            panelLayout->setContentsMargins(0, 0, 0, 0);
            panelLayout->addWidget(line);
            inputColumn->addWidget(holder);
            // The panels start hidden to match the unchecked box; onExternalUnitToggled shows
            // them.
            holder->setVisible(false);
        } else {
            inputColumn->addWidget(line);
            line->setVisible(k < kShownInputs);
        }
    }
    inputDefaultsButton =
        named(new QPushButton(QStringLiteral("По умолчанию"), inputGroup), QStringLiteral("sSpeedButton2"));
    inputColumn->addWidget(inputDefaultsButton);
    inputColumn->addStretch();
    row->addWidget(inputGroup);

    auto* outputGroup = new QGroupBox(QStringLiteral("Выходы"), sheet);
    auto* outputColumn = new QVBoxLayout(outputGroup);
    for (int k = 0; k < 15; ++k) {
        auto* line = new QWidget(outputGroup);
        auto* lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        lineLayout->addWidget(new QLabel(QString::fromUtf8(kOutputLabels[k]), line), 1);
        auto* box = named(new DropDownComboBox(line), QStringLiteral("out%1").arg(k + 1));
        box->setMinimumWidth(90);
        lineLayout->addWidget(box);
        outputs[static_cast<std::size_t>(k)] = box;
        outputColumn->addWidget(line);
        line->setVisible(k < kShownOutputs);
    }
    outputDefaultsButton =
        named(new QPushButton(QStringLiteral("По умолчанию"), outputGroup), QStringLiteral("sSpeedButton1"));
    outputColumn->addWidget(outputDefaultsButton);
    outputColumn->addStretch();
    row->addWidget(outputGroup);

    auto* side = new QVBoxLayout;
    applyButton = named(new QPushButton(QStringLiteral("Применить"), sheet), QStringLiteral("sBitBtn3"));
    side->addWidget(applyButton);
    side->addStretch();
    row->addLayout(side);
    row->addStretch();

    inputs[0]->addItems(records::InputFunctionNames());
    for (int k = 1; k <= 8; ++k)
        outputs[0]->addItem(QStringLiteral("Out %1").arg(k));

    for (int k = 0; k < 16; ++k) {
        DropDownComboBox* box = inputs[static_cast<std::size_t>(k)];
        // The signal activated comes from a choice by the user, not from setCurrentIndex. That is
        // why the handlers can change other boxes without calling each other in a circle. The row
        // number is captured by value, as k changes with the loop.
        connect(box, &QComboBox::activated, this, [this, k] { onInputPicked(k); });
        connect(box, &DropDownComboBox::droppingDown, this, [this, k] { onInputDropDown(k); });
        box->installEventFilter(this);
    }
    for (int k = 0; k < 15; ++k) {
        DropDownComboBox* box = outputs[static_cast<std::size_t>(k)];
        connect(box, &QComboBox::activated, this, [this, k] { onOutputPicked(k); });
        connect(box, &DropDownComboBox::droppingDown, this, [this, k] { onOutputDropDown(k); });
        box->installEventFilter(this);
    }
    // Unlike activated, toggled also fires when the code changes the box, so show and the user's
    // click both end in onExternalUnitToggled.
    connect(externalUnitBox, &QCheckBox::toggled, this, &PortConfigurationSheet::onExternalUnitToggled);
    connect(applyButton, &QPushButton::clicked, this, &PortConfigurationSheet::apply);
    connect(inputDefaultsButton, &QPushButton::clicked, this, &PortConfigurationSheet::setInputDefaults);
    connect(outputDefaultsButton, &QPushButton::clicked, this, &PortConfigurationSheet::setOutputDefaults);
    sheet_->installEventFilter(this);
}

// Serves two kinds of watched objects: the sheet, whose Show event reloads the controls, and the
// boxes, where Delete or Backspace resets the row that has the focus. With Shift held, the key
// resets all inputs or all outputs, depending on which kind of box received it.
bool PortConfigurationSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sheet_ && event->type() == QEvent::Show) {
        show();
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            const bool all = key->modifiers() & Qt::ShiftModifier;
            for (int k = 0; k < 16; ++k) {
                if (watched == inputs[static_cast<std::size_t>(k)]) {
                    resetInput(k, all);
                    // The key is consumed, so the box does not act on it as well.
                    return true;
                }
            }
            for (int k = 0; k < 15; ++k) {
                if (watched == outputs[static_cast<std::size_t>(k)]) {
                    resetOutput(k, all);
                    return true;
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void PortConfigurationSheet::show()
{
    const records::TGlobalSettings g = window_.document().image.globalSettings();
    // This must come before the inputs are loaded: a change to checked runs onExternalUnitToggled,
    // which resets the external inputs and would wipe values already loaded.
    externalUnitBox->setChecked(g.ControlB & records::kControlBVS);
    for (std::size_t k = 0; k < inputs.size(); ++k)
        inputs[k]->setCurrentIndex(inputItem(g.In[k], inputs[k]->count()));
    for (std::size_t k = 0; k < outputs.size(); ++k)
        outputs[k]->setCurrentIndex(outputItem(g.Out[k]));
}

void PortConfigurationSheet::apply()
{
    // The lowest-numbered input keeps a function; no selection counts as a function here too.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        for (std::size_t j = 0; j < inputs.size(); ++j) {
            const int item = inputs[i]->currentIndex();
            if (j != i && item != 0 && inputs[j]->currentIndex() == item)
                inputs[j]->setCurrentIndex(0);
        }
    }
    // The settings are read again here so that fields outside this sheet are kept; of ControlB
    // just the kControlBVS bit is set or cleared.
    records::TGlobalSettings g = window_.document().image.globalSettings();
    g.ControlB = externalUnitBox->isChecked() ? static_cast<std::uint8_t>(g.ControlB | records::kControlBVS)
                                              : static_cast<std::uint8_t>(g.ControlB & ~records::kControlBVS);
    for (std::size_t k = 0; k < inputs.size(); ++k)
        g.In[k] = static_cast<std::int8_t>(inputs[k]->currentIndex());
    // The mask is rebuilt from the shown index alone, so further bits that a stored mask had
    // beside its lowest are not carried over.
    for (std::size_t k = 0; k < outputs.size(); ++k)
        g.Out[k] = device::BitMask(outputs[k]->currentIndex());
    window_.document().image.setGlobalSettings(g);
    platform::ShowMessage(QStringLiteral("Применено!"));
}

// Checking the box shows the panels and resets their inputs from index 8 on. Unchecking merely
// hides them: their selections stay, and apply still stores them.
void PortConfigurationSheet::onExternalUnitToggled(bool checked)
{
    for (QWidget* panel : externalPanels)
        panel->setVisible(checked);
    if (checked) {
        for (std::size_t k = kFirstExternalInput; k < inputs.size(); ++k)
            inputs[k]->setCurrentIndex(0);
    }
}

// The row just picked keeps the function and other rows holding it fall back to item 0. This
// differs from apply, where the lowest-numbered input wins. Picking item 0 changes nothing
// elsewhere, as rows that have it are merely set to it again.
void PortConfigurationSheet::onInputPicked(int row)
{
    const int item = inputs[static_cast<std::size_t>(row)]->currentIndex();
    for (int k = 0; k < static_cast<int>(inputs.size()); ++k) {
        if (k != row && inputs[static_cast<std::size_t>(k)]->currentIndex() == item)
            inputs[static_cast<std::size_t>(k)]->setCurrentIndex(0);
    }
}

// The picked row may be any of the outputs, but rows are cleared only in the exclusive range. If
// row 9 picks the output that row 11 has, row 11 loses its selection, while a row outside the
// range may go on sharing it.
void PortConfigurationSheet::onOutputPicked(int row)
{
    DropDownComboBox* changed = outputs[static_cast<std::size_t>(row)];
    changed->setToolTip(changed->currentText());
    for (int k = kExclusiveOutputsFirst; k <= kExclusiveOutputsLast; ++k) {
        if (k != row && outputs[static_cast<std::size_t>(k)]->currentIndex() == changed->currentIndex())
            outputs[static_cast<std::size_t>(k)]->setCurrentIndex(-1);
    }
}

// Opening the list returns the row to the function stored in the image, so a pick that was not
// applied is replaced. A row without a selection is left alone. The index is set by code, so
// onInputPicked does not run here.
void PortConfigurationSheet::onInputDropDown(int row)
{
    DropDownComboBox* box = inputs[static_cast<std::size_t>(row)];
    if (box->currentIndex() < 0)
        return;
    box->setCurrentIndex(
        inputItem(window_.document().image.globalSettings().In[static_cast<std::size_t>(row)], box->count()));
}

// Goes back to the stored output as onInputDropDown does for inputs, but also for a row without a
// selection, and keeps the tool tip in step with the shown text.
void PortConfigurationSheet::onOutputDropDown(int row)
{
    DropDownComboBox* box = outputs[static_cast<std::size_t>(row)];
    box->setCurrentIndex(
        outputItem(window_.document().image.globalSettings().Out[static_cast<std::size_t>(row)]));
    box->setToolTip(box->currentText());
}

// Sets the given row, or with all set every row, to item 0, the item for no function. The image
// changes only on apply.
void PortConfigurationSheet::resetInput(int row, bool all)
{
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        if (all || static_cast<int>(k) == row)
            inputs[k]->setCurrentIndex(0);
    }
}

void PortConfigurationSheet::resetOutput(int row, bool all)
{
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        // Outputs have no item for "none", so here an empty selection stands for it, where inputs
        // use item 0.
        if (all || static_cast<int>(k) == row)
            outputs[k]->setCurrentIndex(-1);
    }
}

// Changes the controls only; apply has to follow before the image takes the defaults.
void PortConfigurationSheet::setInputDefaults()
{
    inputs[0]->setCurrentIndex(4); // "Блокировка"
    for (std::size_t k = 1; k < inputs.size(); ++k)
        inputs[k]->setCurrentIndex(0);
}

void PortConfigurationSheet::setOutputDefaults()
{
    // The first four rows ask for the item with their own number, and the remaining rows lose
    // their selection.
    for (std::size_t k = 0; k < outputs.size(); ++k)
        outputs[k]->setCurrentIndex(k < 4 ? static_cast<int>(k) : -1);
}

// ---- Sheet "Логи" -----------------------------------------------------------------------------------

QString PowerEventText(std::uint8_t event)
{
    // An unknown event code gives an empty text, so its log line still appears with the time and
    // the separator.
    switch (event) {
    case records::kPowerSwitchedOn:
        return QStringLiteral("Включение");
    case records::kPowerSwitchedOff:
        return QStringLiteral("Выключение");
    default:
        return {};
    }
}

QStringList PowerLogLines(const records::TRecorderImage& image)
{
    QStringList lines;
    for (int i = 0; i < records::kPowerLogRecords; ++i) {
        const records::TPowerEventRecord r = image.powerEvent(i);
        // A record without a valid time is skipped and does not end the loop, so entries behind a
        // gap are still listed. The lines keep the index order of the records.
        if (r.Time.IsValid())
            lines << r.Time.ToString() + QStringLiteral(" | ") + PowerEventText(r.Event);
    }
    return lines;
}

QStringList ModeLogLines(const records::TRecorderImage& image)
{
    QStringList lines;
    for (int i = 0; i < records::kModeLogRecords; ++i) {
        const records::TModeEventRecord r = image.modeEvent(i);
        // Gaps are skipped as in PowerLogLines, but the separator is wider and the text of the
        // mode comes from the records code.
        if (r.Time.IsValid())
            lines << r.Time.ToString() + QStringLiteral("   |   ") + records::ModeEventText(r.Mode);
    }
    return lines;
}

LogSheet::LogSheet(ViewerWindow& window, QWidget* sheet) : QObject(sheet), window_(window), sheet_(sheet)
{
    setObjectName(QStringLiteral("LogSheet"));
    auto* column = new QVBoxLayout(sheet);
    auto* buttons = new QHBoxLayout;
    powerLogButton = named(new QPushButton(QStringLiteral("Вкл/Выкл"), sheet), QStringLiteral("sBitBtn2"));
    modeLogButton =
        named(new QPushButton(QStringLiteral("Режимы работы"), sheet), QStringLiteral("sBitBtn14"));
    buttons->addWidget(powerLogButton);
    buttons->addWidget(modeLogButton);
    buttons->addStretch();
    column->addLayout(buttons);
    // Both logs share this one field, so listing one replaces the other.
    logText = named(new QPlainTextEdit(sheet), QStringLiteral("mOnOff"));
    logText->setReadOnly(true);
    logText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(logText, 1);
    connect(powerLogButton, &QPushButton::clicked, this, &LogSheet::listPowerLog);
    connect(modeLogButton, &QPushButton::clicked, this, &LogSheet::listModeLog);
    sheet_->installEventFilter(this);
}

bool LogSheet::eventFilter(QObject* watched, QEvent* event)
{
    // Showing the sheet always begins with the power log, even if the mode log was listed when the
    // user left.
    if (watched == sheet_ && event->type() == QEvent::Show)
        listPowerLog();
    return QObject::eventFilter(watched, event);
}

void LogSheet::listPowerLog()
{
    logText->setPlainText(PowerLogLines(window_.document().image).join(QLatin1Char('\n')));
}

void LogSheet::listModeLog()
{
    logText->setPlainText(ModeLogLines(window_.document().image).join(QLatin1Char('\n')));
}

// ---- Dates of the recorder group --------------------------------------------------------------------

bool IsPrivilegedInspector(const QString& adjusterName, const QStringList& surnames)
{
    for (const QString& surname : surnames) {
        // The surname may stand anywhere in the name, with the case of its letters respected.
        // Empty entries are skipped because contains finds an empty string in any text, which
        // would make every adjuster match.
        if (!surname.isEmpty() && adjusterName.contains(surname, Qt::CaseSensitive))
            return true;
    }
    return false;
}

// The list is fetched anew whenever an inspection date is judged; nothing of it is kept here.
QStringList PrivilegedInspectors()
{
    return platform::SplitNameList(platform::ProgramIni().ReadString(
        QStringLiteral("Main"), QStringLiteral("OtkInspectors"), QString()));
}

namespace
{

// Remembers an edit's date when a change may start (focus, calendar) and judges it when the change ends.
class DatePickWatch : public QObject
{
public:
    // The watch becomes a child of the edit and is deleted with it. The edit must have its
    // calendar popup switched on beforehand, since calendarWidget otherwise returns null and the
    // filter could not be installed.
    DatePickWatch(QDateEdit* edit, std::function<bool(const QDate&)> rule)
        : QObject(edit), edit_(edit), rule_(std::move(rule))
    {
        calendar_ = edit->calendarWidget();
        edit->installEventFilter(this);
        calendar_->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool calendar = watched == calendar_;
        // Opening the calendar takes the focus from the edit, which is not yet the end of the
        // change; so a lost focus is ignored while the calendar is visible, and its Hide event
        // triggers the judgement instead.
        if ((watched == edit_ && event->type() == QEvent::FocusIn) ||
            (calendar && event->type() == QEvent::Show))
            before_ = edit_->date();
        else if ((watched == edit_ && event->type() == QEvent::FocusOut && !calendar_->isVisible()) ||
                 (calendar && event->type() == QEvent::Hide))
            judge();
        return QObject::eventFilter(watched, event);
    }
    void judge()
    {
        // Without a remembered date, or with the same date as before, there is nothing to judge,
        // so simply passing through the field never asks the rule.
        if (!before_.isValid() || edit_->date() == before_)
            return;
        const QDate picked = edit_->date();
        const QDate previous = before_;
        // Cleared before the rule is asked, because the rule may open a modal dialog whose focus
        // changes come back to this filter; a judge call made meanwhile then finds no old start to
        // work from. The local copy still allows the return to the earlier date.
        before_ = QDate();
        if (!rule_(picked))
            edit_->setDate(previous);
    }

private:
    QDateEdit* edit_;
    QCalendarWidget* calendar_ = nullptr;
    std::function<bool(const QDate&)> rule_;
    QDate before_;
};

} // namespace

// Needs the main page's edits to exist already. The servicePage member is looked up later, when a
// rule runs, so it need not be ready here.
SetupDateRules::SetupDateRules(ViewerWindow& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("SetupDateRules"));
    watch(window_.mainPage->inspectionDateEdit, &SetupDateRules::acceptInspectionDate);
    watch(window_.mainPage->installationDateEdit, &SetupDateRules::acceptInstallationDate);
    controls::bindKeyPress(window_.mainPage->serviceLifeEdit, window_.mainPage,
                           &MainPage::filterServiceLifeKey);
}

void SetupDateRules::watch(QDateEdit* edit, bool (SetupDateRules::*rule)(const QDate&))
{
    // No pointer is kept because the watch belongs to the edit. The lambda holds this object's
    // address, so the rules must stay alive as long as the edits can be changed.
    new DatePickWatch(edit, [this, rule](const QDate& d) { return (this->*rule)(d); });
}

// The date itself plays no part: the decision rests on the adjuster's name as it stands on the
// service page at that moment.
bool SetupDateRules::acceptInspectionDate(const QDate&)
{
    return IsPrivilegedInspector(window_.servicePage->adjusterNameEdit->text(), PrivilegedInspectors());
}

// Refuses without a dialog when there is no inspection day or when it is not earlier than the
// picked one: inspection day 100 refuses 100 and lets 101 go on. After that the installer dialog
// must be accepted; if it is missing or cancelled, the date is refused.
bool SetupDateRules::acceptInstallationDate(const QDate& picked)
{
    const std::int32_t inspection = records::DateToDayNumber(window_.mainPage->inspectionDateEdit->date());
    if (inspection == 0 || inspection >= records::DateToDayNumber(picked))
        return false;
    InstallerDialog* installer = window_.installerDialog();
    return installer && platform::ShowModal(installer) == QDialog::Accepted;
}

// Asks the rule before setting the date, because setDate alone does not wake DatePickWatch, which
// reacts to focus and calendar events.
void SetupDateRules::pickInspectionDate(const QDate& picked)
{
    if (acceptInspectionDate(picked))
        window_.mainPage->inspectionDateEdit->setDate(picked);
}

void SetupDateRules::pickInstallationDate(const QDate& picked)
{
    // The order matters for the user as well: the installer dialog opens first, and the edit
    // changes only after it was accepted.
    if (acceptInstallationDate(picked))
        window_.mainPage->installationDateEdit->setDate(picked);
}

// The installation day number of the identification record (block 6).
constexpr std::size_t kInstallDayOffset =
    records::TRecorderImage::blockOffset(6) + offsetof(records::TIdentBlock, RegSetup);
// checkSetupDate reads raw bytes at this offset, so a change in the block layout has to stop the
// build here instead of making it read another field.
static_assert(kInstallDayOffset == 1636);

// Judges the day number in the image, not the date shown on the main page, so a newly picked date
// counts once it has been stored there. Zero means no date: the user gets the message, the check
// box for editing the identification is ticked for them, and false tells the caller not to go on.
bool ViewerWindow::checkSetupDate()
{
    if (document_.image.get<std::int32_t>(kInstallDayOffset) != 0)
        return true;
    platform::ShowMessage(kMissingSetupDateMessage);
    servicePage->editIdentificationCheck->setChecked(true);
    return false;
}

} // namespace nrv
