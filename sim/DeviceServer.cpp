/*
 * Simulates a device on a loopback TCP port, serving one client at a time on a worker thread. The
 * thread waits in run(), gathers bytes with their arrival times in readClient(), cuts them into
 * requests in processInput(), and hands each reply to deliver(), which may spoil it by a fault
 * rule. The client socket, in_ and arrivals_ are used without a lock because only the worker
 * touches them while it runs. Settings, logs and counters shared with other threads are guarded by
 * mutex_. Each blocking wait also watches wakeFd_, so stop() can end it.
 */
#include "sim/DeviceServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "device/Crc8.h"

namespace sim
{

namespace
{

constexpr int kPieceGapMs = 20;
// This and the next two defaults apply when a fault rule's param is zero or negative.
constexpr int kDefaultPieceSize = 16;
constexpr int kDefaultLateMs = 1500;
constexpr int kDefaultSurplus = 8;
// A write's frame must follow its request within this time. Generous: a client starved on a loaded
// machine between its request and its frame must not lose its write to the simulator.
constexpr int kFrameWaitMs = 10000;
// The last 0.2 ms of a pause is polled with a zero timeout instead of slept.
constexpr std::int64_t kSpinNs = 200000;

} // namespace

DeviceServer::DeviceServer(quint16 port)
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (listenFd_ < 0 || wakeFd_ < 0) {
        // errno is saved first because close() may overwrite it. The descriptors are closed by
        // hand since a destructor does not run when its constructor throws.
        const std::string why = std::strerror(errno);
        if (listenFd_ >= 0)
            ::close(listenFd_);
        if (wakeFd_ >= 0)
            ::close(wakeFd_);
        throw std::runtime_error("socket: " + why);
    }
    // Lets a restarted simulator bind its port again while old connections are still in TIME_WAIT.
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, SOMAXCONN) != 0) {
        const std::string why = std::strerror(errno);
        ::close(listenFd_);
        ::close(wakeFd_);
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + why);
    }
    // With port 0 the system picks a free port, so the real number is read back from the socket.
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
}

DeviceServer::~DeviceServer()
{
    // The thread must be joined before the descriptors are closed, as it may still be polling or
    // sending on them.
    stop();
    closeClient();
    ::close(listenFd_);
    ::close(wakeFd_);
}

void DeviceServer::start()
{
    // Must not be called while an earlier thread is still joinable: assigning over it would
    // terminate the program.
    thread_ = std::thread([this] { run(); });
}

void DeviceServer::stop()
{
    // Not started or already stopped: nothing to join, so the destructor can call this again after
    // an explicit stop.
    if (!thread_.joinable())
        return;
    stop_ = true;
    const std::uint64_t one = 1;
    // The flag ends loops that are busy, the eventfd wakes one that is blocked. The event's
    // counter is not read back here, so wakeFd_ stays readable and later waits return at once too.
    [[maybe_unused]] const auto n = ::write(wakeFd_, &one, sizeof one);
    thread_.join();
}

std::int64_t DeviceServer::now()
{
    // The steady clock does not jump when the system time is set, so deadlines and arrival times
    // stay comparable.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void DeviceServer::run()
{
    while (!stop_) {
        pollfd fds[3] = {{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}, {clientFd_, POLLIN, 0}};
        const int count = clientFd_ >= 0 ? 3 : 2;
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents || stop_)
            return;
        // A new connection goes before the old client's bytes, since accepting it drops that
        // client anyway. poll() reports whatever is left unhandled again on the next pass.
        if (fds[1].revents & POLLIN)
            acceptClient();
        else if (count == 3 && fds[2].revents) {
            if (readClient())
                processInput();
        }
    }
}

void DeviceServer::acceptClient()
{
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    closeClient(); // one client at a time, as the device's access point serves one
    clientFd_ = fd;
    // Sends small replies at once; otherwise Nagle's algorithm could merge the pieces of a split
    // reply or delay them.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard lock(mutex_);
    ++connections_;
}

