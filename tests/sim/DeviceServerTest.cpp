#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <cerrno>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "device/LuvaLink.h"
#include "device/ZrtLink.h"
#include "platform/TcpClient.h"
#include "sim/LuvaDevice.h"
#include "sim/ZrtDevice.h"
#include "testsupport/TestSupport.h"

using testsupport::hex;
using testsupport::toHex;

namespace
{

// Filling the loopback buffers takes thousands of replies, and the device's two seconds come after;
// with the sanitizers on a loaded machine that outlasts the usual bound.
constexpr int kFloodBoundMs = 120000;

// A client that sends and never reads: a raw socket with a small receive buffer, so that the
// device's replies fill it soon.
class NonReadingClient
{
public:
    explicit NonReadingClient(quint16 port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~NonReadingClient() { ::close(fd_); }
    NonReadingClient(const NonReadingClient&) = delete;
    NonReadingClient& operator=(const NonReadingClient&) = delete;

    bool connected() const { return connected_; }

    // Sends the request over and over until the device stops taking them: its replies are not read,
    // so it stops reading once they fill the buffers. Stopped: the socket takes nothing more and the
    // device has received nothing for a while.
    bool floodUntilTheDeviceStopsReading(const sim::DeviceServer& device, const QByteArray& request)
    {
        QByteArray batch;
        while (batch.size() < 16384)
            batch += request;
        std::int64_t lastArrival = -1;
        QElapsedTimer still;
        still.start();
        return testsupport::WaitUntil([&] {
            bool full = false;
            for (int i = 0; i < 64 && !full; ++i) {
                const ssize_t n = ::send(fd_, batch.constData(), batch.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                full = n < 0;
            }
            const QList<sim::DeviceServer::Chunk> received = device.received();
            const std::int64_t arrival = received.isEmpty() ? -1 : received.back().atNs;
            if (!full || arrival != lastArrival) {
                lastArrival = arrival;
                still.restart();
                return false;
            }
            return still.elapsed() >= 300;
        }, kFloodBoundMs);
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

struct DeviceKind {
    const char* name;
    std::function<std::unique_ptr<sim::DeviceServer>()> make;
    QByteArray flood; // a request with a long reply
    QByteArray ask;   // a request of the client that reads
    int replySize;
};

std::vector<DeviceKind> deviceKinds()
{
    return {
        {"zrt", [] { return std::make_unique<sim::ZrtDevice>(records::TRecorderImage{}); },
         device::ReadPageRequest(0), device::ProbeRequest(), device::kAckSize},
        {"luva", [] { return std::make_unique<sim::LuvaDevice>(); },
         device::LuvaReadRequest(device::LuvaStructure::Settings),
         device::LuvaStatusRequest(device::LuvaStatusKind::Monitoring), device::kLuvaStatusSize},
    };
}

QByteArray askOnce(quint16 port, const QByteArray& request, int replySize)
{
    platform::TcpClient client;
    client.host = QStringLiteral("127.0.0.1");
    client.port = port;
    client.readTimeoutMs = testsupport::kWaitBoundMs;
    client.Connect();
    client.Write(request);
    return client.ReadExactly(replySize);
}

bool logHas(const sim::DeviceServer& device, const QString& part)
{
    for (const QString& line : device.logLines()) {
        if (line.contains(part))
            return true;
    }
    return false;
}

TEST(DeviceServerTest, AClientThatNeverReadsDoesNotStopTheDeviceForAnother)
{
    for (const DeviceKind& kind : deviceKinds()) {
        SCOPED_TRACE(kind.name);
        const auto device = kind.make();
        NonReadingClient stuck(device->port());
        ASSERT_TRUE(stuck.connected());
        ASSERT_TRUE(stuck.floodUntilTheDeviceStopsReading(*device, kind.flood));

        QByteArray reply;
        ASSERT_NO_THROW(reply = askOnce(device->port(), kind.ask, kind.replySize));
        EXPECT_EQ(reply.size(), kind.replySize);
    }
}

TEST(DeviceServerTest, AClientThatNeverReadsIsDroppedAfterTwoSecondsOfBlockedSending)
{
    for (const DeviceKind& kind : deviceKinds()) {
        SCOPED_TRACE(kind.name);
        const auto device = kind.make();
        const std::int64_t floodStart = sim::DeviceServer::now();
        NonReadingClient stuck(device->port());
        ASSERT_TRUE(stuck.connected());
        ASSERT_TRUE(stuck.floodUntilTheDeviceStopsReading(*device, kind.flood));

        ASSERT_TRUE(testsupport::WaitUntil([&] { return logHas(*device, QStringLiteral("has not read")); },
                                           kFloodBoundMs))
            << device->logLines().join('\n').toStdString();
        // The device cannot block before the flood starts, and drops the client only after the time.
        EXPECT_GE(sim::DeviceServer::now() - floodStart, std::int64_t{sim::kBlockedSendMs} * 1000000);
        EXPECT_EQ(askOnce(device->port(), kind.ask, kind.replySize).size(), kind.replySize);
    }
}

// A client that has sent a write's request and only part of its frame, and then sends nothing more:
// the device waits long for the rest, but a client connecting meanwhile is served at once.
TEST(DeviceServerTest, AHalfSentWriteFrameDoesNotDelayAnotherClientsReply)
{
    struct Kind {
        const char* name;
        std::function<std::unique_ptr<sim::DeviceServer>()> make;
        QByteArray request;
        int frameSize;
        QByteArray ask;
        int replySize;
    };
    const Kind kinds[] = {
        {"zrt", [] { return std::make_unique<sim::ZrtDevice>(records::TRecorderImage{}); },
         device::WriteBlockRequest(3), device::kBlockFrameLength + 2, device::ProbeRequest(),
         device::kAckSize},
        {"luva", [] { return std::make_unique<sim::LuvaDevice>(); },
         device::LuvaWriteRequest(device::LuvaStructure::Settings, 0), 35,
         device::LuvaStatusRequest(device::LuvaStatusKind::Monitoring), device::kLuvaStatusSize},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto device = kind.make();
        platform::TcpClient holder;
        holder.host = QStringLiteral("127.0.0.1");
        holder.port = device->port();
        holder.Connect();
        const QByteArray halfSent = kind.request + QByteArray(kind.frameSize / 2, '\x11');
        holder.Write(halfSent);
        ASSERT_TRUE(
            testsupport::WaitUntil([&] { return device->receivedBytes().size() == halfSent.size(); }));

        QByteArray reply;
        ASSERT_NO_THROW(reply = askOnce(device->port(), kind.ask, kind.replySize));
        EXPECT_EQ(reply.size(), kind.replySize);
        // Served while the frame was still awaited, not after the device gave up waiting for it.
        EXPECT_FALSE(logHas(*device, QStringLiteral("did not follow")))
            << device->logLines().join('\n').toStdString();
        EXPECT_TRUE(logHas(*device, QStringLiteral("write frame was incomplete")));
    }
}

// Requests with a right check byte that the command table does not allow: no reply, a log line,
// and the request after them is answered as usual.
TEST(ZrtDeviceContractTest, RequestsOutsideTheCommandTableGetNoReplyAndALogLine)
{
    using device::BuildRequest;
    struct Case {
        const char* what;
        QByteArray request;
    };
    const Case cases[] = {
        {"unknown operation", BuildRequest(0x07, 0, 0, 0)},
        {"unknown read command", BuildRequest(device::kOpRead, 0, 3, 0)},
        {"block read with a page's length", BuildRequest(device::kOpRead, 5, device::kReadBlock, 533)},
        {"block 9 read with block 8's length", BuildRequest(device::kOpRead, 9, device::kReadBlock, 260)},
        {"block beyond the parameter area", BuildRequest(device::kOpRead, 512, device::kReadBlock, 261)},
        {"page beyond the operative area", BuildRequest(device::kOpRead, 0x8000 | 1000, device::kReadBlock, 533)},
        {"page read with a block's length", BuildRequest(device::kOpRead, 0x8000 | 100, device::kReadBlock, 261)},
        {"probe with a length", BuildRequest(device::kOpRead, 0, device::kReadProbe, 1)},
        {"identification with a block", BuildRequest(device::kOpRead, 1, device::kReadIdentification, 0)},
        {"clock read without its argument", BuildRequest(device::kOpRead, 0, device::kReadClock, 0)},
        {"block write with a named length", BuildRequest(device::kOpWrite, 3, device::kWriteRaw, 293)},
        {"named write with a raw length", BuildRequest(device::kOpWrite, 0, device::kWriteNormalisation, 261)},
        {"write of length zero", BuildRequest(device::kOpWrite, 3, device::kWriteRaw, 0)},
        {"huge write", BuildRequest(device::kOpWrite, 3, device::kWriteRaw, 0xFFFF)},
        {"clock write of another length", BuildRequest(device::kOpWrite, 0, device::kWriteClock, 41)},
        {"key write with a block", BuildRequest(device::kOpWrite, 2, device::kWriteWifiKey, 9)},
        {"unknown write command", BuildRequest(device::kOpWrite, 0, 6, 9)},
        {"status with a block", BuildRequest(device::kOpStatus, 1, 0, device::kStatusPollArg)},
        {"status with another argument", BuildRequest(device::kOpStatus, 0, 0, 0x0001)},
        {"service for sensor 4", BuildRequest(device::kOpService, device::kServiceArg, 4, 0)},
        {"service action 3", BuildRequest(device::kOpService, device::kServiceArg, 0, 3)},
        {"restart with a length", BuildRequest(device::kOpService, device::kRestartArg, 0, 5)},
        {"unknown service argument", BuildRequest(device::kOpService, 2, 0, 0)},
        {"reach preview with a command", BuildRequest(device::kOpReachPreview, 4100, 1, 3100)},
        {"keep-alive with a length", BuildRequest(device::kOpKeepAlive, 0, 0, 1)},
    };
    sim::ZrtDevice device{records::TRecorderImage{}};
    platform::TcpClient client;
    client.host = QStringLiteral("127.0.0.1");
    client.port = device.port();
    client.readTimeoutMs = testsupport::kWaitBoundMs;
    client.Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype logged = device.logLines().size();
        // A reply to the refused request, or a probe taken as a write's frame, would come first.
        client.Write(c.request + device::ProbeRequest());
        EXPECT_EQ(toHex(client.ReadExactly(3)), toHex(hex("AA BB 00")));
        ASSERT_EQ(device.logLines().size(), logged + 1);
        EXPECT_TRUE(device.logLines().back().contains(QStringLiteral("refused")));
    }
    EXPECT_EQ(static_cast<std::size_t>(device.requests().size()), std::size(cases)) << "only the probes were taken";
}

} // namespace
