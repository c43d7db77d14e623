/*
 * Runs the block, clock and key exchanges over a local TCP connection against a simulated recorder
 * and compares the bytes on the wire with literal ones. The fixture starts the device on a known
 * image, connects the client, and lets each test look at the last header and frame the device
 * received. Expected bytes are mostly written out as hex instead of built with the production
 * code, so a change of layout shows up here. The bit, name and clock conversions at the end of the
 * chain are checked directly, without a connection.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "device/BitRoutines.h"
#include "device/Crc8.h"
#include "device/ParamBlockExchange.h"
#include "platform/TcpClient.h"
#include "sim/ZrtDevice.h"
#include "testsupport/TestSupport.h"

using sim::Fault;
using sim::FaultRule;
using testsupport::hex;
using testsupport::toHex;

namespace
{

records::TRecorderImage numberedImage()
{
    records::TRecorderImage image;
    // Because 13 is odd, the 256 bytes of a run all differ, and i / 256 shifts each following run
    // by one: offset 0 gives 0, offset 256 gives 1. A block read from a neighbouring place
    // therefore cannot compare equal.
    for (std::size_t i = 0; i < records::kFilledSize; ++i)
        image.data()[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
    return image;
}

QByteArray withLineEnd(QByteArray bytes)
{
    return bytes + QByteArray("\r\n");
}

// The device is declared before the client, so it is already listening when SetUp asks for its
// port and is destroyed only after the client has gone.
class ParamBlockExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client.host = QStringLiteral("127.0.0.1");
        client.port = device.port();
        client.readTimeoutMs = testsupport::kReplyTimeoutMs;
        client.Connect();
    }

    QByteArray lastHeader() const
    {
        // last() must not be called on an empty list. The empty array makes the comparison in the
        // test fail instead.
        return device.requests().isEmpty() ? QByteArray() : device.requests().last().header;
    }
    QByteArray lastFrame() const
    {
        return device.requests().isEmpty() ? QByteArray() : device.requests().last().frame;
    }

    sim::ZrtDevice device{numberedImage()};
    platform::TcpClient client;
};

TEST_F(ParamBlockExchangeTest, BlockReadsSendTheirRequestAndTakeOnlyGoodBlocks)
{
    struct Case {
        int block;
        const char* request;
    };
    // The block number travels low byte first: 419 is 0x01A3 and is sent as A3 01. The two bytes
    // before the check byte are a length, also low byte first, so 05 01 is 261.
    const Case cases[] = {
        {0, "0B 01 00 00 00 05 01 A4 0D 0A"},   {5, "0B 01 05 00 00 05 01 68 0D 0A"},
        {8, "0B 01 08 00 00 04 01 6E 0D 0A"},   {40, "0B 01 28 00 00 05 01 62 0D 0A"},
        {419, "0B 01 A3 01 00 05 01 30 0D 0A"},
    };
    for (const Case& c : cases) {
        QByteArray data;
        EXPECT_EQ(device::ReadParamBlock(client, c.block, &data), device::BlockCheck::Good) << c.block;
        EXPECT_EQ(toHex(lastHeader()), toHex(hex(c.request))) << c.block;
        EXPECT_EQ(data, device.block(c.block)) << c.block;
    }

    // A rejected reply must leave the caller's buffer as it was, so it is filled with a marker
    // that no reply contains.
    const QByteArray before("kept");
    QByteArray data = before;
    device.addFault(FaultRule::On(Fault::BadCrc));
    EXPECT_EQ(device::ReadParamBlock(client, 36, &data), device::BlockCheck::BadCrc);
    EXPECT_EQ(data, before);
    device.addFault(FaultRule::On(Fault::WrongEcho));
    EXPECT_EQ(device::ReadParamBlock(client, 36, &data), device::BlockCheck::WrongBlock);
    EXPECT_EQ(data, before);
    // No reply at all is reported by an exception, not by a BlockCheck value.
    device.addFault(FaultRule::On(Fault::Silence));
    EXPECT_THROW(device::ReadParamBlock(client, 36, &data), platform::LinkError);
}

TEST_F(ParamBlockExchangeTest, NamedWriteSendsRecordAndNameCutTo32Bytes)
{
    QByteArray record(256, '\0');
    for (int i = 0; i < 256; ++i)
        record[i] = static_cast<char>(255 - i);
    const QString longName = QStringLiteral("Константинопольский-Задунайский Александр"); // 41 characters
    ASSERT_GT(longName.size(), 32);

    const QByteArray reply = device::WriteParamBlock(client, 1, device::kWriteRecord, record, longName);

    EXPECT_EQ(toHex(reply), toHex(hex("AA BB 00")));
    EXPECT_EQ(toHex(lastHeader()), toHex(hex("0B 02 01 00 02 25 01 DE 0D 0A")));
    const QByteArray frame = lastFrame();
    // 4 bytes of head, 256 of record, 32 of name, 1 check byte and 2 of line end make 295. The
    // length in the header and head, 25 01, is 293 because it leaves out the line end.
    ASSERT_EQ(frame.size(), 295);
    EXPECT_EQ(toHex(frame.left(4)), toHex(hex("01 00 25 01")));
    EXPECT_EQ(frame.mid(4, 256), record);
    // The name goes out in Windows-1251, one byte per letter, so 32 characters fill 32 bytes. The
    // cut falls right after the space before the third word, and that space is kept.
    const QByteArray expectedName =
        QByteArray("\xCA\xEE\xED\xF1\xF2\xE0\xED\xF2\xE8\xED\xEE\xEF\xEE\xEB\xFC\xF1"
                   "\xEA\xE8\xE9-\xC7\xE0\xE4\xF3\xED\xE0\xE9\xF1\xEA\xE8\xE9 ");
    ASSERT_EQ(expectedName.size(), 32);
    EXPECT_EQ(toHex(frame.mid(260, 32)), toHex(expectedName));
    // The check byte covers head, record and name, which are bytes 0 to 291.
    EXPECT_EQ(static_cast<std::uint8_t>(frame[292]), device::Crc8(frame.left(292)));
    EXPECT_EQ(frame.right(2), QByteArray("\r\n"));
    EXPECT_EQ(device.block(1), record);
    EXPECT_EQ(device.lastName(), expectedName);
}

TEST_F(ParamBlockExchangeTest, RawWriteSendsThe263ByteFrame)
{
    const QByteArray data(256, 'x');
    device::WriteRawBlock(client, 37, data);
    EXPECT_EQ(
        toHex(lastHeader()),
        toHex(withLineEnd(hex("0B 02 25 00 00 05 01") +
                          QByteArray(1, static_cast<char>(device::Crc8(hex("0B 02 25 00 00 05 01")))))));
    const QByteArray frame = lastFrame();
    // Without a name field the frame is 4 + 256 + 1 + 2 bytes, and its length field drops to 261
    // (05 01).
    ASSERT_EQ(frame.size(), 263);
    EXPECT_EQ(toHex(frame.left(4)), toHex(hex("25 00 05 01")));
    EXPECT_EQ(device.block(37), data);
}

TEST_F(ParamBlockExchangeTest, ClockReadReportsBothChecks)
{
    device::ClockReading reading = device::ReadDeviceClock(client);
    EXPECT_EQ(toHex(lastHeader()), toHex(hex("0B 01 00 00 04 00 07 5C 0D 0A")));
    EXPECT_TRUE(reading.good);
    EXPECT_EQ(reading.computedCrc, reading.receivedCrc);

    device.addFault(FaultRule::On(Fault::BadCrc));
    reading = device::ReadDeviceClock(client);
    EXPECT_FALSE(reading.good);
    // The simulated fault inverts the check byte. The reading still carries both values, so a
    // caller can show what was expected and what came.
    EXPECT_EQ(reading.receivedCrc, static_cast<std::uint8_t>(reading.computedCrc ^ 0xFF));
}

TEST(DeviceClockAt, YearWithoutHundredsAndSundayAsOne)
{
    struct Case {
        QDateTime when;
        const char* bytes;
    };
    // The order is second, minute, hour, day, month, year, weekday. For the first case 1E 3B 17 is
    // 30, 59, 23, then 1F 0C 63 is 31, 12, 99. Qt counts Monday as 1 and Sunday as 7, while the
    // device wants Sunday as 1, so Thursday goes from 4 to 5.
    const Case cases[] = {
        {QDateTime(QDate(2099, 12, 31), QTime(23, 59, 30)), "1E 3B 17 1F 0C 63 05"}, // Thursday
        {QDateTime(QDate(2000, 1, 2), QTime(0, 0, 0)), "00 00 00 02 01 00 01"},      // Sunday, year 00
        {QDateTime(QDate(2100, 3, 6), QTime(12, 5, 9)), "09 05 0C 06 03 00 07"},     // Saturday, year 00
        {QDateTime(QDate(2024, 2, 29), QTime(8, 1, 2)), "02 01 08 1D 02 18 05"},     // Thursday
    };
    for (const Case& c : cases) {
        const std::optional<device::TDeviceClock> clock = device::DeviceClockAt(c.when);
        ASSERT_TRUE(clock.has_value());
        // Reading the struct as raw memory requires its seven one-byte fields to lie in wire order
        // without padding.
        EXPECT_EQ(toHex(QByteArray(reinterpret_cast<const char*>(&*clock), 7)), toHex(hex(c.bytes)))
            << c.when.toString().toStdString();
    }
    EXPECT_FALSE(device::DeviceClockAt(QDateTime()).has_value());
}

TEST_F(ParamBlockExchangeTest, ClockWriteSendsHeaderAnd42ByteFrame)
{
    const device::TDeviceClock clock =
        *device::DeviceClockAt(QDateTime(QDate(2099, 12, 31), QTime(23, 59, 30)));
    device::WriteDeviceClock(client, clock, QStringLiteral("Иванов И.И."));
    // The length 28 00 is 40: 7 clock bytes, 32 of name and the check byte. The line end brings
    // the frame to 42, and it has no 4-byte head.
    EXPECT_EQ(toHex(lastHeader()), toHex(hex("0B 02 00 00 04 28 00 D9 0D 0A")));
    const QByteArray name = QByteArray("\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.") + QByteArray(21, '\0');
    EXPECT_EQ(toHex(lastFrame()), toHex(hex("1E 3B 17 1F 0C 63 05") + name + hex("E0 0D 0A")));
    EXPECT_EQ(toHex(device.lastClock()), toHex(hex("1E 3B 17 1F 0C 63 05")));
}

TEST_F(ParamBlockExchangeTest, WifiKeyWriteSendsKeyAndItsCheck)
{
    EXPECT_EQ(toHex(device::WriteWifiKey(client, "abcdefgh")), toHex(hex("AA BB 00")));
    EXPECT_EQ(toHex(lastHeader()), toHex(hex("0B 02 00 00 05 09 00 B7 0D 0A")));
    EXPECT_EQ(toHex(lastFrame()), toHex(QByteArray("abcdefgh") + hex("E9 0D 0A")));
    EXPECT_EQ(device.wifiKey(), QByteArray("abcdefgh"));
}

TEST(BitRoutines, FirstSetBitBitMaskSetBitTestBit)
{
    const struct {
        std::uint8_t byte;
        // Two results lie outside 0 to 7: no bit set gives 8, and all bits set gives -1.
        int first;
    } firstCases[] = {{0x01, 0}, {0x80, 7}, {0x00, 8}, {0xFF, -1}, {0x06, 1}, {0x7F, 0}, {0xFE, 1}};
    for (const auto& c : firstCases)
        EXPECT_EQ(device::FirstSetBit(c.byte), c.first) << int(c.byte);
    const struct {
        int n;
        std::uint8_t mask;
    } maskCases[] = {{-1, 0x00}, {0, 0x01}, {2, 0x04}, {7, 0x80}, {8, 0x00}};
    for (const auto& c : maskCases)
        EXPECT_EQ(device::BitMask(c.n), c.mask) << c.n;
    // An out-of-range bit has the mask 0, so setting it leaves the value unchanged.
    EXPECT_EQ(device::SetBit(-1, 0x12), 0x12);
    EXPECT_EQ(device::SetBit(0, 0x12), 0x13);
    EXPECT_EQ(device::SetBit(7, 0x12), 0x92);
    EXPECT_EQ(device::TestBit(4, 0x10), 1);
    EXPECT_EQ(device::TestBit(3, 0x10), 0);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(device::FirstSetBit(device::BitMask(n)), n);
}

TEST(NameField, CutTo32BytesAndZeroPadded)
{
    EXPECT_EQ(device::NameField(QString()), QByteArray(32, '\0'));
    EXPECT_EQ(device::NameField(QStringLiteral("Ан")), QByteArray("\xC0\xED") + QByteArray(30, '\0'));
    // A name that fills the field has no terminating zero.
    EXPECT_EQ(device::NameField(QString(40, QLatin1Char('z'))), QByteArray(32, 'z'));
}

} // namespace
