/*
 * Tests how a reach preview, a pair of trial boom and arm nominals, changes the reaches that the
 * simulated device reports. The fixture holds a status with known reaches over an image with known
 * nominals; each test then sends previews and reads the status back over the same connection. The
 * last test also follows a pair that is written, a restart and a change of mode.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "device/ParamBlockExchange.h"
#include "device/ZrtLink.h"
#include "platform/TcpClient.h"
#include "sim/ZrtDevice.h"
#include "testsupport/TestSupport.h"

namespace
{

// Mode 1 of the normalisation block: arm (sensor 3) nominal at 28, boom (sensor 4) nominal at 30.
constexpr int kArmAt = 16 * 1 + 12;
constexpr int kBoomAt = 16 * 1 + 14;

// The arguments come as boom, arm, the same order as in preview(), although the arm is stored
// first.
records::TRecorderImage imageWithNominals(std::uint16_t boom, std::uint16_t arm)
{
    records::TRecorderImage image;
    image.put<std::uint16_t>(kBoomAt, boom);
    image.put<std::uint16_t>(kArmAt, arm);
    return image;
}

struct Reaches {
    int main, arm, total;
    bool operator==(const Reaches&) const = default;
};

// Found by the test library through the argument's type, so it has to stay in the namespace of
// Reaches.
void PrintTo(const Reaches& r, std::ostream* os)
{
    *os << r.main << " / " << r.arm << " / " << r.total;
}

class ZrtReachPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QByteArray status(63, '\0');
        status[6] = 1;
        // The total is 200 more than main and arm together, so a device that reported their plain
        // sum would be caught.
        const std::int16_t main = 1000, arm = 300, total = 1500;
        std::memcpy(status.data() + 32, &main, 2);
        std::memcpy(status.data() + 34, &arm, 2);
        std::memcpy(status.data() + 24, &total, 2);
        device.setStatus(status);
        client.host = QStringLiteral("127.0.0.1");
        client.port = device.port();
        client.readTimeoutMs = testsupport::kReplyTimeoutMs;
        client.Connect();
    }

    Reaches reaches()
    {
        const QByteArray s = device::StatusRead(client, device::StatusRequest(device::kStatusPlainArg));
        EXPECT_TRUE(device::CheckedReplyOk(s));
        // Read as signed 16-bit values, since a preview can push a reach below zero.
        const auto at = [&s](int offset) {
            std::int16_t v = 0;
            std::memcpy(&v, s.constData() + offset, 2);
            return static_cast<int>(v);
        };
        return {at(32), at(34), at(24)};
    }

    // The command has no reply. The next status request comes after it on the same connection and
    // so sees its effect.
    void preview(std::uint16_t boom, std::uint16_t arm)
    {
        device::ShortCommand(client, device::ReachPreviewRequest(boom, arm), 0);
    }

    sim::ZrtDevice device{imageWithNominals(5000, 2000)};
    platform::TcpClient client;
};

TEST_F(ZrtReachPreviewTest, StatusReachesFollowThePreviewedNominalsOfTheReportedMode)
{
    EXPECT_EQ(reaches(), (Reaches{1000, 300, 1500}));
    // Main moves by 5000 - boom, the arm by arm - 2000, and the total by both. For 5010 and 1995
    // that is -10 and -5, so 990, 295 and 1485. The shift counts from the stored pair, not from
    // the preview before. Boom 0xFFFF would give 1000 - 60535 = -59535, which is held at -32768.
    const struct {
        std::uint16_t boom, arm;
        Reaches shown;
    } cases[] = {
        {4997, 2000, {1003, 300, 1503}}, // a lower boom nominal: a longer main boom
        {5000, 2002, {1000, 302, 1502}}, // a higher arm nominal: a longer arm
        {5010, 1995, {990, 295, 1485}},
        {0xFFFF, 2000, {-32768, 300, -32768}}, // far out: held at the ends of the field
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boom);
        preview(c.boom, c.arm);
        EXPECT_EQ(reaches(), c.shown); // the status request follows the preview on one connection
        // Boom is in the low 16 bits and arm in the high ones.
        EXPECT_EQ(device.reachPreview(), c.boom | (static_cast<quint32>(c.arm) << 16));
    }
}

TEST_F(ZrtReachPreviewTest, AWrittenPairStaysAndARestartForgetsAPreviewThatWasNotWritten)
{
    preview(4990, 2000);
    // A write replaces the whole block, so it starts from the current bytes and changes just the
    // boom nominal: 4990 is 0x137E, stored as 7E 13.
    QByteArray block(reinterpret_cast<const char*>(device.image().block(0).data()), 256);
    block[kBoomAt] = static_cast<char>(4990 & 0xFF);
    block[kBoomAt + 1] = static_cast<char>(4990 >> 8);
    device::WriteParamBlock(client, 0, device::kWriteNormalisation, block, QStringLiteral("Петров"));
    EXPECT_EQ(device.block(0), block);
    // Still 10 above the held 1000: writing the pair does not make it the new starting point.
    EXPECT_EQ(reaches(), (Reaches{1010, 300, 1510}));

    preview(4980, 2005);
    EXPECT_EQ(reaches(), (Reaches{1020, 305, 1525}));
    device::ShortCommand(client, device::RestartRequest());
    // The restart drops 4980 and 2005 and goes back to the written 4990 and 2000.
    EXPECT_EQ(reaches(), (Reaches{1010, 300, 1510}));

    // The preview acts on the pair of the mode the device is in (the block holds zero nominals for mode byte 2).
    QByteArray status(63, '\0');
    status[6] = 2;
    device.setStatus(status);
    preview(1, 1);
    // With reaches and nominals all zero, boom 1 gives -1, arm 1 gives 1, and the two cancel out
    // in the total.
    EXPECT_EQ(reaches(), (Reaches{-1, 1, 0}));
}

} // namespace
