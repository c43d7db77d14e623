// The ZRT device link against a device held in memory whose every reply the input chooses: right,
// raw bytes, a wrong echo, a wrong check byte, silence, a dropped link, surplus bytes, a reply cut
// short. Drives the exchanges and the per-block retry loop of the long transfers, and checks that
// nothing is taken from a reply that fails its checks and that every request and frame sent is whole.
#include <QByteArray>
#include <QList>
#include <array>
#include <cstdint>
#include <vector>

#include "device/Crc8.h"
#include "device/ZrtLink.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSupport.h"
#include "platform/TcpClient.h"

using fuzzing::Expect;

namespace
{

// The input picks one of these by a byte modulo 8 in answer(), so a new kind needs that modulus
// changed, and reordering them changes what saved inputs do.
enum class Reply { Right, Raw, WrongEcho, BadCheck, Silence, Drop, Surplus, Cut };

QByteArray WithCrc(QByteArray bytes)
{
    // The check covers all the bytes before it, so it must be appended last.
    bytes.append(static_cast<char>(device::Crc8(bytes)));
    return bytes;
}

// The device: answers each request as the input says. Connection state and the bytes waiting to be
// read behave as the socket client's do (a time-out keeps what arrived; a drop ends the connection).
class InMemoryZrtDevice : public platform::TcpClient
{
public:
    // The device draws its replies from the same input that chooses the steps, so the two
    // interleave: changing how much either consumes shifts everything after it. The input must
    // outlive the device.
    explicit InMemoryZrtDevice(fuzzing::FuzzInput& in) : in_(in) {}

    QList<QByteArray> written;   // everything the program sent, one entry per write
    QByteArray readSinceRequest; // what the program read since its last request

    // Leaves pending_ alone: bytes that arrived before a drop stay until they are read, or until
    // ClearInput or Disconnect discards them.
    void Connect() override { connected_ = true; }
    void Disconnect() override
    {
        connected_ = false;
        pending_.clear();
    }
    bool Connected() const override { return connected_; }

    void Write(const QByteArray& bytes) override
    {
        if (!connected_)
            throw platform::LinkError("Нет соединения");
        written << bytes;
        // The second half of a write: these bytes are the data frame, not a request, so the header
        // checks are skipped and an acknowledgement is offered. readSinceRequest is not cleared
        // here, as the frame belongs to the request before it.
        if (awaitingFrame_) {
            awaitingFrame_ = false;
            answer(QByteArray("\xAA\xBB\x00", 3), false);
            return;
        }
        Expect(bytes.size() == device::kRequestSize && bytes.endsWith("\r\n") &&
                   static_cast<std::uint8_t>(bytes[0]) == device::kRequestStart &&
                   device::CheckedReplyOk(bytes.left(device::kHeaderSize)),
               "a request is a whole header with its check byte and line end",
               QString::fromLatin1(bytes.toHex(' ')));
        // Each attempt of a retried transfer sends its request anew, so what remains here
        // afterwards is the reply to the last attempt alone.
        readSinceRequest.clear();
        const device::TRequestHeader h = device::ParseRequest(bytes);
        // A write request gets no answer of its own; the reply comes once the frame has followed.
        if (h.operation == device::kOpWrite) {
            awaitingFrame_ = true;
            return;
        }
        answer(rightReply(h), h.operation == device::kOpRead && h.subCommand == device::kReadBlock);
    }

    QByteArray ReadExactly(int n) override
    {
        // All or nothing: with 5 bytes waiting and 7 wanted it throws and the 5 stay. The bytes
        // are counted before the connection is looked at, so a reply that arrived whole just
        // before a drop can still be read.
        if (pending_.size() < n) {
            if (!connected_)
                throw platform::LinkError("Соединение разорвано");
            throw platform::LinkError("Истекло время ожидания ответа");
        }
        const QByteArray out = pending_.left(n);
        pending_.remove(0, n);
        readSinceRequest += out;
        return out;
    }

    void ClearInput() override { pending_.clear(); }

