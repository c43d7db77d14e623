/*
 * Plays a recorder on a pseudo-terminal: one thread reads what a program writes to the port, cuts
 * requests out of the bytes and answers them from a recorder image. Control runs from run()
 * through readInput() and processInput() to handle(), which builds a reply, and deliver(), which
 * bends it to the fault picked and passes it to send(). The input buffers and the loop belong to
 * that thread. Settings, image and logs are shared with callers under mutex_, which is never held
 * while the thread sleeps, writes or calls an observer.
 */
#include "sim/KviReader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include "device/Crc8.h"
#include "device/KviLink.h"

namespace sim
{

using namespace device::kvi;

namespace
{

constexpr int kPieceGapMs = 20;
constexpr int kDefaultPieceSize = 16;
constexpr int kDefaultLateMs = 1500;
constexpr int kDefaultSurplus = 8;
constexpr int kFrameWaitMs = 2000;    // a write's frame must follow its header within this time
constexpr int kStuckWriteMs = 2000;   // a program that reads nothing for this long loses the reply
constexpr qsizetype kPacedChunk = 32; // bytes handed to the terminal at a time when paced

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Low byte first: 34 12 gives 0x1234. The casts to unsigned keep a byte of 0x80 or more from being
// sign-extended into the other half. offset + 1 must lie inside bytes.
std::uint16_t getU16(const QByteArray& bytes, int offset)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                      (static_cast<std::uint8_t>(bytes[offset + 1]) << 8));
}

// Builds block number, length, data and check byte, with both numbers low byte first. The length
// counts the whole frame, its check byte included, and the check byte covers everything before it.
QByteArray frameOf(std::uint16_t block, const std::uint8_t* data, int size)
{
    QByteArray frame;
    frame.reserve(kFrameHeadSize + size + 1);
    frame.append(static_cast<char>(block & 0xFF));
    frame.append(static_cast<char>(block >> 8));
    const int length = kFrameHeadSize + size + 1;
    frame.append(static_cast<char>(length & 0xFF));
    frame.append(static_cast<char>(length >> 8));
    frame.append(reinterpret_cast<const char*>(data), size);
    frame.append(static_cast<char>(device::Crc8(frame)));
    return frame;
}

} // namespace

// What callers and the reader's thread share; every access after construction holds mutex_.
struct KviReader::State {
    records::TRecorderImage image;
    // The replies to a stored and to a rejected write. An empty one means no reply, because
    // handle() stops at an empty reply.
    QByteArray ack = QByteArray::fromHex("AABB00");
    QByteArray nak = QByteArray::fromHex("AA0000");
    bool realSpeed = true;
    int latencyMs = 0;
    FaultList faults;
    QList<Request> requests;
    int hangUps = 0;
    std::function<void(int)> writeObserver;
    QStringList refusals;
    std::function<void(const QString&)> refusalSink;
};

KviReader::KviReader(const records::TRecorderImage& image) : s_(std::make_unique<State>())
{
    s_->image = image;
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    // Raw from the start, so that nothing the program sends is echoed or rewritten before it has set
    // the port up itself. The reader keeps the slave side open: the terminal then stays up between the
    // program's transfers.
    termios t{};
    ::tcgetattr(slave_, &t);
    ::cfmakeraw(&t);
    ::cfsetspeed(&t, B460800);
    // Two stop bits.
    t.c_cflag |= CSTOPB;
    ::tcsetattr(slave_, TCSANOW, &t);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    path_ = QString::fromLocal8Bit(name);
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        ::close(master_);
        ::close(slave_);
        throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
    }
    // Started last: the thread uses the descriptors and the state prepared above.
    thread_ = std::thread([this] { run(); });
}

