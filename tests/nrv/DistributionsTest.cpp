/*
 * Checks how recorder bins, one per percent of load, are grouped into table rows and chart series
 * for the crane, the winches and the mechanisms. Each view test fills a TRecorderImage first and
 * then passes it to BuildDistributionView with a kind and a step, comparing the resulting texts
 * and points with values worked out by hand. Load counts feed the crane view, while winch and
 * mechanism minutes appear as hours. Number texts depend on a decimal separator set outside the
 * view, so tests that expect a dot run under a fixture.
 */
#include "nrv/Distributions.h"
#include "platform/Regional.h"

#include <gtest/gtest.h>

using namespace records;
using namespace nrv;

namespace
{

QStringList Column(const DistributionView& view, int column)
{
    QStringList texts;
    // value() yields an empty string for a row that is too short, so a missing cell shows up as a
    // failed comparison instead of an out-of-range access.
    for (const QStringList& row : view.rows)
        texts << row.value(column);
    return texts;
}

class DistributionsWithDotSeparator : public ::testing::Test
{
protected:
    void SetUp() override { platform::SetDecimalSeparator(QLatin1Char('.')); }
    // The separator outlives a single test, and other tests here expect texts such as "0,0", so
    // the dot must not remain set.
    void TearDown() override { platform::SetDecimalSeparator(QChar()); }
};

} // namespace

