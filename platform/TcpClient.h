#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <stdexcept>

class QTcpSocket;

namespace platform
{

// A read time-out, a refused or lost connection: the link's exceptions.
class LinkError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The TCP client of the configurators: one blocking request/reply connection on the UI thread.
// Reads block WITHOUT pumping events; waits between exchanges are the caller's (Delay).
// The link operations are virtual so that a device held in memory can answer instead of a socket.
// A peer that sends without being asked never costs more than a few replies' worth of memory: the socket
// keeps at most kReadBufferBytes, and what arrives while no request is outstanding is dropped as it comes.
class TcpClient : public QObject
{
    Q_OBJECT
public:
    // The longest reply of both devices is an operative page (532 bytes and its check).
    static constexpr qint64 kReadBufferBytes = 4096;
    // ClearInput drops at most this many buffers' worth; a stream that never ends cannot hold it.
    static constexpr int kClearInputRounds = 16;

    explicit TcpClient(QObject* parent = nullptr);
    ~TcpClient() override;

    QString host;
    quint16 port = 8888;
    int connectTimeoutMs = 5000; // bounded: the platform default would freeze the window for minutes
    int readTimeoutMs = 1000;    // no further byte within this time: LinkError

    // Connects (IPv4, Nagle off). Runs onInterceptConnect (the handshake) and then onConnected.
    // Throws LinkError when the peer cannot be reached within connectTimeoutMs.
    virtual void Connect();
    // Idempotent; runs onDisconnected (queued, once per connection) when a connection was open.
    virtual void Disconnect();
    virtual bool Connected() const;

    virtual void Write(const QByteArray& bytes);
    // Exactly n bytes (also more than the socket keeps), or LinkError when no further byte arrives
    // within readTimeoutMs. A request is outstanding from Write until the next ClearInput.
    virtual QByteArray ReadExactly(int n);
    // Drops what was received and not read yet, also what the system holds for the socket, up to
    // kClearInputRounds buffers' worth; ends the outstanding request.
    virtual void ClearInput();

    // The intercept's and the client's events.
    std::function<void()> onInterceptConnect; // after the socket connected, before onConnected
    std::function<void()> onConnected;
    std::function<void()> onDisconnected; // queued; also when the peer closes the connection
    std::function<void(const QByteArray&)> onSend;
    std::function<void(const QByteArray&)> onReceive;

private:
    void peerClosed();
    void pullPending();
    void dropUnasked();
    QByteArray dropBuffered();
    QTcpSocket* socket_ = nullptr;
    bool disconnectQueued_ = false;
    bool requestOutstanding_ = false; // its reply is on the way: nothing received may be dropped
    bool reading_ = false;
    quint64 connection_ = 0; // counts connections, so a late queued event never reaches a newer one
};

} // namespace platform
