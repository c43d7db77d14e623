/*
 * Pins the byte layout of a recorder image and the ring arithmetic built on it. Layout tests read
 * a record through an accessor and compare its serialised bytes (Bytes) with a raw slice of the
 * image at a literal offset (At), on pseudo-random contents so that a shifted offset shows up.
 * Ring tests put write positions into the counter block with SetCounterPositions, or write samples
 * across the ring end, and check the slots and bytes that come back.
 */
#include "records/RecorderImage.h"
#include "records/RecordBytes.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cstring>

using namespace records;

namespace
{

TRecorderImage NoiseImage(quint32 seed)
{
    TRecorderImage image;
    QRandomGenerator rng(seed);
    for (std::size_t i = 0; i < kImageSize; ++i)
        image.data()[i] = static_cast<std::uint8_t>(rng.bounded(256));
    return image;
}

// WriteRecord fills a buffer of sizeof(T) bytes, so a comparison with At also fails when the
// record type is not exactly as long as its stored area, because QByteArray equality includes the
// length.
template <class T> QByteArray Bytes(const T& record)
{
    std::uint8_t out[sizeof(T)];
    WriteRecord(out, record);
    return QByteArray(reinterpret_cast<const char*>(out), sizeof(T));
}

QByteArray At(const TRecorderImage& image, std::size_t offset, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(image.data() + offset), static_cast<qsizetype>(size));
}

// Reads the counter block, changes four fields and writes it back, so the rest of the block keeps
// its values.
void SetCounterPositions(TRecorderImage& image, std::uint32_t trip, std::uint32_t cycle, std::uint16_t page,
                         std::uint16_t offset)
{
    TCounterBlock counters = image.counterBlock();
    counters.TripWritePos = trip;
    counters.CycleWritePos = cycle;
    counters.OperPage = page;
    counters.OperOffset = offset;
    image.setCounterBlock(counters);
}

} // namespace

TEST(RecorderImage, RecordsSitAtTheirImageOffsets)
{
    const TRecorderImage image = NoiseImage(11);
    EXPECT_EQ(Bytes(image.normalisation()), At(image, 0, 256));
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(Bytes(image.modeRecord(m)), At(image, 256 + 256 * m, 256));
    EXPECT_EQ(Bytes(image.globalSettings()), At(image, 1280, 256));
    EXPECT_EQ(Bytes(image.identBlock()), At(image, 1536, 512));
    EXPECT_EQ(Bytes(image.longTermBlock()), At(image, 2048, 256));
    EXPECT_EQ(Bytes(image.counterBlock()), At(image, 2304, 256));
    EXPECT_EQ(Bytes(image.mechanismCounters()), At(image, 102912, 256));
    EXPECT_EQ(Bytes(image.powerEvent(0)), At(image, 10240, 8));
    // 1919 is the last power event: 10240 + 8 * 1919 = 25592, and its 8 bytes end at 25600, the
    // start of the trip ring.
    EXPECT_EQ(Bytes(image.powerEvent(1919)), At(image, 10240 + 8 * 1919, 8));
    EXPECT_EQ(Bytes(image.modeEvent(127)), At(image, 107264 + 8 * 127, 8));
    EXPECT_EQ(Bytes(image.ringRecord(CycleRing::LimiterTrips, 580)), At(image, 25600 + 22 * 580, 22));
    EXPECT_EQ(Bytes(image.ringRecord(CycleRing::WorkCycles, 0)), At(image, 38400, 22));
    EXPECT_EQ(Bytes(image.ringRecord(CycleRing::WorkCycles, 2908)), At(image, 38400 + 22 * 2908, 22));
    EXPECT_EQ(Bytes(image.loadCount(4, 127)), At(image, 2560 + 512 * 4 + 4 * 127, 4));
    EXPECT_EQ(Bytes(image.mechanismMinutes(3, 1)), At(image, 5120 + 512 * 3 + 4, 4));
    EXPECT_EQ(Bytes(image.winchMinutes(0, 2)), At(image, 7168 + 8, 4));
    EXPECT_EQ(image.pageOffset(899) + kPageSize, kFilledSize);
    EXPECT_EQ(image.page(1)[0], image.data()[131072 + 528]);
}

