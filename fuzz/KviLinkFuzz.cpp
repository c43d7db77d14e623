// The KVI reader's serial link against a reader held in memory whose every reply the input chooses:
// right, raw bytes, another block's frame, a wrong check byte, silence, a reply cut short, surplus
// bytes, a port that fails. Reads the whole recorder and writes the head of the image. A block takes
// only the data of a reply that passed its checks: a block whose replies all failed stays as it was;
// a read done holds every block's last good reply; a write counts only acknowledged blocks.
#include <QByteArray>
#include <cstdint>
#include <cstring>
#include <vector>

#include "device/Crc8.h"
#include "device/KviLink.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSupport.h"
#include "platform/SerialPort.h"

using fuzzing::Expect;
namespace kvi = device::kvi;

namespace
{

// pick() turns a byte modulo 8 into one of these, so the number there has to follow any change in
// the list.
enum class Reply { Right, Raw, OtherBlock, BadCheck, Silence, Cut, Surplus, PortFails };
// Fills the image before a read, so that a block the link never stored can be told from one it
// did.
constexpr std::uint8_t kUntouched = 0xC3;

// Plays the device's side without threads or waiting: Write judges what the link sends and queues
// the answer in pending_, and Read hands that queue out. What it notes down in lastGood and
// writesAcknowledged is what the link's own results are compared with.
class InMemoryReader : public platform::SerialPort
{
public:
    explicit InMemoryReader(fuzzing::FuzzInput& in) : in_(in) {}

    // Per block, the data of the last reply that passed every check (empty: none did).
    std::vector<QByteArray> lastGood = std::vector<QByteArray>(kvi::kTotalBlocks);
    int writesAcknowledged = 0;

    bool IsOpen() const override { return true; }
    // Also drops what a surplus or raw reply left behind, which would otherwise be read as the
    // start of the next answer.
    void Purge() override { pending_.clear(); }
    // A block write takes two calls, the header and then the frame; awaitingFrame_ remembers which
    // one is due. A read request is a header alone and is answered at once.
    int Write(const QByteArray& bytes) override
    {
        if (awaitingFrame_) {
            // Cleared before anything can throw: after a port failure the next bytes are again
            // judged as a header.
            awaitingFrame_ = false;
            Expect(bytes.size() == kvi::kParamFrameLength && device::Crc8(bytes.left(bytes.size() - 1)) ==
                                                                 static_cast<std::uint8_t>(bytes.back()),
                   "a written frame is whole with its check byte");
            const Reply kind = pick();
            if (kind == Reply::PortFails)
                throw platform::SerialError("port gone");
            // The length is given because the acknowledgement ends in a zero byte, which would
            // otherwise end the string. Kinds without a branch here, such as Cut and Surplus, send
            // it unchanged.
            QByteArray ack("\xAA\xBB\x00", 3);
            if (kind == Reply::Raw)
                ack = in_.bytes(in_.byte() % 5);
            else if (kind == Reply::BadCheck)
                ack[1] = '\x00';
            else if (kind == Reply::Silence)
                ack.clear();
            // Goes by the bytes and not by the kind chosen: raw bytes that happen to start with AA
            // BB count as an acknowledgement too.
            if (ack.size() >= 2 && ack.startsWith("\xAA\xBB"))
                ++writesAcknowledged;
            pending_ += ack;
            return static_cast<int>(bytes.size());
        }
        Expect(bytes.size() == kvi::kHeaderSize &&
                   device::Crc8(bytes.left(kvi::kHeaderSize - 1)) == static_cast<std::uint8_t>(bytes.back()),
               "a request is a whole header with its check byte");
        // The block number comes low byte first: 2C 01 is 0x012C, block 300. The casts keep a byte
        // of 0x80 or more from being sign-extended.
        const int block = static_cast<std::uint8_t>(bytes[2]) | (static_cast<std::uint8_t>(bytes[3]) << 8);
        if (static_cast<std::uint8_t>(bytes[1]) == kvi::kOpWrite) {
            // Nothing is queued yet; the acknowledgement comes only after the frame.
            awaitingFrame_ = true;
            return static_cast<int>(bytes.size());
        }
        answerRead(block);
        return static_cast<int>(bytes.size());
    }
    int Read(char* data, int n) override
    {
        // Gives what is there, up to n, and 0 when nothing is queued; this is how the link meets
        // silence and short replies.
        const int got = static_cast<int>(std::min<qsizetype>(n, pending_.size()));
        std::memcpy(data, pending_.constData(), static_cast<std::size_t>(got));
        pending_.remove(0, got);
        return got;
    }

private:
    // Once the input is used up every answer is silence, so the rest of a read can only fail and
    // runs into the failure budget.
    Reply pick() { return in_.empty() ? Reply::Silence : static_cast<Reply>(in_.byte() % 8); }

    static QByteArray frameOf(int block, const QByteArray& data)
    {
        QByteArray frame;
        // The length counts the whole frame, head and check byte included: 10 data bytes after the
        // 4-byte head give 15, sent as 0F 00. The check byte then covers head and data.
        const auto length = static_cast<std::uint16_t>(kvi::kFrameHeadSize + data.size() + 1);
        frame.append(static_cast<char>(block & 0xFF)).append(static_cast<char>(block >> 8));
        frame.append(static_cast<char>(length & 0xFF)).append(static_cast<char>(length >> 8));
        frame += data;
        frame.append(static_cast<char>(device::Crc8(frame)));
        return frame;
    }

