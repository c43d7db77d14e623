/*
 * Checks a chart that plots several sensor series against a poll counter and thins them to what
 * the plot's width can show. Points go in through addPoints(), one value per series, and refresh()
 * comes before the drawn points and the axis are read. The store is a sliding window, so old
 * points drop out and the counter axis has to follow. The static Decimate() and AxisStep() are
 * tested directly, then through a whole chart.
 */
#include <gtest/gtest.h>

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <cmath>
#include <algorithm>

#include "windows/SensorTrendChart.h"

using windows::SensorTrendChart;

namespace
{

// Gives n points with x from 1 to n and y from 16000 to 16199. Since 37 and 200 share no factor, y
// repeats only after 200 points, so neighbouring points differ.
QList<QPointF> wave(int n)
{
    QList<QPointF> points;
    for (int i = 0; i < n; ++i)
        points << QPointF(i + 1, 16000 + (i * 37) % 200);
    return points;
}

TEST(SensorTrendChart, PointsThatFitTwicePerColumnAreDrawnAsTheyAre)
{
    // 200 points on 100 columns is exactly two per column, the largest count that must pass
    // through unthinned.
    const QList<QPointF> points = wave(200);
    EXPECT_EQ(SensorTrendChart::Decimate(points, 100), points);
    EXPECT_TRUE(SensorTrendChart::Decimate({}, 100).isEmpty());
}

// Thinning keeps at most two points per column, in their order, and never loses a peak.
TEST(SensorTrendChart, ThinningKeepsEveryColumnsLowestAndHighestPoint)
{
    QList<QPointF> points = wave(10000);
    // Both values lie far outside the wave's 16000 to 16199, so each is the extreme of whatever
    // column it falls in.
    points[4321].setY(23999); // a spike up
    points[7777].setY(8001);  // and one down
    const QList<QPointF> drawn = SensorTrendChart::Decimate(points, 700);
    EXPECT_LE(drawn.size(), 2 * 700);
    // With about 14 points to a column, no column is empty, so each must give at least one.
    EXPECT_GE(drawn.size(), 700);
    EXPECT_TRUE(drawn.contains(points[4321]));
    EXPECT_TRUE(drawn.contains(points[7777]));
    EXPECT_EQ(drawn.front(), points.front());
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
    // Each column's extremes are there: a column covers the points whose x falls in its share of the
    // x range.
    const double first = points.front().x();
    const double span = points.back().x() - first;
    QList<QList<double>> columns(700);
    // The last point has the ratio 1 and would give column 700, one past the end, so it is held to
    // 699. The same formula is used below for the drawn points; the two must stay alike.
    for (const QPointF& p : points)
        columns[std::min(699, static_cast<int>((p.x() - first) / span * 700))] << p.y();
    for (int c = 0; c < 700; ++c) {
        if (columns[c].isEmpty())
            continue;
        const auto [lo, hi] = std::minmax_element(columns[c].begin(), columns[c].end());
        int seen = 0;
        for (const QPointF& p : drawn) {
            if (std::min(699, static_cast<int>((p.x() - first) / span * 700)) != c)
                continue;
            ++seen;
            EXPECT_TRUE(p.y() == *lo || p.y() == *hi) << "column " << c;
        }
        // A column whose points share one y needs a single point, any other needs both its lowest
        // and its highest.
        ASSERT_GE(seen, *lo == *hi ? 1 : 2) << "column " << c;
    }
}

TEST(SensorTrendChart, KeepsTheLastTenThousandPointsAndMarksFailedPollsBlack)
{
    SensorTrendChart chart;
    chart.resize(800, 400);
    // Only series 0 varies, from 10000 to 10099; the rest are flat. Poll 10040 alone is marked
    // failed, and it is recent enough to be kept.
    for (std::uint32_t i = 1; i <= 10050; ++i)
        chart.addPoints(i, {static_cast<std::uint16_t>(i % 100 + 10000), 12000, 13000, 14000}, i == 10040);
    chart.refresh();
    EXPECT_EQ(chart.pointCount(), SensorTrendChart::kMaxPoints);
    const QList<QPointF> drawn = chart.drawnPoints(0);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_EQ(drawn.front().x(), 51); // the first 50 are gone
    EXPECT_EQ(drawn.back().x(), 10050);
    // A failed poll is marked in each series at that series' own value, here 12000 for series 1.
    EXPECT_EQ(chart.drawnFailedPoints(1), (QList<QPointF>{QPointF(10040, 12000)}));

    chart.setSeriesVisible(2, false);
    EXPECT_FALSE(chart.series(2)->isVisible());
    EXPECT_TRUE(chart.drawnPoints(2).isEmpty());
    chart.setSeriesVisible(2, true);
    EXPECT_FALSE(chart.drawnPoints(2).isEmpty());

    chart.clear();
    EXPECT_EQ(chart.pointCount(), 0);
    for (int k = 0; k < SensorTrendChart::kSeriesCount; ++k) {
        EXPECT_TRUE(chart.drawnPoints(k).isEmpty());
        EXPECT_TRUE(chart.drawnFailedPoints(k).isEmpty());
    }
}

} // namespace

