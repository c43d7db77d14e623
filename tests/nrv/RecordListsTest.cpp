/*
 * Checks how the two record rings of a recorder image become list rows: the order of slots, the
 * texts and icons of a row, the mark for cycles that have operative data, and the way back from a
 * caption to its record. The images are built in memory by the helpers below, which put records in
 * chosen slots, set the write positions and place cycle markers in the operative ring. A row is
 * then made in three steps: RingOrder gives the slots, OperativeMarkIndex collects the marked
 * stamps, and BuildRingRows joins both. Where a fast path exists, it is compared with a plain one
 * over many inputs.
 */
#include "nrv/RecordLists.h"
#include "platform/Regional.h"
#include "records/RecordBytes.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "OperativeStamps.h"

using namespace records;
using namespace nrv;

namespace
{

// Makes a record whose caption depends on number and minute alone, the rest of the time being
// 03.07.2021, 9 o'clock. The measures are stored as scaled integers: capacity, load and radius in
// hundredths, so 1250 shows as 12.5, and angles in tenths, so -125 shows as -12.5.
TCycleRecord Record(std::uint16_t number, std::uint8_t minute, std::uint8_t flags = 0)
{
    TCycleRecord r{};
    r.Stamp.Number = number;
    r.Stamp.Time = TRPTime{minute, 9, 3, 7, 21};
    r.Capacity = 1250;
    r.Load = 987;
    r.Radius = 1503;
    r.BoomAngle = -125;
    r.ArmAngle = 450;
    r.Flags = flags;
    return r;
}

void SetWritePositions(TRecorderImage& image, std::uint32_t trips, std::uint32_t cycles)
{
    // The block is read, changed and written back, so the other counters in it keep their values.
    TCounterBlock counters = image.counterBlock();
    counters.TripWritePos = trips;
    counters.CycleWritePos = cycles;
    image.setCounterBlock(counters);
}

// Writes one marker byte followed by the seven bytes of the stamp, the form in which the operative
// ring names a cycle. A position near the end of the ring is allowed: the bytes run on at its
// start.
void PutMarker(TRecorderImage& image, std::size_t position, const TCycleStamp& stamp)
{
    std::uint8_t bytes[8] = {kOperCycleMarker};
    WriteRecord(bytes + 1, stamp);
    image.writeOper(position, bytes, sizeof(bytes));
}

} // namespace

// A write position is a byte offset and a record has 22 bytes, so position / 22 modulo the ring's
// size is the slot to be written next. The newest record lies one slot before it and the oldest in
// that slot itself. Position 110 gives slot 5: the order starts 4, 3, 2, 1, 0, goes on at 2908 and
// ends with 5.
TEST(RecordLists, RingsAreListedNewestFirstFromTheWritePosition)
{
    struct Case {
        CycleRing ring;
        std::uint32_t position;
        std::vector<int> first; // the first slots of the order
        int last;
    };
    const std::vector<Case> cases = {
        {CycleRing::WorkCycles, 0, {2908, 2907, 2906}, 0},
        {CycleRing::LimiterTrips, 0, {580, 579}, 0},
        {CycleRing::WorkCycles, 22 * 5, {4, 3, 2, 1, 0, 2908}, 5},
        {CycleRing::WorkCycles, 22 * 5 + 21, {4, 3}, 5},           // inside a record: that record's slot
        {CycleRing::LimiterTrips, 22 * (581 + 2), {1, 0, 580}, 2}, // outside the ring: taken modulo
        {CycleRing::WorkCycles, 0xFFFFFFFFu, {2795, 2794}, 2796},  // erased counter: 195225786 % 2909 = 2796
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        TRecorderImage image;
        // Both rings get the same position; the case's ring decides which one is read.
        SetWritePositions(image, c.position, c.position);
        const std::vector<int> order = RingOrder(image, c.ring);
        ASSERT_EQ(static_cast<int>(order.size()), TRecorderImage::ringSlots(c.ring));
        for (std::size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(order[i], c.first[i]) << i;
        EXPECT_EQ(order.back(), c.last);
        // Sorted, the order must be 0, 1, 2 and so on, which proves that no slot is missing or
        // listed twice.
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < static_cast<int>(sorted.size()); ++i)
            ASSERT_EQ(sorted[static_cast<std::size_t>(i)], i);
    }
}

