/*
 * Drives the simulated device over a real TCP connection on the local host, with the same request
 * builders and exchange functions of the device layer that the tests also use to check replies. A
 * fixture gives each of its tests a fresh device and a connected client; a test sends a request,
 * checks the reply and then looks at the device through its getters. Covered are block and page
 * reads, status, service commands, checked writes, the clock and the request log. Further tests
 * cover injected faults and the parsing of their rules, floods of junk, many connections and a
 * status that moves until it is held.
 */
#include <gtest/gtest.h>

#include "device/Crc8.h"
#include "device/ZrtLink.h"
#include "platform/Delay.h"
#include "platform/TcpClient.h"
#include "sim/ZrtDevice.h"
#include "testsupport/TestSupport.h"

using sim::Fault;
using sim::FaultRule;
using testsupport::hex;
using testsupport::toHex;

namespace
{

// 251 does not divide the block or page size, so data taken from a neighbouring place is noticed:
// offset 0 holds 0, offset 256 holds 5 and offset 528 holds 26. With a period of 256 all blocks
// would look alike.
records::TRecorderImage countingImage()
{
    records::TRecorderImage image;
    for (std::size_t i = 0; i < records::kFilledSize; ++i)
        image.data()[i] = static_cast<std::uint8_t>(i % 251);
    return image;
}

// Each test gets its own device and client, so held statuses, faults and written blocks do not
// carry over into the next test.
class ZrtDeviceTest : public ::testing::Test
{
protected:
    // The device is built as a member before this runs, so its port can be asked for here.
    void SetUp() override
    {
        client.host = QStringLiteral("127.0.0.1");
        client.port = device.port();
        client.readTimeoutMs = testsupport::kReplyTimeoutMs;
        client.Connect();
    }
    // replySize is the full length of the expected reply, check byte included; 0 is for commands
    // that get no reply.
    QByteArray ask(const QByteArray& request, int replySize)
    {
        return device::ShortCommand(client, request, replySize);
    }

