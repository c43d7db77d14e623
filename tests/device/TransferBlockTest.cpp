#include <gtest/gtest.h>

#include <random>

#include "device/ZrtLink.h"
#include "platform/Delay.h"
#include "sim/ZrtDevice.h"
#include "testsupport/TestSupport.h"
#include "testsupport/RecordingMainWindow.h"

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
    std::mt19937 random(7);
    for (std::size_t i = 0; i < records::kFilledSize; ++i)
        image.data()[i] = static_cast<std::uint8_t>(random());
    return image;
}

QByteArray bytesOf(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

class TransferBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved_ = device::linkSettings();
        device::linkSettings().retryPauseMs = 5;
        window.tcp.host = QStringLiteral("127.0.0.1");
        window.tcp.port = device.port();
        window.tcp.readTimeoutMs = 300;
        window.tcp.Connect();
    }
    void TearDown() override { device::linkSettings() = saved_; }

    // Requests that reached the device for one block field as sent.
    QList<sim::ZrtDevice::Request> requestsFor(std::uint16_t wireBlock) const
    {
        QList<sim::ZrtDevice::Request> out;
        for (const auto& r : device.requests())
            if (r.fields().block == wireBlock)
                out << r;
        return out;
    }

    TransferResult read(int block, std::vector<std::uint8_t>& data)
    {
        return TransferBlock(window, TransferDirection::Read, block, data,
                             QString::fromUtf8(device::kStatusWordRead));
    }

    sim::ZrtDevice device{noiseImage()};
    testsupport::RecordingMainWindow window;
    device::LinkSettings saved_;
};

TEST_F(TransferBlockTest, BadCrcThreeTimesThenGoodStoresTheBlockAndResetsTheCount)
{
    device.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kOpRead, 5, 3));
    device.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kOpRead, 6, 1));
    std::vector<std::uint8_t> data(256);

    ASSERT_EQ(read(5, data), TransferResult::Done);
    EXPECT_EQ(bytesOf(data), device.block(5));
    EXPECT_EQ(requestsFor(5).size(), 4);
    EXPECT_EQ(window.statuses, QStringList({"Статус: ОШИБКА CRC-1", "Статус: ОШИБКА CRC-2",
                                            "Статус: ОШИБКА CRC-3", "Статус: ЧТЕНИЕ-5"}));

    window.statuses.clear();
    ASSERT_EQ(read(6, data), TransferResult::Done);
    EXPECT_EQ(window.statuses, QStringList({"Статус: ОШИБКА CRC-1", "Статус: ЧТЕНИЕ-6"}));
    EXPECT_EQ(bytesOf(data), device.block(6));
}

TEST_F(TransferBlockTest, OperativePageTravelsWithBit15AndItsEchoWithout)
{
    std::vector<std::uint8_t> data(528);
    ASSERT_EQ(read(100 + 3, data), TransferResult::Done);
    EXPECT_EQ(bytesOf(data), device.page(3));
    ASSERT_EQ(device.requests().size(), 1);
    EXPECT_EQ(toHex(device.requests().front().header), toHex(device::ReadPageRequest(3)));
    EXPECT_EQ(window.statuses.last(), "Статус: ЧТЕНИЕ-103");
}

TEST_F(TransferBlockTest, WrongEchoIsRetriedAtOnceButBadCrcAfterThePause)
{
    const int pauseMs = 1500; // long beside an immediate retry even on a loaded machine
    device::linkSettings().retryPauseMs = pauseMs;
    device.addFault(sim::FaultRule::On(sim::Fault::WrongEcho, device::kOpRead, 7, 1));
    device.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kOpRead, 9, 1));
    std::vector<std::uint8_t> data(256);

    ASSERT_EQ(read(7, data), TransferResult::Done);
    EXPECT_EQ(bytesOf(data), device.block(7));
    EXPECT_EQ(window.statuses, QStringList({"Статус: ЧТЕНИЕ-7"})); // a wrong echo shows nothing
    ASSERT_EQ(read(9, data), TransferResult::Done);

    const auto echo = requestsFor(7);
    const auto crc = requestsFor(9);
    ASSERT_EQ(echo.size(), 2);
    ASSERT_EQ(crc.size(), 2);
    const std::int64_t pauseNs = std::int64_t{pauseMs} * 1000000;
    EXPECT_LT(echo[1].atNs - echo[0].atNs, pauseNs);
    EXPECT_GE(crc[1].atNs - crc[0].atNs, pauseNs - 2000000); // 2 ms for timer granularity
}