    // Builds a right frame first and then spoils it according to the kind. lastGood changes only
    // where the link is bound to accept the reply, so it stays the measure for the image.
    void answerRead(int block)
    {
        const int size = device::KviBlockDataSize(block);
        const Reply kind = pick();
        // At most 5 bytes come from the input, the rest is padding that depends on the block: 07
        // for block 1, 0E for block 2. Data stored in a neighbouring block's place therefore
        // shows.
        QByteArray data = in_.bytes(in_.byte() % 6).leftJustified(size, static_cast<char>(block * 7));
        QByteArray reply = frameOf(block, data);
        switch (kind) {
        case Reply::Right:
            lastGood[static_cast<std::size_t>(block)] = data;
            break;
        case Reply::Raw:
            reply = in_.bytes(in_.word() % 600);
            // Raw bytes can form a valid frame by chance. The exact size is tested first, then the
            // same check the device code offers, and only then do they count as good.
            if (reply.size() == kvi::kFrameHeadSize + size + 1 &&
                device::CheckKviReply(reply, block) == device::KviReplyCheck::Good)
                lastGood[static_cast<std::size_t>(block)] = reply.mid(kvi::kFrameHeadSize, size);
            break;
        case Reply::OtherBlock:
            // XOR with 1 to 4 always gives another number, for example 5 ^ 1 = 4. The check byte
            // is right for that frame, so only the block number gives it away.
            reply = frameOf(block ^ (1 + in_.byte() % 4), data);
            break;
        case Reply::BadCheck:
            // XOR with 1 to 255 never leaves the byte as it was, so the check is certain to be
            // wrong.
            reply.back() = static_cast<char>(reply.back() ^ (1 + in_.byte() % 255));
            break;
        case Reply::Silence:
            reply.clear();
            break;
        case Reply::Cut:
            // The upper bound is one less than the size, so at least the check byte is missing.
            reply.truncate(in_.range(0, static_cast<int>(reply.size()) - 1));
            break;
        case Reply::Surplus:
            // The frame itself is whole and comes first, so it has to be accepted in spite of the
            // bytes behind it.
            lastGood[static_cast<std::size_t>(block)] = data;
            reply += in_.piece(16);
            break;
        case Reply::PortFails:
            throw platform::SerialError("port gone");
        }
        pending_ += reply;
    }

    // Shared with the entry function, so the replies are drawn from the input in the order in
    // which the link asks for them.
    fuzzing::FuzzInput& in_;
    bool awaitingFrame_ = false;
    QByteArray pending_;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::FuzzInput in(data, size);
    const bool write = in.byte() & 1;
    InMemoryReader reader(in);
    std::vector<std::uint8_t> image(kvi::kReadableSize, kUntouched);

    if (write) {
        const int first = in.range(0, kvi::kParamBlocks - 1);
        // Keeps first + count within the parameter blocks and within the number that may be
        // written back. A count of 0 is possible and must end as done with no block written.
        const int count = in.range(0, std::min(kvi::kWriteBackBlocks, kvi::kParamBlocks - first));
        const device::KviWriteResult result = device::KviWriteBlocks(
            reader, static_cast<std::size_t>(first) * kvi::kParamDataSize, count, image);
        // Not an equality: the reader counts by the first two bytes alone, so it may have counted
        // an answer that the link did not take.
        Expect(result.blocksWritten <= reader.writesAcknowledged, "a block written is an acknowledged one");
        Expect(result.done == (result.blocksWritten == count && !result.portFailure),
               "a write is done when every block is acknowledged");
        return 0;
    }

    int lastProgress = 0;
    // The callback must see 1, 2, 3 and so on: a block that needed several attempts is still
    // reported once. The pause of 0 keeps the run from waiting between parameter blocks.
    const device::KviReadResult result =
        device::KviReadImage(reader, image, [&lastProgress](int done) {
            Expect(done == lastProgress + 1, "progress counts the blocks one by one");
            lastProgress = done;
        }, device::KviSettings{.paramPauseMs = 0});
    // The one on top leaves room for the failure that goes over the budget and ends the read.
    Expect(result.failedAttempts <= kvi::kFailureBudget + 1, "the failure budget holds");
    Expect(result.blocksDone == lastProgress, "every block done was reported");
    // Blocks are read in order, so blocksDone cuts the image in two: below it every block holds
    // accepted data, from it on every byte is still the fill. An empty lastGood entry fails the
    // comparison, so a block cannot count as done without a good reply.
    for (int block = 0; block < kvi::kTotalBlocks; ++block) {
        const std::size_t offset = device::KviBlockOffset(block);
        const int blockSize = device::KviBlockDataSize(block);
        const QByteArray stored(reinterpret_cast<const char*>(image.data() + offset), blockSize);
        if (block < result.blocksDone) {
            Expect(stored == reader.lastGood[static_cast<std::size_t>(block)],
                   "a block read holds its last good reply", QString::number(block));
        } else {
            Expect(stored == QByteArray(blockSize, static_cast<char>(kUntouched)),
                   "a block not read stays as it was", QString::number(block));
        }
    }
    Expect((result.outcome == device::KviReadOutcome::Done) == (result.blocksDone == kvi::kTotalBlocks),
           "a read is done when every block is");
    return 0;
}