TEST(Distributions, StepTwentyGivesSixRangesInTheCraneAndWinchViews)
{
    TRecorderImage image;
    image.setLoadCount(0, 0, 7); // the first crane range also holds bin 0
    image.setLoadCount(0, 20, 3);
    image.setLoadCount(0, 21, 5);
    image.setLoadCount(0, 119, 2);
    image.setLoadCount(1, 125, 9); // a winch's cycles never widen the crane view
    // Bin 19 closes the first winch range and bin 20 opens the second. In the crane view bin 20
    // still belongs to the first row, because crane ranges run from 1 to 20, 21 to 40 and so on.
    image.setWinchMinutes(0, 19, 60);
    image.setWinchMinutes(0, 20, 120);

    const DistributionView crane = BuildDistributionView(DistributionKind::Crane, image, 20);
    EXPECT_EQ(crane.endBin, 120);
    EXPECT_EQ(Column(crane, 0), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(Column(crane, 1), QStringList({"от 1% до 20%", "от 21% до 40%", "от 41% до 60%",
                                             "от 61% до 80%", "от 81% до 100%", "от 101% до 120%"}));
    // The first row adds bins 0 and 20, 7 + 3 = 10, and bin 21 starts the second row with 5.
    EXPECT_EQ(Column(crane, 2), QStringList({"10", "5", "0", "0", "0", "2"}));

    const DistributionView winch = BuildDistributionView(DistributionKind::Winches, image, 20);
    EXPECT_EQ(Column(winch, 1), QStringList({"от 0% до 19%", "от 20% до 39%", "от 40% до 59%",
                                             "от 60% до 79%", "от 80% до 99%", "от 100% до 119%"}));
    EXPECT_EQ(winch.rows[0][2], platform::FormatFloat("0.0", 1.0));
    EXPECT_EQ(winch.rows[1][2], platform::FormatFloat("0.0", 2.0));
    // Unit columns follow the number and range columns, so column 3 is the second winch, which has
    // no minutes and still gets formatted zeros.
    EXPECT_EQ(Column(winch, 3), QStringList({"0,0", "0,0", "0,0", "0,0", "0,0", "0,0"}));
    EXPECT_EQ(winch.hasData, std::vector<bool>({true, false, false, false}));
}

TEST(Distributions, ANonZeroBin127ExtendsEveryUnitOfTheView)
{
    TRecorderImage image;
    image.setLoadCount(0, 127, 4);
    image.setLoadCount(0, 121, 1);
    image.setMechanismMinutes(2, 127, 30);
    image.setMechanismMinutes(0, 5, 6000);

    const DistributionView crane = BuildDistributionView(DistributionKind::Crane, image, 20);
    // The end moves from 120 to 128, one past the last bin. With a step of 20 that needs a seventh
    // row, which keeps its full label up to 140% and sums bins 121 and 127: 1 + 4 = 5.
    EXPECT_EQ(crane.endBin, 128);
    ASSERT_EQ(crane.rows.size(), 7);
    EXPECT_EQ(crane.rows[6], QStringList({"7", "от 121% до 140%", "5"}));

    const DistributionView mech = BuildDistributionView(DistributionKind::Mechanisms, image, 20);
    ASSERT_EQ(mech.rows.size(), 7);
    EXPECT_EQ(mech.rows[6][1], QStringLiteral("от 121% до 140%"));
    EXPECT_EQ(mech.rows[6][4], QStringLiteral("0,500")); // mechanism 3, 30 minutes
    EXPECT_EQ(mech.rows[6][2], QStringLiteral("0,000")); // mechanism 1 runs to bin 127 as well
    EXPECT_EQ(mech.rows[0][2], QStringLiteral("100"));   // 100 hours and more without decimals
    // The chart closes at the end of the whole step, 6 * 20 + 20 = 140, and not at endBin 128.
    EXPECT_EQ(mech.series[0].back().x, 140);

    const DistributionView winch = BuildDistributionView(DistributionKind::Winches, image, 20);
    EXPECT_EQ(winch.endBin, 120); // the winch rows are empty from 120 on
    EXPECT_EQ(winch.rows.size(), 6);
}

TEST(Distributions, StepOneStartsWithBinZeroInTheFirstCraneRow)
{
    TRecorderImage image;
    image.setLoadCount(0, 0, 2);
    image.setLoadCount(0, 1, 3);
    image.setLoadCount(0, 2, 4);
    image.setLoadCount(0, 119, 8);
    const DistributionView crane = BuildDistributionView(DistributionKind::Crane, image, 1);
    // Bins 0 and 1 share the first row (2 + 3 = 5), so 120 bins give 119 rows and row index 118
    // holds bin 119. The winch view keeps bin 0 apart and has 120 rows.
    ASSERT_EQ(crane.rows.size(), 119);
    EXPECT_EQ(crane.rows[0], QStringList({"1", "1%", "5"}));
    EXPECT_EQ(crane.rows[1], QStringList({"2", "2%", "4"}));
    EXPECT_EQ(crane.rows[118], QStringList({"119", "119%", "8"}));

    const DistributionView winch = BuildDistributionView(DistributionKind::Winches, image, 1);
    ASSERT_EQ(winch.rows.size(), 120);
    EXPECT_EQ(winch.rows[0][1], QStringLiteral("0%"));
    EXPECT_EQ(winch.rows[119][1], QStringLiteral("119%"));
}

TEST(Distributions, FiveAndTenPercentSteps)
{
    TRecorderImage image;
    for (int bin = 0; bin < 120; ++bin)
        image.setLoadCount(0, bin, 1);
    const DistributionView five = BuildDistributionView(DistributionKind::Crane, image, 5);
    ASSERT_EQ(five.rows.size(), 24);
    EXPECT_EQ(five.rows[0], QStringList({"1", "от 1% до 5%", "6"})); // bins 0 to 5
    EXPECT_EQ(five.rows[1], QStringList({"2", "от 6% до 10%", "5"}));
    // The label reaches 120%, but bin 120 lies outside the default end, so four bins are summed
    // here against six in the first row.
    EXPECT_EQ(five.rows[23], QStringList({"24", "от 116% до 120%", "4"})); // bins 116 to 119
    const DistributionView ten = BuildDistributionView(DistributionKind::Winches, image, 10);
    EXPECT_EQ(ten.rows.size(), 12);
    EXPECT_EQ(ten.rows[11][1], QStringLiteral("от 110% до 119%"));
}

TEST_F(DistributionsWithDotSeparator, ChartPointsStartAtZeroAndCloseTheLastStep)
{
    TRecorderImage image;
    image.setLoadCount(0, 10, 6);
    image.setLoadCount(0, 30, 2);
    image.setLoadCount(0, 110, 1);
    const DistributionView crane = BuildDistributionView(DistributionKind::Crane, image, 20);
    ASSERT_EQ(crane.series.size(), 1u);
    const std::vector<DistributionPoint>& p = crane.series[0];
    // Six ranges give eight points: an origin at zero, one point at the start of each range, and a
    // closing point that repeats the last value at 120. Bin 30 lies in the range from 21 to 40, so
    // its 2 is drawn from x = 20.
    const std::vector<std::pair<double, double>> expected = {{0, 0},  {0, 6},  {20, 2},  {40, 0},
                                                             {60, 0}, {80, 0}, {100, 1}, {120, 1}};
    ASSERT_EQ(p.size(), expected.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].x, expected[i].first) << i;
        EXPECT_EQ(p[i].y, expected[i].second) << i;
        EXPECT_EQ(p[i].label, QString::number(static_cast<int>(expected[i].first))) << i;
    }
    EXPECT_EQ(crane.hasData, std::vector<bool>({true}));

    // A corner is added between each pair of neighbours, taking the next x and the previous y, so
    // three points become 3 + 2 = 5.
    const std::vector<DistributionPoint> outline = SteppedOutline({{0, 0, "0"}, {0, 6, "0"}, {20, 2, "20"}});
    ASSERT_EQ(outline.size(), 5u);
    EXPECT_EQ(outline[2].x, 0);
    EXPECT_EQ(outline[2].y, 6);
    EXPECT_EQ(outline[3].x, 20); // the level of 6 runs to 20 before it falls
    EXPECT_EQ(outline[3].y, 6);
    EXPECT_EQ(outline[4].y, 2);
}