TEST(RecordLists, RowsShowTheNewestRecordFirstAndErasedSlotsEmpty)
{
    // The separator is shared by the whole process, so it is put back at the end for the tests
    // that follow.
    platform::SetDecimalSeparator(QLatin1Char('.'));
    TRecorderImage image;
    SetWritePositions(image, 0, 0);
    std::vector<std::uint8_t> erased(sizeof(TCycleRecord), 0xFF);
    for (int slot = 0; slot < kCycleRingSlots; ++slot)
        image.setRingRecord(CycleRing::WorkCycles, slot, ReadRecord<TCycleRecord>(erased.data()));
    // With write position 0 the last slot is the newest: slots 2908, 2907 and 2906 become rows 0,
    // 1 and 2. Slot 2907 stays erased and must still take up its row, as an empty one.
    image.setRingRecord(CycleRing::WorkCycles, 2908, Record(42, 5));
    image.setRingRecord(CycleRing::WorkCycles, 2906, Record(41, 4, 0x45));
    image.setRingRecord(CycleRing::LimiterTrips, 580, Record(7, 1, 0x80));
    const OperativeMarkIndex marks(image);

    const std::vector<CycleRow> cycles = BuildRingRows(image, CycleRing::WorkCycles, marks);
    ASSERT_EQ(cycles.size(), 2909u);
    EXPECT_TRUE(cycles[0].valid);
    EXPECT_EQ(cycles[0].caption, QStringLiteral("00042 / 03.07.2021 09:05"));
    EXPECT_EQ(cycles[0].subItems, QStringList({"12.5т", "9.87т", "15.03м", "-12.5°", "45°", "Реж1"}));
    EXPECT_EQ(cycles[0].rowImage, kNoImage);
    EXPECT_FALSE(cycles[1].valid); // erased slot 2907
    EXPECT_TRUE(cycles[1].caption.isEmpty());
    EXPECT_TRUE(cycles[1].subItems.isEmpty());
    EXPECT_EQ(cycles[2].subItems.last(), QStringLiteral("Реж.экскаватор Стоп Обрыв"));
    EXPECT_EQ(cycles[2].rowImage, kRowImageStop);

    const std::vector<CycleRow> trips = BuildRingRows(image, CycleRing::LimiterTrips, marks);
    ASSERT_EQ(trips.size(), 581u);
    EXPECT_EQ(trips[0].caption, QStringLiteral("00007 / 03.07.2021 09:01"));
    EXPECT_EQ(trips[0].rowImage, kRowImageService);
    EXPECT_FALSE(trips[1].valid); // an all-zero slot has day 0
    platform::SetDecimalSeparator(QChar());
}

// The flags are independent bits: 0x01 changes the mode text, 0x04 adds Стоп, 0x40 Обрыв, 0x80
// Служ. and 0x10 Блок, which brings an extra space with it. The bits of 0x2A show nothing. A row
// has room for one image, and service wins over stop: 0xC4 has both bits and gets
// kRowImageService.
TEST(RecordLists, StateTextsAndTheRowImageSetLast)
{
    struct Case {
        std::uint8_t flags;
        const char* text;
        int image;
    };
    for (const Case& c : std::vector<Case>{{0x00, "Реж1", kNoImage},
                                           {0x45, "Реж.экскаватор Стоп Обрыв", kRowImageStop},
                                           {0x80, "Реж1 Служ.", kRowImageService},
                                           {0x10, "Реж1  Блок", kNoImage},
                                           {0xC4, "Реж1 Стоп Обрыв Служ.", kRowImageService},
                                           {0xFF, "Реж.экскаватор Стоп Обрыв Служ.  Блок", kRowImageService},
                                           {0x2A, "Реж1", kNoImage}}) {
        // A value that is no expected image, so a function that leaves it unset fails, even where
        // kNoImage is due.
        int image = 99;
        EXPECT_EQ(CycleStateText(c.flags, &image), QString::fromUtf8(c.text)) << int(c.flags);
        EXPECT_EQ(image, c.image) << int(c.flags);
        EXPECT_EQ(CycleRowImage(c.flags), c.image) << int(c.flags);
    }
}

