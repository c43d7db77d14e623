#include "platform/TcpClient.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace platform
{

namespace
{

// The texts of LinkError reach the user in the windows' messages.
LinkError Failure(const QString& message)
{
    return LinkError(message.toStdString());
}

QString ConnectionLost()
{
    return QStringLiteral("Соединение разорвано");
}

} // namespace

TcpClient::TcpClient(QObject* parent) : QObject(parent), socket_(new QTcpSocket(this))
{
    // Full, the socket stops reading and the peer's sending waits: memory stays flat however much it sends.
    socket_->setReadBufferSize(kReadBufferBytes);
    connect(socket_, &QTcpSocket::disconnected, this, &TcpClient::peerClosed);
    connect(socket_, &QTcpSocket::readyRead, this, &TcpClient::dropUnasked);
}

TcpClient::~TcpClient()
{
    // No callback into a window that is being destroyed.
    socket_->disconnect(this);
    socket_->abort();
}

void TcpClient::Connect()
{
    socket_->abort();
    ++connection_;
    disconnectQueued_ = false;
    requestOutstanding_ = false;
    socket_->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
    if (!socket_->waitForConnected(connectTimeoutMs)) {
        const QString reason = socket_->errorString();
        socket_->abort();
        disconnectQueued_ = true; // never connected: nothing to report
        throw Failure(QStringLiteral("Не удалось подключиться к %1:%2: %3").arg(host).arg(port).arg(reason));
    }
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (onInterceptConnect)
        onInterceptConnect();
    if (onConnected && Connected())
        onConnected();
}

void TcpClient::Disconnect()
{
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->abort(); // emits disconnected when a connection was open
}

bool TcpClient::Connected() const
{
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void TcpClient::Write(const QByteArray& bytes)
{
    if (!Connected())
        throw Failure(QStringLiteral("Нет соединения"));
    if (onSend)
        onSend(bytes);
    requestOutstanding_ = true;
    if (socket_->write(bytes) != bytes.size())
        throw Failure(QStringLiteral("Ошибка передачи: ") + socket_->errorString());
    // Reads block without an event loop, so the bytes must be on their way before we wait for a reply.
    while (socket_->bytesToWrite() > 0) {
        if (!socket_->waitForBytesWritten(readTimeoutMs))
            throw Failure(QStringLiteral("Ошибка передачи: ") + socket_->errorString());
    }
}

QByteArray TcpClient::ReadExactly(int n)
{
    // Taken out of the socket as it comes: a reply longer than the socket's buffer still arrives whole.
    QByteArray bytes;
    reading_ = true;
    try {
        while (bytes.size() < n) {
            if (socket_->bytesAvailable() > 0) {
                bytes += socket_->read(n - bytes.size());
                continue;
            }
            if (!Connected())
                throw Failure(ConnectionLost());
            if (!socket_->waitForReadyRead(readTimeoutMs) && socket_->bytesAvailable() == 0)
                throw Failure(Connected() ? QStringLiteral("Истекло время ожидания ответа")
                                          : ConnectionLost());
        }
    } catch (...) {
        reading_ = false;
        if (onReceive && !bytes.isEmpty()) // received all the same, though too few
            onReceive(bytes);
        throw;
    }
    reading_ = false;
    if (onReceive && !bytes.isEmpty())
        onReceive(bytes);
    return bytes;
}

void TcpClient::pullPending()
{
    // Without an event loop the socket's buffer is filled only by the waits; a wait of 0 ms moves what
    // the system already holds into it, up to the buffer's size.
    while (Connected() && socket_->bytesAvailable() < kReadBufferBytes && socket_->waitForReadyRead(0)) {
    }
}

QByteArray TcpClient::dropBuffered()
{
    const QByteArray dropped = socket_->readAll();
    if (onReceive && !dropped.isEmpty())
        onReceive(dropped);
    return dropped;
}

void TcpClient::ClearInput()
{
    reading_ = true;
    for (int round = 0; round < kClearInputRounds; ++round) {
        pullPending();
        if (dropBuffered().size() < kReadBufferBytes)
            break;
    }
    reading_ = false;
    requestOutstanding_ = false;
}

void TcpClient::dropUnasked()
{
    // Bytes that arrive while no request waits for its reply were asked for by nobody; the next request
    // would drop them anyway.
    if (!reading_ && !requestOutstanding_)
        dropBuffered();
}

void TcpClient::peerClosed()
{
    if (disconnectQueued_)
        return;
    disconnectQueued_ = true;
    const quint64 closed = connection_;
    QMetaObject::invokeMethod(
        this,
        [this, closed] {
            if (closed == connection_ && onDisconnected)
                onDisconnected();
        },
        Qt::QueuedConnection);
}

} // namespace platform
