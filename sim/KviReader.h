#pragma once
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "records/RecorderImage.h"
#include "sim/ZrtDevice.h"

namespace sim
{

// A simulated KVI reader with a recorder attached: a pseudo-terminal pair on a thread of its own. The
// program opens portPath() as its serial port; the reader answers block reads from its recorder image
// (ParameterArea blocks 0 to 511, OperativeArea pages as blocks 512 to 1411) and stores block writes
// whose frame is intact. Faults are the FaultRule kinds of the device simulator: bad-crc, wrong-echo
// (a frame naming the previous block, its check byte fitting), silence, short-reply, pieces,
// late-reply, surplus (the bytes given, or junk), bad-ack (writes), drop (the reader hangs up: the
// port fails).
// Every accessor is thread-safe.
class KviReader
{
public:
    struct Request {
        std::int64_t atNs; // arrival of the header's first byte, steady clock
        QByteArray header; // 8 bytes
        QByteArray frame;  // the frame that followed a write's header
        Fault fault = Fault::None;
    };

    // Throws std::runtime_error when no pseudo-terminal can be had.
    explicit KviReader(const records::TRecorderImage& image);
    ~KviReader();
    KviReader(const KviReader&) = delete;
    KviReader& operator=(const KviReader&) = delete;

    // The path the program opens (the pseudo-terminal's slave side).
    QString portPath() const { return path_; }

    // Paces every reply as a 460,800-baud line with 8 data bits and 2 stop bits would carry it
    // (11 bits a byte), counting the request's own time on the line; off: replies go at once.
    void setRealSpeed(bool on);
    void setLatencyMs(int ms);                 // more before every reply
    void setAckReply(const QByteArray& reply); // an accepted write; default AA BB 00
    void setNakReply(const QByteArray& reply); // a write whose frame is damaged; default AA 00 00
    void setImage(const records::TRecorderImage& image);
    void addFault(const FaultRule& rule);
    void clearFaults();
    // Called on the reader's thread for every block write it stores (block number).
    void setWriteObserver(std::function<void(int block)> observer);

    QList<Request> requests() const; // the newest kMaxLog requests
    void clearLog();
    // Requests the contract does not allow (a length field that does not fit the operation and block,
    // a reserved byte that is not 0, a block outside the recorder, an unknown operation) get no reply:
    // each gives one line here, the newest kMaxLog kept, and to the refusal sink when one is set (called
    // on the reader's thread).
    QStringList refusals() const;
    void setRefusalSink(std::function<void(const QString&)> sink);
    records::TRecorderImage image() const;
    int hangUps() const;

    static constexpr int kMaxLog = 20000;
    static constexpr std::int64_t kByteNs = std::int64_t{11} * 1000000000 / 460800; // one byte on the line

private:
    struct State;
    void run();
    bool readInput();
    bool waitForBytes(qsizetype n);
    bool sleepUntil(std::int64_t atNs);
    void processInput();
    void handle(const QByteArray& header, const QByteArray& frame, std::int64_t atNs, qsizetype lineBytes);
    void refuse(const QByteArray& header, std::int64_t atNs, const QString& why);
    void deliver(const QByteArray& reply, const FaultRule& fault, bool isFrame, std::int64_t startNs);
    void send(const QByteArray& bytes, std::int64_t startNs);
    void hangUp();

    std::unique_ptr<State> s_;
    mutable std::mutex mutex_;
    QString path_;
    int master_ = -1;
    int slave_ = -1;
    int wakeFd_ = -1;
    std::atomic<bool> stop_{false};
    QByteArray in_;
    QList<std::int64_t> inTimes_;
    std::thread thread_;
};

} // namespace sim
