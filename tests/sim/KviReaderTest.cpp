#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "device/Crc8.h"
#include "device/KviLink.h"
#include "platform/SerialPort.h"
#include "sim/KviReader.h"
#include "sim/RecorderImageBuilder.h"
#include "testsupport/TestSupport.h"

using testsupport::hex;

namespace
{

records::TRecorderImage sample()
{
    return sim::RecorderImageBuilder::build(3);
}

TEST(KviReaderSim, AnswersAReadOfAPageWithItsFrame)
{
    const records::TRecorderImage image = sample();
    sim::KviReader reader(image);
    reader.setRealSpeed(false);
    platform::SerialPort port;
    ASSERT_TRUE(device::OpenKviPort(port, reader.portPath()));
    port.Write(device::KviReadRequest(513));
    const QByteArray frame = port.Read(533);
    ASSERT_EQ(frame.size(), 533);
    EXPECT_EQ(frame.left(4), hex("01 02 15 02"));
    EXPECT_EQ(frame.mid(4, 528), QByteArray(reinterpret_cast<const char*>(image.data()) + 131072 + 528, 528));
    EXPECT_EQ(static_cast<std::uint8_t>(frame.back()), device::Crc8(frame.left(532)));
}

TEST(KviReaderSim, IgnoresNoiseAndDamagedHeaders)
{
    sim::KviReader reader(sample());
    reader.setRealSpeed(false);
    platform::SerialPort port;
    ASSERT_TRUE(device::OpenKviPort(port, reader.portPath()));
    port.SetReadTimeout(testsupport::kReplyTimeoutMs);
    QByteArray damaged = device::KviReadRequest(2);
    damaged[7] = static_cast<char>(damaged[7] ^ 1);
    port.Write(hex("00 FF 0B 13") + damaged + device::KviReadRequest(2));
    const QByteArray frame = port.Read(400);
    EXPECT_EQ(frame.size(), 261); // one answer: to the intact request only
    EXPECT_EQ(reader.requests().size(), 1);
}

TEST(KviReaderSim, StoresAnIntactWriteAndRefusesADamagedOne)
{
    sim::KviReader reader(sample());
    reader.setRealSpeed(false);
    QList<int> written;
    reader.setWriteObserver([&](int block) { written << block; });
    platform::SerialPort port;
    ASSERT_TRUE(device::OpenKviPort(port, reader.portPath()));
    const QByteArray data(256, '\x77');
    port.Write(device::KviWriteRequest(5) + device::KviWriteFrame(5, data));
    EXPECT_EQ(port.Read(3), hex("AA BB 00"));
    QByteArray bad = device::KviWriteFrame(6, data);
    bad[100] = '\x78';
    port.Write(device::KviWriteRequest(6) + bad);
    EXPECT_EQ(port.Read(3), hex("AA 00 00"));
    const records::TRecorderImage stored = reader.image();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(stored.data()) + 5 * 256, 256), data);
    EXPECT_NE(QByteArray(reinterpret_cast<const char*>(stored.data()) + 6 * 256, 256), data);
    EXPECT_EQ(written, QList<int>{5});
}

// A header with a right check byte that asks what the contract does not allow.
QByteArray header(std::uint8_t operation, std::uint16_t block, std::uint8_t reserved, std::uint16_t length)
{
    QByteArray h(8, '\0');
    h[0] = '\x0B';
    h[1] = static_cast<char>(operation);
    h[2] = static_cast<char>(block & 0xFF);
    h[3] = static_cast<char>(block >> 8);
    h[4] = static_cast<char>(reserved);
    h[5] = static_cast<char>(length & 0xFF);
    h[6] = static_cast<char>(length >> 8);
    h[7] = static_cast<char>(device::Crc8(QByteArrayView(h).first(7)));
    return h;
}

// A write frame for any block number, its check byte fitting.
QByteArray frameOfBlock(std::uint16_t block, const QByteArray& data)
{
    QByteArray f = device::KviWriteFrame(0, data);
    f[0] = static_cast<char>(block & 0xFF);
    f[1] = static_cast<char>(block >> 8);
    f.back() = static_cast<char>(device::Crc8(QByteArrayView(f).first(f.size() - 1)));
    return f;
}

// The reader refuses what a real one refuses: no reply, one log line; an allowed request right after it is
// answered as usual (nothing of the refused one is left on the line).
TEST(KviReaderSim, RefusesRequestsOutsideTheContract)
{
    const QByteArray data(256, '\x42');
    const struct {
        const char* what;
        QByteArray request;
        const char* because;
    } cases[] = {
        {"read of block 0 with the page length", header(1, 0, 0, 533), "length field 533"},
        {"read of a page with the block length", header(1, 600, 0, 261), "length field 261"},
        {"read with byte 4 set", header(1, 0, 1, 261), "reserved byte 4"},
        {"read beyond the recorder", header(1, 1412, 0, 533), "outside the recorder"},
        {"unknown operation", header(3, 0, 0, 261), "unknown operation"},
        {"write with byte 4 set", header(2, 5, 1, 261) + device::KviWriteFrame(5, data), "reserved byte 4"},
        {"write beyond the parameter area", header(2, 512, 0, 261) + frameOfBlock(512, data),
         "outside the recorder"},
        {"write with the page length", header(2, 5, 0, 533), "length field 533"},
    };
    for (const auto& c : cases) {
        sim::KviReader reader(sample());
        reader.setRealSpeed(false);
        QStringList sunk;
        reader.setRefusalSink([&](const QString& line) { sunk << line; });
        platform::SerialPort port;
        ASSERT_TRUE(device::OpenKviPort(port, reader.portPath()));
        port.SetReadTimeout(300);
        port.Write(c.request);
        EXPECT_TRUE(port.Read(600).isEmpty()) << c.what << ": no reply";
        port.SetReadTimeout(2000);
        port.Write(device::KviReadRequest(2));
        EXPECT_EQ(port.Read(261).size(), 261) << c.what << ": the next request is answered";
        const QStringList refusals = reader.refusals();
        ASSERT_EQ(refusals.size(), 1) << c.what;
        EXPECT_TRUE(refusals.front().contains(QLatin1String(c.because))) << refusals.front().toStdString();
        EXPECT_EQ(sunk, refusals) << c.what;
        const records::TRecorderImage stored = reader.image();
        EXPECT_TRUE(stored == sample()) << c.what << ": nothing stored";
    }
}

TEST(KviReaderSim, RealSpeedPacesAReplyAsTheLineWould)
{
    sim::KviReader reader(sample());
    reader.setRealSpeed(true);
    platform::SerialPort port;
    ASSERT_TRUE(device::OpenKviPort(port, reader.portPath()));
    // 40 page reads: 40 x (8 + 533) bytes of 11 bits at 460,800 baud = 517 ms on the line.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 40; ++i) {
        port.Write(device::KviReadRequest(600 + i));
        ASSERT_EQ(port.Read(533).size(), 533);
    }
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double line = 40.0 * (8 + 533) * 11 * 1000 / 460800;
    EXPECT_GE(ms, line * 0.98);
}

} // namespace