    // The frame the device sent last in full, for the checks.
    QByteArray lastFrameData;

private:
    // Builds the reply a working device would give, which answer() may then spoil. A block read
    // takes its data from the input first, before the byte that chooses the kind of reply.
    QByteArray rightReply(const device::TRequestHeader& h)
    {
        switch (h.operation) {
        case device::kOpRead:
            switch (h.subCommand) {
            case device::kReadBlock: {
                const bool page = (h.block & device::kPageFlag) != 0;
                const int size = page ? device::kPageDataSize : device::kBlockDataSize;
                // Up to 7 bytes come from the input and the rest is filled with the low byte of
                // the block number, so short inputs still give full frames, and blocks with
                // different low bytes differ in content.
                QByteArray data = in_.bytes(static_cast<std::size_t>(in_.byte()) % 8);
                data = data.leftJustified(size, static_cast<char>(h.block));
                QByteArray frame;
                const std::uint16_t echo = static_cast<std::uint16_t>(h.block & device::kBlockMask);
                const std::uint16_t length = device::FrameLengthField(size);
                // Both header fields go low byte first: 0x0102 is sent as 02 01.
                frame.append(static_cast<char>(echo & 0xFF)).append(static_cast<char>(echo >> 8));
                frame.append(static_cast<char>(length & 0xFF)).append(static_cast<char>(length >> 8));
                frame += data;
                return WithCrc(frame);
            }
            case device::kReadIdentification:
                // The length is given because the data hold zero bytes, at which a plain C string
                // would end: 8 characters and 7 bytes make 15, and the check byte follows.
                return WithCrc(QByteArray("ZRT4-750\x01\x02\x0A\x00\x00\x00\x00", 15));
            case device::kReadClock:
                return WithCrc(QByteArray("\x00\x1E\x0C\x0E\x06\x16\x02", 7));
            default:
                return QByteArray("\xAA\xBB\x00", 3);
            }
        case device::kOpStatus:
            // One byte short of the status size, as WithCrc adds the last.
            return WithCrc(QByteArray(device::kStatusSize - 1, '\x11'));
        default:
            return QByteArray("\xAA\xBB\x00", 3);
        }
    }

    void answer(QByteArray reply, bool isFrame)
    {
        const Reply kind = static_cast<Reply>(in_.byte() % 8);
        switch (kind) {
        case Reply::Right:
            break;
        case Reply::Raw:
            // Up to 599 bytes, possibly none, with no tie to the request.
            reply = in_.bytes(in_.word() % 600);
            break;
        case Reply::WrongEcho:
            if (isFrame) {
                // The old check byte is dropped and a new one computed, so only the echo is wrong
                // (block 4 comes back as 5) and the check byte cannot be what gives the frame
                // away.
                QByteArray frame = reply.left(reply.size() - 1);
                frame[0] = static_cast<char>(frame[0] ^ 0x01);
                reply = WithCrc(frame);
            } else {
                // Other replies carry no echo; the first byte is changed instead and the check
                // byte left as it was, so an acknowledgement starts with EA in place of AA.
                reply[0] = static_cast<char>(reply[0] ^ 0x40);
            }
            break;
        case Reply::BadCheck:
            // XOR with a nonzero value always alters the byte, so this check can never come out
            // right by chance.
            reply[reply.size() - 1] = static_cast<char>(reply.back() ^ 0x5A);
            break;
        case Reply::Silence:
            reply.clear();
            break;
        case Reply::Drop:
            // Anything from nothing to the whole reply arrives before the connection ends, so an
            // exchange may still succeed here.
            reply.truncate(in_.range(0, static_cast<int>(reply.size())));
            pending_ += reply;
            connected_ = false;
            return;
        case Reply::Surplus:
            reply += in_.piece(32);
            break;
        case Reply::Cut:
            // Unlike a drop, the connection stays up, so a reader that wants more bytes gets the
            // time-out.
            reply.truncate(in_.range(0, static_cast<int>(reply.size())));
            break;
        }
        pending_ += reply;
    }

