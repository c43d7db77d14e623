#include "device/TraceMirror.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "platform/Text1251.h"
#include "platform/WindowFinder.h"

namespace device
{

TraceMirror::TraceMirror(QObject* parent) : QObject(parent), socket(new QTcpSocket(this))
{
    socket->setObjectName(QStringLiteral("ClientSocket1"));
    // Queued: the connection is never reported inside the send that
    // started it, so the word that opens the connection is always the one dropped.
    connect(socket, &QTcpSocket::connected, this, &TraceMirror::onConnected, Qt::QueuedConnection);
    // The listener has nothing to say; whatever it sends is thrown away.
    connect(socket, &QTcpSocket::readyRead, socket, [s = socket] { s->readAll(); });
}

TraceMirror::~TraceMirror() = default;

void TraceMirror::send(const QString& word)
{
    if (!platform::WindowExists(kListenerTitle)) {
        mirror_ = false;
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->abort();
        return;
    }
    mirror_ = true;
    switch (socket->state()) {
    case QAbstractSocket::UnconnectedState:
        socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port_);
        return; // still connecting: this word is dropped, never queued
    case QAbstractSocket::ConnectedState:
        socket->write(platform::ToCp1251(word));
        socket->flush();
        return;
    default:
        return;
    }
}

void TraceMirror::onConnected()
{
    send(QStringLiteral("WiFiStart"));
}

} // namespace device
