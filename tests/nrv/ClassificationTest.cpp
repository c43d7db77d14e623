/*
 * Checks how cycle counts per load bin turn into a crane or winch classification. The counts give
 * the load sum S and the cycle number N; S / N is Kp, which selects class Q. N divided by the days
 * of the period and projected over the service life gives C, which selects U, and Q with U gives
 * group A. The tests either build a recorder image with ImageWith and run classify on it, or call
 * a single step directly. Reading date and service life come from the image, while the period
 * start is passed separately.
 */
#include "nrv/Classification.h"
#include "platform/Regional.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace records;
using namespace nrv;

namespace
{

// Rows are filled by position, so the field order must match the initialisers below. The fields up
// to lifeYears are inputs; the rest are the results expected for unit 0.
struct Case {
    const char* name;
    // Each pair is a load in percent and a cycle count. A bin adds count * (percent / 100)^3 to S,
    // so one cycle at 50 adds 0.125; bin 0 adds nothing to S or N.
    std::vector<std::pair<int, std::int32_t>> bins; // crane bins
    TRPTime reading;
    TDateTime periodStart;
    int lifeYears; // byte 306
    float S;
    float Kp;
    std::int32_t Q, C, U, A;
    std::uint32_t N;
};

// Bins not listed keep what a newly constructed image holds. The unit index is 0 for the crane and
// 1 and up for the winches.
TRecorderImage ImageWith(const std::vector<std::pair<int, std::int32_t>>& bins, int unit,
                         const TRPTime& reading, int lifeYears, float lifeFloat = 0)
{
    TRecorderImage image;
    for (const auto& [bin, count] : bins)
        image.setLoadCount(unit, bin, count);
    // The block is edited as a local copy, so the new date reaches the image only through the
    // setter; the identification block below works the same way.
    TLongTermBlock longTerm = image.longTermBlock();
    longTerm.ReadingDate = reading;
    image.setLongTermBlock(longTerm);
    TIdentBlock ident = image.identBlock();
    // The service life is stored in a signed byte, so a row must stay within -128..127 to arrive
    // unchanged.
    ident.SrokYears = static_cast<std::int8_t>(lifeYears);
    ident.Srok = lifeFloat;
    image.setIdentBlock(ident);
    return image;
}

// The field order is minute, hour, day, month, year minus 2000.
const TRPTime kReading{7, 14, 5, 3, 24}; // 05.03.2024 14:07
const TRPTime kMidnight{0, 0, 5, 3, 24}; // 05.03.2024 00:00

} // namespace

TEST(Classification, WorkedValuesAndEdgeCases)
{
    const TDateTime start2023 = EncodeDate(2023, 3, 5);
    const TDateTime midnight = EncodeDate(2024, 3, 5);
    // Minute 60 is out of range. The row using it has period start 0, so a reading taken as day 0
    // gives a period of zero length and C = 0.
    const TRPTime invalid{60, 0, 1, 1, 24};
    // Traced for the first row: S = 1000 * 0.125 + 500 * 1 = 625 and N = 1000 + 500, so Kp =
    // 0.4167 and Q = 3. The period is 366.588 days, which makes 4 whole cycles a day; over 10 *
    // 365.25 days that is C = 14610, below 16000, so U = 0 and A = 1.
    const std::vector<Case> cases = {
        {"worked example",
         {{0, 300}, {50, 1000}, {100, 500}},
         kReading,
         start2023,
         10,
         625.0f,
         625.0f / 1500,
         3,
         14610,
         0,
         1,
         1500},
        {"worked example over 100 days",
         {{30, 30000}},
         kMidnight,
         midnight - 100,
         20,
         810.0f,
         0.027f,
         1,
         2191500,
         8,
         7,
         30000},
        {"one cycle at half load", {{50, 1}}, kMidnight, midnight - 1, 0, 0.125f, 0.125f, 2, 0, 0, 1, 1},
        {"no classified cycles, no period", {}, kMidnight, midnight, 10, 0, 0, 1, 0, 0, 1, 0},
        {"cycles only without load", {{0, 5000}}, kMidnight, midnight - 10, 10, 0, 0, 1, 0, 0, 1, 0},
        {"reading before the period start",
         {{100, 400}},
         kMidnight,
         midnight + 10,
         10,
         400,
         1.0f,
         4,
         -146100,
         0,
         2,
         400},
        {"no service life", {{100, 400}}, kMidnight, midnight - 10, 0, 400, 1.0f, 4, 0, 0, 2, 400},
        {"invalid reading date counts as day 0",
         {{127, 1}},
         invalid,
         0,
         10,
         2.048383f,
         2.048383f,
         4,
         0,
         0,
         2,
         1},
        {"projection beyond 32 bits saturates",
         {{100, 2000000000}},
         kMidnight,
         midnight - 1.0 / 1440,
         100,
         2.0e9f,
         1.0f,
         4,
         std::numeric_limits<std::int32_t>::max(),
         9,
         8,
         2000000000},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the loop goes on after a failed expectation.
        SCOPED_TRACE(c.name);
        const TRecorderImage image = ImageWith(c.bins, 0, c.reading, c.lifeYears);
        const ClassificationResults r = classify(image, c.periodStart);
        const TUnitClassification& crane = r.Units[0];
        EXPECT_FLOAT_EQ(crane.S, c.S);
        EXPECT_FLOAT_EQ(crane.Kp, c.Kp);
        EXPECT_EQ(crane.N, c.N);
        EXPECT_EQ(crane.Q, c.Q);
        EXPECT_EQ(crane.C, c.C);
        EXPECT_EQ(crane.U, c.U);
        EXPECT_EQ(crane.A, c.A);
        // The counts were set for unit 0 only, so the winches must stay empty; an empty unit still
        // gets the lowest group, 1, not 0.
        for (int u = 1; u < kClassifiedUnits; ++u) {
            EXPECT_EQ(r.Units[u].N, 0u);
            EXPECT_EQ(r.Units[u].A, 1);
        }
    }
}

