/*
 * Tests finding and decoding recorded cycles in a recorder image's ring, then turning the decoded
 * values into titles, time labels, pages and chart points. The helpers build a stamp and samples,
 * lay them out as ring bytes and set the write position from which the search walks backward.
 * FindOperativeCycle yields the position of a cycle's marker byte, and DecodeOperativeCycle takes
 * that same position to build the series. Tests that need an image create their own, so no ring
 * contents carry over between them. The paging and chart tests at the end call plain functions on
 * numbers and need no image.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "nrv/OperativeData.h"
#include "records/RecordBytes.h"

using namespace records;
using namespace nrv;

namespace
{

// The defaults fix everything but the number and the minute, so two stamps can share a number and
// still differ. Year holds two digits: 21 is shown as 2021 in the title.
TCycleStamp Stamp(std::uint16_t number, std::uint8_t minute = 5)
{
    TCycleStamp s{};
    s.Number = number;
    s.Time.Minute = minute;
    s.Time.Hour = 9;
    s.Time.Day = 3;
    s.Time.Month = 7;
    s.Time.Year = 21;
    return s;
}

// Load, capacity and radius are raw hundredths: a load of 1000 decodes to 10.0. Relays and inputs
// are bit masks.
TOperSample Sample(std::uint16_t load, std::uint8_t relays = 0, std::uint8_t inputs = 0,
                   std::uint16_t capacity = 0, std::uint16_t radius = 0)
{
    TOperSample s{};
    s.Relays = relays;
    s.Inputs = inputs;
    s.Load = load;
    s.Capacity = capacity;
    s.Radius = radius;
    return s;
}

// Writes a cycle (marker, stamp, samples, closing marker) at ring position p.
void WriteCycle(TRecorderImage& image, std::size_t p, const TCycleStamp& stamp,
                const std::vector<TOperSample>& samples, bool closingMarker = true)
{
    // One marker byte and a 7-byte stamp put the first sample at offset 8, and each sample takes
    // 12 bytes. Three samples with a closing marker need 8 + 36 + 1 = 45 bytes.
    std::vector<std::uint8_t> bytes(8 + 12 * samples.size() + (closingMarker ? 1 : 0));
    bytes[0] = kOperCycleMarker;
    WriteRecord(bytes.data() + 1, stamp);
    for (std::size_t i = 0; i < samples.size(); ++i)
        WriteRecord(bytes.data() + 8 + 12 * i, samples[i]);
    // The closing marker sits where the next sample would start, which is how the decoder sees the
    // end of the cycle.
    if (closingMarker)
        bytes.back() = kOperCycleMarker;
    image.writeOper(p, bytes.data(), bytes.size());
}

void SetWritePosition(TRecorderImage& image, std::uint16_t page, std::uint16_t offset)
{
    // The block is read, changed and written back so that its other counters keep their values.
    TCounterBlock counters = image.counterBlock();
    counters.OperPage = page;
    counters.OperOffset = offset;
    image.setCounterBlock(counters);
}

// The expected first sample is the marker position plus 8, taken modulo the ring size.
struct WrapCase {
    std::size_t marker;
    std::size_t firstSample;
};

class OperativeWrapTest : public ::testing::TestWithParam<WrapCase>
{
};

// Markers, stamps and samples run across the end of the ring.
TEST_P(OperativeWrapTest, TheCycleIsFoundAndReadAroundTheRingsEnd)
{
    const WrapCase c = GetParam();
    TRecorderImage image;
    const TCycleStamp stamp = Stamp(7);
    WriteCycle(image, c.marker, stamp, {Sample(1000), Sample(2000), Sample(3000)});
    // Page 10, offset 0 is position 5280. Walking backward from there meets a marker at 100
    // directly, but has to pass position 0 to reach those near the ring's end.
    SetWritePosition(image, 10, 0);
    const auto found = FindOperativeCycle(image, stamp);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, c.marker);
    EXPECT_EQ((*found + 8) % kOperativeRingSize, c.firstSample);
    const OperativeCycle cycle = DecodeOperativeCycle(image, *found);
    ASSERT_EQ(cycle.pointCount(), 3);
    EXPECT_DOUBLE_EQ(cycle.values[0][0], 10.0);
    EXPECT_DOUBLE_EQ(cycle.values[0][1], 20.0);
    EXPECT_DOUBLE_EQ(cycle.values[0][2], 30.0);
}

// The ring has 475200 positions. From 475192 the stamp ends exactly at the last one; from 475195
// the stamp itself is split, with three bytes at 0..2. From 475180 the break falls between the
// first and second samples, and from 475188 it falls inside the first. Marker 100 involves no
// wrap.
INSTANTIATE_TEST_SUITE_P(Ring, OperativeWrapTest,
                         ::testing::Values(WrapCase{475192, 0}, WrapCase{475195, 3}, WrapCase{475180, 475188},
                                           WrapCase{475188, 475196}, WrapCase{100, 108}));

TEST(OperativeData, ASampleAt475196TakesItsLastEightBytesFromTheRingsStart)
{
    TRecorderImage image;
    const TCycleStamp stamp = Stamp(3);
    // Marker at 475188: the first sample starts at 475196 and runs to positions 0..7.
    WriteCycle(image, 475188, stamp, {Sample(0x1234, kOperRelay1, 0, 0x0567, 0x0089)});
    // The three analog values differ, so a wrong byte order or swapped fields would show up: load
    // 0x1234 is 4660, read as 46.60.
    const OperativeCycle cycle = DecodeOperativeCycle(image, 475188);
    ASSERT_EQ(cycle.pointCount(), 1);
    EXPECT_DOUBLE_EQ(cycle.values[0][0], 0x1234 * 0.01);
    EXPECT_DOUBLE_EQ(cycle.values[1][0], 0x0567 * 0.01);
    EXPECT_DOUBLE_EQ(cycle.values[2][0], 0x0089 * 0.01);
    EXPECT_EQ(image.operByte(0), 0x89); // the radius's low byte (sample byte 4) lies at position 0
}

// Page and offset combine to page * 528 + offset, with valid pages 0..899 and offsets 0..527.
struct StartCase {
    std::uint16_t page;
    std::uint16_t offset;
    std::size_t expected; // the occurrence found first
};

class OperativeStartTest : public ::testing::TestWithParam<StartCase>
{
};

// The backward walk from the write position finds the most recent of two cycles with one stamp.
TEST_P(OperativeStartTest, TheWalkStartsAtTheWritePosition)
{
    const StartCase c = GetParam();
    TRecorderImage image;
    const TCycleStamp stamp = Stamp(9);
    WriteCycle(image, 100, stamp, {Sample(1)});
    WriteCycle(image, 475100, stamp, {Sample(2)});
    SetWritePosition(image, c.page, c.offset);
    const auto found = FindOperativeCycle(image, stamp);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, c.expected);
}

// The case {1, 528} tells a rejected offset from one merely added up: position 1056 would lead
// back to 100 first, while starting at 0 wraps to 475100.
INSTANTIATE_TEST_SUITE_P(
    Ring, OperativeStartTest,
    ::testing::Values(StartCase{0, 0, 475100},   // position 0 continues at 475199
                      StartCase{0, 200, 100},    // just after the first
                      StartCase{0, 100, 100},    // the write position itself is looked at
                      StartCase{0, 99, 475100},  // just before the first
                      StartCase{900, 0, 475100}, // page outside the ring: from 0
                      StartCase{1, 528, 475100}, // offset outside the page: from 0
                      StartCase{899, 527, 475100}));

TEST(OperativeData, AStampThatIsNowhereIsNotFound)
{
    TRecorderImage image;
    WriteCycle(image, 100, Stamp(9), {Sample(1)});
    // Both the number and the time must match: the first search differs only in the number, the
    // second only in the minute.
    EXPECT_FALSE(FindOperativeCycle(image, Stamp(10)));
    EXPECT_FALSE(FindOperativeCycle(image, Stamp(9, 6)));
    // The stamp without its marker byte is no cycle.
    TRecorderImage noMarker;
    std::uint8_t bytes[7];
    WriteRecord(bytes, Stamp(9));
    // The stamp starts at 201, so its marker would belong at 200, which is left unwritten.
    noMarker.writeOper(201, bytes, 7);
    EXPECT_FALSE(FindOperativeCycle(noMarker, Stamp(9)));
}

TEST(OperativeData, SeventyFiveSamplesLastOneMinuteFourteenSeconds)
{
    TRecorderImage image;
    std::vector<TOperSample> samples(75, Sample(500, 0, 0, 1000, 300));
    WriteCycle(image, 0, Stamp(42), samples);
    const OperativeCycle cycle = DecodeOperativeCycle(image, 0);
    EXPECT_EQ(cycle.pointCount(), 75);
    // The duration is the second of the last sample, counted from 0, hence 74 for 75 samples.
    EXPECT_EQ(cycle.duration(), 74);
    EXPECT_EQ(OperativeTitle(Stamp(42), cycle.duration(), QStringLiteral("2")),
              QStringLiteral("Метка времени: 00042 / 03.07.2021 09:05    Длительность: 1 мин 14 с       Режим №2"));
}

TEST(OperativeData, KIsTheWholePartOfTheLargestAnalogValueOr100)
{
    struct Case {
        std::vector<TOperSample> samples;
        int k;
    };
    // k is taken from the largest load, capacity or radius over all samples, cut to a whole
    // number: 12.34 gives 12 and 25.99 gives 25. A result of 0 is replaced by 100, so the on/off
    // traces, which are drawn as fractions of k, keep a visible height.
    const Case cases[] = {
        {{Sample(0, kOperRelay1 | kOperSound), Sample(0, 0, kOperSensorBreak)}, 100}, // every analog 0
        {{Sample(1234, kOperRelay1), Sample(500)}, 12},
        {{Sample(10, 0, 0, 0, 2599)}, 25}, // the radius counts too
        {{Sample(99)}, 100},               // 0.99: whole part 0
    };
    for (const Case& c : cases) {
        TRecorderImage image;
        WriteCycle(image, 0, Stamp(1), c.samples);
        const OperativeCycle cycle = DecodeOperativeCycle(image, 0);
        EXPECT_EQ(cycle.k, c.k);
        if (c.samples[0].Relays & kOperRelay1) {
            // Relay 1 is drawn at 0.26 of k, for example 26 when k is 100 and 3.12 when k is 12.
            EXPECT_DOUBLE_EQ(cycle.values[3][0], 0.26 * c.k);
        }
    }
}

TEST(OperativeData, TheOnOffTracesCarryTheirFractionOfKAndTickTheirItems)
{
    TRecorderImage image;
    WriteCycle(image, 0, Stamp(1),
               {Sample(2000, kOperRelay2 | kOperRelay4, kOperInput2 | kOperBlocking), Sample(0, 0x10, 0x10)});
    const OperativeCycle cycle = DecodeOperativeCycle(image, 0);
    ASSERT_EQ(cycle.pointCount(), 2);
    EXPECT_EQ(cycle.k, 20);
    // Series 0 to 2 are load, capacity and radius; relay bits follow from series 3 and input bits
    // from series 8. A set bit gives its series' own fraction of k, so relay 2 stands at 0.24 * 20
    // = 4.8, and a clear bit gives 0.
    const std::vector<double> first = {20, 0, 0, 0, 0.24 * 20, 0, 0.20 * 20, 0, 0, 0.14 * 20, 0, 0.10 * 20, 0};
    const std::vector<double> second = {0, 0, 0, 0, 0, 0, 0, 0.18 * 20, 0, 0, 0, 0, 0.08 * 20};
    for (int s = 0; s < kOperSeriesCount; ++s) {
        EXPECT_DOUBLE_EQ(cycle.values[s][0], first[s]) << s;
        EXPECT_DOUBLE_EQ(cycle.values[s][1], second[s]) << s;
    }
    // A series is ticked once it is nonzero at some point, so bits set only in the second sample
    // count as well.
    const std::array<bool, kOperSeriesCount> ticked = {true,  false, false, false, true, false, true,
                                                       true,  false, true,  false, true, true};
    EXPECT_EQ(cycle.ticked, ticked);
    EXPECT_DOUBLE_EQ(cycle.largestValue, 20);
}

TEST(OperativeData, ASecondWithBit7AddsNoPointButAdvancesTheTime)
{
    TRecorderImage image;
    // 0x81 sets bit 7 together with relay 1, which shows that the whole sample is dropped, relay
    // included.
    WriteCycle(image, 0, Stamp(1), {Sample(100), Sample(0, 0x81), Sample(300)});
    const OperativeCycle cycle = DecodeOperativeCycle(image, 0);
    ASSERT_EQ(cycle.pointCount(), 2);
    EXPECT_EQ(cycle.seconds, (std::vector<int>{0, 2}));
    EXPECT_FALSE(cycle.ticked[3]); // relay 1 of the skipped second
    EXPECT_EQ(cycle.values[3], (std::vector<double>{0, 0}));
    EXPECT_EQ(cycle.pointLabel(0), QString());
    EXPECT_EQ(cycle.pointLabel(1), QStringLiteral("2"));
}

TEST(OperativeData, ACycleWithoutAClosingMarkerEndsAfterOneTurnOfTheRing)
{
    TRecorderImage image;
    // Zeros everywhere keep bit 7 clear, so each sample read adds a point and no second marker
    // ends the cycle.
    std::vector<std::uint8_t> ring(kOperativeRingSize, 0);
    image.writeOper(0, ring.data(), ring.size());
    const std::uint8_t marker = kOperCycleMarker;
    image.writeOper(0, &marker, 1);
    const OperativeCycle cycle = DecodeOperativeCycle(image, 0);
    // Samples start at 8 and step by 12, so the one at 475196 has index 39599 and the turn holds
    // 39600.
    EXPECT_EQ(cycle.pointCount(), kMaxOperSamples);
    // The last sample starts at 475196 and reads the marker at position 0 as its radius's low byte.
    EXPECT_DOUBLE_EQ(cycle.values[2].back(), 2.55);
    EXPECT_EQ(cycle.k, 2);
}

TEST(OperativeData, TimeLabels)
{
    // Whole minutes carry the unit, and other times show only the seconds within their minute, so
    // 125 gives 5. Zero stays a plain 0, and 3600 is not turned into hours.
    const std::pair<int, const char*> cases[] = {{0, "0"},    {30, "30"},     {59, "59"},  {60, "1мин"},
                                                 {61, "1"},   {120, "2мин"},  {125, "5"}, {3600, "60мин"}};
    for (const auto& [t, text] : cases)
        EXPECT_EQ(TimeLabel(t), QString::fromUtf8(text)) << t;
}

TEST(OperativeData, Pages)
{
    // The count is divided by the page size and rounded up, with at least one page. A page size of
    // 0 puts everything on one page.
    EXPECT_EQ(OperativePageCount(30, 20), 2);
    EXPECT_EQ(OperativePageCount(30, 60), 1);
    EXPECT_EQ(OperativePageCount(30, 0), 1);
    EXPECT_EQ(OperativePageCount(40, 20), 2);
    EXPECT_EQ(OperativePageCount(41, 20), 3);
    EXPECT_EQ(OperativePageCount(0, 20), 1);
    // The last page keeps its full width, 20 to 39, though the count is only 30.
    EXPECT_EQ(OperativePageRange(30, 20, 2), (std::pair<double, double>{20, 39}));
    EXPECT_EQ(OperativePageRange(30, 0, 1), (std::pair<double, double>{0, 29}));
    // A single point would give a range of zero width, so the end is raised to 1.
    EXPECT_EQ(OperativePageRange(1, 0, 1), (std::pair<double, double>{0, 1}));
    EXPECT_EQ(OperativePageRange(30, 20, 9), (std::pair<double, double>{20, 39})); // clamped to the last
}

TEST(OperativeData, ChartPointsKeepEveryPeakWithAtMostTwoPointsPerColumn)
{
    // 39600 values over 700 columns put about 57 in each, so most must be dropped. Keeping the
    // smallest and largest of a column preserves both the peak and the dip, at up to 1400 points.
    std::vector<double> values(39600);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i % 97);
    values[12345] = 500; // a one-second peak
    values[23456] = -3;  // and a dip
    const int columns = 700;
    const std::vector<QPointF> points = ChartPoints(values, 0, 39599, columns, ChartTrace::Line);
    EXPECT_LE(points.size(), 2u * columns);
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [](const QPointF& p) { return p.x() == 12345 && p.y() == 500; }));
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [](const QPointF& p) { return p.x() == 23456 && p.y() == -3; }));
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
    // The first and the last column are drawn: the trace spans the whole range.
    EXPECT_LT(points.front().x(), 39600.0 / columns);
    EXPECT_GE(points.back().x(), 39599 - 39600.0 / columns);
}

TEST(OperativeData, AnAreaKeepsTheLargestValueOfEachColumn)
{
    std::vector<double> values(1000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = (i % 10 == 3) ? 7.0 : 1.0;
    // Ten values fall into each column, so index 555 belongs to column 55, the only one whose
    // largest value is not 7.
    values[555] = 40;
    for (ChartTrace trace : {ChartTrace::Area, ChartTrace::SteppedArea}) {
        const std::vector<QPointF> points = ChartPoints(values, 0, 999, 100, trace);
        // The stepped trace also gives exactly one point per column here: no corner points are
        // added, even around the jump from 7 to 40.
        ASSERT_EQ(points.size(), 100u);
        for (std::size_t c = 0; c < points.size(); ++c) {
            const double expected = c == 55 ? 40.0 : 7.0;
            EXPECT_EQ(points[c].y(), expected) << c;
            EXPECT_GE(points[c].x(), 10.0 * c);
            EXPECT_LT(points[c].x(), 10.0 * (c + 1));
        }
    }
}

TEST(OperativeData, ChartPointsOfAFewSamplesAreAllDrawnStepsWhereAskedFor)
{
    const std::vector<double> values = {0, 0, 5, 5, 0};
    const std::vector<QPointF> plain = ChartPoints(values, 0, 4, 100, ChartTrace::Line);
    EXPECT_EQ(plain.size(), 5u);
    const std::vector<QPointF> stepped = ChartPoints(values, 0, 4, 100, ChartTrace::SteppedArea);
    // Each change of value adds a corner at the new x with the old y, such as (2, 0) before (2,
    // 5). Two changes turn five points into seven.
    const std::vector<QPointF> expected = {{0, 0}, {1, 0}, {2, 0}, {2, 5}, {3, 5}, {4, 5}, {4, 0}};
    EXPECT_EQ(stepped, expected);
    // A range beyond the values is cut to them.
    EXPECT_EQ(ChartPoints(values, -1, 9, 100, ChartTrace::Area).size(), 5u);
    EXPECT_TRUE(ChartPoints(values, 7, 9, 100, ChartTrace::Line).empty());
    EXPECT_TRUE(ChartPoints({}, 0, 9, 100, ChartTrace::Line).empty());
}

} // namespace
