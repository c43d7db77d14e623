/*
 * Draws up to kMaxPoints samples of four sensors without handing the chart more points than its
 * width can show. addPoints only stores samples in points_; refresh then builds each line and its
 * failure marks from them, thins both through Decimate and moves the horizontal axis to cover the
 * labels kept. clear and setSeriesVisible refresh by themselves, whereas after addPoints the
 * caller does it, so several samples can share one redraw. A sensor's index selects its code, its
 * line and its marks alike.
 */
#include "windows/SensorTrendChart.h"
#include "windows/ChartNumbers.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace windows
{

namespace
{

const QString kSeriesNames[SensorTrendChart::kSeriesCount] = {
    QStringLiteral("Датчик 1"), QStringLiteral("Датчик 2"), QStringLiteral("Датчик 3"),
    QStringLiteral("Датчик 4")};
const QColor kSeriesColours[SensorTrendChart::kSeriesCount] = {QColor(255, 0, 0), QColor(0, 128, 0),
                                                               QColor(255, 128, 64), QColor(0, 0, 255)};
constexpr int kLineWidth = 2;
constexpr qreal kFailedMarkSize = 6;
// Before the chart is laid out its plot area is empty; the kept points are then thinned as for a
// plot of this width.
constexpr int kFallbackColumns = 1000;

} // namespace

SensorTrendChart::SensorTrendChart(QWidget* parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("Chart1"));
    chart_ = new QChart;
    ShowRegionalNumbers(*chart_);
    chart_->setTitle(QStringLiteral("АЦП датчиков во времени"));
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    axisX_ = new QValueAxis(chart_);
    axisX_->setLabelFormat(QStringLiteral("%.0f"));
    // Dynamic ticks sit at the anchor plus multiples of the interval, here 0, 1, 2 and so on, so
    // labels keep to round counts while the range moves.
    axisX_->setTickType(QValueAxis::TicksDynamic);
    axisX_->setTickAnchor(0);
    axisX_->setTickInterval(1);
    axisX_->setRange(0, 1);
    axisY_ = new QValueAxis(chart_);
    axisY_->setLabelFormat(QStringLiteral("%.0f"));
    axisY_->setRange(8000, 24000);
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    for (int k = 0; k < kSeriesCount; ++k) {
        auto* line = new QLineSeries(chart_);
        line->setObjectName(QStringLiteral("Series") + QString::number(k + 1));
        line->setName(kSeriesNames[k]);
        QPen pen(kSeriesColours[k]);
        pen.setWidth(kLineWidth);
        line->setPen(pen);
        // A series must belong to the chart before attachAxis can link it to the chart's axes.
        chart_->addSeries(line);
        line->attachAxis(axisX_);
        line->attachAxis(axisY_);
        lines_[k] = line;

        auto* marks = new QScatterSeries(chart_);
        marks->setName(kSeriesNames[k]);
        marks->setColor(Qt::black);
        marks->setBorderColor(Qt::black);
        marks->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        marks->setMarkerSize(kFailedMarkSize);
        chart_->addSeries(marks);
        marks->attachAxis(axisX_);
        marks->attachAxis(axisY_);
        failedMarks_[k] = marks;
        // The marks carry the same name as their line, so a visible entry would list the sensor
        // twice.
        for (QLegendMarker* m : chart_->legend()->markers(marks))
            m->setVisible(false);
    }
    setChart(chart_);
    setRenderHint(QPainter::Antialiasing, false);
}

void SensorTrendChart::addPoints(std::uint32_t label, const std::array<std::uint16_t, kSeriesCount>& codes,
                                 bool failedPoll)
{
    points_.push_back({label, codes, failedPoll});
    // The oldest samples go first, which keeps the labels in points_ in the order they were added.
    while (points_.size() > static_cast<std::size_t>(kMaxPoints))
        points_.pop_front();
}

void SensorTrendChart::clear()
{
    points_.clear();
    refresh();
}

int SensorTrendChart::plotColumns() const
{
    const int width = static_cast<int>(chart_->plotArea().width());
    return width > 0 ? width : kFallbackColumns;
}

