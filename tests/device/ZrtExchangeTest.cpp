/*
 * Tests the basic exchanges below the retry loop: one request, one reply, and a verdict or an
 * exception. Faults injected in the simulated device show how damaged, late and overlong replies
 * are handled. Several tests finish with a second, harmless command, because bytes left over from
 * the first exchange would turn up at the start of its reply.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include "device/ZrtLink.h"
#include "platform/Delay.h"
#include "platform/LinkBusy.h"
#include "platform/TcpClient.h"
#include "sim/ZrtDevice.h"
#include "testsupport/TestSupport.h"

using sim::Fault;
using sim::FaultRule;
using testsupport::hex;
using testsupport::toHex;

namespace
{

records::TRecorderImage patternImage()
{
    records::TRecorderImage image;
    // The added i / 256 makes neighbouring 256-byte runs differ; i * 7 alone would repeat exactly
    // every 256 bytes.
    for (std::size_t i = 0; i < records::kFilledSize; ++i)
        image.data()[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return image;
}

class ZrtExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client.host = QStringLiteral("127.0.0.1");
        client.port = device.port();
        client.readTimeoutMs = testsupport::kReplyTimeoutMs;
        client.Connect();
    }

    sim::ZrtDevice device{patternImage()};
    platform::TcpClient client;
};

TEST_F(ZrtExchangeTest, BlockReadJudgesCrcAndEcho)
{
    struct Case {
        Fault fault;
        device::BlockCheck expected;
    };
    const Case cases[] = {
        {Fault::None, device::BlockCheck::Good},
        {Fault::BadCrc, device::BlockCheck::BadCrc},
        {Fault::WrongEcho, device::BlockCheck::WrongBlock},
    };
    for (const Case& c : cases) {
        // Each case must meet its own fault alone, not one left from the case before.
        device.clearFaults();
        device.addFault(FaultRule::On(c.fault));
        const device::BlockReply reply = device::BlockRead(client, device::ReadBlockRequest(42), 256);
        EXPECT_EQ(reply.check, c.expected) << static_cast<int>(c.fault);
        // With BadCrc the data still equals the block, so BlockRead hands over what came even when
        // the check fails. Callers have to look at check before using it.
        if (c.fault != Fault::WrongEcho) {
            EXPECT_EQ(reply.data(), device.block(42));
        }
    }
    // No clearFaults() here: the rule from the last case has to be used up by now for this read to
    // be good.
    const device::BlockReply block8 = device::BlockRead(client, device::ReadBlockRequest(8), 256, 10);
    EXPECT_EQ(block8.check, device::BlockCheck::Good);
    EXPECT_EQ(block8.data(), device.block(8));
    const device::BlockReply page = device::BlockRead(client, device::ReadPageRequest(899), 528);
    EXPECT_EQ(page.check, device::BlockCheck::Good);
    EXPECT_EQ(page.data(), device.page(899));
    // The reply names a page by its number plus 100, so page 899 comes back as 999.
    EXPECT_EQ(device::FrameHead(page.frame).block, 999);
}

TEST_F(ZrtExchangeTest, LateReplyNeverBecomesTheHeadOfTheNextExchange)
{
    FaultRule late = FaultRule::On(Fault::LateReply, device::kOpStatus);
    // The reply leaves half a second after the client has stopped waiting.
    late.param = testsupport::kReplyTimeoutMs + 500;
    device.addFault(late);

    // Taken before the request, so that the wait below can tell when the late reply has really
    // been sent.
    const int sent = device.repliesSent();
    EXPECT_THROW(device::StatusRead(client, device::StatusRequest()), platform::LinkError);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return device.repliesSent() > sent; }));
    platform::Delay(20); // the late status reply arrives meanwhile
    // Without discarding old input first, this would return the first bytes of the status reply.
    EXPECT_EQ(toHex(device::ShortCommand(client, device::ProbeRequest())), toHex(hex("AA BB 00")));
}

TEST_F(ZrtExchangeTest, SurplusBytesAreDroppedAfterTheReply)
{
    FaultRule surplus = FaultRule::On(Fault::SurplusBytes, device::kOpStatus);
    surplus.param = 40;
    device.addFault(surplus);

    const QByteArray status = device::StatusRead(client, device::StatusRequest());
    EXPECT_TRUE(device::CheckedReplyOk(status));
    // The 40 surplus bytes are not part of the result.
    EXPECT_EQ(status.size(), 64);
    EXPECT_EQ(toHex(device::ShortCommand(client, device::KeepAliveRequest())), toHex(hex("AA BB 00")));
}

TEST_F(ZrtExchangeTest, FrameWriteSendsHeaderThenFrameAndReturnsTheAck)
{
    const QByteArray name = QByteArray("Petrov").leftJustified(32, '\0');
    const QByteArray record(256, '\x33');
    const QByteArray frame = device::BuildNamedFrame(5, record, name);

    const QByteArray ack =
        device::FrameWrite(client, device::WriteRecordRequest(device::kWriteRecord, 5), frame, 10);
    EXPECT_TRUE(device::AckAccepted(ack));
    EXPECT_EQ(device.block(5), record);
    EXPECT_EQ(device.lastName(), name);
    // The log holds the header directly followed by the frame, so nothing else was sent before,
    // between or after them.
    EXPECT_EQ(toHex(device.receivedBytes()),
              toHex(device::WriteRecordRequest(device::kWriteRecord, 5) + frame));
}

TEST_F(ZrtExchangeTest, ReachPreviewReadsNoReply)
{
    // A reply length of 0 makes the call return without waiting for an answer.
    EXPECT_TRUE(device::ShortCommand(client, device::ReachPreviewRequest(0x1234, 0x0456), 0).isEmpty());
    // The device handles requests in order, so the answer to the probe also means that the preview
    // before it has been processed.
    EXPECT_EQ(toHex(device::ShortCommand(client, device::ProbeRequest())), toHex(hex("AA BB 00")));
    // The second argument forms the high half: 0x0456 and 0x1234 give 0x04561234.
    EXPECT_EQ(device.reachPreview(), 0x04561234u);
}

TEST_F(ZrtExchangeTest, EveryExchangeHoldsTheLinkBusyFlag)
{
    bool heldDuringPause = false;
    // A zero timer fires only when events are processed, and the test itself never does that
    // before FrameWrite. The callback therefore runs inside the exchange and sees the flag as it
    // is there.
    QTimer::singleShot(0, [&] { heldDuringPause = platform::LinkBusy::held(); });
    const QByteArray frame = device::BuildDataFrame(300, QByteArray(256, '\x01'));
    device::FrameWrite(client, device::WriteBlockRequest(300), frame, 30);
    EXPECT_TRUE(heldDuringPause);
    // The flag has to be released on return, or later users of the link would find it busy.
    EXPECT_FALSE(platform::LinkBusy::held());
}

} // namespace