// A cell's text can be had singly or as part of a whole row, and both must agree. Column 0 is the
// caption, so column n matches subItems[n - 1]; a column outside the range gives an empty text.
TEST(RecordLists, EachColumnTextIsTheRowsText)
{
    for (const std::uint8_t flags : {0x00, 0x45, 0x80, 0xFF}) {
        TCycleRecord record = Record(517, 33, flags);
        // Values below one unit, where the zero before the separator and the minus sign are easily
        // lost.
        record.BoomAngle = -7;
        record.Load = 5;
        for (const QChar separator : {QLatin1Char(','), QLatin1Char('.')}) {
            const CycleRow row = BuildCycleRow(record, OperativeMarkIndex(), separator);
            ASSERT_TRUE(row.valid);
            EXPECT_EQ(CycleColumnText(record, 0, separator), row.caption);
            ASSERT_EQ(row.subItems.size(), kCycleColumns - 1);
            for (int column = 1; column < kCycleColumns; ++column)
                EXPECT_EQ(CycleColumnText(record, column, separator), row.subItems[column - 1]) << column;
            EXPECT_TRUE(CycleColumnText(record, kCycleColumns, separator).isEmpty());
            EXPECT_TRUE(CycleColumnText(record, -1, separator).isEmpty());
        }
    }
    EXPECT_EQ(CycleColumnText(Record(1, 2), 2, QLatin1Char(',')), QStringLiteral("9,87т"));
    EXPECT_EQ(CycleColumnText(Record(1, 2), 4, QLatin1Char(',')), QStringLiteral("-12,5°"));
}

// The index has to give the same answer as a plain scan of the ring, for stamps that are there and
// for stamps that are not. The fixed seed makes each run see the same bytes.
TEST(RecordLists, TheMarkIndexAnswersAsTheScanOfTheOperativeRingDoes)
{
    TRecorderImage image;
    QRandomGenerator rng(5);
    for (std::size_t p = 0; p < kOperativeRingSize; ++p) {
        // Mostly samples, some 0xFF bytes inside them, as real operative data has.
        const std::uint8_t b = static_cast<std::uint8_t>(rng.bounded(256));
        image.data()[kOperativeOffset + p] = b;
    }
    std::vector<TCycleStamp> stamps;
    for (int i = 0; i < 200; ++i) {
        TCycleStamp s{static_cast<std::uint16_t>(i * 37),
                      TRPTime{static_cast<std::uint8_t>(i % 60), 10, 12, 5, 24}};
        stamps.push_back(s);
        // Every second stamp gets a marker, the others serve as absent ones. A later marker may
        // overwrite an earlier one, so the scan decides what is present, not this loop.
        if (i % 2 == 0)
            PutMarker(image, rng.bounded(static_cast<quint32>(kOperativeRingSize)), s);
    }
    const TCycleStamp acrossEnd{999, TRPTime{1, 2, 3, 4, 25}};
    // Five of the eight bytes fit before the end of the ring and three go to its start. It is
    // written after the random markers so that none of them can damage it.
    PutMarker(image, kOperativeRingSize - 5, acrossEnd); // the stamp runs on at position 0
    stamps.push_back(acrossEnd);
    const TCycleStamp withoutMarker{1000, TRPTime{1, 2, 3, 4, 25}};
    std::uint8_t bare[7];
    WriteRecord(bare, withoutMarker);
    image.writeOper(1000, bare, 7);
    // Clears the byte just before the bare stamp, as a random marker value there would make it a
    // valid entry.
    image.data()[kOperativeOffset + 999] = 0x00;
    stamps.push_back(withoutMarker);

    const OperativeMarkIndex marks(image);
    const std::set<QByteArray> scan = nrvtest::ScanOperativeStamps(image);
    int present = 0;
    for (const TCycleStamp& s : stamps) {
        const bool scanned = scan.count(nrvtest::StampBytes(s)) > 0;
        EXPECT_EQ(marks.contains(s), scanned) << s.ToString().toStdString();
        present += scanned ? 1 : 0;
    }
    // 100 markers were placed at random and a few may be overwritten; the bound makes sure that
    // the comparison was not made on absent stamps alone.
    EXPECT_GE(present, 90);
    EXPECT_TRUE(marks.contains(acrossEnd));
    EXPECT_FALSE(marks.contains(withoutMarker));

    // Erased memory: one run of markers, one key.
    TRecorderImage erased;
    std::memset(erased.data() + kOperativeOffset, 0xFF, kOperativeRingSize);
    // Each position reads as a marker followed by the same seven 0xFF bytes, so the whole ring
    // comes down to a single key.
    const OperativeMarkIndex erasedMarks(erased);
    EXPECT_EQ(erasedMarks.size(), 1u);
    EXPECT_FALSE(erasedMarks.contains(stamps.front()));
}

