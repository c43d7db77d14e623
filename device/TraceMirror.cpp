#include "device/TraceMirror.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "platform/Text1251.h"
#include "platform/WindowFinder.h"

namespace device
{

namespace
{
TraceMirror* g_current = nullptr;
}

TraceMirror::TraceMirror(QObject* parent) : QObject(parent), ClientSocket1(new QTcpSocket(this))
{
    ClientSocket1->setObjectName(QStringLiteral("ClientSocket1"));
    // Queued like the original's socket message: the connection is never reported inside the send that
    // started it, so the word that opens the connection is always the one dropped.
    connect(ClientSocket1, &QTcpSocket::connected, this, &TraceMirror::ClientSocket1Connect,
            Qt::QueuedConnection);
    // The listener has nothing to say; whatever it sends is thrown away.
    connect(ClientSocket1, &QTcpSocket::readyRead, ClientSocket1, [s = ClientSocket1] { s->readAll(); });
    g_current = this;
}

TraceMirror::~TraceMirror()
{
    if (g_current == this)
        g_current = nullptr;
}

TraceMirror* TraceMirror::current()
{
    return g_current;
}

void TraceMirror::SendData(const QString& word)
{
    if (!platform::WindowExists(kListenerTitle)) {
        mirror_ = false;
        if (ClientSocket1->state() != QAbstractSocket::UnconnectedState)
            ClientSocket1->abort();
        return;
    }
    mirror_ = true;
    switch (ClientSocket1->state()) {
    case QAbstractSocket::UnconnectedState:
        ClientSocket1->connectToHost(QHostAddress(QHostAddress::LocalHost), port_);
        return; // still connecting: this word is dropped, never queued
    case QAbstractSocket::ConnectedState:
        ClientSocket1->write(platform::ToCp1251(word));
        ClientSocket1->flush();
        return;
    default:
        return;
    }
}

void TraceMirror::ClientSocket1Connect()
{
    Send_String(QStringLiteral("WiFiStart"));
}

void SendData(const QString& word)
{
    if (TraceMirror* mirror = TraceMirror::current())
        mirror->SendData(word);
}

void Send_String(const QString& word)
{
    SendData(word);
}

} // namespace device
