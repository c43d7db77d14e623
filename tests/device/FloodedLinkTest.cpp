/*
 * Checks that the ZRT and LUVA exchanges refuse unrequested filler and leave the caller's buffers
 * alone. Each test gets a new flood server and a client connected to it, calls the link functions
 * on that client and expects them to fail. The bound on buffered bytes is checked after each test,
 * in the teardown, so a new test gets it without asking.
 */
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <array>
#include <cstdint>

#include "device/LuvaLink.h"
#include "device/ZrtLink.h"
#include "platform/TcpClient.h"
#include "sim/FloodServer.h"
#include "testsupport/TestSupport.h"

namespace
{

// Exchanges with a peer that streams filler bytes without being asked: every reply read is filler, its
// check fails, and the link keeps no more than its read buffer. Nothing hangs, nothing is taken as data.
class FloodedLinkTest : public ::testing::Test
{
protected:
    // The client does not hand out its socket here, so it is looked up among the client's child
    // objects. The teardown needs it to measure the bytes waiting.
    void SetUp() override
    {
        client.host = QStringLiteral("127.0.0.1");
        client.port = flood.port();
        client.readTimeoutMs = testsupport::kReplyTimeoutMs;
        client.Connect();
        socket = client.findChild<QTcpSocket*>();
        ASSERT_NE(socket, nullptr);
    }

    void TearDown() override { EXPECT_LE(socket->bytesAvailable(), platform::TcpClient::kReadBufferBytes); }

    // Declared before the client, so the client is destroyed first, while the server still exists.
    sim::FloodServer flood;
    platform::TcpClient client;
    // Belongs to the client; the fixture only looks at it.
    const QTcpSocket* socket = nullptr;
};

TEST_F(FloodedLinkTest, ZrtTransferGivesUpAfterItsFailedAttempts)
{
    // Covers both transfer sizes, with block number 100 for the page size and 5 for the block
    // size.
    for (const int size : {device::kBlockDataSize, device::kPageDataSize}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> data(static_cast<std::size_t>(size), 0x5A);
        device::LinkSettings settings;
        // Keeps the pauses between the failed attempts from adding up.
        settings.retryPauseMs = 1;
        const device::TransferResult result =
            device::TransferBlock(client, device::TransferDirection::Read,
                                  size == device::kPageDataSize ? 100 : 5, data, {}, settings);
        EXPECT_FALSE(result.done());
        EXPECT_EQ(result.failedAttempts, device::kMaxFailedAttempts);
        // The buffer was filled with 0x5A beforehand, so a single byte copied from a refused reply
        // would show.
        EXPECT_EQ(data, std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0x5A))
            << "filler taken as data";
    }
}

TEST_F(FloodedLinkTest, ZrtStatusAndIdentificationFailTheirChecks)
{
    EXPECT_FALSE(device::CheckedReplyOk(device::StatusRead(client, device::StatusRequest())));
    EXPECT_FALSE(device::CheckedReplyOk(
        device::ShortCommand(client, device::IdentificationRequest(), device::kIdentificationSize + 1)));
}

TEST_F(FloodedLinkTest, LuvaStatusAndStructureReadsFail)
{
    std::array<std::uint8_t, device::kLuvaStatusSize> status{};
    EXPECT_FALSE(device::ReadDeviceStatus(client, status));
    std::array<std::uint8_t, 384> ident{};
    EXPECT_FALSE(device::ReadLuvaStructure(client, device::LuvaStructure::Ident, ident));
    EXPECT_EQ(ident, (std::array<std::uint8_t, 384>{})) << "filler taken as data";
}

} // namespace