TEST(Classification, WorkedExampleShowsTheSummaryTexts)
{
    // The test program sets a Russian default locale with a decimal comma, so the point is set
    // explicitly for the texts compared here.
    platform::SetDecimalSeparator(QLatin1Char('.'));
    const TRecorderImage image = ImageWith({{0, 300}, {50, 1000}, {100, 500}}, 0, kReading, 10);
    const TUnitClassification crane = classify(image, EncodeDate(2023, 3, 5)).Units[0];
    EXPECT_EQ(platform::FormatFloat(QStringLiteral("0.00"), crane.S), QStringLiteral("625.00"));
    EXPECT_EQ(platform::FormatFloat(QStringLiteral("0.00"), crane.Kp), QStringLiteral("0.42"));
    // The separator outlives this test. EXPECT does not leave the function, so this line is
    // reached even after a failed comparison.
    platform::SetDecimalSeparator(QChar());
}

TEST(Classification, ClassBoundariesFallIntoTheHigherClass)
{
    // Lower bounds are inclusive: 0.125, 0.25 and 0.5 already belong to classes 2, 3 and 4. Class
    // 4 has no upper limit, as a load above 100 percent can push Kp past 1.
    const std::vector<std::pair<float, std::int32_t>> q = {
        {0.0f, 1}, {0.1249f, 1}, {0.125f, 2}, {0.2499f, 2}, {0.25f, 3}, {0.5f, 4}, {1.0f, 4}, {7.5f, 4}};
    for (const auto& [kp, expected] : q)
        EXPECT_EQ(LoadSpectrumClass(kp), expected) << kp;
    // A negative projection falls into class 0, and 4000000 or more stays in class 9.
    const std::vector<std::pair<std::int32_t, std::int32_t>> u = {
        {-5, 0},      {0, 0},       {15999, 0},   {16000, 1},
        {31999, 1},   {32000, 2},   {63000, 3},   {125000, 4},
        {250000, 5},  {500000, 6},  {1000000, 7}, {1999999, 7},
        {2000000, 8}, {3999999, 8}, {4000000, 9}, {std::numeric_limits<std::int32_t>::max(), 9}};
    for (const auto& [c, expected] : u)
        EXPECT_EQ(UtilisationClass(c), expected) << c;
    struct G {
        int q, u, a;
    };
    // The expected group is q + u - 2, held within 1..8: {3, 5} gives 6, {1, 0} would give -1 and
    // becomes 1, {4, 8} would give 10 and becomes 8.
    for (const G& g : std::vector<G>{{4, 6, 8},
                                     {1, 3, 2},
                                     {1, 0, 1},
                                     {2, 0, 1},
                                     {3, 0, 1},
                                     {4, 0, 2},
                                     {1, 9, 8},
                                     {4, 9, 8},
                                     {4, 8, 8},
                                     {3, 5, 6}})
        EXPECT_EQ(ClassificationGroup(g.q, g.u), g.a) << g.q << " " << g.u;
}

TEST(Classification, ProjectedCyclesCutTowardZeroAndSaturate)
{
    // The daily rate is cut before it is multiplied: 1500 / 366.588 = 4.09 becomes 4, and 4 *
    // 3652.5 = 14610.
    EXPECT_EQ(ProjectedCycles(1500, 366.588, 3652.5), 14610); // 4 a day
    // Rounding down instead of toward zero would take -4.09 to -5 and give -18262.
    EXPECT_EQ(ProjectedCycles(-1500, 366.588, 3652.5), -14610);
    // A period of zero days yields 0 instead of a division by zero.
    EXPECT_EQ(ProjectedCycles(1500, 0, 3652.5), 0);
    EXPECT_EQ(ProjectedCycles(1000000, 1e-6, 3652.5), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ProjectedCycles(-1000000, 1e-6, 3652.5), std::numeric_limits<std::int32_t>::min());
    EXPECT_THROW(ProjectedCycles(10, std::nan(""), 1), ClassificationError);
}

