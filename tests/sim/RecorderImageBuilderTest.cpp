/*
 * Checks the recorder images that the builder makes from a seed and options, reading them back
 * through the image's own accessors and decoders. Two images are shared by the tests: one with
 * default options and one with the full option set, each built on first use and then read without
 * being changed. The tests on rings, operative memory and counters run the same checks over both.
 * They go through the helpers that put a ring in time order, find a cycle's samples by its stamp
 * and count them, so that separate parts of one image can be held against each other.
 */
#include "sim/RecorderImageBuilder.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <set>

using namespace records;
using sim::RecorderImageBuilder;

namespace
{

// Built once per option set: the full image takes a moment under the sanitizers.
const TRecorderImage& Plain()
{
    static const TRecorderImage image = RecorderImageBuilder::build(7);
    return image;
}

const TRecorderImage& Full()
{
    static const TRecorderImage image = RecorderImageBuilder::build(7, RecorderImageBuilder::full());
    return image;
}

// Ring slots from the oldest to the newest record.
std::vector<TCycleRecord> Chronological(const TRecorderImage& image, CycleRing ring)
{
    // The write slot is where the next record goes, so in a full ring it holds the oldest one.
    // With 10 slots and write slot 3 the order is 3, 4, ... 9, 0, 1, 2. In a ring that has not
    // filled up, the slots without a valid stamp are passed over, and the result is shorter than
    // the slot count.
    std::vector<TCycleRecord> out;
    const int slotCount = TRecorderImage::ringSlots(ring);
    const int write = image.ringWriteSlot(ring);
    for (int i = 0; i < slotCount; ++i) {
        const TCycleRecord r = image.ringRecord(ring, (write + i) % slotCount);
        if (r.Stamp.IsValid())
            out.push_back(r);
    }
    return out;
}

// Looks for the cycle opened with this stamp, walking back from the device's write position.
std::optional<std::size_t> FindOperativeCycle(const TRecorderImage& image, const TCycleStamp& stamp)
{
    // The walk goes byte by byte, since the start of a cycle is not known beforehand. A sample
    // byte may happen to equal the marker, so a hit counts only if the stamp behind it matches
    // too. One lap of the ring bounds the search.
    std::size_t p = image.operWritePosition();
    for (std::size_t n = 0; n < kOperativeRingSize; ++n) {
        // The samples begin 8 bytes after the marker, and the modulo covers a header that runs
        // over the end of the ring.
        if (image.operByte(p) == kOperCycleMarker && image.operStamp(p + 1) == stamp)
            return (p + 8) % kOperativeRingSize;
        // p is unsigned, so stepping below zero has to be turned into the last ring position by
        // hand.
        p = p == 0 ? kOperativeRingSize - 1 : p - 1;
    }
    return std::nullopt;
}

// Steps in whole samples from the first one and stops when the byte at a sample's start is a cycle
// marker, so first must lie on a sample boundary. The limit of 40000 ends the loop if no marker is
// met; such a count then fails the caller's upper bound of 240.
int SampleCount(const TRecorderImage& image, std::size_t first)
{
    int n = 0;
    std::size_t p = first;
    while (image.operByte(p) != kOperCycleMarker && n < 40000) {
        ++n;
        p = (p + sizeof(TOperSample)) % kOperativeRingSize;
    }
    return n;
}

} // namespace

TEST(RecorderImageBuilder, SameSeedSameBytesOtherSeedOtherBytes)
{
    // This is a second build with the seed of the shared image, so anything that varies between
    // two runs of the builder would show here.
    EXPECT_TRUE(RecorderImageBuilder::build(7) == Plain());
    EXPECT_FALSE(RecorderImageBuilder::build(8) == Plain());
    EXPECT_EQ(Plain().toBytes().size(), 708672);
}

TEST(RecorderImageBuilder, ImagePassesTheDataVersionTestAndCarriesTheSerial)
{
    EXPECT_EQ(Plain().data()[72], 4);
    EXPECT_EQ(Plain().data()[73], 3);
    EXPECT_EQ(Plain().data()[74], 0);
    EXPECT_TRUE(Plain().hasCurrentDataVersion());
    EXPECT_FALSE(Plain().recorderSerial().isEmpty());

    RecorderImageBuilder::Options options;
    // The serial fills its 16 bytes, from 1568 to 1583, to the last one. Reading it back shows
    // that the reader stops at the field's width and does not depend on a terminator.
    options.serial = QStringLiteral("РП-0123456789ABC"); // 16 characters: no terminating zero
    const TRecorderImage image = RecorderImageBuilder::build(3, options);
    EXPECT_EQ(image.recorderSerial(), options.serial);
    EXPECT_EQ(image.data()[1568], 0xD0); // "Р" in Windows-1251
    EXPECT_EQ(image.data()[1568 + 15], 'C');
    EXPECT_EQ(DecodeIdentBlock(image.identBlock()).RegNum, options.serial);
}

