/*
 * Checks how trace words are mirrored over TCP to a listener that is recognised by its window
 * title. Each send first depends on that window: without it nothing is connected, and an open
 * connection is closed. With the window present but no connection, the word only starts one and is
 * lost; once connected, the mirror announces itself with "WiFiStart" and later words follow
 * without separators. The tests play the listener with a local server and a plain widget, and have
 * to pump events for the sockets to progress.
 */
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "device/TraceMirror.h"
#include "platform/Delay.h"

using device::TraceMirror;

namespace
{

// Pumps events until the condition holds or a generous bound passes.
bool waitFor(const std::function<bool()>& condition, int boundMs = 5000)
{
    // The bound counts the requested pauses, not clock time, so slow event handling can stretch
    // it. The final check outside the loop covers the last pause.
    for (int waited = 0; waited < boundMs; waited += 5) {
        if (condition())
            return true;
        platform::Delay(5);
    }
    return condition();
}

// A trace listener on a port of the test's own, and the "Proverka" window it would own.
class TraceMirrorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Port 0 lets the system pick a free port, so the number is known only after listen() and
        // must reach the mirror before the first send. A failed assertion here skips the test
        // body.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        mirror.setPort(server.serverPort());
    }

    void openListenerWindow()
    {
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Proverka"));
        window->show();
    }

    // Opens the window and the connection; returns the listener's end once "WiFiStart" arrived.
    QTcpSocket* connectMirror()
    {
        openListenerWindow();
        mirror.send(QStringLiteral("WiFiConnect"));
        if (!waitFor([&] { return server.hasPendingConnections(); }))
            return nullptr;
        // The socket is a child of the server, so tests use it without deleting it.
        QTcpSocket* peer = server.nextPendingConnection();
        readUntil(peer, 9);
        return peer;
    }

    // Bytes pile up in received across calls, so size is the total since the last clear(), not the
    // number still to come. On a timeout the partial text is returned and the caller's comparison
    // shows it.
    QByteArray readUntil(QTcpSocket* peer, int size)
    {
        waitFor([&] {
            received += peer->readAll();
            return received.size() >= size;
        });
        return received;
    }

    QTcpServer server;
    TraceMirror mirror;
    std::unique_ptr<QWidget> window;
    QByteArray received;
};

TEST_F(TraceMirrorTest, WithoutTheListenerWindowNoConnectionIsEverAttempted)
{
    for (const char* word : {"WiFiStart", "WiFiConnect", "Options", "IPDef"})
        mirror.send(QString::fromLatin1(word));
    // Gives a wrongly started connection time to reach the server.
    platform::Delay(100);
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_EQ(mirror.socket->state(), QAbstractSocket::UnconnectedState);
    EXPECT_FALSE(mirror.mirrorOn());
}

TEST_F(TraceMirrorTest, FirstWordAfterTheWindowAppearsIsDroppedThenWordsArriveBackToBack)
{
    openListenerWindow();
    mirror.send(QStringLiteral("WiFiConnect"));
    EXPECT_TRUE(mirror.mirrorOn());
    mirror.send(QStringLiteral("Tablo")); // still connecting: dropped, not queued
    ASSERT_TRUE(waitFor([&] { return server.hasPendingConnections(); }));
    QTcpSocket* peer = server.nextPendingConnection();

    // The connection reports itself with "WiFiStart"; nothing of the words sent before it.
    EXPECT_EQ(readUntil(peer, 9), QByteArray("WiFiStart"));
    mirror.send(QStringLiteral("IPDef"));
    mirror.send(QStringLiteral("Options"));
    // 9 + 5 + 7 = 21 bytes. TCP may merge or split the words, so the wait goes by length.
    EXPECT_EQ(readUntil(peer, 21), QByteArray("WiFiStartIPDefOptions"));
    // readUntil stops once it has enough, so a short extra wait is needed to notice surplus bytes.
    platform::Delay(20);
    EXPECT_EQ(received + peer->readAll(), QByteArray("WiFiStartIPDefOptions"));
}

TEST_F(TraceMirrorTest, WindowGoneClosesTheConnectionAndDropsTheWord)
{
    QTcpSocket* peer = connectMirror();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(received, QByteArray("WiFiStart"));

    window.reset();
    mirror.send(QStringLiteral("Options"));
    EXPECT_FALSE(mirror.mirrorOn());
    // The mirror's own end is closed by the time send() returns; the peer learns of it only as
    // events are pumped.
    EXPECT_EQ(mirror.socket->state(), QAbstractSocket::UnconnectedState);
    EXPECT_TRUE(waitFor([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(received + peer->readAll(), QByteArray("WiFiStart"));

    // The window back: the next word reopens the connection (and is itself dropped).
    openListenerWindow();
    mirror.send(QStringLiteral("IPDef"));
    ASSERT_TRUE(waitFor([&] { return server.hasPendingConnections(); }));
    QTcpSocket* again = server.nextPendingConnection();
    // Without this the 9 bytes from the first connection would satisfy the next wait at once.
    received.clear();
    EXPECT_EQ(readUntil(again, 9), QByteArray("WiFiStart"));
}

TEST_F(TraceMirrorTest, NothingListeningLosesTheWordsQuietly)
{
    // Read before close(), because a server that is not listening reports port 0.
    const quint16 port = server.serverPort();
    server.close();
    mirror.setPort(port);
    openListenerWindow();
    mirror.send(QStringLiteral("WiFiConnect"));
    ASSERT_TRUE(waitFor([&] { return mirror.socket->state() == QAbstractSocket::UnconnectedState; }));
    mirror.send(QStringLiteral("Options")); // tries again, quietly
    // The state follows the window, not the success of the connection.
    EXPECT_TRUE(mirror.mirrorOn());
}

} // namespace