KviReader::~KviReader()
{
    // Set before the wake-up, so that a thread woken by it finds stop_ true. Nothing reads wakeFd_
    // back, so it stays readable and ends every later poll() on it as well, whether in run(),
    // waitForBytes(), sleepUntil() or send().
    stop_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wakeFd_, &one, sizeof one);
    thread_.join();
    // Both are -1 already if a fault hung the reader up.
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    ::close(wakeFd_);
}

// Read once per request for the start time and again by each send(), so a change in the middle of
// a reply shows from its next piece.
void KviReader::setRealSpeed(bool on)
{
    std::lock_guard lock(mutex_);
    s_->realSpeed = on;
}

void KviReader::setLatencyMs(int ms)
{
    std::lock_guard lock(mutex_);
    s_->latencyMs = std::max(ms, 0);
}

void KviReader::setAckReply(const QByteArray& reply)
{
    std::lock_guard lock(mutex_);
    s_->ack = reply;
}

void KviReader::setNakReply(const QByteArray& reply)
{
    std::lock_guard lock(mutex_);
    s_->nak = reply;
}

// Replaces the blocks that writes have stored as well. A reply already built has its own copy of
// the data and is not affected.
void KviReader::setImage(const records::TRecorderImage& image)
{
    std::lock_guard lock(mutex_);
    s_->image = image;
}

void KviReader::addFault(const FaultRule& rule)
{
    std::lock_guard lock(mutex_);
    s_->faults.add(rule);
}

void KviReader::clearFaults()
{
    std::lock_guard lock(mutex_);
    s_->faults.clear();
}

// The observer runs on the reader's thread after a block is stored and before the acknowledgement
// goes out, so a slow one delays the reply. The lock is free during the call, so it may use the
// reader's setters and getters.
void KviReader::setWriteObserver(std::function<void(int)> observer)
{
    std::lock_guard lock(mutex_);
    s_->writeObserver = std::move(observer);
}

QList<KviReader::Request> KviReader::requests() const
{
    std::lock_guard lock(mutex_);
    return s_->requests;
}

// Leaves the count of hang-ups and what the fault rules have consumed as they are.
void KviReader::clearLog()
{
    std::lock_guard lock(mutex_);
    s_->requests.clear();
    s_->refusals.clear();
}

QStringList KviReader::refusals() const
{
    std::lock_guard lock(mutex_);
    return s_->refusals;
}

void KviReader::setRefusalSink(std::function<void(const QString&)> sink)
{
    std::lock_guard lock(mutex_);
    s_->refusalSink = std::move(sink);
}

// Logs a request that gets no reply. It takes mutex_ itself, so the caller must not hold it.
void KviReader::refuse(const QByteArray& header, std::int64_t atNs, const QString& why)
{
    const QString line = QStringLiteral("refused request %1: %2, no reply")
                             .arg(QString::fromLatin1(header.toHex(' ')), why);
    std::function<void(const QString&)> sink;
    {
        std::lock_guard lock(mutex_);
        State& s = *s_;
        // Makes room for one more: at kMaxLog entries this removes 1, and the append brings the
        // list back to kMaxLog.
        if (s.requests.size() >= kMaxLog)
            s.requests.remove(0, s.requests.size() - kMaxLog + 1);
        // A refused write is logged without its frame, and no fault rule is asked or used up.
        s.requests.append({atNs, header, QByteArray(), Fault::None});
        if (s.refusals.size() >= kMaxLog)
            s.refusals.remove(0, s.refusals.size() - kMaxLog + 1);
        s.refusals.append(line);
        // Copied under the lock and called after it, so that the sink may call back into the
        // reader without a deadlock.
        sink = s.refusalSink;
    }
    if (sink)
        sink(line);
}