TEST(RecorderImageBuilder, IdentificationAndLongTermBlockArePlausible)
{
    const TIdentInfo info = DecodeIdentBlock(Plain().identBlock());
    // Ё and ё are named separately because they lie outside the range А-я in Unicode.
    const QRegularExpression cyrillic(QStringLiteral("[А-яЁё]"));
    for (const QString& text : {info.RegType, info.RegProd, info.Marka, info.Prod, info.Owner,
                                info.FIO_Naladchika, info.MestoRaboty, info.Nomer_Ydostovereniya})
        EXPECT_TRUE(text.contains(cyrillic)) << text.toStdString();
    const QDate install = DayNumberToDate(info.RegSetup);
    const QDate otk = DayNumberToDate(info.OTK_Setup);
    // Both dates must be valid before they are compared, as the order of invalid dates would say
    // nothing.
    ASSERT_TRUE(install.isValid());
    ASSERT_TRUE(otk.isValid());
    EXPECT_LT(otk, install);
    EXPECT_GT(info.Srok, 0.0f);

    const TLongTermBlock longTerm = Plain().longTermBlock();
    ASSERT_TRUE(longTerm.ReadingDate.IsValid());
    // The comparison is by whole days, so a reading on the day of installation would fail.
    EXPECT_GT(DateOf(longTerm.ReadingDate.ToDateTime()), install);
    for (const TOperationRecord& op :
         {longTerm.ClockSet, longTerm.PassportChange, longTerm.ProgramChange, longTerm.NormalisationChange}) {
        EXPECT_TRUE(op.Time.IsValid());
        EXPECT_EQ(op.NameText(), info.FIO_Naladchika);
    }
    EXPECT_EQ(longTerm.Firmware.ModelText(), "ZRT4-750");
    EXPECT_EQ(longTerm.Operations, 0);
    EXPECT_TRUE(Plain().limiterText().contains(QStringLiteral("\r\n")));
    EXPECT_TRUE(Plain().limiterText().contains(info.RegNum));
}

TEST(RecorderImageBuilder, FourConfiguredModesAndSettings)
{
    for (int m = 0; m < kModeCount; ++m) {
        const TModeRecord mode = Plain().modeRecord(m);
        EXPECT_TRUE(mode.IsConfigured()) << m;
        EXPECT_GT(mode.SumGruz, 0.0f);
        EXPECT_GE(mode.ZoneCount(), 3);
        EXPECT_EQ(mode.NullDown, -4);
        // Starts at 1 because each zone is compared with the one before it. At least three zones
        // are required above, so two or more steps are checked, and equal reaches fail.
        for (int r = 1; r < mode.ZoneCount(); ++r)
            EXPECT_GT(mode.Vylet[r].Reach, mode.Vylet[r - 1].Reach);
        // The stored correction is recomputed from the mode's own axis offset and height, which
        // ties the table to the geometry in the same record.
        EXPECT_FLOAT_EQ(mode.DeltaL[5],
                        static_cast<float>(ReachCorrection(mode.AxisOffset, mode.AxisHight, 5)));
        const TModeNormalisation n = Plain().normalisation().Modes[m];
        for (int s = 0; s < 4; ++s)
            EXPECT_GT(n.Nominal[s], n.Zero[s]);
    }
    const TGlobalSettings settings = Plain().globalSettings();
    EXPECT_EQ(settings.MechNameText(0), QStringLiteral("Мех1"));
    EXPECT_EQ(PortSpeedIndex(settings.COMFlags), 4);
    EXPECT_EQ(settings.COMFlags & kPortOn, kPortOn);
}

TEST(RecorderImageBuilder, RingsHoldValidStampsInWritingOrder)
{
    for (const TRecorderImage* image : {&Plain(), &Full()}) {
        // Comparing addresses is enough to tell the images apart, since both functions return
        // references to static objects.
        const bool full = image == &Full();
        const QDateTime reading = ToQDateTime(image->longTermBlock().ReadingDate.ToDateTime());
        for (const CycleRing ring : {CycleRing::WorkCycles, CycleRing::LimiterTrips}) {
            const std::vector<TCycleRecord> records = Chronological(*image, ring);
            // An assertion, not an expectation: back() below needs a record to exist.
            ASSERT_GT(records.size(), 20u);
            if (full) {
                // Slots without a valid stamp are dropped by the helper, so an equal count means
                // that no slot of the ring is empty.
                EXPECT_EQ(static_cast<int>(records.size()), TRecorderImage::ringSlots(ring));
            }
            // The newest record sits just before the write position.
            const TCycleRecord newest = image->ringRecord(ring, image->ringNewestSlot(ring));
            EXPECT_TRUE(newest.Stamp == records.back().Stamp);
            EXPECT_LE(ToQDateTime(newest.Stamp.Time.ToDateTime()), reading);
            for (std::size_t i = 1; i < records.size(); ++i) {
                EXPECT_LT(records[i - 1].Stamp.Time.ToDateTime(), records[i].Stamp.Time.ToDateTime());
                if (ring == CycleRing::WorkCycles) {
                    // Cycle numbers are 16 bits wide and wrap: 65535 is followed by 0. The
                    // addition is done in int and gives 65536, so the cast is needed to match.
                    // Limiter trips are checked for rising time alone.
                    EXPECT_EQ(static_cast<std::uint16_t>(records[i - 1].Stamp.Number + 1),
                              records[i].Stamp.Number);
                }
            }
            for (const TCycleRecord& r : records) {
                EXPECT_GT(r.Capacity, 0);
                EXPECT_GT(r.Radius, 0);
                if (ring == CycleRing::LimiterTrips) {
                    EXPECT_TRUE(r.Flags & kCycleStop);
                }
            }
        }
    }
}

