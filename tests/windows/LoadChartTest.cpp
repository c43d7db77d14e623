/*
 * Checks how a reach/load table and three coefficients become chart points and a curve, in two
 * variants that end the table differently: DrawLoadChart reads from the top to the first zero
 * reach, while PreviewLoadCurve looks for the last non-zero reach from the bottom. Short text
 * lists are filled up to sixteen rows, passed through one of the two, and the curve goes to a
 * shared check. The last two tests drive the drawing through a grid, edits and a chart view, and
 * look at the series, the axes and what a failed conversion leaves behind.
 */
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <cmath>
#include <gtest/gtest.h>

#include "platform/Regional.h"
#include "tests/windows/ChartTexts.h"
#include "tests/windows/LoadTableTestOwner.h"
#include "testsupport/TestSupport.h"
#include "windows/LoadChart.h"

using windows::ChartPoint;
using windows::LoadChart;
using windows::LoadTableRow;

namespace
{

using Rows = QList<QPair<QString, QString>>;

// Rows 1, 2 ... of a 16-zone table; the rest reads "0".
QList<LoadTableRow> Table(const Rows& given)
{
    QList<LoadTableRow> rows;
    // The loop runs to 16 whatever is given, so a short list ends in zero rows, which mark the end
    // of the table for both variants. Entries past the sixteenth would be dropped.
    for (int r = 0; r < 16; ++r)
        rows.append(r < given.size() ? LoadTableRow{given[r].first, given[r].second}
                                     : LoadTableRow{QStringLiteral("0"), QStringLiteral("0")});
    return rows;
}

QStringList Labels(const QList<ChartPoint>& points)
{
    QStringList out;
    for (const ChartPoint& p : points)
        out << p.label;
    return out;
}

struct ChartCase {
    const char* name;
    Rows rows;
    double a, b, c;
    QStringList pointLabels; // series 1, the table points
    // 0 for no curve, 2 for the two table rows alone, and up to 12 when the ten steps follow them.
    int curvePoints;         // series 0
    // With two curve points this is row 2's own cell text, such as "2"; a calculated point has one
    // decimal, such as "8,0".
    QString lastCurveLabel;
};

// The curve starts with the table rows 1 and 2, then ten equal steps from row 2's reach that follow
// load = a / reach + b + c * reach.
void CheckCurve(const LoadChart& chart, const QList<LoadTableRow>& rows, const ChartCase& c)
{
    // The size comes first because the indexing below relies on it. A failed ASSERT leaves only
    // this helper, so the caller goes on with its next case.
    ASSERT_EQ(chart.curve.size(), c.curvePoints);
    if (c.curvePoints == 0)
        return;
    EXPECT_EQ(chart.curve[0], chart.points[0]);
    EXPECT_EQ(chart.curve[1], chart.points[1]);
    const double reach2 = platform::StrToFloat(rows[1].reach);
    for (int i = 2; i < chart.curve.size(); ++i) {
        const ChartPoint& p = chart.curve[i];
        EXPECT_GT(p.x, chart.curve[i - 1].x);
        EXPECT_NEAR(p.y, c.a / p.x + c.b + c.c * p.x, 1e-9);
        EXPECT_EQ(p.label, platform::FormatFloat(QStringLiteral("0.0"), p.x));
        // Point i lies i - 1 steps past row 2. For kExample the step is (8 - 2) / 10 = 0.6, so
        // point 2 is at 2.6 and point 11 at 2 + 10 * 0.6 = 8.
        EXPECT_NEAR(p.x - reach2, (i - 1) * (chart.curve[2].x - reach2), 1e-9);
    }
    EXPECT_EQ(chart.curve.last().label, c.lastCurveLabel);
}

// With a = 20, b = 0, c = 0.5 rows 2 to 4 lie on the formula: 10 + 1 = 11, 5 + 2 = 7 and 2.5 + 4 =
// 6.5. Row 1 does not: at 1.5 the formula gives about 14.08 against the table's 11, so a
// calculated first point would be noticed.
const Rows kExample{{"1,5", "11"}, {"2", "11"}, {"4", "7"}, {"8", "6,5"}};

} // namespace