namespace
{

// Why the contract refuses a request header whose check byte is right; empty when it is allowed.
QString RefusalOf(const QByteArray& header)
{
    // Header layout: start byte, operation, block (2 bytes), a zero byte, length (2 bytes), check
    // byte last. The checks run in order and the first that fails gives the reason; the later ones
    // rely on the operation being a read or a write.
    const std::uint8_t operation = static_cast<std::uint8_t>(header[1]);
    const std::uint16_t block = getU16(header, 2);
    const std::uint16_t length = getU16(header, 5);
    if (operation != kOpRead && operation != kOpWrite)
        return QStringLiteral("unknown operation %1").arg(operation);
    if (header[4] != 0)
        return QStringLiteral("reserved byte 4 is %1, not 0").arg(static_cast<std::uint8_t>(header[4]));
    // Reads reach every block, writes only the parameter blocks at the front.
    const int blocks = operation == kOpRead ? kTotalBlocks : kParamBlocks;
    if (block >= blocks)
        return QStringLiteral("block %1 is outside the recorder (%2 blocks for this operation)")
            .arg(block)
            .arg(blocks);
    // The length field names the size of the frame to be transferred, so it depends on the kind of
    // block. A write that gets this far can only be for a parameter block.
    const std::uint16_t expected =
        operation == kOpWrite || block < kParamBlocks ? kParamFrameLength : kPageFrameLength;
    if (length != expected)
        return QStringLiteral("length field %1 for block %2, not %3").arg(length).arg(block).arg(expected);
    return {};
}

} // namespace

records::TRecorderImage KviReader::image() const
{
    std::lock_guard lock(mutex_);
    return s_->image;
}

int KviReader::hangUps() const
{
    std::lock_guard lock(mutex_);
    return s_->hangUps;
}

// Ends for good on a stop, on a poll() failure other than EINTR, or after hangUp() has set master_
// to -1; nothing opens the terminal again.
void KviReader::run()
{
    while (!stop_ && master_ >= 0) {
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {master_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents || stop_)
            return;
        // Input is looked at before a hang-up, so bytes sent just before the program closed its
        // port are still served.
        if (fds[1].revents & POLLIN) {
            if (readInput())
                processInput();
        } else if (fds[1].revents & (POLLHUP | POLLERR)) {
            // Nobody holds the terminal open for a moment; wait a little instead of spinning.
            ::poll(fds, 1, 5);
        }
    }
}

// Appends one read to in_ and keeps inTimes_ in step, one arrival time per byte, so whoever
// removes bytes from one must remove as many from the other. An interrupted or empty read returns
// true, since the terminal still works; end of file or another error returns false.
bool KviReader::readInput()
{
    char buf[4096];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0)
        return n < 0 && (errno == EAGAIN || errno == EINTR);
    const std::int64_t at = nowNs();
    in_.append(buf, n);
    for (ssize_t i = 0; i < n; ++i)
        inTimes_.append(at);
    return true;
}

// Waits until in_ holds n bytes, counting those already there. The 2 seconds run from the call,
// not from the latest byte, so a slow trickle does not extend them. On false, in_ keeps whatever
// has arrived.
bool KviReader::waitForBytes(qsizetype n)
{
    const std::int64_t deadline = nowNs() + std::int64_t{kFrameWaitMs} * 1000000;
    while (in_.size() < n) {
        const std::int64_t left = deadline - nowNs();
        if (left <= 0 || stop_ || master_ < 0)
            return false;
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {master_, POLLIN, 0}};
        // Rounded up: with 0.4 ms left the division gives 0, and a zero timeout would spin until
        // the deadline.
        if (::poll(fds, 2, static_cast<int>(left / 1000000) + 1) < 0 && errno != EINTR)
            return false;
        if (fds[0].revents)
            return false;
        if ((fds[1].revents & POLLIN) && !readInput())
            return false;
    }
    return true;
}

