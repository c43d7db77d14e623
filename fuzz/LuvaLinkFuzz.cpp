// The LUVA device link against a device held in memory whose every reply the input chooses: right,
// raw bytes, a wrong check byte, silence, a dropped link, surplus bytes, a reply cut short. Reads the
// three structures and the three kinds of status and writes structures. A structure whose check fails
// leaves the record as it was; a structure taken is the reply's; a status is good exactly when its
// last byte checks the others; every request and frame sent is whole.
#include <QByteArray>
#include <array>
#include <cstdint>
#include <vector>

#include "device/Crc8.h"
#include "device/LuvaLink.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSupport.h"
#include "platform/LinkBusy.h"
#include "platform/TcpClient.h"

using device::LuvaStructure;
using fuzzing::Expect;

namespace
{

// answer() picks one by a byte modulo 7, so that number has to follow any change in the list.
enum class Reply { Right, Raw, BadCheck, Silence, Drop, Surplus, Cut };

// Plays the device in the same thread: Write judges each request or frame and queues the answer,
// ReadExactly hands it out. lastData and lastIntact describe the latest answer and are what the
// link's verdicts are compared with.
class InMemoryLuvaDevice : public platform::TcpClient
{
public:
    explicit InMemoryLuvaDevice(fuzzing::FuzzInput& in) : in_(in) {}

    QByteArray lastData;      // the data bytes of the last structure or status reply, before any fault
    bool lastIntact = false;  // that reply arrived whole with its right check byte

    void Connect() override { connected_ = true; }
    void Disconnect() override
    {
        connected_ = false;
        pending_.clear();
    }
    bool Connected() const override { return connected_; }

    // A structure write takes two calls, the request and then the frame. awaitingFrame_ holds the
    // size of the structure due, and 0 means that a request is expected.
    void Write(const QByteArray& bytes) override
    {
        if (!connected_)
            throw platform::LinkError("Нет соединения");
        // The check byte stands just before the two line-end bytes and covers all before it: in a
        // message of 10 bytes it is byte 7 and covers bytes 0 to 6.
        Expect(bytes.endsWith("\r\n") && device::Crc8(bytes.left(bytes.size() - 3)) ==
                                             static_cast<std::uint8_t>(bytes[bytes.size() - 3]),
               "what is sent ends in its check byte and the line end", QString::fromLatin1(bytes.toHex(' ')));
        if (awaitingFrame_ > 0) {
            Expect(bytes.size() == awaitingFrame_ + device::kLuvaFrameExtra, "a frame holds its whole structure");
            awaitingFrame_ = 0;
            // An acknowledgement has no data to compare, hence the size 0; the length of 3 keeps
            // its last zero byte.
            answer(QByteArray("\xAA\xBB\x00", 3), 0);
            return;
        }
        Expect(bytes.size() == device::kLuvaRequestSize && bytes[0] == '\x0B', "a request is whole");
        // An operation that is none of the three below is checked for its form only and gets no
        // answer.
        const auto op = static_cast<std::uint8_t>(bytes[1]);
        LuvaStructure structure{};
        if (op == device::kLuvaOpWrite) {
            Expect(device::StructureOfNumber(static_cast<std::uint8_t>(bytes[2]), structure), "a known structure");
            // No answer is queued for the request itself: the next Write must bring the frame.
            awaitingFrame_ = device::Info(structure).size;
        } else if (op == device::kLuvaOpRead) {
            Expect(device::StructureOfNumber(static_cast<std::uint8_t>(bytes[2]), structure), "a known structure");
            const int size = device::Info(structure).size;
            // Up to 7 bytes come from the input and the rest is padding taken from the structure's
            // size, so even a short input gives a full reply. The check byte follows the data.
            const QByteArray data = in_.bytes(in_.byte() % 8).leftJustified(size, static_cast<char>(size));
            answer(data + static_cast<char>(device::Crc8(data)), size);
        } else if (op == device::kLuvaOpStatus) {
            // A status is 31 data bytes and the check byte, 32 in all.
            const QByteArray data = in_.bytes(in_.byte() % 8).leftJustified(31, '\x11');
            answer(data + static_cast<char>(device::Crc8(data)), 31);
        }
    }

    // All or nothing: with too few bytes queued it throws at once, without a real wait, and leaves
    // them in the queue. Bytes that came before a drop can still be read if there are enough of
    // them.
    QByteArray ReadExactly(int n) override
    {
        if (pending_.size() < n) {
            if (!connected_)
                throw platform::LinkError("Соединение разорвано");
            throw platform::LinkError("Истекло время ожидания ответа");
        }
        const QByteArray out = pending_.left(n);
        pending_.remove(0, n);
        return out;
    }