    // Declared before the client, so it is built first and destroyed last, after the client is
    // gone.
    sim::ZrtDevice device{countingImage()};
    platform::TcpClient client;
};

TEST_F(ZrtDeviceTest, ReadsBlocksAndPagesFromItsImage)
{
    const records::TRecorderImage image = countingImage();
    // 261 bytes are 4 of echo, 256 of data and 1 check byte. The echo is little-endian: FF 01 is
    // block 511, and 05 01 is 0x0105, the reply length 261.
    const QByteArray block = ask(device::ReadBlockRequest(511), 261);
    EXPECT_EQ(toHex(block.left(4)), toHex(hex("FF 01 05 01")));
    EXPECT_EQ(block.mid(4, 256), QByteArray(reinterpret_cast<const char*>(image.block(511).data()), 256));
    EXPECT_TRUE(device::CheckedReplyOk(block));

    EXPECT_EQ(ask(device::ReadBlockRequest(8), 261).mid(4, 256), device.block(8));

    // A page reply is 4 + 528 + 1 = 533 bytes, which the echo gives as 15 02. Page 0 is echoed as
    // 0x64, block number 100.
    const QByteArray page = ask(device::ReadPageRequest(0), 533);
    EXPECT_EQ(toHex(page.left(4)), toHex(hex("64 00 15 02"))); // echo without bit 15
    EXPECT_EQ(page.mid(4, 528), QByteArray(reinterpret_cast<const char*>(image.page(0).data()), 528));
    EXPECT_TRUE(device::CheckedReplyOk(page));
}

TEST_F(ZrtDeviceTest, AnswersProbeIdentificationStatusAndShortCommands)
{
    EXPECT_EQ(toHex(ask(device::ProbeRequest(), 3)), toHex(hex("AA BB 00")));
    device.setProbeReply(hex("AA 00 00"));
    EXPECT_EQ(toHex(ask(device::ProbeRequest(), 3)), toHex(hex("AA 00 00")));

    QByteArray ident = ask(device::IdentificationRequest(), 16);
    EXPECT_TRUE(device::CheckedReplyOk(ident));
    EXPECT_EQ(ident.left(12), QByteArray("ZRT4-750") + hex("01 02 0A 00"));
    // Changed while the connection stays open: the next identification must carry the new text and
    // version bytes.
    device.setModelText("ZRT4-751");
    device.setVersionBytes(hex("04 FF 0A 00"));
    ident = ask(device::IdentificationRequest(), 16);
    EXPECT_EQ(ident.left(12), QByteArray("ZRT4-751") + hex("04 FF 0A 00"));

    for (std::uint16_t arg : {device::kStatusPollArg, device::kStatusPlainArg}) {
        const QByteArray status = ask(device::StatusRequest(arg), 64);
        EXPECT_TRUE(device::CheckedReplyOk(status));
    }
    // A held status is 63 bytes long; the device adds the check as the 64th. That is why status()
    // can be compared with a complete reply.
    QByteArray held(63, '\0');
    held[6] = 2;
    device.setStatus(held);
    EXPECT_EQ(ask(device::StatusRequest(), 64), device.status());
    EXPECT_EQ(static_cast<int>(device.status().at(6)), 2);

    EXPECT_EQ(toHex(ask(device::KeepAliveRequest(), 3)), toHex(hex("AA BB 00")));
    EXPECT_EQ(toHex(ask(device::RestartRequest(), 3)), toHex(hex("AA BB 00")));
}

TEST_F(ZrtDeviceTest, ServiceCommandsSwitchOutputsAndTakeZeroAndNominal)
{
    QByteArray status(63, '\0');
    status[6] = 1;                                      // mode 2
    // Readings start at byte 7, two bytes each with the low byte first. Index 2 thus takes bytes
    // 11 and 12, and 0x39, 0x30 reads as 0x3039.
    status[7 + 2 * 2] = 0x39, status[8 + 2 * 2] = 0x30; // sensor 3 at 0x3039
    device.setStatus(status);

    EXPECT_TRUE(device::AckAccepted(ask(device::ServiceRequest(2, device::kServiceSelect, 0x05), 3)));
    EXPECT_EQ(device.outputs(), 0x05);
    // The held status has 0 in byte 1, so the 5 found here comes from the outputs that the select
    // command has just set.
    EXPECT_EQ(static_cast<std::uint8_t>(ask(device::StatusRequest(device::kStatusPlainArg), 64).at(1)), 0x05);

    ask(device::ServiceRequest(2, device::kServiceTakeZero, 0x05), 3);
    ask(device::ServiceRequest(2, device::kServiceTakeNominal, 0x05), 3);
    const records::TRecorderImage image = device.image();
    // A mode takes 16 bytes: four 16-bit zeros, then four nominals. For mode byte 1 and sensor
    // index 2 the zero is at 16 + 4 = 20 and the nominal at 28. Both equal the reading, which
    // stayed the same between the two commands.
    EXPECT_EQ(image.get<std::uint16_t>(16 * 1 + 2 * 2), 0x3039);
    EXPECT_EQ(image.get<std::uint16_t>(16 * 1 + 8 + 2 * 2), 0x3039);
}

TEST_F(ZrtDeviceTest, ReportsADeviceErrorInTheStatusAndTakesNothingInAModeWithoutRecords)
{
    QByteArray status(63, '\0');
    // Mode byte 53 has no normalisation records. The first sensor still gets a reading of 0x10, so
    // a zero taken by mistake would have a value to store.
    status[6] = 53;
    status[7] = 0x10;
    device.setStatus(status);
    device.setDeviceError(42);
    QByteArray reply = ask(device::StatusRequest(device::kStatusPlainArg), 64);
    EXPECT_TRUE(device::CheckedReplyOk(reply));
    // Either of the bytes 4 and 5 may carry the error flag, so they are joined before the test;
    // byte 19 holds the code itself.
    EXPECT_NE(static_cast<std::uint8_t>(reply[4]) | static_cast<std::uint8_t>(reply[5]), 0);
    EXPECT_EQ(static_cast<std::uint8_t>(reply[19]), 42);

    const records::TRecorderImage before = device.image();
    ask(device::ServiceRequest(0, device::kServiceTakeZero, 0), 3);
    // The whole image is compared, so a value stored at any other place would be caught as well.
    EXPECT_EQ(device.image().toBytes(), before.toBytes());

    // A negative code clears the error, and both the flags and the code must go back to 0.
    device.setDeviceError(-1);
    reply = ask(device::StatusRequest(device::kStatusPlainArg), 64);
    EXPECT_EQ(static_cast<std::uint8_t>(reply[4]) | static_cast<std::uint8_t>(reply[5]), 0);
    EXPECT_EQ(static_cast<std::uint8_t>(reply[19]), 0);
}

TEST_F(ZrtDeviceTest, StoresWritesOnlyWhenTheirFrameCheckIsRight)
{
    const QByteArray before = device.block(36);
    QByteArray frame = device::BuildDataFrame(36, QByteArray(256, 'x'));
    // One bit is flipped after the frame's check was computed, so the check no longer fits the
    // data. The device has to refuse the frame and leave the block as it was.
    frame[100] = static_cast<char>(frame[100] ^ 1); // damaged on the way
    EXPECT_EQ(toHex(device::FrameWrite(client, device::WriteBlockRequest(36), frame, 0)),
              toHex(hex("AA 00 00")));
    EXPECT_EQ(device.block(36), before);

    // The frame is built anew, as the damaged copy cannot be sent again.
    frame = device::BuildDataFrame(36, QByteArray(256, 'x'));
    EXPECT_EQ(toHex(device::FrameWrite(client, device::WriteBlockRequest(36), frame, 0)),
              toHex(hex("AA BB 00")));
    EXPECT_EQ(device.block(36), QByteArray(256, 'x'));

    const QByteArray page = device::BuildDataFrame(device::PageBlock(899), QByteArray(528, 'p'));
    EXPECT_TRUE(device::AckAccepted(device::FrameWrite(client, device::WritePageRequest(899), page, 0)));
    EXPECT_EQ(device.page(899), QByteArray(528, 'p'));

    // The name travels in a field of 32 bytes filled up with zeros, and lastName() gives back the
    // whole field, padding included.
    const QByteArray name = QByteArray("Sidorov").leftJustified(32, '\0');
    const QByteArray ident = device::BuildNamedFrame(7, QByteArray(256, 'i'), name);
    EXPECT_TRUE(device::AckAccepted(
        device::FrameWrite(client, device::WriteRecordRequest(device::kWriteIdentification, 7), ident, 0)));
    EXPECT_EQ(device.block(7), QByteArray(256, 'i'));
    EXPECT_EQ(device.lastName(), name);

    EXPECT_TRUE(device::AckAccepted(device::FrameWrite(client, device::WifiKeyWriteRequest(),
                                                       device::BuildWifiKeyFrame("vamp7391"), 0, 3)));
    EXPECT_EQ(device.wifiKey(), QByteArray("vamp7391"));
}

TEST_F(ZrtDeviceTest, ClockWriteSetsTheClockThatReadsBack)
{
    // The order is second, minute, hour, day, month, year and weekday, as the bytes below show: 1E
    // is 30, 3B is 59, 17 is 23. Weekday 5 stands for Thursday, so the count starts with Sunday as
    // 1.
    const device::TDeviceClock clock{30, 59, 23, 31, 12, 99, 5};
    const QByteArray frame = device::BuildClockFrame(clock, QByteArray("Ivanov"));
    EXPECT_TRUE(device::AckAccepted(device::FrameWrite(client, device::ClockWriteRequest(), frame, 3, 3)));
    EXPECT_EQ(toHex(device.lastClock()), toHex(hex("1E 3B 17 1F 0C 63 05")));

    const QByteArray read = ask(device::ClockReadRequest(), 8);
    EXPECT_TRUE(device::CheckedReplyOk(read));
    // Byte 0 is left out of the comparison. At 23:59:30 there is half a minute before a running
    // clock would change the minute, and with it the hour and the whole date.
    EXPECT_EQ(toHex(read.mid(1, 5)), toHex(hex("3B 17 1F 0C 63"))); // minute to year
    EXPECT_EQ(static_cast<int>(read.at(6)), 5);                     // 31.12.2099 is a Thursday
}

TEST_F(ZrtDeviceTest, LogsEveryByteWithItsRequests)
{
    device.clearLog();
    ask(device::ProbeRequest(), 3);
    // No reply is awaited here. The keep-alive that follows is answered on the same connection, so
    // once its reply is in, the preview has been received too and the log can be compared.
    ask(device::ReachPreviewRequest(1, 2), 0);
    ask(device::KeepAliveRequest(), 3);
    EXPECT_EQ(toHex(device.receivedBytes()),
              toHex(device::ProbeRequest() + device::ReachPreviewRequest(1, 2) + device::KeepAliveRequest()));
    const auto requests = device.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[1].fields().operation, device::kOpReachPreview);
    // Times may be equal, since two requests can fall on the same clock reading.
    EXPECT_LE(requests[0].atNs, requests[1].atNs);
    EXPECT_LE(requests[1].atNs, requests[2].atNs);
}

