/*
 * Tests the functions that read and write recorder images as .nrv2 files, compare two images and
 * subtract one from the other. Small helpers build images with known bytes, and the tests either
 * send them through real files in a temporary folder or change chosen offsets in memory. Failed
 * reads and writes come back as false with a text in an out parameter, while one kind of bad date
 * throws. The tests share no state.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>

#include "nrv/DataFiles.h"

using records::TRecorderImage;
using namespace nrv;

namespace
{

// A file that cannot be opened gives an empty array, the same as an empty file, so the round-trip
// test checks the size before it compares the bytes.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT macros return from this helper only, which is why it must return void; the calling
// test goes on after a failure. The QFile destructor closes the file, so the bytes are written out
// before the caller reads the path.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Every byte differs from its neighbours, so a shifted or partial copy cannot pass.
TRecorderImage patterned(std::uint8_t seed)
{
    TRecorderImage img;
    // The term i >> 8 is needed because i * 31 alone repeats every 256 bytes. With seed 7, byte 0
    // is 7 and byte 1 is 38, while byte 256 is 8, so a copy shifted by 256 is noticed as well.
    for (std::size_t i = 0; i < TRecorderImage::size(); ++i)
        img.data()[i] = static_cast<std::uint8_t>((i * 31 + seed + (i >> 8)) & 0xFF);
    return img;
}

// Puts the five bytes in their stored order, minute first, without range checks, so that tests can
// also store dates that do not exist.
void setReadingDate(TRecorderImage& img, std::uint8_t minute, std::uint8_t hour, std::uint8_t day,
                    std::uint8_t month, std::uint8_t year)
{
    const std::uint8_t t[5] = {minute, hour, day, month, year};
    std::memcpy(img.data() + kReadingDateOffset, t, 5);
}

// The pointer leads into the image itself, so writing through it changes the record. The argument
// ring is the byte offset of slot 0, and r must be a slot of that ring since nothing checks it.
std::uint8_t* ringRecord(TRecorderImage& img, std::size_t ring, int r)
{
    return img.data() + ring + kCycleRecordSize * static_cast<std::size_t>(r);
}

} // namespace

TEST(DataFiles, ExtensionIsTestedFromTheLastPointInAnyCase)
{
    // Only what follows the last point counts: x.nrv2.bak is refused, and in /tmp/a.nrv2/file the
    // point belongs to a folder.
    const struct {
        const char* path;
        bool accepted;
    } cases[] = {
        {"x.nrv2", true},   {"X.NRV2", true},      {"x.Nrv2", true}, {"/data/РП №1.nrv2", true},
        {"x.nrv", false},   {"x.nrv2.bak", false}, {"nrv2", false},  {"/tmp/a.nrv2/file", false},
        {"x.nrv22", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasDataFileExtension(QString::fromUtf8(c.path)), c.accepted) << c.path;
    EXPECT_EQ(kWrongExtensionMessage, QStringLiteral("Файл данных должен быть с расширением *.nrv2"));
}

TEST(DataFiles, DataVersionMustBe430)
{
    const struct {
        std::uint8_t v[3];
        bool accepted;
    } cases[] = {
        {{4, 3, 0}, true}, {{4, 3, 1}, false}, {{4, 2, 0}, false}, {{0, 0, 0}, false}, {{3, 4, 0}, false}};
    for (const auto& c : cases) {
        TRecorderImage img;
        // The version is three separate bytes from offset 72 on, and their order matters: 3, 4, 0
        // is refused.
        std::memcpy(img.data() + 72, c.v, 3);
        EXPECT_EQ(HasDataVersion(img), c.accepted) << int(c.v[0]) << int(c.v[1]) << int(c.v[2]);
    }
}

TEST(DataFiles, SaveThenOpenGivesTheSameBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("РП.nrv2"));
    const TRecorderImage saved = patterned(7);
    QString error;
    ASSERT_TRUE(WriteDataFile(path, saved, error)) << error.toStdString();
    const QByteArray bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 708672);
    EXPECT_EQ(bytes, saved.toBytes());

    // Seeds 99 and 7 make every byte differ, so a read that left part of the old contents would be
    // seen.
    TRecorderImage opened = patterned(99);
    ASSERT_TRUE(ReadDataFile(path, opened, error)) << error.toStdString();
    EXPECT_TRUE(opened == saved);

    // Saving over an existing file replaces it whole.
    ASSERT_TRUE(WriteDataFile(path, patterned(3), error));
    EXPECT_EQ(readFile(path), patterned(3).toBytes());
}

TEST(DataFiles, ShortFileLeavesNoBytesOfThePreviousImageAndLongFileIsCut)
{
    QTemporaryDir dir;
    const QString shortPath = dir.filePath(QStringLiteral("short.nrv2"));
    const QByteArray head = patterned(1).toBytes().left(3000);
    writeFile(shortPath, head);

    // The image starts full of other bytes, so the checks below show that reading 3000 bytes also
    // clears the remaining 705672.
    TRecorderImage img = patterned(200);
    QString error;
    ASSERT_TRUE(ReadDataFile(shortPath, img, error));
    EXPECT_EQ(img.toBytes().left(3000), head);
    EXPECT_EQ(img.toBytes().mid(3000), QByteArray(708672 - 3000, '\0'));

    const QString longPath = dir.filePath(QStringLiteral("long.nrv2"));
    writeFile(longPath, patterned(5).toBytes() + QByteArray(100, '\x77'));
    ASSERT_TRUE(ReadDataFile(longPath, img, error));
    EXPECT_TRUE(img == patterned(5));
}

TEST(DataFiles, FailuresNameThePathAndChangeNothing)
{
    QTemporaryDir dir;
    TRecorderImage img = patterned(4);
    QString error;
    const QString missing = dir.filePath(QStringLiteral("missing.nrv2"));
    EXPECT_FALSE(ReadDataFile(missing, img, error));
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();
    EXPECT_TRUE(img == patterned(4));

    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/x.nrv2"));
    error.clear();
    EXPECT_FALSE(WriteDataFile(nowhere, img, error));
    EXPECT_TRUE(error.contains(nowhere)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST(DataFiles, SameRecorderNeedsEqualIdentificationAndLaterReadingDate)
{
    TRecorderImage start = patterned(9);
    setReadingDate(start, 5, 9, 3, 7, 21);
    TRecorderImage current = start;
    EXPECT_FALSE(SameRecorder(current, start)) << "same reading date";

    setReadingDate(current, 6, 9, 3, 7, 21);
    EXPECT_TRUE(SameRecorder(current, start)) << "one minute later";

    // The first, the 256th and the last byte are changed by one bit each while the date stays
    // later, so a comparison that stops short of the end lets one through.
    for (const std::size_t at : {kIdentOffset, kIdentOffset + 255, kIdentOffset + kIdentSize - 1}) {
        TRecorderImage other = current;
        other.data()[at] ^= 0x01;
        EXPECT_FALSE(SameRecorder(other, start)) << "identification byte " << at;
    }

    setReadingDate(current, 4, 9, 3, 7, 21);
    EXPECT_FALSE(SameRecorder(current, start)) << "earlier";

    // An invalid current date counts as 0 and is never later.
    setReadingDate(current, 60, 9, 3, 7, 21);
    EXPECT_FALSE(SameRecorder(current, start));
    // An invalid start date counts as 0: any valid current date is later.
    setReadingDate(current, 6, 9, 3, 7, 21);
    TRecorderImage noDate = start;
    setReadingDate(noDate, 0, 0, 0, 0, 0);
    EXPECT_TRUE(SameRecorder(current, noDate));
    // A day the month lacks cannot be compared at all.
    setReadingDate(current, 6, 9, 31, 2, 21);
    // Each field of 31 February is within its own range, unlike minute 60, so the date is not
    // counted as 0 and the caller gets an exception instead.
    EXPECT_THROW(SameRecorder(current, start), records::DateEncodeError);
}

TEST(DataFiles, StartOfPeriodIsSubtracted)
{
    TRecorderImage start;
    TRecorderImage current;
    start.put<std::uint32_t>(kWorkTimeOffset, 1000);
    current.put<std::uint32_t>(kWorkTimeOffset, 1500);
    // Unsigned subtraction gives the right number across the wrap: 0x10 - 0xFFFFFFF0 is 0x20, so
    // 32 trips.
    start.put<std::uint32_t>(kTripCountOffset, 0xFFFFFFF0u); // the counter wrapped since
    current.put<std::uint32_t>(kTripCountOffset, 0x10u);
    start.put<float>(kCraneLoadOffset, 12.5f);
    current.put<float>(kCraneLoadOffset, 40.25f);

    // Five tables of 128 four-byte counts follow each other, 512 bytes apiece, so the last count
    // lies 4 * 639 = 2556 bytes after the first.
    const std::size_t lastCount = records::kLoadDistributionOffset + 4 * (5 * 128 - 1);
    start.put<std::int32_t>(records::kLoadDistributionOffset, 7);
    current.put<std::int32_t>(records::kLoadDistributionOffset, 3); // fewer now: negative
    // Here 1 - (-2147483648) is 2147483649, which does not fit a signed 32-bit count and wraps to
    // -2147483647.
    start.put<std::int32_t>(lastCount, -2147483647 - 1);
    current.put<std::int32_t>(lastCount, 1); // wraps instead of overflowing
    start.put<std::int32_t>(records::kLoadDistributionOffset + 512 * 2 + 4 * 10, 5);
    current.put<std::int32_t>(records::kLoadDistributionOffset + 512 * 2 + 4 * 10, 25);

    // Ring records: equal at the same position vanish, one byte different stays.
    for (int r = 0; r < 3; ++r) {
        // The cycle ring is filled from slot 0 up and the trip ring from its last slot down, which
        // covers both ends of the range. The + 1 makes the first byte of record 0 non-zero.
        for (std::size_t b = 0; b < kCycleRecordSize; ++b) {
            ringRecord(start, records::kCycleRingOffset, r)[b] = static_cast<std::uint8_t>(r + b + 1);
            ringRecord(current, records::kCycleRingOffset, r)[b] = static_cast<std::uint8_t>(r + b + 1);
            ringRecord(start, records::kTripRingOffset, records::kTripRingSlots - 1 - r)[b] =
                static_cast<std::uint8_t>(r * 3 + b + 1);
            ringRecord(current, records::kTripRingOffset, records::kTripRingSlots - 1 - r)[b] =
                static_cast<std::uint8_t>(r * 3 + b + 1);
        }
    }
    ringRecord(current, records::kCycleRingOffset, 1)[21] ^= 0x80;
    ringRecord(current, records::kTripRingOffset, records::kTripRingSlots - 1)[0] ^= 0x01;
    // A record present only in the current image stays.
    ringRecord(current, records::kCycleRingOffset, records::kCycleRingSlots - 1)[3] = 0x42;
    // Outside the subtracted regions nothing changes (winch loads, time distributions).
    current.put<std::uint32_t>(2317, 77);
    start.put<std::uint32_t>(2317, 11);
    current.put<std::uint32_t>(5120, 9);
    start.put<std::uint32_t>(5120, 4);

    // SubtractPeriodStart changes its first argument in place, so the record that has to survive
    // is compared with this copy.
    TRecorderImage before = current;
    SubtractPeriodStart(current, start);

    EXPECT_EQ(current.get<std::uint32_t>(kWorkTimeOffset), 500u);
    EXPECT_EQ(current.get<std::uint32_t>(kTripCountOffset), 0x20u);
    EXPECT_EQ(current.get<float>(kCraneLoadOffset), 27.75f);
    EXPECT_EQ(current.get<std::int32_t>(records::kLoadDistributionOffset), -4);
    EXPECT_EQ(current.get<std::int32_t>(lastCount), -2147483647);
    EXPECT_EQ(current.get<std::int32_t>(records::kLoadDistributionOffset + 512 * 2 + 4 * 10), 20);

    const auto isZero = [](const std::uint8_t* rec) {
        return std::all_of(rec, rec + kCycleRecordSize, [](std::uint8_t b) { return b == 0; });
    };
    EXPECT_TRUE(isZero(ringRecord(current, records::kCycleRingOffset, 0)));
    EXPECT_FALSE(isZero(ringRecord(current, records::kCycleRingOffset, 1)));
    EXPECT_EQ(std::memcmp(ringRecord(current, records::kCycleRingOffset, 1),
                          ringRecord(before, records::kCycleRingOffset, 1), kCycleRecordSize),
              0);
    EXPECT_TRUE(isZero(ringRecord(current, records::kCycleRingOffset, 2)));
    EXPECT_EQ(ringRecord(current, records::kCycleRingOffset, records::kCycleRingSlots - 1)[3], 0x42);
    EXPECT_FALSE(isZero(ringRecord(current, records::kTripRingOffset, records::kTripRingSlots - 1)));
    EXPECT_TRUE(isZero(ringRecord(current, records::kTripRingOffset, records::kTripRingSlots - 2)));
    EXPECT_TRUE(isZero(ringRecord(current, records::kTripRingOffset, records::kTripRingSlots - 3)));
    EXPECT_EQ(current.get<std::uint32_t>(2317), 77u);
    EXPECT_EQ(current.get<std::uint32_t>(5120), 9u);
}

TEST(DataFiles, ProposedSaveNames)
{
    const struct {
        const char* date;
        const char* serial;
        const char* name;
    } cases[] = {
        {"03.07.2021  09:05", "123", "РП от 03_07_2021  0905  РП №123"},
        {"", "123", "РП от   РП №123"},
        {"03.07.2021  09:05", "", "РП от 03_07_2021  0905  РП №"},
        // Texts from the recorder never leave the folder nor hold characters a file name cannot.
        {"03.07.2021  09:05", "../a/b", "РП от 03_07_2021  0905  РП №___a_b"},
        {"", "A\\B*?\"<>|\x01:C", "РП от   РП №A_B_______C"},
    };
    // Points and slashes become underscores, while the colon of the time is dropped: 09:05 gives
    // 0905. An empty date or serial leaves the fixed words and their spaces as they are.
    for (const auto& c : cases)
        EXPECT_EQ(ProposedSaveName(QString::fromUtf8(c.date), QString::fromUtf8(c.serial)),
                  QString::fromUtf8(c.name))
            << c.serial;
}
