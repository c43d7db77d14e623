#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "records/RecorderImage.h"
#include "device/ZrtLink.h"
#include "sim/DeviceServer.h"
#include "sim/Faults.h"

namespace sim
{

// A simulated ZRT device: a TCP server on 127.0.0.1 on a thread of its own, answering the device's
// command table from an in-memory recorder image. Every accessor is thread-safe.
class ZrtDevice
{
public:
    // Time stamps are nanoseconds of std::chrono::steady_clock.
    struct Chunk {
        std::int64_t atNs;
        QByteArray bytes;
    };
    struct Request {
        std::int64_t atNs; // arrival of the header's first byte
        QByteArray header; // 10 bytes
        QByteArray frame;  // what followed a write's header
        Fault fault = Fault::None;
        device::TRequestHeader fields() const { return device::ParseRequest(header); }
    };

    // Listens on 127.0.0.1:port (0: the system picks; see port()). Throws std::runtime_error when it
    // cannot listen.
    explicit ZrtDevice(const records::TRecorderImage& image, quint16 port = 0);
    explicit ZrtDevice(const QByteArray& image, quint16 port = 0);
    ~ZrtDevice();
    ZrtDevice(const ZrtDevice&) = delete;
    ZrtDevice& operator=(const ZrtDevice&) = delete;

    quint16 port() const { return port_; }
    static std::int64_t now();

    // What the device answers.
    void setModelText(const QByteArray& text);     // 8 characters, default "ZRT4-750"
    void setVersionBytes(const QByteArray& bytes); // 4 bytes, default 01 02 0A 00
    void setProbeReply(const QByteArray& reply);   // default AA BB 00
    void setAckReply(const QByteArray& reply);     // writes, service, keep-alive; default AA BB 00
    void setNakReply(const QByteArray& reply);     // a write whose frame fails its check; default AA 00 00
    void setStatus(const QByteArray& status);      // bytes 0 to 62 of the live status, held from now on
    void setLatencyMs(int ms);                     // before every reply
    void setImage(const records::TRecorderImage& image);
    void addFault(const FaultRule& rule);
    void clearFaults();

    // What the device received and holds.
    QList<Chunk> received() const;
    QByteArray receivedBytes() const;
    QList<Request> requests() const;
    void clearLog();
    int connectionCount() const;
    records::TRecorderImage image() const;
    QByteArray block(int k) const;
    QByteArray page(int p) const;
    QByteArray status() const;    // the 64 bytes the next poll would get, without variation
    QByteArray lastName() const;  // name field of the last accepted named or clock write
    QByteArray wifiKey() const;   // the 8 bytes of the last accepted key write
    QByteArray lastClock() const; // the 7 clock bytes of the last accepted clock write
    QByteArray clockNow() const;  // the 7 bytes a clock read answers now
    quint32 reachPreview() const; // A in the low, B in the high 16 bits of the last preview
    quint8 outputs() const;       // output byte of the last service command

private:
    struct State;
    struct Reply;
    void run();
    void acceptClient();
    bool readClient();
    bool waitForBytes(qsizetype n);
    bool pause(int ms);
    void processInput();
    void dropInput(qsizetype n);
    void handle(const QByteArray& header, const QByteArray& frame, std::int64_t atNs);
    void deliver(QByteArray reply, const FaultRule& fault, bool checked, bool isFrame, bool isAck);
    void sendAll(const QByteArray& bytes);
    void closeClient();
    void init(const records::TRecorderImage& image, quint16 port);

    std::unique_ptr<State> s_;
    mutable std::mutex mutex_;
    quint16 port_ = 0;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    int clientFd_ = -1;
    std::atomic<bool> stop_{false};
    QByteArray in_;               // received, not yet handled (device thread only)
    struct Arrival {
        qsizetype end; // in_ up to here arrived at atNs
        std::int64_t atNs;
    };
    QList<Arrival> arrivals_; // one per piece received, oldest first (device thread only)
    std::thread thread_;
};

} // namespace sim
