#pragma once
#include <QtGlobal>
#include <atomic>
#include <cstdint>
#include <thread>

namespace sim
{

// A peer that sends without being asked, as a wrong device on the access point or a device in a debug
// mode does: it listens on 127.0.0.1 and sends filler bytes (0xEE) to the newest client from the moment
// it connects, as fast as the socket takes them or at a given rate, and reads and ignores what the client
// sends. Runs on a thread of its own.
class FloodServer
{
public:
    static constexpr char kFiller = '\xEE';

    // port 0: the system picks. bytesPerSecond 0: as fast as the socket takes them. limitBytes 0: no end;
    // otherwise each client gets that many bytes and then nothing more. Throws std::runtime_error when it
    // cannot listen.
    explicit FloodServer(quint16 port = 0, qint64 bytesPerSecond = 0, qint64 limitBytes = 0);
    ~FloodServer();
    FloodServer(const FloodServer&) = delete;
    FloodServer& operator=(const FloodServer&) = delete;

    quint16 port() const { return port_; }
    qint64 bytesSent() const { return sent_; } // to the present client
    int connectionCount() const { return connections_; }
    bool blocked() const { return blocked_; }   // the present client has taken nothing for a while
    bool finished() const { return finished_; } // the present client has all limitBytes

private:
    void run();
    void accept();
    void sendSome(qint64 allowed);
    void closeClient();

    quint16 port_ = 0;
    qint64 rate_ = 0;
    qint64 limit_ = 0;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    int clientFd_ = -1;
    std::int64_t clientSinceNs_ = 0;
    std::int64_t lastTakenNs_ = 0;
    std::atomic<qint64> sent_{0};
    std::atomic<int> connections_{0};
    std::atomic<bool> blocked_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

} // namespace sim
