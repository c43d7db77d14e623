// The normalisation page of the parameter editor: zero and nominal ADC values of the four sensors of mode
// 1 (block 0), and the sheet "Настройки" that holds the Wi-Fi key group.

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstring>
#include <limits>

#include "device/ParamBlockExchange.h"
#include "platform/Dialogs.h"
#include "platform/Lamp.h"
#include "platform/LinkBusy.h"
#include "platform/Regional.h"
#include "platform/TcpClient.h"
#include "records/ParameterRecords.h"
#include "records/RecorderImage.h"
#include "windows/MainWindowLink.h"
#include "windows/MonitoringWindow.h"
#include "windows/WriteConfirmation.h"
#include "zrt_wifi/MainWindow.h"
#include "zrt_wifi/ParameterEditor.h"

namespace zrt
{

namespace
{

// Shows the zero and nominal values of four sensors as rows of text and turns that text back into
// the device's block. loadNormalisations reads the block into NormBuffer and fills the list; a
// double click opens a row in the spin boxes, and applying puts their values back into the list.
// writeNormalisations parses the list, merges it into a copy of NormBuffer and sends the result,
// so between read and write the list text is the working copy. normalisationRead_ guards the
// write: without a good read there is no block to merge into.
constexpr int kSensors = 4;
// The column numbers follow the order of the header labels in buildNormalisationPage; the list is
// read back through them, so the two must change together.
constexpr int kModeColumn = 0;
constexpr int kSensorColumn = 1;
constexpr int kZeroColumn = 2;
constexpr int kNominalColumn = 3;
constexpr int kDeltaColumn = 4;
constexpr int kNormalisationReadPauseMs = 10; // between the request and the reply's read

template <class T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QSpinBox* adcSpin(const QString& name, QWidget* parent)
{
    auto* spin = named(new QSpinBox(parent), name);
    // The fields are signed 16-bit: a value outside them would be stored as its low bits.
    spin->setRange(std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
    return spin;
}

} // namespace

// Returns the page without a parent for the caller to place. normalisationButton must already
// exist, since its click is connected here.
QWidget* ParameterEditor::buildNormalisationPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    normalisationSheets = named(new QTabWidget(page), QStringLiteral("normalisationSheets"));
    column->addWidget(normalisationSheets);

    auto* sheet = new QWidget;
    auto* sheetColumn = new QVBoxLayout(sheet);
    calibrationList = named(new QTreeWidget(sheet), QStringLiteral("lvCalibr"));
    calibrationList->setRootIsDecorated(false);
    calibrationList->setHeaderLabels({QStringLiteral("№ Реж."), QStringLiteral("№ Дат."),
                                      QStringLiteral("АЦП - \"0%\""), QStringLiteral("АЦП - \"100%\""),
                                      QStringLiteral("Дельта")});
    calibrationList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    calibrationList->setMinimumHeight(140);
    sheetColumn->addWidget(calibrationList);

    calibrationRowPanel = named(new QWidget(sheet), QStringLiteral("sPanel8"));
    // The values on one line, the buttons under them: in one line they would not fit the editor's
    // smallest size.
    auto* rowEditorLines = new QVBoxLayout(calibrationRowPanel);
    auto* rowEditor = new QHBoxLayout;
    auto* rowButtons = new QHBoxLayout;
    rowEditorLines->addLayout(rowEditor);
    rowEditorLines->addLayout(rowButtons);
    calibrationRowLabel = named(new QLabel(calibrationRowPanel), QStringLiteral("sLabel8"));
    zeroSpin = adcSpin(QStringLiteral("Q0"), calibrationRowPanel);
    nominalSpin = adcSpin(QStringLiteral("Q100"), calibrationRowPanel);
    applyRowButton =
        named(new QPushButton(QStringLiteral("Применить"), calibrationRowPanel), QStringLiteral("sBitBtn6"));
    cancelRowButton =
        named(new QPushButton(QStringLiteral("Отмена"), calibrationRowPanel), QStringLiteral("sBitBtn16"));
    rowEditor->addWidget(calibrationRowLabel);
    rowEditor->addWidget(new QLabel(QStringLiteral("\"0%\""), calibrationRowPanel));
    rowEditor->addWidget(zeroSpin);
    rowEditor->addWidget(new QLabel(QStringLiteral("\"100%\""), calibrationRowPanel));
    rowEditor->addWidget(nominalSpin);
    rowEditor->addStretch();
    rowButtons->addWidget(applyRowButton);
    rowButtons->addWidget(cancelRowButton);
    rowButtons->addStretch();
    calibrationRowPanel->setVisible(false);
    sheetColumn->addWidget(calibrationRowPanel);

