/*
 * Drives the TCP client against simulated peers on the local machine. One fixture talks to a
 * simulated device that answers requests and can be told to spoil a reply; the other talks to a
 * server that floods the client with bytes it did not ask for. Together they pin down what a read
 * does with pieces, cuts and surplus, which error each failure raises, when the hooks run, and how
 * much unread input may pile up. Events queued by the client reach its hooks only when the test
 * runs the event loop.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <QTcpSocket>
#include <algorithm>

#include "device/ZrtLink.h"
#include "platform/Delay.h"
#include "platform/TcpClient.h"
#include "sim/FloodServer.h"
#include "sim/ZrtDevice.h"
#include "testsupport/TestSupport.h"

using platform::LinkError;
using platform::TcpClient;
using sim::Fault;
using sim::FaultRule;
using testsupport::hex;
using testsupport::toHex;

namespace
{

class TcpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Steps of 3 from 0 to 186 make all 63 bytes different, so a lost, repeated or shifted
        // byte shows in the comparison. The reply read back is 64 bytes, one more than is set
        // here.
        QByteArray status(63, '\0');
        for (int i = 0; i < 63; ++i)
            status[i] = static_cast<char>(i * 3);
        device.setStatus(status);
        client.host = QStringLiteral("127.0.0.1");
        client.port = device.port();
        client.readTimeoutMs = testsupport::kReplyTimeoutMs;
    }

    // Declared before the client, so it is destroyed after it: the client goes away while its peer
    // still exists.
    sim::ZrtDevice device{records::TRecorderImage()};
    TcpClient client;
};

TEST_F(TcpClientTest, ReplyInPiecesIsReadWhole)
{
    FaultRule pieces = FaultRule::On(Fault::Pieces, device::kOpStatus);
    pieces.param = 7;
    device.addFault(pieces);
    // A reply sent in pieces can take longer than one sent at once, so this test sets its own
    // limit.
    client.readTimeoutMs = 1000;
    client.Connect();

    client.Write(device::StatusRequest());
    EXPECT_EQ(toHex(client.ReadExactly(64)), toHex(device.status()));
}

TEST_F(TcpClientTest, ShortReplyRaisesLinkErrorAfterTheTimeOut)
{
    FaultRule cut = FaultRule::On(Fault::ShortReply, device::kOpStatus);
    cut.param = 10;
    device.addFault(cut);
    client.Connect();

    client.Write(device::StatusRequest());
    // A reply that stays short gives no partial result: the read waits out its limit and throws.
    EXPECT_THROW(client.ReadExactly(64), LinkError);
    EXPECT_TRUE(client.Connected()); // a time-out leaves the connection as it is
}

TEST_F(TcpClientTest, ClearInputDropsSurplusBytesBeforeTheNextExchange)
{
    FaultRule surplus = FaultRule::On(Fault::SurplusBytes, device::kOpStatus);
    surplus.param = 20;
    device.addFault(surplus);
    client.Connect();

    client.Write(device::StatusRequest());
    EXPECT_EQ(client.ReadExactly(64), device.status());
    // Without this call the surplus left behind the first 64 bytes would be read as the start of
    // the probe's reply.
    client.ClearInput();
    client.Write(device::ProbeRequest());
    EXPECT_EQ(toHex(client.ReadExactly(3)), toHex(hex("AA BB 00")));
}

TEST_F(TcpClientTest, ConnectToAClosedPortFails)
{
    // A device that is created and destroyed again leaves a port number on which nobody listens
    // any more. The inner block has to end before Connect, or the port would still be open.
    quint16 closedPort = 0;
    {
        sim::ZrtDevice gone{records::TRecorderImage()};
        closedPort = gone.port();
    }
    client.port = closedPort;
    client.connectTimeoutMs = 1000;
    bool connectedHook = false;
    client.onConnected = [&] { connectedHook = true; };
    EXPECT_THROW(client.Connect(), LinkError);
    EXPECT_FALSE(client.Connected());
    EXPECT_FALSE(connectedHook);
    // With no connection a write raises the same error type instead of dropping the bytes
    // silently.
    EXPECT_THROW(client.Write(device::ProbeRequest()), LinkError);
}

TEST_F(TcpClientTest, HooksRunInOrderAndTheHandshakeCanTalk)
{
    QStringList events;
    QByteArray identification;
    // This hook runs inside Connect, before onConnected, and the link must already carry a full
    // request and reply at that point. Hence the send and receive events stand between "intercept"
    // and "connected" in the expected list.
    client.onInterceptConnect = [&] {
        events << "intercept";
        client.Write(device::IdentificationRequest());
        identification = client.ReadExactly(16);
    };
    client.onConnected = [&] { events << "connected"; };
    client.onSend = [&](const QByteArray& bytes) { events << "send " + toHex(bytes); };
    client.onReceive = [&](const QByteArray& bytes) {
        events << QStringLiteral("receive %1").arg(bytes.size());
    };

    client.Connect();
    EXPECT_EQ(events,
              QStringList({"intercept", "send 0B 01 00 00 02 00 00 6E 0D 0A", "receive 16", "connected"}));
    EXPECT_EQ(identification.left(8), QByteArray("ZRT4-750"));
}

TEST_F(TcpClientTest, DisconnectEventIsQueuedAndComesOncePerConnection)
{
    int disconnected = 0;
    client.onDisconnected = [&] { ++disconnected; };
    client.Connect();

    client.Disconnect();
    // The second call finds the link closed already and must not queue a second event.
    client.Disconnect();
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(disconnected, 0); // queued: never inside the call that closed the link
    platform::ProcessMessages();
    EXPECT_EQ(disconnected, 1);
    // Closing again after the event was delivered must not bring it back either.
    client.Disconnect();
    platform::ProcessMessages();
    EXPECT_EQ(disconnected, 1);
}

TEST_F(TcpClientTest, PeerDroppingTheLinkRaisesLinkErrorAndOneDisconnectEvent)
{
    int disconnected = 0;
    client.onDisconnected = [&] { ++disconnected; };
    device.addFault(FaultRule::On(Fault::DropMidFrame, device::kOpStatus));
    client.Connect();

    client.Write(device::StatusRequest());
    EXPECT_THROW(client.ReadExactly(64), LinkError);
    EXPECT_FALSE(client.Connected());
    // The drop by the peer has already ended the connection, so this call may add no event: the
    // count stays at 1, not 2.
    client.Disconnect();
    platform::ProcessMessages();
    EXPECT_EQ(disconnected, 1);
}

TEST_F(TcpClientTest, LateDisconnectEventNeverReachesANewerConnection)
{
    int disconnected = 0;
    client.onDisconnected = [&] { ++disconnected; };
    client.Connect();
    client.Disconnect();
    client.Connect(); // before the queued event of the first connection ran
    platform::ProcessMessages();
    // The queued event belongs to a connection that has been replaced. Delivering it now would
    // tell the owner that the new, working link is down.
    EXPECT_EQ(disconnected, 0);
    EXPECT_TRUE(client.Connected());
    // A full exchange shows that the new link really works, beyond what Connected() reports.
    client.Write(device::ProbeRequest());
    EXPECT_EQ(toHex(client.ReadExactly(3)), toHex(hex("AA BB 00")));
}

} // namespace

// Goes through four failures: writing without a connection, a refused connection, a time-out and a
// drop by the peer. The order matters, because the fixture's client must still be unconnected for
// the first one.
TEST_F(TcpClientTest, LinkErrorsAreWordedInRussian)
{
    // Returns the text of the LinkError, or a marker text when none was thrown, so a missing
    // exception fails the comparison readably. Exceptions of other types pass through and fail the
    // test.
    const auto message = [](const auto& action) {
        try {
            action();
        } catch (const LinkError& e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("<no LinkError>");
    };

    EXPECT_EQ(message([&] { client.Write(device::ProbeRequest()); }), "Нет соединения");

    quint16 closedPort = 0;
    {
        sim::ZrtDevice gone{records::TRecorderImage()};
        closedPort = gone.port();
    }
    // A second client takes the refused connection, so the fixture's own keeps the device's port
    // for the steps below.
    TcpClient refused;
    refused.host = QStringLiteral("127.0.0.1");
    refused.port = closedPort;
    const QString connectText = message([&] { refused.Connect(); });
    EXPECT_TRUE(
        connectText.startsWith(QStringLiteral("Не удалось подключиться к 127.0.0.1:%1: ").arg(closedPort)))
        << connectText.toStdString();
    // The system's reason comes from Qt's Russian catalogue too.
    EXPECT_FALSE(connectText.contains("refused", Qt::CaseInsensitive)) << connectText.toStdString();

    FaultRule silence = FaultRule::On(Fault::Silence, device::kOpStatus);
    device.addFault(silence);
    client.Connect();
    client.Write(device::StatusRequest());
    EXPECT_EQ(message([&] { client.ReadExactly(64); }), "Истекло время ожидания ответа");

    // The time-out above left the link up, so the same connection serves for the drop.
    device.addFault(FaultRule::On(Fault::DropMidFrame, device::kOpStatus));
    client.Write(device::StatusRequest());
    EXPECT_EQ(message([&] { client.ReadExactly(64); }), "Соединение разорвано");
}
namespace
{

// A peer that sends without being asked: what the client keeps stays within its read buffer.
class FloodedTcpClientTest : public ::testing::Test
{
protected:
    // Sets the counting hook before connecting, so that no byte is missed. The client's child
    // socket is looked up because its bytesAvailable() shows what is held unread, which the hook
    // cannot tell.
    void connectTo(const sim::FloodServer& server)
    {
        client.host = QStringLiteral("127.0.0.1");
        client.port = server.port();
        client.readTimeoutMs = testsupport::kReplyTimeoutMs;
        client.onReceive = [this](const QByteArray& bytes) {
            received += bytes.size();
            largestPiece = std::max(largestPiece, bytes.size());
        };
        client.Connect();
        socket = client.findChild<QTcpSocket*>();
        ASSERT_NE(socket, nullptr);
    }

    TcpClient client;
    QTcpSocket* socket = nullptr;
    qint64 received = 0;
    // The largest single delivery to onReceive; it shows that dropped input too is taken in
    // bounded portions.
    qsizetype largestPiece = 0;
};

TEST_F(FloodedTcpClientTest, WhileNoRequestIsOutstandingUnaskedBytesAreDroppedAsTheyCome)
{
    // Far more than the system's buffers hold: the peer gets rid of it only while the client reads.
    constexpr qint64 kFlood = 64 * 1024 * 1024;
    sim::FloodServer server(0, 0, kFlood);
    connectTo(server);

    qint64 mostKept = 0;
    const bool allTaken = testsupport::WaitUntil([&] {
        // Sampled at each check of the condition, so this is the highest fill level seen while the
        // flood runs.
        mostKept = std::max(mostKept, socket->bytesAvailable());
        // The server being finished is not enough, since its last bytes may still be on their way;
        // all 67,108,864 must have passed through the hook.
        return server.finished() && received == kFlood;
    });
    EXPECT_TRUE(allTaken) << "sent " << server.bytesSent() << ", received " << received;
    EXPECT_LE(mostKept, TcpClient::kReadBufferBytes);
    EXPECT_LE(largestPiece, TcpClient::kReadBufferBytes);
    EXPECT_EQ(socket->bytesAvailable(), 0);
}

TEST_F(FloodedTcpClientTest, ClearingTheInputOfAnEndlessStreamEndsAndTheNextReadGetsItsBytes)
{
    sim::FloodServer server;
    connectTo(server);
    // The system's buffers full: the peer can send nothing more until the client reads. No events are
    // pumped meanwhile, as during an exchange.
    QElapsedTimer waited;
    waited.start();
    // The time bound keeps a server that never blocks from hanging the test; the assertion below
    // then reports it.
    while (!server.blocked() && waited.elapsed() < testsupport::kWaitBoundMs)
        QThread::msleep(10);
    ASSERT_TRUE(server.blocked());
    ASSERT_LE(socket->bytesAvailable(), TcpClient::kReadBufferBytes);

    client.ClearInput();
    // The stream has no end, so clearing until nothing is left would never return. The number of
    // rounds limits the work, and what was taken can be at most that many full buffers.
    EXPECT_LE(received, TcpClient::kClearInputRounds * TcpClient::kReadBufferBytes);
    EXPECT_LE(socket->bytesAvailable(), TcpClient::kReadBufferBytes);

    // A reply longer than the read buffer is still read whole.
    const int longReply = static_cast<int>(3 * TcpClient::kReadBufferBytes + 5);
    // Writing a request opens an exchange; from here the incoming bytes count as its reply and are
    // kept.
    client.Write(device::KeepAliveRequest());
    const QByteArray bytes = client.ReadExactly(longReply);
    EXPECT_EQ(bytes, QByteArray(longReply, sim::FloodServer::kFiller));
    EXPECT_LE(socket->bytesAvailable(), TcpClient::kReadBufferBytes);
    EXPECT_TRUE(client.Connected());
}

// The bytes of a reply that arrive while the event loop runs between the request and the read (the
// waits of an exchange) belong to that exchange; once it has ended, a late reply is dropped as it comes.
TEST_F(TcpClientTest, AReplyArrivingWhileEventsArePumpedIsKeptOnlyWhileItsRequestIsOutstanding)
{
    qint64 received = 0;
    client.onReceive = [&](const QByteArray& bytes) { received += bytes.size(); };
    client.Connect();
    const QTcpSocket* socket = client.findChild<QTcpSocket*>();
    ASSERT_NE(socket, nullptr);

    client.Write(device::StatusRequest());
    // The wait runs events without reading, so all 64 bytes must gather in the socket and not be
    // dropped on arrival.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return socket->bytesAvailable() == 64; }));
    EXPECT_EQ(toHex(client.ReadExactly(64)), toHex(device.status()));
    client.ClearInput();

    // The first exchange has already counted 64 bytes. Without the reset the wait below would be
    // satisfied at once, before the late reply came.
    received = 0;
    client.Write(device::StatusRequest());
    client.ClearInput(); // the exchange gives up before its reply comes
    ASSERT_TRUE(testsupport::WaitUntil([&] { return received == 64; }));
    // The late reply went through onReceive, as the count shows, yet nothing of it stays to spoil
    // a later read.
    EXPECT_EQ(socket->bytesAvailable(), 0);
}

} // namespace