TEST(Classification, ServiceLifeFallsBackToTheFloatWhenTheByteIsZero)
{
    struct L {
        std::int8_t byte;
        float years;
        int expected;
    };
    // A byte other than zero wins, even a negative one. Otherwise the float is cut to whole years,
    // and a value that is negative, above the signed byte's range or not finite counts as 0.
    for (const L& l : std::vector<L>{{10, 25.0f, 10},
                                     {0, 25.0f, 25},
                                     {0, 25.9f, 25},
                                     {0, 0.5f, 0},
                                     {0, 127.0f, 127},
                                     {0, 128.0f, 0},
                                     {0, -3.0f, 0},
                                     {0, std::numeric_limits<float>::quiet_NaN(), 0},
                                     {0, std::numeric_limits<float>::infinity(), 0},
                                     {-2, 25.0f, -2}}) {
        TIdentBlock ident{};
        ident.SrokYears = l.byte;
        ident.Srok = l.years;
        EXPECT_EQ(ServiceLifeYears(ident), l.expected) << int(l.byte) << " " << l.years;
    }
    // The worked example with the service life only in the float gives the same classification.
    const TRecorderImage image = ImageWith({{0, 300}, {50, 1000}, {100, 500}}, 0, kReading, 0, 10.0f);
    const TUnitClassification crane = classify(image, EncodeDate(2023, 3, 5)).Units[0];
    EXPECT_EQ(crane.C, 14610);
    EXPECT_EQ(crane.A, 1);
}

TEST(Classification, EveryWinchIsClassifiedFromItsOwnRowAndTotalsAreCopied)
{
    TRecorderImage image = ImageWith({}, 0, kMidnight, 20);
    // Same load as the 100-day row of the table, now on a winch: 300 cycles a day over 20 * 365.25
    // days give C = 2191500. The 77 cycles in bin 0 must not appear in N.
    image.setLoadCount(3, 30, 30000); // winch 3
    image.setLoadCount(3, 0, 77);
    TCounterBlock counters = image.counterBlock();
    for (int u = 0; u < 5; ++u) {
        counters.Mass[u] = 10.5f + u;
        counters.LoadMinutes[u] = 600.0f * (u + 1);
    }
    image.setCounterBlock(counters);
    TMechanismCounterBlock mech = image.mechanismCounters();
    for (int m = 0; m < 4; ++m) {
        // Times are stored in minutes and reported in hours: 150 becomes 2.5 and 90 becomes 1.5.
        // The mechanisms fill result slots 0..3 and the winches 4..7.
        mech.Mechanisms[m].Minutes = 150.0f * (m + 1);
        mech.Winches[m].Minutes = 90.0f * (m + 1);
    }
    image.setMechanismCounters(mech);

    const ClassificationResults r = classify(image, EncodeDate(2024, 3, 5) - 100);
    EXPECT_EQ(r.Units[3].N, 30000u);
    EXPECT_EQ(r.Units[3].C, 2191500);
    EXPECT_EQ(r.Units[3].U, 8);
    EXPECT_EQ(r.Units[3].A, 7);
    EXPECT_EQ(r.Units[0].N, 0u);
    EXPECT_EQ(r.Units[2].N, 0u);
    for (int u = 0; u < 5; ++u) {
        EXPECT_FLOAT_EQ(r.Units[u].Mass, 10.5f + u);
        EXPECT_FLOAT_EQ(r.Units[u].LoadTime, 600.0f * (u + 1));
    }
    for (int m = 0; m < 4; ++m) {
        EXPECT_FLOAT_EQ(r.MechanismHours[m], 2.5f * (m + 1));
        EXPECT_FLOAT_EQ(r.MechanismHours[4 + m], 1.5f * (m + 1));
    }
}

TEST(Classification, NegativeCountsAfterAPeriodSubtractionWrapTheUnsignedTotal)
{
    // A count smaller than at the period start leaves a negative bin; N is unsigned, C uses it signed.
    const TRecorderImage image = ImageWith({{100, -10}}, 0, kMidnight, 10);
    const TUnitClassification crane = classify(image, EncodeDate(2024, 3, 5) - 1).Units[0];
    // The cast wraps modulo 2^32, so -10 reads as 4294967286, while S and C below keep the sign.
    EXPECT_EQ(crane.N, static_cast<std::uint32_t>(-10));
    EXPECT_FLOAT_EQ(crane.S, -10.0f);
    EXPECT_EQ(crane.C, -36525); // -10 a day over 3652.5 days
    EXPECT_EQ(crane.U, 0);
}

TEST(Classification, AReadingDateTheMonthLacksOrAPeriodThatIsNoNumberFails)
{
    // A day missing from its month throws, unlike the minute 60 in the table above, which is taken
    // as day 0.
    const TRecorderImage bad = ImageWith({{50, 1}}, 0, TRPTime{0, 0, 31, 2, 24}, 10);
    EXPECT_THROW(classify(bad, 0), DateEncodeError);
    const TRecorderImage good = ImageWith({{50, 1}}, 0, kMidnight, 10);
    // The reading date is valid here, so the error comes from the NaN period start alone.
    EXPECT_THROW(classify(good, std::numeric_limits<double>::quiet_NaN()), ClassificationError);
}