namespace
{

TEST(SensorTrendChart, CounterAxisMovesInStepsOfAboutAFiftiethOfItsSpan)
{
    // A fiftieth of the span is rounded up to a round step, with 1 as the least: 300 / 50 = 6
    // gives 10, and 9999 / 50 = 199.98 gives 200. A span of 0, a single point, must not give a
    // step of 0.
    EXPECT_EQ(SensorTrendChart::AxisStep(0), 1);
    EXPECT_EQ(SensorTrendChart::AxisStep(49), 1);
    EXPECT_EQ(SensorTrendChart::AxisStep(100), 2);
    EXPECT_EQ(SensorTrendChart::AxisStep(300), 10);
    EXPECT_EQ(SensorTrendChart::AxisStep(9999), 200);

    SensorTrendChart chart;
    chart.resize(800, 400);
    const auto* counter = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(counter, nullptr);
    // The counter's labels fall on whole counts, also while the axis spans one or two.
    const auto wholeLabels = [&] {
        // Dynamic ticks stand at the anchor plus multiples of the interval, so both being whole
        // makes every label whole.
        return counter->tickType() == QValueAxis::TicksDynamic && counter->tickInterval() >= 1 &&
               counter->tickInterval() == std::floor(counter->tickInterval()) &&
               counter->tickAnchor() == std::floor(counter->tickAnchor());
    };
    chart.addPoints(1, {1, 2, 3, 4}, false);
    chart.refresh();
    EXPECT_TRUE(wholeLabels());
    chart.clear();
    for (std::uint32_t i = 1; i <= 3; ++i)
        chart.addPoints(i, {1, 2, 3, 4}, false);
    chart.refresh();
    EXPECT_EQ(chart.labelMin(), 1);
    EXPECT_EQ(chart.labelMax(), 3);
    for (std::uint32_t i = 4; i <= 10050; ++i)
        chart.addPoints(i, {1, 2, 3, 4}, false);
    chart.refresh();
    // Every kept point is inside the axis, which starts and ends on a whole step.
    EXPECT_LE(chart.labelMin(), 51);
    EXPECT_GE(chart.labelMax(), 10050);
    // The kept points run from 51 to 10050, a span of 9999 with a step of 200. Each end may
    // therefore lie less than 200 outside them, for example at 0 and 10200.
    EXPECT_GT(chart.labelMin(), 51 - 200);
    EXPECT_LT(chart.labelMax(), 10050 + 200);
    EXPECT_TRUE(wholeLabels());
    EXPECT_LE((chart.labelMax() - chart.labelMin()) / counter->tickInterval(), 5) << "a handful of labels";
}

} // namespace