TEST(RecorderImageBuilder, OperativePagesHoldTheNewestCycles)
{
    for (const TRecorderImage* image : {&Plain(), &Full()}) {
        // A marker at the write position closes the newest cycle. Without it SampleCount would run
        // on into whatever lies beyond that cycle.
        EXPECT_EQ(image->operByte(image->operWritePosition()), kOperCycleMarker);
        const std::vector<TCycleRecord> cycles = Chronological(*image, CycleRing::WorkCycles);
        // Counts back from the newest record, at size - 1, to the tenth newest, so the ring must
        // hold at least ten.
        for (std::size_t back = 1; back <= 10; ++back) {
            const TCycleRecord& r = cycles[cycles.size() - back];
            const std::optional<std::size_t> first = FindOperativeCycle(*image, r.Stamp);
            // The position is dereferenced next, so a missing cycle has to end the test here.
            ASSERT_TRUE(first) << r.Stamp.ToString().toStdString();
            const int samples = SampleCount(*image, *first);
            EXPECT_GE(samples, 40);
            EXPECT_LE(samples, 240);
        }
        // The oldest cycle of the ring is long gone from the operative memory.
        EXPECT_FALSE(FindOperativeCycle(*image, cycles.front().Stamp));
    }
    int usedPages = 0;
    for (int p = 0; p < kPageCount; ++p) {
        // A page counts as used as soon as one of its bytes differs from 0xFF. The full image must
        // have no page made up of 0xFF alone.
        const auto page = Full().page(p);
        usedPages += std::any_of(page.begin(), page.end(), [](std::uint8_t b) { return b != 0xFF; }) ? 1 : 0;
    }
    EXPECT_EQ(usedPages, kPageCount);
}

TEST(RecorderImageBuilder, CountersMatchDistributionsAndLogsAreInOrder)
{
    for (const TRecorderImage* image : {&Plain(), &Full()}) {
        const TCounterBlock counters = image->counterBlock();
        // Each crane cycle falls into one load bin, so the bins must add up to the total counter.
        std::int64_t crane = 0;
        for (int e = 0; e < static_cast<int>(kDistributionBins); ++e)
            crane += image->loadCount(0, e);
        EXPECT_EQ(counters.CycleTotal, crane);
        const TCycleRecord newest =
            image->ringRecord(CycleRing::WorkCycles, image->ringNewestSlot(CycleRing::WorkCycles));
        // The stamp keeps the low 16 bits of the total: after 70000 cycles the newest number would
        // be 4464.
        EXPECT_EQ(newest.Stamp.Number, counters.CycleTotal & 0xFFFF);
        // The counter may exceed the ring's content, because the ring holds no more than its slots
        // while the counter goes on.
        EXPECT_GE(counters.LimiterTrips, Chronological(*image, CycleRing::LimiterTrips).size());
        EXPECT_GT(counters.Mass[0], 0.0f);
        EXPECT_GT(counters.WorkMinutes, 0u);
        EXPECT_GT(image->mechanismCounters().Mechanisms[0].Minutes, 0.0f);

        int valid = 0;
        TDateTime last = 0;
        std::set<int> events;
        // The log is read from slot 0 upwards and empty records are skipped. Times must rise
        // strictly in slot order, so two events with the same time fail, and so does a first one
        // at time zero.
        for (int i = 0; i < kPowerLogRecords; ++i) {
            const TPowerEventRecord r = image->powerEvent(i);
            if (r.IsEmpty())
                continue;
            ++valid;
            EXPECT_GT(r.Time.ToDateTime(), last);
            last = r.Time.ToDateTime();
            events.insert(r.Event);
        }
        // Comparing whole sets demands that both event codes occur and that no other does.
        EXPECT_EQ(events, (std::set<int>{1, 2}));
        if (image == &Full()) {
            EXPECT_EQ(valid, kPowerLogRecords);
        } else {
            EXPECT_GT(valid, 100);
        }
        EXPECT_FALSE(image->modeEvent(0).IsEmpty());
    }
}