TEST(LoadChart, DrawLoadChartStopsAtFirstZeroReachAndNeedsThreeRows)
{
    // No zero row ends this table, so reading has to stop at row 16. The curve then steps by (16 -
    // 2) / 10 = 1.4, at the constant load b = 5.
    Rows sixteen;
    for (int r = 1; r <= 16; ++r)
        sixteen.append({QString::number(r), QStringLiteral("5")});
    // clang-format off
    const QList<ChartCase> cases{
        {"row 1 at reach 0", {{"0", "12"}, {"2", "11"}, {"4", "7"}, {"8", "6,5"}}, 20, 0, 0.5, {}, 0, {}},
        {"two rows", {{"1,5", "11"}, {"2", "11"}}, 20, 0, 0.5, {"1,5", "2"}, 0, {}},
        {"a = b = c = 0", kExample, 0, 0, 0, {"1,5", "2", "4", "8"}, 0, {}},
        {"three rows", kExample, 20, 0, 0.5, {"1,5", "2", "4", "8"}, 12, "8,0"},
        {"zero row then a non-zero one", {{"1,5", "11"}, {"2", "11"}, {"4", "7"}, {"0", "0"}, {"8", "6,5"}},
         20, 0, 0.5, {"1,5", "2", "4"}, 12, "4,0"},
        {"last reach equal to row 2", {{"1,5", "11"}, {"2", "11"}, {"2", "11"}}, 20, 0, 0.5,
         {"1,5", "2", "2"}, 2, "2"},
        {"all sixteen rows", sixteen, 0, 5, 0,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}, 12, "16,0"},
        // Negative reaches put reach 0 inside the span: the curve ends before it.
        {"reach 0 inside the span", {{"-6", "1"}, {"-4", "1"}, {"4", "1"}}, 20, 0, 0.5, {"-6", "-4", "4"}, 6,
         "-0,8"},
    };
    // clang-format on
    for (const ChartCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<LoadTableRow> rows = Table(c.rows);
        // In the negative case the step is (4 + 4) / 10 = 0.8: the points -3.2, -2.4, -1.6 and
        // -0.8 are drawn, and the fifth would fall on 0, where a / reach has no value. Two table
        // rows and four steps make 6.
        const LoadChart chart = windows::DrawLoadChart(rows, c.a, c.b, c.c);
        EXPECT_EQ(Labels(chart.points), c.pointLabels);
        // The points are the table's leading rows without gaps, so one index serves both lists.
        for (int i = 0; i < chart.points.size(); ++i) {
            EXPECT_EQ(chart.points[i].x, platform::StrToFloat(rows[i].reach));
            EXPECT_EQ(chart.points[i].y, platform::StrToFloat(rows[i].load));
        }
        CheckCurve(chart, rows, c);
    }
}

TEST(LoadChart, DrawLoadChartConvertsOnlyTheRowsItReaches)
{
    // The region's decimal sign is the comma, so "2.5" is not a number here. The error reaches the
    // caller instead of ending the chart quietly.
    EXPECT_THROW(windows::DrawLoadChart(Table({{"1", "1"}, {"2.5", "1"}}), 1, 0, 0), platform::ConvertError);
    EXPECT_THROW(windows::DrawLoadChart(Table({{"1", "1"}, {"2", ""}}), 1, 0, 0), platform::ConvertError);
    // The zero reach in row 2 ends the reading, so the bad texts in row 3 are never converted.
    const LoadChart chart = windows::DrawLoadChart(Table({{"1", "1"}, {"0", "0"}, {"abc", ""}}), 1, 0, 0);
    EXPECT_EQ(Labels(chart.points), QStringList{"1"});
}

TEST(LoadChart, EditorPreviewEndsAtLastNonZeroReachFromTheBottom)
{
    // clang-format off
    const Rows zeroInside{{"1,5", "11"}, {"2", "11"}, {"4", "7"}, {"5", "6,5"}, {"6", "6"}, {"0", "0"}, {"8", "6,5"}};
    // The last row has to be row 3 or lower, otherwise nothing is drawn. Zero coefficients empty
    // the points as well here, while DrawLoadChart keeps them and drops only the curve.
    const QList<ChartCase> cases{
        {"row 6 at reach 0, row 7 filled", zeroInside, 20, 0, 0.5, {"1,5", "2", "4", "5", "6", "0", "8"}, 12,
         "8,0"},
        {"row 1 at reach 0", {{"0", "11"}, {"2", "11"}, {"4", "7"}, {"8", "6,5"}}, 20, 0, 0.5,
         {"0", "2", "4", "8"}, 12, "8,0"},
        {"last filled row above row 3", {{"1,5", "11"}, {"2", "11"}}, 20, 0, 0.5, {}, 0, {}},
        {"a = b = c = 0", kExample, 0, 0, 0, {}, 0, {}},
        // A reach that does not convert counts as 0 when the last row is looked for.
        {"text below the table", kExample + Rows{{"abc", "1"}}, 20, 0, 0.5, {"1,5", "2", "4", "8"}, 12, "8,0"},
        {"last reach equal to row 2", {{"1,5", "11"}, {"2", "11"}, {"4", "7"}, {"0", "0"}, {"2", "5"}}, 20, 0,
         0.5, {"1,5", "2", "4", "0", "2"}, 2, "2"},
    };
    // clang-format on
    for (const ChartCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<LoadTableRow> rows = Table(c.rows);
        // A zero reach above the last filled row stays a point: with row 7 at 8, row 6 appears
        // with the label "0" and the curve still runs to 8.
        const LoadChart chart = windows::PreviewLoadCurve(rows, c.a, c.b, c.c);
        EXPECT_EQ(Labels(chart.points), c.pointLabels);
        CheckCurve(chart, rows, c);
    }
    // The mode pages' chart of the same table stops at the zero row.
    const LoadChart owners = windows::DrawLoadChart(Table(zeroInside), 20, 0, 0.5);
    // Five points instead of the preview's seven, and the curve ends at row 5's reach, 6, in steps
    // of 0.4.
    EXPECT_EQ(Labels(owners.points), (QStringList{"1,5", "2", "4", "5", "6"}));
    EXPECT_EQ(owners.curve.last().label, "6,0");
}

