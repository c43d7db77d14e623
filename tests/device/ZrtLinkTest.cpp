/*
 * Pins down the ZRT wire format byte by byte, without a device or a socket: built requests and
 * frames are compared with literal hex, and the reply checks are fed good and damaged bytes. A
 * request is an eight-byte header whose last byte is the check, normally followed by the line end
 * 0D 0A; block and length travel low byte first. The tests share no state, so their order is free,
 * and most comparisons go through toHex so that a failure prints readable bytes.
 */
#include <gtest/gtest.h>

#include "device/Crc8.h"
#include "device/ZrtLink.h"
#include "testsupport/TestSupport.h"

using testsupport::hex;
using testsupport::toHex;

namespace
{

// Every row of the device's command table, as the bytes that go on the wire.
TEST(ZrtLinkRequests, CommandTableBytes)
{
    // wire holds the whole request with its line end, so a missing or extra byte fails the row as
    // surely as a wrong one.
    struct Case {
        const char* what;
        QByteArray request;
        const char* wire;
    };
    using namespace device;
    // Pages share the block field with blocks: page n is sent as 0x8000 + 100 + n, so page 899 is
    // 0x83E7 and goes out as E7 83. The length leaves out the line end: 261 is 4 + 256 + 1, 533 is
    // 4 + 528 + 1, and 293 adds a 32-byte name to the first.
    const Case cases[] = {
        {"read block 0", ReadBlockRequest(0), "0B 01 00 00 00 05 01 A4 0D 0A"},
        {"read block 511", ReadBlockRequest(511), "0B 01 FF 01 00 05 01 AC 0D 0A"},
        {"read long-term block", ReadBlockRequest(8), "0B 01 08 00 00 04 01 6E 0D 0A"},
        {"read page 0", ReadPageRequest(0), "0B 01 64 80 00 15 02 4E 0D 0A"},
        {"read page 899", ReadPageRequest(899), "0B 01 E7 83 00 15 02 25 0D 0A"},
        {"ready probe", ProbeRequest(), "0B 01 00 00 01 00 00 A4 0D 0A"},
        {"identification", IdentificationRequest(), "0B 01 00 00 02 00 00 6E 0D 0A"},
        {"clock read", ClockReadRequest(), "0B 01 00 00 04 00 07 5C 0D 0A"},
        {"raw write block 36", WriteBlockRequest(36), "0B 02 24 00 00 05 01 BA 0D 0A"},
        {"raw write page 5", WritePageRequest(5), "0B 02 69 80 00 15 02 45 0D 0A"},
        {"normalisation write", WriteRecordRequest(kWriteNormalisation, 0), "0B 02 00 00 01 25 01 C7 0D 0A"},
        {"mode write", WriteRecordRequest(kWriteRecord, 1), "0B 02 01 00 02 25 01 DE 0D 0A"},
        {"settings write", WriteRecordRequest(kWriteRecord, 5), "0B 02 05 00 02 25 01 C1 0D 0A"},
        {"identification write, first half", WriteRecordRequest(kWriteIdentification, 6),
         "0B 02 06 00 03 25 01 C3 0D 0A"},
        {"identification write, second half", WriteRecordRequest(kWriteIdentification, 7),
         "0B 02 07 00 03 25 01 10 0D 0A"},
        {"clock write", ClockWriteRequest(), "0B 02 00 00 04 28 00 D9 0D 0A"},
        {"Wi-Fi key write", WifiKeyWriteRequest(), "0B 02 00 00 05 09 00 B7 0D 0A"},
        {"monitoring poll", StatusRequest(), "0B 03 00 00 00 00 A2 D2 0D 0A"},
        {"service status", StatusRequest(kStatusPlainArg), "0B 03 00 00 00 00 00 4C 0D 0A"},
        {"service: sensor 3, take zero, outputs 1 and 3", ServiceRequest(2, kServiceTakeZero, 0x05),
         "0B 05 00 00 02 01 05 02 0D 0A"},
        {"restart", RestartRequest(), "0B 05 01 00 00 00 00 5C 0D 0A"},
        {"reach preview", ReachPreviewRequest(0x1234, 0x0456), "0B 06 34 12 00 56 04 AB 0D 0A"},
        {"keep-alive", KeepAliveRequest(), "0B AA 00 00 00 00 00 16 0D 0A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toHex(c.request), toHex(hex(c.wire))) << c.what;
}

TEST(ZrtLinkRequests, SerialReaderHeaderHasNoLineEnd)
{
    // Dropping the line end must not touch the header or its check byte, hence the comparison with
    // the first eight bytes.
    EXPECT_EQ(toHex(device::BuildRequest(device::kOpRead, 512, 0, 533, device::LineEnd::None)),
              toHex(device::BuildRequest(device::kOpRead, 512, 0, 533).left(8)));
    EXPECT_EQ(device::BuildRequest(device::kOpRead, 0, 0, 261, device::LineEnd::None).size(), 8);
}

TEST(ZrtLinkRequests, ParseRequestReadsTheHeaderFields)
{
    const device::TRequestHeader h = device::ParseRequest(device::ReadPageRequest(3));
    EXPECT_EQ(h.start, 0x0B);
    EXPECT_EQ(h.operation, device::kOpRead);
    // Page 3 as a block number: 0x8000 + 100 + 3.
    EXPECT_EQ(h.block, 0x8067);
    EXPECT_EQ(h.subCommand, 0);
    EXPECT_EQ(h.length, 533);
    EXPECT_EQ(h.check, 0x0A);
}

// Bytes 0, 1, 2 and so on, so a shifted or reordered payload does not compare equal.
QByteArray counting(int n)
{
    QByteArray out(n, '\0');
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<char>(i);
    return out;
}

TEST(ZrtLinkFrames, DataFramesWithAndWithoutLineEnd)
{
    const QByteArray tcp = device::BuildDataFrame(3, counting(256));
    // 2 bytes of block, 2 of length, 256 of data, 1 check byte and 2 of line end.
    ASSERT_EQ(tcp.size(), 263);
    EXPECT_EQ(toHex(tcp.left(4)), toHex(hex("03 00 05 01")));
    EXPECT_EQ(toHex(tcp.mid(4, 256)), toHex(counting(256)));
    EXPECT_EQ(toHex(tcp.right(3)), toHex(hex("D5 0D 0A")));

    const QByteArray serial = device::BuildDataFrame(3, counting(256), device::LineEnd::None);
    EXPECT_EQ(toHex(serial), toHex(tcp.left(261)));

    const QByteArray page = device::BuildDataFrame(device::PageBlock(5), QByteArray(528, '\x5A'));
    ASSERT_EQ(page.size(), 535);
    EXPECT_EQ(toHex(page.left(4)), toHex(hex("69 80 15 02")));
    EXPECT_EQ(toHex(page.right(3)), toHex(hex("91 0D 0A")));
    EXPECT_EQ(device::FrameHead(page).block, 0x8069);
    EXPECT_EQ(device::FrameHead(page).length, 533);
}

TEST(ZrtLinkFrames, NamedClockAndKeyFrames)
{
    const QByteArray name = QByteArray("Ivanov");
    const QByteArray named = device::BuildNamedFrame(1, QByteArray(256, '\x11'), name);
    // 4 + 256 + 32 + 1 + 2; the length field says 0x0125 = 293, without the line end.
    ASSERT_EQ(named.size(), 295);
    EXPECT_EQ(toHex(named.left(4)), toHex(hex("01 00 25 01")));
    // The six letters are filled up with zero bytes to the fixed width of 32.
    EXPECT_EQ(named.mid(260, 32), name + QByteArray(26, '\0'));
    EXPECT_EQ(toHex(named.right(3)), toHex(hex("39 0D 0A")));

    // The seven values all differ, so two exchanged fields would show; each goes out as one binary
    // byte, 59 as 3B.
    const device::TDeviceClock clock{30, 59, 23, 31, 12, 99, 5};
    const QByteArray clockFrame = device::BuildClockFrame(clock, name);
    ASSERT_EQ(clockFrame.size(), 42);
    EXPECT_EQ(toHex(clockFrame.left(7)), toHex(hex("1E 3B 17 1F 0C 63 05")));
    EXPECT_EQ(clockFrame.mid(7, 32), name + QByteArray(26, '\0'));
    EXPECT_EQ(toHex(clockFrame.right(3)), toHex(hex("FB 0D 0A")));

    EXPECT_EQ(toHex(device::BuildWifiKeyFrame("vamp7391")), toHex(QByteArray("vamp7391") + hex("99 0D 0A")));
    // A key shorter than eight bytes is zero padded before the check byte, and its inner space is
    // kept.
    EXPECT_EQ(toHex(device::BuildWifiKeyFrame("ab cd")),
              toHex(QByteArray("ab cd") + hex("00 00 00 71 0D 0A")));
}

TEST(ZrtLinkReplies, EchoAckAndCheckedReplies)
{
    // The first value may lack the page bit 0x8000, but a difference in the low bits is refused.
    EXPECT_TRUE(device::EchoMatches(0x0064, 0x8064));
    EXPECT_TRUE(device::EchoMatches(0x8064, 0x8064));
    EXPECT_FALSE(device::EchoMatches(0x0065, 0x8064));
    EXPECT_FALSE(device::EchoMatches(0x0004, 0x0005));

    // The third byte is free; the first two must be AA BB, and a one-byte reply is refused.
    EXPECT_TRUE(device::AckAccepted(hex("AA BB 00")));
    EXPECT_TRUE(device::AckAccepted(hex("AA BB 7F")));
    EXPECT_FALSE(device::AckAccepted(hex("AA 00 00")));
    EXPECT_FALSE(device::AckAccepted(hex("AA BC 00")));
    EXPECT_FALSE(device::AckAccepted(hex("AA")));

    // 63 bytes and their check make the reply; changing byte 10 afterwards leaves a stale check
    // byte.
    QByteArray status(63, '\x07');
    status.append(static_cast<char>(device::Crc8(status)));
    EXPECT_TRUE(device::CheckedReplyOk(status));
    status[10] = 0;
    EXPECT_FALSE(device::CheckedReplyOk(status));
    EXPECT_FALSE(device::CheckedReplyOk(QByteArray()));
}

} // namespace
