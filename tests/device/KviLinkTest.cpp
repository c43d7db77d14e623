/*
 * Tests the KVI link on two levels: the request, frame and reply-check functions on fixed bytes,
 * and whole transfers against a simulated reader. For a transfer the fixture builds an image,
 * gives it to the reader and opens the port on the reader's path. Tests then add fault rules, run
 * KviReadImage or KviWriteBlocks and compare the result, the bytes and the reader's request log.
 * Rules and log belong to the reader and persist between transfers, so tests that run several
 * cases clear both before each one.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cstring>
#include <vector>

#include "device/Crc8.h"
#include "device/KviLink.h"
#include "platform/SerialPort.h"
#include "records/RecorderImage.h"
#include "sim/KviReader.h"
#include "sim/RecorderImageBuilder.h"
#include "testsupport/TestSupport.h"

using namespace device;
using testsupport::hex;
using testsupport::toHex;

namespace
{

struct WireCase {
    const char* name;
    QByteArray bytes;
    const char* expected;
};

// A request holds 0B, the operation, the block number with its low byte first, a zero, the frame
// length with its low byte first, and the CRC. Block 1411 is 0x0583 and goes out as 83 05. The
// length 05 01 is 261, a frame with 256 data bytes, and 15 02 is 533, one with 528; the change
// comes at block 512.
TEST(KviWire, RequestsAsTheReaderExpectsThem)
{
    const WireCase cases[] = {
        {"read block 0", KviReadRequest(0), "0B 01 00 00 00 05 01 A4"},
        {"read block 511", KviReadRequest(511), "0B 01 FF 01 00 05 01 AC"},
        {"read block 512", KviReadRequest(512), "0B 01 00 02 00 15 02 9E"},
        {"read block 1411", KviReadRequest(1411), "0B 01 83 05 00 15 02 FB"},
        {"write block 0", KviWriteRequest(0), "0B 02 00 00 00 05 01 5D"},
        {"write block 8", KviWriteRequest(8), "0B 02 08 00 00 05 01 63"},
    };
    for (const WireCase& c : cases)
        EXPECT_EQ(toHex(c.bytes), QString::fromLatin1(c.expected)) << c.name;
    // Reads accept blocks 0 to 1411, but writes stop at 511, the last of the 256-byte blocks, so
    // 512 is refused here although it can be read.
    EXPECT_THROW(KviReadRequest(1412), std::out_of_range);
    EXPECT_THROW(KviReadRequest(-1), std::out_of_range);
    EXPECT_THROW(KviWriteRequest(512), std::out_of_range);
}

// The frame is two bytes of block number, two of length, 256 of data and one of CRC: 2 + 2 + 256 +
// 1 = 261. The CRC covers the 260 bytes before it, header included.
TEST(KviWire, WriteFrameOfBlock3)
{
    QByteArray data(256, '\0');
    // Gives each of the 256 positions a different value, so a shifted or swapped byte would show.
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i ^ 0x5A);
    const QByteArray frame = KviWriteFrame(3, data);
    ASSERT_EQ(frame.size(), 261);
    EXPECT_EQ(toHex(frame.left(4)), QStringLiteral("03 00 05 01"));
    EXPECT_EQ(frame.mid(4, 256), data);
    EXPECT_EQ(static_cast<std::uint8_t>(frame.back()), Crc8(frame.left(260)));
}

TEST(KviWire, BlockOffsetsAndReplyChecks)
{
    // Blocks below 512 lie 256 bytes apart and those from 512 on 528 bytes apart: 511 * 256 =
    // 130816, and block 1411 starts at 131072 + 528 * 899 = 605744. Adding its 528 bytes gives
    // 606272, which must be the readable size.
    EXPECT_EQ(KviBlockOffset(0), 0u);
    EXPECT_EQ(KviBlockOffset(511), 130816u);
    EXPECT_EQ(KviBlockOffset(512), 131072u);
    EXPECT_EQ(KviBlockOffset(1411), 131072u + 528u * 899u);
    EXPECT_EQ(KviBlockOffset(1411) + KviBlockDataSize(1411), kvi::kReadableSize);

    QByteArray frame = hex("07 00 05 01") + QByteArray(256, '\x11');
    frame.append(static_cast<char>(Crc8(frame)));
    EXPECT_EQ(CheckKviReply(frame, 7), KviReplyCheck::Good);
    // The CRC is right here and only the number differs, so a sound reply to another request is
    // still refused.
    EXPECT_EQ(CheckKviReply(frame, 8), KviReplyCheck::WrongBlock);
    QByteArray damaged = frame;
    // Byte 10 lies in the data, behind the four header bytes, so the block number still matches
    // and only the CRC can give the damage away.
    damaged[10] = '\x12';
    EXPECT_EQ(CheckKviReply(damaged, 7), KviReplyCheck::BadCrc);

    // Only the first two bytes decide, but three must be there: the value of the third does not
    // matter, its absence does.
    EXPECT_TRUE(KviAckAccepted(hex("AA BB 00")));
    EXPECT_TRUE(KviAckAccepted(hex("AA BB 7F")));
    EXPECT_FALSE(KviAckAccepted(hex("AA BC 00")));
    EXPECT_FALSE(KviAckAccepted(hex("AA BB")));
}

// The link against the reader simulator on a pseudo-terminal, unpaced, with short time-outs.
class KviTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        image = sim::RecorderImageBuilder::build(7, sim::RecorderImageBuilder::full());
        reader = std::make_unique<sim::KviReader>(image);
        reader->setRealSpeed(false);
        ASSERT_TRUE(OpenKviPort(port, reader->portPath(), kvi::kBaudRate, settings))
            << port.ErrorString().toStdString();
    }
    void TearDown() override
    {
        // The port is closed before the reader goes, so the link's end is released while the other
        // end still exists.
        port.Close();
        reader.reset();
    }
    // Counts the logged requests whose second byte is the read operation; writes are left out.
    int readRequests() const
    {
        int n = 0;
        for (const auto& r : reader->requests())
            n += static_cast<std::uint8_t>(r.header[1]) == kvi::kOpRead ? 1 : 0;
        return n;
    }

    const KviSettings settings{.readTimeoutMs = testsupport::kReplyTimeoutMs,
                               .writeTimeoutMs = testsupport::kReplyTimeoutMs,
                               .paramPauseMs = 0};
    // The test's own copy of what the reader was given, used as the expected bytes.
    records::TRecorderImage image;
    std::unique_ptr<sim::KviReader> reader;
    platform::SerialPort port;
};

TEST_F(KviTransferTest, FullReadEqualsTheReadersBytesAndLeavesTheTailAlone)
{
    // The 0xEE filling makes the tail checkable: the image buffer is larger than the part that can
    // be read, and a stray write past that part would change the filling.
    std::vector<std::uint8_t> dest(records::kImageSize, 0xEE);
    std::vector<int> progress;
    const KviReadResult r = KviReadImage(port, dest, [&](int done) { progress.push_back(done); }, settings);
    EXPECT_EQ(r.outcome, KviReadOutcome::Done);
    EXPECT_EQ(r.blocksDone, 1412);
    EXPECT_EQ(r.failedAttempts, 0);
    EXPECT_EQ(std::memcmp(dest.data(), image.data(), kvi::kReadableSize), 0);
    for (std::size_t i = kvi::kReadableSize; i < dest.size(); ++i)
        ASSERT_EQ(dest[i], 0xEE) << "tail byte " << i;
    // The callback gets the running count of finished blocks, once per block, so it starts at 1
    // and not at 0.
    ASSERT_EQ(progress.size(), 1412u);
    EXPECT_EQ(progress.front(), 1);
    EXPECT_EQ(progress.back(), 1412);
    const auto requests = reader->requests();
    // One request per block shows that nothing was asked twice.
    ASSERT_EQ(requests.size(), 1412);
    EXPECT_EQ(toHex(requests[0].header), QStringLiteral("0B 01 00 00 00 05 01 A4"));
    EXPECT_EQ(toHex(requests[511].header), QStringLiteral("0B 01 FF 01 00 05 01 AC"));
    EXPECT_EQ(toHex(requests[512].header), QStringLiteral("0B 01 00 02 00 15 02 9E"));
    EXPECT_EQ(toHex(requests[1411].header), QStringLiteral("0B 01 83 05 00 15 02 FB"));
}

// The faults to inject and the outcome, failure count and finished blocks they must lead to.
struct BudgetCase {
    const char* name;
    QList<sim::FaultRule> faults;
    KviReadOutcome outcome;
    int failedAttempts;
    int blocksDone;
};

// Builds a fault for read requests of one block; skip defaults to 0.
sim::FaultRule rule(sim::Fault kind, int block, int times, int skip = 0)
{
    sim::FaultRule r = sim::FaultRule::On(kind, kvi::kOpRead, block, times);
    r.skip = skip;
    return r;
}

// Ten failures are tolerated over a whole transfer and the eleventh ends it, wherever they fall.
// In the fourth case block 1 uses up ten, so a single bad reply at block 700 is the eleventh, and
// blocks 0 to 699 are done. The area in which the last failure falls and its kind choose the
// outcome: block 1000 with a wrong number gives PageWrongBlock although the first five failures
// were silences at block 2.
TEST_F(KviTransferTest, OneFailureBudgetForTheWholeTransfer)
{
    using sim::Fault;
    const BudgetCase cases[] = {
        {"ten bad replies spread over both areas are tolerated",
         {rule(Fault::BadCrc, 3, 4), rule(Fault::WrongEcho, 500, 3), rule(Fault::BadCrc, 900, 3)},
         KviReadOutcome::Done,
         10,
         1412},
        {"the eleventh bad CRC in the parameter area ends it",
         {rule(Fault::BadCrc, 5, 11)},
         KviReadOutcome::ParamBadCrc,
         11,
         5},
        {"the previous block's number with a right CRC counts as a failure",
         {rule(Fault::WrongEcho, 9, sim::FaultRule::kAlways)},
         KviReadOutcome::ParamWrongBlock,
         11,
         9},
        {"failures early in the parameter area use up the budget of the operative area",
         {rule(Fault::BadCrc, 1, 10), rule(Fault::BadCrc, 700, 1)},
         KviReadOutcome::PageBadCrc,
         11,
         700 - 512 + 512},
        {"a wrong page number ends it with the operative area's outcome",
         {rule(Fault::Silence, 2, 5), rule(Fault::WrongEcho, 1000, 6)},
         KviReadOutcome::PageWrongBlock,
         11,
         1000},
        {"a short reply and silence are failures too",
         {rule(Fault::ShortReply, 20, 5), rule(Fault::Silence, 21, 5)},
         KviReadOutcome::Done,
         10,
         1412},
    };
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, rules would carry over: the one for block 9 never runs out and would spoil
        // the cases after it. The log is cleared for the count of requests below.
        reader->clearFaults();
        reader->clearLog();
        for (const auto& f : c.faults)
            reader->addFault(f);
        std::vector<std::uint8_t> dest(records::kImageSize, 0);
        const KviReadResult r = KviReadImage(port, dest, {}, settings);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.failedAttempts, c.failedAttempts);
        EXPECT_EQ(r.blocksDone, c.blocksDone);
        // Each request either delivers a block or fails, so the two counts add up: 1412 + 10 =
        // 1422 for a finished read, 5 + 11 = 16 for the second case.
        EXPECT_EQ(readRequests(), c.blocksDone + c.failedAttempts);
        if (c.outcome == KviReadOutcome::Done) {
            EXPECT_EQ(std::memcmp(dest.data(), image.data(), kvi::kReadableSize), 0);
        }
    }
}

TEST_F(KviTransferTest, ALateReplyNeverPassesForTheNextOne)
{
    // The reply to block 4 comes after the time-out, while block 4 is asked again: the stale frame is
    // dropped before the next request and the data still lands at the right place.
    sim::FaultRule late = rule(sim::Fault::LateReply, 4, 1);
    // Half a second longer than the link waits, so the first attempt at block 4 has surely timed
    // out when the frame arrives.
    late.param = testsupport::kReplyTimeoutMs + 500;
    reader->addFault(late);
    reader->addFault(rule(sim::Fault::SurplusBytes, 6, 1));
    std::vector<std::uint8_t> dest(records::kImageSize, 0);
    const KviReadResult r = KviReadImage(port, dest, {}, settings);
    EXPECT_EQ(r.outcome, KviReadOutcome::Done);
    // A bound and not an exact count, because it depends on timing whether the late frame disturbs
    // a second attempt.
    EXPECT_LE(r.failedAttempts, 2);
    EXPECT_EQ(std::memcmp(dest.data(), image.data(), kvi::kReadableSize), 0);
}

TEST_F(KviTransferTest, AReaderThatHangsUpIsAPortFailure)
{
    reader->addFault(rule(sim::Fault::DropConnection, 30, 1));
    std::vector<std::uint8_t> dest(records::kImageSize, 0);
    const KviReadResult r = KviReadImage(port, dest, {}, settings);
    EXPECT_EQ(r.outcome, KviReadOutcome::PortFailure);
    // Blocks 0 to 29 arrived before the reader hung up on block 30. The loss of the port has an
    // outcome of its own, apart from the bad replies that use up the budget.
    EXPECT_EQ(r.blocksDone, 30);
    EXPECT_FALSE(r.portError.isEmpty());
}

TEST_F(KviTransferTest, WritesTheHeadOfTheImageAndTheReaderStoresIt)
{
    records::TRecorderImage edited = image;
    // The cast keeps the low eight bits: i = 20 gives 261, stored as 5.
    for (std::size_t i = 0; i < 9 * 256; ++i)
        edited.data()[i] = static_cast<std::uint8_t>(i * 13 + 1);
    std::vector<int> progress;
    const KviWriteResult w =
        KviWriteBlocks(port, 0, 9, std::span<const std::uint8_t>(edited.data(), edited.size()),
                       [&](int n) { progress.push_back(n); });
    EXPECT_TRUE(w.done);
    EXPECT_EQ(w.blocksWritten, 9);
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const records::TRecorderImage stored = reader->image();
    EXPECT_EQ(std::memcmp(stored.data(), edited.data(), 9 * 256), 0);
    // Everything behind the nine written blocks must still be the original image, so a write that
    // ran too far would be caught.
    EXPECT_EQ(std::memcmp(stored.data() + 9 * 256, image.data() + 9 * 256, records::kImageSize - 9 * 256), 0);
    const auto requests = reader->requests();
    ASSERT_EQ(requests.size(), 9);
    EXPECT_EQ(toHex(requests[0].header), QStringLiteral("0B 02 00 00 00 05 01 5D"));
    EXPECT_EQ(toHex(requests[8].header), QStringLiteral("0B 02 08 00 00 05 01 63"));
    EXPECT_EQ(toHex(requests[3].frame.left(4)), QStringLiteral("03 00 05 01"));
    EXPECT_EQ(static_cast<std::uint8_t>(requests[3].frame.back()), Crc8(requests[3].frame.left(260)));
}

struct AckCase {
    const char* name;
    QByteArray ack; // the reader's answer to block 4
    // Counts the blocks accepted before the write ended: 9 is the whole write, 4 means that blocks
    // 0 to 3 went through.
    int blocksWritten;
};

TEST_F(KviTransferTest, AnAcknowledgementBeginsAaBb)
{
    const AckCase cases[] = {
        {"AA BB 00 is accepted", hex("AA BB 00"), 9},
        {"AA BB FF is accepted", hex("AA BB FF"), 9},
        {"AA BC stops the write at that block", hex("AA BC 00"), 4},
        {"two bytes are no acknowledgement", hex("AA BB"), 4},
    };
    for (const AckCase& c : cases) {
        SCOPED_TRACE(c.name);
        reader->clearFaults();
        reader->clearLog();
        sim::FaultRule bad = sim::FaultRule::On(sim::Fault::BadAck, kvi::kOpWrite, 4, 1);
        bad.bytes = c.ack;
        reader->addFault(bad);
        const KviWriteResult w =
            KviWriteBlocks(port, 0, 9, std::span<const std::uint8_t>(image.data(), image.size()));
        // A refused acknowledgement ends the write without being a port failure, so a caller has
        // to look at done as well as portFailure.
        EXPECT_EQ(w.done, c.blocksWritten == 9);
        EXPECT_EQ(w.blocksWritten, c.blocksWritten);
        EXPECT_FALSE(w.portFailure);
        // No retry: nothing is sent after the block that was refused.
        EXPECT_EQ(reader->requests().size(), c.blocksWritten == 9 ? 9 : 5);
    }
}

TEST_F(KviTransferTest, BytesLeftFromAnEarlierReplyAreNotTakenForTheAcknowledgement)
{
    // A read reply followed by stray bytes that look like an acknowledgement; the next write is refused.
    sim::FaultRule stray = rule(sim::Fault::SurplusBytes, 3, 1);
    stray.bytes = hex("AA BB 00");
    reader->addFault(stray);
    sim::FaultRule refused = sim::FaultRule::On(sim::Fault::BadAck, kvi::kOpWrite, 0, 1);
    refused.bytes = hex("AA BC 00");
    reader->addFault(refused);
    // The request is sent on the port directly and exactly one 261-byte frame is read, which
    // leaves the three stray bytes unread for the write to meet.
    port.Write(KviReadRequest(3));
    ASSERT_EQ(port.Read(261).size(), 261);
    const KviWriteResult w =
        KviWriteBlocks(port, 0, 2, std::span<const std::uint8_t>(image.data(), image.size()));
    EXPECT_FALSE(w.done);
    // Had the stray AA BB 00 been taken as the answer to block 0, this count would be at least 1.
    EXPECT_EQ(w.blocksWritten, 0);
}

} // namespace
