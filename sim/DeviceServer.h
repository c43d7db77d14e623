#pragma once
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "sim/Faults.h"

namespace sim
{

// The logs of received bytes and requests keep only their newest entries beyond these sizes.
constexpr qsizetype kMaxLoggedBytes = 16 * 1024 * 1024;
constexpr qsizetype kMaxLoggedRequests = 100000;
constexpr qsizetype kMaxLogLines = 1000;
constexpr int kBlockedSendMs = 2000;

// A simulated device's TCP side: one client at a time on 127.0.0.1, served on a thread of its own,
// every received byte logged with its arrival time, requests cut out of the byte stream and answered
// with the faults that apply. A device derives from it, says how requests are framed and what they
// answer, calls start() at the end of its constructor and stop() first in its destructor.
// A request outside the device's contract gets no reply and a log line. A client that does not read
// its replies is dropped after kBlockedSendMs of blocked sending, and a client connecting meanwhile
// takes its place at once: one such client never stops the device for the others. Nor does a client
// that has sent a write's request and not all of its frame: a client connecting meanwhile takes its place.
class DeviceServer
{
public:
    // Time stamps are nanoseconds of std::chrono::steady_clock.
    struct Chunk {
        std::int64_t atNs;
        QByteArray bytes;
    };
    struct Request {
        std::int64_t atNs; // arrival of the request's first byte
        QByteArray header; // the request as sent
        QByteArray frame;  // what followed a write's request
        Fault fault = Fault::None;
    };

    virtual ~DeviceServer();
    DeviceServer(const DeviceServer&) = delete;
    DeviceServer& operator=(const DeviceServer&) = delete;

    quint16 port() const { return port_; }
    static std::int64_t now();

    void setLatencyMs(int ms); // before every reply
    void addFault(const FaultRule& rule);
    void clearFaults();

    QList<Chunk> received() const;
    QByteArray receivedBytes() const;
    QList<Request> requests() const;
    void clearLog();
    int connectionCount() const;
    int repliesSent() const; // replies sent whole, faults' replies included
    QStringList logLines() const; // refused requests and dropped clients, newest last

protected:
    // Listens on 127.0.0.1:port (0: the system picks). Throws std::runtime_error when it cannot.
    explicit DeviceServer(quint16 port);
    void start();
    void stop();

    // How a request starting at the head of the input is framed.
    struct Framing {
        // Refused: a request with a right check byte that the contract does not allow (why says how).
        enum class Kind { NotARequest, Request, Refused } kind = Kind::NotARequest;
        int requestSize = 0; // bytes of the request itself
        int frameSize = 0;   // bytes that follow it (a write's frame)
        int operation = -1;  // for fault rules
        int block = -1;
        QString why;
    };
    // Called with at least requestBytes() bytes that start with the request start byte.
    virtual int requestBytes() const = 0;
    virtual std::uint8_t startByte() const = 0;
    virtual Framing frame(const QByteArray& head) = 0;

    struct Reply {
        QByteArray bytes;
        bool checked = false; // ends in its Crc8
        bool isFrame = false; // a data frame with a block number
        bool isAck = false;   // a write's or a command's acknowledgement
        bool none = false;    // the device sends nothing
    };
    // Answers one request; runs under the device's lock (state may be touched freely).
    virtual Reply answer(const QByteArray& request, const QByteArray& frame, const FaultRule& fault) = 0;

    mutable std::mutex mutex_;

private:
    void run();
    void acceptClient();
    bool readClient();
    bool waitForBytes(qsizetype n);
    bool pause(int ms);
    void processInput();
    void dropInput(qsizetype n);
    void deliver(QByteArray reply, const Reply& kind, const FaultRule& fault);
    bool sendAll(const QByteArray& bytes); // false when the client went before all was sent
    void countReply();
    void log(const QString& line);
    void closeClient();

    quint16 port_ = 0;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    int clientFd_ = -1;
    std::atomic<bool> stop_{false};
    QByteArray in_;
    struct Arrival {
        qsizetype end; // in_ up to here arrived at atNs
        std::int64_t atNs;
    };
    QList<Arrival> arrivals_; // one per piece received, oldest first
    std::thread thread_;
    // Guarded by mutex_.
    int latencyMs_ = 0;
    FaultList faults_;
    QList<Chunk> received_;
    qsizetype loggedBytes_ = 0;
    QList<Request> requests_;
    int connections_ = 0;
    int repliesSent_ = 0;
    QStringList logLines_;
};

} // namespace sim