// False means there is no client any more. True does not promise new bytes, as an interrupted or
// empty read also gives true.
bool DeviceServer::readClient()
{
    if (clientFd_ < 0)
        return false;
    char buf[4096];
    const ssize_t n = ::recv(clientFd_, buf, sizeof buf, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        closeClient();
        return false;
    }
    if (n < 0)
        return true;
    const std::int64_t at = now();
    const QByteArray bytes(buf, static_cast<qsizetype>(n));
    in_.append(bytes);
    // Each entry keeps the length of in_ after its chunk: chunks of 10 and 6 bytes give the ends
    // 10 and 16.
    arrivals_.append({in_.size(), at});
    std::lock_guard lock(mutex_);
    received_.append({at, bytes});
    loggedBytes_ += bytes.size();
    // The oldest chunks go first, but the newest is kept even if it alone exceeds the limit.
    while (loggedBytes_ > kMaxLoggedBytes && received_.size() > 1) {
        loggedBytes_ -= received_.front().bytes.size();
        received_.removeFirst();
    }
    return true;
}

bool DeviceServer::waitForBytes(qsizetype n)
{
    const std::int64_t deadline = now() + std::int64_t{kFrameWaitMs} * 1000000;
    while (in_.size() < n) {
        const std::int64_t left = deadline - now();
        if (left <= 0 || clientFd_ < 0 || stop_)
            return false;
        pollfd fds[3] = {{wakeFd_, POLLIN, 0}, {clientFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
        // Rounded up by one, so a remainder of 0.4 ms waits 1 ms instead of spinning with a zero
        // timeout.
        if (::poll(fds, 3, static_cast<int>(left / 1000000) + 1) < 0 && errno != EINTR)
            return false;
        if (fds[0].revents)
            return false;
        // A half-sent frame never holds the device: a client connecting meanwhile takes its place.
        if (fds[2].revents & POLLIN) {
            log(QStringLiteral(
                "client dropped: its write frame was incomplete and another client connected"));
            acceptClient();
            return false;
        }
        if (fds[1].revents && !readClient())
            return false;
    }
    return true;
}

// Returns false only on a stop. A client leaving does not shorten the pause, and new connections
// stay queued, so a delayed reply cannot reach the wrong client.
bool DeviceServer::pause(int ms)
{
    const std::int64_t deadline = now() + std::int64_t{ms} * 1000000;
    for (;;) {
        const std::int64_t left = deadline - now();
        if (stop_)
            return false;
        if (left <= 0)
            return true;
        // Timed to the nanosecond, and the last fraction of a millisecond polled without sleeping: a
        // wait rounded up to whole milliseconds, or the system's timer slack, would make every reply late.
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {clientFd_, POLLIN, 0}};
        const int count = clientFd_ >= 0 ? 2 : 1;
        // With 1.5 ms left this sleeps 1.3 ms, then the loop polls without sleeping until the
        // deadline.
        const std::int64_t sleepNs = left > kSpinNs ? left - kSpinNs : 0;
        const timespec timeout{static_cast<time_t>(sleepNs / 1000000000),
                               static_cast<long>(sleepNs % 1000000000)};
        ::ppoll(fds, count, &timeout, nullptr);
        if (fds[0].revents)
            return false;
        // Reading during the pause gives requests sent meanwhile their true arrival time and
        // notices a closed connection.
        if (count == 2 && fds[1].revents)
            readClient();
    }
}

void DeviceServer::dropInput(qsizetype n)
{
    in_.remove(0, n);
    // Ends move with the buffer: dropping 12 bytes turns 10 and 16 into -2 and 4, and the first
    // entry goes. The front entry thus dates the first byte left.
    for (Arrival& a : arrivals_)
        a.end -= n;
    while (!arrivals_.isEmpty() && arrivals_.front().end <= 0)
        arrivals_.removeFirst();
}

void DeviceServer::processInput()
{
    // One read may bring several requests, so the loop runs until the buffer holds less than one;
    // the tail waits for more bytes.
    const qsizetype requestSize = requestBytes();
    while (clientFd_ >= 0 && !stop_) {
        qsizetype junk = 0;
        while (junk < in_.size() && static_cast<std::uint8_t>(in_[junk]) != startByte())
            ++junk;
        dropInput(junk);
        if (in_.size() < requestSize)
            return;
        const Framing f = frame(in_.left(requestSize));
        if (f.kind == Framing::Kind::NotARequest) {
            // Only one byte is dropped, because the real start may lie inside the bytes just
            // examined.
            dropInput(1); // look for the next start byte
            continue;
        }
        if (f.kind == Framing::Kind::Refused) {
            log(QStringLiteral("request %1 refused: %2")
                    .arg(QString::fromLatin1(in_.left(requestSize).toHex(' ').toUpper()), f.why));
            dropInput(requestSize);
            continue;
        }
        const qsizetype whole = f.requestSize + f.frameSize;
        if (f.frameSize > 0 && !waitForBytes(whole)) {
            if (in_.isEmpty()) // the client went, or another took its place
                return;
            if (clientFd_ >= 0 && !stop_)
                log(QStringLiteral("request dropped: its frame did not follow within %1 ms").arg(kFrameWaitMs));
            // The part of the frame that did arrive goes too, or it would be searched for
            // requests.
            dropInput(std::min(in_.size(), whole));
            continue;
        }
        // Taken before dropInput(), which may remove this entry.
        const std::int64_t at = arrivals_.front().atNs;
        const QByteArray request = in_.left(f.requestSize);
        const QByteArray frameBytes = in_.mid(f.requestSize, f.frameSize);
        dropInput(whole);

        Reply reply;
        FaultRule fault;
        int latency = 0;
        {
            // Fault, latency, log entry and answer are settled under one lock, so a change from
            // another thread applies to the whole request or not at all.
            std::lock_guard lock(mutex_);
            fault = faults_.pick(f.operation, f.block);
            latency = latencyMs_;
            requests_.append({at, request, frameBytes, fault.kind});
            if (requests_.size() > kMaxLoggedRequests)
                requests_.removeFirst();
            reply = answer(request, frameBytes, fault);
        }
        if (reply.none)
            continue;
        // Adds to a fault's own delay: latency 100 with a late reply of 1500 gives 1600 ms.
        if (latency > 0 && !pause(latency))
            return;
        deliver(reply.bytes, reply, fault);
    }
}

// Cases that break fall through to the common send at the end; those that return have done their
// own sending, counting or closing.
void DeviceServer::deliver(QByteArray reply, const Reply& kind, const FaultRule& fault)
{
    const int param = fault.param;
    switch (fault.kind) {
    case Fault::None:
        break;
    case Fault::BadCrc:
        // Inverts the last byte, for example 3C to C3, and leaves the rest intact.
        if (kind.checked && !reply.isEmpty())
            reply.back() = static_cast<char>(reply.back() ^ 0xFF);
        break;
    case Fault::WrongEcho:
        if (kind.isFrame && reply.size() > 2) {
            QByteArray body = reply.left(reply.size() - 1);
            body[0] = static_cast<char>(body[0] + 1);
            // The checksum is computed anew over the changed body, so the client meets a wrong
            // first byte, not a checksum error.
            body.append(static_cast<char>(device::Crc8(body)));
            reply = body;
        }
        break;
    case Fault::Silence:
        return;
    case Fault::ShortReply:
        reply = reply.left(param > 0 ? param : reply.size() / 2);
        break;
    case Fault::Pieces: {
        const int size = param > 0 ? param : kDefaultPieceSize;
        // A 40-byte reply in pieces of 16 goes out as 16, 16 and 8 with two gaps, and counts as
        // one reply.
        for (qsizetype at = 0; at < reply.size(); at += size) {
            if (at > 0 && !pause(kPieceGapMs))
                return;
            if (!sendAll(reply.mid(at, size)))
                return;
        }
        countReply();
        return;
    }
    case Fault::LateReply:
        if (!pause(param > 0 ? param : kDefaultLateMs))
            return;
        break;
    case Fault::SurplusBytes:
        reply.append(QByteArray(param > 0 ? param : kDefaultSurplus, '\xEE'));
        break;
    case Fault::BadAck:
        if (kind.isAck)
            reply = fault.bytes.isEmpty() ? QByteArray::fromHex("AA0000") : fault.bytes;
        break;
    case Fault::DropConnection:
        closeClient();
        return;
    case Fault::DropMidFrame:
        // The result does not matter, as the connection is closed either way, and the cut reply is
        // not counted.
        sendAll(reply.left(param > 0 ? param : reply.size() / 2));
        closeClient();
        return;
    }
    if (sendAll(reply))
        countReply();
}

void DeviceServer::countReply()
{
    std::lock_guard lock(mutex_);
    ++repliesSent_;
}

bool DeviceServer::sendAll(const QByteArray& bytes)
{
    qsizetype at = 0;
    std::int64_t deadline = now() + std::int64_t{kBlockedSendMs} * 1000000;
    while (clientFd_ >= 0 && at < bytes.size() && !stop_) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would kill the process.
        const ssize_t n =
            ::send(clientFd_, bytes.constData() + at, bytes.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            at += n;
            // Progress restarts the deadline, so it limits how long a client stands still, not the
            // whole transfer.
            deadline = now() + std::int64_t{kBlockedSendMs} * 1000000;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            closeClient();
            return false;
        }
        // The client does not read: wait for room, a stop, or a client taking its place.
        const std::int64_t left = deadline - now();
        if (left <= 0) {
            log(QStringLiteral("client dropped: it has not read its replies for %1 ms").arg(kBlockedSendMs));
            closeClient();
            return false;
        }
        pollfd fds[3] = {{wakeFd_, POLLIN, 0}, {clientFd_, POLLOUT, 0}, {listenFd_, POLLIN, 0}};
        if (::poll(fds, 3, static_cast<int>(left / 1000000) + 1) < 0 && errno != EINTR) {
            closeClient();
            return false;
        }
        if (fds[0].revents)
            return false;
        if (fds[2].revents & POLLIN) {
            log(QStringLiteral("client dropped: it did not read its replies and another client connected"));
            acceptClient();
            // False although a client is connected: it is the new one, and the rest of this reply
            // must not go to it.
            return false;
        }
    }
    return clientFd_ >= 0 && at == bytes.size();
}