    writeNormalisationButton = named(new QPushButton(QStringLiteral("Записать нормировки в прибор"), sheet),
                                     QStringLiteral("sBitBtn5"));
    writeNormalisationButton->setEnabled(false);
    auto* writeRow = new QHBoxLayout;
    writeRow->addWidget(writeNormalisationButton);
    writeRow->addStretch();
    sheetColumn->addLayout(writeRow);
    sheetColumn->addStretch();
    normalisationSheets->addTab(sheet, QStringLiteral("Нормировки"));

    // Kept in a member because the sheet is recognised by its pointer, not by its tab index, so
    // the order of the tabs may change.
    settingsSheet = named(new QWidget, QStringLiteral("sTabSheet2"));
    auto* settingsColumn = new QVBoxLayout(settingsSheet);
    // The settings above the Wi-Fi group: side by side they would not fit the editor's smallest size.
    auto* settingsRow = new QHBoxLayout;
    settingsColumn->addLayout(settingsRow);
    settingsRow->addWidget(buildSettingsSheet(settingsSheet));
    settingsRow->addStretch();
    auto* wifiGroup = new QGroupBox(QStringLiteral("Настройки подключения Wi-Fi"), settingsSheet);
    auto* wifiColumn = new QVBoxLayout(wifiGroup);
    wifiColumn->addWidget(buildKeyGroup(wifiGroup));
    auto* wifiRow = new QHBoxLayout;
    wifiRow->addWidget(wifiGroup);
    wifiRow->addStretch();
    settingsColumn->addLayout(wifiRow);
    settingsColumn->addStretch();
    normalisationSheets->addTab(settingsSheet, QStringLiteral("Настройки"));