// Sleeps until the steady clock reaches atNs: long stretches in poll so that a stop is seen, the last
// stretch to the exact instant. False when the reader stops.
bool KviReader::sleepUntil(std::int64_t atNs)
{
    for (;;) {
        if (stop_)
            return false;
        const std::int64_t left = atNs - nowNs();
        if (left <= 0)
            return true;
        // With 10 ms left, poll() waits 8 and the precise sleep takes the rest. Just above 3 ms
        // the timeout is still 1, so it never becomes zero or negative, which would mean forever.
        if (left > 3000000) {
            pollfd fd{wakeFd_, POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(left / 1000000) - 2);
            continue;
        }
        // An absolute time, so a sleep cut short by a signal simply resumes on the next turn. This
        // stretch does not watch wakeFd_, but it lasts 3 ms at most.
        timespec ts{static_cast<time_t>(atNs / 1000000000), static_cast<long>(atNs % 1000000000)};
        ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
    }
}

// Serves every complete request in in_ and returns when less than a header is left; that rest
// waits for the next readInput().
void KviReader::processInput()
{
    while (master_ >= 0 && !stop_) {
        // Everything before a start byte goes: for FF FF 0B the count is 2 and 0B becomes the
        // head.
        qsizetype junk = 0;
        while (junk < in_.size() && static_cast<std::uint8_t>(in_[junk]) != 0x0B)
            ++junk;
        in_.remove(0, junk);
        inTimes_.remove(0, junk);
        if (in_.size() < kHeaderSize)
            return;
        const QByteArray header = in_.left(kHeaderSize);
        if (device::Crc8(QByteArrayView(header).first(kHeaderSize - 1)) !=
            static_cast<std::uint8_t>(header[kHeaderSize - 1])) {
            // Only one byte, because the real start may lie among the bytes just checked.
            in_.remove(0, 1); // not a request: look for the next start byte
            inTimes_.remove(0, 1);
            continue;
        }
        const QString refusal = RefusalOf(header);
        // A write's frame follows a header whose length field is the frame's: it is taken off the line
        // with its header, refused or not, so that its bytes are not read as requests.
        const bool writeWithFrame =
            static_cast<std::uint8_t>(header[1]) == kOpWrite && getU16(header, 5) == kParamFrameLength;
        if (!refusal.isEmpty() && !writeWithFrame) {
            const std::int64_t at = inTimes_.front();
            in_.remove(0, kHeaderSize);
            inTimes_.remove(0, kHeaderSize);
            refuse(header, at, refusal);
            continue;
        }
        qsizetype frameSize = 0;
        if (writeWithFrame) {
            frameSize = kParamFrameLength;
            if (!waitForBytes(kHeaderSize + frameSize)) {
                // The frame did not come in time. The header goes together with the part that did,
                // without a reply or a log entry; min() is needed because in_ may hold less than a
                // whole request.
                const qsizetype drop = std::min(in_.size(), kHeaderSize + frameSize);
                in_.remove(0, drop);
                inTimes_.remove(0, drop);
                continue;
            }
        }
        // Arrival of the header's first byte, taken before the removal below. handle() works out
        // from it when a real line would have carried the request.
        const std::int64_t at = inTimes_.front();
        const QByteArray frame = in_.mid(kHeaderSize, frameSize);
        in_.remove(0, kHeaderSize + frameSize);
        inTimes_.remove(0, kHeaderSize + frameSize);
        if (!refusal.isEmpty())
            refuse(header, at, refusal);
        else
            handle(header, frame, at, kHeaderSize + frameSize);
    }
}

