#pragma once
#include <QTcpSocket>
#include <algorithm>
#include <gtest/gtest.h>

#include "platform/TcpClient.h"
#include "sim/FloodServer.h"
#include "testsupport/TestSupport.h"

namespace testsupport
{

// Pumps events while the peer streams `bytes` to the client: the loop must keep taking them, and the
// client's socket must never keep more than its read buffer meanwhile.
inline void ExpectStreamTakenWithinTheReadBuffer(const platform::TcpClient& client,
                                                 const sim::FloodServer& flood, qint64 bytes)
{
    const QTcpSocket* socket = client.findChild<QTcpSocket*>();
    ASSERT_NE(socket, nullptr);
    qint64 mostKept = 0;
    EXPECT_TRUE(WaitUntil([&] {
        mostKept = std::max(mostKept, socket->bytesAvailable());
        return flood.bytesSent() >= bytes;
    })) << "the event loop took "
        << flood.bytesSent() << " bytes";
    EXPECT_LE(mostKept, platform::TcpClient::kReadBufferBytes);
}

} // namespace testsupport