TEST_F(ZrtDeviceTest, IgnoresGarbageAndAcceptsANewConnectionAfterADrop)
{
    // Neither part may draw an answer, or the probe below would read those bytes in place of its
    // own reply.
    client.Write(hex("00 0B 55 0B 01 00 00 01 00 00 FF 0D 0A")); // junk and a header with a wrong check
    EXPECT_EQ(toHex(ask(device::ProbeRequest(), 3)), toHex(hex("AA BB 00")));

    // Limited to the keep-alive operation. The rule is used up by the first one, so the same
    // command works after reconnecting.
    FaultRule drop = FaultRule::On(Fault::DropConnection, device::kOpKeepAlive);
    device.addFault(drop);
    EXPECT_THROW(ask(device::KeepAliveRequest(), 3), platform::LinkError);
    client.Connect();
    EXPECT_EQ(toHex(ask(device::KeepAliveRequest(), 3)), toHex(hex("AA BB 00")));
    // One connection from SetUp and one from the reconnect above.
    EXPECT_EQ(device.connectionCount(), 2);
}

TEST_F(ZrtDeviceTest, FaultRulesCountSkipsAndTimes)
{
    // Two bad answers after one that is let through: of four requests the second and third are
    // refused, and the fourth is normal again.
    FaultRule rule = FaultRule::On(Fault::BadAck, device::kOpKeepAlive, -1, 2);
    rule.skip = 1;
    device.addFault(rule);
    QStringList replies;
    for (int i = 0; i < 4; ++i)
        replies << toHex(ask(device::KeepAliveRequest(), 3));
    EXPECT_EQ(replies, QStringList({"AA BB 00", "AA 00 00", "AA 00 00", "AA BB 00"}));
}