TEST(LoadChart, EditorPreviewStopsSilentlyAtACellThatDoesNotConvert)
{
    // Row 4 has a good reach, so it counts as the last row; its load "x" then stops the work. Rows
    // 1 to 3 are already points and the curve holds just its two table rows.
    const LoadChart chart =
        windows::PreviewLoadCurve(Table({{"1,5", "11"}, {"2", "11"}, {"4", "7"}, {"8", "x"}}), 20, 0, 0.5);
    EXPECT_EQ(chart.curve.size(), 2);
    EXPECT_EQ(Labels(chart.points), (QStringList{"1,5", "2", "4"}));
}

TEST(LoadChart, FillerDrawsTheOwnersChartAndKeepsItOnABadCoefficient)
{
    testsupport::Prompts prompts;
    testsupport::LoadTableTestOwner owner;
    owner.setTable(kExample);
    owner.setCoefficients("20,0", "0,0", "0,5");
    owner.DrawLoadChart();

    windows::LoadChartView& view = *owner.chart;
    EXPECT_EQ(view.curveSeries()->name(), "GruzTable");
    EXPECT_EQ(view.pointSeries()->name(), "GTMPoint");
    EXPECT_EQ(view.pointSeries()->color(), QColor(0, 128, 128));
    EXPECT_EQ(view.bottomAxis()->titleText(), "Вылет, м");
    EXPECT_EQ(view.leftAxis()->titleText(), "Допустимая нагрузка, %");
    ASSERT_EQ(view.pointSeries()->count(), 4);
    EXPECT_EQ(view.pointSeries()->at(3), QPointF(8, 6.5));
    EXPECT_EQ(view.curveSeries()->count(), 12);
    // The coefficients passed here must match the edit texts set above, since the view is compared
    // with a chart calculated directly from the grid.
    EXPECT_EQ(view.shown(), windows::DrawLoadChart(windows::LoadTableRows(*owner.grid), 20, 0, 0.5));
    // Every point lies inside the axes.
    for (const QPointF& p : view.curveSeries()->points() + view.pointSeries()->points()) {
        EXPECT_GE(p.x(), view.bottomAxis()->min());
        EXPECT_LE(p.x(), view.bottomAxis()->max());
        EXPECT_GE(p.y(), view.leftAxis()->min());
        EXPECT_LE(p.y(), view.leftAxis()->max());
    }

    owner.editB->setText("x");
    // The coefficients are converted before the chart is touched, so a bad one leaves the old 4
    // points and 12 curve points in place.
    EXPECT_THROW(owner.DrawLoadChart(), platform::ConvertError);
    EXPECT_EQ(view.pointSeries()->count(), 4);
    EXPECT_EQ(view.curveSeries()->count(), 12);

    owner.editB->setText("0,0");
    // Column 2 is the load. Grid row 0 holds the headings, so row 3 is the third table row.
    windows::SetGridCell(*owner.grid, 2, 3, "7..");
    EXPECT_THROW(owner.DrawLoadChart(), platform::ConvertError);
    // A bad cell is met after the old chart has been cleared, so both series end up empty, unlike
    // after a bad coefficient.
    EXPECT_EQ(view.pointSeries()->count(), 0);
    EXPECT_EQ(view.curveSeries()->count(), 0);
}

TEST(LoadChart, AxisLabelsWriteTheDecimalComma)
{
    testsupport::Prompts prompts;
    testsupport::LoadTableTestOwner owner;
    // Reaches to 8,5 m and loads to 11 t: both axes step in fractions.
    owner.setTable({{"1,5", "11"}, {"2", "10,5"}, {"4", "7"}, {"8,5", "6,5"}});
    owner.setCoefficients("20,0", "0,0", "0,5");
    owner.DrawLoadChart();
    owner.chart->resize(640, 480);

    const QStringList texts = testsupport::AxisTexts(*owner.chart);
    // Finding the title shows that the axis texts were really collected.
    EXPECT_TRUE(texts.contains("Вылет, м")) << texts.join(" | ").toStdString();
    // Without this check the next one would also pass on axes that show whole numbers only.
    EXPECT_FALSE(testsupport::Fractions(texts, u',').isEmpty()) << texts.join(" | ").toStdString();
    EXPECT_TRUE(testsupport::Fractions(texts, u'.').isEmpty()) << texts.join(" | ").toStdString();
}
