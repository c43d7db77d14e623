/*
 * Lets the user edit or rescale sensor normalisation values in a private copy of the main window's
 * list, then writes them back in one go. The constructor fills sensorList through copyMainList;
 * selecting a row runs selectRow, which loads the edits, and leaving an edit runs storeEdits,
 * which puts them into the selected row. rescale computes a new nominal with RescaledNominal and
 * stores it the same way. Only returnRows changes calibrationList_, and only after checking all
 * the rows, so a cancelled dialog leaves that list as it was.
 */
#include "nrv/NormalisationCorrectionDialog.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "records/ModeRecord.h"
#include "records/RecorderImage.h"
#include "windows/NumericEdit.h"

namespace nrv
{

namespace
{

// Rows of the list are grouped by mode, four in a row; selectRow relies on this to get from a row
// to its mode.
constexpr int kSensorsPerMode = 4;
constexpr int kMinValue = std::numeric_limits<std::int16_t>::min();
constexpr int kMaxValue = std::numeric_limits<std::int16_t>::max();

template <class T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// A normalisation value as typed: whole decimal digits, within the record's signed 16 bits.
bool takeValue(const QString& text, int& value, QString& error)
{
    bool ok = false;
    // Parsed as 64 bits so that 70000 still counts as a number and gets the range message below.
    // Empty text fails here. On either failure value keeps what it had.
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok) {
        error = QStringLiteral("\"%1\" не является целым числом").arg(text);
        return false;
    }
    if (v < kMinValue || v > kMaxValue) {
        error = kNormalisationRangeMessage;
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

} // namespace

// Stretches the span above the zero value by rated / real. With zero 100, nominal 1100, rated 5
// and real 4 the factor is 1.25 and the result 100 + 1000 * 1.25 = 1350. result is written only on
// success.
bool RescaledNominal(int zero, int nominal, double rated, double real, int& result)
{
    if (real == 0 || !std::isfinite(rated) || !std::isfinite(real))
        return false;
    const double ratio = rated / real;
    // Checked before the cast, because converting a double beyond the float range is undefined. An
    // overflowed, infinite ratio is caught here too.
    if (std::fabs(ratio) > std::numeric_limits<float>::max())
        return false;
    const float k = static_cast<float>(ratio);
    const double product =
        static_cast<double>(zero) + static_cast<double>(nominal - zero) * static_cast<double>(k);
    if (!std::isfinite(product) || std::fabs(product) > std::numeric_limits<float>::max())
        return false;
    const float value = static_cast<float>(product);
    // Drops the fraction towards zero, so 1662.5 gives 1662 and -0.7 gives 0. The range is tested
    // after that, so 32767.5 still passes as 32767.
    const double truncated = std::trunc(static_cast<double>(value));
    if (truncated < kMinValue || truncated > kMaxValue)
        return false;
    result = static_cast<int>(truncated);
    return true;
}

// Keeps references to the list and the image, so both must outlive the dialog. The window flags
// leave a title bar without a close button. The signals are connected before copyMainList runs, so
// its change of current row already reaches the handlers.
NormalisationCorrectionDialog::NormalisationCorrectionDialog(QTreeWidget& calibrationList,
                                                             const records::TRecorderImage& image,
                                                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      calibrationList_(calibrationList), image_(image)
{
    setObjectName(QStringLiteral("fNormir"));
    setWindowTitle(QStringLiteral("Коррекция нормировки "));
    auto* row = new QHBoxLayout(this);

    auto* listGroup = new QGroupBox(QStringLiteral(" Список датчиков "), this);
    auto* listColumn = new QVBoxLayout(listGroup);
    sensorList = named(new QTreeWidget(listGroup), QStringLiteral("lvSens"));
    sensorList->setRootIsDecorated(false);
    sensorList->setHeaderLabels(
        {QStringLiteral("Режим"), QStringLiteral("Датчик"), QStringLiteral("Qо"), QStringLiteral("Qном")});
    sensorList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    sensorList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sensorList->setMinimumWidth(300);
    listColumn->addWidget(sensorList);
    row->addWidget(listGroup, 1);

    auto* side = new QVBoxLayout;
    auto* correction = new QGroupBox(QStringLiteral(" Коррекция "), this);
    auto* correctionForm = new QFormLayout(correction);
    sensorEdit = named(new QLineEdit(correction), QStringLiteral("eSensor"));
    sensorEdit->setReadOnly(true);
    zeroEdit = named(new QLineEdit(correction), QStringLiteral("eQo"));
    zeroEdit->setToolTip(QStringLiteral("Значение нормировки нуля"));
    nominalEdit = named(new QLineEdit(correction), QStringLiteral("eQnom"));
    nominalEdit->setToolTip(QStringLiteral("Значение нормировки номинала"));
    correctionForm->addRow(sensorEdit);
    correctionForm->addRow(QStringLiteral("Qо:"), zeroEdit);
    correctionForm->addRow(QStringLiteral("Qном:"), nominalEdit);
    side->addWidget(correction);

    auto* scaling = new QGroupBox(QStringLiteral(" Нормировка "), this);
    auto* scalingForm = new QFormLayout(scaling);
    ratedEdit = named(new QLineEdit(scaling), QStringLiteral("eNom"));
    realEdit = named(new QLineEdit(scaling), QStringLiteral("eReal"));
    ratedEdit->setMinimumWidth(90);
    realEdit->setMinimumWidth(90);
    scaleButton = named(new QToolButton(scaling), QStringLiteral("sbScale"));
    scaleButton->setText(QStringLiteral("Qном"));
    scaleButton->setToolTip(QStringLiteral("Выполнить расчет Qном"));
    scalingForm->addRow(QStringLiteral("Номинальное значение"), ratedEdit);
    scalingForm->addRow(QStringLiteral("Реальное значение"), realEdit);
    scalingForm->addRow(scaleButton);
    side->addWidget(scaling);
    side->addStretch();
    auto* buttons = new QHBoxLayout;
    updateButton = named(new QPushButton(QStringLiteral("Ввод"), this), QStringLiteral("bbUpdate"));
    updateButton->setDefault(true); // Enter anywhere in the dialog confirms it
    cancelButton = named(new QPushButton(QStringLiteral("Отмена"), this), QStringLiteral("bbCancel"));
    buttons->addWidget(updateButton);
    buttons->addWidget(cancelButton);
    side->addLayout(buttons);
    row->addLayout(side);

    windows::FilterNumericKeys(ratedEdit, false);
    windows::FilterNumericKeys(realEdit, false);
    // These two edits have no validator: any text reaches storeEdits, which answers a bad one with
    // a message and restores the row's values.
    for (QLineEdit* e : {zeroEdit, nominalEdit}) {
        e->setValidator(nullptr);
        e->installEventFilter(this);
    }

    // A new current row makes scaling available again after rescale switched it off. The row is
    // loaded only if it is also selected, since the current row can change without a selection, as
    // in copyMainList.
    connect(sensorList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        scaleButton->setEnabled(true);
        if (item && item->isSelected())
            selectRow(sensorList->indexOfTopLevelItem(item));
    });
    // Covers selection changes that leave the current row as it is, such as the first click on row
    // 0, which copyMainList has already made current.
    connect(sensorList, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = sensorList->selectedItems();
        if (!selected.isEmpty())
            selectRow(sensorList->indexOfTopLevelItem(selected.first()));
    });
    connect(scaleButton, &QToolButton::clicked, this, &NormalisationCorrectionDialog::rescale);
    connect(updateButton, &QPushButton::clicked, this, &NormalisationCorrectionDialog::returnRows);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    copyMainList();
}

// Watches Qо and Qном. A click on another row takes the focus from the edit before the list
// changes its selection, so the typed values still go to the row they were typed for.
bool NormalisationCorrectionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == zeroEdit || watched == nominalEdit))
        storeEdits();
    if (event->type() == QEvent::KeyPress && (watched == zeroEdit || watched == nominalEdit)) {
        // Only digits and control keys.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Returning true swallows the key. Keys without text, such as the arrows, and control
        // characters, such as Backspace and Enter, pass; a minus sign does not.
        if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && !text.at(0).isDigit())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void NormalisationCorrectionDialog::copyMainList()
{
    sensorList->clear();
    for (int i = 0; i < calibrationList_.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* source = calibrationList_.topLevelItem(i);
        sensorList->addTopLevelItem(
            new QTreeWidgetItem({source->text(0), source->text(1), source->text(2), source->text(3)}));
    }
    if (sensorList->topLevelItemCount() > 0) {
        // NoUpdate makes the first row current without selecting it, so Qо and Qном stay empty
        // until the user picks a row.
        sensorList->setCurrentItem(sensorList->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
        sensorList->setFocus();
    }
    // Equal values mean a factor of 1 until selectRow puts in the load of a mode.
    ratedEdit->setText(QStringLiteral("1"));
    realEdit->setText(ratedEdit->text());
}

// Loads a row into the edits. An index of -1 or past the end finds no item and changes nothing.
void NormalisationCorrectionDialog::selectRow(int row)
{
    const QTreeWidgetItem* item = sensorList->topLevelItem(row);
    if (!item)
        return;
    sensorEdit->setText(item->text(0) + QStringLiteral("  ") + item->text(1));
    zeroEdit->setText(item->text(2));
    nominalEdit->setText(item->text(3));
    // Row 5 belongs to mode 5 / 4 = 1. Rows from 16 on have no mode record here and leave the
    // rated and real values as they were.
    const int mode = row / kSensorsPerMode;
    if (mode < 4) {
        const float rated = image_.modeRecord(mode).SumGruz;
        // The real value starts equal to the rated one, so scaling changes nothing until the user
        // types what was measured. A load that is not finite shows as zero, which rescale then
        // ignores.
        ratedEdit->setText(platform::FormatFloat(QStringLiteral("0.00"), std::isfinite(rated) ? rated : 0.0));
        realEdit->setText(ratedEdit->text());
    }
}

// With no row selected there is nowhere to store, and that counts as success so that returnRows
// can go on.
bool NormalisationCorrectionDialog::storeEdits()
{
    const QList<QTreeWidgetItem*> selected = sensorList->selectedItems();
    if (selected.isEmpty())
        return true;
    QTreeWidgetItem* item = selected.first();
    int zero = 0;
    int nominal = 0;
    QString error;
    // Both texts are parsed before either is written, so a row never gets one new value beside a
    // refused one.
    if (!takeValue(zeroEdit->text(), zero, error) || !takeValue(nominalEdit->text(), nominal, error)) {
        // The edits are restored before the message appears: if the message takes the focus away,
        // the FocusOut runs storeEdits again and must not meet the refused text.
        zeroEdit->setText(item->text(2));
        nominalEdit->setText(item->text(3));
        platform::ShowMessage(error);
        return false;
    }
    // Writing the parsed number tidies the text: "007" becomes "7".
    item->setText(2, QString::number(zero));
    item->setText(3, QString::number(nominal));
    return true;
}

// Text that does not parse ends the calculation without a message.
void NormalisationCorrectionDialog::rescale()
{
    double rated = 0;
    double real = 0;
    int zero = 0;
    int nominal = 0;
    QString error;
    if (!platform::TryStrToFloat(ratedEdit->text(), rated) ||
        !platform::TryStrToFloat(realEdit->text(), real) || !takeValue(zeroEdit->text(), zero, error) ||
        !takeValue(nominalEdit->text(), nominal, error))
        return;
    int result = 0;
    if (!RescaledNominal(zero, nominal, rated, real, result)) {
        // RescaledNominal also fails on a zero real value; the range message is kept for results
        // that do not fit.
        if (real != 0 && std::isfinite(rated) && std::isfinite(real))
            platform::ShowMessage(kNormalisationRangeMessage);
        return;
    }
    nominalEdit->setText(QString::number(result));
    storeEdits();
    // A second press would scale the scaled value again: 1350 from the example would become 100 +
    // 1250 * 1.25, or 1662. Moving to another row enables the button.
    scaleButton->setEnabled(false);
}

void NormalisationCorrectionDialog::returnRows()
{
    // Enter in Qо or Qном presses "Ввод" while the edit still has the focus, before it is left: the
    // typed value is stored first, or it would be lost. A value that is refused keeps the dialog open.
    if (!storeEdits())
        return;
    struct Row {
        QString sensor, zero, nominal, difference;
    };
    // All rows are collected and checked first, so a refusal halfway leaves the main list
    // untouched.
    std::vector<Row> rows;
    for (int i = 0; i < calibrationList_.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = sensorList->topLevelItem(i);
        int zero = 0;
        int nominal = 0;
        QString error;
        if (!item) {
            platform::ShowMessage(QStringLiteral("В списке датчиков нет строки %1.").arg(i + 1));
            return;
        }
        // Rows the user never edited are checked too, as their texts came unchecked from the main
        // list.
        if (!takeValue(item->text(2), zero, error) || !takeValue(item->text(3), nominal, error)) {
            platform::ShowMessage(error);
            return;
        }
        rows.push_back({item->text(1), QString::number(zero), QString::number(nominal),
                        QString::number(nominal - zero)});
    }
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        QTreeWidgetItem* target = calibrationList_.topLevelItem(i);
        // Column 0, the mode, stays; the rest is cleared and columns 1 to 4 are refilled, the last
        // with nominal minus zero, such as 1350 - 100 = 1250.
        for (int c = target->columnCount() - 1; c >= 1; --c)
            target->setText(c, QString());
        target->setText(1, rows[static_cast<std::size_t>(i)].sensor);
        target->setText(2, rows[static_cast<std::size_t>(i)].zero);
        target->setText(3, rows[static_cast<std::size_t>(i)].nominal);
        target->setText(4, rows[static_cast<std::size_t>(i)].difference);
    }
    accept();
}

} // namespace nrv