TEST(ZrtDeviceFaults, ParsesFaultRules)
{
    // Expected fields of the parsed rule. An operation or block that the text does not name stays
    // -1; for refused texts the columns after ok are not looked at.
    struct Case {
        const char* text;
        bool ok;
        Fault kind;
        int times, skip, op, block, param;
    };
    // Options may come in any order, numbers may be hexadecimal, and "always" stands for an
    // unlimited count. Refused are an unknown kind, a negative count, an unknown option and an
    // empty byte list.
    const Case cases[] = {
        {"bad-crc", true, Fault::BadCrc, 1, 0, -1, -1, 0},
        {"bad-crc:always,block=0x8064", true, Fault::BadCrc, FaultRule::kAlways, 0, -1, 0x8064, 0},
        {"drop:skip=99", true, Fault::DropConnection, 1, 99, -1, -1, 0},
        {"pieces:param=7,op=0x03,times=always", true, Fault::Pieces, FaultRule::kAlways, 0, 3, -1, 7},
        {"late-reply:times=2,param=1500", true, Fault::LateReply, 2, 0, -1, -1, 1500},
        {"short-reply:param=10", true, Fault::ShortReply, 1, 0, -1, -1, 10},
        {"wrong-echo:block=5", true, Fault::WrongEcho, 1, 0, -1, 5, 0},
        {"surplus", true, Fault::SurplusBytes, 1, 0, -1, -1, 0},
        {"silence", true, Fault::Silence, 1, 0, -1, -1, 0},
        {"drop-mid-frame:param=100", true, Fault::DropMidFrame, 1, 0, -1, -1, 100},
        {"fire", false, Fault::None, 0, 0, 0, 0, 0},
        {"bad-crc:times=-1", false, Fault::None, 0, 0, 0, 0, 0},
        {"bad-crc:colour=red", false, Fault::None, 0, 0, 0, 0, 0},
        {"bad-ack:bytes=", false, Fault::None, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new rule for each case, so that values left by the previous text cannot pass for
        // defaults.
        FaultRule rule;
        QString error;
        ASSERT_EQ(sim::ParseFaultRule(QString::fromLatin1(c.text), rule, &error), c.ok) << c.text;
        // A refusal must come with a message.
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty()) << c.text;
            continue;
        }
        EXPECT_EQ(rule.kind, c.kind) << c.text;
        EXPECT_EQ(rule.times, c.times) << c.text;
        EXPECT_EQ(rule.skip, c.skip) << c.text;
        EXPECT_EQ(rule.operation, c.op) << c.text;
        EXPECT_EQ(rule.block, c.block) << c.text;
        EXPECT_EQ(rule.param, c.param) << c.text;
    }
    FaultRule ack;
    ASSERT_TRUE(sim::ParseFaultRule("bad-ack:bytes=AA00FF", ack));
    EXPECT_EQ(toHex(ack.bytes), "AA 00 FF");
}

} // namespace

