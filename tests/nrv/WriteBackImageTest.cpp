/*
 * Checks BuildWriteBack on bare recorder images, without a window or a port, and the access code
 * that PresetAccessCode proposes. A request goes in together with a simulated image. The result is
 * empty on success and otherwise holds a message, in which case the image must still equal its
 * earlier copy.
 */
#include <gtest/gtest.h>

#include "nrv/WriteBackImage.h"
#include "sim/RecorderImageBuilder.h"

using namespace nrv;

namespace
{

WriteBackRequest normalisationRequest()
{
    WriteBackRequest r;
    r.operatorName = QStringLiteral("Оператор");
    r.accessCode = QStringLiteral("abc");
    r.normalisation = true;
    // Gives each cell its own value, so that a swapped cell or a mixed-up pair shows: cell 6 holds
    // 106 and -206.
    for (int i = 0; i < 16; ++i)
        r.calibration[static_cast<std::size_t>(i)] = {QString::number(100 + i), QString::number(-200 - i)};
    return r;
}

TEST(WriteBackImage, NormalisationValuesFromTheListRebuildBlock0)
{
    records::TRecorderImage image = sim::RecorderImageBuilder::build(4);
    WriteBackRequest r = normalisationRequest();
    r.sensorCount = 3;
    ASSERT_FALSE(BuildWriteBack(image, r).has_value());
    for (int m = 0; m < 4; ++m) {
        for (int s = 0; s < 4; ++s) {
            // Cell 4 * m + s supplies both numbers: for m = 1 and s = 2 that is cell 6, so 106 is
            // expected at byte 20 and -206 at byte 28. With sensorCount 3 the position s = 3 stays
            // zero, although the request fills its cells.
            const std::int16_t zero = image.get<std::int16_t>(16 * m + 2 * s);
            const std::int16_t nominal = image.get<std::int16_t>(16 * m + 8 + 2 * s);
            EXPECT_EQ(zero, s < 3 ? 100 + 4 * m + s : 0) << m << s;
            EXPECT_EQ(nominal, s < 3 ? -200 - 4 * m - s : 0) << m << s;
        }
    }
    EXPECT_EQ(image.get<std::uint16_t>(64), 0) << "the whole block is rebuilt";
    EXPECT_EQ(image.data()[72], 4);
    EXPECT_EQ(image.data()[73], 3);
    EXPECT_EQ(image.data()[74], 0);
    EXPECT_EQ(OperationFlags(image), records::kOperationNormalisation);
    EXPECT_EQ(image.data()[2222], records::kOperationNormalisation);
    EXPECT_EQ(image.longTermBlock().NormalisationChange.NameText(), QStringLiteral("Оператор"));
}

struct BadCell {
    const char* name;
    QString text;
};

TEST(WriteBackImage, ACellThatIsNoSixteenBitWholeNumberChangesNothing)
{
    const BadCell cases[] = {
        {"letters", QStringLiteral("12a")},       {"empty", QString()},
        {"above 32767", QStringLiteral("40000")}, {"below -32768", QStringLiteral("-32769")},
        {"a fraction", QStringLiteral("1,5")},
    };
    const records::TRecorderImage original = sim::RecorderImageBuilder::build(4);
    for (const BadCell& c : cases) {
        SCOPED_TRACE(c.name);
        records::TRecorderImage image = original;
        WriteBackRequest r = normalisationRequest();
        // Only one of the 32 texts is bad, and it stands in the middle of the list, so storing
        // values while still checking them would leave a changed image behind.
        r.calibration[9].second = c.text;
        const auto failure = BuildWriteBack(image, r);
        ASSERT_TRUE(failure.has_value());
        EXPECT_FALSE(failure->isEmpty());
        EXPECT_TRUE(image == original);
    }
}

TEST(WriteBackImage, TheProposedAccessCode)
{
    EXPECT_EQ(PresetAccessCode(QStringLiteral("#"), QStringLiteral("0042"), QStringLiteral("!")),
              QStringLiteral("#0042!"));
    // Empty parts simply drop out; nothing is put in their place.
    EXPECT_EQ(PresetAccessCode(QString(), QStringLiteral("0042"), QString()), QStringLiteral("0042"));
    EXPECT_EQ(PresetAccessCode(QStringLiteral("#"), QString(), QStringLiteral("!")), QStringLiteral("#!"));
}

TEST(WriteBackImage, AClockOutsideTheRecordersYearsIsRefused)
{
    const records::TRecorderImage original = sim::RecorderImageBuilder::build(4);
    records::TRecorderImage image = original;
    WriteBackRequest r;
    r.setClock = true;
    r.clockDate = QDate(1999, 12, 31);
    r.clockTime = QTime(10, 0);
    // Equality with the plain message also demands that the optional holds one.
    EXPECT_EQ(BuildWriteBack(image, r), kClockBlockMessage);
    EXPECT_TRUE(image == original);
}

} // namespace
