/*
 * Builds the mode page's controls in code and moves one mode record between its fields and those
 * controls. showRecord fills the controls; applyTo reads them back into a copy and hands the copy
 * over once the values have converted. A stale flag links both to the reach corrections: editing
 * the axis offset sets it, and applyTo then recomputes the correction table before reading it. The
 * load chart is drawn from the controls rather than from the record, so it is redrawn after a
 * record is shown and after the load editor closes.
 */
#include "windows/ModePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "platform/Dialogs.h"
#include "platform/Modal.h"
#include "platform/Regional.h"
#include "windows/LoadCharacteristicEditor.h"
#include "windows/LoadChart.h"
#include "windows/NumericEdit.h"
#include "windows/StoredValueField.h"

namespace windows
{

namespace
{

// Used to index the record's Vylet array directly, so it must not exceed that array's length. The
// load table has one row more, for the headings: zones 0 to 15 sit in rows 1 to 16.
constexpr int kZones = 16;
// Likewise bound to the record's DeltaL array; the correction table holds these entries in rows 1
// to 6.
constexpr int kRollAngles = 6;

// A 0 stands for a digit that is written in any case, a # for one written when needed: this
// pattern asks for one to four decimals, the table pattern for one to five.
const QString kValuePattern = QStringLiteral("0.0###");
const QString kTablePattern = QStringLiteral("0.0####");
const QString kCapacityPattern = QStringLiteral("0.0");

// Hands the same pointer back, so that a control can be created, named and stored in one
// expression.
template <class T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// The filter works on typed keys, so a text can still fail to be a number, for example when it is
// empty. Whether it converts is decided when the page reads it, in applyTo or
// calculateReachCorrections.
QLineEdit* decimalEdit(const QString& name, QWidget* parent, bool allowMinus = true)
{
    auto* e = named(new QLineEdit(parent), name);
    FilterNumericKeys(e, allowMinus);
    e->setMinimumWidth(90);
    return e;
}

// Puts an item into each cell, headings included. showRecord and applyTo pass item() results on
// without a null check and depend on this.
QTableWidget* stringGrid(const QString& name, int cols, int rows, QWidget* parent)
{
    auto* grid = named(new QTableWidget(rows, cols, parent), name);
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            auto* cell = new QTableWidgetItem;
            // Enabled without the editable and selectable flags: headings and zone numbers can be
            // seen but not changed by the user.
            if (r == 0 || c == 0) {
                cell->setFlags(Qt::ItemIsEnabled);
                cell->setBackground(parent->palette().button());
            }
            // The table takes ownership of the item.
            grid->setItem(r, c, cell);
        }
    return grid;
}

// One threshold spin box: object name, row label and range. A null label goes with shown = false,
// where build takes the caption from the profile instead.
struct ThresholdSpec {
    const char* name;
    const char* label;
    int minimum;
    int maximum;
    bool shown;
};
// The position in this table is the threshold's index in the record and in thresholdSpins, so the
// order must stay that of TModeRecord::Threshold. Entry 6, StopUnload, is thus read with
// Threshold(6) and written with SetThreshold(6, ...).
constexpr ThresholdSpec kThresholds[records::TModeRecord::kThresholdCount] = {
    {"PrevStop", "Предварительный останов кран", 0, 125, true},
    {"Stop", "Запрет по значению Qср", 0, 125, true},
    {"StopMax", "Запрет по значению Qmax", 0, 125, true},
    {"UpEnable", "Разрешение подъёма", 0, 125, true},
    {"LowSpeed", "Пониженная скорость", 0, 125, true},
    {"Perekos", nullptr, 0, 125, false}, // its hidden label is the program's own
    {"StopUnload", "Запрет по слабине", -100, 100, true},
    {"CycleStart", "Начало цикла регистрации", 0, 70, true},
    {"CycleEnd", "Конец цикла регистрации", 0, 70, true},
    {"NullDown", "Уход нуля вниз", -100, 100, true},
    {"NullUp", "Уход нуля вверх", -100, 100, true},
};

} // namespace

QString ModeValueText(double value)
{
    return platform::FormatFloat(kValuePattern, value);
}

// calculateReachCorrections writes its results through this, with the same pattern showRecord uses
// for the table, so computed and stored corrections look alike.
QString ModeTableText(double value)
{
    return platform::FormatFloat(kTablePattern, value);
}

