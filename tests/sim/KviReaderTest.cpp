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
    port.SetReadTimeout(100);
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
