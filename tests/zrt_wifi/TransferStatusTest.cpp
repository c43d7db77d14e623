/*
 * Runs single block transfers over a local TCP connection to a simulated recorder and checks the
 * texts that reach the status bar. A fault rule is given to the device, TransferBlockShown makes
 * the transfer, and the recording window keeps the status texts, the disconnect count and the
 * state of its controls for comparison. One test covers transfers that succeed in the end, the
 * other covers those that are given up. The cases of a test share one device and one window, so
 * each case has to clear what the case before it recorded.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "device/ZrtLink.h"
#include "platform/Delay.h"
#include "sim/ZrtDevice.h"
#include "testsupport/RecordingMainWindow.h"
#include "testsupport/TestSupport.h"
#include "zrt_wifi/RecorderTransfer.h"

using device::TransferDirection;
using sim::Fault;
using sim::FaultRule;
using testsupport::hex;

namespace
{

// The seed is fixed and the output of std::mt19937 is set by the standard, so each run gets the
// same image.
records::TRecorderImage noiseImage()
{
    records::TRecorderImage image;
    std::mt19937 random(7);
    for (std::size_t i = 0; i < records::kFilledSize; ++i)
        image.data()[i] = static_cast<std::uint8_t>(random());
    return image;
}

// What the main window showed when the message came up: the message must follow the last count and
// come before the controls are given back and the link is closed.
struct AtMessage {
    QString lastStatus;
    // The defaults are values the test does not expect: if no message came up, disconnects stays
    // -1 instead of 0 and panel stays true instead of false, and the checks fail.
    int disconnects = -1;
    bool panel = true;
};

class MessageWatch : public testsupport::Prompts
{
public:
    MessageWatch(testsupport::RecordingMainWindow& window, AtMessage& seen) : window_(window), seen_(seen) {}
    void showMessage(const QString& text) override
    {
        // The snapshot is taken before the base class handles the message. With no status recorded
        // the index is -1, for which value() gives an empty string instead of failing.
        seen_ = {window_.statuses.value(window_.statuses.size() - 1), window_.disconnects, window_.panel};
        testsupport::Prompts::showMessage(text);
    }

private:
    testsupport::RecordingMainWindow& window_;
    AtMessage& seen_;
};

class TransferStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.tcp.host = QStringLiteral("127.0.0.1");
        window.tcp.port = device.port();
        window.tcp.readTimeoutMs = testsupport::kReplyTimeoutMs;
        window.tcp.Connect();
    }

    // The device stands before the window, so it is listening when SetUp asks for its port and is
    // destroyed only after the window.
    sim::ZrtDevice device{noiseImage()};
    testsupport::RecordingMainWindow window;
    // The short pause keeps giving up quick: 51 attempts at 5 ms add about a quarter of a second.
    const device::LinkSettings settings{.retryPauseMs = 5};
};

// Each attempt on a block shows its text at once; a wrong echo shows nothing.
TEST_F(TransferStatusTest, EveryAttemptShowsItsTextInTheStatusBar)
{
    // The last argument of FaultRule::On is how often the fault strikes: 3 on block 5 gives CRC-1
    // to CRC-3, then the fourth attempt succeeds and shows the word with the block number.
    const struct {
        const char* what;
        FaultRule fault;
        TransferDirection direction;
        int deviceBlock;
        int size;
        QString word;
        QStringList statuses;
    } cases[] = {
        {"bad CRC three times", FaultRule::On(Fault::BadCrc, device::kOpRead, 5, 3), TransferDirection::Read, 5,
         256, zrt::kStatusWordRead,
         {"Статус: ОШИБКА CRC-1", "Статус: ОШИБКА CRC-2", "Статус: ОШИБКА CRC-3", "Статус: ЧТЕНИЕ-5"}},
        {"the count starts again on the next block", FaultRule::On(Fault::BadCrc, device::kOpRead, 6, 1),
         TransferDirection::Read, 6, 256, zrt::kStatusWordRead, {"Статус: ОШИБКА CRC-1", "Статус: ЧТЕНИЕ-6"}},
        {"an operative page by its device block", FaultRule{}, TransferDirection::Read, 103, 528,
         zrt::kStatusWordRead, {"Статус: ЧТЕНИЕ-103"}},
        {"a wrong echo", FaultRule::On(Fault::WrongEcho, device::kOpRead, 7, 1), TransferDirection::Read, 7, 256,
         zrt::kStatusWordRead, {"Статус: ЧТЕНИЕ-7"}},
        {"silence", FaultRule::On(Fault::Silence, device::kOpRead, 13, 1), TransferDirection::Read, 13, 256,
         zrt::kStatusWordRead, {"Статус: ОШИБКИ-1", "Статус: ЧТЕНИЕ-13"}},
        {"a write", FaultRule{}, TransferDirection::Write, 20, 256, zrt::kStatusWordWrite, {"Статус: ЗАПИСЬ-20"}},
        {"a refused erase of a page", [] {
             FaultRule refuse = FaultRule::On(Fault::BadAck, device::kOpWrite, device::PageBlock(4), 2);
             refuse.bytes = hex("AA 00 00");
             return refuse;
         }(),
         TransferDirection::Write, 104, 528, zrt::kStatusWordErase,
         {"Статус: ОШИБКА WR1", "Статус: ОШИБКА WR2", "Статус: СТИРАНИЕ-104"}},
    };
    for (const auto& c : cases) {
        // Earlier rules need no clearing here: each has a finite count that its own case uses up,
        // and no two cases use the same block.
        device.addFault(c.fault);
        window.statuses.clear();
        std::vector<std::uint8_t> data(static_cast<std::size_t>(c.size));
        EXPECT_TRUE(zrt::TransferBlockShown(window, c.direction, c.deviceBlock, data, c.word, settings)) << c.what;
        EXPECT_EQ(window.statuses, c.statuses) << c.what;
        EXPECT_EQ(window.disconnects, 0) << c.what;
    }
}

// A block the link gives up on: the last count, then "Нарушена линия связи!", then the controls back
// and the disconnect action, once.
TEST_F(TransferStatusTest, GivingUpTellsTheEngineerGivesTheControlsBackAndDisconnects)
{
    const struct {
        const char* what;
        FaultRule fault;
        QString lastStatus;
        QString firstStatus;
    } cases[] = {
        {"bad CRC for ever", FaultRule::On(Fault::BadCrc, device::kOpRead, 11, FaultRule::kAlways),
         "Статус: ОШИБКА CRC-51", "Статус: ОШИБКА CRC-1"},
        {"the connection dropped", FaultRule::On(Fault::DropConnection, device::kOpRead, 11, 1),
         "Статус: ОШИБКИ-51", "Статус: ОШИБКИ-1"},
    };
    for (const auto& c : cases) {
        // Both cases use block 11, and the first rule never runs out, so it would also strike in
        // the second case.
        device.clearFaults();
        device.addFault(c.fault);
        // Giving up closes the link, so the next case has to connect again.
        if (!window.tcp.Connected())
            window.tcp.Connect();
        window.statuses.clear();
        window.disconnects = 0;
        // The controls start in the opposite state to the one expected at the end, so the checks
        // see that they were really changed.
        window.panel = false;
        window.readButton = false;
        window.progressVisible = true;
        AtMessage seen;
        {
            MessageWatch prompts(window, seen);
            prompts.expectMessage(QStringLiteral("Нарушена линия связи!"));
            std::vector<std::uint8_t> data(256, 0x5A);
            EXPECT_FALSE(zrt::TransferBlockShown(window, TransferDirection::Read, 11, data, zrt::kStatusWordRead, settings))
                << c.what;
        }
        EXPECT_EQ(seen.lastStatus, c.lastStatus) << c.what;
        EXPECT_EQ(seen.disconnects, 0) << c.what;
        EXPECT_FALSE(seen.panel) << c.what;
        // One text per failed attempt and none for success. The dropped connection strikes once,
        // yet the count still runs to 51.
        EXPECT_EQ(window.statuses.size(), device::kMaxFailedAttempts) << c.what;
        EXPECT_EQ(window.statuses.first(), c.firstStatus) << c.what;
        EXPECT_EQ(window.statuses.last(), c.lastStatus) << c.what;
        EXPECT_EQ(window.disconnects, 1) << c.what;
        EXPECT_FALSE(window.tcp.Connected()) << c.what;
        EXPECT_TRUE(window.panel) << c.what;
        EXPECT_TRUE(window.readButton) << c.what;
        EXPECT_FALSE(window.progressVisible) << c.what;
    }
}

} // namespace