// The profile is copied before build runs, because build takes captions and start values from the
// copy. The copy holds pointers to the texts, not the texts: applyFailedMessage is read by a later
// apply, so its string must outlive the page.
ModePage::ModePage(const ModePageProfile& profile, QWidget* parent) : QWidget(parent), profile_(profile)
{
    build();
}

// Turns the existing layout instead of rebuilding it, so the panels and their 3 to 2 stretch stay
// and merely apply along the other axis.
void ModePage::setPanelsStacked(bool stacked)
{
    if (auto* row = qobject_cast<QBoxLayout*>(layout()))
        row->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

// Read from the layout itself, so there is no separate flag that could disagree with what is on
// the screen.
bool ModePage::panelsStacked() const
{
    const auto* row = qobject_cast<const QBoxLayout*>(layout());
    return row && row->direction() == QBoxLayout::TopToBottom;
}

// Adds both panels' minimum widths, one gap and the outer margins. With panels of 400 and 300, a
// gap of 6 and margins of 9 on either side this gives 400 + 6 + 300 + 18 = 724.
int ModePage::sideBySideWidth() const
{
    const QMargins margins = layout()->contentsMargins();
    return leftPanel->minimumSizeHint().width() + layout()->spacing() +
           rightPanel->minimumSizeHint().width() + margins.left() + margins.right();
}

// Runs once, from the constructor, and sets the control pointers that the other methods use
// unchecked. The signals are connected last, so that nothing set during the building reaches a
// handler.
void ModePage::build()
{
    // Given the page as parent, this becomes the page's own layout. setPanelsStacked and
    // panelsStacked cast it to QBoxLayout, so another kind of layout here would leave them without
    // effect.
    auto* row = new QHBoxLayout(this);

    // Left panel.
    leftPanel = named(new QWidget(this), QStringLiteral("Panel14"));
    auto* left = new QVBoxLayout(leftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    applyButton = named(new QPushButton(QStringLiteral("Применить"), this), QStringLiteral("bbRegSet"));
    left->addWidget(applyButton);
    auto* coefficients = new QGroupBox(QStringLiteral("Коэффициенты"), this);
    auto* coefForm = new QFormLayout(coefficients);
    correctionDY1Edit = decimalEdit(QStringLiteral("ePopravkaDY1"), coefficients);
    correctionDY2Edit = decimalEdit(QStringLiteral("ePopravkaDY2"), coefficients);
    rollCorrectionEdit = decimalEdit(QStringLiteral("ePopravkaKren"), coefficients);
    modeCoefficientEdit = decimalEdit(QStringLiteral("eCoefMode"), coefficients);
    tenzoEdit = decimalEdit(QStringLiteral("eTenzo"), coefficients);
    // Start value until showRecord puts the record's own into the edit.
    tenzoEdit->setText(QStringLiteral("100"));
    tenzoDirectionCombo = named(new QComboBox(coefficients), QStringLiteral("NaprTenzo"));
    // The order matters: index 1 is the entry that showRecord and applyTo tie to the
    // kModeNaprTenzoDown bit.
    tenzoDirectionCombo->addItems({QStringLiteral("Вверх"), QStringLiteral("Вниз")});
    coefForm->addRow(QStringLiteral("Поправка для ДУ1"), correctionDY1Edit);
    coefForm->addRow(QStringLiteral("Поправка для ДУ2"), correctionDY2Edit);
    coefForm->addRow(QStringLiteral("Поправка по крену"), rollCorrectionEdit);
    // These three are not put into the form. Without hiding they would appear unplaced in the
    // group's corner; they exist to carry record values between showRecord and applyTo.
    for (QWidget* hidden : {static_cast<QWidget*>(modeCoefficientEdit), static_cast<QWidget*>(tenzoEdit),
                            static_cast<QWidget*>(tenzoDirectionCombo)})
        hidden->setVisible(false);
    left->addWidget(coefficients);

    auto* devices = new QFormLayout;
    equipmentCombo = named(new QComboBox(this), QStringLiteral("chbEquipment"));
    equipmentCombo->addItems(profile_.equipmentNames());
    equipmentCombo->setEnabled(false);
    relayCombo = named(new QComboBox(this), QStringLiteral("cbRelayCnt"));
    // The item index is the relay byte itself, 0 or 1, so these entries cannot be reordered
    // without changing what is stored.
    relayCombo->addItems({QStringLiteral("Своим реле"), QStringLiteral("Всеми реле")});
    relayCombo->setEnabled(false);
    devices->addRow(QStringLiteral("Грузозахватный орган"), equipmentCombo);
    devices->addRow(QStringLiteral("Управление"), relayCombo);
    left->addLayout(devices);

    tableSheets = named(new QTabWidget(this), QStringLiteral("PageControl3"));
    // Created without a parent; addTab below hands it to the tab widget. The same holds for the
    // correction sheet.
    loadTableSheet = named(new QWidget, QStringLiteral("TabSheet2"));
    auto* loadColumn = new QVBoxLayout(loadTableSheet);
    loadTable = stringGrid(QStringLiteral("sgVylet"), 3, kZones + 1, loadTableSheet);
    SetGridCell(*loadTable, 0, 0, QStringLiteral("№ зоны"));
    SetGridCell(*loadTable, 1, 0, QStringLiteral("Вылет, м"));
    SetGridCell(*loadTable, 2, 0, QStringLiteral("Нагрузка, т"));
    // Zone numbers count from 0 while the rows below the heading count from 1: row 1 is zone 0,
    // row 16 is zone 15.
    for (int r = 1; r <= kZones; ++r)
        SetGridCell(*loadTable, 0, r, QString::number(r - 1));
    loadTable->setMinimumHeight(260);
    loadColumn->addWidget(loadTable);
    loadChart =
        named(new LoadChartView(QStringLiteral("GTMPoint"), loadTableSheet), QStringLiteral("chrGruz"));
    loadChart->setMinimumHeight(240);
    loadColumn->addWidget(loadChart);
    auto* curveRow = new QHBoxLayout;
    loadEditorButton =
        named(new QPushButton(QStringLiteral("Редактор"), loadTableSheet), QStringLiteral("bbMakeGruz"));
    curveRow->addWidget(loadEditorButton);
    curveRow->addWidget(new QLabel(QStringLiteral("Mгр"), loadTableSheet));
    coefficientAEdit = named(new QLineEdit(loadTableSheet), QStringLiteral("eKGMa"));
    coefficientBEdit = named(new QLineEdit(loadTableSheet), QStringLiteral("eKGMb"));
    coefficientCEdit = named(new QLineEdit(loadTableSheet), QStringLiteral("eKGMc"));
    // Not typed by the user: the texts come from showRecord, or from the load editor through the
    // LoadTableOwner references.
    for (QLineEdit* e : {coefficientAEdit, coefficientBEdit, coefficientCEdit}) {
        e->setReadOnly(true);
        curveRow->addWidget(e);
    }
    loadColumn->addLayout(curveRow);
    auto* reachRow = new QHBoxLayout;
    minReachEdit = decimalEdit(QStringLiteral("eLmin"), loadTableSheet);
    maxReachEdit = decimalEdit(QStringLiteral("eLmax"), loadTableSheet);
    reachRow->addWidget(new QLabel(QStringLiteral("Lmin"), loadTableSheet));
    reachRow->addWidget(minReachEdit);
    reachRow->addWidget(new QLabel(QStringLiteral("Lmax"), loadTableSheet));
    reachRow->addWidget(maxReachEdit);
    reachRow->addStretch();
    loadColumn->addLayout(reachRow);
    tableSheets->addTab(loadTableSheet, QStringLiteral("Вылет - груз"));

    deltaSheet = named(new QWidget, QStringLiteral("TabSheet4"));
    auto* deltaColumn = new QVBoxLayout(deltaSheet);
    deltaTable = stringGrid(QStringLiteral("sgDeltaL"), 2, kRollAngles + 1, deltaSheet);
    SetGridCell(*deltaTable, 0, 0, QStringLiteral("Град."));
    SetGridCell(*deltaTable, 1, 0, QStringLiteral("dL, м"));
    // Roll angles in steps of 3 degrees: k = 0 to 5 gives 0, 3, 6, 9, 12 and 15 in rows 1 to 6.
    for (int k = 0; k < kRollAngles; ++k)
        SetGridCell(*deltaTable, 0, k + 1, QString::number(3 * k));
    deltaColumn->addWidget(deltaTable);
    tableSheets->addTab(deltaSheet, QString::fromUtf8(profile_.correctionSheetCaption));
    left->addWidget(tableSheets, 1);
    row->addWidget(leftPanel, 3);

    // Right panel.
    rightPanel = named(new QWidget(this), QStringLiteral("Panel15"));
    auto* right = new QVBoxLayout(rightPanel);
    right->setContentsMargins(0, 0, 0, 0);
    auto* thresholds = new QGroupBox(QStringLiteral(" Пороги, % "), this);
    auto* thresholdForm = new QFormLayout(thresholds);
    // Start values in the order of kThresholds; an entry moved there has to move here too. They
    // hold until showRecord sets the spins from a record.
    const int initial[records::TModeRecord::kThresholdCount] = {90,
                                                                110,
                                                                profile_.stopMaxStart,
                                                                90,
                                                                90,
                                                                profile_.perekosStart,
                                                                profile_.stopUnloadStart,
                                                                profile_.cycleStartStart,
                                                                profile_.cycleEndStart,
                                                                -4,
                                                                5};
    for (int i = 0; i < records::TModeRecord::kThresholdCount; ++i) {
        const ThresholdSpec& spec = kThresholds[i];
        auto* spin = named(new QSpinBox(thresholds), QString::fromLatin1(spec.name));
        // The range has to come before the value. A new QSpinBox spans 0 to 99 and clamps what it
        // is given, so 110 would become 99 and -4 would become 0.
        spin->setRange(spec.minimum, spec.maximum);
        spin->setValue(initial[i]);
        thresholdSpins[static_cast<std::size_t>(i)] = spin;
        if (spec.shown) {
            thresholdForm->addRow(QString::fromUtf8(spec.label), spin);
        } else {
            // Runs for Perekos, the one entry not shown. The page keeps a single pointer for such
            // a label, so a second hidden threshold would overwrite it.
            hiddenPerekosLabel = new QLabel(QString::fromUtf8(profile_.hiddenPerekosCaption), thresholds);
            hiddenPerekosLabel->setBuddy(spin);
            thresholdForm->addRow(hiddenPerekosLabel, spin);
            hiddenPerekosLabel->setVisible(false);
            spin->setVisible(false);
        }
    }
    right->addWidget(thresholds);

    auto* functions = new QGroupBox(QString::fromUtf8(profile_.functionsGroupTitle), this);
    functionsGroup = functions;
    auto* functionColumn = new QVBoxLayout(functions);
    slackSoundBox = named(new QCheckBox(QStringLiteral("Звуковая сигнализация слабины"), functions),
                          QStringLiteral("Sound"));
    prevStopBox = named(new QCheckBox(QStringLiteral("Предварительный останов"), functions),
                        QStringLiteral("chbFuncPrevStop"));
    autoCorrectionBox = named(new QCheckBox(QStringLiteral("Автокоррекция нормировки"), functions),
                              QStringLiteral("chbFuncAutoCor"));
    allWinchesBox = named(new QCheckBox(QStringLiteral("Одновременная работа лебёдок"), functions),
                          QStringLiteral("chbFuncAllWork"));
    functionColumn->addWidget(slackSoundBox);
    functionColumn->addWidget(autoCorrectionBox);
    // Left out of the column as well as hidden; their state still goes from the record's flags
    // through the boxes and back on an apply.
    for (QCheckBox* hidden : {prevStopBox, allWinchesBox})
        hidden->setVisible(false);
    // Hidden or not, the box keeps its part in showRecord and applyTo, so a program that does not
    // show it still carries the bit through.
    autoCorrectionBox->setVisible(profile_.showsAutoCorrection);
    right->addWidget(functions);

    auto* geometry = new QGroupBox(QString::fromUtf8(profile_.geometryGroupTitle), this);
    geometryGroup = geometry;
    auto* geometryForm = new QFormLayout(geometry);
    boomLengthEdit = decimalEdit(QStringLiteral("eDlinaStr"), geometry);
    armLengthEdit = decimalEdit(QStringLiteral("eDlinaRukoyati"), geometry);
    hookOffsetEdit = decimalEdit(QStringLiteral("eAxisKruk"), geometry);
    axisOffsetEdit = decimalEdit(QStringLiteral("eAxisOffset"), geometry);
    axisHeightEdit = decimalEdit(QStringLiteral("eAxisHight"), geometry);
    geometryForm->addRow(QStringLiteral("Длина стрелы"), boomLengthEdit);
    geometryForm->addRow(QStringLiteral("Длина рукояти"), armLengthEdit);
    geometryForm->addRow(QStringLiteral("Смещение крюка"), hookOffsetEdit);
    geometryForm->addRow(QStringLiteral("Смещение оси по горизонтали"), axisOffsetEdit);
    geometryForm->addRow(QStringLiteral("Смещение оси по вертикали"), axisHeightEdit);
    boomCorrectionButton =
        named(new QPushButton(QStringLiteral("dL"), geometry), QStringLiteral("bbCalcCorrForBoom"));
    boomCorrectionButton->setToolTip(QStringLiteral("Расчет поправки на вылет"));
    geometryForm->addRow(boomCorrectionButton);
    right->addWidget(geometry);

    auto* capacity = new QGroupBox(QStringLiteral(" Грузоподъёмность, т "), this);
    auto* capacityForm = new QFormLayout(capacity);
    // The one decimal edit whose key filter is told not to allow a minus.
    capacityEdit = decimalEdit(QStringLiteral("eSumGruz"), capacity, false);
    capacityForm->addRow(QStringLiteral("Кран"), capacityEdit);
    right->addWidget(capacity);
    right->addStretch();
    row->addWidget(rightPanel, 2);

    connect(boomCorrectionButton, &QPushButton::clicked, this, &ModePage::showReachCorrections);
    // An edited axis offset makes the stored corrections stale.
    connect(axisOffsetEdit, &QLineEdit::textChanged, boomCorrectionButton, [this] {
        correctionsStale_ = true;
        boomCorrectionButton->setEnabled(true);
    });
    // The editor is looked up at the time of the click, so it may be set after the page was built.
    connect(loadEditorButton, &QPushButton::clicked, this, &ModePage::openLoadEditor);
}

// Fills the controls with the stored values. The order matters in two places: the chart is drawn
// after the table and the coefficients it reads, and the stale flag is cleared after the axis
// offset edit was written.
void ModePage::showRecord(const records::TModeRecord& r)
{
    // Kept for applyTo. A byte of 5, say, has no entry in the list and is shown as no selection
    // (index -1); an apply with the selection still empty writes the 5 back.
    relayAsRead_ = r.RelayCnt;
    relayCombo->setCurrentIndex(r.RelayCnt == 0 || r.RelayCnt == 1 ? r.RelayCnt : -1);
    equipmentCombo->setCurrentIndex(1);
    allWinchesBox->setChecked(r.FlagsB & records::kModeFuncAllWork);
    prevStopBox->setChecked(r.FlagsA & records::kModeFuncPrevStop);
    autoCorrectionBox->setChecked(r.FlagsA & records::kModeFuncAutoCor);
    slackSoundBox->setChecked(r.FlagsA & records::kModeSound);
    tenzoDirectionCombo->setCurrentIndex(r.FlagsA & records::kModeNaprTenzoDown ? 1 : 0);
    for (int i = 0; i < records::TModeRecord::kThresholdCount; ++i)
        ShowStoredInt(thresholdSpins[static_cast<std::size_t>(i)], r.Threshold(i));
    ShowStoredFloat(tenzoEdit, r.Tenzo, kValuePattern);
    // Pairs each edit with its field, so that one loop shows them with the same pattern. A float
    // field added to the record needs a line here and a matching take in applyTo.
    const struct {
        QLineEdit* edit;
        float value;
    } values[] = {
        {boomLengthEdit, r.DlinaStr},
        {armLengthEdit, r.DlinaRukoyati},
        {axisOffsetEdit, r.AxisOffset},
        {axisHeightEdit, r.AxisHight},
        {hookOffsetEdit, r.AxisKruk},
        {modeCoefficientEdit, r.CoefMode},
        {correctionDY1Edit, r.PopravkaDY1},
        {correctionDY2Edit, r.PopravkaDY2},
        {rollCorrectionEdit, r.PopravkaKren},
        {coefficientAEdit, r.KGMa},
        {coefficientBEdit, r.KGMb},
        {coefficientCEdit, r.KGMc},
        {minReachEdit, r.Lmin},
        {maxReachEdit, r.Lmax},
    };
    for (const auto& v : values)
        ShowStoredFloat(v.edit, v.value, kValuePattern);
    // The capacity is printed with one decimal in the protocols, so it is shown so; the value in full is
    // in the tool tip and comes back unchanged while the text is not edited.
    ShowStoredFloat(capacityEdit, r.SumGruz, kCapacityPattern, true);
    // Zone z lives in row z + 1. The items exist because stringGrid created them.
    for (int z = 0; z < kZones; ++z) {
        SetGridCell(*loadTable, 0, z + 1, QString::number(z));
        ShowStoredFloat(loadTable->item(z + 1, 1), r.Vylet[z].Reach, kTablePattern);
        ShowStoredFloat(loadTable->item(z + 1, 2), r.Vylet[z].Load, kTablePattern);
    }
    drawLoadChart();
    for (int k = 0; k < kRollAngles; ++k)
        ShowStoredFloat(deltaTable->item(k + 1, 1), r.DeltaL[k], kTablePattern);
    // Has to stay behind the fields above: setting the text of axisOffsetEdit emits textChanged
    // like typing does, which marks the corrections stale and enables the button although the
    // record has just been shown. With a profile that recomputes on each apply the flag decides
    // nothing, so it is left alone.
    if (!profile_.recomputesCorrectionsAlways) {
        correctionsStale_ = false;
        boomCorrectionButton->setEnabled(false);
    }
}

// Parses both offsets before writing a cell, so that after a message the correction table is still
// as it was.
bool ModePage::calculateReachCorrections()
{
    double x = 0;
    double h = 0;
    if (!ParseDecimal(axisOffsetEdit->text(), x)) {
        platform::ShowMessage(QStringLiteral("Смещение оси задано неверно"));
        return false;
    }
    if (!ParseDecimal(axisHeightEdit->text(), h)) {
        platform::ShowMessage(QStringLiteral("Высота оси задана неверно"));
        return false;
    }
    // ReachCorrection is given the index k, not the angle. For k = 2 the result goes into row 3,
    // the row headed 6.
    for (int k = 0; k < kRollAngles; ++k)
        SetGridCell(*deltaTable, 1, k + 1, ModeTableText(records::ReachCorrection(x, h, k)));
    return true;
}

// Changes the sheet first, so a message about a wrong offset appears with the correction table
// already in front. The stale flag stays as it is: a later apply computes again from the offsets
// of that moment.
void ModePage::showReachCorrections()
{
    tableSheets->setCurrentWidget(deltaSheet);
    calculateReachCorrections();
}

// Recomputes the corrections where needed, then reads the controls field by field into a copy. The
// recompute comes first because the DeltaL values are read from the table's cells. If a later
// field fails, the table keeps the new corrections while the caller's record stays unchanged.
bool ModePage::applyTo(records::TModeRecord& record)
{
    // Taken before anything is read and used again at the end, where it tells whether this apply
    // brought the stale table up to date.
    const bool recompute = profile_.recomputesCorrectionsAlways || correctionsStale_;
    if (recompute && !calculateReachCorrections())
        return false;
    records::TModeRecord r = record;
    bool ok = true;
    // The field's new value (its stored bits while its control is unedited), or its old one once a value
    // failed to convert.
    auto take = [&ok](const auto* control, float current) {
        float value = current;
        // After the first failure the conversion is skipped for the remaining fields, so ok stays
        // false to the end and the user gets one message, not one per field.
        ok = ok && TakeStoredFloat(control, value);
        return ok ? value : current;
    };
    // Takes column before row like the grid helpers, while QTableWidget::item wants the row first.
    auto cell = [](const QTableWidget* grid, int col, int row) { return grid->item(row, col); };

    // A relay byte the list cannot show stays as it was read.
    r.RelayCnt =
        relayCombo->currentIndex() >= 0 ? static_cast<std::int8_t>(relayCombo->currentIndex()) : relayAsRead_;
    if (equipmentCombo->currentIndex() >= 0)
        r.Equipment = static_cast<std::uint8_t>(equipmentCombo->currentIndex());
    r.DlinaStr = take(boomLengthEdit, r.DlinaStr);
    r.DlinaRukoyati = take(armLengthEdit, r.DlinaRukoyati);
    r.AxisOffset = take(axisOffsetEdit, r.AxisOffset);
    r.AxisHight = take(axisHeightEdit, r.AxisHight);
    r.AxisKruk = take(hookOffsetEdit, r.AxisKruk);
    r.SumGruz = take(capacityEdit, r.SumGruz);
    // Otherwise the copy keeps the coefficient it came with, and the hidden edit is ignored.
    if (profile_.storesModeCoefficient)
        r.CoefMode = take(modeCoefficientEdit, r.CoefMode);
    r.PopravkaDY1 = take(correctionDY1Edit, r.PopravkaDY1);
    r.PopravkaDY2 = take(correctionDY2Edit, r.PopravkaDY2);
    r.PopravkaKren = take(rollCorrectionEdit, r.PopravkaKren);
    // The mask may hold several bits, as in the call with kModeApplyBit5 and kModeApplyBit6. The
    // operators work on int, hence the cast back: clearing 0x04 in 0x05 gives 0x05 & ~0x04 = 0x01,
    // and the other bits stay.
    auto setBit = [](std::uint8_t& byte, std::uint8_t bit, bool on) {
        byte = static_cast<std::uint8_t>(on ? byte | bit : byte & ~bit);
    };
    setBit(r.FlagsA, records::kModeFuncPrevStop, prevStopBox->isChecked());
    // Set on each apply whatever the record held; no control shows it. The same goes for bits 5
    // and 6 below and for kModeFlagB0, which is cleared.
    setBit(r.FlagsA, records::kModeApplyBit3, true);
    setBit(r.FlagsA, records::kModeFuncAutoCor, autoCorrectionBox->isChecked());
    setBit(r.FlagsA, records::kModeSound, slackSoundBox->isChecked());
    setBit(r.FlagsA, records::kModeApplyBit5 | records::kModeApplyBit6, true);
    setBit(r.FlagsB, records::kModeFlagB0, false);
    setBit(r.FlagsB, records::kModeFuncAllWork, allWinchesBox->isChecked());
    for (int i = 0; i < records::TModeRecord::kThresholdCount; ++i)
        r.SetThreshold(i, thresholdSpins[static_cast<std::size_t>(i)]->value());
    r.Tenzo = take(tenzoEdit, r.Tenzo);
    setBit(r.FlagsA, records::kModeNaprTenzoDown, tenzoDirectionCombo->currentIndex() & 1);
    // Same cells as in showRecord, column 1 for the reach and column 2 for the load. An empty or
    // wrong cell counts as a failed field if it does not convert.
    for (int z = 0; z < kZones; ++z) {
        r.Vylet[z].Reach = take(cell(loadTable, 1, z + 1), r.Vylet[z].Reach);
        r.Vylet[z].Load = take(cell(loadTable, 2, z + 1), r.Vylet[z].Load);
    }
    for (int k = 0; k < kRollAngles; ++k)
        r.DeltaL[k] = take(cell(deltaTable, 1, k + 1), r.DeltaL[k]);
    r.KGMa = take(coefficientAEdit, r.KGMa);
    r.KGMb = take(coefficientBEdit, r.KGMb);
    r.KGMc = take(coefficientCEdit, r.KGMc);
    r.Lmin = take(minReachEdit, r.Lmin);
    r.Lmax = take(maxReachEdit, r.Lmax);
    // Leaves before the stale flag is cleared and before the caller's record is written, so the
    // user can correct the field and apply again.
    if (!ok) {
        platform::ShowMessage(QString::fromUtf8(profile_.applyFailedMessage));
        return false;
    }
    setBit(r.FlagsA, records::kModeConfigured, true);
    // The table now matches the offsets it was computed from; the button rests until the axis
    // offset is edited again.
    if (!profile_.recomputesCorrectionsAlways && recompute) {
        correctionsStale_ = false;
        boomCorrectionButton->setEnabled(false);
    }
    if (profile_.setsFlagB5)
        setBit(r.FlagsB, records::kModeFlagB5, true);
    // The single write to the caller's record, reached when nothing failed.
    record = r;
    return true;
}

// Reads the grid and the coefficient edits, not the record, so values that were edited but not
// applied are drawn as well.
void ModePage::drawLoadChart()
{
    try {
        FillLoadChart(*loadChart, *loadTable, *coefficientAEdit, *coefficientBEdit, *coefficientCEdit);
    } catch (const platform::ConvertError&) {
        // A cell that is not a number ends the chart where the table stops being one.
    }
}

// The owner is set before the editor is shown, because the editor reads grid and coefficients from
// it on showing. The chart is redrawn once the modal call returns, however the editor was left.
void ModePage::openLoadEditor()
{
    if (!loadEditor_)
        return;
    loadEditor_->setOwner(this);
    platform::ShowModal(loadEditor_);
    drawLoadChart();
}

} // namespace windows