TEST_F(DistributionsWithDotSeparator, HoursTextsAndTheLastRangeTicksItsUnit)
{
    TRecorderImage image;
    image.setMechanismMinutes(3, 115, 90); // only in the last range
    image.setWinchMinutes(1, 0, 5999.0f);  // 99.98 hours
    image.setWinchMinutes(2, 0, 6000.0f);  // 100 hours
    const DistributionView mech = BuildDistributionView(DistributionKind::Mechanisms, image, 20);
    EXPECT_EQ(mech.rows[5][5], QStringLiteral("1.500"));
    EXPECT_EQ(mech.hasData, std::vector<bool>({false, false, false, true}));
    const DistributionView winch = BuildDistributionView(DistributionKind::Winches, image, 20);
    // 5999 / 60 = 99.98 rounds to "100.0" yet keeps its decimal, because the format is chosen from
    // the hours before rounding. Exactly 100 hours drops it.
    EXPECT_EQ(winch.rows[0][3], QStringLiteral("100.0"));
    EXPECT_EQ(winch.rows[0][4], QStringLiteral("100"));
    // Point 0 is the origin, so index 1 is the first range. The chart value is in hours, like the
    // table, and a tolerance absorbs rounding in the conversion from minutes.
    EXPECT_NEAR(winch.series[2][1].y, 100.0, 1e-9);
}

TEST(Distributions, StepTextsOfTheStepGroups)
{
    EXPECT_EQ(DistributionStep("1"), 1);
    EXPECT_EQ(DistributionStep("5"), 5);
    EXPECT_EQ(DistributionStep("10"), 10);
    EXPECT_EQ(DistributionStep("20"), 20);
    EXPECT_EQ(DistributionStep(""), 20);
    EXPECT_EQ(DistributionStep("0"), 20);
    EXPECT_EQ(DistributionRangeText(DistributionKind::Crane, 40, 10), QStringLiteral("от 41% до 50%"));
    EXPECT_EQ(DistributionRangeText(DistributionKind::Winches, 40, 10), QStringLiteral("от 40% до 49%"));
    // Mechanisms use the same shift by one as the crane, so start 7 reads as 8, and a step of 1
    // gives a single percentage instead of a range.
    EXPECT_EQ(DistributionRangeText(DistributionKind::Mechanisms, 7, 1), QStringLiteral("8%"));
}