TEST(RecordLists, RowsOfCyclesWithOperativeDataCarryTheMark)
{
    TRecorderImage image;
    // The cycle position 44 is slot 2, so slot 1 is the newest row and slot 0 the next.
    SetWritePositions(image, 22, 44);
    image.setRingRecord(CycleRing::WorkCycles, 1, Record(10, 30));
    image.setRingRecord(CycleRing::WorkCycles, 0, Record(9, 29));
    // The mark is found by the stamp, number and time together, so the place in the operative ring
    // does not matter. The other cycle has no marker and keeps kNoImage.
    PutMarker(image, 5000, Record(10, 30).Stamp);
    const OperativeMarkIndex marks(image);
    const std::vector<CycleRow> rows = BuildRingRows(image, CycleRing::WorkCycles, marks);
    EXPECT_EQ(rows[0].caption, QStringLiteral("00010 / 03.07.2021 09:30"));
    EXPECT_EQ(rows[0].stateImage, kStateImageOperative);
    EXPECT_EQ(rows[1].caption, QStringLiteral("00009 / 03.07.2021 09:29"));
    EXPECT_EQ(rows[1].stateImage, kNoImage);
}

// Captions need not be unique. Three records share one here: the work cycles are searched before
// the trips, and the lowest slot wins, so slot 300 is found although 700 was written first.
TEST(RecordLists, ACaptionFindsTheLowestCycleSlotThenATrip)
{
    TRecorderImage image;
    image.setRingRecord(CycleRing::WorkCycles, 700, Record(5, 5, 0x00));
    image.setRingRecord(CycleRing::WorkCycles, 300, Record(5, 5, 0x01));
    image.setRingRecord(CycleRing::LimiterTrips, 2, Record(5, 5, 0x00));
    image.setRingRecord(CycleRing::LimiterTrips, 9, Record(6, 6, 0x01));

    const auto same = FindRecordByCaption(image, QStringLiteral("00005 / 03.07.2021 09:05"));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->ring, CycleRing::WorkCycles);
    EXPECT_EQ(same->slot, 300);
    // Mode numbers count from 1: flag bit 0x01 set gives 2, clear gives 1. This also tells the
    // record of slot 300 from the one in 700.
    EXPECT_EQ(RecordModeNumber(same->record), QStringLiteral("2"));

    const auto trip = FindRecordByCaption(image, QStringLiteral("00006 / 03.07.2021 09:06"));
    ASSERT_TRUE(trip);
    EXPECT_EQ(trip->ring, CycleRing::LimiterTrips);
    EXPECT_EQ(trip->slot, 9);

    EXPECT_FALSE(FindRecordByCaption(image, QStringLiteral("00077 / 03.07.2021 09:05")));
    EXPECT_EQ(RecordModeNumber(Record(1, 1, 0x00)), QStringLiteral("1"));
}

// ScaledText works from the integer and the number of decimals, and must give the same text as
// formatting the product as a float. The loops cover every 16-bit value, unsigned for hundredths
// and signed for tenths; v is an int, so the loops can pass the last value and end.
TEST(RecordLists, ScaledTextsMatchTheGeneralFloatFormatForEveryWordValue)
{
    for (const QChar separator : {QChar(), QChar(QLatin1Char('.'))}) {
        platform::SetDecimalSeparator(separator);
        for (int v = 0; v <= 65535; ++v)
            ASSERT_EQ(ScaledText(v, 2), platform::FloatToStr(v * 0.01)) << v;
        for (int v = -32768; v <= 32767; ++v)
            ASSERT_EQ(ScaledText(v, 1), platform::FloatToStr(v * 0.1)) << v;
    }
    platform::SetDecimalSeparator(QChar());
    EXPECT_EQ(ScaledText(5, 2), QStringLiteral("0,05"));
    // The whole part of -0,5 is zero and has no sign of its own, so the minus must come from the
    // value itself.
    EXPECT_EQ(ScaledText(-5, 1), QStringLiteral("-0,5"));
}
