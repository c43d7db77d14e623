/*
 * Fills the tabs of the statistics page: each load tab pairs a list with a chart of stepped areas,
 * drawn from the loaded image at a chosen step in percent. The data goes from document_.image
 * through BuildDistributionView into the list rows and, as outline points, into the chart's
 * series. ApplyVisibility then shows the series whose boxes are ticked, and ScaleLeftAxis fits the
 * left axis to them. The helpers find axes and series again through the chart view, so series and
 * boxes are matched by position alone. build() has to run before the methods that show, switch,
 * print or save, because the constructor creates no widgets.
 */
#include "nrv/StatisticsPage.h"
#include "nrv/Distributions.h"
#include "nrv/PageControls.h"
#include "nrv/ProgramState.h"
#include "nrv/RadioGroup.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QFontMetrics>
#include <QValueAxis>
#include <cmath>

#include <algorithm>
#include <vector>

#include "platform/Delay.h"
#include "platform/Dialogs.h"
#include "platform/Printing.h"
#include "windows/ChartNumbers.h"

namespace nrv
{

using namespace controls;

namespace
{

const QString kClassifyFailedMessage =
    QStringLiteral("Ошибка при обработке данных!\nПроверьте введенные значения.");
// The text itself is the setting: RebuildView hands the chosen item's text to DistributionStep.
// kPreselectedStep is an index into this list and has to follow any change of its order.
const QStringList kStepItems = {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10"),
                                QStringLiteral("20")};
constexpr int kPreselectedStep = 3; // "20"
// Name of the dynamic property in which DistributionChart leaves its wholeCounts argument for
// ScaleLeftAxis, which receives the view alone.
constexpr char kWholeCounts[] = "wholeCounts";

// Null when the chart has no axis in that direction or when the first one is not a value axis, so
// callers check the result. The charts here have one axis per direction.
QValueAxis* Axis(QChartView* view, Qt::Orientation orientation)
{
    const QList<QAbstractAxis*> axes = view->chart()->axes(orientation);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

// Keeps the order in which the series were added. Position i therefore stands for the same unit in
// the titles, in the boxes given to ApplyVisibility and in the view's data.
QList<QAreaSeries*> AreaSeries(QChartView* view)
{
    QList<QAreaSeries*> list;
    for (QAbstractSeries* s : view->chart()->series()) {
        if (auto* area = qobject_cast<QAreaSeries*>(s))
            list << area;
    }
    return list;
}

// A chart of stepped areas, one per unit, legend hidden until two series are shown.
// wholeCounts: the left axis counts cycles, so its labels and steps are whole numbers.
QChartView* DistributionChart(QWidget* parent, const char* name, const QStringList& titles,
                              const QString& leftTitle, bool wholeCounts)
{
    // Created without a parent: the QChartView made further down takes ownership of the chart, and
    // the axes and lines go with it.
    auto* chart = new QChart();
    windows::ShowRegionalNumbers(*chart);
    // Narrow margins: at the window's smallest size the chart has little height to spare.
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setVisible(false);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* bottom = new QValueAxis(chart);
    bottom->setTitleText(QStringLiteral("Нагрузка, %"));
    // Whole numbers as "%.0f": with the region's numbers a chart writes nothing for an integer format.
    bottom->setLabelFormat(QStringLiteral("%.0f"));
    // Both ranges are placeholders for the empty chart; RebuildView replaces them once there is
    // data.
    bottom->setRange(0, 120);
    auto* left = new QValueAxis(chart);
    left->setTitleText(leftTitle);
    left->setRange(0, 1);
    if (wholeCounts)
        left->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    for (const QString& title : titles) {
        // The chart deletes its series; the upper line of each area is the chart's child.
        // The area lies between the values and zero, so that a negative count (a start-of-period
        // file subtracted) is drawn below the axis.
        auto* upper = new QLineSeries(chart);
        auto* lower = new QLineSeries(chart);
        auto* area = new QAreaSeries(upper, lower);
        area->setName(title);
        chart->addSeries(area);
        // A series can be attached only to an axis of its own chart, so the axes and the series
        // are added to the chart before this.
        area->attachAxis(bottom);
        area->attachAxis(left);
    }
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setProperty(kWholeCounts, wholeCounts);
    // The plot is at least as high as the left axis' title is long, so that the title is not cut.
    const int titleLength = QFontMetrics(left->titleFont()).horizontalAdvance(leftTitle);
    // The extra 70 pixels are room for what lies above and below the plot. A title 150 pixels long
    // gives a height of 220, while one of 90 gives 160 and is raised to 180.
    view->setMinimumHeight(std::max(180, titleLength + 70));
    return view;
}

// A step of about a fifth of the span, 1, 2 or 5 times a power of ten, at least 1.
double WholeStep(double span)
{
    // The lower bound of 1 keeps the logarithm from going negative, so the power is at least 1 and
    // the step stays a whole number. A span of 110 gives rough = 22 and power = 10; 10 and 20 are
    // too small, so the step is 50.
    const double rough = std::max(1.0, span / 5.0);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough)
            return factor * power;
    }
    // Reached when rough is more than five times the power: a span of 44 gives rough = 8.8 and
    // power = 1, hence a step of 10.
    return 10.0 * power;
}

// The largest value of the shown series, times 1.1, down to zero or, with negative values, to the
// smallest value times 1.1; a chart without values keeps a range of 1.
void ScaleLeftAxis(QChartView* view)
{
    // Both start at zero, so the range includes the zero line even when the values lie on one side
    // of it.
    double largest = 0;
    double smallest = 0;
    for (QAreaSeries* s : AreaSeries(view)) {
        if (!s->isVisible())
            continue;
        // The upper line carries the values; the lower one is the zero line and adds nothing to
        // the range.
        for (const QPointF& p : s->upperSeries()->points()) {
            largest = std::max(largest, p.y());
            smallest = std::min(smallest, p.y());
        }
    }
    QValueAxis* left = Axis(view, Qt::Vertical);
    if (!left)
        return;
    // Values from -5 to 20 give a range of -5.5 to 22. With negative values alone, say down to
    // -10, the top is 0 and the bottom -11. Without values it is 0 to 1, as a range of no height
    // could not be drawn.
    const double top = largest > 0 ? largest * 1.1 : (smallest < 0 ? 0.0 : 1.0);
    const double bottom = smallest < 0 ? smallest * 1.1 : 0.0;
    // The step first: the axis draws its labels at every change, and an old small step over a new wide
    // range would make millions of them.
    if (view->property(kWholeCounts).toBool()) {
        // Dynamic ticks are counted from the anchor, so zero gets a label wherever the range
        // begins. For -5.5 to 22 the step is 10 and the labels are 0, 10 and 20.
        left->setTickType(QValueAxis::TicksDynamic);
        left->setTickAnchor(0);
        left->setTickInterval(WholeStep(top - bottom));
    }
    left->setRange(bottom, top);
}

void ApplyVisibility(QChartView* view, const std::vector<QCheckBox*>& boxes)
{
    const QList<QAreaSeries*> series = AreaSeries(view);
    int ticked = 0;
    // Stops at the shorter of the two lists; a series without a box keeps its visibility.
    for (std::size_t i = 0; i < boxes.size() && i < static_cast<std::size_t>(series.size()); ++i) {
        const bool on = boxes[i]->isChecked();
        QAreaSeries* s = series[static_cast<qsizetype>(i)];
        s->setVisible(on);
        // The legend entry follows its series, so a legend shown for two units does not name the
        // others.
        for (QLegendMarker* marker : view->chart()->legend()->markers(s))
            marker->setVisible(on);
        ticked += on ? 1 : 0;
    }
    // Has to come after the loop, because hidden series are left out of the scale: unticking the
    // tallest unit lets the others fill the height.
    ScaleLeftAxis(view);
    view->chart()->legend()->setVisible(ticked >= 2);
}

// unitCaption needs a %1, which takes the unit numbers 1 to 4. With the number and load columns
// this makes six columns.
QTreeWidget* DistributionList(QWidget* parent, const char* name, const QString& unitCaption)
{
    QStringList columns = {QStringLiteral("№"), QStringLiteral("Нагрузка, %")};
    for (int k = 1; k <= 4; ++k)
        columns << unitCaption.arg(k);
    return makeListView(parent, name, columns);
}

RadioGroup* StepGroup(QWidget* parent, const char* name)
{
    auto* group = new RadioGroup(QStringLiteral(" Шаг, % "), kStepItems, parent);
    group->setObjectName(QLatin1String(name));
    // Runs while the page is being built, before connectHandlers, so the preselection starts no
    // rebuild.
    group->setItemIndex(kPreselectedStep);
    return group;
}

// One sheet of hours per load for four units (mechanisms or winches): list, chart, step and unit boxes.
void BuildUnitSheet(QWidget* sheet, const char* listName, const QString& listCaption, const char* chartName,
                    const QString& seriesTitle, const char* stepName, const char* boxName,
                    const QString& boxCaption, std::array<QCheckBox*, 4>& boxes, QTreeWidget*& list,
                    QChartView*& chart, RadioGroup*& step)
{
    // The boxes, list, chart and step group are references to the page's own members. They are set
    // here, and connectHandlers relies on that.
    auto* grid = new QGridLayout(sheet);
    list = DistributionList(sheet, listName, listCaption);
    list->setMinimumWidth(360);
    QStringList titles;
    for (int k = 1; k <= 4; ++k)
        titles << seriesTitle.arg(k);
    // Hours may be fractions, so wholeCounts is false and ScaleLeftAxis sets the range without
    // forcing whole steps.
    chart = DistributionChart(sheet, chartName, titles, QStringLiteral("Время работы, моточасы"), false);
    step = StepGroup(sheet, stepName);
    auto* row = new QHBoxLayout;
    row->addWidget(step);
    for (int k = 0; k < 4; ++k) {
        // The array counts from 0 and the names from 1: k = 0 with "chbMeh" gives the object name
        // "chbMeh1".
        boxes[static_cast<std::size_t>(k)] =
            makeCheckBox(sheet, QStringLiteral("%1%2").arg(QLatin1String(boxName)).arg(k + 1).toLatin1(),
                         boxCaption.arg(k + 1));
        row->addWidget(boxes[static_cast<std::size_t>(k)]);
    }
    row->addStretch(1);
    grid->addWidget(list, 0, 0, 2, 1);
    grid->addLayout(row, 0, 1);
    grid->addWidget(chart, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
}

// Rebuilds one view: its list rows, its series, and (mechanisms and winches) the boxes of units with data.
void RebuildView(DistributionKind kind, const records::TRecorderImage& image, QTreeWidget* list,
                 QChartView* chart, const RadioGroup* stepGroup, const std::array<QCheckBox*, 4>* boxes)
{
    // The view is computed anew from the image at each call, so a change of step needs no stored
    // intermediate data.
    const int step = DistributionStep(stepGroup->itemText(stepGroup->itemIndex()));
    const DistributionView view = BuildDistributionView(kind, image, step);

    // clear() deletes the old items, and the list owns the new ones once they are added. Pointers
    // to rows must not be kept across a rebuild.
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(view.rows.size());
    for (const QStringList& row : view.rows)
        items << new QTreeWidgetItem(row);
    list->addTopLevelItems(items);
    // The widths are measured from the cells, so this waits until the rows are in.
    for (int column = 0; column < list->columnCount(); ++column)
        list->resizeColumnToContents(column);

    const QList<QAreaSeries*> series = AreaSeries(chart);
    double lastX = 0;
    // The bound covers charts and data with different numbers of units. The same index goes into
    // hasData and the boxes, so a chart passed with boxes must not have more than four series.
    for (std::size_t unit = 0; unit < view.series.size() && unit < static_cast<std::size_t>(series.size());
         ++unit) {
        QList<QPointF> points;
        for (const DistributionPoint& p : SteppedOutline(view.series[unit])) {
            points << QPointF(p.x, p.y);
            lastX = std::max(lastX, p.x);
        }
        // Replaces the points of the previous image or step; a unit without points ends up with an
        // empty outline instead of keeping the old one.
        series[static_cast<qsizetype>(unit)]->upperSeries()->replace(points);
        const double end = points.isEmpty() ? 0.0 : points.constLast().x();
        // The zero line runs as far as the outline does, which closes the area at the right. For a
        // unit without points both ends fall on 0.
        series[static_cast<qsizetype>(unit)]->lowerSeries()->replace({QPointF(0, 0), QPointF(end, 0)});
        // Ticks are added here but not removed. A box that changes emits toggled at once, so the
        // chart may be rescaled while later units still hold their old points; the scaling after
        // the loop and the caller's own show call put that right.
        if (boxes && view.hasData[unit])
            (*boxes)[unit]->setChecked(true);
    }
    if (QValueAxis* bottom = Axis(chart, Qt::Horizontal)) {
        bottom->setRange(0, lastX);
        bottom->setTickType(QValueAxis::TicksDynamic);
        bottom->setTickAnchor(0);
        // A label at every percent would be too dense, so a step of 1 is labelled every 10. Steps
        // of 5, 10 and 20 are labelled at their own interval.
        bottom->setTickInterval(step < 5 ? 10 : step);
    }
    ScaleLeftAxis(chart);
}

} // namespace

StatisticsPage::StatisticsPage(RecorderDocument& document, QWidget* parent)
    : QWidget(parent), document_(document)
{
}

void StatisticsPage::build()
{
    auto* layout = new QVBoxLayout(this);
    statisticsPages = new QTabWidget(this);
    statisticsPages->setObjectName(QStringLiteral("PageControl3"));
    layout->addWidget(statisticsPages);
    loadDistributionSheet =
        addSheet(statisticsPages, "sTabSheetLoad", QStringLiteral("Распределение нагрузки"));
    mechanismSheet = addSheet(statisticsPages, "sTabSheetMech", QStringLiteral("Работа механизмов "));
    winchSheet = addSheet(statisticsPages, "sTabSheetLebs", QStringLiteral("Работа лебёдок"));
    periodSheet = addSheet(statisticsPages, "sTabSheetPeriod", QStringLiteral("Данные за период"));
    // The sheets are built in full but their tabs start hidden. Hiding a tab keeps its page and
    // index, so it can be made visible later without rebuilding anything.
    for (QWidget* hidden : {mechanismSheet, winchSheet, periodSheet})
        statisticsPages->setTabVisible(statisticsPages->indexOf(hidden), false);

    buildCraneLoadSheet();

    // Hours of the mechanisms and of the winches per load.
    BuildUnitSheet(mechanismSheet, "lvTimes", QStringLiteral("Механизм %1"), "Chart2",
                   QStringLiteral("Механизм №%1"), "rgStep2", "chbMeh", QStringLiteral("Механизм %1"),
                   mechanismChecks, mechanismList, mechanismChart, mechanismStepGroup);
    BuildUnitSheet(winchSheet, "lvLebs", QStringLiteral("Лебёдка %1"), "Chart3",
                   QStringLiteral("Лебёдка №%1"), "rgStep3", "chbL", QStringLiteral("Лебёдка %1"),
                   winchChecks, winchList, winchChart, winchStepGroup);

    // The period's cycles: nothing in the viewer fills this list.
    auto* period = new QVBoxLayout(periodSheet);
    periodCycleList =
        makeListView(periodSheet, "lvLasts",
                     {QStringLiteral("Дата и время"), QStringLiteral("Лебёдка 1"),
                      QStringLiteral("Лебёдка 2"), QStringLiteral("Лебёдка 3"), QStringLiteral("Лебёдка 4"),
                      QStringLiteral("Кран"), QStringLiteral("Состояние")});
    period->addWidget(periodCycleList);

    // Has to follow the building of the sheets, since it connects their widgets.
    connectHandlers();
    // Called by hand because the 3D group was preselected before its signal was connected;
    // otherwise the shadow would not match the group until the first click.
    switchView3D();
}

void StatisticsPage::buildCraneLoadSheet()
{
    auto* crane = new QGridLayout(loadDistributionSheet);
    craneLoadList = makeListView(loadDistributionSheet, "lvLoad",
                                 {QStringLiteral("№"), QStringLiteral("Нагрузка, %"), QStringLiteral("Кран"),
                                  QString(), QString(), QString(), QString()});
    craneLoadList->setMinimumWidth(260);
    // The series order, crane first and then winches 1 to 4, must match the order of the boxes in
    // showCraneSeries. The axis counts cycles, hence the whole numbers.
    craneLoadChart = DistributionChart(loadDistributionSheet, "Chart1",
                                       {QStringLiteral("Кран      "), QStringLiteral("Лебёдка №1"),
                                        QStringLiteral("Лебёдка №2"), QStringLiteral("Лебёдка №3"),
                                        QStringLiteral("Лебёдка №4")},
                                       QStringLiteral("Количество циклов"), true);
    craneStepGroup = StepGroup(loadDistributionSheet, "rgStep");
    view3DGroup = new RadioGroup(QStringLiteral(" 3D вид "),
                                 {QStringLiteral("Выкл."), QStringLiteral("Вкл. ")}, loadDistributionSheet);
    view3DGroup->setObjectName(QStringLiteral("rgView3D"));
    view3DGroup->setItemIndex(1);
    craneCheck = makeCheckBox(loadDistributionSheet, "chbKran", QStringLiteral("Кран"));
    auto* craneBoxes = new QHBoxLayout;
    craneBoxes->addWidget(craneCheck);
    for (int k = 0; k < 4; ++k) {
        craneWinchChecks[static_cast<std::size_t>(k)] =
            makeCheckBox(loadDistributionSheet, QStringLiteral("chbLeb%1").arg(k + 1).toLatin1(),
                         QStringLiteral("Лебёдка №%1").arg(k + 1));
        // Hidden but still connected and still passed to ApplyVisibility: a tick set by code would
        // show that winch's series even though the user cannot see the box.
        craneWinchChecks[static_cast<std::size_t>(k)]->setVisible(false);
        craneBoxes->addWidget(craneWinchChecks[static_cast<std::size_t>(k)]);
    }
    craneBoxes->addStretch(1);
    printChartButton = new QPushButton(QStringLiteral("Печать"), loadDistributionSheet);
    printChartButton->setObjectName(QStringLiteral("bbPrintImage"));
    saveChartButton = new QPushButton(QStringLiteral("Сохранить"), loadDistributionSheet);
    saveChartButton->setObjectName(QStringLiteral("bbSaveImage"));
    craneBoxes->addWidget(printChartButton);
    craneBoxes->addWidget(saveChartButton);
    auto* groups = new QHBoxLayout;
    groups->addWidget(craneStepGroup);
    groups->addWidget(view3DGroup);
    groups->addStretch(1);
    // The list spans the three rows on the left. Height to spare goes to the chart's row and width
    // to the chart's column.
    crane->addWidget(craneLoadList, 0, 0, 3, 1);
    crane->addLayout(groups, 0, 1);
    crane->addLayout(craneBoxes, 1, 1);
    crane->addWidget(craneLoadChart, 2, 1);
    crane->setColumnStretch(1, 1);
    crane->setRowStretch(2, 1);
}

void StatisticsPage::connectHandlers()
{
    connect(craneStepGroup, &RadioGroup::selectionChanged, this, &StatisticsPage::changeCraneStep);
    connect(mechanismStepGroup, &RadioGroup::selectionChanged, this, &StatisticsPage::changeMechanismStep);
    connect(winchStepGroup, &RadioGroup::selectionChanged, this, &StatisticsPage::changeWinchStep);
    connect(view3DGroup, &RadioGroup::selectionChanged, this, &StatisticsPage::switchView3D);
    // A box set by the code runs its handler too: the decoding ticks the units with data, and the chart
    // follows.
    connect(craneCheck, &QCheckBox::toggled, this, &StatisticsPage::showCraneSeries);
    for (std::size_t k = 0; k < 4; ++k) {
        connect(craneWinchChecks[k], &QCheckBox::toggled, this, &StatisticsPage::showCraneSeries);
        connect(mechanismChecks[k], &QCheckBox::toggled, this, &StatisticsPage::showMechanismSeries);
        connect(winchChecks[k], &QCheckBox::toggled, this, &StatisticsPage::showWinchSeries);
    }
    connect(printChartButton, &QPushButton::clicked, this, &StatisticsPage::printChart);
    connect(saveChartButton, &QPushButton::clicked, this, &StatisticsPage::saveChartPicture);
}

// Stores the result in the document and touches no list or chart. An exception not derived from
// std::exception passes on to the caller.
void StatisticsPage::classifyCrane()
{
    if (!document_.loaded)
        return;
    platform::ProcessMessages();
    try {
        document_.classification = classify(document_.image, document_.periodStartDate);
    } catch (const std::exception&) {
        // Nothing is stored: the results of the previous image stay.
        platform::ShowMessage(kClassifyFailedMessage);
    }
}

void StatisticsPage::showCraneLoadDistribution()
{
    if (!document_.loaded)
        return;
    // Null for the boxes: the data ticks nothing on this sheet, and what is drawn depends on the
    // boxes as they stand. Without a loaded document the earlier list and chart stay, because the
    // method returns before this.
    RebuildView(DistributionKind::Crane, document_.image, craneLoadList, craneLoadChart, craneStepGroup,
                nullptr);
    showCraneSeries();
}

void StatisticsPage::showMechanismDistribution()
{
    if (!document_.loaded)
        return;
    RebuildView(DistributionKind::Mechanisms, document_.image, mechanismList, mechanismChart,
                mechanismStepGroup, &mechanismChecks);
    // Needed although the boxes have handlers: setChecked on a box that is already ticked emits
    // nothing, so without this call visibility and legend could stay out of date.
    showMechanismSeries();
}

void StatisticsPage::showWinchDistribution()
{
    if (!document_.loaded)
        return;
    RebuildView(DistributionKind::Winches, document_.image, winchList, winchChart, winchStepGroup,
                &winchChecks);
    showWinchSeries();
}

// The new step is not passed along; RebuildView reads it from the group, which must already hold
// the new selection when the signal arrives.
void StatisticsPage::changeCraneStep()
{
    showCraneLoadDistribution();
}

void StatisticsPage::changeMechanismStep()
{
    showMechanismDistribution();
}

void StatisticsPage::changeWinchStep()
{
    showWinchDistribution();
}

void StatisticsPage::showCraneSeries()
{
    // Box i controls series i, so this order has to stay that of the titles in
    // buildCraneLoadSheet.
    ApplyVisibility(craneLoadChart, {craneCheck, craneWinchChecks[0], craneWinchChecks[1],
                                     craneWinchChecks[2], craneWinchChecks[3]});
}

void StatisticsPage::showMechanismSeries()
{
    // The braces hold two iterators, so the vector is filled with the four box pointers between
    // them.
    ApplyVisibility(mechanismChart, {mechanismChecks.begin(), mechanismChecks.end()});
}

void StatisticsPage::showWinchSeries()
{
    ApplyVisibility(winchChart, {winchChecks.begin(), winchChecks.end()});
}

// Affects the crane chart alone. Item 0 switches the shadow off, and so does a negative index.
void StatisticsPage::switchView3D()
{
    // The charts have no depth; a shadowed chart stands for the three-dimensional look.
    const bool view3D = view3DGroup->itemIndex() > 0;
    craneLoadChart->setProperty("View3D", view3D);
    craneLoadChart->chart()->setDropShadowEnabled(view3D);
}

// grab() renders the widget as it currently looks, so unticked series are missing from the print
// and the resolution follows the chart's size on screen.
void StatisticsPage::printChart()
{
    // The print dialog picks the printer; the chart fills a landscape page, keeping its proportions.
    platform::printing().printPicture(craneLoadChart->grab(), QPageLayout::Landscape, QString());
}

void StatisticsPage::saveChartPicture()
{
    // The qualifier is required: inside this method the plain name finds the member itself, which
    // takes no argument.
    controls::saveChartPicture(craneLoadChart);
}

} // namespace nrv
