/*
 * Turns the text rows of a reach/load table and three coefficients into points and a curve, and
 * draws them as two series on axes scaled to the data. DrawLoadChart and PreviewLoadCurve only
 * compute a LoadChart, which LoadChartView then shows. FillLoadChart runs the whole path from a
 * grid and three edits to the screen.
 */
#include "windows/LoadChart.h"

#include <QLineEdit>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTableWidget>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Regional.h"
#include "windows/ChartNumbers.h"
#include "windows/LoadTableOwner.h"

namespace windows
{

namespace
{

// Throws if either cell does not convert. The label keeps the reach as it was typed, not a
// reformatted number.
ChartPoint TablePoint(const LoadTableRow& row)
{
    return {platform::StrToFloat(row.reach), platform::StrToFloat(row.load), row.reach};
}

QString CurveLabel(double x)
{
    return platform::FormatFloat(QStringLiteral("0.0"), x);
}

} // namespace

QList<LoadTableRow> LoadTableRows(const QTableWidget& grid)
{
    QList<LoadTableRow> rows;
    for (int r = 1; r < grid.rowCount(); ++r)
        rows.append({GridCell(grid, 1, r), GridCell(grid, 2, r)});
    return rows;
}

// NaN fails both comparisons and stays NaN through the cast, so callers still have to test for
// finite values.
float ToSingle(double value)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax)
        return std::numeric_limits<float>::infinity();
    if (value < -kMax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Reaches 3, 5, 10, 0 stop the loop at p = 4 with three points. The curve then joins 3 to 5 and
// goes on in ten steps of 0.5, from 5.5 to 10. With too few rows or all coefficients 0 the points
// are still returned, without a curve.
LoadChart DrawLoadChart(const QList<LoadTableRow>& rows, double a, double b, double c)
{
    LoadChart chart;
    int p = 1;
    for (; p <= rows.size(); ++p) {
        const ChartPoint point = TablePoint(rows[p - 1]);
        if (point.x == 0)
            break;
        chart.points.append(point);
    }
    // p is the row that stopped the table (one past the last row when every reach is filled).
    if ((a == 0 && b == 0 && c == 0) || p <= 3)
        return chart;
    chart.curve = {chart.points[0], chart.points[1]};
    const double reach2 = chart.points[1].x;
    // points[p - 2] is the last point read. The negated test also catches a NaN span; in either
    // case the curve stays the straight piece from row 1 to row 2.
    const float span = ToSingle(chart.points[p - 2].x - reach2);
    if (!(span > 0))
        return chart;
    for (int i = 1; i <= 10; ++i) {
        const double x = reach2 + 0.1 * span * i;
        const double y = a / x + b + c * x;
        // A reach of 0 inside the span (negative table reaches) has no load; the curve ends there.
        if (!std::isfinite(y))
            break;
        chart.curve.append({x, y, CurveLabel(x)});
    }
    return chart;
}

// Reaches 3, 5, 0, 10, 0 give last = 4, so four points are drawn, the third at reach 0. With all
// coefficients 0, or last below 3, the chart is wholly empty, points included, unlike
// DrawLoadChart.
LoadChart PreviewLoadCurve(const QList<LoadTableRow>& rows, double ma, double mb, double mc)
{
    LoadChart chart;
    if (ma == 0 && mb == 0 && mc == 0)
        return chart;
    int last = 0;
    for (int r = static_cast<int>(rows.size()); r >= 1 && last == 0; --r) {
        double reach = 0;
        if (platform::TryStrToFloat(rows[r - 1].reach, reach) && reach != 0)
            last = r;
    }
    if (last < 3)
        return chart;
    try {
        // Converted before any point is added, so an unreadable row 1 or 2 leaves the chart empty.
        // An unreadable row 4 leaves this straight piece and the points of rows 1 to 3.
        chart.curve = {TablePoint(rows[0]), TablePoint(rows[1])};
        for (int r = 1; r <= last; ++r)
            chart.points.append(TablePoint(rows[r - 1]));
        const double reach2 = chart.points[1].x;
        const double span = chart.points[last - 1].x - reach2;
        if (span > 0) {
            for (int j = 1; j <= 10; ++j) {
                const double x = reach2 + 0.1 * j * span;
                const double y = ma / x + mb + mc * x;
                if (!std::isfinite(y))
                    break;
                chart.curve.append({x, y, CurveLabel(x)});
            }
        }
    } catch (const platform::ConvertError&) {
        // The preview shows what it could draw; the fit reports bad cells itself.
    }
    return chart;
}

LoadChartView::LoadChartView(const QString& pointsTitle, QWidget* parent)
    : QChartView(parent), curve_(new QLineSeries), points_(new QScatterSeries), axisX_(new QValueAxis),
      axisY_(new QValueAxis)
{
    auto* chart = new QChart;
    ShowRegionalNumbers(*chart);
    curve_->setName(QStringLiteral("GruzTable"));
    curve_->setColor(Qt::red);
    points_->setName(pointsTitle);
    points_->setColor(kLoadPointColor);
    points_->setBorderColor(kLoadPointColor);
    points_->setMarkerSize(8);
    chart->addSeries(curve_);
    chart->addSeries(points_);
    axisX_->setTitleText(QStringLiteral("Вылет, м"));
    axisY_->setTitleText(QStringLiteral("Допустимая нагрузка, %"));
    chart->addAxis(axisX_, Qt::AlignBottom);
    chart->addAxis(axisY_, Qt::AlignLeft);
    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(curve_), static_cast<QAbstractSeries*>(points_)}) {
        // A series can be attached to an axis only once both belong to the same chart, so this
        // follows addSeries and addAxis.
        series->attachAxis(axisX_);
        series->attachAxis(axisY_);
    }
    chart->legend()->hide();
    // The view gives up its first, empty chart without deleting it.
    QChart* empty = this->chart();
    setChart(chart);
    delete empty;
    setRenderHint(QPainter::Antialiasing);
    rescale();
}

