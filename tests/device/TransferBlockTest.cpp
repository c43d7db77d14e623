/*
 * Exercises the retry loop of TransferBlock against a simulated recorder with injected faults.
 * Every attempt is passed to a callback, which the fixture turns into one text line, so a test can
 * compare the whole course of a transfer. The device's request log gives the other side: how many
 * requests arrived, when, and with which bytes. Blocks from 100 up stand for 528-byte pages, while
 * the lower ones used here hold 256 bytes.
 */
#include <gtest/gtest.h>

#include <random>

#include "device/ZrtLink.h"
#include "platform/Delay.h"
#include "sim/ZrtDevice.h"
#include "testsupport/TestSupport.h"
#include "platform/TcpClient.h"

using device::BlockAttempt;
using device::BlockReport;
using device::TransferBlock;
using device::TransferDirection;
using device::TransferResult;
using testsupport::hex;
using testsupport::toHex;

namespace
{

records::TRecorderImage noiseImage()
{
    records::TRecorderImage image;
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (std::size_t i = 0; i < records::kFilledSize; ++i)
        image.data()[i] = static_cast<std::uint8_t>(random());
    return image;
}

// One line per attempt, e.g. "5 BadCrc 1", so that a list of them reads as the transfer went.
QString line(const BlockReport& r)
{
    // Indexed by the numeric value of BlockAttempt, so the order must match the enumeration, and a
    // new enumerator needs a name here.
    static const char* const names[] = {"Done", "BadCrc", "WrongBlock", "WriteRefused", "LinkError"};
    return QStringLiteral("%1 %2 %3")
        .arg(r.block)
        .arg(QString::fromLatin1(names[static_cast<int>(r.attempt)]))
        .arg(r.failedAttempts);
}

QByteArray bytesOf(const std::vector<std::uint8_t>& v)
{
    // Copies the bytes, so the result stays valid when the vector changes.
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

class TransferBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tcp.host = QStringLiteral("127.0.0.1");
        tcp.port = device.port();
        tcp.readTimeoutMs = testsupport::kReplyTimeoutMs;
        tcp.Connect();
    }

    // Requests that reached the device for one block field as sent.
    QList<sim::ZrtDevice::Request> requestsFor(std::uint16_t wireBlock) const
    {
        // The match is on the block field as it was sent, so pages have to be looked up with
        // PageBlock(n).
        QList<sim::ZrtDevice::Request> out;
        for (const auto& r : device.requests())
            if (r.fields().block == wireBlock)
                out << r;
        return out;
    }

    TransferResult transfer(TransferDirection direction, int block, std::vector<std::uint8_t>& data)
    {
        // settings is read at each call, so a test can change the pause before it starts a
        // transfer.
        return TransferBlock(
            tcp, direction, block, data, [this](const BlockReport& r) { reports << line(r); }, settings);
    }
    TransferResult read(int block, std::vector<std::uint8_t>& data)
    {
        return transfer(TransferDirection::Read, block, data);
    }

    sim::ZrtDevice device{noiseImage()};
    platform::TcpClient tcp;
    QStringList reports;
    // A short pause keeps the tests with many retries quick: 50 waits of 5 ms come to about a
    // quarter of a second.
    device::LinkSettings settings{.retryPauseMs = 5};
};

TEST_F(TransferBlockTest, BadCrcThreeTimesThenGoodStoresTheBlockAndResetsTheCount)
{
    device.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kOpRead, 5, 3));
    device.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kOpRead, 6, 1));
    std::vector<std::uint8_t> data(256);

    const TransferResult five = read(5, data);
    ASSERT_TRUE(five.done());
    // The count is of failures, so the successful fourth request leaves it at 3.
    EXPECT_EQ(five.failedAttempts, 3);
    EXPECT_EQ(bytesOf(data), device.block(5));
    EXPECT_EQ(requestsFor(5).size(), 4);
    EXPECT_EQ(reports, QStringList({"5 BadCrc 1", "5 BadCrc 2", "5 BadCrc 3", "5 Done 3"}));

    reports.clear();
    const TransferResult six = read(6, data);
    ASSERT_TRUE(six.done());
    // A new call counts from zero; the three failures of block 5 are not carried over.
    EXPECT_EQ(six.failedAttempts, 1);
    EXPECT_EQ(reports, QStringList({"6 BadCrc 1", "6 Done 1"}));
    EXPECT_EQ(bytesOf(data), device.block(6));
}

TEST_F(TransferBlockTest, OperativePageTravelsWithBit15AndItsEchoWithout)
{
    std::vector<std::uint8_t> data(528);
    // 100 + 3 addresses page 3. The report keeps the caller's number, 103, whatever form the
    // request uses on the wire.
    ASSERT_TRUE(read(100 + 3, data).done());
    EXPECT_EQ(bytesOf(data), device.page(3));
    ASSERT_EQ(device.requests().size(), 1);
    EXPECT_EQ(toHex(device.requests().front().header), toHex(device::ReadPageRequest(3)));
    EXPECT_EQ(reports, QStringList({"103 Done 0"}));
}