// Walks the points once, holding the indexes of the lowest and highest in the current column. It
// needs them ordered by x, since a column is written out as soon as the next one begins.
QList<QPointF> SensorTrendChart::Decimate(const QList<QPointF>& points, int columns)
{
    columns = std::max(columns, 1);
    if (points.size() <= 2 * columns)
        return points;
    const double first = points.front().x();
    const double span = points.back().x() - first;
    QList<QPointF> out;
    out.reserve(2 * columns + 2);
    qsizetype lo = 0;
    qsizetype hi = 0;
    int column = -1;
    // Writes the finished column's extremes in their original order, so the line does not run
    // backwards; a column whose two extremes are the same point yields it once.
    auto flush = [&] {
        if (column < 0)
            return;
        out << points[std::min(lo, hi)];
        if (lo != hi)
            out << points[std::max(lo, hi)];
    };
    for (qsizetype i = 0; i < points.size(); ++i) {
        const double offset = points[i].x() - first;
        // With 100 columns and a span of 1000, offset 250 falls in column 25; the last point would
        // give 100 and is held at 99. A zero span puts everything in column 0 instead of dividing
        // by zero.
        const int c = span > 0 ? std::min(columns - 1, static_cast<int>(offset / span * columns)) : 0;
        if (c != column) {
            flush();
            column = c;
            lo = hi = i;
            continue;
        }
        if (points[i].y() < points[lo].y())
            lo = i;
        if (points[i].y() > points[hi].y())
            hi = i;
    }
    flush();
    return out;
}

QList<QPointF> SensorTrendChart::drawnPoints(int series) const
{
    return lines_[series]->points();
}

QList<QPointF> SensorTrendChart::drawnFailedPoints(int series) const
{
    return failedMarks_[series]->points();
}

void SensorTrendChart::refresh()
{
    const int columns = plotColumns();
    QList<QPointF> all;
    QList<QPointF> failed;
    all.reserve(static_cast<qsizetype>(points_.size()));
    for (int k = 0; k < kSeriesCount; ++k) {
        all.clear();
        failed.clear();
        // A hidden series gets empty lists, so it costs no thinning; setSeriesVisible refreshes to
        // fill it again.
        if (lines_[k]->isVisible()) {
            for (const Sample& s : points_) {
                const QPointF p(s.label, s.codes[k]);
                all << p;
                if (s.failed)
                    failed << p;
            }
        }
        lines_[k]->replace(Decimate(all, columns));
        // Markers are items of their own: rebuilt only when they change, which is seldom.
        QList<QPointF> marks = Decimate(failed, columns);
        if (marks != failedMarks_[k]->points())
            failedMarks_[k]->replace(marks);
    }
    double min = 0;
    double max = 1;
    if (!points_.empty()) {
        // The axis moves in steps of about a fiftieth of what it shows, so its labels are laid out anew
        // only every few dozen ticks rather than on every one.
        const double first = points_.front().label;
        const double last = points_.back().label;
        // Labels 1234 to 3234 span 2000, so the step is 50 and the range becomes 1200 to 3250.
        const double step = AxisStep(last - first);
        min = std::floor(first / step) * step;
        max = std::ceil(last / step) * step;
        // A lone label lying on a step, such as 7, gives equal ends; the range is then widened to
        // 7 to 8.
        if (max <= min)
            max = min + step;
    }
    if (axisX_->min() != min || axisX_->max() != max) {
        // Labels on whole counts only, about four across; the interval first, so that a wide new
        // range is never drawn with the old small interval.
        const double step = AxisStep(max - min);
        // For 1200 to 3250 the step is 50 and a quarter of the range is 512.5, rounded up to 550.
        axisX_->setTickInterval(std::max(1.0, std::ceil((max - min) / 4 / step) * step));
        axisX_->setRange(min, max);
    }
}

double SensorTrendChart::AxisStep(double span)
{
    const double target = span / 50;
    if (target <= 1)
        return 1;
    // A target of 41 has the power 10 and takes 50, the first of 10, 20, 50 to reach it; a target
    // of 70 passes all three and gets 100.
    const double power = std::pow(10.0, std::floor(std::log10(target)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= target)
            return factor * power;
    }
    return 10 * power;
}

void SensorTrendChart::setSeriesVisible(int series, bool visible)
{
    lines_[series]->setVisible(visible);
    failedMarks_[series]->setVisible(visible);
    // A hidden scatter series would show its legend entry again when made visible.
    for (QLegendMarker* m : chart_->legend()->markers(failedMarks_[series]))
        m->setVisible(false);
    // Visibility decides what refresh collects, so it is set before this call.
    refresh();
}

bool SensorTrendChart::seriesVisible(int series) const
{
    return lines_[series]->isVisible();
}

void SensorTrendChart::setLegendVisible(bool visible)
{
    chart_->legend()->setVisible(visible);
}

bool SensorTrendChart::legendVisible() const
{
    return chart_->legend()->isVisible();
}

void SensorTrendChart::setValueRange(double min, double max)
{
    axisY_->setRange(min, max);
}

double SensorTrendChart::labelMin() const
{
    return axisX_->min();
}

double SensorTrendChart::labelMax() const
{
    return axisX_->max();
}

double SensorTrendChart::valueMin() const
{
    return axisY_->min();
}

double SensorTrendChart::valueMax() const
{
    return axisY_->max();
}

} // namespace windows
