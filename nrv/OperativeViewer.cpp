/*
 * Draws one cycle of the operative memory as a chart and lets the user page through it, choose
 * traces, print and save. The first show event runs showCycle, which finds the marker, decodes the
 * samples into cycle_ and sets filled_; the handlers then work on that copy. Paging sets the range
 * of the bottom axis, and redrawVisibleRange reads it back to give the chart a thinned set of
 * points, so the axis must be set first. The visibility of the series, taken from the tick list,
 * decides the height of the left axis.
 */
#include "nrv/OperativeViewer.h"

#include "nrv/PageControls.h"
#include "nrv/RadioGroup.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "platform/Delay.h"
#include "platform/Dialogs.h"
#include "platform/Printing.h"
#include "windows/ChartNumbers.h"

namespace nrv
{

namespace
{

const QStringList kPageItems = {QStringLiteral("20 секунд"), QStringLiteral("1 минута"), QStringLiteral("Цикл")};
// Points per page for the entries of kPageItems, by index; 0 puts the whole cycle on one page, so
// kWholeCycleItem must stay the index of that 0.
constexpr int kPerPage[] = {20, 60, 0};
constexpr int kWholeCycleItem = 2;
// Value marks and point symbols of the analog series appear from this span down, time labels from the
// next.
constexpr double kMarksSpan = 20;
constexpr double kLabelsSpan = 60;

// Indexed by series number. The filled traces have an alpha of 150 or 160, so overlapping ones
// show through; the two lines, 1 and 2, are opaque.
const std::array<QColor, kOperSeriesCount> kSeriesColours = {
    QColor(0x4d, 0x8f, 0xd6, 160), QColor(0xd6, 0x2f, 0x2f), QColor(0x2f, 0x9e, 0x44),
    QColor(0xff, 0x8c, 0x00, 150), QColor(0xc0, 0x39, 0x2b, 150), QColor(0x8e, 0x44, 0xad, 150),
    QColor(0x16, 0xa0, 0x85, 150), QColor(0xf1, 0xc4, 0x0f, 150), QColor(0x34, 0x49, 0x5e, 150),
    QColor(0x7f, 0x8c, 0x8d, 150), QColor(0xa0, 0x52, 0x2d, 150), QColor(0xe8, 0x43, 0x93, 150),
    QColor(0x2c, 0x3e, 0x50, 150)};

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

// image is held by reference and must outlive the dialog; stamp and mode are copied. Decoding
// waits for the first show event.
OperativeViewer::OperativeViewer(const records::TRecorderImage& image, const records::TCycleStamp& stamp,
                                 const QString& mode, QWidget* parent)
    : QDialog(parent), image_(image), stamp_(stamp), mode_(mode)
{
    setObjectName(QStringLiteral("fOper"));
    setWindowTitle(QStringLiteral("Оперативная информация"));
    resize(1000, 620);

    buildChart();

    seriesGroup = new QGroupBox(QStringLiteral(" Отображать "), this);
    seriesChecks = new QListWidget(seriesGroup);
    seriesChecks->setObjectName(QStringLiteral("chbShow"));
    hideAllButton = Button(seriesGroup, "sButton1", QStringLiteral("Выключить все"));
    auto* groupLayout = new QVBoxLayout(seriesGroup);
    groupLayout->addWidget(seriesChecks);
    groupLayout->addWidget(hideAllButton);
    seriesGroup->setMinimumWidth(200);

    pageSizeGroup = new RadioGroup(QStringLiteral(" Страница "), kPageItems, this);
    pageSizeGroup->setObjectName(QStringLiteral("rgPages"));
    // Both groups get their starting choice before their signals are connected, so no handler runs
    // against a half-built window; switchView3D is called by hand at the end to apply the second
    // one.
    pageSizeGroup->setItemIndex(kWholeCycleItem);
    view3DGroup = new RadioGroup(QStringLiteral(" 3D вид "), {QStringLiteral("Выкл."), QStringLiteral("Вкл.")}, this);
    view3DGroup->setObjectName(QStringLiteral("rgView3D"));
    for (RadioGroup* group : {pageSizeGroup, view3DGroup})
        group->setMinimumSize(group->sizeHint());
    view3DGroup->setItemIndex(1);
    previousPageButton = Button(this, "bbPrev", QStringLiteral("Назад"));
    nextPageButton = Button(this, "bbNext", QStringLiteral("Вперед"));
    printButton = Button(this, "bbPrint", QStringLiteral("Печать"));
    saveButton = Button(this, "bbSave", QStringLiteral("Сохранить"));
    exitButton = Button(this, "bbExit", QStringLiteral("Выход"));
    auto* pageCaption = new QLabel(QStringLiteral("Страница:"), this);
    pageLabel = new QLabel(QStringLiteral("1:1"), this);
    pageLabel->setObjectName(QStringLiteral("lPage"));
    pageLabel->setMinimumWidth(pageLabel->fontMetrics().horizontalAdvance(QStringLiteral("0000:0000")));

    auto* top = new QHBoxLayout;
    top->addWidget(chartView, 1);
    top->addWidget(seriesGroup);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(pageSizeGroup);
    bottom->addWidget(view3DGroup);
    bottom->addWidget(pageCaption);
    bottom->addWidget(pageLabel);
    bottom->addWidget(previousPageButton);
    bottom->addWidget(nextPageButton);
    bottom->addStretch(1);
    bottom->addWidget(printButton);
    bottom->addWidget(saveButton);
    bottom->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    // itemChanged also fires for ticks set from code. updatingChecks_ mutes it during such runs,
    // and the chart is then updated once.
    connect(seriesChecks, &QListWidget::itemChanged, this, [this] {
        if (!updatingChecks_)
            showCheckedSeries();
    });
    connect(hideAllButton, &QPushButton::clicked, this, &OperativeViewer::hideAllSeries);
    connect(pageSizeGroup, &RadioGroup::selectionChanged, this, &OperativeViewer::changePageSize);
    connect(view3DGroup, &RadioGroup::selectionChanged, this, &OperativeViewer::switchView3D);
    connect(previousPageButton, &QPushButton::clicked, this, &OperativeViewer::previousPage);
    connect(nextPageButton, &QPushButton::clicked, this, &OperativeViewer::nextPage);
    connect(printButton, &QPushButton::clicked, this, &OperativeViewer::printChart);
    connect(saveButton, &QPushButton::clicked, this, &OperativeViewer::saveChartPicture);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, &OperativeViewer::clearSeries);
    switchView3D();
    previousPageButton->setEnabled(false);
    nextPageButton->setEnabled(false);
}

OperativeViewer::~OperativeViewer() = default;

// The axes go into the chart before the loop because attachAxis needs both the axis and the series
// to belong to the chart. The right axis has no series attached and merely shows a scale.
void OperativeViewer::buildChart()
{
    auto* chart = new QChart();
    windows::ShowRegionalNumbers(*chart);
    chart->legend()->setAlignment(Qt::AlignBottom);
    bottomAxis_ = new QCategoryAxis(chart);
    bottomAxis_->setTitleText(QStringLiteral("Время, с"));
    // Puts a label at its category's end value and not in the middle, so a label appended at p
    // stands under point p.
    bottomAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    bottomAxis_->setRange(0, 1);
    leftAxis_ = new QValueAxis(chart);
    leftAxis_->setTitleText(QStringLiteral("Нагрузка, т"));
    leftAxis_->setRange(0, 14);
    rightAxis_ = new QValueAxis(chart);
    rightAxis_->setRange(0, 14);
    chart->addAxis(bottomAxis_, Qt::AlignBottom);
    chart->addAxis(leftAxis_, Qt::AlignLeft);
    chart->addAxis(rightAxis_, Qt::AlignRight);

    const QStringList titles = OperativeSeriesTitles();
    for (int s = 0; s < kOperSeriesCount; ++s) {
        const auto i = static_cast<std::size_t>(s);
        QAbstractSeries* series = nullptr;
        // Series 1 becomes a solid line and 2 a dotted one; 0 and 3 to 12 become areas. Either way
        // lines_ holds the line whose points are replaced, so redrawVisibleRange can treat them
        // alike.
        if (s == 1 || s == 2) {
            auto* line = new QLineSeries(chart);
            QPen pen(kSeriesColours[i], 2, s == 2 ? Qt::DotLine : Qt::SolidLine);
            line->setPen(pen);
            lines_[i] = line;
            traces_[i] = ChartTrace::Line;
            series = line;
        } else {
            // The chart deletes its series; the upper line of each area is the chart's child.
            auto* upper = new QLineSeries(chart);
            auto* area = new QAreaSeries(upper);
            area->setColor(kSeriesColours[i]);
            area->setBorderColor(kSeriesColours[i].darker(130));
            lines_[i] = upper;
            traces_[i] = s == 0 ? ChartTrace::Area : ChartTrace::SteppedArea;
            series = area;
        }
        series->setName(titles[s]);
        chart->addSeries(series);
        series->attachAxis(bottomAxis_);
        series->attachAxis(leftAxis_);
        series_[i] = series;
    }
    chartView = new QChartView(chart, this);
    chartView->setObjectName(QStringLiteral("ChartOper"));
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setMinimumSize(500, 380);
}

// A window can be shown again, for example after being minimised; shownOnce_ keeps that from
// repeating the search and undoing the user's page and ticks.
void OperativeViewer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        showCycle();
    }
}