// Answers one request that passed RefusalOf(). Everything that touches shared state happens in one
// locked block; the waiting and sending come after it, so callers are not held up by a slow reply.
void KviReader::handle(const QByteArray& header, const QByteArray& frame, std::int64_t atNs,
                       qsizetype lineBytes)
{
    const std::uint8_t operation = static_cast<std::uint8_t>(header[1]);
    const std::uint16_t block = getU16(header, 2);
    QByteArray reply;
    bool isFrame = false;
    FaultRule fault;
    int latency = 0;
    bool paced = false;
    std::function<void(int)> observer;
    int stored = -1;
    {
        std::lock_guard lock(mutex_);
        State& s = *s_;
        // Uses up one of the rule's times even if the kind has no effect here, as with BadAck on a
        // read.
        fault = s.faults.pick(operation, block);
        latency = s.latencyMs;
        paced = s.realSpeed;
        if (s.requests.size() >= kMaxLog)
            s.requests.remove(0, s.requests.size() - kMaxLog + 1);
        s.requests.append({atNs, header, frame, fault.kind});
        if (operation == kOpRead && block < kTotalBlocks) {
            const int size = device::KviBlockDataSize(block);
            // A wrong echo names the block before the one asked for, with a check byte that fits it.
            const std::uint16_t named =
                fault.kind == Fault::WrongEcho ? static_cast<std::uint16_t>(block - 1) : block;
            // The data comes from the block asked for even under WrongEcho; only the number in the
            // frame differs. For block 0 that number wraps to 65535.
            reply = frameOf(named, s.image.data() + device::KviBlockOffset(block), size);
            isFrame = true;
        } else if (operation == kOpWrite) {
            // A write counts only if its frame repeats the header's block number and has a right
            // check byte. The size is tested first because the later tests index into the frame.
            const bool intact = frame.size() == kParamFrameLength && getU16(frame, 0) == block &&
                                device::Crc8(QByteArrayView(frame).first(frame.size() - 1)) ==
                                    static_cast<std::uint8_t>(frame.back()) &&
                                block < kParamBlocks;
            // Under BadAck even a good frame is not stored and the observer is not called.
            if (intact && fault.kind != Fault::BadAck) {
                std::memcpy(s.image.data() + device::KviBlockOffset(block),
                            frame.constData() + kFrameHeadSize, kParamDataSize);
                stored = block;
                observer = s.writeObserver;
            }
            reply = fault.kind == Fault::BadAck
                        ? (fault.bytes.isEmpty() ? QByteArray::fromHex("AA0000") : fault.bytes)
                        : (intact ? s.ack : s.nak);
        }
        // Other operations and blocks beyond the recorder go unanswered.
    }
    if (stored >= 0 && observer)
        observer(stored);
    if (reply.isEmpty())
        return;
    std::int64_t start = 0; // 0: at once
    // The pseudo-terminal hands a request over faster than a serial line would. The reply
    // therefore starts no earlier than the first byte's arrival plus the time the line needs for
    // header and frame.
    if (paced)
        start = std::max<std::int64_t>(nowNs(), atNs + std::int64_t{lineBytes} * kByteNs);
    // Counted from the planned start or from now, whichever is later. Unpaced, start is still 0,
    // so a latency of 5 gives now + 5 ms.
    if (latency > 0)
        start = std::max(start, nowNs()) + std::int64_t{latency} * 1000000;
    deliver(reply, fault, isFrame, start);
}