namespace
{

// A peer that sends junk without end must neither grow the device's memory without bound nor stop it
// from answering the next real request.
TEST_F(ZrtDeviceTest, JunkWithoutEndKeepsTheLogBoundedAndTheDeviceAnswering)
{
    // The probe is answered only after the device has worked through the junk sent before it,
    // which takes longer than a usual reply.
    client.readTimeoutMs = 5000;
    const QByteArray junk(1024 * 1024, '\x5A');
    // Four blocks more than the log can hold, so that the limit is really passed: a limit of 8 MiB
    // would give 12 writes.
    const int megabytes = static_cast<int>(sim::kMaxLoggedBytes / junk.size()) + 4;
    for (int i = 0; i < megabytes; ++i)
        client.Write(junk);
    // The log is read after this reply, when the junk and the probe have both been received.
    EXPECT_EQ(toHex(ask(device::ProbeRequest(), 3)), toHex(hex("AA BB 00")));
    EXPECT_LE(device.receivedBytes().size(), sim::kMaxLoggedBytes);
    // The newest bytes are the ones kept: the probe's request ends the log.
    EXPECT_TRUE(device.receivedBytes().endsWith(device::ProbeRequest()));
}

// Many peers connecting at once are all accepted at once (the device serves the newest one).
TEST(ZrtDeviceConnections, ManyConnectsInARowAreAcceptedWithoutStalling)
{
    sim::ZrtDevice device{records::TRecorderImage()};
    // Holds on to the clients so that the earlier connections are still open while later ones are
    // made.
    std::vector<std::unique_ptr<platform::TcpClient>> clients;
    for (int i = 0; i < 40; ++i) {
        auto c = std::make_unique<platform::TcpClient>();
        c->host = QStringLiteral("127.0.0.1");
        c->port = device.port();
        c->readTimeoutMs = testsupport::kReplyTimeoutMs;
        c->connectTimeoutMs = testsupport::kReplyTimeoutMs;
        ASSERT_NO_THROW(c->Connect()) << "connection " << i;
        clients.push_back(std::move(c));
    }
    // Sent through the last client, as the device serves the newest connection.
    EXPECT_EQ(toHex(device::ShortCommand(*clients.back(), device::ProbeRequest(), 3)), toHex(hex("AA BB 00")));
}

// Until a test holds a status, polls see a crane at work: the status moves from poll to poll and every
// reply passes its check.
TEST_F(ZrtDeviceTest, StatusFollowsACraneAtWorkUntilHeld)
{
    const QByteArray first = ask(device::StatusRequest(), 64);
    // Leaves the moving status time to change between the two polls.
    platform::Delay(60);
    const QByteArray second = ask(device::StatusRequest(), 64);
    EXPECT_TRUE(device::CheckedReplyOk(first));
    EXPECT_TRUE(device::CheckedReplyOk(second));
    EXPECT_NE(first, second);

    QByteArray held(63, '\0');
    held[22] = 0x10;
    device.setStatus(held);
    // The last byte is cut off because the device adds it as the check. The second poll, after a
    // pause, shows that holding a status has stopped the movement.
    EXPECT_EQ(ask(device::StatusRequest(), 64).left(63), held);
    platform::Delay(60);
    EXPECT_EQ(ask(device::StatusRequest(), 64).left(63), held);
}

} // namespace