// A new width means a new number of pixel columns, so the points are thinned afresh. Resizes that
// come before the cycle is decoded are skipped.
void OperativeViewer::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (filled_)
        redrawVisibleRange();
}

void OperativeViewer::showCycle()
{
    clearSeries();
    updatingChecks_ = true;
    seriesChecks->clear();
    const QStringList titles = OperativeSeriesTitles();
    for (const QString& t : titles) {
        auto* item = new QListWidgetItem(t, seriesChecks);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    updatingChecks_ = false;

    const std::optional<std::size_t> marker = FindOperativeCycle(image_, stamp_);
    found_ = marker.has_value();
    if (!found_) {
        platform::ShowMessage(QStringLiteral("Записей с меткой времени <") + stamp_.ToString() +
                              QStringLiteral("> в оперативной памяти не найдено!"));
        updatePageLabel();
        return;
    }
    cycle_ = DecodeOperativeCycle(image_, *marker);
    // redrawVisibleRange returns at once while this is false, so it must be set before
    // changePageSize draws the first page.
    filled_ = true;
    updatingChecks_ = true;
    for (int s = 0; s < kOperSeriesCount; ++s)
        seriesChecks->item(s)->setCheckState(cycle_.ticked[static_cast<std::size_t>(s)] ? Qt::Checked
                                                                                         : Qt::Unchecked);
    updatingChecks_ = false;
    // The title's runs of blanks are kept: the chart would lay them out as one.
    chartView->chart()->setTitle(QString(title()).replace(QLatin1Char(' '), QChar(0x00A0)));
    // Only the lower bound 0 lasts here: showCheckedSeries reaches scaleLeftAxis, which sets the
    // maximum anew from the visible series.
    leftAxis_->setRange(0, cycle_.largestValue + 14);
    rightAxis_->setRange(0, cycle_.largestValue + 14);
    showCheckedSeries();
    changePageSize();
}

QString OperativeViewer::title() const
{
    return OperativeTitle(stamp_, cycle_.duration(), mode_);
}

bool OperativeViewer::seriesShown(int series) const
{
    return series_[static_cast<std::size_t>(series)]->isVisible();
}

void OperativeViewer::showCheckedSeries()
{
    std::array<bool, kOperSeriesCount> shown{};
    for (int s = 0; s < kOperSeriesCount && s < seriesChecks->count(); ++s) {
        shown[static_cast<std::size_t>(s)] = seriesChecks->item(s)->checkState() == Qt::Checked;
        series_[static_cast<std::size_t>(s)]->setVisible(shown[static_cast<std::size_t>(s)]);
    }
    scaleLeftAxis();
    // The load axis title is shown only while a load or capacity trace is.
    const bool loadShown = shown[0] || shown[1];
    leftAxis_->setTitleBrush(loadShown ? QBrush(Qt::black) : palette().brush(QPalette::Button));
}

// Unticks with the signal muted, then hides the series directly; unmuted, each cleared tick would
// run showCheckedSeries and rescale the axis again.
void OperativeViewer::hideAllSeries()
{
    updatingChecks_ = true;
    for (int s = 0; s < seriesChecks->count(); ++s)
        seriesChecks->item(s)->setCheckState(Qt::Unchecked);
    updatingChecks_ = false;
    for (QAbstractSeries* s : series_)
        s->setVisible(false);
    scaleLeftAxis();
}

// Fits the axis to the visible series, so a hidden tall trace does not flatten the others. The 13
// is headroom: a largest shown value of 26 gives a maximum of 39, and with nothing shown the axis
// ends at 13.
void OperativeViewer::scaleLeftAxis()
{
    std::array<bool, kOperSeriesCount> shown{};
    for (int s = 0; s < kOperSeriesCount; ++s)
        shown[static_cast<std::size_t>(s)] = series_[static_cast<std::size_t>(s)]->isVisible();
    leftAxis_->setMax(cycle_.largestShown(shown) + 13);
}

double OperativeViewer::leftAxisMaximum() const
{
    return leftAxis_->max();
}

// An index outside 0 to 2 falls back to 0, the whole cycle.
int OperativeViewer::pointsPerPage() const
{
    const int index = pageSizeGroup->itemIndex();
    return index >= 0 && index < 3 ? kPerPage[index] : 0;
}

int OperativeViewer::pageCount() const
{
    return OperativePageCount(cycle_.pointCount(), pointsPerPage());
}

// Restarts at page 1, because the old page number means another stretch of time under the new
// size. Both buttons are enabled from two pages up, even on the first or last page; previousPage
// and nextPage check the bounds themselves.
void OperativeViewer::changePageSize()
{
    scaleLeftAxis();
    showPage(1);
    platform::ProcessMessages();
    const bool paged = pageCount() >= 2;
    previousPageButton->setEnabled(paged);
    nextPageButton->setEnabled(paged);
}

void OperativeViewer::previousPage()
{
    if (page_ > 1)
        showPage(page_ - 1);
}

void OperativeViewer::nextPage()
{
    if (page_ < pageCount())
        showPage(page_ + 1);
}

std::pair<double, double> OperativeViewer::visibleRange() const
{
    return {bottomAxis_->min(), bottomAxis_->max()};
}

// std::clamp needs an upper bound not below 1, so pageCount() has to give at least 1 for an empty
// cycle too: a change of page size leads here even when no cycle was found.
void OperativeViewer::showPage(int page)
{
    page_ = std::clamp(page, 1, pageCount());
    const auto [first, last] = OperativePageRange(cycle_.pointCount(), pointsPerPage(), page_);
    bottomAxis_->setRange(first, last);
    redrawVisibleRange();
    updateTimeLabels(first, last);
    updatePageLabel();
}

// Before the chart is laid out its plot area may have no useful width. Below 50 pixels the width
// is estimated from the view less 120: a view of 500 gives 380. The result is never under 100.
int OperativeViewer::plotColumns() const
{
    const double plot = chartView->chart()->plotArea().width();
    const int width = plot >= 50 ? static_cast<int>(plot) : chartView->width() - 120;
    return std::max(width, 100);
}

void OperativeViewer::redrawVisibleRange()
{
    if (!filled_)
        return;
    const auto [first, last] = visibleRange();
    // One point either side keeps the traces running to the edges of the page.
    const int from = static_cast<int>(std::floor(first)) - 1;
    // For a range of 20 to 40, from is 19 and to is 41. For one starting at 0, from is -1, so
    // ChartPoints must accept bounds outside the samples.
    const int to = static_cast<int>(std::ceil(last)) + 1;
    const int span = std::max(to - from + 1, 1);
    // Columns grow with the wider span, so the density per pixel stays the same: a span of 23 over
    // a visible 20 in a 600-pixel plot gives 690. The floor of 1 prevents a division by zero when
    // the range is a single point.
    const double visible = std::max(last - first, 1.0);
    const int columns = std::max(1, static_cast<int>(plotColumns() * span / visible));
    for (int s = 0; s < kOperSeriesCount; ++s) {
        const auto i = static_cast<std::size_t>(s);
        const std::vector<QPointF> points = ChartPoints(cycle_.values[i], from, to, columns, traces_[i]);
        lines_[i]->replace(QList<QPointF>(points.begin(), points.end()));
    }
    // Value marks and point symbols of the analog traces only where they can be read.
    marksShown_ = last - first <= kMarksSpan;
    for (int s = 0; s < kOperAnalogSeries; ++s) {
        QAbstractSeries* series = series_[static_cast<std::size_t>(s)];
        // QAreaSeries is not a QXYSeries but has the same three setters, hence two branches.
        // @yPoint is Qt Charts' placeholder for the point's vertical value.
        if (auto* area = qobject_cast<QAreaSeries*>(series)) {
            area->setPointsVisible(marksShown_);
            area->setPointLabelsVisible(marksShown_);
            area->setPointLabelsFormat(QStringLiteral("@yPoint"));
        } else if (auto* line = qobject_cast<QXYSeries*>(series)) {
            line->setPointsVisible(marksShown_);
            line->setPointLabelsVisible(marksShown_);
            line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        }
    }
}

// Rebuilds the categories for the new range. The old ones must go first, because append ignores a
// label already present and an end value not beyond the last one.
void OperativeViewer::updateTimeLabels(double first, double last)
{
    for (const QString& label : bottomAxis_->categoriesLabels())
        bottomAxis_->remove(label);
    labelsShown_ = filled_ && last - first <= kLabelsSpan;
    // Hidden labels are drawn transparent: an axis without labels leaves its title unplaced.
    bottomAxis_->setLabelsBrush(labelsShown_ ? QBrush(Qt::black) : QBrush(Qt::transparent));
    // Opens the first category half a point early so that it has a width: with first at 20 it runs
    // from 19.5 to 20 and its label stands at 20.
    bottomAxis_->setStartValue(first - 0.5);
    if (!labelsShown_) {
        bottomAxis_->append(QStringLiteral("0"), last);
        return;
    }
    // Keeps to whole points that exist: a range of 19.5 to 40.2 in a cycle of 100 points gives 20
    // to 40. With no points, to is -1 and the loop does not run.
    const int from = std::max(0, static_cast<int>(std::ceil(first)));
    const int to = std::min(cycle_.pointCount() - 1, static_cast<int>(std::floor(last)));
    QStringList used;
    for (int p = from; p <= to; ++p) {
        // Labels of an axis must differ; an invisible mark tells two equal times apart.
        QString label = cycle_.pointLabel(p);
        // The first empty label gets one zero-width space, a second one two. Left equal, the later
        // label would be dropped by append.
        while (label.isEmpty() || used.contains(label))
            label += QChar(0x200B);
        used << label;
        bottomAxis_->append(label, p);
    }
}

void OperativeViewer::updatePageLabel()
{
    pageLabel->setText(QString::number(page_) + QLatin1Char(':') + QString::number(pageCount()));
}

QList<QPointF> OperativeViewer::drawnPoints(int series) const
{
    return lines_[static_cast<std::size_t>(series)]->points();
}

// Prints a picture of the view as it stands, so the paper shows the current page and the visible
// series.
void OperativeViewer::printChart()
{
    platform::printing().printPicture(chartView->grab(), QPageLayout::Landscape, windowTitle());
}

void OperativeViewer::saveChartPicture()
{
    // The qualifier is needed: the bare name would find this member function, which takes no
    // argument.
    controls::saveChartPicture(chartView);
}

void OperativeViewer::switchView3D()
{
    // The chart has no depth; a shadowed chart stands for the three-dimensional look.
    chartView->chart()->setDropShadowEnabled(view3DGroup->itemIndex() > 0);
}

// Empties the drawn lines and the labels, while cycle_ stays. lines_ includes the upper lines of
// the areas, so those are emptied too.
void OperativeViewer::clearSeries()
{
    for (QXYSeries* line : lines_)
        line->clear();
    for (const QString& label : bottomAxis_->categoriesLabels())
        bottomAxis_->remove(label);
}

} // namespace nrv