// Applies the faults that change how a reply travels. WrongEcho and BadAck were already worked
// into the bytes by handle(), so they take the default branch like no fault at all.
void KviReader::deliver(const QByteArray& reply, const FaultRule& fault, bool isFrame, std::int64_t startNs)
{
    const int param = fault.param;
    QByteArray bytes = reply;
    switch (fault.kind) {
    case Fault::BadCrc:
        // XOR with a nonzero value changes the byte whatever it was, so the check is sure to fail.
        // Acknowledgements go out unchanged.
        if (isFrame)
            bytes.back() = static_cast<char>(bytes.back() ^ 0x5A);
        break;
    case Fault::Silence:
        return;
    case Fault::ShortReply:
        // By default half, rounded down: a 3-byte acknowledgement shrinks to 1 byte.
        bytes.truncate(param > 0 ? std::min<qsizetype>(param, bytes.size()) : bytes.size() / 2);
        break;
    case Fault::LateReply:
        startNs = std::max<std::int64_t>(startNs, nowNs()) +
                  std::int64_t{param > 0 ? param : kDefaultLateMs} * 1000000;
        break;
    case Fault::SurplusBytes:
        // Bytes given in the rule win over param, which only sets the number of filler bytes.
        bytes.append(fault.bytes.isEmpty() ? QByteArray(param > 0 ? param : kDefaultSurplus, '\x5A')
                                           : fault.bytes);
        break;
    case Fault::Pieces: {
        const qsizetype piece = param > 0 ? param : kDefaultPieceSize;
        std::int64_t at = startNs;
        for (qsizetype i = 0; i < bytes.size() && master_ >= 0; i += piece) {
            send(bytes.mid(i, piece), at);
            // The gap runs from the end of the previous piece, so pacing inside a piece does not
            // eat into it. By default 40 bytes go out as 16, 16 and 8.
            at = nowNs() + std::int64_t{kPieceGapMs} * 1000000;
        }
        return;
    }
    case Fault::DropConnection:
    case Fault::DropMidFrame:
        // DropConnection skips this and hangs up without sending anything.
        if (fault.kind == Fault::DropMidFrame)
            send(bytes.left(param > 0 ? param : bytes.size() / 2), startNs);
        hangUp();
        return;
    default:
        break;
    }
    send(bytes, startNs);
}

// Hands the bytes to the terminal: all at once from startNs, or, paced, each one when a real line would
// have finished carrying it (startNs + (i + 1) byte times), a chunk at a time by the clock so that the
// error does not add up.
void KviReader::send(const QByteArray& bytes, std::int64_t startNs)
{
    bool paced = false;
    {
        std::lock_guard lock(mutex_);
        paced = s_->realSpeed;
    }
    if (startNs > 0 && !sleepUntil(startNs))
        return;
    // Pacing counts from the planned start and not from the wake-up, so a late wake-up does not
    // shift the rest of the reply.
    const std::int64_t origin = startNs > 0 ? startNs : nowNs();
    qsizetype sent = 0;
    std::int64_t stuckSince = 0;
    while (sent < bytes.size() && master_ >= 0 && !stop_) {
        qsizetype chunk = bytes.size() - sent;
        if (paced) {
            chunk = std::min(chunk, kPacedChunk);
            // Waits for the end of the chunk, so no byte shows up earlier than on a real line: 70
            // bytes are written after 32, 64 and 70 byte times.
            if (!sleepUntil(origin + (sent + chunk) * kByteNs))
                return;
        }
        const ssize_t n = ::write(master_, bytes.constData() + sent, static_cast<size_t>(chunk));
        if (n > 0) {
            // The terminal may take only part of a chunk. Any progress also restarts the time
            // allowed for a stuck program.
            sent += n;
            stuckSince = 0;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        // The terminal's buffer is full: the program is not reading. Wait a while, then give up.
        const std::int64_t t = nowNs();
        // 0 stands for not stuck, so the clock starts at the first write that takes nothing. After
        // more than 2 seconds without progress the rest of the reply is dropped.
        if (!stuckSince)
            stuckSince = t;
        if (t - stuckSince > std::int64_t{kStuckWriteMs} * 1000000)
            return;
        // Waits at most 10 ms at a time, so that the limit above is checked again even if the
        // terminal never turns writable.
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {master_, POLLOUT, 0}};
        ::poll(fds, 2, 10);
        if (fds[0].revents)
            return;
    }
}

// The reader goes away: both sides of the terminal close, so the program's port fails.
void KviReader::hangUp()
{
    // Runs on the reader's thread without mutex_ held. The slave side has to go too: the reader's
    // own copy would otherwise keep the terminal up.
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    // The loops in run(), processInput(), deliver() and send() test master_ and end on -1, and the
    // destructor then knows not to close these descriptors again.
    master_ = slave_ = -1;
    std::lock_guard lock(mutex_);
    ++s_->hangUps;
}

} // namespace sim