    void ClearInput() override { pending_.clear(); }

private:
    // dataSize: the reply's data before its check byte (0: an acknowledgement).
    void answer(QByteArray reply, int dataSize)
    {
        const Reply kind = static_cast<Reply>(in_.byte() % 7);
        // Taken before the fault is applied, so it holds what the device meant to send.
        lastData = reply.left(dataSize);
        lastIntact = kind == Reply::Right || kind == Reply::Surplus;
        switch (kind) {
        case Reply::Right:
            break;
        case Reply::Raw:
            reply = in_.bytes(in_.word() % 600);
            lastData = reply.left(dataSize);
            // Raw bytes may pass by chance, so they are judged as the link should judge them. The
            // size goes first, since it guards the access to the check byte: a status needs at
            // least 32 bytes, with byte 31 checking the first 31.
            lastIntact = reply.size() >= dataSize + 1 &&
                         device::Crc8(lastData) == static_cast<std::uint8_t>(reply[dataSize]);
            break;
        case Reply::BadCheck:
            // XOR with 1 to 255 always changes the byte, so the check cannot hold.
            reply.back() = static_cast<char>(reply.back() ^ (1 + in_.byte() % 255));
            break;
        case Reply::Silence:
            reply.clear();
            break;
        case Reply::Drop:
            // At least one byte is lost. What remains is queued before the link goes down, so the
            // reader meets a broken connection in the middle of a reply and not a timeout.
            reply.truncate(in_.range(0, static_cast<int>(reply.size()) - 1));
            pending_ += reply;
            connected_ = false;
            return;
        case Reply::Surplus:
            reply += in_.piece(40);
            break;
        case Reply::Cut:
            // Short in the same way, but the link stays up, so the read ends as a timeout.
            reply.truncate(in_.range(0, static_cast<int>(reply.size()) - 1));
            break;
        }
        pending_ += reply;
    }

    fuzzing::FuzzInput& in_;
    bool connected_ = true;
    int awaitingFrame_ = 0;
    QByteArray pending_;
};

// Any byte gives one of the three structures, so no input is wasted on an unknown one.
LuvaStructure StructureOf(std::uint8_t choice)
{
    const LuvaStructure all[] = {LuvaStructure::Normir, LuvaStructure::Settings, LuvaStructure::Ident};
    return all[choice % 3];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::FuzzInput in(data, size);
    InMemoryLuvaDevice link(in);
    // All steps share one device, so bytes left over from a surplus or cut reply are still queued
    // when the next exchange starts, and the link has to get rid of them itself. After a drop the
    // step connects again first.
    for (int step = 0; step < 32 && !in.empty(); ++step) {
        if (!link.Connected())
            link.Connect();
        const int action = in.byte() % 4;
        const LuvaStructure structure = StructureOf(in.byte());
        const int recordSize = device::Info(structure).size;
        // The fill makes a partly overwritten record visible when it is compared with its copy.
        std::vector<std::uint8_t> record(static_cast<std::size_t>(recordSize), 0x77);
        const std::vector<std::uint8_t> before = record;
        try {
            switch (action) {
            case 0: {
                device::LuvaCheck check;
                const bool good = device::ReadLuvaStructure(link, structure, record, &check);
                // Reached only if the whole reply could be read: silence and a cut reply throw
                // LinkError and go to the handler below. What is left to judge is a whole or
                // damaged reply, where the verdict must agree with the device's note.
                Expect(good == link.lastIntact, "a structure is taken exactly when its check holds");
                Expect(good == (check.computed == check.received), "the check reported is the one judged");
                if (good)
                    Expect(QByteArray(reinterpret_cast<const char*>(record.data()), recordSize) == link.lastData,
                           "the structure taken is the reply's");
                else
                    Expect(record == before, "a structure whose check fails leaves the record as it was");
                break;
            }
            case 1: {
                std::array<std::uint8_t, device::kLuvaStatusSize> status{};
                const auto kind = static_cast<device::LuvaStatusKind>(in.byte() % 3);
                const bool good = device::ReadLuvaStatus(link, kind, status);
                // Checked in both directions against the bytes handed back, so a bad status must
                // be delivered together with its wrong check byte.
                Expect(good == (device::Crc8(status.data(), 31) == status[31]), "a status is good when it checks");
                Expect(good == link.lastIntact, "a status is good exactly when it came whole and checked");
                break;
            }
            case 2: {
                std::vector<std::uint8_t> out(static_cast<std::size_t>(recordSize));
                for (std::uint8_t& b : out)
                    b = in.byte();
                // Nothing is returned to compare: the request and the frame are judged in the
                // device's Write, and a bad answer may end in LinkError.
                device::WriteLuvaStructure(link, structure, in.byte() & 1, out, device::LuvaWriteWaits{});
                break;
            }
            case 3:
                device::SendServiceCommand(link, device::kLuvaServiceOn, in.byte() % 4, in.byte() % 3, in.byte());
                break;
            }
        } catch (const platform::LinkError&) {
            // Matters for a structure read that breaks off halfway: the record may be filled only
            // after the whole reply has been read and checked.
            Expect(record == before, "a link error leaves the record as it was");
        }
        // Stands after the handler, so it also covers exchanges that ended in an exception: the
        // busy mark has to be released on that way out too, or the next exchange would find the
        // link taken.
        Expect(!platform::LinkBusy::held(), "the link is free after every exchange");
    }
    return 0;
}