TEST_F(TransferBlockTest, BadCrcForeverGivesUpAfter51AttemptsAndSendsNothingMore)
{
    testsupport::Prompts prompts;
    prompts.expectMessage("Нарушена линия связи!");
    window.panel = false;
    window.readButton = false;
    device.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kOpRead, 11, sim::FaultRule::kAlways));
    std::vector<std::uint8_t> data(256, 0x5A);

    EXPECT_EQ(read(11, data), TransferResult::GivenUp);
    platform::Delay(50); // let anything still queued go out

    EXPECT_EQ(requestsFor(11).size(), device::kMaxFailedAttempts);
    EXPECT_EQ(device.requests().size(), device::kMaxFailedAttempts);
    EXPECT_EQ(window.statuses.last(), "Статус: ОШИБКА CRC-51");
    EXPECT_EQ(window.disconnects, 1);
    EXPECT_FALSE(window.tcp.Connected());
    EXPECT_TRUE(window.panel);
    EXPECT_TRUE(window.readButton);
    EXPECT_FALSE(window.progressVisible);
    EXPECT_EQ(bytesOf(data), QByteArray(256, '\x5A')); // nothing taken from a damaged reply
}

TEST_F(TransferBlockTest, LostConnectionCountsLinkErrorsAndGivesUp)
{
    testsupport::Prompts prompts;
    prompts.expectMessage("Нарушена линия связи!");
    device.addFault(sim::FaultRule::On(sim::Fault::DropConnection, device::kOpRead, 12, 1));
    std::vector<std::uint8_t> data(256);

    EXPECT_EQ(read(12, data), TransferResult::GivenUp);
    EXPECT_EQ(requestsFor(12).size(), 1);
    EXPECT_TRUE(window.statuses.contains("Статус: ОШИБКИ-1"));
    EXPECT_EQ(window.statuses.last(), "Статус: ОШИБКИ-51");
    EXPECT_EQ(window.disconnects, 1);
}

TEST_F(TransferBlockTest, SilenceIsALinkErrorThenTheRetrySucceeds)
{
    device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kOpRead, 13, 1));
    std::vector<std::uint8_t> data(256);

    ASSERT_EQ(read(13, data), TransferResult::Done);
    EXPECT_EQ(bytesOf(data), device.block(13));
    EXPECT_EQ(window.statuses, QStringList({"Статус: ОШИБКИ-1", "Статус: ЧТЕНИЕ-13"}));
}

TEST_F(TransferBlockTest, WriteAcceptedWhateverTheThirdAckByte)
{
    device.setAckReply(hex("AA BB 7F"));
    std::vector<std::uint8_t> data(256);
    for (int i = 0; i < 256; ++i)
        data[i] = static_cast<std::uint8_t>(255 - i);

    ASSERT_EQ(TransferBlock(window, TransferDirection::Write, 20, data,
                            QString::fromUtf8(device::kStatusWordWrite)),
              TransferResult::Done);
    EXPECT_EQ(device.block(20), bytesOf(data));
    EXPECT_EQ(window.statuses, QStringList({"Статус: ЗАПИСЬ-20"}));
}

TEST_F(TransferBlockTest, RefusedWriteResendsTheSameFrame)
{
    sim::FaultRule refuse = sim::FaultRule::On(sim::Fault::BadAck, device::kOpWrite, device::PageBlock(4), 2);
    refuse.bytes = hex("AA 00 00");
    device.addFault(refuse);
    std::vector<std::uint8_t> zeros(528, 0);

    ASSERT_EQ(TransferBlock(window, TransferDirection::Write, 104, zeros,
                            QString::fromUtf8(device::kStatusWordErase)),
              TransferResult::Done);
    const auto sent = requestsFor(device::PageBlock(4));
    ASSERT_EQ(sent.size(), 3);
    const QByteArray frame = device::BuildDataFrame(device::PageBlock(4), bytesOf(zeros));
    for (const auto& r : sent) {
        EXPECT_EQ(toHex(r.header), toHex(device::WritePageRequest(4)));
        EXPECT_EQ(toHex(r.frame), toHex(frame));
    }
    EXPECT_EQ(device.page(4), QByteArray(528, '\0'));
    EXPECT_EQ(window.statuses,
              QStringList({"Статус: ОШИБКА WR1", "Статус: ОШИБКА WR2", "Статус: СТИРАНИЕ-104"}));
}

} // namespace