void DeviceServer::log(const QString& line)
{
    // Takes mutex_ itself, so the callers here hold no lock when they log.
    std::fprintf(stderr, "sim: %s\n", qPrintable(line));
    std::lock_guard lock(mutex_);
    logLines_.append(line);
    while (logLines_.size() > kMaxLogLines)
        logLines_.removeFirst();
}

void DeviceServer::closeClient()
{
    if (clientFd_ >= 0)
        ::close(clientFd_);
    clientFd_ = -1;
    // Leftover bytes must not be joined to the next client's first request.
    in_.clear();
    arrivals_.clear();
}

void DeviceServer::setLatencyMs(int ms)
{
    std::lock_guard lock(mutex_);
    // A request already being answered keeps the value it copied.
    latencyMs_ = ms;
}

void DeviceServer::addFault(const FaultRule& rule)
{
    std::lock_guard lock(mutex_);
    faults_.add(rule);
}

void DeviceServer::clearFaults()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
}

QList<DeviceServer::Chunk> DeviceServer::received() const
{
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can examine it while the worker keeps
    // logging.
    return received_;
}

QByteArray DeviceServer::receivedBytes() const
{
    std::lock_guard lock(mutex_);
    QByteArray all;
    for (const Chunk& c : received_)
        all.append(c.bytes);
    return all;
}

QList<DeviceServer::Request> DeviceServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void DeviceServer::clearLog()
{
    // Log lines and the connection and reply counters are kept.
    std::lock_guard lock(mutex_);
    received_.clear();
    loggedBytes_ = 0;
    requests_.clear();
}

int DeviceServer::connectionCount() const
{
    std::lock_guard lock(mutex_);
    // Counts connections accepted so far, not those open now.
    return connections_;
}

QStringList DeviceServer::logLines() const
{
    std::lock_guard lock(mutex_);
    return logLines_;
}

int DeviceServer::repliesSent() const
{
    std::lock_guard lock(mutex_);
    // Includes spoiled or shortened replies that were sent in full as altered, but not silenced or
    // broken-off ones.
    return repliesSent_;
}

} // namespace sim