TEST(RecorderImage, SettersWriteOnlyTheirRecord)
{
    const TRecorderImage before = NoiseImage(12);
    TRecorderImage image = before;
    // Storing back what was just read must change nothing; on noise this also catches a record
    // whose read or write loses bits.
    image.setNormalisation(image.normalisation());
    for (int m = 0; m < 4; ++m)
        image.setModeRecord(m, image.modeRecord(m));
    image.setGlobalSettings(image.globalSettings());
    image.setIdentBlock(image.identBlock());
    image.setLongTermBlock(image.longTermBlock());
    image.setCounterBlock(image.counterBlock());
    image.setMechanismCounters(image.mechanismCounters());
    image.setRingRecord(CycleRing::WorkCycles, 5, image.ringRecord(CycleRing::WorkCycles, 5));
    EXPECT_TRUE(image == before);

    TModeRecord mode = image.modeRecord(2);
    mode.SumGruz = 12.5f;
    image.setModeRecord(2, mode);
    // Mode record 2 starts at 256 * 3 = 768, with SumGruz two bytes into it. The next two
    // comparisons cover the image before 768 and from 1024 on, so a setter that writes past its
    // record fails.
    EXPECT_EQ(image.get<float>(256 * 3 + 2), 12.5f);
    EXPECT_EQ(At(image, 0, 256 * 3), At(before, 0, 256 * 3));
    EXPECT_EQ(At(image, 256 * 4, kImageSize - 256 * 4), At(before, 256 * 4, kImageSize - 256 * 4));
}

TEST(RecorderImage, IndexesOutsideTheirAreasAreRefused)
{
    TRecorderImage image;
    EXPECT_THROW(image.modeRecord(4), std::out_of_range);
    EXPECT_THROW(image.modeRecord(-1), std::out_of_range);
    EXPECT_THROW(image.powerEvent(1920), std::out_of_range);
    EXPECT_THROW(image.modeEvent(128), std::out_of_range);
    EXPECT_THROW(image.ringRecord(CycleRing::LimiterTrips, 581), std::out_of_range);
    EXPECT_THROW(image.loadCount(5, 0), std::out_of_range);
    EXPECT_THROW(image.winchMinutes(0, 128), std::out_of_range);
    EXPECT_THROW(image.block(512), std::out_of_range);
    EXPECT_THROW(image.page(900), std::out_of_range);
    // Three bytes remain at this offset, one too few for a 4-byte read, so the check has to
    // include the size of the value.
    EXPECT_THROW(image.get<std::uint32_t>(kImageSize - 3), std::out_of_range);
}

TEST(RecorderImage, RingSlotsFromWritePositions)
{
    // The position is a byte offset: dividing by the 22-byte record and rounding down gives the
    // write slot, taken modulo the ring length (581 trips, 2909 cycles). The newest slot is the
    // one before it, and slot 0 steps back to the last one. Position 22 * 2909 gives 2909 mod 581
    // = 4 for trips, newest 3, and 0 for cycles, newest 2908.
    struct Case {
        std::uint32_t position;
        int tripWrite, tripNewest, cycleWrite, cycleNewest;
    };
    const Case cases[] = {
        {0, 0, 580, 0, 2908},
        {22, 1, 0, 1, 0},
        {23, 1, 0, 1, 0},
        {22 * 580, 580, 579, 580, 579},
        {22 * 581, 0, 580, 581, 580}, // outside the trip ring: taken modulo the ring
        {22 * 2909, 4, 3, 0, 2908},
        {0xFFFFFFFF, 490, 489, 2796, 2795},
    };
    for (const Case& c : cases) {
        TRecorderImage image;
        SetCounterPositions(image, c.position, c.position, 0, 0);
        EXPECT_EQ(image.ringWriteSlot(CycleRing::LimiterTrips), c.tripWrite) << c.position;
        EXPECT_EQ(image.ringNewestSlot(CycleRing::LimiterTrips), c.tripNewest) << c.position;
        EXPECT_EQ(image.ringWriteSlot(CycleRing::WorkCycles), c.cycleWrite) << c.position;
        EXPECT_EQ(image.ringNewestSlot(CycleRing::WorkCycles), c.cycleNewest) << c.position;
    }
}

