/*
 * Streams filler bytes to one loopback TCP client at a time from a single thread built around
 * poll(). Each pass of run() handles a stop first, then a new client, then what the client sent or
 * its closing, and only then sends what the rate and the limit allow. The sockets belong to that
 * thread until the destructor has joined it; other threads see its progress through the atomic
 * counters and flags.
 */
#include "sim/FloodServer.h"

#include <QByteArray>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim
{

namespace
{

// Also the size of the filler buffer in sendSome(), so no single send may be larger.
constexpr int kChunk = 64 * 1024;
constexpr int kRateTickMs = 10;
constexpr std::int64_t kBlockedAfterNs = 200 * 1000000LL; // nothing taken for this long: blocked

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

FloodServer::FloodServer(quint16 port, qint64 bytesPerSecond, qint64 limitBytes)
    : rate_(bytesPerSecond), limit_(limitBytes)
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const int one = 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listenFd_ < 0 || wakeFd_ < 0 ||
        ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, SOMAXCONN) != 0) {
        // Saved before the close() calls, which may change errno. The descriptors are closed here
        // because the destructor does not run when a constructor throws.
        const std::string why = std::strerror(errno);
        if (listenFd_ >= 0)
            ::close(listenFd_);
        if (wakeFd_ >= 0)
            ::close(wakeFd_);
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + why);
    }
    // With port 0 the system has picked one by now; reading the address back gives the real
    // number.
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, since run() uses the descriptors set up above.
    thread_ = std::thread([this] { run(); });
}

FloodServer::~FloodServer()
{
    // Makes wakeFd_ readable, which ends the poll() in run() even when it waits without a timeout.
    // The descriptors may be closed only after the join, as the thread uses them until then.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wakeFd_, &one, sizeof one);
    thread_.join();
    closeClient();
    ::close(listenFd_);
    ::close(wakeFd_);
}

void FloodServer::run()
{
    for (;;) {
        const bool done = limit_ > 0 && sent_ >= limit_;
        const bool rated = rate_ > 0;
        // POLLOUT is asked for only when bytes may go out at full speed. With a rate or a reached
        // limit a writable socket would end every poll() at once and the loop would spin.
        short clientEvents = POLLIN;
        if (clientFd_ >= 0 && !done && !rated)
            clientEvents |= POLLOUT;
        pollfd fds[3] = {{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}, {clientFd_, clientEvents, 0}};
        const int count = clientFd_ >= 0 ? 3 : 2;
        // With no client, or one that has all its bytes, there is nothing to time. Otherwise a
        // rated stream wakes every 10 ms, and an unrated one after 200 ms at the latest, so that
        // blocked_ is updated even if the socket never turns writable.
        int timeoutMs = -1;
        if (clientFd_ >= 0 && !done)
            timeoutMs = rated ? kRateTickMs : static_cast<int>(kBlockedAfterNs / 1000000);
        if (::poll(fds, count, timeoutMs) < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        if (fds[1].revents & POLLIN) {
            accept();
            // clientFd_ may have changed, so the events polled for the old client no longer count.
            continue;
        }
        if (count < 3)
            continue;
        if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
            char sink[4096];
            // Reading keeps the client's own sends from filling up and shows when it closes (n ==
            // 0).
            const ssize_t n = ::recv(clientFd_, sink, sizeof sink, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                closeClient();
                continue;
            }
        }
        if (done)
            continue;
        qint64 allowed = kChunk;
        if (rated) {
            const std::int64_t elapsedNs = nowNs() - clientSinceNs_;
            // What should have gone out since the client connected, less what has: at 1000000
            // bytes per second, 10 ms after connecting, 10000 - sent_. Counting from the
            // connection makes up for late ticks, at most kChunk per pass.
            allowed = std::min<qint64>(kChunk, rate_ * elapsedNs / 1000000000 - sent_);
        }
        if (limit_ > 0)
            allowed = std::min<qint64>(allowed, limit_ - sent_);
        if (allowed > 0)
            sendSome(allowed);
        blocked_ = nowNs() - lastTakenNs_ >= kBlockedAfterNs;
    }
}

void FloodServer::accept()
{
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    // Done only after accept4() succeeded, so a failed accept leaves the present client in place.
    closeClient(); // the newest client gets the stream
    clientFd_ = fd;
    clientSinceNs_ = lastTakenNs_ = nowNs();
    sent_ = 0;
    blocked_ = false;
    finished_ = false;
    ++connections_;
}

// allowed must be from 1 to kChunk. The socket may take less; only what it took is counted, and
// the next pass carries on from there.
void FloodServer::sendSome(qint64 allowed)
{
    static const QByteArray filler(kChunk, kFiller);
    const ssize_t n =
        ::send(clientFd_, filler.constData(), static_cast<std::size_t>(allowed), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
        sent_ += n;
        lastTakenNs_ = nowNs();
        finished_ = limit_ > 0 && sent_ >= limit_;
    } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        closeClient();
    }
}

void FloodServer::closeClient()
{
    if (clientFd_ >= 0)
        ::close(clientFd_);
    clientFd_ = -1;
}

} // namespace sim
