#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "records/LiveStatus.h"
#include "sim/CraneMotion.h"

namespace
{

records::TLiveStatus at(double seconds)
{
    const QByteArray bytes = sim::CraneStatusAt(seconds);
    EXPECT_EQ(bytes.size(), 63);
    return records::DecodeLiveStatus(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size()));
}

// Over the first cycle the crane hooks a load, lowers its boom (reach grows, capacity falls) and
// comes back.
TEST(CraneMotion, LoadReachAndAnglesMoveThroughACycle)
{
    const records::TLiveStatus rest = at(2);
    const records::TLiveStatus lifted = at(32);
    const records::TLiveStatus back = at(59.9);
    EXPECT_LT(rest.load, 50);
    EXPECT_GT(lifted.load, 300);
    EXPECT_EQ(lifted.indicator1, lifted.load);
    EXPECT_GT(lifted.totalReach, rest.totalReach + 500);
    EXPECT_LT(lifted.boomAngle, rest.boomAngle - 200);
    EXPECT_LT(lifted.capacity, rest.capacity);
    EXPECT_EQ(lifted.totalReach, lifted.indicator2);
    EXPECT_NEAR(back.boomAngle, rest.boomAngle, 5);
    EXPECT_NE(at(10).adc[0], at(12).adc[0]);
    EXPECT_TRUE(lifted.states & 0x08) << "work cycle";
    EXPECT_FALSE(rest.states & 0x08);
}

TEST(CraneMotion, FourthLiftRunsOverTheCapacityAndIsBlocked)
{
    const records::TLiveStatus over = at(3 * sim::kCraneCycleSeconds + 32);
    EXPECT_GT(over.load, over.capacity);
    EXPECT_TRUE(over.states & 0x01) << "blocking";
    EXPECT_EQ(over.outputs & 0x03, 0) << "lifting and lowering the boom stopped";
    const records::TLiveStatus fine = at(32);
    EXPECT_LT(fine.load, fine.capacity);
    EXPECT_EQ(fine.outputs & 0x07, 0x07);
}

TEST(CraneMotion, FifthCycleHasSensorThreeOutOfRangeWithAnErrorCode)
{
    const double cycle = 4 * sim::kCraneCycleSeconds;
    const records::TLiveStatus error = at(cycle + 22);
    EXPECT_TRUE(records::HasDeviceError(error));
    EXPECT_EQ(records::ValueRowTexts(error)[9], QStringLiteral("E-12"));
    EXPECT_EQ(error.errors3, 0x04);
    EXPECT_FALSE(records::HasDeviceError(at(cycle + 30)));
    EXPECT_FALSE(records::HasDeviceError(at(22)));
}

TEST(CraneMotion, ModeChangesEveryFiveCyclesAndStaysInRange)
{
    EXPECT_EQ(at(10).mode, 0);
    EXPECT_EQ(at(5 * sim::kCraneCycleSeconds + 10).mode, 1);
    EXPECT_EQ(at(10 * sim::kCraneCycleSeconds + 10).mode, 2);
    EXPECT_EQ(at(15 * sim::kCraneCycleSeconds + 10).mode, 0);
    for (double t = 0; t < 3600; t += 7.3) {
        const records::TLiveStatus s = at(t);
        ASSERT_LE(s.mode, 3);
        for (int i = 0; i < 4; ++i) {
            const std::uint16_t code = s.adc[i];
            ASSERT_GE(code, 7000) << t;
            ASSERT_LE(code, 24000) << t;
        }
    }
}

} // namespace