TEST(RecorderImage, OperativeRingWrapsAndBadWritePositionStartsAtZero)
{
    TRecorderImage image;
    const std::uint8_t sample[12] = {0x81, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The ring is 900 pages of 528 bytes, 475200 in all, so four bytes fit before its end and the
    // other eight continue at its start.
    image.writeOper(475196, sample, 12);
    EXPECT_EQ(At(image, 131072 + 475196, 4), QByteArray("\x81\x02\x03\x04", 4));
    EXPECT_EQ(At(image, 131072, 8), QByteArray("\x05\x06\x07\x08\x09\x0A\x0B\x0C", 8));
    EXPECT_EQ(image.data()[131072 + 475200], 0); // the tail is untouched
    // Reading wraps as well: Capacity comes from bytes 6 and 7 of the sample, low byte first, and
    // these lie beyond the wrap.
    const TOperSample s = image.operSample(475196);
    EXPECT_EQ(s.Relays, 0x81);
    EXPECT_EQ(s.Load, 0x0403);
    EXPECT_EQ(s.Capacity, 0x0807);
    EXPECT_EQ(image.operByte(475200 + 5), 0x0A);

    const std::uint8_t marker[8] = {0xFF, 42, 0, 5, 9, 3, 7, 21};
    // The 0xFF byte lands on 475195 and the stamp begins one byte later; its day, month and year
    // fall at the ring start.
    image.writeOper(475195, marker, 8);
    EXPECT_EQ(image.operStamp(475196).ToString(), "00042 / 03.07.2021 09:05");

    struct Case {
        std::uint16_t page, offset;
        std::size_t position;
    };
    // The position is page * 528 + offset. A page above 899 or an offset above 527 gives 0, unlike
    // the trip and cycle positions, which are reduced modulo their ring.
    const Case cases[] = {{0, 0, 0},   {3, 10, 3 * 528 + 10}, {899, 527, 475199},
                          {900, 0, 0}, {5, 528, 0},           {0xFFFF, 0xFFFF, 0}};
    for (const Case& c : cases) {
        SetCounterPositions(image, 0, 0, c.page, c.offset);
        EXPECT_EQ(image.operWritePosition(), c.position) << c.page << ":" << c.offset;
    }
}

TEST(RecorderImage, DataVersionSerialAndLimiterText)
{
    TRecorderImage image;
    EXPECT_FALSE(image.hasCurrentDataVersion());
    image.data()[72] = 4;
    image.data()[73] = 3;
    EXPECT_TRUE(image.hasCurrentDataVersion());
    image.data()[74] = 1;
    EXPECT_FALSE(image.hasCurrentDataVersion());

    std::memcpy(image.data() + 1568, "RP-0123456789ABCDEF", 19); // 16 bytes belong to the serial
    EXPECT_EQ(image.recorderSerial(), "RP-0123456789ABC");

    image.setLimiterText(QStringLiteral("Строка 1\nСтрока 2"));
    EXPECT_EQ(image.limiterText(), QStringLiteral("Строка 1\r\nСтрока 2"));
    // The eight characters before it take one byte each, so the carriage return at index 8 shows
    // that the line break is expanded when the text is stored, not when it is read.
    EXPECT_EQ(image.data()[9216 + 8], 0x0D);
    std::memset(image.data() + 9216, 'A', 1024);
    EXPECT_EQ(image.limiterText(), QString(1024, QChar('A'))); // the power log after it is not text
}

TEST(RecorderImage, ShortFileFillsFromTheStartAndZeroesTheRest)
{
    // Starting from noise proves that the bytes after the 1000 given ones are cleared and not left
    // over.
    TRecorderImage image = NoiseImage(13);
    image.fromBytes(QByteArray(1000, '\x11'));
    EXPECT_EQ(image.data()[999], 0x11);
    EXPECT_EQ(image.data()[1000], 0);
    EXPECT_EQ(image.data()[kImageSize - 1], 0);
    EXPECT_EQ(image.toBytes().size(), 708672);
}