TEST_F(TransferBlockTest, WrongEchoIsRetriedAtOnceButBadCrcAfterThePause)
{
    const int pauseMs = 1500; // long beside an immediate retry even on a loaded machine
    settings.retryPauseMs = pauseMs;
    device.addFault(sim::FaultRule::On(sim::Fault::WrongEcho, device::kOpRead, 7, 1));
    device.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kOpRead, 9, 1));
    std::vector<std::uint8_t> data(256);

    ASSERT_TRUE(read(7, data).done());
    EXPECT_EQ(bytesOf(data), device.block(7));
    EXPECT_EQ(reports, QStringList({"7 WrongBlock 1", "7 Done 1"}));
    ASSERT_TRUE(read(9, data).done());

    const auto echo = requestsFor(7);
    const auto crc = requestsFor(9);
    ASSERT_EQ(echo.size(), 2);
    ASSERT_EQ(crc.size(), 2);
    // Widened before multiplying, because an int would overflow for pauses above 2147 ms. Here the
    // result is 1,500,000,000 ns.
    const std::int64_t pauseNs = std::int64_t{pauseMs} * 1000000;
    // Both times are arrival times at the device, so the difference includes the first reply as
    // well as any pause.
    EXPECT_LT(echo[1].atNs - echo[0].atNs, pauseNs);
    EXPECT_GE(crc[1].atNs - crc[0].atNs, pauseNs - 2000000); // 2 ms for timer granularity
}

TEST_F(TransferBlockTest, BadCrcForeverGivesUpAfter51AttemptsAndSendsNothingMore)
{
    device.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kOpRead, 11, sim::FaultRule::kAlways));
    // The filler shows at the end whether a rejected reply was copied into the buffer.
    std::vector<std::uint8_t> data(256, 0x5A);

    const TransferResult result = read(11, data);
    EXPECT_EQ(result.last, BlockAttempt::BadCrc);
    // The limit of 51 counts the first attempt too, so there are 50 retries and not 51.
    EXPECT_EQ(result.failedAttempts, device::kMaxFailedAttempts);
    EXPECT_FALSE(result.done());
    // Ten times the retry pause, so a further attempt would have reached the device by now.
    platform::Delay(50); // let anything still queued go out

    EXPECT_EQ(requestsFor(11).size(), device::kMaxFailedAttempts);
    EXPECT_EQ(device.requests().size(), device::kMaxFailedAttempts);
    EXPECT_EQ(reports.size(), device::kMaxFailedAttempts);
    EXPECT_EQ(reports.last(), "11 BadCrc 51");
    // Whether the link goes is the caller's decision.
    EXPECT_TRUE(tcp.Connected());
    EXPECT_EQ(bytesOf(data), QByteArray(256, '\x5A')); // nothing taken from a damaged reply
}

TEST_F(TransferBlockTest, LostConnectionCountsLinkErrorsAndGivesUp)
{
    device.addFault(sim::FaultRule::On(sim::Fault::DropConnection, device::kOpRead, 12, 1));
    std::vector<std::uint8_t> data(256);

    const TransferResult result = read(12, data);
    EXPECT_EQ(result.last, BlockAttempt::LinkError);
    EXPECT_EQ(result.failedAttempts, device::kMaxFailedAttempts);
    // Only the first request arrives. TransferBlock does not reconnect, so the other 50 attempts
    // fail on the client's side and still count.
    EXPECT_EQ(requestsFor(12).size(), 1);
    // contains() compares whole entries, so "12 LinkError 10" would not pass for this one.
    EXPECT_TRUE(reports.contains("12 LinkError 1"));
    EXPECT_EQ(reports.last(), "12 LinkError 51");
}

TEST_F(TransferBlockTest, SilenceIsALinkErrorThenTheRetrySucceeds)
{
    device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kOpRead, 13, 1));
    std::vector<std::uint8_t> data(256);

    ASSERT_TRUE(read(13, data).done());
    EXPECT_EQ(bytesOf(data), device.block(13));
    // The timeout leaves the connection open, which is why the second attempt can succeed, unlike
    // after a dropped connection.
    EXPECT_EQ(reports, QStringList({"13 LinkError 1", "13 Done 1"}));
}

TEST_F(TransferBlockTest, WriteAcceptedWhateverTheThirdAckByte)
{
    // The usual reply is AA BB 00. Changing just the last byte shows that it plays no part in
    // accepting a write.
    device.setAckReply(hex("AA BB 7F"));
    std::vector<std::uint8_t> data(256);
    for (int i = 0; i < 256; ++i)
        data[i] = static_cast<std::uint8_t>(255 - i);

    ASSERT_TRUE(transfer(TransferDirection::Write, 20, data).done());
    EXPECT_EQ(device.block(20), bytesOf(data));
    EXPECT_EQ(reports, QStringList({"20 Done 0"}));
}

TEST_F(TransferBlockTest, RefusedWriteResendsTheSameFrame)
{
    // The rule is limited to writes of this one page and fires twice, so the third attempt is
    // accepted.
    sim::FaultRule refuse = sim::FaultRule::On(sim::Fault::BadAck, device::kOpWrite, device::PageBlock(4), 2);
    // The second byte is not BB, which makes this a refusal.
    refuse.bytes = hex("AA 00 00");
    device.addFault(refuse);
    std::vector<std::uint8_t> zeros(528, 0);

    ASSERT_TRUE(transfer(TransferDirection::Write, 104, zeros).done());
    const auto sent = requestsFor(device::PageBlock(4));
    ASSERT_EQ(sent.size(), 3);
    // Built once and compared with all three sendings: a retry must repeat header and data
    // unchanged.
    const QByteArray frame = device::BuildDataFrame(device::PageBlock(4), bytesOf(zeros));
    for (const auto& r : sent) {
        EXPECT_EQ(toHex(r.header), toHex(device::WritePageRequest(4)));
        EXPECT_EQ(toHex(r.frame), toHex(frame));
    }
    EXPECT_EQ(device.page(4), QByteArray(528, '\0'));
    EXPECT_EQ(reports, QStringList({"104 WriteRefused 1", "104 WriteRefused 2", "104 Done 2"}));
}

} // namespace
