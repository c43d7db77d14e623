#include <QPushButton>

#include "sim/FloodServer.h"
#include "tests/platform/StreamedLink.h"
#include "tests/zrt_wifi/MainWindowFixture.h"

namespace
{

class FloodedLinkTest : public zrttest::MainWindowFixture
{
};

// A peer that streams as fast as the socket takes it from the moment of connection: its identification
// reply is damaged, so the link stays open collapsed and not ready; the window keeps answering, what the
// link keeps stays within its read buffer, and the user's disconnect ends it.
TEST_F(FloodedLinkTest, AStreamingPeerLeavesTheWindowCollapsedAnsweringAndItsLinkBounded)
{
    sim::FloodServer flood;
    ini().WriteString(QStringLiteral("Main"), QStringLiteral("NName"), QStringLiteral("Иванов И.И."));
    zrt::MainWindow& f = makeForm();
    f.portSpin->setValue(flood.port());
    testsupport::Prompts prompts;
    answerCodePrompt(prompts);
    f.connectOrDisconnect();
    ASSERT_TRUE(f.tcpClient->Connected());
    EXPECT_FALSE(f.deviceReady());
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
    testsupport::ExpectStreamTakenWithinTheReadBuffer(*f.tcpClient, flood, 64 * 1024 * 1024);

    f.connectOrDisconnect();
    EXPECT_FALSE(f.tcpClient->Connected());
    EXPECT_EQ(f.connectButton->text(), QStringLiteral("ПОДКЛЮЧИТЬСЯ К 127.0.0.1"));
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
}

} // namespace