    connect(normalisationButton, &QPushButton::clicked, this, &ParameterEditor::readNormalisations);
    connect(calibrationList, &QTreeWidget::itemDoubleClicked, this, &ParameterEditor::editCalibrationRow);
    connect(applyRowButton, &QPushButton::clicked, this, &ParameterEditor::applyCalibrationRow);
    connect(cancelRowButton, &QPushButton::clicked, this, &ParameterEditor::cancelCalibrationRow);
    connect(writeNormalisationButton, &QPushButton::clicked, this, &ParameterEditor::writeNormalisations);
    // Connected after both addTab calls: the first tab added to a QTabWidget becomes current and
    // emits currentChanged, which would otherwise run this handler while the page is being built.
    connect(normalisationSheets, &QTabWidget::currentChanged, this, [this](int) {
        if (normalisationSheets->currentWidget() == settingsSheet)
            readSettings(false);
    });
    return page;
}

// Covers the case that currentChanged misses: the page is opened again with the settings sheet
// already selected. loadNormalisations has returned by then, so its LinkBusy object is gone before
// readSettings starts.
void ParameterEditor::readNormalisations()
{
    // The sheet "Настройки" reads its record whenever it comes into view, also with its page.
    if (loadNormalisations() && normalisationSheets->currentWidget() == settingsSheet)
        readSettings(false);
}

// Returns true only when the block was read, checked and listed. With no usable link or a busy one
// nothing changes. After a failed exchange the rows of an earlier read stay in the list, but
// NormBuffer is zeroed and normalisationRead_ is false, so they cannot be written back.
bool ParameterEditor::loadNormalisations()
{
    windows::MainWindowLink* link = usableLink();
    platform::LinkBusy busy;
    if (!link || !busy)
        return false;
    mainWindow_.trace(QStringLiteral("WiFiNormirLoad"));
    NormBuffer.fill(0);
    normalisationRead_ = false;
    writeNormalisationButton->setEnabled(false);
    if (monitoring_.receiveLamp)
        monitoring_.receiveLamp->setBrushColor(Qt::red);
    QByteArray received;
    try {
        link->client().ClearInput();
        const device::BlockCheck check = device::ReadParamBlock(
            link->client(), records::kNormalisationBlockNo, &received, kNormalisationReadPauseMs);
        if (check == device::BlockCheck::BadCrc) {
            setWindowTitle(kLinkErrorCaption);
            clearOperationInfo();
            return false;
        }
        setWindowTitle(kEditorCaption);
        if (check == device::BlockCheck::WrongBlock) {
            clearOperationInfo();
            return false;
        }
    } catch (const platform::LinkError&) {
        platform::ShowMessage(QStringLiteral("Нормировки не загружены! Повторите действие ещё раз. Если не "
                                             "поможет, то перезапустите прибор."));
        return false;
    }
    std::memcpy(NormBuffer.data(), received.constData(), NormBuffer.size());
    normalisationRead_ = true;
    records::TNormalisationBlock block;
    std::memcpy(&block, NormBuffer.data(), sizeof block);
    calibrationList->clear();
    // clear() has deleted the row that the panel was opened for, so the panel closes too.
    calibrationRowPanel->setVisible(false);
    for (int s = 0; s < kSensors; ++s) {
        // Held as int so that the difference fits: from -32768 to 32767 it is 65535, more than a
        // signed 16-bit value can hold. With zero 120 and nominal 30000 the row shows 29880.
        const int zero = block.Modes[0].Zero[s];
        const int nominal = block.Modes[0].Nominal[s];
        auto* item = new QTreeWidgetItem(calibrationList);
        item->setText(kModeColumn, QStringLiteral("Режим №1"));
        item->setText(kSensorColumn, QStringLiteral("Датчик №") + QString::number(s + 1));
        item->setText(kZeroColumn, QString::number(zero));
        item->setText(kNominalColumn, QString::number(nominal));
        item->setText(kDeltaColumn, QString::number(nominal - zero));
    }
    showPage(EditorPage::Normalisation);
    return true;
}

// Fills the spin boxes from the row's text, not from NormBuffer, so a row edited before opens with
// its latest applied values.
void ParameterEditor::editCalibrationRow()
{
    QTreeWidgetItem* item = calibrationList->currentItem();
    if (!item)
        return;
    calibrationRowPanel->setVisible(true);
    calibrationRowLabel->setText(item->text(kModeColumn) + QStringLiteral("   ") + item->text(kSensorColumn));
    zeroSpin->setValue(item->text(kZeroColumn).toInt());
    nominalSpin->setValue(item->text(kNominalColumn).toInt());
    // normalisationRead_ is false when the rows come from an earlier read and the last one failed;
    // the button then stays disabled.
    writeNormalisationButton->setEnabled(normalisationRead_);
}

// Changes the list only; NormBuffer takes the values in writeNormalisations. Values still in the
// spin boxes are not sent until they have been applied here.
void ParameterEditor::applyCalibrationRow()
{
    calibrationRowPanel->setVisible(false);
    QTreeWidgetItem* item = calibrationList->currentItem();
    if (!item)
        return;
    item->setText(kZeroColumn, QString::number(zeroSpin->value()));
    item->setText(kNominalColumn, QString::number(nominalSpin->value()));
    // The difference shown beside them follows the new values.
    item->setText(kDeltaColumn, QString::number(nominalSpin->value() - zeroSpin->value()));
}

// Nothing has to be restored: the list was not touched, and the next double click loads the spin
// boxes anew.
void ParameterEditor::cancelCalibrationRow()
{
    calibrationRowPanel->setVisible(false);
}

void ParameterEditor::writeNormalisations()
{
    windows::MainWindowLink* link = usableLink();
    // The busy state is only tested here and taken just before sending, so it is not held while
    // the confirmation is pending.
    if (!link || platform::LinkBusy::held() || !normalisationRead_)
        return;
    if (!windows::WriteConfirmed(link->confirmWrites()))
        return;
    mainWindow_.trace(QStringLiteral("WiFiNormirWrite"));
    // Fewer rows would make topLevelItem return null in the loop below.
    if (calibrationList->topLevelItemCount() < kSensors)
        return;
    // Built in a copy: a row that does not convert leaves the buffer as it was and sends nothing.
    records::TNormalisationBlock block;
    // The copy starts from the buffered block because the list shows only Modes[0]; the rest of
    // the block has to be sent along with it.
    std::memcpy(&block, NormBuffer.data(), sizeof block);
    for (int s = 0; s < kSensors; ++s) {
        const QTreeWidgetItem* item = calibrationList->topLevelItem(s);
        int zero = 0;
        int nominal = 0;
        // The range is checked before the narrowing cast: 40000 would otherwise be stored as 40000
        // - 65536 = -25536. One bad row ends the whole write.
        if (!platform::TryStrToInt(item->text(kZeroColumn), zero) ||
            !platform::TryStrToInt(item->text(kNominalColumn), nominal) || zero < INT16_MIN ||
            zero > INT16_MAX || nominal < INT16_MIN || nominal > INT16_MAX)
            return;
        block.Modes[0].Zero[s] = static_cast<std::int16_t>(zero);
        block.Modes[0].Nominal[s] = static_cast<std::int16_t>(nominal);
    }
    // Comes before the copy into NormBuffer, so that what it sets in the block is among the bytes
    // sent.
    block.SetCurrentDataVersion();
    std::memcpy(NormBuffer.data(), &block, sizeof block);
    // After a write, failed or not, opening a row enables the button again: normalisationRead_
    // stays true and NormBuffer already holds the new values.
    writeNormalisationButton->setEnabled(false);
    platform::LinkBusy busy;
    try {
        device::WriteParamBlock(link->client(), records::kNormalisationBlockNo, device::kWriteNormalisation,
                                QByteArrayView(NormBuffer.data(), NormBuffer.size()), link->adjusterName());
    } catch (const platform::LinkError&) {
        platform::ShowMessage(QStringLiteral("Ошибка при записи данных!"));
    }
}

} // namespace zrt