// Points that are not finite are left out of the drawing and so of the axis ranges, but shown_
// keeps them.
void LoadChartView::showChart(const LoadChart& chart)
{
    shown_ = chart;
    auto toPoints = [](const QList<ChartPoint>& from) {
        QList<QPointF> out;
        for (const ChartPoint& p : from)
            if (std::isfinite(p.x) && std::isfinite(p.y))
                out.append({p.x, p.y});
        return out;
    };
    curve_->replace(toPoints(chart.curve));
    points_->replace(toPoints(chart.points));
    rescale();
}

void LoadChartView::clearChart()
{
    showChart({});
}

// The first point sets all four bounds, so 0 is not forced into the range. Values from 4 to 24 get
// 5 percent on each side, giving 3 to 25; a single value 30 gives 27 to 33, and 5 gives 4 to 6.
// Without points both axes run from 0 to 1.
void LoadChartView::rescale()
{
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    for (const QXYSeries* series :
         {static_cast<const QXYSeries*>(curve_), static_cast<const QXYSeries*>(points_)}) {
        for (const QPointF& p : series->points()) {
            if (!any) {
                minX = maxX = p.x();
                minY = maxY = p.y();
                any = true;
            }
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    if (!any) {
        maxX = maxY = 1;
    }
    // A flat range gets some room so the axis can still be drawn.
    auto widen = [](double& lo, double& hi) {
        const double pad = hi > lo ? (hi - lo) * 0.05 : std::max(1.0, std::fabs(lo) * 0.1);
        lo -= pad;
        hi += pad;
    };
    if (any) {
        widen(minX, maxX);
        widen(minY, maxY);
    }
    axisX_->setRange(minX, maxX);
    axisY_->setRange(minY, maxY);
}

void FillLoadChart(LoadChartView& chart, const QTableWidget& grid, const QLineEdit& a, const QLineEdit& b,
                   const QLineEdit& c)
{
    const double ka = platform::StrToFloat(a.text());
    const double kb = platform::StrToFloat(b.text());
    const double kc = platform::StrToFloat(c.text());
    // Cleared only after the coefficients converted, and before DrawLoadChart, which can throw on
    // a table cell.
    chart.clearChart();
    chart.showChart(DrawLoadChart(LoadTableRows(grid), ka, kb, kc));
}

} // namespace windows