    fuzzing::FuzzInput& in_;
    bool connected_ = true;
    bool awaitingFrame_ = false;
    QByteArray pending_;
};

// A frame the program took: its check byte and echo are right and the data is the frame's.
void ExpectTakenFrame(const InMemoryZrtDevice& link, std::uint16_t wire, int size, const QByteArray& data)
{
    const QByteArray frame = link.readSinceRequest;
    // Head, data and one check byte; surplus bytes left unread do not count.
    Expect(frame.size() == device::kFrameHeadSize + size + 1, "a taken frame was read whole");
    Expect(device::CheckedReplyOk(frame), "a taken frame has a right check byte");
    // The number sent may carry the page flag, while the device masks its echo, so the two are not
    // compared directly.
    Expect(device::EchoMatches(device::FrameHead(frame).block, wire), "a taken frame echoes its block");
    Expect(frame.mid(device::kFrameHeadSize, size) == data, "the data taken are the frame's");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::StartApplication();
    // Static because setDialogs is given its address and the dialogs must last beyond this
    // function.
    static fuzzing::SilentDialogs dialogs;
    platform::setDialogs(&dialogs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::FuzzInput in(data, size);
    InMemoryZrtDevice link(in);
    // The link lives through all the steps, so leftovers of one exchange meet the next. The cap of
    // 48 bounds the time one input can take.
    for (int step = 0; step < 48 && !in.empty(); ++step) {
        if (!link.Connected())
            link.Connect();
        const int action = in.byte() % 7;
        try {
            switch (action) {
            case 0:
            case 1: {
                const bool page = action == 1;
                const int dataSize = page ? device::kPageDataSize : device::kBlockDataSize;
                const int n =
                    in.range(0, page ? device::kOperativePageCount - 1 : device::kParamBlockCount - 1);
                const QByteArray request = page ? device::ReadPageRequest(n) : device::ReadBlockRequest(n);
                const device::BlockReply reply = device::BlockRead(link, request, dataSize);
                // A refused reply is a proper outcome; only an accepted one has to prove that it
                // was right.
                if (reply.check == device::BlockCheck::Good)
                    ExpectTakenFrame(link, device::ParseRequest(request).block, dataSize, reply.data());
                break;
            }
            case 2: {
                const QByteArray status = device::StatusRead(link, device::StatusRequest());
                Expect(status.size() == device::kStatusSize, "a status is read whole");
                break;
            }
            case 3: {
                const int which = in.byte() % 3;
                const QByteArray request = which == 0   ? device::ProbeRequest()
                                           : which == 1 ? device::IdentificationRequest()
                                                        : device::ClockReadRequest();
                // The identification and clock sizes leave out the check byte, hence the added
                // one; the acknowledgement's size is used as it is.
                const int replySize = which == 0   ? device::kAckSize
                                      : which == 1 ? device::kIdentificationSize + 1
                                                   : device::kClockSize + 1;
                Expect(device::ShortCommand(link, request, replySize).size() == replySize,
                       "a reply is read whole");
                break;
            }
            case 4: {
                const int n = in.range(0, device::kParamBlockCount - 1);
                // The data may be of any length up to 255, not just a block's. The result is not
                // looked at; the device's own check of the request in Write still applies.
                const QByteArray frame = device::BuildDataFrame(static_cast<std::uint16_t>(n), in.piece(255));
                device::FrameWrite(link, device::WriteBlockRequest(n), frame, 0);
                break;
            }
            case 5:
            case 6: {
                const bool page = in.byte() & 1;
                const int deviceBlock =
                    page ? in.range(device::kFirstPageBlock,
                                    device::kFirstPageBlock + device::kOperativePageCount - 1)
                         : in.range(0, device::kParamBlockCount - 1);
                // For a write this filler is the data sent; for a read it has to be replaced by
                // the frame's data, or the comparison below fails.
                std::vector<std::uint8_t> buffer(page ? device::kPageDataSize : device::kBlockDataSize, 0xC3);
                const auto direction =
                    action == 5 ? device::TransferDirection::Read : device::TransferDirection::Write;
                QList<device::BlockReport> reports;
                // Pauses of zero let the retries run without waiting.
                const device::TransferResult result = device::TransferBlock(
                    link, direction, deviceBlock, buffer, [&](const device::BlockReport& r) { reports << r; },
                    device::LinkSettings{.writePauseMs = 0, .retryPauseMs = 0});
                // Two failures and then a success make 3 reports; a transfer given up has exactly
                // as many reports as failures.
                Expect(!reports.isEmpty() && reports.last().attempt == result.last &&
                           reports.last().failedAttempts == result.failedAttempts &&
                           reports.size() == result.failedAttempts + (result.done() ? 1 : 0),
                       "every attempt is reported, the last as the result says");
                // Pages go over the link with the flag set in their number, so the echo and the
                // frame are checked against this form, not against deviceBlock.
                const std::uint16_t wire =
                    static_cast<std::uint16_t>(page ? deviceBlock | device::kPageFlag : deviceBlock);
                const QByteArray bytes(reinterpret_cast<const char*>(buffer.data()),
                                       static_cast<qsizetype>(buffer.size()));
                if (!result.done()) {
                    Expect(result.failedAttempts == device::kMaxFailedAttempts,
                           "a transfer is given up only after its last try");
                    link.Disconnect(); // as the program does
                } else if (direction == device::TransferDirection::Read) {
                    ExpectTakenFrame(link, wire, static_cast<int>(buffer.size()), bytes);
                } else {
                    // Nothing is sent back between a write request and its frame, so all that was
                    // read since the request is the acknowledgement.
                    Expect(device::AckAccepted(link.readSinceRequest),
                           "a write is done only when acknowledged");
                    // A write sends the request and then the frame, so at least two entries exist
                    // and the frame of the successful attempt is the last.
                    Expect(link.written.size() >= 2 &&
                               link.written.last() == device::BuildDataFrame(wire, bytes),
                           "the frame written is the block's");
                }
                break;
            }
            }
        } catch (const platform::LinkError&) {
            // A time-out or a lost link reaches the caller; the next step reconnects.
        }
    }
    return 0;
}
